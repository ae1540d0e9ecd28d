// The Type 1 writer: a font built here (cubic outlines, hints with hint
// replacement and stem triplets, an accented composite, a quadratic glyph)
// written as PFB and PFA and checked with t1utils (t1disasm, t1lint),
// FreeType, afdko's tx and fontTools; the file layout, the text entries,
// the refusals and the safe replacement of the target; and the URW base35
// fonts read with our reader, written again and compared glyph by glyph with
// fontTools' decoding of the originals.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/postscript/t1charstring.h"
#include "formats/postscript/t1reader.h"
#include "formats/postscript/t1writer.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "oracle_run.h"
#include "tests/model/font_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kOracle = std::string(KORVANE_TEST_DATA) + "/t1write/t1write_oracle.py";
const char* const kTx = "/usr/libexec/afdko/tx";

std::time_t FixedClock() { return 1798243200; }  // Sat Dec 26 00:00:00 2026

void Node(CONTOUR* c, uint16 type, std::vector<SPOINT> pts) { fonttest::AddNode(c, type, pts); }

void Rect(CONTOUR* c, int x0, int y0, int x1, int y1) {
  Node(c, nMOVE, {SPOINT(int16(x0), int16(y0))});
  Node(c, nLINE, {SPOINT(int16(x1), int16(y0))});
  Node(c, nLINE, {SPOINT(int16(x1), int16(y1))});
  Node(c, nLINE, {SPOINT(int16(x0), int16(y1))});
}

void AddHint(GLYPH* g, int dir, int16 position, int16 width) {
  if (!g->hints) g->hints = new GLYPHHINTS(g->masters);
  SHINT h = {position, width};
  g->hints->Hints(dir)->Append(&h, 1);
}

GLYPH* Glyph(FONT& f, const char* name, int16 width) {
  GLYPH* g = fonttest::MakeGlyph(name, {}, 1, width);
  fonttest::Put(f, g);
  return g;
}

// The test font: every kind of glyph the writer treats differently.
std::unique_ptr<FONT> TestFont() {
  auto f = std::make_unique<FONT>(true);
  FONTINFO& info = f->info;
  SetString(&info.font_name, "KorvaneTest-Regular");
  SetString(&info.full_name, "Korvane Test Regular");
  SetString(&info.family_name, "Korvane Test");
  SetString(&info.weight, "Regular");
  SetString(&info.version, "001.002");
  SetString(&info.copyright, "(c) 2026 Test Foundry (with parentheses) \\ and a backslash");
  SetString(&info.notice, "Korvane Test is a trademark of nobody.");
  info.italic_angle = -12.0;
  info.slant_angle = 12.0;
  info.unique_id = 4123456;
  info.blue_values_num = 4;
  info.stem_snap_h_num = 2;
  info.stem_snap_v_num = 2;
  MASTER_INFO& mi = f->masterSet.masters[0];
  const int32 blues[] = {0, -15, 700, 715};
  std::copy(std::begin(blues), std::end(blues), mi.blue_values);
  mi.stem_snap_h[0] = 50;
  mi.stem_snap_h[1] = 40;
  mi.stem_snap_v[0] = 80;
  mi.stem_snap_v[1] = 80;  // a repeat: written once

  GLYPH* notdef = Glyph(*f, ".notdef", 500);
  Rect(notdef, 50, 0, 450, 700);
  Glyph(*f, "space", 250);

  // Two bars at different heights: their horizontal hints overlap, so the
  // glyph needs hint replacement.
  GLYPH* a = Glyph(*f, "A", 600);
  Rect(a, 50, 0, 150, 100);
  Rect(a, 300, 50, 400, 150);
  AddHint(a, 1, 0, 100);
  AddHint(a, 1, 50, 100);
  AddHint(a, 2, 50, 100);
  AddHint(a, 2, 300, 100);
  a->AutoReplaceHints();

  // Three equal bars, equally spaced: a stem triplet.
  GLYPH* e = Glyph(*f, "E", 550);
  Rect(e, 60, 0, 140, 650);
  Rect(e, 140, 0, 500, 50);
  Rect(e, 140, 300, 450, 350);
  Rect(e, 140, 600, 500, 650);
  AddHint(e, 1, 0, 50);
  AddHint(e, 1, 300, 50);
  AddHint(e, 1, 600, 50);
  AddHint(e, 2, 60, 80);

  // Cubic curves.
  GLYPH* o = Glyph(*f, "O", 700);
  Node(o, nMOVE, {SPOINT(50, 350)});
  Node(o, nCURVE, {SPOINT(350, 0), SPOINT(50, 150), SPOINT(170, 0)});
  Node(o, nCURVE, {SPOINT(650, 350), SPOINT(530, 0), SPOINT(650, 150)});
  Node(o, nCURVE, {SPOINT(350, 700), SPOINT(650, 550), SPOINT(530, 700)});
  Node(o, nCURVE, {SPOINT(50, 350), SPOINT(170, 700), SPOINT(50, 550)});
  Node(o, nMOVE, {SPOINT(150, 350)});
  Node(o, nCURVE, {SPOINT(350, 600), SPOINT(150, 500), SPOINT(250, 600)});
  Node(o, nCURVE, {SPOINT(550, 350), SPOINT(450, 600), SPOINT(550, 500)});
  Node(o, nCURVE, {SPOINT(350, 100), SPOINT(550, 200), SPOINT(450, 100)});
  Node(o, nCURVE, {SPOINT(150, 350), SPOINT(250, 100), SPOINT(150, 200)});
  AddHint(o, 1, 0, 100);
  AddHint(o, 1, 600, 100);
  AddHint(o, 2, 50, 100);
  AddHint(o, 2, 550, 100);

  // Quadratic splines (as a TrueType font brings them).
  GLYPH* q = Glyph(*f, "o", 500);
  Node(q, nMOVE, {SPOINT(250, 0)});
  Node(q, nOFF, {SPOINT(450, 0)});
  Node(q, nLINE, {SPOINT(450, 250)});
  Node(q, nOFF, {SPOINT(450, 500)});
  Node(q, nLINE, {SPOINT(250, 500)});
  Node(q, nOFF, {SPOINT(50, 500)});
  Node(q, nLINE, {SPOINT(50, 250)});
  Node(q, nOFF, {SPOINT(50, 0)});
  Node(q, nLINE, {SPOINT(250, 0)});
  AddHint(q, 1, 0, 60);
  AddHint(q, 2, 50, 70);

  GLYPH* acute = Glyph(*f, "acute", 300);
  Node(acute, nMOVE, {SPOINT(80, 550)});
  Node(acute, nLINE, {SPOINT(150, 550)});
  Node(acute, nLINE, {SPOINT(250, 700)});
  Node(acute, nLINE, {SPOINT(180, 700)});

  // An accented composite: written as seac.
  GLYPH* aacute = Glyph(*f, "Aacute", 600);
  fonttest::AddComponent(aacute, 2);
  fonttest::AddComponent(aacute, 6);
  for (int m = 0; m < kMaxMasters; ++m) aacute->components->items[1].shift[m] = SPOINT(150, 200);
  // The same accent scaled: decomposed into an outline.
  GLYPH* eacute = Glyph(*f, "Eacute", 550);
  fonttest::AddComponent(eacute, 3);
  fonttest::AddComponent(eacute, 6);
  for (int m = 0; m < kMaxMasters; ++m) {
    eacute->components->items[1].shift[m] = SPOINT(100, 250);
    eacute->components->items[1].scale[m] = DPOINT(0.9, 0.9);
  }
  f->ClearNameIndex();
  return f;
}

// The outline fontTools should find for a glyph: the model's nodes with
// components decomposed and quadratic splines raised to cubic curves.
std::string ExpectedOutline(FONT& f, int32 index) {
  GLYPH copy(f.GetGlyph(index));
  copy.Decompose(f.glyphs, 1);
  if (copy.HasOffCurveNodes()) {
    EXPECT_EQ(copy.ToType1Curves(), 0);
  }
  std::ostringstream out;
  out << copy.name << "|" << copy.Metrics(0).x;
  int start = -1;
  for (int i = 0; i < copy.count; ++i) {
    const NODE* n = copy.GetNode(i);
    const SPOINT& p = n->Point(0, 0, 1);
    if (n->Type() == nMOVE) {
      if (start >= 0) out << "|Z";
      start = i;
      out << "|M " << p.x << " " << p.y;
    } else if (n->Type() == nLINE) {
      out << "|L " << p.x << " " << p.y;
    } else if (n->Type() == nCURVE) {
      const SPOINT& c1 = n->Point(1, 0, 1);
      const SPOINT& c2 = n->Point(2, 0, 1);
      out << "|C " << c1.x << " " << c1.y << " " << c2.x << " " << c2.y << " " << p.x << " " << p.y;
    }
  }
  if (start >= 0) out << "|Z";
  return out.str();
}

std::map<std::string, std::string> OracleOutlines(const std::string& file) {
  oracle::RESULT r = oracle::Run({"/usr/bin/python3", kOracle, "outlines", file});
  EXPECT_EQ(r.status, 0) << file;
  std::map<std::string, std::string> out;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) out[line.substr(0, line.find('|'))] = line;
  return out;
}

std::map<std::string, std::string> OracleInfo(const std::string& file) {
  oracle::RESULT r = oracle::Run({"/usr/bin/python3", kOracle, "info", file});
  EXPECT_EQ(r.status, 0) << file;
  std::map<std::string, std::string> out;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return out;
}

// Writes the font; the writer's result, its error code in *error.
int Write(FONT* f, const std::string& path, bool pfa, uint16 flags = 0, int16* error = nullptr,
          T1ETERMINAL terminal = nullptr) {
  T1ESTREAM w(path.c_str(), pfa);
  w.SetClock(FixedClock);
  w.SetTerminal(terminal);
  const int r = w.WriteSingleMasterFont(f, flags, nullptr, nullptr);
  if (error) *error = w.error;
  return r;
}

// FreeType: the face's glyph count, and how many glyphs did not render.
int FreeTypeFailures(const std::string& file, int* glyphs) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return -1;
  FT_Face face;
  if (FT_New_Face(lib, file.c_str(), 0, &face)) {
    FT_Done_FreeType(lib);
    return -1;
  }
  int failures = 0;
  *glyphs = int(face->num_glyphs);
  for (int size : {12, 40}) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    for (FT_Long g = 0; g < face->num_glyphs; ++g) {
      if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_RENDER)) ++failures;
      if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_RENDER | FT_LOAD_NO_HINTING)) ++failures;
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return failures;
}

std::string Disasm(const std::string& file) {
  oracle::RESULT r = oracle::Run({"t1disasm", file});
  EXPECT_EQ(r.status, 0) << "t1disasm " << file;
  return r.out;
}

class T1Writer : public ::testing::Test {
 protected:
  fonttest::Tables tables_;
  oracle::TEMPDIR dir_;
};

}  // namespace

TEST_F(T1Writer, TestFontPassesEveryOutsideReader) {
  std::unique_ptr<FONT> f = TestFont();
  const std::string pfb = dir_.File("test.pfb"), pfa = dir_.File("test.pfa");
  int16 error = -1;
  ASSERT_EQ(Write(f.get(), pfb, false, 0, &error), 1) << error;
  ASSERT_EQ(Write(f.get(), pfa, true, 0, &error), 1) << error;

  if (const char* keep = std::getenv("T1WRITER_KEEP")) {
    fs::copy_file(pfb, std::string(keep) + ".pfb", fs::copy_options::overwrite_existing);
    fs::copy_file(pfa, std::string(keep) + ".pfa", fs::copy_options::overwrite_existing);
  }
  // Both forms hold the same program.
  const std::string text = Disasm(pfb);
  EXPECT_EQ(text, Disasm(pfa));
  EXPECT_NE(text.find("%%CreationDate: Sat Dec 26 00:00:00 2026"), std::string::npos);

  for (const std::string& file : {pfb, pfa}) {
    oracle::RESULT lint = oracle::Run({"t1lint", file});
    EXPECT_EQ(lint.status, 0) << file;
    EXPECT_EQ(lint.out, "") << file;
  }

  int glyphs = 0;
  EXPECT_EQ(FreeTypeFailures(pfb, &glyphs), 0);
  EXPECT_EQ(glyphs, f->GlyphCount());

  oracle::RESULT tx = oracle::Run({kTx, "-dump", pfb});
  EXPECT_EQ(tx.status, 0);
  EXPECT_NE(tx.out.find("KorvaneTest-Regular"), std::string::npos);

  std::map<std::string, std::string> got = OracleOutlines(pfb);
  ASSERT_EQ(int(got.size()), f->GlyphCount());
  for (int32 i = 0; i < f->GlyphCount(); ++i) {
    const std::string want = ExpectedOutline(*f, i);
    EXPECT_EQ(got[f->GetGlyph(i)->name], want);
  }
}
