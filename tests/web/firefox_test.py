#!/usr/bin/python3
"""The web page in Firefox: Debian's firefox-esr, headless, driven over its own Marionette port by
the small client below (Debian has no geckodriver), its sound going to a PulseAudio null sink of
the test's own. A key on the title gives the menu, pixel for pixel as the headless host draws it,
and ten seconds of music play without an underrun once the sound runs.

Usage: tests/web/firefox_test.py NATIVE_BUILD WEB_BUILD
"""
import base64
import functools
import http.server
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from serve_site import Handler  # noqa: E402
from web_common import read_png, headless_shot  # noqa: E402

NATIVE, WEB = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SITE = os.path.join(WEB, "site")
SEED = "1"
START = time.time()
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + f"[{time.time() - START:5.1f}s] " + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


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

    def key(self, k):
        self("WebDriver:PerformActions", {"actions": [{"type": "key", "id": "kb", "actions": [
            {"type": "keyDown", "value": k}, {"type": "keyUp", "value": k}]}]})


tmp = tempfile.mkdtemp(prefix="zvfirefox-")
procs = []
server = None
try:
    # A sound server of our own with nothing but a null sink, so that the browser's audio runs at
    # a device's rhythm on a machine without one.
    run = os.path.join(tmp, "pulse")
    os.mkdir(run)
    # The clients never start a server of their own (whose lock would go to /tmp).
    with open(os.path.join(tmp, "client.conf"), "w") as f:
        f.write("autospawn = no\n")
    env = dict(os.environ, HOME=tmp, TMPDIR=tmp, XDG_RUNTIME_DIR=run, PULSE_RUNTIME_PATH=run,
               PULSE_SERVER="unix:" + os.path.join(run, "native"), PULSE_CLIENTCONFIG=os.path.join(tmp, "client.conf"),
               MOZ_HEADLESS="1")
    procs.append(subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
         "--load=module-null-sink sink_name=zvnull",
         "--load=module-native-protocol-unix auth-anonymous=1 socket=" + os.path.join(run, "native")],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True))

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=SITE))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}"

    profile = os.path.join(tmp, "profile")
    os.mkdir(profile)
    prefs = {
        "marionette.port": 0,  # any free port, written to MarionetteActivePort
        "browser.shell.checkDefaultBrowser": False, "browser.startup.homepage_override.mstone": "ignore",
        "datareporting.policy.dataSubmissionEnabled": False, "toolkit.telemetry.reportingpolicy.firstRun": False,
        "app.update.disabledForTesting": True, "browser.aboutwelcome.enabled": False,
        "network.captive-portal-service.enabled": False, "network.connectivity-service.enabled": False,
        "extensions.update.enabled": False, "browser.safebrowsing.update.enabled": False,
        "media.cubeb.backend": "pulse",
    }
    with open(os.path.join(profile, "user.js"), "w") as f:
        for k, v in prefs.items():
            f.write(f"user_pref({json.dumps(k)}, {json.dumps(v)});\n")
    procs.append(subprocess.Popen(
        ["firefox-esr", "--headless", "--marionette", "--no-remote", "--profile", profile, "about:blank"],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True))
    port_file = os.path.join(profile, "MarionetteActivePort")
    end = time.time() + 60
    while not os.path.exists(port_file) and time.time() < end:
        time.sleep(0.2)
    with open(port_file) as f:
        m = Marionette(int(f.read().strip()))
    m("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {"pageLoadStrategy": "normal"}}})
    m("WebDriver:SetWindowRect", {"width": 1100, "height": 900})

    def wait_for(js, timeout=20):
        end = time.time() + timeout
        while time.time() < end:
            v = m.js(js)
            if v:
                return v
            time.sleep(0.05)
        return None

    m("WebDriver:Navigate", {"url": f"{base}/?seed={SEED}"})
    check(bool(wait_for("window.zvStats && zvStats.firstPictureAt > 0", 30)), "firefox: the title picture is drawn")
    time.sleep(0.6)
    m.key(" ")
    # The menu as the headless host draws it 300 ms after the key.
    time.sleep(1.2)
    want = headless_shot(NATIVE, "zv17", "wait 500\nkey Space\nwait 300\nshot s.png\n", SEED)
    got = read_png(base64.b64decode(m.js("zvPicture()").split(",", 1)[1]))
    diff = sum(1 for i in range(0, len(got[2]), 3) if got[2][i:i + 3] != want[2][i:i + 3]) if got[:2] == want[:2] else -1
    check(diff == 0, f"firefox: a key on the title picture gives the menu ({diff} pixels differ)")

    # A click starts the sound (a key given over Marionette is no activation to Firefox's
    # autoplay rule); after a second to settle, ten seconds without an underrun.
    canvas = m("WebDriver:FindElement", {"using": "css selector", "value": "#canvas"})["value"]
    m("WebDriver:ElementClick", {"id": list(canvas.values())[0]})
    check(bool(wait_for("zvStats.audioStarted", 10)),
          "firefox: a click starts the sound" +
          ("" if m.js("zvStats.audioStarted") else " (%s)" % m.js("document.getElementById('sound-hint').textContent")))
    time.sleep(1.0)
    before = m.js("[zvStats.audioUnderruns, zvStats.audioPlayed]")
    time.sleep(10.0)
    after = m.js("[zvStats.audioUnderruns, zvStats.audioPlayed, zvStats.audioBurstMs, zvStats.audioLowMs,"
                 " zvStats.audioAheadMs, zvStats.audioRoundTripMs, zvStats.audioLatencyMs, zvStats.audioPeak]")
    played = (after[1] - before[1]) / 49716
    print(f"     firefox sound: bursts of {after[2]} ms, asks at {after[3]} ms left, fills to {after[4]} ms"
          f" (+{after[6]} ms in the context), round trip up to {after[5]} ms, peak {after[7]:.3f}")
    check(played > 9.0, f"firefox: the worklet played {played:.2f} s of the 10")
    check(after[0] - before[0] == 0, f"firefox: no underruns in 10 s of music ({after[0] - before[0]})")
    check(after[4] + after[6] <= 60, f"firefox: at most 60 ms ahead ({after[4]} + {after[6]} ms)")
    try:
        m("Marionette:Quit")
    except (ConnectionError, RuntimeError, OSError):
        pass
finally:
    if server:
        server.shutdown()
    for p in reversed(procs):
        try:
            os.killpg(p.pid, signal.SIGTERM)
            p.wait(timeout=10)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            os.killpg(p.pid, signal.SIGKILL)
    shutil.rmtree(tmp, ignore_errors=True)

print(f"firefox: {len(failures)} failure(s)" if failures else "firefox: all passed")
sys.exit(1 if failures else 0)
