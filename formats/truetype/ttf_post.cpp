#include "formats/truetype/ttf_post.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_os2.h"

namespace {

const char* const kStandardNames[258] = {
    ".notdef", ".null", "nonmarkingreturn", "space", "exclam", "quotedbl", "numbersign", "dollar",
    "percent", "ampersand", "quotesingle", "parenleft", "parenright", "asterisk", "plus", "comma",
    "hyphen", "period", "slash", "zero", "one", "two", "three", "four", "five", "six", "seven",
    "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question", "at", "A", "B",
    "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum",
    "underscore", "grave", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",
    "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "braceleft", "bar", "braceright",
    "asciitilde", "Adieresis", "Aring", "Ccedilla", "Eacute", "Ntilde", "Odieresis", "Udieresis",
    "aacute", "agrave", "acircumflex", "adieresis", "atilde", "aring", "ccedilla", "eacute",
    "egrave", "ecircumflex", "edieresis", "iacute", "igrave", "icircumflex", "idieresis",
    "ntilde", "oacute", "ograve", "ocircumflex", "odieresis", "otilde", "uacute", "ugrave",
    "ucircumflex", "udieresis", "dagger", "degree", "cent", "sterling", "section", "bullet",
    "paragraph", "germandbls", "registered", "copyright", "trademark", "acute", "dieresis",
    "notequal", "AE", "Oslash", "infinity", "plusminus", "lessequal", "greaterequal", "yen", "mu",
    "partialdiff", "summation", "product", "pi", "integral", "ordfeminine", "ordmasculine",
    "Omega", "ae", "oslash", "questiondown", "exclamdown", "logicalnot", "radical", "florin",
    "approxequal", "Delta", "guillemotleft", "guillemotright", "ellipsis", "nonbreakingspace",
    "Agrave", "Atilde", "Otilde", "OE", "oe", "endash", "emdash", "quotedblleft", "quotedblright",
    "quoteleft", "quoteright", "divide", "lozenge", "ydieresis", "Ydieresis", "fraction",
    "currency", "guilsinglleft", "guilsinglright", "fi", "fl", "daggerdbl", "periodcentered",
    "quotesinglbase", "quotedblbase", "perthousand", "Acircumflex", "Ecircumflex", "Aacute",
    "Edieresis", "Egrave", "Iacute", "Icircumflex", "Idieresis", "Igrave", "Oacute",
    "Ocircumflex", "apple", "Ograve", "Uacute", "Ucircumflex", "Ugrave", "dotlessi", "circumflex",
    "tilde", "macron", "breve", "dotaccent", "ring", "cedilla", "hungarumlaut", "ogonek", "caron",
    "Lslash", "lslash", "Scaron", "scaron", "Zcaron", "zcaron", "brokenbar", "Eth", "eth",
    "Yacute", "yacute", "Thorn", "thorn", "minus", "multiply", "onesuperior", "twosuperior",
    "threesuperior", "onehalf", "onequarter", "threequarters", "franc", "Gbreve", "gbreve",
    "Idotaccent", "Scedilla", "scedilla", "Cacute", "cacute", "Ccaron", "ccaron", "dcroat",
};

// The Pascal string limit of the format.
constexpr size_t kMaxNameLength = 255;

// yStrikeoutSize of the font's OS/2 table, 0 without one.
int16 StrikeoutSize(TTF* font) {
  auto* os2 = font ? dynamic_cast<OS2TABLE*>(font->GetTable(TTK_OS2)) : nullptr;
  return os2 ? os2->yStrikeoutSize : 0;
}

}  // namespace

const char* TTStandardGlyphName(int32 index) {
  return index >= 0 && index < 258 ? kStandardNames[index] : nullptr;
}

int32 TTFindStandardGlyphName(const char* name) {
  if (!name) return -1;
  // Every glyph of a generated font is looked up: the names are hashed
  // once (each of the 258 is a different one).
  static const std::unordered_map<std::string_view, uint16> byName = [] {
    std::unordered_map<std::string_view, uint16> names;
    names.reserve(512);
    for (uint16 i = 0; i < 258; ++i) names.emplace(kStandardNames[i], i);
    return names;
  }();
  const auto it = byName.find(std::string_view(name));
  return it == byName.end() ? -1 : it->second;
}

// ---- TTPostName ----

const char* TTPostName::SetIndex(int32 i) {
  longName.clear();
  shortName[0] = 0;
  index = int16(i);
  return TTStandardGlyphName(i) ? TTStandardGlyphName(i) : kStandardNames[0];
}

const char* TTPostName::SetName(const char* text) {
  return SetName(reinterpret_cast<const uint8*>(text ? text : ""),
                 text ? int32(std::strlen(text)) : 0);
}

const char* TTPostName::SetName(const uint8* bytes, int32 n) {
  longName.clear();
  shortName[0] = 0;
  index = -1;
  if (n < 0 || !bytes) n = 0;
  if (n < 16) {
    std::memcpy(shortName, bytes, size_t(n));
    shortName[n] = 0;
    return shortName;
  }
  longName.assign(reinterpret_cast<const char*>(bytes), size_t(n));
  return longName.c_str();
}

const char* TTPostName::GetName() const {
  if (!longName.empty()) return longName.c_str();
  if (shortName[0]) return shortName;
  if (index < 0) return kStandardNames[0];
  const char* s = TTStandardGlyphName(index);
  return s ? s : kStandardNames[0];
}

// ---- postTABLE ----

void postTABLE::ResetState() {
  version = 0x00010000;
  italicAngle = 0;
  underlinePosition = 0;
  underlineThickness = StrikeoutSize(Font());
  isFixedPitch = 0;
  minMemType42 = maxMemType42 = minMemType1 = maxMemType1 = 0;
  state = kTTReset;
  error = 0;
}

int32 postTABLE::Read() {
  if (!PrepareRead()) return error;
  std::vector<uint8> buf;
  if (!ReadTableData(buf)) return error;
  BinReader r(buf.data(), buf.size());
  version = r.U32BE();
  italicAngle = r.U32BE();
  underlinePosition = r.I16BE();
  underlineThickness = r.I16BE();
  isFixedPitch = r.U32BE();
  minMemType42 = r.U32BE();
  maxMemType42 = r.U32BE();
  minMemType1 = r.U32BE();
  maxMemType1 = r.U32BE();
  if (!r.ok()) return error = TTERR_SHORT;
  TTF* font = Font();
  glyfTABLE* glyf = font ? font->Glyf() : nullptr;
  if (!glyf) {
    // No glyphs to keep the names in: the table travels as it is.
    data = buf;
    dataLength = int32(buf.size());
    return error;
  }
  const int32 glyphs = glyf->GlyphCount();
  if (version == 0x00010000) {
    for (int32 i = 0; i < std::min(258, glyphs); ++i) glyf->Glyph(i)->SetPostIndex(i);
  } else if (version == 0x00020000) {
    const uint16 n = r.U16BE();
    const size_t present = std::min<size_t>(n, r.Left() / 2);
    std::vector<uint16> indices(present);
    for (uint16& ix : indices) ix = r.U16BE();
    // The strings, each a length byte and its bytes; a string cut off by
    // the end of the table ends the list.
    std::vector<std::pair<const uint8*, uint8>> strings;
    while (r.Left() >= 1) {
      const uint8 len = r.U8();
      if (!r.Need(len)) break;
      strings.push_back({r.Here(), len});
      r.Skip(len);
    }
    for (int32 i = 0; i < std::min<int32>(int32(present), glyphs); ++i) {
      TTGLYPH* g = glyf->Glyph(i);
      const uint16 ix = indices[size_t(i)];
      if (ix == 0xFFFF)
        g->SetPostIndex(0);
      else if (ix <= 257)
        g->SetPostIndex(ix);
      else if (size_t(ix - 258) < strings.size())
        g->SetPostName(strings[ix - 258].first, strings[ix - 258].second);
      else
        g->SetPostIndex(0);  // names a string that is not there
    }
    if (present < n) error = TTERR_SHORT;
  } else if (version == 0x00025000) {
    const uint16 n = r.U16BE();
    const int32 count = std::min<int32>(n, glyphs);
    for (int32 i = 0; i < count; ++i) {
      const int8 d = r.I8();
      if (!r.ok()) {
        error = TTERR_SHORT;
        break;
      }
      const int32 ix = i + d;
      glyf->Glyph(i)->SetPostIndex(ix >= 0 && ix <= 257 ? ix : 0);
    }
  }
  return error;
}

std::vector<uint8> postTABLE::BuildNameData() {
  std::vector<uint16> indices;
  return BuildNameData(&indices);
}

std::vector<uint8> postTABLE::BuildNameData(std::vector<uint16>* indices) {
  std::vector<uint8> out;
  indices->clear();
  TTF* font = Font();
  glyfTABLE* glyf = font ? font->Glyf() : nullptr;
  if (!glyf) return out;
  const int32 glyphs = glyf->GlyphCount();
  size_t size = 0;
  for (int32 i = 0; i < glyphs; ++i) {
    TTGLYPH* g = glyf->Glyph(i);
    if (!g || !g->postName || !g->postName->HasOwnName()) continue;
    const char* name = g->postName->GetName();
    const int32 st = TTFindStandardGlyphName(name);
    if (st >= 0)
      g->postName->SetIndex(st);
    else
      size += std::min(std::strlen(name), kMaxNameLength) + 1;
  }
  indices->assign(size_t(glyphs), 0);
  if (size == 0) return out;
  out.reserve(size);
  // Every own name is kept, however much string data that makes; the
  // indices stay apart from the glyphs' records so that writing twice gives
  // the same table.
  uint32 s = 258;
  for (int32 i = 0; i < glyphs; ++i) {
    TTGLYPH* g = glyf->Glyph(i);
    if (!g || !g->postName) continue;
    if (g->postName->HasOwnName()) {
      if (s > 0xFFFF) continue;  // cannot happen with at most 65535 glyphs
      (*indices)[size_t(i)] = uint16(s++);
      const char* name = g->postName->GetName();
      const size_t len = std::min(std::strlen(name), kMaxNameLength);
      out.push_back(uint8(len));
      out.insert(out.end(), name, name + len);
    } else {
      const int32 ix = g->postName->index;
      (*indices)[size_t(i)] = uint16(ix >= 0 && ix <= 257 ? ix : 0);
    }
  }
  return out;
}

int32 postTABLE::Write() {
  if (!PrepareWrite()) return error;
  TTF* font = Font();
  glyfTABLE* glyf = font ? font->Glyf() : nullptr;
  auto header = [this](BinWriter& w) {
    w.U32BE(version);
    w.U32BE(italicAngle);
    w.I16BE(underlinePosition);
    w.I16BE(underlineThickness);
    w.U32BE(isFixedPitch);
    w.U32BE(minMemType42);
    w.U32BE(maxMemType42);
    w.U32BE(minMemType1);
    w.U32BE(maxMemType1);
  };
  if (!glyf && !data.empty()) {
    // Kept as read (a font without glyph objects), but for the header,
    // which a caller may have set (an OpenType font with CFF outlines gets
    // its italic angle so).
    if (data.size() >= 32 && dataLength >= 32) {
      BinWriter h;
      header(h);
      std::copy(h.Buffer().begin(), h.Buffer().begin() + 32, data.begin());
    }
    TTF_TABLE::Write();
    return error;
  }
  std::vector<uint16> indices;
  const std::vector<uint8> strings = BuildNameData(&indices);
  version = strings.empty() ? 0x00030000 : 0x00020000;
  BinWriter w;
  header(w);
  if (version == 0x00020000) {
    w.U16BE(uint16(indices.size()));
    for (uint16 ix : indices) w.U16BE(ix);
    w.Bytes(strings.data(), strings.size());
  }
  if (!WriteBlock(w) && !error) error = TTERR_SHORT;
  return error;
}
