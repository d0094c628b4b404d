"""Dragging the volume knob writes the board sink's volume, one knob pixel per move event."""
import time

import qelvo_e2e as e2e

KNOB_START = e2e.control_rect("音量拖动")[0]   # the knob's left edge after start-up
KNOB_Y = e2e.control_centre("音量拖动")[1]     # a row inside the knob
GRAB = 15         # where in the knob the drag takes hold


def drag_knob(window, knob_left, to_x, settle=8):
    """Drag from GRAB px inside the knob to window x `to_x`, one pixel per event, then hold
    the pointer there for a few more move events (up and down one pixel) so the knob, which
    follows one pixel per event, has caught up with it before the button is released."""
    start = knob_left + GRAB
    step = 1 if to_x >= start else -1
    path = [(x, KNOB_Y) for x in range(start + step, to_x + step, step)]
    path += [(to_x, KNOB_Y + (i % 2)) for i in range(1, settle + 1)]
    e2e.drag(window, (start, KNOB_Y), path)


def expect_volume(left):
    raw = e2e.pulse_volume(e2e.slider_level(left))
    deadline = time.time() + 5
    while e2e.sink_volume() != [raw, raw] and time.time() < deadline:
        time.sleep(0.05)
    assert e2e.sink_volume() == [raw, raw], f"knob at {left}: sink {e2e.sink_volume()}, expected {raw} on both"


def main():
    e2e.require_desktop()
    e2e.set_sink_volume(65536)
    board = e2e.Board()
    try:
        board.start()
        time.sleep(0.5)
        assert e2e.sink_volume() == [65536, 65536], "start-up must leave the system volume alone"

        # Right by 18 px: 56 -> 74, the level of the knob's place (32768, 32769 on the sink).
        drag_knob(board.window, KNOB_START, KNOB_START + GRAB + 18)
        expect_volume(74)
        e2e.screenshot("slider_at_74.png")

        # Back left by 20 px: 74 -> 54.
        drag_knob(board.window, 74, 74 + GRAB - 20)
        expect_volume(54)

        # Far to the right, past the track's end: the knob stops at 107, 64571 on both channels.
        drag_knob(board.window, 54, 54 + GRAB + 80)
        expect_volume(107)
        assert e2e.sink_volume() == [64572, 64572]
        e2e.screenshot("slider_at_107.png")

        # Far to the left: the knob stops at 40, both channels at 0.
        drag_knob(board.window, 107, 107 + GRAB - 80)
        expect_volume(40)
        assert board.alive()
    finally:
        board.stop()
        e2e.set_sink_volume(65536)  # later tests record the sink's monitor


if __name__ == "__main__":
    main()
