#!/usr/bin/python3
"""A glyph's links, components and hint-replacement records from scripts:
the types Link, Component and Replace and the views hlinks, vlinks,
components and replace_table; on glyphs built by hand, on DejaVu Sans's
composites (fontTools' DecomposingRecordingPen the oracle of Paste) and on
a Type 1 font of URW's with hint replacement; edits are saved natively and
read back, and generated fonts are read with fontTools."""

import os
import sys
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402
import kvtest  # noqa: E402

from fontTools.pens.recordingPen import DecomposingRecordingPen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

from nativefonts import DEJAVU  # noqa: E402
from fontlists_test import OpenFont  # noqa: E402
from glyphedit_test import contours_of, our_contours, sample  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from scriptfonts import CXX, NIMBUS_ROMAN, assign, generate, native, refused, work_file  # noqa: E402

GONE = "The object this refers to no longer exists"


def P(x, y):
    return KV.Point(x, y)


def glyph(points, masters=1, name="probe"):
    """One closed contour of lines through the points, in every master."""
    nodes = [KV.Node(KV.nMOVE if i == 0 else KV.nLINE, P(x, y)) for i, (x, y) in enumerate(points)]
    g = KV.Glyph(masters, nodes)
    g.name = name
    return g


def stem(masters=1):
    """A vertical stem from x 100 to 180: nodes 0 and 3 lie at x 100, nodes
    1 and 2 at 180."""
    return glyph([(100, 0), (180, 0), (180, 700), (100, 700)], masters)


class FontCase(unittest.TestCase):
    def open(self, source=DEJAVU, name="dejavu"):
        o = OpenFont(source, name)
        self.addCleanup(o.close)
        return o


class Links(unittest.TestCase):
    def test_creation_and_refusals(self):
        self.assertEqual(repr(KV.Link()), "<Link: node1=-1, node2=-1, orphan>")
        l = KV.Link(2.9, "5")
        self.assertEqual((l.node1, l.node2, l.parent), (2, 5, None))
        self.assertEqual((KV.Link(l).node1, KV.Link(l).node2), (2, 5))
        refused(self, RuntimeError, "Link type is expected in arg 1: Link(Link)", lambda: KV.Link(1))
        refused(self, RuntimeError,
                "Incorrect # of args to:\n  Link()\n  Link(Link l)\n  Link(integer node1, integer node2)",
                lambda: KV.Link(1, 2, 3))
        with self.assertRaises(ValueError):
            KV.Link(1, "x")
        refused(self, TypeError, CXX, assign(l, "node1", 3.0))
        self.assertEqual(l.node1, 2)
        refused(self, RuntimeError, 'Attempt to write read only attribute "parent" of class Link',
                assign(l, "parent", None))
        refused(self, RuntimeError, "class Link has no attribute width", assign(l, "width", 1))
        with self.assertRaises(AttributeError):
            l.width
        refused(self, RuntimeError, "In order to be converted to a Hint, Link must not be an orphan", l.ToHint)
        self.assertTrue(type(l).__doc__.startswith("=" * 47 + "\n  Link - class to represent link\n" + "=" * 47))
        self.assertEqual(KV.Link.__doc__, "Link")

    def test_views(self):
        g = stem()
        self.assertEqual((len(g.hlinks), len(g.vlinks), repr(g.vlinks)), (0, 0, "[]"))
        self.assertIsNot(g.hlinks, g.vlinks)
        self.assertIs(g.hlinks, g.hlinks)
        g.vlinks.append(KV.Link(1, 2))
        v = g.vlinks[0]
        self.assertEqual(repr(v), '<VLink: node1=1, node2=2, parent: "probe">')
        self.assertIs(v.parent, g)
        g.hlinks.append(KV.Link(0, 1))
        g.hlinks.append(KV.Link(2, 3))
        held = g.hlinks[0]
        given = KV.Link(3, 7)
        g.hlinks[0] = given
        self.assertEqual((held.node1, held.node2), (3, 7))
        self.assertIs(g.hlinks[0], held)
        given.node1 = 9  # a copy went in
        self.assertEqual(g.hlinks[0].node1, 3)
        self.assertEqual(KV.Link(g.vlinks[0]).__repr__(), "<Link: node1=1, node2=2, orphan>")
        held.node2 = 8
        self.assertEqual(repr(g.hlinks), '[<HLink: node1=3, node2=8, parent: "probe">,'
                                         '<HLink: node1=2, node2=3, parent: "probe">]')
        refused(self, RuntimeError, "Element being assigned has inappropriate type",
                lambda: g.hlinks.append(KV.Replace(1, 1)))
        g.hlinks.clean()
        self.assertEqual(len(g.hlinks), 0)
        self.assertEqual(repr(held), "<Link: node1=3, node2=8, orphan>")
        self.assertEqual((len(g.hlinks), len(g.vlinks)), (0, 1))
        refused(self, RuntimeError, "Incorrect # of args to:\n  Link.ToHint()", lambda: v.ToHint(1))


class HintsAndLinks(unittest.TestCase):
    def test_link_to_hint(self):
        g = stem()
        g.vlinks.append(KV.Link(0, 1))
        g.vlinks.append(KV.Link(3, 2))
        first, held = g.vlinks[0], g.vlinks[1]
        self.assertIsNone(first.ToHint())
        self.assertEqual([(h.position, h.width) for h in g.vhints], [(100, 80)])
        self.assertEqual(len(g.vlinks), 1)
        self.assertIs(g.vlinks[0], held)  # renumbered, still its link
        self.assertEqual((held.node1, held.node2), (3, 2))
        self.assertIsNone(first.parent)
        held.ToHint()  # the same stem: no second hint, the link goes
        self.assertEqual(len(g.vhints), 1)
        self.assertEqual(len(g.vlinks), 0)
        g.hlinks.append(KV.Link(2, -2))
        g.hlinks[0].ToHint()
        self.assertEqual((g.hhints[len(g.hhints) - 1].position, g.hhints[len(g.hhints) - 1].width), (700, -20))

    def test_hint_to_link(self):
        g = stem()
        g.vhints.append(KV.Hint(100, 80))
        g.vhints.append(KV.Hint(0, 50))
        first, second = g.vhints[0], g.vhints[1]
        self.assertEqual(first.ToLink(), 1)
        self.assertEqual(len(g.vlinks), 1)
        link = g.vlinks[0]
        self.assertEqual(sorted([g[link.node1].x, g[link.node2].x]), [100, 180])
        self.assertIs(g.vhints[0], second)
        self.assertEqual((second.position, second.width), (0, 50))
        self.assertIn("orphan", repr(first))
        self.assertEqual((first.position, first.width), (100, 80))
        self.assertEqual(second.ToLink(), 0)  # no nodes on its edges
        self.assertEqual(len(g.vhints), 1)
        refused(self, RuntimeError, "In order to be converted to a Link, Hint must not be an orphan",
                KV.Hint(1, 2).ToLink)
        refused(self, RuntimeError, "Incorrect # of args to getlink(void)", lambda: second.ToLink(1))

    def test_replace_records_of_hints(self):
        g = stem()
        for p in (0, 300, 700):
            g.hhints.append(KV.Hint(p, 20))
        g.vhints.append(KV.Hint(100, 80))
        r = KV.Replace(g.hhints[2])
        self.assertEqual((r.type, r.index), (1, 2))
        self.assertEqual((KV.Replace(g.vhints[0]).type, KV.Replace(g.vhints[0]).index), (2, 0))
        refused(self, RuntimeError, "To construct Replace from a Hint, Hint must not be an orphan",
                lambda: KV.Replace(KV.Hint(1, 2)))
        t = g.replace_table
        t.append(KV.Replace(2, 0))
        t.append(KV.Replace(1, 1))
        self.assertIs(t[0].object, g.vhints[0])
        h = t[1].object
        self.assertEqual(h.position, 300)
        h.position = 310  # the glyph's own hint
        self.assertEqual(g.hhints[1].position, 310)
        t[0].object = g.hhints[2]
        self.assertEqual((t[0].type, t[0].index), (1, 2))
        refused(self, RuntimeError, "To assign a Hint, Hint must not be an orphan",
                assign(t[0], "object", KV.Hint(1, 1)))
        t[1].index = 3
        refused(self, IndexError, "Index is out of range", lambda: t[1].object)
        self.assertEqual(len(g.hhints), 3)  # nothing made


class Replaces(unittest.TestCase):
    def test_creation_and_refusals(self):
        self.assertEqual(repr(KV.Replace(1, 3)), "<Replace: HorizontalHint number 3, orphan>")
        self.assertEqual(repr(KV.Replace(2, 0)), "<Replace: VerticalHint number 0, orphan>")
        self.assertEqual(repr(KV.Replace(255, 9)), "<Replace: HintReplace at node 9, orphan>")
        r = KV.Replace(1.9, 2)
        self.assertEqual((r.type, r.index, r.parent), (1, 2, None))
        self.assertEqual((KV.Replace().type, KV.Replace().index), (1, 0))
        self.assertEqual(KV.Replace(r).index, 2)
        refused(self, RuntimeError, "Replace type is out of possible values", lambda: KV.Replace(3, 0))
        refused(self, RuntimeError, "Index cannot be negative", lambda: KV.Replace(255, -1))
        refused(self, RuntimeError,
                "Replace, Hint or Node is expected in arg 1:\n Replace(Replace)\n Replace(Hint)\n Replace(Node)",
                lambda: KV.Replace(5))
        refused(self, RuntimeError,
                "Incorrect # of args to:\n Replace(void)\n Replace(Replace)\n Replace(Hint)\n Replace(Node)\n"
                " Replace(Int type,Int index)", lambda: KV.Replace(1, 2, 3))
        refused(self, RuntimeError, "To construct Replace from a Node, Node must not be an orphan",
                lambda: KV.Replace(KV.Node(KV.nMOVE, P(1, 1))))
        for name, value, error, text in (("type", 2.0, TypeError, CXX),
                                         ("type", 7, RuntimeError, "Replace type is out of possible values"),
                                         ("index", -1, RuntimeError, "Index cannot be negative"),
                                         ("index", "1", TypeError, CXX)):
            refused(self, error, text, assign(r, name, value))
            self.assertEqual((r.type, r.index), (1, 2))
        r.type, r.index = 255, 4
        self.assertEqual((r.type, r.index), (255, 4))
        refused(self, RuntimeError, "To use attribute object, Replase must have valid parent", lambda: r.object)
        refused(self, RuntimeError, 'Attempt to write read only attribute "parent" of class Replace',
                assign(r, "parent", 1))
        refused(self, RuntimeError, "class Replace has no attribute kind", assign(r, "kind", 1))
        refused(self, RuntimeError, 'Hint or Node is expected to be assigned to attribute "object"',
                assign(r, "object", 3))
        with self.assertRaises(AttributeError):
            r.kind
        self.assertEqual(KV.Replace.__doc__, "Replace")

    def test_bound_records(self):
        g = stem()
        other = glyph([(0, 0), (5, 5), (9, 0)], name="other")
        t = g.replace_table
        t.append(KV.Replace(255, 4))
        t.append(KV.Replace(2, 0))
        t.append(KV.Replace(255, 2))
        self.assertEqual(repr(t[0]), '<Replace: HintReplace at node 4, parent: "probe">')
        refused(self, IndexError, "Index is out of range", lambda: t[0].object)  # 4 nodes
        t[0].index = 3
        node = t[0].object
        self.assertEqual((node.x, node.y), (100, 700))
        node.x = 110  # the glyph's own node
        self.assertEqual(g[3].x, 110)
        t[0].object = other[2]  # a node of another glyph is taken by its place
        self.assertEqual((t[0].type, t[0].index), (255, 2))
        self.assertEqual(KV.Replace(g[1]).index, 1)
        held = t[1]
        r = KV.Replace(1, 5)
        t[0:2] = r
        self.assertEqual([(x.type, x.index) for x in t], [(1, 5), (1, 5), (255, 2)])
        self.assertEqual((held.parent, held.type, held.index), (None, 2, 0))  # replaced: an orphan
        t[1:1] = [KV.Replace(2, 1), KV.Replace(2, 2)]
        self.assertEqual([x.index for x in t], [5, 1, 2, 5, 2])
        last = t[4]
        del t[0]
        self.assertIs(t[3], last)
        t.clean()
        self.assertEqual(len(t), 0)

    def test_type1_font_replacement(self):
        """A Type 1 font of URW's with hint replacement: the table lists each
        set's hints, then the node from which the next set holds."""
        index = kvtest.add_font(native(NIMBUS_ROMAN, "nimbusroman"))  # read as a .pfa
        self.addCleanup(kvtest.close_font, index)
        f = kvtest.font(index)
        seen = 0
        for name in ("B", "S", "g", "ampersand", "dollar"):
            g = f[f.has_key(name)]
            t = g.replace_table
            if not len(t):
                continue
            seen += 1
            kinds = [x.type for x in t]
            self.assertTrue(set(kinds) <= {1, 2, 255}, name)
            for x in t:
                if x.type == 255:
                    self.assertLess(x.index, len(g), name)
                    self.assertEqual(x.object.x, g[x.index].x)
        self.assertGreater(seen, 2)


    def test_saved_and_generated(self):
        """A table written into a glyph without replacement reaches the
        generated font: afdko's makeotfexe turns the Type 1 hint
        substitution into hintmask operators, read with fontTools."""
        index = kvtest.add_font(native(NIMBUS_ROMAN, "nimbusroman"))
        self.addCleanup(kvtest.close_font, index)
        f = kvtest.font(index)
        g = f[f.has_key("H")]  # one horizontal stem, two vertical ones
        t = g.replace_table
        self.assertEqual(len(t), 0)
        for r in (KV.Replace(1, 0), KV.Replace(2, 0), KV.Replace(255, 4), KV.Replace(1, 0), KV.Replace(2, 1)):
            t.append(r)
        path = work_file("replace.qgf")
        self.assertEqual(kvtest.write_font(index, path), 0)
        back = KV.Font(path)
        self.assertEqual([(r.type, r.index) for r in back[back.has_key("H")].replace_table],
                         [(1, 0), (2, 0), (255, 4), (1, 0), (2, 1)])
        otf = work_file("replace.otf")
        generate(path, otf)
        cff = TTFont(otf)["CFF "].cff
        cff.desubroutinize()
        strings = cff.topDictIndex[0].CharStrings
        for name in ("H", "I"):
            strings[name].decompile()
        program = strings["H"].program
        stems = program.index("hstemhm") // 2
        self.assertEqual(stems, 1)
        masks = [program[i + 1] for i, op in enumerate(program) if op == "hintmask"]
        # Stem bits from the top: the horizontal stem, then the vertical ones.
        self.assertEqual(masks, [bytes([0b11000000]), bytes([0b10100000])])
        self.assertNotIn("hintmask", strings["I"].program)  # untouched: no replacement


class Components(FontCase):
    def test_creation_and_refusals(self):
        self.assertEqual(repr(KV.Component()),
                         "<Component: Index: -1, Delta: (0,0), Scale: (1.000000,1.000000), orphan>")
        self.assertEqual(KV.Component(5.7).index, 5)
        c = KV.Component(3, P(2.9, -2.9))
        self.assertEqual([(d.x, d.y) for d in c.deltas], [(2, -2)] * 16)
        self.assertEqual([(s.x, s.y) for s in c.scales], [(1.0, 1.0)] * 16)
        c = KV.Component(3, P(1, 2), P(0.5, 2))
        self.assertEqual((c.index, c.delta.x, c.delta.y, c.scale.x, c.scale.y), (3, 1, 2, 0.5, 2.0))
        self.assertEqual(KV.Component(c).scales[15].x, 0.5)
        refused(self, RuntimeError,
                "Component or Int is expected in arg 1:\n Component(Component) \n Component(Int index)",
                lambda: KV.Component("a"))
        refused(self, RuntimeError, "Point expected in arg 2: Component(Int,Point[,Point])",
                lambda: KV.Component(3, 4, P(1, 1)))
        refused(self, RuntimeError, "Point expected in arg 3: Component(Int,Point,Point)",
                lambda: KV.Component(3, P(1, 1), 4))
        refused(self, RuntimeError, "Point expected in arg 3: Component(Int,Point,Point)",
                lambda: KV.Component(3, 4, 4))  # the third is tested first
        refused(self, RuntimeError, "Incorrect # of args to: Component(Int index[, Point Delta[, Point Scale]])",
                lambda: KV.Component(1, P(1, 1), P(1, 1), 1))
        c = KV.Component()
        c.delta = P(70000.0, 0)
        self.assertEqual(c.delta.x, 4464)
        refused(self, RuntimeError, 'Point type expected to be assigned to attribute "delta"', assign(c, "delta", 1))
        refused(self, RuntimeError, 'Point type expected to be assigned to attribute "scale"', assign(c, "scale", 1))
        refused(self, RuntimeError, 'Attempt to write read only attribute "deltas" of class Component',
                assign(c, "deltas", 1))
        refused(self, RuntimeError, 'Attempt to write read only attribute "scales" of class Component',
                assign(c, "scales", 1))
        refused(self, RuntimeError, "class Component has no attribute base", assign(c, "base", 1))
        refused(self, RuntimeError, "Cannot resolve glyph index by name or Unicode - font is not known",
                assign(c, "index", "a"))
        refused(self, TypeError, CXX, assign(c, "index", 2.0))
        refused(self, RuntimeError, "Glyph with the selected name or Unicode doesn't exist", assign(c, "index", -1))
        self.assertIs(c.deltas, c.deltas)
        refused(self, RuntimeError, "In order to get glyph using orphan component specify source font", c.Get)
        refused(self, RuntimeError, "Font type is expected in arg 1: Component.get(Font)", lambda: c.Get(1))
        refused(self, RuntimeError, "Incorrect # of args to Component.get([Font])", lambda: c.Get(1, 2))
        refused(self, RuntimeError, "In order to be pasted, component must not be an orphan", c.Paste)
        refused(self, RuntimeError, "Incorrect # of args to:\n  Component.Paste()", lambda: c.Paste(1))
        self.assertEqual(KV.Component.__doc__, "Component")
        self.assertTrue(type(c).__doc__.startswith(
            "=" * 47 + "\n  Component - class to represent glyph component\n" + "=" * 47))

    def test_masters_and_copies(self):
        g2 = KV.Glyph(2)
        g2.components.append(KV.Component(1, P(5, 5)))
        c = g2.components[0]
        self.assertEqual(len(c.deltas), 2)
        c.delta = P(7, 8)
        self.assertEqual([(d.x, d.y) for d in KV.Component(c).deltas][:3], [(7, 8), (7, 8), (5, 5)])
        c.deltas[1] = P(9, 9)
        one = KV.Glyph(1)
        one.components.append(KV.Component(2, P(3, 4), P(0.5, 0.5)))
        g2.components[0] = one.components[0]  # one master fills both
        self.assertEqual([(d.x, d.y) for d in c.deltas], [(3, 4), (3, 4)])
        self.assertEqual([s.x for s in c.scales], [0.5, 0.5])
        self.assertEqual(c.index, 2)
        g3 = KV.Glyph(4)
        g3.components.append(KV.Component())
        g3.components[0] = KV.Component(0, P(5, 5))
        self.assertEqual([(d.x, d.y) for d in g3.components[0].deltas], [(5, 5)] * 4)
        orphan = KV.Component(4)
        orphan.deltas[9] = P(1, 9)
        g3.components.insert(1000, orphan)  # appended verbatim, 16 slots
        copy = KV.Component(g3.components[1])
        self.assertEqual((copy.index, copy.deltas[9].y), (4, 9))
        held, d = g3.components[0], g3.components[0].deltas
        del g3.components[0]
        self.assertEqual((held.parent, [(p.x, p.y) for p in d]), (None, [(5, 5)] * 4))
        self.assertEqual(len(g3.components), 1)
        self.assertEqual(g3.components[0].index, 4)

    def test_scale_reads(self):
        o = self.open()
        f = o.font
        i = f.has_key("onequarter")
        kvtest.component_scale(o.index, i, 0, 0.6)
        c = f[i].components[0]
        self.assertEqual(c.scale.x, 0.6000000238418579)
        self.assertEqual(c.scales[0].x, 0.6)
        self.assertIn("Scale: (0.600000,1.000000)", repr(c))

    def test_index_by_name_and_unicode(self):
        f = self.open().font
        g = f[f.has_key("Aacute")]
        c = g.components[0]
        c.index = "B"
        self.assertEqual(c.index, f.has_key("B"))
        c.index = KV.Uni(ord("C"))
        self.assertEqual(c.index, f.has_key("C"))
        refused(self, RuntimeError, "Glyph with the selected name or Unicode doesn't exist", assign(c, "index", "nosuch"))
        refused(self, RuntimeError, "Only name, index or Unicode can be used to assign glyph index to Component",
                assign(c, "index", [1]))
        self.assertEqual(c.index, f.has_key("C"))
        c.index = 10 ** 6  # not compared with the font
        self.assertIsNone(c.Get())

    def test_get(self):
        f = self.open().font
        base = glyph([(100, 50), (5, 50), (5, 5)], name="base")
        f.glyphs.append(base)
        k = len(f) - 1
        holder = KV.Glyph(1)
        holder.components.append(KV.Component(k, P(10, 0), P(0.5, 0.5)))
        refused(self, RuntimeError, "In order to get glyph using component created from orphan glyph specify source font",
                holder.components[0].Get)
        built = holder.components[0].Get(f)
        self.assertEqual([(n.x, n.y) for n in built], [(60, 25), (12, 25), (12, 2)])
        self.assertIsNone(built.parent)
        refused(self, RuntimeError, "In order to be pasted, parent glyph must not be an orphan.",
                holder.components[0].Paste)
        refused(self, RuntimeError, "In order to get glyph using orphan component specify source font",
                KV.Component(k).Get)
        self.assertEqual(len(KV.Component(k).Get(f)), 3)

    def test_paste_against_fonttools(self):
        f = self.open().font
        tt = TTFont(DEJAVU)
        glyph_set = tt.getGlyphSet()
        composites = [n for n in tt.getGlyphOrder() if tt["glyf"][n].isComposite()]
        checked = 0
        for name in sample(composites, 60):
            g = f[f.has_key(name)]
            view = g.components
            if not len(view):
                continue
            pen = DecomposingRecordingPen(glyph_set)
            glyph_set[name].draw(pen)
            theirs = contours_of(pen.value)
            first = view[0]
            later = view[len(view) - 1] if len(view) > 1 else None
            count = len(view)
            first.Paste()
            self.assertIsNone(first.parent)  # it left through the view
            if later is not None:
                self.assertIs(view[len(view) - 1], later)
            while len(view):
                view[0].Paste()
            self.assertEqual(len(g.components), 0)
            ours = our_contours(g)
            with self.subTest(glyph=name, components=count):
                self.assertEqual(len(ours), len(theirs))
                for a, b in zip(sorted(ours), sorted(theirs)):
                    self.assertEqual(len(a), len(b))
                    for p, q in zip(a, b):
                        self.assertLessEqual(max(abs(p[0] - q[0]), abs(p[1] - q[1])), 1, (p, q))
            checked += 1
        self.assertGreater(checked, 40)

    def test_saved_and_generated(self):
        o = self.open()
        f = o.font
        g = f[f.has_key("Aacute")]
        a, acute = f.has_key("A"), f.has_key("acute")
        g.components.clean()
        g.components.append(KV.Component(a))
        g.components.append(KV.Component(acute, P(120, 30)))
        path = work_file("components.qgf")
        self.assertEqual(kvtest.write_font(o.index, path), 0)
        back = KV.Font(path)
        c = back[back.has_key("Aacute")].components
        self.assertEqual([(x.index, x.delta.x, x.delta.y) for x in c], [(a, 0, 0), (acute, 120, 30)])
        ttf = work_file("components.ttf")
        generate(path, ttf)
        glyf = TTFont(ttf)["glyf"]
        record = glyf["Aacute"]
        self.assertTrue(record.isComposite())
        self.assertEqual([(x.glyphName, x.x, x.y) for x in record.components], [("A", 0, 0), ("acute", 120, 30)])


class Lifetimes(FontCase):
    def test_views_follow_the_glyph(self):
        g = stem()
        g.hlinks.append(KV.Link(0, 3))
        g.components.append(KV.Component(1))
        g.replace_table.append(KV.Replace(1, 0))
        views = [g.hlinks, g.vlinks, g.components, g.replace_table]
        items = [g.hlinks[0], g.components[0], g.replace_table[0]]
        d = items[1].deltas
        g.Assign(stem())  # no hints, links or components: the containers go
        self.assertEqual([len(v) for v in views], [0, 0, 0, 0])
        for item in items:
            with self.assertRaises(RuntimeError):
                repr(item)
        with self.assertRaises(RuntimeError):
            d[0]
        views[0].append(KV.Link(1, 2))
        self.assertEqual(len(g.hlinks), 1)

    def test_views_across_an_outline_edit(self):
        g = stem()
        g.vlinks.append(KV.Link(0, 1))
        g.vlinks.append(KV.Link(3, 2))
        view, held = g.vlinks, g.vlinks[1]
        # Reversing a contour turns the links into hints and back: the lists
        # are freed and made anew.
        g.ReverseContour(0)
        self.assertIs(g.vlinks, view)
        # The two links were one stem: one link comes back, on the nodes of
        # the reversed contour.
        self.assertEqual(len(view), 1)
        self.assertEqual((g[view[0].node1].x, g[view[0].node2].x), (100, 180))
        refused(self, RuntimeError, GONE, lambda: held.node1)

    def test_paste_of_the_last_component(self):
        f = self.open().font
        g = f[f.has_key("Aacute")]
        view = g.components
        while len(view) > 1:
            del view[0]
        last = view[0]
        d = last.deltas
        before = (d[0].x, d[0].y)
        last.Paste()
        self.assertEqual(len(view), 0)
        self.assertEqual(repr(view), "[]")
        self.assertEqual((d[0].x, d[0].y), before)  # follows its orphaned component
        self.assertIsNone(last.parent)
        with self.assertRaises(IndexError):
            view[0]

    def test_closed_font(self):
        o = OpenFont(DEJAVU, "dejavu")
        f = o.font
        g = f[f.has_key("Aacute")]
        views = [g.components, g.hlinks, g.replace_table]
        c = g.components[0]
        d = c.deltas
        kvtest.close_font(o.index)
        for action in (lambda: len(views[0]), lambda: repr(c), lambda: d[0], lambda: c.Paste(),
                       lambda: views[1].append(KV.Link()), lambda: views[2][0]):
            with self.assertRaises(RuntimeError):
                action()


if __name__ == "__main__":
    unittest.main()
