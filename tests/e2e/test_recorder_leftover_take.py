"""A take whose recorder was ended in the middle of it (SIGTERM, as at a logout, or SIGKILL, as
at a crash) is offered at the next start: "发现未保存的录音，是否保存？" in a 提示： box. Yes saves
it through the usual dialog as a WAV holding what was recorded; No removes the leftover, and
neither answer is asked again."""
import glob
import os
import signal
import subprocess
import time

import qelvo_e2e as e
import recorder_e2e as r

e.require_desktop()

TONE_SECONDS = 1.0


def leftovers(rec):
    return sorted(glob.glob(os.path.join(rec.folder, "cache", "qelvo", "take-*.wav")))


def record_then_kill(rec, tone, how):
    """Records the tone at the default format (mono 8000 Hz 16 bits) and ends the recorder with
    the signal while the take goes on; the seconds the take had run by then."""
    rec.click("录音按钮")
    rec.wait_elapsed_beyond(0.2)
    subprocess.run(["paplay", f"--device={r.MIC_SINK}", tone], check=True, timeout=30)
    time.sleep(0.3)
    elapsed = rec.elapsed()
    assert elapsed is not None, "the take ended before the signal"
    rec.proc.send_signal(how)
    rec.proc.wait(timeout=5)
    rec.log.close()
    return elapsed


def answer_question(rec, keys, shot):
    box = e.wait_for_window(r.NOTICE_TITLE, pid=rec.proc.pid)
    e.window_shot(box, shot)
    e.focus(box)
    e.key(keys)
    e.wait_for(lambda: e.map_state(box) != "IsViewable", what="the question to close")


def check_take(path, recorded):
    channels, rate, width, samples = r.read_wav(path)
    assert (channels, rate, width) == (1, 8000, 2), (channels, rate, width)
    # Everything the device had handed over is in the file: at most the buffer it was filling
    # (a quarter of a second at this format) went with the recorder.
    print(f"{path}: {len(samples) / rate:.3f} s in the file, {recorded:.3f} s recorded by the signal")
    assert len(samples) / rate >= recorded - 0.35, f"{len(samples) / rate:.2f} s of a {recorded:.2f} s take"
    loud = [i for i, v in enumerate(samples) if abs(v) > 4000]
    assert loud, "the tone is not in the file"
    length = (loud[-1] - loud[0]) / rate
    assert abs(length - TONE_SECONDS) <= 0.2, f"the tone lasts {length:.2f} s in the file"
    level = r.tone_level(samples, rate, 600, loud[0] + 400, int(0.8 * rate))
    assert 13000 < level < 19000, level


work = r.work_folder("qelvo-leftover-")
tone = r.tone_file(os.path.join(work, "tone.wav"), 600, TONE_SECONDS, amplitude=16000)
for how, save in [(signal.SIGTERM, True), (signal.SIGKILL, False)]:
    what = f"{how.name}, {'Yes' if save else 'No'}"
    first = r.Recorder().start()
    try:
        recorded = record_then_kill(first, tone, how)
    finally:
        first.stop()
    left = leftovers(first)
    assert len(left) == 1, f"{what}: leftover takes {left}"

    target = os.path.join(work, f"found-{how.name}.wav")
    with r.Recorder(folder=first.folder) as again:
        if save:
            answer_question(again, "alt+y", f"leftover-question-{how.name}.png")
            r.type_into_save_dialog(again, target)
            r.wait_file(target, 44 + 8000)
            check_take(target, recorded)
        else:
            answer_question(again, "alt+n", f"leftover-question-{how.name}.png")
            e.wait_for(lambda: not leftovers(again), what=f"{what}: the leftover to go")
            assert not os.path.exists(target)
        assert again.alive() and e.map_state(again.window) == "IsViewable", f"{what}: the recorder is not up"
        # Answered once: a saved take closes without a question, and nothing is left behind.
        e.focus(again.window)
        e.key("Escape")
        assert again.wait(5) == 0, f"{what}: the recorder did not close"
    assert not leftovers(again), f"{what}: takes left {leftovers(again)}"

    # Nothing is asked at the start after.
    with r.Recorder(folder=first.folder) as third:
        time.sleep(1.0)
        asked = [w for w in e.top_windows_of(third.proc.pid) if e.window_title(w) == r.NOTICE_TITLE]
        assert not asked, f"{what}: asked again"
