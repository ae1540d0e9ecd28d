// The feature-definition writer on small layouts read from tables made
// byte by byte, the feature-file parser, glyph renaming in texts, the line
// map, the tag name table and the automatic features.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/otdata.h"
#include "opentype/featuretext.h"
#include "opentype/otfeaturefile.h"
#include "opentype/otlayout.h"
#include "opentype/otread.h"
#include "tests/formats/truetype/ttf_test_util.h"
#include "tests/opentype/otbuild.h"
#include "tests/support/system_files.h"

namespace {

using otbuild::Bytes;

std::unique_ptr<FONT> NamedFont(const std::vector<std::string>& names) {
  auto font = std::make_unique<FONT>(true);
  for (const std::string& n : names) {
    auto* g = new GLYPH(1);
    g->SetGlyphName(n.c_str());
    *font->glyphs->At(font->GlyphCount()) = g;
  }
  return font;
}

std::unique_ptr<FONT> Letters(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("g" + std::to_string(i));
  return NamedFont(names);
}

// Lookup i substitutes glyph i + 1 by glyph i + 21.
otbuild::Lookup Single(uint16 i, uint16 flag = 0) {
  return {1, flag, {otbuild::SingleSubst2({uint16(i + 1)}, {uint16(i + 21)})}};
}

std::vector<otbuild::Lookup> Singles(int n) {
  std::vector<otbuild::Lookup> out;
  for (int i = 0; i < n; ++i) out.push_back(Single(uint16(i)));
  return out;
}

struct Layout {
  std::unique_ptr<FONT> font = Letters(60);
  Bytes gpos, gsub;
  OT_DATA data;

  void Read() {
    if (!gpos.empty())
      ASSERT_EQ(ReadTable(&data, gpos.data(), uint32(gpos.size()), kOTTableGPOS, font.get()), 0);
    if (!gsub.empty())
      ASSERT_EQ(ReadTable(&data, gsub.data(), uint32(gsub.size()), kOTTableGSUB, font.get()), 0);
    ConsolidateClasses(&data);
    BuildFeatureDefinitions(&data, 1);
  }
  std::string Text(const char* tag) {
    const int32 i = data.FindFeature(tag);
    return i >= 0 && data.definitions[i]->text.get() ? data.definitions[i]->text.get() : "";
  }
};

std::string Rule(int i) {
  return "    sub g" + std::to_string(i + 1) + " by g" + std::to_string(i + 21) + ";\n";
}

TEST(FeatureWriter, OneLookupUnderLatinIsWrittenInline) {
  Layout l;
  auto lookups = Singles(3);
  lookups[2].flag = 0x8;
  l.gsub = otbuild::Table({{"latn", true, {"dflt", 0xFFFF, {0}}, {}}}, {{"smcp", {2}}}, lookups);
  l.Read();
  EXPECT_EQ(l.Text("smcp"), "feature smcp { # Small Capitals\n script latn; # Latin\nlookupflag IgnoreMarks;\n" +
                                Rule(2) + "} smcp;\n");
}

TEST(FeatureWriter, GroupsBecomeNamedBlocksAndReferences) {
  Layout l;
  // liga: lookups 3 and 5 under latn and cyrl; dlig shares lookup 3.
  l.gsub = otbuild::Table({{"cyrl", true, {"dflt", 0xFFFF, {0, 1}}, {}},
                           {"latn", true, {"dflt", 0xFFFF, {0, 1}}, {}}},
                          {{"liga", {3, 5}}, {"dlig", {3}}}, Singles(6));
  l.Read();
  EXPECT_EQ(l.Text("liga"), "feature liga { # Standard Ligatures\n script latn; # Latin\nlookup shared3;\n"
                            "lookup liga5 {\n" + Rule(5) +
                                "} liga5;\n script cyrl; # Cyrillic\nlookup shared3;\nlookup "
                                "liga5;\n} liga;\n");
  // The lookup both features use is one block ahead of every feature (in
  // the class text), which each names: written in each, a shaper would
  // apply it twice, and a definition naming another's block would break
  // when that one is edited or removed.
  EXPECT_EQ(l.Text("dlig"), "feature dlig { # Discretionary Ligatures\n script latn; "
                            "# Latin\nlookup shared3;\n script cyrl; # Cyrillic\nlookup shared3;\n} "
                            "dlig;\n");
  ASSERT_TRUE(l.data.classText);
  EXPECT_EQ(std::string(l.data.classText.get()), "lookup shared3 {\n" + Rule(3) + "} shared3;\n");
}

// A definition's lookups before a shared one in the list stand ahead of the
// features too, so the compiler numbers them first and every feature keeps
// its order; a contextual rule names the shared block.
TEST(FeatureWriter, SharedLookupsKeepEachFeaturesOrder) {
  Layout l;
  l.gsub = otbuild::Table({{"latn", true, {"dflt", 0xFFFF, {0, 1, 2}}, {}}},
                          {{"ccmp", {1, 4}}, {"rlig", {4}}, {"liga", {2}}}, Singles(6));
  l.Read();
  ASSERT_TRUE(l.data.classText);
  // liga's lookup 2 comes between them in the list: written in liga, after
  // the class text, the compiler would number it after 4.
  EXPECT_EQ(std::string(l.data.classText.get()), "lookup shared1 {\n" + Rule(1) + "} shared1;\n" +
                                                    "lookup shared2 {\n" + Rule(2) + "} shared2;\n" +
                                                    "lookup shared4 {\n" + Rule(4) + "} shared4;\n");
  EXPECT_NE(l.Text("ccmp").find("lookup shared1;\nlookup shared4;\n"), std::string::npos);
  EXPECT_NE(l.Text("rlig").find("lookup shared4;\n"), std::string::npos);
  EXPECT_NE(l.Text("liga").find("lookup shared2;\n"), std::string::npos);
  // Removing either definition leaves a file that names only blocks it has.
  for (const char* gone : {"ccmp", "rlig"}) {
    std::ostringstream file;
    WriteFeatureFile(&l.data, file, gone);
    const std::string text = file.str();
    EXPECT_EQ(text.find("lookup shared4 {"), text.rfind("lookup shared4 {")) << gone;
    EXPECT_LT(text.find("lookup shared4 {"), text.find("feature ")) << gone;
  }
}

// The order the compiler numbers lookups in (the order the class text and
// then each definition first make them), of one table.
std::vector<int32> CompiledOrder(OT_DATA& data) {
  std::ostringstream file;
  WriteFeatureFile(&data, file, nullptr);
  const std::string text = file.str();
  std::vector<int32> order;
  for (size_t at = 0; (at = text.find("sub g", at)) != std::string::npos; ++at) {
    const int32 g = std::stoi(text.substr(at + 5));
    if (std::find(order.begin(), order.end(), g - 1) == order.end()) order.push_back(g - 1);
  }
  return order;
}

// Features whose lookups interleave in the list (mkmk's first and last
// around mark's): the lookups up to the last out of place stand in the
// class text in list order; a layout whose features come out in order, and
// the lookups after the last out of place, are written as before.
TEST(FeatureWriter, LookupsOfFeaturesThatInterleaveKeepTheListOrder) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::vector<uint16>>> features;
    std::string classText;
  };
  const std::vector<Case> cases = {
      {"interleaved", {{"ccmp", {0, 3, 5}}, {"liga", {1, 2}}, {"calt", {4}}},
       "lookup shared0 {\n" + Rule(0) + "} shared0;\nlookup shared1 {\n" + Rule(1) +
           "} shared1;\nlookup shared2 {\n" + Rule(2) + "} shared2;\nlookup shared3 {\n" +
           Rule(3) + "} shared3;\nlookup shared4 {\n" + Rule(4) + "} shared4;\n"},
      {"the last stays", {{"ccmp", {0, 3, 5}}, {"liga", {1, 2}}},
       "lookup shared0 {\n" + Rule(0) + "} shared0;\nlookup shared1 {\n" + Rule(1) +
           "} shared1;\nlookup shared2 {\n" + Rule(2) + "} shared2;\n"},
      {"in order", {{"ccmp", {0, 1}}, {"liga", {2, 3}}, {"calt", {4, 5}}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layout l;
    std::vector<otbuild::Feature> features;
    for (const auto& [tag, positions] : c.features) features.push_back({tag, positions});
    std::vector<uint16> indices;
    for (size_t i = 0; i < features.size(); ++i) indices.push_back(uint16(i));
    l.gsub = otbuild::Table({{"latn", true, {"dflt", 0xFFFF, indices}, {}}}, features, Singles(6));
    l.Read();
    EXPECT_EQ(l.data.classText ? std::string(l.data.classText.get()) : "", c.classText);
    std::vector<int32> used;
    for (const auto& [tag, positions] : c.features) used.insert(used.end(), positions.begin(), positions.end());
    std::sort(used.begin(), used.end());
    EXPECT_EQ(CompiledOrder(l.data), used);
  }
}

// GPOS 4 format 1 with one mark class: (mark, its anchor's y) and (base,
// its anchor's y, 0 for none).
otbuild::Bytes MarkBase1(const std::vector<std::pair<uint16, int16>>& marks,
                         const std::vector<std::pair<uint16, int16>>& bases) {
  std::vector<uint16> markGlyphs, baseGlyphs;
  otbuild::Block markArray, baseArray;
  markArray.Field(uint32(marks.size()));
  for (const auto& [g, y] : marks) {
    markGlyphs.push_back(g);
    markArray.Field(0);
    markArray.Offset(otbuild::Anchor1(0, y));
  }
  baseArray.Field(uint32(bases.size()));
  for (const auto& [g, y] : bases) {
    baseGlyphs.push_back(g);
    if (y) baseArray.Offset(otbuild::Anchor1(250, y)); else baseArray.Field(0);
  }
  otbuild::Block b;
  b.Field(1);
  b.Offset(otbuild::Coverage(markGlyphs));
  b.Offset(otbuild::Coverage(baseGlyphs));
  b.Field(1);
  b.Offset(markArray.Done());
  b.Offset(baseArray.Done());
  return b.Done();
}

// A mark lookup whose first subtable covers mark g10 without base g3 is
// written as two lookups, the second without the pair the first places
// (g10 on g2), and a contextual rule names both at the mark; one whose
// subtables merge without change (other marks), and a subtable whose
// base has no anchor for the mark, stay one lookup as before.
TEST(FeatureWriter, MarkLookupsWhoseSubtablesAMarkFallsThroughAreWrittenInParts) {
  Layout l;
  l.gpos = otbuild::Table(
      {{"latn", true, {"dflt", 0xFFFF, {0}}, {}}}, {{"mark", {1, 2}}},
      {{4, 0, {MarkBase1({{10, 500}}, {{2, 500}}), MarkBase1({{10, 520}}, {{2, 600}, {3, 600}})}},
       {8, 0, {otbuild::Chain3({{2, 3}}, {{10}}, {}, {{0, 0}})}},
       {4, 0, {MarkBase1({{11, 500}}, {{2, 500}}), MarkBase1({{12, 520}}, {{3, 600}})}}});
  l.Read();
  const std::string text = l.Text("mark");
  EXPECT_NE(text.find("lookup mark_ctx0 {\n"
                      "    markClass g10 <anchor 0 500> @MC2_0;\n"
                      "    pos base g2 <anchor 250 500> mark @MC2_0;\n"
                      "} mark_ctx0;\n"
                      "lookup mark_ctx0_part1 {\n"
                      "    markClass g10 <anchor 0 520> @MC3_0_1;\n"
                      "    pos base g3 <anchor 250 600> mark @MC3_0_1;\n"
                      "} mark_ctx0_part1;\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("g10' lookup mark_ctx0 lookup mark_ctx0_part1;"), std::string::npos) << text;
  EXPECT_NE(text.find("lookup mark2 {\n"
                      "    markClass g11 <anchor 0 500> @MC0_0;\n"
                      "    pos base g2 <anchor 250 500> mark @MC0_0;\n"
                      "    markClass g12 <anchor 0 520> @MC1_0;\n"
                      "    pos base g3 <anchor 250 600> mark @MC1_0;\n"
                      "} mark2;\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("mark2_part"), std::string::npos) << text;

  // The first subtable has g3 without an anchor: the mark falls through
  // there too, and the merge (one class, g3's anchor for it absent) cannot
  // say it.
  Layout none;
  none.gpos = otbuild::Table(
      {{"latn", true, {"dflt", 0xFFFF, {0}}, {}}}, {{"mark", {0}}},
      {{4, 0, {MarkBase1({{10, 500}}, {{2, 500}, {3, 0}}), MarkBase1({{10, 520}}, {{3, 600}})}}});
  none.Read();
  EXPECT_NE(none.Text("mark").find("lookup mark0_part1 {"), std::string::npos)
      << none.Text("mark");
  // Bases of their own in each subtable: merged, every mark still finds
  // its base where it did.
  Layout apart;
  apart.gpos = otbuild::Table(
      {{"latn", true, {"dflt", 0xFFFF, {0}}, {}}}, {{"mark", {0}}},
      {{4, 0, {MarkBase1({{10, 500}}, {{2, 500}}), MarkBase1({{11, 520}}, {{2, 600}, {3, 600}})}}});
  apart.Read();
  EXPECT_EQ(apart.Text("mark").find("_part"), std::string::npos) << apart.Text("mark");
}

// GPOS 5 format 1 with one mark class: (mark, its anchor's y) and the
// ligature's components, each its anchor's y.
otbuild::Bytes MarkLig1(uint16 mark, int16 markY, uint16 ligature,
                        const std::vector<int16>& components) {
  otbuild::Block markArray, ligatureArray, attach;
  markArray.Field(1);
  markArray.Field(0);
  markArray.Offset(otbuild::Anchor1(0, markY));
  attach.Field(uint32(components.size()));
  for (size_t k = 0; k < components.size(); ++k)
    attach.Offset(otbuild::Anchor1(int16(100 + 200 * k), components[k]));
  ligatureArray.Field(1);
  ligatureArray.Offset(attach.Done());
  otbuild::Block b;
  b.Field(1);
  b.Offset(otbuild::Coverage({mark}));
  b.Offset(otbuild::Coverage({ligature}));
  b.Field(1);
  b.Offset(markArray.Done());
  b.Offset(ligatureArray.Done());
  return b.Done();
}

// A ligature two subtables name would keep only the later's rule in a
// merged lookup, so they are parts apart; a part that then attaches
// nothing the first does not is left out (an empty lookup a contextual
// rule named would stop the compiler), and the lookup is written as its
// first subtable alone.
TEST(FeatureWriter, APartOfAMarkLookupThatAttachesNothingNewIsLeftOut) {
  Layout l;
  l.gpos = otbuild::Table(
      {{"latn", true, {"dflt", 0xFFFF, {0}}, {}}}, {{"mark", {1}}},
      {{5, 0, {MarkLig1(10, 500, 5, {600, 620}), MarkLig1(10, 520, 5, {700, 720})}},
       {8, 0, {otbuild::Chain3({{5}}, {{10}}, {}, {{0, 0}})}}});
  l.Read();
  const std::string text = l.Text("mark");
  EXPECT_EQ(text.find("_part"), std::string::npos) << text;
  EXPECT_NE(text.find("lookup mark_ctx0 {\n"
                      "    markClass g10 <anchor 0 500> @MC0_0;\n"
                      "    pos ligature g5 <anchor 100 600> mark @MC0_0\n"
                      "        ligComponent <anchor 300 620> mark @MC0_0;\n"
                      "} mark_ctx0;\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("g10' lookup mark_ctx0;"), std::string::npos) << text;
}

// The font's own aalt keeps its lookups: blocks ahead of it, which it
// names (rules of its own the compiler would merge into lookups of its
// own); the syntax has no script or language statement in aalt.
TEST(FeatureWriter, AaltOfTheFontNamesItsLookups) {
  Layout l;
  l.gsub = otbuild::Table({{"cyrl", true, {"dflt", 0xFFFF, {0}}, {}},
                           {"latn", true, {"dflt", 0xFFFF, {0}}, {{"TRK ", 0xFFFF, {0}}}}},
                          {{"aalt", {0, 1}}}, Singles(2));
  l.Read();
  EXPECT_EQ(l.Text("aalt"), "lookup aalt0 {\n" + Rule(0) + "} aalt0;\nlookup aalt1 {\n" + Rule(1) +
                                "} aalt1;\nfeature aalt { # Access All Alternates\nlookup aalt0;\nlookup "
                                "aalt1;\n} aalt;\n");
  // MakeAalt keeps it.
  MakeAalt(&l.data);
  EXPECT_NE(l.Text("aalt").find("lookup aalt0;"), std::string::npos) << l.Text("aalt");
}

// Every script is named, Latin too: the rules before any statement apply
// under every language system the file declares. Latin's lookup comes
// after the default script's in the lookup list: both stand ahead of the
// feature in that order (written where each is first needed, the compiler
// would number them the other way round).
TEST(FeatureWriter, LatinIsNamedWhenTheLayoutHasADefaultScript) {
  Layout l;
  l.gsub = otbuild::Table({{"DFLT", true, {"dflt", 0xFFFF, {0}}, {}},
                           {"latn", true, {"dflt", 0xFFFF, {1}}, {}}},
                          {{"kern", {0}}, {"kern", {1}}}, Singles(2));
  l.Read();
  EXPECT_EQ(l.Text("kern"), "lookup kern0 {\n" + Rule(0) + "} kern0;\nlookup kern1 {\n" + Rule(1) +
                                "} kern1;\nfeature kern { # Kerning\n script latn; # Latin\nlookup "
                                "kern1;\n script DFLT; # Default\nlookup kern0;\n} kern;\n");
}

TEST(FeatureWriter, LanguagesInheritOrExcludeTheDefaultLookups) {
  Layout l;
  // Feature records 0 (lookups 1, 2) and 1 (lookup 1), both "locl".
  l.gsub = otbuild::Table(
      {{"latn", true, {"dflt", 0xFFFF, {0}}, {{"TRK ", 0, {}}, {"DEU ", 0xFFFF, {1}}}}},
      {{"locl", {1, 2}}, {"locl", {1}}}, Singles(3));
  l.Read();
  EXPECT_EQ(l.Text("locl"),
            "feature locl { # Localized Forms\n script latn; # Latin\nlookup locl1 {\n" + Rule(1) +
                "} locl1;\nlookup locl2 {\n" + Rule(2) +
                "} locl2;\n language TRK; # required # Turkish\n"
                " language DEU exclude_dflt; # German\nlookup locl1;\n} locl;\n");
}

TEST(FeatureWriter, LookupFlagsWordsAndTheirReturnToZero) {
  Layout l;
  auto lookups = Singles(4);
  lookups[0].flag = 0x9;
  lookups[2].flag = 0x10;  // a mark filtering set the font has no GDEF for
  lookups[3].flag = 0x6;
  l.gsub = otbuild::Table({{"latn", true, {"dflt", 0xFFFF, {0}}, {}}}, {{"ss01", {0, 1, 2, 3}}},
                          lookups);
  l.Read();
  const std::string t = l.Text("ss01");
  EXPECT_NE(t.find("lookup ss010 {\nlookupflag IgnoreMarks RightToLeft;\n"), std::string::npos)
      << t;
  EXPECT_NE(t.find("lookup ss011 {\nlookupflag 0;\n"), std::string::npos) << t;
  // It skips every mark, as a set of no glyphs does.
  EXPECT_NE(t.find("lookup ss012 {\nlookupflag UseMarkFilteringSet [];\n"), std::string::npos) << t;
  EXPECT_NE(t.find("lookup ss013 {\nlookupflag IgnoreBaseGlyphs IgnoreLigatures;\n"),
            std::string::npos)
      << t;
  EXPECT_EQ(t.find("lookupflag;"), std::string::npos) << t;
}

// Every script statement sets the compilers' lookup flag back to 0: the
// flag is written again for each script's lookups, also when they are
// written at a language statement.
TEST(FeatureWriter, LookupFlagAgainAfterEveryScript) {
  Layout l;
  // One lookup a script, in the order the scripts are written (latn, grek,
  // cyrl): each inline under its script.
  auto lookups = Singles(3);
  for (auto& k : lookups) k.flag = 0x8;
  l.gsub = otbuild::Table({{"cyrl", true, {"dflt", 0xFFFF, {2}}, {{"MKD ", 0xFFFF, {2}}}},
                           {"grek", true, {"dflt", 0xFFFF, {1}}, {}},
                           {"latn", true, {"dflt", 0xFFFF, {0}}, {{"TRK ", 0xFFFF, {0}}}}},
                          {{"smcp", {0}}, {"smcp", {1}}, {"smcp", {2}}}, lookups);
  l.Read();
  const std::string t = l.Text("smcp");
  // Latin comes first.
  int i = 0;
  for (const char* script : {" script latn;", " script grek;", " script cyrl;"}) {
    const size_t at = t.find(script);
    ASSERT_NE(at, std::string::npos) << script << "\n" << t;
    const size_t flag = t.find("lookupflag IgnoreMarks;\n", at);
    const size_t rule = t.find(Rule(i++), at);
    EXPECT_LT(flag, rule) << script << "\n" << t;
  }
  EXPECT_EQ(t.find("lookup smcp"), std::string::npos) << t;
}

// A second ligature of the same components never acts (the first one
// does), while a compiler would keep the last one stated: it stays a
// comment.
TEST(FeatureWriter, RepeatedLigatureComponentsStayAComment) {
  Layout l;
  l.gsub = otbuild::Table({{"latn", true, {"dflt", 0xFFFF, {0}}, {}}}, {{"liga", {0}}},
                          {{4, 0, {otbuild::Ligatures({1}, {{{30, 2}, {31, 2}, {32, 3}}})}}});
  l.Read();
  const std::string t = l.Text("liga");
  EXPECT_NE(t.find("    sub g1 g2 by g30;\n#    sub g1 g2 by g31;\n    sub g1 g3 by g32;\n"),
            std::string::npos)
      << t;
}

// A backtrack position of class 0 (an empty list) cannot be named: the
// rule stays a comment rather than lose the position and match more.
TEST(FeatureWriter, ContextPositionOfNoGlyphsStaysAComment) {
  Layout l;
  l.gsub = otbuild::Table({{"latn", true, {"dflt", 0xFFFF, {0}}, {}}}, {{"calt", {0}}},
                          {{6, 0, {otbuild::Chain3({{}}, {{1}}, {}, {{0, 1}}),
                                   otbuild::Chain3({{5}}, {{1}}, {}, {{0, 1}})}},
                           Single(0)});
  l.Read();
  const std::string t = l.Text("calt");
  EXPECT_NE(t.find("#    sub  g1' by g21;\n"), std::string::npos) << t;
  EXPECT_NE(t.find("\n    sub g5 g1' by g21;\n"), std::string::npos) << t;
}

// An input position of no glyphs (a class the class definition gives no
// glyph) with no nested lookup to fill it never matches and has nothing to
// mark: "ignore sub ' g5;" would not compile, so the rule is a comment.
TEST(FeatureWriter, InputPositionOfNoGlyphsStaysAComment) {
  Layout l;
  l.gsub = otbuild::Table({{"latn", true, {"dflt", 0xFFFF, {0}}, {}}}, {{"ccmp", {0}}},
                          {{6, 0, {otbuild::Chain3({}, {{}}, {{5}}, {}),
                                   otbuild::Chain3({{4}}, {{1}}, {}, {})}}});
  l.Read();
  const std::string t = l.Text("ccmp");
  EXPECT_NE(t.find("\n#    ignore sub ' g5;\n    ignore sub g4 g1';\n"), std::string::npos) << t;
}

// A rule whose two positions have lookups of their own has no "by" form: it
// names them, and they are written as blocks ahead of the feature.
TEST(FeatureWriter, RuleOfTwoNestedLookupsNamesThem) {
  Layout l;
  l.gsub = otbuild::Table({{"latn", true, {"dflt", 0xFFFF, {0}}, {}}}, {{"calt", {0}}},
                          {{6, 0, {otbuild::Chain3({{5}}, {{1}, {2}}, {}, {{0, 1}, {1, 2}})}},
                           Single(0), Single(1)});
  l.Read();
  EXPECT_EQ(l.Text("calt"),
            "lookup calt_ctx1 {\n    sub g1 by g21;\n} calt_ctx1;\n"
            "lookup calt_ctx2 {\n    sub g2 by g22;\n} calt_ctx2;\n"
            "feature calt { # Contextual Alternates\n script latn; # Latin\n"
            "    sub g5 g1' lookup calt_ctx1 g2' lookup calt_ctx2;\n} calt;\n");
}

// The "by" list of a contextual rule applies its nested lookup to each of
// the rule's glyphs, within a budget that grows with the tables read: a rule
// past it names its lookup instead (nothing is lost), or, written outside a
// feature definition, where no block can be named, is a comment that is
// counted.
TEST(FeatureWriter, ReplacementListsPastTheirBudgetNameTheirLookups) {
  auto layout = [](uint64 budget) {
    auto l = std::make_unique<Layout>();
    l->gsub = otbuild::Table({{"latn", true, {"dflt", 0xFFFF, {0}}, {}}}, {{"calt", {0}}},
                             {{6, 0, {otbuild::Chain3({{40}}, {{1, 2, 3, 4, 5, 6, 7, 8}}, {}, {{0, 1}})}},
                              {1, 0, {otbuild::SingleSubst1({1, 2, 3, 4, 5, 6, 7, 8}, 20)}}});
    const Bytes& t = l->gsub;
    EXPECT_EQ(ReadTable(&l->data, t.data(), uint32(t.size()), kOTTableGSUB, l->font.get()), 0);
    ConsolidateClasses(&l->data);
    if (budget) l->data.replacementTriesLeft = budget;
    BuildFeatureDefinitions(&l->data, 1);
    return l;
  };
  {
    auto l = layout(0);
    EXPECT_NE(l->Text("calt").find("' by [g21 g22 g23 g24 g25 g26 g27 g28];\n"), std::string::npos)
        << l->Text("calt");
  }
  auto l = layout(5);
  const std::string t = l->Text("calt");
  EXPECT_EQ(t.find("' by "), std::string::npos) << t;
  EXPECT_NE(t.find("lookup calt_ctx1 {\n"), std::string::npos) << t;
  EXPECT_NE(t.find("    sub g40 @class0' lookup calt_ctx1;\n"), std::string::npos) << t;
  EXPECT_EQ(l->data.replacementRulesCut, 0);
  EXPECT_EQ(l->data.replacementTriesLeft, 0u);
  std::ostringstream alone;
  l->data.lookups[0]->subtables[0]->WriteFeatureText(alone, &l->data);
  EXPECT_EQ(alone.str().rfind("#    sub g40", 0), 0u) << alone.str();
  EXPECT_EQ(l->data.replacementRulesCut, 1);
}

TEST(FeatureWriter, AaltListsFeaturesWithoutLigaturesAndComesFirst) {
  Layout l;
  l.gpos = otbuild::Table({{"latn", true, {"dflt", 0xFFFF, {0}}, {}}}, {{"kern", {0}}},
                          {{2, 0, {otbuild::PairPos1({1}, {{1, 2, -80, 0}}, 0)}}});
  l.gsub = otbuild::Table(
      {{"latn", true, {"dflt", 0xFFFF, {0, 1}}, {}}}, {{"liga", {0}}, {"smcp", {1}}},
      {{4, 0, {otbuild::Ligatures({5}, {{{30, 6}}})}}, Single(1)});
  l.Read();
  MakeAalt(&l.data);
  ASSERT_GE(l.data.DefinitionCount(), 4);
  EXPECT_TRUE(l.data.definitions[0]->HasTag("aalt"));
  EXPECT_EQ(l.Text("aalt"), "feature aalt{\n  feature kern;\n  feature smcp;\n} aalt;\n");
  EXPECT_EQ(l.Text("kern"), "feature kern { # Kerning\n script latn; # Latin\n    pos g1 g2 -80;\n} kern;\n");
}

TEST(FeatureWriter, StoredTextIsWrittenVerbatimAndLinesMapBack) {
  Layout l;
  l.gsub = otbuild::Table({{"latn", true, {"dflt", 0xFFFF, {0, 1}}, {}}},
                          {{"liga", {0}}, {"smcp", {1}}}, Singles(2));
  l.Read();
  l.data.definitions[1]->SetText("feature smcp {\r\n  sub a by b;\r\n} smcp;\r\n");
  l.data.SetClassText("@c = [g1 g2];\n@d = [g3 g4];\n");
  std::ostringstream file;
  WriteFeatureFile(&l.data, file, nullptr);
  const std::string liga = l.Text("liga");
  // The layout's language systems follow the classes.
  const std::string prelude = "@c = [g1 g2];\n@d = [g3 g4];\nlanguagesystem latn dflt;\n";
  EXPECT_EQ(file.str(), prelude + liga + "feature smcp {\r\n  sub a by b;\r\n} smcp;\r\n");
  std::ostringstream without;
  WriteFeatureFile(&l.data, without, "smcp");
  EXPECT_EQ(without.str(), prelude + liga);

  struct Case {
    int32 n, index, line;
  } cases[] = {{1, -1, 1}, {2, -1, 2}, {3, -1, 3}, {4, 0, 1},
               {7, 0, 4},  {8, 1, 1},  {10, 1, 3}, {11, 1, 4}};
  for (const Case& c : cases) {
    int32 index = -9, line = -9;
    ASSERT_EQ(LocateLine(&l.data, c.n, &index, &line), 1) << c.n;
    EXPECT_EQ(index, c.index) << c.n;
    EXPECT_EQ(line, c.line) << c.n;
  }
  int32 index = 0, line = 0;
  EXPECT_EQ(LocateLine(&l.data, 12, &index, &line), 0);
  EXPECT_EQ(CountLineBreaks("a\r\nb\rc\nd"), 3);
  EXPECT_EQ(CountLineBreaks("\nx", '\r'), 0);
}

// The file declares the layout's language systems, the default script
// first, so that a definition typed without a script statement applies
// under each of them; a text that declares its own keeps them.
TEST(FeatureWriter, FileDeclaresTheLayoutsLanguageSystems) {
  Layout l;
  l.gsub = otbuild::Table({{"arab", true, {"dflt", 0xFFFF, {0}}, {}},
                           {"DFLT", true, {"dflt", 0xFFFF, {0}}, {}},
                           {"latn", true, {"dflt", 0xFFFF, {0}}, {{"TRK ", 0xFFFF, {0}}}}},
                          {{"liga", {0}}}, Singles(1));
  l.Read();
  std::ostringstream systems;
  WriteLanguageSystems(&l.data, systems);
  EXPECT_EQ(systems.str(),
            "languagesystem DFLT dflt;\nlanguagesystem arab dflt;\nlanguagesystem latn dflt;\n"
            "languagesystem latn TRK;\n");
  for (const char* own : {"languagesystem DFLT dflt;\n", "# none\nlanguagesystem latn dflt;"}) {
    l.data.SetClassText(own);
    std::ostringstream again;
    WriteLanguageSystems(&l.data, again);
    EXPECT_EQ(again.str(), "") << own;
  }
  // A statement in a comment declares nothing.
  l.data.SetClassText("# languagesystem latn dflt;\n");
  std::ostringstream commented;
  WriteLanguageSystems(&l.data, commented);
  EXPECT_EQ(commented.str(), systems.str());
}

// A definition written on one line without a line break ends its line: the
// lines after it are the next definition's, and a line is named by the
// definition and its line within it.
TEST(FeatureWriter, OneLineDefinitionsKeepTheirLines) {
  Layout l;
  l.gsub = otbuild::Table({{"latn", true, {"dflt", 0xFFFF, {0, 1, 2}}, {}}},
                          {{"liga", {0}}, {"smcp", {1}}, {"ss01", {2}}}, Singles(3));
  l.Read();
  l.data.SetClassText("@c = [g1 g2];");
  l.data.definitions[0]->SetText("feature liga { sub g1 by g21; } liga;");
  l.data.definitions[1]->SetText("feature smcp { sub g2 by ; } smcp;");
  l.data.definitions[2]->SetText("feature ss01 {\n  sub g3 by g23;\n} ss01;");
  std::ostringstream file;
  WriteFeatureFile(&l.data, file, nullptr);
  EXPECT_EQ(file.str(),
            "@c = [g1 g2];\nlanguagesystem latn dflt;\nfeature liga { sub g1 by g21; } liga;\n"
            "feature smcp { sub g2 by ; } smcp;\nfeature ss01 {\n  sub g3 by g23;\n} ss01;");
  struct Case {
    int32 n, index, line;
    const char* place;
  } cases[] = {{1, -1, 1, "the classes, line 1"}, {2, -1, 2, "the classes, line 2"},
               {3, 0, 1, "feature liga, line 1"}, {4, 1, 1, "feature smcp, line 1"},
               {5, 2, 1, "feature ss01, line 1"}, {7, 2, 3, "feature ss01, line 3"}};
  for (const Case& c : cases) {
    int32 index = -9, line = -9;
    ASSERT_EQ(LocateLine(&l.data, c.n, &index, &line), 1) << c.n;
    EXPECT_EQ(index, c.index) << c.n;
    EXPECT_EQ(line, c.line) << c.n;
    EXPECT_EQ(PlaceOfLine(&l.data, c.n), c.place) << c.n;
  }
  EXPECT_EQ(PlaceOfLine(&l.data, 8), "");
}

TEST(FeatureParser, CutsFilesIntoClassTextAndDefinitions) {
  struct Case {
    const char* text;
    const char* classText;  // null: none
    std::vector<std::string> tags;
  } cases[] = {
      {"feature liga {\n  sub f i by fi;\n} liga;\n", nullptr, {"liga"}},
      // The closing brace is no delimiter: the closing name is not found.
      {"feature liga {\n  sub f i by fi;\n}liga;\nfeature kern {\n} kern;\n", nullptr, {"liga"}},
      {"@a = [a b];\nfeature aalt{\n  feature smcp;\n  feature salt;\n} aalt;\n"
       "feature smcp {\n  sub a by a.sc;\n} smcp;\n",
       "@a = [a b];\r\n", {"aalt", "smcp"}},
      {"# feature liga is below\nlanguagesystem DFLT dflt;\nfeature smcp {\n# feature x\n} smcp;\n"
       "lookup L {\n} L;\nfeature c2sc {\n} c2sc;\n",
       "# feature liga is below\r\nlanguagesystem DFLT dflt;\r\n", {"smcp", "c2sc"}},
      {"@only = [a];\n", "@only = [a];\r\n", {}},
  };
  for (const Case& c : cases) {
    OT_DATA d;
    ParseFeatureText(&d, c.text, std::strlen(c.text));
    if (c.classText) {
      EXPECT_STREQ(d.classText.get(), c.classText) << c.text;
    } else {
      EXPECT_EQ(d.classText.get(), nullptr) << c.text;
    }
    ASSERT_EQ(d.DefinitionCount(), int32(c.tags.size())) << c.text;
    std::string joined = c.classText ? c.classText : "";
    for (int32 i = 0; i < d.DefinitionCount(); ++i) {
      EXPECT_TRUE(d.definitions[i]->HasTag(c.tags[size_t(i)].c_str())) << c.text;
      joined += d.definitions[i]->text.get();
    }
    // Nothing is lost: the pieces are the whole text with CR LF line ends.
    std::string crlf;
    for (const char* p = c.text; *p; ++p) crlf += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
    EXPECT_EQ(joined, crlf);
  }
  // Read from a stream, n characters of it.
  {
    std::istringstream in(std::string(cases[0].text) + "feature kern {\n} kern;\n");
    OT_DATA d;
    ParseFeatureFile(&d, in, std::strlen(cases[0].text));
    ASSERT_EQ(d.DefinitionCount(), 1);
    EXPECT_TRUE(d.definitions[0]->HasTag("liga"));
  }
  // A lookup block between features goes with the feature after it, as the
  // writer puts the lookups a feature names ahead of it; one after the last
  // feature stays with that feature, and comments stay where they are.
  OT_DATA d;
  const char* text = cases[3].text;
  ParseFeatureText(&d, text, std::strlen(text));
  EXPECT_EQ(std::string(d.definitions[0]->text.get()).find("lookup L"), std::string::npos);
  EXPECT_EQ(std::string(d.definitions[1]->text.get()).rfind("lookup L {", 0), 0u);
  OT_DATA tail;
  const char* last = "feature smcp {\n} smcp;\n# a note\nlookup M {\n} M;\n";
  ParseFeatureText(&tail, last, std::strlen(last));
  ASSERT_EQ(tail.DefinitionCount(), 1);
  EXPECT_STREQ(tail.definitions[0]->text.get(),
               "feature smcp {\r\n} smcp;\r\n# a note\r\nlookup M {\r\n} M;\r\n");
}

TEST(FeatureParser, RenamesWholeGlyphNamesOnly) {
  OT_DATA d;
  const char* text = "@f = [f];\nfeature smcp {\n  sub [a b]' by a.sc;\n} smcp;\n";
  ParseFeatureText(&d, text, std::strlen(text));
  RenameGlyph(&d, "a", "a.alt");
  RenameGlyph(&d, "f", "f.alt");
  EXPECT_STREQ(d.classText.get(), "@f = [f.alt];\r\n");
  EXPECT_STREQ(d.definitions[0]->text.get(), "feature smcp {\r\n  sub [a.alt b]' by a.sc;\r\n} smcp;\r\n");
}

TEST(FeatureParser, WrittenFileParsesIntoTheSameDefinitions) {
  Layout l;
  l.gsub = otbuild::Table({{"cyrl", true, {"dflt", 0xFFFF, {0, 1}}, {}},
                           {"latn", true, {"dflt", 0xFFFF, {0, 1}}, {{"TRK ", 0xFFFF, {0}}}}},
                          {{"liga", {3, 5}}, {"dlig", {3}}}, Singles(6));
  l.Read();
  MakeAalt(&l.data);
  std::ostringstream out;
  WriteFeatureFile(&l.data, out, nullptr);
  OT_DATA back;
  ParseFeatureText(&back, out.str().c_str(), out.str().size());
  ASSERT_EQ(back.DefinitionCount(), l.data.DefinitionCount());
  auto crlf = [](const std::string& s) {
    std::string r;
    for (char c : s) r += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return r;
  };
  for (int32 i = 0; i < back.DefinitionCount(); ++i) {
    EXPECT_EQ(std::memcmp(back.definitions[i]->tag, l.data.definitions[i]->tag, 4), 0);
    EXPECT_EQ(back.definitions[i]->text.get(), crlf(l.data.definitions[i]->text.get()));
  }
}

TEST(TagTable, RecordsOfThreeQuotedFields) {
  std::istringstream in(
      "\"SCRIPT\",\"Zedish\",\"zzzz\",\n\"BOGUS\",\"feature\",\"Blue\",\"zzzy\",\n"
      "\"feature\",\"A very long tag field\",\"zzzxyz\",\nEND,\n\"SCRIPT\",\"After\",\"zzzw\",\n");
  LoadTagTable(in);
  // Read up to the END record's comma and no further.
  EXPECT_TRUE(in.good());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "\n\"SCRIPT\",\"After\",\"zzzw\",\n");
  // Without END the table runs to the end of the input, which the stream
  // then reports; a stream that has failed gives nothing.
  std::istringstream open("\"SCRIPT\",\"Zedish two\",\"zzzv\"");
  LoadTagTable(open);
  EXPECT_TRUE(open.eof() && open.fail());
  std::istringstream failed("\"SCRIPT\",\"Zedish three\",\"zzzu\",");
  failed.setstate(std::ios::failbit);
  LoadTagTable(failed);
  char name[64] = {};
  EXPECT_EQ(GetTagName(reinterpret_cast<const uint8*>("zzzv"), kTagScript, name, 63), 1);
  EXPECT_STREQ(name, "Zedish two");
  EXPECT_EQ(GetTagName(reinterpret_cast<const uint8*>("zzzu"), kTagScript, name, 63), 0);
  EXPECT_EQ(GetTagName(reinterpret_cast<const uint8*>("zzzz"), kTagScript, name, 63), 1);
  EXPECT_STREQ(name, "Zedish");
  EXPECT_EQ(GetTagName(reinterpret_cast<const uint8*>("zzzz"), kTagFeature, name, 63), 0);
  // The bad kind is skipped on its own; "feature" then starts the next
  // record: a feature named "Blue" tagged zzzy.
  EXPECT_EQ(GetTagName(reinterpret_cast<const uint8*>("zzzy"), kTagFeature, name, 63), 1);
  EXPECT_STREQ(name, "Blue");
  // A record of kind word "feature" whose name is the next field.
  EXPECT_EQ(GetTagName(reinterpret_cast<const uint8*>("zzzw"), kTagScript, name, 63), 0);
  // The shipped table names the registered tags.
  EXPECT_EQ(GetTagName(reinterpret_cast<const uint8*>("latn"), kTagScript, name, 63), 1);
  EXPECT_STREQ(name, "Latin");
  EXPECT_EQ(GetTagName(reinterpret_cast<const uint8*>("TRK "), kTagLanguage, name, 3), 1);
  EXPECT_STREQ(name, "Tur");
}

// The shipped file is the generator's output.
TEST(TagTable, ShippedFileIsTheGeneratorsOutput) {
  std::string out;
  const int rc = ttftest::RunProgram(
      {sysfiles::kPython, std::string(KORVANE_SOURCE_DIR) + "/scripts/gen/make_tags.py", "--check"}, &out);
  EXPECT_EQ(rc, 0) << out;
}

// ---- Automatic features ----

std::unique_ptr<FONT> FontOf(std::vector<std::string> names) { return NamedFont(names); }

std::vector<std::string> AtoZ() {
  std::vector<std::string> n;
  for (char c = 'A'; c <= 'Z'; ++c) n.push_back(std::string(1, c));
  return n;
}

TEST(AutomaticFeatures, FeaturesFromTheGlyphNames) {
  {
    auto font = FontOf(AtoZ());
    ASSERT_EQ(GenerateAutomaticFeatures(font.get()), 1);
    EXPECT_TRUE(font->otData->definitions[0]->HasTag("cpsp"));
    EXPECT_STREQ(font->otData->definitions[0]->text.get(),
                 "@UPPERCASE = [A B C D E F G H I J K L M N O P Q R S T U V W X Y Z ];\n"
                 "feature cpsp {\n pos @UPPERCASE <7 0 14 0>;\n} cpsp;\n");
  }
  {
    auto font = FontOf({"slash", "one", "two", "onehalf"});
    ASSERT_EQ(GenerateAutomaticFeatures(font.get()), 1);
    EXPECT_STREQ(font->otData->definitions[0]->text.get(),
                 "@SLASH = [slash];\nfeature frac {\n sub one' @SLASH' two' by onehalf;\n} frac;\n");
    auto more = FontOf({"slash", "one", "two", "onehalf", "fraction", "uni2215"});
    ASSERT_EQ(GenerateAutomaticFeatures(more.get()), 1);
    EXPECT_EQ(std::string(more->otData->definitions[0]->text.get()).rfind("@SLASH = [slash fraction uni2215];\n", 0), 0u);
  }
  {
    auto font = FontOf({"f", "i", "fi", "ff"});
    ASSERT_EQ(GenerateAutomaticFeatures(font.get()), 1);
    EXPECT_STREQ(font->otData->definitions[0]->text.get(),
                 "feature liga {\n sub f i by fi;\n lookup NOFI {\n sub f f by ff;\n } NOFI;\n"
                 " language TRK exclude_dflt;\n lookup NOFI;\n} liga;\n");
    auto ffi = FontOf({"f", "i", "ffi"});
    ASSERT_EQ(GenerateAutomaticFeatures(ffi.get()), 1);
    EXPECT_STREQ(ffi->otData->definitions[0]->text.get(),
                 "feature liga {\n sub f f i by ffi;\n language TRK exclude_dflt;\n} liga;\n");
    auto noFi = FontOf({"f", "l", "fl"});
    ASSERT_EQ(GenerateAutomaticFeatures(noFi.get()), 1);
    EXPECT_STREQ(noFi->otData->definitions[0]->text.get(), "feature liga {\n sub f l by fl;\n} liga;\n");
  }
  {
    // The Turkish language system keeps f and i apart; others join them.
    auto font = FontOf({"f", "i", "l", "fi", "fl"});
    ASSERT_EQ(GenerateAutomaticFeatures(font.get()), 1);
    const std::string fea = ttftest::TempPath("auto_liga.fea").string();
    std::ofstream(fea, std::ios::binary) << font->otData->definitions[0]->text.get();
    const std::string oracle = std::string(KORVANE_SOURCE_DIR) + "/tests/data/opentype/featurefile_oracle.py";
    std::string plain, turkish;
    ASSERT_EQ(ttftest::RunProgram({sysfiles::kPython, oracle, "shapefea", "f i l fi fl", fea, "fi fl"}, &plain), 0)
        << plain;
    ASSERT_EQ(ttftest::RunProgram({sysfiles::kPython, oracle, "shapefea", "f i l fi fl", fea, "fi fl", "tr"},
                                  &turkish),
              0)
        << turkish;
    EXPECT_EQ(plain, "[fi|.notdef|fl]\n");  // the font has no space
    EXPECT_EQ(turkish, "[f|i|.notdef|fl]\n");
  }
  {
    auto font = FontOf({"ordmasculine", "period", "one", "two"});
    ASSERT_EQ(GenerateAutomaticFeatures(font.get()), 1);
    EXPECT_STREQ(font->otData->definitions[0]->text.get(),
                 "@FIGURES = [one two ];\nfeature ordn {\n sub @FIGURES o' by ordmasculine;\n"
                 " sub @FIGURES period o' by ordmasculine;\n} ordn;\n");
  }
  {
    auto font = FontOf({"A", "x"});
    font->otData = std::make_unique<OT_DATA>();
    font->otData->AddDefinition(std::make_unique<OT_FEATURE_INFO>("kern", "feature kern {\n} kern;\n"));
    EXPECT_EQ(GenerateAutomaticFeatures(font.get()), 0);
    EXPECT_EQ(font->otData->DefinitionCount(), 1);
  }
  {
    auto font = FontOf({"x", "y"});
    font->otData = std::make_unique<OT_DATA>();
    EXPECT_EQ(GenerateAutomaticFeatures(font.get()), 0);
    EXPECT_EQ(font->otData, nullptr);
    EXPECT_EQ(GenerateAutomaticFeatures(nullptr), 0);
  }
}

}  // namespace
