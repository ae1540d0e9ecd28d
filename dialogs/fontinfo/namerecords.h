// The name records page's work on a font's name table records, without the
// page: the id lists it offers, reading the ids typed into them, the
// records' texts in the two edit modes, adding, removing, resetting,
// importing the standard records from the font's names, copying another
// font's records and the row order of a sorted list.
#pragma once

#include <string>
#include <vector>

#include "model/base.h"

class FONT;
class FONTNAMERECORD;

namespace fontinfo {

// The name ids the name id list offers ("0 Copyright notice" ...) and the
// platforms, whose position is the platform id.
extern const char* const kNameIdItems[20];
extern const char* const kPlatformItems[5];
constexpr int kPlatformCount = 5;

// "%d %s" items of the platform's encodings and languages, in table order;
// empty for a platform outside 0..4.
std::vector<std::string> EncodingItems(int platform);
std::vector<std::string> LanguageItems(int platform);

// The number at the start of a typed id, as " %i " reads it: decimal,
// "0x" hexadecimal or leading-zero octal, with a sign and blanks before it
// and anything after it. False when the text does not begin with a number.
bool ReadIdNumber(const std::string& text, int* value);

// The record's text as the list's text column shows it (escaped 8-bit, at
// most 9191 characters), and as the text field edits it: escaped 8-bit
// (UnicodeStrings off) or its own UTF-16 units (on).
constexpr size_t kRecordTextLimit = 9191;
std::string RecordListText(const FONTNAMERECORD& record);
std::u16string RecordUnits(const FONTNAMERECORD& record);
// Stores the field's text: escaped 8-bit, or UTF-16 with the same escapes.
void SetRecordText(FONTNAMERECORD* record, const std::string& escaped);
void SetRecordText(FONTNAMERECORD* record, const std::u16string& escaped);

// Appends the default record (name id 0, platform 3, encoding 1, language
// 1033, no text); its index.
int AddNameRecord(FONT* font);
// Deletes record i (later ones move up); false when there is none.
bool RemoveNameRecord(FONT* font, int index);
void ResetNameRecords(FONT* font);
// The standard Macintosh and Windows records from the font's names,
// replacing records with the same ids.
void ImportNameRecords(FONT* font);
// Every record of the font replaced by copies of the other font's.
void CopyNameRecords(FONT* font, const FONT* other);

// Record indices in the order of a list sorted by a column: 0 name id,
// 1 platform, 2 encoding, 3 language ascending (ties keep their order);
// the text column (4) keeps the order given.
void SortRecordRows(const FONT* font, int column, std::vector<int>* rows);

}  // namespace fontinfo
