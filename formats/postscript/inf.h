// INF files: the small key-value text beside a Windows Type 1 font with its
// names, style and character set. FONTMETRICS::WriteINF writes one from a
// metrics record, FONTMETRICS::ReadINF reads the keys an installer cares
// about back (both in inf.cpp).
//
// Work budget of ReadINF, linear in the file size: files above 1 MB are
// refused; one pass over the lines, each key matched against a fixed list.
#pragma once

#include <string>

#include "model/fontmetrics.h"

// The italic angle as an INF file gives it: "0", else two significant
// digits in general notation (-12, -9.5).
std::string InfItalicAngle(double angle);

int WriteINF(FONTMETRICS* metrics, const char* path, uint32 flags);

// INF files (formats/postscript/inf.cpp). ReadINF returns 1 when the file
// cannot be read, else 0; WriteINF returns 0, or kMetricsFileError when
// the file could not be written.
int ReadINF(FONTMETRICS* metrics, const char* path);
