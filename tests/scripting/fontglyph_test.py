#!/usr/bin/python3
"""KV.Font and KV.Glyph: making fonts and glyphs, item access and item
writes of a Font, the Glyph attributes, and wrappers of open fonts (put into
the editor's open-font list through the test module) that raise once their
font is closed or their glyph deleted."""

import gc
import os
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402
import kvtest  # noqa: E402

from fontTools.ttLib import TTFont  # noqa: E402

from nativefonts import DEJAVU, NIMBUS_ROMAN, NIMBUS_SANS, NIMBUS_SANS_BOLD, native  # noqa: E402

CXX = "CXX: type error."


def line_glyph(masters, points):
    """An orphan glyph of one closed contour through the points (master 0;
    the other masters repeat it)."""
    nodes = [KV.Node(KV.nMOVE if i == 0 else KV.nLINE, KV.Point(x, y)) for i, (x, y) in enumerate(points)]
    return KV.Glyph(masters, nodes)


def layer(glyph, m):
    return [(p.x, p.y) for n in glyph.nodes for p in n.Layer(m)]


class FontCreation(unittest.TestCase):
    def test_new_font(self):
        f = KV.Font()
        self.assertEqual(len(f), 0)
        self.assertIsNone(f[0])
        self.assertEqual(f.has_key("A"), -1)
        self.assertEqual(repr(f), "<Font: ''>")

    def test_refusals(self):
        cases = [
            ((1, 2, 3), RuntimeError, "Incorrect # of args to:\n  Font()\n  Font(Font f)\n  Font(string filename)"),
            ((5,), RuntimeError, "String or Font is expected in arg 1:\n  Font(string filename)\n Font(Font f)"),
            ((5, (1,)), RuntimeError, "Font is expected in arg 1:\n  Font(Font f, Position p)\n"),
        ]
        for args, error, text in cases:
            with self.subTest(args=args):
                with self.assertRaises(error) as e:
                    KV.Font(*args)
                self.assertEqual(str(e.exception), text)

    def test_last_reference_deletes_an_own_font(self):
        gc.collect()
        before = kvtest.live_fonts()
        f = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        g = f["A"]
        self.assertEqual(kvtest.live_fonts(), before + 1)
        del f
        self.assertEqual(g.name, "A")  # the glyph holds its font
        del g
        self.assertEqual(kvtest.live_fonts(), before)

    def test_repr_names_the_font(self):
        tt = TTFont(DEJAVU)
        f = KV.Font(native(DEJAVU, "dejavu"))
        self.assertEqual(repr(f), "<Font: '%s'>" % tt["name"].getDebugName(4))


class FontItems(unittest.TestCase):
    def setUp(self):
        self.f = KV.Font(native(NIMBUS_SANS, "nimbussans"))

    def test_keys(self):
        f = self.f
        a = f["A"]
        self.assertEqual(f.has_key(f[0].name), 0)
        self.assertEqual(f[KV.Uni(65)].name, "A")
        self.assertIsNot(f[KV.Uni(65)], a)  # not cached: a new wrapper each time
        self.assertEqual(f.has_key(65.9), f.has_key("A"))
        self.assertEqual(f.has_key(65 + 0x10000), f.has_key("A"))
        self.assertEqual(f.has_key(KV.Uni(66)), f.has_key("B"))
        self.assertIsNone(f["no such glyph"])
        self.assertIsNone(f[len(f)])
        self.assertIsNone(f[-1])
        self.assertEqual(a.index, -1)
        self.assertTrue(repr(a).endswith(", parent: '%s'>" % repr(f)[8:-2]))
        with self.assertRaises(TypeError) as e:
            f[1.0]
        self.assertEqual(str(e.exception), CXX)
        with self.assertRaises(RuntimeError) as e:
            f[None]
        self.assertEqual(str(e.exception), "Font supports only integer, string and Uni types as a subscript")
        for args in ((), ("A", "B")):
            with self.assertRaises(RuntimeError) as e:
                f.has_key(*args)
            self.assertTrue(str(e.exception).startswith("Incorrect # of args to:\n  Font.has_key(string name)"))
        with self.assertRaises(RuntimeError) as e:
            f.has_key(None)
        self.assertTrue(str(e.exception).startswith("String, integer or Uni is expected in arg 1:"))

    def test_writes(self):
        f = self.f
        n = len(f)
        g = line_glyph(1, [(0, 0), (100, 0), (100, 100)])
        g.name = "square"
        f["brandnew"] = g
        self.assertEqual(len(f), n + 1)
        self.assertEqual(f[n].name, "brandnew")
        self.assertEqual(f[n].nodes_number, 3)
        self.assertEqual(g.name, "square")  # the orphan stays what it was
        f[-1] = g
        self.assertEqual(len(f), n + 2)
        self.assertEqual(f[n + 1].name, "square")
        # Over an existing glyph: a full copy that keeps the target's masters.
        two = line_glyph(2, [(0, 0), (50, 0), (50, 50)])
        two.name = "two"
        f[3] = two
        self.assertEqual(f[3].layers_number, 1)
        self.assertEqual(f[3].name, "two")
        self.assertEqual(layer(f[3], 0), [(0, 0), (50, 0), (50, 50)])
        self.assertEqual(f.has_key("two"), 3)
        f["two"] = g  # by name: the copy takes the key as its name
        self.assertEqual(f[3].name, "two")
        self.assertEqual(f[3].nodes_number, 3)
        self.assertEqual(layer(f[3], 0), [(0, 0), (100, 0), (100, 100)])

    def test_write_refusals_leave_the_font(self):
        f = self.f
        n = len(f)
        g = KV.Glyph()
        for key in (n, n + 10):
            with self.assertRaises(IndexError) as e:
                f[key] = g
            self.assertEqual(str(e.exception), "Index is out of range")
        text = "Glyph is expected to be assigned:\n  Font[index] = value"
        for action in (lambda: f.__setitem__(0, 5), lambda: f.__delitem__(0)):
            with self.assertRaises(RuntimeError) as e:
                action()
            self.assertEqual(str(e.exception), text)
        with self.assertRaises(TypeError):
            f[1.0] = g
        with self.assertRaises(TypeError) as e:
            f["\u4e00"] = g  # a name outside code page 1252
        self.assertEqual(str(e.exception), CXX)
        self.assertEqual(len(f), n)

    def test_master_conversion_keeps_every_per_master_part(self):
        # A one-master glyph written into a two-master font's glyph.
        kvtest.add_font(native(NIMBUS_SANS, "nimbussans"))
        index = kvtest.font_count() - 1
        kvtest.add_axis(index)
        f = kvtest.font(index)
        self.assertEqual(f["A"].layers_number, 2)
        g = line_glyph(1, [(10, 20), (30, 40), (50, 60)])
        g.width = 321
        g.vsb = -7
        f["A"] = g
        a = f["A"]
        self.assertEqual(a.layers_number, 2)
        self.assertEqual(layer(a, 1), [(10, 20), (30, 40), (50, 60)])
        self.assertEqual(kvtest.model_glyph(index, f.has_key("A"))[1:], (2, 3, 321))
        del a, f
        kvtest.close_font(index)


class Instances(unittest.TestCase):
    def test_copies_and_instances(self):
        index = kvtest.add_font(native(NIMBUS_SANS, "nimbussans"))
        f = kvtest.font(index)
        copy = KV.Font(f)
        self.assertEqual(len(copy), len(f))
        copy["A"].name = "renamed"
        self.assertEqual(f["A"].name, "A")
        self.assertEqual(KV.Font(f, (500,))["B"].layers_number, 1)  # one master: a copy
        kvtest.add_axis(index)
        b = f["B"]
        self.assertEqual(b.layers_number, 2)
        for n in b.nodes:  # master 1 lies 100 units to the right
            for p in n.Layer(1):
                p.x = p.x + 100
        light = [p.x for n in b.nodes for p in n.Layer(0)]
        # The new axis runs from 0 to 1000 in design units.
        for position, shift in (((500,), 50), (250, 25), (1000.0, 100), ((1000, 7), 100), ("neither", 0),
                                ([], 0)):
            with self.subTest(position=position):
                instance = KV.Font(f, position)
                self.assertEqual(len(instance), len(f))
                ib = instance["B"]
                self.assertEqual(ib.layers_number, 1)
                self.assertEqual([p.x for n in ib.nodes for p in n.Layer(0)], [x + shift for x in light])
        del f
        kvtest.close_font(index)
        # The copy is the script's own and outlives the open font.
        self.assertEqual(copy["renamed"].name, "renamed")
        self.assertIsNone(copy["A"])


class GlyphCreation(unittest.TestCase):
    def test_forms(self):
        g = KV.Glyph()
        self.assertEqual(g.layers_number, 1)
        self.assertEqual(repr(g), "<Glyph: '(null)', 0 nodes, orphan>")
        self.assertEqual(KV.Glyph(2.9).layers_number, 2)
        self.assertEqual(KV.Glyph(16).layers_number, 16)
        self.assertEqual(KV.Glyph(2, []).layers_number, 2)

    def test_refusals(self):
        node = KV.Node()
        cases = [
            ((3,), "Glyph can contain only 1, 2, 4, 8 or 16 layers:\n  Glyph(integer layers_number)"),
            ((32,), "Glyph can contain only 1, 2, 4, 8 or 16 layers:\n  Glyph(integer layers_number)"),
            (("x",), "Glyph or integer is expected in arg 1:\n  Glyph(integer layers_number)\n  Glyph(Glyph g)"),
            ((3, []), "Glyph can contain only 1, 2, 4, 8 or 16 layers:\n  Glyph(integer layers_number, sequence<Node> s)"),
            ((2, 5), "Sequence of nodes is expected in arg 2:\n  Glyph(integer layers_number, sequence<Node> s)"),
            ((2, [node, 5]), "Sequence of NODES is expected in arg 2:\n  Glyph(integer layers_number, sequence<Node> s)"),
            ((1, 2, 3), "Incorrect # of args:\n  Glyph()\n  Glyph(integer layers_number)\n  Glyph(Glyph g)\n"
                        "  Glyph(integer layers_number, sequence<Node> s)"),
        ]
        for args, text in cases:
            with self.subTest(args=args):
                with self.assertRaises(RuntimeError) as e:
                    KV.Glyph(*args)
                self.assertEqual(str(e.exception), text)
        with self.assertRaises(ValueError):  # int()'s own error comes first
            KV.Glyph("x", [])

    def test_node_copy_rule(self):
        two = line_glyph(2, [(0, 0), (10, 0), (10, 10)])
        for i, n in enumerate(two.nodes):
            n.Layer(1)[0].x = 100 + i
        four = KV.Glyph(4, two.nodes)
        self.assertEqual(layer(four, 2), layer(two, 0))
        self.assertEqual(layer(four, 3), layer(two, 1))
        # Nodes of their own hold 16 masters: the first four are taken.
        own = KV.Node(KV.nLINE, KV.Point(1, 1))
        for m in range(16):
            own.Layer(m)[0].x = m
        self.assertEqual([p.x for p in KV.Glyph(4, [own]).nodes[0].Section(0)], [0, 1, 2, 3])

    def test_copy_of_an_attached_glyph_is_an_orphan(self):
        f = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        a = f["A"]
        copy = KV.Glyph(a)
        self.assertEqual(repr(copy), "<Glyph: 'A', %d nodes, orphan>" % a.nodes_number)
        copy.name = "other"
        del copy
        self.assertEqual(f["A"].name, "A")


class GlyphAttributes(unittest.TestCase):
    def test_new_glyph(self):
        g = KV.Glyph()
        values = {"unicode": None, "unicodes": [], "name": None, "note": None, "flags": 4,
                  "handle": -1, "customdata": None, "index": -1, "parent": None,
                  "nodes": [], "nodes_number": 0, "layers_number": 1, "width": 0, "mark": 0}
        for name, value in values.items():
            with self.subTest(attribute=name):
                self.assertEqual(getattr(g, name), value)
        self.assertEqual(repr(g.bounding_box), "<Rect: 32767,32767,-32767,-32767>")
        self.assertEqual(g.y_pels, 1)

    def test_integer_fields(self):
        cases = [
            ("width", 65543, 7), ("width", -3, -3), ("mark", 0x12345, 0x2345), ("flags", 0x10008, 8),
            ("handle", 12, 12), ("vsb", 70000, 70000 - 65536), ("advance_width", 65537, 1),
            ("advance_height", -1, 65535), ("left_side_bearing", 40000, 40000 - 65536),
            ("top_side_bearing", -5, -5), ("y_pels", 257, 1), ("number_of_contours", 3, 3),
        ]
        for name, value, read in cases:
            with self.subTest(attribute=name, value=value):
                g = KV.Glyph()
                setattr(g, name, value)
                self.assertEqual(getattr(g, name), read)
                before = getattr(g, name)
                with self.assertRaises(TypeError) as e:
                    setattr(g, name, 500.0)
                self.assertEqual(str(e.exception), CXX)
                self.assertEqual(getattr(g, name), before)
        g = KV.Glyph()
        g.number_of_contours = -1
        self.assertEqual(g.number_of_contours, -1)
        g.number_of_contours = 3
        self.assertEqual(g.number_of_contours, 3)

    def test_height_counts_from_the_bottom_bearing(self):
        g = KV.Glyph()
        g.vsb = -200
        g.height = 700
        self.assertEqual(g.height, 700)
        g.vsb = 0  # the stored vertical advance is 500
        self.assertEqual(g.height, 500)

    def test_texts(self):
        g = KV.Glyph()
        g.name = "x" * 2000
        self.assertEqual(g.name, "x" * 1023)
        g.note = "Grüße"
        self.assertEqual(g.note, "Grüße")
        for name in ("name", "note"):
            for value in (None, 5, b"bytes"):
                with self.subTest(attribute=name, value=value):
                    with self.assertRaises(TypeError):
                        setattr(g, name, value)
        self.assertEqual(g.note, "Grüße")
        with self.assertRaises(TypeError):
            g.name = "\u4e00"  # outside code page 1252
        self.assertEqual(g.name, "x" * 1023)

    def test_custom_data(self):
        g = KV.Glyph()
        g.customdata = b"a\0b"
        self.assertEqual(g.customdata, b"a\0b")
        with self.assertRaises(TypeError):
            g.customdata = "text"
        with self.assertRaises(TypeError):
            g.customdata = 5
        self.assertEqual(g.customdata, b"a\0b")  # a refused value keeps the data
        g.customdata = b""
        self.assertIsNone(g.customdata)
        g.customdata = b"z"
        g.customdata = None
        self.assertIsNone(g.customdata)

    def test_unicodes(self):
        g = KV.Glyph()
        g.unicodes = [65, KV.Uni(66), 65, 0xFFFF, 3.5, "uni00E9", "not a glyph name"]
        self.assertEqual(g.unicodes, [65, 66, 3, 0xE9])
        self.assertEqual(g.unicode, 65)
        g.unicodes = list(range(0x100, 0x100 + 70))
        self.assertEqual(g.unicodes, list(range(0x100, 0x100 + 64)))
        with self.assertRaises(RuntimeError) as e:
            g.unicodes = [70, 71, None, 72]
        self.assertEqual(str(e.exception), "Wrong type of sequence element assigned to \"unicodes\" of class Glyph\n"
                                           "Uni, integer or string expected")
        self.assertEqual(g.unicodes, [70, 71])
        for value in (5, "AB"):
            with self.assertRaises(RuntimeError) as e:
                g.unicodes = value
            self.assertEqual(str(e.exception), "Sequence is expected to be assigned to argument \"unicodes\" of class Glyph")
        h = KV.Glyph()
        h.unicode = 0x41
        self.assertEqual(h.unicodes, [0x41])
        h.unicode = 0x10042  # the low 16 bits replace the first value
        self.assertEqual(h.unicodes, [0x42])
        e = KV.Glyph()
        e.unicode = 0
        self.assertEqual(e.unicodes, [])
        self.assertIsNone(e.unicode)

    def test_refused_writes(self):
        g = KV.Glyph()
        read_only = "Attempt to write to read-only attribute \"%s\" of class Glyph"
        unknown = "Class Glyph has no attribute %s or it's read-only"
        cases = [("parent", read_only % "parent")]
        cases += [(n, read_only % n) for n in ("anchors", "hhints", "vhints", "hlinks", "vlinks", "nodes",
                                               "components", "replacetable", "layersnumber", "nodesnumber")]
        cases += [(n, unknown % n) for n in ("index", "hguides", "vguides", "replace_table", "layers_number",
                                             "nodes_number", "whatever")]
        cases += [(n, "Sequence expected to be assigned") for n in ("end_points", "points", "instructions", "hdmx")]
        cases += [("kerning", "KerningArray or sequence is expected to be assigned to argument \"kerning\" of class Glyph"),
                  ("image", "Image type expected to be assigned to attribute \"image\""),
                  ("image_rect", "Rect type expected to be assigned to attribute \"image_rect\""),
                  ("rpoint", "Point type expected to be assigned to attribute \"rpoint\""),
                  ("bounding_box", "Rect is expected to be assigned")]
        for name, text in cases:
            with self.subTest(attribute=name):
                with self.assertRaises(RuntimeError) as e:
                    setattr(g, name, 5)
                self.assertEqual(str(e.exception), text)
        long_name = "q" * 5000
        with self.assertRaises(RuntimeError) as e:
            setattr(g, long_name, 1)
        self.assertEqual(str(e.exception), unknown % long_name)

    def test_names_and_help(self):
        g = KV.Glyph()
        with self.assertRaises(AttributeError) as e:
            g.nosuchthing
        self.assertEqual(str(e.exception), "nosuchthing")
        self.assertIn("unicodes", dir(g))
        self.assertIn("bounding_box", dir(g))
        self.assertEqual(KV.Glyph.__doc__, "Glyph()")
        self.assertTrue(g.__doc__.startswith("=" * 47))
        self.assertIn("STORED TRUETYPE DATA", g.__doc__)
        self.assertEqual(KV.Font.__doc__, "Font()")

    def test_points_and_rects(self):
        g = KV.Glyph()
        g.rpoint = KV.Point(1.9, -1.9)
        p = g.rpoint
        self.assertEqual((p.x, p.y), (1, -1))
        p.x = 50  # a copy: the glyph keeps its point
        self.assertEqual(g.rpoint.x, 1)
        g.image_rect = KV.Rect(1, 2, 3.7, -4.7)
        self.assertEqual(repr(g.image_rect), "<Rect: 1,2,3,-4>")
        r = g.image_rect
        r.Assign(5, 6, 7, 8)  # its corners are the glyph's
        self.assertEqual(repr(g.image_rect), "<Rect: 5,6,7,8>")
        g.bounding_box = KV.Rect(-10, -20, 70000, 40)
        self.assertEqual(repr(g.bounding_box), "<Rect: -10,-20,4464,40>")
        b = g.bounding_box
        del g  # the Rect's corners hold the glyph
        self.assertEqual(repr(b), "<Rect: -10,-20,4464,40>")

    def test_attached_glyph(self):
        f = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        a = f["A"]
        p1, p2 = a.parent, a.parent
        self.assertIsNot(p1, p2)
        self.assertEqual(repr(p1), repr(f))
        p1["B"].name = "Bee"
        self.assertEqual(p2.has_key("Bee"), f.has_key("Bee"))
        self.assertIsNone(f["B"])
        a.name = "Ay"
        self.assertEqual(f["Ay"].name, "Ay")
        self.assertIsNone(f["A"])
        a.unicodes = [0x41, 0x391]
        self.assertEqual(f[KV.Uni(0x391)].name, "Ay")
        a.unicode = 0x42
        self.assertEqual(f.has_key(KV.Uni(0x42)), f.has_key("Ay"))
        self.assertEqual(f.has_key(KV.Uni(0x41)), -1)


class OpenFonts(unittest.TestCase):
    """Wrappers of fonts in the open-font list."""

    def test_closing_a_font(self):
        first = kvtest.add_font(native(NIMBUS_SANS, "nimbussans"))
        second = kvtest.add_font(native(DEJAVU, "dejavu"))
        f = kvtest.font(first)
        other = kvtest.font(second)
        other_a = other["A"]
        g = f["A"]
        node = g.nodes[0]
        point = node.point
        x = node.x
        current = kvtest.current_glyph(first, f.has_key("B"))
        self.assertTrue(repr(current).endswith(", orphan>"))  # attached, without a font link
        self.assertIsNone(current.parent)
        self.assertEqual(current.index, -1)
        del f, g  # the node and its point keep the glyph and the font
        self.assertEqual(point.x, x)
        node.x = x + 1
        self.assertEqual(point.x, x + 1)
        font = node.parent.parent
        kvtest.close_font(first)
        refused = [
            lambda: len(font), lambda: repr(font), lambda: font[0], lambda: font.has_key("A"),
            lambda: font.__setitem__(0, KV.Glyph()), lambda: KV.Font(font),
            lambda: node.parent.name, lambda: repr(node.parent), lambda: setattr(node.parent, "name", "x"),
            lambda: KV.Glyph(node.parent), lambda: node.parent.nodes,
            lambda: node.x, lambda: repr(node), lambda: node.Layer(0), lambda: setattr(node, "x", 1),
            lambda: point.x, lambda: setattr(point, "y", 2), lambda: repr(point),
            lambda: current.name, lambda: current.parent,
        ]
        with self.assertRaises(RuntimeError) as e:
            node.type = KV.nLINE
        self.assertEqual(str(e.exception), "Node's parent is empty.")
        for i, action in enumerate(refused):
            with self.subTest(action=i):
                with self.assertRaises(RuntimeError):
                    action()
        # The font opened after it moved up one place and keeps working.
        self.assertEqual(other_a.name, "A")
        self.assertEqual(other["A"].width, other_a.width)
        del other, other_a
        kvtest.close_font(kvtest.font_count() - 1)

    def test_an_own_font_handed_to_the_list(self):
        gc.collect()
        live = kvtest.live_fonts()
        f = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        a = f["A"]
        second = a.parent  # presents the font through the first
        index = kvtest.hand_over(f)
        with self.assertRaises(RuntimeError):
            kvtest.hand_over(f)  # attached already
        self.assertEqual(kvtest.font_count(), index + 1)
        del f
        self.assertEqual(kvtest.live_fonts(), live + 1)  # the list owns it now
        a.width = 777
        self.assertEqual(kvtest.model_glyph(index, second.has_key("A"))[3], 777)
        kvtest.close_font(index)
        self.assertEqual(kvtest.live_fonts(), live)
        for action in (lambda: a.width, lambda: len(second)):
            with self.assertRaises(RuntimeError):
                action()

    def test_glyphs_removed_by_the_model(self):
        index = kvtest.add_font(native(NIMBUS_SANS, "nimbussans"))
        f = kvtest.font(index)
        a, b = f["A"], f["B"]
        name_of_b = (b.name, b.nodes_number)
        kvtest.remove_glyphs(index, f.has_key("A"), f.has_key("A"))
        for action in (lambda: a.name, lambda: a.nodes, lambda: setattr(a, "width", 1), lambda: repr(a)):
            with self.assertRaises(RuntimeError):
                action()
        self.assertEqual((b.name, b.nodes_number), name_of_b)  # found again after the shift
        b.width = 444
        self.assertEqual(kvtest.model_glyph(index, f.has_key("B"))[3], 444)
        # A node past the nodes the model removed.
        g = f["O"]
        self.assertGreater(g.nodes_number, 8)
        n7, n4 = g.nodes[7], g.nodes[4]
        kvtest.remove_nodes(index, f.has_key("O"), 5, g.nodes_number - 5)
        with self.assertRaises(RuntimeError) as e:
            n7.x
        self.assertEqual(str(e.exception), "Node does not exist in the parent glyph.")
        self.assertEqual(n4.x, g.nodes[4].x)
        del f, a, b, g, n7, n4
        kvtest.close_font(index)

    def test_a_held_font_is_not_swapped_out(self):
        start = kvtest.font_count()
        kvtest.set_limit(1)
        try:
            first = kvtest.add_font(native(NIMBUS_SANS, "nimbussans"))
            g = kvtest.current_glyph(first, 5)
            name = g.name
            kvtest.add_font(native(DEJAVU, "dejavu"))
            self.assertTrue(kvtest.in_memory(first))  # over the limit rather than pulled away
            self.assertEqual(g.name, name)
            g.width = 321
            self.assertEqual(kvtest.model_glyph(first, 5)[3], 321)
            del g
            gc.collect()
            kvtest.add_font(native(NIMBUS_SANS, "nimbussans"))
            self.assertFalse(kvtest.in_memory(first))
            # Read back from its swap file, the change is there.
            self.assertEqual(kvtest.font(first)[5].width, 321)
        finally:
            kvtest.set_limit(2048)
            while kvtest.font_count() > start:
                kvtest.close_font(kvtest.font_count() - 1)


def cff_blues(path):
    """The font's BlueValues as its CFF private dictionary holds them, the
    top zones in ascending order, as the font model keeps them."""
    values = [int(v) for v in TTFont(path)["CFF "].cff.topDictIndex[0].Private.BlueValues]
    return values[:2] + [v for pair in sorted(zip(values[2::2], values[3::2])) for v in pair]


def program(glyph):
    return sorted(kvtest.tt_program(glyph))


class TrueTypeCarryOver(unittest.TestCase):
    """A glyph written into another font takes its visual TrueType program
    along, renumbered onto that font's zones and stems; what cannot be
    carried is dropped, and compiled TrueType data always is."""

    # Nimbus Sans Regular's H (points 0-11: the stems run 83-176 and
    # 551-644, the bar 332-414): the bottom zone 0 (-23..0), the cap-height
    # top zone 2 (729..741), links over vertical stems 0 (93) and 5 (68) and
    # horizontal stems 6 (68) and 0 (81), and a plain align.
    H_PROGRAM = [[2, 9, 0], [1, 8, 2], [3, 9, 10, 0, -1], [5, 1, 2, 5], [4, 1, 0, 6, -1], [6, 0, 5, 0], [8, 3, 0]]
    # Its n and m: the bottom zone and the x-height top zone 0 (524..539).
    N_PROGRAM = [[2, 1, 0], [1, 0, 0]]

    def hinted_sans(self):
        sans = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        hinting = kvtest.tt_hinting(sans)
        self.assertEqual(hinting[0], cff_blues(NIMBUS_SANS))
        self.assertEqual((hinting[3][0][0], hinting[3][5], hinting[2][6][0], hinting[2][0][0]),
                         (93, (68, 23, 37, 52, 67), 68, 81))
        kvtest.set_tt_program(sans["H"], sans, self.H_PROGRAM)
        kvtest.set_tt_program(sans["n"], sans, self.N_PROGRAM)
        kvtest.set_tt_program(sans["m"], sans, self.N_PROGRAM)
        return sans

    def test_between_two_weights(self):
        sans = self.hinted_sans()
        source_hinting = kvtest.tt_hinting(sans)
        source_h = program(sans["H"])
        self.assertEqual(source_h, sorted(self.H_PROGRAM))
        bold = KV.Font(native(NIMBUS_SANS_BOLD, "nimbussansbold"))
        blues = cff_blues(NIMBUS_SANS_BOLD)
        self.assertEqual(blues, [-23, 0, 540, 549, 709, 724, 729, 741])
        _, _, hstems, vstems = kvtest.tt_hinting(bold)
        self.assertEqual((len(hstems), len(vstems)), (12, 12))  # no room for another stem
        self.assertNotIn(93, [w for w, *_ in vstems])
        self.assertNotIn(81, [w for w, *_ in hstems])
        self.assertEqual((vstems[2], hstems[2]), ((68, 23, 37, 52, 67),) * 2)

        bold["H"] = sans["H"]  # over the bold font's H
        # The bottom and cap-height zones are the bold font's own; the 68
        # stems are its stems 2 with the same sizes; 93 and 81 it has not
        # and cannot add: rounded.
        self.assertEqual(program(bold["H"]),
                         sorted([[2, 9, 0], [1, 8, 2], [3, 9, 10, -2, -1], [5, 1, 2, 2], [4, 1, 0, 2, -1],
                                 [6, 0, 5, -2], [8, 3, 0]]))
        self.assertEqual(kvtest.tt_hinting(bold), (blues, [], hstems, vstems))
        # The bold x-height zone 540..549 does not touch 524..539: the zone
        # is added as top zone 3, once for both glyphs.
        bold["n"] = sans["n"]
        bold["m.alt"] = sans["m"]  # appended
        for name in ("n", "m.alt"):
            self.assertEqual(program(bold[name]), [[1, 0, 3], [2, 1, 0]], name)
        self.assertEqual(kvtest.tt_hinting(bold)[0], blues + [524, 539])
        # The source keeps its glyph's program and its own hinting.
        self.assertEqual(program(sans["H"]), source_h)
        self.assertEqual(kvtest.tt_hinting(sans), source_hinting)
        # Within one font nothing is renumbered.
        sans["H.copy"] = sans["H"]
        self.assertEqual(program(sans["H.copy"]), source_h)

    def test_into_an_open_font_of_another_design(self):
        sans = self.hinted_sans()
        index = kvtest.add_font(native(NIMBUS_ROMAN, "nimbusroman"))
        try:
            roman = kvtest.font(index)
            self.assertEqual(kvtest.tt_hinting(roman)[0], cff_blues(NIMBUS_ROMAN))
            self.assertEqual(cff_blues(NIMBUS_ROMAN), [-14, 0, 450, 460, 662, 676])
            _, _, hstems, vstems = kvtest.tt_hinting(roman)
            self.assertEqual(vstems[4], (68, 23, 37, 52, 67))
            self.assertNotIn(68, [w for w, *_ in hstems])
            roman["H"] = sans["H"]
            # The bottom zone -23..0 shares the roman's upper edge and is
            # deeper: the roman's is widened. 729..741 lies above every
            # roman zone: added as top zone 2.
            self.assertEqual(program(kvtest.font(index)["H"]),
                             sorted([[2, 9, 0], [1, 8, 2], [3, 9, 10, -2, -1], [5, 1, 2, 4], [4, 1, 0, -2, -1],
                                     [6, 0, 5, -2], [8, 3, 0]]))
            self.assertEqual(kvtest.tt_hinting(roman), ([-23, 0, 450, 460, 662, 676, 729, 741], [], hstems, vstems))
            del roman
        finally:
            kvtest.close_font(index)

    def test_what_cannot_be_carried_is_dropped(self):
        dejavu = KV.Font(native(DEJAVU, "dejavu"))
        bold = KV.Font(native(NIMBUS_SANS_BOLD, "nimbussansbold"))
        hinting = kvtest.tt_hinting(bold)
        # A glyph without a program: its compiled instructions stay behind.
        self.assertEqual(kvtest.tt_data(dejavu["E"]), (46, 12))
        bold["E"] = dejavu["E"]
        bold["E.alt"] = dejavu["E"]
        for name in ("E", "E.alt"):
            self.assertIsNone(kvtest.tt_data(bold[name]), name)
            self.assertEqual(kvtest.tt_program(bold[name]), [], name)
            self.assertEqual(bold[name].nodes_number, 12, name)
        # A glyph made of components.
        accented = dejavu["Aacute"]
        self.assertEqual(accented.nodes_number, 0)
        kvtest.set_tt_program(accented, dejavu, [[8, 0, 0]])
        bold["Aacute"] = accented
        self.assertEqual(kvtest.tt_program(bold["Aacute"]), [])
        self.assertEqual(kvtest.tt_hinting(bold), hinting)
        # A font of two masters, on both paths of an item write, one of them
        # converting the glyph to the font's two masters.
        sans = self.hinted_sans()
        index = kvtest.add_font(native(NIMBUS_ROMAN, "nimbusroman"))
        try:
            kvtest.add_axis(index)
            roman = kvtest.font(index)
            hinting = kvtest.tt_hinting(roman)
            roman["H"] = sans["H"]
            roman["H.alt"] = sans["H"]
            roman["E"] = dejavu["E"]
            for name in ("H", "H.alt", "E"):
                self.assertEqual(kvtest.tt_program(roman[name]), [], name)
                self.assertIsNone(kvtest.tt_data(roman[name]), name)
            self.assertEqual(kvtest.model_glyph(index, roman.has_key("H"))[1], 2)
            self.assertEqual(kvtest.tt_hinting(roman), hinting)
            del roman
        finally:
            kvtest.close_font(index)
        self.assertEqual(program(sans["H"]), sorted(self.H_PROGRAM))


if __name__ == "__main__":
    unittest.main()
