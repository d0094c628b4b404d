"""置顶 switches the window manager's real on-top state, and the "√" shows that state, also
when another program (here wmctrl, as a window manager's menu would) changes it."""
import qelvo_e2e as e
import window_manager as wm

e.require_desktop(sound=False)

ABOVE = "_NET_WM_STATE_ABOVE"


def above_is(w, expected):
    e.wait_for(lambda: (ABOVE in e.wm_state(w)) == expected, 3, what=f"above state {expected}")


def tick_is(w, expected):
    e.wait_for(lambda: wm.tick_shown(w) == expected, 3, what=f"the tick {'shown' if expected else 'hidden'}")


def state_is(w, expected):
    above_is(w, expected)
    tick_is(w, expected)


def from_outside(w, change):
    e.run("wmctrl", "-i", "-r", hex(int(w)), "-b", change + ",above")


with e.Board() as board:
    w = board.window
    assert not wm.tick_shown(w)

    # On from outside: the tick appears, and 置顶 switches the state off.
    from_outside(w, "add")
    state_is(w, True)
    e.screenshot("frame-topmost-from-outside.png")
    e.click(w, *e.TOPMOST_LABEL)
    state_is(w, False)

    # On through 置顶, off from outside: the tick goes, and 置顶 switches it on again.
    e.click(w, *e.TOPMOST_LABEL)
    state_is(w, True)
    from_outside(w, "remove")
    state_is(w, False)
    e.click(w, *e.TOPMOST_LABEL)
    state_is(w, True)

    # Set from outside, then hidden and shown from the tray: the window keeps that state.
    from_outside(w, "remove")
    state_is(w, False)
    cx, cy = wm.tray_icon_centre()
    e.click(w, *e.HIDE_LABEL)
    e.wait_for(lambda: e.map_state(w) == "IsUnMapped", 3, what="the window unmapped")
    e.click_at(cx, cy, repeat=2)
    w = board.find_window(3)
    e.time.sleep(0.3)
    assert ABOVE not in e.wm_state(w), e.wm_state(w)
    assert not wm.tick_shown(w)
    assert board.alive()
