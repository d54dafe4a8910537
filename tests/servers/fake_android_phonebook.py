"""The phone's own calendar for fake_android.py: the calendar pages the app sends (type 5).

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
