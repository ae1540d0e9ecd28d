#include "formats/postscript/shortenname.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Shorten(const char* name, int n) {
  char buffer[300];
  std::memset(buffer, 'x', sizeof buffer);
  ShortenFontName(buffer, name, n);
  // The destination is zero-filled through n + 1 bytes and never written
  // beyond them.
  for (int i = int(std::strlen(buffer)); i <= n; ++i) EXPECT_EQ(buffer[i], 0) << name;
  EXPECT_EQ(buffer[n + 1], 'x') << name;
  return buffer;
}

struct Case {
  const char* source;
  int n;
  const char* expected;
};

TEST(ShortenFontName, WorkedExamples) {
  const Case cases[] = {
      {"Brava Serif", 30, "Brava Serif"},
      {"Brava Serif Display", 10, "BravaSeDi"},
      {"BravaSerifDisplayItalic", 10, "BravaSeDiI"},
      {"Quillon 55 Roman", 7, "Quil55R"},
      {"QRS Quillon Sans Bold", 7, "QRSQSB"},
      {"Quillon Text MM", 7, "QuilTMM"},
      {"Brava Serif RomanMM", 12, "BravaSeRoMM"},
      {"brava condensed black", 10, "bravaconde"},
      {"Brava Text Semibold Caption Extra Wide", 30, "BravaTeSemibCaptiExtraWide"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shorten(c.source, c.n), c.expected) << c.source;
}

TEST(ShortenFontName, FittingAndCompacting) {
  // Exactly n characters: unchanged, blanks included.
  EXPECT_EQ(Shorten("Ab Cd Ef", 8), "Ab Cd Ef");
  // One more: every blank goes, and the compacted name fits.
  EXPECT_EQ(Shorten("Ab Cd Efg", 8), "AbCdEfg");
  // Control characters and bytes outside ASCII go as well.
  EXPECT_EQ(Shorten("Ab\tCd\xE9 Efgh", 8), "AbCdEfgh");
  EXPECT_EQ(Shorten("", 5), "");
}

TEST(ShortenFontName, TrailingMs) {
  // Only two trailing M letters are set aside; the third is a capital like
  // any other and is kept by the scan.
  const std::string r = Shorten("Quillon Text MMM", 7);
  EXPECT_EQ(r, "QuiTMMM");
  EXPECT_EQ(r.substr(r.size() - 2), "MM");
  EXPECT_LE(r.size(), 7u);
}

TEST(ShortenFontName, LongSourceIsCutTo254) {
  // 254 characters that fit n exactly pass through unchanged; a 255th
  // character is never looked at.
  std::string longName(254, 'a');
  std::string source = longName + "ZZZZ";
  char buffer[256];
  ShortenFontName(buffer, source.c_str(), 254);
  EXPECT_EQ(std::string(buffer), longName);
}

TEST(ShortenFontName, NeverLongerThanN) {
  const char* names[] = {"A1 B2 C3 D4 E5 F6 G7 H8 I9 J0 KLMNOPQRSTUVWXYZ",
                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789MM",
                         "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
                         "a b c d e f g h i j k l m n o p q r s t u v w x y z"};
  for (const char* name : names)
    for (int n = 3; n <= 30; ++n) EXPECT_LE(Shorten(name, n).size(), size_t(n)) << name << n;
}

}  // namespace
