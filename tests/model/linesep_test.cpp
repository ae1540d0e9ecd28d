/*
 * Checks three text helpers with tables of input and expected output: detection of a text's line
 * separator, its replacement, and the expansion of a character list with ranges. The separator is
 * the shortest run of CR and LF characters, not the most frequent one, and replacement is expected
 * to fit that choice. Detection also keeps the runs it met with their counts, which belong to the
 * latest call.
 */
#include "model/linesep.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FindLineSeparator, DetectsTheShortestRunFirstSeen) {
  struct Case {
    const char* name;
    std::string text;
    std::string separator;
  };
  // The mixed text holds CR LF twice and LF once, yet LF wins by length. On equal length the
  // earlier run wins. Runs of 15 or more are left out, so a text with nothing else has no
  // separator.
  const Case cases[] = {
      {"CR LF lines", "one\r\ntwo\r\nthree\r\n", "\r\n"},
      {"CR LF with an empty line", "one\r\n\r\ntwo\r\nthree", "\r\n"},
      {"empty line first", "one\r\n\r\ntwo", "\r\n\r\n"},
      {"mixed CR LF and LF", "a\r\nb\nc\r\nd", "\n"},
      {"CR only", "a\rb\rc", "\r"},
      {"LF CR pairs", "a\n\rb\n\rc", "\n\r"},
      {"equal lengths: first seen", "a\rb\nc", "\r"},
      {"no line break", "just one line", ""},
      {"empty text", "", ""},
      {"run of 15 never counts", "a" + std::string(15, '\n') + "b", ""},
      {"run of 14 counts", "a" + std::string(14, '\n') + "b", std::string(14, '\n')},
      {"long run beside short", "a" + std::string(20, '\r') + "b\nc", "\n"},
      {"text ends in a run", "abc\r\n", "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FindLineSeparator finder(c.text);
    EXPECT_EQ(finder.Detect(-1), c.separator);
  }
}

TEST(FindLineSeparator, CountsRunsAndHonoursTheLimit) {
  const std::string text = "a\r\nb\r\nc\nd";
  FindLineSeparator finder(text);
  EXPECT_EQ(finder.Detect(-1), "\n");
  // Equal runs share one entry, in order of first appearance: CR LF with 2, then LF with 1.
  ASSERT_EQ(finder.Candidates().count, 2);
  EXPECT_STREQ(finder.Candidates()[0].run, "\r\n");
  EXPECT_EQ(finder.Candidates()[0].count, 2);
  EXPECT_EQ(finder.Candidates()[1].count, 1);
  // Limit 5 reads "a\r\nb\r\n" (six characters) and ends the run there.
  EXPECT_EQ(finder.Detect(5), "\r\n");
  // The list is rebuilt by each detection; the LF entry of the full scan is gone.
  EXPECT_EQ(finder.Candidates().count, 1);
  // Limit 0 reads one character.
  EXPECT_EQ(finder.Detect(0), "");
  // A later detection does not change an earlier result.
  FindLineSeparator other("x\ry");
  const std::string first = finder.Detect(-1);
  EXPECT_EQ(other.Detect(-1), "\r");
  EXPECT_EQ(first, "\n");
}

TEST(ReplaceLineSeparators, RewritesEveryOccurrence) {
  struct Case {
    const char* name;
    std::string text, replacement;
    std::optional<std::string> result;
  };
  // In the mixed text LF is the shortest run, so the CR before some of them is dropped; otherwise
  // a\r\n would turn into a\r\r\n. A text without a separator gives nullopt, not an unchanged
  // copy.
  const Case cases[] = {
      {"LF to CR LF", "a\nb\nc", "\r\n", "a\r\nb\r\nc"},
      {"CR LF to LF", "a\r\nb\r\n", "\n", "a\nb\n"},
      {"mixed: stray CRs dropped", "a\r\nb\nc\r\nd\n", "\r\n", "a\r\nb\r\nc\r\nd\r\n"},
      {"longer replacement", "x\ry", "<br>", "x<br>y"},
      {"no separator", "plain", "\r\n", std::nullopt},
      {"empty", "", "\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplaceLineSeparators(c.text, c.replacement), c.result);
  }
}

TEST(ParseCharacterList, RangesEscapesAndEnds) {
  struct Case {
    const char* name;
    std::string list, chars;
  };
  // A range adds just the characters above the one already written, so a-c-e goes on from c with d
  // and e, and e-a adds nothing. Blanks and an opening parenthesis are skipped unless escaped by a
  // backslash or an apostrophe.
  const Case cases[] = {
      {"range and letters", "(a-e xyz)", "abcdexyz"},
      {"escaped hyphen", "a-c\\-e", "abc-e"},
      {"apostrophe escape", "'(x')", "(x)"},
      {"closing parenthesis ends", "ab)cd", "ab"},
      {"blanks after the hyphen", "a- \tc", "abc"},
      {"escaped range end", "a-\\c", "abc"},
      {"end not above last", "e-a", "e"},
      {"end equal to last", "e-e", "e"},
      {"hyphen at the end", "ab-", "ab"},
      {"escape at the end", "ab\\", "ab"},
      {"hyphen first is ignored", "-ab", "ab"},
      {"range continues from a range", "a-c-e", "abcde"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseCharacterList(c.list), c.chars);
  }
}

TEST(ParseCharacterList, ThreeBytesNameTwoHundredFiftyFiveCharacters) {
  // The range needs unsigned comparison: as a signed char, 0xFF would be -1, below 1, and the
  // range would be empty. Its end is also the largest byte, so a byte-sized loop counter would
  // wrap and never pass it.
  const std::string list = {'\x01', '-', '\xFF'};
  const std::string out = ParseCharacterList(list);
  ASSERT_EQ(out.size(), 255u);
  for (size_t i = 0; i < out.size(); i++) EXPECT_EQ(static_cast<unsigned char>(out[i]), i + 1);
}

}  // namespace
