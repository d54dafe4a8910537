#!/usr/bin/env python3
"""An SMTP sink for the mail tests on 127.0.0.1 (run with the system python3, which has the Debian
package python3-aiosmtpd): STARTTLS, AUTH PLAIN and LOGIN, and XOAUTH2 checked against one
expected user and token. Recipients whose mailbox name starts with "refused" are refused with
"550 5.1.1 No mailbox <address>". Every accepted message is saved in the save folder as <n>.eml with
<n>.json beside it (envelope sender, recipients, the MAIL FROM parameters, the login that sent
it).

Usage: smtp_peer.py [--no-8bitmime] <save folder> <certificate.pem> <key.pem> [user password [xoauth2-token]]

--no-8bitmime  EHLO does not offer 8BITMIME (a server that takes 7-bit text only).

Prints one JSON line {"smtp": port, "smtps": port} (smtps: TLS from the first byte), then runs
until its standard input closes (or 600 seconds).
A failed XOAUTH2 login gets the providers' answer: a 334 with a base64 JSON error, then 535 after
the client's empty line.
"""
import asyncio
import base64
import json
import os
import ssl
import sys
import threading

from aiosmtpd.smtp import MISSING, SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, folder, user, password, token, eight_bit):
        self.folder = folder
        self.user = user
        self.password = password
        self.token = token
        self.eight_bit = eight_bit
        self.count = 0

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        if not self.eight_bit:
            responses = [r for r in responses if r[4:].upper() != "8BITMIME"]
        return responses

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        # A recipient whose mailbox name starts with "refused" is refused, with its own text.
        if address.split("@")[0].lower().startswith("refused"):
            return "550 5.1.1 No mailbox " + address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        login = session.auth_data
        if isinstance(login, LoginPassword):
            login = login.login
        if isinstance(login, bytes):
            login = login.decode("utf-8", "replace")
        # Written aside and renamed: tests take the envelope's existence as the message's arrival,
        # so it must never be seen half written.
        with open(base + ".json.part", "w") as f:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                       "mail_options": envelope.mail_options,
                       "login": login if isinstance(login, str) else None,
                       "tls": session.ssl is not None
                       or server.transport.get_extra_info("ssl_object") is not None}, f)
        os.replace(base + ".json.part", base + ".json")
        return "250 OK saved"

    async def auth_XOAUTH2(self, server, args):
        if len(args) > 1:
            try:
                answer = base64.b64decode(args[1], validate=True)
            except Exception:
                return AuthResult(success=False, handled=False)
        else:
            answer = await server.challenge_auth("", encode_to_b64=False)
            if answer is MISSING:
                return AuthResult(success=False, handled=True)
        expected = ("user=%s\x01auth=Bearer %s\x01\x01" % (self.user, self.token)).encode()
        if self.token and answer == expected:
            return AuthResult(success=True, auth_data=self.user)
        error = base64.b64encode(json.dumps({"status": "401", "schemes": "bearer"}).encode()).decode()
        if await server.challenge_auth(error, encode_to_b64=False) is MISSING:
            return AuthResult(success=False, handled=True)
        return AuthResult(success=False, handled=False)


def authenticator(user, password):
    def check(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword):
            ok = auth_data.login.decode() == user and auth_data.password.decode() == password
            # handled=False on failure: the server then answers 535 itself (otherwise nothing)
            return AuthResult(success=ok, handled=ok, auth_data=auth_data.login.decode() if ok else None)
        return AuthResult(success=False, handled=False)
    return check


def main():
    args = [a for a in sys.argv[1:] if a != "--no-8bitmime"]
    eight_bit = "--no-8bitmime" not in sys.argv[1:]
    folder, cert, key = args[0:3]
    user = args[3] if len(args) > 3 else "test"
    password = args[4] if len(args) > 4 else "testpw"
    token = args[5] if len(args) > 5 else ""
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    handler = Handler(folder, user, password, token, eight_bit)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def factory(starttls=True):
        return SMTP(handler, hostname="localhost", tls_context=context if starttls else None,
                    require_starttls=False, authenticator=authenticator(user, password),
                    auth_require_tls=False, auth_exclude_mechanism=["CRAM-MD5"])

    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0))
    implicit = loop.run_until_complete(
        loop.create_server(lambda: factory(starttls=False), "127.0.0.1", 0, ssl=context))
    print(json.dumps({"smtp": server.sockets[0].getsockname()[1],
                      "smtps": implicit.sockets[0].getsockname()[1]}), flush=True)

    def watch():
        sys.stdin.read()
        loop.call_soon_threadsafe(loop.stop)

    threading.Thread(target=watch, daemon=True).start()
    loop.call_later(600, loop.stop)
    loop.run_forever()
    implicit.close()
    server.close()


if __name__ == "__main__":
    main()
