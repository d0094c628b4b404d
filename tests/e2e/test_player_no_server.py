"""Without a sound server the player accepts clips, stays silent and keeps running, with no
wait on the missing server; a server that appears later, or restarts, is found again."""
import os
import time

import qelvo_e2e as e


def heard(server, tool, number, seconds=1.0):
    """Peak at the private server's monitor while clip `number` loops for `seconds`."""
    with e.MonitorRecorder(device=server.sink + ".monitor", env=server.env) as rec:
        accepted, before, _ = tool.play(number, loop=True)
        assert accepted
        end = rec.index_at(before + seconds)
        rec.wait_until(end)
        level = e.peak(rec.window(rec.index_at(before), end))
        tool.stop_all()
        return level


def main():
    e.require_desktop(sound=False)

    # A socket nobody listens on.
    dead = {"PULSE_SERVER": "unix:" + os.path.join(e.work_folder("qelvo-no-server-"), "no-server")}
    with e.PlayClip(env=dead) as tool:
        started = time.monotonic()
        for number, loop in ((24, True), (14, False), (3, False), (24, True)):
            accepted, before, after = tool.play(number, loop)
            assert accepted and after - before < 0.05, "play took %.3f s" % (after - before)
            tool.send("sleep 0.2")
        before, after = tool.stop_all()
        assert after - before < 0.05
        assert tool.quit() == 0
        print("no server: four plays and a stop in %.2f s" % (time.monotonic() - started))
        assert time.monotonic() - started < 3.0, "the missing server slowed the player down"

    server = e.SoundServer()
    try:
        with e.PlayClip(env={"PULSE_SERVER": server.env["PULSE_SERVER"]}) as tool:
            accepted, _, _ = tool.play(24, loop=True)  # no server yet: silent
            assert accepted
            time.sleep(0.3)
            tool.stop_all()

            server.start()
            level = heard(server, tool, 24)
            print("server appeared later: peak %d" % level)
            assert level > 4000, "the player did not find the server that appeared"

            # The server ends in the middle of a loop, and comes back.
            accepted, _, _ = tool.play(24, loop=True)
            time.sleep(0.5)
            server.stop()
            time.sleep(0.3)
            accepted, before, after = tool.play(14)
            assert accepted and after - before < 0.05
            server.start()
            level = heard(server, tool, 24)
            print("server restarted: peak %d" % level)
            assert level > 4000, "the player did not reconnect after the server restarted"
            assert tool.quit() == 0
    finally:
        server.cleanup()


if __name__ == "__main__":
    main()
