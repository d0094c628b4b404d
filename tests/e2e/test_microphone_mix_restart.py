"""音效混入麦克风 and a sound server that loses the virtual microphone: an effect is still heard
once at the default output (never a second time through a stream that lost its mix sink and
landed there), and after a restart of the server the board notices by itself and makes the
microphone again, as the stored choice asks."""
import math
import re

import qelvo_e2e as e

SOURCE = "qelvo_mic_with_effects"
TAG = "qelvo.owner=qelvo-virtual-mic"


def sources():
    return [line.split("\t")[1] for line in e.run("pactl", "list", "short", "sources").stdout.splitlines()]


def our_modules():
    return [line.split("\t")[0] for line in e.run("pactl", "list", "short", "modules").stdout.splitlines()
            if TAG in line]


def effect_level(board, rec):
    """RMS at the default output over 1 s of 鼓点(一) (SFX24), then stopped."""
    e.wait_quiet(rec)
    start = rec.now_index()
    e.click_control(board.window, "常用鼓点1")
    onset, _ = e.sound_onset(rec, start)
    rec.wait_until(onset + int(1.1 * e.RATE))
    heard = rec.window(onset + int(0.1 * e.RATE), onset + int(1.1 * e.RATE))
    e.click_control(board.window, "停止播放1")
    return math.sqrt(sum(v * v for v in heard) / len(heard))


def main():
    e.require_desktop(sound=True)
    board = e.Board()
    with open(board.settings_path(), "wb") as f:
        f.write("[混音]\r\n开启=1\r\n".encode("gb18030"))
    with e.scoped(board):
        board.start()
        e.wait_for(lambda: SOURCE in sources(), 5, what="the virtual microphone")
        with e.MonitorRecorder() as rec:
            reference = effect_level(board, rec)
            # The mix goes without the board being told: the stream meant for it must not play
            # at the default output as well.
            for index in sorted(our_modules(), key=int, reverse=True):
                e.run("pactl", "unload-module", index, check=False)  # may have gone with another
            e.wait_for(lambda: SOURCE not in sources(), 5, what="the virtual microphone gone")
            level = effect_level(board, rec)
            print(f"level at the default output: {reference:.0f} with the mix, {level:.0f} without")
            assert 0.75 < level / reference < 1.3, f"the effect is louder without its mix ({level / reference:.2f} x)"

        e.restart_sound_server()
        # Back without opening the tray menu.
        e.wait_for(lambda: SOURCE in sources(), 8, what="the virtual microphone made again")
        assert len(our_modules()) == 3, our_modules()
        with e.MonitorRecorder() as rec, e.MonitorRecorder(device=SOURCE) as mic:
            level = effect_level(board, rec)
            assert 0.75 < level / reference < 1.3, f"after the restart the effect is {level / reference:.2f} x as loud"
            assert e.sounding(mic.window(0, mic.now_index())) > 0.2, "the effect is missing from the virtual microphone"
        assert board.alive()
    assert not our_modules(), our_modules()
    print("ok")


if __name__ == "__main__":
    main()
