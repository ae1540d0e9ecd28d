/*
 * Treats kerning classes through their key glyphs: the pairs of a key stand for the pairs of its
 * whole class, on the left side, the right side or both. The shared state is items, which runs
 * parallel to font->classes, so item i describes class i. Build finds the keys and must come
 * before LoadClassSettings, because it discards the side flags that loading sets. From there the
 * pairs are either expanded into plain glyph pairs, through a sorted list of triples, or written
 * as a "kern" feature that names the classes. The side flags and values are kept in the font's
 * kerningData or in a settings text, both of which find a class by name and not by index.
 */
#include "actions/kernassist.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "actions/classsettings.h"
#include "model/bytestream.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otdata.h"

namespace {

// Writer and reader share this line; the reader compares it as a prefix, so trailing text after it
// is accepted.
const char kKvkHeader[] = "%%KORVANE KERNING ASSISTANCE";

// The existence test comes first because the name is read through the glyph pointer.
bool Named(const FONT* font, int32 g) {
  return GlyphExists(font, g) && font->GetGlyph(g)->name && font->GetGlyph(g)->name[0];
}

// Reads a string of any length; false when the stream ends inside it.
bool ReadName(BYTESTREAM* s, int32 total, std::string* out) {
  const int32 n = s->GetInt();
  // The length is compared with what remains, not added to the position, so a huge damaged value
  // cannot overflow. Nothing is copied before this test.
  if (s->Overrun() || n < 0 || n > total - s->Length()) return false;
  out->assign(reinterpret_cast<const char*>(s->cur), size_t(n));
  s->cur += n;
  return true;
}

}  // namespace

// Grows the list on demand, so i must be 0 or more. The growth can move the items: a reference
// from an earlier call must not be used after another one.
KERNCLASSITEM& KERNASSIST::Item(int32 i) {
  if (i >= int32(items.size())) items.resize(size_t(i) + 1);
  return items[size_t(i)];
}

// Only classes whose text begins with "_" and whose key names a glyph of the font are listed. The
// others still get an item, to keep the indices in step with font->classes.
void KERNASSIST::Build() {
  items.clear();
  if (!font) return;
  items.resize(font->classes.size());
  for (int32 i = 0; i < int32(font->classes.size()); ++i) {
    const char* text = font->classes[i].get();
    if (!text || text[0] != '_') continue;
    const std::string key = ClassKeyNameOf(text);
    int32 g;
    if (key.empty() || !font->FindGlyph(key.c_str(), &g, true)) continue;
    items[size_t(i)].key = g;
    items[size_t(i)].listed = 1;
  }
}

void KERNASSIST::LoadClassSettings() {
  if (!font || font->kerningData.empty()) return;
  BYTESTREAM s;
  const int32 total = int32(font->kerningData.size());
  s.Attach(font->kerningData.data(), total);
  int32 count = s.GetInt();
  // Every entry takes at least three bytes: a damaged count stops at the end.
  while (count-- > 0 && !s.Overrun() && s.Length() < total) {
    std::string name;
    if (!ReadName(&s, total, &name)) break;
    const int32 flags = s.GetInt();
    const int32 value = s.GetInt();
    // The entry is checked as a whole before it is applied, so a truncated one changes nothing.
    if (s.Overrun()) break;
    const int32 c = font->FindClass(name.c_str());
    // A class that no longer exists is passed over only after its fields are read, which keeps the
    // next entry aligned.
    if (c < 0) continue;
    KERNCLASSITEM& it = Item(c);
    // Bit 10 (1024) is the left side and bit 11 (2048) the right, so 3072 sets both. The value
    // travels as 16 unsigned bits: 65486 comes back as -50.
    it.left = (flags >> 10) & 1;
    it.right = (flags >> 11) & 1;
    it.value = int16(uint16(value));
  }
  s.Detach();
}

// Changes the items themselves, so the flags are gone after a store or after SettingsText, not
// merely left out of the output.
void KERNASSIST::DropUnlistedFlags() {
  for (KERNCLASSITEM& it : items)
    if (!it.listed) it.left = it.right = 0;
}

void KERNASSIST::StoreClassSettings() {
  if (!font) return;
  DropUnlistedFlags();
  BYTESTREAM s(2048);
  int32 count = 0;
  // A class flagged on both sides counts once, as it takes a single entry.
  for (const KERNCLASSITEM& it : items) count += it.left || it.right;
  s.PutInt(count);
  for (int32 i = 0; i < int32(items.size()) && i < int32(font->classes.size()); ++i) {
    const KERNCLASSITEM& it = items[size_t(i)];
    if (!it.left && !it.right) continue;
    s.PutString(ClassNameOf(font->classes[i].get()).c_str());
    s.PutInt(int32(uint16((it.left ? 1024 : 0) + (it.right ? 2048 : 0))));
    s.PutInt(int32(uint16(it.value)));
  }
  font->kerningData.assign(s.data, s.data + s.Length());
  font->modified = 1;
}

// True when the pairs of glyph g speak for a left class. Callers use this to keep such pairs out
// of the plain glyph passes.
bool KERNASSIST::IsLeftKey(int32 g) const {
  for (const KERNCLASSITEM& it : items)
    if (it.left && it.key == g) return true;
  return false;
}

bool KERNASSIST::IsRightKey(int32 g) const {
  for (const KERNCLASSITEM& it : items)
    if (it.right && it.key == g) return true;
  return false;
}

// The caller guarantees a font and a valid class index; neither is checked here.
std::vector<int32> KERNASSIST::Members(int32 cls) const {
  EXARRAY<int32> out;
  font->ParseClass(&out, font->classes[cls].get());
  return std::vector<int32>(out.items, out.items + out.count);
}

// Lists the pairs that class kerning implies, without touching the font. The key's own pair is
// left out, since it is the source of the value, and pairs with value 0 imply nothing.
std::vector<KERNTRIPLE> KERNASSIST::CollectTriples() const {
  std::vector<KERNTRIPLE> t;
  if (!font) return t;
  t.reserve(10001);
  const int32 classes = std::min(int32(items.size()), int32(font->classes.size()));
  std::vector<std::vector<int32>> members(static_cast<size_t>(classes));
  // Class texts are parsed once here, not inside the pair loops below; classes without a side keep
  // an empty list.
  for (int32 c = 0; c < classes; ++c)
    if (items[size_t(c)].left || items[size_t(c)].right) members[size_t(c)] = Members(c);
  // Glyph against right class.
  for (int32 l = 0; l < font->GlyphCount(); ++l) {
    // The pairs of a left key apply to its whole class and are handled by the two later passes.
    if (!Named(font, l) || IsLeftKey(l)) continue;
    const GLYPH* g = font->GetGlyph(l);
    for (int32 p = 0; p < g->kernGlyphs.count; ++p) {
      const int16 v = PairValue(g, p, master);
      if (v == 0) continue;
      for (int32 c = 0; c < classes; ++c) {
        const KERNCLASSITEM& it = items[size_t(c)];
        if (!it.right || it.key != g->kernGlyphs.items[p]) continue;
        for (int32 r : members[size_t(c)])
          if (r != it.key) t.push_back({l, r, v});
      }
    }
  }
  // Left class against glyph, then left class against right class.
  for (int32 c1 = 0; c1 < classes; ++c1) {
    const KERNCLASSITEM& a = items[size_t(c1)];
    if (!a.left || !GlyphExists(font, a.key)) continue;
    const GLYPH* k = font->GetGlyph(a.key);
    for (int32 p = 0; p < k->kernGlyphs.count; ++p) {
      const int32 right = k->kernGlyphs.items[p];
      const int16 v = PairValue(k, p, master);
      // A right key stands for a class, so that pair belongs to the class-against-class pass.
      if (v == 0 || IsRightKey(right)) continue;
      for (int32 l : members[size_t(c1)])
        if (l != a.key) t.push_back({l, right, v});
    }
  }
  // Every left member meets every right member. With left A, Agrave (key A), right V, W (key V)
  // and a pair A V of -80, this adds A W, Agrave V and Agrave W at -80; only A V itself is
  // skipped.
  for (int32 c1 = 0; c1 < classes; ++c1) {
    const KERNCLASSITEM& a = items[size_t(c1)];
    if (!a.left || !GlyphExists(font, a.key)) continue;
    const GLYPH* k = font->GetGlyph(a.key);
    for (int32 p = 0; p < k->kernGlyphs.count; ++p) {
      const int16 v = PairValue(k, p, master);
      if (v == 0) continue;
      for (int32 c2 = 0; c2 < classes; ++c2) {
        const KERNCLASSITEM& b = items[size_t(c2)];
        if (!b.right || b.key != k->kernGlyphs.items[p]) continue;
        for (int32 l : members[size_t(c1)])
          for (int32 r : members[size_t(c2)])
            if (l != a.key || r != b.key) t.push_back({l, r, v});
      }
    }
  }
  // Value is the last sort key, so it decides which duplicate survives below: if a pair is implied
  // with both -80 and -30, the -80 comes first and is kept. The order by left glyph also matters
  // to ExpandClassKerning.
  std::sort(t.begin(), t.end(), [](const KERNTRIPLE& x, const KERNTRIPLE& y) {
    if (x.left != y.left) return x.left < y.left;
    if (x.right != y.right) return x.right < y.right;
    return x.value < y.value;
  });
  t.erase(std::unique(t.begin(), t.end(),
                      [](const KERNTRIPLE& x, const KERNTRIPLE& y) {
                        return x.left == y.left && x.right == y.right;
                      }),
          t.end());
  return t;
}

// A dry run of the writing loop in ExpandClassKerning, for its question. Pairs that already hold
// the value count as neither changed nor added.
void KERNASSIST::CountTriples(const std::vector<KERNTRIPLE>& triples, int* changed,
                              int* added) const {
  *changed = *added = 0;
  for (const KERNTRIPLE& t : triples) {
    if (!GlyphExists(font, t.left)) continue;
    const GLYPH* g = font->GetGlyph(t.left);
    const int p = g->FindKernPair(t.right);
    if (p < 0)
      ++*added;
    else if (PairValue(g, p, master) != t.value)
      ++*changed;
  }
}

int KERNASSIST::ExpandClassKerning(const KERNCONFIRM& confirm, GLYPHSET_SNAPSHOT* undo,
                                   std::vector<int32>* changedGlyphs) {
  if (!font) return 0;
  // Collected in full before the first write: the new pairs go into the same glyph lists that the
  // collection reads, and would otherwise be expanded again.
  const std::vector<KERNTRIPLE> triples = CollectTriples();
  int changed, added;
  CountTriples(triples, &changed, &added);
  char first[160];
  std::snprintf(first, sizeof first,
                "If you continue with this operation you may change %d existing pairs and "
                "generate up to %d new pairs.",
                changed, added);
  // Without a callback the expansion goes ahead unasked. A refusal returns 0, the same as having
  // nothing to write.
  if (confirm && !confirm(first, "Do you want to expand class-based kerning?", "Yes", "No"))
    return 0;
  int written = 0;
  for (const KERNTRIPLE& t : triples) {
    if (!GlyphExists(font, t.left)) continue;
    GLYPH* g = font->GetGlyph(t.left);
    const int p = g->FindKernPair(t.right);
    if (p >= 0 && PairValue(g, p, master) == t.value) continue;
    // The glyph must be remembered before SetKerning alters it, and only glyphs that really change
    // get here.
    if (undo) undo->Remember(font, t.left);
    g->SetKerning(t.right, t.value, master, 0, 0);
    // Triples are sorted by left glyph, so comparing with the last entry is enough to list each
    // glyph once per run.
    if (changedGlyphs && (changedGlyphs->empty() || changedGlyphs->back() != t.left))
      changedGlyphs->push_back(t.left);
    ++written;
  }
  if (written) font->modified = 1;
  return written;
}

// Sorts pairs by what each side stands for: k1 glyph and glyph, k2 glyph and class, k3 class and
// glyph, k4 class and class. A left key is written as its class, for example "pos @name V -80;",
// and lines end in a bare carriage return.
std::string KERNASSIST::KernFeatureText() const {
  std::string out;
  if (!font) return out;
  const int32 classes = std::min(int32(items.size()), int32(font->classes.size()));
  auto name = [this](int32 g) { return std::string(font->GetGlyph(g)->GetName()); };
  auto cname = [this](int32 c) { return ClassNameOf(font->classes[c].get()); };
  auto line = [](std::string* block, const std::string& a, const std::string& b, int v) {
    *block += "   pos " + a + " " + b + " " + std::to_string(v) + ";\r";
  };
  std::string k1, k2, k3, k4;
  for (int32 l = 0; l < font->GlyphCount(); ++l) {
    if (!Named(font, l) || IsLeftKey(l)) continue;
    const GLYPH* g = font->GetGlyph(l);
    for (int32 p = 0; p < g->kernGlyphs.count; ++p) {
      const int32 r = g->kernGlyphs.items[p];
      const int16 v = PairValue(g, p, master);
      // Pairs whose right glyph is a right key are left to the next loop, which writes them
      // against the class. Unnamed glyphs are skipped because the text can refer to glyphs only by
      // name.
      if (v != 0 && !IsRightKey(r) && Named(font, r)) line(&k1, name(l), name(r), v);
    }
  }
  for (int32 l = 0; l < font->GlyphCount(); ++l) {
    if (!Named(font, l) || IsLeftKey(l)) continue;
    const GLYPH* g = font->GetGlyph(l);
    for (int32 p = 0; p < g->kernGlyphs.count; ++p) {
      const int16 v = PairValue(g, p, master);
      if (v == 0) continue;
      // A glyph may be the key of several right classes; each gets its own line.
      for (int32 c = 0; c < classes; ++c)
        if (items[size_t(c)].right && items[size_t(c)].key == g->kernGlyphs.items[p])
          line(&k2, name(l), "@" + cname(c), v);
    }
  }
  for (int32 c1 = 0; c1 < classes; ++c1) {
    const KERNCLASSITEM& a = items[size_t(c1)];
    if (!a.left || !GlyphExists(font, a.key)) continue;
    const GLYPH* k = font->GetGlyph(a.key);
    for (int32 p = 0; p < k->kernGlyphs.count; ++p) {
      const int32 r = k->kernGlyphs.items[p];
      const int16 v = PairValue(k, p, master);
      if (v != 0 && !IsRightKey(r) && Named(font, r)) line(&k3, "@" + cname(c1), name(r), v);
      if (v == 0) continue;
      for (int32 c2 = 0; c2 < classes; ++c2)
        if (items[size_t(c2)].right && items[size_t(c2)].key == r)
          line(&k4, "@" + cname(c1), "@" + cname(c2), v);
    }
  }
  out = "feature kern {\r";
  auto block = [&out](const char* tag, const std::string& body) {
    if (body.empty()) return;
    out += std::string("  lookup ") + tag + " {\r" + body + "  } " + tag + ";\r\r";
  };
  block("k1", k1);
  block("k2", k2);
  block("k3", k3);
  // Class pairs stand directly in the feature, after the three lookups and without a lookup of
  // their own.
  out += k4;
  out += "} kern;\r";
  return out;
}

// The question is asked only when a "kern" feature exists. A refusal returns false and leaves that
// feature and the modified mark alone.
bool KERNASSIST::BuildKernFeature(const KERNCONFIRM& confirm) {
  if (!font) return false;
  const std::string text = KernFeatureText();
  if (!font->otData) font->otData = std::make_unique<OT_DATA>();
  const int32 at = font->otData->FindFeature("kern");
  if (at < 0) {
    font->otData->AddDefinition(std::make_unique<OT_FEATURE_INFO>("kern", text.c_str()));
  } else {
    if (confirm &&
        !confirm("Current font already contains the \"kern\" feature which will be replaced if "
                 "you continue.",
                 "Do you want to replace existing \"kern\" feature?", "OK", "Cancel"))
      return false;
    // The text is replaced in place, so the feature keeps its position among the definitions.
    font->otData->definitions[size_t(at)]->SetText(text.c_str());
  }
  font->modified = 1;
  return true;
}

// Writes the full class definitions first, so a reader can create the classes before the settings
// lines refer to them by name. It clears the flags of unlisted items on the way, which is why it
// is not const.
std::string KERNASSIST::SettingsText() {
  std::string out = std::string(kKvkHeader) + "\r\n%%CLASSES\r\n";
  DropUnlistedFlags();
  const int32 classes = font ? std::min(int32(items.size()), int32(font->classes.size())) : 0;
  for (int32 c = 0; c < classes; ++c)
    if (items[size_t(c)].left || items[size_t(c)].right)
      out += std::string(font->classes[c].get()) + "\r\n";
  out += "%%CLASSES_END\r\n";
  for (int32 c = 0; c < classes; ++c) {
    const KERNCLASSITEM& it = items[size_t(c)];
    if (!it.left && !it.right) continue;
    // Name, flags, value, with the value unsigned: a left class with -50 ends in "1024 65486".
    out += ClassNameOf(font->classes[c].get()) + " " +
           std::to_string((it.left ? 1024 : 0) + (it.right ? 2048 : 0)) + " " +
           std::to_string(unsigned(uint16(it.value))) + "\r\n";
  }
  return out;
}

bool KERNASSIST::WriteSettingsFile(const char* path, int* error) {
  if (!font || !path) {
    if (error) *error = EINVAL;
    return false;
  }
  return WriteWholeFile(path, SettingsText(), error);
}

bool KERNASSIST::ReadSettingsFile(const char* path) {
  if (!font || !path) return false;
  return ReadSettingsFileBytes(
      path, "keq", [this](const std::vector<uint8>& b) { return ImportEquivalence(b); },
      [this](const std::vector<uint8>& b) { return ReadSettingsBytes(b); });
}

bool KERNASSIST::ReadSettingsBytes(const std::vector<uint8>& bytes) {
  if (!font) return false;
  const std::vector<std::string> lines = SettingsLines(bytes);
  // Checked before anything is reset, so a text of another kind leaves the items as they were.
  if (lines.empty() || lines[0].compare(0, sizeof kKvkHeader - 1, kKvkHeader) != 0) return false;
  // Gives every existing class an item first; the test avoids an index of -1 when the font has no
  // classes.
  if (!font->classes.empty()) Item(int32(font->classes.size()) - 1);
  // The file replaces the settings instead of merging with them: classes it does not mention end
  // up with no side.
  for (KERNCLASSITEM& it : items) it.left = it.right = it.value = 0;
  size_t i = 1;
  ReadSettingsClasses(font, lines, &i, [this](int32 c, const std::string& key) {
    KERNCLASSITEM& it = Item(c);
    it = KERNCLASSITEM{};
    int32 g;
    // A key missing from the font becomes -1, yet the class still counts as listed, so its flags
    // are not dropped later.
    it.key = font->FindGlyph(key.c_str(), &g, true) ? g : -1;
    it.listed = 1;
  });
  for (; i < lines.size(); ++i) {
    char word[4096];
    long flags, value;
    if (lines[i].size() >= sizeof word) continue;
    // Lines without a word and two numbers are ignored, as are settings for a class the font
    // lacks.
    if (std::sscanf(lines[i].c_str(), "%4095s %ld %ld", word, &flags, &value) != 3) continue;
    const int32 c = font->FindClass(word);
    if (c < 0) continue;
    KERNCLASSITEM& it = Item(c);
    it.left = (flags >> 10) & 1;
    it.right = (flags >> 11) & 1;
    it.value = int16(uint16(value));
  }
  return true;
}

// Adds new classes after the existing ones and leaves those unchanged. The text has two sections,
// left then right; each ends at its own marker, and whatever follows the second is not read.
bool KERNASSIST::ImportEquivalence(const std::vector<uint8>& bytes) {
  if (!font || bytes.empty()) return false;
  // Line ends split the text; the first line is skipped.
  std::vector<std::string> lines = SettingsLines(bytes);
  int section = 0;  // 0 left classes, 1 right classes
  for (size_t i = 1; i < lines.size() && section < 2; ++i) {
    const std::string& line = lines[i];
    if (line == (section == 0 ? "KernEquData1End" : "KernEquData2End")) {
      ++section;
      continue;
    }
    if (line.size() >= 4096) continue;
    int a, b, c;
    char word[4096], word2[4096];
    // All five fields must be present, but only the first word is used.
    if (std::sscanf(line.c_str(), "%d %d %d %4095s %4095s", &a, &b, &c, word, word2) != 5) continue;
    const size_t len = std::strlen(word);
    const int32 n = int32(font->classes.size());
    // The current class count goes into the name, so successive classes get different numbers.
    std::string text = (section == 0 ? "_vesleft" : "_vesright") + std::to_string(n) + ": ";
    int32 key = -1;
    // The first and last characters of the word are delimiters and are skipped. A word of A and B
    // between delimiters, in a font with 3 classes, gives "_vesleft3: A' B" in the left section.
    for (size_t k = 1; k + 1 < len; ++k) {
      // The cast keeps character codes above 127 from turning negative.
      const int32 g = font->GlyphOfCode(uint8(word[k]));
      if (!GlyphExists(font, g) || !font->GetGlyph(g)->name) continue;
      text += font->GetGlyph(g)->GetName();
      // Only the first character can become the key, marked by the apostrophe. If it has no named
      // glyph, the class is still added, with key -1.
      if (k == 1) {
        text += "'";
        key = g;
      }
      if (k + 2 < len) text += " ";
    }
    const int32 cls = AppendClass(font, text);
    KERNCLASSITEM& it = Item(cls);
    // The item starts afresh, so a new class has exactly one side, that of its section.
    it = KERNCLASSITEM{};
    it.left = section == 0;
    it.right = section == 1;
    it.key = key;
    it.listed = 1;
  }
  return true;
}
