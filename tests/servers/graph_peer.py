#!/usr/bin/env python3
"""A mail service peer for the Graph client tests, on 127.0.0.1 only.

One HTTP server plays both the identity platform (authorize and token endpoints under /common) and
the mail interface (under /v1.0). It prints one JSON line {"port": N}, then runs until its standard
input closes (or 900 seconds pass).

Usage: graph_peer.py <client id> [<messages in the folder "Bulk">]

Identity platform:
  GET  /common/oauth2/v2.0/authorize  checks client id, response type, redirect URI, state and an
       S256 code challenge, then redirects to the redirect URI with a fresh code and the state.
  POST /common/oauth2/v2.0/token      code grant (redirect URI and PKCE verifier checked) and
       refresh grant; every refresh rotates the refresh token; an unknown or revoked one gets 400.
Mail interface: /me, mail folders (well-known names, child folders, create, rename, move, delete),
  paged message listings, delta listings with removal entries and refused old tokens, message
  PATCH, move, copy (Location header), DELETE, $value, sendMail, send, base64 MIME upload.
Test controls: GET /__log (requests seen), GET /__state (tokens issued), POST /__control (JSON):
  {"fail": [{"path": "/v1.0/me", "status": 401, "times": 1, "json": true, "after": 0}]}
                            injected error answers, after letting "after" matching requests through;
                            a rule may also give the error's "code" and "message"
  {"revoke": true}          every refresh token is refused from now on
  {"rotate": false}         token answers carry no new refresh token
  {"access_expired": true}  every access token issued so far is refused
  {"deny": true}            the authorize endpoint answers access_denied
  {"forge_state": true}     the authorize endpoint redirects with another state
  {"missing": ["clutter"]}  well-known folders the mailbox lacks
  {"me_style": "upper"}     /me answers with "DisplayName", "Id", "EmailAddress"
  {"delete": [ids]}, {"add": {"folder": id, "subject": s}}  changes behind the client's back;
                            "add" also takes "read", "flag" (a flag status), "size" (the source
                            padded to that many bytes), "body" and "from"
  {"patch": {"id": id, "isRead": b, "flag": status}}  a read or flag change behind the client's back
  {"expire_deltas": true}   every delta token issued so far is refused
  {"wrap_removed": true}    removal entries carry ids as Messages('id')
"""
import base64
import email
import email.policy
import hashlib
import http.server
import json
import re
import secrets
import sys
import threading
import urllib.parse

from http_peer_base import PeerHandler, b64url

CLIENT_ID = sys.argv[1] if len(sys.argv) > 1 else "test-client"
BULK = int(sys.argv[2]) if len(sys.argv) > 2 else 2500
LOCK = threading.RLock()
LOG = []
STATE = {
    "codes": {},  # code -> {challenge, redirect_uri}
    "refresh": set(),
    "access": set(),
    "issued": [],  # every token and code handed out, for the tests' leak checks
    "revoke": False,
    "rotate": True,
    "deny": False,
    "forge_state": False,
    "missing": set(),
    "me_style": "",
    "fail": [],
    "expire_deltas": False,
    "wrap_removed": False,
    "version": 1,
    "min_delta_version": 0,
    "next_id": 1,
}

WELL_KNOWN = ["inbox", "junkemail", "drafts", "sentitems", "deleteditems", "archive", "outbox",
              "clutter", "conversationhistory", "scheduled", "conflicts", "localfailures",
              "recoverableitemsdeletions", "searchfolders", "serverfailures", "syncissues"]
FOLDERS = {}  # id -> folder
MESSAGES = {}  # id -> message
REMOVED = []  # (version, folder id, message id)


def new_id(prefix):
    with LOCK:
        STATE["next_id"] += 1
        return "%s-%d" % (prefix, STATE["next_id"])


def bump():
    STATE["version"] += 1
    return STATE["version"]


def add_folder(fid, name, parent, well_known=""):
    FOLDERS[fid] = {"id": fid, "displayName": name, "parentFolderId": parent, "wellKnown": well_known}


def add_message(folder, subject, mid=None, read=False, mime=None):
    mid = mid or new_id("msg")
    MESSAGES[mid] = {
        "id": mid, "folder": folder, "subject": subject, "isRead": read, "version": bump(),
        "flag": {"flagStatus": "notFlagged"}, "categories": [], "isDraft": False,
        "from": {"emailAddress": {"name": "Alice Example", "address": "alice@example.org"}},
        "toRecipients": [{"emailAddress": {"name": "Bob", "address": "bob@example.org"}}],
        "mime": mime or ("From: alice@example.org\r\nTo: bob@example.org\r\nSubject: %s\r\n\r\nHello\r\n" % subject),
    }
    return MESSAGES[mid]


def seed():
    add_folder("root", "Top of Information Store", "")
    for name in WELL_KNOWN:
        add_folder("wk-" + name, name.capitalize(), "root", name)
    add_folder("f-projects", "Projects", "wk-inbox")
    add_folder("f-2026", "2026", "f-projects")
    add_folder("f-receipts", "Receipts", "root")
    add_folder("f-bulk", "Bulk", "root")
    for i in range(3):
        add_message("wk-inbox", "Inbox message %d" % i, read=(i == 0))
    for i in range(BULK):
        add_message("f-bulk", "Bulk %04d" % i, mid="bulk-%04d" % i)


def folder_json(f):
    children = [c for c in FOLDERS.values() if c["parentFolderId"] == f["id"]]
    msgs = [m for m in MESSAGES.values() if m["folder"] == f["id"]]
    return {"id": f["id"], "displayName": f["displayName"], "parentFolderId": f["parentFolderId"],
            "childFolderCount": len(children), "unreadItemCount": sum(1 for m in msgs if not m["isRead"]),
            "totalItemCount": len(msgs)}


def message_json(m, with_size=True):
    out = {k: v for k, v in m.items() if k not in ("folder", "version", "mime")}
    out["parentFolderId"] = m["folder"]
    out["internetMessageId"] = "<%s@peer>" % m["id"]
    out["receivedDateTime"] = "2026-03-01T10:00:00Z"
    out["createdDateTime"] = "2026-03-01T10:00:00Z"
    if with_size:
        out["singleValueExtendedProperties"] = [{"id": "Long 0xe08", "value": str(len(m["mime"]))}]
    return out


def resolve_folder(id_or_name):
    if id_or_name in FOLDERS:
        return FOLDERS[id_or_name]
    name = id_or_name.lower()
    if name == "msgfolderroot":
        return FOLDERS["root"]
    if name in STATE["missing"]:
        return None
    for f in FOLDERS.values():
        if f["wellKnown"] == name:
            return f
    return None


class Handler(PeerHandler):
    protocol_version = "HTTP/1.0"
    type_when_empty = False

    # -- answers
    def graph_error(self, status, code, message):
        self.answer(status, {"error": {"code": code, "message": message, "innerError": {"date": "now"}}})

    def base(self):
        return "http://127.0.0.1:%d" % self.server.server_address[1]

    # -- request plumbing
    def handle_any(self, method):
        url = urllib.parse.urlsplit(self.path)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        entry = {"method": method, "path": self.path, "route": url.path,
                 "auth": self.headers.get("Authorization", ""),
                 "prefer": self.headers.get_all("Prefer") or [],
                 "contentType": self.headers.get("Content-Type", ""),
                 "agent": self.headers.get("User-Agent", ""),
                 "body": body.decode("utf-8", "replace")}
        with LOCK:
            LOG.append(entry)
            try:
                self.route(method, url, urllib.parse.parse_qs(url.query), body, entry)
            except BrokenPipeError:
                pass

    def route(self, method, url, query, body, entry):
        path = url.path
        if path == "/__log":
            return self.answer(200, LOG[:-1])
        if path == "/__state":
            return self.answer(200, {"issued": STATE["issued"], "refresh": sorted(STATE["refresh"]),
                                     "version": STATE["version"]})
        if path == "/__control":
            return self.control(json.loads(body or b"{}"))
        if path == "/common/oauth2/v2.0/authorize":
            return self.authorize(query)
        if path == "/common/oauth2/v2.0/token":
            return self.token(method, body, entry)
        if path.startswith("/v1.0/"):
            matching = [rule for rule in STATE["fail"] if path.startswith(rule["path"])]
            for rule in matching:
                rule["seen"] = rule.get("seen", 0) + 1
            for rule in matching:
                if rule["times"] > 0 and rule["seen"] > rule.get("after", 0):
                    rule["times"] -= 1
                    if rule.get("json", True):
                        return self.graph_error(rule["status"], rule.get("code", "Injected"),
                                                rule.get("message", "Injected failure %d" % rule["status"]))
                    return self.answer(rule["status"], "plain failure", "text/plain")
            auth = self.headers.get("Authorization", "")
            if path == "/v1.0/echo":
                return self.answer(200, {"auth": auth})
            if not auth.startswith("Bearer ") or auth[7:] not in STATE["access"]:
                return self.graph_error(401, "InvalidAuthenticationToken", "Access token is empty or invalid.")
            return self.graph(method, path[len("/v1.0"):], query, body)
        return self.answer(404, "no such route", "text/plain")

    def control(self, c):
        if "fail" in c:
            STATE["fail"] = c["fail"]
        for key in ("revoke", "rotate", "deny", "forge_state", "me_style", "wrap_removed"):
            if key in c:
                STATE[key] = c[key]
        if c.get("access_expired"):
            STATE["access"].clear()
        if "missing" in c:
            STATE["missing"] = set(c["missing"])
        if c.get("expire_deltas"):
            STATE["min_delta_version"] = bump()
        for mid in c.get("delete", []):
            m = MESSAGES.pop(mid)
            REMOVED.append((bump(), m["folder"], mid))
        if "patch" in c:
            m = MESSAGES[c["patch"]["id"]]
            if "isRead" in c["patch"]:
                m["isRead"] = c["patch"]["isRead"]
            if "flag" in c["patch"]:
                m["flag"] = {"flagStatus": c["patch"]["flag"]}
            m["version"] = bump()
        if "add" in c:
            a = c["add"]
            mime = None
            if "body" in a:
                mime = "From: %s\r\nTo: bob@example.org\r\nSubject: %s\r\nMessage-ID: <%s@peer>\r\n\r\n%s\r\n" % (
                    a.get("from", "alice@example.org"), a["subject"], secrets.token_hex(6), a["body"])
            m = add_message(a["folder"], a["subject"], read=a.get("read", False), mime=mime)
            if "flag" in a:
                m["flag"] = {"flagStatus": a["flag"]}
            if "size" in a:
                m["mime"] += "x" * (a["size"] - len(m["mime"]) - 2) + "\r\n"
            return self.answer(200, {"id": m["id"]})
        self.answer(200, {})

    # -- identity platform
    def authorize(self, q):
        one = {k: v[0] for k, v in q.items()}
        problems = []
        if one.get("client_id") != CLIENT_ID:
            problems.append("client_id")
        if one.get("response_type") != "code":
            problems.append("response_type")
        if not one.get("state"):
            problems.append("state")
        if one.get("code_challenge_method") != "S256" or len(one.get("code_challenge", "")) != 43:
            problems.append("code_challenge")
        redirect = one.get("redirect_uri", "")
        if not redirect.startswith("http://127.0.0.1:"):
            problems.append("redirect_uri")
        if problems:
            return self.answer(400, "bad authorize request: " + ",".join(problems), "text/plain")
        state = "forged-state" if STATE["forge_state"] else one["state"]
        if STATE["deny"]:
            params = {"error": "access_denied", "error_description": "The user declined", "state": state}
        else:
            code = "code-" + secrets.token_urlsafe(24)
            STATE["codes"][code] = {"challenge": one["code_challenge"], "redirect_uri": redirect}
            STATE["issued"].append(code)
            params = {"code": code, "state": state, "session_state": "s1"}
        self.answer(302, "", headers={"Location": redirect + "?" + urllib.parse.urlencode(params)})

    def issue_tokens(self, with_refresh):
        access = "at-" + secrets.token_urlsafe(24)
        STATE["access"].add(access)
        STATE["issued"].append(access)
        answer = {"token_type": "Bearer", "expires_in": 3600, "access_token": access}
        if with_refresh:
            refresh = "rt-" + secrets.token_urlsafe(24)
            STATE["refresh"].add(refresh)
            STATE["issued"].append(refresh)
            answer["refresh_token"] = refresh
        return answer

    def token(self, method, body, entry):
        if method != "POST" or not entry["contentType"].startswith("application/x-www-form-urlencoded"):
            return self.answer(400, {"error": "invalid_request"})
        form = {k: v[0] for k, v in urllib.parse.parse_qs(body.decode(), keep_blank_values=True).items()}
        if form.get("client_id") != CLIENT_ID or "offline_access" not in form.get("scope", "").split(" "):
            return self.answer(400, {"error": "invalid_client", "error_description": "client or scope"})
        grant = form.get("grant_type")
        if grant == "refresh_token":
            token = form.get("refresh_token", "")
            if STATE["revoke"] or token not in STATE["refresh"]:
                return self.answer(400, {"error": "invalid_grant", "error_description": "token revoked"})
            if STATE["rotate"]:
                STATE["refresh"].discard(token)
            return self.answer(200, self.issue_tokens(STATE["rotate"]))
        if grant == "authorization_code":
            code = STATE["codes"].pop(form.get("code", ""), None)
            if not code or code["redirect_uri"] != form.get("redirect_uri"):
                return self.answer(400, {"error": "invalid_grant", "error_description": "unknown code"})
            verifier = form.get("code_verifier", "")
            if b64url(hashlib.sha256(verifier.encode()).digest()) != code["challenge"]:
                return self.answer(400, {"error": "invalid_grant", "error_description": "PKCE check failed"})
            return self.answer(200, self.issue_tokens(True))
        self.answer(400, {"error": "unsupported_grant_type"})

    # -- mail interface
    def graph(self, method, path, query, body):
        parts = [urllib.parse.unquote(p) for p in path.strip("/").split("/")]
        if parts == ["me"]:
            if STATE["me_style"] == "upper":
                return self.answer(200, {"DisplayName": "Test User", "Id": "user-1", "EmailAddress": "test@example.org"})
            return self.answer(200, {"displayName": "Test User", "id": "user-1", "userPrincipalName": "test@example.org"})
        if parts[:2] == ["me", "mailFolders"]:
            return self.folders(method, parts[2:], query, body)
        if parts[:2] == ["me", "messages"]:
            return self.messages(method, parts[2:], query, body)
        if parts == ["me", "sendMail"] and method == "POST":
            doc = json.loads(body)
            add_message("wk-sentitems", doc["message"].get("subject", ""))
            return self.answer(202)
        if parts == ["redirect-elsewhere"]:
            port = self.server.server_address[1]
            return self.answer(302, "", headers={"Location": "http://localhost:%d/v1.0/echo" % port})
        self.graph_error(400, "BadRequest", "Unsupported request " + path)

    def folders(self, method, rest, query, body):
        if not rest:
            if method == "POST":
                return self.create_folder("root", body)
            return self.page(query, [folder_json(f) for f in FOLDERS.values() if f["parentFolderId"] == "root"])
        folder = resolve_folder(rest[0])
        if folder is None:
            return self.graph_error(404, "ErrorItemNotFound", "The specified object was not found in the store.")
        tail = rest[1:]
        if not tail:
            if method == "GET":
                return self.answer(200, folder_json(folder))
            if method == "PATCH":
                folder["displayName"] = json.loads(body)["displayName"]
                return self.answer(200, folder_json(folder))
            if method == "DELETE":
                del FOLDERS[folder["id"]]
                return self.answer(204)
        if tail == ["childFolders"]:
            if method == "POST":
                return self.create_folder(folder["id"], body)
            return self.page(query, [folder_json(f) for f in FOLDERS.values() if f["parentFolderId"] == folder["id"]])
        if tail == ["move"] and method == "POST":
            dest = resolve_folder(json.loads(body)["destinationId"])
            folder["parentFolderId"] = dest["id"]
            return self.answer(200, folder_json(folder))
        if tail == ["messages"]:
            if method == "POST":
                doc = json.loads(body)
                m = add_message(folder["id"], doc.get("subject", ""))
                m["isDraft"] = True
                return self.answer(201, message_json(m))
            msgs = [message_json(m) for m in MESSAGES.values() if m["folder"] == folder["id"]]
            return self.page(query, msgs)
        if tail == ["messages", "delta"]:
            return self.delta(folder["id"], query)
        self.graph_error(400, "BadRequest", "Unsupported folder request")

    def create_folder(self, parent, body):
        fid = new_id("folder")
        add_folder(fid, json.loads(body)["displayName"], parent)
        return self.answer(201, folder_json(FOLDERS[fid]))

    def page_size(self, query):
        size = 1000
        for p in self.headers.get_all("Prefer") or []:
            m = re.match(r"odata\.maxpagesize=(\d+)", p.strip())
            if m:
                size = min(size, int(m.group(1)))
        if "$top" in query:
            size = min(size, int(query["$top"][0]))
        return size

    def page(self, query, items, extra_last=None):
        skip = int(query.get("$skip", ["0"])[0])
        size = self.page_size(query)
        answer = {"value": items[skip:skip + size]}
        if skip + size < len(items):
            q = {k: v[0] for k, v in query.items()}
            q["$skip"] = str(skip + size)
            answer["@odata.nextLink"] = self.base() + urllib.parse.urlsplit(self.path).path + "?" + urllib.parse.urlencode(q, safe="$,()'")
        elif extra_last:
            answer.update(extra_last)
        return self.answer(200, answer)

    def delta(self, fid, query):
        token = query.get("$deltatoken", [None])[0]
        since = 0
        if token is not None:
            if not token.startswith("v") or int(token[1:]) < STATE["min_delta_version"]:
                return self.graph_error(410, "SyncStateNotFound", "The sync state is no longer valid.")
            since = int(token[1:])
        # Delta answers carry the size only when it is asked for, as plain listings do.
        sized = "singlevalueextendedproperties" in self.path.lower()
        items = [message_json(m, sized) for m in MESSAGES.values() if m["folder"] == fid and m["version"] > since]
        if token is not None:
            for version, folder, mid in REMOVED:
                if folder == fid and version > since:
                    shown = "Messages('%s')" % mid if STATE["wrap_removed"] else mid
                    items.append({"id": shown, "@removed": {"reason": "deleted"}})
        link = "%s/v1.0/me/mailFolders/%s/messages/delta?$deltatoken=v%d&$extra=1" % (self.base(), fid, STATE["version"])
        return self.page(query, items, {"@odata.deltaLink": link})

    def messages(self, method, rest, query, body):
        if not rest:
            if method == "POST":
                content_type = self.headers.get("Content-Type", "")
                if content_type.startswith("text/plain"):
                    mime = base64.b64decode(body, validate=False)
                    parsed = email.message_from_bytes(mime, policy=email.policy.default)
                    m = add_message("wk-drafts", str(parsed["Subject"] or ""), mime=mime.decode("latin-1"))
                else:
                    m = add_message("wk-drafts", json.loads(body).get("subject", ""))
                m["isDraft"] = True
                return self.answer(201, message_json(m))
            return self.page(query, [message_json(m) for m in MESSAGES.values()])
        m = MESSAGES.get(rest[0])
        if m is None:
            return self.graph_error(404, "ErrorItemNotFound", "The specified object was not found in the store.")
        tail = rest[1:]
        if not tail:
            if method == "GET":
                return self.answer(200, message_json(m))
            if method == "PATCH":
                doc = json.loads(body)
                for key in ("isRead", "flag", "categories", "subject"):
                    if key in doc:
                        m[key] = doc[key]
                m["version"] = bump()
                return self.answer(200, message_json(m))
            if method == "DELETE":
                del MESSAGES[m["id"]]
                REMOVED.append((bump(), m["folder"], m["id"]))
                return self.answer(204)
        if tail == ["$value"]:
            return self.answer(200, m["mime"].encode("latin-1"), "text/plain")
        if tail in (["move"], ["copy"]) and method == "POST":
            dest = resolve_folder(json.loads(body)["destinationId"])
            if dest is None:
                return self.graph_error(404, "ErrorItemNotFound", "Destination not found")
            copy = add_message(dest["id"], m["subject"], read=m["isRead"], mime=m["mime"])
            copy["flag"] = dict(m["flag"])
            if tail == ["move"]:
                del MESSAGES[m["id"]]
                REMOVED.append((bump(), m["folder"], m["id"]))
            location = "%s/v1.0/Users('user-1')/Messages('%s')" % (self.base(), copy["id"])
            return self.answer(201, message_json(copy), headers={"Location": location})
        if tail == ["send"] and method == "POST":
            m["folder"] = "wk-sentitems"
            m["isDraft"] = False
            m["version"] = bump()
            return self.answer(202)
        self.graph_error(400, "BadRequest", "Unsupported message request")


def main():
    seed()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(json.dumps({"port": server.server_address[1]}), flush=True)
    watchdog = threading.Thread(target=sys.stdin.read, daemon=True)
    watchdog.start()
    watchdog.join(900)


if __name__ == "__main__":
    main()
