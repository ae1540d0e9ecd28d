// Reading and writing AFM files.
#include "formats/postscript/afm.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/postscript/t1metricsset.h"
#include "model/encoding.h"
#include "model/panose.h"
#include "model/strings.h"
#include "platform/atomicfile.h"

namespace {

constexpr int kLineSize = 1024;
constexpr size_t kWordSize = 255;

// The next blank-separated word; longer words keep their first 255
// characters.
bool ReadWord(iafmstream& s, std::string* word) {
  if (!(s >> *word)) return false;
  if (word->size() > kWordSize) word->resize(kWordSize);
  return true;
}

// Tokens of a metrics line: blanks and semicolons separate them.
std::vector<std::string> Tokens(const char* line) {
  std::vector<std::string> out;
  std::string cur;
  for (const char* p = line; *p; ++p) {
    if (*p == ' ' || *p == ';') {
      if (!cur.empty()) out.push_back(cur), cur.clear();
    } else {
      cur += *p;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// An integer as C's %i reads it (0x hexadecimal, leading 0 octal), or in
// decimal; clamped to 32 bits.
int32 ToInt(const std::string& t, int base) {
  long long v = std::strtoll(t.c_str(), nullptr, base);
  return int32(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

int16 ToInt16(const std::string& t) { return int16(std::clamp<int32>(ToInt(t, 10), INT16_MIN, INT16_MAX)); }

template <typename T>
bool ReadNumber(iafmstream& s, T* out) {
  long long v;
  if (!(s >> v)) return false;
  *out = T(std::clamp<long long>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  return true;
}

bool Keyword(const std::string& word, int keyword) {
  return FONTMETRICS::FindAfmKeyword(word.c_str()) == keyword;
}

// A text value on one line of the file: line ends and other control
// characters inside it would break the file.
std::string OneLine(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s)
    if (uint8(c) < 32) c = ' ';
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// Input stream

iafmstream::iafmstream(const char* path) {
  if (path) open(path, std::ios::in | std::ios::binary);
  imbue(std::locale::classic());
}

void iafmstream::ReadLine(char* buffer, int size) {
  if (!buffer || size <= 0) return;
  buffer[0] = 0;
  if (fail()) return;
  int n = 0;
  while (n < size - 1) {
    int c = get();
    if (c == EOF) break;
    if (c == '\r') {
      if (peek() == '\n') get();
      break;
    }
    if (c == '\n') break;
    if (n == 0 && (c <= 32 || c >= 128)) continue;
    buffer[n++] = char(c);
  }
  buffer[n] = 0;
}

// ---------------------------------------------------------------------------
// Reading

bool FindGlyphMetrics(const FONTMETRICS* metrics, const char* name, int32* index) {
  if (index) *index = -1;
  if (!name) return false;
  for (int32 i = 0; i < metrics->GlyphCount(); ++i) {
    const GLYPHMETRICS* g = metrics->glyphs[i].get();
    if (g && g->name && std::strcmp(g->name.get(), name) == 0) {
      if (index) *index = i;
      return true;
    }
  }
  return false;
}

int ReadAFM(FONTMETRICS* metrics, const char* path) {
  iafmstream s(path);
  if (!s.is_open()) return 0;
  char line[kLineSize];
  std::string word;
  auto restOfLine = [&](std::unique_ptr<char[]>* field) {
    s.ReadLine(line, kLineSize);
    SetString(field, line);
  };
  // Kerning lines name glyphs; the first entry of each name counts, as
  // FindGlyphMetrics finds it. A map keeps large files linear; glyphs read
  // since the last kerning section are added to it, never the whole list
  // again.
  std::unordered_map<std::string, int32> byName;
  int32 indexed = 0;
  auto indexNames = [&]() {
    for (; indexed < metrics->GlyphCount(); ++indexed)
      if (metrics->glyphs[indexed] && metrics->glyphs[indexed]->name)
        byName.emplace(metrics->glyphs[indexed]->name.get(), indexed);
  };
  // The pairs of each left glyph in file order, set once at the end so that
  // many pairs of one glyph cost no search each.
  std::unordered_map<int32, std::vector<std::pair<int32, int32>>> pairs;

  while (s.good()) {
    if (!ReadWord(s, &word)) break;
    switch (FONTMETRICS::FindAfmKeyword(word.c_str())) {
      case AFM_COMMENT:
        if (!ReadWord(s, &word)) break;
        if (word == "Copyright") {
          restOfLine(&metrics->notice);
        } else if (word == "UniqueID") {
          ReadNumber(s, &metrics->unique_id);
        } else {
          s.ReadLine(line, kLineSize);
        }
        break;
      case AFM_VERSION:
        restOfLine(&metrics->version);
        break;
      case AFM_NOTICE:
        restOfLine(&metrics->notice);
        break;
      case AFM_FONTBBOX: {
        double b[4];
        if (s >> b[0] >> b[1] >> b[2] >> b[3]) {
          int16* box[4] = {&metrics->master.bbox[0], &metrics->master.bbox[1],
                           &metrics->master.bbox[2], &metrics->master.bbox[3]};
          for (int k = 0; k < 4; ++k) *box[k] = int16(std::clamp<int32>(RoundInt(b[k]), INT16_MIN, INT16_MAX));
        }
        break;
      }
      case AFM_FONTNAME:
        restOfLine(&metrics->font_name);
        break;
      case AFM_FULLNAME:
        restOfLine(&metrics->full_name);
        SetString(&metrics->mac_compatible, metrics->full_name.get());
        break;
      case AFM_FAMILYNAME:
        restOfLine(&metrics->family_name);
        SetString(&metrics->menu_name, metrics->family_name.get());
        SetString(&metrics->apple_name, metrics->family_name.get());
        break;
      case AFM_WEIGHT:
        if (ReadWord(s, &word)) SetString(&metrics->weight, word.c_str());
        break;
      case AFM_ITALICANGLE: {
        double a;
        if (s >> a) metrics->italic_angle = a;
        break;
      }
      case AFM_ISFIXEDPITCH:
        if (ReadWord(s, &word)) {
          metrics->is_fixed_pitch = strcasecmp(word.c_str(), "true") == 0 ? 1 : 0;
          if (metrics->is_fixed_pitch) metrics->panose[kPanoseProportion] = kPanoseMonospaced;
        }
        break;
      case AFM_UNDERLINEPOSITION:
        ReadNumber(s, &metrics->underline_position);
        break;
      case AFM_UNDERLINETHICKNESS:
        ReadNumber(s, &metrics->underline_thickness);
        break;
      case AFM_CAPHEIGHT:
        ReadNumber(s, &metrics->master.cap_height);
        break;
      case AFM_XHEIGHT:
        ReadNumber(s, &metrics->master.x_height);
        break;
      case AFM_DESCENDER:
        ReadNumber(s, &metrics->master.descender);
        break;
      case AFM_ASCENDER:
        ReadNumber(s, &metrics->master.ascender);
        break;
      case AFM_ENCODINGSCHEME:
        if (ReadWord(s, &word)) {
          const int k = FONTMETRICS::FindAfmKeyword(word.c_str());
          // Both words name Adobe's standard encoding, which is number 2
          // among the encoding files (number 1 is the program's own
          // default); written back, the codes stay where they were.
          if (k == AFM_STANDARDENCODING || k == AFM_ADOBESTANDARDENCODING) {
            metrics->encodingId = ENCODINGLIST::kEncodingAdobeStandard;
            metrics->ms_charset = FONTINFO::kCharsetAnsi;
          } else if (k == AFM_FONTSPECIFIC) {
            metrics->encodingId = 0;
            metrics->ms_charset = FONTINFO::kCharsetBitstream;
          }
        }
        break;
      case AFM_STARTCHARMETRICS:
        s.ReadLine(line, kLineSize);  // the count is not needed
        while (s.good()) {
          s.ReadLine(line, kLineSize);
          if (!line[0]) continue;
          std::vector<std::string> t = Tokens(line);
          if (t.empty() || Keyword(t[0], AFM_ENDCHARMETRICS)) break;
          GLYPHMETRICS* g = metrics->AddGlyph();
          int32 code = -1;
          for (size_t k = 0; k < t.size(); ++k) {
            const int kw = FONTMETRICS::FindAfmKeyword(t[k].c_str());
            if (kw == AFM_C && k + 1 < t.size()) {
              code = ToInt(t[++k], 0);
            } else if (kw == AFM_WX && k + 1 < t.size()) {
              g->width = ToInt(t[++k], 10);
            } else if (kw == AFM_N && k + 1 < t.size()) {
              SetString(&g->name, t[++k].c_str());
            } else if (kw == AFM_B && k + 4 < t.size()) {
              g->bbox.xmin = ToInt16(t[k + 1]);
              g->bbox.ymin = ToInt16(t[k + 2]);
              g->bbox.xmax = ToInt16(t[k + 3]);
              g->bbox.ymax = ToInt16(t[k + 4]);
              k += 4;
            }
          }
          if (code >= 0 && code < metrics->encodingSize && code < metrics->encoding.Count() &&
              g->name)
            metrics->encoding.SetName(code, g->name.get());
        }
        break;
      case AFM_STARTKERNPAIRS:
        s.ReadLine(line, kLineSize);
        indexNames();
        while (s.good()) {
          s.ReadLine(line, kLineSize);
          if (!line[0]) continue;
          std::vector<std::string> t = Tokens(line);
          if (t.empty() || !Keyword(t[0], AFM_KPX)) break;
          if (t.size() < 4) continue;
          auto left = byName.find(t[1]);
          auto right = byName.find(t[2]);
          if (left == byName.end() || right == byName.end()) continue;
          pairs[left->second].emplace_back(right->second, ToInt(t[3], 0));
        }
        break;
      default:  // known or not, the rest of the line goes
        s.ReadLine(line, kLineSize);
        break;
    }
  }
  for (auto& [left, list] : pairs) metrics->glyphs[left]->SetKernPairs(list);
  return s.bad() ? 4 : 0;
}

// ---------------------------------------------------------------------------
// Writing

int WriteAFM(FONTMETRICS* metrics, const char* path, uint32 flags) {
  if (!path) return FONTMETRICS::kMetricsFileError;
  std::string out;
  auto line = [&](const std::string& text) {
    out += text;
    out += "\r\n";
  };
  auto kw = [](int k) { return std::string(FONTMETRICS::AfmKeyword(k)); };
  auto num = [](int64 v) { return std::to_string(v); };

  line(kw(AFM_STARTFONTMETRICS) + " 2.0");
  if (metrics->notice)
    line(kw(AFM_COMMENT) + " " + kw(AFM_COPYRIGHT) + " " + OneLine(metrics->notice.get()));
  if (metrics->unique_id > 0)
    line(kw(AFM_COMMENT) + " " + kw(AFM_UNIQUEID) + " " + num(metrics->unique_id));
  {
    std::string p = kw(AFM_COMMENT) + " " + kw(AFM_PANOSE);
    for (uint8 b : metrics->panose) p += " " + num(b);
    line(p);
  }
  if (metrics->full_name) line(kw(AFM_FULLNAME) + " " + OneLine(metrics->full_name.get()));
  if (metrics->font_name) line(kw(AFM_FONTNAME) + " " + OneLine(metrics->font_name.get()));
  if (const char* family =
          metrics->family_name.get() ? metrics->family_name.get() : metrics->pref_family_name.get())
    line(kw(AFM_FAMILYNAME) + " " + OneLine(family));
  if (metrics->weight) line(kw(AFM_WEIGHT) + " " + OneLine(metrics->weight.get()));
  // The model's copyright text is the AFM notice.
  if (metrics->copyright) line(kw(AFM_NOTICE) + " " + OneLine(metrics->copyright.get()));
  if (metrics->version) line(kw(AFM_VERSION) + " " + OneLine(metrics->version.get()));
  line(kw(AFM_ISFIXEDPITCH) + " " + (metrics->is_fixed_pitch ? "true" : "false"));
  {
    char angle[64];
    auto r = std::to_chars(angle, angle + sizeof angle - 1, metrics->italic_angle,
                           std::chars_format::fixed, 2);
    *r.ptr = 0;
    line(kw(AFM_ITALICANGLE) + " " + angle);
  }
  line(kw(AFM_FONTBBOX) + " " + num(metrics->master.bbox[0]) + " " + num(metrics->master.bbox[1]) +
       " " + num(metrics->master.bbox[2]) + " " + num(metrics->master.bbox[3]));
  line(kw(AFM_ASCENDER) + " " + num(metrics->master.ascender));
  line(kw(AFM_DESCENDER) + " " + num(metrics->master.descender));
  line(kw(AFM_XHEIGHT) + " " + num(metrics->master.x_height));
  line(kw(AFM_CAPHEIGHT) + " " + num(metrics->master.cap_height));
  line(kw(AFM_UNDERLINEPOSITION) + " " + num(metrics->underline_position));
  line(kw(AFM_UNDERLINETHICKNESS) + " " + num(metrics->underline_thickness));
  if (metrics->stem_snap_h_num > 0) line("StdHW " + num(metrics->master.stem_snap_h[0]));
  if (metrics->stem_snap_v_num > 0) line("StdVW " + num(metrics->master.stem_snap_v[0]));

  // Encoding scheme and the encoding that gives the codes.
  bool standard = metrics->encodingId == ENCODINGLIST::kEncodingStandard ||
                  metrics->encodingId == ENCODINGLIST::kEncodingAdobeStandard;
  switch (flags & metricsfile::kMetricsEncodingBits) {
    case metricsfile::kMetricsStandardOn: standard = true; break;
    case metricsfile::kMetricsStandardByFont: break;
    default: standard = false; break;
  }
  if (metrics->ms_charset != 0) standard = false;
  line(kw(AFM_ENCODINGSCHEME) + " " +
       (standard                                           ? kw(AFM_ADOBESTANDARDENCODING)
        : metrics->ms_charset == FONTINFO::kCharsetRussian ? std::string("AdobeStandardCyrillic")
                                                           : kw(AFM_FONTSPECIFIC)));
  ENCODING loaded;
  const ENCODING* working = &metrics->encoding;
  if (metrics->encodingId != 0 && metrics->ms_charset == 0) {
    const int32 number = standard && metrics->encodingId != ENCODINGLIST::kEncodingAdobeStandard
                             ? ENCODINGLIST::kEncodingStandard
                             : metrics->encodingId;
    if (!ENCODINGLIST::LoadByNumber(&loaded, number, false))
      ENCODINGLIST::LoadByNumber(&loaded, ENCODINGLIST::kEncodingStandard, true);
    working = &loaded;
  }

  const int32 n = metrics->GlyphCount();
  auto nameOf = [&](int32 i) -> const char* {
    const GLYPHMETRICS* g = i >= 0 && i < n ? metrics->glyphs[i].get() : nullptr;
    return g && g->name ? g->name.get() : ".notdef";
  };
  // Keyed by views of the records' own names, which outlive the map.
  std::unordered_map<std::string_view, int32> firstByName;
  firstByName.reserve(size_t(n));
  for (int32 i = 0; i < n; ++i)
    if (metrics->glyphs[i] && metrics->glyphs[i]->name)
      firstByName.emplace(metrics->glyphs[i]->name.get(), i);
  auto find = [&](const char* name) {
    auto it = name ? firstByName.find(name) : firstByName.end();
    return it == firstByName.end() ? -1 : it->second;
  };
  std::vector<int32> byCode(256, -1);
  std::vector<char> marked(size_t(n), 0);
  for (int32 code = 0; code < 256; ++code) {
    int32 i = find(working->GetName(code));
    if (i >= 0) byCode[size_t(code)] = i, marked[size_t(i)] = 1;
  }
  const ENCODING_INDEX workingCodes(working);
  for (int32 i = 0; i < n; ++i) {
    if (marked[size_t(i)] || !metrics->glyphs[i] || !metrics->glyphs[i]->name) continue;
    const int32 code = workingCodes.Find(metrics->glyphs[i]->name.get());
    if (code >= 0 && code < 256) {
      byCode[size_t(code)] = i;
      marked[size_t(i)] = 1;
    }
  }

  // Unencoded entries: the record's own encoding order first, then names.
  std::vector<int32> codeInOwn(size_t(n), -1);
  const ENCODING_INDEX ownCodes(&metrics->encoding);
  for (int32 i = 0; i < n; ++i)
    codeInOwn[size_t(i)] =
        ownCodes.Find(metrics->glyphs[i] ? metrics->glyphs[i]->name.get() : nullptr);
  std::vector<int32> order(static_cast<size_t>(n));
  for (int32 i = 0; i < n; ++i) order[size_t(i)] = i;
  // .notdef goes last (and is not listed); known once for each glyph.
  std::vector<char> notdefAt(size_t(n), 0);
  for (int32 i = 0; i < n; ++i) notdefAt[size_t(i)] = std::strcmp(nameOf(i), ".notdef") == 0;
  auto last = [&](int32 i) { return notdefAt[size_t(i)] != 0; };
  std::stable_sort(order.begin(), order.end(), [&](int32 a, int32 b) {
    const bool la = last(a), lb = last(b);
    if (la || lb) return !la && lb;
    const int32 ca = codeInOwn[size_t(a)], cb = codeInOwn[size_t(b)];
    if ((ca >= 0) != (cb >= 0)) return ca >= 0;
    if (ca >= 0) return ca < cb;
    return std::strcmp(nameOf(a), nameOf(b)) < 0;
  });

  // The character lines, appended to one text (a font has thousands). The
  // parts before and after the name are made in a buffer each, which holds
  // them whole: the keywords are one or two letters, a number at most 20
  // characters.
  const std::string cWord = kw(AFM_C), wxWord = kw(AFM_WX), nWord = kw(AFM_N), bWord = kw(AFM_B);
  std::string chars;
  chars.reserve(size_t(n) * 48);
  int64 charCount = 0;
  struct PIECE {
    char text[256];
    char* end = text;
    void Add(std::string_view s) {
      const size_t k = std::min(s.size(), size_t(text + sizeof text - end));
      std::memcpy(end, s.data(), k);
      end += k;
    }
    void Add(int64 v) {
      const auto r = std::to_chars(end, text + sizeof text, v);
      if (r.ec == std::errc()) end = r.ptr;
    }
  };
  auto charLine = [&](int32 i, int64 code) {
    const GLYPHMETRICS* g = metrics->glyphs[i].get();
    PIECE head;
    head.Add(cWord);
    head.Add(" ");
    head.Add(code);
    head.Add(" ; ");
    head.Add(wxWord);
    head.Add(" ");
    head.Add(int64(g->width));
    head.Add(" ; ");
    head.Add(nWord);
    head.Add(" ");
    chars.append(head.text, head.end);
    chars += nameOf(i);
    PIECE tail;
    tail.Add(" ; ");
    tail.Add(bWord);
    for (const int64 v : {int64(g->bbox.xmin), int64(g->bbox.ymin), int64(g->bbox.xmax),
                          int64(g->bbox.ymax)}) {
      tail.Add(" ");
      tail.Add(v);
    }
    tail.Add(" ;\r\n");
    chars.append(tail.text, tail.end);
    ++charCount;
  };
  for (int32 code = 0; code < 256; ++code) {
    int32 i = byCode[size_t(code)];
    if (i >= 0 && marked[size_t(i)] && !last(i)) charLine(i, code);
  }
  for (int32 i : order)
    if (!marked[size_t(i)] && metrics->glyphs[i] && !last(i)) charLine(i, -1);
  line(kw(AFM_STARTCHARMETRICS) + " " + num(charCount));
  out += chars;
  line(kw(AFM_ENDCHARMETRICS));

  std::string kern;
  int64 pairs = 0;
  for (int32 i : order) {
    const GLYPHMETRICS* g = metrics->glyphs[i].get();
    if (!g || last(i) || g->kerning.count == 0) continue;
    for (int32 k = 0; k < g->kerning.count; ++k) {
      const METRICSKERNPAIR& p = g->kerning.items[k];
      if (p.value == 0 || p.glyph < 0 || p.glyph >= n) continue;
      kern += kw(AFM_KPX) + " " + nameOf(i) + " " + nameOf(p.glyph) + " " + num(p.value) + "\r\n";
      ++pairs;
    }
    kern += "\r\n";
  }
  if (pairs > 0) {
    line(kw(AFM_STARTKERNDATA));
    line(kw(AFM_STARTKERNPAIRS) + " " + num(pairs));
    out += kern;
    line(kw(AFM_ENDKERNPAIRS));
    line(kw(AFM_ENDKERNDATA));
  }
  line(kw(AFM_ENDFONTMETRICS));

  return ATOMICFILE::WriteFile(path, out) ? 0 : FONTMETRICS::kMetricsFileError;
}
