// Type 1 autohinting on real fonts: every glyph of the URW base35 Type 1
// fonts, read with our Type 1 reader, stripped of its hints and autohinted,
// against the fonts' own hints; and the quadratic glyphs of DejaVu Sans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/postscript/t1reader.h"
#include "formats/truetype/otopen.h"
#include "formats/truetype/ttf_file.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "outline/autohint.h"
#include "tests/support/system_files.h"

namespace {

const char* const kDejaVu = sysfiles::kDejaVuSans;

std::vector<std::string> Pfbs() { return sysfiles::Urw35(sysfiles::URW::kPfb); }

struct Band {
  int lo, hi;
  bool ghost;
};

// The bands of one direction of master 0, ghosts as their one edge.
std::vector<Band> Bands(const GLYPH& g, int dir) {
  std::vector<Band> out;
  if (!g.hints) return out;
  const EXARRAY<SHINT>* list = g.hints->Hints(dir);
  for (int i = 0; i < list->count; ++i) {
    const SHINT& h = list->items[size_t(i) * list->width];
    if (dir == 1 && h.width == kGhostWidth1)
      out.push_back({h.position + h.width, h.position + h.width, true});
    else if (dir == 1 && h.width == kGhostWidth2)
      out.push_back({h.position, h.position, true});
    else
      out.push_back({std::min(h.position + 0, h.position + h.width),
                     std::max(h.position + 0, h.position + h.width), false});
  }
  return out;
}

std::vector<int> NodeBytes(const CONTOUR& c) { return std::vector<int>(c.data, c.data + c.used); }

// The checks every autohinted glyph passes; "" or what failed.
std::string CheckGlyph(GLYPH& g, const std::vector<int>& nodesBefore) {
  if (NodeBytes(g) != nodesBefore) return "nodes changed";
  SRECT box;
  g.GetBoundingRect(&box, 0);
  for (int dir = 1; dir <= 2; ++dir)
    for (const Band& b : Bands(g, dir)) {
      const int lo = dir == 1 ? box.ymin : box.xmin, hi = dir == 1 ? box.ymax : box.xmax;
      if (b.lo < lo || b.hi > hi)
        return "hint " + std::to_string(b.lo) + ".." + std::to_string(b.hi) + " outside " +
               std::to_string(lo) + ".." + std::to_string(hi);
    }
  // Hints active together never overlap.
  if (g.CheckHintsValid() != 0) return "overlapping hints in one set";
  if (g.hints) {
    int h = 0, v = 0;
    g.hints->CountAll(&h, &v);
    for (int i = 0; i < g.hints->replace.count; ++i) {
      const REPLACERECORD r = g.hints->replace.items[i];
      if (r.kind == REPLACERECORD::kNewSet && std::abs(r.value) >= g.count)
        return "replacement point past the nodes";
      if ((r.kind == 1 && (r.value < 0 || r.value >= h)) ||
          (r.kind == 2 && (r.value < 0 || r.value >= v)))
        return "replacement record names no hint";
    }
  }
  return "";
}

std::unique_ptr<FONT> ReadType1(const std::string& file) {
  std::unique_ptr<FONT> read;
  T1ISTREAM r(file.c_str());
  if (r.Failed() || r.ReadFont(read, nullptr, 0) != 1) return nullptr;
  return read;
}

}  // namespace

class URWAutohint : public ::testing::TestWithParam<std::string> {};

TEST_P(URWAutohint, StrippedGlyphsGetValidHintsAndTheMainStems) {
  const std::string file = GetParam();
  std::unique_ptr<FONT> font = ReadType1(file);
  ASSERT_NE(font, nullptr) << file;
  int16 zones[2 * 30];
  int zoneCount = 0;
  font->GetAlignmentZones(zones, &zoneCount, 0);
  ASSERT_GT(zoneCount, 0) << file;
  const int upm = font->info.upm;

  int failures = 0, hinted = 0;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* original = font->GetGlyph(i);
    if (!original || original->count == 0) continue;
    GLYPH g(original);
    g.hints.reset();
    const std::vector<int> before = NodeBytes(g);
    if (g.count > 10) g.BuildNodeIndex();
    Autohint(&g, 0, reinterpret_cast<const SHINT*>(zones), zoneCount, font->glyphs.get(), upm);
    g.DropNodeIndex();
    const std::string problem = CheckGlyph(g, before);
    if (!problem.empty() && ++failures <= 5) {
      ADD_FAILURE() << file << " " << (g.GetName() ? g.GetName() : "?") << ": " << problem;
    }
    if (g.hints && (g.hints->hHints->count || g.hints->vHints->count)) ++hinted;
  }
  EXPECT_EQ(failures, 0) << file;
  EXPECT_GT(hinted, font->GlyphCount() / 2) << file;

  // The main stems of H, n (vertical), O and o (both directions) that the
  // font itself hints, in upright text fonts where the stems stand
  // straight: its hints about as wide as its StdVW (StdHW), within 15
  // percent; the others mark serifs and joins. A stem is found when both
  // edges agree within 2 units, or one edge does and the widths within 10
  // percent (the font's hint measures the stem where it narrows at a join).
  const std::string base = std::filesystem::path(file).filename().string();
  if (font->info.italic_angle != 0.0 || base.rfind("StandardSymbols", 0) == 0 ||
      base.rfind("D050000L", 0) == 0 || base.rfind("Z003", 0) == 0)
    return;
  const MASTER_INFO& mi = font->masterSet.masters[0];
  auto found = [](const std::vector<Band>& got, const Band& want) {
    for (const Band& b : got) {
      if (b.ghost) continue;
      const bool lo = std::abs(b.lo - want.lo) <= 2, hi = std::abs(b.hi - want.hi) <= 2;
      const int wb = b.hi - b.lo, ww = want.hi - want.lo;
      if ((lo && hi) || ((lo || hi) && std::abs(wb - ww) * 10 <= ww)) return true;
    }
    return false;
  };
  struct Want {
    const char* name;
    bool horizontal;
  } wants[] = {{"H", false}, {"n", false}, {"O", true}, {"o", true}};
  int checked = 0;
  for (const Want& w : wants) {
    int32 index = -1;
    ASSERT_TRUE(font->FindGlyph(w.name, &index, false)) << file << " " << w.name;
    GLYPH* original = font->GetGlyph(index);
    GLYPH g(original);
    g.hints.reset();
    Autohint(&g, 0, reinterpret_cast<const SHINT*>(zones), zoneCount, nullptr, upm);
    for (int dir = 1; dir <= 2; ++dir) {
      if (dir == 1 && !w.horizontal) continue;
      const int standard = dir == 1 ? mi.stdHW : mi.stdVW;
      const std::vector<Band> got = Bands(g, dir);
      for (const Band& b : Bands(*original, dir)) {
        if (b.ghost || std::abs((b.hi - b.lo) - standard) * 100 > 15 * standard) continue;
        ++checked;
        EXPECT_TRUE(found(got, b))
            << base << " " << w.name << (dir == 1 ? " hstem " : " vstem ") << b.lo << ".." << b.hi;
      }
    }
  }
  EXPECT_GE(checked, 4) << base;
}

INSTANTIATE_TEST_SUITE_P(Fonts, URWAutohint, ::testing::ValuesIn(Pfbs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n = std::filesystem::path(info.param).stem().string();
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(URWAutohintFonts, AllThirtyFive) {
  for (const std::string& f : Pfbs()) EXPECT_TRUE(std::filesystem::exists(f)) << f;
}

TEST(DejaVuAutohint, QuadraticGlyphsKeepTheirNodesAndGetValidHints) {
  TTF_FILE_PC file(kDejaVu, TTF_OPEN_READ);
  OTF_READER reader;
  auto font = std::make_unique<FONT>(true);
  ASSERT_EQ(reader.Read(&file, font.get(), nullptr, 0, 0), 0);
  const int upm = font->info.upm;
  ASSERT_EQ(upm, 2048);
  int failures = 0;
  for (int32 i = 0; i < font->GlyphCount() && failures < 5; ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (!g || g->count == 0) continue;
    const std::vector<int> before = NodeBytes(*g);
    if (g->count > 10) g->BuildNodeIndex();
    Autohint(g, 0, nullptr, 0, nullptr, upm);
    g->DropNodeIndex();
    const std::string problem = CheckGlyph(*g, before);
    if (!problem.empty()) {
      ADD_FAILURE() << (g->GetName() ? g->GetName() : "?") << ": " << problem;
      ++failures;
    }
  }
  // H: two stems of one width, their edges on the x of H's nodes; O and o
  // get both sides of the bowl.
  auto stems = [&](const char* name, int dir) {
    int32 index = -1;
    EXPECT_TRUE(font->FindGlyph(name, &index, false)) << name;
    const GLYPH* g = font->GetGlyph(index);
    return g ? Bands(*g, dir) : std::vector<Band>{};
  };
  const std::vector<Band> h = stems("H", 2);
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].hi - h[0].lo, h[1].hi - h[1].lo);
  int32 hIndex = -1;
  font->FindGlyph("H", &hIndex, false);
  const GLYPH* H = font->GetGlyph(hIndex);
  std::vector<int> xs;
  for (int k = 0; k < H->count; ++k) xs.push_back(H->GetNode(k)->Point(0, 0, 1).x);
  for (const Band& b : h) {
    EXPECT_NE(std::find(xs.begin(), xs.end(), b.lo), xs.end()) << b.lo;
    EXPECT_NE(std::find(xs.begin(), xs.end(), b.hi), xs.end()) << b.hi;
  }
  EXPECT_GE(stems("O", 2).size(), 2u);
  EXPECT_GE(stems("o", 2).size(), 2u);
  EXPECT_GE(stems("o", 1).size(), 2u);
}
