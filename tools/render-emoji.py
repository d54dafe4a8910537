#!/usr/bin/python3
"""Renders the editors' emoji pictures once, as square PNG files named NNNN_hhhhh.png.

NNNN is the display order from 0001, hhhhh the code point in lower-case hexadecimal. The
pictures are drawn from the colour emoji font of the Debian package fonts-noto-color-emoji (SIL
Open Font Licence); its copyright file is copied beside them. Needs python3-pil and that package
(neither is needed to build the program: the PNG files are committed).

    tools/render-emoji.py [output folder]   (default: ui/richtext/dialogs/emoji)
"""
import os
import shutil
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
COPYRIGHT = "/usr/share/doc/fonts-noto-color-emoji/copyright"
SIDE = 64  # pixels; the pickers draw 20 px at 96 DPI, so this covers three times that
CODE_POINTS = [
    0x1F600, 0x1F601, 0x1F602, 0x1F605, 0x1F606, 0x1F607, 0x1F609, 0x1F610, 0x1F611, 0x1F615,
    0x1F616, 0x1F618, 0x1F620, 0x1F622, 0x1F624, 0x1F626, 0x1F631, 0x1F632, 0x1F633, 0x1F634,
    0x1F636, 0x1F637, 0x1F641, 0x1F642, 0x1F973, 0x1F44F, 0x1F91D, 0x1F44D, 0x1F44E, 0x1F44C,
    0x1F4AA, 0x1F34E, 0x1F3B5, 0x1F3C6, 0x1F3C0, 0x1F47D, 0x1F9E1, 0x1F6AB, 0x1F4A1, 0x1F4AF,
]


def render(font, code_point):
    # The colour font holds bitmaps of one size only (109 px); draw there, then scale down.
    canvas = Image.new("RGBA", (160, 160), (0, 0, 0, 0))
    ImageDraw.Draw(canvas).text((10, 10), chr(code_point), font=font, embedded_color=True)
    box = canvas.getbbox()
    if box is None:
        raise SystemExit("the font has no picture for U+%X" % code_point)
    glyph = canvas.crop(box)
    side = max(glyph.size)
    square = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    square.paste(glyph, ((side - glyph.width) // 2, (side - glyph.height) // 2))
    return square.resize((SIDE, SIDE), Image.LANCZOS)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "ui", "richtext", "dialogs", "emoji")
    os.makedirs(out, exist_ok=True)
    font = ImageFont.truetype(FONT, 109)
    for number, code_point in enumerate(CODE_POINTS, start=1):
        name = "%04d_%x.png" % (number, code_point)
        render(font, code_point).save(os.path.join(out, name), optimize=True)
    shutil.copyfile(COPYRIGHT, os.path.join(out, "FONT-LICENCE.txt"))


if __name__ == "__main__":
    main()
