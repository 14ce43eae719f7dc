#!/usr/bin/env python3
"""Turns a manual page written in a small plain-text markup into man(7) roff.

usage: mangen.py SOURCE.txt OUT.1 VERSION DATE

The markup, one construct a line:
  = NAME(SECTION) | one-line summary      the first line: .TH and the NAME section
  # HEADING                               a section (.SH)
  ## Heading                              a subsection (.SS)
  - TERM                                  a tagged paragraph (.TP); the lines after it that are
                                          indented by two spaces are its text
  ```  ...  ```                           lines shown as they are (.EX/.EE), indented
  an empty line                           ends a paragraph
  @include FILE                           the lines of FILE (beside the source) in its place
Inline: **bold**, *italic*, `literal` (bold). Characters outside ASCII become \\[uXXXX], so the
page renders the same in any locale.
"""
import re
import sys


def escape(text):
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\e")
        elif ch == "-":
            out.append("\\-")
        elif ord(ch) > 127:
            out.append("\\[u%04X]" % ord(ch))
        else:
            out.append(ch)
    return "".join(out)


INLINE = re.compile(r"\*\*(.+?)\*\*|`(.+?)`|\*(.+?)\*")


def inline(text):
    parts, pos = [], 0
    for m in INLINE.finditer(text):
        parts.append(escape(text[pos:m.start()]))
        if m.group(1) is not None:
            parts.append("\\fB" + escape(m.group(1)) + "\\fR")
        elif m.group(2) is not None:
            parts.append("\\fB" + escape(m.group(2)) + "\\fR")
        else:
            parts.append("\\fI" + escape(m.group(3)) + "\\fR")
        pos = m.end()
    parts.append(escape(text[pos:]))
    line = "".join(parts)
    # A text line must not start with a control character.
    return "\\&" + line if line[:1] in (".", "'") else line


def convert(lines, version, date, source):
    out = []
    m = re.match(r"^= (\S+)\((\d)\) \| (.+)$", lines[0]) if lines else None
    if not m:
        raise SystemExit(f"{source}:1: the first line must be '= NAME(SECTION) | summary'")
    name, section, summary = m.groups()
    out.append(f'.TH {escape(name.upper())} {section} "{date}" "zentravolia17 {version}" "User Commands"')
    out.append(".SH NAME")
    out.append(f"{escape(name)} \\- {inline(summary)}")
    verbatim = False
    in_tp = False  # inside the indented text of a tagged paragraph
    for number, raw in enumerate(lines[1:], start=2):
        line = raw.rstrip("\n").rstrip()
        if line.startswith("```"):
            if not verbatim:
                out += [".RS 4", ".EX"] if not in_tp else [".IP", ".EX"]
            else:
                out += [".EE", ".RE"] if not in_tp else [".EE"]
            verbatim = not verbatim
            continue
        if verbatim:
            body = line[2:] if in_tp and line.startswith("  ") else line
            out.append("\\&" + escape(body) if body else "")
            continue
        if line.startswith("\t"):
            raise SystemExit(f"{source}:{number}: tabs are not part of the markup")
        if not line:
            if in_tp:
                continue
            out.append(".PP")
            continue
        if line.startswith("## "):
            out += [".SS " + inline(line[3:])]
            in_tp = False
        elif line.startswith("# "):
            out += [".SH " + inline(line[2:].upper())]
            in_tp = False
        elif line.startswith("- "):
            out += [".TP", inline(line[2:])]
            in_tp = True
        elif in_tp and line.startswith("  "):
            out.append(inline(line[2:]))
        else:
            if in_tp:
                out.append(".PP")
                in_tp = False
            out.append(inline(line))
    if verbatim:
        raise SystemExit(f"{source}: a ``` block is not closed")
    # Paragraph macros that follow a heading or another paragraph macro say nothing.
    cleaned = []
    for line in out:
        if line == ".PP" and cleaned and (cleaned[-1].startswith((".SH", ".SS", ".PP", ".TP", ".TH")) or cleaned[-1] == ".RE"):
            if cleaned[-1] != ".RE":
                continue
        cleaned.append(line)
    while cleaned and cleaned[-1] == ".PP":
        cleaned.pop()
    return "\n".join(cleaned) + "\n"


def read_lines(path, depth=0):
    import os
    if depth > 4:
        raise SystemExit(f"{path}: @include nested too deeply")
    lines = []
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if line.startswith("@include "):
                lines += read_lines(os.path.join(os.path.dirname(path), line[9:].strip()), depth + 1)
            else:
                lines.append(line)
    return lines


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__.split("\n\n")[1])
    source, target, version, date = sys.argv[1:]
    text = convert(read_lines(source), version, date, source)
    with open(target, "w", encoding="ascii") as f:
        f.write(text)


if __name__ == "__main__":
    main()
