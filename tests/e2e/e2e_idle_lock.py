"""The idle lock in the real board: opening it, typing into its boxes, the cover's place on the
screen and in the stacking order, and the board's CPU time. Shared by the end-to-end test and
the CPU bench."""
import glob
import os
import time

import qelvo_e2e as e2e

LAYOUT = e2e.LAYOUTS["idle_lock"]
TITLE = LAYOUT["title"]
OUTER_SIZE = tuple(LAYOUT["outer"])
RECTS = {c["name"]: tuple(c["rect"]) for c in LAYOUT["controls"]}


def centre(name):
    x, y, w, h = RECTS[name]
    return (x + w // 2, y + h // 2)


# Client-area centres of the lock window's controls.
ENTRY = centre("编辑框1")
REPEAT = centre("编辑框2")
LOCK = centre("按钮1")
CANCEL = centre("按钮2")
UNLOCK = centre("按钮3")  # on the cover
STATUS = RECTS["透明标签3"]
SETTING = ("挂机工具", "密码")


def open_lock(board):
    """Presses 挂机工具1 on the tools page; returns the lock window's id."""
    e2e.wm_sync()  # the frame of a cover that just went takes no click
    e2e.click_control(board.window, "工具列表")
    e2e.click_control(board.window, "挂机工具1")
    return e2e.wait_for_window(TITLE, pid=board.proc.pid)


def type_into(window, point, text):
    """Clicks into an entry box, empties it and types the text, as a user who looks before
    clicking and waits for the caret. The window manager lags behind the programs under load:
    the frame of a window that just went (a message box, the cover) can still be there and
    take the click, and the window manager holds each click until it has focused and raised
    the window clicked while keys go straight to the focused window, so keys typed at once
    overtake the click."""
    e2e.wm_sync()
    e2e.click(window, *point)
    e2e.wm_sync()
    e2e.wait_for(lambda: e2e.has_focus(window), 5, what="the focus in the window clicked into")
    e2e.run("xdotool", "key", "--clearmodifiers", "ctrl+a", "BackSpace")
    if text:
        e2e.run("xdotool", "type", "--delay", "5", text)


def screen_size():
    out = e2e.run("xdpyinfo").stdout
    for line in out.splitlines():
        if "dimensions:" in line:
            w, h = line.split()[1].split("x")
            return int(w), int(h)
    raise AssertionError("no screen size")


def is_cover(window, place=None):
    """At 0, 0 with the screen's size (or at `place`, x, y, width, height), without a frame."""
    x, y, w, h = e2e.window_geometry(window)
    extents = e2e.frame_extents(window)
    return (x, y, w, h) == (place or (0, 0, *screen_size())) and (extents is None or not any(extents))


def stacking():
    """Window ids (ints) of the window manager's stacking list, bottom to top."""
    value = e2e.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING", check=False).stdout
    return [int(w.strip(), 16) for w in value.split("#", 1)[-1].split(",") if w.strip().startswith("0x")]


def lock_with(board, password, place=None):
    """Opens the lock, types the password twice, locks and waits for the full-screen cover
    (at `place` where the primary screen is not the whole display)."""
    window = open_lock(board)
    type_into(window, ENTRY, password)
    type_into(window, REPEAT, password)
    e2e.click(window, *LOCK)
    try:
        e2e.wait_for(lambda: is_cover(window, place), 5, what="the full-screen cover")
    except AssertionError:
        hints = e2e.run("xprop", "-id", str(window), "WM_NORMAL_HINTS", check=False).stdout.replace("\n", " ")
        print(f"the lock window at {e2e.window_geometry(window)}, frame {e2e.frame_extents(window)}, "
              f"states {e2e.wm_state(window)}, {e2e.map_state(window)}, {hints}")
        raise
    return window


def probe(cover, *action):
    """Runs cover_probe: {'changed': ms, 'restored': ms} since the change was requested; 'unseen'
    when the cover was back before the change could be seen; None for "never"."""
    out = e2e.run(os.path.join(e2e.TOOLS_DIR, "cover_probe"), str(cover), *action, check=False).stdout
    result = {"changed": None, "restored": None}
    for line in out.split("\n"):
        parts = line.split()
        if len(parts) == 2 and parts[0] in result and parts[1] != "never":
            result[parts[0]] = "unseen" if parts[1] == "unseen" else float(parts[1])
    return result


def restored_within(result, ms):
    """The cover was back within `ms` of the change (or never seen out of place)."""
    return result["restored"] == "unseen" or (result["restored"] is not None and result["restored"] <= ms)


def cpu_seconds(pid):
    """CPU time that all threads of the process have run, in seconds (scheduler nanoseconds)."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total / 1e9


def sched_totals(pid):
    """(CPU seconds, times scheduled in) of all threads of the process: each time a thread is
    put on a core after waiting counts as a wake-up."""
    cpu = runs = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                fields = f.read().split()
            cpu += int(fields[0])
            runs += int(fields[2])
        except (OSError, ValueError, IndexError):
            pass
    return cpu / 1e9, runs


def load(pid, seconds):
    """(share of one core, wake-ups per second) of the process over the next `seconds`."""
    (cpu0, runs0), start = sched_totals(pid), time.monotonic()
    time.sleep(seconds)
    cpu1, runs1 = sched_totals(pid)
    elapsed = time.monotonic() - start
    return (cpu1 - cpu0) / elapsed, (runs1 - runs0) / elapsed


def cpu_share(pid, seconds):
    """Share of one core the process used over the next `seconds`."""
    before, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - before) / (time.monotonic() - start)


def other_program(title="另一个程序", kind="listen"):
    """Another program's window (x11_probe), which prints the keys and clicks it gets; returns
    the probe and the window's id."""
    other = e2e.X11Probe(kind, title)
    window = other.wait_line("ready").split()[1]
    return other, window


def keys_and_clicks(other, since):
    """What the other program got after its first `since` lines."""
    return [line for line in other.output()[since:] if line.startswith(("key ", "button "))]


def report_restore(what, result, limit_ms=50):
    """Prints how long the cover took to come back after `what`; True when within the limit."""
    restored = result["restored"]
    if restored == "unseen":
        text = "back before the change could be seen"
    elif restored is None:
        text = "never back (2 s)"
    else:
        text = f"back on top after {restored:.1f} ms"
    print(f"{what}: {text}")
    return restored_within(result, limit_ms)
