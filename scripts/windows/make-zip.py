"""Makes qelvo-<version>-windows-x64.zip in a Windows build folder from the board's .exe there,
packaging/windows/说明.txt and the licence, the texts in the form Windows editors read (UTF-8
with a byte-order mark, CRLF line ends). Prints the zip's path.
    python3 scripts/windows/make-zip.py <build dir>"""
import os
import re
import sys
import time
import zipfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BOARD = "Qelvo音频助手.exe"


def version():
    with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(Qelvo VERSION ([0-9.]+)", f.read()).group(1)


def windows_text(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return "\ufeff".encode("utf-8") + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def main(build):
    exe = os.path.join(build, "bin", BOARD)
    if not os.path.isfile(exe):
        raise SystemExit(f"{exe} is missing: build it first (scripts/build-windows)")
    name = f"qelvo-{version()}-windows-x64"
    target = os.path.join(build, name + ".zip")
    part = target + ".part"
    # Every entry dated by the .exe, so that a rebuild of the same sources gives the same zip.
    stamp = time.localtime(max(os.path.getmtime(exe), 315532800))[:6]
    with zipfile.ZipFile(part, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        entries = [(BOARD, open(exe, "rb").read(), 0o755),
                   ("说明.txt", windows_text(os.path.join(SOURCE, "packaging", "windows", "说明.txt")), 0o644),
                   ("LICENSE.txt", windows_text(os.path.join(SOURCE, "LICENSE")), 0o644)]
        for entry, data, mode in entries:
            info = zipfile.ZipInfo(f"{name}/{entry}", stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = mode << 16
            z.writestr(info, data)
    os.replace(part, target)
    print(os.path.abspath(target))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    main(sys.argv[1])
