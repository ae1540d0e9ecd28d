// A small PostScript tokenizer: an input stream that hands out one token at
// a time with its kind. It does not interpret PostScript; procedures,
// dictionaries and strings come out as flat tokens. The CMap reader
// (cmap.h) and the EPS import sit on it.
//
// Work budget: every token is read in one pass over its characters; a
// token's text is cut at the caller's buffer and strings at 511 characters,
// the rest of an over-long token is read and dropped.
#pragma once

#include <fstream>
#include <istream>

#include "platform/types.h"

// Token kinds (bits, so a caller can ask for several at once). An
// executable name is 0.
enum : int32 {
  PST_NAME = 0,           // operator or any other word
  PST_LITERAL = 1,        // /name, text without the slash
  PST_STRING = 2,         // (string), contents
  PST_COMMENT = 4,        // % comment, text after the %
  PST_ARRAYSTART = 8,     // [
  PST_CLOSE = 16,         // ] or >
  PST_PROCSTART = 32,     // {
  PST_PROCEND = 64,       // }
  PST_INTEGER = 128,      // integer or radix number
  PST_REAL = 256,         // real
  PST_EOF = 512,          // end of input, read error or a bad radix
  PST_HEX = 1024,         // <hex>, the hex digits only
  PST_DSC = 2048,         // %%Keyword, the keyword
};

class ipsstream : public std::istream {
 public:
  // Reads from a buffer the caller owns (memory, clipboard text).
  explicit ipsstream(std::streambuf* buffer);
  // Opens a file (input is always added to the mode); a file that cannot
  // be opened leaves the stream failed.
  explicit ipsstream(const char* path, std::ios::openmode mode = std::ios::in);
  ~ipsstream() override;

  // Index of a name in the stream's keyword table, -1 when it has none.
  virtual int32 KeywordIndex(const char* name) const;

  // Reads the next token, copies its text into buffer (NUL-terminated, at
  // most size - 1 characters) and returns its kind.
  int32 ReadToken(char* buffer, int32 size);
  // Reads until text has been read and puts the read position back at its
  // start: 1; 0 at the end of input. An empty text is found at once.
  int32 SkipTo(const char* text);
  // Reads tokens until one of a kind in mask has the given text (case
  // ignored): 1; 0 at the end of input or an error token. A mask of 0 asks
  // for executable names.
  int32 FindToken(int32 mask, const char* text);

  // The value of the last number token: as integer (a real truncated toward
  // zero, clamped to 32 bits) and as double.
  int32 intvalue = 0;
  double realvalue = 0;

 private:
  int32 ReadWord(char* buffer, int32 size, bool crossLines);
  int32 Classify(const char* word);

  std::filebuf file_;
};

// Case-insensitive comparison of two ASCII texts.
bool PsEqualNoCase(const char* a, const char* b);
