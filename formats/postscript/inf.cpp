// Reading and writing INF files: the key-value text that tells a Windows
// installer the names, style and character set of a Type 1 font.
#include "formats/postscript/inf.h"

#include <strings.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "formats/postscript/shortenname.h"
#include "formats/postscript/t1metricsset.h"
#include "model/fontmetrics.h"
#include "model/panose.h"
#include "model/strings.h"
#include "platform/atomicfile.h"

namespace {

// INF files are a few hundred bytes; anything near this is no INF file.
constexpr size_t kMaxInfSize = 1 << 20;

// A text value stands on one line.
std::string OneLine(const char* text) {
  // A null text becomes empty. Control characters, line ends among them, turn into blanks, so a
  // name cannot start a new line in the file.
  std::string s = text ? text : "";
  for (char& c : s)
    if (uint8(c) < 32) c = ' ';
  return s;
}

// Reads up to the prefix's length. The file buffer has no terminator, so callers first check that
// enough bytes remain on the line.
bool StartsNoCase(const char* text, const char* prefix) {
  return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// A decimal integer after optional blanks.
bool ParseInt(const char* p, const char* end, int32* out) {
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  // from_chars does not accept a plus sign.
  if (p < end && *p == '+') ++p;
  auto r = std::from_chars(p, end, *out);
  // Text after the number is ignored, so "204 x" gives 204. A value that overflows int32 fails and
  // leaves *out unchanged.
  return r.ec == std::errc();
}

// The text inside "(...)": from after the opening parenthesis to the last
// closing one, or to the line end without one. False without "(".
bool Parenthesized(const char* value, const char* end, std::string* out) {
  if (value >= end || *value != '(') return false;
  const char* start = value + 1;
  const char* close = end;
  // The search runs from the back, so inner parentheses survive: "(Foo (Bold))" yields "Foo
  // (Bold)".
  for (const char* p = end; p > start;)
    if (*--p == ')') {
      close = p;
      break;
    }
  out->assign(start, close);
  return true;
}

}  // namespace

std::string InfItalicAngle(double angle) {
  if (angle == 0) return "0";
  char buffer[64];
  // Keeps two significant digits: -9.46 becomes "-9.5" and -12.3 becomes "-12".
  auto r = std::to_chars(buffer, buffer + sizeof buffer - 1, angle, std::chars_format::general, 2);
  // to_chars adds no terminator, so the string is built from its end pointer.
  return std::string(buffer, r.ptr);
}

int WriteINF(FONTMETRICS* metrics, const char* path, uint32 flags) {
  if (!path) return FONTMETRICS::kMetricsFileError;
  // The whole text is gathered in memory and written in one call at the end, so no output exists
  // before every line is ready.
  std::string out;
  auto line = [&](const std::string& text) {
    out += text;
    // Lines end in CR LF, as Windows text files do.
    out += "\r\n";
  };
  auto num = [](int64 v) { return std::to_string(v); };

  // Names that are not set leave their line out.
  if (metrics->font_name) line("FontName (" + OneLine(metrics->font_name.get()) + ")");
  if (metrics->full_name) line("FullName (" + OneLine(metrics->full_name.get()) + ")");
  // The preferred family name stands in only when the family name is missing.
  if (const char* family =
          metrics->family_name.get() ? metrics->family_name.get() : metrics->pref_family_name.get())
    line("FamilyName (" + OneLine(family) + ")");
  if (metrics->version) line("Version (" + OneLine(metrics->version.get()) + ")");
  line(std::string("isFixedPitch ") + (metrics->is_fixed_pitch ? "true" : "false"));

  const bool standard = metricsfile::StandardEncoded(flags, metrics->encodingId);
  // The character set chooses the encoding lines. Only character set 0 writes "Pi false", and only
  // there does the standard encoding test matter.
  switch (metrics->ms_charset) {
    case 0:
      line("CharacterSet (custom)");
      line(standard ? "Encoding (StandardEncoding)" : "Encoding (SpecificEncoding)");
      line("Pi false");
      break;
    case FONTINFO::kCharsetRussian:
      // Bit 0x01 of the style is italic, which has its own Cyrillic character set file.
      line((metrics->font_style & 0x01) ? "CharacterSet (cyrillicit.cs)"
                                        : "CharacterSet (cyrillicreg.cs)");
      line("Encoding (cyrillic.enc)");
      line("Pi true");
      break;
    case FONTINFO::kCharsetEastEurope:
      line("CharacterSet (ce.cs)");
      line("Encoding (ce.enc)");
      line("Pi true");
      break;
    default:
      line("CharacterSet (custom)");
      line("Encoding (SpecificEncoding)");
      line("Pi true");
      break;
  }

  line("ItalicAngle " + InfItalicAngle(metrics->italic_angle));
  line("CapHeight " + num(metrics->master.cap_height));
  line("UnderlinePosition " + num(metrics->underline_position));
  line("UnderlineThickness " + num(metrics->underline_thickness));
  line("StemWidth " + num(metrics->master.stdVW));
  line(metrics->panose[kPanoseSerifStyle] >= kPanoseSerifCove &&
               metrics->panose[kPanoseSerifStyle] <= kPanoseSerifRounded
           ? "Serif true"
           : "Serif false");

  if (const char* apple =
          metrics->apple_name.get() ? metrics->apple_name.get() : metrics->font_name.get()) {
    // Cut to 255 bytes; a name that ends up empty writes no line.
    std::string name = OneLine(apple).substr(0, 255);
    if (!name.empty()) line("AppleName (" + name + ")");
  }
  {
    // The first name that is set wins, in the order menu, family, preferred family, font name.
    std::string source =
        metricsfile::FirstSet({metrics->menu_name.get(), metrics->family_name.get(),
                               metrics->pref_family_name.get(), metrics->font_name.get()},
                              254);
    // Thirty characters and the terminator, matching the limit given to ShortenFontName.
    char menu[31];
    ShortenFontName(menu, source.c_str(), 30);
    const std::string name = OneLine(menu);
    line("MSMenuName (" + name + ")");
    line("VPMenuName (" + name + ")");
    line("WORDMenuName (" + name + ")");
  }
  // Zero means that no identifier is set, so the line is left out.
  if (metrics->fond_id != 0) line("AppleFONDID " + num(metrics->fond_id));
  {
    const bool bold = (metrics->font_style & 0x20) != 0, italic = (metrics->font_style & 0x01) != 0;
    // Style 0x21 has both bits and gives T, 0x20 gives B, 0x01 gives I, and neither gives N.
    // ReadINF maps the letters back to 33, 32, 1 and 64.
    line(std::string("VPStyle (") + (bold && italic ? "T" : bold ? "B" : italic ? "I" : "N") + ")");
  }
  line("WindowsCharSet " + num(metrics->ms_charset));
  line("WindowsFirstChar 32");
  line("WindowsLastChar 255");

  // The result is 0 on success, or the metrics file error when the write fails.
  return ATOMICFILE::WriteFile(path, out.data(), out.size()) ? 0 : FONTMETRICS::kMetricsFileError;
}

int ReadINF(FONTMETRICS* metrics, const char* path) {
  std::vector<uint8> data;
  if (!path) return 1;
  // An empty file is a file without keys; one that cannot be read, or is
  // far too large for an INF file, is an error.
  if (!metricsfile::ReadWhole(path, kMaxInfSize, &data)) {
    // ReadWhole failed, so the file is opened again to see why: one that opens but has no first
    // byte is empty and goes on with no data, anything else returns 1.
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in || in.peek() != std::char_traits<char>::eof()) return 1;
  }
  // Set before the keys are looked at, so even an empty file changes it.
  metrics->panose[kPanoseFamilyKind] = kPanoseLatinText;

  const char* text = reinterpret_cast<const char*>(data.data());
  const char* const end = text + data.size();
  const char* p = text;
  while (p < end) {
    const char* lineEnd = p;
    while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n') ++lineEnd;
    // Only one line end character is skipped. For CR LF the LF then forms an empty line, which has
    // no blank and is passed over below.
    const char* next = lineEnd < end ? lineEnd + 1 : end;
    const char* blank = static_cast<const char*>(std::memchr(p, ' ', size_t(lineEnd - p)));
    // A key ends at the first blank. Lines without one, or with a key of more than 255 bytes, are
    // skipped.
    if (!blank || blank - p > 255) {
      p = next;
      continue;
    }
    const std::string key(p, blank);
    const char* value = blank + 1;
    while (value < lineEnd && (uint8(*value) - 1u < 32u || uint8(*value) >= 128)) ++value;
    std::string s;
    int32 n = 0;

    // Keys match in any case, and unknown ones are ignored. A name without an opening parenthesis
    // leaves the old value in place.
    if (strcasecmp(key.c_str(), "MSMenuName") == 0) {
      if (Parenthesized(value, lineEnd, &s)) SetString(&metrics->menu_name, s.c_str());
    } else if (strcasecmp(key.c_str(), "AppleName") == 0) {
      if (Parenthesized(value, lineEnd, &s)) SetString(&metrics->apple_name, s.c_str());
    } else if (strcasecmp(key.c_str(), "WindowsCharSet") == 0) {
      // The range is checked before narrowing to 16 bits; a value outside it leaves the character
      // set as it was.
      if (ParseInt(value, lineEnd, &n) && n >= 0 && n <= 0xFFFF) metrics->ms_charset = uint16(n);
    } else if (strcasecmp(key.c_str(), "AppleFONDID") == 0) {
      if (ParseInt(value, lineEnd, &n) && n >= 0 && n <= 0xFFFF) metrics->fond_id = uint16(n);
    } else if (strcasecmp(key.c_str(), "isFixedPitch") == 0) {
      // The length test keeps the comparison inside the line. Only TRUE acts, so "false" does not
      // clear a flag that is already set.
      if (lineEnd - value >= 4 && StartsNoCase(value, "TRUE")) {
        metrics->is_fixed_pitch = 1;
        metrics->panose[kPanoseProportion] = kPanoseMonospaced;
      }
    } else if (strcasecmp(key.c_str(), "Serif") == 0) {
      if (lineEnd - value >= 4 && StartsNoCase(value, "TRUE"))
        metrics->panose[kPanoseSerifStyle] = kPanoseSerifObtuseCove;
    } else if (strcasecmp(key.c_str(), "VPStyle") == 0) {
      // Cleared first, so a value without a known letter leaves the style at 0.
      metrics->font_style = 0;
      // Stops at the first capital B, I, N or T and passes over other characters, the parenthesis
      // included: "(T)" gives 33, bold 32 plus italic 1.
      for (const char* c = value; c < lineEnd; ++c) {
        if (*c == 'B')
          metrics->font_style = 32, metrics->panose[2] = 13;
        else if (*c == 'I')
          metrics->font_style = 1, metrics->panose[2] = 5;
        else if (*c == 'N')
          metrics->font_style = 64, metrics->panose[2] = 5;
        else if (*c == 'T')
          metrics->font_style = 33, metrics->panose[2] = 13;
        else
          continue;
        break;
      }
      std::string style = (metrics->font_style & 0x01) ? "Italic" : "";
      if (metrics->weight_code >= 0 && metrics->weight_code != 400)
        style += metrics->weight.get() ? metrics->weight.get() : "Bold";
      // A weight code of 400 or below zero adds nothing, so an upright font of that weight is
      // named Regular.
      if (style.empty()) style = "Regular";
      if (style.size() > 127) style.resize(127);
      SetString(&metrics->style_name, style.c_str());
    }
    p = next;
  }
  // Lines that were skipped or could not be parsed do not count as errors.
  return 0;
}
