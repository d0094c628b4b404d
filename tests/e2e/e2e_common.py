"""What every end-to-end helper shares: where the programs and tools are, the test desktop's
sound sinks, running commands, artifacts, waiting for a condition, ending what a test started.

Standard library only. Every test starts its own copy of the board in a private folder
(so that its settings file is its own) and ends it, whatever happens.
"""
import atexit
import contextlib
import os
import shutil
import subprocess
import tempfile
import time

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOUNDS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sounds")
BIN_DIR = os.environ.get("QELVO_BIN_DIR", "")
# The test tools (x11_probe, qelvo_layout_dump); beside bin/ in the build folder unless given.
TOOLS_DIR = os.environ.get("QELVO_TOOLS_DIR", "") or (
    os.path.join(os.path.dirname(os.path.abspath(BIN_DIR)), "e2e-tools") if BIN_DIR else "")
ARTIFACTS = os.environ.get("QELVO_ARTIFACTS", os.path.join(tempfile.gettempdir(), "qelvo-artifacts"))
BOARD_NAME = "Qelvo音频助手"
BOARD_SINK = os.environ.get("QELVO_BOARD_SINK", "")
MIC_SINK = os.environ.get("QELVO_MIC_SINK", "")
RATE = 44100  # monitor recordings are mono s16 at this rate


def require_desktop(sound=True):
    if not os.environ.get("DISPLAY"):
        raise SystemExit("this test runs inside tests/desktop-session")
    if sound and not BOARD_SINK:
        raise SystemExit("this test needs the session's sound server")


# Folders made by work_folder(); removed when the test script ends.
_work_folders = []


@atexit.register
def _remove_work_folders():
    for folder in _work_folders:
        shutil.rmtree(folder, ignore_errors=True)


def work_folder(prefix="qelvo-work-"):
    """A private folder in the system's temporary folder, removed when the test script ends
    (so a test may still read a stopped program's files there)."""
    folder = tempfile.mkdtemp(prefix=prefix)
    _work_folders.append(folder)
    return folder


def run(*cmd, check=True, timeout=20, **kw):
    """Runs a command and captures its output; with `check`, a failure is raised with the
    command's own output, which tells why."""
    result = subprocess.run(cmd, timeout=timeout, capture_output=True, text=True, **kw)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, cmd))} failed with status {result.returncode}:\n"
                             f"{result.stdout}{result.stderr}")
    return result


def artifact(name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    return os.path.join(ARTIFACTS, name)


def screenshot(name):
    path = artifact(name)
    run("import", "-window", "root", path)
    return path


@contextlib.contextmanager
def scoped(*objs):
    try:
        yield objs
    finally:
        for o in reversed(objs):
            with contextlib.suppress(Exception):
                o.stop()


def wait_for(predicate, timeout=5, interval=0.05, what="the condition"):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"{what} did not come true within {timeout} s")
