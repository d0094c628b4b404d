"""The board as a process: a copy of its executable in a folder of its own, its settings file,
its message boxes and the sound-card line."""
import os
import shutil
import subprocess
import time

from e2e_common import BIN_DIR, BOARD_NAME, run, wait_for, work_folder
from e2e_layout import BOARD_TITLE, CAPTIONS, SOUND_CARD_POINTS
from e2e_x11 import click, tray_host_running, tray_icons, wait_for_window

REFUSAL_TITLE = "重复提醒："
# The caption of 声卡输出2 until a device is detected.
SOUND_CARD_PROMPT = CAPTIONS["声卡输出2"]
SOUND_CARD_SETTING = ("声卡输出", "默认声卡输出")  # section, key


class Board:
    """A copy of the board executable in a folder of its own, started and ended by the test."""

    def __init__(self, file_name=BOARD_NAME, folder=None, env=None):
        if folder is None:
            folder = work_folder("qelvo-board-")
        self.folder = folder
        self.exe = os.path.join(self.folder, file_name)
        if not os.path.exists(self.exe):
            shutil.copy2(os.path.join(BIN_DIR, BOARD_NAME), self.exe)
        self.env = dict(os.environ, **(env or {}))
        self.proc = None
        self.window = None

    def start(self, wait_window=True, timeout=10):
        self.log = open(os.path.join(self.folder, "board.log"), "w")
        self.proc = subprocess.Popen([self.exe], cwd=self.folder, env=self.env,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        if wait_window:
            self.window = wait_for_window(BOARD_TITLE, pid=self.proc.pid, timeout=timeout)
            # The tray icon (and the hotkeys with it) follows the window's first picture: where a
            # tray host runs, the start is complete once the icon is docked.
            if tray_host_running():
                wait_for(lambda: tray_icons(os.path.basename(self.exe)), timeout, what="the board's tray icon")
        return self

    def find_window(self, timeout=10):
        """Looks the main window up again (a window shown again after hiding may be a new
        X window) and returns its id."""
        self.window = wait_for_window(BOARD_TITLE, pid=self.proc.pid, timeout=timeout)
        return self.window

    def settings_path(self):
        return os.path.join(self.folder, "配置.ini")

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def wait(self, timeout=10):
        return self.proc.wait(timeout=timeout)

    def stop(self):
        if self.alive():
            self.proc.terminate()
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if getattr(self, "log", None):
            self.log.close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        return False


def press_sound_card(board, name):
    """Clicks 工具列表, 声卡检测 or 声卡确定 of the board."""
    click(board.window, *SOUND_CARD_POINTS[name])


def read_setting(path, section, key):
    """Value under [section] key of a settings file (GB18030) as the board reads it, or None."""
    try:
        with open(path, "rb") as f:
            text = f.read().decode("gb18030", errors="replace")
    except FileNotFoundError:
        return None
    blanks = " \t\v\f\r"
    current = None
    for line in text.split("\n"):
        body = line.strip(blanks)
        if body.startswith("["):
            current = body[1:].split("]", 1)[0].strip(blanks)
        elif "=" in body and current is not None and current.lower() == section.lower():
            name, value = body.split("=", 1)
            if name.strip(blanks).lower() == key.lower():
                value = value.strip(blanks)
                if len(value) >= 2 and value[0] in "\"'" and value[-1] == value[0]:
                    value = value[1:-1]
                return value
    return None


def close_message_box(title, timeout=10):
    """Waits for a message box with exactly this title, presses its OK with Return and waits
    until it is gone. Returns the box's window id."""
    box = wait_for_window(title, timeout=timeout)
    run("xdotool", "windowactivate", "--sync", box, check=False)
    run("xdotool", "key", "--clearmodifiers", "Return")
    deadline = time.time() + timeout
    while time.time() < deadline:
        if box not in run("xdotool", "search", "--onlyvisible", "--name", "^" + title + "$", check=False).stdout.split():
            return box
        time.sleep(0.1)
    raise AssertionError(f"the message box {title!r} did not close")


def slider_level(left):
    """The mixer level the volume knob writes at this left edge (halves up)."""
    return ((left - 40) * 3855 + 2) // 4

