#!/usr/bin/python3
"""The phone app's side of the password-field scramble, for the test client and the tests: reads
the table and the check text from resources/phone/field_scramble.txt as the app has them built in.

As a program: phone_scramble.py scramble|descramble KEY TEXT prints the result (TEXT of
descramble is hex)."""
import os
import sys

RESOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "phone",
                        "field_scramble.txt")


def load(path=RESOURCE):
    check, table = None, b""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("check="):
                check = line[len("check="):]
            elif line.startswith("table="):
                table += bytes.fromhex(line[len("table="):])
    if check is None or len(table) != 128:
        raise ValueError("broken scramble resource " + path)
    return check, table


CHECK_TEXT, TABLE = load()


def _xor(key, data):
    if len(key) > 255:
        raise ValueError("key over 255 bytes")
    s = 0
    for b in key:
        s ^= b
    t, k, out = s % 128, 0, bytearray()
    for b in data:
        out.append(b ^ TABLE[t] ^ key[k])
        t = (t + 1) % 128
        k = (k + 1) % len(key)
    return bytes(out)


def scramble(key, text):
    if not text:
        return ""
    return _xor(key.encode("utf-8"), text.encode("utf-8")).hex().upper()


def descramble(key, hex_text):
    if not key:
        return ""
    return _xor(key.encode("utf-8"), bytes.fromhex(hex_text)).decode("utf-8", errors="replace")


if __name__ == "__main__":
    mode, key, text = sys.argv[1:4]
    print(scramble(key, text) if mode == "scramble" else descramble(key, text), end="")
