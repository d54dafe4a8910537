#!/usr/bin/env python3
"""Web peers for the HTTP client tests, all on 127.0.0.1.

Starts an origin server, an HTTP proxy, a SOCKS 4 and 5 proxy (one port) and an HTTPS server whose certificate is
self-signed (made with the openssl command at start). Prints one JSON line with their ports, then
runs until its standard input closes (or 300 seconds pass).

Usage: web_peers.py <folder served as static files> <work folder for the certificate>

The HTTP proxy also tunnels (CONNECT) to 127.0.0.1.
Origin routes: /hello, /big?n=N, /slow (stalls 4 s), /redirect?to=PATH, /status/N, /html-icon
(an HTML answer), POST anything (recorded), /__log (JSON list of recorded requests); any other
path is a file of the static folder. The proxies only reach 127.0.0.1.
"""
import http.client
import http.server
import json
import os
import socket
import socketserver
import ssl
import struct
import subprocess
import sys
import threading
import time
import urllib.parse

LOG = []
LOG_LOCK = threading.Lock()


def record(**entry):
    with LOG_LOCK:
        LOG.append(entry)


class Origin(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def send_body(self, status, body, content_type="text/plain"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        record(method="GET", path=self.path, via=self.headers.get("Via", ""),
               agent=self.headers.get("User-Agent", ""))
        if url.path == "/hello":
            return self.send_body(200, b"hello world")
        if url.path == "/big":
            return self.send_body(200, b"x" * int(query["n"][0]), "application/octet-stream")
        if url.path == "/slow":
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.end_headers()
            self.wfile.write(b"start")
            self.wfile.flush()
            time.sleep(4)
            self.wfile.write(b"end")
            return None
        if url.path == "/redirect":
            self.send_response(302)
            self.send_header("Location", query["to"][0])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        if url.path.startswith("/status/"):
            return self.send_body(int(url.path[8:]), b"error page")
        if url.path == "/html-icon":
            return self.send_body(200, b"<html>not an icon</html>", "text/html")
        if url.path == "/__log":
            with LOG_LOCK:
                body = json.dumps(LOG).encode()
            return self.send_body(200, body, "application/json")
        return super().do_GET()

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        record(method="POST", path=self.path, contentType=self.headers.get("Content-Type", ""),
               body=body.decode("utf-8", "replace"), agent=self.headers.get("User-Agent", ""))
        self.send_body(200, b"ok")


class Proxy(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        record(method="PROXY", path=self.path, auth=self.headers.get("Proxy-Authorization", ""))
        if url.hostname != "127.0.0.1":
            self.send_response(403)
            self.end_headers()
            return
        conn = http.client.HTTPConnection(url.hostname, url.port, timeout=10)
        target = url.path + ("?" + url.query if url.query else "")
        conn.request("GET", target, headers={"Via": "test-proxy"})
        answer = conn.getresponse()
        body = answer.read()
        self.send_response(answer.status)
        for name, value in answer.getheaders():
            if name.lower() not in ("connection", "transfer-encoding", "content-length"):
                self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


    def do_CONNECT(self):
        host, _, port = self.path.rpartition(":")
        record(method="CONNECT", path=self.path, auth=self.headers.get("Proxy-Authorization", ""))
        if host != "127.0.0.1":
            self.send_response(403)
            self.end_headers()
            return
        upstream = socket.create_connection((host, int(port)), timeout=10)
        self.send_response(200, "Connection established")
        self.end_headers()
        self.wfile.flush()
        pump = threading.Thread(target=Socks5.relay, args=(upstream, self.connection), daemon=True)
        pump.start()
        Socks5.relay(self.connection, upstream)
        pump.join(10)
        self.close_connection = True


class Socks5(socketserver.BaseRequestHandler):
    def read(self, n):
        data = b""
        while len(data) < n:
            chunk = self.request.recv(n - len(data))
            if not chunk:
                raise ConnectionError("closed")
            data += chunk
        return data

    def handle(self):
        version = self.read(1)[0]
        if version == 4:
            return self.handle4()
        if version != 5:
            return
        methods = self.read(self.read(1)[0])
        if 2 in methods:
            self.request.sendall(b"\x05\x02")
            self.read(1)
            user = self.read(self.read(1)[0]).decode()
            password = self.read(self.read(1)[0]).decode()
            record(method="SOCKS-AUTH", user=user, password=password)
            self.request.sendall(b"\x01\x00")
        else:
            self.request.sendall(b"\x05\x00")
        _, command, _, kind = self.read(4)
        if kind == 3:
            host = self.read(self.read(1)[0]).decode()
        elif kind == 1:
            host = socket.inet_ntoa(self.read(4))
        else:
            return
        port = struct.unpack("!H", self.read(2))[0]
        record(method="SOCKS", host=host, port=port)
        if command != 1 or host not in ("127.0.0.1", "localhost"):
            self.request.sendall(b"\x05\x02\x00\x01\x00\x00\x00\x00\x00\x00")
            return
        upstream = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.request.sendall(b"\x05\x00\x00\x01" + socket.inet_aton("127.0.0.1") + struct.pack("!H", port))
        pump = threading.Thread(target=self.relay, args=(upstream, self.request), daemon=True)
        pump.start()
        self.relay(self.request, upstream)
        pump.join(10)

    def handle4(self):
        # SOCKS 4: command, port, IPv4 address, user id up to a zero byte.
        command = self.read(1)[0]
        port = struct.unpack("!H", self.read(2))[0]
        host = socket.inet_ntoa(self.read(4))
        user = b""
        while not user.endswith(b"\0"):
            user += self.read(1)
        record(method="SOCKS4", host=host, port=port, user=user[:-1].decode())
        if command != 1 or host != "127.0.0.1":
            self.request.sendall(b"\x00\x5b" + b"\x00" * 6)
            return
        try:
            upstream = socket.create_connection(("127.0.0.1", port), timeout=10)
        except OSError:
            self.request.sendall(b"\x00\x5b" + b"\x00" * 6)
            return
        self.request.sendall(b"\x00\x5a" + struct.pack("!H", port) + socket.inet_aton(host))
        pump = threading.Thread(target=self.relay, args=(upstream, self.request), daemon=True)
        pump.start()
        self.relay(self.request, upstream)
        pump.join(10)

    @staticmethod
    def relay(source, sink):
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                sink.sendall(data)
        except OSError:
            pass
        try:
            sink.shutdown(socket.SHUT_WR)
        except OSError:
            pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


class TcpServer(socketserver.ThreadingTCPServer):
    daemon_threads = True


def start(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def main():
    static_folder, work_folder = sys.argv[1], sys.argv[2]
    cert = os.path.join(work_folder, "self-signed.pem")
    key = os.path.join(work_folder, "self-signed.key")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)

    def origin_handler(*args, **kwargs):
        return Origin(*args, directory=static_folder, **kwargs)

    ports = {
        "http": start(Server(("127.0.0.1", 0), origin_handler)),
        "proxy": start(Server(("127.0.0.1", 0), Proxy)),
        "socks": start(TcpServer(("127.0.0.1", 0), Socks5)),
    }
    https = Server(("127.0.0.1", 0), origin_handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    https.socket = context.wrap_socket(https.socket, server_side=True)
    ports["https"] = start(https)
    print(json.dumps(ports), flush=True)

    watchdog = threading.Thread(target=sys.stdin.read, daemon=True)
    watchdog.start()
    watchdog.join(300)


if __name__ == "__main__":
    main()
