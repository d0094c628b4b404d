"""Synthetic non-speech voices: laughter, screams, barks and caws from a pulse source and formants."""

import math
import random

from synth import TAU, add_into, biquad_bandpass, zeros

TABLE_SIZE = 2048


def _pulse_table(harmonics, tilt):
    table = [0.0] * TABLE_SIZE
    for k in range(1, harmonics + 1):
        a = k ** -tilt
        ph0 = 0.0 if k % 2 else 0.4  # a little phase spread keeps the pulse from being too peaky
        for i in range(TABLE_SIZE):
            table[i] += a * math.sin(k * TAU * i / TABLE_SIZE + ph0)
    top = max(abs(v) for v in table)
    return [v / top for v in table]


def glottal(f0_track, rate, tilt=1.3, jitter=0.0, shimmer=0.0, seed=0):
    """Voiced source following a per-sample pitch track: a wavetable of harmonics falling
    off as k^-tilt, band-limited for the highest pitch of the track."""
    rnd = random.Random(seed)
    top = max(f0_track) if f0_track else 100.0
    harmonics = max(1, int(rate * 0.45 / (top * (1.0 + jitter))))
    table = _pulse_table(min(harmonics, 60), tilt)
    out = [0.0] * len(f0_track)
    ph = 0.0
    j = 1.0
    g = 1.0
    scale = TABLE_SIZE / rate
    for i, f in enumerate(f0_track):
        if i % 48 == 0 and (jitter or shimmer):
            j = 1.0 + rnd.uniform(-jitter, jitter)
            g = 1.0 + rnd.uniform(-shimmer, shimmer)
        ph += f * j * scale
        if ph >= TABLE_SIZE:
            ph -= TABLE_SIZE
        out[i] = table[int(ph)] * g
    return out


def formants(source, rate, bands):
    """Parallel formant filter bank: bands is a list of (centre Hz, Q, gain)."""
    out = zeros(len(source))
    for centre, q, gain in bands:
        if centre < rate * 0.45:
            add_into(out, biquad_bandpass(source, centre, q, rate), 0, gain)
    return out


VOWEL_A = [(750, 5, 1.0), (1200, 7, 0.7), (2500, 9, 0.3), (3300, 10, 0.15)]
VOWEL_O = [(520, 5, 1.0), (900, 7, 0.6), (2400, 9, 0.2)]
VOWEL_E = [(500, 5, 1.0), (1800, 8, 0.55), (2600, 9, 0.25)]
VOWEL_A_HIGH = [(950, 5, 1.0), (1500, 7, 0.7), (3000, 9, 0.3), (3900, 10, 0.12)]
VOWEL_I_HIGH = [(400, 5, 1.0), (2500, 8, 0.6), (3400, 9, 0.3)]


def raised_cosine(n, attack, release):
    """Smooth envelope: cosine attack over `attack` samples, cosine release over `release`."""
    env = [1.0] * n
    for i in range(min(attack, n)):
        env[i] = 0.5 - 0.5 * math.cos(math.pi * i / attack)
    for i in range(min(release, n)):
        k = n - 1 - i
        env[k] = min(env[k], 0.5 - 0.5 * math.cos(math.pi * i / release))
    return env


def ha(rate, f0, length, rnd, vowel, aspiration=0.045, breath=0.15, f0_end=0.9):
    """One laugh syllable: an /h/ of breath noise that turns smoothly into a voiced vowel."""
    n = int(length * rate)
    h = int(aspiration * rate)
    track = [f0 * (1.0 + (f0_end - 1.0) * i / n) for i in range(n)]
    voiced = glottal(track, rate, tilt=1.25, jitter=0.015, shimmer=0.08, seed=rnd.randrange(1 << 30))
    src = [0.0] * n
    for i in range(n):
        v = min(1.0, max(0.0, (i - h * 0.4) / (h * 0.8 + 1)))  # voicing fades in across the /h/
        v = 0.5 - 0.5 * math.cos(math.pi * v)
        src[i] = voiced[i] * v + rnd.uniform(-1.0, 1.0) * (breath + (1.0 - v) * 0.9)
    out = formants(src, rate, vowel)
    env = raised_cosine(n, int(0.012 * rate), int(length * 0.55 * rate))
    return [a * e for a, e in zip(out, env)]


def inhale(rate, length, rnd, gain=0.25):
    n = int(length * rate)
    src = [rnd.uniform(-1.0, 1.0) for _ in range(n)]
    out = formants(src, rate, [(1700, 3, 1.0), (3000, 4, 0.6)])
    env = raised_cosine(n, int(length * 0.5 * rate), int(length * 0.4 * rate))
    return [a * e * gain for a, e in zip(out, env)]


def laugh_bout(rate, f0, syllables, seed, vowel=VOWEL_A, rate_hz=5.0, f0_fall=0.25,
               syl_len=0.12, with_inhale=True):
    """One person's "ha-ha-ha…": the pitch starts high and falls, the syllables soften."""
    rnd = random.Random(seed)
    period = 1.0 / rate_hz
    total = int((syllables * period + 0.8) * rate)
    out = zeros(total)
    t = 0.0
    for s in range(syllables):
        progress = s / max(1, syllables - 1)
        pitch = f0 * (1.08 - f0_fall * progress) * rnd.uniform(0.94, 1.06)
        length = syl_len * rnd.uniform(0.85, 1.2) * (1.0 + 0.3 * progress)
        amp = (1.0 - 0.5 * progress ** 1.5) * rnd.uniform(0.8, 1.0)
        add_into(out, ha(rate, pitch, length, rnd, vowel), int(t * rate), amp)
        t += period * rnd.uniform(0.9, 1.12) * (1.0 + 0.25 * progress)
    if with_inhale:
        add_into(out, inhale(rate, rnd.uniform(0.25, 0.4), rnd), int((t + 0.05) * rate))
        t += 0.45
    return out[:int(t * rate) + int(0.1 * rate)]


def scream(rate, seconds_, f_start, f_peak, seed, vowel=VOWEL_A, roughness=0.35):
    """A strained scream: pitch leaps up, holds with a wide wobble, then breaks and falls."""
    n = int(seconds_ * rate)
    rnd = random.Random(seed)
    track = [0.0] * n
    for i in range(n):
        t = i / n
        rise = min(1.0, t / 0.12)
        base = f_start + (f_peak - f_start) * (0.5 - 0.5 * math.cos(math.pi * rise))
        if t > 0.55:
            base *= 1.0 - 0.45 * ((t - 0.55) / 0.45) ** 1.4
        track[i] = base * (1.0 + 0.045 * math.sin(TAU * 5.5 * i / rate) + 0.02 * math.sin(TAU * 13 * i / rate))
    src = glottal(track, rate, tilt=0.95, jitter=0.05, shimmer=0.2, seed=seed)
    ph = 0.0
    for i in range(n):
        ph += TAU * track[i] * 0.5 / rate
        t = i / n
        rough = roughness * (0.4 + 1.2 * max(0.0, t - 0.5))
        src[i] = src[i] * (1.0 + rough * math.sin(ph)) + rnd.uniform(-1, 1) * (0.35 + 0.5 * t)
    return formants(src, rate, vowel)
