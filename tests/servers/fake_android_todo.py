"""The test app's to-dos and attachments (loaded by fake_android.py).

Store keys, each a list of dicts of element name to value written as fake_android.py's records are
(a list: one element per value, as a task's "alertTime"; a dict: a nested element, as
"repeatInfo"; "raw": text written into the element as it is, for broken records):
  taskLists         the to-do lists ("id", "title", "index", "lastChanged")
  taskFieldTypes    the custom to-do field types ("id", "name", "section", "isDate")
  tasks             the to-dos
  attachments       the app's attachments ("id", "filename", "cid", "data": the file's Base64)

Commands:
  9/2   all lists, field types and tasks: pages 8 of PAGE_SIZE tasks, the first with "count", the
        lists and the types; a page with id 1 is followed by the computer's 9/1
  9/0   the tasks of the ids asked for, in the order asked, as one page 8/0 (dump shows the ids);
        without ids the lists and field types alone
  10    the desktop's to-do changes: one status each (fake_android.py's list reply)
  23/2  every attachment without its data, one page 25/0
  23/0  the attachments of the ids asked for, with their data, one page 25/0 (dump shows the ids)
  24    the desktop's attachment changes: one status each
Switches:
  close-mid-data    the first 23/0 is answered by half a command, then the connection closes
"""

TASK_LIST_TYPE, ATTACHMENT_LIST_TYPE = 10, 24


def _fa():
    import fake_android
    return fake_android


def _task_page(app, index):
    fa = _fa()
    tasks = app.store.get("tasks", [])
    size = app.page_size
    pages = [tasks[i:i + size] for i in range(0, len(tasks), size)] or [[]]
    index = min(index, len(pages) - 1)
    more = 1 if index + 1 < len(pages) else 0
    body = ""
    if index == 0:
        body += fa.element("count", len(tasks))
        body += "<taskLists>%s</taskLists>" % "".join(
            fa.App.record("taskList", t) for t in app.store.get("taskLists", []))
        body += "<types>%s</types>" % "".join(
            fa.App.record("type", t) for t in app.store.get("taskFieldTypes", []))
    body += "<tasks>%s</tasks>" % "".join(fa.App.record("task", t) for t in pages[index])
    return fa.command(8, more, body)


def all_tasks(app, conn, opts, root, entry):
    app.task_page = 0
    return _task_page(app, 0)


def next_tasks(app, conn, opts, root, entry):
    app.task_page = getattr(app, "task_page", 0) + 1
    return _task_page(app, app.task_page)


def tasks_by_id(app, conn, opts, root, entry):
    fa = _fa()
    ids = [e.findtext("id").strip() for e in root.iter("task")]
    entry["ids"] = ids
    if not ids:
        body = fa.element("count", 0)
        body += "<taskLists>%s</taskLists>" % "".join(
            fa.App.record("taskList", t) for t in app.store.get("taskLists", []))
        body += "<types>%s</types><tasks/>" % "".join(
            fa.App.record("type", t) for t in app.store.get("taskFieldTypes", []))
        return fa.command(8, 0, body)
    by_id = {str(t.get("id")): t for t in app.store.get("tasks", [])}
    found = [by_id[i] for i in ids if i in by_id]
    body = fa.element("count", len(found)) + "<taskLists/><tasks>%s</tasks>" % "".join(
        fa.App.record("task", t) for t in found)
    return fa.command(8, 0, body)


def _attachment(record, with_data):
    fa = _fa()
    fields = {k: v for k, v in record.items() if with_data or k != "data"}
    return fa.App.record("attachment", fields)


def all_attachments(app, conn, opts, root, entry):
    fa = _fa()
    listed = app.store.get("attachments", [])
    return fa.command(25, 0, fa.element("count", len(listed)) + "<attachments>%s</attachments>" % "".join(
        _attachment(a, False) for a in listed))


def attachments_by_id(app, conn, opts, root, entry):
    fa = _fa()
    ids = [e.findtext("id").strip() for e in root.iter("attachment")]
    entry["ids"] = ids
    by_id = {str(a.get("id")): a for a in app.store.get("attachments", [])}
    found = [by_id[i] for i in ids if i in by_id]
    reply = fa.command(25, 0, fa.element("count", len(found)) + "<attachments>%s</attachments>" % "".join(
        _attachment(a, True) for a in found))
    if "close-mid-data" in opts and not getattr(app, "cut_once", False):
        app.cut_once = True
        data = reply.encode("utf-8")
        conn.sendall(data[:len(data) // 2])
        conn.close()
        return None
    return reply


def register(handlers, lists):
    handlers[(9, 2)] = all_tasks
    handlers[(9, 1)] = next_tasks
    handlers[(9, 0)] = tasks_by_id
    handlers[(23, 2)] = all_attachments
    handlers[(23, 0)] = attachments_by_id
    lists.add(TASK_LIST_TYPE)
    lists.add(ATTACHMENT_LIST_TYPE)
