"""Every window the board opens comes in front of the board and gets the focus, and so does
one that is clicked; the board comes in front again when it is clicked. While 置顶 is on the
board stays above them, as an always-on-top window does. The board offers neither maximise nor
full screen, also once it was hidden after 置顶 was switched (Qt makes its X window anew then)."""
import os
import signal

import e2e_idle_lock as lock
import qelvo_e2e as e
import recorder_e2e as r
import window_manager as wm

e.require_desktop(sound=False)

NOTEPAD_TITLE = "Qelvo音频记事本"
BOARD_SPOT = (5, 5)  # a place of the board's client area without a control


def in_front(window, other, what):
    e.wait_for(lambda: wm.above(window, other) and wm.active_window() == int(window), 3,
               what=f"{what} in front and active")


def apart(window, board_window):
    """Waits until a window and the board do not overlap, so that either can be clicked."""
    def separate():
        x, y, w, h = e.window_geometry(window)
        bx, by, bw, bh = e.window_geometry(board_window)
        return x + w <= bx or bx + bw <= x or y + h <= by or by + bh <= y
    e.wait_for(separate, 3, what="the window beside the board, not over it")


def move_to(window, corner):
    sw, sh = (int(v) for v in e.run("xdotool", "getdisplaygeometry").stdout.split())
    _, _, w, h = e.window_geometry(window)
    x, y = {"top left": (0, 0), "bottom right": (sw - w - 20, sh - h - 60)}[corner]
    e.run("xdotool", "windowmove", "--sync", str(window), str(x), str(y))


def click_back_and_forth(board, window, spot, what):
    """The board clicked comes in front; the window clicked comes in front again."""
    e.click(board.window, *BOARD_SPOT)
    in_front(board.window, window, f"the board clicked over {what}")
    e.click(window, *spot)
    in_front(window, board.window, f"{what} clicked")


def no_full_screen(window):
    offered = wm.allowed_actions(window) & {"_NET_WM_ACTION_FULLSCREEN", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                            "_NET_WM_ACTION_MAXIMIZE_VERT"}
    assert not offered, offered


def main():
    started = set()
    board = e.Board()
    try:
        board.start()
        no_full_screen(board.window)
        e.focus(board.window)
        e.click_control(board.window, "工具列表")

        # The notepad: opened, clicked, opened again.
        e.click_control(board.window, "记事本1")
        pad = e.wait_for_window(NOTEPAD_TITLE, pid=board.proc.pid)
        in_front(pad, board.window, "the notepad just opened")
        e.screenshot("windows-notepad-opened.png")
        # Both open centred: the board goes to one corner, the notepad to another.
        move_to(board.window, "bottom right")
        move_to(pad, "top left")
        apart(pad, board.window)
        click_back_and_forth(board, pad, (250, 150), "the notepad")
        e.click(board.window, *BOARD_SPOT)
        in_front(board.window, pad, "the board")
        e.click_control(board.window, "记事本1")
        in_front(pad, board.window, "the notepad opened again")

        # The idle lock's window, until it is cancelled.
        e.focus(board.window)
        window = lock.open_lock(board)
        in_front(window, board.window, "the idle lock's window")
        apart(window, board.window)
        click_back_and_forth(board, window, (8, 8), "the idle lock's window")
        e.click(window, *lock.CANCEL)
        e.wait_for(lambda: not e.find_windows(lock.TITLE, pid=board.proc.pid), 3, what="the lock window closing")

        # A message box (声卡确定 before anything was detected).
        e.focus(board.window)
        e.press_sound_card(board, "声卡确定")
        box = e.wait_for_window("提示：", pid=board.proc.pid)
        in_front(box, board.window, "the message box")
        e.close_message_box("提示：")

        # The recorder, a program of its own.
        e.focus(board.window)
        e.click_control(board.window, "录音软件1")
        recorder = e.wait_for_window(r.RECORDER_TITLE, timeout=10)
        started.add(e.window_pid(recorder))
        e.wait_for(lambda: wm.above(recorder, board.window), 3, what="the recorder in front of the board")

        # 置顶 on: the board stays above the notepad, even when the notepad is clicked.
        e.focus(board.window)
        e.click(board.window, *e.TOPMOST_LABEL)
        e.wait_for(lambda: "_NET_WM_STATE_ABOVE" in e.wm_state(board.window), 3, what="the board on top")
        e.click(pad, 250, 150)
        e.wait_for(lambda: wm.active_window() == int(pad), 3, what="the notepad active")
        assert wm.above(board.window, pad), "the board on top went under the notepad"
        e.focus(board.window)
        e.click(board.window, *e.TOPMOST_LABEL)
        e.wait_for(lambda: "_NET_WM_STATE_ABOVE" not in e.wm_state(board.window), 3, what="the board not on top")

        # Hidden and shown again (a new X window): still standing on its own, still no full screen.
        e.click(board.window, *e.HIDE_LABEL)
        e.wait_for(lambda: not e.find_windows(e.BOARD_TITLE, pid=board.proc.pid), 3, what="the board hidden")
        cx, cy = wm.tray_icon_centre()
        e.click_at(cx, cy, repeat=2)
        board.find_window()
        no_full_screen(board.window)
        e.click(pad, 250, 150)
        in_front(pad, board.window, "the notepad clicked after the board came back")
        assert board.alive()
    finally:
        board.stop()
        for pid in started - {None}:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
    print("ok")


if __name__ == "__main__":
    main()
