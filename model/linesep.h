// Line separators and character lists.
//
// Texts come from files, the clipboard and edit controls with CR LF, LF, CR
// or odd runs of them as line ends. FindLineSeparator tells which run a text
// uses, ReplaceLineSeparators rewrites the text with another one, so that
// the feature text, the macro panel and the metrics assistance files read
// every text alike. ParseCharacterList turns a compact list such as
// "(a-e xyz)" into the characters it names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/array.h"
#include "model/base.h"

struct SeparatorsRec {
  char run[16];  // zero-terminated, at most 15 characters
  int32 count;   // times the run was seen
};

class FindLineSeparator {
 public:
  // The text is not copied; it must outlive the detection. It ends at its
  // first zero or at the end of the view.
  explicit FindLineSeparator(std::string_view text);
  virtual ~FindLineSeparator();

  // The separator the text uses: the shortest distinct run of carriage
  // returns and line feeds (the first recorded among equals); empty when the
  // text has none. A limit of -1 reads the whole text, otherwise limit + 1
  // characters at most. Runs of 15 or more characters never count. When the
  // list of runs cannot grow the result is empty as for a text without line
  // breaks.
  std::string Detect(int limit = -1);

  // The distinct runs of the last detection, in order of first appearance.
  const ARRAY<SeparatorsRec>& Candidates() const { return candidates; }

 private:
  void Record();
  void Feed(int cls, char c);

  ARRAY<SeparatorsRec> candidates;
  std::string_view text;
  int16 state = 0;  // 0 outside a run, 1 inside, 2 inside a run grown too long
  char run[16] = {};
  int32 runLength = 0;
};

// The text with every line end rewritten to replacement: the separator the
// text uses is detected, each occurrence becomes the replacement and stray
// carriage returns and line feeds between them are dropped. Nothing (the
// caller keeps its text) when the text has no separator.
std::optional<std::string> ReplaceLineSeparators(std::string_view text,
                                                 std::string_view replacement);

// The characters named by a list: blanks and "(" are skipped, ")" ends the
// list, "'" and "\" take the next character literally, "x-y" adds the
// characters after the last added one up to y (by byte value; nothing when
// y is not above it; a hyphen before any added character is ignored). The
// list ends at its first zero or at the end of the view. The result grows
// as needed: a short list of ranges can name far more characters than it
// has letters.
std::string ParseCharacterList(std::string_view list);
