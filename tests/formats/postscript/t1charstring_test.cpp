// Charstring numbers, the cipher and the charstring builder, checked against
// fontTools' Type 1 charstring tools (through /usr/bin/python3).
#include "formats/postscript/t1charstring.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "oracle_run.h"

namespace {

using Bytes = std::vector<uint8>;

// Two lowercase digits per byte with no separator, the form that Python's bytes.hex() prints and
// bytes.fromhex() reads, so results can be compared as plain text.
std::string Hex(const Bytes& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (uint8 c : b) s += d[c >> 4], s += d[c & 15];
  return s;
}

// Five bytes hold the longest form, the prefix 255 followed by a 32-bit value. The returned length
// decides how much of the buffer counts.
Bytes Encode(int32 v) {
  uint8 b[5];
  int n = T1EncodeNumber(v, b);
  return Bytes(b, b + n);
}

// An empty line is kept as an empty string, so an empty program still has its entry. The newline
// that ends the text adds no extra entry.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Decodes plain charstrings (no leading bytes) with fontTools and returns
// each program as one line of blank-separated tokens.
std::vector<std::string> FontToolsPrograms(const std::vector<Bytes>& programs) {
  oracle::TEMPDIR dir;
  std::string list;
  // The dash stands for an empty program. The script answers it with an empty line, which keeps
  // output line i paired with programs[i].
  for (const Bytes& p : programs) list += (p.empty() ? "-" : Hex(p)) + "\n";
  oracle::WriteFile(dir.File("cs.txt"), list);
  oracle::RESULT r = oracle::Python(
      "import sys\n"
      "from fontTools.misc.psCharStrings import T1CharString\n"
      "for line in open(sys.argv[1]):\n"
      "    h = line.strip()\n"
      "    if h == '-':\n"
      "        print(''); continue\n"
      "    cs = T1CharString(bytes.fromhex(h)); cs.decompile()\n"
      "    print(' '.join(str(t) for t in cs.program))\n",
      {dir.File("cs.txt")});
  // A fatal ASSERT cannot be used in a function that returns a value. After a failure here the
  // caller's own size or text comparison fails as well.
  EXPECT_EQ(r.status, 0) << "fontTools is needed (python3-fonttools)";
  return Lines(r.out);
}

std::string FontToolsProgram(const Bytes& program) {
  std::vector<std::string> all = FontToolsPrograms({program});
  // The placeholder matches no expected program, so a run without output shows up as a plain
  // mismatch instead of an index out of range.
  return all.size() == 1 ? all[0] : "<no output>";
}

// ---- Numbers ----

TEST(Type1Numbers, BoundaryValuesHaveTheirFixedForms) {
  // One byte b means b - 139, which covers -107 to 107. Two bytes reach 1131: (250 - 247) * 256 +
  // 255 + 108. From 1132 on, 255 leads a big-endian 32-bit value: 4 * 256 + 108. The negative side
  // mirrors this with first bytes 251 to 254.
  struct Case {
    int32 v;
    Bytes bytes;
  } cases[] = {
      {0, {139}},
      {107, {246}},
      {-107, {32}},
      {108, {247, 0}},
      {-108, {251, 0}},
      {1131, {250, 255}},
      {-1131, {254, 255}},
      {1132, {255, 0, 0, 4, 108}},
      {-1132, {255, 255, 255, 251, 148}},
      {-1, {138}},
      {INT32_MAX, {255, 0x7F, 0xFF, 0xFF, 0xFF}},
      {INT32_MIN, {255, 0x80, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encode(c.v), c.bytes) << c.v;
    // The start value occurs nowhere in the table, so a decoder that reports a length without
    // storing a number is caught.
    int32 back = 12345;
    EXPECT_EQ(T1DecodeNumber(c.bytes.data(), c.bytes.size(), &back), int(c.bytes.size()));
    EXPECT_EQ(back, c.v);
  }
}

TEST(Type1Numbers, EncodingMatchesFontToolsOverARangeOfValues) {
  std::vector<int32> values;
  // This range crosses both changes of form on either side of zero: 107 to 108 and 1131 to 1132.
  // The values added below all need the five-byte form.
  for (int32 v = -1300; v <= 1300; v++) values.push_back(v);
  for (int64 v : {2000LL, -2000LL, 32767LL, -32768LL, 65536LL, -65536LL, 1LL << 24,
                  -(1LL << 24), 2147483647LL, -2147483648LL})
    values.push_back(int32(v));
  std::string args;
  for (int32 v : values) args += std::to_string(v) + "\n";
  oracle::TEMPDIR dir;
  oracle::WriteFile(dir.File("n.txt"), args);
  oracle::RESULT r = oracle::Python(
      "import sys\n"
      "from fontTools.misc.psCharStrings import encodeIntT1\n"
      "for line in open(sys.argv[1]):\n"
      "    print(encodeIntT1(int(line)).hex())\n",
      {dir.File("n.txt")});
  ASSERT_EQ(r.status, 0) << "fontTools is needed (python3-fonttools)";
  std::vector<std::string> hex = Lines(r.out);
  // Fatal, because the loop below indexes hex by the position in values.
  ASSERT_EQ(hex.size(), values.size());
  for (size_t i = 0; i < values.size(); i++) {
    ASSERT_EQ(Hex(Encode(values[i])), hex[i]) << values[i];
    Bytes b = Encode(values[i]);
    int32 back = 0;
    ASSERT_EQ(T1DecodeNumber(b.data(), b.size(), &back), int(b.size()));
    ASSERT_EQ(back, values[i]);
  }
}

TEST(Type1Numbers, DecoderRefusesCommandsAndTruncatedNumbers) {
  int32 v = 77;
  // First bytes 0 to 31 are commands in a charstring. The decoder answers 0 for them, so a return
  // of 0 means that no number starts here.
  for (int b0 = 0; b0 < 32; b0++) {
    uint8 b = uint8(b0);
    EXPECT_EQ(T1DecodeNumber(&b, 1, &v), 0) << b0;
  }
  const uint8 two[] = {247, 0};
  const uint8 five[] = {255, 0, 0, 4, 108};
  for (size_t n = 0; n < 2; n++) EXPECT_EQ(T1DecodeNumber(two, n, &v), 0);
  // All the proper prefixes of the five-byte form are tried, from zero bytes to four. The first
  // byte alone announces the length, so the decoder has to compare it with the size given.
  for (size_t n = 0; n < 5; n++) EXPECT_EQ(T1DecodeNumber(five, n, &v), 0);
  EXPECT_EQ(T1DecodeNumber(nullptr, 5, &v), 0);
  EXPECT_EQ(v, 77);  // untouched by every refusal
}

// ---- Cipher ----

TEST(Type1Cipher, LeadingBytesRoundTripWithTheCharstringKey) {
  Bytes b(T1_LEADING_BYTES, T1_LEADING_BYTES + T1_LENIV);
  EXPECT_EQ(b, (Bytes{0x31, 0x32, 0x33, 0x34}));
  T1EncryptCharstring(b.data(), b.size());
  // The first cipher byte depends on the start key alone: 4330 >> 8 is 16, so 0x31 becomes 0x21.
  // Later bytes also depend on the cipher bytes before them.
  EXPECT_EQ(b[0], 0x31 ^ (4330 >> 8));
  EXPECT_NE(b, (Bytes{0x31, 0x32, 0x33, 0x34}));
  T1DecryptCharstring(b.data(), b.size());
  EXPECT_EQ(b, (Bytes{0x31, 0x32, 0x33, 0x34}));
}

TEST(Type1Cipher, MatchesFontToolsForBothKeysAndStreamsInPieces) {
  // A fixed seed gives the same bytes in each run, so a mismatch can be reproduced.
  std::mt19937 rng(7);
  Bytes plain(3001);
  for (uint8& c : plain) c = uint8(rng());
  oracle::TEMPDIR dir;
  // Building the string from iterators keeps zero bytes, which random data may contain. A
  // constructor taking a C string would stop at the first one.
  oracle::WriteFile(dir.File("plain.bin"), std::string(plain.begin(), plain.end()));
  oracle::RESULT r = oracle::Python(
      "import sys\n"
      "from fontTools.misc import eexec\n"
      "data = open(sys.argv[1], 'rb').read()\n"
      "for key in (55665, 4330):\n"
      "    print(eexec.encrypt(data, key)[0].hex())\n",
      {dir.File("plain.bin")});
  ASSERT_EQ(r.status, 0) << "fontTools is needed (python3-fonttools)";
  std::vector<std::string> expect = Lines(r.out);
  ASSERT_EQ(expect.size(), 2u);

  // eexec, fed in uneven pieces through one running state.
  Bytes e = plain;
  // The object carries the running key from call to call. The pieces are 1, 4, 13, 40, 121, 364
  // and 1093 bytes long, then the remaining 1365, and together they must equal one encryption of
  // the whole.
  T1CIPHER eexec(T1_EEXEC_KEY);
  size_t at = 0;
  for (size_t piece = 1; at < e.size(); piece = piece * 3 + 1) {
    size_t n = std::min(piece, e.size() - at);
    eexec.Encrypt(e.data() + at, n);
    at += n;
  }
  EXPECT_EQ(Hex(e), expect[0]);
  // Decryption needs a new object that starts at the key again, since the state of the first one
  // has moved on by 3001 bytes.
  T1CIPHER back(T1_EEXEC_KEY);
  back.Decrypt(e.data(), e.size());
  EXPECT_EQ(e, plain);

  // These two functions take no state and start from the charstring key in each call, so a
  // charstring has to be passed whole and not in pieces.
  Bytes c = plain;
  T1EncryptCharstring(c.data(), c.size());
  EXPECT_EQ(Hex(c), expect[1]);
  T1DecryptCharstring(c.data(), c.size());
  EXPECT_EQ(c, plain);
}

// ---- Builder: command forms ----

// Points come as the model's outline points.
using PT = SPOINT;
// Handed to HStem and VStem as a pointer to one hint, together with the number of hints the glyph
// has in that direction.
struct HINT {
  int16 position, width;
};
// With kind kNewSet the value is the outline point at which a new hint set starts. With another
// kind the record describes a hint and its value is no point number.
struct REPL {
  static constexpr int16 kNewSet = 255;  // a replacement point
  int16 kind;
  int32 value;
};

// The program after its leading bytes, as fontTools reads it.
std::string Program(const T1CHARSTRING& cs) { return FontToolsProgram(cs.Take()); }

TEST(Type1Builder, SingleMasterGlyphUsesTheShortForms) {
  T1CHARSTRING cs(1);
  int32 sb[] = {50}, w[] = {500};
  // Hsbw also sets the current point to (50, 0). That is why the first move, to x = 100, comes out
  // as "50 hmoveto", and the stem at 100 as 50.
  cs.Hsbw(sb, w);
  cs.HStem(std::vector<HINT>{{0, 50}}.data(), 1);
  cs.VStem(std::vector<HINT>{{100, 80}}.data(), 1);  // relative to the side bearing
  PT p[] = {{100, 0}, {100, 700}, {400, 700}, {450, 650}, {500, 600}};
  cs.MoveTo(&p[0]);       // dy 0
  cs.LineTo(&p[1]);       // dx 0
  cs.LineTo(&p[2]);       // dy 0
  cs.LineTo(&p[3]);       // both
  cs.MoveTo(&p[4]);       // both
  PT c1{500, 650}, c2{550, 700}, e{600, 700};  // leaves vertically, arrives horizontally
  // The short curve forms need a zero difference at both ends. From (500, 600), c1 has dx 0 and e
  // has dy 0 against c2, so four numbers are enough for vhcurveto.
  cs.CurveTo(&c1, &c2, &e);
  PT d1{650, 700}, d2{700, 650}, f{700, 600};  // leaves horizontally, arrives vertically
  cs.CurveTo(&d1, &d2, &f);
  PT g1{710, 590}, g2{720, 570}, h{730, 500};
  // Neither end is parallel to an axis, so all six differences are written. Each point is relative
  // to the one before it: (720, 570) after (710, 590) gives 10 -20.
  cs.CurveTo(&g1, &g2, &h);
  cs.Command(T1C_CLOSEPATH);
  cs.Command(T1C_ENDCHAR);
  EXPECT_EQ(Program(cs),
            "50 500 hsbw 0 50 hstem 50 80 vstem 50 hmoveto 700 vlineto 300 hlineto "
            "50 -50 rlineto 50 -50 rmoveto 50 50 50 50 vhcurveto 50 50 -50 -50 hvcurveto "
            "10 -10 10 -20 10 -70 rrcurveto closepath endchar");
  // The program holds differences, while the builder keeps the absolute point it has reached.
  EXPECT_EQ(cs.CurrentX()[0], 730);
  EXPECT_EQ(cs.CurrentY()[0], 500);
}

TEST(Type1Builder, NumbersOfEverySizeAndEscapeCommandsEncode) {
  T1CHARSTRING cs(1);
  // The builder adds these bytes only on request. The other builder tests leave them out and pass
  // the result of Take directly to fontTools.
  cs.LeadingBytes();
  for (int32 v : {0, 107, -107, 108, -108, 1131, -1131, 1132, -1132, 40000, -70000})
    cs.Number(v);
  // Apart from return, these commands take two bytes, the escape 12 and a second one.
  for (int c : {T1C_SEAC, T1C_HSTEM3, T1C_VSTEM3, T1C_CALLOTHERSUBR, T1C_POP,
                T1C_SETCURRENTPOINT, T1C_RETURN})
    cs.Command(c);
  Bytes b = cs.Take();
  ASSERT_GE(b.size(), 4u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{'1', '2', '3', '4'}));
  // The leading bytes must be cut off first. As charstring data they would read as numbers, '1'
  // (49) for example as 49 - 139 = -90.
  EXPECT_EQ(FontToolsProgram(Bytes(b.begin() + 4, b.end())),
            "0 107 -107 108 -108 1131 -1131 1132 -1132 40000 -70000 seac hstem3 vstem3 "
            "callothersubr pop setcurrentpoint return");
  T1CHARSTRING empty(3);
  EXPECT_TRUE(empty.Take().empty());
  EXPECT_EQ(empty.Length(), 0u);
}

TEST(Type1Builder, TwoValueBlendsTakeTheShortestForm) {
  // A blend call takes the first master's values, then the differences of the other masters, value
  // by value, and last the subroutine number. Values 10/14 and 50/60 give the bases 10 50, the
  // differences 4 10 and subroutine 6. Subroutine 5 blends a single value.
  struct Case {
    int masters;
    std::vector<int32> a, b;
    const char* program;
  } cases[] = {
      // Equal in both masters: plain numbers, no blend.
      {2, {10, 10}, {50, 50}, "10 50 hstem"},
      // Only the first value equal.
      {2, {10, 10}, {50, 60}, "10 50 10 5 callsubr hstem"},
      // Only the second value equal.
      {2, {10, 14}, {50, 50}, "10 4 5 callsubr 50 hstem"},
      // Neither.
      {2, {10, 14}, {50, 60}, "10 50 4 10 6 callsubr hstem"},
      {4, {10, 11, 12, 13}, {50, 50, 50, 49}, "10 50 1 2 3 0 0 -1 6 callsubr hstem"},
      // From nine masters on: two one-value blends, never subroutine 6.
      {9, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {5, 5, 5, 5, 5, 5, 5, 5, 6},
       "0 1 2 3 4 5 6 7 8 5 callsubr 5 0 0 0 0 0 0 0 1 5 callsubr hstem"},
  };
  for (const Case& c : cases) {
    T1CHARSTRING cs(c.masters);
    cs.HStem(c.a.data(), c.b.data(), 1);
    EXPECT_EQ(Program(cs), c.program) << c.masters << " masters";
  }
}

TEST(Type1Builder, MultipleMasterMovesAndCurvesBlendByMasterCount) {
  // Differences between points are taken per master before blending. In the first case the last dy
  // is 40 - 10 = 30 and 50 - 10 = 40, so 30 goes among the bases and 10 among the differences.
  struct Case {
    int masters;
    std::vector<int32> x1, y1, x2, y2, x3, y3;
    const char* program;
  } cases[] = {
      // hvcurveto over two masters: a four-value blend (subroutine 8).
      {2, {10, 10}, {0, 0}, {20, 30}, {10, 10}, {20, 30}, {40, 50},
       "10 10 10 30 0 10 0 10 8 callsubr hvcurveto"},
      // Same differences in both masters: plain numbers.
      {2, {10, 10}, {0, 0}, {20, 20}, {10, 10}, {20, 20}, {40, 40},
       "10 10 10 30 hvcurveto"},
      // rrcurveto over two masters: a six-value blend (subroutine 9).
      {2, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 7},
       "1 2 2 2 2 2 0 0 0 0 0 1 9 callsubr rrcurveto"},
      // Three masters: two three-value blends (subroutine 7).
      {3, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {6, 6, 8},
       "1 2 2 0 0 0 0 0 0 7 callsubr 2 2 2 0 0 0 0 0 2 7 callsubr rrcurveto"},
      // Five masters: vhcurveto with two two-value blends.
      {5, {0, 0, 0, 0, 0}, {10, 10, 10, 10, 11}, {5, 5, 5, 5, 5}, {20, 20, 20, 20, 21},
       {9, 9, 9, 9, 9}, {20, 20, 20, 20, 21},
       "10 0 0 0 1 5 callsubr 5 10 4 vhcurveto"},
  };
  for (const Case& c : cases) {
    T1CHARSTRING cs(c.masters);
    std::vector<int32> zero(c.masters, 0);
    // Sets the start point without writing anything, so the first control point's coordinates
    // appear unchanged as the first differences.
    cs.SetCurrentPoint(zero.data(), zero.data());
    cs.CurveTo(c.x1.data(), c.y1.data(), c.x2.data(), c.y2.data(), c.x3.data(), c.y3.data());
    EXPECT_EQ(Program(cs), c.program) << c.masters << " masters";
  }
  // Moves: only dx varies; dx and dy vary.
  T1CHARSTRING cs(2);
  int32 zero[2] = {0, 0};
  cs.SetCurrentPoint(zero, zero);
  int32 x[2] = {100, 120}, y[2] = {0, 0}, x2[2] = {100, 120}, y2[2] = {50, 55};
  cs.MoveTo(x, y);
  cs.LineTo(x2, y2);
  int32 x3[2] = {90, 90}, y3[2] = {40, 40};
  // The target is the same in both masters, yet it needs a blend because the start points differ:
  // dx is 90 - 100 = -10 and 90 - 120 = -30, written as base -10 and difference -20.
  cs.LineTo(x3, y3);
  EXPECT_EQ(Program(cs),
            "100 20 5 callsubr hmoveto 50 5 5 callsubr vlineto -10 -10 -20 -5 6 callsubr rlineto");
}

// ---- Builder: stem triplets ----

TEST(Type1Builder, TripletTestsFollowTheHintGeometry) {
  // The centres in the note are doubled, 2 * position + width, which avoids halves. 590 and 610
  // are uneven. With the middle hint at 305 it becomes 650, and both gaps are 600. In the fifth
  // case the gaps are even too, but the vertical test also refuses the outer widths 50 and -50.
  struct Case {
    std::vector<HINT> hints;
    bool horizontal, vertical;
  } cases[] = {
      {{{0, 50}, {300, 50}, {600, 50}}, true, true},
      {{{0, 50}, {300, 40}, {600, 50}}, false, false},  // centres 50, 640, 1250
      {{{0, 50}, {305, 40}, {600, 50}}, true, true},
      {{{600, 50}, {0, 50}, {300, 50}}, true, true},    // sorted first
      {{{0, 50}, {300, 50}, {650, -50}}, true, false},  // outer widths equal only in size
      {{{0, 50}, {300, 50}}, false, false},             // two hints
  };
  for (const Case& c : cases) {
    T1CHARSTRING cs(1);
    int n = int(c.hints.size());
    // Hints arrive one at a time, each with the total count, so the tests for a triplet make sense
    // only after the last one.
    for (const HINT& h : c.hints) cs.HStem(&h, n), cs.VStem(&h, n);
    EXPECT_EQ(cs.HStem3Allowed(), c.horizontal) << c.hints[1].position;
    EXPECT_EQ(cs.VStem3Allowed(), c.vertical) << c.hints[1].position;
  }
  // Only a glyph with exactly three hints in a direction collects them.
  T1CHARSTRING cs(1);
  HINT h[] = {{0, 50}, {300, 50}, {600, 50}, {900, 50}};
  for (const HINT& x : h) cs.HStem(&x, 4);
  EXPECT_EQ(cs.HorizontalTriplets(), 0);
  EXPECT_FALSE(cs.HStem3Allowed());
  EXPECT_FALSE(cs.HStem3());
}

TEST(Type1Builder, TripletsAreWrittenSortedAndRelativeToTheSideBearing) {
  T1CHARSTRING cs(1);
  int32 sb[] = {20};
  // Sets the origin for vertical stems without writing hsbw: the hint at 0 becomes 0 - 20 = -20,
  // while horizontal stems stay as given.
  cs.SetSideBearing(sb);
  HINT h[] = {{600, 50}, {0, 50}, {300, 50}};
  for (const HINT& x : h) cs.HStem(&x, 3), cs.VStem(&x, 3);
  ASSERT_TRUE(cs.HStem3Allowed());
  ASSERT_TRUE(cs.VStem3Allowed());
  // Reset empties the program but keeps the collected hints and the side bearing, which the two
  // calls below still need.
  cs.Reset();
  ASSERT_TRUE(cs.HStem3());
  ASSERT_TRUE(cs.VStem3());
  // Writing a triplet uses it up. The count drops to zero, and a second HStem3 returns false and
  // adds nothing.
  EXPECT_EQ(cs.HorizontalTriplets(), 0);
  EXPECT_EQ(cs.VerticalTriplets(), 0);
  EXPECT_FALSE(cs.HStem3());
  EXPECT_EQ(Program(cs), "0 50 300 50 600 50 hstem3 -20 50 280 50 580 50 vstem3");
}

TEST(Type1Builder, MultipleMasterTripletsBlendByMasterCount) {
  // The six values are position and width of each hint in turn. Two masters blend all six at once,
  // four masters blend two groups of three, and five masters work in pairs, where the constant 50
  // stays outside the one-value blend.
  struct Case {
    int masters;
    const char* program;
  } cases[] = {
      {2, "0 50 300 50 600 50 0 0 10 0 20 0 9 callsubr hstem3"},
      {4,
       "0 50 300 0 0 0 0 0 0 10 10 10 7 callsubr "
       "50 600 50 0 0 0 20 20 20 0 0 0 7 callsubr hstem3"},
      {5, "0 50 300 10 10 10 10 5 callsubr 50 600 20 20 20 20 5 callsubr 50 hstem3"},
  };
  for (const Case& c : cases) {
    T1CHARSTRING cs(c.masters);
    // Master m: the middle hint moves by 10, the top one by 20, in every
    // master after the first (the spacing stays even).
    int32 p[3][T1_MAX_MASTERS], w[3][T1_MAX_MASTERS];
    for (int m = 0; m < c.masters; m++) {
      int d = m ? 1 : 0;
      p[0][m] = 0, p[1][m] = 300 + 10 * d, p[2][m] = 600 + 20 * d;
      w[0][m] = w[1][m] = w[2][m] = 50;
    }
    for (int i = 0; i < 3; i++) cs.HStem(p[i], w[i], 3);
    ASSERT_TRUE(cs.HStem3Allowed()) << c.masters;
    cs.Reset();
    cs.HStem3();
    EXPECT_EQ(Program(cs), c.program) << c.masters << " masters";
  }
}

// ---- Builder: hint replacement ----

TEST(Type1Builder, HintReplacementCallsTheListedSubroutinesInOrder) {
  // The records with kind 255 are matched to the list by order: point 3 is the first and takes 7,
  // point -5 is the second and takes 8, and point 9 is the third and finds no number left.
  // Subroutine 4 is called with the chosen number as its operand.
  std::vector<REPL> recs = {{1, 0}, {2, 0}, {255, 3}, {1, 1}, {255, -5}, {2, 1}, {255, 9}};
  int subrs[] = {7, 8};
  T1CHARSTRING cs(1);
  cs.HintReplacement(0, recs.data(), int(recs.size()), subrs, 2);   // no point at 0
  cs.HintReplacement(1, recs.data(), int(recs.size()), subrs, 2);   // kind 1 value 1 is a hint
  cs.HintReplacement(3, recs.data(), int(recs.size()), subrs, 2);   // first set -> 7
  cs.Command(T1C_CLOSEPATH);
  cs.HintReplacement(-5, recs.data(), int(recs.size()), subrs, 2);  // second -> 8
  cs.HintReplacement(9, recs.data(), int(recs.size()), subrs, 2);   // list used up
  EXPECT_EQ(Program(cs), "7 4 callsubr closepath 8 4 callsubr");
  EXPECT_EQ(cs.ReplacementsWritten(), 2);

  // Nothing without records or subroutine numbers; a negative number writes
  // no call but uses up its place.
  T1CHARSTRING none(1);
  // The cast gives the null pointer a record type, which a bare nullptr would lack.
  none.HintReplacement(3, static_cast<const REPL*>(nullptr), 0, subrs, 2);
  none.HintReplacement(3, recs.data(), int(recs.size()), nullptr, 0);
  none.HintReplacement(3, recs.data(), 0, subrs, 2);
  EXPECT_EQ(none.Length(), 0u);
  int bad[] = {-1, 12};
  none.HintReplacement(3, recs.data(), int(recs.size()), bad, 2);
  none.HintReplacement(-5, recs.data(), int(recs.size()), bad, 2);
  EXPECT_EQ(Program(none), "12 4 callsubr");
}

// ---- Subroutines ----

TEST(Type1Subrs, StandardAndBlendSubroutinesDecode) {
  std::vector<Bytes> progs;
  for (int i = 0; i < T1_STANDARD_SUBR_COUNT; i++) {
    Bytes b = T1StandardSubr(i);
    ASSERT_GT(b.size(), 4u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{'1', '2', '3', '4'}));
    progs.emplace_back(b.begin() + 4, b.end());
  }
  EXPECT_TRUE(T1StandardSubr(5).empty());
  EXPECT_TRUE(T1StandardSubr(-1).empty());
  // Two masters are used because subroutine 9 exists for that count, so all five blend subroutines
  // can be decoded.
  for (int s = 5; s <= 9; s++) {
    Bytes b = T1BlendSubr(s, 2);
    ASSERT_GT(b.size(), 4u) << s;
    progs.emplace_back(b.begin() + 4, b.end());
  }
  std::vector<std::string> got = FontToolsPrograms(progs);
  // The blend lines follow a pattern: operand count, OtherSubr number, then one pop per result.
  // Subroutine 8 blends four values over two masters, so it passes 4 * 2 = 8 operands to 17 and
  // pops four times.
  std::vector<std::string> expect = {
      "3 0 callothersubr pop pop setcurrentpoint return",
      "0 1 callothersubr return",
      "0 2 callothersubr return",
      "return",
      "1 3 callothersubr pop callsubr return",
      "2 14 callothersubr pop return",
      "4 15 callothersubr pop pop return",
      "6 16 callothersubr pop pop pop return",
      "8 17 callothersubr pop pop pop pop return",
      "12 18 callothersubr pop pop pop pop pop pop return",
  };
  EXPECT_EQ(got, expect);
  // The bytes of subroutine 4 and of subroutine 9 for two masters.
  EXPECT_EQ(T1StandardSubr(4), (Bytes{'1', '2', '3', '4', 140, 142, 12, 16, 12, 17, 10, 11}));
  // 151 and 157 are the numbers 12 and 18, 12 16 is callothersubr, each of the six 12 17 pairs is
  // a pop, and 11 is return.
  EXPECT_EQ(T1BlendSubr(9, 2), (Bytes{'1', '2', '3', '4', 151, 157, 12, 16, 12, 17, 12, 17, 12,
                                      17, 12, 17, 12, 17, 12, 17, 11}));
}

TEST(Type1Subrs, BlendSubroutinesExistByMasterCount) {
  struct Case {
    int masters, last;
  } cases[] = {{1, 4}, {2, 9}, {3, 8}, {4, 8}, {5, 6}, {8, 6}, {9, 5}, {16, 5}};
  // With one master there is nothing to blend, so the last number is 4, the last standard
  // subroutine, and 5 to 9 are all empty.
  for (const Case& c : cases) {
    EXPECT_EQ(T1LastBlendSubr(c.masters), c.last) << c.masters;
    for (int s = 5; s <= 9; s++)
      EXPECT_EQ(T1BlendSubr(s, c.masters).empty(), s > c.last) << c.masters << " " << s;
  }
  EXPECT_TRUE(T1BlendSubr(5, 17).empty());
}

// ---- Builder: blended programs evaluate to every master ----

// Runs a program as fontTools decoded it for one master, interpreting the
// blend subroutines 5-9 as OtherSubrs 14-18 do (base value plus that
// master's difference). Collects the path as text and the deepest operand
// stack, including the two numbers a blend subroutine pushes.
struct RUN {
  // Points are written as "x,y " and stems as "hstem3(... ) ". The expected text in the test below
  // is built with the same spacing, so the two must change together.
  std::string path;
  size_t deepest = 0;
  // Empty while the run is good. The first error ends the run, and the path is then incomplete.
  std::string error;
};

RUN Evaluate(const std::string& program, int masters, int master) {
  RUN run;
  std::vector<int64> st;
  std::istringstream in(program);
  int64 x = 0, y = 0;
  // Records the underflow and returns false. The caller must then leave the loop before it touches
  // the stack.
  auto need = [&](size_t n) {
    if (st.size() < n) run.error = "stack underflow";
    return st.size() >= n;
  };
  auto point = [&]() { run.path += std::to_string(x) + "," + std::to_string(y) + " "; };
  for (std::string tok; in >> tok && run.error.empty();) {
    char* end = nullptr;
    long long v = std::strtoll(tok.c_str(), &end, 10);
    // A token is a number only if strtoll consumed all of it. For a command name the end pointer
    // stays on a letter.
    if (end && *end == 0) {
      st.push_back(v);
      run.deepest = std::max(run.deepest, st.size());
      continue;
    }
    if (tok == "callsubr") {
      if (!need(1)) break;
      int64 s = st.back();
      st.pop_back();
      static const std::map<int64, size_t> kValues = {{5, 1}, {6, 2}, {7, 3}, {8, 4}, {9, 6}};
      auto it = kValues.find(s);
      // A subroutine that does not exist for this master count is an error even though its meaning
      // is known here, so the builder cannot pass by calling one.
      if (it == kValues.end() || s > T1LastBlendSubr(masters)) {
        run.error = "call of missing subroutine " + std::to_string(s);
        break;
      }
      size_t k = it->second;
      run.deepest = std::max(run.deepest, st.size() + 2);
      if (!need(k * masters)) break;
      size_t base = st.size() - k * masters;
      std::vector<int64> out(k);
      for (size_t i = 0; i < k; i++) {
        out[i] = st[base + i];
        // Each value has masters - 1 differences behind the k bases. For "10 50 4 10" with two
        // masters and k = 2, master 1 gets 10 + 4 = 14 and 50 + 10 = 60. Master 0 is the base
        // itself.
        if (master > 0) out[i] += st[base + k + i * (masters - 1) + (master - 1)];
      }
      // The results replace the operands of this blend. Whatever lies below base stays, so several
      // blends can prepare one command.
      st.resize(base);
      st.insert(st.end(), out.begin(), out.end());
      continue;
    }
    std::map<std::string, size_t> argc = {{"hsbw", 2},      {"rmoveto", 2},   {"hmoveto", 1},
                                          {"vmoveto", 1},   {"rlineto", 2},   {"hlineto", 1},
                                          {"vlineto", 1},   {"rrcurveto", 6}, {"hvcurveto", 4},
                                          {"vhcurveto", 4}, {"hstem", 2},     {"vstem", 2},
                                          {"hstem3", 6},    {"vstem3", 6},    {"closepath", 0},
                                          {"endchar", 0}};
    if (!argc.count(tok)) {
      run.error = "unexpected " + tok;
      break;
    }
    size_t n = argc[tok];
    // The count must match exactly. A surplus operand would otherwise go unnoticed, because the
    // stack is cleared after each command.
    if (st.size() != n) {
      run.error = tok + " with " + std::to_string(st.size()) + " operands";
      break;
    }
    std::vector<int64> a = st;
    st.clear();
    // The one absolute position; all later points add to it. The point() call at the end of the
    // loop body records it as well, so each path starts with the side bearing.
    if (tok == "hsbw") x = a[0], y = 0;
    if (tok == "rmoveto" || tok == "rlineto") x += a[0], y += a[1];
    if (tok == "hmoveto" || tok == "hlineto") x += a[0];
    if (tok == "vmoveto" || tok == "vlineto") y += a[0];
    // The two control points are recorded here and the end point by the shared point() call
    // further down. The two short curve forms work the same way.
    if (tok == "rrcurveto") {
      x += a[0], y += a[1], point();
      x += a[2], y += a[3], point();
      x += a[4], y += a[5];
    }
    if (tok == "hvcurveto") {
      x += a[0], point();
      x += a[1], y += a[2], point();
      y += a[3];
    }
    if (tok == "vhcurveto") {
      y += a[0], point();
      x += a[1], y += a[2], point();
      x += a[3];
    }
    if (tok.find("stem") != std::string::npos) {
      run.path += tok + "(";
      for (int64 v : a) run.path += std::to_string(v) + " ";
      run.path += ") ";
    } else if (tok != "closepath" && tok != "endchar") {
      point();
    }
  }
  return run;
}

TEST(Type1Builder, BlendedProgramsGiveEachMastersOwnOutline) {
  std::mt19937 rng(11);
  // Gives -spread to spread inclusive: coord(20) is a remainder of 0 to 40, less 20. The remainder
  // is made an int before the subtraction, which would wrap around in unsigned arithmetic.
  auto coord = [&](int spread) { return int32(int(rng() % (2 * spread + 1)) - spread); };
  // These three lists run in parallel. Collecting all 96 programs, 16 master counts by 6 rounds,
  // lets a single Python run decode them.
  std::vector<Bytes> programs;
  std::vector<std::vector<std::string>> expected;  // per program, per master
  std::vector<int> counts;
  for (int masters = 1; masters <= 16; masters++) {
    for (int round = 0; round < 6; round++) {
      T1CHARSTRING cs(masters);
      std::vector<std::string> paths(masters);
      int32 sb[T1_MAX_MASTERS], wd[T1_MAX_MASTERS];
      int32 hp[3][T1_MAX_MASTERS], hw[3][T1_MAX_MASTERS];
      // Some values equal in every master, some not, to reach every form.
      bool vary = round % 2 == 1;
      int32 sb0 = coord(100), w0 = 500 + coord(50);
      for (int m = 0; m < masters; m++) {
        sb[m] = vary ? sb0 + coord(20) : sb0;
        // Rounds 0 and 3 give all masters the same width, and even rounds the same side bearing.
        // Over the six rounds hsbw therefore meets neither, either one or both values varying.
        wd[m] = w0 + (round % 3 ? coord(30) : 0);
        paths[m] += std::to_string(sb[m]) + ",0 ";
      }
      // A stem triplet, evenly spaced in every master: collected first, then
      // written after hsbw as a hint block would be.
      for (int m = 0; m < masters; m++) {
        // Within a master the three widths are equal and the gap is constant, so the centres are
        // evenly spaced. The gap is at least 210 and the width at most 42, so the hints are
        // already in order and do not overlap.
        int32 base = coord(50), gap = 250 + (vary ? coord(40) : 0), sw = 40 + (m % 3);
        for (int i = 0; i < 3; i++) hp[i][m] = base + i * gap, hw[i][m] = sw;
      }
      for (int i = 0; i < 3; i++) cs.HStem(hp[i], hw[i], 3);
      EXPECT_TRUE(cs.HStem3Allowed());
      cs.Reset();
      // Must come before the triplet, since the evaluator and the expected text both start with
      // the side bearing.
      cs.Hsbw(sb, wd);
      cs.HStem3();
      for (int m = 0; m < masters; m++) {
        std::string s = "hstem3(";
        for (int i = 0; i < 3; i++)
          s += std::to_string(hp[i][m]) + " " + std::to_string(hw[i][m]) + " ";
        paths[m] += s + ") ";
      }
      // A contour of moves, lines and curves of every kind.
      int32 cx[T1_MAX_MASTERS], cy[T1_MAX_MASTERS];
      // Mirrors the builder's current point after Hsbw, separately for each master.
      for (int m = 0; m < masters; m++) cx[m] = sb[m], cy[m] = 0;
      for (int seg = 0; seg < 14; seg++) {
        int kind = int(rng() % 6);
        int32 pts[3][2][T1_MAX_MASTERS];
        bool shared = rng() % 3 == 0;  // every master moves alike
        int32 common[6];
        for (int32& c : common) c = coord(300);
        for (int m = 0; m < masters; m++) {
          for (int i = 0; i < 3; i++) {
            // Points are offsets from the current point. With shared offsets the differences agree
            // in all masters, even where the masters stand at different places, and plain numbers
            // result. Otherwise blends are needed.
            pts[i][0][m] = cx[m] + (shared ? common[2 * i] : coord(300));
            pts[i][1][m] = cy[m] + (shared ? common[2 * i + 1] : coord(300));
          }
          if (kind == 1) pts[0][1][m] = cy[m];                       // horizontal
          if (kind == 2) pts[0][0][m] = cx[m];                       // vertical
          // The first control point is level with the start and the end lies straight above or
          // below the second control point, in each master. One master that broke this would rule
          // out the short form for all of them.
          if (kind == 4) pts[0][1][m] = cy[m], pts[2][0][m] = pts[1][0][m];  // hv
          if (kind == 5) pts[0][0][m] = cx[m], pts[2][1][m] = pts[1][1][m];  // vh
        }
        if (kind <= 2) {
          if (seg == 0)
            cs.MoveTo(pts[0][0], pts[0][1]);
          else
            cs.LineTo(pts[0][0], pts[0][1]);
          for (int m = 0; m < masters; m++) {
            cx[m] = pts[0][0][m], cy[m] = pts[0][1][m];
            paths[m] += std::to_string(cx[m]) + "," + std::to_string(cy[m]) + " ";
          }
        } else {
          // A curve cannot open the contour, so it is dropped for all masters. The next segment
          // then starts from the side bearing point.
          if (seg == 0) continue;
          cs.CurveTo(pts[0][0], pts[0][1], pts[1][0], pts[1][1], pts[2][0], pts[2][1]);
          for (int m = 0; m < masters; m++) {
            for (int i = 0; i < 3; i++)
              paths[m] += std::to_string(pts[i][0][m]) + "," + std::to_string(pts[i][1][m]) + " ";
            cx[m] = pts[2][0][m], cy[m] = pts[2][1][m];
          }
        }
      }
      cs.Command(T1C_CLOSEPATH);
      cs.Command(T1C_ENDCHAR);
      programs.push_back(cs.Take());
      expected.push_back(paths);
      counts.push_back(masters);
    }
  }
  std::vector<std::string> decoded = FontToolsPrograms(programs);
  ASSERT_EQ(decoded.size(), programs.size());
  for (size_t i = 0; i < programs.size(); i++) {
    for (int m = 0; m < counts[i]; m++) {
      // The same program is run once per master, and each run has to give that master's own
      // outline, which was recorded from absolute coordinates without using the builder.
      RUN run = Evaluate(decoded[i], counts[i], m);
      ASSERT_EQ(run.error, "") << counts[i] << " masters: " << decoded[i];
      // A Type 1 interpreter's operand stack holds 24 entries. The last width of a triplet over
      // sixteen masters comes close: 5 finished values, 16 operands and the 2 numbers the
      // subroutine pushes make 23.
      EXPECT_LE(run.deepest, 24u) << counts[i] << " masters: " << decoded[i];
      EXPECT_EQ(run.path, expected[i][m]) << counts[i] << " masters, master " << m << ": "
                                          << decoded[i];
    }
  }
}

}  // namespace
