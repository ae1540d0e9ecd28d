/*
 * Hands out ids for named clipboard formats from one list that only grows, an id being 0xC000 plus
 * the name's position, so ids stay valid for the whole run. Nothing here locks the list.
 */
#include "platform/clipboard_formats.h"

#include <cctype>
#include <vector>

uint32 g_clipboardFormats[CF_PRIVATE_COUNT] = {};

namespace {
std::vector<std::string>& Names() {
  static std::vector<std::string> names;
  return names;
}
constexpr uint32 kFirstId = 0xC000;
}  // namespace

uint32 RegisterClipboardFormat(const char* name) {
  if (!name || !*name) return 0;
  auto& names = Names();
  for (size_t i = 0; i < names.size(); i++)
    if (names[i] == name) return kFirstId + uint32(i);
  names.push_back(name);
  return kFirstId + uint32(names.size() - 1);
}

std::string ClipboardFormatName(uint32 id) {
  auto& names = Names();
  // The lower bound must be tested first, or the unsigned subtraction would wrap.
  if (id < kFirstId || id - kFirstId >= names.size()) return {};
  return names[id - kFirstId];
}

std::string ClipboardFormatMime(uint32 id) {
  std::string name = ClipboardFormatName(id);
  if (name.empty()) return {};
  if (name == "Encapsulated PostScript") return "image/x-eps";
  if (name == "Adobe AI3") return "application/illustrator";
  std::string mime = "application/x-korvane-";
  // "KV Glyph" becomes "application/x-korvane-kv-glyph".
  for (char c : name) mime += c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
  return mime;
}

void RegisterPrivateClipboardFormats() {
  static const char* const kNames[CF_PRIVATE_COUNT] = {
      "KV Glyph Collection", "KV4 Glyph Collection", "KV Glyph Selection", "KV Glyph",
      "Encapsulated PostScript", "Adobe AI3", "KV Drawing"};
  // kNames must keep the order of ClipboardFormatIndex, which indexes this table. A second call
  // finds the same names and ids.
  for (int i = 0; i < CF_PRIVATE_COUNT; i++)
    g_clipboardFormats[i] = RegisterClipboardFormat(kNames[i]);
}
