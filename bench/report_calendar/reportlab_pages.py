#!/usr/bin/env python3
"""Draws prepared report pages from their JSON dump with reportlab: every box, line and text at
its place in the same TrueType font, into a PDF of its own. Prints the seconds from reading the
dump to the closed file. Usage: reportlab_pages.py pages.json out.pdf font.ttf bold.ttf"""
import json
import sys
import time

from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

UNIT = 0.75  # report units (96 per inch) to points


def colour(value):
    return ((value >> 16) & 255) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0


def main():
    dump, out, regular, bold = sys.argv[1:5]
    started = time.perf_counter()
    pdfmetrics.registerFont(TTFont("Body", regular))
    pdfmetrics.registerFont(TTFont("Body-Bold", bold))
    with open(dump, encoding="utf-8") as f:
        pages = json.load(f)
    c = canvas.Canvas(out)
    for page in pages:
        width, height = page["w"] * UNIT, page["h"] * UNIT
        c.setPageSize((width, height))
        for item in page["items"]:
            x, y, w, h = (v * UNIT for v in item["r"])
            top = height - y
            if item.get("fill") is not None:
                c.setFillColorRGB(*colour(item["fill"]))
                c.rect(x, top - h, w, h, stroke=0, fill=1)
            sides = item.get("frame", 0)
            if sides:
                c.setLineWidth(item.get("fw", 1) * UNIT)
                c.setStrokeColorRGB(0, 0, 0)
                if sides & 1:
                    c.line(x, top, x, top - h)
                if sides & 2:
                    c.line(x, top, x + w, top)
                if sides & 4:
                    c.line(x + w, top, x + w, top - h)
                if sides & 8:
                    c.line(x, top - h, x + w, top - h)
            if item.get("line"):
                c.line(x, top, x + w, top - h)
            lines = item.get("text")
            if lines:
                size = item["size"] * UNIT
                c.setFont("Body-Bold" if item.get("bold") else "Body", size)
                c.setFillColorRGB(*colour(item.get("ink", 0)))
                lh = item.get("lh", size / UNIT * 1.2) * UNIT
                gx, gy = item.get("gx", 0) * UNIT, item.get("gy", 0) * UNIT
                for i, text in enumerate(lines):
                    baseline = top - gy - lh * i - size
                    align = item.get("align", "l")
                    if align == "c":
                        c.drawCentredString(x + w / 2, baseline, text)
                    elif align == "r":
                        c.drawRightString(x + w - gx, baseline, text)
                    else:
                        c.drawString(x + gx, baseline, text)
        c.showPage()
    c.save()
    print("%.6f" % (time.perf_counter() - started))


if __name__ == "__main__":
    main()
