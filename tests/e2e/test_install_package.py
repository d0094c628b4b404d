"""The Debian package of the build: its files, Debian's own checker on it, the unpacked board
run from a folder it may not write (its settings in the user's config folder), and, for root,
the package installed with dpkg and every control of the tools page used by root's board,
after which /usr is as dpkg installed it."""
import os
import shutil
import struct
import subprocess
import sys
import time

import qelvo_e2e as e2e
import e2e_idle_lock as lock
from test_notepad import NOTEPAD_TITLE, open_notepad

BUILD_DIR = os.environ["QELVO_BUILD_DIR"]
APP_ID = "org.qelvo.board"
SECTION, KEY = e2e.SOUND_CARD_SETTING
RECORDER_NAME = "Qelvo音频录音软件"
PROGRAM_DIR = "usr/lib/qelvo"
# The commands on the PATH and the programs they start.
COMMANDS = {"qelvo": e2e.BOARD_NAME, "qelvo-recorder": RECORDER_NAME}

# Information-level tags of lintian that the package may carry; any error or warning fails.
ALLOWED_INFO = {
    # cpack strips with plain `strip`, which leaves the compiler's version note
    "binary-has-unneeded-section",
}
# Only a build without the packager's flags (a developer's build) may lack these.
HARDENING_INFO = {"hardening-no-fortify-functions", "hardening-no-bindnow"}


def make_package(work):
    out = os.path.join(work, "package")
    e2e.run("cpack", "-G", "DEB", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", out, timeout=240)
    debs = [f for f in os.listdir(out) if f.endswith(".deb")]
    assert len(debs) == 1, debs
    return os.path.join(out, debs[0])


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


def built_as_packager():
    """Whether the build has the packager's hardening flags (scripts/packager-flags)."""
    cache = {}
    with open(os.path.join(BUILD_DIR, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            name, _, value = line.rstrip("\n").partition("=")
            cache[name.split(":")[0]] = value
    return "-D_FORTIFY_SOURCE" in cache.get("CMAKE_CXX_FLAGS", "") and "-z,now" in cache.get(
        "CMAKE_EXE_LINKER_FLAGS", "")


def check_files(deb, root):
    e2e.run("dpkg-deb", "-x", deb, root)
    fields = e2e.run("dpkg-deb", "-f", deb, "Package", "Depends").stdout
    assert "Package: qelvo" in fields, fields
    for lib in ("libqt6widgets6", "libpulse0", "libxcb1", "qt6-qpa-plugins"):
        assert lib in fields, f"{lib} missing from the dependencies: {fields}"
    commands = {c: p for c, p in COMMANDS.items() if os.path.exists(os.path.join(e2e.BIN_DIR, p))}
    assert "qelvo" in commands
    for command, program in commands.items():
        exe = os.path.join(root, PROGRAM_DIR, program)
        assert os.access(exe, os.X_OK), f"{exe} is not an installed program"
        link = os.path.join(root, "usr/bin", command)
        assert os.readlink(link) == "../lib/qelvo/" + program, (link, os.readlink(link))
        assert os.path.exists(os.path.join(root, f"usr/share/man/man1/{command}.1.gz")), command
    assert sorted(os.listdir(os.path.join(root, "usr/bin"))) == sorted(commands), "only ASCII commands on the PATH"
    share = os.path.join(root, "usr/share")
    for size in (32, 48, 256):
        icon = os.path.join(share, f"icons/hicolor/{size}x{size}/apps/{APP_ID}.png")
        assert png_size(icon) == (size, size), icon
    desktop = os.path.join(share, f"applications/{APP_ID}.desktop")
    entry = open(desktop, encoding="utf-8").read()
    for line in (f"Name={e2e.BOARD_NAME}", "Exec=qelvo", f"Icon={APP_ID}", "Categories=AudioVideo;Audio;"):
        assert line in entry.splitlines(), f"{line!r} not in the desktop entry"
    e2e.run("desktop-file-validate", desktop)
    e2e.run("appstreamcli", "validate", "--no-net", os.path.join(share, f"metainfo/{APP_ID}.metainfo.xml"))
    for doc in ("copyright", "changelog.gz"):
        assert os.path.isfile(os.path.join(share, "doc/qelvo", doc)), doc
    # Nothing outside /usr: removing the package leaves nothing behind.
    assert sorted(os.listdir(root)) == ["usr"], os.listdir(root)


def check_lintian(deb):
    allowed = ALLOWED_INFO if built_as_packager() else ALLOWED_INFO | HARDENING_INFO
    result = e2e.run("lintian", "--no-cfg", "--display-info", deb, check=False, timeout=120)
    tags = [line.split() for line in result.stdout.splitlines() if line[1:3] == ": "]
    found = [t for t in tags if t[0] in ("E:", "W:") or (t[0] == "I:" and t[2] not in allowed)]
    assert not found, "lintian:\n" + result.stdout
    assert result.returncode == 0, f"lintian failed ({result.returncode}):\n{result.stdout}{result.stderr}"
    print("lintian:", ", ".join(sorted({t[2] for t in tags})) or "nothing to say")


class PackagedBoard:
    """The packaged board started by `command`, with its own log."""

    def __init__(self, command, env, log):
        self.command = command
        self.env = env
        self.log = log
        self.proc = None
        self.window = None

    def start(self):
        self.proc = subprocess.Popen(self.command, cwd="/", env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        try:
            self.window = e2e.wait_for_window(e2e.BOARD_TITLE, pid=self.proc.pid)
        except AssertionError as error:
            self.log.flush()
            with open(self.log.name, errors="replace") as f:
                raise AssertionError(f"{error}; the board's output:\n{f.read()}") from None

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)


def read_only_command(folder):
    """The board in `folder`, started where it may not write: a folder without write
    permission, or for root (who may write there anyway) the folder mounted read-only in a
    mount namespace of the board's own."""
    exe = os.path.join(folder, e2e.BOARD_NAME)
    if os.geteuid() != 0:
        os.chmod(folder, 0o555)
        return [exe]
    return ["unshare", "--mount", "--", "sh", "-c",
            'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && exec "$2"', "_", folder, exe]


def start_recorder(board, exe):
    """Clicks 录音软件1 and ends the recorder that starts, after checking it runs from `exe`."""
    e2e.click_control(board.window, "录音软件1")
    recorder = e2e.wait_for_window(RECORDER_NAME)
    pid = e2e.window_pid(recorder)
    assert os.path.samefile(f"/proc/{pid}/exe", exe), os.readlink(f"/proc/{pid}/exe")
    os.kill(pid, 15)


def check_read_only_run(root, work):
    folder = os.path.join(root, PROGRAM_DIR)
    config = os.path.join(work, "config")
    env = dict(os.environ, XDG_CONFIG_HOME=config)
    stored = os.path.join(config, "qelvo", "配置.ini")
    with open(os.path.join(work, "board.log"), "w") as log:
        board = PackagedBoard(read_only_command(folder), env, log)
        with e2e.scoped(board):
            board.start()
            e2e.press_sound_card(board, "工具列表")
            e2e.press_sound_card(board, "声卡检测")
            time.sleep(0.3)
            e2e.press_sound_card(board, "声卡确定")
            e2e.close_message_box("声卡信息：")
            e2e.wait_for(lambda: e2e.read_setting(stored, SECTION, KEY) == "Qelvo测试声卡",
                         what="the sound card stored in the user's config folder")
            board.stop()
            assert not os.path.exists(os.path.join(folder, "配置.ini"))

            # The next start reads it back from there: confirming without a detect shows the
            # stored name, not the prompt.
            board.start()
            e2e.press_sound_card(board, "工具列表")
            time.sleep(0.3)
            e2e.press_sound_card(board, "声卡确定")
            e2e.close_message_box("声卡信息：")
            assert e2e.read_setting(stored, SECTION, KEY) == "Qelvo测试声卡"

            # 录音软件1 cannot write beside the board: it starts the recorder installed there.
            start_recorder(board, os.path.join(folder, RECORDER_NAME))
            board.stop()
    os.chmod(folder, 0o755)


def tree(folder):
    """Every entry below `folder` with its kind, size and change time."""
    entries = {}
    for parent, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(parent, name)
            info = os.lstat(path)
            entries[os.path.relpath(path, folder)] = (info.st_mode, info.st_size, info.st_mtime_ns, info.st_ctime_ns)
    return entries


def installed_run_by_root(deb, work):
    """In a mount namespace of its own, with this system's /usr and dpkg's database overlaid
    by layers in a private tmpfs (so the system itself stays as it was): the package installed
    with dpkg, the board started as root through the command `qelvo`, every control of the tools
    page used, and then /usr is as dpkg left it."""
    layers = os.path.join(work, "layers")
    os.makedirs(layers)
    e2e.run("mount", "-t", "tmpfs", "tmpfs", layers)
    for name, folder in (("usr", "/usr"), ("dpkg", "/var/lib/dpkg")):
        upper, scratch = os.path.join(layers, name), os.path.join(layers, name + ".work")
        os.makedirs(upper)
        os.makedirs(scratch)
        e2e.run("mount", "-t", "overlay", "overlay", "-o",
                f"lowerdir={folder},upperdir={upper},workdir={scratch}", folder)
    e2e.run("dpkg", "--log=/dev/null", "--no-triggers", "-i", deb, timeout=120)
    usr_layer = os.path.join(layers, "usr")
    as_installed = tree(usr_layer)
    assert f"lib/qelvo/{e2e.BOARD_NAME}" in as_installed, sorted(as_installed)

    config, data = os.path.join(work, "root-config"), os.path.join(work, "root-data")
    env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_DATA_HOME=data)
    stored = os.path.join(config, "qelvo", "配置.ini")
    with open(os.path.join(work, "root-board.log"), "w") as log:
        board = PackagedBoard(["qelvo"], env, log)
        with e2e.scoped(board):
            board.start()
            e2e.press_sound_card(board, "工具列表")
            e2e.press_sound_card(board, "声卡检测")
            time.sleep(0.3)
            e2e.press_sound_card(board, "声卡确定")
            e2e.close_message_box("声卡信息：")
            e2e.wait_for(lambda: e2e.read_setting(stored, SECTION, KEY) == "Qelvo测试声卡",
                         what="root's sound card in root's config folder")

            cover = lock.lock_with(board, "root 1")
            lock.type_into(cover, lock.ENTRY, "root 1")
            e2e.click(cover, *lock.UNLOCK)
            e2e.wait_for(lambda: not e2e.find_windows(lock.TITLE, pid=board.proc.pid), 3, what="the cover gone")
            assert e2e.read_setting(stored, *lock.SETTING).startswith("$argon2id$")

            pad = open_notepad(board)
            e2e.focus(pad)
            e2e.run("xdotool", "type", "--delay", "10", "root's note")
            e2e.send_close_message(pad)
            e2e.wait_for(lambda: not e2e.find_windows(NOTEPAD_TITLE, pid=board.proc.pid), 5, what="the notepad closing")
            e2e.wait_for(lambda: e2e.read_setting(stored, "记事本", "内容") == "root's note", what="root's note stored")

            start_recorder(board, f"/{PROGRAM_DIR}/{RECORDER_NAME}")
            board.stop()
    assert not os.path.exists(data), "the installed recorder was copied: " + str(os.listdir(data))

    verified = e2e.run("dpkg", "-V", "qelvo", check=False)
    assert verified.returncode == 0 and not verified.stdout.strip(), f"dpkg -V qelvo:\n{verified.stdout}{verified.stderr}"
    after = tree(usr_layer)
    changed = sorted(p for p in set(after) | set(as_installed) if after.get(p) != as_installed.get(p))
    assert not changed, f"the board changed /usr: {changed}"
    print("installed and used by root: dpkg -V clean, nothing else written to /usr")


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--installed":
        installed_run_by_root(sys.argv[2], sys.argv[3])
        return
    e2e.require_desktop(sound=True)
    for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps", "file", "lintian", "desktop-file-validate", "appstreamcli"):
        assert shutil.which(tool), f"{tool} is missing; run scripts/setup"
    work = e2e.work_folder("qelvo-package-")
    try:
        deb = make_package(work)
        root = os.path.join(work, "root")
        check_files(deb, root)
        check_lintian(deb)
        check_read_only_run(root, work)
        if os.geteuid() == 0:
            subprocess.run(["unshare", "--mount", "--propagation", "private", "--", sys.executable,
                            os.path.abspath(__file__), "--installed", deb, work],
                           env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"), check=True, timeout=200)
        else:
            print("not root: the package is not installed")
    finally:
        for folder, _, _ in os.walk(work):
            os.chmod(folder, 0o755)
    print("ok")


if __name__ == "__main__":
    main()
