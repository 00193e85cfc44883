#!/usr/bin/env python3
"""Writes two_strikes.otb: a small bitmap-only OpenType font of our own with two strikes (8 and
12 pixels) of the letters A and B, for the converter's tests of choosing a strike. Tables:
head, hhea, maxp, cmap, hmtx, name, post, EBLC and EBDT (image format 1: small metrics and
byte-aligned rows).

Usage: make_two_strikes.py OUTPUT.otb"""
import struct
import sys

UNITS = 1000
# Per strike: ppem, ascender, descender (negative), glyphs as (advance, bearing x, rows).
STRIKES = {
    8: (7, -1, {
        "A": (6, 0, ["..#..", ".#.#.", "#...#", "#####", "#...#", "#...#"]),
        "B": (6, 0, ["####.", "#...#", "####.", "#...#", "#...#", "####."]),
    }),
    12: (10, -2, {
        "A": (8, 1, ["...#...", "..#.#..", ".#...#.", "#.....#", "#######", "#.....#",
                     "#.....#", "#.....#"]),
        "B": (8, 1, ["######.", "#.....#", "#.....#", "######.", "#.....#", "#.....#",
                     "#.....#", "######."]),
    }),
}
LETTERS = ["A", "B"]  # glyphs 1 and 2; glyph 0 is .notdef, in no strike


def rows_bytes(rows):
    width = len(rows[0])
    out = b""
    for row in rows:
        value = 0
        for i, ch in enumerate(row):
            if ch == "#":
                value |= 0x80 >> (i % 8) << (8 * ((width + 7) // 8 - 1 - i // 8))
        out += value.to_bytes((width + 7) // 8, "big")
    return out


def table_checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def build():
    num_glyphs = 1 + len(LETTERS)
    tables = {}
    tables["head"] = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5,
                                 0, UNITS, 0, 0, 0, -250, 1000, 1000, 0, 8, 2, 0, 0)
    tables["hhea"] = struct.pack(">Ihhh" + "H" + "hhhhhhhhhhhH", 0x00010000, 800, -200, 0,
                                 800, 0, 0, 800, 1, 0, 0, 0, 0, 0, 0, 0, num_glyphs)
    tables["maxp"] = struct.pack(">IH", 0x00005000, num_glyphs)
    tables["hmtx"] = b"".join(struct.pack(">Hh", 800, 0) for _ in range(num_glyphs))
    # cmap: format 4, one segment A-B (glyphs 1-2) and the closing 0xFFFF segment.
    seg = [(ord("A"), ord("B"), 1 - ord("A")), (0xFFFF, 0xFFFF, 1)]
    segx2 = 2 * len(seg)
    sub = struct.pack(">HHHHHHH", 4, 16 + 8 * len(seg), 0, segx2, 4, 1, 0)
    sub += b"".join(struct.pack(">H", e) for _, e, _ in seg) + b"\0\0"
    sub += b"".join(struct.pack(">H", s) for s, _, _ in seg)
    sub += b"".join(struct.pack(">h", d) for _, _, d in seg)
    sub += b"\0\0" * len(seg)
    tables["cmap"] = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub
    family = "Two Strikes".encode("utf-16-be")
    tables["name"] = struct.pack(">HHH", 0, 2, 6 + 24) + struct.pack(
        ">HHHHHH", 3, 1, 0x409, 1, len(family), 0) + struct.pack(
        ">HHHHHH", 3, 1, 0x409, 2, len("Regular".encode("utf-16-be")), len(family)) + family + \
        "Regular".encode("utf-16-be")
    tables["post"] = struct.pack(">IIhhIIIII", 0x00030000, 0, 0, 0, 1, 0, 0, 0, 0)

    # EBDT: the images, strike after strike; EBLC: where they are.
    ebdt = struct.pack(">I", 0x00020000)
    size_tables = b""
    index_parts = []
    eblc_header = 8 + 48 * len(STRIKES)
    for ppem, (ascender, descender, glyphs) in sorted(STRIKES.items()):
        image_start = len(ebdt)
        offsets = []
        for letter in LETTERS:
            advance, bearing_x, rows = glyphs[letter]
            offsets.append(len(ebdt) - image_start)
            ebdt += struct.pack(">BBbbB", len(rows), len(rows[0]), bearing_x, len(rows), advance)
            ebdt += rows_bytes(rows)
        offsets.append(len(ebdt) - image_start)
        # One index subtable (format 1, image format 1) for glyphs 1-2.
        subtable = struct.pack(">HHI", 1, 1, image_start) + b"".join(
            struct.pack(">I", o) for o in offsets)
        array = struct.pack(">HHI", 1, len(LETTERS), 8) + subtable
        index_parts.append(array)
    index_offset = eblc_header
    for (ppem, (ascender, descender, glyphs)), array in zip(sorted(STRIKES.items()), index_parts):
        width_max = max(g[0] for g in glyphs.values())
        line = struct.pack(">bbBbbbbbbbbb", ascender, descender, width_max, 1, 0, 0, 0, 0,
                           ascender, descender, 0, 0)
        size_tables += struct.pack(">IIII", index_offset, len(array), 1, 0) + line + line + \
            struct.pack(">HHBBBb", 1, len(LETTERS), ppem, ppem, 1, 1)
        index_offset += len(array)
    tables["EBLC"] = struct.pack(">II", 0x00020000, len(STRIKES)) + size_tables + \
        b"".join(index_parts)
    tables["EBDT"] = ebdt

    tags = sorted(tables)
    offset = 12 + 16 * len(tags)
    directory = struct.pack(">IHHHH", 0x00010000, len(tags), 128, 3, 16 * len(tags) - 128)
    body = b""
    for tag in tags:
        data = tables[tag]
        directory += struct.pack(">4sIII", tag.encode(), table_checksum(data), offset + len(body),
                                 len(data))
        body += data + b"\0" * (-len(data) % 4)
    return directory + body


with open(sys.argv[1], "wb") as out:
    out.write(build())
