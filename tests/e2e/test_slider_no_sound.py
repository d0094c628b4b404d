"""Without a sound server, dragging the volume knob warns once and the board stays usable."""
import os
import time

import qelvo_e2e as e2e

KNOB_Y = e2e.control_centre("音量拖动")[1]
WARNING_TITLE = "信息："
PAGE_AREA = e2e.control_rect("选择夹1")  # the category pages


def press_and_drag(window, pixels=6):
    start = e2e.control_rect("音量拖动")[0] + 15
    e2e.drag(window, (start, KNOB_Y), [(start + i, KNOB_Y) for i in range(1, pixels + 1)])


def main():
    e2e.require_desktop(sound=False)
    env = {}
    if e2e.BOARD_SINK:  # a session with sound: give this board a server that is not there
        env["PULSE_SERVER"] = "unix:" + os.path.join(os.environ.get("XDG_RUNTIME_DIR", "/tmp"), "no-server-here")
    board = e2e.Board(env=env)
    try:
        board.start()
        pid = board.proc.pid
        assert not e2e.find_windows(WARNING_TITLE, pid=pid)

        # One press and a drag of several move events: exactly one warning box.
        press_and_drag(board.window)
        box = e2e.wait_for_window(WARNING_TITLE, pid=pid, timeout=5)
        time.sleep(0.5)
        assert e2e.find_windows(WARNING_TITLE, pid=pid) == [box], "one warning per press"
        e2e.screenshot("slider_no_sound_warning.png")

        # Close it with its OK button, then move over the knob: the drag is over.
        e2e.close_message_box(WARNING_TITLE)
        wx, wy, _, _ = e2e.window_geometry(board.window)
        for dx in range(60, 80, 2):
            e2e.run("xdotool", "mousemove", "--sync", str(wx + dx), str(wy + KNOB_Y))
        time.sleep(0.3)
        assert not e2e.find_windows(WARNING_TITLE, pid=pid), "no further warning without a press"

        # The board still answers: a category click switches the page.
        before = e2e.region(e2e.window_pixels(board.window), *PAGE_AREA)
        e2e.click(board.window, 65 + 25, 15 + 10)  # 人物配音
        deadline = time.time() + 5
        while e2e.region(e2e.window_pixels(board.window), *PAGE_AREA) == before:
            assert time.time() < deadline, "the category click did not switch the page"
            time.sleep(0.1)

        # And the next press may warn again, once.
        press_and_drag(board.window)
        box = e2e.wait_for_window(WARNING_TITLE, pid=pid, timeout=5)
        time.sleep(0.3)
        assert e2e.find_windows(WARNING_TITLE, pid=pid) == [box]
        e2e.close_message_box(WARNING_TITLE)
        assert board.alive()
    finally:
        board.stop()


if __name__ == "__main__":
    main()
