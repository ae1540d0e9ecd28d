// T1ESTREAM: writes a FONT as a Type 1 font program, as a PFB file (binary
// segments) or a PFA file (all text, the encrypted part in hexadecimal).
//
// The whole program is assembled in memory, then written to a temporary
// file beside the target that replaces the target only when everything was
// written; a failed, refused or cancelled write leaves an existing target
// as it was.
//
// Use: construct with the target path, optionally set the export-terminal
// callback, the glyph subset and the clock, call one entry point once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "formats/postscript/t1glyphprog.h"
#include "model/base.h"
#include "model/encoding.h"
#include "model/fontinfo.h"
#include "model/weightvector.h"

class FONT;
class GLYPH;
class MM_DESIGN;

// Flags of the entry points.
enum : uint16 {
  // Encoding choice: 0 the font's own encoding, 1 StandardEncoding, 2
  // StandardEncoding when the font uses standard encoding 1 or 2, 3 the
  // encoding built from the font's character map.
  T1E_ENCODING_MASK = 0x0003,
  T1E_ENCODING_OWN = 0,
  T1E_ENCODING_STANDARD = 1,
  T1E_ENCODING_STANDARD_IF_USED = 2,
  T1E_ENCODING_BY_CHARACTER_MAP = 3,
  // The trademark text goes to /Copyright instead of the notice text.
  // The "T1Autohint" export setting: passed on, the writer does not
  // autohint.
  T1E_AUTOHINT = 0x0004,
  T1E_TRADEMARK_AS_COPYRIGHT = 0x0008,
  T1E_ALWAYS_STANDARD_ENCODING = 0x0010,
  // T1E_OMIT_OPEN_CONTOURS (0x0020, t1glyphprog.h): open contours are left
  // out of glyph programs.
  T1E_SORTED_GLYPHS = 0x0040,
  // An internal preview font (hint-replacement tool): may hold 6400 glyphs
  // or more, no /Copyright, /Notice, /FullName or /UniqueID, standard
  // encoding, glyphs named from encoding number 2.
  T1E_PREVIEW = 0x1000,
  // Fonts of 6400 glyphs or more are written whole, neither refused nor cut
  // (the font converter's form of the writer).
  T1E_NO_GLYPH_LIMIT = 0x4000,
};

// T1E_ERRORS: the error table of the Type 1 writer (T1ESTREAM::error).
#define T1E_ERRORS(X)                                                                            \
  X(T1E_OK, 0, "no error")                                                                       \
  X(T1E_ERR_KEYWORD, 9, "a keyword number outside the table")                                    \
  X(T1E_ERR_CANCELLED, 100, "the progress callback or the export terminal cancelled")            \
  X(T1E_ERR_TOO_MANY_GLYPHS, 101, "the font has 6400 glyphs or more")                            \
  X(T1E_ERR_MULTIPLE_MASTER, 102, "the design space does not match the masters of the glyphs") \
  X(T1E_ERR_FILE, 103, "the file could not be written or put in place")                          \
  X(T1E_ERR_NO_FONT, 104, "no font was given")

enum : int16 {
#define T1E_ERROR_ENUM(name, code, text) name = code,
  T1E_ERRORS(T1E_ERROR_ENUM)
#undef T1E_ERROR_ENUM
};

// The published hint-replacement OtherSubrs, from "/OtherSubrs" to its
// closing line, one text line each.
const char* const* T1OtherSubrsLines(int* count);

// The text of a code of T1E_ERRORS ("unknown error" for others).
const char* T1EErrorText(int code);

// Fonts of this many glyphs or more are never written (only previews are,
// and they carry at most this many charstrings).
constexpr int32 T1E_MAX_GLYPHS = 6400;

// The progress callback of the file operations: kind 2 announces the range
// (argument points to two ints: 0 and the glyph count), kind 1 the
// position, kind 0 only asks; a non-zero result cancels.
using T1EPROGRESS = int (*)(int kind, intptr_t argument);

// What the export-terminal callback receives: the clear-text header and the
// beginning of the private part, each zero-terminated. To replace them the
// callback stores two blocks allocated with malloc (the writer frees them)
// in newClearText and newPrivateText and returns 0; -1 cancels the export;
// any other result writes the texts unchanged.
struct T1ETERMINALRECORD {
  const char* clearText = nullptr;
  const char* privateText = nullptr;
  char* newClearText = nullptr;
  char* newPrivateText = nullptr;
};
using T1ETERMINAL = int (*)(T1ETERMINALRECORD* record);

class ATOMICFILE;

class T1ESTREAM {
 public:
  // pfa: write the text form instead of PFB. The file at path is replaced
  // only by a complete font (through ATOMICFILE).
  T1ESTREAM(const char* path, bool pfa);
  // Writes into file and leaves the commit to the caller; a failed write
  // marks file failed.
  T1ESTREAM(ATOMICFILE* file, bool pfa);
  // Writes the whole font into bytes (a scratch copy another program
  // reads, which needs no safe replacement of a file).
  T1ESTREAM(std::string* bytes, bool pfa);
  ~T1ESTREAM();
  T1ESTREAM(const T1ESTREAM&) = delete;
  T1ESTREAM& operator=(const T1ESTREAM&) = delete;

  // Writes a single-master font: the font itself when it has one master,
  // otherwise its instance at the weight vector (null: the font's own).
  // 1 on success; 0 on failure, refusal or cancellation (error tells which).
  int WriteSingleMasterFont(FONT* font, uint16 flags, const WEIGHTVECTOR* weights,
                            T1EPROGRESS progress);
  // Writes all masters of a font: the multiple-master dictionaries and
  // procedures, and glyph programs that blend through subroutines 5-9. A
  // font of one master is written as by WriteSingleMasterFont.
  int WriteFont(FONT* font, uint16 flags, T1EPROGRESS progress);

  void SetTerminal(T1ETERMINAL callback) { terminal_ = callback; }
  // The glyphs to write: list[0] is the count, then that many glyph
  // indices; null writes every glyph. The list must outlive the write.
  void SetSubset(const int32* list) { subset_ = list; }
  // Seconds since 1970 for %%CreationDate; null uses the system clock.
  void SetClock(std::time_t (*clock)()) { clock_ = clock; }

  int16 error = T1E_OK;
  // Some glyph written has stem hints (known once a write is done).
  bool hinted = false;

  // Test hook: the file write fails once this many bytes went out, as a
  // full disk would make it (negative: never).
  int64 failAfterBytes = -1;

 private:
  // Output.
  void Put(const char* text);
  void Put(const std::string& text) { Put(text.c_str()); }
  void PutBytes(const uint8* p, size_t n);
  // A plain charstring, encrypted with the charstring key (in place) and
  // put out as PutBytes puts bytes.
  void PutCharString(uint8* p, size_t n);
  // The head of a Subrs or CharStrings entry as tokens put it: first (a
  // keyword or a name literal), the number when there is one, the
  // program's length and RD, each followed by its blank.
  void EntryHead(const char* first, const int64* number, size_t length);
  void Keyword(int number);
  void Token(const char* text);
  void Int(int64 v);
  void Real(double v, int precision);
  void Text(int keyword, const char* text);
  void Line();
  void StartSegment(uint8 type);
  void EndSegment();
  bool Cancelled(int kind, intptr_t argument);

  int WriteProgram(FONT* font, uint16 flags, const WEIGHTVECTOR* weights, T1EPROGRESS progress,
                   bool allMasters);

  // Parts of the font program.
  void Prepare(FONT* font);
  void Header(FONT* font);
  void Encoding(FONT* font);
  void Private(FONT* font);
  void OtherSubrs();
  // All-masters output (t1writer_mm.cpp).
  void MultipleMasterHeader(FONT* font);
  void BlendPrivate(FONT* font);
  void MultipleMasterOtherSubrs();
  void NormalizeDesignVector(const MM_DESIGN& design);
  void ConvertDesignVector(const MM_DESIGN& design);
  // The font's box per master, in its own units, empty masters as zeros.
  void MasterBoxes(FONT* font, int16 box[4][16]) const;
  void HeaderStart(FONT* font, const std::string& fontName, const std::string& fullName,
                   int dictSize);
  // FontName, Encoding, PaintType and FontType entries of the font dictionary.
  void HeaderNameToType(FONT* font, const std::string& fontName);
  void HeaderMatrixToBBox(FONT* font);
  // Closes the font dictionary and starts the encrypted part.
  void HeaderEnd();
  // Standard, blend and hint subroutines, then the Subrs section.
  void WriteSubroutines(FONT* font);
  bool Terminal();
  void Subrs();
  void CharStrings(FONT* font);
  void Trailer();
  bool Commit();

  std::vector<int32> GlyphOrder(FONT* font) const;
  const ENCODING* SortEncoding(FONT* font) const;

  std::string path_;
  ATOMICFILE* into_ = nullptr;
  std::string* bytes_ = nullptr;
  bool pfa_;
  uint16 flags_ = 0;
  T1ETERMINAL terminal_ = nullptr;
  const int32* subset_ = nullptr;
  std::time_t (*clock_)() = nullptr;
  T1EPROGRESS progress_ = nullptr;

  // 0 file, 1 clear-text area, 2 private-text area.
  int selector_ = 1;
  std::string clear_, private_;
  std::string file_;
  size_t segmentLength_ = 0;  // position of the open PFB segment's length field
  bool segmentOpen_ = false;
  bool eexec_ = false;
  bool pendingSpace_ = false;
  uint16 r_ = 55665;
  int hexColumn_ = 0;

  int masters_ = 1;
  bool allMasters_ = false;  // WriteFont of a multiple-master font
  WEIGHTVECTOR weights_;
  MASTER_SET set_;  // the font's parameters with sorted lists and clean stem snaps
  int32 snapH_ = 0, snapV_ = 0;
  int16 bbox_[4] = {0, 0, 0, 0};
  ENCODING standard_;  // encoding number 2: seac codes, preview names
  bool standardLoaded_ = false;
  // Loads standard_ when the font's output can use it.
  void LoadStandardWhenUsed(FONT* font);
  std::vector<T1SUBR> subrs_;
  // The glyphs in the order they are written (GlyphOrder), for the hint
  // subroutines and the charstrings.
  std::vector<int32> order_;
  std::unique_ptr<T1GLYPHPROGRAMS> programs_;
};
