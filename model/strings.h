// Small text and path helpers shared across the program.
//
// Owned string fields hold zero-terminated 8-bit texts (code page 1252) in a
// std::unique_ptr<char[]>, or null. A stored text never ends in a control
// character; a text that trims to nothing is null.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "model/base.h"

// A new copy of text without its trailing control characters (codes below
// 32; 128..255 count as printable), or null when nothing is left.
std::unique_ptr<char[]> DuplicateTrimmed(const char* text);
// The same for the n characters at text (which need not end in a zero).
std::unique_ptr<char[]> DuplicateTrimmed(const char* text, size_t n);
// Replaces the field's text with a trimmed copy of text (which may be the
// field's own); returns the field's new text.
const char* SetString(std::unique_ptr<char[]>* field, const char* text);

// 1 when the first entry matching path (the wildcards * and ? match) is a
// directory, else 0.
int IsDirectory(const char* path);
// 1 when the first entry matching path is not a directory, else 0.
int IsFile(const char* path);

// Keeps only the characters 33..127: blanks, control characters and all
// 8-bit characters are dropped (for PostScript-style names).
void StripBlanks(std::string& text);

// 1 when typed glyph text ends inside a /glyphname or \hex token, so that a
// blank must come before a plain character is appended.
int EndsInOpenToken(const char* text);

// Reads one text line of at most limit characters; a carriage return before
// the line feed is dropped. Characters past the limit are read and dropped
// and the line is reported overlong. False at the end of the file.
bool ReadTextLine(std::FILE* f, std::string* line, size_t limit, bool* overlong);

// The file from its read position to its end (or to a read error) in one
// piece, for readers that parse a whole data file in memory.
void ReadWholeFile(std::FILE* f, std::string* text);

// The lines of a text in memory, each as ReadTextLine reads it from a file.
class TEXTLINES {
 public:
  explicit TEXTLINES(const std::string& text)
      : p_(text.data()), end_(text.data() + text.size()) {}
  bool Next(std::string* line, size_t limit, bool* overlong);
  // The same line as a view into the text, without a copy.
  bool Next(std::string_view* line, size_t limit, bool* overlong);

 private:
  const char* p_;
  const char* end_;
};

// The value of a glyph name "uniXXXX" or "uXXXX" (four hexadecimal digits),
// else -1.
int32 ValueOfUniName(const char* name);
