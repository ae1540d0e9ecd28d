#!/usr/bin/env python3
"""Opening and generating fonts beside the peers, and the editor's own
figures, in one run.

Every row runs whole programs on the same files and the same work, best of
several runs, and gives for each program its wall time, its processor time
(user + system of every thread and of the programs it starts) and the
most threads it had at once (counted in one more run under strace, over
every process it starts); the goals of generation and
opening are judged in processor time, those of the editor in wall time:
  - open + generate TrueType with TrueType hinting off (the options' TTEHint
    0; FreeSans, DejaVu Sans): FontForge and fontTools (every table
    decompiled before saving) against this project's fontio, and the peak
    memory against FontForge's;
  - open + generate TrueType with autohinting on (TTEKeep 0, so that every
    glyph is autohinted, as ttfautohint does), against ttfautohint on the
    same source; the output must pass ots-sanitize and FreeType must render
    every glyph at 9-48 ppem through its instructions (bench/ftrender);
  - open + generate OpenType with CFF outlines from a TrueType and from a
    CFF font: FontForge against fontio;
  - open + generate Type 1 (PFB) of a URW font: FontForge against fontio;
  - opening a large TrueType collection member and a CFF collection member
    into the model: fontio against FreeType loading every outline unscaled;
  - every generation row runs this project's fontio twice over: once with
    an empty cache of compiled layout (XDG_CACHE_HOME pointing at a fresh
    folder: the first generation of a font, its features compiled) and best
    of several runs with that cache filled (the layout taken from it); both
    are printed with their ratios and the goal is judged on the cached runs;
  - the editor: the start with a font on the command line up to the main
    window shown with the font window painted (startup_bench), a page of
    the font window over 6,253 glyphs (fontwindow_bench BM_PageDown) and a
    node drag step on a glyph of 2,400 nodes (edittool_drag_bench).
The options are set through the options record by their stored names
(fontio -o NAME=VALUE). Generated TrueType files are checked with
ots-sanitize. Exit status 1 while any goal is not met.

usage: compare.py [--build BUILD] [--runs N]
BUILD is a Release build with -DKORVANE_BENCH=ON (make bench), default
build-bench beside this folder.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PYTHON = "/usr/bin/python3"

FREESANS = "/usr/share/fonts/truetype/freefont/FreeSans.ttf"
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
NIMBUS_PFB = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb"
NIMBUS_OTF = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"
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

HINTING_OFF = ["-o", "TTEHint=0"]
AUTOHINTING_ON = ["-o", "TTEHint=1", "-o", "TTEAutohint=1", "-o", "TTEKeep=0"]


class Figures:
    """Best wall and processor seconds of some runs, the peak resident
    kilobytes and the threads used."""

    def __init__(self, wall, cpu, rss=0, threads=0):
        self.wall, self.cpu, self.rss, self.threads = wall, cpu, rss, threads

    def text(self, name):
        return "%s %.3f s wall, %.3f s processor, %s" % (name, self.wall, self.cpu,
                                                         plural(self.threads, "thread"))


def plural(n, word):
    return "%d %s%s" % (n, word, "" if n == 1 else "s")


def run(cmd, env=None):
    """Wall seconds, processor seconds and peak resident kilobytes of one
    run of cmd."""
    start = time.perf_counter()
    child = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    err = child.stderr.read().decode(errors="replace")
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    child.stderr.close()
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise RuntimeError("%s failed: %s" % (" ".join(cmd), err.strip()[-400:]))
    return elapsed, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def threads(cmd, env=None):
    """The most threads a run of cmd has at once, over every process it
    starts: its first thread and those it starts (clone calls that
    succeeded), less those that ended."""
    with tempfile.NamedTemporaryFile(prefix="strace_", suffix=".txt") as log:
        subprocess.run(["strace", "-f", "-q", "-e", "trace=clone,clone3,fork,vfork",
                        "-o", log.name] + cmd,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, env=env)
        alive = most = 1
        with open(log.name, errors="replace") as f:
            for line in f:
                # A call and its result can come on two lines in -f mode
                # ("<unfinished ...>", "<... clone3 resumed>").
                if re.search(r"\b(clone3?|v?fork)\b", line) and re.search(r"\) = [1-9]\d*", line):
                    alive += 1
                    most = max(most, alive)
                elif re.search(r"\+\+\+ (exited|killed)", line):
                    alive -= 1
        return most


def best(cmd, runs, env=None):
    walls, cpus, peak = [], [], 0
    for _ in range(runs):
        wall, cpu, rss = run(cmd, env)
        walls.append(wall)
        cpus.append(cpu)
        peak = max(peak, rss)
    return Figures(min(walls), min(cpus), peak, threads(cmd, env))


def cold_and_warm(cmd, runs, scratch):
    """ours with an empty cache of compiled layout (one run, threads
    counted in another with an empty cache too) and best of runs with the
    cache that run filled."""
    def cache_env():
        return dict(os.environ, XDG_CACHE_HOME=tempfile.mkdtemp(prefix="cache_", dir=scratch))
    counted = cache_env()
    env = cache_env()
    wall, cpu, rss = run(cmd, env)
    cold = Figures(wall, cpu, rss, threads(cmd, counted))
    return cold, best(cmd, runs, env)


def ours_text(cold, warm):
    return "%s; %s" % (warm.text("ours with the compiled layout cached"),
                       cold.text("ours with an empty cache (any layout compiled)"))


def ots(path):
    r = subprocess.run(["ots-sanitize", path, os.devnull], capture_output=True, text=True)
    return (True, "ots ok") if r.returncode == 0 else (
        False, "ots FAILED: " + (r.stderr or r.stdout).strip()[:200])


def mark(ok):
    return "" if ok else "  [below goal]"


def against(ours, peer, name, goal):
    """The ratio text of peer's processor time over ours, and whether it
    reaches the goal."""
    ratio = peer.cpu / ours.cpu
    return ratio >= goal, "%s: %.1fx in processor time (goal %gx), %.1fx wall" % (
        peer.text(name), ratio, goal, peer.wall / ours.wall)


def against_cached(cold, warm, peer, name, goal):
    """As against, for ours with the layout cached (the goal is judged on
    it) and with an empty cache."""
    ratio = peer.cpu / warm.cpu
    return ratio >= goal, ("%s: %.1fx in processor time with the layout cached (goal %gx, judged "
                           "on it), %.1fx with an empty cache; %.1fx and %.1fx wall" % (
                               peer.text(name), ratio, goal, peer.cpu / cold.cpu,
                               peer.wall / warm.wall, peer.wall / cold.wall))


def google_bench(binary, name, runs):
    """Best real and processor milliseconds of one benchmark over runs
    repetitions, and the threads of a short run of it."""
    filt = "^%s$" % re.escape(name)
    out = subprocess.run([binary, "--benchmark_filter=" + filt,
                          "--benchmark_repetitions=%d" % runs, "--benchmark_format=json"],
                         capture_output=True, text=True, check=True,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout
    rows = [b for b in json.loads(out)["benchmarks"]
            if b.get("run_type", "iteration") == "iteration" and b["run_name"] == name]
    if not rows:
        raise RuntimeError("%s ran no %s" % (binary, name))
    for b in rows:
        if b.get("error_occurred"):
            raise RuntimeError("%s: %s" % (name, b.get("error_message")))
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[rows[0]["time_unit"]]
    count = threads([binary, "--benchmark_filter=" + filt, "--benchmark_min_time=0.01"])
    return Figures(min(b["real_time"] for b in rows) * scale,
                   min(b["cpu_time"] for b in rows) * scale, 0, count), rows[0]


def startup(binary, font, runs):
    """Best wall and processor seconds from the start of the editor to its
    main window shown with the font window painted."""
    walls, cpus = [], []
    for _ in range(runs):
        start = time.perf_counter()
        child = subprocess.Popen([binary, font], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                 text=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        shown = None
        for line in child.stdout:
            if line.startswith("shown "):
                shown = time.perf_counter() - start, float(line.split()[1])
                break
        child.stdout.close()
        if child.wait() != 0 or not shown:
            raise RuntimeError("%s %s: the main window did not show" % (binary, font))
        walls.append(shown[0])
        cpus.append(shown[1])
    return Figures(min(walls), min(cpus), 0, threads([binary, font]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench")
    tools = {name: os.path.join(bench, name)
             for name in ("fontio", "ftload", "ftrender", "startup_bench", "fontwindow_bench",
                          "edittool_drag_bench")}
    for tool in tools.values():
        if not os.access(tool, os.X_OK):
            print("missing %s: build with make bench" % tool)
            return 1
    fontio = tools["fontio"]
    runs = args.runs
    failed = False
    print("best of %d runs; processor time is user + system of every thread" % runs)
    with tempfile.TemporaryDirectory(prefix="compare_") as scratch:
        def out(name):
            return os.path.join(scratch, name)

        def fontforge(src, target):
            return best(["fontforge", "-quiet", "-lang=py", "-c", FONTFORGE_GENERATE, src,
                         out(target)], runs)

        for label, src in (("FreeSans", FREESANS), ("DejaVu Sans", DEJAVU)):
            cold, ours = cold_and_warm([fontio] + HINTING_OFF + [src, out("ours.ttf")], runs,
                                       scratch)
            ff = fontforge(src, "ff.ttf")
            ft = best([PYTHON, "-c", FONTTOOLS_GENERATE, src, out("ft.ttf")], runs)
            ok_ff, text_ff = against_cached(cold, ours, ff, "FontForge", 5)
            ok_ft, text_ft = against_cached(cold, ours, ft, "fontTools", 20)
            ok_ots, text_ots = ots(out("ours.ttf"))
            ok = ok_ff and ok_ft and ok_ots
            failed |= not ok
            print("open + generate TrueType, hinting off, %s: %s; %s; %s; %s%s" %
                  (label, ours_text(cold, ours), text_ff, text_ft, text_ots, mark(ok)))
            mem = ours.rss / ff.rss
            ok = mem <= 0.5
            failed |= not ok
            print("peak memory of open + generate TrueType, hinting off, %s: ours %.1f MB with "
                  "the layout cached, %.1f MB with an empty cache; FontForge %.1f MB (%.2f and "
                  "%.2f of it, goal at most 0.5, judged with the layout cached)%s" %
                  (label, ours.rss / 1024, cold.rss / 1024, ff.rss / 1024, mem, cold.rss / ff.rss,
                   mark(ok)))

        for label, src in (("FreeSans", FREESANS), ("DejaVu Sans", DEJAVU)):
            cold, ours = cold_and_warm([fontio] + AUTOHINTING_ON + [src, out("hinted.ttf")], runs,
                                       scratch)
            ah = best(["ttfautohint", src, out("ah.ttf")], runs)
            ok_ah, text_ah = against_cached(cold, ours, ah, "ttfautohint", 3)
            ok_ots, text_ots = ots(out("hinted.ttf"))
            r = subprocess.run([tools["ftrender"], out("hinted.ttf")], capture_output=True,
                               text=True)
            ok_ft = r.returncode == 0
            text_ft = "FreeType %s" % (r.stdout.strip() if ok_ft else
                                       "FAILED: " + (r.stdout + r.stderr).strip()[:300])
            ok = ok_ah and ok_ots and ok_ft
            failed |= not ok
            print("open + generate TrueType, autohinting on, %s: %s; %s; %s; %s%s" %
                  (label, ours_text(cold, ours), text_ah, text_ots, text_ft, mark(ok)))

        for label, src in (("FreeSans (TrueType)", FREESANS),
                           ("Nimbus Sans (CFF)", NIMBUS_OTF)):
            try:
                cold, ours = cold_and_warm([fontio, src, out("ours.otf")], runs, scratch)
            except RuntimeError as e:
                failed = True
                print("open + generate OpenType (CFF), %s: ours FAILED: %s  [below goal]" %
                      (label, str(e)[-300:]))
                continue
            ff = fontforge(src, "ff.otf")
            ok_ff, text_ff = against_cached(cold, ours, ff, "FontForge", 5)
            ok_ots, text_ots = ots(out("ours.otf"))
            ok = ok_ff and ok_ots
            failed |= not ok
            print("open + generate OpenType (CFF), %s: %s; %s; %s%s" %
                  (label, ours_text(cold, ours), text_ff, text_ots, mark(ok)))

        cold, ours = cold_and_warm([fontio, NIMBUS_PFB, out("ours.pfb")], runs, scratch)
        ff = fontforge(NIMBUS_PFB, "ff.pfb")
        ok, text_ff = against_cached(cold, ours, ff, "FontForge", 5)
        failed |= not ok
        print("open + generate Type 1 (PFB), Nimbus Sans: %s; %s%s" %
              (ours_text(cold, ours), text_ff, mark(ok)))

        for label, src in (("WenQuanYi Zen Hei (TrueType)", ZENHEI),
                           ("Noto Sans CJK (CFF)", NOTO_CJK)):
            ours = best([fontio, src, "-", "0"], runs)
            ft = best([tools["ftload"], src, "0"], runs)
            ratio = ours.cpu / ft.cpu
            ok = ratio <= 3
            failed |= not ok
            print("open into the model, %s member 0: %s; %s (%.1fx of it in processor time, "
                  "goal at most 3x, %.1fx wall)%s" %
                  (label, ours.text("ours"), ft.text("FreeType every outline"), ratio,
                   ours.wall / ft.wall, mark(ok)))

    shown = startup(tools["startup_bench"], DEJAVU, runs)
    ok = shown.wall <= 0.5
    failed |= not ok
    print("editor start to the main window shown with DejaVu Sans painted: %s (goal 0.5 s wall)%s"
          % (shown.text("ours"), mark(ok)))

    page, row = google_bench(tools["fontwindow_bench"], "BM_PageDown/process_time", runs)
    ok = page.wall <= 16
    failed |= not ok
    print("font window of DejaVu Sans (%d glyphs), Page Down and repaint: ours %.1f ms wall, "
          "%.1f ms processor, %s, %.0f new pictures a page (goal 16 ms wall)%s" %
          (row.get("cells", 0), page.wall, page.cpu, plural(page.threads, "thread"),
           row.get("pictures/step", 0), mark(ok)))

    drag, row = google_bench(tools["edittool_drag_bench"],
                             "BM_EditToolDragStep/whole:0/process_time", runs)
    ok = drag.wall <= 16
    failed |= not ok
    print("node drag step with the edit tool on a glyph of %d nodes, with its repaint: ours "
          "%.1f ms wall, %.1f ms processor, %s (goal 16 ms wall)%s" %
          (row.get("nodes", 0), drag.wall, drag.cpu, plural(drag.threads, "thread"), mark(ok)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
