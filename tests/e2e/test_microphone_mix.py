"""音效混入麦克风: the virtual microphone carries the real microphone and the board's effects;
switched off, or the board ended, it is gone; modules a killed board left are removed at the
next start, and nobody else's are touched."""
import math
import os
import struct
import subprocess
import time
import wave

import qelvo_e2e as e

SOURCE = "qelvo_mic_with_effects"
TAG = "qelvo.owner=qelvo-virtual-mic"


def sources():
    return sorted(line.split("\t")[1] for line in e.run("pactl", "list", "short", "sources").stdout.splitlines())


def our_modules():
    return [line for line in e.run("pactl", "list", "short", "modules").stdout.splitlines() if TAG in line]


def source_description(name):
    current = None
    for line in e.run("pactl", "list", "sources").stdout.splitlines():
        line = line.strip()
        if line.startswith("Name:"):
            current = line.split(":", 1)[1].strip()
        elif line.startswith("Description:") and current == name:
            return line.split(":", 1)[1].strip()
    return None


def tone_file(folder, hz=1000, seconds=1.2):
    path = os.path.join(folder, "tone.wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * hz * i / 44100)))
                               for i in range(int(44100 * seconds))))
    return path


def tone_level(samples, hz=1000):
    """Amplitude of the hz component (Goertzel) of a stretch of mono 44.1 kHz samples."""
    n = len(samples)
    if n == 0:
        return 0.0
    k = 2 * math.cos(2 * math.pi * hz / e.RATE)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + k * s1 - s2, s1
    return 2 * math.sqrt(max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / n


def tray_menu(board):
    icons = e.wait_for(e.tray_icons, 5, what="the board's tray icon")
    x, y, w, h = icons[0]
    e.click_at(x + w // 2, y + h // 2, button=3)

    def menus():
        found = []
        for i in e.top_windows_of(board.proc.pid):
            if i != board.window:
                gx, gy, gw, gh = e.window_geometry(i)
                if gw > 40 and gh > 60:
                    found.append((gx, gy, gw, gh))
        return found
    return e.wait_for(menus, 3, what="the tray menu")[0]


def write_choice(board, on):
    with open(board.settings_path(), "wb") as f:
        f.write(("[混音]\r\n开启=%s\r\n" % ("1" if on else "0")).encode("gb18030"))


def main():
    e.require_desktop(sound=True)
    before = sources()
    work = e.work_folder("qelvo-mix-")
    tone = tone_file(work)

    # On from the settings: the source is there, with its description, and records both the
    # microphone's tone and an effect clicked on the board.
    board = e.Board()
    write_choice(board, True)
    with e.scoped(board):
        board.start()
        e.wait_for(lambda: SOURCE in sources(), 5, what="the virtual microphone")
        assert source_description(SOURCE) == "Qelvo 麦克风（含音效）", source_description(SOURCE)
        assert len(our_modules()) == 3, our_modules()
        with e.MonitorRecorder(device=SOURCE) as rec:
            start = rec.now_index()
            subprocess.run(["paplay", "--device=" + e.MIC_SINK, tone], check=True, timeout=10)
            heard = rec.window(start, rec.now_index())
            assert tone_level(heard) > 1000, f"the microphone's tone is missing ({tone_level(heard):.0f})"

            e.wait_quiet(rec)
            start = rec.now_index()
            e.click_control(board.window, "常用鼓点2")
            e.record_for(rec, 2.5)
            heard = rec.window(start, rec.now_index())
            assert e.sounding(heard) > 0.3, "the effect is missing from the virtual microphone"
        # Switched off in the tray menu (its top item): the modules go, the sources are as before.
        mx, my, mw, mh = tray_menu(board)
        e.click_at(mx + mw // 2, my + 12)
        e.wait_for(lambda: SOURCE not in sources(), 5, what="the virtual microphone gone")
        assert not our_modules(), our_modules()
        assert sources() == before, (sources(), before)
        assert e.read_setting(board.settings_path(), "混音", "开启") == "0"

        # On again from the menu, then 退出: gone with the board.
        mx, my, mw, mh = tray_menu(board)
        e.click_at(mx + mw // 2, my + 12)
        e.wait_for(lambda: SOURCE in sources(), 5, what="the virtual microphone back")
        assert e.read_setting(board.settings_path(), "混音", "开启") == "1"
        e.click(board.window, *e.EXIT_LABEL)
        assert board.wait(10) == 0
        assert not our_modules() and sources() == before, (our_modules(), sources())

        # Killed: its modules stay; another program's module stays too. The next start (off)
        # removes ours only.
        board.start()
        e.wait_for(lambda: SOURCE in sources(), 5, what="the virtual microphone")
        board.proc.kill()
        board.proc.wait()
        assert len(our_modules()) == 3
        other = e.run("pactl", "load-module", "module-null-sink", "sink_name=someone_elses").stdout.strip()
        write_choice(board, False)
        board.start()
        e.wait_for(lambda: not our_modules(), 5, what="the leftovers removed")
        assert other in e.run("pactl", "list", "short", "modules").stdout.split(), "another program's module went"
        e.run("pactl", "unload-module", other)
        assert sources() == before, (sources(), before)
        board.stop()

    # No microphone: the default source is the monitor of an output. A loopback from it would
    # carry everything played back into the chat, so the switch stays off and says why.
    default = e.run("pactl", "get-default-source").stdout.strip()
    e.run("pactl", "set-default-source", e.BOARD_SINK + ".monitor")
    try:
        board = e.Board(env={"QT_LOGGING_RULES": "qelvo.microphone=true"})
        write_choice(board, True)
        with e.scoped(board):
            board.start()
            log = os.path.join(board.folder, "board.log")
            e.wait_for(lambda: "is the monitor of an output" in open(log, errors="replace").read(), 5,
                       what="the refusal in the log")
            assert "qelvo.microphone:" in open(log, errors="replace").read()
            assert SOURCE not in sources() and not our_modules(), (sources(), our_modules())
            board.stop()
    finally:
        e.run("pactl", "set-default-source", default)
    print("ok")


if __name__ == "__main__":
    main()
