/*
 * Converts between a list of PostScript names by style and the compact table of a 'FOND'. For
 * writing, SetName collects the names, Build factors them into baseName, strings and styleIndex,
 * and Serialize lays those out as bytes. For reading, Read fills the same three members, StyleName
 * assembles a name from them, and ListNames turns them back into the list, which Read itself
 * leaves empty.
 */
#include "converter/formats/stylemap.h"

#include <cstring>

#include "converter/formats/becursor.h"
#include "converter/formats/psname.h"

namespace {

// Keeps bytes 0x21 to 0x7F, so spaces go but '-' stays; UpToDash and CommonPrefix split names at
// it.
std::string Clean(const std::string& s, bool stripUnderscore) {
  std::string out;
  for (char ch : s) {
    uint8 c = uint8(ch);
    if (c < 0x21 || c > 0x7F) continue;
    if (stripUnderscore && c == '_') continue;
    out += ch;
  }
  return out;
}

// Without a dash find gives npos, and the whole string is returned.
std::string UpToDash(const std::string& s) { return s.substr(0, s.find('-')); }

}  // namespace

FOND_STYLE_MAP::FOND_STYLE_MAP(const std::string& family) {
  familyName = baseName = Clean(family, false);
  // Index 1 names the base alone, so until Build a style's name is the family name.
  std::memset(styleIndex, 1, sizeof styleIndex);
}

void FOND_STYLE_MAP::SetName(int style, const std::string& name, bool stripUnderscore) {
  std::string clean = Clean(name, stripUnderscore);
  size_t i = 0;
  while (i < styleNames.size() && styleNames[i].style < style) ++i;
  if (i < styleNames.size() && styleNames[i].style == style) {
    styleNames[i].name = clean;
    return;
  }
  styleNames.insert(styleNames.begin() + ptrdiff_t(i), FOND_STYLE_NAME{int16(style), clean});
}

bool FOND_STYLE_MAP::CommonPrefix(std::string* out, const std::string& first,
                                  const std::string& second) {
  if (second.empty()) {
    *out = UpToDash(first);
  } else {
    size_t n = 0;
    while (n < first.size() && n < second.size() && first[n] != '-' && first[n] == second[n]) ++n;
    *out = first.substr(0, n);
  }
  return !out->empty();
}

// For family "Foo" with 0 "Foo", 1 "Foo-Bold" and 2 "Foo-Italic", the base is "Foo" and m is 2.
// Strings 2 and 3 are index strings holding the bytes 4 and 5, and strings 4 and 5 are "-Bold" and
// "-Italic".
void FOND_STYLE_MAP::Build() {
  strings.clear();
  baseName = familyName;
  for (const FOND_STYLE_NAME& e : styleNames) {
    const std::string& n = e.name;
    // Each name narrows the base to their common start, the shorter string passed first; when
    // nothing is shared, the base restarts from this name up to its dash.
    const std::string b = baseName;
    std::string base;
    if (n.size() < b.size()) {
      if (!CommonPrefix(&base, n, b)) base = UpToDash(n);
    } else if (n == b) {
      base = UpToDash(b);
    } else {
      if (!CommonPrefix(&base, b, n)) base = UpToDash(n);
    }
    baseName = base;
  }
  std::memset(styleIndex, 1, sizeof styleIndex);
  size_t m = 0;
  // The names that differ from the base are counted first, because suffix numbers begin after the
  // m index strings.
  for (const FOND_STYLE_NAME& e : styleNames) m += e.name != baseName;
  strings.assign(m, std::string());
  size_t n = 0;
  for (const FOND_STYLE_NAME& e : styleNames) {
    if (e.name == baseName) continue;
    strings[n] = std::string(1, char(uint8(m + n + 2)));
    // An entry also serves the styles that contain its bits. Entries are in style order, so the
    // later one wins: bold italic (3) gets the name of 2 when 3 has no entry.
    for (int s = 0; s < 48; ++s)
      if ((s & e.style) == e.style) styleIndex[s] = uint8(n + 2);
    strings.push_back(e.name.substr(baseName.size() < e.name.size() ? baseName.size()
                                                                    : e.name.size()));
    ++n;
  }
}

const std::string* FOND_STYLE_MAP::String(int n) const {
  if (n == 1) return &baseName;
  if (n >= 2 && size_t(n - 2) < strings.size()) return &strings[size_t(n - 2)];
  return nullptr;
}

bool FOND_STYLE_MAP::StyleName(int style, std::string* out) const {
  if (style < 0 || style >= 48) return false;
  // The byte is read as signed, so an index of 0x80 or more fails instead of pointing far into the
  // strings.
  int i = int8(styleIndex[style]);
  if (i <= 1) {
    // 0 and 1 both name the base alone, as the suitcase reading has it.
    if (i < 0) return false;
    *out = baseName;
    return true;
  }
  const std::string* list = String(i);
  if (!list) return false;
  std::string name = baseName;
  // Each byte of the index string is a string number whose text is appended: index 2, holding the
  // byte 4, gives "Foo" and "-Bold". *out is written only once every part is found.
  for (char ch : *list) {
    int c = int8(ch);
    const std::string* part = String(c <= 1 ? 1 : c);
    if (c < 0 || !part) return false;
    name += *part;
  }
  *out = name;
  return true;
}

void FOND_STYLE_MAP::ListNames() {
  styleNames.clear();
  for (int style = 0; style < 48; ++style) {
    std::string name;
    if (!StyleName(style, &name)) continue;
    bool seen = false;
    for (const FOND_STYLE_NAME& e : styleNames) seen = seen || e.name == name;
    if (!seen) styleNames.push_back(FOND_STYLE_NAME{int16(style), name});
  }
}

// Passing the last result plus 1 as start continues the search; a negative start counts as 0, and
// out may be null.
int FOND_STYLE_MAP::FindName(int style, std::string* out, int start) const {
  for (size_t i = start < 0 ? 0 : size_t(start); i < styleNames.size(); ++i) {
    if (styleNames[i].style != style) continue;
    if (out) *out = styleNames[i].name;
    return int(i);
  }
  return -1;
}

std::string FOND_STYLE_MAP::GetFileName(int style) const {
  // A style without an entry gets the base name's file.
  const std::string* name = &baseName;
  for (const FOND_STYLE_NAME& e : styleNames)
    if (e.style == style) name = &e.name;
  return AbbreviatePSName(*name);
}

void FOND_STYLE_MAP::Serialize() {
  BE_WRITER w;
  w.U16(uint16(fontClass == 0 ? 93 : fontClass));
  w.U32(0);  // encoding offset, set below
  w.U32(0);
  w.Bytes(styleIndex, 48);
  // The count includes the base name, which is why Read starts its loop at 2.
  w.U16(uint16(strings.size() + 1));
  w.Counted(baseName);
  for (const std::string& s : strings) w.Counted(s);
  w.PadEven();
  if (!glyphEncoding.empty()) {
    // The subtable's offset is known only now, and is written over the zeros at bytes 2-5, behind
    // the class word. It counts from the start of the table, as Read expects.
    uint32 offset = uint32(w.Size());
    w.Data()[2] = uint8(offset >> 24);
    w.Data()[3] = uint8(offset >> 16);
    w.Data()[4] = uint8(offset >> 8);
    w.Data()[5] = uint8(offset);
    w.U16(uint16(glyphEncoding.size()));
    for (const FOND_GLYPH_CODE& e : glyphEncoding) {
      w.U8(e.code);
      w.Counted(e.name);
    }
    w.PadEven();
  }
  tableBytes = std::move(w.Data());
  tableSize = int32(tableBytes.size());
}

std::unique_ptr<FOND_STYLE_MAP> FOND_STYLE_MAP::Read(const uint8* fond, size_t size,
                                                     size_t offset) {
  BE_READER r(fond, size, offset);
  // 60 bytes are the fixed part: class, two 32-bit fields, 48 index bytes and the string count.
  if (!r.Ok() || !r.Has(60)) return nullptr;
  int16 fontClass = r.S16();
  uint32 encodingOffset = r.U32();
  r.U32();
  uint8 index[48];
  for (uint8& b : index) b = r.U8();
  int count = r.U16();
  std::string base = r.Counted();
  // Built with an empty name and filled afterwards, so the base name stays as read and is not
  // cleaned.
  auto map = std::make_unique<FOND_STYLE_MAP>(std::string());
  map->familyName = map->baseName = base;
  map->fontClass = fontClass;
  std::memcpy(map->styleIndex, index, 48);
  for (int i = 2; i <= count && r.Ok(); ++i) {
    std::string s = r.Counted();
    if (r.Ok()) map->strings.push_back(s);
  }
  // The encoding is read only when the class has this bit and the offset lies inside the data;
  // otherwise glyphEncoding stays empty.
  if ((uint16(fontClass) & 0x0200) && encodingOffset != 0 && encodingOffset < size - offset) {
    BE_READER e(fond, size, offset + encodingOffset);
    int n = e.U16();
    for (int i = 0; i < n && e.Ok(); ++i) {
      FOND_GLYPH_CODE g;
      g.code = e.U8();
      g.name = e.Counted();
      if (e.Ok()) map->glyphEncoding.push_back(g);
    }
  }
  return map;
}

std::string GetStylePSName(const FOND_STYLE_MAP& table, int style) {
  std::string name;
  return table.StyleName(style, &name) ? name : std::string();
}
