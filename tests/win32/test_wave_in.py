"""The wave input (waveIn on WAVE_MAPPER, two buffers handed back and queued again) records
a tone played into the microphone sink, whose monitor is the default source."""
import os
import subprocess
import tempfile
import array

from e2e_common import MIC_SINK
from win32_desktop import line_value, pitch, probe, require_desktop, tone

require_desktop()
player = subprocess.Popen(["pacat", "--playback", "--raw", "--device=" + MIC_SINK, "--format=s16le",
                           "--rate=44100", "--channels=2", "--stream-name=tone"], stdin=subprocess.PIPE)
try:
    player.stdin.write(tone(660, 8))
    player.stdin.flush()
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "take.raw")
        code, lines = probe("record", "3", out)
        assert code == 0, lines
        with open(out, "rb") as f:
            data = f.read()
finally:
    player.kill()
    player.wait()
assert line_value(lines, "devices").split()[2] == "1", lines  # the format is supported
recorded = int(line_value(lines, "recorded"))
assert recorded >= 44100 * 2, recorded  # at least a second of the three
position, _, reset_position = line_value(lines, "position").partition(" reset-position ")
assert int(position) >= 44100 * 2 and int(reset_position) == 0, lines
samples = array.array("h")
samples.frombytes(data[:len(data) // 2 * 2])
frequency = pitch(samples, 44100)
print("recorded %d bytes, %.1f Hz" % (recorded, frequency))
assert 650 < frequency < 670, frequency
