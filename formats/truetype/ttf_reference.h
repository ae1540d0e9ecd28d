// Constant reference tables of the TrueType identifiers: platform and
// encoding pairs of character maps, name-record languages, the Unicode ranges
// behind the OS/2 range bits, and the Windows code page 1252.
#pragma once

#include "model/base.h"

struct TTPlatformEncoding {
  int16 platformID;
  int16 encodingID;
  int16 defaultFormat;
  const char* platformName;
  const char* encodingName;
};

struct TTLanguage {
  uint16 platformID;
  uint16 languageID;
  const char* platformName;
  const char* languageName;
};

struct TTUnicodeRange {
  int16 bit;  // -1 on the last entry, which ends the list
  uint16 first;
  uint16 last;
  const char* name;
};

constexpr int32 kTTPlatformEncodingCount = 48;
constexpr int32 kTTLanguageCount = 81;
constexpr int32 kTTUnicodeRangeCount = 82;

const TTPlatformEncoding* GetPlatformEncoding(int32 position);
int32 FindPlatformEncoding(int32 platformID, int32 encodingID);
const TTLanguage* GetLanguage(int32 position);
const TTUnicodeRange* GetUnicodeRange(int32 position);
// Unicode value of a code page 1252 byte.
uint16 WinAnsiToUnicode(uint8 code);
// The first byte whose code page 1252 value is `unicode`, -1 when none.
int32 FindWinAnsiCode(int32 unicode);
