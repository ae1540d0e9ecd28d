// The converter's settings record: its value names and defaults, a save and
// load round trip, the placements and the TrueType hinting word.
#include "converter/app/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "converter/app/converterlog.h"
#include "model/options.h"
#include "platform/profile.h"

namespace {

// Every value of a first start, as stored (check boxes 1 or 0, integers as
// decimal text).
const std::vector<std::pair<std::string, std::string>> kDefaults = {
    {"MacScript", "0"}, {"ShowOnlyWinCpg", "1"}, {"ShowOnlyMacCpg", "1"},
    {"SeparateSuitcases", "0"}, {"GroupByMenuname", "0"}, {"ForcePlain", "0"},
    {"DeleteExtra", "0"}, {"StandardEncoding", "0"}, {"DontUseFullname", "1"},
    {"UseATM", "1"}, {"Use83", "1"}, {"MenuIsFam", "1"}, {"SeparateFolders", "0"},
    {"DecomposeT1", "0"}, {"MakePFM", "1"}, {"MakeAFM", "1"}, {"MakeMacAFM", "0"},
    {"StripTTBmp", "1"}, {"DeleteExtraTT", "0"}, {"ATR", "0"}, {"LeaveAsIs", "0"},
    {"PreferPlmforT1", "0"}, {"PreferPlmforTT", "0"}, {"TreatTTSymbol", "1"},
    {"PCCodepage", "MS Windows 1252 Latin 1"}, {"MacCodepage", "MacOS Roman"},
    {"BitmapSizes", "13"}, {"Scaler", "0"}, {"UseScaler", "1"}, {"TTQuality", "1"},
    {"TTGray", "0"}, {"T1Quality", "1"}, {"Destination", "0"}, {"DestinationPath", ""},
    {"CustomPath", ""}, {"AutoaddNULL", "1"}, {"UseINF", "0"}, {"MacOutputFormat", "0"},
    {"SmartReferences", "1"}, {"LastPrefsPage", "0"}, {"LaunchTroubleshooter", "1"},
    {"QGFDest", "0"}, {"MMQGFDest", "4"}, {"PCTTDest", "1"}, {"MACTTDest", "0"},
    {"PCT1Dest", "3"}, {"MACT1Dest", "2"}, {"PCMMT1Dest", "5"}, {"MACMMT1Dest", "4"},
    {"LastFilter", "0"}, {"Embedding", "0"}, {"Logging", "0"}, {"Vendor", "omrk"},
    {"OpenPath", ""},
    {"WinX", "-1"}, {"WinY", "-1"}, {"WinWidth", "0"}, {"WinHeight", "0"},
    {"PreviewX", "-1"}, {"PreviewY", "-1"}, {"PreviewWidth", "0"}, {"PreviewHeight", "0"},
};

// Tells SavedValuesComeBack which settings are free text. BitmapSizes belongs here although its
// default, "13", looks like a number.
bool IsText(const std::string& key) {
  for (const char* t : {"PCCodepage", "MacCodepage", "BitmapSizes", "DestinationPath",
                        "CustomPath", "Vendor", "OpenPath"})
    if (key == t) return true;
  return false;
}

// Reads back every key in the profile's unnamed section, so comparing the maps also finds a
// missing, misspelt or surplus value name.
std::map<std::string, std::string> Stored() {
  std::map<std::string, std::string> out;
  Profile& p = Profile::Instance();
  for (const std::string& k : p.Keys("")) out[k] = p.GetString("", k);
  return out;
}

// The profile, g_options and the log are shared by the whole process, so each test starts and ends
// with them reset. SetBackend(nullptr) leaves an empty profile that still takes writes.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Profile::Instance().SetBackend(nullptr);
    g_options = nullptr;
  }
  void TearDown() override {
    g_converterLog.Stop();
    Profile::Instance().SetBackend(nullptr);
    g_options = nullptr;
  }
};

TEST_F(SettingsTest, FreshProfileReadsEveryDefault) {
  CONVERTER_SETTINGS s;
  // Values that are not defaults, so the checks below fail if LoadSettings skips a field because
  // nothing is stored for it.
  s.MacScript = 9;
  s.PCCodepage = "x";
  s.Vendor[0] = 'Z';
  s.Win.left = 5;
  LoadSettings(s);
  SaveSettings(s);
  std::map<std::string, std::string> expected(kDefaults.begin(), kDefaults.end());
  EXPECT_EQ(Stored(), expected);
  EXPECT_FALSE(g_converterLog.IsEnabled());
  EXPECT_EQ(s.Win.left, -1);
  EXPECT_EQ(s.Win.right, -1);
  EXPECT_EQ(s.Preview.bottom, -1);
}

TEST_F(SettingsTest, SavedValuesComeBack) {
  // Every value changed from its default, stored, loaded into a new record
  // and saved again into an empty profile.
  std::map<std::string, std::string> changed;
  // Numbers handed out from 2 upwards are all different, so two integer settings exchanged by the
  // load or the save would show.
  int n = 2;
  for (const auto& [key, value] : kDefaults) {
    if (key == "Logging") changed[key] = "0";  // the log stays off here
    else if (key == "Vendor") changed[key] = "abc";
    else if (IsText(key)) changed[key] = value + "/changed " + key;
    else if (value == "0" || value == "1") changed[key] = value == "0" ? "1" : "0";
    else changed[key] = std::to_string(n++);
  }
  // These are integers whose defaults happen to be 0 or 1, so the loop only flipped them. A larger
  // number shows that they are not stored as check boxes.
  for (const char* k : {"MacScript", "TTQuality", "Scaler", "WinWidth", "PreviewHeight"})
    changed[k] = std::to_string(n++);
  for (const auto& [key, value] : changed) Profile::Instance().WriteString("", key, value);
  CONVERTER_SETTINGS s;
  LoadSettings(s);
  // Empties the profile between load and save, so what Stored() finds can only have come from the
  // record.
  Profile::Instance().SetBackend(nullptr);
  SaveSettings(s);
  EXPECT_EQ(Stored(), changed);
  EXPECT_EQ(std::string(s.Vendor), "abc");
}

TEST_F(SettingsTest, UnreadableValuesTakeTheirDefaults) {
  Profile& p = Profile::Instance();
  p.WriteString("", "MacScript", "twelve");
  // A number followed by other characters counts as unreadable as a whole.
  p.WriteString("", "MMQGFDest", "4x");
  p.WriteString("", "Use83", "7");  // a check box is 1 or 0
  // Spaces around a number are accepted, so this loads as 2 and not as the default 0.
  p.WriteString("", "TTGray", " 2 ");
  // Too long is not unreadable: the first four characters are kept, and the cut text is what the
  // next save stores.
  p.WriteString("", "Vendor", "ABCDEF");
  CONVERTER_SETTINGS s;
  LoadSettings(s);
  EXPECT_EQ(s.MacScript, 0);
  EXPECT_EQ(s.MMQGFDest, 4);
  EXPECT_EQ(s.Use83, 1);
  EXPECT_EQ(s.TTGray, 2);
  EXPECT_EQ(std::string(s.Vendor), "ABCD");
  SaveSettings(s);
  EXPECT_EQ(p.GetString("", "Vendor"), "ABCD");
}

TEST_F(SettingsTest, Placements) {
  WINDOW_PLACEMENT w;
  // Must be overwritten with -1, since nothing is stored under "Win" yet.
  w.left = 7;
  LoadWindowPlacement(w, "Win");
  EXPECT_EQ(w.left, -1);
  EXPECT_EQ(w.top, -1);
  EXPECT_EQ(w.right, -1);
  EXPECT_EQ(w.bottom, -1);

  Profile& p = Profile::Instance();
  p.WriteInt("", "PreviewX", 10);
  p.WriteInt("", "PreviewY", 20);
  // The profile holds a position and a size, the record holds edges: bottom is 20 + 300 = 320.
  // PreviewWidth is left out on purpose, and right then becomes -1 instead of being worked out
  // from left.
  p.WriteInt("", "PreviewHeight", 300);
  LoadWindowPlacement(w, "Preview");
  EXPECT_EQ(w.left, 10);
  EXPECT_EQ(w.right, -1);  // no width
  EXPECT_EQ(w.bottom, 320);

  // Saving turns the edges back into sizes: 740 - 100 = 640 wide and 530 - 50 = 480 high.
  WINDOW_PLACEMENT saved{100, 50, 740, 530};
  SaveWindowPlacement(saved, "Win");
  EXPECT_EQ(p.GetInt("", "WinWidth", 0), 640);
  EXPECT_EQ(p.GetInt("", "WinHeight", 0), 480);
  WINDOW_PLACEMENT back;
  LoadWindowPlacement(back, "Win");
  EXPECT_EQ(back.left, 100);
  EXPECT_EQ(back.top, 50);
  EXPECT_EQ(back.right, 740);
  EXPECT_EQ(back.bottom, 530);

  // Stored values whose sums overflow wrap instead of failing.
  p.WriteInt("", "WinX", 0x7FFFFFF0);
  // 0x7FFFFFF0 + 0x7FFFFFF0 is 0xFFFFFFE0, which is -32 as an int32.
  p.WriteInt("", "WinWidth", 0x7FFFFFF0);
  LoadWindowPlacement(back, "Win");
  EXPECT_EQ(back.right, int32(0xFFFFFFE0u));
}

TEST_F(SettingsTest, TrueTypeQualitySetsTheHintingWord) {
  static OPTIONS options{};
  g_options = &options;
  // Quality 3 lies past the three levels with words of their own and gets the same word as 0.
  const std::pair<int, int32> cases[] = {{0, 0x0007}, {1, 0x0D07}, {2, 0x2F07}, {3, 0x0007}};
  for (const auto& [quality, word] : cases) {
    SCOPED_TRACE(quality);
    Profile::Instance().WriteInt("", "TTQuality", quality);
    // Cleared on each pass, so the word checked below was written by this LoadSettings and is not
    // left from the quality before.
    options.exportSettings.TTHHintingOptions = 0;
    CONVERTER_SETTINGS s;
    LoadSettings(s);
    EXPECT_EQ(options.exportSettings.TTHHintingOptions, word);
    EXPECT_EQ(TrueTypeHintingWord(quality), word);
  }
}

TEST_F(SettingsTest, LoggingStartsTheLog) {
  char pattern[] = "/tmp/settings_log_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  // The folder has to be set before LoadSettings, which starts the log, and so creates its file,
  // as soon as it reads Logging as 1.
  g_converterLog.SetFolder(dir);
  Profile::Instance().WriteInt("", "Logging", 1);
  CONVERTER_SETTINGS s;
  LoadSettings(s);
  EXPECT_EQ(s.Logging, 1);
  EXPECT_TRUE(g_converterLog.IsEnabled());
  EXPECT_EQ(g_converterLog.Path(), dir + "/Pelmarond.log");
  // The log object outlives this test, so it is stopped and taken off the temporary folder before
  // that folder is deleted.
  g_converterLog.Stop();
  g_converterLog.SetFolder("");
  unlink((dir + "/Pelmarond.log").c_str());
  rmdir(dir.c_str());
}

}  // namespace
