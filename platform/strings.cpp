#include "platform/strings.h"

#include <algorithm>
#include <iterator>

namespace {

struct StringEntry {
  uint32 id;
  const char* text;
};

// Sorted by id.
constexpr StringEntry kStrings[] = {
    {128, "Korvane 4"},
    {57345, "Ready"},
    {61382, "KorvaneFont"},
    {61383, "Korvane Font File"},
};

const StringEntry* Find(uint32 id) {
  auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                             [](const StringEntry& e, uint32 v) { return e.id < v; });
  if (it == std::end(kStrings) || it->id != id) return nullptr;
  return &*it;
}

}  // namespace

std::string LoadResString(uint32 id) {
  const StringEntry* e = Find(id);
  return e ? std::string(e->text) : std::string();
}

bool HasResString(uint32 id) { return Find(id) != nullptr; }

std::string PromptStatusText(const std::string& prompt) {
  size_t nl = prompt.find('\n');
  return nl == std::string::npos ? prompt : prompt.substr(0, nl);
}

std::string PromptToolTip(const std::string& prompt) {
  size_t nl = prompt.find('\n');
  return nl == std::string::npos ? std::string() : prompt.substr(nl + 1);
}
