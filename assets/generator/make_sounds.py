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
from wav_layout import CATALOGUE, wav_image  # noqa: E402

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sounds")
MAX_PEAK = 0.95        # headroom: nothing reaches full scale
MIN_PEAK = 0.5         # loud enough to hear clearly
MAX_LEAD_SECONDS = 0.005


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
    if top > MAX_PEAK or top < MIN_PEAK:
        g = min(MAX_PEAK, max(MIN_PEAK, top)) / top if top else 1.0
        channels = [[v * g for v in ch] for ch in channels]
        top *= g
    lead = first_audible(channels, clip.bits)
    if lead > MAX_LEAD_SECONDS * clip.rate:
        raise AssertionError(f"SFX{number:02d}: silent for {lead} frames at the start")
    image = wav_image(clip, channels)
    path = os.path.join(OUT_DIR, f"SFX{number:02d}.wav")
    with open(path, "wb") as f:
        f.write(image)
    energy = sum(v * v for ch in channels for v in ch) / (clip.frames * clip.channels)
    rms_db = 10 * math.log10(energy) if energy > 0 else -999
    return (f"SFX{number:02d}  {clip.seconds:6.2f} s  peak {20 * math.log10(top):6.1f} dBFS  "
            f"rms {rms_db:6.1f} dBFS  lead {lead} frames  {len(image)} bytes")


def main(argv):
    numbers = [int(a) for a in argv] or list(range(1, 27))
    os.makedirs(OUT_DIR, exist_ok=True)
    with Pool() as pool:
        for line in pool.imap(render, numbers):
            print(line, flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
