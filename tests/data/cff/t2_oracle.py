"""Decodes the CFF charstrings of an OpenType font with fontTools and prints,
per glyph, its name, advance width and outline as drawn into a recording
pen, in the form the CFF tests compare with.

Usage: t2_oracle.py FONT FONTNUMBER STEP
  Every STEP-th glyph is printed (1: all of them), plus the last one.
Usage: t2_oracle.py --programs FILE
  Reads charstring programs from FILE, one a line, as fontTools
  program tokens (numbers and operator names), compiles each with fontTools
  and prints "P <line number>", "H <hex of the compiled charstring>" and the
  width and outline lines below (no subroutines; widths 0).

The outline is normalised the way our reader stores it: the pen moves by
the exact operands (16.16 fixed numbers, results of div) and every point is
rounded once, as ceil(x - 0.5); the advance is the rounded nominal or
default width plus the rounded width operand; values keep their low 16 bits. Contours are not closed by a node, so the
pen's closePath and endPath are not printed. Accent components of the
endchar operator are printed with their standard-encoding codes.

fontTools makes repeated glyph names unique with a "#n" suffix; the name
printed is the one the charset gives, without it.

Output lines:
  G <glyph index> <name> <fd>
  W <advance>
  M x y | L x y | C x1 y1 x2 y2 x3 y3 | A code dx dy
"""

import math
import re
import sys

from fontTools.misc.psCharStrings import T2OutlineExtractor
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def rnd(v):
    if isinstance(v, int):
        return v
    return math.ceil(v - 0.5)


def s16(v):
    v = int(v)
    return ((v + 32768) & 0xFFFF) - 32768


class Extractor(T2OutlineExtractor):
    def __init__(self, *args, **kw):
        super().__init__(*args, **kw)
        self.components = []

    def op_endchar(self, index):
        self.endPath()
        args = self.popallWidth()
        if args:
            adx, ady, bchar, achar = args[-4:]
            self.components.append((bchar, 0, 0))
            self.components.append((achar, adx, ady))

    def width_of(self, nominal, default):
        """The advance as our reader takes it: each part rounded."""
        if self.width == default:
            return default
        return nominal + rnd(self.width - nominal)


def programs(path):
    from fontTools.misc.psCharStrings import T2CharString

    out = []
    with open(path) as f:
        lines = f.read().splitlines()
    for number, line in enumerate(lines):
        prog = []
        for tok in line.split():
            try:
                prog.append(int(tok))
            except ValueError:
                try:
                    prog.append(float(tok))
                except ValueError:
                    prog.append(tok)
        cs = T2CharString(program=prog)
        cs.compile()
        data = cs.bytecode
        cs = T2CharString(program=prog)
        pen = RecordingPen()
        ex = Extractor(pen, [], [], 0, 0)
        ex.execute(cs)
        out.append("P %d" % number)
        out.append("H " + data.hex())
        out.append("W %d" % s16(ex.width_of(0, 0)))
        out.extend(draw_lines(pen, ex))
    sys.stdout.write("\n".join(out) + "\n")


def draw_lines(pen, ex):
    out = []
    for op, args in pen.value:
        if op == "moveTo":
            out.append("M %d %d" % tuple(s16(rnd(v)) for v in args[0]))
        elif op == "lineTo":
            out.append("L %d %d" % tuple(s16(rnd(v)) for v in args[0]))
        elif op == "curveCurveTo" or op == "curveTo":
            pts = [s16(rnd(v)) for p in args for v in p]
            out.append("C " + " ".join(str(v) for v in pts))
    for code, dx, dy in ex.components:
        out.append("A %d %d %d" % (code, s16(rnd(dx)), s16(rnd(dy))))
    return out


def main():
    if sys.argv[1] == "--programs":
        programs(sys.argv[2])
        return
    path, number, step = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    font = TTFont(path, fontNumber=number, lazy=True)
    cff = font["CFF "].cff
    top = cff.topDictIndex[0]
    charstrings = top.CharStrings
    order = font.getGlyphOrder()
    n = len(order)
    wanted = sorted(set(list(range(0, n, step)) + [n - 1]))

    fd_select = getattr(top, "FDSelect", None)
    fd_array = getattr(top, "FDArray", None)

    def private_of(gid):
        if fd_array is not None:
            fd = fd_select[gid]
            return fd, fd_array[fd].Private
        return 0, top.Private

    # Decompile in glyph context, so that subroutines reached from a glyph
    # are decoded with the right hint counts.
    items = []
    for gid in wanted:
        name = order[gid]
        cs, _ = charstrings.getItemAndSelector(name)
        cs.decompile()
        items.append((gid, name, cs))

    out = []
    for gid, name, cs in items:
        fd, private = private_of(gid)
        nominal = rnd(getattr(private, "nominalWidthX", 0))
        default = rnd(getattr(private, "defaultWidthX", 0))
        pen = RecordingPen()
        ex = Extractor(pen, getattr(private, "Subrs", []), cs.globalSubrs, nominal, default, private)
        ex.execute(cs)
        out.append("G %d %s %d" % (gid, re.sub(r"#\d+$", "", name), fd))
        out.append("W %d" % s16(ex.width_of(nominal, default)))
        out.extend(draw_lines(pen, ex))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
