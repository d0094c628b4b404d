"""Hotkey-to-sound latency through the desktop portal beside the X11 key path, in one run of the
test desktop: from the moment the stand-in portal sends Activated for F1's shortcut, and from the
F1 press that the bench sends itself through XTEST (X11 grab, another window focused), to the first loud sample of
SFX02 at the board sink's monitor; the floor is the effect player alone (qelvo_play_clip asked
to play SFX02). Median and worst of 20 each.

    tests/desktop-session env QELVO_BIN_DIR=build/bin QELVO_TOOLS_DIR=build/e2e-tools \
        PYTHONPATH=tests/e2e python3 tests/bench/portal_hotkey_latency.py
"""
import ctypes
import statistics
import time

import qelvo_e2e as e2e
import e2e_portal as portal_e2e

PRESSES = 20


class XTest:
    """Key events sent by this process (XTEST through libXtst), each dated once the X server
    has taken it."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise AssertionError("no X display for XTEST")

    def key(self, name, down):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.x11.XSync(self.display, 0)
        return time.monotonic()

    def close(self):
        self.x11.XCloseDisplay(self.display)


def measure(rec, fire, stop):
    """(at the sink, at a recording client) in seconds after the moment the cause was sent:
    `fire` returns that time, or a function that gives it once the sound has been found."""
    results = []
    for _ in range(PRESSES):
        stop()
        e2e.wait_quiet(rec)
        start_index = rec.index_at(time.monotonic())
        sent = fire()
        onset, seen = e2e.sound_onset(rec, start_index)
        if callable(sent):
            sent = sent()
        at_sink, arrived = rec.time_of(onset) - sent, seen - sent
        # A recording client cannot have a sound before its cause; the sink's sample time is
        # good to about one render block (10 ms here).
        if arrived < 0 or at_sink < -0.010:
            raise AssertionError(f"sound before its cause ({at_sink * 1000:.1f} ms at the sink, "
                                 f"{arrived * 1000:.1f} ms at a client): the bench is broken")
        results.append((at_sink, arrived))
    stop()
    return results


def x11_path(rec):
    with e2e.Board(), e2e.scoped(e2e.X11Probe("listen", "focus-probe")) as (probe,):
        probe.wait_line("ready")
        time.sleep(0.5)

        xtest = XTest()

        def press():
            pressed = xtest.key("F1", True)
            xtest.key("F1", False)
            return pressed
        try:
            return measure(rec, press, lambda: e2e.key("F6"))
        finally:
            xtest.close()


def portal_path(rec):
    with e2e.scoped(portal_e2e.FakePortal()) as (portal,), e2e.Board(env=portal_e2e.board_env()) as board:
        assert portal_e2e.slots_line(board, "portal")[0] == 33001, portal_e2e.board_log(board)
        time.sleep(0.5)
        return measure(rec, lambda: portal.activate_later("personal-effect-1"), lambda: portal.activate("stop-playback"))


def floor(rec):
    with e2e.PlayClip() as player:
        def play():
            accepted, before, _ = player.play(2)
            assert accepted
            return before
        return measure(rec, play, player.stop_all)


def summary(name, results):
    at_sink = sorted(a * 1000 for a, _ in results)
    arrived = sorted(b * 1000 for _, b in results)
    print(f"{name:<34} at the sink: median {statistics.median(at_sink):6.1f} ms, worst {at_sink[-1]:6.1f}; "
          f"at a recording client: median {statistics.median(arrived):6.1f} ms, worst {arrived[-1]:6.1f}")
    return statistics.median(at_sink), statistics.median(arrived)


def main():
    e2e.require_desktop()
    portal_e2e.require_session_bus()
    with e2e.MonitorRecorder() as rec:
        floor_results = floor(rec)
        x11_results = x11_path(rec)
        portal_results = portal_path(rec)
    print(f"hotkey-to-sound latency, {PRESSES} presses each, one run:")
    f = summary("floor (effect player alone)", floor_results)
    x = summary("X11 key grab (XTEST F1)", x11_results)
    p = summary("desktop portal (Activated for F1)", portal_results)
    print(f"portal / X11: {p[0] / x[0]:.2f} at the sink, {p[1] / x[1]:.2f} at a recording client")
    print(f"portal / floor: {p[0] / f[0]:.2f} at the sink, {p[1] / f[1]:.2f} at a recording client; "
          f"X11 / floor: {x[0] / f[0]:.2f}, {x[1] / f[1]:.2f}")


if __name__ == "__main__":
    main()
