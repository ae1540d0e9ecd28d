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

// A pen coordinate as a node stores it: rounded by the program's rule
// (RoundHalfDown: ceil(v - 0.5)), then its low 16 bits, as integers would
// wrap. Inside the 64-bit range the ceiling is the truncation, one up when
// that lies below; outside it fmod keeps the wrap exact.
inline int16 Coordinate(double v) {
  const double x = v - 0.5;
  if (x > -4611686018427387904.0 && x < 4611686018427387904.0) {
    int64 r = static_cast<int64>(x);
    if (static_cast<double>(r) < x) ++r;
    return static_cast<int16>(static_cast<uint16>(r));
  }
  const double r = RoundHalfDown(v);
  if (!std::isfinite(r)) return 0;
  return Low16(static_cast<int32>(std::fmod(r, 65536.0)));
}

// Operand i of the stack in master m, with its fraction.
inline double Step(const CFF_OPERAND& e, int m) { return double(e.master[m]) + e.frac[m]; }

// One node record as the outline stores it, filled point by point from the
// pen and handed to the sink whole.
class NODE_BUILDER {
 public:
  NODE_BUILDER(uint16 header, int masters) : masters_(masters) { node()->header = header; }
  // Block b (a curve: end point, first control, second control), master m.
  void Set(int b, int m, const DPOINT& p) {
    node()->Point(b, m, masters_) = SPOINT(Coordinate(p.x), Coordinate(p.y));
  }
  void AppendTo(T2_SINK* sink) { sink->AppendNode(node(), masters_); }

 private:
  NODE* node() { return reinterpret_cast<NODE*>(buffer_); }
  alignas(NODE) uint8 buffer_[kMaxNodeBytes];
  int masters_;
};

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
  NODE_BUILDER node(nLINE, k);
  for (int m = 0; m < k; m++) {
    DPOINT& c = currentPoint[m];
    c = DPOINT(c.x + (ix < 0 ? 0.0 : Step(stack[ix], m)), c.y + (iy < 0 ? 0.0 : Step(stack[iy], m)));
    node.Set(0, m, c);
  }
  node.AppendTo(sink);
}

void CFF_READER::CurveBy(T2_SINK* sink, int ia, int ib, int ic, int id, int ie, int ig) {
  int k = Masters(masterCount);
  NODE_BUILDER node(nCURVE, k);
  for (int m = 0; m < k; m++) {
    auto d = [&](int i) { return i < 0 ? 0.0 : Step(stack[i], m); };
    DPOINT p1(currentPoint[m].x + d(ia), currentPoint[m].y + d(ib));
    DPOINT p2(p1.x + d(ic), p1.y + d(id));
    DPOINT p3(p2.x + d(ie), p2.y + d(ig));
    node.Set(0, m, p3);
    node.Set(1, m, p1);
    node.Set(2, m, p2);
    currentPoint[m] = p3;
  }
  node.AppendTo(sink);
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
  int need = op == T2_HFLEX ? 7 : op == T2_FLEX ? 13 : op == T2_HFLEX1 ? 9 : 11;
  if (depth < need) return CFF_ERR_TOO_FEW;
  const CFF_OPERAND* a = stack + (depth - need);
  NODE_BUILDER first(nCURVE, k), second(nCURVE, k);
  for (int m = 0; m < k; m++) {
    auto v = [&](int i) { return Step(a[i], m); };
    DPOINT s = currentPoint[m];
    DPOINT p1, p2, p3, p4, p5, p6;
    switch (op) {
      case T2_HFLEX:  // hflex: dx1 dx2 dy2 dx3 dx4 dx5 dx6
        p1 = DPOINT(s.x + v(0), s.y);
        p2 = DPOINT(p1.x + v(1), p1.y + v(2));
        p3 = DPOINT(p2.x + v(3), p2.y);
        p4 = DPOINT(p3.x + v(4), p3.y);
        p5 = DPOINT(p4.x + v(5), p4.y - v(2));
        p6 = DPOINT(p5.x + v(6), s.y);
        break;
      case T2_FLEX:  // flex: six delta pairs and the flex depth
        p1 = DPOINT(s.x + v(0), s.y + v(1));
        p2 = DPOINT(p1.x + v(2), p1.y + v(3));
        p3 = DPOINT(p2.x + v(4), p2.y + v(5));
        p4 = DPOINT(p3.x + v(6), p3.y + v(7));
        p5 = DPOINT(p4.x + v(8), p4.y + v(9));
        p6 = DPOINT(p5.x + v(10), p5.y + v(11));
        break;
      case T2_HFLEX1:  // hflex1: dx1 dy1 dx2 dy2 dx3 dx4 dx5 dy5 dx6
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
    first.Set(0, m, p3), first.Set(1, m, p1), first.Set(2, m, p2);
    second.Set(0, m, p6), second.Set(1, m, p4), second.Set(2, m, p5);
    currentPoint[m] = p6;
  }
  first.AppendTo(sink);
  second.AppendTo(sink);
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
    case T2_AND:  // and
    case T2_OR:   // or
      if (PopInt(&b) < 0 || PopInt(&a) < 0) return CFF_ERR_TOO_FEW;
      return PushInt(op == T2_AND ? (a && b) : (a || b));
    case T2_NOT:  // not
      if (PopInt(&a) < 0) return CFF_ERR_TOO_FEW;
      return PushInt(a == 0);
    case T2_STORE:  // store: a storage of the multiple-master format we do not keep
    case T2_LOAD:   // load
    {
      int n = op == T2_STORE ? 4 : 3;
      if (depth < n) return CFF_ERR_TOO_FEW;
      depth -= n;
      return 0;
    }
    case T2_ABS:  // abs
      if (Pop(&a, &ar) < 0) return CFF_ERR_TOO_FEW;
      return Push(a < 0 ? Neg(a) : a, std::fabs(ar));
    case T2_ADD:  // add
    case T2_SUB:  // sub
    case T2_MUL:  // mul
      if (Pop(&b, &br) < 0 || Pop(&a, &ar) < 0) return CFF_ERR_TOO_FEW;
      if (op == T2_ADD) return Push(Add(a, b), ar + br);
      if (op == T2_SUB) return Push(Sub(a, b), ar - br);
      return Push(static_cast<int32>(uint32(a) * uint32(b)), ar * br);
    case T2_DIV: {  // div
      if (Pop(&b, &br) < 0 || Pop(&a, &ar) < 0) return CFF_ERR_TOO_FEW;
      if (br == 0.0) return CFF_ERR_DIVIDE;
      int32 q = b == 0 ? a : (a == INT32_MIN && b == -1) ? INT32_MIN : a / b;
      return Push(q, ar / br);
    }
    case T2_NEG:  // neg
      if (Pop(&a, &ar) < 0) return CFF_ERR_TOO_FEW;
      return Push(Neg(a), -ar);
    case T2_EQ:  // eq
      if (PopReal(&br) < 0 || PopReal(&ar) < 0) return CFF_ERR_TOO_FEW;
      return PushInt(ar == br);
    case T2_DROP:  // drop
      if (depth <= 0) return CFF_ERR_TOO_FEW;
      depth--;
      return 0;
    case T2_PUT:  // put: an index outside the array stores nothing
      if (PopInt(&b) < 0 || Pop(&a, &ar) < 0) return CFF_ERR_TOO_FEW;
      PutTransient(b, a, ar);
      return 0;
    case T2_GET: {  // get: an index outside the array gives 0
      if (PopInt(&b) < 0) return CFF_ERR_TOO_FEW;
      a = 0, ar = 0.0;
      GetTransient(b, &a, &ar);
      return Push(a, ar);
    }
    case T2_IFELSE: {  // ifelse
      double q, p;
      int32 t, s;
      double tr, sr;
      if (PopReal(&q) < 0 || PopReal(&p) < 0 || Pop(&t, &tr) < 0 || Pop(&s, &sr) < 0)
        return CFF_ERR_TOO_FEW;
      return p <= q ? Push(s, sr) : Push(t, tr);
    }
    case T2_RANDOM:  // random
      return PushReal(double(NextRandom()) / 32767.0);
    case T2_SQRT:  // sqrt
      if (PopReal(&ar) < 0) return CFF_ERR_TOO_FEW;
      if (ar < 0.0) return CFF_ERR_SQRT;
      return PushReal(std::sqrt(ar));
    case T2_DUP:  // dup
      if (Pop(&a, &ar) < 0) return CFF_ERR_TOO_FEW;
      rc = Push(a, ar);
      return rc < 0 ? rc : Push(a, ar);
    case T2_EXCH:  // exch
      if (Pop(&b, &br) < 0 || Pop(&a, &ar) < 0) return CFF_ERR_TOO_FEW;
      rc = Push(b, br);
      return rc < 0 ? rc : Push(a, ar);
    case T2_INDEX: {  // index
      if (PopInt(&a) < 0) return CFF_ERR_TOO_FEW;
      if (a < 0) a = 0;
      if (a >= depth) return CFF_ERR_TOO_FEW;  // no such entry
      const CFF_OPERAND& e = stack[depth - 1 - a];
      return Push(e.ival, e.rval);
    }
    case T2_ROLL: {  // roll
      int32 j, n;
      if (PopInt(&j) < 0 || PopInt(&n) < 0) return CFF_ERR_TOO_FEW;
      if (n < 0) return CFF_ERR_ROLL;
      if (n > depth) return CFF_ERR_TOO_FEW;  // the group must be on the stack
      if (n == 0) return 0;
      // Rolling n places is the identity on the order, but every entry has
      // then been moved once and carries its plain value in every master.
      int64 times = Abs64(j);
      const int k = ActiveMasters();
      if (times >= n)
        for (int i = depth - n; i < depth; i++)
          for (int m = 0; m < k; m++)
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
    if (b >= 32 || b == T2_SHORTINT) {
      int32 v;
      if (b <= 246 && b != 28) {
        v = b - 139;
      } else if (b <= 254 && b != 28) {
        if (cursorPos >= cursorEnd) return CFF_ERR_END;
        int32 w = cursorData[cursorPos++];
        v = b <= 250 ? (b - 247) * 256 + w + 108 : -(b - 251) * 256 - w - 108;
      } else if (b == T2_SHORTINT) {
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
    if (b == T2_ESCAPE) {
      if (cursorPos >= cursorEnd) return CFF_ERR_END;
      op = CFF_ESCAPE(cursorData[cursorPos++]);
    }

    // ---- Operators every charstring may use ----
    if (op == T2_ENDCHAR) {  // endchar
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
    if (op == T2_BLEND) {  // blend
      int32 n;
      if (PopInt(&n) < 0) return CFF_ERR_TOO_FEW;
      if (n < 0) return CFF_ERR_BLEND;
      rc = Blend(n);
      if (rc < 0) return rc;
      continue;
    }
    if (op >= T2_DOTSECTION && (op < T2_HFLEX || op > T2_FLEX1)) {
      rc = Arithmetic(op);
      if (rc < 0) return rc;
      continue;
    }
    bool drawing = op == T2_HSTEM || op == T2_VSTEM || (op >= T2_VMOVETO && op <= T2_RRCURVETO) ||
                   op == T2_CALLSUBR || op == T2_RETURN ||
                   (op >= T2_HSTEMHM && op <= T2_HHCURVETO) ||
                   (op >= T2_CALLGSUBR && op <= T2_HVCURVETO) || op >= T2_HFLEX;
    if (!drawing) continue;  // reserved operators: ignored, operands kept
    if (!sink) {
      // Evaluating a DICT charstring: drawing, hints and calls only clear.
      depth = 0;
      continue;
    }

    // ---- Drawing, hints and subroutines ----
    switch (op) {
      case T2_HSTEM:
      case T2_HSTEMHM:
        Stems(sink, 1);
        break;
      case T2_VSTEM:
      case T2_VSTEMHM:
        Stems(sink, 2);
        break;
      case T2_VMOVETO:  // vmoveto
      case T2_HMOVETO:  // hmoveto
      case T2_RMOVETO:  // rmoveto
      {
        int n = op == T2_RMOVETO ? 2 : 1;
        if (depth < n) return CFF_ERR_TOO_FEW;
        const CFF_OPERAND* a = stack + (depth - n);
        NODE_BUILDER node(nMOVE, k);
        for (int m = 0; m < k; m++) {
          DPOINT& c = currentPoint[m];
          if (op == T2_RMOVETO)
            c = DPOINT(c.x + Step(a[0], m), c.y + Step(a[1], m));
          else if (op == T2_VMOVETO)
            c.y += Step(a[0], m);
          else
            c.x += Step(a[0], m);
          node.Set(0, m, c);
        }
        depth -= n;
        node.AppendTo(sink);
        TakeWidth(sink);
        break;
      }
      case T2_RLINETO:  // rlineto
        for (int i = 0; i + 1 < depth; i += 2) LineBy(sink, i, i + 1);
        depth = 0;
        break;
      case T2_HLINETO:  // hlineto
      case T2_VLINETO:  // vlineto
        for (int i = 0; i < depth; i++) {
          bool horizontal = (i % 2 == 0) == (op == T2_HLINETO);
          if (horizontal)
            LineBy(sink, i, -1);
          else
            LineBy(sink, -1, i);
        }
        depth = 0;
        break;
      case T2_RRCURVETO:  // rrcurveto
        for (int i = 0; i + 6 <= depth; i += 6) CurveBy(sink, i, i + 1, i + 2, i + 3, i + 4, i + 5);
        depth = 0;
        break;
      case T2_RCURVELINE: {  // rcurveline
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
      case T2_RLINECURVE: {  // rlinecurve
        if (depth < 6) return CFF_ERR_TOO_FEW;
        int lines = (depth - 6) / 2;
        for (int l = 0; l < lines; l++) LineBy(sink, l * 2, l * 2 + 1);
        int i = depth - 6;
        CurveBy(sink, i, i + 1, i + 2, i + 3, i + 4, i + 5);
        depth = 0;
        break;
      }
      case T2_VVCURVETO:    // vvcurveto: dx1? {dya dxb dyb dyc}+
      case T2_HHCURVETO: {  // hhcurveto: dy1? {dxa dxb dyb dxc}+
        int odd = depth & 1;
        if (odd)
          for (int m = 0; m < k; m++) {
            if (op == T2_VVCURVETO)
              currentPoint[m].x += Step(stack[0], m);
            else
              currentPoint[m].y += Step(stack[0], m);
          }
        for (int i = odd; i + 4 <= depth; i += 4) {
          if (op == T2_VVCURVETO)
            CurveBy(sink, -1, i, i + 1, i + 2, -1, i + 3);
          else
            CurveBy(sink, i, -1, i + 1, i + 2, i + 3, -1);
        }
        depth = 0;
        break;
      }
      case T2_VHCURVETO:
      case T2_HVCURVETO:
        AlternatingCurves(sink, op == T2_VHCURVETO);
        break;
      case T2_CALLSUBR:
      case T2_CALLGSUBR:
        rc = CallSubr(sink, op == T2_CALLGSUBR);
        if (rc < 0) return rc;
        if (stopFlag) return rc;
        break;
      case T2_RETURN:  // return
        return 0;
      case T2_HINTMASK:    // hintmask
      case T2_CNTRMASK: {  // cntrmask
        Stems(sink, 2);
        int32 bytes = int32((int64(hintCountH) + hintCountV + 7) / 8);
        if (op == T2_HINTMASK) sink->AddReplace(REPLACERECORD::kNewSet, sink->NodeCount());
        if (cursorEnd - cursorPos < bytes) return CFF_ERR_END;
        if (op == T2_HINTMASK) {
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
