#!/usr/bin/env python3
"""Writes the headless script that draws the programs' icon in the editor: a
cat's head on a 32 by 32 grid, in the colours of the sample palette ramps.pal.
The fur is laid down row by row with the line tool, lit from the top left
with the lighting tool, and the eyes, nose and whiskers are drawn over it; the
picture is saved as dravik13.gfx and the screen shot with the real-size
preview at the top right, which make_icon.sh cuts out."""
import sys

SIZE = 32
# Palette entries of ramps.pal: 16 ramps of 16 shades, dark to light.
OUTLINE, FUR, MUZZLE, EAR = 16 * 2 + 3, 16 * 2 + 12, 16 * 3 + 15, 16 * 15 + 10
EYE, PUPIL, NOSE, SHINE, WHISKER = 16 * 6 + 11, 16 * 11 + 1, 16 * 15 + 12, 15, 11


def in_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s = [side(a, b), side(b, c), side(c, a)]
    return all(v >= 0 for v in s) or all(v <= 0 for v in s)


def mirrored(points):
    return [(SIZE - 1 - x, y) for x, y in points]


LEFT_EAR = [(4, 3), (14, 9), (4, 15)]
LEFT_EAR_INSIDE = [(5, 5), (11, 9.5), (5.5, 12)]


def fur_colour(x, y):
    head = in_ellipse(x, y, 15.5, 18.5, 13, 11)
    ears = in_triangle(x, y, *LEFT_EAR) or in_triangle(x, y, *mirrored(LEFT_EAR))
    if not (head or ears):
        return 0
    if in_triangle(x, y, *LEFT_EAR_INSIDE) or in_triangle(x, y, *mirrored(LEFT_EAR_INSIDE)):
        return EAR
    if in_ellipse(x, y, 15.5, 24, 6, 3.6):
        return MUZZLE
    return FUR


def fur():
    cells = [[fur_colour(x, y) for x in range(SIZE)] for y in range(SIZE)]
    # The edge of the head: a fur cell beside the background.
    outlined = [row[:] for row in cells]
    for y in range(SIZE):
        for x in range(SIZE):
            if not cells[y][x]:
                continue
            around = [(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
            if any(not (0 <= u < SIZE and 0 <= v < SIZE) or not cells[v][u] for u, v in around):
                outlined[y][x] = OUTLINE
    return outlined


def face():
    """The cells drawn after the lighting, as (colour, x, y)."""
    cells = []
    for cx in (10.5, SIZE - 1 - 10.5):
        for y in range(SIZE):
            for x in range(SIZE):
                if in_ellipse(x, y, cx, 17, 2.3, 2.9):
                    cells.append((EYE, x, y))
        pupil = int(cx)
        for y in (16, 17, 18):
            cells.append((PUPIL, pupil, y))
            cells.append((PUPIL, pupil + 1, y))
        cells.append((SHINE, pupil - 1, 15))
    for x, y in [(14, 21), (15, 21), (16, 21), (17, 21), (15, 22), (16, 22)]:
        cells.append((NOSE, x, y))
    for x, y in [(15, 23), (16, 23), (14, 24), (17, 24)]:
        cells.append((OUTLINE, x, y))
    return cells


WHISKERS = [((10, 23), (1, 21)), ((10, 25), (1, 26))]


class Script:
    def __init__(self):
        self.lines = []

    def add(self, line):
        self.lines.append(line)

    def click(self, x, y, button):
        self.add(f"move {x} {y}")
        self.add(f"press {button}")
        self.add(f"release {button}")

    def cell(self, c, r, button="left"):
        self.click(8 * c + 4, 8 * r + 4, button)

    def colour(self, k):
        self.click(350 + 8 * (k // 16) + 4, 1 + 8 * (k % 16) + 4, "left")

    def line(self, start, end):
        self.add("key 3")
        self.cell(*start, button="right")
        self.cell(*end)

    def pixel(self, c, r):
        self.add("key 1")
        self.cell(c, r)


def runs(row):
    """(colour, first, last) for each run of one colour but 0 in a row."""
    found, x = [], 0
    while x < len(row):
        end = x
        while end + 1 < len(row) and row[end + 1] == row[x]:
            end += 1
        if row[x]:
            found.append((row[x], x, end))
        x = end + 1
    return found


def main():
    s = Script()
    s.add("# Drawn by tools/icon/draw_icon.py")
    s.add("wait 2")
    s.add("key p")
    s.add("type ramps\\r")
    s.add("key g")
    s.add("type " + "]" * (SIZE - 16) + "\\r")
    s.add("type " + "]" * (SIZE - 16) + "\\r")
    cells = fur()
    by_colour = {}
    for y, row in enumerate(cells):
        for colour, first, last in runs(row):
            by_colour.setdefault(colour, []).append((first, last, y))
    for colour, strokes in by_colour.items():
        s.colour(colour)
        for first, last, y in strokes:
            s.line((first, y), (last, y))
    s.add("key 7")
    s.cell(9, 9)
    # Each colour once, in the order the face is laid on: the pupils over the eyes.
    for colour in dict.fromkeys(c for c, _, _ in face()):
        s.colour(colour)
        for c, x, y in face():
            if c == colour:
                s.pixel(x, y)
    s.colour(WHISKER)
    for start, end in WHISKERS:
        s.line(start, end)
        s.line((SIZE - 1 - start[0], start[1]), (SIZE - 1 - end[0], end[1]))
    s.add("key u")
    s.add("move 600 300")
    s.add("key s")
    s.add("type dravik13\\r")
    s.add("wait 3")
    s.add("screenshot editor.bmp")
    s.add("key q")
    sys.stdout.write("\n".join(s.lines) + "\n")


main()
