// T1ISTREAM: the reader of Type 1 font programs, PFB (binary segments) and
// PFA (text, with the eexec part in hexadecimal or binary), single and
// multiple master.
//
// The reader has three layers that share this one object:
//  - the byte layer and PostScript tokenizer with the readers of values,
//    Subrs, CharStrings and a custom Encoding (t1reader.cpp);
//  - the charstring interpreter that turns each CharStrings entry into a
//    GLYPH (t1interp.cpp);
//  - the walk over the font's dictionaries that fills a FONT (t1parser.cpp).
//
// A reader serves one file once: construct it, call GetFontName or
// ReadFont, destroy it. The input is hostile: every count, length and
// index taken from the file is checked, interpretation is bounded in depth
// and work, and a damaged file ends with an error code, never a crash.
//
// Work budget, linear in the file size: the tokenizer passes over each byte
// once (tokens cut at kTokenSize); Subrs and CharStrings entries are read
// once each, their counts and lengths checked against the bytes that carry
// them; a glyph executes at most kMaxGlyphWork bytes, subroutine calls
// kMaxSubrDepth deep, and all glyphs together at most kFontWorkBase plus
// kFontWorkPerByte per charstring byte (a glyph past it is dropped as
// damaged).
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "formats/postscript/t1interp.h"
#include "model/base.h"
#include "model/exarray.h"
#include "model/glyphhints.h"

class FONT;
class GLYPH;

// The progress callback of the file operations: kind 2 announces the range
// (argument points to two ints: 0 and the file length), kind 1 the position;
// a non-zero result cancels.
using T1PROGRESS = int (*)(int kind, intptr_t argument);

// The reader's error codes (T1ISTREAM::error) are those of T1_ERRORS
// (t1interp.h); T1_END_OF_CHARSTRINGS is the normal end.

// Flag of ReadFont: refuse multiple-master fonts.
constexpr int T1_REFUSE_MM = 1;

class T1ISTREAM {
 public:
  static constexpr int kTokenSize = 4096;
  static constexpr uint16 kEexecKey = 55665;
  static constexpr uint16 kCharStringKey = 4330;
  // Charstrings and subroutines of real fonts are a few hundred bytes; the
  // format's own limit is 65535.
  static constexpr int32 kMaxCharStringLength = 65535;
  // Subroutine calls nest a few levels in real fonts.
  static constexpr int kMaxSubrDepth = 16;
  // Bytes one glyph may execute, subroutines included; far above any real
  // glyph, so that a program that calls subroutines in a tree of depth 16
  // cannot run for hours.
  static constexpr int32 kMaxGlyphWork = 1 << 20;
  // Bytes all glyphs of one read may execute together: a base plus a share
  // per charstring byte, so that many small glyphs that each call a costly
  // subroutine tree stay linear in the file.
  static constexpr int64 kFontWorkBase = int64(1) << 22;
  static constexpr int64 kFontWorkPerByte = 32;

  // Opens the file itself (binary, read only, never created); a file that
  // cannot be opened leaves the reader failed.
  explicit T1ISTREAM(const char* path);
  // Reads a stream the caller opened and keeps, from its current position.
  T1ISTREAM(std::istream* stream, const char* path);
  ~T1ISTREAM();
  T1ISTREAM(const T1ISTREAM&) = delete;
  T1ISTREAM& operator=(const T1ISTREAM&) = delete;

  // True once the end of the data or a read error was met.
  bool Failed() const { return failed_; }
  // Where a PFB file's segments are damaged, for the user: the header that
  // is no segment header, or the segment the file ends inside, with its
  // byte offset; empty when the segments are sound (or the file is no PFB).
  const std::string& SegmentDamage() const { return segmentDamage_; }
  bool IsPFB() const { return pfb_; }
  int64 Length() const { return length_; }

  // ---- Byte layer ----
  // The next byte of font data, decrypted when the eexec part is being
  // read; 0 once the stream has failed.
  uint8 ReadByte();
  // n bytes of font data; 0 when they could not all be read.
  int ReadBlock(uint8* buffer, uint32 n);
  // The same for a charstring or subroutine, decrypted with the charstring
  // key as well (as DecryptCharString does).
  int ReadCharStringBlock(uint8* buffer, uint32 n);
  // In place with the running key.
  static void Decrypt(uint8* buffer, uint32 n, uint16* key);
  // One charstring or subroutine, from the charstring key each time.
  static void DecryptCharString(uint8* buffer, uint32 n);

  // At the eexec keyword: decryption starts with the next byte (PFA: hex or
  // binary as the first four bytes tell; PFB: with the binary segment).
  void StartEexec();

  // ---- Tokens and values ----
  // The next PostScript token into out (kTokenSize bytes); 0 when none.
  int GetToken(char* out);
  // Tokens up to one equal to word (case-sensitive) at brace depth 0.
  int SkipTo(const char* word);
  // Tokens up to "def" at brace depth 0 or the define procedure at any
  // depth (both without regard to case).
  int SkipToDef();
  // A bracketed array and the token after it.
  int SkipArray();
  // The next parenthesised string into out (kTokenSize bytes); PostScript
  // escapes are interpreted.
  int ReadString(char* out);
  int32 ReadInt();
  double ReadReal();
  // A possibly nested array: values in reading order (those beyond the
  // capacity are read and dropped; *total counts them all), dims[k] the
  // largest number of entries of an array at nesting level k.
  int ReadIntArray(int32* out, int capacity, int dims[16], int* total = nullptr);
  int ReadRealArray(double* out, int capacity, int dims[16], int* total = nullptr);
  // 1 for true, 0 for false; anything else sets error 3 and fails the
  // stream.
  int ReadBool();

  // ---- Dictionaries ----
  int ReadSubrs();
  int ReadCharStrings(FONT* font);
  int ReadEncoding(FONT* font);
  // The font name for the file dialog (FontName or CIDFontName of the
  // clear-text part).
  int GetFontName(char* buffer, size_t size);
  // Reads the whole font into holder (a new font when it is empty). 1 on
  // success; a font the read created is dropped when it fails, a font the
  // caller gave stays in holder.
  int ReadFont(std::unique_ptr<FONT>& holder, T1PROGRESS progress, int flags);

  // ---- Charstring interpreter ----
  // Interprets one decrypted CharStrings entry into a new glyph of `masters`
  // masters; 1 and the glyph in out on success, 0 and out empty when the
  // program is bad.
  int InterpretGlyph(const uint8* bytes, uint32 length, int glyphNumber, int masters,
                     std::unique_ptr<GLYPH>& out);
  // Runs one charstring or subroutine (a negative glyph number writes no
  // accented-character record).
  void Interpret(const uint8* bytes, uint32 length, int glyphNumber);
  // Position of the first subroutine with the number's low 16 bits, 65535
  // when there is none.
  int FindSubr(int32 number) const;

  // ---- State (public for the parts of the reader and their tests) ----
  int16 error = 0;
  int32 lenIV = 4;
  uint16 masterCount = 1;
  char defineName[16] = "ND";
  int32 paraTypeSeac = 0;
  uint16 braceDepth = 0;
  std::vector<SUBRENTRY> subrs;
  EXARRAY<T1SEACRECORD> seacs;
  EXARRAY<REPLACERECORD> hintList;
  int32 replacements = 0;
  T1STACK stack;

 private:
  void Init(const char* path);
  int RawByte();
  uint8 NextByte();
  bool RawSeek(int64 pos);
  void EnsureSegment();
  int ReadBlock(uint8* buffer, uint32 n, bool charString);
  uint8 HexNibbleByte(bool* ok);
  bool ReadArray(bool integers, int32* iout, double* dout, int capacity, int dims[16], int* total);

  // Interpreter helpers (t1interp.cpp).
  void ResetGlyphState(int masters);
  void AppendNode(uint16 type);
  void AddHint(int dir, const SHINT* values);
  void Stem(int dir, int depthPos, int depthWidth);
  void OtherSubr(int number);
  T1SEACRECORD* SeacRecord(int glyphNumber);
  // Per-master operands (depth from the top) into out[i][m].
  void Operands(int n, int32 (*out)[T1_STACK_MASTERS]);
  void RunProgram(const uint8* bytes, uint32 length, int glyphNumber, int depth);

  // Parser helpers (t1parser.cpp).
  struct PARSESTATE;
  void ReadZones(FONT* font, int keyword, PARSESTATE& st);
  void ReadDesignPositions(FONT* font, PARSESTATE& st);
  void ReadDesignMap(FONT* font);
  void ReadAxisTypes(FONT* font);
  void CompleteFont(FONT* font, PARSESTATE& st);
  // One keyword of the font program by its group; false for a keyword of
  // another group.
  bool ReadFontInfoKeyword(int kw, const char* tok, FONT* font, PARSESTATE& st, int flags);
  bool ReadPrivateKeyword(int kw, const char* tok, FONT* font, PARSESTATE& st, int flags);
  bool ReadProgramKeyword(int kw, const char* tok, FONT* font, PARSESTATE& st, int flags);

  // Input.
  std::istream* in_ = nullptr;
  std::unique_ptr<std::ifstream> owned_;
  bool failed_ = false;
  bool pfb_ = false;
  int64 base_ = 0;    // stream position of the font's first byte
  int64 pos_ = 0;     // position of the next byte, from base_
  int64 length_ = 0;  // bytes from base_ to the end
  char path_[256] = {};

  // PFB segments.
  int64 segmentEnd_ = 0;
  std::string segmentDamage_;
  bool binary_ = false;

  // Decryption.
  bool decrypting_ = false;
  bool hex_ = false;
  uint16 r_ = kEexecKey;

  // Tokenizer.
  bool pushed_ = false;
  char pushedChar_ = 0;
  T1PROGRESS progress_ = nullptr;

  // Interpreter state for the glyph being read.
  std::unique_ptr<GLYPH> glyph_;
  int masters_ = 1;
  SPOINT current_[T1_STACK_MASTERS] = {};
  SPOINT sideBearing_[T1_STACK_MASTERS] = {};
  SPOINT segment_[3][T1_STACK_MASTERS] = {};
  bool flex_ = false;
  bool ended_ = false;  // endchar met
  int flexCount_ = 0;
  SPOINT flexPoints_[8][T1_STACK_MASTERS] = {};
  int32 lastH_ = -1, lastV_ = -1;
  int32 work_ = 0;
  int32 workLimit_ = kMaxGlyphWork;  // of the glyph being interpreted
  int64 fontWork_ = 0;               // executed by the glyphs read so far
  int64 charStringBytes_ = 0;        // of the glyphs read so far
};
