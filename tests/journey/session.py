"""The private world of one journey: a temporary HOME, a virtual screen, a D-Bus session with the
accessibility bus, test certificates, the mail peers of tests/servers and the program itself, each
started as its own process and all of them stopped again by close(), also after a failure.

Several journeys may run at once: the display number comes from Xvfb (-displayfd), the bus
addresses lie in the temporary folder and the peers choose free ports themselves.
"""
import ctypes
import json
import os
import selectors
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36
CLONE_NEWNS = 0x00020000
MS_BIND = 0x1000
MS_REC = 0x4000
MS_PRIVATE = 0x40000
# Where the system keeps the CAs its libraries trust (Debian's bundle of ca-certificates).
SYSTEM_CA_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    # A process whose driver was killed (a ctest time-out) must not live on with its display.
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class SetUpError(Exception):
    pass


def wait_for(what, check, timeout, interval=0.1):
    """Polls check() until it returns something true, then returns that; raises with what after
    timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            raise SetUpError("timed out after %d s waiting for %s" % (timeout, what))
        time.sleep(interval)


def _read_line(stream, what, timeout):
    """The first line a child writes, read without blocking past timeout."""
    selector = selectors.DefaultSelector()
    selector.register(stream, selectors.EVENT_READ)
    line = b""
    deadline = time.monotonic() + timeout
    while not line.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not selector.select(left):
            raise SetUpError("no answer from %s within %d s" % (what, timeout))
        chunk = os.read(stream.fileno(), 1)
        if not chunk:
            raise SetUpError("%s ended before it answered" % what)
        line += chunk
    return line.decode().strip()


class Session:
    """Everything one journey starts. Use as a context manager: leaving it stops every process
    in the reverse order of their start and removes the temporary folder."""

    def __init__(self, program, source_dir):
        self.program = program
        self.source_dir = source_dir
        self.root = tempfile.mkdtemp(prefix="qrvl-journey-")
        self.home = os.path.join(self.root, "home")
        self.data_folder = os.path.join(self.home, ".local", "share", "Quorvantelix Mail")
        self.display = None
        self.bus_address = None
        self.a11y_address = None
        self.dovecot = None
        self.smtp = None
        self.cloud = None
        self.cloud_work = None
        self.app = None
        self._processes = []  # (name, Popen), in the order of their start
        self._peer_inputs = []
        # A process of its own that stops everything if the driver itself is killed.
        self._watchdog = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--watchdog", self.root],
                                          stdin=subprocess.PIPE, start_new_session=True)
        # Orphans of what we start (the accessibility bus's own daemon, the helpers of the
        # program's HTML engine) come back to us, so that close() finds them.
        _libc.prctl(PR_SET_CHILD_SUBREAPER, 1)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    # --- processes -------------------------------------------------------------------------

    def _start(self, name, args, env=None, **kwargs):
        log = open(os.path.join(self.root, name + ".log"), "wb")
        kwargs.setdefault("stdout", log)
        kwargs.setdefault("stderr", log)
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        process = subprocess.Popen(args, env=env, start_new_session=True, preexec_fn=_die_with_parent,
                                   **kwargs)
        log.close()
        self._processes.append((name, process))
        self._tell_watchdog("%d" % process.pid)
        return process

    def _tell_watchdog(self, line):
        self._watchdog.stdin.write(line.encode() + b"\n")
        self._watchdog.stdin.flush()

    def log_of(self, name, tail=4000):
        try:
            with open(os.path.join(self.root, name + ".log"), "rb") as f:
                return f.read()[-tail:].decode("utf-8", "replace")
        except OSError:
            return ""

    def _base_env(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("XDG_", "DBUS_", "AT_SPI", "QT_", "GTK_", "SESSION_MANAGER", "WAYLAND"))}
        env.update({
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_STATE_HOME": os.path.join(self.home, ".local", "state"),
            "XDG_RUNTIME_DIR": os.path.join(self.root, "runtime"),
            "TMPDIR": os.path.join(self.root, "tmp"),
            "LANG": "C.UTF-8",
        })
        env.pop("LC_ALL", None)
        if self.display is not None:
            env["DISPLAY"] = ":%d" % self.display
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        return env

    def start_desktop(self):
        """The virtual screen, the D-Bus session and the accessibility bus."""
        for folder in (self.home, os.path.join(self.root, "tmp")):
            os.makedirs(folder)
        os.makedirs(os.path.join(self.root, "runtime"), mode=0o700)
        env = self._base_env()
        read_end, write_end = os.pipe()
        # -noreset: the screen keeps its root window properties (the accessibility bus's address)
        # when its last client leaves.
        self._start("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24",
                             "-nolisten", "tcp", "-noreset"], env=env, pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end, "rb", buffering=0) as display_pipe:
            self.display = int(_read_line(display_pipe, "Xvfb", 60))

        bus = self._start("dbus", ["dbus-daemon", "--session", "--nofork", "--print-address=1",
                                   "--address=unix:path=" + os.path.join(self.root, "session-bus")],
                          env=env, stdout=subprocess.PIPE)
        self.bus_address = _read_line(bus.stdout, "the D-Bus session", 60)
        bus.stdout.close()

        env = self._base_env()
        self._start("atspi-bus", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env)
        self.a11y_address = wait_for("the accessibility bus on the session bus", self._a11y_bus_address, 60)
        os.environ.update({"DISPLAY": env["DISPLAY"], "DBUS_SESSION_BUS_ADDRESS": self.bus_address,
                           "XDG_RUNTIME_DIR": env["XDG_RUNTIME_DIR"]})
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)

    def _a11y_bus_address(self):
        answer = subprocess.run(
            ["dbus-send", "--bus=" + self.bus_address, "--print-reply=literal", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
            capture_output=True, text=True, timeout=30)
        return answer.stdout.strip() if answer.returncode == 0 else None

    # --- certificates and peers ------------------------------------------------------------

    def make_certificates(self):
        """A test CA and a "localhost" server certificate signed by it. Returns (ca, cert, key)."""
        folder = os.path.join(self.root, "certificates")
        os.makedirs(folder)
        path = lambda name: os.path.join(folder, name)  # noqa: E731
        with open(path("server.ext"), "w") as f:
            f.write("basicConstraints=critical,CA:FALSE\nsubjectAltName=DNS:localhost,IP:127.0.0.1\n"
                    "extendedKeyUsage=serverAuth\nsubjectKeyIdentifier=hash\n")
        steps = [
            ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
             "-keyout", path("ca-key.pem"), "-out", path("ca.pem"), "-days", "30",
             "-subj", "/CN=Quorvantelix Journey CA",
             "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"],
            ["openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
             "-keyout", path("server-key.pem"), "-out", path("server.csr"), "-subj", "/CN=localhost"],
            ["openssl", "x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"),
             "-CAkey", path("ca-key.pem"), "-CAcreateserial", "-out", path("server.pem"), "-days", "30",
             "-extfile", path("server.ext")],
        ]
        for step in steps:
            done = subprocess.run(step, capture_output=True, text=True, timeout=60)
            if done.returncode != 0:
                raise SetUpError("openssl failed: %s\n%s" % (" ".join(step), done.stderr))
        os.chmod(path("server-key.pem"), 0o644)  # dovecot reads its copy as its own user
        return path("ca.pem"), path("server.pem"), path("server-key.pem")

    def _start_peer(self, name, args):
        process = self._start(name, [_system_python()] + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self._peer_inputs.append(process.stdin)
        facts = json.loads(_read_line(process.stdout, name, 120))
        process.stdout.close()
        return facts

    def start_mail_peers(self, certificate, key):
        servers = os.path.join(self.source_dir, "tests", "servers")
        self.dovecot = self._start_peer("dovecot", [os.path.join(servers, "dovecot_imap_peer.py"), certificate, key])
        # The peer removes its folder when it stops; a killed peer cannot.
        self._tell_watchdog("folder " + os.path.dirname(self.dovecot["config"]))
        sent = os.path.join(self.root, "sent")
        os.makedirs(sent)
        self.smtp = self._start_peer("smtp", [os.path.join(servers, "smtp_peer.py"), sent, certificate, key,
                                              "mailer", "secret"])
        self.sent_folder = sent

    def trust_system_wide(self, ca):
        """Adds the test CA to the system's trust store, as a user of a server with a CA of its own
        does: the HTTP library of the sync reads only that store. The store is changed in a mount
        namespace of this journey alone (a bundle bound over the system's), which every process
        started after this call shares and nothing outside sees."""
        if _libc.unshare(CLONE_NEWNS) != 0:
            raise SetUpError("no mount namespace of our own for the test CA (errno %d; the journey runs as "
                             "root, as ctest starts it)" % ctypes.get_errno())
        # Nothing bound from here on may reach the mounts of the system.
        if _libc.mount(b"none", b"/", None, MS_REC | MS_PRIVATE, None) != 0:
            raise SetUpError("the journey's mounts could not be made private (errno %d)" % ctypes.get_errno())
        bundle = os.path.join(self.root, "certificates", "system-and-test-ca.crt")
        with open(bundle, "wb") as out:
            with open(SYSTEM_CA_BUNDLE, "rb") as f:
                out.write(f.read())
            with open(ca, "rb") as f:
                out.write(b"\n" + f.read())
        os.chmod(bundle, 0o644)
        if _libc.mount(bundle.encode(), SYSTEM_CA_BUNDLE.encode(), None, MS_BIND, None) != 0:
            raise SetUpError("the test CA could not join the system's trust store (errno %d)" % ctypes.get_errno())

    def start_cloud_peer(self, certificate, key, user, password):
        """The local stand-in for the cloud service (tests/servers/dav_peers.py --cloud) on its TLS
        port; its WebDAV root is self.cloud_url, its files lie in self.cloud_files."""
        # Its Apache serves the files as www-data, which cannot reach into our private folder.
        self.cloud_work = tempfile.mkdtemp(prefix="qrvl-journey-cloud-")
        self._tell_watchdog("folder " + self.cloud_work)
        self.cloud = self._start_peer("cloud", [os.path.join(self.source_dir, "tests", "servers", "dav_peers.py"),
                                                "--cloud", self.cloud_work, user, password, certificate, key])
        self.cloud_url = "https://127.0.0.1:%d/qrvl/remote.php/webdav/" % self.cloud["https"]
        self.cloud_files = os.path.join(self.cloud_work, "data", "service")

    def start_web_services_peer(self):
        """The local stand-in for the web services (tests/servers/web_services_peer.py); its base
        address is self.web_base."""
        fixtures = os.path.join(self.source_dir, "tests", "fixtures", "web_services")
        facts = self._start_peer("web", [os.path.join(self.source_dir, "tests", "servers", "web_services_peer.py"),
                                         fixtures])
        self.web_base = "http://127.0.0.1:%d" % facts["port"]

    def start_phone(self, port, script="fake_iphone.py", empty="{}", name=None):
        """The test phone (script of tests/servers, the iPhone's by default) with the store empty
        (a JSON text), for the computer's sync server on port; name tells a second phone's store
        and log from the first one's. Returns its store file and a function that sends the phone
        one command line and waits for its answer line."""
        store = os.path.join(self.root, (name or os.path.splitext(script)[0]) + ".json")
        with open(store, "w", encoding="utf-8") as f:
            f.write(empty)
        script = os.path.join(self.source_dir, "tests", "servers", script)
        process = self._start(name or "phone", [_system_python(), script, store, str(port)],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self._peer_inputs.append(process.stdin)
        json.loads(_read_line(process.stdout, "the test phone", 60))

        def command(line, answer, timeout=60):
            process.stdin.write(line.encode() + b"\n")
            process.stdin.flush()
            while _read_line(process.stdout, "the test phone", timeout) != answer:
                pass

        return store, command

    def deliver(self, message):
        """Saves a message into the dovecot Inbox through the server's own delivery command."""
        done = subprocess.run(self.dovecot["doveadm"], input=message, capture_output=True, timeout=60)
        if done.returncode != 0:
            raise SetUpError("doveadm save failed: " + done.stderr.decode("utf-8", "replace"))

    # --- the program -----------------------------------------------------------------------

    def prepare_program_folder(self, extra_languages):
        """The program as installed: the executable with its language and mail set-up files beside
        it, in a folder of this journey so that it can hold more than one language."""
        built = os.path.dirname(os.path.abspath(self.program))
        folder = os.path.join(self.root, "program")
        os.makedirs(os.path.join(folder, "Languages"))
        executable = os.path.join(folder, "qrvl")
        try:
            os.link(self.program, executable)
        except OSError:
            shutil.copy2(self.program, executable)
        os.symlink(os.path.join(built, "Mail"), os.path.join(folder, "Mail"))
        for name in os.listdir(os.path.join(built, "Languages")):
            shutil.copy(os.path.join(built, "Languages", name), os.path.join(folder, "Languages", name))
        for name, text in extra_languages.items():
            with open(os.path.join(folder, "Languages", name), "w", encoding="utf-8") as f:
                f.write(text)
        self.program = executable
        return folder

    def start_program(self, ca_file):
        env = self._base_env()
        env.update({
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "QT_QPA_PLATFORM": "xcb",
            "SSL_CERT_FILE": ca_file,
        })
        if os.geteuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        self.app = self._start("qrvl", [self.program], env=env, cwd=self.home)
        return self.app

    def wait_program_end(self, timeout):
        try:
            return self.app.wait(timeout)
        except subprocess.TimeoutExpired:
            raise SetUpError("the program did not end within %d s" % timeout)

    def firebird_env(self):
        """The environment of the program's own embedded engine, for the outside tools."""
        env = dict(os.environ)
        env["FIREBIRD"] = os.path.join(self.data_folder, "firebird")
        return env

    # --- the end ---------------------------------------------------------------------------

    def close(self):
        # The peers end on their own once their input closes (dovecot_peer.py stops its dovecot).
        for stream in self._peer_inputs:
            try:
                stream.close()
            except OSError:
                pass
        for name, process in reversed(self._processes):
            if name in ("dovecot", "smtp", "cloud"):
                _stop(process, grace=15, polite=False)
            else:
                _stop(process, grace=10)
        _reap_orphans(keep=self._watchdog.pid)
        self._watchdog.stdin.write(b"done\n")
        self._watchdog.stdin.close()
        self._watchdog.wait()
        if self.cloud_work and not os.environ.get("QRVL_KEEP_JOURNEY"):
            shutil.rmtree(self.cloud_work, ignore_errors=True)
        if os.environ.get("QRVL_KEEP_JOURNEY"):
            print("journey folder kept: " + self.root, file=sys.stderr)
        else:
            shutil.rmtree(self.root, ignore_errors=True)


def _system_python():
    return "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else "python3"


def _signal_group(process, sig):
    try:
        os.killpg(process.pid, sig)
    except ProcessLookupError:
        pass


def _stop(process, grace, polite=True):
    """Ends a process and the rest of its process group: SIGTERM (unless it ends by itself once
    its input closed), then SIGKILL after grace seconds."""
    if process.poll() is None and polite:
        _signal_group(process, signal.SIGTERM)
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        _signal_group(process, signal.SIGTERM)
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            pass
    # What the group still holds (children that outlived their parent) goes too.
    _signal_group(process, signal.SIGKILL)
    if process.poll() is None:
        process.kill()
        process.wait()


def _children():
    mine = str(os.getpid())
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[1] == mine:  # fields[1] is the parent's id
            found.append(int(entry))
    return found


def _reap_orphans(keep):
    """Kills and reaps the processes that came back to us as their subreaper (all our children
    but keep)."""
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        children = [pid for pid in _children() if pid != keep]
        if not children:
            return
        for pid in children:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for pid in children:
            try:
                os.waitpid(pid, 0)
            except ChildProcessError:
                pass


def _watch(root):
    """Reads the process groups and the extra folders of a journey from standard input until
    "done"; when the input ends without it (the driver was killed), stops those groups and removes
    the folders."""
    groups = []
    folders = [root]
    for line in sys.stdin:
        line = line.strip()
        if line == "done":
            return
        if line.isdigit():
            groups.append(int(line))
        elif line.startswith("folder "):
            folders.append(line[len("folder "):])
    def signal_all(sig):
        alive = False
        for group in reversed(groups):
            try:
                os.killpg(group, sig)
                alive = True
            except (ProcessLookupError, PermissionError):
                pass
        return alive

    signal_all(signal.SIGTERM)
    deadline = time.monotonic() + 5
    while signal_all(0) and time.monotonic() < deadline:
        time.sleep(0.1)
    signal_all(signal.SIGKILL)
    for folder in folders:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__" and sys.argv[1:2] == ["--watchdog"]:
    _watch(sys.argv[2])
