"""A take at stereo 44100 Hz 16 bits from the microphone stand-in: what plays while recording is
in the file, what plays during a pause is not, and the file carries the chosen format."""
import os
import time

import qelvo_e2e as e
import recorder_e2e as r

e.require_desktop()

work = r.work_folder("qelvo-take-")
a = r.tone_file(os.path.join(work, "a.wav"), 440, 1.0)
b = r.tone_file(os.path.join(work, "b.wav"), 1000, 1.0)
target = os.path.join(work, "take.wav")

with r.Recorder() as rec:
    rec.choose("组合框1", "立体声双声道")
    rec.choose("组合框2", "44100HZ")
    rec.click("录音按钮")
    rec.wait_elapsed_beyond(0.2)
    r.play_into_microphone(a)
    rec.click("暂停按钮")
    paused_at = rec.elapsed()
    time.sleep(0.3)
    r.play_into_microphone(b)        # not to be recorded
    time.sleep(0.3)
    assert rec.elapsed() == paused_at, (rec.elapsed(), paused_at)  # the title stands still
    rec.click("继续按钮")
    rec.wait_elapsed_beyond(paused_at + 0.2)
    r.play_into_microphone(a)
    time.sleep(0.2)
    rec.click("停止按钮")
    r.save_through_dialog(rec, target)
    r.wait_file(target, 44 + 4 * 44100)

channels, rate, width, samples = r.read_wav(target)
assert (channels, rate, width) == (2, 44100, 2), (channels, rate, width)
seconds = len(samples) / rate
# Both stretches of 440 Hz, none of the 1000 Hz played during the pause.
assert 2.0 <= seconds <= 4.0, seconds
loud = [i for i in range(0, len(samples) - 441, 441) if max(abs(v) for v in samples[i:i + 441]) > 3000]
assert loud, "nothing of the tone was recorded"
runs = 1 + sum(1 for x, y in zip(loud, loud[1:]) if y - x > 441 * 5)
assert runs == 2, f"expected two stretches of tone, found {runs}"
# Strongest 440 Hz and 1000 Hz in any tenth of a second (blocks, so that the phases of the two
# stretches cannot cancel out).
block = rate // 10
level_a = max(r.tone_level(samples, rate, 440, i, block) for i in range(0, len(samples) - block, block))
level_b = max(r.tone_level(samples, rate, 1000, i, block) for i in range(0, len(samples) - block, block))
assert 10000 < level_a < 14000, level_a
assert level_b < level_a / 50, (level_a, level_b)
