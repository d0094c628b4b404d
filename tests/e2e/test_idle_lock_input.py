"""The idle lock's cover holds the keyboard and the pointer: whatever another program or the
window manager's own keys do to give another window the focus, typed keys and clicks reach
only the cover, and the cover takes the focus back; the hotkeys still play under it."""
import qelvo_e2e as e
import e2e_idle_lock as lock

e.require_desktop(sound=True)

with e.Board() as board:
    other, other_window = lock.other_program()
    popup, _ = lock.other_program("弹出窗口", "popup")  # unmanaged, above every window
    cover = lock.lock_with(board, "abc")
    e.time.sleep(0.3)

    ways = [
        ("xdotool windowactivate", lambda: e.run("xdotool", "windowactivate", other_window, check=False)),
        ("xdotool windowfocus", lambda: e.run("xdotool", "windowfocus", other_window, check=False)),
        ("wmctrl -a", lambda: e.run("wmctrl", "-i", "-a", hex(int(other_window)), check=False)),
        ("Alt+Shift+Tab (the window manager's cycling)", lambda: e.key("alt+shift+Tab")),
    ]
    through = []
    for what, way in ways:
        since = len(other.output())
        way()
        e.time.sleep(0.2)
        e.run("xdotool", "type", "--delay", "30", "zq")
        e.time.sleep(0.3)
        got = lock.keys_and_clicks(other, since)
        print(f"{what}, then z q typed: " + (f"reached the other window: {got}" if got else "nothing got through"))
        if got:
            through.append(what)
        back = lock.probe(cover, "check")
        lock.report_restore(f"{what}: the cover", back, 2000)

    # A click on a pop-up that lies above everything goes to the cover too.
    since = len(popup.output())
    e.click_at(750, 150)
    e.time.sleep(0.3)
    got = lock.keys_and_clicks(popup, since)
    print("click on another program's pop-up: " + (f"reached it: {got}" if got else "nothing got through"))
    if got:
        through.append("click on a pop-up")

    # The keys typed went to the cover's entry; F1 still plays as the hotkey it is.
    with e.MonitorRecorder() as rec:
        start = rec.now_index()
        e.key("F1")
        rec.wait_until(start + int(2.5 * e.RATE))
        score = e.clip_similarity(rec.window(start, start + int(2.5 * e.RATE)), 2)
        print(f"F1 under the cover: similarity {score:.2f} to 个人音效1")
    other.stop()
    popup.stop()
    assert not through, through
    assert score > 0.8, score
    lock.type_into(cover, lock.ENTRY, "abc")
    e.click(cover, *lock.UNLOCK)
    e.wait_for(lambda: not e.find_windows(lock.TITLE, pid=board.proc.pid), 5, what="the cover gone")
print("ok")
