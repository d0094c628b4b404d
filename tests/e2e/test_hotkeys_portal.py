"""On a Wayland desktop the board binds F1–F6 through the desktop portal's global shortcuts:
the portal is asked for six shortcuts with readable names and F1–F6 as preferred triggers; its
board names its desktop entry first; Activated signals play and stop like the keys; a shortcut the portal leaves unbound keeps its
slot at 0; Deactivated does nothing; the board takes no X11 grabs meanwhile."""
import json

import qelvo_e2e as e
import e2e_portal as p

e.require_desktop(sound=True)
p.require_session_bus()

with e.scoped(p.FakePortal("--refuse", "personal-effect-4")) as (portal,), \
        e.Board(env=p.board_env()) as board, e.MonitorRecorder() as rec:
    request = json.loads(portal.wait_line("bind ")[len("bind "):])
    # The board names its desktop entry before anything else, so the desktop keeps the bindings.
    assert portal.output()[1:3] == ["register org.qelvo.board", "create-session"], portal.output()
    asked = [(s["id"], s["description"], s["preferred_trigger"]) for s in request["shortcuts"]]
    assert asked == [(name, text, "F%d" % (i + 1)) for i, (name, text) in enumerate(zip(
        p.SHORTCUT_NAMES, ["个人音效1", "个人音效2", "个人音效3", "个人音效4", "个人音效5", "停止播放"]))], asked
    assert request["session"].startswith("/org/freedesktop/portal/desktop/session/"), request

    # F4's shortcut was not bound: its slot keeps 0, the others hold their registration numbers.
    assert p.slots_line(board, "portal") == [33001, 33002, 33003, 0, 33005, 33006], p.board_log(board)
    # The keys are the portal's: no X11 grab, so an X11 press of F2 does nothing here.
    assert not p.x11_holds("F2"), "the board grabbed F2 on X11 as well"
    e.key("F2")
    assert e.sounding(e.record_for(rec, 1.0)) == 0.0, "an X11 F2 played although the portal has the keys"

    # F2's shortcut plays SFX03 (18 s long); its release does nothing; F6's shortcut stops it.
    start = rec.now_index()
    portal.activate("personal-effect-2")
    portal.send("deactivate personal-effect-2")
    rec.wait_until(start + int(2.5 * e.RATE))
    samples = rec.window(start, start + int(2.5 * e.RATE))
    assert e.sounding(samples) > 0.8, "F2's activation played nothing"
    heard, scores = p.plays_clip(samples, 3)
    assert heard, scores
    portal.activate("stop-playback")
    e.time.sleep(0.3)
    assert e.sounding(e.record_for(rec, 1.5)) == 0.0, "F6's activation left SFX03 playing"

    # The unbound shortcut does nothing, even should the portal report it.
    portal.activate("personal-effect-4")
    assert e.sounding(e.record_for(rec, 1.0)) == 0.0, "an unbound shortcut played"
    assert board.alive()
