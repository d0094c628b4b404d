"""Figures of the idle lock's cover in the real board: the board's CPU and wake-ups while the
cover is up (against the board without it and against the simplest Qt client doing the
cover's work), and
how long the cover takes to come back after another program moves it, resizes it or activates
the board above it. 20 samples each, mean, median and worst. A sample lasts a whole second, so
that each holds the same number of the cover's once-a-second ticks; the mean is what a second
costs over the whole run.

    tests/desktop-session env QELVO_BIN_DIR=build/bin QELVO_TOOLS_DIR=build/e2e-tools \
        PYTHONPATH=tests/e2e python3 tests/bench/idle_lock_cpu.py
"""
import os
import statistics
import subprocess
import time

import e2e_idle_lock as lock
import qelvo_e2e as e2e

SAMPLES = 20
SAMPLE_SECONDS = 1.0
TICK_MS = 1000  # the cover's timer (tools/idle_lock.h)
WAKE_FLOOR = 5  # wake-ups per second the cover may cost at rest
BENCH_DIR = os.path.join(os.path.dirname(e2e.BIN_DIR.rstrip("/")), "bench")


def shares(pid):
    """(CPU in % of a core, wake-ups per second), SAMPLES samples each."""
    samples = [lock.load(pid, SAMPLE_SECONDS) for _ in range(SAMPLES)]
    return [cpu * 100 for cpu, _ in samples], [wake for _, wake in samples]


def floor_shares(period_ms):
    floor = subprocess.Popen([os.path.join(BENCH_DIR, "bench_cover_floor"), str(period_ms)], stdout=subprocess.PIPE,
                             text=True)
    try:
        assert floor.stdout.readline().strip() == "ready"
        time.sleep(1.0)
        return shares(floor.pid)
    finally:
        floor.terminate()
        floor.wait(timeout=5)


def line(name, values, unit, mean=True):
    average = f"mean {statistics.fmean(values):7.3f} {unit}   " if mean else ""
    print(f"{name:<38} {average}median {statistics.median(values):7.3f} {unit}   worst {max(values):7.3f} {unit}")


def main():
    e2e.require_desktop(sound=True)
    floor_cpu, floor_wake = floor_shares(TICK_MS)
    floor_20_cpu, floor_20_wake = floor_shares(20)

    with e2e.Board() as board:
        time.sleep(1.0)
        idle_cpu, idle_wake = shares(board.proc.pid)
        cover = lock.lock_with(board, "bench")
        time.sleep(1.0)
        cover_cpu, cover_wake = shares(board.proc.pid)
        e2e.run("wmctrl", "-i", "-r", board.window, "-b", "add,above")
        restores = {"move": [], "resize": [], "activate": []}
        seen = {"move": [], "resize": [], "activate": []}
        unseen = {"move": 0, "resize": 0, "activate": 0}
        for i in range(SAMPLES):
            for action, args in (("move", ("move", str(50 + i), "40")), ("resize", ("resize", "500", str(300 + i))),
                                 ("activate", ("activate", board.window))):
                result = lock.probe(cover, *args)
                if result["restored"] is None:
                    raise AssertionError(f"{action}: the cover did not come back")
                if result["restored"] == "unseen":
                    unseen[action] += 1
                    continue
                if result["changed"] is not None and result["changed"] > result["restored"]:
                    raise AssertionError(f"{action}: restored before the change was seen: {result}")
                restores[action].append(result["restored"])
                if result["changed"] is not None:
                    seen[action].append(result["changed"])
                time.sleep(0.05)

    print(f"idle-lock cover, {SAMPLES} samples of {SAMPLE_SECONDS} s each (CPU in % of one core)")
    line("board, cover up", cover_cpu, "%")
    line("board, no cover", idle_cpu, "%")
    line(f"floor: bare Qt window, {TICK_MS} ms timer", floor_cpu, "%")
    line("  the same at a 20 ms timer (the old tick)", floor_20_cpu, "%")
    ratio = statistics.median(cover_cpu) / statistics.median(floor_cpu) if statistics.median(floor_cpu) else float("inf")
    print(f"ratio board (cover up) / floor: {ratio:.2f}")
    print("wake-ups per second at rest")
    line("board, cover up", cover_wake, "/s")
    line("board, no cover (the idle board)", idle_wake, "/s")
    line(f"floor: bare Qt window, {TICK_MS} ms timer", floor_wake, "/s")
    line("  the same at a 20 ms timer (the old tick)", floor_20_wake, "/s")
    extra = statistics.fmean(cover_wake) - statistics.fmean(idle_wake)
    print(f"the cover's own wake-ups (means): {extra:.2f}/s (target at most {WAKE_FLOOR}/s)")
    print("cover back in place and on top after another program's change (ms since its request)")
    for action in restores:
        if unseen[action]:
            print(f"{action}: {unseen[action]} of {SAMPLES} changes were undone before the probe could see them")
        if not restores[action]:
            continue
        line(f"{action}: restored", restores[action], "ms", mean=False)
        if seen[action]:
            line(f"{action}: change first seen (floor)", seen[action], "ms", mean=False)


if __name__ == "__main__":
    main()
