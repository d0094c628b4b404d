"""The board's tray icon as a Windows program: docked with the program icon and its tooltip; a
single click does nothing, a double-click shows the hidden window in place, a right click opens
托盘菜单 (显示程序 above 退出程序) at the pointer; 显示程序 shows the window, 退出程序 ends the
program, its loop and its icon.

Wine's X11 driver docks each notification-area icon in the tray host as a window of its own
explorer process, which turns the mouse messages it gets into the program's callback messages,
as the shell does on Windows. X clicks reach that docked window only now and then, so the test
hands the icon window the messages a click on it makes (win32_probe tray-click); the menu that
opens is clicked with the real pointer."""
import os
import subprocess

import qelvo_e2e as e
import wine_e2e as w
from win32_desktop import probe

e.require_desktop()
TOOLTIP = "Qelvo音频助手——McQelvo（个人定制版）"
PROGRAM_ICON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "assets", "pictures",
                            "program_icon.ico")


def docked_icons():
    """(icon window, x, y, width, height, tooltip) of every icon Wine has docked."""
    _, lines = probe("tray")
    return [tuple(line.split(" ", 6)[1:]) for line in lines if line.startswith("icon ")]


def click_icon(icon, kind):
    code, lines = probe("tray-click", icon, kind)
    assert code == 0, lines


def board_shown(board):
    return [x for x in e.top_windows_of(board.proc.pid) if e.window_title(x) == e.BOARD_TITLE]


def menus(board):
    """(x, y, width, height) of the board's visible pop-up windows: the tray menu."""
    found = []
    for x in e.top_windows_of(board.proc.pid):
        if e.window_title(x) != e.BOARD_TITLE:
            geometry = w.outer_geometry(x)
            if geometry[2] > 40 and geometry[3] > 20:
                found.append(geometry)
    return found


def mean_colour(ppm_pixels, count):
    return tuple(sum(ppm_pixels[i::3]) / count for i in range(3))


def rgb(*convert_args):
    return subprocess.run(["convert", *convert_args, "-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout


def open_menu(board, icon, at):
    """A right click on the icon with the pointer over it; the menu's rectangle."""
    e.run("xdotool", "mousemove", "--sync", str(at[0]), str(at[1]))
    click_icon(icon, "right")
    return e.wait_for(lambda: menus(board), 5, what="the tray menu")[0]


def hide(board, window):
    e.click(window, *e.HIDE_LABEL)
    e.wait_for(lambda: not board_shown(board), 5, what="the window hidden")


with e.MonitorRecorder() as rec, w.WineBoard() as board:
    window = board.window
    cx, cy = w.tray_centre()
    icons = e.wait_for(docked_icons, 10, what="the icon in Wine's tray")
    assert len(icons) == 1, icons
    icon, tooltip = icons[0][0], icons[0][5]
    assert tooltip == TOOLTIP, tooltip

    # The docked picture is the program icon (Wine draws it at the small icon size, 16 x 16, in
    # the middle of its window): their colours agree on average. Now and then Wine leaves the
    # docked window blank, in the tray host's colour, as the host mapped it; anything it draws
    # there must be the program icon.
    own_mean = mean_colour(rgb(PROGRAM_ICON + "[0]", "-background", "black", "-flatten", "-resize", "16x16!"), 256)
    seen = []

    def drawn_there():
        grab = subprocess.run(["import", "-window", "root", "-crop", f"16x16+{cx - 8}+{cy - 8}", "-depth", "8",
                               "rgb:-"], check=True, capture_output=True, timeout=20).stdout
        seen.append(mean_colour(grab, 256))
        return len(set(zip(grab[0::3], grab[1::3], grab[2::3]))) > 1  # more than a plain background

    try:
        e.wait_for(drawn_there, 5, interval=0.3, what="the docked icon drawn")
    except AssertionError:
        print(f"Wine left the docked icon undrawn, in the host's colour {seen[-1]}")
    else:
        print(f"docked icon's mean colour {seen[-1]}, the program icon's {own_mean}")
        assert all(abs(a - b) < 40 for a, b in zip(seen[-1], own_mean)), (seen[-1], own_mean)
    e.screenshot("wine-tray-icon.png")
    e.run("xdotool", "mousemove", "--sync", str(cx), str(cy))
    e.time.sleep(1.5)
    e.screenshot("wine-tray-tooltip.png")  # for the eye: Wine's tooltip shows on hovering

    place = w.outer_geometry(window)
    hide(board, window)
    click_icon(icon, "left")  # a single click does nothing
    e.time.sleep(1.0)
    assert not board_shown(board), "a single click on the tray icon showed the window"

    click_icon(icon, "double")
    window = board.find_window(5)
    e.time.sleep(0.5)
    assert w.outer_geometry(window) == place, (w.outer_geometry(window), place)

    # A right click while the window is hidden: 托盘菜单 at the pointer (5 px left of and above
    # it, or kept on the screen where the tray's corner leaves no room); 显示程序 shows it (items
    # are chosen with either button).
    hide(board, window)
    mx, my, mw, mh = open_menu(board, icon, (cx, cy))
    e.screenshot("wine-tray-menu.png")
    print(f"menu {mw} x {mh} at {mx}, {my}; pointer at {cx}, {cy}")
    screen_w, screen_h = (int(v) for v in e.run("xdotool", "getdisplaygeometry").stdout.split())
    if cx - 5 + mw <= screen_w and cy - 5 + mh <= screen_h:
        assert (mx, my) == (cx - 5, cy - 5), (mx, my, cx, cy)
    else:
        assert 0 <= mx and mx + mw <= screen_w and 0 <= my and my + mh <= screen_h, (mx, my, mw, mh)
        assert mx <= cx and my <= cy and cy - (my + mh) <= 10, (mx, my, mw, mh, cx, cy)
    e.click_at(mx + mw // 2, my + mh // 4, button=3)  # the upper item, 显示程序, with the other button
    window = board.find_window(5)
    assert not menus(board), "the menu stayed open"
    assert w.outer_geometry(window) == place

    # 退出程序 while 鼓点(一) loops: the program ends, and with it the sound and the icon.
    e.focus(window)
    e.click_control(window, "常用鼓点1")
    assert e.sounding(e.record_for(rec, 1.5)) > 0.5, "the drum loop does not sound"
    mx, my, mw, mh = open_menu(board, icon, (cx, cy))
    e.click_at(mx + mw // 2, my + 3 * mh // 4)  # the lower item: 退出程序
    assert board.wait(10) == 0
    e.wait_for(lambda: not w.wine_tray_icons() and not docked_icons(), 5, what="the tray icon gone")
    e.time.sleep(0.3)
    assert e.sounding(e.record_for(rec, 1.5)) == 0.0, "sound goes on after the board ended"
print("ok")
