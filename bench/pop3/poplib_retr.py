#!/usr/bin/env python3
"""The poplib side of qrvl_bench_pop3: logs in on 127.0.0.1 and retrieves every message into
memory, timing only the retrievals.

Usage: poplib_retr.py <port> <user> <password> <count>
Prints one line: "<seconds> <bytes>" (bytes: message lines with CR LF, as ours counts them).
"""
import poplib
import sys
import time


def main():
    port, user, password, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    # The corpus has no line near the limit, but the default of 2048 is below what mail allows.
    poplib._MAXLINE = 1 << 20
    client = poplib.POP3("127.0.0.1", int(port), timeout=120)
    client.user(user)
    client.pass_(password)
    total = 0
    start = time.perf_counter()
    for number in range(1, count + 1):
        _, lines, _ = client.retr(number)
        total += sum(len(line) + 2 for line in lines)
    seconds = time.perf_counter() - start
    client.quit()
    print("%.6f %d" % (seconds, total), flush=True)


if __name__ == "__main__":
    main()
