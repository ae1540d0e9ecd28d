#include "opentype/featuretext.h"

#include <cstring>
#include <string>

const char kFeatureDelimiters[] = " \t\n\r[];,'\\-={";

bool IsFeatureDelimiter(char c) {
  return c != 0 && std::strchr(kFeatureDelimiters, c) != nullptr;
}

std::unique_ptr<char[]> RenameGlyphInText(const char* text, const char* oldName,
                                         const char* newName) {
  if (!text || !oldName || !newName || !*text || !*oldName) return nullptr;
  if (!std::strstr(text, oldName)) return nullptr;
  const size_t oldLength = std::strlen(oldName);
  std::string out;
  out.reserve(std::strlen(text) + 16);
  const char* p = text;
  while (const char* hit = std::strstr(p, oldName)) {
    const bool startsWord = hit == text || IsFeatureDelimiter(hit[-1]);
    const char after = hit[oldLength];
    const bool endsWord = after == 0 || IsFeatureDelimiter(after);
    out.append(p, size_t(hit - p));
    out.append(startsWord && endsWord ? newName : oldName);
    p = hit + oldLength;
  }
  out.append(p);
  auto result = std::make_unique<char[]>(out.size() + 1);
  std::memcpy(result.get(), out.c_str(), out.size() + 1);
  return result;
}
