"""The app's own contacts for fake_android.py: contact field types, contact groups and full
contacts (pages 20, requests 21, the desktop's lists 22).

Store keys, each a list of records, a record a dict of element name to value: a dict is a nested
element, a list one element per item (an item that is a dict a nested element of that name), and
"raw" text written into the element as it is (for broken records):
  "fieldTypes"    "type" records (id, name, isDate, section, parentId)
  "qrvlGroups"    "group" records (id, index, name, notes, parentId, contactIDs)
  "qrvlContacts"  "contact" records (id, index, firstName, ..., phones: {"phone": [{"type": 1,
                  "value": ...}]}, addresses: {"address": [...]}, additionalFields, tags)
  "qrvlContactsPage"  contacts per page of the whole list (default: all in one page); a page
                  with more after it has id 1 and the computer asks for the next with 21/1
The request for all (21/2) is answered with the field types, the groups and the first page of
contacts, with "count" the number of all contacts; a request by ids (21/0 with "contact" ids,
dump shows them as "ids") gets the contacts of those ids in the order asked, the bare 21/0 the
field types and groups alone. The desktop's lists 22 are
answered with statuses as the other lists (the switches missing-statuses, error-first and
close-mid-page hold for them too). What they carry with code 0 is kept as the app would: an added
record under the id the computer gave it, a changed one replaced, a deleted one removed, each with
"lastChanged" now; dump shows the operations' fields under "ops" (with "kind", the element name).
"""
import socket
import xml.etree.ElementTree as ET
from datetime import datetime, timezone
from xml.sax.saxutils import escape

# Entry elements that stand in lists even when there is one.
_LISTED = {"phone", "internetField", "address", "additionalField"}
_STORE = {"type": "fieldTypes", "group": "qrvlGroups", "contact": "qrvlContacts"}


def _command(type_, id_, body):
    return ('<?xml version="1.0" encoding="utf-8"?>\r\n<command>\r\n  <type>%d</type>\r\n  <id>%d</id>\r\n%s'
            '</command>' % (type_, id_, body))


def _body(fields):
    text = ""
    for key, value in fields.items():
        if key == "raw":
            text += value
        elif isinstance(value, dict):
            text += "<%s>%s</%s>" % (key, _body(value), key)
        elif isinstance(value, list):
            for item in value:
                if isinstance(item, dict):
                    text += "<%s>%s</%s>" % (key, _body(item), key)
                else:
                    text += "<%s>%s</%s>" % (key, escape(str(item)), key)
        else:
            text += "<%s>%s</%s>" % (key, escape(str(value)), key)
    return text


def _records(name, records):
    return "".join("<%s>%s</%s>" % (name, _body(r), name) for r in records)


def _page(app, contacts, more, count, definitions=True):
    store = app.store
    body = "<count>%d</count>" % count
    if definitions:
        body += "<types>%s</types>" % _records("type", store.get("fieldTypes", []))
        body += "<groups>%s</groups>" % _records("group", store.get("qrvlGroups", []))
    body += "<contacts>%s</contacts>" % _records("contact", contacts)
    return _command(20, 1 if more else 0, body)


def _first_page(app, conn, opts, root, entry):
    contacts = app.store.get("qrvlContacts", [])
    size = int(app.store.get("qrvlContactsPage", 0)) or max(len(contacts), 1)
    app.contact_pages = [contacts[i:i + size] for i in range(0, len(contacts), size)] or [[]]
    app.contact_page = 0
    return _page(app, app.contact_pages[0], len(app.contact_pages) > 1, len(contacts))


def _next_page(app, conn, opts, root, entry):
    pages = getattr(app, "contact_pages", [[]])
    app.contact_page = getattr(app, "contact_page", 0) + 1
    if app.contact_page >= len(pages):
        return _command(20, 0, "<contacts/>")
    # Later pages carry contacts only.
    body = "<contacts>%s</contacts>" % _records("contact", pages[app.contact_page])
    return _command(20, 1 if app.contact_page + 1 < len(pages) else 0, body)


def _by_ids(app, conn, opts, root, entry):
    ids = [(e.findtext("id") or "").strip() for e in root.iter("contact")]
    entry["ids"] = ids
    by_id = {str(c.get("id")): c for c in app.store.get("qrvlContacts", [])}
    return _page(app, [by_id[i] for i in ids if i in by_id], False, len(ids), not ids)


def _value(element):
    """An element of an operation as the store keeps it: text, or a dict of its children."""
    if not len(element):
        return element.text or ""
    value = {}
    for child in element:
        if child.tag in _LISTED:
            value.setdefault(child.tag, []).append(_value(child))
        else:
            value[child.tag] = _value(child)
    return value


def _apply(app, root, statuses):
    now = datetime.now(timezone.utc).strftime("%Y-%m-%d %H:%M:%S")
    for container in root:
        for op in container:
            if op.find("opNum") is None or op.tag not in _STORE:
                continue
            num = op.findtext("opNum")
            if statuses.get(num) != "0":
                continue
            records = app.store.setdefault(_STORE[op.tag], [])
            fields = {c.tag: _value(c) for c in op if c.tag not in ("opNum", "operation")}
            old_id = fields.get("id")
            at = [i for i, r in enumerate(records) if str(r.get("id")) == old_id]
            operation = op.findtext("operation")
            if operation == "2":
                for i in reversed(at):
                    del records[i]
                continue
            fields["lastChanged"] = now
            if not at:
                records.append(fields)
            else:
                records[at[-1]] = fields


def _changes(app, conn, opts, root, entry):
    answered = sum(1 for e in app.received if e.get("type") == 22)
    after = next((o.split("=", 1)[1] for o in opts if o.startswith("close-after-pages=")), "-1")
    if "close-mid-page" in opts or answered == int(after):
        conn.shutdown(socket.SHUT_RDWR)
        return None
    entry["ops"], reply = app.list_reply(22, root, opts)
    kinds = {op.findtext("opNum"): op.tag for container in root for op in container}
    for op in entry["ops"]:
        op["kind"] = kinds.get(str(op["opNum"]), "")
    statuses = {s.findtext("opNum"): s.findtext("code") for s in ET.fromstring(reply).iter("status")}
    _apply(app, root, statuses)
    return reply


def register(handlers, lists):
    handlers[(21, 2)] = _first_page
    handlers[(21, 1)] = _next_page
    handlers[(21, 0)] = _by_ids
    handlers[(22, 0)] = _changes
