"""Hotkey-to-sound latency of the real board in the test desktop: from the F1 key press that
xdotool sends (XTEST) to the first loud sample of SFX02 at the board sink's monitor, median of
20 presses, with another window focused.

    tests/desktop-session env QELVO_BIN_DIR=build/bin QELVO_TOOLS_DIR=build/e2e-tools \
        PYTHONPATH=tests/e2e python3 tests/bench/hotkey_latency.py
"""
import statistics
import time

import qelvo_e2e as e2e

PRESSES = 20


def press_latencies(rec):
    results = []
    for _ in range(PRESSES):
        e2e.key("F6")
        e2e.wait_quiet(rec)
        start_index = rec.index_at(time.monotonic())
        pressed = e2e.xdotool_timed("keydown", "F1")
        e2e.run("xdotool", "keyup", "F1")
        onset, seen = e2e.sound_onset(rec, start_index)
        results.append((rec.time_of(onset) - pressed, seen - pressed))
    e2e.key("F6")
    return results


def main():
    e2e.require_desktop()
    with e2e.MonitorRecorder() as rec, e2e.Board(), e2e.scoped(e2e.X11Probe("listen", "focus-probe")) as (probe,):
        probe.wait_line("ready")
        time.sleep(0.5)
        latencies = press_latencies(rec)
    at_sink = sorted(a * 1000 for a, _ in latencies)
    arrived = sorted(b * 1000 for _, b in latencies)
    print(f"hotkey-to-sound latency at the sink (sample time of the first loud sample): median "
          f"{statistics.median(at_sink):.1f} ms over {PRESSES} presses (min {at_sink[0]:.1f}, max {at_sink[-1]:.1f})")
    print(f"hotkey-to-sound latency at a recording client (arrival): median {statistics.median(arrived):.1f} ms "
          f"(min {arrived[0]:.1f}, max {arrived[-1]:.1f})")


if __name__ == "__main__":
    main()
