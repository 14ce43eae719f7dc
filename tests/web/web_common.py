"""What the browser tests and the benchmark share: the checks' report, PNG pixels, the headless host's shot of a
script, Chromium's sandbox flags, and Debian's Firefox driven over its Marionette port (there is no geckodriver package)
with its sound going to a PulseAudio null sink of its own."""
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib


class Checks:
    """A test's checks: each printed with the seconds since the start, the failures kept for the end."""

    def __init__(self):
        self.start = time.time()
        self.failures = []

    def __call__(self, ok, what):
        print(("ok   " if ok else "FAIL ") + f"[{time.time() - self.start:5.1f}s] " + what, flush=True)
        if not ok:
            self.failures.append(what)
        return ok

    def finish(self, name):
        """Says how the checks of `name` went and ends the test with its status."""
        print(f"{name}: {len(self.failures)} failure(s)" if self.failures else f"{name}: all passed")
        sys.exit(1 if self.failures else 0)


def chromium_sandbox_args(browser="/usr/bin/chromium"):
    """["--no-sandbox"] where Chromium cannot sandbox itself: as root, which its sandbox refuses,
    or where unprivileged user namespaces are not allowed and the setuid helper (chromium-sandbox)
    is missing; else []. Only for the browsers the tests start on pages built here.
    scripts/common.sh's zv_chromium_sandbox_flags asks the same question."""
    if os.geteuid() == 0:
        return ["--no-sandbox"]
    profile = tempfile.mkdtemp(prefix="zv-sandbox-probe-")
    try:
        probe = subprocess.run([browser, "--headless", "--disable-gpu", "--no-first-run",
                                "--disable-background-networking", "--user-data-dir=" + profile,
                                "--dump-dom", "about:blank"],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace",
                               timeout=60)
        return ["--no-sandbox"] if "No usable sandbox" in probe.stdout else []
    except subprocess.TimeoutExpired:
        return []  # the browser's own start then says what is wrong
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def read_png(data):
    """The RGB pixels of an 8-bit RGB/RGBA PNG (what the hosts and the browser write)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, w, h, ctype = 8, b"", 0, 0, 2
    while at < len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (2, 6)
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    bpp = 3 if ctype == 2 else 4
    raw = zlib.decompress(idat)
    stride = w * bpp
    out, prev = bytearray(), bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if bpp == 3:
            out += line
        else:
            for x in range(w):
                out += line[x * 4:x * 4 + 3]
    return w, h, bytes(out)


def headless_shot(native, program, script, seed, args=(), dosdir=None):
    """The shot a script ends with on the headless host (in a DOS directory of its own with the
    sample issue, unless one is given)."""
    work = tempfile.mkdtemp(prefix="zvweb-")
    try:
        if dosdir is None:
            dosdir = os.path.join(work, "dos")
            os.mkdir(dosdir)
            shutil.copy(os.path.join(native, "issue/ZV17.DAT"), dosdir)
        with open(os.path.join(work, "s.txt"), "w") as f:
            f.write(script)
        subprocess.run([os.path.join(native, "src/host", program), "--headless", "--seed", seed, "--dir", dosdir,
                        "--script", "s.txt"] + list(args), cwd=work, check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(work, "s.png"), "rb") as f:
            return read_png(f.read())
    finally:
        shutil.rmtree(work, ignore_errors=True)


class Marionette:
    """WebDriver commands over Marionette: length-prefixed JSON, [0, id, name, params] out and
    [1, id, error, result] back."""

    def __init__(self, port, timeout=60):
        end = time.time() + timeout
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
                break
            except OSError:
                if time.time() > end:
                    raise
                time.sleep(0.2)
        self.buf = b""
        self.id = 0
        self.read()  # the server's greeting

    def read(self):
        while b":" not in self.buf:
            self.buf += self.recv()
        n, rest = self.buf.split(b":", 1)
        n = int(n)
        while len(rest) < n:
            rest += self.recv()
        self.buf = rest[n:]
        return json.loads(rest[:n])

    def recv(self):
        data = self.sock.recv(65536)
        if not data:
            raise ConnectionError("Marionette closed the connection")
        return data

    def __call__(self, name, params=None):
        self.id += 1
        body = json.dumps([0, self.id, name, params or {}]).encode()
        self.sock.sendall(str(len(body)).encode() + b":" + body)
        while True:
            kind, mid, error, result = self.read()
            if mid == self.id:
                if error:
                    raise RuntimeError(f"{name}: {error.get('error')}: {error.get('message')}")
                return result

    def js(self, script, *args):
        return self("WebDriver:ExecuteScript", {"script": "return " + script, "args": list(args)})["value"]

    def wait_for(self, script, timeout=20):
        """The first true value of `script`, polled; None when it never comes."""
        end = time.time() + timeout
        while time.time() < end:
            v = self.js(script)
            if v:
                return v
            time.sleep(0.02)
        return None

    def key(self, k):
        self("WebDriver:PerformActions", {"actions": [{"type": "key", "id": "kb", "actions": [
            {"type": "keyDown", "value": k}, {"type": "keyUp", "value": k}]}]})


def descendants(pid):
    """`pid` and every process under it."""
    kids = {}
    for p in os.listdir("/proc"):
        try:
            with open(f"/proc/{p}/stat") as f:
                kids.setdefault(int(f.read().rsplit(")", 1)[1].split()[1]), []).append(int(p))
        except (OSError, ValueError, IndexError):
            pass
    found = [pid]
    for q in found:
        found.extend(kids.get(q, []))
    return found


class Firefox:
    """Headless firefox-esr with a fresh profile and a PulseAudio server with a null sink, both in
    a folder of their own that goes with them (`close`). `m` is the Marionette session."""

    def __init__(self, width=1100, height=900):
        self.tmp = tempfile.mkdtemp(prefix="zvfirefox-")
        self.procs = []
        try:
            self._start(width, height)
        except BaseException:
            self.close()
            raise

    def _start(self, width, height):
        tmp = self.tmp
        # A sound server with nothing but a null sink, so that the browser's audio runs at a
        # device's rhythm on a machine without one.
        run = os.path.join(tmp, "pulse")
        os.mkdir(run)
        # The clients never start a server of their own (whose lock would go to /tmp).
        with open(os.path.join(tmp, "client.conf"), "w") as f:
            f.write("autospawn = no\n")
        env = dict(os.environ, HOME=tmp, TMPDIR=tmp, XDG_RUNTIME_DIR=run, PULSE_RUNTIME_PATH=run,
                   PULSE_SERVER="unix:" + os.path.join(run, "native"), PULSE_CLIENTCONFIG=os.path.join(tmp, "client.conf"),
                   MOZ_HEADLESS="1")
        self.procs.append(subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
             "--load=module-null-sink sink_name=zvnull",
             "--load=module-native-protocol-unix auth-anonymous=1 socket=" + os.path.join(run, "native")],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True))
        self.profile = os.path.join(tmp, "profile")
        os.mkdir(self.profile)
        prefs = {
            "marionette.port": 0,  # any free port, written to MarionetteActivePort
            "browser.shell.checkDefaultBrowser": False, "browser.startup.homepage_override.mstone": "ignore",
            "datareporting.policy.dataSubmissionEnabled": False, "toolkit.telemetry.reportingpolicy.firstRun": False,
            "app.update.disabledForTesting": True, "browser.aboutwelcome.enabled": False,
            "network.captive-portal-service.enabled": False, "network.connectivity-service.enabled": False,
            "extensions.update.enabled": False, "browser.safebrowsing.update.enabled": False,
            "media.cubeb.backend": "pulse",
        }
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for k, v in prefs.items():
                f.write(f"user_pref({json.dumps(k)}, {json.dumps(v)});\n")
        self.log = os.path.join(tmp, "firefox.log")
        with open(self.log, "wb") as log:
            self.procs.append(subprocess.Popen(
                ["firefox-esr", "--headless", "--marionette", "--no-remote", "--profile", self.profile, "about:blank"],
                env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True))
        port_file = os.path.join(self.profile, "MarionetteActivePort")
        end = time.time() + 60
        while not os.path.exists(port_file) and time.time() < end:
            time.sleep(0.2)
        with open(port_file) as f:
            self.m = Marionette(int(f.read().strip()))
        self.m("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {"pageLoadStrategy": "normal"}}})
        self.m("WebDriver:SetWindowRect", {"width": width, "height": height})

    def pids(self, of=1):
        """The processes of the browser (1) or the sound server (0): the first and all under it."""
        return descendants(self.procs[of].pid) if len(self.procs) > of else []

    def log_tail(self, lines=30):
        """The end of what the browser printed, to show with a failure."""
        try:
            with open(self.log, errors="replace") as f:
                return "".join(f.readlines()[-lines:])
        except (OSError, AttributeError):
            return ""

    def close(self):
        if hasattr(self, "m"):
            try:
                self.m("Marionette:Quit")
            except (ConnectionError, RuntimeError, OSError):
                pass
        for p in reversed(self.procs):
            try:
                os.killpg(p.pid, signal.SIGTERM)
                p.wait(timeout=10)
            except ProcessLookupError:
                pass
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
                p.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)
