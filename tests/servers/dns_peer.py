#!/usr/bin/env python3
"""A DNS peer on 127.0.0.1 (UDP) for the mail-exchanger look-up tests.

Usage: dns_peer.py '<JSON zone>'   zone: {"mx": {"name": [[preference, "host"], ...]}, "nx": ["name", ...]}

Three ports, printed as one JSON line: "port" answers from the zone (names in "nx" get a name
error, others an empty answer), "empty_port" answers every query without records, "silent_port"
reads queries and never answers. The same number as "silent_port" is also a TCP port that answers
from the zone (two-byte length before each message): a resolver that only a proxy reaches. Runs
until standard input closes (or 300 seconds pass).
"""
import json
import os
import socket
import struct
import sys
import threading
import time


def question_end(packet):
    at = 12
    while packet[at] != 0:
        at += 1 + packet[at]
    return at + 1 + 4


def qname(packet):
    labels, at = [], 12
    while packet[at] != 0:
        labels.append(packet[at + 1:at + 1 + packet[at]].decode("ascii"))
        at += 1 + packet[at]
    return ".".join(labels).lower()


def encode_name(name):
    out = b""
    for label in name.strip(".").split("."):
        out += bytes([len(label)]) + label.encode("ascii")
    return out + b"\0"


def answer(packet, zone):
    ident = packet[:2]
    question = packet[12:question_end(packet)]
    qtype = struct.unpack(">H", question[-4:-2])[0]
    name = qname(packet)
    if zone is not None and name in zone.get("nx", []):
        return ident + struct.pack(">HHHHH", 0x8183, 1, 0, 0, 0) + question
    records = []
    if zone is not None and qtype == 15:
        for preference, host in zone.get("mx", {}).get(name, []):
            rdata = struct.pack(">H", preference) + encode_name(host)
            records.append(struct.pack(">HHHIH", 0xC00C, 15, 1, 60, len(rdata)) + rdata)
    return ident + struct.pack(">HHHHH", 0x8180, 1, len(records), 0, 0) + question + b"".join(records)


def serve(sock, zone, silent):
    while True:
        try:
            packet, peer = sock.recvfrom(4096)
        except OSError:
            return
        if silent or len(packet) < 17:
            continue
        try:
            sock.sendto(answer(packet, zone), peer)
        except Exception as error:  # a malformed query is dropped
            print("dns_peer:", error, file=sys.stderr)


def read_exactly(conn, n):
    data = b""
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return data


def serve_tcp_connection(conn, zone):
    with conn:
        try:
            while True:
                size = struct.unpack(">H", read_exactly(conn, 2))[0]
                reply = answer(read_exactly(conn, size), zone)
                conn.sendall(struct.pack(">H", len(reply)) + reply)
        except (OSError, ConnectionError):
            pass


def serve_tcp(listener, zone):
    while True:
        try:
            conn, _ = listener.accept()
        except OSError:
            return
        threading.Thread(target=serve_tcp_connection, args=(conn, zone), daemon=True).start()


def tcp_and_udp_pair():
    """A TCP listener and a UDP socket on the same port number, both chosen by the system."""
    while True:
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.bind(("127.0.0.1", 0))
        listener.listen(8)
        udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            udp.bind(("127.0.0.1", listener.getsockname()[1]))
            return listener, udp
        except OSError:
            listener.close()
            udp.close()


def main():
    zone = json.loads(sys.argv[1])
    ports = {}
    for key, z, silent in (("port", zone, False), ("empty_port", None, False), ("silent_port", None, True)):
        if silent:
            listener, sock = tcp_and_udp_pair()
            threading.Thread(target=serve_tcp, args=(listener, zone), daemon=True).start()
        else:
            sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            sock.bind(("127.0.0.1", 0))
        ports[key] = sock.getsockname()[1]
        threading.Thread(target=serve, args=(sock, z, silent), daemon=True).start()
    print(json.dumps(ports), flush=True)
    threading.Thread(target=lambda: (time.sleep(300), os._exit(0)), daemon=True).start()
    sys.stdin.read()

if __name__ == "__main__":
    main()
