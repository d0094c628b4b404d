"""A second start of the board's file name is refused with a message and exit code 0; a copy
under another file name starts; of two copies started at the same moment exactly one runs."""
import os
import time

import qelvo_e2e as e

e.require_desktop(sound=False)


def refusal_box(pid):
    return e.wait_for_window(e.REFUSAL_TITLE, pid=pid, timeout=10)


def close_with_return(box):
    e.focus(box)
    e.key("Return")


def close_with_wm(box):
    e.run("wmctrl", "-i", "-c", hex(int(box)))


with e.Board() as first:
    place = e.window_geometry(first.window)
    assert len(e.tray_icons()) == 1
    cases = [
        ("same executable, closed with Return", first.folder, close_with_return),
        ("same file name in another folder, closed by the window manager", None, close_with_wm),
    ]
    for what, folder, close in cases:
        second = e.Board(folder=folder)
        try:
            second.start(wait_window=False)
            box = refusal_box(second.proc.pid)
            e.screenshot("startup-refusal.png")
            # The refused copy shows nothing else: no board window, no tray icon.
            assert [e.window_title(x) for x in e.top_windows_of(second.proc.pid)] == [e.REFUSAL_TITLE], what
            assert len(e.tray_icons()) == 1, what
            close(box)
            assert second.wait(5) == 0, what
        finally:
            second.stop()
        assert first.alive(), what
        assert e.map_state(first.window) == "IsViewable", what
        assert e.window_geometry(first.window) == place, what

    # A copy under another file name is another program: it starts.
    with e.Board(file_name=e.BOARD_NAME + "-副本") as other:
        assert other.alive()
        assert e.map_state(other.window) == "IsViewable"
        assert e.tray_icons(e.BOARD_NAME + "-副本"), "the copy has no tray icon"
    assert first.alive()


def shown(board):
    """What a starting copy shows: "board", "refusal", or None while it shows neither yet."""
    titles = [e.window_title(w) for w in e.top_windows_of(board.proc.pid)]
    if e.BOARD_TITLE in titles:
        return "board"
    return "refusal" if e.REFUSAL_TITLE in titles else None


# Two copies of one file started together: one runs, the other says so and ends.
for round_ in range(3):
    a = e.Board()
    b = e.Board(folder=a.folder)
    try:
        a.start(wait_window=False)
        b.start(wait_window=False)
        e.wait_for(lambda: shown(a) and shown(b), 10, what="both copies to show something")
        time.sleep(0.5)  # neither changes its mind
        outcomes = sorted([shown(a), shown(b)])
        assert outcomes == ["board", "refusal"], f"round {round_}: {outcomes}"
        refused, running = (a, b) if shown(a) == "refusal" else (b, a)
        close_with_return(refusal_box(refused.proc.pid))
        assert refused.wait(5) == 0
        assert running.alive() and len(e.tray_icons()) == 1
    finally:
        a.stop()
        b.stop()
