"""The recorder's window as the host sees it: size, place, translucency, no taskbar entry, the
default format; a second copy under the same file name is refused, one under another name
runs; Esc closes a window with nothing recorded at once."""
import qelvo_e2e as e
import recorder_e2e as r

e.require_desktop()

with r.Recorder() as first:
    w = first.window
    assert first.title() == r.RECORDER_TITLE
    left, right, top, bottom = (int(v) for v in e.xprop(w, "_NET_FRAME_EXTENTS").split(","))
    x, y, width, height = e.window_geometry(w)
    assert (width + left + right, height + top + bottom) == (345, 307), (width, height, left, right, top, bottom)
    # Centred on the 1280 × 1024 screen (the tray panel at the bottom takes its strip).
    outer_x, outer_y = x - left, y - top
    assert abs(outer_x - (1280 - 345) // 2) <= 1, outer_x
    assert abs(outer_y + 307 / 2 - 1024 / 2) <= 24, outer_y
    assert e.window_opacity(w) == 220 * e.FULL_OPACITY // 255, e.window_opacity(w)
    e.wait_for(lambda: "_NET_WM_STATE_SKIP_TASKBAR" in e.wm_state(w), what="no taskbar entry")
    actions = e.xprop(w, "_NET_WM_ALLOWED_ACTIONS")
    assert "_NET_WM_ACTION_MAXIMIZE" not in actions and "_NET_WM_ACTION_RESIZE" not in actions, actions
    assert "_NET_WM_ACTION_CLOSE" in actions
    shot = e.window_shot(w, "recorder-window.png")
    image = e.Image(shot)
    # The chart's plotting area is black with a flat green line at 0; the axis area is hidden.
    cx, cy, cw, ch = r.CONTROLS["外形框1"]
    black = image.count((cx + 4, cy + 20, cw - 8, ch - 60), lambda p: max(p) < 40)
    assert black > 0.9 * (cw - 8) * (ch - 60), black

    # A second copy with the same file name: the message, exit code 0, the first untouched.
    second = r.Recorder(folder=first.folder)
    try:
        second.start(wait_window=False)
        box = e.wait_for_window(e.REFUSAL_TITLE, pid=second.proc.pid)
        assert [e.window_title(t) for t in e.top_windows_of(second.proc.pid)] == [e.REFUSAL_TITLE]
        e.focus(box)
        e.key("Return")
        assert second.wait(5) == 0
    finally:
        second.stop()
    assert first.alive() and e.map_state(w) == "IsViewable"

    # Under another file name it is another program.
    with r.Recorder(file_name=r.RECORDER_NAME + "-副本") as other:
        assert other.alive()
        assert e.map_state(other.window) == "IsViewable"

    # Nothing recorded: Esc closes at once and the program ends.
    e.focus(w)
    e.key("Escape")
    assert first.wait(5) == 0
