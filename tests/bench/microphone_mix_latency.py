"""Effect → heard, at the default output and at the virtual microphone, in one run.

Run inside the test desktop:
  tests/desktop-session env QELVO_BIN_DIR=build/bin PYTHONPATH=tests/e2e \
      python3 tests/bench/microphone_mix_latency.py [n]

The board runs with 音效混入麦克风 on; both recordings run for the whole bench, started before
the first click. Each click on 常用鼓点1 is dated just before xdotool is started to send it,
so click → heard is an upper bound (it includes xdotool's start); each onset is dated by its
sample's place in its recording. The figure that matters is the difference of the two onsets
of one click (the extra delay of the microphone's path), which no error of the click's date
enters.
"""
import statistics
import sys
import time

import qelvo_e2e as e

SOURCE = "qelvo_mic_with_effects"


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    e.require_desktop(sound=True)
    board = e.Board()
    with open(board.settings_path(), "wb") as f:
        f.write("[混音]\r\n开启=1\r\n".encode("gb18030"))
    with e.scoped(board):
        board.start()
        e.wait_for(lambda: SOURCE in e.run("pactl", "list", "short", "sources").stdout, 5,
                   what="the virtual microphone")
        with e.MonitorRecorder() as out, e.MonitorRecorder(device=SOURCE) as mic:
            x, y = e.control_centre("常用鼓点1")
            sx, sy = e.control_centre("停止播放1")
            rows = []
            for _ in range(n):
                e.wait_quiet(out)
                e.wait_quiet(mic)
                i_out, i_mic = out.now_index(), mic.now_index()
                e.run("xdotool", "mousemove", "--window", str(board.window), str(x), str(y))
                time.sleep(0.05)
                t0 = time.monotonic()  # the click leaves after this (xdotool starts first)
                e.run("xdotool", "click", "1")
                a, _ = e.sound_onset(out, i_out)
                b, _ = e.sound_onset(mic, i_mic)
                ta, tb = out.time_of(a) - t0, mic.time_of(b) - t0
                if ta < -0.005 or tb < -0.005:
                    raise SystemExit(f"impossible order: sound {ta * 1e3:.1f} / {tb * 1e3:.1f} ms before the click")
                rows.append((ta, tb))
                e.click(board.window, sx, sy)
            outs = [r[0] * 1e3 for r in rows]
            mics = [r[1] * 1e3 for r in rows]
            extra = [(r[1] - r[0]) * 1e3 for r in rows]
            print(f"n = {n}")
            print(f"click → heard at the default output:     median {statistics.median(outs):6.1f} ms, worst {max(outs):6.1f} ms")
            print(f"click → heard at the virtual microphone: median {statistics.median(mics):6.1f} ms, worst {max(mics):6.1f} ms")
            print(f"extra delay of the microphone's path:    median {statistics.median(extra):6.1f} ms, worst {max(extra):6.1f} ms")


if __name__ == "__main__":
    main()
