"""The password store of the Android test app (a kind module of fake_android.py).

Store keys, all in clear text (the module masks and unmasks with "masterPassword"):
  "passwordTypes":  [{"id": 1001, "name": "PIN"}]
  "passwordGroups": [{"id": 5, "name": "Bank", "parentId": 0, "passwordIDs": [7, 8]}]
  "passwords":      [{"id": 7, "title": ..., "username": ..., "password": ..., "url": ...,
                      "notes": ..., "additionalFields": [{"type": 1001, "value": ...}],
                      "tags": ..., "lastModified": "yyyy-mm-dd hh:nn:ss", "raw": ...}]
  Any other key of a record is written as an element as it is; "raw" is written into the record
  unchanged (for broken records).
Commands: 12/2 gives every field type and group and the entries, PAGE_SIZE entries a page (the
first page with "count"), 12/1 the next page; 12/0 the entries of the ids asked, in that order.
Every page carries the master-password check, which the switch check=empty|wrong spoils. The
desktop's lists 13/0 are answered with statuses as the other lists are, and applied to the
store: adds take the id sent, masked fields are unmasked with the store's master password, and
"received" shows each operation's fields as they came (still masked).
"""
import socket

import phone_scramble
from fake_android import command, element, switch

MASKED = ("username", "password", "url", "notes")
KINDS = (("types", "type", "passwordTypes"), ("groups", "group", "passwordGroups"),
         ("passwords", "password", "passwords"))


def check_text(app, opts):
    key = app.store.get("masterPassword", "")
    mode = switch(opts, "check", "right")
    if mode == "empty":
        return ""
    return phone_scramble.scramble(key if mode == "right" else key + "-not", phone_scramble.CHECK_TEXT)


def type_element(record):
    return "<type>%s</type>" % "".join(element(k, v) for k, v in record.items())


def group_element(record):
    body = ""
    for key, value in record.items():
        if key == "passwordIDs":
            body += element("passwordIDs", ",".join(str(i) for i in value))
        elif key == "raw":
            body += value
        else:
            body += element(key, value)
    return "<group>%s</group>" % body


def password_element(app, record):
    key = app.store.get("masterPassword", "")
    body = ""
    for name, value in record.items():
        if name in MASKED:
            body += element(name, phone_scramble.scramble(key, value))
        elif name == "additionalFields":
            body += "<additionalFields>%s</additionalFields>" % "".join(
                "<additionalField>%s%s</additionalField>" % (element("type", f["type"]), element("value", f["value"]))
                for f in value)
        elif name == "raw":
            body += value
        else:
            body += element(name, value)
    return "<password>%s</password>" % body


def page(app, opts, entries, more, first):
    body = ""
    if first:
        body += element("count", len(app.store.get("passwords", [])))
    body += element("checkText", check_text(app, opts))
    if first:
        body += "<types>%s</types>" % "".join(type_element(t) for t in app.store.get("passwordTypes", []))
        body += "<groups>%s</groups>" % "".join(group_element(g) for g in app.store.get("passwordGroups", []))
    else:
        body += "<groups/>"
    body += "<passwords>%s</passwords>" % "".join(password_element(app, p) for p in entries)
    return command(11, 1 if more else 0, body)


def whole_list(app, conn, opts, root, entry):
    app.password_page_index = 0
    return list_page(app, opts)


def next_page(app, conn, opts, root, entry):
    app.password_page_index = getattr(app, "password_page_index", 0) + 1
    return list_page(app, opts)


def list_page(app, opts):
    entries = app.store.get("passwords", [])
    size = app.page_size
    index = app.password_page_index
    more = (index + 1) * size < len(entries)
    return page(app, opts, entries[index * size:(index + 1) * size], more, index == 0)


def by_ids(app, conn, opts, root, entry):
    ids = [e.findtext("id").strip() for e in root.findall("./passwords/password") if e.findtext("id")]
    entry["ids"] = ids
    by_id = {str(p.get("id")): p for p in app.store.get("passwords", [])}
    body = element("checkText", check_text(app, opts)) + "<groups/><passwords>%s</passwords>" % "".join(
        password_element(app, by_id[i]) for i in ids if i in by_id)
    return command(11, 0, body)


def apply(app, root):
    key = app.store.get("masterPassword", "")
    for container, name, store_key in KINDS:
        records = app.store.setdefault(store_key, [])
        for op in root.findall("./%s/%s" % (container, name)):
            if op.find("opNum") is None or op.find("operation") is None:
                continue
            operation = int(op.findtext("operation"))
            record_id = int(op.findtext("id"))
            records[:] = [r for r in records if int(r.get("id", -1)) != record_id]
            if operation == 2:
                continue
            record = {}
            for child in op:
                text = child.text or ""
                if child.tag in ("opNum", "operation"):
                    continue
                if child.tag == "id" or child.tag == "parentId" or child.tag == "index":
                    record[child.tag] = int(text)
                elif child.tag == "passwordIDs":
                    record[child.tag] = [int(i) for i in text.split(",") if i.strip()]
                elif child.tag in MASKED and name == "password":
                    record[child.tag] = phone_scramble.descramble(key, text)
                elif child.tag == "additionalFields":
                    record[child.tag] = [{"type": int(f.findtext("type")), "value": f.findtext("value") or ""}
                                         for f in child]
                else:
                    record[child.tag] = text
            records.append(record)


def desktop_list(app, conn, opts, root, entry):
    if "close-mid-page" in opts:
        conn.shutdown(socket.SHUT_RDWR)
        return None
    entry["ops"], reply = app.list_reply(13, root, opts)
    apply(app, root)
    return reply


def register(handlers, lists):
    handlers[(12, 2)] = whole_list
    handlers[(12, 1)] = next_page
    handlers[(12, 0)] = by_ids
    handlers[(13, 0)] = desktop_list
