"""Mixing helpers shared by the clip recipes: stereo, rooms, notes and bells."""

import math
import random

from synth import TAU, add_into, seconds


def stereo_of(mono, width=0.0, rate=11025, seed=0):
    """Both channels from one; with width, a short decorrelating delay on the right."""
    if not width:
        return [mono, list(mono)]
    d = max(1, int(0.011 * rate))
    right = [0.0] * d + mono[:-d]
    return [mono, [a * (1.0 - width) + b * width for a, b in zip(mono, right)]]


def reverb(x, rate, amount=0.25, size=1.0, seed=7):
    """A light room: a handful of decaying early reflections."""
    rnd = random.Random(seed)
    out = list(x)
    for k in range(8):
        d = seconds((0.023 + 0.017 * k + rnd.uniform(0, 0.01)) * size, rate)
        add_into(out, x, d, amount * (0.72 ** k) * (1 if k % 2 else -1))
    return out


def note(freq, length, rate, harmonics=(1.0, 0.5, 0.3, 0.2, 0.12, 0.08), attack=0.01,
         decay=None, vibrato=0.0, ring=0.0):
    """A harmonic tone of `length` seconds; with ring, it then dies away over `ring` more
    seconds instead of stopping."""
    held = seconds(length, rate)
    n = held + seconds(ring, rate)
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        f = freq * (1.0 + vibrato * math.sin(TAU * 5.5 * i / rate))
        ph += TAU * f / rate
        s = 0.0
        for k, a in enumerate(harmonics, start=1):
            if k * freq < rate * 0.45:
                s += a * math.sin(k * ph)
        out[i] = s
    a = max(1, seconds(attack, rate))
    r = max(1, seconds(0.04, rate))
    tail = max(1, n - held)
    for i in range(n):
        g = min(1.0, i / a, (n - i) / r)
        if ring and i >= held:
            g *= math.exp(-5.0 * (i - held) / tail)
        if decay:
            g *= math.exp(-i / (decay * rate))
        out[i] *= g
    return out


def midi(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


BRASS = (1.0, 0.8, 0.6, 0.45, 0.3, 0.2, 0.12, 0.08)
BELL = (1.0, 0.0, 0.35, 0.0, 0.18, 0.0, 0.08)


def bell(freq, length, rate):
    n = seconds(length, rate)
    out = [0.0] * n
    for ratio, amp, tau in ((1.0, 1.0, 0.9), (2.76, 0.45, 0.35), (5.4, 0.25, 0.15), (8.93, 0.1, 0.08)):
        f = freq * ratio
        if f >= rate * 0.45:
            continue
        for i in range(n):
            out[i] += amp * math.sin(TAU * f * i / rate) * math.exp(-i / (tau * rate))
    return out

