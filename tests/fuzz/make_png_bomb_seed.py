#!/usr/bin/python3
"""Writes the view fuzz target's seed corpus/view/png-bomb: a line drawn in a
font from the input, an sbix font whose 'A' is a real PNG of 16,000 x 16,000
pixels (one bit each, zlib-compressed to some 32 KB; a gigabyte once decoded to
colour pixels), to be found never decoded.

  make_png_bomb_seed.py FUZZ_FONTS_DIR [OUT]

FUZZ_FONTS_DIR is the fuzz build's fonts folder (build/fuzz/tests/fuzz/fonts):
which face number is the input's depends on how many fonts the target lists,
and the bytes are laid out as FuzzedDataProvider reads them (integers from the
end, bytes and strings from the front).
"""
import os
import struct
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
import make_fonts  # noqa: E402

INSTALLED = ["/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"]
SIDE = 16000


def bomb_png():
    chunk = make_fonts.png_chunk
    row = b"\x00" + b"\x00" * ((SIDE + 7) // 8)  # filter byte, then one bit a pixel
    compressor = zlib.compressobj(9)
    data = b"".join(compressor.compress(row) for _ in range(SIDE)) + compressor.flush()
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIDE, SIDE, 1, 0, 0, 0, 0))
            + chunk(b"IDAT", data) + chunk(b"IEND", b""))


def bomb_font():

    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "bomb.ttf")
        font = make_fonts.empty_outline_font(path, "PNG Bomb")
        make_fonts.save_with_sbix(font, path, {"g41": bomb_png()}, origin_y=0)
        with open(path, "rb") as f:
            return f.read()


def listed_fonts(fonts_dir):
    """As many fonts as the target lists: .ttf and .otf under its folder, and
    the installed ones present."""
    count = 0
    for _, _, files in os.walk(fonts_dir):
        count += sum(1 for name in files if name.endswith((".ttf", ".otf")))
    return count + sum(1 for path in INSTALLED if os.path.exists(path))


def integer(value, low, high):
    """The bytes ConsumeIntegralInRange(low, high) reads to give `value`, in the
    order it reads them (from the end of the input backwards)."""
    span, raw, out = high - low, value - low, []
    shift = 0
    while shift < 64 and (span >> shift) > 0:
        shift += 8
    for i in range(shift // 8 - 1, -1, -1):
        out.append((raw >> (8 * i)) & 0xFF)
    return out


def main():
    fonts_dir = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                             "corpus", "view", "png-bomb")
    font = bomb_font()
    assert len(font) <= 64 << 10, len(font)
    fixture_count = listed_fonts(fonts_dir)
    text = b"AAAA"
    tail = []  # in the order the target reads them
    tail += integer(400, 1, 1200) + integer(200, 1, 900)  # the view's size
    tail += [1]  # a font from the input
    tail += integer(len(font), 0, 64 << 10)
    tail += integer(0, 0, 2)  # its face index
    tail += [0]  # no interface font
    tail += integer(1, 1, 8)  # one line
    tail += integer(fixture_count, -1, fixture_count)  # the face one past the fixtures: the input's
    tail += integer(22, 1, 400)  # points
    with open(out, "wb") as f:
        f.write(font + text + bytes(reversed(tail)))
    print("%s: %d bytes, input font of %d bytes, face %d" % (out, len(font) + len(text) + len(tail), len(font),
                                                             fixture_count))
    return 0


if __name__ == "__main__":
    sys.exit(main())
