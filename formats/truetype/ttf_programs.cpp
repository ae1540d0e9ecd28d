// The program tables 'fpgm' and 'prep' and the control value table 'cvt '.
#include "formats/truetype/ttf_cvt.h"
#include "formats/truetype/ttf_fpgm.h"
#include "formats/truetype/ttf_prep.h"

#include <algorithm>

namespace {

// Reads the whole table into `t->data`, even when the table is marked loaded.
int32 ReadProgram(TTF_TABLE* t, std::vector<uint8>& buf) {
  t->dataLength = int32(t->length);
  if (t->length == 0) {
    t->data.clear();
    return 0;
  }
  if (!t->ReadBlock(buf, t->length)) {
    t->dataLength = 0;
    return t->error;
  }
  t->data.swap(buf);
  return 0;
}

}  // namespace

int32 fpgmTABLE::Read() {
  if (!PrepareRead()) return error;
  std::vector<uint8> buf;
  ReadProgram(this, buf);
  return error;
}

int32 prepTABLE::Read() {
  if (!PrepareRead()) return error;
  std::vector<uint8> buf;
  ReadProgram(this, buf);
  return error;
}

int32 cvtTABLE::Read() {
  if (!PrepareRead()) return error;
  std::vector<uint8> buf;
  if (ReadProgram(this, buf)) return error;
  dataLength = int32(length / 2);
  // Big-endian in the file, the machine's order in memory.
  for (int32 i = 0; i < dataLength; ++i) {
    const int16 v = GetI16BE(data.data() + 2 * i);
    std::memcpy(data.data() + 2 * i, &v, 2);
  }
  return error;
}

int32 cvtTABLE::Write() {
  if (!PrepareWrite()) return error;
  BinWriter w;
  for (int32 i = 0; i < dataLength; ++i) w.I16BE(Value(i));
  if (!WriteBlock(w) && !error) error = TTERR_SHORT;
  return error;
}

int16 cvtTABLE::Value(int32 i) const {
  if (i < 0 || i >= dataLength || size_t(2 * i + 2) > data.size()) return 0;
  int16 v;
  std::memcpy(&v, data.data() + 2 * i, 2);
  return v;
}

void cvtTABLE::SetValues(const int16* values, int32 count) {
  state = kTTChanged;
  count = std::max<int32>(count, 0);
  data.assign(size_t(count) * 2, 0);
  if (count) std::memcpy(data.data(), values, size_t(count) * 2);
  dataLength = count;
}
