#!/usr/bin/env python3
"""Layout kept through open and generate, over real fonts.

Each font is opened and generated as .ttf and as .otf by fontio; then
  - "layout": every (table, feature, script, language) of the source's GSUB
    and GPOS is in the output with the same lookups, in the same order, each
    with the same type, flags and mark filtering set (fontTools); a mark
    attachment lookup may stand as several in a row, as the feature text
    writes one whose subtables the compiler would merge otherwise;
  - "shaping": sample texts of the font's scripts (letters after letters for
    kerning and contextual forms, letters with one and two marks, the spaces
    U+2000-U+200A between letters) give the same glyph positions and
    clusters under hb-shape, in the font's units scaled to 1000 per em.
  - "native" (TrueType sources): the .ttf written through a native file
    has the tables of the one written straight from the source, byte for
    byte.
The figure is how many fonts pass each check for each output; every failure
is printed with its first differences. Exit status 1 while a font fails.

usage: layout_sweep.py --fontio FONTIO [--jobs N] [--checks A,B] [--quiet]
                       [--fixtures SCRIPT] [FONT...]
Without fonts, the fonts of the Debian packages the tests install; with
--fixtures, the fonts the fixture script (tests/fixtures/
make_layout_fixtures.py) writes. Set KORVANE_LAYOUT_REUSE=0 to measure the
feature text (what a font gets once its layout is edited) rather than the
source's own tables kept.
"""
import argparse
import collections
import concurrent.futures
import glob
import json
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

from fontTools import unicodedata as fu
from fontTools.ttLib import TTFont

HB_SHAPE = "/usr/bin/hb-shape"

NOTO_FOLDER = "/usr/share/fonts/truetype/noto"
DEFAULT_FONTS = (
    [os.path.join(NOTO_FOLDER, "NotoSans" + s + "-Regular.ttf")
     for s in ("Hebrew", "Arabic", "Khmer", "Javanese", "Devanagari", "Thai", "Myanmar")]
    + sorted(glob.glob("/usr/share/fonts/truetype/dejavu/*.ttf"))
    + sorted(glob.glob("/usr/share/fonts/truetype/freefont/*.ttf"))
    + sorted(glob.glob("/usr/share/fonts/opentype/linux-libertine/*.otf"))
    + sorted(glob.glob("/usr/share/fonts/opentype/urw-base35/*.otf"))
)

SPACES = [chr(c) for c in range(0x2000, 0x200B)]
CHECKS = ["ttf layout", "ttf shaping", "otf layout", "otf shaping", "native"]
# Both generations of a font stamp the same date.
CLOCK_ENV = dict(os.environ, FONTIO_CLOCK="1700000000")


# ---- the layout tables -------------------------------------------------

def lookup_signature(table, index, tag):
    lookups = table.LookupList.Lookup
    if index >= len(lookups):
        return ("missing", index)
    lk = lookups[index]
    kind = lk.LookupType
    # extensions (GSUB 7, GPOS 9) stand for their inner type
    if kind == (7 if tag == "GSUB" else 9) and lk.SubTable:
        kind = lk.SubTable[0].ExtensionLookupType
    # Contextual lookups compile as chained ones (feaLib writes no other),
    # which apply the same.
    kind = {("GSUB", 5): 6, ("GPOS", 7): 8}.get((tag, kind), kind)
    mfs = getattr(lk, "MarkFilteringSet", None) if lk.LookupFlag & 0x10 else None
    return (kind, lk.LookupFlag, mfs)


def attach_classes(font):
    """{mark attachment class: its glyphs, sorted}, from GDEF."""
    if "GDEF" not in font:
        return {}
    cd = getattr(font["GDEF"].table, "MarkAttachClassDef", None)
    out = collections.defaultdict(list)
    for g, c in (cd.classDefs.items() if cd else ()):
        out[c].append(g)
    return {c: tuple(sorted(gs)) for c, gs in out.items()}


def mark_sets(font):
    if "GDEF" not in font:
        return []
    sets = getattr(font["GDEF"].table, "MarkGlyphSetsDef", None)
    if not sets:
        return []
    return [sorted(c.glyphs) for c in sets.Coverage]


def layout_records(font):
    """{(table, script, language, feature): [lookup signatures]}, mark
    filtering sets given as their glyphs."""
    records = {}
    marks = mark_sets(font)
    attach = attach_classes(font)
    for tag in ("GSUB", "GPOS"):
        if tag not in font:
            continue
        table = font[tag].table
        if not table.ScriptList or not table.FeatureList:
            continue
        features = table.FeatureList.FeatureRecord
        for srec in table.ScriptList.ScriptRecord:
            langs = [("dflt", srec.Script.DefaultLangSys)] if srec.Script.DefaultLangSys else []
            langs += [(l.LangSysTag, l.LangSys) for l in srec.Script.LangSysRecord]
            for ltag, lang in langs:
                indices = list(lang.FeatureIndex)
                if lang.ReqFeatureIndex != 0xFFFF:
                    indices.append(lang.ReqFeatureIndex)
                for fi in indices:
                    if fi >= len(features):
                        continue
                    frec = features[fi]
                    sigs = []
                    # A lookup a feature lists twice applies once.
                    for li in sorted(set(frec.Feature.LookupListIndex)):
                        kind, flag, mfs = lookup_signature(table, li, tag)
                        if isinstance(mfs, int):
                            mfs = tuple(marks[mfs]) if mfs < len(marks) else ()
                        # The attachment class by its glyphs: the output may
                        # number the classes otherwise.
                        kind_of = flag >> 8
                        ac = attach.get(kind_of, ()) if kind_of else None
                        sigs.append((kind, flag & 0xFF, ac, mfs))
                    key = (tag, srec.ScriptTag, ltag, frec.FeatureTag)
                    # A feature tag may stand several times under one language.
                    records.setdefault(key, []).extend(sigs)
    return records


def rename_glyphs(value, names):
    if isinstance(value, tuple):
        return tuple(rename_glyphs(v, names) for v in value)
    if isinstance(value, list):
        return [rename_glyphs(v, names) for v in value]
    if isinstance(value, str):
        return names.get(value, value)
    return value


def by_unicode_names(src, out):
    """Output glyph name -> source glyph name through the cmaps, for outputs
    whose glyph names differ from the source's."""
    a, b = src.getBestCmap() or {}, out.getBestCmap() or {}
    names = {}
    for u, n in b.items():
        if u in a:
            names.setdefault(n, a[u])
    return names


def check_layout(src, out):
    want = layout_records(src)
    got = layout_records(out)
    names = by_unicode_names(src, out)
    problems = []
    for key, sigs in sorted(want.items()):
        if key not in got:
            problems.append("%s %s/%s %s: missing" % key)
            continue
        have = rename_glyphs(got[key], names)
        if not same_lookups(sigs, have):
            problems.append("%s %s/%s %s: lookups differ" % key
                            + " (%s, was %s)" % (summary(have), summary(sigs)))
    return problems


MARK_KINDS = (4, 5, 6)


def same_lookups(want, have):
    """The output's lookups are the source's, where a mark attachment lookup
    may stand as several in a row of its type and flags (the feature text
    writes one whose merged subtables would place marks otherwise in
    parts; the shaping check judges where they place them)."""
    if want == have:
        return True
    # can[i][j]: want[:i] is have[:j]
    can = [[False] * (len(have) + 1) for _ in range(len(want) + 1)]
    can[0][0] = True
    for i, w in enumerate(want):
        for j in range(len(have)):
            if not can[i][j] or have[j] != w:
                continue
            can[i + 1][j + 1] = True
            k = j + 1
            while w[0] in MARK_KINDS and k < len(have) and have[k] == w:
                k += 1
                can[i + 1][k] = True
    return can[len(want)][len(have)]


def summary(sigs):
    return " ".join("%d/%#x%s%s" % (k, f, "" if a is None else "/class%d" % len(a),
                                    "" if m is None else "/set%d" % len(m))
                    for k, f, a, m in sigs)


# ---- shaping -------------------------------------------------------------

def sample_texts(font):
    """Per script of the font's characters: a few texts of its letters."""
    cmap = font.getBestCmap() or {}
    letters = collections.defaultdict(list)
    marks = collections.defaultdict(list)
    for u in sorted(cmap):
        if u < 0x20 or 0xD800 <= u < 0xE000 or u >= 0xF0000:
            continue
        ch = chr(u)
        cat = unicodedata.category(ch)
        script = fu.script(ch)
        if cat in ("Mn", "Mc"):
            marks[script].append(ch)
            if script in ("Zinh", "Zyyy"):
                marks["Latn"].append(ch)
        elif cat[0] == "L":
            letters[script].append(ch)
    texts = []
    for script, chars in sorted(letters.items()):
        if script in ("Zyyy", "Zinh", "Zzzz"):
            continue
        chars = spread(chars, 48)
        texts.append(("".join(chars), script + " letters"))
        # pairs in both orders: kerning and contextual forms
        texts.append(("".join(a + b for a, b in zip(chars, reversed(chars))), script + " pairs"))
        m = spread(marks.get(script, []), 12)
        if m:
            bases = chars[:12]
            texts.append(("".join(b + m[i % len(m)] for i, b in enumerate(bases)),
                          script + " marks"))
            texts.append(("".join(b + m[i % len(m)] + m[(i + 1) % len(m)]
                                  for i, b in enumerate(bases)), script + " mark on mark"))
        sp = [s for s in SPACES if ord(s) in cmap]
        if sp:
            texts.append(("".join(chars[i % len(chars)] + s for i, s in enumerate(sp)),
                          script + " spaces"))
    return texts


def spread(items, n):
    if len(items) <= n:
        return list(items)
    step = len(items) / n
    return [items[int(i * step)] for i in range(n)]


def shape(path, text):
    r = subprocess.run([HB_SHAPE, "--output-format=json", "--no-glyph-names", path, text],
                       capture_output=True, text=True)
    if r.returncode != 0:
        return None
    try:
        return json.loads(r.stdout)
    except ValueError:
        return None


def positions(glyphs, upem):
    s = 1000.0 / upem
    return [(g["cl"], round(g["ax"] * s), round(g["ay"] * s), round(g["dx"] * s),
             round(g["dy"] * s)) for g in glyphs]


def close(a, b):
    if len(a) != len(b):
        return False
    # a unit of 1000 either way: the output may round at another em size
    return all(x[0] == y[0] and all(abs(p - q) <= 1 for p, q in zip(x[1:], y[1:]))
               for x, y in zip(a, b))


def check_shaping(src_path, src, out_path, out):
    problems = []
    su, ou = src["head"].unitsPerEm, out["head"].unitsPerEm
    for text, label in sample_texts(src):
        a, b = shape(src_path, text), shape(out_path, text)
        if a is None:
            continue
        if b is None:
            problems.append("%s: hb-shape failed on the output" % label)
            continue
        pa, pb = positions(a, su), positions(b, ou)
        if not close(pa, pb):
            at = next((i for i, (x, y) in enumerate(zip(pa, pb)) if x != y), min(len(pa), len(pb)))
            problems.append("%s: differs at glyph %d (%s, was %s)" % (
                label, at, pb[at:at + 2], pa[at:at + 2]))
    return problems


# ---- one font ---------------------------------------------------------------

def sweep_font(fontio, path, work, checks):
    base = os.path.join(work, os.path.splitext(os.path.basename(path))[0])
    result = {"font": path, "checks": {}}
    src = TTFont(path, lazy=False)
    exts = [e for e in ("ttf", "otf")
            if any(c.startswith(e + " ") for c in checks) or (e == "ttf" and "native" in checks)]
    for ext in exts:
        out_path = base + "." + ext
        r = subprocess.run([fontio, path, out_path], capture_output=True, text=True, env=CLOCK_ENV)
        if r.returncode != 0 or not os.path.exists(out_path):
            why = "fontio exit %d: %s" % (r.returncode, last_lines(r.stderr))
            result["checks"][ext + " layout"] = [why]
            result["checks"][ext + " shaping"] = [why]
            continue
        try:
            out = TTFont(out_path, lazy=False)
            result["checks"][ext + " layout"] = check_layout(src, out)
            result["checks"][ext + " shaping"] = check_shaping(path, src, out_path, out)
        except Exception as e:  # a font fontTools cannot read fails both
            why = "output unreadable: %s" % e
            result["checks"][ext + " layout"] = [why]
            result["checks"][ext + " shaping"] = [why]
    if "glyf" in src and "native" in checks:
        direct = base + ".ttf"
        result["checks"]["native"] = (check_native(fontio, path, base, direct)
                                      if os.path.exists(direct) else ["no direct .ttf output"])
    return result


def check_native(fontio, path, base, direct):
    """The TrueType written through the native file against the one written
    straight from the source: the same tables, byte for byte."""
    qgf, back = base + ".qgf", base + ".back.ttf"
    for a, b in ((path, qgf), (qgf, back)):
        r = subprocess.run([fontio, a, b], capture_output=True, text=True, env=CLOCK_ENV)
        if r.returncode != 0:
            return ["fontio %s exit %d: %s" % (os.path.basename(b), r.returncode,
                                               last_lines(r.stderr))]
    one, two = TTFont(direct), TTFont(back)
    problems = []
    for tag in sorted(set(one.keys()) | set(two.keys())):
        if tag == "GlyphOrder":
            continue
        if tag not in one or tag not in two:
            problems.append("%s: only in the %s output" % (tag, "direct" if tag in one else "native"))
        elif one.getTableData(tag) != two.getTableData(tag):
            problems.append("%s: differs" % tag)
    return problems


def cause(problem):
    """A problem line reduced to what it has in common with the same fault
    in other fonts."""
    if problem.startswith("fontio "):
        for line in problem.split(" | "):
            if "[ERROR]" in line or "[FATAL]" in line and "aborting" not in line:
                return "generation failed: " + re.sub(r"^.*?\.fea:\d+:\d+: ", "",
                                                      re.sub(r"^.*\] ", "", line))[:90]
        return "generation failed: " + problem.split(": ", 1)[-1][:90]
    m = re.match(r"(GSUB|GPOS) \S+/\S+\s+(\S+): (missing|lookups differ)", problem)
    if m:
        return "%s %s: %s" % (m.group(1), m.group(2), m.group(3))
    m = re.match(r"\S+ (letters|pairs|marks|mark on mark|spaces): ", problem)
    if m:
        return "shaping differs: " + m.group(1)
    return problem.split(":")[0]


def last_lines(text, n=3):
    lines = [l for l in text.splitlines() if l.strip()]
    return " | ".join(lines[-n:])


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--fontio", required=True)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--quiet", action="store_true", help="only the figure")
    ap.add_argument("--checks", help="the checks judged, comma-separated (default: all of "
                    + ", ".join(CHECKS) + ")")
    ap.add_argument("--fixtures", help="a script that writes fixture fonts into the folder "
                    "it is given; they are swept")
    ap.add_argument("--leave-out", default="", help="fixture names (comma-separated) not "
                    "swept: those whose source shaping the output changes by design")
    ap.add_argument("fonts", nargs="*")
    args = ap.parse_args()
    fonts = list(args.fonts)
    fixtures = None
    if args.fixtures:
        fixtures = tempfile.TemporaryDirectory()
        r = subprocess.run([sys.executable, args.fixtures, fixtures.name],
                           capture_output=True, text=True)
        if r.returncode != 0:
            print("the fixture script failed: " + last_lines(r.stderr + r.stdout))
            return 1
        left = set(n for n in args.leave_out.split(",") if n)
        fonts += sorted(f for f in glob.glob(os.path.join(fixtures.name, "*.ttf"))
                        if os.path.splitext(os.path.basename(f))[0] not in left)
    if not fonts:
        fonts = [f for f in DEFAULT_FONTS if os.path.exists(f)]
    checks = CHECKS
    if args.checks:
        checks = [c.strip() for c in args.checks.split(",")]
        unknown = [c for c in checks if c not in CHECKS]
        if unknown:
            ap.error("unknown checks: " + ", ".join(unknown))
    failed = False
    with tempfile.TemporaryDirectory() as work:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            results = list(pool.map(lambda f: sweep_font(args.fontio, f, work, checks), fonts))
    passed = collections.Counter()
    tried = collections.Counter()
    for r in results:
        bad = [c for c in checks if r["checks"].get(c)]
        for c in checks:
            if c in r["checks"]:
                tried[c] += 1
                if not r["checks"][c]:
                    passed[c] += 1
        if bad:
            failed = True
            if not args.quiet:
                print("FAIL %s" % r["font"])
                for c in bad:
                    probs = r["checks"][c]
                    print("  %s: %d problem(s)" % (c, len(probs)))
                    for p in probs[:4]:
                        print("    " + p)
        elif not args.quiet:
            print("ok   %s" % r["font"])
    causes = collections.defaultdict(set)
    for r in results:
        for c in checks:
            for p in r["checks"].get(c) or []:
                if p != "no direct .ttf output":
                    causes["%s: %s" % (c.split()[-1] if c != "native" else c, cause(p))].add(r["font"])
    if causes and not args.quiet:
        print("fonts by cause:")
        for k, fonts_of in sorted(causes.items(), key=lambda kv: (-len(kv[1]), kv[0])):
            print("  %3d  %s" % (len(fonts_of), k))
    print("fonts %d, passing: %s" % (len(results), ", ".join(
        "%s %d/%d" % (c, passed[c], tried[c]) for c in checks)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
