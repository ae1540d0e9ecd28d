// REMOVE, AUTOHINT, TT_AUTOHINT, AUTOREPLACE, TOLINKS, TOHINTS and DROP_TTH.
#include <cstdio>

#include "actions/action_table.h"
#include "actions/actions.h"
#include "hinting/tthinterp.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "outline/autohint.h"
#include "outline/hintreplace.h"

// ---- REMOVE ----

ACTION_REMOVE::ACTION_REMOVE(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionRemove); }

// Links go only together with the hints of their own direction, so kLinks alone removes nothing.
// Guides have their own bits and are cleared whether or not the glyph has hints. The result is 1
// for any glyph, even when there was nothing to remove.
int ACTION_REMOVE::Apply(GLYPH* glyph, FONT*, int) {
  if (!glyph) return 0;
  if (GLYPHHINTS* h = glyph->hints.get()) {
    for (int dir = 1; dir <= 2; ++dir) {
      if (!(flags & (dir == 1 ? kHorizontal : kVertical))) continue;
      h->Hints(dir)->Clear();
      if (flags & kLinks) (dir == 1 ? h->hLinks : h->vLinks).reset();
      // Clearing one direction already drops the replacement data for both, since it was built for
      // the full set of hints.
      h->ClearReplacement();
    }
    glyph->CheckHintsValid();
  }
  if (GLYPHGUIDES* g = glyph->guides.get()) {
    if (flags & kHGuides) g->hGuides->Clear();
    if (flags & kVGuides) g->vGuides->Clear();
  }
  return 1;
}

// Two groups, hints then guides: both hint directions with links plus horizontal guides give "[BL
// H]", no flags at all "[N N]". The page is read first so that the text shows its current boxes.
void ACTION_REMOVE::Describe(std::string& out) {
  RefreshFromPage();
  auto letter = [](bool h, bool v) { return h && v ? "B" : h ? "H" : v ? "V" : "N"; };
  out = shortName + " [" + letter(flags & kHorizontal, flags & kVertical);
  if (flags & kLinks) out += "L";
  out += " ";
  out += letter(flags & kHGuides, flags & kVGuides);
  out += "]";
}

void ACTION_REMOVE::PageToValues() {
  if (!page) return;
  // Page: the five boxes in the order of the bits.
  static const uint16 kBits[] = {kHorizontal, kVertical, kLinks, kHGuides, kVGuides};
  // Rebuilt from zero, so a bit without a box does not survive. The order of kBits has to match
  // the list in ValuesToPage.
  flags = 0;
  for (int i = 0; i < 5; ++i)
    if (PageVar(i) != 0.0) flags |= kBits[i];
}

void ACTION_REMOVE::ValuesToPage() {
  SetPageVars({double((flags & kHorizontal) != 0), double((flags & kVertical) != 0),
               double((flags & kLinks) != 0), double((flags & kHGuides) != 0),
               double((flags & kVGuides) != 0)});
}

void ACTION_REMOVE::ParseParameters(const char* text) {
  double v[1];
  // A text that does not scan leaves the flags as they were. The form is the counterpart of the
  // four hex digits that FormatParameters writes.
  if (ScanParameterForms(text, {"x"}, v, 1) < 0) return;
  flags = static_cast<uint16>(ParamToInt(v[0]));
}

std::string ACTION_REMOVE::FormatParameters() {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.4X", unsigned(flags));
  return buf;
}

// ---- AUTOHINT ----

int AutohintZones(const FONT* font, int master, SHINT zones[kAutohintZones]) {
  // Position and width alternate in raw. Every slot is filled beforehand because all
  // kAutohintZones pairs are copied out, not just the count that the font reports; without a font
  // the count is 0.
  int16 raw[2 * kAutohintZones];
  for (int i = 0; i < kAutohintZones; ++i) {
    raw[2 * i] = 0;
    raw[2 * i + 1] = 21;
  }
  int count = 0;
  if (font) font->GetAlignmentZones(raw, &count, master);
  for (int i = 0; i < kAutohintZones; ++i) zones[i] = SHINT{raw[2 * i], raw[2 * i + 1]};
  return count;
}

ACTION_AUTOHINT::ACTION_AUTOHINT(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionAutohint); }

int ACTION_AUTOHINT::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph || glyph->count < 2) return 0;
  // "Every master" (a negative index) falls back to master 0, for the zones as well as the
  // hinting.
  const int m = master >= 0 ? master : 0;
  SHINT zones[kAutohintZones];
  const int count = AutohintZones(font, m, zones);
  // The node index is borrowed: built only when absent and dropped only when built here, so a
  // caller's own index outlives the action. It stays until the hints have been checked.
  const bool built = !glyph->indexed;
  if (built) glyph->BuildNodeIndex();
  Autohint(glyph, m, zones, count, font ? font->glyphs.get() : nullptr,
           font ? font->info.upm : 1000);
  glyph->CheckHintsValid();
  if (built) glyph->DropNodeIndex();
  return 1;
}

// ---- TT_AUTOHINT ----

ACTION_TT_AUTOHINT::ACTION_TT_AUTOHINT(ACTION_OWNER* o) : ACTION_BASE(o) {
  InitActionInfo(this, kActionTTAutohint);
}

// A visual TrueType hinting program from the glyph's PostScript hints.
int ACTION_TT_AUTOHINT::Apply(GLYPH* glyph, FONT* font, int) {
  // Glyphs with components are refused with 0, as is a missing font.
  if (!glyph || !font || glyph->HasData(GLYPH::kDataComponents)) return 0;
  TTH_INTERPRETER in;
  in.Attach(glyph, font);
  in.Prepare(48);
  // Stands in when no global options are loaded; built once, on first use.
  static const OPTIONS defaults;
  in.AutoHint(glyph, (g_options ? g_options : &defaults)->exportSettings.TTHHintingOptions);
  // The program must be stored before Clear ends the interpreter's work on this glyph.
  in.StoreProgram(glyph);
  in.Clear();
  return 1;
}

// ---- AUTOREPLACE ----

ACTION_AUTOREPLACE::ACTION_AUTOREPLACE(ACTION_OWNER* o) : ACTION_BASE(o) {
  InitActionInfo(this, kActionAutoreplace);
}

int ACTION_AUTOREPLACE::Apply(GLYPH* glyph, FONT*, int) {
  if (!glyph || !glyph->HasData(GLYPH::kDataHints | GLYPH::kDataLinks)) return 0;
  // Same borrowing of the node index as in ACTION_AUTOHINT::Apply.
  const bool built = !glyph->indexed;
  if (built) glyph->BuildNodeIndex();
  AutoReplaceHints(glyph);
  glyph->CheckHintsValid();
  if (built) glyph->DropNodeIndex();
  return 1;
}

// ---- TOLINKS, TOHINTS ----

ACTION_TOLINKS::ACTION_TOLINKS(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionToLinks); }

// Answers 1 even without a glyph or hints, unlike the actions above that return 0 when they have
// nothing to work on.
int ACTION_TOLINKS::Apply(GLYPH* glyph, FONT*, int) {
  if (glyph && glyph->hints) {
    glyph->hints->HintsToLinks(glyph, 0, 0, -1);
    glyph->CheckHintsValid();
  }
  return 1;
}

ACTION_TOHINTS::ACTION_TOHINTS(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionToHints); }

int ACTION_TOHINTS::Apply(GLYPH* glyph, FONT*, int) {
  if (glyph && glyph->hints) {
    glyph->hints->LinksToHints(glyph);
    glyph->CheckHintsValid();
  }
  return 1;
}

// ---- DROP_TTH ----

ACTION_DROP_TTH::ACTION_DROP_TTH(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionDropTTH); }

// Returns 0 when there is no TrueType program or data to drop, which leaves the glyph untouched.
int ACTION_DROP_TTH::Apply(GLYPH* glyph, FONT*, int) {
  if (!glyph || !glyph->HasData(GLYPH::kDataTTProgram | GLYPH::kDataTTData)) return 0;
  glyph->DropTrueType();
  return 1;
}
