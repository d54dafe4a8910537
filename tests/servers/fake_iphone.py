#!/usr/bin/env python3
"""A phone app for the phone sync tests: it connects to the computer's sync server over TCP and
speaks the command protocol from the phone's side, keeping its records in a JSON file.

Usage: fake_iphone.py STORE.json PORT [PART_SIZE]

STORE.json holds {"groups": [{"id": 1, "name": ...}], "contacts": [{"recordId": 1, "firstName":
..., "lastName": ..., "groupIds": [1], "dateModified": [y, m, d, h, min, s] (UTC)}], "calendars": [{"recordId": "c1", "title": ...,
"default": 1, "color": [r, g, b], "readOnly": 1}], "events": [{"recordId": "e1", "title": ...,
"calendarId": "c1", "starts": [y, m, d, h, min] (UTC), "ends": [...], "allDay": 0, "location": ...,
"notes": ..., "dateModified": [y, m, d, h, min, s], "alarms": [{"relativeOffset": -900}], "rules":
[{"frequency": 1, "interval": 1, "weekdays": ["2"], "endCount": 5, "endDate": [y, m, d]}],
"organizer": {"name": ..., "url": ...}, "attendees": [{"name": ..., "role": 1, "status": 2, "type":
1, "url": ...}]}], "taskLists": [{"recordId": "L1", "title": ...}], "tasks": [{"recordId":
"T1", "subject": ..., "listId": "L1", "parentId": "", "dateFrom": [y, m, d], "dateTo": [y, m, d],
"alertTime": [y, m, d, h, min, s] (UTC), "notes": ..., "priority": 1, "completion": 50, "expanded": ""}],
"passwordGroups": [{"recordId": "G1", "title": ..., "parentId": ""}], "passwords": [{"recordId": "P1",
"title": ..., "groupId": "G1", "password": ..., "username": ..., "url": ..., "notes": ...}],
"masterPassword": ...}. To-do lists, to-dos, password groups and passwords may carry "updated": [y, m,
d, h, min, s] (UTC), their change time; what the computer sends keeps its dates as such lists. Password texts are kept clear
in the store and travel scrambled with the phone's own master password (phone_scramble.py). It prints one JSON line, then takes commands on standard input, each
answered by one line:
  connect [SWITCH ...]  connects to 127.0.0.1:PORT, says hello (4/3); answers "connected"
  dump                  writes the store and what the phone received ("received": one entry per
                        document: type, id, the operations of a batch) to STORE.json; "dumped"
Switches of a connection:
  split-utf8       every document is written in pieces cut inside its multi-byte characters
  no-code          statuses carry no "code"
  no-record-id     a new record's status carries no "recordId"
  truncated        after the hello, a document that never ends (no "</command>")
  huge             after the hello, a 20 MiB document
  silent           no hello and nothing else
  close-mid-batch  the connection is closed when the first change batch comes, unanswered
  hold-batch       change batches are taken but never answered; the connection stays open
  on-the-second    the hello goes out just after the clock turns a second, so that the computer
                   reads the phone's clock ("NOW", in whole seconds) to a few milliseconds
  count-each-part  every part of an answer carries "count"
  bad-record       the first contacts answer holds a contact whose "recordId" is no number
  wrong-check      the check text goes out scrambled with another master password
  empty-check      the check text goes out empty (a phone without a master password)
  refuse           every operation of a to-do or password batch is refused (code 5)
  leave-on-end     the connection is closed after the end (4/2) or abort (4/6) of a sync, as the
                   phone app does
Events are sent for the dates asked, the first day left out and the last one in (a phone may cut
the range's edges otherwise than the computer). Events and calendars written by the computer are kept
in the store's form, an event's "dateModified" stamped with the phone's clock. A deleted calendar
takes its events with it, a deleted to-do list its to-dos.
Parts hold PART_SIZE contacts, events, to-dos or passwords (default 50); to-do lists and password
groups come with the first part. Runs until standard input closes.
"""
import json
import os
import socket
import sys
import threading
import time
import xml.etree.ElementTree as ET
from datetime import datetime, timezone
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import phone_scramble  # noqa: E402

END = b"</command>"


def element(name, value):
    return "<%s>%s</%s>" % (name, escape(str(value)), name)


def command(type_, id_, body=""):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<command>\n  <type>%d</type>\n  <id>%d</id>\n%s</command>'
            % (type_, id_, body))


def date_parts(name, parts, keys=("year", "month", "day", "hour", "minute")):
    return "<%s>%s</%s>" % (name, "".join(element(k, v) for k, v in zip(keys, parts)), name)


def contact_xml(c):
    text = element("recordId", c["recordId"]) if "recordId" in c else ""
    for key in ("firstName", "lastName"):
        if c.get(key):
            text += element(key, c[key])
    for g in c.get("groupIds", []):
        text += element("groupID", g)
    if c.get("dateModified"):
        text += date_parts("dateModified", c["dateModified"], ("year", "month", "day", "hour", "minute", "second"))
    return "<contact>%s</contact>" % text


def group_xml(g):
    return "<group>%s%s</group>" % (element("id", g["id"]), element("name", g.get("name", "")))


def calendar_xml(c):
    text = element("recordId", c["recordId"]) + element("title", c.get("title", ""))
    # The phone names only its default calendar so; the element's content is not read.
    if c.get("default"):
        text += element("default", 1)
    if "color" in c:
        text += "<color>%s</color>" % "".join(element(k, v) for k, v in zip("rgb", c["color"]))
    if c.get("readOnly"):
        text += element("allowsContentModifications", 0)
    return "<calendar>%s</calendar>" % text


def participant_xml(tag, p):
    defaults = {"name": "", "role": 0, "status": 0, "type": 0, "url": ""}
    return "<%s>%s</%s>" % (tag, "".join(element(k, p.get(k, d)) for k, d in defaults.items()), tag)


def rule_xml(r):
    text = element("frequency", r.get("frequency", 0)) + element("interval", r.get("interval", 1))
    for key in ("weekday", "monthday", "month"):
        text += "".join(element(key, v) for v in r.get(key + "s", []))
    if r.get("endDate"):
        text += date_parts("endDate", r["endDate"], ("year", "month", "day"))
    if r.get("endCount"):
        text += element("endCount", r["endCount"])
    return "<recurrenceRule>%s</recurrenceRule>" % text


def event_xml(e):
    text = "".join([element("recordId", e["recordId"]), element("title", e.get("title", "")),
                    element("allDay", e.get("allDay", 0)),
                    date_parts("starts", e.get("starts", [2027, 1, 4, 10, 0])),
                    date_parts("ends", e.get("ends", [2027, 1, 4, 11, 0])),
                    element("calendarId", e.get("calendarId", ""))])
    for key in ("location", "notes"):
        if e.get(key):
            text += element(key, e[key])
    if e.get("dateModified"):
        text += date_parts("dateModified", e["dateModified"], ("year", "month", "day", "hour", "minute", "second"))
    text += "".join(rule_xml(r) for r in e.get("rules", []))
    text += "".join("<alarm>%s</alarm>" % element("relativeOffset", a["relativeOffset"]) for a in e.get("alarms", []))
    if e.get("organizer"):
        text += participant_xml("organizer", e["organizer"])
    text += "".join(participant_xml("attendee", a) for a in e.get("attendees", []))
    return "<event>%s</event>" % text


def numbers_of(node, keys):
    return [int(node.findtext(k)) for k in keys]


def parse_calendar(op):
    """A calendar operation in the store's form."""
    fields = {c.tag: (c.text or "") for c in op if c.tag not in ("operation", "opNum", "color")}
    color = op.find("color")
    if color is not None:
        fields["color"] = numbers_of(color, "rgb")
    return fields


def parse_event(op):
    """An event operation in the store's form; what the computer leaves out it has cleared, except
    the participants, which only the phone writes."""
    fields = {"location": "", "notes": "", "alarms": [], "rules": []}
    for child in op:
        tag = child.tag
        if tag in ("operation", "opNum"):
            continue
        if tag in ("starts", "ends"):
            fields[tag] = numbers_of(child, ("year", "month", "day", "hour", "minute"))
        elif tag == "allDay":
            fields[tag] = int(child.text)
        elif tag == "alarm":
            fields["alarms"].append({"relativeOffset": int(child.findtext("relativeOffset") or 0)})
        elif tag == "recurrenceRule":
            rule = {"frequency": int(child.findtext("frequency")), "interval": int(child.findtext("interval"))}
            for key in ("weekday", "monthday", "month"):
                values = [w.text for w in child.findall(key)]
                if values:
                    rule[key + "s"] = values
            if child.find("endCount") is not None:
                rule["endCount"] = int(child.findtext("endCount"))
            if child.find("endDate") is not None:
                rule["endDate"] = numbers_of(child.find("endDate"), ("year", "month", "day"))
            fields["rules"].append(rule)
        else:
            fields[tag] = child.text or ""
    now = datetime.now(timezone.utc)
    fields["dateModified"] = [now.year, now.month, now.day, now.hour, now.minute, now.second]
    return fields


def in_range(event, asked):
    """The phone's own cut of the asked dates: after the first day, up to and with the last."""
    if asked is None:
        return True
    day = tuple(event.get("starts", [2027, 1, 4, 10, 0])[:3])
    return asked[0] < day <= asked[1]


def texts_xml(tag, record, names):
    return "<%s>%s</%s>" % (tag, "".join(element(n, record.get(n, "")) for n in names), tag)


SCRAMBLED = ("title", "password", "username", "url", "notes")


def scrambled_xml(tag, record, names, key):
    text = ""
    for n in names:
        value = record.get(n, "")
        text += element(n, phone_scramble.scramble(key, value) if n in SCRAMBLED else value)
    return "<%s>%s%s</%s>" % (tag, text, updated_xml(record), tag)


STAMP = ("year", "month", "day", "hour", "minute", "second")
TASK_DATES = {"dateFrom": ("year", "month", "day"), "dateTo": ("year", "month", "day"), "alertTime": STAMP}


def updated_xml(record):
    return date_parts("updated", record["updated"], STAMP) if record.get("updated") else ""


def task_xml(t):
    text = "".join(element(n, t.get(n, "")) for n in ("recordId", "subject", "listId", "parentId"))
    for name, keys in TASK_DATES.items():
        if t.get(name):
            text += date_parts(name, t[name], keys)
    for name in ("notes", "priority", "completion"):
        if name in t:
            text += element(name, t[name])
    if "expanded" in t:
        text += "<expanded/>"
    return "<task>%s%s</task>" % (text, updated_xml(t))


def field_value(child):
    """An element's text, or the numbers of a date's parts (other nested elements keep no text)."""
    if len(child):
        parts = [(part.text or "").strip() for part in child]
        return [int(p) for p in parts] if all(p.lstrip("-").isdigit() for p in parts) else ""
    return child.text or ""


def text_of(node, name):
    child = node.find(name)
    return (child.text or "") if child is not None else None


class Phone:
    def __init__(self, path, port, part_size):
        self.path, self.port, self.part_size = path, port, part_size
        with open(path, encoding="utf-8") as f:
            self.store = json.load(f)
        for key in ("groups", "contacts", "calendars", "events", "taskLists", "tasks", "passwordGroups",
                    "passwords"):
            self.store.setdefault(key, [])
        self.received = []
        self.lock = threading.Lock()
        self.spoilt = False
        self.asked_range = None

    # --- sending
    def send(self, conn, opts, text):
        data = text.encode("utf-8")
        if "split-utf8" not in opts:
            conn.sendall(data)
            return
        # Cut right after the first byte of each multi-byte character, pausing so that the
        # computer reads the pieces apart.
        cuts = [i + 1 for i, b in enumerate(data) if b >= 0xC0][:6]
        start = 0
        for cut in cuts + [len(data)]:
            conn.sendall(data[start:cut])
            start = cut
            time.sleep(0.02)

    def hello(self):
        now = datetime.now(timezone.utc)
        body = "".join([element("UUID", "0F3C-PHONE-7"), element("name", "Zoë's phone"),
                        element("systemVersion", "17.2"), element("syncVersion", 3),
                        date_parts("NOW", [now.year, now.month, now.day, now.hour, now.minute, now.second],
                                   ("year", "month", "day", "hour", "minute", "second"))])
        return command(4, 3, body)

    # --- answers
    def parts(self, kind):
        events = [e for e in self.store["events"] if in_range(e, self.asked_range)]
        records = {1: self.store["contacts"], 5: events, 8: self.store["tasks"], 11: self.store["passwords"]}[kind]
        chunks = [records[i:i + self.part_size] for i in range(0, len(records), self.part_size)] or [[]]
        return chunks

    def part_doc(self, kind, index, opts):
        chunks = self.pending_parts[kind]
        more = 1 if index + 1 < len(chunks) else 0
        body = ""
        total = sum(len(c) for c in chunks)
        if index == 0 or "count-each-part" in opts:
            body += element("count", total)
        if kind == 8:
            if index == 0:
                body += "<taskLists>%s</taskLists>" % "".join(
                    texts_xml("taskList", t, ("recordId", "title")).replace("</taskList>", updated_xml(t) + "</taskList>")
                    for t in self.store["taskLists"])
            body += "<tasks>%s</tasks>" % "".join(task_xml(t) for t in chunks[index])
        elif kind == 11:
            key = self.store.get("masterPassword", "")
            if index == 0:
                check = phone_scramble.scramble(key, phone_scramble.CHECK_TEXT)
                if "wrong-check" in opts:
                    check = phone_scramble.scramble(key + "-not", phone_scramble.CHECK_TEXT)
                if "empty-check" in opts:
                    check = ""
                body += element("checkText", check)
                body += "<passwordGroups>%s</passwordGroups>" % "".join(
                    scrambled_xml("passwordGroup", g, ("recordId", "title", "parentId"), key)
                    for g in self.store["passwordGroups"])
            body += "<passwords>%s</passwords>" % "".join(
                scrambled_xml("password", p, ("recordId", "title", "groupId", "password", "username", "url",
                                              "notes"), key) for p in chunks[index])
        elif kind == 1:
            if index == 0:
                body += "<groups>%s</groups>" % "".join(group_xml(g) for g in self.store["groups"])
            items = "".join(contact_xml(c) for c in chunks[index])
            if "bad-record" in opts and index == 0 and not self.spoilt:
                self.spoilt = True
                items += "<contact><recordId>seven</recordId></contact>"
            body += "<contacts>%s</contacts>" % items
        else:
            if index == 0:
                body += "<calendars>%s</calendars>" % "".join(calendar_xml(c) for c in self.store["calendars"])
            body += "<events>%s</events>" % "".join(event_xml(e) for e in chunks[index])
        return command(kind, more, body)

    def apply(self, kind, container, op):
        """Applies one operation of a batch; returns (opNum, new record id or None)."""
        op_num = int(text_of(op, "opNum"))
        operation = int(text_of(op, "operation"))
        lists = {"groups": ("groups", "id"), "contacts": ("contacts", "recordId"),
                 "calendars": ("calendars", "recordId"), "events": ("events", "recordId"),
                 "taskLists": ("taskLists", "recordId"), "tasks": ("tasks", "recordId"),
                 "passwordGroups": ("passwordGroups", "recordId"), "passwords": ("passwords", "recordId")}
        key, id_name = lists[container]
        records = self.store[key]
        if operation == 2:
            # A calendar's deletion names it by "id", as its other operations do.
            gone = text_of(op, "id" if key == "calendars" else id_name)
            self.store[key] = [r for r in records if str(r.get(id_name)) != gone]
            if key == "taskLists":  # the phone drops a list's to-dos with it
                self.store["tasks"] = [t for t in self.store["tasks"] if t.get("listId") != gone]
            if key == "calendars":  # and a calendar's events
                self.store["events"] = [e for e in self.store["events"] if e.get("calendarId") != gone]
            return op_num, None
        if key == "events":
            fields = parse_event(op)
        elif key == "calendars":
            fields = parse_calendar(op)
        else:
            fields = {child.tag: field_value(child) for child in op if child.tag not in ("operation", "opNum")}
        if key in ("passwordGroups", "passwords"):
            for n in SCRAMBLED:
                if n in fields:
                    fields[n] = phone_scramble.descramble(self.store.get("masterPassword", ""), fields[n])
        if operation == 0:
            if id_name == "id" or key == "contacts":
                new_id = max([int(r[id_name]) for r in records] + [100]) + 1
            else:
                # After deletions the count alone could give an id still in use.
                taken = {str(r.get(id_name)) for r in records}
                n = len(records) + 100
                while "%s%d" % (key[0], n) in taken:
                    n += 1
                new_id = "%s%d" % (key[0], n)
            fields[id_name] = new_id
            records.append(fields)
            return op_num, new_id
        for r in records:
            if str(r.get(id_name)) == fields.get(id_name):
                r.update(fields)
        return op_num, None

    def statuses(self, kind, root, opts):
        ops = []
        text = ""
        for container in root:
            if container.tag not in ("groups", "contacts", "calendars", "events", "taskLists", "tasks",
                                     "passwordGroups", "passwords"):
                continue
            for op in container:
                if "refuse" in opts and kind in (10, 13):
                    op_num = int(text_of(op, "opNum"))
                    ops.append({"container": container.tag, "opNum": op_num, "refused": True})
                    text += "<status>%s%s%s</status>" % (element("opNum", op_num), element("code", 5),
                                                         element("description", "Refused by the phone"))
                    continue
                op_num, new_id = self.apply(kind, container.tag, op)
                ops.append({"container": container.tag, "opNum": op_num,
                            "operation": int(text_of(op, "operation")),
                            "fields": {c.tag: (c.text or "") for c in op}})
                status = element("opNum", op_num)
                if "no-code" not in opts:
                    status += element("code", 0)
                if new_id is not None and "no-record-id" not in opts:
                    status += element("recordId", new_id)
                text += "<status>%s</status>" % status
        return ops, command(kind, 0, "<statuses>%s</statuses>" % text)

    def handle(self, conn, opts, doc):
        root = ET.fromstring(doc)
        type_, id_ = int(root.findtext("type")), int(root.findtext("id"))
        entry = {"type": type_, "id": id_}
        reply = None
        with self.lock:
            asks = {2: 1, 6: 5, 9: 8, 12: 11}
            first = id_ == 2 if type_ == 12 else id_ == 0
            if type_ in asks and first:
                kind = asks[type_]
                if kind == 5:
                    self.asked_range = tuple(tuple(numbers_of(root.find(n), ("year", "month", "day")))
                                             for n in ("startDate", "endDate"))
                self.pending_parts[kind] = self.parts(kind)
                self.next_part[kind] = 1
                reply = self.part_doc(kind, 0, opts)
            elif type_ in asks and id_ in (0, 1):
                kind = asks[type_]
                reply = self.part_doc(kind, self.next_part[kind], opts)
                self.next_part[kind] += 1
            elif type_ == 4 and id_ in (2, 6) and "leave-on-end" in opts:
                self.received.append(entry)
                return False
            elif type_ in (3, 7, 10, 13):
                if "close-mid-batch" in opts:
                    self.received.append(entry)
                    return False
                if "hold-batch" in opts:
                    self.received.append(entry)
                    return True
                entry["ops"], reply = self.statuses(type_, root, opts)
            self.received.append(entry)
        if reply is not None:
            self.send(conn, opts, reply)
        return True

    def hostile(self, conn, opts):
        if "truncated" in opts:
            conn.sendall(command(1, 0, "").replace("</command>", "<contacts>").encode())
            filler = b"<contact><firstName>" + b"x" * 4000 + b"</firstName></contact>"
            while True:
                conn.sendall(filler)
        if "huge" in opts:
            filler = "<contact><firstName>%s</firstName></contact>" % ("y" * 4000)
            body = "<contacts>%s</contacts>" % (filler * (20 * 1024 * 1024 // len(filler) + 1))
            conn.sendall(command(1, 0, body).encode())

    def run(self, conn, opts):
        try:
            if "on-the-second" in opts:
                time.sleep(1 - time.time() % 1)
            if "silent" not in opts:
                self.send(conn, opts, self.hello())
                self.hostile(conn, opts)
            buffer = b""
            while True:
                data = conn.recv(65536)
                if not data:
                    break
                buffer += data
                while END in buffer:
                    at = buffer.index(END) + len(END)
                    doc, buffer = buffer[:at], buffer[at:]
                    if not self.handle(conn, opts, doc):
                        return
        except OSError:
            pass
        finally:
            conn.close()

    def connect(self, opts):
        conn = socket.create_connection(("127.0.0.1", self.port))
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.pending_parts, self.next_part = {}, {}
        threading.Thread(target=self.run, args=(conn, opts), daemon=True).start()

    def dump(self):
        with self.lock:
            data = dict(self.store)
            data["received"] = self.received
        with open(self.path, "w", encoding="utf-8") as f:
            json.dump(data, f, ensure_ascii=False, indent=1)


def main():
    phone = Phone(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]) if len(sys.argv) > 3 else 50)
    print(json.dumps({"port": phone.port}), flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "connect":
            phone.connect(set(words[1:]))
            print("connected", flush=True)
        elif words[0] == "dump":
            phone.dump()
            print("dumped", flush=True)


if __name__ == "__main__":
    main()
