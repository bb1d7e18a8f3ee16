#!/usr/bin/env python3
"""Makes the picture fixtures of the loader tests.

Valid pictures come from ImageMagick 6 (/usr/bin/convert); beside each one an
.rgb file holds the pixels ImageMagick reads from it (8-bit red, green, blue,
top row first), the reference the tests compare against. Malformed pictures
are made here by patching valid ones or by writing the bytes out directly;
GIF data streams that ImageMagick never writes (no clear code once the table is
full, damaged codes) come from the small LZW encoder below, and their .rgb
files hold the pixels that were encoded.

Run from anywhere; writes into the bmp/, pcx/ and gif/ folders beside it. The
results are committed, so the tests never need ImageMagick.
"""

import os
import struct
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
CONVERT = "/usr/bin/convert"


def path(folder, name):
    os.makedirs(os.path.join(HERE, folder), exist_ok=True)
    return os.path.join(HERE, folder, name)


def convert(*args):
    subprocess.run([CONVERT, *args], check=True)


def dump_rgb(picture):
    convert(picture, "-depth", "8", "rgb:" + os.path.splitext(picture)[0] + ".rgb")


def write(folder, name, data):
    with open(path(folder, name), "wb") as out:
        out.write(bytes(data))


def read(folder, name):
    with open(path(folder, name), "rb") as source:
        return bytearray(source.read())


def patched(data, offset, fmt, value):
    data = bytearray(data)
    struct.pack_into("<" + fmt, data, offset, value)
    return data


def bmp_file(width, height, bits, table, pixels):
    offset = 54 + len(table)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    header += struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 0, 0, 0, 0)
    return header + table + pixels


# --- BMP ---------------------------------------------------------------------

def make_bmp():
    made = []
    base = path("bmp", "plasma_13x7_8bit.bmp")
    convert("-seed", "3", "-size", "13x7", "plasma:fractal", "-colors", "40", "-type", "palette",
            "-compress", "none", "BMP3:" + base)
    made.append(base)
    for width in (124, 125, 126, 127):
        name = f"width{width}_8bit.bmp"
        convert("-seed", str(width), "-size", f"{width}x3", "plasma:fractal", "-colors", "60",
                "-type", "palette", "-compress", "none", "BMP3:" + path("bmp", name))
        made.append(path("bmp", name))
    for width in (9, 10):
        name = f"width{width}_4bit.bmp"
        convert("-seed", str(width), "-size", f"{width}x4", "plasma:fractal", "-colors", "16",
                "-type", "palette", "-compress", "none", "BMP3:" + path("bmp", name))
        made.append(path("bmp", name))
    for width in (5, 6, 7):
        name = f"width{width}_24bit.bmp"
        convert("-seed", str(width), "-size", f"{width}x3", "plasma:fractal", "-type",
                "truecolor", "BMP3:" + path("bmp", name))
        made.append(path("bmp", name))
    # The 124-byte information header ImageMagick writes by default.
    convert(base, "-type", "palette", "-compress", "none", "BMP:" + path("bmp", "header124_8bit.bmp"))
    made.append(path("bmp", "header124_8bit.bmp"))
    for picture in made:
        dump_rgb(picture)

    # Refused by kind.
    convert(base, "-type", "palette", "-compress", "rle", "BMP3:" + path("bmp", "rle8.bmp"))
    convert("-size", "4x2", "pattern:checkerboard", "-type", "bilevel",
            "BMP3:" + path("bmp", "bits1.bmp"))

    plasma = read("bmp", "plasma_13x7_8bit.bmp")
    write("bmp", "shorter_than_header.bmp", plasma[:30])
    write("bmp", "signature_only.bmp", b"BM")
    write("bmp", "header_size_12.bmp", patched(plasma, 14, "I", 12))
    write("bmp", "header_size_0.bmp", patched(plasma, 14, "I", 0))
    write("bmp", "header_size_huge.bmp", patched(plasma, 14, "I", 0xFFFFFFF0))
    write("bmp", "planes_0.bmp", patched(plasma, 26, "H", 0))
    write("bmp", "bits16.bmp", patched(plasma, 28, "H", 16))
    write("bmp", "compression3.bmp", patched(plasma, 30, "I", 3))
    write("bmp", "width_0.bmp", patched(plasma, 18, "i", 0))
    write("bmp", "width_negative.bmp", patched(plasma, 18, "i", -13))
    write("bmp", "height_0.bmp", patched(plasma, 22, "i", 0))
    write("bmp", "height_intmin.bmp", patched(plasma, 22, "i", -2**31))
    write("bmp", "width_huge.bmp", patched(plasma, 18, "i", 0x40000000))
    # 65536 by 65537 pixels of 4 bits: the product overflows 32 bits.
    four = read("bmp", "width9_4bit.bmp")
    write("bmp", "size_overflow_4bit.bmp",
          patched(patched(four, 18, "i", 0x10000), 22, "i", 0x10001))
    write("bmp", "colours_used_huge.bmp", patched(plasma, 46, "I", 0xFFFFFFFF))
    write("bmp", "colours_used_2.bmp", patched(plasma, 46, "I", 2))
    write("bmp", "offset_past_end.bmp", patched(plasma, 10, "I", len(plasma) + 1))
    write("bmp", "offset_in_headers.bmp", patched(plasma, 10, "I", 20))
    write("bmp", "offset_7fffffff.bmp", patched(plasma, 10, "I", 0x7FFFFFFF))
    write("bmp", "sizes_gigabytes.bmp",
          patched(patched(plasma, 2, "I", 0xFFFFFFF0), 34, "I", 0xFFFFFFF0))
    # Rows 0-3 from the bottom whole, the fifth cut in the middle.
    write("bmp", "cut_short.bmp", plasma[:0x436 + 4 * 16 + 6])
    # The same pixels stored top row first.
    stride = 16
    rows = [plasma[0x436 + r * stride:0x436 + (r + 1) * stride] for r in range(7)]
    top_down = patched(plasma[:0x436], 22, "i", -7) + b"".join(reversed(rows))
    write("bmp", "top_down_8bit.bmp", top_down)

    # Hand-made, for values worked out by hand: two 24-bit pixels (red 255,
    # green 128, blue 8) and (10, 20, 30); an 8-bit table whose entry 1 is
    # (255, 128, 3), with one pixel of each of the first two entries.
    write("bmp", "two_pixels_24bit.bmp",
          bmp_file(2, 1, 24, b"", bytes((8, 128, 255, 30, 20, 10, 0, 0))))
    table = bytearray(1024)
    table[4:8] = bytes((3, 128, 255, 0))
    write("bmp", "entry_255_128_3_8bit.bmp", bmp_file(2, 1, 8, table, bytes((0, 1, 0, 0))))


# --- PCX ---------------------------------------------------------------------

def pcx_header(xmax, ymax, bytes_per_line, bits=8, manufacturer=10, xmin=0, ymin=0):
    header = bytearray(128)
    header[0] = manufacturer
    header[1] = 5
    header[2] = 1
    header[3] = bits
    struct.pack_into("<HHHH", header, 4, xmin, ymin, xmax, ymax)
    header[65] = 1
    struct.pack_into("<H", header, 66, bytes_per_line)
    return header


def pcx_palette(entries):
    table = bytearray(768)
    for index, (red, green, blue) in entries.items():
        table[3 * index:3 * index + 3] = bytes((red, green, blue))
    return b"\x0c" + table


def make_pcx():
    base = path("pcx", "plasma_13x7.pcx")
    convert("-seed", "3", "-size", "13x7", "plasma:fractal", "-colors", "40", "-type", "palette",
            "PCX:" + base)
    # Long single-colour stretches: runs, some longer than one run can hold.
    stripes = path("pcx", "stripes_150x4.pcx")
    convert("-size", "150x1", "xc:red", "-size", "150x1", "xc:blue", "-size", "150x1",
            "gradient:yellow-green", "-size", "150x1", "xc:white", "-append", "-colors", "64",
            "-type", "palette", "PCX:" + stripes)
    for picture in (base, stripes):
        dump_rgb(picture)

    plasma = read("pcx", "plasma_13x7.pcx")
    write("pcx", "manufacturer_5.pcx", patched(plasma, 0, "B", 5))
    write("pcx", "bits_1.pcx", patched(plasma, 3, "B", 1))
    write("pcx", "header_only_60.pcx", plasma[:60])
    write("pcx", "ymax_below_ymin.pcx", patched(patched(plasma, 6, "H", 6), 10, "H", 0))
    write("pcx", "ymax_ffff.pcx", patched(plasma, 10, "H", 0xFFFF))
    write("pcx", "xmax_below_xmin.pcx", patched(patched(plasma, 4, "H", 12), 8, "H", 0))
    write("pcx", "bytes_per_line_0.pcx", patched(plasma, 66, "H", 0))
    write("pcx", "bytes_per_line_4.pcx", patched(plasma, 66, "H", 4))
    write("pcx", "bytes_per_line_ffff.pcx", patched(plasma, 66, "H", 0xFFFF))
    # 64 rows of 13 claimed, with the data of 7.
    write("pcx", "rows_huge.pcx", patched(plasma, 10, "H", 63))

    # Hand-made: the colours 1 (255, 128, 4) and 2 (10, 20, 30), lines of 4.
    colours = {1: (255, 128, 4), 2: (10, 20, 30), 0: (200, 200, 200)}
    # Row 0: a run of 10 pixels of colour 1 that crosses the line end; row 1:
    # C0h with a colour (no pixels), then 2, 2, 1, 1 as single bytes.
    data = bytes((0xCA, 1, 0xC0, 2, 2, 2, 1, 1))
    write("pcx", "run_crosses_line.pcx", pcx_header(3, 1, 4) + data + pcx_palette(colours))
    # Every element a run of one, until the file ends after a run-count byte.
    data = bytes([0xC1, 1] * 800 + [0xC1])
    write("pcx", "ends_after_run_count.pcx", pcx_header(39, 39, 40) + data)
    # Too short for a colour table: 200 bytes of data after the header.
    write("pcx", "no_room_for_palette.pcx", pcx_header(9, 19, 10) + bytes([1] * 200))
    # Exactly header, marker and table: colours, but no elements.
    write("pcx", "palette_only.pcx", pcx_header(3, 1, 4) + pcx_palette(colours))


# --- GIF ---------------------------------------------------------------------

def lzw_codes(pixels, root_bits, clear_when_full=True, clear_after_full=None, end=True):
    """The codes and their widths for `pixels`, as a GIF encoder writes them.

    clear_when_full=False keeps the full table (no clear, 12-bit codes);
    clear_after_full=N then sends a clear N codes after the table filled."""
    clear = 1 << root_bits
    codes = [(clear, root_bits + 1)]
    width = root_bits + 1
    table = {bytes([i]): i for i in range(clear)}
    next_code = clear + 2
    full_since = None
    current = b""
    for pixel in pixels:
        candidate = current + bytes([pixel])
        if candidate in table:
            current = candidate
            continue
        codes.append((table[current], width))
        if full_since is not None:
            full_since += 1
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        reset = False
        if next_code == 4096:
            if clear_when_full:
                reset = True
            elif full_since is None:
                full_since = 0
            elif clear_after_full is not None and full_since >= clear_after_full:
                reset = True
        if reset:
            codes.append((clear, width))
            width = root_bits + 1
            table = {bytes([i]): i for i in range(clear)}
            next_code = clear + 2
            full_since = None
        current = bytes([pixel])
    if current:
        codes.append((table[current], width))
    if end:
        codes.append((clear + 1, width))
    return codes


def pack_codes(codes):
    out, bits, count = bytearray(), 0, 0
    for code, width in codes:
        bits |= code << count
        count += width
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    return out


def sub_blocks(data, terminator=True, lengths=(255,)):
    """data in sub-blocks of the given lengths in turn."""
    out = bytearray()
    start, turn = 0, 0
    while start < len(data):
        piece = data[start:start + lengths[turn % len(lengths)]]
        out.append(len(piece))
        out += piece
        start += len(piece)
        turn += 1
    if terminator:
        out.append(0)
    return out


def gif_file(width, height, table, data, root_bits, left=0, top=0, flags=0, background=0,
             aspect=0, signature=b"GIF87a", screen=None, trailer=True, before_image=b""):
    size_bits = max(0, (len(table) - 1).bit_length() - 1)
    screen_width, screen_height = screen or (width, height)
    out = bytearray(signature)
    out += struct.pack("<HHBBB", screen_width, screen_height, 0x80 | 0x70 | size_bits, background,
                       aspect)
    entries = 2 << size_bits
    for index in range(entries):
        out += bytes(table[index] if index < len(table) else (0, 0, 0))
    out += before_image
    out += b"," + struct.pack("<HHHHB", left, top, width, height, flags)
    out.append(root_bits)
    out += data
    if trailer:
        out += b";"
    return out


GREYS = [(i, i, i) for i in range(256)]
FOUR = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]


def pixel_noise(count, colours, seed):
    state, out = seed, []
    for _ in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((state >> 16) % colours)
    return out


def pixel_runs(count, colours, seed):
    """Runs of one colour, 1 to 12 pixels long, of random colours."""
    out = []
    for value in pixel_noise(2 * count, 12 * colours, seed):
        out += [value // 12] * (value % 12 + 1)
        if len(out) >= count:
            return out[:count]
    return out


def write_gif_with_pixels(name, width, height, pixels, table, root_bits, block_lengths=(255,),
                          **options):
    encoder = {k: options.pop(k) for k in ("clear_when_full", "clear_after_full") if k in options}
    stream = pixels
    if options.get("flags", 0) & 0x40:
        # Interlaced: the rows in the order of the four passes.
        order = [row for start, step in ((0, 8), (4, 8), (2, 4), (1, 2))
                 for row in range(start, height, step)]
        stream = [pixel for row in order for pixel in pixels[row * width:(row + 1) * width]]
    data = sub_blocks(pack_codes(lzw_codes(stream, root_bits, **encoder)), lengths=block_lengths)
    write("gif", name, gif_file(width, height, table, data, root_bits, **options))
    rgb = bytearray()
    for pixel in pixels:
        rgb += bytes(table[pixel])
    write("gif", os.path.splitext(name)[0] + ".rgb", rgb)


def make_gif():
    made = []
    base = path("gif", "plasma_13x7.gif")
    convert("-seed", "3", "-size", "13x7", "plasma:fractal", "-colors", "40", "GIF87:" + base)
    made.append(base)
    for height in (16, 20):
        name = path("gif", f"interlaced_11x{height}.gif")
        convert("-seed", str(height), "-size", f"11x{height}", "plasma:fractal", "-colors", "100",
                "-interlace", "GIF", "GIF87:" + name)
        made.append(name)
    for height in range(1, 8):
        name = path("gif", f"interlaced_6x{height}.gif")
        convert("-seed", str(height), "-size", f"6x{height}", "plasma:fractal", "-colors", "30",
                "-interlace", "GIF", "GIF87:" + name)
        made.append(name)
    name = path("gif", "two_colours_8x4.gif")
    convert("-size", "8x4", "pattern:checkerboard", "-type", "bilevel", "GIF87:" + name)
    made.append(name)
    # Enough pixels of few colours that the table fills and is cleared.
    name = path("gif", "noise_200x100.gif")
    convert("-seed", "7", "-size", "200x100", "plasma:fractal", "-colors", "8", "GIF87:" + name)
    made.append(name)
    for picture in made:
        dump_rgb(picture)

    plasma = read("gif", "plasma_13x7.gif")
    write("gif", "gif89a.gif", b"GIF89a" + plasma[6:])
    write("gif", "signature_short.gif", b"GIF8")
    write("gif", "aspect_49.gif", patched(plasma, 12, "B", 49))
    table_end = 13 + 3 * (2 << (plasma[10] & 7))
    assert plasma[table_end] == ord(","), "the image follows the colour table"
    write("gif", "table_cut.gif", plasma[:13 + 100])
    write("gif", "unknown_separator.gif", plasma[:table_end] + b"x" + plasma[table_end + 1:])
    write("gif", "local_colour_table.gif", patched(plasma, table_end + 9, "B", 0x80))

    # Encoded here, each with the pixels it holds beside it.
    noise = pixel_noise(64 * 64, 4, 11)
    write_gif_with_pixels("no_clear_when_full_64x64.gif", 64, 64, noise, FOUR, 2,
                          clear_when_full=False)
    write_gif_with_pixels("late_clear_64x64.gif", 64, 64, noise, FOUR, 2, clear_when_full=False,
                          clear_after_full=300)
    write_gif_with_pixels("one_colour_4000x3.gif", 4000, 3, [3] * 12000, FOUR, 2)
    write_gif_with_pixels("code_size_8_greys.gif", 5, 2, [0, 1, 200, 255, 3] * 2, GREYS, 8,
                          background=7)
    # Indices far past a table of four entries.
    write("gif", "pixels_past_table.gif",
          gif_file(5, 1, FOUR, sub_blocks(pack_codes(lzw_codes([0, 1, 200, 255, 3], 8))), 8))
    write_gif_with_pixels("extension_first.gif", 4, 2, [0, 1, 2, 3, 3, 2, 1, 0], FOUR, 2,
                          before_image=b"!\xfe" + sub_blocks(b"made by hand"))
    write_gif_with_pixels("entry_255_128_3.gif", 2, 1, [0, 1], [(1, 2, 3), (255, 128, 3)], 2)
    write_gif_with_pixels("background_200.gif", 3, 2, [0, 1, 2, 3, 0, 1], FOUR, 2, background=200)

    pixels = [0, 1, 2, 3, 3, 2]
    data = sub_blocks(pack_codes(lzw_codes(pixels, 2)))
    write("gif", "width_0.gif", gif_file(0, 2, FOUR, data, 2))
    write("gif", "height_0.gif", gif_file(3, 0, FOUR, data, 2))
    write("gif", "screen_0x0.gif", gif_file(3, 2, FOUR, data, 2, screen=(0, 0)))
    write("gif", "screen_0x0.rgb", b"".join(bytes(FOUR[p]) for p in pixels))
    write("gif", "far_outside.gif", gif_file(3, 2, FOUR, data, 2, left=65000, top=65000))
    write("gif", "straddles_limits.gif", gif_file(3, 2, FOUR, data, 2, left=32766, top=0))
    write("gif", "huge_image.gif", gif_file(65535, 65535, FOUR, data, 2))
    # Six pixels encoded, a 2 by 2 rectangle to hold them.
    write("gif", "more_pixels_than_image.gif", gif_file(2, 2, FOUR, data, 2))
    for bits in (0, 1, 9, 12, 255):
        write("gif", f"code_size_{bits}.gif", gif_file(3, 2, FOUR, data, bits))
    # Clear, 0, then 7 while the next free code is 6 (3 bits each).
    damaged = pack_codes([(4, 3), (0, 3), (7, 3), (2, 3), (5, 3)])
    write("gif", "code_above_next_free.gif", gif_file(3, 2, FOUR, sub_blocks(damaged), 2))
    # After a clear, a code that is no root; a clear, an end code.
    write("gif", "clear_then_table_code.gif",
          gif_file(3, 2, FOUR, sub_blocks(pack_codes([(4, 3), (6, 3), (0, 3)])), 2))
    write("gif", "clear_then_end.gif",
          gif_file(3, 2, FOUR, sub_blocks(pack_codes([(4, 3), (5, 3), (0, 3)])), 2))
    write("gif", "no_end_code.gif",
          gif_file(3, 2, FOUR, sub_blocks(pack_codes(lzw_codes(pixels, 2, end=False))), 2,
                   trailer=False))
    codes = pack_codes(lzw_codes(pixel_noise(400, 4, 5), 2))
    cut = bytearray([200]) + codes[:40]
    write("gif", "sub_block_past_end.gif", gif_file(20, 20, FOUR, cut, 2, trailer=False))
    write("gif", "data_without_terminator.gif",
          gif_file(20, 20, FOUR, sub_blocks(codes, terminator=False)[:60], 2, trailer=False))
    make_gif_sub_blocks()


def make_gif_sub_blocks():
    # Codes split across sub-blocks of every short length and, past 16 KB,
    # across the blocks the file is read in.
    write_gif_with_pixels("sub_blocks_1_to_13_120x100.gif", 120, 100,
                          pixel_noise(120 * 100, 256, 11), GREYS, 8,
                          block_lengths=tuple(range(1, 14)) + (255,))
    # An interlaced image over the screen's bottom right corner.
    write_gif_with_pixels("corner_37x23_interlaced.gif", 37, 23, pixel_runs(37 * 23, 256, 12),
                          GREYS, 8, block_lengths=(3, 1, 8, 255), left=620, top=457,
                          flags=0x40)


if __name__ == "__main__":
    make_bmp()
    make_pcx()
    make_gif()
