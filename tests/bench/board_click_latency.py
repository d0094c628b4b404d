"""Figures of the real board in the test desktop: start-up time to the mapped window, resident
memory after start, and click-to-sound latency (from the button release that xdotool sends to
the first loud sample at the board sink's monitor), median of 20 clicks.

    tests/desktop-session env QELVO_BIN_DIR=build/bin PYTHONPATH=tests/e2e \
        python3 tests/bench/board_click_latency.py
"""
import statistics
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


def click_latencies(rec, window):
    x, y = e2e.control_centre("常用鼓点1")
    wx, wy, _, _ = e2e.window_geometry(window)
    results = []
    for _ in range(CLICKS):
        e2e.click_control(window, "停止播放1")
        e2e.wait_quiet(rec)
        e2e.move_pointer(wx + x, wy + y)
        e2e.run("xdotool", "mousedown", "1")
        time.sleep(0.05)
        before = time.monotonic()
        start_index = rec.index_at(before)
        release = e2e.xdotool_timed("mouseup", "1")
        onset, seen = e2e.sound_onset(rec, start_index)
        results.append((rec.time_of(onset) - release, seen - release, release - before))
    e2e.click_control(window, "停止播放1")
    return results


def main():
    e2e.require_desktop()
    times, rss = start_up_seconds()
    with e2e.MonitorRecorder() as rec, e2e.Board() as board:
        time.sleep(0.5)
        latencies = click_latencies(rec, board.window)
    at_sink = sorted(a * 1000 for a, _, _ in latencies)
    arrived = sorted(b * 1000 for _, b, _ in latencies)
    lead = statistics.median(c for _, _, c in latencies) * 1000
    print(f"start-up to mapped window: median {statistics.median(times) * 1000:.0f} ms "
          f"(min {min(times) * 1000:.0f}, max {max(times) * 1000:.0f}, {STARTS} starts)")
    print(f"resident memory 2 s after start: median {statistics.median(rss) / 1024:.1f} MiB "
          f"(min {min(rss) / 1024:.1f}, max {max(rss) / 1024:.1f})")
    # The monitor dates a sample by its place in the stream; the null sink mixes a new stream
    # into the block it is about to render, so this figure is good to about one render block.
    print(f"click-to-sound latency at the sink (sample time of the first loud sample): median "
          f"{statistics.median(at_sink):.1f} ms over {CLICKS} clicks (min {at_sink[0]:.1f}, max {at_sink[-1]:.1f})")
    # The wall-clock moment a recording client had the first loud sample: an upper bound.
    print(f"click-to-sound latency at a recording client (arrival): median {statistics.median(arrived):.1f} ms "
          f"(min {arrived[0]:.1f}, max {arrived[-1]:.1f}); xdotool took {lead:.1f} ms from start to release")

if __name__ == "__main__":
    main()
