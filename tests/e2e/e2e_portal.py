"""The stand-in desktop portal (tests/e2e/tools/fake_portal) and a board that binds its
hotkeys through it, on the test desktop's private session bus."""
import os
import subprocess
import threading
import time

import qelvo_e2e as e

SESSION_BUS = os.environ.get("QELVO_SESSION_BUS", "")
SHORTCUT_NAMES = ["personal-effect-%d" % n for n in range(1, 6)] + ["stop-playback"]


def require_session_bus():
    if not SESSION_BUS:
        raise SystemExit("this test needs the test desktop's private session bus (tests/desktop-session)")


def board_env(bus=None):
    """A board on a Wayland desktop whose session bus is `bus` (the private one by default),
    with its hotkey log on."""
    return {"DBUS_SESSION_BUS_ADDRESS": bus or SESSION_BUS, "XDG_SESSION_TYPE": "wayland",
            "QT_LOGGING_RULES": "qelvo.hotkeys=true"}


class FakePortal:
    """fake_portal with the given options; its output lines are kept with their arrival time."""

    def __init__(self, *args):
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=SESSION_BUS)
        self.proc = subprocess.Popen([os.path.join(e.TOOLS_DIR, "fake_portal"), *args], env=env,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True)
        self.lines = []
        self.arrivals = []  # monotonic time each line was read, as it came
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()
        self.wait_line("ready")

    def _read(self):
        for line in self.proc.stdout:
            now = time.monotonic()
            with self.lock:
                self.lines.append(line.rstrip("\n"))
                self.arrivals.append(now)

    def wait_line(self, prefix, timeout=5):
        def found():
            with self.lock:
                return next((l for l in self.lines if l.startswith(prefix)), None)
        return e.wait_for(found, timeout, what=f"fake_portal printing {prefix!r}")

    def line_time(self, prefix, timeout=5):
        """Monotonic time the first line starting with `prefix` arrived at (waiting for it)."""
        line = self.wait_line(prefix, timeout)
        with self.lock:
            return self.arrivals[self.lines.index(line)]

    def output(self):
        with self.lock:
            return list(self.lines)

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def activate(self, name):
        """Emits Activated for `name`; returns the monotonic time the portal sent it at."""
        return self.activate_later(name)()

    def activate_later(self, name, command="activate"):
        """Asks for Activated (or Deactivated) for `name` and returns at once, with a function
        that waits for the time the portal sent it at."""
        word = "activated" if command == "activate" else "deactivated"
        count = sum(1 for l in self.output() if l.startswith(f"{word} {name} "))
        self.send(f"{command} {name}")

        def sent():
            hits = [l for l in self.output() if l.startswith(f"{word} {name} ")]
            return float(hits[count].split()[2]) if len(hits) > count else None
        return lambda: e.wait_for(sent, 5, interval=0.002, what=f"fake_portal sending {word} for {name}")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=5)


def board_log(board):
    with open(os.path.join(board.folder, "board.log"), encoding="utf-8", errors="replace") as f:
        return f.read()


def wait_log(board, text, timeout=5):
    """Waits for a line of the board's log that holds `text` and returns it."""
    def found():
        return next((l for l in board_log(board).splitlines() if text in l), None)
    return e.wait_for(found, timeout, interval=0.02, what=f"the board logging {text!r}")


def slots_line(board, facility, timeout=5):
    """The ids the board holds for F1 … F6 once `facility` ("desktop portal" / "X11 key grabs")
    has the keys, as logged."""
    line = wait_log(board, "hotkeys through " + ("the desktop portal" if facility == "portal" else "X11 key grabs"),
                    timeout)
    return [int(v) for v in line.split(":")[-1].split()]


def x11_holds(key):
    """Whether some X client (the board) already grabs `key`: a probe's grab of it is refused."""
    with e.scoped(e.X11Probe("grab", key)) as (probe,):
        result = e.wait_for(lambda: next((l for l in probe.output() if l in ("grabbed", "refused")), None), 5,
                            what="x11_probe's grab")
    return result == "refused"


def plays_clip(samples, number, candidates=range(2, 7)):
    """Whether `samples` follow clip SFXnn better than any other candidate, clearly: a busy
    machine may drop a block of the sound, which lowers every score, so the margin counts."""
    scores = {n: e.clip_similarity(samples, n) for n in candidates}
    others = max(v for n, v in scores.items() if n != number)
    return scores[number] > 0.5 and scores[number] - others > 0.2, scores
