#!/usr/bin/env python3
"""The private dovecot of dovecot_peer.py with what the IMAP client tests need on top.

Usage: dovecot_imap_peer.py <certificate.pem> <key.pem> [--no-move] [--no-quota] [--oauth2] [--inbox-only]
       [--roomy]

--no-move   the server does not announce MOVE (the client must fall back to COPY).
--no-quota  the server does not announce QUOTA (MOVE stays).
--inbox-only  every mailbox lives below INBOX (namespace prefix "INBOX.", separator "."): a
            top-level CREATE is refused.
--roomy     a quota of 200 MB instead of 10 MB, for messages of tens of megabytes.
--oauth2    XOAUTH2 through dovecot's oauth2 passdb (dovecot_peer.py --xoauth2): the token
            "good-token" is the user "test", every other token is refused. LOGIN with the
            password still works.

Prints the JSON line of dovecot_peer.py, with "doveadm" (the command prefix that delivers
a message: doveadm -c <config> save -u test).
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dovecot_peer  # noqa: E402

GOOD_TOKEN = "good-token"


def main():
    options = sys.argv[3:]
    sys.argv = sys.argv[:3]
    if "--oauth2" in options:
        sys.argv += ["--xoauth2", GOOD_TOKEN]
    if "--no-move" in options:
        dovecot_peer.CONFIG += "imap_capability = IMAP4rev1 LITERAL+ SASL-IR ID ENABLE IDLE UIDPLUS QUOTA NAMESPACE\n"
    if "--inbox-only" in options:
        dovecot_peer.CONFIG += "namespace inbox {{\n  inbox = yes\n  prefix = INBOX.\n  separator = .\n}}\n"
    if "--no-quota" in options:
        dovecot_peer.CONFIG += "imap_capability = IMAP4rev1 LITERAL+ SASL-IR ID ENABLE IDLE UIDPLUS MOVE NAMESPACE\n"
    if "--roomy" in options:
        dovecot_peer.CONFIG = dovecot_peer.CONFIG.replace("storage=10M", "storage=200M")
    original_dumps = json.dumps

    def dumps(facts, *args, **kwargs):
        if isinstance(facts, dict) and "config" in facts:
            facts = dict(facts, doveadm=["doveadm", "-c", facts["config"], "save", "-u", "test"])
        return original_dumps(facts, *args, **kwargs)

    dovecot_peer.json.dumps = dumps
    dovecot_peer.main()


if __name__ == "__main__":
    main()
