// The PostScript tokenizer: token kinds, texts and number values over small
// inputs, and the two forward searches.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "formats/postscript/psstream.h"

namespace {

struct TOK {
  int32 type;
  std::string text;
};

std::vector<TOK> Tokens(const std::string& input, int32 size = 512) {
  std::istringstream src(input);
  ipsstream in(src.rdbuf());
  std::vector<TOK> out;
  std::vector<char> buf(size);
  for (int guard = 0; guard < 1000; ++guard) {
    const int32 t = in.ReadToken(buf.data(), size);
    if (t == PST_EOF) break;
    out.push_back({t, buf.data()});
  }
  return out;
}

struct CASE {
  const char* input;
  std::vector<TOK> tokens;
};

TEST(PsStream, TokenKindsAndTexts) {
  const CASE cases[] = {
      {"%!PS-Adobe-3.0 EPSF-3.0\n", {{PST_COMMENT, "!PS-Adobe-3.0 EPSF-3.0"}}},
      {"%%BoundingBox: 0 0 10 10\n",
       {{PST_DSC, "BoundingBox:"}, {PST_INTEGER, "0"}, {PST_INTEGER, "0"}, {PST_INTEGER, "10"}, {PST_INTEGER, "10"}}},
      // A comment's text starts after the blanks that follow its first character.
      {"%    spaced out\nx", {{PST_COMMENT, " spaced out"}, {PST_NAME, "x"}}},
      // An empty comment does not swallow the next line.
      {"%\nmoveto", {{PST_COMMENT, ""}, {PST_NAME, "moveto"}}},
      {"%%\nmoveto", {{PST_DSC, ""}, {PST_NAME, "moveto"}}},
      // A control character ends the text, the line is still one comment.
      {"%ab\x01" "cd ef\ng", {{PST_COMMENT, "ab"}, {PST_NAME, "g"}}},
      {"(a(b)c)", {{PST_STRING, "a(b)c"}}},
      {"(one\ntwo\r)", {{PST_STRING, "one\\ntwo\\r"}}},
      {"(esc\\) still)x", {{PST_STRING, "esc\\) still"}, {PST_NAME, "x"}}},
      {"/Name[", {{PST_LITERAL, "Name"}, {PST_ARRAYSTART, ""}}},
      {"{1 2 add}", {{PST_PROCSTART, ""}, {PST_INTEGER, "1"}, {PST_INTEGER, "2"}, {PST_NAME, "add"}, {PST_PROCEND, ""}}},
      {"] >", {{PST_CLOSE, ""}, {PST_CLOSE, ""}}},
      {"<8140> <a b\nC>", {{PST_HEX, "8140"}, {PST_HEX, "abC"}}},
      // A dictionary start is a hex string up to the first ">".
      {"<< /A 1 >> def", {{PST_HEX, "A1"}, {PST_CLOSE, ""}, {PST_NAME, "def"}}},
      {"1.2.3 16#FF 8#1#2 #12 12# +5", {{PST_NAME, "1.2.3"}, {PST_NAME, "16#FF"}, {PST_NAME, "8#1#2"},
                                         {PST_NAME, "#12"}, {PST_NAME, "12#"}, {PST_NAME, "+5"}}},
      {"-7 12.5e-1 .5 1. -.5E2 1e 1e- e5 -",
       {{PST_INTEGER, "-7"}, {PST_REAL, "12.5e-1"}, {PST_REAL, ".5"}, {PST_REAL, "1."}, {PST_REAL, "-.5E2"},
        {PST_NAME, "1e"}, {PST_NAME, "1e-"}, {PST_NAME, "e5"}, {PST_NAME, "-"}}},
      {"a/b(c)d<e>f%g\nh", {{PST_NAME, "a"}, {PST_LITERAL, "b"}, {PST_STRING, "c"}, {PST_NAME, "d"},
                             {PST_HEX, "e"}, {PST_NAME, "f"}, {PST_COMMENT, "g"}, {PST_NAME, "h"}}},
      // A stray ")" is handed out and reading goes on.
      {") x", {{PST_NAME, ")"}, {PST_NAME, "x"}}},
      {"//x", {{PST_LITERAL, ""}, {PST_LITERAL, "x"}}},
      {"   \n\t ", {}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.input);
    const std::vector<TOK> got = Tokens(c.input);
    ASSERT_EQ(got.size(), c.tokens.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].type, c.tokens[i].type) << i;
      EXPECT_EQ(got[i].text, c.tokens[i].text) << i;
    }
  }
}

TEST(PsStream, NumberValues) {
  struct NUM {
    const char* word;
    int32 type;
    int32 i;
    double d;
  } nums[] = {
      {"12.5e-1", PST_REAL, 1, 1.25},
      {"-2.75", PST_REAL, -2, -2.75},
      {"-7", PST_INTEGER, -7, -7},
      {"8#17", PST_INTEGER, 15, 15},
      {"2#1010", PST_INTEGER, 10, 10},
      {"26#10", PST_INTEGER, 26, 26},
      {"99999999999", PST_INTEGER, 2147483647, 99999999999.0},
      {"-1e300", PST_REAL, -2147483647 - 1, -1e300},
  };
  for (const NUM& n : nums) {
    SCOPED_TRACE(n.word);
    std::istringstream src(n.word);
    ipsstream in(src.rdbuf());
    char buf[512];
    EXPECT_EQ(in.ReadToken(buf, sizeof buf), n.type);
    EXPECT_EQ(in.intvalue, n.i);
    EXPECT_DOUBLE_EQ(in.realvalue, n.d);
  }
  // A radix outside 2 to 26 is an error token.
  for (const char* bad : {"1#0", "27#1", "0#5", "100000000000#1"}) {
    std::istringstream src(bad);
    ipsstream in(src.rdbuf());
    char buf[512];
    EXPECT_EQ(in.ReadToken(buf, sizeof buf), PST_EOF) << bad;
  }
}

TEST(PsStream, LongTokensAreCut) {
  // Strings keep 511 characters, other tokens what the buffer holds; the
  // rest is read and does not come back as tokens of its own.
  const std::string body(2000, 'x');
  std::vector<TOK> got = Tokens("(" + body + ") " + body + " <" + std::string(1000, 'A') + "> 5");
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].text.size(), 511u);
  EXPECT_EQ(got[1].text.size(), 511u);
  EXPECT_EQ(got[2].text.size(), 511u);
  EXPECT_EQ(got[3].type, PST_INTEGER);
  got = Tokens("(abcdef) abcdef", 4);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].text, "abc");
  EXPECT_EQ(got[1].text, "abc");
}

TEST(PsStream, SkipToAndFindToken) {
  std::istringstream src("aaab %%EndProlog\n/x (begin) begin BEGIN end");
  ipsstream in(src.rdbuf());
  // An overlapping partial match ("aa" before "aab") does not hide the hit.
  ASSERT_EQ(in.SkipTo("aab"), 1);
  char buf[512];
  EXPECT_EQ(in.ReadToken(buf, sizeof buf), PST_NAME);
  EXPECT_STREQ(buf, "aab");
  EXPECT_EQ(in.SkipTo(""), 1);
  // Only names count for a mask of 0: the string "(begin)" is passed over.
  ASSERT_EQ(in.FindToken(0, "Begin"), 1);
  EXPECT_EQ(in.ReadToken(buf, sizeof buf), PST_NAME);
  EXPECT_STREQ(buf, "BEGIN");
  EXPECT_EQ(in.FindToken(PST_STRING, "begin"), 0);
  EXPECT_EQ(in.SkipTo("x"), 0);

  std::istringstream src2("(str) /lit");
  ipsstream in2(src2.rdbuf());
  EXPECT_EQ(in2.FindToken(PST_STRING | PST_LITERAL, "LIT"), 1);
}

TEST(PsStream, FileThatCannotBeOpenedFails) {
  ipsstream in("/nonexistent/korvane.ps");
  EXPECT_TRUE(in.fail());
  char buf[512];
  EXPECT_EQ(in.ReadToken(buf, sizeof buf), PST_EOF);
}

}  // namespace
