#!/usr/bin/env python3
"""Writes assets/sounds/SFX01.wav … SFX26.wav.

Usage: make_sounds.py [number …]   (no numbers: all 26)

Needs python3, espeak-ng and sox. Each clip is rendered by its recipe in clips.py, fitted to
its exact length, checked for level and for a prompt start, and written in its catalogue layout.
"""

import math
import os
import sys
from multiprocessing import Pool

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import clips  # noqa: E402
from synth import active_rms, limit  # noqa: E402
from wav_layout import CATALOGUE, wav_image  # noqa: E402

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sounds")
MAX_PEAK = 0.93        # headroom: nothing reaches full scale
MAX_LIMITING = 2.0     # at most 6 dB of peak reduction to reach the loudness target
MAX_LEAD_SECONDS = 0.005
# How loud each clip sounds while it sounds: RMS of its non-silent parts, in dBFS.
TARGET_DB = -16.0


def first_audible(channels, bits):
    """Index of the first frame whose quantised value is not silence in some channel."""
    limit = 0.5 / (127.0 if bits == 8 else 32767.0)
    n = len(channels[0])
    for i in range(n):
        for ch in channels:
            if abs(ch[i]) > limit:
                return i
    return n


def render(number):
    clip = CATALOGUE[number - 1]
    channels = clips.RECIPES[number](clip)
    channels = [list(c[:clip.frames]) + [0.0] * max(0, clip.frames - len(c)) for c in channels]
    top = max(max(abs(v) for v in ch) for ch in channels)
    target = 10.0 ** (TARGET_DB / 20.0)
    g = min(target / active_rms(channels, clip.rate), MAX_PEAK * MAX_LIMITING / top)
    channels = [[v * g for v in ch] for ch in channels]
    if top * g > MAX_PEAK:
        channels = limit(channels, clip.rate, MAX_PEAK)
    top = max(max(abs(v) for v in ch) for ch in channels)
    lead = first_audible(channels, clip.bits)
    if lead > MAX_LEAD_SECONDS * clip.rate:
        raise AssertionError(f"SFX{number:02d}: silent for {lead} frames at the start")
    image = wav_image(clip, channels)
    path = os.path.join(OUT_DIR, f"SFX{number:02d}.wav")
    with open(path, "wb") as f:
        f.write(image)
    loud = 20 * math.log10(active_rms(channels, clip.rate))
    return (f"SFX{number:02d}  {clip.seconds:6.2f} s  peak {20 * math.log10(top):6.1f} dBFS  "
            f"active rms {loud:6.1f} dBFS  lead {lead} frames  {len(image)} bytes")


def main(argv):
    numbers = [int(a) for a in argv] or list(range(1, 27))
    os.makedirs(OUT_DIR, exist_ok=True)
    with Pool() as pool:
        for line in pool.imap(render, numbers):
            print(line, flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
