#!/usr/bin/env python3
"""A fake OAuth2 provider for the mail sign-in tests, on 127.0.0.1 only.

One HTTP server plays Google, Yandex and Yahoo with their own paths. It prints one JSON line
{"port": N}, then runs until its standard input closes (or 900 seconds pass).

Usage: oauth_peer.py <google id> <google secret> <yandex id> <yandex secret> <yahoo id>

  GET  /o/oauth2/auth, /authorize, /oauth2/request_auth   authorize: client id, response type, state
       and an S256 challenge checked; redirects (302) to the redirect URI with a code and the state
       ("oob": answers the code as text).
  POST /o/oauth2/token, /token, /oauth2/get_token   code grant (client, secret where the provider
       has one, Google's redirect URI and the PKCE verifier checked, a code serves once) and refresh grant.
  GET  /oauth2/v2/userinfo (Bearer), /info ("OAuth" header), /openid/v1/userinfo (Bearer).
Test controls: GET /__log, GET /__state (every secret issued), POST /__control (JSON):
  {"deny": true}        the authorize endpoints answer access_denied
  {"forge_state": true} the authorize endpoints redirect with another state
  {"html": true}        token answers are an HTML page
  {"no_access": true}   token answers carry no access_token
  {"expire": true}      every access token issued so far is refused (401)
  {"revoke": true}      every refresh token is refused (400)
  {"withhold": [scope]} token answers grant the asked scopes without these (the user unticked them)
"""
import hashlib
import http.server
import json
import secrets
import sys
import threading
import urllib.parse

from http_peer_base import PeerHandler, b64url

ARGS = sys.argv[1:] + [""] * 5
PROVIDERS = {
    "google": {"id": ARGS[0], "secret": ARGS[1], "email": "someone@gmail.example", "scope": True},
    "yandex": {"id": ARGS[2], "secret": ARGS[3], "email": "Someone@Yandex.Example"},
    "yahoo": {"id": ARGS[4], "secret": None, "email": "Someone.Else@Yahoo.Example"},
}
AUTHORIZE = {"/o/oauth2/auth": "google", "/authorize": "yandex", "/oauth2/request_auth": "yahoo"}
TOKEN = {"/o/oauth2/token": "google", "/token": "yandex", "/oauth2/get_token": "yahoo"}
LOCK = threading.RLock()
LOG = []
STATE = {"codes": {}, "access": {}, "refresh": {}, "issued": [], "deny": False, "forge_state": False,
         "html": False, "no_access": False, "revoke": False, "withhold": []}


def fresh(kind):
    value = kind + "-" + secrets.token_urlsafe(18)
    STATE["issued"].append(value)
    return value


class Handler(PeerHandler):
    protocol_version = "HTTP/1.1"

    def handle_any(self, method):
        url = urllib.parse.urlsplit(self.path)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        entry = {"method": method, "route": url.path, "query": url.query,
                 "auth": self.headers.get("Authorization", ""), "accept": self.headers.get("Accept", ""),
                 "contentType": self.headers.get("Content-Type", ""), "body": body.decode("utf-8", "replace")}
        with LOCK:
            LOG.append(entry)
            self.route(method, url, body, entry)

    def route(self, method, url, body, entry):
        path = url.path
        if path == "/__log":
            return self.answer(200, LOG[:-1])
        if path == "/__state":
            return self.answer(200, {"issued": STATE["issued"]})
        if path == "/__control":
            control = json.loads(body)
            if control.get("expire"):
                STATE["access"].clear()
            for key in ("deny", "forge_state", "html", "no_access", "revoke", "withhold"):
                if key in control:
                    STATE[key] = control[key]
            return self.answer(200, {"ok": True})
        if path in AUTHORIZE and method == "GET":
            return self.authorize(AUTHORIZE[path], urllib.parse.parse_qs(url.query))
        if path in TOKEN and method == "POST":
            return self.token(TOKEN[path], body, entry)
        if path in ("/oauth2/v2/userinfo", "/info", "/openid/v1/userinfo") and method == "GET":
            return self.userinfo(path, entry["auth"])
        self.answer(404, {"error": "not_found"})

    def authorize(self, name, query):
        one = {k: v[0] for k, v in query.items()}
        provider = PROVIDERS[name]
        problems = [k for k, ok in (
            ("client_id", one.get("client_id") == provider["id"]),
            ("response_type", one.get("response_type") == "code"),
            ("state", len(one.get("state", "")) >= 22),
            ("code_challenge", len(one.get("code_challenge", "")) == 43),
            ("code_challenge_method", one.get("code_challenge_method") == "S256")) if not ok]
        redirect = one.get("redirect_uri", "")
        if problems:
            return self.answer(400, {"error": "invalid_request", "problems": problems})
        params = {"state": "forged-" + one["state"] if STATE["forge_state"] else one["state"]}
        if STATE["deny"]:
            params["error"] = "access_denied"
        else:
            code = fresh("code")
            STATE["codes"][code] = {"provider": name, "challenge": one["code_challenge"], "redirect_uri": redirect,
                                    "scope": one.get("scope", "")}
            params["code"] = code
        if redirect == "oob":
            return self.answer(200, params.get("code", "denied"), "text/plain")
        self.answer(302, "", headers={"Location": redirect + "?" + urllib.parse.urlencode(params)})

    def issue(self, name, scope, with_refresh):
        if STATE["html"]:
            return self.answer(200, "<html><body>Sign in to the network</body></html>", "text/html; charset=utf-8")
        answer = {"token_type": "Bearer", "expires_in": 3600}
        if not STATE["no_access"]:
            access = fresh("access")
            STATE["access"][access] = name
            answer["access_token"] = access
        if with_refresh:
            refresh = fresh("refresh")
            STATE["refresh"][refresh] = name
            answer["refresh_token"] = refresh
        if PROVIDERS[name].get("scope"):
            answer["scope"] = " ".join(s for s in scope.split() if s not in STATE["withhold"])
        self.answer(200, answer)

    def token(self, name, body, entry):
        provider = PROVIDERS[name]
        if not entry["contentType"].startswith("application/x-www-form-urlencoded"):
            return self.answer(400, {"error": "invalid_request"})
        form = {k: v[0] for k, v in urllib.parse.parse_qs(body.decode(), keep_blank_values=True).items()}
        if form.get("client_id") != provider["id"] or (
                provider["secret"] is not None and form.get("client_secret") != provider["secret"]):
            return self.answer(401, {"error": "invalid_client", "error_description": "client or secret"})
        grant = form.get("grant_type")
        if grant == "refresh_token":
            token = form.get("refresh_token", "")
            if STATE["revoke"] or STATE["refresh"].get(token) != name:
                return self.answer(400, {"error": "invalid_grant", "error_description": "token revoked"})
            return self.issue(name, "", name != "google")
        if grant == "authorization_code":
            code = STATE["codes"].pop(form.get("code", ""), None)
            if not code or code["provider"] != name or (
                    name == "google" and code["redirect_uri"] != form.get("redirect_uri")):
                return self.answer(400, {"error": "invalid_grant", "error_description": "unknown code"})
            if b64url(hashlib.sha256(form.get("code_verifier", "").encode()).digest()) != code["challenge"]:
                return self.answer(400, {"error": "invalid_grant", "error_description": "PKCE check failed"})
            return self.issue(name, code["scope"], True)
        self.answer(400, {"error": "unsupported_grant_type"})

    def userinfo(self, path, auth):
        name = {"/oauth2/v2/userinfo": "google", "/info": "yandex", "/openid/v1/userinfo": "yahoo"}[path]
        prefix = "OAuth " if name == "yandex" else "Bearer "
        token = auth[len(prefix):] if auth.startswith(prefix) else ""
        if STATE["access"].get(token) != name:
            return self.answer(401, {"error": "invalid_token"})
        member = {"google": "email", "yandex": "default_email", "yahoo": "email"}[name]
        self.answer(200, {"id": "42", member: PROVIDERS[name]["email"]})


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(json.dumps({"port": server.server_address[1]}), flush=True)
    watchdog = threading.Thread(target=sys.stdin.read, daemon=True)
    watchdog.start()
    watchdog.join(900)


if __name__ == "__main__":
    main()
