"""Little pieces of music: fanfares, a news opener, a credit chime, a sad trombone."""

import drums
from mixing import BRASS, bell, midi, note, stereo_of
from speech import say
from synth import add_into, fade_out, lowpass, noise, normalize, seconds, zeros


def chord_sequence(rate, chords, beat, harmonics=BRASS, decay=1.2, attack=0.015, ring=0.25,
                   final_ring=2.5):
    """Chords as (midi notes, beats). Each chord sounds for its beats and rings briefly into
    the next; the last one rings out for final_ring seconds."""
    total = sum(b for _, b in chords) * beat + final_ring + ring
    out = zeros(seconds(total, rate))
    t = 0.0
    for k, (notes, beats) in enumerate(chords):
        length = beats * beat
        tail = final_ring if k == len(chords) - 1 else ring
        for m in notes:
            add_into(out, note(midi(m), length, rate, harmonics, attack=attack, decay=decay, ring=tail),
                     seconds(t, rate), 1.0 / len(notes))
        t += length
    return out


def cymbal(rate, length=2.5, seed=9):
    n = seconds(length, rate)
    out = drums.hat(rate, open_=True, seed=seed)
    tail = noise(n, seed)
    tail = [a - b for a, b in zip(tail, lowpass(tail, 3000, rate))]
    env = [(1.0 - i / n) ** 3 for i in range(n)]
    res = [a * e * 0.5 for a, e in zip(tail, env)]
    add_into(res, out, 0, 0.8)
    return res


def sad_trombone(rate):
    out = []
    for k, (m, length) in enumerate(((55, 0.45), (54, 0.45), (53, 0.45), (52, 1.6))):
        out += note(midi(m), length, rate, BRASS, attack=0.04, vibrato=0.015 if k == 3 else 0.0,
                    ring=0.7 if k == 3 else 0.0)
    return lowpass(out, 1800, rate)


def triumph(rate):
    """A short brass sting: da-da-DAAA with a cymbal."""
    beat = 0.22
    out = chord_sequence(rate, [([60, 64, 67], 0.6), ([60, 64, 67], 0.6), ([60, 64, 67], 0.6),
                                ([65, 69, 72], 1.2), ([67, 71, 74], 1.2), ([72, 76, 79, 84], 6.0)],
                         beat, decay=2.0, final_ring=2.2)
    end = seconds(beat * 5.2, rate)
    add_into(out, cymbal(rate, 2.0), end, 0.5)
    add_into(out, drums.kick(rate, 0.8, 0.8), end, 0.8)
    return out


def news_jingle(clip):
    # A news-programme opener: timpani roll, a brass fanfare over strings, the programme
    # name over a held chord, and a closing cadence that rings out.
    r = clip.rate
    n = clip.frames
    out = zeros(n)
    timp = drums.tom(r, 65, 1.2)
    for k in range(12):
        add_into(out, timp, seconds(0.07 * k, r) + 1, 0.15 + 0.05 * k)
    beat = 0.3
    opening = [([62, 69], 1), ([62, 69], 0.5), ([62, 69], 0.5), ([65, 72], 1), ([64, 71], 1),
               ([62, 69, 74], 2), ([60, 67, 72], 1), ([62, 69, 74, 78], 3)]
    add_into(out, chord_sequence(r, opening, beat, final_ring=1.8), seconds(0.8, r), 0.6)
    add_into(out, drums.kick(r, 0.7, 1.5), seconds(0.8, r), 0.9)
    name_at = 0.8 + 10 * beat
    add_into(out, drums.kick(r, 0.7, 1.5), seconds(name_at - 3 * beat, r), 0.9)
    add_into(out, cymbal(r, 2.5), seconds(name_at - 3 * beat, r), 0.3)
    pad = note(midi(50), 9.0, r, (1.0, 0.5, 0.33, 0.25, 0.2), attack=1.0, vibrato=0.004, ring=1.2)
    add_into(out, pad, seconds(0.8, r), 0.16)
    v = normalize(say("xin1 wen2 san1 shi2 fen1", r, speed=135, pitch=45, amplitude=170,
                      sox_effects=["pitch", "-150", "reverb", "30"]))
    add_into(out, v, seconds(name_at, r), 0.9)
    closing_at = name_at + len(v) / r + 0.2
    closing = [([67, 71, 74], 1), ([69, 73, 76], 1), ([62, 66, 69, 74], 4)]
    add_into(out, chord_sequence(r, closing, beat, final_ring=3.0), seconds(closing_at, r), 0.6)
    add_into(out, drums.kick(r, 0.7, 1.5), seconds(closing_at + 2 * beat, r), 0.9)
    add_into(out, cymbal(r, 3.0), seconds(closing_at + 2 * beat, r), 0.35)
    return stereo_of(normalize(fade_out(out, r, 1.0)), 0.3, r)


def credits(clip):
    # A bright chime arpeggio, the credit line, and a closing chime.
    r = clip.rate
    out = zeros(clip.frames)
    for k, m in enumerate((72, 76, 79, 84)):
        add_into(out, bell(midi(m), 2.0, r), seconds(0.12 * k, r) + 1, 0.4)
    v = normalize(say("zuo4 zhe3 ban3 quan2 suo3 you3", r, speed=140, pitch=50,
                      sox_effects=["reverb", "20"]))
    start = 1.0
    add_into(out, v, seconds(start, r), 0.9)
    close = start + len(v) / r + 0.15
    for k, m in enumerate((84, 79)):
        add_into(out, bell(midi(m), 1.8, r), seconds(close + 0.15 * k, r), 0.35)
    return stereo_of(normalize(fade_out(out, r, 0.6)), 0.3, r)
