// The Type 1 charstring interpreter: one decrypted CharStrings entry (with
// the subroutines it calls) becomes a GLYPH with outline nodes for every
// master, stem hints, the hint-replacement table, the advance and the data
// of an accented composite.
#include <algorithm>
#include <cstring>

#include "formats/postscript/t1charstring.h"
#include "formats/postscript/t1reader.h"
#include "model/glyph.h"
#include "model/glyphhints.h"

namespace {

// Coordinates are 16-bit and wrap, as they are stored in the outline.
inline int16 Add16(int32 a, int32 d) { return int16(uint16(uint32(a) + uint32(d))); }

// A node record of one type for `masters` masters: points[j][m] is point j
// of master m.
void AppendRecord(GLYPH* g, uint16 type, const SPOINT (*points)[T1_STACK_MASTERS], int masters) {
  // Written in place at the end of the outline (the glyph has as many
  // masters as the program), not built aside and copied in.
  NODE* node = g->AppendBlankNode(type);
  if (!node) return;
  const int np = type & 0xF;
  if (masters == 1) {
    // Most fonts: one point per step, without the copy a loop over the
    // masters becomes.
    for (int j = 0; j < np; ++j) node->Point(j, 0, 1) = points[j][0];
  } else {
    for (int j = 0; j < np; ++j)
      for (int m = 0; m < masters; ++m) node->Point(j, m, masters) = points[j][m];
  }
}

}  // namespace

const char* T1ErrorText(int code) {
  switch (code) {
#define T1_ERROR_TEXT(name, code, text) \
  case name:                            \
    return text;
    T1_ERRORS(T1_ERROR_TEXT)
#undef T1_ERROR_TEXT
  }
  return "unknown error";
}

// ---------------------------------------------------------------------------
// Operand stack

void T1STACK::Reset(int masterCount) {
  count = 0;
  error = 0;
  masters = uint16(std::clamp(masterCount, 1, T1_STACK_MASTERS));
}

int T1STACK::Check(int n) {
  if (n < 0 || count < n) {
    error = T1_ERR_STACK_EMPTY;
    return 1;
  }
  return 0;
}

int32 T1STACK::Pop() {
  if (count <= 0) {
    error = T1_ERR_STACK_EMPTY;
    return 0;
  }
  return value_[--count][0];
}

void T1STACK::Drop(int n) {
  if (Check(n)) return;
  count -= n;
}

int32 T1STACK::Peek(int d) const {
  if (d < 0 || d >= count) return 0;
  return value_[count - 1 - d][0];
}

void T1STACK::DropBlended(int n) { Drop(n); }

void T1STACK::Blend(int n) {
  int32 k = Pop();
  if (error) return;
  const int m = masters;
  if (k != n * m) {
    error = T1_ERR_BLEND;
    return;
  }
  if (Check(n * m)) return;
  // n bases, then the m - 1 deltas of each result in turn.
  const int first = count - n * m;
  int32 result[T1_STACK_SIZE][T1_STACK_MASTERS];
  for (int i = 0; i < n; ++i) {
    const int32 base = value_[first + i][0];
    result[i][0] = base;
    for (int j = 1; j < m; ++j)
      result[i][j] = int32(uint32(base) + uint32(value_[first + n + i * (m - 1) + j - 1][0]));
    for (int j = m; j < T1_STACK_MASTERS; ++j) result[i][j] = base;
  }
  count = first;
  for (int i = 0; i < n; ++i) std::memcpy(value_[count++], result[i], sizeof result[i]);
}

// ---------------------------------------------------------------------------
// Interpreter

int T1ISTREAM::FindSubr(int32 number) const {
  const uint16 key = uint16(number);
  for (size_t i = 0; i < subrs.size(); ++i)
    if (subrs[i].number == key) return int(i);
  return 65535;
}

T1SEACRECORD* T1ISTREAM::SeacRecord(int glyphNumber) {
  if (glyphNumber < 0) return nullptr;
  return seacs.At(glyphNumber);
}

void T1ISTREAM::ResetGlyphState(int masters) {
  masters_ = std::clamp(masters, 1, T1_STACK_MASTERS);
  stack.Reset(masters_);
  lastH_ = lastV_ = -1;
  flex_ = false;
  flexCount_ = 0;
  ended_ = false;
  for (int m = 0; m < T1_STACK_MASTERS; ++m) current_[m] = sideBearing_[m] = SPOINT();
  hintList.count = 0;
  replacements = 0;
  work_ = 0;
}

int T1ISTREAM::InterpretGlyph(const uint8* bytes, uint32 length, int glyphNumber, int masters,
                              std::unique_ptr<GLYPH>& out) {
  out.reset();
  ResetGlyphState(masters);
  glyph_ = std::make_unique<GLYPH>(masters_);
  // Room for the nodes the program draws, about a curve for every few of
  // its bytes, taken at once rather than a step at a time; the glyph is
  // compacted to its size at the end.
  glyph_->Reserve(std::min<uint32>(length, 4096) * 4 * uint32(masters_));
  // A record left by an earlier charstring that was dropped must not make
  // this glyph a composite.
  if (T1SEACRECORD* rec = SeacRecord(glyphNumber)) rec->used = 0;
  charStringBytes_ += length;
  const int64 left = kFontWorkBase + kFontWorkPerByte * charStringBytes_ - fontWork_;
  workLimit_ = int32(std::clamp<int64>(left, 0, kMaxGlyphWork));
  Interpret(bytes, length, glyphNumber);
  fontWork_ += work_;
  workLimit_ = kMaxGlyphWork;
  if (replacements > 0) {
    if (!glyph_->hints) glyph_->hints = std::make_unique<GLYPHHINTS>(masters_);
    glyph_->hints->replace.count = 0;
    glyph_->hints->replace.Append(hintList.items, hintList.count);
  }
  if (stack.error != 0 || glyph_->error != 0) {
    glyph_.reset();
    return 0;
  }
  glyph_->Compact(false);
  out = std::move(glyph_);
  return 1;
}

void T1ISTREAM::Interpret(const uint8* bytes, uint32 length, int glyphNumber) {
  if (!glyph_) {
    // Called on its own: a scratch glyph receives the outline.
    ResetGlyphState(masterCount);
    glyph_ = std::make_unique<GLYPH>(masters_);
  }
  RunProgram(bytes, length, glyphNumber, 0);
}

void T1ISTREAM::Operands(int n, int32 (*out)[T1_STACK_MASTERS]) {
  if (n <= stack.count && masters_ == stack.masters) {
    // The operands are there (the operators test first): taken as they
    // stand, without a bounds test for every value.
    const int32 (*rows)[T1_STACK_MASTERS] = stack.Rows(stack.count - n);
    if (masters_ == 1) {
      for (int i = 0; i < n; ++i) out[i][0] = rows[i][0];
    } else {
      for (int i = 0; i < n; ++i)
        for (int m = 0; m < masters_; ++m) out[i][m] = rows[i][m];
    }
    stack.count -= n;
    return;
  }
  for (int i = 0; i < n; ++i)
    for (int m = 0; m < masters_; ++m) out[i][m] = stack.MasterValue(m, n - 1 - i);
  stack.DropBlended(n);
}

void T1ISTREAM::AddHint(int dir, const SHINT* values) {
  if (!glyph_->hints) glyph_->hints = std::make_unique<GLYPHHINTS>(masters_);
  GLYPHHINTS* h = glyph_->hints.get();
  int32 index = h->FindHint(dir, values);
  if (index < 0) {
    EXARRAY<SHINT>* list = h->Hints(dir);
    if (!list) return;
    list->Append(values, 1);
    index = list->count - 1;
  }
  (dir == 1 ? lastH_ : lastV_) = index;
  REPLACERECORD r;
  r.kind = int16(dir);
  r.value = index;
  hintList.Append(&r, 1);
}

// One stem from the operands at two depths: position (plus the side bearing
// of that direction) and width.
void T1ISTREAM::Stem(int dir, int depthPos, int depthWidth) {
  SHINT h[T1_STACK_MASTERS];
  for (int m = 0; m < masters_; ++m) {
    const int32 sb = dir == 1 ? sideBearing_[m].y : sideBearing_[m].x;
    h[m].position = Add16(stack.MasterValue(m, depthPos), sb);
    h[m].width = int16(stack.MasterValue(m, depthWidth));
  }
  AddHint(dir, h);
}

// A move or line to the current point, or a curve from the segment buffer;
// a segment that comes while the glyph has no node yet becomes a move to
// its end point.
void T1ISTREAM::AppendNode(uint16 type) {
  if (type == nCURVE) {
    AppendRecord(glyph_.get(), glyph_->count == 0 ? nMOVE : nCURVE, segment_, masters_);
    return;
  }
  if (type == nLINE && glyph_->count == 0) type = nMOVE;
  AppendRecord(glyph_.get(), type, &current_, masters_);
}

void T1ISTREAM::OtherSubr(int number) {
  switch (number) {
    case T1OS_FLEX_END:  // flex end: the argument count and the end y
      stack.Drop(2);
      return;
    case T1OS_FLEX_START:  // flex start
      flex_ = true;
      flexCount_ = 0;
      break;
    case T1OS_FLEX_POINT:  // one flex point; the first is the reference point
      if (flex_) {
        ++flexCount_;
        if (flexCount_ >= 2 && flexCount_ <= 7)
          std::memcpy(flexPoints_[flexCount_], current_, sizeof current_);
        if (flexCount_ == 7) {
          flex_ = false;
          std::memcpy(segment_[0], flexPoints_[4], sizeof segment_[0]);
          std::memcpy(segment_[1], flexPoints_[2], sizeof segment_[1]);
          std::memcpy(segment_[2], flexPoints_[3], sizeof segment_[2]);
          AppendNode(nCURVE);
          std::memcpy(segment_[0], flexPoints_[7], sizeof segment_[0]);
          std::memcpy(segment_[1], flexPoints_[5], sizeof segment_[1]);
          std::memcpy(segment_[2], flexPoints_[6], sizeof segment_[2]);
          AppendNode(nCURVE);
        }
      }
      break;
    case T1OS_HINT_REPLACEMENT: {  // the hints of the subroutine called next form a new set
      REPLACERECORD r;
      r.kind = REPLACERECORD::kNewSet;
      r.value = glyph_->count;
      hintList.Append(&r, 1);
      ++replacements;
      stack.Drop(1);
      return;
    }
    case T1OS_BLEND1: stack.Blend(1); return;
    case T1OS_BLEND2: stack.Blend(2); return;
    case T1OS_BLEND3: stack.Blend(3); return;
    case T1OS_BLEND4: stack.Blend(4); return;
    case T1OS_BLEND6: stack.Blend(6); return;
    default:
      break;
  }
  int32 k = stack.Pop();
  if (!stack.error) stack.Drop(k);
}

void T1ISTREAM::RunProgram(const uint8* bytes, uint32 length, int glyphNumber, int depth) {
  if (!bytes) return;
  // With lenIV -1 the program starts at its first byte.
  uint32 pos = lenIV > 0 ? uint32(lenIV) : 0;
  int32 v[6][T1_STACK_MASTERS];
  while (pos < length && stack.error == 0 && !ended_) {
    if (++work_ > workLimit_) {
      stack.error = T1_ERR_SUBR;
      return;
    }
    const uint8 b = bytes[pos];
    if (b >= 32) {
      int32 value;
      int used = T1DecodeNumber(bytes + pos, length - pos, &value);
      if (used == 0) return;  // a number cut off by the end of the program
      stack.Push(value);
      pos += uint32(used);
      continue;
    }
    ++pos;
    switch (b) {
      case T1C_HSTEM:  // hstem y dy
      case T1C_VSTEM:  // vstem x dx
        if (stack.Check(2)) return;
        Stem(b == T1C_HSTEM ? 1 : 2, 1, 0);
        stack.DropBlended(2);
        break;
      case T1C_VMOVETO:  // vmoveto
        if (stack.Check(1)) return;
        Operands(1, v);
        for (int m = 0; m < masters_; ++m) current_[m].y = Add16(current_[m].y, v[0][m]);
        if (!flex_) AppendNode(nMOVE);
        break;
      case T1C_RMOVETO:  // rmoveto
        if (stack.Check(2)) return;
        Operands(2, v);
        for (int m = 0; m < masters_; ++m) {
          current_[m].x = Add16(current_[m].x, v[0][m]);
          current_[m].y = Add16(current_[m].y, v[1][m]);
        }
        if (!flex_) AppendNode(nMOVE);
        break;
      case T1C_HMOVETO:  // hmoveto
        if (stack.Check(1)) return;
        Operands(1, v);
        for (int m = 0; m < masters_; ++m) current_[m].x = Add16(current_[m].x, v[0][m]);
        if (!flex_) AppendNode(nMOVE);
        break;
      case T1C_RLINETO:  // rlineto
        if (stack.Check(2)) return;
        Operands(2, v);
        for (int m = 0; m < masters_; ++m) {
          current_[m].x = Add16(current_[m].x, v[0][m]);
          current_[m].y = Add16(current_[m].y, v[1][m]);
        }
        AppendNode(nLINE);
        break;
      case T1C_HLINETO:  // hlineto
        if (stack.Check(1)) return;
        Operands(1, v);
        for (int m = 0; m < masters_; ++m) current_[m].x = Add16(current_[m].x, v[0][m]);
        AppendNode(nLINE);
        break;
      case T1C_VLINETO:  // vlineto
        if (stack.Check(1)) return;
        Operands(1, v);
        for (int m = 0; m < masters_; ++m) current_[m].y = Add16(current_[m].y, v[0][m]);
        AppendNode(nLINE);
        break;
      case T1C_RRCURVETO:     // rrcurveto
      case T1C_VHCURVETO:    // vhcurveto
      case T1C_HVCURVETO: {  // hvcurveto
        const int n = b == T1C_RRCURVETO ? 6 : 4;
        if (stack.Check(n)) return;
        Operands(n, v);
        for (int m = 0; m < masters_; ++m) {
          int32 d[6];
          if (b == T1C_RRCURVETO) {
            for (int k = 0; k < 6; ++k) d[k] = v[k][m];
          } else if (b == T1C_VHCURVETO) {  // dy1 dx2 dy2 dx3
            d[0] = 0, d[1] = v[0][m], d[2] = v[1][m], d[3] = v[2][m], d[4] = v[3][m], d[5] = 0;
          } else {  // dx1 dx2 dy2 dy3
            d[0] = v[0][m], d[1] = 0, d[2] = v[1][m], d[3] = v[2][m], d[4] = 0, d[5] = v[3][m];
          }
          SPOINT c1(Add16(current_[m].x, d[0]), Add16(current_[m].y, d[1]));
          SPOINT c2(Add16(c1.x, d[2]), Add16(c1.y, d[3]));
          SPOINT end(Add16(c2.x, d[4]), Add16(c2.y, d[5]));
          segment_[0][m] = end;
          segment_[1][m] = c1;
          segment_[2][m] = c2;
          current_[m] = end;
        }
        AppendNode(nCURVE);
        break;
      }
      case T1C_CLOSEPATH:  // closepath: the model closes contours itself
        break;
      case T1C_CALLSUBR: {  // callsubr
        int32 n = stack.Pop();
        if (stack.error) return;
        int index = FindSubr(n);
        // Calls nested past any real font's depth count as undefined.
        if (index == 65535 || depth + 1 > kMaxSubrDepth) {
          stack.error = T1_ERR_SUBR;
          return;
        }
        const SUBRENTRY& s = subrs[index];
        if (!s.bytes.empty())
          RunProgram(s.bytes.data(), uint32(s.bytes.size()), glyphNumber, depth + 1);
        break;
      }
      case T1C_RETURN:  // return
        return;
      case T1C_HSBW: {  // hsbw sbx wx
        if (stack.Check(2)) return;
        Operands(2, v);
        T1SEACRECORD* rec = SeacRecord(glyphNumber);
        for (int m = 0; m < masters_; ++m) {
          glyph_->Metrics(m).x = int16(v[1][m]);
          current_[m].x = sideBearing_[m].x = int16(v[0][m]);
          if (rec) rec->sbx[m] = int16(v[0][m]);
        }
        if (rec) rec->used = 0;
        break;
      }
      case T1C_ENDCHAR:  // endchar ends the glyph, also from inside a subroutine
        ended_ = true;
        return;
      case T1C_ESCAPE: {
        if (pos >= length) return;
        const int e = T1C_ESCAPE << 8 | bytes[pos++];
        switch (e) {
          case T1C_VSTEM3:    // vstem3
          case T1C_HSTEM3: {  // hstem3
            const int dir = e == T1C_HSTEM3 ? 1 : 2;
            if (masters_ == 1 && stack.Check(6)) return;
            // Three stems, the top pair first.
            Stem(dir, 1, 0);
            Stem(dir, 3, 2);
            Stem(dir, 5, 4);
            stack.DropBlended(std::min<int>(6, stack.count));
            stack.error = 0;
            break;
          }
          case T1C_SEAC: {  // seac asb adx ady bchar achar
            if (stack.Check(5)) return;
            const int32 achar = stack.Peek(0);
            const int32 bchar = stack.Peek(1);
            Operands(5, v);
            if (T1SEACRECORD* rec = SeacRecord(glyphNumber)) {
              rec->used = 1;
              rec->bchar = int16(bchar);
              rec->achar = int16(achar);
              for (int m = 0; m < masters_; ++m) {
                rec->asb[m] = int16(v[0][m]);
                rec->adx[m] = int16(v[1][m]);
                rec->ady[m] = int16(v[2][m]);
                rec->sbx[m] = sideBearing_[m].x;
              }
            }
            break;
          }
          case T1C_SBW: {  // sbw sbx sby wx wy
            if (stack.Check(4)) return;
            Operands(4, v);
            T1SEACRECORD* rec = SeacRecord(glyphNumber);
            for (int m = 0; m < masters_; ++m) {
              glyph_->Metrics(m).x = int16(v[2][m]);
              glyph_->Metrics(m).y = int16(v[3][m]);
              sideBearing_[m] = SPOINT(int16(v[0][m]), int16(v[1][m]));
              current_[m] = sideBearing_[m];
              if (rec) rec->sbx[m] = int16(v[0][m]);
            }
            if (rec) rec->used = 0;
            break;
          }
          case T1C_DIV: {  // div
            const int32 bv = stack.Pop();
            if (stack.error) return;
            if (bv == 0) {
              stack.error = T1_ERR_DIVIDE;
              return;
            }
            const int32 av = stack.Pop();
            if (stack.error) return;
            stack.Push(int32(uint32(int64(av) / int64(bv))));
            break;
          }
          case T1C_CALLOTHERSUBR: {  // callothersubr
            const int32 number = stack.Pop();
            if (stack.error) return;
            OtherSubr(number);
            break;
          }
          case T1C_SETCURRENTPOINT:  // setcurrentpoint: after flex the point is already there
            if (stack.Check(2)) return;
            stack.DropBlended(2);
            break;
          default:  // dotsection, pop and the rest leave the stack alone
            break;
        }
        break;
      }
      default:  // 0, 2, 15-20, 23-29
        stack.error = T1_ERR_OPERATOR;
        return;
    }
  }
}
