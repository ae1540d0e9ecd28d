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

The outline is normalised the way our reader stores it: every operand that
is not an integer (16.16 fixed numbers) is rounded to an integer as
ceil(x - 0.5) before it is used, as are the nominal and default widths, and
values keep their low 16 bits. Contours are not closed by a node, so the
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


def round_program(cs):
    prog = getattr(cs, "program", None)
    if not prog:
        return
    cs.program = [rnd(t) if isinstance(t, float) else t for t in prog]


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

    def op_div(self, index):
        # Integer result, truncated toward zero, as the drawing operators use it.
        b = self.pop()
        a = self.pop()
        self.push(a if b == 0 else int(a / b))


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
        round_program(cs)
        pen = RecordingPen()
        ex = Extractor(pen, [], [], 0, 0)
        ex.execute(cs)
        out.append("P %d" % number)
        out.append("H " + data.hex())
        out.append("W %d" % s16(ex.width))
        out.extend(draw_lines(pen, ex))
    sys.stdout.write("\n".join(out) + "\n")


def draw_lines(pen, ex):
    out = []
    for op, args in pen.value:
        if op == "moveTo":
            out.append("M %d %d" % tuple(s16(v) for v in args[0]))
        elif op == "lineTo":
            out.append("L %d %d" % tuple(s16(v) for v in args[0]))
        elif op == "curveCurveTo" or op == "curveTo":
            pts = [s16(v) for p in args for v in p]
            out.append("C " + " ".join(str(v) for v in pts))
    for code, dx, dy in ex.components:
        out.append("A %d %d %d" % (code, s16(dx), s16(dy)))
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

    # Decompile first, in glyph context, so that subroutines reached from a
    # glyph are decoded with the right hint counts; then round every
    # decoded program.
    items = []
    for gid in wanted:
        name = order[gid]
        cs, _ = charstrings.getItemAndSelector(name)
        cs.decompile()
        items.append((gid, name, cs))
    for subrs in [cff.GlobalSubrs] + (
        [fd.Private.Subrs for fd in fd_array if hasattr(fd.Private, "Subrs")]
        if fd_array is not None
        else ([top.Private.Subrs] if hasattr(top.Private, "Subrs") else [])
    ):
        for i in range(len(subrs)):
            round_program(subrs[i])
    for _, _, cs in items:
        round_program(cs)

    out = []
    for gid, name, cs in items:
        fd, private = private_of(gid)
        nominal = rnd(getattr(private, "nominalWidthX", 0))
        default = rnd(getattr(private, "defaultWidthX", 0))
        pen = RecordingPen()
        ex = Extractor(pen, getattr(private, "Subrs", []), cs.globalSubrs, nominal, default, private)
        ex.execute(cs)
        out.append("G %d %s %d" % (gid, re.sub(r"#\d+$", "", name), fd))
        out.append("W %d" % s16(ex.width))
        out.extend(draw_lines(pen, ex))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
