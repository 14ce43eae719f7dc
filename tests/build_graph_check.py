#!/usr/bin/env python3
"""Checks of the build graph that the compiler cannot make.

  build_graph_check.py includes SOURCE_DIR
      No include circle between the files of one library (one directory of src/ or tools/).
      A file pair x.h / x.cpp is one component: x.cpp including y.h while y.h or y.cpp
      includes x.h is a circle, as is a header including another that includes it back.
      No file there includes a .cpp (which would compile it into a second target).
  build_graph_check.py crossings SOURCE_DIR
      No file of src/ includes one of tools/, and no file of tools/ or src/formats one of the
      programs or hosts (src/reader, src/textreader, src/host): the rule of `links`, for
      headers too.
  build_graph_check.py sources SOURCES.tsv
      No source file compiled into two targets (SOURCES.tsv: the configure step's list of
      "target<TAB>source" lines, cmake/ZvBuildGraph.cmake).

  build_graph_check.py links LINKS.tsv [--add TARGET LINKED]...
      The toolkit and the programs link apart: no target made in src/ (the programs, their
      layers, the hosts, the readers) links one made in tools/ (the toolkit), and no target of
      tools/ or src/formats links a program (src/reader, src/textreader) or a host (src/host),
      directly or through others. LINKS.tsv: the configure step's "target<TAB>directory<TAB>linked" lines;
      --add puts an arrow in first (to see the check catch it).

Exits 1 naming what it found, 0 when there is nothing.
"""
import collections
import os
import re
import sys

TREES = ("src", "tools")
EXTENSIONS = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)

# The machine holds its devices by value and so includes their headers; a device reaches only
# the small interfaces of the board (pc/board.h), never the machine, so no circle is allowed.
MACHINE = "src/pc/pc.h"


def component(path):
    return os.path.splitext(path)[0]


def read_includes(root):
    """Each file under the trees, as a path relative to root, with the files of its own
    directory that it includes (quoted includes, found beside it or from src/ or tools/); the
    includes of a source, which compile it into the includer's target as well; and the includes
    that cross between the toolkit and the programs the wrong way."""
    includes, compiled_in, crossing = {}, [], []
    for tree in TREES:
        for directory, _, names in os.walk(os.path.join(root, tree)):
            for name in names:
                if not name.endswith(EXTENSIONS):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root)
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                found = set()
                for written in INCLUDE.findall(text):
                    if written.endswith(".cpp"):
                        compiled_in.append(f"{path} includes the source {written}")
                    for base in (os.path.dirname(path), *TREES):
                        candidate = os.path.normpath(os.path.join(base, written))
                        if os.path.isfile(os.path.join(root, candidate)):
                            if os.path.dirname(candidate) == os.path.dirname(path):
                                found.add(candidate)
                            if (in_src(path) and in_tools(candidate)) or (
                                below_programs_and_toolkit(os.path.dirname(path))
                                and is_program_or_host(os.path.dirname(candidate))
                            ):
                                crossing.append(f"{path} includes {candidate}")
                            break
                includes[path] = found
    return includes, compiled_in, crossing


def circles(includes):
    """The component graph's circles, one per strongly connected part of more than one
    component, each as the include lines that close it."""
    edges = collections.defaultdict(set)  # component -> components
    why = {}  # (component, component) -> an include that makes the arrow
    for source, targets in includes.items():
        for target in targets:
            a, b = component(source), component(target)
            if a == b:
                continue
            edges[a].add(b)
            why.setdefault((a, b), f"{source} includes {target}")

    # Tarjan's strongly connected components, iteratively.
    index, low, on_stack, stack, parts = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges[child]))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                part = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    part.append(member)
                    if member == node:
                        break
                if len(part) > 1:
                    parts.append(sorted(part))

    found = []
    for part in parts:
        members = set(part)
        found.append(sorted(why[(a, b)] for a in part for b in edges[a] if b in members))
    return found


def check_includes(root):
    includes, compiled_in, _ = read_includes(root)
    # The scan must see the machine's own arrows, or it reads nothing right.
    if not includes.get(MACHINE):
        print(f"{MACHINE} includes no device header: the includes were not read")
        return 1
    found = circles(includes)
    for lines in found:
        print("include circle:\n  " + "\n  ".join(lines))
    for line in compiled_in:
        print(line)
    return 1 if found or compiled_in else 0


def check_crossings(root):
    crossing = read_includes(root)[2]
    for line in crossing:
        print(f"{line}: the toolkit and the programs meet only below both")
    return 1 if crossing else 0


def check_sources(listing):
    owners = collections.defaultdict(list)
    with open(listing, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                target, source = line.rstrip("\n").split("\t", 1)
                owners[os.path.normpath(source)].append(target)
    twice = {s: t for s, t in owners.items() if len(t) > 1}
    for source, targets in sorted(twice.items()):
        print(f"{source} is compiled into {len(targets)} targets: {' '.join(sorted(targets))}")
    if not owners:
        print(f"{listing} lists no sources")
        return 1
    return 1 if twice else 0


# Roles by the directory a target is made in: the programs' tree (src/) lies below the toolkit
# (tools/), which may use its subsystems but not its programs or hosts.
def in_src(directory):
    return directory == "src" or directory.startswith("src/")


def in_tools(directory):
    return directory == "tools" or directory.startswith("tools/")


def is_program_or_host(directory):
    return directory.startswith(("src/reader", "src/textreader", "src/host"))


def below_programs_and_toolkit(directory):
    """The toolkit, and the formats that the hosts and the toolkit share."""
    return in_tools(directory) or directory == "src/formats"


# (what may not be reached, who the rule holds for, what they may not reach), by directory
LINK_RULES = (
    ("a part of the toolkit", in_src, in_tools),
    ("a program or a host", below_programs_and_toolkit, is_program_or_host),
)


def check_links(listing, added):
    links, directory = collections.defaultdict(set), {}
    with open(listing, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                target, made_in, linked = line.rstrip("\n").split("\t", 2)
                directory[target] = made_in
                if linked:
                    links[target].add(linked)
    if not directory:
        print(f"{listing} lists no targets")
        return 1
    for target, linked in added:
        if target not in directory or linked not in directory:
            print(f"--add {target} {linked}: no such target")
            return 2
        links[target].add(linked)

    def path_to(start, wanted):
        """The shortest chain of links from start to a target that `wanted` accepts, or None."""
        seen, queue = {start}, collections.deque([[start]])
        while queue:
            chain = queue.popleft()
            for nxt in sorted(links.get(chain[-1], ())):
                if nxt in seen:
                    continue
                if wanted(nxt):
                    return chain + [nxt]
                seen.add(nxt)
                queue.append(chain + [nxt])
        return None

    found = 0
    for what, holds_for, forbidden in LINK_RULES:
        for target in sorted(t for t in directory if holds_for(directory[t])):
            chain = path_to(target, lambda t: t in directory and forbidden(directory[t]))
            if chain:
                print(f"{target} links {chain[-1]}, {what}: {' -> '.join(chain)}")
                found += 1
    return 1 if found else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "includes":
        return check_includes(argv[2])
    if len(argv) == 3 and argv[1] == "crossings":
        return check_crossings(argv[2])
    if len(argv) == 3 and argv[1] == "sources":
        return check_sources(argv[2])
    if len(argv) >= 3 and argv[1] == "links" and len(argv) % 3 == 0:
        extra = argv[3:]
        if all(extra[i] == "--add" for i in range(0, len(extra), 3)):
            return check_links(argv[2], [(extra[i + 1], extra[i + 2]) for i in range(0, len(extra), 3)])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
