#!/usr/bin/python3
"""The Glyph methods that reach the model's engines (GetBoundingRect,
GetMetrics, SetMetrics, RemoveHints, Autohint, RemoveOverlap, LoadEPS,
SaveEPS, Rasterize) and the Image type with the Glyph attribute "image",
on real fonts against independent readers: fontTools for boxes, areas and
the fonts' own hints, FreeType for pictures, Ghostscript for EPS files."""

import ctypes
import importlib.util
import math
import os
import re
import subprocess
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name
# The tracing plug-in is found beside the program "TracePath" names: the
# build folder, one above the module.
_build = os.path.dirname(os.path.dirname(importlib.util.find_spec("KV").origin))
os.makedirs(os.path.join(_profile.name, "Korvane"), exist_ok=True)
with open(os.path.join(_profile.name, "Korvane", "korvane46.ini"), "w") as ini:
    ini.write("[Options]\nTracePath=%s/korvane46\n" % _build)

import KV  # noqa: E402
import kvtest  # noqa: E402

import freetype  # noqa: E402
from freetype import raw as ftraw  # noqa: E402
from fontTools.pens.areaPen import AreaPen  # noqa: E402
from fontTools.misc.psCharStrings import T2WidthExtractor  # noqa: E402
from fontTools.pens.boundsPen import BoundsPen, ControlBoundsPen  # noqa: E402
from fontTools.pens.recordingPen import DecomposingRecordingPen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

FONTIO = os.path.join(_build, "tests", "fontio")
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
NIMBUS_SANS = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"
NIMBUS_ROMAN_ITALIC = "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Italic.otf"
GS = "/usr/bin/gs"
LETTERS = [chr(c) for c in range(ord("A"), ord("Z") + 1)] + [chr(c) for c in range(ord("a"), ord("z") + 1)]

_work = tempfile.TemporaryDirectory()
_fonts = {}


def native(source):
    out = os.path.join(_work.name, os.path.basename(source) + ".qgf")
    if not os.path.exists(out):
        subprocess.run([FONTIO, source, out], check=True, stdout=subprocess.DEVNULL)
    return out


def font(source):
    """The native copy of a font file as a KV.Font (one per file)."""
    if source not in _fonts:
        _fonts[source] = KV.Font(native(source))
    return _fonts[source]


def tt(source):
    key = ("tt", source)
    if key not in _fonts:
        _fonts[key] = TTFont(source)
    return _fonts[key]


def box(rect):
    return (rect.ll.x, rect.ll.y, rect.ur.x, rect.ur.y)


EMPTY_BOX = (32767, 32767, -32767, -32767)


def line_glyph(masters, contours):
    """An orphan glyph of closed contours, each a list of points (every
    master the same)."""
    nodes = []
    for points in contours:
        for i, (x, y) in enumerate(points):
            n = KV.Node(KV.nMOVE if i == 0 else KV.nLINE, KV.Point(x, y))
            n.SetAllLayers(0, KV.Point(x, y))
            nodes.append(n)
    return KV.Glyph(masters, nodes)


def layer(glyph, m):
    return [(p.x, p.y) for n in glyph.nodes for p in n.Layer(m)]


def drawn_bounds(glyphset, name, pen_class=BoundsPen):
    """The box of what a glyph draws, components placed: a contour of one
    lone point draws nothing (our readers drop it)."""
    rec = DecomposingRecordingPen(glyphset)
    glyphset[name].draw(rec)
    pen = pen_class(None)
    ops = rec.value
    for i, (op, args) in enumerate(ops):
        if op == "moveTo" and (i + 1 == len(ops) or ops[i + 1][0] in ("closePath", "endPath", "moveTo")):
            continue
        if op in ("closePath", "endPath") and i > 0 and ops[i - 1][0] == "moveTo":
            continue
        getattr(pen, op)(*args)
    return pen.bounds


def nested(path, name):
    f = tt(path)
    if "glyf" not in f:
        return False
    g = f["glyf"][name]
    return g.isComposite() and any(f["glyf"][c.glyphName].isComposite() for c in g.components)


def outward(bounds):
    return (math.floor(bounds[0]), math.floor(bounds[1]), math.ceil(bounds[2]), math.ceil(bounds[3]))


def ink(image):
    """The set of ink pixels (clear bits) of an Image."""
    data, rb = image.data, image.width_bytes
    return {(x, y) for y in range(image.height) for x in range(image.width)
            if not data[y * rb + x // 8] & (0x80 >> (x % 8))}


# ---- FreeType as the oracle of pictures ----

FT_OUTLINE_OWNER = 0x1
FT_HIGH_PRECISION = 0x100
FT_SMART_DROPOUTS = 0x10


def ft_bitmap(outline, w, h):
    """FreeType's monochrome rendering of an FT_Outline (26.6, y up, row 0
    at the top of a w x h picture) as a set of ink pixels."""
    pitch = (w + 15) // 16 * 2
    buf = (ctypes.c_ubyte * (pitch * h))()
    bm = freetype.FT_Bitmap()
    bm.rows, bm.width, bm.pitch = h, w, pitch
    bm.buffer = ctypes.cast(buf, ctypes.POINTER(ctypes.c_ubyte))
    bm.num_grays = 2
    bm.pixel_mode = freetype.FT_PIXEL_MODE_MONO
    # The rasteriser's mode of our pictures: smart dropout control, no stubs.
    outline.flags = (outline.flags & FT_OUTLINE_OWNER) | FT_HIGH_PRECISION | FT_SMART_DROPOUTS
    assert ftraw.FT_Outline_Get_Bitmap(freetype.get_handle(), ctypes.byref(outline), ctypes.byref(bm)) == 0
    return {(x, y) for y in range(h) for x in range(w) if buf[y * pitch + x // 8] & (0x80 >> (x % 8))}


def nearest(v):
    return math.ceil(v - 0.5)


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def picture_map(ctrl, em, w, h, ascender=1000, descender=-400):
    """Where a w x h picture puts the glyph (the em band fills the height,
    the glyph's box is centred): (origin x, origin y, scale), y down."""
    xmin, _, xmax, _ = ctrl
    ymin, ymax = trunc_div(em * descender, 1000), trunc_div(em * ascender, 1000)

    def limited(v):
        return min(max(v, 0.005), 7.0)

    sy = limited(h / (ymax - ymin)) if ymax != ymin else 7.0
    sx = limited(w / (xmax - xmin)) if xmax != xmin else 7.0
    s = min(sx, sy)
    ox = math.trunc((w - nearest((xmin + xmax) * s)) / 2)
    oy = math.trunc((h - nearest((ymin + ymax) * -s)) / 2)
    return ox, oy, s


def freetype_picture(path, name, w, h):
    """The glyph of the font file, read by FreeType, placed as a picture of
    w x h places it and rendered."""
    face = freetype.Face(path)
    f = tt(path)
    ctrl = drawn_bounds(f.getGlyphSet(), name, ControlBoundsPen)
    if ctrl is None:
        return set()
    ox, oy, s = picture_map(ctrl, f["head"].unitsPerEm, w, h)
    face.load_glyph(f.getGlyphID(name), freetype.FT_LOAD_NO_SCALE | freetype.FT_LOAD_NO_HINTING |
                    freetype.FT_LOAD_NO_BITMAP)
    o = face.glyph.outline._FT_Outline
    k = int(round(s * 64 * 65536))
    ftraw.FT_Outline_Transform(ctypes.byref(o), ctypes.byref(freetype.FT_Matrix(k, 0, 0, k)))
    ftraw.FT_Outline_Translate(ctypes.byref(o), ox * 64, (h - oy) * 64)
    return ft_bitmap(o, w, h)


def freetype_nodes(glyph, w, h):
    """FreeType's rendering of master 0 of a glyph of lines and cubics at
    one pixel per unit (y up from the picture's bottom edge)."""
    points, tags, ends = [], [], []
    for n in glyph.nodes:
        p = n.Layer(0)
        if n.type == KV.nMOVE:
            if points:
                ends.append(len(points) - 1)
            points.append(p[0])
            tags.append(1)
        elif n.type == KV.nCURVE:
            points += [p[1], p[2], p[0]]
            tags += [2, 2, 1]
        else:
            points.append(p[0])
            tags.append(1)
    ends.append(len(points) - 1)
    outline = freetype.FT_Outline()
    assert ftraw.FT_Outline_New(freetype.get_handle(), len(points), len(ends), ctypes.byref(outline)) == 0
    try:
        for i, (p, t) in enumerate(zip(points, tags)):
            outline.points[i].x = int(round(p.x * 64))
            outline.points[i].y = int(round(p.y * 64))
            outline.tags[i] = t
        for i, e in enumerate(ends):
            outline.contours[i] = e
        return ft_bitmap(outline, w, h)
    finally:
        ftraw.FT_Outline_Done(freetype.get_handle(), ctypes.byref(outline))


# ---- The fonts' own hints (fontTools) ----

class _Stems(T2WidthExtractor):
    """Runs a charstring with its subroutines and keeps the stem hints."""

    def __init__(self, cs):
        private = cs.private
        super().__init__(getattr(private, "Subrs", []), cs.globalSubrs, private.nominalWidthX,
                         private.defaultWidthX, private)
        self.vertical = []
        self.kind = "v"

    def countHints(self):
        args = self.popallWidth()
        if self.kind == "v":
            self.vertical += args
        self.hintCount = self.hintCount + len(args) // 2

    def op_hstem(self, index):
        self.kind = "h"
        self.countHints()

    op_hstemhm = op_hstem

    def op_vstem(self, index):
        self.kind = "v"
        self.countHints()

    op_vstemhm = op_vstem

    def op_hintmask(self, index):
        self.kind = "v"  # arguments before the first mask are vertical stems
        return super().op_hintmask(index)

    op_cntrmask = op_hintmask


def cff_vstems(path, name):
    """The vertical stem widths a CFF glyph declares (ghosts left out)."""
    cs = tt(path)["CFF "].cff.topDictIndex[0].CharStrings[name]
    run = _Stems(cs)
    run.execute(cs)
    return [abs(w) for w in run.vertical[1::2] if w not in (-20, -21)]


def stems_agree(ours, theirs, tolerance=2):
    return bool(ours) and all(any(abs(a - b) <= tolerance for b in theirs) for a in ours)


class Bounds(unittest.TestCase):
    def test_every_glyph_against_fonttools(self):
        # A glyph's box holds its cubic curves by their extent and its
        # TrueType off-curve points as points (the glyf table's own box).
        for path, pen in ((DEJAVU, ControlBoundsPen), (NIMBUS_ROMAN_ITALIC, BoundsPen)):
            f, gs = font(path), tt(path).getGlyphSet()
            checked, wrong = 0, []
            for i in range(len(f)):
                g = f[i]
                if g is None or g.name not in gs:
                    continue
                bounds = drawn_bounds(gs, g.name, pen)
                expect = outward(bounds) if bounds else EMPTY_BOX
                got = box(g.GetBoundingRect())
                checked += 1
                # A composite of composites our TrueType reader decomposes
                # itself; a few of DejaVu's have a left side bearing a unit
                # off their points' (uni1F32: -79 against -80), and they are
                # placed at it, as FreeType places them.
                slack = 1 if nested(path, g.name) else 0
                if any(abs(a - b) > slack for a, b in zip(got, expect)):
                    wrong.append((g.name, got, expect))
            with self.subTest(font=os.path.basename(path)):
                self.assertGreater(checked, 500)
                self.assertEqual(wrong[:10], [])

    def test_scaled_nested_composites_within_half_a_unit(self):
        # A composite of a scaled composite is flattened on import: its
        # points lie within half a unit of the exact composed transform
        # (each transform rounded on its own came up to 0.75 units off).
        from fontTools.fontBuilder import FontBuilder
        from fontTools.pens.ttGlyphPen import TTGlyphPen
        order = [".notdef", "a", "b", "c", "d"]
        fb = FontBuilder(1000, isTTF=True)
        fb.setupGlyphOrder(order)
        fb.setupCharacterMap({0x61: "a", 0x62: "b", 0x63: "c", 0x64: "d"})
        glyphs = {".notdef": TTGlyphPen(None).glyph()}
        pen = TTGlyphPen(None)
        for x0, y0, x1, y1 in ((101, 101, 303, 505), (707, 909, 1111, 1313)):
            pen.moveTo((x0, y0)); pen.lineTo((x1, y0)); pen.lineTo((x1, y1)); pen.lineTo((x0, y1)); pen.closePath()
        glyphs["a"] = pen.glyph()
        for name, base, t in (("b", "a", (0.5, 0, 0, 0.5, 3, 0)), ("c", "b", (0.5, 0, 0, 0.5, 0, 1)),
                              ("d", "b", (0.75, 0, 0, 0.25, 7, -3))):
            pen = TTGlyphPen(glyphs)
            pen.addComponent(base, t)
            glyphs[name] = pen.glyph()
        fb.setupGlyf(glyphs)
        glyf = fb.font["glyf"]
        for name in order:
            glyf[name].recalcBounds(glyf)
        fb.setupHorizontalMetrics({n: (1200, getattr(glyf[n], "xMin", 0)) for n in order})
        fb.setupHorizontalHeader(ascent=800, descent=-200)
        fb.setupNameTable({"familyName": "Nested", "styleName": "Regular"})
        fb.setupOS2()
        fb.setupPost()
        path = os.path.join(_work.name, "nested.ttf")
        fb.save(path)
        f, gs = KV.Font(native(path)), TTFont(path).getGlyphSet()
        for name in ("c", "d"):
            g = f[f.FindGlyph(name)]
            exact = drawn_bounds(gs, name, ControlBoundsPen)
            got = box(g.GetBoundingRect())
            with self.subTest(glyph=name):
                for a, b in zip(got, exact):
                    self.assertLessEqual(abs(a - b), 0.5, (got, exact))

    def test_components_and_orphans(self):
        f, gs = font(DEJAVU), tt(DEJAVU).getGlyphSet()
        # A glyph our file keeps as components: its orphan copy has no
        # glyph list, so only its own outline counts.
        composite = None
        for i in range(len(f)):
            g = f[i]
            if g is not None and g.nodes_number == 0 and box(g.GetBoundingRect()) != EMPTY_BOX:
                composite = g
                break
        self.assertIsNotNone(composite)
        self.assertEqual(box(composite.GetBoundingRect()), outward(drawn_bounds(gs, composite.name, ControlBoundsPen)))
        self.assertEqual(box(KV.Glyph(composite).GetBoundingRect()), EMPTY_BOX)
        r = composite.GetBoundingRect()
        self.assertTrue(repr(r.ll).endswith("orphan>") or "orphan" in repr(r.ll))

    def test_layers_and_refusals(self):
        g = line_glyph(2, [[(0, 0), (0, 100), (50, 100), (50, 0)]])
        for n in g.nodes:
            n.Shift(KV.Point(10, 20), 1)
        self.assertEqual(box(g.GetBoundingRect(1)), (10, 20, 60, 120))
        self.assertEqual(box(g.GetBoundingRect("0")), (0, 0, 50, 100))
        one = line_glyph(1, [[(0, 0), (0, 100), (50, 100)]])
        cases = [
            (lambda: one.GetBoundingRect(1), "Specified layer is out of Glyph's range:\n  Glyph.GetBoundingBox([integer layer_index])"),
            (lambda: one.GetBoundingRect(-1), "Specified layer is out of Glyph's range:\n  Glyph.GetBoundingBox([integer layer_index])"),
            (lambda: one.GetBoundingRect(0, 0), "Incorrect # of args:\n  Glyph.GetBoundingBox([integer layer_index])"),
            (lambda: one.GetMetrics(1), "Specified layer is out of Glyph's range"),
            (lambda: one.GetMetrics(0, 1), "Incorrect # of args:\n  Glyph.GetMetrics([integer layer_index])"),
            (lambda: one.SetMetrics(), "Incorrect # of args:\n  Glyph.SetMetrics(Point p[, integer layer_index])"),
            (lambda: one.SetMetrics(5), "Point is expected in arg 1:\n  Glyph.SetMetrics(Point p[, integer layer_index])"),
            (lambda: one.SetMetrics(5, 3), "Specified layer is out of Glyph's range:\n  Glyph.SetMetrics(Point p[, integer layer_index])"),
            (lambda: one.RemoveHints(), "Incorrect # of args:\n  Glyph.RemoveHints(integer mode)"),
            (lambda: one.Autohint(1), "Specified layer is out of Glyph's range:\n  Glyph.Autohint([integer layer_index])"),
            (lambda: one.Autohint(0, 0), "Incorrect # of args:\n  Glyph.Autohint([integer layer_index])"),
            (lambda: one.RemoveOverlap(2), "Specified layer is out of Glyph's range:\n  Glyph.RemoveOverlap([integer layer_index])"),
            (lambda: one.RemoveOverlap(0, 0), "Incorrect # of args:\n  Glyph.RemoveOverlap([integer layer_index])"),
            (lambda: one.Rasterize(), "Incorrect # of args:\n  Glyph.Rasterize()"),
            (lambda: one.Rasterize(5), "Image is expected in arg 1:\n  Glyph.Rasterize(Image i)"),
            (lambda: one.Rasterize(KV.Image()), "Image is empty:\n  Glyph.Rasterize(Image i)"),
            (lambda: one.Rasterize(KV.Image(0, 5)), "Image is empty:\n  Glyph.Rasterize(Image i)"),
        ]
        for call, text in cases:
            with self.subTest(text=text):
                with self.assertRaises(RuntimeError) as e:
                    call()
                self.assertEqual(str(e.exception), text)
        with self.assertRaises(ValueError):
            one.GetBoundingRect("x")  # int()'s own error


class Metrics(unittest.TestCase):
    def test_set_then_get_on_one_master(self):
        g = line_glyph(2, [[(0, 0), (0, 100), (50, 100)]])
        g.vsb = 30
        before = g.GetMetrics(1)
        g.SetMetrics(KV.Point(500.9, 700))
        m = g.GetMetrics()
        self.assertEqual((m.x, m.y), (500, 700))
        self.assertEqual((g.width, g.height, g.vsb), (500, 700, 30))
        after = g.GetMetrics(1)
        self.assertEqual((after.x, after.y), (before.x, before.y))
        g.SetMetrics(KV.Point(-12.7, 40), 1)
        m1 = g.GetMetrics(1)
        self.assertEqual((m1.x, m1.y), (-12, 40))
        self.assertEqual(g.width, 500)

    def test_metrics_of_a_font_glyph(self):
        f = font(DEJAVU)
        g = f["A"]
        m = g.GetMetrics()
        self.assertEqual(m.x, tt(DEJAVU)["hmtx"]["A"][0])
        self.assertIn("orphan", repr(m))


class Hints(unittest.TestCase):
    def test_remove_by_direction(self):
        cases = [
            (0, (1, 1, 1, 1, 1)),
            (4, (1, 1, 1, 1, 1)),
            (1, (0, 1, 0, 1, 0)),
            (2, (1, 0, 1, 0, 0)),
            (3, (0, 0, 0, 0, 0)),
            (7.9, (0, 0, 0, 0, 0)),
        ]
        for mode, expect in cases:
            with self.subTest(mode=mode):
                g = line_glyph(2, [[(0, 0), (0, 100), (50, 100), (50, 0)]])
                kvtest.add_hints(g)
                g.RemoveHints(mode)
                hh, vh, hl, vl, rep = kvtest.glyph_hints(g)
                self.assertEqual((len(hh), len(vh), hl, vl, rep), expect)

    def hinted(self, g):
        g.RemoveHints(3)
        self.assertEqual(kvtest.glyph_hints(g)[:2], ([], []))
        g.Autohint()
        return kvtest.glyph_hints(g)

    def test_autohint_of_an_orphan_copy(self):
        f = font(NIMBUS_SANS)
        for name in ("H", "o", "n"):
            with self.subTest(name=name):
                hh, vh, _, _, _ = self.hinted(KV.Glyph(f[name]))
                self.assertTrue(hh and vh)

    def test_autohint_through_the_font_uses_its_zones(self):
        f = font(NIMBUS_SANS)
        blues = kvtest.tt_hinting(f)[0]
        zones = [(blues[i], blues[i + 1]) for i in range(0, len(blues), 2)]
        for name in "bdimnr":
            with self.subTest(name=name):
                ours = self.hinted(f[name])[0]
                alone = self.hinted(KV.Glyph(f[name]))[0]
                # Without the font only the glyph's own extremes count as
                # zones; with it, flat edges in the font's zones get ghost
                # hints as well.
                extra = [h for h in ours if h not in alone]
                self.assertTrue(extra, (ours, alone))
                self.assertTrue(all(h in ours for h in alone))
                for position, width in extra:
                    self.assertIn(width, (-20, -21))
                    edge = position + (width if width == -21 else 0)
                    self.assertTrue(any(lo <= edge <= hi for lo, hi in zones), (edge, zones))

    def test_vertical_stems_agree_with_the_fonts_own(self):
        f = font(NIMBUS_SANS)
        agreed, compared = [], 0
        for name in LETTERS:
            theirs = cff_vstems(NIMBUS_SANS, name)
            if not theirs:
                continue
            g = KV.Glyph(f[name])
            g.RemoveHints(3)
            g.Autohint()
            ours = [abs(w) for _, w in kvtest.glyph_hints(g)[1] if w not in (-20, -21)]
            compared += 1
            if stems_agree(ours, theirs):
                agreed.append(name)
        share = len(agreed) / compared
        print("\nvertical stems within 2 units of the font's own: %d of %d letters (%.0f%%)"
              % (len(agreed), compared, 100 * share))
        self.assertGreater(compared, 40)
        self.assertGreaterEqual(share, 0.6)


class Overlap(unittest.TestCase):
    def area(self, g):
        pen = AreaPen()
        started = False
        for n in g.nodes:
            p = n.Layer(0)[0]
            if n.type == KV.nMOVE:
                if started:
                    pen.closePath()
                pen.moveTo((p.x, p.y))
                started = True
            else:
                pen.lineTo((p.x, p.y))
        pen.closePath()
        return abs(pen.value)

    def test_two_squares_become_their_union(self):
        g = line_glyph(1, [[(0, 0), (0, 200), (200, 200), (200, 0)],
                           [(100, 100), (100, 300), (300, 300), (300, 100)]])
        g.RemoveOverlap()
        contours = [n for n in g.nodes if n.type == KV.nMOVE]
        self.assertEqual(len(contours), 1)
        self.assertAlmostEqual(self.area(g), 2 * 200 * 200 - 100 * 100)
        self.assertEqual(box(g.GetBoundingRect()), (0, 0, 300, 300))


class EPS(unittest.TestCase):
    def setUp(self):
        self.saved = KV.options.EditScaleEPS
        KV.options.EditScaleEPS = 0

    def tearDown(self):
        KV.options.EditScaleEPS = self.saved

    def gs_box(self, path):
        driver = os.path.join(_work.name, "driver.ps")
        with open(driver, "w") as d:
            d.write("gsave 1000 1000 translate (%s) run grestore showpage\n" % path)
        r = subprocess.run([GS, "-q", "-dNOPAUSE", "-dBATCH", "-dNOSAFER", "-sDEVICE=bbox",
                            "-dDEVICEWIDTHPOINTS=3000", "-dDEVICEHEIGHTPOINTS=3000", "-dFIXEDMEDIA", driver],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, check=True)
        m = re.search(r"%%HiResBoundingBox: (\S+) (\S+) (\S+) (\S+)", r.stdout)
        return [float(v) - 1000 for v in m.groups()]

    def same_outline(self, got, expect):
        """Every point of expect has a point of got within one unit (the
        file closes a contour that does not end on its start with a line,
        so got may have more)."""
        missing = [p for p in expect if not any(abs(p[0] - q[0]) <= 1 and abs(p[1] - q[1]) <= 1 for q in got)]
        self.assertEqual(missing, [])

    def test_save_and_load_against_ghostscript(self):
        cases = [(DEJAVU, "g"), (DEJAVU, "B"), (NIMBUS_SANS, "S"), (NIMBUS_ROMAN_ITALIC, "f")]
        for path, name in cases:
            with self.subTest(font=os.path.basename(path), glyph=name):
                g = font(path)[name]
                upm = tt(path)["head"].unitsPerEm
                out = os.path.join(_work.name, "%s-%s.eps" % (os.path.basename(path), name))
                self.assertEqual(g.SaveEPS(out), 1)
                expect = [v * 1000 / upm for v in box(g.GetBoundingRect())]
                for a, b in zip(self.gs_box(out), expect):
                    self.assertLessEqual(abs(a - b), 1000 / upm + 0.5)
                before = layer(g, 0)
                back = g.LoadEPS(out)  # at the font's size
                # TrueType's quadratic pieces come back as the same curves in
                # cubic form: their on-curve points are compared.
                on_curve = [(p.x, p.y) for n in g.nodes if n.type != KV.nOFF for p in n.Layer(0)[:1]]
                self.assertEqual(layer(g, 0), before)  # the glyph called on stays
                self.assertEqual((back.index, back.layers_number), (-1, 1))
                self.assertIn("orphan", repr(back))
                self.same_outline(layer(back, 0), on_curve)

    def test_every_master_gets_the_drawing(self):
        g = font(NIMBUS_SANS)["S"]
        out = os.path.join(_work.name, "masters.eps")
        self.assertEqual(g.SaveEPS(out), 1)
        two = KV.Glyph(2)
        back = two.LoadEPS(out)  # an orphan: 1000 units, Nimbus Sans's own
        self.assertEqual((two.nodes_number, back.layers_number), (0, 2))
        self.same_outline(layer(back, 0), layer(g, 0))
        self.assertEqual(layer(back, 1), layer(back, 0))

    def test_the_other_scale(self):
        f = font(DEJAVU)
        g = f["o"]
        upm = tt(DEJAVU)["head"].unitsPerEm
        out = os.path.join(_work.name, "scaled.eps")
        KV.options.EditScaleEPS = 1
        self.assertEqual(g.SaveEPS(out), 1)
        expect = [v * 400 / (0.7 * upm) for v in box(g.GetBoundingRect())]
        for a, b in zip(self.gs_box(out), expect):
            self.assertLessEqual(abs(a - b), 1.0)

    def test_a_larger_drawing_comes_back_at_its_size(self):
        big = line_glyph(1, [[(0, 0), (0, 5000), (4000, 5000), (4000, 0)]])
        out = os.path.join(_work.name, "big.eps")
        self.assertEqual(big.SaveEPS(out), 1)
        back = KV.Glyph().LoadEPS(out)
        got = box(back.GetBoundingRect())
        for a, b in zip(got, (0, 0, 4000, 5000)):
            self.assertLessEqual(abs(a - b), 10)

    def test_refusals_and_results(self):
        g = line_glyph(2, [[(0, 0), (0, 100), (50, 100)]])
        self.assertEqual(KV.Glyph().SaveEPS(), 0)  # no nodes: no look at the arguments
        self.assertEqual(g.SaveEPS(os.path.join(_work.name, "no", "such", "folder.eps")), 0)
        text = os.path.join(_work.name, "plain.eps")
        with open(text, "w") as t:
            t.write("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n% no path here\n")
        long_name = os.path.join(_work.name, "x" * 200, "y" * 200, "z" * 200, "w" * 200, "v" * 200, "g.eps")
        os.makedirs(os.path.dirname(long_name))
        self.assertEqual(g.SaveEPS(long_name), 1)  # a name past 1024 characters is used whole
        self.assertEqual(KV.Glyph().LoadEPS(long_name).nodes_number > 0, True)
        cases = [
            (lambda: g.SaveEPS(), "Incorrect # of args:\n  Glyph.SaveEPS(string filename)"),
            (lambda: g.SaveEPS(5), "String is expected in arg 1:\n  Glyph.SaveEPS(string filename)"),
            (lambda: g.SaveEPS(text + "x", 2),
             "Specified layer is out of Glyph's range:\n  Glyph.SaveEPS(string filename[, integer layer_index])"),
            (lambda: g.LoadEPS(), "Incorrect # of args:\n  Glyph.LoadEPS(string filename)"),
            (lambda: g.LoadEPS(5), "String is expected in arg 1:\n  Glyph.LoadEPS(string filename)"),
            (lambda: g.LoadEPS(text + ".missing"), "File does not exist:\n  Glyph.LoadEPS(string filename)"),
            (lambda: g.LoadEPS(_work.name), "File does not exist:\n  Glyph.LoadEPS(string filename)"),
            (lambda: g.LoadEPS(text), "Contour is not found in source EPS file:\n  Glyph.LoadEPS(string filename)"),
        ]
        for call, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(RuntimeError) as e:
                    call()
                self.assertEqual(str(e.exception), message)
        self.assertFalse(os.path.exists(text + "x"))


class Rasterize(unittest.TestCase):
    def test_letters_against_freetype(self):
        worst = {}
        for path in (DEJAVU, NIMBUS_SANS):
            f = font(path)
            counts = []
            for name in LETTERS:
                image = KV.Image(64, 64)
                f[name].Rasterize(image)
                self.assertEqual((image.width, image.height, image.size), (64, 64, 512))
                ours = ink(image)
                theirs = freetype_picture(path, name, 64, 64)
                self.assertGreater(len(theirs), 30, name)
                counts.append((len(ours ^ theirs), name))
            worst[os.path.basename(path)] = max(counts)
        print("\nworst pixel differences against FreeType at 64 x 64: %s" % worst)
        for w in worst.values():
            self.assertLessEqual(w[0], 12, worst)

    def test_two_masters_draw_their_blend(self):
        small = [(0, 0), (0, 200), (200, 200), (200, 0)]
        g = line_glyph(2, [small])
        for n, (x, y) in zip(g.nodes, small):
            n.Shift(KV.Point(2 * x, 2 * y), 1)  # master 1 three times as large
        blend = line_glyph(1, [[(0, 0), (0, 400), (400, 400), (400, 0)]])
        a, b = KV.Image(40, 40), KV.Image(40, 40)
        g.Rasterize(a)
        blend.Rasterize(b)
        self.assertEqual(a.data, b.data)
        self.assertTrue(ink(a))
        empty = KV.Image(16, 8)
        KV.Glyph().Rasterize(empty)
        self.assertEqual(empty.data, b"\xff" * 16)


class Images(unittest.TestCase):
    def test_sizes_and_repr(self):
        e = KV.Image()
        self.assertEqual((e.empty, e.width, e.height, e.size, e.data), (1, 0, 0, 0, b""))
        self.assertEqual(repr(e), "<Image: *empty*>")
        i = KV.Image(10, 3)
        self.assertEqual((i.width_bytes, i.size, i.empty, i.data), (2, 6, 0, b"\0" * 6))
        self.assertEqual(repr(i), "<Image: width=10, height=3>")
        self.assertEqual(KV.Image(17, 1).width_bytes, 4)
        self.assertEqual(KV.Image(10.7, "3").size, 6)
        for w, h in ((0, 5), (-3, 4), (5, -15)):
            self.assertEqual(KV.Image(w, h).empty, 1)
        with self.assertRaises(MemoryError):
            KV.Image(40000, 2)
        i.data = b"\x01\x02"
        c = KV.Image(i)
        self.assertEqual(c.data, i.data)
        c.Clear(1)
        self.assertNotEqual(c.data, i.data)  # a copy of its own
        self.assertIn("GetPixel", dir(i))

    def test_pixels_and_runs(self):
        i = KV.Image(10, 3)
        self.assertEqual((i.GetPixel(-1, 0), i.GetPixel(10, 0), i.GetPixel(0, 3), i.GetPixel(0, 0)), (1, 1, 1, 0))
        self.assertEqual(KV.Image().GetPixel(0, 0), 0)
        i.SetPixel(KV.Point(3, 0))
        self.assertEqual(i.data[0], 0x10)
        self.assertEqual(i.GetPixel(KV.Point(3.9, 0)), 1)
        i.SetPixel(KV.Point(3, 0), 0)
        self.assertEqual(i.data[0], 0)
        i.SetPixel(9, 2, 7)
        self.assertEqual(i.data[5], 0x40)
        i.SetPixel(100, 100, 1)  # outside: nothing
        i.Clear(0)
        i.HLine(2, 5, 0)
        self.assertEqual(i.data[0], 0x3C)
        i.HLine(5, 2, 1)
        self.assertEqual(i.data[2:4], b"\0\0")
        i.HLine(0, 9, 2, 1)
        i.HLine(3, 4, 2, 0)
        self.assertEqual(i.data[4:6], b"\xe7\xc0")
        w = KV.Image(50, 1)
        w.HLine(100, 200, 0)
        self.assertEqual([x for x in range(50) if w.GetPixel(x, 0)], [49])
        w.HLine(-9, -2, 0)
        self.assertEqual(w.GetPixel(0, 0), 1)
        c = KV.Image(10, 3)
        c.Clear(1)
        self.assertEqual(c.data, b"\xff" * 6)
        c.Invert()
        self.assertEqual(c.data, b"\0" * 6)

    def test_data_writes(self):
        i = KV.Image(10, 3)
        i.data = bytes(range(1, 11))
        self.assertEqual(i.data, bytes(range(1, 7)))
        i.data = b"\xaa"
        self.assertEqual(i.data, b"\xaa" + bytes(range(2, 7)))
        for value in (5, "abc", None):
            with self.subTest(value=value):
                with self.assertRaises(TypeError) as e:
                    i.data = value
                self.assertEqual(str(e.exception), "CXX: type error.")
                self.assertEqual(i.data, b"\xaa" + bytes(range(2, 7)))
        e = KV.Image()
        e.data = b"abc"
        self.assertEqual(e.data, b"")
        for name in ("width", "height", "size", "empty", "traceenabled", "other"):
            with self.subTest(name=name):
                with self.assertRaises(RuntimeError) as err:
                    setattr(i, name, 1)
                self.assertEqual(str(err.exception), "Class Image does not have writable attributes")
        with self.assertRaises(AttributeError):
            i.nothing

    def test_create_and_refusals(self):
        i = KV.Image(4, 4)
        i.Create(17, 2)
        self.assertEqual((i.width, i.size, i.data), (17, 8, b"\0" * 8))
        empty = KV.Image()
        d = KV.Image(8, 1)
        cases = [
            (lambda: KV.Image(1, 2, 3), "Incorrect # of args to: \n Image() \n Image(int width, int height)\n Image(Image H)"),
            (lambda: KV.Image(5), "Image type is expected in arg 1: Image(Image)"),
            (lambda: i.Create(1), "Incorrect # of args to: \n Image.Create(int width, int height)"),
            (lambda: i.Clear(), "Incorrect # of args to Image.Clear(integer color)"),
            (lambda: empty.Invert(), "Image is empty:\n  Image.Invert()"),
            (lambda: i.Invert(1), "Incorrect # of args to:\n  Image.Invert()"),
            (lambda: i.GetPixel(5), "Point is expected in arg 1:\n  Image.GetPixel(Point p)"),
            (lambda: i.GetPixel(), "Incorrect # of args to:\n  Image.GetPixel(Point p)"),
            (lambda: empty.SetPixel(KV.Point(0, 0)), "Image is empty:\n  Image.SetPixel(...)"),
            (lambda: i.SetPixel(), "Incorrect # of args to:\n  Image.SetPixel(Point p[, int color])\n  Image.SetPixel(int x, int y, int color)"),
            (lambda: i.SetPixel(1, 2), "Point is expected in arg 1:\n  Image.SetPixel(Point p[, int color])"),
            (lambda: empty.HLine(0, 1, 0), "Image is empty:\n  Image.HLine(...)"),
            (lambda: i.HLine(0, 1), "Incorrect # of args to: \n Image.HLine(int x0, int x0, int y, int color)"),
            (lambda: empty.ImageBlt(d, KV.Rect(), KV.Point()), "Image is empty:\n  Image.ImageBlt(Image dest, Rect source_rect, Point dest_point)"),
            (lambda: i.ImageBlt(d, KV.Rect()), "Incorrect # of args to:\n  Image.ImageBlt(Image dest, Rect source_rect, Point dest_point)"),
            (lambda: i.ImageBlt(5, KV.Rect(), KV.Point()), "Image type is expected in arg 1: Image.ImageBlt(...)"),
            (lambda: i.ImageBlt(d, 5, KV.Point()), "Rect is expected in arg 2: Image.ImageBlt(...)"),
            (lambda: i.ImageBlt(d, KV.Rect(), 5), "Point is expected in arg 3: Image.ImageBlt(...)"),
            (lambda: i.ImageBlt(empty, KV.Rect(), KV.Point()), "Destination image is empty:\n  Image.ImageBlt(Image dest, Rect source_rect, Point dest_point)"),
            (lambda: i.Trace(), "Incorrect # of args to Image.Trace(Glyph)"),
            (lambda: i.Trace(5), "Expecting Glyph as first argument of Image.Trace(Glyph)"),
        ]
        for call, text in cases:
            with self.subTest(text=text):
                with self.assertRaises(RuntimeError) as e:
                    call()
                self.assertEqual(str(e.exception), text)

    def test_block_copies(self):
        src = KV.Image(16, 2)
        src.HLine(0, 7, 0)  # row 0: pixels 0..7
        dest = KV.Image(16, 2)
        src.ImageBlt(dest, KV.Rect(KV.Point(-2, 0), KV.Point(6, 1)), KV.Point(0, 0))
        # ll at (-2, 0): the 8-pixel block moves 2 pixels right and loses 2:
        # source pixels 0..5 land on 2..7.
        self.assertEqual([x for x in range(16) if dest.GetPixel(x, 0)], [2, 3, 4, 5, 6, 7])
        self.assertEqual([x for x in range(16) if dest.GetPixel(x, 1)], [])
        dest.Clear(0)
        src.ImageBlt(dest, KV.Rect(KV.Point(0, 0), KV.Point(8, 1)), KV.Point(12, 1))
        self.assertEqual([x for x in range(16) if dest.GetPixel(x, 1)], [12, 13, 14, 15])
        # Within one bitmap the block is read before it is written.
        src.ImageBlt(src, KV.Rect(KV.Point(0, 0), KV.Point(8, 1)), KV.Point(4, 0))
        self.assertEqual([x for x in range(16) if src.GetPixel(x, 0)], list(range(12)))


class GlyphImage(unittest.TestCase):
    def test_copies_both_ways(self):
        g = line_glyph(1, [[(0, 0), (0, 100), (50, 100)]])
        self.assertEqual(g.image.empty, 1)
        picture = KV.Image(20, 4)
        picture.HLine(0, 19, 1)
        g.image_rect = KV.Rect(KV.Point(5, 6), KV.Point(70, 80))
        g.image = picture
        self.assertEqual(box(g.image_rect), (5, 6, 70, 80))
        self.assertEqual(g.image.data, picture.data)
        picture.Clear(0)
        self.assertNotEqual(g.image.data, picture.data)  # the glyph took a copy
        copy = g.image
        copy.Invert()
        self.assertNotEqual(g.image.data, copy.data)  # and hands out copies
        with self.assertRaises(RuntimeError) as e:
            g.image = 5
        self.assertEqual(str(e.exception), "Image type expected to be assigned to attribute \"image\"")
        g.image = KV.Image()
        self.assertEqual(g.image.empty, 1)


class Tracing(unittest.TestCase):
    def test_a_rendered_picture_traces_back(self):
        self.assertEqual(KV.Image().traceenabled, 1)
        for path, name in ((DEJAVU, "O"), (NIMBUS_SANS, "a"), (DEJAVU, "g")):
            with self.subTest(glyph=name):
                picture = KV.Image(64, 64)
                font(path)[name].Rasterize(picture)
                g = KV.Glyph(2)
                picture.Trace(g)
                moves = [n for n in g.nodes if n.type == KV.nMOVE]
                self.assertGreaterEqual(len(moves), 1)
                self.assertEqual(layer(g, 0), layer(g, 1))
                for m in moves:
                    self.assertFalse(m.type & 0x8000)
                ours = ink(picture)
                traced = freetype_nodes(g, 64, 64)
                apart = ours ^ traced
                print("\n%s: the traced outline rendered by FreeType differs in %d of the picture's %d ink pixels"
                      % (name, len(apart), len(ours)))
                # The tracer smooths the pixels' staircase: only pixels on an
                # edge of the picture may change, and not many of them.
                edge = {(x, y) for (x, y) in apart
                        if any(((x + dx, y + dy) in ours) != ((x, y) in ours)
                               for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))}
                self.assertEqual(apart - edge, set())
                self.assertLessEqual(len(apart), len(ours) // 4)
                before = g.nodes_number
                picture.Trace(g)  # appends
                self.assertEqual(g.nodes_number, 2 * before)

    def test_a_stale_glyph(self):
        index = kvtest.add_font(native(DEJAVU))
        f = kvtest.font(index)
        g = f["O"]
        kvtest.close_font(index)
        picture = KV.Image(8, 8)
        with self.assertRaises(RuntimeError) as e:
            picture.Trace(g)
        self.assertEqual(str(e.exception), "The glyph of this object was deleted or its font closed")

    def test_without_the_plugin(self):
        profile = tempfile.TemporaryDirectory()
        script = ("import KV\n"
                  "i = KV.Image(8, 8)\n"
                  "print(i.traceenabled)\n"
                  "try:\n    i.Trace(KV.Glyph())\n"
                  "except RuntimeError as e:\n    print(e)\n")
        env = dict(os.environ, XDG_CONFIG_HOME=profile.name)
        r = subprocess.run(["/usr/bin/python3", "-c", script], env=env, stdout=subprocess.PIPE, text=True, check=True)
        self.assertEqual(r.stdout, "0\nTracing library is not available\n")
        profile.cleanup()


def tearDownModule():
    # The binding of FreeType never frees its library itself; no face is
    # left open by now.
    ftraw.FT_Done_FreeType(freetype.get_handle())


if __name__ == "__main__":
    unittest.main()
