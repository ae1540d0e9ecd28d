#include "opentype/kernedits.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "model/font.h"
#include "model/glyph.h"
#include "model/otdata.h"
#include "opentype/featurecompiler.h"
#include "opentype/kernwalk.h"

std::vector<std::pair<uint64, int32>> KerningPairsBySerial(const FONT* font) {
  std::vector<std::pair<uint64, int32>> pairs;
  WalkKerningPairs(font, [&pairs](const GLYPH* left, const GLYPH* right, int32 value) {
    pairs.emplace_back((uint64(left->Identity()) << 32) | right->Identity(), value);
  });
  // Serials follow the glyphs' order in a font as opened: the walk is
  // mostly in key order already.
  if (!std::is_sorted(pairs.begin(), pairs.end())) std::sort(pairs.begin(), pairs.end());
  // A glyph lists a right glyph once; should it twice, the first counts.
  pairs.erase(std::unique(pairs.begin(), pairs.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              pairs.end());
  return pairs;
}

uint64 KernTextHash(const std::string& text) {
  uint64 h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string KernTextLines(const std::string& text, std::vector<size_t>* places) {
  std::string lines;
  lines.reserve(text.size());
  if (places) places->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines.push_back(text[i]);
    if (places) places->push_back(i);
  }
  if (places) places->push_back(text.size());
  return lines;
}

bool KernTextsAsRead(const FONT* font) {
  const OT_DATA* data = font ? font->otData.get() : nullptr;
  if (!data || !data->kernAsRead.taken) return false;
  const OT_KERN_AS_READ& read = data->kernAsRead;
  const int32 d = data->FindFeature("kern");
  if (d < 0) return false;
  const OT_FEATURE_INFO* definition = data->definitions[size_t(d)].get();
  if (!definition || !definition->text || read.text != definition->text.get()) return false;
  return !read.inClassText || (data->classText && read.classText == data->classText.get());
}

namespace {

struct KERN_EDIT {
  uint64 key = 0;             // left serial << 32 | right serial
  int32 left = 0, right = 0;  // glyph indexes now
  int32 value = 0;            // font units; 0: removed
  bool held = true;           // the lookup the pairs were read from holds the pair
};

// The pairs whose value now differs from the one read, by glyph index.
std::vector<KERN_EDIT> EditedPairs(const FONT* font) {
  std::vector<KERN_EDIT> edits;
  const OT_KERN_AS_READ& read = font->otData->kernAsRead;
  // The pairs that differ, by key and value now.
  std::vector<std::pair<uint64, int32>> changed;
  const std::vector<std::pair<uint64, int32>> now = KerningPairsBySerial(font);
  // Both lists are sorted by key: one merge walk.
  size_t a = 0, b = 0;
  while (a < now.size() || b < read.pairs.size()) {
    if (b == read.pairs.size() || (a < now.size() && now[a].first < read.pairs[b].first)) {
      changed.push_back(now[a]);
      ++a;
    } else if (a == now.size() || read.pairs[b].first < now[a].first) {
      changed.emplace_back(read.pairs[b].first, 0);
      ++b;
    } else {
      if (now[a].second != read.pairs[b].second) changed.push_back(now[a]);
      ++a;
      ++b;
    }
  }
  if (changed.empty()) return edits;
  // The glyphs of those pairs by serial, where they still are.
  std::unordered_map<uint32, int32> indexOf;
  for (int32 i = 0; i < font->GlyphCount(); ++i)
    if (const GLYPH* g = font->GetGlyph(i); g && g->GetName()) indexOf.emplace(g->Identity(), i);
  for (const auto& [key, value] : changed) {
    auto l = indexOf.find(uint32(key >> 32)), r = indexOf.find(uint32(key));
    if (l == indexOf.end() || r == indexOf.end()) continue;  // a glyph deleted: no rule names it
    edits.push_back({key, l->second, r->second, value});
  }
  // Whether the lookup the pairs were read from holds each pair: one of
  // its records has the left glyph among its first glyphs and the right
  // one among its second. Not known, every pair counts as held.
  if (read.heldKnown && !edits.empty()) {
    // The records by their lists of first glyphs, those by glyph.
    std::vector<std::vector<int32>> secondsOf(read.heldLists.size());
    for (const auto& [first, second] : read.heldRecords)
      if (first >= 0 && size_t(first) < secondsOf.size() && second >= 0 &&
          size_t(second) < read.heldLists.size())
        secondsOf[size_t(first)].push_back(second);
    std::unordered_map<uint32, std::vector<int32>> firstListsOf;
    for (size_t i = 0; i < secondsOf.size(); ++i)
      if (!secondsOf[i].empty())
        for (uint32 serial : read.heldLists[i]) firstListsOf[serial].push_back(int32(i));
    for (KERN_EDIT& e : edits) {
      e.held = false;
      auto it = firstListsOf.find(uint32(e.key >> 32));
      if (it == firstListsOf.end()) continue;
      for (int32 first : it->second)
        for (int32 second : secondsOf[size_t(first)]) {
          const std::vector<uint32>& list = read.heldLists[size_t(second)];
          e.held = e.held || std::binary_search(list.begin(), list.end(), uint32(e.key));
        }
    }
  }
  std::sort(edits.begin(), edits.end(), [](const KERN_EDIT& x, const KERN_EDIT& y) {
    return x.left != y.left ? x.left < y.left : x.right < y.right;
  });
  return edits;
}

}  // namespace

int32 CarryEditedKerning(const FONT* font, std::string* featureFile) {
  if (!featureFile || !KernTextsAsRead(font)) return 0;
  const std::vector<KERN_EDIT> edits = EditedPairs(font);
  if (edits.empty()) return 0;
  const OT_KERN_AS_READ& read = font->otData->kernAsRead;
  // The text holding the lookup's rules stands in the file as it is stored.
  const std::string& host = read.inClassText ? read.classText : read.text;
  const size_t at = featureFile->find(host);
  if (at == std::string::npos) return 0;
  // Pairs the lookup holds go ahead of its rules; pairs it does not hold
  // (and no other kern lookup read into the pairs) go into a lookup of
  // their own under every language system, as a kern feature made from
  // pairs does. A pair taken away that the lookup does not hold has no
  // rule to undo.
  std::string rules, added;
  int32 carried = 0;
  for (const KERN_EDIT& e : edits) {
    if (!e.held && e.value == 0) continue;
    const int32 value = int32(std::ceil(e.value * read.textUnits - 0.5));
    (e.held ? rules : added) += std::string("    pos ") + font->GetGlyph(e.left)->GetName() + " " +
                                font->GetGlyph(e.right)->GetName() + " " + std::to_string(value) +
                                ";\n";
    ++carried;
  }
  if (carried == 0) return 0;
  std::string text = host;
  // From the last place back, so the earlier places stay where they are.
  for (auto it = read.ruleStarts.rbegin(); rules.size() && it != read.ruleStarts.rend(); ++it)
    if (*it <= text.size()) text.insert(*it, rules);
  featureFile->replace(at, host.size(), text);
  if (!added.empty()) {
    if (!featureFile->empty() && featureFile->back() != '\n') *featureFile += "\n";
    *featureFile += "feature kern {\n" + added + "} kern;\n";
  }
  return carried;
}
