#!/usr/bin/env python3
"""Opening and generating fonts beside the peers, and the editor's own
figures, in one run.

Every row runs whole programs on the same files and the same work, best of
several runs, and gives for each program its wall time, its processor time
(user + system of every thread and of the programs it starts), its peak
resident memory (both through bench/tools/peakrun, so that the peak is the
program's own and not this interpreter's) and the most threads it had at
once (counted in one more run under strace, over
every process it starts); the goals of generation and opening are judged
in processor time, those of the editor in wall time.

Every generation row runs this project's fontio three ways: with an empty
cache of compiled layout (XDG_CACHE_HOME pointing at a fresh folder: the
first generation of a font as a user meets it, judged against the first
generation goals; best of several runs, each with a fresh folder), best of
several runs with a cache that an earlier run filled (judged against the
cached goals), and once more with an empty cache and
KORVANE_LAYOUT_REUSE=0 ("edited layout": the layout compiled from the
feature text as after an edit of kerning or features; printed, not
judged). Each peer runs by its fastest route: FontForge both as the
program (fontforge -lang=py) and as the Python module (python3 -c "import
fontforge"), the faster in processor time taken; fontTools as a library in
one Python process. Both sides' outputs are checked: ots-sanitize passes
(OpenType outputs), fontTools opens them (every table decompiled) and they
hold the same number of glyphs as each other. Goals:
  - open + generate TrueType, hinting off (TTEHint 0; FreeSans, DejaVu
    Sans): first generation 3x FontForge and 10x fontTools, cached 5x and
    20x; the peak memory at most half FontForge's;
  - autohinting on (TTEHint 1, TTEAutohint 1, TTEKeep 0: every glyph
    autohinted, as ttfautohint does): first 2x ttfautohint, cached 3x; the
    output also renders through its instructions at 9-48 ppem in FreeType
    (bench/ftrender);
  - OpenType with CFF outlines from a TrueType and from a CFF font: first
    2x FontForge, cached 3x;
  - Type 1 (PFB) of a URW font: first 5x FontForge, cached 10x;
  - overlap removal of whole fonts (bench/overlap_bench: DejaVu Sans and
    Nimbus Sans, every glyph with a shifted copy of itself): 5x FontForge's
    removeOverlap and 10x booleanOperations' union, no glyph failed;
  - opening a TrueType and a CFF collection member into the model: at most
    1.5x FreeType loading every outline unscaled;
  - scale: subsets of WenQuanYi Zen Hei (fontTools' subsetter) of 300,
    3,000 and 6,000 glyphs, each glyph id of the font taken at even steps
    (the first glyphs of the font are far simpler than its ideographs, so
    the first 300, 3,000 and 6,000 would weigh unlike glyphs against each
    other), opened and generated as TrueType: the time and
    memory each glyph more costs from 3,000 to 6,000 glyphs at most 1.5x
    what it costs from 300 to 3,000 (flat);
  - the editor: the start with a font on the command line up to the main
    window shown with the font window painted (startup_bench, 0.5 s), a page
    of the font window (fontwindow_bench BM_PageDown, 16 ms), a node drag
    step on a glyph of 2,400 nodes (edittool_drag_bench, 16 ms), generating
    DejaVu Sans as TrueType after a kerning edit with the interpreter
    started (editgenerate_bench, 0.3 s; after an edit of the kern feature's
    text too, printed, not judged) and the whole paint of the glyph
    view of a CJK glyph of over 1,000 nodes (glyphpaint_bench, 16 ms).
The options are set through the options record by their stored names
(fontio -o NAME=VALUE). A table of every row closes the output. Exit
status 1 while any goal is not met or any check fails.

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
# One line for each file: its glyph count, or "error" and why fontTools
# could not open it.
FONTTOOLS_CHECK = (
    "import sys\n"
    "from fontTools.ttLib import TTFont\n"
    "from fontTools.t1Lib import T1Font\n"
    "for path in sys.argv[1:]:\n"
    "    try:\n"
    "        if path.endswith(('.pfb', '.pfa')):\n"
    "            f = T1Font(path)\n"
    "            f.parse()\n"
    "            n = len(f['CharStrings'])\n"
    "        else:\n"
    "            f = TTFont(path, lazy=False)\n"
    "            f.ensureDecompiled()\n"
    "            n = len(f.getGlyphOrder())\n"
    "        print(n)\n"
    "    except Exception as e:\n"
    "        print('error %s: %s' % (type(e).__name__, str(e)[:200].replace('\\n', ' ')))\n")
# A subset of about argv[2] glyphs: glyph ids of the font taken at even
# steps, fewer where the components and the layout the kept glyphs reach
# bring more of them in, so that the subset comes within 5 % of the count.
SUBSET = (
    "import sys\n"
    "from fontTools.ttLib import TTCollection\n"
    "from fontTools import subset\n"
    "target = int(sys.argv[2])\n"
    "asked = target\n"
    "for attempt in range(6):\n"
    "    font = TTCollection(sys.argv[1]).fonts[0]\n"
    "    count = len(font.getGlyphOrder())\n"
    "    options = subset.Options()\n"
    "    options.layout_features = ['*']\n"
    "    options.glyph_names = True\n"
    "    options.notdef_outline = True\n"
    "    sub = subset.Subsetter(options)\n"
    "    sub.populate(gids=sorted({i * count // asked for i in range(asked)}))\n"
    "    sub.subset(font)\n"
    "    got = len(font.getGlyphOrder())\n"
    "    if abs(got - target) <= target // 20:\n"
    "        break\n"
    "    asked = max(1, asked * target // got)\n"
    "font.save(sys.argv[3])\n")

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


# bench/peakrun of the build (set by main).
PEAKRUN = None


def run(cmd, env=None):
    """Wall seconds, processor seconds and peak resident kilobytes of one
    run of cmd. The program is started through peakrun, which gives its
    processor time and its peak: Linux counts in a program's peak the
    resident size of the process that started it, so a program started
    from this interpreter would never weigh less than the interpreter did
    (about 14 MB, more as this driver grows), which hid most of what the
    smaller runs use."""
    with tempfile.NamedTemporaryFile(prefix="peakrun_", suffix=".txt") as report:
        start = time.perf_counter()
        child = subprocess.Popen([PEAKRUN, report.name] + cmd, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, env=env)
        err = child.stderr.read().decode(errors="replace")
        child.wait()
        elapsed = time.perf_counter() - start
        child.stderr.close()
        if child.returncode != 0:
            raise RuntimeError("%s failed: %s" % (" ".join(cmd), err.strip()[-400:]))
        user, system, rss = report.read().decode().split()
    return elapsed, float(user) + float(system), int(rss)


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


class Ours:
    """fontio on one source: first (empty cache, best of runs), cached (best
    of runs) and edited (empty cache, the layout compiled), each with its
    output."""

    def __init__(self, fontio, options, src, ext, runs, scratch, name):
        def cache_env(**more):
            env = dict(os.environ, XDG_CACHE_HOME=tempfile.mkdtemp(prefix="cache_", dir=scratch))
            env.update(more)
            return env

        def cmd(out):
            return [fontio] + options + [src, out]

        self.first_out = os.path.join(scratch, "%s_first%s" % (name, ext))
        self.cached_out = os.path.join(scratch, "%s_cached%s" % (name, ext))
        self.edited_out = os.path.join(scratch, "%s_edited%s" % (name, ext))
        # Every first generation has a cache of its own, empty when it
        # starts: the best of several such runs is still a first generation,
        # and it does not hang on one run's noise.
        firsts = [run(cmd(self.first_out), cache_env()) for _ in range(runs)]
        self.first = Figures(min(f[0] for f in firsts), min(f[1] for f in firsts),
                             max(f[2] for f in firsts), threads(cmd(self.first_out), cache_env()))
        env = cache_env()
        run(cmd(self.cached_out), env)
        self.cached = best(cmd(self.cached_out), runs, env)
        wall, cpu, rss = run(cmd(self.edited_out), cache_env(KORVANE_LAYOUT_REUSE="0"))
        self.edited = Figures(wall, cpu, rss, self.first.threads)

    def outputs(self):
        return [("ours first", self.first_out), ("ours cached", self.cached_out),
                ("ours edited", self.edited_out)]

    def text(self):
        return "%s; %s; %s" % (
            self.first.text("ours first generation (empty cache)"),
            self.cached.text("ours with the compiled layout cached"),
            self.edited.text("ours with the layout edited (empty cache, no reuse)"))


def check_outputs(named, opentype=True, with_count=False):
    """Checks every output (ots-sanitize for OpenType files, fontTools opens
    it, the glyph counts agree): whether all pass, and the text."""
    paths = [p for _, p in named]
    r = subprocess.run([PYTHON, "-c", FONTTOOLS_CHECK] + paths, capture_output=True, text=True)
    lines = r.stdout.splitlines()
    ok = r.returncode == 0 and len(lines) == len(paths)
    counts, texts = {}, []
    for (name, path), line in zip(named, lines):
        if line.isdigit():
            counts[name] = int(line)
        else:
            ok = False
            texts.append("%s: fontTools cannot open it (%s)" % (name, line))
        if opentype:
            s = subprocess.run(["ots-sanitize", path, os.devnull], capture_output=True, text=True)
            if s.returncode != 0:
                ok = False
                texts.append("%s: ots FAILED: %s" % (name, (s.stderr or s.stdout).strip()[:200]))
    if len(set(counts.values())) > 1:
        ok = False
        texts.append("glyph counts differ: " + ", ".join("%s %d" % kv for kv in counts.items()))
    elif counts:
        texts.append("%s %s" % ("ots and fontTools pass," if opentype else "fontTools passes,",
                                plural(next(iter(counts.values())), "glyph") + " in every output"))
    if not ok and not r.returncode == 0:
        texts.append("the check did not run: " + r.stderr.strip()[-200:])
    if with_count:
        return ok, "checks: " + "; ".join(texts), max(counts.values(), default=0)
    return ok, "checks: " + "; ".join(texts)


def mark(ok):
    return "" if ok else "  [below goal]"


def fastest(routes):
    """The route (name, figures) of least processor time."""
    return min(routes, key=lambda r: r[1].cpu)


class Table:
    """The closing table: one line for each judged comparison."""

    def __init__(self):
        self.rows = []
        self.failed = False

    def add(self, work, ours_first, ours_cached, edited, peer, ratio_first, ratio_cached, ok):
        """ok None: a row without a goal."""
        self.failed |= ok is False
        self.rows.append((work, ours_first, ours_cached, edited, peer, ratio_first, ratio_cached,
                          "-" if ok is None else "yes" if ok else "NO"))

    def fail(self, work, why):
        self.failed = True
        self.rows.append((work, "FAILED", "", "", why, "", "", "NO"))

    def print(self):
        head = ("work", "ours first", "ours cached", "edited layout", "peer",
                "first: ratio (goal)", "cached: ratio (goal)", "met")
        print()
        print("| " + " | ".join(head) + " |")
        print("|" + "---|" * len(head))
        for row in self.rows:
            print("| " + " | ".join(row) + " |")


def seconds(f):
    return "%.3f s" % f.cpu


def ratio_text(peer, ours, goal):
    return "%.1fx (%gx)" % (peer.cpu / ours.cpu, goal)


def generation_row(table, work, ours, peers, goals, checks_ok, checks_text):
    """Judges ours against each peer: goals is {peer name: (first, cached)};
    peers is {peer name: (route text, figures)}."""
    texts = []
    for name, (first_goal, cached_goal) in goals.items():
        route, peer = peers[name]
        ok_first = peer.cpu / ours.first.cpu >= first_goal
        ok_cached = peer.cpu / ours.cached.cpu >= cached_goal
        ok = ok_first and ok_cached and checks_ok
        texts.append("%s: first %.1fx in processor time (goal %gx), cached %.1fx (goal %gx), "
                     "edited %.1fx; wall %.1fx first, %.1fx cached%s" % (
                         peer.text(route), peer.cpu / ours.first.cpu, first_goal,
                         peer.cpu / ours.cached.cpu, cached_goal, peer.cpu / ours.edited.cpu,
                         peer.wall / ours.first.wall, peer.wall / ours.cached.wall, mark(ok)))
        table.add(work, seconds(ours.first), seconds(ours.cached), seconds(ours.edited),
                  "%s %.3f s" % (route, peer.cpu), ratio_text(peer, ours.first, first_goal),
                  ratio_text(peer, ours.cached, cached_goal), ok)
    print("%s: %s; %s; %s" % (work, ours.text(), "; ".join(texts), checks_text))


def google_bench(binary, name, runs, env=None):
    """Best real and processor milliseconds of one benchmark over runs
    repetitions, and the threads of a short run of it."""
    filt = "^%s$" % re.escape(name)
    env = dict(env or os.environ, QT_QPA_PLATFORM="offscreen")
    out = json_run([binary, "--benchmark_filter=" + filt, "--benchmark_repetitions=%d" % runs],
                   env)
    rows = [b for b in out["benchmarks"]
            if b.get("run_type", "iteration") == "iteration" and b["run_name"] == name]
    if not rows:
        raise RuntimeError("%s ran no %s" % (binary, name))
    for b in rows:
        if b.get("error_occurred"):
            raise RuntimeError("%s: %s" % (name, b.get("error_message")))
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[rows[0]["time_unit"]]
    count = threads([binary, "--benchmark_filter=" + filt, "--benchmark_min_time=0.01"], env)
    return Figures(min(b["real_time"] for b in rows) * scale,
                   min(b["cpu_time"] for b in rows) * scale, 0, count), rows[0]


def json_run(cmd, env):
    """The JSON report of a benchmark program's run (written to a file:
    some benchmarks print to standard output)."""
    with tempfile.NamedTemporaryFile(prefix="bench_", suffix=".json") as report:
        subprocess.run(cmd + ["--benchmark_out=" + report.name, "--benchmark_out_format=json"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True, env=env)
        with open(report.name) as f:
            return json.load(f)


def google_rows(binary, filt):
    """Every row of one run of the benchmarks filt matches, by run name."""
    out = json_run([binary, "--benchmark_filter=" + filt],
                   dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    return {b["run_name"]: b for b in out["benchmarks"]
            if b.get("run_type", "iteration") == "iteration"}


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


def overlap_rows(table, binary):
    """Ours against both peers on each font of overlap_bench."""
    rows = google_rows(binary, "WholeFont")
    for index, label in ((0, "DejaVu Sans"), (1, "Nimbus Sans")):
        work = "overlap removal, whole font, %s" % label
        ours = rows.get("BM_OverlapResolveWholeFont/%d/iterations:3" % index)
        peers = {"FontForge": rows.get(
                     "BM_FontForgeRemoveOverlapWholeFont/%d/iterations:3/manual_time" % index),
                 "booleanOperations": rows.get(
                     "BM_BooleanOperationsUnionWholeFont/%d/iterations:1/manual_time" % index)}
        if not ours or ours.get("error_occurred") or any(
                not p or p.get("error_occurred") for p in peers.values()):
            table.fail(work, "overlap_bench did not run every row")
            print("%s: overlap_bench did not run every row  [below goal]" % work)
            continue
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
        ours_cpu = ours["cpu_time"] * scale[ours["time_unit"]]
        failed = int(ours.get("failed", 0))
        texts = []
        for name, goal in (("FontForge", 5), ("booleanOperations", 10)):
            peer = peers[name]
            # The peers time their own removal loop (one thread).
            peer_s = peer["real_time"] * scale[peer["time_unit"]]
            ratio = peer_s / ours_cpu
            ok = ratio >= goal and failed == 0
            texts.append("%s %.3f s (%d of %d glyphs failed): %.1fx (goal %gx)%s" % (
                name, peer_s, int(peer.get("failed", 0)), int(peer.get("glyphs", 0)), ratio, goal,
                mark(ok)))
            table.add(work, "%.3f s, %d failed" % (ours_cpu, failed), "", "",
                      "%s %.3f s" % (name, peer_s), "%.1fx (%gx)" % (ratio, goal), "", ok)
        print("%s: ours %.3f s processor, %.3f s wall, %d of %d glyphs failed (goal 0); %s" % (
            work, ours_cpu, ours["real_time"] * scale[ours["time_unit"]], failed,
            int(ours.get("glyphs", 0)), "; ".join(texts)))


def scale_rows(table, fontio, runs, scratch):
    """Subsets of Zen Hei's first font opened and generated as TrueType:
    seconds and kilobytes for each glyph, and for each glyph more."""
    figures = []
    for asked in (300, 3000, 6000):
        src = os.path.join(scratch, "zenhei_%d.ttf" % asked)
        subprocess.run([PYTHON, "-c", SUBSET, ZENHEI, str(asked), src], check=True,
                       capture_output=True)
        ours = Ours(fontio, HINTING_OFF, src, ".ttf", runs, scratch, "scale%d" % asked)
        ok, text, glyphs = check_outputs(ours.outputs(), with_count=True)
        # The subsetter keeps what the layout reaches from the glyphs asked.
        count = glyphs or asked
        figures.append((count, ours, ok))
        print("scale, WenQuanYi Zen Hei subset of %d glyphs, open + generate TrueType: %s; "
              "%.1f us and %.1f KB a glyph first, %.1f us and %.1f KB cached; %s%s" % (
                  count, ours.text(), ours.first.cpu / count * 1e6, ours.first.rss / count,
                  ours.cached.cpu / count * 1e6, ours.cached.rss / count, text, mark(ok)))
        if not ok:
            table.fail("scale, %d glyphs" % count, text)
    (n0, a, _), (n1, b, _), (n2, c, _) = figures
    for label, pick in (("first", lambda o: o.first), ("cached", lambda o: o.cached)):
        t_low = (pick(b).cpu - pick(a).cpu) / (n1 - n0)
        t_high = (pick(c).cpu - pick(b).cpu) / (n2 - n1)
        m_low = (pick(b).rss - pick(a).rss) / (n1 - n0)
        m_high = (pick(c).rss - pick(b).rss) / (n2 - n1)
        t_ratio = t_high / t_low if t_low > 0 else float("inf")
        m_ratio = m_high / m_low if m_low > 0 else float("inf")
        ok = t_ratio <= 1.5 and m_ratio <= 1.5
        print("scale, %s: each glyph more costs %.1f us and %.1f KB from %d to %d glyphs, "
              "%.1f us and %.1f KB from %d to %d (%.2fx and %.2fx, goal at most 1.5x)%s" % (
                  label, t_low * 1e6, m_low, n0, n1, t_high * 1e6, m_high, n1, n2, t_ratio,
                  m_ratio, mark(ok)))
        table.add("scale %s, a glyph more (%d-%d / %d-%d)" % (label, n0, n1, n1, n2),
                  "%.1f / %.1f us" % (t_low * 1e6, t_high * 1e6),
                  "%.1f / %.1f KB" % (m_low, m_high), "", "", "%.2fx time (1.5x)" % t_ratio,
                  "%.2fx memory (1.5x)" % m_ratio, ok)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench")
    tools = {name: os.path.join(bench, name)
             for name in ("fontio", "ftload", "ftrender", "startup_bench", "fontwindow_bench",
                          "edittool_drag_bench", "overlap_bench", "editgenerate_bench",
                          "glyphpaint_bench", "peakrun")}
    for tool in tools.values():
        if not os.access(tool, os.X_OK):
            print("missing %s: build with make bench" % tool)
            return 1
    fontio = tools["fontio"]
    global PEAKRUN
    PEAKRUN = tools["peakrun"]
    runs = args.runs
    table = Table()
    print("best of %d runs; processor time is user + system of every thread" % runs)
    with tempfile.TemporaryDirectory(prefix="compare_") as scratch:
        def out(name):
            return os.path.join(scratch, name)

        def fontforge(src, ext):
            """FontForge by both routes, the faster in processor time
            first; their outputs."""
            prog = best(["fontforge", "-quiet", "-lang=py", "-c", FONTFORGE_GENERATE, src,
                         out("ff_program" + ext)], runs)
            module = best([PYTHON, "-c", FONTFORGE_GENERATE, src, out("ff_module" + ext)], runs)
            routes = [("FontForge program", prog), ("FontForge module", module)]
            return fastest(routes), [("FontForge program", out("ff_program" + ext)),
                                     ("FontForge module", out("ff_module" + ext))]

        for label, src in (("FreeSans", FREESANS), ("DejaVu Sans", DEJAVU)):
            work = "open + generate TrueType, hinting off, %s" % label
            ours = Ours(fontio, HINTING_OFF, src, ".ttf", runs, scratch, "tt")
            ff, ff_outputs = fontforge(src, ".ttf")
            ft = best([PYTHON, "-c", FONTTOOLS_GENERATE, src, out("ft.ttf")], runs)
            ok, checks = check_outputs(ours.outputs() + ff_outputs + [("fontTools", out("ft.ttf"))])
            generation_row(table, work, ours,
                           {"FontForge": ff, "fontTools": ("fontTools library", ft)},
                           {"FontForge": (3, 5), "fontTools": (10, 20)}, ok, checks)
            mem = ours.cached.rss / ff[1].rss
            ok = mem <= 0.5
            print("peak memory of %s: ours %.1f MB with the layout cached, %.1f MB first; "
                  "%s %.1f MB (%.2f and %.2f of it, goal at most 0.5, judged with the layout "
                  "cached)%s" % (work, ours.cached.rss / 1024, ours.first.rss / 1024, ff[0],
                                 ff[1].rss / 1024, mem, ours.first.rss / ff[1].rss, mark(ok)))
            table.add("peak memory, " + work, "%.1f MB" % (ours.first.rss / 1024),
                      "%.1f MB" % (ours.cached.rss / 1024), "", "%s %.1f MB" % (
                          ff[0], ff[1].rss / 1024), "", "%.2f (at most 0.5)" % mem, ok)

        for label, src in (("FreeSans", FREESANS), ("DejaVu Sans", DEJAVU)):
            work = "open + generate TrueType, autohinting on, %s" % label
            ours = Ours(fontio, AUTOHINTING_ON, src, ".ttf", runs, scratch, "hinted")
            ah = best(["ttfautohint", src, out("ah.ttf")], runs)
            ok, checks = check_outputs(ours.outputs() + [("ttfautohint", out("ah.ttf"))])
            for name, path in ours.outputs():
                r = subprocess.run([tools["ftrender"], path], capture_output=True, text=True)
                if r.returncode != 0:
                    ok = False
                    checks += "; %s: FreeType FAILED: %s" % (
                        name, (r.stdout + r.stderr).strip()[:300])
                elif name == "ours first":
                    checks += "; FreeType " + r.stdout.strip()
            generation_row(table, work, ours, {"ttfautohint": ("ttfautohint", ah)},
                           {"ttfautohint": (2, 3)}, ok, checks)

        for label, src in (("FreeSans (TrueType)", FREESANS),
                           ("Nimbus Sans (CFF)", NIMBUS_OTF)):
            work = "open + generate OpenType (CFF), %s" % label
            try:
                ours = Ours(fontio, [], src, ".otf", runs, scratch, "cff")
            except RuntimeError as e:
                table.fail(work, str(e)[-200:])
                print("%s: ours FAILED: %s  [below goal]" % (work, str(e)[-300:]))
                continue
            ff, ff_outputs = fontforge(src, ".otf")
            ok, checks = check_outputs(ours.outputs() + ff_outputs)
            generation_row(table, work, ours, {"FontForge": ff}, {"FontForge": (2, 3)}, ok,
                           checks)

        work = "open + generate Type 1 (PFB), Nimbus Sans"
        ours = Ours(fontio, [], NIMBUS_PFB, ".pfb", runs, scratch, "t1")
        ff, ff_outputs = fontforge(NIMBUS_PFB, ".pfb")
        ok, checks = check_outputs(ours.outputs() + ff_outputs, opentype=False)
        generation_row(table, work, ours, {"FontForge": ff}, {"FontForge": (5, 10)}, ok, checks)

        overlap_rows(table, tools["overlap_bench"])

        for label, src in (("WenQuanYi Zen Hei (TrueType)", ZENHEI),
                           ("Noto Sans CJK (CFF)", NOTO_CJK)):
            work = "open into the model, %s member 0" % label
            ours = best([fontio, src, "-", "0"], runs)
            ft = best([tools["ftload"], src, "0"], runs)
            ratio = ours.cpu / ft.cpu
            ok = ratio <= 1.5
            print("%s: %s, %.1f MB; %s, %.1f MB (%.1fx of it in processor time, goal at most "
                  "1.5x, %.1fx wall)%s" % (work, ours.text("ours"), ours.rss / 1024,
                                          ft.text("FreeType every outline"), ft.rss / 1024,
                                          ratio, ours.wall / ft.wall, mark(ok)))
            table.add(work, seconds(ours), "", "", "FreeType %.3f s" % ft.cpu,
                      "%.2fx of it (at most 1.5x)" % ratio, "", ok)

        scale_rows(table, fontio, runs, scratch)

    def editor(work, figure, unit, goal):
        ok = figure <= goal
        table.add(work, "%.3g %s wall" % (figure, unit), "", "", "", "goal %g %s" % (goal, unit),
                  "", ok)
        return ok

    shown = startup(tools["startup_bench"], DEJAVU, runs)
    ok = editor("editor start, DejaVu Sans shown", shown.wall, "s", 0.5)
    print("editor start to the main window shown with DejaVu Sans painted: %s (goal 0.5 s wall)%s"
          % (shown.text("ours"), mark(ok)))

    page, row = google_bench(tools["fontwindow_bench"], "BM_PageDown/process_time", runs)
    ok = editor("font window Page Down", page.wall, "ms", 16)
    print("font window of DejaVu Sans (%d glyphs), Page Down and repaint: ours %.1f ms wall, "
          "%.1f ms processor, %s, %.0f new pictures a page (goal 16 ms wall)%s" %
          (row.get("cells", 0), page.wall, page.cpu, plural(page.threads, "thread"),
           row.get("pictures/step", 0), mark(ok)))

    drag, row = google_bench(tools["edittool_drag_bench"],
                             "BM_EditToolDragStep/whole:0/process_time", runs)
    ok = editor("node drag step, %d nodes" % row.get("nodes", 0), drag.wall, "ms", 16)
    print("node drag step with the edit tool on a glyph of %d nodes, with its repaint: ours "
          "%.1f ms wall, %.1f ms processor, %s (goal 16 ms wall)%s" %
          (row.get("nodes", 0), drag.wall, drag.cpu, plural(drag.threads, "thread"), mark(ok)))

    gen, row = google_bench(tools["editgenerate_bench"],
                            "BM_GenerateAfterKerningEdit/iterations:5/process_time/real_time", 1)
    ok = editor("editor: generate DejaVu Sans TrueType after a kerning edit", gen.wall / 1000,
                "s", 0.3)
    print("the editor generating DejaVu Sans as TrueType after a kerning edit, interpreter "
          "started: ours %.3f s wall, %.3f s processor (goal 0.3 s wall; the pair goes to the "
          "'kern' table and into the kern feature's text, which is compiled)%s" % (
              gen.wall / 1000, gen.cpu / 1000, mark(ok)))
    fea, row = google_bench(tools["editgenerate_bench"],
                            "BM_GenerateAfterKernFeatureEdit/iterations:5/process_time/real_time", 1)
    print("the editor generating DejaVu Sans as TrueType after an edit of its kern feature's "
          "text, interpreter started and the compiler's modules loaded: ours %.3f s wall, %.3f s "
          "processor (not judged: the layout is compiled at every generation)" %
          (fea.wall / 1000, fea.cpu / 1000))
    table.add("editor: generate DejaVu Sans TrueType after a kern feature edit (not judged)",
              "%.3g s wall" % (fea.wall / 1000), "", "", "", "", "", None)

    worst = None
    for zoom in (0, 1, 2):
        for smooth in (0, 1):
            paint, row = google_bench(
                tools["glyphpaint_bench"],
                "BM_PaintGlyphView/subject:0/zoom:%d/smooth:%d" % (zoom, smooth), runs)
            if not worst or paint.wall > worst[0].wall:
                worst = (paint, row, zoom, smooth)
    paint, row, zoom, smooth = worst
    ok = editor("glyph view paint, CJK glyph of %d nodes" % row.get("nodes", 0), paint.wall, "ms",
                16)
    print("whole paint of the glyph view of a CJK glyph of %d nodes, the slowest zoom and "
          "smoothing (zoom %d, smooth %d): ours %.1f ms wall, %.1f ms processor (goal 16 ms "
          "wall)%s" % (row.get("nodes", 0), zoom, smooth, paint.wall, paint.cpu, mark(ok)))

    table.print()
    return 1 if table.failed else 0


if __name__ == "__main__":
    sys.exit(main())
