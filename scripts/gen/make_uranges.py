#!/usr/bin/python3
"""Generates the Unicode range file data/data/uranges.dat from Unicode's
Blocks.txt (Debian package unicode-data).

The file starts with "%%KORVANE UNICODE RANGES"; each further line is
"first,last,name" with the values in hexadecimal. Only blocks of the Basic
Multilingual Plane are listed: the editor's ranges hold 16-bit values.

Run:  /usr/bin/python3 scripts/gen/make_uranges.py [--blocks PATH] [--out FILE] [--check]

--check follows scripts/gen/pinned_inputs.py: the whole file when Blocks.txt is the
one recorded below, else every range the file holds must still be a block of
the installed Blocks.txt.
"""

import argparse
import os
import sys

import pinned_inputs

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BLOCKS = "/usr/share/unicode/Blocks.txt"

# Blocks-15.0.0.txt of unicode-data 15.0.0-1.
RECORDED = {"Blocks.txt": "529dc5d0f6386d52f2f56e004bbfab48ce2d587eea9d38ba546c4052491bd820"}


def render(blocks_path):
    out = ["%%KORVANE UNICODE RANGES\n",
           "% Unicode blocks of the Basic Multilingual Plane: first, last, name\n"]
    with open(blocks_path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#")[0].strip()
            if not line:
                continue
            span, name = line.split(";")
            first, last = (int(v, 16) for v in span.split(".."))
            name = name.strip()
            if last > 0xFFFF:
                continue
            if "," in name or len(name) > 79:
                sys.exit("block name does not fit the file: %r" % name)
            out.append("0x%04X,0x%04X,%s\n" % (first, last, name))
    return "".join(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--blocks", default=BLOCKS)
    parser.add_argument("--out", default=os.path.join(ROOT, "data", "data", "uranges.dat"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    text = render(args.blocks)
    if args.check:
        differ = pinned_inputs.differing(RECORDED, {"Blocks.txt": pinned_inputs.digest(args.blocks)})
        pinned_inputs.report(differ)
        try:
            with open(args.out, encoding="ascii", newline="") as f:
                shipped = f.read()
        except OSError:
            shipped = None
        if shipped is not None:
            if shipped == text:
                return 0
            # The two comment lines lead; past them each line is a range.
            if differ and shipped.splitlines(True)[:2] == text.splitlines(True)[:2] \
                    and pinned_inputs.lines_held(shipped.split("\n", 1)[1], text.split("\n", 1)[1]):
                return 0
        print("differs: %s" % args.out)
        return 1
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
