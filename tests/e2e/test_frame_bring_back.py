"""The board comes back from the tray however it went out of sight: minimised (the window
manager offers that whatever the board asks), or buried under another window; a tray
right-click brings a board on screen to the front before its menu opens. The window manager
offers neither maximise nor full screen."""
import qelvo_e2e as e
import window_manager as wm

e.require_desktop(sound=False)


def back_in_front(board, other):
    """Waits until the board is mapped, not minimised, above `other` and active; its window."""
    def ready():
        w = e.find_windows(e.BOARD_TITLE, pid=board.proc.pid)
        if not w:
            return None
        w = w[0]
        return w if (e.map_state(w) == "IsViewable" and "_NET_WM_STATE_HIDDEN" not in e.wm_state(w)
                     and wm.above(w, other) and wm.active_window() == int(w)) else None
    return e.wait_for(ready, 3, what="the board back on screen, in front and active")


def minimise(w):
    e.run("xdotool", "windowminimize", "--sync", w)
    e.wait_for(lambda: "_NET_WM_STATE_HIDDEN" in e.wm_state(w), 3, what="the board minimised")


def choose_show_program(board, w, cx, cy):
    e.click_at(cx, cy, button=3)
    menus = e.wait_for(lambda: wm.menu_windows(board, w), 3, what="the tray menu")
    _, (mx, my, mw, mh) = menus[0]
    e.click_at(mx + mw // 2, my + mh - 32)  # the second item from the bottom: 显示程序


with e.Board() as board, e.scoped(e.X11Probe("listen", "cover-probe")) as (probe,):
    w = board.window
    actions = wm.allowed_actions(w)
    offered = actions & {"_NET_WM_ACTION_FULLSCREEN", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}
    assert not offered, offered
    cx, cy = wm.tray_icon_centre()
    probe.wait_line("ready")
    other = e.wait_for_window("cover-probe")
    place = e.window_geometry(w)

    # Minimised, then a tray double-click; minimised, then 显示程序; each time under another window.
    for how in ("double-click", "显示程序"):
        wm.cover(w, other)
        minimise(w)
        if how == "double-click":
            e.click_at(cx, cy, repeat=2)
        else:
            choose_show_program(board, w, cx, cy)
        w = back_in_front(board, other)
        e.wait_for(lambda: e.window_geometry(w) == place, 2, what=f"the board in its old place after {how}")

    # Buried under another window: a tray double-click brings it forward.
    wm.cover(w, other)
    e.click_at(cx, cy, repeat=2)
    w = back_in_front(board, other)

    # Buried again: a right-click brings it forward before the menu opens, and the menu stays.
    wm.cover(w, other)
    e.click_at(cx, cy, button=3)
    w = back_in_front(board, other)
    e.wait_for(lambda: wm.menu_windows(board, w), 3, what="the tray menu")
    e.screenshot("frame-right-click-forward.png")
    e.run("xdotool", "key", "Escape")
    e.wait_for(lambda: not wm.menu_windows(board, w), 3, what="the menu closed")
    assert board.alive()
