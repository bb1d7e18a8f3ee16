#!/usr/bin/env python3
"""Writes the sample palettes: grey.pal (a grey scale) and ramps.pal (16 colour
ramps, one per palette column, each running from dark to light so the lighting
tool and smoothing have something to work with). The first ramp also holds the
editor's own colours (1 for the grid lines, 2 for the texts), so it climbs
from black to a blue and then to a pale blue that reads well on both. Palette files are a 7-byte
memory-image header (FDh, segment, offset, byte count N) and N bytes of
red, green, blue, unused entries with 6-bit components."""
import colorsys
import struct


def write(name, entries):
    data = b"".join(bytes([r & 63, g & 63, b & 63, 0]) for r, g, b in entries)
    assert len(data) == 1024
    header = bytes([0xFD]) + struct.pack("<HHH", 0xA000, 0, len(data))
    with open(name, "wb") as out:
        out.write(header + data)


def first_ramp():
    yield (0, 0, 0)
    yield (13, 19, 47)  # 1: the grid lines and text backgrounds
    for step in range(2, 16):  # 2: the texts, clear against 1 and 0
        t = (step - 2) / 13
        yield tuple(round(v * 63) for v in (0.5 + 0.5 * t, 0.75 + 0.25 * t, 0.9 + 0.1 * t))


def ramps():
    yield from first_ramp()
    for hue in [i / 15 for i in range(15)]:
        for step in range(16):
            t = step / 15
            rgb = colorsys.hsv_to_rgb(hue, 0.85 - 0.45 * t * t, 0.12 + 0.88 * t)
            yield tuple(round(v * 63) for v in rgb)


write("grey.pal", [(k // 4,) * 3 for k in range(256)])
write("ramps.pal", list(ramps()))
