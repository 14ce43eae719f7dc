#!/usr/bin/env python3
"""The layers of the build, drawn from CMake's own link graph.

  link_graph.py [BUILD_DIR]            print the diagram (BUILD_DIR: a configured native build, default build)
  link_graph.py --write DOC [BUILD_DIR]  put it into DOC between the lines "<!-- link graph -->" and
                                         "<!-- /link graph -->"

It asks CMake for the graph (cmake --graphviz) of the configured build, keeps the project's libraries
and the executables that ship, and ranks each library by the longest chain of libraries below it, so
that a row links only rows beneath it. Each library is listed with the libraries it links directly,
less those it reaches through another, and with the outside libraries it links itself.
"""
import collections
import os
import re
import subprocess
import sys
import tempfile

NODE = re.compile(r'^\s*"(node\d+)" \[ label = "([^"]*)", shape = (\w+) \];')
EDGE = re.compile(r'^\s*"(node\d+)" -> "(node\d+)"')
OURS = re.compile(r"^(zv_|zvdat_)")
SHIPPED = ("zv17", "zv17b", "zvdat")
LIBRARY_SHAPES = ("octagon", "pentagon")
BEGIN, END = "<!-- link graph -->", "<!-- /link graph -->"
# Outside libraries under the names a reader knows them by.
OUTSIDE = {"PkgConfig::SDL2": "SDL2", "PNG::PNG": "libpng", "ZLIB::ZLIB": "zlib", "PkgConfig::NCURSESW": "ncurses",
           "PkgConfig::CHAFA": "chafa", "Threads::Threads": "threads", "PkgConfig::IMAGEQUANT": "libimagequant"}


def read_graph(build):
    with tempfile.TemporaryDirectory(prefix="zv-link-graph-") as tmp:
        dot = os.path.join(tmp, "graph.dot")
        subprocess.run(["cmake", "-S", ".", "-B", build, f"--graphviz={dot}"], check=True, stdout=subprocess.DEVNULL)
        with open(dot, encoding="utf-8") as f:
            text = f.read()
    names, shapes, links = {}, {}, collections.defaultdict(set)
    for line in text.splitlines():
        if m := NODE.match(line):
            names[m[1]], shapes[m[2]] = m[2], m[3]
        elif m := EDGE.match(line):
            links[m[1]].add(m[2])
    graph = collections.defaultdict(set)
    for source, targets in links.items():
        for target in targets:
            graph[names[source]].add(names[target])
    return graph, shapes


def diagram(graph, shapes):
    libraries = {n for n, s in shapes.items() if OURS.match(n) and s in LIBRARY_SHAPES}
    below = {n: {t for t in graph[n] if t in libraries} for n in libraries | set(SHIPPED)}

    def reach(n, seen=None):
        seen = set() if seen is None else seen
        for t in below[n]:
            if t not in seen:
                seen.add(t)
                reach(t, seen)
        return seen

    direct = {n: sorted(t for t in below[n] if not any(t in reach(o) for o in below[n] if o != t)) for n in below}
    rank = {}

    def rank_of(n):
        if n not in rank:
            rank[n] = 1 + max((rank_of(t) for t in below[n]), default=-1)
        return rank[n]

    rows = collections.defaultdict(list)
    for n in libraries:
        rows[rank_of(n)].append(n)
    width = max(len(n) for n in below)
    out = ["executables"] + [f"  {n.ljust(width)}  → {', '.join(direct[n])}" for n in SHIPPED if n in below]
    for r in sorted(rows, reverse=True):
        out.append(f"rank {r}")
        for n in sorted(rows[r]):
            outside = sorted(OUTSIDE[t] for t in graph[n] if t in OUTSIDE)
            line = f"  {n.ljust(width)}  → {', '.join(direct[n]) or '—'}"
            if outside:
                line += f"   (outside: {', '.join(outside)})"
            out.append(line.rstrip())
    return "\n".join(out) + "\n"


def main(argv):
    doc = None
    if argv[:1] == ["--write"]:
        if len(argv) < 2:
            sys.exit(__doc__)
        doc, argv = argv[1], argv[2:]
    build = argv[0] if argv else "build"
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    if not os.path.isfile(os.path.join(build, "CMakeCache.txt")):
        sys.exit(f"link_graph: {build} is not a configured build (scripts/build.sh makes build/)")
    text = diagram(*read_graph(build))
    if doc is None:
        sys.stdout.write(text)
        return
    with open(doc, encoding="utf-8") as f:
        content = f.read()
    start, end = content.find(BEGIN), content.find(END)
    if start < 0 or end < start:
        sys.exit(f"{doc}: no lines {BEGIN} and {END} to write between")
    block = f"{BEGIN}\n```\n{text}```\n"
    with open(doc, "w", encoding="utf-8") as f:
        f.write(content[:start] + block + content[end:])


if __name__ == "__main__":
    main(sys.argv[1:])
