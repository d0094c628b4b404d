"""A sound server that stops answering (here: stopped with SIGSTOP) holds up only the
sound-card line, not the board: while 检测 and 确定 wait for the device name, 置顶 answers at
once; the caption and the message come when the deadline is in, and once the server answers
again the check works as before. On a sound server of the test's own."""
import os
import signal
import time

import qelvo_e2e as e

SECTION, KEY = e.SOUND_CARD_SETTING
LIMIT = 0.3  # seconds for 置顶 to answer; the device-name deadline is 1 s


def topmost_answer_time(w, expected):
    """Clicks 置顶 and returns the seconds until the above state is `expected`."""
    x, y = e.TOPMOST_LABEL
    wx, wy, _, _ = e.window_geometry(w)
    clicked = e.xdotool_timed("mousemove", str(wx + x), str(wy + y), "click", "1")
    e.wait_for(lambda: ("_NET_WM_STATE_ABOVE" in e.wm_state(w)) == expected, 10, interval=0.005,
               what=f"above state {expected}")
    return time.monotonic() - clicked


def main():
    e.require_desktop(sound=False)
    server = e.SoundServer().start()
    pid = server.procs[0].pid
    board = e.Board(env={"PULSE_SERVER": server.env["PULSE_SERVER"]})
    path = board.settings_path()
    try:
        with e.scoped(board):
            board.start()
            w = board.window
            e.press_sound_card(board, "工具列表")

            os.kill(pid, signal.SIGSTOP)
            e.press_sound_card(board, "声卡检测")
            answered = topmost_answer_time(w, True)
            print("while 检测 waits: 置顶 answered in %.3f s" % answered)
            assert answered < LIMIT, answered

            # The caption is now what the deadline left (nothing), so 确定 asks for the names.
            time.sleep(1.2)
            e.press_sound_card(board, "声卡确定")
            answered = topmost_answer_time(w, False)
            print("while 确定 waits: 置顶 answered in %.3f s" % answered)
            assert answered < LIMIT, answered
            e.close_message_box("声卡信息：", timeout=5)
            e.wait_for(lambda: e.read_setting(path, SECTION, KEY) == "", 3, what="the empty caption stored")

            os.kill(pid, signal.SIGCONT)
            e.press_sound_card(board, "声卡检测")
            time.sleep(0.5)
            e.press_sound_card(board, "声卡确定")
            e.close_message_box("声卡信息：", timeout=5)
            e.wait_for(lambda: e.read_setting(path, SECTION, KEY) == "Null Output", 3,
                       what="the detected name stored")
            assert board.alive()
    finally:
        os.kill(pid, signal.SIGCONT)
        server.cleanup()
    print("ok")


if __name__ == "__main__":
    main()
