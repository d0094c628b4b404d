"""RegisterHotKey on the hotkey back end's own message-only window: F3 sent to a Wine window
arrives as WM_HOTKEY with the registration's id."""
import time

from e2e_common import run, wait_for
from win32_desktop import require_desktop, start_probe

require_desktop(sound=False)
proc = start_probe("hotkey", "30")
try:
    assert proc.stdout.readline().strip() == "registered 1"
    assert proc.stdout.readline().strip() == "ready 1"
    window = wait_for(lambda: run("xdotool", "search", "--name", "qelvo-hotkey-probe", check=False).stdout.split(),
                      timeout=15, what="the probe's window")[0]
    run("xdotool", "windowactivate", "--sync", window, check=False)
    time.sleep(0.3)
    run("xdotool", "key", "--window", window, "F3")
    out, _ = proc.communicate(timeout=30)
finally:
    if proc.poll() is None:
        proc.kill()
        proc.wait()
print(out)
assert "hotkey 33003" in out.splitlines(), out
