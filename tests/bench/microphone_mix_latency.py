"""Effect → heard, at the default output and at the virtual microphone, in one run.

Run inside the test desktop:
  tests/desktop-session env QELVO_BIN_DIR=build/bin PYTHONPATH=tests/e2e \\
      python3 tests/bench/microphone_mix_latency.py [n]

The board runs with 音效混入麦克风 on. The board bench's probe (bench_probe) records the
board's sink monitor and the virtual microphone from before the first click, sends each click
on 常用鼓点1 itself through XTEST, dated just before the release leaves. Both sources are
dated by when the probe received the first loud frame, as a recording client such as the chat
program would (the sources' own clocks are no use: the virtual microphone's reported latency
runs some 200 ms ahead of the truth). The default output's figure has the clip's own lead-in
taken off; the microphone's includes it.
"""
import os
import statistics
import sys

import qelvo_e2e as e
from bench_probe import Probe, lead_in, screen_point

SOURCE = "qelvo_mic_with_effects"


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    e.require_desktop(sound=True)
    board = e.Board()
    with open(board.settings_path(), "wb") as f:
        f.write("[混音]\r\n开启=1\r\n".encode("gb18030"))
    lead = lead_in(24)
    with e.scoped(board):
        board.start()
        e.wait_for(lambda: SOURCE in e.run("pactl", "list", "short", "sources").stdout, 5,
                   what="the virtual microphone")
        with Probe(os.environ["QELVO_BOARD_SINK"] + ".monitor", SOURCE) as probe:
            drum = screen_point(board.window, "常用鼓点1")
            stop = screen_point(board.window, "停止播放1")
            rows = []
            for _ in range(n):
                probe.quiet()
                sent = probe.click(*drum)
                out, mic = probe.onset(0, sent), probe.arrival(1, sent)
                if out is None or mic is None:
                    raise SystemExit("broken bench: a click was not heard at both sources")
                ta, tb = out - sent - lead, mic - sent
                if ta < -0.0005 or tb < -0.0005:
                    raise SystemExit(f"impossible order: sound {ta * 1e3:.2f} / {tb * 1e3:.2f} ms before the click")
                rows.append((ta, tb))
                probe.click(*stop)
    outs = [r[0] * 1e3 for r in rows]
    mics = [r[1] * 1e3 for r in rows]
    extra = [(r[1] - r[0]) * 1e3 for r in rows]
    print(f"n = {n}")
    print(f"click → heard at the default output:     median {statistics.median(outs):6.2f} ms, worst {max(outs):6.2f} ms")
    print(f"click → received from the virtual mic:   median {statistics.median(mics):6.2f} ms, worst {max(mics):6.2f} ms")
    print(f"extra delay of the microphone's path:    median {statistics.median(extra):6.2f} ms, worst {max(extra):6.2f} ms "
          f"(lead-in {lead * 1e3:.2f} ms included)")


if __name__ == "__main__":
    main()
