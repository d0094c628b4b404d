"""The sound-card line of the tools page in the real board, with the test desktop's sound
server: confirm before any detect, detect and confirm, and the stored name after restarts."""
import os
import time

import qelvo_e2e as e2e

PROMPT = e2e.SOUND_CARD_PROMPT
SECTION, KEY = e2e.SOUND_CARD_SETTING
press = e2e.press_sound_card


def stored(path, value):
    """Waits until the settings file holds `value` as the stored sound card (the board writes
    once its message box has closed)."""
    e2e.wait_for(lambda: e2e.read_setting(path, SECTION, KEY) == value, 5,
                 what=f"{value!r} stored in {path}")


def main():
    e2e.require_desktop(sound=True)
    board = e2e.Board()
    path = board.settings_path()
    with e2e.scoped(board):
        board.start()
        press(board, "工具列表")
        # Confirm right after start: the prompt is still shown.
        press(board, "声卡确定")
        e2e.wait_for_window("提示：")
        assert not os.path.exists(path), "stored before the message box was closed"
        e2e.close_message_box("提示：")
        stored(path, PROMPT)

        # Detect shows the first sink's description; confirm stores it.
        press(board, "声卡检测")
        time.sleep(0.3)
        e2e.screenshot("soundcard-detected.png")
        assert e2e.read_setting(path, SECTION, KEY) == PROMPT, "detect must store nothing"
        press(board, "声卡确定")
        e2e.close_message_box("声卡信息：")
        stored(path, "Qelvo测试声卡")
        board.stop()

        # A new run shows the stored name on the tools page: confirming it (no detect) keeps it.
        board.start()
        press(board, "工具列表")
        time.sleep(0.3)
        e2e.screenshot("soundcard-after-restart.png")
        press(board, "声卡确定")
        e2e.close_message_box("声卡信息：")
        stored(path, "Qelvo测试声卡")
        board.stop()

        # The caption on the tools page is the stored text, whatever the device is now.
        with open(path, "wb") as f:
            f.write("[声卡输出]\r\n默认声卡输出=手工写的声卡\r\n".encode("gb18030"))
        board.start()
        press(board, "工具列表")
        press(board, "声卡确定")
        e2e.close_message_box("声卡信息：")
        stored(path, "手工写的声卡")
        assert board.alive()
    print("ok")


if __name__ == "__main__":
    main()
