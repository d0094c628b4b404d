"""The board's frame in the test desktop: translucency, refused close requests, always on top."""
import qelvo_e2e as e

e.require_desktop(sound=False)

with e.Board() as board:
    w = board.window
    assert e.window_opacity(w) == 220 * e.FULL_OPACITY // 255, e.window_opacity(w)
    place = e.window_geometry(w)

    # Close requests from outside leave the window open, mapped and where it was.
    def alt_f4():
        e.focus(w)
        e.key("alt+F4")

    closers = {
        "Alt+F4": alt_f4,
        "window manager close (wmctrl -c)": lambda: e.run("wmctrl", "-i", "-c", hex(int(w))),
        "WM_DELETE_WINDOW from another program": lambda: e.send_close_message(w),
    }
    for what, close in closers.items():
        close()
        e.time.sleep(0.6)
        assert board.alive(), f"{what} ended the board"
        assert e.map_state(w) == "IsViewable", f"{what} unmapped the window"
        assert e.window_geometry(w) == place, f"{what} moved the window"

    # 置顶 switches the window manager's above state in place, and back.
    e.focus(w)
    focus_before = e.run("xdotool", "getactivewindow").stdout.strip()
    for expected in (True, False):
        e.click(w, *e.TOPMOST_LABEL)
        e.wait_for(lambda: ("_NET_WM_STATE_ABOVE" in e.wm_state(w)) == expected, 3,
                   what=f"above state {expected}")
        e.time.sleep(0.3)
        assert e.window_geometry(w) == place, "置顶 moved or resized the window"
        assert e.map_state(w) == "IsViewable"
        assert e.run("xdotool", "getactivewindow").stdout.strip() == focus_before, "置顶 changed the focus"
        if expected:
            e.screenshot("frame-topmost-on.png")
    assert board.alive()
