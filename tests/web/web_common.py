"""What the browser tests share: PNG pixels, and the headless host's shot of a script."""
import os
import shutil
import struct
import subprocess
import tempfile
import zlib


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
