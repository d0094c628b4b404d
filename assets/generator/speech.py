"""Spoken phrases: espeak-ng's Mandarin voice (fed with tone-numbered pinyin), shaped by sox."""

import os
import subprocess
import sys
import tempfile
from array import array

from synth import trim_leading, trim_trailing


def _run(cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def say(text, rate, voice="cmn-latn-pinyin", speed=150, pitch=50, amplitude=120,
        word_gap=0, sox_effects=(), variant=None):
    """Speaks `text` and returns mono float samples at `rate`, leading silence removed.

    `sox_effects` is a list of sox effect arguments applied after synthesis, e.g.
    ["pitch", "-300", "tempo", "0.9", "reverb", "30"].
    """
    v = voice if variant is None else f"{voice}+{variant}"
    with tempfile.TemporaryDirectory() as tmp:
        raw_wav = os.path.join(tmp, "voice.wav")
        out_raw = os.path.join(tmp, "shaped.f32")
        markup = ["-m"] if text.lstrip().startswith("<speak>") else []
        _run(["espeak-ng", *markup, "-v", v, "-s", str(speed), "-p", str(pitch), "-a", str(amplitude),
              "-g", str(word_gap), "-w", raw_wav, text])
        _run(["sox", "-D", raw_wav, "-t", "raw", "-e", "floating-point", "-b", "32", "-c", "1",
              "-r", str(rate), out_raw, *sox_effects, "rate", "-v", str(rate)])
        samples = array("f")
        with open(out_raw, "rb") as f:
            samples.frombytes(f.read())
        if sys.byteorder != "little":
            samples.byteswap()
    return trim_trailing(trim_leading(list(samples), 0.004), 0.002)


def sox_process(samples, rate, effects):
    """Runs mono float samples through a chain of sox effects (the result may be longer)."""
    data = array("f", samples)
    if sys.byteorder != "little":
        data.byteswap()
    fmt = ["-t", "raw", "-e", "floating-point", "-b", "32", "-c", "1", "-r", str(rate)]
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.f32")
        dst = os.path.join(tmp, "out.f32")
        with open(src, "wb") as f:
            f.write(data.tobytes())
        _run(["sox", "-D", *fmt, src, *fmt, dst, *effects])
        out = array("f")
        with open(dst, "rb") as f:
            out.frombytes(f.read())
        if sys.byteorder != "little":
            out.byteswap()
    return list(out)


def room(samples, rate, reverberance=40, tail=0.8, wet_db=-4):
    """A natural room tail after a voice: sox's reverb, wet and dry mixed."""
    return sox_process(samples, rate, ["pad", "0", str(tail), "reverb", str(reverberance),
                                       "50", "70", "100", "10", str(wet_db)])


def say_parts(parts, rate, **common):
    """Speaks several pieces separately and joins them: parts is a list of (text, gap before
    in seconds, extra keyword arguments for say). Lets one syllable be drawn out or bent."""
    out = []
    for text, gap, kw in parts:
        args = dict(common)
        args.update(kw)
        piece = say(text, rate, **args)
        if out and gap > 0:
            out += [0.0] * int(gap * rate)
        elif out and gap < 0:
            overlap = min(len(out), len(piece), int(-gap * rate))
            for i in range(overlap):
                w = i / overlap
                out[len(out) - overlap + i] = out[len(out) - overlap + i] * (1 - w) + piece[i] * w
            piece = piece[overlap:]
        out += piece
    return out
