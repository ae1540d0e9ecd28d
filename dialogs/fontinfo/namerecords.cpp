/*
 * Works on the vector of name records in a font's ttinfo, where a record is known by its index or
 * by its platform, encoding, language and name ids. The list items begin with their number, so
 * ReadIdNumber can take an id from a chosen item as well as from typed text. Import goes through
 * SetName with escaped text, while adding, removing and copying change the vector directly.
 * Removing a record shifts the indices after it, so row lists kept by a caller must be rebuilt.
 */
#include "dialogs/fontinfo/namerecords.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "formats/truetype/ttf_reference.h"
#include "model/font.h"
#include "model/strings.h"
#include "model/ttinfo.h"

namespace fontinfo {

// There is no item for id 15, so position and id agree only up to 14: position 15 holds id 16.
// Take the id from the item's leading number, not from its position.
const char* const kNameIdItems[20] = {
    "0 Copyright notice",     "1 Font Family name",
    "2 Font Subfamily name",  "3 Unique font identifier ",
    "4 Full font name",       "5 Version string",
    "6 Postscript name",      "7 Trademark",
    "8 Manufacturer Name. ",  "9 Designer",
    "10 Description",         "11 URL Vendor",
    "12 URL Designer",        "13 License Description",
    "14 License Info URL",    "16 Preferred Family",
    "17 Preferred Subfamily", "18 Compatible Full (Macintosh only)",
    "19 Sample text",         "20 PostScript CID findfont name"};

const char* const kPlatformItems[kPlatformCount] = {"0 Unicode", "1 Macintosh", "2 ISO",
                                                    "3 Microsoft", "4 Custom"};

// Positions follow the table order and need not equal the encoding ids, which stand at the start
// of each item.
std::vector<std::string> EncodingItems(int platform) {
  std::vector<std::string> items;
  for (int32 i = 0; i < kTTPlatformEncodingCount; i++) {
    const TTPlatformEncoding* e = GetPlatformEncoding(i);
    if (e && e->platformID == platform)
      items.push_back(std::to_string(e->encodingID) + " " + e->encodingName);
  }
  return items;
}

std::vector<std::string> LanguageItems(int platform) {
  std::vector<std::string> items;
  for (int32 i = 0; i < kTTLanguageCount; i++) {
    const TTLanguage* l = GetLanguage(i);
    if (l && l->platformID == platform)
      items.push_back(std::to_string(l->languageID) + " " + l->languageName);
  }
  return items;
}

// "0x409 English" gives 1033, "010" gives 8 and " -5" gives -5. On false, *value keeps what it
// had.
bool ReadIdNumber(const std::string& text, int* value) {
  // sscanf's %i: strtol with base 0, which needs at least one digit.
  const char* s = text.c_str();
  while (*s && std::isspace(static_cast<unsigned char>(*s))) s++;
  const char* digits = s;
  if (*digits == '+' || *digits == '-') digits++;
  // One sign at most may come before the first digit, so an empty text, "abc" and "+-3" all end
  // here.
  if (!std::isdigit(static_cast<unsigned char>(*digits))) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s, &end, 0);
  if (end == s) return false;
  // Where long is wider than int, a huge number would be cut to unrelated low bits by the cast. It
  // is held at the int limits instead.
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  *value = int(v);
  return true;
}

std::string RecordListText(const FONTNAMERECORD& record) {
  // The extra character leaves room for the terminating zero; the string is then shortened to the
  // text before that zero.
  std::string buffer(kRecordTextLimit + 1, '\0');
  record.GetText(buffer.data(), buffer.size());
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

std::u16string RecordUnits(const FONTNAMERECORD& record) {
  std::u16string units;
  if (!record.text) return units;
  // Reading ends at the record's length, at the limit or at a zero unit, whichever comes first.
  for (int i = 0; i < record.length && i < int(kRecordTextLimit); i++) {
    if (record.text[i] == 0) break;
    units.push_back(char16_t(record.text[i]));
  }
  return units;
}

void SetRecordText(FONTNAMERECORD* record, const std::string& escaped) {
  if (record) record->SetText(escaped.c_str());
}

void SetRecordText(FONTNAMERECORD* record, const std::u16string& escaped) {
  if (!record) return;
  // SetTextW gets no length, so the copy must end in a zero unit. It also gives the units the
  // uint16 type the call takes.
  std::vector<uint16> units(escaped.begin(), escaped.end());
  units.push_back(0);
  record->SetTextW(units.data());
}

int AddNameRecord(FONT* font) {
  if (!font) return -1;
  auto r = std::make_unique<FONTNAMERECORD>();
  r->nameID = 0;
  r->platformID = 3;
  r->encodingID = 1;
  r->languageID = 1033;
  font->ttinfo.names.push_back(std::move(r));
  return int(font->ttinfo.names.size()) - 1;
}

bool RemoveNameRecord(FONT* font, int index) {
  // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
  if (!font || index < 0 || size_t(index) >= font->ttinfo.names.size()) return false;
  font->ttinfo.names.erase(font->ttinfo.names.begin() + index);
  return true;
}

void ResetNameRecords(FONT* font) {
  if (font) font->ttinfo.names.clear();
}

namespace {

// A plain text as the escaped form SetName reads: a backslash stands for
// itself only when doubled.
std::string Escaped(const std::string& plain) {
  // The name a\b becomes a\\b, so the backslash is not read as the start of an escape.
  std::string out;
  for (char c : plain) {
    out += c;
    if (c == '\\') out += '\\';
  }
  return out;
}

std::string Field(const std::unique_ptr<char[]>& f) { return f ? std::string(f.get()) : ""; }

}  // namespace

// Builds the list of names first, then writes those present for both platforms. Ids 1 to 4 and 6
// have fallbacks and are always written; the others need their font field, and a record whose
// field is missing is left as it was.
void ImportNameRecords(FONT* font) {
  if (!font) return;
  const FONTINFO& i = font->info;
  // The fallback is for a null field only; a field that is set but empty gives an empty name.
  const std::string family = i.family_name ? Field(i.family_name) : "Untitled";
  const std::string style = i.style_name ? Field(i.style_name) : "Regular";
  std::string postscript = family;
  StripBlanks(postscript);
  struct NAME {
    int id;
    std::string text;
    bool present;
    bool macOnly;
  };
  // Either version field is enough for id 5, and tt_version wins when both are set.
  const bool hasVersion = i.tt_version || i.version;
  const NAME names[] = {
      {1, family, true, false},
      {2, style, true, false},
      {3, i.tt_u_id ? Field(i.tt_u_id) : "KORVANE30:TTEXPORT", true, false},
      {4, i.full_name ? Field(i.full_name) : family + style, true, false},
      {5, i.tt_version ? Field(i.tt_version) : Field(i.version), hasVersion, false},
      {6, i.font_name ? Field(i.font_name) : postscript, true, false},
      {7, Field(i.trademark), bool(i.trademark), false},
      {9, Field(i.designer), bool(i.designer), false},
      {10, Field(i.notice), bool(i.notice), false},
      {11, Field(i.vendor_url), bool(i.vendor_url), false},
      {12, Field(i.designer_url), bool(i.designer_url), false},
      {16, Field(i.pref_family_name), bool(i.pref_family_name), false},
      {17, Field(i.pref_style_name), bool(i.pref_style_name), false},
      {18, Field(i.mac_compatible), bool(i.mac_compatible), true},
  };
  // A symbol font gets its Windows records under encoding 0, any other font under encoding 1.
  const int windowsEncoding = i.ms_charset == FONTINFO::kCharsetSymbol ? 0 : 1;
  for (const NAME& n : names) {
    if (!n.present) continue;
    const std::string text = Escaped(n.text);
    // The Macintosh record uses encoding 0 and language 0, the Windows one language 1033. Id 18
    // gets the Macintosh record alone.
    font->ttinfo.SetName(1, 0, 0, n.id, text.c_str());
    if (!n.macOnly) font->ttinfo.SetName(3, windowsEncoding, 1033, n.id, text.c_str());
  }
}

void CopyNameRecords(FONT* font, const FONT* other) {
  // Copying a font onto itself must stop here, since clearing the target would also empty the
  // source.
  if (!font || !other || font == other) return;
  font->ttinfo.names.clear();
  for (const auto& r : other->ttinfo.names)
    if (r) font->ttinfo.names.push_back(std::make_unique<FONTNAMERECORD>(*r));
}

void SortRecordRows(const FONT* font, int column, std::vector<int>* rows) {
  if (!font || !rows || column < 0 || column > 3) return;
  const auto& names = font->ttinfo.names;
  auto key = [&](int index) -> int {
    // An index without a record sorts as -1, ahead of records with ids of 0 or more, so a stale
    // row cannot read outside the vector.
    if (index < 0 || size_t(index) >= names.size() || !names[size_t(index)]) return -1;
    const FONTNAMERECORD& r = *names[size_t(index)];
    switch (column) {
      case 0:
        return r.nameID;
      case 1:
        return r.platformID;
      case 2:
        return r.encodingID;
      default:
        return r.languageID;
    }
  };
  // Stability lets sorts build on each other: sorting by platform and then by name id leaves the
  // records of one name id in platform order.
  std::stable_sort(rows->begin(), rows->end(), [&](int a, int b) { return key(a) < key(b); });
}

}  // namespace fontinfo
