"""Small mono signal toolkit: oscillators, noise, filters, envelopes and mixing on float lists."""

import math
import random

TAU = 2.0 * math.pi


def zeros(n):
    return [0.0] * n


def seconds(t, rate):
    return int(round(t * rate))


def noise(n, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(x, cutoff, rate):
    a = 1.0 - math.exp(-TAU * cutoff / rate)
    y = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y += a * (v - y)
        out[i] = y
    return out


def highpass(x, cutoff, rate):
    lp = lowpass(x, cutoff, rate)
    return [a - b for a, b in zip(x, lp)]


def biquad_bandpass(x, centre, q, rate):
    """Constant 0 dB peak gain band-pass (RBJ cookbook)."""
    w0 = TAU * centre / rate
    alpha = math.sin(w0) / (2.0 * q)
    b0, b1, b2 = alpha, 0.0, -alpha
    a0, a1, a2 = 1.0 + alpha, -2.0 * math.cos(w0), 1.0 - alpha
    b0 /= a0; b1 /= a0; b2 /= a0; a1 /= a0; a2 /= a0
    x1 = x2 = y1 = y2 = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, v
        y2, y1 = y1, y
        out[i] = y
    return out


def exp_decay(n, rate, tau):
    k = math.exp(-1.0 / (tau * rate))
    out = [0.0] * n
    g = 1.0
    for i in range(n):
        out[i] = g
        g *= k
    return out


def scale(x, g):
    return [v * g for v in x]


def add_into(dst, src, offset=0, gain=1.0, wrap=False):
    """Adds src into dst at offset; with wrap, what runs past the end continues at the start."""
    n = len(dst)
    for i, v in enumerate(src):
        j = offset + i
        if j >= n:
            if not wrap:
                break
            j %= n
        if j >= 0:
            dst[j] += gain * v
    return dst


def peak(x):
    return max((abs(v) for v in x), default=0.0)


def rms(x):
    return math.sqrt(sum(v * v for v in x) / len(x)) if x else 0.0


def normalize(x, target=0.89):
    p = peak(x)
    return scale(x, target / p) if p > 0 else x


def soft_clip(x, drive=1.0):
    t = math.tanh(drive)
    return [math.tanh(drive * v) / t for v in x]


def trim_leading(x, threshold=0.01):
    for i, v in enumerate(x):
        if abs(v) >= threshold:
            return x[i:]
    return x


def trim_trailing(x, threshold=0.002):
    for i in range(len(x) - 1, -1, -1):
        if abs(x[i]) >= threshold:
            return x[:i + 1]
    return x


def fit(x, n, fade=0.02, rate=11025):
    """Cuts or pads to exactly n samples; a cut end is faded out."""
    if len(x) >= n:
        y = x[:n]
        f = min(n, max(1, seconds(fade, rate)))
        for i in range(f):
            y[n - 1 - i] *= i / f
        return y
    return x + [0.0] * (n - len(x))


def fade_out(x, rate, t):
    n = len(x)
    f = min(n, max(1, seconds(t, rate)))
    y = list(x)
    for i in range(f):
        y[n - 1 - i] *= i / f
    return y


def pan(x, position):
    """Equal-power pan: position -1 (left) … +1 (right). Returns (left, right)."""
    a = (position + 1.0) * math.pi / 4.0
    return scale(x, math.cos(a)), scale(x, math.sin(a))


def pan_track(x, positions):
    left = [0.0] * len(x)
    right = [0.0] * len(x)
    for i, v in enumerate(x):
        a = (positions[i] + 1.0) * math.pi / 4.0
        left[i] = v * math.cos(a)
        right[i] = v * math.sin(a)
    return left, right


def active_rms(channels, rate, floor_db=-45.0, window=0.1):
    """RMS over the 100 ms windows that are not near-silent: how loud a clip sounds while
    it sounds, whatever its pauses."""
    win = max(1, int(window * rate))
    n = len(channels[0])
    floor = 10.0 ** (floor_db / 10.0)
    active = []
    for start in range(0, max(1, n - win + 1), win):
        e = 0.0
        for ch in channels:
            seg = ch[start:start + win]
            e += sum(v * v for v in seg) / max(1, len(seg))
        e /= len(channels)
        if e > floor:
            active.append(e)
    return math.sqrt(sum(active) / len(active)) if active else 0.0


def limit(channels, rate, ceiling, attack=0.002, release=0.06):
    """Linked look-ahead peak limiter: the gain falls ahead of each peak that would pass the
    ceiling and recovers afterwards, so no sample exceeds it."""
    n = len(channels[0])
    need = [1.0] * n
    for i in range(n):
        p = max(abs(ch[i]) for ch in channels)
        if p > ceiling:
            need[i] = ceiling / p
    ka = 1.0 - math.exp(-1.0 / (attack * rate))
    kr = 1.0 - math.exp(-1.0 / (release * rate))
    for i in range(n - 2, -1, -1):
        need[i] = min(need[i], need[i + 1] + (1.0 - need[i + 1]) * ka)
    g = 1.0
    for i in range(n):
        g = min(need[i], g + (1.0 - g) * kr)
        need[i] = g
    return [[v * gi for v, gi in zip(ch, need)] for ch in channels]
