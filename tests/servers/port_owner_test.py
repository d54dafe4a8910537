#!/usr/bin/env python3
"""Tests of port_owner.py and of the peers that start their servers through it: a peer whose
chosen port another test's server holds must not report that port as its own."""
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import port_owner  # noqa: E402

# The Debian interpreter has the packaged servers (radicale, bcrypt) the peers start.
SYSTEM_PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable

LISTENER = """
import socket, sys
s = socket.socket()
s.bind(("127.0.0.1", int(sys.argv[1])))
if sys.argv[2] == "listen":
    s.listen()
print(s.getsockname()[1], flush=True)
sys.stdin.read()
"""


def start_listener(mode="listen", port=0, through_shell=False):
    """A process holding a socket on port (listening or only bound); (process, port)."""
    command = [sys.executable, "-c", LISTENER, str(port), mode]
    if through_shell:
        # The socket is held by a grandchild: sh starts python as a child of its own.
        command = ["sh", "-c", '"$@"; true', "sh"] + command
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    return process, int(process.stdout.readline())


def end(process):
    process.stdin.close()
    process.wait(30)
    process.stdout.close()


def listener_pids(port):
    """Who listens on port, as ss (another reader of the socket tables) sees it."""
    output = subprocess.run(["ss", "-ltnpH", "sport = :%d" % port], capture_output=True, text=True,
                            check=True).stdout
    return {int(pid) for pid in re.findall(r"pid=(\d+)", output)}


class OwnsTest(unittest.TestCase):
    def test_listener_counts_for_its_process_tree_only(self):
        listener, port = start_listener()
        self.addCleanup(end, listener)
        bystander, _ = start_listener(mode="bind")
        self.addCleanup(end, bystander)
        cases = [
            ("the listening process", listener.pid, True),
            ("its parent", os.getpid(), True),
            ("another process", bystander.pid, False),
        ]
        for name, pid, expected in cases:
            with self.subTest(name):
                self.assertEqual(port_owner.owns(pid, port), expected)

    def test_grandchild_listener_is_the_started_process_own(self):
        shell, port = start_listener(through_shell=True)
        self.addCleanup(end, shell)
        self.assertTrue(port_owner.owns(shell.pid, port))

    def test_bound_socket_that_does_not_listen_is_nobody_server(self):
        holder, port = start_listener(mode="bind")
        self.addCleanup(end, holder)
        self.assertFalse(port_owner.owns(holder.pid, port))
        self.assertFalse(port_owner.wait_for_own_ports(holder, [port], 0.3))

    def test_port_shared_with_another_process_is_not_its_own(self):
        # Only possible with SO_REUSEPORT on both: the two share the connections.
        ours = socket.socket()
        ours.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
        ours.bind(("127.0.0.1", 0))
        ours.listen()
        self.addCleanup(ours.close)
        shared = ours.getsockname()[1]
        sharer = subprocess.Popen([sys.executable, "-c", "import socket, sys\ns = socket.socket()\n"
                                   "s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)\n"
                                   "s.bind(('127.0.0.1', %d))\ns.listen()\nprint(1, flush=True)\n"
                                   "sys.stdin.read()\n" % shared],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.addCleanup(end, sharer)
        self.assertEqual(sharer.stdout.readline().strip(), "1")
        self.assertFalse(port_owner.owns(sharer.pid, shared))
        self.assertTrue(port_owner.owns(os.getpid(), shared))

    def test_server_that_ends_ends_the_wait(self):
        port = port_owner.free_ports(1)[0]
        leaver = subprocess.Popen([sys.executable, "-c", "pass"])
        self.addCleanup(leaver.wait, 30)
        started = time.monotonic()
        self.assertFalse(port_owner.wait_for_own_ports(leaver, [port], 120))
        self.assertLess(time.monotonic() - started, 60)
        self.assertIsNotNone(leaver.poll())

    def test_port_another_process_listens_on_ends_the_wait_though_the_server_stays(self):
        taken, port = start_listener()
        self.addCleanup(end, taken)
        # A server that keeps trying to bind instead of leaving.
        stayer = subprocess.Popen([sys.executable, "-c", "import sys; sys.stdin.read()"], stdin=subprocess.PIPE)
        self.addCleanup(stayer.wait, 30)
        self.addCleanup(stayer.stdin.close)
        started = time.monotonic()
        self.assertFalse(port_owner.wait_for_own_ports(stayer, [port], 120))
        self.assertLess(time.monotonic() - started, 60)
        self.assertIsNone(stayer.poll())

    def test_free_ports_are_different(self):
        ports = port_owner.free_ports(6)
        self.assertEqual(len(set(ports)), 6)

    def test_program_answers_for_a_pid(self):
        listener, port = start_listener()
        self.addCleanup(end, listener)
        holder, bound = start_listener(mode="bind")
        self.addCleanup(end, holder)
        script = os.path.join(HERE, "port_owner.py")
        for pid, ports, code in [(listener.pid, [port], 0), (holder.pid, [bound], 1), (listener.pid, [port, bound], 1)]:
            with self.subTest(pid=pid, ports=ports):
                result = subprocess.run([sys.executable, script, str(pid)] + [str(p) for p in ports] + ["--seconds=0.3"])
                self.assertEqual(result.returncode, code)


def make_certificate(folder):
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                    "-days", "2", "-keyout", key, "-out", cert], check=True, capture_output=True)
    return cert, key


def caldav(folder, password):
    return ["dav_peers.py", "--caldav", os.path.join(folder, "dav"), "user", password], "radicale"


def apache(folder, password):
    return ["dav_peers.py", os.path.join(folder, "dav"), "user", password], "apache"


def apache_tls(folder, password):
    cert, key = make_certificate(folder)
    return ["dav_peers.py", os.path.join(folder, "dav"), "user", password, cert, key], "apache"


def dovecot(folder, password):
    cert, key = make_certificate(folder)
    return ["dovecot_peer.py", cert, key], "imap"


class PeerOnTakenPortTest(unittest.TestCase):
    """The second peer is told to try the first one's port first, as a race under ctest -j would
    have it pick."""

    def start(self, make, password, environment=None):
        folder = tempfile.mkdtemp(prefix="qrvl-port-owner-")
        os.chmod(folder, 0o755)  # Apache's and dovecot's own users must reach their folders
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        arguments, name = make(folder, password)
        peer = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, arguments[0])] + arguments[1:],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                env=dict(os.environ, **(environment or {})))

        def finish():
            peer.stdin.close()
            peer.wait(60)
            peer.stdout.close()
        self.addCleanup(finish)
        line = peer.stdout.readline()
        self.assertTrue(line, "%s did not start" % arguments[0])
        return peer, json.loads(line), name

    def test_second_peer_never_reports_the_first_one_port(self):
        peers = [("caldav", caldav, None), ("apache", apache, None), ("apache with TLS", apache_tls, None),
                 ("dovecot", dovecot, "dovecot")]
        for label, make, program in peers:
            with self.subTest(label):
                if program and (not shutil.which(program) or os.geteuid() != 0):
                    self.skipTest("%s is not installed or needs root" % program)
                first, first_facts, name = self.start(make, "first")
                taken = first_facts[name]
                second, second_facts, _ = self.start(make, "second", {"QRVL_PEER_FORCED_PORT": str(taken)})
                first_ports = {v for v in first_facts.values() if isinstance(v, int)}
                second_ports = {v for v in second_facts.values() if isinstance(v, int)}
                self.assertNotIn(taken, second_ports)
                self.assertFalse(first_ports & second_ports)
                second_tree = port_owner.process_tree(second.pid)
                for port in second_ports:
                    pids = listener_pids(port)
                    self.assertTrue(pids and pids <= second_tree, "port %d: %s" % (port, pids))
                self.assertTrue(listener_pids(taken) <= port_owner.process_tree(first.pid))


if __name__ == "__main__":
    unittest.main()
