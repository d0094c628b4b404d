"""On a Wayland desktop whose portal cannot bind the keys — none on the bus, no session bus, no
global shortcuts, a refusal, no answer within the start-up deadline — the board takes X11 key
grabs instead and logs why, without holding up its window. A portal that answers late gets the
keys after all; one that goes away or ends the session hands them back to X11 grabs."""
import os
import time

import qelvo_e2e as e
import e2e_portal as p

e.require_desktop(sound=True)
p.require_session_bus()

ALL_IDS = [33001, 33002, 33003, 33004, 33005, 33006]


def plays_sfx03(rec, press):
    """Whether `press` starts SFX03 at the board sink."""
    start = rec.now_index()
    press()
    rec.wait_until(start + int(2.0 * e.RATE))
    samples = rec.window(start, start + int(2.0 * e.RATE))
    heard, scores = p.plays_clip(samples, 3)
    assert heard, scores
    return heard


# Each case: the stand-in portal's options (None: no portal on the bus), the bus the board is
# given (None: the session's private one), and what the log gives as the reason.
no_bus = "unix:path=" + os.path.join(os.environ["XDG_RUNTIME_DIR"], "no-such-bus")
cases = [
    (["--refuse-all"], None, "did not bind the shortcuts (the desktop refused)"),
    (["--no-interface"], None, "the desktop portal's Get failed"),
    (None, None, "the desktop portal's Get failed"),
    (None, no_bus, "no session bus"),
]
for options, bus, reason in cases:
    with e.scoped(*([p.FakePortal(*options)] if options is not None else [])), \
            e.Board(env=p.board_env(bus)) as board:
        line = p.wait_log(board, "falling back to X11 key grabs")
        assert reason in line, (options, line)
        assert p.slots_line(board, "x11") == ALL_IDS, (options, p.board_log(board))
        assert p.x11_holds("F2"), (options, "no X11 grab after the fallback")

# A portal that never answers: the window shows at once, and the keys go to X11 grabs when the
# deadline (1 s) has passed.
with e.scoped(p.FakePortal("--silent")) as (portal,), e.MonitorRecorder() as rec:
    board = e.Board(env=p.board_env())
    with board:
        # Dated when the portal printed it: the board asked while the test was still waiting
        # for its window.
        asked = portal.line_time("create-session")
        assert "falling back" not in p.board_log(board), "the window waited for the portal"
        p.wait_log(board, "falling back to X11 key grabs: the desktop portal did not answer within 1000 ms", 3)
        waited = time.monotonic() - asked
        assert 0.8 < waited < 1.5, f"fell back {waited:.2f} s after asking the portal"
        assert p.slots_line(board, "x11") == ALL_IDS
        assert plays_sfx03(rec, lambda: e.key("F2")), "F2 on X11 did not play SFX03"
        e.key("F6")

# A portal that answers only after the deadline (its user took a while to confirm): X11 grabs
# meanwhile, then the keys move to the portal.
with e.scoped(p.FakePortal("--bind-delay", "2500")) as (portal,), e.MonitorRecorder() as rec, \
        e.Board(env=p.board_env()) as board:
    p.wait_log(board, "did not answer within 1000 ms", 3)
    assert p.slots_line(board, "x11") == ALL_IDS
    p.wait_log(board, "bound the shortcuts after all", 5)
    assert p.slots_line(board, "portal") == ALL_IDS
    assert not p.x11_holds("F2"), "the X11 grabs were kept after the move to the portal"
    assert plays_sfx03(rec, lambda: portal.activate("personal-effect-2")), "the late-bound F2 did not play"
    portal.activate("stop-playback")

# Once bound: the portal ending the session, or going away, hands the keys to X11 grabs.
for how, command, reason in [("session closed", "close-session", "closed the shortcuts session"),
                             ("portal gone", "quit", "went away")]:
    with e.scoped(p.FakePortal()) as (portal,), e.Board(env=p.board_env()) as board:
        assert p.slots_line(board, "portal") == ALL_IDS, how
        assert not p.x11_holds("F2"), how
        portal.send(command)
        line = p.wait_log(board, "falling back to X11 key grabs")
        assert reason in line, (how, line)
        assert p.slots_line(board, "x11") == ALL_IDS, how
        assert p.x11_holds("F2"), (how, "no X11 grab after the portal left")
        assert board.alive(), how
