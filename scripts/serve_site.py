#!/usr/bin/env python3
"""Serves a directory on 127.0.0.1 with the right type for WebAssembly (scripts/web.sh, tests)."""
import argparse
import functools
import http.server


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".DAT": "application/octet-stream"}

    def log_message(self, *args):
        pass


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, default=8017)
    p.add_argument("directory")
    a = p.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), functools.partial(Handler, directory=a.directory))
    server.serve_forever()


if __name__ == "__main__":
    main()
