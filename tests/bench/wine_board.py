"""The Windows board's start-up and a click's latency under Wine, beside the same figures of a
minimal Qt window that plays the same clip through the wave output (qelvo_wine_floor.exe),
interleaved in one run:

    tests/desktop-session tests/win32/wine-session python3 tests/bench/wine_board.py [rounds] [build dir]

  start-up       from just before the spawn (dated here) to the window mapped and viewable
                 (polled every few milliseconds)
  click → heard  a click on 鼓点(一) (SFX24), or on the floor's window, dated just before xdotool
                 is started to send it, to the first loud sample at the board sink's monitor, dated by
                 the blocks that brought it: the earliest of (a block's arrival less the
                 samples after it in the stream up to that block's end) over the next second's
                 blocks, which no sample can have been played after (the sink's clock is not
                 the machine's: one date for the whole stream drifts by tens of milliseconds)

Prints the median and the worst of each beside the floor's, and their ratio. A sound dated
before its click fails the bench. Both ends of a click's latency are bounds (the click leaves a
process start after its date, the sound was played by the date given): each figure is at most
what is printed, for board and floor alike. (Wine adds its own costs to both: the figures are Wine's,
not a Windows machine's.)"""
import array
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 20
build = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(SOURCE, "build-windows"))
os.environ.setdefault("QELVO_BIN_DIR", os.path.join(build, "bin"))
os.environ.setdefault("QELVO_LAYOUT_DUMP", os.path.join(build, "tests", "win32", "qelvo_layout_dump.exe"))
os.environ.setdefault("QELVO_WIN32_PROBE", os.path.join(build, "tests", "win32", "win32_probe.exe"))
os.environ.setdefault("QELVO_WINE_RUN", os.path.join(SOURCE, "tests", "win32", "wine-run"))
sys.path[:0] = [os.path.join(SOURCE, "tests", "win32", "e2e"), os.path.join(SOURCE, "tests", "win32"),
                os.path.join(SOURCE, "tests", "e2e")]

import qelvo_e2e as e  # noqa: E402
import wine_e2e as w  # noqa: E402

class Monitor(e.MonitorRecorder):
    """The board sink's monitor with every block's arrival kept."""

    def start(self, settle=1.5):
        self.blocks = []  # (monotonic arrival, samples received up to the block's end)
        return super().start(settle)

    def _read(self):
        while True:
            chunk = self.proc.stdout.read1(4096)
            if not chunk:
                return
            now = time.monotonic()
            with self.lock:
                pending = getattr(self, "_pending", b"") + chunk
                n = len(pending) // 2 * 2
                self._pending = pending[n:]
                block = array.array("h")
                block.frombytes(pending[:n])
                self.samples.extend(block)
                self.blocks.append((now, len(self.samples)))
                if self.first_data is None:
                    self.first_data = now - len(self.samples) / e.RATE

    def played_by(self, index):
        """The latest time sample `index` can have been played: the bound of every block that
        came within a second after it."""
        with self.lock:
            bounds = [arrival - (total - index) / e.RATE for arrival, total in self.blocks
                      if index < total <= index + e.RATE]
        return min(bounds) if bounds else None


FLOOR_EXE = os.path.join(build, "tests", "win32", "qelvo_wine_floor.exe")
FLOOR_TITLE = "qelvo-wine-floor"


def mapped(title, pid):
    for window in e.run("xdotool", "search", "--onlyvisible", "--name", "^" + title + "$", check=False).stdout.split():
        if e.window_pid(window) == pid:
            return window
    return None


def start(command, title, cwd):
    spawned = time.monotonic()
    proc = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = spawned + 30
    while time.monotonic() < deadline:
        window = mapped(title, proc.pid)
        if window:
            return proc, window, time.monotonic() - spawned
        time.sleep(0.003)
    proc.kill()
    raise AssertionError(f"{title} did not show within 30 s")


def click_latency(rec, window, point):
    e.focus(window)
    time.sleep(0.5)
    x, y, _, _ = e.window_geometry(window)
    e.move_pointer(x + point[0], y + point[1])
    time.sleep(0.2)
    start_index = rec.now_index()
    sent = time.monotonic()
    e.run("xdotool", "click", "1")
    onset, _ = e.sound_onset(rec, start_index, timeout=5)
    rec.wait_until(onset + e.RATE)
    heard = rec.played_by(onset)
    if heard < sent - 0.002:
        raise AssertionError(f"sound dated {1000 * (sent - heard):.1f} ms before its click: a broken bench")
    return heard - sent


def end(proc):
    proc.kill()
    proc.wait(timeout=10)


def summary(name, board, floor, unit=1000):
    bm, fm = statistics.median(board), statistics.median(floor)
    print(f"{name:14s} board median {bm * unit:7.1f} ms, worst {max(board) * unit:7.1f} ms | "
          f"floor median {fm * unit:7.1f} ms, worst {max(floor) * unit:7.1f} ms | ratio {bm / fm:.2f}")


def main():
    e.require_desktop()
    results = {"startup": ([], []), "click": ([], [])}
    folder = w.blank_folder()
    board = w.WineBoard(folder=folder)
    drum = e.control_centre("常用鼓点1")
    with Monitor() as rec:
        # One round of each first, not counted: the Wine session's first programs start its
        # services.
        for i in range(-1, rounds):
            proc, window, took = start([w.WINE_RUN, board.exe], e.BOARD_TITLE, folder)
            results["startup"][0].append(took)
            try:
                results["click"][0].append(click_latency(rec, window, drum))
            finally:
                end(proc)
            e.wait_quiet(rec, timeout=10)
            proc, window, took = start([w.WINE_RUN, FLOOR_EXE], FLOOR_TITLE, folder)
            results["startup"][1].append(took)
            try:
                results["click"][1].append(click_latency(rec, window, (171, 160)))
            finally:
                end(proc)
            e.wait_quiet(rec, timeout=10)
            if i < 0:
                for values in results.values():
                    for kept in values:
                        kept.clear()
                continue
            print(f"round {i + 1}: start-up {results['startup'][0][-1] * 1000:.0f} / "
                  f"{results['startup'][1][-1] * 1000:.0f} ms, click {results['click'][0][-1] * 1000:.1f} / "
                  f"{results['click'][1][-1] * 1000:.1f} ms (board / floor)", flush=True)
    print(f"Windows board under Wine, {rounds} rounds, board and floor interleaved:")
    summary("start-up", *results["startup"])
    summary("click → heard", *results["click"])


if __name__ == "__main__":
    main()
