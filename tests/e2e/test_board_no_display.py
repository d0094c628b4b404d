"""Without a display the board says so in one line and ends with a non-zero status, whether
DISPLAY is missing or names a display that is not there."""
import os
import subprocess

import qelvo_e2e as e2e


def main():
    exe = os.path.join(e2e.BIN_DIR, e2e.BOARD_NAME)
    base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    for display in (None, ":4242", "nonsense"):
        env = dict(base)
        if display is not None:
            env["DISPLAY"] = display
        result = subprocess.run([exe], env=env, capture_output=True, text=True, timeout=20)
        lines = result.stderr.strip().splitlines()
        assert result.returncode == 1, f"DISPLAY={display}: exit status {result.returncode}, stderr {result.stderr!r}"
        assert len(lines) == 1 and "display" in lines[0], f"DISPLAY={display}: stderr {result.stderr!r}"
        assert result.stdout == ""


if __name__ == "__main__":
    main()
