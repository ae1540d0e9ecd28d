// Glyph class files (.kvc): a font's class lines as 8-bit text (code page
// 1252), one class per line, CR LF line ends, no header. They carry classes
// from one font to another.
#pragma once

#include <string>

#include "model/base.h"

class FONT;

// Writes every class line of the font, in order, each followed by CR LF,
// through a temporary file renamed over the target. False (errno in *error)
// when the file could not be created or written; the old file is then kept.
bool WriteClassFile(const FONT& font, const std::string& path, int* error = nullptr);

// Appends the class lines found in the bytes of a class file to the font's
// classes and returns how many were added. Lines end at every CR or LF;
// empty lines vanish. A line is a class when a ':' follows at least one
// character with no space before it (a ':' as the first character does not
// count and the scan goes on); other lines are skipped. Trailing blanks and
// control characters (bytes up to 0x20) are cut off; 0x80..0xFF stay.
int32 AppendClassLines(FONT* font, const std::string& bytes);

// Reads a class file into the font. Returns -1 when the file cannot be read
// (the font untouched), else the number of classes added. Unless append is
// set, the font's classes are replaced by the file's (an empty file leaves it
// without classes). A file holding any byte marks the font modified.
int32 ReadClassFile(FONT* font, const std::string& path, bool append, int* error = nullptr);
