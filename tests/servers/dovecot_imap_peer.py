#!/usr/bin/env python3
"""The private dovecot of dovecot_peer.py with what the IMAP client tests need on top.

Usage: dovecot_imap_peer.py <certificate.pem> <key.pem> [--no-move] [--oauth2]

--no-move   the server does not announce MOVE (the client must fall back to COPY).
--oauth2    XOAUTH2 through dovecot's oauth2 passdb, which asks a small token introspection service
            on 127.0.0.1 (run by this script): the token "good-token" is the user "test", every
            other token is refused. LOGIN with the password still works.

Prints the JSON line of dovecot_peer.py, with "doveadm" (the command prefix that delivers
a message: doveadm -c <config> save -u test) and, with --oauth2, "introspection" (its port).
"""
import http.server
import json
import os
import sys
import threading
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dovecot_peer  # noqa: E402

GOOD_TOKEN = "good-token"


class Introspection(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        form = urllib.parse.parse_qs(self.rfile.read(length).decode())
        token = (form.get("token") or [""])[0]
        body = {"active": "true", "username": "test"} if token == GOOD_TOKEN else {"active": "false"}
        data = json.dumps(body).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


def main():
    options = sys.argv[3:]
    sys.argv = sys.argv[:3]
    extra = ""
    if "--no-move" in options:
        extra += "imap_capability = IMAP4rev1 LITERAL+ SASL-IR ID ENABLE IDLE UIDPLUS QUOTA NAMESPACE\n"
    if "--oauth2" in options:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Introspection)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        port = server.server_address[1]
        # A format string like dovecot_peer.CONFIG: {d} is the folder, {{ }} are braces.
        extra += ("auth_mechanisms = plain login xoauth2\n"
                  "passdb {{\n  driver = oauth2\n  mechanisms = xoauth2\n  args = {d}/oauth2.conf\n}}\n")
        # The file is written beside dovecot.conf once the folder exists (see write_oauth2).
        dovecot_peer.OAUTH2_CONF = ("introspection_mode = post\n"
                                    "introspection_url = http://127.0.0.1:%d/introspect\n"
                                    "force_introspection = yes\n"
                                    "username_attribute = username\n"
                                    "active_attribute = active\n"
                                    "active_value = true\n" % port)
    dovecot_peer.CONFIG += extra

    original_start = dovecot_peer.start

    def start(folder, cert, key):
        if hasattr(dovecot_peer, "OAUTH2_CONF"):
            with open(os.path.join(folder, "oauth2.conf"), "w") as f:
                f.write(dovecot_peer.OAUTH2_CONF)
        return original_start(folder, cert, key)

    dovecot_peer.start = start
    original_dumps = json.dumps

    def dumps(facts, *args, **kwargs):
        if isinstance(facts, dict) and "config" in facts:
            facts = dict(facts, doveadm=["doveadm", "-c", facts["config"], "save", "-u", "test"])
            if "--oauth2" in options:
                facts["introspection"] = port
        return original_dumps(facts, *args, **kwargs)

    dovecot_peer.json.dumps = dumps
    dovecot_peer.main()


if __name__ == "__main__":
    main()
