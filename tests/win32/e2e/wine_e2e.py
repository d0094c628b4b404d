"""The board and the recorder as Windows programs under Wine, in the test desktop: copies of
the .exe files in folders whose paths hold a blank, started through the test run's Wine prefix,
and what a test reads back with the system's own functions (the profile reader)."""
import atexit
import os
import shutil
import subprocess
import tempfile

import e2e_x11
import qelvo_e2e as e
from win32_desktop import WINE_RUN, line_value, probe

BOARD_EXE = e.BOARD_NAME + ".exe"
RECORDER_EXE = "Qelvo音频录音软件.exe"
# Wine's own explorer docks the notification-area icons of every Windows program in the tray.
TRAY_CLASS = "explorer.exe"

_folders = []

# Wine draws a window's caption and border itself, inside the X window it gives the desktop:
# the helpers' client coordinates are the Windows client area's, which the system tells.
outer_geometry = e2e_x11.window_geometry
_clients = {}


def client_geometry(window):
    """(x, y, width, height) of the window's Windows client area on the screen."""
    outer = outer_geometry(window)
    key = (str(window), outer)
    if key not in _clients:
        code, lines = probe("client", *(str(v) for v in outer))
        _clients[key] = tuple(int(v) for v in line_value(lines, "client").split()) if code == 0 else outer
    return _clients[key]


e2e_x11.window_geometry = client_geometry
e.window_geometry = client_geometry


def _settle(timeout_ms=2000):
    """The Windows build has no X11 probe to ask the window manager with: a pause stands in."""
    e.time.sleep(0.3)
    return True


if not os.path.exists(os.path.join(e.TOOLS_DIR, "x11_probe")):
    e2e_x11.wm_sync = _settle
    e.wm_sync = _settle


@atexit.register
def _remove_folders():
    for folder in _folders:
        shutil.rmtree(folder, ignore_errors=True)


def blank_folder(prefix="qelvo board "):
    """A private folder whose path holds a blank, removed when the test script ends."""
    folder = tempfile.mkdtemp(prefix=prefix)
    _folders.append(folder)
    return folder


def windows_path(path):
    """The path as a Windows program names it: the host's root is drive Z:."""
    return "Z:" + path.replace("/", "\\")


class WineBoard(e.Board):
    """A copy of the board's .exe in a folder of its own, run under Wine. The window's process
    is the started one (wine execs the program's loader in place)."""

    def __init__(self, folder=None, env=None):
        folder = folder or blank_folder()
        exe = os.path.join(folder, BOARD_EXE)
        if not os.path.exists(exe):
            shutil.copy2(os.path.join(e.BIN_DIR, BOARD_EXE), exe)
        super().__init__(file_name=BOARD_EXE, folder=folder, env=env)

    def start(self, wait_window=True, timeout=20):
        self.log = open(os.path.join(self.folder, "board.log"), "a")
        self.proc = subprocess.Popen([WINE_RUN, self.exe], cwd=self.folder, env=self.env,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        if wait_window:
            self.window = e.wait_for_window(e.BOARD_TITLE, pid=self.proc.pid, timeout=timeout)
            # Wine maps the window a moment before the program takes clicks in it.
            e.focus(self.window)
            e.time.sleep(0.5)
        return self


def profile_value(path, section, key):
    """The value GetPrivateProfileStringA reads from the file, decoded from code page 936
    (GB18030 is its superset), or None where the key is missing."""
    code, lines = probe("profile", windows_path(path), section, key)
    if code != 0:
        return None
    return bytes.fromhex(next(l for l in lines if l.startswith("value "))[6:].strip()).decode("gb18030")


def wine_tray_icons():
    return e.tray_icons(TRAY_CLASS)


def tray_centre():
    """Centre of the one Windows tray icon, once Wine's explorer has docked it."""
    icons = e.wait_for(wine_tray_icons, 10, what="the tray icon")
    assert len(icons) == 1, icons
    x, y, width, height = icons[0]
    return x + width // 2, y + height // 2
