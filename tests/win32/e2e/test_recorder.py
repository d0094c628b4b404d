"""录音软件 in the board as a Windows program: the click writes Qelvo音频录音软件.exe next to the
board and starts it; the recorder takes a tone played into the microphone sink, pauses (what
plays then is not taken), goes on, stops and saves through its dialog a WAV file whose samples
hold the tone, checked by their loudness (RMS) and length."""
import math
import os
import signal
import types

import qelvo_e2e as e
import recorder_e2e as r
import wine_e2e as w

e.require_desktop()


class LaunchedRecorder(r.Recorder):
    """The recorder that the board started, known by its window."""

    def __init__(self, window):
        self.window = window
        self.proc = types.SimpleNamespace(pid=e.window_pid(window))


board = w.WineBoard()
work = w.blank_folder("qelvo take ")
tone = r.tone_file(os.path.join(work, "tone.wav"), 600, 1.0, amplitude=12000)
other = r.tone_file(os.path.join(work, "other.wav"), 1000, 0.6, amplitude=12000)
target = os.path.join(work, "take one.wav")  # typed: ASCII (see test_board_tools)
written = os.path.join(board.folder, w.RECORDER_EXE)
recorder_pid = None
with e.scoped(board):
    board.start()
    e.click_control(board.window, "工具列表")
    e.click_control(board.window, "录音软件1")
    window = e.wait_for_window(r.RECORDER_TITLE, timeout=20)
    rec = LaunchedRecorder(window)
    recorder_pid = rec.proc.pid
    with open(written, "rb") as f, open(os.path.join(e.BIN_DIR, w.RECORDER_EXE), "rb") as built:
        assert f.read() == built.read(), "the file next to the board is not the built-in recorder"
    e.wait_for(lambda: e.xprop(window, "_NET_WM_NAME"), 5, what="the recorder's title")

    rec.click("录音按钮")
    rec.wait_elapsed_beyond(0.2)
    r.play_into_microphone(tone)
    e.time.sleep(0.2)
    rec.click("暂停按钮")
    paused_at = rec.elapsed()
    r.play_into_microphone(other)  # not to be taken
    assert rec.elapsed() == paused_at, (rec.elapsed(), paused_at)
    rec.click("继续按钮")
    rec.wait_elapsed_beyond(paused_at + 0.2)
    r.play_into_microphone(tone)
    e.time.sleep(0.2)
    rec.click("停止按钮")
    e.screenshot("wine-recorder-stopped.png")
    r.save_through_dialog(rec, w.windows_path(target))
    r.wait_file(target, 44 + 2 * 8000 * 2)
    e.time.sleep(0.5)

    channels, rate, width, samples = r.read_wav(target)
    seconds = len(samples) / rate
    loud = [i for i in range(0, len(samples) - rate // 10, rate // 10)
            if max(abs(v) for v in samples[i:i + rate // 10]) > 3000]
    rms = math.sqrt(sum(v * v for i in loud for v in samples[i:i + rate // 10]) / (len(loud) * (rate // 10)))
    heard = len(loud) / 10
    print(f"take: {channels} channel(s), {rate} Hz, {8 * width} bits, {seconds:.2f} s; "
          f"{heard:.1f} s of tone at RMS {rms:.0f} (the tone's is {12000 / math.sqrt(2):.0f})")
    assert (channels, rate, width) == (1, 8000, 2), (channels, rate, width)
    assert 2.2 <= seconds <= 4.5, seconds
    assert 1.6 <= heard <= 2.4, heard  # both seconds of tone, none of the pause
    assert 0.85 < rms / (12000 / math.sqrt(2)) < 1.15, rms
    block = rate // 10
    level_tone = max(r.tone_level(samples, rate, 600, i, block) for i in range(0, len(samples) - block, block))
    level_other = max(r.tone_level(samples, rate, 1000, i, block) for i in range(0, len(samples) - block, block))
    assert level_other < level_tone / 20, (level_tone, level_other)
if recorder_pid:
    try:
        os.kill(recorder_pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
print("ok")
