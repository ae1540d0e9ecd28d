// Opening and generating font files by their type: the file-type table, the
// result codes of the open-font list's file operations (FONTLIST::OpenFont,
// ReadFontFile, WriteFontFile, GenerateFont, InstallFont) and the few helpers
// they share.
#pragma once

#include <string>

#include <cstdint>
#include <ctime>
#include <string>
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
  kOpenTypeCFF,  // the OpenType build with CFF outlines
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
    // The extensions Debian's font packages and other tools give the same
    // kinds of file.
    {"t1", kFilePFA, FileReader::kType1, FileWriter::kType1, false},
    {"otc", kFileCollection, FileReader::kCollection, FileWriter::kNothing, false},
};

// The row of a type number, or null for a type no file has.
const FontFileTypeRow* FindFileType(int32 type);
// The row of a path's extension (case ignored), or null.
const FontFileTypeRow* FindFileTypeOf(const char* path);
// The type a file's first bytes show (a PFB segment, a Type 1 or CID
// header, an sfnt or collection tag, the QGF or QGA header), or
// kFileUnknown for a file that shows none or cannot be read.
int32 FileTypeOfContent(const char* path);
// The row a file is read by: its extension's, unless the extension is
// unknown or names another kind of file than its content shows, in which
// case the content's.
const FontFileTypeRow* ReadableFileType(const char* path);

// OPEN_ERRORS: the results of FONTLIST::OpenFont and the error of
// FONTLIST::ReadFontFile, each with the message the main frame shows.
// kOpenUnknownType: extension not known; kOpenCannotRead: missing,
// unreadable, not a collection; kOpenHandled: already open, script run,
// collection handled or cancelled. The reader's own reason, naming the
// table or record that failed, goes to FONTLIST::lastMessage.
#define OPEN_ERRORS(X)                                                                           \
  X(kOpenOK, 0, "The font was opened.")                                                          \
  X(kOpenUnknownType, -1, "The reason is not clear.")                                            \
  X(kOpenCannotRead, -10, "Font file does not exist or is corrupted or is not accessible.")      \
  X(kOpenNativeBroken, -11,                                                                      \
    "Korvane Font File is corrupted and cannot be opened. Use backup copy of the font file.")    \
  X(kOpenType1Broken, -12,                                                                       \
    "Type 1 font file is corrupted and cannot be opened in Korvane. It may be not a valid Type " \
    "1 font file.")                                                                              \
  X(kOpenTrueTypeBroken, -14,                                                                    \
    "TrueType font file is corrupted and cannot be opened in Korvane. It may be not a valid "    \
    "TrueType font file.")                                                                       \
  X(kOpenIntermediateMasters, -15,                                                               \
    "This Multiple Master font contains intermediate masters that are not supported by this "    \
    "release of Korvane.")                                                                       \
  X(kOpenCIDFont, -16, "Korvane cannot open CID-keyed fonts")                                    \
  X(kOpenNotSupported, -18, "Korvane cannot open this kind of file yet.")                        \
  X(kOpenHandled, -64, "The reason is not clear.")

enum : int {
#define OPEN_ERROR_ENUM(name, code, text) name = code,
  OPEN_ERRORS(OPEN_ERROR_ENUM)
#undef OPEN_ERROR_ENUM
};

// WRITE_RESULTS: the results of FONTLIST::WriteFontFile and GenerateFont
// with a line for the user. 0, 1 and 2 are no failure; every failure is
// negative and leaves the target as it was. kWriteNoFont: no font, or one of
// 6400 glyphs or more; kWriteRefused: QGA and CID; kWriteUnsupported: a
// type this program has no writer for (none at present; kept so stored
// scripts and callers keep the code's meaning). A failed OpenType build
// is kWriteFailed, its reasons in the output panel.
#define WRITE_RESULTS(X)                                                                         \
  X(kWriteOK, 0, "The font was written.")                                                        \
  X(kWriteCancelled, 1, "Writing the font was cancelled; nothing was written.")                  \
  X(kWriteNothing, 2, "Nothing is written for this file type.")                                  \
  X(kWriteNoFont, -1, "There is no font, or it has 6400 glyphs or more.")                        \
  X(kWriteRefused, -32, "Fonts cannot be written in this file type.")                            \
  X(kWriteUnsupported, -33, "Korvane cannot generate this font type yet.")                       \
  X(kWriteReadOnly, -34,                                                                         \
    "You are trying to write over the read-only file. Please, change file attributes or change " \
    "the file name.")                                                                            \
  X(kWriteFailed, -35, "The font file could not be written; the previous file is unchanged.")    \
  X(kWriteMetricsFailed, -36,                                                                    \
    "The font file was written, but its metrics files could not be written.")

enum : int {
#define WRITE_RESULT_ENUM(name, code, text) name = code,
  WRITE_RESULTS(WRITE_RESULT_ENUM)
#undef WRITE_RESULT_ENUM
};

// Results of FONTLIST::InstallFont: 1 installed (copied into the user's
// font folder, fontconfig refreshed), 0 a file type that is not installed
// (PFA, native, ...), -1 a font of that family and style is installed
// already, -2 the copy or the refresh failed (platform/fontinstall.h).
enum : int { kInstallNotInstallable = 0 };

// The message text of an open result, as the main frame shows it ("The
// reason is not clear." for codes outside the table).
const char* OpenErrorText(int code);
// The reason given for a file of no kind this program reads, naming it.
std::string UnknownKindMessage(const char* path);
// A line for the user about a write result ("The reason is not clear." for
// codes outside the table).
const char* WriteResultText(int code);
// The same for a write that failed, where replaced tells whether a file
// stood at the target: only then does it say that the previous file is
// unchanged.
std::string WriteFailureText(int code, bool replaced);
// The system's reason for an errno ("No space left on device"); empty for 0.
std::string WriteFailureReason(int error);

// The message function of the OpenType build: "[NOTE] ", "[WARNING] ",
// "[ERROR] " or "[FATAL] " by the kind (0-3) and the text, one line of at
// most 255 characters, to the output panel of the main frame of the list
// whose WriteFontFile is running.
void CompilerMessageSink(int kind, const char* text);

// The hook atomicfile::Hooks().beforeCommit, called before every write replaces its
// target, is in platform/atomicfile.h.

// Test hook: the clock of the Type 1 writer's creation date (null: the
// system clock), so two generations can be compared byte for byte.
extern std::time_t (*g_type1WriteClock)();
