// Round trips that must lose nothing, on the fixtures of
// tests/fixtures/make_roundtrip.py (tests/data/roundtrip), each checked with
// fontTools: fractional CFF steps, overlapping contours of one direction,
// a visible "carriagereturn", names the TrueType import cleans or makes,
// and fonts opened from a collection.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fontfile_support.h"
#include "model/glyph.h"

namespace {

using namespace fontfiletest;

// The converter runs as a program of its own, with an input and an output path, so the round trips
// made through it share no state with the test process.
const std::string kFontio = std::string(KORVANE_BUILD_DIR) + "/tests/fontio";
const std::string kOracle =
    std::string(KORVANE_SOURCE_DIR) + "/tests/formats/native/fileops/roundtrip_oracle.py";

std::string Fixture(const std::string& name) {
  return std::string(KORVANE_TEST_DATA) + "/roundtrip/" + name;
}

// Gives the exit status alone, where 0 is success. The program's output is not kept, so a test
// judges a conversion by this status and then by the file written.
int Fontio(const std::string& in, const std::string& out) {
  return oracle::Run({kFontio, in, out}).status;
}

// The first argument names the check to make ("points", "fill" or "cmap") and the paths follow it.
// Callers need both parts of the result: the status, and the text in which the findings stand.
oracle::RESULT Oracle(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"/usr/bin/python3", kOracle};
  argv.insert(argv.end(), args.begin(), args.end());
  return oracle::Run(argv);
}

// "key value..." lines of the oracle's output, by key (the last one wins).
std::map<std::string, std::string> Lines(const std::string& text) {
  std::map<std::string, std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // The split is at the first space, so a value may hold spaces itself: "order .notdef A B"
    // gives the key "order" with the value ".notdef A B". A line without a space is dropped.
    const size_t sp = line.find(' ');
    if (sp != std::string::npos) out[line.substr(0, sp)] = line.substr(sp + 1);
  }
  return out;
}

// A glyph's nodes in drawing order, as the oracle reads them.
std::string DumpGlyph(const GLYPH* g) {
  std::ostringstream o;
  o << "glyph " << g->GetName() << "\n";
  for (int32 i = 0; i < g->count; ++i) {
    const NODE* n = g->GetNode(i);
    // Reads point b of the node in master 0. Point 0 is where the node ends, so a curve is printed
    // as points 1, 2 and 0, which puts its end last, as in the drawing.
    auto p = [&](int b) {
      const SPOINT& s = n->Point(b, 0, g->masters);
      return std::to_string(s.x) + " " + std::to_string(s.y);
    };
    if (n->Type() == nMOVE)
      o << "M " << p(0) << "\n";
    else if (n->Type() == nLINE)
      o << "L " << p(0) << "\n";
    else if (n->Type() == nCURVE)
      o << "C " << p(1) << " " << p(2) << " " << p(0) << "\n";
    else
      o << "? " << p(0) << "\n";
  }
  return o.str();
}

// The font is opened in this process and its nodes are dumped as read, so no writer stands between
// the import and the comparison with the source file.
TEST(RoundTrip, FractionalCffStepsAreRoundedOncePerPoint) {
  TABLES tables;
  oracle::TEMPDIR dir;
  ASSERT_TRUE(dir.ok());
  FONTLIST list;
  list.interactive = 0;
  ASSERT_EQ(list.OpenFont(Fixture("fractions.otf").c_str(), nullptr), kOpenOK);
  FONT* f = list.CurrentFont();
  ASSERT_NE(f, nullptr);
  std::string dump;
  for (const char* name : {"A", "B", "C"}) {
    int32 i = -1;
    ASSERT_TRUE(f->FindGlyph(name, &i, true)) << name;
    // A glyph that came in empty or cut short would leave little to compare, so each must have at
    // least six nodes.
    ASSERT_GT(f->GetGlyph(i)->count, 5) << name;
    dump += DumpGlyph(f->GetGlyph(i));
  }
  ASSERT_TRUE(oracle::WriteFile(dir.File("dump.txt"), dump));
  const oracle::RESULT r = Oracle({"points", Fixture("fractions.otf"), dir.File("dump.txt")});
  ASSERT_EQ(r.status, 0) << r.out;
  const auto kv = Lines(r.out);
  // Asserted first because at() throws on a missing key, which would end the test without showing
  // the oracle's output.
  ASSERT_TRUE(kv.count("worst")) << r.out;
  EXPECT_EQ(kv.at("mismatch"), "0") << r.out << dump;
  // Rounding a coordinate once moves it by at most half a unit. Rounding every relative step lets
  // errors add up: three steps of 0.4 end at 1.2 and round to 1, but rounded one by one they stay
  // at 0, which is 1.2 off.
  EXPECT_LE(std::stod(kv.at("worst")), 0.5) << r.out << dump;
}

TEST(RoundTrip, OverlappingContoursOfOneDirectionStayFilled) {
  oracle::TEMPDIR dir;
  ASSERT_TRUE(dir.ok());
  // To TrueType (directions fixed for clockwise outer contours) and back
  // through Type 1.
  for (const char* ext : {".ttf", ".pfb"}) {
    SCOPED_TRACE(ext);
    const std::string out = dir.File(std::string("overlaps") + ext);
    // Both runs have the same input, and the extension of the output path is all that tells them
    // which format to write.
    ASSERT_EQ(Fontio(Fixture("overlaps.otf"), out), 0);
    const oracle::RESULT r = Oracle({"fill", Fixture("overlaps.otf"), out});
    ASSERT_EQ(r.status, 0) << r.out;
    // A status of 0 is not taken as agreement: the text is searched too, for glyphs whose fill
    // differs and for glyphs not found.
    EXPECT_EQ(r.out.find("differ"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("missing"), std::string::npos) << r.out;
    // The count keeps the test from passing when few glyphs or none were compared. A missing
    // "glyphs" line gives an empty string here and fails the check.
    EXPECT_EQ(Lines(r.out)["glyphs"], "7") << r.out;
  }
}

TEST(RoundTrip, CharactersOfPredefinedLookingGlyphsStayMapped) {
  oracle::TEMPDIR dir;
  ASSERT_TRUE(dir.ok());
  for (const char* font : {"cr_byname.otf", "cr_index2.otf", "cr_blank.otf"}) {
    SCOPED_TRACE(font);
    const std::string out = dir.File(std::string(font) + ".ttf");
    ASSERT_EQ(Fontio(Fixture(font), out), 0);
    EXPECT_EQ(OtsSanitize(out), 0);
    const oracle::RESULT r = Oracle({"cmap", Fixture(font), out});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("lost"), std::string::npos) << r.out;
    const auto kv = Lines(r.out);
    EXPECT_EQ(kv.at("duplicates"), "0") << r.out;
    // The predefined glyphs stand first, the visible arrow elsewhere.
    std::istringstream order(kv.at("order"));
    // Splits the list at white space; the {} is the end iterator.
    std::vector<std::string> names{std::istream_iterator<std::string>(order), {}};
    // An ASSERT, because names[0] and names[2] are read next and a shorter list would be read past
    // its end.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], ".notdef");
    EXPECT_NE(names[2], "carriagereturn");
  }
}

TEST(RoundTrip, CleanedAndDefaultNamesStayUnique) {
  oracle::TEMPDIR dir;
  ASSERT_TRUE(dir.ok());
  struct CASE {
    const char* font;
    std::vector<std::string> renames;   // as the import cleans them
    std::vector<std::string> expected;  // names the output must hold
  };
  // A rename is written old=new: the glyph "87" of the input is looked for as "_87" in the output.
  const std::vector<CASE> cases = {
      {"names.ttf", {"87=_87"}, {"_87", "A", "B"}},
      // No names in the file: the import's default names are kept.
      {"unnamed.ttf", {}, {}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.font);
    const std::string out = dir.File(c.font);
    ASSERT_EQ(Fontio(Fixture(c.font), out), 0);
    EXPECT_EQ(OtsSanitize(out), 0);
    std::vector<std::string> args{"cmap", Fixture(c.font), out};
    // The renames follow the two paths, as in: cmap names.ttf out 87=_87. Without renames the call
    // has the paths alone.
    args.insert(args.end(), c.renames.begin(), c.renames.end());
    const oracle::RESULT r = Oracle(args);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto kv = Lines(r.out);
    EXPECT_EQ(kv.at("duplicates"), "0") << r.out;
    std::istringstream order(kv.at("order"));
    std::vector<std::string> names{std::istream_iterator<std::string>(order), {}};
    ASSERT_GE(names.size(), 7u) << r.out;
    // Counted, not just searched for, since a second ".notdef" made by the default names would be
    // as wrong as none.
    EXPECT_EQ(std::count(names.begin(), names.end(), ".notdef"), 1) << r.out;
    for (const std::string& n : c.expected)
      EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n << "\n" << r.out;
    // Lost characters are checked where the renames tell which name to follow. The unnamed font is
    // judged by unique names, the number of glyphs and the single ".notdef".
    if (!c.renames.empty()) {
      EXPECT_EQ(r.out.find("lost"), std::string::npos) << r.out;
    }
  }
}

TEST(RoundTrip, FreshlyOpenedFontsAreUnmodified) {
  TABLES tables;
  oracle::TEMPDIR dir;
  ASSERT_TRUE(dir.ok());
  // Both members of a collection.
  {
    FONTLIST list;
    list.interactive = 0;
    list.collectionMembers = {0, 1};
    // Opening members of a collection puts the fonts in the list itself and answers kOpenHandled,
    // not kOpenOK, so they are fetched by index below.
    ASSERT_EQ(list.OpenFont(Fixture("pair.ttc").c_str(), nullptr), kOpenHandled);
    ASSERT_EQ(list.Count(), 2);
    for (int32 i = 0; i < 2; ++i) {
      ASSERT_NE(list.GetFont(i), nullptr);
      EXPECT_EQ(list.GetFont(i)->modified, 0) << "member " << i;
    }
  }
  // Every other kind.
  const std::string qgf = dir.File("f.qgf");
  // The native file is made here from the CFF fixture, so this kind depends on the converter as
  // well as on the reader.
  ASSERT_EQ(Fontio(Fixture("fractions.otf"), qgf), 0);
  for (const std::string& path : {Fixture("fractions.otf"), Fixture("names.ttf"), std::string(kPFB),
                                  qgf, std::string(KORVANE_TEST_DATA) + "/qga/sample.qga"}) {
    SCOPED_TRACE(path);
    // A new list for every path, so that the current font can only be the one just opened.
    FONTLIST list;
    list.interactive = 0;
    ASSERT_EQ(list.OpenFont(path.c_str(), nullptr), kOpenOK);
    ASSERT_NE(list.CurrentFont(), nullptr);
    // The import may change what it reads, as it does with the names of names.ttf, but that must
    // not count as an edit.
    EXPECT_EQ(list.CurrentFont()->modified, 0);
  }
}

}  // namespace
