// AFM files: the text metrics file that travels with a Type 1 font. The
// reader fills a FONTMETRICS record (FONTMETRICS::ReadAFM), the writer writes
// one out (FONTMETRICS::WriteAFM); both are defined in afm.cpp. The
// line-oriented input stream serves the other metrics readers too.
//
// Work budget of ReadAFM, linear in the file size: each byte is read once,
// lines cut at 1,024 bytes and words at 255; each metrics line makes one
// glyph (the list's room doubling as it grows); kerning names are looked
// up in a hash index that each kerning section extends by the glyphs read
// since the last one, and every glyph's pairs are set together at the end
// (GLYPHMETRICS::SetKernPairs), never by a search per pair.
#pragma once

#include <fstream>

#include "model/fontmetrics.h"

// Positions in the AFM keyword table (FONTMETRICS::FindAfmKeyword).
enum AFMKEYWORD : int {
  AFM_FALSE = 0,
  AFM_TRUE,
  AFM_COMMENT,
  AFM_VERSION,
  AFM_NOTICE,
  AFM_FONTBBOX,
  AFM_STARTFONTMETRICS,
  AFM_FONTNAME,
  AFM_FULLNAME,
  AFM_FAMILYNAME,
  AFM_WEIGHT,
  AFM_ITALICANGLE,
  AFM_ISFIXEDPITCH,
  AFM_UNDERLINEPOSITION,
  AFM_UNDERLINETHICKNESS,
  AFM_CAPHEIGHT,
  AFM_XHEIGHT,
  AFM_DESCENDER,
  AFM_ASCENDER,
  AFM_STARTCHARMETRICS,
  AFM_C,
  AFM_WX,
  AFM_N,
  AFM_B,
  AFM_ENDCHARMETRICS,
  AFM_STARTKERNDATA,
  AFM_STARTKERNPAIRS,
  AFM_KPX,
  AFM_ENDKERNPAIRS,
  AFM_ENDKERNDATA,
  AFM_STARTCOMPOSITES,
  AFM_CC,
  AFM_PCC,
  AFM_ENDCOMPOSITES,
  AFM_ENDFONTMETRICS,
  AFM_ENCODINGSCHEME,
  AFM_SEMICOLON,
  AFM_STARTTRACKKERN,
  AFM_TRACKKERN,
  AFM_ENDTRACKKERN,
  AFM_STANDARDENCODING,
  AFM_ADOBESTANDARDENCODING,
  AFM_FONTSPECIFIC,
  AFM_COPYRIGHT,
  AFM_UNIQUEID,
  AFM_CREATIONDATE,
  AFM_PANOSE,
  AFM_METRICSSETS,
  AFM_CHARACTERS,
  AFM_CHARACTERSET,
  AFM_ISBASEFONT,
  AFM_ISCIDFONT,
  AFM_STARTDIRECTION,
  AFM_ENDDIRECTION,
};

// An input file stream (binary: line ends are not translated) with a line
// reader. A file that does not exist is not created; the stream is then
// failed and reads nothing.
class iafmstream : public std::ifstream {
 public:
  explicit iafmstream(const char* path);

  // Characters up to a line end (LF, CR or CR LF; consumed, not stored),
  // the end of the file, or size - 1 characters; always terminated. Blanks,
  // control characters and 8-bit bytes before the first stored character
  // are dropped. An empty line reads as empty, so a keyword without a value
  // never takes the next line for it. Nothing is read from a failed stream.
  void ReadLine(char* buffer, int size);
};

// The first entry with that name (exact bytes); -1 in *index when none.
bool FindGlyphMetrics(const FONTMETRICS* metrics, const char* name, int32* index);

// AFM files (formats/postscript/afm.cpp). ReadAFM adds what the file
// holds to the record and returns 0, or kMetricsFileError after a read
// error; WriteAFM replaces the file and returns 0, or kMetricsFileError
// when it could not be written.
int ReadAFM(FONTMETRICS* metrics, const char* path);

int WriteAFM(FONTMETRICS* metrics, const char* path, uint32 flags);
