#!/usr/bin/env python3
"""Writes the board's pictures and cursors.

  assets/pictures/main_background.jpg   960×720 JPEG, a near-black gradient with faint sound waves
  assets/pictures/main_background_window.jpg  the same at the size the main window shows it, 342×257
  assets/pictures/program_icon.ico      one 32×32 32-bpp image
  assets/pictures/volume_track.jpg      97×12 JPEG, a thin horizontal groove
  assets/pictures/volume_knob.bmp       30×8 24-bpp BMP, a pill on #ff00ff (the transparent colour)
  assets/cursors/star_<colour>.cur      32×32 32-bpp cursors, hot spot (3, 2): an arrow with a star
  packaging/icons/qelvo-<size>.png      the program icon at 32, 48 and 256 pixels (desktop menu)
  assets/pictures/lock_background.jpg   450×450 JPEG, the idle lock's logo on white: a padlock with sound arcs
  assets/cursors/no_entry.cur           32×32 32-bpp cursor, hot spot (0, 0): a red no-entry sign

Needs python3 and ImageMagick's `convert` (for the JPEG encoding only).
"""

import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURES = os.path.join(HERE, "..", "pictures")
CURSORS = os.path.join(HERE, "..", "cursors")
DESKTOP_ICONS = os.path.join(HERE, "..", "..", "packaging", "icons")
DESKTOP_ICON_SIZES = (32, 48, 256)
HOT_SPOT = (3, 2)

STAR_COLOURS = {
    "white": (255, 255, 255),
    "pink": (255, 120, 200),
    "cyan": (0, 230, 255),
    "green": (60, 235, 90),
    "yellow": (255, 225, 40),
}


# ---------------------------------------------------------------- geometry

def inside_polygon(x, y, poly):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def coverage(x, y, poly, grid=4):
    """Fraction of pixel (x, y) covered by the polygon, by grid×grid supersampling."""
    c = 0
    for sy in range(grid):
        for sx in range(grid):
            if inside_polygon(x + (sx + 0.5) / grid, y + (sy + 0.5) / grid, poly):
                c += 1
    return c / (grid * grid)


def star_polygon(cx, cy, outer, inner, points=5, rotation=-math.pi / 2):
    poly = []
    for k in range(points * 2):
        r = outer if k % 2 == 0 else inner
        a = rotation + k * math.pi / points
        poly.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly


def offset_polygon(poly, d):
    """Grows a convex-ish polygon outwards from its centroid by d pixels (for outlines)."""
    cx = sum(p[0] for p in poly) / len(poly)
    cy = sum(p[1] for p in poly) / len(poly)
    out = []
    for x, y in poly:
        dx, dy = x - cx, y - cy
        length = math.hypot(dx, dy) or 1.0
        out.append((x + dx / length * d, y + dy / length * d))
    return out


# Classic pointer, tip at the hot spot.
HX, HY = HOT_SPOT
ARROW = [(HX, HY), (HX, HY + 17), (HX + 4, HY + 13), (HX + 7, HY + 20), (HX + 10, HY + 19),
         (HX + 7, HY + 12), (HX + 12, HY + 12)]
ARROW_INNER = [(HX + 1, HY + 2.4), (HX + 1, HY + 14.6), (HX + 4.2, HY + 11.4), (HX + 7.5, HY + 18.6),
               (HX + 8.7, HY + 18.1), (HX + 5.6, HY + 11), (HX + 9.6, HY + 11)]


def over(dst, src):
    """Composites straight-alpha RGBA src over dst."""
    sr, sg, sb, sa = src
    dr, dg, db, da = dst
    a = sa + da * (1 - sa)
    if a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    return ((sr * sa + dr * da * (1 - sa)) / a, (sg * sa + dg * da * (1 - sa)) / a,
            (sb * sa + db * da * (1 - sa)) / a, a)


def cursor_pixels(colour):
    """32×32 straight-alpha RGBA floats (0…1), rows top to bottom."""
    star = star_polygon(22.5, 22.5, 7.2, 3.0)
    star_edge = star_polygon(22.5, 22.5, 8.9, 4.2)
    cr, cg, cb = (c / 255 for c in colour)
    rows = []
    for y in range(32):
        row = []
        for x in range(32):
            px = (0.0, 0.0, 0.0, 0.0)
            a_out = coverage(x, y, ARROW)
            if a_out:
                px = over(px, (0.0, 0.0, 0.0, a_out))
                a_in = coverage(x, y, ARROW_INNER)
                if a_in:
                    px = over(px, (1.0, 1.0, 1.0, a_in))
            e = coverage(x, y, star_edge)
            if e:
                px = over(px, (0.0, 0.0, 0.0, e * 0.9))
                s = coverage(x, y, star)
                if s:
                    shade = 1.0 - 0.25 * max(0.0, (y - 16) / 14)
                    px = over(px, (cr * shade, cg * shade, cb * shade, s))
            row.append(px)
        rows.append(row)
    return rows


# ---------------------------------------------------------------- file formats

def dib_32(rows):
    """BITMAPINFOHEADER + bottom-up BGRA pixels + 1-bpp AND mask, as icons and cursors hold them."""
    h = len(rows)
    w = len(rows[0])
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, w * h * 4 + h * ((w + 31) // 32) * 4,
                         0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            pixels += bytes((round(b * 255), round(g * 255), round(r * 255), round(a * 255)))
    stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a < 0.5 / 255:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(pixels) + bytes(mask)


def icon_file(rows, cursor_hot_spot=None):
    """ICO (type 1) or CUR (type 2, with the hot spot in the directory entry) with one image."""
    image = dib_32(rows)
    w = len(rows[0])
    h = len(rows)
    kind = 2 if cursor_hot_spot else 1
    planes_or_x, bits_or_y = cursor_hot_spot if cursor_hot_spot else (1, 32)
    directory = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, planes_or_x, bits_or_y, len(image), 6 + 16)
    return directory + entry + image


def bmp_24(rows):
    h = len(rows)
    w = len(rows[0])
    stride = (w * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        pixels += line
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = b"BM" + struct.pack("<IHHI", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return head + info + bytes(pixels)


def write_jpeg(path, rows, quality=92):
    h = len(rows)
    w = len(rows[0])
    data = bytearray()
    for row in rows:
        for r, g, b in row:
            data += bytes((max(0, min(255, round(r))), max(0, min(255, round(g))), max(0, min(255, round(b)))))
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "picture.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (w, h) + bytes(data))
        subprocess.run(["convert", ppm, "-strip", "-type", "TrueColor", "-sampling-factor", "4:2:0",
                        "-quality", str(quality), "jpeg:" + path], check=True)


# ---------------------------------------------------------------- pictures

def background():
    w, h = 960, 720
    rows = []
    waves = [  # (vertical centre, amplitude, wavelength, phase, colour, strength)
        (0.50, 60.0, 310.0, 0.0, (0.0, 0.55, 0.65), 1.0),
        (0.50, 36.0, 190.0, 1.7, (0.05, 0.35, 0.7), 0.7),
        (0.50, 90.0, 470.0, 3.1, (0.0, 0.45, 0.45), 0.55),
    ]
    for y in range(h):
        row = []
        for x in range(w):
            # near-black blue-grey gradient with a soft vignette
            u = x / (w - 1)
            v = y / (h - 1)
            base = 10.0 + 8.0 * (1.0 - v) + 3.0 * math.sin(math.pi * u)
            d = math.hypot(u - 0.5, (v - 0.5) * 0.75)
            vig = 1.0 - 0.55 * min(1.0, d * 1.6)
            r = base * 0.55 * vig
            g = base * 0.7 * vig
            b = base * 1.05 * vig
            # faint waves, fading towards the left and right edges
            edge = math.sin(math.pi * u) ** 1.5
            for cy, amp, wl, ph, col, strength in waves:
                env = amp * (0.35 + 0.65 * math.sin(math.pi * u) ** 2)
                yy = cy * h + env * math.sin(2 * math.pi * x / wl + ph) * math.cos(2 * math.pi * x / (wl * 3.3))
                dist = abs(y - yy)
                glow = math.exp(-(dist / 1.3) ** 2) + 0.25 * math.exp(-(dist / 7.0) ** 2)
                k = 26.0 * strength * glow * edge
                r += k * col[0]
                g += k * col[1]
                b += k * col[2]
            row.append((r, g, b))
        rows.append(row)
    # a faint row of level bars along the bottom, like a quiet meter
    for bar in range(48):
        x0 = 120 + bar * 15
        height = int(18 + 40 * abs(math.sin(bar * 0.71) * math.cos(bar * 0.23)))
        for y in range(h - 60 - height, h - 60):
            for x in range(x0, x0 + 9):
                r, g, b = rows[y][x]
                rows[y][x] = (r + 2.0, g + 6.0, b + 8.0)
    return rows


def track():
    w, h = 97, 12
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            if 4 <= y <= 7 and 1 <= x <= w - 2:
                t = (y - 4) / 3
                shade = 40 + 50 * t
                glow = 12 * math.sin(math.pi * x / (w - 1))
                row.append((shade * 0.7, shade + glow, shade * 1.1 + glow))
            elif y in (3, 8) and 1 <= x <= w - 2:
                row.append((28, 38, 46))
            else:
                row.append((10, 12, 16))
        rows.append(row)
    return rows


def knob():
    w, h = 30, 8
    radius = h / 2
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            px, py = x + 0.5, y + 0.5
            cx = min(max(px, radius), w - radius)
            if math.hypot(px - cx, py - radius) <= radius - 0.1:
                t = y / (h - 1)
                light = 235 - 95 * t
                row.append((round(light * 0.82), round(light * 0.97), round(min(255, light * 1.05))))
            else:
                row.append((255, 0, 255))
        rows.append(row)
    return rows


def icon(size=32):
    """A dark rounded tile with a cyan speaker and three sound arcs, drawn on a 32-unit grid
    scaled to size × size pixels (32 is the program icon; larger sizes are the desktop's)."""
    k = size / 32
    rows = []
    speaker = [(6 * k, 12.5 * k), (11 * k, 12.5 * k), (17 * k, 7 * k), (17 * k, 25 * k),
               (11 * k, 19.5 * k), (6 * k, 19.5 * k)]
    for y in range(size):
        row = []
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            # rounded square with 6-unit corners
            qx = max(abs(px - 16 * k) - 10 * k, 0)
            qy = max(abs(py - 16 * k) - 10 * k, 0)
            d = math.hypot(qx, qy) - 6 * k
            a_tile = max(0.0, min(1.0, 0.5 - d))
            t = y / (size - 1)
            col = (0.10 - 0.05 * t, 0.14 - 0.06 * t, 0.22 - 0.08 * t, a_tile)
            if a_tile:
                s = coverage(x, y, speaker)
                if s:
                    col = over(col, (0.0, 0.9, 1.0, s))
                for rad, width in ((5.5, 1.7), (9.0, 1.7), (12.5, 1.7)):
                    dist = math.hypot(px - 17 * k, py - 16 * k)
                    ang = math.atan2(py - 16 * k, px - 17 * k)
                    if abs(ang) < 0.85:
                        a = max(0.0, min(1.0, width * k / 2 + 0.5 - abs(dist - rad * k)))
                        if a:
                            col = over(col, (0.3, 1.0, 0.55, a * a_tile))
            row.append(col)
        rows.append(row)
    return rows


def png_file(rows):
    """An 8-bit RGBA PNG of the pixel rows (straight alpha), no filtering, fixed compression."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    h = len(rows)
    w = len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((round(r * 255), round(g * 255), round(b * 255), round(a * 255)))
    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def lock_background():
    """White, with a soft olive padlock in the middle and sound arcs on either side."""
    size = 450
    cx, cy = 225.0, 240.0
    body = (cx - 80, cy - 20, cx + 80, cy + 105)  # left, top, right, bottom
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            r, g, b = 255.0, 255.0, 255.0
            # shackle: a half ring above the body
            dist = math.hypot(px - cx, py - (cy - 20))
            if py <= cy - 20 + 2 and abs(dist - 55) <= 13:
                a = max(0.0, min(1.0, 13.5 - abs(dist - 55)))
                r, g, b = (r * (1 - a) + 150 * a, g * (1 - a) + 165 * a, b * (1 - a) + 120 * a)
            elif cy - 20 - 2 < py < cy - 20 + 14 and abs(abs(px - cx) - 55) <= 13:
                r, g, b = 150, 165, 120
            # body: rounded rectangle with a vertical gradient
            qx = max(body[0] + 14 - px, px - (body[2] - 14), 0)
            qy = max(body[1] + 14 - py, py - (body[3] - 14), 0)
            d = math.hypot(qx, qy) - 14
            a = max(0.0, min(1.0, 0.5 - d))
            if a:
                t = (py - body[1]) / (body[3] - body[1])
                br, bg, bb = 175 - 45 * t, 195 - 50 * t, 130 - 40 * t
                r, g, b = (r * (1 - a) + br * a, g * (1 - a) + bg * a, b * (1 - a) + bb * a)
                # keyhole
                k = math.hypot(px - cx, py - (cy + 30))
                if k < 12 or (abs(px - cx) < 5 and cy + 30 <= py < cy + 70):
                    r, g, b = 250, 250, 240
            # sound arcs left and right of the lock
            for side in (-1, 1):
                for rad in (120, 150, 180):
                    dd = math.hypot(px - cx, py - (cy + 40))
                    ang = math.atan2(py - (cy + 40), (px - cx) * side)
                    if abs(ang) < 0.55:
                        a = max(0.0, min(1.0, 3.5 - abs(dd - rad))) * (1 - abs(ang) / 0.55) ** 0.5
                        if a:
                            r, g, b = (r * (1 - a) + 164 * a, g * (1 - a) + 185 * a, b * (1 - a) + 127 * a)
            row.append((r, g, b))
        rows.append(row)
    return rows


def no_entry_cursor():
    """A red disc with a white bar, filling the cursor from its top-left corner (the hot spot)."""
    rows = []
    for y in range(32):
        row = []
        for x in range(32):
            px, py = x + 0.5, y + 0.5
            d = math.hypot(px - 15.5, py - 15.5)
            px_ = (0.0, 0.0, 0.0, 0.0)
            edge = max(0.0, min(1.0, 15.0 - d))
            if edge:
                px_ = over(px_, (0.35, 0.0, 0.0, edge))
                disc = max(0.0, min(1.0, 13.8 - d))
                if disc:
                    px_ = over(px_, (0.85, 0.08, 0.08, disc))
                    if abs(py - 15.5) <= 3 and abs(px - 15.5) <= 9.5:
                        px_ = over(px_, (1.0, 1.0, 1.0, 1.0))
            row.append(px_)
        rows.append(row)
    return rows


def main():
    os.makedirs(PICTURES, exist_ok=True)
    os.makedirs(CURSORS, exist_ok=True)
    write_jpeg(os.path.join(PICTURES, "main_background.jpg"), background())
    # Shrunk once here by area averages, so the board need not decode and shrink the large one
    # at every start.
    subprocess.run(["convert", os.path.join(PICTURES, "main_background.jpg"), "-filter", "Box", "-resize",
                    "342x257!", "-quality", "92", "jpeg:" + os.path.join(PICTURES, "main_background_window.jpg")],
                   check=True)
    write_jpeg(os.path.join(PICTURES, "volume_track.jpg"), track(), quality=95)
    with open(os.path.join(PICTURES, "volume_knob.bmp"), "wb") as f:
        f.write(bmp_24(knob()))
    with open(os.path.join(PICTURES, "program_icon.ico"), "wb") as f:
        f.write(icon_file(icon()))
    os.makedirs(DESKTOP_ICONS, exist_ok=True)
    for size in DESKTOP_ICON_SIZES:
        with open(os.path.join(DESKTOP_ICONS, f"qelvo-{size}.png"), "wb") as f:
            f.write(png_file(icon(size)))
    for name, colour in STAR_COLOURS.items():
        with open(os.path.join(CURSORS, f"star_{name}.cur"), "wb") as f:
            f.write(icon_file(cursor_pixels(colour), HOT_SPOT))
    write_jpeg(os.path.join(PICTURES, "lock_background.jpg"), lock_background())
    with open(os.path.join(CURSORS, "no_entry.cur"), "wb") as f:
        f.write(icon_file(no_entry_cursor(), (0, 0)))
    print("pictures and cursors written")


if __name__ == "__main__":
    sys.exit(main())
