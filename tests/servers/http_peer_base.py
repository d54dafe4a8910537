"""The request plumbing the HTTP test peers share (the sign-in peer and the hosted-mailbox peer).

A peer's handler derives from PeerHandler and defines handle_any(method); answer() writes a
complete response with its length, a dict or list body as JSON.
"""
import base64
import http.server
import json


def b64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


class PeerHandler(http.server.BaseHTTPRequestHandler):
    # Whether an empty answer still names its content type.
    type_when_empty = True

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", content_type="application/json", headers=None):
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
        elif isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        if body or self.type_when_empty:
            self.send_header("Content-Type", content_type)
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.handle_any("GET")

    def do_POST(self):
        self.handle_any("POST")

    def do_PATCH(self):
        self.handle_any("PATCH")

    def do_DELETE(self):
        self.handle_any("DELETE")
