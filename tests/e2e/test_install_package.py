"""The Debian package of the build: its files, their validators, and the unpacked board run
from a folder it may not write, which keeps its settings in the user's config folder."""
import os
import shutil
import struct
import subprocess
import tempfile
import time

import qelvo_e2e as e2e

BUILD_DIR = os.environ["QELVO_BUILD_DIR"]
APP_ID = "org.qelvo.board"
SECTION, KEY = e2e.SOUND_CARD_SETTING


def make_package(work):
    out = os.path.join(work, "package")
    e2e.run("cpack", "-G", "DEB", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", out,
            timeout=240)
    debs = [f for f in os.listdir(out) if f.endswith(".deb")]
    assert len(debs) == 1, debs
    return os.path.join(out, debs[0])


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


def check_files(deb, root):
    e2e.run("dpkg-deb", "-x", deb, root)
    fields = e2e.run("dpkg-deb", "-f", deb, "Package", "Depends").stdout
    assert "Package: qelvo" in fields, fields
    for lib in ("libqt6widgets6", "libpulse0", "libxcb1", "qt6-qpa-plugins"):
        assert lib in fields, f"{lib} missing from the dependencies: {fields}"
    programs = [e2e.BOARD_NAME] + [name for name in ("Qelvo音频录音软件",)
                                   if os.path.exists(os.path.join(e2e.BIN_DIR, name))]
    for name in programs:
        exe = os.path.join(root, "usr/bin", name)
        assert os.access(exe, os.X_OK), f"{exe} is not an installed program"
    share = os.path.join(root, "usr/share")
    for size in (32, 48, 256):
        icon = os.path.join(share, f"icons/hicolor/{size}x{size}/apps/{APP_ID}.png")
        assert png_size(icon) == (size, size), icon
    desktop = os.path.join(share, f"applications/{APP_ID}.desktop")
    entry = open(desktop, encoding="utf-8").read()
    for line in (f"Name={e2e.BOARD_NAME}", f"Exec={e2e.BOARD_NAME}", f"Icon={APP_ID}", "Categories=AudioVideo;Audio;"):
        assert line in entry.splitlines(), f"{line!r} not in the desktop entry"
    e2e.run("desktop-file-validate", desktop)
    e2e.run("appstreamcli", "validate", "--no-net", os.path.join(share, f"metainfo/{APP_ID}.metainfo.xml"))
    # Nothing outside /usr: removing the package leaves nothing behind.
    assert sorted(os.listdir(root)) == ["usr"], os.listdir(root)


class ReadOnlyBoard:
    """The unpacked board started where it may not write: a folder without write permission,
    or for root (who may write there anyway) the folder mounted read-only in a mount
    namespace of the board's own."""

    def __init__(self, folder, env, log):
        self.folder = folder
        self.exe = os.path.join(folder, e2e.BOARD_NAME)
        self.env = env
        self.log = log
        self.proc = None
        self.window = None

    def start(self):
        if os.geteuid() == 0:
            cmd = ["unshare", "--mount", "--", "sh", "-c",
                   'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && exec "$2"',
                   "_", self.folder, self.exe]
        else:
            cmd = [self.exe]
        self.proc = subprocess.Popen(cmd, cwd="/", env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        self.window = e2e.wait_for_window(e2e.BOARD_TITLE, pid=self.proc.pid)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)


def check_read_only_run(root, work):
    folder = os.path.join(root, "usr/bin")
    config = os.path.join(work, "config")
    if os.geteuid() != 0:
        os.chmod(folder, 0o555)
    env = dict(os.environ, XDG_CONFIG_HOME=config)
    stored = os.path.join(config, "qelvo", "配置.ini")
    with open(os.path.join(work, "board.log"), "w") as log:
        board = ReadOnlyBoard(folder, env, log)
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
            e2e.click_control(board.window, "录音软件1")
            recorder = e2e.wait_for_window("Qelvo音频录音软件")
            os.kill(e2e.window_pid(recorder), 15)
            board.stop()
    os.chmod(folder, 0o755)


def main():
    e2e.require_desktop(sound=True)
    for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps", "desktop-file-validate", "appstreamcli"):
        assert shutil.which(tool), f"{tool} is missing; run scripts/setup"
    work = tempfile.mkdtemp(prefix="qelvo-package-")
    try:
        deb = make_package(work)
        root = os.path.join(work, "root")
        check_files(deb, root)
        check_read_only_run(root, work)
    finally:
        for folder, _, _ in os.walk(work):
            os.chmod(folder, 0o755)
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
