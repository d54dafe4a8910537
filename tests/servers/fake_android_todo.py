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
  10    the desktop's to-do changes: one status each (fake_android.py's list reply); what gets
        code 0 is kept in the store under the desktop's id, with "lastChanged" now (an element
        with children, or one that repeats, as "raw" or a list)
  23/2  every attachment without its data, one page 25/0
  23/0  the attachments of the ids asked for, with their data, one page 25/0 (dump shows the ids)
  24    the desktop's attachment changes: one status each, kept in the store as list 10's
Switches:
  close-mid-data    the first 23/0 is answered by half a command, then the connection closes
"""

import xml.etree.ElementTree as ET
from datetime import datetime, timezone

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


_KEYS = {"types": "taskFieldTypes", "taskLists": "taskLists", "tasks": "tasks", "attachments": "attachments"}


def _fields(op):
    fields, raw, seen = {}, "", {}
    for c in op:
        if c.tag in ("opNum", "operation"):
            continue
        if len(c):
            raw += ET.tostring(c, encoding="unicode")
        elif c.tag in seen:
            value = fields[c.tag]
            fields[c.tag] = (value if isinstance(value, list) else [value]) + [c.text or ""]
        else:
            seen[c.tag] = True
            fields[c.tag] = c.text or ""
    if raw:
        fields["raw"] = raw
    return fields


def _keep(app, root, statuses):
    done = {int(s.findtext("opNum")) for s in statuses.iter("status") if s.findtext("code") == "0"}
    now = datetime.now(timezone.utc).strftime("%Y-%m-%d %H:%M:%S")
    for container in root:
        key = _KEYS.get(container.tag)
        if key is None:
            continue
        records = app.store.setdefault(key, [])
        for op in container:
            if op.find("opNum") is None or int(op.findtext("opNum")) not in done:
                continue
            fields = _fields(op)
            if key != "attachments":
                fields["lastChanged"] = now
            at = [i for i, r in enumerate(records) if str(r.get("id")) == fields.get("id")]
            if int(op.findtext("operation")) == 2:
                for i in reversed(at):
                    del records[i]
            elif at:
                kept = records[at[-1]]
                if key == "attachments" and "data" not in fields and "data" in kept:
                    fields["data"] = kept["data"]
                records[at[-1]] = fields
            else:
                records.append(fields)


def _changes(type_):
    def handler(app, conn, opts, root, entry):
        fa = _fa()
        answered = sum(1 for e in app.received if e.get("type") == type_)
        if "close-mid-page" in opts or answered == int(fa.switch(opts, "close-after-pages", -1)):
            conn.close()
            return None
        entry["ops"], reply = app.list_reply(type_, root, opts)
        _keep(app, root, ET.fromstring(reply))
        return reply
    return handler


def register(handlers, lists):
    handlers[(TASK_LIST_TYPE, 0)] = _changes(TASK_LIST_TYPE)
    handlers[(ATTACHMENT_LIST_TYPE, 0)] = _changes(ATTACHMENT_LIST_TYPE)
    handlers[(9, 2)] = all_tasks
    handlers[(9, 1)] = next_tasks
    handlers[(9, 0)] = tasks_by_id
    handlers[(23, 2)] = all_attachments
    handlers[(23, 0)] = attachments_by_id
    lists.add(TASK_LIST_TYPE)
    lists.add(ATTACHMENT_LIST_TYPE)
