// A design axis added to a real Type 1 font and removed again: every glyph
// comes back exactly, and the font generated at each step as Type 1 and
// TrueType passes t1lint and ots-sanitize and loads in FreeType.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fontfile_support.h"
#include "fontio_lint.h"
#include "model/designspace.h"
#include "model/glyph.h"
#include "model/undostore.h"
#include "outline/transform.h"

namespace {

using namespace fontfiletest;

// Everything the undo store keeps of a glyph, as bytes.
std::string Snapshot(const GLYPH* g) {
  int32 size = 0;
  HEAPBYTES bytes = WriteGlyphSnapshot(g, &size);
  return bytes ? std::string(reinterpret_cast<const char*>(bytes.get()), size_t(size)) : std::string();
}

TEST(FontAxesGenerated, OpticalAddedAndRemovedOnNimbusSans) {
  TABLES tables;
  oracle::TEMPDIR dir;
  ASSERT_TRUE(dir.ok());
  FONTLIST list;
  list.interactive = 0;
  const std::string pfb = dir.File("source.pfb");
  ASSERT_TRUE(CopyFile(kPFB, pfb));
  ASSERT_EQ(list.OpenFont(pfb.c_str(), nullptr), kOpenOK);
  FONT* font = list.CurrentFont();
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->Masters(), 1);
  const int32 glyphs = GlyphsIn(font);
  ASSERT_GT(glyphs, 100);
  auto generate = [&](const std::string& stem) {
    SCOPED_TRACE(stem);
    const std::string t1 = dir.File(stem + ".pfb"), ttf = dir.File(stem + ".ttf");
    ASSERT_EQ(list.WriteFontFile(font, t1.c_str(), 0, -1, list.current), kWriteOK);
    EXPECT_EQ(NewComplaints(pfb, t1), std::vector<std::string>{});
    EXPECT_EQ(FreeTypeGlyphs(t1), GlyphsIn(font));
    ASSERT_EQ(list.WriteFontFile(font, ttf.c_str(), 0, -1, list.current), kWriteOK);
    EXPECT_EQ(OtsSanitize(ttf), 0);
    EXPECT_GE(FreeTypeGlyphs(ttf), glyphs);
  };

  // Generated once as it is: the glyphs that writing adds to a font (such
  // as .notdef) are in it before anything is compared.
  generate("source");
  std::vector<std::string> before;
  for (int32 i = 0; i < font->GlyphCount(); ++i) before.push_back(Snapshot(font->GetGlyph(i)));
  const MASTER_INFO record = font->masterSet.masters[0];

  // Two equal masters, the record copied.
  ASSERT_EQ(font->AddAxis("Optical"), 1);
  ASSERT_EQ(font->Masters(), 2);
  EXPECT_EQ(font->masterSet.masters[1].stdHW, record.stdHW);
  // Master 1 moved 20 units to the right: generated, the instance lies
  // between the masters; removed at 0, master 0 must be what is left.
  const SPOINT right(20, 0);
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    ASSERT_EQ(g->masters, 2);
    EXPECT_TRUE(g->IsEqual(g, 0, 1)) << g->GetName();
    if (g->count > 0) static_cast<CONTOUR*>(g)->Shift(1, &right, 0, g->count - 1);
  }
  generate("optical");

  // Removed at position 0: the glyphs and the record as they were.
  ASSERT_EQ(font->RemoveAxis(0, 0.0), 1);
  ASSERT_EQ(font->Masters(), 1);
  ASSERT_EQ(font->GlyphCount(), int32(before.size()));
  for (int32 i = 0; i < font->GlyphCount(); ++i)
    EXPECT_EQ(Snapshot(font->GetGlyph(i)), before[size_t(i)]) << font->GetGlyph(i)->GetName();
  const MASTER_INFO& now = font->masterSet.masters[0];
  EXPECT_EQ(now.stdHW, record.stdHW);
  EXPECT_EQ(now.stdVW, record.stdVW);
  EXPECT_TRUE(std::equal(now.blue_values, now.blue_values + 14, record.blue_values));
  EXPECT_TRUE(std::equal(now.other_blues, now.other_blues + 10, record.other_blues));
  EXPECT_TRUE(std::equal(now.stem_snap_v, now.stem_snap_v + 12, record.stem_snap_v));
  generate("removed");
}

}  // namespace
