#!/usr/bin/env python3
"""Writes a small Outlook personal folders file (Unicode layout, no encoding) for the import tests.

The file holds a message store, the name-to-id map, the root folder and below "Top of Personal
Folders" one folder of each kind: Inbox (a mail with two recipients and an attachment), Drafts
(an unsent mail without transport headers: To, Cc and Bcc only in its recipient table), Contacts
(a contact with a photo), Calendar (a weekly appointment with its recurrence pattern), Tasks (a
task), Notes (a note) and Deleted Items. Everything fits in one allocation map, every node's data
in one block, so the layout stays simple: header, allocation map pages, data blocks, then the
two B-trees.

Usage: make_pst.py [--damaged-keywords] [--subtree-entry-to-message] OUTPUT_FILE

--damaged-keywords writes the contact's keyword list with an element offset past the value's end,
as a damaged file may hold it. --subtree-entry-to-message points the store's entry of the top
folder at a message instead.
"""

import binascii
import datetime
import struct
import sys

# ---------------------------------------------------------------------------------------------
# Values shared with the test that reads the file back.

CONTACT = {
    "given": "Grace",
    "surname": "Hopper",
    "display": "Grace Hopper",
    "email": "grace@example.org",
    "phone": "+1 555 0100",
    "company": "Navy",
}
CONTACT_KEYWORDS = ["Friends", "Colleagues"]
# A valid 1x1 PNG: the importer keeps the bytes as they are.
PHOTO = binascii.unhexlify(
    "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
    "1f15c4890000000d49444154789c6360f8cf000000030101001bb6ee560000000049454e44ae426082")
EVENT_SUBJECT = "Team meeting"
EVENT_LOCATION = "Room 4"
EVENT_START = datetime.datetime(2031, 1, 6, 9, 0, tzinfo=datetime.timezone.utc)  # a Monday
EVENT_END = datetime.datetime(2031, 1, 6, 10, 30, tzinfo=datetime.timezone.utc)
EVENT_COUNT = 6
EVENT_DAYS = 0x02 | 0x08  # Monday and Wednesday, Sunday in bit 0
TASK_SUBJECT = "File the taxes"
TASK_START = datetime.datetime(2031, 3, 1, tzinfo=datetime.timezone.utc)
TASK_DUE = datetime.datetime(2031, 4, 15, tzinfo=datetime.timezone.utc)
NOTE_BODY = "Shopping\r\nMilk and bread"
MAIL_SUBJECT = "Quarterly report"
MAIL_BODY = "Please find the report attached.\r\n"
MAIL_ATTACHMENT = ("report.txt", b"Revenue: 42\n")
DRAFT_SUBJECT = "Budget draft"
DRAFT_BODY = "Numbers to follow.\r\n"

# ---------------------------------------------------------------------------------------------
# Checksums and small encoders.


def crc(data):
    """The format's CRC-32: the usual polynomial, started at 0 and not inverted at the end."""
    return binascii.crc32(data, 0xFFFFFFFF) ^ 0xFFFFFFFF


def signature(ib, bid):
    v = (ib ^ bid) & 0xFFFFFFFFFFFFFFFF
    return ((v >> 16) ^ v) & 0xFFFF


def utf16(text):
    return text.encode("utf-16-le")


def filetime(moment):
    epoch = datetime.datetime(1601, 1, 1, tzinfo=datetime.timezone.utc)
    delta = moment - epoch
    return (delta.days * 86400 + delta.seconds) * 10000000 + delta.microseconds * 10


def guid(text):
    """A GUID in its stored form: the first three groups little-endian."""
    hexes = text.replace("-", "")
    raw = binascii.unhexlify(hexes)
    return raw[3::-1] + raw[5:3:-1] + raw[7:5:-1] + raw[8:]


def set_guid(first):
    return guid("%08X-0000-0000-C000-000000000046" % first)


PS_PUBLIC_STRINGS = set_guid(0x00020329)
PSETID_APPOINTMENT = set_guid(0x00062002)
PSETID_TASK = set_guid(0x00062003)
PSETID_ADDRESS = set_guid(0x00062004)
PSETID_COMMON = set_guid(0x00062008)
PSETID_NOTE = set_guid(0x0006200E)

# Property types.
PT_I2, PT_LONG, PT_DOUBLE, PT_BOOLEAN, PT_I8 = 0x0002, 0x0003, 0x0005, 0x000B, 0x0014
PT_UNICODE, PT_SYSTIME, PT_BINARY = 0x001F, 0x0040, 0x0102
PT_MV_UNICODE, PT_MV_BINARY = 0x101F, 0x1102

FIXED_SIZE = {PT_I2: 2, PT_LONG: 4, PT_BOOLEAN: 1, PT_DOUBLE: 8, PT_I8: 8, PT_SYSTIME: 8}


class Stored(bytes):
    """A value given in its stored form, written as it is."""


def encode_value(ptype, value):
    """The stored bytes of one property value."""
    if isinstance(value, Stored):
        return bytes(value)
    if ptype == PT_I2:
        return struct.pack("<h", value)
    if ptype == PT_LONG:
        return struct.pack("<i" if value < 0 else "<I", value)
    if ptype == PT_BOOLEAN:
        return bytes([1 if value else 0])
    if ptype == PT_DOUBLE:
        return struct.pack("<d", value)
    if ptype == PT_I8:
        return struct.pack("<q", value)
    if ptype == PT_SYSTIME:
        return struct.pack("<Q", filetime(value))
    if ptype == PT_UNICODE:
        return utf16(value)
    if ptype == PT_BINARY:
        return bytes(value)
    if ptype in (PT_MV_UNICODE, PT_MV_BINARY):
        elements = [utf16(v) if ptype == PT_MV_UNICODE else bytes(v) for v in value]
        offset = 4 + 4 * len(elements)
        head = struct.pack("<I", len(elements))
        for element in elements:
            head += struct.pack("<I", offset)
            offset += len(element)
        return head + b"".join(elements)
    raise ValueError("unsupported property type %04x" % ptype)


# ---------------------------------------------------------------------------------------------
# Heap-on-node, B-tree-on-heap, property and table contexts.

HN_SIGNATURE = 0xEC
CLIENT_TC, CLIENT_BTH, CLIENT_PC = 0x7C, 0xB5, 0xBC


class Heap:
    """One heap-on-node in a single block: allocations addressed by HID."""

    def __init__(self, client):
        self.client = client
        self.items = []
        self.root = 0

    def alloc(self, data):
        if not data:
            return 0
        self.items.append(bytes(data))
        return len(self.items) << 5

    def set_alloc(self, hid, data):
        self.items[(hid >> 5) - 1] = bytes(data)

    def build(self):
        body = bytearray(12)
        offsets = []
        for item in self.items:
            offsets.append(len(body))
            body += item
        offsets.append(len(body))
        if len(body) % 2:
            body += b"\0"
        page_map = len(body)
        body += struct.pack("<HH", len(self.items), 0)
        body += b"".join(struct.pack("<H", o) for o in offsets)
        struct.pack_into("<HBBI4s", body, 0, page_map, HN_SIGNATURE, self.client, self.root, b"\0" * 4)
        if len(body) > 8176:
            raise ValueError("heap larger than one block")
        return bytes(body)


def bth(heap, key_size, value_size, records):
    """A one-level B-tree-on-heap over records {key bytes: value bytes}; returns its header HID."""
    leaf = b"".join(k + records[k] for k in sorted(records, key=lambda k: k[::-1]))
    hid_root = heap.alloc(leaf)
    return heap.alloc(struct.pack("<BBBBI", CLIENT_BTH, key_size, value_size, 0, hid_root))


def property_context(props):
    """props: list of (tag, value). Small values are kept inline, others on the heap."""
    heap = Heap(CLIENT_PC)
    header = heap.alloc(b"\0" * 8)
    records = {}
    for tag, value in props:
        prop_id, ptype = tag >> 16, tag & 0xFFFF
        data = encode_value(ptype, value)
        if ptype in (PT_I2, PT_LONG, PT_BOOLEAN):
            cell = data.ljust(4, b"\0")
        else:
            cell = struct.pack("<I", heap.alloc(data))
        records[struct.pack("<H", prop_id)] = struct.pack("<H", ptype) + cell
    leaf = b"".join(k + records[k] for k in sorted(records, key=lambda k: struct.unpack("<H", k)[0]))
    heap.set_alloc(header, struct.pack("<BBBBI", CLIENT_BTH, 2, 6, 0, heap.alloc(leaf)))
    heap.root = header
    return heap.build()


TAG_ROW_ID, TAG_ROW_VER = 0x67F20003, 0x67F30003


def table_context(columns, rows):
    """columns: property tags; rows: list of (row id, {tag: value}). Row id and version come first."""
    heap = Heap(CLIENT_TC)
    info_hid = heap.alloc(b"\0")
    tags = [TAG_ROW_ID, TAG_ROW_VER] + [t for t in columns if t not in (TAG_ROW_ID, TAG_ROW_VER)]

    def width(tag):
        return FIXED_SIZE.get(tag & 0xFFFF, 4)

    layout = {TAG_ROW_ID: 0, TAG_ROW_VER: 4}
    offset = 8
    for group in (8, 4, 2, 1):
        for tag in tags[2:]:
            if width(tag) == group:
                layout[tag] = offset
                offset += group
        if group == 4:
            end_4b = offset
        elif group == 2:
            end_2b = offset
        elif group == 1:
            end_1b = offset
    row_size = end_1b + (len(tags) + 7) // 8
    bits = {tag: i for i, tag in enumerate(tags)}

    matrix = bytearray()
    index = {}
    for row_index, (row_id, values) in enumerate(rows):
        row = bytearray(row_size)
        values = dict(values)
        values[TAG_ROW_ID] = row_id
        values[TAG_ROW_VER] = row_index + 1
        for tag, value in values.items():
            ptype = tag & 0xFFFF
            data = encode_value(ptype, value)
            if ptype not in FIXED_SIZE:
                data = struct.pack("<I", heap.alloc(data))
            row[layout[tag]:layout[tag] + len(data)] = data
            bit = bits[tag]
            row[end_1b + bit // 8] |= 0x80 >> (bit % 8)
        matrix += row
        index[struct.pack("<I", row_id)] = struct.pack("<I", row_index)
    row_index_hid = bth(heap, 4, 4, index)
    rows_hid = heap.alloc(matrix)
    info = struct.pack("<BB4HIII", CLIENT_TC, len(tags), end_4b, end_2b, end_1b, row_size, row_index_hid,
                       rows_hid, 0)
    for tag in sorted(tags):
        info += struct.pack("<IHBB", tag, layout[tag], width(tag), bits[tag])
    heap.set_alloc(info_hid, info)
    heap.root = info_hid
    return heap.build()


# ---------------------------------------------------------------------------------------------
# Node database: blocks, nodes, sub-nodes and the two B-trees.

BLOCK_TRAILER = 16
PAGE_SIZE = 512
AMAP_OFFSET = 0x4400
PMAP_OFFSET = 0x4600
DATA_OFFSET = 0x4800
AMAP_SPAN = 496 * 8 * 64

PTYPE_BBT, PTYPE_NBT, PTYPE_PMAP, PTYPE_AMAP = 0x80, 0x81, 0x83, 0x84


class Database:
    def __init__(self):
        self.blocks = []  # (bid, data)
        self.nodes = []  # (nid, bid data, bid sub, parent nid)
        self.next_bid = 1
        self.next_page_bid = 1

    def block(self, data, internal=False):
        bid = (self.next_bid << 2) | (2 if internal else 0)
        self.next_bid += 1
        self.blocks.append((bid, bytes(data)))
        return bid

    def subnodes(self, children):
        """children: list of (nid, data). Returns the bid of the sub-node block."""
        entries = sorted((nid, self.block(data)) for nid, data in children)
        body = struct.pack("<BBHI", 0x02, 0, len(entries), 0)
        body += b"".join(struct.pack("<QQQ", nid, bid, 0) for nid, bid in entries)
        return self.block(body, internal=True)

    def node(self, nid, data, parent=0, children=None):
        sub = self.subnodes(children) if children else 0
        self.nodes.append((nid, self.block(data), sub, parent))

    def page(self, ptype, body, ib, bid):
        body = bytes(body).ljust(496, b"\0")
        sig = 0 if ptype in (PTYPE_AMAP, PTYPE_PMAP) else signature(ib, bid)
        return body + struct.pack("<BBHIQ", ptype, ptype, sig, crc(body), bid)

    def btree(self, ptype, leaf_entries, entry_size, out, ib):
        """Writes the pages of one B-tree at ib; returns (root bid, root ib, next ib)."""
        level, entries, size = 0, leaf_entries, entry_size
        while True:
            capacity = 488 // size
            chunks = [entries[i:i + capacity] for i in range(0, len(entries), capacity)] or [[]]
            parents = []
            for chunk in chunks:
                bid = self.next_page_bid
                self.next_page_bid += 1
                body = b"".join(e for _, e in chunk).ljust(488, b"\0")
                body += struct.pack("<BBBBI", len(chunk), capacity, size, level, 0)
                out += self.page(ptype, body, ib, bid)
                first_key = chunk[0][0] if chunk else 0
                parents.append((first_key, struct.pack("<QQQ", first_key, bid, ib)))
                ib += PAGE_SIZE
            if len(parents) == 1:
                return bid, ib - PAGE_SIZE, ib
            level, entries, size = level + 1, parents, 24

    def write(self, path):
        out = bytearray()
        ib = DATA_OFFSET
        bbt = []
        for bid, data in self.blocks:
            total = (len(data) + BLOCK_TRAILER + 63) // 64 * 64
            padded = data.ljust(total - BLOCK_TRAILER, b"\0")
            out += padded + struct.pack("<HHIQ", len(data), signature(ib, bid), crc(data), bid)
            bbt.append((bid, struct.pack("<QQHHI", bid, ib, len(data), 2, 0)))
            ib += total
        pad = (-ib) % PAGE_SIZE
        out += b"\0" * pad
        ib += pad
        nbt = [(nid, struct.pack("<QQQII", nid, data, sub, parent, 0))
               for nid, data, sub, parent in sorted(self.nodes)]
        nbt_bid, nbt_ib, ib = self.btree(PTYPE_NBT, nbt, 32, out, ib)
        bbt_bid, bbt_ib, ib = self.btree(PTYPE_BBT, sorted(bbt), 24, out, ib)
        eof = ib
        if eof - AMAP_OFFSET > AMAP_SPAN:
            raise ValueError("file larger than one allocation map")

        used = (eof - AMAP_OFFSET) // 64
        amap = bytearray(496)
        for unit in range(used):
            amap[unit // 8] |= 0x80 >> (unit % 8)
        amap_page = self.page(PTYPE_AMAP, amap, AMAP_OFFSET, AMAP_OFFSET)
        pmap_page = self.page(PTYPE_PMAP, b"\xff" * 496, PMAP_OFFSET, PMAP_OFFSET)

        header = bytearray(564)
        struct.pack_into("<4sIHHHBBII", header, 0, b"!BDN", 0, 0x4D53, 23, 19, 1, 1, 0, 0)
        struct.pack_into("<QQI", header, 24, 0, self.next_page_bid, 0x400)
        nids = [0x400] * 32  # next free index for every node type
        nids[0x02] = 0x410
        nids[0x04] = 0x10010
        nids[0x05] = 0x500
        struct.pack_into("<32I", header, 44, *nids)
        free = AMAP_SPAN - (eof - AMAP_OFFSET)
        struct.pack_into("<IQQQQQQQQBBH", header, 180, 0, eof, AMAP_OFFSET, free, 0,
                         nbt_bid, nbt_ib, bbt_bid, bbt_ib, 2, 0, 0)
        header[256:384] = b"\xff" * 128
        header[384:512] = b"\xff" * 128
        header[512] = 0x80
        header[513] = 0  # no encoding of the blocks
        struct.pack_into("<Q", header, 516, self.next_bid << 2)
        struct.pack_into("<I", header, 4, crc(bytes(header[8:8 + 471])))
        struct.pack_into("<I", header, 524, crc(bytes(header[8:8 + 516])))

        with open(path, "wb") as f:
            f.write(bytes(header).ljust(AMAP_OFFSET, b"\0"))
            f.write(amap_page)
            f.write(pmap_page)
            f.write(bytes(out))


# ---------------------------------------------------------------------------------------------
# Messaging layer: store, name-to-id map, folders and messages.

NID_MESSAGE_STORE = 0x21
NID_NAME_TO_ID_MAP = 0x61
NID_ROOT_FOLDER = 0x122
NID_HIERARCHY_TEMPLATE, NID_CONTENTS_TEMPLATE, NID_ASSOC_TEMPLATE = 0x60D, 0x60E, 0x60F
NID_ATTACHMENT_TABLE, NID_RECIPIENT_TABLE = 0x671, 0x692

STORE_UID = guid("5A0E3F71-2C44-4B5E-9D1A-3C7B8E2F6A10")

PR_DISPLAY_NAME = 0x3001001F
PR_CONTENT_COUNT, PR_CONTENT_UNREAD, PR_SUBFOLDERS = 0x36020003, 0x36030003, 0x360A000B
PR_CONTAINER_CLASS = 0x3613001F
PR_MESSAGE_CLASS, PR_SUBJECT, PR_BODY = 0x001A001F, 0x0037001F, 0x1000001F
PR_MESSAGE_FLAGS, PR_MESSAGE_SIZE = 0x0E070003, 0x0E080003
PR_IMPORTANCE, PR_SENSITIVITY, PR_HASATTACH = 0x00170003, 0x00360003, 0x0E1B000B
PR_CREATION_TIME, PR_LAST_MODIFICATION_TIME = 0x30070040, 0x30080040
PR_MESSAGE_DELIVERY_TIME, PR_CLIENT_SUBMIT_TIME = 0x0E060040, 0x00390040
PR_SENDER_NAME, PR_SENDER_EMAIL, PR_SENDER_ADDRTYPE = 0x0C1A001F, 0x0C1F001F, 0x0C1E001F
PR_SENT_REPRESENTING_NAME, PR_SENT_REPRESENTING_EMAIL = 0x0042001F, 0x0065001F
PR_DISPLAY_TO, PR_TRANSPORT_HEADERS = 0x0E04001F, 0x007D001F
PR_RECIPIENT_TYPE, PR_EMAIL_ADDRESS, PR_ADDRTYPE = 0x0C150003, 0x3003001F, 0x3002001F
PR_SMTP_ADDRESS, PR_OBJECT_TYPE, PR_DISPLAY_TYPE = 0x39FE001F, 0x0FFE0003, 0x39000003
PR_ATTACH_SIZE, PR_ATTACH_METHOD, PR_ATTACH_DATA = 0x0E200003, 0x37050003, 0x37010102
PR_ATTACH_FILENAME, PR_ATTACH_LONG_FILENAME = 0x3704001F, 0x3707001F
PR_ATTACH_MIME_TAG, PR_RENDERING_POSITION = 0x370E001F, 0x370B0003
PR_ATTACHMENT_CONTACTPHOTO, PR_ATTACHMENT_HIDDEN = 0x7FFF000B, 0x7FFE000B

CREATED = datetime.datetime(2030, 12, 1, 8, 0, tzinfo=datetime.timezone.utc)


class NameMap:
    """The file's named properties: (set GUID, numeric id or name) -> property id from 0x8000."""

    def __init__(self):
        self.guids = []
        self.entries = []
        self.strings = bytearray()
        self.ids = {}

    def guid_index(self, set_guid_bytes):
        if set_guid_bytes == PS_PUBLIC_STRINGS:
            return 2
        if set_guid_bytes not in self.guids:
            self.guids.append(set_guid_bytes)
        return 3 + self.guids.index(set_guid_bytes)

    def tag(self, set_guid_bytes, key, ptype):
        if (set_guid_bytes, key) not in self.ids:
            index = len(self.entries)
            gi = self.guid_index(set_guid_bytes)
            if isinstance(key, str):
                offset = len(self.strings)
                name = utf16(key)
                self.strings += struct.pack("<I", len(name)) + name
                self.strings += b"\0" * ((-len(self.strings)) % 4)
                self.entries.append(struct.pack("<IHH", offset, (gi << 1) | 1, index))
            else:
                self.entries.append(struct.pack("<IHH", key, gi << 1, index))
            self.ids[(set_guid_bytes, key)] = 0x8000 + index
        return (self.ids[(set_guid_bytes, key)] << 16) | ptype

    def context(self):
        return property_context([
            (0x00010003, 251),
            (0x00020102, b"".join(self.guids)),
            (0x00030102, b"".join(self.entries)),
            (0x00040102, bytes(self.strings)),
        ])


def entry_id(nid):
    return b"\0" * 4 + STORE_UID + struct.pack("<I", nid)


def recurrence_blob():
    """A weekly pattern, ending after EVENT_COUNT occurrences, in the layout of the program's codec."""
    blob = bytearray(94)
    origin = datetime.date(1601, 1, 1)
    start_day = EVENT_START.date()
    last_day = start_day
    seen = 0
    day = start_day
    while seen < EVENT_COUNT:
        if EVENT_DAYS & (1 << ((day.weekday() + 1) % 7)):
            seen += 1
            last_day = day
        day += datetime.timedelta(days=1)
    start_minutes = (start_day - origin).days * 1440
    end_minutes = (last_day - origin).days * 1440
    minute_of_day = EVENT_START.hour * 60 + EVENT_START.minute
    length = int((EVENT_END - EVENT_START).total_seconds() // 60)
    struct.pack_into("<HHHHH", blob, 0, 0x3004, 0x3004, 0x200B, 1, 0)
    struct.pack_into("<III", blob, 10, 10080 - 1440, 1, 0)
    struct.pack_into("<I", blob, 22, EVENT_DAYS)
    struct.pack_into("<II", blob, 26, 0x2022, EVENT_COUNT)
    struct.pack_into("<II", blob, 46, start_minutes, end_minutes)
    struct.pack_into("<IIII", blob, 54, 0x3005, 0x3005, minute_of_day, minute_of_day + length)
    return bytes(blob)


class Builder:
    def __init__(self):
        self.db = Database()
        self.names = NameMap()
        self.next_message = 0x10000
        self.folders = {}  # nid -> dict
        self.subtree_entry_node = None  # the IPM subtree entry's node, when not the subtree's own

    def named(self, set_guid_bytes, key, ptype):
        return self.names.tag(set_guid_bytes, key, ptype)

    def folder(self, nid, name, container_class, parent):
        self.folders[nid] = {"name": name, "class": container_class, "parent": parent,
                             "children": [], "messages": []}
        if parent != nid:
            self.folders[parent]["children"].append(nid)

    def message(self, folder, props, recipients=(), attachments=()):
        nid = (self.next_message << 5) | 0x04
        self.next_message += 1
        self.folders[folder]["messages"].append((nid, props, recipients, attachments))

    def build_message(self, nid, parent, props, recipients, attachments):
        children = []
        props = list(props) + [(PR_HASATTACH, bool(attachments)),
                               (PR_MESSAGE_FLAGS, 0x01 | (0x10 if attachments else 0)),
                               (PR_CREATION_TIME, CREATED), (PR_LAST_MODIFICATION_TIME, CREATED)]
        size = 0
        # Every message has a recipient table, empty or not.
        rows = []
        for i, (kind, name, address) in enumerate(recipients):
            rows.append((i, {PR_RECIPIENT_TYPE: kind, PR_DISPLAY_NAME: name, PR_EMAIL_ADDRESS: address,
                             PR_ADDRTYPE: "SMTP", PR_SMTP_ADDRESS: address, PR_OBJECT_TYPE: 6,
                             PR_DISPLAY_TYPE: 0}))
        children.append((NID_RECIPIENT_TABLE, table_context(
            [PR_RECIPIENT_TYPE, PR_DISPLAY_NAME, PR_EMAIL_ADDRESS, PR_ADDRTYPE, PR_SMTP_ADDRESS,
             PR_OBJECT_TYPE, PR_DISPLAY_TYPE], rows)))
        if attachments:
            rows = []
            for i, attachment in enumerate(attachments):
                anid = ((0x400 + i) << 5) | 0x05
                attach_props = [(PR_ATTACH_METHOD, 1), (PR_RENDERING_POSITION, -1),
                                (PR_ATTACH_SIZE, len(attachment["data"])),
                                (PR_ATTACH_DATA, attachment["data"]),
                                (PR_ATTACH_FILENAME, attachment["name"]),
                                (PR_ATTACH_LONG_FILENAME, attachment["name"]),
                                (PR_ATTACH_MIME_TAG, attachment["mime"]),
                                (PR_OBJECT_TYPE, 7)]
                if attachment.get("photo"):
                    attach_props += [(PR_ATTACHMENT_CONTACTPHOTO, True), (PR_ATTACHMENT_HIDDEN, True)]
                children.append((anid, property_context(attach_props)))
                rows.append((anid, {PR_ATTACH_SIZE: len(attachment["data"]),
                                    PR_ATTACH_FILENAME: attachment["name"],
                                    PR_ATTACH_LONG_FILENAME: attachment["name"],
                                    PR_ATTACH_METHOD: 1, PR_RENDERING_POSITION: -1}))
                size += len(attachment["data"])
            children.append((NID_ATTACHMENT_TABLE, table_context(
                [PR_ATTACH_SIZE, PR_ATTACH_FILENAME, PR_ATTACH_LONG_FILENAME, PR_ATTACH_METHOD,
                 PR_RENDERING_POSITION], rows)))
        props.append((PR_MESSAGE_SIZE, size + 512))
        self.db.node(nid, property_context(props), parent, children)

    def build(self, path):
        db = self.db
        ipm = 0x8022
        wastebasket = 0x8042
        db.node(NID_MESSAGE_STORE, property_context([
            (0x0FF90102, STORE_UID),
            (PR_DISPLAY_NAME, "Personal Folders"),
            (0x35DF0003, 0x89),
            (0x35E00102, entry_id(self.subtree_entry_node or ipm)),
            (0x35E30102, entry_id(wastebasket)),
        ]))

        hierarchy_columns = [PR_DISPLAY_NAME, PR_CONTENT_COUNT, PR_CONTENT_UNREAD, PR_SUBFOLDERS,
                             PR_CONTAINER_CLASS]
        contents_columns = [PR_MESSAGE_CLASS, PR_SUBJECT, PR_IMPORTANCE, PR_MESSAGE_DELIVERY_TIME,
                            PR_MESSAGE_FLAGS, PR_MESSAGE_SIZE]
        db.node(NID_HIERARCHY_TEMPLATE, table_context(hierarchy_columns, []))
        db.node(NID_CONTENTS_TEMPLATE, table_context(contents_columns, []))
        db.node(NID_ASSOC_TEMPLATE, table_context([PR_MESSAGE_CLASS], []))

        for nid, f in self.folders.items():
            props = [(PR_DISPLAY_NAME, f["name"]), (PR_CONTENT_COUNT, len(f["messages"])),
                     (PR_CONTENT_UNREAD, 0), (PR_SUBFOLDERS, bool(f["children"]))]
            if f["class"]:
                props.append((PR_CONTAINER_CLASS, f["class"]))
            db.node(nid, property_context(props), f["parent"])
            rows = []
            for child in f["children"]:
                c = self.folders[child]
                values = {PR_DISPLAY_NAME: c["name"], PR_CONTENT_COUNT: len(c["messages"]),
                          PR_CONTENT_UNREAD: 0, PR_SUBFOLDERS: bool(c["children"])}
                if c["class"]:
                    values[PR_CONTAINER_CLASS] = c["class"]
                rows.append((child, values))
            db.node((nid & ~0x1F) | 0x0D, table_context(hierarchy_columns, rows))
            rows = []
            for mnid, props, recipients, attachments in f["messages"]:
                found = dict(props)
                rows.append((mnid, {PR_MESSAGE_CLASS: found[PR_MESSAGE_CLASS],
                                    PR_SUBJECT: found.get(PR_SUBJECT, ""),
                                    PR_IMPORTANCE: found.get(PR_IMPORTANCE, 1),
                                    PR_MESSAGE_DELIVERY_TIME: CREATED,
                                    PR_MESSAGE_FLAGS: 1, PR_MESSAGE_SIZE: 512}))
                self.build_message(mnid, nid, props, recipients, attachments)
            db.node((nid & ~0x1F) | 0x0E, table_context(contents_columns, rows))
            db.node((nid & ~0x1F) | 0x0F, table_context([PR_MESSAGE_CLASS], []))

        db.node(NID_NAME_TO_ID_MAP, self.names.context())
        db.write(path)


def populate(b, damaged_keywords=False):
    root, ipm = NID_ROOT_FOLDER, 0x8022
    inbox, contacts, calendar, tasks, notes, deleted = 0x8062, 0x8082, 0x80A2, 0x80C2, 0x80E2, 0x8042
    drafts = 0x8102
    b.folder(root, "", "", root)
    b.folder(ipm, "Top of Personal Folders", "", root)
    b.folder(deleted, "Deleted Items", "", ipm)
    b.folder(inbox, "Inbox", "IPF.Note", ipm)
    b.folder(contacts, "Contacts", "IPF.Contact", ipm)
    b.folder(calendar, "Calendar", "IPF.Appointment", ipm)
    b.folder(tasks, "Tasks", "IPF.Task", ipm)
    b.folder(notes, "Notes", "IPF.StickyNote", ipm)
    b.folder(drafts, "Drafts", "IPF.Note", ipm)

    n = b.named
    c = CONTACT
    keywords = CONTACT_KEYWORDS
    if damaged_keywords:
        keywords = Stored(struct.pack("<III", 2, 12, 0x400) + utf16("Friends"))
    b.message(contacts, [
        (PR_MESSAGE_CLASS, "IPM.Contact"), (PR_SUBJECT, c["display"]), (PR_DISPLAY_NAME, c["display"]),
        (0x3A06001F, c["given"]), (0x3A11001F, c["surname"]), (0x3A08001F, c["phone"]),
        (0x3A16001F, c["company"]),
        (n(PSETID_ADDRESS, 0x8083, PT_UNICODE), c["email"]),
        (n(PSETID_ADDRESS, 0x8084, PT_UNICODE), c["email"]),
        (n(PSETID_ADDRESS, 0x8080, PT_UNICODE), c["display"]),
        (n(PSETID_ADDRESS, 0x8005, PT_UNICODE), c["surname"] + ", " + c["given"]),
        (n(PSETID_ADDRESS, 0x8015, PT_BOOLEAN), True),
        (n(PS_PUBLIC_STRINGS, "Keywords", PT_MV_UNICODE), keywords),
    ], attachments=[{"name": "ContactPicture.jpg", "mime": "image/png", "data": PHOTO, "photo": True}])

    b.message(calendar, [
        (PR_MESSAGE_CLASS, "IPM.Appointment"), (PR_SUBJECT, EVENT_SUBJECT), (PR_BODY, "Weekly sync"),
        (PR_IMPORTANCE, 1),
        (n(PSETID_APPOINTMENT, 0x820D, PT_SYSTIME), EVENT_START),
        (n(PSETID_APPOINTMENT, 0x820E, PT_SYSTIME), EVENT_END),
        (n(PSETID_APPOINTMENT, 0x8208, PT_UNICODE), EVENT_LOCATION),
        (n(PSETID_APPOINTMENT, 0x8215, PT_BOOLEAN), False),
        (n(PSETID_APPOINTMENT, 0x8205, PT_LONG), 2),
        (n(PSETID_APPOINTMENT, 0x8223, PT_BOOLEAN), True),
        (n(PSETID_APPOINTMENT, 0x8216, PT_BINARY), recurrence_blob()),
        (n(PSETID_COMMON, 0x8503, PT_BOOLEAN), False),
    ])

    b.message(tasks, [
        (PR_MESSAGE_CLASS, "IPM.Task"), (PR_SUBJECT, TASK_SUBJECT), (PR_BODY, "Before the deadline"),
        (PR_IMPORTANCE, 2),
        (n(PSETID_TASK, 0x8104, PT_SYSTIME), TASK_START),
        (n(PSETID_TASK, 0x8105, PT_SYSTIME), TASK_DUE),
        (n(PSETID_TASK, 0x8101, PT_LONG), 1),
        (n(PSETID_TASK, 0x8102, PT_DOUBLE), 0.25),
        (n(PSETID_TASK, 0x811C, PT_BOOLEAN), False),
    ])

    b.message(notes, [
        (PR_MESSAGE_CLASS, "IPM.StickyNote"), (PR_SUBJECT, NOTE_BODY.split("\r\n")[0]), (PR_BODY, NOTE_BODY),
        (n(PSETID_NOTE, 0x8B00, PT_LONG), 3),
    ])

    sender = ("Ada Lovelace", "ada@example.org")
    headers = ("From: %s <%s>\r\nTo: Alan Turing <alan@example.org>\r\nCc: Grace Hopper <grace@example.org>\r\n"
               "Subject: %s\r\nDate: Mon, 6 Jan 2031 08:00:00 +0000\r\nMessage-ID: <q1@example.org>\r\n"
               "MIME-Version: 1.0\r\n\r\n" % (sender[0], sender[1], MAIL_SUBJECT))
    b.message(inbox, [
        (PR_MESSAGE_CLASS, "IPM.Note"), (PR_SUBJECT, MAIL_SUBJECT), (PR_BODY, MAIL_BODY),
        (PR_IMPORTANCE, 1), (PR_MESSAGE_DELIVERY_TIME, CREATED), (PR_CLIENT_SUBMIT_TIME, CREATED),
        (PR_SENDER_NAME, sender[0]), (PR_SENDER_EMAIL, sender[1]), (PR_SENDER_ADDRTYPE, "SMTP"),
        (PR_SENT_REPRESENTING_NAME, sender[0]), (PR_SENT_REPRESENTING_EMAIL, sender[1]),
        (PR_DISPLAY_TO, "Alan Turing"), (PR_TRANSPORT_HEADERS, headers),
    ], recipients=[(1, "Alan Turing", "alan@example.org"), (2, "Grace Hopper", "grace@example.org")],
        attachments=[{"name": MAIL_ATTACHMENT[0], "mime": "text/plain", "data": MAIL_ATTACHMENT[1]}])

    # Never submitted nor delivered: no transport headers and no times but its last change.
    b.message(drafts, [
        (PR_MESSAGE_CLASS, "IPM.Note"), (PR_SUBJECT, DRAFT_SUBJECT), (PR_BODY, DRAFT_BODY),
        (PR_IMPORTANCE, 1),
        (PR_SENDER_NAME, sender[0]), (PR_SENDER_EMAIL, sender[1]), (PR_SENDER_ADDRTYPE, "SMTP"),
        (PR_DISPLAY_TO, "Alan Turing"),
    ], recipients=[(1, "Alan Turing", "alan@example.org"), (2, "Grace Hopper", "grace@example.org"),
                   (3, "Eve Quiet", "eve@example.org")])


def main(argv):
    args = argv[1:]
    damaged = "--damaged-keywords" in args
    if damaged:
        args.remove("--damaged-keywords")
    misdirected = "--subtree-entry-to-message" in args
    if misdirected:
        args.remove("--subtree-entry-to-message")
    if len(args) != 1:
        sys.stderr.write(__doc__)
        return 2
    builder = Builder()
    if misdirected:
        builder.subtree_entry_node = (0x10000 << 5) | 0x04  # the first message written
    populate(builder, damaged)
    builder.build(args[0])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
