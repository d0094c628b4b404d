"""The idle lock opens only with the password it was locked with: emptying or removing the
stored value, deleting 配置.ini, a folder that turns read-only, a crafted hash that would take
for ever to check, garbage or a huge value, all written while the cover is up, change nothing,
and the board keeps answering. The settings file is made for its owner only, and an existing
file keeps its mode."""
import os
import stat

import qelvo_e2e as e
import e2e_idle_lock as lock

e.require_desktop(sound=False)

SECTION = b"[\xb9\xd2\xbb\xfa\xb9\xa4\xbe\xdf]\r\n"  # [挂机工具] in GB18030
KEY = b"\xc3\xdc\xc2\xeb="  # 密码=
CRAFTED = "$argon2id$v=19$m=8,t=4000000000,p=1$c29tZXNhbHRzb21lc2FsdA$YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWE"


def write(path, value):
    with open(path, "wb") as f:
        f.write(SECTION + (KEY + value.encode() + b"\r\n" if value is not None else b""))


def mode(path):
    return stat.S_IMODE(os.stat(path).st_mode)


def gone(board):
    return not e.find_windows(lock.TITLE, pid=board.proc.pid)


def try_unlock(board, cover, entry, seconds):
    """Types the entry and presses 确认; True when the cover went within `seconds`."""
    lock.type_into(cover, lock.ENTRY, entry)
    e.click(cover, *lock.UNLOCK)
    deadline = e.time.time() + seconds
    while e.time.time() < deadline:
        if gone(board):
            return True
        e.time.sleep(0.05)
    return False


failures = []
with e.Board() as board:
    path = board.settings_path()
    cover = lock.lock_with(board, "Pa55")
    created = mode(path)
    print(f"配置.ini made by the lock: mode {created:04o}")
    if created != 0o600:
        failures.append(f"new file mode {created:04o}")

    cases = [
        ("the stored value emptied", lambda: write(path, "")),
        ("the key removed", lambda: write(path, None)),
        ("配置.ini deleted", lambda: os.remove(path)),
        ("a crafted hash with 4000000000 passes", lambda: write(path, CRAFTED)),
        ("garbage", lambda: write(path, "garbage")),
        ("a 1 MB value", lambda: write(path, "$argon2id$" + "A" * (1 << 20))),
    ]
    if os.geteuid() != 0:  # the superuser writes into a read-only folder all the same
        cases.append(("the folder made read-only", lambda: os.chmod(board.folder, 0o555)))
    for i, (what, tamper) in enumerate(cases):
        if i:
            cover = lock.lock_with(board, "Pa55")
        tamper()
        opened_empty = try_unlock(board, cover, "", 1.0)
        opened_other = not opened_empty and try_unlock(board, cover, "garbage", 1.0)
        answered = board.alive() and (opened_empty or opened_other or try_unlock(board, cover, "Pa55", 5.0))
        print(f"{what}: " + ("an EMPTY entry opened the cover" if opened_empty else
                             "another entry opened the cover" if opened_other else
                             "only the password opened it" if answered else
                             "the password did not open it (the board stopped answering)"))
        if opened_empty or opened_other or not answered:
            failures.append(what)
        os.chmod(board.folder, 0o755)
        if not answered:
            break

# A file that is there keeps its mode when the lock stores the password.
with e.Board() as board:
    path = board.settings_path()
    write(path, None)
    os.chmod(path, 0o640)
    cover = lock.lock_with(board, "abc")
    print(f"an existing 配置.ini of mode 0640 after the lock: {mode(path):04o}")
    if mode(path) != 0o640:
        failures.append("existing file mode")
assert not failures, failures
print("ok")
