/*
 * Reads one font's sfnt table directory into records, fetches table bytes by tag, and writes
 * tables back out with their checksums. ReadDirectory comes first: it fills the list that the
 * look-ups and ReadTableBytes work from, and parses 'head' at once. The records reach the input
 * and output streams through their pointer back to the container, so it must outlive them. Reading
 * seeks the shared input stream, so its position is not kept between calls.
 */
#include "formats/truetype/otcontainer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <memory>
#include <utility>

#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_head.h"

namespace {

// Reads exactly n bytes; false on a short read.
bool ReadExact(TTF_FILE* f, uint8* p, int32 n) { return f->Read(p, n) == n; }

// Pads a memory stream with zero bytes to a multiple of 4 from its current
// position.
void PadToFour(TTF_FILE* memory) {
  static const uint8 zeros[3] = {0, 0, 0};
  const int32 pos = memory->Tell();
  // The outer mask turns a pad of 4 into 0 at an aligned position: 54 gives 2, while 56 gives 4 &
  // 3 = 0.
  const int32 pad = (4 - (pos & 3)) & 3;
  if (pad) memory->Write(zeros, pad);
}

}  // namespace

// Adds the bytes up as big-endian 32-bit words, wrapping modulo 2^32. A last partial word is
// filled with zeros on the right, so 5 bytes make two words, the second being byte 4 and three
// zeros. Zero padding up to the word's end therefore never changes the sum.
uint32 OTChecksum(const uint8* data, uint32 length) {
  uint32 sum = 0;
  const uint32 words = (length + 3) / 4;
  for (uint32 i = 0; i < words; ++i) {
    uint8 w[4] = {0, 0, 0, 0};
    for (uint32 k = 0; k < 4 && 4 * i + k < length; ++k) w[k] = data[4 * i + k];
    sum += GetU32BE(w);
  }
  return sum;
}

// ---- OTF_TABLE ----

int OTF_TABLE::CopyTo(TTF_FILE* out) {
  if (!font) throw OT_EXCEPTION(kOTErrorNoContainer);
  // A 'head' that has been parsed is no longer in this state, so it cannot be copied and goes out
  // through its own Write.
  if (state != kOTTableInFile) throw OT_EXCEPTION(kOTErrorNotInFile);
  if (!font->input) throw OT_EXCEPTION(kOTErrorNoInput);
  if (!out) out = font->output;
  if (!out) throw OT_EXCEPTION(kOTErrorNoOutput);
  uint8 buffer[4096];
  uint32 left = length;
  uint32 at = offset;
  while (left > 0) {
    const int32 piece = int32(left < sizeof buffer ? left : sizeof buffer);
    // The stream takes signed 32-bit positions; the range is tested before the cast so that a
    // large offset cannot turn negative.
    if (at > uint32(INT32_MAX) || font->input->Seek(int32(at), 0) < 0) break;
    const int32 got = font->input->Read(buffer, piece);
    if (got <= 0) break;
    out->Write(buffer, got);
    left -= uint32(got);
    at += uint32(got);
  }
  return 0;
}

int OTF_TABLE::WriteData(TTF_FILE* memory, TTF_FILE* out) {
  if (!out && font) out = font->output;
  if (!out) throw OT_EXCEPTION(kOTErrorNoOutput);
  if (!memory) return 0;
  PadToFour(memory);
  auto* ram = dynamic_cast<TTF_FILE_RAM*>(memory);
  std::vector<uint8> bytes;
  const uint8* data = nullptr;
  uint32 have = 0;
  if (ram) {
    data = ram->GetBuffer();
    have = uint32(ram->Length());
  } else {
    // Another stream kind: read its contents back.
    have = uint32(memory->Length());
    bytes.resize(have);
    memory->Seek(0, 0);
    have = uint32(memory->Read(bytes.data(), int32(have)));
    data = bytes.data();
  }
  // The caller's length decides how much goes out: with length 54 and a buffer padded to 56, 54
  // bytes are written and summed.
  const uint32 n = length < have ? length : have;
  checksum = data ? OTChecksum(data, n) : 0;
  if (n) out->Write(data, int32(n));
  return 0;
}

// ---- TABLE_HEAD ----

int TABLE_HEAD::Read(TTF_FILE* in) {
  if (!font) throw OT_EXCEPTION(kOTErrorNoContainer);
  if (!in) in = font->input;
  if (!in) throw OT_EXCEPTION(kOTErrorNoInput);
  uint8 b[kSize];
  if (offset > uint32(INT32_MAX) || in->Seek(int32(offset), 0) < 0 || !ReadExact(in, b, kSize))
    throw OT_EXCEPTION(kOTErrorBadDirectory);
  BinReader r(b, kSize);
  BinFieldsIn<true> io(r);
  // Write passes the same HeadFields, so the field order is the same both ways.
  HeadFields(io, *this);
  state = kOTTableParsed;
  return 0;
}

int TABLE_HEAD::Write(TTF_FILE* out) {
  if (!font) throw OT_EXCEPTION(kOTErrorNoContainer);
  if (!out) out = font->output;
  if (!out) throw OT_EXCEPTION(kOTErrorNoOutput);
  // checkSumAdjustment is written 0 and patched once the file is whole.
  checkSumAdjustment = 0;
  BinWriter w;
  BinFieldsOut<true> io(w);
  HeadFields(io, *this);
  w.Zeros(2);  // the table's padding to a multiple of four, in its checksum
  const uint8* b = w.Buffer().data();
  checksum = OTChecksum(b, w.Pos());
  // The field follows two 4-byte ones, hence 8. The position must be taken before the write moves
  // it.
  font->headAdjustmentPosition = out->Tell() + 8;
  out->Write(b, kSize);
  return 0;
}

// ---- OTF_FONT ----

std::unique_ptr<OTF_TABLE> OTF_FONT::CreateTable(const uint8* tag4) {
  // The tag is four bytes without a terminator, so it is compared and copied by count.
  std::unique_ptr<OTF_TABLE> t;
  if (std::memcmp(tag4, "head", 4) == 0)
    t = std::make_unique<TABLE_HEAD>();
  else
    t = std::make_unique<OTF_TABLE>();
  std::memcpy(t->tag, tag4, 4);
  t->font = this;
  return t;
}

int OTF_FONT::ReadDirectory() {
  if (!input) throw OT_EXCEPTION(kOTErrorNoInput);
  // This destroys the records of an earlier read, and pointers obtained from GetTable with them.
  tables.clear();
  directoryProblem.clear();
  const int64 fileLength = input->Length();
  // Always throws, so the code after a failed check does not run.
  auto bad = [&](std::string why) {
    directoryProblem = std::move(why);
    throw OT_EXCEPTION(kOTErrorBadDirectory);
  };
  if (fontOffset < 0 || fontOffset > fileLength || input->Seek(fontOffset, 0) < 0)
    bad("the font's directory at byte " + std::to_string(fontOffset) + " lies past the end of the file");
  uint8 header[12];
  if (!ReadExact(input, header, 12))
    bad("the file ends at byte " + std::to_string(fileLength) + ", inside the directory header at byte " +
        std::to_string(fontOffset));
  const uint16 numTables = GetU16BE(header + 4);
  // The limit also bounds the buffer below to 256 * 16 = 4096 bytes.
  if (numTables > kMaxTables)
    bad("the directory at byte " + std::to_string(fontOffset) + " lists " + std::to_string(numTables) +
        " tables, more than " + std::to_string(kMaxTables));
  std::vector<uint8> entries(size_t(numTables) * 16);
  if (numTables && !ReadExact(input, entries.data(), int32(entries.size())))
    bad("the file ends at byte " + std::to_string(fileLength) + ", inside the directory of " +
        std::to_string(numTables) + " tables at byte " + std::to_string(fontOffset + 12));
  tables.reserve(numTables);
  for (uint16 i = 0; i < numTables; ++i) {
    // An entry is 16 bytes: the tag, then checksum, offset and length at 4, 8 and 12.
    const uint8* e = &entries[size_t(i) * 16];
    std::unique_ptr<OTF_TABLE> t = CreateTable(e);
    if (!t) throw OT_EXCEPTION(kOTErrorBadDirectory);
    t->checksum = GetU32BE(e + 4);
    t->offset = GetU32BE(e + 8);
    t->length = GetU32BE(e + 12);
    if (int64(t->offset) > fileLength || int64(t->length) > fileLength)
      bad("the table '" + std::string(reinterpret_cast<const char*>(e), 4) + "' at byte " +
          std::to_string(t->offset) + " (" + std::to_string(t->length) +
          " bytes) lies past the end of the file at byte " + std::to_string(fileLength));
    t->state = kOTTableInFile;
    tables.push_back(std::move(t));
  }
  OTF_TABLE* head = GetTable("head");
  // A font without 'head' is accepted, and its other tables stay usable.
  if (!head) {
    std::fputs("NO HEAD TABLE LOCATED!\n", stdout);
    return TableCount();
  }
  head->Read(input);
  return TableCount();
}

// When a tag occurs twice, the first entry in the directory wins.
int OTF_FONT::FindTable(const char* tag4) const {
  for (int32 i = 0; i < TableCount(); ++i)
    if (tables[size_t(i)]->HasTag(tag4)) return i;
  return -1;
}

OTF_TABLE* OTF_FONT::GetTable(const char* tag4) const { return TableAt(FindTable(tag4)); }

bool OTF_FONT::ReadTableBytes(const char* tag4, std::vector<uint8>* out) const {
  out->clear();
  const OTF_TABLE* t = GetTable(tag4);
  if (!t || !input) return false;
  const int64 fileLength = input->Length();
  // The sum is taken in 64 bits, since in 32 bits offset 0xFFFFFFF0 with length 0x20 would wrap to
  // 0x10 and pass. Checking before the resize keeps a damaged length from asking for more memory
  // than the file's size.
  if (int64(t->offset) + int64(t->length) > fileLength) return false;
  out->resize(t->length);
  // An empty table counts as found, unlike a missing one.
  if (t->length == 0) return true;
  if (input->Seek(int32(t->offset), 0) < 0 || !ReadExact(input, out->data(), int32(t->length))) {
    out->clear();
    return false;
  }
  return true;
}
