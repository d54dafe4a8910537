#!/usr/bin/env python3
"""An Android app for the Android sync tests: it connects to the computer's sync server over TCP
and speaks the command protocol from the app's side, keeping its records in a JSON file.

Usage: fake_android.py STORE.json PORT [PAGE_SIZE]

STORE.json holds {"contacts": [{"contactId": 11, "displayName": ...}], "groups": [{"id": 1,
"name": ...}], "masterPassword": ...}; a contact or group given as {"fields": {...}} is written as
the phone's own record, its fields as for "categories" below (a list of dicts: one nested element
per dict, as the labelled entries). The page's "count" counts contacts of the same "contactId"
once. The statuses of list 3 give each contact a "contactId" (2000 + opNum) besides its "id"
(1000 + opNum). It prints one JSON line, then takes commands on standard
input, each answered by one line:
  connect [SWITCH ...]  connects to 127.0.0.1:PORT and says hello (4/3); answers "connected"
  find IFADDR [SWITCH ...]
                        listens for the computer's announcement on 224.15.1.80:10101 (the group
                        joined on the interface of IFADDR), answers "found ADDRESS:PORT", then
                        connects there as connect does; "not found" after 15 s
  dump                  writes the store and what the app received ("received": one entry per
                        command: type, id, the opNums of a list, the fields of a server info) to
                        STORE.json; "dumped"
Switches of a connection:
  version=N          "syncVersion" N (default 10)
  no-now             the hello has no "NOW"
  new-contacts       the hello holds an empty "newContactsType" element
  new-contacts-tags  the same written with a start and an end tag
  split-utf8         every command is written in pieces cut inside its multi-byte characters
  missing-statuses   the first operation of each list page gets no status (lists 3, 7 and 19)
  error-first        the first operation of each list page gets the error code 7
  no-id-first        the first operation of each list page is confirmed (code 0) without an "id"
  close-mid-page     the connection is closed when the first list page comes, unanswered
  close-after-pages=N  the same for the list page that comes after N answered pages of its type
  no-end             after the hello, a command without "</command>", then the close
  oversize           after the hello, 2 MiB without "</command>"
  silent             no hello and nothing else
  uuid=ID            the hello's "UUID" (default A-7F3C)
  leave-on-end       the connection is closed when the sync's end (4/2) or abort (4/6) comes
  close-on=T         the connection is closed, unanswered, when a command of type T comes
                     (T/I: of type T and id I)
  bad-count          after the server info, an address-book page announcing 3 contacts with 1
  check=empty|wrong  the password pages' "checkText" is empty, or masked with another master
                     password (default: masked with the store's "masterPassword");
                     the password store is fake_android_passwords.py's
STORE.json may also hold "categories" and "events": each a dict of element name to value (a list:
one element per value, as the reminders' "reminderTime"; a dict: a nested element, as
"recurrence"; "raw": text written into the element as it is, for broken records). All of them
(18/2) come as one page 17/0 with "count"; a request by ids (18/0 with "qrvlEvent" ids) gets the
categories and the events of those ids, in the order asked; the bare 18/0 the categories alone.
The categories and events of the desktop's list 19 that get code 0 are kept in the store: an
added one under the id of its status (1000 + its opNum; references to its former id follow it),
a changed one replaced, a deleted one removed, each with "lastModified" now.
Attachments and to-dos: fake_android_todo.py; notes: fake_android_notes.py; passwords:
fake_android_passwords.py.
Address-book pages hold PAGE_SIZE contacts (default 50). Runs until standard input closes.

The app's side of a further kind lives in a module of its own beside this file,
fake_android_KIND.py, with register(handlers, lists): handlers maps (type, id) of a command to
handler(app, conn, opts, root, entry), which returns the reply's text or None (entry is what
dump shows of the command); lists holds the types of the desktop's lists that list_reply answers.
Such a module documents its own store keys and switches.
"""
import glob
import importlib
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

GROUP, GROUP_PORT = "224.15.1.80", 10101
END = b"</command>"

# (type, id) -> handler of a kind module; list types answered with statuses.
HANDLERS = {}
LIST_TYPES = {3, 7, 19}


def element(name, value):
    return "<%s>%s</%s>" % (name, escape(str(value)), name)


def switch(opts, name, default=None):
    for o in opts:
        if o.startswith(name + "="):
            return o.split("=", 1)[1]
    return default


def command(type_, id_, body=""):
    return ('<?xml version="1.0" encoding="utf-8"?>\r\n<command>\r\n  <type>%d</type>\r\n  <id>%d</id>\r\n%s'
            '</command>' % (type_, id_, body))


class App:
    def __init__(self, path, port, page_size):
        self.path, self.port, self.page_size = path, port, page_size
        with open(path, encoding="utf-8") as f:
            self.store = json.load(f)
        for key in ("contacts", "groups"):
            self.store.setdefault(key, [])
        self.received = []
        self.lock = threading.Lock()
        self.next_page = 0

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

    def hello(self, opts):
        version = 10
        for o in opts:
            if o.startswith("version="):
                version = int(o.split("=", 1)[1])
        body = "".join([element("UUID", switch(opts, "uuid", "A-7F3C")), element("ClientID", 4711), element("MANUFACTURER", "Zoë Mobile"),
                        element("VERSION", 34), element("MODEL", "Pixelé 9"), element("syncVersion", version)])
        if "new-contacts" in opts:
            body += "<newContactsType/>"
        if "new-contacts-tags" in opts:
            body += "<newContactsType></newContactsType>"
        if "no-now" not in opts:
            now = datetime.now(timezone.utc)
            body += "<NOW>%s</NOW>" % "".join(
                element(k, v) for k, v in (("day", now.day), ("month", now.month), ("year", now.year),
                                           ("hour", now.hour), ("minute", now.minute), ("second", now.second),
                                           ("millisecond", now.microsecond // 1000)))
        return command(4, 3, body)

    def address_book_page(self, index):
        contacts = self.store["contacts"]
        pages = [contacts[i:i + self.page_size] for i in range(0, len(contacts), self.page_size)] or [[]]
        more = 1 if index + 1 < len(pages) else 0
        body = ""
        if index == 0:
            # The app counts a contact it lists twice (the same "contactId") once.
            keys = set()
            for i, c in enumerate(contacts):
                key = c.get("contactId", c.get("fields", {}).get("contactId"))
                keys.add(("i", i) if key is None else str(key))
            body += element("count", len(keys))
            body += "<groups>%s</groups>" % "".join(
                self.record("group", g["fields"]) if "fields" in g else
                "<group>%s%s</group>" % (element("id", g["id"]), element("name", g["name"]))
                for g in self.store["groups"])
        body += "<contacts>%s</contacts>" % "".join(
            self.record("contact", c["fields"]) if "fields" in c else
            "<contact>%s%s</contact>" % (element("contactId", c["contactId"]), element("displayName", c["displayName"]))
            for c in pages[index])
        return command(1, more, body)

    @staticmethod
    def record(name, fields):
        def body(values):
            text = ""
            for key, value in values.items():
                if key == "raw":
                    text += value
                elif isinstance(value, list):
                    text += "".join("<%s>%s</%s>" % (key, body(v), key) if isinstance(v, dict) else element(key, v)
                                    for v in value)
                elif isinstance(value, dict):
                    text += "<%s>%s</%s>" % (key, body(value), key)
                else:
                    text += element(key, value)
            return text
        return "<%s>%s</%s>" % (name, body(fields), name)

    def event_page(self, ids):
        events = self.store.get("events", [])
        if ids is not None:
            by_id = {str(e.get("id")): e for e in events}
            events = [by_id[i] for i in ids if i in by_id]
        categories = "".join(self.record("category", c) for c in self.store.get("categories", []))
        body = element("count", len(events)) + "<categories>%s</categories>" % categories
        if ids is None or ids:
            body += "<qrvlEvents>%s</qrvlEvents>" % "".join(self.record("qrvlEvent", e) for e in events)
        return command(17, 0, body)

    def list_reply(self, type_, root, opts):
        ops, text = [], ""
        first = True
        for container in root:
            for op in container:
                if op.find("opNum") is None:
                    continue
                num = int(op.findtext("opNum"))
                ops.append({"opNum": num, "operation": int(op.findtext("operation")),
                            "fields": {c.tag: (c.text or "") for c in op}})
                if first and "missing-statuses" in opts:
                    first = False
                    continue
                code = 7 if first and "error-first" in opts else 0
                given = "" if first and "no-id-first" in opts else element("id", 1000 + num)
                if given and type_ == 3 and op.tag == "contact":
                    given += element("contactId", 2000 + num)
                first = False
                if code == 0 and type_ == 19:
                    self.apply_event_op(container.tag, op, 1000 + num)
                text += "<status>%s%s%s</status>" % (element("opNum", num), element("code", code), given)
        return ops, command(type_, 0, "<statuses>%s</statuses>" % text)

    def apply_event_op(self, container, op, new_id):
        """Keeps a category or event of the desktop's list 19 as the app would: an added one under
        the id of its status (what refers to its former id follows), the change time now."""
        records = self.store.setdefault("categories" if container == "categories" else "events", [])
        renamed = self.__dict__.setdefault("renamed", {})
        fields, raw = {}, ""
        for c in op:
            if c.tag in ("opNum", "operation"):
                continue
            if len(c):
                raw += ET.tostring(c, encoding="unicode")
            else:
                fields[c.tag] = renamed.get(c.text, c.text) if c.tag in ("idParent", "categoryId") else (c.text or "")
        if raw:
            fields["raw"] = raw
        fields["lastModified"] = datetime.now(timezone.utc).strftime("%Y-%m-%d %H:%M:%S")
        operation = int(op.findtext("operation"))
        at = [i for i, r in enumerate(records) if str(r.get("id")) == fields.get("id")]
        if operation == 0:
            renamed[fields.get("id")] = str(new_id)
            if fields.get("idParent") == fields.get("id"):
                fields["idParent"] = str(new_id)
            fields["id"] = str(new_id)
            records.append(fields)
        elif operation == 2:
            for i in reversed(at):
                del records[i]
        elif at:
            records[at[-1]] = fields

    def handle(self, conn, opts, doc):
        root = ET.fromstring(doc)
        type_, id_ = int(root.findtext("type")), int(root.findtext("id"))
        entry = {"type": type_, "id": id_}
        reply = None
        with self.lock:
            if switch(opts, "close-on") in (str(type_), "%d/%d" % (type_, id_)):
                self.received.append(entry)
                return False
            if type_ == 2:
                self.next_page = 0 if id_ == 0 else self.next_page + 1
                reply = self.address_book_page(self.next_page)
            elif (type_, id_) in HANDLERS:
                reply = HANDLERS[(type_, id_)](self, conn, opts, root, entry)
            elif type_ in LIST_TYPES:
                answered = sum(1 for e in self.received if e.get("type") == type_)
                if "close-mid-page" in opts or answered == int(switch(opts, "close-after-pages", -1)):
                    self.received.append(entry)
                    return False
                entry["ops"], reply = self.list_reply(type_, root, opts)
            elif type_ == 4 and id_ == 7:
                entry["info"] = {c.tag: (c.text or "") for c in root if c.tag not in ("type", "id")}
                if "bad-count" in opts:
                    reply = command(1, 0, element("count", 3) + "<contacts><contact>%s%s</contact></contacts>" % (
                        element("contactId", 1), element("displayName", "Ada")))
            elif type_ == 18 and id_ == 2:
                reply = self.event_page(None)
            elif type_ == 18 and id_ == 0:
                ids = [e.findtext("id").strip() for e in root.iter("qrvlEvent")]
                entry["ids"] = ids
                reply = self.event_page(ids)
            self.received.append(entry)
        if reply is not None:
            self.send(conn, opts, reply)
        if type_ == 4 and id_ in (2, 6) and "leave-on-end" in opts:
            return False
        return True

    def hostile(self, conn, opts):
        if "no-end" in opts:
            conn.sendall(command(1, 0, element("count", 1)).replace("</command>", "").encode())
            return False
        if "oversize" in opts:
            chunk = b"<contact>" + b"z" * 65536 + b"</contact>"
            for _ in range(32):
                conn.sendall(chunk)
        return True

    def run(self, conn, opts):
        try:
            if "silent" not in opts:
                self.send(conn, opts, self.hello(opts))
                if not self.hostile(conn, opts):
                    return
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

    def find(self, interface):
        """The address and port of the first announcement heard; None after 15 s."""
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM, socket.IPPROTO_UDP)
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        sock.bind((GROUP, GROUP_PORT))
        sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                        socket.inet_aton(GROUP) + socket.inet_aton(interface))
        sock.settimeout(15)
        try:
            data, _ = sock.recvfrom(2048)
        except socket.timeout:
            return None
        finally:
            sock.close()
        # "ADDRESS:PORT NAME", with "$UUID$ID" after the name when the computer is paired
        text = data.decode("utf-8", "replace")
        address, port = text.split(" ", 1)[0].rsplit(":", 1)
        with self.lock:
            self.received.append({"announcement": text})
        return address, int(port)

    def connect(self, opts, address=("127.0.0.1", None)):
        conn = socket.create_connection((address[0], address[1] or self.port))
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        threading.Thread(target=self.run, args=(conn, opts), daemon=True).start()

    def dump(self):
        with self.lock:
            data = dict(self.store)
            data["received"] = self.received
        with open(self.path, "w", encoding="utf-8") as f:
            json.dump(data, f, ensure_ascii=False, indent=1)


def load_kind_modules():
    here = os.path.dirname(os.path.abspath(__file__))
    for path in sorted(glob.glob(os.path.join(here, "fake_android_*.py"))):
        module = importlib.import_module(os.path.splitext(os.path.basename(path))[0])
        module.register(HANDLERS, LIST_TYPES)


def main():
    load_kind_modules()
    app = App(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]) if len(sys.argv) > 3 else 50)
    print(json.dumps({"port": app.port}), flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "connect":
            app.connect(set(words[1:]))
            print("connected", flush=True)
        elif words[0] == "find" and len(words) > 1:
            found = app.find(words[1])
            if found is None:
                print("not found", flush=True)
                continue
            print("found %s:%d" % found, flush=True)
            app.connect(set(words[2:]), found)
            print("connected", flush=True)
        elif words[0] == "dump":
            app.dump()
            print("dumped", flush=True)


if __name__ == "__main__":
    main()
