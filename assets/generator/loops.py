"""The five drum loops. Each is a whole number of bars that exactly fills its clip."""

import drums
from mixing import midi


def drum_24(clip):
    # 2 bars in 158126 frames at 44100 Hz: 133.9 beats a minute.
    # Straight rock beat: kick on 1 and 3 (with pickups), snare on 2 and 4, eighth hats.
    r = clip.rate
    loop = drums.Loop(clip.frames, r, bars=2, stereo=False)
    loop.pattern("x.....x.x.......x.....x...x.x...", drums.kick(r), 1.0)
    loop.pattern("....x.......x.......x.......x..o", drums.snare(r), 0.8)
    loop.pattern("x.o.x.o.x.o.x.o.x.o.x.o.x.o.x.x.", drums.hat(r), 0.35)
    loop.hit(0, drums.hat(r, open_=True), 0.25)
    loop.room(0.1)
    return [loop.left]


def drum_17(clip):
    # 4 bars in 144691 frames at 22050 Hz: 146.3 beats a minute.
    # Disco: four-on-the-floor, off-beat open hats, claps, a walking bass.
    r = clip.rate
    loop = drums.Loop(clip.frames, r, bars=4)
    loop.pattern("x...x...x...x...", drums.kick(r), 1.0)
    loop.pattern("....x.......x...", drums.clap(r), 0.55, pan=0.1)
    loop.pattern("....x.......x...", drums.snare(r), 0.35)
    loop.pattern("..x...x...x...x.", drums.hat(r, open_=True), 0.22, pan=0.35)
    loop.pattern("xoxoxoxoxoxoxoxo", drums.hat(r), 0.16, pan=-0.3)
    step = loop.step_length()
    bass = [(0, 36), (3, 36), (6, 48), (8, 36), (10, 39), (12, 41), (14, 43)]
    roots = [0, 0, 5, 7]
    for bar in range(4):
        for s, m in bass:
            loop.hit(bar * 16 + s, drums.bass_note(r, midi(m + roots[bar]), step * 1.8), 0.45)
    loop.hit(0, drums.hat(r, open_=True, seed=8), 0.3, pan=-0.5)
    loop.hit(60, drums.tom(r, 180), 0.5, pan=-0.4)
    loop.hit(62, drums.tom(r, 130), 0.5, pan=0.4)
    loop.room(0.12)
    return [loop.left, loop.right]


def drum_15(clip):
    # 2 bars in 82330 frames at 22050 Hz: 128.6 beats a minute.
    # House groove: steady kick, claps on 2 and 4, shaker sixteenths, open hat off-beats.
    r = clip.rate
    loop = drums.Loop(clip.frames, r, bars=2)
    loop.pattern("x...x...x...x...", drums.kick(r, tune=0.95), 1.0)
    loop.pattern("....x.......x...", drums.clap(r), 0.6)
    loop.pattern("..x...x...x...x.", drums.hat(r, open_=True), 0.2, pan=0.3)
    loop.pattern("xooxxooxxooxxoox", drums.shaker(r), 0.2, pan=-0.35)
    loop.pattern("...........x..x.", drums.rim(r), 0.25, pan=0.5)
    loop.room(0.12)
    return [loop.left, loop.right]


def drum_23(clip):
    # 2 bars in 81709 frames at 22050 Hz: 129.5 beats a minute.
    # Funky breakbeat with ghost notes and a little swing.
    r = clip.rate
    loop = drums.Loop(clip.frames, r, bars=2)
    sw = 0.18
    loop.pattern("x.x.......x..x..x.x.......x.....", drums.kick(r, tune=1.05), 1.0, swing=sw)
    loop.pattern("....x..o.o..x..o....x..o.o..x.oo", drums.snare(r, tone=210), 0.75, swing=sw)
    loop.pattern("x.x.x.x.x.x.x.x.", drums.hat(r), 0.3, pan=0.25, swing=sw)
    loop.hit(14, drums.hat(r, open_=True), 0.25, pan=0.25)
    loop.hit(30, drums.hat(r, open_=True), 0.25, pan=0.25)
    loop.room(0.12)
    return [loop.left, loop.right]


def drum_08(clip):
    # 2 bars in 81921 frames at 22050 Hz: 129.2 beats a minute.
    # Tom groove: tribal toms around the stereo field, kick and rim clicks.
    r = clip.rate
    loop = drums.Loop(clip.frames, r, bars=2)
    loop.pattern("x..x..x...x..x..", drums.kick(r), 0.9)
    loop.pattern("....x.......x...", drums.snare(r), 0.55)
    loop.pattern("..x..x....x..x.x", drums.tom(r, 120), 0.55, pan=-0.5)
    loop.pattern("x.......x..x....", drums.tom(r, 170), 0.5, pan=0.5)
    loop.pattern("x.xxx.xxx.xxx.xx", drums.rim(r), 0.18, pan=0.2)
    loop.pattern("x.o.x.o.x.o.x.o.", drums.shaker(r), 0.18, pan=-0.2)
    loop.room(0.12)
    return [loop.left, loop.right]


