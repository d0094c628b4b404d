"""What the window manager says about windows (stacking, focus, allowed actions, the board's
"√"), and a private display of a test's own, for tests that need another desktop than the
session's (e.g. one without a tray host). Standard library only."""
import os
import subprocess
import time

import qelvo_e2e as e

TICK_RECT = (230, 290, 10, 20)  # 置顶选择 in the main window's client area


def _windows_of(text):
    return [int(w.strip(), 16) for w in text.split("#", 1)[-1].split(",") if w.strip().startswith("0x")]


def stacking():
    """Managed windows from bottom to top (_NET_CLIENT_LIST_STACKING), as ints."""
    return _windows_of(e.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING", check=False).stdout)


def above(upper, lower):
    """Whether window `upper` is stacked above window `lower`."""
    order = stacking()
    return int(upper) in order and int(lower) in order and order.index(int(upper)) > order.index(int(lower))


def active_window():
    ids = _windows_of(e.run("xprop", "-root", "_NET_ACTIVE_WINDOW", check=False).stdout)
    return ids[0] if ids else None


def allowed_actions(window):
    return {a.strip() for a in e.xprop(window, "_NET_WM_ALLOWED_ACTIONS").split(",") if a.strip()}


def tick_shown(window):
    """Whether the board shows its "√" (置顶选择, drawn in #5830e0)."""
    x, y, w, h = TICK_RECT
    pixels = e.window_pixels(window)
    data = e.region(pixels, x, y, w, h)
    purple = sum(1 for i in range(0, len(data), 3)
                 if data[i + 2] > 150 and data[i] < 140 and data[i + 1] < 110)
    return purple >= 3


def cover(board_window, other):
    """Puts window `other` over the board and gives it the focus."""
    bx, by, bw, bh = e.window_geometry(board_window)
    e.run("xdotool", "windowsize", "--sync", str(other), str(bw + 40), str(bh + 40), check=False)
    e.run("xdotool", "windowmove", "--sync", str(other), str(bx - 20), str(by - 30), check=False)
    e.run("xdotool", "windowactivate", "--sync", str(other), check=False)
    e.wait_for(lambda: above(other, board_window) and active_window() == int(other), 3,
               what="the other window over the board and active")


# Two monitors side by side, each 1280 × 1024: the heads of one X screen, as Xinerama shows
# them (Xephyr, nested in the session's display, which Xvfb cannot lay out so).
TWO_SCREENS = [(0, 0, 1280, 1024), (1280, 0, 1280, 1024)]


class PrivateDisplay:
    """An X server with a window manager of the test's own, which the test script and every
    program it starts use from start() on (DISPLAY is switched for the whole script). A tray
    host can be started and ended at will. With two_screens, the display has the two monitors
    of TWO_SCREENS."""

    def __init__(self, two_screens=False):
        self.procs = {}
        self.two_screens = two_screens

    def start(self, timeout=10):
        read_end, write_end = os.pipe()
        if self.two_screens:
            server = ["Xephyr", "+xinerama", "-screen", "1280x1024x24", "-origin", "1280,0", "-screen", "1280x1024x24"]
        else:
            server = ["Xvfb", "-screen", "0", "1280x1024x24"]
        self.procs["xvfb"] = subprocess.Popen(
            server + ["-displayfd", str(write_end), "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.time() + timeout
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            raise AssertionError("the private X server did not start")
        os.environ["DISPLAY"] = ":" + number.decode().strip()
        self.procs["openbox"] = subprocess.Popen(["openbox", "--sm-disable"],
                                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        e.wait_for(lambda: "window id" in e.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False).stdout,
                   timeout, what="the private window manager")
        return self

    def start_tray(self, timeout=5):
        self.procs["trayer"] = subprocess.Popen(
            ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "24",
             "--SetDockType", "true", "--transparent", "false"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        e.wait_for(lambda: e.run("xdotool", "search", "--class", "^trayer$", check=False).stdout.strip(),
                   timeout, what="the private tray host")

    def stop_tray(self):
        self._end(self.procs.pop("trayer", None))

    @staticmethod
    def _end(proc):
        if proc and proc.poll() is None:
            proc.terminate()
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()

    def stop(self):
        for name in ("trayer", "openbox", "xvfb"):
            self._end(self.procs.pop(name, None))


def tray_icon_centre():
    """Centre of the board's one icon in the tray host, once it has docked."""
    icons = e.wait_for(e.tray_icons, 5, what="the board's tray icon docked in trayer")
    assert len(icons) == 1, icons
    x, y, w, h = icons[0]
    return x + w // 2, y + h // 2


def menu_windows(board, main_window):
    """Visible windows of the board other than its main window (the pop-up menu), with their
    (x, y, width, height)."""
    result = []
    for i in e.top_windows_of(board.proc.pid):
        if i == main_window:
            continue
        x, y, width, height = e.window_geometry(i)
        if width > 40 and height > 20:
            result.append((i, (x, y, width, height)))
    return result
