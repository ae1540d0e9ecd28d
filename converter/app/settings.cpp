/*
 * Moves the converter's settings between the record and the profile through one table, whose rows
 * tie a stored name to a field. Loading and saving walk the same table, so a field listed there is
 * both read and written; Logging, Vendor, OpenPath and the two window placements are handled by
 * hand after it. Loading also reaches outside the record: it can start the log, and it sets the
 * hinting word in the shared options when these exist.
 */
#include "converter/app/settings.h"

#include <cstring>

#include "converter/app/converterlog.h"
#include "model/options.h"
#include "platform/profile.h"

CONVERTER_SETTINGS g_converterSettings;

namespace {

constexpr char kSection[] = "";  // the values sit directly under the application

enum KIND { INTEGER, CHECK, TEXT };

// INTEGER and CHECK rows fill the integer member and leave text null, TEXT rows the reverse, so
// kind must be checked before either pointer is used.
struct VALUE {
  const char* name;
  KIND kind;
  int32 CONVERTER_SETTINGS::*integer;
  std::string CONVERTER_SETTINGS::*text;
};

// The # operator makes the field's name the stored name, so renaming a field also renames its
// value, and one saved under the old name is no longer found.
#define INT_VALUE(n) {#n, INTEGER, &CONVERTER_SETTINGS::n, nullptr}
#define CHECK_VALUE(n) {#n, CHECK, &CONVERTER_SETTINGS::n, nullptr}
#define TEXT_VALUE(n) {#n, TEXT, nullptr, &CONVERTER_SETTINGS::n}

// Every stored field but Logging, Vendor and OpenPath, which are read and
// written after the others.
const VALUE kValues[] = {
    INT_VALUE(MacScript),
    CHECK_VALUE(ShowOnlyWinCpg),
    CHECK_VALUE(ShowOnlyMacCpg),
    CHECK_VALUE(SeparateSuitcases),
    CHECK_VALUE(GroupByMenuname),
    CHECK_VALUE(ForcePlain),
    CHECK_VALUE(DeleteExtra),
    CHECK_VALUE(StandardEncoding),
    CHECK_VALUE(DontUseFullname),
    CHECK_VALUE(UseATM),
    CHECK_VALUE(Use83),
    CHECK_VALUE(MenuIsFam),
    CHECK_VALUE(SeparateFolders),
    CHECK_VALUE(DecomposeT1),
    CHECK_VALUE(MakePFM),
    CHECK_VALUE(MakeAFM),
    CHECK_VALUE(MakeMacAFM),
    CHECK_VALUE(StripTTBmp),
    CHECK_VALUE(DeleteExtraTT),
    CHECK_VALUE(ATR),
    CHECK_VALUE(LeaveAsIs),
    CHECK_VALUE(PreferPlmforT1),
    CHECK_VALUE(PreferPlmforTT),
    CHECK_VALUE(TreatTTSymbol),
    TEXT_VALUE(PCCodepage),
    TEXT_VALUE(MacCodepage),
    TEXT_VALUE(BitmapSizes),
    INT_VALUE(Scaler),
    CHECK_VALUE(UseScaler),
    INT_VALUE(TTQuality),
    INT_VALUE(TTGray),
    INT_VALUE(T1Quality),
    INT_VALUE(Destination),
    TEXT_VALUE(DestinationPath),
    TEXT_VALUE(CustomPath),
    CHECK_VALUE(AutoaddNULL),
    CHECK_VALUE(UseINF),
    INT_VALUE(MacOutputFormat),
    CHECK_VALUE(SmartReferences),
    INT_VALUE(LastPrefsPage),
    CHECK_VALUE(LaunchTroubleshooter),
    INT_VALUE(QGFDest),
    INT_VALUE(MMQGFDest),
    INT_VALUE(PCTTDest),
    INT_VALUE(MACTTDest),
    INT_VALUE(PCT1Dest),
    INT_VALUE(MACT1Dest),
    INT_VALUE(PCMMT1Dest),
    INT_VALUE(MACMMT1Dest),
    INT_VALUE(LastFilter),
    INT_VALUE(Embedding),
};

int32 ReadInt(const char* name, int32 defaultValue) {
  return Profile::Instance().GetInt(kSection, name, defaultValue);
}

// A check box is 1 or 0; anything else takes the default.
int32 ReadCheck(const char* name, int32 defaultValue) {
  int32 v = ReadInt(name, defaultValue);
  return v == 0 || v == 1 ? v : defaultValue;
}

}  // namespace

// A quality other than 1 or 2 keeps the base word.
int32 TrueTypeHintingWord(int32 ttQuality) {
  int32 word = 0x0007;
  if (ttQuality == 1) word += 0x0D00;
  if (ttQuality == 2) word += 0x2F00;
  return word;
}

void LoadWindowPlacement(WINDOW_PLACEMENT& p, const std::string& prefix) {
  p.left = ReadInt((prefix + "X").c_str(), -1);
  p.top = ReadInt((prefix + "Y").c_str(), -1);
  // Sums of stored values wrap as 32-bit integers, as they always have.
  int64 width = ReadInt((prefix + "Width").c_str(), int32(-(int64(p.left) + 1)));
  // The default cancels the position: with Y stored as 100 and no height it is -(100 + 1) = -101,
  // so bottom becomes 100 - 101 = -1.
  int64 height = ReadInt((prefix + "Height").c_str(), int32(-(int64(p.top) + 1)));
  p.right = int32(uint32(int64(p.left) + width));
  p.bottom = int32(uint32(int64(p.top) + height));
}

void SaveWindowPlacement(const WINDOW_PLACEMENT& p, const std::string& prefix) {
  Profile& profile = Profile::Instance();
  profile.WriteInt(kSection, prefix + "X", p.left);
  profile.WriteInt(kSection, prefix + "Y", p.top);
  // The difference wraps in the same way as the sum in LoadWindowPlacement, so the edges come back
  // unchanged even where right - left does not fit in 32 bits.
  profile.WriteInt(kSection, prefix + "Width", int32(uint32(int64(p.right) - p.left)));
  profile.WriteInt(kSection, prefix + "Height", int32(uint32(int64(p.bottom) - p.top)));
}

void LoadSettings(CONVERTER_SETTINGS& s) {
  // The fallbacks come from a newly built record, not from what s held before the call.
  const CONVERTER_SETTINGS defaults;
  Profile& profile = Profile::Instance();
  for (const VALUE& v : kValues) {
    switch (v.kind) {
      case INTEGER: s.*v.integer = ReadInt(v.name, defaults.*v.integer); break;
      case CHECK: s.*v.integer = ReadCheck(v.name, defaults.*v.integer); break;
      case TEXT: s.*v.text = profile.GetString(kSection, v.name, defaults.*v.text); break;
    }
  }
  // Indexes found for the earlier code-page names do not hold for the names just read.
  s.PCCodepageIndex = -1;
  s.MacCodepageIndex = -1;
  s.Logging = ReadCheck("Logging", defaults.Logging);
  // Start empties the log file, so loading again with Logging at 1 begins a new log.
  if (s.Logging == 1) g_converterLog.Start();
  std::string vendor = profile.GetString(kSection, "Vendor", defaults.Vendor);
  // Copying stops at four bytes, so the fifth stays zero and ends the text. A longer stored text
  // is cut, and a shorter one such as "ab" is followed by zeros.
  std::memset(s.Vendor, 0, sizeof s.Vendor);
  std::memcpy(s.Vendor, vendor.data(), vendor.size() < 4 ? vendor.size() : 4);
  LoadWindowPlacement(s.Win, "Win");
  LoadWindowPlacement(s.Preview, "Preview");
  s.OpenPath = profile.GetString(kSection, "OpenPath", defaults.OpenPath);
  if (g_options) g_options->exportSettings.TTHHintingOptions = TrueTypeHintingWord(s.TTQuality);
}

void SaveSettings(const CONVERTER_SETTINGS& s) {
  Profile& profile = Profile::Instance();
  for (const VALUE& v : kValues) {
    if (v.kind == TEXT)
      profile.WriteString(kSection, v.name, s.*v.text);
    else
      profile.WriteInt(kSection, v.name, s.*v.integer);
  }
  profile.WriteInt(kSection, "Logging", s.Logging);
  SaveWindowPlacement(s.Win, "Win");
  SaveWindowPlacement(s.Preview, "Preview");
  // The bound of four finds the length even when no zero stands among the first four characters,
  // and keeps the padding out of the profile.
  profile.WriteString(kSection, "Vendor", std::string(s.Vendor, strnlen(s.Vendor, 4)));
  profile.WriteString(kSection, "OpenPath", s.OpenPath);
  profile.Sync();
}
