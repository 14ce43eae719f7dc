#!/usr/bin/python3
"""The page's data path in headless Chromium: ZV17.DAT read member by member while the rest is
still on its way, archives cut short named on the page, the compressed copies served, the site
kept for visits without a network (service worker) and replaced by a new build's.

Usage: tests/web/web_data_test.py WEB_BUILD
"""
import email.utils
import functools
import http.client
import http.server
import os
import shutil
import socket
import subprocess
import sys
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.common.exceptions import JavascriptException
from selenium.webdriver.common.action_chains import ActionChains

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
from scratch import scratch  # noqa: E402
import serve_site  # noqa: E402
from web_common import Checks, chromium_sandbox_args  # noqa: E402

WEB = os.path.abspath(sys.argv[1])
SITE = os.path.join(WEB, "site")
TMP = scratch("zvdatatest-")
check = Checks()


ARCHIVE = open(os.path.join(SITE, "ZV17.DAT"), "rb").read()
# The part of the archive the stalling server holds back: the articles and the article pictures,
# which neither the title nor the menu reads (the title pictures, fonts, songs and ZVTHINGS.DAT lie
# after them).
STALL = (64 * 1024, 700_000)
CUT_AFTER = 1000  # bytes a cut-short answer sends of what it announced

# --- The served tree: one folder a behaviour, each the site's files (linked) and its archive.
root = os.path.join(TMP, "site")
os.mkdir(root)
VARIANTS = ["main", "stall", "cutfile", "cutfirst", "cutmember", "cutwhole", "noranges"]
for variant in VARIANTS:
    os.mkdir(os.path.join(root, variant))
    for f in os.listdir(SITE):
        if f != "ZV17.DAT":
            os.symlink(os.path.join(SITE, f), os.path.join(root, variant, f))
    with open(os.path.join(root, variant, "ZV17.DAT"), "wb") as out:
        out.write(ARCHIVE[:len(ARCHIVE) - 200_000] if variant == "cutfile" else ARCHIVE)

release = threading.Event()  # lets the stalled requests go on
stalled = []


class TestHandler(serve_site.Handler):
    """serve_site's handler, and for ZV17.DAT in some folders a server that misbehaves."""
    timeout = 60

    def do_GET(self):
        parts = self.path.split("?")[0].split("/")
        variant = parts[1] if len(parts) > 2 else ""
        if parts[-1] != "ZV17.DAT" or variant not in ("stall", "cutfirst", "cutmember", "cutwhole", "noranges"):
            return super().do_GET()
        ranged = self.headers.get("Range") if variant != "cutwhole" and variant != "noranges" else None
        span = serve_site.byte_range(ranged, len(ARCHIVE)) if ranged else None
        first, last = span if isinstance(span, tuple) else (0, len(ARCHIVE) - 1)
        if variant == "stall" and (not ranged or STALL[0] <= first < STALL[1]):
            stalled.append((first, last, bool(ranged)))
            if not ranged:  # the whole file: its first bytes, then nothing until released
                self.answer(200, 0, len(ARCHIVE) - 1, upto=STALL[0], then_wait=True)
                return None
            release.wait()
        cut = variant == "cutfirst" or variant == "cutwhole" or (variant == "cutmember" and first >= 1_000_000)
        return self.answer(206 if ranged else 200, first, last, upto=CUT_AFTER if cut else None)

    def answer(self, status, first, last, upto=None, then_wait=False):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(last - first + 1))
        if status == 206:
            self.send_header("Content-Range", f"bytes {first}-{last}/{len(ARCHIVE)}")
        self.end_headers()
        body = ARCHIVE[first:last + 1]
        self.wfile.write(body if upto is None else body[:upto])
        self.wfile.flush()
        if then_wait:
            release.wait()
            self.wfile.write(body[upto:])
        elif upto is not None:
            self.close_connection = True  # less than announced, then the end of the connection


class TestServer(http.server.ThreadingHTTPServer):
    block_on_close = False  # a connection the browser opened and never used must not hold the end


def start_server(port=0):
    s = TestServer(("127.0.0.1", port), functools.partial(TestHandler, directory=root))
    threading.Thread(target=s.serve_forever, daemon=True).start()
    return s


server = start_server()
PORT = server.server_address[1]
BASE = f"http://127.0.0.1:{PORT}"

opts = webdriver.ChromeOptions()
opts.binary_location = "/usr/bin/chromium"
for a in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
          "--disable-component-update", "--disable-sync", "--user-data-dir=" + os.path.join(TMP, "chrome"),
          "--window-size=1100,900"]:
    opts.add_argument(a)
for a in chromium_sandbox_args():
    opts.add_argument(a)
d = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)
d.set_script_timeout(30)
d.set_page_load_timeout(60)


def wait_for(js, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        try:
            v = d.execute_script("return " + js)
        except JavascriptException:  # the page's scripts have not run yet
            v = None
        if v:
            return v
        time.sleep(0.05)
    return None


def failed_message():
    return wait_for("document.body.dataset.state === 'failed' && document.getElementById('message-text').textContent")


try:
    # serve_site: ranges, the compressed copies to a browser that takes them, and a download the
    # client gives up on ends without a traceback.
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        free = probe.getsockname()[1]
    srv = subprocess.Popen([sys.executable, os.path.join(HERE, "..", "..", "scripts", "serve_site.py"), "--port",
                            str(free), SITE], stderr=subprocess.PIPE, stdout=subprocess.DEVNULL)
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", free), timeout=1).close()
            break
        except OSError:
            time.sleep(0.05)
    wasm = open(os.path.join(SITE, "zvweb.wasm"), "rb").read()
    mtime = email.utils.formatdate(os.path.getmtime(os.path.join(SITE, "zvweb.wasm")) + 1, usegmt=True)
    size = len(ARCHIVE)
    best_encoding = "br" if os.path.exists(os.path.join(SITE, "zvweb.wasm.br")) else "gzip"  # brotli is optional
    best = open(os.path.join(SITE, "zvweb.wasm." + {"br": "br", "gzip": "gz"}[best_encoding]), "rb").read()
    for path, headers, status, want, encoding in [
            ("ZV17.DAT", {"Range": "bytes=10-19"}, 206, ARCHIVE[10:20], None),
            ("ZV17.DAT", {"Range": "bytes=-100"}, 206, ARCHIVE[-100:], None),
            ("ZV17.DAT", {"Range": f"bytes={size - 5}-{size + 99}"}, 206, ARCHIVE[-5:], None),
            ("ZV17.DAT", {"Range": f"bytes={size}-"}, 416, b"", None),
            ("ZV17.DAT", {"Range": "bytes=0-1,5-9"}, 200, ARCHIVE, None),  # several ranges: all of it
            ("zvweb.wasm", {"Accept-Encoding": "gzip, br"}, 200, best, best_encoding),
            ("zvweb.wasm", {"Accept-Encoding": "gzip, br;q=0"}, 200, open(os.path.join(SITE, "zvweb.wasm.gz"), "rb").read(), "gzip"),
            ("zvweb.wasm", {}, 200, wasm, None),
            ("zvweb.wasm", {"Accept-Encoding": "br", "Range": "bytes=0-3"}, 206, wasm[:4], None),  # a range: as it is
            ("zvweb.wasm", {"If-Modified-Since": mtime}, 304, b"", None)]:
        c = http.client.HTTPConnection("127.0.0.1", free, timeout=10)
        c.request("GET", "/" + path, headers=headers)
        r = c.getresponse()
        body = r.read()
        c.close()
        check(r.status == status and body == want and r.getheader("Content-Encoding") == encoding,
              f"serve_site.py: {path} {headers}: {r.status}, {len(body)} bytes, {r.getheader('Content-Encoding')}")
    for _ in range(5):  # a reader that reads a little of the archive and hangs up
        c = socket.create_connection(("127.0.0.1", free))
        c.sendall(b"GET /ZV17.DAT HTTP/1.1\r\nHost: x\r\n\r\n")
        c.recv(100)
        c.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")  # reset
        c.close()
    time.sleep(0.5)
    srv.terminate()
    err = srv.communicate(timeout=10)[1].decode(errors="replace")
    check("Traceback" not in err and len(err.splitlines()) <= 5,
          f"serve_site.py: aborted downloads leave no traceback ({len(err.splitlines())} lines on stderr)")

    # Archives cut short: the page names it, whichever answer was short.
    for variant, what in [("cutfile", "the server's copy cut short"),
                          ("cutfirst", "the first answer cut short"),
                          ("cutmember", "a member's answer cut short"),
                          ("cutwhole", "a server without ranges, its answer cut short")]:
        d.get(f"{BASE}/{variant}/?seed=1")
        msg = failed_message()
        check(bool(msg) and "incomplete" in msg, f"{what}: the page says so ({msg})")
        check(d.execute_script("return !document.getElementById('message').hidden"), f"{what}: the message shows")

    # A server without ranges: the program starts on the archive's first bytes all the same.
    d.get(f"{BASE}/noranges/?seed=1")
    check(bool(wait_for("zvStats.firstPictureAt > 0")), "a server without ranges: the title picture is drawn")

    # The first picture while the archive's middle is held back; a key to the menu; then the rest.
    d.get(f"{BASE}/stall/?seed=1")
    first = wait_for("zvStats.firstPictureAt > 0 && [zvStats.archiveReceived, zvStats.archiveTotal]")
    check(bool(first) and first[0] < first[1],
          f"the title picture is drawn before the whole archive has arrived ({first and first[0]} of {first and first[1]} bytes)")
    check(bool(wait_for("document.body.dataset.state === 'running'")), "the program runs while the archive streams in")
    time.sleep(0.8)
    drawn = d.execute_script("return zvStats.framesDrawn")
    ActionChains(d).send_keys(" ").perform()
    menu = wait_for(f"zvStats.framesDrawn > {drawn} + 1 && zvStats.textMode === false && [zvStats.archiveReceived, zvStats.archiveTotal]")
    check(bool(menu) and menu[0] < menu[1] and any(r for r in stalled if r[2]),
          f"a key brings the menu, its members fetched by range while the rest waits ({menu and menu[0]} bytes; "
          f"{len(stalled)} request(s) held)")
    release.set()
    done = wait_for("zvStats.archiveTotal > 0 && zvStats.archiveReceived === zvStats.archiveTotal")
    check(bool(done), "once let go, the rest of the archive arrives")
    check(d.execute_script("return document.body.dataset.state") == "running", "the program runs on")

    # The compressed copies as served, the manifest, and what Chromium says of installing it.
    d.get(f"{BASE}/main/?seed=1")
    wait_for("zvStats.firstPictureAt > 0")
    sizes = d.execute_script("""const e = performance.getEntriesByType('resource').find(r => r.name.endsWith('/zvweb.wasm'));
        return e && [e.encodedBodySize, e.decodedBodySize];""")
    check(bool(sizes) and 0 < sizes[0] < sizes[1] * 0.5,
          f"zvweb.wasm comes compressed ({sizes and sizes[0]} bytes for {sizes and sizes[1]})")
    kept = wait_for("window.zvOffline && zvOffline.archiveKept", timeout=40)
    check(bool(kept), "after one visit the service worker keeps the archive")
    manifest = d.execute_async_script("""const done = arguments[0];
        fetch(document.querySelector('link[rel=manifest]').href).then(r => r.json()).then(async m => {
          const icons = await Promise.all(m.icons.map(i => fetch(i.src).then(r => r.ok && r.headers.get('Content-Type'))));
          done([m.name, m.display, m.icons.map(i => i.sizes), icons]);
        }).catch(e => done(String(e)));""")
    check(isinstance(manifest, list) and manifest[0] == "Zentravolia 17" and manifest[1] == "standalone" and
          "512x512" in manifest[2] and all(t == "image/png" for t in manifest[3]),
          f"the manifest names the magazine, standalone, with its icons ({manifest})")
    errors = d.execute_cdp_cmd("Page.getInstallabilityErrors", {}).get("installabilityErrors", [])
    check(errors == [], f"Chromium finds the site installable ({errors})")
    caches = d.execute_async_script("const done = arguments[0]; caches.keys().then(done);")

    # Ranges from the kept copy, as the page asks for them: the bytes of the file.
    d.refresh()
    wait_for("zvStats.firstPictureAt > 0")
    got = d.execute_async_script("""const done = arguments[0];
        fetch('ZV17.DAT', {headers: {Range: 'bytes=1000-1015'}})
          .then(async r => done([r.status, r.headers.get('Content-Range'), Array.from(new Uint8Array(await r.arrayBuffer()))]));""")
    check(got == [206, f"bytes 1000-1015/{len(ARCHIVE)}", list(ARCHIVE[1000:1016])] and
          d.execute_script("return !!navigator.serviceWorker.controller"),
          f"the service worker answers a range from its copy ({got[:2] if got else got})")

    # A new build: a new worker, whose cache replaces the old one.
    sw = os.path.join(root, "main", "sw.js")
    text = open(sw).read()
    for stale in (sw, sw + ".gz", sw + ".br"):  # a deploy brings its compressed copies along
        if os.path.lexists(stale):
            os.remove(stale)
    with open(sw, "w") as f:
        f.write(text.replace("const BUILD = '", "const BUILD = 'next"))
    d.refresh()  # the browser finds the new worker; it takes over once the old one's pages are gone
    wait_for("zvStats.firstPictureAt > 0")
    # Chromium holds the new worker back while the old one has work of its own; on a busy machine
    # that takes a while, so the next visits come until it has taken over.
    after, since = None, time.time()
    while not after and time.time() - since < 120:
        d.get("about:blank")
        d.get(f"{BASE}/main/?seed=1")
        wait_for("zvStats.firstPictureAt > 0")
        after = wait_for("""window.zvCaches || (caches.keys().then(k => {
            const mine = k.filter(n => n.endsWith('/main/'));
            if (mine.length === 1 && mine[0].includes('next')) window.zvCaches = k; }), false)""", timeout=10)
    print(f"     (the new worker took over after {time.time() - since:.1f} s)")
    mine = lambda names: [n for n in names or [] if n.endswith("/main/")]  # noqa: E731
    if not check(len(mine(after)) == 1 and mine(after) != mine(caches),
                 f"a new build's worker replaces the cache ({mine(caches)} -> {mine(after)})"):
        print(d.execute_async_script("""const done = arguments[0];
            navigator.serviceWorker.getRegistration().then(r => done([r && ['installing', 'waiting', 'active'].map(k =>
              r[k] && [k, r[k].state, r[k].scriptURL]), !!navigator.serviceWorker.controller, window.zvOffline,
              zvStats.archiveReceived, zvStats.archiveTotal]))"""))
    has = d.execute_async_script("""const done = arguments[0];
        caches.keys().then(async k => { const c = await caches.open(k.find(n => n.endsWith('/main/')));
          done(!!(await c.match(new URL('ZV17.DAT', location.href).href))); });""")
    check(has, "the new cache has the archive at once (the old build's, the same bytes)")

    # No network: the server is gone, and the magazine opens all the same, either reader.
    server.shutdown()
    server.server_close()
    for query, what in [("?seed=1", "zv17"), ("?program=zv17b&seed=1&args=S+N", "zv17b")]:
        d.get(f"{BASE}/main/{query}")
        ok = wait_for("zvStats.framesDrawn > 0 && document.body.dataset.state === 'running'")
        check(bool(ok), f"with the server stopped, {what} opens from the kept copy")
    ActionChains(d).send_keys("0").perform()
    time.sleep(0.5)
    check(d.execute_script("return document.body.dataset.state") == "running", "and runs on without a network")
finally:
    release.set()
    d.quit()
    try:
        server.shutdown()
    except Exception:
        pass

check.finish("web data path")
