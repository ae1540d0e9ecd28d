#!/usr/bin/python3
"""Checks that every source file includes only headers of its own layer or
of a layer below it.

The layers, lowest first:
  platform                    our stand-ins for the desktop platform
  model                       the font data model
  outline, hinting, opentype  operations on the model (not on each other)
  formats                     reading and writing font files
  render, converter, actions, plugins
  window code                 ui, app, fontwindow, glyphwindow, metrics,
                              dialogs, scripting and every qt/ or ui/ folder

A file of a layer may include headers of its own folder and of any lower
layer; window code may include anything. Engine files (every layer but the
window code) include no Qt header either. tests/, bench/ and fuzz/ are not
checked.

Usage: check_layering.py ROOT   (exit status 1 and one line per fault)
"""

import os
import re
import sys

LAYERS = [
    ["platform"],
    ["model"],
    ["outline", "hinting", "opentype"],
    ["formats"],
    ["render", "converter", "actions", "plugins"],
]
WINDOW_FOLDERS = ["ui", "app", "fontwindow", "glyphwindow", "metrics", "dialogs", "scripting"]
WINDOW = len(LAYERS)
SOURCE_SUFFIXES = (".h", ".cpp", ".inc")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path):
    """The layer index of a path relative to the root, or None when the
    path lies outside the checked folders."""
    parts = path.split("/")
    if len(parts) < 2:
        return None
    top = parts[0]
    if top in WINDOW_FOLDERS or "qt" in parts[1:-1] or "ui" in parts[1:-1]:
        return WINDOW
    for rank, folders in enumerate(LAYERS):
        if top in folders:
            return rank
    return None


def layer_name(rank):
    return "window code" if rank == WINDOW else "/".join(LAYERS[rank])


def check_file(root, rel):
    faults = []
    own = layer_of(rel)
    if own is None or own == WINDOW:
        return faults
    top = rel.split("/")[0]
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, target = m.groups()
            if kind == "<":
                if re.match(r"Q[A-Za-z]*(/|$)", target):
                    faults.append(f"{rel}:{number}: engine file includes the Qt header <{target}>")
                continue
            theirs = layer_of(target)
            if theirs is None or target.split("/")[0] == top:
                continue
            if theirs >= own:
                faults.append(f"{rel}:{number}: {layer_name(own)} file includes \"{target}\" "
                              f"of {'the same' if theirs == own else 'a higher'} layer "
                              f"({layer_name(theirs)})")
    return faults


def check_tree(root):
    faults = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and not d.startswith("build"))
        for name in sorted(filenames):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
            faults.extend(check_file(root, rel))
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
