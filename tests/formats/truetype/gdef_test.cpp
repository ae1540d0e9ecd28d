// The 'GDEF' step of the OpenType open (glyph classes, attachment points and
// ligature carets in the glyphs' anchor data) against fontTools' reading of
// real fonts and of a fixture with every form, hand-made tables for the
// reader's rules, damaged tables; and the TrueType component flags and the
// code page the import gives a font.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "formats/truetype/otopen.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttimport.h"
#include "formats/truetype/ttimport_gdef.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/iterator.h"
#include "model/otdata.h"
#include "tests/support/system_files.h"
#include "ttimport_support.h"

namespace {

using namespace ttimporttest;

const char* const kDejaVu = sysfiles::kDejaVuSans;
const char* const kFreeSansBold = sysfiles::kFreeSansBold;
const char* const kLibertine = sysfiles::kLibertine;
const char* const kLiberation = sysfiles::kLiberationSans;

// ---------------------------------------------------------------------------
// Oracle and fixtures

struct Expected {
  bool ok = false;
  std::string report;
  int32 count = 0;
  std::map<int32, int32> classes;
  std::map<int32, std::vector<std::tuple<std::string, int32, int32>>> anchors;
  std::map<int32, std::vector<std::pair<int32, int32>>> carets;
  std::map<int32, int32> compFlags;
  std::string cmap;
};

Expected ReadOracle(const std::string& path, bool scale1000) {
  Expected e;
  std::vector<std::string> args = {sysfiles::kPython, ttftest::Script("gdef_oracle.py"), "read",
                                   path};
  if (scale1000) args.push_back("scale1000");
  std::string out;
  if (ttftest::RunProgram(args, &out) != 0) {
    e.report = out.substr(0, 2000);
    return e;
  }
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::string key;
    l >> key;
    int32 a = 0, b = 0, c = 0, d = 0;
    if (key == "count") {
      l >> e.count;
    } else if (key == "class") {
      l >> a >> b;
      e.classes[a] = b;
    } else if (key == "attach") {
      l >> a >> b >> c >> d;
      e.anchors[a].emplace_back("x" + std::to_string(b), c, d);
    } else if (key == "caret") {
      l >> a >> b >> c;
      e.carets[a].emplace_back(b, c);
    } else if (key == "compflags") {
      l >> a >> b;
      e.compFlags[a] = b;
    } else if (key == "cmap") {
      l >> e.cmap;
    }
  }
  e.ok = true;
  return e;
}

// A fixture made by gdef_oracle.py from an installed font.
std::string MakeFixture(const std::string& kind, const char* source) {
  const std::string target = ttftest::TempPath("gdef_" + kind + ".ttf").string();
  std::string out;
  const int rc = ttftest::RunProgram(
      {sysfiles::kPython, ttftest::Script("gdef_oracle.py"), "make", kind, source, target}, &out);
  EXPECT_EQ(rc, 0) << out.substr(0, 2000);
  return rc == 0 ? target : std::string();
}

struct Opened {
  std::unique_ptr<FONT> font;
  std::vector<std::string> messages;
  int result = -99;
};

Opened Open(const std::string& path, uint32 flags, bool withLayout = true) {
  Opened o;
  TTF_FILE_PC file(path.c_str(), TTF_OPEN_READ);
  OTF_READER reader;
  OT_DATA layout;
  if (withLayout) reader.layout = &layout;
  o.font = std::make_unique<FONT>(true);
  o.result = reader.Read(&file, o.font.get(), nullptr, 0, flags);
  o.messages = reader.messages;
  return o;
}

bool Mentions(const std::vector<std::string>& messages, const std::string& text) {
  for (const std::string& m : messages)
    if (m.find(text) != std::string::npos) return true;
  return false;
}

// Every glyph's class, anchors and carets equal fontTools' reading.
void ExpectGDEF(const FONT& font, const Expected& e, const std::string& what) {
  ASSERT_EQ(font.GlyphCount(), e.count) << what;
  int32 checkedClasses = 0, checkedAnchors = 0, checkedCarets = 0;
  for (int32 i = 0; i < font.GlyphCount(); ++i) {
    const GLYPH* g = font.GetGlyph(i);
    ASSERT_NE(g, nullptr) << what << " glyph " << i;
    const ANCHORDATA* a = g->anchors.get();
    const auto cls = e.classes.find(i);
    EXPECT_EQ(a ? a->type : 0, cls == e.classes.end() ? 0 : cls->second)
        << what << " class of glyph " << i;
    checkedClasses += cls != e.classes.end();

    std::vector<std::tuple<std::string, int32, int32>> anchors;
    for (int32 k = 0; a && k < a->AnchorCount(); ++k) {
      const OTANCHOR& x = a->anchors[k];
      // The attachment points ("x" and the point number); the open adds
      // the anchors of the GPOS attachments ("mark0", "_cursive1") too.
      if (x.name[0] != 'x') continue;
      anchors.emplace_back(x.name, x.x.value, x.y.value);
    }
    const auto ea = e.anchors.find(i);
    EXPECT_EQ(anchors, ea == e.anchors.end() ? decltype(anchors)() : ea->second)
        << what << " anchors of glyph " << i;
    checkedAnchors += int32(anchors.size());

    std::vector<std::pair<int32, int32>> carets;
    for (int32 k = 0; a && k < a->CaretCount(); ++k)
      carets.emplace_back(a->carets[k].value, a->carets[k].point);
    const auto ec = e.carets.find(i);
    EXPECT_EQ(carets, ec == e.carets.end() ? decltype(carets)() : ec->second)
        << what << " carets of glyph " << i;
    checkedCarets += int32(carets.size());
  }
  EXPECT_EQ(checkedClasses, int32(e.classes.size())) << what;
  int32 anchorsExpected = 0, caretsExpected = 0;
  for (const auto& [i, list] : e.anchors) anchorsExpected += int32(list.size());
  for (const auto& [i, list] : e.carets) caretsExpected += int32(list.size());
  EXPECT_EQ(checkedAnchors, anchorsExpected) << what;
  EXPECT_EQ(checkedCarets, caretsExpected) << what;
}

// ---------------------------------------------------------------------------
// Real fonts and the fixture against fontTools

TEST(GdefOpen, RealFontsEqualFontTools) {
  struct Case {
    std::string path;
    uint32 flags;
    size_t minClasses;  // the font really has them
    size_t minCarets;
  };
  const std::vector<Case> cases = {
      {kDejaVu, 0, 6000, 0},
      {kFreeSansBold, 0, 2000, 8},
      {kLibertine, 0, 2000, 60},  // CFF outlines: GDEF numbers nodes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Expected e = ReadOracle(c.path, false);
    ASSERT_TRUE(e.ok) << e.report;
    EXPECT_GE(e.classes.size(), c.minClasses);
    size_t carets = 0;
    for (const auto& [i, list] : e.carets) carets += list.size();
    EXPECT_GE(carets, c.minCarets);
    Opened o = Open(c.path, c.flags);
    ASSERT_EQ(o.result, 0);
    EXPECT_FALSE(Mentions(o.messages, "'GDEF'"));
    ExpectGDEF(*o.font, e, c.path);
  }
}

// The fixture has attachment points on a simple glyph, on a composite (its
// points resolved) and on a glyph whose contour starts at an off-curve
// point, phantom points, carets of all three formats (one with a device
// table) and class values past the font's last glyph. Points are numbered
// as TrueType numbers them, however the import shapes the contours.
TEST(GdefOpen, FixtureOfEveryFormEqualsFontTools) {
  const std::string path = MakeFixture("gdef", kLiberation);
  ASSERT_FALSE(path.empty());
  for (const uint32 flags : std::vector<uint32>{0, kTTIConvertCurves | kTTIReverse, kTTIScale1000,
                                                kTTIDecompose | kTTIKeepTrueType}) {
    SCOPED_TRACE(flags);
    const Expected e = ReadOracle(path, (flags & kTTIScale1000) != 0);
    ASSERT_TRUE(e.ok) << e.report;
    ASSERT_EQ(e.classes.size(), 2u);  // only two of the five values have a glyph
    ASSERT_EQ(e.anchors.size(), 3u);
    ASSERT_EQ(e.carets.size(), 2u);
    Opened o = Open(path, flags);
    ASSERT_EQ(o.result, 0);
    EXPECT_FALSE(Mentions(o.messages, "'GDEF'"));
    ExpectGDEF(*o.font, e, "fixture");
  }
}

TEST(GdefOpen, NotReadWithoutLayoutDataAndSaysSo) {
  Opened o = Open(kFreeSansBold, 0, false);
  ASSERT_EQ(o.result, 0);
  EXPECT_TRUE(Mentions(o.messages, "'GDEF' is not read"));
  for (int32 i = 0; i < o.font->GlyphCount(); ++i)
    ASSERT_EQ(o.font->GetGlyph(i)->anchors, nullptr) << i;
}

// ---------------------------------------------------------------------------
// Damaged tables in a real font

std::vector<uint8> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8>(std::istreambuf_iterator<char>(f), {});
}

// The directory entry of a table: its offset in the file, or 0.
size_t DirectoryEntry(const std::vector<uint8>& bytes, const char* tag) {
  const uint16 tables = GetU16BE(&bytes[4]);
  for (size_t i = 0; i < tables; ++i) {
    const size_t at = 12 + 16 * i;
    if (std::memcmp(&bytes[at], tag, 4) == 0) return at;
  }
  return 0;
}

TEST(GdefOpen, DamagedTableIsReportedAndLeftOutWhole) {
  const std::vector<uint8> original = ReadFile(kDejaVu);
  ASSERT_GT(original.size(), 1000u);
  const size_t entry = DirectoryEntry(original, "GDEF");
  ASSERT_NE(entry, 0u);
  const size_t table = GetU32BE(&original[entry + 8]);
  const size_t length = GetU32BE(&original[entry + 12]);
  ASSERT_GT(length, 12u);
  // The glyph count and the glyph of "A", from fontTools on the same file.
  std::string counted;
  ASSERT_EQ(ttftest::RunProgram({sysfiles::kPython, "-c",
                                 "import sys\n"
                                 "from fontTools.ttLib import TTFont\n"
                                 "f = TTFont(sys.argv[1])\n"
                                 "print(f['maxp'].numGlyphs, f.getGlyphID(f.getBestCmap()[0x41]))",
                                 kDejaVu},
                                &counted),
            0)
      << counted;
  int32 glyphCount = 0, glyphA = 0;
  ASSERT_EQ(std::sscanf(counted.c_str(), "%d %d", &glyphCount, &glyphA), 2) << counted;
  ASSERT_GT(glyphCount, 1000);

  struct Damage {
    const char* what;
    std::function<void(std::vector<uint8>&)> apply;
  };
  const std::vector<Damage> damages = {
      {"cut inside the header", [&](std::vector<uint8>& b) { PutU32BE(&b[entry + 12], 7); }},
      {"cut inside the class definition",
       [&](std::vector<uint8>& b) { PutU32BE(&b[entry + 12], uint32(length / 2)); }},
      {"class definition offset past the end",
       [&](std::vector<uint8>& b) { PutU16BE(&b[table + 4], 0xFFF0); }},
      {"unknown class definition format",
       [&](std::vector<uint8>& b) { PutU16BE(&b[table + GetU16BE(&b[table + 4])], 7); }},
      {"unknown version", [&](std::vector<uint8>& b) { PutU16BE(&b[table], 2); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<uint8> bytes = original;
    d.apply(bytes);
    const auto path = ttftest::TempPath("gdef_damaged.ttf");
    {
      std::ofstream f(path, std::ios::binary);
      f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Opened o = Open(path.string(), 0);
    ASSERT_EQ(o.result, 0);
    ASSERT_EQ(o.font->GlyphCount(), glyphCount);
    EXPECT_TRUE(Mentions(o.messages, "'GDEF' is damaged")) << d.what;
    // No glyph took a class, a caret or an attachment point of it (the
    // GPOS attachments still give anchors of their own).
    for (int32 i = 0; i < o.font->GlyphCount(); ++i) {
      const ANCHORDATA* a = o.font->GetGlyph(i)->anchors.get();
      if (!a) continue;
      ASSERT_EQ(a->type, 0) << i;
      ASSERT_EQ(a->CaretCount(), 0) << i;
      for (int32 k = 0; k < a->AnchorCount(); ++k) ASSERT_NE(a->anchors[k].name[0], 'x') << i;
    }
    // The rest of the font is there.
    EXPECT_GT(o.font->GetGlyph(glyphA)->count, 0);
  }
}

// ---------------------------------------------------------------------------
// Hand-made tables on a font of 12 glyphs: the reader's rules

std::vector<uint8> U16(std::initializer_list<int> values) {
  std::vector<uint8> out;
  for (int v : values) {
    out.push_back(uint8((v >> 8) & 0xFF));
    out.push_back(uint8(v & 0xFF));
  }
  return out;
}

std::vector<uint8> operator+(std::vector<uint8> a, const std::vector<uint8>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Glyph i has i + 1 nodes in one closed contour (node k at (10k, 100 + k))
// and advance width 500 + i; glyph 5 is made of glyph 11 moved by (1000, 0).
std::unique_ptr<FONT> TwelveGlyphs() {
  auto font = std::make_unique<FONT>(true);
  for (int32 i = 0; i < 12; ++i) {
    GLYPH* g = new GLYPH(1);
    g->Metrics(0).x = int16(500 + i);
    if (i != 5) {
      SIMPLE_ITERATOR it(g);
      IPOINT p(0, 100);
      it.MoveTo(&p, 0);
      for (int32 k = 1; k <= i; ++k) {
        IPOINT q(10 * k, 100 + k);
        it.AddPoint(&q, 1);
      }
      it.EndContour();
      it.End();
    } else {
      g->components = std::make_unique<EXARRAY<SEACDATA>>(1);
      SEACDATA c;
      c.glyph = 11;
      c.shift[0].x = 1000;
      g->components->Append(&c, 1);
    }
    font->glyphs->Append(&g, 1);
  }
  return font;
}

// A GDEF table of version 1.0 with the three parts at the given bytes.
std::vector<uint8> Table(const std::vector<uint8>& classDef, const std::vector<uint8>& attach,
                         const std::vector<uint8>& carets) {
  const int header = 12;
  const int a = classDef.empty() ? 0 : header;
  const int b = attach.empty() ? 0 : header + int(classDef.size());
  const int c = carets.empty() ? 0 : header + int(classDef.size() + attach.size());
  return U16({1, 0, a, b, c, 0}) + classDef + attach + carets;
}

std::vector<int32> Classes(const FONT& font) {
  std::vector<int32> out;
  for (int32 i = 0; i < font.GlyphCount(); ++i) {
    const ANCHORDATA* a = font.GetGlyph(i)->anchors.get();
    out.push_back(a ? a->type : -1);  // -1: no anchor data
  }
  return out;
}

TEST(GdefReader, ClassDefinitions) {
  struct Case {
    const char* what;
    std::vector<uint8> classDef;
    std::vector<int32> classes;
  };
  const std::vector<Case> cases = {
      // Five values from glyph 10: glyphs 10 and 11 take the first two.
      {"format 1 past the last glyph",
       U16({1, 10, 5, 3, 2, 1, 1, 1}),
       {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 3, 2}},
      // A class 0 makes no anchor data, but is written into data that
      // exists; ranges past the font are cut.
      {"format 2 with class 0",
       U16({2, 4, 2, 4, 1, 3, 3, 0, 6, 7, 0, 11, 400, 4}),
       {-1, -1, 1, 0, 1, -1, -1, -1, -1, -1, -1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = TwelveGlyphs();
    const std::vector<uint8> t = Table(c.classDef, {}, {});
    std::string problem;
    ASSERT_TRUE(OTReadGDEF(t.data(), t.size(), font.get(), nullptr, &problem)) << problem;
    EXPECT_EQ(Classes(*font), c.classes);
  }
}

TEST(GdefReader, AttachmentPointsOnNodes) {
  auto font = TwelveGlyphs();
  // Glyph 11 has 12 nodes: x12 is its origin, x13 its advance; x2 is node
  // 2; x40 names nothing. Glyph 5 (a component of glyph 11) has no node of
  // its own: its points are those of the component placed.
  const std::vector<uint8> coverage = U16({1, 2, 5, 11});
  const std::vector<uint8> glyph5 = U16({1, 3});
  const std::vector<uint8> glyph11 = U16({4, 2, 12, 13, 40});
  const int base = 4 + 2 * 2;
  const std::vector<uint8> attach =
      U16({base, 2, base + int(coverage.size()), base + int(coverage.size() + glyph5.size())}) +
      coverage + glyph5 + glyph11;
  const std::vector<uint8> t = Table({}, attach, {});
  std::string problem;
  ASSERT_TRUE(OTReadGDEF(t.data(), t.size(), font.get(), nullptr, &problem)) << problem;
  auto list = [&](int32 g) {
    std::vector<std::tuple<std::string, int32, int32>> out;
    const ANCHORDATA* a = font->GetGlyph(g)->anchors.get();
    for (int32 k = 0; a && k < a->AnchorCount(); ++k)
      out.emplace_back(a->anchors[k].name, a->anchors[k].x.value,
                       a->anchors[k].y.value);
    return out;
  };
  using A = std::vector<std::tuple<std::string, int32, int32>>;
  EXPECT_EQ(list(11), (A{{"x2", 20, 102}, {"x12", 0, 0}, {"x13", 511, 0}, {"x40", 0, 0}}));
  // Glyph 5 has no node: its x0 is the phantom origin, and x3 is node 3 of
  // its decomposed copy (1000 + 30, 103).
  EXPECT_EQ(list(5), (A{{"x3", 1030, 103}}));
  EXPECT_EQ(font->GetGlyph(0)->anchors, nullptr);
}

TEST(GdefReader, CaretsOfEveryFormat) {
  auto font = TwelveGlyphs();
  font->info.upm = 1000;
  font->ttinfo.head_units_per_em = 2000;  // coordinates are halved
  const std::vector<uint8> coverage = U16({2, 1, 7, 7, 0});
  const std::vector<uint8> lig = U16({4, 10, 14, 18, 24}) + U16({1, 301}) + U16({2, 3}) +
                                 U16({3, -99, 10}) + U16({2, 12}) + U16({9, 9, 1, 0});
  const std::vector<uint8> list = U16({6, 1, 6 + int(coverage.size())}) + coverage + lig;
  const std::vector<uint8> t = Table({}, {}, list);
  std::string problem;
  ASSERT_TRUE(OTReadGDEF(t.data(), t.size(), font.get(), nullptr, &problem)) << problem;
  const ANCHORDATA* a = font->GetGlyph(7)->anchors.get();
  ASSERT_NE(a, nullptr);
  std::vector<std::pair<int32, int32>> carets;
  for (int32 k = 0; k < a->CaretCount(); ++k)
    carets.emplace_back(a->carets[k].value, a->carets[k].point);
  // 301 / 2 and -99 / 2 round as ceil(x - 0.5) to 150 and -50; point 3
  // lies at x 30; point 12 does not exist.
  EXPECT_EQ(carets, (std::vector<std::pair<int32, int32>>{{150, -1}, {30, 3}, {-50, -1}, {0, 12}}));
}

TEST(GdefReader, DamageChangesNothing) {
  const std::vector<uint8> classDef = U16({2, 1, 0, 11, 1});
  const std::vector<uint8> attach = U16({6, 1, 12}) + U16({1, 1, 3}) + U16({1, 4});
  const std::vector<uint8> carets = U16({6, 1, 12}) + U16({1, 1, 4}) + U16({1, 4}) + U16({1, 50});
  const std::vector<uint8> good = Table(classDef, attach, carets);
  {
    auto font = TwelveGlyphs();
    std::string problem;
    ASSERT_TRUE(OTReadGDEF(good.data(), good.size(), font.get(), nullptr, &problem)) << problem;
  }
  auto untouched = [](const FONT& font) {
    for (int32 i = 0; i < font.GlyphCount(); ++i)
      if (font.GetGlyph(i)->anchors) return false;
    return true;
  };
  // Cut at every length: every cut is damage and changes nothing.
  for (size_t n = 0; n < good.size(); ++n) {
    auto font = TwelveGlyphs();
    std::string problem;
    EXPECT_FALSE(OTReadGDEF(good.data(), n, font.get(), nullptr, &problem)) << n;
    EXPECT_FALSE(problem.empty()) << n;
    EXPECT_TRUE(untouched(*font)) << n;
  }
  struct Case {
    const char* what;
    std::vector<uint8> table;
  };
  const std::vector<Case> cases = {
      {"class range ending before it starts", Table(U16({2, 1, 5, 4, 1}), {}, {})},
      {"class ranges overlapping without end",
       Table(U16({2, 3, 0, 65535, 1, 0, 65535, 2, 0, 65535, 3}), {}, {})},
      {"coverage of an unknown format",
       Table({}, U16({6, 1, 12}) + U16({3, 1, 3}) + U16({1, 4}), {})},
      {"attachment point table outside", Table({}, U16({6, 1, 900}) + U16({1, 1, 3}), {})},
      {"caret of an unknown format",
       Table({}, {}, U16({6, 1, 12}) + U16({1, 1, 4}) + U16({1, 4}) + U16({4, 50}))},
      {"device table outside",
       Table({}, {}, U16({6, 1, 12}) + U16({1, 1, 4}) + U16({1, 4}) + U16({3, 50, 900}))},
      {"offset 0xFFFF", Table(U16({1, 0, 1, 1}), {}, {}) + std::vector<uint8>{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = TwelveGlyphs();
    std::vector<uint8> t = c.table;
    if (std::string(c.what) == "offset 0xFFFF") PutU16BE(&t[4], 0xFFFF);
    std::string problem;
    EXPECT_FALSE(OTReadGDEF(t.data(), t.size(), font.get(), nullptr, &problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_TRUE(untouched(*font));
  }
}

// ---------------------------------------------------------------------------
// Component flags and the code page

TEST(TrueTypeImportFields, ComponentFlagsEqualFontTools) {
  for (const char* path : {kDejaVu, kFreeSansBold, kLiberation}) {
    SCOPED_TRACE(path);
    const Expected e = ReadOracle(path, false);
    ASSERT_TRUE(e.ok) << e.report;
    ASSERT_GT(e.compFlags.size(), 200u);
    for (const uint32 flags : std::vector<uint32>{0, kTTIDecompose}) {
      Opened o = Open(path, flags);
      ASSERT_EQ(o.result, 0);
      int32 withFlags = 0;
      for (int32 i = 0; i < o.font->GlyphCount(); ++i) {
        const auto it = e.compFlags.find(i);
        const int32 expected = it == e.compFlags.end() ? 0 : it->second;
        ASSERT_EQ(o.font->GetGlyph(i)->ttComponentFlags, expected) << "glyph " << i;
        withFlags += expected != 0;
      }
      EXPECT_GT(withFlags, 0);
    }
  }
}

TEST(TrueTypeImportFields, ComponentFlagsTravelWithCopies) {
  GLYPH g(1);
  g.ttComponentFlags = 0x0104;
  g.components = std::make_unique<EXARRAY<SEACDATA>>(1);
  SEACDATA c;
  c.glyph = 3;
  g.components->Append(&c, 1);
  GLYPH copy(&g);
  EXPECT_EQ(copy.ttComponentFlags, 0x0104);
  GLYPH instance(&g, 0, nullptr);
  EXPECT_EQ(instance.ttComponentFlags, 0x0104);
  g.Clear();
  EXPECT_EQ(g.ttComponentFlags, 0);
}

TEST(TrueTypeImportFields, CodePageFollowsTheCharacterMap) {
  ASSERT_TRUE(LoadCodepages(std::string(KORVANE_SOURCE_DIR) + "/data"));
  ASSERT_GE(SymbolCodepageIndex(), 0);
  ASSERT_GE(MacRomanCodepageIndex(), 0);
  const std::string symbol = MakeFixture("symbol", kLiberation);
  const std::string mac = MakeFixture("mac", kLiberation);
  ASSERT_FALSE(symbol.empty());
  ASSERT_FALSE(mac.empty());
  for (const std::string& path : {std::string(kDejaVu), std::string(kLibertine), symbol, mac}) {
    SCOPED_TRACE(path);
    const Expected e = ReadOracle(path, false);
    ASSERT_TRUE(e.ok) << e.report;
    const int expected = e.cmap == "symbol" ? SymbolCodepageIndex()
                         : e.cmap == "mac"  ? MacRomanCodepageIndex()
                                            : 0;
    Opened o = Open(path, 0);
    ASSERT_EQ(o.result, 0);
    EXPECT_EQ(o.font->chartSelection, expected) << e.cmap;
    if (path == symbol) {
      EXPECT_EQ(o.font->info.ms_charset, FONTINFO::kCharsetSymbol);
    }
  }
  EXPECT_STREQ(CodepageName(0), "MS Windows 1252 Latin 1");
  // Without loaded code pages there is no code page to name.
  FreeCodepages();
  for (const std::string& path : {std::string(kDejaVu), symbol, mac}) {
    Opened o = Open(path, 0);
    ASSERT_EQ(o.result, 0);
    EXPECT_EQ(o.font->chartSelection, -1) << path;
  }
}

}  // namespace
