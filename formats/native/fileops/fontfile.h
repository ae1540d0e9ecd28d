// Opening and generating font files by their type: the file-type table, the
// result codes of the open-font list's file operations (FONTLIST::OpenFont,
// ReadFontFile, WriteFontFile, GenerateFont, InstallFont) and the few helpers
// they share.
#pragma once

#include <cstdint>
#include <ctime>
#include "model/base.h"
#include "platform/atomicfile.h"

class FONT;

// The type of a file, from its extension alone (FONTLIST::GetFileType). The
// numbers are stored in options and passed by the generate dialog, so they
// stay as they are.
enum FontFileType : int32 {
  kFileUnknown = -1,
  kFileNative = 0,      // qgf, bak
  kFilePFB = 1,         // Type 1, binary
  kFilePFA = 2,         // Type 1, ASCII (pfa, ps)
  kFileTrueType = 3,    // ttf
  kFileQGA = 4,         // native glyph archive
  kFileCID = 5,         // CID-keyed Type 1
  kFileOpenType = 6,    // otf
  kFileWorkspace = 7,   // kvw: a script
  kFileTTE = 11,        // TrueType with empty glyphs dropped
  kFileCollection = 12, // ttc
  // Generation only: Type 1 with all masters.
  kFilePFBAllMasters = 20,
  kFilePFAAllMasters = 21,
};

// How a file type is read (FONTLIST::ReadFontFile, ReadFontName).
enum class FileReader {
  kNative,      // the native reader
  kQGA,         // the native reader, glyph archive: no second font
  kType1,       // the Type 1 reader
  kSfnt,        // the TrueType/OpenType reader
  kCID,         // refused: CID-keyed fonts open through the CMap command
  kWorkspace,   // run as a script by the main frame
  kCollection,  // each member opened on its own
};

// How a file type is written (FONTLIST::WriteFontFile).
enum class FileWriter {
  kNative,
  kType1,        // PFB or PFA by the type
  kTrueType,
  kOpenTypeCFF,  // not written yet
  kWorkspace,
  kRefused,      // never written
  kNothing,      // nothing to write
};

struct FontFileTypeRow {
  const char* extension;  // lower case, without the dot
  FontFileType type;
  FileReader reader;
  FileWriter writer;
  bool installable;  // copied into the user's font folder by FONTLIST::InstallFont
};

// One row per extension; a type with two extensions has two equal rows.
inline constexpr FontFileTypeRow kFontFileTypes[] = {
    {"qgf", kFileNative, FileReader::kNative, FileWriter::kNative, false},
    {"pfb", kFilePFB, FileReader::kType1, FileWriter::kType1, true},
    {"pfa", kFilePFA, FileReader::kType1, FileWriter::kType1, false},
    {"ttf", kFileTrueType, FileReader::kSfnt, FileWriter::kTrueType, true},
    {"qga", kFileQGA, FileReader::kQGA, FileWriter::kRefused, false},
    {"cid", kFileCID, FileReader::kCID, FileWriter::kRefused, false},
    {"otf", kFileOpenType, FileReader::kSfnt, FileWriter::kOpenTypeCFF, true},
    {"kvw", kFileWorkspace, FileReader::kWorkspace, FileWriter::kWorkspace, false},
    {"ps", kFilePFA, FileReader::kType1, FileWriter::kType1, false},
    {"tte", kFileTTE, FileReader::kSfnt, FileWriter::kNothing, false},
    {"bak", kFileNative, FileReader::kNative, FileWriter::kNative, false},
    {"ttc", kFileCollection, FileReader::kCollection, FileWriter::kNothing, false},
};

// The row of a type number, or null for a type no file has.
const FontFileTypeRow* FindFileType(int32 type);
// The row of a path's extension (case ignored), or null.
const FontFileTypeRow* FindFileTypeOf(const char* path);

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
