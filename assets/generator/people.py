"""People: crowd and child laughter, a shout, a scream, and the host's catch-phrases."""

import math
import random

import drums
import jingles
import voices
from mixing import reverb, stereo_of
from speech import room, say, say_parts
from synth import (TAU, add_into, fade_out, fit, lowpass, normalize, peak, scale, seconds,
                   soft_clip, trim_leading, zeros)


def crowd_laughter(clip):
    # A room bursting into laughter: men and women, most at once, a few joining late,
    # the laughter rolling on and thinning out.
    r = clip.rate
    rnd = random.Random(26)
    n = clip.frames
    left = zeros(n)
    right = zeros(n)
    for p in range(11):
        female = p % 3 == 1
        f0 = rnd.uniform(220, 310) if female else rnd.uniform(105, 165)
        vowel = rnd.choice([voices.VOWEL_A_HIGH, voices.VOWEL_E]) if female else \
            rnd.choice([voices.VOWEL_A, voices.VOWEL_A, voices.VOWEL_O])
        t = 0.0 if p < 5 else rnd.uniform(0.2, 1.8)
        pos = rnd.uniform(-0.8, 0.8)
        a = (pos + 1.0) * math.pi / 4.0
        while t < clip.seconds - 1.0:
            bout = voices.laugh_bout(r, f0 * rnd.uniform(0.92, 1.12), rnd.randint(6, 12),
                                     rnd.randrange(1 << 30), vowel, rate_hz=rnd.uniform(4.2, 5.6),
                                     f0_fall=rnd.uniform(0.15, 0.35))
            g = rnd.uniform(0.55, 1.0) * max(0.2, 1.0 - 0.8 * t / clip.seconds)
            add_into(left, bout, seconds(t, r), g * math.cos(a))
            add_into(right, bout, seconds(t, r), g * math.sin(a))
            t += len(bout) / r + rnd.uniform(0.3, 1.4)
    first = min(next((i for i, v in enumerate(left) if abs(v) > 1e-3), n),
                next((i for i, v in enumerate(right) if abs(v) > 1e-3), n))
    left = left[first:] + [0.0] * first
    right = right[first:] + [0.0] * first
    left = reverb(left, r, 0.15, 1.3, seed=1)
    right = reverb(right, r, 0.15, 1.4, seed=2)
    g = 0.85 / max(peak(left), peak(right))
    return [fade_out(scale(left, g), r, 1.5), fade_out(scale(right, g), r, 1.5)]


def child_laugh(clip):
    # A small child giggling: a quick high "hee-hee-hee", a breath, and a second burst.
    r = clip.rate
    out = zeros(clip.frames)
    a = voices.laugh_bout(r, 420, 7, 201, voices.VOWEL_A_HIGH, rate_hz=6.5, f0_fall=0.2,
                          syl_len=0.1)
    b = voices.laugh_bout(r, 450, 6, 202, voices.VOWEL_I_HIGH, rate_hz=6.0, f0_fall=0.3,
                          syl_len=0.1, with_inhale=False)
    a = trim_leading(a, 0.001)
    add_into(out, a, 0)
    add_into(out, b, len(a) + seconds(0.05, r), 0.85)
    return [fade_out(normalize(out, 0.9), r, 0.2)]


def man_shout(clip):
    # A man shouting across a room: "喂——！你给我站住！"
    r = clip.rate
    v = say_parts([("wei4", 0, {"sox_effects": ["pitch", "-200", "tempo", "-s", "0.6", "overdrive", "14"]}),
                   ("ni3 gei3 wo3 zhan4 zhu4", 0.12, {"sox_effects": ["pitch", "-250", "overdrive", "12"]})],
                  r, speed=180, pitch=75, amplitude=190)
    v = room(normalize(v), r, 60, 0.6, -3)
    return stereo_of(fit(normalize(v), clip.frames, 0.1, r), 0.25, r)


def man_scream(clip):
    # A man's scream of pain: a strained "啊——" that leaps up, wavers, breaks and falls.
    r = clip.rate
    s = voices.scream(r, 1.85, 240, 430, seed=22)
    s = soft_clip(normalize(s), 2.2)
    env = voices.raised_cosine(len(s), seconds(0.03, r), seconds(0.5, r))
    s = [a * e * (1.0 + 0.25 * math.sin(math.pi * min(1.0, i / (0.4 * r)))) for i, (a, e) in
         enumerate(zip(s, env))]
    s = room(s, r, 50, 0.4, -4)
    return stereo_of(fit(normalize(s, 0.85), clip.frames, 0.05, r), 0.25, r)


def monkey_reinforcements(clip):
    # "猴子救兵!" in a quick, cheeky, high voice.
    r = clip.rate
    v = say_parts([("hou2 zi5", 0, {}), ("jiu4 bing1", 0.06, {"amplitude": 170})], r,
                  speed=130, pitch=75, sox_effects=["pitch", "300"])
    v = room(normalize(v), r, 30, 0.4, -6)
    return stereo_of(fit(normalize(v), clip.frames, 0.1, r), 0.2, r)


def menace(rate, k):
    """The threat "剁了你们", deep and doubled an octave down, angrier with each k."""
    fx = ["overdrive", str(6 + 5 * k), "echo", "0.8", "0.75", "220", "0.35", "440", "0.18",
          "reverb", "60"]
    speed = 110 + 12 * k
    high = say("duo4 le5 ni3 men5", rate, speed=speed, pitch=35 + 10 * k, amplitude=190,
               sox_effects=["pitch", str(-450 + 120 * k)] + fx)
    low = say("duo4 le5 ni3 men5", rate, speed=speed, pitch=35 + 10 * k, amplitude=190,
              sox_effects=["pitch", str(-1150 + 120 * k)] + fx)
    m = max(len(high), len(low))
    high += [0.0] * (m - len(high))
    low += [0.0] * (m - len(low))
    return normalize([a + 0.6 * b for a, b in zip(high, low)])


def chop_you(clip):
    # A menacing threat, four times over a rising drone and a heartbeat that speeds up;
    # the last time shouted, then a big hit that rings out.
    r = clip.rate
    n = clip.frames
    out = zeros(n)
    drone = [0.0] * n
    for i in range(n):
        t = i / r
        swell = 0.35 + 0.65 * min(1.0, t / 14.5)
        drone[i] = swell * (math.sin(TAU * 55 * t) + 0.6 * math.sin(TAU * 82.6 * t + 0.5)
                            + 0.35 * math.sin(TAU * 110.4 * t) + 0.2 * math.sin(TAU * 164.8 * t)
                            * (0.5 + 0.5 * math.sin(TAU * 0.3 * t)))
    add_into(out, lowpass(drone, 600, r), 0, 0.3)
    # tension: a tremolo of high strings from the third threat on
    strings = zeros(seconds(6.0, r))
    for f in (220.0, 233.1, 329.6):
        for i in range(len(strings)):
            t = i / r
            strings[i] += math.sin(TAU * f * t + math.sin(TAU * 5 * t)) * (t / 6.0) ** 2 \
                * (0.6 + 0.4 * math.sin(TAU * 9 * t))
    add_into(out, lowpass(strings, 1500, r), seconds(9.2, r), 0.12)
    beat = lowpass(drums.tom(r, 58, 0.5), 300, r)
    t = 0.0
    period = 1.0
    while t < 15.0:
        level = 0.5 + 0.4 * t / 15.0
        add_into(out, beat, seconds(t, r) + 1, level)
        add_into(out, beat, seconds(t + 0.24, r) + 1, level * 0.7)
        t += period
        period = max(0.42, period * 0.95)
    for k, t0 in enumerate((0.35, 4.3, 8.3, 12.2)):
        add_into(out, menace(r, k), seconds(t0, r), 0.65 + 0.1 * k)
    boom = drums.kick(r, 0.55, 2.5)
    add_into(out, boom, seconds(15.1, r), 1.3)
    add_into(out, jingles.cymbal(r, 2.8), seconds(15.1, r), 0.45)
    out = normalize(out, 0.89)
    return stereo_of(fade_out(out, r, 0.8), 0.3, r)


def buy_seeds(clip):
    # "走，买瓜子去～" — off to buy sunflower seeds and watch the show.
    r = clip.rate
    v = say_parts([("zou3", 0, {}),
                   ("mai3 gua1 zi3", 0.22, {}),
                   ("qu4", 0.0, {"sox_effects": ["tempo", "-s", "0.45", "pitch", "-100"]})],
                  r, speed=125, pitch=55, sox_effects=["pitch", "-100"])
    v = room(normalize(v), r, 35, 0.7, -6)
    return stereo_of(fit(normalize(v), clip.frames, 0.1, r), 0.2, r)


def no_temper(clip):
    # "没脾气吧?" said smugly, then a sad trombone.
    r = clip.rate
    v = normalize(say_parts([("mei2 pi2 qi5", 0, {}),
                             ("ba5", 0, {"sox_effects": ["tempo", "-s", "0.6", "pitch", "-50"]})],
                            r, speed=125, pitch=60, sox_effects=["pitch", "-50"]))
    v = room(v, r, 30, 0.3, -7)
    out = zeros(clip.frames)
    add_into(out, v, 0, 1.0)
    add_into(out, jingles.sad_trombone(r), seconds(len(v) / r + 0.3, r), 0.4)
    return stereo_of(normalize(fade_out(out, r, 0.4)), 0.2, r)


def real_guts(clip):
    # "真有魄力!" in admiration, crowned by a brass sting.
    r = clip.rate
    v = normalize(say_parts([("zhen1", 0, {"sox_effects": ["tempo", "-s", "0.75"]}),
                             ("you3 po4 li4", 0.05, {})],
                            r, speed=130, pitch=60, amplitude=170, sox_effects=["pitch", "-80"]))
    v = room(v, r, 40, 0.3, -6)
    out = zeros(clip.frames)
    add_into(out, v, 0)
    add_into(out, jingles.triumph(r), seconds(len(v) / r + 0.25, r), 0.5)
    return stereo_of(normalize(fade_out(out, r, 0.6)), 0.25, r)


def despise(clip):
    # "鄙视的哦～" with a drawn-out, mocking final "哦".
    r = clip.rate
    v = say_parts([("bi3 shi4 de5", 0, {}),
                   ("o4", 0.02, {"sox_effects": ["tempo", "-s", "0.4", "bend", "0.05,300,0.25", "0.35,-500,0.4"]})],
                  r, speed=115, pitch=65, sox_effects=["pitch", "200"])
    v = room(normalize(v), r, 30, 0.5, -7)
    return stereo_of(fit(normalize(v), clip.frames, 0.1, r), 0.2, r)


def oh_on(clip):
    # "Oh, on~~": a quick English exclamation with a stretched end.
    r = clip.rate
    v = say_parts([("Oh", 0, {}), ("on", 0.03, {"sox_effects": ["tempo", "-s", "0.55", "pitch", "150"]})],
                  r, voice="en", speed=220, pitch=60, sox_effects=["pitch", "100"])
    return [fit(normalize(v, 0.9), clip.frames, 0.04, r)]


def wow_not_bad(clip):
    # "哇～～不错": an amazed, drawn-out "wa" that rises and falls, then "不错".
    r = clip.rate
    v = say_parts([("wa1", 0, {"sox_effects": ["tempo", "-s", "0.3", "bend", "0.05,350,0.45", "0.6,-450,0.5"]}),
                   ("bu2 cuo4", 0.1, {"speed": 125})],
                  r, speed=150, pitch=60, sox_effects=["pitch", "150"])
    v = room(normalize(v), r, 35, 0.5, -7)
    return [fit(normalize(v, 0.9), clip.frames, 0.1, r)]


def please_stop(clip):
    # "雅蠛蝶～～" pleaded in a high voice, the last syllable drawn out with a quaver.
    r = clip.rate
    v = say_parts([("ya3 mie4", 0, {}),
                   ("die2", 0.0, {"sox_effects": ["tempo", "-s", "0.33", "tremolo", "6", "40"]})],
                  r, speed=135, pitch=90, variant="f2", sox_effects=["pitch", "350"])
    v = room(normalize(v), r, 35, 0.4, -7)
    return stereo_of(fit(normalize(v), clip.frames, 0.1, r), 0.2, r)
