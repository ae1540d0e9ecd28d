/*
 * Keeps the naming records of a font and converts their texts between 16-bit and 8-bit form. A
 * record's platform decides both the code page and the stored form, so it has to be set before any
 * text is given. Read first collects the record headers within a text budget and then takes the
 * texts from the storage area. Write sorts the records, lays out their headers with running
 * offsets and appends the texts in the same order. The two code page tables are built once and
 * shared by all records.
 */
#include "formats/truetype/ttf_name.h"

#include <iconv.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <array>
#include <unordered_map>
#include <vector>

#include "model/binio.h"

// ---- code pages ----

namespace {

// Both directions of one 8-bit code page. If iconv does not know the name, each byte simply maps
// to its own number.
struct CodePage {
  std::array<char16_t, 256> toWide{};
  std::unordered_map<char16_t, uint8> toNarrow;

  explicit CodePage(const char* name) {
    iconv_t cd = iconv_open("UTF-16BE", name);
    for (int b = 0; b < 256; ++b) {
      char16_t u = char16_t(b);  // bytes without a character keep their number
      if (cd != iconv_t(-1)) {
        char in[1] = {char(b)};
        unsigned char out[8];
        char* ip = in;
        char* op = reinterpret_cast<char*>(out);
        size_t il = 1, ol = sizeof out;
        // Resets the converter, so that a byte that failed leaves no state behind for the next
        // one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Only a result of exactly one 16-bit unit is taken. Byte 0x80 of CP1252 gives 0x20 0xAC,
        // hence U+20AC.
        if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1) && sizeof out - ol == 2)
          u = char16_t((out[0] << 8) | out[1]);
      }
      toWide[b] = u;
    }
    if (cd != iconv_t(-1)) iconv_close(cd);
    // Running downwards lets a lower byte overwrite a higher one that has the same character.
    for (int b = 255; b >= 0; --b) toNarrow[toWide[b]] = uint8(b);  // lowest byte wins
  }
};

// The tables are built on the first call and not changed afterwards, so references to them stay
// valid.
const CodePage& Page(bool mac) {
  static const CodePage windows("CP1252");
  static const CodePage macintosh("MACINTOSH");
  return mac ? macintosh : windows;
}

}  // namespace

std::u16string NameTextToWide(const std::string& text, bool mac) {
  const CodePage& cp = Page(mac);
  std::u16string out;
  out.reserve(text.size());
  for (unsigned char c : text) out.push_back(cp.toWide[c]);
  return out;
}

std::string NameTextToNarrow(const std::u16string& text, bool mac) {
  const CodePage& cp = Page(mac);
  std::string out;
  out.reserve(text.size());
  // Works unit by unit, so a surrogate pair becomes two question marks.
  for (char16_t u : text) {
    auto it = cp.toNarrow.find(u);
    out.push_back(it == cp.toNarrow.end() ? '?' : char(it->second));
  }
  return out;
}

// ---- record ----

TTNameRecord::TTNameRecord(int16 platform, uint16 encoding, uint16 language, uint16 name,
                           const char* text)
    : platformID(platform), encodingID(encoding), languageID(language), nameID(name) {
  SetText(text);
}

TTNameRecord::TTNameRecord(int16 platform, uint16 encoding, uint16 language, uint16 name,
                           const char16_t* text)
    : platformID(platform), encodingID(encoding), languageID(language), nameID(name) {
  SetText(text);
}

void TTNameRecord::Assign(const TTObject& source) {
  TTAssignFields<TTNameRecord, TTObject>(this, source);
}

void TTNameRecord::SetText(const std::string& text) {
  state = kTTChanged;
  narrow = text;
  wide = NameTextToWide(narrow, MacCodePage());
  hasText = true;
}

// The 16-bit text is kept exactly, even where the 8-bit form had to use '?'.
void TTNameRecord::SetText(const std::u16string& text) {
  state = kTTChanged;
  wide = text;
  narrow = NameTextToNarrow(wide, MacCodePage());
  hasText = true;
}

// A null pointer counts as an empty text, and the record then still has a text.
void TTNameRecord::SetText(const char* text) { SetText(std::string(text ? text : "")); }

void TTNameRecord::SetText(const char16_t* text) { SetText(std::u16string(text ? text : u"")); }

void TTNameRecord::SetRaw(const uint8* bytes, uint32 n) {
  state = kTTChanged;
  if (WideStorage()) {
    std::u16string w;
    w.reserve(n / 2);
    // An odd last byte is dropped: 5 bytes give 2 units.
    for (uint32 i = 0; i + 1 < n; i += 2) w.push_back(char16_t(GetU16BE(bytes + i)));
    SetText(w);
  } else {
    SetText(std::string(reinterpret_cast<const char*>(bytes), n));
  }
}

int TTNameRecord::Compare(const TTNameRecord& o) const {
  if (platformID != o.platformID) return platformID < o.platformID ? -1 : 1;
  if (encodingID != o.encodingID) return encodingID < o.encodingID ? -1 : 1;
  if (languageID != o.languageID) return languageID < o.languageID ? -1 : 1;
  if (nameID != o.nameID) return nameID < o.nameID ? -1 : 1;
  return 0;
}

// The IDs stay untouched. The 8-bit form is not derived again, so both records should use the same
// code page.
void TTNameRecord::CopyTextsFrom(const TTNameRecord& o) {
  state = kTTChanged;
  hasText = o.hasText;
  wide = o.wide;
  narrow = o.narrow;
}

// Must agree with the bytes Write emits for the record, because the offsets of all later texts are
// summed from it.
uint32 TTNameRecord::StoredLength() const {
  if (!hasText) return 0;
  return WideStorage() ? uint32(2 * wide.size()) : uint32(narrow.size());
}

// ---- table ----

nameTABLE::nameTABLE(TTObject* font, uint32 length, uint32 checksum, uint32 offset)
    : TTF_TABLE("name", font, length, checksum, offset) {}

void nameTABLE::Assign(const TTObject& source) {
  TTAssignFields<nameTABLE, TTF_TABLE>(this, source);
}

void nameTABLE::ResetState() {
  state = kTTReset;
  error = 0;
  format = 0;
}

// Here -1 is no wildcard, unlike in Remove; the arguments are cut to 16 bits and compared exactly.
TTNameRecord* nameTABLE::Find(int platform, int encoding, int language, int nameID) const {
  for (int32 i = 0; i < ChildCount(); ++i) {
    TTNameRecord* r = Record(i);
    if (r->platformID == int16(platform) && r->encodingID == uint16(encoding) &&
        r->languageID == uint16(language) && r->nameID == uint16(nameID))
      return r;
  }
  return nullptr;
}

// The encoding is ignored, so the order of the records decides between several matches. The
// pointer belongs to the record and lasts only until its text changes or it is deleted.
const char* nameTABLE::GetName(int language, int nameID, int platform) const {
  for (int32 i = 0; i < ChildCount(); ++i) {
    TTNameRecord* r = Record(i);
    if (r->platformID == int16(platform) && r->nameID == uint16(nameID) &&
        (language < 0 || r->languageID == uint16(language)))
      return r->GetText();
  }
  return "";
}

void nameTABLE::Remove(int platform, int encoding, int language, int nameID) {
  state = kTTChanged;
  std::erase_if(children, [&](const std::unique_ptr<TTObject>& child) {
    auto* r = static_cast<TTNameRecord*>(child.get());
    return (platform == -1 || r->platformID == int16(platform)) &&
           (encoding == -1 || r->encodingID == uint16(encoding)) &&
           (language == -1 || r->languageID == uint16(language)) &&
           (nameID == -1 || r->nameID == uint16(nameID));
  });
}

// Does not look for a record with the same IDs, so duplicates are possible; Set is the call that
// replaces.
TTNameRecord* nameTABLE::AddCopy(const TTNameRecord& record) {
  state = kTTChanged;
  return Adopt(std::make_unique<TTNameRecord>(record));
}

TTNameRecord* nameTABLE::Set(const TTNameRecord& record) {
  state = kTTChanged;
  TTNameRecord* mine = Find(record.platformID, record.encodingID, record.languageID, record.nameID);
  if (mine == nullptr) return AddCopy(record);
  // The caller may pass a record of this very table, which needs no copying.
  if (mine == &record) return mine;
  mine->CopyTextsFrom(record);
  return mine;
}

int32 nameTABLE::Read() {
  std::vector<uint8> body;
  if (!PrepareRead() || !ReadTableData(body)) return error;
  RemoveChildren();
  BinReader r(body.data(), body.size());
  format = r.U16BE();
  uint16 count = r.U16BE();
  stringOffset = r.U16BE();
  if (!r.ok()) {
    error = TTERR_SHORT;
    return error;
  }
  // Texts come from the string storage only; a record reaching beyond it
  // keeps the part that lies inside.
  const size_t storage = std::min<size_t>(stringOffset, body.size());
  const size_t storageSize = body.size() - storage;
  // Records may share their text, but not without bound: thousands of
  // records that all name the whole storage would copy it thousands of
  // times. Records past the budget are left out.
  size_t budget = kTextBudgetPerByte * body.size() + kTextBudgetBase;
  int32 dropped = 0;
  for (uint16 i = 0; i < count; ++i) {
    auto rec = std::make_unique<TTNameRecord>();
    rec->platformID = r.I16BE();
    rec->encodingID = r.U16BE();
    rec->languageID = r.U16BE();
    rec->nameID = r.U16BE();
    rec->length = r.U16BE();
    rec->offset = r.U16BE();
    // The complete records before the cut are kept and still get their texts below.
    if (!r.ok()) {
      error = TTERR_SHORT;
      break;
    }
    // The comparison is signed, so negative platform numbers pass.
    if (rec->platformID > 16) continue;
    // With 100 bytes of storage, offset 90 and length 20 give 10 bytes; offset 150 gives none.
    const size_t n =
        std::min<size_t>(rec->length, storageSize - std::min<size_t>(rec->offset, storageSize));
    if (n > budget) {
      ++dropped;
      // A shorter text further on may still fit, so the loop goes on.
      continue;
    }
    budget -= n;
    AddChild(std::move(rec));
  }
  for (int32 i = 0; i < ChildCount(); ++i) {
    TTNameRecord* rec = Record(i);
    // The same clamping as in the first pass, so the bytes copied are those the budget was charged
    // for.
    size_t at = std::min<size_t>(rec->offset, storageSize);
    size_t n = std::min<size_t>(rec->length, storageSize - at);
    rec->SetRaw(body.data() + storage + at, uint32(n));
    // SetRaw marks the record as changed; a record fresh from the file must not look edited.
    rec->state = kTTRead;
    if (rec->memoryError) {
      error = 1;
      break;
    }
  }
  if (dropped)
    problems.push_back("the 'name' table has " + std::to_string(dropped) +
                       " records whose texts repeat the same bytes beyond reason; they are "
                       "left out");
  state = kTTRead;
  return error;
}

int32 nameTABLE::Write() {
  if (!PrepareWrite()) return error;
  // Reorders the children themselves, so record indexes may change. Records with equal IDs keep
  // their relative order.
  std::stable_sort(children.begin(), children.end(),
                   [](const std::unique_ptr<TTObject>& a, const std::unique_ptr<TTObject>& b) {
                     return static_cast<const TTNameRecord*>(a.get())
                                ->Compare(*static_cast<const TTNameRecord*>(b.get())) < 0;
                   });
  std::vector<TTNameRecord*> recs;
  for (int32 i = 0; i < ChildCount(); ++i) recs.push_back(Record(i));
  // Format 0 is the layout written (language-tag records are not kept).
  format = 0;
  stringOffset = uint16(HeaderSize());
  // At 12 bytes a record, 5,460 records give a header of 65,526 bytes; one more exceeds the 16-bit
  // offset.
  if (HeaderSize() > 0xFFFF) {
    error = TTERR_DATA;
    return error;
  }
  BinWriter w;
  w.U16BE(format);
  w.U16BE(uint16(ChildCount()));
  w.U16BE(stringOffset);
  uint64 at = 0;
  for (TTNameRecord* rec : recs) {
    uint32 n = rec->StoredLength();
    // Only the start of a text must fit in 16 bits. After 60,000 bytes a text of 10,000 is
    // accepted, but the next record would start at 70,000 and is refused.
    if (n > 0xFFFF || at > 0xFFFF) {
      error = TTERR_DATA;  // the 16-bit length or offset cannot hold this text
      return error;
    }
    w.U16BE(uint16(rec->platformID));
    w.U16BE(rec->encodingID);
    w.U16BE(rec->languageID);
    w.U16BE(rec->nameID);
    w.U16BE(uint16(n));
    w.U16BE(uint16(at));
    rec->length = uint16(n);
    rec->offset = uint16(at);
    at += n;
  }
  // Same order as the headers above, since the offsets were counted that way. Each text is written
  // separately, even if two are equal.
  for (TTNameRecord* rec : recs) {
    if (!rec->HasText()) continue;
    // The platform test has to match WideStorage, or the lengths already written would be wrong.
    if (rec->platformID == 0 || rec->platformID == 3) {
      for (char16_t u : rec->Wide()) w.U16BE(uint16(u));
    } else {
      w.Bytes(rec->Narrow().data(), rec->Narrow().size());
    }
  }
  WriteBlock(w);
  return error;
}
