"""The test app's note trees, notes and sheets (loaded by fake_android.py).

Store keys:
  "noteTrees"     a list of dicts of element name to value ("id", "title", "index", "updated")
  "notes"         a list of dicts: the note's elements ("id", "title", "treeId", "parentId",
                  "expanded", "updated", "tags", ...) and "sheets", a list of dicts of the sheet's
                  elements ("id", "title", "plainText", "codedText" as Base64, "updated") with
                  "images", a list of dicts ("imageID", "imageFilename", "imageData" as Base64)
  "notePageSize"  notes per page of the answer to 15/2 (default: all in one page)
A value "raw" is written into its element as it is (broken records); every other value is
escaped. The answer to 15/2 is 14/0 with "count", the trees and the first page of notes (14/1
when more follow, each asked for with 15/1). A request by ids (15/0) is answered by one 14/0 with
the notes asked for, whole, and the sheets asked for as standalone "sheet" elements; dump shows
its ids as "noteIds" and "sheetIds". The desktop's lists (16/0) are applied to the store and
answered with statuses as the other lists are (the switches missing-statuses, error-first and
close-mid-page apply); dump shows each operation's fields under "ops".
Switches:
  cut-mid-sheet   the first page of 15/2 is sent only up to the middle of its first sheet, then
                  the connection is closed
"""
import socket
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

import fake_android as base


def _fields(values, skip=()):
    text = ""
    for key, value in values.items():
        if key in skip:
            continue
        if key == "raw":
            text += value
        else:
            text += "<%s>%s</%s>" % (key, escape(str(value)), key)
    return text


def _image(image):
    return "<image>%s</image>" % _fields(image)


def _sheet(sheet):
    images = sheet.get("images", [])
    body = _fields(sheet, ("images",))
    if images:
        body += "<images>%s</images>" % "".join(_image(i) for i in images)
    return "<sheet>%s</sheet>" % body


def _note(note):
    body = _fields(note, ("sheets",))
    if "sheets" in note:
        body += "<sheets>%s</sheets>" % "".join(_sheet(s) for s in note["sheets"])
    return "<note>%s</note>" % body


def _tree(tree):
    return "<noteTree>%s</noteTree>" % _fields(tree)


class _Notes:
    def __init__(self):
        self.page = 0

    def page_text(self, app, index):
        notes = app.store.get("notes", [])
        size = int(app.store.get("notePageSize", 0)) or max(len(notes), 1)
        pages = [notes[i:i + size] for i in range(0, len(notes), size)] or [[]]
        more = 1 if index + 1 < len(pages) else 0
        body = ""
        if index == 0:
            body += base.element("count", len(notes))
            body += "<noteTrees>%s</noteTrees>" % "".join(_tree(t) for t in app.store.get("noteTrees", []))
        body += "<notes>%s</notes>" % "".join(_note(n) for n in pages[index])
        return base.command(14, more, body)

    def all(self, app, conn, opts, root, entry):
        self.page = 0
        text = self.page_text(app, 0)
        if "cut-mid-sheet" in opts and "<sheet>" in text:
            at = text.index("<sheet>") + len("<sheet>") + 20
            conn.sendall(text[:at].encode("utf-8"))
            try:
                conn.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return None
        return text

    def next(self, app, conn, opts, root, entry):
        self.page += 1
        return self.page_text(app, self.page)

    def by_ids(self, app, conn, opts, root, entry):
        notes_el, sheets_el = root.find("notes"), root.find("sheets")
        note_ids = [e.findtext("id").strip() for e in notes_el.iter("note")] if notes_el is not None else []
        sheet_ids = [e.findtext("id").strip() for e in sheets_el.iter("sheet")] if sheets_el is not None else []
        entry["noteIds"], entry["sheetIds"] = note_ids, sheet_ids
        notes = app.store.get("notes", [])
        by_id = {str(n.get("id")): n for n in notes}
        sheets = {str(s.get("id")): s for n in notes for s in n.get("sheets", [])}
        body = base.element("count", len(note_ids)) + "<noteTrees/>"
        body += "<notes>%s</notes>" % "".join(_note(by_id[i]) for i in note_ids if i in by_id)
        body += "<sheets>%s</sheets>" % "".join(_sheet(sheets[i]) for i in sheet_ids if i in sheets)
        return base.command(14, 0, body)

    @staticmethod
    def apply(app, root):
        trees = app.store.setdefault("noteTrees", [])
        notes = app.store.setdefault("notes", [])
        for op in root.iter("noteTree"):
            tid, operation = op.findtext("id"), op.findtext("operation")
            trees[:] = [t for t in trees if str(t.get("id")) != tid]
            if operation == "2":
                notes[:] = [n for n in notes if str(n.get("treeId")) != tid]
            else:
                trees.append({"id": tid, "title": op.findtext("title") or "", "index": op.findtext("index")})
        for op in root.iter("note"):
            nid, operation = op.findtext("id"), op.findtext("operation")
            old = next((n for n in notes if str(n.get("id")) == nid), None)
            if operation == "2":
                notes[:] = [n for n in notes if n is not old]
                continue
            fields = {c.tag: (c.text or "") for c in op if c.tag not in ("opNum", "operation", "sheets")}
            if old is None:
                old = {"sheets": []}
                notes.append(old)
            for key in ("parentId", "expanded", "tags", "attachmentIDs"):
                old.pop(key, None)
            old.update(fields)
        for op in root.iter("sheet"):
            sid, operation = op.findtext("id"), op.findtext("operation")
            note = next((n for n in notes if str(n.get("id")) == op.findtext("noteID")), None)
            if note is None:
                continue
            sheets = note.setdefault("sheets", [])
            sheets[:] = [s for s in sheets if str(s.get("id")) != sid]
            if operation == "2":
                continue
            sheet = {"id": sid, "title": op.findtext("title") or "", "plainText": op.findtext("plainText") or "",
                     "codedText": op.findtext("codedText") or ""}
            images = [{"imageID": i.findtext("imageID"), "imageFilename": i.findtext("imageFilename"),
                       "imageData": i.findtext("imageData")} for i in op.iter("image")]
            if images:
                sheet["images"] = images
            index = int(op.findtext("index") or len(sheets))
            sheets.insert(min(index, len(sheets)), sheet)

    def changes(self, app, conn, opts, root, entry):
        if "close-mid-page" in opts:
            conn.shutdown(socket.SHUT_RDWR)
            return None
        entry["ops"], reply = app.list_reply(16, root, opts)
        self.apply(app, root)
        return reply


def register(handlers, lists):
    notes = _Notes()
    handlers[(15, 2)] = notes.all
    handlers[(15, 1)] = notes.next
    handlers[(15, 0)] = notes.by_ids
    handlers[(16, 0)] = notes.changes
