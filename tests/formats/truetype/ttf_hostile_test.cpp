// Hostile fonts (tests/data/truetype/hostile, made by
// tests/fixtures/make_hostile_fonts.py): each is read within its work bound
// and the font opens with the damage reported. Their reading time is in
// bench/hostile_bench.cpp.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/truetype/otopen.h"
#include "formats/truetype/tt_tables_support.h"
#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_name.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/otdata.h"
#include "opentype/otlayout.h"

using namespace tttest;

namespace {

std::string Hostile(const char* name) { return DataPath(std::string("hostile/") + name); }

struct Opened {
  std::unique_ptr<FONT> font;
  int result = -1;
  std::vector<std::string> messages;
};

Opened Open(const std::string& path, uint32 flags = kTTIKeepTrueType) {
  Opened o;
  TTF_FILE_PC file(path.c_str(), TTF_OPEN_READ);
  OTF_READER reader;
  o.font = std::make_unique<FONT>(true);
  o.result = reader.Read(&file, o.font.get(), nullptr, 0, flags);
  o.messages = reader.messages;
  return o;
}

int Mentions(const std::vector<std::string>& messages, const std::string& text) {
  int n = 0;
  for (const std::string& m : messages) n += m.find(text) != std::string::npos;
  return n;
}

cmapTABLE* ReadCmap(TTF& font, const std::string& path) {
  TTF_FILE_PC f(path.c_str(), TTF_OPEN_READ);
  font.ReadFrom(&f);
  return dynamic_cast<cmapTABLE*>(font.GetTable(TTK_cmap));
}

}  // namespace

// 32,766 segments over the whole range and the closing one, named by 40
// records: the 32,765 that overlap the first are left out with one message, the subtable is parsed
// once and every known pair gets its own copy of it.
TEST(HostileCmap, OverlappingFormat4SegmentsAreLeftOut) {
  TTF ttf{0};
  cmapTABLE* cmap = ReadCmap(ttf, Hostile("cmap_segments.ttf"));
  ASSERT_NE(cmap, nullptr);
  EXPECT_EQ(cmap->error, 0);
  ASSERT_EQ(cmap->SubtableCount(), 40);
  ASSERT_EQ(cmap->problems.size(), 1u);
  EXPECT_NE(cmap->problems[0].find("32765 format 4 segments"), std::string::npos)
      << cmap->problems[0];
  const TTcmapSubtable* first = cmap->Subtable(0);
  for (int32 i = 0; i < cmap->SubtableCount(); ++i) {
    const TTcmapSubtable* sub = cmap->Subtable(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(sub->ChildCount(), 1);
    EXPECT_EQ(sub->format, 4);
    EXPECT_EQ(sub->offset, first->offset);
    EXPECT_EQ(sub->glyphs, first->glyphs);
    if (i > 0) EXPECT_NE(sub->glyphs.data(), first->glyphs.data());
  }
  // The first segment maps every code to itself (delta 0); 0xFFFF + 1 is 0.
  for (uint32 c : {0u, 0x41u, 0x1234u, 0xFFFEu}) EXPECT_EQ(first->GlyphOf(c), c);
  EXPECT_EQ(first->GlyphOf(0xFFFF), 0);

  Opened o = Open(Hostile("cmap_segments.ttf"));
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(Mentions(o.messages, "format 4 segments that do not follow"), 1);
  ASSERT_GE(o.font->GlyphCount(), 4);
  EXPECT_EQ(o.font->GetGlyph(3)->GetUnicode(0), 3);
}

// 21,000 format 12 groups over the same codes: one is kept, the table stays
// usable and the font opens with the (3, 1) map.
TEST(HostileCmap, OverlappingFormat12GroupsAreLeftOut) {
  TTF ttf{0};
  cmapTABLE* cmap = ReadCmap(ttf, Hostile("cmap_groups.ttf"));
  ASSERT_NE(cmap, nullptr);
  EXPECT_EQ(cmap->error, 0);
  const TTcmapSubtable* big = FindSubtable(cmap, 3, 10);
  ASSERT_NE(big, nullptr);
  ASSERT_EQ(big->groups.size(), 1u);
  EXPECT_EQ(big->entryCount, 1);
  EXPECT_EQ(big->GlyphOf(0x10002), 3);
  EXPECT_EQ(big->GlyphOf(0xFFFF), 0);
  ASSERT_EQ(cmap->problems.size(), 1u);
  EXPECT_NE(cmap->problems[0].find("20999 format 12 groups"), std::string::npos)
      << cmap->problems[0];

  Opened o = Open(Hostile("cmap_groups.ttf"));
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(Mentions(o.messages, "format 12 groups that overlap"), 1);
  ASSERT_GE(o.font->GlyphCount(), 4);
  EXPECT_EQ(o.font->GetGlyph(1)->GetUnicode(0), 0x41);
  EXPECT_EQ(o.font->GetGlyph(3)->GetUnicode(0), 0x43);
}

// A record that points past the table: the font opens without a character
// map and says so.
TEST(HostileCmap, DamagedTableIsLeftOutWithAMessage) {
  Opened o = Open(Hostile("cmap_bad_offset.ttf"));
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(Mentions(o.messages, "'cmap' table is damaged"), 1);
  for (int32 g = 0; g < o.font->GlyphCount(); ++g)
    EXPECT_EQ(o.font->GetGlyph(g)->GetUnicodeCount(), 0) << g;
}

// Kerning pairs that change and remove each other end as GLYPH::SetKerning
// leaves them; 65,535 pairs of one glyph are all kept.
TEST(HostileKern, ManyPairsOfOneGlyphAreKeptInOrder) {
  Opened o = Open(Hostile("kern_pairs.ttf"));
  ASSERT_EQ(o.result, 0);
  ASSERT_GE(o.font->GlyphCount(), 3);
  const GLYPH* g = o.font->GetGlyph(1);
  ASSERT_EQ(g->kernGlyphs.count, 2);
  ASSERT_NE(g->kernValues, nullptr);
  EXPECT_EQ(g->kernGlyphs.items[0], 3);
  EXPECT_EQ(g->kernValues->items[0], -20);
  EXPECT_EQ(g->kernGlyphs.items[1], 2);
  EXPECT_EQ(g->kernValues->items[g->kernValues->width], -30);
  const GLYPH* many = o.font->GetGlyph(2);
  ASSERT_EQ(many->kernGlyphs.count, 65535);
  for (int32 i : {0, 99, 100, 65534}) {
    EXPECT_EQ(many->kernGlyphs.items[i], i);
    EXPECT_EQ(many->kernValues->items[size_t(i) * many->kernValues->width], -1 - i % 100);
  }
}

// 5,000 name records that all take the same 65,535 bytes: the font's own
// records stay, the copies past the text budget are left out and reported.
TEST(HostileName, SharedTextsStopAtTheBudget) {
  TTF ttf{0};
  TTF_FILE_PC f(Hostile("name_shared.ttf").c_str(), TTF_OPEN_READ);
  ttf.ReadFrom(&f);
  auto* name = dynamic_cast<nameTABLE*>(ttf.GetTable(TTK_name));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->error, 0);
  const size_t budget =
      nameTABLE::kTextBudgetPerByte * name->dirLength + nameTABLE::kTextBudgetBase;
  size_t taken = 0;
  int32 shared = 0;
  for (int32 i = 0; i < name->ChildCount(); ++i) {
    const TTNameRecord* rec = name->Record(i);
    taken += rec->StoredLength();
    shared += rec->nameID == 256;
  }
  EXPECT_LE(taken, budget);
  EXPECT_GT(shared, 0);
  ASSERT_EQ(name->problems.size(), 1u);
  EXPECT_NE(name->problems[0].find(std::to_string(5000 - shared) + " records"), std::string::npos)
      << name->problems[0];
  TTF tiny{0};
  TTF_FILE_PC tf(DataPath("tiny.ttf").c_str(), TTF_OPEN_READ);
  tiny.ReadFrom(&tf);
  auto* own = dynamic_cast<nameTABLE*>(tiny.GetTable(TTK_name));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(name->ChildCount() - shared, own->ChildCount());

  Opened o = Open(Hostile("name_shared.ttf"));
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(Mentions(o.messages, "'name' table has"), 1);
}

// A directory that names 'name' 101 times and the whole file under 140
// unknown tags: 'name' is read once, and of the unknown tables only what
// the file can hold once is kept.
TEST(HostileDirectory, RepeatedTagsAndSharedBytesAreReadOnce) {
  TTF ttf{0};
  TTF_FILE_PC f(Hostile("dup_tables.ttf").c_str(), TTF_OPEN_READ);
  ASSERT_EQ(ttf.ReadFrom(&f), 0);
  int32 names = 0;
  for (int32 i = 0; i < ttf.ChildCount(); ++i)
    if (const TTF_TABLE* t = ttf.TableAt(i); t && t->HasTag("name")) ++names;
  EXPECT_EQ(names, 1);
  ASSERT_EQ(ttf.rawTables.size(), 1u);
  EXPECT_EQ(ttf.TableAt(ttf.rawTables[0])->dirLength, uint32(f.Length()));

  Opened o = Open(Hostile("dup_tables.ttf"), kTTIKeepTrueType | kTTIStoreTables);
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.font->truetypetables.size(), 1u);
  EXPECT_GE(o.font->GlyphCount(), 4);
}

namespace {

// The layout fixtures of tests/fixtures/make_hostile_layout.py at one size,
// written once into a private folder.
const std::string& LayoutFixtures() {
  static const std::string folder = [] {
    std::string base = ::testing::TempDir() + "hostile_layout_XXXXXX";
    if (!::mkdtemp(base.data())) return std::string();
    const std::string command = "/usr/bin/python3 '" + std::string(KORVANE_SOURCE_DIR) +
                                "/tests/fixtures/make_hostile_layout.py' '" + base + "' 16 > /dev/null";
    return std::system(command.c_str()) == 0 ? base : std::string();
  }();
  return folder;
}

// What opening a font with layout data made: the definitions' text, the
// (language, lookup) pairs behind them, and the messages.
struct LayoutWork {
  size_t text = 0, pairs = 0, definitions = 0;
  int result = -1;
  std::vector<std::string> messages;
};

LayoutWork OpenLayout(const std::string& path) {
  LayoutWork w;
  TTF_FILE_PC file(path.c_str(), TTF_OPEN_READ);
  OTF_READER reader;
  OT_DATA layout;
  reader.layout = &layout;
  FONT font(true);
  w.result = reader.Read(&file, &font, nullptr, 0, kTTIKeepTrueType);
  for (const auto& d : layout.definitions) {
    if (!d) continue;
    ++w.definitions;
    w.pairs += d->pairs.size();
    if (d->text) w.text += std::strlen(d->text.get());
  }
  w.messages = reader.messages;
  return w;
}

}  // namespace

// Every lookup type of GSUB and GPOS in a 16 KB table whose records all
// share their parts (scripts, languages, features, lookups and subtables
// that point at one another again and again, with subtables that expand or
// small ones every lookup reads): the font opens, the damage is reported,
// and the definitions built stay within the layout's stated budget (pairs
// and text per byte of the table), where they grew with the product of the
// shared lists (an open of minutes). Beside them a sane table of the same
// size of each type opens without a message.
TEST(HostileLayout, SharedRecordsStayWithinTheLayoutBudget) {
  ASSERT_FALSE(LayoutFixtures().empty()) << "tests/fixtures/make_hostile_layout.py failed";
  for (const auto& [kind, types] : {std::pair<const char*, int>{"gsub", 8}, {"gpos", 9}})
    for (int type = 1; type <= types; ++type) {
      const std::string name = std::string(kind) + std::to_string(type) + "_16";
      SCOPED_TRACE(name);
      const LayoutWork sane = OpenLayout(LayoutFixtures() + "/sane_" + name + ".ttf");
      EXPECT_EQ(sane.result, 0);
      EXPECT_TRUE(sane.messages.empty()) << sane.messages.front();
      EXPECT_GT(sane.text, 1000u);
      for (const char* which : {"hostile_", "shared_"}) {
        SCOPED_TRACE(which);
        const std::string path = LayoutFixtures() + "/" + which + name + ".ttf";
        const LayoutWork w = OpenLayout(path);
        EXPECT_EQ(w.result, 0);
        EXPECT_FALSE(w.messages.empty());
        const uint64 bytes = std::filesystem::file_size(path);
        EXPECT_LE(w.pairs, OT_DATA::kPairsPerByte * bytes + OT_DATA::kPairsAtLeast);
        EXPECT_LE(w.text, OT_DATA::kTextPerByte * bytes + OT_DATA::kTextAtLeast);
      }
    }
}

// Records that name one subtable again and again: a lookup that names it
// many times keeps it once (a second copy can apply nowhere the first did
// not), and lookups that share it each keep their rules, but the glyph
// anchors it gives are added to the glyphs once, not once per reading.
TEST(HostileLayout, ASharedSubtableIsReadOncePerLookupAndAnchorsItsGlyphsOnce) {
  ASSERT_FALSE(LayoutFixtures().empty()) << "tests/fixtures/make_hostile_layout.py failed";
  // The most anchors a glyph has after one reading: a cursive entry and
  // exit; a mark's anchor beside a base's eight classes.
  const struct {
    const char* which;
    size_t most;
  } cases[] = {{"hostile_gpos3_16", 2}, {"shared_gpos3_16", 2}, {"shared_gpos4_16", 9}};
  for (const auto& [which, expected] : cases) {
    SCOPED_TRACE(which);
    const std::string path = LayoutFixtures() + "/" + which + ".ttf";
    TTF_FILE_PC file(path.c_str(), TTF_OPEN_READ);
    OTF_READER reader;
    OT_DATA layout;
    reader.layout = &layout;
    FONT font(true);
    ASSERT_EQ(reader.Read(&file, &font, nullptr, 0, kTTIKeepTrueType), 0);
    ASSERT_GT(layout.lookups.size(), 1u);
    for (const auto& l : layout.lookups) EXPECT_EQ(l->subtables.size(), 1u);
    size_t most = 0;
    for (int32 g = 0; g < font.GlyphCount(); ++g)
      if (const GLYPH* glyph = font.GetGlyph(g); glyph && glyph->anchors)
        most = std::max(most, glyph->anchors->anchors.size());
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, expected);
  }
}

// Substitutes spend the glyph budget as the glyphs they replace do: a
// single substitution (or a reverse chaining one) that every lookup names
// is read again for each, and its substitutes were made again each time
// without being counted, so such a table made twice the records its size
// allows.
TEST(HostileLayout, SubstitutesOfASharedSubtableSpendTheBudget) {
  ASSERT_FALSE(LayoutFixtures().empty()) << "tests/fixtures/make_hostile_layout.py failed";
  for (const char* which : {"hostile_gsub1_16", "shared_gsub1_16", "shared_gsub8_16"}) {
    SCOPED_TRACE(which);
    const std::string path = LayoutFixtures() + "/" + which + ".ttf";
    TTF_FILE_PC file(path.c_str(), TTF_OPEN_READ);
    OTF_READER reader;
    OT_DATA layout;
    reader.layout = &layout;
    FONT font(true);
    ASSERT_EQ(reader.Read(&file, &font, nullptr, 0, kTTIKeepTrueType), 0);
    uint64 records = 0;
    for (const auto& l : layout.lookups)
      for (const auto& s : l->subtables) {
        if (const auto* single = dynamic_cast<const OT_LSS_SINGLE*>(s.get())) {
          records += uint64(single->input.Count()) + uint64(single->substitutes.Count());
        } else if (const auto* reverse = dynamic_cast<const OT_LSS_REVERSE_CHAINED*>(s.get())) {
          records += uint64(reverse->input.Count()) + uint64(reverse->substitutes.Count());
          for (const auto* side : {&reverse->backtrack, &reverse->lookahead})
            for (const auto& c : *side) records += uint64(c->Count());
        }
      }
    // Only the GSUB table is read: its bytes are the layout's.
    ASSERT_GT(layout.layoutBytes, 0u);
    EXPECT_GT(records, OT_BUFFER::kGlyphsAtLeast);
    EXPECT_LE(records, layout.layoutBytes * OT_BUFFER::kGlyphsPerByte + OT_BUFFER::kGlyphsAtLeast);
    EXPECT_FALSE(reader.messages.empty());
  }
}
