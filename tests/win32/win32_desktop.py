"""What the desktop-side tests of the win32 back ends share: running the probe under Wine in
the test run's prefix, and telling a tone's pitch from its zero crossings."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from e2e_common import require_desktop  # noqa: E402,F401

PROBE = os.environ.get("QELVO_WIN32_PROBE", "")
WINE_RUN = os.environ.get("QELVO_WINE_RUN", "")


def probe(*args, timeout=60):
    """Runs win32_probe under Wine to its end; its output lines."""
    done = subprocess.run([WINE_RUN, PROBE, *args], capture_output=True, text=True, timeout=timeout)
    print(done.stdout, end="")
    if done.returncode != 0:
        print(done.stderr[-2000:], end="")
    return done.returncode, done.stdout.splitlines()


def start_probe(*args):
    return subprocess.Popen([WINE_RUN, PROBE, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def line_value(lines, word):
    """The rest of the first line that begins with `word`."""
    for line in lines:
        if line.startswith(word + " "):
            return line[len(word) + 1:]
    raise AssertionError("no '%s' line in %r" % (word, lines))


def pitch(samples, rate, threshold=500):
    """The frequency of a steady tone: rising zero crossings per second over the loud part."""
    loud = [i for i, s in enumerate(samples) if abs(s) > threshold]
    if len(loud) < rate // 10:
        return 0.0
    part = samples[loud[0]:loud[-1] + 1]
    rising = sum(1 for a, b in zip(part, part[1:]) if a < 0 <= b)
    return rising * rate / len(part)


def tone(frequency, seconds, rate=44100, channels=2, amplitude=12000):
    import array
    import math
    frames = array.array("h")
    for i in range(int(seconds * rate)):
        s = int(amplitude * math.sin(2 * math.pi * frequency * i / rate))
        frames.extend([s] * channels)
    return frames.tobytes()
