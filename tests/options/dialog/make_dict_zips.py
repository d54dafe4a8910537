#!/usr/bin/env python3
"""Writes the dictionary archives the dictionaries page tests serve, with Python's zipfile.

Usage: make_dict_zips.py <output folder> <dictionary name>...

For every name: good_<name>.zip (the pair below "Dict/"). For the first name also the hostile
and broken ones: dotdot.zip, absolute.zip, symlink.zip, truncated.zip, extra.zip (see below).
The pair is a tiny dictionary that knows the words "hello", "world" and "quorv".
"""
import os
import sys
import zipfile

AFF = b"SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n"
DIC = b"3\nhello\nworld\nquorv\n"


def write(path, entries):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            if isinstance(data, zipfile.ZipInfo):
                z.writestr(data, name)
            else:
                z.writestr(name, data)


def pair(name):
    return [("Dict/%s.aff" % name, AFF), ("Dict/%s.dic" % name, DIC)]


def main():
    out, names = sys.argv[1], sys.argv[2:]
    for name in names:
        write(os.path.join(out, "good_%s.zip" % name), pair(name))
    first = names[0]
    # Climbing out of the folder: no proper pair at all, only paths that leave it.
    write(os.path.join(out, "dotdot.zip"),
          [("../%s.aff" % first, AFF), ("Dict/../../%s.dic" % first, DIC), ("../../escaped.txt", b"x")])
    # A proper pair beside an entry with an absolute path.
    write(os.path.join(out, "absolute.zip"),
          [(os.path.join(out, "absolute_target.aff"), AFF)] + pair(first))
    # The ".dic" entry is a symbolic link to a system file.
    link = zipfile.ZipInfo("Dict/%s.dic" % first)
    link.create_system = 3
    link.external_attr = (0o120777 << 16)
    with zipfile.ZipFile(os.path.join(out, "symlink.zip"), "w") as z:
        z.writestr("Dict/%s.aff" % first, AFF)
        z.writestr(link, "/etc/passwd")
    # A good archive cut short.
    with open(os.path.join(out, "good_%s.zip" % first), "rb") as f:
        data = f.read()
    with open(os.path.join(out, "truncated.zip"), "wb") as f:
        f.write(data[: len(data) * 3 // 5])
    # The pair among other entries: another dictionary, a folder climb and a text file.
    write(os.path.join(out, "extra.zip"),
          [("Dict/other.aff", AFF), ("Dict/other.dic", DIC), ("../Dict/%s.aff" % first, b"evil"),
           ("readme.txt", b"read me")] + pair(first))


if __name__ == "__main__":
    main()
