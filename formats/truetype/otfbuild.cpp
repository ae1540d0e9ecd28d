#include "formats/truetype/otfbuild.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "formats/postscript/cffreader.h"
#include "formats/truetype/convertercache.h"
#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_name.h"
#include "formats/truetype/ttf_os2.h"
#include "formats/truetype/ttf_post.h"
#include "model/clock.h"
#include "model/codepage.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/options.h"
#include "model/otdata.h"
#include "model/strings.h"
#include "model/ttinfo.h"
#include "opentype/featurecompiler.h"
#include "opentype/featuretext.h"
#include "opentype/keptlayout.h"
#include "opentype/otfeaturefile.h"
#include "platform/atomicfile.h"
#include "platform/profile.h"
#include "platform/runprogram.h"
#include "platform/sha256.h"
#include "platform/tempfolder.h"

namespace {

bool HasText(const char* s) { return s && *s; }

int16 Scaled16(double v, double s) {
  return int16(std::clamp<int32>(RoundInt(v * s), -32768, 32767));
}
uint16 ScaledU16(double v, double s) {
  return uint16(std::clamp<int32>(RoundInt(v * s), 0, 65535));
}

// The font's units per em over the units per em of its TrueType values.
double MetricsScale(const FONT* font) {
  const uint16 head = font->ttinfo.head_units_per_em;
  return head ? double(font->info.upm) / double(head) : 1.0;
}

// Where a build reports: the caller's function, and whether anything fatal
// went out.
struct REPORT {
  OT_CFF_MESSAGE_FN fn = nullptr;
  bool fatal = false;
  void Say(int kind, const std::string& text) {
    if (kind >= kMessageFatal) fatal = true;
    if (fn) fn(kind, text.c_str());
  }
  // The build's own reason for stopping.
  int Fail(const std::string& text) {
    Say(kMessageFatal, text);
    return 0;
  }
};

std::string FileError(const std::string& file) {
  return "file error <" + std::string(std::strerror(errno ? errno : EIO)) + "> [" + file + "]";
}

bool ReadWhole(const std::string& path, std::vector<uint8>* out, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || uint64(size) > limit) return false;
  in.seekg(0);
  out->resize(size_t(size));
  return size == 0 || bool(in.read(reinterpret_cast<char*>(out->data()), size));
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return bool(out);
}

// The /FontName of a PFB's first (clear-text) segment; empty when none.
std::string PfbFontName(const std::vector<uint8>& pfb) {
  if (pfb.size() < 6) return {};
  const uint32 length =
      uint32(pfb[2]) | uint32(pfb[3]) << 8 | uint32(pfb[4]) << 16 | uint32(pfb[5]) << 24;
  const std::string clear(reinterpret_cast<const char*>(pfb.data()) + 6,
                          std::min<size_t>(length, pfb.size() - 6));
  size_t at = clear.find("/FontName");
  if (at == std::string::npos) return {};
  at = clear.find('/', at + 9);
  if (at == std::string::npos) return {};
  size_t end = at + 1;
  while (end < clear.size() && std::strchr(" \t\r\n/[]{}()<>%", clear[end]) == nullptr) ++end;
  return clear.substr(at + 1, end - at - 1);
}

// A text for the feature file's quoted strings: printable ASCII other than
// the quote and the backslash as it is, anything else dropped.
std::string FeatureString(const char* text, size_t limit) {
  std::string out;
  for (const char* p = text; p && *p && out.size() < limit; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') out.push_back(char(c));
  }
  return out;
}

// Feature-file table blocks with what the Type 1 file does not carry.
std::string TableBlocks(const FONT* font) {
  const FONTINFO& info = font->info;
  const TTINFO& tt = font->ttinfo;
  const double s = MetricsScale(font);
  std::ostringstream out;
  const uint32 revision = OtfFontRevision(info.version_major, info.version_minor);
  const uint32 minor = std::min<uint32>(revision & 0xFFFF, 65535);
  // Three decimals in the text; the exact value is set in 'head' afterwards.
  char frac[8];
  std::snprintf(frac, sizeof frac, "%03u",
                unsigned(std::min<uint32>(999, (minor * 1000 + 32767) / 65536)));
  out << "table head {\n  FontRevision " << (revision >> 16) << "." << frac << ";\n} head;\n\n";

  out << "table OS/2 {\n";
  out << "  FSType " << (uint32(tt.os2_fs_type) & 0xFFFF) << ";\n";
  out << "  Panose";
  for (uint8 b : info.panose) out << " " << unsigned(b);
  out << ";\n";
  out << "  FamilyClass " << (uint32(tt.os2_s_family_class) & 0xFFFF) << ";\n";
  int32 weight = info.weight_code;
  if (weight <= 0) weight = WeightFromName(info.weight.get());
  if (weight <= 0) weight = 400;
  out << "  WeightClass " << std::clamp<int32>(weight, 1, 1000) << ";\n";
  out << "  WidthClass " << std::clamp<int32>(WidthFromName(info.style_name.get()), 1, 9) << ";\n";
  const uint16 winAscent = ScaledU16(tt.os2_us_win_ascent, s);
  const uint16 winDescent = ScaledU16(tt.os2_us_win_descent, s);
  if (winAscent || winDescent)
    out << "  winAscent " << winAscent << ";\n  winDescent " << winDescent << ";\n";
  if (tt.os2_s_typo_ascender || tt.os2_s_typo_descender) {
    out << "  TypoAscender " << Scaled16(tt.os2_s_typo_ascender, s) << ";\n";
    out << "  TypoDescender " << Scaled16(tt.os2_s_typo_descender, s) << ";\n";
    out << "  TypoLineGap " << Scaled16(tt.os2_s_typo_line_gap, s) << ";\n";
  }
  MASTER_INFO master;
  if (font->Masters() > 1)
    master = MASTER_INFO::Interpolate(font->masterSet, font->info.weight_vector);
  else if (const MASTER_INFO* m0 = font->masterSet.GetMaster(0))
    master = *m0;
  out << "  XHeight " << std::clamp<int32>(master.x_height, -32768, 32767) << ";\n";
  out << "  CapHeight " << std::clamp<int32>(master.cap_height, -32768, 32767) << ";\n";
  const std::string vendor =
      FeatureString(std::string(info.vendor, strnlen(info.vendor, 4)).c_str(), 4);
  if (!vendor.empty()) out << "  Vendor \"" << vendor << "\";\n";
  out << "} OS/2;\n";

  if (tt.hhea_ascender || tt.hhea_descender || tt.hhea_line_gap) {
    out << "\ntable hhea {\n";
    out << "  Ascender " << Scaled16(tt.hhea_ascender, s) << ";\n";
    out << "  Descender " << Scaled16(tt.hhea_descender, s) << ";\n";
    out << "  LineGap " << Scaled16(tt.hhea_line_gap, s) << ";\n";
    out << "} hhea;\n";
  }
  return out.str();
}

// The Unicode values each glyph of the output takes: every value of a
// font glyph whose name the output has, a later glyph winning a shared
// value.
std::map<uint32, std::string> UnicodeMap(const FONT* font) {
  std::map<uint32, std::string> byCode;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !HasText(g->GetName())) continue;
    for (int k = 0; k < g->GetUnicodeCount(); ++k) {
      const int u = g->GetUnicode(k);
      if (u >= 0 && u <= 0x10FFFF) byCode[uint32(u)] = g->GetName();
    }
  }
  return byCode;
}

// Appends "uniXXXX" for a value of the Basic Multilingual Plane, else
// "uXXXXX": upper-case hexadecimal digits, at least four.
void AppendUnicodeName(std::string* out, uint32 u) {
  static const char kHex[] = "0123456789ABCDEF";
  char digits[8];
  int n = 0;
  do {
    digits[n++] = kHex[u & 0xF];
    u >>= 4;
  } while (u && n < 8);
  while (n < 4) digits[n++] = '0';
  out->append(n > 4 ? "u" : "uni");
  while (n) out->push_back(digits[--n]);
}

// A glyph name the converter's data files can hold as one word.
bool PlainName(const char* name) {
  if (!HasText(name)) return false;
  for (const char* p = name; *p; ++p)
    if (static_cast<unsigned char>(*p) <= 0x20 || static_cast<unsigned char>(*p) >= 0x7F)
      return false;
  return true;
}

// The code a "uniXXXX" name, or a "u" and hexadecimal digits name, stands
// for; -1 for any other.
int32 CodeOfUniName(const char* name) {
  const int32 v = ValueOfUniName(name);
  return v >= 0 ? v : CodeFromUName(name);
}

// Each glyph's Unicode values for the data file, by name: views of the
// names in the glyphs and in the map of values while the file is made.
using CODE_LISTS = std::unordered_map<std::string_view, std::vector<uint32>>;

// The converter maps glyphs by their names as well: a "uniXXXX" glyph
// always takes its code, a glyph listed without codes the code of its
// standard name; a code the data file gives another glyph too stops it.
// Such codes are left out of the file (and so a glyph that loses all its
// codes can claim its own name's). The converter's map is replaced by the
// font's own afterwards, so nothing of the font's map is lost.
void DropCodesTakenByNames(const std::vector<const char*>& order, CODE_LISTS* codes,
                           const std::map<uint32, std::string>& byCode,
                           std::set<std::string>* dropped) {
  std::unordered_map<uint32, std::string_view> holder;
  holder.reserve(byCode.size());
  for (const auto& [code, name] : byCode) holder.emplace(code, name);
  for (bool changed = true; changed;) {
    changed = false;
    for (const char* name : order) {
      int32 code = CodeOfUniName(name);
      if (code < 0) {
        auto own = codes->find(name);
        if (own != codes->end() && !own->second.empty()) continue;
        const int32 entry = g_nameTable ? g_nameTable->FindName(name) : -1;
        if (entry < 0) continue;
        code = g_nameTable->entries[size_t(entry)].unicode;
      }
      auto held = holder.find(uint32(code));
      if (held == holder.end() || held->second == name) continue;
      std::vector<uint32>& list = (*codes)[held->second];
      list.erase(std::remove(list.begin(), list.end(), uint32(code)), list.end());
      dropped->emplace(held->second);
      holder.erase(held);
      changed = true;
    }
  }
}

// The GlyphOrderAndAliasDB: .notdef, then the font's named glyphs in
// order, each with the Unicode values it takes; dropped gets the glyphs
// some of whose values the file leaves out, names the names in the
// file's order (the converter's glyph order, as it is given the file).
std::string GlyphOrderDB(const FONT* font, const std::map<uint32, std::string>& byCode,
                         std::set<std::string>* dropped, std::vector<std::string>* names) {
  CODE_LISTS codes;
  codes.reserve(byCode.size());
  for (const auto& [code, name] : byCode) codes[name].push_back(code);
  const size_t glyphs = size_t(std::max<int32>(font->GlyphCount(), 0));
  std::vector<const char*> order{".notdef"};
  std::unordered_set<std::string_view> listed{".notdef"};
  order.reserve(glyphs + 1);
  listed.reserve(glyphs + 1);
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !PlainName(g->GetName())) continue;
    if (listed.insert(g->GetName()).second) order.push_back(g->GetName());
  }
  DropCodesTakenByNames(order, &codes, byCode, dropped);
  names->assign(order.begin(), order.end());
  std::string out;
  out.reserve(order.size() * 24);
  for (const char* name : order) {
    out.append(name).append("\t").append(name);
    auto it = codes.find(name);
    if (it != codes.end())
      for (size_t k = 0; k < it->second.size(); ++k) {
        out += k ? ',' : '\t';
        AppendUnicodeName(&out, it->second[k]);
      }
    out += '\n';
  }
  return out;
}

// The glyph names of a CFF table in glyph order; empty when it cannot be
// read.
std::vector<std::string> CffGlyphNames(const std::vector<uint8>& cff) {
  std::vector<std::string> names;
  if (cff.empty() || cff.size() > size_t(INT32_MAX)) return names;
  CFF_READER reader;
  reader.SetTable(cff.data(), int32(cff.size()));
  if (reader.ReadHeader() < 0 || reader.ReadTopDict(nullptr) < 0) return names;
  const int32 count = reader.ReadCharStrings();
  if (count <= 0) return names;
  reader.ReadCharset();
  for (int32 g = 0; g < count; ++g) {
    const char* n = size_t(g) < reader.glyphSIDs.size()
                        ? reader.GetString(reader.glyphSIDs[size_t(g)])
                        : nullptr;
    names.push_back(n ? n : "");
  }
  return names;
}

// A raw table of the bytes in place of what the container holds of that
// kind (or tag).
void PutRawTable(TTF& ttf, int32 kind, const char* tag, const std::vector<uint8>& bytes) {
  if (bytes.empty()) return;
  if (kind >= 0 && ttf.GetTable(kind)) ttf.RemoveTableOfKind(kind);
  auto table = std::make_unique<TTF_TABLE>(tag, &ttf, 0, 0, 0);
  table->data = bytes;
  table->dataLength = int32(bytes.size());
  table->loaded = 1;
  table->state = kTTChanged;
  ttf.AddTableOfKind(kind, std::move(table));
}

// Keeps a table the build does not change as the bytes the converter wrote.
bool KeepAsRead(TTF& ttf, int32 kind, TTF_FILE* input) {
  TTF_TABLE* typed = ttf.GetTable(kind);
  if (!typed) return true;
  char tag[4];
  std::memcpy(tag, typed->tag, 4);
  auto raw =
      std::make_unique<TTF_TABLE>(tag, &ttf, typed->dirLength, typed->dirChecksum, typed->dirOffset);
  raw->ReadFrom(input);
  if (raw->error) return false;
  raw->loaded = 1;
  ttf.RemoveTableOfKind(kind);
  ttf.AddTableOfKind(kind, std::move(raw));
  return true;
}

// Puts the font's Unicode values into the Unicode subtables of the
// converter's character map (which also maps glyphs by their names);
// false when the map already is the font's.
bool SetUnicodeMap(cmapTABLE* cmap, const std::map<uint32, uint16>& wanted) {
  bool changed = false;
  bool wide = false;
  for (const auto& [code, gid] : wanted) wide = wide || code > 0xFFFF;
  for (const auto& [platform, encoding] : {std::pair{3, 1}, std::pair{0, 3}}) {
    TTcmapSubtable* sub = FindSubtable(cmap, platform, encoding);
    if (!sub || sub->format != kCmapSegments) continue;
    std::vector<uint16> glyphs(65536, 0);
    for (const auto& [code, gid] : wanted)
      if (code <= 0xFFFF) glyphs[code] = gid;
    if (sub->glyphs != glyphs) {
      sub->glyphs.swap(glyphs);
      changed = true;
    }
  }
  std::vector<TTcmapGroup> groups;
  for (const auto& [code, gid] : wanted) {
    if (!groups.empty() && groups.back().lastCode + 1 == code &&
        groups.back().firstGlyph + (code - groups.back().firstCode) == gid)
      groups.back().lastCode = code;
    else
      groups.push_back({code, code, gid});
  }
  for (const auto& [platform, encoding] : {std::pair{3, 10}, std::pair{0, 4}}) {
    TTcmapSubtable* sub = FindSubtable(cmap, platform, encoding);
    if (!sub && wide && platform == 3)
      sub = GetOrCreateSubtableOfFormat(cmap, platform, encoding, kCmapSegmentedCoverage);
    if (!sub || sub->format != kCmapSegmentedCoverage) continue;
    bool same = sub->groups.size() == groups.size();
    for (size_t i = 0; same && i < groups.size(); ++i)
      same = sub->groups[i].firstCode == groups[i].firstCode &&
             sub->groups[i].lastCode == groups[i].lastCode &&
             sub->groups[i].firstGlyph == groups[i].firstGlyph;
    if (!same) {
      sub->groups = groups;
      changed = true;
    }
  }
  if (changed) cmap->state = kTTChanged;
  return changed;
}

struct COMPILECONTEXT {
  REPORT* report;
  // While set, the compiler's lines wait here: a compile that another
  // replaces says nothing.
  std::vector<std::pair<int, std::string>>* held = nullptr;
};

void CompilerMessage(OT_COMPILER_CLIENT* client, int kind, const char* text) {
  auto* c = static_cast<COMPILECONTEXT*>(client->user);
  if (c && c->held)
    c->held->emplace_back(kind, text ? text : "");
  else if (c && c->report)
    c->report->Say(kind, text ? text : "");
}

// The bytes of a PFB that decide the converter's font: all but the date of
// the "%%CreationDate:" comment of its clear-text segment, which the writer
// takes from the clock and the converter, reading a comment, passes over.
std::string Type1KeyBytes(const std::vector<uint8>& pfb) {
  std::string bytes(pfb.begin(), pfb.end());
  if (bytes.size() < 6) return bytes;
  const size_t length = std::min<size_t>(
      uint32(pfb[2]) | uint32(pfb[3]) << 8 | uint32(pfb[4]) << 16 | uint32(pfb[5]) << 24,
      bytes.size() - 6);
  const std::string_view clear(bytes.data() + 6, length);
  // At the start of a line (ended by CR, LF or both).
  const std::string_view tag = "%%CreationDate:";
  size_t at = clear.find(tag);
  while (at != std::string_view::npos && at > 0 && clear[at - 1] != '\r' && clear[at - 1] != '\n')
    at = clear.find(tag, at + 1);
  if (at == std::string_view::npos) return bytes;
  const size_t from = at + tag.size();
  const size_t end = clear.find_first_of("\r\n", from);
  bytes.erase(6 + from, (end == std::string_view::npos ? clear.size() : end) - from);
  return bytes;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

}  // namespace

uint32 OtfFontRevision(uint16 major, uint16 minor) {
  uint32 m = minor;
  if (m < 10)
    m *= 100;
  else if (m < 100)
    m *= 10;
  else if (m > 999)
    m = 999;
  return uint32(major) * 65536u + uint32(RoundInt(m * 65.535));
}

std::vector<OTF_NAME> OtfNameRecords(const FONT* font, int fontNames) {
  std::vector<OTF_NAME> out;
  if (!font) return out;
  const FONTINFO& info = font->info;
  auto wide = [](const std::string& text) {
    std::u16string w = NameTextToWide(text, false);
    if (w.size() > 8191) w.resize(8191);
    return w;
  };
  if (fontNames != 2) {
    std::vector<std::pair<uint16, std::string>> entries;
    auto add = [&](uint16 id, const char* text) {
      if (HasText(text)) entries.emplace_back(id, text);
    };
    const std::string family = HasText(info.family_name.get()) ? info.family_name.get() : "Untitled";
    const std::string style = HasText(info.style_name.get()) ? info.style_name.get() : "Regular";
    add(0, info.copyright.get());
    add(16, HasText(info.pref_family_name.get()) ? info.pref_family_name.get() : info.family_name.get());
    add(17, HasText(info.pref_style_name.get()) ? info.pref_style_name.get() : info.style_name.get());
    add(1, family.c_str());
    add(2, style.c_str());
    add(3, HasText(info.tt_u_id.get()) ? info.tt_u_id.get() : "KORVANE30:OTFEXPORT");
    const std::string full = HasText(info.full_name.get())
                                 ? std::string(info.full_name.get())
                                 : family + (HasText(info.style_name.get()) ? info.style_name.get() : "");
    add(4, full.c_str());
    add(5, HasText(info.tt_version.get()) ? info.tt_version.get() : info.version.get());
    std::string ps;
    if (HasText(info.font_name.get())) {
      ps = info.font_name.get();
    } else {
      for (char ch : family) {
        const int c = static_cast<unsigned char>(ch);
        if (c >= 33 && c <= 127) ps.push_back(ch);
      }
    }
    add(6, ps.c_str());
    add(7, info.trademark.get());
    add(8, info.source.get());
    add(9, info.designer.get());
    add(12, info.designer_url.get());
    add(10, info.notice.get());
    add(11, info.vendor_url.get());
    add(13, info.license.get());
    add(14, info.license_url.get());
    add(18, info.mac_compatible.get());
    add(19, info.sampleText.get());
    for (const auto& [id, text] : entries) out.push_back({3, 1, 0x409, id, wide(text)});
    for (const auto& [id, text] : entries) out.push_back({1, 0, 0, id, wide(text)});
  }
  if (fontNames != 1) {
    for (const auto& r : font->ttinfo.names) {
      if (!r || !r->text || r->length == 0) continue;
      std::u16string text(reinterpret_cast<const char16_t*>(r->text.get()),
                          std::min<size_t>(r->length, 8191));
      OTF_NAME record{r->platformID, r->encodingID, r->languageID, r->nameID, text};
      bool replaced = false;
      for (OTF_NAME& n : out)
        if (!replaced && n.platform == record.platform && n.encoding == record.encoding &&
            n.language == record.language && n.nameID == record.nameID) {
          n.text = record.text;
          replaced = true;
        }
      if (!replaced) out.push_back(record);
    }
  }
  return out;
}

void OtfCodePageRanges(const FONT* font, uint32* range1, uint32* range2) {
  *range1 = font->ttinfo.os2_ul_code_page_range1;
  *range2 = font->ttinfo.os2_ul_code_page_range2;
  if (*range1 || *range2) return;
  for (int i = 0; i < kBuiltinEncodingTables; ++i) {
    const uint16* table = BuiltinEncodingTable(i);
    if (!table || table[0] == 0xFFFF || table[0] >= 64) continue;
    if (!CodepageCoverage(i, font, 85)) continue;
    if (table[0] < 32)
      *range1 |= 1u << table[0];
    else
      *range2 |= 1u << (table[0] - 32);
  }
}

std::vector<std::pair<int, std::string>> ParseMakeOtfOutput(const std::string& output) {
  // By kind.
  static const char* const kKinds[kMessageFatal + 1] = {"NOTE", "WARNING", "ERROR", "FATAL"};
  std::vector<std::pair<int, std::string>> lines;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    int kind = kMessageError;
    std::string text = line;
    const std::string prefix = "makeotfexe [";
    if (line.rfind(prefix, 0) == 0) {
      const size_t close = line.find(']', prefix.size());
      if (close != std::string::npos) {
        const std::string word = line.substr(prefix.size(), close - prefix.size());
        for (int k = kMessageNote; k <= kMessageFatal; ++k)
          if (word == kKinds[k]) kind = k;
        text = line.substr(close + 1);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
      }
    }
    lines.emplace_back(kind, text);
  }
  return lines;
}

std::unique_ptr<OT_CFF_BUILDER> OT_CFF_BUILDER::Create(const char* includeFolder) {
  std::unique_ptr<OT_CFF_BUILDER> b(new (std::nothrow) OT_CFF_BUILDER);
  if (!b) return nullptr;
  if (includeFolder) b->includeFolder2 = includeFolder;
  b->converter = Profile::Instance().GetString("Options", "MakeOTFPath", "");
  if (b->converter.empty()) b->converter = kMakeOtfDefaultPath;
  return b;
}

int OT_CFF_BUILDER::Build(OT_CFF_BUILDER* builder, int readFlags, OT_CFF_MESSAGE_FN message,
                          FONT* font, const char* type1Path, const char* outputPath,
                          const char* featureFile, int oldContextRule) {
  REPORT report;
  report.fn = message;
  if (!builder) return report.Fail("out of memory");
  if (!font || !type1Path || !*type1Path) return report.Fail("no font to build");
  // The names of the font come from its family: without one there is no font.
  if (!HasText(font->info.family_name.get())) return report.Fail("Family name is not defined");

  // The Type 1 input.
  std::vector<uint8> pfb;
  if (!ReadWhole(type1Path, &pfb, size_t(1) << 30)) return report.Fail(FileError(type1Path));
  if (pfb.size() < 2 || pfb[0] != 0x80 || pfb[1] != 0x01)
    return report.Fail(std::string("unknown file type [") + type1Path + "]");
  std::string target;
  if (outputPath && *outputPath) {
    target = outputPath;
  } else {
    target = type1Path;
    const size_t dot = target.rfind('.');
    if (dot != std::string::npos &&
        (target.rfind('/') == std::string::npos || dot > target.rfind('/')))
      target.resize(dot);
    target += ".otf";
  }
  std::string psName = PfbFontName(pfb);
  if (psName.empty()) psName = HasText(font->info.font_name.get()) ? font->info.font_name.get() : "Untitled";

  // The converter's files, in a private folder of their own.
  if (::access(builder->converter.c_str(), X_OK) != 0)
    return report.Fail("the OpenType converter " + builder->converter + " cannot be run");
  TEMPFOLDER work;
  if (!work.ok()) return report.Fail(FileError("tmpfolder"));
  const std::map<uint32, std::string> byCode = UnicodeMap(font);
  const std::string fea = work.File("tables.fea"), menu = work.File("FontMenuNameDB"),
                    order = work.File("GlyphOrderAndAliasDB"), built = work.File("font.otf"),
                    log = work.File("messages.txt");
  std::string menuText =
      "[" + psName + "]\nf=" + FeatureString(font->info.family_name.get(), 63) + "\ns=" +
      FeatureString(HasText(font->info.style_name.get()) ? font->info.style_name.get() : "Regular", 63) + "\n";
  // Written for the converter only when it runs (its cache asks for them
  // by their texts).
  const std::string tableText = TableBlocks(font);
  std::set<std::string> dropped;
  std::vector<std::string> givenOrder;
  const std::string orderText = GlyphOrderDB(font, byCode, &dropped, &givenOrder);

  std::error_code absoluteError;
  const std::string input = std::filesystem::absolute(type1Path, absoluteError).string();
  std::vector<std::string> argv{
      builder->converter, "-f", input, "-o", built, "-ff", fea, "-mf", menu,
      // The converter's own order (-nga) puts the glyphs of
      // the standard encoding first: the order is always
      // given, which is the Type 1 file's order too.
      "-gf", order, "-ga", (readFlags & OTCFF_SUBROUTINIZE) ? "-S" : "-nS", "-osv", "4"};
  const uint16 style = font->info.font_style;
  if (style & 32) argv.push_back("-b");
  if (style & 1) argv.push_back("-i");
  if (readFlags & OTCFF_UNHINTED) argv.push_back("-shw");

  // The layout's compile, in the editor's client, against a glyph order;
  // its messages wait in held where a compile that may be replaced runs.
  COMPILECONTEXT context{&report};
  std::unique_ptr<OT_COMPILER_CLIENT> client;
  std::vector<std::pair<int, std::string>> held;
  std::vector<uint8> gsub, gpos, gdef;
  std::vector<FEATURE_COMPILER_NAME> featureNames;
  int32 maxContext = 0;
  std::error_code ec;
  auto makeClient = [&](const std::vector<std::string>& glyphOrder) {
    client = OT_COMPILER_CLIENT::Create(
        builder->includeFolder2.empty() ? nullptr : builder->includeFolder2.c_str(),
        CompilerMessage);
    if (!client) return false;
    client->user = &context;
    // Included files are looked for beside the target, where the main file
    // of the feature text is written by the generation.
    client->includeFolder1 = FolderOf(std::filesystem::absolute(target, ec).string());
    client->glyphOrder = glyphOrder;
    // The main file is the font's definitions after its classes (when they
    // are asked for): messages name the definition and its line.
    if (OT_DATA* data = font->otData.get()) {
      std::string classes;
      const int32 prefix =
          g_options && g_options->OTAddClasses ? font->ClassesToFeatureText(&classes) : 0;
      client->placeOfLine = [data, prefix](int32 n) {
        if (n <= prefix) return "the font's classes, line " + std::to_string(n);
        return PlaceOfLine(data, n - prefix);
      };
    }
    return true;
  };
  auto compile = [&](const char* file, bool hold) {
    context.held = hold ? &held : nullptr;
    OT_COMPILED_LAYOUT layout;
    bool ok = true;
    try {
      OT_COMPILER_CLIENT::Compile(client.get(), font, file, &layout, oldContextRule);
      gsub = std::move(layout.gsub);
      gpos = std::move(layout.gpos);
      gdef = client->gdef;
      featureNames = client->names;
      maxContext = OT_COMPILER_CLIENT::GetMaxContext(client.get());
    } catch (int) {
      ok = false;
    }
    context.held = nullptr;
    return ok;
  };

  // The converter runs beside the layout's first compile, which takes the
  // glyph order the converter is given; its messages wait for the
  // converter's. The converter's font says afterwards whether that is its
  // order: if not, the compile is made again.
  // The same input converted before gives the font and messages of then
  // (convertercache.h), without starting the converter.
  CONVERTER_RUN run{argv,
                    {{input, Sha256Hex(Type1KeyBytes(pfb))},
                     {fea, Sha256Hex(tableText)},
                     {menu, Sha256Hex(menuText)},
                     {order, Sha256Hex(orderText)}},
                    built,
                    {input, work.Path(), FolderOf(input)}};
  const CONVERTER_CACHE cache;
  const std::string cacheKey = cache.Key(run);
  std::string output;
  const bool cached = cache.Take(cacheKey, run, &output);
  std::optional<STARTED_PROGRAM> converter;
  if (!cached) {
    if (!WriteText(fea, tableText)) return report.Fail(FileError(fea));
    if (!WriteText(menu, menuText)) return report.Fail(FileError(menu));
    if (!WriteText(order, orderText)) return report.Fail(FileError(order));
    converter.emplace(argv, work.Path(), log);
  }
  const bool early = !builder->keptLayout && !builder->featureFileLater && featureFile &&
                     *featureFile && makeClient(givenOrder);
  const bool earlyOk = early && compile(featureFile, true);
  const int status = cached ? 0 : converter->Wait();
  if (!cached) {
    std::vector<uint8> bytes;
    if (ReadWhole(log, &bytes, size_t(16) << 20)) output.assign(bytes.begin(), bytes.end());
  }
  for (const auto& [kind, text] : ParseMakeOtfOutput(output)) {
    // The glyph does get its values: the map is set again below.
    const size_t open = text.find("glyph <"), close = text.find("> not encoded in Unicode cmap");
    if (kind == kMessageWarning && open != std::string::npos && close != std::string::npos &&
        close > open && dropped.count(text.substr(open + 7, close - open - 7)))
      continue;
    report.Say(kind, text);
  }
  struct stat st {};
  if (status != 0 || ::stat(built.c_str(), &st) != 0 || st.st_size == 0) {
    if (!report.fatal)
      report.Say(kMessageFatal, "the OpenType converter " + builder->converter +
                                    " stopped with status " + std::to_string(status));
    return 0;
  }
  if (!cached) cache.Keep(cacheKey, run, output);

  // The converter's font, read back through the container.
  TTF_FILE_PC in(built.c_str(), TTF_OPEN_READ);
  TTF ttf;
  if (in.fd < 0 || ttf.OpenDirectory(&in) != 0 || ttf.Read() != 0)
    return report.Fail("the converter's font cannot be read [" + built + "]");
  std::vector<uint8> cff;
  for (int32 p = 0; p < ttf.ChildCount() && cff.empty(); ++p)
    if (TTF_TABLE* t = ttf.TableAt(p); t && t->HasTag("CFF ")) cff = t->data;
  const std::vector<std::string> glyphOrder = CffGlyphNames(cff);
  if (glyphOrder.empty())
    return report.Fail("the converter's font has no CFF glyphs [" + built + "]");
  for (int32 kind = 0; kind < TTK_COUNT; ++kind) {
    if (kind == TTK_head || kind == TTK_OS2 || kind == TTK_name || kind == TTK_post ||
        kind == TTK_cmap)
      continue;
    if (!KeepAsRead(ttf, kind, &in)) return report.Fail(FileError(built));
  }

  // The layout compiled against the converter's glyph order, or the
  // source's own tables when that order is the source's.
  std::string lateFile;
  const OT_KEPT_LAYOUT* kept = builder->keptLayout.get();
  if (kept) {
    if (const headTABLE* head = ttf.GetHead(); !head || head->unitsPerEm != kept->unitsPerEm)
      kept = nullptr;
  }
  std::vector<uint8> renumbered[3];
  OT_LAYOUT_TABLES tables;
  if (kept &&
      !KeptTablesFor(*kept, glyphOrder, &renumbered[0], &renumbered[1], &renumbered[2], &tables))
    kept = nullptr;
  if (kept) {
    gdef = *tables.gdef;
    maxContext = kept->maxContext;
    for (const OT_NAME_STRING& n : kept->names)
      featureNames.push_back({n.nameID, n.platform, n.encoding, n.language, n.text});
    report.Say(kMessageNote, std::string(kKeptLayoutLine + 7, std::strlen(kKeptLayoutLine) - 8));
    featureFile = nullptr;
  } else if (builder->featureFileLater) {
    if (!builder->featureFileLater(&lateFile))
      return report.Fail("the feature file cannot be written");
    featureFile = lateFile.c_str();
  }
  if (featureFile && *featureFile) {
    auto sayHeld = [&] {
      for (const auto& [kind, text] : held) report.Say(kind, text);
      held.clear();
    };
    const bool completing = bool(builder->completeFeatureFile);
    bool ok = earlyOk;
    if (!early || glyphOrder != givenOrder) {
      held.clear();
      if (!makeClient(glyphOrder)) return report.Fail("out of memory");
      ok = compile(featureFile, completing);
    }
    if (ok && completing) {
      std::string completed;
      if (!builder->completeFeatureFile(gpos, glyphOrder, &completed)) {
        sayHeld();
        return report.Fail("the feature file cannot be written");
      }
      if (completed.empty()) {
        sayHeld();
      } else {
        held.clear();
        ok = compile(completed.c_str(), false);
      }
    } else {
      sayHeld();
    }
    if (!ok) {
      report.fatal = true;
      return 0;
    }
  }

  // What the converter did not take.
  const double s = MetricsScale(font);
  const TTINFO& tt = font->ttinfo;
  if (headTABLE* head = ttf.GetHead()) {
    head->fontRevision = OtfFontRevision(font->info.version_major, font->info.version_minor);
    // The font's own creation date, as TrueType generation writes it, else
    // the program's clock (the converter stamps its own time).
    const uint64 created = (uint64(tt.head_creation[1]) << 32) | tt.head_creation[0];
    head->created = created ? created : MacDateFromTime(int64(WallClock()));
    head->state = kTTChanged;
  }
  if (OS2TABLE* os2 = ttf.GetOS2()) {
    os2->ySubscriptXSize = Scaled16(tt.os2_y_subscript_x_size, s);
    os2->ySubscriptYSize = Scaled16(tt.os2_y_subscript_y_size, s);
    os2->ySubscriptXOffset = Scaled16(tt.os2_y_subscript_x_offset, s);
    os2->ySubscriptYOffset = Scaled16(tt.os2_y_subscript_y_offset, s);
    os2->ySuperscriptXSize = Scaled16(tt.os2_y_superscript_x_size, s);
    os2->ySuperscriptYSize = Scaled16(tt.os2_y_superscript_y_size, s);
    os2->ySuperscriptXOffset = Scaled16(tt.os2_y_superscript_x_offset, s);
    os2->ySuperscriptYOffset = Scaled16(tt.os2_y_superscript_y_offset, s);
    os2->yStrikeoutSize = Scaled16(tt.os2_y_strikeout_size, s);
    os2->yStrikeoutPosition = Scaled16(tt.os2_y_strikeout_position, s);
    if (tt.os2_ul_unicode_range[0] || tt.os2_ul_unicode_range[1] || tt.os2_ul_unicode_range[2] ||
        tt.os2_ul_unicode_range[3])
      std::copy(std::begin(tt.os2_ul_unicode_range), std::end(tt.os2_ul_unicode_range),
                os2->ulUnicodeRange);
    uint32 r1 = 0, r2 = 0;
    OtfCodePageRanges(font, &r1, &r2);
    if (r1 || r2) {
      os2->ulCodePageRange1 = r1;
      os2->ulCodePageRange2 = r2;
    }
    // The default character is the glyph the font names, as a whole code.
    os2->usDefaultChar = 0;
    int32 index = -1;
    if (HasText(font->default_character.get()) &&
        font->FindGlyph(font->default_character.get(), &index, true)) {
      const GLYPH* g = font->GetGlyph(index);
      if (g && g->GetUnicodeCount() > 0 && g->GetUnicode(0) >= 0 && g->GetUnicode(0) <= 0xFFFF)
        os2->usDefaultChar = uint16(g->GetUnicode(0));
    }
    os2->usBreakChar = 32;
    os2->usMaxContext = uint16(std::clamp<int32>(maxContext, 0, 0xFFFF));
    os2->state = kTTChanged;
  }
  if (auto* post = dynamic_cast<postTABLE*>(ttf.GetTable(TTK_post))) {
    post->italicAngle = uint32(int32(font->info.italic_angle * 65536.0));
    post->state = kTTChanged;
  }
  if (auto* name = dynamic_cast<nameTABLE*>(ttf.GetTable(TTK_name))) {
    // The font's own export settings when it has them for this family of
    // outputs, else the options.
    const int fontNames = font->exportSettings && (font->exportFlags & FONT::kExportOwnTrueType)
                              ? font->exportSettings->TTEFontNames
                              : (g_options ? g_options->exportSettings.TTEFontNames : 0);
    std::vector<OTF_NAME> records = OtfNameRecords(font, fontNames);
    // Only the font's own records, and it has none: a font without names
    // could not be installed or chosen, so it gets the default ones.
    if (records.empty()) records = OtfNameRecords(font, 1);
    name->RemoveChildren();
    for (const OTF_NAME& n : records)
      name->Set(TTNameRecord(int16(n.platform), n.encoding, n.language, n.nameID, n.text.c_str()));
    // The names the features' parameters give.
    for (const FEATURE_COMPILER_NAME& n : featureNames)
      name->Set(TTNameRecord(int16(n.platform), n.encoding, n.language, n.nameID, n.text.c_str()));
    name->state = kTTChanged;
  }
  if (auto* cmap = dynamic_cast<cmapTABLE*>(ttf.GetTable(TTK_cmap))) {
    std::unordered_map<std::string_view, uint16> ids;  // views of glyphOrder's names
    ids.reserve(glyphOrder.size());
    for (size_t g = 0; g < glyphOrder.size() && g < 0xFFFF; ++g)
      ids.emplace(glyphOrder[g], uint16(g));
    std::map<uint32, uint16> wanted;
    for (const auto& [code, glyphName] : byCode)
      if (auto it = ids.find(glyphName); it != ids.end()) wanted[code] = it->second;
    // Characters beyond the 16-bit codes the font holds by glyph names
    // ("u1D538"), as TrueType generation maps them.
    for (size_t g = 0; g < glyphOrder.size() && g < 0xFFFF; ++g) {
      const int32 code = CodeFromUName(glyphOrder[g].c_str());
      if (code > 0xFFFF) wanted.emplace(uint32(code), uint16(g));
    }
    if (!SetUnicodeMap(cmap, wanted) && !KeepAsRead(ttf, TTK_cmap, &in))
      return report.Fail(FileError(built));
  }
  if (readFlags & OTCFF_WRITE_GDEF) {
    // The glyphs' own GDEF data in the converter's order, as TrueType
    // generation writes it; the compiler's mark classes and sets join it.
    std::unordered_map<std::string_view, int32> byName;
    byName.reserve(size_t(std::max<int32>(font->GlyphCount(), 0)));
    for (int32 i = 0; i < font->GlyphCount(); ++i)
      if (const GLYPH* g = font->GetGlyph(i); g && g->GetName()) byName.emplace(g->GetName(), i);
    std::vector<int32> order(glyphOrder.size(), -1);
    for (size_t o = 0; o < glyphOrder.size(); ++o)
      if (auto it = byName.find(glyphOrder[o]); it != byName.end()) order[o] = it->second;
    const std::vector<uint8> built =
        BuildGdefTable(font, kGdefAllParts, order.data(), int32(order.size()));
    gdef = MergeGdefTables(built, gdef);
  }
  PutRawTable(ttf, TTK_GSUB, "GSUB", kept ? *tables.gsub : gsub);
  PutRawTable(ttf, TTK_GPOS, "GPOS", kept ? *tables.gpos : gpos);
  PutRawTable(ttf, TTK_GDEF, "GDEF", gdef);

  // The target is replaced only by the complete file.
  ATOMICFILE file(target);
  if (!file.IsOpen()) {
    errno = file.Error();
    return report.Fail(FileError(target));
  }
  int32 written;
  {
    TTF_FILE_BUFFERED out(file.TempPath().c_str(), O_RDWR | O_TRUNC);
    written = ttf.WriteTo(&out);
    if (out.Close() != 0 && written == 0) written = TTERR_SHORT;
  }
  if (written != 0) {
    file.Fail(EIO);
    return report.Fail("the OpenType font cannot be written: " + std::string(TTErrorText(written)) +
                       " [" + target + "]");
  }
  if (!file.Commit()) {
    errno = file.Error();
    return report.Fail(FileError(target));
  }
  return 1;
}
