#!/usr/bin/python3
"""Reads a .docx file with an independent reader and prints what it holds as JSON, so that the
C++ tests can check our writer against a second opinion rather than against its own output."""
import hashlib
import json
import sys

import docx
from docx.oxml.ns import qn

R_ID = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"


def run_info(r, link=None):
    font = r.font
    return {
        "text": r.text,
        "bold": bool(font.bold),
        "italic": bool(font.italic),
        "underline": bool(font.underline),
        "strike": bool(font.strike),
        "color": str(font.color.rgb) if font.color is not None and font.color.type is not None else "",
        "size": font.size.pt if font.size is not None else 0,
        "font": font.name or "",
        "link": link or "",
        "pictures": len(r._r.findall(".//" + qn("w:drawing"))),
    }


def paragraph_info(p, part):
    runs = []
    # Runs inside links are not among p.runs in every version of the reader: walk the children.
    for child in p._p.iterchildren():
        if child.tag == qn("w:r"):
            runs.append(run_info(docx.text.run.Run(child, p)))
        elif child.tag == qn("w:hyperlink"):
            rid = child.get(R_ID)
            target = part.rels[rid].target_ref if rid else "#" + (child.get(qn("w:anchor")) or "")
            for r in child.findall(qn("w:r")):
                runs.append(run_info(docx.text.run.Run(r, p), target))
    numpr = p._p.find(qn("w:pPr") + "/" + qn("w:numPr"))
    num = None
    if numpr is not None:
        num = {"ilvl": int(numpr.find(qn("w:ilvl")).get(qn("w:val"))),
               "numId": int(numpr.find(qn("w:numId")).get(qn("w:val")))}
    bookmarks = [b.get(qn("w:name")) for b in p._p.findall(qn("w:bookmarkStart"))]
    return {"text": "".join(r["text"] for r in runs), "style": p.style.name, "list": num,
            "alignment": str(p.alignment) if p.alignment is not None else "", "bookmarks": bookmarks,
            "runs": runs}


def numbering_formats(document):
    """numId -> list of numFmt per level."""
    out = {}
    part = document.part.numbering_part
    root = part.element
    abstracts = {}
    for a in root.findall(qn("w:abstractNum")):
        abstracts[a.get(qn("w:abstractNumId"))] = [
            l.find(qn("w:numFmt")).get(qn("w:val")) for l in a.findall(qn("w:lvl"))]
    for n in root.findall(qn("w:num")):
        out[n.get(qn("w:numId"))] = abstracts.get(n.find(qn("w:abstractNumId")).get(qn("w:val")), [])
    return out


def numbering_levels(document):
    """numId -> list of [lvlText, left indent] per level, as written (no number taken for granted)."""
    out = {}
    root = document.part.numbering_part.element
    abstracts = {}
    for a in root.findall(qn("w:abstractNum")):
        levels = []
        for l in a.findall(qn("w:lvl")):
            text = l.find(qn("w:lvlText"))
            ind = l.find(qn("w:pPr") + "/" + qn("w:ind"))
            levels.append([text.get(qn("w:val")) if text is not None else None,
                           ind.get(qn("w:left")) if ind is not None else None])
        abstracts[a.get(qn("w:abstractNumId"))] = levels
    for n in root.findall(qn("w:num")):
        out[n.get(qn("w:numId"))] = abstracts.get(n.find(qn("w:abstractNumId")).get(qn("w:val")), [])
    return out


def table_props(t):
    """What a table says about its looks: grid widths, cell margins, border, cell fills and margins."""
    tbl = t._tbl
    grid = [int(g.get(qn("w:w"))) for g in tbl.findall(qn("w:tblGrid") + "/" + qn("w:gridCol"))]
    margins = {}
    mar = tbl.find(qn("w:tblPr") + "/" + qn("w:tblCellMar"))
    if mar is not None:
        for side in mar:
            margins[side.tag.split("}")[1]] = int(side.get(qn("w:w")))
    top = tbl.find(qn("w:tblPr") + "/" + qn("w:tblBorders") + "/" + qn("w:top"))
    border = {"val": top.get(qn("w:val")), "sz": int(top.get(qn("w:sz")) or 0) if top.get(qn("w:sz")) else 0,
              "color": top.get(qn("w:color")) or ""} if top is not None else None
    cells = []
    for tr in tbl.findall(qn("w:tr")):
        row = []
        for tc in tr.findall(qn("w:tc")):
            shd = tc.find(qn("w:tcPr") + "/" + qn("w:shd"))
            width = tc.find(qn("w:tcPr") + "/" + qn("w:tcW"))
            cell_mar = tc.find(qn("w:tcPr") + "/" + qn("w:tcMar"))
            row.append({"fill": shd.get(qn("w:fill")) if shd is not None else "",
                        "width": int(width.get(qn("w:w"))) if width is not None else 0,
                        "margins": {m.tag.split("}")[1]: int(m.get(qn("w:w"))) for m in cell_mar}
                        if cell_mar is not None else {}})
        cells.append(row)
    return {"grid": grid, "margins": margins, "border": border, "cells": cells}


def num_restarts(document):
    """numId -> {level: start} of the level overrides that start a list again."""
    out = {}
    for n in document.part.numbering_part.element.findall(qn("w:num")):
        starts = {}
        for o in n.findall(qn("w:lvlOverride")):
            start = o.find(qn("w:startOverride"))
            if start is not None:
                starts[o.get(qn("w:ilvl"))] = int(start.get(qn("w:val")))
        out[n.get(qn("w:numId"))] = starts
    return out


def main():
    document = docx.Document(sys.argv[1])
    part = document.part
    pictures = []
    for shape in document.inline_shapes:
        blip = shape._inline.find(".//" + qn("a:blip"))
        image = part.related_parts[blip.get(qn("r:embed"))]
        pictures.append({"width": int(shape.width), "height": int(shape.height),
                         "content_type": image.content_type,
                         "sha1": hashlib.sha1(image.blob).hexdigest()})
    tables = []
    for t in document.tables:
        rows = []
        for row in t.rows:
            rows.append([c.text for c in row.cells])
        tables.append(rows)
    result = {
        "paragraphs": [paragraph_info(p, part) for p in document.paragraphs],
        "tables": tables,
        "table_props": [table_props(t) for t in document.tables],
        "num_restarts": num_restarts(document),
        "pictures": pictures,
        "numbering": numbering_formats(document),
        "numbering_levels": numbering_levels(document),
    }
    json.dump(result, sys.stdout, ensure_ascii=False)


main()
