"""With two monitors side by side, the idle lock covers both: the second one gets a cover of
its own, kept above the windows there (another program's and the board's own), and nothing
there gets a key or a click."""
import qelvo_e2e as e
import e2e_idle_lock as lock
import window_manager as wm

e.require_desktop(sound=False)

LEFT, RIGHT = wm.TWO_SCREENS


def covers_of(board, cover):
    """The board's viewable windows other than the lock window that lie exactly over the
    second monitor."""
    found = []
    for w in e.top_windows_of(board.proc.pid):
        if int(w) != int(cover) and e.window_geometry(w) == RIGHT:
            found.append(w)
    return found


display = wm.PrivateDisplay(two_screens=True).start()
failures = []
try:
    with e.Board() as board:
        other, other_window = lock.other_program()
        e.run("xdotool", "windowmove", "--sync", other_window, str(RIGHT[0] + 200), "100", check=False)
        clicked = e.time.monotonic()
        cover = lock.lock_with(board, "abc", LEFT)
        try:
            e.wait_for(lambda: covers_of(board, cover), 3, what="a cover over the second monitor")
            second = covers_of(board, cover)[0]
            print(f"the second monitor covered {(e.time.monotonic() - clicked) * 1000:.0f} ms after the lock was opened "
                  "(typing the password twice and 确认 included)")
        except AssertionError:
            second = None
            print("the second monitor is not covered")
            failures.append("second monitor not covered")
        x, y, w, h = e.window_geometry(cover)
        print(f"the lock window covers {w}x{h}+{x}+{y}")
        if (x, y, w, h) != LEFT:
            failures.append(f"the lock window at {w}x{h}+{x}+{y}")

        if second:
            # Another program activates its window on the second monitor, or the board's own
            # main window: the second monitor's cover is back above every window but the lock
            # window within 50 ms, and so is the lock window on the first.
            for what, activated in (("a window on the second monitor", other_window), ("the board's window", board.window)):
                result = lock.probe(f"{second}+{int(cover)}@{','.join(map(str, RIGHT))}", "activate", activated)
                if not lock.report_restore(f"{what} activated: the second cover above all", result):
                    failures.append(f"{what} activated: the second cover not back on top")
                result = lock.probe(f"{cover}+{int(second)}@{','.join(map(str, LEFT))}", "check")
                if not lock.report_restore(f"{what} activated: the lock window above all", result):
                    failures.append(f"{what} activated: the lock window not back on top")
            if not wm.above(second, other_window) or not wm.above(second, board.window):
                failures.append("another window above the second cover")

        # Clicks and keys on the second monitor's window.
        since = len(other.output())
        e.click_at(RIGHT[0] + 250, 150)
        e.run("xdotool", "type", "--delay", "30", "zq")
        e.time.sleep(0.3)
        got = lock.keys_and_clicks(other, since)
        print("a click and z q on the second monitor's window: " + (f"reached it: {got}" if got else "nothing got through"))
        if got:
            failures.append("input reached the second monitor")
        other.stop()
finally:
    display.stop()
assert not failures, failures
print("ok")
