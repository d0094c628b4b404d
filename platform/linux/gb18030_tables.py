#!/usr/bin/env python3
"""Writes gb18030_tables.inc, the code tables of the settings file's encoding.

Base: Python's "gb18030" codec, which follows the first (2000) edition of GB 18030 and is a
one-to-one mapping between every Unicode scalar value and a byte sequence. On top of it come
25 pinned two-byte codes: each one now reads as a standard character, and the private-use
character it read as before takes over the four-byte code that standard character had, so
the mapping stays one-to-one:

  - A8BC and U+1E3F, as the 2005 edition has it;
  - the 24 codes the 2022 edition moved out of the private-use area (A6D9 ... A6F3, FE51 ...
    FEA0). For the six whose standard character lies beyond U+FFFF the private-use character
    takes the four-byte code of that character (the 2022 edition leaves these six without
    one).

These 25 are how this system's converter (glibc's GB18030) reads them, so files written
earlier read as before. The euro sign's single byte 0x80 of the older GBK code page is not a
table matter: gb18030_text.cpp handles it.

Run: python3 platform/linux/gb18030_tables.py  (rewrites the .inc beside this script). When
glibc's iconv is at hand it is compared with the result and every difference is printed;
the expected ones are the 0x80 byte and the four-byte codes that glibc leaves unassigned or
reads as the six characters beyond U+FFFF.
"""
import ctypes
import ctypes.util
import os
import sys

# Two-byte code -> the standard character it reads as (instead of the 2000 edition's).
PINNED = {
    0xA8BC: 0x1E3F,
    0xA6D9: 0xFE10, 0xA6DA: 0xFE12, 0xA6DB: 0xFE11, 0xA6DC: 0xFE13, 0xA6DD: 0xFE14,
    0xA6DE: 0xFE15, 0xA6DF: 0xFE16, 0xA6EC: 0xFE17, 0xA6ED: 0xFE18, 0xA6F3: 0xFE19,
    0xFE59: 0x9FB4, 0xFE61: 0x9FB5, 0xFE66: 0x9FB6, 0xFE67: 0x9FB7, 0xFE6D: 0x9FB8,
    0xFE7E: 0x9FB9, 0xFE90: 0x9FBA, 0xFEA0: 0x9FBB,
    0xFE51: 0x20087, 0xFE52: 0x20089, 0xFE53: 0x200CC, 0xFE6C: 0x215D7, 0xFE76: 0x2298F,
    0xFE91: 0x241FE,
}

TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFF))
BMP_FOUR_BYTE = 39420          # 81 30 81 30 ... 84 31 A4 39
SMP_FIRST_LINEAR = 189000      # 90 30 81 30 = U+10000


def four_bytes(linear):
    b4 = linear % 10; linear //= 10
    b3 = linear % 126; linear //= 126
    b2 = linear % 10; b1 = linear // 10
    return bytes([0x81 + b1, 0x30 + b2, 0x81 + b3, 0x30 + b4])


def linear_of(code):
    b1, b2, b3, b4 = code
    return (((b1 - 0x81) * 10 + (b2 - 0x30)) * 126 + (b3 - 0x81)) * 10 + (b4 - 0x30)


def base_tables():
    two = []
    for lead in range(0x81, 0xFF):
        for trail in TRAILS:
            cp = ord(bytes([lead, trail]).decode('gb18030'))
            assert cp <= 0xFFFF
            two.append(cp)
    ranges = []  # (first linear, first code point) of each run of consecutive code points
    previous = None
    for linear in range(BMP_FOUR_BYTE):
        cp = ord(four_bytes(linear).decode('gb18030'))
        if previous is None or cp != previous + 1:
            ranges.append((linear, cp))
        previous = cp
    return two, ranges


def check_gbk(two):
    """Every character of the GBK code page 936 keeps its GBK code."""
    for i, (lead, trail) in enumerate((l, t) for l in range(0x81, 0xFF) for t in TRAILS):
        code = lead << 8 | trail
        try:
            gbk = ord(bytes([lead, trail]).decode('cp936'))
        except UnicodeDecodeError:
            continue
        assert code not in PINNED and two[i] == gbk, hex(code)


def swaps():
    rows = []
    for code, standard in sorted(PINNED.items()):
        private = ord(bytes([code >> 8, code & 0xFF]).decode('gb18030'))
        four = chr(standard).encode('gb18030')
        assert len(four) == 4 and 0xE000 <= private <= 0xF8FF
        rows.append((code, linear_of(four), standard, private))
    return rows


class Iconv:
    """glibc's converter, for the comparison only."""

    def __init__(self):
        libc = ctypes.CDLL(ctypes.util.find_library('c'))
        libc.iconv_open.restype = ctypes.c_void_p
        libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                               ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
        libc.iconv.restype = ctypes.c_size_t
        self.libc = libc
        self.dec = libc.iconv_open(b'UTF-32BE', b'GB18030')
        self.enc = libc.iconv_open(b'GB18030', b'UTF-32BE')

    def _run(self, cd, data):
        self.libc.iconv(cd, None, None, None, None)
        src = ctypes.create_string_buffer(data, len(data))
        dst = ctypes.create_string_buffer(16)
        ps, pd = ctypes.c_char_p(ctypes.addressof(src)), ctypes.c_char_p(ctypes.addressof(dst))
        ns, nd = ctypes.c_size_t(len(data)), ctypes.c_size_t(16)
        r = self.libc.iconv(cd, ctypes.byref(ps), ctypes.byref(ns), ctypes.byref(pd), ctypes.byref(nd))
        if r == ctypes.c_size_t(-1).value or ns.value:
            return None
        return dst.raw[:16 - nd.value]

    def decode(self, code):
        out = self._run(self.dec, code)
        return int.from_bytes(out, 'big') if out and len(out) == 4 else None

    def encode(self, cp):
        return self._run(self.enc, cp.to_bytes(4, 'big'))


def compare_with_glibc(two, ranges, rows):
    try:
        glibc = Iconv()
    except (OSError, AttributeError):
        print('glibc iconv not found: no comparison')
        return
    by_code = {r[0]: r for r in rows}
    by_linear = {r[1]: r for r in rows}
    ours_decode = {}
    for i, (lead, trail) in enumerate((l, t) for l in range(0x81, 0xFF) for t in TRAILS):
        code = lead << 8 | trail
        ours_decode[bytes([lead, trail])] = by_code[code][2] if code in by_code else two[i]
    for linear in range(BMP_FOUR_BYTE):
        ours_decode[four_bytes(linear)] = by_linear[linear][3] if linear in by_linear else ord(four_bytes(linear).decode('gb18030'))
    for r in rows:
        if r[1] >= SMP_FIRST_LINEAR:
            ours_decode[four_bytes(r[1])] = r[3]
    differences = 0
    for code, cp in ours_decode.items():
        theirs = glibc.decode(code)
        if theirs != cp:
            differences += 1
            print('read  %s: here U+%04X, glibc %s' % (code.hex().upper(), cp, 'U+%04X' % theirs if theirs is not None else 'nothing'))
    ours_encode = {cp: code for code, cp in ours_decode.items() if code != b'\xa2\xe3'}
    for cp, code in sorted(ours_encode.items()):
        theirs = glibc.encode(cp)
        if theirs != code:
            differences += 1
            print('write U+%04X: here %s, glibc %s' % (cp, code.hex().upper(), theirs.hex().upper() if theirs else 'nothing'))
    print('%d differences from glibc' % differences)


def main():
    two, ranges = base_tables()
    check_gbk(two)
    rows = swaps()
    here = os.path.dirname(os.path.abspath(__file__))
    out = [
        '// Generated by gb18030_tables.py from Python\'s gb18030 codec; do not edit.',
        '// kTwoByte: the code point of every two-byte code, lead 0x81 ... 0xFE, trail 0x40 ... 0x7E',
        '// and 0x80 ... 0xFE (190 a lead), as the 2000 edition maps it.',
        '// kFourByteRanges: {first linear index, first code point} of each run of four-byte codes',
        '// below U+10000 whose code points follow one another.',
        '// kPinned: {two-byte code, linear index of the four-byte code, standard character,',
        '// private-use character}: the two-byte code reads as the standard character and the',
        '// four-byte code as the private-use one.',
        'constexpr std::uint16_t kTwoByte[%d] = {' % len(two),
    ]
    for i in range(0, len(two), 12):
        out.append('    ' + ' '.join('0x%04X,' % cp for cp in two[i:i + 12]))
    out.append('};')
    out.append('constexpr std::uint32_t kFourByteRanges[%d][2] = {' % len(ranges))
    for i in range(0, len(ranges), 5):
        out.append('    ' + ' '.join('{%d, 0x%04X},' % r for r in ranges[i:i + 5]))
    out.append('};')
    out.append('constexpr Pin kPinned[%d] = {' % len(rows))
    for r in rows:
        out.append('    {0x%04X, %d, 0x%04X, 0x%04X},  // %s' % (r[0], r[1], r[2], r[3], four_bytes(r[1]).hex().upper()))
    out.append('};')
    with open(os.path.join(here, 'gb18030_tables.inc'), 'w') as f:
        f.write('\n'.join(out) + '\n')
    print('%d two-byte codes, %d four-byte ranges, %d pinned codes' % (len(two), len(ranges), len(rows)))
    if '--no-compare' not in sys.argv:
        compare_with_glibc(two, ranges, rows)


if __name__ == '__main__':
    main()
