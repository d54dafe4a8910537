#!/usr/bin/env python3
"""DAV peers for the request layer tests, all on 127.0.0.1.

Starts a private Apache (mod_dav with dav_fs, a lock database) whose configuration, users and
files live in the given work folder, and a scripted origin for what no real server sends. Prints
one JSON line with their ports, then runs until its standard input closes (or 600 seconds pass).

Usage: dav_peers.py <work folder> <user> <password> [<certificate> <key>]
       dav_peers.py --caldav <work folder> <user> <password> [--lifetime=SECONDS] [--uid-index]
       dav_peers.py --cloud <work folder> <user> <password> [<certificate> <key>] [--lifetime=SECONDS]
                    [--uid-index]

With --cloud, one radicale and an Apache in front of it, laid out as the cloud sync's servers (see
cloud_config): a self-hosted one on the plain port ("apache"), and with a certificate the maker's
service on the TLS port ("https"), whose answers a file "fault-401", "fault-503" or "fault-405" in
the work folder turns into that error while it exists. Both log each request to "access.log" in
the work folder: method, path, Depth header and status.

With --caldav, no Apache: two CalDAV servers and the scripted origin instead. --lifetime sets how
long they run at most when the standard input stays open (a benchmark of thousands of items runs
longer than the 600 seconds a test gets). --uid-index (with --cloud too) keeps radicale's check that a new item's UID
is free to a look-up in an index of the collection's UIDs, instead of reading every item of the
collection on each upload, and leaves out the clean-ups of cache and history entries of deleted
items that each upload scans the collection for: radicale answers as before, but an upload no
longer costs more the fuller the collection is (5,000 uploads took over half an hour with them).
  radicale          Debian's radicale with a private configuration: the user in an htpasswd file
                    with a bcrypt hash, storage in the work folder (its collections below the
                    folder named "radicale_storage", by their paths)
  xandikos          xandikos --defaults, no login, principal /user/ with a calendar

Apache: /basic (Basic login, users of htpasswd), /digest (Digest login, realm "qrvl-dav", users of
htdigest); with a certificate and key, the same on a second port over TLS ("https").
Scripted origin ("script", HTTP/1.1 with keep-alive; "script_https" over TLS with the certificate):
  /quota            207 with the quota properties
  /quota/sized/F/U/ 207 with F bytes available and U bytes used (any path below it too)
  /propstat404      207 whose first propstat is the 404 one
  /continue         a 100 Continue answer with a header, then 207
  /redirect/N       302 (with a body) to /redirect/N-1 while N > 0, then 207
  /elsewhere?to=URL 302 to URL (another host, or down to http)
  /close            Content-Length 1000, 10 bytes, then the connection closes
  /digest           401 with a Digest challenge unless the request carries Digest credentials
                    (/other-digest the same, for a second test)
  /basic...         401 with a Basic challenge (and no other) unless the request carries Basic
                    credentials, then 207
  /ntlm             401 with an NTLM challenge unless the request carries an NTLM message (the
                    handshake is not completed: the log shows what the client answered)
  /foreignhref      207 listing a file on another host
  /set-cookie       200 with a session cookie
  /noetag/NAME      PUT: 201 without an ETag; PROPFIND: 207 with getetag "noetag-NAME"
  /slow             200 announcing 1000000 bytes, 10 of them, then nothing until the client goes
                    (60 seconds at most)
  CalDAV answers no real server gives (the principal is asked at "/.well-known/caldav/" of the
  origin once the base answers 404):
  /cal404/          404, so the client tries the well-known URL, which names /cal-principal/
  /cal401/, /cal403/ 401 and 403 (no retry may follow)
  /cal-principal/   home set /cal-home/; /cal-home/ lists the home itself, an inbox, a calendar
                    with an eight-digit colour and both component kinds, one without displayname,
                    a response without href, one whose 404 propstat comes first, one named by
                    host and port 443, and one on another origin (localhost)
  /calforeign/      principal on http://localhost:<port>/cal-principal/ (another origin)
  /calclose/        principal whose home set is /close (the answer ends early)
  /mkrefuse/        principal and home set /mkrefuse/home/; MKCALENDAR below it is refused (403)
                    while the displayname is not empty; PROPFIND of a made one names no displayname
  /calspace/        principal "/cal principal/" (a path with a space), whose home set is /cal-home/
  /cal-home/NAME/   404 to every method (DELETE, PROPPATCH): a server that refuses
  CardDAV answers no real server gives:
  /card404/         404, so the client tries "/.well-known/carddav/", which names /card-principal/
                    (home set /card-home/, whose listing holds an attribute "c:dt=" with an
                    undeclared prefix, the home itself and two address books, one without name)
  /card401/         401 (no retry may follow)
  /cardmkrefuse/    principal and home set /cardmkrefuse/home/; MKCOL below it is refused (403)
                    while the displayname is not empty; PROPFIND of a made one names no displayname
  /cardloop/N/      301 to /cardloop/N+1/, for ever
  /carditems/busy1/ 503 for the first REPORT, then the cards asked for; /carditems/nodata/ cards
                    without address-data; /carditems/garbage/ 200 with no multistatus;
                    /carditems/hold/ no answer until the client goes; /carditems/slow/ (and
                    /calitems/slow/) each REPORT held a second, the most at once counted
  /cardphoto.png    200 image/png with 8 bytes; /cardphoto-big 200 with 100000 bytes
  Listings that are no multistatus (the principal and home set of /davlist/KIND/ are that path
  itself, for both clients' discovery; any other PROPFIND gets the KIND's answer):
  /davlist/html/    200 text/html with a sign-in page (well-formed XML)
  /davlist/empty/   200 with an empty body
  /davlist/none/    207 with an empty multistatus (a real empty collection)
  /__log?prefix=P   JSON list of the requests seen whose path starts with P (all without it): method,
                    path, authorization, cookie, body (hex), connection (the client's port), depth
anything else       207 with an empty multistatus
"""
import http.server
import json
import os
import re
import pty
import pwd
import select
import signal
import socket
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from http_peer_base import PeerHandler  # noqa: E402
from port_owner import free_ports, wait_for_own_ports  # noqa: E402

LOG = []
LOG_LOCK = threading.Lock()
REALM = "qrvl-dav"

MULTISTATUS_EMPTY = '<?xml version="1.0" encoding="utf-8"?><D:multistatus xmlns:D="DAV:"/>'
QUOTA = """<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:"><D:response><D:href>/quota/</D:href><D:propstat><D:prop>
<D:quota-available-bytes>5000000000</D:quota-available-bytes><D:quota-used-bytes>3000000000</D:quota-used-bytes>
<D:resourcetype><D:collection/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>
</D:response></D:multistatus>"""
PROPSTAT_404 = """<?xml version="1.0" encoding="utf-8"?>
<d:multistatus xmlns:d="DAV:"><d:response><d:href>/propstat404/file.txt</d:href>
<d:propstat><d:prop><d:displayname/><d:quota-used-bytes/></d:prop><d:status>HTTP/1.1 404 Not Found</d:status></d:propstat>
<d:propstat><d:prop><d:getcontentlength>4294967301</d:getcontentlength>
<d:getlastmodified>Sun, 06 Nov 1994 08:49:37 GMT</d:getlastmodified>
<d:creationdate>1994-11-06T07:49:37Z</d:creationdate></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>
</d:response></d:multistatus>"""
FOREIGN = """<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:"><D:response><D:href>/foreignhref/</D:href><D:propstat><D:prop>
<D:resourcetype><D:collection/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response><D:href>http://elsewhere.invalid/stolen.txt</D:href><D:propstat><D:prop><D:resourcetype/></D:prop>
<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>"""

NOETAG = """<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:"><D:response><D:href>%s</D:href><D:propstat><D:prop>
<D:getetag>"noetag-%s"</D:getetag></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
</D:multistatus>"""

CAL_PRINCIPAL = """<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:"><D:response><D:href>%s</D:href><D:propstat><D:prop>
<D:current-user-principal><D:href>%s</D:href></D:current-user-principal></D:prop>
<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>"""
CAL_HOME_SET = """<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav"><D:response><D:href>%s</D:href>
<D:propstat><D:prop><C:calendar-home-set><D:href>%s</D:href></C:calendar-home-set></D:prop>
<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>"""
CAL_LIST = """<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav" xmlns:CS="http://calendarserver.org/ns/"
 xmlns:I="http://apple.com/ns/ical/">
<D:response><D:href>/cal-home/</D:href><D:propstat><D:prop><D:displayname>Home</D:displayname>
<D:resourcetype><D:collection/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response><D:href>/cal-home/inbox/</D:href><D:propstat><D:prop><D:displayname>Inbox</D:displayname>
<D:resourcetype><D:collection/><C:schedule-inbox/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response><D:href>/cal-home/red/</D:href><D:propstat><D:prop><D:displayname>Red one</D:displayname>
<I:calendar-color>#FF0000FF</I:calendar-color><CS:getctag>ctag-red-1</CS:getctag>
<D:resourcetype><D:collection/><C:calendar/></D:resourcetype>
<C:supported-calendar-component-set><C:comp name="VEVENT"/><C:comp name="vtodo"/></C:supported-calendar-component-set>
</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response><D:href>/cal-home/nameless/</D:href><D:propstat><D:prop>
<D:resourcetype><D:collection/><C:calendar/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response><D:propstat><D:prop><D:displayname>No href</D:displayname>
<D:resourcetype><D:collection/><C:calendar/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response><D:href>/cal-home/late/</D:href>
<D:propstat><D:prop><I:calendar-color/><CS:getctag/></D:prop><D:status>HTTP/1.1 404 Not Found</D:status></D:propstat>
<D:propstat><D:prop><D:displayname>Found late</D:displayname>
<D:resourcetype><D:collection/><C:calendar/></D:resourcetype>
<C:supported-calendar-component-set><C:comp name="VTODO"/></C:supported-calendar-component-set>
</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response><D:href>http://cal.example.com:443/cal-home/ported/</D:href><D:propstat><D:prop><D:displayname>Ported</D:displayname>
<D:resourcetype><D:collection/><C:calendar/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response><D:href>http://localhost:%d/cal-home/shared/</D:href><D:propstat><D:prop><D:displayname>Elsewhere</D:displayname>
<D:resourcetype><D:collection/><C:calendar/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
</D:multistatus>"""
CAL_MADE = """<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:"><D:response><D:href>%s</D:href><D:propstat><D:prop><D:displayname/></D:prop>
<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>"""


CAL_ITEM = """<D:response><D:href>%s</D:href><D:propstat><D:prop><D:getetag>"e1"</D:getetag>%s</D:prop>
<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"""
CAL_DATA = ("<C:calendar-data>BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:%s\r\n"
            "DTSTART:20260301T090000Z\r\nSUMMARY:scripted\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n</C:calendar-data>")
CAL_MULTI = """<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">%s</D:multistatus>"""
CARD_HOME_SET = """<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><D:response><D:href>%s</D:href>
<D:propstat><D:prop><C:addressbook-home-set><D:href>%s</D:href></C:addressbook-home-set></D:prop>
<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>"""
CARD_LIST = """<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav" xmlns:CS="http://calendarserver.org/ns/">
<D:response c:dt="x"><D:href>/card-home/</D:href><D:propstat><D:prop><D:displayname>Home</D:displayname>
<D:resourcetype><D:collection/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response><D:href>/card-home/work/</D:href><D:propstat><D:prop><D:displayname>Work &amp; more</D:displayname>
<CS:getctag>ctag-work-7</CS:getctag><D:resourcetype><D:collection/><C:addressbook/></D:resourcetype>
</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response><D:href>/card-home/nameless/</D:href><D:propstat><D:prop>
<D:resourcetype><D:collection/><C:addressbook/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response><D:href>/card-home/family/</D:href><D:propstat><D:prop><D:displayname>Family</D:displayname>
<D:resourcetype><D:collection/><C:addressbook/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
</D:multistatus>"""
CARD_ITEM = """<D:response><D:href>%s</D:href><D:propstat><D:prop><D:getetag>"c1"</D:getetag>
<D:getcontenttype>text/vcard; charset=utf-8</D:getcontenttype>%s</D:prop>
<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"""
CARD_DATA = "<C:address-data>BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%s\r\nFN:Scripted\r\nN:;Scripted;;;\r\nEND:VCARD\r\n</C:address-data>"
CARD_MULTI = """<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">%s</D:multistatus>"""
SIGN_IN_PAGE = """<?xml version="1.0" encoding="utf-8"?>
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>Sign in</title></head>
<body><form action="/login" method="post"><p>Your session has ended. Please sign in again.</p>
<input name="user"/><input name="password" type="password"/></form></body></html>"""
# REPORTs answered so far per path, for answers that change after some tries; and for the slow
# paths, the REPORTs in work now and the most at once.
REPORTS = {}
IN_WORK = {}
MOST_AT_ONCE = {}


class Script(PeerHandler):
    protocol_version = "HTTP/1.1"

    def handle_any(self, method):
        path = self.path
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        if not path.startswith("/__log"):
            with LOG_LOCK:
                LOG.append({"method": method, "path": path, "authorization": self.headers.get("Authorization", ""),
                            "cookie": self.headers.get("Cookie", ""), "body": body.hex(),
                            "connection": self.client_address[1],
                            "depth": self.headers.get("Depth", "")})
        xml = "application/xml; charset=utf-8"
        if path.startswith("/__log"):
            prefix = urllib.parse.parse_qs(urllib.parse.urlsplit(path).query).get("prefix", [""])[0]
            with LOG_LOCK:
                return self.answer(200, [entry for entry in LOG if entry["path"].startswith(prefix)])
        if path.startswith("/davlist/"):
            return self.listing(path, body, xml)
        if path.startswith("/card") or path.startswith("/.well-known/carddav"):
            return self.carddav(method, path, body, xml)
        if path.startswith("/cal") or path.startswith("/.well-known/caldav") or path.startswith("/mkrefuse"):
            return self.caldav(method, path, body, xml)
        if path.startswith("/quota/sized/"):
            free, used = path.split("/")[3:5]
            return self.answer(207, QUOTA.replace("5000000000", str(int(free))).replace("3000000000", str(int(used))),
                               xml)
        if path.startswith("/quota"):
            return self.answer(207, QUOTA, xml)
        if path.startswith("/propstat404"):
            return self.answer(207, PROPSTAT_404, xml)
        if path.startswith("/foreignhref"):
            return self.answer(207, FOREIGN, xml)
        if path == "/continue":
            self.wfile.write(b"HTTP/1.1 100 Continue\r\nX-Interim: yes\r\n\r\n")
            return self.answer(207, MULTISTATUS_EMPTY, xml)
        if path.startswith("/redirect/"):
            left = int(path.rsplit("/", 1)[1])
            if left > 0:
                return self.answer(302, "redirect body", "text/plain", {"Location": "/redirect/%d" % (left - 1)})
            return self.answer(207, MULTISTATUS_EMPTY, xml)
        if path.startswith("/elsewhere?to="):
            return self.answer(302, "", "text/plain", {"Location": path[len("/elsewhere?to="):]})
        if path == "/close":
            self.send_response(207)
            self.send_header("Content-Type", xml)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"<?xml vers")
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return None
        if path in ("/digest", "/other-digest"):
            if not self.headers.get("Authorization", "").startswith("Digest "):
                challenge = 'Digest realm="%s", nonce="%s", qop="auth", algorithm=MD5' % (REALM, os.urandom(8).hex())
                return self.answer(401, "login", "text/plain", {"WWW-Authenticate": challenge})
            return self.answer(207, MULTISTATUS_EMPTY, xml)
        if path.startswith("/basic"):
            if not self.headers.get("Authorization", "").startswith("Basic "):
                return self.answer(401, "login", "text/plain", {"WWW-Authenticate": 'Basic realm="%s"' % REALM})
            return self.answer(207, MULTISTATUS_EMPTY, xml)
        if path == "/ntlm":
            return self.answer(401, "login", "text/plain", {"WWW-Authenticate": "NTLM"})
        if path.startswith("/noetag/"):
            if method == "PUT":
                return self.answer(201, "", "text/plain")
            return self.answer(207, NOETAG % (path, path.rsplit("/", 1)[1]), xml)
        if path == "/slow":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            # The client's going makes the socket readable (end of stream); it ends the wait.
            select.select([self.connection], [], [], 60)
            self.close_connection = True
            return None
        if path == "/set-cookie":
            return self.answer(200, "ok", "text/plain", {"Set-Cookie": "session=cookie-secret-7f3; Path=/"})
        return self.answer(207, MULTISTATUS_EMPTY, xml)

    def caldav(self, method, path, body, xml):
        port = self.server.server_address[1]
        if path in ("/cal401/", "/cal403/"):
            return self.answer(int(path[4:7]), "refused", "text/plain")
        if path == "/cal404/":
            return self.answer(404, "not here", "text/plain")
        if self.slow_items(method, path, "/calitems/"):
            return None
        if method == "REPORT" and path.startswith("/calitems/"):
            return self.scripted_report(path, body, xml, CAL_ITEM, CAL_DATA, CAL_MULTI)
        if path.startswith("/.well-known/caldav"):
            return self.answer(207, CAL_PRINCIPAL % (path, "/cal-principal/"), xml)
        if path == "/calforeign/":
            return self.answer(207, CAL_PRINCIPAL % (path, "http://localhost:%d/cal-principal/" % port), xml)
        if path == "/calspace/":
            return self.answer(207, CAL_PRINCIPAL % (path, "/cal principal/"), xml)
        if path == "/cal%20principal/":
            return self.answer(207, CAL_HOME_SET % (path, "/cal-home/"), xml)
        if path == "/calclose/":
            return self.answer(207, CAL_PRINCIPAL % (path, "/calclose-principal/"), xml)
        if path == "/calclose-principal/":
            return self.answer(207, CAL_HOME_SET % (path, "/close"), xml)
        if path == "/cal-principal/":
            return self.answer(207, CAL_HOME_SET % (path, "/cal-home/"), xml)
        if path == "/cal-home/":
            return self.answer(207, CAL_LIST % port, xml)
        if path == "/mkrefuse/":
            return self.answer(207, CAL_PRINCIPAL % (path, "/mkrefuse/"), xml) if b"principal" in body \
                else self.answer(207, CAL_HOME_SET % (path, "/mkrefuse/home/"), xml)
        if path.startswith("/mkrefuse/home/"):
            if method in ("MKCALENDAR", "MKCOL"):
                if b"<![CDATA[]]>" not in body:
                    return self.answer(403, "no names here", "text/plain")
                return self.answer(201, "", "text/plain")
            if method == "PROPPATCH":
                return self.answer(207, MULTISTATUS_EMPTY, xml)
            return self.answer(207, CAL_MADE % path, xml)
        return self.answer(404, "no such calendar", "text/plain")

    def scripted_report(self, path, body, xml, item, data, multi):
        """A multiget REPORT of /calitems/KIND/ or /carditems/KIND/: busyN 503 for the first N
        reports, garbage no multistatus, hold no answer until the client goes (30 seconds at most),
        nodata the items without data, anything else the items asked for."""
        with LOG_LOCK:
            REPORTS[path] = REPORTS.get(path, 0) + 1
            seen = REPORTS[path]
        kind = path.split("/")[2]
        if kind == "hold":
            select.select([self.connection], [], [], 30)
            self.close_connection = True
            return None
        if kind.startswith("busy") and seen <= int(kind[4:]):
            return self.answer(503, "busy", "text/plain", {"Retry-After": "1"})
        if kind == "garbage":
            return self.answer(200, "this is no multistatus", "text/plain")
        hrefs = re.findall(r"<D:href[^>]*>([^<]*)</D:href>", body.decode("utf-8"))
        items = "".join(item % (h, "" if kind == "nodata" else data % h.rsplit("/", 1)[1]) for h in hrefs)
        return self.answer(207, multi % items, xml)

    def slow_items(self, method, path, prefix):
        """Counts the REPORTs of <prefix>slow.../ in work at once, each held for a second; a GET of
        <prefix>.../most-at-once answers the most seen (True when answered)."""
        if method == "GET" and path.startswith(prefix) and path.endswith("/most-at-once"):
            with LOG_LOCK:
                self.answer(200, str(MOST_AT_ONCE.get(path[:-len("most-at-once")], 0)), "text/plain")
            return True
        if method == "REPORT" and path.startswith(prefix + "slow"):
            with LOG_LOCK:
                IN_WORK[path] = IN_WORK.get(path, 0) + 1
                MOST_AT_ONCE[path] = max(MOST_AT_ONCE.get(path, 0), IN_WORK[path])
            time.sleep(1)
            with LOG_LOCK:
                IN_WORK[path] -= 1
        return False

    def listing(self, path, body, xml):
        if b"current-user-principal" in body:
            return self.answer(207, CAL_PRINCIPAL % (path, path), xml)
        if b"calendar-home-set" in body:
            return self.answer(207, CAL_HOME_SET % (path, path), xml)
        if b"addressbook-home-set" in body:
            return self.answer(207, CARD_HOME_SET % (path, path), xml)
        kind = path.split("/")[2]
        if kind == "html":
            return self.answer(200, SIGN_IN_PAGE, "text/html; charset=utf-8")
        if kind == "empty":
            return self.answer(200, "", "text/plain")
        return self.answer(207, MULTISTATUS_EMPTY, xml)

    def carddav(self, method, path, body, xml):
        if path == "/card404/":
            return self.answer(404, "not here", "text/plain")
        if path == "/card401/":
            return self.answer(401, "refused", "text/plain")
        if path.startswith("/cardloop/"):
            step = int(path.strip("/").split("/")[1])
            return self.answer(301, "", "text/plain", {"Location": "/cardloop/%d/" % (step + 1)})
        if path == "/cardphoto.png":
            return self.answer(200, b"\x89PNG\r\n\x1a\n", "image/png")
        if path == "/cardphoto-big":
            return self.answer(200, b"x" * 100000, "image/jpeg")
        if path == "/cardmkrefuse/":
            return self.answer(207, CAL_PRINCIPAL % (path, "/cardmkrefuse/"), xml) if b"principal" in body \
                else self.answer(207, CARD_HOME_SET % (path, "/cardmkrefuse/home/"), xml)
        if path.startswith("/cardmkrefuse/home/"):
            if method == "MKCOL":
                if b"<![CDATA[]]>" not in body:
                    return self.answer(403, "no names here", "text/plain")
                return self.answer(201, "", "text/plain")
            if method == "PROPPATCH":
                return self.answer(207, MULTISTATUS_EMPTY, xml)
            return self.answer(207, CAL_MADE % path, xml)
        if path.startswith("/.well-known/carddav"):
            return self.answer(207, CAL_PRINCIPAL % (path, "/card-principal/"), xml)
        if path == "/card-principal/":
            return self.answer(207, CARD_HOME_SET % (path, "/card-home/"), xml)
        if path == "/card-home/":
            return self.answer(207, CARD_LIST, xml)
        if self.slow_items(method, path, "/carditems/"):
            return None
        if method == "REPORT" and path.startswith("/carditems/"):
            return self.scripted_report(path, body, xml, CARD_ITEM, CARD_DATA, CARD_MULTI)
        return self.answer(404, "no such address book", "text/plain")

    def do_PROPFIND(self):
        self.handle_any("PROPFIND")

    def do_MKCALENDAR(self):
        self.handle_any("MKCALENDAR")

    def do_MKCOL(self):
        self.handle_any("MKCOL")

    def do_PROPPATCH(self):
        self.handle_any("PROPPATCH")

    def do_DELETE(self):
        self.handle_any("DELETE")

    def do_REPORT(self):
        self.handle_any("REPORT")

    def do_PUT(self):
        self.handle_any("PUT")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def start(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def tls_server(cert, key):
    server = Server(("127.0.0.1", 0), Script)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    return server


def wait_for_stdin_to_close(seconds):
    # The test closes our standard input when it ends; a crashed test leaves us the time limit.
    reader = threading.Thread(target=sys.stdin.read, daemon=True)
    reader.start()
    reader.join(seconds)


def stop(process):
    # SIGTERM makes Apache stop its children and leave at once; a hung one gets SIGKILL.
    process.terminate()
    deadline = time.time() + 10
    while process.poll() is None and time.time() < deadline:
        time.sleep(0.05)
    if process.poll() is None:
        process.kill()
        process.wait()


MODULES = ["mpm_event", "authz_core", "authn_core", "authn_file", "authz_user", "auth_basic", "auth_digest",
           "dav", "dav_fs", "alias", "mime"]


def apache_head(work, port, modules):
    lines = ["ServerRoot %s" % work, "PidFile %s/apache.pid" % work, "ErrorLog %s/error.log" % work,
             "LogLevel warn", "ServerName 127.0.0.1", "Listen 127.0.0.1:%d" % port,
             "DavLockDB %s/lock/DavLock" % work, "Timeout 60", "KeepAlive On", "StartServers 1",
             "ThreadsPerChild 16", "MaxRequestWorkers 32", "ServerLimit 2", "TypesConfig /dev/null"]
    for module in modules:
        lines.append("LoadModule %s_module /usr/lib/apache2/modules/mod_%s.so" % (module, module))
    if os.geteuid() == 0:
        lines += ["User www-data", "Group www-data"]
    return lines


def apache_config(work, port, tls):
    lines = apache_head(work, port, MODULES + (["ssl", "socache_shmcb"] if tls else []))
    for name, kind in (("basic", "Basic"), ("digest", "Digest")):
        lines += ["Alias /%s %s/data/%s" % (name, work, name), "<Directory %s/data/%s>" % (work, name),
                  "  DAV On", "  AuthType %s" % kind, "  AuthName %s" % REALM]
        if kind == "Digest":
            lines += ["  AuthDigestProvider file", "  AuthUserFile %s/htdigest" % work]
        else:
            lines += ["  AuthBasicProvider file", "  AuthUserFile %s/htpasswd" % work]
        lines += ["  Require valid-user", "</Directory>"]
    if tls:
        lines += ["Listen 127.0.0.1:%d" % tls["port"], "SSLSessionCache none",
                  "<VirtualHost 127.0.0.1:%d>" % tls["port"], "  SSLEngine on",
                  "  SSLCertificateFile %s" % tls["cert"], "  SSLCertificateKeyFile %s" % tls["key"], "</VirtualHost>"]
    return "\n".join(lines) + "\n"


def make_digest_user(path, user, password):
    # htdigest reads the password twice from its terminal, so it gets one.
    pid, fd = pty.fork()
    if pid == 0:
        os.execvp("htdigest", ["htdigest", "-c", path, REALM, user])
    deadline = time.time() + 20
    answered = 0
    output = b""
    while time.time() < deadline:
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.time()))
        if not ready:
            break
        try:
            data = os.read(fd, 1024)
        except OSError:
            break
        if not data:
            break
        output += data
        while answered < 2 and output.lower().count(b"password: ") > answered:
            os.write(fd, password.encode() + b"\n")
            answered += 1
    if time.time() >= deadline:
        os.kill(pid, signal.SIGKILL)
    _, status = os.waitpid(pid, 0)
    if status != 0 or not os.path.exists(path):
        sys.exit("htdigest failed: " + output.decode(errors="replace"))


# Radicale with the given configuration file, without a sync to disk after every change: the
# storage is a test's throw-away folder, and the syncs took a third of the time of the runs that
# store a few hundred items. Only a privileged source may set that option, not a configuration file.
RADICALE_LAUNCH = """
import sys
from radicale import config, log, server
log.setup()
configuration = config.load([(sys.argv[1], False)])
configuration.update({"storage": {"_filesystem_fsync": "False"}}, "dav_peers.py", privileged=True)
log.set_level(configuration.get("logging", "level"))
if "--uid-index" in sys.argv[2:]:
    exec(sys.argv[sys.argv.index("--uid-index") + 1])
server.serve(configuration)
"""

# What --uid-index puts into radicale before it serves. The index of a collection is made from its
# items on the first check and follows every change made through this process; a change it cannot
# follow exactly (a replaced or deleted item, a move, a new collection) drops it, to be made again.
RADICALE_UID_INDEX = """
import os
import threading
from radicale.storage import multifilesystem

uid_index = {}
uid_index_lock = threading.Lock()
Collection = multifilesystem.Collection
original_upload = Collection.upload
original_delete = Collection.delete
original_move = multifilesystem.Storage.move
original_create = multifilesystem.Storage.create_collection


def has_uid(self, uid):
    with uid_index_lock:
        uids = uid_index.get(self._filesystem_path)
    if uids is None:
        uids = set(item.uid for item in self.get_all())
        with uid_index_lock:
            uid_index[self._filesystem_path] = uids
    return uid in uids


def upload(self, href, item):
    replaced = os.path.lexists(os.path.join(self._filesystem_path, href))
    if replaced:
        with uid_index_lock:
            uid_index.pop(self._filesystem_path, None)
    uploaded = original_upload(self, href, item)
    with uid_index_lock:
        uids = uid_index.get(self._filesystem_path)
        if uids is not None and not replaced:
            uids.add(uploaded.uid)
    return uploaded


def forget(path):
    with uid_index_lock:
        for key in [k for k in uid_index if k == path or k.startswith(path + os.sep)]:
            del uid_index[key]


def delete(self, href=None):
    forget(self._filesystem_path)
    return original_delete(self, href)


def move(self, item, to_collection, to_href):
    forget(item.collection._filesystem_path)
    forget(to_collection._filesystem_path)
    return original_move(self, item, to_collection, to_href)


def create_collection(self, href, items=None, props=None):
    collection = original_create(self, href, items, props)
    forget(collection._filesystem_path)
    return collection


Collection.has_uid = has_uid
Collection.upload = upload
Collection.delete = delete
Collection._clean_item_cache = lambda self: None
Collection._clean_history = lambda self: None
multifilesystem.Storage.move = move
multifilesystem.Storage.create_collection = create_collection
"""


def start_caldav(work, user, password, uid_index=False, names=("radicale", "xandikos")):
    """Radicale (bcrypt htpasswd login) and xandikos (no login), each on a free port."""
    import bcrypt
    os.makedirs(work, exist_ok=True)
    with open(os.path.join(work, "radicale.htpasswd"), "w") as f:
        f.write("%s:%s\n" % (user, bcrypt.hashpw(password.encode(), bcrypt.gensalt(rounds=4)).decode()))
    processes, facts = [], {}
    for name in names:
        # A port another test's server took meanwhile makes ours leave at once: then another one.
        for attempt in range(5):
            port = free_ports(1)[0]
            if name == "radicale":
                conf = os.path.join(work, "radicale.conf")
                with open(conf, "w") as f:
                    f.write("[server]\nhosts = 127.0.0.1:%d\n[auth]\ntype = htpasswd\nhtpasswd_filename = %s\n"
                            "htpasswd_encryption = bcrypt\n[storage]\nfilesystem_folder = %s\n[rights]\n"
                            "type = owner_only\n[logging]\nlevel = warning\n"
                            % (port, os.path.join(work, "radicale.htpasswd"), os.path.join(work, "radicale-data")))
                command = [sys.executable, "-c", RADICALE_LAUNCH, conf]
                if uid_index:
                    command += ["--uid-index", RADICALE_UID_INDEX]
            else:
                command = ["xandikos", "--defaults", "-d", os.path.join(work, "xandikos-data"), "-l", "127.0.0.1",
                           "-p", str(port)]
            # Their request logs go to a file: a pipe nobody reads fills up after some hundred
            # requests and the server then stops in the middle of one.
            with open(os.path.join(work, name + ".log"), "ab") as log:
                process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
            if wait_for_own_ports(process, [port], 30):
                processes.append(process)
                facts[name] = port
                if name == "radicale":
                    facts["radicale_storage"] = os.path.join(work, "radicale-data", "collection-root")
                break
            if process.poll() is None:
                stop(process)
        if name not in facts:
            for process in processes:
                stop(process)
            sys.exit("%s did not start" % name)
    return processes, facts


def main_caldav(work, user, password, options):
    lifetime = 600
    for option in options:
        if option.startswith("--lifetime="):
            lifetime = int(option.split("=", 1)[1])
    processes, facts = start_caldav(os.path.abspath(work), user, password, "--uid-index" in options)
    facts["script"] = start(Server(("127.0.0.1", 0), Script))
    print(json.dumps(facts), flush=True)
    wait_for_stdin_to_close(lifetime)
    for process in processes:
        stop(process)


def prepare_apache_work(work, user, password, folders, cert):
    for folder in folders + ("lock",):
        os.makedirs(os.path.join(work, folder), exist_ok=True)
    subprocess.run(["htpasswd", "-b", "-c", os.path.join(work, "htpasswd"), user, password], check=True,
                   capture_output=True)
    if os.geteuid() == 0:
        # The server's children run as www-data: they need to reach and write the data and locks.
        www = pwd.getpwnam("www-data")
        os.chmod(work, 0o755)
        for root, dirs, files in os.walk(work):
            for name in dirs + files:
                os.chown(os.path.join(root, name), www.pw_uid, www.pw_gid)
        if cert:
            os.chmod(os.path.dirname(os.path.abspath(cert)), 0o755)


def start_apache(work, make_config, cert, key):
    """Apache on a free port (and a free TLS port with a certificate): (process, facts)."""
    for attempt in range(5):
        ports = free_ports(2 if cert else 1)
        port = ports[0]
        tls = {"port": ports[1], "cert": cert, "key": key} if cert else None
        conf = os.path.join(work, "apache.conf")
        with open(conf, "w") as f:
            f.write(make_config(work, port, tls))
        apache = subprocess.Popen(["/usr/sbin/apache2", "-f", conf, "-DFOREGROUND"], stdin=subprocess.DEVNULL)
        if wait_for_own_ports(apache, ports, 30):
            facts = {"apache": port}
            if tls:
                facts["https"] = tls["port"]
            return apache, facts
        if apache.poll() is None:
            stop(apache)
    with open(os.path.join(work, "error.log")) as f:
        sys.stderr.write(f.read())
    sys.exit("apache did not start")


CLOUD_MODULES = MODULES + ["proxy", "proxy_http", "headers", "rewrite"]
CLOUD_FAULTS = (401, 503, 405)


def cloud_config(radicale):
    """Apache arranged as the two cloud servers, both in front of one radicale.

    Self-hosted (plain port): files at /remote.php/webdav/ behind Basic, the calendars and address
    books at /remote.php/dav/. The maker's service (TLS port): files at /qrvl/remote.php/webdav/,
    calendars at /qrvl/remote.php/caldav/, address books at /qrvl/; while the file "fault-N" exists
    in the work folder, every /qrvl/ request is answered with status N (401, 503 or 405)."""
    def make(work, port, tls):
        modules = CLOUD_MODULES + (["ssl", "socache_shmcb"] if tls else [])
        lines = apache_head(work, port, modules)
        # What each request asked, for the tests that count a run's requests.
        lines.append('CustomLog %s/access.log "%%m %%U %%{Depth}i %%>s"' % work)
        backend = "http://127.0.0.1:%d/" % radicale

        def files(prefix, folder):
            return ["Alias %s %s/data/%s" % (prefix, work, folder), "<Directory %s/data/%s>" % (work, folder),
                    "  DAV On", "  AuthType Basic", "  AuthName %s" % REALM, "  AuthBasicProvider file",
                    "  AuthUserFile %s/htpasswd" % work, "  Require valid-user", "</Directory>"]

        def proxied(prefix):
            # Radicale answers below the prefix it is told; the login goes through to it. Its server
            # never says "100 Continue", so Apache answers a client that waits for it itself.
            return ["<Location %s/>" % prefix, "  ProxyPass %s" % backend, "  ProxyPassReverse %s" % backend,
                    "  RequestHeader set X-Script-Name %s" % prefix, "  Proxy100Continue Off", "</Location>"]

        lines += files("/remote.php/webdav", "cloud") + files("/second", "second") + proxied("/remote.php/dav")
        if tls:
            lines += ["Listen 127.0.0.1:%d" % tls["port"], "SSLSessionCache none",
                      "<VirtualHost 127.0.0.1:%d>" % tls["port"], "  SSLEngine on",
                      "  SSLCertificateFile %s" % tls["cert"], "  SSLCertificateKeyFile %s" % tls["key"],
                      "  RewriteEngine on"]
            for code in CLOUD_FAULTS:
                lines += ["  RewriteCond %s/fault-%d -f" % (work, code), "  RewriteRule ^/qrvl/ - [R=%d,L]" % code]
            lines += files("/qrvl/remote.php/webdav", "service")
            lines += proxied("/qrvl/remote.php/caldav")
            # The address books answer at the root of the service, beside the file and calendar paths.
            lines += ["  ProxyPassMatch \"^/qrvl/(?!remote\\.php/)(.*)$\" \"%s$1\"" % backend,
                      "<LocationMatch \"^/qrvl/(?!remote\\.php/)\">", "  RequestHeader set X-Script-Name /qrvl",
                      "  Proxy100Continue Off", "</LocationMatch>"]
            lines += ["</VirtualHost>"]
        return "\n".join(lines) + "\n"
    return make


def main_cloud(work, user, password, cert, key, lifetime=600, uid_index=False):
    work = os.path.abspath(work)
    processes, facts = start_caldav(os.path.join(work, "caldav"), user, password, uid_index, names=("radicale",))
    prepare_apache_work(work, user, password, ("data/cloud", "data/service", "data/second"), cert)
    apache, apache_facts = start_apache(work, cloud_config(facts["radicale"]), cert, key)
    facts.update(apache_facts)
    print(json.dumps(facts), flush=True)
    wait_for_stdin_to_close(lifetime)
    stop(apache)
    for process in processes:
        stop(process)


def main():
    if sys.argv[1] == "--caldav":
        return main_caldav(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:])
    if sys.argv[1] == "--cloud":
        lifetime = 600
        arguments = []
        for argument in sys.argv[2:]:
            if argument.startswith("--lifetime="):
                lifetime = int(argument.split("=", 1)[1])
            elif argument != "--uid-index":
                arguments.append(argument)
        cert, key = (arguments[3], arguments[4]) if len(arguments) > 4 else (None, None)
        return main_cloud(arguments[0], arguments[1], arguments[2], cert, key, lifetime,
                          "--uid-index" in sys.argv[2:])
    work, user, password = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    cert, key = (sys.argv[4], sys.argv[5]) if len(sys.argv) > 5 else (None, None)
    os.makedirs(work, exist_ok=True)
    make_digest_user(os.path.join(work, "htdigest"), user, password)
    prepare_apache_work(work, user, password, ("data/basic", "data/digest"), cert)
    apache, facts = start_apache(work, apache_config, cert, key)
    facts["script"] = start(Server(("127.0.0.1", 0), Script))
    if cert:
        facts["script_https"] = start(tls_server(cert, key))
    print(json.dumps(facts), flush=True)
    wait_for_stdin_to_close(600)
    stop(apache)

if __name__ == "__main__":
    main()
