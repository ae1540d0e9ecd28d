// Reading, writing and installing font files by their type: the file-type
// table, FONTFILES (the file operations), the questions they ask
// (fileops::Hooks()), their result codes and the few helpers they share.
// The list of open fonts built on them is the session's
// (session/fontlist.h).
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/base.h"
#include "platform/atomicfile.h"

class FONT;
struct T1ETERMINALRECORD;

// The type of a file, from its extension alone (FONTFILES::GetFileType). The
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

// How a file type is read (FONTFILES::ReadFontFile, ReadFontName).
enum class FileReader {
  kNative,      // the native reader
  kQGA,         // the native reader, glyph archive: no second font
  kType1,       // the Type 1 reader
  kSfnt,        // the TrueType/OpenType reader
  kCID,         // refused: CID-keyed fonts open through the CMap command
  kWorkspace,   // run as a script (FONTFILES::OnRunScript)
  kCollection,  // each member opened on its own
};

// How a file type is written (FONTFILES::WriteFontFile).
enum class FileWriter {
  kNative,
  kType1,        // PFB or PFA by the type
  kTrueType,
  kOpenTypeCFF,  // the OpenType build with CFF outlines
  kWorkspace,    // by the list of open fonts (FONTFILES::OnWriteWorkspace)
  kRefused,      // never written
  kNothing,      // nothing to write
};

struct FontFileTypeRow {
  const char* extension;  // lower case, without the dot
  FontFileType type;
  FileReader reader;
  FileWriter writer;
  bool installable;  // copied into the user's font folder by FONTFILES::InstallFont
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
// FONTFILES::ReadFontFile, each with the message the main frame shows.
// kOpenUnknownType: extension not known; kOpenCannotRead: missing,
// unreadable, not a collection; kOpenHandled: already open, script run,
// collection handled or cancelled. The reader's own reason, naming the
// table or record that failed, goes to FONTFILES::lastMessage.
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

// WRITE_RESULTS: the results of FONTFILES::WriteFontFile and FONTLIST::GenerateFont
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

// Results of FONTFILES::InstallFont: 1 installed (copied into the user's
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
// most 255 characters, to the output panel (FONTFILES::OnOutputLine) of the
// file operations whose WriteFontFile is running.
void CompilerMessageSink(int kind, const char* text);

// The hook atomicfile::Hooks().beforeCommit, called before every write replaces its
// target, is in platform/atomicfile.h.

// The string ids the writers give the prompts (captions, messages and
// questions); the window layer's string table holds their texts.
enum : uint32 {
  IDS_WORKING = 59570,
  IDS_EXPORTING_TRUETYPE = 59574,
  IDS_EXPORTING_TYPE1 = 59575,
  IDS_EXPORTING_OPENTYPE = 59593,  // without a text in the table: no caption
  IDS_EXPORT_UNICODE_MISMATCH = 61250,
  IDS_EXPORT_ASK_UNICODE = 61251,
  IDS_EXPORT_NAMES_MISMATCH = 61252,
  IDS_EXPORT_ASK_NAMES = 61253,
  IDS_EXPORT_SLANT = 61254,
  IDS_EXPORT_ASK_CONTINUE = 61255,
};

namespace fileops {

// The questions the readers and writers ask while interactive, answered by
// the window layer's dialogs where there is one. Each slot may be unset: the
// question is then not asked and the operation goes on as if it had been
// answered with the default.
struct HOOKS {
  // The clock of the Type 1 writer's creation date; unset: the system clock
  // (tests fix it, so that two generations compare byte for byte).
  std::time_t (*type1WriteClock)() = nullptr;
  // The progress step handed to the readers and writers (kind 2 announces
  // the range, kind 1 a position); not 0 cancels.
  std::function<int(int kind, intptr_t argument)> progress;
  // Picks the members of a collection to open: names[i] is member i's name
  // (empty when unreadable); false cancels. Unset: the members listed in
  // FONTFILES::collectionMembers are opened.
  std::function<bool(const std::vector<std::string>& names, std::vector<int32>* chosen)>
      chooseMembers;
  // A progress level with its caption and message line (string ids), and
  // the wait cursor; caption 0 shows the wait cursor alone. endWork closes
  // what beginWork opened.
  std::function<void(uint32 caption, uint32 message)> beginWork;
  std::function<void()> endWork;
  // A new message line for the progress level that beginWork opened.
  std::function<void(const char* text)> workText;
  // Some glyph has an open contour: false cancels; *closedOnly when only
  // closed contours are to be written, *highlight when the glyphs with open
  // contours are to be marked.
  std::function<bool(bool* closedOnly, bool* highlight)> openContours;
  // A Type 1 font with an unusual encoding and no character set: false
  // cancels; otherwise *charset is the value to write (unchanged when the
  // font is to be written as it is).
  std::function<bool(uint16* charset)> encodingExport;
  // A yes/no question of two string ids; with checkText set a check box of
  // that text is offered and its state returned in *checked.
  std::function<bool(uint32 textId, uint32 questionId, const char* checkText, bool* checked)> ask;
  // Kept instructions cannot follow a changed em size: true when the
  // original instructions are not to be written. Asked only while
  // upmWarningOn is set (the dialog clears it).
  std::function<bool()> upmWarning;
  bool upmWarningOn = true;
  // OpenType output of a font whose units per em are not 1000: true when
  // the user chose "Font Info..." to rescale it (the prompt opens Font Info
  // and the writer stops), false for "Ignore".
  std::function<bool()> otfUpm;
  // The font's uninterpreted TrueType tables: sets their skip flags.
  std::function<void(FONT* font)> customTables;
  // The Type 1 export terminal, used when the export settings ask for it.
  std::function<int(T1ETERMINALRECORD* record)> terminal;
};

HOOKS& Hooks();

}  // namespace fileops

// The file operations by file type: reading a font file, reading its name,
// writing a font in a type, installing a generated file. They know nothing
// of windows or of the fonts open in the editor: what they have to tell goes
// to the notices below, which the list of open fonts (session/fontlist.h)
// overrides; here they drop what they are told.
class FONTFILES {
 public:
  FONTFILES() = default;
  virtual ~FONTFILES() = default;
  FONTFILES(const FONTFILES&) = delete;
  FONTFILES& operator=(const FONTFILES&) = delete;

  // While 0 no question is asked and no progress is shown (fileops::Hooks()).
  int32 interactive = 1;
  // The members of a collection opened when no chooser is set.
  std::vector<int32> collectionMembers;
  // The last line for the user from an install (the font that is already
  // installed, or why the copy failed) or from a read that failed (the
  // reader's reason, naming the table or record; empty when it has none);
  // after a write, the feature compiler's error lines when they made it
  // fail.
  std::string lastMessage;
  // After a write that failed: the system's reason (errno; 0 when none is
  // known), and whether a file stood at the target before (it is then
  // unchanged).
  int lastWriteError = 0;
  bool lastWriteReplaced = false;

  // The type code of the path's extension; -1 when unknown.
  static int32 GetFileType(const char* path);
  // The font of the file, or null with *error an OPEN_ERRORS code. A
  // collection gives its chosen members to OnCollectionFont and null with
  // kOpenHandled; a workspace goes to OnRunScript.
  std::unique_ptr<FONT> ReadFontFile(const char* path, int* error);
  // The font name a file gives without being read whole: 1 when found.
  int ReadFontName(const char* path, char* buffer, int size);
  // Writes the font in the type (-1: by the path's extension); index is
  // the font's place in the list of open fonts (-1 none), for OnChartPage
  // and OnSaved. A WRITE_RESULTS code.
  int WriteFontFile(FONT* font, const char* path, int allMasters, int type, int32 index);
  // Installs a generated file (kInstallNotInstallable and the codes of
  // platform/fontinstall.h).
  int InstallFont(FONT* font, const char* path);

  // ---- Notices ----
  // A line for the output panel (UTF-8, ending in a newline).
  virtual void OnOutputLine(const char* /*line*/) {}
  // A workspace file to run as a script: false when it could not be run.
  virtual bool OnRunScript(const char* /*path*/) { return false; }
  // A member of a collection read and made ready to open (ReadFontFile).
  virtual void OnCollectionFont(std::unique_ptr<FONT> /*font*/) {}
  // A write moved a glyph of the font from one index to another.
  virtual void OnGlyphMoved(int32 /*from*/, int32 /*to*/) {}
  // The chart page the font of the list index shows, written into its
  // native file; -1 for none.
  virtual int32 OnChartPage(int32 /*index*/) { return -1; }
  // The font of the list index was saved in the native format.
  virtual void OnSaved(int32 /*index*/) {}
  // Writes a workspace file of the open fonts: 1 when it was written and
  // every listed font saved, else 0.
  virtual int OnWriteWorkspace(const char* /*path*/) { return 0; }
};
