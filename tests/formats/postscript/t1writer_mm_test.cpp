// The Type 1 writer with all masters: the multiple-master dictionaries and
// procedures as texts, then fonts of 2, 4 and 8 masters (hints, hint
// replacement, stem triplets, an accented composite, blues) written as PFB
// and PFA and checked with t1lint, t1disasm, fontTools, FreeType's
// multiple-master interface, our own reader and ghostscript, which also
// runs the procedures themselves.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "formats/postscript/t1reader.h"
#include "formats/postscript/t1writer.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/options.h"
#include "model/strings.h"
#include "oracle_run.h"
#include "tests/formats/postscript/t1writer_fixture.h"
#include "tests/model/font_fixture.h"
#include "tests/support/system_files.h"

namespace {

namespace fs = std::filesystem;

// The writer takes its time from this function, so files written at different moments cannot
// differ by the clock; the PFB and PFA disassemblies are compared for equality below.
std::time_t FixedClock() { return 1798243200; }

// The texts the export terminal is handed.
std::string g_clear, g_private;
// Both texts are replaced at each write, so a test has to copy g_clear and g_private before it
// writes another font.
int Capture(T1ETERMINALRECORD* r) {
  g_clear = r->clearText;
  g_private = r->privateText;
  return 1;
}

// Writes one font through a writer of its own and returns WriteFont's result, 1 where the callers
// expect success. With T1MM_KEEP set, the file is also copied into that directory, which must
// exist, since copy_file throws on failure; a later write of the same file name replaces the kept
// one.
int WriteAll(FONT* f, const std::string& path, bool pfa, int16* error = nullptr) {
  T1ESTREAM w(path.c_str(), pfa);
  w.SetClock(FixedClock);
  w.SetTerminal(Capture);
  const int r = w.WriteFont(f, 0, nullptr);
  if (error) *error = w.error;
  if (const char* keep = std::getenv("T1MM_KEEP"))
    fs::copy_file(path, std::string(keep) + "/" + fs::path(path).filename().string(),
                  fs::copy_options::overwrite_existing);
  return r;
}

// Turns each carriage return into a newline, one for one, so the expected texts can be written
// with \n alone. A CR LF pair would come out as two newlines.
std::string Lines(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == '\r') c = '\n';
  return out;
}

// Plain substring search, so spacing counts. An expected text with \n at both ends matches whole
// lines only.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A font of two masters at 0 and 1 on one axis, with the given design map.
std::unique_ptr<FONT> OneAxis(const char* axis, std::vector<std::pair<double, double>> map) {
  // The two-master font brings a Weight axis and a weight vector at a third of the axis; the name,
  // the map and the vector are then replaced, and the glyphs and blues stay as they are.
  auto f = t1test::MultipleMasterFont(2);
  MM_DESIGN& d = *f->axis;
  // The name lives in an array inside the axis, so snprintf cuts a longer one to its size and
  // keeps the terminator.
  std::snprintf(d.axes[0]->name, sizeof d.axes[0]->name, "%s", axis);
  d.mapCount[0] = int32(map.size());
  for (size_t k = 0; k < map.size(); ++k) {
    d.designMap[0][k][0] = map[k].first;
    d.designMap[0][k][1] = map[k].second;
  }
  // The weights are set directly, not worked out from the map, so every map given to this function
  // yields the same vector. They add up to 1, and the 0.25 of master 1 is the number $Blend must
  // show.
  f->info.weight_vector.x[0] = f->info.weight_vector.y[0] = 0.75;
  f->info.weight_vector.x[1] = f->info.weight_vector.y[1] = 0.25;
  return f;
}

// The caller's arguments come last, after the switches they depend on. -q keeps the banner out of
// the output, which one test compares exactly; -dNOPAUSE and -dBATCH stop ghostscript from waiting
// after a page or at its prompt; -dNOSAFER lets a program run font files by path.
oracle::RESULT Gs(const std::vector<std::string>& args) {
  // Ghostscript's own Type 1 interpreter: its FreeType bridge refuses
  // multiple-master fonts of other than four masters.
  std::vector<std::string> argv = {sysfiles::kGs, "-q", "-dNOPAUSE", "-dBATCH", "-dNOSAFER", "-dDisableFAPI=true"};
  argv.insert(argv.end(), args.begin(), args.end());
  return oracle::Run(argv);
}

// gtest builds a new fixture for each test, so the option tables and the temporary directory are
// not shared between tests.
class T1WriterMM : public ::testing::Test {
 protected:
  fonttest::Tables tables_;
  oracle::TEMPDIR dir_;
};

}  // namespace

TEST_F(T1WriterMM, DictionariesOfTwoMastersOnAWeightAxis) {
  auto f = OneAxis("Weight", {{200, 0}, {900, 1}});
  ASSERT_EQ(WriteAll(f.get(), dir_.File("two.pfb"), false), 1);
  const std::string clear = Lines(g_clear), priv = Lines(g_private);
  EXPECT_TRUE(Has(clear, "\n17 dict begin\n")) << clear;
  // One inner array per master, one number per axis: master 0 at 0 and master 1 at 1.
  EXPECT_TRUE(Has(clear, "/BlendDesignPositions [[0 ][1 ]] def\n"));
  EXPECT_TRUE(Has(clear, "/BlendDesignMap [[[200 0 ][900 1 ]]] def\n"));
  EXPECT_TRUE(Has(clear, "/BlendAxisTypes [/Weight ] def\n"));
  EXPECT_TRUE(Has(clear, "/Weight (All) readonly def\n"));
  EXPECT_TRUE(Has(clear, "/WeightVector [0.7500 0.2500 ] def\n"));
  EXPECT_TRUE(Has(clear, "/FullName (Korvane MM) readonly def\n"));
  EXPECT_TRUE(Has(clear, "/FontName /KorvaneMM def\n"));
  // With two masters the stack holds master 0's value and the difference of master 1. The
  // difference is scaled by master 1's weight and added: 100 and 40 give 100 + 0.25 * 40 = 110.
  EXPECT_TRUE(Has(clear, "/$Blend { 0.2500 mul add } bind def\n"));
  // Maps a design value to the range 0 to 1: 550 gives (550 - 200) / 700 = 0.5.
  EXPECT_TRUE(Has(clear, "/NormalizeDesignVector {\n200 sub 700 div\n} bind def\n"));
  // Turns the normalized value x into the weights 1 - x and x, master 0's deeper on the stack:
  // 0.25 leaves 0.75 0.25.
  EXPECT_TRUE(Has(clear, "/ConvertDesignVector {\ndup 1 exch sub exch\n} bind def\n"));
  // Each pair is one edge of the box in masters 0 and 1. The O's 650 becomes 650 * 1.3 = 845 in
  // the heavy master, and the top of 950 is the acute's 700 raised by Eacute's shift of 250.
  EXPECT_TRUE(Has(clear, "/Blend 3 dict dup begin\n/FontBBox {{ 50 65 } { 0 0 } { 650 845 } { 950 950 }} def\n"));
  EXPECT_TRUE(Has(clear, "/Private 14 dict def\nend def\n"));
  EXPECT_TRUE(Has(clear, "11 pop"));
  EXPECT_TRUE(Has(clear, "/$mmff_origfindfont where {"));
  EXPECT_TRUE(Has(clear, "currentdict end\ncurrentfile eexec\n"));

  EXPECT_TRUE(Has(priv, "dup /Private 22 dict dup begin\n")) << priv;
  // The begin on Blend's Private dictionary makes it the current one, so the per-master arrays
  // that follow are defined there.
  EXPECT_TRUE(Has(priv, "/ForceBoldThreshold 0.50000 def\n3 index /Blend get /Private get begin\n"));
  // Grouped by value, not by master: each inner array holds one blue edge in both masters. The
  // pairs are equal because the weight axis moves x only.
  EXPECT_TRUE(Has(priv, "/BlueValues [[ -15 -15 ][ 0 0 ][ 700 700 ][ 715 715 ]] def\n"));
  EXPECT_TRUE(Has(priv, "/OtherBlues [[ -250 -250 ][ -235 -235 ]] def\n"));
  EXPECT_TRUE(Has(priv, "/BlueScale [0.03963 0.04063 ] def\n"));
  EXPECT_TRUE(Has(priv, "/BlueShift [ 7 7 ] def\n/BlueFuzz [ 1 1 ] def\n"));
  EXPECT_TRUE(Has(priv, "/ForceBold [false true ] def\n"));
  // StdHW comes from 50 + 10 * m, and StdVW from a stem of 80 placed in each master, 80 and 80 *
  // 1.3 = 104.
  EXPECT_TRUE(Has(priv, "/StdHW [[ 50 60 ]] def\n/StdVW [[ 80 104 ]] def\n"));
  EXPECT_TRUE(Has(priv, "/StemSnapH [[ 50 60 ][ 90 100 ]] def\n/StemSnapV [[ 80 104 ][ 120 156 ]] def\n"));
  // The empty procedures keep the places up to 13, so the blends start at OtherSubr 14, for 1, 2,
  // 3, 4 and 6 values. Take the one for two values, with d1 d0 v1 v0 on the stack, v0 on top: exch
  // and 4 -1 roll bring v1 and d1 together, the first $Blend makes b1, then exch and 3 2 roll do
  // the same for v0 and d0. This leaves b1 b0, so the first value is popped first.
  EXPECT_TRUE(Has(priv, "} executeonly\n{ } { } { } { } { } { } { } { } { } { }\n"
                        "{ 2 1 roll $Blend } bind\n"
                        "{ exch 4 -1 roll $Blend exch 3 2 roll $Blend } bind\n"
                        "{ 3 -1 roll 6 -1 roll $Blend 3 -1 roll 5 -1 roll $Blend 3 -1 roll 4 3 roll $Blend } bind\n"
                        "{ 4 -1 roll 8 -1 roll $Blend 4 -1 roll 7 -1 roll $Blend 4 -1 roll 6 -1 roll $Blend "
                        "4 -1 roll 5 -1 roll $Blend } bind\n"
                        "{ 6 -1 roll 12 -1 roll $Blend 6 -1 roll 11 -1 roll $Blend 6 -1 roll 10 -1 roll $Blend "
                        "6 -1 roll 9 -1 roll $Blend 6 -1 roll 8 -1 roll $Blend 6 -1 roll 7 -1 roll $Blend } bind\n"
                        "] noaccess def\n"))
      << priv;
}

TEST_F(T1WriterMM, DesignMapsAxisNamesAndOtherSubrsByMasterCount) {
  // A map of three points: nested tests, every segment the map's own line.
  {
    auto f = OneAxis("WEIGHT", {{0, 0}, {400, 0.3}, {1000, 1}});
    ASSERT_EQ(WriteAll(f.get(), dir_.File("three.pfb"), false), 1);
    const std::string clear = Lines(g_clear);
    // The first segment has 400 / 0.3 = 1333.33333 units to 1, the second 600 / 0.7 = 857.14286
    // and starts from 0.3. A design value of 700 gives 300 / 857.14286 + 0.3 = 0.65.
    EXPECT_TRUE(Has(clear, "/NormalizeDesignVector {\ndup 400 le { 0 sub 1333.33333 div } {\n"
                           "400 sub 857.14286 div 0.30000 add } ifelse\n} bind def\n"))
        << clear;
    EXPECT_TRUE(Has(clear, "/BlendDesignMap [[[0 0 ][400 0.300 ][1000 1 ]]] def\n"));
    // The axis was named WEIGHT: the weight axis is recognized whatever its case and written in
    // the standard spelling.
    EXPECT_TRUE(Has(clear, "/BlendAxisTypes [/Weight ] def\n"));
    EXPECT_TRUE(Has(clear, "/Weight (All) readonly def\n"));
  }
  // No weight axis: the font's weight name; other axis names as they are.
  {
    // The breakpoint 500 is given twice, which makes a segment of no length. Its slope would
    // divide by zero, so the expected procedure drops the value and pushes the constant 0.5
    // instead.
    auto f = OneAxis("Serif", {{0, 0}, {500, 0.5}, {500, 0.5}, {1000, 1}});
    SetString(&f->info.weight, "Book");
    ASSERT_EQ(WriteAll(f.get(), dir_.File("serif.pfb"), false), 1);
    const std::string clear = Lines(g_clear);
    EXPECT_TRUE(Has(clear, "/BlendAxisTypes [/Serif ] def\n"));
    EXPECT_TRUE(Has(clear, "/Weight (Book) readonly def\n"));
    // A flat segment and three levels of nesting.
    EXPECT_TRUE(Has(clear, "dup 500 le { 0 sub 1000.00000 div } {\ndup 500 le { pop 0.50000 } {\n"
                           "500 sub 1000.00000 div 0.50000 add } ifelse\n} ifelse\n"))
        << clear;
  }
  // Four masters: OtherSubrs 14-17 only, blend subroutines 5-8 only.
  {
    auto f = t1test::MultipleMasterFont(4);
    const std::string file = dir_.File("four.pfb");
    ASSERT_EQ(WriteAll(f.get(), file, false), 1);
    const std::string priv = Lines(g_private);
    // The arguments lie with master 0's value on top. 4 1 roll sinks it beneath its three
    // differences, where $Blend expects the value it adds to.
    EXPECT_TRUE(Has(priv, "{ 4 1 roll $Blend } bind\n{ exch 8 -3 roll $Blend exch 5 2 roll $Blend } bind\n"));
    EXPECT_TRUE(Has(priv, "{ 4 -1 roll 16 -3 roll $Blend 4 -1 roll 13 -3 roll $Blend 4 -1 roll 10 -3 roll "
                          "$Blend 4 -1 roll 7 -3 roll $Blend } bind\n] noaccess def\n"))
        << priv;
    // This would be the start of the procedure for six values, which two masters have and four do
    // not.
    EXPECT_FALSE(Has(priv, "{ 6 -1 roll"));
    const std::string clear = Lines(g_clear);
    // Master m takes bit a of its number as its position on axis a, so the first axis changes
    // fastest: master 1 is 1 0 and master 2 is 0 1.
    EXPECT_TRUE(Has(clear, "/BlendDesignPositions [[0 0 ][1 0 ][0 1 ][1 1 ]] def\n"));
    EXPECT_TRUE(Has(clear, "/BlendAxisTypes [/Weight /Width ] def\n"));
    // Width lies on top of the stack, so one exch brings weight up to be normalized and a second
    // brings width back, which also restores the axis order. Weight 400 gives 200 / 666.66667 =
    // 0.3, width 500 gives 200 / 400 = 0.5.
    EXPECT_TRUE(Has(clear, "/NormalizeDesignVector {\nexch dup 400 le { 200 sub 666.66667 div } {\n"
                           "400 sub 714.28571 div 0.30000 add } ifelse\nexch 300 sub 400 div\n} bind def\n"))
        << clear;
    // Each line makes one master's weight as a product over the axes, and 3 1 roll stores it
    // beneath the two coordinates, which the final pops remove. From 0.3 and 0.5 come 0.35, 0.15,
    // 0.35 and 0.15, which add up to 1.
    EXPECT_TRUE(Has(clear, "/ConvertDesignVector {\n1 2 index sub 1 2 index sub mul 3 1 roll\n"
                           "1 index 1 2 index sub mul 3 1 roll\n1 2 index sub 1 index mul 3 1 roll\n"
                           "1 index 1 index mul 3 1 roll\npop pop\n} bind def\n"))
        << clear;
    // Charstrings are encrypted in the file, so the calls they make are looked for in the
    // disassembly.
    const std::string text = oracle::Run({sysfiles::kT1Disasm, file}).out;
    // Subroutine s calls OtherSubr s + 9.
    for (int s = 5; s <= 9; ++s)
      EXPECT_EQ(Has(text, " " + std::to_string(s + 9) + " callothersubr"), s <= 8) << s;
    EXPECT_TRUE(Has(text, "8 callsubr")) << "the four-value blend of a curve";
    EXPECT_FALSE(Has(text, "9 callsubr"));
  }
  // Eight masters: OtherSubrs 14 and 15 only.
  {
    auto f = t1test::MultipleMasterFont(8);
    ASSERT_EQ(WriteAll(f.get(), dir_.File("eight.pfb"), false), 1);
    const std::string priv = Lines(g_private);
    EXPECT_TRUE(Has(priv, "{ 8 1 roll $Blend } bind\n{ exch 16 -7 roll $Blend exch 9 2 roll $Blend } bind\n"
                          "] noaccess def\n"))
        << priv;
    const std::string clear = Lines(g_clear);
    EXPECT_TRUE(Has(clear, "/BlendAxisTypes [/Weight /Width /OpticalSize ] def\n"));
    // With three axes, 3 2 roll brings the deepest coordinate to the top. Done once for each axis,
    // it leaves all three normalized and in their first order.
    EXPECT_TRUE(Has(clear, "/NormalizeDesignVector {\n3 2 roll dup 400 le"));
    EXPECT_TRUE(Has(clear, "\n3 2 roll 6 sub 66 div\n"));
  }
}

namespace {

// The points of a glyph's outline, contour by contour, as FreeType gives
// them: a last point on the contour's start is left out.
using POINTS = std::vector<std::vector<std::pair<long, long>>>;

// Meant for an instance of one master: only master 0 of each node is read. The outline has to come
// out in FreeType's point order to be compared with FreeTypePoints.
POINTS ModelPoints(FONT& font, int32 index) {
  // Components are resolved in a copy, so the font's own glyph keeps them.
  GLYPH copy(font.GetGlyph(index));
  copy.Decompose(font.glyphs.get(), 1);
  POINTS out;
  for (int i = 0; i < copy.count; ++i) {
    const NODE* n = copy.GetNode(i);
    auto pt = [&](int k) { return std::pair<long, long>(n->Point(k, 0, 1).x, n->Point(k, 0, 1).y); };
    if (n->Type() == nMOVE) out.emplace_back();
    // Nodes before the first move belong to no contour and are passed over.
    if (out.empty()) continue;
    // A node stores its end point at index 0 and its control points at 1 and 2, while FreeType
    // lists a curve's control points before its end, hence 1, 2, 0.
    if (n->Type() == nCURVE) {
      out.back().push_back(pt(1));
      out.back().push_back(pt(2));
    }
    out.back().push_back(pt(0));
  }
  // FreeType may or may not repeat the start of a closed contour at its end. Both functions drop
  // such a point, so the counts agree; a contour of a single point is kept.
  for (auto& c : out)
    if (c.size() > 1 && c.back() == c.front()) c.pop_back();
  return out;
}

// Returns the outline in font units. When the glyph fails to load, the result is empty and
// *advance is untouched, so the caller sets a value there that its width check rejects.
POINTS FreeTypePoints(FT_Face face, const char* name, long* advance) {
  POINTS out;
  // An unknown name gives index 0, the .notdef glyph, and so shows up as a wrong outline rather
  // than as a load error.
  const FT_UInt gi = FT_Get_Name_Index(face, const_cast<char*>(name));
  if (FT_Load_Glyph(face, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) return out;
  *advance = face->glyph->metrics.horiAdvance;
  const FT_Outline& o = face->glyph->outline;
  int start = 0;
  // o.contours[c] is the index of the contour's last point, inclusive, so the next contour starts
  // one after it.
  for (int c = 0; c < o.n_contours; ++c) {
    out.emplace_back();
    for (int i = start; i <= o.contours[c]; ++i) out.back().emplace_back(o.points[i].x, o.points[i].y);
    if (out.back().size() > 1 && out.back().back() == out.back().front()) out.back().pop_back();
    start = o.contours[c] + 1;
  }
  return out;
}

// Contours and points must match in number and order; only the coordinates may differ, by one
// unit, since the two sides round their blends separately.
bool Near(const POINTS& a, const POINTS& b) {
  if (a.size() != b.size()) return false;
  for (size_t c = 0; c < a.size(); ++c) {
    if (a[c].size() != b[c].size()) return false;
    for (size_t i = 0; i < a[c].size(); ++i)
      if (std::labs(a[c][i].first - b[c][i].first) > 1 || std::labs(a[c][i].second - b[c][i].second) > 1)
        return false;
  }
  return true;
}

std::string Show(const POINTS& p) {
  std::ostringstream s;
  for (const auto& c : p) {
    s << "|";
    for (const auto& [x, y] : c) s << " " << x << "," << y;
  }
  return s.str();
}

// A black-and-white rendering by ghostscript: width, height and one byte
// per pixel (1 black).
struct BITMAP {
  // The default is an empty bitmap, which Render also returns for bad output. Pixel (x, y) is at
  // bits[y * w + x].
  int w = 0, h = 0;
  std::vector<uint8> bits;
};

// Page and output go to the same two names at each call, so the picture is read into memory before
// the next rendering replaces it. A failed run is recorded but does not end the test here.
BITMAP Render(const std::string& dir, const std::string& program) {
  BITMAP b;
  const std::string ps = dir + "/page.ps", out = dir + "/page.pbm";
  oracle::WriteFile(ps, program);
  // At 72 dpi one PostScript unit is one pixel. AEO at 120 units takes 1850 * 0.12 = 222 pixels in
  // master 0 and at most half as much again in the widest, so it fits the 600.
  oracle::RESULT r = Gs({"-sDEVICE=pbmraw", "-r72", "-g600x300", "-sOutputFile=" + out, ps});
  EXPECT_EQ(r.status, 0) << r.out;
  std::istringstream in(oracle::ReadFile(out));
  std::string magic;
  in >> magic >> std::ws;
  // A PBM header may have comment lines between the magic number and the size.
  while (in.peek() == '#') {
    std::string comment;
    std::getline(in, comment);
  }
  in >> b.w >> b.h;
  // Exactly one white space byte separates the header from the pixels. Skipping more could swallow
  // a pixel byte that happens to look like white space.
  in.get();
  // Rows are padded to whole bytes: 600 pixels take 75 bytes, 10 pixels take 2.
  const int row = (b.w + 7) / 8;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (magic != "P4" || int(data.size()) < row * b.h) return BITMAP();
  // The leftmost pixel is the highest bit of its byte: x = 10 is bit 5 of the row's second byte.
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x)
      b.bits.push_back((uint8(data[size_t(y * row + x / 8)]) >> (7 - x % 8)) & 1);
  return b;
}

// Pixels of a that b has nowhere within one pixel; and the black pixels.
int Unmatched(const BITMAP& a, const BITMAP& b, int* black) {
  // White pixels are matched as well as black ones. One direction is not enough: a lone black dot
  // only in b goes unnoticed, as the white pixel of a finds white next to it, but with the bitmaps
  // exchanged the dot has no match.
  int bad = 0;
  *black = 0;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) {
      const uint8 v = a.bits[size_t(y * a.w + x)];
      *black += v;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int xx = x + dx, yy = y + dy;
          // Places outside b never match, so a picture larger than b, or an empty b, gives
          // unmatched pixels.
          found = xx >= 0 && yy >= 0 && xx < b.w && yy < b.h && b.bits[size_t(yy * b.w + xx)] == v;
        }
      bad += !found;
    }
  return bad;
}

// The parameter is the number of masters.
class T1WriterMMFonts : public ::testing::TestWithParam<int> {
 protected:
  fonttest::Tables tables_;
  oracle::TEMPDIR dir_;
};

}  // namespace

TEST_P(T1WriterMMFonts, GeneratedByTypeAndReadByEveryOutsideReader) {
  const int masters = GetParam();
  std::unique_ptr<FONT> f = t1test::MultipleMasterFont(masters);
  // The current instance at integral design values, so FreeType can be
  // asked for it too; on the weight axis within the first segment of its
  // map: FreeType 2.12 leaves out the lower breakpoint's normalized value
  // when it interpolates further segments (ghostscript checks those below).
  const double current[4] = {300, 400, 28, 0};
  // Replaces the instance the font was built with. Weight 300 normalizes to 100 / 700 = 1/7 with
  // two masters, and to 100 / 666.67 = 0.15 where the map has three points.
  f->axis->GetWeightVector(current, &f->info.weight_vector);
  // AFM and PFM files are asked for on purpose: without that, their absence below would prove
  // nothing about writing all masters.
  tables_.Options().exportSettings.T1AFM = 1;
  tables_.Options().exportSettings.T1PFM = 1;
  FONTLIST list;
  list.interactive = 0;
  const std::string pfb = dir_.File("mm.pfb"), pfa = dir_.File("mm.pfa");
  // WriteFontFile makes its writer itself, so the clock goes in through the hook. The hook
  // outlives this test and is cleared after the two writes.
  fileops::Hooks().type1WriteClock = FixedClock;
  ASSERT_EQ(list.WriteFontFile(f.get(), pfb.c_str(), 0, kFilePFBAllMasters, -1), kWriteOK);
  ASSERT_EQ(list.WriteFontFile(f.get(), pfa.c_str(), 0, kFilePFAAllMasters, -1), kWriteOK);
  fileops::Hooks().type1WriteClock = nullptr;
  // All masters bring their MMM file only.
  EXPECT_TRUE(fs::exists(dir_.File("mm.mmm")));
  EXPECT_FALSE(fs::exists(dir_.File("mm.afm")));
  EXPECT_FALSE(fs::exists(dir_.File("mm.pfm")));
  if (const char* keep = std::getenv("T1MM_KEEP")) {
    fs::copy_file(pfb, std::string(keep) + "/mm" + std::to_string(masters) + ".pfb",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(pfa, std::string(keep) + "/mm" + std::to_string(masters) + ".pfa",
                  fs::copy_options::overwrite_existing);
  }

  // t1utils and lcdf-typetools.
  const oracle::RESULT text = oracle::Run({sysfiles::kT1Disasm, pfb});
  EXPECT_EQ(text.status, 0);
  // PFB and PFA differ in how they wrap the font, not in its content, so the disassemblies must be
  // the same text.
  EXPECT_EQ(text.out, oracle::Run({sysfiles::kT1Disasm, pfa}).out);
  for (const std::string& file : {pfb, pfa}) {
    const oracle::RESULT lint = oracle::Run({sysfiles::kT1Lint, file});
    EXPECT_EQ(lint.status, 0) << file;
    EXPECT_EQ(lint.out, "") << file;
  }
  // fontTools parses both and decompiles every charstring and subroutine.
  for (const std::string& file : {pfb, pfa}) {
    const oracle::RESULT ft = oracle::Python(
        "import sys\nfrom fontTools.t1Lib import T1Font\nf = T1Font(sys.argv[1]); f.parse()\n"
        "cs = f.font['CharStrings']\nfor n in cs.keys(): cs[n].decompile()\n"
        "for s in f.font['Private']['Subrs']: s.decompile()\n"
        "print(f.font['FontName'], len(cs), len(f.font['WeightVector']),"
        " ' '.join(f.font['FontInfo']['BlendAxisTypes']))\n",
        {file});
    EXPECT_EQ(ft.status, 0) << file;
    std::string axes;
    for (int a = 0; a < f->axis->axisCount; ++a) axes += (a ? " " : "") + std::string(f->axis->axes[a]->name);
    EXPECT_EQ(ft.out, "KorvaneMM " + std::to_string(f->GlyphCount()) + " " + std::to_string(masters) + " " +
                          axes + "\n");
  }

  // FreeType: the design space, and the outline at every master and at the
  // current instance against the model's instance there.
  {
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, pfb.c_str(), 0, &face), 0);
    EXPECT_TRUE(FT_HAS_MULTIPLE_MASTERS(face));
    FT_Multi_Master mm;
    ASSERT_EQ(FT_Get_Multi_Master(face, &mm), 0);
    const MM_DESIGN& d = *f->axis;
    EXPECT_EQ(int(mm.num_axis), d.axisCount);
    EXPECT_EQ(int(mm.num_designs), masters);
    for (int a = 0; a < d.axisCount; ++a) {
      EXPECT_STREQ(mm.axis[a].name, d.axes[a]->name);
      EXPECT_EQ(mm.axis[a].minimum, long(d.designMap[a][0][0]));
      EXPECT_EQ(mm.axis[a].maximum, long(d.designMap[a][d.mapCount[a] - 1][0]));
    }
    // Design coordinates to visit: each master's corner, then the current instance. A corner is
    // the first or last breakpoint of each axis map, so master 2 of four is at weight 200 and
    // width 700.
    std::vector<std::vector<double>> positions;
    for (int m = 0; m < masters; ++m) {
      std::vector<double> p;
      for (int a = 0; a < d.axisCount; ++a)
        p.push_back(d.designMap[a][t1test::MasterCorner(m, a) > 0 ? d.mapCount[a] - 1 : 0][0]);
      positions.push_back(p);
    }
    positions.push_back(std::vector<double>(current, current + d.axisCount));
    for (const std::vector<double>& p : positions) {
      // FreeType takes these design coordinates as whole numbers, which is why the current
      // instance was put at integral values.
      FT_Long coords[4];
      double design[4] = {0, 0, 0, 0};
      for (size_t a = 0; a < p.size(); ++a) {
        coords[a] = FT_Long(p[a]);
        design[a] = p[a];
      }
      ASSERT_EQ(FT_Set_MM_Design_Coordinates(face, FT_UInt(p.size()), coords), 0);
      WEIGHTVECTOR wv;
      d.GetWeightVector(design, &wv);
      std::unique_ptr<FONT> instance = f->MakeInstance(&wv, true);
      ASSERT_NE(instance, nullptr);
      for (int32 g = 0; g < instance->GlyphCount(); ++g) {
        GLYPH* glyph = instance->GetGlyph(g);
        // Stays -1 if the glyph does not load, which then fails the width check too.
        long advance = -1;
        const POINTS got = FreeTypePoints(face, glyph->GetName(), &advance);
        const POINTS want = ModelPoints(*instance, g);
        EXPECT_TRUE(Near(got, want)) << glyph->GetName() << " at " << p[0] << "\n got" << Show(got) << "\nwant"
                                     << Show(want);
        EXPECT_LE(std::labs(advance - glyph->Metrics(0).x), 1) << glyph->GetName();
      }
    }
    // The font's own weight vector as FreeType's weight vector.
    {
      FT_Fixed weights[16];
      // FreeType's weights are 16.16 numbers: 0.25 becomes 16384.
      for (int m = 0; m < masters; ++m) weights[m] = FT_Fixed(std::lround(f->info.weight_vector.x[m] * 65536));
      const FT_Error e = FT_Set_MM_WeightVector(face, FT_UInt(masters), weights);
      EXPECT_EQ(e, 0) << "FT_Set_MM_WeightVector";
      std::unique_ptr<FONT> instance = f->MakeInstance(&f->info.weight_vector, true);
      // Without a vector set in the face the comparison would mean nothing, so an error skips the
      // glyphs.
      for (int32 g = 0; e == 0 && g < instance->GlyphCount(); ++g) {
        long advance = -1;
        const POINTS got = FreeTypePoints(face, instance->GetGlyph(g)->GetName(), &advance);
        EXPECT_TRUE(Near(got, ModelPoints(*instance, g))) << instance->GetGlyph(g)->GetName() << Show(got);
      }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }

  // Our own reader: the same design space, outlines, widths, hints and
  // per-master blues.
  for (const std::string& file : {pfb, pfa}) {
    std::unique_ptr<FONT> back;
    T1ISTREAM r(file.c_str());
    ASSERT_EQ(r.ReadFont(back, nullptr, 0), 1) << file << " error " << r.error;
    ASSERT_EQ(back->Masters(), masters);
    ASSERT_EQ(back->axis->axisCount, f->axis->axisCount);
    for (int a = 0; a < f->axis->axisCount; ++a) {
      ASSERT_EQ(back->axis->mapCount[a], f->axis->mapCount[a]);
      for (int k = 0; k < f->axis->mapCount[a]; ++k) {
        EXPECT_DOUBLE_EQ(back->axis->designMap[a][k][0], f->axis->designMap[a][k][0]);
        EXPECT_NEAR(back->axis->designMap[a][k][1], f->axis->designMap[a][k][1], 1e-9);
      }
    }
    for (int m = 0; m < masters; ++m) {
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(back->masterSet.masters[m].blue_values[k], f->masterSet.masters[m].blue_values[k]) << m;
      EXPECT_EQ(back->masterSet.masters[m].stem_snap_v[1], f->masterSet.masters[m].stem_snap_v[1]) << m;
      EXPECT_EQ(back->masterSet.masters[m].force_bold != 0, f->masterSet.masters[m].force_bold != 0) << m;
      // The file has the weights to four decimals, so up to 0.00005 is lost in each.
      EXPECT_NEAR(back->info.weight_vector.x[m], f->info.weight_vector.x[m], 1e-4);
    }
    // Eacute's accent shift differs between masters, so it is written as an outline and has to
    // equal the decomposed original.
    for (const char* name : {".notdef", "A", "E", "O", "acute", "Eacute"}) {
      int32 gi = -1, bi = -1;
      ASSERT_TRUE(f->FindGlyph(name, &gi, false));
      ASSERT_TRUE(back->FindGlyph(name, &bi, false)) << name;
      GLYPH* want = f->GetGlyph(gi);
      GLYPH copy(want);
      copy.Decompose(f->glyphs.get(), 1);
      // Composites of one shift in every master come back as components.
      GLYPH gotCopy(back->GetGlyph(bi));
      gotCopy.Decompose(back->glyphs.get(), 1);
      GLYPH* got = &gotCopy;
      ASSERT_EQ(got->masters, masters);
      // Unlike the FreeType comparison, this one allows no tolerance: the masters themselves are
      // read back, and nothing is interpolated.
      ASSERT_EQ(got->count, copy.count) << name;
      for (int m = 0; m < masters; ++m) {
        EXPECT_EQ(got->Metrics(m).x, want->Metrics(m).x) << name << " " << m;
        for (int i = 0; i < copy.count; ++i) {
          const NODE* a = copy.GetNode(i);
          const NODE* b = got->GetNode(i);
          ASSERT_EQ(a->Type(), b->Type()) << name;
          for (int k = 0; k < (a->Type() == nCURVE ? 3 : 1); ++k) {
            EXPECT_EQ(a->Point(k, m, masters).x, b->Point(k, m, masters).x) << name << " node " << i;
            EXPECT_EQ(a->Point(k, m, masters).y, b->Point(k, m, masters).y) << name << " node " << i;
          }
        }
      }
      // A is left out because hint replacement splits its hints into sets; it is looked at
      // separately after the loop.
      if (want->hints && std::strcmp(name, "A") != 0) {
        ASSERT_NE(got->hints, nullptr) << name;
        for (int dir = 1; dir <= 2; ++dir) {
          const EXARRAY<SHINT>* h = want->hints->Hints(dir);
          const EXARRAY<SHINT>* hb = got->hints->Hints(dir);
          ASSERT_EQ(hb->count, h->count) << name << " dir " << dir;
          // Stem triplets come back in position order.
          auto stems = [&](const EXARRAY<SHINT>* list) {
            // The list holds count * masters entries, a hint's masters side by side, so hint k in
            // master m is items[k * masters + m]. Each hint becomes one row over all masters and
            // the rows are sorted, so only the order of hints is ignored.
            std::vector<std::vector<std::pair<int, int>>> out;
            for (int32 k = 0; k < list->count; ++k) {
              out.emplace_back();
              for (int m = 0; m < masters; ++m)
                out.back().emplace_back(list->items[k * masters + m].position, list->items[k * masters + m].width);
            }
            std::sort(out.begin(), out.end());
            return out;
          };
          EXPECT_EQ(stems(hb), stems(h)) << name << " dir " << dir;
        }
      }
    }
    // The glyph with hint replacement keeps its hint sets.
    int32 ai = -1;
    ASSERT_TRUE(back->FindGlyph("A", &ai, false));
    ASSERT_NE(back->GetGlyph(ai)->hints, nullptr);
    EXPECT_GT(back->GetGlyph(ai)->hints->replace.count, 0);
  }

  // ghostscript: the font's own instance and a named instance through the
  // findfont of the font, against the same instances written as single
  // masters.
  {
    WEIGHTVECTOR named;
    // Weight 700 lies past the middle breakpoint of the three-point map: 300 / 714.28571 + 0.3 =
    // 0.72. This covers the segment that the FreeType comparison avoids.
    const double design[4] = {700, 600, 50, 0};
    f->axis->GetWeightVector(design, &named);
    const std::string own = dir_.File("own.pfa"), other = dir_.File("named.pfa");
    {
      // The writer's scope ends before ghostscript opens the file. The null weight vector selects
      // the font's own instance, while the next block passes the named one.
      T1ESTREAM w(own.c_str(), true);
      ASSERT_EQ(w.WriteSingleMasterFont(f.get(), 0, nullptr, nullptr), 1);
    }
    {
      T1ESTREAM w(other.c_str(), true);
      ASSERT_EQ(w.WriteSingleMasterFont(f.get(), 0, &named, nullptr), 1);
    }
    // The name asks for an instance by its design values, one per axis, each followed by an
    // underscore: /KorvaneMM_700_600_ with four masters.
    std::string request = "/KorvaneMM_";
    for (int a = 0; a < f->axis->axisCount; ++a) request += std::to_string(int(design[a])) + "_";
    const std::string show = " 120 scalefont setfont 20 100 moveto (AEO) show ";
    auto page = [&](const std::string& file, const std::string& name) {
      return "(" + file + ") run " + name + " findfont" + show + "showpage\n";
    };
    // The single-master files define their font under the instance name, so the page has to look
    // it up by the same name.
    auto instanceName = [&](const WEIGHTVECTOR* wv) {
      char buf[256];
      f->axis->MakeInstanceName(buf, sizeof buf, "KorvaneMM", wv, "_");
      return "/" + std::string(buf);
    };
    int black = 0;
    const BITMAP mmOwn = Render(dir_.File(""), page(pfa, "/KorvaneMM"));
    const BITMAP smOwn = Render(dir_.File(""), page(own, instanceName(&f->info.weight_vector)));
    // An empty picture has no unmatched pixels and would pass the next comparison.
    ASSERT_FALSE(mmOwn.bits.empty());
    EXPECT_EQ(Unmatched(mmOwn, smOwn, &black), 0);
    // Two blank pages would agree as well; the count of black pixels shows that the glyphs were
    // drawn.
    EXPECT_GT(black, 2000);
    EXPECT_EQ(Unmatched(smOwn, mmOwn, &black), 0);
    const BITMAP mmNamed = Render(dir_.File(""), page(pfa, request));
    const BITMAP smNamed = Render(dir_.File(""), page(other, instanceName(&named)));
    EXPECT_EQ(Unmatched(mmNamed, smNamed, &black), 0);
    EXPECT_GT(black, 2000);
    EXPECT_EQ(Unmatched(smNamed, mmNamed, &black), 0);
    // The named instance differs from the font's own.
    EXPECT_GT(Unmatched(mmNamed, mmOwn, &black), 100);
  }
}

// These are the sizes MultipleMasterFont builds; sixteen masters are put together by hand in the
// next test.
INSTANTIATE_TEST_SUITE_P(Masters, T1WriterMMFonts, ::testing::Values(2, 4, 8));

// The blend OtherSubrs run in ghostscript as a PostScript interpreter runs
// them: the charstring's arguments pushed last first, the results popped
// back, against the master-0 values plus the weighted differences.
TEST_F(T1WriterMM, BlendOtherSubrsComputeTheBlendInGhostscript) {
  for (int n : {2, 4, 8, 16}) {
    SCOPED_TRACE(n);
    std::unique_ptr<FONT> f;
    if (n <= 8) {
      f = t1test::MultipleMasterFont(n);
    } else {
      // Sixteen masters on four axes, outlines of the eight-master font
      // repeated: only the procedures matter here.
      f = t1test::MultipleMasterFont(8);
      MM_DESIGN& d = *f->axis;
      d.axisCount = 4;
      d.axes[3] = std::make_unique<MM_AXIS>("Serif");
      d.mapCount[3] = 2;
      d.designMap[3][0][0] = 0;
      d.designMap[3][1][0] = 100;
      d.designMap[3][1][1] = 1;
      d.masterCount = 16;
      // All positions are set again: masters 8 to 15 are new, and masters 0 to 7 get their 0 on
      // the fourth axis.
      for (int m = 0; m < 16; ++m)
        for (int a = 0; a < 4; ++a) d.masters[m].position[a] = t1test::MasterCorner(m, a);
      for (int32 g = 0; g < f->GlyphCount(); ++g) {
        // Each glyph is replaced by one made for 16 masters, which gets the name and the widths;
        // master 11 takes the width of master 3. The old glyph is deleted only after its slot
        // points to the new one.
        GLYPH* old = f->GetGlyph(g);
        GLYPH* wide = new GLYPH(16);
        wide->SetGlyphName(old->GetName());
        for (int m = 0; m < 16; ++m) wide->metrics[m] = old->metrics[m % 8];
        *f->glyphs->At(g) = wide;
        delete old;
      }
      const double design[4] = {450, 400, 28, 30};
      d.GetWeightVector(design, &f->info.weight_vector);
    }
    ASSERT_EQ(WriteAll(f.get(), dir_.File("os.pfb"), false), 1);
    const std::string clear = Lines(g_clear), priv = Lines(g_private);
    std::vector<double> w;
    {
      // The weights are read from the written text, so the expected sums use the same rounded
      // numbers as the font. The 15 skips the length of the searched text up to and including the
      // bracket.
      const size_t at = clear.find("/WeightVector [");
      ASSERT_NE(at, std::string::npos);
      std::istringstream in(clear.substr(at + 15, clear.find(']', at) - at - 15));
      for (double v; in >> v;) w.push_back(v);
      ASSERT_EQ(int(w.size()), n);
    }
    const size_t b0 = clear.find("/$Blend {"), b1 = clear.find('\n', b0);
    // Cuts out the blend procedures alone, from the one for a single value to the end of the
    // array, so that index 0 of the program's os array is OtherSubr 14.
    const size_t o0 = priv.find("{ " + std::to_string(n) + " 1 roll $Blend }"), o1 = priv.find("] noaccess def", o0);
    ASSERT_NE(o0, std::string::npos);
    const std::vector<int> ks = {1, 2, 3, 4, 6};
    // A Type 1 charstring's stack holds 24 numbers, and a blend of k values needs k * n of them
    // plus the subroutine number. Six values of four masters, or three of eight, would already
    // fill it with values alone.
    const int subrs = n < 3 ? 5 : n < 5 ? 4 : n <= 8 ? 2 : 1;
    std::string program = clear.substr(b0, b1 - b0) + "\n/os [\n" + priv.substr(o0, o1 - o0) + "] def\n";
    std::ostringstream want;
    want.precision(3);
    want << std::fixed;
    for (int s = 0; s < subrs; ++s) {
      const int k = ks[size_t(s)];
      std::vector<double> args;
      // Master 0's values come first, then each value's differences for the other masters. Two
      // values of two masters give 100 200 1 11, pushed in reverse as 11 1 200 100.
      for (int j = 0; j < k; ++j) args.push_back(100.0 * (j + 1));
      for (int j = 0; j < k; ++j)
        for (int m = 1; m < n; ++m) args.push_back(10.0 * j + m);
      // The test comes before the decrement, so index 0 is included and the unsigned counter ends
      // the loop without being used past it.
      for (size_t i = args.size(); i-- > 0;) program += std::to_string(int(args[i])) + " ";
      program += "os " + std::to_string(s) + " get exec ";
      // Each = pops and prints one result. Scaling by 1000 and rounding to an integer keeps
      // ghostscript's way of printing reals out of the comparison.
      for (int j = 0; j < k; ++j) program += "1000 mul round cvi = ";
      program += "\n";
      for (int j = 0; j < k; ++j) {
        double v = 100.0 * (j + 1);
        // Master 0's weight is not needed: the weights add up to 1 and the others apply to
        // differences from master 0. With a weight of 0.3333, the values 100 and 200 with
        // differences 1 and 11 print as 100333 and 203666.
        for (int m = 1; m < n; ++m) v += w[size_t(m)] * (10.0 * j + m);
        want << std::lround(v * 1000) << "\n";
      }
    }
    // Prints how many operands are left, which the expected output ends with as 0.
    program += "count =\n";
    oracle::WriteFile(dir_.File("os.ps"), program);
    const oracle::RESULT r = Gs({"-dNODISPLAY", dir_.File("os.ps")});
    EXPECT_EQ(r.status, 0);
    // Each value's first pop is the first value; nothing is left behind.
    std::string expected;
    {
      std::istringstream in(want.str());
      for (std::string line; std::getline(in, line);) expected += line + "\n";
    }
    EXPECT_EQ(r.out, expected + "0\n") << program;
  }
}
