#!/usr/bin/env python3
"""Writes the sample palettes: grey.pal (a grey scale) and ramps.pal (16 colour
ramps, one per palette column, each running from dark to light so the lighting
tool and smoothing have something to work with). Palette files are a 7-byte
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


def ramps():
    hues = [None] + [i / 15 for i in range(15)]
    for hue in hues:
        for step in range(16):
            t = step / 15
            if hue is None:
                rgb = (t, t, t)
            else:
                rgb = colorsys.hsv_to_rgb(hue, 0.85 - 0.45 * t * t, 0.12 + 0.88 * t)
            yield tuple(round(v * 63) for v in rgb)


write("grey.pal", [(k // 4,) * 3 for k in range(256)])
write("ramps.pal", list(ramps()))
