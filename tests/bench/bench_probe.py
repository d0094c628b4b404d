"""The board bench's own XTEST sender and sink tap (bench_probe), for the benches written in
Python: each event is dated in the process that sends it just before it leaves, and each sound
by when it arrived from the source, on the monotonic clock that time.monotonic() reads."""
import os
import subprocess

import qelvo_e2e as e

BENCH_DIR = os.environ.get("QELVO_BENCH_DIR") or os.path.join(e.BIN_DIR or "build/bin", "..", "bench")
LOUD = 1000  # the probe's loud level, on the s16 scale


class Probe:
    def __init__(self, *sources):
        self.proc = subprocess.Popen([os.path.join(BENCH_DIR, "bench_probe"), *sources], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        if self._line() != ["ready"]:
            raise SystemExit("broken bench: the probe did not start")

    def _line(self):
        line = self.proc.stdout.readline()
        if not line:
            raise SystemExit("broken bench: the probe ended (see its message above)")
        return line.split()

    def _ask(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        return self._line()

    def click(self, x, y, button=1):
        """Time the release left for the X server."""
        return float(self._ask(f"click {x} {y} {button}")[1])

    def key(self, name):
        """Time the press left for the X server."""
        return float(self._ask(f"key {name}")[1])

    def quiet(self):
        self._ask("quiet")

    def onset(self, source, after):
        """Play time of source's first loud frame in the 2 s after `after`, or None."""
        answer = self._ask(f"onset {source} {after:.6f}")
        return float(answer[1]) if answer[0] == "onset" else None

    def arrival(self, source, after):
        """When source first delivered a loud frame in the 2 s after `after`, or None."""
        answer = self._ask(f"arrival {source} {after:.6f}")
        return float(answer[1]) if answer[0] == "arrival" else None

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=10)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def lead_in(number):
    """Seconds into clip SFXnn of its first frame with a loud channel (as the probe hears it),
    which no player can play sooner."""
    import array
    import struct
    with open(os.path.join(e.SOURCE_DIR, "assets", "sounds", "SFX%02d.wav" % number), "rb") as f:
        b = f.read()
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(b) and (fmt is None or data is None):
        cid, length = b[pos:pos + 4], struct.unpack("<I", b[pos + 4:pos + 8])[0]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", b[pos + 8:pos + 24])
        elif cid == b"data":
            data = b[pos + 8:pos + 8 + length]
        pos += 8 + length + (length & 1)
    _, channels, rate, _, _, bits = fmt
    if bits == 8:
        samples = [(x - 128) * 256 for x in data]
    else:
        a = array.array("h")
        a.frombytes(data[:len(data) // 2 * 2])
        samples = a
    for i, v in enumerate(samples):
        if abs(v) > LOUD:
            return (i // channels) / rate
    return 0.0


def screen_point(window, control):
    """Root coordinates of a control's centre in the board's window."""
    x, y, _, _ = e.window_geometry(window)
    cx, cy = e.control_centre(control)
    return x + cx, y + cy
