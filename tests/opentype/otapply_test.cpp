// Applying lookups to glyph runs against hb-shape with only one feature on,
// over strings without marks, and fixtures compiled by feaLib: extension
// lookups read as their plain form, and class kerning with class 0 of the
// first classes in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/truetype/otopen.h"
#include "formats/truetype/ttf_file.h"
#include "model/font.h"
#include "model/otdata.h"
#include "opentype/otlayout.h"
#include "opentype/otread.h"
#include "tests/formats/truetype/ttf_test_util.h"
#include "tests/opentype/feafixture.h"
#include "tests/opentype/otdump.h"
#include "tests/support/system_files.h"

namespace {

// The comparisons in these tests run this program, so it must be installed at this path; HbShape
// expects it to exit with code 0.
const char kHbShape[] = "/usr/bin/hb-shape";  // libharfbuzz-bin
const char* const kC059 = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";

std::string Oracle() {
  return std::string(KORVANE_SOURCE_DIR) + "/tests/data/opentype/otlayout_oracle.py";
}

// One loaded font with both of its layout tables read into the same data, so the lists of features
// and lookups can mix GSUB and GPOS entries. That is why callers check a lookup's tableKind before
// applying it. The result must be compared with 0 before anything else is used; the start value
// -99 can't pass for success.
struct Layout {
  std::unique_ptr<FONT> font;
  OT_DATA data;
  std::vector<uint8> gpos, gsub;
  int result = -99;

  explicit Layout(const std::string& path) {
    TTF_FILE_PC file(path.c_str(), TTF_OPEN_READ);
    OTF_READER reader;
    font = std::make_unique<FONT>(true);
    result = reader.Read(&file, font.get(), nullptr, 0, 0);
    reader.ReadTableBytes("GPOS", &gpos);
    reader.ReadTableBytes("GSUB", &gsub);
    // An empty byte vector means there is nothing to read from that table, and the call is
    // skipped. A feature found in neither table then gives an empty lookup list, which the Expect
    // functions reject.
    if (!gpos.empty()) ReadTable(&data, gpos.data(), uint32(gpos.size()), kOTTableGPOS, font.get());
    if (!gsub.empty()) ReadTable(&data, gsub.data(), uint32(gsub.size()), kOTTableGSUB, font.get());
  }

  // The lookups of the feature in the default language of "latn" (else of
  // "DFLT"), in lookup order, as a shaper applies them.
  std::vector<int32> FeatureLookups(const char* tag) const {
    const OT_LANGUAGE* language = nullptr;
    // The loops run to the end, but the test of language keeps the first match. With the tags in
    // the outer loop, "latn" wins over "DFLT" wherever the two stand in the script list.
    for (const char* script : {"latn", "DFLT"})
      for (const auto& s : data.scripts)
        if (!language && s->TagEquals(script) && s->defaultLanguage) language = s->defaultLanguage.get();
    std::vector<int32> out;
    if (!language) return out;
    // A language may list several features of the same tag, for instance one from each table; the
    // lookups of them all are gathered.
    for (int32 f : language->features)
      if (data.features[size_t(f)]->TagEquals(tag))
        out.insert(out.end(), data.features[size_t(f)]->lookups.begin(),
                   data.features[size_t(f)]->lookups.end());
    // Lookups run in index order, not in the order the features name them, and a lookup shared by
    // two features must run once, or its kerning would count twice. Lists {5, 2} and {2, 7} become
    // 2, 5, 7.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }
};

// Three parallel lists with one entry per glyph of the shaped run, in output order.
struct Shaped {
  std::vector<int32> glyphs;
  std::vector<int32> advances;
  std::vector<int32> xOffsets;
};

const char kEveryDefault[] =
    "-ccmp,-locl,-rlig,-liga,-clig,-calt,-kern,-mark,-mkmk,-rvrn,-curs,-dist,-abvm,-blwm,"
    "-rclt,-frac,-numr,-dnom,-ltra,-ltrm";

// hb-shape's output "[gid@x,y+advance|...]" with only `feature` on.
Shaped HbShape(const std::string& font, const std::string& text, const std::string& feature) {
  std::string features = kEveryDefault;
  // The feature asked for goes after the list that turns it off, because hb-shape lets the later
  // setting of a tag win: "kern" gives "...,-kern,...,kern". An empty name leaves all the listed
  // features off, which ExpectPositions uses as its baseline.
  if (!feature.empty()) features += "," + feature;
  std::string out;
  // The two --no options keep each item to plain numbers: glyph ids in place of names, and no
  // "=cluster" part that the scan patterns below don't expect.
  const int rc = ttftest::RunProgram({kHbShape, "--no-glyph-names", "--no-clusters",
                                      "--features=" + features, font, text},
                                     &out);
  Shaped s;
  EXPECT_EQ(rc, 0) << out;
  // The run is cut at the first ']' and stripped of its '[', so "[36+700|57+650]" leaves
  // "36+700|57+650". Empty output leaves an empty body, and the lists stay empty.
  std::string body = out.substr(0, out.find(']'));
  if (!body.empty() && body[0] == '[') body.erase(0, 1);
  std::istringstream in(body);
  for (std::string item; std::getline(in, item, '|');) {
    int gid = 0, x = 0, y = 0, adv = 0;
    // The offset is printed only when it isn't zero: "36@5,0+700" gives x 5 and advance 700, while
    // "36+700" takes the second pattern and leaves x at 0.
    if (item.find('@') != std::string::npos)
      std::sscanf(item.c_str(), "%d@%d,%d+%d", &gid, &x, &y, &adv);
    else
      std::sscanf(item.c_str(), "%d+%d", &gid, &adv);
    s.glyphs.push_back(gid);
    s.advances.push_back(adv);
    s.xOffsets.push_back(x);
  }
  return s;
}

// One glyph per byte, so the texts must be ASCII: hb-shape reads them as UTF-8 and would see other
// characters beyond that. The unsigned type keeps codes from turning negative.
OT_COVERAGE TextRun(FONT* font, const std::string& text) {
  OT_COVERAGE run;
  for (unsigned char c : text) {
    OT_GLYPH g;
    g.SetFromFont(font, font->GlyphByUnicode(c));
    run.Append(g);
  }
  return run;
}

std::vector<int32> Ids(const OT_COVERAGE& c) {
  std::vector<int32> out;
  for (const OT_GLYPH& g : c.glyphs) out.push_back(g.glyphIndex);
  return out;
}

// Substitutes with the feature's lookups; the glyphs equal hb-shape's.
void ExpectSubstitutions(const std::string& path, const char* feature,
                         const std::vector<std::string>& texts) {
  Layout l(path);
  ASSERT_EQ(l.result, 0);
  const std::vector<int32> lookups = l.FeatureLookups(feature);
  ASSERT_FALSE(lookups.empty()) << path << " " << feature;
  int changed = 0;
  for (const std::string& text : texts) {
    OT_COVERAGE run = TextRun(l.font.get(), text);
    const std::vector<int32> before = Ids(run);
    // Each lookup works on what the one before it gave, so a later lookup can match glyphs that an
    // earlier one put in.
    for (int32 p : lookups) {
      if (l.data.lookups[size_t(p)]->tableKind != kOTTableGSUB) continue;
      OT_COVERAGE out;
      ApplySubstitutions(l.data.lookups[size_t(p)].get(), run, &out, &l.data, 0);
      run = out;
    }
    // Texts that the feature leaves alone would agree with hb-shape even if no lookup did
    // anything, so at least one run has to change.
    changed += Ids(run) != before;
    EXPECT_EQ(Ids(run), HbShape(path, text, feature).glyphs) << path << " " << feature << ": " << text;
  }
  EXPECT_GT(changed, 0) << "the feature changed none of the texts";
}

// Positions with the feature's lookups; the advances equal hb-shape's.
void ExpectPositions(const std::string& path, const char* feature,
                     const std::vector<std::string>& texts) {
  Layout l(path);
  ASSERT_EQ(l.result, 0);
  const std::vector<int32> lookups = l.FeatureLookups(feature);
  ASSERT_FALSE(lookups.empty()) << path << " " << feature;
  int adjusted = 0;
  for (const std::string& text : texts) {
    OT_COVERAGE run = TextRun(l.font.get(), text);
    // One slot per glyph, shared by all the lookups of the feature. Its xAdvance is compared as
    // the adjustment alone, without the glyph's own width.
    std::vector<OT_POSITION> slots(run.glyphs.size());
    for (size_t i = 0; i < slots.size(); ++i) slots[i].glyph = run.glyphs[i].glyphIndex;
    for (int32 p : lookups)
      if (l.data.lookups[size_t(p)]->tableKind == kOTTableGPOS)
        ApplyPositioning(l.data.lookups[size_t(p)].get(), run, slots.data(), int32(slots.size()),
                         &l.data, p);
    // Shaped twice, without and with the feature, since hb-shape reports whole advances: 700 plain
    // and 620 with kerning means an adjustment of -80.
    const Shaped plain = HbShape(path, text, "");
    const Shaped shaped = HbShape(path, text, feature);
    // The lists are compared slot by slot below, so both runs must hold the same glyphs as ours. A
    // difference in length would also make the indexing by i run past the end.
    ASSERT_EQ(plain.glyphs, Ids(run)) << text;
    ASSERT_EQ(shaped.glyphs, Ids(run)) << text;
    std::vector<int32> ours, theirs;
    for (size_t i = 0; i < slots.size(); ++i) {
      ours.push_back(slots[i].xAdvance);
      theirs.push_back(shaped.advances[i] - plain.advances[i]);
      adjusted += slots[i].xAdvance != 0;
    }
    EXPECT_EQ(ours, theirs) << path << " " << feature << ": " << text;
  }
  EXPECT_GT(adjusted, 0) << "the feature adjusted none of the texts";
}

const std::vector<std::string> kLigatureTexts = {"office affluent fifty", "fjord flight ff",
                                                 "waffle fluffy", "no ligature here"};
const std::vector<std::string> kCaseTexts = {"Hello World", "small caps abc xyz", "Qu 12"};
const std::vector<std::string> kKernTexts = {"AVATAR Type Wolf", "LTA Yo P. To Wa",
                                             "VAVA kerning", "F. Ty Ke AT"};

TEST(OTApply, LibertineLigaturesAsHarfBuzz) {
  ExpectSubstitutions(sysfiles::kLibertine, "liga", kLigatureTexts);
}

TEST(OTApply, LibertineSmallCapsAsHarfBuzz) {
  ExpectSubstitutions(sysfiles::kLibertine, "smcp", kCaseTexts);
}

// Chained contextual rules with nested lookups.
TEST(OTApply, LibertineFractionsAsHarfBuzz) {
  ExpectSubstitutions(sysfiles::kLibertine, "frac", {"1/2 3/4", "12/25 x", "7/8/9", "a/b"});
}

TEST(OTApply, NotoSansMonoOrdinalsAndFractionsAsHarfBuzz) {
  const char* noto = "/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf";
  ExpectSubstitutions(noto, "ordn", {"1a 2o No. 3", "1st 2nd", "no digits"});
  ExpectSubstitutions(noto, "frac", {"1/2 3/4", "12/25", "x/y"});
}

TEST(OTApply, C059KerningAsHarfBuzz) { ExpectPositions(kC059, "kern", kKernTexts); }

TEST(OTApply, DejaVuKerningAsHarfBuzz) {
  ExpectPositions(sysfiles::kDejaVuSans, "kern", kKernTexts);
}

std::string Fixture(const std::string& name, const std::string& fea) { return FeaFixture(name, fea); }

// Lines are compared one to one with those of otdump::Dump, so the script and that function have
// to write the same format. A newline at the end of the output adds no empty line.
std::vector<std::string> OracleDump(const std::string& path) {
  std::string out;
  EXPECT_EQ(ttftest::RunProgram({sysfiles::kPython, Oracle(), "dump", path}, &out), 0) << out;
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A comment to the feature syntax, but its names set the fixture's glyphs and their order; every
// fixture text has to start with such a line.
const char kGlyphs[] = "# glyphs: A B C T V W o f i f_f f_f_i a b c d e x y z a.alt y.alt z.alt\n";

// The same rules with or without useExtension, so the two fonts differ only in how the lookups are
// wrapped. SUBS belongs to no feature and acts only through CHAIN, on the marked glyph: "x y d"
// gives y.alt in the middle, while "x z d" matches the rule but stays as it is, since SUBS has no
// rule for z.
std::string Rules(bool extension) {
  const std::string use = extension ? " useExtension" : "";
  return std::string(kGlyphs) +
         "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n"
         "@front = [a b c];\n"
         "lookup SUBS" + use + " { sub a by a.alt; sub y by y.alt; } SUBS;\n"
         "lookup LIGA" + use + " { sub f f i by f_f_i; sub f f by f_f; } LIGA;\n"
         "lookup ALTS" + use + " { sub z from [z.alt y.alt]; } ALTS;\n"
         "lookup CHAIN" + use + " { sub x [y z]' lookup SUBS d; sub @front [d e] a' lookup SUBS; "
         "sub [a b c] [a b c] y' lookup SUBS; } CHAIN;\n"
         "lookup KERN" + use + " { pos A V -80; pos T o -40; pos [A B] [o x] -20; } KERN;\n"
         "feature liga { lookup LIGA; } liga;\nfeature calt { lookup CHAIN; } calt;\n"
         "feature salt { lookup ALTS; } salt;\nfeature kern { lookup KERN; } kern;\n";
}

TEST(OTFixtures, ExtensionLookupsReadAsTheirPlainForm) {
  const std::string plain = Fixture("layout_plain", Rules(false));
  const std::string wrapped = Fixture("layout_extension", Rules(true));
  Layout a(plain), b(wrapped);
  ASSERT_EQ(a.result, 0);
  ASSERT_EQ(b.result, 0);
  const std::vector<std::string> dumpA = otdump::Dump(a.data), dumpB = otdump::Dump(b.data);
  // Equal dumps alone would also pass if both fonts were misread in the same way; the comparisons
  // with the script's dumps rule that out.
  EXPECT_EQ(dumpA, dumpB);
  EXPECT_EQ(dumpA, OracleDump(plain));
  EXPECT_EQ(dumpB, OracleDump(wrapped));
  EXPECT_TRUE(b.data.unreadLookups.empty());
  // The chained rules are there, in the wrapped font as well.
  size_t rules = 0;
  // rfind from position 0 tests for a prefix, so this counts the rule lines. CHAIN has three
  // rules, the least number accepted below.
  for (const std::string& line : dumpB) rules += line.rfind("  rule ", 0) == 0;
  EXPECT_GE(rules, 3u);
}

TEST(OTFixtures, ClassKerningWithClassZeroInUse) {
  // feaLib puts the largest first class (L1) in class 0 of ClassDef1.
  const std::string fea = std::string(kGlyphs) +
                          "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n"
                          "@L1 = [A B C];\n@L2 = [T];\n@R1 = [V W];\n"
                          "feature kern { pos @L1 @R1 -50; pos @L2 [o] -80; pos @L1 [o] -10; } kern;\n";
  const std::string path = Fixture("layout_classkern", fea);
  Layout l(path);
  ASSERT_EQ(l.result, 0);
  EXPECT_EQ(otdump::Dump(l.data), OracleDump(path));
  // The runs cross both first classes and pairs without a rule: in "WAToT" only T o is kerned, by
  // -80, while in "AoBoCoTo" A, B and C before o get -10 each.
  ExpectPositions(path, "kern", {"AVBWCVToTV", "AoBoCoTo", "WAToT"});
  // The text names every pair of the first classes.
  ConsolidateClasses(&l.data);
  // Classes are consolidated before the text is written, as the expected rules refer to the class
  // by its name, @_kern0.
  std::ostringstream text;
  for (const auto& s : l.data.lookups[0]->subtables) s->WriteFeatureText(text, &l.data);
  const std::string t = text.str();
  // The first class of one glyph is written as the plain pair T o, ahead of the class rules. T
  // before V or W has no kerning and gets no line.
  EXPECT_EQ(t, "    pos T o -80;\n    pos @_kern0 [V W] -50;\n    pos @_kern0 [o] -10;\n");
  std::string named;
  for (const OT_CLASSRECORD& r : l.data.classRecords)
    if (std::string(r.name) == "_kern0") {
      std::unique_ptr<char[]> c = r.ToClassText();
      named = c.get();
    }
  EXPECT_EQ(named, "_kern0: A' B C");
}

}  // namespace

namespace {

// UTF-8 of a private-use code.
std::string Private(int32 glyph) {
  // Glyph n is typed as the code U+E000 + n, in the three bytes UTF-8 needs there: glyph 90 is
  // U+E05A, bytes EE 81 9A. This reaches fixture glyphs whose names stand for no character.
  const uint32 c = 0xE000 + uint32(glyph);
  std::string s;
  s += char(0xE0 | (c >> 12));
  s += char(0x80 | ((c >> 6) & 0x3F));
  s += char(0x80 | (c & 0x3F));
  return s;
}

TEST(OTFixtures, WrittenClassKerningShapesAsTheOriginal) {
  // Three first classes of two glyphs (F0 ... F5, glyphs 1-6), each kerned
  // against 60 second classes of two glyphs (s0 ... s119, glyphs 7-126):
  // 180 class pair lines, so a break is due inside the second first class.
  std::string glyphs = "# glyphs:";
  for (int i = 0; i < 6; ++i) glyphs += " F" + std::to_string(i);
  for (int i = 0; i < 120; ++i) glyphs += " s" + std::to_string(i);
  glyphs += "\nlanguagesystem DFLT dflt;\nlanguagesystem latn dflt;\n";
  std::string rules;
  // The value differs for each of the 180 class pairs: -1 to -60, -101 to -160 and -201 to -260. A
  // rule attached to the wrong classes therefore shows in the advances.
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 60; ++j)
      rules += "pos [F" + std::to_string(2 * k) + " F" + std::to_string(2 * k + 1) + "] [s" +
               std::to_string(2 * j) + " s" + std::to_string(2 * j + 1) + "] " +
               std::to_string(-(k * 100 + j + 1)) + ";\n";
  const std::string original = Fixture("layout_breaks", glyphs + "feature kern {\n" + rules + "} kern;\n");
  Layout l(original);
  ASSERT_EQ(l.result, 0);
  std::ostringstream text;
  for (const auto& s : l.data.lookups[0]->subtables) s->WriteFeatureText(text, &l.data);
  const std::string written = text.str();
  // The break waits for the third first class.
  const size_t at = written.find("subtable;\n");
  // A break inside a first class would split its pairs over two subtables. A shaper stops at the
  // first class subtable that covers the first glyph, so the pairs after the break would lose
  // their kerning. The 10 skips "subtable;" and its newline, and the next 14 characters must open
  // the rules of F4 and F5.
  ASSERT_NE(at, std::string::npos) << written;
  EXPECT_EQ(written.compare(at + 10, 14, "    pos [F4 F5"), 0) << written.substr(at, 80);
  const std::string again =
      Fixture("layout_breaks_written", glyphs + "feature kern {\n" + written + "} kern;\n");
  // Glyphs 3 and 4 are the class before the break, 5 and 6 the one after it; the second glyphs
  // reach from the first class to the last. Glyphs 3 and 126, for example, are F2 and s119, kerned
  // by -160.
  for (int first : {3, 4, 5, 6})
    for (int second : {7, 50, 90, 126}) {
      const std::string pair = Private(first) + Private(second);
      EXPECT_EQ(HbShape(again, pair, "kern").advances, HbShape(original, pair, "kern").advances)
          << first << " " << second;
    }
}

}  // namespace

namespace {

TEST(OTFixtures, GlyphPairExceptionsOverClassPairs) {
  // feaLib puts the glyph pairs in a subtable before the class pairs: the
  // first subtable that holds a pair decides, as in a shaper.
  const std::string fea = std::string(kGlyphs) +
                          "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n"
                          "feature kern { pos A V -80; pos [A B] [V W] -20; } kern;\n";
  const std::string path = Fixture("layout_exceptions", fea);
  // A V takes -80 from the glyph pair, neither -20 nor the sum -100. A W isn't among the glyph
  // pairs, so the search goes on to the class pairs and finds -20, as it does for B V and B W.
  ExpectPositions(path, "kern", {"AVAW", "BVBW"});
}

}  // namespace
