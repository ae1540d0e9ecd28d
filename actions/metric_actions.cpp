// WIDTH, BEARING, ALIGNWIDTH, AUTOSPACING and ADJUST.
#include <cmath>
#include <cstdio>

#include "actions/action_table.h"
#include "actions/actions.h"
#include "model/font.h"
#include "model/geometry.h"
#include "model/glyph.h"
#include "model/swapback.h"
#include "outline/filters.h"
#include "outline/transform.h"

namespace {

// A negative master selects masters 0 to masters - 1. Any other number becomes both ends of the
// range without a check against the glyph's count, so callers must pass a master the glyph has.
void MasterRange(const GLYPH* g, int master, int* first, int* last) {
  if (master >= 0) {
    *first = *last = master;
  } else {
    *first = 0;
    *last = g->masters - 1;
  }
}

bool IsEmpty(const SRECT& b) { return b.xmax < b.xmin || b.ymax < b.ymin; }

const EXARRAY<GLYPH*>* GlyphList(const FONT* font) { return font ? font->glyphs.get() : nullptr; }

// The advance width of master m, as the signed 16-bit value the formulas use.
int16& Advance(GLYPH* g, int m) { return g->metrics[m].x; }

// x is measured along the font's italic angle (degrees, negative for a
// right lean): a point counts at x + y * tan(angle), where its italic line
// meets the baseline.
double ItalicSlope(const FONT* font) {
  if (!font || font->info.italic_angle == 0.0) return 0.0;
  // The factor turns degrees into radians. An angle of -12 gives about -0.213, so a point at y =
  // 500 counts roughly 106 units further left.
  return std::tan(font->info.italic_angle * 0.017453292519943295);
}

// Callers that change the advance store it themselves. moveMask goes to Shift inverted, as 0 when
// set and 1 when clear, and dx is cut to 16 bits.
void ShiftX(GLYPH* g, int m, int dx, int moveMask) {
  const SPOINT offset(static_cast<int16>(dx), 0);
  Shift(g, m, &offset, moveMask ? 0 : 1);
}

}  // namespace

// ---- WIDTH ----

ACTION_WIDTH::ACTION_WIDTH(ACTION_OWNER* o) : ACTION_FIELDS(o) { InitActionInfo(this, kActionWidth); }

int ACTION_WIDTH::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph || !glyph->metrics) return 0;
  SWAP_BACK swap(glyph);
  int first, last;
  MasterRange(glyph, master, &first, &last);
  for (int m = first; m <= last; ++m) {
    SRECT box;
    glyph->GetBounds(m, &box, GlyphList(font), 0.0);
    // An empty master, such as that of a space, has nothing to place but still gets the new
    // advance below.
    if (!IsEmpty(box)) {
      const int w = box.xmax - box.xmin;
      // With width 600 and an outline from 50 to 450, w is 400: centring puts the left edge at
      // 100, a shift of 50; left alignment puts it at 0 and right alignment at 200. An outline
      // wider than the width can get a negative edge.
      const int newMin = alignment == 0 ? (width - w) / 2 : alignment == 1 ? 0 : width - w;
      ShiftX(glyph, m, newMin - box.xmin, moveMask);
    }
    glyph->DropTTData();
    Advance(glyph, m) = static_cast<int16>(width);
  }
  return 1;
}

void ACTION_WIDTH::Describe(std::string& out) {
  RefreshFromPage();
  const char letter = alignment == 1 ? 'L' : alignment == 2 ? 'R' : 'C';
  out = "Set width (" + std::to_string(width) + " " + letter + ")" + (moveMask ? " m" : "");
}

void ACTION_WIDTH::ParseParameters(const char* text) {
  double v[3];
  if (ScanParameterForms(text, {"ddd", "dd"}, v, 3) < 0) return;
  width = ParamToInt(v[0]);
  alignment = ParamToInt(v[1]);
  moveMask = ParamToInt(v[2]);
}

std::string ACTION_WIDTH::FormatParameters() { return FormatParamInts({width, alignment, moveMask}); }

// ---- BEARING ----

ACTION_BEARING::ACTION_BEARING(ACTION_OWNER* o) : ACTION_FIELDS(o) { InitActionInfo(this, kActionBearing); }

// Turns the new bearings into a shift and an advance. With advance 500 and a box from 50 to 420
// the bearings are 50 and 80; setting the left to 30 and adding 10 on the right gives 30 and 90,
// so the outline moves by -20 and the advance becomes 490.
int ACTION_BEARING::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph || !glyph->metrics) return 0;
  {
    SWAP_BACK swap(glyph);
    int first, last;
    MasterRange(glyph, master, &first, &last);
    for (int m = first; m <= last; ++m) {
      // With limit set, the edges are measured between bottom and top along the italic angle, but
      // the shift below is not confined to that band.
      SRECT box;
      if (limit)
        glyph->GetBoundsInBand(m, &box, GlyphList(font), ItalicSlope(font), bottom, top);
      else
        glyph->GetBounds(m, &box, GlyphList(font), 0.0);
      // Without edges there are no bearings to change, so an empty master keeps its advance,
      // unlike in ACTION_WIDTH.
      if (IsEmpty(box)) continue;
      const int a = Advance(glyph, m);
      const int l = box.xmin, r = a - box.xmax;
      auto side = [](int old, int value, int mode) {
        switch (mode) {
          case kBearingSet: return value;
          case kBearingAdd: return old + value;
          case kBearingSubtract: return old - value;
          default: return old;
        }
      };
      const int l2 = side(l, left, leftMode), r2 = side(r, right, rightMode);
      ShiftX(glyph, m, l2 - l, moveMask);
      Advance(glyph, m) = static_cast<int16>(a + (l2 - l) + (r2 - r));
    }
  }
  glyph->DropTTData();
  return 1;
}

void ACTION_BEARING::Describe(std::string& out) {
  RefreshFromPage();
  auto letter = [](int mode) {
    return mode == kBearingSet        ? 'S'
           : mode == kBearingAdd      ? 'I'
           : mode == kBearingSubtract ? 'D'
                                      : 'N';
  };
  out = "Set sidebearings (";
  out += letter(leftMode);
  out += std::to_string(left) + ", ";
  out += letter(rightMode);
  out += std::to_string(right) + ")";
  if (limit) out += " L (" + std::to_string(bottom) + " " + std::to_string(top) + ") ";
  if (moveMask) out += " m";
}

void ACTION_BEARING::ParseParameters(const char* text) {
  double v[8];
  if (ScanParameterForms(text, {"ffffdffd", "ffffdff", "ffffd", "ffff"}, v, 8) < 0) return;
  left = ParamToInt(v[0]);
  right = ParamToInt(v[1]);
  leftMode = ParamToInt(v[2]);
  rightMode = ParamToInt(v[3]);
  limit = ParamToInt(v[4]);
  bottom = ParamToInt(v[5]);
  top = ParamToInt(v[6]);
  moveMask = ParamToInt(v[7]);
}

std::string ACTION_BEARING::FormatParameters() {
  return FormatParamInts({left, right, leftMode, rightMode, limit, bottom, top, moveMask});
}

// ---- ALIGNWIDTH ----

ACTION_ALIGNWIDTH::ACTION_ALIGNWIDTH(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionAlignWidth); }

// Centres the outline in its present advance. With advance 500 and a box from 20 to 320 the left
// edge belongs at 100, a shift of 80. An odd unit left over falls to the right side.
int ACTION_ALIGNWIDTH::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph || !glyph->metrics) return 0;
  {
    SWAP_BACK swap(glyph);
    int first, last;
    MasterRange(glyph, master, &first, &last);
    for (int m = first; m <= last; ++m) {
      SRECT box;
      glyph->GetBounds(m, &box, GlyphList(font), 0.0);
      if (IsEmpty(box)) continue;
      const int a = Advance(glyph, m);
      ShiftX(glyph, m, (a - (box.xmax - box.xmin)) / 2 - box.xmin, 0);
    }
  }
  glyph->DropTTData();
  return 1;
}

// ---- AUTOSPACING ----

ACTION_AUTOSPACING::ACTION_AUTOSPACING(ACTION_OWNER* o) : ACTION_FIELDS(o) {
  InitActionInfo(this, kActionAutospacing);
}

// An average of 0 would give a starting sidebearing of 0, so it is replaced by the average with
// the other flag, then by half the units per em.
int ACTION_AUTOSPACING::BaseWidth(const FONT* font, int m) {
  if (!font) return 500;
  int b = font->AverageWidth(m, false);
  if (b == 0) b = font->AverageWidth(m, true);
  if (b == 0) b = font->info.upm / 2;
  return b;
}

int ACTION_AUTOSPACING::StartingSidebearing(int baseWidth) const {
  static const int kDivisor[5] = {40, 25, 15, 8, 5};
  const int level = whiteSpace < 0 ? 0 : whiteSpace > 4 ? 4 : whiteSpace;
  // Rounds to the nearest integer with halves going down: 500 / 40 = 12.5 gives 12. A higher
  // whiteSpace means a smaller divisor and so a wider bearing.
  return static_cast<int>(std::ceil(double(baseWidth) / kDivisor[level] - 0.5));
}

// One set of hooks shared by all actions and created at the first call. Until measure is set,
// Apply does nothing and returns 0.
ACTION_AUTOSPACING::HOOKS& ACTION_AUTOSPACING::Hooks() {
  static HOOKS hooks;
  return hooks;
}

int ACTION_AUTOSPACING::Apply(GLYPH* glyph, FONT* font, int master) {
  const auto& measure = Hooks().measure;
  if (!glyph || !measure) return 0;
  static const double kDensity[5] = {0.1, 0.3, 0.55, 0.73, 1.0};
  const double density = kDensity[inflation < 0 ? 0 : inflation > 4 ? 4 : inflation];
  int first, last;
  MasterRange(glyph, master, &first, &last);
  for (int m = first; m <= last; ++m)
    measure(glyph, StartingSidebearing(BaseWidth(font, m)), density, m, GlyphList(font));
  return 1;
}

void ACTION_AUTOSPACING::Describe(std::string& out) {
  RefreshFromPage();
  out = "Autospacing S:" + std::to_string(whiteSpace) + " I:" + std::to_string(inflation);
}

void ACTION_AUTOSPACING::ParseParameters(const char* text) {
  double v[2];
  if (ScanParameterForms(text, {"ff"}, v, 2) < 0) return;
  whiteSpace = ParamToInt(v[0]);
  inflation = ParamToInt(v[1]);
}

std::string ACTION_AUTOSPACING::FormatParameters() { return FormatParamInts({whiteSpace, inflation}); }

// ---- ADJUST ----

ACTION_ADJUST::ACTION_ADJUST(ACTION_OWNER* o) : ACTION_FIELDS(o) { InitActionInfo(this, kActionAdjust); }

int ACTION_ADJUST::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph || !glyph->metrics) return 0;
  SWAP_BACK swap(glyph);
  // A percentage truncates towards zero, so 10 percent of 55 is 5 and of -55 is -5; the product is
  // taken in 64 bits so that it cannot overflow. In units the change is amount, whatever x is.
  auto d = [this](int x) {
    return percent ? static_cast<int>(static_cast<int64>(x) * amount / 100) : amount;
  };
  int first, last;
  MasterRange(glyph, master, &first, &last);
  for (int m = first; m <= last; ++m) {
    SRECT box;
    glyph->GetBounds(m, &box, GlyphList(font), 0.0);
    int a = Advance(glyph, m);
    // l0 keeps the old left edge, from the box or the measurement line, as the reference for the
    // shift.
    int l = box.xmin, r = a - box.xmax, l0 = l;
    if (font && measurementLine) {
      int lo = 0, hi = 0;
      if (GetExtentAtY(glyph, m, font->measureDistance, &lo, &hi)) {
        l = l0 = lo;
        r = a - hi;
      }
    }
    int l2 = l0;
    if (!IsEmpty(box)) {
      l2 = (targets & kLeft) ? l + d(l) : l;
      const int r2 = (targets & kRight) ? r + d(r) : r;
      a = a + (l2 - l0) + (r2 - r);
    }
    // The width step works on the advance the bearings have already changed. With 10 percent on
    // all three targets, advance 500 and a box from 50 to 450, both bearings grow to 55, a becomes
    // 510, and this adds 51 to give 561.
    if (targets & kWidth) a += d(a);
    if (l2 != l0) {
      ShiftX(glyph, m, l2 - l0, moveMask);
      glyph->DropTTData();
      Advance(glyph, m) = static_cast<int16>(a);
    } else if (a != Advance(glyph, m)) {
      glyph->DropTTData();
      Advance(glyph, m) = static_cast<int16>(a);
    }
    if ((targets & kKerning) && glyph->kernValues) {
      EXARRAY<int16>* kv = glyph->kernValues.get();
      for (int i = 0; i < kv->count; ++i) {
        // Values lie pair by pair with one entry per master: with a width of 2, master 1 of pair 3
        // is item 7.
        int16& v = kv->items[static_cast<size_t>(i) * kv->width + m];
        v = static_cast<int16>(v + d(v));
      }
    }
  }
  return 1;
}

void ACTION_ADJUST::Describe(std::string& out) {
  RefreshFromPage();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", unsigned(targets & 0xFFFF));
  out = std::string("Adjust metrics (") + buf + ") by " + std::to_string(amount) + " " +
        (percent ? "%" : "units") + (moveMask ? " m" : "");
  if (measurementLine) out += " L";
}

void ACTION_ADJUST::ParseParameters(const char* text) {
  double v[4];
  if (ScanParameterForms(text, {"xddd"}, v, 4) < 0) return;
  // The mask is hexadecimal here and in FormatParameters; the order of the values must stay the
  // same in both.
  targets = static_cast<uint16>(ParamToInt(v[0]));
  amount = ParamToInt(v[1]);
  percent = ParamToInt(v[2]);
  moveMask = ParamToInt(v[3]);
}

std::string ACTION_ADJUST::FormatParameters() {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1x", unsigned(targets & 0xFFFF));
  return std::string(buf) + " " + FormatParamInts({amount, percent, moveMask});
}
