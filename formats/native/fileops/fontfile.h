// Opening and generating font files by their type: the result codes of the
// open-font list's file operations (FONTLIST::OpenFont, ReadFontFile,
// WriteFontFile, GenerateFont, InstallFont) and the few helpers they share.
//
// The type of a file comes from its extension alone (FONTLIST::GetFileType):
//   0 qgf, bak   1 pfb   2 pfa, ps   3 ttf   4 qga   5 cid   6 otf   7 kvw
//   11 tte   12 ttc
// Generation also takes 20 and 21: Type 1 PFB and PFA with all masters.
#pragma once

#include <cstdint>
#include <ctime>
#include "model/base.h"
#include "platform/atomicfile.h"

class FONT;

// Results of FONTLIST::OpenFont and the error of FONTLIST::ReadFontFile.
enum : int {
  kOpenOK = 0,
  kOpenUnknownType = -1,      // extension not known
  kOpenCannotRead = -10,      // missing, unreadable, not a collection
  kOpenNativeBroken = -11,    // the native reader failed
  kOpenType1Broken = -12,     // the Type 1 reader produced no font
  kOpenTrueTypeBroken = -14,  // the TrueType/OpenType reader failed
  kOpenIntermediateMasters = -15,
  kOpenCIDFont = -16,         // CID-keyed fonts open through the CMap command
  kOpenNotSupported = -18,    // a file type this build cannot read yet
  kOpenHandled = -64,         // already open, script run, collection handled, cancelled
};

// Results of FONTLIST::WriteFontFile, GenerateFont: 0 and 1 and 2 are no
// failure; every failure is negative and leaves the target as it was.
enum : int {
  kWriteOK = 0,             // the file was written
  kWriteCancelled = 1,      // the user stopped it; nothing was written
  kWriteNothing = 2,        // "tte" and "ttc" targets: there is nothing to write
  kWriteNoFont = -1,        // no font, or a font of 6400 glyphs or more
  kWriteRefused = -32,      // QGA and CID are never written
  kWriteUnsupported = -33,  // OpenType with CFF outlines, all-masters Type 1 (for now)
  kWriteReadOnly = -34,     // the target exists and may not be written
  kWriteFailed = -35,       // the writer failed or the file could not be created
  kWriteMetricsFailed = -36,  // the Type 1 font was written, its metrics files were not
};

// Results of FONTLIST::InstallFont: 1 installed (copied into the user's
// font folder, fontconfig refreshed), 0 a file type that is not installed
// (PFA, native, ...), -1 a font of that family and style is installed
// already, -2 the copy or the refresh failed (platform/fontinstall.h).
enum : int { kInstallNotInstallable = 0 };

// The message text of an open result, as the main frame shows it.
const char* OpenErrorText(int code);
// A line for the user about a write or install result.
const char* WriteResultText(int code);

// The test hook g_fontWriteCommitHook, called before every write replaces its
// target, is in platform/atomicfile.h.

// Test hook: the clock of the Type 1 writer's creation date (null: the
// system clock), so two generations can be compared byte for byte.
extern std::time_t (*g_type1WriteClock)();
