"""The sound server ends in the middle of a take: the recorder says so once, keeps what it had
recorded for saving, and records again once the server is back."""
import os
import time

import qelvo_e2e as e
import recorder_e2e as r


def notices(rec):
    return [w for w in e.top_windows_of(rec.proc.pid) if e.window_title(w) == r.NOTICE_TITLE]


def main():
    e.require_desktop(sound=False)
    server = e.SoundServer().start()
    work = r.work_folder()
    target = os.path.join(work, "kept.wav")
    try:
        with r.Recorder(env={"PULSE_SERVER": server.env["PULSE_SERVER"]}) as rec:
            rec.click("录音按钮")
            rec.wait_elapsed_beyond(0.5)
            server.stop()
            box = e.wait_for_window(r.NOTICE_TITLE, pid=rec.proc.pid, timeout=5)
            e.screenshot("recorder-server-gone.png")
            e.focus(box)
            e.key("Return")
            e.wait_for(lambda: not notices(rec), 5, what="the notice to close")
            time.sleep(0.5)
            assert not notices(rec), "the notice came again"
            shown = rec.elapsed()
            assert shown and shown >= 0.5, rec.title()

            # What was recorded is saved: as long as the title said, give or take a buffer.
            r.save_through_dialog(rec, target)
            r.wait_file(target, 44 + 8000)
            _, rate, width, samples = r.read_wav(target)
            seconds = len(samples) / rate
            assert abs(seconds - shown) < 0.3, (seconds, shown)

            # The server is back: Record records again.
            server.start()
            rec.click("录音按钮")
            rec.wait_elapsed_beyond(0.3)
            assert rec.alive()
    finally:
        server.cleanup()
    print("ok")


if __name__ == "__main__":
    main()
