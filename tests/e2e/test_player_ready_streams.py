"""The board keeps one corked playback stream open in each of its clips' formats, so that a
click only has to write and start one: they are there once the window is up, a click starts
the one of its format (and another one is made ready in its place), a stop leaves them all
corked again. Another program's streams are not counted."""
import re
import time

import qelvo_e2e as e

# The formats of the 26 clips, as the sound server names them.
FORMATS = sorted(["s16le 2ch 11025Hz", "s16le 2ch 22050Hz", "u8 1ch 11025Hz", "s16le 1ch 22050Hz",
                  "u8 1ch 44100Hz"])


def streams_of(pid):
    """(sample specification, corked) of every playback stream the process holds."""
    out = e.run("pactl", "list", "sink-inputs").stdout
    found = []
    for block in out.split("Sink Input #")[1:]:
        if f'application.process.id = "{pid}"' not in block:
            continue
        spec = re.search(r"Sample Specification:\s*(.+)", block).group(1).strip()
        corked = re.search(r"Corked:\s*(\w+)", block).group(1) == "yes"
        found.append((spec, corked))
    return sorted(found)


def corked_formats(pid):
    return sorted(spec for spec, corked in streams_of(pid) if corked)


def main():
    e.require_desktop()
    with e.MonitorRecorder() as rec, e.Board() as board:
        pid = board.proc.pid
        e.wait_for(lambda: corked_formats(pid) == FORMATS, 5,
                   what=f"a corked stream in each clip format (have {streams_of(pid)})")
        assert all(corked for _, corked in streams_of(pid)), streams_of(pid)

        # 鼓点(一) (SFX24, u8 mono 44100 Hz) plays on the stream of its format; a fresh corked
        # one of that format is ready again soon after.
        start = rec.now_index()
        e.click_control(board.window, "常用鼓点1")
        e.sound_onset(rec, start)
        e.wait_for(lambda: ("u8 1ch 44100Hz", False) in streams_of(pid) and corked_formats(pid) == FORMATS, 3,
                   what=f"the clip playing and every format ready again (have {streams_of(pid)})")

        # Stopped: the played stream goes, the ready ones stay.
        e.click_control(board.window, "停止播放1")
        e.wait_quiet(rec)
        e.wait_for(lambda: streams_of(pid) == [(spec, True) for spec in FORMATS], 3,
                   what=f"only the corked streams left (have {streams_of(pid)})")
        time.sleep(0.3)
        assert streams_of(pid) == [(spec, True) for spec in FORMATS], streams_of(pid)
    print("ok")


if __name__ == "__main__":
    main()
