#!/usr/bin/env python3
"""What fontio loads: a run that compiles no layout loads neither Qt nor the
interpreter's library; a run that compiles loads the feature compiler's
module, and the interpreter with it, and writes the font.

usage: fontio_libraries.py --fontio FONTIO
Each case runs fontio under the dynamic linker's file trace (LD_DEBUG=files)
and reads which libraries were mapped."""
import argparse
import os
import re
import subprocess
import sys
import tempfile

NIMBUS_PFB = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb"
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

# (what, source, output name or "-", extra environment, must load, must not load)
CASES = [
    ("Type 1 to Type 1", NIMBUS_PFB, "out.pfb", {},
     [], ["libpython", "libQt6", "korvane_fealib"]),
    ("Type 1 opened only", NIMBUS_PFB, "-", {},
     [], ["libpython", "libQt6", "korvane_fealib"]),
    ("TrueType with its layout as read", DEJAVU, "out.ttf", {},
     [], ["libpython", "libQt6", "korvane_fealib"]),
    ("TrueType with its layout compiled", DEJAVU, "out.ttf", {"KORVANE_LAYOUT_REUSE": "0"},
     ["korvane_fealib", "libpython3"], ["libQt6"]),
]


def loaded(trace):
    """The libraries the trace shows mapped: 'file=PATH [0];  needed by' and
    'dynamically loaded by' lines."""
    names = set()
    for line in trace.splitlines():
        m = re.search(r"file=(\S+) \[\d+\];\s+(needed by|dynamically loaded by)", line)
        if m:
            names.add(os.path.basename(m.group(1)))
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fontio", required=True)
    args = parser.parse_args()
    passed = failed = 0
    for what, src, out, extra, present, absent in CASES:
        if not os.path.exists(src):
            print("SKIP %s: %s is not installed" % (what, src))
            continue
        with tempfile.TemporaryDirectory(prefix="fontio_libraries_") as scratch:
            env = dict(os.environ, LD_DEBUG="files", XDG_CACHE_HOME=os.path.join(scratch, "cache"))
            env.update(extra)
            target = out if out == "-" else os.path.join(scratch, out)
            run = subprocess.run([args.fontio, src, target], env=env, capture_output=True,
                                 text=True, errors="replace")
            names = loaded(run.stderr)
            problems = []
            if run.returncode != 0:
                problems.append("exit status %d" % run.returncode)
            if out != "-" and not (os.path.exists(target) and os.path.getsize(target) > 0):
                problems.append("no output written")
            for part in present:
                if not any(part in n for n in names):
                    problems.append("%s not loaded" % part)
            for part in absent:
                hit = sorted(n for n in names if part in n)
                if hit:
                    problems.append("loaded %s" % ", ".join(hit))
            if not names:
                problems.append("the trace shows no library at all")
        if problems:
            failed += 1
            print("FAIL %s: %s" % (what, "; ".join(problems)))
        else:
            passed += 1
            print("ok   %s" % what)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
