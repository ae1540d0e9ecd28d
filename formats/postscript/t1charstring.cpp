/*
 * Builds Type 1 charstrings for one or several masters, together with the subroutines they call.
 * Path coordinates arrive as absolute values per master; Line and CurveTo turn them into steps
 * from the current point, and the Blend and Args methods write the master-0 values, adding
 * differences and a subroutine call where masters disagree. Hsbw has to come before vertical stems
 * and path steps, because it sets the side bearing and the starting point they are measured from.
 * The blend calls rely on the font holding the bodies that T1BlendSubr makes for the same number
 * of masters.
 */
#include "formats/postscript/t1charstring.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Difference of two per-master values, kept inside the 32-bit range.
int32 Diff(int32 a, int32 b) {
  // The 64-bit subtraction cannot overflow; a result outside the int32 range is clamped to its
  // nearest end.
  int64 d = int64(a) - int64(b);
  return int32(std::clamp<int64>(d, INT32_MIN, INT32_MAX));
}

// Blend subroutine numbers by the count of values they blend.
// Subroutines 5 to 9, after the standard ones, blend 1, 2, 3, 4 and 6 values.
int BlendSubrFor(int k) {
  // Three values give subroutine 7 and six give 9. Any other count also ends at 9, so callers may
  // pass only 1, 2, 3, 4 or 6.
  return k >= 1 && k <= 4 ? T1_STANDARD_SUBR_COUNT + (k - 1) : T1_STANDARD_SUBR_COUNT + 4;
}

}  // namespace

// ---- Numbers ----

// ---- Subroutines ----

std::vector<uint8> T1StandardSubr(int number) {
  static const std::vector<uint8> kBodies[T1_STANDARD_SUBR_COUNT] = {
      // 3 0 callothersubr pop pop setcurrentpoint return
      {142, 139, 12, 16, 12, 17, 12, 17, 12, 33, 11},
      // 0 1 callothersubr return
      {139, 140, 12, 16, 11},
      // 0 2 callothersubr return
      {139, 141, 12, 16, 11},
      // return
      {11},
      // 1 3 callothersubr pop callsubr return
      {140, 142, 12, 16, 12, 17, 10, 11},
  };
  if (number < 0 || number >= T1_STANDARD_SUBR_COUNT) return {};
  // The body follows T1_LENIV leading bytes. A number outside the table gives an empty vector
  // instead.
  std::vector<uint8> out(T1_LEADING_BYTES, T1_LEADING_BYTES + T1_LENIV);
  out.insert(out.end(), kBodies[number].begin(), kBodies[number].end());
  return out;
}

// The highest blend subroutine usable with this many masters, since k values put k * masters
// numbers on the operand stack: 6 * 2 = 12, 4 * 4 = 16, 2 * 8 = 16. The branches in Blend2, Args4,
// Args6 and Triplet use the same limits and must change together with these. Below two masters
// only the standard subroutines 0 to 4 remain.
int T1LastBlendSubr(int masters) {
  if (masters < 2) return 4;
  if (masters < 3) return 9;
  if (masters < 5) return 8;
  if (masters <= 8) return 6;
  return 5;
}

// Subroutine 7 for 2 masters blends 3 values: it pushes 6 and 16, calls the other subroutine, pops
// the 3 results and returns. An unusable combination gives an empty vector.
std::vector<uint8> T1BlendSubr(int number, int masters) {
  if (masters > T1_MAX_MASTERS || number < 5 || number > T1LastBlendSubr(masters)) return {};
  static const int kValues[5] = {1, 2, 3, 4, 6};
  int m = number - 5;
  int k = kValues[m];
  // One master is enough here, because the builder only writes plain numbers and commands.
  T1CHARSTRING cs(1);
  cs.LeadingBytes();
  cs.Number(k * masters);
  cs.Number(14 + m);
  cs.Command(T1C_CALLOTHERSUBR);
  for (int i = 0; i < k; i++) cs.Command(T1C_POP);
  cs.Command(T1C_RETURN);
  return cs.Take();
}

// ---- Builder ----

T1CHARSTRING::T1CHARSTRING(int masters) : T1CHARSTRING(masters, std::vector<uint8>()) {}

T1CHARSTRING::T1CHARSTRING(int masters, std::vector<uint8>&& room)
    : buf_(std::move(room)), n_(std::clamp(masters, 1, T1_MAX_MASTERS)) {
  // Drops the old contents but keeps the allocation, so a caller can pass in a used vector to save
  // a new one.
  buf_.clear();
  if (buf_.capacity() < 1024) buf_.reserve(1024);
  // Every record of the triplet collections starts as position 0, width
  // 21, copied whole from one made once.
  static const HINTREC kEmpty = [] {
    HINTREC r;
    std::fill(std::begin(r.position), std::end(r.position), 0);
    std::fill(std::begin(r.width), std::end(r.width), 21);
    return r;
  }();
  for (HINTREC* coll : {htrip_, vtrip_})
    for (int i = 0; i < 3; i++) coll[i] = kEmpty;
}

void T1CHARSTRING::LongNumber(int32 v) {
  uint8 b[5];
  // An encoded number takes at most the five bytes of b.
  const int len = T1EncodeNumber(v, b);
  if (len == 2) {
    buf_.push_back(b[0]);
    buf_.push_back(b[1]);
  } else {
    buf_.insert(buf_.end(), b, b + len);
  }
}

void T1CHARSTRING::Bytes(const uint8* p, size_t n) {
  if (p && n) buf_.insert(buf_.end(), p, p + n);
}

// True for a single master, so code that tests it then writes plain numbers.
bool T1CHARSTRING::Same(const int32* v) const {
  for (int m = 1; m < n_; m++)
    if (v[m] != v[0]) return false;
  return true;
}

void T1CHARSTRING::Differences(const int32* v) {
  for (int m = 1; m < n_; m++) Number(Diff(v[m], v[0]));
}

// k values: the master-0 values, then the n - 1 differences of each value in
// turn, then the blend subroutine for k values.
void T1CHARSTRING::BlendK(int k, const int32* const* values) {
  for (int i = 0; i < k; i++) Number(values[i][0]);
  for (int i = 0; i < k; i++) Differences(values[i]);
  Number(BlendSubrFor(k));
  Command(T1C_CALLSUBR);
}

// {100, 130} becomes 100 30 5 callsubr, while {100, 100} is just 100.
void T1CHARSTRING::Blend1(const int32* v) {
  Number(v[0]);
  if (n_ == 1) return;  // one master: nothing to blend
  if (!Same(v)) {
    Differences(v);
    Number(5);
    Command(T1C_CALLSUBR);
  }
}

void T1CHARSTRING::Blend2(const int32* a, const int32* b) {
  if (n_ == 1) {
    // One master: the two values as they are.
    Number(a[0]);
    Number(b[0]);
    return;
  }
  // From 9 masters on subroutine 6 would overflow the operand stack.
  if (n_ >= 9) {
    Blend1(a);
    Blend1(b);
    return;
  }
  // Only a value that differs between masters is blended, which saves bytes. The stack order has
  // to stay a, b in each case.
  bool sa = Same(a), sb = Same(b);
  if (sa && sb) {
    Number(a[0]);
    Number(b[0]);
  } else if (sa) {
    // The constant a lies below the operands of the blend, which takes only the numbers on top and
    // leaves b above a.
    Number(a[0]);
    Number(b[0]);
    Differences(b);
    Number(5);
    Command(T1C_CALLSUBR);
  } else if (sb) {
    // Here a is blended before b is pushed, since b on top would be taken for one of the
    // differences.
    Number(a[0]);
    Differences(a);
    Number(5);
    Command(T1C_CALLSUBR);
    Number(b[0]);
  } else {
    const int32* v[2] = {a, b};
    BlendK(2, v);
  }
}

void T1CHARSTRING::SetSideBearing(const int32* sbx) { std::copy(sbx, sbx + n_, sbx_); }

void T1CHARSTRING::SetCurrentPoint(const int32* x, const int32* y) {
  if (n_ == 1) {
    // One master: two stores rather than two copies of one value.
    curx_[0] = x[0];
    cury_[0] = y[0];
    return;
  }
  std::copy(x, x + n_, curx_);
  std::copy(y, y + n_, cury_);
}

void T1CHARSTRING::Hsbw(const int32* sbx, const int32* width) {
  Blend2(sbx, width);
  Command(T1C_HSBW);
  SetSideBearing(sbx);
  int32 zero[T1_MAX_MASTERS] = {};
  // The hsbw operator itself puts the current point at (sbx, 0), so the first path step must be
  // measured from there.
  SetCurrentPoint(sbx, zero);
}

// ---- Hints ----

void T1CHARSTRING::Stem(const int32* position, const int32* width, int command) {
  Blend2(position, width);
  Command(command);
}

// Does not check for a full collection; the callers make sure that fewer than three records are
// held.
void T1CHARSTRING::Collect(HINTREC* coll, int* count, const int32* position,
                           const int32* width) {
  HINTREC& r = coll[*count];
  for (int m = 0; m < n_; m++) r.position[m] = position[m], r.width[m] = width[m];
  (*count)++;
}

// The stem is written at once. With glyphHints 3 the first three stems are also kept for HStem3;
// later ones are written but not collected.
void T1CHARSTRING::HStem(const int32* position, const int32* width, int glyphHints) {
  Stem(position, width, T1C_HSTEM);
  if (glyphHints == 3 && hcount_ < 3) Collect(htrip_, &hcount_, position, width);
}

void T1CHARSTRING::VStem(const int32* position, const int32* width, int glyphHints) {
  int32 rel[T1_MAX_MASTERS];
  // The vstem operator counts from the side bearing, hence the subtraction. The collected record
  // keeps the absolute position, and Triplet subtracts the side bearing itself.
  for (int m = 0; m < n_; m++) rel[m] = Diff(position[m], sbx_[m]);
  Stem(rel, width, T1C_VSTEM);
  if (glyphHints == 3 && vcount_ < 3) Collect(vtrip_, &vcount_, position, width);
}

// Tests whether three stems fit a stem3 operator: in every master the outer widths must be equal
// and the centres equally spaced. The records are sorted in place, so a following Triplet writes
// them in ascending order.
bool T1CHARSTRING::TripletAllowed(HINTREC* c, int count, bool absoluteWidths) {
  if (count != 3) return false;
  // Three compare-and-swap steps sort the records by their position in master 0; the other masters
  // follow that order.
  if (c[0].position[0] > c[1].position[0]) std::swap(c[0], c[1]);
  if (c[1].position[0] > c[2].position[0]) std::swap(c[1], c[2]);
  if (c[0].position[0] > c[1].position[0]) std::swap(c[0], c[1]);
  for (int m = 0; m < n_; m++) {
    int64 w0 = c[0].width[m], w1 = c[1].width[m], w2 = c[2].width[m];
    if (absoluteWidths ? std::llabs(w0) != std::llabs(w2) : w0 != w2) return false;
    // Doubled centres must be equally spaced.
    int64 c0 = 2 * int64(c[0].position[m]) + w0;
    int64 c1 = 2 * int64(c[1].position[m]) + w1;
    int64 c2 = 2 * int64(c[2].position[m]) + w2;
    if (c1 - c0 != c2 - c1) return false;
  }
  return true;
}

bool T1CHARSTRING::HStem3Allowed() { return TripletAllowed(htrip_, hcount_, true); }
bool T1CHARSTRING::VStem3Allowed() { return TripletAllowed(vtrip_, vcount_, false); }

// Writes nothing and returns false unless exactly three stems were collected. Otherwise it writes
// position and width of each in turn and empties the collection for the next triplet.
bool T1CHARSTRING::Triplet(HINTREC* c, int* count, bool relative, int command) {
  if (*count != 3) return false;
  int32 v[6][T1_MAX_MASTERS];
  for (int i = 0; i < 3; i++) {
    for (int m = 0; m < n_; m++) {
      v[2 * i][m] = relative ? Diff(c[i].position[m], sbx_[m]) : c[i].position[m];
      v[2 * i + 1][m] = c[i].width[m];
    }
  }
  bool same = true;
  for (int i = 0; i < 6 && same; i++) same = Same(v[i]);
  if (same) {
    for (int i = 0; i < 6; i++) Number(v[i][0]);
  } else if (n_ < 3) {
    const int32* all[6] = {v[0], v[1], v[2], v[3], v[4], v[5]};
    BlendK(6, all);
  } else if (n_ < 5) {
    const int32* first[3] = {v[0], v[1], v[2]};
    const int32* second[3] = {v[3], v[4], v[5]};
    BlendK(3, first);
    BlendK(3, second);
  } else {
    for (int i = 0; i < 3; i++) Blend2(v[2 * i], v[2 * i + 1]);
  }
  Command(command);
  *count = 0;
  return true;
}

bool T1CHARSTRING::HStem3() { return Triplet(htrip_, &hcount_, false, T1C_HSTEM3); }
bool T1CHARSTRING::VStem3() { return Triplet(vtrip_, &vcount_, true, T1C_VSTEM3); }

// ---- Path ----

void T1CHARSTRING::Line(const int32* x, const int32* y, int hcmd, int vcmd, int rcmd) {
  if (n_ == 1) {
    // One master: what the blends below write for equal values, plain
    // numbers, without the per-master arrays.
    const int32 dx = Diff(x[0], curx_[0]), dy = Diff(y[0], cury_[0]);
    // A step of zero length also takes this branch and is written as 0 with the horizontal
    // command.
    if (dy == 0) {
      Number(dx);
      Command(hcmd);
    } else if (dx == 0) {
      Number(dy);
      Command(vcmd);
    } else {
      Number(dx);
      Number(dy);
      Command(rcmd);
    }
    curx_[0] = x[0];
    cury_[0] = y[0];
    return;
  }
  int32 dx[T1_MAX_MASTERS], dy[T1_MAX_MASTERS];
  // All masters share one command, so the short form is allowed only when the coordinate stands
  // still in every one of them.
  bool flatY = true, flatX = true;
  for (int m = 0; m < n_; m++) {
    dx[m] = Diff(x[m], curx_[m]);
    dy[m] = Diff(y[m], cury_[m]);
    flatX = flatX && dx[m] == 0;
    flatY = flatY && dy[m] == 0;
  }
  if (flatY) {
    Blend1(dx);
    Command(hcmd);
  } else if (flatX) {
    Blend1(dy);
    Command(vcmd);
  } else {
    Blend2(dx, dy);
    Command(rcmd);
  }
  // The next step is relative to this point, so it has to be stored after the differences were
  // taken.
  SetCurrentPoint(x, y);
}

void T1CHARSTRING::MoveTo(const int32* x, const int32* y) {
  Line(x, y, T1C_HMOVETO, T1C_VMOVETO, T1C_RMOVETO);
}

void T1CHARSTRING::LineTo(const int32* x, const int32* y) {
  Line(x, y, T1C_HLINETO, T1C_VLINETO, T1C_RLINETO);
}

void T1CHARSTRING::Args4(const int32* a, const int32* b, const int32* c, const int32* d) {
  // One differing value is enough to send all four through a blend.
  if (Same(a) && Same(b) && Same(c) && Same(d)) {
    Number(a[0]), Number(b[0]), Number(c[0]), Number(d[0]);
  } else if (n_ < 5) {
    const int32* v[4] = {a, b, c, d};
    BlendK(4, v);
  } else {
    Blend2(a, b);
    Blend2(c, d);
  }
}

// Takes the values in operator order; the two halves or three pairs are blended one after another,
// so the results lie on the stack in that same order.
void T1CHARSTRING::Args6(const int32* const* v) {
  bool same = true;
  for (int i = 0; i < 6 && same; i++) same = Same(v[i]);
  if (same) {
    for (int i = 0; i < 6; i++) Number(v[i][0]);
  } else if (n_ < 3) {
    BlendK(6, v);
  } else if (n_ < 5) {
    BlendK(3, v);
    BlendK(3, v + 3);
  } else {
    for (int i = 0; i < 3; i++) Blend2(v[2 * i], v[2 * i + 1]);
  }
}

void T1CHARSTRING::CurveTo(const int32* x1, const int32* y1, const int32* x2, const int32* y2,
                           const int32* x3, const int32* y3) {
  // The three legs: current point to first control, between the controls,
  // second control to end point.
  if (n_ == 1) {
    // One master: plain numbers, as Args4 and Args6 write equal values.
    const int32 dx1 = Diff(x1[0], curx_[0]), dy1 = Diff(y1[0], cury_[0]);
    // Each leg starts at the point before it, not at the current point.
    const int32 dx2 = Diff(x2[0], x1[0]), dy2 = Diff(y2[0], y1[0]);
    const int32 dx3 = Diff(x3[0], x2[0]), dy3 = Diff(y3[0], y2[0]);
    // A curve that starts horizontally and ends vertically needs four numbers instead of six. From
    // (0, 0) by (10, 0) and (20, 5) to (20, 15) the legs are (10, 0), (10, 5), (0, 10), written as
    // 10 10 5 10 hvcurveto.
    if (dy1 == 0 && dx3 == 0) {
      Number(dx1), Number(dx2), Number(dy2), Number(dy3);
      Command(T1C_HVCURVETO);
    } else if (dx1 == 0 && dy3 == 0) {
      Number(dy1), Number(dx2), Number(dy2), Number(dx3);
      Command(T1C_VHCURVETO);
    } else {
      Number(dx1), Number(dy1), Number(dx2), Number(dy2), Number(dx3), Number(dy3);
      Command(T1C_RRCURVETO);
    }
    curx_[0] = x3[0];
    cury_[0] = y3[0];
    return;
  }
  int32 dx1[T1_MAX_MASTERS], dy1[T1_MAX_MASTERS], dx2[T1_MAX_MASTERS], dy2[T1_MAX_MASTERS];
  int32 dx3[T1_MAX_MASTERS], dy3[T1_MAX_MASTERS];
  bool hv = true, vh = true;
  for (int m = 0; m < n_; m++) {
    dx1[m] = Diff(x1[m], curx_[m]);
    dy1[m] = Diff(y1[m], cury_[m]);
    dx2[m] = Diff(x2[m], x1[m]);
    dy2[m] = Diff(y2[m], y1[m]);
    dx3[m] = Diff(x3[m], x2[m]);
    dy3[m] = Diff(y3[m], y2[m]);
    // One master with a slanted first or last leg rules the short form out for all of them.
    hv = hv && dy1[m] == 0 && dx3[m] == 0;
    vh = vh && dx1[m] == 0 && dy3[m] == 0;
  }
  if (hv) {
    Args4(dx1, dx2, dy2, dy3);
    Command(T1C_HVCURVETO);
  } else if (vh) {
    Args4(dy1, dx2, dy2, dx3);
    Command(T1C_VHCURVETO);
  } else {
    const int32* v[6] = {dx1, dy1, dx2, dy2, dx3, dy3};
    Args6(v);
    Command(T1C_RRCURVETO);
  }
  // Only the end point becomes the current point; the control points do not move it.
  SetCurrentPoint(x3, y3);
}

// ---- Hint replacement ----

void T1CHARSTRING::CallReplacement(const int* subrs, int subrCount) {
  // Sets are numbered in the order their replacement points come; a point
  // met after the list is used up has no subroutine to call.
  if (replaced_ >= subrCount) return;
  int number = subrs[replaced_++];
  // A negative entry uses up its place in the list but writes nothing: with {7, -1, 9} the second
  // point is silent and the third still gets 9.
  if (number < 0) return;
  // The set number is pushed first, as the argument of the hint replacement subroutine called
  // next.
  Number(number);
  Number(T1_SUBR_HINT_REPLACEMENT);
  Command(T1C_CALLSUBR);
}
