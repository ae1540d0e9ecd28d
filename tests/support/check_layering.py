#!/usr/bin/python3
"""Checks that every source file includes only headers of its own folder or
of a folder of a lower layer.

Every top-level source folder has a rank; a file includes only headers of
its own folder or of a folder of a lower rank (folders of one rank do not
include each other). The ranks, lowest first:
  platform                    our stand-ins for the desktop platform
  model                       the font data model
  outline, hinting, opentype  operations on the model
  formats                     reading and writing font files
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

Usage: check_layering.py ROOT   (exit status 1 and one line per fault)
"""

import os
import re
import sys

RANKS = [
    ["platform"],
    ["model"],
    ["outline", "hinting", "opentype"],
    ["formats"],
    ["render", "converter", "actions", "plugins"],
    ["ui"],
    ["scripting", "primitivewindow"],
    ["dialogs", "metrics"],
    ["fontwindow", "otpanel", "converterwindow"],
    ["glyphwindow"],
    ["scriptwindow"],
    ["app"],
]
FIRST_WINDOW_RANK = 5
RANK_OF = {folder: rank for rank, folders in enumerate(RANKS) for folder in folders}
UNCHECKED = {"tests", "bench", "fuzz", "scripts", "data", "cmake", "docs"}
SOURCE_SUFFIXES = (".h", ".cpp", ".inc")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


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


def check_tree(root):
    faults = []
    for rel, top in source_files(root):
        if top not in RANK_OF:
            faults.append(f"{rel}: the folder {top} has no layer")
            continue
        faults.extend(include_faults(rel, top, read_lines(root, rel)))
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
