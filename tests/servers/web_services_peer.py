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
Test controls: GET /__log (JSON list of the requests seen: path, query, headers),
  POST /__control with JSON {"delay": seconds, "status": N, "html": true, "routes": [prefixes],
  "geocode": {...}} sets how the routes named (all when none) answer: after a delay, with an error
  status, or with an HTML page under 200; "geocode" replaces the reverse answer. {} resets.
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

ROUTES = [
    ("/weatherapi/locationforecast/2.0/complete", "met_complete.json"),
    ("/points/", "us_points.json"),
    ("/gridpoints/", "us_forecast.json"),
    ("/weather", "brightsky_weather.json"),
    ("/maps/api/place/autocomplete/json", "places_autocomplete.json"),
    ("/maps/api/place/details/json", "place_details.json"),
    ("/maps/api/geocode/json", "geocode_reverse.json"),
    ("/json", "ip_info.json"),
]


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
        with LOCK:
            LOG.append({"path": url.path, "query": url.query, "headers": dict(self.headers.items())})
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
