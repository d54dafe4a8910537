#!/usr/bin/env python3
"""Whose server answers on a port of 127.0.0.1.

A peer picks free ports and then starts its server on them; meanwhile another test may start its
own server on one of them. Ours then fails to bind, but a connection to the port still succeeds,
reaching the other test's server. So a port counts as the started server's only when every
listening socket on it is held by that process or one of its descendants.

    free_ports(count)                    ports free at the same moment, all different
    owns(pid, port)                      the listeners on port are pid's (or its descendants')
    wait_for_own_ports(process, ports, seconds)
                                         True once the process listens on every port; False when
                                         another process listens on one, when it ends first or
                                         when the time runs out

For tests of the retries: with QRVL_PEER_FORCED_PORT=N in the environment, the first free_ports of
the process starts with N, free or not.

As a program (for peers started from C++): port_owner.py <pid> <port>... [--seconds=N] waits as
wait_for_own_ports does and exits 0 when pid's tree listens on every port, 1 otherwise.
"""
import os
import select
import socket
import sys
import time

LISTEN = "0A"
# A socket on one of these answers connections to 127.0.0.1.
LOOPBACK_REACHABLE = {
    "/proc/net/tcp": ("0100007F", "00000000"),
    "/proc/net/tcp6": ("00000000000000000000000000000000", "0000000000000000FFFF00000100007F",
                       "0000000000000000FFFF000000000000"),
}
# How often the socket tables are read while the server starts; its exit ends the wait at once.
LOOK_INTERVAL = 0.02

_forced_port_used = False


def free_ports(count):
    """count ports of 127.0.0.1 that nothing had bound at one moment (all held until all are picked,
    so none comes twice)."""
    global _forced_port_used
    sockets = []
    try:
        for _ in range(count):
            s = socket.socket()
            s.bind(("127.0.0.1", 0))
            sockets.append(s)
        ports = [s.getsockname()[1] for s in sockets]
    finally:
        for s in sockets:
            s.close()
    forced = os.environ.get("QRVL_PEER_FORCED_PORT")
    if forced and not _forced_port_used and count > 0:
        _forced_port_used = True
        ports[0] = int(forced)
    return ports


def listening_inodes(port):
    """Inodes of the listening sockets that take connections to 127.0.0.1:port."""
    inodes = set()
    for table, addresses in LOOPBACK_REACHABLE.items():
        try:
            with open(table) as f:
                rows = f.read().splitlines()[1:]
        except OSError:
            continue
        for row in rows:
            fields = row.split()
            address, _, hex_port = fields[1].partition(":")
            if fields[3] == LISTEN and int(hex_port, 16) == port and address in addresses:
                inodes.add(fields[9])
    return inodes


def process_tree(pid):
    """pid and all its descendants that are alive now."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        # The command name in parentheses may hold spaces; the parent id follows the state after it.
        parent = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(parent, []).append(int(entry))
    tree, waiting = set(), [pid]
    while waiting:
        current = waiting.pop()
        if current not in tree:
            tree.add(current)
            waiting.extend(children.get(current, []))
    return tree


def socket_inodes(pids):
    inodes = set()
    for pid in pids:
        folder = "/proc/%d/fd" % pid
        try:
            names = os.listdir(folder)
        except OSError:
            continue
        for name in names:
            try:
                target = os.readlink(os.path.join(folder, name))
            except OSError:
                continue
            if target.startswith("socket:["):
                inodes.add(target[len("socket:["):-1])
    return inodes


OWN, FREE, TAKEN = "own", "free", "taken"


def port_state(pid, port):
    """OWN when pid's tree holds every listener on port, FREE with none, TAKEN when another
    process listens there (alone, or beside ours)."""
    # The tables first: a listener seen there was already in its owner's descriptors when the tree
    # is read after them.
    listeners = listening_inodes(port)
    if not listeners:
        return FREE
    return OWN if listeners <= socket_inodes(process_tree(pid)) else TAKEN


def owns(pid, port):
    return port_state(pid, port) == OWN


def _exit_waiter(pid):
    try:
        return os.pidfd_open(pid)
    except (AttributeError, OSError):
        return None


def _alive(pid, waiter, process):
    if process is not None:
        return process.poll() is None
    if waiter is not None:
        return not select.select([waiter], [], [], 0)[0]
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False


def wait_for_own_ports(process, ports, seconds, pid=None):
    """Waits until the process (a subprocess.Popen, or pid) listens on every port itself.

    False as soon as another process listens on one of them (ours can then never have it: some
    servers keep trying to bind instead of leaving), as soon as it ends (most servers that could
    not bind a port leave), or when seconds pass."""
    pid = process.pid if process is not None else pid
    waiter = _exit_waiter(pid)
    deadline = time.monotonic() + seconds
    try:
        while _alive(pid, waiter, process):
            states = [port_state(pid, port) for port in ports]
            if TAKEN in states:
                return False
            if all(state == OWN for state in states):
                return True
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            pause = min(LOOK_INTERVAL, left)
            if waiter is not None:
                select.select([waiter], [], [], pause)
            elif process is not None:
                try:
                    process.wait(pause)
                except Exception:  # still running: look at the tables again
                    pass
            else:
                time.sleep(pause)
        return False
    finally:
        if waiter is not None:
            os.close(waiter)


def main():
    seconds = 60.0
    numbers = []
    for argument in sys.argv[1:]:
        if argument.startswith("--seconds="):
            seconds = float(argument.split("=", 1)[1])
        else:
            numbers.append(int(argument))
    if len(numbers) < 2:
        sys.exit("usage: port_owner.py <pid> <port>... [--seconds=N]")
    pid, ports = numbers[0], numbers[1:]
    if wait_for_own_ports(None, ports, seconds, pid=pid):
        return 0
    print("process %d does not listen on %s itself" % (pid, ", ".join(map(str, ports))), file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
