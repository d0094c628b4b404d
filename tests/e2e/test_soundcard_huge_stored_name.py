"""A huge value stored under 声卡输出/默认声卡输出 (1 MB, say, written by hand or by another
program) does not hold up the board: after 工具列表 shows it, 置顶 answers at once."""
import time

import qelvo_e2e as e

SECTION, KEY = e.SOUND_CARD_SETTING
LIMIT = 0.2  # seconds from the click on 置顶 to the window manager's above state


def main():
    e.require_desktop(sound=False)
    board = e.Board()
    with open(board.settings_path(), "wb") as f:
        f.write(("[%s]\r\n%s=" % (SECTION, KEY)).encode("gb18030") + "声".encode("gb18030") * (512 * 1024) + b"\r\n")
    with e.scoped(board):
        board.start()
        w = board.window
        e.press_sound_card(board, "工具列表")
        x, y = e.TOPMOST_LABEL
        wx, wy, _, _ = e.window_geometry(w)
        clicked = e.xdotool_timed("mousemove", str(wx + x), str(wy + y), "click", "1")
        e.wait_for(lambda: "_NET_WM_STATE_ABOVE" in e.wm_state(w), 10, interval=0.005, what="the above state")
        answered = time.monotonic() - clicked
        print("置顶 answered %.3f s after the click (limit %.1f s)" % (answered, LIMIT))
        e.screenshot("soundcard-huge-stored-name.png")
        assert answered < LIMIT, answered
        assert board.alive()


if __name__ == "__main__":
    main()
