// CONVERTER_SETTINGS: the converter's one record of settings, each field
// named by the profile value that stores it. The values live directly under
// the converter's application ("Pelmarond2" of "Korvane"), with no section,
// read once at start-up (LoadSettings) and written once at shut-down
// (SaveSettings) through Profile::Instance().
//
// Integers are stored as decimal text, check boxes as 1 or 0, texts as they
// are. A value that is missing or does not parse as its type takes its
// default.
#pragma once

#include <string>

#include "platform/types.h"

// A window's placement in screen pixels; (-1, -1, -1, -1) when never saved.
struct WINDOW_PLACEMENT {
  int32 left = -1;
  int32 top = -1;
  int32 right = -1;
  int32 bottom = -1;
};

struct CONVERTER_SETTINGS {
  // The defaults are those of a first start.
  int32 MacScript = 0;
  int32 ShowOnlyWinCpg = 1;
  int32 ShowOnlyMacCpg = 1;
  int32 SeparateSuitcases = 0;
  int32 GroupByMenuname = 0;
  int32 ForcePlain = 0;
  int32 DeleteExtra = 0;
  int32 StandardEncoding = 0;
  int32 DontUseFullname = 1;
  int32 UseATM = 1;
  int32 Use83 = 1;
  int32 MenuIsFam = 1;
  int32 SeparateFolders = 0;
  int32 DecomposeT1 = 0;
  int32 MakePFM = 1;
  int32 MakeAFM = 1;
  int32 MakeMacAFM = 0;
  int32 StripTTBmp = 1;
  int32 DeleteExtraTT = 0;
  int32 ATR = 0;
  int32 LeaveAsIs = 0;
  int32 PreferPlmforT1 = 0;
  int32 PreferPlmforTT = 0;
  int32 TreatTTSymbol = 1;
  std::string PCCodepage = "MS Windows 1252 Latin 1";
  std::string MacCodepage = "MacOS Roman";
  std::string BitmapSizes = "13";
  int32 Scaler = 0;
  int32 UseScaler = 1;
  int32 TTQuality = 1;
  int32 TTGray = 0;
  int32 T1Quality = 1;
  int32 Destination = 0;
  std::string DestinationPath;
  std::string CustomPath;
  int32 AutoaddNULL = 1;
  int32 UseINF = 0;
  int32 MacOutputFormat = 0;
  int32 SmartReferences = 1;
  int32 LastPrefsPage = 0;
  int32 LaunchTroubleshooter = 1;
  int32 QGFDest = 0;
  int32 MMQGFDest = 4;
  int32 PCTTDest = 1;
  int32 MACTTDest = 0;
  int32 PCT1Dest = 3;
  int32 MACT1Dest = 2;
  int32 PCMMT1Dest = 5;
  int32 MACMMT1Dest = 4;
  int32 LastFilter = 0;
  int32 Embedding = 0;
  int32 Logging = 0;
  // At most four characters, padded with zero bytes.
  char Vendor[5] = {'o', 'm', 'r', 'k', 0};
  std::string OpenPath;

  // Indexes of PCCodepage and MacCodepage in the converter's code-page
  // lists, -1 when not found; computed by whoever loads those lists.
  int32 PCCodepageIndex = -1;
  int32 MacCodepageIndex = -1;

  // The main window ("Win") and the Font Preview dialog ("Preview").
  WINDOW_PLACEMENT Win;
  WINDOW_PLACEMENT Preview;
};

// The program's one record.
extern CONVERTER_SETTINGS g_converterSettings;

// Reads every field (missing or unreadable values take their defaults),
// starts the log when Logging is 1, and sets the shared options' TrueType
// hinting word from TTQuality.
void LoadSettings(CONVERTER_SETTINGS& settings = g_converterSettings);
void SaveSettings(const CONVERTER_SETTINGS& settings = g_converterSettings);

// Four values prefix+"X", "Y", "Width" and "Height". A placement never saved
// reads (-1, -1, -1, -1); a missing width or height gives right or bottom -1.
void LoadWindowPlacement(WINDOW_PLACEMENT& placement, const std::string& prefix);
void SaveWindowPlacement(const WINDOW_PLACEMENT& placement, const std::string& prefix);

// The TrueType hinting options word of a TTQuality: 0x0007, 0x0D07 for 1,
// 0x2F07 for 2.
int32 TrueTypeHintingWord(int32 ttQuality);
