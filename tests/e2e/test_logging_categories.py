"""The board's quiet failures are logged under qelvo.* categories when asked for with
QT_LOGGING_RULES, and not at all otherwise: a key that another program holds, and a settings
write refused by a read-only 配置.ini."""
import os

import qelvo_e2e as e

SECTION, KEY = e.SOUND_CARD_SETTING


def log_of(board):
    with open(os.path.join(board.folder, "board.log"), encoding="utf-8", errors="replace") as f:
        return f.read()


def main():
    e.require_desktop(sound=True)
    with e.scoped(e.X11Probe("grab", "F4")) as (grabber,):
        assert grabber.wait_line("grabbed") == "grabbed"
        board = e.Board(env={"QT_LOGGING_RULES": "qelvo.*=true"})
        path = board.settings_path()
        with open(path, "wb") as f:
            f.write(("[%s]\r\n%s=旧声卡\r\n" % (SECTION, KEY)).encode("gb18030"))
        os.chmod(path, 0o444)
        with e.scoped(board):
            board.start()
            e.wait_for(lambda: "qelvo.hotkeys: F4" in log_of(board), what="the refused F4 grab in the log")
            assert "another program holds it" in log_of(board), log_of(board)
            assert "F1" not in log_of(board) and "F5" not in log_of(board), log_of(board)

            # Detect changes the caption, so confirming it has something to store.
            e.press_sound_card(board, "工具列表")
            e.press_sound_card(board, "声卡检测")
            e.press_sound_card(board, "声卡确定")
            e.close_message_box("声卡信息：")
            e.wait_for(lambda: "qelvo.settings: not stored" in log_of(board), what="the refused write in the log")
            assert "read-only" in log_of(board), log_of(board)
            assert e.read_setting(path, SECTION, KEY) == "旧声卡"
            board.stop()

            # Without the rules the same run logs nothing.
            quiet = e.Board(folder=board.folder, env={"QT_LOGGING_RULES": ""})
            with e.scoped(quiet):
                quiet.start()
                e.press_sound_card(quiet, "工具列表")
                e.press_sound_card(quiet, "声卡检测")
                e.press_sound_card(quiet, "声卡确定")
                e.close_message_box("声卡信息：")
                quiet.stop()
            assert "qelvo." not in log_of(quiet), log_of(quiet)


main()
