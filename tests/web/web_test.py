#!/usr/bin/python3
"""The web page in a real browser: headless Chromium through chromium-driver, against the site
served on 127.0.0.1. Screens are compared pixel for pixel with the headless host's shots of the
same keys; screenshots go to build-web/screens/.

Usage: tests/web/web_test.py NATIVE_BUILD WEB_BUILD
"""
import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import functools
import http.server

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_common import read_png  # noqa: E402
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

NATIVE, WEB = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SITE = os.path.join(WEB, "site")
SCREENS = os.path.join(WEB, "screens")
SEED = "1"

failures = []


START = time.time()


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + f"[{time.time() - START:5.1f}s] " + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


# --- Scripts: one text for the page (&script=) and for the headless host.
ZV17_TO_ARTICLE = "wait 500\nkey Space\nwait 300\nkey End\nkey Up\nkey Enter\nwait 300\nkey Home\nkey Enter\nwait 500\n"
SCRIPTS = {
    # The first article of menu 8, one page on.
    "zv17_article": ZV17_TO_ARTICLE + "key PgDn\nwait 300\nshot s.png\n",
    # Atlantisz (fifth row of menu 1, second row there), six pages on: picture 3 on the left.
    "zv17_picture": "wait 500\nkey Space\nwait 300\nkey Home\n" + "key Down\nwait 30\n" * 4 +
                    "key Enter\nwait 300\nkey Home\nkey Down\nwait 30\nkey Enter\nwait 500\n" +
                    "key PgDn\nwait 30\n" * 6 + "wait 300\nshot s.png\n",
    # The settings screen from the picture in the middle of the bottom bar.
    "zv17_settings": "wait 500\nkey Space\nwait 300\nclick left 326 365\nwait 500\nshot s.png\n",
    # zv17b (S N, charset 0): the first article one page on, and the colour settings screen.
    "zv17b_article": "key 0\nwait 100\nkey Home\nkey Enter\nwait 50\nkey PgDn\nwait 50\nshot s.png\n",
    "zv17b_colour": "key 0\nwait 100\nkey End\nkey Up\nkey Enter\nwait 50\nkey Home\nkey Down\nkey Enter\n"
                    "wait 50\nkey Down 2\nwait 50\nshot s.png\n",
}
ARGS = {"zv17b_article": ["S", "N"], "zv17b_colour": ["S", "N"]}


def headless(name, dosdir):
    """Runs a script through the headless host; returns its shot and the DOS directory."""
    program = "zv17b" if name.startswith("zv17b") else "zv17"
    work = tempfile.mkdtemp(prefix="zvweb-")
    with open(os.path.join(work, "s.txt"), "w") as f:
        f.write(SCRIPTS[name])
    subprocess.run([os.path.join(NATIVE, "src/host", program), "--headless", "--seed", SEED, "--dir", dosdir,
                    "--script", "s.txt"] + ARGS.get(name, []), cwd=work, check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(work, "s.png"), "rb") as f:
        return read_png(f.read())


def dos_dir(files=None):
    d = tempfile.mkdtemp(prefix="zvdos-")
    shutil.copy(os.path.join(NATIVE, "issue/ZV17.DAT"), d)
    for name, data in (files or {}).items():
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)
    return d


# --- The served tree: the site, the test scripts beside it, and two broken copies.
root = tempfile.mkdtemp(prefix="zvsite-")
for variant in ("main", "damaged", "missing"):
    os.mkdir(os.path.join(root, variant))
    for f in os.listdir(SITE):
        if f == "ZV17.DAT" and variant != "main":
            continue
        os.symlink(os.path.abspath(os.path.join(SITE, f)), os.path.join(root, variant, f))
with open(os.path.join(root, "damaged", "ZV17.DAT"), "wb") as f:
    f.write(b"this is not the magazine's archive" * 100)
os.mkdir(os.path.join(root, "main", "scripts"))
for name, text in SCRIPTS.items():
    with open(os.path.join(root, "main", "scripts", name + ".txt"), "w") as f:
        f.write(text)

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))
from serve_site import Handler  # noqa: E402

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
threading.Thread(target=server.serve_forever, daemon=True).start()
BASE = f"http://127.0.0.1:{server.server_address[1]}"

# --- One browser for everything.
profile = tempfile.mkdtemp(prefix="zvchrome-")
opts = webdriver.ChromeOptions()
opts.binary_location = "/usr/bin/chromium"
for a in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
          "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile, "--window-size=1100,900",
          "--autoplay-policy=user-gesture-required"]:
    opts.add_argument(a)
if os.geteuid() == 0:
    opts.add_argument("--no-sandbox")  # Chromium's sandbox refuses root
opts.set_capability("goog:loggingPrefs", {"browser": "ALL"})
d = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)
os.makedirs(SCREENS, exist_ok=True)


def wait_for(js, timeout=20, what=""):
    end = time.time() + timeout
    while time.time() < end:
        v = d.execute_script("return " + js)
        if v:
            return v
        time.sleep(0.05)
    return None


def load(query, path="main"):
    d.get(f"{BASE}/{path}/{query}")
    return wait_for("document.body.dataset.state !== 'loading'", what=query)


def settle(quiet=0.6, timeout=15):
    """Waits until the page has drawn nothing new for `quiet` seconds."""
    if d.execute_script("return zvStats.textMode"):
        time.sleep(quiet)  # the cursor and blinking text draw new frames all the time
        return
    end = time.time() + timeout
    last, since = None, time.time()
    while time.time() < end:
        n = d.execute_script("return zvStats.framesDrawn")
        if n != last:
            last, since = n, time.time()
        elif time.time() - since >= quiet:
            return
        time.sleep(0.05)


def canvas_pixels():
    url = d.execute_script("return document.getElementById('canvas').toDataURL('image/png')")
    return read_png(base64.b64decode(url.split(",", 1)[1]))


def same_picture(a, b, what):
    if a[:2] != b[:2]:
        return check(False, f"{what}: canvas {a[0]}x{a[1]}, headless {b[0]}x{b[1]}")
    diff = sum(1 for i in range(0, len(a[2]), 3) if a[2][i:i + 3] != b[2][i:i + 3])
    return check(diff == 0, f"{what}: canvas equals the headless host's shot ({diff} pixels differ)")


def keys(*seq, pause=0.15):
    for k in seq:
        ActionChains(d).send_keys(k).perform()
        time.sleep(pause)


def chord(*modifiers_and_key):
    *modifiers, key = modifiers_and_key
    a = ActionChains(d)
    for m in modifiers:
        a.key_down(m)
    a.send_keys(key)
    for m in reversed(modifiers):
        a.key_up(m)
    a.perform()
    time.sleep(0.15)


def browser_errors(allowed=()):
    return [e["message"] for e in d.get_log("browser")
            if e["level"] == "SEVERE" and not any(s in e["message"] for s in allowed)]


def shot(name):
    d.save_screenshot(os.path.join(SCREENS, name))


try:
    # Both readers through the script language in virtual time: pixel-exact with the headless host.
    for name in SCRIPTS:
        program = "zv17b" if name.startswith("zv17b") else "zv17"
        args = "&args=" + "+".join(ARGS[name]) if name in ARGS else ""
        load(f"?program={program}&seed={SEED}&script={name}{args}")
        done = wait_for("document.body.dataset.state === 'script-done'", timeout=60)
        check(bool(done), f"{name}: the script ran to its end in the page")
        errors = d.execute_script("return zvStats.scriptErrors")
        check(errors == "", f"{name}: no script errors ({errors.strip()})")
        time.sleep(0.1)  # the last frame's animation frame
        same_picture(canvas_pixels(), headless(name, dos_dir()), f"{name} (&script)")
        if name == "zv17_picture":
            shot("zv17_article_picture.png")
        if name == "zv17b_colour":
            shot("zv17b_colour_settings.png")
    check(browser_errors() == [], "no errors in the browser console (scripted runs)")

    # zv17 with real key events: the title, the menu, an article one page on, the settings screen.
    load(f"?seed={SEED}")
    check(bool(wait_for("zvStats.firstPictureAt > 0")), "zv17: the title picture is drawn")
    check(bool(wait_for("document.body.dataset.state === 'running'")), "zv17: running")
    time.sleep(0.6)
    keys(" ")
    settle()
    shot("zv17_menu.png")
    # The whole menu, as the headless host draws it 300 ms after the key (the page once left the
    # program asleep through the ticks it waits on there, and drew the menu's text seconds late).
    SCRIPTS["zv17_menu"] = "wait 500\nkey Space\nwait 300\nshot s.png\n"
    same_picture(canvas_pixels(), headless("zv17_menu", dos_dir()), "zv17: a key on the title picture, the menu")
    keys(Keys.END, Keys.UP, Keys.ENTER)
    settle()
    keys(Keys.HOME, Keys.ENTER)
    settle()
    keys(Keys.PAGE_DOWN)
    settle()
    same_picture(canvas_pixels(), headless("zv17_article", dos_dir()), "zv17: real keys to an article, one page on")

    # Export with P: offered as a download, bytes exactly as the program wrote them.
    keys("p")
    name = wait_for("document.querySelector('a.export-raw') && document.querySelector('a.export-raw').download")
    check(bool(name) and name.startswith("ZV17#"), f"zv17: the export is offered as a download ({name})")
    got = d.execute_async_script("""
        const done = arguments[0];
        fetch(document.querySelector('a.export-raw').href).then(r => r.arrayBuffer())
          .then(b => done(Array.from(new Uint8Array(b))));""")
    ref = dos_dir()
    work = tempfile.mkdtemp()
    with open(os.path.join(work, "s.txt"), "w") as f:
        f.write(ZV17_TO_ARTICLE + "key PgDn\nwait 300\nkey p\nwait 300\n")
    subprocess.run([os.path.join(NATIVE, "src/host/zv17"), "--headless", "--seed", SEED, "--dir", ref, "--script",
                    "s.txt"], cwd=work, check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(ref, name or "none"), "rb") if name and os.path.exists(os.path.join(ref, name)) else \
            open(os.devnull, "rb") as f:
        want = f.read()
    check(bool(want) and bytes(got or []) == want, f"zv17: the download holds the exported bytes ({len(want)} bytes)")
    utf8 = d.execute_async_script("""
        const done = arguments[0];
        fetch(document.querySelector('a.export-utf8').href).then(r => r.text()).then(done);""")
    check("ő" in utf8 or "é" in utf8 or "á" in utf8, "zv17: the UTF-8 download has the Hungarian letters")

    # Bookmarks: Ctrl-F3 sets 3, its substitute Alt+Shift+4 sets 4 (Ctrl-F4).
    chord(Keys.CONTROL, Keys.F3)
    keys(Keys.PAGE_DOWN)
    settle()
    chord(Keys.ALT, Keys.SHIFT, "4")
    settle()

    # Sound: the first click starts it; samples leave the worklet and they are not silent.
    ActionChains(d).move_to_element(d.find_element("id", "canvas")).click().perform()
    check(bool(wait_for("zvStats.audioStarted", timeout=10)), "zv17: a click starts the sound")
    check(bool(wait_for("zvStats.audioPlayed > 20000 && zvStats.audioPeak > 0.001", timeout=10)),
          "zv17: the worklet plays the music (%s samples, peak %s)" %
          tuple(d.execute_script("return [zvStats.audioPlayed, zvStats.audioPeak]")))

    # Leave: back to menu 1, Esc, the closing screen, Enter. The page shows the console text.
    keys(Keys.ESCAPE, pause=0.6)
    keys(Keys.ESCAPE, pause=0.6)
    settle()
    keys(Keys.ESCAPE, pause=0.6)
    settle()
    keys(Keys.ENTER)
    check(bool(wait_for("document.body.dataset.state === 'exited'", timeout=10)), "zv17: the program ends")
    text = d.find_element("id", "message-text").text
    check(len(text.strip()) > 0, "zv17: the page shows the closing text")
    check(d.find_element("id", "restart").is_displayed(), "zv17: a 'start again' button")
    check(browser_errors() == [], "no errors in the browser console (zv17 by hand)")

    # The settings file survived: start again, Alt-F3 and the substitute Esc then 4 recall the
    # bookmarks, exactly as the headless host does with the same ZV17.CFG. That Esc goes to the
    # program at once, as in the other hosts: in the article it leaves it, and the 4 recalls.
    d.find_element("id", "restart").click()
    wait_for("document.body.dataset.state === 'running'")
    cfg = d.execute_async_script("""
        const done = arguments[0];
        const r = indexedDB.open('zentravolia17', 1);
        r.onsuccess = () => { const g = r.result.transaction('files').objectStore('files').get('ZV17.CFG');
                              g.onsuccess = () => done(g.result ? Array.from(g.result) : null); };""")
    check(cfg is not None and len(cfg) == 75, "zv17: ZV17.CFG is kept in IndexedDB")
    # Bookmark n is the 5-byte record at 25 + 5 (n - 1): its slot, then the top line.
    marks = [cfg[25 + 5 * (n - 1)] if cfg else 0 for n in (3, 4)]
    check(all(marks), f"zv17: bookmarks 3 (Ctrl-F3) and 4 (Alt+Shift+4) are in it (slots {marks})")
    lines = [int.from_bytes(bytes(cfg[26 + 5 * (n - 1):30 + 5 * (n - 1)]), "little") if cfg else 0 for n in (3, 4)]
    check(lines[1] > lines[0], f"zv17: bookmark 4 is a page further on (lines {lines})")
    cfgdir = dos_dir({"ZV17.CFG": bytes(cfg or [])})
    SCRIPTS["recall3"] = "wait 500\nkey Space\nwait 300\nkey Alt-F3\nwait 500\nshot s.png\n"
    SCRIPTS["recall4"] = "wait 500\nkey Space\nwait 300\nkey Alt-F4\nwait 500\nshot s.png\n"
    time.sleep(0.6)
    keys(" ")
    settle()
    chord(Keys.ALT, Keys.F3)
    settle()
    same_picture(canvas_pixels(), headless("recall3", cfgdir), "zv17 after a reload: Alt-F3 recalls bookmark 3")
    keys(Keys.ESCAPE, "4", pause=0.2)
    settle()
    same_picture(canvas_pixels(), headless("recall4", cfgdir), "zv17 after a reload: Esc then 4 recalls bookmark 4")

    # The page's link forgets what it kept.
    d.find_element("id", "forget").click()
    wait_for("document.body.dataset.state === 'running' && zvStats.framesDrawn > 0")
    kept = d.execute_async_script("""
        const done = arguments[0];
        const r = indexedDB.open('zentravolia17', 1);
        r.onsuccess = () => { const g = r.result.transaction('files').objectStore('files').count();
                              g.onsuccess = () => done(g.result); };""")
    check(kept == 0, f"the 'forget' link empties the stored settings ({kept} files left)")

    # zv17b by hand: its menu, and its screenshot.
    load(f"?program=zv17b&seed={SEED}&args=S+N")
    wait_for("document.body.dataset.state === 'running'")
    keys("0")
    settle()
    shot("zv17b_menu.png")
    keys(Keys.HOME, Keys.ENTER)
    settle()
    keys(Keys.PAGE_DOWN)
    settle()
    same_picture(canvas_pixels(), headless("zv17b_article", dos_dir()), "zv17b: real keys to an article, one page on")
    check(browser_errors() == [], "no errors in the browser console (zv17b by hand)")

    # A damaged and a missing archive: a clear message, not a blank canvas.
    load("", "damaged")
    msg = wait_for("document.body.dataset.state === 'failed' && document.getElementById('message-text').textContent")
    check(bool(msg) and "damaged" in msg, f"a damaged ZV17.DAT is named on the page ({msg})")
    shot("damaged_archive.png")
    load("", "missing")
    msg = wait_for("document.body.dataset.state === 'failed' && document.getElementById('message-text').textContent")
    check(bool(msg) and "404" in msg, f"a ZV17.DAT the server lacks is named on the page ({msg})")
    browser_errors(allowed=("404",))
finally:
    d.quit()
    server.shutdown()

print(f"web page: {len(failures)} failure(s)" if failures else "web page: all passed")
sys.exit(1 if failures else 0)
