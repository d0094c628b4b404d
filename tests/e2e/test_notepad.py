"""The notepad in the real board: its window as laid out, typing with the keyboard, the note
surviving a killed board, one window however often it is opened, the board's exit while it is
open, and SIGTERM right after typing."""
import os
import signal
import time

import qelvo_e2e as e

NOTEPAD_TITLE = "Qelvo音频记事本"
SECTION, KEY = "记事本", "内容"
PLACEHOLDER = "（#换行符）"


def open_notepad(board):
    # Both windows start centred: the board is brought to the front before it is clicked.
    e.focus(board.window)
    e.click_control(board.window, "工具列表")
    e.click_control(board.window, "记事本1")
    return e.wait_for_window(NOTEPAD_TITLE, pid=board.proc.pid)


def type_text(window, text):
    e.focus(window)
    lines = text.split("\n")
    for i, line in enumerate(lines):
        if i:
            e.key("Return")
        if line:
            e.run("xdotool", "type", "--delay", "10", line)


def stored(board):
    return e.read_setting(board.settings_path(), SECTION, KEY)


def wait_stored(board, value, timeout=5):
    return e.wait_for(lambda: stored(board) == value, timeout, what=f"the stored note {value!r}")


def main():
    e.require_desktop(sound=False)
    board = e.Board()
    with e.scoped(board):
        board.start()
        pad = open_notepad(board)

        # The window as laid out: 508 × 340 outside, translucent, no taskbar entry, no maximise.
        frame = e.wait_for(lambda: e.frame_extents(pad), 3, what="the notepad's frame")
        left, right, top, bottom = frame
        _, _, width, height = e.window_geometry(pad)
        e.wait_for(lambda: e.window_geometry(pad)[2] + left + right == 508
                   and e.window_geometry(pad)[3] + top + bottom == 340, 3, what="the outer size 508 × 340")
        assert e.window_opacity(pad) == 220 * e.FULL_OPACITY // 255, e.window_opacity(pad)
        assert "_NET_WM_STATE_SKIP_TASKBAR" in e.wm_state(pad), e.wm_state(pad)
        actions = e.xprop(pad, "_NET_WM_ALLOWED_ACTIONS")
        assert "_NET_WM_ACTION_MAXIMIZE" not in actions and "_NET_WM_ACTION_RESIZE" not in actions, actions
        assert "_NET_WM_ACTION_CLOSE" in actions and "_NET_WM_ACTION_MINIMIZE" in actions, actions
        x, y, _, _ = e.window_geometry(pad)
        screen = e.run("xdotool", "getdisplaygeometry").stdout.split()
        sw, sh = int(screen[0]), int(screen[1])
        assert abs((x - left) + 508 / 2 - sw / 2) <= 2 and abs((y - top) + 340 / 2 - sh / 2) <= 40, (x, y, sw, sh)

        # Typed text is stored on one line soon after the typing, without closing the window.
        type_text(pad, "Welcome 1\nsecond line")
        e.key("Escape")  # means nothing to the notepad
        typed = time.time()
        e.window_shot(pad, "notepad-typed.png")
        e.focus(board.window)
        e.click_control(board.window, "记事本1")  # opening again: the same window, brought to the front
        e.wait_for(lambda: e.run("xdotool", "getactivewindow").stdout.strip() == pad, 3,
                   what="the open notepad coming to the front")
        assert e.find_windows(NOTEPAD_TITLE, pid=board.proc.pid) == [pad]
        time.sleep(max(0.0, 3.0 - (time.time() - typed)))
        board.proc.send_signal(signal.SIGKILL)
        board.proc.wait(timeout=5)
        assert stored(board) == "Welcome 1" + PLACEHOLDER + "second line", stored(board)
        with open(board.settings_path(), "rb") as f:
            assert f.read().endswith(b"\r\n\r\n"), "the note's line is followed by an empty line"
        board.stop()

        # A new run shows the note again: what is added after it is stored with it.
        board.start()
        pad = open_notepad(board)
        e.focus(pad)
        e.key("ctrl+End")
        type_text(pad, "!")
        e.send_close_message(pad)  # the close box always closes
        e.wait_for(lambda: not e.find_windows(NOTEPAD_TITLE, pid=board.proc.pid), 5, what="the notepad closing")
        wait_stored(board, "Welcome 1" + PLACEHOLDER + "second line!")
        assert board.alive(), "closing the notepad ended the board"

        # 退出 with the notepad open: the program runs on until the notepad goes.
        pad = open_notepad(board)
        e.focus(board.window)
        e.click(board.window, *e.EXIT_LABEL)
        e.wait_for(lambda: not e.find_windows(e.BOARD_TITLE, pid=board.proc.pid), 5, what="the main window going")
        time.sleep(0.3)
        assert board.alive(), "the board ended with the notepad open"
        assert e.map_state(pad) == "IsViewable"

        # SIGTERM right after typing, well before the save that follows edits: stored all the same.
        e.focus(pad)
        e.key("ctrl+End")
        e.run("xdotool", "type", "--delay", "5", " end")
        board.proc.send_signal(signal.SIGTERM)
        assert board.proc.wait(timeout=5) == 0
        assert stored(board) == "Welcome 1" + PLACEHOLDER + "second line! end", stored(board)
    print("ok")


if __name__ == "__main__":
    main()
