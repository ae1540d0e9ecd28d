#include "formats/postscript/t1keywords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Type1Keywords, KnownTokensGiveTheirFixedNumbers) {
  InitType1Keywords();
  struct Case {
    const char* token;
    int number;
  } cases[] = {
      {"/Private", 1},          {"/ParaTypeSeac", 88},       {"def", 48},
      {"%%BeginData", 71},      {"/lenIV", 20},              {"eexec", 47},
      {"/|", 33},               {"/-|", 31},                 {"/|-", 32},
      {"/RD", 28},              {"/ND", 29},                 {"/NP", 30},
      {"end", 46},              {"put", 81},                 {"dup", 86},
      {"/BlendDesignPositions", 49},  // the longest keyword, 21 characters
      {"%ADOBeginPrivateDict", 75},   {"/Copyright", 80},  {"/Notice", 37},
      {"StartData", 70},        {"Binary", 73},              {"closefile", 87},
      {"/FontType", 85},        {"/XUID", 69},               {"/CharStrings", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(FindType1Keyword(c.token), c.number) << c.token;
}

TEST(Type1Keywords, EveryNumberRoundTripsThroughItsText) {
  std::set<std::string> seen;
  for (int n = 1; n <= T1_KEYWORD_COUNT; n++) {
    const char* text = GetType1Keyword(n);
    ASSERT_NE(text, nullptr) << n;
    EXPECT_EQ(FindType1Keyword(text), n) << text;
    EXPECT_LE(std::string(text).size(), 21u) << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), size_t(T1_KEYWORD_COUNT));
  EXPECT_STREQ(GetType1Keyword(47), "eexec");
  EXPECT_STREQ(GetType1Keyword(1), "/Private");
  EXPECT_STREQ(GetType1Keyword(T1KW_PARATYPESEAC), "/ParaTypeSeac");
  EXPECT_EQ(GetType1Keyword(0), nullptr);
  EXPECT_EQ(GetType1Keyword(89), nullptr);
  EXPECT_EQ(GetType1Keyword(-5), nullptr);
}

TEST(Type1Keywords, NearMissesAreNoKeywords) {
  const char* misses[] = {
      "/private",      // letter case
      "/PRIVATE",      //
      "DEF",           //
      "Private",       // no slash
      "/Priv",         // prefix
      "/Privat",       //
      "/Privates",     // longer
      "/lenIv",        //
      "de",            // a prefix of def in a group of its own length
      "%%BeginDat",    //
      "/",             // lone slash
      "||",            // two characters, only "/|" has that length
      "",              // empty
      "/ParaTypeSeac ",
  };
  for (const char* m : misses) EXPECT_EQ(FindType1Keyword(m), 0) << '"' << m << '"';
  EXPECT_EQ(FindType1Keyword(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(FindType1Keyword(std::string(25, 'a')), 0);
  EXPECT_EQ(FindType1Keyword(std::string(24, 'a').c_str()), 0);
  EXPECT_EQ(FindType1Keyword(std::string(300, 'x').c_str()), 0);
}

TEST(Type1Keywords, TokensFromABufferAreMatchedByLength) {
  // The font parser hands over slices of its buffer, not NUL-terminated text.
  const std::string line = "/Subrs 5 array";
  EXPECT_EQ(FindType1Keyword(std::string_view(line).substr(0, 6)), T1KW_SUBRS);
  EXPECT_EQ(FindType1Keyword(std::string_view(line).substr(0, 5)), 0);
  const char noNul[3] = {'d', 'u', 'p'};
  EXPECT_EQ(FindType1Keyword(std::string_view(noNul, 3)), T1KW_DUP);
}

TEST(Type1Keywords, TheShortGroupsHoldExactlyTheirKeywords) {
  // Every two- and three-character token the writer and reader use, and a
  // scan over all tokens of those lengths built from the characters in them,
  // finds only these.
  const std::set<std::string> three = {"/RD", "/ND", "/NP", "/-|", "/|-", "end", "def", "put",
                                       "dup"};
  const std::string alphabet = "/-|RDNPendfputEF";  // no repeats
  int found2 = 0, found3 = 0;
  for (char a : alphabet) {
    for (char b : alphabet) {
      std::string t2 = {a, b};
      if (FindType1Keyword(t2)) {
        EXPECT_EQ(t2, "/|");
        found2++;
      }
      for (char c : alphabet) {
        std::string t3 = {a, b, c};
        if (FindType1Keyword(t3)) {
          EXPECT_TRUE(three.count(t3)) << t3;
          found3++;
        }
      }
    }
  }
  EXPECT_EQ(found2, 1);
  EXPECT_EQ(found3, 9);
}

}  // namespace
