"""Checks that no include runs from a lower floor of the source tree to a higher one.

Floors, bottom to top (README names them):
  1 platform / assets (the ground), 2 settings / ui / entry, 3 effects / devices / tools /
  recorder, 4 shell.
A file may include headers of its own folder and of lower floors. The interfaces in platform/
itself include no back end (platform/<back end>/...), and outside platform/ only each
program's back-end factory names one. Prints every offending include and exits 1 when there
is one.
"""
import os
import re
import sys

FLOORS = {"platform": 1, "assets": 1, "settings": 2, "ui": 2, "entry": 2,
          "effects": 3, "devices": 3, "tools": 3, "recorder": 3, "shell": 4}
# One factory per program and system (the build takes the one of the system it builds for).
BACKEND_FACTORIES = {"shell/board_backends.cpp", "recorder/recorder_backends.cpp", "shell/board_backends_win32.cpp",
                     "recorder/recorder_backends_win32.cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
problems = []
checked = 0
for folder, floor in FLOORS.items():
    for base, _, files in os.walk(os.path.join(root, folder)):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(base, name)
            rel = os.path.relpath(path, root)
            in_platform_api = folder == "platform" and os.path.dirname(rel) == "platform"
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    checked += 1
                    target = m.group(1)
                    top = target.split("/", 1)[0]
                    if top not in FLOORS:
                        continue  # a header of the same folder by a relative name, or generated
                    if top != folder and FLOORS[top] >= floor:
                        problems.append(f"{rel}:{number}: {folder} (floor {floor}) includes {target} "
                                        f"({top}, floor {FLOORS[top]})")
                    names_backend = top == "platform" and target.count("/") > 1
                    if in_platform_api and names_backend:
                        problems.append(f"{rel}:{number}: a platform interface includes the back end {target}")
                    if folder != "platform" and names_backend and rel not in BACKEND_FACTORIES:
                        problems.append(f"{rel}:{number}: only a program's back-end factory names the back end "
                                        f"{target}")

for p in problems:
    print(p)
print(f"{checked} includes checked, {len(problems)} against the floors")
sys.exit(1 if problems else 0)
