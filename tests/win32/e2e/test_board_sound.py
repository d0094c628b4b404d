"""The board's sound as a Windows program: 鼓点(一) loops SFX24 through the wave output until
停止播放, F2 plays SFX03, and the volume knob moves the mixer's volume, which Wine (as Windows
since Vista) applies to the program's own sound: a knob at half the track plays the loop at
half its loudness.

F2 is sent to the board's window: Wine delivers a registered hotkey only while one of its own
windows gets the key (real Windows delivers it whatever has the focus)."""
import time

import qelvo_e2e as e
import wine_e2e as w

e.require_desktop()
KNOB_START = e.control_rect("音量拖动")[0]
KNOB_Y = e.control_centre("音量拖动")[1]


def loop_peak(rec, seconds=2.0):
    """The loudest sample of the next `seconds` (the loop's beats are all of one loudness)."""
    return e.peak(e.record_for(rec, seconds))


with e.MonitorRecorder() as rec, w.WineBoard() as board:
    window = board.window
    time.sleep(0.5)

    # 鼓点(一) loops: still sounding after its 3.6 s have run out twice.
    start = rec.now_index()
    e.click_control(window, "常用鼓点1")
    onset, _ = e.sound_onset(rec, start, timeout=5)
    rec.wait_until(onset + int(8.5 * e.RATE))
    for begin, end in [(0.2, 3.2), (3.8, 6.8), (7.0, 8.4)]:
        part = rec.window(onset + int(begin * e.RATE), onset + int(end * e.RATE))
        assert e.sounding(part) > 0.6, f"the drum loop fell silent between {begin} s and {end} s"
    # (Loosely: Wine's output under a loaded machine now and then drops a few milliseconds.)
    likeness = e.clip_similarity(rec.window(onset, onset + int(3.4 * e.RATE)), 24)
    print(f"the first 3.4 s follow SFX24 by {likeness:.2f}")
    assert likeness > 0.5, likeness
    full = loop_peak(rec)

    # The knob dragged from its start to the middle of the track (the level 32768): the loop
    # goes on at half its loudness. The knob follows one pixel per move event, and Wine, as
    # Windows, merges the moves it has not yet handed out: the pointer is held at the end for
    # a while of small moves until the knob has caught up.
    e.drag(window, (KNOB_START + 15, KNOB_Y),
           [(x, KNOB_Y) for x in range(KNOB_START + 16, 74 + 15 + 1)] + [(74 + 15, KNOB_Y + i % 2) for i in range(40)])
    time.sleep(0.5)
    half = loop_peak(rec)
    print(f"loop peak {full} at the start, {half} with the knob at 74 (level {e.slider_level(74)})")
    assert 0.4 < half / full < 0.6, (full, half)
    e.drag(window, (74 + 15, KNOB_Y), [(x, KNOB_Y) for x in range(74 + 16, 107 + 15 + 20)])

    # 停止播放 silences it.
    e.click_control(window, "停止播放1")
    time.sleep(0.3)
    quiet = e.record_for(rec, 2.0)
    assert e.peak(quiet) < 200, f"停止播放 did not stop the loop (peak {e.peak(quiet)})"

    # F2, sent to the board's window, plays the second catch-phrase.
    e.focus(window)
    start = rec.now_index()
    e.key("F2", window=window)
    rec.wait_until(start + int(4 * e.RATE))
    samples = rec.window(start, start + int(4 * e.RATE))
    scores = {n: e.clip_similarity(samples, n) for n in range(2, 8)}
    print("F2:", {n: round(s, 2) for n, s in scores.items()})
    assert max(scores, key=scores.get) == 3 and scores[3] > 0.5, scores
    assert board.alive()
print("ok")
