"""A sound server that stops answering for 5 s while the host keeps pressing F1 and then F6:
once it answers again it holds no more of the board's streams than before, and the board
still plays and stops."""
import os
import signal
import subprocess
import time

import qelvo_e2e as e

STALL = 5.0
PRESSES = 20


def sound_server_pid():
    # The server now running (the session writes it down again when it restarts the server).
    with open(os.path.join(os.environ["QELVO_SESSION_DIR"], "sound-pids")) as f:
        current = f.read().split()
    for pid in current:
        try:
            with open(f"/proc/{pid}/comm") as f:
                if f.read().strip() == "pulseaudio":
                    return int(pid)
        except OSError:
            pass
    raise AssertionError("the session's sound server is not among its processes")


def streams_of(pid):
    """Playback streams that the process `pid` holds on the sound server."""
    out = e.run("pactl", "list", "sink-inputs").stdout
    return sum(1 for block in out.split("Sink Input #")[1:]
               if f'application.process.id = "{pid}"' in block)


def main():
    e.require_desktop()
    server = sound_server_pid()
    with e.Board() as board:
        pid = board.proc.pid
        before = streams_of(pid)

        stopped_at = time.monotonic()
        os.kill(server, signal.SIGSTOP)
        try:
            for _ in range(PRESSES):
                e.key("F1")
                time.sleep(0.15)
            e.key("F6")
            time.sleep(max(0.0, STALL - (time.monotonic() - stopped_at)))
        finally:
            os.kill(server, signal.SIGCONT)
        assert board.alive(), "the board died during the stall"

        # Given a moment to answer everything that queued up, the server is back where it was.
        def settled():
            return streams_of(pid) <= before

        try:
            e.wait_for(settled, timeout=5, what="the streams left from the stall to go")
        except AssertionError:
            raise AssertionError(f"{streams_of(pid)} streams of the board left on the server after the stall "
                                 f"(before it: {before})") from None
        print(f"after a {STALL:.0f} s stall with {PRESSES} F1 presses and F6: "
              f"{streams_of(pid)} streams of the board on the server (before: {before})")

        # The board plays and stops as before.
        e.key("F1")
        e.wait_for(lambda: streams_of(pid) > before, timeout=5, what="F1 to play after the stall")
        e.key("F6")
        e.wait_for(settled, timeout=5, what="F6 to end the stream after the stall")
        assert board.alive()


if __name__ == "__main__":
    try:
        main()
    except subprocess.TimeoutExpired as exc:
        raise AssertionError(f"a command hung: {exc}") from None
