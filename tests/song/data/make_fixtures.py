#!/usr/bin/env python3
"""Writes the damaged .kxsong fixtures beside this script, each named after its defect.

They all derive from one small, valid file that has every section. Run it again after
changing it; SongFileTest.cpp holds the expected outcome of every fixture.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def tok(text):
    return text.encode("cp1252") + b"\0"


def i32(value):
    return struct.pack("<i", value)


def section(name, body):
    return tok(":" + name) + body + tok(":END")


def info(engine="SVG"):
    return section("INFO", tok("Title=Fixture") + tok("Author=Tests") + tok("Engine=" + engine))


def layout(length=2, entries=b"\x00\x01"):
    return section("LAYOUT", tok("LoopStart=1") + tok("Length=%d" % length) + entries)


def pattern(name, rows, tempo=10):
    cols = bytes([6] * rows) + bytes([18] * rows) + bytes([0x81] * rows) + bytes([255] * rows) + bytes([3] * rows)
    return tok("PatternName=" + name) + i32(rows) + i32(tempo) + cols


def patterns(count="2", first_rows=2):
    return section("PATTERNDATA", tok("PatternCount=" + count) + pattern("A", first_rows) + pattern("B", 2))


def svg_patterns(first_rows=2):
    def block(rows):
        return i32(rows) + struct.pack("<%dH" % (8 * rows), *([7] * (8 * rows)))
    return section("SVGPATTERNDATA", tok("PatternCount=2") + block(first_rows) + block(2))


def svg_warp(first_rows=2):
    def block(rows):
        return i32(rows) + bytes([255] * rows) + bytes([0] * rows)
    return section("SVGWARPDATA", tok("PatternCount=2") + block(first_rows) + block(2))


def svg_ornaments(count="1", length=2):
    return section("SVGORNAMENTS", tok("OrnamentCount=" + count) + i32(length) + bytes([3, 0x85]))


def p1_instruments(count="1"):
    return section("P1INSTR", tok("Length=" + count) + bytes([2]) + i32(300) + bytes([9]))


HEAD = tok("KXSONG") + tok("0001")


def song(**parts):
    order = ["info", "layout", "patterns", "svg_patterns", "svg_warp", "svg_ornaments", "p1"]
    default = {"info": info(), "layout": layout(), "patterns": patterns(), "svg_patterns": svg_patterns(),
               "svg_warp": svg_warp(), "svg_ornaments": svg_ornaments(), "p1": p1_instruments()}
    default.update(parts)
    return HEAD + b"".join(default[k] for k in order)


def cut_inside(data, marker, extra):
    """The file cut `extra` bytes after the start of `marker`."""
    return data[: data.index(marker) + extra]


VALID = song()

FIXTURES = {
    "valid-every-section.kxsong": VALID,
    "truncated-in-signature.kxsong": VALID[:4],
    "truncated-after-version.kxsong": HEAD,
    "truncated-in-info.kxsong": cut_inside(VALID, b"Author=", 4),
    "truncated-in-layout.kxsong": cut_inside(VALID, b"Length=2\0", 10),
    "truncated-in-patterndata.kxsong": cut_inside(VALID, b"PatternName=B", 20),
    "truncated-in-svgpatterndata.kxsong": cut_inside(VALID, b":SVGPATTERNDATA", 40),
    "truncated-in-svgwarpdata.kxsong": cut_inside(VALID, b":SVGWARPDATA", 30),
    "truncated-in-svgornaments.kxsong": cut_inside(VALID, b"OrnamentCount=1\0", 18),
    "truncated-in-p1instr.kxsong": cut_inside(VALID, b"Length=1\0", 12),
    "info-missing-end.kxsong": HEAD + info()[: -len(tok(":END"))],
    "layout-missing-end.kxsong": HEAD + info() + layout()[: -len(tok(":END"))],
    "patterndata-missing-end.kxsong": HEAD + info() + layout() + patterns()[: -len(tok(":END"))],
    "garbage-after-version.kxsong": HEAD + b"\x13\x37garbage\0" + info() + layout(),
    "version-0002.kxsong": tok("KXSONG") + tok("0002") + info() + layout() + patterns(),
    "wrong-signature.kxsong": tok("KXSONH") + tok("0001") + info() + layout(),
    "empty.kxsong": b"",
    "unterminated-title.kxsong": HEAD + tok(":INFO") + b"Title=" + b"x" * 3000,
    "pattern-count-257.kxsong": song(patterns=patterns(count="257")),
    "pattern-count-2147483647.kxsong": song(patterns=patterns(count="2147483647")),
    "pattern-count-negative.kxsong": song(patterns=patterns(count="-5")),
    "pattern-length-257.kxsong": song(patterns=patterns(first_rows=257)),
    "pattern-length-negative.kxsong": song(patterns=section("PATTERNDATA", tok("PatternCount=1") + tok("PatternName=A") + i32(-1) + i32(5))),
    "svgpattern-length-257.kxsong": song(svg_patterns=svg_patterns(first_rows=257)),
    "svgwarp-length-negative.kxsong": song(svg_warp=section("SVGWARPDATA", tok("PatternCount=1") + i32(-2147483648))),
    "ornament-count-33.kxsong": song(svg_ornaments=svg_ornaments(count="33")),
    "ornament-length-257.kxsong": song(svg_ornaments=svg_ornaments(length=257)),
    "p1instr-length-101.kxsong": song(p1=p1_instruments(count="101")),
    "layout-length-1026.kxsong": song(layout=layout(length=1026, entries=bytes(1026))),
    "layout-length-negative.kxsong": song(layout=layout(length=-1, entries=b"")),
}

if __name__ == "__main__":
    for name, data in FIXTURES.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
