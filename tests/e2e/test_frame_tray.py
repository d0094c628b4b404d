"""Tray icon, hiding and showing, the tray menu, and ending the board with 退出 / 退出程序."""
import qelvo_e2e as e
import window_manager as wm

e.require_desktop(sound=True)


# Hide, then a double-click on the tray icon shows the window again in place, still on top.
with e.Board() as board:
    w = board.window
    cx, cy = wm.tray_icon_centre()
    e.click(w, *e.TOPMOST_LABEL)
    e.wait_for(lambda: "_NET_WM_STATE_ABOVE" in e.wm_state(w), 3, what="above state")
    place = e.window_geometry(w)

    e.click(w, *e.HIDE_LABEL)
    e.wait_for(lambda: e.map_state(w) == "IsUnMapped", 3, what="the window unmapped")
    assert int(w) not in e.client_windows(), "the hidden window keeps a taskbar entry"
    assert e.tray_icons(), "the tray icon went with the window"

    e.click_at(cx, cy)  # a single click does nothing
    e.time.sleep(1.0)
    assert e.map_state(w) == "IsUnMapped", "a single click on the tray icon showed the window"

    e.click_at(cx, cy, repeat=2)
    w = board.find_window(3)
    e.time.sleep(0.3)
    assert e.window_geometry(w) == place, (e.window_geometry(w), place)
    assert "_NET_WM_STATE_ABOVE" in e.wm_state(w), "the on-top state was lost"
    assert int(w) in e.client_windows()

    # Right click: 托盘菜单 pops up with its top-left corner 5 px left of and above the pointer;
    # 显示程序 shows the hidden window.
    e.click(w, *e.HIDE_LABEL)
    e.wait_for(lambda: e.map_state(w) == "IsUnMapped", 3, what="the window unmapped")
    e.click_at(cx - 2, cy - 2, button=3)
    menus = e.wait_for(lambda: wm.menu_windows(board, w), 3, what="the tray menu")
    _, (mx, my, mw, mh) = menus[0]
    e.screenshot("frame-tray-menu.png")
    px, py = cx - 2, cy - 2
    # It opens with its top-left corner at the pointer less 5 px; where that would leave the
    # screen (the tray sits in the bottom-right corner here) it is kept on screen, next to
    # the pointer.
    if px - 5 + mw <= 1280 and py - 5 + mh <= 1024:
        assert (mx, my) == (px - 5, py - 5), (mx, my, px, py)
    else:
        assert 0 <= mx and mx + mw <= 1280 and 0 <= my and my + mh <= 1024, (mx, my, mw, mh)
        assert mx <= px and my <= py and py - (my + mh) <= 10, (mx, my, mw, mh, px, py)
    e.click_at(mx + mw // 2, my + mh - 32)  # the second item from the bottom: 显示程序
    w = board.find_window(3)
    assert e.window_geometry(w) == place

    # 退出: the window and its tray icon go, the program ends.
    e.click(w, *e.EXIT_LABEL)
    assert board.wait(5) == 0
    assert not e.tray_icons(), "a stale tray icon was left behind"

# 退出程序 while a drum loop plays: the program ends and the sound with it.
with e.Board() as board, e.MonitorRecorder() as rec:
    w = board.window
    cx, cy = wm.tray_icon_centre()
    e.click(w, *e.DRUM_LABEL)
    assert e.sounding(e.record_for(rec, 1.0)) > 0.5, "the drum loop does not sound"
    e.click_at(cx, cy, button=3)
    menus = e.wait_for(lambda: wm.menu_windows(board, w), 3, what="the tray menu")
    _, (mx, my, mw, mh) = menus[0]
    e.click_at(mx + mw // 2, my + mh - 11)  # the bottom item: 退出程序
    assert board.wait(5) == 0
    assert not e.tray_icons(), "a stale tray icon was left behind"
    e.time.sleep(0.3)
    assert e.sounding(e.record_for(rec, 1.5)) == 0.0, "sound goes on after the board ended"
