"""Helpers for end-to-end tests of the real programs inside tests/desktop-session.

Standard library only. Every test starts its own copy of the board in a private folder
(so that its settings file is its own) and ends it, whatever happens.
"""
import array
import contextlib
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time

BIN_DIR = os.environ.get("QELVO_BIN_DIR", "")
ARTIFACTS = os.environ.get("QELVO_ARTIFACTS", os.path.join(tempfile.gettempdir(), "qelvo-artifacts"))
BOARD_NAME = "Qelvo音频助手"
BOARD_TITLE = "Qelvo音频助手（McQelvo个人定制版，样品）"
BOARD_SINK = os.environ.get("QELVO_BOARD_SINK", "")
MIC_SINK = os.environ.get("QELVO_MIC_SINK", "")
RATE = 44100  # monitor recordings are mono s16 at this rate


def require_desktop(sound=True):
    if not os.environ.get("DISPLAY"):
        raise SystemExit("this test runs inside tests/desktop-session")
    if sound and not BOARD_SINK:
        raise SystemExit("this test needs the session's sound server")


def run(*cmd, check=True, timeout=20, **kw):
    return subprocess.run(cmd, check=check, timeout=timeout, capture_output=True, text=True, **kw)


def artifact(name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    return os.path.join(ARTIFACTS, name)


def screenshot(name):
    path = artifact(name)
    run("import", "-window", "root", path)
    return path


# ---------------------------------------------------------------- the board process

class Board:
    """A copy of the board executable in a folder of its own, started and ended by the test."""

    def __init__(self, file_name=BOARD_NAME, folder=None, env=None):
        self.folder = folder or tempfile.mkdtemp(prefix="qelvo-board-")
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
        return self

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


# ---------------------------------------------------------------- X11 helpers

def wait_for_window(title, pid=None, timeout=10, visible=True):
    """Window id (decimal text) of the first window with exactly this title."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        args = ["xdotool", "search"]
        if visible:
            args.append("--onlyvisible")
        if pid:
            args += ["--pid", str(pid)]
        args += ["--name", "^" + title + "$"]
        out = run(*args, check=False).stdout.split()
        if out:
            return out[0]
        time.sleep(0.1)
    raise AssertionError(f"no window titled {title!r} appeared within {timeout} s")


def window_geometry(window):
    """(x, y, width, height) of the window's client area on the screen."""
    out = run("xwininfo", "-id", str(window)).stdout
    vals = {}
    for line in out.splitlines():
        line = line.strip()
        for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            if line.startswith(key + ":"):
                vals[key] = int(line.split(":")[1])
    return (vals["Absolute upper-left X"], vals["Absolute upper-left Y"], vals["Width"], vals["Height"])


def click(window, x, y, button=1):
    """A real click (XTEST) at client coordinates of the window."""
    wx, wy, _, _ = window_geometry(window)
    run("xdotool", "mousemove", "--sync", str(wx + x), str(wy + y))
    run("xdotool", "click", str(button))


def key(name, window=None):
    args = ["xdotool", "key"]
    if window:
        args += ["--window", str(window)]
    run(*args, name)


# ---------------------------------------------------------------- sound at the monitor

class MonitorRecorder:
    """Records the board sink's monitor (mono s16 at 44.1 kHz) from a background thread.

    Samples are timed by their position in the stream: sample i was recorded at
    start_time + i / RATE, where start_time is fixed when the first data arrives.
    """

    def __init__(self, device=None):
        self.device = device or (BOARD_SINK + ".monitor")
        self.samples = array.array("h")
        self.lock = threading.Lock()
        self.first_data = None
        self.proc = None

    def start(self, settle=1.5):
        self.proc = subprocess.Popen(
            ["parec", "--raw", "--device=" + self.device, "--format=s16le", "--rate=%d" % RATE,
             "--channels=1", "--latency-msec=5"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        deadline = time.time() + 10
        while self.first_data is None and time.time() < deadline:
            time.sleep(0.02)
        if self.first_data is None:
            raise AssertionError("the monitor delivered no data")
        time.sleep(settle)
        return self

    def _read(self):
        pending = b""
        while True:
            chunk = self.proc.stdout.read1(4096) if hasattr(self.proc.stdout, "read1") else self.proc.stdout.read(4096)
            if not chunk:
                return
            now = time.monotonic()
            data = pending + chunk
            n = len(data) // 2 * 2
            pending = data[n:]
            block = array.array("h")
            block.frombytes(data[:n])
            with self.lock:
                if self.first_data is None:
                    self.first_data = now - len(block) / RATE
                self.samples.extend(block)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=5)

    def now_index(self):
        with self.lock:
            return len(self.samples)

    def time_of(self, index):
        return self.first_data + index / RATE

    def index_at(self, t):
        return max(0, int((t - self.first_data) * RATE))

    def window(self, start_index, end_index):
        with self.lock:
            return self.samples[start_index:end_index]

    def wait_until(self, index, timeout=30):
        deadline = time.time() + timeout
        while self.now_index() < index:
            if time.time() > deadline:
                raise AssertionError("the monitor stopped delivering data")
            time.sleep(0.02)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        return False


def peak(samples):
    return max((abs(s) for s in samples), default=0)


def sounding(samples, threshold=200, block=441):
    """Fraction of 10 ms blocks whose peak exceeds the threshold."""
    if not samples:
        return 0.0
    blocks = [samples[i:i + block] for i in range(0, len(samples), block)]
    return sum(1 for b in blocks if peak(b) > threshold) / len(blocks)


def first_sound(samples, threshold=200):
    """Index of the first sample whose magnitude exceeds the threshold, or None."""
    for i, s in enumerate(samples):
        if s > threshold or s < -threshold:
            return i
    return None


def last_sound(samples, threshold=200):
    for i in range(len(samples) - 1, -1, -1):
        if samples[i] > threshold or samples[i] < -threshold:
            return i
    return None


def record_for(rec, seconds):
    """Samples of the next `seconds` at the monitor."""
    start = rec.now_index()
    end = start + int(seconds * RATE)
    rec.wait_until(end, timeout=seconds + 10)
    return rec.window(start, end)


@contextlib.contextmanager
def scoped(*objs):
    try:
        yield objs
    finally:
        for o in reversed(objs):
            with contextlib.suppress(Exception):
                o.stop()


# ---------------------------------------------------------------- settings file and message boxes

# Centres of the sound-card controls in the main window's client coordinates (the tools
# page lies in 选择夹1 at 3, 58).
SOUND_CARD_POINTS = {"工具列表": (310, 25), "声卡检测": (3 + 287, 58 + 55), "声卡确定": (3 + 317, 58 + 55)}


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
