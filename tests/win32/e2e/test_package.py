"""The download for Windows hosts (scripts/windows/make-zip.py, which scripts/package-windows
runs after the build): one folder holding the board's .exe, 说明.txt and the licence, the texts
as Windows editors read them; the .exe carries the program's icon and version information and
imports only Windows' own DLLs (no runtime beside it)."""
import os
import subprocess
import sys
import tempfile
import zipfile

import qelvo_e2e as e
import wine_e2e as w
from win32_desktop import line_value, probe

# DLLs and API sets every Windows 10/11 has; a static runtime means no libstdc++, libgcc,
# libwinpthread or Qt beside the .exe.
SYSTEM_DLLS = {"advapi32", "authz", "comdlg32", "d3d11", "d3d9", "dwmapi", "dxgi", "gdi32", "imm32", "kernel32",
               "msvcrt", "netapi32", "ole32", "oleaut32", "setupapi", "shell32", "shlwapi", "user32", "userenv",
               "uxtheme", "version", "winmm", "ws2_32", "wtsapi32", "mpr", "dcomp", "crypt32", "bcrypt", "winspool.drv",
               "comctl32", "rpcrt4", "secur32", "iphlpapi", "dnsapi", "wininet", "cfgmgr32", "ntdll", "psapi", "shcore",
               "api-ms-win-core-synch-l1-2-0", "api-ms-win-core-winrt-l1-1-0", "api-ms-win-core-winrt-string-l1-1-0"}

build = os.path.dirname(os.path.abspath(e.BIN_DIR))
made = subprocess.run([sys.executable, os.path.join(e.SOURCE_DIR, "scripts", "windows", "make-zip.py"), build],
                      check=True, capture_output=True, text=True, timeout=300).stdout.strip()
name = os.path.basename(made)[:-len(".zip")]
assert name.startswith("qelvo-") and name.endswith("-windows-x64"), name
with zipfile.ZipFile(made) as z:
    entries = sorted(z.namelist())
    assert entries == sorted(f"{name}/{n}" for n in (w.BOARD_EXE, "说明.txt", "LICENSE.txt")), entries
    assert all(i.flag_bits & 0x800 for i in z.infolist() if not i.filename.isascii()), "names not marked as UTF-8"
    with open(os.path.join(e.BIN_DIR, w.BOARD_EXE), "rb") as f:
        assert z.read(f"{name}/{w.BOARD_EXE}") == f.read()
    for text in ("说明.txt", "LICENSE.txt"):
        data = z.read(f"{name}/{text}")
        assert data.startswith(b"\xef\xbb\xbf") and b"\r\n" in data and b"\n" not in data.replace(b"\r\n", b""), text
        data.decode("utf-8")
    readme = z.read(f"{name}/说明.txt").decode("utf-8")
    for said in ("Qelvo音频助手.exe", "配置.ini", "%APPDATA%", "不需要安装", "LICENSE.txt"):
        assert said in readme, said
    with tempfile.TemporaryDirectory(prefix="qelvo unpacked ") as unpacked:
        z.extractall(unpacked)
        exe = os.path.join(unpacked, name, w.BOARD_EXE)
        code, lines = probe("resources", w.windows_path(exe))
assert code == 0, lines
assert line_value(lines, "icons") != "0", lines
assert line_value(lines, "ProductName") == "Qelvo音频助手", lines
assert line_value(lines, "OriginalFilename") == w.BOARD_EXE, lines
version = name[len("qelvo-"):-len("-windows-x64")]
assert line_value(lines, "FileVersion") == version, (lines, version)

dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", os.path.join(e.BIN_DIR, w.BOARD_EXE)],
                      check=True, capture_output=True, text=True, timeout=120).stdout
dlls = {l.split(":", 1)[1].strip().lower().removesuffix(".dll") for l in dump.splitlines() if "DLL Name:" in l}
print("imports:", " ".join(sorted(dlls)))
assert dlls and dlls <= SYSTEM_DLLS, dlls - SYSTEM_DLLS
print(f"ok: {made}, {os.path.getsize(made)} bytes")
