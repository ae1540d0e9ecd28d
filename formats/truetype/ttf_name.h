// The 'name' table: naming records, each kept as 16-bit and as 8-bit text.
// The 8-bit text of platform 1 is in the Macintosh Roman code page, that of
// every other platform in Windows code page 1252.
//
// Work budget of Read, linear in the table size: one pass over the records
// (12 bytes each, at most 65,535), and the texts they take from the string
// storage together at most kTextBudgetPerByte bytes per table byte plus
// kTextBudgetBase; records may share text, but those past the budget are
// left out with a problem line.
#pragma once

#include <string>

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_object.h"

class TTNameRecord : public TTObject {
 public:
  TTNameRecord() = default;
  TTNameRecord(int16 platform, uint16 encoding, uint16 language, uint16 name, const char* text);
  TTNameRecord(int16 platform, uint16 encoding, uint16 language, uint16 name, const char16_t* text);
  TTNameRecord(const TTNameRecord&) = default;
  TTNameRecord& operator=(const TTNameRecord&) = default;
  const char* TypeName() const override { return "type_TTNameRecord"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<TTNameRecord>(*this); }
  void Assign(const TTObject& source) override;

  // Sets the text and derives the other form through the record's code page.
  void SetText(const char* text);
  void SetText(const char16_t* text);
  void SetText(const std::string& text);
  void SetText(const std::u16string& text);
  // Sets the text from the bytes stored in a file: big-endian 16-bit units
  // for platforms 0 and 3, 8-bit bytes for the others.
  void SetRaw(const uint8* bytes, uint32 n);
  const char* GetText() const { return narrow.c_str(); }
  const std::string& Narrow() const { return narrow; }
  const std::u16string& Wide() const { return wide; }
  bool HasText() const { return hasText; }
  // Takes over both texts of another record unchanged.
  void CopyTextsFrom(const TTNameRecord& other);
  // Sort order: platform (signed), encoding, language, name ID.
  int Compare(const TTNameRecord& other) const;
  // Bytes of the text as stored in the file.
  uint32 StoredLength() const;

  int16 platformID = 0x7FFF;
  uint16 encodingID = 0x7FFF;
  uint16 languageID = 0x7FFF;
  uint16 nameID = 0x7FFF;
  uint16 length = 0;
  uint16 offset = 0;
  int32 memoryError = 0;

 private:
  bool MacCodePage() const { return platformID == 1; }
  bool WideStorage() const { return platformID == 0 || platformID == 3; }

  bool hasText = false;
  std::u16string wide;
  std::string narrow;
};

class nameTABLE : public TTF_TABLE {
 public:
  explicit nameTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0);
  nameTABLE(const nameTABLE&) = default;
  nameTABLE& operator=(const nameTABLE&) = default;
  const char* TypeName() const override { return "type_nameTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<nameTABLE>(*this); }
  void Assign(const TTObject& source) override;
  // The text bytes Read takes: per byte of the table, and over that.
  static constexpr size_t kTextBudgetPerByte = 4;
  static constexpr size_t kTextBudgetBase = 1 << 18;
  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  int32 RecordCount() const { return ChildCount(); }
  TTNameRecord* Record(int32 i) const { return static_cast<TTNameRecord*>(children[i].get()); }

  TTNameRecord* Find(int platform, int encoding, int language, int nameID) const;
  // The 8-bit text of the first record of that platform and name ID (and
  // language, unless it is negative); empty when there is none.
  const char* GetName(int language, int nameID, int platform) const;
  // Deletes every matching record; -1 matches any value.
  void Remove(int platform, int encoding, int language, int nameID);
  TTNameRecord* AddCopy(const TTNameRecord& record);
  TTNameRecord* Set(const TTNameRecord& record);
  int32 HeaderSize() const { return 6 + 12 * ChildCount(); }

  uint16 format = 0;
  uint16 stringOffset = 0;
};

// Code page conversions of name texts (Windows 1252 and Macintosh Roman).
// Bytes without a character map to the code point of their own number; a
// character that the code page lacks becomes '?'.
std::u16string NameTextToWide(const std::string& text, bool mac);
std::string NameTextToNarrow(const std::u16string& text, bool mac);
