"""A tone written through the wave output (waveOut on WAVE_MAPPER) is heard on the board
sink's monitor, at its pitch."""
from e2e_sound import MonitorRecorder, RATE
from win32_desktop import pitch, probe, require_desktop

require_desktop()
with MonitorRecorder() as rec:
    start = rec.now_index()
    code, lines = probe("play", "1.5")
    assert code == 0 and "played 1" in lines, lines
    rec.wait_until(rec.now_index() + RATE // 2)
    heard = rec.window(start, rec.now_index())
frequency = pitch(heard, RATE)
print("heard %.1f Hz" % frequency)
assert 430 < frequency < 450, frequency
