// EPS export and EPS/AI import of glyph drawings: the exported text of the
// edge cases, the reader's table of cases, every glyph of a URW font
// exported, rendered by ghostscript (its bbox device against the written
// box) and imported back, and hand-made Illustrator-style drawings with
// their own prolog rendered by ghostscript and imported.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "formats/postscript/eps.h"
#include "formats/postscript/t1reader.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "oracle_run.h"
#include "tests/model/font_fixture.h"
#include "tests/support/system_files.h"

namespace {

namespace fs = std::filesystem;

// Checks the EPS writer and reader from both ends: contours built node by node are exported and
// compared as text, drawings given as text are read and compared through Dump(), and ghostscript
// renders files to judge the result. Export() and Read() work on memory buffers, while Gs() runs
// on files in the fixture's temporary directory. Reading a drawing leaves its scale in
// EPSPrecision(), which is shared state, so it must be taken before another drawing is read.
// EditScaleEPS is shared as well and changes both export and placement, so a test that sets it
// puts it back before steps that expect plain scaling.
void Node(CONTOUR* c, uint16 type, std::vector<SPOINT> pts) { fonttest::AddNode(c, type, pts); }

// The writer's return value goes to result when a pointer is given; without one, a contour that
// has nothing to write shows just as an empty string.
std::string Export(const CONTOUR& c, int32 upm = 1000, int master = 0, int* result = nullptr) {
  std::stringbuf out;
  const int r = WriteEPS(&out, &c, master, upm);
  if (result) *result = r;
  return out.str();
}

// The body: the lines after "0 D" up to "*U".
std::string Body(const std::string& eps) {
  // The + 4 skips "0 D" and its line end. The line end in the second pattern matters: the prolog
  // defines *U with a space after the name, and a search without the line end would find that
  // definition first, before the body has begun.
  const size_t a = eps.find("0 D\n"), b = eps.find("*U\n");
  if (a == std::string::npos || b == std::string::npos) return "";
  return eps.substr(a + 4, b - a - 4);
}

// The reader returns a raw pointer that the caller must delete, hence the wrapper. A refused
// drawing comes back as null.
std::unique_ptr<CONTOUR> Read(const std::string& text, int masters = 1) {
  std::stringbuf in(text);
  return std::unique_ptr<CONTOUR>(ReadEPS(&in, masters));
}

// A drawing around a body of path operators.
std::string Drawing(const std::string& body, const std::string& box = "0 0 500 700",
                    const std::string& setup = "%%BeginSetup\n%%EndSetup\n") {
  // The prolog contains a definition of m that the reader has to pass over. The setup text follows
  // %%EndProlog, so a case can put an empty, an unfinished or a path-bearing setup section in
  // front of the body.
  return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: " + box + "\n%%EndComments\n%%BeginProlog\n" +
         "/m {moveto} def\n%%EndProlog\n" + setup + body + "\n%%Trailer\n";
}

// An outline as text: "M x y", "L x y", "C x1 y1 x2 y2 x y", with "o" after
// an open contour's move and "s" after a smooth node.
std::string Dump(const CONTOUR& c, int m = 0) {
  std::ostringstream s;
  for (int i = 0; i < c.count; ++i) {
    const NODE* n = c.GetNode(i);
    // Point 0 is where the node ends, and a curve keeps its two controls as points 1 and 2. They
    // are printed before point 0 so that the text has the operand order of curveto.
    auto p = [&](int k) { return std::to_string(n->Point(k, m, c.masters).x) + " " + std::to_string(n->Point(k, m, c.masters).y); };
    if (i) s << "|";
    // The top header bit on a move marks its contour as open. Types are compared through Type()
    // because the raw header carries flags like this one too.
    if (n->Type() == nMOVE) s << "M " << p(0) << ((n->header & 0x8000) ? " o" : "");
    if (n->Type() == nLINE) s << "L " << p(0);
    if (n->Type() == nCURVE) s << "C " << p(1) << " " << p(2) << " " << p(0);
    if (n->Type() != nMOVE && (n->header & nSMOOTH)) s << " s";
  }
  return s.str();
}

oracle::RESULT Gs(const std::vector<std::string>& args) {
  // The driver page opens other files with run, which ghostscript's safer mode would restrict,
  // hence -dNOSAFER. -dNOPAUSE and -dBATCH make it finish without waiting for input, and -q keeps
  // the startup text out of the output that is parsed.
  std::vector<std::string> argv = {sysfiles::kGs, "-q", "-dNOPAUSE", "-dBATCH", "-dNOSAFER"};
  argv.insert(argv.end(), args.begin(), args.end());
  // The bbox device reports on standard error.
  return testproc::Run(argv, testproc::STDERR::kMerged);
}

// WriteEPS takes no options argument but follows EditScaleEPS, so a value left over from elsewhere
// would change the expected coordinates. SetUp therefore clears it before each test, and dir_
// gives each test its own place for files.
class EPS : public ::testing::Test {
 protected:
  void SetUp() override { tables_.Options().EditScaleEPS = 0; }
  fonttest::Tables tables_;
  oracle::TEMPDIR dir_;
};

}  // namespace

TEST_F(EPS, ExportedText) {
  // A square closing on its start: no extra line.
  CONTOUR square(1);
  Node(&square, nMOVE, {SPOINT(0, 0)});
  Node(&square, nLINE, {SPOINT(100, 0)});
  Node(&square, nLINE, {SPOINT(100, 100)});
  Node(&square, nLINE, {SPOINT(0, 100)});
  Node(&square, nLINE, {SPOINT(0, 0)});
  int r = 0;
  // The creator and creation date come out as fixed text, so the file can be compared whole,
  // including the prolog that defines every operator the body uses.
  const std::string text = Export(square, 1000, 0, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(text,
            "%!PS-Adobe-3.0\n%%Creator: Korvane\n%%Title:\n%%CreationDate: Fri Jun 23 18:43:07 1995\n"
            "%%BoundingBox: 0.00 0.00 100.00 100.00\n%%EndComments\n%%BeginProlog\n"
            "/Korvane 24 dict def Korvane begin\n/Version 0 def\n/bd {bind def} def\n/n {newpath} bd\n"
            "/c {curveto} bd\n/C {curveto} bd\n/L {lineto} bd\n/l {lineto} bd\n/m {moveto} bd\n"
            "/f {closepath} bd\n/S {} bd\n/*u { } bd\n/*U { fill} bd\n/A {pop} bd\n/O {pop} bd\n"
            "/D {pop} bd\n/g {setgray} bd\nend\n%%EndProlog\n%%BeginSetup\nKorvane begin\nn\n%%EndSetup\n"
            "0 A  *u 0 O 0 g\n0 D\n"
            "0.00 0.00 m\n100.00 0.00 l\n100.00 100.00 l\n0.00 100.00 l\n0.00 0.00 l\nf\n"
            "*U\n%%PageTrailer\nshowpage\n%%Trailer\nend\n%%EOF\n");

  struct CASE {
    const char* what;
    // A curve lists its end point first and then its two controls, the reverse of how the body
    // prints them. Flags are combined with the type: 0x8000 opens a contour and nSMOOTH marks a
    // smooth node.
    std::vector<std::pair<uint16, std::vector<SPOINT>>> nodes;
    int32 upm;
    const char* body;
  };
  // The third row also shows that a corner curve is written with C and a smooth one with c, and
  // that a contour made of a move alone gets no f. In the last row -1 becomes -1000 / 2048 =
  // -0.488, written -0.49, and 3 becomes 1.4648, written 1.46.
  const std::vector<CASE> cases = {
      {"a contour ending elsewhere gets a line back before f",
       {{nMOVE, {SPOINT(0, 0)}}, {nLINE, {SPOINT(100, 0)}}, {nLINE, {SPOINT(100, 100)}}},
       1000,
       "0.00 0.00 m\n100.00 0.00 l\n100.00 100.00 l\n0.00 0.00 l\nf\n"},
      {"an open contour ends with S",
       {{0x8000 | nMOVE, {SPOINT(0, 0)}}, {nLINE, {SPOINT(100, 0)}}, {nLINE, {SPOINT(100, 100)}}},
       1000,
       "0.00 0.00 m\n100.00 0.00 l\n100.00 100.00 l\nS\n"},
      {"a move-only contour writes its move line alone; contours are parted by 1 D",
       {{nMOVE, {SPOINT(5, 5)}},
        {nMOVE, {SPOINT(0, 0)}},
        {nCURVE, {SPOINT(100, 100), SPOINT(0, 50), SPOINT(50, 100)}},
        {nCURVE | nSMOOTH, {SPOINT(0, 0), SPOINT(150, 100), SPOINT(-50, 0)}}},
       1000,
       "5.00 5.00 m\n1 D\n0.00 0.00 m\n0.00 50.00 50.00 100.00 100.00 100.00 C\n"
       "150.00 100.00 -50.00 0.00 0.00 0.00 c\nf\n"},
      {"2048 units per em: 1024 is 500.00",
       {{nMOVE, {SPOINT(1024, -1)}}, {nLINE, {SPOINT(2048, 3)}}},
       2048,
       "500.00 -0.49 m\n1000.00 1.46 l\n500.00 -0.49 l\nf\n"},
  };
  for (const CASE& c : cases) {
    CONTOUR contour(1);
    for (const auto& [type, pts] : c.nodes) Node(&contour, type, pts);
    EXPECT_EQ(Body(Export(contour, c.upm)), c.body) << c.what;
  }
  // Quadratic splines become cubic curves.
  {
    CONTOUR q(1);
    Node(&q, nMOVE, {SPOINT(0, 0)});
    Node(&q, nOFF, {SPOINT(100, 0)});
    Node(&q, nLINE, {SPOINT(100, 100)});
    // Each cubic control lies two thirds of the way from an end point to the quadratic control
    // (100, 0): from (0, 0) that is 66.67, and from (100, 100) the y is 33.33. Both are rounded to
    // whole units before they are written, hence 67.00 and 33.00. The path ends away from its
    // start, so a closing line follows.
    EXPECT_EQ(Body(Export(q)), "0.00 0.00 m\n67.00 0.00 100.00 33.00 100.00 100.00 C\n0.00 0.00 l\nf\n");
  }
  // "EditScaleEPS": 400 points for 0.7 em.
  {
    // At 1000 units per em, 700 units are 0.7 em and come out as 400.00. The option goes back to 0
    // at the end of the block because the next one expects unscaled coordinates.
    tables_.Options().EditScaleEPS = 1;
    CONTOUR one(1);
    Node(&one, nMOVE, {SPOINT(700, 0)});
    EXPECT_EQ(Body(Export(one)), "400.00 0.00 m\n");
    tables_.Options().EditScaleEPS = 0;
  }
  // Another master of a two-master outline.
  {
    CONTOUR two(2);
    Node(&two, nMOVE, {SPOINT(0, 0), SPOINT(10, 20)});
    Node(&two, nLINE, {SPOINT(100, 0), SPOINT(110, 20)});
    // Each node holds one point per master, and exporting master 1 takes the second of each pair,
    // for the closing line too.
    EXPECT_EQ(Body(Export(two, 1000, 1)), "10.00 20.00 m\n110.00 20.00 l\n10.00 20.00 l\nf\n");
  }
  // Nothing to write.
  CONTOUR empty(1);
  std::stringbuf out;
  // Not even the header may be written for a contour without nodes, which the empty buffer
  // confirms.
  EXPECT_EQ(WriteEPS(&out, &empty, 0, 1000), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(WriteEPS(&out, nullptr, 0, 1000), 0);
}

TEST_F(EPS, ReaderCases) {
  struct CASE {
    const char* what;
    std::string text;
    // Where this is false the reader must return null, and the two fields after it are not looked
    // at.
    bool read;
    // Node units per unit of the file. The expected values fit 30000 divided by the longer side of
    // the box, rounded down and kept within 1 to 10: 700 gives 10, 3001 gives 9, 6000 gives 5 and
    // 40000 gives 1.
    int precision;
    // Coordinates are those of the file, transformed and multiplied by the precision. The
    // operators l, v and c give smooth nodes, while L, C and Y give corners. f closes the path,
    // while F and S leave it open.
    std::string outline;
  };
  // Transformations combine in PostScript order: after "2 3 scale 10 20 translate" the point (1,
  // 1) is moved first and scaled second, so x is (1 + 10) * 2 = 22 and y is (1 + 20) * 3 = 63,
  // stored as 220 and 630. The range check applies to the transformed and multiplied value: 3000 +
  // 300 = 3300 becomes 33000 and is refused, while 30000 is still accepted.
  const std::vector<CASE> cases = {
      {"closed by f", Drawing("100 100 m 200 100 l 200 200 l f"), true, 10,
       "M 1000 1000|L 2000 1000 s|L 2000 2000 s"},
      {"open with S", Drawing("100 100 m 200 100 L 200 200 L S"), true, 10,
       "M 1000 1000 o|L 2000 1000|L 2000 2000"},
      {"v: the first control is the current point", Drawing("0 0 m 10 10 0 10 v f"), true, 10,
       "M 0 0|C 0 0 100 100 0 100 s"},
      {"y: the second control is the end", Drawing("0 0 m 10 10 0 10 Y f"), true, 10,
       "M 0 0|C 100 100 0 100 0 100"},
      {"C and c with six operands", Drawing("0 0 m 1 2 3 4 5 6 C 7 8 9 10 11 12 c F"), true, 10,
       "M 0 0 o|C 10 20 30 40 50 60|C 70 80 90 100 110 120 s"},
      {"a box of 6000 units", Drawing("100 100 m 6000 6000 L f", "0 0 6000 6000"), true, 5,
       "M 500 500|L 30000 30000"},
      {"a box of 40000 units", Drawing("100 5 m 30000 10 L f", "0 0 40000 10"), true, 1,
       "M 100 5|L 30000 10"},
      {"a real box, rounded outwards: 3001 units", Drawing("0 0 m 1 1 L f", "-0.5 0.2 2999.2 10"), true, 9,
       "M 0 0|L 9 9"},
      {"scale and translate before the path",
       Drawing("2 3 scale 10 20 translate 1 1 m 2 2 L f"), true, 10, "M 220 630|L 240 660"},
      {"N drops the path; clp empties it", Drawing("0 0 m 5 5 L N 1 1 m 2 2 L clp 3 3 m 4 4 L f"), true,
       10, "M 30 30|L 40 40"},
      {"cp closes the subpath", Drawing("0 0 m 5 5 L cp 1 1 m 2 2 L cp N"), true, 10, ""},
      {"S leaves it open even after cp", Drawing("0 0 m 5 5 L cp S"), true, 10, "M 0 0 o|L 50 50"},
      {"s closes", Drawing("0 0 m 5 5 L s"), true, 10, "M 0 0|L 50 50"},
      {"s leaves the subpath as it is once a two-letter operator was seen",
       Drawing("0 0 mo 5 5 li s 1 1 m 2 2 L cp s"), true, 10, "M 0 0 o|L 50 50|M 10 10|L 20 20"},
      {"operators with or without a slash; other names clear the stack",
       Drawing("1 2 3 4 foo 0 0 /m 5 5 /L f"), true, 10, "M 0 0|L 50 50"},
      {"only the path-drawing subset: strings, procedures and comments are skipped",
       Drawing("(text 1 2) { 3 4 } % 7 8 m\n0 0 m 1 0 L f"), true, 10, "M 0 0|L 10 0"},
      {"the trailer ends the drawing", Drawing("0 0 m 1 0 L f\n%%Trailer\n5 5 m 6 6 L f"), true, 10,
       "M 0 0|L 10 0"},
      {"the setup section is skipped",
       Drawing("0 0 m 1 0 L f", "0 0 500 700", "%%BeginSetup\n9 9 m 8 8 L f\n%%EndSetup\n"), true, 10,
       "M 0 0|L 10 0"},
      {"an Illustrator box, its first number glued to the colon",
       "%!PS-Adobe-2.0 EPSF-1.2\n%%BoundingBox:0 0 6000 10\n%%EndProlog\n1 1 m 2 2 L f\n", true, 5,
       "M 5 5|L 10 10"},
      {"setup without end", Drawing("0 0 m 1 0 L f", "0 0 500 700", "%%BeginSetup\n"), false, 0, ""},
      {"no header", "%%BoundingBox: 0 0 5 5\n%%EndProlog\n0 0 m 1 1 L f\n", false, 0, ""},
      {"a header of another kind", "%!FontType1\n%%BoundingBox: 0 0 5 5\n%%EndProlog\n0 0 m f\n", false, 0,
       ""},
      {"no box", "%!PS-Adobe-3.0\n%%EndProlog\n0 0 m f\n", false, 0, ""},
      {"a box left to the trailer", Drawing("0 0 m f", "(atend)"), false, 0, ""},
      {"no prolog end", "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 5 5\n0 0 m 1 1 L f\n", false, 0, ""},
      {"too few operands", Drawing("0 0 m 5 L f"), false, 0, ""},
      {"a 500-unit drawing at (5000, 5000) leaves the node range", Drawing("5000 5000 m 5500 5500 L f"),
       false, 0, ""},
      {"translate pushes a point out of range", Drawing("3000 3000 translate 300 300 m 301 301 L f"),
       false, 0, ""},
      {"a real beyond every range", Drawing("1e300 0 m 1 1 L f"), false, 0, ""},
  };
  for (const CASE& c : cases) {
    std::unique_ptr<CONTOUR> got = Read(c.text);
    EXPECT_EQ(got != nullptr, c.read) << c.what;
    if (!got) continue;
    // Reports the scale of the drawing read last, so it has to be asked before the next case is
    // read.
    EXPECT_EQ(EPSPrecision(), c.precision) << c.what;
    EXPECT_EQ(Dump(*got), c.outline) << c.what;
  }
  // The stack keeps 100 numbers: the 101st and later are dropped, so the
  // move takes the 99th and 100th.
  {
    std::string many;
    for (int i = 1; i <= 120; ++i) many += std::to_string(i) + " ";
    std::unique_ptr<CONTOUR> got = Read(Drawing(many + "m 0 0 L f"));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(Dump(*got), "M 990 1000|L 0 0");
  }
  // Every master of the outline asked for; only master 0 has coordinates.
  {
    std::unique_ptr<CONTOUR> got = Read(Drawing("1 2 m 3 4 L f"), 2);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->masters, 2);
    EXPECT_EQ(Dump(*got, 0), "M 10 20|L 30 40");
    EXPECT_EQ(Dump(*got, 1), "M 0 0|L 0 0");
  }
  // A file that is not there.
  EXPECT_EQ(ReadEPSFile(dir_.File("missing.eps").c_str(), 1), nullptr);
}

TEST_F(EPS, PlacedIntoAGlyphAtTheFontsSize) {
  FONT font(true);
  font.info.upm = 1000;
  GLYPH* g = fonttest::MakeGlyph("a", {}, 2, 500);
  fonttest::AddNode(g, nMOVE, {SPOINT(1, 1), SPOINT(2, 2)});
  fonttest::AddNode(g, nLINE, {SPOINT(9, 1), SPOINT(9, 2)});
  // Everything is selected beforehand, so that the check further down can tell whether the import
  // cleared the old selection.
  g->SelectAll();
  fonttest::Put(font, g);
  font.axis->masterCount = 2;
  const std::string file = dir_.File("drawing.eps");
  ASSERT_TRUE(oracle::WriteFile(file, Drawing("100 200 m 300 200 L f")));
  // With a null glyph the index picks the target from the font, here glyph 0, which is g. Further
  // down a glyph is passed in and receives the nodes itself.
  ASSERT_EQ(ImportEPSIntoGlyph(&font, 0, nullptr, file.c_str()), 1);
  // (100, 200) lands at (100, 200), in every master, selected; the glyph's
  // own nodes deselected.
  ASSERT_EQ(g->count, 4);
  EXPECT_EQ(Dump(*g, 0), "M 1 1|L 9 1|M 100 200|L 300 200");
  EXPECT_EQ(Dump(*g, 1), "M 2 2|L 9 2|M 100 200|L 300 200");
  EXPECT_FALSE(g->GetNode(0)->IsSelected());
  EXPECT_TRUE(g->GetNode(2)->IsSelected() && g->GetNode(3)->IsSelected());
  // "EditScaleEPS" at 2000 units per em: 0.0035 per unit of the file.
  tables_.Options().EditScaleEPS = 1;
  font.info.upm = 2000;
  GLYPH other(1);
  ASSERT_EQ(ImportEPSIntoGlyph(&font, 0, &other, file.c_str()), 1);
  // 400 points stand for 0.7 em, which is 1400 units here, so a point is 3.5 units: 100 becomes
  // 350, 200 becomes 700 and 300 becomes 1050.
  EXPECT_EQ(Dump(other), "M 350 700|L 1050 700");
  // A drawing of another precision is placed by its own multiplier.
  tables_.Options().EditScaleEPS = 0;
  font.info.upm = 1000;
  ASSERT_TRUE(oracle::WriteFile(file, Drawing("100 200 m 6000 200 L f", "0 0 6000 6000")));
  GLYPH big(1);
  ASSERT_EQ(ImportEPSIntoGlyph(&font, 0, &big, file.c_str()), 1);
  // This box is read at 5 units per point, so 6000 is held as 30000 and divided by 5 again when
  // placed. Dividing by the 10 of the earlier drawing would give 3000.
  EXPECT_EQ(Dump(big), "M 100 200|L 6000 200");
  // Nothing is added from a file that is no drawing, or to no glyph.
  ASSERT_TRUE(oracle::WriteFile(file, "%!PS-Adobe-3.0\nnothing\n"));
  EXPECT_EQ(ImportEPSIntoGlyph(&font, 0, &big, file.c_str()), 0);
  // The failed import must leave the two nodes of the import before it untouched.
  EXPECT_EQ(big.count, 2);
  EXPECT_EQ(ImportEPSIntoGlyph(&font, 7, nullptr, file.c_str()), 0);
  EXPECT_EQ(ImportEPSIntoGlyph(nullptr, 0, &big, file.c_str()), 0);
}

// Every glyph of a URW font: the exported drawing runs in ghostscript,
// whose bbox device finds the written box, and reads back as the outline.
TEST_F(EPS, EveryGlyphOfAURWFontExportedRenderedAndImportedBack) {
  std::unique_ptr<FONT> font;
  {
    T1ISTREAM r(sysfiles::kNimbusSansPfb);
    ASSERT_EQ(r.ReadFont(font, nullptr, 0), 1);
  }
  std::string driver;
  std::vector<std::string> names;
  std::vector<std::string> boxes;
  int mismatches = 0;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    // Glyphs without nodes have to be skipped, because the writer returns 0 for an outline with
    // nothing in it.
    if (!g || g->count == 0) continue;
    int r = 0;
    const std::string text = Export(*g, font->info.upm, 0, &r);
    ASSERT_EQ(r, 1) << g->GetName();
    const std::string file = dir_.File("g" + std::to_string(i) + ".eps");
    ASSERT_TRUE(oracle::WriteFile(file, text));
    // Away from the page's edges, so that no ink is cut.
    driver += "gsave 1000 1000 translate (" + file + ") run grestore\n";
    // names and boxes grow together with the driver's run lines, skipped glyphs adding to none of
    // them, so entry i belongs to the i-th page that ghostscript reports.
    names.push_back(g->GetName());
    const size_t at = text.find("%%BoundingBox: ");
    // 15 is the length of "%%BoundingBox: ", and the rest up to the line end is the four numbers.
    boxes.push_back(text.substr(at + 15, text.find('\n', at) - at - 15));

    // Read back: the same nodes, with the closing line the export adds to a
    // contour not ending on its start.
    std::unique_ptr<CONTOUR> back = Read(text);
    ASSERT_NE(back, nullptr) << g->GetName();
    GLYPH placed(1);
    // EPSPrecision() still belongs to the drawing read just above. Passing it undoes the
    // units-per-point factor, so the nodes come back in font units and can be compared with the
    // glyph.
    PlaceEPSDrawing(font.get(), &placed, back.get(), EPSPrecision());
    GLYPH expect(1);
    for (int k = 0; k < g->count; ++k) {
      const NODE* n = g->GetNode(k);
      expect.AppendNodeRecord(n);
      // A contour ends at the last node of the glyph or just before the next move. The bounds test
      // comes first, so GetNode is not asked for a node past the end.
      const bool last = k + 1 == g->count || g->GetNode(k + 1)->Type() == nMOVE;
      if (!last) continue;
      const NODE* first = g->GetNode(g->GetContourBegin(k));
      const SPOINT a = first->Point(0, 0, 1), b = n->Point(0, 0, 1);
      // A contour that already ends on its start gets no extra line. That includes a move on its
      // own, where first and n are the same node.
      if (a.x != b.x || a.y != b.y) {
        uint8 buf[8];
        // Builds the record of a line node by hand: its header and, with one master, a single
        // point.
        NODE* line = reinterpret_cast<NODE*>(buf);
        line->header = nLINE;
        line->Point(0, 0, 1) = a;
        expect.AppendNodeRecord(line);
      }
    }
    // Equal counts are required before the loop, which indexes both outlines by the same k. The
    // inner loop likewise relies on equal types, so that both nodes have the same number of
    // points.
    bool same = placed.count == expect.count;
    for (int k = 0; same && k < expect.count; ++k) {
      const NODE* a = expect.GetNode(k);
      const NODE* b = placed.GetNode(k);
      // Just the type is compared, not the smooth flag, and points may differ by one unit, because
      // the trip goes through two-decimal text, scaled integers and rounding back to font units.
      same = a->Type() == b->Type();
      for (int j = 0; same && j < a->PointCount(); ++j)
        same = std::abs(a->Point(j, 0, 1).x - b->Point(j, 0, 1).x) <= 1 &&
               std::abs(a->Point(j, 0, 1).y - b->Point(j, 0, 1).y) <= 1;
    }
    if (!same && ++mismatches <= 5) ADD_FAILURE() << g->GetName() << "\n" << Dump(expect) << "\n" << Dump(placed);
  }
  EXPECT_EQ(mismatches, 0);
  // Guards against a font that yielded few or no outlines, for which the checks above would pass
  // without having tested much.
  ASSERT_GT(names.size(), 500u);
  const std::string ps = dir_.File("all.ps");
  ASSERT_TRUE(oracle::WriteFile(ps, driver));
  // Each drawing runs between gsave and grestore, so its shift by 1000 does not add to the next.
  // On a fixed page of 3000 by 3000 points this leaves room for coordinates from -1000 to 2000,
  // and the showpage in each exported file ends a page, which gives one box per glyph.
  const oracle::RESULT r = Gs({"-sDEVICE=bbox", "-dDEVICEWIDTHPOINTS=3000", "-dDEVICEHEIGHTPOINTS=3000",
                               "-dFIXEDMEDIA", ps});
  ASSERT_EQ(r.status, 0);
  // One page per drawing.
  std::vector<std::vector<double>> found;
  {
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
      // rfind with position 0 tests whether the line begins with this text. The output also holds
      // whole-number boxes and possibly error messages, which are passed over; 20 is the length of
      // the prefix.
      if (line.rfind("%%HiResBoundingBox: ", 0) != 0) continue;
      std::istringstream v(line.substr(20));
      std::vector<double> b(4);
      v >> b[0] >> b[1] >> b[2] >> b[3];
      found.push_back(b);
    }
  }
  // Must hold before the loop below indexes found by glyph. On failure the start of ghostscript's
  // output is shown, which contains its error messages because both streams are merged.
  ASSERT_EQ(found.size(), names.size()) << r.out.substr(0, 2000);
  int off = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    std::istringstream v(boxes[i]);
    std::vector<double> b(4);
    v >> b[0] >> b[1] >> b[2] >> b[3];
    bool ok = true;
    // The driver moved each drawing by 1000 points in x and y, so a written edge at 100 must be
    // found near 1100. One point of difference is allowed for the way the device measures ink.
    for (int k = 0; k < 4; ++k) ok = ok && std::fabs(b[size_t(k)] + 1000 - found[i][size_t(k)]) <= 1.0;
    if (!ok && ++off <= 5)
      ADD_FAILURE() << names[i] << ": written " << boxes[i] << ", found " << found[i][0] << " " << found[i][1]
                    << " " << found[i][2] << " " << found[i][3];
  }
  EXPECT_EQ(off, 0);
}

namespace {

// Ghostscript's black-and-white rendering of a drawing: one byte per pixel.
std::vector<uint8> Render(const std::string& dir, const std::string& file, int* w, int* h) {
  // Each call overwrites the same page file, which works because the pixels are in memory before
  // the function returns.
  const std::string out = dir + "/page.pbm";
  const oracle::RESULT r = Gs({"-sDEVICE=pbmraw", "-r72", "-g600x450", "-sOutputFile=" + out, file});
  EXPECT_EQ(r.status, 0) << r.out;
  std::istringstream in(oracle::ReadFile(out));
  std::string magic;
  in >> magic >> std::ws;
  while (in.peek() == '#') {
    std::string comment;
    std::getline(in, comment);
  }
  in >> *w >> *h;
  // Exactly one whitespace byte separates the height from the pixel data. Skipping whitespace in
  // general could swallow pixel bytes that happen to equal a blank or a line end, and would shift
  // the whole image.
  in.get();
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Rows are padded to whole bytes: 600 pixels take 75 bytes, and a width of 601 would take 76.
  const int row = (*w + 7) / 8;
  std::vector<uint8> bits;
  // Another format or a cut-off file gives an empty result, which the caller's size check then
  // reports.
  if (magic != "P4" || int(data.size()) < row * *h) return bits;
  // Within a byte the leftmost pixel is the highest bit, so x = 0 is shifted down by 7 and x = 7
  // by 0. In this format 1 is black.
  for (int y = 0; y < *h; ++y)
    for (int x = 0; x < *w; ++x) bits.push_back((uint8(data[size_t(y * row + x / 8)]) >> (7 - x % 8)) & 1);
  return bits;
}

// Pixels of a that b has nowhere within one pixel.
int Unmatched(const std::vector<uint8>& a, const std::vector<uint8>& b, int w, int h) {
  // Both images must have w * h entries, since b is indexed with the dimensions of a.
  int bad = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8 v = a[size_t(y * w + x)];
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int xx = x + dx, yy = y + dy;
          // Black and white pixels are treated alike, and neighbours outside the image are
          // skipped. An edge moved by one pixel still matches, while a black area of 5 by 5 pixels
          // that is blank in b counts 25.
          found = xx >= 0 && yy >= 0 && xx < w && yy < h && b[size_t(yy * w + xx)] == v;
        }
      bad += !found;
    }
  return bad;
}

}  // namespace

// Drawings of illustration programs with their own prolog: ghostscript
// renders each, and the imported outline, written again, renders the same.
TEST_F(EPS, IllustratorStyleDrawingsImportAsTheyRender) {
  struct CASE {
    const char* file;
    std::string outline;
  };
  const std::vector<CASE> cases = {
      {"letters.ai",
       "M 100 50|L 180 50|L 180 400|L 100 400|M 250 50|L 450 50|C 520 120 520 230 450 300|"
       "C 450 300 300 300 250 250|C 250 150 250 50 250 50|M 480 330 o|L 550 330|L 515 410"},
      {"twoletter.eps",
       "M 40 30|L 140 30|L 140 190|L 40 190|M 180 30|L 260 30|C 290 30 290 120 280 130|"
       "C 260 210 180 210 180 130"},
  };
  FONT font(true);
  // With EditScaleEPS at 0 and 1000 units per em, a point of the file is one font unit. The placed
  // outline can thus be exported with the default size and fall on the same pixels as its source.
  font.info.upm = 1000;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string source = std::string(KORVANE_TEST_DATA) + "/eps/" + c.file;
    std::unique_ptr<CONTOUR> drawing(ReadEPSFile(source.c_str(), 1));
    ASSERT_NE(drawing, nullptr);
    GLYPH placed(1);
    PlaceEPSDrawing(&font, &placed, drawing.get(), EPSPrecision());
    placed.UnselectAll();
    // The glyph's smoothness is its own (from the geometry).
    EXPECT_EQ(std::regex_replace(Dump(placed), std::regex(" s"), ""), c.outline);
    const std::string again = dir_.File("again.eps");
    ASSERT_TRUE(oracle::WriteFile(again, Export(placed)));
    int w = 0, h = 0, w2 = 0, h2 = 0;
    const std::vector<uint8> want = Render(dir_.File(""), source, &w, &h);
    const std::vector<uint8> got = Render(dir_.File(""), again, &w2, &h2);
    // The sizes are asserted before Unmatched indexes one image with the dimensions of the other.
    ASSERT_EQ(want.size(), size_t(w) * size_t(h));
    ASSERT_EQ(got.size(), want.size());
    int black = 0;
    for (uint8 v : want) black += v;
    // Two blank pages would match perfectly, so the source must have put a fair amount of ink on
    // the page.
    EXPECT_GT(black, 5000);
    EXPECT_EQ(Unmatched(want, got, w, h), 0);
    // Both directions are needed. A one-pixel line that is in got but not in want escapes the
    // first call, because each white pixel of want finds white right beside that line; in this
    // call the line's black pixels find no partner.
    EXPECT_EQ(Unmatched(got, want, w, h), 0);
  }
}
