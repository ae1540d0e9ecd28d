// The converter's PostScript tokenizer: the token rules as a table, string
// bodies with their escapes, number arrays, and the names and numbers of the
// clear text of every URW font against fontTools' PostScript tokenizer.
#include "converter/formats/pstokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/formats/postscript/oracle_run.h"
#include "tests/support/system_files.h"

using cvt::PS_TOKENIZER;

namespace {

using TOKENS = std::vector<std::pair<int, std::string>>;

// Collects type and text of each token, with the closing END or TOO_LONG entry included, so a
// comparison also covers how the input ended.
TOKENS Tokenize(const std::string& text, uint32 capacity = 1000) {
  PS_TOKENIZER t;
  t.SetInput(reinterpret_cast<const uint8*>(text.data()), uint32(text.size()), 0, capacity);
  TOKENS out;
  std::vector<char> buf(capacity + 1);
  // The bound keeps a tokenizer that never reaches the end from hanging the test; the list would
  // then lack its last entry and the comparison would fail.
  for (int guard = 0; guard < 1000; guard++) {
    const int type = t.NextToken(buf.data());
    out.emplace_back(type, buf.data());
    if (type == cvt::PS_TOKEN_END || type == cvt::PS_TOKEN_TOO_LONG) break;
  }
  return out;
}

TEST(PsTokenizer, TokenRules) {
  const int D = cvt::PS_TOKEN_DELIMITER, N = cvt::PS_TOKEN_NUMBER, A = cvt::PS_TOKEN_NAME,
            E = cvt::PS_TOKEN_END;
  // The less obvious rules: "1ex" is read as the number "1e" and the name "x", while "1-2" is a
  // name because a sign inside does not continue a number. A comment gives a delimiter with empty
  // text, and a byte above 0x7F is an ordinary name character.
  const struct {
    const char* text;
    TOKENS tokens;
  } cases[] = {
      {"/FontName", {{A, "/FontName"}, {E, ""}}},
      {"/ x", {{A, "/"}, {A, "x"}, {E, ""}}},
      {"-12.5e-3 ", {{N, "-12.5e-3"}, {E, ""}}},
      {"1ex", {{N, "1e"}, {A, "x"}, {E, ""}}},
      {"abc(", {{A, "abc"}, {D, "("}, {E, ""}}},
      {"% a comment\nx", {{D, ""}, {A, "x"}, {E, ""}}},
      {"16#FF 3.5 .5 +7", {{N, "16#FF"}, {N, "3.5"}, {N, ".5"}, {N, "+7"}, {E, ""}}},
      {"1-2 a.b", {{A, "1-2"}, {A, "a.b"}, {E, ""}}},
      {"[1 2]{x}", {{D, "["}, {N, "1"}, {N, "2"}, {D, "]"}, {D, "{"}, {A, "x"}, {D, "}"}, {E, ""}}},
      {"/a/b", {{A, "/a"}, {A, "/b"}, {E, ""}}},
      {"", {{E, ""}}},
      {"  \r\n\t", {{E, ""}}},
      {"x\xe9y", {{A, "x\xe9y"}, {E, ""}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokenize(c.text), c.tokens) << c.text;

  // Token start positions.
  const std::string text = "  dup 12 /x";
  PS_TOKENIZER t;
  t.SetInput(reinterpret_cast<const uint8*>(text.data()), uint32(text.size()), 0, 1000);
  char buf[1001];
  std::vector<uint32> starts;
  while (t.NextToken(buf) != cvt::PS_TOKEN_END) starts.push_back(t.TokenStart());
  // In the text "dup" starts at 2, "12" at 6 and "/x" at 9, so the start is that of the token
  // itself and not of the blanks before it. The end token adds no entry.
  EXPECT_EQ(starts, (std::vector<uint32>{2, 6, 9}));
}

// A token has to be shorter than the capacity: with 1000, 999 characters pass and 1000 do not. The
// slash counts too, so "/abcdef" has seven characters against a capacity of 4.
TEST(PsTokenizer, TokenLongerThanCapacity) {
  EXPECT_EQ(Tokenize(std::string(999, 'a')).front().first, cvt::PS_TOKEN_NAME);
  EXPECT_EQ(Tokenize(std::string(1000, 'a')).front().first, cvt::PS_TOKEN_TOO_LONG);
  EXPECT_EQ(Tokenize(std::string(1500, '7')).front().first, cvt::PS_TOKEN_TOO_LONG);
  EXPECT_EQ(Tokenize("/abcdef", 4).front().first, cvt::PS_TOKEN_TOO_LONG);
}

// The input begins after the opening parenthesis, as it does when NextToken has just returned "(".
// ReadString and SkipGroup both stop on the closing character without taking it, so the caller has
// to read past it.
TEST(PsTokenizer, StringsAndGroups) {
  const struct {
    std::string body;  // after the opening parenthesis
    int result;
    std::string text;
    char next;  // the character the input is left on
  } cases[] = {
      {"a\\(b\\)c) rest", 0, "a(b)c", ')'},
      {"a(b)c) rest", 0, "a(b)c", ')'},
      {"\\101\\102)", 0, "AB", ')'},
      {"\\7x)", 0, std::string("\x07x"), ')'},
      {"\\n\\t\\\\)", 0, "\n\t\\", ')'},
      {"a\\\r\nb\\\nc)", 0, "abc", ')'},
      {"never closed", -1, "", 0},
  };
  // The table covers nested and escaped parentheses, octal escapes of one to three digits (\101 is
  // 65, "A"; \7x is byte 7 and then "x") and a backslash before a line end, which removes both,
  // with CR LF counting as one line end.
  for (const auto& c : cases) {
    PS_TOKENIZER t;
    t.SetInput(reinterpret_cast<const uint8*>(c.body.data()), uint32(c.body.size()), 0, 1000);
    std::string out;
    EXPECT_EQ(t.ReadString(&out, '(', ')', 1000), c.result) << c.body;
    if (c.result != 0) continue;
    EXPECT_EQ(out, c.text) << c.body;
    EXPECT_EQ(char(*t.CurrentPointer()), c.next) << c.body;
    // SkipGroup stops on the same character.
    PS_TOKENIZER s;
    s.SetInput(reinterpret_cast<const uint8*>(c.body.data()), uint32(c.body.size()), 0, 1000);
    EXPECT_EQ(s.SkipGroup('(', ')'), 0);
    // Equal positions show that SkipGroup treats escapes and nesting exactly as ReadString does,
    // although it returns no text.
    EXPECT_EQ(s.Position(), t.Position()) << c.body;
  }
  // More than max characters.
  const std::string body = "abcdef)";
  PS_TOKENIZER t;
  t.SetInput(reinterpret_cast<const uint8*>(body.data()), uint32(body.size()), 0, 1000);
  std::string out;
  // Six characters against a maximum of 5 give an error, not a shortened string.
  EXPECT_EQ(t.ReadString(&out, '(', ')', 5), -1);
}

TEST(PsTokenizer, NumberArrays) {
  const struct {
    const char* text;
    bool ok;
    std::vector<double> values;
    // One count per nesting level, from the outside in: four pairs give {4, 2}, while the values
    // themselves come out as one flat list.
    std::vector<int32> counters;
  } cases[] = {
      {"[[0 0] [1000 0] [0 1000] [1000 1000]]", true, {0, 0, 1000, 0, 0, 1000, 1000, 1000}, {4, 2}},
      {"[1 2.5 -3]", true, {1, 2.5, -3}, {3}},
      {"{0.001 0 0 0.001 0 0}", true, {0.001, 0, 0, 0.001, 0, 0}, {6}},
      {"[1 2", false, {}, {}},
      {"1 2]", false, {}, {}},
      {"[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]", false, {}, {}},  // 17 levels
  };
  for (const auto& c : cases) {
    PS_TOKENIZER t;
    const std::string text = c.text;
    t.SetInput(reinterpret_cast<const uint8*>(text.data()), uint32(text.size()), 0, 1000);
    std::vector<double> values;
    int32 counters[PS_TOKENIZER::kMaxLevels];
    ASSERT_EQ(t.ReadNumberArray(&values, counters, 64), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(values, c.values) << c.text;
    // Only the levels that the case uses are compared. The array is not initialised here, so
    // deeper entries have no defined value to check.
    for (size_t i = 0; i < c.counters.size(); i++) EXPECT_EQ(counters[i], c.counters[i]) << c.text;
  }
  // More values than the caller's room.
  const std::string text = "[1 2 3 4 5]";
  PS_TOKENIZER t;
  t.SetInput(reinterpret_cast<const uint8*>(text.data()), uint32(text.size()), 0, 1000);
  std::vector<double> values;
  int32 counters[PS_TOKENIZER::kMaxLevels];
  // Five values with room for 4 make the whole call fail; the list is not cut to fit.
  EXPECT_FALSE(t.ReadNumberArray(&values, counters, 4));
}

// The names and numbers of a clear text, strings read as bodies and hex
// strings passed over as fontTools reads them.
std::vector<std::string> OurTokens(const std::string& text) {
  PS_TOKENIZER t;
  t.SetInput(reinterpret_cast<const uint8*>(text.data()), uint32(text.size()), 0, 1000);
  std::vector<std::string> out;
  char buf[1001];
  for (;;) {
    const int type = t.NextToken(buf);
    if (type == cvt::PS_TOKEN_END || type == cvt::PS_TOKEN_TOO_LONG) break;
    if (type == cvt::PS_TOKEN_DELIMITER && (buf[0] == '(' || buf[0] == '<')) {
      // An unclosed string ends the list early, which then shows up as a difference from the
      // fontTools list.
      if (t.SkipGroup(buf[0], buf[0] == '(' ? ')' : '>') != 0) break;
      // SkipGroup leaves the input on the closing character; this call takes it so that the loop
      // continues behind the group.
      t.NextToken(buf);
      continue;
    }
    if (type == cvt::PS_TOKEN_NAME || type == cvt::PS_TOKEN_NUMBER) out.push_back(buf);
  }
  return out;
}

TEST(PsTokenizer, ClearTextOfEveryUrwFontAgreesWithFontTools) {
  oracle::TEMPDIR dir;
  ASSERT_TRUE(dir.ok());
  // The script prints only plain words, numbers and literal names. Strings, hex strings and
  // brackets have other kinds and are left out, which matches what OurTokens collects.
  const char* script =
      "import sys\n"
      "from fontTools.misc.psLib import PSTokenizer\n"
      "t = PSTokenizer(open(sys.argv[1], 'rb').read())\n"
      "while True:\n"
      "    kind, tok = t.getnexttoken()\n"
      "    if tok is None: break\n"
      "    if kind in ('', 'do_literal'): print(tok)\n";
  for (const std::string& name : sysfiles::Urw35Names()) {
    const std::string pfb = oracle::ReadFile(sysfiles::Urw(name, sysfiles::URW::kPfb));
    ASSERT_GT(pfb.size(), 6u) << name;
    // A PFB segment starts with a marker byte, a type byte and a four-byte little-endian length.
    // The text therefore begins at 6 and has n bytes; bytes 00 10 00 00, for example, would mean
    // 4096.
    const uint32 n = uint8(pfb[2]) | uint8(pfb[3]) << 8 | uint8(pfb[4]) << 16 | uint32(uint8(pfb[5])) << 24;
    const std::string text = pfb.substr(6, n);
    ASSERT_TRUE(oracle::WriteFile(dir.File("clear.ps"), text));
    const auto r = oracle::Python(script, {dir.File("clear.ps")});
    ASSERT_EQ(r.status, 0) << name;
    std::vector<std::string> theirs;
    // Splits the output at line feeds and drops empty lines. `e` is set inside the body, before
    // the loop step uses it to move `b` behind the line.
    for (size_t b = 0, e; b < r.out.size(); b = e + 1) {
      e = r.out.find('\n', b);
      if (e == std::string::npos) e = r.out.size();
      if (e > b) theirs.push_back(r.out.substr(b, e - b));
    }
    const auto ours = OurTokens(text);
    // Guards against a comparison that passes only because both lists are nearly empty.
    EXPECT_GT(ours.size(), 50u) << name;
    EXPECT_EQ(ours, theirs) << name;
  }
}

}  // namespace
