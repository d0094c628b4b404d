"""Without a tray host the board never hides (nothing could bring it back): 隐藏 leaves it on
screen. A tray host that starts later gets the icon, and 隐藏 then hides to it; if the host goes
away while the board is hidden, the board comes back by itself. On a display of the test's own,
so the session's tray host is left alone."""
import qelvo_e2e as e
import window_manager as wm

e.require_desktop(sound=False)

display = wm.PrivateDisplay().start()
with e.scoped(display), e.Board() as board:
    w = board.window
    e.click(w, *e.HIDE_LABEL)
    e.time.sleep(0.8)
    assert e.map_state(w) == "IsViewable", "hidden with no tray host to bring it back"
    assert not e.tray_icons()

    display.start_tray()
    cx, cy = wm.tray_icon_centre()
    e.click(w, *e.HIDE_LABEL)
    e.wait_for(lambda: e.map_state(w) == "IsUnMapped", 3, what="the board hidden to the new tray icon")
    e.click_at(cx, cy, repeat=2)
    w = board.find_window(3)

    e.click(w, *e.HIDE_LABEL)
    e.wait_for(lambda: e.map_state(w) == "IsUnMapped", 3, what="the board hidden")
    display.stop_tray()
    w = board.find_window(3)
    assert board.alive()
