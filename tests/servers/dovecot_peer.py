#!/usr/bin/env python3
"""A private dovecot for the mail tests, on 127.0.0.1: IMAP and POP3 in clear (with STARTTLS and
STLS) and with TLS from the first byte, the quota plugin on, one user "test" with password
"testpw". Needs root (dovecot drops to its own users).

Usage: dovecot_peer.py <certificate.pem> <key.pem> [--apop] [--xoauth2 <token>]

With --apop the POP3 greeting carries an APOP timestamp and APOP logins are accepted. With
--xoauth2 the XOAUTH2 mechanism is offered and accepts that access token for the user (dovecot asks
a small token-introspection endpoint of this script, on 127.0.0.1).

Prints one JSON line: {"imap": port, "imaps": port, "pop3": port, "pop3s": port, "user": ...,
"password": ..., "maildir": folder, "config": file}. Runs until its standard input closes (or 600
seconds pass), then stops dovecot and removes its folder. Commands on standard input, one a line:
"stop" stops dovecot (then prints "stopped"), "start" starts it again with the same ports and mail
(then prints "started"), for tests of a server that is down for a while.
"""
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from port_owner import free_ports, wait_for_own_ports  # noqa: E402

CONFIG = """base_dir = {d}/run
state_dir = {d}/state
log_path = {d}/dovecot.log
protocols = imap pop3
listen = 127.0.0.1
ssl = yes
ssl_cert = <{d}/cert.pem
ssl_key = <{d}/key.pem
ssl_dh = <{d}/dh.pem
ssl_min_protocol = TLSv1.2
disable_plaintext_auth = no
# tests try wrong logins on purpose; no need to wait after each
auth_failure_delay = 0
auth_mechanisms = {mechanisms}
mail_location = maildir:{d}/mail/%u/Maildir
first_valid_uid = 1
default_internal_user = dovecot
default_login_user = dovenull
mail_uid = nobody
mail_gid = nogroup
pop3_uidl_format = %08Xu%08Xv
mail_plugins = quota
protocol imap {{
  mail_plugins = $mail_plugins imap_quota
}}
plugin {{
  quota = maildir:User quota
  quota_rule = *:storage=10M
}}
{oauth2_passdb}passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {d}/passwd
}}
userdb {{
  driver = static
  args = home={d}/mail/%u
}}
# nor for the growing penalty that failed logins from one address earn: it would delay a later
# good login of another test past its client's time-out
service anvil {{
  unix_listener anvil-auth-penalty {{
    mode = 0
  }}
}}
service imap-login {{
  inet_listener imap {{
    address = 127.0.0.1
    port = {imap}
  }}
  inet_listener imaps {{
    address = 127.0.0.1
    port = {imaps}
    ssl = yes
  }}
}}
service pop3-login {{
  inet_listener pop3 {{
    address = 127.0.0.1
    port = {pop3}
  }}
  inet_listener pop3s {{
    address = 127.0.0.1
    port = {pop3s}
    ssl = yes
  }}
}}
"""


OAUTH2_PASSDB = """passdb {{
  driver = oauth2
  mechanisms = xoauth2
  args = {d}/oauth2.conf
}}
"""


def introspection(token):
    """An RFC 7662 endpoint: the one token is active for the user "test", anything else is not."""
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", "0"))).decode()
            given = urllib.parse.parse_qs(body).get("token", [""])[0]
            answer = {"active": True, "username": "test"} if given == token else {"active": False}
            data = json.dumps(answer).encode()
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def start(folder, cert, key, mechanisms, oauth2_passdb):
    # The ports are free when chosen, but another program may take one before dovecot binds it:
    # then dovecot ends at once (while the other program answers on that port) and a new set is tried.
    for _ in range(8):
        names = ["imap", "imaps", "pop3", "pop3s"]
        ports = dict(zip(names, free_ports(len(names))))
        with open(os.path.join(folder, "dovecot.conf"), "w") as f:
            f.write(CONFIG.format(d=folder, mechanisms=mechanisms, oauth2_passdb=oauth2_passdb, **ports))
        process = subprocess.Popen(["dovecot", "-F", "-c", os.path.join(folder, "dovecot.conf")],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE)
        if wait_for_own_ports(process, ports.values(), 60):
            return process, ports
        if process.poll() is None:
            process.terminate()
            process.wait()
    raise SystemExit("dovecot did not start: " + open(os.path.join(folder, "dovecot.log")).read()
                     if os.path.exists(os.path.join(folder, "dovecot.log")) else "dovecot did not start")


def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def restart(folder, ports):
    """dovecot again with the configuration, ports and mail it had; back when every port takes
    connections."""
    process = subprocess.Popen(["dovecot", "-F", "-c", os.path.join(folder, "dovecot.conf")],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if wait_for_own_ports(process, ports.values(), 60):
        return process
    if process.poll() is None:
        stop(process)
    raise SystemExit("dovecot did not start again")


def main():
    cert, key = sys.argv[1], sys.argv[2]
    options = sys.argv[3:]
    mechanisms = "plain login apop" if "--apop" in options else "plain login"
    token = options[options.index("--xoauth2") + 1] if "--xoauth2" in options else None
    # In the system's /tmp, not under TMPDIR: the test programs' private temporary folder is
    # closed to other users, and dovecot's own users must reach this one.
    folder = tempfile.mkdtemp(prefix="qrvl-dovecot-", dir="/tmp")
    os.chmod(folder, 0o755)  # dovecot's own users must reach the folder
    try:
        for name in ("run", "state", "mail/test/Maildir/cur", "mail/test/Maildir/new", "mail/test/Maildir/tmp"):
            os.makedirs(os.path.join(folder, name), exist_ok=True)
        shutil.copy(cert, os.path.join(folder, "cert.pem"))
        shutil.copy(key, os.path.join(folder, "key.pem"))
        shutil.copy("/usr/share/dovecot/dh.pem", os.path.join(folder, "dh.pem"))
        with open(os.path.join(folder, "passwd"), "w") as f:
            f.write("test:{PLAIN}testpw::::::\n")
        subprocess.run(["chown", "-R", "nobody:nogroup", os.path.join(folder, "mail")], check=True)
        oauth2_passdb = ""
        if token is not None:
            mechanisms += " xoauth2"
            oauth2_passdb = OAUTH2_PASSDB.format(d=folder)
            with open(os.path.join(folder, "oauth2.conf"), "w") as f:
                f.write("introspection_mode = post\n"
                        "introspection_url = http://127.0.0.1:%d/introspect\n"
                        "username_attribute = username\n"
                        "active_attribute = active\nactive_value = true\n" % introspection(token))
        process, ports = start(folder, cert, key, mechanisms, oauth2_passdb)
        facts = dict(ports, user="test", password="testpw",
                     maildir=os.path.join(folder, "mail/test/Maildir"),
                     config=os.path.join(folder, "dovecot.conf"))
        print(json.dumps(facts), flush=True)
        running = {"process": process}
        lock = threading.Lock()

        def commands():
            for line in sys.stdin:
                word = line.strip()
                with lock:
                    if word == "stop" and running["process"] is not None:
                        stop(running["process"])
                        running["process"] = None
                        print("stopped", flush=True)
                    elif word == "start" and running["process"] is None:
                        running["process"] = restart(folder, ports)
                        print("started", flush=True)

        watchdog = threading.Thread(target=commands, daemon=True)
        watchdog.start()
        watchdog.join(600)
        with lock:
            if running["process"] is not None:
                stop(running["process"])
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
