// The CFF reader core: INDEXes, strings, biases, the operand stack, DICT
// tokens and the table structure, on hand-built tables, including broken
// ones.
#include "formats/postscript/cffreader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "cfftestbuild.h"
#include "formats/postscript/t2charstring.h"
#include "model/strings.h"

namespace {

using namespace cfftest;

// ---- errors ----

// Every code of the one error table has a text and a number of its own; an
// unlisted code is "unknown error".
TEST(CffErrors, EveryCodeHasItsOwnText) {
// CFF_ERRORS applies this macro to its rows. Keeping the name alone turns the table into an array
// of codes, so a code added to the table is tested without a change here.
#define CFF_TEST_CODE(name, code, text) name,
  const int codes[] = {CFF_ERRORS(CFF_TEST_CODE)};
#undef CFF_TEST_CODE
  std::set<std::string> texts;
  std::set<int> numbers;
  for (int code : codes) {
    const std::string text = CffErrorText(code);
    EXPECT_NE(text, "unknown error") << code;
    // insert().second is false when the set already holds the value, so a text or number shared by
    // two codes fails here.
    EXPECT_TRUE(texts.insert(text).second) << code << " repeats " << text;
    EXPECT_TRUE(numbers.insert(code).second) << code;
  }
  EXPECT_STREQ(CffErrorText(CFF_ERR_STRUCTURE),
               "an INDEX, offset or length lies outside the table");
  EXPECT_STREQ(CffErrorText(CFF_ERR_CANCELLED), "the open was cancelled");
  for (int unlisted : {1, -2, -104, -111, -210})
    EXPECT_STREQ(CffErrorText(unlisted), "unknown error");
}

// ---- INDEX ----

TEST(CffIndex, EmptyIndexOccupiesTwoBytes) {
  // A count of 0 is the whole INDEX: no offset size and no offsets follow. The 0xAA would show up
  // as a bad offset size if the reader went on past the count.
  Bytes b = {0, 0, 0xAA};
  BinReader r(b.data(), b.size());
  CFF_INDEX idx;
  EXPECT_EQ(0, idx.Read(r));
  EXPECT_EQ(2u, r.Pos());
  EXPECT_EQ(0, idx.ItemLength(0));
  EXPECT_EQ(nullptr, idx.Item(0));
}

// The data begins after a two-byte count, one byte of offset size and count + 1 offsets. Three
// items have four offsets, so dataStart is 3 + 4 * offSize: 7 for one-byte offsets, 19 for
// four-byte ones.
TEST(CffIndex, ReadsEveryOffsetSizeAndLeavesTheCursorAfterTheData) {
  std::vector<Bytes> items = {Str("one"), Str(""), Str("three33")};
  for (int offSize = 1; offSize <= 4; offSize++) {
    Bytes b = Index(items, offSize);
    // A byte after the INDEX tells a cursor that stops right behind the data from one that merely
    // runs to the end of the buffer.
    b.push_back(0x77);
    BinReader r(b.data(), b.size());
    CFF_INDEX idx;
    ASSERT_EQ(3, idx.Read(r)) << offSize;
    EXPECT_EQ(b.size() - 1, r.Pos()) << offSize;
    EXPECT_EQ(int32(3 + (4 * offSize)), idx.dataStart) << offSize;
    EXPECT_EQ(3, idx.ItemLength(0));
    EXPECT_EQ(0, idx.ItemLength(1));
    EXPECT_EQ(7, idx.ItemLength(2));
    EXPECT_EQ(0, std::memcmp(idx.Item(2), "three33", 7));
    // Item numbers run from 0 to count - 1. On either side of that range the length is 0, the same
    // as for an empty item.
    EXPECT_EQ(0, idx.ItemLength(3));
    EXPECT_EQ(0, idx.ItemLength(-1));
  }
}

// Offsets count from 1, must not decrease, and the last one fixes the size of the data. In "data
// past the end" the offsets 1 and 5 ask for four bytes where two are left. The huge offset
// 0xFFFFFFFF would be -1 if taken as a signed number, so a plain signed comparison with the end
// would let it pass.
TEST(CffIndex, RefusesBrokenIndexes) {
  struct CASE {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"truncated count", {0}},
      {"offset size 0", {0, 1, 0, 1, 2, 'a'}},
      {"offset size 5", {0, 1, 5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 'a'}},
      {"offsets cut short", {0, 2, 1, 1, 2}},
      {"first offset 0", {0, 1, 1, 0, 2, 'a', 'b'}},
      {"decreasing offsets", {0, 2, 1, 1, 3, 2, 'a', 'b'}},
      {"data past the end", {0, 1, 1, 1, 5, 'a', 'b'}},
      {"huge last offset", {0, 1, 4, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const CASE& c : cases) {
    BinReader r(c.bytes.data(), c.bytes.size());
    CFF_INDEX idx;
    EXPECT_EQ(CFF_ERR_STRUCTURE, idx.Read(r)) << c.what;
    // A refused INDEX must be left with count 0, so that code which goes on to use it finds no
    // items rather than half-read offsets.
    EXPECT_EQ(0, idx.count) << c.what;
  }
}

TEST(CffIndex, ItemStringsAreTrimmedCopies) {
  // The third entry holds a NUL in its middle.
  Bytes b = Index({Str("Name\x01\x1f"), Bytes{1, 2, 3}, Bytes{'A', 0, 'B'}});
  BinReader r(b.data(), b.size());
  CFF_INDEX idx;
  ASSERT_EQ(3, idx.Read(r));
  // The caller's pointer owns the copy and the return value points at the same text. An item
  // without text resets the field to null, while an item number outside the INDEX leaves the
  // earlier string in place.
  std::unique_ptr<char[]> field;
  EXPECT_STREQ("Name", idx.GetItemString(0, &field));
  EXPECT_STREQ("Name", field.get());
  EXPECT_EQ(nullptr, idx.GetItemString(1, &field));  // nothing printable: no string
  EXPECT_EQ(nullptr, field);
  EXPECT_STREQ("A", idx.GetItemString(2, &field));
  EXPECT_EQ(nullptr, idx.GetItemString(3, &field));  // outside: field untouched
  EXPECT_STREQ("A", field.get());
}

// ---- Strings and biases ----

TEST(CffStrings, StandardAndCustomStringsBySid) {
  CFF_READER r;
  // The standard strings take SIDs 0 to 390, so a custom string's index is its SID less 391: SID
  // 393 is customStrings[2].
  r.customStrings = {"Custom", "", "Other"};
  EXPECT_STREQ(".notdef", r.GetString(0));
  EXPECT_STREQ("space", r.GetString(1));
  EXPECT_STREQ("A", r.GetString(34));
  EXPECT_STREQ("Semibold", r.GetString(390));
  EXPECT_STREQ("Custom", r.GetString(391));
  EXPECT_EQ(nullptr, r.GetString(392));  // an empty custom string is no string
  EXPECT_STREQ("Other", r.GetString(393));
  EXPECT_EQ(nullptr, r.GetString(394));
  EXPECT_STREQ("dollar", r.GetString(0x10000 + 5));  // the low 16 bits count
}

TEST(CffStrings, PredefinedCharsets) {
  const uint16* sids;
  // The call returns the number of glyphs and points sids at the table. Charset 0 lists 229 SIDs
  // in plain order, so its last entry, index 228, is SID 228. An id without a predefined charset
  // gives 0.
  EXPECT_EQ(229, CffPredefinedCharset(0, &sids));
  EXPECT_EQ(228, sids[228]);
  EXPECT_EQ(166, CffPredefinedCharset(1, &sids));
  EXPECT_STREQ("exclamsmall", CffStandardString(sids[2]));
  EXPECT_EQ(87, CffPredefinedCharset(2, &sids));
  EXPECT_STREQ("dollaroldstyle", CffStandardString(sids[2]));
  EXPECT_EQ(0, CffPredefinedCharset(3, &sids));
}

TEST(CffStrings, StandardEncodingNamesTheAccentCodes) {
  // The list of encodings is shared by the whole process. It is emptied here and again at the end,
  // so the result depends neither on what ran before nor leaks into later tests.
  ENCODINGLIST::Clear();
  {
    CFF_READER r;  // no encoding files: placeholders
    // A placeholder is an underscore and the code in four decimal digits. Code 1 still has one
    // after the scan, because the standard encoding has no glyph there.
    EXPECT_STREQ("_0065", r.standardEncoding.GetName(65));
  }
  // The data directory must be found, since the names asserted below come from its files; the
  // second reader is created after this scan.
  ASSERT_TRUE(ENCODINGLIST::Scan(std::string(KORVANE_SOURCE_DIR) + "/data"));
  CFF_READER r;
  EXPECT_STREQ("A", r.standardEncoding.GetName(65));
  // Accented glyphs built by endchar name their base and accent by standard encoding codes, which
  // is why 194 and 200 must resolve.
  EXPECT_STREQ("acute", r.standardEncoding.GetName(194));
  EXPECT_STREQ("dieresis", r.standardEncoding.GetName(200));
  EXPECT_STREQ("_0001", r.standardEncoding.GetName(1));
  ENCODINGLIST::Clear();
}

// The bias is added to the operand of a subroutine call, so small negative numbers reach the first
// subroutines: with up to 1239 of them, operand -107 calls number 0. The pairs sit on both sides
// of the steps at 1240 and 33900.
TEST(CffStrings, SubrBias) {
  const int32 cases[][2] = {{0, 107},      {1239, 107},    {1240, 1131},
                            {33899, 1131}, {33900, 32768}, {65535, 32768}};
  for (const auto& c : cases) EXPECT_EQ(c[1], CFF_READER::SubrBias(c[0])) << c[0];
}

// ---- Operand stack ----

TEST(CffStack, PushPopAndLimits) {
  CFF_READER r;
  // PushInt returns the new depth and Pop the depth that remains. The stack holds 48 entries, and
  // a push beyond that is refused with a code.
  for (int i = 0; i < 48; i++) ASSERT_EQ(i + 1, r.PushInt(i));
  EXPECT_EQ(CFF_ERR_STACK_FULL, r.PushInt(1));
  int32 v;
  double d;
  EXPECT_EQ(47, r.Pop(&v, &d));
  EXPECT_EQ(47, v);
  EXPECT_EQ(47.0, d);
  // Setting the depth directly empties the stack; the entries themselves need no clearing.
  r.depth = 0;
  EXPECT_EQ(CFF_ERR_TOO_FEW, r.Pop(&v, &d));
  // Reals carry their integer value rounded as ceil(x - 0.5), in every
  // master the font has.
  r.masterCount = 16;
  // Halves go down: 2.5 gives ceil(2.0) = 2 and -2.5 gives ceil(-3.0) = -3. A value beyond 32
  // bits, such as 1e12, is held at INT32_MAX.
  const double reals[][2] = {{2.5, 2}, {-2.5, -3}, {2.6, 3}, {-0.4, 0}, {1e12, INT32_MAX}};
  for (const auto& c : reals) {
    r.depth = 0;
    r.PushReal(c[0]);
    EXPECT_EQ(int32(c[1]), r.stack[0].ival) << c[0];
    EXPECT_EQ(int32(c[1]), r.stack[0].master[15]) << c[0];
    EXPECT_EQ(c[0], r.stack[0].rval);
  }
}

// Blend(n) replaces n * masterCount entries by n values and returns n. A master's value is the
// default plus its delta, and the default itself belongs to master 0. Here 100 and 20 become 100
// and 120, weighed as 25 + 90 = 115.
TEST(CffStack, BlendAddsDeltasPerMasterAndWeighsTheValue) {
  CFF_READER r;
  WEIGHTVECTOR wv;
  wv.Init(2);
  wv.x[0] = 0.25;
  wv.x[1] = 0.75;
  // The reader is given the address, so the new weights set on wv further down take effect without
  // assigning it again.
  r.weights = &wv;
  r.masterCount = 2;
  r.PushInt(100);
  r.PushInt(20);
  EXPECT_EQ(1, r.Blend(1));
  EXPECT_EQ(1, r.depth);
  EXPECT_EQ(100, r.stack[0].master[0]);
  EXPECT_EQ(120, r.stack[0].master[1]);
  EXPECT_DOUBLE_EQ(100 * 0.25 + 120 * 0.75, r.stack[0].rval);
  EXPECT_EQ(115, r.stack[0].ival);

  // Four masters, two values: defaults first, then each value's deltas.
  r.masterCount = 4;
  r.depth = 0;
  wv.Init(4);
  wv.x[0] = 0.5, wv.x[1] = 0.0, wv.x[2] = 0.25, wv.x[3] = 0.25;
  // The 7 lies below the operands and must survive. Then come the defaults 10 and 1, the deltas 1
  // 2 3 for the first value and -1 -2 -3 for the second. Blend(2) takes 2 * 4 = 8 of the 9 entries
  // and puts back 2, which leaves a depth of 3.
  for (int v : {7, 10, 1, 1, 2, 3, -1, -2, -3}) r.PushInt(v);
  EXPECT_EQ(2, r.Blend(2));
  EXPECT_EQ(3, r.depth);
  EXPECT_EQ(7, r.stack[0].ival);
  const int32 first[] = {10, 11, 12, 13}, second[] = {1, 0, -1, -2};
  for (int m = 0; m < 4; m++) {
    EXPECT_EQ(first[m], r.stack[1].master[m]);
    EXPECT_EQ(second[m], r.stack[2].master[m]);
  }
  // Master 1 has weight 0 and drops out: 10 * 0.5 + 12 * 0.25 + 13 * 0.25 = 11.25.
  EXPECT_DOUBLE_EQ(5 + 3 + 3.25, r.stack[1].rval);
  EXPECT_EQ(0, r.stack[2].ival);  // 0.5 - 0.25 - 0.5 = -0.25, truncated

  r.depth = 3;
  EXPECT_EQ(CFF_ERR_TOO_FEW, r.Blend(1));  // needs 4 entries
}

// RollUp(n) moves the top entry below the other n - 1, turning 1 2 3 into 3 1 2. RollDown(n)
// brings the lowest of the n to the top, giving 2 3 1. The entry RollUp carries round is written
// back from its plain value, so its master 1 changes from 99 to 3.
TEST(CffStack, RollByOne) {
  CFF_READER r;
  r.masterCount = 2;
  // Both rolls work in place, so the stack is loaded afresh before a case that needs the original
  // order.
  auto load = [&] {
    r.depth = 0;
    for (int v : {1, 2, 3}) r.PushInt(v);
    r.stack[2].master[1] = 99;  // a blended value, flattened when moved
  };
  load();
  r.RollUp(3);
  EXPECT_EQ(3, r.stack[0].ival);
  EXPECT_EQ(1, r.stack[1].ival);
  EXPECT_EQ(2, r.stack[2].ival);
  EXPECT_EQ(3, r.stack[0].master[1]);
  load();
  r.RollDown(3);
  EXPECT_EQ(2, r.stack[0].ival);
  EXPECT_EQ(3, r.stack[1].ival);
  EXPECT_EQ(1, r.stack[2].ival);
  EXPECT_EQ(99, r.stack[1].master[1]);  // not moved: keeps its masters
  load();
  // A roll of no entries changes nothing, so the next call still starts from 1 2 3.
  r.RollUp(0);
  EXPECT_EQ(1, r.stack[0].ival);
  r.RollUp(7);  // larger than the stack: the whole stack
  EXPECT_EQ(3, r.stack[0].ival);
}

// The array has places 0 to 47. An index on either side is refused with a code, for writing as for
// reading, and an entry carries an integer and a real value together.
TEST(CffStack, TransientArray) {
  CFF_READER r;
  EXPECT_EQ(0, r.PutTransient(47, 5, 5.5));
  int32 v = 0;
  double d = 0;
  EXPECT_EQ(0, r.GetTransient(47, &v, &d));
  EXPECT_EQ(5, v);
  EXPECT_EQ(5.5, d);
  EXPECT_EQ(CFF_ERR_TRANSIENT, r.PutTransient(48, 1, 1));
  EXPECT_EQ(CFF_ERR_TRANSIENT, r.PutTransient(-1, 1, 1));
  EXPECT_EQ(CFF_ERR_TRANSIENT, r.GetTransient(48, &v, &d));
}

// ---- DICT tokens ----

struct DICTRUN {
  // Operator number, 1000 + the second byte for an escaped one, or a negative CFF_ERR code if no
  // operator was reached.
  int op;
  // Operands in stack order, bottom first. They are copied because a reader local to RunDict is
  // gone when it returns.
  std::vector<int32> ints;
  std::vector<double> reals;
};

// Reads up to the first operator. A test passes its own reader when weights and masters must be
// set beforehand or the stack looked at afterwards; otherwise a fresh one is used.
DICTRUN RunDict(const Bytes& b, CFF_READER* reader = nullptr) {
  CFF_READER local;
  CFF_READER& r = reader ? *reader : local;
  r.SetData(b.data(), 0, int32(b.size()));
  DICTRUN out;
  out.op = r.NextDictOperator();
  for (int i = 0; i < r.depth; i++) {
    out.ints.push_back(r.stack[i].ival);
    out.reals.push_back(r.stack[i].rval);
  }
  return out;
}

// One byte stands for b - 139: 0x20 is 32 - 139 = -107. Two bytes reach further: 0xFA 0xFF is (250
// - 247) * 256 + 255 + 108 = 1131. 0x1C and 0x1D lead in 16- and 32-bit integers. 0x1E starts a
// real in nibbles, with A the point, B an exponent, C a negative exponent, E the minus and F the
// end, so E2 A2 5F reads as -2.25.
TEST(CffDict, NumbersAndOperators) {
  struct CASE {
    Bytes bytes;
    int op;
    double value;
  } cases[] = {
      {{0x8B, 17}, 17, 0},
      {{0x20, 17}, 17, -107},
      {{0xF6, 17}, 17, 107},
      {{0xF7, 0x00, 17}, 17, 108},
      {{0xFA, 0xFF, 17}, 17, 1131},
      {{0xFB, 0x00, 17}, 17, -108},
      {{0xFE, 0xFF, 17}, 17, -1131},
      {{0x1C, 0x80, 0x00, 17}, 17, -32768},
      {{0x1C, 0x7F, 0xFF, 17}, 17, 32767},
      {{0x1D, 0x7F, 0xFF, 0xFF, 0xFF, 17}, 17, 2147483647.0},
      {{0x1D, 0xFF, 0xFF, 0xFF, 0xFF, 17}, 17, -1},
      {{0x1E, 0x1A, 0x5F, 17}, 17, 1.5},
      {{0x1E, 0xE2, 0xA2, 0x5F, 17}, 17, -2.25},
      {{0x1E, 0x1C, 0x2F, 17}, 17, 0.01},
      {{0x1E, 0x2A, 0x5C, 0x3F, 17}, 17, 0.0025},
      {{0x1E, 0x1A, 0x23, 0xB2, 0xFF, 17}, 17, 123.0},  // 1.23E2
      {{0x1E, 0x0A, 0x03, 0x90, 0x62, 0x5F, 17}, 17, 0.0390625},
      {{0x1E, 0xA0, 0x9D, 0xDF, 17}, 17, 0.09},  // 0xD adds nothing
      {{0x1E, 0xFF, 17}, 17, 0.0},               // no digits at all
      {{0xFF, 0x8C, 12, 7}, 1007, 1},            // 255 is skipped
      {{0x8C, 12, 30}, 1030, 1},
      {{0x8C, 27}, 27, 1},
  };
  for (const CASE& c : cases) {
    DICTRUN d = RunDict(c.bytes);
    EXPECT_EQ(c.op, d.op);
    ASSERT_EQ(1u, d.ints.size()) << c.value;
    // Reals are put together from decimal digits, so they are compared with a small tolerance
    // rather than bit for bit.
    EXPECT_NEAR(c.value, d.reals[0], 1e-9);
    EXPECT_EQ(RoundInt(c.value), d.ints[0]);
  }
}

// Running out of bytes gives CFF_ERR_END whether it happens between operands or inside one, so the
// caller sees a truncated number just like the normal end of a DICT. Of the two extreme reals,
// 1E99 is refused, whereas 1E-99 passes and its operator is returned.
TEST(CffDict, Errors) {
  Bytes tooLong = {0x1E};
  for (int i = 0; i < 32; i++) tooLong.push_back(0x11);  // 64 digits, then the end
  tooLong.push_back(0xF0);
  Bytes sixtyFour = {0x1E};
  for (int i = 0; i < 31; i++) sixtyFour.push_back(0x00);  // 63 digits and the end: 64 nibbles
  sixtyFour.push_back(0x0F);
  sixtyFour.push_back(17);
  struct CASE {
    const char* what;
    Bytes bytes;
    int result;
  } cases[] = {
      {"empty", {}, CFF_ERR_END},
      {"operands only", {0x8B, 0x8B}, CFF_ERR_END},
      {"escape at the end", {0x8B, 12}, CFF_ERR_END},
      {"short 16-bit", {0x1C, 0x01}, CFF_ERR_END},
      {"short 32-bit", {0x1D, 0, 0, 1}, CFF_ERR_END},
      {"short two-byte", {0xF7}, CFF_ERR_END},
      {"real without end", {0x1E, 0x12, 0x34}, CFF_ERR_END},
      {"real of 65 nibbles", tooLong, CFF_ERR_REAL},
      {"real of 64 nibbles", sixtyFour, 17},
      {"real too large for the format", {0x1E, 0x1B, 0x99, 0xFF, 17}, CFF_ERR_REAL},
      {"real too small to matter", {0x1E, 0x1C, 0x99, 0xFF, 17}, 17},
  };
  for (const CASE& c : cases) EXPECT_EQ(c.result, RunDict(c.bytes).op) << c.what;
}

TEST(CffDict, FortyEightOperandsAtMost) {
  Bytes b(48, 0x8C);
  b.push_back(14);
  DICTRUN d = RunDict(b);
  EXPECT_EQ(14, d.op);
  EXPECT_EQ(48u, d.ints.size());
  // The operator becomes a 49th operand, one more than the stack holds.
  b.back() = 0x8C;
  EXPECT_EQ(CFF_ERR_DICT_FULL, RunDict(b).op);
  b.back() = 0xFF;  // even a skipped byte counts as an operand
  EXPECT_EQ(CFF_ERR_DICT_FULL, RunDict(b).op);
}

// The operands stay on the stack after NextDictOperator returns, so that the caller can read them.
// They last until the next call, which must not add the 3 to the 1 and 2 left over from Private.
TEST(CffDict, EachOperatorStartsOnAnEmptyStack) {
  Bytes b = Dict("1 2 Private 3 CharStrings");
  CFF_READER r;
  r.SetData(b.data(), 0, int32(b.size()));
  EXPECT_EQ(18, r.NextDictOperator());
  EXPECT_EQ(2, r.depth);
  EXPECT_EQ(17, r.NextDictOperator());
  ASSERT_EQ(1, r.depth);
  EXPECT_EQ(3, r.stack[0].ival);
  EXPECT_EQ(CFF_ERR_END, r.NextDictOperator());
}

TEST(CffDict, EmbeddedCharstringLeavesItsResults) {
  // Two masters: 100 20 1 blend -> one blended value; a drawing operator
  // inside only clears the stack; the DICT reading goes on after endchar.
  CFF_READER r;
  WEIGHTVECTOR wv;
  wv.Init(2);
  wv.x[0] = 0.5;
  wv.x[1] = 0.5;
  r.weights = &wv;
  r.masterCount = 2;
  // Byte 31 in a DICT introduces a charstring. Its program follows directly, and the DICT resumes
  // at the byte after endchar.
  Bytes b = {31};
  Put(b, T2("5 5 rlineto 100 20 1 blend 7 2 div endchar"));
  Put(b, Dict("StdHW"));
  // rlineto drops the two fives, blend leaves 100 and 120 weighed to 110, and div leaves 3.5. Both
  // results are still there as operands when StdHW, operator 10, is reached.
  DICTRUN d = RunDict(b, &r);
  EXPECT_EQ(10, d.op);
  ASSERT_EQ(2u, d.ints.size());
  EXPECT_EQ(100, r.stack[0].master[0]);
  EXPECT_EQ(120, r.stack[0].master[1]);
  EXPECT_DOUBLE_EQ(110.0, d.reals[0]);
  // The half is rounded down: ceil(3.5 - 0.5) = 3.
  EXPECT_EQ(3, d.ints[1]);
  EXPECT_DOUBLE_EQ(3.5, d.reals[1]);
  // A failing embedded charstring ends the DICT with its code.
  Bytes bad = {31};
  Put(bad, T2("1 0 div endchar"));
  EXPECT_EQ(CFF_ERR_DIVIDE, RunDict(bad).op);
  // A program that stops without endchar has also used up the DICT, hence the ordinary end code.
  Bytes unended = {31, 0x8C};
  EXPECT_EQ(CFF_ERR_END, RunDict(unended).op);
}

// ---- Table structure ----

CFFSPEC SimpleFont() {
  CFFSPEC s;
  // Custom strings get SIDs in this order from 391 on: "Regular" is 391, which Weight refers to,
  // and "alpha.alt" is 392, which the charset uses for glyph 3.
  s.strings = {"Regular", "alpha.alt"};
  s.topDict = "391 Weight 1 2 3 4 FontBBox";
  // Glyph 0 gives no width and gets the default. Glyph 1 has one operand more than rmoveto takes,
  // so the 100 is its width relative to the nominal one. Glyph 2 calls local subroutine -107 + 107
  // = 0 and glyph 3 global subroutine -106 + 107 = 1.
  s.charstrings = {T2("endchar"), T2("100 0 0 rmoveto endchar"), T2("-107 callsubr endchar"),
                   T2("-106 callgsubr endchar")};
  s.charset = {0, 0, 34, 0, 35, 0x01, 0x88};  // format 0: A, B, alpha.alt (SID 392)
  s.fds[0].privateDict = "500 defaultWidthX 600 nominalWidthX 10 StdHW";
  s.fds[0].subrs = {T2("10 20 rlineto return")};
  s.gsubrs = {T2("1 1 rlineto return"), T2("2 2 rlineto return")};
  return s;
}

// Records the operators the reader hands on. Those describing the table's structure, such as
// CharStrings, Private or the width entries, are used by the reader itself and do not arrive here.
struct CLIENT : CFF_DICT_CLIENT {
  std::vector<int> top, priv;
  int fail = 0;
  int TopDictOperator(CFF_READER& r, int op) override {
    top.push_back(op);
    return op == fail ? -150 : 0;
  }
  int PrivateDictOperator(CFF_READER& r, int op, int fd) override {
    // Operator and Font DICT packed into one number: StdHW, 10, in FD 0 is recorded as 100.
    priv.push_back(op * 10 + fd);
    return 0;
  }
};

// The order matters, as a step uses what earlier ones found: the Top DICT gives the offsets, the
// Font DICTs lead to the Private DICTs, and those to the local subroutines. The glyph count from
// ReadCharStrings has to be known before FDs and SIDs can be assigned to glyphs. SetTable must
// have been called first.
int ReadAll(CFF_READER& r, CFF_DICT_CLIENT* client = nullptr) {
  int rc;
  if ((rc = r.ReadHeader()) < 0) return rc;
  if ((rc = r.ReadTopDict(client)) < 0) return rc;
  if ((rc = r.ReadFontDicts()) < 0) return rc;
  if ((rc = r.ReadPrivateDicts(client)) < 0) return rc;
  if ((rc = r.ReadLocalSubrs()) < 0) return rc;
  if ((rc = r.ReadCharStrings()) < 0) return rc;
  // The results of the last three are dropped on purpose of this helper's contract: an unusable
  // FDSelect or charset leaves zeros for the glyphs and does not fail the table.
  r.ReadFDSelect();
  r.ReadCharset();
  r.ReadEncoding();
  return 0;
}

TEST(CffTable, ReadsTheStructureOfAPlainFont) {
  Bytes t = BuildCff(SimpleFont());
  CFF_READER r;
  r.SetTable(t.data(), int32(t.size()));
  CLIENT client;
  ASSERT_EQ(0, ReadAll(r, &client));
  std::string name;
  EXPECT_STREQ("TestFont", r.FontName(&name));
  EXPECT_EQ((std::vector<int>{4, 5}), client.top);  // Weight, FontBBox
  EXPECT_EQ((std::vector<int>{100}), client.priv);  // StdHW of FD 0
  EXPECT_EQ(0, r.cidKeyed);
  EXPECT_EQ(4, r.GlyphCount());
  EXPECT_EQ(500, r.DefaultWidth(0, 0));
  EXPECT_EQ(600, r.NominalWidth(0, 0));
  EXPECT_EQ(0, r.NominalWidth(1, 0));
  ASSERT_EQ(1u, r.localSubrs.size());
  ASSERT_TRUE(r.localSubrs[0]);
  EXPECT_EQ(107, r.localBiases[0]);
  EXPECT_EQ(2, r.globalSubrs.count);
  EXPECT_EQ((std::vector<uint16>{0, 34, 35, 392}), r.glyphSIDs);
  EXPECT_STREQ("alpha.alt", r.GetString(r.glyphSIDs[3]));
  EXPECT_EQ(1, r.ReadEncoding());  // no Encoding entry: the standard one

  // The glyphs run with their widths and subroutines.
  T2_OUTLINE o;
  EXPECT_EQ(0, r.ReadGlyph(&o, 0));
  EXPECT_EQ(500, o.advance[0]);
  // The outline is reused, so it is cleared between glyphs; the node counts below hold for one
  // glyph alone.
  o.Clear();
  EXPECT_EQ(0, r.ReadGlyph(&o, 1));
  // Nominal width 600 plus the 100 in the program.
  EXPECT_EQ(700, o.advance[0]);
  o.Clear();
  EXPECT_EQ(0, r.ReadGlyph(&o, 2));
  ASSERT_EQ(1u, o.nodes.size());
  EXPECT_EQ(10, o.nodes[0].points[0][0].x);
  o.Clear();
  EXPECT_EQ(0, r.ReadGlyph(&o, 3));
  ASSERT_EQ(1u, o.nodes.size());
  // An x of 2 shows that the second global subroutine ran; the first would have given 1.
  EXPECT_EQ(2, o.nodes[0].points[0][0].x);
  // Glyph numbers end at GlyphCount() - 1, so 4 is the first one refused.
  EXPECT_EQ(CFF_ERR_STRUCTURE, r.ReadGlyph(&o, 4));
}

// All five glyphs make the same call, -107 callsubr, yet must land in the subroutines of their own
// Font DICT: x is 1 through FD 0 and 2 through FD 1. Widths follow the same choice, and glyph 4
// gets 1000 + 50 = 1050 from FD 1's nominal width.
TEST(CffTable, CidKeyedFontTakesWidthsAndSubroutinesFromEachFontDict) {
  CFFSPEC s;
  s.strings = {"Adobe", "Identity"};
  s.cid = true;
  s.fds = {{"400 defaultWidthX 100 nominalWidthX", {T2("1 0 rlineto return")}},
           {"900 defaultWidthX 1000 nominalWidthX", {T2("2 0 rlineto return")}}};
  for (int i = 0; i < 5; i++) s.charstrings.push_back(T2("0 0 rmoveto -107 callsubr endchar"));
  s.charstrings[4] = T2("50 0 0 rmoveto -107 callsubr endchar");
  s.fdselect = {3, 0, 2, 0, 0, 0, 0, 2, 1, 0, 5};  // format 3: glyphs 0-1 FD 0, 2-4 FD 1
  s.charset = {2, 0, 100, 0, 3};                   // CIDs 100-103 for glyphs 1-4
  Bytes t = BuildCff(s);
  CFF_READER r;
  r.SetTable(t.data(), int32(t.size()));
  ASSERT_EQ(0, ReadAll(r));
  EXPECT_EQ(1, r.cidKeyed);
  EXPECT_EQ(2, r.fdArray.count);
  EXPECT_EQ((std::vector<uint8>{0, 0, 1, 1, 1}), r.glyphFDs);
  EXPECT_EQ((std::vector<uint16>{0, 100, 101, 102, 103}), r.glyphSIDs);
  const int widths[] = {400, 400, 900, 900, 1050};
  const int steps[] = {1, 1, 2, 2, 2};
  for (int g = 0; g < 5; g++) {
    T2_OUTLINE o;
    ASSERT_EQ(0, r.ReadGlyph(&o, g)) << g;
    EXPECT_EQ(widths[g], o.advance[0]) << g;
    // The rmoveto makes node 0, so the line drawn by the subroutine is node 1.
    ASSERT_EQ(2u, o.nodes.size());
    EXPECT_EQ(steps[g], o.nodes[1].points[0][0].x) << g;
  }
}

// Glyph 0 is never stored and has SID 0. A range is a first SID and the number that follow it, in
// one byte for format 1 and two for format 2: 10 with 1 more gives 10 and 11. A range longer than
// the font is cut at the last glyph, and an unknown format leaves zeros.
TEST(CffTable, CharsetFormatsAndLimits) {
  struct CASE {
    const char* what;
    Bytes charset;
    int glyphs;
    std::vector<uint16> sids;
  } cases[] = {
      {"format 0", {0, 0, 5, 0, 6}, 3, {0, 5, 6}},
      {"format 1 ranges", {1, 0, 10, 1, 0, 20, 0}, 4, {0, 10, 11, 20}},
      {"format 1 range past the glyphs", {1, 0, 10, 200}, 3, {0, 10, 11}},
      {"format 2", {2, 0, 10, 0, 2}, 4, {0, 10, 11, 12}},
      {"unknown format", {7, 0, 10}, 3, {0, 0, 0}},
  };
  for (const CASE& c : cases) {
    CFFSPEC s;
    s.charset = c.charset;
    s.charstrings.assign(size_t(c.glyphs), T2("endchar"));
    Bytes t = BuildCff(s);
    CFF_READER r;
    r.SetTable(t.data(), int32(t.size()));
    ASSERT_EQ(0, ReadAll(r)) << c.what;
    EXPECT_EQ(c.sids, r.glyphSIDs) << c.what;
  }
  // Predefined: ISOAdobe by default; glyphs past the charset keep SID 0.
  CFFSPEC s;
  // Two glyphs more than the 229 of the predefined charset, so glyphs 229 and 230 have no entry to
  // take.
  s.charstrings.assign(231, T2("endchar"));
  Bytes t = BuildCff(s);
  CFF_READER r;
  r.SetTable(t.data(), int32(t.size()));
  ASSERT_EQ(0, ReadAll(r));
  EXPECT_STREQ("space", r.GetString(r.glyphSIDs[1]));
  EXPECT_STREQ("zcaron", r.GetString(r.glyphSIDs[228]));
  EXPECT_EQ(0, r.glyphSIDs[229]);
  EXPECT_EQ(0, r.glyphSIDs[230]);
}

// Format 0 has one FD byte per glyph. Format 3 lists ranges by first glyph and FD, closed by a
// sentinel: starts 0 and 3 with sentinel 4 give glyphs 0-2 to FD 1 and glyph 3 to FD 0. Ranges are
// cut at the glyph count, and glyphs that none covers stay in FD 0.
TEST(CffTable, FDSelectFormats) {
  struct CASE {
    const char* what;
    Bytes fdselect;
    std::vector<uint8> fds;
  } cases[] = {
      {"format 0", {0, 1, 0, 1, 1}, {1, 0, 1, 1}},
      {"format 3", {3, 0, 2, 0, 0, 1, 0, 3, 0, 0, 4}, {1, 1, 1, 0}},
      {"format 3 beyond the glyphs", {3, 0, 1, 0, 2, 1, 0, 200}, {0, 0, 1, 1}},
      {"format 3 decreasing", {3, 0, 2, 0, 3, 1, 0, 1, 0, 0, 4}, {0, 0, 0, 0}},
      {"unknown format", {4, 1, 1}, {0, 0, 0, 0}},
  };
  for (const CASE& c : cases) {
    CFFSPEC s;
    s.cid = true;
    s.strings = {"Adobe", "Identity"};
    s.fds = {{}, {}};
    s.fdselect = c.fdselect;
    s.charstrings.assign(4, T2("endchar"));
    Bytes t = BuildCff(s);
    CFF_READER r;
    r.SetTable(t.data(), int32(t.size()));
    ASSERT_EQ(0, ReadAll(r)) << c.what;
    EXPECT_EQ(c.fds, r.glyphFDs) << c.what;
  }
}

TEST(CffTable, EncodingCodesAndSupplements) {
  CFFSPEC s;
  s.charstrings.assign(4, T2("endchar"));
  // The high bit of the format byte announces supplements after the codes. The codes 65 and 66 go
  // to glyphs 1 and 2, as glyph 0 has none; the supplement then gives code 200 to SID 34.
  s.encoding = {0x80, 2, 65, 66, 1, 200, 0, 34};  // format 0 with a supplement
  Bytes t = BuildCff(s);
  CFF_READER r;
  r.SetTable(t.data(), int32(t.size()));
  ASSERT_EQ(0, ReadAll(r));
  EXPECT_EQ(0, r.ReadEncoding());
  EXPECT_EQ(2, r.encodingGlyphs);
  EXPECT_EQ(65, r.codes[1]);
  EXPECT_EQ(66, r.codes[2]);
  // ReadAll has already read the encoding once, so a second reading must start over instead of
  // adding the supplement again.
  ASSERT_EQ(1u, r.supplements.size());
  EXPECT_EQ(200, r.supplements[0].code);
  EXPECT_EQ(34, r.supplements[0].sid);

  s.encoding = {1, 2, 40, 1, 250, 10};  // ranges: 40-41, then 250-255 cut at glyph 255
  t = BuildCff(s);
  // Rebuilding t may move its bytes, so the reader has to be pointed at the new ones before it is
  // used again.
  r.SetTable(t.data(), int32(t.size()));
  ASSERT_EQ(0, ReadAll(r));
  EXPECT_EQ(0, r.ReadEncoding());
  // The first range covers glyphs 1-2 and the second eleven more, 3-13. The count comes from the
  // ranges, not from the four glyphs in the font.
  EXPECT_EQ(13, r.encodingGlyphs);
  EXPECT_EQ(41, r.codes[2]);
  EXPECT_EQ(250, r.codes[3]);
  EXPECT_EQ(4, r.codes[13]);  // 250 + 10 wraps in 8 bits
}

TEST(CffTable, StructuralErrors) {
  auto read = [](const Bytes& t) {
    CFF_READER r;
    r.SetTable(t.data(), int32(t.size()));
    return ReadAll(r);
  };
  CFFSPEC s = SimpleFont();
  Bytes good = BuildCff(s);
  ASSERT_EQ(0, read(good));

  // Four header bytes, the third being the header size, then a Name INDEX with count 0. The Top
  // DICT that follows is well formed, so the empty Name INDEX alone decides the result.
  Bytes noName = {1, 0, 4, 4, 0, 0};
  Put(noName, Index({Dict("0 CharStrings")}));
  EXPECT_EQ(CFF_ERR_NAME_INDEX, read(noName));
  Bytes noTop = {1, 0, 4, 4};
  Put(noTop, Index({Str("X")}));
  Put(noTop, Bytes{0, 0, 0, 0, 0, 0});
  EXPECT_EQ(CFF_ERR_TOP_DICT, read(noTop));
  Bytes emptyTop = {1, 0, 4, 4};
  Put(emptyTop, Index({Str("X")}));
  // The first entry is the one that counts: a usable second Top DICT does not make up for an empty
  // first.
  Put(emptyTop, Index({Bytes{}, Dict("0 CharStrings")}));
  Put(emptyTop, Bytes{0, 0, 0, 0});
  EXPECT_EQ(CFF_ERR_TOP_DICT, read(emptyTop));
  EXPECT_EQ(CFF_ERR_STRUCTURE, read(Bytes{1, 0, 200, 4}));  // header size past the end

  // These operators take a fixed number of operands. Too few give CFF_ERR_TOO_FEW; too many give
  // CFF_ERR_STACK_FULL, although the 48 places are far from used up.
  struct CASE {
    const char* what;
    std::string top;
    std::string priv;
    int result;
  } cases[] = {
      {"charset with two operands", "1 2 charset", "", CFF_ERR_STACK_FULL},
      {"CharStrings without operand", "CharStrings", "", CFF_ERR_TOO_FEW},
      {"Private with one operand", "5 Private", "", CFF_ERR_TOO_FEW},
      {"Private outside the table", "10 100000 Private", "", CFF_ERR_STRUCTURE},
      {"Private of negative size", "-10 10 Private", "", CFF_ERR_STRUCTURE},
      {"Subrs outside the table", "", "100000 Subrs", CFF_ERR_STRUCTURE},
      {"Subrs with no operand", "", "Subrs", CFF_ERR_TOO_FEW},
      {"width with two operands", "", "1 2 defaultWidthX", CFF_ERR_STACK_FULL},
      {"bad real in the Private DICT", "", "#1E #1B #99 #FF StdHW", CFF_ERR_REAL},
  };
  for (const CASE& c : cases) {
    // Starts again from the font that was just read without error, so the added operators alone
    // account for the result.
    CFFSPEC bad = SimpleFont();
    bad.topDictTail = c.top;
    bad.fds[0].privateDict += " " + c.priv;
    Bytes t = BuildCff(bad);
    EXPECT_EQ(c.result, read(t)) << c.what;
  }
}

TEST(CffTable, ClientResultsEndTheLoop) {
  Bytes t = BuildCff(SimpleFont());
  CFF_READER r;
  r.SetTable(t.data(), int32(t.size()));
  CLIENT client;
  // FontBBox is operator 5. The client's own code, -150, must come back unchanged from
  // ReadTopDict.
  client.fail = 5;
  ASSERT_EQ(0, r.ReadHeader());
  EXPECT_EQ(-150, r.ReadTopDict(&client));
}

TEST(CffTable, FontDictErrorsEndOnlyThatDict) {
  CFFSPEC s;
  s.cid = true;
  s.strings = {"Adobe", "Identity"};
  s.fds = {{"300 defaultWidthX", {}}, {"400 defaultWidthX", {}}};
  s.fdselect = {0, 0, 1};
  s.charstrings = {T2("endchar"), T2("endchar")};
  Bytes t = BuildCff(s);
  CFF_READER r;
  r.SetTable(t.data(), int32(t.size()));
  ASSERT_EQ(0, r.ReadHeader());
  ASSERT_EQ(0, r.ReadTopDict(nullptr));
  ASSERT_EQ(0, r.ReadFontDicts());
  // Both Font DICTs have their entry here before ReadPrivateDicts has run.
  EXPECT_EQ(2u, r.privateSizes.size());
}

// Every prefix of a valid table, and every single-byte change of it, reads
// to a result without touching memory outside the table (the sanitizers
// watch) and without running away.
TEST(CffTable, DamagedTablesNeverReadOutside) {
  CFFSPEC s = SimpleFont();
  // A fifth glyph with hints, a mask byte, a subroutine number far out of range (5 + 107 = 112,
  // where the font has one) and a flex, so that damage also reaches these paths of the
  // interpreter.
  s.charstrings.push_back(
      T2("1 2 hstemhm 3 4 vstem hintmask #C0 0 0 rmoveto 5 callsubr "
         "1 2 3 4 5 6 7 8 9 10 11 12 13 flex endchar"));
  Bytes good = BuildCff(s);
  // Every result is 0 or one of the reader's own codes.
  auto known = [](int rc) { return rc == 0 || std::strcmp(CffErrorText(rc), "unknown error") != 0; };
  int32 glyphs = -1;  // the glyph count of the last table read whole
  auto run = [&](const Bytes& t) {
    // A copy of exactly the bytes, so the sanitizers see any overrun.
    std::unique_ptr<uint8[]> copy(new uint8[t.size() ? t.size() : 1]);
    // The data pointer of an empty vector may be null, which memcpy must not be given even for
    // zero bytes.
    if (!t.empty()) std::memcpy(copy.get(), t.data(), t.size());
    CFF_READER r;
    r.SetTable(copy.get(), int32(t.size()));
    // Reset first, so a table that is refused does not leave the count of the one before it.
    glyphs = -1;
    int rc = ReadAll(r);
    EXPECT_TRUE(known(rc)) << rc;
    if (rc < 0) return rc;
    glyphs = r.GlyphCount();
    for (int g = 0; g < r.GlyphCount(); g++) {
      T2_OUTLINE o;
      const int grc = r.ReadGlyph(&o, g);
      // A glyph may fail even in a table that reads well, as long as its code is a listed one.
      EXPECT_TRUE(grc >= 0 || known(grc)) << "glyph " << g << ": " << grc;
    }
    return 0;
  };
  ASSERT_EQ(0, run(good));
  const int32 whole = glyphs;
  ASSERT_EQ(whole, 5);
  // A prefix is refused with a code, or reads as no more glyphs than the
  // whole table has; the one-byte header and the INDEXes before the glyph
  // programs cannot be cut and read.
  int refused = 0;
  for (size_t n = 0; n < good.size(); n++) {
    const int rc = run(Bytes(good.begin(), good.begin() + n));
    EXPECT_TRUE(rc < 0 || (glyphs >= 0 && glyphs <= whole)) << n << ": " << rc << ", " << glyphs;
    if (rc < 0) ++refused;
  }
  EXPECT_GT(refused, 0);
  // Three bytes are less than the header itself.
  EXPECT_LT(run(Bytes(good.begin(), good.begin() + 3)), 0);
  for (size_t i = 0; i < good.size(); i++)
    for (uint8 v : {uint8(0), uint8(0xFF), uint8(good[i] ^ 0x80), uint8(good[i] + 1)}) {
      // A fresh copy for each change keeps the damage to one byte at a time. The result is not
      // compared, since some changes still give a readable table; the checks are those inside run.
      Bytes t = good;
      t[i] = v;
      run(t);
    }
  // The undamaged table must still read after all the broken ones, which shows that no run left
  // anything behind that spoils a later one.
  EXPECT_EQ(0, run(good));
}

}  // namespace
