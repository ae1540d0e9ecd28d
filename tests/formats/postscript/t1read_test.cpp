// The Type 1 reader's byte layer, tokenizer and value readers, the Subrs
// reader, the font-name summary and the charstring interpreter, on small
// hand-made inputs. Encrypted inputs are made with t1utils' t1asm, the
// reference assembler of Type 1 programs.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/postscript/t1charstring.h"
#include "formats/postscript/t1reader.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "oracle_run.h"
#include "tests/support/comma_locale.h"
#include "tests/support/system_files.h"

namespace {

// A reader over bytes held in memory.
struct MemReader {
  // The stream must be declared before the reader. Members are built in declaration order, and the
  // reader's constructor is handed the address of this stream.
  std::istringstream in;
  T1ISTREAM r;
  explicit MemReader(const std::string& bytes)
      : in(bytes, std::ios::in | std::ios::binary), r(&in, "memory") {}
};

// The buffer is reused for each token, so the text is copied into the vector before the next call.
// The list ends at the first GetToken call that returns false, which takes in both the end of the
// data and a reader error.
std::vector<std::string> Tokens(const std::string& text) {
  MemReader m(text);
  std::vector<std::string> out;
  char tok[T1ISTREAM::kTokenSize];
  while (m.r.GetToken(tok)) out.push_back(tok);
  return out;
}

// A charstring from text: numbers and operator names, as t1disasm writes
// them, with the four leading bytes in front.
std::vector<uint8> Program(const std::string& text) {
  // Entries of two bytes are escapes that start with 12. The names op0, op2, op15 and op29 stand
  // for bare bytes that BadProgramsDropTheGlyph expects the interpreter to refuse with
  // T1_ERR_OPERATOR.
  static const std::map<std::string, std::vector<uint8>> ops = {
      {"hstem", {1}},         {"vstem", {3}},        {"vmoveto", {4}},     {"rlineto", {5}},
      {"hlineto", {6}},       {"vlineto", {7}},      {"rrcurveto", {8}},   {"closepath", {9}},
      {"callsubr", {10}},     {"return", {11}},      {"hsbw", {13}},       {"endchar", {14}},
      {"rmoveto", {21}},      {"hmoveto", {22}},     {"vhcurveto", {30}},  {"hvcurveto", {31}},
      {"dotsection", {12, 0}}, {"vstem3", {12, 1}},  {"hstem3", {12, 2}},  {"seac", {12, 6}},
      {"sbw", {12, 7}},       {"div", {12, 12}},     {"callothersubr", {12, 16}},
      {"pop", {12, 17}},      {"setcurrentpoint", {12, 33}}, {"op0", {0}}, {"op2", {2}},
      {"op15", {15}},         {"op29", {29}}};
  // The leading bytes are there because a reader with its default lenIV skips that many bytes
  // before the first operator. Tests that set lenIV to -1 have to deal with them: they step over
  // them or count them as data.
  std::vector<uint8> out(T1_LEADING_BYTES, T1_LEADING_BYTES + T1_LENIV);
  std::istringstream words(text);
  std::string w;
  while (words >> w) {
    // A word missing from the table is taken as a number. A misspelt operator therefore makes
    // std::stoi throw and fails the test, instead of being left out of the program unnoticed.
    auto it = ops.find(w);
    if (it != ops.end()) {
      out.insert(out.end(), it->second.begin(), it->second.end());
    } else {
      // Five bytes hold the longest number of the charstring format: the marker 255 followed by a
      // 32-bit value.
      uint8 buf[5];
      int n = T1EncodeNumber(std::stoi(w), buf);
      out.insert(out.end(), buf, buf + n);
    }
  }
  return out;
}

// The number is cut to 16 bits, and the entry goes at the end whatever its number. The bytes must
// be in the form the interpreter expects, so with the default lenIV they come from Program with
// its leading bytes.
void AddSubr(T1ISTREAM& r, int number, const std::vector<uint8>& bytes) {
  r.subrs.push_back(SUBRENTRY{uint16(number), bytes});
}

struct NodeView {
  int type;
  std::vector<SPOINT> pts;  // master 0: end point first, then the control points
};

// The points are copied out for one master, so the result stays valid when the glyph is changed or
// freed later.
std::vector<NodeView> Nodes(GLYPH* g, int master = 0) {
  std::vector<NodeView> out;
  for (int i = 0; i < g->count; ++i) {
    const NODE* n = g->GetNode(i);
    NodeView v{n->Type(), {}};
    // The number of masters is passed along because it is the stride. A node keeps the values of
    // all masters for one point side by side, so a wrong count would pick coordinates of another
    // point.
    for (int j = 0; j < n->PointCount(); ++j) v.pts.push_back(n->Point(j, master, g->masters));
    out.push_back(v);
  }
  return out;
}

// Gives the outline as one string that a test can compare whole, such as "M 0,0; L 100,0; " with a
// blank after the last semicolon. The glyph is dereferenced unchecked, so callers assert that it
// is not null first.
std::string Describe(const std::unique_ptr<GLYPH>& g, int master = 0) {
  std::string s;
  for (const NodeView& n : Nodes(g.get(), master)) {
    s += n.type == nMOVE ? "M" : n.type == nLINE ? "L" : n.type == nCURVE ? "C" : "?";
    for (const SPOINT& p : n.pts) s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    s += "; ";
  }
  return s;
}

// The return value of InterpretGlyph is not passed on. A dropped glyph shows as a null result, and
// its reason stays in r.stack.error. The reader also keeps its hintList and seacs after the call,
// which is where several tests look.
std::unique_ptr<GLYPH> Interp(T1ISTREAM& r, const std::string& text, int masters = 1,
                              int number = 0) {
  std::vector<uint8> p = Program(text);
  std::unique_ptr<GLYPH> g;
  r.InterpretGlyph(p.data(), uint32(p.size()), number, masters, g);
  return g;
}

// Runs t1asm with the flags ahead of the input and output names. The checks are EXPECT and not
// ASSERT because gtest's ASSERT macros return without a value and so can't be used in a function
// that returns a string.
std::string Asm(const std::string& text, const std::vector<std::string>& flags) {
  oracle::TEMPDIR dir;
  EXPECT_TRUE(dir.ok());
  std::string in = dir.File("font.txt"), out = dir.File("font.out");
  oracle::WriteFile(in, text);
  std::vector<std::string> argv = {sysfiles::kT1Asm};
  argv.insert(argv.end(), flags.begin(), flags.end());
  argv.push_back(in);
  argv.push_back(out);
  oracle::RESULT res = oracle::Run(argv);
  EXPECT_EQ(res.status, 0) << "t1asm is needed (package t1utils)";
  return oracle::ReadFile(out);
}

// A small font program in t1disasm's text form; t1asm encrypts it.
const char kFontText[] =
    "%!PS-AdobeFont-1.0: Test-Regular 001.000\n"
    "11 dict begin\n"
    "/FontInfo 4 dict dup begin\n"
    "/version (001.000) readonly def\n"
    "/Notice (A \\(small\\) test) readonly def\n"
    "end readonly def\n"
    "/FontName /Test-Regular def\n"
    "/Encoding StandardEncoding def\n"
    "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
    "currentdict end\n"
    "currentfile eexec\n"
    "dup /Private 8 dict dup begin\n"
    "/RD{string currentfile exch readstring pop}executeonly def\n"
    "/ND{noaccess def}executeonly def\n"
    "/NP{noaccess put}executeonly def\n"
    "/BlueValues [-15 0 500 515] ND\n"
    "/Subrs 2 array\n"
    "dup 0 {\n\t3 0 callothersubr\n\tpop\n\tpop\n\tsetcurrentpoint\n\treturn\n\t} NP\n"
    "dup 1 {\n\t100 0 rlineto\n\treturn\n\t} NP\n"
    "ND\n"
    "2 index /CharStrings 2 dict dup begin\n"
    "/.notdef {\n\t0 250 hsbw\n\tendchar\n\t} ND\n"
    "/a {\n\t20 500 hsbw\n\t0 50 hstem\n\t0 0 rmoveto\n\t1 callsubr\n\t0 100 rlineto\n"
    "\tclosepath\n\tendchar\n\t} ND\n"
    "end\nend\n"
    "readonly put\nnoaccess put\ndup /FontName get exch definefont pop\n"
    "mark currentfile closefile\n";

// Everything a reader delivers after eexec, as bytes.
std::string DecryptedTail(const std::string& file) {
  // SkipTo has to come first, because StartEexec works from the position just behind the word
  // eexec. What follows is decrypted and joined with single blanks, so the line breaks of the font
  // text don't show up in the result.
  MemReader m(file);
  EXPECT_TRUE(m.r.SkipTo("eexec"));
  m.r.StartEexec();
  std::string out;
  // The first token after eexec starts the decrypted text.
  char tok[T1ISTREAM::kTokenSize];
  // The size limit ends the loop if decryption goes wrong and yields an endless run of short
  // tokens.
  while (m.r.GetToken(tok) && out.size() < 20000) {
    out += tok;
    out += ' ';
    // The word is added before the loop stops, so the result ends with /CharStrings and the binary
    // glyph programs behind it are never split into tokens. The Subrs bytes ahead of it are, which
    // does no harm as callers compare the same font in different containers.
    if (std::strcmp(tok, "/CharStrings") == 0) break;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Tokenizer

TEST(T1Tokens, DelimitersCommentsAndBlanks) {
  // Where a high or control byte stands decides what happens to it: ahead of a token it is skipped
  // like a blank, inside a token it is kept, so the first of the two byte cases gives a single
  // token. The literals are split after \x80 because a following b would be read as another hex
  // digit.
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  } cases[] = {
      {"/FontName/Times-Roman def", {"/FontName", "/Times-Roman", "def"}},
      {"%!PS-AdobeFont-1.0: Test 001.000\n/a", {"%!PS-AdobeFont-1.0: Test 001.000", "/a"}},
      {"{dup}", {"{", "dup", "}"}},
      {"[1 2]readonly", {"[", "1", "2", "]", "readonly"}},
      {"/Notice(x)", {"/Notice", "(", "x", ")"}},
      {"<<a>>", {"<", "<", "a", ">", ">"}},
      // Bytes from 0x80 up and control characters separate tokens.
      {"a\x80" "b\x01" "c\xff" "d", {"a\x80" "b\x01" "c\xff" "d"}},
      {"\x80\x90 \x01 x\t\ty\r\nz", {"x", "y", "z"}},
      {"% comment with / and { inside\ndef", {"% comment with / and { inside", "def"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

// With 5000 letters the first token takes 4095, which leaves room for the closing null. The 4096th
// letter is lost, the remaining 904 form the second token, and reading then goes on normally with
// y.
TEST(T1Tokens, LongTokenIsCutAndTheNextByteDropped) {
  std::string text(5000, 'x');
  text += " y";
  std::vector<std::string> t = Tokens(text);
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[0].size(), 4095u);
  EXPECT_EQ(t[1].size(), 5000u - 4096u);
  EXPECT_EQ(t.back(), "y");
}

// ---------------------------------------------------------------------------
// Values

TEST(T1Values, Integers) {
  // A prefix such as 16# gives the base, and 16#FFFFFFFF wraps round to -1. Decimal numbers stop
  // at the limits of int32 instead of wrapping. A leading zero does not mean octal, so 010 is ten,
  // a fraction is cut off, and a word that is no number gives 0.
  struct Case {
    const char* text;
    int32 value;
  } cases[] = {
      {"16#1F", 31}, {"8#17", 15}, {"2#101", 5}, {"8#000", 0}, {"36#Z", 35},
      {"16#FFFFFFFF", -1}, {"-12", -12}, {"+7", 7}, {"12.7", 12}, {"010", 10},
      {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}, {"abc", 0},
  };
  for (const Case& c : cases) {
    MemReader m(c.text);
    EXPECT_EQ(m.r.ReadInt(), c.value) << c.text;
  }
  // At the end of the data there is no token to convert, and the result is 0 as for a word that is
  // no number.
  MemReader empty("");
  EXPECT_EQ(empty.r.ReadInt(), 0);
}

TEST(T1Values, RealsIndependentOfTheLocale) {
  // Only finite values get through: the words inf and nan, and 1e999, which is too large for a
  // double, all give 0. Numbers with a base prefix are accepted here as well, so 16#10 is 16.
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"0.001", 0.001}, {"-12.5e-1", -1.25}, {"1e3", 1000.0}, {".5", 0.5},
               {"16#10", 16.0},  {"inf", 0.0},        {"nan", 0.0},     {"1e999", 0.0}};
  for (const Case& c : cases) {
    MemReader m(c.text);
    EXPECT_DOUBLE_EQ(m.r.ReadReal(), c.value) << c.text;
  }
  // The same under German conventions, where the C library's own number
  // reader stops at the dot.
  COMMALOCALE german;
  ASSERT_COMMA_LOCALE(german);
  for (const Case& c : cases) {
    MemReader m(c.text);
    EXPECT_DOUBLE_EQ(m.r.ReadReal(), c.value) << c.text << " under de_DE";
  }
  // The object german is still in scope here, so the array reader is tested under the comma
  // convention too.
  double v[3] = {};
  int dims[16];
  MemReader arr("[0.5 -1.25 1e-2]");
  ASSERT_EQ(arr.r.ReadRealArray(v, 3, dims), 1);
  EXPECT_EQ(std::vector<double>(v, v + 3), (std::vector<double>{0.5, -1.25, 0.01}));
}

// Values come out flat in reading order, while dims holds the number of entries at each depth. The
// first case gives dims 2 and 2 and the values -10, -12, 0, 0. A flat array leaves 0 in the second
// place, which is how a caller tells the two apart.
TEST(T1Values, NestedArraysGiveValuesInOrderAndTheirShape) {
  int32 v[8] = {};
  int dims[16];
  {
    MemReader m("[[-10 -12][0 0]]");
    ASSERT_EQ(m.r.ReadIntArray(v, 8, dims), 1);
    EXPECT_EQ(dims[0], 2);
    EXPECT_EQ(dims[1], 2);
    EXPECT_EQ(std::vector<int32>(v, v + 4), (std::vector<int32>{-10, -12, 0, 0}));
  }
  {
    // Braces are accepted as array brackets here. SkipArray, in contrast, refuses an array that
    // starts with a brace.
    MemReader m("{ 1 2 3 } def");
    ASSERT_EQ(m.r.ReadIntArray(v, 8, dims), 1);
    EXPECT_EQ(dims[0], 3);
    EXPECT_EQ(dims[1], 0);
  }
  {
    // Values beyond the capacity are read and dropped; the total tells.
    int32 small[3] = {7, 7, 7};
    // The capacity passed below is 2 although the buffer has room for 3, so the last 7 is a guard
    // that shows a write past the capacity. A caller finds out that values were dropped by
    // comparing total, here 5, with its capacity.
    int total = 0;
    MemReader m("[1 2 3 4 5] next");
    ASSERT_EQ(m.r.ReadIntArray(small, 2, dims, &total), 1);
    EXPECT_EQ(total, 5);
    EXPECT_EQ(small[0], 1);
    EXPECT_EQ(small[1], 2);
    EXPECT_EQ(small[2], 7);
    char tok[T1ISTREAM::kTokenSize];
    // The array has to be read up to its closing bracket even when the buffer is full. Otherwise
    // the next token would be one of the dropped numbers.
    ASSERT_TRUE(m.r.GetToken(tok));
    EXPECT_STREQ(tok, "next");
  }
  {
    double d[6];
    MemReader m("[0.001 0 0.000176 0.001 0 0]");
    ASSERT_EQ(m.r.ReadRealArray(d, 6, dims), 1);
    EXPECT_DOUBLE_EQ(d[2], 0.000176);
    EXPECT_EQ(dims[0], 6);
  }
  // No array, or one that never ends.
  MemReader none("5 6");
  EXPECT_EQ(none.r.ReadIntArray(v, 8, dims), 0);
  // The data ends with two brackets still open. This counts as failure even though three values
  // were read.
  MemReader open("[1 2 [3");
  EXPECT_EQ(open.r.ReadIntArray(v, 8, dims), 0);
  // Nesting deeper than the shape record is read without harm.
  std::string deep(40, '[');
  // The 40 brackets go well beyond the 16 places of dims. The reader must stop recording sizes at
  // that depth but still match the brackets and deliver the value.
  deep += "1";
  deep += std::string(40, ']');
  MemReader d(deep);
  EXPECT_EQ(d.r.ReadIntArray(v, 8, dims), 1);
  EXPECT_EQ(v[0], 1);
}

TEST(T1Values, StringsWithEscapes) {
  // Text ahead of the opening parenthesis is skipped, and balanced inner parentheses belong to the
  // string. An octal escape may have fewer than three digits: \101\102 gives AB, while \7 gives a
  // control byte, which turns into a blank. A backslash before a line break removes both, even for
  // the pair \r\n, and an unknown escape such as \q gives the bare letter.
  struct Case {
    const char* text;
    const char* value;
  } cases[] = {
      {"(a(b)c)", "a(b)c"},
      {"/Notice (x\\)y) def", "x)y"},
      {"(x\\(y)", "x(y"},
      {"(back\\\\slash)", "back\\slash"},
      {"(\\251 1999 Foundry)", "\xA9 1999 Foundry"},  // escaped 8-bit byte kept
      {"(raw \xA9 byte)", "raw   byte"},               // raw 8-bit byte is a blank
      {"(a\\nb\tc)", "a b c"},
      {"(\\101\\102C\\7x)", "ABC x"},
      {"(one\\\r\ntwo)", "onetwo"},
      {"(\\q)", "q"},
  };
  for (const Case& c : cases) {
    MemReader m(c.text);
    char out[T1ISTREAM::kTokenSize];
    EXPECT_EQ(m.r.ReadString(out), 1) << c.text;
    EXPECT_STREQ(out, c.value) << c.text;
  }
  MemReader none("no string here");
  char out[T1ISTREAM::kTokenSize];
  EXPECT_EQ(none.r.ReadString(out), 0);
}

// Case doesn't matter, so TRUE counts. A word that is no boolean returns 0 just as false does, so
// only the error field tells the two apart.
TEST(T1Values, BooleansAndTheirError) {
  MemReader m("TRUE false true");
  EXPECT_EQ(m.r.ReadBool(), 1);
  EXPECT_EQ(m.r.ReadBool(), 0);
  EXPECT_EQ(m.r.ReadBool(), 1);
  EXPECT_EQ(m.r.error, 0);
  MemReader bad("yes 1");
  EXPECT_EQ(bad.r.ReadBool(), 0);
  EXPECT_EQ(bad.r.error, T1_ERR_BOOLEAN);
  EXPECT_TRUE(bad.r.Failed());
}

TEST(T1Values, SkippingToWordsAndArrays) {
  {
    // The def between the braces is passed over. If it matched, the next token would be the
    // closing brace and not y.
    MemReader m("{ def } x def y");
    EXPECT_EQ(m.r.SkipTo("def"), 1);
    char tok[T1ISTREAM::kTokenSize];
    m.r.GetToken(tok);
    EXPECT_STREQ(tok, "y");
  }
  {
    // The define procedure counts at any depth, "def" only outside braces.
    MemReader m("/X {noaccess DEF} executeonly |- after");
    // The name is set by hand because this reader has not been through a font that defines such a
    // procedure. It must be in place before SkipToDef, as the text has no def outside the braces
    // to stop at.
    std::strcpy(m.r.defineName, "|-");
    EXPECT_EQ(m.r.SkipToDef(), 1);
    char tok[T1ISTREAM::kTokenSize];
    m.r.GetToken(tok);
    EXPECT_STREQ(tok, "after");
  }
  {
    // Brackets and braces of both kinds nest here, and only the matching outer one ends the array.
    // The access word behind it is consumed too, so the next token is def and not noaccess.
    MemReader m("[ {} {} { [ 1 ] } ] noaccess def");
    EXPECT_EQ(m.r.SkipArray(), 1);
    char tok[T1ISTREAM::kTokenSize];
    m.r.GetToken(tok);
    EXPECT_STREQ(tok, "def");
  }
  MemReader notArray("{ } x");
  EXPECT_EQ(notArray.r.SkipArray(), 0);
  MemReader missing("a b c");
  EXPECT_EQ(missing.r.SkipTo("def"), 0);
}

// ---------------------------------------------------------------------------
// Byte layer

TEST(T1Bytes, PfbPfaHexAndBinaryEexecDecryptAlike) {
  // All containers are made from the same font text, so after eexec each of them must give the
  // same tokens. The 7-byte segments make segment headers fall inside tokens and inside the
  // encrypted data.
  const std::string pfb = Asm(kFontText, {"-b"});
  const std::string pfbSmall = Asm(kFontText, {"-b", "-l", "7"});  // many tiny segments
  const std::string pfa = Asm(kFontText, {"-a"});
  ASSERT_EQ(uint8(pfb[0]), 0x80);
  ASSERT_EQ(pfa.compare(0, 2, "%!"), 0);
  // The binary PFA form: clear text, then the eexec bytes raw.
  MemReader hex(pfa);
  ASSERT_TRUE(hex.r.SkipTo("eexec"));
  // The six bytes are the five letters of eexec and the line break after it, so the clear part
  // ends exactly where the hex digits begin.
  size_t at = pfa.find("eexec") + 6;
  std::string binary = pfa.substr(0, at);
  std::string digits;
  // Hex digits that follow the encrypted part are collected as well. They add bytes at the end
  // only, and DecryptedTail has stopped at /CharStrings by then.
  for (size_t i = at; i < pfa.size() && digits.size() < 100000; ++i) {
    char c = pfa[i];
    if (std::isxdigit(uint8(c))) digits += c;
    else if (c != '\n' && c != '\r') break;
  }
  // Two digits make one byte. The condition leaves out a last digit without a partner, which
  // substr would otherwise turn into a byte of its own.
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    binary += char(std::stoi(digits.substr(i, 2), nullptr, 16));

  const std::string expect = DecryptedTail(pfb);
  EXPECT_NE(expect.find("/Private 8 dict dup begin"), std::string::npos) << expect;
  // The blanks around the brackets come from DecryptedTail, which puts one after each token. The
  // font text itself has [-15 0 500 515].
  EXPECT_NE(expect.find("/BlueValues [ -15 0 500 515 ] ND"), std::string::npos) << expect;
  EXPECT_EQ(DecryptedTail(pfbSmall), expect);
  EXPECT_EQ(DecryptedTail(pfa), expect);
  EXPECT_EQ(DecryptedTail(binary), expect);
}

TEST(T1Bytes, EightBitByteInHexDataEndsReading) {
  std::string pfa = Asm(kFontText, {"-a"});
  // Forty characters behind the start of the hex data, so that reading is well under way when it
  // meets the byte that is no hex digit.
  size_t at = pfa.find("eexec") + 6 + 40;
  pfa[at] = char(0xFF);
  MemReader m(pfa);
  ASSERT_TRUE(m.r.SkipTo("eexec"));
  m.r.StartEexec();
  char tok[T1ISTREAM::kTokenSize];
  // The error has to be tested here as well, since the call that meets the bad byte may still
  // deliver the token it had begun.
  while (m.r.GetToken(tok) && !m.r.error) {
  }
  EXPECT_EQ(m.r.error, T1_ERR_HEX);
}

// A PFB file starts with 0x80 and a type byte, 1 for text and 2 for binary, and only a file that
// opens with a text segment is accepted. The length 6 is given explicitly because the strings
// contain null bytes, at which a plain literal would end.
TEST(T1Bytes, FormatIsTakenFromTheFirstTwoBytes) {
  EXPECT_TRUE(MemReader(std::string("\x80\x01\x00\x00\x00\x00", 6)).r.IsPFB());
  EXPECT_FALSE(MemReader(std::string("\x80\x02\x00\x00\x00\x00", 6)).r.IsPFB());
  EXPECT_FALSE(MemReader("%!PS").r.IsPFB());
  T1ISTREAM missing("/nonexistent/font.pfb");
  EXPECT_TRUE(missing.Failed());
}

TEST(T1Bytes, DamagedSegmentHeadersEndTheData) {
  std::string pfb = Asm(kFontText, {"-b"});
  // A length that runs far past the end of the file.
  std::string longer = pfb;
  // The length sits in bytes 2 to 5 with the low byte first, so these values make it 0x7FFFFFFF,
  // the largest positive 32-bit number.
  longer[2] = char(0xFF), longer[3] = char(0xFF), longer[4] = char(0xFF), longer[5] = char(0x7F);
  // A second header that is none.
  std::string broken = pfb;
  // A segment header takes six bytes, so the second header starts at 6 plus the length of the
  // first segment. Overwriting its first byte destroys the 0x80 mark.
  uint32 first = GetU32LE(reinterpret_cast<const uint8*>(pfb.data()) + 2);
  broken[6 + first] = 'x';
  // The two cut files end inside the first header and inside the first segment's text.
  for (const std::string& file : {longer, broken, pfb.substr(0, 3), pfb.substr(0, 100)}) {
    MemReader m(file);
    char tok[T1ISTREAM::kTokenSize];
    // The counter stops a reader that would go on delivering tokens for ever from damaged data.
    // Ending is not enough, as Failed must also report the damage.
    int n = 0;
    while (m.r.GetToken(tok) && n < 100000) ++n;
    EXPECT_LT(n, 100000);
    EXPECT_TRUE(m.r.Failed());
  }
}

TEST(T1Bytes, BlocksCrossSegmentBoundaries) {
  // Charstrings split over 7-byte segments are still read whole.
  const std::string pfb = Asm(kFontText, {"-b", "-l", "7"});
  MemReader m(pfb);
  // StartEexec is not called here, although /Subrs lies in the encrypted part. SkipTo is expected
  // to find its way past eexec by itself.
  ASSERT_TRUE(m.r.SkipTo("/Subrs"));
  ASSERT_EQ(m.r.ReadSubrs(), 1);
  ASSERT_EQ(m.r.subrs.size(), 2u);
  const SUBRENTRY& s = m.r.subrs[1];
  std::vector<uint8> want = Program("100 0 rlineto return");
  ASSERT_EQ(s.bytes.size(), want.size());
  // The first four bytes are left out because t1asm chooses its own leading bytes, which need not
  // match those of Program. From there on the stored bytes must be the decrypted program.
  EXPECT_EQ(std::vector<uint8>(s.bytes.begin() + 4, s.bytes.end()),
            std::vector<uint8>(want.begin() + 4, want.end()));
}

// ---------------------------------------------------------------------------
// Subrs

TEST(T1Subrs, OnlyTheFirstArrayCountsAndUnencryptedOnesReadFromTheFirstByte) {
  // With lenIV at -1 nothing is decrypted or skipped, so the leading bytes that Program adds count
  // as ordinary data and must be stored too. The two programs differ, which shows which of the
  // arrays was kept.
  std::vector<uint8> a = Program("1 2 3 return");
  std::vector<uint8> b = Program("9 9 9 return");
  auto entry = [](int n, const std::vector<uint8>& bytes) {
    return "dup " + std::to_string(n) + " " + std::to_string(bytes.size()) + " RD " +
           std::string(bytes.begin(), bytes.end()) + " NP\n";
  };
  std::string text = "/Subrs 1 array\n" + entry(0, a) + "ND\n/Subrs 1 array\n" + entry(0, b) + "ND\n";
  MemReader m(text);
  m.r.lenIV = -1;
  ASSERT_TRUE(m.r.SkipTo("/Subrs"));
  ASSERT_EQ(m.r.ReadSubrs(), 1);
  ASSERT_TRUE(m.r.SkipTo("/Subrs"));
  // The second array is still read to its end and reported as a success, so a caller can carry on
  // behind it. Its entries are dropped.
  ASSERT_EQ(m.r.ReadSubrs(), 1);
  ASSERT_EQ(m.r.subrs.size(), 1u);
  const std::vector<uint8>& first = m.r.subrs[0].bytes;
  EXPECT_EQ(std::vector<uint8>(first.begin(), first.begin() + a.size()), a);
  EXPECT_EQ(m.r.FindSubr(0), 0);
  // The value 65536 is 0 in its low 16 bits and so finds entry 0. A number without an entry gives
  // 65535, which callers must test for before they use the result as an index.
  EXPECT_EQ(m.r.FindSubr(65536), 0);  // the low 16 bits count
  EXPECT_EQ(m.r.FindSubr(1), 65535);
}

// The last text gives a plausible length of 50 but has only three bytes left. In all four cases no
// partial entry may remain in the list.
TEST(T1Subrs, AbsurdLengthsEndTheArray) {
  for (const char* text : {"/Subrs 1 array dup 0 0 RD  NP", "/Subrs 1 array dup 0 70000 RD x",
                           "/Subrs 1 array dup 0 -5 RD x", "/Subrs 3 array dup 0 50 RD abc"}) {
    MemReader m(text);
    ASSERT_TRUE(m.r.SkipTo("/Subrs"));
    EXPECT_EQ(m.r.ReadSubrs(), 0) << text;
    EXPECT_EQ(m.r.subrs.size(), 0u) << text;
  }
}

// ---------------------------------------------------------------------------
// Font-name summary

TEST(T1FontName, FromTheClearTextOfEachForm) {
  const std::string pfb = Asm(kFontText, {"-b"});
  const std::string pfa = Asm(kFontText, {"-a"});
  for (const std::string& file : {pfb, pfa}) {
    MemReader m(file);
    char name[64];
    ASSERT_EQ(m.r.GetFontName(name, sizeof name), 1);
    EXPECT_STREQ(name, "Test-Regular");
    // Each reading needs a new reader, because the first one has moved past the name. With five
    // bytes of room the name is cut to four letters and still closed with a null.
    MemReader cut(file);
    char small[5];
    ASSERT_EQ(cut.r.GetFontName(small, sizeof small), 1);
    EXPECT_STREQ(small, "Test");
  }
  MemReader cid("%!PS-Adobe-3.0 Resource-CIDFont\n/CIDFontName /Ryumin-Light def\n");
  char name[64];
  ASSERT_EQ(cid.r.GetFontName(name, sizeof name), 1);
  EXPECT_STREQ(name, "Ryumin-Light");
  // Without %! at the start the data is not taken as a font, even though a name follows. The case
  // after it shows that the search also ends at /Private, so a name behind that is not found.
  MemReader notPs("/FontName /X def");
  EXPECT_EQ(notPs.r.GetFontName(name, sizeof name), 0);
  MemReader privateFirst("%!PS-AdobeFont-1.0\n/Private 5 dict /FontName /X def");
  EXPECT_EQ(privateFirst.r.GetFontName(name, sizeof name), 0);
  T1ISTREAM file(sysfiles::kNimbusSansPfb);
  ASSERT_EQ(file.GetFontName(name, sizeof name), 1);
  EXPECT_STREQ(name, "NimbusSans-Regular");
}

// ---------------------------------------------------------------------------
// Charstring interpreter

TEST(T1Interpreter, SimpleGlyph) {
  // The program comes from memory, so the reader needs no stream. The closepath adds no node to
  // the outline.
  T1ISTREAM r(nullptr, nullptr);
  std::unique_ptr<GLYPH> g = Interp(r, "0 500 hsbw 100 0 rmoveto 0 100 rlineto closepath endchar");
  ASSERT_TRUE(g);
  EXPECT_EQ(Describe(g), "M 100,0; L 100,100; ");
  EXPECT_EQ(g->Metrics(0).x, 500);
}

// An outline has to start with a move, so a first line or curve turns into one at its end point.
// The curve ends at 10+30+50 = 90 and 20+40+60 = 120, and its control points are dropped. The
// second program runs on the same reader, so the current point must start afresh for each glyph.
TEST(T1Interpreter, FirstSegmentBecomesAMove) {
  T1ISTREAM r(nullptr, nullptr);
  std::unique_ptr<GLYPH> g = Interp(r, "10 500 hsbw 0 100 rlineto 50 0 rlineto endchar");
  ASSERT_TRUE(g);
  EXPECT_EQ(Describe(g), "M 10,100; L 60,100; ");
  g = Interp(r, "0 500 hsbw 10 20 30 40 50 60 rrcurveto 0 5 rlineto endchar");
  ASSERT_TRUE(g);
  EXPECT_EQ(Describe(g), "M 90,120; L 90,125; ");
}

TEST(T1Interpreter, CurveFormsAndSideBearings) {
  T1ISTREAM r(nullptr, nullptr);
  // The side bearing sets the start at 5,7. For vhcurveto the first control point is 10 up at
  // 5,17, the second is 20,30 further at 25,47, and the end is 40 to the right at 65,47. The
  // hvcurveto continues from there with the directions exchanged.
  std::unique_ptr<GLYPH> g = Interp(r,
                 "5 7 600 0 sbw 0 0 rmoveto 10 20 30 40 vhcurveto 10 20 30 40 hvcurveto "
                 "1 2 3 4 5 6 rrcurveto endchar");
  ASSERT_TRUE(g);
  // A curve node holds its end point, then its two control points.
  EXPECT_EQ(Describe(g),
            "M 5,7; C 65,47 5,17 25,47; C 95,117 75,47 95,77; C 104,129 96,119 99,123; ");
  EXPECT_EQ(g->Metrics(0).x, 600);
}

TEST(T1Interpreter, HintsCarryTheSideBearingAndRepeatsAreStoredOnce) {
  T1ISTREAM r(nullptr, nullptr);
  std::unique_ptr<GLYPH> g = Interp(r, "30 500 hsbw 0 20 hstem 10 40 vstem 0 20 hstem 100 0 rmoveto endchar");
  ASSERT_TRUE(g && g->hints);
  ASSERT_EQ(g->hints->hHints->count, 1);
  ASSERT_EQ(g->hints->vHints->count, 1);
  EXPECT_EQ(g->hints->hHints->items[0].position, 0);
  EXPECT_EQ(g->hints->hHints->items[0].width, 20);
  EXPECT_EQ(g->hints->vHints->items[0].position, 40);  // 10 + side bearing 30
  EXPECT_EQ(g->hints->vHints->items[0].width, 40);
  EXPECT_EQ(g->hints->replace.count, 0);  // no replacement: all hints apply to the whole glyph
  // The reader's own list records each stem command, the repeated one included. Only the glyph's
  // tables merge equal stems, so the counts are 3 here and 1 in each table.
  EXPECT_EQ(r.hintList.count, 3);
}

TEST(T1Interpreter, HintReplacementThroughOtherSubr3) {
  T1ISTREAM r(nullptr, nullptr);
  AddSubr(r, 3, Program("return"));
  // The 3 at the front is the argument of othersubr 3. The result taken by pop is that same
  // subroutine number, so callsubr runs subroutine 3, which does nothing but return.
  AddSubr(r, 4, Program("3 1 3 callothersubr pop callsubr return"));
  std::unique_ptr<GLYPH> g = Interp(r,
                 "0 500 hsbw 0 20 hstem 0 0 rmoveto 100 0 rlineto "
                 "4 callsubr 0 30 hstem 0 20 hstem 0 100 rlineto endchar");
  ASSERT_TRUE(g && g->hints);
  ASSERT_EQ(g->hints->hHints->count, 2);
  // The first pair is stem 0 of the starting set. The pair with 255 begins a new set, and its 2
  // equals the number of nodes drawn by then, the move and one line. The new set names stem 1,
  // which is 0 30, and then stem 0 again, because the repeated 0 20 reuses its old index.
  std::vector<std::pair<int, int>> want = {{1, 0}, {255, 2}, {1, 1}, {1, 0}};
  std::vector<std::pair<int, int>> got;
  for (int i = 0; i < g->hints->replace.count; ++i)
    got.push_back({int(g->hints->replace.items[i].kind), int(g->hints->replace.items[i].value)});
  EXPECT_EQ(got, want);
  EXPECT_EQ(Describe(g), "M 0,0; L 100,0; L 100,100; ");
}

TEST(T1Interpreter, EscapesThatLeaveTheStackAlone) {
  T1ISTREAM r(nullptr, nullptr);
  // Both operands must survive for the move to reach 10,20. A pop without a preceding
  // callothersubr takes nothing away, and dotsection does not clear the stack.
  std::unique_ptr<GLYPH> g = Interp(r, "0 500 hsbw 10 20 dotsection pop rmoveto endchar");
  ASSERT_TRUE(g);
  EXPECT_EQ(Describe(g), "M 10,20; ");
}

TEST(T1Interpreter, BadProgramsDropTheGlyph) {
  std::string full = "0 500 hsbw";
  // The side bearing command empties the stack, so these 25 operands are one more than the 24 the
  // Type 1 format allows.
  for (int i = 0; i < 25; ++i) full += " 1";
  struct Case {
    std::string text;
    int16 error;
  } cases[] = {
      {full, T1_ERR_STACK_FULL},
      {"0 500 hsbw 10 0 div", T1_ERR_DIVIDE},
      {"0 500 hsbw rmoveto", T1_ERR_STACK_EMPTY},
      {"0 500 hsbw 1 2 3 4 5 rrcurveto", T1_ERR_STACK_EMPTY},
      {"0 500 hsbw 7 callsubr", T1_ERR_SUBR},
      {"0 500 hsbw op0", T1_ERR_OPERATOR},
      {"0 500 hsbw op2", T1_ERR_OPERATOR},
      {"0 500 hsbw op15", T1_ERR_OPERATOR},
      {"0 500 hsbw op29", T1_ERR_OPERATOR},
      {"0 500 hsbw 1 2 3 4 5 hstem3", T1_ERR_STACK_EMPTY},
      {"0 500 hsbw 1 5 callothersubr", T1_ERR_STACK_EMPTY},
  };
  for (const Case& c : cases) {
    // A new reader for each case keeps the error of one program from passing for that of the next.
    T1ISTREAM r(nullptr, nullptr);
    std::unique_ptr<GLYPH> g = Interp(r, c.text);
    EXPECT_EQ(g, nullptr) << c.text;
    EXPECT_EQ(r.stack.error, c.error) << c.text;
  }
}

// The quotient is a whole number: -7 by 2 gives -3, where rounding down would give -4, and 9 by 2
// gives 4.
TEST(T1Interpreter, DivisionTruncatesTowardZero) {
  T1ISTREAM r(nullptr, nullptr);
  std::unique_ptr<GLYPH> g = Interp(r, "0 500 hsbw -7 2 div 9 2 div rmoveto endchar");
  ASSERT_TRUE(g);
  EXPECT_EQ(Describe(g), "M -3,4; ");
}

TEST(T1Interpreter, RunawaySubroutinesEnd) {
  // A subroutine that calls itself, and one that calls itself twice at
  // every level (2^16 calls): both end quickly and drop the glyph.
  T1ISTREAM self(nullptr, nullptr);
  AddSubr(self, 0, Program("0 callsubr return"));
  EXPECT_EQ(Interp(self, "0 500 hsbw 0 callsubr endchar"), nullptr);
  EXPECT_EQ(self.stack.error, T1_ERR_SUBR);
  T1ISTREAM tree(nullptr, nullptr);
  // Subroutines 0 to 14 each call the next one three times. Running this to the end would mean
  // 3^15 = 14,348,907 calls of subroutine 15, so the interpreter has to give up on its own.
  for (int k = 0; k < 15; ++k) {
    std::string call = std::to_string(k + 1) + " callsubr ";
    AddSubr(tree, k, Program(call + call + call + "return"));
  }
  AddSubr(tree, 15, Program("return"));
  EXPECT_EQ(Interp(tree, "0 500 hsbw 0 callsubr endchar"), nullptr);
  EXPECT_EQ(tree.stack.error, T1_ERR_SUBR);
  // Fourteen levels of three calls stay within the budget.
  T1ISTREAM fine(nullptr, nullptr);
  // Subroutine 0 calls subroutine 1 twice, so this program makes three calls and nests two deep.
  // It shows that ordinary use is not cut short.
  AddSubr(fine, 0, Program("1 callsubr 1 callsubr return"));
  AddSubr(fine, 1, Program("return"));
  std::unique_ptr<GLYPH> g = Interp(fine, "0 500 hsbw 0 callsubr 10 10 rmoveto endchar");
  EXPECT_NE(g, nullptr);
}

TEST(T1Interpreter, ReadsStayInsideTheProgram) {
  // A number or escape cut off by the end: the program simply ends there.
  T1ISTREAM r(nullptr, nullptr);
  // The byte 255 needs four more bytes and gets two, 247 needs one more, and 12 needs the second
  // byte of its escape. The result is still a success with the move kept, and the absent endchar
  // is no error either.
  for (std::vector<uint8> tail : {std::vector<uint8>{255, 0, 0}, std::vector<uint8>{247},
                                  std::vector<uint8>{12}}) {
    std::vector<uint8> p = Program("0 500 hsbw 10 20 rmoveto");
    p.insert(p.end(), tail.begin(), tail.end());
    std::unique_ptr<GLYPH> g;
    ASSERT_EQ(r.InterpretGlyph(p.data(), uint32(p.size()), 0, 1, g), 1);
    EXPECT_EQ(Describe(g), "M 10,20; ");
  }
  // Shorter than the leading bytes.
  uint8 tiny[2] = {1, 2};
  std::unique_ptr<GLYPH> g;
  // Two bytes are fewer than the four to be skipped, so subtracting without a check would wrap the
  // unsigned length. The result is a glyph without nodes, not a null pointer.
  EXPECT_EQ(r.InterpretGlyph(tiny, 2, 0, 1, g), 1);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->count, 0);
}

TEST(T1Interpreter, UnencryptedProgramsStartAtTheirFirstByte) {
  T1ISTREAM r(nullptr, nullptr);
  r.lenIV = -1;
  std::vector<uint8> p = Program("0 500 hsbw 10 20 rmoveto endchar");
  std::unique_ptr<GLYPH> g;
  // The leading bytes are stepped over by hand. If the interpreter skipped four bytes in spite of
  // lenIV, it would lose the start of hsbw and with it the width.
  ASSERT_EQ(r.InterpretGlyph(p.data() + 4, uint32(p.size() - 4), 0, 1, g), 1);
  EXPECT_EQ(Describe(g), "M 10,20; ");
  EXPECT_EQ(g->Metrics(0).x, 500);
}

TEST(T1Interpreter, BlendedOperandsForTwoMasters) {
  // a b da db 4 15 callothersubr: two results for two masters.
  T1ISTREAM r(nullptr, nullptr);
  // Base values come first, then the differences for the second master. Othersubr 14 turns 500 and
  // 100 into the width 500 or 600, and 15 turns 10 20 3 4 into 10,20 or 13,24. The results go
  // straight back on the stack without a pop, and the 0 below them stays in place for hsbw.
  std::unique_ptr<GLYPH> g = Interp(r,
                 "0 500 100 2 14 callothersubr hsbw "
                 "10 20 3 4 4 15 callothersubr rmoveto endchar",
                 2);
  ASSERT_TRUE(g);
  ASSERT_EQ(g->masters, 2);
  EXPECT_EQ(Describe(g, 0), "M 10,20; ");
  EXPECT_EQ(Describe(g, 1), "M 13,24; ");
  EXPECT_EQ(g->Metrics(0).x, 500);
  EXPECT_EQ(g->Metrics(1).x, 600);
}

TEST(T1Interpreter, BlendArgumentCountMustMatchTheMasters) {
  T1ISTREAM r(nullptr, nullptr);
  // Two results for two masters need four arguments, and the program announces three.
  EXPECT_EQ(Interp(r, "0 500 hsbw 10 20 3 4 3 15 callothersubr rmoveto endchar", 2), nullptr);
  EXPECT_EQ(r.stack.error, T1_ERR_BLEND);
}

TEST(T1Interpreter, FlexGivesTwoCurves) {
  T1ISTREAM r(nullptr, nullptr);
  AddSubr(r, 0, Program("3 0 callothersubr pop pop setcurrentpoint return"));
  AddSubr(r, 1, Program("0 1 callothersubr return"));
  AddSubr(r, 2, Program("0 2 callothersubr return"));
  // The seven moves between the calls are collected and add no move nodes. The first goes to the
  // reference point 150,0, which is not drawn. The other six, from 110,0 to 210,0, become the
  // points of two curves. The last line starts from 210,0, the point reached by the moves, and not
  // from the 200,0 given to subroutine 0.
  std::unique_ptr<GLYPH> g = Interp(r,
                 "0 500 hsbw 0 0 rmoveto 100 0 rlineto "
                 "1 callsubr 50 0 rmoveto 2 callsubr -40 0 rmoveto 2 callsubr "
                 "20 10 rmoveto 2 callsubr 20 0 rmoveto 2 callsubr 20 0 rmoveto 2 callsubr "
                 "20 -10 rmoveto 2 callsubr 20 0 rmoveto 2 callsubr 50 200 0 0 callsubr "
                 "0 100 rlineto endchar");
  ASSERT_TRUE(g);
  EXPECT_EQ(Describe(g),
            "M 0,0; L 100,0; C 150,10 110,0 130,10; C 210,0 170,10 190,0; L 210,100; ");
}

TEST(T1Interpreter, SeacWritesACompositeRecord) {
  T1ISTREAM r(nullptr, nullptr);
  // The final argument is the glyph number, and the record is stored under that index, so the
  // array must grow to at least four entries. The outline itself stays empty.
  std::unique_ptr<GLYPH> g = Interp(r, "20 600 hsbw 30 100 200 65 194 seac", 1, 3);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->count, 0);
  ASSERT_GT(r.seacs.count, 3);
  const T1SEACRECORD& s = r.seacs.items[3];
  EXPECT_EQ(s.used, 1);
  EXPECT_EQ(s.bchar, 65);
  EXPECT_EQ(s.achar, 194);
  EXPECT_EQ(s.asb[0], 30);
  EXPECT_EQ(s.adx[0], 100);
  EXPECT_EQ(s.ady[0], 200);
  EXPECT_EQ(s.sbx[0], 20);
  // The next glyph with that number is no composite.
  g = Interp(r, "20 600 hsbw endchar", 1, 3);
  EXPECT_EQ(r.seacs.items[3].used, 0);
  // A negative glyph number writes no record.
  int before = r.seacs.count;
  g = Interp(r, "20 600 hsbw 30 100 200 65 194 seac", 1, -1);
  EXPECT_EQ(r.seacs.count, before);
}

TEST(T1Interpreter, StemTripletsTopPairFirst) {
  T1ISTREAM r(nullptr, nullptr);
  // Each pair is a position and a width, and the side bearing 10 is added to the vertical stems:
  // 0, 100 and 200 become 10, 110 and 210. They are stored from the last pair to the first.
  std::unique_ptr<GLYPH> g = Interp(r, "10 500 hsbw 0 20 100 20 200 20 vstem3 0 30 300 30 600 30 hstem3 endchar");
  ASSERT_TRUE(g && g->hints);
  ASSERT_EQ(g->hints->vHints->count, 3);
  EXPECT_EQ(g->hints->vHints->items[0].position, 210);
  EXPECT_EQ(g->hints->vHints->items[2].position, 10);
  ASSERT_EQ(g->hints->hHints->count, 3);
  EXPECT_EQ(g->hints->hHints->items[0].position, 600);
}

// ---------------------------------------------------------------------------
// Retracted curves

TEST(T1Outline, RetractedCurvesBecomeLines) {
  // Builds nodes directly, without a charstring. The points are listed point by point, with the
  // values of all masters for one point next to each other.
  auto make = [](int masters, const std::vector<std::vector<SPOINT>>& nodes,
                 const std::vector<uint16>& types) {
    auto g = std::make_unique<GLYPH>(masters);
    for (size_t i = 0; i < nodes.size(); ++i) {
      // The buffer is aligned for the 16-bit header written through the cast. It lasts for one
      // round of the loop only, so the glyph must take over the bytes and not the address.
      alignas(2) uint8 buf[kMaxNodeBytes];
      NODE* n = reinterpret_cast<NODE*>(buf);
      n->header = types[i];
      // The low four bits of the type give the number of points, so a flag such as nSELECTED can
      // be added without changing the count.
      int np = types[i] & 0xF;
      for (int j = 0; j < np; ++j)
        for (int m = 0; m < masters; ++m) n->Point(j, m, masters) = nodes[i][j * masters + m];
      g->AppendNodeRecord(n);
    }
    return g;
  };
  using P = SPOINT;
  // Move (0,0); curve to (100,0) with both handles retracted; curve to
  // (100,100) with one handle out; curve back whose second handle sits on
  // the end point but the first one does not.
  std::unique_ptr<GLYPH> g = make(1,
                  {{P(0, 0)},
                   {P(100, 0), P(0, 0), P(100, 0)},
                   {P(100, 100), P(100, 0), P(100, 50)},
                   {P(0, 0), P(0, 50), P(0, 0)}},
                  {nMOVE, nCURVE | nSELECTED, nCURVE, nCURVE});
  // The index is built beforehand on purpose. Turning the curve into a line removes two points and
  // moves the later nodes forward, so an index left as it was would point to the wrong places.
  g->BuildNodeIndex();
  EXPECT_EQ(g->RetractedCurvesToLines(), 1);
  EXPECT_EQ(Describe(g), "M 0,0; L 100,0; C 100,100 100,0 100,50; C 0,0 0,50 0,0; ");
  EXPECT_TRUE(g->GetNode(1)->IsSelected());
  EXPECT_EQ(g->GetNode(3)->Points()[0].x, 0);  // the index follows the shorter buffer
  EXPECT_EQ(g->RetractedCurvesToLines(), 0);
  // Two masters: retracted in master 0 only stays a curve.
  g = make(2,
           {{P(0, 0), P(0, 0)},
            {P(100, 0), P(200, 0), P(0, 0), P(0, 0), P(100, 0), P(150, 0)},
            {P(50, 50), P(60, 60), P(100, 0), P(200, 0), P(50, 50), P(60, 60)}},
           {nMOVE, nCURVE, nCURVE});
  EXPECT_EQ(g->RetractedCurvesToLines(), 1);
  EXPECT_EQ(Describe(g, 0), "M 0,0; C 100,0 0,0 100,0; L 50,50; ");
  EXPECT_EQ(Describe(g, 1), "M 0,0; C 200,0 0,0 150,0; L 60,60; ");
}
