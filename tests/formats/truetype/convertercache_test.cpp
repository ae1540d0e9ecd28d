// The converter cache on its own: what names an entry, the run's folders in
// the kept messages, and the entries and folders it does not trust. The
// build through it is tested in tests/formats/native/fileops/
// fontfile_otf_test (ConverterRunsOncePerInput).
#include "formats/truetype/convertercache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/sha256.h"
#include "tests/formats/postscript/oracle_run.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
  oracle::TEMPDIR dir;
  std::string Folder(const std::string& run) const { return dir.File(run); }
  // A run in folder "run": the converter (any file), two inputs and the
  // output.
  CONVERTER_RUN Run(const std::string& run, const std::string& input = "input") const {
    const std::string f = Folder(run);
    fs::create_directories(f);
    return CONVERTER_RUN{{"/bin/true", "-f", f + "/font.pfb", "-ff", f + "/tables.fea", "-o", f + "/out.otf", "-S"},
                         {{f + "/font.pfb", Sha256Hex(input)}, {f + "/tables.fea", Sha256Hex("tables")}},
                         f + "/out.otf",
                         {f}};
  }
};

TEST(ConverterCache, KeyIsTheProgramTheArgumentsAndWhatTheInputsHold) {
  Fixture x;
  const CONVERTER_CACHE cache(x.dir.File("cache"));
  const std::string key = cache.Key(x.Run("one"));
  ASSERT_EQ(key.size(), 64u);
  // Other folders, the same inputs.
  EXPECT_EQ(cache.Key(x.Run("two")), key);
  struct Case {
    const char* what;
    std::function<void(CONVERTER_RUN*)> change;
  };
  const Case cases[] = {
      {"input", [&](CONVERTER_RUN* r) { *r = x.Run("one", "other input"); }},
      {"argument", [](CONVERTER_RUN* r) { r->argv.back() = "-nS"; }},
      {"argument added", [](CONVERTER_RUN* r) { r->argv.push_back("-b"); }},
      {"program", [](CONVERTER_RUN* r) { r->argv[0] = "/bin/false"; }},
      {"output named elsewhere", [](CONVERTER_RUN* r) { r->argv[6] = r->argv[2]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CONVERTER_RUN r = x.Run("one");
    c.change(&r);
    EXPECT_NE(cache.Key(r), key);
  }
  // No program, a folder others may write to: not cached.
  CONVERTER_RUN none = x.Run("one");
  none.argv[0] = x.dir.File("nowhere");
  EXPECT_EQ(cache.Key(none), "");
  const std::string open = x.dir.File("open");
  fs::create_directories(open);
  ::chmod(open.c_str(), 0777);
  EXPECT_EQ(CONVERTER_CACHE(open).Key(x.Run("one")), "");
}

TEST(ConverterCache, EntriesGiveTheFontAndTheMessagesOfTheirRun) {
  Fixture x;
  const CONVERTER_CACHE cache(x.dir.File("cache"));
  const CONVERTER_RUN one = x.Run("one"), two = x.Run("two");
  const std::string key = cache.Key(one);
  std::string messages;
  EXPECT_FALSE(cache.Take(key, two, &messages));
  const std::string font("OTTO\0\1\2font", 11);
  ASSERT_TRUE(oracle::WriteFile(one.output, font));
  cache.Keep(key, one, "makeotfexe [WARNING] at [" + x.Folder("one") + "/tables.fea 3]\n");
  ASSERT_TRUE(cache.Take(key, two, &messages));
  EXPECT_EQ(messages, "makeotfexe [WARNING] at [" + x.Folder("two") + "/tables.fea 3]\n");
  // A text holding another is hidden whole: a file named in the folder
  // comes back as the other run's file.
  CONVERTER_RUN named = one, other = two;
  named.hidden.insert(named.hidden.begin(), x.Folder("one") + "/font.pfb");
  other.hidden.insert(other.hidden.begin(), x.Folder("two") + "/b.pfb");
  cache.Keep(key, named, "[" + x.Folder("one") + "/font.pfb] in " + x.Folder("one") + "\n");
  ASSERT_TRUE(cache.Take(key, other, &messages));
  EXPECT_EQ(messages, "[" + x.Folder("two") + "/b.pfb] in " + x.Folder("two") + "\n");
  EXPECT_EQ(oracle::ReadFile(two.output), font);
  struct stat st;
  ASSERT_EQ(::stat(x.dir.File("cache/" + key).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A damaged entry is a miss and goes; so does one of another key.
  for (const char* what : {"damaged", "renamed"}) {
    SCOPED_TRACE(what);
    cache.Keep(key, one, "");
    std::string bytes = oracle::ReadFile(x.dir.File("cache/" + key));
    ASSERT_GT(bytes.size(), 100u);
    std::string path = x.dir.File("cache/" + key);
    if (what[0] == 'd') {
      bytes[bytes.size() / 2] ^= 1;
    } else {
      fs::remove(path);
      path = x.dir.File("cache/" + std::string(64, 'a'));
    }
    ASSERT_TRUE(oracle::WriteFile(path, bytes));
    fs::remove(two.output);
    EXPECT_FALSE(cache.Take(path.substr(path.size() - 64), two, &messages));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(two.output));
  }
  // No font, or messages holding the marks of the folders: nothing kept.
  fs::remove(one.output);
  cache.Keep(key, one, "");
  EXPECT_FALSE(cache.Take(key, two, &messages));
  ASSERT_TRUE(oracle::WriteFile(one.output, font));
  cache.Keep(key, one, "a \x1B" "0\x1B mark");
  EXPECT_FALSE(cache.Take(key, two, &messages));
}

}  // namespace
