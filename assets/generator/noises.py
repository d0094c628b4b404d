"""Everyday sounds: a fly, phone keys, a busy line, a dog, a crow, and a clapping crowd."""

import math
import random

import voices
from mixing import note, reverb, stereo_of
from synth import (TAU, add_into, biquad_bandpass, fade_out, lowpass, noise, normalize, pan_track,
                   peak, scale, seconds, soft_clip, zeros)


def fly(clip):
    # A housefly circling the listener: buzz near 200 Hz with wing-beat flutter, moving pan.
    r = clip.rate
    n = clip.frames
    rnd = random.Random(11)
    out = [0.0] * n
    pos = [0.0] * n
    ph = 0.0
    drift = 0.0
    for i in range(n):
        t = i / r
        if i % 256 == 0:
            drift = max(-1.0, min(1.0, drift + rnd.uniform(-0.25, 0.25)))
        # Doppler: the pitch rises as the fly comes closer, falls as it leaves
        approach = math.cos(TAU * 0.45 * t + 1.2)
        f = 205.0 + 14.0 * approach + 9.0 * drift + 5.0 * math.sin(TAU * 3.1 * t)
        ph += TAU * f / r
        s = 0.0
        for k, a in ((1, 1.0), (2, 0.7), (3, 0.55), (4, 0.4), (5, 0.3), (6, 0.2), (8, 0.12), (10, 0.08)):
            if k * f < r * 0.45:
                s += a * math.sin(k * ph + 0.3 * k)
        near = 0.5 + 0.5 * math.sin(TAU * 0.45 * t + 1.2)
        flutter = 1.0 + 0.25 * math.sin(TAU * 11.0 * t)
        out[i] = s * (0.25 + 0.75 * near) * flutter
        pos[i] = 0.85 * math.sin(TAU * 0.45 * t)
    out = lowpass(out, 2500, r)
    left, right = pan_track(out, pos)
    return [fade_out(left, r, 0.25), fade_out(right, r, 0.25)]


DTMF_ROWS = {"1": 0, "2": 0, "3": 0, "4": 1, "5": 1, "6": 1, "7": 2, "8": 2, "9": 2, "*": 3, "0": 3, "#": 3}
DTMF_COLS = {"1": 0, "4": 0, "7": 0, "*": 0, "2": 1, "5": 1, "8": 1, "0": 1, "3": 2, "6": 2, "9": 2, "#": 2}


def dtmf(key, length, rate):
    lo = (697.0, 770.0, 852.0, 941.0)[DTMF_ROWS[key]]
    hi = (1209.0, 1336.0, 1477.0)[DTMF_COLS[key]]
    n = seconds(length, rate)
    ramp = seconds(0.002, rate)
    return [(math.sin(TAU * lo * (i + 1) / rate) + 0.9 * math.sin(TAU * hi * (i + 1) / rate)) * 0.5
            * min(1.0, (i + 1) / ramp, (n - i) / ramp) for i in range(n)]


def phone_keys(clip):
    # Someone dialling an eleven-digit number on a keypad: 3 + 4 + 4 digits at a human pace.
    r = clip.rate
    rnd = random.Random(12)
    presses = []
    t = 0.0
    for group in ("139", "0571", "2468"):
        for key in group:
            length = rnd.uniform(0.12, 0.18)
            presses.append((t, key, length))
            t += length + rnd.uniform(0.3, 0.5)
        t += 0.55
    stretch = (clip.seconds - 0.35) / (presses[-1][0] + presses[-1][2])
    out = zeros(clip.frames)
    for start, key, length in presses:
        add_into(out, dtmf(key, length, r), seconds(start * stretch, r))
    return stereo_of(normalize(out, 0.7))


def busy_tone(clip):
    # A busy line: 450 Hz, 0.35 s on, 0.35 s off.
    r = clip.rate
    out = zeros(clip.frames)
    t = 0.0
    while t < clip.seconds:
        add_into(out, note(450.0, 0.35, r, harmonics=(1.0, 0.04), attack=0.001), seconds(t, r) + 1)
        t += 0.7
    return stereo_of(normalize(out, 0.6))


def bark(rate, rnd, f0=None, length=None):
    length = length or rnd.uniform(0.13, 0.2)
    n = seconds(length, rate)
    f0 = f0 or rnd.uniform(430, 520)
    track = [f0 * (1.0 + 0.35 * math.exp(-i / (0.03 * rate))) * (1.0 - 0.35 * i / n) for i in range(n)]
    src = voices.glottal(track, rate, tilt=0.9, jitter=0.08, shimmer=0.3, seed=rnd.randrange(1 << 30))
    nz = noise(n, rnd.randrange(1 << 30))
    src = [a + (0.9 if i < 0.02 * rate else 0.5) * b for i, (a, b) in enumerate(zip(src, nz))]
    out = voices.formants(src, rate, [(700, 4, 1.0), (1400, 5, 0.75), (2600, 6, 0.35)])
    env = [min(1.0, i / (0.004 * rate)) * (1.0 - i / n) ** 1.3 for i in range(n)]
    return [a * e for a, e in zip(out, env)]


def dog(clip):
    # A medium-sized dog barking in pairs and threes, with pauses and one low growl.
    r = clip.rate
    rnd = random.Random(13)
    out = zeros(clip.frames)
    t = 0.0
    for g in (2, 3, 1, 2, 0, 2, 3, 1, 2):
        if g == 0:  # a short growl between the barks
            m = seconds(0.7, r)
            track = [125 + 10 * math.sin(TAU * 3 * i / r) for i in range(m)]
            src = voices.glottal(track, r, tilt=0.8, jitter=0.15, shimmer=0.5, seed=77)
            growl = voices.formants([a + 0.4 * b for a, b in zip(src, noise(m, 78))], r,
                                    [(450, 4, 1.0), (1100, 5, 0.5)])
            env = voices.raised_cosine(m, seconds(0.1, r), seconds(0.2, r))
            add_into(out, [a * e for a, e in zip(growl, env)], seconds(t, r), 0.35)
            t += 0.9
            continue
        for _ in range(g):
            b = bark(r, rnd)
            add_into(out, b, seconds(t, r) + 1, rnd.uniform(0.8, 1.0))
            t += len(b) / r + rnd.uniform(0.07, 0.14)
        t += rnd.uniform(0.5, 0.8)
        if t > clip.seconds - 0.4:
            break
    out = reverb(soft_clip(normalize(out), 1.5), r, 0.18)
    return stereo_of(out, 0.3, r)


def caw(rate, rnd, f0, length):
    m = seconds(length, rate)
    track = [f0 * (1.0 + 0.1 * math.sin(math.pi * i / m) - 0.25 * (i / m) ** 2) for i in range(m)]
    src = voices.glottal(track, rate, tilt=0.7, jitter=0.18, shimmer=0.6, seed=rnd.randrange(1 << 30))
    # subharmonic rasp: alternate pulses differ, which makes the caw harsh
    ph = 0.0
    for i in range(m):
        ph += math.pi * track[i] / rate
        src[i] = src[i] * (1.0 + 0.6 * math.sin(ph)) + 0.35 * rnd.uniform(-1, 1)
    out = voices.formants(src, rate, [(1000, 4, 1.0), (1600, 5, 0.9), (2900, 6, 0.4)])
    env = voices.raised_cosine(m, seconds(0.015, rate), seconds(length * 0.5, rate))
    return [a * e for a, e in zip(out, env)]


def crow(clip):
    # A crow passes from left to right: three harsh caws over the beat of its wings.
    r = clip.rate
    n = clip.frames
    rnd = random.Random(16)
    calls = zeros(n)
    for k, t in enumerate((0.0, 0.6, 1.22)):
        add_into(calls, caw(r, rnd, 580 - 30 * k, 0.36 - 0.03 * k), seconds(t, r) + 1, 1.0 - 0.12 * k)
    wings = zeros(n)
    t = 0.03
    while t < clip.seconds - 0.25:
        m = seconds(0.14, r)
        w = lowpass(lowpass(lowpass(noise(m, rnd.randrange(1 << 30)), 900, r), 900, r), 900, r)
        env = [math.sin(math.pi * i / m) ** 3 for i in range(m)]
        add_into(wings, [a * e for a, e in zip(w, env)], seconds(t, r))
        t += rnd.uniform(0.2, 0.24)
    wings = normalize(wings, 0.28)
    out = reverb([a + b for a, b in zip(normalize(calls, 0.85), wings)], r, 0.2, 1.5)
    positions = [-0.9 + 1.8 * i / n for i in range(n)]
    near = [0.55 + 0.45 * math.sin(math.pi * min(1.0, 0.3 + 0.7 * i / n)) for i in range(n)]
    out = [a * g for a, g in zip(out, near)]
    left, right = pan_track(out, positions)
    return [fade_out(left, r, 0.3), fade_out(right, r, 0.3)]


def applause(clip, people=150, seed=25):
    # A room of people clapping: each at their own pace; the crowd swells, holds, dies away.
    r = clip.rate
    rnd = random.Random(seed)
    n = clip.frames
    bank = []
    for k in range(64):
        m = seconds(rnd.uniform(0.012, 0.03), r)
        c = biquad_bandpass(noise(m, 1000 + k), rnd.uniform(600, 2600), rnd.uniform(0.8, 2.0), r)
        bank.append([v * math.exp(-i / (rnd.uniform(0.003, 0.006) * r)) for i, v in enumerate(c)])
    left = zeros(n)
    right = zeros(n)
    total = clip.seconds
    for p in range(people):
        period = rnd.uniform(0.15, 0.26)
        t = rnd.uniform(0.0, 0.15) if p < people * 0.6 else rnd.uniform(0.15, 1.5)
        stop = total - rnd.uniform(0.6, 6.0)
        gain = rnd.uniform(0.35, 1.0)
        pos = rnd.uniform(-0.9, 0.9)
        a = (pos + 1.0) * math.pi / 4.0
        gl, gr = gain * math.cos(a), gain * math.sin(a)
        while t < stop:
            fade = 1.0 if t < stop - 1.5 else max(0.0, (stop - t) / 1.5)
            swell = 0.8 + 0.2 * math.sin(TAU * t / 7.0 + p)
            off = seconds(t, r)
            sound = bank[rnd.randrange(len(bank))]
            add_into(left, sound, off, gl * fade * swell)
            add_into(right, sound, off, gr * fade * swell)
            t += period * rnd.uniform(0.9, 1.1)
    add_into(left, bank[0], 0, 1.0)
    add_into(right, bank[1], 0, 1.0)
    g = 0.85 / max(peak(left), peak(right))
    return [fade_out(scale(left, g), r, 1.0), fade_out(scale(right, g), r, 1.0)]
