// The Type 2 charstring interpreter: every path operator against fontTools,
// hints, hint masks, widths, accents, subroutines, arithmetic, multiple
// masters, and the checks that stop broken or hostile programs.
#include "formats/postscript/t2charstring.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cfftestbuild.h"
#include "model/glyph.h"
#include "oracle_run.h"
#include "tests/support/system_files.h"

namespace {

using namespace cfftest;

// Writes an outline as text, one line per record, in the form the fontTools oracle prints, so a
// whole glyph compares as one string. Only master 0 is read (the second index of each point).
std::string Transcript(const T2_OUTLINE& o) {
  std::ostringstream s;
  s << "W " << o.advance[0] << "\n";
  for (const auto& n : o.nodes) {
    const auto& q = n.points;
    if (n.header == nMOVE) s << "M " << q[0][0].x << " " << q[0][0].y << "\n";
    if (n.header == nLINE) s << "L " << q[0][0].x << " " << q[0][0].y << "\n";
    // A curve keeps its end point first, in q[0], with the controls in q[1] and q[2]. The text
    // lists the controls first and the end last, in drawing order.
    if (n.header == nCURVE)
      s << "C " << q[1][0].x << " " << q[1][0].y << " " << q[2][0].x << " " << q[2][0].y << " "
        << q[0][0].x << " " << q[0][0].y << "\n";
  }
  for (const auto& c : o.components)
    s << "A " << c.code << " " << c.dx[0] << " " << c.dy[0] << "\n";
  return s.str();
}

// A reader with the given subroutines and widths, for one-off programs.
struct RIG {
  CFF_READER reader;
  std::vector<Bytes> indexBytes;

  // The encoded indexes are held in a member, so their bytes outlive this call and are still there
  // when a program runs. Calling it again replaces both sets.
  void Subrs(const std::vector<Bytes>& local, const std::vector<Bytes>& global = {}) {
    indexBytes = {Index(local), Index(global)};
    BinReader l(indexBytes[0].data(), indexBytes[0].size());
    reader.localSubrs.clear();
    // A single local index, for FD 0, which is the FD that Run selects.
    reader.localSubrs.push_back(std::make_unique<CFF_INDEX>());
    reader.localSubrs[0]->Read(l);
    // The bias depends on the number of subroutines; for small sets like these it is 107. An
    // operand n then names subroutine n + 107: -107 is number 0, -106 is number 1.
    reader.localBiases = {CFF_READER::SubrBias(int32(local.size()))};
    BinReader g(indexBytes[1].data(), indexBytes[1].size());
    reader.globalSubrs.Read(g);
    reader.globalBias = CFF_READER::SubrBias(int32(global.size()));
  }
  void Widths(int32 defaultWidth, int32 nominalWidth) {
    reader.defaultWidths = {defaultWidth};
    reader.nominalWidths = {nominalWidth};
  }
  // Resets the nesting depth and the FD, so one rig can run several programs. Widths, subroutines
  // and the run budget carry over from one call to the next. The outline is not cleared here:
  // tests that reuse one and look inside it call Clear first.
  int Run(const Bytes& cs, T2_OUTLINE* o) {
    reader.depth = 0;
    reader.currentFD = 0;
    return reader.ReadGlyph(o, cs.data(), int32(cs.size()));
  }
};

// ---- Path operators against fontTools ----

TEST(T2Charstring, PathOperatorsMatchFontTools) {
  const char* programs[] = {
      "10 20 rmoveto 30 40 rlineto 5 -5 10 10 -1 -1 rlineto endchar",
      "0 0 rmoveto 10 20 30 hlineto 10 20 30 40 vlineto endchar",
      "0 0 rmoveto 10 20 30 40 50 60 -10 -20 -30 -40 -50 -60 rrcurveto endchar",
      "0 0 rmoveto 10 20 30 40 vvcurveto 5 10 20 30 40 vvcurveto endchar",
      "0 0 rmoveto 10 20 30 40 1 2 3 4 vvcurveto 5 10 20 30 40 1 2 3 4 vvcurveto endchar",
      "0 0 rmoveto 10 20 30 40 hhcurveto 5 10 20 30 40 hhcurveto endchar",
      "0 0 rmoveto 5 10 20 30 40 1 2 3 4 hhcurveto endchar",
      "0 0 rmoveto 10 20 30 40 vhcurveto 10 20 30 40 7 vhcurveto endchar",
      "0 0 rmoveto 10 20 30 40 50 60 70 80 vhcurveto 10 20 30 40 50 60 70 80 9 vhcurveto "
      "endchar",
      "0 0 rmoveto 1 2 3 4 5 6 7 8 9 10 11 12 vhcurveto 1 2 3 4 5 6 7 8 9 10 11 12 13 "
      "vhcurveto endchar",
      "0 0 rmoveto 10 20 30 40 hvcurveto 10 20 30 40 7 hvcurveto endchar",
      "0 0 rmoveto 10 20 30 40 50 60 70 80 hvcurveto 1 2 3 4 5 6 7 8 9 10 11 12 13 "
      "hvcurveto endchar",
      "0 0 rmoveto 1 2 3 4 5 6 7 8 rcurveline 1 2 3 4 5 6 7 8 9 10 11 12 13 14 rcurveline "
      "endchar",
      "0 0 rmoveto 1 2 3 4 5 6 rlinecurve 1 2 3 4 5 6 7 8 9 10 rlinecurve endchar",
      "0 0 rmoveto 10 20 30 40 50 60 70 -80 90 -100 110 -120 50 flex endchar",
      "0 0 rmoveto 10 20 30 40 50 60 70 hflex endchar",
      "0 0 rmoveto 10 20 30 40 50 60 70 80 90 hflex1 endchar",
      "0 0 rmoveto 10 1 20 2 30 3 40 4 50 5 60 flex1 endchar",         // ends horizontally
      "0 0 rmoveto 1 10 2 20 3 30 4 40 5 50 60 flex1 endchar",         // ends vertically
      "0 0 rmoveto 10 10 -10 10 10 10 -10 10 10 -10 5 flex1 endchar",  // |dx| = |dy|
      "100 1.5 2.5 rmoveto 0.5 0.5 -0.5 -1.5 rlineto 2.25 hlineto endchar",
      "50 10 hmoveto 20 vlineto endchar",
      "50 10 vmoveto 20 hlineto endchar",
      "30 10 20 hstem 5 5 rmoveto endchar",
      "10 20 hstem 30 40 vstem 5 5 rmoveto endchar",
      "0 0 rmoveto 20 20 rlineto 7 2 div 0 rlineto endchar",
      "0 0 rmoveto 20 20 rlineto 200 300 65 194 endchar",
      "400 200 300 65 194 endchar",
      "33 endchar",
      "0 0 rmoveto 32767 0 rlineto 10 0 rlineto endchar",  // past 16 bits: the low bits stay
  };
  // One program per line, in array order. The oracle numbers its answers by line from 0, so the
  // array index finds both the bytes and the expected transcript.
  std::string input;
  for (const char* p : programs) input += std::string(p) + "\n";
  oracle::TEMPDIR dir;
  ASSERT_TRUE(dir.ok());
  ASSERT_TRUE(oracle::WriteFile(dir.File("in.txt"), input));
  oracle::RESULT r = oracle::Run(
      {sysfiles::kPython, KORVANE_TEST_DATA "/cff/t2_oracle.py", "--programs", dir.File("in.txt")});
  ASSERT_EQ(0, r.status) << "the fontTools oracle failed";
  std::map<int, std::string> expected;
  std::map<int, Bytes> code;
  std::istringstream in(r.out);
  std::string line;
  int current = -1;
  // "P n" opens the answer for program n, "H" gives its encoded bytes in hex, and any other line
  // belongs to its transcript. Transcript lines start with W, M, L, C or A, so they can't be taken
  // for either of the two.
  while (std::getline(in, line)) {
    if (line.rfind("P ", 0) == 0) {
      current = std::atoi(line.c_str() + 2);
    } else if (line.rfind("H ", 0) == 0) {
      Bytes b;
      // Digits start after "H " at index 2 and go in pairs. The bound on i + 1 leaves out a lone
      // last digit instead of reading it as a byte.
      for (size_t i = 2; i + 1 < line.size(); i += 2)
        b.push_back(uint8(std::stoul(line.substr(i, 2), nullptr, 16)));
      code[current] = b;
    } else {
      expected[current] += line + "\n";
    }
  }
  // Each program must have a transcript. Without this check operator[] below would add an empty
  // entry for one the oracle skipped, and the failure would look like a wrong outline.
  ASSERT_EQ(std::size(programs), expected.size());
  for (size_t i = 0; i < std::size(programs); i++) {
    RIG rig;
    T2_OUTLINE o;
    // The reader runs the very bytes that fontTools encoded, so the test's own assembler has no
    // part in the comparison. The rig is new for each program, so nothing is left from the one
    // before.
    EXPECT_GE(rig.Run(code[int(i)], &o), 0) << programs[i];
    EXPECT_EQ(expected[int(i)], Transcript(o)) << programs[i];
  }
}

// Node points are the pen rounded as ceil(x - 0.5), then cut to their low
// 16 bits; fractional steps add up before the rounding.
TEST(T2Charstring, NodePointsRoundHalfDownAndWrapTo16Bits) {
  // Ties go down on both sides of zero: 1.5 gives ceil(1.0) = 1, but -1.5 gives ceil(-2.0) = -2.
  // Operands can't hold values past 16 bits, so the large ones are summed on the stack: 70000
  // comes out as 4464, -70000 as -4464 and 151072 as 20000.
  const struct {
    const char* x;
    int expected;
  } cases[] = {
      {"0.5", 0},       {"-0.5", -1},     {"1.5", 1},     {"-1.5", -2},
      {"2.75", 3},      {"-2.75", -3},    {"-0.25", 0},   {"32767", 32767},
      {"30000 30000 add 10000 add", 70000 - 65536},
      {"0 30000 sub 30000 sub 10000 sub", 65536 - 70000},
      {"30000 30000 add 30000 add 30000 add 31072 add", 151072 - 2 * 65536},
  };
  for (const auto& c : cases) {
    RIG rig;
    T2_OUTLINE o;
    ASSERT_GE(rig.Run(T2(std::string(c.x) + " 0 rmoveto endchar"), &o), 0) << c.x;
    ASSERT_EQ(1u, o.nodes.size()) << c.x;
    EXPECT_EQ(int16(c.expected), o.nodes[0].points[0][0].x) << c.x;
  }
  // Quarters summed by the pen: 0.25 rounds to 0, 0.5 to 0, 0.75 to 1.
  RIG rig;
  T2_OUTLINE o;
  ASSERT_GE(rig.Run(T2("0.25 0 rmoveto 0.25 0 rlineto 0.25 0 rlineto endchar"), &o), 0);
  ASSERT_EQ(3u, o.nodes.size());
  EXPECT_EQ(0, o.nodes[0].points[0][0].x);
  EXPECT_EQ(0, o.nodes[1].points[0][0].x);
  // The pen stands at 0.75 here. Had each step been rounded before adding, three steps of 0.25
  // would have stayed at 0.
  EXPECT_EQ(1, o.nodes[2].points[0][0].x);
}

// ---- Hints ----

TEST(T2Charstring, StemsAccumulateWithinOneOperator) {
  RIG rig;
  T2_OUTLINE o;
  // Each operator has an even number of operands, so none of them is a width. The operands are
  // pairs of a gap from the last edge and a stem width.
  ASSERT_EQ(0, rig.Run(T2("10 20 30 40 hstem 5 6 vstem 1 2 vstemhm endchar"), &o));
  ASSERT_EQ(2u, o.hstems.size());
  EXPECT_EQ(10, o.hstems[0].values[0].position);
  EXPECT_EQ(20, o.hstems[0].values[0].width);
  // The first stem ends at 10 + 20 = 30, and the next gap of 30 is counted from there.
  EXPECT_EQ(60, o.hstems[1].values[0].position);
  EXPECT_EQ(40, o.hstems[1].values[0].width);
  ASSERT_EQ(2u, o.vstems.size());
  EXPECT_EQ(5, o.vstems[0].values[0].position);
  EXPECT_EQ(1, o.vstems[1].values[0].position);  // a new operator starts at 0 again
  // The counts add up over all stem operators of a glyph, here vstem and vstemhm for the vertical
  // ones. A hint mask takes its length from their sum.
  EXPECT_EQ(2, rig.reader.hintCountH);
  EXPECT_EQ(2, rig.reader.hintCountV);
}

TEST(T2Charstring, FirstStemOperatorTakesAnOddOperandAsTheWidth) {
  RIG rig;
  rig.Widths(500, 300);
  T2_OUTLINE o;
  // Three operands leave one spare at the bottom of the stack: 25 is added to the nominal width
  // 300, and 10 20 remain as the stem.
  ASSERT_EQ(0, rig.Run(T2("25 10 20 hstem endchar"), &o));
  EXPECT_EQ(325, o.advance[0]);
  ASSERT_EQ(1u, o.hstems.size());
  EXPECT_EQ(10, o.hstems[0].values[0].position);
  o.Clear();
  ASSERT_EQ(0, rig.Run(T2("10 20 hstem endchar"), &o));
  EXPECT_EQ(500, o.advance[0]);  // no width operand: the default width
  // A leftover operand under any later stack-clearing operator is taken as
  // the width too (only broken programs have one there).
  o.Clear();
  ASSERT_EQ(0, rig.Run(T2("10 20 hstem 7 30 40 vstem endchar"), &o));
  // 7 on the nominal 300, although the hstem before it had no spare operand.
  EXPECT_EQ(307, o.advance[0]);
}

// A record of kind 255 opens a new hint set, and its value is the number of nodes drawn before the
// mask. The records after it name the hints of that set: kind 1 for a horizontal stem, kind 2 for
// a vertical one, with the stem's index in its own direction. Mask bits run from the top bit of
// the first byte, horizontal stems first.
TEST(T2Charstring, HintMaskRecordsTheSetAndWhereItStarts) {
  RIG rig;
  T2_OUTLINE o;
  // Two horizontal and four vertical stems: one mask byte. 0xA0 sets bit 0
  // (horizontal 0) and bit 2 (vertical 0).
  ASSERT_EQ(0, rig.Run(T2("0 10 20 10 hstemhm 0 5 10 5 20 5 30 5 vstemhm 0 0 rmoveto "
                          "hintmask #A0 10 0 rlineto endchar"),
                       &o));
  std::vector<std::pair<int, int>> expected = {{255, 1}, {1, 0}, {2, 0}};
  std::vector<std::pair<int, int>> got;
  for (const auto& r : o.replace) got.push_back({r.kind, r.value});
  EXPECT_EQ(expected, got);

  // Stems on the stack before hintmask are vertical stems; the mask then
  // counts them. Bits past the last stem name no hint and are dropped.
  o.Clear();
  // One horizontal and three vertical stems use the top four bits of #FF; the lower four are the
  // ones dropped. The mask comes before rmoveto, so the set starts at node 0.
  ASSERT_EQ(0, rig.Run(T2("1 2 hstemhm 3 4 5 6 7 8 hintmask #FF 0 0 rmoveto endchar"), &o));
  EXPECT_EQ(3u, o.vstems.size());
  got.clear();
  for (const auto& r : o.replace) got.push_back({r.kind, r.value});
  expected = {{255, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}};
  EXPECT_EQ(expected, got);

  // Nine stems take two mask bytes; cntrmask reads its bytes but records
  // nothing.
  o.Clear();
  // Five horizontal and four vertical stems. If the mask length were counted wrongly, or cntrmask
  // left its bytes unread, mask bytes would run as program code.
  ASSERT_EQ(0, rig.Run(T2("0 1 2 1 4 1 6 1 8 1 hstemhm 0 1 2 1 4 1 6 1 vstemhm "
                          "cntrmask #FF #80 hintmask #00 #80 0 0 rmoveto endchar"),
                       &o));
  got.clear();
  for (const auto& r : o.replace) got.push_back({r.kind, r.value});
  // The second byte's top bit is bit 8; less the five horizontal stems, that is vertical stem 3.
  expected = {{255, 0}, {2, 3}};
  EXPECT_EQ(expected, got);
}

// ---- Widths, accents, subroutines ----

TEST(T2Charstring, AccentedEndchar) {
  RIG rig;
  rig.Widths(600, 100);
  T2_OUTLINE o;
  // Four operands at endchar build an accented glyph: the accent's shift (200, 300), then the
  // character codes of base and accent. The base stays at the origin. All four are used up, so no
  // width is left and the default 600 holds.
  ASSERT_EQ(0, rig.Run(T2("200 300 65 194 endchar"), &o));
  ASSERT_EQ(2u, o.components.size());
  EXPECT_EQ(65, o.components[0].code);
  EXPECT_EQ(0, o.components[0].dx[0]);
  EXPECT_EQ(194, o.components[1].code);
  EXPECT_EQ(200, o.components[1].dx[0]);
  EXPECT_EQ(300, o.components[1].dy[0]);
  EXPECT_EQ(600, o.advance[0]);
  o.Clear();
  // The fifth operand, lowest on the stack, is the width: 50 + 100 = 150.
  ASSERT_EQ(0, rig.Run(T2("50 200 300 65 194 endchar"), &o));
  EXPECT_EQ(150, o.advance[0]);
}

TEST(T2Charstring, SubroutinesWithBiasesAndReturn) {
  RIG rig;
  rig.Subrs({T2("10 0 rlineto return"), T2("0 10 rlineto endchar")}, {T2("-107 callsubr return")});
  T2_OUTLINE o;
  // callsubr -107 is local subroutine 0; callgsubr -107 global 0, which
  // calls local 0 itself; endchar inside a subroutine ends the glyph.
  ASSERT_EQ(0, rig.Run(T2("0 0 rmoveto -107 callsubr -107 callgsubr -106 callsubr 99 99 "
                          "rlineto endchar"),
                       &o));
  // The move, a line to (10, 0) from local 0, one to (20, 0) through global 0, and one to (20, 10)
  // from local 1. Its endchar ends the outer program too, so 99 99 rlineto adds no fifth node.
  ASSERT_EQ(4u, o.nodes.size());
  EXPECT_EQ(20, o.nodes[2].points[0][0].x);
  EXPECT_EQ(10, o.nodes[3].points[0][0].y);
  // A return at the outermost level ends the glyph with what it drew.
  o.Clear();
  EXPECT_EQ(0, rig.Run(T2("0 0 rmoveto 5 5 rlineto return 7 7 rlineto"), &o));
  EXPECT_EQ(2u, o.nodes.size());
}

TEST(T2Charstring, ArithmeticWithoutAGlyph) {
  struct CASE {
    const char* program;
    std::vector<double> reals;  // the stack at endchar, bottom first
    // Each stack entry holds a real and an integer form of its value. The integer is cut toward
    // zero: 3.5 gives 3 and -3.5 gives -3.
    std::vector<int32> ints;
  } cases[] = {
      {"7 2 div", {3.5}, {3}},
      {"-7 2 div", {-3.5}, {-3}},
      {"1 0 and 1 2 and 0 0 or 0 3 or 0 not 5 not", {0, 1, 0, 1, 1, 0}, {0, 1, 0, 1, 1, 0}},
      {"-5 abs 3 neg 7 2 add 7 2 sub 6 7 mul", {5, -3, 9, 5, 42}, {5, -3, 9, 5, 42}},
      {"2.5 2.5 eq 2 3 eq", {1, 0}, {1, 0}},
      {"1 2 3 4 ifelse 1 2 4 3 ifelse", {1, 2}, {1, 2}},
      {"5 dup 1 2 exch", {5, 5, 2, 1}, {5, 5, 2, 1}},
      {"10 20 30 1 index 10 20 30 -5 index",
       {10, 20, 30, 20, 10, 20, 30, 30},
       {10, 20, 30, 20, 10, 20, 30, 30}},
      {"1 2 3 3 1 roll", {3, 1, 2}, {3, 1, 2}},
      {"1 2 3 3 -1 roll", {2, 3, 1}, {2, 3, 1}},
      {"1 2 3 3 30000 30000 mul roll", {1, 2, 3}, {1, 2, 3}},  // 9e8 = 0 mod 3
      {"1 2 3 3 0 roll 2 drop", {1, 2, 3}, {1, 2, 3}},
      {"9 sqrt 2 sqrt", {3, 1.4142135623730951}, {3, 1}},
      {"42 1.5 3 put 3 get 9 47 put 47 get 5 48 put 48 get", {42, 1.5, 9, 0}, {42, 1, 9, 0}},
      {"1 2 3 4 store 1 2 3 load 8", {8}, {8}},
      {"5 12 dotsection", {5, 12}, {5, 12}},
  };
  // Some results need a closer look. A negative index copies the top entry, so -5 index gives 30.
  // A roll by 1 brings the top entry to the bottom of its group, and one by a multiple of the
  // group size changes nothing. put to slot 48 is ignored and get from it gives 0, while 47 still
  // works. store takes four operands and load three, and neither leaves a result.
  for (const CASE& c : cases) {
    RIG rig;
    Bytes b = T2(std::string(c.program) + " endchar");
    // RunCharstring is entered directly, without Run or ReadGlyph, so the data is set by hand. The
    // stop flag must be clear, or the call returns CFF_ERR_STOPPED.
    rig.reader.SetData(b.data(), 0, int32(b.size()));
    rig.reader.stopFlag = 0;
    int rc = rig.reader.RunCharstring(nullptr);
    // The return value is the number of entries left on the stack. It has to match before the loop
    // reads that many.
    ASSERT_EQ(int(c.reals.size()), rc) << c.program;
    for (size_t i = 0; i < c.reals.size(); i++) {
      EXPECT_DOUBLE_EQ(c.reals[i], rig.reader.stack[i].rval) << c.program << " entry " << i;
      EXPECT_EQ(c.ints[i], rig.reader.stack[i].ival) << c.program << " entry " << i;
    }
  }
  // random gives values in (0, 1].
  RIG rig;
  Bytes b = T2("random random random endchar");
  rig.reader.SetData(b.data(), 0, int32(b.size()));
  ASSERT_EQ(3, rig.reader.RunCharstring(nullptr));
  for (int i = 0; i < 3; i++) {
    EXPECT_GE(rig.reader.stack[i].rval, 0.0);
    EXPECT_LE(rig.reader.stack[i].rval, 1.0);
  }
}

// ---- Multiple masters ----

TEST(T2Charstring, BlendedOperandsMoveEachMasterByItsOwnValue) {
  RIG rig;
  WEIGHTVECTOR wv;
  wv.Init(2);
  // The reader holds a pointer to the weights, so they must stay alive for as long as programs
  // run.
  rig.reader.weights = &wv;
  rig.reader.masterCount = 2;
  rig.reader.defaultWidths = {500, 520};
  T2_OUTLINE o;
  // blend takes its count from the top: with two masters, "100 50 20 5 2 blend" is two values,
  // then one delta for each. Master 0 gets 100 and 50, master 1 gets 120 and 55. The plain 0 in
  // the rlineto is the same in both.
  ASSERT_EQ(0, rig.Run(T2("100 50 20 5 2 blend hstem 100 50 20 5 2 blend rmoveto "
                          "10 2 1 blend 0 rlineto endchar"),
                       &o));
  // With no width operand each master takes its own default width.
  EXPECT_EQ(500, o.advance[0]);
  EXPECT_EQ(520, o.advance[1]);
  ASSERT_EQ(1u, o.hstems.size());
  EXPECT_EQ(100, o.hstems[0].values[0].position);
  EXPECT_EQ(120, o.hstems[0].values[1].position);
  EXPECT_EQ(50, o.hstems[0].values[0].width);
  EXPECT_EQ(55, o.hstems[0].values[1].width);
  ASSERT_EQ(2u, o.nodes.size());
  EXPECT_EQ(100, o.nodes[0].points[0][0].x);
  EXPECT_EQ(120, o.nodes[0].points[0][1].x);
  EXPECT_EQ(55, o.nodes[0].points[0][1].y);
  EXPECT_EQ(110, o.nodes[1].points[0][0].x);
  // 120 + (10 + 2): each master's pen adds up its own steps.
  EXPECT_EQ(132, o.nodes[1].points[0][1].x);
}

// ---- Into a glyph ----

TEST(T2Charstring, GlyphSinkFillsTheGlyphRecords) {
  RIG rig;
  WEIGHTVECTOR wv;
  wv.Init(2);
  rig.reader.weights = &wv;
  rig.reader.masterCount = 2;
  rig.reader.nominalWidths = {100, 200};
  // The first stem is 20 wide in master 0 and 25 in master 1. The first mask, #E0, turns on both
  // horizontal stems and the vertical one; the second, #40, only horizontal stem 1, from node 3.
  // At endchar, 3 is the width, (5, 7) the accent's shift, and 65 and 194 the two characters.
  Bytes cs =
      T2("10 20 5 1 blend 30 40 hstemhm 4 5 vstem hintmask #E0 0 0 rmoveto "
         "10 20 30 40 50 60 7 1 blend rrcurveto 5 5 rlineto hintmask #40 9 9 rlineto "
         "3 5 7 65 194 endchar");
  T2_OUTLINE o;
  ASSERT_EQ(0, rig.Run(cs, &o));
  GLYPH g(2);
  // ReadGlyph is called without Run here, so the depth is reset by hand.
  rig.reader.depth = 0;
  ASSERT_EQ(0, rig.reader.ReadGlyph(&g, cs.data(), int32(cs.size())));
  // Nodes: the same records as the plain sink got, in the outline's form.
  ASSERT_EQ(int32(o.nodes.size()), g.count);
  for (int i = 0; i < g.count; i++) {
    const NODE* n = g.GetNode(i);
    EXPECT_EQ(o.nodes[size_t(i)].header, n->header);
    for (int b = 0; b < n->PointCount(); b++)
      for (int m = 0; m < 2; m++) {
        // Point takes the point, the master and the number of masters.
        EXPECT_EQ(o.nodes[size_t(i)].points[b][m].x, n->Point(b, m, 2).x);
        EXPECT_EQ(o.nodes[size_t(i)].points[b][m].y, n->Point(b, m, 2).y);
      }
  }
  EXPECT_EQ(nCURVE, g.GetNode(1)->header);
  EXPECT_EQ(127, g.GetNode(1)->Point(0, 1, 2).y);  // 20 + 40 + 67 in master 1
  ASSERT_TRUE(g.hints);
  ASSERT_EQ(2, g.hints->hHints->count);
  EXPECT_EQ(10, g.hints->Hint(1, 0)[0].position);
  EXPECT_EQ(10, g.hints->Hint(1, 0)[1].position);
  EXPECT_EQ(25, g.hints->Hint(1, 0)[1].width);
  // 10 + 25 + 30: the wider first stem of master 1 moves the second stem as well, which lies at 60
  // in master 0.
  EXPECT_EQ(65, g.hints->Hint(1, 1)[1].position);
  EXPECT_EQ(60, g.hints->Hint(1, 1)[0].position);
  EXPECT_EQ(1, g.hints->vHints->count);
  std::vector<std::pair<int, int>> got;
  for (int i = 0; i < g.hints->replace.count; i++) {
    REPLACERECORD r = g.hints->replace.items[i];  // packed: copy before use
    got.push_back({int(r.kind), int(r.value)});
  }
  std::vector<std::pair<int, int>> expected = {{255, 0}, {1, 0}, {1, 1}, {2, 0}, {255, 3}, {1, 1}};
  EXPECT_EQ(expected, got);
  // The operand 3 is added to each master's own nominal width, 100 and 200.
  EXPECT_EQ(103, g.Metrics(0).x);
  EXPECT_EQ(203, g.Metrics(1).x);
  ASSERT_TRUE(g.components);
  ASSERT_EQ(2, g.components->count);
  EXPECT_EQ(65, g.components->items[0].glyph);
  EXPECT_EQ(194, g.components->items[1].glyph);
  EXPECT_EQ(5, g.components->items[1].shift[1].x);
  EXPECT_EQ(7, g.components->items[1].shift[1].y);
  EXPECT_EQ(1.0, g.components->items[1].scale[0].x);

  // A glyph of another master count receives nothing.
  GLYPH one(1);
  // The sink is made by hand so that its mismatch flag can be read after the run. The glyph has
  // one master, the reader two.
  T2_GLYPH_SINK sink(&one);
  rig.reader.depth = 0;
  rig.reader.ReadGlyph(&sink, cs.data(), int32(cs.size()));
  EXPECT_TRUE(sink.mismatch);
  EXPECT_EQ(0, one.count);
  EXPECT_FALSE(one.components);
}

// ---- Broken and hostile programs ----

TEST(T2Charstring, BrokenProgramsEndWithTheirCode) {
  // Type 2 programs may hold 48 operands at once, so the last of these must be refused before
  // endchar is reached.
  std::string fortyNine;
  for (int i = 0; i < 49; i++) fortyNine += "1 ";
  // The cut operands each lack one byte: 28 needs two more, 247 one and 255 four. In the counter
  // mask case, 18 operands make nine stems, so the mask needs a second byte.
  struct CASE {
    const char* what;
    Bytes program;
    int result;
  } cases[] = {
      {"empty", {}, CFF_ERR_END},
      {"no endchar", T2("0 0 rmoveto"), CFF_ERR_END},
      {"16-bit operand cut", {28, 1}, CFF_ERR_END},
      {"two-byte operand cut", {247}, CFF_ERR_END},
      {"fixed operand cut", {255, 0, 1, 0}, CFF_ERR_END},
      {"escape at the end", {12}, CFF_ERR_END},
      {"49 operands", T2(fortyNine + "endchar"), CFF_ERR_STACK_FULL},
      {"rmoveto with one operand", T2("5 rmoveto endchar"), CFF_ERR_TOO_FEW},
      {"hmoveto without operand", T2("hmoveto endchar"), CFF_ERR_TOO_FEW},
      {"vmoveto without operand", T2("vmoveto endchar"), CFF_ERR_TOO_FEW},
      {"flex with 12", T2("1 2 3 4 5 6 7 8 9 10 11 12 flex endchar"), CFF_ERR_TOO_FEW},
      {"hflex with 6", T2("1 2 3 4 5 6 hflex endchar"), CFF_ERR_TOO_FEW},
      {"hflex1 with 8", T2("1 2 3 4 5 6 7 8 hflex1 endchar"), CFF_ERR_TOO_FEW},
      {"flex1 with 10", T2("1 2 3 4 5 6 7 8 9 10 flex1 endchar"), CFF_ERR_TOO_FEW},
      {"rcurveline with 1", T2("1 rcurveline endchar"), CFF_ERR_TOO_FEW},
      {"rlinecurve with 5", T2("1 2 3 4 5 rlinecurve endchar"), CFF_ERR_TOO_FEW},
      {"hint mask cut", T2("1 2 hstemhm hintmask"), CFF_ERR_END},
      {"counter mask cut", T2("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 hstemhm cntrmask #FF"),
       CFF_ERR_END},
      {"division by zero", T2("1 0 div endchar"), CFF_ERR_DIVIDE},
      {"division by a real 0", T2("1 0.0 div endchar"), CFF_ERR_DIVIDE},
      {"square root of -4", T2("-4 sqrt endchar"), CFF_ERR_SQRT},
      {"roll of a negative count", T2("1 -1 1 roll endchar"), CFF_ERR_ROLL},
      {"roll of more than the stack", T2("1 2 5 1 roll endchar"), CFF_ERR_TOO_FEW},
      {"index past the stack", T2("1 2 5 index endchar"), CFF_ERR_TOO_FEW},
      {"blend of a negative count", T2("-1 blend endchar"), CFF_ERR_BLEND},
      {"blend of more than the stack", T2("1 2 3 blend endchar"), CFF_ERR_TOO_FEW},
      {"pop on an empty stack", T2("add endchar"), CFF_ERR_TOO_FEW},
      {"drop on an empty stack", T2("drop endchar"), CFF_ERR_TOO_FEW},
      {"store with three", T2("1 2 3 store endchar"), CFF_ERR_TOO_FEW},
      {"load with two", T2("1 2 load endchar"), CFF_ERR_TOO_FEW},
      {"callsubr without a number", T2("callsubr endchar"), CFF_ERR_TOO_FEW},
      {"local subroutine out of range", T2("5 callsubr endchar"), CFF_ERR_SUBR},
      {"global subroutine below 0", T2("-108 callgsubr endchar"), CFF_ERR_SUBR},
      {"subroutine without endchar", T2("-106 callgsubr endchar"), CFF_ERR_END},
      {"recursion", T2("-107 callgsubr endchar"), CFF_ERR_NESTING},
  };
  for (const CASE& c : cases) {
    RIG rig;
    // Global 0 calls itself without end, for the recursion case. Global 1 runs out of bytes with
    // neither return nor endchar. There is one local subroutine, so operand 5, number 112, is out
    // of range.
    rig.Subrs({T2("return")}, {T2("-107 callgsubr return"), T2("0 0 rlineto")});
    T2_OUTLINE o;
    EXPECT_EQ(c.result, rig.Run(c.program, &o)) << c.what;
  }
  // No local subroutines at all in the glyph's FD.
  RIG rig;
  T2_OUTLINE o;
  // Subrs was never called, so the reader has no local index at all; the call must fail with a
  // code and not look into an empty list.
  EXPECT_EQ(CFF_ERR_SUBR, rig.Run(T2("-107 callsubr endchar"), &o));
  // An error sets the stop flag just as endchar does.
  EXPECT_EQ(1, rig.reader.stopFlag);
  // Entering again after endchar without a reset.
  EXPECT_EQ(CFF_ERR_STOPPED, rig.reader.RunCharstring(&o));
}

TEST(T2Charstring, SubroutineCallTreesThatMultiplyAreStopped) {
  // Each subroutine calls the next eight times: 8^15 calls if let run.
  std::vector<Bytes> subrs;
  for (int i = 0; i < 16; i++) {
    std::string s;
    for (int k = 0; k < 8; k++) s += std::to_string(i + 1 - 107) + " callgsubr ";
    // The last subroutine only returns, so no call leaves the set and no chain goes round in a
    // circle.
    subrs.push_back(T2(i == 15 ? std::string("return") : s + "return"));
  }
  RIG rig;
  rig.Subrs({}, subrs);
  T2_OUTLINE o;
  // The chains are only 16 calls deep, so the nesting check doesn't end this. The total amount of
  // work does, hence the code for a runaway program and not the one for nesting.
  EXPECT_EQ(CFF_ERR_RUNAWAY, rig.Run(T2("0 0 rmoveto -107 callgsubr endchar"), &o));
  // The glyphs of one table share a budget as well: once such glyphs have
  // used it up, nothing more runs until another table is set.
  for (int i = 0; i < 3; i++) rig.Run(T2("-107 callgsubr endchar"), &o);
  // Even a bare endchar is refused now, though it would succeed by itself, as the run after
  // SetTable shows.
  EXPECT_EQ(CFF_ERR_RUNAWAY, rig.Run(T2("endchar"), &o));
  rig.reader.SetTable(nullptr, 0);
  EXPECT_EQ(0, rig.Run(T2("endchar"), &o));
}

}  // namespace
