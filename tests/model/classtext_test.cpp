#include "model/classtext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MemberCase {
  const char* text;
  const char* glyph;
  long position;  // -1: not a member
  const char* className;
};

TEST(ClassText, FindsWholeCaseSensitiveMembersAfterTheColon) {
  const MemberCase cases[] = {
      {"A_: A' B C", "A", 4, "A_"},       // the key glyph's apostrophe is a separator
      {"A_: A' B C", "AB", -1, "A_"},     // no partial match
      {"A_: A' B C", "A_", -1, "A_"},     // the class name is no member
      {"x: A", "a", -1, "x"},             // case-sensitive
      {"x: A B C", "C", 7, "x"},          // the last member, at the end
      {"x:A,B;C\tD\nE\rF", "F", 12, "x"}, // every separator
      {"nocolon A", "A", -1, ""},         // no colon, no members
      {"x: AA A", "A", 6, "x"},
      {"x: B A A", "A", 5, "x"},          // the first occurrence
      {"x:", "x", -1, "x"},
      {"", "A", -1, ""},
  };
  for (const MemberCase& c : cases) {
    char name[128] = "junk";
    size_t pos = FindClassMember(c.text, c.glyph, name, sizeof name);
    EXPECT_EQ(pos == std::string::npos ? -1L : long(pos), c.position) << c.text << " / " << c.glyph;
    EXPECT_STREQ(name, c.className) << c.text;
  }
  // The class name is cut to the buffer.
  char small[3];
  FindClassMember("long: A", "A", small, sizeof small);
  EXPECT_STREQ(small, "lo");
}

struct EditCase {
  const char* text;
  const char* glyph;
  const char* removed;  // after cutting the glyph out
};

TEST(ClassText, CutsAMemberAndKeepsTheSeparatorsAround) {
  const EditCase cases[] = {
      {"x: A B C", "B", "x: A  C"},
      {"x: A,B", "A", "x: ,B"},
      {"A_: A' B", "A", "A_: ' B"},
      {"x: A B A", "A", "x:  B A"},  // only the first occurrence goes
  };
  for (const EditCase& c : cases) {
    size_t pos = FindClassMember(c.text, c.glyph);
    ASSERT_NE(pos, std::string::npos) << c.text;
    std::string cut = CutClassMember(c.text, pos, std::string(c.glyph).size());
    EXPECT_EQ(cut, c.removed) << c.text;
  }
  // A name twice in one class is still a member after one removal.
  std::string once = CutClassMember("x: A B A", FindClassMember("x: A B A", "A"), 1);
  EXPECT_NE(FindClassMember(once.c_str(), "A"), std::string::npos);
}

TEST(ClassText, AppendsAfterOneSpace) {
  EXPECT_EQ(AppendClassMember("x: A", "D"), "x: A D");
  EXPECT_EQ(AppendClassMember("nocolon A", "A"), "nocolon A A");
  EXPECT_EQ(AppendClassMember("y: B D", "A"), "y: B D A");
}

}  // namespace
