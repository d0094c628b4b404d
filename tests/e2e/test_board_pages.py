"""The board's main window under a real window manager: outer size, place, and what each
category page shows (checked by pixel colour at the labels' places; screenshots of every page
go to the artifacts folder)."""
import time

import qelvo_e2e as e2e

# Control → colour check, for the window-level texts that show on every page.
ALWAYS = {name: e2e.is_red for name in e2e.CATEGORY_PAGES}
ALWAYS.update({"类型选择1": e2e.is_yellow, "类型选择2": e2e.is_yellow, "广告1": e2e.is_cyan, "广告2": e2e.is_cyan,
               "音量": e2e.is_white})

PAGE_TEXTS = {
    page: {name: (e2e.is_green if page == 5 and name not in ("声卡输出1", "声卡输出2") else e2e.is_white)
           for name, (p, _) in e2e.CONTROLS.items() if p == page and not name.startswith("快捷键")}
    for page in range(6)
}
PAGE_TEXTS[4].update({f"快捷键{n}": e2e.is_green for n in range(1, 7)})


def coloured(image, name, predicate, minimum=6):
    return image.count(e2e.control_rect(name), predicate) >= minimum


def check_page(image, page):
    faults = []
    for name, predicate in ALWAYS.items():
        if not coloured(image, name, predicate):
            faults.append(f"page {page}: {name} is not drawn in its colour")
    for name, predicate in PAGE_TEXTS[page].items():
        if not coloured(image, name, predicate):
            faults.append(f"page {page}: {name} is not drawn in its colour")
    # The other pages' texts are gone wherever this page has nothing at their place.
    own = [e2e.control_rect(n) for n in PAGE_TEXTS[page]]
    for other in range(6):
        if other == page:
            continue
        for name, predicate in PAGE_TEXTS[other].items():
            x, y, w, h = e2e.control_rect(name)
            if any(x < ox + ow and ox < x + w and y < oy + oh and oy < y + h for ox, oy, ow, oh in own):
                continue
            if image.count((x, y, w, h), predicate) > 0:
                faults.append(f"page {page}: {name} of page {other} still shows")
    return faults


def main():
    e2e.require_desktop(sound=False)
    with e2e.Board() as board:
        window = board.window
        # The frame is known once the window manager has framed the window; the board then
        # sizes its client area so the whole window is 344 × 342.
        deadline = time.time() + 5
        while True:
            extents = e2e.frame_extents(window)
            x, y, w, h = e2e.window_geometry(window)
            if extents and (w + extents[0] + extents[1], h + extents[2] + extents[3]) == e2e.OUTER_SIZE:
                break
            if time.time() > deadline:
                raise AssertionError(f"outer size is not {e2e.OUTER_SIZE}: client {w}×{h}, frame {extents}")
            time.sleep(0.1)
        left, right, top, bottom = extents
        outer = (x - left, y - top, *e2e.OUTER_SIZE)
        area = (e2e.root_property("_NET_WORKAREA") or [0, 0, 1280, 1024])[:4]
        for axis in (0, 1):
            centre = outer[axis] + outer[axis + 2] / 2
            expected = area[axis] + area[axis + 2] / 2
            assert abs(centre - expected) <= 2, f"not centred: window {outer}, work area {area}"

        faults = []
        time.sleep(0.3)
        faults += check_page(e2e.Image(e2e.window_shot(window, "board_page0.png")), 0)
        for page in [1, 2, 3, 4, 5, 0]:
            e2e.click_control(window, e2e.CATEGORY_PAGES[page])
            time.sleep(0.4)
            faults += check_page(e2e.Image(e2e.window_shot(window, f"board_page{page}.png")), page)
        e2e.screenshot("board_desktop.png")
        assert board.alive(), "the board ended"
        assert not faults, "\n".join(faults)


if __name__ == "__main__":
    main()
