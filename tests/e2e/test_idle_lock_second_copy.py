"""A second board started while the first one's idle lock covers the screen shows its refusal
unseen under the cover: the box closes by itself and the second copy ends with code 0; the
cover stays."""
import subprocess

import qelvo_e2e as e
import e2e_idle_lock as lock

e.require_desktop(sound=False)

REFUSAL_SECONDS = 20  # shell/startup.h

with e.Board() as first:
    cover = lock.lock_with(first, "abc")
    second = e.Board(folder=first.folder)
    try:
        second.start(wait_window=False)
        e.wait_for_window(e.REFUSAL_TITLE, pid=second.proc.pid, timeout=10)
        shown = e.time.time()
        try:
            code = second.wait(timeout=REFUSAL_SECONDS + 10)
        except subprocess.TimeoutExpired:
            code = None
        if code is None:
            print(f"the second copy still runs {REFUSAL_SECONDS + 10} s after its box appeared")
        else:
            print(f"the second copy ended {e.time.time() - shown:.1f} s after its box appeared, code {code}")
    finally:
        second.stop()
    assert code == 0, code
    assert first.alive() and lock.is_cover(cover)
print("ok")
