"""录音软件1 in the real board, run from a folder with blanks in its path: the click writes the
built-in recorder next to the board (over whatever file had that name) and the recorder's window
appears; a second click while it runs leaves the running recorder alone and brings the
recorder's refusal of a second copy; two clicks 30 ms apart start one recorder, and a symbolic
link at the recorder's name is replaced, never followed."""
import atexit
import os
import shutil
import signal
import stat
import tempfile
import time

import qelvo_e2e as e
import recorder_e2e as r

e.require_desktop(sound=False)


def recorder_pids():
    return {e.window_pid(w) for w in e.find_windows(r.RECORDER_TITLE)} - {None}


def main():
    folder = tempfile.mkdtemp(prefix="qelvo board with blanks ")
    atexit.register(shutil.rmtree, folder, True)
    target = os.path.join(folder, r.RECORDER_NAME)
    with open(target, "wb") as f:
        f.write(b"an older, different file of that name" * 1000)
    built = open(os.path.join(e.BIN_DIR, r.RECORDER_NAME), "rb").read()
    started = set()
    board = e.Board(folder=folder)
    try:
        board.start()
        e.click_control(board.window, "工具列表")
        clicked = time.monotonic()
        e.click_control(board.window, "录音软件1")
        first = e.wait_for_window(r.RECORDER_TITLE, timeout=10)
        print(f"recorder window {time.monotonic() - clicked:.2f} s after the click")
        pid = e.window_pid(first)
        started.add(pid)
        assert open(target, "rb").read() == built, "the file is not the built-in recorder"
        assert os.stat(target).st_mode & stat.S_IXUSR
        # Started with no arguments, from the board's folder, as a program of its own.
        assert open(f"/proc/{pid}/cmdline", "rb").read().split(b"\0")[1:] == [b""]
        assert os.path.realpath(f"/proc/{pid}/exe") == os.path.realpath(target)
        assert os.readlink(f"/proc/{pid}/cwd") == folder
        assert board.alive() and not e.find_windows("信息：", pid=board.proc.pid), "the board showed something"

        # A second click while it runs: the file stays, and the new copy meets the guard.
        e.focus(board.window)
        e.click_control(board.window, "录音软件1")
        box = e.wait_for_window(e.REFUSAL_TITLE, timeout=10)
        second = e.window_pid(box)
        started.add(second)
        assert second != pid
        assert open(target, "rb").read() == built
        e.focus(box)
        e.key("Return")
        e.wait_for(lambda: not os.path.exists(f"/proc/{second}"), 5, what="the refused copy ending")
        assert os.path.exists(f"/proc/{pid}") and e.map_state(first) == "IsViewable", "the first recorder went"
        # (a search right after the box has gone may miss the window while it is restacked)
        e.wait_for(lambda: recorder_pids() == {pid}, 3, what="the first recorder alone")

        # Two clicks 30 ms apart with no recorder running, and a symbolic link at the name:
        # the link is replaced (the file it led to stays as it was), and one recorder runs.
        os.kill(pid, signal.SIGKILL)
        e.wait_for(lambda: not recorder_pids(), 5, what="the recorder gone")
        notes = os.path.join(tempfile.mkdtemp(prefix="qelvo-notes-"), "notes.txt")
        atexit.register(shutil.rmtree, os.path.dirname(notes), True)
        with open(notes, "w") as f:
            f.write("the host's notes")
        os.remove(target)
        os.symlink(notes, target)
        e.focus(board.window)
        x, y = e.control_centre("录音软件1")
        wx, wy, _, _ = e.window_geometry(board.window)
        e.move_pointer(wx + x, wy + y)
        e.run("xdotool", "click", "--repeat", "2", "--delay", "30", "1")
        box = e.wait_for_window(e.REFUSAL_TITLE, timeout=10)
        refused = e.window_pid(box)
        window = e.wait_for_window(r.RECORDER_TITLE, timeout=10)
        pid = e.window_pid(window)
        started |= {refused, pid}
        assert refused != pid
        assert open(notes).read() == "the host's notes", "the link was followed"
        assert not os.path.islink(target) and open(target, "rb").read() == built
        e.focus(box)
        e.key("Return")
        e.wait_for(lambda: not os.path.exists(f"/proc/{refused}"), 5, what="the refused copy ending")
        e.wait_for(lambda: recorder_pids() == {pid}, 3, what="one recorder")
        first = window

        # The recorder is a program of its own: ending the board leaves it running.
        board.stop()
        time.sleep(0.3)
        assert os.path.exists(f"/proc/{pid}") and e.map_state(first) == "IsViewable"
    finally:
        board.stop()
        for p in started | recorder_pids():
            try:
                os.kill(p, signal.SIGKILL)
            except (ProcessLookupError, TypeError):
                pass
    print("ok")


if __name__ == "__main__":
    main()
