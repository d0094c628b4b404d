"""Hotkey-to-sound latency through the desktop portal beside the X11 key path, in one run of the
test desktop: from the moment the stand-in portal sends Activated for F1's shortcut, and from the
F1 press that the board bench's probe sends itself through XTEST (X11 grab, another window
focused), to the first loud sample of SFX02 played at the board sink (the probe's tap, dated by
when the sink's monitor delivered it, the clip's lead-in taken off); the floor is the effect
player alone (qelvo_play_clip asked to play SFX02). Median and worst of 20 each.

    tests/desktop-session env QELVO_BIN_DIR=build/bin QELVO_TOOLS_DIR=build/e2e-tools \
        PYTHONPATH=tests/e2e python3 tests/bench/portal_hotkey_latency.py
"""
import os
import statistics
import time

import qelvo_e2e as e2e
import e2e_portal as portal_e2e
from bench_probe import Probe, lead_in

PRESSES = 20


def measure(probe, fire, stop):
    """Seconds from the moment each cause was sent to its sound at the sink: `fire` returns that
    moment, or a function that gives it once the sound has been found."""
    lead = lead_in(2)
    results = []
    for _ in range(PRESSES):
        stop()
        probe.quiet()
        before = time.monotonic()
        sent = fire()
        heard = probe.onset(0, before)
        if callable(sent):
            sent = sent()
        if heard is None:
            raise AssertionError("a press was not heard")
        at_sink = heard - sent - lead
        # A frame arrives after it was rendered: sound dated before its cause is a broken bench.
        if at_sink < -0.0005:
            raise AssertionError(f"sound {-at_sink * 1000:.2f} ms before its cause: the bench is broken")
        results.append(at_sink)
    stop()
    return results


def x11_path(probe):
    with e2e.Board(), e2e.scoped(e2e.X11Probe("listen", "focus-probe")) as (focus,):
        focus.wait_line("ready")
        time.sleep(0.5)
        return measure(probe, lambda: probe.key("F1"), lambda: probe.key("F6"))


def portal_path(probe):
    with e2e.scoped(portal_e2e.FakePortal()) as (portal,), e2e.Board(env=portal_e2e.board_env()) as board:
        assert portal_e2e.slots_line(board, "portal")[0] == 33001, portal_e2e.board_log(board)
        time.sleep(0.5)
        return measure(probe, lambda: portal.activate_later("personal-effect-1"), lambda: portal.activate("stop-playback"))


def floor(probe):
    with e2e.PlayClip() as player:
        def play():
            accepted, before, _ = player.play(2)
            assert accepted
            return before
        return measure(probe, play, player.stop_all)


def summary(name, results):
    at_sink = sorted(a * 1000 for a in results)
    print(f"{name:<34} at the sink: median {statistics.median(at_sink):6.2f} ms, worst {at_sink[-1]:6.2f}")
    return statistics.median(at_sink)


def main():
    e2e.require_desktop()
    portal_e2e.require_session_bus()
    with Probe(os.environ["QELVO_BOARD_SINK"] + ".monitor") as probe:
        floor_results = floor(probe)
        x11_results = x11_path(probe)
        portal_results = portal_path(probe)
    print(f"hotkey-to-sound latency, {PRESSES} presses each, one run:")
    f = summary("floor (effect player alone)", floor_results)
    x = summary("X11 key grab (XTEST F1)", x11_results)
    p = summary("desktop portal (Activated for F1)", portal_results)
    print(f"portal / X11: {p / x:.2f}; portal / floor: {p / f:.2f}; X11 / floor: {x / f:.2f}")


if __name__ == "__main__":
    main()
