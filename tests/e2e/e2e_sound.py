"""Sound at the board sink's monitor and the clips it should carry: recording, loudness and
likeness to a clip, sink volumes, a private sound server, and qelvo_play_clip (the effect
player on its own)."""
import array
import contextlib
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

from e2e_common import BIN_DIR, BOARD_SINK, RATE, SOUNDS_DIR, SOURCE_DIR, run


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
        self.arrivals = []  # (samples by then, arrival time) of each block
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
                self.arrivals.append((len(self.samples), now))

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=5)

    def now_index(self):
        with self.lock:
            return len(self.samples)

    def time_of(self, index):
        return self.first_data + index / RATE

    def arrival_time_of(self, index, span=0.3):
        """When sample `index` was recorded, from the arrival of the blocks up to `span` seconds
        after it alone (the earliest their arrival allows): unlike time_of, a stretch the
        stream lost earlier does not shift it."""
        with self.lock:
            times = [at - (end - index) / RATE for end, at in self.arrivals
                     if index < end <= index + span * RATE]
        return min(times) if times else self.time_of(index)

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


def sink_volume(sink=None):
    """Raw channel volumes of a sink as the sound server reports them, e.g. [65536, 65536]."""
    out = run("pactl", "get-sink-volume", sink or BOARD_SINK).stdout.splitlines()[0]
    return [int(v) for v in re.findall(r"[\w-]+:\s+(\d+)\s+/", out)]


def set_sink_volume(raw, sink=None):
    run("pactl", "set-sink-volume", sink or BOARD_SINK, str(raw))


def pulse_volume(level):
    """The sink volume a raw mixer level 0 … 65535 stands for (level × 65536 / 65535, rounded)."""
    return (level * 65536 * 2 + 65535) // (2 * 65535)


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


def wait_quiet(rec, timeout=5, seconds=0.3):
    """Waits until the monitor has been quiet for `seconds`."""
    deadline = time.time() + timeout
    while peak(record_for(rec, seconds)) >= 200:
        if time.time() > deadline:
            raise AssertionError("the board did not fall quiet")


def sound_onset(rec, start_index, timeout=3):
    """(index, monotonic arrival time) of the first loud sample at or after start_index."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        hit = first_sound(rec.window(start_index, rec.now_index()))
        if hit is not None:
            return start_index + hit, time.monotonic()
        time.sleep(0.001)
    raise AssertionError("no sound arrived")



def restart_sound_server(timeout=20):
    """Ends the session's sound server as a crash would and waits until a fresh one (with the
    same sinks) answers. Recordings of the old server end with it."""
    import signal
    path = os.path.join(os.environ["QELVO_SESSION_DIR"], "sound-restarts")

    def count():
        try:
            with open(path) as f:
                return int(f.read().strip() or 0)
        except (OSError, ValueError):
            return 0
    before = count()
    os.kill(int(os.environ["QELVO_SESSION_SHELL_PID"]), signal.SIGUSR1)
    deadline = time.time() + timeout
    while count() <= before:
        if time.time() > deadline:
            raise AssertionError("the sound server did not start again")
        time.sleep(0.05)
