// BOLD, COLLEGE, SHADOW, 3D, 3DROTATE, GRADIENT, RANDOM and ENVELOPE. Five
// of them set up an outline effect (actions/effects.h) and call it; BOLD,
// RANDOM and ENVELOPE work on the outline engines themselves. Every one but
// 3DROTATE and RANDOM keeps the designs of a glyph of several masters as the
// effects do (RewriteByMasters): a result that cannot be written leaves the
// glyph as it was, answers 0 and puts a line on the caller's message list.
#include <cmath>
#include <memory>

#include "actions/action_table.h"
#include "actions/actions.h"
#include "actions/effects.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/options.h"
#include "outline/blend.h"
#include "outline/cleanup.h"
#include "outline/curveconv.h"
#include "outline/envelope.h"
#include "outline/overlap.h"
#include "outline/parallel.h"
#include "outline/transform.h"

namespace {

// Without loaded options the answer is true. BoldFrom then copies the open contours aside before
// the union and puts them back afterwards.
bool NotFillOpen() { return g_options ? g_options->EditNotFillOpen != 0 : true; }

const EXARRAY<GLYPH*>* GlyphsOf(const FONT* font) { return font ? font->glyphs.get() : nullptr; }

// The effects that grow the glyph by an offset want master s not clockwise;
// the glyph is reversed around the call when it is.
bool RunOffsetEffect(EFFECT_BASE& effect, GLYPH* work, FONT* font, int s) {
  // The steps up to the reversal prepare the working copy for master s. RewriteFrom is called
  // directly, because RewriteByMasters has already chosen the master and made the copy.
  work->Changed();
  if (work->hints) work->hints->LinksToHints(work);
  const bool reversed = IsOutlineClockwise(work, s) != 0;
  if (reversed) work->ReverseAll();
  const bool ok = effect.RewriteFrom(work, font, s);
  // The glyph is turned back even when the effect failed. Contours that the effect appended are
  // turned together with the old ones, so their directions relative to each other, which decide
  // what is filled, stay as the effect set them.
  if (reversed) work->ReverseAll();
  return ok;
}

// Only kEffectWritten becomes 1. Every other code goes to NoteNotWritten, and its return value is
// the answer of the action.
int Outcome(ACTION_BASE* action, GLYPH* glyph, int result) {
  return result == kEffectWritten ? 1 : action->NoteNotWritten(glyph, result);
}

}  // namespace

// ---- BOLD ----

ACTION_BOLD::ACTION_BOLD(ACTION_OWNER* o) : ACTION_FIELDS(o) { InitActionInfo(this, kActionBold); }

// One run of BOLD from source master s. all: every master of the glyph
// becomes the result (mode 0); otherwise master s is fitted into the glyph's
// node structure with the matcher, or the result goes to the mask.
int ACTION_BOLD::BoldFrom(GLYPH* glyph, FONT* font, int s, bool all) {
  // Three states are changed for the run and remembered in locals: the mask swap, the node index
  // and the contour direction. Each is undone at the end only if it was changed here, so an early
  // return added in between would have to undo them too.
  const bool swapped = glyph->swapped != 0;
  if (swapped) glyph->SwapMask(0);
  glyph->Changed();
  if (glyph->hints) glyph->hints->LinksToHints(glyph);
  const bool builtIndex = !glyph->indexed;
  if (builtIndex) glyph->BuildNodeIndex();
  const int M = glyph->masters;
  const bool reversed = IsOutlineClockwise(glyph, s) != 0;
  if (reversed) glyph->ReverseAll();

  std::unique_ptr<CONTOUR> o;
  {
    // The weights set the offset for each axis separately. Join 3 is the mode that OffsetOutline
    // in the effects uses as well; rounded corners choose join 1 instead.
    PARALLEL par(glyph, s);
    par.horizontal = hWeight;
    par.vertical = vWeight;
    par.join = roundCorners ? 1 : 3;
    par.Build(0);
    o = std::move(par.result);
  }
  // Build can leave no result. An empty outline then stands in, so the steps below need no null
  // test.
  if (!o) o = std::make_unique<CONTOUR>(M);
  // The union below is fed with kIterateSkipOpen, so open contours would be lost in it. They are
  // copied from the offset outline first and appended to the cleaned result.
  std::unique_ptr<CONTOUR> k(NotFillOpen() ? o->CopyOpenContours() : nullptr);
  OVERLAP engine;
  engine.Begin();
  o->Iterate(&engine, s, -1, CONTOUR::kIterateSkipOpen);
  engine.End();
  const int err = engine.Resolve(kOverlapOrient);

  // The factor takes a height of 70% of the em, grown by vWeight at top and bottom, back to what
  // it was. With 1000 units per em and vWeight 20, L is 700 and f is 700 / 740, about 0.946.
  double f = 1.0;
  if (keepDimensions) {
    const int U = font ? font->info.upm : 1000;
    const int L = static_cast<int>(U * 0.7);
    f = double(L) / (L + 2 * vWeight);
  }
  std::unique_ptr<CONTOUR> r;
  if (err != 0) {
    // This outline still holds its open contours, so k is appended only on the other path. Here o
    // is given away and must not be used afterwards.
    r = std::move(o);  // the offset outline without overlap removal
  } else {
    r = std::make_unique<CONTOUR>(M);
    {
      SIMPLE_ITERATOR sink(r.get());
      engine.Kept().Emit(&sink);
    }
    if (k) r->AppendNodeRecords(k.get(), 0, k->count);
  }
  // Growing pushes the foot of the letter down by vWeight. Shifting up first puts it back on the
  // baseline, and scaling about y = 0 then keeps it there: with vWeight 20 a letter from 0 to 700
  // becomes -20 to 720, then 0 to 740, then 0 to 700.
  const SPOINT up(0, vWeight);
  // The box is measured at the time of the call, after the shift. Its horizontal middle is the
  // fixed point, so the letter shrinks evenly from left and right.
  auto scaleAboutMiddle = [&](int m) {
    SRECT box;
    glyph->GetBounds(m, &box, GlyphsOf(font), 0.0);
    const SPOINT centre(static_cast<int16>((int32(box.xmin) + int32(box.xmax)) / 2), 0);
    Scale(glyph, m, f, f, centre, GLYPH::kTransformHints | GLYPH::kTransformGuides);
  };
  if (mode == 0) {
    int status = 1;
    if (all || M == 1) {
      glyph->TakeData(r.get());
    } else {
      // What counts here is the status and the change made to the glyph itself; the returned
      // outline is held only so that it is freed. Status 0 means no match, and the result then
      // goes to the mask, which is created on demand with the glyph's master count.
      std::unique_ptr<CONTOUR> unused(BlendOutlines(&status, r.get(), glyph, 0, s, -1.0));
      if (status == 0) {
        if (!glyph->mask) {
          glyph->mask = std::make_unique<CONTOUR>(M);
          glyph->mask->Init(M);
        }
        glyph->mask->AssignMaster(r.get(), 0);
        for (int m = 0; m < M && m < kMaxMasters; ++m) glyph->maskMetrics[m] = glyph->metrics[m];
      }
    }
    // After a failed match the drawing was not replaced, so it must not be shifted or scaled.
    if (keepDimensions && status != 0) {
      if (all) {
        SRECT box;
        glyph->GetBounds(s, &box, GlyphsOf(font), 0.0);
        Shift(glyph, -1, &up, 1);
        // All masters hold the same outline here, so one centre taken from master s serves them
        // all and keeps them equal. The box is measured before the shift, which is harmless
        // because the shift moves only in y.
        const SPOINT centre(static_cast<int16>((int32(box.xmin) + int32(box.xmax)) / 2), 0);
        for (int m = 0; m < M; ++m)
          Scale(glyph, m, f, f, centre, GLYPH::kTransformHints | GLYPH::kTransformGuides);
      } else {
        Shift(glyph, s, &up, 1);
        scaleAboutMiddle(s);
      }
    }
  } else if (mode == 1) {
    // The original contours are reversed and the grown outline is added around them. The two run
    // in opposite directions, so the old letter is cut out of the grown one and a line of the
    // given weight remains.
    glyph->ExpandMaster(s);
    glyph->ReverseAll();
    glyph->AppendNodeRecords(r.get(), 0, r->count);
    if (keepDimensions)
      for (int m = 0; m < M; ++m) {
        Shift(glyph, m, &up, 1);
        scaleAboutMiddle(m);
      }
  }
  // In outline mode this also turns the appended contours, which keeps them opposite to the
  // original ones.
  if (reversed) glyph->ReverseAll();
  if (builtIndex) glyph->DropNodeIndex();
  if (swapped) glyph->SwapMask(0);
  return 1;
}

// A negative master means all masters, and one past the end means master 0. A glyph with fewer
// than two nodes is refused with 0 and without a message.
int ACTION_BOLD::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph || glyph->count < 2) return 0;
  if (master >= glyph->masters) master = 0;
  if (mode == 0 && master >= 0 && glyph->masters > 1) {
    // One master of several: fitted into the glyph's nodes, else the mask.
    GLYPH work(glyph);
    // The work copy is taken over whether or not the matcher succeeded, because after a failed
    // match it carries the result in its mask. That is why this case does not go through
    // RewriteByMasters, which would reject such a result.
    BoldFrom(&work, font, master, false);
    glyph->CopyFrom(&work);
    return 1;
  }
  // Passing true lets each run replace its whole working copy. RewriteByMasters then takes only
  // the drawing of master s from it.
  return Outcome(this, glyph, RewriteByMasters(glyph, master, [&](GLYPH* work, int s) {
                   return BoldFrom(work, font, s, true) != 0;
                 }));
}

// The page is read back first so that the text shows its values. Weights 20 and 10 with both flags
// set give "Bold (20, 10) KR".
void ACTION_BOLD::Describe(std::string& out) {
  RefreshFromPage();
  out = std::string(mode == 1 ? "Outline (" : "Bold (") + std::to_string(hWeight) + ", " +
        std::to_string(vWeight) + ") ";
  if (keepDimensions) out += "K";
  if (roundCorners) out += "R";
}

void ACTION_BOLD::ParseParameters(const char* text) {
  double v[5];
  // A text that fits no form changes no field. The order of the values here must stay the one
  // FormatParameters writes.
  if (ScanParameterForms(text, {"ffddd"}, v, 5) < 0) return;
  hWeight = static_cast<int16>(ParamToInt(v[0]));
  vWeight = static_cast<int16>(ParamToInt(v[1]));
  keepDimensions = ParamToInt(v[2]);
  roundCorners = ParamToInt(v[3]);
  mode = ParamToInt(v[4]);
}

std::string ACTION_BOLD::FormatParameters() {
  return FormatParamInts({hWeight, vWeight, keepDimensions, roundCorners, mode});
}

// ---- COLLEGE ----

ACTION_COLLEGE::ACTION_COLLEGE(ACTION_OWNER* o) : ACTION_FIELDS(o) { InitActionInfo(this, kActionCollege); }

// Distance is the gap and weight the line. With 10 and 20 the effect draws offsets at 10 and 30,
// uses the inner one as a hole, and scales the whole back: a letter 500 wide grows to 560 and is
// scaled by 500 / 560.
int ACTION_COLLEGE::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph) return 0;
  EFFECT_COLLEGE effect;
  effect.distance = distance;
  effect.weight = weight;
  return Outcome(this, glyph, RewriteByMasters(glyph, master, [&](GLYPH* work, int s) {
                   return RunOffsetEffect(effect, work, font, s);
                 }));
}

void ACTION_COLLEGE::Describe(std::string& out) {
  RefreshFromPage();
  out = "College D:" + std::to_string(distance) + " O:" + std::to_string(weight);
}

void ACTION_COLLEGE::ParseParameters(const char* text) {
  double v[2];
  if (ScanParameterForms(text, {"ff"}, v, 2) < 0) return;
  distance = ParamToInt(v[0]);
  weight = ParamToInt(v[1]);
}

std::string ACTION_COLLEGE::FormatParameters() { return FormatParamInts({distance, weight}); }

// ---- SHADOW, 3D ----

ACTION_SHADOW::ACTION_SHADOW(ACTION_OWNER* o, int typeId) : ACTION_FIELDS(o) { InitActionInfo(this, typeId); }

int ACTION_SHADOW::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph) return 0;
  EFFECT_SHADOW shadow;
  EFFECT_3D extrusion;
  shadow.shift = extrusion.shift = SPOINT(hShift, vShift);
  shadow.weight = extrusion.weight = weight;
  // Both effects are filled with the same values and the action type picks the one that runs. The
  // cast gives the two branches the common base type, so the reference binds to the chosen object
  // and not to a copy.
  EFFECT_BASE& effect = type == kAction3D ? static_cast<EFFECT_BASE&>(extrusion) : shadow;
  return Outcome(this, glyph, RewriteByMasters(glyph, master, [&](GLYPH* work, int s) {
                   return RunOffsetEffect(effect, work, font, s);
                 }));
}

void ACTION_SHADOW::Describe(std::string& out) {
  RefreshFromPage();
  out = std::string(type == kAction3D ? "3D Extrude (" : "Shadow (") + std::to_string(hShift) + ", " +
        std::to_string(vShift) + ") " + std::to_string(weight);
}

void ACTION_SHADOW::ParseParameters(const char* text) {
  double v[3];
  if (ScanParameterForms(text, {"fff"}, v, 3) < 0) return;
  // The shifts are narrowed to 16 bits because Apply puts them into an SPOINT.
  hShift = static_cast<int16>(ParamToInt(v[0]));
  vShift = static_cast<int16>(ParamToInt(v[1]));
  weight = ParamToInt(v[2]);
}

std::string ACTION_SHADOW::FormatParameters() { return FormatParamInts({hShift, vShift, weight}); }

// ---- 3DROTATE ----

ACTION_3DROTATE::ACTION_3DROTATE(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kAction3DRotate); }

int ACTION_3DROTATE::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph) return 0;
  EFFECT_3DROTATE effect;
  effect.yRotation = yRotation;
  effect.zRotation = zRotation;
  effect.viewDistance = viewDistance;
  // The effect moves points in place and neither adds nor removes nodes, so the masters still
  // match each other and no fitting is needed. Its return value can be ignored, since it answers
  // kEffectWritten on every path.
  effect.Apply(glyph, font, master);
  return 1;
}

void ACTION_3DROTATE::Describe(std::string& out) {
  RefreshFromPage();
  out = "3D Rotate (" + FormatParamFixed(RadiansToDegrees(yRotation), 2) + ", " +
        FormatParamFixed(RadiansToDegrees(zRotation), 2) + ")";
}

void ACTION_3DROTATE::PageToValues() {
  if (!page) return;
  // The page holds degrees and the fields hold radians; the factor is pi / 180, so 45 becomes
  // 0.785398. Without a page the fields keep their values.
  yRotation = PageVar(0) * 0.017453292519943295;
  zRotation = PageVar(1) * 0.017453292519943295;
}

void ACTION_3DROTATE::ValuesToPage() { SetPageVars({RadiansToDegrees(yRotation), RadiansToDegrees(zRotation)}); }

// The text holds radians; the view distance is not kept in it.
void ACTION_3DROTATE::ParseParameters(const char* text) {
  double v[2];
  if (ScanParameterForms(text, {"ff"}, v, 2) < 0) return;
  yRotation = v[0];
  zRotation = v[1];
}

std::string ACTION_3DROTATE::FormatParameters() {
  // Six decimals are enough for the two shown by Describe: 45 degrees is written as 0.785398 and
  // reads back as about 44.99999, shown as 45.00.
  return FormatParamFixed(yRotation, 6) + " " + FormatParamFixed(zRotation, 6);
}

// ---- GRADIENT ----

ACTION_GRADIENT::ACTION_GRADIENT(ACTION_OWNER* o) : ACTION_FIELDS(o) {
  InitActionInfo(this, kActionGradient);
  if (g_options) {
    // The bands span from descender to ascender by default. Without options the members keep the
    // values they were declared with.
    begin = g_options->exportSettings.FitDescender;
    end = g_options->exportSettings.FitAscender;
  }
}

int ACTION_GRADIENT::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph) return 0;
  EFFECT_GRADIENT effect;
  effect.unused = fifth;
  effect.direction = direction;
  effect.beginPosition = begin;
  effect.endPosition = end;
  effect.stripes = stripes;
  // The lambda below calls RewriteFrom directly and so passes by the same test in
  // EFFECT_GRADIENT::Apply. RewriteFrom divides by stripes, so zero must be stopped here.
  if (!font || stripes == 0) return 1;  // the effect changes nothing
  return Outcome(this, glyph, RewriteByMasters(glyph, master, [&](GLYPH* work, int s) {
                   if (work->hints) work->hints->LinksToHints(work);
                   // RewriteFrom subtracts horizontal bands whose thickness changes from step to
                   // step. With begin -200, end 800, 4 stripes and a direction other than 1, a
                   // step is 250: the lowest band runs from -100 to -50 and the highest from 575
                   // to 775. Direction 1 reverses the thicknesses.
                   return effect.RewriteFrom(work, font, s);
                 }));
}

void ACTION_GRADIENT::Describe(std::string& out) {
  RefreshFromPage();
  out = "Gradient " + std::to_string(stripes) + " [" + std::to_string(begin) + ", " + std::to_string(end) +
        "] O:" + std::to_string(fifth) + " " + (direction == 1 ? "B-T" : "T-B");
}

void ACTION_GRADIENT::ParseParameters(const char* text) {
  double v[5];
  if (ScanParameterForms(text, {"fffff"}, v, 5) < 0) return;
  begin = ParamToInt(v[0]);
  end = ParamToInt(v[1]);
  stripes = ParamToInt(v[2]);
  direction = ParamToInt(v[3]);
  fifth = ParamToInt(v[4]);
}

// This order is the one ParseParameters reads; Describe shows the same values in another order.
std::string ACTION_GRADIENT::FormatParameters() { return FormatParamInts({begin, end, stripes, direction, fifth}); }

// ---- RANDOM ----

ACTION_RANDOM::ACTION_RANDOM(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionRandom); }

int ACTION_RANDOM::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  const int M = glyph->masters;
  if (master >= M) master = 0;
  // A negative master walks through all masters, otherwise first and last are the same. Only
  // coordinates change, so the node structure shared by the masters is kept.
  const int first = master >= 0 ? master : 0, last = master >= 0 ? master : M - 1;
  glyph->DropTrueType();
  SPOINT previous[kMaxMasters];
  auto offset = [this](int32 a) {
    const double r = double(random());
    // The factor equals 2 / 32767, so r = 0 gives a and r = 32767 gives -a. For r in that range
    // the offset lies between -a and a, rounded towards zero.
    return static_cast<int32>(std::trunc(a - a * r * 0.00006103701895199438));
  };
  for (int i = 0; i < glyph->count; ++i) {
    NODE* node = glyph->GetNode(i);
    const NODE* reference = nullptr;
    // A contour's first node has no node before it, so its distance is measured from the last node
    // of the same contour. That node comes later in the loop and has not been moved yet.
    if (node->Type() == nMOVE) reference = glyph->GetNode(glyph->GetContourEnd(i));
    for (int m = first; m <= last; ++m) {
      const SPOINT p = node->Point(0, m, M);
      const SPOINT ref = reference ? reference->Point(0, m, M) : previous[m];
      const double dx = int16(uint16(p.x - ref.x)), dy = int16(uint16(p.y - ref.y));
      const double d = std::sqrt(dx * dx + dy * dy);
      // The largest move grows with the distance from the node before: at a distance of 200 and 5
      // percent it is 10 units. A node lying on its reference point gets 0 and stays put.
      const int32 ax = RoundInt(d * 0.01 * hPercent), ay = RoundInt(d * 0.01 * vPercent);
      // The point is saved before the loop below moves it, so the next distance is measured
      // between original positions and the shifts do not build up along the contour.
      previous[m] = p;
      for (int j = 0; j < node->PointCount(); ++j) {
        SPOINT& q = node->Point(j, m, M);
        // Each point of the node, control points included, gets its own draws, horizontal first
        // and vertical second.
        const int32 mx = offset(ax);
        const int32 my = offset(ay);
        q.x = static_cast<int16>(uint16(q.x + mx));
        q.y = static_cast<int16>(uint16(q.y + my));
      }
    }
  }
  return 1;
}

void ACTION_RANDOM::Describe(std::string& out) {
  RefreshFromPage();
  out = "Random [" + std::to_string(hPercent) + "% " + std::to_string(vPercent) + "%]";
}

void ACTION_RANDOM::PageToValues() {
  if (!page) return;
  // Page: horizontal, vertical, proportional offset.
  hPercent = static_cast<int16>(ParamToInt(PageVar(0)));
  // With the proportional box set, the vertical value on the page is ignored and follows the
  // horizontal one.
  vPercent = PageVar(2) != 0.0 ? hPercent : static_cast<int16>(ParamToInt(PageVar(1)));
}

void ACTION_RANDOM::ValuesToPage() {
  // The proportional flag is not stored but derived: equal percentages, even if entered
  // separately, show it as set.
  SetPageVars({double(hPercent), double(vPercent), hPercent == vPercent ? 1.0 : 0.0});
}

void ACTION_RANDOM::ParseParameters(const char* text) {
  double v[2];
  if (ScanParameterForms(text, {"ff"}, v, 2) < 0) return;
  hPercent = static_cast<int16>(ParamToInt(v[0]));
  vPercent = static_cast<int16>(ParamToInt(v[1]));
}

std::string ACTION_RANDOM::FormatParameters() { return FormatParamInts({hPercent, vPercent}); }

// ---- ENVELOPE ----

ACTION_ENVELOPE::ACTION_ENVELOPE(ACTION_OWNER* o) : ACTION_FIELDS(o) { InitActionInfo(this, kActionEnvelope); }

// The warped outline of master s of the glyph into a new outline of the
// glyph's master count.
std::unique_ptr<CONTOUR> ACTION_ENVELOPE::Warp(GLYPH* glyph, int s) {
  SRECT box;
  glyph->GetBounds(s, &box, nullptr, 0.0);
  IPOINT points[kEnvelopePoints];
  InitEnvelope(box.xmin, box.ymin, box.xmax, box.ymax, points);
  // The table values are fractions of half the box, so the same shape fits every glyph size.
  const int32 W = RoundInt((int32(box.xmax) - box.xmin) * 0.5), H = RoundInt((int32(box.ymax) - box.ymin) * 0.5);
  const double g = force * 0.01;
  // An unknown shape number is drawn as shape 0, while the field keeps its value.
  const int sh = shape >= 0 && shape < 8 ? shape : 0;
  for (int i = 0; i < kEnvelopePoints; ++i) {
    // The factor equals 1 / 32767, which brings draws from 0 to 32767 into 0 to g. One draw serves
    // both x and y, so a point moves a random part of the way in its table direction.
    const double gi = randomize ? random() * g * 0.00003051850947599719 : g;
    // For a box 600 wide W is 300. Shape 3 at force 50 moves point 9 by 300 * 0.3 * 0.5 = 45 units
    // to the right and point 21 as far to the left.
    points[i].x += RoundInt(W * kShapes[sh][i] * gi);
    points[i].y += RoundInt(H * kShapes[sh][24 + i] * gi);
  }
  CURVE curves[kEnvelopeCurves];
  // The curves are made from the displaced points, so this must follow the loop.
  EnvelopeToCurves(curves, points);
  auto out = std::make_unique<CONTOUR>(glyph->masters);
  // The chain is built from its end, as each stage takes a pointer to the next: the glyph feeds
  // toCurves, that feeds warp, and that writes through sink into out. Segments become curves
  // before the warp so that straight sides can bend.
  SIMPLE_ITERATOR sink(out.get());
  const VECTOR rect(box.xmin, box.ymin, box.xmax, box.ymax);
  WARP_ENVELOPE warp(&sink, rect, curves);
  TO_CURVES_ITERATOR toCurves(&warp);
  glyph->Iterate(&toCurves, s, 0, 0);
  return out;
}

int ACTION_ENVELOPE::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  if (master >= glyph->masters) master = 0;
  if (master >= 0 && glyph->masters > 1) {
    // One master of several: the warped master is fitted into the glyph's
    // nodes by the matcher; without a match nothing is written.
    GLYPH work(glyph);
    work.Changed();
    if (work.hints) work.hints->LinksToHints(&work);
    std::unique_ptr<CONTOUR> t = Warp(&work, master);
    int status = 0;
    std::unique_ptr<CONTOUR> unused(BlendOutlines(&status, t.get(), &work, 0, master, 1.0));
    // The matcher worked on a copy, which is dropped here, so the glyph stays untouched.
    if (!status) return NoteNotWritten(glyph, kEffectIncompatible);
    glyph->CopyFrom(&work);
    return 1;
  }
  return Outcome(this, glyph, RewriteByMasters(glyph, master, [&](GLYPH* work, int s) {
                   work->Changed();
                   if (work->hints) work->hints->LinksToHints(work);
                   std::unique_ptr<CONTOUR> t = Warp(work, s);
                   work->TakeData(t.get());
                   // The warp itself reports no failure. A refusal can come only from
                   // RewriteByMasters, when the masters' results do not fit together.
                   return true;
                 }));
}

void ACTION_ENVELOPE::Describe(std::string& out) {
  RefreshFromPage();
  out = "Envelope " + std::to_string(shape) + " F:" + std::to_string(force);
  if (randomize) out += " R";
}

void ACTION_ENVELOPE::ParseParameters(const char* text) {
  double v[3];
  if (ScanParameterForms(text, {"fff"}, v, 3) < 0) return;
  shape = ParamToInt(v[0]);
  force = ParamToInt(v[1]);
  randomize = ParamToInt(v[2]);
}

std::string ACTION_ENVELOPE::FormatParameters() { return FormatParamInts({shape, force, randomize}); }

// Each row holds 24 x values, then 24 y values. Points 0 to 6 run along the top from left to
// right, 7 to 11 down the right side, 12 to 18 along the bottom from right to left, and 19 to 23
// up the left side. This is why the wave in shape 6 has opposite signs in its top and bottom lists
// although both edges bend alike. In shape 7 the value 0.4 moves a top corner inwards by a fifth
// of the width at force 100.
const double ACTION_ENVELOPE::kShapes[8][48] = {
    // 0
    {0.187702, 0.0517799, 0, 0, 0, -0.0550162, -0.187702, 0.02589, 0.18123, 0.18123, 0.18123, 0.0679612,
     -0.190939, -0.0776699, 0, 0, 0, 0.0614887, 0.174757, -0.0517799, -0.18123, -0.18123, -0.18123, -0.0194175,
     -0.191136, -0.00277008, 0.099723, 0.099723, 0.099723, -0.0110803, -0.202216, -0.0775623, -0.00277008,
     -0.00277008, -0.00277008, 0.105263, 0.188366, -0.0221607, -0.105263, -0.105263, -0.105263, -0.00277008,
     0.207756, 0.0941828, -0.00277008, -0.00277008, -0.00277008, -0.0609418},
    // 1
    {0.517799, 0.517799, 0.478964, 0.478964, 0.478964, 0.394822, 0.394822, 0.236246, 0.0938511, -0.0679612,
     -0.220065, -0.36246, -0.527508, -0.527508, -0.498382, -0.498382, -0.498382, -0.411003, -0.411003, -0.245955,
     -0.0938511, 0.0550162, 0.220065, 0.375405,
     -0.00277008, -0.00277008, -0.00277008, -0.00277008, -0.00277008, -0.00277008, -0.00277008, -0.0110803,
     0.00831025, -0.00277008, 0.00831025, 0.0193906, -0.00277008, -0.00277008, -0.00277008, -0.00277008,
     -0.00277008, -0.00277008, -0.00277008, 0.0193906, 0.0166205, -0.00277008, 0.0221607, 0.0249307},
    // 2: shape 1 mirrored
    {-0.517799, -0.517799, -0.478964, -0.478964, -0.478964, -0.394822, -0.394822, -0.236246, -0.0938511, 0.0679612,
     0.220065, 0.36246, 0.527508, 0.527508, 0.498382, 0.498382, 0.498382, 0.411003, 0.411003, 0.245955,
     0.0938511, -0.0550162, -0.220065, -0.375405,
     -0.00277008, -0.00277008, -0.00277008, -0.00277008, -0.00277008, -0.00277008, -0.00277008, -0.0110803,
     0.00831025, -0.00277008, 0.00831025, 0.0193906, -0.00277008, -0.00277008, -0.00277008, -0.00277008,
     -0.00277008, -0.00277008, -0.00277008, 0.0193906, 0.0166205, -0.00277008, 0.0221607, 0.0249307},
    // 3: inflate (the side middles pushed out)
    {0, 0, 0, 0, 0, 0, 0, 0.166667, 0.266667, 0.3, 0.266667, 0.166667,
     0, 0, 0, 0, 0, 0, 0, -0.166667, -0.266667, -0.3, -0.266667, -0.166667,
     0, 0.166667, 0.266667, 0.3, 0.266667, 0.166667, 0, 0, 0, 0, 0, 0,
     0, -0.166667, -0.266667, -0.3, -0.266667, -0.166667, 0, 0, 0, 0, 0, 0},
    // 4: pinch (the side middles pulled in)
    {0, 0, 0, 0, 0, 0, 0, -0.166667, -0.266667, -0.3, -0.266667, -0.166667,
     0, 0, 0, 0, 0, 0, 0, 0.166667, 0.266667, 0.3, 0.266667, 0.166667,
     0, -0.166667, -0.266667, -0.3, -0.266667, -0.166667, 0, 0, 0, 0, 0, 0,
     0, 0.166667, 0.266667, 0.3, 0.266667, 0.166667, 0, 0, 0, 0, 0, 0},
    // 5: arch (top and bottom bent upwards)
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
     0, 0.194444, 0.311111, 0.35, 0.311111, 0.194444, 0, 0, 0, 0, 0, 0,
     0, 0.194444, 0.311111, 0.35, 0.311111, 0.194444, 0, 0, 0, 0, 0, 0},
    // 6: wave (top and bottom one period of a sine)
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
     0, -0.173205, -0.173205, 0, 0.173205, 0.173205, 0, 0, 0, 0, 0, 0,
     0, 0.173205, 0.173205, 0, -0.173205, -0.173205, 0, 0, 0, 0, 0, 0},
    // 7: perspective (the top narrower)
    {0.4, 0.266667, 0.133333, 0, -0.133333, -0.266667, -0.4, -0.333333, -0.266667, -0.2, -0.133333, -0.066667,
     0, 0, 0, 0, 0, 0, 0, 0.066667, 0.133333, 0.2, 0.266667, 0.333333,
     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
