// The Type 2 charstring interpreter of CFF_READER. The pen is kept per
// master unrounded, so that fractional steps add up exactly; each node point
// is rounded once from it and carries the low 16 bits, as the format's
// wrapping integer arithmetic would. Every operand an operator reads is checked to be
// on the stack, every byte it reads to be in the charstring.
#include "formats/postscript/t2charstring.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

inline int32 Add(int32 a, int32 b) { return static_cast<int32>(uint32(a) + uint32(b)); }
inline int32 Sub(int32 a, int32 b) { return static_cast<int32>(uint32(a) - uint32(b)); }
inline int32 Neg(int32 a) { return static_cast<int32>(0u - uint32(a)); }
inline int16 Low16(int32 v) { return static_cast<int16>(static_cast<uint16>(v)); }
inline int64 Abs64(int64 v) { return v < 0 ? -v : v; }

// A pen coordinate as a node stores it: rounded by the program's rule, then
// its low 16 bits (fmod is exact, so large values wrap as integers would).
inline int16 Coordinate(double v) {
  const double r = RoundHalfDown(v);
  if (!std::isfinite(r)) return 0;
  return Low16(static_cast<int32>(std::fmod(r, 65536.0)));
}

// Operand i of the stack in master m, with its fraction.
inline double Step(const CFF_OPERAND& e, int m) { return double(e.master[m]) + e.frac[m]; }

}  // namespace

// ---- The recording sink ----

void T2_OUTLINE::Clear() {
  nodes.clear();
  hstems.clear();
  vstems.clear();
  replace.clear();
  components.clear();
  std::memset(advance, 0, sizeof advance);
}

void T2_OUTLINE::AppendNode(const NODE* node, int masters) {
  NODE_RECORD n{};
  n.header = node->header;
  for (int b = 0; b < node->PointCount() && b < 3; b++)
    for (int m = 0; m < masters && m < CFF_READER::kMaxMasters; m++)
      n.points[b][m] = node->Point(b, m, masters);
  nodes.push_back(n);
}

void T2_OUTLINE::AddStem(int direction, const SHINT* values, int masters) {
  STEM s{};
  s.direction = direction;
  for (int m = 0; m < masters && m < CFF_READER::kMaxMasters; m++) s.values[m] = values[m];
  (direction == 1 ? hstems : vstems).push_back(s);
}

void T2_OUTLINE::SetAdvance(const int16* width, int masters) {
  for (int m = 0; m < masters && m < CFF_READER::kMaxMasters; m++) advance[m] = width[m];
}

void T2_OUTLINE::AddComponent(int32 code, const int16* dx, const int16* dy, int masters) {
  COMPONENT c{};
  c.code = code;
  for (int m = 0; m < masters && m < CFF_READER::kMaxMasters; m++) {
    c.dx[m] = dx[m];
    c.dy[m] = dy[m];
  }
  components.push_back(c);
}

// ---- Glyphs ----

namespace {

inline int Masters(int32 count) {
  return count < 1 ? 1 : count > CFF_READER::kMaxMasters ? CFF_READER::kMaxMasters : count;
}

}  // namespace

int CFF_READER::ReadGlyph(T2_SINK* sink, const uint8* charstring, int32 length) {
  int k = Masters(masterCount);
  for (int m = 0; m < kMaxMasters; m++) currentPoint[m] = DPOINT(0, 0);
  hintCountH = hintCountV = 0;
  stopFlag = 0;
  subrDepth_ = 0;
  work_ = 0;
  int64 left = kTableWorkBase + kTableWorkPerByte * tableLength - tableWork_;
  workLimit_ = left < kMaxGlyphWork ? int32(left > 0 ? left : 0) : kMaxGlyphWork;
  if (sink) {
    int16 w[kMaxMasters];
    for (int m = 0; m < k; m++) w[m] = Low16(DefaultWidth(currentFD, m));
    sink->SetAdvance(w, k);
  }
  SetData(charstring, 0, charstring ? length : 0);
  int rc = RunCharstring(sink);
  tableWork_ += work_;
  return rc;
}

int CFF_READER::ReadGlyph(T2_SINK* sink, int32 g) {
  if (g < 0 || g >= charStrings.count) return CFF_ERR_STRUCTURE;
  depth = 0;
  currentFD = size_t(g) < glyphFDs.size() ? glyphFDs[size_t(g)] : 0;
  return ReadGlyph(sink, charStrings.Item(g), charStrings.ItemLength(g));
}

void CFF_READER::TakeWidth(T2_SINK* sink) {
  if (depth > 0 && sink) {
    int k = Masters(masterCount);
    int16 w[kMaxMasters];
    for (int m = 0; m < k; m++) w[m] = Low16(Add(NominalWidth(currentFD, m), stack[0].master[m]));
    sink->SetAdvance(w, k);
  }
  depth = 0;
}

void CFF_READER::Node(T2_SINK* sink, uint16 header, int blocks, const DPOINT pts[][kMaxMasters]) {
  int k = Masters(masterCount);
  // A node record as the outline stores it.
  alignas(NODE) uint8 buffer[kMaxNodeBytes];
  NODE* node = reinterpret_cast<NODE*>(buffer);
  node->header = header;
  for (int b = 0; b < blocks; b++)
    for (int m = 0; m < k; m++)
      node->Point(b, m, k) = SPOINT(Coordinate(pts[b][m].x), Coordinate(pts[b][m].y));
  sink->AppendNode(node, k);
}

int CFF_READER::Stems(T2_SINK* sink, int direction) {
  int k = Masters(masterCount);
  int odd = depth & 1;
  int32 position[kMaxMasters] = {};
  int32 width[kMaxMasters] = {};
  for (int i = odd; i + 1 < depth; i += 2) {
    SHINT values[kMaxMasters];
    for (int m = 0; m < k; m++) {
      position[m] = Add(Add(position[m], width[m]), stack[i].master[m]);
      width[m] = stack[i + 1].master[m];
      values[m] = SHINT{Low16(position[m]), Low16(width[m])};
    }
    sink->AddStem(direction, values, k);
    (direction == 1 ? hintCountH : hintCountV)++;
  }
  depth = odd;
  TakeWidth(sink);
  return 0;
}

// A line or curve from the current point by deltas given as stack indexes,
// -1 standing for 0.
void CFF_READER::LineBy(T2_SINK* sink, int ix, int iy) {
  int k = Masters(masterCount);
  DPOINT p[1][kMaxMasters];
  for (int m = 0; m < k; m++) {
    DPOINT& c = currentPoint[m];
    c = DPOINT(c.x + (ix < 0 ? 0.0 : Step(stack[ix], m)), c.y + (iy < 0 ? 0.0 : Step(stack[iy], m)));
    p[0][m] = c;
  }
  Node(sink, nLINE, 1, p);
}

void CFF_READER::CurveBy(T2_SINK* sink, int ia, int ib, int ic, int id, int ie, int ig) {
  int k = Masters(masterCount);
  DPOINT p[3][kMaxMasters];
  for (int m = 0; m < k; m++) {
    auto d = [&](int i) { return i < 0 ? 0.0 : Step(stack[i], m); };
    DPOINT p1(currentPoint[m].x + d(ia), currentPoint[m].y + d(ib));
    DPOINT p2(p1.x + d(ic), p1.y + d(id));
    DPOINT p3(p2.x + d(ie), p2.y + d(ig));
    p[0][m] = p3;
    p[1][m] = p1;
    p[2][m] = p2;
    currentPoint[m] = p3;
  }
  Node(sink, nCURVE, 3, p);
}

int CFF_READER::AlternatingCurves(T2_SINK* sink, bool startVertical) {
  int odd = depth & 1;
  int groups = (depth - odd) / 4;
  int extra = odd ? depth - 1 : -1;
  for (int g = 0; g < groups; g++) {
    int i = g * 4;
    bool vertical = (g % 2 == 0) == startVertical;
    int last = g == groups - 1 ? extra : -1;
    if (vertical)
      CurveBy(sink, -1, i, i + 1, i + 2, i + 3, last);  // dya dxb dyb dxc (+ dyc)
    else
      CurveBy(sink, i, -1, i + 1, i + 2, last, i + 3);  // dxa dxb dyb dyc (+ dxc)
  }
  depth = 0;
  return 0;
}

int CFF_READER::Flex(T2_SINK* sink, int op) {
  int k = Masters(masterCount);
  int need = op == CFF_ESCAPE(34) ? 7 : op == CFF_ESCAPE(35) ? 13 : op == CFF_ESCAPE(36) ? 9 : 11;
  if (depth < need) return CFF_ERR_TOO_FEW;
  const CFF_OPERAND* a = stack + (depth - need);
  DPOINT p[3][kMaxMasters], q[3][kMaxMasters];
  for (int m = 0; m < k; m++) {
    auto v = [&](int i) { return Step(a[i], m); };
    DPOINT s = currentPoint[m];
    DPOINT p1, p2, p3, p4, p5, p6;
    switch (op) {
      case CFF_ESCAPE(34):  // hflex: dx1 dx2 dy2 dx3 dx4 dx5 dx6
        p1 = DPOINT(s.x + v(0), s.y);
        p2 = DPOINT(p1.x + v(1), p1.y + v(2));
        p3 = DPOINT(p2.x + v(3), p2.y);
        p4 = DPOINT(p3.x + v(4), p3.y);
        p5 = DPOINT(p4.x + v(5), p4.y - v(2));
        p6 = DPOINT(p5.x + v(6), s.y);
        break;
      case CFF_ESCAPE(35):  // flex: six delta pairs and the flex depth
        p1 = DPOINT(s.x + v(0), s.y + v(1));
        p2 = DPOINT(p1.x + v(2), p1.y + v(3));
        p3 = DPOINT(p2.x + v(4), p2.y + v(5));
        p4 = DPOINT(p3.x + v(6), p3.y + v(7));
        p5 = DPOINT(p4.x + v(8), p4.y + v(9));
        p6 = DPOINT(p5.x + v(10), p5.y + v(11));
        break;
      case CFF_ESCAPE(36):  // hflex1: dx1 dy1 dx2 dy2 dx3 dx4 dx5 dy5 dx6
        p1 = DPOINT(s.x + v(0), s.y + v(1));
        p2 = DPOINT(p1.x + v(2), p1.y + v(3));
        p3 = DPOINT(p2.x + v(4), p2.y);
        p4 = DPOINT(p3.x + v(5), p3.y);
        p5 = DPOINT(p4.x + v(6), p4.y + v(7));
        p6 = DPOINT(p5.x + v(8), s.y);
        break;
      default:  // flex1: five delta pairs and the last delta
        p1 = DPOINT(s.x + v(0), s.y + v(1));
        p2 = DPOINT(p1.x + v(2), p1.y + v(3));
        p3 = DPOINT(p2.x + v(4), p2.y + v(5));
        p4 = DPOINT(p3.x + v(6), p3.y + v(7));
        p5 = DPOINT(p4.x + v(8), p4.y + v(9));
        if (std::fabs(p5.y - s.y) < std::fabs(p5.x - s.x))
          p6 = DPOINT(p5.x + v(10), s.y);
        else
          p6 = DPOINT(s.x, p5.y + v(10));
        break;
    }
    p[0][m] = p3, p[1][m] = p1, p[2][m] = p2;
    q[0][m] = p6, q[1][m] = p4, q[2][m] = p5;
    currentPoint[m] = p6;
  }
  Node(sink, nCURVE, 3, p);
  Node(sink, nCURVE, 3, q);
  depth = 0;
  return 0;
}

int CFF_READER::CallSubr(T2_SINK* sink, bool global) {
  const uint8* savedData = cursorData;
  int32 savedPos = cursorPos, savedEnd = cursorEnd;
  int32 number;
  if (PopInt(&number) < 0) return CFF_ERR_TOO_FEW;
  const CFF_INDEX* index;
  int32 bias;
  if (global) {
    index = &globalSubrs;
    bias = globalBias;
  } else {
    if (currentFD < 0 || size_t(currentFD) >= localSubrs.size() || !localSubrs[currentFD]) {
      stopFlag = 1;
      return CFF_ERR_SUBR;
    }
    index = localSubrs[currentFD].get();
    bias = localBiases[currentFD];
  }
  int64 n = int64(number) + bias;
  if (n < 0 || n >= index->count) return CFF_ERR_SUBR;
  if (subrDepth_ >= kMaxSubrDepth) {
    stopFlag = 1;
    return CFF_ERR_NESTING;
  }
  SetData(index->data, index->offsets[n], index->ItemLength(int(n)));
  subrDepth_++;
  int rc = RunCharstring(sink);
  subrDepth_--;
  if (rc < 0) {
    stopFlag = 1;
    return rc;
  }
  if (stopFlag) return depth;
  SetData(savedData, savedPos, savedEnd - savedPos);
  return 0;
}

int CFF_READER::Arithmetic(int op) {
  int32 a, b;
  double ar, br;
  int rc = 0;
  switch (op) {
    case CFF_ESCAPE(3):  // and
    case CFF_ESCAPE(4):  // or
      if (PopInt(&b) < 0 || PopInt(&a) < 0) return CFF_ERR_TOO_FEW;
      return PushInt(op == CFF_ESCAPE(3) ? (a && b) : (a || b));
    case CFF_ESCAPE(5):  // not
      if (PopInt(&a) < 0) return CFF_ERR_TOO_FEW;
      return PushInt(a == 0);
    case CFF_ESCAPE(8):   // store: a storage of the multiple-master format we do not keep
    case CFF_ESCAPE(13):  // load
    {
      int n = op == CFF_ESCAPE(8) ? 4 : 3;
      if (depth < n) return CFF_ERR_TOO_FEW;
      depth -= n;
      return 0;
    }
    case CFF_ESCAPE(9):  // abs
      if (Pop(&a, &ar) < 0) return CFF_ERR_TOO_FEW;
      return Push(a < 0 ? Neg(a) : a, std::fabs(ar));
    case CFF_ESCAPE(10):  // add
    case CFF_ESCAPE(11):  // sub
    case CFF_ESCAPE(24):  // mul
      if (Pop(&b, &br) < 0 || Pop(&a, &ar) < 0) return CFF_ERR_TOO_FEW;
      if (op == CFF_ESCAPE(10)) return Push(Add(a, b), ar + br);
      if (op == CFF_ESCAPE(11)) return Push(Sub(a, b), ar - br);
      return Push(static_cast<int32>(uint32(a) * uint32(b)), ar * br);
    case CFF_ESCAPE(12): {  // div
      if (Pop(&b, &br) < 0 || Pop(&a, &ar) < 0) return CFF_ERR_TOO_FEW;
      if (br == 0.0) return CFF_ERR_DIVIDE;
      int32 q = b == 0 ? a : (a == INT32_MIN && b == -1) ? INT32_MIN : a / b;
      return Push(q, ar / br);
    }
    case CFF_ESCAPE(14):  // neg
      if (Pop(&a, &ar) < 0) return CFF_ERR_TOO_FEW;
      return Push(Neg(a), -ar);
    case CFF_ESCAPE(15):  // eq
      if (PopReal(&br) < 0 || PopReal(&ar) < 0) return CFF_ERR_TOO_FEW;
      return PushInt(ar == br);
    case CFF_ESCAPE(18):  // drop
      if (depth <= 0) return CFF_ERR_TOO_FEW;
      depth--;
      return 0;
    case CFF_ESCAPE(20):  // put: an index outside the array stores nothing
      if (PopInt(&b) < 0 || Pop(&a, &ar) < 0) return CFF_ERR_TOO_FEW;
      PutTransient(b, a, ar);
      return 0;
    case CFF_ESCAPE(21): {  // get: an index outside the array gives 0
      if (PopInt(&b) < 0) return CFF_ERR_TOO_FEW;
      a = 0, ar = 0.0;
      GetTransient(b, &a, &ar);
      return Push(a, ar);
    }
    case CFF_ESCAPE(22): {  // ifelse
      double q, p;
      int32 t, s;
      double tr, sr;
      if (PopReal(&q) < 0 || PopReal(&p) < 0 || Pop(&t, &tr) < 0 || Pop(&s, &sr) < 0)
        return CFF_ERR_TOO_FEW;
      return p <= q ? Push(s, sr) : Push(t, tr);
    }
    case CFF_ESCAPE(23):  // random
      return PushReal(double(NextRandom()) / 32767.0);
    case CFF_ESCAPE(26):  // sqrt
      if (PopReal(&ar) < 0) return CFF_ERR_TOO_FEW;
      if (ar < 0.0) return CFF_ERR_SQRT;
      return PushReal(std::sqrt(ar));
    case CFF_ESCAPE(27):  // dup
      if (Pop(&a, &ar) < 0) return CFF_ERR_TOO_FEW;
      rc = Push(a, ar);
      return rc < 0 ? rc : Push(a, ar);
    case CFF_ESCAPE(28):  // exch
      if (Pop(&b, &br) < 0 || Pop(&a, &ar) < 0) return CFF_ERR_TOO_FEW;
      rc = Push(b, br);
      return rc < 0 ? rc : Push(a, ar);
    case CFF_ESCAPE(29): {  // index
      if (PopInt(&a) < 0) return CFF_ERR_TOO_FEW;
      if (a < 0) a = 0;
      if (a >= depth) return CFF_ERR_TOO_FEW;  // no such entry
      const CFF_OPERAND& e = stack[depth - 1 - a];
      return Push(e.ival, e.rval);
    }
    case CFF_ESCAPE(30): {  // roll
      int32 j, n;
      if (PopInt(&j) < 0 || PopInt(&n) < 0) return CFF_ERR_TOO_FEW;
      if (n < 0) return CFF_ERR_ROLL;
      if (n > depth) return CFF_ERR_TOO_FEW;  // the group must be on the stack
      if (n == 0) return 0;
      // Rolling n places is the identity on the order, but every entry has
      // then been moved once and carries its plain value in every master.
      int64 times = Abs64(j);
      if (times >= n)
        for (int i = depth - n; i < depth; i++)
          for (int m = 0; m < kMaxMasters; m++)
            stack[i].master[m] = stack[i].ival, stack[i].frac[m] = CffFraction(stack[i].ival, stack[i].rval);
      for (int64 t = times % n; t > 0; t--) j > 0 ? RollUp(n) : RollDown(n);
      return 0;
    }
    default:  // dotsection and the operators not listed: ignored
      return 0;
  }
}

int CFF_READER::RunCharstring(T2_SINK* sink) {
  if (stopFlag) {
    stopFlag = 1;
    return CFF_ERR_STOPPED;
  }
  const int k = Masters(masterCount);
  while (!stopFlag) {
    if (cursorPos >= cursorEnd) return CFF_ERR_END;
    if (++work_ > workLimit_) return CFF_ERR_RUNAWAY;
    int b = cursorData[cursorPos++];
    int rc;

    // ---- Operands ----
    if (b >= 32 || b == 28) {
      int32 v;
      if (b <= 246 && b != 28) {
        v = b - 139;
      } else if (b <= 254 && b != 28) {
        if (cursorPos >= cursorEnd) return CFF_ERR_END;
        int32 w = cursorData[cursorPos++];
        v = b <= 250 ? (b - 247) * 256 + w + 108 : -(b - 251) * 256 - w - 108;
      } else if (b == 28) {
        if (cursorEnd - cursorPos < 2) return CFF_ERR_END;
        v = GetI16BE(cursorData + cursorPos);
        cursorPos += 2;
      } else {  // 255: 16.16 fixed
        if (cursorEnd - cursorPos < 4) return CFF_ERR_END;
        int32 fixed = GetI32BE(cursorData + cursorPos);
        cursorPos += 4;
        rc = PushReal(double(fixed) / 65536.0);
        if (rc < 0) return rc;
        continue;
      }
      rc = PushInt(v);
      if (rc < 0) return rc;
      continue;
    }

    int op = b;
    if (b == 12) {
      if (cursorPos >= cursorEnd) return CFF_ERR_END;
      op = CFF_ESCAPE(cursorData[cursorPos++]);
    }

    // ---- Operators every charstring may use ----
    if (op == 14) {  // endchar
      if (sink) {
        if (depth >= 4) {
          // Accented character: base and accent by standard code.
          const CFF_OPERAND* a = stack + (depth - 4);
          int16 zero[kMaxMasters] = {}, dx[kMaxMasters], dy[kMaxMasters];
          for (int m = 0; m < k; m++) dx[m] = Low16(a[0].master[m]), dy[m] = Low16(a[1].master[m]);
          sink->AddComponent(a[2].ival, zero, zero, k);
          sink->AddComponent(a[3].ival, dx, dy, k);
          depth -= 4;
        }
        TakeWidth(sink);
      }
      stopFlag = 1;
      return depth;
    }
    if (op == 16) {  // blend
      int32 n;
      if (PopInt(&n) < 0) return CFF_ERR_TOO_FEW;
      if (n < 0) return CFF_ERR_BLEND;
      rc = Blend(n);
      if (rc < 0) return rc;
      continue;
    }
    if (op >= CFF_ESCAPE(0) && (op < CFF_ESCAPE(34) || op > CFF_ESCAPE(37))) {
      rc = Arithmetic(op);
      if (rc < 0) return rc;
      continue;
    }
    bool drawing = op == 1 || op == 3 || (op >= 4 && op <= 8) || op == 10 || op == 11 ||
                   (op >= 18 && op <= 27) || (op >= 29 && op <= 31) || op >= CFF_ESCAPE(34);
    if (!drawing) continue;  // reserved operators: ignored, operands kept
    if (!sink) {
      // Evaluating a DICT charstring: drawing, hints and calls only clear.
      depth = 0;
      continue;
    }

    // ---- Drawing, hints and subroutines ----
    switch (op) {
      case 1:
      case 18:
        Stems(sink, 1);
        break;
      case 3:
      case 23:
        Stems(sink, 2);
        break;
      case 4:   // vmoveto
      case 22:  // hmoveto
      case 21:  // rmoveto
      {
        int n = op == 21 ? 2 : 1;
        if (depth < n) return CFF_ERR_TOO_FEW;
        const CFF_OPERAND* a = stack + (depth - n);
        DPOINT p[1][kMaxMasters];
        for (int m = 0; m < k; m++) {
          DPOINT& c = currentPoint[m];
          if (op == 21)
            c = DPOINT(c.x + Step(a[0], m), c.y + Step(a[1], m));
          else if (op == 4)
            c.y += Step(a[0], m);
          else
            c.x += Step(a[0], m);
          p[0][m] = c;
        }
        depth -= n;
        Node(sink, nMOVE, 1, p);
        TakeWidth(sink);
        break;
      }
      case 5:  // rlineto
        for (int i = 0; i + 1 < depth; i += 2) LineBy(sink, i, i + 1);
        depth = 0;
        break;
      case 6:  // hlineto
      case 7:  // vlineto
        for (int i = 0; i < depth; i++) {
          bool horizontal = (i % 2 == 0) == (op == 6);
          if (horizontal)
            LineBy(sink, i, -1);
          else
            LineBy(sink, -1, i);
        }
        depth = 0;
        break;
      case 8:  // rrcurveto
        for (int i = 0; i + 6 <= depth; i += 6) CurveBy(sink, i, i + 1, i + 2, i + 3, i + 4, i + 5);
        depth = 0;
        break;
      case 24: {  // rcurveline
        if (depth < 2) return CFF_ERR_TOO_FEW;
        int curves = (depth - 2) / 6;
        for (int c = 0; c < curves; c++) {
          int i = c * 6;
          CurveBy(sink, i, i + 1, i + 2, i + 3, i + 4, i + 5);
        }
        LineBy(sink, depth - 2, depth - 1);
        depth = 0;
        break;
      }
      case 25: {  // rlinecurve
        if (depth < 6) return CFF_ERR_TOO_FEW;
        int lines = (depth - 6) / 2;
        for (int l = 0; l < lines; l++) LineBy(sink, l * 2, l * 2 + 1);
        int i = depth - 6;
        CurveBy(sink, i, i + 1, i + 2, i + 3, i + 4, i + 5);
        depth = 0;
        break;
      }
      case 26:    // vvcurveto: dx1? {dya dxb dyb dyc}+
      case 27: {  // hhcurveto: dy1? {dxa dxb dyb dxc}+
        int odd = depth & 1;
        if (odd)
          for (int m = 0; m < k; m++) {
            if (op == 26)
              currentPoint[m].x += Step(stack[0], m);
            else
              currentPoint[m].y += Step(stack[0], m);
          }
        for (int i = odd; i + 4 <= depth; i += 4) {
          if (op == 26)
            CurveBy(sink, -1, i, i + 1, i + 2, -1, i + 3);
          else
            CurveBy(sink, i, -1, i + 1, i + 2, i + 3, -1);
        }
        depth = 0;
        break;
      }
      case 30:
      case 31:
        AlternatingCurves(sink, op == 30);
        break;
      case 10:
      case 29:
        rc = CallSubr(sink, op == 29);
        if (rc < 0) return rc;
        if (stopFlag) return rc;
        break;
      case 11:  // return
        return 0;
      case 19:    // hintmask
      case 20: {  // cntrmask
        Stems(sink, 2);
        int32 bytes = int32((int64(hintCountH) + hintCountV + 7) / 8);
        if (op == 19) sink->AddReplace(REPLACERECORD::kNewSet, sink->NodeCount());
        if (cursorEnd - cursorPos < bytes) return CFF_ERR_END;
        if (op == 19) {
          for (int32 byte = 0; byte < bytes; byte++) {
            uint8 mask = cursorData[cursorPos + byte];
            for (int bit = 0; bit < 8; bit++) {
              if (!(mask & (0x80 >> bit))) continue;
              int32 h = byte * 8 + bit;
              // Padding bits past the last stem name no hint: dropped, so
              // no record refers to a stem the glyph does not have.
              if (h >= hintCountH + hintCountV) continue;
              if (h < hintCountH)
                sink->AddReplace(REPLACERECORD::kHorizontal, h);
              else
                sink->AddReplace(REPLACERECORD::kVertical, h - hintCountH);
            }
          }
        }
        cursorPos += bytes;
        work_ += bytes;
        depth = 0;
        break;
      }
      default:  // the flex family
        rc = Flex(sink, op);
        if (rc < 0) return rc;
        break;
    }
  }
  return depth;
}
