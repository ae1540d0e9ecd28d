#include "opentype/featuretext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/strings.h"

namespace {

// The renamed text, or "(null)" when the renamer had nothing to do.
std::string Renamed(const char* text, const char* oldName, const char* newName) {
  std::unique_ptr<char[]> out = RenameGlyphInText(text, oldName, newName);
  if (!out) return "(null)";
  return out.get();
}

TEST(RenameGlyphInText, ReplacesWholeWordsOnly) {
  struct Case {
    const char* text;
    const char* oldName;
    const char* newName;
    const char* expected;
  } cases[] = {
      {"x: A AB", "A", "Aalt", "x: Aalt AB"},
      // The full stop is no delimiter: a.sc stays.
      {"sub [a b] by a.sc;", "a", "a.alt", "sub [a.alt b] by a.sc;"},
      // "@" is no delimiter: the class name stays, its member changes.
      {"@f = [f];", "f", "f.ss01", "@f = [f.ss01];"},
      // At the start and the end of the text, beside every delimiter.
      {"A", "A", "B", "B"},
      {"A\tA\nA\rA[A]A;A,A'A\\A-A=A{A", "A", "Z", "Z\tZ\nZ\rZ[Z]Z;Z,Z'Z\\Z-Z=Z{Z"},
      // "}" is no delimiter.
      {"} A}", "A", "Z", "} A}"},
      // A longer new name than the old, many times.
      {"a a a a a a a a", "a", "aaaaaaaaaaaaaaaa",
       "aaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaa "
       "aaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaa"},
      // Shorter, and occurrences inside other names copied unchanged.
      {"uni0041 uni0041.sc xuni0041", "uni0041", "A", "A uni0041.sc xuni0041"},
      // Found nowhere as a whole word: still a new text, unchanged.
      {"AB BA", "A", "Z", "AB BA"},
      // Not found at all, or nothing to do.
      {"x: B C", "A", "Z", "(null)"},
      {"", "A", "Z", "(null)"},
      {"x: A", "", "Z", "(null)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Renamed(c.text, c.oldName, c.newName), c.expected);
  }
  EXPECT_EQ(RenameGlyphInText(nullptr, "A", "B"), nullptr);
  EXPECT_EQ(RenameGlyphInText("A", nullptr, "B"), nullptr);
  EXPECT_EQ(RenameGlyphInText("A", "A", nullptr), nullptr);
}

TEST(RenameGlyphInText, DelimiterSetIsTheFeatureSyntaxOne) {
  for (char c : std::string(" \t\n\r[];,'\\-={")) EXPECT_TRUE(IsFeatureDelimiter(c)) << int(c);
  for (char c : std::string("}@.#_()<>a0")) EXPECT_FALSE(IsFeatureDelimiter(c)) << c;
  EXPECT_FALSE(IsFeatureDelimiter(0));
}

TEST(FeatureKeywords, ReservedWordsInAnyCase) {
  for (const char* w : {"sub", "SUB", "Substitute", "lookupflag", "excludeDFLT", "includedflt", "anon", "table"})
    EXPECT_TRUE(IsFeatureKeyword(w)) << w;
  for (const char* w : {"", "subs", "su", "@sub", "a", "lookup flag", "anonymousx", "liga"})
    EXPECT_FALSE(IsFeatureKeyword(w)) << w;
}

}  // namespace
