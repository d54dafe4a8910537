#!/usr/bin/python3
"""Prints what Python's XML parser reads in a document the phone sync sends: one line per leaf
element ("path=text", line breaks as \\n) and per attribute ("path@name=value"), in document order."""
import sys
import xml.etree.ElementTree as ET


def walk(element, path):
    here = path + "/" + element.tag if path else element.tag
    children = list(element)
    if not children:
        print(here + "=" + (element.text or "").replace("\n", "\\n"))
    for name, value in element.attrib.items():
        print(here + "@" + name + "=" + value)
    for child in children:
        walk(child, here)


walk(ET.parse(sys.argv[1]).getroot(), "")
