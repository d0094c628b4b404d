"""Synthetic non-speech voices: laughter, screams, barks and caws from a pulse source and formants."""

import math
import random

from synth import TAU, biquad_bandpass, add_into, zeros


def glottal(f0_track, rate, brightness=0.7, jitter=0.0, seed=0):
    """Band-limited pulse-like source following a per-sample pitch track."""
    rnd = random.Random(seed)
    out = [0.0] * len(f0_track)
    ph = 0.0
    j = 1.0
    for i, f in enumerate(f0_track):
        if jitter and i % 64 == 0:
            j = 1.0 + rnd.uniform(-jitter, jitter)
        f *= j
        ph += TAU * f / rate
        kmax = max(1, min(24, int(rate * 0.45 / max(f, 1.0))))
        s = 0.0
        a = 1.0
        for k in range(1, kmax + 1):
            s += a * math.sin(k * ph)
            a *= brightness
        out[i] = s
    return out


def formants(source, rate, bands):
    """Parallel formant filter bank: bands is a list of (centre Hz, Q, gain)."""
    out = zeros(len(source))
    for centre, q, gain in bands:
        if centre < rate * 0.45:
            add_into(out, biquad_bandpass(source, centre, q, rate), 0, gain)
    return out


VOWEL_A = [(800, 6, 1.0), (1200, 8, 0.6), (2500, 10, 0.25)]
VOWEL_A_CHILD = [(1000, 6, 1.0), (1600, 8, 0.6), (3200, 10, 0.25)]
VOWEL_E = [(500, 6, 1.0), (1800, 9, 0.5), (2600, 10, 0.2)]


def syllable_envelope(n, rate, attack=0.012, decay_shape=1.6):
    a = max(1, int(attack * rate))
    env = [0.0] * n
    for i in range(n):
        if i < a:
            env[i] = i / a
        else:
            t = (i - a) / max(1, n - a)
            env[i] = (1.0 - t) ** decay_shape
    return env


def laugh_bout(rate, f0, syllables, seed, vowel=VOWEL_A, rate_hz=5.0, breath=0.35,
               f0_fall=0.25, syl_len=0.11):
    """One person's "ha-ha-ha…": voiced syllables with an aspirated onset, falling pitch."""
    rnd = random.Random(seed)
    period = 1.0 / rate_hz
    total = int((syllables * period + 0.3) * rate)
    out = zeros(total)
    for s in range(syllables):
        progress = s / max(1, syllables - 1)
        length = int(rnd.uniform(0.8, 1.2) * syl_len * rate)
        pitch = f0 * (1.0 + 0.12 * math.sin(progress * 2.5)) * (1.0 - f0_fall * progress)
        pitch *= rnd.uniform(0.95, 1.05)
        track = [pitch * (1.0 + 0.05 * (1.0 - i / length)) for i in range(length)]
        src = glottal(track, rate, brightness=0.72, jitter=0.02, seed=seed * 31 + s)
        nz = [rnd.uniform(-1, 1) for _ in range(length)]
        h = int(0.03 * rate)
        for i in range(length):
            w = 1.0 if i < h else breath
            src[i] = src[i] * (0.0 if i < h // 2 else 1.0) + nz[i] * w * 0.9
        voiced = formants(src, rate, vowel)
        env = syllable_envelope(length, rate)
        amp = (1.0 - 0.45 * progress) * rnd.uniform(0.8, 1.0)
        start = int((s * period + rnd.uniform(-0.015, 0.015)) * rate)
        add_into(out, [v * e for v, e in zip(voiced, env)], max(0, start), amp)
    return out


def scream(rate, seconds_, f_start, f_peak, seed, vowel=VOWEL_A, roughness=0.35):
    n = int(seconds_ * rate)
    rnd = random.Random(seed)
    track = [0.0] * n
    for i in range(n):
        t = i / n
        base = f_start + (f_peak - f_start) * min(1.0, t * 4.0)
        base *= 1.0 - 0.25 * max(0.0, t - 0.6) / 0.4
        track[i] = base * (1.0 + 0.03 * math.sin(TAU * 6.0 * i / rate))
    src = glottal(track, rate, brightness=0.8, jitter=0.04, seed=seed)
    # Subharmonic roughness: every other pulse stronger, as a strained voice does.
    ph = 0.0
    for i in range(n):
        ph += TAU * track[i] * 0.5 / rate
        src[i] *= 1.0 + roughness * math.sin(ph)
        src[i] += rnd.uniform(-1, 1) * 0.6
    return formants(src, rate, vowel)
