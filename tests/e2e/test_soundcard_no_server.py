"""The sound-card check in the real board when no sound server can be reached: detect shows
an empty caption, confirm stores the empty text, and the next visit shows the prompt again."""
import time

import qelvo_e2e as e2e

PROMPT = e2e.SOUND_CARD_PROMPT
SECTION, KEY = e2e.SOUND_CARD_SETTING
press = e2e.press_sound_card


def main():
    e2e.require_desktop(sound=False)
    board = e2e.Board(env={"PULSE_SERVER": "unix:/nonexistent/qelvo-no-sound-server"})
    path = board.settings_path()
    with e2e.scoped(board):
        board.start()
        press(board, "工具列表")
        started = time.monotonic()
        press(board, "声卡检测")
        press(board, "声卡确定")
        # Not the prompt any more (the caption is empty), so the device message comes.
        e2e.close_message_box("声卡信息：")
        assert time.monotonic() - started < 5, "the look-up without a server took too long"
        # The write is flushed to disk, which a busy machine may take a while over.
        e2e.wait_for(lambda: e2e.read_setting(path, SECTION, KEY) == "", 5, what="the empty name stored")

        # The empty value reads as nothing stored: the tools page shows the prompt again.
        press(board, "工具列表")
        press(board, "声卡确定")
        e2e.close_message_box("提示：")
        e2e.wait_for(lambda: e2e.read_setting(path, SECTION, KEY) == PROMPT, 5, what="the prompt stored")
        assert board.alive()
    print("ok")


if __name__ == "__main__":
    main()
