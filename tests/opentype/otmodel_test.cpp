// The layout model's pieces on small hand-made tables and fonts: the table
// reader, tags, the factory, glyph references and their names, glyph lists,
// positional forms, class records, the three list readers with the feature
// map, the subtables' text and application, truncated and hostile tables.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/otdata.h"
#include "opentype/otlayout.h"
#include "opentype/otread.h"
#include "tests/model/font_fixture.h"
#include "tests/opentype/otbuild.h"
#include "tests/opentype/otdump.h"

namespace {

using otbuild::Bytes;

int Code(const std::function<void()>& f) {
  try {
    f();
  } catch (const OT_EXCEPTION& e) {
    return e.code;
  }
  return 0;
}

// A font of named glyphs g0 .. g(n-1), or the names given.
std::unique_ptr<FONT> NamedFont(const std::vector<std::string>& names) {
  auto font = std::make_unique<FONT>(true);
  for (const std::string& n : names) {
    auto* g = new GLYPH(1);
    if (!n.empty()) g->SetGlyphName(n.c_str());
    *font->glyphs->At(font->GlyphCount()) = g;
  }
  return font;
}

std::unique_ptr<FONT> Letters(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("g" + std::to_string(i));
  return NamedFont(names);
}

OT_COVERAGE MakeRun(FONT* font, const std::vector<int32>& ids) {
  OT_COVERAGE c;
  for (int32 id : ids) {
    OT_GLYPH g;
    g.SetFromFont(font, id);
    c.Append(g);
  }
  return c;
}

std::vector<int32> Ids(const OT_COVERAGE& c) {
  std::vector<int32> out;
  for (const OT_GLYPH& g : c.glyphs) out.push_back(g.glyphIndex);
  return out;
}

std::string Text(OT_LOOKUP_SUBTABLE* s, OT_DATA* data) {
  std::ostringstream o;
  s->WriteFeatureText(o, data);
  return o.str();
}

// ---------------------------------------------------------------------------
// Reader, tags, factory, value records, tokens

TEST(OTBuffer, ReadsToTheEndAndNoFurther) {
  const uint8 bytes[6] = {1, 2, 3, 4, 5, 6};
  OT_BUFFER b;
  b.Attach(bytes, 6);
  EXPECT_EQ(Code([&] { EXPECT_EQ(b.ReadByte(5), 6); }), 0);
  EXPECT_EQ(Code([&] { b.ReadByte(6); }), -100);
  EXPECT_EQ(Code([&] { b.Seek(6); }), -100);
  uint32 at = 2;
  uint8 tag[4];
  EXPECT_EQ(Code([&] { b.ReadTag(tag, &at); }), 0);
  EXPECT_EQ(at, 6u);
  EXPECT_EQ(std::memcmp(tag, bytes + 2, 4), 0);
  // A read that ends one byte before the end leaves one byte: a 16-bit read
  // at the current position fails.
  b.ReadU16(0);
  b.ReadU16();
  b.ReadByte();
  EXPECT_EQ(Code([&] { b.ReadU16(OT_BUFFER::kCurrent); }), -100);
  EXPECT_EQ(Code([&] { b.CheckCount(2, 3, 2); }), -100);
  EXPECT_EQ(Code([&] { b.CheckCount(2, 2, 2); }), 0);
}

TEST(OTTag, SetCompareAndText) {
  uint8 t[4];
  OTTAG::Set(t, "ab");
  EXPECT_EQ(std::memcmp(t, "ab\0\0", 4), 0);
  EXPECT_TRUE(OTTAG::Equals(t, "ab"));
  EXPECT_FALSE(OTTAG::Equals(t, "abc"));
  OTTAG::Set(t, nullptr);
  EXPECT_EQ(std::memcmp(t, "\0\0\0\0", 4), 0);
  OTTAG::Set(t, "kern");
  const auto a = OTTAG::ToText(t);
  OTTAG::Set(t, "liga");
  const auto b = OTTAG::ToText(t);
  EXPECT_STREQ(a.data(), "kern");  // each text is its own
  EXPECT_STREQ(b.data(), "liga");
}

TEST(OTFactory, ClassesByKindAndType) {
  struct Case {
    int kind, type;
    const char* expected;  // null: no subtable
  };
  const Case cases[] = {{1, 1, "OT_LSP_SINGLE"},  {1, 2, "OT_LSP_PAIR"},
                        {1, 3, "OT_LSP_CURSIVE"}, {1, 4, "OT_LSP_MARKTOBASE"},
                        {1, 5, "OT_LSP_MARKTOLIGATURE"}, {1, 6, "OT_LSP_MARKTOMARK"},
                        {1, 7, "OT_LSP_CONTEXT"}, {1, 8, "OT_LSP_CHAINED_CONTEXT"},
                        {1, 9, nullptr},          {1, 10, nullptr},
                        {2, 1, "OT_LSS_SINGLE"},  {3, 1, "OT_LSS_SINGLE"},
                        {2, 3, "OT_LSS_ALTERNATE"}, {2, 5, "OT_LSS_CONTEXT"},
                        {2, 6, "OT_LSS_CHAINED_CONTEXT"}, {2, 7, nullptr},
                        {2, 8, "OT_LSS_REVERSE_CHAINED"}, {2, 0, nullptr},
                        {2, -1, nullptr}};
  for (const Case& c : cases) {
    std::unique_ptr<OT_LOOKUP_SUBTABLE> s(CreateSubtable(c.kind, c.type));
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.type));
    if (!c.expected) {
      EXPECT_EQ(s, nullptr);
      continue;
    }
    ASSERT_NE(s, nullptr);
    const std::string e = c.expected;
    bool ok = false;
    if (e == "OT_LSP_SINGLE") ok = dynamic_cast<OT_LSP_SINGLE*>(s.get());
    if (e == "OT_LSP_PAIR") ok = dynamic_cast<OT_LSP_PAIR*>(s.get());
    if (e == "OT_LSP_CURSIVE") ok = dynamic_cast<OT_LSP_CURSIVE*>(s.get());
    if (e == "OT_LSP_MARKTOBASE") ok = dynamic_cast<OT_LSP_MARKTOBASE*>(s.get());
    if (e == "OT_LSP_MARKTOLIGATURE") ok = dynamic_cast<OT_LSP_MARKTOLIGATURE*>(s.get());
    if (e == "OT_LSP_MARKTOMARK") ok = dynamic_cast<OT_LSP_MARKTOMARK*>(s.get());
    if (e == "OT_LSP_CONTEXT") ok = dynamic_cast<OT_LSP_CONTEXT*>(s.get());
    if (e == "OT_LSP_CHAINED_CONTEXT")
      ok = dynamic_cast<OT_LSP_CHAINED_CONTEXT*>(s.get()) && !dynamic_cast<OT_LSP_CONTEXT*>(s.get());
    if (e == "OT_LSS_REVERSE_CHAINED") ok = dynamic_cast<OT_LSS_REVERSE_CHAINED*>(s.get());
    if (e == "OT_LSS_SINGLE") ok = dynamic_cast<OT_LSS_SINGLE*>(s.get());
    if (e == "OT_LSS_ALTERNATE") ok = dynamic_cast<OT_LSS_ALTERNATE*>(s.get());
    if (e == "OT_LSS_CONTEXT") ok = dynamic_cast<OT_LSS_CONTEXT*>(s.get());
    if (e == "OT_LSS_CHAINED_CONTEXT")
      ok = dynamic_cast<OT_LSS_CHAINED_CONTEXT*>(s.get()) && !dynamic_cast<OT_LSS_CONTEXT*>(s.get());
    EXPECT_TRUE(ok) << c.expected;
  }
}

TEST(OTValue, WriteForms) {
  OT_VALUE v;
  v.values[2] = -50;
  std::ostringstream a, b, c;
  v.WriteCompact(a);
  v.Write(c);
  v.values[1] = 10;
  v.WriteCompact(b);
  EXPECT_EQ(a.str(), "-50");
  EXPECT_EQ(c.str(), "<0 0 -50 0>");
  EXPECT_EQ(b.str(), "<0 10 -50 0>");
  EXPECT_FALSE(v.IsZero());
  v.Clear();
  v.values[4] = 7;  // a device offset alone
  EXPECT_TRUE(v.IsZero());
}

TEST(OTToken, CommentsHideTheirLineOnly) {
  struct Case {
    const char* text;
    const char* delimiters;
    long offset;  // of the token found, -1 none
  };
  const Case cases[] = {
      {"# the feature list\nfeature liga", " \t\r\n", 19},
      {"#\nfeature", " \t\r\n", 2},
      {"features featured", " \t\r\n", -1},
      // Without line ends among the delimiters the token after the comment
      // begins with the line end.
      {"#x feature\nfeature", " ", -1},
      {"#x feature\n feature", " ", 12},
      {"#only a comment feature", " ", -1},
  };
  for (const Case& c : cases) {
    std::string copy = c.text;
    char* found = FindToken(copy.data(), "feature", c.delimiters);
    EXPECT_EQ(found ? long(found - copy.data()) : -1L, c.offset) << c.text;
    if (found) EXPECT_STREQ(found, "feature");
  }
  EXPECT_EQ(FindToken(nullptr, "a", " "), nullptr);
}

// ---------------------------------------------------------------------------
// Glyph references, glyph lists, classes

TEST(OTGlyph, UnnamedGlyphsAreNamedOnceAndUniquely) {
  fonttest::Tables tables;
  std::vector<std::string> names(60, "");
  names[0] = "A";
  names[3] = "nullish";
  auto font = NamedFont(names);
  font->GetGlyph(1)->AddUnicode(0x41);  // its standard name is taken by glyph 0
  font->GetGlyph(2)->AddUnicode(0x42);
  font->GetGlyph(3)->AddUnicode(0x43);
  OT_GLYPH g;
  g.SetFromFont(font.get(), 2);
  EXPECT_STREQ(g.name, "B");
  EXPECT_STREQ(font->GetGlyph(2)->GetName(), "B");
  EXPECT_GE(g.nameIndex, 0);
  // A name of the glyph's own is kept, one beginning with "null" too.
  g.SetFromFont(font.get(), 3);
  EXPECT_STREQ(g.name, "nullish");
  EXPECT_STREQ(font->GetGlyph(3)->GetName(), "nullish");
  g.SetFromFont(font.get(), 57);
  EXPECT_STREQ(g.name, "_57");
  EXPECT_STREQ(font->GetGlyph(57)->GetName(), "_57");
  g.SetFromFont(font.get(), 1);
  EXPECT_STRNE(g.name, "A");
  EXPECT_STREQ(font->GetGlyph(1)->GetName(), g.name);
  g.SetFromFont(font.get(), 500);  // outside the font
  EXPECT_STREQ(g.name, "_500");
  EXPECT_EQ(g.glyphClass, 0);
  std::set<std::string> seen;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const char* n = font->GetGlyph(i)->GetName();
    if (n) EXPECT_TRUE(seen.insert(n).second) << n;
  }
}

TEST(OTGlyph, EqualityByNameTableIndexOrName) {
  fonttest::Tables tables;
  OT_GLYPH a, b, c, d;
  a.SetName("A");
  b.SetName("A");
  c.SetName("my.private");
  d.SetName("my.private");
  EXPECT_GE(a.nameIndex, 0);
  EXPECT_EQ(c.nameIndex, -1);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_TRUE(c.Equals(d));
  EXPECT_FALSE(a.Equals(c));
  b.glyphIndex = 7;  // indexes are not compared
  EXPECT_TRUE(a.Equals(b));
}

TEST(OTGlyph, ATableReadMakesEachGlyphsRecordOnceAndSharesItsName) {
  fonttest::Tables tables;
  auto font = NamedFont({"A", "", "my.private", "g3"});
  font->GetGlyph(1)->AddUnicode(0x42);  // named "B" by the first record made of it
  // A format-1 coverage of glyphs 2, 1, 2, 1, 0 and 300 (outside the font),
  // then a format-2 class definition of 0..2 in class 1.
  const Bytes t = {0, 1, 0, 6, 0, 2, 0, 1, 0, 2, 0, 1, 0, 0, 0x01, 0x2C,
                   0, 2, 0, 1, 0, 0, 0, 2, 0, 1};
  OT_BUFFER b;
  b.Attach(t.data(), uint32(t.size()));
  OT_COVERAGE first, second;
  OT_CLASSDEFINITION classes;
  ASSERT_EQ(Code([&] {
              first.Read(b, 0, font.get());
              second.Read(b, 0, font.get());
              classes.Read(b, 16, font.get());
            }),
            0);
  // Each record is what the glyph's own record is.
  const OT_COVERAGE alone = MakeRun(font.get(), {2, 1, 2, 1, 0, 300});
  ASSERT_EQ(first.Count(), 6);
  ASSERT_EQ(second.Count(), 6);
  ASSERT_EQ(classes.glyphs.size(), 3u);
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(first.glyphs[i].name, alone.glyphs[i].name);
    EXPECT_EQ(first.glyphs[i].nameIndex, alone.glyphs[i].nameIndex);
    EXPECT_EQ(first.glyphs[i].glyphIndex, alone.glyphs[i].glyphIndex);
    EXPECT_EQ(first.glyphs[i].glyphClass, alone.glyphs[i].glyphClass);
    EXPECT_TRUE(second.glyphs[i].name.SharesText(first.glyphs[i].name));
  }
  EXPECT_STREQ(first.glyphs[1].name, "B");
  EXPECT_STREQ(first.glyphs[5].name, "_300");
  EXPECT_TRUE(first.glyphs[2].name.SharesText(first.glyphs[0].name));
  EXPECT_TRUE(classes.glyphs[1].name.SharesText(first.glyphs[1].name));
  EXPECT_FALSE(first.glyphs[0].name.SharesText(first.glyphs[1].name));
  // A table attached anew reads the font as it is then.
  font->GetGlyph(2)->SetGlyphName("renamed");
  b.Attach(t.data(), uint32(t.size()));
  OT_COVERAGE again;
  again.Read(b, 0, font.get());
  EXPECT_STREQ(again.glyphs[0].name, "renamed");
  // So does another font in the same table.
  auto other = NamedFont({"x0", "x1", "x2"});
  OT_COVERAGE ofOther;
  ofOther.Read(b, 0, other.get());
  EXPECT_STREQ(ofOther.glyphs[0].name, "x2");
  EXPECT_STREQ(ofOther.glyphs[4].name, "x0");
  // The lists keep their names when the table and the font are gone.
  b.Attach(nullptr, 0);
  font.reset();
  other.reset();
  EXPECT_STREQ(first.glyphs[0].name, "my.private");
  EXPECT_STREQ(again.glyphs[3].name, "B");
}

TEST(OTGlyph, NamesAreCutCopiedAndComparedByText) {
  fonttest::Tables tables;
  const std::string longName(80, 'n');
  OT_GLYPH a;
  a.SetName(longName.c_str());
  EXPECT_EQ(std::string(a.name), longName.substr(0, 63));
  OT_GLYPH b = a;
  a.Clear();
  EXPECT_STREQ(a.name, "");
  EXPECT_EQ(std::string(b.name), longName.substr(0, 63));
  OT_GLYPH c;
  c.SetName(longName.substr(0, 63).c_str());
  EXPECT_FALSE(c.name.SharesText(b.name));
  EXPECT_TRUE(c.Equals(b));
  EXPECT_EQ(c.name.Hash(), b.name.Hash());
  OT_GLYPH d = std::move(c);
  EXPECT_TRUE(d.Equals(b));
  d = d;  // NOLINT: self-assignment keeps the name
  EXPECT_TRUE(d.Equals(b));
  std::ostringstream out;
  out << d.name << "|" << a.name << "|";
  EXPECT_EQ(out.str(), longName.substr(0, 63) + "||");
}

TEST(OTCoverage, ReadFormatsAndFaults) {
  auto font = Letters(20);
  // Format 2: one range 3..5 and one whose end is below its start.
  const Bytes f2 = {0, 2, 0, 2, 0, 3, 0, 5, 0, 0, 0, 9, 0, 8, 0, 3};
  OT_BUFFER b;
  b.Attach(f2.data(), uint32(f2.size()));
  OT_COVERAGE c;
  EXPECT_EQ(Code([&] { c.Read(b, 0, font.get()); }), 0);
  EXPECT_EQ(Ids(c), (std::vector<int32>{3, 4, 5}));
  const Bytes f3 = {0, 3, 0, 0};
  b.Attach(f3.data(), 4);
  EXPECT_EQ(Code([&] { c.Read(b, 0, font.get()); }), -101);
  OT_CLASSDEFINITION d;
  EXPECT_EQ(Code([&] { d.Read(b, 0, font.get()); }), -101);
  // A count larger than the bytes left allocates nothing.
  const Bytes big = {0, 1, 0xFF, 0xFF, 0, 1};
  b.Attach(big.data(), uint32(big.size()));
  OT_COVERAGE e;
  EXPECT_EQ(Code([&] { e.Read(b, 0, font.get()); }), -100);
  EXPECT_EQ(e.Count(), 0);
  // Ranges that would list every glyph many times are refused.
  Bytes ranges = {0, 2, 0, 4};
  for (int i = 0; i < 4; ++i) ranges.insert(ranges.end(), {0, 0, 0xFF, 0xFF, 0, 0});
  b.Attach(ranges.data(), uint32(ranges.size()));
  OT_COVERAGE f;
  EXPECT_EQ(Code([&] { f.Read(b, 0, nullptr); }), -102);
}

TEST(OTClassDefinition, ClassZeroListsNothing) {
  auto font = Letters(20);
  // Format 1 from glyph 4: classes 1, 0, 2; format 2 adds nothing here.
  const Bytes t = {0, 1, 0, 4, 0, 3, 0, 1, 0, 0, 0, 2};
  OT_BUFFER b;
  b.Attach(t.data(), uint32(t.size()));
  OT_CLASSDEFINITION d;
  d.Read(b, 0, font.get());
  OT_COVERAGE c0, c1, c2;
  EXPECT_EQ(d.GlyphsOfClass(&c0, 0), 0);
  EXPECT_EQ(d.GlyphsOfClass(&c1, 1), 1);
  EXPECT_EQ(d.GlyphsOfClass(&c2, 2), 1);
  EXPECT_EQ(Ids(c2), (std::vector<int32>{6}));
}

TEST(OTCoverage, WriteTextBracketModesAndClasses) {
  auto font = Letters(10);
  OT_COVERAGE two = MakeRun(font.get(), {1, 2}), one = MakeRun(font.get(), {3});
  auto text = [](const OT_COVERAGE& c, OT_DATA* d, int32 start, int32 count, int mode) {
    std::ostringstream o;
    c.WriteText(o, d, start, count, mode);
    return o.str();
  };
  EXPECT_EQ(text(two, nullptr, 0, -1, 1), "[g1 g2]");
  EXPECT_EQ(text(two, nullptr, 0, -1, 0), "g1 g2");
  EXPECT_EQ(text(one, nullptr, 0, -1, 2), "[g3]");
  EXPECT_EQ(text(one, nullptr, 0, -1, 1), "g3");
  OT_DATA data;
  OT_COVERAGE many = MakeRun(font.get(), {0, 1, 2, 3, 4, 5, 6, 7, 8});
  for (int i = 0; i < 4; ++i) RegisterClass(&data, &many, 0);
  many.classIndex = 3;
  EXPECT_EQ(text(many, &data, 0, 4, 1), "@class3");
  EXPECT_EQ(text(many, &data, 4, 4, 1), "");
}

TEST(OTCoverage, PositionalForms) {
  auto font = Letters(10);
  // a b separator c, then a mark between a and b.
  OT_COVERAGE run = MakeRun(font.get(), {1, 2, 9, 3});
  EXPECT_EQ(run.PositionalForm(0, 9), kOTFormInitial);
  EXPECT_EQ(run.PositionalForm(1, 9), kOTFormFinal);
  EXPECT_EQ(run.PositionalForm(2, 9), 0);
  EXPECT_EQ(run.PositionalForm(3, 9), kOTFormIsolated);
  OT_COVERAGE marked = MakeRun(font.get(), {1, 4, 2, 3});
  marked.glyphs[1].glyphClass = kOTClassMark;
  EXPECT_EQ(marked.PositionalForm(0, 9), kOTFormInitial);
  EXPECT_EQ(marked.PositionalForm(2, 9), kOTFormMedial);
  EXPECT_EQ(marked.PositionalForm(3, 9), kOTFormFinal);
  OT_COVERAGE single = MakeRun(font.get(), {5});
  EXPECT_EQ(single.PositionalForm(0, 9), kOTFormIsolated);
}

TEST(OTClassRecords, ConsolidationNamesSharedAndLongLists) {
  auto font = Letters(20);
  struct Case {
    const char* what;
    std::vector<std::vector<int32>> lists;  // registered in order
    std::vector<int> kern;
    // per list: the text written for it after consolidation
    std::vector<std::string> written;
    size_t records;
  };
  const Case cases[] = {
      {"two equal lists of 6", {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}}, {0, 0},
       {"@class0", "@class0"}, 1},
      {"two equal lists of 5", {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}}, {0, 0},
       {"[g1 g2 g3 g4 g5]", "[g1 g2 g3 g4 g5]"}, 2},
      {"a unique list of 9", {{1, 2, 3, 4, 5, 6, 7, 8, 9}}, {0},
       {"@class0"}, 1},
      {"two kerning lists of 2", {{1, 2}, {1, 2}}, {1, 1}, {"@_kern0", "@_kern0"}, 1},
      {"a one-glyph list", {{1}, {2, 3}}, {0, 0}, {"g1", "[g2 g3]"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OT_DATA data;
    std::vector<std::unique_ptr<OT_COVERAGE>> lists;
    for (size_t i = 0; i < c.lists.size(); ++i) {
      lists.push_back(std::make_unique<OT_COVERAGE>(MakeRun(font.get(), c.lists[i])));
      RegisterClass(&data, lists.back().get(), c.kern[i]);
    }
    ConsolidateClasses(&data);
    EXPECT_EQ(data.classRecords.size(), c.records);
    for (size_t i = 0; i < lists.size(); ++i) {
      std::ostringstream o;
      lists[i]->WriteText(o, &data, 0, -1, 1);
      EXPECT_EQ(o.str(), c.written[i]);
    }
  }
  // The class text of a kerning class marks its key glyph.
  OT_DATA data;
  OT_COVERAGE k = MakeRun(font.get(), {1, 2, 3});
  RegisterClass(&data, &k, 1);
  std::unique_ptr<char[]> t = data.classRecords[0].ToClassText();
  EXPECT_STREQ(t.get(), "_kern0: g1' g2 g3");
}

// ---------------------------------------------------------------------------
// The three lists: names, feature order and the feature map

TEST(OTData, FeatureMapAcrossTablesAndLookupNames) {
  auto font = Letters(30);
  using namespace otbuild;
  const Bytes pair = PairPos1({1}, {{1, 2, -80, 0}}, 0);
  const Bytes single = SingleSubst1({1}, 1);
  std::vector<Lookup> gposLookups;
  for (int i = 0; i < 12; ++i) gposLookups.push_back({2, 0, {pair}});
  const Bytes gpos = Table({{"latn", true, {"", 0xFFFF, {0, 1}}, {{"TRK ", 0xFFFF, {1}}}}},
                           {{"kern", {0, 1}}, {"mark", {2}}, {"    ", {0}}},
                           gposLookups);
  // GSUB: liga (lookup 1) listed before ccmp (lookup 0), a feature with no
  // valid lookup, and a language naming it.
  const Bytes gsub = Table({{"latn", true, {"", 0, {0, 2}}, {{"TRK ", 1, {1}}}},
                            {"cyrl", false, {}, {{"SRB ", 0xFFFF, {0}}}}},
                           {{"liga", {1}}, {"ccmp", {0}}, {"dead", {7}}},
                           {{1, 0, {single}}, {4, 8, {}}});
  OT_DATA data;
  EXPECT_EQ(ReadTable(&data, gpos.data(), uint32(gpos.size()), kOTTableGPOS, font.get()), 0);
  EXPECT_EQ(ReadTable(&data, gsub.data(), uint32(gsub.size()), kOTTableGSUB, font.get()), 0);
  ASSERT_EQ(data.lookups.size(), 14u);
  EXPECT_EQ(data.lookups[0]->name, "p001");
  EXPECT_EQ(data.lookups[12]->name, "s013");
  EXPECT_EQ(data.lookups[13]->name, "l014");
  EXPECT_TRUE(data.lookups[0]->HasTag("p001"));
  EXPECT_EQ(data.lookups[13]->lookupFlag, 8);
  EXPECT_EQ(data.lookups[13]->referenced, 1);
  EXPECT_EQ(data.lookups[5]->referenced, 0);
  std::vector<std::string> tags;
  for (const auto& f : data.features) tags.push_back(f->TagText().data());
  EXPECT_EQ(tags, (std::vector<std::string>{"kern", "REQD", "mark", "ccmp", "liga"}));
  // GSUB record 0 (liga) maps to position 4, record 1 (ccmp) to 3.
  EXPECT_EQ(data.featureMap[3], 4);
  EXPECT_EQ(data.featureMap[4], 3);
  EXPECT_EQ(data.featureMap[5], -1);  // "dead" names no valid lookup
  ASSERT_EQ(data.scripts.size(), 2u);
  const OT_SCRIPT* latn = data.scripts[0].get();
  ASSERT_NE(latn->defaultLanguage, nullptr);
  EXPECT_TRUE(latn->defaultLanguage->TagEquals("DFLT"));
  // Both tables' features in one ascending list; the required feature of
  // the table read last.
  EXPECT_EQ(latn->defaultLanguage->features, (std::vector<int32>{0, 2, 4}));
  EXPECT_EQ(latn->defaultLanguage->requiredFeature, 4);
  ASSERT_EQ(latn->languages.size(), 1u);
  EXPECT_EQ(latn->languages[0]->features, (std::vector<int32>{2, 3}));
  EXPECT_EQ(latn->languages[0]->requiredFeature, 3);
  ASSERT_EQ(data.scripts[1]->languages.size(), 1u);
  EXPECT_EQ(data.scripts[1]->languages[0]->features, (std::vector<int32>{4}));
  EXPECT_EQ(data.scripts[1]->defaultLanguage, nullptr);
  EXPECT_EQ(data.FindLayoutFeature("liga"), 4);
  EXPECT_EQ(data.FindLayoutFeature("smcp"), -1);
  // The unread ligature lookup without subtables... is a ligature lookup:
  // read, with no subtables. A GPOS type 5 lookup is kept by name and type.
  EXPECT_TRUE(data.unreadLookups.empty());
}

TEST(OTData, UnreadTypesAreListedAndExtensionsUnwrapped) {
  auto font = Letters(30);
  using namespace otbuild;
  // An extension (GSUB 7) around a single substitution, one around a
  // type no GSUB has (9), and a bare type 9.
  auto extension = [](uint16 type, const Bytes& inner) {
    Bytes e;
    U16(&e, 1);
    U16(&e, type);
    U16(&e, 0);
    U16(&e, 8);
    Append(&e, inner);
    return e;
  };
  const Bytes single = SingleSubst1({3, 4}, 2);
  const Bytes gsub = Table({}, {}, {{7, 0, {extension(1, single)}}, {7, 0, {extension(9, single)}},
                                    {9, 0, {single}}, {1, 0, {single}}});
  OT_DATA data;
  EXPECT_EQ(ReadTable(&data, gsub.data(), uint32(gsub.size()), kOTTableGSUB, font.get()), 0);
  ASSERT_EQ(data.lookups.size(), 4u);
  EXPECT_EQ(data.lookups[0]->name, "s001");
  EXPECT_EQ(data.lookups[0]->lookupType, kOTGsubSingle);
  EXPECT_EQ(otdump::Subtable(data.lookups[0]->subtables[0].get()),
            otdump::Subtable(data.lookups[3]->subtables[0].get()));
  EXPECT_EQ(data.lookups[1]->name, "U002");
  EXPECT_TRUE(data.lookups[1]->subtables.empty());
  ASSERT_EQ(data.unreadLookups.size(), 2u);
  EXPECT_EQ(data.unreadLookups[0].name, "U002");
  EXPECT_EQ(data.unreadLookups[0].lookupType, 9);
  EXPECT_EQ(data.unreadLookups[1].name, "U003");
}

// ---------------------------------------------------------------------------
// Substitution: reading, text, application

struct Loaded {
  std::unique_ptr<FONT> font = Letters(40);
  OT_DATA data;
  int result = 0;
  Loaded(int16 kind, const std::vector<otbuild::Lookup>& lookups) {
    const Bytes t = otbuild::Table({}, {}, lookups);
    result = ReadTable(&data, t.data(), uint32(t.size()), kind, font.get());
  }
  OT_LOOKUP_SUBTABLE* Sub(size_t lookup, size_t sub = 0) {
    return lookup < data.lookups.size() && sub < data.lookups[lookup]->subtables.size()
               ? data.lookups[lookup]->subtables[sub].get()
               : nullptr;
  }
  std::vector<int32> Apply(size_t lookup, const std::vector<int32>& ids, uint16 mask = 0) {
    OT_COVERAGE in = MakeRun(font.get(), ids), out;
    ApplySubstitutions(data.lookups[lookup].get(), in, &out, &data, mask);
    return Ids(out);
  }
};

TEST(OTSubstitution, SingleReadTextAndApply) {
  Loaded l(kOTTableGSUB, {{1, 0, {otbuild::SingleSubst1({10, 11}, -1)}},
                          {1, 0, {otbuild::SingleSubst2({1, 2, 3, 4, 5, 6, 7, 8, 9},
                                                        {11, 12, 13, 14, 15, 16, 17, 18, 19})}},
                          {1, 0, {otbuild::SingleSubst2({1, 2, 3}, {5, 6})}}});
  ASSERT_EQ(l.result, 0);
  EXPECT_EQ(l.Apply(0, {10, 11, 12}), (std::vector<int32>{9, 10, 12}));
  EXPECT_EQ(Text(l.Sub(1), &l.data),
            "    sub [g1 g2 g3 g4] by [g11 g12 g13 g14];\n"
            "    sub [g5 g6 g7 g8] by [g15 g16 g17 g18];\n"
            "    sub g9 by g19;\n");
  // A covered glyph without a substitute is neither applied nor written.
  EXPECT_EQ(l.Apply(2, {3, 1}), (std::vector<int32>{3, 5}));
  EXPECT_EQ(Text(l.Sub(2), &l.data), "    sub [g1 g2] by [g5 g6];\n");
  std::ostringstream volt;
  l.Sub(0)->WriteVoltText(volt, &l.data, l.font.get());
  EXPECT_EQ(volt.str(),
            "SUB GLYPH \"g10\"\rWITH GLYPH \"g9\"\rEND_SUB\rSUB GLYPH \"g11\"\rWITH GLYPH "
            "\"g10\"\rEND_SUB\r");
}

TEST(OTSubstitution, NamedInputIsOneLine) {
  std::vector<uint16> in, to;
  for (uint16 i = 1; i <= 9; ++i) in.push_back(i), to.push_back(uint16(i + 20));
  Loaded l(kOTTableGSUB, {{1, 0, {otbuild::SingleSubst2(in, to)}}});
  ConsolidateClasses(&l.data);
  EXPECT_EQ(Text(l.Sub(0), &l.data), "    sub @class0 by @class1;\n");
}

TEST(OTSubstitution, MultipleAndAlternate) {
  Loaded l(kOTTableGSUB,
           {{2, 0, {otbuild::Sequences({1, 2, 3}, {{4, 5}, {6}})}},
            {3, 0, {otbuild::Sequences({1, 2}, {{7}, {8, 9}})}},
            {2, 0, {otbuild::Sequences({1, 2, 3}, {{4}, {5}, {6}, {7}})}},
            {1, 0, {otbuild::SingleSubst1({1}, 1)}}});
  EXPECT_EQ(l.result, -200);
  ASSERT_EQ(l.data.lookups.size(), 2u);  // the failing lookup and those after it are gone
  EXPECT_EQ(Text(l.Sub(0), &l.data), "    sub g1 by g4 g5;\n    sub g2 by g6;\n");
  EXPECT_EQ(Text(l.Sub(1), &l.data), "    sub g1 from [g7];\n    sub g2 from [g8 g9];\n");
  EXPECT_EQ(l.Apply(0, {1, 3, 2}), (std::vector<int32>{4, 5, 3, 6}));
  EXPECT_EQ(l.Apply(1, {2, 1}), (std::vector<int32>{8, 7}));
  int32 in = 0, out = 0;
  l.Sub(1)->GetGlyphCounts(&in, &out);
  EXPECT_EQ(in * 10 + out, 11);
  l.Sub(0)->GetGlyphCounts(&in, &out);
  EXPECT_EQ(in * 10 + out, 12);
}

TEST(OTSubstitution, VoltBlocks) {
  Loaded l(kOTTableGSUB, {{2, 0, {otbuild::Sequences({1}, {{4, 5}})}},
                          {3, 0, {otbuild::Sequences({2}, {{7, 8}})}},
                          {4, 0, {otbuild::Ligatures({1}, {{{9, 2, 3}}})}}});
  ASSERT_EQ(l.result, 0);
  auto volt = [&](size_t lookup) {
    std::ostringstream o;
    l.Sub(lookup)->WriteVoltText(o, &l.data, l.font.get());
    return o.str();
  };
  EXPECT_EQ(volt(0), "SUB GLYPH \"g1\"\rWITH GLYPH \"g4\" GLYPH \"g5\"\rEND_SUB\r");
  EXPECT_EQ(volt(1),
            "SUB GLYPH \"g2\"\rWITH GLYPH \"g7\"\rEND_SUB\rSUB GLYPH \"g2\"\rWITH GLYPH "
            "\"g8\"\rEND_SUB\r");
  EXPECT_EQ(volt(2),
            "SUB GLYPH \"g1\" GLYPH \"g2\" GLYPH \"g3\"\rWITH GLYPH \"g9\"\rEND_SUB\r");
}

TEST(OTSubstitution, LigatureOrderDecidesTheMatch) {
  // f = 1, i = 2; f_f_i = 3, f_f = 4.
  Loaded l(kOTTableGSUB, {{4, 0, {otbuild::Ligatures({1}, {{{3, 1, 2}, {4, 1}}})}},
                          {4, 0, {otbuild::Ligatures({1}, {{{4, 1}, {3, 1, 2}}})}},
                          {4, 0, {otbuild::Ligatures({1, 5}, {{{6}}, {{7, 8}}, {{9, 9}}})}}});
  ASSERT_EQ(l.result, 0);
  EXPECT_EQ(l.Apply(0, {1, 1, 2}), (std::vector<int32>{3}));
  EXPECT_EQ(l.Apply(1, {1, 1, 2}), (std::vector<int32>{4, 2}));
  EXPECT_EQ(Text(l.Sub(0), &l.data), "    sub g1 g1 g2 by g3;\n    sub g1 g1 by g4;\n");
  // A one-component ligature replaces its glyph alone; a set beyond the
  // coverage is skipped.
  EXPECT_EQ(l.Apply(2, {1, 5, 8}), (std::vector<int32>{6, 7}));
  EXPECT_EQ(otdump::Subtable(l.Sub(2)).size(), 2u);
  EXPECT_EQ(Text(l.Sub(2), &l.data), "#    sub g1 by g6;\n    sub g5 g8 by g7;\n");
  // Marks between components prevent the match.
  OT_COVERAGE in = MakeRun(l.font.get(), {1, 30, 1, 2}), out;
  in.glyphs[1].glyphClass = kOTClassMark;
  ApplySubstitutions(l.data.lookups[1].get(), in, &out, &l.data, 0);
  EXPECT_EQ(Ids(out), (std::vector<int32>{1, 30, 1, 2}));
}

TEST(OTSubstitution, FlagsMasksAndFirstSubtableWins) {
  // Lookup 0 skips marks; lookup 1 maps g1 to itself first, then to g9.
  Loaded l(kOTTableGSUB, {{1, 8, {otbuild::SingleSubst1({1, 2, 3}, 10)}},
                          {1, 0, {otbuild::SingleSubst1({1}, 0), otbuild::SingleSubst1({1}, 8)}}});
  ASSERT_EQ(l.result, 0);
  OT_COVERAGE in = MakeRun(l.font.get(), {1, 2, 3}), out;
  in.glyphs[1].glyphClass = kOTClassMark;
  ApplySubstitutions(l.data.lookups[0].get(), in, &out, &l.data, 0);
  EXPECT_EQ(Ids(out), (std::vector<int32>{11, 2, 13}));
  EXPECT_EQ(l.Apply(1, {1}), (std::vector<int32>{1}));
  // "init" (the initial form) changes the first letter of a word only; a letter
  // alone between separators (the isolated form) stays.
  l.data.wordSeparator = 20;
  EXPECT_EQ(l.Apply(0, {1, 2, 3, 20, 2, 20}, kOTFormInitial),
            (std::vector<int32>{11, 2, 3, 20, 2, 20}));
  EXPECT_EQ(l.Apply(0, {1, 2, 3, 20, 2, 20}, kOTFormIsolated),
            (std::vector<int32>{1, 2, 3, 20, 12, 20}));
}

// ---------------------------------------------------------------------------
// Contextual substitution

TEST(OTContext, ChainedRuleBacktrackOrderTextAndApply) {
  using namespace otbuild;
  // Lookup 0: single x(5) -> 6. Lookup 1: chained, backtrack stored nearest
  // first as [e(4)] then [d(3)], input x, lookahead c(2).
  Loaded l(kOTTableGSUB, {{1, 0, {SingleSubst1({5, 7, 8}, 1)}},
                          {6, 0, {Chain3({{4}, {3}}, {{5}}, {{2}}, {{0, 0}})}},
                          {6, 0, {Chain3({}, {{5}}, {}, {})}},
                          {6, 0, {Chain3({}, {{5}, {7, 8}}, {}, {{1, 0}})}}});
  ASSERT_EQ(l.result, 0);
  EXPECT_EQ(Text(l.Sub(1), &l.data), "    sub g3 g4 g5' g2 by g6;\n");
  EXPECT_EQ(l.Apply(1, {3, 4, 5, 2}), (std::vector<int32>{3, 4, 6, 2}));
  EXPECT_EQ(l.Apply(1, {4, 5, 2}), (std::vector<int32>{4, 5, 2}));     // backtrack short
  EXPECT_EQ(l.Apply(1, {3, 4, 5}), (std::vector<int32>{3, 4, 5}));     // lookahead past the end
  EXPECT_EQ(Text(l.Sub(2), &l.data), "    ignore sub g5';\n");
  EXPECT_EQ(Text(l.Sub(3), &l.data), "    sub g5 [g7 g8]' by [g8 g9];\n");
  auto* chained = dynamic_cast<OT_LSS_CHAINED_CONTEXT*>(l.Sub(3));
  EXPECT_EQ(chained->rules[0]->LookupAtPosition(0, &l.data), -1);
  EXPECT_EQ(chained->rules[0]->LookupAtPosition(1, &l.data), 0);
  std::ostringstream volt;
  l.Sub(1)->WriteVoltText(volt, &l.data, l.font.get());
  EXPECT_EQ(volt.str(),
            "IN_CONTEXT\r LEFT GLYPH \"g3\" GLYPH \"g4\"\r RIGHT GLYPH \"g2\"\rEND_CONTEXT\r"
            "AS_SUBSTITUTION\rSUB GLYPH \"g5\"\rWITH GLYPH \"g6\"\rEND_SUB\rSUB GLYPH \"g7\"\r"
            "WITH GLYPH \"g8\"\rEND_SUB\rSUB GLYPH \"g8\"\rWITH GLYPH \"g9\"\rEND_SUB\r"
            "END_SUBSTITUTION\r");
}

TEST(OTContext, NestedLigatureCoversTwoPositions) {
  using namespace otbuild;
  // Lookup 0: ligature 1 2 -> 9; lookups 1 and 2: singles; lookup 3: rule
  // 1 2 with the ligature at 0; lookup 4: rule 1 2 with two singles.
  Loaded l(kOTTableGSUB, {{4, 0, {Ligatures({1}, {{{9, 2}}})}},
                          {1, 0, {SingleSubst1({1}, 10)}},
                          {1, 0, {SingleSubst1({2}, 10)}},
                          {6, 0, {Chain3({}, {{1}, {2}}, {}, {{0, 0}})}},
                          {6, 0, {Chain3({}, {{1}, {2}}, {}, {{0, 1}, {1, 2}})}}});
  ASSERT_EQ(l.result, 0);
  EXPECT_EQ(Text(l.Sub(3), &l.data), "    sub g1' g2' by g9;\n");
  EXPECT_EQ(l.Apply(3, {1, 2, 5}), (std::vector<int32>{9, 5}));
  EXPECT_EQ(Text(l.Sub(4), &l.data), "#    sub g1' g2' by g11 g12;\n");
  EXPECT_EQ(l.Apply(4, {1, 2}), (std::vector<int32>{11, 12}));
}

TEST(OTContext, SelfReferenceStopsAtTheNestingLimit) {
  using namespace otbuild;
  // Lookup 0 applies itself at its only input position, lookup 1 and 2
  // refer to each other.
  Loaded l(kOTTableGSUB, {{6, 0, {Chain3({}, {{1}}, {}, {{0, 0}})}},
                          {5, 0, {Context1({1}, {{{{}, {{0, 2}}}}})}},
                          {5, 0, {Context1({1}, {{{{}, {{0, 1}}}}})}}});
  ASSERT_EQ(l.result, 0);
  EXPECT_EQ(l.Apply(0, {1, 1}), (std::vector<int32>{1, 1}));
  EXPECT_EQ(l.Apply(1, {1}), (std::vector<int32>{1}));
  EXPECT_EQ(l.data.nesting, 0);
  std::ostringstream text, volt;
  l.Sub(0)->WriteFeatureText(text, &l.data);
  l.Sub(1)->WriteVoltText(volt, &l.data, l.font.get());
  EXPECT_EQ(text.str().rfind("    sub g1' by ", 0), 0u) << text.str();
  EXPECT_EQ(l.data.nesting, 0);
  // A nested contextual lookup has no VOLT form: it is not followed.
  EXPECT_EQ(volt.str(), "IN_CONTEXT\rEND_CONTEXT\rAS_SUBSTITUTION\rEND_SUBSTITUTION\r");
}

TEST(OTContext, GlyphRulesBeyondTheCoverageAreSkipped) {
  using namespace otbuild;
  // Two covered glyphs, three rule sets.
  Loaded l(kOTTableGSUB, {{1, 0, {SingleSubst1({2}, 5)}},
                          {5, 0, {Context1({1, 3}, {{{{2}, {{1, 0}}}}, {{{4}, {}}}, {{{5}, {}}}})}}});
  ASSERT_EQ(l.result, 0);
  auto* c = dynamic_cast<OT_LSS_CHAINED_CONTEXT*>(l.Sub(1));
  ASSERT_EQ(c->rules.size(), 2u);
  EXPECT_EQ(Text(l.Sub(1), &l.data), "    sub g1 g2' by g7;\n    ignore sub g3' g4;\n");
  EXPECT_EQ(l.Apply(1, {1, 2, 1}), (std::vector<int32>{1, 7, 1}));
}

TEST(OTContext, LookupIndexesCountFromTheTablesBase) {
  using namespace otbuild;
  auto font = Letters(20);
  std::vector<Lookup> gposLookups(5, Lookup{2, 0, {PairPos1({1}, {{1, 2, -5, 0}}, 0)}});
  const Bytes gpos = Table({}, {}, gposLookups);
  const Bytes gsub = Table({}, {}, {{1, 0, {SingleSubst1({4}, 1)}},
                                    {6, 0, {Chain3({}, {{4}}, {}, {{0, 0}})}}});
  OT_DATA data;
  ReadTable(&data, gpos.data(), uint32(gpos.size()), kOTTableGPOS, font.get());
  ReadTable(&data, gsub.data(), uint32(gsub.size()), kOTTableGSUB, font.get());
  auto* c = dynamic_cast<OT_LSS_CHAINED_CONTEXT*>(data.lookups[6]->subtables[0].get());
  EXPECT_EQ(c->rules[0]->LookupAtPosition(0, &data), 5);
  EXPECT_EQ(Text(c, &data), "    sub g4' by g5;\n");
}

// ---------------------------------------------------------------------------
// Positioning

TEST(OTPositioning, PairTextAndApplication) {
  using namespace otbuild;
  // A = 1, V = 2, o = 3.
  Loaded l(kOTTableGPOS, {{2, 0, {PairPos1({1, 3}, {{1, 2, -80, 0}, {3, 2, 0, 0}, {1, 3, -20, 0}}, 0)}},
                          {2, 0, {PairPos1({1}, {{1, 2, -80, -40}}, 4)}}});
  ASSERT_EQ(l.result, 0);
  EXPECT_EQ(Text(l.Sub(0), &l.data), "    pos g1 g2 -80;\n    pos g1 g3 -20;\n");
  // With a second value the value follows its own glyph.
  EXPECT_EQ(Text(l.Sub(1), &l.data), "    pos g1 <0 0 -80 0> g2 <0 0 -40 0>;\n");
  std::vector<OT_POSITION> slots(4);
  const std::vector<int32> ids = {1, 2, 1, 3};
  for (size_t i = 0; i < ids.size(); ++i) slots[i].glyph = ids[i];
  OT_COVERAGE run = MakeRun(l.font.get(), ids);
  ApplyPositioning(l.data.lookups[0].get(), run, slots.data(), 4, &l.data, 0);
  EXPECT_EQ(slots[0].xAdvance, -80);
  EXPECT_EQ(slots[1].xAdvance, 0);
  EXPECT_EQ(slots[2].xAdvance, -20);
}

TEST(OTPositioning, SubtableLineAfterEvery101stPair) {
  using namespace otbuild;
  std::vector<uint16> firsts;
  std::vector<GlyphPair> pairs;
  for (uint16 f = 1; f <= 25; ++f) {
    firsts.push_back(f);
    for (uint16 s = 0; s < 10; ++s) pairs.push_back({f, uint16(100 + s), -10, 0});
  }
  Loaded l(kOTTableGPOS, {{2, 0, {PairPos1(firsts, pairs, 0)}}});
  ASSERT_EQ(l.result, 0);
  std::istringstream in(Text(l.Sub(0), &l.data));
  std::vector<int> breaks;
  int line = 0;
  for (std::string s; std::getline(in, s); ++line)
    if (s == "subtable;") breaks.push_back(line);
  EXPECT_EQ(breaks, (std::vector<int>{101, 203}));  // after the 101st and the 202nd pair line
}

TEST(OTPositioning, AnchorsAbsentAsZeroAndGlyphAnchorsAdded) {
  using namespace otbuild;
  // Cursive: glyph 1 without entry, exit (30, 40); glyph 2 entry (5, 6)
  // only. Mark-to-base: mark 3 of class 0 at (10, 20); base 4 with an anchor
  // for class 0 and none for class 1.
  Block cursive;
  cursive.Field(1);
  cursive.Offset(Coverage({1, 2}));
  cursive.Field(2);
  cursive.Field(0);
  cursive.Offset(Anchor1(30, 40));
  cursive.Offset(Anchor1(5, 6));
  cursive.Field(0);
  const Bytes body = cursive.Done();

  Block markArray;
  markArray.Field(1);
  markArray.Field(0);
  markArray.Offset(Anchor1(10, 20));
  Block baseArray;
  baseArray.Field(1);
  baseArray.Offset(Anchor1(100, 700));
  baseArray.Field(0);
  Block mark;
  mark.Field(1);
  mark.Offset(Coverage({3}));
  mark.Offset(Coverage({4}));
  mark.Field(2);
  mark.Offset(markArray.Done());
  mark.Offset(baseArray.Done());
  Loaded l(kOTTableGPOS, {{3, 0, {body}}, {4, 0, {mark.Done()}}});
  ASSERT_EQ(l.result, 0);
  EXPECT_EQ(Text(l.Sub(0), &l.data),
            "    pos cursive g1 <anchor NULL> <anchor 30 40>;\n"
            "    pos cursive g2 <anchor 5 6> <anchor NULL>;\n");
  // Class 1 has no mark: no class and no attachment to it.
  EXPECT_EQ(Text(l.Sub(1), &l.data),
            "    markClass g3 <anchor 10 20> @MC0_0;\n"
            "    pos base g4 <anchor 100 700> mark @MC0_0;\n");
  // Written again, the lookup defines classes of new names.
  EXPECT_EQ(Text(l.Sub(1), &l.data),
            "    markClass g3 <anchor 10 20> @MC1_0;\n"
            "    pos base g4 <anchor 100 700> mark @MC1_0;\n");
  const ANCHORDATA* a = l.font->GetGlyph(1)->anchors.get();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->AnchorCount(), 1);
  EXPECT_STREQ(a->anchors[0].name, "_cursive0");
  EXPECT_STREQ(l.font->GetGlyph(2)->anchors->anchors[0].name, "cursive1");
  EXPECT_STREQ(l.font->GetGlyph(3)->anchors->anchors[0].name, "_mark0");
  ASSERT_EQ(l.font->GetGlyph(4)->anchors->AnchorCount(), 1);
  EXPECT_STREQ(l.font->GetGlyph(4)->anchors->anchors[0].name, "mark0");
  EXPECT_EQ(l.font->GetGlyph(4)->anchors->anchors[0].y.value, 700);
}

TEST(OTPositioning, SingleAdjustmentText) {
  using namespace otbuild;
  // Format 1 over nine glyphs (x advance -10); format 2 over three glyphs
  // with two values (x placement 5, then y advance 7).
  Block one;
  one.Field(1);
  one.Offset(Coverage({1, 2, 3, 4, 5, 6, 7, 8, 9}));
  one.Field(4);
  one.Field(uint16(-10));
  Block two;
  two.Field(2);
  two.Offset(Coverage({1, 2, 3}));
  two.Field(1 | 8);
  two.Field(2);
  for (int16 v : {5, 0, 0, 7}) two.Field(uint16(v));
  Loaded l(kOTTableGPOS, {{1, 0, {one.Done()}}, {1, 0, {two.Done()}}});
  ASSERT_EQ(l.result, 0);
  EXPECT_EQ(Text(l.Sub(0), &l.data),
            "    pos [g1 g2 g3 g4] <0 0 -10 0>;\n    pos [g5 g6 g7 g8] <0 0 -10 0>;\n"
            "    pos g9 <0 0 -10 0>;\n");
  EXPECT_EQ(Text(l.Sub(1), &l.data), "    pos g1 <5 0 0 0>;\n    pos g2 <0 0 0 7>;\n");
  std::vector<OT_POSITION> slots(3);
  OT_COVERAGE run = MakeRun(l.font.get(), {3, 2, 1});
  ApplyPositioning(l.data.lookups[1].get(), run, slots.data(), 3, &l.data, 1);
  EXPECT_EQ(slots[0].xPlacement + slots[0].yAdvance, 0);  // no value for the third glyph
  EXPECT_EQ(slots[1].yAdvance, 7);
  EXPECT_EQ(slots[2].xPlacement, 5);
}

TEST(OTData, TakeLayoutAndCopyDefinitions) {
  using namespace otbuild;
  auto font = Letters(10);
  const Bytes gsub = Table({{"latn", true, {"", 0xFFFF, {0}}, {}}}, {{"liga", {0}}},
                           {{1, 0, {SingleSubst2({1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9})}}});
  OT_DATA source, target;
  ReadTable(&source, gsub.data(), uint32(gsub.size()), kOTTableGSUB, font.get());
  source.AddDefinition(std::make_unique<OT_FEATURE_INFO>("liga", "feature liga {\n} liga;\n"));
  source.SetClassText("@a = [g1 g2];");
  target.AddDefinition(std::make_unique<OT_FEATURE_INFO>("kern", "feature kern {\n} kern;\n"));
  target.TakeLayout(&source, 0);
  EXPECT_EQ(target.lookups.size(), 1u);
  EXPECT_EQ(target.features.size(), 1u);
  EXPECT_EQ(target.scripts.size(), 1u);
  EXPECT_TRUE(source.lookups.empty() && source.features.empty() && source.scripts.empty());
  EXPECT_EQ(target.FindFeature("kern"), 0);  // the user's texts stay
  EXPECT_EQ(target.FindFeature("liga"), -1);
  // The moved lookups' class records travel with them.
  ConsolidateClasses(&target);
  EXPECT_EQ(Text(target.lookups[0]->subtables[0].get(), &target), "    sub @class0 by @class0;\n");
  target.TakeLayout(&source, 1);
  EXPECT_TRUE(target.lookups.empty());
  EXPECT_EQ(target.FindFeature("liga"), 0);
  EXPECT_STREQ(target.classText.get(), "@a = [g1 g2];");
  EXPECT_EQ(source.classText.get(), nullptr);
  target.TakeLayout(nullptr, 1);
  EXPECT_EQ(target.FindFeature("liga"), 0);
  OT_DATA copy;
  ReadTable(&copy, gsub.data(), uint32(gsub.size()), kOTTableGSUB, font.get());
  copy.CopyDefinitions(&target);
  EXPECT_TRUE(copy.lookups.empty() && copy.classRecords.empty());
  EXPECT_EQ(copy.FindFeature("liga"), 0);
}

TEST(OTContext, EmptyClassPositionTakesTheNestedLookupsInput) {
  using namespace otbuild;
  // Context format 2: glyphs 1 and 2 in class 1, no glyph in class 2; one
  // rule in class set 1: classes 1 2, with a single substitution at 1.
  Block classDef;
  classDef.Field(1);
  classDef.Field(1);
  classDef.Field(2);
  classDef.Field(1);
  classDef.Field(1);
  Bytes rule;
  U16(&rule, 2);
  U16(&rule, 1);
  U16(&rule, 2);
  U16(&rule, 1);
  U16(&rule, 0);
  Block set;
  set.Field(1);
  set.Offset(rule);
  Block context;
  context.Field(2);
  context.Offset(Coverage({1, 2}));
  context.Offset(classDef.Done());
  context.Field(2);
  context.Field(0);
  context.Offset(set.Done());
  Loaded l(kOTTableGSUB, {{1, 0, {SingleSubst1({5, 6}, 10)}}, {5, 0, {context.Done()}}});
  ASSERT_EQ(l.result, 0);
  auto* c = dynamic_cast<OT_LSS_CHAINED_CONTEXT*>(l.Sub(1));
  ASSERT_EQ(c->rules.size(), 1u);
  EXPECT_EQ(c->rules[0]->input[1]->Count(), 0);
  EXPECT_EQ(Text(l.Sub(1), &l.data), "    sub [g1 g2] [g5 g6]' by [g15 g16];\n");
  EXPECT_EQ(c->rules[0]->input[1]->Count(), 2);  // the filled list stays
  EXPECT_EQ(l.Apply(1, {2, 6}), (std::vector<int32>{2, 16}));
}

TEST(OTContext, VoltContextSidesFollowTheFirstRecord) {
  using namespace otbuild;
  Loaded l(kOTTableGSUB, {{1, 0, {SingleSubst1({1, 2}, 5)}},
                          {6, 0, {Chain3({}, {{1}, {2}}, {}, {{0, 0}})}},
                          {6, 0, {Chain3({}, {{1}, {2}}, {}, {{1, 0}})}}});
  ASSERT_EQ(l.result, 0);
  auto volt = [&](size_t lookup) {
    std::ostringstream o;
    l.Sub(lookup)->WriteVoltText(o, &l.data, l.font.get());
    const std::string s = o.str();
    return s.substr(0, s.find("END_CONTEXT"));
  };
  EXPECT_EQ(volt(1), "IN_CONTEXT\r RIGHT GLYPH \"g2\"\r");
  EXPECT_EQ(volt(2), "IN_CONTEXT\r LEFT GLYPH \"g1\"\r");
}

TEST(OTDamaged, UnsupportedCoverageFormatDropsTheLookup) {
  using namespace otbuild;
  Bytes bad = SingleSubst1({1}, 1);
  Patch(&bad, 6, 3);  // the coverage's format
  Loaded l(kOTTableGSUB, {{1, 0, {SingleSubst1({1}, 1)}}, {1, 0, {bad}}, {1, 0, {SingleSubst1({2}, 1)}}});
  EXPECT_EQ(l.result, -101);
  ASSERT_EQ(l.data.lookups.size(), 1u);
  EXPECT_EQ(l.data.lookups[0]->name, "s001");
}

// ---------------------------------------------------------------------------
// Damaged tables

// Every cut of a table returns -100 (or 0 when nothing cut away was read),
// keeps only whole lookups, and each kept lookup reads as in the whole table.
void ExpectCutsKeepWholeLookups(const Bytes& table, int16 kind, FONT* font, size_t step) {
  OT_DATA whole;
  ASSERT_EQ(ReadTable(&whole, table.data(), uint32(table.size()), kind, font), 0);
  const std::vector<std::string> full = otdump::Dump(whole);
  for (size_t cut = 0; cut < table.size(); cut += step) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    Bytes part(table.begin(), table.begin() + long(cut));
    OT_DATA data;
    const int r = ReadTable(&data, part.data(), uint32(part.size()), kind, font);
    EXPECT_TRUE(r == -100 || r == 0) << r;
    ASSERT_LE(data.lookups.size(), whole.lookups.size());
    for (size_t i = 0; i < data.lookups.size(); ++i) {
      ASSERT_EQ(data.lookups[i]->subtables.size(), whole.lookups[i]->subtables.size());
      for (size_t s = 0; s < data.lookups[i]->subtables.size(); ++s)
        EXPECT_EQ(otdump::Subtable(data.lookups[i]->subtables[s].get()),
                  otdump::Subtable(whole.lookups[i]->subtables[s].get()));
    }
    if (r == 0) EXPECT_EQ(otdump::Dump(data), full);
  }
}

TEST(OTDamaged, EveryCutOfSmallTables) {
  using namespace otbuild;
  auto font = Letters(40);
  const Bytes gsub = Table(
      {{"latn", true, {"", 0xFFFF, {0, 1}}, {{"TRK ", 0, {1}}}}}, {{"liga", {1}}, {"ccmp", {0, 2}}},
      {{1, 0, {SingleSubst2({1, 2, 3}, {4, 5, 6})}},
       {4, 0, {Ligatures({1}, {{{9, 2, 3}, {8, 2}}})}},
       {6, 0, {Chain3({{4}}, {{5}}, {{2}}, {{0, 0}})}},
       {2, 0, {Sequences({1, 2}, {{4, 5}, {6}})}},
       {5, 0, {Context1({1}, {{{{2}, {{0, 0}}}}})}}});
  ExpectCutsKeepWholeLookups(gsub, kOTTableGSUB, font.get(), 1);
  const Bytes gpos = Table({{"latn", true, {"", 0xFFFF, {0}}, {}}}, {{"kern", {0}}},
                           {{2, 0, {PairPos1({1, 3}, {{1, 2, -80, 0}, {3, 2, -5, 0}}, 0)}},
                            {2, 0, {PairPos1({1}, {{1, 2, -80, -40}}, 4)}}});
  ExpectCutsKeepWholeLookups(gpos, kOTTableGPOS, font.get(), 1);
}

}  // namespace
