// DECOMPOSE, CONVERT3, CONVERT2, REVERSE_ALL, ALIGNMENT, EXTREMES, OVERLAP,
// MAKELAYER, OPTIMIZE and BLEND.
#include <cmath>
#include <cstdio>
#include <memory>

#include "actions/action_table.h"
#include "actions/actions.h"
#include "actions/effects.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/viewxform.h"
#include "outline/blend.h"
#include "outline/booleans.h"
#include "outline/cleanup.h"
#include "outline/curveconv.h"
#include "outline/directions.h"
#include "outline/filters.h"
#include "outline/optimizer.h"
#include "outline/transform.h"

ACTION_DECOMPOSE::ACTION_DECOMPOSE(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionDecompose); }

int ACTION_DECOMPOSE::Apply(GLYPH* glyph, FONT* font, int) {
  if (!glyph || !font) return 0;
  // Components are indices into the font's glyph list, which is why this action needs the font and
  // returns 0 without it.
  glyph->Decompose(font->glyphs.get(), 1);
  return 1;
}

ACTION_CONVERT3::ACTION_CONVERT3(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionConvert3); }

int ACTION_CONVERT3::Apply(GLYPH* glyph, FONT*, int) {
  if (!glyph) return 0;
  // Links name nodes, and the conversion changes the nodes, so links are turned into hints first.
  if (glyph->hints) glyph->hints->LinksToHints(glyph);
  ToType1Curves(glyph);  // every master together, so that they stay compatible
  return 1;
}

ACTION_CONVERT2::ACTION_CONVERT2(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionConvert2); }

int ACTION_CONVERT2::Apply(GLYPH* glyph, FONT*, int) {
  if (!glyph) return 0;
  // As in ACTION_CONVERT3, the links must go before the nodes are rebuilt.
  if (glyph->hints) glyph->hints->LinksToHints(glyph);
  ToTrueTypeCurves(glyph);
  return 1;
}

// ---- REVERSE_ALL ----

ACTION_REVERSE_ALL::ACTION_REVERSE_ALL(ACTION_OWNER* o) : ACTION_FIELDS(o) {
  InitActionInfo(this, kActionReverseAll);
}

int ACTION_REVERSE_ALL::Apply(GLYPH* glyph, FONT*, int) {
  if (!glyph) return 0;
  // Reversing turns the contours whatever their present direction; the other modes set a direction
  // by convention, where 1 selects TrueType and 0 Type 1.
  if (mode == kReverse)
    glyph->ReverseAll();
  else
    FixContourDirections(glyph, mode == kTrueTypeDirection ? 1 : 0);
  glyph->DropTTData();
  return 1;
}

void ACTION_REVERSE_ALL::Describe(std::string& out) {
  // Takes over the values of the settings page first, so that the text shows the current choice.
  RefreshFromPage();
  out = shortName + " [";
  out += mode == kReverse             ? "N"
         : mode == kTrueTypeDirection ? "TT"
         : mode == kType1Direction    ? "T1"
                                      : "";
  out += "]";
}

void ACTION_REVERSE_ALL::ParseParameters(const char* text) {
  double v[1];
  // Text that does not fit the form leaves the mode unchanged.
  if (ScanParameterForms(text, {"d"}, v, 1) >= 0) mode = ParamToInt(v[0]);
}

std::string ACTION_REVERSE_ALL::FormatParameters() {
  char buf[16];
  // Four hexadecimal digits, padded with zeros: mode 1 is written as 0001.
  std::snprintf(buf, sizeof buf, "%.4X", unsigned(mode));
  return buf;
}

// ---- ALIGNMENT, EXTREMES, OVERLAP ----

ACTION_ALIGNMENT::ACTION_ALIGNMENT(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionAlignment); }

int ACTION_ALIGNMENT::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  // A negative master means all of them; otherwise the range shrinks to the one given. With 4
  // masters, -1 gives 0 to 3 and 2 gives 2 to 2.
  const int first = master >= 0 ? master : 0, last = master >= 0 ? master : glyph->masters - 1;
  for (int m = first; m <= last; ++m) {
    VIEWXFORM view;
    view.master = m;
    UpdateNodeFlags(glyph, &view);
  }
  return 1;
}

ACTION_EXTREMES::ACTION_EXTREMES(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionExtremes); }

int ACTION_EXTREMES::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  glyph->Changed();
  // New nodes may shift the numbering that links rely on, so they become hints before the loop
  // inserts nodes.
  if (glyph->hints) glyph->hints->LinksToHints(glyph);
  const int first = master >= 0 ? master : 0, last = master >= 0 ? master : glyph->masters - 1;
  for (int m = first; m <= last; ++m) MakeExtremeNodes(glyph, m, 0.2);
  return 1;
}

ACTION_OVERLAP::ACTION_OVERLAP(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionOverlap); }

int ACTION_OVERLAP::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  // A request for all masters is run with master 0.
  RemoveOverlap(glyph, master >= 0 ? master : 0, GLYPH::kBooleanAllContours);
  return 1;
}

// ---- MAKELAYER ----

ACTION_MAKELAYER::ACTION_MAKELAYER(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionMakeLayer); }

// Rebuilds one master's drawing from the others. Two masters use the other one, four use the
// corners of a two-axis design, and other counts above one return 1 with the glyph unchanged.
int ACTION_MAKELAYER::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph || !font) return 0;
  const int n = glyph->masters;
  if (n == 1) return 0;
  if (n == 2) {
    // The source is the other master: 1 for master 0, and 0 for anything else, a negative number
    // included.
    glyph->ExpandMaster(master == 0 ? 1 : 0);
    return 1;
  }
  if (n != 4) return 1;
  if (master < 0 || master >= 4 || !font->axis) return 0;
  const MM_DESIGN* d = font->axis.get();
  const int t = master;
  // Sum of the distances along both axes. With corners at 0 and 1, neighbours are 1 apart and
  // opposite corners 2, as (0,0) and (1,1) are.
  auto distance = [d, t](int i) {
    return std::fabs(d->masters[i].position[0] - d->masters[t].position[0]) +
           std::fabs(d->masters[i].position[1] - d->masters[t].position[1]);
  };
  int b = -1;
  for (int i = 0; i < 4 && i < d->masterCount; ++i)
    if (i != t && distance(i) == 2.0) {
      b = i;
      break;
    }
  // Without an opposite corner the four masters do not form the expected square, and nothing has
  // been written yet.
  if (b < 0) return 0;
  int c = -1, e = -1;
  // The two masters left over are the neighbours of the target; their order does not matter
  // because they are added.
  for (int i = 0; i < 4; ++i) {
    if (i == t || i == b) continue;
    if (c < 0) c = i;
    else if (e < 0) e = i;
  }
  NODE* node = glyph->count > 0 ? glyph->GetNode(0) : nullptr;
  // The record size depends on the number of masters, so stepping to the next node needs n.
  for (int i = 0; node && i < glyph->count; ++i, node = node->Next(n)) {
    for (int j = 0; j < node->PointCount(); ++j) {
      SPOINT& pt = node->Point(j, t, n);
      const SPOINT pc = node->Point(j, c, n), pd = node->Point(j, e, n), pb = node->Point(j, b, n);
      // Completes a parallelogram: neighbours at 120 and 150 and an opposite corner at 170 give
      // 120 + 150 - 170 = 100. The nodes must correspond across the masters for this to make
      // sense.
      pt.x = static_cast<int16>(pc.x + pd.x - pb.x);
      pt.y = static_cast<int16>(pc.y + pd.y - pb.y);
    }
  }
  // The advance follows the same rule as the points, so it stays in step with the new drawing.
  if (glyph->metrics) {
    SPOINT* a = glyph->metrics.data();
    a[t].x = static_cast<int16>(a[c].x + a[e].x - a[b].x);
    a[t].y = static_cast<int16>(a[c].y + a[e].y - a[b].y);
  }
  return 1;
}

// ---- OPTIMIZE ----

ACTION_OPTIMIZE::ACTION_OPTIMIZE(ACTION_OWNER* o) : ACTION_FIELDS(o) { InitActionInfo(this, kActionOptimize); }

int ACTION_OPTIMIZE::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  const int s = master >= 0 ? master : 0;
  // Remembers whether the node index was missing, so that only an index built here is dropped at
  // the end.
  const bool built = !glyph->indexed;
  if (built) glyph->BuildNodeIndex();
  OPTIMIZER opt;
  // Simplification 2 gives a merge distance of 10 and a hit tolerance of 3; 0 sets both to 0.
  opt.mergeDistance = 5.0 * simplification;
  opt.hitTolerance = simplification > 0 ? simplification + 1 : 0;
  // The slope limit grows by 0.02 per alignment step: 0 gives 0.02, 1 gives 0.04 and 2 gives 0.06.
  opt.maxSlope = 0.01 * (2 * alignment - 1) + 0.03;
  // BeginEdit and EndEdit must enclose the run, since the optimizer may change the nodes the hints
  // work with.
  if (glyph->hints) glyph->hints->BeginEdit(glyph);
  opt.Attach(glyph);
  opt.Run(s);
  if (glyph->hints) glyph->hints->EndEdit(glyph);
  if (built) glyph->DropNodeIndex();
  return 1;
}

void ACTION_OPTIMIZE::Describe(std::string& out) {
  RefreshFromPage();
  out = "Optimize [" + std::to_string(simplification) + "," + std::to_string(alignment) + "]";
}

void ACTION_OPTIMIZE::ParseParameters(const char* text) {
  double v[2];
  // Both numbers are needed; otherwise the two settings keep their values.
  if (ScanParameterForms(text, {"dd"}, v, 2) < 0) return;
  simplification = ParamToInt(v[0]);
  alignment = ParamToInt(v[1]);
}

std::string ACTION_OPTIMIZE::FormatParameters() { return FormatParamInts({simplification, alignment}); }

// ---- BLEND ----

ACTION_BLEND::ACTION_BLEND(ACTION_OWNER* o) : ACTION_FIELDS(o) { InitActionInfo(this, kActionBlend); }

// The blend of master m of the glyph with the mask's master m (the mask's
// only master when it has one); null when they do not match.
static std::unique_ptr<CONTOUR> BlendWithMask(GLYPH* glyph, FONT* font, int m, double ratio) {
  // The caller must have checked that the glyph has a mask, as Apply does.
  const CONTOUR& mask = *glyph->mask;
  auto one = std::make_unique<GLYPH>(1);
  {
    CONTOUR maskMaster(mask, m < mask.masters ? m : 0, nullptr);
    one->Assign(maskMaster);
  }
  auto g = std::make_unique<GLYPH>(glyph, m, nullptr);
  if (font) one->Decompose(font->glyphs.get(), 1);
  // Outlines running in opposite directions would pair the wrong points. The reversal touches the
  // copy g, not the glyph itself.
  if (IsOutlineClockwise(g.get(), 0) != IsOutlineClockwise(one.get(), 0)) g->ReverseAll();
  int matched = 0;
  std::unique_ptr<CONTOUR> c(BlendOutlines(&matched, one.get(), g.get(), 0, 0, ratio));
  if (!matched || !c) return nullptr;
  return c;
}

int ACTION_BLEND::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph || !glyph->mask) return 0;
  const int M = glyph->masters;
  // A master beyond the last falls back to 0, while a negative one is kept and means all masters.
  if (master >= M) master = 0;
  const double ratio = amount * 0.01;
  // The nodes change: links become plain hints first, so that they do not
  // name other nodes afterwards, and the node-bound data goes.
  auto prepare = [glyph]() {
    if (glyph->hints) glyph->hints->LinksToHints(glyph);
    glyph->Changed();
  };
  if (M == 1) {
    // With no match the glyph stays as it is, hints included, because prepare runs only once there
    // is a result; the action still returns 1.
    std::unique_ptr<CONTOUR> c = BlendWithMask(glyph, font, 0, ratio);
    if (c) {
      prepare();
      glyph->Assign(*c);
    }
    return 1;
  }
  // Several masters: each master blends with the mask's same master, and
  // the results are written only when they fit together.
  GLYPH out(glyph);
  if (out.hints) out.hints->LinksToHints(&out);
  const int first = master >= 0 ? master : 0, last = master >= 0 ? master : M - 1;
  for (int m = first; m <= last; ++m) {
    // Reads from the untouched glyph, not from out, so a master already written does not influence
    // the next.
    std::unique_ptr<CONTOUR> c = BlendWithMask(glyph, font, m, ratio);
    if (!c) return NoteNotWritten(glyph, kEffectIncompatible);
    // When all masters are blended, the first result replaces the outline and sets the node
    // structure the later ones must fit. A single chosen master, even 0, has to fit the existing
    // structure instead.
    if (master < 0 && m == 0) {
      out.Changed();
      out.AssignMaster(c.get(), 0);
    } else if (!WriteMasterDrawing(&out, *c, m, nullptr)) {
      return NoteNotWritten(glyph, kEffectIncompatible);
    }
  }
  out.Changed();
  // The glyph changes only here, so a failure at any master before this leaves it as it was.
  glyph->CopyFrom(&out);
  return 1;
}

void ACTION_BLEND::Describe(std::string& out) {
  RefreshFromPage();
  out = "Blend " + std::to_string(amount);
}

void ACTION_BLEND::ParseParameters(const char* text) {
  double v[1];
  // The number is read as a real and then converted, so the amount is kept as a whole percentage.
  if (ScanParameterForms(text, {"f"}, v, 1) >= 0) amount = ParamToInt(v[0]);
}

std::string ACTION_BLEND::FormatParameters() { return FormatParamInts({amount}); }
