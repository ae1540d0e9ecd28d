// The converter's AFM, PFM and INF files: readers that fill a METRICS_TABLE
// and a T1_PROGRAM from the metrics files beside a PC Type 1 font, writers
// that make them beside a written font, and the name shortening of the PFM
// and INF writers. They are the converter's own, separate from the editor's
// metrics files (model/fontmetrics.h).
//
// Readers look for the file beside the font (its base name with ".afm",
// ".pfm" or ".inf", the extension and name matched without regard to case)
// and, for AFM and PFM, in the subfolder "afm" or "pfm" of the font's
// folder. Text lines are cut at kMaxLine characters. Writers put the file in
// place whole (platform/atomicfile.h); numbers are written independently of
// the locale and text lines end with CR LF.
//
// Work budget, linear in the file: every line or record is read once; glyph
// names are found through one name index built per read.
#pragma once

#include <cstdio>
#include <string>

#include "platform/types.h"

namespace cvt {

class METRICS_TABLE;
class T1_PROGRAM;

constexpr size_t kMaxLine = 2047;

// Results of the readers and writers besides 0.
enum : int32 {
  kMetricsNoFile = -1,    // no file to read, or the file cannot be written
  kMetricsShortRead = 1,  // the file ends inside its records
  kMetricsNoCodes = -2,   // the last code lies below the first, or no code has a glyph
};

// 0; kMetricsNoFile; kMetricsShortRead when the file ends inside the
// character metrics or the kerning pairs.
int32 ReadAFM(METRICS_TABLE& table, const std::string& fontPath, T1_PROGRAM& program);
// 0; kMetricsNoFile; kMetricsNoCodes when its last code lies below its
// first; kMetricsShortRead.
// style (may be null) gets bit 0 bold and bit 1 italic.
int32 ReadPFM(METRICS_TABLE& table, const std::string& fontPath, T1_PROGRAM& program, int32* style);
// 0 or kMetricsNoFile. style gets 0 regular, 1 bold, 2 italic, 3 bold italic.
int32 ReadINF(const std::string& fontPath, T1_PROGRAM& program, int32* style);

// codeTable: for each code 0 to 255 the 1-based position of its glyph in
// the program's glyph list, 0 for none. styleBits: bit 0 bold, bit 1 italic.
// 0; kMetricsNoFile when the file cannot be written; kMetricsNoCodes when
// no code has a glyph (nothing is written then).
int32 WritePFM(METRICS_TABLE& table, const std::string& path, const T1_PROGRAM& program,
               const int32* codeTable, int32 styleBits, int32 charset);
int32 WriteAFM(METRICS_TABLE& table, const std::string& path, const T1_PROGRAM& program,
               const int32* codeTable);
// style: 0 regular, 1 bold, 2 italic, 3 bold italic.
int32 WriteINF(const METRICS_TABLE& table, const std::string& path, const T1_PROGRAM& program,
               int32 style, int32 charset);

// Shortens name to n characters keeping its first character and, as room
// allows, its capitals and digits; fill pads a shorter result with "_",
// removeBlanks drops characters of codes 32 and below and 128 and above
// first. Answers the length of the result.
int32 ShortenName(std::string* destination, const std::string& name, int32 n, bool fill, bool removeBlanks);

// One line (without its CR or LF) of at most max characters, the rest of a
// longer line dropped: 0, or non-zero at the end of the file. A CR LF pair
// gives the line and then an empty line.
int32 ReadTextLine(std::FILE* file, std::string* line, size_t max = kMaxLine);
// From *position: passes over characters of codes 32 and below or 128 and
// above, then copies letters and digits into token; *position stays on the
// first other character.
void ReadToken(const char** position, std::string* token);

// The metrics file of a font: its folder, then sub (when not empty), for
// its base name with the extension ext (all matched ignoring case); empty
// when there is none.
std::string FindMetricsFile(const std::string& fontPath, const char* ext, const char* sub);

}  // namespace cvt
