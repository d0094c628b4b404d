"""A take holds what sounded from the click on: a tone that starts a moment after 录音 (or after
继续) stands in the saved file as far from the take's start as it sounded after the click, in
the default format and at stereo 44100 Hz, take after take: the median of three takes to within
20 ms, each take to within 60 ms (a loaded machine may run the recorder a little late).

The tone's onset is dated at the microphone stand-in's own monitor; the click is dated here,
where it is sent."""
import statistics
import os
import subprocess
import time

import e2e_sound as s
import qelvo_e2e as e
import recorder_e2e as r

e.require_desktop()

TOLERANCE = 0.020
EACH_TOLERANCE = 0.060
LEAD = 0.25        # seconds from the click to the tone (about; its onset is measured)

work = r.work_folder("qelvo-take-start-")
tone = r.tone_file(os.path.join(work, "tone.wav"), 500, 0.4)
failures = []


def click_then_tone(rec, ref, button):
    """Clicks the button, plays the tone LEAD later; (click time, seconds from it to the onset)."""
    s.wait_quiet(ref)
    clicked = click(rec, button)
    time.sleep(LEAD)
    start = ref.now_index()
    subprocess.run(["paplay", f"--device={r.MIC_SINK}", tone], check=True, timeout=30)
    onset, _ = s.sound_onset(ref, start)
    return clicked, ref.arrival_time_of(onset) - clicked


def click(rec, button):
    """Clicks a button; the time the release was sent (xdotool's own click waits 100 ms after)."""
    wx, wy, _, _ = e.window_geometry(rec.window)
    x, y = r.control_centre(button)
    e.move_pointer(wx + x, wy + y)
    e.run("xdotool", "click", "--delay", "0", "1")
    return time.monotonic()


def onsets(samples, rate):
    """Seconds into the take at which each stretch of sound begins."""
    found, quiet_since = [], None
    for i, v in enumerate(samples):
        if abs(v) > 2000:
            if quiet_since is None or i - quiet_since > rate // 10:
                found.append(i / rate)
            quiet_since = i
    return found


cases = [("default format", None, None), ("stereo 44100 Hz", "立体声双声道", "44100HZ")]
with s.MonitorRecorder(device=r.MIC_SINK + ".monitor") as ref, r.Recorder() as rec:
    for name, channels, rate in cases:
        if channels:
            rec.choose("组合框1", channels)
            rec.choose("组合框2", rate)
        errors = {"录音": [], "继续": []}
        for take in range(3):
            target = os.path.join(work, f"take-{rate}-{take}.wav")
            recorded, after_record = click_then_tone(rec, ref, "录音按钮")
            time.sleep(0.2)
            paused = click(rec, "暂停按钮")
            time.sleep(0.3)
            _, after_resume = click_then_tone(rec, ref, "继续按钮")
            time.sleep(0.2)
            rec.click("停止按钮")
            r.save_through_dialog(rec, target)
            r.wait_file(target, 44 + 8000)
            _, rate_hz, _, samples = r.read_wav(target)
            found = onsets(samples, rate_hz)
            if len(found) != 2:
                failures.append(f"{name}, take {take}: tone onsets {found}, expected two")
                continue
            # In the file the resumed part follows the paused one, which ran from click to click.
            off = {"录音": found[0] - after_record,
                   "继续": (found[1] - found[0]) - (paused - recorded - after_record + after_resume)}
            print(f"{name}, take {take}: " + ", ".join(f"after {k} {v * 1000:+.1f} ms" for k, v in off.items()))
            for button, error in off.items():
                errors[button].append(error)
                if abs(error) > EACH_TOLERANCE:
                    failures.append(f"{name}, take {take}: the tone after {button} is {error * 1000:+.1f} ms off")
        for button, values in errors.items():
            if values and abs(statistics.median(values)) > TOLERANCE:
                failures.append(f"{name}: the tone after {button} is {statistics.median(values) * 1000:+.1f} ms off "
                                "in the median take")

assert not failures, "\n".join(failures)
