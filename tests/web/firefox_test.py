#!/usr/bin/python3
"""The web page in Firefox: Debian's firefox-esr, headless, driven over its own Marionette port by
a small client of our own (web_common; Debian has no geckodriver), its sound going to a PulseAudio null sink of
the test's own. A key on the title gives the menu, pixel for pixel as the headless host draws it,
and ten seconds of music play without an underrun once the sound runs.

Usage: tests/web/firefox_test.py NATIVE_BUILD WEB_BUILD
"""
import base64
import functools
import http.server
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from serve_site import Handler  # noqa: E402
from web_common import Checks, Firefox, read_png, headless_shot  # noqa: E402

NATIVE, WEB = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SITE = os.path.join(WEB, "site")
SEED = "1"
check = Checks()


firefox = None
server = None
try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=SITE))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}"
    firefox = Firefox()
    m = firefox.m

    wait_for = m.wait_for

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

    # The key started the sound; after a second to settle, ten seconds without an underrun.
    check(bool(wait_for("zvStats.audioStarted", 10)), "firefox: the key starts the sound" +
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
except BaseException:
    if firefox:
        print("firefox's own output, last lines:\n" + firefox.log_tail(), flush=True)
    raise
finally:
    if firefox:
        if check.failures:
            print("firefox's own output, last lines:\n" + firefox.log_tail(), flush=True)
        firefox.close()
    if server:
        server.shutdown()

check.finish("firefox")
