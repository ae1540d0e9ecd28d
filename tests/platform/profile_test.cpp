/*
 * Checks how profile text becomes 32-bit integers, then puts an in-memory store and an INI file
 * through the same reads, writes and removals. Both stores sit behind Profile, so the shared
 * routine does not know which one it drives. The INI tests also open one path twice and touch the
 * file directly, to show that values reach the disk as readable text. The last test uses the
 * process-wide instance and resets its backend before relying on it.
 */
#include "platform/profile.h"
#include "ui/desktop/profile_qt.h"
#include "tests/support/comma_locale.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace {

TEST(ProfileInt, ParsesLocaleFreeDecimalText) {
  // Overflow is refused here, not held at a limit: 4294967296 needs a 33rd bit and -2147483649 is
  // one below INT32_MIN.
  struct Case {
    const char* text;
    bool ok;
    int32 value;
  } cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"  -17 ", true, -17},
      {"+5", true, 5},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"4294967295", true, -1},  // unsigned settings come back as their bit pattern
      {"4294967296", false, 0},
      {"-2147483649", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"12abc", false, 0},
      {"1.5", false, 0},
      {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    int32 v = 12345;
    EXPECT_EQ(ParseProfileInt(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // Under German conventions the same table holds, and neither a dot between
  // thousands nor a decimal comma is taken for part of a number; a value
  // written there is plain digits and reads back.
  COMMALOCALE german;
  ASSERT_COMMA_LOCALE(german);
  for (const Case& c : cases) {
    int32 v = 12345;
    EXPECT_EQ(ParseProfileInt(c.text, &v), c.ok) << c.text << " under de_DE";
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text << " under de_DE";
    }
  }
  // Reading 1.500 up to the dot would give 1, and skipping the dot 1500; the text must be refused
  // whole and v left alone.
  for (const char* text : {"1.500", "1,5", "-2.000.000"}) {
    int32 v = 12345;
    EXPECT_FALSE(ParseProfileInt(text, &v)) << text;
    EXPECT_EQ(v, 12345) << text;
  }
  // german is still in scope, so these writes run under the comma locale too. A grouped 1.234.567
  // in the store would be refused when read back.
  Profile profile(std::make_unique<MemoryProfileBackend>());
  ASSERT_TRUE(profile.WriteInt("Numbers", "Big", 1234567));
  ASSERT_TRUE(profile.WriteInt("Numbers", "Negative", -1500));
  EXPECT_EQ(profile.GetString("Numbers", "Big", ""), "1234567");
  EXPECT_EQ(profile.GetString("Numbers", "Negative", ""), "-1500");
  EXPECT_EQ(profile.GetInt("Numbers", "Big", 0), 1234567);
  EXPECT_EQ(profile.GetInt("Numbers", "Negative", 0), -1500);
}

// The same behaviour is expected of every backend.
void ExerciseBackend(Profile& p) {
  // The store must have no Options section yet, as Keys is later compared with the full list.
  // Reading with a default must not store that default either.
  EXPECT_EQ(p.GetInt("Options", "Missing", 77), 77);
  EXPECT_EQ(p.GetString("Options", "Missing", "dflt"), "dflt");
  EXPECT_FALSE(p.Contains("Options", "Missing"));

  EXPECT_TRUE(p.WriteInt("Options", "Backup", -12));
  EXPECT_EQ(p.GetInt("Options", "Backup", 0), -12);
  EXPECT_EQ(p.GetString("Options", "Backup"), "-12");

  EXPECT_TRUE(p.WriteString("Options", "PreviewPPMs", "5-36, 38, 40, 42, 48"));
  EXPECT_EQ(p.GetString("Options", "PreviewPPMs"), "5-36, 38, 40, 42, 48");
  // Text that is no number keeps the default of an integer read.
  EXPECT_EQ(p.GetInt("Options", "PreviewPPMs", 9), 9);

  // The literal is split because a hex escape takes in every hex digit after it, and the e that
  // follows would be read as part of the escape.
  EXPECT_TRUE(p.WriteString("General", "Text", "Gr\xC3\xBC\xC3\x9F" "e @home"));
  EXPECT_EQ(p.GetString("General", "Text"), "Gr\xC3\xBC\xC3\x9F" "e @home");

  // Zeros at the start and inside, 255 and a line feed (10) show that the block is kept by its
  // length and not as a C string.
  const uint8 blob[] = {0, 1, 2, 255, 0, 10};
  EXPECT_TRUE(p.WriteBinary("Settings", "State", blob, sizeof blob));
  std::vector<uint8> back;
  EXPECT_TRUE(p.GetBinary("Settings", "State", &back));
  EXPECT_EQ(back, std::vector<uint8>(blob, blob + sizeof blob));
  EXPECT_FALSE(p.GetBinary("Options", "Backup", &back));

  EXPECT_EQ(p.Keys("Options"), (std::vector<std::string>{"Backup", "PreviewPPMs"}));
  p.Remove("Options", "Backup");
  EXPECT_FALSE(p.Contains("Options", "Backup"));
  EXPECT_EQ(p.GetInt("Options", "Backup", 3), 3);
}

TEST(Profile, MemoryBackend) {
  Profile p;
  ExerciseBackend(p);
}

TEST(Profile, IniBackendKeepsValuesAcrossOpenings) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::string path = dir.filePath("korvane.ini").toStdString();
  {
    // p goes at the end of this block, before the second Profile opens the path, so the later
    // reads cannot come from its memory.
    Profile p(MakeIniProfileBackend(path));
    ExerciseBackend(p);
    p.WriteInt("Options", "Vettoscan", -1);
    p.WriteString("Options", "VendorCode", "omrk");
  }
  Profile again(MakeIniProfileBackend(path));
  EXPECT_EQ(again.GetInt("Options", "Vettoscan", 0), -1);
  EXPECT_EQ(again.GetString("Options", "VendorCode"), "omrk");
  EXPECT_EQ(again.GetString("Options", "PreviewPPMs"), "5-36, 38, 40, 42, 48");
  EXPECT_EQ(again.GetString("General", "Text"), "Gr\xC3\xBC\xC3\x9F" "e @home");
  std::vector<uint8> back;
  EXPECT_TRUE(again.GetBinary("Settings", "State", &back));
  EXPECT_EQ(back.size(), 6u);

  // The file is a plain INI file with the sections as groups.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("[Options]"), std::string::npos);
  EXPECT_NE(text.str().find("Vettoscan=-1"), std::string::npos);
}

TEST(Profile, HandEditedListValueReadsAsText) {
  QTemporaryDir dir;
  std::string path = dir.filePath("edit.ini").toStdString();
  {
    // The block closes the stream, so the text is written out before the Profile opens the file.
    std::ofstream out(path);
    out << "[Options]\nPreviewPointSize=8, 9, 10\nBackup=0\n";
  }
  Profile p(MakeIniProfileBackend(path));
  EXPECT_EQ(p.GetString("Options", "PreviewPointSize"), "8, 9, 10");
  EXPECT_EQ(p.GetInt("Options", "Backup", 1), 0);
}

TEST(Profile, InstanceStartsInMemoryAndTakesABackend) {
  Profile& p = Profile::Instance();
  p.SetBackend(nullptr);
  p.WriteInt("Options", "X", 5);
  EXPECT_EQ(p.GetInt("Options", "X", 0), 5);
  p.SetBackend(std::make_unique<MemoryProfileBackend>());
  // Values stay with the backend that held them; changing it carries nothing over.
  EXPECT_FALSE(p.Contains("Options", "X"));
}

}  // namespace
