#!/usr/bin/env python3
"""Lays the rows of a contact table out as a reportlab platypus Table with its header row repeated
on every page, on A4 with 10 mm margins, four equal columns, in the same TrueType font, into a PDF
of its own. Prints the seconds from reading the rows to the closed file.
Usage: reportlab_table.py rows.json out.pdf font.ttf bold.ttf"""
import json
import sys
import time

from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.platypus import SimpleDocTemplate, Table, TableStyle


def main():
    dump, out, regular, bold = sys.argv[1:5]
    started = time.perf_counter()
    pdfmetrics.registerFont(TTFont("Body", regular))
    pdfmetrics.registerFont(TTFont("Body-Bold", bold))
    with open(dump, encoding="utf-8") as f:
        data = json.load(f)
    margin = 10 * mm
    width = A4[0] - 2 * margin
    columns = len(data["header"])
    table = Table([data["header"]] + data["rows"], colWidths=[width / columns] * columns, repeatRows=1)
    table.setStyle(TableStyle([
        ("FONT", (0, 0), (-1, 0), "Body-Bold", 9),
        ("FONT", (0, 1), (-1, -1), "Body", 9),
        ("BACKGROUND", (0, 0), (-1, 0), colors.Color(0.925, 0.914, 0.847)),
        ("ALIGN", (0, 0), (-1, 0), "CENTER"),
        ("GRID", (0, 0), (-1, -1), 0.5, colors.black),
        ("TOPPADDING", (0, 0), (-1, -1), 1),
        ("BOTTOMPADDING", (0, 0), (-1, -1), 2),
    ]))
    doc = SimpleDocTemplate(out, pagesize=A4, leftMargin=margin, rightMargin=margin, topMargin=margin,
                            bottomMargin=margin)
    doc.build([table])
    print("%.6f" % (time.perf_counter() - started))


if __name__ == "__main__":
    main()
