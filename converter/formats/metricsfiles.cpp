/*
 * Reads and writes the metrics files that accompany a Type 1 font: AFM and INF as text, PFM as
 * little-endian binary with fixed offsets. ReadAFM and ReadPFM match glyphs by name through
 * NAME_INDEX and store widths in both the table and the program, kerning in the table alone. The
 * writers build the whole file in memory and pass it to Commit. Glyph positions are 1-based in
 * NAME_INDEX and codeTable, with 0 for none, but 0-based in the glyph vectors and kerning pairs.
 * WriteAFM sets the code range that WriteINF prints, so it has to run first.
 */
#include "converter/formats/metricsfiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "converter/app/converterlog.h"
#include "converter/app/settings.h"
#include "converter/formats/codepages.h"
#include "converter/formats/metricstable.h"
#include "converter/formats/t1program.h"
#include "model/base.h"
#include "platform/atomicfile.h"

namespace cvt {

namespace {

// Rights line for files of fonts that carry no notice.
const char kPlaceholderNotice[] = "All rights reserved.";

// The first glyph of each name: its 1-based position.
class NAME_INDEX {
 public:
  // Runs backwards so that the lowest position is stored last and wins for a repeated name: with A
  // at indexes 0 and 5 the map ends with 1. The added 1 leaves 0 free to mean "not found".
  explicit NAME_INDEX(const T1_PROGRAM& p) {
    for (size_t i = p.glyphs.size(); i-- > 0;) map_[p.glyphs[i].name] = int32(i + 1);
  }
  int32 Find(const std::string& name) const {
    auto it = map_.find(name);
    return it == map_.end() ? 0 : it->second;
  }

 private:
  std::unordered_map<std::string, int32> map_;
};

// The readers start from the program's bounding box.
void SetBox(METRICS_TABLE& table, const T1_PROGRAM& program) {
  table.bbox[0] = program.xMin;
  table.bbox[1] = program.yMin;
  table.bbox[2] = program.xMax;
  table.bbox[3] = program.yMax;
}

std::string Notice(const T1_PROGRAM& p) { return p.notices.empty() ? kPlaceholderNotice : p.notices.front(); }

// "%4.1f" in the C locale.
std::string Fixed1(double v) {
  // to_chars ignores the user's locale, so the decimal sign is a point. Padding to four characters
  // turns 0 into " 0.0", while -12 is already longer as "-12.0".
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  std::string s(buf, r.ptr);
  while (s.size() < 4) s.insert(s.begin(), ' ');
  return s;
}

// Lines of the text writers: each cut at 2047 characters, ended by CR LF.
struct LINES {
  std::string text;
  void Add(std::string line) {
    if (line.size() > kMaxLine) line.resize(kMaxLine);
    text += line;
    text += "\r\n";
  }
};

// The complete content goes out in one call, and a failure is logged here, so callers need only
// turn false into their own result code.
bool Commit(const std::string& path, const std::string& bytes, const char* kind) {
  if (ATOMICFILE::WriteFile(path, bytes)) return true;
  if (g_converterLog.IsEnabled()) g_converterLog.WriteFormat("- Error. Cannot write the %s file: %s", kind, path.c_str());
  return false;
}

// Low byte first: 0x0100 is stored as 00 01. The buffer must already reach past the offset, since
// nothing here grows it.
void Put16(std::vector<uint8>& b, size_t at, int32 v) {
  b[at] = uint8(v);
  b[at + 1] = uint8(v >> 8);
}
void Put32(std::vector<uint8>& b, size_t at, int64 v) {
  for (int i = 0; i < 4; i++) b[at + size_t(i)] = uint8(v >> (8 * i));
}
// Signed, as kerning and ascent need it: FF FF reads as -1 here and as 65535 through GetU16, which
// serves widths and counts.
int32 Get16(const uint8* p) { return int16(uint16(p[0] | p[1] << 8)); }
uint32 GetU16(const uint8* p) { return uint16(p[0] | p[1] << 8); }
uint32 Get32(const uint8* p) { return uint32(p[0]) | uint32(p[1]) << 8 | uint32(p[2]) << 16 | uint32(p[3]) << 24; }

// AFM widths are thousandths of the em. With scaleX 1/2048, 1229 units give 600.1, cut to 600;
// widths already in thousandths pass unchanged.
int32 AfmWidth(const T1_PROGRAM& p, int32 width) {
  if (!p.widthsInFontUnits) return width;
  return int32(std::trunc(width * 1000 * p.scaleX));
}

int32 Int(const char* text) { return int32(std::strtol(text, nullptr, 10)); }

bool IsBlankOrSemicolon(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ';'; }

// Semicolons separate like blanks and vanish, so "C 65 ; WX 722 ; N A ;" becomes the flat list C,
// 65, WX, 722, N, A. Runs of separators yield no empty words.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  size_t b = 0;
  while (b < line.size()) {
    while (b < line.size() && IsBlankOrSemicolon(line[b])) b++;
    size_t e = b;
    while (e < line.size() && !IsBlankOrSemicolon(line[e])) e++;
    if (e > b) out.push_back(line.substr(b, e - b));
    b = e;
  }
  return out;
}

}  // namespace

// ---- Shared pieces ----

int32 ReadTextLine(std::FILE* file, std::string* line, size_t max) {
  // Returns 1 only when the file ends before any character, so a last line without a line end
  // still counts. CR and LF each end a line, hence CR LF gives an extra empty line that callers
  // must tolerate. Characters beyond max are read and dropped, so the next call starts on a new
  // line.
  line->clear();
  int c = std::fgetc(file);
  if (c == EOF) return 1;
  while (c != EOF && c != '\r' && c != '\n') {
    if (line->size() < max) line->push_back(char(c));
    c = std::fgetc(file);
  }
  return 0;
}

// Skips blanks, control characters and bytes from 128 up, then takes a run of ASCII letters and
// digits. The position is left just behind the token for the caller to parse the value. Other
// punctuation stops it: at "(" the token is empty and the position stays there.
void ReadToken(const char** position, std::string* token) {
  const char* p = *position;
  while (*p && (uint8(*p) <= 32 || uint8(*p) >= 128)) p++;
  const char* b = p;
  while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9')) p++;
  token->assign(b, p);
  *position = p;
}

// Shortens to at most n characters, preferring capitals and digits because they mark the parts of
// a name. "HelveticaBoldOblique" with n = 8 has two of them after the H, so k = 2 and 8 - 1 - 2 =
// 5 places remain for others: "HelvetBO". Names that fit are kept, padded with underscores when
// fill is set. The work is done on a copy, so destination and name may be the same string.
int32 ShortenName(std::string* destination, const std::string& name, int32 n, bool fill, bool removeBlanks) {
  std::string s;
  for (char c : name)
    if (!removeBlanks || (uint8(c) > 32 && uint8(c) < 128)) s.push_back(c);
  if (n < 0) n = 0;
  if (int32(s.size()) <= n) {
    if (fill) s.resize(size_t(n), '_');
    *destination = s;
    return int32(s.size());
  }
  auto special = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  int32 c = 0;
  for (size_t i = 1; i < s.size(); i++) c += special(s[i]);
  // At most n - 2, so that beside the first character one place is left for an ordinary one.
  const int32 k = std::min(c, n - 2);
  std::string out;
  if (n > 0) out.push_back(s[0]);
  int32 specials = 0, others = 0;
  for (size_t i = 1; i < s.size() && int32(out.size()) < n; i++) {
    if (special(s[i]) && specials < k) {
      out.push_back(s[i]);
      specials++;
    } else if (others < n - 1 - k) {
      out.push_back(s[i]);
      others++;
    }
  }
  *destination = out;
  return int32(out.size());
}

std::string FindMetricsFile(const std::string& fontPath, const char* ext, const char* sub) {
  const size_t slash = fontPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "./" : fontPath.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? fontPath : fontPath.substr(slash + 1);
  const size_t dot = base.rfind('.');
  // A dot in first place belongs to the name and is not taken for the start of an extension.
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  std::string found = FindFileNoCase(folder, base + ext);
  // The font's own folder has precedence; the subfolder is tried only when nothing was found
  // there, and a null or empty sub turns that step off.
  if (found.empty() && sub && *sub) {
    const std::string subFolder = FindFileNoCase(folder, sub);
    if (!subFolder.empty()) found = FindFileNoCase(subFolder, base + ext);
  }
  return found;
}

// ---- AFM ----

int32 ReadAFM(METRICS_TABLE& table, const std::string& fontPath, T1_PROGRAM& program) {
  // Done before the lookup, so the table has a box even when the function returns with
  // kMetricsNoFile.
  SetBox(table, program);
  const std::string path = FindMetricsFile(fontPath, ".afm", "afm");
  std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (!f) return kMetricsNoFile;
  table.FillFromType1(program);
  const NAME_INDEX index(program);
  bool haveBox = false;
  int32 box[4] = {};
  int32 result = 0;
  std::string line, token;
  while (ReadTextLine(f, &line) == 0) {
    const char* p = line.c_str();
    ReadToken(&p, &token);
    if (token == "FontBBox") {
      // Counts only when all four numbers parse. The values serve the leading computed at the end
      // and are not copied to table.bbox.
      if (std::sscanf(p, "%i %i %i %i", &box[0], &box[1], &box[2], &box[3]) == 4) haveBox = true;
    } else if (token == "Ascender" || token == "Descender") {
      int v;
      if (std::sscanf(p, "%i", &v) != 1) continue;
      if (token == "Ascender") {
        program.ascender = int16(v);
        table.ascender = v;
      } else {
        program.descender = int16(v);
        table.descender = v;
      }
    } else if (token == "StartCharMetrics") {
      std::string name;
      int32 width = 0;
      bool ended = false;
      while (ReadTextLine(f, &line) == 0) {
        const auto words = Words(line);
        if (!words.empty() && words[0] == "EndCharMetrics") {
          ended = true;
          break;
        }
        // Each key also consumes its value, so a glyph named "B" or "C" is not mistaken for the
        // next key. The four numbers of a B box are skipped.
        for (size_t w = 0; w < words.size(); w++) {
          if (words[w] == "WX" && w + 1 < words.size()) width = Int(words[++w].c_str());
          else if (words[w] == "N" && w + 1 < words.size()) name = words[++w];
          else if (words[w] == "C" && w + 1 < words.size()) ++w;
          else if (words[w] == "B") w += 4;
        }
        // name and width outlive the line, so the empty line after a CR LF merely stores the same
        // width again. Names the program lacks are ignored.
        if (const int32 g = index.Find(name)) {
          program.glyphs[size_t(g - 1)].width = width;
          table.Entry(size_t(g - 1)).width = width;
        }
      }
      // A file that ends inside the section gives an error code, but the code after the loop still
      // closes the file and sets the leading.
      if (!ended) {
        result = kMetricsShortRead;
        break;
      }
    } else if (token == "StartKernPairs") {
      bool ended = false;
      while (ReadTextLine(f, &line) == 0) {
        const auto words = Words(line);
        // Without this test the empty line from a CR LF would end the section after its first
        // pair.
        if (words.empty()) continue;
        if (words[0] != "KPX") {
          ended = true;
          break;
        }
        if (words.size() < 4) continue;
        const int32 left = index.Find(words[1]), right = index.Find(words[2]);
        if (left && right) table.Entry(size_t(left - 1)).kerning.push_back({right - 1, Int(words[3].c_str())});
      }
      if (!ended) {
        result = kMetricsShortRead;
        break;
      }
    }
  }
  std::fclose(f);
  // Leading is the part of the box height above 1000, with a bottom above the baseline counted as
  // 0: from -250 to 950 it is 950 + 250 - 1000 = 200.
  const int32 leading = haveBox ? std::max(0, box[3] - std::min(box[1], 0) - 1000) : 0;
  program.lineGap = int16(leading);
  table.leading = leading;
  table.maxWidth = program.maxWidth;
  // The widths stored above are thousandths, so AfmWidth must not scale them again.
  program.widthsInFontUnits = false;
  return result;
}

// codeTable must have 256 entries, each a 1-based glyph position or 0 for an unused code. Besides
// writing, this sets firstCode and lastCode in the table, which stay -1 when no code has a glyph.
int32 WriteAFM(METRICS_TABLE& table, const std::string& path, const T1_PROGRAM& program, const int32* codeTable) {
  LINES out;
  auto num = [](int64 v) { return std::to_string(v); };
  out.Add("StartFontMetrics 2.0");
  out.Add("Comment " + Notice(program));
  out.Add("FullName " + program.fullName);
  out.Add("FontName " + program.fontName);
  out.Add("FamilyName " + program.familyName);
  out.Add("ItalicAngle " + Fixed1(program.italicAngle));
  out.Add(std::string("IsFixedPitch ") + (program.fixedPitch ? "true" : "false"));
  out.Add("CharacterSet Special");
  out.Add("FontBBox " + num(program.xMin) + " " + num(program.yMin) + " " + num(program.xMax) + " " +
          num(program.yMax));
  out.Add(std::string("EncodingScheme ") + (g_t1StandardEncoding ? "AdobeStandardEncoding" : "FontSpecific"));
  out.Add("CapHeight " + num(table.ascender));
  out.Add("UnderlinePosition " + num(program.underlinePosition));
  out.Add("UnderlineThickness " + num(program.underlineThickness));
  out.Add("Ascender " + num(table.ascender));
  out.Add("Descender " + num(table.descender));
  out.Add("XHeight " + num(table.ascender));
  const size_t n = program.glyphs.size();
  size_t counted = 0;
  // The header states the number of metric lines, and the two loops below write exactly one for
  // each glyph counted here.
  for (const T1_GLYPH& g : program.glyphs) counted += g.name != ".notdef";
  out.Add("StartCharMetrics " + num(int64(counted)));
  // A glyph's box: its own when the program was measured, else the font's.
  auto box = [&](const T1_GLYPH& g) {
    if (!program.boxesMeasured)
      return num(program.xMin) + " " + num(program.yMin) + " " + num(program.xMax) + " " + num(program.yMax);
    const double sx = 1000 * program.scaleX, sy = 1000 * program.scaleY;
    return num(RoundInt(g.xMin * sx)) + " " + num(RoundInt(g.yMin * sy)) + " " + num(RoundInt(g.xMax * sx)) + " " +
           num(RoundInt(g.yMax * sy));
  };
  auto metrics = [&](int32 code, const T1_GLYPH& g) {
    return "C " + num(code) + " ; WX " + num(AfmWidth(program, g.width)) + " ; N " + g.name + " ; B " + box(g) +
           " ;";
  };
  std::vector<bool> written(n, false);
  table.firstCode = table.lastCode = -1;
  // A glyph is listed once, under its lowest code, but its further codes still widen the range: a
  // glyph at 32 and 160 gets the line for C 32, while lastCode moves on to 160.
  for (int32 c = 0; c < 256; c++) {
    const int32 g = codeTable[c];
    if (g <= 0 || size_t(g) > n || program.glyphs[size_t(g - 1)].name == ".notdef") continue;
    if (table.firstCode == -1) table.firstCode = c;
    table.lastCode = c;
    if (written[size_t(g - 1)]) continue;
    out.Add(metrics(c, program.glyphs[size_t(g - 1)]));
    written[size_t(g - 1)] = true;
  }
  // Glyphs that no code reaches follow with code -1, the AFM mark for an unencoded glyph.
  for (size_t i = 0; i < n; i++)
    if (!written[i] && program.glyphs[i].name != ".notdef") out.Add(metrics(-1, program.glyphs[i]));
  out.Add("EndCharMetrics");
  if (table.CountKernPairs() != 0) {
    // The count precedes the pairs, so they are gone through twice with the same test. Pairs that
    // point outside the program are dropped, and if none is left the kerning section is omitted.
    int64 count = 0;
    for (size_t i = 0; i < table.glyphs.size(); i++)
      for (const METRICS_KERN_PAIR& p : table.glyphs[i].kerning)
        count += i < n && p.right >= 0 && size_t(p.right) < n;
    if (count > 0) {
      out.Add("StartKernData");
      out.Add("StartKernPairs " + num(count));
      for (size_t i = 0; i < table.glyphs.size() && i < n; i++)
        for (const METRICS_KERN_PAIR& p : table.glyphs[i].kerning)
          if (p.right >= 0 && size_t(p.right) < n)
            out.Add("KPX " + program.glyphs[i].name + " " + program.glyphs[size_t(p.right)].name + " " + num(p.value));
      out.Add("EndKernPairs");
      out.Add("EndKernData");
    }
  }
  out.Add("EndFontMetrics");
  return Commit(path, out.text, "AFM") ? 0 : kMetricsNoFile;
}

// ---- PFM ----

int32 ReadPFM(METRICS_TABLE& table, const std::string& fontPath, T1_PROGRAM& program, int32* style) {
  SetBox(table, program);
  const std::string path = FindMetricsFile(fontPath, ".pfm", "pfm");
  std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (!f) return kMetricsNoFile;
  // Reads n bytes at an offset; what is not there stays zero.
  bool shortRead = false;
  // Zero-filling lets the fields of a cut-off file be parsed without range checks; callers compare
  // the returned size to notice it. The offset is clamped because long may have just 32 bits,
  // where a larger value would turn negative.
  auto readAt = [&](uint64 at, size_t n, std::vector<uint8>* out) {
    out->assign(n, 0);
    if (std::fseek(f, long(std::min<uint64>(at, 0x7FFFFFFF)), SEEK_SET) != 0) return size_t(0);
    return std::fread(out->data(), 1, n, f);
  };
  std::vector<uint8> h;
  if (readAt(0, 117, &h) < 117) shortRead = true;
  const int32 first = h[95], last = h[96];
  if (last < first) {
    std::fclose(f);
    return kMetricsNoCodes;
  }
  const uint32 type = GetU16(&h[66]);
  const int32 charset = h[85];
  std::vector<std::string> names(256);
  // Character codes are turned into glyph names by the font's own encoding in these cases,
  // otherwise by standard table 1. If that table is missing the names stay empty and their codes
  // are skipped below.
  const bool own = charset == 2 || charset == 128 || charset == 178 || charset == 180 || charset == 200 ||
                   program.encodingForm == 1;
  const STANDARD_ENCODINGS::TABLE* standard = StandardEncodings().Get(1);
  for (int c = 0; c < 256; c++)
    names[size_t(c)] = own ? program.encoding[c].name : standard ? (*standard)[size_t(c)].name : std::string();
  const size_t w = size_t(last - first + 1);
  std::vector<uint8> ext(30, 0), widths;
  if (type == 0x0081) {
    if (readAt(117, 30, &ext) < 30) shortRead = true;
    // One entry more than the w widths is requested, but its absence is no error: only fewer than
    // 2 * w bytes count as short.
    const size_t got = readAt(Get32(&ext[6]), 2 * w + 2, &widths);
    if (got < 2 * w) shortRead = true;
  } else if (type == 0x0080) {
    // In this type the widths directly follow the header, with one extra entry before the
    // extension. Codes 32 to 255 give w = 224 and put the extension at 117 + 448 + 2 = 567.
    if (readAt(117, 2 * w, &widths) < 2 * w) shortRead = true;
    if (readAt(117 + 2 * w + 2, 30, &ext) < 30) shortRead = true;
  } else {
    widths.assign(2 * w + 2, 0);
  }
  program.ascender = int16(Get16(&h[74]));
  table.ascender = program.ascender;
  // A provisional value of -200 or lower: yMin -150 gives -200, yMin -230 stays. It is replaced
  // further down when the file has an extended metrics block.
  program.descender = program.yMin <= -200 ? program.yMin : int16(-200);
  table.descender = program.descender;
  program.lineGap = int16(Get16(&h[76]));
  table.leading = program.lineGap;
  // Bit 1 stands for bold, bit 2 for italic, the same coding WritePFM takes in styleBits.
  if (style) *style = (Get16(&h[83]) > 400 ? 1 : 0) | (h[80] != 0 ? 2 : 0);
  table.FillFromType1(program);
  const NAME_INDEX index(program);
  for (int32 c = first; c <= last; c++) {
    const int32 g = names[size_t(c)].empty() ? 0 : index.Find(names[size_t(c)]);
    if (!g) continue;
    const int32 width = int32(GetU16(&widths[2 * size_t(c - first)]));
    program.glyphs[size_t(g - 1)].width = width;
    table.Entry(size_t(g - 1)).width = width;
  }
  table.maxWidth = program.maxWidth;
  std::vector<uint8> text;
  readAt(Get32(&h[105]), 255, &text);
  // 255 bytes are read whatever the name's length, so it ends at the first zero byte, or at 255 if
  // there is none.
  program.menuName = std::string(reinterpret_cast<const char*>(text.data()),
                                 strnlen(reinterpret_cast<const char*>(text.data()), text.size()));
  const uint32 etmOffset = Get32(&ext[2]);
  if (etmOffset != 0) {
    std::vector<uint8> etm;
    if (readAt(etmOffset, 52, &etm) < 52) shortRead = true;
    // The block stores the depth below the baseline as a positive number, while the program and
    // table keep it negative.
    program.descender = int16(-Get16(&etm[20]));
    table.descender = program.descender;
  }
  const uint32 kernAt = Get32(&ext[14]);
  if (kernAt != 0) {
    size_t pairs = 0;
    uint64 at = kernAt;
    if (type == 0x0081) {
      std::vector<uint8> count;
      if (readAt(kernAt, 2, &count) < 2) shortRead = true;
      pairs = GetU16(count.data());
      at += 2;
    } else if (type == 0x0080 && etmOffset != 0) {
      std::vector<uint8> etm;
      readAt(etmOffset, 52, &etm);
      pairs = GetU16(&etm[48]) / 4;
    }
    std::vector<uint8> data;
    // Kerning is taken whole or not at all. The widths have already been replaced by this point,
    // so the unit flag must be cleared on this way out too.
    if (readAt(at, 4 * pairs, &data) < 4 * pairs) {
      std::fclose(f);
      program.widthsInFontUnits = false;
      return kMetricsShortRead;
    }
    for (size_t i = 0; i < pairs; i++) {
      const uint8* p = &data[4 * i];
      const int32 a = names[p[0]].empty() ? 0 : index.Find(names[p[0]]);
      const int32 b = names[p[1]].empty() ? 0 : index.Find(names[p[1]]);
      if (a && b) table.Entry(size_t(a - 1)).kerning.push_back({b - 1, Get16(p + 2)});
    }
  }
  std::fclose(f);
  program.widthsInFontUnits = false;
  // 1 means that some part was cut off and its missing bytes were read as zeros; the rest has been
  // stored.
  return shortRead ? 1 : 0;
}

int32 WritePFM(METRICS_TABLE& table, const std::string& path, const T1_PROGRAM& program, const int32* codeTable,
               int32 styleBits, int32 charset) {
  const size_t n = program.glyphs.size();
  bool has[256];
  for (int c = 0; c < 256; c++) {
    const int32 g = codeTable[c];
    has[c] = g > 0 && size_t(g) <= n && program.glyphs[size_t(g - 1)].name != ".notdef";
  }
  // The starting values cover the codes the loops leave out: a lone glyph at 255 keeps first =
  // 255, one at 0 keeps last = 0. With no glyph at all last is below first, which the next test
  // catches.
  int32 first = 255, last = 0;
  for (int c = 0; c < 255; c++)
    if (has[c]) {
      first = c;
      break;
    }
  for (int c = 255; c >= 1; c--)
    if (has[c]) {
      last = c;
      break;
    }
  if (last < first) {
    if (g_converterLog.IsEnabled()) g_converterLog.WriteFormat("- No glyph to write to the PFM file: %s", path.c_str());
    return kMetricsNoCodes;
  }
  std::string face;
  ShortenName(&face, g_converterSettings.MenuIsFam ? program.familyName : program.fullName, 31, false, true);
  const std::string& fontName = program.fontName;
  // The fixed part is 199 bytes and "PostScript" with its zero takes 11, so the face name starts
  // at 210. With a face of 3 characters and a font name of 8, the font name is at 214, the widths
  // at 223 and, for codes 32 to 255, the pairs at 223 + 448 = 671. The appends at the end must
  // keep this order.
  const int64 driverInfo = 210 + int64(face.size()) + 1;
  const int64 extentTable = driverInfo + int64(fontName.size()) + 1;
  int64 pairTable = extentTable + 2 * int64(last - first + 1);

  // Kerning pairs by code, sorted by the second code, then the first.
  struct PAIR {
    uint8 a, b;
    int32 value;
  };
  std::vector<PAIR> pairs;
  if (table.CountKernPairs() != 0) {
    // A left glyph with several codes gives a pair for each of them, whereas a right glyph is
    // entered only under its lowest code in the range.
    for (int32 c = first; c <= last; c++) {
      const int32 g = codeTable[c];
      if (g <= 0 || size_t(g) > table.glyphs.size()) continue;
      for (const METRICS_KERN_PAIR& p : table.glyphs[size_t(g - 1)].kerning)
        for (int32 k = first; k <= last; k++)
          if (codeTable[k] == p.right + 1) {
            pairs.push_back({uint8(c), uint8(k), p.value});
            break;
          }
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const PAIR& x, const PAIR& y) {
      // The key puts the second code in the high byte: first 65 and second 86 give 86 * 256 + 65 =
      // 22081.
      return (x.b << 8 | x.a) < (y.b << 8 | y.a);
    });
  }
  // Computed before pairTable is cleared, because the two-byte pair count is written even when
  // there are no pairs. The zero offset then tells ReadPFM that there is no kerning.
  const int64 size = pairTable + 2 + 4 * int64(pairs.size());
  if (pairs.empty()) pairTable = 0;
  const int32 leading = std::max(0, int32(program.yMax) - std::min<int32>(program.yMin, 0) - 1000);
  table.leading = leading;

  // The fixed part starts as zeros, so fields not set below read as 0 and a notice shorter than 60
  // bytes is zero-padded.
  std::vector<uint8> b(199, 0);
  Put16(b, 0, 0x0100);
  Put32(b, 2, size);
  const std::string notice = Notice(program);
  std::memcpy(&b[6], notice.data(), std::min<size_t>(60, notice.size()));
  Put16(b, 66, 0x0081);
  Put16(b, 68, 10);
  Put16(b, 70, 300);
  Put16(b, 72, 300);
  Put16(b, 74, table.ascender);
  Put16(b, 76, leading);
  Put16(b, 78, 0);
  b[80] = (styleBits & 2) ? 1 : 0;
  Put16(b, 83, (styleBits & 1) ? 700 : 400);
  b[85] = uint8(charset);
  Put16(b, 86, 0);
  Put16(b, 88, int32(program.yMax) - program.yMin);
  b[90] = program.fixedPitch ? 0x50 : 0x51;
  Put16(b, 91, program.avgWidth);
  Put16(b, 93, table.maxWidth);
  b[95] = uint8(first);
  b[96] = uint8(last);
  Put32(b, 101, 199);
  Put32(b, 105, 210);
  Put16(b, 117, 30);
  Put32(b, 119, 147);
  Put32(b, 123, extentTable);
  Put32(b, 127, 0);
  Put32(b, 131, pairTable);
  Put32(b, 135, 0);
  Put32(b, 139, driverInfo);
  Put32(b, 143, 0);
  const int32 asc = table.ascender;
  const int32 up = program.underlinePosition, ut = program.underlineThickness;
  // Entry i lands at byte 2 * i of the block, so order is the format. ReadPFM finds the descent at
  // byte 20, entry 10, and entry 0 is the block's own size of 52. The slant is in tenths of a
  // degree with the sign turned: -12 gives 120.
  const int32 etm[26] = {52,
                         240,
                         0,
                         1000,
                         3,
                         1000,
                         1000,
                         asc,
                         asc,
                         asc,
                         -table.descender,
                         int32(std::ceil(program.italicAngle * -10 - 0.5)),
                         -500,
                         250,
                         500,
                         500,
                         -up,
                         ut,
                         -(up / 2),
                         -up,
                         ut / 2,
                         ut / 2,
                         (asc - ut) / 2,
                         ut,
                         int32(pairs.size()),
                         0};
  for (int i = 0; i < 26; i++) Put16(b, 147 + size_t(2 * i), etm[i]);
  auto text = [&](const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
  };
  text("PostScript");
  text(face);
  text(fontName);
  for (int32 c = first; c <= last; c++) {
    const int32 g = codeTable[c];
    // Codes in the range without a glyph get the average width, since the table is addressed by
    // code minus first and cannot have gaps. Testing has[c] first keeps an unused code from
    // indexing the glyphs.
    const int32 width = has[c] && size_t(g) <= table.glyphs.size() ? table.glyphs[size_t(g - 1)].width : program.avgWidth;
    b.push_back(uint8(width));
    b.push_back(uint8(width >> 8));
  }
  b.push_back(uint8(pairs.size()));
  b.push_back(uint8(pairs.size() >> 8));
  for (const PAIR& p : pairs) {
    b.push_back(p.a);
    b.push_back(p.b);
    b.push_back(uint8(p.value));
    b.push_back(uint8(p.value >> 8));
  }
  return Commit(path, std::string(b.begin(), b.end()), "PFM") ? 0 : kMetricsNoFile;
}

// ---- INF ----

int32 ReadINF(const std::string& fontPath, T1_PROGRAM& program, int32* style) {
  // Looks only beside the font, with no subfolder.
  const std::string path = FindMetricsFile(fontPath, ".inf", nullptr);
  std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (!f) return kMetricsNoFile;
  if (style) *style = 0;
  std::string line, token;
  // Gives the text between the first "(" and the next ")", or up to the line's end if none closes,
  // at most 255 characters. Without "(" the result is empty: the field is then cleared.
  auto parenthesised = [](const std::string& l) {
    const size_t open = l.find('(');
    if (open == std::string::npos) return std::string();
    const size_t close = l.find(')', open + 1);
    return l.substr(open + 1, std::min<size_t>(close == std::string::npos ? std::string::npos : close - open - 1, 255));
  };
  while (ReadTextLine(f, &line) == 0) {
    const char* p = line.c_str();
    ReadToken(&p, &token);
    if (token == "VPStyle") {
      while (*p == ' ' || *p == '\t') p++;
      // The index is the style value: 1 bold, 2 italic, 3 both, as in ReadPFM. The rest of the
      // line must match exactly; anything else leaves the 0 set at the start.
      static const char* const kStyles[] = {"(N)", "(B)", "(I)", "(T)"};
      for (int32 i = 0; i < 4; i++)
        if (std::strcmp(p, kStyles[i]) == 0 && style) *style = i;
    } else if (token == "AppleName" || token == "MSMenuName") {
      std::string& field = token == "AppleName" ? program.appleName : program.menuName;
      field = parenthesised(line);
    } else if (token == "AppleFONDID") {
      int v;
      if (std::sscanf(p, "%d", &v) == 1) program.macFamilyId = uint16(v);
    }
  }
  std::fclose(f);
  return 0;
}

int32 WriteINF(const METRICS_TABLE& table, const std::string& path, const T1_PROGRAM& program, int32 style,
               int32 charset) {
  LINES out;
  out.Add("FontName (" + program.fontName + ")");
  out.Add("FullName (" + program.fullName + ")");
  out.Add("FamilyName (" + program.familyName + ")");
  if (!program.menuName.empty()) out.Add("AppleName (" + program.menuName + ")");
  if (program.macFamilyId != 0) out.Add("AppleFONDID " + std::to_string(program.macFamilyId));
  // Only whole degrees are written, cut towards zero: -12.5 becomes -12.
  out.Add("ItalicAngle " + std::to_string(int64(std::trunc(program.italicAngle))));
  out.Add(std::string("isFixedPitch ") + (program.fixedPitch ? "true" : "false"));
  out.Add("Pi true");
  out.Add("Serif true");
  out.Add(std::string("CharacterSet (") + (g_t1StandardEncoding ? "isoadobe" : "custom") + ")");
  out.Add(std::string("Encoding (") + (g_t1StandardEncoding ? "StandardEncoding" : "SpecificEncoding") + ")");
  out.Add("CapHeight " + std::to_string(table.ascender));
  out.Add("UnderlinePosition " + std::to_string(program.underlinePosition));
  out.Add("UnderlineThickness " + std::to_string(program.underlineThickness));
  // With family menu names, the members of a family share one name and are told apart by the
  // VPStyle letter. Otherwise the name comes from the full name, cut to 31 characters, and the
  // style is always N.
  if (g_converterSettings.MenuIsFam) {
    out.Add("MSMenuName (" + program.familyName + ")");
    out.Add("VPMenuName (" + program.familyName + ")");
    out.Add("WORDMenuName (" + program.familyName + ")");
    const char letter = style == 1 ? 'B' : style == 2 ? 'I' : style == 3 ? 'T' : 'N';
    out.Add(std::string("VPStyle (") + letter + ")");
  } else {
    std::string m;
    ShortenName(&m, program.fullName, 31, false, false);
    std::string word = m;
    std::replace(word.begin(), word.end(), ' ', '_');
    out.Add("MSMenuName (" + m + ")");
    out.Add("VPMenuName (" + m + ")");
    out.Add("WORDMenuName (" + word + ")");
    out.Add("VPStyle (N)");
  }
  out.Add("WindowsCharSet " + std::to_string(charset));
  // Both stay -1 if WriteAFM met no encoded glyph, and the two lines are then left out.
  if (table.firstCode != -1 && table.lastCode != -1) {
    out.Add("WindowsFirstChar " + std::to_string(table.firstCode));
    out.Add("WindowsLastChar " + std::to_string(table.lastCode));
  }
  Commit(path, out.text, "INF");
  return 0;
}

}  // namespace cvt
