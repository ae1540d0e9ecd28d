// Glyph class files: reading, writing, and the two held against each other.
#include "model/classfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/strings.h"

namespace fs = std::filesystem;

namespace {

class ClassFileTest : public ::testing::Test {
 protected:
  fs::path root;
  FONT font;
  void SetUp() override {
    char tmpl[] = "/tmp/kvc_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, ec);
    fs::remove_all(root, ec);
  }
  void AddClass(const char* text) { font.classes.emplace_back(DuplicateTrimmed(text)); }
  std::vector<std::string> Classes() const {
    std::vector<std::string> out;
    for (int32 i = 0; i < int32(font.classes.size()); ++i) out.emplace_back(font.classes[i].get());
    return out;
  }
  std::string Put(const std::string& name, const std::string& bytes) {
    std::string path = (root / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(ClassFileTest, ReadsOnlyClassLines) {
  using V = std::vector<std::string>;
  struct Case {
    const char* bytes;
    V classes;
  } cases[] = {
      // a space before the colon drops the line; a leading colon does not count
      {"a: x y\r\nb c: z\r\n:d: w\r\n", {"a: x y", ":d: w"}},
      {"a: x\r\r\n", {"a: x"}},                       // CR CR LF ends one line
      {"a: x\rb: y\nc: z", {"a: x", "b: y", "c: z"}},  // lone CR, lone LF, no end
      {"_A: A' V W  \t\r\n", {"_A: A' V W"}},         // trailing blanks cut
      {"a: \xC5ngstr\xF6m\xE9\r\n", {"a: \xC5ngstr\xF6m\xE9"}},  // 0x80.. stay at the end
      {"nocolon\r\n:\r\n: x\r\n\r\n\n", {}},
      {"a:\r\n", {"a:"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    FONT f;
    EXPECT_EQ(AppendClassLines(&f, c.bytes), static_cast<int32>(c.classes.size())) << c.bytes;
    V got;
    for (int32 i = 0; i < int32(f.classes.size()); ++i) got.emplace_back(f.classes[i].get());
    EXPECT_EQ(got, c.classes) << c.bytes;
  }
}

TEST_F(ClassFileTest, ReplaceOrAppendAndModified) {
  AddClass("old: A");
  std::string path = Put("f.kvc", "new: B\r\nnew2: C\r\n");

  EXPECT_EQ(ReadClassFile(&font, path, true), 2);
  EXPECT_EQ(Classes(), (std::vector<std::string>{"old: A", "new: B", "new2: C"}));
  EXPECT_EQ(font.modified, 1);

  font.modified = 0;
  EXPECT_EQ(ReadClassFile(&font, path, false), 2);
  EXPECT_EQ(Classes(), (std::vector<std::string>{"new: B", "new2: C"}));

  // An empty file still replaces the classes but changes nothing else.
  font.modified = 0;
  EXPECT_EQ(ReadClassFile(&font, Put("empty.kvc", ""), false), 0);
  EXPECT_EQ(font.classes.size(), 0u);
  EXPECT_EQ(font.modified, 0);

  // A missing file or a folder leaves the font as it was.
  AddClass("keep: A");
  int err = 0;
  EXPECT_EQ(ReadClassFile(&font, (root / "missing.kvc").string(), false, &err), -1);
  EXPECT_EQ(err, ENOENT);
  EXPECT_EQ(ReadClassFile(&font, root.string(), false, &err), -1);
  EXPECT_NE(err, 0);
  EXPECT_EQ(Classes(), (std::vector<std::string>{"keep: A"}));
}

TEST_F(ClassFileTest, WriteThenReadGivesTheClassesBack) {
  AddClass("_A: A' V W");
  AddClass("lower: a b c");
  AddClass("ae: \xE6 \xC6");
  AddClass("with space: x");  // written, but not a class when read back
  AddClass("tail: x   ");     // trailing blanks are written, stripped on reading
  std::string path = (root / "out.kvc").string();
  int err = -1;
  ASSERT_TRUE(WriteClassFile(font, path, &err));
  EXPECT_EQ(err, 0);
  EXPECT_EQ(Slurp(path), "_A: A' V W\r\nlower: a b c\r\nae: \xE6 \xC6\r\nwith space: x\r\ntail: x   \r\n");

  FONT back;
  EXPECT_EQ(ReadClassFile(&back, path, false), 4);
  std::vector<std::string> got;
  for (int32 i = 0; i < int32(back.classes.size()); ++i) got.emplace_back(back.classes[i].get());
  EXPECT_EQ(got, (std::vector<std::string>{"_A: A' V W", "lower: a b c", "ae: \xE6 \xC6", "tail: x"}));
}

TEST_F(ClassFileTest, FailedWriteIsReportedAndKeepsTheOldFile) {
  AddClass("a: x");
  std::string path = Put("old.kvc", "old: y\r\n");
  int err = 0;
  // A folder that does not exist cannot take the file.
  EXPECT_FALSE(WriteClassFile(font, (root / "no" / "such.kvc").string(), &err));
  EXPECT_NE(err, 0);
  // A read-only target is refused and stays as it was.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  err = 0;
  EXPECT_FALSE(WriteClassFile(font, path, &err));
  EXPECT_EQ(err, EACCES);
  EXPECT_EQ(Slurp(path), "old: y\r\n");
  // A folder that cannot be written to leaves the existing file alone too.
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  ASSERT_EQ(chmod(root.c_str(), 0555), 0);
  if (geteuid() != 0) {
    EXPECT_FALSE(WriteClassFile(font, path, &err));
    EXPECT_EQ(Slurp(path), "old: y\r\n");
  }
  ASSERT_EQ(chmod(root.c_str(), 0755), 0);
  ASSERT_TRUE(WriteClassFile(font, path, &err));
  EXPECT_EQ(Slurp(path), "a: x\r\n");
}

}  // namespace
