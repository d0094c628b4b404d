"""Drum kit voices and a step sequencer whose loop is exactly the clip length.

The clip length fixes the tempo: a loop of `bars` 4/4 bars with 16 steps per bar places step k
at round(k * frames / steps), and every sound that rings past the end continues at the start,
so the clip repeats without a seam.
"""

import math
import random

from synth import TAU, add_into, biquad_bandpass, exp_decay, highpass, lowpass, zeros


def kick(rate, tune=1.0, length=0.35):
    n = int(length * rate)
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        t = i / rate
        f = (48.0 + 110.0 * math.exp(-t / 0.035)) * tune
        ph += TAU * f / rate
        out[i] = math.sin(ph) * math.exp(-t / 0.16)
    click = highpass([random.Random(1).uniform(-1, 1) for _ in range(int(0.004 * rate))], 1500, rate)
    add_into(out, click, 0, 0.35)
    return out


def snare(rate, tone=185.0, length=0.45, seed=2):
    n = int(length * rate)
    rnd = random.Random(seed)
    raw = [rnd.uniform(-1, 1) for _ in range(n)]
    wires = highpass(raw, 1200, rate)
    crack = biquad_bandpass(raw, 3500 if rate > 11025 else 2500, 1.0, rate)
    env = exp_decay(n, rate, 0.065)
    body = [(math.sin(TAU * tone * i / rate) + 0.5 * math.sin(TAU * tone * 1.6 * i / rate))
            * math.exp(-i / (0.045 * rate)) for i in range(n)]
    return [(0.7 * a + 0.5 * c) * e + 0.5 * b for a, c, e, b in zip(wires, crack, env, body)]


def clap(rate, seed=3):
    n = int(0.22 * rate)
    rnd = random.Random(seed)
    nz = biquad_bandpass([rnd.uniform(-1, 1) for _ in range(n)], 1300, 1.2, rate)
    env = [0.0] * n
    for burst in (0.0, 0.011, 0.022):
        b = int(burst * rate)
        for i in range(b, n):
            env[i] = max(env[i], math.exp(-(i - b) / (0.007 * rate)))
    tail = int(0.03 * rate)
    for i in range(tail, n):
        env[i] = max(env[i], 0.45 * math.exp(-(i - tail) / (0.06 * rate)))
    return [2.2 * a * e for a, e in zip(nz, env)]


def hat(rate, open_=False, seed=4):
    n = int((0.7 if open_ else 0.12) * rate)
    rnd = random.Random(seed)
    cutoff = min(6000.0, rate * 0.27)
    nz = highpass([rnd.uniform(-1, 1) for _ in range(n)], cutoff, rate)
    # metallic colour: a few detuned square partials
    metal = [0.0] * n
    for f in (317.0, 421.0, 534.0, 731.0, 879.0):
        ff = f * 8.0
        if ff < rate * 0.45:
            for i in range(n):
                metal[i] += 0.12 * (1.0 if math.sin(TAU * ff * i / rate) > 0 else -1.0)
    metal = highpass(metal, cutoff, rate)
    env = exp_decay(n, rate, 0.12 if open_ else 0.018)
    return [(1.1 * a + 0.6 * m) * e for a, m, e in zip(nz, metal, env)]


def tom(rate, pitch=140.0, length=0.4):
    n = int(length * rate)
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        t = i / rate
        ph += TAU * pitch * (1.0 + 0.6 * math.exp(-t / 0.05)) / rate
        out[i] = math.sin(ph) * math.exp(-t / 0.13)
    return out


def rim(rate):
    n = int(0.05 * rate)
    return [math.sin(TAU * 1700 * i / rate) * math.exp(-i / (0.006 * rate)) for i in range(n)]


def shaker(rate, seed=5):
    n = int(0.07 * rate)
    rnd = random.Random(seed)
    nz = highpass([rnd.uniform(-1, 1) for _ in range(n)], min(5000.0, rate * 0.3), rate)
    return [v * math.sin(math.pi * i / n) ** 2 for i, v in enumerate(nz)]


def bass_note(rate, freq, length):
    n = int(length * rate)
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        ph += TAU * freq / rate
        s = math.sin(ph) + 0.35 * math.sin(2 * ph) + 0.15 * math.sin(3 * ph)
        a = min(1.0, i / (0.004 * rate)) * math.exp(-i / (0.35 * rate))
        r = min(1.0, (n - i) / (0.01 * rate))
        out[i] = s * a * r
    return lowpass(out, 900, rate)


def _fade_tail(sound, rate, seconds_=0.005):
    """Ends a hit on silence, whatever is left of its decay."""
    n = len(sound)
    f = min(n, max(1, int(seconds_ * rate)))
    out = list(sound)
    for i in range(f):
        out[n - 1 - i] *= i / f
    return out


class Loop:
    """Mixes hits onto a circular track of exactly `frames` samples per channel."""

    def __init__(self, frames, rate, bars, steps_per_bar=16, stereo=True, seed=1):
        self.frames = frames
        self.rate = rate
        self.steps = bars * steps_per_bar
        self.left = zeros(frames)
        self.right = zeros(frames) if stereo else None
        self.rnd = random.Random(seed)

    def room(self, amount=0.12):
        """A small room around the whole kit; its reflections wrap round like the hits do."""
        taps = [(0.011, 0.017), (0.019, 0.013), (0.029, 0.034), (0.041, 0.046), (0.057, 0.052)]
        dry_l = list(self.left)
        dry_r = list(self.right) if self.right is not None else None
        g = amount
        for k, (dl, dr) in enumerate(taps):
            sign = -1.0 if k % 2 else 1.0
            add_into(self.left, dry_l, int(dl * self.rate), sign * g, wrap=True)
            if dry_r is not None:
                add_into(self.right, dry_r, int(dr * self.rate), sign * g, wrap=True)
            g *= 0.7

    def at(self, step, swing=0.0):
        pos = step * self.frames / self.steps
        if swing and step % 2 == 1:
            pos += swing * self.frames / self.steps
        return int(round(pos)) % self.frames

    def hit(self, step, sound, gain=1.0, pan=0.0, swing=0.0):
        sound = _fade_tail(sound, self.rate)
        start = self.at(step, swing)
        a = (pan + 1.0) * math.pi / 4.0
        if self.right is None:
            add_into(self.left, sound, start, gain, wrap=True)
        else:
            add_into(self.left, sound, start, gain * math.cos(a) * math.sqrt(2), wrap=True)
            add_into(self.right, sound, start, gain * math.sin(a) * math.sqrt(2), wrap=True)

    def pattern(self, text, sound, gain=1.0, pan=0.0, swing=0.0, accent=None):
        """text: one character per step ('x' hit, 'o' soft hit, '.' rest), repeated to the loop."""
        steps = [c for c in text if c in "xXo."]
        for k in range(self.steps):
            c = steps[k % len(steps)]
            if c == ".":
                continue
            g = gain * (0.55 if c == "o" else (1.25 if c == "X" else 1.0))
            g *= self.rnd.uniform(0.9, 1.05)  # a drummer never hits twice alike
            self.hit(k, sound, g, pan, swing)

    def step_length(self):
        return self.frames / self.steps / self.rate
