#!/usr/bin/env python3
"""Generated fonts stay byte for byte what they were.

Runs fontio over a fixed set of installed fonts with the clock fixed
(FONTIO_CLOCK), so that the dates in 'head' and the Type 1 headers do not
change, and compares the SHA-256 of every file each run writes with the
recorded list. A change that is meant to alter the output records the list
anew with --record and says why in its commit.

usage: generated_identity.py --fontio PATH --hashes FILE [--record]
"""
import argparse
import hashlib
import os
import subprocess
import sys
import tempfile

CLOCK = "1000000000"

# (name, source, output file name)
CASES = [
    ("freesans-ttf", "/usr/share/fonts/truetype/freefont/FreeSans.ttf", "out.ttf"),
    ("dejavusans-ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "out.ttf"),
    ("dejavusans-qgf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "out.qgf"),
    ("nimbussans-pfb", "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb", "out.pfb"),
    ("nimbussans-otf-ttf", "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", "out.ttf"),
    ("c059-pfb-ttf", "/usr/share/fonts/X11/Type1/C059-Roman.pfb", "out.ttf"),
]


def run_case(fontio, source, out_name):
    """The hashes of every file one run writes, by file name."""
    with tempfile.TemporaryDirectory(prefix="identity_") as folder:
        env = dict(os.environ, FONTIO_CLOCK=CLOCK)
        result = subprocess.run([fontio, source, os.path.join(folder, out_name)], env=env,
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError("fontio %s failed (%d): %s" % (source, result.returncode,
                                                              result.stderr.strip()))
        hashes = {}
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as f:
                hashes[name] = hashlib.sha256(f.read()).hexdigest()
        return hashes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fontio", required=True)
    parser.add_argument("--hashes", required=True)
    parser.add_argument("--record", action="store_true")
    args = parser.parse_args()

    lines = []
    for case, source, out_name in CASES:
        if not os.path.isfile(source):
            print("missing source font: %s" % source)
            return 1
        for name, digest in run_case(args.fontio, source, out_name).items():
            lines.append("%s %s %s" % (case, name, digest))

    if args.record:
        with open(args.hashes, "w") as f:
            f.write("\n".join(lines) + "\n")
        print("recorded %d files" % len(lines))
        return 0

    with open(args.hashes) as f:
        expected = [line.strip() for line in f if line.strip()]
    if not expected:
        print("the recorded list is empty")
        return 1
    failed = False
    got = set(lines)
    for line in expected:
        if line not in got:
            print("changed or missing: %s" % line)
            failed = True
    for line in lines:
        if line not in expected:
            print("new or changed: %s" % line)
            failed = True
    if not failed:
        print("%d generated files unchanged" % len(lines))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
