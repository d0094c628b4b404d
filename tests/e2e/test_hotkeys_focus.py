"""F1–F6 are system-wide: they reach the board while another program has the focus (which then
does not see the key) and while the board is hidden; key repeats restart the clip."""
import qelvo_e2e as e

e.require_desktop(sound=True)


def heard_clip(samples):
    """The clip among SFX02–SFX06 that the recording follows best, and how well."""
    scores = {n: e.clip_similarity(samples, n) for n in range(2, 7)}
    best = max(scores, key=scores.get)
    return best, scores[best], scores


with e.Board() as board, e.MonitorRecorder() as rec, e.scoped(e.X11Probe("listen", "focus-probe")) as (probe,):
    probe.wait_line("ready")
    e.time.sleep(0.3)
    probe_window = e.wait_for_window("focus-probe")
    assert e.run("xdotool", "getwindowfocus").stdout.strip() == probe_window, "the probe has no focus"

    # The probe does get ordinary keys, but not F3, which plays SFX04 on the board.
    e.key("a")
    probe.wait_line("key a")
    start = rec.now_index()
    e.key("F3")
    rec.wait_until(start + int(4.5 * e.RATE))
    samples = rec.window(start, start + int(4.5 * e.RATE))
    best, score, scores = heard_clip(samples)
    assert best == 4 and score > 0.8, scores
    assert abs(e.sound_length(samples) - e.clip_sound_length(4)) < 0.3, e.sound_length(samples)
    e.time.sleep(0.3)
    assert "key F3" not in probe.output(), probe.output()

    # Hidden, the board still answers: F1 plays SFX02.
    e.click(board.window, *e.HIDE_LABEL)
    e.wait_for(lambda: e.map_state(board.window) == "IsUnMapped", 3, what="the board hidden")
    start = rec.now_index()
    e.key("F1")
    rec.wait_until(start + int(2.5 * e.RATE))
    best, score, scores = heard_clip(rec.window(start, start + int(2.5 * e.RATE)))
    assert best == 2 and score > 0.8, scores

    # Shift+F1 is not a hotkey of the board.
    e.key("shift+F1")
    assert e.sounding(e.record_for(rec, 1.0)) == 0.0

    # Holding F1 down: every key repeat restarts SFX02 (1.8 s), so the sound lasts until 1.8 s
    # after the last repeat, well past the end of a single play.
    e.run("xset", "r", "on")
    e.run("xset", "r", "rate", "300", "5")
    start = rec.now_index()
    e.run("xdotool", "keydown", "F1")
    e.time.sleep(1.6)
    e.run("xdotool", "keyup", "F1")
    rec.wait_until(start + int(4.5 * e.RATE))
    held = e.sound_length(rec.window(start, start + int(4.5 * e.RATE)))
    assert held > 2.6, f"holding F1 sounded for {held:.2f} s: the repeats did not restart SFX02"
    e.key("F6")

# F6 stops a drum loop started by a click on page 0.
with e.Board() as board, e.MonitorRecorder() as rec:
    e.click(board.window, *e.DRUM_LABEL)
    assert e.sounding(e.record_for(rec, 1.0)) > 0.5, "the drum loop does not sound"
    e.key("F6")
    e.time.sleep(0.3)
    assert e.sounding(e.record_for(rec, 4.5)) == 0.0, "F6 left the loop playing"
