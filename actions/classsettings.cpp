/*
 * Copies glyphs before a batch change and puts them back, and reads, splits and saves settings
 * text with its class section. Remember serializes a glyph to bytes and Restore rebuilds one from
 * them, so Remember has to run before the glyph changes. For reading, ReadWholeFile supplies the
 * bytes, SettingsLines cuts them into lines, and ReadSettingsClasses walks the lines with an index
 * it shares with its caller. The class helpers split a class text into its name and key glyph.
 */
#include "actions/classsettings.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "model/font.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "model/undostore.h"
#include "platform/atomicfile.h"

GLYPHSET_SNAPSHOT::~GLYPHSET_SNAPSHOT() { Clear(); }

void GLYPHSET_SNAPSHOT::Clear() { copies.clear(); }

void GLYPHSET_SNAPSHOT::Remember(const FONT* font, int32 i) {
  if (!GlyphExists(font, i)) return;
  // The first copy wins, so a glyph touched several times in a batch returns to its state before
  // the first change.
  for (const COPY& c : copies)
    if (c.index == i) return;
  int32 size = 0;
  HEAPBYTES bytes = WriteGlyphSnapshot(font->GetGlyph(i), &size);
  if (!bytes) return;
  COPY c{i, std::vector<uint8>(bytes.get(), bytes.get() + size)};
  copies.push_back(std::move(c));
}

bool GLYPHSET_SNAPSHOT::Restore(FONT* font) {
  bool all = true;
  for (const COPY& c : copies) {
    GLYPH* target = GlyphExists(font, c.index) ? font->GetGlyph(c.index) : nullptr;
    std::unique_ptr<GLYPH> copy = ReadGlyphSnapshot(c.bytes.data(), int32(c.bytes.size()));
    // One failure does not stop the others from being restored; it only turns the result false.
    if (!target || !copy) {
      all = false;
      continue;
    }
    // The stored bytes are left in place, so the same snapshot can be restored again until Clear.
    target->CopyFrom(copy.get());
  }
  if (font && !copies.empty()) font->modified = 1;
  return all;
}

std::vector<std::string> SettingsLines(const std::vector<uint8>& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (uint8 b : bytes) {
    if (b == '\r' || b == '\n') {
      // In a CR LF pair the LF finds an empty line and adds nothing, so the pair ends just one
      // line.
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line.push_back(char(b));
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool ReadWholeFile(const char* path, std::vector<uint8>* out) {
  out->clear();
  if (!path) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8 buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->insert(out->end(), buffer, buffer + n);
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and must
  // be asked before the file is closed. After an error, out may hold the part already read.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool WriteWholeFile(const char* path, const std::string& text, int* error) {
  if (!path) {
    if (error) *error = EINVAL;
    return false;
  }
  return ATOMICFILE::WriteFile(path, text, error);
}

bool HasExtension(const char* path, const char* ext) {
  const size_t n = std::strlen(path), e = std::strlen(ext);
  // The length test keeps the index of the dot from falling below zero. For "a.txt" and "txt", 5 -
  // 3 - 1 gives index 1, the dot.
  if (n < e + 1 || path[n - e - 1] != '.') return false;
  for (size_t i = 0; i < e; ++i)
    if (std::tolower(uint8(path[n - e + i])) != uint8(ext[i])) return false;
  return true;
}

bool ReadSettingsFileBytes(const char* path, const char* eqExt,
                           const std::function<bool(const std::vector<uint8>&)>& importEquivalence,
                           const std::function<bool(const std::vector<uint8>&)>& readSettings) {
  std::vector<uint8> bytes;
  if (!ReadWholeFile(path, &bytes) || bytes.empty()) return false;
  if (HasExtension(path, eqExt)) return importEquivalence(bytes);
  return readSettings(bytes);
}

void ReadSettingsClasses(FONT* font, const std::vector<std::string>& lines, size_t* i,
                         const std::function<void(int32, const std::string&)>& added) {
  // When no section starts here, *i stays put and the caller can try the line as something else.
  if (*i >= lines.size() || lines[*i] != "%%CLASSES") return;
  for (++*i; *i < lines.size() && lines[*i] != "%%CLASSES_END"; ++*i) {
    if (!IsClassLine(lines[*i])) continue;
    std::string text = lines[*i];
    TrimClassText(&text);
    if (text.empty()) continue;
    // Classes appended by earlier lines count too, so of two lines with the same name the first is
    // kept.
    if (font->FindClass(ClassNameOf(text.c_str()).c_str()) >= 0) continue;
    const std::string key = ClassKeyNameOf(text.c_str());
    if (key.empty()) continue;
    added(AppendClass(font, text), key);
  }
  // If the end marker is absent, the loop has consumed the remaining lines and *i stays at the
  // size.
  if (*i < lines.size()) ++*i;  // past "%%CLASSES_END"
}

void TrimClassText(std::string* text) {
  while (!text->empty()) {
    const uint8 b = uint8(text->back());
    // The unsigned byte keeps characters above 127 from looking negative; a zero byte also ends
    // the trimming.
    if (b < 1 || b > 32) break;
    text->pop_back();
  }
}

bool IsClassLine(const std::string& line) {
  const size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  // Blanks after the colon are fine: "A: b c" passes, while "my A: b" does not.
  return line.find(' ') == std::string::npos || line.find(' ') > colon;
}

std::string ClassNameOf(const char* text) {
  const char* colon = text ? std::strchr(text, ':') : nullptr;
  return colon ? std::string(text, size_t(colon - text)) : std::string();
}

std::string ClassKeyNameOf(const char* text) {
  if (!text) return {};
  std::string buffer(std::strlen(text) + 1, '\0');
  if (!GetClassKeyGlyph(buffer.data(), buffer.size(), text)) return {};
  // The buffer was sized for the whole text, so it is cut back to the length of the name found.
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

int32 AppendClass(FONT* font, const std::string& text) {
  // The size before appending is the index of the new entry.
  const int32 n = int32(font->classes.size());
  SetString(&font->classes.emplace_back(), text.c_str());
  return n;
}

bool GlyphExists(const FONT* font, int32 i) {
  return font && i >= 0 && i < font->GlyphCount() && font->GetGlyph(i);
}

int16 PairValue(const GLYPH* g, int32 p, int m) {
  if (!g->kernValues || m < 0 || m >= g->kernValues->width || p < 0 || p >= g->kernGlyphs.count)
    return 0;
  // Values lie pair after pair, one per master: with width 2, master 1 of pair 3 is item 7.
  return g->kernValues->items[size_t(p) * g->kernValues->width + m];
}
