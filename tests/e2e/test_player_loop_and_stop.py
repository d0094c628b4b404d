"""Through the real sound server: the looped drum beat SFX24 still sounds after twice its
length and falls silent on stop all; stop all in the middle of the 18-second SFX03 silences it
at once."""
import time

import qelvo_e2e as e

THRESHOLD = 600


def blocks_sounding(samples, block_seconds=0.1, threshold=THRESHOLD):
    block = int(block_seconds * e.RATE)
    return e.sounding(samples, threshold, block)


def main():
    e.require_desktop()
    with e.MonitorRecorder() as rec, e.PlayClip() as tool:
        clip, rate = e.clip_samples(24)
        length = len(clip) / rate
        expected = blocks_sounding(clip, 0.1) if rate == e.RATE else None

        accepted, before, _ = tool.play(24, loop=True)
        assert accepted
        start = rec.index_at(before)
        end = rec.index_at(before + 2 * length + 1.0)
        rec.wait_until(end)
        loop = rec.window(start + int(0.2 * e.RATE), end)
        third_pass = rec.window(rec.index_at(before + 2 * length + 0.2), end)
        print("SFX24 looped: %.0f%% of 100 ms blocks sound (clip itself: %.0f%%); third pass peak %d"
              % (100 * blocks_sounding(loop), 100 * (expected or 0), e.peak(third_pass)))
        assert blocks_sounding(loop) > 0.8, "the loop has gaps"
        assert e.peak(third_pass) > 4000, "the loop ended after two passes"

        stop_before, _ = tool.stop_all()
        rec.wait_until(rec.index_at(stop_before + 1.6))
        silence = rec.window(rec.index_at(stop_before + 0.1), rec.index_at(stop_before + 1.6))
        assert e.peak(silence) < 200, "the loop went on after stop all (peak %d)" % e.peak(silence)

        # Stop all six seconds into SFX03, where it sounds loud.
        accepted, before, _ = tool.play(3)
        assert accepted
        time.sleep(6)
        stop_before, _ = tool.stop_all()
        rec.wait_until(rec.index_at(stop_before + 2.0))
        sound = rec.window(rec.index_at(stop_before - 0.5), rec.index_at(stop_before - 0.05))
        rest = rec.window(rec.index_at(stop_before), rec.index_at(stop_before + 2.0))
        last = e.last_sound(rest, 200)
        cut = 0.0 if last is None else last / e.RATE
        print("SFX03 stopped after %.2f s: last sound %.3f s after stop all" % (stop_before - before, cut))
        assert e.peak(sound) > 2000, "SFX03 was not sounding before the stop"
        assert cut < 0.1, "SFX03 went on %.3f s after stop all" % cut
        assert tool.quit() == 0


if __name__ == "__main__":
    main()
