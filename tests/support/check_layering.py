#!/usr/bin/python3
"""Checks the folders' layers and the classes' homes: every source file
includes only headers of its own folder or of a folder of a lower layer, and
every class's members are defined in its own folder.

Every top-level source folder has a rank; a file includes only headers of
its own folder or of a folder of a lower rank (folders of one rank do not
include each other). The ranks, lowest first:
  platform                    our stand-ins for the desktop platform
  model                       the font data model
  outline                     operations on outlines
  hinting, opentype           TrueType hinting, OpenType layout
  formats                     reading and writing font files
  session                     the editor's state without windows: the
                              list of open fonts
  render, converter, actions, plugins
                              previews, the converter's engine, the
                              actions, the plug-ins' engine side
These are the engine: its files include no Qt header. Above them the
window code:
  ui                          the window base: ids, strings, controls, the
                              dialog base and command dispatch (ui/desktop),
                              the paint layer (ui/paint)
  scripting, primitivewindow  the scripting host and value types; the
                              shape-primitive plug-in's dialogs
  dialogs, metrics            dialogs
  fontwindow, otpanel, converterwindow
                              the font window, the OpenType bar, the
                              converter's program
  glyphwindow                 the glyph window and its tools
  scriptwindow                the scripting windows
  app                         the main frame
A source file in a folder with no rank is a fault; tests/, bench/ and fuzz/
are not checked.

Second rule: a member X::f is defined in the folder of the header that
declares class X (its top-level folder), or in a file that declares X
itself. Another layer's work on X is a free function in that layer's header.

Usage: check_layering.py ROOT   (exit status 1 and one line per fault)
"""

import os
import re
import sys

RANKS = [
    ["platform"],
    ["model"],
    ["outline"],
    ["hinting", "opentype"],
    ["formats"],
    ["session"],
    ["render", "converter", "actions", "plugins"],
    ["ui"],
    ["scripting", "primitivewindow"],
    ["dialogs", "metrics"],
    ["fontwindow", "otpanel", "converterwindow"],
    ["glyphwindow"],
    ["scriptwindow"],
    ["app"],
]
FIRST_WINDOW_RANK = 7
RANK_OF = {folder: rank for rank, folders in enumerate(RANKS) for folder in folders}
UNCHECKED = {"tests", "bench", "fuzz", "scripts", "data", "cmake", "docs"}
SOURCE_SUFFIXES = (".h", ".cpp", ".inc")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# A class or struct with a body (not a forward declaration); the body may
# open on a later line.
CLASS = re.compile(r"^\s*(?:template\s*<[^;{]*>\s*)?(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?"
                   r"([A-Za-z_]\w*)\b(?!\s*;)(?![^;{]*;\s*$)")
# A member definition at the start of a line: RETURN X::Y::f( ... with no
# closing semicolon on the line (a declaration or a call would have one).
MEMBER = re.compile(r"^(?!\s)(?:[\w:<>,*&\s]*?[\s*&])?((?:[A-Za-z_]\w*(?:<[^<>()]*>)?::)+)"
                    r"(~?[A-Za-z_]\w*|operator\s*(?:\(\)|[^\s(]+))\s*\(")


def top_of(path):
    parts = path.split("/")
    return parts[0] if len(parts) >= 2 else None


def ranks_text(rank):
    return "/".join(RANKS[rank])


def source_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and not d.startswith("build"))
        for name in sorted(filenames):
            if name.endswith(SOURCE_SUFFIXES):
                rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                top = top_of(rel)
                if top is not None and top not in UNCHECKED:
                    yield rel, top


def read_lines(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        return f.read().splitlines()


def include_faults(rel, top, lines):
    own = RANK_OF[top]
    faults = []
    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        kind, target = m.groups()
        if kind == "<":
            if own < FIRST_WINDOW_RANK and re.match(r"Q[A-Za-z]*(/|$)", target):
                faults.append(f"{rel}:{number}: engine file includes the Qt header <{target}>")
            continue
        theirs = top_of(target)
        if theirs is None or theirs == top or theirs not in RANK_OF:
            continue
        rank = RANK_OF[theirs]
        if rank >= own:
            faults.append(f"{rel}:{number}: {top} file includes \"{target}\" of "
                          f"{'the same' if rank == own else 'a higher'} layer ({ranks_text(rank)})")
    return faults


def strip_comments(lines):
    """The lines with // comments, /* */ comments and string literals blanked
    (line numbers kept)."""
    out = []
    in_block = False
    for line in lines:
        text = []
        i = 0
        while i < len(line):
            if in_block:
                end = line.find("*/", i)
                if end < 0:
                    i = len(line)
                    continue
                in_block = False
                i = end + 2
                continue
            c = line[i]
            if line.startswith("//", i):
                break
            if line.startswith("/*", i):
                in_block = True
                i += 2
                continue
            if c in "\"'":
                j = i + 1
                while j < len(line) and line[j] != c:
                    j += 2 if line[j] == "\\" else 1
                text.append(c + c)
                i = j + 1
                continue
            text.append(c)
            i += 1
        out.append("".join(text))
    return out


def class_homes(files):
    """{class name: set of (top folder, file)} of every class with a body."""
    homes = {}
    for rel, top, lines in files:
        for line in lines:
            m = CLASS.match(line)
            if m:
                homes.setdefault(m.group(1), set()).add((top, rel))
    return homes


def member_faults(rel, top, lines, homes):
    faults = []
    for number, line in enumerate(lines, 1):
        if line.rstrip().endswith(";"):
            continue
        m = MEMBER.match(line)
        if not m:
            continue
        qualifiers = [re.sub(r"<.*", "", q) for q in m.group(1).split("::") if q]
        # The outermost qualifier that names one of our classes owns it (a
        # namespace before it, such as std::, is passed over).
        owner = next((q for q in qualifiers if q in homes), None)
        if owner is None:
            continue
        places = homes[owner]
        if any(t == top for t, _ in places) or any(f == rel for _, f in places):
            continue
        header = sorted(f for _, f in places)[0]
        faults.append(f"{rel}:{number}: {top} file defines {'::'.join(qualifiers)}::{m.group(2)}, "
                      f"a member of {owner} ({header})")
    return faults


def check_tree(root):
    faults = []
    files = []
    for rel, top in source_files(root):
        if top not in RANK_OF:
            faults.append(f"{rel}: the folder {top} has no layer")
            continue
        lines = read_lines(root, rel)
        faults.extend(include_faults(rel, top, lines))
        files.append((rel, top, strip_comments(lines)))
    homes = class_homes(files)
    for rel, top, lines in files:
        if rel.endswith(".cpp") or rel.endswith(".inc"):
            faults.extend(member_faults(rel, top, lines, homes))
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    faults = check_tree(argv[1])
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
