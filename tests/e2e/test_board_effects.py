"""Effect, stop and category labels of the real board, clicked with the real pointer and heard
at the board sink's monitor."""
import time

import qelvo_e2e as e2e


def wait_for_sound(rec, since_index, timeout=3.0):
    """Index of the first loud sample after since_index, waiting up to timeout seconds."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        hit = e2e.first_sound(rec.window(since_index, rec.now_index()))
        if hit is not None:
            return since_index + hit
        time.sleep(0.02)
    return None


def main():
    e2e.require_desktop()
    with e2e.MonitorRecorder() as rec, e2e.Board() as board:
        window = board.window
        time.sleep(0.5)

        # 鼓点(一) loops: still sounding well after its 3.6 s have run out twice.
        start = rec.now_index()
        e2e.click_control(window, "常用鼓点1")
        onset = wait_for_sound(rec, start)
        assert onset is not None, "常用鼓点1 gave no sound"
        rec.wait_until(onset + int(8.5 * e2e.RATE))
        for begin, end in [(0.2, 3.2), (3.8, 6.8), (7.0, 8.4)]:
            part = rec.window(onset + int(begin * e2e.RATE), onset + int(end * e2e.RATE))
            assert e2e.sounding(part) > 0.6, f"the drum loop fell silent between {begin} s and {end} s"

        # Selecting another page leaves the loop playing.
        e2e.click_control(window, "人物配音")
        assert e2e.sounding(e2e.record_for(rec, 1.0)) > 0.6, "changing the page stopped the loop"

        # 雅蠛蝶~~ cuts the loop off and plays SFX19 once; then it is quiet.
        start = rec.now_index()
        e2e.click_control(window, "人物配音1")
        onset = wait_for_sound(rec, start)
        assert onset is not None
        rec.wait_until(onset + int(7 * e2e.RATE))
        clip = rec.window(onset, onset + int(1.0 * e2e.RATE))
        assert e2e.sounding(clip) > 0.6, "SFX19 did not play"
        after = rec.window(onset + int(3.2 * e2e.RATE), onset + int(7 * e2e.RATE))
        assert e2e.peak(after) < 200, f"not quiet after SFX19 ended (peak {e2e.peak(after)}): the loop went on"

        # A stop label of another page stops a clip started on page 0.
        e2e.click_control(window, "常用鼓点")
        e2e.click_control(window, "常用鼓点2")
        assert e2e.sounding(e2e.record_for(rec, 1.0)) > 0.6, "常用鼓点2 gave no sound"
        e2e.click_control(window, "日常音效")
        e2e.click_control(window, "停止播放3")
        time.sleep(0.3)
        quiet = e2e.record_for(rec, 2.0)
        assert e2e.peak(quiet) < 200, f"停止播放3 did not stop the clip (peak {e2e.peak(quiet)})"
        assert board.alive()


if __name__ == "__main__":
    main()
