#!/usr/bin/env python3
"""Another mail client of the test's dovecot, through Python's imaplib: it puts messages into
mailboxes the way any other program would, and reads back what the server holds, byte for byte.

Usage: imap_outside_client.py <port> <user> <password> put
           standard input: a JSON list of {"mailbox": name, "flags": "\\Seen ...", "source": base64}
           prints {"uids": [the APPENDUID of each, in order]}
       imap_outside_client.py <port> <user> <password> read <mailbox>...
           prints {mailbox: {"uidvalidity": n, "uidnext": n,
                             "messages": [{"uid": n, "flags": [...], "source": base64}]}}

Reading uses EXAMINE and BODY.PEEK[], so it changes nothing on the server (no \\Seen, no
\\Recent taken). The connection is plain on 127.0.0.1 (the server allows it there).
"""
import base64
import imaplib
import json
import re
import sys


def put(client, entries):
    uids = []
    for entry in entries:
        mailbox = entry["mailbox"]
        client.create(mailbox)  # refused when it exists, which is fine
        flags = entry.get("flags", "")
        typ, data = client.append(mailbox, "(%s)" % flags if flags else None, None,
                                  base64.b64decode(entry["source"]))
        if typ != "OK":
            raise SystemExit("APPEND refused: %r" % data)
        code = client.response("APPENDUID")[1]
        uids.append(int(code[0].split()[1]) if code and code[0] else 0)
    return {"uids": uids}


def read(client, mailboxes):
    result = {}
    for mailbox in mailboxes:
        typ, data = client.status(mailbox, "(UIDNEXT UIDVALIDITY)")
        if typ != "OK":
            result[mailbox] = None
            continue
        status = data[0].decode()
        uidnext = int(re.search(r"UIDNEXT (\d+)", status).group(1))
        uidvalidity = int(re.search(r"UIDVALIDITY (\d+)", status).group(1))
        typ, data = client.select(mailbox, readonly=True)
        messages = []
        if typ == "OK" and int(data[0]) > 0:
            typ, data = client.uid("FETCH", "1:*", "(UID FLAGS BODY.PEEK[])")
            for item in data:
                if not isinstance(item, tuple):
                    continue
                head = item[0].decode()
                uid = int(re.search(r"UID (\d+)", head).group(1))
                flags = re.search(r"FLAGS \(([^)]*)\)", head).group(1).split()
                flags = sorted(f for f in flags if f != "\\Recent")
                messages.append({"uid": uid, "flags": flags,
                                 "source": base64.b64encode(item[1]).decode()})
        client.close()
        messages.sort(key=lambda m: m["uid"])
        result[mailbox] = {"uidvalidity": uidvalidity, "uidnext": uidnext, "messages": messages}
    return result


def main():
    port, user, password, command = sys.argv[1:5]
    client = imaplib.IMAP4("127.0.0.1", int(port))
    client.login(user, password)
    try:
        if command == "put":
            answer = put(client, json.load(sys.stdin))
        elif command == "read":
            answer = read(client, sys.argv[5:])
        else:
            raise SystemExit("unknown command " + command)
    finally:
        client.logout()
    print(json.dumps(answer), flush=True)


if __name__ == "__main__":
    main()
