// Shaping with chosen features as the OpenType panel's tester does it,
// against hb-shape with the same features on and its defaults off; and the
// conversion of a "kern" feature into plain kerning, against fontTools.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/truetype/otopen.h"
#include "formats/truetype/ttf_file.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/otdata.h"
#include "opentype/otshape.h"
#include "tests/formats/truetype/ttf_test_util.h"
#include "tests/opentype/feafixture.h"
#include "tests/support/system_files.h"

namespace {

const char kHbShape[] = "/usr/bin/hb-shape";  // libharfbuzz-bin
const char* const kC059 = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";
const char kEveryDefault[] =
    "-ccmp,-locl,-rlig,-liga,-clig,-calt,-kern,-mark,-mkmk,-rvrn,-curs,-dist,-abvm,-blwm,"
    "-rclt,-frac,-numr,-dnom,-ltra,-ltrm";

std::string Data(const char* name) {
  return std::string(KORVANE_SOURCE_DIR) + "/tests/data/opentype/" + name;
}

// A font read with its layout data, as opening it does.
std::unique_ptr<FONT> Load(const std::string& path) {
  TTF_FILE_PC file(path.c_str(), TTF_OPEN_READ);
  auto layout = std::make_unique<OT_DATA>();
  OTF_READER reader;
  reader.layout = layout.get();
  auto font = std::make_unique<FONT>(true);
  if (reader.Read(&file, font.get(), nullptr, 0, 0) != 0) return nullptr;
  font->otData = std::move(layout);
  return font;
}

// The default language system of the script.
OT_LANGUAGE* DefaultOf(FONT* font, const char* script) {
  for (const auto& s : font->otData->scripts)
    if (s->TagEquals(script)) return OTLanguageAt(s.get(), 0);
  return nullptr;
}

// The feature list of the language with the named features checked.
std::vector<bool> Checked(FONT* font, const OT_LANGUAGE* l, const std::vector<std::string>& on) {
  bool required = false;
  std::vector<bool> out;
  for (int32 f : OTLanguageFeatures(l, &required)) {
    bool c = false;
    for (const std::string& t : on) c = c || font->otData->features[size_t(f)]->TagEquals(t.c_str());
    out.push_back(c);
  }
  return out;
}

struct Shaping {
  std::vector<std::string> names;
  std::vector<int32> x;  // pen x of each glyph, with its placement
  std::vector<int32> y;
};

// Our shaping of the UTF-16 text: glyph names and positions, marks taking
// no advance as the Result preview draws them.
Shaping Ours(FONT* font, const std::u16string& text, const std::vector<std::string>& features) {
  OT_LANGUAGE* l = DefaultOf(font, "latn");
  if (!l) l = DefaultOf(font, "DFLT");
  const std::vector<OT_SHAPE_LOOKUP> list = OTShapeLookups(font->otData.get(), l, Checked(font, l, features));
  std::vector<uint16> wide(text.begin(), text.end());
  wide.push_back(0);
  int32 glyphs[kOTShapeMaxInput];
  const int32 n = TextToGlyphsW(glyphs, kOTShapeMaxInput, wide.data(), font, nullptr, -1);
  std::vector<OT_POSITION> slots(kOTShapeMaxSlots);
  const int32 filled = OTShapeGlyphs(font, font->otData.get(), list, glyphs, n, slots.data(), kOTShapeMaxSlots);
  Shaping r;
  int32 pen = 0;
  for (int32 i = 0; i < filled; ++i) {
    const GLYPH* g = font->GetGlyph(slots[size_t(i)].glyph);
    r.names.push_back(g && g->GetName() ? g->GetName() : "?");
    r.x.push_back(pen + slots[size_t(i)].xPlacement);
    r.y.push_back(slots[size_t(i)].yPlacement);
    const bool mark = g && g->anchors && g->anchors->type == ANCHORDATA::kClassMark;
    pen += (mark ? 0 : g ? g->Metrics(0).x : 0) + slots[size_t(i)].xAdvance;
  }
  return r;
}

// hb-shape's "[name=cluster@dx,dy+advance|...]" as the same positions.
Shaping Theirs(const std::string& path, const std::string& utf8, const std::vector<std::string>& features) {
  std::string list = kEveryDefault;
  for (const std::string& f : features) list += "," + f;
  std::string out;
  EXPECT_EQ(ttftest::RunProgram({kHbShape, "--no-clusters", "--features=" + list, path, utf8}, &out), 0) << out;
  std::string body = out.substr(0, out.find(']'));
  if (!body.empty() && body[0] == '[') body.erase(0, 1);
  Shaping r;
  int32 pen = 0;
  std::istringstream in(body);
  for (std::string item; std::getline(in, item, '|');) {
    const size_t eq = item.find('=');
    const size_t plus = item.rfind('+');
    r.names.push_back(item.substr(0, std::min(eq, plus)));
    int dx = 0, dy = 0, adv = 0;
    const size_t at = item.find('@');
    if (at != std::string::npos) std::sscanf(item.c_str() + at, "@%d,%d", &dx, &dy);
    std::sscanf(item.c_str() + plus, "+%d", &adv);
    r.x.push_back(pen + dx);
    r.y.push_back(dy);
    pen += adv;
  }
  return r;
}

TEST(OTShape, MatchesHarfBuzzWithTheSameFeatures) {
  struct Case {
    const char* font;
    std::u16string text;
    std::string utf8;
    std::vector<std::string> features;
  };
  const std::vector<Case> cases = {
      {sysfiles::kLibertine, u"fi", "fi", {"liga"}},
      {sysfiles::kLibertine, u"ffi", "ffi", {"liga"}},
      {sysfiles::kLibertine, u"office fluffy", "office fluffy", {"liga"}},
      {sysfiles::kLibertine, u"AV Type", "AV Type", {"kern"}},
      {sysfiles::kLibertine, u"Wolf affine", "Wolf affine", {"liga", "kern"}},
      {sysfiles::kLibertine, u"small caps", "small caps", {"smcp"}},
      {kC059, u"AV", "AV", {"kern"}},
      {kC059, u"AVATAR To", "AVATAR To", {"kern"}},
      // Base glyphs with combining marks no font has composed: the marks
      // take no advance (GDEF), and the mark feature stays off on both
      // sides, as the tester does not position marks.
      {sysfiles::kLibertine, u"q\u0301x\u0323", "q\xcc\x81x\xcc\xa3", {"ccmp", "kern"}},
  };
  std::map<std::string, std::unique_ptr<FONT>> fonts;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + ": " + c.utf8);
    std::unique_ptr<FONT>& font = fonts[c.font];
    if (!font) font = Load(c.font);
    ASSERT_TRUE(font && font->otData);
    const Shaping ours = Ours(font.get(), c.text, c.features);
    const Shaping theirs = Theirs(c.font, c.utf8, c.features);
    EXPECT_EQ(ours.names, theirs.names);
    EXPECT_EQ(ours.x, theirs.x);
    EXPECT_EQ(ours.y, theirs.y);
  }
  // The pairs the Done texts name.
  EXPECT_EQ(Ours(fonts[sysfiles::kLibertine].get(), u"fi", {"liga"}).names, std::vector<std::string>{"f_i"});
  EXPECT_EQ(Ours(fonts[sysfiles::kLibertine].get(), u"ffi", {"liga"}).names, std::vector<std::string>{"f_f_i"});
  const Shaping av = Ours(fonts[kC059].get(), u"AV", {"kern"});
  ASSERT_EQ(av.x.size(), 2u);
  EXPECT_EQ(av.x[1], 722 - 96);
}

std::string Fixture(const std::string& name, const std::string& fea) { return FeaFixture(name, fea); }

std::vector<int32> Shaped(FONT* font, const std::vector<std::string>& features, const std::vector<int32>& glyphs,
                          std::vector<OT_POSITION>* positions = nullptr) {
  OT_LANGUAGE* l = DefaultOf(font, "latn");
  const std::vector<OT_SHAPE_LOOKUP> list = OTShapeLookups(font->otData.get(), l, Checked(font, l, features));
  std::vector<OT_POSITION> slots(kOTShapeMaxSlots);
  const int32 n = OTShapeGlyphs(font, font->otData.get(), list, glyphs.data(), int32(glyphs.size()), slots.data(),
                                kOTShapeMaxSlots);
  std::vector<int32> out;
  for (int32 i = 0; i < n; ++i) out.push_back(slots[size_t(i)].glyph);
  if (positions) positions->assign(slots.begin(), slots.begin() + n);
  return out;
}

TEST(OTShape, SharedLookupsRunOnceAndInitialFormsFollowWords) {
  // Glyphs: a=1 b=2 space=3 x=4 a.init=5 b.init=6.
  const std::string head = "# glyphs: a b space x a.init b.init\nlanguagesystem DFLT dflt;\nlanguagesystem latn dflt;\n";
  const std::string rules =
      "lookup KERN { pos a b -80; } KERN;\n"
      "lookup STEP { sub a by b; sub b by x; } STEP;\n"
      "feature kern { lookup KERN; } kern;\nfeature dist { lookup KERN; } dist;\n"
      "feature ss01 { lookup STEP; } ss01;\nfeature ss02 { lookup STEP; } ss02;\n"
      "feature init { sub a by a.init; sub b by b.init; } init;\n";
  std::unique_ptr<FONT> font = Load(Fixture("shape_words", head + rules));
  ASSERT_TRUE(font && font->otData);
  // Two features naming one lookup run it once: the pair is kerned once and
  // the substitution steps once (a to b, not on to x).
  std::vector<OT_POSITION> slots;
  EXPECT_EQ(Shaped(font.get(), {"kern", "dist"}, {1, 2}, &slots), (std::vector<int32>{1, 2}));
  EXPECT_EQ(slots[0].xAdvance, -80);
  EXPECT_EQ(Shaped(font.get(), {"ss01", "ss02"}, {1}), std::vector<int32>{2});
  // "ab ab": the glyph that begins each word; "a b": words of one glyph
  // are isolated forms, not initial ones.
  EXPECT_EQ(Shaped(font.get(), {"init"}, {1, 2, 3, 1, 2}), (std::vector<int32>{5, 2, 3, 5, 2}));
  EXPECT_EQ(Shaped(font.get(), {"init"}, {1, 3, 2}), (std::vector<int32>{1, 3, 2}));
  EXPECT_EQ(font->otData->wordSeparator, 3);
  // Nothing checked: the run as it came.
  EXPECT_EQ(Shaped(font.get(), {}, {1, 2, 3}), (std::vector<int32>{1, 2, 3}));

  // Without a glyph named "space" no glyph separates words.
  const std::string plain = "# glyphs: a b blank x a.init b.init\nlanguagesystem DFLT dflt;\nlanguagesystem latn dflt;\n";
  std::unique_ptr<FONT> other = Load(Fixture("shape_nospace", plain + "feature init { sub a by a.init; sub b by b.init; } init;\n"));
  ASSERT_TRUE(other && other->otData);
  EXPECT_EQ(Shaped(other.get(), {"init"}, {1, 2, 3, 1, 2}), (std::vector<int32>{5, 2, 3, 1, 2}));
  EXPECT_EQ(other->otData->wordSeparator, -1);
}

// fontTools' pairs as "first second value" lines.
std::vector<std::string> OraclePairs(const std::string& path, const char* mode) {
  std::string out;
  EXPECT_EQ(ttftest::RunProgram({sysfiles::kPython, Data("kernpairs_oracle.py"), path, mode}, &out), 0) << out;
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The font's master-0 plain pairs the same way.
std::vector<std::string> PlainPairs(FONT* font) {
  std::vector<std::string> out;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->kernValues) continue;
    for (int32 k = 0; k < g->kernGlyphs.count; ++k) {
      const int32 v = g->kernValues->items[size_t(k) * g->kernValues->width];
      if (v == 0) continue;
      out.push_back(std::string(g->GetName()) + " " + font->GetGlyph(g->kernGlyphs.items[k])->GetName() + " " +
                    std::to_string(v));
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(OTKerningConversion, PairsAsFontToolsFindsThem) {
  const std::string fea =
      "# glyphs: A B C T V W o x y\nlanguagesystem DFLT dflt;\nlanguagesystem latn dflt;\n"
      "@L = [A B C];\n@R = [V W];\n"
      "feature kern {\n"
      "  pos A V -80;\n"           // a glyph pair ahead of its class pair
      "  pos T <0 0 0 0> o <-30 0 0 0>;\n"  // only the second glyph moves
      "  pos T y -45;\n"
      "  pos @L @R -50;\n"
      "  pos [A B] [o x] -20;\n"
      "} kern;\n";
  const std::string path = Fixture("kernconvert", fea);
  std::unique_ptr<FONT> font = Load(path);
  ASSERT_TRUE(font && font->otData);
  int32 firsts = 0;
  const std::vector<OT_KERN_ENTRY> expanded = OTCollectKerning(font.get(), true, &firsts);
  // Records: A V, T o (placement only), T y, A/B/C x V/W, A/B x o/x.
  EXPECT_EQ(expanded.size(), 1u + 1u + 1u + 6u + 4u);
  EXPECT_EQ(firsts, 1 + 1 + 1 + 3 + 2);
  // A plain pair the second-value record names goes: its value is 0.
  int32 T = -1, o = -1, A = -1, y = -1;
  ASSERT_TRUE(font->FindGlyph("T", &T, false) && font->FindGlyph("o", &o, false));
  ASSERT_TRUE(font->FindGlyph("A", &A, false) && font->FindGlyph("y", &y, false));
  font->GetGlyph(T)->SetKerning(o, 25, 0, 0, 0);
  font->GetGlyph(A)->SetKerning(y, 33, 0, 0, 0);
  // Append: the pair no record names stays.
  OTApplyKerning(font.get(), expanded);
  std::vector<std::string> want = OraclePairs(path, "expand");
  want.push_back("A y 33");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(PlainPairs(font.get()), want);
  EXPECT_EQ(std::count(want.begin(), want.end(), "A V -80"), 1);  // the exception holds
  // Replace, unexpanded: one pair per record between the first glyphs.
  font->ClearAllKerning();
  OTApplyKerning(font.get(), OTCollectKerning(font.get(), false, nullptr));
  EXPECT_EQ(PlainPairs(font.get()), OraclePairs(path, "first"));
  EXPECT_EQ(PlainPairs(font.get()), (std::vector<std::string>{"A V -80", "A o -20", "T y -45"}));
}

TEST(OTKerningConversion, C059KernFeatureGivesItsPairs) {
  std::unique_ptr<FONT> font = Load(kC059);
  ASSERT_TRUE(font && font->otData);
  font->ClearAllKerning();
  const std::vector<OT_KERN_ENTRY> entries = OTCollectKerning(font.get(), true, nullptr);
  EXPECT_EQ(entries.size(), 3821u);
  OTApplyKerning(font.get(), entries);
  const std::vector<std::string> pairs = PlainPairs(font.get());
  EXPECT_EQ(pairs.size(), 3821u);
  EXPECT_EQ(pairs, OraclePairs(kC059, "expand"));
}

TEST(OTKerningConversion, NothingWithoutAKernFeature) {
  std::unique_ptr<FONT> font = Load(Fixture("nokern", "# glyphs: a b\nlanguagesystem DFLT dflt;\n"
                                                      "feature liga { sub a b by a; } liga;\n"));
  ASSERT_TRUE(font);
  int32 firsts = 7;
  EXPECT_TRUE(OTCollectKerning(font.get(), true, &firsts).empty());
  EXPECT_EQ(firsts, 0);
  EXPECT_TRUE(OTCollectKerning(nullptr, true, nullptr).empty());
}

}  // namespace
