"""Pictures of windows: screenshots, raw pixels of a window, and colour tests of pixels."""
import subprocess

from e2e_common import artifact, run
from e2e_x11 import window_geometry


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

