"""Spoken phrases: espeak-ng's Mandarin voice (fed with tone-numbered pinyin), shaped by sox."""

import os
import subprocess
import sys
import tempfile
from array import array

from synth import trim_leading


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
    return trim_leading(list(samples), 0.004)
