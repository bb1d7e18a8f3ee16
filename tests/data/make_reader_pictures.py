#!/usr/bin/env python3
"""Makes the fixtures of the picture reader and of gfxview: pictures/.

Most pictures are written by ImageMagick 6 (/usr/bin/convert) the way its users
get them (its default BMP with a V5 header, RLE8, 32-bit bit fields, GIF89a,
24-bit PCX, every PNG colour type); the kinds it never writes (top-down rows,
RLE4 with jumps, 1-bit, odd bit fields, OS/2 headers, PCX bit planes, GIFs
with a frame inside a larger screen, a local table, a transparent index, PNG
of every depth) come from the small writers below. The tests compare what
gfxview shows with what ImageMagick decodes from each picture when they run.

Run from anywhere; the pictures are committed.
"""

import os
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_pictures as older  # noqa: E402  (the GIF data writers)

CONVERT = "/usr/bin/convert"
OUT = os.path.join(HERE, "pictures")
made = []


def convert(*args):
    # PNG files without the time they were made, so a new run changes nothing.
    stamp = ["-define", "png:exclude-chunks=date,time"] if str(args[-1]).endswith(".png") else []
    subprocess.run([CONVERT, *args[:-1], *stamp, args[-1]], check=True)


def out(name):
    os.makedirs(OUT, exist_ok=True)
    return os.path.join(OUT, name)


def reference(name):
    """ImageMagick must read what was written."""
    subprocess.run(["/usr/bin/identify", out(name)], check=True, capture_output=True)
    made.append(name)


def write(name, data):
    with open(out(name), "wb") as file:
        file.write(bytes(data))
    reference(name)


def from_magick(name, *options, source="src.png"):
    convert(out(source), *options, out(name))
    reference(name)


# --- sources -----------------------------------------------------------------

def plasma(width, height, seed):
    """Deterministic pixels with many colours: (r, g, b) rows, top first."""
    pixels = []
    for y in range(height):
        for x in range(width):
            pixels.append(((x * 255) // max(1, width - 1), (y * 255) // max(1, height - 1),
                           ((x * 7 + y * 13 + seed) * 37) % 256))
    return pixels


def indexed(width, height, colours, seed):
    state, pixels = seed, []
    for _ in range(width * height):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        pixels.append((state >> 16) % colours)
    return pixels


def palette_of(count, seed):
    return [((i * 73 + seed) % 256, (i * 151 + 2 * seed) % 256, (i * 29 + 3 * seed + 17) % 256)
            for i in range(count)]


# --- BMP ---------------------------------------------------------------------

def bmp_rows(width, height, bits, pixel_bytes_of_row, top_down=False):
    stride = (width * bits + 31) // 32 * 4
    rows = [pixel_bytes_of_row(y).ljust(stride, b"\0") for y in range(height)]
    return b"".join(rows if top_down else reversed(rows))


def packed(indices, bits):
    out_bytes, acc, count = bytearray(), 0, 0
    for index in indices:
        acc = acc << bits | index
        count += bits
        if count == 8:
            out_bytes.append(acc)
            acc, count = 0, 0
    if count:
        out_bytes.append(acc << (8 - count))
    return bytes(out_bytes)


def bmp_file(width, height, bits, data, table=(), compression=0, header=40, masks=(),
             top_down=False, core=False):
    if core:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
        colours = b"".join(bytes((b, g, r)) for r, g, b in table)
    else:
        info = struct.pack("<IiiHHIIiiII", header, width, -height if top_down else height, 1,
                           bits, compression, len(data), 2835, 2835, len(table), 0)
        info += b"".join(struct.pack("<I", m) for m in masks)
        info = info.ljust(header, b"\0") if header >= len(info) else info
        colours = b"".join(bytes((b, g, r, 0)) for r, g, b in table)
    offset = 14 + len(info) + len(colours)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + colours + data


def rle8(rows_bottom_up, width):
    """Runs, literal runs and one jump over pixels that stay 0."""
    data = bytearray()
    for y, row in enumerate(rows_bottom_up):
        x = 0
        if y == 2:
            data += bytes((0, 2, 3, 0))  # jump 3 pixels right
            x = 3
        while x < width:
            run = 1
            while x + run < width and run < 255 and row[x + run] == row[x]:
                run += 1
            if run >= 3 or width - x < 3:
                data += bytes((run, row[x]))
                x += run
            else:
                count = min(width - x, 5)
                data += bytes((0, count)) + bytes(row[x:x + count])
                if count % 2:
                    data.append(0)
                x += count
        data += bytes((0, 0))
    data += bytes((0, 1))
    return data


def rle4(rows_bottom_up, width):
    data = bytearray()
    for y, row in enumerate(rows_bottom_up):
        x = 0
        if y == 1:
            data += bytes((0, 2, 2, 0))
            x = 2
        while x < width:
            if x + 4 <= width and row[x] == row[x + 2] and row[x + 1] == row[x + 3]:
                run = 4
                while x + run < width and row[x + run] == row[x + run - 2] and run < 255:
                    run += 1
                data += bytes((run, row[x] << 4 | row[x + 1] if run > 1 else row[x] << 4))
                x += run
                continue
            count = min(width - x, 7)
            if count < 3:
                data += bytes((count, row[x] << 4 | (row[x + 1] if count > 1 else 0)))
                x += count
                continue
            nibbles = row[x:x + count]
            literal = packed(nibbles, 4)
            data += bytes((0, count)) + literal
            if len(literal) % 2:
                data.append(0)
            x += count
        data += bytes((0, 0))
    data += bytes((0, 1))
    return data


def make_bmp():
    from_magick("magick_v5_24bit.bmp")
    from_magick("magick_v5_rle8.bmp", "-colors", "200")
    from_magick("magick_v5_4bit.bmp", "-colors", "16")
    from_magick("magick_v5_32bit_alpha.bmp", "-alpha", "set", "-channel", "A", "-fx",
                "0.25+0.75*i/w")
    from_magick("magick_v5_16bit_565.bmp", "-define", "bmp:subtype=RGB565")
    from_magick("magick_v5_16bit_555.bmp", "-define", "bmp:subtype=RGB555")
    from_magick("magick_v3_24bit.bmp", "-define", "bmp:format=bmp3")
    convert(out("src.png"), "BMP2:" + out("magick_os2_core_24bit.bmp"))
    reference("magick_os2_core_24bit.bmp")
    convert(out("src.png"), "-colors", "100", "-compress", "none", "BMP3:" + out("magick_v3_8bit.bmp"))
    reference("magick_v3_8bit.bmp")

    w, h = 21, 9
    table = palette_of(256, 5)
    pixels = indexed(w, h, 256, 11)
    row = lambda y: bytes(pixels[y * w:(y + 1) * w])
    write("top_down_8bit.bmp",
          bmp_file(w, h, 8, bmp_rows(w, h, 8, row, top_down=True), table, top_down=True))
    rows_up = [pixels[y * w:(y + 1) * w] for y in reversed(range(h))]
    runs = indexed(w, h, 3, 2)
    rows_up = [runs[y * w:(y + 1) * w] for y in reversed(range(h))]
    write("rle8_jumps_literals.bmp", bmp_file(w, h, 8, rle8(rows_up, w), table[:3],
                                              compression=1))
    nibbles = indexed(w, h, 16, 9)
    rows_up = [nibbles[y * w:(y + 1) * w] for y in reversed(range(h))]
    write("rle4.bmp", bmp_file(w, h, 4, rle4(rows_up, w), palette_of(16, 3), compression=2))
    bits = indexed(w, h, 2, 4)
    write("one_bit.bmp", bmp_file(w, h, 1, bmp_rows(w, h, 1, lambda y: packed(
        bits[y * w:(y + 1) * w], 1)), [(250, 240, 10), (20, 0, 120)]))
    write("one_bit_top_down.bmp", bmp_file(w, h, 1, bmp_rows(w, h, 1, lambda y: packed(
        bits[y * w:(y + 1) * w], 1), top_down=True), [(0, 0, 0), (255, 255, 255)],
        top_down=True))
    colours = plasma(w, h, 3)
    # 16 bits as 4:4:4:4 (alpha in the top four) in a V4 header.
    def argb4444(y):
        return b"".join(struct.pack("<H", 0xF000 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4)
                        for r, g, b in colours[y * w:(y + 1) * w])
    write("bitfields_16bit_4444.bmp", bmp_file(w, h, 16, bmp_rows(w, h, 16, argb4444),
                                               compression=3, header=108,
                                               masks=(0x0F00, 0x00F0, 0x000F, 0xF000)))
    # 32 bits with the colours in the high bytes, masks after a 40-byte header.
    def high(y):
        return b"".join(struct.pack("<I", r << 24 | g << 16 | b << 8)
                        for r, g, b in colours[y * w:(y + 1) * w])
    write("bitfields_32bit_high.bmp", bmp_file(w, h, 32, bmp_rows(w, h, 32, high),
                                               compression=3,
                                               masks=(0xFF000000, 0xFF0000, 0xFF00)))
    write("bitfields_32bit_top_down.bmp", bmp_file(w, h, 32, bmp_rows(w, h, 32, high, True),
                                                   compression=3, top_down=True,
                                                   masks=(0xFF000000, 0xFF0000, 0xFF00)))
    def bgr(y):
        return b"".join(bytes((b, g, r)) for r, g, b in colours[y * w:(y + 1) * w])
    write("top_down_24bit.bmp", bmp_file(w, h, 24, bmp_rows(w, h, 24, bgr, True),
                                         top_down=True))
    write("os2_core_8bit.bmp", bmp_file(w, h, 8, bmp_rows(w, h, 8, row), table, core=True))
    write("os2_core_1bit.bmp", bmp_file(w, h, 1, bmp_rows(w, h, 1, lambda y: packed(
        bits[y * w:(y + 1) * w], 1)), [(200, 30, 30), (30, 200, 30)], core=True))
    write("os2_v2_8bit.bmp", bmp_file(w, h, 8, bmp_rows(w, h, 8, row), table, header=64))


# --- PCX ---------------------------------------------------------------------

def pcx_runs(data):
    encoded, i = bytearray(), 0
    while i < len(data):
        run = 1
        while i + run < len(data) and run < 63 and data[i + run] == data[i]:
            run += 1
        if run > 1 or data[i] >= 0xC0:
            encoded += bytes((0xC0 | run, data[i]))
        else:
            encoded.append(data[i])
        i += run
    return encoded


def pcx_file(width, height, bits, planes, lines, table16=(), table256=None, xmin=0, ymin=0):
    bytes_per_line = len(lines[0]) // planes
    header = bytearray(128)
    header[0:4] = bytes((10, 5, 1, bits))
    header[4:12] = struct.pack("<HHHH", xmin, ymin, xmin + width - 1, ymin + height - 1)
    for i, (r, g, b) in enumerate(table16):
        header[16 + 3 * i:19 + 3 * i] = bytes((r, g, b))
    header[65] = planes
    header[66:68] = struct.pack("<H", bytes_per_line)
    header[68] = 1
    data = bytearray(header) + pcx_runs(b"".join(lines))
    if table256 is not None:
        data += b"\x0c" + b"".join(bytes(c) for c in table256)
    return data


def plane_lines(indices, width, height, bits, planes):
    per_plane = ((width * bits + 15) // 16) * 2
    lines = []
    for y in range(height):
        row = indices[y * width:(y + 1) * width]
        line = b""
        for plane in range(planes):
            values = [(v >> (plane * bits)) & ((1 << bits) - 1) for v in row]
            line += packed(values, bits).ljust(per_plane, b"\0")
        lines.append(line)
    return lines


def make_pcx():
    from_magick("magick_8bit.pcx", "-colors", "200")
    from_magick("magick_24bit.pcx")
    w, h = 23, 7
    pixels = indexed(w, h, 16, 6)
    write("planes_4x1bit.pcx", pcx_file(w, h, 1, 4, plane_lines(pixels, w, h, 1, 4),
                                        palette_of(16, 8)))
    mono = indexed(w, h, 2, 1)
    write("one_bit.pcx", pcx_file(w, h, 1, 1, plane_lines(mono, w, h, 1, 1),
                                  [(0, 0, 0), (255, 255, 255)]))
    nibbles = indexed(w, h, 16, 2)
    write("one_plane_4bit.pcx", pcx_file(w, h, 4, 1, plane_lines(nibbles, w, h, 4, 1),
                                         palette_of(16, 4)))
    # An odd width with a padding byte that is not 0, not at the origin.
    full = indexed(w, h, 256, 3)
    lines = [bytes(full[y * w:(y + 1) * w]) + b"\xfe" for y in range(h)]
    write("padded_8bit.pcx", pcx_file(w, h, 8, 1, lines, table256=palette_of(256, 9),
                                      xmin=5, ymin=2))


# --- GIF ---------------------------------------------------------------------

def gif_data(pixels, root_bits):
    return older.sub_blocks(older.pack_codes(older.lzw_codes(pixels, root_bits)))


def graphic_control(transparent):
    return b"\x21\xf9\x04" + bytes((1, 0, 0, transparent, 0))


def make_gif():
    from_magick("magick_89a.gif", "-colors", "64")
    convert(out("src.png"), "-colors", "64", "GIF87:" + out("magick_87a.gif"))
    reference("magick_87a.gif")
    from_magick("magick_interlaced.gif", "-colors", "32", "-interlace", "GIF")
    from_magick("magick_transparent.gif", "-colors", "32", "-fuzz", "20%", "-transparent",
                "rgb(0,0,0)")
    w, h = 19, 11
    table = palette_of(16, 1)
    pixels = indexed(w, h, 16, 7)
    comment = b"\x21\xfe\x05hello\x00"
    application = b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    write("extensions_first.gif",
          older.gif_file(w, h, table, gif_data(pixels, 4), 4, signature=b"GIF89a",
                         before_image=comment + application))
    write("frame_inside_screen.gif",
          older.gif_file(w, h, table, gif_data(pixels, 4), 4, signature=b"GIF89a",
                         left=6, top=3, screen=(w + 10, h + 7)))
    local = palette_of(16, 77)
    local_bytes = b"".join(bytes(c) for c in local)
    data = gif_data(pixels, 4)
    gif = older.gif_file(w, h, table, b"", 4, signature=b"GIF89a", flags=0x83, trailer=False)
    # The local table goes between the image descriptor and the code size.
    gif = gif[:-1] + local_bytes + bytes((4,)) + data + b";"
    write("local_table.gif", gif)
    write("transparent_index.gif",
          older.gif_file(w, h, table, gif_data(pixels, 4), 4, signature=b"GIF89a",
                         before_image=graphic_control(5)))


# --- PNG ---------------------------------------------------------------------

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(
        ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_file(width, height, depth, colour_type, rows, plte=None, trns=None):
    raw = b"".join(b"\0" + row for row in rows)
    data = b"\x89PNG\r\n\x1a\n"
    data += png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0))
    if plte is not None:
        data += png_chunk(b"PLTE", b"".join(bytes(c) for c in plte))
    if trns is not None:
        data += png_chunk(b"tRNS", trns)
    data += png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b"")
    return data


def samples(values, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", v) for v in values)
    if depth == 8:
        return bytes(values)
    return packed(values, depth)


def make_png():
    from_magick("magick_rgb8.png", source="src.png")
    convert(out("src.png"), "PNG48:" + out("magick_rgb16.png"))
    reference("magick_rgb16.png")
    convert(out("src.png"), "-alpha", "set", "-channel", "A", "-fx", "0.2+0.8*j/h",
            "PNG32:" + out("magick_rgba8.png"))
    reference("magick_rgba8.png")
    convert(out("src.png"), "-colors", "100", "PNG8:" + out("magick_palette8.png"))
    reference("magick_palette8.png")
    from_magick("magick_interlaced.png", "-interlace", "PNG")
    w, h = 17, 9
    for depth in (1, 2, 4, 8, 16):
        top = (1 << depth) - 1
        values = indexed(w, h, top + 1, depth)
        rows = [samples(values[y * w:(y + 1) * w], depth) for y in range(h)]
        write(f"grey_{depth}bit.png", png_file(w, h, depth, 0, rows))
    for depth in (1, 2, 4, 8):
        count = 1 << depth
        values = indexed(w, h, count, 10 + depth)
        rows = [samples(values[y * w:(y + 1) * w], depth) for y in range(h)]
        write(f"palette_{depth}bit.png", png_file(w, h, depth, 3, rows, palette_of(count, depth)))
    values = indexed(w, h, 6, 3)
    rows = [bytes(values[y * w:(y + 1) * w]) for y in range(h)]
    write("palette_transparent.png", png_file(w, h, 8, 3, rows, palette_of(6, 2),
                                              trns=bytes((255, 0, 255, 255, 0, 255))))
    colours = plasma(w, h, 5)
    rgb16 = [samples([min(65535, c * 257 + 3) for c in colour], 16) for colour in colours]
    write("rgb_16bit.png", png_file(w, h, 16, 2, [b"".join(rgb16[y * w:(y + 1) * w])
                                                   for y in range(h)]))
    rgb = [bytes(c) for c in colours]
    key = colours[w + 3]
    write("rgb_transparent_colour.png",
          png_file(w, h, 8, 2, [b"".join(rgb[y * w:(y + 1) * w]) for y in range(h)],
                   trns=struct.pack(">HHH", *key)))
    grey = indexed(w, h, 256, 8)
    alpha = indexed(w, h, 256, 9)
    ga = [bytes((grey[i], alpha[i])) for i in range(w * h)]
    write("grey_alpha_8bit.png", png_file(w, h, 8, 4, [b"".join(ga[y * w:(y + 1) * w])
                                                        for y in range(h)]))
    ga16 = [struct.pack(">HH", grey[i] * 257, 65535) for i in range(w * h)]
    write("grey_alpha_16bit.png", png_file(w, h, 16, 4, [b"".join(ga16[y * w:(y + 1) * w])
                                                          for y in range(h)]))
    rgba16 = [struct.pack(">HHHH", *(c * 257 for c in colours[i]), 65535) for i in range(w * h)]
    write("rgba_16bit.png", png_file(w, h, 16, 6, [b"".join(rgba16[y * w:(y + 1) * w])
                                                    for y in range(h)]))
    write("grey_transparent_level.png",
          png_file(w, h, 4, 0, [samples(indexed(w, h, 16, 4)[y * w:(y + 1) * w], 4)
                                for y in range(h)], trns=struct.pack(">H", 7)))


def make_loader_fixtures():
    """Files that showed faults of the graphics services' own loaders, beside
    their other fixtures, each with the .rgb ImageMagick reads from it."""
    def beside(folder, name, data):
        target = os.path.join(HERE, folder, name)
        with open(target, "wb") as file:
            file.write(bytes(data))
        convert(target, "-depth", "8", "rgb:" + os.path.splitext(target)[0] + ".rgb")

    # Bytes after the pixel data: rows are placed by the width, not by the
    # file's length shared out among them.
    for name in ("plasma_13x7_8bit.bmp", "width9_4bit.bmp"):
        with open(os.path.join(HERE, "bmp", name), "rb") as file:
            data = file.read()
        data = bytearray(data + bytes(range(40)) * 3)
        data[2:6] = struct.pack("<I", len(data))
        beside("bmp", name.replace(".bmp", "_trailing_bytes.bmp"), data)
    # The same pictures with their rows unpadded: the row length the file's
    # length gives is the width's own, so rows are taken at it. ImageMagick
    # reads such a file as padded, so the padded picture is their reference.
    for name, pixel_data_offset, row_bytes, stride, rows in (
            ("plasma_13x7_8bit.bmp", 1078, 13, 16, 7), ("width9_4bit.bmp", 118, 5, 8, 4)):
        with open(os.path.join(HERE, "bmp", name), "rb") as file:
            data = file.read()
        pixels = b"".join(data[pixel_data_offset + r * stride:][:row_bytes] for r in range(rows))
        data = bytearray(data[:pixel_data_offset] + pixels)
        data[2:6] = struct.pack("<I", len(data))
        data[34:38] = struct.pack("<I", len(pixels))
        with open(os.path.join(HERE, "bmp", name.replace(".bmp", "_unpadded.bmp")), "wb") as file:
            file.write(data)
    # Padded rows and 40 bytes after them: a length shared out among the rows
    # that is neither row length leaves the padded stride.
    with open(os.path.join(HERE, "bmp", "plasma_13x7_8bit.bmp"), "rb") as file:
        data = bytearray(file.read() + bytes(range(40)))
    data[2:6] = struct.pack("<I", len(data))
    beside("bmp", "plasma_13x7_8bit_40_trailing_bytes.bmp", data)
    # Lines of 13 pixels padded to 14 bytes with a byte that is not 0.
    w, h = 13, 7
    pixels = indexed(w, h, 200, 21)
    lines = [bytes(pixels[y * w:(y + 1) * w]) + b"\xfe" for y in range(h)]
    table = palette_of(256, 13)
    table[0] = (0, 0, 0)
    beside("pcx", "padded_lines_13x7.pcx", pcx_file(w, h, 8, 1, lines, table256=table))
    # Red, green and blue in three planes.
    convert(out("src.png"), os.path.join(HERE, "pcx", "three_planes_24bit.pcx"))


def make_sources():
    os.makedirs(OUT, exist_ok=True)
    colours = plasma(37, 23, 1)
    with open(out("src.ppm"), "wb") as ppm:
        ppm.write(b"P6 37 23 255\n" + b"".join(bytes(c) for c in colours))
    convert(out("src.ppm"), out("src.png"))
    os.remove(out("src.ppm"))


def make_large():
    # Larger than a 640x480 screen, in few colours so the file stays small.
    convert("-size", "900x700", "gradient:red-blue", "+dither", "-colors", "16", out("large_900x700.gif"))
    reference("large_900x700.gif")
    # The same as GIF87a, which the graphics library's own loader draws.
    convert(out("large_900x700.gif"), "GIF87:" + out("large_900x700_87a.gif"))
    reference("large_900x700_87a.gif")
    convert("-size", "560x1000", "gradient:yellow-navy", out("tall.png"))
    convert(out("tall.png"), "+dither", "-colors", "20", "-compress", "RLE", out("large_560x1000.bmp"))
    os.remove(out("tall.png"))
    reference("large_560x1000.bmp")


if __name__ == "__main__":
    make_sources()
    make_bmp()
    make_pcx()
    make_gif()
    make_png()
    make_large()
    make_loader_fixtures()
    os.remove(out("src.png"))
    print(len(made), "pictures in", OUT)
