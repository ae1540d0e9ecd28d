#!/usr/bin/env python3
"""Opening and generating fonts beside the peers, in one run.

Every row times whole programs on the same files, best of three runs, and
prints the ratio against its goal:
  - open + generate TrueType (FreeSans, DejaVu Sans): FontForge and fontTools
    (every table decompiled before saving) against this project's fontio;
  - open + generate Type 1 (PFB) of a URW font: FontForge against fontio;
  - opening a large TrueType collection member and a CFF collection member
    into the model: fontio against FreeType loading every outline unscaled;
  - the peak memory of open + generate: fontio against FontForge.
Generated TrueType files are checked with ots-sanitize.

usage: compare.py [--build BUILD] [--runs N]
BUILD is a Release build with -DKORVANE_BENCH=ON (make bench), default
build-bench beside this folder.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PYTHON = "/usr/bin/python3"

FREESANS = "/usr/share/fonts/truetype/freefont/FreeSans.ttf"
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
NIMBUS_PFB = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb"
ZENHEI = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"
NOTO_CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"

FONTFORGE_GENERATE = (
    "import fontforge, sys\n"
    "f = fontforge.open(sys.argv[1])\n"
    "f.generate(sys.argv[2])\n")
FONTTOOLS_GENERATE = (
    "import sys\n"
    "from fontTools.ttLib import TTFont\n"
    "f = TTFont(sys.argv[1], lazy=False)\n"
    "f.ensureDecompiled()\n"
    "f.save(sys.argv[2])\n")


def run(cmd):
    """Wall seconds and peak resident kilobytes of one run of cmd."""
    start = time.perf_counter()
    child = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    err = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError("%s failed: %s" % (" ".join(cmd), err.strip()))
    return elapsed, usage.ru_maxrss


def best(cmd, runs):
    times, peak = [], 0
    for _ in range(runs):
        t, rss = run(cmd)
        times.append(t)
        peak = max(peak, rss)
    return min(times), peak


def ots(path):
    r = subprocess.run(["ots-sanitize", path, os.devnull], capture_output=True, text=True)
    return "ots ok" if r.returncode == 0 else "ots FAILED: " + (r.stderr or r.stdout).strip()[:200]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    fontio = os.path.join(args.build, "bench", "fontio")
    ftload = os.path.join(args.build, "bench", "ftload")
    for tool in (fontio, ftload):
        if not os.access(tool, os.X_OK):
            print("missing %s: build with make bench" % tool)
            return 1
    failed = False
    with tempfile.TemporaryDirectory(prefix="compare_") as scratch:
        def out(name):
            return os.path.join(scratch, name)

        for label, src in (("FreeSans", FREESANS), ("DejaVu Sans", DEJAVU)):
            ours, our_rss = best([fontio, src, out("ours.ttf")], args.runs)
            ff, ff_rss = best(["fontforge", "-quiet", "-lang=py", "-c", FONTFORGE_GENERATE, src,
                               out("ff.ttf")], args.runs)
            ft, _ = best([PYTHON, "-c", FONTTOOLS_GENERATE, src, out("ft.ttf")], args.runs)
            r_ff, r_ft = ff / ours, ft / ours
            ok = r_ff >= 5 and r_ft >= 20
            failed |= not ok
            print("open + generate TrueType, %s: ours %.3f s, FontForge %.3f s (%.1fx, goal 5x), "
                  "fontTools %.3f s (%.1fx, goal 20x), %s%s" %
                  (label, ours, ff, r_ff, ft, r_ft, ots(out("ours.ttf")), "" if ok else "  [below goal]"))
            mem = our_rss / ff_rss
            ok = mem <= 0.5
            failed |= not ok
            print("peak memory of open + generate TrueType, %s: ours %.1f MB, FontForge %.1f MB "
                  "(%.2f of it, goal at most 0.5)%s" %
                  (label, our_rss / 1024, ff_rss / 1024, mem, "" if ok else "  [below goal]"))

        ours, _ = best([fontio, NIMBUS_PFB, out("ours.pfb")], args.runs)
        ff, _ = best(["fontforge", "-quiet", "-lang=py", "-c", FONTFORGE_GENERATE, NIMBUS_PFB,
                      out("ff.pfb")], args.runs)
        ok = ff / ours >= 5
        failed |= not ok
        print("open + generate Type 1 (PFB), Nimbus Sans: ours %.3f s, FontForge %.3f s "
              "(%.1fx, goal 5x)%s" % (ours, ff, ff / ours, "" if ok else "  [below goal]"))

        for label, src in (("WenQuanYi Zen Hei (TrueType)", ZENHEI),
                           ("Noto Sans CJK (CFF)", NOTO_CJK)):
            ours, _ = best([fontio, src, "-", "0"], args.runs)
            ft, _ = best([ftload, src, "0"], args.runs)
            ratio = ours / ft
            ok = ratio <= 3
            failed |= not ok
            print("open into the model, %s member 0: ours %.3f s, FreeType every outline %.3f s "
                  "(%.1fx of it, goal at most 3x)%s" %
                  (label, ours, ft, ratio, "" if ok else "  [below goal]"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
