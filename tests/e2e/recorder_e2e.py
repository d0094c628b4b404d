"""Helpers for end-to-end tests of the companion recorder inside tests/desktop-session.

Standard library only. Each test starts its own copy of the recorder in a private folder and
ends it, whatever happens. Control positions come from the recorder's own layout table."""
import array
import math
import os
import shutil
import subprocess
import time
import wave

import qelvo_e2e as e

RECORDER_NAME = "Qelvo音频录音软件"
ELAPSED_PREFIX = "已经录制时间(秒):"
NOTICE_TITLE = "提示："
MIC_SINK = os.environ.get("QELVO_MIC_SINK", "")

LAYOUT = e.LAYOUTS["recorder"]
RECORDER_TITLE = LAYOUT["title"]
# Rectangles of the recorder's controls in client coordinates (the chart's in its frame).
CONTROLS = {c["name"]: tuple(c["rect"]) for c in LAYOUT["controls"]}
# The items of each format list, in order.
LIST_ITEMS = {name: [text for text, _ in items] for name, items in LAYOUT["lists"].items()}


def work_folder(prefix="qelvo-recorder-work-"):
    """A private folder for a test's files, removed when the test script ends."""
    return e.work_folder(prefix)


def control_centre(name):
    left, top, width, height = CONTROLS[name]
    return left + width // 2, top + height // 2


class Recorder(e.Board):
    """A copy of the recorder executable in a folder of its own (started, waited for and ended
    as the board's copies are)."""

    def __init__(self, file_name=RECORDER_NAME, folder=None, env=None):
        if folder is None:
            folder = work_folder("qelvo-recorder-")
        self.folder = folder
        self.exe = os.path.join(folder, file_name)
        if not os.path.exists(self.exe):
            shutil.copy2(os.path.join(e.BIN_DIR, RECORDER_NAME), self.exe)
        # Takes are kept in the user's cache while they are recorded: each copy has its own,
        # so a copy that was killed mid-take leaves its take to no other test.
        self.env = dict(os.environ, XDG_CACHE_HOME=os.path.join(folder, "cache"), **(env or {}))
        self.proc = None
        self.window = None

    def start(self, wait_window=True, timeout=10):
        self.log = open(os.path.join(self.folder, "recorder.log"), "w")
        self.proc = subprocess.Popen([self.exe], cwd=self.folder, env=self.env,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        if wait_window:
            self.window = e.wait_for_window(RECORDER_TITLE, pid=self.proc.pid, timeout=timeout)
            # Framed, sized and placed: the window manager reports its frame.
            e.wait_for(lambda: e.xprop(self.window, "_NET_FRAME_EXTENTS"), what="the frame")
        return self

    def title(self):
        return e.window_title(self.window)

    def click(self, name):
        e.click(self.window, *control_centre(name))

    def elapsed(self):
        """Seconds the title shows, or None while it shows no elapsed time."""
        t = self.title()
        return float(t[len(ELAPSED_PREFIX):]) if t.startswith(ELAPSED_PREFIX) else None

    def wait_elapsed_beyond(self, seconds, timeout=10):
        e.wait_for(lambda: (self.elapsed() or 0) > seconds, timeout=timeout,
                   what=f"an elapsed time beyond {seconds} s")
        return self.elapsed()

    def choose(self, list_name, item_text):
        """Picks an item of a drop-down list with the keyboard (Home, then Down to the item)."""
        self.click(list_name)
        time.sleep(0.2)
        e.key("Home")
        for _ in range(LIST_ITEMS[list_name].index(item_text)):
            e.key("Down")
        e.key("Return")
        time.sleep(0.1)


def tone_file(path, frequency, seconds, rate=44100, amplitude=12000, channels=2):
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        samples = array.array("h")
        for i in range(int(seconds * rate)):
            v = int(amplitude * math.sin(2 * math.pi * frequency * i / rate))
            samples.extend([v] * channels)
        w.writeframes(samples.tobytes())
    return path


def play_into_microphone(path):
    """Plays a file into the microphone stand-in and waits until it has been played."""
    e.run("paplay", f"--device={MIC_SINK}", path, timeout=60)


def read_wav(path):
    """(channels, rate, sample width, first channel's samples as floats)."""
    with wave.open(path, "rb") as w:
        channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        data = w.readframes(w.getnframes())
    if width == 2:
        samples = array.array("h")
        samples.frombytes(data)
        values = [float(v) for v in samples[::channels]]
    else:
        values = [float(b - 128) * 256 for b in data[::channels]]
    return channels, rate, width, values


def tone_level(samples, rate, frequency, start=0, length=None):
    """Amplitude of one frequency in a stretch of samples (a single-bin Fourier sum)."""
    stretch = samples[start:start + length] if length else samples[start:]
    if not stretch:
        return 0.0
    c = s = 0.0
    w = 2 * math.pi * frequency / rate
    for i, v in enumerate(stretch):
        c += v * math.cos(w * i)
        s += v * math.sin(w * i)
    return 2 * math.hypot(c, s) / len(stretch)


def save_through_dialog(recorder, path, timeout=10):
    """Clicks 保存, types the path into the save dialog and confirms it."""
    recorder.click("保存按钮")
    return type_into_save_dialog(recorder, path, timeout)


def type_into_save_dialog(recorder, path, timeout=10):
    """Waits for the recorder's save dialog, types the path into it and confirms it."""
    dialog = e.wait_for(lambda: _dialog_of(recorder), timeout=timeout, what="the save dialog")
    e.focus(dialog)
    e.run("xdotool", "key", "--clearmodifiers", "ctrl+a")
    e.run("xdotool", "type", "--delay", "5", path)
    e.run("xdotool", "key", "--clearmodifiers", "Return")
    return dialog


def _dialog_of(recorder):
    for w in e.top_windows_of(recorder.proc.pid):
        if w != recorder.window and e.window_title(w) not in ("", RECORDER_TITLE, NOTICE_TITLE) and \
                not e.window_title(w).startswith(ELAPSED_PREFIX):
            return w
    return None


def wait_file(path, size=None, timeout=10):
    def ready():
        return os.path.exists(path) and (size is None or os.path.getsize(path) >= size)
    e.wait_for(ready, timeout=timeout, what=f"the file {path}")
