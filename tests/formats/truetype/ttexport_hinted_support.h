// Helpers of the tests of hinted TrueType generation on real fonts: opening
// a font through the file list, the hinting program the builder makes for
// a glyph, and FreeType's v35 interpreter on the generated font.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "hinting/tthinterp.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/options.h"
#include "model/tthcommand.h"
#include "outline/autohint.h"
#include "outline/cleanup.h"
#include "outline/curveconv.h"
#include "outline/directions.h"

namespace hintedtest {

// The font of a file, opened as the editor opens it.
inline FONT* OpenFontFile(FONTLIST& list, const char* path) {
  list.interactive = 0;
  int32 index = -1;
  if (list.OpenFont(path, &index) != kOpenOK) return nullptr;
  return list.CurrentFont();
}

inline int GlyphByName(const FONT& f, const char* name) {
  for (int32 i = 0; i < f.GlyphCount(); ++i) {
    const GLYPH* g = f.GetGlyph(i);
    if (g && g->GetName() && std::string(g->GetName()) == name) return i;
  }
  return -1;
}

// The glyph as the builder hints it without kept TrueType data: decomposed,
// quadratic, clockwise, with PostScript hints; and the interpreter holding
// the program the TrueType autohinter makes for it (or, with `visual`, the
// glyph's own visual program).
struct HINTED_GLYPH {
  std::unique_ptr<GLYPH> copy;
  std::unique_ptr<TTH_INTERPRETER> in;
};

inline HINTED_GLYPH PrepareGlyph(FONT& font, int index, bool visual = false) {
  HINTED_GLYPH h;
  h.copy = std::make_unique<GLYPH>(font.GetGlyph(index));
  GLYPH* g = h.copy.get();
  if (g->HasData(GLYPH::kDataComponents)) g->Decompose(font.glyphs.get(), 1);
  bool cubic = false;
  for (int32 n = 0; n < g->count && !cubic; ++n) cubic = g->GetNode(n)->Type() == nCURVE;
  if (cubic) ToTrueTypeCurves(g);
  if (!visual && g->count > 0 && !IsOutlineClockwise(g, 0)) FixContourDirections(g, 1);
  h.in = std::make_unique<TTH_INTERPRETER>();
  h.in->SetFont(&font);
  if (visual) {
    h.in->SetGlyph(g, font.glyphs.get());
    h.in->LoadFromGlyph(g);
    return h;
  }
  if (!g->HasData(GLYPH::kDataHints | GLYPH::kDataLinks)) {
    int16 zones[60];
    for (int i = 0; i < 30; ++i) zones[2 * i] = 0, zones[2 * i + 1] = 21;
    int count = 0;
    font.GetAlignmentZones(zones, &count, 0);
    if (g->hints) {
      g->hints->hHints->Clear();
      g->hints->vHints->Clear();
      g->hints->ClearReplacement();
    }
    // As TrueType generation finds them: on curves of the quick fit.
    AutohintForTrueType(g, 0, reinterpret_cast<const SHINT*>(zones), count, font.info.upm, -1);
  }
  h.in->SetGlyph(g, font.glyphs.get());
  h.in->Prepare(48);
  h.in->AutoHint(g, OPTIONS().exportSettings.TTHHintingOptions);
  h.in->ExpandDeltas();
  h.in->SortCommands();
  return h;
}

// FreeType with the v35 interpreter over one font file.
class FREETYPE35 {
 public:
  explicit FREETYPE35(const std::string& path) {
    if (FT_Init_FreeType(&lib_)) return;
    FT_UInt v35 = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(lib_, "truetype", "interpreter-version", &v35);
    if (FT_New_Face(lib_, path.c_str(), 0, &face_)) face_ = nullptr;
  }
  ~FREETYPE35() {
    if (face_) FT_Done_Face(face_);
    if (lib_) FT_Done_FreeType(lib_);
  }
  FREETYPE35(const FREETYPE35&) = delete;
  FREETYPE35& operator=(const FREETYPE35&) = delete;
  bool ok() const { return face_ != nullptr; }
  FT_Face face() const { return face_; }

  // The hinted points (26.6) of a glyph at a size, pedantic; false when
  // the load failed.
  bool Points(FT_UInt glyph, FT_UInt ppem, std::vector<FT_Vector>* points, FT_Error* error = nullptr) {
    points->clear();
    if (!face_ || FT_Set_Pixel_Sizes(face_, 0, ppem)) return false;
    const FT_Error e = FT_Load_Glyph(face_, glyph, FT_LOAD_PEDANTIC | FT_LOAD_NO_BITMAP);
    if (error) *error = e;
    if (e) return false;
    const FT_Outline& o = face_->glyph->outline;
    points->assign(o.points, o.points + o.n_points);
    return true;
  }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

// Stems and zones of a hinted glyph on FreeType's pixel grid.
struct GRID {
  int checked = 0;  // link and zone checks made
  int zoneRounding = 0;  // zones FreeType's control value rounding puts a pixel lower
  std::string report;
  void Fail(const std::string& s) {
    if (report.size() < 3000) report += s + "\n";
  }
};

// A delta command moves the point at the size.
inline bool HasDelta(const TTH_INTERPRETER& in, int point, int ppem) {
  for (int i = 0; i < in.Count(); ++i) {
    const TTH_COMMAND* c = in.At(i);
    if (c->type >= kTthMiddleDeltaH && c->type <= kTthFinalDeltaV && c->p[0] == point &&
        c->p[2] <= ppem && ppem <= c->p[3])
      return true;
  }
  return false;
}

// The grid-fitting checks of one glyph at one size: the points of every
// double link on whole pixels; every link with a stem at the stem's pixel
// width (the interpreter's width where a delta moves one of its points);
// zone-aligned points at the zone's rounded position.
inline void CheckGrid(HINTED_GLYPH& h, const std::vector<FT_Vector>& ft, int ppem, const char* name, GRID* grid) {
  TTH_INTERPRETER& in = *h.in;
  in.Execute(ppem, false);
  const size_t n = in.points.size() - 2;
  if (ft.size() != n) {
    grid->Fail(std::string(name) + ": " + std::to_string(ft.size()) + " points, program numbers " +
               std::to_string(n));
    return;
  }
  auto at = [&](int p, bool x) { return int64(x ? ft[size_t(p)].x : ft[size_t(p)].y); };
  auto ours = [&](int p, bool x) { return int64(x ? in.points[size_t(p)].x : in.points[size_t(p)].y); };
  const std::string where = std::string(name) + " at " + std::to_string(ppem) + ": ";
  for (int i = 0; i < in.Count(); ++i) {
    const TTH_COMMAND* c = in.At(i);
    const int32* p = c->p;
    const bool x = c->IsHorizontal() != 0;
    if (p[0] < 0 || size_t(p[0]) >= n) continue;
    const bool link = c->type == kTthDoubleLinkH || c->type == kTthDoubleLinkV ||
                      c->type == kTthSingleLinkH || c->type == kTthSingleLinkV;
    if (link) {
      if (size_t(p[1]) >= n) continue;
      const bool isDouble = c->type == kTthDoubleLinkH || c->type == kTthDoubleLinkV;
      const bool moved = HasDelta(in, p[0], ppem) || HasDelta(in, p[1], ppem);
      if (isDouble && !moved) {
        ++grid->checked;
        if (at(p[0], x) % 64 || at(p[1], x) % 64)
          grid->Fail(where + "double link " + std::to_string(p[0]) + "-" + std::to_string(p[1]) +
                     " off the grid: " + std::to_string(at(p[0], x)) + " " + std::to_string(at(p[1], x)));
      }
      if (p[2] < 0) continue;
      const TTH_POINT* a = in.Unhinted(p[0]);
      const TTH_POINT* b = in.Unhinted(p[1]);
      const int64 got = std::llabs(at(p[1], x) - at(p[0], x));
      const int64 want = moved ? std::llabs(ours(p[1], x) - ours(p[0], x))
                               : std::abs(in.StemDistance(x ? b->x - a->x : b->y - a->y, p[2], !x));
      ++grid->checked;
      if (got != want)
        grid->Fail(where + "link " + std::to_string(p[0]) + "-" + std::to_string(p[1]) + " stem " +
                   std::to_string(p[2]) + ": " + std::to_string(got) + " not " + std::to_string(want));
    } else if (c->type == kTthAlignTop || c->type == kTthAlignBottom) {
      const bool top = c->type == kTthAlignTop;
      const SHINT z = top ? in.TopZone(p[1]) : in.BottomZone(p[1]);
      ++grid->checked;
      if (at(p[0], false) == z.position) continue;
      // FreeType scales the zone's control value with a truncation: a
      // position less than 1/64 pixel under a half pixel rounds down
      // there, up here.
      const SHINT fz = top ? in.fontTopZones[size_t(p[1])] : in.fontBottomZones[size_t(p[1])];
      const int64 scaled = int64(fz.position) * ppem * 64 / in.upm;
      const int64 exact = int64(fz.position) * ppem * 64 % in.upm;
      const bool halfway = std::llabs(scaled) % 64 == 31 && exact != 0;
      if (halfway && at(p[0], false) == z.position - (scaled < 0 ? -64 : 64) + 0) {
        ++grid->zoneRounding;
        continue;
      }
      grid->Fail(where + "point " + std::to_string(p[0]) + " in zone at " + std::to_string(at(p[0], false)) +
                 " not " + std::to_string(z.position));
    }
  }
}

}  // namespace hintedtest
