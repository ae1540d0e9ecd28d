/*
 * Finds, appends and cuts glyph names in a class text. FindClassMember returns a byte offset that
 * CutClassMember takes as its position, along with the name's length. Both edits work on a copy
 * and return it, so the caller's text stays as it was.
 */
#include "model/classtext.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
constexpr const char* kSeparators = "', ;:\t\n\r";

// strchr also matches the terminating zero, so without the first test the skipping loop would run
// past the end of the text.
bool IsSeparator(char c) { return c != 0 && std::strchr(kSeparators, c) != nullptr; }
}  // namespace

size_t FindClassMember(const char* classText, const char* glyphName, char* className,
                       size_t classNameSize) {
  if (className && classNameSize) className[0] = 0;
  if (!classText) return std::string::npos;
  const char* colon = std::strchr(classText, ':');
  if (!colon) return std::string::npos;
  if (className && classNameSize) {
    size_t n = std::min(static_cast<size_t>(colon - classText), classNameSize - 1);
    std::memcpy(className, classText, n);
    className[n] = 0;
  }
  // A null name has length 0 and matches nothing, since a run holds at least one character.
  const size_t nameLength = glyphName ? std::strlen(glyphName) : 0;
  const char* p = colon;
  for (;;) {
    while (IsSeparator(*p)) ++p;
    if (*p == 0) return std::string::npos;
    const char* run = p;
    while (*p && !IsSeparator(*p)) ++p;
    if (static_cast<size_t>(p - run) == nameLength && std::memcmp(run, glyphName, nameLength) == 0)
      return static_cast<size_t>(run - classText);
  }
}

std::string AppendClassMember(const char* classText, const char* glyphName) {
  std::string text = classText ? classText : "";
  text += ' ';
  text += glyphName ? glyphName : "";
  return text;
}

std::string CutClassMember(const char* classText, size_t position, size_t nameLength) {
  std::string text = classText ? classText : "";
  if (position >= text.size()) return text;
  text.erase(position, std::min(nameLength, text.size() - position));
  return text;
}
