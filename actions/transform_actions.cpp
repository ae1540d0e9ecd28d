// SHIFT, MIRROR, SCALE, ROTATE and SLANT: the glyph transformations once
// per master.
#include <cmath>

#include "actions/action_table.h"
#include "actions/actions.h"
#include "model/geometry.h"
#include "model/glyph.h"
#include "model/swapback.h"
#include "outline/transform.h"

namespace {

// The masters an application treats: `master` alone, or every master.
void MasterRange(const GLYPH* g, int master, int* first, int* last) {
  // A negative master selects them all: with three masters the range is 0 to 2. With none, last is
  // -1 and the callers' loops don't run.
  if (master >= 0) {
    *first = *last = master;
  } else {
    *first = 0;
    *last = g->masters - 1;
  }
}

// The centre of a transformation for master m.
SPOINT CentreOf(GLYPH* g, int m, int code, SPOINT exact) {
  switch (code) {
    case kCentreBox: {
      SRECT box;
      g->GetBounds(m, &box, nullptr, 0.0);
      // The integer division drops the fraction toward zero: edges -3 and 0 give -1, edges 0 and 5
      // give 2.
      return SPOINT(static_cast<int16>((int32(box.xmin) + box.xmax) / 2),
                    static_cast<int16>((int32(box.ymin) + box.ymax) / 2));
    }
    // The same point serves every master, unlike the box centre, which is measured for master m.
    case kCentreReference: return g->rpoint;
    case kCentreExact: return exact;
    default: return SPOINT();
  }
}

const char* CentreLetter(int code) {
  switch (code) {
    case kCentreOrigin: return "Z";
    case kCentreBox: return "C";
    case kCentreReference: return "A";
    default: return "";
  }
}

}  // namespace

// ---- SHIFT ----

ACTION_SHIFT::ACTION_SHIFT(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionShift); }

int ACTION_SHIFT::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  {
    // The inner block ends the life of swap before DropTTData runs; keep that order when adding
    // steps.
    SWAP_BACK swap(glyph);
    int first, last;
    MasterRange(glyph, master, &first, &last);
    const SPOINT offset(dx, dy);
    // The last argument is the reverse of moveMask: a set moveMask passes 0.
    for (int m = first; m <= last; ++m) Shift(glyph, m, &offset, moveMask ? 0 : 1);
  }
  glyph->DropTTData();
  return 1;
}

void ACTION_SHIFT::Describe(std::string& out) {
  RefreshFromPage();
  out = "Shift (" + std::to_string(dx) + ", " + std::to_string(dy) + ")";
  if (moveMask) out += " M";
}

void ACTION_SHIFT::PageToValues() {
  if (!page) return;
  dx = static_cast<int16>(ParamToInt(PageVar(0)));
  dy = static_cast<int16>(ParamToInt(PageVar(1)));
  moveMask = ParamToInt(PageVar(2));
}

void ACTION_SHIFT::ValuesToPage() { SetPageVars({double(dx), double(dy), double(moveMask)}); }

void ACTION_SHIFT::ParseParameters(const char* text) {
  double v[3];
  // Text that fits neither form leaves the current values alone. The third value is optional in
  // the text, though FormatParameters always writes it.
  if (ScanParameterForms(text, {"fff", "ff"}, v, 3) < 0) return;
  dx = static_cast<int16>(ParamToInt(v[0]));
  dy = static_cast<int16>(ParamToInt(v[1]));
  moveMask = ParamToInt(v[2]);
}

std::string ACTION_SHIFT::FormatParameters() { return FormatParamInts({dx, dy, moveMask}); }

// ---- MIRROR ----

ACTION_MIRROR::ACTION_MIRROR(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionMirror); }

int ACTION_MIRROR::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  const double fx = horizontal ? -1.0 : 1.0, fy = vertical ? -1.0 : 1.0;
  int first, last;
  MasterRange(glyph, master, &first, &last);
  for (int m = first; m <= last; ++m) {
    SRECT box;
    // Each master is measured on its own, so each flips about the middle of its own box.
    glyph->GetBounds(m, &box, nullptr, 0.0);
    const int16 sx = static_cast<int16>(box.xmin + box.xmax);
    const int16 sy = static_cast<int16>(box.ymin + box.ymax);
    // Half the sum rounded down: 4 gives ceil(1.5) = 2, 5 gives ceil(2.0) = 2 and -5 gives
    // ceil(-3.0) = -3. CentreOf rounds toward zero instead and would give -2 for the last.
    const SPOINT c(static_cast<int16>(std::ceil(sx * 0.5 - 0.5)),
                   static_cast<int16>(std::ceil(sy * 0.5 - 0.5)));
    Scale(glyph, m, fx, fy, c, 0);
  }
  glyph->DropTTData();
  return 1;
}

void ACTION_MIRROR::Describe(std::string& out) {
  RefreshFromPage();
  out = shortName;
  if (horizontal || vertical) {
    out += " [";
    if (horizontal) out += "H";
    if (vertical) out += "V";
    out += "]";
  }
}

void ACTION_MIRROR::PageToValues() {
  if (!page) return;
  horizontal = ParamToInt(PageVar(0));
  vertical = ParamToInt(PageVar(1));
}

void ACTION_MIRROR::ValuesToPage() { SetPageVars({double(horizontal), double(vertical)}); }

void ACTION_MIRROR::ParseParameters(const char* text) {
  double v[2];
  if (ScanParameterForms(text, {"dd"}, v, 2) < 0) return;
  horizontal = ParamToInt(v[0]);
  vertical = ParamToInt(v[1]);
}

std::string ACTION_MIRROR::FormatParameters() { return FormatParamInts({horizontal, vertical}); }

// ---- SCALE ----

ACTION_SCALE::ACTION_SCALE(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionScale); }

int ACTION_SCALE::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  // Guides are always included; hints and metrics follow only when their options are set.
  int flags = GLYPH::kTransformGuides;
  if (scaleHints) flags |= GLYPH::kTransformHints;
  if (scaleMetrics) flags |= GLYPH::kTransformMetrics;
  int first, last;
  MasterRange(glyph, master, &first, &last);
  // This action holds no point of its own, so kCentreExact is treated as the origin.
  for (int m = first; m <= last; ++m)
    Scale(glyph, m, kx, ky,
          CentreOf(glyph, m, centre == kCentreExact ? kCentreOrigin : centre, SPOINT()), flags);
  return 1;
}

void ACTION_SCALE::Describe(std::string& out) {
  RefreshFromPage();
  out = "Scale (" + FormatParamFixed(kx * 100.0, 2) + ", " + FormatParamFixed(ky * 100.0, 2) + ") ";
  if (scaleHints) out += "H";
  if (scaleMetrics) out += "M";
  out += CentreLetter(centre);
}

void ACTION_SCALE::PageToValues() {
  if (!page) return;
  // Page: horizontal %, vertical %, proportional, hints, metrics, centre.
  kx = PageVar(0) * 0.01;
  // With the proportional box set the vertical field is ignored: 150 and 80 give 1.5 for both
  // factors.
  ky = PageVar(2) != 0.0 ? kx : PageVar(1) * 0.01;
  scaleHints = ParamToInt(PageVar(3));
  scaleMetrics = ParamToInt(PageVar(4));
  centre = ParamToInt(PageVar(5));
}

void ACTION_SCALE::ValuesToPage() {
  // The proportional box isn't stored; it is worked out from equal factors each time the page is
  // filled. The order here must match the indices in PageToValues.
  SetPageVars({kx * 100.0, ky * 100.0, kx == ky ? 1.0 : 0.0, double(scaleHints), double(scaleMetrics),
               double(centre)});
}

void ACTION_SCALE::ParseParameters(const char* text) {
  double v[5];
  // The text order is hints, centre, metrics, while the page has metrics before centre; don't copy
  // indices from one to the other. The last two values may be absent from the text.
  if (ScanParameterForms(text, {"ffddd", "ffdd", "ffd"}, v, 5) < 0) return;
  kx = v[0];
  ky = v[1];
  scaleHints = ParamToInt(v[2]);
  centre = ParamToInt(v[3]);
  scaleMetrics = ParamToInt(v[4]);
}

std::string ACTION_SCALE::FormatParameters() {
  // The text holds factors, not the percentages of the page and the description, so 150 % is
  // written as 1.5 to two decimals.
  return FormatParamFixed(kx, 2) + " " + FormatParamFixed(ky, 2) + " " +
         FormatParamInts({scaleHints, centre, scaleMetrics});
}

// ---- ROTATE ----

ACTION_ROTATE::ACTION_ROTATE(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionRotate); }

int ACTION_ROTATE::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  // A positive angle turns counter-clockwise where y points up, so clockwise negates it. The field
  // itself stays unchanged, and the sine and cosine serve all masters.
  const double a = clockwise ? -angle : angle;
  const double s = std::sin(a), c = std::cos(a);
  int first, last;
  MasterRange(glyph, master, &first, &last);
  for (int m = first; m <= last; ++m)
    Rotate(glyph, m, s, c, CentreOf(glyph, m, centre, SPOINT(x, y)), 0);
  return 1;
}

void ACTION_ROTATE::Describe(std::string& out) {
  RefreshFromPage();
  out = "Rotate (" + FormatParamFixed(RadiansToDegrees(angle), 2) + kDegreeSign + " ";
  out += clockwise ? "CW) " : "CCW) ";
  // CentreLetter has no letter for an exact centre, so the coordinates are shown in its place.
  if (centre == kCentreExact)
    out += "[" + std::to_string(x) + ", " + std::to_string(y) + "]";
  else
    out += CentreLetter(centre);
}

void ACTION_ROTATE::PageToValues() {
  if (!page) return;
  // Page: degrees, radio index (0 clockwise), centre, x, y.
  angle = PageVar(0) * 0.017453292519943295;
  // The radio index runs opposite to the field: index 0 means clockwise = 1. The parameter text
  // stores the field directly, without this reversal.
  clockwise = ParamToInt(PageVar(1)) == 0 ? 1 : 0;
  centre = ParamToInt(PageVar(2));
  x = static_cast<int16>(ParamToInt(PageVar(3)));
  y = static_cast<int16>(ParamToInt(PageVar(4)));
}

void ACTION_ROTATE::ValuesToPage() {
  SetPageVars({RadiansToDegrees(angle), clockwise ? 0.0 : 1.0, double(centre), double(x), double(y)});
}

void ACTION_ROTATE::ParseParameters(const char* text) {
  double v[5];
  if (ScanParameterForms(text, {"fdddd"}, v, 5) < 0) return;
  // The angle is kept in radians but travels as degrees in the text, on the page and in the
  // description: 90 becomes about 1.5708.
  angle = DegreesToRadians(v[0]);
  clockwise = ParamToInt(v[1]);
  centre = ParamToInt(v[2]);
  x = static_cast<int16>(ParamToInt(v[3]));
  y = static_cast<int16>(ParamToInt(v[4]));
}

std::string ACTION_ROTATE::FormatParameters() {
  const bool exact = centre == kCentreExact;
  return FormatParamFixed(RadiansToDegrees(angle), 2) + " " +
         FormatParamInts({clockwise, centre, exact ? x : 0, exact ? y : 0});
}

// ---- SLANT ----

ACTION_SLANT::ACTION_SLANT(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionSlant); }

int ACTION_SLANT::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  // This is 80 degrees in radians. The tangent grows without bound toward 90 degrees; at 80 it is
  // about 5.67. The clamp changes the field itself, so a later description or saved line shows the
  // limited angle.
  const double kLimit = 1.3962634015954636;
  if (angle > kLimit) angle = kLimit;
  if (angle < -kLimit) angle = -kLimit;
  // Since tan(-a) equals -tan(a), toLeft only turns the sign of the factor; an angle that is
  // already negative with toLeft set leans right.
  const double k = toLeft ? std::tan(-angle) : std::tan(angle);
  int first, last;
  MasterRange(glyph, master, &first, &last);
  for (int m = first; m <= last; ++m)
    Slant(glyph, m, k, 0.0,
          CentreOf(glyph, m, centre == kCentreExact ? kCentreOrigin : centre, SPOINT()), 0);
  return 1;
}

void ACTION_SLANT::Describe(std::string& out) {
  RefreshFromPage();
  out = "Slant (" + FormatParamFixed(RadiansToDegrees(angle), 2) + kDegreeSign + " ";
  out += toLeft ? "L)" : "R)";
  out += CentreLetter(centre);
}

void ACTION_SLANT::PageToValues() {
  if (!page) return;
  angle = PageVar(0) * 0.017453292519943295;
  toLeft = ParamToInt(PageVar(1));
  centre = ParamToInt(PageVar(2));
}

void ACTION_SLANT::ValuesToPage() { SetPageVars({RadiansToDegrees(angle), double(toLeft), double(centre)}); }

void ACTION_SLANT::ParseParameters(const char* text) {
  double v[3];
  // The centre may be left out of the text, but the angle and the direction must be there;
  // otherwise nothing changes.
  if (ScanParameterForms(text, {"fdd", "fd"}, v, 3) < 0) return;
  angle = DegreesToRadians(v[0]);
  toLeft = ParamToInt(v[1]);
  centre = ParamToInt(v[2]);
}

std::string ACTION_SLANT::FormatParameters() {
  return FormatParamFixed(RadiansToDegrees(angle), 2) + " " + FormatParamInts({toLeft, centre});
}
