// The GDEF table built from the glyphs' classes and carets, the AAT 'mort'
// table built from a compiled "MORT" feature and read back, and the VOLT
// project of a real font, each checked against fontTools, ots-sanitize and
// the open's own GDEF reading.
#include "opentype/otgdef.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/truetype/otopen.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttimport_gdef.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/otdata.h"
#include "opentype/featuretext.h"
#include "opentype/otfeaturefile.h"
#include "opentype/otlayout.h"
#include "opentype/otread.h"
#include "opentype/otvolt.h"
#include "tests/formats/truetype/ttf_test_util.h"
#include "tests/support/system_files.h"

namespace {

std::string Oracle() {
  return std::string(KORVANE_SOURCE_DIR) + "/tests/data/opentype/featurefile_oracle.py";
}

std::unique_ptr<FONT> Letters(int n) {
  auto font = std::make_unique<FONT>(true);
  for (int i = 0; i < n; ++i) {
    auto* g = new GLYPH(1);
    g->SetGlyphName(i == 0 ? ".notdef" : ("g" + std::to_string(i)).c_str());
    *font->glyphs->At(font->GlyphCount()) = g;
  }
  font->ttinfo.head_units_per_em = uint16(font->info.upm);
  return font;
}

std::string Names(FONT* font) {
  std::string s;
  for (int32 i = 0; i < font->GlyphCount(); ++i) s += std::string(i ? " " : "") + font->GetGlyph(i)->GetName();
  return s;
}

ANCHORDATA* Anchors(FONT* font, int32 i) {
  GLYPH* g = font->GetGlyph(i);
  if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
  return g->anchors.get();
}

void AddCaret(FONT* font, int32 i, int16 x) {
  MMCOORD c;
  c.value = x;
  Anchors(font, i)->carets.push_back(c);
}

std::vector<uint16> Words(const uint8* t, uint32 from, uint32 n) {
  std::vector<uint16> w;
  for (uint32 k = 0; k < n; ++k) w.push_back(GetU16BE(t + from + 2 * k));
  return w;
}

std::string Save(const std::string& name, const uint8* data, uint32 n) {
  const std::string path = ttftest::TempPath(name).string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), n);
  return path;
}

std::string Exec(const std::vector<std::string>& args, int* rc) {
  std::string out;
  *rc = ttftest::RunProgram(args, &out);
  return out;
}

TEST(GdefTable, ClassRangesAndCaretsAsTheTableLaysThemOut) {
  auto font = Letters(10);
  // No class and no caret: the header and the reserved room, zero.
  const std::vector<uint8> empty = BuildGdefTable(font.get(), kGdefGlyphClasses | kGdefLigatureCarets);
  ASSERT_FALSE(empty.empty());
  EXPECT_EQ(empty.size(), 24u);
  EXPECT_EQ(Words(empty.data(), 0, 12), (std::vector<uint16>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(BuildGdefTable(font.get(), 0x2).empty());  // neither of the two bits
  EXPECT_TRUE(BuildGdefTable(nullptr, kGdefGlyphClasses | kGdefLigatureCarets).empty());

  for (int32 i : {3, 4, 5}) Anchors(font.get(), i)->type = 1;
  Anchors(font.get(), 6)->type = 3;
  AddCaret(font.get(), 8, 300);
  AddCaret(font.get(), 8, 600);
  std::vector<uint8> table = BuildGdefTable(font.get(), kGdefGlyphClasses | kGdefLigatureCarets);
  ASSERT_FALSE(table.empty());
  const uint8* t = table.data();
  uint32 size = uint32(table.size());
  // Header: version 1.0, GlyphClassDef at 12, no AttachList, LigCaretList,
  // no MarkAttachClassDef.
  EXPECT_EQ(Words(t, 0, 6), (std::vector<uint16>{1, 0, 12, 0, 28, 0}));
  EXPECT_EQ(Words(t, 12, 8), (std::vector<uint16>{2, 2, 3, 5, 1, 6, 6, 3}));
  // LigCaretList: coverage at 6, one glyph; the coverage; the LigGlyph.
  EXPECT_EQ(Words(t, 28, 3), (std::vector<uint16>{6, 1, 12}));
  EXPECT_EQ(Words(t, 34, 3), (std::vector<uint16>{1, 1, 8}));
  EXPECT_EQ(Words(t, 40, 7), (std::vector<uint16>{2, 6, 10, 1, 300, 1, 600}));
  EXPECT_EQ(size, 54u);

  // Inside a font: ots-sanitize takes it, fontTools and the open's own
  // reading find the same classes and carets.
  const std::string gdef = Save("built.gdef", t, size);
  const std::string fontPath = ttftest::TempPath("gdef.ttf").string();
  int rc = 0;
  std::string out = Exec({sysfiles::kPython, Oracle(), "smallfont", Names(font.get()), fontPath, "GDEF", gdef}, &rc);
  ASSERT_EQ(rc, 0) << out;
  out = Exec({sysfiles::kOtsSanitize, fontPath}, &rc);
  EXPECT_EQ(rc, 0) << out;
  out = Exec({sysfiles::kPython, Oracle(), "gdef", fontPath}, &rc);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_EQ(out, "class 3 1\nclass 4 1\nclass 5 1\nclass 6 3\ncaret 8 300 600\n");
  auto back = Letters(10);
  std::string problem;
  ASSERT_TRUE(OTReadGDEF(t, size, back.get(), OTNodePoints(back.get()).get(), &problem)) << problem;
  for (int32 i = 0; i < 10; ++i) {
    const ANCHORDATA* a = font->GetGlyph(i)->anchors.get();
    const ANCHORDATA* b = back->GetGlyph(i)->anchors.get();
    EXPECT_EQ(a ? a->type : 0, b ? b->type : 0) << i;
    ASSERT_EQ(a ? a->CaretCount() : 0, b ? b->CaretCount() : 0) << i;
    for (int32 k = 0; a && k < a->CaretCount(); ++k)
      EXPECT_EQ(a->carets[k].value, b->carets[k].value);
  }

  // A glyph without a class between two of class 1 splits the range.
  Anchors(font.get(), 4)->type = 0;
  table = BuildGdefTable(font.get(), kGdefGlyphClasses);
  ASSERT_FALSE(table.empty());
  t = table.data();
  EXPECT_EQ(Words(t, 12, 11), (std::vector<uint16>{2, 3, 3, 3, 1, 5, 5, 1, 6, 6, 3}));
  EXPECT_EQ(GetU16BE(t + 8), 0);
}

TEST(MortTable, BuiltFromTheMortFeatureAndReadBack) {
  auto font = Letters(12);
  const std::string fea = ttftest::TempPath("mort.fea").string();
  std::ofstream(fea) << "feature MORT {\n  sub g2 by g7;\n  sub g1 by g8;\n  sub [g3 g4] by [g9 g10];\n"
                        "} MORT;\n";
  const std::string gsubPath = ttftest::TempPath("mort.gsub").string();
  int rc = 0;
  std::string out = Exec({sysfiles::kPython, Oracle(), "compilemort", fea, Names(font.get()), gsubPath}, &rc);
  ASSERT_EQ(rc, 0) << out;
  std::ifstream in(gsubPath, std::ios::binary);
  std::vector<uint8> gsub((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  OT_DATA compiled;
  ASSERT_EQ(ReadTable(&compiled, gsub.data(), uint32(gsub.size()), kOTTableGSUB, font.get()), 0);
  std::vector<uint8> table = BuildMort(&compiled);
  ASSERT_FALSE(table.empty());
  uint8* mort = table.data();
  const uint32 size = uint32(table.size());
  // Four pairs and the end entry, sorted by glyph.
  EXPECT_EQ(size, 76u + 4 * 5);
  EXPECT_EQ(GetU32BE(mort + 12), size - 8);
  EXPECT_EQ(Words(mort, 56, 3), (std::vector<uint16>{uint16(size - 56), 0x8004, 0}));
  EXPECT_EQ(Words(mort, 64, 6), (std::vector<uint16>{6, 4, 5, 16, 2, 4}));
  EXPECT_EQ(Words(mort, 76, 10), (std::vector<uint16>{1, 8, 2, 7, 3, 9, 4, 10, 0xFFFF, 0xFFFF}));

  OT_DATA back;
  back.Attach(mort, size);
  ASSERT_EQ(ReadMort(&back, font.get()), 0);
  ASSERT_EQ(back.features.size(), 1u);
  EXPECT_TRUE(back.features[0]->TagEquals("MORT"));
  ASSERT_EQ(back.scripts.size(), 1u);
  EXPECT_TRUE(back.scripts[0]->TagEquals("latn"));
  ASSERT_TRUE(back.scripts[0]->defaultLanguage);
  auto* single = dynamic_cast<OT_LSS_SINGLE*>(back.lookups.at(0)->subtables.at(0).get());
  ASSERT_TRUE(single);
  std::vector<std::pair<int32, int32>> pairs;
  for (int32 k = 0; k < single->input.Count(); ++k)
    pairs.emplace_back(single->input.glyphs[size_t(k)].glyphIndex,
                       single->substitutes.glyphs[size_t(k)].glyphIndex);
  EXPECT_EQ(pairs, (std::vector<std::pair<int32, int32>>{{1, 8}, {2, 7}, {3, 9}, {4, 10}}));
  BuildFeatureDefinitions(&back, 1);
  ASSERT_EQ(back.DefinitionCount(), 1);
  EXPECT_NE(std::string(back.definitions[0]->text.get()).find("sub [g1 g2 g3 g4] by [g8 g7 g9 g10];"),
            std::string::npos)
      << back.definitions[0]->text.get();

  // fontTools decompiles the table to the same pairs.
  const std::string mortPath = Save("built.mort", mort, size);
  const std::string fontPath = ttftest::TempPath("mort.ttf").string();
  out = Exec({sysfiles::kPython, Oracle(), "smallfont", Names(font.get()), fontPath, "mort", mortPath}, &rc);
  ASSERT_EQ(rc, 0) << out;
  out = Exec({sysfiles::kPython, Oracle(), "mort", fontPath}, &rc);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_EQ(out, "1 8\n2 7\n3 9\n4 10\n");

  // Opened, the font's 'mort' becomes the MORT definition and is no custom
  // table of the font.
  {
    auto opened = std::make_unique<FONT>(true);
    OT_DATA layout;
    TTF_FILE_PC file(fontPath.c_str(), TTF_OPEN_READ);
    OTF_READER reader;
    reader.layout = &layout;
    ASSERT_EQ(reader.Read(&file, opened.get(), nullptr, 0, kTTIStoreTables), 0);
    // aalt lists it, as a feature of single substitutions.
    ASSERT_EQ(layout.DefinitionCount(), 2);
    EXPECT_TRUE(layout.definitions[0]->HasTag("aalt"));
    EXPECT_TRUE(layout.definitions[1]->HasTag("MORT"));
    for (const FONTTABLE& t : opened->truetypetables) EXPECT_NE(std::memcmp(&t.tag, "mort", 4), 0);
  }

  // A count of entries past the end of the table is refused.
  PutU16BE(mort + 68, 200);
  OT_DATA refused;
  refused.Attach(mort, size);
  EXPECT_LT(ReadMort(&refused, font.get()), 0);
  EXPECT_TRUE(refused.lookups.empty());
  EXPECT_TRUE(refused.features.empty());
  // Another shape is not read.
  PutU16BE(mort + 68, 5);
  PutU16BE(mort + 58, 0x0004);
  OT_DATA other;
  other.Attach(mort, size);
  EXPECT_EQ(ReadMort(&other, font.get()), 1);
  EXPECT_TRUE(other.lookups.empty());

  OT_DATA none;
  EXPECT_TRUE(BuildMort(&none).empty());
}

TEST(VoltProject, DejaVuSansParsesWithVoltLib) {
  auto font = std::make_unique<FONT>(true);
  auto layout = std::make_unique<OT_DATA>();
  {
    TTF_FILE_PC file(sysfiles::kDejaVuSans, TTF_OPEN_READ);
    OTF_READER reader;
    reader.layout = layout.get();
    ASSERT_EQ(reader.Read(&file, font.get(), nullptr, 0, 0), 0);
  }
  std::ostringstream out;
  WriteVoltProject(layout.get(), out, font.get());
  const std::string text = out.str();
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.front(), '\r');
  EXPECT_EQ(text.substr(text.size() - 22), "CMAP_FORMAT 3 1 4 END\r");
  const std::string path = ttftest::TempPath("DejaVuSans.vtp").string();
  std::ofstream(path, std::ios::binary) << text;
  int rc = 0;
  const std::string counts = Exec({sysfiles::kPython, Oracle(), "volt", path}, &rc);
  ASSERT_EQ(rc, 0) << counts.substr(0, 3000);
  // The counts the project must hold: every glyph, one group per
  // contextual position of two or more glyphs, the GSUB lookups a feature
  // names.
  size_t glyphs = 0, groups = 0, lookups = 0;
  for (int32 i = 0; i < font->GlyphCount(); ++i) glyphs += font->GetGlyph(i) != nullptr;
  for (const auto& l : layout->lookups) {
    if (l->tableKind != kOTTableGSUB) continue;
    lookups += l->referenced != 0;
    if (l->lookupType != kOTGsubContext && l->lookupType != kOTGsubChainedContext) continue;
    for (const auto& s : l->subtables)
      if (auto* c = dynamic_cast<OT_LSS_CHAINED_CONTEXT*>(s.get()))
        for (const auto& r : c->rules)
          for (const auto* list : {&r->backtrack, &r->input, &r->lookahead})
            for (const auto& p : *list) groups += p->Count() >= 2;
  }
  EXPECT_GT(groups, 0u);
  EXPECT_EQ(counts, "glyphs " + std::to_string(glyphs) + "\ngroups " + std::to_string(groups) +
                        "\nlookups " + std::to_string(lookups) + "\n");
}

}  // namespace
