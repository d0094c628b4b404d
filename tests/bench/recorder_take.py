"""Figures of the recorder over one long take at stereo 44100 Hz 16 bits, run in the test desktop:

    tests/desktop-session env QELVO_BIN_DIR=build/bin QELVO_TOOLS_DIR=build/e2e-tools PYTHONPATH=tests/e2e \\
        python3 tests/bench/recorder_take.py [seconds, default 600]

A click is played into the microphone stand-in at the start and one `seconds` later. parec
records the same source at the same time as the floor: the distance between the clicks in the
saved take against the distance in parec's recording is the number of frames the recorder lost
(or gained) of what the source delivered; the floor's distance against the distance played
tells how the source itself ran (a player that fell behind stretches it). Also printed:
the recorder's CPU while recording against parec's, its resident memory growth against the
take's bytes, and how often the chart was redrawn each second."""
import os
import statistics
import subprocess
import sys
import threading
import time

import qelvo_e2e as e
import recorder_e2e as r

e.require_desktop()
SECONDS = float(sys.argv[1]) if len(sys.argv) > 1 else 600.0
RATE = 44100
CLICK_AT = 1.0
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat", "rb").read().rsplit(b")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def rss_bytes(pid):
    for line in open(f"/proc/{pid}/status", errors="replace"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) * 1024
    return 0


def play_clicks(seconds):
    """Silence with a full-scale click of 8 frames at CLICK_AT and at CLICK_AT + seconds."""
    player = subprocess.Popen(["pacat", "--playback", f"--device={r.MIC_SINK}", "--raw", "--format=s16le",
                               f"--rate={RATE}", "--channels=2", "--latency-msec=500"], stdin=subprocess.PIPE)
    total = int((CLICK_AT * 2 + seconds) * RATE)
    clicks = {int(CLICK_AT * RATE), int((CLICK_AT + seconds) * RATE)}
    silence = bytes(4 * RATE // 10)
    click = (b"\xff\x7f\xff\x7f") * 8
    frame = 0
    chunk = RATE // 10
    while frame < total:
        block = bytearray(silence)
        for c in clicks:
            if frame <= c < frame + chunk:
                at = (c - frame) * 4
                block[at:at + len(click)] = click
        player.stdin.write(bytes(block))
        frame += chunk
    player.stdin.close()
    return player


def click_frames(path):
    channels, rate, width, samples = r.read_wav(path)
    marks, last = [], -10 * rate
    for i, v in enumerate(samples):
        if v > 20000 and i - last > rate:
            marks.append(i)
            last = i
    return marks, len(samples), (channels, rate, width)


work = r.work_folder("qelvo-bench-")
take = os.path.join(work, "take.wav")
floor_file = os.path.join(work, "floor.wav")

rec = r.Recorder(env={"QT_LOGGING_RULES": "qelvo.recorder.chart.debug=true"})
rec.start()
try:
    rec.choose("组合框1", "立体声双声道")
    rec.choose("组合框2", "44100HZ")
    floor = subprocess.Popen(["parec", "--file-format=wav", "--format=s16le", f"--rate={RATE}", "--channels=2",
                              "--latency-msec=20", floor_file])
    rec.click("录音按钮")
    rec.wait_elapsed_beyond(0.2)
    time.sleep(0.5)
    pid = rec.proc.pid
    cpu0, floor_cpu0, rss0, t0 = cpu_seconds(pid), cpu_seconds(floor.pid), rss_bytes(pid), time.time()
    player = play_clicks(SECONDS)
    rss_peak = rss0
    while player.poll() is None:
        rss_peak = max(rss_peak, rss_bytes(pid))
        time.sleep(0.5)
    time.sleep(0.5)
    cpu1, floor_cpu1, rss1, t1 = cpu_seconds(pid), cpu_seconds(floor.pid), rss_bytes(pid), time.time()
    rec.click("停止按钮")
    floor.terminate()
    floor.wait(timeout=10)
    r.save_through_dialog(rec, take)
    r.wait_file(take, 44 + int(SECONDS * RATE * 4), timeout=60)
    time.sleep(1)
finally:
    rec.stop()

marks, frames, fmt = click_frames(take)
floor_marks, floor_frames, _ = click_frames(floor_file)
expected = int((CLICK_AT + SECONDS) * RATE) - int(CLICK_AT * RATE)
print(f"take: {fmt[0]} channels, {fmt[1]} Hz, {8 * fmt[2]} bits, {frames} frames ({frames / RATE:.1f} s)")
if len(marks) != 2 or len(floor_marks) != 2:
    raise SystemExit(f"broken bench: clicks found in the take {marks}, in the floor's {floor_marks}")
distance, floor_distance = marks[1] - marks[0], floor_marks[1] - floor_marks[0]
print(f"frames lost over {SECONDS:.0f} s of the source: recorder {floor_distance - distance} "
      f"(clicks {distance} frames apart; parec: {floor_distance}; played: {expected})")
wall = t1 - t0
cpu, floor_cpu = (cpu1 - cpu0) / wall * 100, (floor_cpu1 - floor_cpu0) / wall * 100
print(f"CPU while recording: recorder {cpu:.2f} % / floor {floor_cpu:.2f} % / ratio {cpu / max(floor_cpu, 0.01):.1f}")
grown = rss1 - rss0
print(f"resident memory growth: {grown / 1e6:.1f} MB for {SECONDS * RATE * 4 / 1e6:.1f} MB of take "
      f"= {grown / (SECONDS * RATE * 4):.3f} x (peak {rss_peak / 1e6:.1f} MB)")
redraws = [int(line.rsplit(":", 1)[1]) for line in open(os.path.join(rec.folder, "recorder.log"))
           if "redraws per second:" in line]
redraws = redraws[2:-2]  # whole seconds of recording only
if redraws:
    print(f"chart redraws per second: median {statistics.median(redraws)} / worst {min(redraws)} (n = {len(redraws)})")
