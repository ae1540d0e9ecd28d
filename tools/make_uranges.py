#!/usr/bin/python3
"""Generates the Unicode range file data/data/uranges.dat from Unicode's
Blocks.txt (Debian package unicode-data).

The file starts with "%%KORVANE UNICODE RANGES"; each further line is
"first,last,name" with the values in hexadecimal. Only blocks of the Basic
Multilingual Plane are listed: the editor's ranges hold 16-bit values.

Run:  /usr/bin/python3 tools/make_uranges.py [--blocks PATH] [--out FILE] [--check]
"""

import argparse
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BLOCKS = "/usr/share/unicode/Blocks.txt"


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
        try:
            with open(args.out, encoding="ascii", newline="") as f:
                if f.read() == text:
                    return 0
        except OSError:
            pass
        print("differs: %s" % args.out)
        return 1
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
