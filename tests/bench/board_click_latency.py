"""Figures of the real board in the test desktop: start-up time to the mapped window, resident
memory after start, and click-to-sound latency (from the button release that xdotool sends to
the first loud sample at the board sink's monitor), median of 20 clicks.

    tests/desktop-session env QELVO_BIN_DIR=build/bin PYTHONPATH=tests/e2e \
        python3 tests/bench/board_click_latency.py
"""
import statistics
import subprocess
import time

import qelvo_e2e as e2e

CLICKS = 20
STARTS = 5


def resident_kib(pid):
    with open(f"/proc/{pid}/status", errors="replace") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return None


def start_up_seconds():
    times = []
    rss = []
    for _ in range(STARTS):
        board = e2e.Board()
        began = time.monotonic()
        board.start(timeout=20)
        times.append(time.monotonic() - began)
        time.sleep(2.0)
        rss.append(resident_kib(board.proc.pid))
        board.stop()
    return times, rss


def quiet(rec, seconds=0.3):
    return e2e.peak(e2e.record_for(rec, seconds)) < 200


def click_latencies(rec, window):
    x, y = e2e.control_centre("常用鼓点1")
    wx, wy, _, _ = e2e.window_geometry(window)
    results = []
    for _ in range(CLICKS):
        e2e.click_control(window, "停止播放1")
        deadline = time.time() + 5
        while not quiet(rec):
            if time.time() > deadline:
                raise AssertionError("the board did not fall quiet")
        e2e.run("xdotool", "mousemove", "--sync", str(wx + x), str(wy + y))
        e2e.run("xdotool", "mousedown", "1")
        time.sleep(0.05)
        before = time.monotonic()
        start_index = rec.index_at(before)
        subprocess.run(["xdotool", "mouseup", "1"], check=True)
        after = time.monotonic()
        release = (before + after) / 2
        deadline = time.time() + 3
        onset = None
        while onset is None and time.time() < deadline:
            hit = e2e.first_sound(rec.window(start_index, rec.now_index()))
            if hit is not None:
                onset = start_index + hit
            time.sleep(0.01)
        if onset is None:
            raise AssertionError("a click gave no sound")
        results.append((rec.time_of(onset) - release, (after - before) / 2))
    e2e.click_control(window, "停止播放1")
    return results


def main():
    e2e.require_desktop()
    times, rss = start_up_seconds()
    with e2e.MonitorRecorder() as rec, e2e.Board() as board:
        time.sleep(0.5)
        latencies = click_latencies(rec, board.window)
    ms = sorted(l * 1000 for l, _ in latencies)
    spread = max(u for _, u in latencies) * 1000
    print(f"start-up to mapped window: median {statistics.median(times) * 1000:.0f} ms "
          f"(min {min(times) * 1000:.0f}, max {max(times) * 1000:.0f}, {STARTS} starts)")
    print(f"resident memory 2 s after start: median {statistics.median(rss) / 1024:.1f} MiB "
          f"(min {min(rss) / 1024:.1f}, max {max(rss) / 1024:.1f})")
    print(f"click-to-sound latency: median {statistics.median(ms):.1f} ms over {CLICKS} clicks "
          f"(min {ms[0]:.1f}, max {ms[-1]:.1f}; release time known to ±{spread:.1f} ms)")


if __name__ == "__main__":
    main()
