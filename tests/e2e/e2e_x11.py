"""X11 windows, pointer and keys of the test desktop: finding windows by title and process,
their geometry and properties, real clicks and drags (XTEST), the tray, and x11_probe as
another X program."""
import os
import subprocess
import threading
import time

from e2e_common import BOARD_NAME, TOOLS_DIR, run, wait_for


def window_title(window):
    """The window's _NET_WM_NAME (or WM_NAME) as text; '' when it has none."""
    out = run("xprop", "-id", str(window), "_NET_WM_NAME", "WM_NAME", check=False).stdout
    for line in out.splitlines():
        if "=" in line and '"' in line:
            value = line.split("=", 1)[1].strip()
            if value.startswith('"') and value.endswith('"') and len(value) > 2:
                return value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
    return ""


def window_pid(window):
    value = xprop(window, "_NET_WM_PID")
    return int(value) if value.isdigit() else None


def wait_for_window(title, pid=None, timeout=10, visible=True):
    """Window id (decimal text) of the first window with exactly this title.

    xdotool's own matching is only a first sieve: its pattern also matches windows with other
    names (such as a tray icon named after the program) and its --pid does not filter, so the
    title and the process are checked here exactly."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        args = ["xdotool", "search", "--all"]
        if visible:
            args.append("--onlyvisible")
        args += ["--name", "^" + title + "$"]
        for candidate in run(*args, check=False).stdout.split():
            if window_title(candidate) != title:
                continue
            if pid and window_pid(candidate) != pid:
                continue
            return candidate
        time.sleep(0.1)
    raise AssertionError(f"no window titled {title!r} appeared within {timeout} s")


def window_geometry(window):
    """(x, y, width, height) of the window's client area on the screen."""
    out = run("xwininfo", "-id", str(window)).stdout
    vals = {}
    for line in out.splitlines():
        line = line.strip()
        for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            if line.startswith(key + ":"):
                vals[key] = int(line.split(":")[1])
    return (vals["Absolute upper-left X"], vals["Absolute upper-left Y"], vals["Width"], vals["Height"])


def click(window, x, y, button=1):
    """A real click (XTEST) at client coordinates of the window."""
    wx, wy, _, _ = window_geometry(window)
    move_pointer(wx + x, wy + y)
    run("xdotool", "click", str(button))


def move_pointer(x, y):
    """Moves the pointer to screen coordinates and waits until it is there. (xdotool's --sync
    waits for a motion event that never comes when the pointer is already in place.)"""
    here = run("xdotool", "getmouselocation", "--shell").stdout
    if f"X={x}\n" in here and f"Y={y}\n" in here:
        return
    run("xdotool", "mousemove", "--sync", str(x), str(y))


def key(name, window=None):
    args = ["xdotool", "key"]
    if window:
        args += ["--window", str(window)]
    run(*args, name)


def find_windows(title, pid=None, visible=True):
    """Ids of all windows with exactly this title (possibly none)."""
    args = ["xdotool", "search", "--all"]
    if visible:
        args.append("--onlyvisible")
    if pid:
        args += ["--pid", str(pid)]
    args += ["--name", "^" + title + "$"]
    return run(*args, check=False).stdout.split()


def drag(window, start, path, step_delay=0.02):
    """A real left-button drag (XTEST) in client coordinates of the window: press at `start`,
    move through every point of `path` one event each, release at the last point."""
    wx, wy, _, _ = window_geometry(window)
    # No --sync here: it waits for a motion that never comes when the pointer is already there.
    args = ["xdotool", "mousemove", str(wx + start[0]), str(wy + start[1]), "sleep", str(step_delay),
            "mousedown", "1"]
    for x, y in path:
        args += ["sleep", str(step_delay), "mousemove", str(wx + x), str(wy + y)]
    args += ["sleep", str(step_delay), "mouseup", "1"]
    run(*args, timeout=20 + len(path) * (step_delay + 0.05))


def frame_extents(window):
    """(left, right, top, bottom) of the window manager's frame, or None before it is known."""
    out = run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS", check=False).stdout
    if "=" not in out:
        return None
    return tuple(int(v) for v in out.split("=", 1)[1].split(","))


def root_property(name):
    out = run("xprop", "-root", name, check=False).stdout
    if "=" not in out:
        return None
    return [int(v) for v in out.split("=", 1)[1].split(",")]


FULL_OPACITY = 0xFFFFFFFF


def xprop(window, prop):
    """Value text of one property of a window ('' when it is not set)."""
    out = run("xprop", "-id", str(window), prop, check=False).stdout.strip()
    if "=" not in out:
        return ""
    return out.split("=", 1)[1].strip()


def window_opacity(window):
    value = xprop(window, "_NET_WM_WINDOW_OPACITY")
    return int(value) if value else None


def wm_state(window):
    """The set of _NET_WM_STATE atoms of a window."""
    return {a.strip() for a in xprop(window, "_NET_WM_STATE").split(",") if a.strip()}


def map_state(window):
    """'IsViewable', 'IsUnMapped' or 'IsUnviewable' (None when the window is gone)."""
    out = run("xwininfo", "-id", str(window), check=False).stdout
    for line in out.splitlines():
        if line.strip().startswith("Map State:"):
            return line.split(":", 1)[1].strip()
    return None


def top_windows_of(pid):
    """Viewable top-level windows of a process, as decimal text: the managed ones of the window
    manager's client list and the unmanaged ones (pop-up menus) straight under the root."""
    out = run("xwininfo", "-root", "-children", check=False).stdout
    candidates = [int(line.split()[0], 16) for line in (l.strip() for l in out.splitlines())
                  if line.startswith("0x")]
    candidates += sorted(client_windows())
    result = []
    for window in dict.fromkeys(str(c) for c in candidates):
        if window_pid(window) == pid and map_state(window) == "IsViewable":
            result.append(window)
    return result


def client_windows():
    """Window ids (as ints) in the window manager's client list (what a taskbar shows)."""
    value = run("xprop", "-root", "_NET_CLIENT_LIST", check=False).stdout
    return {int(w.strip(), 16) for w in value.split("#", 1)[-1].split(",") if w.strip().startswith("0x")}


def tray_host_running():
    """Whether trayer, the test desktop's tray host, is up."""
    return bool(run("xdotool", "search", "--class", "^trayer$", check=False).stdout.strip())


def tray_icons(class_name=BOARD_NAME):
    """(x, y, width, height) of every icon docked in trayer whose window class is class_name."""
    panels = run("xdotool", "search", "--class", "^trayer$", check=False).stdout.split()
    icons = []
    for panel in panels:
        tree = run("xwininfo", "-id", panel, "-tree", check=False).stdout
        for line in tree.splitlines():
            if f'("{class_name}" ' in line or f'"{class_name}")' in line:
                # ... 22x22+0+0  +1257+1001
                parts = line.split()
                size = next(p for p in parts if "x" in p and "+" in p and p[0].isdigit())
                w, h = size.split("+")[0].split("x")
                absolute = parts[-1].lstrip("+").split("+")
                icons.append((int(absolute[0]), int(absolute[1]), int(w), int(h)))
    return icons


def click_at(x, y, button=1, repeat=1):
    run("xdotool", "mousemove", "--sync", str(x), str(y))
    run("xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button))


def wm_sync(timeout_ms=2000):
    """Waits until the window manager has handled every event the X server gave it so far: a
    click it holds in its own grab (to focus and raise the window clicked) has then reached
    the window, before any key typed after it. True once it answered."""
    out = run(os.path.join(TOOLS_DIR, "x11_probe"), "wm-sync", str(timeout_ms), check=False).stdout
    return out.strip() == "synced"


def has_focus(window):
    """Whether the window has the keyboard focus, which is where typed keys go."""
    return run("xdotool", "getwindowfocus", check=False).stdout.strip() == str(int(window))


def focus(window):
    run("xdotool", "windowactivate", "--sync", str(window), check=False)
    run("xdotool", "windowfocus", "--sync", str(window), check=False)


class X11Probe:
    """tests/e2e/tools/x11_probe as another X program: a key grabber or a focused window."""

    def __init__(self, *args):
        self.proc = subprocess.Popen([os.path.join(TOOLS_DIR, "x11_probe"), *args],
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.lines = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            with self.lock:
                self.lines.append(line.strip())

    def wait_line(self, prefix, timeout=5):
        def found():
            with self.lock:
                return next((l for l in self.lines if l.startswith(prefix)), None)
        return wait_for(found, timeout, what=f"x11_probe printing {prefix!r}")

    def output(self):
        with self.lock:
            return list(self.lines)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=5)


def send_close_message(window):
    """WM_DELETE_WINDOW from another program, straight to the window."""
    run(os.path.join(TOOLS_DIR, "x11_probe"), "delete", str(window))


def xdotool_timed(*args):
    """Runs one xdotool command and returns the monotonic time just after its last event left:
    xdotool sends the events, flushes them to the X server, then starts `date`, so the time
    `date` prints is just after (by the start of one small process)."""
    wall_minus_mono = time.time() - time.monotonic()
    out = subprocess.run(["xdotool", *args, "exec", "--sync", "date", "+%s.%N"], check=True,
                         capture_output=True, text=True, timeout=20).stdout
    return float(out.strip()) - wall_minus_mono

