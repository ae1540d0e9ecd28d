// Hinted and autohinted TrueType fonts generated from real Type 1 fonts:
// accepted by ots-sanitize and by FreeType's v35 interpreter in pedantic
// mode at every size, their stems and zones on the pixel grid as the
// hinting rules place them, and FreeType's hinted points against the
// hinting interpreter's own execution of the same programs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/truetype/ttexport.h"
#include "hinting/tthinterp.h"
#include "model/font.h"
#include "model/glyph.h"
#include "tests/formats/truetype/ttexport_hinted_support.h"
#include "tests/formats/truetype/ttexport_support.h"
#include "tests/support/system_files.h"

namespace {

using namespace ttexporttest;
using namespace hintedtest;

// Every glyph at every size from 6 to 72: the failed loads.
int PedanticFailures(FREETYPE35& ft, std::string* report) {
  int failures = 0;
  std::vector<FT_Vector> pts;
  for (FT_UInt size = 6; size <= 72; ++size)
    for (FT_Long g = 0; g < ft.face()->num_glyphs; ++g) {
      FT_Error e = 0;
      if (!ft.Points(FT_UInt(g), size, &pts, &e)) {
        ++failures;
        if (report->size() < 1500)
          *report += "glyph " + std::to_string(g) + " size " + std::to_string(size) + " error " +
                     std::to_string(e) + "\n";
      }
    }
  return failures;
}

struct GRID {
  int checked = 0;  // link and zone checks made
  int zoneRounding = 0;  // zones FreeType's control value rounding puts a pixel lower
  std::string report;
  void Fail(const std::string& s) {
    if (report.size() < 3000) report += s + "\n";
  }
};

// A delta command moves the point at the size.
bool HasDelta(const TTH_INTERPRETER& in, int point, int ppem) {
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
void CheckGrid(HINTED_GLYPH& h, const std::vector<FT_Vector>& ft, int ppem, const char* name, GRID* grid) {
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

struct FONTCASE {
  std::string path;
  std::string label;
};

class HintedType1 : public ::testing::TestWithParam<FONTCASE> {};

TEST_P(HintedType1, SoundAndOnTheGrid) {
  FONTLIST list;
  OPTIONS options;
  g_options = &options;
  FONT* font = OpenFontFile(list, GetParam().path.c_str());
  ASSERT_NE(font, nullptr) << GetParam().path;
  // A zone delta: the x-height zone one pixel up at 12 ppem.
  TTH_INTERPRETER probe;
  probe.SetFont(font);
  const int nb = int(probe.fontBottomZones.size());
  int xzone = -1;
  for (size_t i = 0; i < probe.fontTopZones.size(); ++i)
    if (probe.fontTopZones[i].position < 600) xzone = int(i);
  if (xzone >= 0) font->ttinfo.SetZoneDelta(nb + xzone, 12, 8);
  const fs::path out = Temp("hinted_" + GetParam().label + ".ttf");
  ASSERT_EQ(Export(*font, out, TTE_UNICODE | TTE_HINT | TTE_AUTOHINT), TTEXPORT_OK);
  std::string report;
  EXPECT_EQ(Sanitize(out, &report), 0) << report;
  FREETYPE35 ft(out.string());
  ASSERT_TRUE(ft.ok());
  report.clear();
  EXPECT_EQ(PedanticFailures(ft, &report), 0) << report;

  GRID grid;
  for (const char* name : {"H", "O", "n", "o", "E", "x"}) {
    const int gi = GlyphByName(*font, name);
    ASSERT_GE(gi, 0) << name;
    HINTED_GLYPH h = PrepareGlyph(*font, gi);
    EXPECT_GT(h.in->Count(), 0) << name;
    const FT_UInt fg = FT_Get_Name_Index(ft.face(), name);
    ASSERT_NE(fg, 0u) << name;
    for (int ppem : {9, 10, 12, 16, 24, 36}) {
      std::vector<FT_Vector> pts;
      ASSERT_TRUE(ft.Points(fg, FT_UInt(ppem), &pts)) << name << " " << ppem;
      CheckGrid(h, pts, ppem, name, &grid);
    }
  }
  EXPECT_GT(grid.checked, 100);
  EXPECT_TRUE(grid.report.empty()) << grid.report;
  g_options = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Fonts, HintedType1,
                         ::testing::Values(FONTCASE{sysfiles::kNimbusSansPfb, "NimbusSans"},
                                           FONTCASE{sysfiles::Urw("NimbusRoman-Regular", sysfiles::URW::kPfb),
                                                    "NimbusRoman"}),
                         [](const ::testing::TestParamInfo<FONTCASE>& i) { return i.param.label; });

}  // namespace
