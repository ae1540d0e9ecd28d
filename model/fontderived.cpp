// Font information worked out from the rest of the font: the copyright
// year and owner.
#include <cstring>
#include <string>

#include "model/fontinfo.h"
#include "model/strings.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return out;
}

}  // namespace

void FONTINFO::ParseCopyright() {
  if (!copyright) return;
  std::string text = copyright;
  if (size_t cut = Lower(text).find("all rights reserved"); cut != std::string::npos)
    text.resize(cut);

  // The year is the last run of exactly four digits ("1995-1999" gives
  // 1999; the "1.2" of a version gives nothing). Every digit run, with the
  // commas that follow digits, is blanked so it cannot start the owner.
  uint16 found = 0;
  for (size_t i = 0; i < text.size();) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    unsigned value = 0;
    while (j < text.size() && IsDigit(text[j])) value = value * 10 + unsigned(text[j++] - '0');
    if (j - i == 4) found = uint16(value);
    while (j < text.size() && (IsDigit(text[j]) || text[j] == ',')) ++j;
    for (size_t k = i; k < j; ++k) text[k] = ' ';
    i = j;
  }
  year = found;

  // The owner follows the copyright mark: "(c)" in any case, else the sign
  // itself, else the whole notice; a second mark ends it.
  size_t start = 0, end = text.size();
  const std::string lower = Lower(text);
  if (size_t c = lower.find("(c)"); c != std::string::npos) {
    start = c + 3;
    if (size_t c2 = lower.find("(c)", start); c2 != std::string::npos) end = c2;
  } else if (size_t s = text.find('\xA9'); s != std::string::npos) {
    start = s + 1;
    if (size_t s2 = text.find('\xA9', start); s2 != std::string::npos) end = s2;
  }
  std::string owner = text.substr(start, end - start);
  if (size_t w = owner.find("Copyright"); w != std::string::npos) owner.erase(0, w + 9);

  // Blanks and punctuation before the name go; letters of every script stay.
  size_t first = 0;
  while (first < owner.size()) {
    const unsigned char c = static_cast<unsigned char>(owner[first]);
    if (c >= 128 || ((c | 32) >= 'a' && (c | 32) <= 'z')) break;
    ++first;
  }
  owner.erase(0, first);

  std::string packed;
  for (char c : owner) {
    if (c == ' ' && !packed.empty() && packed.back() == ' ') continue;
    packed.push_back(c);
  }
  while (!packed.empty() && (packed.back() == ' ' || packed.back() == '.')) packed.pop_back();

  const std::string lowered = Lower(packed);
  for (const char* suffix : {"intl.", "corp.", "plc.", "ltd.", "inc.", "int."}) {
    if (size_t at = lowered.find(suffix); at != std::string::npos) {
      packed.resize(at + std::strlen(suffix) - 1);
      break;
    }
  }
  SetString(&source, packed.c_str());
}
