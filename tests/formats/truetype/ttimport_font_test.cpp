// The whole TrueType import: real fonts and a collection member against
// fontTools' reading (Unicode values, advance widths, 'kern' pairs, glyph
// names after the import's renaming rules, outlines), the font information,
// the options that change the import, and damaged input.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>

#include "formats/truetype/otopen.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttimport.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/ttinfo.h"
#include "tests/support/system_files.h"
#include "ttimport_support.h"

namespace {

using namespace ttimporttest;

const char* const kDejaVu = sysfiles::kDejaVuSans;
const char* const kZenHei = sysfiles::kWqyZenHei;

std::unique_ptr<FONT> Open(const char* path, int number, uint32 flags,
                           std::vector<std::string>* messages = nullptr, int* result = nullptr) {
  TTF_FILE_PC file(path, TTF_OPEN_READ);
  OTF_READER reader;
  reader.fontOffset = CollectionOffset(&file, number);
  auto font = std::make_unique<FONT>(true);
  const int r = reader.Read(&file, font.get(), nullptr, 0, flags);
  if (messages) *messages = reader.messages;
  if (result) *result = r;
  if (r != 0) return nullptr;
  return font;
}

// The name the import gives glyph i, from fontTools' reading: the 'post'
// name with its bad characters replaced (a name of the font's own, "null"
// too, kept), none for a later glyph named .notdef, then a name from the
// first Unicode value for a glyph without a name, "u" + hex for a glyph
// reached from above the BMP.
std::map<int32, std::string> ExpectedNames(const Oracle& o, int32 count) {
  std::map<int32, std::string> names;
  std::string rest;
  for (const std::string& s : o.All("name")) {
    const int32 i = SplitIndex(s, &rest);
    names[i] = TTImportCleanName(rest.c_str());
  }
  for (const std::string& s : o.All("postindex")) {
    const int32 i = SplitIndex(s, &rest);
    if (i > 0 && std::stoi(rest) == 0) names[i] = "";
  }
  for (const std::string& s : o.All("uni")) {
    const int32 i = SplitIndex(s, &rest);
    if (names.count(i) && !names[i].empty()) continue;
    char b[16];
    snprintf(b, sizeof b, "uni%.4X", unsigned(std::stoi(rest)));
    names[i] = b;
  }
  for (const std::string& s : o.All("astral")) {
    const int32 i = SplitIndex(s, &rest);
    char b[16];
    snprintf(b, sizeof b, "u%X", unsigned(std::stoi(rest)));
    names[i] = b;
  }
  for (int32 i = 0; i < count; ++i)
    if (!names.count(i)) names[i] = "";
  return names;
}

void CompareWithFontTools(const char* path, int number, int every) {
  const Oracle o = RunOracle(path, number, true, every);
  ASSERT_TRUE(o.ok) << o.report;
  std::vector<std::string> messages;
  int result = -99;
  auto font = Open(path, number, kTTIKeepTrueType | kTTIReadBitmaps, &messages, &result);
  ASSERT_NE(font, nullptr) << result;
  const int32 count = std::stoi(o.One("count"));
  ASSERT_EQ(font->GlyphCount(), count);
  EXPECT_EQ(font->info.upm, std::stoi(o.One("upm")));
  for (const std::string& m : messages) EXPECT_NE(m.find("layout table"), std::string::npos) << m;

  std::string rest;
  int bad = 0;
  for (const std::string& s : o.All("adv")) {
    const int32 i = SplitIndex(s, &rest);
    EXPECT_EQ(font->GetGlyph(i)->Metrics(0).x, std::stoi(rest)) << "glyph " << i;
  }
  // Unicode values: exactly the BMP values of the subtable the import uses.
  std::map<int32, std::set<int32>> want;
  for (const std::string& s : o.All("uni")) {
    const int32 i = SplitIndex(s, &rest);
    std::istringstream in(rest);
    for (int32 u; in >> u;) want[i].insert(u);
  }
  for (int32 i = 0; i < count && bad < 10; ++i) {
    std::set<int32> got;
    const GLYPH* g = font->GetGlyph(i);
    for (int k = 0; k < g->unicodeCount && k < kMaxUnicodes; ++k) {
      const int u = g->GetUnicode(k);
      if (u == 0xFFFF) break;
      got.insert(u);
    }
    if (want[i].size() > size_t(kMaxUnicodes)) continue;
    if (got != want[i]) {
      ++bad;
      ADD_FAILURE() << "Unicode values of glyph " << i;
    }
  }
  // Names after the import's rules; the default names stand where neither
  // 'post' nor the character map names a glyph.
  const auto names = ExpectedNames(o, count);
  for (int32 i = 0; i < count && bad < 20; ++i) {
    const GLYPH* g = font->GetGlyph(i);
    std::string expect = names.at(i);
    if (expect.empty()) expect = font->MakeDefaultGlyphName(i, false);
    if (expect == font->MakeDefaultGlyphName(i, false) && i <= 2) continue;  // taken or not
    if (std::string(g->GetName() ? g->GetName() : "") != expect) {
      ++bad;
      ADD_FAILURE() << "glyph " << i << " is named " << (g->GetName() ? g->GetName() : "(none)")
                    << ", fontTools' reading gives " << expect;
    }
  }
  // Kerning.
  int pairs = 0;
  for (const std::string& s : o.All("kern")) {
    std::istringstream in(s);
    int32 l, r, v;
    in >> l >> r >> v;
    const GLYPH* g = font->GetGlyph(l);
    const int k = g->FindKernPair(r);
    if (v == 0) continue;
    ++pairs;
    ASSERT_GE(k, 0) << l << " " << r;
    EXPECT_EQ(g->kernValues->items[k * g->kernValues->width], v) << l << " " << r;
  }
  // The TrueType records of simple glyphs: the file's contour ends, points
  // and program, whenever the record's lists are first looked at.
  int records = 0;
  for (const std::string& s : o.All("rec")) {
    const int32 i = SplitIndex(s, &rest);
    const size_t bar1 = rest.find('|'), bar2 = rest.find('|', bar1 + 1);
    ASSERT_NE(bar2, std::string::npos) << s;
    std::ostringstream ends, points, program;
    const TTGLYPHDATA* d = font->GetGlyph(i)->ttData.get();
    ASSERT_NE(d, nullptr) << "glyph " << i;
    for (size_t k = 0; k < d->EndPoints().size(); ++k) ends << (k ? " " : "") << d->EndPoints()[k];
    for (size_t k = 0; k < d->Points().size(); ++k) {
      const TTPOINT& p = d->Points()[k];
      points << (k ? " " : "") << int16(uint16(uint32(p.point))) << " "
             << int16(uint16(uint32(p.point) >> 16)) << " " << (p.flags & 1);
    }
    for (uint8 b : d->Instructions())
      program << "0123456789abcdef"[b >> 4] << "0123456789abcdef"[b & 15];
    ++records;
    if ((ends.str() != rest.substr(0, bar1) ||
         points.str() != rest.substr(bar1 + 1, bar2 - bar1 - 1) ||
         program.str() != rest.substr(bar2 + 1)) &&
        ++bad < 20)
      ADD_FAILURE() << "TrueType record of glyph " << i << "\n got  " << ends.str() << "|"
                    << points.str() << "|" << program.str() << "\n want " << rest;
  }
  EXPECT_GT(records, 100);
  // Outlines, glyph by glyph.
  for (const std::string& s : o.All("quad")) {
    const int32 i = SplitIndex(s, &rest);
    const GLYPH* g = font->GetGlyph(i);
    if (g->components && g->components->count) continue;
    if (!Near(Canonical(OutlineOf(*g, false)), Canonical(ParseOutline(rest)), 1) && ++bad < 20)
      ADD_FAILURE() << "outline of glyph " << i << "\n got  "
                    << Format(Canonical(OutlineOf(*g, false))) << "\n want "
                    << Format(Canonical(ParseOutline(rest)));
  }
}

TEST(TTImportFont, DejaVuSansAsFontToolsReadsIt) { CompareWithFontTools(kDejaVu, 0, 1); }

// 44,960 glyphs: every value of every glyph, the outlines of every 23rd.
TEST(TTImportFont, CollectionMemberAsFontToolsReadsIt) { CompareWithFontTools(kZenHei, 1, 23); }

TEST(TTImportFont, FontInformation) {
  auto font = Open(kDejaVu, 0, kTTIKeepTrueType);
  ASSERT_NE(font, nullptr);
  const FONTINFO& info = font->info;
  EXPECT_STREQ(info.family_name.get(), "DejaVu Sans");
  EXPECT_STREQ(info.style_name.get(), "Book");
  EXPECT_STREQ(info.font_name.get(), "DejaVuSans");
  EXPECT_STREQ(info.menu_name.get(), "DejaVu Sans");
  EXPECT_EQ(std::memcmp(info.vendor, "PfEd", 4), 0);
  EXPECT_EQ(info.version_major, 2);
  EXPECT_EQ(info.weight_code, 400);
  EXPECT_STREQ(info.weight.get(), "Normal");
  // Dimensions measured from the glyphs (H and x of DejaVu Sans).
  EXPECT_EQ(font->masterSet.GetMaster(0)->cap_height, 1493);
  EXPECT_EQ(font->masterSet.GetMaster(0)->x_height, 1120);
  EXPECT_EQ(font->ttinfo.head_units_per_em, 2048);
  EXPECT_GT(font->ttinfo.fpgm.size(), 0u);
  EXPECT_GT(font->ttinfo.cvt.size(), 0u);
  EXPECT_EQ(font->ttinfo.head_flags & kHeadCustomWinMetrics, kHeadCustomWinMetrics);
  EXPECT_EQ(font->encodingNumber, 0);
  ASSERT_NE(font->encoding, nullptr);
  EXPECT_STREQ(font->encoding->GetName('A'), "A");
  EXPECT_STREQ(font->encoding->GetName(0x80), "Euro");
  EXPECT_STREQ(font->encoding->GetName(0x81), "_0129");
  // Glyphs keep their TrueType records.
  const GLYPH* a = font->GetGlyph(36);
  ASSERT_NE(a->ttData, nullptr);
  EXPECT_GT(a->ttData->PointCount(), 0);
  EXPECT_GT(a->ttData->InstructionLength(), 0);
}

TEST(TTImportFont, ScaledTo1000AndCubic) {
  auto font = Open(kDejaVu, 0, kTTIScale1000 | kTTIConvertCurves | kTTIReverse);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->info.upm, 1000);
  const GLYPH* a = font->GetGlyph(36);  // A, advance 1401 of 2048
  EXPECT_EQ(a->Metrics(0).x, RoundInt(1401 * 1000.0 / 2048));
  for (int i = 0; i < a->count; ++i) EXPECT_NE(a->GetNode(i)->Type(), nOFF);
  const GLYPH* o = font->GetGlyph(50);
  EXPECT_TRUE(o->count > 0);
  bool curve = false;
  for (int i = 0; i < o->count; ++i) curve |= o->GetNode(i)->Type() == nCURVE;
  EXPECT_TRUE(curve);
}

TEST(TTImportFont, BrokenInputsGiveTheirResults) {
  struct Case {
    const char* fixture;
    int result;
  };
  const Case cases[] = {
      {"truncated_directory.ttf", 1},
      {"too_many_tables.ttf", 1},
      {"zero_tables.ttf", 1},  // no 'head'
  };
  for (const Case& c : cases) {
    int result = -99;
    auto font = Open(ttftest::Fixture(c.fixture).c_str(), 0, 0, nullptr, &result);
    EXPECT_EQ(font, nullptr) << c.fixture;
    EXPECT_EQ(result, c.result) << c.fixture;
  }
  // A path that does not exist.
  TT_IMPORT missing("/nonexistent/font.ttf");
  EXPECT_EQ(missing.error, 1);
  std::unique_ptr<FONT> none;
  EXPECT_EQ(missing.Build(none, nullptr, 0), kTTImportFailed);
  EXPECT_EQ(none, nullptr);
  char name[64];
  EXPECT_FALSE(missing.GetFullName(name, sizeof name));
}

TEST(TTImportFont, FullNameForTheOpenDialog) {
  TT_IMPORT imp(kDejaVu);
  char name[64];
  ASSERT_TRUE(imp.GetFullName(name, sizeof name));
  EXPECT_STREQ(name, "DejaVu Sans");
  char small[6];
  ASSERT_TRUE(imp.GetFullName(small, sizeof small));
  EXPECT_STREQ(small, "DejaV");
}

int cancelAfter = 0;
int Progress(int kind, intptr_t argument) {
  if (kind == 1 && argument >= cancelAfter) return 1;
  return 0;
}

TEST(TTImportFont, CancelGivesNoFont) {
  TT_IMPORT imp(kDejaVu);
  std::unique_ptr<FONT> font;
  cancelAfter = 0;
  EXPECT_EQ(imp.Build(font, Progress, 0), kTTImportCancelled);
  EXPECT_EQ(font, nullptr);
  EXPECT_EQ(imp.error, 2);
  EXPECT_EQ(imp.Build(font, nullptr, 0), kTTImportFailed);
}

TEST(TTImportFont, QuickCheckRefusesLargeFonts) {
  TT_IMPORT imp(kDejaVu);
  std::unique_ptr<FONT> font;
  EXPECT_EQ(imp.Build(font, nullptr, kTTIQuickCheck), kTTImportTooMany);
  EXPECT_EQ(font, nullptr);
}

}  // namespace

namespace {

TEST(TTImportFont, EmbeddedBitmapsAsImages) {
  const std::string path = ttftest::Fixture("bitmap.ttf");
  auto font = Open(path.c_str(), 0, kTTIReadBitmaps);
  ASSERT_NE(font, nullptr);
  const GLYPH* a = font->GetGlyph(1);
  // No post names: glyph 1 keeps the default name, the character map does
  // not rename it.
  ASSERT_STREQ(a->GetName(), "NULL");
  EXPECT_EQ(a->GetUnicode(0), 65);
  // Five 1-bit strikes of 12 to 16 pixels; the 2-bit strike is skipped.
  ASSERT_EQ(a->bitmaps.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a->bitmaps[i].size, 12 + i);
  // 13 pixels: 8 x 9, bottom 0, advance 9; the top row is 00011000.
  const IMAGESLOT& s = a->bitmaps[1];
  ASSERT_NE(s.image, nullptr);
  EXPECT_EQ(s.image->width, 8);
  EXPECT_EQ(s.image->height, 9);
  EXPECT_EQ(s.a, 0);
  EXPECT_EQ(s.b, 0);
  EXPECT_EQ(s.c, 9);
  EXPECT_FALSE(s.image->IsBackground(3, 8));
  EXPECT_FALSE(s.image->IsBackground(4, 8));
  EXPECT_TRUE(s.image->IsBackground(2, 8));
  // The bottom row 10000001.
  EXPECT_FALSE(s.image->IsBackground(0, 0));
  EXPECT_TRUE(s.image->IsBackground(1, 0));

  // From another file by character code, replacing: the last strike only,
  // and never on glyph 0.
  auto other = Open(path.c_str(), 0, 0);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetGlyph(1)->bitmaps.size(), 0u);
  TT_IMPORT imp(path.c_str());
  EXPECT_EQ(imp.ImportBitmaps(other.get(), true), 1);
  ASSERT_EQ(other->GetGlyph(1)->bitmaps.size(), 1u);
  EXPECT_EQ(other->GetGlyph(1)->bitmaps[0].size, 16);
  EXPECT_EQ(other->GetGlyph(0)->bitmaps.size(), 0u);
}

TEST(TTImportFont, MacBitmapTablesServeWhenThereIsNoEBDT) {
  // The same file with its bitmap tables tagged as a Mac font tags them.
  const std::string path = ttftest::Fixture("bitmap.ttf");
  std::vector<uint8> data = ttftest::ReadFile(path);
  ASSERT_GT(data.size(), 12u);
  const int32 tables = data[4] << 8 | data[5];
  int renamed = 0;
  for (int32 i = 0; i < tables; ++i) {
    uint8* tag = &data[12 + 16 * size_t(i)];
    if (std::memcmp(tag, "EBDT", 4) == 0) std::memcpy(tag, "bdat", 4), ++renamed;
    if (std::memcmp(tag, "EBLC", 4) == 0) std::memcpy(tag, "bloc", 4), ++renamed;
  }
  ASSERT_EQ(renamed, 2);
  const std::string mac = ttftest::TempPath("bitmap_mac.ttf").string();
  {
    std::ofstream out(mac, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  }
  auto pc = Open(path.c_str(), 0, kTTIReadBitmaps);
  auto font = Open(mac.c_str(), 0, kTTIReadBitmaps);
  ASSERT_NE(pc, nullptr);
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->GlyphCount(), pc->GlyphCount());
  int32 slots = 0;
  for (int32 g = 0; g < pc->GlyphCount(); ++g) {
    const GLYPH* a = pc->GetGlyph(g);
    const GLYPH* b = font->GetGlyph(g);
    ASSERT_EQ(b->bitmaps.size(), a->bitmaps.size()) << g;
    for (size_t k = 0; k < a->bitmaps.size(); ++k, ++slots) {
      const IMAGESLOT& x = a->bitmaps[k];
      const IMAGESLOT& y = b->bitmaps[k];
      EXPECT_EQ(y.size, x.size);
      ASSERT_NE(y.image, nullptr);
      ASSERT_EQ(y.image->size, x.image->size);
      EXPECT_EQ(std::memcmp(y.image->data, x.image->data, size_t(x.image->size)), 0) << g;
    }
  }
  EXPECT_GT(slots, 20);
  // Bitmaps by character code from the Mac-tagged file.
  auto other = Open(path.c_str(), 0, 0);
  ASSERT_NE(other, nullptr);
  TT_IMPORT imp(mac.c_str());
  EXPECT_EQ(imp.ImportBitmaps(other.get(), true), 1);
  ASSERT_EQ(other->GetGlyph(1)->bitmaps.size(), 1u);
  EXPECT_EQ(other->GetGlyph(1)->bitmaps[0].size, 16);
}

TEST(TTImportFont, AutohintingGivesHintsZonesAndStems) {
  std::vector<std::string> messages;
  auto font = Open(kDejaVu, 0, kTTIAutohint, &messages);
  ASSERT_NE(font, nullptr);
  for (const std::string& m : messages) EXPECT_EQ(m.find("autohint"), std::string::npos) << m;
  const GLYPH* H = font->GlyphByName("H");
  ASSERT_NE(H, nullptr);
  ASSERT_NE(H->hints, nullptr);
  // The two stems of H, equally wide, on nodes of H.
  ASSERT_EQ(H->hints->vHints->count, 2);
  const SHINT* v = H->hints->vHints->items;
  EXPECT_EQ(v[0].width, v[1].width);
  EXPECT_GT(v[0].width, 0);
  int hinted = 0;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || g->count == 0) continue;
    EXPECT_FALSE(g->state & kStateHintConflict) << g->GetName();
    if (g->hints && (g->hints->hHints->count || g->hints->vHints->count)) ++hinted;
  }
  EXPECT_GT(hinted, font->GlyphCount() / 2);
  // Zones from the glyphs and TrueType stems from the hints, one of them
  // the width of H's stems.
  EXPECT_GT(font->info.blue_values_num, 0);
  EXPECT_GT(font->ttinfo.hstem_data.count, 0);
  ASSERT_GT(font->ttinfo.vstem_data.count, 0);
  bool stem = false;
  for (int i = 0; i < font->ttinfo.vstem_data.count; ++i)
    stem |= font->ttinfo.vstem_data.items[i].width == v[0].width;
  EXPECT_TRUE(stem);
  // The open leaves both stem lists narrowest first.
  for (const EXARRAY<TTINFO_STEMRECORD>* list :
       {&font->ttinfo.hstem_data, &font->ttinfo.vstem_data})
    for (int i = 1; i < list->count; ++i) EXPECT_LE(list->items[i - 1].width, list->items[i].width);

  // Without the flag the glyphs stay unhinted.
  auto plain = Open(kDejaVu, 0, 0);
  ASSERT_NE(plain, nullptr);
  const GLYPH* plainH = plain->GlyphByName("H");
  EXPECT_TRUE(!plainH->hints || plainH->hints->vHints->count == 0);
  EXPECT_EQ(plain->ttinfo.vstem_data.count, 0);
}

TEST(TTImportFont, DroppingEmptyGlyphsRenumbersKerning) {
  auto font = Open(kDejaVu, 0, kTTIDropEmpty);
  ASSERT_NE(font, nullptr);
  auto full = Open(kDejaVu, 0, 0);
  ASSERT_NE(full, nullptr);
  EXPECT_LT(font->GlyphCount(), full->GlyphCount());
  // Every kept glyph is there under its name, and its kerning pairs point
  // at the glyphs of the same names.
  int checked = 0;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->count > 0 || g->Metrics(0).x != 0 || g->components);
    const GLYPH* f = full->GlyphByName(g->GetName());
    ASSERT_NE(f, nullptr) << g->GetName();
    for (int k = 0; k < g->kernGlyphs.count; ++k) {
      const GLYPH* right = font->GetGlyph(g->kernGlyphs.items[k]);
      int32 fr = -1;
      ASSERT_TRUE(full->FindGlyph(right->GetName(), &fr, false));
      EXPECT_GE(f->FindKernPair(fr), 0);
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

}  // namespace
