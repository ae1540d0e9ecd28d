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
    {61712, "Please enter an integer."},
    {61713, "Please enter a number."},
    {61714, "Please enter an integer between %1 and %2."},
    {61715, "Please enter a number between %1 and %2."},
    {61716, "Please enter no more than %1 characters."},
    {61719, "Please enter a positive integer."},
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
