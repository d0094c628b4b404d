"""The idle lock's cover stays in view, on top, on every desktop: other desktops, show-desktop,
minimising, hiding, unmapping, keeping it below or no longer above, another window's full
screen are all undone within 50 ms, as the window manager reports them; the window manager's
own keys for desktops do nothing while it holds the keyboard."""
import qelvo_e2e as e
import e2e_idle_lock as lock

e.require_desktop(sound=False)


def current_desktop():
    value = e.root_property("_NET_CURRENT_DESKTOP")
    return value[0] if value else None


def put_back(cover, other_window):
    """Undoes a case from outside, so that each case starts from a cover in place (where the
    cover does not do so itself)."""
    e.run("xdotool", "set_desktop", "0", check=False)
    e.run("wmctrl", "-k", "off", check=False)
    e.run("wmctrl", "-i", "-r", hex(int(other_window)), "-b", "remove,fullscreen", check=False)
    e.run("xdotool", "windowmap", str(cover), check=False)
    e.run("wmctrl", "-i", "-r", hex(int(cover)), "-b", "remove,hidden,below", check=False)
    e.run("wmctrl", "-i", "-r", hex(int(cover)), "-b", "add,above", check=False)
    e.run("wmctrl", "-i", "-r", hex(int(cover)), "-t", "0", check=False)
    e.run("xdotool", "windowactivate", str(cover), check=False)
    lock.probe(cover, "check")


with e.Board() as board:
    other, other_window = lock.other_program()
    cover = lock.lock_with(board, "abc")
    e.time.sleep(0.3)
    on_every_desktop = e.xprop(cover, "_NET_WM_DESKTOP") == "4294967295"
    print("the cover's desktop: " + e.xprop(cover, "_NET_WM_DESKTOP"))
    slow = []

    # The window manager's keys for desktops and show-desktop.
    for keys in (["ctrl+alt+Right"], ["super+F2"], ["super+d"], ["shift+alt+Right", "shift+alt+Left"]):
        before = current_desktop()
        for k in keys:
            e.key(k)
        e.time.sleep(0.3)
        result = lock.probe(cover, "check")
        what = " then ".join(keys)
        print(f"{what}: desktop {before} -> {current_desktop()}")
        if not lock.report_restore(what, result, 2000) or current_desktop() != before:
            slow.append(what)
            put_back(cover, other_window)

    # What other programs ask of the window manager.
    actions = [
        ("another window in full screen", ("fullscreen", other_window)),
        ("another window activated", ("activate", other_window)),
        ("minimised", ("minimise",)),
        ("hidden", ("hide",)),
        ("kept below", ("below",)),
        ("no longer above", ("not-above",)),
        ("unmapped", ("unmap",)),
        ("sent to desktop 3", ("send-to", "2")),
        ("the desktop shown", ("show-desktop",)),
        ("desktop 2 shown", ("desktop", "1")),
        ("desktop 1 shown", ("desktop", "0")),
    ]
    for what, action in actions:
        result = lock.probe(cover, *action)
        if not lock.report_restore(what, result):
            slow.append(what)
            put_back(cover, other_window)
        e.time.sleep(0.1)
    other.stop()
    assert not slow, slow
    assert on_every_desktop
    assert lock.is_cover(cover)
print("ok")
