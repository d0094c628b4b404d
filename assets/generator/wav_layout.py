"""Byte layouts of the board's 26 built-in clips.

Every clip is a complete RIFF/WAVE image in linear PCM (format code 1). Most use the plain
44-byte header; two keep a different chunk order that the player must also accept:
clip 18 has an 18-byte format chunk (extra-size field 0) and a "fact" chunk before "data",
clip 20 has an odd-length "data" chunk, its pad byte, and a trailing "fact" chunk.
"""

import struct
import sys
from array import array
from dataclasses import dataclass

PLAIN = "plain"                # fmt 16, data
FMT18_FACT = "fmt18_fact"      # fmt 18 (extra size 0), fact 4, data
DATA_PAD_FACT = "data_pad_fact"  # fmt 16, data (odd length), pad byte, fact 4


@dataclass(frozen=True)
class Clip:
    number: int
    file_bytes: int
    channels: int
    rate: int
    bits: int
    data_bytes: int
    layout: str = PLAIN

    @property
    def align(self):
        return self.channels * self.bits // 8

    @property
    def frames(self):
        return self.data_bytes // self.align

    @property
    def seconds(self):
        return self.frames / self.rate


CATALOGUE = [
    Clip(1, 190044, 2, 11025, 16, 190000),
    Clip(2, 80044, 2, 11025, 16, 80000),
    Clip(3, 800044, 2, 11025, 16, 800000),
    Clip(4, 160044, 2, 11025, 16, 160000),
    Clip(5, 280044, 2, 11025, 16, 280000),
    Clip(6, 310044, 2, 11025, 16, 310000),
    Clip(7, 460044, 2, 22050, 16, 460000),
    Clip(8, 327728, 2, 22050, 16, 327684),
    Clip(9, 100044, 2, 11025, 16, 100000),
    Clip(10, 100044, 2, 11025, 16, 100000),
    Clip(11, 400044, 2, 11025, 16, 400000),
    Clip(12, 350044, 2, 11025, 16, 350000),
    Clip(13, 500044, 2, 11025, 16, 500000),
    Clip(14, 7528, 1, 11025, 8, 7484),
    Clip(15, 329364, 2, 22050, 16, 329320),
    Clip(16, 230044, 2, 22050, 16, 230000),
    Clip(17, 578808, 2, 22050, 16, 578764),
    Clip(18, 111418, 1, 22050, 16, 111360, FMT18_FACT),
    Clip(19, 110044, 2, 11025, 16, 110000),
    Clip(20, 30820, 1, 11025, 8, 30763, DATA_PAD_FACT),
    Clip(21, 120044, 2, 11025, 16, 120000),
    Clip(22, 90044, 2, 11025, 16, 90000),
    Clip(23, 326880, 2, 22050, 16, 326836),
    Clip(24, 158170, 1, 44100, 8, 158126),
    Clip(25, 700044, 2, 11025, 16, 700000),
    Clip(26, 470044, 2, 11025, 16, 470000),
]

TOTAL_FILE_BYTES = 7321508
TOTAL_DATA_BYTES = 7320337


def _chunk(tag, payload):
    return tag + struct.pack("<I", len(payload)) + payload


def _fmt(clip, extra_size_field):
    body = struct.pack("<HHIIHH", 1, clip.channels, clip.rate, clip.rate * clip.align,
                       clip.align, clip.bits)
    if extra_size_field:
        body += struct.pack("<H", 0)
    return _chunk(b"fmt ", body)


def pcm_bytes(clip, channels):
    """Interleaves per-channel float samples (-1…1) into the clip's sample format.

    `channels` is a list with one sequence per channel, each exactly clip.frames long.
    """
    if len(channels) != clip.channels:
        raise ValueError(f"clip {clip.number}: {len(channels)} channels given, {clip.channels} needed")
    for ch in channels:
        if len(ch) != clip.frames:
            raise ValueError(f"clip {clip.number}: {len(ch)} frames given, {clip.frames} needed")
    n = clip.frames
    if clip.bits == 16:
        out = array("h", bytes(2 * n * clip.channels))
        for c, ch in enumerate(channels):
            step = clip.channels
            for i in range(n):
                v = int(round(ch[i] * 32767.0))
                out[i * step + c] = 32767 if v > 32767 else (-32768 if v < -32768 else v)
        if out.itemsize != 2:
            raise RuntimeError("unexpected short size")
        if sys.byteorder != "little":
            out.byteswap()
        return out.tobytes()
    if clip.bits == 8:
        out = bytearray(n * clip.channels)
        for c, ch in enumerate(channels):
            step = clip.channels
            for i in range(n):
                v = 128 + int(round(ch[i] * 127.0))
                out[i * step + c] = 255 if v > 255 else (0 if v < 0 else v)
        return bytes(out)
    raise ValueError("only 8- and 16-bit PCM")


def wav_image(clip, channels):
    """The complete file image of one clip, laid out as the catalogue requires."""
    data = pcm_bytes(clip, channels)
    assert len(data) == clip.data_bytes
    if clip.layout == PLAIN:
        body = _fmt(clip, False) + _chunk(b"data", data)
    elif clip.layout == FMT18_FACT:
        body = (_fmt(clip, True) + _chunk(b"fact", struct.pack("<I", clip.frames))
                + _chunk(b"data", data))
    elif clip.layout == DATA_PAD_FACT:
        pad = b"\x00" if len(data) % 2 else b""
        body = (_fmt(clip, False) + _chunk(b"data", data) + pad
                + _chunk(b"fact", struct.pack("<I", clip.frames)))
    else:
        raise ValueError(clip.layout)
    image = b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WAVE" + body
    if len(image) != clip.file_bytes:
        raise AssertionError(f"clip {clip.number}: {len(image)} bytes, {clip.file_bytes} expected")
    return image


def check_catalogue():
    assert len(CATALOGUE) == 26
    assert [c.number for c in CATALOGUE] == list(range(1, 27))
    assert sum(c.file_bytes for c in CATALOGUE) == TOTAL_FILE_BYTES
    assert sum(c.data_bytes for c in CATALOGUE) == TOTAL_DATA_BYTES
    for c in CATALOGUE:
        assert c.data_bytes % c.align == 0, c


check_catalogue()
