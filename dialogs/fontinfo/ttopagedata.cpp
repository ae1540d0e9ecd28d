#include "dialogs/fontinfo/ttopagedata.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "formats/postscript/shortenname.h"
#include "model/clock.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/strings.h"

namespace fontinfo {

namespace {

// A null field and an empty one both read as an empty string. Callers that must tell them apart,
// such as the version and full name fallbacks, test the pointer first.
std::string Text(const std::unique_ptr<char[]>& field) {
  return field ? std::string(field.get()) : std::string();
}

void Put(std::unique_ptr<char[]>* field, const std::string& text) {
  SetString(field, text.c_str());
}

bool EqualsNoCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The first word of the family or font name up to a separator.
std::string UpTo(const std::string& text, char separator) {
  const size_t at = text.find(separator);
  return at == std::string::npos ? text : text.substr(0, at);
}

// The limits passed in are 7 and 30, well inside the 64 bytes; a larger limit in MenuNameLimit has
// to be checked against this buffer.
std::string Shortened(const std::string& name, int limit) {
  char buffer[64] = {};
  ShortenFontName(buffer, name.c_str(), limit);
  return buffer;
}

}  // namespace

// tm_year counts from 1900, so 2024 arrives as 124.
uint32 CurrentYear() {
  const std::time_t now = WallClock();
  std::tm local{};
  localtime_r(&now, &local);
  return uint32(local.tm_year + 1900);
}

// BuildStyleName relies on these positions: 0 adds no word, 5 to 7 (Book, Regular, Normal) all
// count as regular, and the others add the weight as typed. An item inserted in the middle shifts
// those tests.
const char* const kWeightItems[kWeightItemCount] = {"All (Multiple Master)",
                                                    "Thin",
                                                    "UltraLight",
                                                    "ExtraLight",
                                                    "Light",
                                                    "Book",
                                                    "Regular",
                                                    "Normal",
                                                    "Medium",
                                                    "DemiBold",
                                                    "SemiBold",
                                                    "Bold",
                                                    "ExtraBold",
                                                    "Heavy",
                                                    "Black",
                                                    "Ultra",
                                                    "UltraBlack",
                                                    "Fat",
                                                    "ExtraBlack"};

// Positions 0 and 5 are the widths that add nothing to a style name; BuildStyleName tests for them
// by number.
const char* const kWidthItems[kWidthItemCount] = {
    "All (Multiple Master)", "Ultra-condensed", "Extra-condensed", "Condensed",
    "Semi-condensed",        "Medium (normal)", "Semi-expanded",   "Expanded",
    "Extra-expanded",        "Ultra-expanded"};

// Only the length of the text is compared, so a short text takes the earliest candidate: "Ultra"
// in the weight list gives 2 (UltraLight), not 15. A text longer than an item cannot match it.
int FindListPrefix(const char* const* items, int count, const std::string& text) {
  for (int i = 0; i < count; i++)
    if (strncasecmp(items[i], text.c_str(), text.size()) == 0) return i;
  return -1;
}

// ---- key names -------------------------------------------------------------

void KEYNAMES::Load(const FONT* font) {
  if (!font) return;
  const FONTINFO& i = font->info;
  family = Text(i.family_name);
  style = Text(i.style_name);
  fontName = Text(i.font_name);
  fullName = Text(i.full_name);
  menuName = Text(i.menu_name);
  fondName = Text(i.apple_name);
  weight = Text(i.weight);
  width = Text(i.width);
  // A negative code means none and shows as an empty field; Store turns the empty field back into
  // -1.
  weightCode = i.weight_code >= 0 ? std::to_string(i.weight_code) : std::string();
  weightCodeEnabled = i.weight_code != 0;
  // The bit values here must stay the same as in StyleFlags. Bit 64 is not read, because
  // StyleFlags works it out again from bold and italic.
  const uint16 s = i.font_style;
  italic = s & 1;
  bold = s & 32;
  underscored = s & 2;
  negative = s & 4;
  outline = s & 8;
  strikethrough = s & 16;
  masters = font->Masters();
}

uint16 KEYNAMES::StyleFlags() const {
  uint16 s = 0;
  if (bold) s |= 32;
  if (italic) s |= 1;
  // This assigns instead of adding, which is harmless only while bold and italic are the sole bits
  // tested so far, so it has to stay ahead of the other flags. Outline alone gives 64 + 8 = 72,
  // bold with outline 32 + 8 = 40.
  if (!bold && !italic) s = 64;
  if (outline) s |= 8;
  if (underscored) s |= 2;
  if (strikethrough) s |= 16;
  if (negative) s |= 4;
  return s;
}

void KEYNAMES::Store(FONT* font) const {
  if (!font) return;
  FONTINFO& i = font->info;
  int code = -1;
  // Leading blanks are skipped and trailing text is ignored, so " 400x" gives 400; a text without
  // a leading number counts as no code.
  if (!weightCode.empty() && std::sscanf(weightCode.c_str(), " %d", &code) != 1) code = -1;
  i.weight_code = code;
  Put(&i.weight, weight);
  // A width name whose value is 0 is stored under the single name "All", whatever wording the
  // field held.
  Put(&i.width, WidthFromName(width.c_str()) == 0 ? std::string("All") : width);
  Put(&i.family_name, family);
  Put(&i.style_name, style);
  Put(&i.font_name, fontName);
  Put(&i.full_name, fullName);
  Put(&i.menu_name, menuName);
  Put(&i.apple_name, fondName);
  i.font_style = StyleFlags();
}

// The result has three cases: 0 fixes the code at "0" and disables its field, a positive value
// fills the field, and a negative one empties it but leaves it enabled so that a number can be
// typed.
void KEYNAMES::WeightChanged() {
  const int value = WeightFromName(weight.c_str());
  if (value == 0) {
    weightCode = "0";
    weightCodeEnabled = false;
  } else if (value > 0) {
    weightCode = std::to_string(value);
    weightCodeEnabled = true;
  } else {
    weightCode.clear();
    weightCodeEnabled = true;
  }
}

std::string KEYNAMES::BuildStyleName() const {
  std::string s;
  auto append = [&s](const std::string& word) {
    if (!s.empty()) s += ' ';
    s += word;
  };
  const int w = FindListPrefix(kWidthItems, kWidthItemCount, width);
  // An empty width matches item 0 and so adds nothing. The word added is the field's own text, not
  // the list item it matched.
  if (w >= 1 && w <= 9 && w != 5) append(width);
  const int g = FindListPrefix(kWeightItems, kWeightItemCount, weight);
  if (g >= 5 && g <= 7)
    append("Regular");
  else if (g >= 1)
    append(weight);
  if (italic) {
    // "Regular" gives way to "Italic" only when it stands alone: Regular italic becomes "Italic",
    // while a condensed one becomes "Condensed Regular Italic".
    if (s == "Regular") s.clear();
    append("Italic");
  }
  return s;
}

// Works from the family outwards: family, then style, then the names joined from both. The old
// fontName is read for a missing family before it is overwritten, so that step must stay first:
// "Foo-Bold" yields the family "Foo".
void KEYNAMES::BuildNames() {
  if (family.empty() && !fontName.empty()) {
    if (fontName.find('-') != std::string::npos)
      family = UpTo(fontName, '-');
    else
      family = UpTo(fontName, '_');
  }
  if (family.empty()) family = "Untitled";
  // A style already present wins over the width, weight and italic values; clear it first to have
  // it rebuilt.
  if (style.empty()) style = BuildStyleName();
  // "Regular" in any letter case adds no suffix, so fontName, fullName and fondName then all start
  // out as the bare family.
  const bool styled = !style.empty() && !EqualsNoCase(style, "regular");
  fontName = family;
  fullName = family;
  fondName = family;
  if (styled) {
    fontName += "-" + style;
    fullName += " " + style;
    fondName += " " + style;
  }
  // Done after the style is joined, so that blanks brought in by the style are treated too;
  // fullName and fondName keep theirs.
  StripBlanks(fontName);
  // The menu name comes from the family alone, without the style.
  menuName = Shortened(family, MenuNameLimit());
}

// Unlike BuildNames this keeps a menu name already entered and only shortens it; the family steps
// in when there is none.
void KEYNAMES::CheckMenuName() {
  if (menuName.empty()) menuName = family;
  menuName = Shortened(menuName, MenuNameLimit());
}

// ---- OpenType names ----------------------------------------------------------

void OTNAMES::Load(const FONT* font) {
  if (!font) return;
  prefFamily = Text(font->info.pref_family_name);
  prefStyle = Text(font->info.pref_style_name);
  macName = Text(font->info.mac_compatible);
}

void OTNAMES::Store(FONT* font) const {
  if (!font) return;
  Put(&font->info.pref_family_name, prefFamily);
  Put(&font->info.pref_style_name, prefStyle);
  Put(&font->info.mac_compatible, macName);
}

// These are plain copies into the record, with the full name going to macName; the font's own
// OpenType fields change only at Store.
void OTNAMES::Build(const FONT* font) {
  if (!font) return;
  prefFamily = Text(font->info.family_name);
  prefStyle = Text(font->info.style_name);
  macName = Text(font->info.full_name);
}

void OTNAMES::Remove() {
  prefFamily.clear();
  prefStyle.clear();
  macName.clear();
}

// ---- copyright ---------------------------------------------------------------

void COPYRIGHT::Load(const FONT* font) {
  if (!font) return;
  const FONTINFO& i = font->info;
  source = Text(i.source);
  copyright = Text(i.copyright);
  trademark = Text(i.trademark);
  notice = Text(i.notice);
  fontYearUnset = i.year == 0;
  year = fontYearUnset ? CurrentYear() : i.year;
  shownYear = year;
  // Only a null full name falls back to the font name; one that is present but empty stays empty.
  // The result feeds the trademark text and is not stored.
  fullName = i.full_name ? Text(i.full_name) : Text(i.font_name);
}

void COPYRIGHT::Store(FONT* font) const {
  if (!font) return;
  FONTINFO& i = font->info;
  Put(&i.copyright, copyright);
  Put(&i.notice, notice);
  Put(&i.source, source);
  Put(&i.trademark, trademark);
  // The current year only stood in for a font without one: left as shown,
  // the font keeps its 0 and its creation date.
  if (fontYearUnset && i.year == 0 && year == shownYear) return;
  // The comparison needs the font's old year, so it must come before the assignment below. A font
  // with 2001 that is stored with 2001 keeps its creation date, while 2002 zeroes both halves.
  if (year != i.year) font->ttinfo.head_creation[0] = font->ttinfo.head_creation[1] = 0;
  i.year = uint16(year);
}

// Both texts use the record's current fields, so a source or year just typed counts without a
// Store. snprintf cuts a text that would exceed the buffer.
void COPYRIGHT::BuildRecords() {
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, "Copyright (c) %s, %u. All rights reserved.", source.c_str(),
                unsigned(year));
  copyright = buffer;
  std::snprintf(buffer, sizeof buffer, "%s is a trademark of %s.", fullName.c_str(),
                source.c_str());
  trademark = buffer;
}

// ---- designer, licence, note ---------------------------------------------------

void DESIGNER::Load(const FONT* font) {
  if (!font) return;
  designer = Text(font->info.designer);
  designerUrl = Text(font->info.designer_url);
  vendorUrl = Text(font->info.vendor_url);
}

void DESIGNER::Store(FONT* font) const {
  if (!font) return;
  Put(&font->info.designer, designer);
  Put(&font->info.designer_url, designerUrl);
  Put(&font->info.vendor_url, vendorUrl);
}

void LICENSE::Load(const FONT* font) {
  if (!font) return;
  license = Text(font->info.license);
  licenseUrl = Text(font->info.license_url);
}

void LICENSE::Store(FONT* font) const {
  if (!font) return;
  Put(&font->info.license, license);
  Put(&font->info.license_url, licenseUrl);
}

void NOTE::Load(const FONT* font) {
  if (font) note = Text(font->note);
}

void NOTE::Store(FONT* font) const {
  if (font) Put(&font->note, note);
}

// ---- version ---------------------------------------------------------------------

std::string VERSION::CompleteText(int32 major, int32 minor) {
  char buffer[32];
  // The precision pads to at least three digits and never cuts: 1 and 5 give "001.005". Two
  // ten-digit numbers, the largest case, take 21 characters and fit.
  std::snprintf(buffer, sizeof buffer, "%.3u.%.3u", unsigned(major), unsigned(minor));
  return buffer;
}

void VERSION::Load(const FONT* font) {
  if (!font) return;
  const FONTINFO& i = font->info;
  major = i.version_major;
  minor = i.version_minor;
  // The text is made from the numbers only when the font has no version string at all; an empty
  // string is kept as it is.
  complete = i.version ? Text(i.version) : CompleteText(major, minor);
  ttVersion = Text(i.tt_version);
  fontYear = i.year;
}

void VERSION::Store(FONT* font) const {
  if (!font) return;
  FONTINFO& i = font->info;
  i.version_major = uint16(major);
  i.version_minor = uint16(minor);
  Put(&i.version, complete);
  Put(&i.tt_version, ttVersion);
}

// Writes ttVersion only and leaves the complete text alone. 1 and 0 in a font of 2003 give
// "Version 1.000 2003 initial release"; 1 and 5 give "Version 1.005 2003". The year is the one
// read at the last Load, or the current year when that was 0.
void VERSION::Auto() {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "Version %u.%.3u %u%s", unsigned(major), unsigned(minor),
                unsigned(fontYear ? fontYear : CurrentYear()),
                minor == 0 ? " initial release" : "");
  ttVersion = buffer;
}

// ---- addresses -----------------------------------------------------------------------

bool IsOpenableAddress(const std::string& text) {
  // Leading blanks and tabs are skipped for the test only; the caller's text is not changed.
  size_t b = 0;
  while (b < text.size() && (text[b] == ' ' || text[b] == '\t')) b++;
  const std::string t = text.substr(b);
  auto starts = [&t](const char* scheme) {
    return strncasecmp(t.c_str(), scheme, std::strlen(scheme)) == 0;
  };
  if (starts("mailto:")) return t.size() > 7;
  return (starts("http://") && t.size() > 7) || (starts("https://") && t.size() > 8);
}

}  // namespace fontinfo
