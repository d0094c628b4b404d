"""The shortest clip and the two with unusual chunk layouts play completely through the real
sound server: what the board sink's monitor records starts at the play, lasts exactly as long
as the clip's own sound, and is followed by silence."""
import qelvo_e2e as e

THRESHOLD = 600


def span_of_sound(samples, rate):
    first, last = e.first_sound(samples, THRESHOLD), e.last_sound(samples, THRESHOLD)
    return first / rate, last / rate


def main():
    e.require_desktop()
    with e.MonitorRecorder() as rec, e.PlayClip() as tool:
        for number in (14, 18, 20):
            clip, rate = e.clip_samples(number)
            length = len(clip) / rate
            clip_first, clip_last = span_of_sound(clip, rate)

            accepted, before, _ = tool.play(number)
            assert accepted, "SFX%02d was refused" % number
            start = rec.index_at(before)
            end = start + int((length + 1.5) * e.RATE)
            rec.wait_until(end)
            heard = rec.window(start, end)
            assert e.first_sound(heard, THRESHOLD) is not None, "SFX%02d was not heard" % number
            heard_first, heard_last = span_of_sound(heard, e.RATE)

            delay = heard_first - clip_first
            print("SFX%02d: %.2f s long, heard from %.3f s to %.3f s after the play (clip sounds %.3f–%.3f)"
                  % (number, length, heard_first, heard_last, clip_first, clip_last))
            assert -0.02 <= delay <= 0.3, "SFX%02d started %.3f s after the play" % (number, delay)
            # Played to the end at its own rate: the last sound comes as late as in the clip.
            assert abs((heard_last - heard_first) - (clip_last - clip_first)) < 0.06, \
                "SFX%02d sounded %.3f s instead of %.3f s" % (number, heard_last - heard_first, clip_last - clip_first)
            after = heard[int((delay + length + 0.05) * e.RATE):]
            assert e.peak(after) < 200, "SFX%02d: sound after its end (peak %d)" % (number, e.peak(after))
        assert tool.quit() == 0


if __name__ == "__main__":
    main()
