/*
 * Checks the text helpers against tables of inputs and expected results, and the two path queries
 * against a small tree of real files. The text tests need no setup. The path tests share a fixture
 * that builds a new temporary directory before each test and removes it afterwards.
 */
#include "model/strings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Only the tail is cut: the inner tab of "a\tb\x01" stays, and so do trailing spaces. Bytes such
// as \x80 are negative where char is signed, so a signed comparison with the space would wrongly
// drop them.
TEST(Strings, DuplicateTrimmedDropsTrailingControlCharacters) {
  struct Case {
    const char* in;
    const char* out;  // null for no text
  } cases[] = {
      {"abc\r\n", "abc"}, {"abc  ", "abc  "}, {"\t\n", nullptr}, {"", nullptr},
      {"a\tb\x01", "a\tb"}, {"caf\xe9", "caf\xe9"}, {"\x80\x1f", "\x80"}, {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<char[]> d = DuplicateTrimmed(c.in);
    if (!c.out) {
      EXPECT_EQ(d, nullptr) << (c.in ? c.in : "(null)");
    } else {
      ASSERT_NE(d, nullptr);
      EXPECT_STREQ(d.get(), c.out);
      // The result is a separate copy even when nothing was trimmed, because the unique_ptr will
      // delete it.
      EXPECT_NE(d.get(), c.in);
    }
  }
}

TEST(Strings, SetStringReplacesAndReleases) {
  std::unique_ptr<char[]> field;
  EXPECT_STREQ(SetString(&field, "Regular\n"), "Regular");
  EXPECT_STREQ(field.get(), "Regular");
  // The new text lies inside the buffer being replaced, so it must be copied before the old buffer
  // is released.
  const char* r = SetString(&field, field.get() + 3);  // the field's own text
  EXPECT_STREQ(r, "ular");
  EXPECT_EQ(r, field.get());
  EXPECT_EQ(SetString(&field, "\r\n"), nullptr);
  EXPECT_EQ(field, nullptr);
  SetString(&field, "x");
  EXPECT_EQ(SetString(&field, nullptr), nullptr);
  EXPECT_EQ(field, nullptr);
  EXPECT_EQ(SetString(nullptr, "x"), nullptr);
}

TEST(Strings, StripBlanksKeepsOnlyPrintableAscii) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"  Times  New Roman ", "TimesNewRoman"},
      {"Caf\xe9 Bold", "CafBold"},
      {"a\tb\x7f", "ab\x7f"},
      {"", ""},
  };
  // Each case is copied because StripBlanks edits its argument in place.
  for (Case c : cases) {
    StripBlanks(c.in);
    EXPECT_EQ(c.in, c.out);
  }
}

// Pairs count off from the left: in "ab///x" the first two slashes cancel and the third opens a
// token that x does not close, while a space would.
TEST(Strings, EndsInOpenToken) {
  struct Case {
    const char* text;
    int open;
  } cases[] = {
      {"ab/cd", 1}, {"ab//", 0}, {"ab///x", 1}, {"ab/cd ", 0}, {"abc", 0}, {"", 0},
      {"\\41", 1},  {"a\\\\b", 0}, {"/a\\", 1}, {"\\\\/", 1}, {"/", 1}, {nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(EndsInOpenToken(c.text), c.open) << (c.text ? c.text : "(null)");
}

class PathTests : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's with the final name, so this must be a writable array.
    char tmpl[] = "/tmp/strings_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    fs::create_directory(root / "fonts");
    fs::create_directory(root / "a[1]");
    std::ofstream(root / "fonts" / "body.enc") << "x";
    std::ofstream(root / "a[1]" / "f.txt") << "x";
    // A decoy: were brackets read as a class, "a[1]" would match this file instead of the
    // directory.
    std::ofstream(root / "a1") << "x";
  }
  void TearDown() override { fs::remove_all(root); }
  std::string P(const std::string& rel) { return (root / rel).string(); }
  fs::path root;
};

TEST_F(PathTests, IsDirectoryAndIsFileFollowTheFirstMatch) {
  struct Case {
    std::string rel;
    int dir, file;
  } cases[] = {
      {"fonts", 1, 0},
      {"fonts/body.enc", 0, 1},
      {"fonts/*.enc", 0, 1},
      {"fonts/b?dy.*", 0, 1},
      {"font?", 1, 0},
      {"missing", 0, 0},
      {"fonts/*.cpg", 0, 0},
      {"a[1]", 1, 0},          // brackets are plain characters, not a class
      {"a[1]/f.txt", 0, 1},
      {"a1", 0, 1},
  };
  // Both queries run on every path, so a missing name or unmatched pattern must be neither kind.
  for (const Case& c : cases) {
    EXPECT_EQ(IsDirectory(P(c.rel).c_str()), c.dir) << c.rel;
    EXPECT_EQ(IsFile(P(c.rel).c_str()), c.file) << c.rel;
  }
  EXPECT_EQ(IsDirectory(nullptr), 0);
  EXPECT_EQ(IsFile(nullptr), 0);
  EXPECT_EQ(IsFile(""), 0);
}
