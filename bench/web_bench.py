#!/usr/bin/python3
"""Figures of the web page from the browser's own timeline (headless Chromium, 127.0.0.1):
navigation to the first title picture (also with nothing kept, throttled to 1.6 Mbit/s), to the
menu after a key, a key to the next drawn frame,
CPU of the page idle in a menu with music, the site's gzip size without ZV17.DAT, and what
ASYNCIFY costs (code size; a scripted run's time and the frame render time, against a build
without it in build-web-noasync/, when that exists).

Usage: bench/web_bench.py [WEB_BUILD [NOASYNC_BUILD]]   (default build-web, build-web-noasync)
The build without ASYNCIFY (its page runs scripts only):
  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web-noasync -G Ninja \
      -DCMAKE_BUILD_TYPE=Release -DZV_WEB_ASYNCIFY=OFF && ninja -C build-web-noasync site
"""
import functools
import gzip
import http.server
import os
import statistics
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from scratch import scratch  # noqa: E402

scratch("zvbench-")  # the served tree and the browser's profile, removed at the end
from serve_site import Handler  # noqa: E402
from web_common import Firefox, descendants  # noqa: E402

WEB = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
NOASYNC = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "build-web-noasync")
KEYS = 40
SCRIPT = ("wait 500\nkey Space\nwait 300\nkey Home\n" + "key Down\nwait 30\n" * 4 +
          "key Enter\nwait 300\nkey Home\nkey Down\nwait 30\nkey Enter\nwait 500\n" +
          "key PgDn\nwait 30\n" * 30 + "key Esc\nwait 300\n" + "key Down\nwait 100\n" * 20)

root = tempfile.mkdtemp(prefix="zvbench-")
variants = {"asyncify": os.path.join(WEB, "site")}
if os.path.isdir(os.path.join(NOASYNC, "site")):
    variants["noasync"] = os.path.join(NOASYNC, "site")
for v, site in variants.items():
    os.makedirs(os.path.join(root, v, "scripts"))
    for f in os.listdir(site):
        os.symlink(os.path.join(site, f), os.path.join(root, v, f))
    with open(os.path.join(root, v, "scripts", "bench.txt"), "w") as f:
        f.write(SCRIPT)
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
threading.Thread(target=server.serve_forever, daemon=True).start()
BASE = f"http://127.0.0.1:{server.server_address[1]}"

opts = webdriver.ChromeOptions()
opts.binary_location = "/usr/bin/chromium"
for a in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
          "--disable-component-update", "--disable-sync", "--user-data-dir=" + tempfile.mkdtemp(),
          "--window-size=1100,900"]:
    opts.add_argument(a)
if os.geteuid() == 0:
    opts.add_argument("--no-sandbox")
d = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)


def wait_for(js, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        v = d.execute_script("return " + js)
        if v:
            return v
        time.sleep(0.02)
    raise RuntimeError("timed out: " + js)


def report(name, value, goal=""):
    print(f"{name:58s} {value}{'   (goal ' + goal + ')' if goal else ''}", flush=True)


KEY_PROBE = """window.zvKeys = []; window.addEventListener('keydown', () => zvKeys.push(performance.now()), true);"""
# The animation frames' start times while keys are measured (stopped before the CPU figures).
FRAME_PROBE = """window.zvFrames = []; window.zvFramesOn = true;
  (function f(t) { if (zvFramesOn) { zvFrames.push(t); requestAnimationFrame(f); } })(performance.now());"""


def cpu_seconds(pids):
    """User and system CPU time of each process, in seconds (0 for one that has gone)."""
    out = {}
    for p in pids:
        try:
            with open(f"/proc/{p}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            out[p] = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except (OSError, ValueError, IndexError):
            out[p] = 0.0
    return out


def process_kind(pid):
    """What a browser process does, from its command line."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            cmd = f.read().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return "gone"
    if "--type=renderer" in cmd or "-isForBrowser" in cmd or "tab" in cmd.split()[-1:]:
        return "renderer"
    if "audio" in cmd.lower() or "pulseaudio" in cmd:
        return "audio"
    if "--type=gpu" in cmd or "gpu" in cmd.split()[-1:]:
        return "gpu"
    if "--type=" in cmd or "-contentproc" in cmd:
        return "other"
    return "browser"


def cpu_by_kind(pids, seconds=10):
    """Per cent of a core each kind of process used over `seconds`."""
    kinds = {p: process_kind(p) for p in pids}
    c0, t0 = cpu_seconds(pids), time.time()
    time.sleep(seconds)
    c1, t1 = cpu_seconds(pids), time.time()
    out = {}
    for p in pids:
        out[kinds[p]] = out.get(kinds[p], 0) + 100 * (c1[p] - c0[p]) / (t1 - t0)
    return out


def report_cpu(browser, use):
    both = use.get("renderer", 0) + use.get("audio", 0)
    report(f"{browser}: CPU idle in the menu with music, renderer + audio (/proc)",
           f"{both:.2f} % of a core (renderer {use.get('renderer', 0):.2f}, audio {use.get('audio', 0):.2f}; "
           + ", ".join(f"{k} {v:.2f}" for k, v in sorted(use.items()) if k not in ("renderer", "audio"))
           + f"; all {sum(use.values()):.2f})", "<= 2 %")


def chromium_process_cpu():
    """Chromium's processes from /proc while zv17 idles in a menu with music (the sound runs)."""
    pids = [p for p in descendants(d.service.process.pid) if p != d.service.process.pid]
    report_cpu("chromium", cpu_by_kind(pids))


def firefox_figures():
    """The same page in Firefox (Marionette, a null sound sink): key -> next drawn frame in the
    menu, CPU of its processes and the sound server idle with music, underruns meanwhile."""
    ff = Firefox()
    try:
        m = ff.m

        def wait(js, timeout=30):
            v = m.wait_for(js, timeout)
            if not v:
                raise RuntimeError("timed out: " + js)
            return v

        m("WebDriver:Navigate", {"url": f"{BASE}/asyncify/?seed=1"})
        wait("window.zvStats && zvStats.firstPictureAt > 0")
        first = m.js("performance.getEntriesByName('zv-first-picture')[0].startTime")
        report("firefox: navigation -> first title picture", f"{first:.0f} ms")
        time.sleep(0.8)
        m("WebDriver:ExecuteScript", {"script": KEY_PROBE, "args": []})
        m.key(" ")
        time.sleep(1.5)
        lat = []
        for i in range(KEYS):
            before = m.js("zvStats.framesDrawn")
            m.key("\ue015" if i % 2 == 0 else "\ue013")  # Down, Up
            wait(f"zvStats.framesDrawn > {before}", 5)
            time.sleep(0.1)
            k, drawn = m.js("[zvKeys[zvKeys.length - 1], zvStats.lastDrawAt]")
            lat.append(drawn - k)
            time.sleep(0.05 + 0.1 * (i % 3) / 3)
        report(f"firefox: key -> next drawn frame (median, max of {KEYS})",
               f"{statistics.median(lat):.1f} ms, {max(lat):.1f} ms", "<= one animation frame, 16.7 ms")
        canvas = m("WebDriver:FindElement", {"using": "css selector", "value": "#canvas"})["value"]
        m("WebDriver:ElementClick", {"id": list(canvas.values())[0]})
        wait("zvStats.audioStarted && zvStats.audioPlayed > 0", 10)
        time.sleep(2)
        u0 = m.js("zvStats.audioUnderruns")
        use = cpu_by_kind(ff.pids(1) + ff.pids(0))
        report_cpu("firefox", use)
        report("firefox: audio underruns in those 10 s", m.js("zvStats.audioUnderruns") - u0, "0")
        report("firefox: audio bursts / low-water mark / filled to / round trip",
               "%d / %d / %d / %d ms" % tuple(m.js("[zvStats.audioBurstMs, zvStats.audioLowMs, zvStats.audioAheadMs,"
                                                 " zvStats.audioRoundTripMs]")))
    finally:
        ff.close()


def first_draw_after(t):
    return d.execute_script(f"return zvStats.lastDrawAt > {t} ? zvStats.lastDrawAt : 0")


def data_path_figures():
    """What the site weighs raw and as served (the compressed copies a browser that takes brotli
    gets), and navigation -> first title picture with nothing kept (no HTTP cache, no service
    worker) on 127.0.0.1 and throttled to 1.6 Mbit/s, as the page streams ZV17.DAT."""
    site = variants["asyncify"]
    raw = served = 0
    for base, _, names in os.walk(site):
        for f in names:
            path = os.path.join(base, f)
            if f.startswith(".") or f.endswith((".gz", ".br")) or f == "ZV17.DAT":
                continue
            raw += os.path.getsize(path)
            served += min(os.path.getsize(p) for p in (path, path + ".br", path + ".gz") if os.path.exists(p))
    report("site without ZV17.DAT, raw / as served (brotli copies)", f"{raw / 1024:.0f} KB / {served / 1024:.0f} KB")
    report("ZV17.DAT (sent as it is, by ranges)", f"{os.path.getsize(os.path.join(site, 'ZV17.DAT')) / 1024:.0f} KB")

    def forget_all():
        d.get("about:blank")
        d.execute_cdp_cmd("Network.clearBrowserCache", {})
        d.execute_cdp_cmd("Storage.clearDataForOrigin", {"origin": BASE, "storageTypes": "service_workers,cache_storage"})

    # The title itself, not the black frame of the mode set before it: the first drawn picture
    # with a pixel in colour.
    probe = d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
        (() => { let seen = 0;
          const f = () => {
            const s = window.zvStats, c = document.getElementById('canvas');
            if (s && c && s.framesDrawn > seen && !s.textMode) {
              seen = s.framesDrawn;
              const px = new Uint32Array(c.getContext('2d').getImageData(0, 0, c.width, c.height).data.buffer);
              if (px.some((p) => (p & 0xFFFFFF) !== 0)) { window.zvFirstColour = s.lastDrawAt; return; }
            }
            requestAnimationFrame(f);
          };
          requestAnimationFrame(f); })();"""})
    d.execute_cdp_cmd("Network.enable", {})
    for label, kbit in (("127.0.0.1", None), ("1.6 Mbit/s, 40 ms", 1600)):
        if kbit:
            rate = kbit * 1000 / 8
            d.execute_cdp_cmd("Network.emulateNetworkConditions", {"offline": False, "latency": 40,
                                                                   "downloadThroughput": rate, "uploadThroughput": rate})
        for seed in (1,):
            times, moved = [], []
            for _ in range(3):
                forget_all()
                d.get(f"{BASE}/asyncify/?seed={seed}")
                times.append(wait_for("window.zvFirstColour", 60))
                moved.append(d.execute_script(
                    "return performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))"
                    ".reduce((n, e) => n + (e.responseEnd <= zvFirstColour ? e.transferSize : 0), 0)"))
            report(f"navigation -> title drawn, nothing kept, {label}, seed {seed} (median, range of 3)",
                   f"{statistics.median(times):.0f} ms ({min(times):.0f}-{max(times):.0f}), "
                   f"{statistics.median(moved) / 1024:.0f} KB transferred by then", "<= 1000 ms at 1.6 Mbit/s" if kbit else "")
        if kbit and d.execute_script("return zvStats.archiveTotal !== undefined"):
            # The whole archive behind the picture.
            wait_for("zvStats.archiveTotal > 0 && zvStats.archiveReceived === zvStats.archiveTotal", 120)
            report(f"  the whole archive there, {label}", f"{d.execute_script('return performance.now()') / 1000:.1f} s")
    d.execute_cdp_cmd("Network.emulateNetworkConditions", {"offline": False, "latency": 0,
                                                           "downloadThroughput": -1, "uploadThroughput": -1})
    d.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": probe["identifier"]})
    forget_all()


try:
    site = variants["asyncify"]
    sizes = {f: len(gzip.compress(open(os.path.join(site, f), "rb").read(), 9))
             for f in os.listdir(site) if f != "ZV17.DAT" and not f.startswith(".") and not f.endswith((".gz", ".br"))
             and os.path.isfile(os.path.join(site, f))}
    report("site without ZV17.DAT, gzip -9", f"{sum(sizes.values()) / 1024:.0f} KB "
           f"(zvweb.wasm {sizes['zvweb.wasm'] / 1024:.0f} KB, zvweb.js {sizes['zvweb.js'] / 1024:.0f} KB)", "<= 400 KB")
    for v, s in variants.items():
        w = os.path.join(s, "zvweb.wasm")
        report(f"zvweb.wasm {v}", f"{os.path.getsize(w) / 1024:.0f} KB, gzip {len(gzip.compress(open(w, 'rb').read(), 9)) / 1024:.0f} KB")

    # Navigation to the first title picture, five loads (the first with a cold cache).
    firsts = []
    for i in range(5):
        d.get(f"{BASE}/asyncify/?seed=1")
        wait_for("zvStats.firstPictureAt > 0")
        firsts.append(d.execute_script("return performance.getEntriesByName('zv-first-picture')[0].startTime"))
    report("navigation -> first title picture (cold, then warm median)",
           f"{firsts[0]:.0f} ms, {statistics.median(firsts[1:]):.0f} ms", "<= 500 ms")

    # The title -> the menu after a key: until the menu is drawn and nothing follows for 0.8 s.
    time.sleep(0.8)
    d.execute_script(KEY_PROBE)
    ActionChains(d).send_keys(" ").perform()
    last, since = None, time.time()
    while time.time() - since < 0.8:
        n = d.execute_script("return zvStats.framesDrawn")
        if n != last:
            last, since = n, time.time()
        time.sleep(0.02)
    k = d.execute_script("return zvKeys[0]")
    report("key on the title -> menu drawn", f"{d.execute_script('return zvStats.lastDrawAt') - k:.0f} ms")

    # Key -> next drawn frame, in the menu (Down and Up in turn): to the picture on the canvas,
    # what that is made of (the key to the program taking it, the program's reaction up to its
    # picture, the picture to the canvas), and in which animation frame after the key it shows
    # (the one it was drawn in, or the next one for a picture drawn between frames).
    d.execute_script(FRAME_PROBE)
    lat, parts, frames, seen = [], [], [], []
    for i in range(KEYS):
        before = d.execute_script("return zvStats.framesDrawn")
        ActionChains(d).send_keys(Keys.DOWN if i % 2 == 0 else Keys.UP).perform()
        wait_for(f"zvStats.framesDrawn > {before}", 5)
        time.sleep(0.1)  # the frame that shows it has come
        k, taken, shown, drawn, in_frame, fr = d.execute_script(
            "return [zvKeys[zvKeys.length - 1], zvStats.keyTakenAt, zvStats.presentedAt, zvStats.lastDrawAt, "
            "zvStats.drawnInFrame, zvFrames.slice(-40)]")
        lat.append(drawn - k)
        if taken is not None:  # (a page without these probes: the figure alone)
            parts.append((taken - k, shown - taken, drawn - shown))
        frames.append(max(1, sum(1 for t in fr if k < t <= drawn) + (0 if in_frame else 1)))
        # The start of the animation frame that shows it.
        shows = max((t for t in fr if t <= drawn), default=k) if in_frame else min(t for t in fr if t > drawn)
        seen.append(max(shows, k) - k)
        time.sleep(0.05 + 0.1 * (i % 3) / 3)  # keys at different phases of the frames
    d.execute_script("zvFramesOn = false")
    report(f"key -> next drawn frame (median, max of {KEYS})", f"{statistics.median(lat):.1f} ms, {max(lat):.1f} ms",
           "<= one animation frame, 16.7 ms")
    for n, name in enumerate(["key -> program takes it", "program's reaction to its picture", "picture -> canvas"]
                             if parts else []):
        v = [p[n] for p in parts]
        report(f"  of which {name} (median, max)", f"{statistics.median(v):.1f} ms, {max(v):.1f} ms")
    report("key -> the animation frame that shows its picture (median, max)",
           f"{statistics.median(seen):.1f} ms, {max(seen):.1f} ms")
    report("key's picture in the 1st / 2nd / later animation frame after the key",
           " / ".join(f"{100 * c / KEYS:.0f} %" for c in
                      (frames.count(1), frames.count(2), sum(1 for f in frames if f > 2))))

    # CPU of the page idle in the menu with music playing, from Performance.getMetrics over 10 s.
    ActionChains(d).move_to_element(d.find_element("id", "canvas")).click().perform()
    wait_for("zvStats.audioStarted && zvStats.audioPlayed > 0", 10)
    time.sleep(2)
    d.execute_cdp_cmd("Performance.enable", {})

    def metrics():
        return {m["name"]: m["value"] for m in d.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]}

    u0 = d.execute_script("return zvStats.audioUnderruns")
    m0, t0 = metrics(), time.time()
    time.sleep(10)
    m1, t1 = metrics(), time.time()
    span = t1 - t0
    report("CPU idle in the menu with music (main thread TaskDuration)",
           f"{100 * (m1['TaskDuration'] - m0['TaskDuration']) / span:.2f} % of a core "
           f"(script {100 * (m1['ScriptDuration'] - m0['ScriptDuration']) / span:.2f} %)", "<= 2 %")
    report("audio underruns in those 10 s", d.execute_script("return zvStats.audioUnderruns") - u0)
    chromium_process_cpu()
    report("audio: bursts / low-water mark / filled to / round trip",
           "%d / %d / %d / %d ms" % tuple(d.execute_script("return [zvStats.audioBurstMs, zvStats.audioLowMs,"
                                                         " zvStats.audioAheadMs, zvStats.audioRoundTripMs]")))
    report("audio latency: filled to at most + the context's own (+ the device's)",
           "%d ms + %d ms (+ %d ms)" % tuple(d.execute_script(
               "return [zvStats.audioAheadMs, zvStats.audioLatencyMs || 0, zvStats.audioOutputLatencyMs || 0]")),
           "<= 60 ms")
    # The same without music: a menu of zv17b, nothing but the cursor's blink.
    d.get(f"{BASE}/asyncify/?program=zv17b&seed=1&args=S+N")
    wait_for("document.body.dataset.state === 'running'")
    ActionChains(d).send_keys("0").perform()
    time.sleep(2)
    m0, t0 = metrics(), time.time()
    time.sleep(10)
    m1, t1 = metrics(), time.time()
    report("CPU idle in zv17b's menu (blinking cursor, no sound)",
           f"{100 * (m1['TaskDuration'] - m0['TaskDuration']) / (t1 - t0):.2f} % of a core")

    # For comparison: the page with nothing running (an address it refuses).
    d.get(f"{BASE}/asyncify/?program=zv17b&args=%21")  # refused: nothing starts
    wait_for("document.body.dataset.state !== 'running' && document.body.dataset.state !== 'loading'")
    time.sleep(1)
    m0, t0 = metrics(), time.time()
    time.sleep(10)
    m1, t1 = metrics(), time.time()
    report("CPU of the page with nothing running (baseline)",
           f"{100 * (m1['TaskDuration'] - m0['TaskDuration']) / (t1 - t0):.2f} % of a core")

    # What ASYNCIFY costs on work: a scripted run in virtual time (a picture article, 30 pages,
    # the menu), and the time to render one frame.
    for v in variants:
        runs, render = [], []
        for i in range(3):
            d.get(f"{BASE}/{v}/?seed=1&no-adlib&script=bench")
            wait_for("document.body.dataset.state === 'script-done'", 120)
            runs.append(d.execute_script("return zvStats.endedAt - zvStats.startedAt"))
            render.append(d.execute_script("return zvStats.renderMsTotal / zvStats.framesRendered"))
        report(f"{v}: scripted run (best of 3), frame render mean",
               f"{min(runs):.0f} ms, {statistics.median(render):.2f} ms a frame")
    data_path_figures()
    firefox_figures()
finally:
    d.quit()
    server.shutdown()
