// Class kerning: the settings block, expansion of key-glyph kerning, the kern
// feature text (compiled by fontTools feaLib), .kvk files and .keq imports.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "actions/classsettings.h"
#include "actions/kernassist.h"
#include "model/bytestream.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otdata.h"
#include "model/font_fixture.h"
#include "formats/postscript/t1writer.h"
#include "tests/formats/truetype/ttexport_support.h"
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"

using namespace fonttest;

namespace {

// The values are the glyph indexes in the fixture's font, so this order and the order in which
// Fixture adds its glyphs must change together.
enum : int32 { A, Aacute, V, o, oacute, e, c, T, period };

// Appends to two parallel lists: the right glyph, and one row with a value per master. The vector
// must hold as many numbers as the glyph has masters. A pair that exists already is not looked
// for, so a second one to the same glyph can be built.
void AddPair(GLYPH* g, int32 right, std::vector<int16> values) {
  if (!g->kernValues) g->kernValues = std::make_unique<EXARRAY<int16>>(g->masters);
  g->kernGlyphs.Append(&right, 1);
  g->kernValues->Append(values.data(), 1);
}

using Rows = std::vector<std::vector<int>>;
// Turns the kerning into rows of right glyph followed by its values, in stored order, so a
// comparison also notices reordered pairs. The value list is touched only inside the loop, so a
// glyph without pairs may have none.
Rows Pairs(const GLYPH* g) {
  Rows out;
  for (int i = 0; i < g->kernGlyphs.count; ++i) {
    std::vector<int> row{g->kernGlyphs.items[i]};
    for (int m = 0; m < g->kernValues->width; ++m)
      row.push_back(g->kernValues->items[i * g->kernValues->width + m]);
    out.push_back(row);
  }
  return out;
}

void AddClass(FONT& f, const char* text) { AppendClass(&f, text); }

// Two masters; the classes cover every case of the expansion rules.
struct Fixture {
  // Declared ahead of the font, so it is constructed before it and destroyed after it.
  Tables tables;
  FONT f;
  Fixture() {
    // The added axis gives the font its second master, which the 2 passed to MakeGlyph and the two
    // values of the pairs rely on.
    f.axis->AddAxis("weight");
    for (const char* n : {"A", "Aacute", "V", "o", "oacute", "e", "c", "T", "period"})
      Put(f, MakeGlyph(n, {}, 2));
    AddPair(f.GetGlyph(A), V, {-80, -90});
    AddPair(f.GetGlyph(A), period, {-50, -55});
    AddPair(f.GetGlyph(A), o, {-20, -25});
    // Equal to the pair of A with period in master 0 and different in master 1. Expansion arrives
    // at the same -50, so this pair must not count as changed, and its -1 has to survive.
    AddPair(f.GetGlyph(Aacute), period, {-50, -1});
    AddPair(f.GetGlyph(Aacute), V, {-10, -11});
    // The next two pairs compete for T with e, since e shares a class with o and another with c.
    // The smaller of -40 and -60 wins.
    AddPair(f.GetGlyph(T), o, {-40, -44});
    AddPair(f.GetGlyph(T), c, {-60, -66});
    AddPair(f.GetGlyph(T), period, {-30, -33});
    AddPair(f.GetGlyph(T), period, {-20, -22});  // a second pair to the same glyph
    // The apostrophe marks the key glyph, whose pairs stand for the class. The order of these
    // calls fixes the item indexes used throughout the tests.
    AddClass(f, "_A: A' Aacute");   // 0 left
    AddClass(f, "_o: o' oacute");   // 1 right
    AddClass(f, "_o2: o' e");       // 2 right, the same key glyph
    AddClass(f, "_c: c' e");        // 3 right: e is in two right classes
    AddClass(f, "_Vx: V' period");  // 4 not flagged, same key as 5
    AddClass(f, "_Vr: V' T");       // 5 right
    AddClass(f, "plain: A' o");     // 6 not listed (no "_")
  }
  // Build creates the items from the font's classes, so the flags can be set only after it. The
  // result points at the fixture's font and must not outlive the fixture.
  KERNASSIST Assist() {
    KERNASSIST k;
    k.font = &f;
    k.Build();
    k.items[0].left = 1;
    k.items[1].right = k.items[2].right = k.items[3].right = k.items[5].right = 1;
    return k;
  }
};

// Copies by range, so a zero byte does not end the string.
std::string Bytes(const std::vector<uint8>& v) { return std::string(v.begin(), v.end()); }

}  // namespace

TEST(KernAssist, ListedClassesAndTheBlockRoundTrip) {
  Fixture fx;
  KERNASSIST k = fx.Assist();
  ASSERT_EQ(k.items.size(), 7u);
  std::vector<int> keys;
  // The marker for unlisted classes is -2 because -1 is taken: a listed class whose key glyph is
  // not in the font has that key.
  for (const auto& it : k.items) keys.push_back(it.listed ? it.key : -2);
  EXPECT_EQ(keys, (std::vector<int>{A, o, o, c, V, V, -2}));
  k.items[6].left = 1;  // flagged without rows: lost when stored
  k.items[3].value = -50;
  // Cleared first, as building the fixture may have set it; the 1 checked next then comes from
  // storing.
  fx.f.modified = 0;
  k.StoreClassSettings();
  EXPECT_EQ(fx.f.modified, 1);
  KERNASSIST back;
  back.font = &fx.f;
  // Loading fills flags and values into existing items, so Build has to run before it.
  back.Build();
  back.LoadClassSettings();
  for (size_t i = 0; i < k.items.size(); ++i) {
    // For item 6 this can hold only if storing also cleared the flag in k itself, since the
    // reloaded item has 0.
    EXPECT_EQ(back.items[i].left, k.items[i].left) << i;
    EXPECT_EQ(back.items[i].right, k.items[i].right) << i;
    EXPECT_EQ(back.items[i].value, k.items[i].value) << i;
  }
  EXPECT_EQ(back.items[6].left, 0);
  EXPECT_EQ(back.items[3].value, -50);

  // A font without classes stores a count of 0.
  FONT empty;
  KERNASSIST none;
  none.font = &empty;
  none.Build();
  none.StoreClassSettings();
  // The block consists of this one byte: no rows follow the count.
  EXPECT_EQ(empty.kerningData, (std::vector<uint8>{139}));
}

TEST(KernAssist, DamagedBlocksStopCleanly) {
  Fixture fx;
  KERNASSIST k = fx.Assist();
  k.StoreClassSettings();
  const std::vector<uint8> good = fx.f.kerningData;
  // Tries each length from an empty block to one byte short of the full one. The uncut bytes are
  // kept in a copy, as the font's block is overwritten in every round, and a new object per round
  // keeps one load from hiding the next. There is nothing to compare: a bad read shows as a crash
  // or in a memory checker.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    fx.f.kerningData.assign(good.begin(), good.begin() + long(cut));
    KERNASSIST r;
    r.font = &fx.f;
    r.Build();
    r.LoadClassSettings();  // must not read past the end
  }
  BYTESTREAM s(16);
  // The count claims far more rows than there are bytes. The one row begins with a class that
  // exists and 1024, the left flag, but ends before its value, so a reader that sets the flag
  // early would leave a 1 behind.
  s.PutInt(100000);
  s.PutString("_A");
  s.PutInt(1024);
  fx.f.kerningData.assign(s.data, s.data + s.Length());
  KERNASSIST r;
  r.font = &fx.f;
  r.Build();
  r.LoadClassSettings();
  EXPECT_EQ(r.items[0].left, 0);  // the entry is cut: nothing of it is taken
}

TEST(KernAssist, ExpansionWritesTheSmallestValueForMasterMOnly) {
  Fixture fx;
  KERNASSIST k = fx.Assist();
  // A pair of a key glyph spreads to the members of its flagged class, on either side or both. A
  // with V at -80 gives A with T through the right class, Aacute with V through the left one, and
  // Aacute with T through both. The result is ordered by left, then right glyph and leaves out the
  // pairs it came from.
  const std::vector<KERNTRIPLE> t = k.CollectTriples();
  Rows got;
  for (const KERNTRIPLE& x : t) got.push_back({x.left, x.right, x.value});
  EXPECT_EQ(got, (Rows{{A, oacute, -20}, {A, e, -20}, {A, T, -80},
                       {Aacute, V, -80}, {Aacute, o, -20}, {Aacute, oacute, -20},
                       {Aacute, e, -20}, {Aacute, T, -80}, {Aacute, period, -50},
                       {T, oacute, -40}, {T, e, -60}}));
  std::string asked;
  GLYPHSET_SNAPSHOT undo;
  std::vector<int32> changed;
  fx.f.modified = 0;
  // The question comes before the first write, and the callback's answer decides. Of the 11
  // triples two meet existing pairs: Aacute with V changes from -10 to -80, and Aacute with period
  // is -50 already. That leaves 1 change and 9 new pairs, hence the 10 written.
  const int written = k.ExpandClassKerning(
      [&](const std::string& a, const std::string& b, const std::string& ok, const std::string&) {
        asked = a + "|" + b + "|" + ok;
        return true;
      },
      &undo, &changed);
  EXPECT_EQ(asked,
            "If you continue with this operation you may change 1 existing pairs and generate up "
            "to 9 new pairs.|Do you want to expand class-based kerning?|Yes");
  EXPECT_EQ(written, 10);
  EXPECT_EQ(fx.f.modified, 1);
  // A glyph is listed once however many of its pairs were written.
  EXPECT_EQ(changed, (std::vector<int32>{A, Aacute, T}));
  // Source pairs untouched; the changed pair keeps master 1; new ones get 0 there.
  EXPECT_EQ(Pairs(fx.f.GetGlyph(A)),
            (Rows{{V, -80, -90}, {period, -50, -55}, {o, -20, -25}, {oacute, -20, 0},
                  {e, -20, 0}, {T, -80, 0}}));
  EXPECT_EQ(Pairs(fx.f.GetGlyph(Aacute)),
            (Rows{{period, -50, -1}, {V, -80, -11}, {o, -20, 0}, {oacute, -20, 0}, {e, -20, 0},
                  {T, -80, 0}}));
  EXPECT_EQ(Pairs(fx.f.GetGlyph(T)),
            (Rows{{o, -40, -44}, {c, -60, -66}, {period, -30, -33}, {period, -20, -22},
                  {oacute, -40, 0}, {e, -60, 0}}));
  // One undo step restores every glyph.
  EXPECT_EQ(undo.Count(), 3u);
  // The snapshot holds the three glyphs as they were before the expansion, so added pairs
  // disappear again and the changed one gets back both its masters.
  undo.Restore(&fx.f);
  EXPECT_EQ(Pairs(fx.f.GetGlyph(Aacute)), (Rows{{period, -50, -1}, {V, -10, -11}}));
  EXPECT_EQ(fx.f.GetGlyph(A)->kernGlyphs.count, 3);

  // Master 1, declined: nothing changes.
  k.master = 1;
  // A declined question returns 0 and writes nothing. The undo snapshot and the list of changed
  // glyphs are optional, and null is passed for both.
  EXPECT_EQ(k.ExpandClassKerning([](auto&, auto&, auto&, auto&) { return false; }, nullptr,
                                 nullptr),
            0);
  EXPECT_EQ(Pairs(fx.f.GetGlyph(Aacute)), (Rows{{period, -50, -1}, {V, -10, -11}}));
}

TEST(KernAssist, NoFlaggedClassGivesNoTriplesAndOnlyLookupK1) {
  Fixture fx;
  KERNASSIST k;
  k.font = &fx.f;
  k.Build();
  // The classes are there and have keys, but with no side flagged none of them spreads a pair.
  EXPECT_TRUE(k.CollectTriples().empty());
  const std::string text = k.KernFeatureText();
  EXPECT_EQ(text.find("k2"), std::string::npos);
  // The text separates its lines by a carriage return alone, which the expected line below ends
  // with.
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_NE(text.find("   pos A V -80;\r"), std::string::npos);
}

TEST(KernAssist, KernFeatureTextIsTheCheckedInText) {
  Fixture fx;
  KERNASSIST k = fx.Assist();
  // Opened in binary mode because the line ends are part of the comparison. If the file cannot be
  // opened the expected text is empty and the check fails.
  std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/tests/actions/data/kern_feature.fea",
                   std::ios::binary);
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(k.KernFeatureText(), want.str());

  // Stored: appended first, then replaced only on OK.
  ASSERT_TRUE(k.BuildKernFeature(nullptr));
  // The font had no such feature, so there was nothing to ask about and the null callback was not
  // needed.
  ASSERT_NE(fx.f.otData, nullptr);
  ASSERT_EQ(fx.f.otData->DefinitionCount(), 1);
  EXPECT_EQ(std::string(fx.f.otData->definitions[0]->text.get()), want.str());
  // A text set by hand makes it visible whether a later build replaced it: it has to survive a
  // refusal and be gone after a yes, with the number of definitions still at 1.
  fx.f.otData->definitions[0]->SetText("feature kern { pos A V -1; } kern;");
  std::string asked;
  EXPECT_FALSE(k.BuildKernFeature([&](auto& a, auto& b, auto&, auto&) {
    asked = a + "|" + b;
    return false;
  }));
  EXPECT_EQ(asked,
            "Current font already contains the \"kern\" feature which will be replaced if you "
            "continue.|Do you want to replace existing \"kern\" feature?");
  EXPECT_STREQ(fx.f.otData->definitions[0]->text.get(), "feature kern { pos A V -1; } kern;");
  EXPECT_TRUE(k.BuildKernFeature([](auto&, auto&, auto&, auto&) { return true; }));
  EXPECT_EQ(fx.f.otData->DefinitionCount(), 1);
  EXPECT_EQ(std::string(fx.f.otData->definitions[0]->text.get()), want.str());
}

// fontTools compiles the text (behind class definitions) into a TrueType
// font generated from the fixture's glyphs; the pairs its GPOS applies, lookup by lookup, are those
// the text states (the first statement of a pair wins).
TEST(KernAssist, KernFeatureCompilesWithFeaLib) {
  Fixture fx;
  KERNASSIST k = fx.Assist();
  std::string fea;
  std::map<std::string, std::vector<std::string>> members;
  for (int32 i = 0; i < int32(fx.f.classes.size()); ++i) {
    // The class text is resolved to glyph indexes and written out again as names, once for the
    // feature file and once for the table that expands the expected pairs.
    EXARRAY<int32> m;
    fx.f.ParseClass(&m, fx.f.classes[i].get());
    std::string name = ClassNameOf(fx.f.classes[i].get());
    fea += "@" + name + " = [";
    for (int32 j = 0; j < m.count; ++j) {
      fea += std::string(j ? " " : "") + fx.f.GetGlyph(m.items[j])->GetName();
      members["@" + name].push_back(fx.f.GetGlyph(m.items[j])->GetName());
    }
    fea += "];\n";
  }
  std::string text = k.KernFeatureText();
  // The lines are split by getline below, which looks for a newline.
  for (char& ch : text)
    if (ch == '\r') ch = '\n';
  fea += text;
  // The expected pairs by lookup.
  std::vector<std::map<std::pair<std::string, std::string>, int>> want(1);
  std::istringstream lines(text);
  std::string line;
  bool inLookup = false;
  while (std::getline(lines, line)) {
    // A new table starts for a lookup unless the last one is still empty, so the numbers given to
    // the tables count only groups that hold pairs.
    if (line.find("lookup") != std::string::npos) {
      if (!want.back().empty()) want.emplace_back();
      inLookup = true;
      continue;
    }
    if (line.find("} k") != std::string::npos) {
      want.emplace_back();
      inLookup = false;
      continue;
    }
    // Reading the number stops at the semicolon, so "-80;" yields -80. Lines of another form fail
    // the read or the comparison with "pos" and are passed over.
    std::istringstream w(line);
    std::string pos, a, b;
    int v;
    if (!(w >> pos >> a >> b >> v) || pos != "pos") continue;
    auto expand = [&](const std::string& s) {
      return s[0] == '@' ? members[s] : std::vector<std::string>{s};
    };
    // A class on either side is multiplied out to single pairs. Since emplace does not overwrite,
    // a pair stated twice within a lookup keeps its first value.
    for (const auto& l : expand(a))
      for (const auto& r : expand(b)) want.back().emplace(std::make_pair(l, r), v);
  }
  (void)inLookup;
  while (!want.empty() && want.back().empty()) want.pop_back();
  // One line per pair, as lookup number, left, right and value, sorted by glyph name within a
  // lookup because the map is. The script has to print in this very form and order.
  std::string expected;
  for (size_t i = 0; i < want.size(); ++i)
    for (const auto& [lr, v] : want[i])
      expected += std::to_string(i) + " " + lr.first + " " + lr.second + " " +
                  std::to_string(v) + "\n";

  const auto dir = ScratchDir("korvane_kernfea");
  std::filesystem::create_directories(dir);
  const std::string feaPath = (dir / "kern.fea").string();
  // The stream is a temporary and is closed at the end of the statement, so the file is complete
  // before the script reads it.
  std::ofstream(feaPath, std::ios::binary) << fea;
  // The fixture's glyphs, generated as a TrueType font.
  FONT ttf(true);
  ttf.info.upm = 1000;
  ttexporttest::AddSpecials(ttf);
  // The feature text refers to glyphs by name, so plain rectangles under the same names are enough
  // and their indexes need not match the fixture's.
  for (int32 i = 0; i < fx.f.GlyphCount(); ++i)
    Put(ttf, ttexporttest::RectGlyph(fx.f.GetGlyph(i)->GetName(), {}));
  const std::string ttfPath = (dir / "fixture.ttf").string();
  ASSERT_EQ(ttexporttest::Export(ttf, ttfPath, 0), TTEXPORT_OK);
  const std::string script = std::string(KORVANE_SOURCE_DIR) + "/tests/actions/kern_oracle.py";
  testproc::RESULT r = testproc::Python({script, feaPath, ttfPath});
  ASSERT_EQ(r.status, 0) << r.out;
  // Checks one pair known by hand, so that two empty results cannot pass as equal. It comes from
  // classes on both sides and sits in the fourth lookup, counted from 0.
  EXPECT_NE(expected.find("3 Aacute T -80\n"), std::string::npos) << expected;
  EXPECT_EQ(r.out, expected);

  // afdko's makeotfexe compiles the same text against the Type 1 form.
  const std::string pfa = (dir / "fixture.pfa").string();
  {
    // The braces end the writer's life before the compiler opens the file.
    T1ESTREAM w(pfa.c_str(), true);
    ASSERT_EQ(w.WriteSingleMasterFont(&ttf, 0, nullptr, nullptr), 1) << w.error;
  }
  const std::string otf = (dir / "fixture.otf").string();
  // Error output is merged into the result so that a failed run shows its messages in the
  // assertion.
  testproc::RESULT made = testproc::Run(
      {sysfiles::kMakeOtfExe, "-f", pfa, "-ff", feaPath, "-o", otf}, testproc::STDERR::kMerged);
  ASSERT_EQ(made.status, 0) << made.out;
  testproc::RESULT back = testproc::Python({script, "--read", otf});
  ASSERT_EQ(back.status, 0) << back.out;
  EXPECT_EQ(back.out, expected);
  std::filesystem::remove_all(dir);
}

TEST(KernAssist, SettingsFilesRoundTripAndAddMissingClasses) {
  Fixture fx;
  KERNASSIST k = fx.Assist();
  k.items[5].value = int16(-50);
  const auto dir = ScratchDir("korvane_kvk");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "set.kvk").string();
  ASSERT_TRUE(k.WriteSettingsFile(path.c_str()));
  std::vector<uint8> bytes;
  ASSERT_TRUE(ReadWholeFile(path.c_str(), &bytes));
  // Only flagged classes are written, so _Vx and the class without an underscore are absent. The
  // number after the name is 1024 for left and 2048 for right. The value is written as unsigned 16
  // bits: -50 becomes 65536 - 50 = 65486.
  EXPECT_EQ(Bytes(bytes),
            "%%KORVANE KERNING ASSISTANCE\r\n%%CLASSES\r\n_A: A' Aacute\r\n_o: o' oacute\r\n"
            "_o2: o' e\r\n_c: c' e\r\n_Vr: V' T\r\n%%CLASSES_END\r\n_A 1024 0\r\n_o 2048 0\r\n"
            "_o2 2048 0\r\n_c 2048 0\r\n_Vr 2048 65486\r\n");

  // Into the same font: no class changes, the flags and values come back.
  KERNASSIST same;
  same.font = &fx.f;
  same.Build();
  // A flag on a class the file does not contain. The comparison below expects 0 for it, so reading
  // has to reset the items and not merely add to them.
  same.items[4].left = 1;
  ASSERT_TRUE(same.ReadSettingsFile(path.c_str()));
  EXPECT_EQ(fx.f.classes.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(same.items[i].left, k.items[i].left) << i;
    EXPECT_EQ(same.items[i].right, k.items[i].right) << i;
  }
  EXPECT_EQ(same.items[5].value, -50);

  // Into a font without the classes; "o" is missing there.
  Tables tables;
  FONT other;
  for (const char* n : {"A", "Aacute", "e", "c"}) Put(other, MakeGlyph(n));
  KERNASSIST r;
  r.font = &other;
  r.Build();
  ASSERT_TRUE(r.ReadSettingsFile(path.c_str()));
  // The five classes are added by their text even where a glyph is lacking. Keys are looked up
  // again in this font: c has index 3 here, and o gives -1.
  ASSERT_EQ(other.classes.size(), 5u);
  EXPECT_STREQ(other.classes[1].get(), "_o: o' oacute");
  EXPECT_EQ(r.items[0].key, 0);
  EXPECT_EQ(r.items[1].key, -1);
  EXPECT_EQ(r.items[3].key, 3);
  EXPECT_EQ(r.items[0].left, 1);
  EXPECT_EQ(r.items[4].right, 1);
  // The flags are set, but this font has no pairs that could spread.
  EXPECT_TRUE(r.CollectTriples().empty());

  // No "%%CLASSES": the second line is a settings line. Bad lines skipped;
  // a trailing byte 0xE9 of a class text stays.
  KERNASSIST t;
  t.font = &other;
  t.Build();
  const std::string text =
      "%%KORVANE KERNING ASSISTANCE extra\n_A 3072 7\r\n\r\nbad line\n_nope 1024 0\n";
  // Text after the header is accepted. The 3072 is 1024 + 2048 and sets both sides, and _nope is
  // skipped because no class has that name.
  ASSERT_TRUE(t.ReadSettingsBytes(std::vector<uint8>(text.begin(), text.end())));
  EXPECT_EQ(t.items[0].left, 1);
  EXPECT_EQ(t.items[0].right, 1);
  EXPECT_EQ(t.items[0].value, 7);
  const std::string withClass =
      "%%KORVANE KERNING ASSISTANCE\r%%CLASSES\r_caf\xE9: c' e\xE9 \t\r x y: z'\r"
      ":no\r_nokey: c e\r%%CLASSES_END\r";
  ASSERT_TRUE(t.ReadSettingsBytes(std::vector<uint8>(withClass.begin(), withClass.end())));
  // One of the four class lines is taken. The others have a name that does not start with an
  // underscore, no name at all, or no glyph marked as key. The blank and tab at the end of the
  // accepted line are cut off.
  ASSERT_EQ(other.classes.size(), 6u);
  EXPECT_STREQ(other.classes[5].get(), "_caf\xE9: c' e\xE9");
  EXPECT_FALSE(t.ReadSettingsBytes({'%', '%', 'K'}));
  std::filesystem::remove_all(dir);
}

TEST(KernAssist, EquivalenceFilesBecomeFlaggedClasses) {
  Tables tables;
  FONT g;
  g.chartMode = kChartUnicodeRange;  // codes reach glyphs through the code page
  for (const char* n : {"A", "V", "o", "eacute"}) Put(g, MakeGlyph(n));
  // Takes index 0, so imported classes start at 1. The number in their names is the index they
  // get.
  AppendClass(&g, "other: A V");
  KERNASSIST k;
  k.font = &g;
  k.Build();
  // The import turns characters into glyphs by code, so this mapping is checked first; a failure
  // here would make the class texts below meaningless.
  ASSERT_EQ(g.GlyphOfCode('V'), 1);
  ASSERT_EQ(g.GlyphOfCode(0xE9), 3);
  const std::string keq =
      "header line\r\n1 2 3 [AV\xE9q] x\r\nbroken line\r\n4 5 6 [] y\r\nKernEquData1End\r\n"
      "7 8 9 (o) z\r\n7 8 9 (qo) z\r\nKernEquData2End\r\n1 2 3 [A] after\r\n";
  // Lines before the first end mark become left classes, those between the two marks right
  // classes, and the line after the second mark is ignored. The header and the broken line give
  // none, so 1 + 2 + 2 = 5 classes remain.
  ASSERT_TRUE(k.ImportEquivalence(std::vector<uint8>(keq.begin(), keq.end())));
  ASSERT_EQ(g.classes.size(), 5u);
  // "q" gives no glyph; the blank after eacute stays, as "q" came last.
  EXPECT_STREQ(g.classes[1].get(), "_vesleft1: A' V eacute ");
  EXPECT_EQ(k.items[1].key, 0);
  EXPECT_STREQ(g.classes[2].get(), "_vesleft2: ");  // two characters: no members
  EXPECT_EQ(k.items[2].key, -1);
  EXPECT_STREQ(g.classes[3].get(), "_vesright3: o'");
  EXPECT_EQ(k.items[3].key, 2);
  EXPECT_STREQ(g.classes[4].get(), "_vesright4: o");  // the key character gave no glyph
  EXPECT_EQ(k.items[4].key, -1);
  EXPECT_EQ(k.items[1].left, 1);
  EXPECT_EQ(k.items[1].right, 0);
  EXPECT_EQ(k.items[3].right, 1);
  EXPECT_EQ(k.items[3].left, 0);
  // The class that was there before the import gets no flag from it.
  EXPECT_EQ(k.items[0].left + k.items[0].right, 0);
  // Without "KernEquData1End" every line is a left class.
  const std::string open = "x\n1 2 3 [A] x\n1 2 3 (oV) x\n";
  // A second import appends to the same font, so its classes are numbers 5 and 6. The kind of
  // bracket does not choose the side: (oV) still becomes a left class.
  ASSERT_TRUE(k.ImportEquivalence(std::vector<uint8>(open.begin(), open.end())));
  ASSERT_EQ(g.classes.size(), 7u);
  EXPECT_STREQ(g.classes[6].get(), "_vesleft6: o' V");
  EXPECT_EQ(k.items[6].left, 1);
  EXPECT_EQ(k.items[6].key, 2);
}
