"""The idle lock in the real board: the set-password dialog, the full-screen cover above the
board that takes back its place at once, F1 under the cover, the wrong and the right password,
close requests refused, and the board's CPU while the cover is up."""
import qelvo_e2e as e
import e2e_idle_lock as lock

e.require_desktop(sound=True)


def dark_pixels(window, rect):
    shot = e.Image(e.window_shot(window, "idle-lock-status.png"))
    return shot.count(rect, lambda p: max(p) < 90)


with e.Board() as board:
    dialog = lock.open_lock(board)
    e.wait_for(lambda: e.frame_extents(dialog), 3, what="the dialog's frame")
    x, y, w, h = e.window_geometry(dialog)
    left, right, top, bottom = e.frame_extents(dialog)
    assert (w + left + right, h + top + bottom) == lock.OUTER_SIZE, (w, h, left, right, top, bottom)
    sw, sh = lock.screen_size()
    assert abs(x - left + lock.OUTER_SIZE[0] // 2 - sw // 2) <= 2 and abs(y - top + lock.OUTER_SIZE[1] // 2 - sh // 2) <= 2, \
        (x, y)
    assert "_NET_WM_STATE_ABOVE" not in e.wm_state(dialog)
    assert int(dialog) not in e.client_windows() or "_NET_WM_WINDOW_TYPE_UTILITY" in e.xprop(dialog, "_NET_WM_WINDOW_TYPE")

    # A second press brings the same window forward; close requests are refused.
    e.click_control(board.window, "挂机工具1")
    e.time.sleep(0.3)
    assert e.find_windows(lock.TITLE, pid=board.proc.pid) == [dialog]
    e.send_close_message(dialog)
    e.focus(dialog)
    e.key("alt+F4")
    e.time.sleep(0.3)
    assert e.map_state(dialog) == "IsViewable"

    # Entries that differ only in case: the message, and the dialog stays.
    lock.type_into(dialog, lock.ENTRY, "a")
    lock.type_into(dialog, lock.REPEAT, "A")
    e.click(dialog, *lock.LOCK)
    e.close_message_box("提示：")
    assert e.map_state(dialog) == "IsViewable" and not lock.is_cover(dialog)
    e.screenshot("idle-lock-dialog.png")

    # Lock: the cover fills the screen, above the board.
    lock.type_into(dialog, lock.ENTRY, "Pa55 w0rd")
    lock.type_into(dialog, lock.REPEAT, "Pa55 w0rd")
    e.click(dialog, *lock.LOCK)
    e.wait_for(lambda: lock.is_cover(dialog), 5, what="the full-screen cover")
    assert "_NET_WM_STATE_ABOVE" in e.wm_state(dialog)
    e.wait_for(lambda: lock.stacking()[-1:] == [int(dialog)], 2, what="the cover on top")
    stored = e.read_setting(board.settings_path(), *lock.SETTING)
    assert stored.startswith("$argon2id$"), stored
    assert b"Pa55" not in open(board.settings_path(), "rb").read()
    e.screenshot("idle-lock-cover.png")

    # Another program moves or resizes it, or activates the board (kept on top itself) over
    # it: back within 50 ms.
    e.run("wmctrl", "-i", "-r", board.window, "-b", "add,above")
    for action in (("move", "100", "80"), ("resize", "400", "300"), ("activate", board.window)):
        result = lock.probe(dialog, *action)
        print(action[0], result)
        assert lock.restored_within(result, 50), (action, result)
    assert lock.is_cover(dialog)

    # Close requests to the cover are refused too.
    e.send_close_message(dialog)
    e.focus(dialog)
    e.key("alt+F4")
    e.time.sleep(0.3)
    assert lock.is_cover(dialog)

    # The board's CPU while the cover is up: the median of three seconds.
    shares = sorted(lock.cpu_share(board.proc.pid, 1.0) for _ in range(3))
    print("board CPU with the cover up: " + ", ".join(f"{s * 100:.2f} %" for s in shares) + " of a core")
    assert shares[1] <= 0.01, shares

    # F1 still plays under the cover.
    with e.MonitorRecorder() as rec:
        start = rec.now_index()
        e.key("F1")
        rec.wait_until(start + int(2.5 * e.RATE))
        score = e.clip_similarity(rec.window(start, start + int(2.5 * e.RATE)), 2)
        assert score > 0.8, score

    # A wrong password: the error in the status line, the cover stays; the right one ends it.
    locked_text = dark_pixels(dialog, (560, 1, 216, 39))  # past the end of 此机器正在挂机，请勿动
    lock.type_into(dialog, lock.ENTRY, "pa55 w0rd")
    e.click(dialog, *lock.UNLOCK)
    e.wait_for(lambda: dark_pixels(dialog, (560, 1, 216, 39)) > locked_text + 50, 3,
               what="the longer error text")
    assert lock.is_cover(dialog)
    lock.type_into(dialog, lock.ENTRY, "Pa55 w0rd")
    e.click(dialog, *lock.UNLOCK)
    e.wait_for(lambda: not e.find_windows(lock.TITLE, pid=board.proc.pid), 3, what="the cover gone")
    assert board.alive()

    # Opening it again shows the dialog, not the cover.
    again = lock.open_lock(board)
    e.time.sleep(0.3)
    assert not lock.is_cover(again)
print("ok")
