/*
 * Gives the glyphs of a class the side bearings and advance of the class's key glyph, changed by a
 * stored amount. Settings sit in items, indexed by class, while rows holds the class indices that
 * are listed, and storing and applying go through rows alone. Build therefore comes first, since
 * it clears both; then the font's block or a settings file fills the items by class name, and an
 * equivalence file appends new classes with their own rows. ApplyMetrics takes the checked rows in
 * order, asks TargetMetrics for the key glyph's goal and fits the other members to it.
 */
#include "actions/metricsassist.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "actions/classsettings.h"
#include "model/bytestream.h"
#include "model/font.h"
#include "model/glyph.h"
#include "outline/filters.h"
#include "outline/transform.h"

namespace {

const char kKvmHeader[] = "%%KORVANE METRICS ASSISTANCE";

// Reads a length and then that many bytes. The length is compared with what is left of the data
// before the pointer moves, so a damaged length fails instead of reading past the end.
bool ReadName(BYTESTREAM* s, int32 total, std::string* out) {
  const int32 n = s->GetInt();
  if (s->Overrun() || n < 0 || n > total - s->Length()) return false;
  out->assign(reinterpret_cast<const char*>(s->cur), size_t(n));
  s->cur += n;
  return true;
}

// Metrics are 16-bit: adjustments from a file or block that leave the range
// stop at its ends.
int Clamp16(int64 v) { return int(std::clamp<int64>(v, -32768, 32767)); }

// The outline's crossings of the measurement line, if it meets the outline.
bool Crossing(GLYPH* g, int m, int y, int* minX, int* maxX) {
  return GetExtentAtY(g, m, y, minX, maxX) != 0;
}

}  // namespace

// Grows the list on demand, which invalidates references from earlier calls; don't hold one across
// a call with a higher index. The index must not be negative.
METRICSCLASSITEM& METRICSASSIST::Item(int32 i) {
  if (i >= int32(items.size())) items.resize(size_t(i) + 1);
  return items[size_t(i)];
}

int32 METRICSASSIST::AppendRow(int32 cls) {
  Item(cls).listed = 1;
  rows.push_back(cls);
  return int32(rows.size()) - 1;
}

void METRICSASSIST::Build() {
  items.clear();
  rows.clear();
  if (!font) return;
  items.resize(font->classes.size());
  for (int32 i = 0; i < int32(font->classes.size()); ++i) {
    const char* text = font->classes[i].get();
    if (!text || text[0] != '_') continue;
    const std::string key = ClassKeyNameOf(text);
    int32 g;
    if (key.empty() || !font->FindGlyph(key.c_str(), &g, true)) continue;
    AppendRow(i);
  }
}

// The low bits hold mode + 1, so mode -1 without any side gives 0 and mode 0 gives 1.
int32 METRICSASSIST::FlagsOf(const METRICSCLASSITEM& it) {
  return int32(uint16(it.mode + 1)) + (it.left ? kFlagsLeft : 0) + (it.right ? kFlagsRight : 0) +
         (it.width ? kFlagsWidth : 0);
}

// The reverse of FlagsOf: 3074 is 2048 + 1024 + 2, so left and right are set, width is not, and
// the mode is 1. Empty mode bits are read as mode 0.
void METRICSASSIST::SetFromFlags(METRICSCLASSITEM* it, int32 flags) {
  it->left = (flags >> 10) & 1;
  it->right = (flags >> 11) & 1;
  it->width = (flags >> 12) & 1;
  it->mode = int16((flags & kFlagsModeBits) ? (flags & kFlagsModeBits) - 1 : 0);
}

// The sort is stable, so marked rows move to the front while both groups keep their inner order.
void METRICSASSIST::SortRows() {
  std::stable_sort(rows.begin(), rows.end(), [this](int32 a, int32 b) {
    return Item(a).sortMark && !Item(b).sortMark;
  });
}

void METRICSASSIST::Deselect() {
  for (int32 r : rows) {
    Item(r).checked = 0;
    Item(r).sortMark = 0;
  }
}

// A name the font doesn't have is ignored. The check state is always stored, but it selects the
// class only if it has a row, so rows must be in place before entries are taken.
void METRICSASSIST::TakeEntry(const std::string& name, int32 value, int32 flags, int32 check) {
  const int32 c = font->FindClass(name.c_str());
  if (c < 0) return;
  METRICSCLASSITEM& it = Item(c);
  it.value = value;
  SetFromFlags(&it, flags);
  it.storedCheck = int16(uint16(check));
  it.sortMark = 1;
  if (it.listed) it.checked = it.storedCheck != 0;
}

void METRICSASSIST::LoadClassSettings() {
  if (!font || font->metricsData.empty()) return;
  BYTESTREAM s;
  const int32 total = int32(font->metricsData.size());
  s.Attach(font->metricsData.data(), total);
  int32 count = s.GetInt();
  while (count-- > 0 && !s.Overrun() && s.Length() < total) {
    std::string name;
    if (!ReadName(&s, total, &name)) break;
    const int32 value = s.GetInt();
    const int32 flags = s.GetInt();
    const int32 check = s.GetInt();
    // An entry cut off by the end of the data is dropped whole; those before it stay in effect.
    if (s.Overrun()) break;
    TakeEntry(name, value, flags, check);
  }
  // The stream works directly on the font's own buffer, so it must let go of it before it is
  // destroyed.
  s.Detach();
  SortRows();
}

void METRICSASSIST::StoreClassSettings() {
  if (!font) return;
  int32 n = 0;
  for (int32 r : rows) {
    const METRICSCLASSITEM& it = Item(r);
    // The count precedes the entries in the block, so this condition must match the one in the
    // writing loop below, or a reader would expect the wrong number of entries.
    n += it.checked || it.left || it.right || it.width || it.value != 0;
  }
  font->metricsData.clear();
  font->modified = 1;
  if (n == 0) return;
  BYTESTREAM s(2048);
  s.PutInt(n);
  for (int32 r : rows) {
    METRICSCLASSITEM& it = Item(r);
    it.storedCheck = int16(it.checked ? 1 : 0);
    if (!(it.checked || it.left || it.right || it.width || it.value != 0)) continue;
    s.PutString(ClassNameOf(font->classes[r].get()).c_str());
    s.PutInt(it.value);
    s.PutInt(int32(uint16(FlagsOf(it))));
    s.PutInt(int32(uint16(it.storedCheck)));
  }
  font->metricsData.assign(s.data, s.data + s.Length());
}

std::string METRICSASSIST::SettingsText() {
  std::string out = std::string(kKvmHeader) + "\r\n%%CLASSES\r\n";
  if (!font) return out;
  // Classes with a left or right setting are written with their full text, so that another font
  // can receive them. Items can be shorter than the class list, hence both bounds.
  for (int32 c = 0; c < int32(font->classes.size()) && c < int32(items.size()); ++c)
    if (items[size_t(c)].left || items[size_t(c)].right)
      out += std::string(font->classes[c].get()) + "\r\n";
  out += "%%CLASSES_END\r\n";
  for (int32 r : rows) {
    METRICSCLASSITEM& it = Item(r);
    it.storedCheck = int16(it.checked ? 1 : 0);
    const int32 flags = FlagsOf(it);
    if (!it.checked && flags == 0 && it.value == 0) continue;
    out += ClassNameOf(font->classes[r].get()) + " " + std::to_string(it.value) + " " +
           std::to_string(int16(uint16(flags))) + " " + std::to_string(it.storedCheck) + "\r\n";
  }
  return out;
}

bool METRICSASSIST::WriteSettingsFile(const char* path, int* error) {
  if (!font || !path) {
    if (error) *error = EINVAL;
    return false;
  }
  return WriteWholeFile(path, SettingsText(), error);
}

bool METRICSASSIST::ReadSettingsFile(const char* path) {
  if (!font || !path) return false;
  return ReadSettingsFileBytes(
      path, "meq", [this](const std::vector<uint8>& b) { return ImportEquivalence(b); },
      [this](const std::vector<uint8>& b) { return ReadSettingsBytes(b); });
}

bool METRICSASSIST::ReadSettingsBytes(const std::vector<uint8>& bytes) {
  if (!font) return false;
  const std::vector<std::string> lines = SettingsLines(bytes);
  // A wrong header is refused before anything changes; after this point the old selection is gone
  // and the result is true even if no entry fits.
  if (lines.empty() || lines[0].compare(0, sizeof kKvmHeader - 1, kKvmHeader) != 0) return false;
  Deselect();
  size_t i = 1;
  ReadSettingsClasses(font, lines, &i, [this](int32 c, const std::string&) {
    // The reset also clears listed, so it has to come before AppendRow sets it.
    Item(c) = METRICSCLASSITEM{};
    AppendRow(c);
  });
  for (; i < lines.size(); ++i) {
    char word[4096];
    long value, flags, check;
    // A longer line could have its name cut by the scan and then match another class.
    if (lines[i].size() >= sizeof word) continue;
    if (std::sscanf(lines[i].c_str(), "%4095s %ld %ld %ld", word, &value, &flags, &check) != 4)
      continue;
    TakeEntry(word, int32(value), int32(flags), int32(check));
  }
  return true;
}

// Turns a list into character codes: "A-D 'x)" gives 65, 66, 67, 68 and 120. A quote or backslash
// takes the next character literally, which is how a bracket, space or hyphen gets in, and a plain
// closing bracket ends the list.
std::vector<int32> ParseCharacterList(const std::string& list) {
  std::vector<int32> out;
  int32 previous = -1;
  for (size_t i = 0; i < list.size(); ++i) {
    const uint8 b = uint8(list[i]);
    if (b == ' ' || b == '(') continue;
    if (b == ')') break;
    if (b == '\'' || b == '\\') {
      if (++i >= list.size()) break;
      previous = uint8(list[i]);
      out.push_back(previous);
      continue;
    }
    if (b == '-') {
      ++i;
      while (i < list.size() && uint8(list[i]) >= 1 && uint8(list[i]) <= 32) ++i;
      if (i >= list.size()) break;
      if (list[i] == '\'' || list[i] == '\\') {
        if (++i >= list.size()) break;
      }
      const int32 end = uint8(list[i]);
      // A range without a previous member gives its end alone.
      for (int32 code = previous < 0 ? end : previous + 1; code <= end; ++code) out.push_back(code);
      // The end becomes the start of a following range, so "A-C-E" gives A to E without repeats. A
      // descending range adds nothing.
      previous = end;
      continue;
    }
    previous = b;
    out.push_back(b);
  }
  return out;
}

bool METRICSASSIST::ImportEquivalence(const std::vector<uint8>& bytes) {
  if (!font || bytes.empty()) return false;
  const std::vector<std::string> lines = SettingsLines(bytes);
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line == "MetricEquDataEnd") break;
    const size_t open = line.find('(');
    if (open == std::string::npos) continue;
    // The last bracket is taken, since the list may contain a quoted one.
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close < open) continue;
    const std::string head = line.substr(0, open);
    long code;
    double value;
    unsigned long flags;
    if (std::sscanf(head.c_str(), "%ld %lf %lu", &code, &value, &flags) != 3) continue;
    if (code < 0 || code > 0xFFFF) continue;
    const int32 key = font->GlyphOfCode(int32(code));
    if (!GlyphExists(font, key) || !font->GetGlyph(key)->name) continue;
    const int32 d = int32(font->classes.size());
    // The number of classes so far makes the name, and the quote mark after the first glyph name
    // marks it as the key.
    std::string text = "_ves" + std::to_string(d) + ": " + font->GetGlyph(key)->GetName() + "' ";
    const std::vector<int32> codes = ParseCharacterList(line.substr(open + 1, close - open));
    for (size_t k = 0; k < codes.size(); ++k) {
      const int32 g = font->GlyphOfCode(codes[k]);
      if (!GlyphExists(font, g) || !font->GetGlyph(g)->name) continue;
      text += font->GetGlyph(g)->GetName();
      if (k + 1 < codes.size()) text += " ";
    }
    const int32 c = AppendClass(font, text);
    METRICSCLASSITEM& it = Item(c);
    it = METRICSCLASSITEM{};
    it.mode = int16(int32(flags & kFlagsModeBits) - 1);
    const double v = it.mode == 1 ? value : value * 8;
    // Converting a double outside the integer range is undefined, so such values and non-finite
    // ones become 0. Others lose their fraction.
    it.value = std::isfinite(v) && std::fabs(v) < 2e9 ? int32(std::trunc(v)) : 0;
    it.left = (flags >> 10) & 1;
    it.right = (flags >> 11) & 1;
    it.width = (flags >> 12) & 1;
    it.storedCheck = 1;
    it.sortMark = 1;
    AppendRow(c);
    Item(c).checked = 1;
  }
  return true;
}

// Each goal is computed on its own. For advance 600 and a box from 50 to 540 the bearings are 50
// and 60; a value of 10 gives 60, 70 and 610 in mode 0, and as a percentage 55, 66 and 660. On
// false the outputs are not set.
bool METRICSASSIST::TargetMetrics(int32 cls, int* outLeft, int* outRight, int* outAdvance) {
  if (!font || cls < 0 || cls >= int32(font->classes.size())) return false;
  EXARRAY<int32> members;
  const int k = font->ParseClass(&members, font->classes[cls].get());
  if (k < 0 || k >= members.count || !GlyphExists(font, members.items[k])) return false;
  GLYPH* g = font->GetGlyph(members.items[k]);
  if (master < 0 || master >= g->masters) return false;
  SRECT box;
  g->GetBounds(master, &box, font->glyphs.get(), 0.0);
  const int a = g->metrics[master].x;
  int l = box.xmin, r = a - box.xmax;
  int minX, maxX;
  if (measureLine && Crossing(g, master, font->measureDistance, &minX, &maxX)) {
    l = minX;
    // A crossing in the left half of the advance is no right edge, so the box's bearing stays.
    if (maxX > a / 2) r = a - maxX;
  }
  const METRICSCLASSITEM& it = Item(cls);
  const int64 v = it.value;
  if (it.mode == 0) {
    *outLeft = Clamp16(l + v);
    *outRight = Clamp16(r + v);
    *outAdvance = Clamp16(a + v);
  } else {
    *outLeft = Clamp16(l + v * l / 100);
    *outRight = Clamp16(r + v * r / 100);
    *outAdvance = Clamp16(a + v * a / 100);
  }
  return true;
}

std::vector<int32> METRICSASSIST::ApplyMetrics(GLYPHSET_SNAPSHOT* undo) {
  std::vector<int32> changed;
  if (!font) return changed;
  // A glyph in several checked classes is fitted once for each, so the later row has the last
  // word, and its index can appear repeatedly in the result.
  for (int32 cls : std::vector<int32>(rows)) {
    if (!Item(cls).checked) continue;
    int lt, rt, at;
    if (!TargetMetrics(cls, &lt, &rt, &at)) continue;
    const METRICSCLASSITEM it = Item(cls);
    EXARRAY<int32> members;
    const int k = font->ParseClass(&members, font->classes[cls].get());
    for (int32 j = 0; j < members.count; ++j) {
      if (j == k) continue;
      const int32 hi = members.items[j];
      if (!GlyphExists(font, hi)) continue;
      GLYPH* h = font->GetGlyph(hi);
      if (master < 0 || master >= h->masters) continue;
      if (!it.left && !it.right && !it.width) continue;
      // The snapshot has to be taken before the first change to the glyph.
      if (undo) {
        undo->Remember(font, hi);
        // Composites that use a shifted glyph move back with it.
        if (it.left)
          for (int32 u = 0; u < font->GlyphCount(); ++u)
            if (GlyphExists(font, u) && font->GetGlyph(u)->UsesComponent(hi)) undo->Remember(font, u);
      }
      const bool swapped = h->swapped != 0;
      if (swapped) h->SwapMask(0);
      SRECT box;
      h->GetBounds(master, &box, font->glyphs.get(), 0.0);
      int left = box.xmin, right = box.xmax;
      int minX, maxX;
      if (measureLine && Crossing(h, master, font->measureDistance, &minX, &maxX)) {
        left = minX;
        if (maxX > at / 2) right = maxX;
      }
      if (it.left) {
        // The advance and the right edge move along with the outline, so setting the left alone
        // keeps the right bearing. With goals 60 and 70, advance 500 and a box from 40 to 440, the
        // shift is 20, the advance 520 and the right edge 460; a right setting then makes the
        // advance 530.
        const int d = Clamp16(int64(lt) - left);
        const SPOINT offset{int16(d), 0};
        Shift(h, master, &offset, 0, font->glyphs.get());
        h->metrics[master].x = int16(Clamp16(int64(h->metrics[master].x) + d));
        right += d;
      }
      if (it.right) h->metrics[master].x = int16(Clamp16(int64(right) + rt));
      // Coming last, the width overrides the advance that the left and right settings produced.
      if (it.width) h->metrics[master].x = int16(at);
      if (swapped) h->SwapMask(0);
      changed.push_back(hi);
    }
  }
  if (!changed.empty()) font->modified = 1;
  return changed;
}
