#!/usr/bin/env python3
"""Writes the sample palettes beside the help text in drive_c/velmor~1/, where
the palette prompt finds them from any folder: grey.pal (a grey scale) and
ramps.pal (16 colour ramps, one per palette column, each running from dark to
light so the lighting tool and smoothing have something to work with).

Both keep the editor's own colours readable: 0 is the background, 1 the grid
lines, the highlight behind a text and the prompts' text, 2 the texts, 9 the
status line, 15 the chosen-colour marker and frame and the pointer's white.
Each text stands out from its background by a contrast of at least 4.5:1
(texts 2 and 9 on 0, 2 on 1, 1 on 0), and each line by at least 3:1, as
tests/editor/palette_readability_test.cpp measures. With 0 black, 1 on 0 and
2 on 1 both reach 4.5:1 only with 1 at a middle brightness and 2 white, so
those two entries step out of their ramp's order.

Palette files are a 7-byte memory-image header (FDh, segment, offset, byte
count N) and N bytes of red, green, blue, unused entries with 6-bit
components."""
import colorsys
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "drive_c", "velmor~1")

# The entries each palette gives the editor's own colours where its own would
# hide them; ramps.pal's first ramp already ends in a pale 9 and a white 15.
WHITE = (63, 63, 63)
GREY_INTERFACE = {1: (29, 29, 29), 2: WHITE, 9: (48, 48, 48), 15: WHITE}
RAMPS_INTERFACE = {1: (19, 26, 59), 2: WHITE}


def write(name, entries):
    data = b"".join(bytes([r & 63, g & 63, b & 63, 0]) for r, g, b in entries)
    assert len(data) == 1024
    header = bytes([0xFD]) + struct.pack("<HHH", 0xA000, 0, len(data))
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(header + data)


def with_interface(entries, interface):
    return [interface.get(k, entry) for k, entry in enumerate(entries)]


def first_ramp():
    # Black, then a pale blue climbing to white; the interface takes 1 and 2.
    yield (0, 0, 0)
    yield (0, 0, 0)
    for step in range(2, 16):
        t = (step - 2) / 13
        yield tuple(round(v * 63) for v in (0.5 + 0.5 * t, 0.75 + 0.25 * t, 0.9 + 0.1 * t))


def ramps():
    yield from first_ramp()
    for hue in [i / 15 for i in range(15)]:
        for step in range(16):
            t = step / 15
            rgb = colorsys.hsv_to_rgb(hue, 0.85 - 0.45 * t * t, 0.12 + 0.88 * t)
            yield tuple(round(v * 63) for v in rgb)


write("grey.pal", with_interface([(k // 4,) * 3 for k in range(256)], GREY_INTERFACE))
write("ramps.pal", with_interface(list(ramps()), RAMPS_INTERFACE))
