"""What each of the 26 clips sounds like. Each recipe returns one float list per channel."""

import math
import random

import drums
import voices
from speech import say
from synth import (TAU, add_into, adsr, biquad_bandpass, delay_echo, exp_decay, fade_out, fit,
                   highpass, lowpass, noise, normalize, pan, pan_track, peak, scale, seconds, sine,
                   soft_clip, trim_leading, zeros)


# ---------------------------------------------------------------- helpers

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


def place(length, parts):
    """Mixes (offset seconds, samples, gain) parts into a track of `length` samples."""
    out = zeros(length)
    for offset, samples, gain, rate in parts:
        add_into(out, samples, seconds(offset, rate), gain)
    return out


def note(freq, length, rate, harmonics=(1.0, 0.5, 0.3, 0.2, 0.12, 0.08), attack=0.01,
         decay=None, vibrato=0.0):
    n = seconds(length, rate)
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
    for i in range(n):
        g = min(1.0, i / a, (n - i) / r)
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


def phrase(text, clip, gain=1.0, **kw):
    return scale(say(text, clip.rate, **kw), gain)


# ---------------------------------------------------------------- drum loops

def drum_24(clip):
    # Straight rock beat, two bars: kick on 1 and 3 (with pickups), snare on 2 and 4, eighth hats.
    r = clip.rate
    loop = drums.Loop(clip.frames, r, bars=2, stereo=False)
    loop.pattern("x.....x.x.......x.....x...x.x...", drums.kick(r), 1.0)
    loop.pattern("....x.......x.......x.......x..o", drums.snare(r), 0.8)
    loop.pattern("x.o.x.o.x.o.x.o.x.o.x.o.x.o.x.x.", drums.hat(r), 0.35)
    loop.hit(0, drums.hat(r, open_=True), 0.25)
    return [loop.left]


def drum_17(clip):
    # Four bars of disco: four-on-the-floor, off-beat open hats, claps, a walking bass.
    r = clip.rate
    loop = drums.Loop(clip.frames, r, bars=4)
    loop.pattern("x...x...x...x...", drums.kick(r), 1.0)
    loop.pattern("....x.......x...", drums.clap(r), 0.55, pan=0.1)
    loop.pattern("....x.......x...", drums.snare(r), 0.35)
    loop.pattern("..x...x...x...x.", drums.hat(r, open_=True), 0.22, pan=0.35)
    loop.pattern("xoxoxoxoxoxoxoxo", drums.hat(r), 0.16, pan=-0.3)
    step = loop.step_length()
    bass = [(0, 36), (3, 36), (6, 48), (8, 36), (10, 39), (12, 41), (14, 43)]
    roots = [0, 0, 5, 7]
    for bar in range(4):
        for s, m in bass:
            loop.hit(bar * 16 + s, drums.bass_note(r, midi(m + roots[bar]), step * 1.8), 0.45)
    loop.hit(60, drums.tom(r, 180), 0.5, pan=-0.4)
    loop.hit(62, drums.tom(r, 130), 0.5, pan=0.4)
    return [loop.left, loop.right]


def drum_15(clip):
    # House groove: steady kick, claps on 2 and 4, shaker sixteenths, open hat off-beats.
    r = clip.rate
    loop = drums.Loop(clip.frames, r, bars=2)
    loop.pattern("x...x...x...x...", drums.kick(r, tune=0.95), 1.0)
    loop.pattern("....x.......x...", drums.clap(r), 0.6)
    loop.pattern("..x...x...x...x.", drums.hat(r, open_=True), 0.2, pan=0.3)
    loop.pattern("xooxxooxxooxxoox", drums.shaker(r), 0.2, pan=-0.35)
    loop.pattern("...........x..x.", drums.rim(r), 0.25, pan=0.5)
    return [loop.left, loop.right]


def drum_23(clip):
    # Funky breakbeat with ghost notes and a little swing.
    r = clip.rate
    loop = drums.Loop(clip.frames, r, bars=2)
    sw = 0.18
    loop.pattern("x.x.......x..x..x.x.......x.....", drums.kick(r, tune=1.05), 1.0, swing=sw)
    loop.pattern("....x..o.o..x..o....x..o.o..x.oo", drums.snare(r, tone=210), 0.75, swing=sw)
    loop.pattern("x.x.x.x.x.x.x.x.", drums.hat(r), 0.3, pan=0.25, swing=sw)
    loop.hit(14, drums.hat(r, open_=True), 0.25, pan=0.25)
    loop.hit(30, drums.hat(r, open_=True), 0.25, pan=0.25)
    return [loop.left, loop.right]


def drum_08(clip):
    # Tom groove: tribal toms around the stereo field, kick and rim clicks.
    r = clip.rate
    loop = drums.Loop(clip.frames, r, bars=2)
    loop.pattern("x..x..x...x..x..", drums.kick(r), 0.9)
    loop.pattern("....x.......x...", drums.snare(r), 0.55)
    loop.pattern("..x..x....x..x.x", drums.tom(r, 120), 0.55, pan=-0.5)
    loop.pattern("x.......x..x....", drums.tom(r, 170), 0.5, pan=0.5)
    loop.pattern("x.xxx.xxx.xxx.xx", drums.rim(r), 0.18, pan=0.2)
    loop.pattern("x.o.x.o.x.o.x.o.", drums.shaker(r), 0.18, pan=-0.2)
    return [loop.left, loop.right]


# ---------------------------------------------------------------- everyday sounds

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
        f = 205.0 + 22.0 * math.sin(TAU * 0.7 * t) + 9.0 * drift + 6.0 * math.sin(TAU * 3.1 * t)
        ph += TAU * f / r
        s = 0.0
        for k, a in ((1, 1.0), (2, 0.7), (3, 0.55), (4, 0.4), (5, 0.3), (6, 0.2), (8, 0.12), (10, 0.08)):
            if k * f < r * 0.45:
                s += a * math.sin(k * ph + 0.3 * k)
        near = 0.55 + 0.45 * math.sin(TAU * 0.45 * t + 1.2)
        flutter = 1.0 + 0.25 * math.sin(TAU * 11.0 * t)
        out[i] = s * near * flutter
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
    return [(math.sin(TAU * lo * i / rate) + 0.9 * math.sin(TAU * hi * i / rate)) * 0.5
            * min(1.0, (i + 1) / ramp, (n - i) / ramp) for i in range(n)]


def phone_keys(clip):
    # Someone dialling an eleven-digit number on a keypad: 3 + 4 + 4 digits, human pacing.
    r = clip.rate
    rnd = random.Random(12)
    out = zeros(clip.frames)
    t = 0.0
    for group in ("139", "0571", "2468"):
        for key in group:
            length = rnd.uniform(0.11, 0.17)
            add_into(out, dtmf(key, length, r), seconds(t, r))
            t += length + rnd.uniform(0.22, 0.36)
        t += 0.45
    return stereo_of(normalize(out, 0.7))


def busy_tone(clip):
    # Busy signal: 450 Hz, 0.35 s on, 0.35 s off.
    r = clip.rate
    out = zeros(clip.frames)
    t = 0.0
    while t < clip.seconds:
        add_into(out, note(450.0, 0.35, r, harmonics=(1.0, 0.04), attack=0.001), seconds(t, r))
        t += 0.7
    return stereo_of(normalize(out, 0.6))


def dog(clip):
    # A medium dog barking in pairs and threes, with pauses.
    r = clip.rate
    rnd = random.Random(13)
    out = zeros(clip.frames)
    t = 0.0
    groups = [2, 3, 1, 2, 2, 3, 1, 2]
    for g in groups:
        for k in range(g):
            length = rnd.uniform(0.13, 0.2)
            n = seconds(length, r)
            f0 = rnd.uniform(430, 520)
            track = [f0 * (1.0 + 0.35 * math.exp(-i / (0.03 * r))) * (1.0 - 0.3 * i / n) for i in range(n)]
            src = voices.glottal(track, r, brightness=0.85, jitter=0.06, seed=rnd.randrange(1 << 30))
            nz = noise(n, rnd.randrange(1 << 30))
            src = [a + 0.8 * b for a, b in zip(src, nz)]
            bark = voices.formants(src, r, [(700, 4, 1.0), (1400, 5, 0.7), (2600, 6, 0.35)])
            env = [min(1.0, i / (0.004 * r)) * (1.0 - i / n) ** 1.3 for i in range(n)]
            add_into(out, [a * e for a, e in zip(bark, env)], seconds(t, r), rnd.uniform(0.8, 1.0))
            t += length + rnd.uniform(0.07, 0.14)
        t += rnd.uniform(0.55, 0.9)
        if t > clip.seconds - 0.4:
            break
    out = reverb(soft_clip(normalize(out), 1.5), r, 0.18)
    return stereo_of(out, 0.3, r)


def crow(clip):
    # A crow passes from left to right: three harsh caws and the beat of its wings.
    r = clip.rate
    n = clip.frames
    rnd = random.Random(16)
    out = zeros(n)
    for k, t in enumerate((0.0, 0.62, 1.25)):
        length = 0.34 - 0.03 * k
        m = seconds(length, r)
        f0 = 560 - 25 * k
        track = [f0 * (1.05 - 0.2 * (i / m) ** 1.5) for i in range(m)]
        src = voices.glottal(track, r, brightness=0.9, jitter=0.12, seed=100 + k)
        nz = noise(m, 200 + k)
        src = [a + 1.1 * b for a, b in zip(src, nz)]
        caw = voices.formants(src, r, [(1100, 4, 1.0), (1700, 5, 0.8), (3000, 6, 0.3)])
        env = [min(1.0, i / (0.01 * r)) * (1.0 - i / m) ** 0.7 for i in range(m)]
        add_into(out, [a * e for a, e in zip(caw, env)], seconds(t, r), 1.0 - 0.1 * k)
    # wing beats: low whooshes at about 4 per second through the whole pass
    t = 0.05
    while t < clip.seconds - 0.2:
        m = seconds(0.16, r)
        w = lowpass(noise(m, rnd.randrange(1 << 30)), 500, r)
        env = [math.sin(math.pi * i / m) ** 2 for i in range(m)]
        add_into(out, [a * e for a, e in zip(w, env)], seconds(t, r), 2.2)
        t += rnd.uniform(0.22, 0.27)
    out = reverb(out, r, 0.2, 1.5)
    positions = [-0.9 + 1.8 * i / n for i in range(n)]
    near = [0.5 + 0.5 * math.sin(math.pi * min(1.0, 0.25 + 0.75 * i / n)) for i in range(n)]
    out = [a * g for a, g in zip(out, near)]
    left, right = pan_track(out, positions)
    return [fade_out(left, r, 0.3), fade_out(right, r, 0.3)]


def applause(clip, people=140, seed=25):
    # A room of people clapping: each claps at their own pace; the crowd swells then dies away.
    r = clip.rate
    rnd = random.Random(seed)
    n = clip.frames
    bank = []
    for k in range(48):
        m = seconds(rnd.uniform(0.012, 0.025), r)
        nz = noise(m, 1000 + k)
        c = biquad_bandpass(nz, rnd.uniform(700, 2400), rnd.uniform(0.9, 1.8), r)
        bank.append([v * math.exp(-i / (0.004 * r)) for i, v in enumerate(c)])
    left = zeros(n)
    right = zeros(n)
    total = clip.seconds
    for p in range(people):
        period = rnd.uniform(0.16, 0.26)
        t = rnd.uniform(0.0, 0.25) if p < people * 0.7 else rnd.uniform(0.2, 1.2)
        stop = total - rnd.uniform(0.5, 5.0)
        gain = rnd.uniform(0.4, 1.0)
        pos = rnd.uniform(-0.9, 0.9)
        a = (pos + 1.0) * math.pi / 4.0
        gl, gr = gain * math.cos(a), gain * math.sin(a)
        sound = bank[rnd.randrange(len(bank))]
        while t < stop:
            fade = 1.0 if t < stop - 1.5 else max(0.0, (stop - t) / 1.5)
            off = seconds(t, r)
            add_into(left, sound, off, gl * fade)
            add_into(right, sound, off, gr * fade)
            t += period * rnd.uniform(0.9, 1.1)
    if peak(left[:3]) < 0.05:
        add_into(left, bank[0], 0, 1.0)
        add_into(right, bank[0], 0, 1.0)
    g = 0.8 / max(peak(left), peak(right))
    return [fade_out(scale(left, g), r, 1.0), fade_out(scale(right, g), r, 1.0)]


def crowd_laughter(clip):
    # Many people laughing together, men and women, starting at once and trailing off.
    r = clip.rate
    rnd = random.Random(26)
    n = clip.frames
    left = zeros(n)
    right = zeros(n)
    for p in range(14):
        female = p % 2 == 1
        f0 = rnd.uniform(210, 320) if female else rnd.uniform(110, 170)
        vowel = voices.VOWEL_A_CHILD if female else voices.VOWEL_A
        t = 0.0 if p < 6 else rnd.uniform(0.1, 1.5)
        while t < clip.seconds - 1.2:
            syl = rnd.randint(5, 11)
            bout = voices.laugh_bout(r, f0 * rnd.uniform(0.9, 1.15), syl, rnd.randrange(1 << 30), vowel,
                                     rate_hz=rnd.uniform(4.3, 5.8))
            g = rnd.uniform(0.5, 1.0) * max(0.15, 1.0 - t / clip.seconds)
            pos = rnd.uniform(-0.8, 0.8)
            a = (pos + 1.0) * math.pi / 4.0
            add_into(left, bout, seconds(t, r), g * math.cos(a))
            add_into(right, bout, seconds(t, r), g * math.sin(a))
            t += len(bout) / r + rnd.uniform(0.2, 1.0)
    left = trim_leading(left, 0.001)
    right = right[n - len(left):] if len(left) < n else right
    left, right = fit(left, n, 0.5, r), fit(right, n, 0.5, r)
    g = 0.85 / max(peak(left), peak(right))
    return [fade_out(scale(left, g), r, 1.5), fade_out(scale(right, g), r, 1.5)]


def child_laugh(clip):
    # A small child giggling: quick high "he-he-he" bouts with a breath between.
    r = clip.rate
    out = zeros(clip.frames)
    a = voices.laugh_bout(r, 400, 7, 201, voices.VOWEL_A_CHILD, rate_hz=6.5, f0_fall=0.15, syl_len=0.09)
    b = voices.laugh_bout(r, 430, 5, 202, voices.VOWEL_A_CHILD, rate_hz=6.0, f0_fall=0.3, syl_len=0.09)
    add_into(out, trim_leading(a, 0.001), 0)
    add_into(out, b, seconds(1.65, r), 0.85)
    return [fade_out(normalize(out, 0.9), r, 0.2)]


# ---------------------------------------------------------------- voices

def man_shout(clip):
    # A man shouting across a room: "喂——！你给我站住！"
    r = clip.rate
    v = phrase("wei4 ni3 gei3 wo3 zhan4 zhu4", clip, speed=175, pitch=70, amplitude=180,
               sox_effects=["pitch", "-250", "overdrive", "12", "reverb", "25"])
    return stereo_of(fit(normalize(v), clip.frames, 0.1, r), 0.25, r)


def man_scream(clip):
    # A man's scream of pain: a strained "啊——" that breaks and falls.
    r = clip.rate
    s = voices.scream(r, 1.8, 260, 420, seed=22)
    s = soft_clip(normalize(s), 2.0)
    s = reverb(s, r, 0.25, 1.2)
    env = adsr(len(s), r, 0.02, 0.6)
    s = [a * e for a, e in zip(s, env)]
    return stereo_of(fit(normalize(s, 0.85), clip.frames, 0.05, r), 0.25, r)


def monkey_reinforcements(clip):
    r = clip.rate
    v = phrase("hou2 zi5 jiu4 bing1", clip, speed=185, pitch=75,
               sox_effects=["pitch", "250", "reverb", "15"])
    return stereo_of(fit(normalize(v), clip.frames, 0.1, r), 0.2, r)


def chop_you(clip):
    # A menacing threat repeated three times over a low drone and pounding drums, rising.
    r = clip.rate
    n = clip.frames
    out = zeros(n)
    drone = [0.0] * n
    for i in range(n):
        t = i / r
        drone[i] = (math.sin(TAU * 55 * t) + 0.6 * math.sin(TAU * 82.4 * t + 0.5)
                    + 0.3 * math.sin(TAU * 110.3 * t)) * min(1.0, 0.3 + t / 6.0)
    add_into(out, drone, 0, 0.18)
    hit = drums.tom(r, 70, 0.9)
    t = 0.0
    beat = 0.75
    while t < 16.0:
        add_into(out, hit, seconds(t, r), 0.55 + 0.3 * t / 16.0)
        add_into(out, hit, seconds(t + 0.22, r), 0.35 + 0.2 * t / 16.0)
        t += beat
        beat = max(0.38, beat * 0.975)
    for k, (t0, shift) in enumerate(((0.6, -500), (6.2, -450), (11.8, -400))):
        v = say("duo4 le5 ni3 men5", r, speed=120 + 15 * k, pitch=30, amplitude=190,
                sox_effects=["pitch", str(shift), "overdrive", str(6 + 4 * k), "echo", "0.8", "0.7",
                             "180", "0.35", "reverb", "50"])
        add_into(out, normalize(v), seconds(t0, r), 0.75 + 0.1 * k)
    boom = drums.kick(r, 0.6, 2.0)
    add_into(out, boom, seconds(16.2, r), 1.2)
    out[0] = 0.2 if abs(out[0]) < 0.01 else out[0]
    out = normalize(out, 0.89)
    return stereo_of(fade_out(out, r, 1.2), 0.3, r)


def buy_seeds(clip):
    r = clip.rate
    v = phrase("zou3 mai3 gua1 zi3 qu4", clip, speed=165, pitch=55,
               sox_effects=["pitch", "-100", "reverb", "15"])
    return stereo_of(fit(normalize(v), clip.frames, 0.1, r), 0.2, r)


def sad_trombone(rate, start):
    out = []
    for k, (m, length) in enumerate(((55, 0.38), (54, 0.38), (53, 0.38), (52, 1.1))):
        out += note(midi(m), length, rate, BRASS, attack=0.03, vibrato=0.012 if k == 3 else 0.0)
    return out


def no_temper(clip):
    r = clip.rate
    v = normalize(phrase("mei2 pi2 qi5 ba5", clip, speed=140, pitch=60,
                         sox_effects=["pitch", "-50", "reverb", "15"]))
    out = zeros(clip.frames)
    add_into(out, v, 0, 1.0)
    add_into(out, sad_trombone(r, 0), seconds(len(v) / r + 0.35, r), 0.35)
    return stereo_of(normalize(out), 0.2, r)


def fanfare(rate, chords, beat, harmonics=BRASS, gain=1.0):
    out = []
    for notes, beats in chords:
        length = beats * beat
        seg = zeros(seconds(length, rate))
        for m in notes:
            add_into(seg, note(midi(m), length, rate, harmonics, attack=0.015, decay=1.2), 0, 1.0 / len(notes))
        out += seg
    return scale(out, gain)


def real_guts(clip):
    r = clip.rate
    v = normalize(phrase("zhen1 you3 po4 li4", clip, speed=150, pitch=60, amplitude=170,
                         sox_effects=["pitch", "-80", "reverb", "20"]))
    out = zeros(clip.frames)
    add_into(out, v, 0)
    sting = fanfare(r, [([60, 64, 67], 0.5), ([60, 64, 67], 0.5), ([65, 69, 72], 1.0), ([67, 71, 74, 79], 3.0)], 0.25)
    add_into(out, sting, seconds(len(v) / r + 0.3, r), 0.5)
    return stereo_of(normalize(fade_out(out, r, 0.5)), 0.25, r)


def credits(clip):
    # A bright chime arpeggio, then the credit line.
    r = clip.rate
    out = zeros(clip.frames)
    for k, m in enumerate((72, 76, 79, 84)):
        add_into(out, bell(midi(m), 2.0, r), seconds(0.12 * k, r), 0.4)
    v = normalize(phrase("zuo4 zhe3 ban3 quan2 suo3 you3", clip, speed=150, pitch=50,
                         sox_effects=["reverb", "20"]))
    add_into(out, v, seconds(1.1, r), 0.9)
    return stereo_of(normalize(fade_out(out, r, 0.6)), 0.3, r)


def despise(clip):
    r = clip.rate
    v = phrase('<speak>bi3 shi4 de5 <prosody rate="40%">o</prosody></speak>', clip, speed=130, pitch=65,
               sox_effects=["pitch", "200", "reverb", "15"])
    return stereo_of(fit(normalize(v), clip.frames, 0.1, r), 0.2, r)


def news_jingle(clip):
    # A news-programme opener: timpani roll, brass fanfare, then the programme name.
    r = clip.rate
    n = clip.frames
    out = zeros(n)
    timp = drums.tom(r, 65, 1.2)
    for k in range(12):
        add_into(out, timp, seconds(0.07 * k, r), 0.15 + 0.05 * k)
    beat = 0.3
    motif = [([62, 69], 1), ([62, 69], 0.5), ([62, 69], 0.5), ([65, 72], 1), ([64, 71], 1),
             ([62, 69, 74], 2), ([60, 67], 1), ([62, 69, 74, 78], 6)]
    add_into(out, fanfare(r, motif, beat), seconds(0.8, r), 0.6)
    strings = note(midi(50), 8.0, r, (1.0, 0.5, 0.33, 0.25, 0.2), attack=1.0, vibrato=0.004)
    add_into(out, strings, seconds(0.8, r), 0.18)
    add_into(out, drums.kick(r, 0.7, 1.5), seconds(0.8, r), 0.9)
    add_into(out, drums.kick(r, 0.7, 1.5), seconds(0.8 + 7 * beat * 1.0, r), 0.9)
    v = normalize(phrase("xin1 wen2 san1 shi2 fen1", clip, speed=140, pitch=45, amplitude=170,
                         sox_effects=["pitch", "-150", "reverb", "30"]))
    add_into(out, v, seconds(5.0, r), 0.9)
    return stereo_of(normalize(fade_out(out, r, 2.0)), 0.3, r)


def oh_on(clip):
    r = clip.rate
    v = say("Oh, on", r, voice="en", speed=230, pitch=60, sox_effects=["pitch", "100"])
    return [fit(normalize(v, 0.9), clip.frames, 0.03, r)]


def wow_not_bad(clip):
    r = clip.rate
    v = say('<speak><prosody rate="30%" pitch="+40%">wa1</prosody> bu2 cuo4</speak>', r,
            speed=150, pitch=60, sox_effects=["pitch", "100", "reverb", "15"])
    return [fit(normalize(v, 0.9), clip.frames, 0.1, r)]


def please_stop(clip):
    r = clip.rate
    v = phrase('<speak>ya3 mie4 <prosody rate="35%">die2</prosody></speak>', clip, speed=150, pitch=90,
               variant="f2", sox_effects=["pitch", "400", "tremolo", "6", "30", "reverb", "20"])
    return stereo_of(fit(normalize(v), clip.frames, 0.1, r), 0.2, r)


RECIPES = {
    1: fly, 2: monkey_reinforcements, 3: chop_you, 4: buy_seeds, 5: no_temper, 6: real_guts,
    7: credits, 8: drum_08, 9: despise, 10: man_shout, 11: dog, 12: phone_keys, 13: news_jingle,
    14: oh_on, 15: drum_15, 16: crow, 17: drum_17, 18: wow_not_bad, 19: please_stop,
    20: child_laugh, 21: busy_tone, 22: man_scream, 23: drum_23, 24: drum_24, 25: applause,
    26: crowd_laughter,
}
