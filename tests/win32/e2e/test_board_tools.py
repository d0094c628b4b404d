"""The tools page of the board as a Windows program: 检测 / 确定 store the wave output's name in
配置.ini next to the .exe, where the system's own profile reader (GetPrivateProfileStringA)
reads it; 挂机工具 covers the whole screen and lets go with the password; 记事本 keeps its text
across a restart."""
import time

import e2e_idle_lock as lock
import qelvo_e2e as e
import wine_e2e as w

e.require_desktop()
SECTION, KEY = e.SOUND_CARD_SETTING
NOTEPAD_TITLE = "Qelvo音频记事本"
PLACEHOLDER = "（#换行符）"


def open_notepad(board):
    e.focus(board.window)
    e.click_control(board.window, "工具列表")
    e.click_control(board.window, "记事本1")
    return e.wait_for_window(NOTEPAD_TITLE, pid=board.proc.pid, timeout=10)


def type_text(window, text):
    e.focus(window)
    for i, line in enumerate(text.split("\n")):
        if i:
            e.key("Return")
        if line:
            e.run("xdotool", "type", "--delay", "20", line)


def close_notepad(board, pad):
    e.run("wmctrl", "-i", "-c", hex(int(pad)))
    e.wait_for(lambda: not e.find_windows(NOTEPAD_TITLE), 5, what="the notepad closing")


board = w.WineBoard()
path = board.settings_path()
with e.scoped(board):
    board.start()
    # 检测 shows device 0's name, 确定 stores it once its box is closed.
    e.press_sound_card(board, "工具列表")
    e.press_sound_card(board, "声卡检测")
    time.sleep(0.3)
    e.press_sound_card(board, "声卡确定")
    e.screenshot("wine-soundcard-info.png")
    e.close_message_box("声卡信息：")
    e.wait_for(lambda: e.read_setting(path, SECTION, KEY) not in (None, e.SOUND_CARD_PROMPT), 5,
               what="the device's name stored")
    stored = e.read_setting(path, SECTION, KEY)
    print(f"stored sound card {stored!r}")
    assert stored and len(stored) <= 31
    assert w.profile_value(path, SECTION, KEY) == stored

    # 挂机工具: the cover over the whole screen, and away with the password.
    cover = lock.lock_with(board, "Pa55 w0rd")
    e.screenshot("wine-idle-lock-cover.png")
    assert w.profile_value(path, *lock.SETTING).startswith("$argon2id$")
    lock.type_into(cover, lock.ENTRY, "wrong")
    e.click(cover, *lock.UNLOCK)
    time.sleep(0.5)
    assert lock.is_cover(cover), "a wrong password ended the cover"
    lock.type_into(cover, lock.ENTRY, "Pa55 w0rd")
    e.click(cover, *lock.UNLOCK)
    e.wait_for(lambda: not e.find_windows(lock.TITLE), 5, what="the cover gone")

    # 记事本: what is typed is stored; after a restart the note is there to add to. (Typed in
    # ASCII: xdotool types other characters by remapping a key, which Wine reads only once.)
    pad = open_notepad(board)
    type_text(pad, "First line\nsecond")
    close_notepad(board, pad)
    e.wait_for(lambda: e.read_setting(path, "记事本", "内容") == "First line" + PLACEHOLDER + "second", 5,
               what=f"the note stored (it holds {e.read_setting(path, '记事本', '内容')!r})")
    e.click(board.window, *e.EXIT_LABEL)
    assert board.wait(10) == 0

    board.start()
    pad = open_notepad(board)
    e.focus(pad)
    e.key("ctrl+End")
    type_text(pad, "!")
    close_notepad(board, pad)
    e.wait_for(lambda: e.read_setting(path, "记事本", "内容") == "First line" + PLACEHOLDER + "second!", 5,
               what="the note stored again")
    assert w.profile_value(path, "记事本", "内容") == "First line" + PLACEHOLDER + "second!"
    assert board.alive()
print("ok")
