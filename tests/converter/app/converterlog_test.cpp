// The conversion log: where it goes, the line format, and what happens when
// its file cannot be made or disappears.
#include "converter/app/converterlog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Gives the log a constant time, so the expected lines can all start with the same kStamp. The
// assignment zeroes the fields that are not set below.
void FixedClock(std::tm* t) {
  *t = std::tm{};
  t->tm_mday = 18;
  t->tm_mon = 11;   // December
  t->tm_year = 126; // 2026
  t->tm_hour = 1;
  t->tm_min = 2;
  t->tm_sec = 3;
}

// Binary mode keeps the "\r\n" line ends for exact comparison. A file that cannot be opened reads
// as an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// True for folders too, which OffWritesNothing relies on.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

class ConverterLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/converterlog_test_XXXXXX";
    // mkdtemp fills in the X's in place, so the pattern is a writable array and is copied to home_
    // only after the call.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    const char* old = std::getenv("XDG_DATA_HOME");
    oldHome_ = old ? old : "";
    // Tells an unset variable from an empty one, so TearDown can unset it again.
    hadHome_ = old != nullptr;
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
    log_.SetClock(FixedClock);
    path_ = home_ + "/korvane/Pelmarond.log";
  }
  void TearDown() override {
    log_.Stop();
    if (hadHome_) setenv("XDG_DATA_HOME", oldHome_.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    // rmdir removes only empty folders, so the file goes first, then its folder, then home_.
    unlink(path_.c_str());
    rmdir((home_ + "/korvane").c_str());
    rmdir(home_.c_str());
  }

  CConverterLog log_;
  std::string home_, oldHome_, path_;
  bool hadHome_ = false;
};

constexpr char kStamp[] = "18.12.26 01:02:03  ";

TEST_F(ConverterLogTest, OffWritesNothing) {
  log_.Write("+ Preferences have been loaded");
  log_.WriteFormat("~ Trying to add file: %s", "/x");
  log_.Stop();
  EXPECT_FALSE(Exists(home_ + "/korvane"));
}

TEST_F(ConverterLogTest, LinesInTheirFormat) {
  log_.Start();  // creates the data folder, which need not exist
  ASSERT_TRUE(log_.IsEnabled());
  EXPECT_EQ(log_.Path(), path_);
  log_.Write("+ Preferences have been loaded");
  // The text's own line end is kept and the log adds another, which gives the empty line expected
  // below.
  log_.Write("! Initializations completed\r\n");
  // Each level puts one space between the stamp and the text.
  log_.indentation++;
  log_.WriteFormat("~ Creating instance %d", 3);
  log_.indentation--;
  // Over 400 characters, to show that formatted lines are not cut short.
  const std::string longPath = "/" + std::string(400, 'p') + "/font.pfb";
  log_.WriteFormat2("~ Trying to add file: %s (%d)", longPath.c_str(), 7);
  log_.Write(std::string("# bytes \x01\xFF kept", 15));
  // Writes the "Terminating" line, which must appear once although Stop is called twice.
  log_.Stop();
  log_.Stop();  // once more does nothing
  const std::string s = kStamp;
  EXPECT_EQ(ReadText(path_),
            s + "+ Preferences have been loaded\r\n" +
            s + "! Initializations completed\r\n\r\n" +
            s + " ~ Creating instance 3\r\n" +
            s + "~ Trying to add file: " + longPath + " (7)\r\n" +
            s + std::string("# bytes \x01\xFF kept", 15) + "\r\n" +
            s + "Terminating\r\n");
}

TEST_F(ConverterLogTest, StartEmptiesTheLogAndResetsTheIndentation) {
  log_.Start();
  log_.Write("first run");
  log_.indentation = 2;
  log_.Start();
  log_.Write("second run");
  // Read while the log still runs, so a line must be in the file when Write returns.
  EXPECT_EQ(ReadText(path_), std::string(kStamp) + "second run\r\n");
}

TEST_F(ConverterLogTest, DeletedFileDropsLinesUntilTheNextStart) {
  log_.Start();
  log_.Write("kept");
  ASSERT_EQ(unlink(path_.c_str()), 0);
  // Write must neither fail nor make the file again; only Start does that.
  log_.Write("dropped");
  EXPECT_FALSE(Exists(path_));
  log_.Start();
  log_.Write("again");
  EXPECT_EQ(ReadText(path_), std::string(kStamp) + "again\r\n");
}

TEST_F(ConverterLogTest, UncreatableLogStaysOff) {
  // A file where the folder should be: nothing can be created below it.
  const std::string blocker = home_ + "/korvane";
  { std::ofstream(blocker) << "x"; }
  log_.Start();
  EXPECT_FALSE(log_.IsEnabled());
  log_.Write("nothing");
  log_.Stop();
  // TearDown's rmdir cannot remove a plain file, so the blocker is deleted here.
  unlink(blocker.c_str());
}

}  // namespace
