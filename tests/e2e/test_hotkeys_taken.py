"""A key that another program holds when the board starts stays that program's; the other
hotkeys work."""
import qelvo_e2e as e

e.require_desktop(sound=True)

with e.scoped(e.X11Probe("grab", "F4")) as (grabber,):
    assert grabber.wait_line("grabbed") == "grabbed"
    with e.Board() as board, e.MonitorRecorder() as rec:
        e.key("F4")
        grabber.wait_line("press F4")
        assert e.sounding(e.record_for(rec, 1.5)) == 0.0, "F4 played although another program holds it"

        start = rec.now_index()
        e.key("F5")
        rec.wait_until(start + int(7.5 * e.RATE))
        samples = rec.window(start, start + int(7.5 * e.RATE))
        scores = {n: e.clip_similarity(samples, n) for n in range(2, 7)}
        assert max(scores, key=scores.get) == 6 and scores[6] > 0.8, scores
        assert board.alive()
