#!/usr/bin/env python3
"""The forecast, place and network-address services for the web-services tests, on 127.0.0.1.

Replays the answers of tests/fixtures/web_services ("PEERBASE" becomes this peer's address). Prints
one JSON line {"port": N}, then runs until its standard input closes (or 600 seconds pass).

Usage: web_services_peer.py <fixtures folder>

Routes:
  /weatherapi/locationforecast/2.0/complete  the default forecast, with Expires and Last-Modified;
                          304 when If-Modified-Since equals the Last-Modified it sent
  /points/<lat>,<lon>     the US points answer, linking back to /gridpoints/.../forecast
  /gridpoints/...         the US forecast
  /weather                the German forecast
  /maps/api/place/autocomplete/json, /maps/api/place/details/json, /maps/api/geocode/json
  /json                   the network-address position
  /detect, /translate     the translation service (POST, JSON arrays of {"Text": ...}); both ask for
                          the subscription key in Ocp-Apim-Subscription-Key and answer 401 without
                          it. Detection replays translator_detect.json; a translation takes each
                          text's recorded answer element from translator_translate.json, and a text
                          that was not recorded comes back with the target code in brackets before it
  /languages              the language list (translator_languages.json), no key asked
Test controls: GET /__log (JSON list of the requests seen: path, query, headers, method, body),
  POST /__control with JSON {"delay": seconds, "status": N, "html": true, "routes": [prefixes],
  "geocode": {...}, "untranslated": [indexes]} sets how the routes named (all when none) answer:
  after a delay, with an error status, or with an HTML page under 200; "geocode" replaces the
  reverse answer; "untranslated" leaves "translations" out of those elements of a translation
  answer. {} resets.
"""
import email.utils
import json
import os
import socketserver
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from http_peer_base import PeerHandler  # noqa: E402

FIXTURES = sys.argv[1]
LOG = []
CONTROL = {}
LOCK = threading.Lock()
LAST_MODIFIED = "Tue, 12 May 2031 04:00:00 GMT"
TRANSLATION_KEY = "5f2c0a9e4b7d4e1f9a3c6b8d2e0f1a7c"

ROUTES = [
    ("/weatherapi/locationforecast/2.0/complete", "met_complete.json"),
    ("/points/", "us_points.json"),
    ("/gridpoints/", "us_forecast.json"),
    ("/weather", "brightsky_weather.json"),
    ("/maps/api/place/autocomplete/json", "places_autocomplete.json"),
    ("/maps/api/place/details/json", "place_details.json"),
    ("/maps/api/geocode/json", "geocode_reverse.json"),
    ("/json", "ip_info.json"),
    ("/detect", "translator_detect.json"),
    ("/translate", "translator_translate.json"),
    ("/languages", "translator_languages.json"),
]


def fixture(name):
    with open(os.path.join(FIXTURES, name), encoding="utf-8") as f:
        return json.load(f)


def translation_answer(texts, target, untranslated):
    recorded = fixture("translator_translate.json")
    elements = []
    for i, text in enumerate(texts):
        element = recorded.get(text) or {"translations": [{"text": "[%s] %s" % (target, text), "to": target}]}
        element = json.loads(json.dumps(element))
        if i in untranslated:
            element.pop("translations", None)
        elements.append(element)
    return elements


class Handler(PeerHandler):
    protocol_version = "HTTP/1.1"

    def handle_any(self, method):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/__log":
            with LOCK:
                self.answer(200, list(LOG))
            return
        if url.path == "/__control":
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            with LOCK:
                CONTROL.clear()
                CONTROL.update(json.loads(body or b"{}"))
            self.answer(200, {"ok": True})
            return
        body = self.rfile.read(int(self.headers.get("Content-Length", "0") or 0))
        with LOCK:
            LOG.append({"path": url.path, "query": url.query, "headers": dict(self.headers.items()),
                        "method": method, "body": body.decode("utf-8", "replace")})
            control = dict(CONTROL)
        routes = control.get("routes")
        if not routes or any(url.path.startswith(r) for r in routes):
            if control.get("delay"):
                time.sleep(float(control["delay"]))
            if control.get("status"):
                self.answer(int(control["status"]), {"error": "injected"})
                return
            if control.get("html"):
                self.answer(200, "<html><body>Sign in to the hotel network</body></html>", "text/html")
                return
        for prefix, name in ROUTES:
            if url.path.startswith(prefix):
                break
        else:
            self.answer(404, {"error": "no route"})
            return
        if name in ("translator_detect.json", "translator_translate.json"):
            if self.headers.get("Ocp-Apim-Subscription-Key") != TRANSLATION_KEY:
                self.answer(401, {"error": {"code": 401000, "message": "The request is not authorized because "
                                            "credentials are missing or invalid."}})
                return
            try:
                texts = [entry["Text"] for entry in json.loads(body)]
            except (ValueError, KeyError, TypeError):
                self.answer(400, {"error": {"code": 400000, "message": "One of the request inputs is not valid."}})
                return
            if name == "translator_translate.json":
                query = urllib.parse.parse_qs(url.query)
                self.answer(200, translation_answer(texts, query.get("to", [""])[0],
                                                    set(control.get("untranslated", []))))
                return
        if name == "geocode_reverse.json" and "geocode" in control:
            self.answer(200, control["geocode"])
            return
        headers = {}
        if name == "met_complete.json":
            if self.headers.get("If-Modified-Since") == LAST_MODIFIED:
                self.answer(304, b"", headers={"Expires": email.utils.formatdate(time.time() + 1800, usegmt=True)})
                return
            headers = {"Last-Modified": LAST_MODIFIED,
                       "Expires": email.utils.formatdate(time.time() + 1800, usegmt=True)}
        if name.startswith("us_"):
            headers = {"Expires": email.utils.formatdate(time.time() + 600, usegmt=True)}
        with open(os.path.join(FIXTURES, name), encoding="utf-8") as f:
            text = f.read().replace("PEERBASE", "http://127.0.0.1:%d" % self.server.server_address[1])
        self.answer(200, text, headers=headers)


class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(json.dumps({"port": server.server_address[1]}), flush=True)
    deadline = time.time() + 600
    reader = threading.Thread(target=sys.stdin.read, daemon=True)
    reader.start()
    while reader.is_alive() and time.time() < deadline:
        reader.join(1)
    server.shutdown()


if __name__ == "__main__":
    main()
