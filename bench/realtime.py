#!/usr/bin/env python3
"""Real-time figures of the readers, as a user meets them: key and click to the frame on screen,
and idle CPU per screen, in a real X server (Xvfb) with XTest input and the screen read back
from the window (XGetImage), and the terminal host in tmux (send-keys, capture-pane).

    bench/realtime.py [--bin build-release/src/host] [--issue build-release/issue] [--quick]

Prints one table. Needs Xvfb, xdotool and tmux (scripts/setup.sh installs them); a Release build
gives the figures users get. Not a test: the figures depend on the machine and its load.
"""
import argparse
import ctypes
import ctypes.util
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# --- X through ctypes: libX11 for the picture, libXtst for the input ---------------------------


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p),
                ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class X:
    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)
        # A window that goes away between two reads is no reason to stop.
        self.on_error = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        self.x11.XSetErrorHandler(self.on_error)

    def grab(self, window, w, h):
        img = self.x11.XGetImage(self.dpy, window, 0, 0, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not img:
            return None
        data = ctypes.string_at(img.contents.data, img.contents.bytes_per_line * img.contents.height)
        img.contents.destroy_image(ctypes.cast(img, ctypes.c_void_p))
        return data

    def key(self, name, down):
        code = self.x11.XKeysymToKeycode(self.dpy, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1 if down else 0, 0)
        self.x11.XFlush(self.dpy)

    def tap(self, name):
        self.key(name, True)
        self.key(name, False)

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x11.XFlush(self.dpy)

    def button(self, down):
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1 if down else 0, 0)
        self.x11.XFlush(self.dpy)


# --- measuring --------------------------------------------------------------------------------


def cpu_ns(pid):
    """CPU time of a process's threads in nanoseconds: all of them, and its audio thread's."""
    total = audio = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                ns = int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{task}/comm") as f:
                name = f.read()
        except OSError:
            continue
        total += ns
        audio += ns if name.startswith("SDLAudio") else 0
    return total, audio


def idle_cpu(pid, seconds):
    """Per cent of a core: the whole process, and its audio thread (the synthesiser). Measured
    from 2.5 s after the screen came, so that what a screen does once as it opens is left out."""
    time.sleep(2.5)
    (a, aa), t0 = cpu_ns(pid), time.monotonic()
    time.sleep(seconds)
    (b, bb), span = cpu_ns(pid), (time.monotonic() - t0) * 1e9
    return (b - a) / span * 100, (bb - aa) / span * 100


def settle(read, since, timeout, quiet):
    """Seconds from `since` to the picture (as `read` gives it) that then stays for `quiet`
    seconds: the screen reached. None when it does not settle within `timeout`."""
    last, last_at = read(), time.perf_counter()
    while time.perf_counter() - since < timeout:
        picture = read()
        now = time.perf_counter()
        if picture != last:
            last, last_at = picture, now
        elif now - last_at >= quiet:
            return max(0.0, last_at - since)
    return None


class Screen:
    """The reader's window, read back as it is on screen."""

    def __init__(self, x, window, w, h):
        self.x, self.window, self.w, self.h = x, window, w, h

    def image(self):
        return self.x.grab(self.window, self.w, self.h)

    def first_change(self, since, reference, timeout):
        """Seconds from `since` to the first picture unlike `reference`, or None."""
        while time.perf_counter() - since < timeout:
            img = self.image()
            if img is not None and img != reference:
                return time.perf_counter() - since
        return None

    def settle(self, since, timeout, quiet=0.6):
        return settle(self.image, since, timeout, quiet)

    def wait_still(self, quiet=0.4, timeout=20):
        self.settle(time.perf_counter(), timeout, quiet)


def fmt_ms(values):
    v = [x * 1000 for x in values if x is not None]
    if not v:
        return "none seen"
    v.sort()
    p90 = v[min(len(v) - 1, int(len(v) * 0.9))]
    return f"mean {statistics.mean(v):.0f} ms, p90 {p90:.0f}, max {v[-1]:.0f} (n={len(v)})"


# --- the programs -----------------------------------------------------------------------------


class Reader:
    def __init__(self, args, display, program, extra, env=None):
        self.dir = tempfile.mkdtemp(prefix="zvbench")
        shutil.copy(os.path.join(args.issue, "ZV17.DAT"), self.dir)
        # Settings of its own: the readers remember window options (--no-sound among them), and
        # neither the user's nor another run's may decide whether this one plays.
        e = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=self.dir)
        e.pop("SDL_VIDEODRIVER", None)
        e.update(env or {})
        self.proc = subprocess.Popen([os.path.join(args.bin, program), "--dir", self.dir, "--scale", "1"] + extra,
                                     env=e, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.proc.pid)],
                             env=e, capture_output=True, text=True, timeout=20).stdout.split()
        self.window = int(out[-1])
        geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(self.window)], env=e,
                             capture_output=True, text=True).stdout
        g = dict(line.split("=") for line in geo.split())
        self.left, self.top, self.w, self.h = int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])
        subprocess.run(["xdotool", "windowfocus", "--sync", str(self.window)], env=e, timeout=10)

    def close(self):
        self.proc.kill()
        self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def key_latency(x, screen, key, n, gap=(0.15, 0.3), settle=False, timeout=2.0):
    out = []
    for _ in range(n):
        time.sleep(random.uniform(*gap))
        ref = screen.image()
        t0 = time.perf_counter()
        x.key(key, True)
        x.key(key, False)
        out.append(screen.settle(t0, timeout, 0.5) if settle else screen.first_change(t0, ref, timeout))
    return out


def zv17_figures(args, display, x, rows):
    title, menu, opened, left, viewer, clicks40, clicks15, click_lat = [], [], [], [], [], [], [], []
    cpu = {}
    for launch in range(args.launches):
        r = Reader(args, display, "zv17", ["--seed", str(launch + 1), "--sound"], {"SDL_AUDIODRIVER": "dummy"})
        s = Screen(x, r.window, r.w, r.h)
        x.move(r.left + r.w - 5, r.top + r.h - 5)
        s.wait_still(0.8)  # the title picture
        if launch == 0:
            cpu["zv17 title picture"] = idle_cpu(r.proc.pid, args.idle)
        t0 = time.perf_counter()
        x.tap("Return")
        # Still for 2.5 s: a menu whose text came a second or two after its panel counts to the text.
        title.append(s.settle(t0, 8, 2.5))
        if launch == 0:
            cpu["zv17 menu, music playing"] = idle_cpu(r.proc.pid, args.idle)
            menu += key_latency(x, s, "Down", args.keys)
            x.tap("Home")
            s.wait_still()
            # Clicks on rows 2 and 1 in turn, each from a highlight elsewhere (Home, End), so a
            # lost click never turns the next into a second click on the highlighted row.
            for hold, seen in ((0.040, clicks40), (0.015, clicks15)):
                for i in range(args.clicks):
                    x.tap("Home" if i % 2 == 0 else "End")
                    row = 2 if i % 2 == 0 else 1
                    x.move(r.left + 325, r.top + int((rows[row]) * r.h / 400))
                    s.wait_still(0.25)
                    ref = s.image()
                    t0 = time.perf_counter()
                    x.button(True)
                    time.sleep(hold)
                    x.button(False)
                    d = s.first_change(t0, ref, 0.6)
                    seen.append(d is not None)
                    click_lat.append(d)
                x.move(r.left + r.w - 5, r.top + r.h - 5)
            x.tap("Home")
            s.wait_still()
        t0 = time.perf_counter()
        x.tap("Return")
        opened.append(s.settle(t0, 5, 0.8))
        if launch == 0:
            cpu["zv17 article"] = idle_cpu(r.proc.pid, args.idle)
            viewer += key_latency(x, s, "Down", args.keys // 2, gap=(0.05, 0.15))
            viewer += key_latency(x, s, "Up", args.keys // 2, gap=(0.05, 0.15))
        t0 = time.perf_counter()
        x.tap("Escape")
        left.append(s.settle(t0, 5, 0.8))
        r.close()
    r = Reader(args, display, "zv17", ["--seed", "1", "--no-sound"])
    s = Screen(x, r.window, r.w, r.h)
    s.wait_still(0.8)
    x.tap("Return")
    s.wait_still(0.8)
    cpu["zv17 menu, --no-sound"] = idle_cpu(r.proc.pid, args.idle)
    r.close()
    return [
        ("zv17 menu: Down key -> new highlight on screen", fmt_ms(menu)),
        ("zv17 title picture: key -> menu on screen", fmt_ms(title)),
        ("zv17 open an article (Enter -> article on screen)", fmt_ms(opened)),
        ("zv17 leave an article (Esc -> menu on screen)", fmt_ms(left)),
        ("zv17 clicks on menu rows held 40 ms", f"{sum(clicks40)} of {len(clicks40)} seen"),
        ("zv17 clicks on menu rows held 15 ms", f"{sum(clicks15)} of {len(clicks15)} seen"),
        ("zv17 click -> new highlight (from the press; the menu acts on the release)", fmt_ms(click_lat)),
        ("zv17 viewer: Down/Up key -> text moved", fmt_ms(viewer)),
    ], cpu


def zv17b_window_figures(args, display, x):
    cpu = {}
    r = Reader(args, display, "zv17b", ["--seed", "1", "--sound", "S", "V", "1"], {"SDL_AUDIODRIVER": "dummy"})
    s = Screen(x, r.window, r.w, r.h)
    x.move(r.left + r.w - 5, r.top + r.h - 5)
    s.wait_still(0.8)
    cpu["zv17b window, title picture"] = idle_cpu(r.proc.pid, args.idle)
    t0 = time.perf_counter()
    x.tap("Return")
    title = s.settle(t0, 5, 0.8)
    cpu["zv17b window, menu"] = idle_cpu(r.proc.pid, args.idle)
    menu = key_latency(x, s, "Down", args.keys)
    x.tap("Home")
    s.wait_still()
    t0 = time.perf_counter()
    x.tap("Return")
    opened = s.settle(t0, 5, 0.8)
    cpu["zv17b window, article"] = idle_cpu(r.proc.pid, args.idle)
    viewer = key_latency(x, s, "Down", args.keys // 2, gap=(0.05, 0.15))
    viewer += key_latency(x, s, "Up", args.keys // 2, gap=(0.05, 0.15))
    t0 = time.perf_counter()
    x.tap("Escape")
    left = s.settle(t0, 5, 0.8)
    r.close()
    return [
        ("zv17b window: title picture: key -> menu", fmt_ms([title])),
        ("zv17b window: menu Down -> new highlight", fmt_ms(menu)),
        ("zv17b window: open / leave an article", f"{fmt_ms([opened])} / {fmt_ms([left])}"),
        ("zv17b window: viewer Down/Up -> text moved", fmt_ms(viewer)),
    ], cpu


# --- the terminal host in tmux ----------------------------------------------------------------


class Tmux:
    def __init__(self, args, socket):
        self.socket = socket
        self.dir = tempfile.mkdtemp(prefix="zvbench")
        shutil.copy(os.path.join(args.issue, "ZV17.DAT"), self.dir)
        cmd = f"{os.path.join(args.bin, 'zv17b')} --term --dir {self.dir} --seed 1 S V 1"
        self.run("new-session", "-d", "-s", "zv", "-x", "100", "-y", "30", cmd)
        time.sleep(0.3)
        found = subprocess.run(["pgrep", "-f", "--", f"--dir {self.dir}"], capture_output=True, text=True).stdout
        if not found:
            self.close()
            raise RuntimeError("zv17b --term did not start in tmux")
        self.pid = int(found.split()[0])

    def run(self, *a):
        return subprocess.run(["tmux", "-L", self.socket] + list(a), capture_output=True, text=True).stdout

    def pane(self, colours=True):
        return self.run("capture-pane", "-p", "-t", "zv", *(["-e"] if colours else []))

    def keys(self, *k):
        self.run("send-keys", "-t", "zv", *k)

    def until(self, since, test, timeout, colours=True):
        while time.perf_counter() - since < timeout:
            p = self.pane(colours)
            if test(p):
                return time.perf_counter() - since
        return None

    def settle(self, since, timeout, quiet=0.5):
        return settle(self.pane, since, timeout, quiet)

    def close(self):
        self.run("kill-server")
        shutil.rmtree(self.dir, ignore_errors=True)


def term_figures(args):
    cpu = {}
    t = Tmux(args, f"zvbench{os.getpid()}")
    try:
        t.settle(time.perf_counter(), 10, 0.8)
        cpu["zv17b --term in tmux, title picture"] = idle_cpu(t.pid, args.idle)
        t0 = time.perf_counter()
        t.keys("Enter")
        title = t.until(t0, lambda p: "Kil" in p, 10, colours=False)
        t.settle(time.perf_counter(), 10, 0.5)
        cpu["zv17b --term in tmux, menu"] = idle_cpu(t.pid, args.idle)
        menu = []
        for _ in range(args.keys):
            time.sleep(random.uniform(0.15, 0.3))
            ref = t.pane()
            t0 = time.perf_counter()
            t.keys("Down")
            menu.append(t.until(t0, lambda p: p != ref, 3))
        t.keys("Home")
        t.settle(time.perf_counter(), 5, 0.4)
        ref = t.pane()
        t0 = time.perf_counter()
        t.keys("Enter")
        t.until(t0, lambda p: p != ref, 5)
        t.settle(time.perf_counter(), 10, 0.5)
        cpu["zv17b --term in tmux, article"] = idle_cpu(t.pid, args.idle)
        t0 = time.perf_counter()
        t.keys("Escape")
        back = t.until(t0, lambda p: "Kil" in p, 5, colours=False)
    finally:
        t.close()
    return [
        ("zv17b --term: title picture -> text", fmt_ms([title])),
        ("zv17b --term: menu Down -> new highlight", fmt_ms(menu)),
        ("zv17b --term: Esc back from an article", fmt_ms([back])),
    ], cpu


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bin", default=os.path.join(here, "..", "build-release", "src", "host"))
    ap.add_argument("--issue", default=os.path.join(here, "..", "build-release", "issue"))
    ap.add_argument("--keys", type=int, default=20)
    ap.add_argument("--clicks", type=int, default=20)
    ap.add_argument("--launches", type=int, default=3)
    ap.add_argument("--idle", type=float, default=5.0, help="seconds of each idle CPU measure")
    ap.add_argument("--quick", action="store_true", help="fewer samples")
    args = ap.parse_args()
    if args.quick:
        args.keys, args.clicks, args.launches, args.idle = 8, 6, 1, 2.0
    random.seed(1)
    # A display number nobody holds, and the server up before anything talks to it.
    number = next(n for n in range(90 + os.getpid() % 100, 400) if not os.path.exists(f"/tmp/.X{n}-lock"))
    display = f":{number}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(200):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                break
            time.sleep(0.05)
        time.sleep(0.2)
        x = X(display)
        rows = {1: 144, 2: 160}  # the main menu's first two rows (picture lines, 8 rows)
        table, cpu = [], {}
        for part in (lambda: zv17_figures(args, display, x, rows), lambda: zv17b_window_figures(args, display, x),
                     lambda: term_figures(args)):
            t, c = part()
            for k, v in t:
                print(f"  {k}: {v}", file=sys.stderr)
            table += t
            cpu.update(c)
        table += [(f"idle CPU: {k}", f"{v:.2f} % of a core" + (f" ({a:.2f} of it the audio thread)" if a > 0.005 else ""))
                  for k, (v, a) in cpu.items()]
    finally:
        xvfb.kill()
        xvfb.wait()
    width = max(len(k) for k, _ in table)
    print(f"| {'Measured (' + os.path.relpath(args.bin) + ')':<{width}} | figure |")
    print(f"|{'-' * (width + 2)}|---|")
    for k, v in table:
        print(f"| {k:<{width}} | {v} |")


if __name__ == "__main__":
    sys.exit(main())
