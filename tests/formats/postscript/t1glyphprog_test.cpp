// Glyph programs and hint subroutines of the Type 1 writer: which glyphs
// become seac composites, the command order of outlines with their
// closepaths, open contours left out, hint blocks with stem triplets, hint
// sets as subroutines, and programs of all masters and of instances.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/postscript/t1charstring.h"
#include "formats/postscript/t1glyphprog.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "tests/model/font_fixture.h"

namespace {

// The program as text: numbers and operator names, leading bytes skipped.
std::string Text(const std::vector<uint8>& bytes, size_t skip = T1_LENIV) {
  static const std::pair<int, const char*> kOps[] = {
      {1, "hstem"},       {3, "vstem"},        {4, "vmoveto"},     {5, "rlineto"},
      {6, "hlineto"},     {7, "vlineto"},      {8, "rrcurveto"},   {9, "closepath"},
      {10, "callsubr"},   {11, "return"},      {13, "hsbw"},       {14, "endchar"},
      {21, "rmoveto"},    {22, "hmoveto"},     {30, "vhcurveto"},  {31, "hvcurveto"},
      {0x0C01, "vstem3"}, {0x0C02, "hstem3"},  {0x0C06, "seac"},   {0x0C10, "callothersubr"},
      {0x0C11, "pop"}};
  std::ostringstream out;
  size_t i = skip;
  while (i < bytes.size()) {
    int32 v;
    if (int used = T1DecodeNumber(bytes.data() + i, bytes.size() - i, &v)) {
      out << v << ' ';
      i += size_t(used);
      continue;
    }
    int op = bytes[i++];
    if (op == 12 && i < bytes.size()) op = 0x0C00 | bytes[i++];
    const char* name = "?";
    for (const auto& [code, text] : kOps)
      if (code == op) name = text;
    out << name << ' ';
  }
  std::string s = out.str();
  if (!s.empty()) s.pop_back();
  return s;
}

std::string Decrypted(std::vector<uint8> bytes) {
  T1DecryptCharstring(bytes.data(), bytes.size());
  return Text(bytes);
}

void Node(CONTOUR* c, uint16 type, std::vector<SPOINT> pts) { fonttest::AddNode(c, type, pts); }

void Hint(GLYPH* g, int dir, std::vector<SHINT> perMaster) {
  if (!g->hints) g->hints = std::make_unique<GLYPHHINTS>(g->masters);
  g->hints->Hints(dir)->Append(perMaster.data(), 1);
}

class T1GlyphPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    ENCODINGLIST::LoadByNumber(&standard_, ENCODINGLIST::kEncodingAdobeStandard, true);
    font_ = std::make_unique<FONT>(true);
  }
  GLYPH* Add(const char* name, int16 width, int masters = 1) {
    GLYPH* g = fonttest::MakeGlyph(name, {}, masters, width);
    fonttest::Put(*font_, g);
    return g;
  }
  // Hint pass over every glyph, then the plain program of glyph g.
  std::string Program(int32 g, uint16 flags = 0, int masters = 1,
                      std::vector<T1SUBR>* subrs = nullptr, const WEIGHTVECTOR* wv = nullptr) {
    T1GLYPHPROGRAMS p(font_.get(), masters, wv, &standard_, false, flags);
    std::vector<T1SUBR> local;
    std::vector<T1SUBR>* list = subrs ? subrs : &local;
    for (int32 i = 0; i < font_->GlyphCount(); ++i) p.HintPass(i, list);
    std::vector<uint8> bytes = p.PlainProgram(g);
    // The encrypted form is the plain one under the charstring cipher.
    std::vector<uint8> enc = p.Program(g);
    T1DecryptCharstring(enc.data(), enc.size());
    EXPECT_EQ(enc, bytes);
    return Text(bytes);
  }

  fonttest::Tables tables_;
  ENCODING standard_;
  std::unique_ptr<FONT> font_;
};

}  // namespace

TEST_F(T1GlyphPrograms, AccentedCompositeBecomesSeacUnlessScaled) {
  GLYPH* a = Add("A", 600);
  Node(a, nMOVE, {{20, 0}});
  Node(a, nLINE, {{580, 0}});
  Node(a, nLINE, {{300, 700}});
  GLYPH* acute = Add("acute", 300);
  Node(acute, nMOVE, {{80, 550}});
  Node(acute, nLINE, {{150, 550}});
  Node(acute, nLINE, {{250, 700}});
  GLYPH* comp = Add("Aacute", 600);
  fonttest::AddComponent(comp, 0);
  fonttest::AddComponent(comp, 1);
  for (int m = 0; m < kMaxMasters; ++m) comp->components->items[1].shift[m] = SPOINT(150, 200);
  // Side bearing 20 (the base's left edge); asb 80; adx = 80 + 150 - 20.
  EXPECT_EQ(Program(2), "20 600 hsbw 80 210 200 65 194 seac");

  // An accent further left than the base moves the side bearing.
  for (int m = 0; m < kMaxMasters; ++m) comp->components->items[1].shift[m] = SPOINT(-100, 200);
  EXPECT_EQ(Program(2), "-20 600 hsbw 80 0 200 65 194 seac");

  // Scaled, with another width, or with nodes of its own: an outline.
  for (int m = 0; m < kMaxMasters; ++m) comp->components->items[1].scale[m] = DPOINT(0.9, 0.9);
  std::string scaled = Program(2);
  EXPECT_EQ(scaled.find("seac"), std::string::npos) << scaled;
  EXPECT_EQ(scaled.substr(0, 13), "-28 600 hsbw ") << scaled;  // 80 * 0.9 - 100
  for (int m = 0; m < kMaxMasters; ++m) comp->components->items[1].scale[m] = DPOINT(1, 1);
  comp->Metrics(0).x = 610;
  EXPECT_EQ(Program(2).find("seac"), std::string::npos);
  comp->Metrics(0).x = 600;
  // A name outside the standard encoding cannot be referred to.
  acute->SetGlyphName("acute.cap");
  font_->ClearNameIndex();
  EXPECT_EQ(Program(2).find("seac"), std::string::npos);
}

TEST_F(T1GlyphPrograms, NestedCompositesAreDecomposedCompletely) {
  GLYPH* a = Add("A", 600);
  Node(a, nMOVE, {{20, 0}});
  Node(a, nLINE, {{580, 0}});
  Node(a, nLINE, {{300, 700}});
  GLYPH* ring = Add("ring", 300);
  Node(ring, nMOVE, {{100, 750}});
  Node(ring, nLINE, {{200, 750}});
  Node(ring, nLINE, {{150, 800}});
  GLYPH* aring = Add("Aring", 600);
  fonttest::AddComponent(aring, 0);
  fonttest::AddComponent(aring, 1, 150);
  GLYPH* acute = Add("acute", 300);
  Node(acute, nMOVE, {{80, 850}});
  Node(acute, nLINE, {{150, 850}});
  Node(acute, nLINE, {{250, 900}});
  // Aring is itself a composite: no seac, and its own components count.
  GLYPH* top = Add("Aringacute", 600);
  fonttest::AddComponent(top, 2);
  fonttest::AddComponent(top, 3, 100);
  EXPECT_EQ(Program(2), "20 600 hsbw 100 230 0 65 202 seac");
  EXPECT_EQ(Program(4),
            "20 600 hsbw 0 hmoveto 560 hlineto -280 700 rlineto closepath "
            "-50 50 rmoveto 100 hlineto -50 50 rlineto closepath "
            "-120 50 rmoveto 70 hlineto 100 50 rlineto closepath endchar");
}

TEST_F(T1GlyphPrograms, ClosepathsAndOpenContours) {
  GLYPH* g = Add("g", 500);
  Node(g, nMOVE, {{0, 0}});
  Node(g, nLINE, {{100, 0}});
  Node(g, nLINE, {{100, 100}});
  Node(g, nLINE, {{0, 100}});
  // A contour of a move and one line gets no closepath.
  Node(g, nMOVE, {{200, 0}});
  Node(g, nLINE, {{300, 50}});
  EXPECT_EQ(Program(0),
            "0 500 hsbw 0 hmoveto 100 hlineto 100 vlineto -100 hlineto closepath "
            "200 -100 rmoveto 100 50 rlineto endchar");

  // An open contour is written like any other, unless the flag leaves it out.
  GLYPH* open = Add("open", 500);
  Node(open, nMOVE, {{0, 0}});
  Node(open, nLINE, {{100, 0}});
  Node(open, nLINE, {{100, 100}});
  open->GetNode(0)->header |= nOPEN;
  Node(open, nMOVE, {{200, 0}});
  Node(open, nLINE, {{300, 0}});
  Node(open, nLINE, {{300, 100}});
  EXPECT_EQ(Program(1),
            "0 500 hsbw 0 hmoveto 100 hlineto 100 vlineto closepath "
            "100 -100 rmoveto 100 hlineto 100 vlineto closepath endchar");
  EXPECT_EQ(Program(1, T1E_OMIT_OPEN_CONTOURS),
            "0 500 hsbw 200 hmoveto 100 hlineto 100 vlineto closepath endchar");
}

TEST_F(T1GlyphPrograms, OpenContourInTwoMasterProgram) {
  font_->axis->masterCount = 2;
  GLYPH* g = Add("g", 500, 2);
  g->Metrics(1).x = 600;
  Node(g, nMOVE, {{0, 0}, {0, 0}});
  Node(g, nLINE, {{100, 0}, {150, 0}});
  Node(g, nLINE, {{100, 100}, {150, 100}});
  g->GetNode(0)->header |= nOPEN;
  Node(g, nMOVE, {{200, 0}, {250, 0}});
  Node(g, nLINE, {{300, 0}, {300, 0}});
  Node(g, nLINE, {{300, 100}, {300, 100}});
  // Only the width differs: one value blended through subroutine 5.
  EXPECT_EQ(Program(0, T1E_OMIT_OPEN_CONTOURS, 2),
            "0 500 100 5 callsubr hsbw 200 50 5 callsubr hmoveto 100 -50 5 callsubr hlineto "
            "100 vlineto closepath endchar");
}

TEST_F(T1GlyphPrograms, StemTripletsInTheHintBlock) {
  GLYPH* e = Add("E", 550);
  Node(e, nMOVE, {{60, 0}});
  Node(e, nLINE, {{500, 0}});
  Node(e, nLINE, {{500, 650}});
  Hint(e, 1, {{0, 50}});
  Hint(e, 1, {{600, 50}});
  Hint(e, 1, {{300, 50}});
  Hint(e, 2, {{60, 80}});
  EXPECT_EQ(Program(0), "60 550 hsbw 0 50 300 50 600 50 hstem3 0 80 vstem 0 hmoveto 440 hlineto "
                        "650 vlineto closepath endchar");
  // Without the glyph's request the three stay plain hints.
  e->state &= ~kStateHStem3;
  EXPECT_EQ(Program(0).rfind("60 550 hsbw 0 50 hstem 600 50 hstem 300 50 hstem 0 80 vstem ", 0), 0u);
  // Unequal bars are no triplet.
  e->state |= kStateHStem3;
  e->hints->hHints->items[2].width = 40;
  EXPECT_EQ(Program(0).find("hstem3"), std::string::npos);
}

TEST_F(T1GlyphPrograms, HintSetsBecomeSubroutines) {
  GLYPH* g = Add("g", 600);
  Node(g, nMOVE, {{50, 0}});
  Node(g, nLINE, {{150, 0}});
  Node(g, nLINE, {{150, 100}});
  Node(g, nLINE, {{50, 100}});
  Node(g, nMOVE, {{300, 50}});
  Node(g, nLINE, {{400, 50}});
  Node(g, nLINE, {{400, 150}});
  Node(g, nLINE, {{300, 150}});
  Hint(g, 1, {{0, 100}});
  Hint(g, 1, {{50, 100}});
  // The first set is empty: no hint block; the two sets start at nodes 0
  // and 4 and become subroutines 5 and 6.
  const REPLACERECORD program[] = {{255, 0}, {1, 0}, {255, 4}, {1, 1}};
  g->hints->replace.Append(program, 4);
  std::vector<T1SUBR> subrs(5);
  for (int i = 0; i < 5; ++i) subrs[size_t(i)].number = i;
  EXPECT_EQ(Program(0, 0, 1, &subrs),
            "50 600 hsbw 5 4 callsubr 0 hmoveto 100 hlineto 100 vlineto -100 hlineto closepath "
            "6 4 callsubr 250 -50 rmoveto 100 hlineto 100 vlineto -100 hlineto closepath endchar");
  ASSERT_EQ(subrs.size(), 7u);
  EXPECT_EQ(subrs[5].number, 5);
  EXPECT_EQ(Decrypted(subrs[5].bytes), "0 100 hstem return");
  EXPECT_EQ(Decrypted(subrs[6].bytes), "50 100 hstem return");

  // A replacement point before a closepath: key 1 - i before move i.
  g->hints->replace.Clear();
  const REPLACERECORD closing[] = {{1, 0}, {255, -3}, {1, 1}};
  g->hints->replace.Append(closing, 3);
  subrs.resize(5);
  EXPECT_EQ(Program(0, 0, 1, &subrs),
            "50 600 hsbw 0 100 hstem 0 hmoveto 100 hlineto 100 vlineto -100 hlineto 5 4 callsubr "
            "closepath 250 -50 rmoveto 100 hlineto 100 vlineto -100 hlineto closepath endchar");
}

TEST_F(T1GlyphPrograms, TripletsAreUsedInEverySetOrInNone) {
  GLYPH* g = Add("g", 600);
  Node(g, nMOVE, {{50, 0}});
  Node(g, nLINE, {{150, 0}});
  Node(g, nLINE, {{150, 650}});
  Node(g, nLINE, {{50, 650}});
  Node(g, nMOVE, {{300, 0}});
  Node(g, nLINE, {{400, 0}});
  Node(g, nLINE, {{400, 650}});
  Hint(g, 1, {{0, 50}});
  Hint(g, 1, {{300, 50}});
  Hint(g, 1, {{600, 50}});
  Hint(g, 2, {{50, 100}});
  Hint(g, 2, {{100, 100}});
  // Both sets hold the triplet: hstem3 in both.
  const REPLACERECORD both[] = {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {255, 4}, {1, 0}, {1, 1}, {1, 2}, {2, 1}};
  g->hints->replace.Append(both, 9);
  std::vector<T1SUBR> subrs(5);
  for (int i = 0; i < 5; ++i) subrs[size_t(i)].number = i;
  std::string text = Program(0, 0, 1, &subrs);
  EXPECT_EQ(text.substr(0, 49), "50 600 hsbw 0 50 300 50 600 50 hstem3 0 100 vstem") << text;
  ASSERT_EQ(subrs.size(), 6u);
  EXPECT_EQ(Decrypted(subrs[5].bytes), "0 50 300 50 600 50 hstem3 50 100 vstem return");

  // The second set lacks a bar: plain hstem everywhere.
  g->hints->replace.Clear();
  const REPLACERECORD partly[] = {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {255, 4}, {1, 0}, {1, 1}, {2, 1}};
  g->hints->replace.Append(partly, 8);
  subrs.resize(5);
  text = Program(0, 0, 1, &subrs);
  EXPECT_EQ(text.find("hstem3"), std::string::npos) << text;
  ASSERT_EQ(subrs.size(), 6u);
  EXPECT_EQ(Decrypted(subrs[5].bytes), "0 50 hstem 300 50 hstem 50 100 vstem return");
}

TEST_F(T1GlyphPrograms, QuadraticGlyphIsRaisedAndLosesItsReplacement) {
  GLYPH* q = Add("o", 500);
  Node(q, nMOVE, {{250, 0}});
  Node(q, nOFF, {{450, 0}});
  Node(q, nLINE, {{450, 250}});
  Node(q, nOFF, {{450, 500}});
  Node(q, nLINE, {{250, 500}});
  Node(q, nLINE, {{250, 0}});
  Hint(q, 1, {{0, 60}});
  Hint(q, 1, {{20, 60}});
  const REPLACERECORD program[] = {{1, 0}, {255, 2}, {1, 1}};
  q->hints->replace.Append(program, 3);
  std::vector<T1SUBR> subrs(5);
  // Every hint in one block, no subroutine.
  EXPECT_EQ(Program(0, 0, 1, &subrs),
            "250 500 hsbw 0 60 hstem 20 60 hstem 0 hmoveto 133 67 83 167 hvcurveto "
            "167 -67 83 -133 vhcurveto closepath endchar");
  EXPECT_EQ(subrs.size(), 5u);
}

TEST_F(T1GlyphPrograms, InstanceOfTwoMasters) {
  font_->axis->masterCount = 2;
  GLYPH* g = Add("g", 400, 2);
  g->Metrics(1).x = 600;
  Node(g, nMOVE, {{0, 0}, {0, 0}});
  Node(g, nLINE, {{100, 0}, {300, 0}});
  Node(g, nLINE, {{100, 100}, {300, 300}});
  Hint(g, 1, {{0, 100}, {0, 300}});
  WEIGHTVECTOR wv;
  wv.Init(2);
  wv.x[0] = wv.y[0] = 0.5;
  wv.x[1] = wv.y[1] = 0.5;
  EXPECT_EQ(Program(0, 0, 1, nullptr, &wv),
            "0 500 hsbw 0 200 hstem 0 hmoveto 200 hlineto 200 vlineto closepath endchar");
}
