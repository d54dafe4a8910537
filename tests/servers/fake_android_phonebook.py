"""The phone's own calendar for fake_android.py: the calendar pages the app sends (type 5); and
the address book the desktop sends (list 3), kept in the store (see below).

Store keys: "calendars" and "phoneEvents", each a list of dicts of element name to value, written
as fake_android.py writes its records ("raw" for broken ones). The request 6/0 is answered by the
first page 5 (with "count" and the calendars), 6/1 by the next; each page holds PAGE_SIZE events
and has id 1 while more follow.
"""


def _page(app, index):
    import fake_android as fa

    events = app.store.get("phoneEvents", [])
    size = app.page_size
    pages = [events[i:i + size] for i in range(0, len(events), size)] or [[]]
    index = min(index, len(pages) - 1)
    body = ""
    if index == 0:
        body += fa.element("count", len(events))
        body += "<calendars>%s</calendars>" % "".join(
            app.record("calendar", c) for c in app.store.get("calendars", []))
    body += "<events>%s</events>" % "".join(app.record("event", e) for e in pages[index])
    return fa.command(5, 1 if index + 1 < len(pages) else 0, body)


def _first(app, conn, opts, root, entry):
    app.calendar_page = 0
    return _page(app, 0)


def _next(app, conn, opts, root, entry):
    app.calendar_page = getattr(app, "calendar_page", 0) + 1
    return _page(app, app.calendar_page)


def register(handlers, lists):
    handlers[(6, 0)] = _first
    handlers[(6, 1)] = _next
    handlers[(3, 0)] = _address_book_list


# The address book the desktop sends (list 3) is kept as the app would: an operation answered
# with code 0 adds (under the status's "id", a contact also its "contactId"), replaces or removes
# a record of "groups" or "contacts" in the store, written back as {"fields": {...}} so that the
# next page 1 carries it. The list switches of fake_android.py hold here too.


def _fields(node):
    """An element's children as record() writes them: a repeated tag or a nested element as a
    list, any other as its text."""
    by_tag = {}
    for child in node:
        value = _fields(child) if len(child) else (child.text or "")
        by_tag.setdefault(child.tag, []).append(value)
    return {tag: values if len(values) > 1 or isinstance(values[0], dict) else values[0]
            for tag, values in by_tag.items()}


def _keep(app, container, op, status):
    key = "groups" if container == "groups" else "contacts"
    records = app.store.setdefault(key, [])
    fields = {k: v for k, v in _fields(op).items() if k not in ("opNum", "operation")}
    operation = int(op.findtext("operation"))
    if operation == 0:
        fields["id"] = status.findtext("id")
        if key == "contacts":
            fields["contactId"] = status.findtext("contactId")
        records.append({"fields": fields})
        return
    at = [i for i, r in enumerate(records) if str(r.get("fields", r).get("id")) == fields.get("id")]
    if operation == 2:
        for i in reversed(at):
            del records[i]
    elif at:
        records[at[-1]] = {"fields": fields}


def _address_book_list(app, conn, opts, root, entry):
    import fake_android as fa
    import socket

    answered = sum(1 for e in app.received if e.get("type") == 3)
    if "close-mid-page" in opts or answered == int(fa.switch(opts, "close-after-pages", -1)):
        conn.shutdown(socket.SHUT_RDWR)
        return None
    entry["ops"], reply = app.list_reply(3, root, opts)
    statuses = {s.findtext("opNum"): s for s in fa.ET.fromstring(reply).iter("status")}
    for container in root:
        for op in container:
            status = statuses.get(op.findtext("opNum"))
            if status is not None and status.findtext("code") == "0" and status.find("id") is not None:
                _keep(app, container.tag, op, status)
    return reply
