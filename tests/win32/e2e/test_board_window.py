"""The board as a Windows program, started from a folder whose path holds a blank: its window
as laid out (outer size, translucency, a caption without buttons, a taskbar entry), its tray
icon, a second copy refused with the message box, and 退出 ending it with its tray icon (the
icon's clicks and menu: test_board_tray)."""
import qelvo_e2e as e
import wine_e2e as w

e.require_desktop(sound=False)


def board_shown(board):
    return [x for x in e.top_windows_of(board.proc.pid) if e.window_title(x) == e.BOARD_TITLE]


board = w.WineBoard()
assert " " in board.folder
with e.scoped(board):
    board.start()
    window = board.window
    w.tray_centre()  # docked
    e.time.sleep(0.5)
    e.screenshot("wine-board.png")
    e.window_shot(window, "wine-board-window.png")
    # Wine draws the caption and the border itself, inside the window it gives the desktop, a
    # few pixels thicker than the designed tool-window frame; the client area is fitted to
    # the frame the system reports.
    x, y, width, height = w.outer_geometry(window)
    print(f"outer {width} x {height}, designed {e.OUTER_SIZE[0]} x {e.OUTER_SIZE[1]}, "
          f"client {w.client_geometry(window)}")
    assert 0 <= width - e.OUTER_SIZE[0] <= 10 and 0 <= height - e.OUTER_SIZE[1] <= 10, (width, height)
    assert not any(e.frame_extents(window) or ()), e.frame_extents(window)
    assert e.window_opacity(window) == 220 * e.FULL_OPACITY // 255, e.window_opacity(window)
    assert "_NET_WM_STATE_SKIP_TASKBAR" not in e.wm_state(window), e.wm_state(window)
    assert int(window) in e.client_windows()
    # The caption shows the title and no buttons: its right end is the caption's colour.
    shot = e.Image(e.window_shot(window, "wine-board-caption.png"))
    caption = shot.pixel(width - 12, 9)
    assert caption == shot.pixel(width - 60, 9), ("a box in the caption", caption, shot.pixel(width - 60, 9))

    # A second copy of the same file is refused with the box, and ends with 0.
    second = w.WineBoard(folder=board.folder)
    try:
        second.start(wait_window=False)
        box = e.wait_for_window(e.REFUSAL_TITLE, pid=second.proc.pid, timeout=20)
        e.screenshot("wine-board-refusal.png")
        assert not board_shown(second)
        e.focus(box)
        e.key("Return")
        assert second.wait(10) == 0
    finally:
        second.stop()
    assert board.alive() and e.map_state(window) == "IsViewable"
    assert len(w.wine_tray_icons()) == 1

    # 退出 ends the program and takes the tray icon along.
    e.click(window, *e.EXIT_LABEL)
    assert board.wait(10) == 0
    e.wait_for(lambda: not w.wine_tray_icons(), 5, what="the tray icon gone")
print("ok")
