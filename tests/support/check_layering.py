#!/usr/bin/python3
"""Checks that every source file includes only headers of its own layer or
of a layer below it.

The engine layers, lowest first:
  platform                    our stand-ins for the desktop platform
  model                       the font data model
  outline, hinting, opentype  operations on the model (not on each other)
  formats                     reading and writing font files
  render, converter, actions, plugins
Engine files include no Qt header either.

Above them the window code, which may include any engine header; its
folders are ordered too, lowest first:
  ui                          the window base: ids, strings, small controls
  scripting                   the scripting host and value types (all of
                              scripting/ but its ui/ folder)
  dialogs, metrics            dialogs (not on each other)
  fontwindow                  the font window
  glyphwindow                 the glyph window and its tools
  scripting/ui                the scripting window code
  app                         the main frame
The qt/ and ui/ folders of the engine folders are window code outside this
order: they may include anything. tests/, bench/ and fuzz/ are not checked.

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
# Window folders, lowest first: a folder is a top-level folder or, where
# named, a subfolder ("scripting/ui" before "scripting").
WINDOW_LAYERS = [
    ["ui"],
    ["scripting"],
    ["dialogs", "metrics"],
    ["fontwindow"],
    ["glyphwindow"],
    ["scripting/ui"],
    ["app"],
]
WINDOW_FOLDERS = sorted({f.split("/")[0] for fs in WINDOW_LAYERS for f in fs})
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


def window_folder_of(path):
    """The window folder of a path (its name and rank in WINDOW_LAYERS), or
    None outside the ordered window folders."""
    best = None
    for rank, folders in enumerate(WINDOW_LAYERS):
        for folder in folders:
            if path.startswith(folder + "/") and (best is None or len(folder) > len(best[0])):
                best = (folder, rank)
    return best


def layer_name(rank):
    return "window code" if rank == WINDOW else "/".join(LAYERS[rank])


def window_layer_name(rank):
    return "/".join(WINDOW_LAYERS[rank])


def check_window_include(rel, number, target):
    """Faults of an include in window code: a window folder includes only
    its own folder and lower ones."""
    own = window_folder_of(rel)
    theirs = window_folder_of(target)
    if own is None or theirs is None or own[0] == theirs[0]:
        return []
    if theirs[1] < own[1]:
        return []
    return [f"{rel}:{number}: {own[0]} file includes \"{target}\" "
            f"of {'the same' if theirs[1] == own[1] else 'a higher'} window layer "
            f"({window_layer_name(theirs[1])})"]


def check_file(root, rel):
    faults = []
    own = layer_of(rel)
    if own is None:
        return faults
    top = rel.split("/")[0]
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, target = m.groups()
            if own == WINDOW:
                if kind == '"':
                    faults.extend(check_window_include(rel, number, target))
                continue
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
