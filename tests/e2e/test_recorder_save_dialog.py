"""A take at the default format (mono 8000 Hz 16 bits) of a tone from the microphone stand-in,
shown live in the chart, saved through the save dialog under a name typed without extension:
the file is a .wav whose samples carry the tone. Closing asks first while a take is unsaved."""
import os
import subprocess
import time

import qelvo_e2e as e
import recorder_e2e as r

e.require_desktop()

work = r.work_folder("qelvo-save-")
tone = r.tone_file(os.path.join(work, "tone.wav"), 600, 1.5, amplitude=16000)
typed = os.path.join(work, "take")
target = typed + ".wav"


def green_pixels(rec):
    image = e.Image(e.window_shot(rec.window, "recorder-live.png"))
    x, y, w, h = r.CONTROLS["外形框1"]
    return image.count((x + 2, y + 2, w - 4, h - 30), lambda p: p[1] > 150 and p[0] < 100 and p[2] < 100)


with r.Recorder() as rec:
    rec.click("录音按钮")
    rec.wait_elapsed_beyond(0.2)
    flat = green_pixels(rec)
    player = subprocess.Popen(["paplay", f"--device={r.MIC_SINK}", tone])
    try:
        # The live waveform draws the tone's positive half while it plays.
        e.wait_for(lambda: green_pixels(rec) > flat + 200, timeout=5, what="the tone in the chart")
    finally:
        player.wait(timeout=30)
    time.sleep(0.2)
    rec.click("停止按钮")
    r.save_through_dialog(rec, typed)
    r.wait_file(target, 44 + 16000)
    assert not os.path.exists(typed)

    # A take that was saved closes without a question.
    rec.click("录音按钮")
    rec.wait_elapsed_beyond(0.3)
    e.focus(rec.window)
    e.key("Escape")
    box = e.wait_for_window(r.NOTICE_TITLE, pid=rec.proc.pid)
    e.focus(box)
    e.key("Escape")                     # No: the window stays, the take goes on
    e.wait_for(lambda: e.map_state(box) != "IsViewable", what="the question to close")
    assert rec.alive() and e.map_state(rec.window) == "IsViewable"
    e.focus(rec.window)
    e.key("Escape")
    box = e.wait_for_window(r.NOTICE_TITLE, pid=rec.proc.pid)
    e.focus(box)
    e.key("alt+y")                      # Yes: the take is given up
    assert rec.wait(5) == 0

channels, rate, width, samples = r.read_wav(target)
assert (channels, rate, width) == (1, 8000, 2), (channels, rate, width)
loud = [i for i, v in enumerate(samples) if abs(v) > 4000]
assert loud, "the tone is not in the file"
start, end = loud[0], loud[-1]
assert 1.3 <= (end - start) / rate <= 1.7, (end - start) / rate
# The recorded samples follow a 600 Hz sine of the played amplitude.
level = r.tone_level(samples, rate, 600, start + 400, 8000)
assert 13000 < level < 19000, level
