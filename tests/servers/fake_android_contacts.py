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
close-mid-page hold for them too).
"""
from xml.sax.saxutils import escape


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


def register(handlers, lists):
    handlers[(21, 2)] = _first_page
    handlers[(21, 1)] = _next_page
    handlers[(21, 0)] = _by_ids
    lists.add(22)
