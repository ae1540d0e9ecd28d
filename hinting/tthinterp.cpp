/*
 * Moves the points of a glyph onto the pixel grid at a given size by running a list of hint
 * commands over them. LoadPoints fills sourcePoints_ in font units times 64; PrepareFrom scales
 * these to 1/64 pixel into unhintedPoints and points, and fits the font's zones and stem widths to
 * the size. The commands then move and touch entries of points while measuring in unhintedPoints,
 * InterpolateUntouched carries the untouched points along, and the final deltas run last.
 * HintedAdvances and HintedX take a shorter way to a few x values, running where they can just the
 * horizontal commands those depend on. The queries at the end search the command, zone and stem
 * lists.
 */
#include "hinting/tthinterp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "outline/curveconv.h"

namespace {

// Indexed by command type, so the order must follow the type numbers. "rgh" and "rgv" stand at 11
// and 12 and again at 16 and 17: a text does not lead back to a single type.
const char* const kMnemonics[24] = {"null", "at",  "ab",  "slh", "slv", "dlh", "dlv",  "ah",
                                    "av",   "pgh", "pgv", "rgh", "rgv", "ih",  "iv",   "pgxy",
                                    "rgh",  "rgv", "rih", "riv", "mdh", "mdv", "dh",   "dv"};

int32 Axis(const TTH_POINT& p, bool x) { return x ? p.x : p.y; }
void SetAxis(TTH_POINT& p, bool x, int32 v) { (x ? p.x : p.y) = v; }
// The touched bits are kept per axis: a point touched in x still counts as untouched when
// InterpolateUntouched runs for y.
void Touch(TTH_POINT& p, bool x) { p.touched |= x ? TTH_POINT::kTouchedX : TTH_POINT::kTouchedY; }
void RoundAxis(TTH_POINT& p, bool x, int kind) {
  if (x)
    p.RoundX(kind);
  else
    p.RoundY(kind);
}

// The point and the unhinted point i of a command whose points HasPoints
// has found in the lists: read without the accessors' checks.
TTH_POINT& At(TTH_INTERPRETER* in, int32 i) { return in->points[size_t(i)]; }
const TTH_POINT& UnhintedAt(const TTH_INTERPRETER* in, int32 i) { return in->unhintedPoints[size_t(i)]; }

// The unhinted distance from p0 to p1 in the axis (the points checked).
int32 Distance(const TTH_INTERPRETER* in, const TTH_COMMAND* c, bool x) {
  // The subtraction is done in 64 bits, as the difference of two int32 values may not fit in 32.
  // The sign is kept: negative when p1 lies below or left of p0.
  return tth::Clamp32(int64(Axis(UnhintedAt(in, c->p[1]), x)) - Axis(UnhintedAt(in, c->p[0]), x));
}

// Zone alignment: a zone 0 pixels high holds the point at its position
// (overshoot suppression), a higher one only rounds it.
void AlignToZone(TTH_INTERPRETER* in, const TTH_COMMAND* c, SHINT zone) {
  TTH_POINT* p = in->Point(c->p[0]);
  if (!p) return;
  // After PrepareFrom the zone's position is in 1/64 pixel like the points, but its width is in
  // whole pixels rounded down. A zone 15 units high at 1000 units per em is 0 wide at 50 ppem (750
  // / 1000) and 1 wide at 67 ppem (1005 / 1000), where the point is rounded instead. A negative
  // p[1] names no zone and also rounds.
  if (c->p[1] >= 0 && zone.width == 0)
    p->y = int32(zone.position);
  else
    p->RoundGridY();
  Touch(*p, false);
}

void ExecuteAlign(TTH_INTERPRETER* in, const TTH_COMMAND* c, bool x) {
  TTH_POINT* p = in->Point(c->p[0]);
  if (!p) return;
  // Here p[1] is the kind of rounding, not a zone as in AlignToZone.
  RoundAxis(*p, x, c->p[1]);
  Touch(*p, x);
}

// Places p1 at the hinted position of p0 plus the unhinted distance between them, that distance
// first fitted to the stem p[2] by StemDistance. Since p0 is read from the hinted list, a command
// that positions p0 has to run earlier.
void ExecuteSingleLink(TTH_INTERPRETER* in, const TTH_COMMAND* c, bool x) {
  if (!in->HasPoints(c, 2)) return;
  const int32 d = Distance(in, c, x);
  const int32 from = Axis(At(in, c->p[0]), x);
  TTH_POINT& to = At(in, c->p[1]);
  // The last argument is inverted because a link in x measures a vertical stem; StemDistance takes
  // the horizontal stems for a link in y.
  SetAxis(to, x, tth::Clamp32(int64(from) + in->StemDistance(d, c->p[2], !x)));
  RoundAxis(to, x, c->p[3]);
  Touch(to, x);
}

// Rounds both ends to the grid, keeps the one that moved less and sets the other at the stem
// distance from it. With a at 70 and b at 170, rounding gives 64 and 192, moves of 6 and 22; a
// stays at 64, and a stem of one pixel puts b at 128.
void ExecuteDoubleLink(TTH_INTERPRETER* in, const TTH_COMMAND* c, bool x) {
  if (!in->HasPoints(c, 2)) return;
  TTH_POINT& a = At(in, c->p[0]);
  TTH_POINT& b = At(in, c->p[1]);
  // The positions before rounding are kept, since the choice of the end to hold compares how far
  // rounding moved each of the two.
  const int32 a0 = Axis(a, x), b0 = Axis(b, x);
  SetAxis(a, x, tth::RoundByKind(a0, tth::kRoundGrid));
  SetAxis(b, x, tth::RoundByKind(b0, tth::kRoundGrid));
  const int32 d = Distance(in, c, x);
  int32 D = in->StemDistance(d, c->p[2], !x);
  // Without a stem the distance is made a whole number of pixels, at least one, so that the end
  // that is set also lands on the grid. A distance of 100 gives (100 + 32) / 64 = 2 pixels, or
  // 128; one of 20 gives 0 and is raised to 64. The sign comes from d.
  if (c->p[2] < 0) {
    int64 m = (std::llabs(int64(D)) + 32) / 64;
    if (m < 1) m = 1;
    D = tth::Clamp32(d < 0 ? -m * 64 : m * 64);
  }
  const int64 mA = std::llabs(int64(Axis(a, x)) - a0);
  const int64 mB = std::llabs(int64(Axis(b, x)) - b0);
  // On a tie the point with the smaller coordinate is held, so the result does not depend on the
  // order in which the link names its ends.
  if (mA < mB || (mA == mB && a0 < b0))
    SetAxis(b, x, tth::Clamp32(int64(Axis(a, x)) + D));
  else
    SetAxis(a, x, tth::Clamp32(int64(Axis(b, x)) - D));
  Touch(a, x);
  Touch(b, x);
}

// Moves p0 so that it lies between the hinted references p1 and p2 as it did between their
// unhinted positions. The references must have been positioned before this runs.
void ExecuteInterpolate(TTH_INTERPRETER* in, const TTH_COMMAND* c, bool x) {
  if (!in->HasPoints(c, 3)) return;
  TTH_POINT& p = At(in, c->p[0]);
  const int32 a = Axis(At(in, c->p[1]), x), v = Axis(At(in, c->p[2]), x);
  const int32 b = Axis(UnhintedAt(in, c->p[1]), x), e = Axis(UnhintedAt(in, c->p[2]), x);
  // The point's own current coordinate goes in, not its unhinted one, so an earlier move of the
  // same point is taken into account.
  SetAxis(p, x, TTH_POINT::Interpolate(Axis(p, x), a, v, b, e));
  RoundAxis(p, x, c->p[3]);
  Touch(p, x);
}

void ExecuteDelta(TTH_INTERPRETER* in, const TTH_COMMAND* c, bool x, bool touch) {
  TTH_POINT* p = in->Point(c->p[0]);
  // The range of sizes p[2] to p[3] includes both ends; outside it the point is neither moved nor
  // touched.
  if (!p || in->ppem < c->p[2] || in->ppem > c->p[3]) return;
  // The shift p[1] counts eighths of a pixel: 3 becomes 24, which is 3/8 of 64.
  SetAxis(*p, x, tth::Clamp32(int64(Axis(*p, x)) + int64(c->p[1]) * 8));
  // A middle delta touches its point, so the interpolation leaves it in place and lets its
  // neighbours follow. A final delta runs after the interpolation and has no use for the mark.
  if (touch) Touch(*p, x);
}

// Drops the stem of a link, setting p[2] to -1, when its width is too far from the distance the
// link spans. This changes the command itself, so it stays dropped at later sizes. The points must
// be scaled to the current ppem, since the distance is converted back with it.
void MatchStem(TTH_INTERPRETER* in, TTH_COMMAND* c, bool x) {
  if (c->p[2] < 0 || !in->HasPoints(c, 2)) return;
  const int32 d = Distance(in, c, x);
  const double f = in->ppem > 0 ? double(in->upm) / in->ppem : 1.0;
  // Back to font units, still times 64, to compare with the stem width times 64. At 20 ppem and
  // 1000 units per em a distance of 640 gives 32000, that is 500 units.
  const int64 units = std::llabs(int64(tth::RoundHalfUp(f * d)));
  // Horizontal links measure vertical stems and vertical links horizontal ones.
  const int64 w = int64(TTH_INTERPRETER::StemAt(x ? in->vstemWidths : in->hstemWidths, c->p[2])) * 64;
  const int64 smaller = units < w ? units : w;
  // The stem stays while the difference is no more than the smaller of the two, so neither exceeds
  // twice the other. For a stem of 80, a distance of 160 keeps it (80 against 80) and one of 170
  // drops it (90 against 80).
  if (units == 0 || smaller < std::llabs(units - w)) c->p[2] = -1;
}

void PrepareSingleLink(TTH_INTERPRETER* in, TTH_BASIC_COMMAND* c, bool x) {
  if (x)
    c->MatchStemX(in);
  else
    c->MatchStemY(in);
  // MatchStem leaves negative values alone, so a -2 arrives here unchanged, while a stem it has
  // just dropped is -1 and returns.
  if (c->p[2] != -2 || !in->HasPoints(c, 2)) return;
  const int32 d = Distance(in, c, x);
  // A span of at most 2/64 of a pixel becomes a link without a stem.
  if (std::abs(d) <= 2) c->p[2] = -1;
}

}  // namespace

// Returns null for a type outside the table, so a caller must test the result before using it as a
// string.
const char* TthMnemonic(int type) { return type >= 0 && type < 24 ? kMnemonics[type] : nullptr; }

// ---- Command kinds ----

void TTH_BASIC_COMMAND::MatchStemX(TTH_INTERPRETER* in) { MatchStem(in, this, true); }
void TTH_BASIC_COMMAND::MatchStemY(TTH_INTERPRETER* in) { MatchStem(in, this, false); }

// The zone is looked up here and passed by value; p[1] is tested again in AlignToZone, where a
// negative one makes the zone irrelevant.
void TTH_COMMAND_ALIGNTOP::Execute(TTH_INTERPRETER* in) { AlignToZone(in, this, in->TopZone(p[1])); }
void TTH_COMMAND_ALIGNBOTTOM::Execute(TTH_INTERPRETER* in) {
  AlignToZone(in, this, in->BottomZone(p[1]));
}
void TTH_COMMAND_ALIGNH::Execute(TTH_INTERPRETER* in) { ExecuteAlign(in, this, true); }
void TTH_COMMAND_ALIGNV::Execute(TTH_INTERPRETER* in) { ExecuteAlign(in, this, false); }
void TTH_COMMAND_SINGLELINKH::Execute(TTH_INTERPRETER* in) { ExecuteSingleLink(in, this, true); }
void TTH_COMMAND_SINGLELINKV::Execute(TTH_INTERPRETER* in) { ExecuteSingleLink(in, this, false); }
void TTH_COMMAND_DOUBLELINKH::Execute(TTH_INTERPRETER* in) { ExecuteDoubleLink(in, this, true); }
void TTH_COMMAND_DOUBLELINKV::Execute(TTH_INTERPRETER* in) { ExecuteDoubleLink(in, this, false); }
void TTH_COMMAND_INTERPOLATEH::Execute(TTH_INTERPRETER* in) { ExecuteInterpolate(in, this, true); }
void TTH_COMMAND_INTERPOLATEV::Execute(TTH_INTERPRETER* in) { ExecuteInterpolate(in, this, false); }
void TTH_COMMAND_MIDDLEDELTAH::Execute(TTH_INTERPRETER* in) { ExecuteDelta(in, this, true, true); }
void TTH_COMMAND_MIDDLEDELTAV::Execute(TTH_INTERPRETER* in) { ExecuteDelta(in, this, false, true); }
void TTH_COMMAND_FINALDELTAH::Execute(TTH_INTERPRETER* in) { ExecuteDelta(in, this, true, false); }
void TTH_COMMAND_FINALDELTAV::Execute(TTH_INTERPRETER* in) { ExecuteDelta(in, this, false, false); }

// A command's own Prepare may rewrite p[2]. It is separate from the interpreter's Prepare, which
// scales points, zones and stems and does not call it.
void TTH_COMMAND_SINGLELINKH::Prepare(TTH_INTERPRETER* in) { PrepareSingleLink(in, this, true); }
void TTH_COMMAND_SINGLELINKV::Prepare(TTH_INTERPRETER* in) { PrepareSingleLink(in, this, false); }
void TTH_COMMAND_DOUBLELINKH::Prepare(TTH_INTERPRETER* in) { MatchStemX(in); }
void TTH_COMMAND_DOUBLELINKV::Prepare(TTH_INTERPRETER* in) { MatchStemY(in); }
#define TTH_NO_PREPARE(Name) \
  void Name::Prepare(TTH_INTERPRETER*) {}
TTH_NO_PREPARE(TTH_COMMAND_ALIGNTOP)
TTH_NO_PREPARE(TTH_COMMAND_ALIGNBOTTOM)
TTH_NO_PREPARE(TTH_COMMAND_ALIGNH)
TTH_NO_PREPARE(TTH_COMMAND_ALIGNV)
TTH_NO_PREPARE(TTH_COMMAND_INTERPOLATEH)
TTH_NO_PREPARE(TTH_COMMAND_INTERPOLATEV)
TTH_NO_PREPARE(TTH_COMMAND_MIDDLEDELTAH)
TTH_NO_PREPARE(TTH_COMMAND_MIDDLEDELTAV)
TTH_NO_PREPARE(TTH_COMMAND_FINALDELTAH)
TTH_NO_PREPARE(TTH_COMMAND_FINALDELTAV)
#undef TTH_NO_PREPARE

// Moves: aligns and interpolations position p0, single links p1, double
// links both; deltas position nothing.
#define TTH_MOVES(Name, Expr) \
  int Name::Moves(int point) { return Expr; }
TTH_MOVES(TTH_COMMAND_ALIGNTOP, p[0] == point)
TTH_MOVES(TTH_COMMAND_ALIGNBOTTOM, p[0] == point)
TTH_MOVES(TTH_COMMAND_ALIGNH, p[0] == point)
TTH_MOVES(TTH_COMMAND_ALIGNV, p[0] == point)
TTH_MOVES(TTH_COMMAND_INTERPOLATEH, p[0] == point)
TTH_MOVES(TTH_COMMAND_INTERPOLATEV, p[0] == point)
TTH_MOVES(TTH_COMMAND_SINGLELINKH, p[1] == point)
TTH_MOVES(TTH_COMMAND_SINGLELINKV, p[1] == point)
TTH_MOVES(TTH_COMMAND_DOUBLELINKH, p[0] == point || p[1] == point)
TTH_MOVES(TTH_COMMAND_DOUBLELINKV, p[0] == point || p[1] == point)
TTH_MOVES(TTH_COMMAND_MIDDLEDELTAH, 0 * point)
TTH_MOVES(TTH_COMMAND_MIDDLEDELTAV, 0 * point)
TTH_MOVES(TTH_COMMAND_FINALDELTAH, 0 * point)
TTH_MOVES(TTH_COMMAND_FINALDELTAV, 0 * point)
#undef TTH_MOVES

// Point query: a single link takes the point as its from point; an
// interpolation answers whether the point is one of its references.
int TTH_COMMAND_SINGLELINKH::PointQuery(int point) {
  // The query writes to the command: after it the link starts from this point, whatever p[0] held
  // before.
  p[0] = point;
  return 1;
}
int TTH_COMMAND_SINGLELINKV::PointQuery(int point) {
  p[0] = point;
  return 1;
}
int TTH_COMMAND_INTERPOLATEH::PointQuery(int point) { return p[1] == point || p[2] == point; }
int TTH_COMMAND_INTERPOLATEV::PointQuery(int point) { return p[1] == point || p[2] == point; }
#define TTH_NO_QUERY(Name) \
  int Name::PointQuery(int) { return 0; }
TTH_NO_QUERY(TTH_COMMAND_ALIGNTOP)
TTH_NO_QUERY(TTH_COMMAND_ALIGNBOTTOM)
TTH_NO_QUERY(TTH_COMMAND_ALIGNH)
TTH_NO_QUERY(TTH_COMMAND_ALIGNV)
TTH_NO_QUERY(TTH_COMMAND_DOUBLELINKH)
TTH_NO_QUERY(TTH_COMMAND_DOUBLELINKV)
TTH_NO_QUERY(TTH_COMMAND_MIDDLEDELTAH)
TTH_NO_QUERY(TTH_COMMAND_MIDDLEDELTAV)
TTH_NO_QUERY(TTH_COMMAND_FINALDELTAH)
TTH_NO_QUERY(TTH_COMMAND_FINALDELTAV)
#undef TTH_NO_QUERY

// ---- The interpreter ----

TTH_INTERPRETER::TTH_INTERPRETER() { Attach(nullptr, nullptr); }

TTH_INTERPRETER::TTH_INTERPRETER(GLYPH* g, FONT* f) { Attach(g, f); }

TTH_INTERPRETER::~TTH_INTERPRETER() = default;

// Maps a type to its command class, with the caller owning the result. Fewer types have a class
// than have a mnemonic, so null must be expected even for a type that TthMnemonic can name.
std::unique_ptr<TTH_COMMAND> TTH_INTERPRETER::NewCommand(int type) {
  switch (type) {
    case kTthAlignTop: return std::make_unique<TTH_COMMAND_ALIGNTOP>();
    case kTthAlignBottom: return std::make_unique<TTH_COMMAND_ALIGNBOTTOM>();
    case kTthSingleLinkH: return std::make_unique<TTH_COMMAND_SINGLELINKH>();
    case kTthSingleLinkV: return std::make_unique<TTH_COMMAND_SINGLELINKV>();
    case kTthDoubleLinkH: return std::make_unique<TTH_COMMAND_DOUBLELINKH>();
    case kTthDoubleLinkV: return std::make_unique<TTH_COMMAND_DOUBLELINKV>();
    case kTthAlignH: return std::make_unique<TTH_COMMAND_ALIGNH>();
    case kTthAlignV: return std::make_unique<TTH_COMMAND_ALIGNV>();
    case kTthInterpolateH: return std::make_unique<TTH_COMMAND_INTERPOLATEH>();
    case kTthInterpolateV: return std::make_unique<TTH_COMMAND_INTERPOLATEV>();
    case kTthMiddleDeltaH: return std::make_unique<TTH_COMMAND_MIDDLEDELTAH>();
    case kTthMiddleDeltaV: return std::make_unique<TTH_COMMAND_MIDDLEDELTAV>();
    case kTthFinalDeltaH: return std::make_unique<TTH_COMMAND_FINALDELTAH>();
    case kTthFinalDeltaV: return std::make_unique<TTH_COMMAND_FINALDELTAV>();
    default: return nullptr;
  }
}

// Reads units per em, zones and stem widths from the font, in font units. It may be called again
// at will, as PrepareFrom does: the lists are rebuilt from the font, so the scaling by unitsScale
// does not build up.
void TTH_INTERPRETER::SetFont(FONT* f) {
  font = f;
  upm = f ? int32(f->info.upm) : 1000;
  // Without a font the units per em become 1000, while zones and stems keep what they held before.
  if (!f) return;
  fontTopZones.clear();
  fontBottomZones.clear();
  const MASTER_INFO& mi = f->masterSet.masters[0];
  // The counts are of single values, two to a zone, so at most 7 pairs and 5 pairs are read. An
  // odd last value is ignored.
  const int blues = std::clamp<int>(f->info.blue_values_num, 0, 14) / 2;
  const int others = std::clamp<int>(f->info.other_blues_num, 0, 10) / 2;
  auto v = [](int32 x) { return int(int16(x)); };
  for (int i = 0; i < blues; ++i) {
    const int lower = v(mi.blue_values[2 * i]), upper = v(mi.blue_values[2 * i + 1]);
    // The first pair is a bottom zone, the later ones top zones. A zone's position is its flat
    // edge and its width runs away from the outline: -15 and 0 give a bottom zone at 0, 700 and
    // 715 a top zone at 700, both 15 wide.
    if (i == 0)
      fontBottomZones.push_back(SHINT{int16(upper), int16(upper - lower)});
    else
      fontTopZones.push_back(SHINT{int16(lower), int16(upper - lower)});
  }
  for (int i = 0; i < others; ++i) {
    const int lower = v(mi.other_blues[2 * i]), upper = v(mi.other_blues[2 * i + 1]);
    // These pairs come after the first bottom zone, and this order fixes the zone numbers used by
    // FindZone and the zone deltas.
    fontBottomZones.push_back(SHINT{int16(upper), int16(upper - lower)});
  }
  topZones = fontTopZones;
  bottomZones = fontBottomZones;
  hstemWidths.clear();
  vstemWidths.clear();
  for (int i = 0; i < f->ttinfo.hstem_data.count; ++i)
    hstemWidths.push_back(f->ttinfo.hstem_data.items[i].width);
  for (int i = 0; i < f->ttinfo.vstem_data.count; ++i)
    vstemWidths.push_back(f->ttinfo.vstem_data.items[i].width);
  // Units per em, zones and widths are scaled together, so their ratios hold up to rounding: with
  // a scale of 2.048, 1000 becomes 2048 and a stem of 80 becomes 164.
  if (unitsScale != 1.0 && unitsScale > 0.0) {
    auto scaled = [this](double v) { return std::lround(v * unitsScale); };
    // The lower bound of 1 keeps the later divisions by upm from dividing by zero.
    upm = int32(std::clamp<long>(scaled(upm), 1, 65535));
    for (std::vector<SHINT>* zones : {&fontBottomZones, &fontTopZones})
      for (SHINT& z : *zones) {
        z.position = int16(std::clamp<long>(scaled(z.position), -32768, 32767));
        z.width = int16(std::clamp<long>(scaled(z.width), -32768, 32767));
      }
    for (std::vector<int>* widths : {&hstemWidths, &vstemWidths})
      for (int& w : *widths) w = int(std::clamp<long>(scaled(w), -32768, 32767));
    topZones = fontTopZones;
    bottomZones = fontBottomZones;
  }
  // Until PrepareFrom or RunSlice converts them, the pixel lists hold plain font units; what
  // matters here is that they have as many entries as the widths.
  hstemPixels = hstemWidths;
  vstemPixels = vstemWidths;
}

void TTH_INTERPRETER::SetGlyph(GLYPH* g, const EXARRAY<GLYPH*>* glyphs) {
  glyph = g;
  LoadPoints(glyphs);
}

void TTH_INTERPRETER::Attach(GLYPH* g, FONT* f) {
  SetFont(f);
  SetGlyph(g, nullptr);
}

// Builds the unscaled points from the glyph's nodes, with the two phantom points last. All three
// point lists end up equal, and sourcePoints_ keeps the copy from which later sizes start.
void TTH_INTERPRETER::LoadPoints(const EXARRAY<GLYPH*>* glyphs) {
  unhintedPoints.clear();
  if (!glyph) {
    points.clear();
    sourcePoints_.clear();
    return;
  }
  if (!glyphs && font) glyphs = font->glyphs.get();
  const GLYPH* source = glyph;
  std::unique_ptr<GLYPH> copy;
  if (glyph->HasData(GLYPH::kDataComponents)) {
    // Components are decomposed in a copy, so the glyph itself is not changed. Cubic curves that
    // come in this way are converted, because the loop below takes one point from each node.
    copy = std::make_unique<GLYPH>(glyph);
    copy->Decompose(glyphs, 1);
    bool cubic = false;
    for (int n = 0; n < copy->count && !cubic; ++n) cubic = copy->GetNode(n)->Type() == nCURVE;
    if (cubic) ToTrueTypeCurves(copy.get());
    source = copy.get();
  }
  const bool skipOpen = g_options && g_options->EditNotFillOpen;
  const int masters = source->masters;
  bool skipping = false;
  // The nodes in order, without the node index.
  const NODE* node = nullptr;
  for (int n = 0; n < source->count; ++n) {
    node = n == 0 ? source->GetNode(0) : node->Next(masters);
    if (!node) break;
    const int type = node->Type();
    // The decision is made at the start of a contour and holds until the next nMOVE, so an open
    // contour is left out whole. Points after it then have smaller numbers than their nodes.
    if (type == nMOVE) skipping = skipOpen && (node->header & nOPEN);
    if (skipping || node->PointCount() == 0) continue;
    const SPOINT& at = node->Point(0, 0, masters);
    const uint16 kind = type == nOFF ? TTH_POINT::kOffCurve
                        : type == nMOVE ? TTH_POINT::kPhantom
                                        : TTH_POINT::kOnCurve;
    // Times 64 so that scaling by ppem / upm yields 1/64 pixel directly: x = 500 is stored as
    // 32000 and at 20 ppem of 1000 becomes 640, ten pixels.
    unhintedPoints.push_back(TTH_POINT((int32(at.x) - originX) * 64, (int32(at.y) - originY) * 64,
                                       kind, 0));
  }
  const int32 d = font ? upm / 50 : 20;
  const int32 advance = glyph->metrics[0].x;
  // The left phantom point stands at the origin, the right one at the advance width.
  // HintedAdvances, UsesPhantomPoints and GetPointsBox count on them being the last two entries,
  // in this order.
  unhintedPoints.push_back(
      TTH_POINT(-int32(originX) * 64, (-d - originY) * 64, TTH_POINT::kPhantom, 0));
  unhintedPoints.push_back(
      TTH_POINT((advance - originX) * 64, (-d - originY) * 64, TTH_POINT::kPhantom, 0));
  points = unhintedPoints;
  sourcePoints_ = unhintedPoints;
}

void TTH_INTERPRETER::Prepare(int size) { PrepareFrom(size, glyph != nullptr); }

// Brings points, zones and stems to one size. With load the points are taken afresh from the
// glyph, otherwise from sourcePoints_; in both cases from unscaled values, as scaling a scaled
// list would shrink it twice. A negative size keeps the current ppem.
void TTH_INTERPRETER::PrepareFrom(int size, bool load) {
  if (size >= 0) ppem = size;
  if (upm == 0) return;
  if (load)
    LoadPoints(nullptr);
  else
    unhintedPoints = sourcePoints_;
  // Has to come before the scaling: it refreshes upm, the zones and the widths, so changes made in
  // the font since the last run take effect.
  SetFont(font);
  for (TTH_POINT& p : unhintedPoints) p.Scale(upm, ppem);
  points = unhintedPoints;

  // Zones, numbered over the bottom zones first.
  topZones = fontTopZones;
  bottomZones = fontBottomZones;
  const int nb = int(bottomZones.size());
  auto fit = [&](SHINT& zone, int z) {
    int shift = 0;
    if (font) {
      const EXARRAY<TTINFO_ZONEDELTA>& deltas = font->ttinfo.zoneDeltas;
      for (int i = 0; i < deltas.count; ++i)
        if (deltas.items[i].zone == z && deltas.items[i].ppem == ppem) {
          // The first delta for this zone and size wins; later ones for the same pair are not
          // looked at.
          shift = deltas.items[i].shift;
          break;
        }
    }
    // The limits of int16 in 1/64 pixel hold a zone within about 512 pixels of the baseline.
    zone.position = int16(std::clamp(tth::ZonePosition(zone.position, shift, ppem, upm), -32768, 32767));
    zone.width = int16(std::abs(int(zone.width)) * ppem / upm);
  };
  for (int i = 0; i < nb; ++i) fit(bottomZones[size_t(i)], i);
  // Top zones are numbered after the bottom ones: with two bottom zones the first top zone is
  // number 2, the same numbering as in FindZone.
  for (size_t i = 0; i < topZones.size(); ++i) fit(topZones[i], nb + int(i));

  // Stems: whole pixels, from the font's thresholds when it has them.
  auto pixels = [&](const std::vector<int>& widths, const EXARRAY<TTINFO_STEMRECORD>* records,
                    std::vector<int>& out) {
    out.assign(widths.size(), 0);
    for (size_t j = 0; j < widths.size(); ++j) {
      // Record j belongs to width j. A width beyond the records, or without a font, is converted
      // with thresholds of zero.
      const TTINFO_STEMRECORD* r =
          records && int32(j) < records->count ? &records->items[j] : nullptr;
      out[j] = r ? tth::StemPixels(widths[j], r->ppm2, r->ppm3, r->ppm4, r->ppm5, ppem, upm)
                 : tth::StemPixels(widths[j], 0, 0, 0, 0, ppem, upm);
    }
  };
  pixels(hstemWidths, font ? &font->ttinfo.hstem_data : nullptr, hstemPixels);
  pixels(vstemWidths, font ? &font->ttinfo.vstem_data : nullptr, vstemPixels);
}

// Execute reads the glyph again on each call, so edits to it are seen; ExecuteLoaded works from
// the points loaded last.
void TTH_INTERPRETER::Execute(int size, bool sort) { ExecuteFrom(size, sort, glyph != nullptr, false); }

void TTH_INTERPRETER::ExecuteLoaded(int size, bool sort) { ExecuteFrom(size, sort, false, false); }

void TTH_INTERPRETER::ExecuteHorizontal(int size, bool sort) {
  ExecuteFrom(size, sort, glyph != nullptr, true);
}

void TTH_INTERPRETER::ExecuteLoadedHorizontal(int size, bool sort) { ExecuteFrom(size, sort, false, true); }

// Runs a whole size in fixed order: sort, scale, commands, interpolation, final deltas. The split
// relies on the two final deltas having the highest types among the commands run.
void TTH_INTERPRETER::ExecuteFrom(int size, bool sort, bool load, bool horizontalOnly) {
  problems.clear();
  if (sort) SortCommands();
  PrepareFrom(size < 0 ? ppem : size, load);
  auto runs = [horizontalOnly](const TTH_COMMAND& c) { return !horizontalOnly || c.IsHorizontal(); };
  for (const std::unique_ptr<TTH_COMMAND>& c : commands)
    if (c->type < kTthFinalDeltaH && runs(*c)) c->Execute(this);
  // Has to follow the commands that touch points and precede the final deltas, or the shift of a
  // final delta would be spoiled by the interpolation or spread to its neighbours.
  InterpolateUntouchedX();
  if (!horizontalOnly) InterpolateUntouchedY();
  for (const std::unique_ptr<TTH_COMMAND>& c : commands)
    if (c->type >= kTthFinalDeltaH && runs(*c)) c->Execute(this);
}

namespace {

// The working lists of the slices (HintedAdvances, HintedX), kept from
// glyph to glyph so that their room is taken once per thread.
struct SLICE_LISTS {
  // One flag per point, set when its x bears on the result; scaled holds the numbers of the
  // flagged points.
  std::vector<uint8> needed;
  // Plain pointers to commands owned by the interpreter, valid as long as its command list is
  // unchanged.
  std::vector<TTH_COMMAND*> slice, order, finals;
  std::vector<size_t> scaled;
};

// One set per thread, shared by all interpreters on it. The lists hold nothing between calls, and
// a slice must be finished before another is begun.
SLICE_LISTS& SliceLists() {
  thread_local SLICE_LISTS lists;
  return lists;
}

}  // namespace

// No command moves a point in the other axis, the interpolation of
// untouched points leaves the phantom points alone (each is a contour of one
// point) and a final delta reads no other point: the phantom points' x come
// from the horizontal commands alone. Of those only the ones that move a
// point whose x the phantom points depend on matter, found walking back
// from the phantom points over the commands in the order they run; and only
// the points they name need scaling.
bool TTH_INTERPRETER::HintedAdvances(const int32* sizes, int count, int64* widths) {
  // Rounds the two phantom points to the grid and returns their difference in whole pixels: x
  // values of 3 and 650 round to 0 and 640, an advance of 10.
  auto advance = [this](int64* width) {
    const size_t n = points.size();
    if (n < 2) return false;
    const int64 origin = tth::RoundByKind(points[n - 2].x, tth::kRoundGrid) / 64;
    const int64 right = tth::RoundByKind(points[n - 1].x, tth::kRoundGrid) / 64;
    *width = right - origin;
    return true;
  };
  if (upm == 0) {  // nothing is scaled: the whole runs over the points as they are
    for (int i = 0; i < count; ++i) {
      Execute(sizes[i], false);
      if (!advance(&widths[i])) return false;
    }
    return true;
  }
  const size_t n = sourcePoints_.size();
  if (n < 2) return false;
  problems.clear();
  // Once for all sizes, as zones, widths and upm in font units do not depend on ppem.
  SetFont(font);

  SLICE_LISTS& lists = SliceLists();
  std::vector<uint8>& needed = lists.needed;
  std::vector<TTH_COMMAND*>& slice = lists.slice;
  needed.assign(n, 0);
  needed[n - 2] = needed[n - 1] = 1;
  // When the dependencies cannot be worked out, the full set of horizontal commands runs over the
  // full set of points, in the order ExecuteFrom uses, with the final deltas last.
  if (!HorizontalSlice(&needed, &slice)) {
    slice.clear();
    for (bool finals : {false, true})
      for (const std::unique_ptr<TTH_COMMAND>& c : commands)
        if ((c->type >= kTthFinalDeltaH) == finals && c->IsHorizontal()) slice.push_back(c.get());
    needed.assign(n, 1);
  }
  std::vector<size_t>& scaled = lists.scaled;
  scaled.clear();
  for (size_t k = 0; k < n; ++k)
    if (needed[k]) scaled.push_back(k);

  // Only the points in scaled are set anew for each size. The others keep unscaled values, so
  // after this call points is no hinted outline and Execute must run before it is used as one.
  unhintedPoints = sourcePoints_;
  points = sourcePoints_;
  for (int i = 0; i < count; ++i) {
    RunSlice(sizes[i], scaled, slice);
    // The result needs no test, as the list has the n points checked above, at least two.
    advance(&widths[i]);
  }
  return true;
}

// Collects the horizontal commands that bear on the needed points, adding to needed as it goes.
// Take links 10 to 4, 4 to 11 and 4 to 7 with point 11 needed: from the back, 4 to 7 moves nothing
// needed and is dropped, 4 to 11 is kept and makes 4 needed, so 10 to 4 is kept too. Returns false
// when a command gives no Executable, leaving the lists incomplete.
bool TTH_INTERPRETER::HorizontalSlice(std::vector<uint8>* needed, std::vector<TTH_COMMAND*>* slice) const {
  const size_t n = needed->size();
  // The horizontal commands in the order they run: the final deltas last.
  std::vector<TTH_COMMAND*>& order = SliceLists().order;
  // Both working lists are the thread's own, so a caller must not pass order or finals as its
  // slice.
  std::vector<TTH_COMMAND*>& finals = SliceLists().finals;
  order.clear();
  finals.clear();
  for (const std::unique_ptr<TTH_COMMAND>& c : commands)
    if (c->IsHorizontal()) (c->type >= kTthFinalDeltaH ? finals : order).push_back(c.get());
  order.insert(order.end(), finals.begin(), finals.end());
  slice->clear();
  slice->reserve(order.size());
  for (size_t i = order.size(); i-- > 0;) {
    const TTH_BASIC_COMMAND* c = order[i]->Executable();
    if (!c) return false;
    const int k = std::min(c->PointParameters(), int(TTH_COMMAND::kMaxParameters));
    const bool delta = c->type >= kTthMiddleDeltaH;
    bool moves = false;
    for (int j = 0; j < k && !moves; ++j) {
      const int32 q = c->p[j];
      // Moves answers 0 for deltas, as they position nothing, but they do shift p[0]; hence the
      // separate test for them.
      moves = q >= 0 && size_t(q) < n && (*needed)[size_t(q)] &&
              (delta ? j == 0 : order[i]->Moves(q) != 0);
    }
    if (!moves) continue;
    slice->push_back(order[i]);
    // The points a kept command names all become needed, and a mark is not taken back. This may
    // keep a command too many but loses none.
    for (int j = 0; j < k; ++j)
      if (c->p[j] >= 0 && size_t(c->p[j]) < n) (*needed)[size_t(c->p[j])] = 1;
  }
  // The commands were gathered from last to first and must run in their proper order.
  std::reverse(slice->begin(), slice->end());
  return true;
}

void TTH_INTERPRETER::RunSlice(int size, const std::vector<size_t>& scaled,
                               const std::vector<TTH_COMMAND*>& slice) {
  ppem = size;
  for (size_t k : scaled) {
    // Starts from the source point, which carries no touched bits, so nothing of the previous size
    // remains. Just x is scaled; y stays in font units times 64.
    TTH_POINT p = sourcePoints_[k];
    p.x = tth::RoundHalfUp(double(p.x) * ppem / upm);
    unhintedPoints[k] = p;
    points[k] = p;
  }
  if (vstemWidths.empty()) {  // the font's vertical stems, mostly none
    vstemPixels.clear();
    for (TTH_COMMAND* c : slice) c->Execute(this);
    return;
  }
  // Horizontal commands read vstemPixels alone, so the horizontal stems are not converted here.
  // The conversion must agree with that in PrepareFrom, or the short way would give other
  // positions than the full run.
  const EXARRAY<TTINFO_STEMRECORD>* records = font ? &font->ttinfo.vstem_data : nullptr;
  vstemPixels.assign(vstemWidths.size(), 0);
  for (size_t j = 0; j < vstemWidths.size(); ++j) {
    const TTINFO_STEMRECORD* r = records && int32(j) < records->count ? &records->items[j] : nullptr;
    vstemPixels[j] = r ? tth::StemPixels(vstemWidths[j], r->ppm2, r->ppm3, r->ppm4, r->ppm5, ppem, upm)
                       : tth::StemPixels(vstemWidths[j], 0, 0, 0, 0, ppem, upm);
  }
  for (TTH_COMMAND* c : slice) c->Execute(this);
}

// As for the advances, with one point of the outline: the commands that move
// it, or a point it depends on, decide its x, unless the interpolation of
// untouched points moves it, which it does only when none of them touched
// it. The whole runs when that cannot be told.
bool TTH_INTERPRETER::HintedX(int point, int size, int32* x, int32* unhinted) {
  const size_t n = sourcePoints_.size();
  // The last two points are the phantom points and are refused, as is a upm of zero. On false, x
  // and unhinted are left unset and the caller has to run the whole.
  if (upm == 0 || point < 0 || size_t(point) + 2 >= n) return false;
  SLICE_LISTS& lists = SliceLists();
  std::vector<uint8>& needed = lists.needed;
  std::vector<TTH_COMMAND*>& slice = lists.slice;
  needed.assign(n, 0);
  needed[size_t(point)] = 1;
  if (!HorizontalSlice(&needed, &slice)) return false;
  for (const TTH_COMMAND* c : slice)
    if (c->type >= kTthFinalDeltaH) return false;  // they run after the interpolation
  std::vector<size_t>& scaled = lists.scaled;
  scaled.clear();
  for (size_t k = 0; k < n; ++k)
    if (needed[k]) scaled.push_back(k);
  SetFont(font);
  unhintedPoints = sourcePoints_;
  points = sourcePoints_;
  RunSlice(size, scaled, slice);
  const TTH_POINT& p = points[size_t(point)];
  // Left untouched, the point might still be moved by the interpolation, which needs its
  // neighbours on the contour; the slice does not tell where they end up.
  if (!(p.touched & TTH_POINT::kTouchedX)) return false;
  *x = p.x;
  *unhinted = unhintedPoints[size_t(point)].x;
  return true;
}

bool TTH_INTERPRETER::HasPoints(const TTH_COMMAND* c, int n) const {
  // A point must exist in both lists, since the commands read it hinted from one and unhinted from
  // the other without further checks.
  const size_t limit = std::min(points.size(), unhintedPoints.size());
  for (int i = 0; i < n && i < TTH_COMMAND::kMaxParameters; ++i)
    if (c->p[i] < 0 || size_t(c->p[i]) >= limit) return false;
  return true;
}

// Fits a distance to a stem and gives it back with the sign of d. For kTthNoStemRound it is
// rounded to whole pixels, at least one; for other negative s it stays as it is.
int32 TTH_INTERPRETER::StemDistance(int32 d, int s, bool verticalLink) const {
  const int64 a = std::llabs(int64(d));
  const int64 r = ((a + 32) / 64) * 64;
  int64 result;
  if (s == kTthNoStemRound) {
    result = r < 64 ? 64 : r;
  } else if (s < 0) {
    result = a;
  } else {
    const int64 w = int64(StemAt(verticalLink ? hstemPixels : vstemPixels, s)) * 64;
    // The stem's width is taken when it is within 68/64 of a pixel of the distance: 100 against a
    // stem of one pixel differs by 36 and becomes 64. Further off, the distance is rounded on its
    // own: 200 differs by 136 and becomes 192.
    result = std::llabs(a - w) <= 68 ? w : (r < 64 ? 64 : r);
  }
  if (result > INT32_MAX) result = INT32_MAX;
  return int32(d < 0 ? -result : result);
}

void TTH_INTERPRETER::InterpolateUntouchedX() { InterpolateUntouched(true); }
void TTH_INTERPRETER::InterpolateUntouchedY() { InterpolateUntouched(false); }

// Works contour by contour: each run of untouched points is placed between the touched points on
// either side of it. A contour without a touched point keeps its positions.
void TTH_INTERPRETER::InterpolateUntouched(bool x) {
  const uint16 bit = x ? TTH_POINT::kTouchedX : TTH_POINT::kTouchedY;
  const int n = int(std::min(points.size(), unhintedPoints.size()));
  auto fill = [&](int from, int to, int ref1, int ref2, int start, int end) {
    // Points from..to (inclusive, wrapping inside start..end) between the
    // two touched references.
    const int32 a = Axis(points[size_t(ref1)], x), v = Axis(points[size_t(ref2)], x);
    const int32 b = Axis(unhintedPoints[size_t(ref1)], x), e = Axis(unhintedPoints[size_t(ref2)], x);
    const int len = end - start + 1;
    int count = to - from;
    if (count < 0) count += len;
    // Steps are counted instead of comparing i with to, because a run may pass the end of the
    // contour and go on at its start.
    for (int k = 0, i = from; k <= count; ++k, i = i == end ? start : i + 1) {
      const int32 c = Axis(unhintedPoints[size_t(i)], x);
      SetAxis(points[size_t(i)], x, TTH_POINT::ShiftInterpolate(c, a, v, b, e));
    }
  };
  int start = 0;
  while (start < n) {
    int end = start + 1;
    while (end < n && !(points[size_t(end)].kind & TTH_POINT::kContourStart)) ++end;
    --end;
    int first = -1, last = -1;
    for (int i = start; i <= end; ++i)
      if (points[size_t(i)].touched & bit) {
        if (first < 0) first = i;
        last = i;
      }
    if (first >= 0) {
      // Behind the last touched point round to the first one.
      const int after = last == end ? start : last + 1;
      // On a contour 0 to 5 with 1 and 3 touched, this fills 4, 5 and 0 from references 3 and 1,
      // and the loop below fills 2. With a single touched point both references are that point.
      // Equal numbers mean that first and last are the contour's ends and nothing lies between
      // them.
      if (after != first) fill(after, first == start ? end : first - 1, last, first, start, end);
      int prev = first;
      for (int i = first + 1; i <= last; ++i) {
        if (!(points[size_t(i)].touched & bit)) continue;
        if (i > prev + 1) fill(prev + 1, i - 1, prev, i, start, end);
        prev = i;
      }
    }
    start = end + 1;
  }
}

// ---- Queries ----

int TTH_INTERPRETER::FindZone(int h) const {
  auto holds = [h](int e1, int e2) {
    return std::min(e1, e2) - 2 <= h && h <= std::max(e1, e2) + 2;
  };
  for (size_t i = 0; i < fontBottomZones.size(); ++i) {
    const SHINT& z = fontBottomZones[i];
    if (holds(z.position - z.width, z.position)) return int(i);
  }
  for (size_t i = 0; i < fontTopZones.size(); ++i) {
    const SHINT& z = fontTopZones[i];
    if (holds(z.position, z.position + z.width)) return int(fontBottomZones.size() + i);
  }
  return -1;
}

int TTH_INTERPRETER::FindStem(bool vertical, double dx, double dy) const {
  const std::vector<int>& widths = vertical ? vstemWidths : hstemWidths;
  const double d = std::fabs(vertical ? dx : dy);
  int best = -1;
  double bestDiff = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    const double diff = std::fabs(d - widths[i]);
    // Of two widths equally near, the earlier one is kept.
    if (best < 0 || diff < bestDiff) best = int(i), bestDiff = diff;
  }
  // The negated comparison also rejects NaN, and the limit keeps the conversion to int64 within
  // range.
  if (best < 0 || d == 0 || !(d < 1e9)) return -1;
  const int64 t = int64(std::trunc(d)) * 64, w = int64(widths[size_t(best)]) * 64;
  // The same limit as in MatchStem, so a stem found here for a distance is not dropped there for
  // being too far off. For a width of 80, distances from 40 to 160 pass.
  return std::llabs(t - w) <= std::min(t, w) ? best : -1;
}

int TTH_INTERPRETER::FindStemForPoints(bool vertical, int a, int b) const {
  // While both numbers are valid nodes the distance is taken from the glyph in font units, free of
  // scaling and its rounding. Otherwise the unhinted points are used, converted back by 1/64 and
  // upm / ppem.
  if (glyph && a >= 0 && b >= 0 && a < glyph->count && b < glyph->count) {
    const NODE* na = glyph->GetNode(a);
    const NODE* nb = glyph->GetNode(b);
    if (na && nb && na->PointCount() > 0 && nb->PointCount() > 0) {
      const SPOINT& pa = na->Point(0, 0, glyph->masters);
      const SPOINT& pb = nb->Point(0, 0, glyph->masters);
      return FindStem(vertical, double(pa.x) - pb.x, double(pa.y) - pb.y);
    }
  }
  const TTH_POINT* pa = Unhinted(a);
  const TTH_POINT* pb = Unhinted(b);
  if (!pa || !pb) return -1;
  const double f = ppem > 0 ? double(upm) / ppem : 1.0;
  return FindStem(vertical, (double(pa->x) - pb->x) / 64.0 * f, (double(pa->y) - pb->y) / 64.0 * f);
}

bool TTH_INTERPRETER::UsesPhantomPoints() const {
  const int n = int(unhintedPoints.size());
  if (n < 2) return false;
  for (int i = 0; i < Count(); ++i) {
    TTH_COMMAND* c = At(i);
    for (int k = n - 2; k < n; ++k) {
      // Deltas need their own test, because their Moves answers 0.
      if ((c->type == kTthMiddleDeltaH || c->type == kTthFinalDeltaH) && c->p[0] == k) return true;
      if (c->Moves(k)) return true;
    }
  }
  return false;
}

bool TTH_INTERPRETER::HasVerticalCommands() const {
  for (int i = 0; i < Count(); ++i)
    if (At(i)->IsVertical()) return true;
  return false;
}

// Returns the first such command in list order; an excluded of -1 leaves none out. Deltas are not
// found, as their Moves answers 0.
int TTH_INTERPRETER::FindCommandMovingPoint(bool horizontal, int excluded, int point) const {
  for (int i = 0; i < Count(); ++i) {
    TTH_COMMAND* c = At(i);
    if (i != excluded && (c->IsHorizontal() != 0) == horizontal && c->Moves(point)) return i;
  }
  return -1;
}

int TTH_INTERPRETER::FindAlignCommand(bool horizontal, int point) const {
  for (int i = 0; i < Count(); ++i) {
    const TTH_COMMAND* c = At(i);
    if (c->p[0] != point) continue;
    // In the vertical direction an alignment to a zone counts as well as a plain one.
    if (horizontal ? c->type == kTthAlignH
                   : (c->type == kTthAlignTop || c->type == kTthAlignBottom || c->type == kTthAlignV))
      return i;
  }
  return -1;
}

int TTH_INTERPRETER::FindDelta(int type, int point, int firstPpm, int lastPpm) const {
  for (int i = 0; i < Count(); ++i) {
    const TTH_COMMAND* c = At(i);
    if (c->type == type && c->p[0] == point && c->p[2] == firstPpm && c->p[3] == lastPpm) return i;
  }
  return -1;
}

int TTH_INTERPRETER::FindDeltaRange(int type, int point, int shift, int firstPpm, int lastPpm,
                                    int slack) const {
  for (int i = 0; i < Count(); ++i) {
    const TTH_COMMAND* c = At(i);
    if (c->type != type || c->p[0] != point) continue;
    // A shift of 0 matches a delta of whatever shift.
    if (shift != 0 && c->p[1] != shift) continue;
    // Both sizes must lie in the delta's range widened by slack: 12 to 15 with a slack of 1
    // accepts 11 to 16. The 64 bits keep the widening from overflowing.
    const int64 lo = int64(c->p[2]) - slack, hi = int64(c->p[3]) + slack;
    if (lo <= firstPpm && firstPpm <= hi && lo <= lastPpm && lastPpm <= hi) return i;
  }
  return -1;
}

void TTH_INTERPRETER::RemoveCommandsByDirection(bool horizontal) {
  // From the back, so that a removal does not change the numbers of the commands still to be
  // looked at. The two loops below do the same.
  for (int i = Count() - 1; i >= 0; --i)
    if ((At(i)->IsHorizontal() != 0) == horizontal) Remove(i);
}

void TTH_INTERPRETER::RemoveFinalDeltas() {
  for (int i = Count() - 1; i >= 0; --i) {
    const int t = At(i)->type;
    if (t == kTthFinalDeltaH || t == kTthFinalDeltaV) Remove(i);
  }
}

void TTH_INTERPRETER::RemoveAllDeltas() {
  for (int i = Count() - 1; i >= 0; --i) {
    const int t = At(i)->type;
    // Relies on the four delta types being numbered without another type between them.
    if (t >= kTthMiddleDeltaH && t <= kTthFinalDeltaV) Remove(i);
  }
}

void TTH_INTERPRETER::GetPointsBox(IRECT* box) const {
  // With no outline points the box stays inverted, xmin above xmax, which a caller can test for.
  box->xmin = box->ymin = 2147483647;
  box->xmax = box->ymax = -2147483647;
  // The phantom points at the end are left out, as they mark the width and not the shape.
  const size_t n = points.size() >= 2 ? points.size() - 2 : 0;
  for (size_t i = 0; i < n; ++i) {
    box->xmin = std::min(box->xmin, points[i].x);
    box->ymin = std::min(box->ymin, points[i].y);
    box->xmax = std::max(box->xmax, points[i].x);
    box->ymax = std::max(box->ymax, points[i].y);
  }
}
