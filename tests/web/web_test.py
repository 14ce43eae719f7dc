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
from web_common import Checks, chromium_sandbox_args, read_png  # noqa: E402
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scratch import scratch  # noqa: E402

NATIVE, WEB = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
scratch("zvwebtest-")  # every temporary folder below, and the browser's, go in here
SITE = os.path.join(WEB, "site")
SCREENS = os.path.join(WEB, "screens")
SEED = "1"

check = Checks()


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
for a in chromium_sandbox_args():
    opts.add_argument(a)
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
    """The picture the page shows, at its own size (the canvas holds it stretched)."""
    url = d.execute_script("return zvPicture()")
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


def to_article():
    """Real keys from menu 1 to the first article of menu 8, one page on (ZV17_TO_ARTICLE)."""
    keys(Keys.END, Keys.UP, Keys.ENTER)
    settle()
    keys(Keys.HOME, Keys.ENTER)
    settle()
    keys(Keys.PAGE_DOWN)
    settle()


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
    to_article()
    same_picture(canvas_pixels(), headless("zv17_article", dos_dir()), "zv17: real keys to an article, one page on")

    # Export with P: offered as a download, bytes exactly as the program wrote them.
    keys("p")
    name = wait_for("document.querySelector('a.export-raw') && document.querySelector('a.export-raw').download")
    check(bool(name) and name.startswith("ZV17#"), f"zv17: the export is offered as a download ({name})")
    notice = d.execute_script("const n = document.getElementById('notice'); return !n.hidden && "
                              "n.getBoundingClientRect().bottom <= innerHeight && n.querySelector('a.export-raw')"
                              " && n.querySelector('a.export-raw').download")
    check(notice == name, f"zv17: a notice over the page links the export ({notice})")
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

    # The settings file survived: start again, Alt-F3 and the stand-in Alt+4 recall the
    # bookmarks, exactly as the headless host does with the same ZV17.CFG. Esc leaves the
    # article first.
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
    keys(Keys.ESCAPE, pause=0.6)
    chord(Keys.ALT, "4")
    settle()
    same_picture(canvas_pixels(), headless("recall4", cfgdir), "zv17 after a reload: Alt+4 recalls bookmark 4")

    # The page's link forgets what it kept, and reloads: the check waits for the new page (the old
    # one still says 'running' until the reload cuts it off, and a script run there with it).
    d.execute_script("window.zvBeforeForget = true")
    d.find_element("id", "forget").click()
    wait_for("!window.zvBeforeForget && document.body.dataset.state === 'running' && zvStats.framesDrawn > 0")
    kept = d.execute_async_script("""
        const done = arguments[0];
        const r = indexedDB.open('zentravolia17', 1);
        r.onerror = () => done(-1);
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

    # --- What the page keeps when the reader leaves it without the exit screen: a reload.
    def stored(name):
        return d.execute_async_script("""
            const [name, done] = arguments;
            const r = indexedDB.open('zentravolia17', 1);
            r.onsuccess = () => { const g = r.result.transaction('files').objectStore('files').get(name);
                                  g.onsuccess = () => done(g.result instanceof Uint8Array ? Array.from(g.result)
                                                                                          : g.result ?? null); };""",
                                      name)

    def forget_all():
        d.execute_async_script("""
            const done = arguments[0];
            const r = indexedDB.open('zentravolia17', 1);
            r.onsuccess = () => { const t = r.result.transaction('files', 'readwrite');
                                  t.objectStore('files').clear(); t.oncomplete = () => done(0); };""")

    def click_at(x, y):
        """A mouse click at picture pixel (x, y) of the canvas."""
        r = d.execute_script("return document.getElementById('canvas').getBoundingClientRect().toJSON()")
        c = d.find_element("id", "canvas")
        ActionChains(d).move_to_element_with_offset(c, int((x + 0.5) * r["width"] / 640 - r["width"] / 2),
                                                    int((y + 0.5) * r["height"] / 400 - r["height"] / 2)).click().perform()
        time.sleep(0.3)

    # zv17: charset 4 and channel order 3-2-3 on the settings screen, bookmark 3 in an article;
    # then a reload. What is kept is exactly the ZV17.CFG the headless host's exit writes after
    # the same steps.
    load(f"?seed={SEED}")
    forget_all()
    load(f"?seed={SEED}")
    wait_for("zvStats.firstPictureAt > 0")
    time.sleep(0.6)
    keys(" ")
    settle()
    click_at(326, 365)
    settle()
    click_at(53, 261)
    click_at(589, 229)
    settle()
    keys(Keys.ESCAPE)
    settle()
    to_article()
    chord(Keys.CONTROL, Keys.F3)
    settle()
    d.refresh()
    wait_for("document.body.dataset.state === 'running'")
    cfg = stored("ZV17.CFG")
    ref = dos_dir()
    work = tempfile.mkdtemp(prefix="zvweb-")
    with open(os.path.join(work, "s.txt"), "w") as f:
        f.write("wait 500\nkey Space\nwait 300\nclick left 326 365\nwait 500\nclick left 53 261\nwait 300\n"
                "click left 589 229\nwait 300\nkey Esc\nwait 300\n" + ZV17_TO_ARTICLE +
                "key PgDn\nwait 300\nkey Ctrl-F3\nwait 300\nquit\n")
    subprocess.run([os.path.join(NATIVE, "src/host/zv17"), "--headless", "--seed", SEED, "--dir", ref, "--script",
                    "s.txt"], cwd=work, check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(ref, "ZV17.CFG"), "rb") as f:
        want = list(f.read())
    shutil.rmtree(ref)
    shutil.rmtree(work)
    check(cfg is not None and cfg[0] == 4 and cfg[1:4] == [3, 2, 3] and cfg[25 + 10] != 0,
          f"zv17 reloaded: charset 4, order 3-2-3 and bookmark 3 are kept ({cfg and cfg[:4]}, slot {cfg and cfg[35]})")
    check(cfg == want, "zv17 reloaded: the kept ZV17.CFG is the one its exit writes after the same steps")

    # zv17b: its three answers and a bookmark (Ctrl-F2) kept across a reload; the next start asks
    # for nothing, and the bookmark recalls the same page.
    load(f"?program=zv17b&seed={SEED}")
    forget_all()
    load(f"?program=zv17b&seed={SEED}")
    wait_for("zvStats.console.includes('Mono vagy')")
    keys("x", "s", "n", "0", pause=0.2)
    settle()
    keys(Keys.HOME, Keys.ENTER)
    settle()
    keys(Keys.PAGE_DOWN)
    settle()
    chord(Keys.CONTROL, Keys.F2)
    keys(Keys.ESCAPE)
    settle()
    d.refresh()
    wait_for("document.body.dataset.state === 'running' && zvStats.framesDrawn > 0")
    settle()
    answers = stored("zv17b answers")
    check(answers == {"mono": "S", "vga": "N", "charset": "0"}, f"zv17b reloaded: its three answers are kept ({answers})")
    console = d.execute_script("return zvStats.console")
    check("Mono vagy" not in console and "VGA vagy" not in console,
          "zv17b reloaded: the kept answers are its letters (no question for colour or VGA)")
    kjl = stored("ZV17.KJL")
    check(kjl is not None and len(kjl) == 50 and kjl[5] != 0, f"zv17b reloaded: bookmark 2 is kept ({kjl and kjl[5:10]})")
    chord(Keys.ALT, Keys.F2)
    settle()
    SCRIPTS["zv17b_recall"] = "key 0\nwait 100\nkey Home\nkey Enter\nwait 50\nkey PgDn\nwait 50\nshot s.png\n"
    ARGS["zv17b_recall"] = ["S", "N"]
    same_picture(canvas_pixels(), headless("zv17b_recall", dos_dir()), "zv17b reloaded: Alt-F2 recalls the page")
    forget_all()

    # --- Keys: only the programs' own are kept from the browser.
    load(f"?seed={SEED}")
    wait_for("document.body.dataset.state === 'running'")
    cases = [  # (code, key, ctrl, alt, shift, taken)
        ("KeyR", "r", True, False, False, False), ("F5", "F5", False, False, False, False),
        ("KeyL", "l", True, False, False, False), ("KeyF", "f", True, False, False, False),
        ("KeyP", "p", True, False, False, False), ("KeyD", "d", True, False, False, False),
        ("Equal", "=", True, False, False, False), ("Minus", "-", True, False, False, False),
        ("Digit0", "0", True, False, False, False), ("Tab", "Tab", False, False, False, False),
        ("F1", "F1", False, False, False, False), ("KeyF", "f", False, True, False, False),
        ("PageDown", "PageDown", False, False, False, True), ("F3", "F3", True, False, False, True),
        ("F3", "F3", False, True, False, True), ("Digit4", "4", False, True, False, True),
        ("Digit4", "$", False, True, True, True), ("KeyP", "p", False, False, False, True),
        ("Escape", "Escape", False, False, False, True), ("Space", " ", False, False, False, True),
    ]
    got = d.execute_script("""
        return arguments[0].map(([code, key, ctrlKey, altKey, shiftKey]) => {
          const e = new KeyboardEvent('keydown', { code, key, ctrlKey, altKey, shiftKey, bubbles: true, cancelable: true });
          document.getElementById('canvas').dispatchEvent(e);
          return e.defaultPrevented;
        });""", [list(c[:5]) for c in cases])
    wrong = [f"{'Ctrl+' if c[2] else ''}{'Alt+' if c[3] else ''}{'Shift+' if c[4] else ''}{c[0]}"
             for c, g in zip(cases, got) if g != c[5]]
    check(not wrong, "keys: the browser's own pass (Ctrl+R, F5, Ctrl+L/F/P/D, zoom, Tab), the programs' are taken"
          f" (wrong: {wrong})")

    # --- Picture sizes: the canvas fills the viewport at 4:3, phones with their keys on the screen.
    def emulate(w, h, phone):
        d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                          {"width": w, "height": h, "deviceScaleFactor": 3 if phone else 1, "mobile": phone})
        d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": phone, "maxTouchPoints": 5 if phone else 1})

    for w, h, phone in [(390, 844, True), (844, 390, True), (1280, 720, False), (1920, 1080, False)]:
        emulate(w, h, phone)
        load(f"?seed={SEED}")
        wait_for("zvStats.firstPictureAt > 0")
        time.sleep(0.3)
        r, keyboxes, vw, vh = d.execute_script("""
            const r = document.getElementById('canvas').getBoundingClientRect().toJSON();
            const keys = [...document.querySelectorAll('#keybar button')].filter((b) => b.offsetParent)
              .map((b) => b.getBoundingClientRect().toJSON());
            return [r, keys, innerWidth, innerHeight];""")
        fills = abs(r["width"] - vw) <= 2 or abs(r["height"] - vh) <= 2
        ratio = r["width"] / r["height"]
        inside = r["left"] >= -0.5 and r["top"] >= -0.5 and r["right"] <= vw + 0.5 and r["bottom"] <= vh + 0.5
        check(fills and abs(ratio - 4 / 3) < 0.01 and inside,
              f"{vw}x{vh}: the picture fills the viewport at 4:3 ({r['width']:.1f}x{r['height']:.1f} at "
              f"{r['left']:.1f},{r['top']:.1f})")
        if phone:
            over = [k for k in keyboxes if k["left"] < r["right"] - 0.5 and k["right"] > r["left"] + 0.5 and
                    k["top"] < r["bottom"] - 0.5 and k["bottom"] > r["top"] + 0.5]
            check(len(keyboxes) >= 21 and not over,
                  f"{vw}x{vh} touch: {len(keyboxes)} keys on the screen, none over the picture ({len(over)})")
        else:
            check(not keyboxes, f"{vw}x{vh} desktop: no keys on the screen ({len(keyboxes)})")
        shot(f"viewport_{vw}x{vh}.png")
        if phone and w < h:
            # A tap starts the sound, and the on-screen Esc and swipes reach the program.
            time.sleep(0.4)
            cx, cy = r["left"] + r["width"] / 2, r["top"] + r["height"] / 2
            for kind in ("touchStart", "touchEnd"):
                d.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints":
                                  [{"x": cx, "y": cy}] if kind == "touchStart" else []})
            check(bool(wait_for("zvStats.audioStarted", timeout=10)), "390x844 touch: a tap starts the sound")
            # The tap clicked there (the title gives way to the menu); a swipe up pages down.
            settle()
            for kind, y in (("touchStart", cy), ("touchMove", cy - 60), ("touchMove", cy - 120), ("touchEnd", 0)):
                d.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints":
                                  [{"x": cx, "y": y}] if kind != "touchEnd" else []})
            settle()
            SCRIPTS["tap_swipe"] = "wait 500\nclick left 320 200\nwait 300\nkey PgDn\nwait 300\nshot s.png\n"
            same_picture(canvas_pixels(), headless("tap_swipe", dos_dir()),
                         "390x844 touch: a tap clicks at its place, a swipe up is PgDn")
            check(d.execute_script("return window.scrollY === 0 && document.documentElement.scrollHeight <= innerHeight + 1"),
                  "390x844 touch: the page does not scroll")
    d.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})

    # --- zv17b has no sound card: no audio context, no sound controls; zv17 makes its one.
    d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
        window.zvContexts = 0;
        const Real = window.AudioContext;
        window.AudioContext = class extends Real { constructor(...a) { super(...a); window.zvContexts++; } };"""})
    for program, contexts in (("zv17b", 0), ("zv17", 1)):
        load(f"?program={program}&seed={SEED}&args=S+N")
        wait_for("zvStats.framesDrawn > 0")
        keys("0", pause=0.5)
        ActionChains(d).move_to_element(d.find_element("id", "canvas")).click().perform()
        time.sleep(0.5)
        made, controls = d.execute_script("return [zvContexts, !document.getElementById('sound').hidden ||"
                                          " !document.getElementById('sound-hint').hidden]")
        check(made == contexts and controls == (contexts > 0),
              f"{program}: {made} audio context(s), sound controls {'shown' if controls else 'absent'}")
    # A browser that refuses to store (a full quota, a private window): the page says so.
    d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
        if (location.search.includes('refuse-storage'))
          IDBObjectStore.prototype.put = () => { throw new DOMException('no room', 'QuotaExceededError'); };"""})
    forget_all()
    load(f"?program=zv17b&seed={SEED}&refuse-storage")
    check(bool(wait_for("zvStats.console.includes('Mono vagy')")), "zv17b with nothing kept asks its questions")
    keys("s", "n", "0", pause=0.2)
    warning = wait_for("!document.getElementById('store-warning').hidden && "
                       "document.getElementById('store-warning').textContent", timeout=5)
    check(bool(warning) and "storage is full" in warning, f"a store the browser refuses is said on the page ({warning})")
    load(f"?seed={SEED}&args=S+N")
    wait_for("zvStats.framesDrawn > 0")
    keys("0", pause=0.5)
    ActionChains(d).move_to_element(d.find_element("id", "canvas")).click().perform()
    wait_for("zvStats.audioStarted")
    # Mute gives the keyboard back to the magazine.
    d.find_element("id", "mute").click()
    check(d.execute_script("return document.activeElement === document.getElementById('canvas')"),
          "zv17: after Mute the keys go to the magazine again")
    d.find_element("id", "mute").click()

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

check.finish("web page")
