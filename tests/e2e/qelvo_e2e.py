"""Helpers for end-to-end tests of the real programs inside tests/desktop-session.

Standard library only. Every test starts its own copy of the board in a private folder
(so that its settings file is its own) and ends it, whatever happens.
"""
import array
import atexit
import contextlib
import os
import re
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

# Folders made for board copies (each holds a copy of the executable); removed when the test
# script ends, so a test may still read a stopped board's files or start another copy there.
_board_folders = []


@atexit.register
def _remove_board_folders():
    for folder in _board_folders:
        shutil.rmtree(folder, ignore_errors=True)


class Board:
    """A copy of the board executable in a folder of its own, started and ended by the test."""

    def __init__(self, file_name=BOARD_NAME, folder=None, env=None):
        if folder is None:
            folder = tempfile.mkdtemp(prefix="qelvo-board-")
            _board_folders.append(folder)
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


# ---------------------------------------------------------------- X11 helpers

def window_title(window):
    """The window's _NET_WM_NAME (or WM_NAME) as text; '' when it has none."""
    out = run("xprop", "-id", str(window), "_NET_WM_NAME", "WM_NAME", check=False).stdout
    for line in out.splitlines():
        if "=" in line and '"' in line:
            value = line.split("=", 1)[1].strip()
            if value.startswith('"') and value.endswith('"') and len(value) > 2:
                return value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
    return ""


def window_pid(window):
    value = xprop(window, "_NET_WM_PID")
    return int(value) if value.isdigit() else None


def wait_for_window(title, pid=None, timeout=10, visible=True):
    """Window id (decimal text) of the first window with exactly this title.

    xdotool's own matching is only a first sieve: its pattern also matches windows with other
    names (such as a tray icon named after the program) and its --pid does not filter, so the
    title and the process are checked here exactly."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        args = ["xdotool", "search", "--all"]
        if visible:
            args.append("--onlyvisible")
        args += ["--name", "^" + title + "$"]
        for candidate in run(*args, check=False).stdout.split():
            if window_title(candidate) != title:
                continue
            if pid and window_pid(candidate) != pid:
                continue
            return candidate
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
    move_pointer(wx + x, wy + y)
    run("xdotool", "click", str(button))


def move_pointer(x, y):
    """Moves the pointer to screen coordinates and waits until it is there. (xdotool's --sync
    waits for a motion event that never comes when the pointer is already in place.)"""
    here = run("xdotool", "getmouselocation", "--shell").stdout
    if f"X={x}\n" in here and f"Y={y}\n" in here:
        return
    run("xdotool", "mousemove", "--sync", str(x), str(y))


def key(name, window=None):
    args = ["xdotool", "key"]
    if window:
        args += ["--window", str(window)]
    run(*args, name)


# ---------------------------------------------------------------- sound at the monitor

class MonitorRecorder:
    """Records the board sink's monitor (mono s16 at 44.1 kHz) from a background thread.

    Samples are timed by their position in the stream: sample i was recorded at
    start_time + i / RATE. Data arrives in bursts, never early, so start_time is the earliest
    that every block's arrival allows (arrival minus the samples up to the block's end).
    env: environment of the recording client (e.g. PULSE_SERVER of another sound server).
    """

    def __init__(self, device=None, env=None):
        self.device = device or (BOARD_SINK + ".monitor")
        self.env = env
        self.samples = array.array("h")
        self.lock = threading.Lock()
        self.first_data = None
        self.proc = None

    def start(self, settle=1.5):
        self.proc = subprocess.Popen(
            ["parec", "--raw", "--device=" + self.device, "--format=s16le", "--rate=%d" % RATE,
             "--channels=1", "--latency-msec=5"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            env=self.env)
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
                start = now - (len(self.samples) + len(block)) / RATE
                if self.first_data is None or start < self.first_data:
                    self.first_data = start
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
SOUND_CARD_PROMPT = "请点击检测并确定，进入不卡麦模式"
SOUND_CARD_SETTING = ("声卡输出", "默认声卡输出")  # section, key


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


# ---------------------------------------------------------------- the effect player on its own

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def clip_samples(number):
    """Clip SFXnn from the asset sources as (mono s16 samples at the clip's rate, rate),
    scaled as the monitor records it (8-bit centred at 0 and shifted up, stereo averaged)."""
    import struct
    with open(os.path.join(SOURCE_DIR, "assets", "sounds", "SFX%02d.wav" % number), "rb") as f:
        b = f.read()
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(b) and (fmt is None or data is None):
        cid, length = b[pos:pos + 4], struct.unpack("<I", b[pos + 4:pos + 8])[0]
        body = b[pos + 8:pos + 8 + length]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif cid == b"data":
            data = body
        pos += 8 + length + (length & 1)
    _, channels, rate, _, _, bits = fmt
    if bits == 8:
        mono = [(x - 128) * 256 for x in data]
    else:
        a = array.array("h")
        a.frombytes(data[:len(data) // 2 * 2])
        mono = list(a)
    if channels == 2:
        mono = [(mono[i] + mono[i + 1]) // 2 for i in range(0, len(mono) - 1, 2)]
    return mono, rate


class PlayClip:
    """The command-line driver of the real effect player (qelvo_play_clip), fed line by line."""

    def __init__(self, env=None):
        self.env = dict(os.environ, **(env or {}))
        self.proc = None

    def start(self):
        self.proc = subprocess.Popen([os.path.join(BIN_DIR, "qelvo_play_clip")], env=self.env, text=True,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        line = self._line(10)
        if not line.startswith("ready"):
            raise AssertionError("qelvo_play_clip did not start: %r" % line)
        return self

    def _line(self, timeout):
        result = []
        reader = threading.Thread(target=lambda: result.append(self.proc.stdout.readline()), daemon=True)
        reader.start()
        reader.join(timeout)
        if not result or not result[0]:
            raise AssertionError("qelvo_play_clip gave no answer within %s s" % timeout)
        return result[0].strip()

    def send(self, command, timeout=5):
        """Sends one command; for play and stop, the answer's words (times as floats)."""
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        if command.split()[0] in ("play", "stop"):
            words = self._line(timeout).split()
            return [float(w) if "." in w else w for w in words]
        return None

    def play(self, number, loop=False):
        """(accepted, time just before the call, time just after) on the monotonic clock."""
        words = self.send("play %d%s" % (number, " loop" if loop else ""))
        return words[2] == "accepted", words[3], words[4]

    def stop_all(self):
        words = self.send("stop")
        return words[1], words[2]

    def quit(self, timeout=5):
        self.proc.stdin.write("quit\n")
        self.proc.stdin.flush()
        return self.proc.wait(timeout=timeout)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        return False


class SoundServer:
    """A private sound server of the test's own (socket in a temporary folder), with one null
    sink kept busy at a low latency, that a test may start, end and start again."""

    def __init__(self, sink="qelvo_private"):
        self.dir = tempfile.mkdtemp(prefix="qelvo-pulse-")
        os.makedirs(os.path.join(self.dir, "pulse"), exist_ok=True)
        self.socket = os.path.join(self.dir, "pulse", "native")
        self.sink = sink
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.dir, HOME=self.dir, PULSE_SERVER="unix:" + self.socket)
        self.procs = []

    def start(self, timeout=10):
        with open(os.path.join(self.dir, "server.pa"), "w") as f:
            f.write("load-module module-native-protocol-unix auth-anonymous=1 socket=%s\n"
                    "load-module module-null-sink sink_name=%s\nset-default-sink %s\n"
                    % (self.socket, self.sink, self.sink))
        self.procs.append(subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disallow-exit", "--log-target=file:" + os.path.join(self.dir, "server.log"),
             "-F", os.path.join(self.dir, "server.pa")],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        deadline = time.time() + timeout
        while subprocess.run(["pactl", "info"], env=self.env, capture_output=True).returncode != 0:
            if time.time() > deadline:
                raise AssertionError("the private sound server did not start")
            time.sleep(0.1)
        self.procs.append(subprocess.Popen(
            ["pacat", "--playback", "--raw", "--device=" + self.sink, "--format=s16le", "--rate=44100",
             "--channels=2", "--latency-msec=10", "--stream-name=keepalive"],
            env=self.env, stdin=self._zero(),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        # The null sink's first block was rendered at its start-up latency: let it play out.
        while time.time() < deadline:
            out = subprocess.run(["pactl", "list", "sinks"], env=self.env, capture_output=True, text=True).stdout
            lat = [int(l.split()[1]) for l in out.splitlines() if l.strip().startswith("Latency:")]
            if lat and lat[0] < 50000:
                break
            time.sleep(0.1)
        return self

    def _zero(self):
        self.zero = open("/dev/zero", "rb")
        return self.zero

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.procs = []
        if getattr(self, "zero", None):
            self.zero.close()
            self.zero = None
        with contextlib.suppress(OSError):
            os.unlink(self.socket)

    def cleanup(self):
        self.stop()
        shutil.rmtree(self.dir, ignore_errors=True)


# ---------------------------------------------------------------- pointer drags and window pixels

def find_windows(title, pid=None, visible=True):
    """Ids of all windows with exactly this title (possibly none)."""
    args = ["xdotool", "search", "--all"]
    if visible:
        args.append("--onlyvisible")
    if pid:
        args += ["--pid", str(pid)]
    args += ["--name", "^" + title + "$"]
    return run(*args, check=False).stdout.split()


def drag(window, start, path, step_delay=0.02):
    """A real left-button drag (XTEST) in client coordinates of the window: press at `start`,
    move through every point of `path` one event each, release at the last point."""
    wx, wy, _, _ = window_geometry(window)
    # No --sync here: it waits for a motion that never comes when the pointer is already there.
    args = ["xdotool", "mousemove", str(wx + start[0]), str(wy + start[1]), "sleep", str(step_delay),
            "mousedown", "1"]
    for x, y in path:
        args += ["sleep", str(step_delay), "mousemove", str(wx + x), str(wy + y)]
    args += ["sleep", str(step_delay), "mouseup", "1"]
    run(*args, timeout=20 + len(path) * (step_delay + 0.05))


def window_pixels(window):
    """(width, height, RGB bytes) of what the window shows now."""
    _, _, w, h = window_geometry(window)
    data = subprocess.run(["import", "-window", str(window), "-depth", "8", "rgb:-"],
                          check=True, capture_output=True, timeout=20).stdout
    if len(data) != w * h * 3:
        raise AssertionError(f"window grab gave {len(data)} bytes for {w}x{h}")
    return w, h, data


def region(pixels, x, y, w, h):
    """The RGB bytes of one rectangle of window_pixels()."""
    width, _, data = pixels
    return b"".join(data[(row * width + x) * 3:(row * width + x + w) * 3] for row in range(y, y + h))


# ---------------------------------------------------------------- sink volume

def sink_volume(sink=None):
    """Raw channel volumes of a sink as the sound server reports them, e.g. [65536, 65536]."""
    out = run("pactl", "get-sink-volume", sink or BOARD_SINK).stdout.splitlines()[0]
    return [int(v) for v in re.findall(r"[\w-]+:\s+(\d+)\s+/", out)]


def set_sink_volume(raw, sink=None):
    run("pactl", "set-sink-volume", sink or BOARD_SINK, str(raw))


def pulse_volume(level):
    """The sink volume a raw mixer level 0 … 65535 stands for (level × 65536 / 65535, rounded)."""
    return (level * 65536 * 2 + 65535) // (2 * 65535)


def slider_level(left):
    """The mixer level the volume knob writes at this left edge (halves up)."""
    return ((left - 40) * 3855 + 2) // 4


# ---------------------------------------------------------------- main window layout and pixels

OUTER_SIZE = (344, 342)
PAGE_ORIGIN = (3, 58)  # 选择夹1 in the main window's client area
CATEGORY_PAGES = ["常用鼓点", "人物配音", "日常音效", "主持必备", "个人音效", "工具列表"]
EFFECT_PREFIXES = CATEGORY_PAGES[:5]


def _page_controls():
    rects = {}
    for page, prefix in enumerate(EFFECT_PREFIXES):
        for n in range(1, 7):
            rects[f"{prefix}{n}"] = (page, (5 + 55 * (n - 1), 0, 50, 20))
        rects[f"停止播放{page + 1}"] = (page, (280, 45, 50, 20))
    for n in range(1, 6):
        rects[f"快捷键{n}"] = (4, (5 + 55 * (n - 1), 15, 50, 16))
    rects["快捷键6"] = (4, (280, 60, 50, 16))
    rects.update({
        "录音软件1": (5, (5, 0, 50, 20)), "记事本1": (5, (140, 0, 50, 20)), "挂机工具1": (5, (280, 0, 50, 20)),
        "声卡输出1": (5, (5, 45, 55, 20)), "声卡输出2": (5, (70, 45, 195, 20)),
        "声卡检测": (5, (275, 45, 25, 20)), "声卡确定": (5, (305, 45, 25, 20)),
    })
    return rects


# Rectangles of the main window's controls in client coordinates: name → (page or None, rect).
CONTROLS = {
    "类型选择1": (None, (2, 3, 340, 15)), "类型选择2": (None, (2, 35, 340, 15)),
    "常用鼓点": (None, (8, 15, 50, 20)), "人物配音": (None, (65, 15, 50, 20)), "日常音效": (None, (120, 15, 50, 20)),
    "主持必备": (None, (175, 15, 50, 20)), "个人音效": (None, (230, 15, 50, 20)), "工具列表": (None, (285, 15, 50, 20)),
    "广告3": (None, (2, 199, 340, 15)), "广告1": (None, (10, 217, 317, 15)), "广告2": (None, (12, 240, 317, 15)),
    "类型选择3": (None, (2, 259, 340, 15)), "音量": (None, (5, 290, 33, 20)),
    "音量底图1": (None, (41, 296, 97, 12)), "音量拖动": (None, (56, 296, 30, 8)),
    "置顶选择": (None, (230, 290, 10, 20)), "置顶": (None, (240, 290, 25, 20)),
    "隐藏": (None, (275, 290, 25, 20)), "退出": (None, (310, 290, 25, 20)),
}
CONTROLS.update({name: (page, (PAGE_ORIGIN[0] + r[0], PAGE_ORIGIN[1] + r[1], r[2], r[3]))
                 for name, (page, r) in _page_controls().items()})


def control_rect(name):
    return CONTROLS[name][1]


def control_centre(name):
    x, y, w, h = control_rect(name)
    return (x + w // 2, y + h // 2)


def click_control(window, name, button=1):
    """A real click at the centre of a control of the main window."""
    x, y = control_centre(name)
    click(window, x, y, button)


def frame_extents(window):
    """(left, right, top, bottom) of the window manager's frame, or None before it is known."""
    out = run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS", check=False).stdout
    if "=" not in out:
        return None
    return tuple(int(v) for v in out.split("=", 1)[1].split(","))


def root_property(name):
    out = run("xprop", "-root", name, check=False).stdout
    if "=" not in out:
        return None
    return [int(v) for v in out.split("=", 1)[1].split(",")]


class Image:
    """An RGB picture read through ImageMagick (no third-party Python modules)."""

    def __init__(self, path):
        data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not data[pos:pos + 1].isspace():
                pos += 1
            fields.append(data[start:pos])
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos + 1:]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def count(self, rect, predicate):
        x0, y0, w, h = rect
        return sum(1 for y in range(max(0, y0), min(self.height, y0 + h))
                   for x in range(max(0, x0), min(self.width, x0 + w)) if predicate(self.pixel(x, y)))


def window_shot(window, name):
    """A screenshot of the window's client area, written to the artifacts folder."""
    path = artifact(name)
    run("import", "-window", str(window), path)
    return path


def is_red(p):
    return p[0] >= 170 and p[1] <= 90 and p[2] <= 90


def is_white(p):
    return min(p) >= 190


def is_green(p):
    return p[1] >= 170 and p[0] <= 100 and p[2] <= 100


def is_yellow(p):
    return p[0] >= 170 and p[1] >= 170 and p[2] <= 90


def is_cyan(p):
    return p[1] >= 170 and p[2] >= 170 and p[0] <= 100


# ---------------------------------------------------------------- window frame, tray, hotkeys

TOOLS_DIR = os.environ.get("QELVO_TOOLS_DIR", "")
SOUNDS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sounds")
FULL_OPACITY = 0xFFFFFFFF

# Client-area centres of the frame labels of the board.
TOPMOST_LABEL = (252, 300)   # 置顶
HIDE_LABEL = (287, 300)      # 隐藏
EXIT_LABEL = (322, 300)      # 退出
DRUM_LABEL = (33, 68)        # 常用鼓点1 on page 0: SFX24, looped
REFUSAL_TITLE = "重复提醒："


def xprop(window, prop):
    """Value text of one property of a window ('' when it is not set)."""
    out = run("xprop", "-id", str(window), prop, check=False).stdout.strip()
    if "=" not in out:
        return ""
    return out.split("=", 1)[1].strip()


def window_opacity(window):
    value = xprop(window, "_NET_WM_WINDOW_OPACITY")
    return int(value) if value else None


def wm_state(window):
    """The set of _NET_WM_STATE atoms of a window."""
    return {a.strip() for a in xprop(window, "_NET_WM_STATE").split(",") if a.strip()}


def map_state(window):
    """'IsViewable', 'IsUnMapped' or 'IsUnviewable' (None when the window is gone)."""
    out = run("xwininfo", "-id", str(window), check=False).stdout
    for line in out.splitlines():
        if line.strip().startswith("Map State:"):
            return line.split(":", 1)[1].strip()
    return None


def wait_for(predicate, timeout=5, interval=0.05, what="the condition"):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"{what} did not come true within {timeout} s")


def top_windows_of(pid):
    """Viewable top-level windows of a process, as decimal text: the managed ones of the window
    manager's client list and the unmanaged ones (pop-up menus) straight under the root."""
    out = run("xwininfo", "-root", "-children", check=False).stdout
    candidates = [int(line.split()[0], 16) for line in (l.strip() for l in out.splitlines())
                  if line.startswith("0x")]
    candidates += sorted(client_windows())
    result = []
    for window in dict.fromkeys(str(c) for c in candidates):
        if window_pid(window) == pid and map_state(window) == "IsViewable":
            result.append(window)
    return result


def client_windows():
    """Window ids (as ints) in the window manager's client list (what a taskbar shows)."""
    value = run("xprop", "-root", "_NET_CLIENT_LIST", check=False).stdout
    return {int(w.strip(), 16) for w in value.split("#", 1)[-1].split(",") if w.strip().startswith("0x")}


def tray_icons(class_name=BOARD_NAME):
    """(x, y, width, height) of every icon docked in trayer whose window class is class_name."""
    panels = run("xdotool", "search", "--class", "^trayer$", check=False).stdout.split()
    icons = []
    for panel in panels:
        tree = run("xwininfo", "-id", panel, "-tree", check=False).stdout
        for line in tree.splitlines():
            if f'("{class_name}" ' in line or f'"{class_name}")' in line:
                # ... 22x22+0+0  +1257+1001
                parts = line.split()
                size = next(p for p in parts if "x" in p and "+" in p and p[0].isdigit())
                w, h = size.split("+")[0].split("x")
                absolute = parts[-1].lstrip("+").split("+")
                icons.append((int(absolute[0]), int(absolute[1]), int(w), int(h)))
    return icons


def click_at(x, y, button=1, repeat=1):
    run("xdotool", "mousemove", "--sync", str(x), str(y))
    run("xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button))


def focus(window):
    run("xdotool", "windowactivate", "--sync", str(window), check=False)
    run("xdotool", "windowfocus", "--sync", str(window), check=False)


class X11Probe:
    """tests/e2e/tools/x11_probe as another X program: a key grabber or a focused window."""

    def __init__(self, *args):
        self.proc = subprocess.Popen([os.path.join(TOOLS_DIR, "x11_probe"), *args],
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.lines = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            with self.lock:
                self.lines.append(line.strip())

    def wait_line(self, prefix, timeout=5):
        def found():
            with self.lock:
                return next((l for l in self.lines if l.startswith(prefix)), None)
        return wait_for(found, timeout, what=f"x11_probe printing {prefix!r}")

    def output(self):
        with self.lock:
            return list(self.lines)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=5)


def send_close_message(window):
    """WM_DELETE_WINDOW from another program, straight to the window."""
    run(os.path.join(TOOLS_DIR, "x11_probe"), "delete", str(window))


def clip_envelope(number, block_seconds=0.01):
    """Loudness per 10 ms block of clip SFXnn, as it is stored in the source tree."""
    import wave
    with wave.open(os.path.join(SOUNDS_DIR, "SFX%02d.wav" % number)) as w:
        channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        frames = w.readframes(w.getnframes())
    if width == 1:
        values = [b - 128 for b in frames]
        scale = 256
    else:
        values = array.array("h")
        values.frombytes(frames[:len(frames) // 2 * 2])
        scale = 1
    mono = [sum(values[i:i + channels]) / channels for i in range(0, len(values) - channels + 1, channels)]
    block = max(1, int(rate * block_seconds))
    return [max((abs(v) for v in mono[i:i + block]), default=0) * scale for i in range(0, len(mono), block)]


def clip_sound_length(number, threshold=200):
    """Seconds from the first to the last audible 10 ms block of clip SFXnn."""
    loud = [i for i, v in enumerate(clip_envelope(number)) if v > threshold]
    return (loud[-1] - loud[0] + 1) * 0.01 if loud else 0.0


def recorded_envelope(samples, block_seconds=0.01):
    block = int(RATE * block_seconds)
    return [peak(samples[i:i + block]) for i in range(0, len(samples), block)]


def _correlation(a, b):
    n = min(len(a), len(b))
    if n < 10:
        return 0.0
    a, b = a[:n], b[:n]
    ma, mb = sum(a) / n, sum(b) / n
    cov = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    va = sum((x - ma) ** 2 for x in a) ** 0.5
    vb = sum((y - mb) ** 2 for y in b) ** 0.5
    return cov / (va * vb) if va and vb else 0.0


def clip_similarity(samples, number, threshold=200):
    """How well the sound recorded in `samples` follows clip SFXnn's loudness over time (-1 … 1),
    aligned at the first audible sample; 0 when nothing was heard."""
    start = first_sound(samples, threshold)
    if start is None:
        return 0.0
    heard = recorded_envelope(samples[start:])
    clip = clip_envelope(number)
    lead = next((i for i, v in enumerate(clip) if v > threshold), 0)
    clip = clip[lead:]
    # Allow a few blocks of misalignment between the threshold crossings.
    return max(_correlation(heard[s:], clip) for s in range(0, 4))


def sound_length(samples, threshold=200):
    """Seconds from the first to the last audible sample (0 when silent)."""
    a, b = first_sound(samples, threshold), last_sound(samples, threshold)
    return 0.0 if a is None else (b - a) / RATE


# ---------------------------------------------------------------- latency measurements

def wait_quiet(rec, timeout=5, seconds=0.3):
    """Waits until the monitor has been quiet for `seconds`."""
    deadline = time.time() + timeout
    while peak(record_for(rec, seconds)) >= 200:
        if time.time() > deadline:
            raise AssertionError("the board did not fall quiet")


def xdotool_timed(*args):
    """Runs one xdotool command and returns the monotonic time just after its last event left:
    xdotool sends the events, flushes them to the X server, then starts `date`, so the time
    `date` prints is just after (by the start of one small process)."""
    wall_minus_mono = time.time() - time.monotonic()
    out = subprocess.run(["xdotool", *args, "exec", "--sync", "date", "+%s.%N"], check=True,
                         capture_output=True, text=True, timeout=20).stdout
    return float(out.strip()) - wall_minus_mono


def sound_onset(rec, start_index, timeout=3):
    """(index, monotonic arrival time) of the first loud sample at or after start_index."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        hit = first_sound(rec.window(start_index, rec.now_index()))
        if hit is not None:
            return start_index + hit, time.monotonic()
        time.sleep(0.001)
    raise AssertionError("no sound arrived")
