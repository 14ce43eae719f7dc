#!/usr/bin/env python3
"""Serves a directory on 127.0.0.1 as the site needs it (scripts/web.sh, tests): the right type for
WebAssembly, byte ranges (206) so that the page reads ZV17.DAT member by member, and the
pre-compressed copies beside the files (NAME.br, NAME.gz) with Content-Encoding to a browser that
accepts them. A download the browser gives up on ends quietly."""
import argparse
import email.utils
import functools
import http.server
import os
import re

# Compressed copies, best first, by the Accept-Encoding token that takes them.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
RANGE = re.compile(r"^bytes=(\d*)-(\d*)$")


def accepted(header):
    """The content codings an Accept-Encoding header allows (q > 0)."""
    out = set()
    for part in (header or "").split(","):
        token, _, params = part.strip().partition(";")
        q = 1.0
        m = re.search(r"q=([0-9.]+)", params)
        if m:
            try:
                q = float(m.group(1))
            except ValueError:
                q = 0.0
        if token and q > 0:
            out.add(token.strip().lower())
    return out


def byte_range(header, size):
    """(first, last) of a single-range header, None to send the whole file, or "unsatisfiable"."""
    m = RANGE.match((header or "").strip())
    if not m or (not m.group(1) and not m.group(2)):
        return None  # several ranges or another unit: the whole file, as a server may answer
    if not m.group(1):  # the last N bytes
        n = int(m.group(2))
        return (max(0, size - n), size - 1) if n > 0 and size > 0 else "unsatisfiable"
    first = int(m.group(1))
    last = min(int(m.group(2)), size - 1) if m.group(2) else size - 1
    if first >= size or last < first:
        return "unsatisfiable"
    return first, last


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".DAT": "application/octet-stream",
                      ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass

    def handle(self):
        try:
            super().handle()
        except (ConnectionResetError, BrokenPipeError, ConnectionAbortedError):
            self.close_connection = True  # the browser closed it (a reload, an aborted download)

    def finish(self):
        try:
            super().finish()
        except (ConnectionResetError, BrokenPipeError, ConnectionAbortedError):
            pass

    def send_head(self):
        self._remaining = None
        path = self.translate_path(self.path)
        if os.path.isdir(path) or not os.path.isfile(path):
            return super().send_head()  # directories (index.html, redirects) and 404 as ever
        ctype = self.guess_type(path)
        served, encoding = path, None
        ranged = self.headers.get("Range")
        if not ranged:  # a range counts in the file's own bytes: those are sent uncompressed
            ok = accepted(self.headers.get("Accept-Encoding"))
            for token, suffix in ENCODINGS:
                if token in ok and os.path.isfile(path + suffix):
                    served, encoding = path + suffix, token
                    break
        try:
            f = open(served, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        st = os.fstat(f.fileno())
        size = st.st_size
        since = self.headers.get("If-Modified-Since")
        if since and not ranged:
            try:
                unchanged = int(st.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError, IndexError, OverflowError):
                unchanged = False
            if unchanged:
                f.close()
                self.send_response(304)
                self.send_header("Cache-Control", "no-cache")
                self.end_headers()
                return None
        span = byte_range(ranged, size) if ranged else None
        if span == "unsatisfiable":
            f.close()
            self.send_response(416)
            self.send_header("Content-Range", f"bytes */{size}")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        if span:
            first, last = span
            f.seek(first)
            self.send_response(206)
            self.send_header("Content-Range", f"bytes {first}-{last}/{size}")
            length = last - first + 1
        else:
            self.send_response(200)
            length = size
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(length))
        self.send_header("Accept-Ranges", "bytes")
        self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
        self.send_header("Cache-Control", "no-cache")  # revalidated, so a new build shows at once
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if any(os.path.isfile(path + s) for _, s in ENCODINGS):
            self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        self._remaining = length
        return f

    def copyfile(self, source, outputfile):
        left = getattr(self, "_remaining", None)
        if left is None:
            return super().copyfile(source, outputfile)
        while left > 0:
            block = source.read(min(left, 64 * 1024))
            if not block:
                break
            outputfile.write(block)
            left -= len(block)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, default=8017)
    p.add_argument("directory")
    a = p.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), functools.partial(Handler, directory=a.directory))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
