"""The windows' layouts as the programs themselves hold them: qelvo_layout_dump prints the
layout tables the windows are built from, so a test finds every control where the program
puts it, by the names the program gives it."""
import json
import os
import subprocess

from e2e_common import TOOLS_DIR
from e2e_x11 import click


def _layouts():
    # QELVO_LAYOUT_DUMP names another build's dump; a Windows one runs under Wine (QELVO_WINE_RUN).
    tool = os.environ.get("QELVO_LAYOUT_DUMP", "") or os.path.join(TOOLS_DIR, "qelvo_layout_dump")
    if not os.path.exists(tool):
        raise SystemExit(f"{tool} is missing: set QELVO_TOOLS_DIR (or QELVO_BIN_DIR) to the build's folders")
    if not tool.endswith(".exe"):
        return json.loads(subprocess.run([tool], check=True, capture_output=True, timeout=20).stdout.decode("utf-8"))
    # Once per Wine session: its folder (the prefix's parent) is removed when the session ends.
    cache = os.path.join(os.path.dirname(os.environ["WINEPREFIX"]), "layouts.json")
    if not os.path.exists(cache):
        out = subprocess.run([os.environ["QELVO_WINE_RUN"], tool], check=True, capture_output=True, timeout=60).stdout
        json.loads(out.decode("utf-8"))
        with open(cache + ".part", "wb") as f:
            f.write(out)
        os.replace(cache + ".part", cache)
    with open(cache, "rb") as f:
        return json.loads(f.read().decode("utf-8"))


LAYOUTS = _layouts()
MAIN_LAYOUT = LAYOUTS["main"]

BOARD_TITLE = MAIN_LAYOUT["title"]
OUTER_SIZE = tuple(MAIN_LAYOUT["outer"])
CATEGORY_PAGES = list(MAIN_LAYOUT["pages"])
EFFECT_PREFIXES = CATEGORY_PAGES[:5]
# Rectangles of the main window's controls in client coordinates: name → (page or None, rect).
CONTROLS = {c["name"]: (c["page"], tuple(c["rect"])) for c in MAIN_LAYOUT["controls"]}
CAPTIONS = {c["name"]: c["caption"] for c in MAIN_LAYOUT["controls"]}
PAGE_ORIGIN = CONTROLS[MAIN_LAYOUT["page_container"]][1][:2]  # 选择夹1 in the client area


def control_rect(name):
    return CONTROLS[name][1]


def control_centre(name):
    x, y, w, h = control_rect(name)
    return (x + w // 2, y + h // 2)


def click_control(window, name, button=1):
    """A real click at the centre of a control of the main window."""
    x, y = control_centre(name)
    click(window, x, y, button)


# Client-area centres of controls the tests press often.
SOUND_CARD_POINTS = {name: control_centre(name) for name in ("工具列表", "声卡检测", "声卡确定")}
TOPMOST_LABEL = control_centre("置顶")
HIDE_LABEL = control_centre("隐藏")
EXIT_LABEL = control_centre("退出")
DRUM_LABEL = control_centre("常用鼓点1")  # on page 0: SFX24, looped
