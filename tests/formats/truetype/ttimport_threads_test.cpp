// The TrueType import converts the glyphs of a large font on several
// threads: the font it makes, and what it reports, are the same as on one
// thread, for a real font with composites of every kind and for a font whose
// outlines run past the import's point budget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttimport.h"
#include "model/bytestream.h"
#include "model/font.h"
#include "model/glyph.h"
#include "tests/support/system_files.h"
#include "ttf_test_util.h"

namespace {

struct Imported {
  int result = -1;
  std::vector<std::string> glyphs;  // each glyph's stream and code points
  std::vector<std::string> messages;
  // Glyphs with a TrueType record, and those whose record is not tied to
  // the glyph's outline as it stands (no key, or another outline's).
  int records = 0;
  int unbound = 0;
};

int cancelAt = -1;
int CancelAt(int kind, intptr_t argument) { return kind == 1 && argument >= cancelAt ? 1 : 0; }

Imported Import(const char* path, int32 threads, uint32 flags,
                TTImportProgress progress = nullptr) {
  Imported out;
  TT_IMPORT import(path);
  import.threads = threads;
  auto font = std::make_unique<FONT>(true);
  out.result = import.BuildInto(font.get(), progress, flags);
  out.messages = import.messages;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g) {
      out.glyphs.push_back("none");
      continue;
    }
    BYTESTREAM s(4096);
    g->WriteStream(&s);
    for (int u = 0; u < g->GetUnicodeCount(); ++u) s.PutInt(g->GetUnicode(u));
    s.PutInt(g->ttComponentFlags);
    if (g->ttData) {
      ++out.records;
      if (g->ttData->outlineKey == 0 || g->ttData->outlineKey != g->OutlineKey() ||
          g->TTDataState() != GLYPH::kTTDataCurrent)
        ++out.unbound;
    }
    out.glyphs.emplace_back(reinterpret_cast<const char*>(s.data), size_t(s.Length()));
  }
  return out;
}

void ExpectSame(const Imported& one, const Imported& many) {
  EXPECT_EQ(one.result, many.result);
  EXPECT_EQ(one.messages, many.messages);
  ASSERT_EQ(one.glyphs.size(), many.glyphs.size());
  int differing = 0;
  for (size_t i = 0; i < one.glyphs.size(); ++i)
    if (one.glyphs[i] != many.glyphs[i] && differing++ < 5) ADD_FAILURE() << "glyph " << i;
  EXPECT_EQ(differing, 0);
}

TEST(TTImportThreads, DejaVuSansIsTheSameOnOneThreadAndOnSeveral) {
  // Composites that keep their components over simple glyphs, over other
  // composites (converted on the calling thread) and decomposed ones.
  for (uint32 flags : {uint32(kTTIKeepTrueType), uint32(kTTIConvertCurves | kTTIDecompose)}) {
    const Imported one = Import(sysfiles::kDejaVuSans, 1, flags);
    ASSERT_EQ(one.result, kTTImportOK);
    for (int32 threads : {2, 5}) ExpectSame(one, Import(sysfiles::kDejaVuSans, threads, flags));
  }
}

// Each record read is tied to its glyph's outline as the import leaves it,
// on one thread and on several: also where the point budget took a glyph's
// outline after its conversion and where empty glyphs were dropped with the
// components that referred to them.
TEST(TTImportThreads, EveryRecordIsBoundToTheOutlineItEndsWith) {
  for (uint32 flags : {uint32(kTTIKeepTrueType), uint32(kTTIKeepTrueType | kTTIDropEmpty),
                       uint32(kTTIKeepTrueType | kTTIConvertCurves)}) {
    for (int32 threads : {1, 4}) {
      SCOPED_TRACE(testing::Message() << "flags " << flags << ", threads " << threads);
      const Imported got = Import(sysfiles::kDejaVuSans, threads, flags);
      ASSERT_EQ(got.result, kTTImportOK);
      EXPECT_GT(got.records, 5000);
      EXPECT_EQ(got.unbound, 0);
    }
  }
}

TEST(TTImportThreads, CancellingStopsAtTheSameGlyph) {
  cancelAt = 3000;
  const Imported one = Import(sysfiles::kDejaVuSans, 1, 0, CancelAt);
  EXPECT_EQ(one.result, kTTImportCancelled);
  ExpectSame(one, Import(sysfiles::kDejaVuSans, 4, 0, CancelAt));
  cancelAt = -1;
}

// 600 glyphs: 200 of 32,767 points each (a square, then the last point
// again and again, a few hundred bytes each), so that the font's outlines
// take more points than its size allows; between them small squares,
// composites of squares, composites of composites and empty glyphs.
TEST(TTImportThreads, ThePointBudgetFallsOnTheSameGlyphs) {
  TTF font;
  glyfTABLE* glyf = font.Glyf();
  constexpr int kGlyphs = 600;
  glyf->CreateGlyphs(kGlyphs);
  std::vector<TTPoint> big(32767, TTPoint{1, 300, 0});
  const TTPoint square[4] = {{1, 0, 0}, {1, 0, 300}, {1, 300, 300}, {1, 300, 0}};
  std::copy(square, square + 4, big.begin());
  for (int i = 0; i < kGlyphs; ++i) {
    TTGLYPH* g = glyf->Glyph(i);
    g->advanceWidth = uint16(400 + i);
    if (i % 3 == 0) {
      g->kind = kTTGlyphSimple;
      g->AddContour(big.data(), int32(big.size()));
    } else if (i % 3 == 1 && i % 4 != 1) {
      g->kind = kTTGlyphSimple;
      g->AddContour(square, 4);
    } else if (i % 7 == 0) {
      continue;  // empty
    } else {
      g->kind = kTTGlyphComposite;
      TTComponent c;
      // Over a square, or (every fifth) over the composite before it.
      const int ref = i % 5 == 0 && i > 10 ? i - 1 : (i / 3) * 3 + 1;
      c.Set(uint16(ref), int16(i % 50), 10, true, false, false, 0x4000, 0x4000, 0, 0);
      g->AddComponent(c);
    }
  }
  const auto path = ttftest::TempPath("budget.ttf");
  ASSERT_EQ(ttftest::WriteFont(font, path), 0);

  const Imported one = Import(path.c_str(), 1, 0);
  ASSERT_EQ(one.result, kTTImportOK);
  ASSERT_EQ(one.glyphs.size(), size_t(kGlyphs));
  int overBudget = 0;
  for (const std::string& m : one.messages)
    if (m.find("than a font of this size can describe") != std::string::npos) ++overBudget;
  // The budget is spent before the last large glyphs.
  EXPECT_GT(overBudget, 10);
  EXPECT_LT(overBudget, 150);
  for (int32 threads : {2, 3, 6}) ExpectSame(one, Import(path.c_str(), threads, 0));
  // With the records kept: a glyph past the budget keeps its record, tied
  // to the outline it is left with (none).
  for (int32 threads : {1, 2, 6}) {
    const Imported kept = Import(path.c_str(), threads, kTTIKeepTrueType);
    ASSERT_EQ(kept.result, kTTImportOK);
    EXPECT_GT(kept.records, 400) << threads << " threads";
    EXPECT_EQ(kept.unbound, 0) << threads << " threads";
  }
}

}  // namespace
