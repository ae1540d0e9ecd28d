// Multiple-master metrics: the binary MMM file with the Windows values,
// widths and kerning of every master of a multiple-master font
// (FONT::WriteMMMFile, FONT::ReadMMMFile), and the multiple-master AFM file
// that describes the design space and names one AFM file per master
// (FONT::WriteAMFM). Both work on the font itself. Defined in mmm.cpp.
//
// Work budget of ReadMMMFile, linear in the file size: files above 16 MB
// are refused; every count and offset is checked against the file before
// the font changes; names are looked up once each through the font's name
// index; the kerning pairs of all masters are gathered by key and each
// glyph's pairs appended once, never searched pair by pair.
#pragma once

#include "model/base.h"
#include "model/encoding.h"
#include "model/font.h"

// Sizes of the fixed parts of an MMM file.
enum : uint32 {
  kMmmHeaderSize = 376,
  kMmmAxisRecordSize = 108,
  kMmmMapPointSize = 8,
  kMmmMasterRecordSize = 152,
  kMmmInstanceSize = 32,
  kMmmMaxNamesSize = 32767,
};

// Results of FONT::WriteMMMFile and FONT::ReadMMMFile: name, code, text.
#define MMM_ERRORS(X)                                        \
  X(kMmmOk, 0, "no error")                                   \
  X(kMmmBadFile, -1, "the file is missing, damaged or belongs to another font") \
  X(kMmmNoEncoding, -2, "the font has no encoding")          \
  X(kMmmNotWritten, 4, "the file could not be written")

enum : int {
#define MMM_ERROR_ENUM(name, code, text) name = code,
  MMM_ERRORS(MMM_ERROR_ENUM)
#undef MMM_ERROR_ENUM
};

// The text of a code of MMM_ERRORS ("unknown error" for others).
const char* MmmErrorText(int code);

// Flags of FONT::ReadMMMFile.
enum : int {
  kMmmReadKerning = 1,
  kMmmReadWidths = 2,
  kMmmReadNames = 8,  // names, Windows values and the masters' vertical metrics
};

// The encoding file that gives the codes of an MMM file (the Windows
// character set); number 1 stands in when it is missing.
constexpr int32 kMmmEncodingNumber = ENCODINGLIST::kEncodingWindows1252;

// A signed 16.16 fixed value, rounded as ceil(x * 65536 - 0.5).
int32 ToFixed16(double value);

// Multiple-master metrics (MMM) files: -2 without a current encoding,
// else 0 or 4 after a write error. Reading (flags: 1 kerning, 2 widths,
// 8 names, Windows values and vertical metrics) returns -1 for a file
// that cannot be read, is damaged or has another master count (the font
// is then unchanged), else 0.
int WriteMMMFile(FONT* font, const char* path);

int ReadMMMFile(FONT* font, const char* path, int flags);

// The multiple-master AFM file with one AFM file per master.
int WriteAMFM(FONT* font, const char* path, uint32 flags);
