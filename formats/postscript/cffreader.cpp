/*
 * Parses the structure of a CFF table held in memory and keeps the operand stack that its DICTs
 * and charstrings share. After SetTable, ReadHeader loads the leading INDEXes and ReadTopDict
 * records the offsets that later steps follow. ReadFontDicts then replaces the list of Private
 * DICTs if there is an FDArray, ReadPrivateDicts collects widths and subroutine offsets from that
 * list, and ReadLocalSubrs loads the subroutines. ReadCharStrings sets the glyph count by which
 * ReadFDSelect and ReadCharset size their results. Structural errors come back as negative codes,
 * while a damaged FDSelect, charset or encoding just keeps what could be read.
 */
#include "formats/postscript/cffreader.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

#include "model/strings.h"

namespace {

// Two's-complement wrapping, as the 32-bit arithmetic of the format.
inline int32 WrapAdd(int32 a, int32 b) { return static_cast<int32>(uint32(a) + uint32(b)); }

}  // namespace

// ---- CFF_INDEX ----

void CFF_INDEX::Init() {
  count = 0;
  offsets.clear();
  data = nullptr;
  dataStart = 0;
}

// On success the reader stands right after the INDEX, which ReadHeader relies on to read several
// in a row. The count, offsets and data pointer are set only once every check has passed, so a
// failed read leaves an index without items. Items point into the reader's bytes and are not
// copied.
int CFF_INDEX::Read(BinReader& r) {
  Init();
  uint16 n = r.U16BE();
  if (!r.ok()) return CFF_ERR_STRUCTURE;
  dataStart = static_cast<int32>(r.Pos());
  // An empty INDEX is only its two-byte count; no offset size or offsets follow.
  if (n == 0) return 0;
  uint8 offSize = r.U8();
  if (!r.ok() || offSize < 1 || offSize > 4) return CFF_ERR_STRUCTURE;
  // There is one offset more than there are items: the last one marks the end of the last item.
  if (!r.Need((size_t(n) + 1) * offSize)) return CFF_ERR_STRUCTURE;
  // The data follows the offsets; every offset must point into it.
  size_t dataPos = r.Pos() + (size_t(n) + 1) * offSize;
  size_t room = r.Size() - dataPos;
  std::vector<int32> offs(size_t(n) + 1);
  uint32 previous = 0;
  for (size_t i = 0; i <= n; i++) {
    uint32 v = 0;
    for (int k = 0; k < offSize; k++) v = (v << 8) | r.U8();
    // Stored offsets count from 1, so 1, 4, 4 become 0, 3, 3: one item of three bytes and one
    // empty item. Refusing a decreasing offset keeps ItemLength from going negative.
    if (v < 1 || v - 1 > room || v < previous) return CFF_ERR_STRUCTURE;
    previous = v;
    offs[i] = static_cast<int32>(v - 1);
  }
  dataStart = static_cast<int32>(r.Pos());
  if (!r.Skip(size_t(offs[n]))) return CFF_ERR_STRUCTURE;
  offsets = std::move(offs);
  data = r.Data() + dataStart;
  count = n;
  return n;
}

// An index out of range gives 0, the same answer as an empty item; Item tells them apart by
// returning null.
int32 CFF_INDEX::ItemLength(int i) const {
  if (i < 0 || i >= count) return 0;
  return offsets[i + 1] - offsets[i];
}

const uint8* CFF_INDEX::Item(int i) const {
  if (i < 0 || i >= count || !data) return nullptr;
  return data + offsets[i];
}

const char* CFF_INDEX::GetItemString(int i, std::unique_ptr<char[]>* field) const {
  const uint8* p = Item(i);
  if (!p) return nullptr;
  // Items have no terminator, so the bytes are copied into a string first. Passing c_str() on ends
  // the text at the first NUL.
  std::string text(reinterpret_cast<const char*>(p), size_t(ItemLength(i)));
  return SetString(field, text.c_str());
}

void CFF_INDEX::Free() { Init(); }

// ---- Reader ----

CFF_READER::CFF_READER() {
  std::memset(stack, 0, sizeof stack);
  globalSubrs.Init();
  ENCODINGLIST::LoadByNumber(&standardEncoding, ENCODINGLIST::kEncodingAdobeStandard, true);
}

CFF_READER::~CFF_READER() = default;

// The bytes are not copied and must outlive the reader's use of them. Null data or a length that
// is not positive gives an empty table.
void CFF_READER::SetTable(const uint8* data, int32 length) {
  table = data;
  tableLength = data && length > 0 ? length : 0;
  tableWork_ = 0;
}

// SIDs below CFF_STANDARD_STRINGS name the predefined strings; the rest index the font's own,
// counted from there. Null means that the string is missing or empty, and callers must handle it.
const char* CFF_READER::GetString(int32 sid) const {
  int s = sid & 0xFFFF;
  if (s < CFF_STANDARD_STRINGS) return CffStandardString(s);
  size_t i = size_t(s - CFF_STANDARD_STRINGS);
  if (i >= customStrings.size() || customStrings[i].empty()) return nullptr;
  return customStrings[i].c_str();
}

// Charstrings store subroutine numbers less this bias, so that the short negative operands are
// used too. With 200 subroutines the bias is 107, and operand -107 calls subroutine 0.
int32 CFF_READER::SubrBias(int32 count) {
  if (count < 1240) return 107;
  if (count < 33900) return 1131;
  return 32768;
}

// Null data gives an empty range, so the first read ends at once.
void CFF_READER::SetData(const uint8* data, int32 start, int32 length) {
  cursorData = data;
  cursorPos = start;
  cursorEnd = data ? start + length : start;
}

// ---- Operand stack ----

int CFF_READER::Push(int32 value, double real) {
  if (depth >= kStackSize) return CFF_ERR_STACK_FULL;
  CFF_OPERAND& e = stack[depth];
  e.ival = value;
  e.rval = real;
  const double f = CffFraction(value, real);
  e.master[0] = value, e.frac[0] = f;
  for (int m = 1; m < masterCount && m < kMaxMasters; m++) e.master[m] = value, e.frac[m] = f;
  return ++depth;
}

int CFF_READER::PushReal(double r) { return Push(RoundInt(r), r); }

int CFF_READER::PushEntry(const CFF_OPERAND& e) {
  if (depth >= kStackSize) return CFF_ERR_STACK_FULL;
  stack[depth] = e;
  return ++depth;
}

// Either output may be null. The result is the depth left, so 0 means that the last entry was
// taken, not that nothing was there.
int CFF_READER::Pop(int32* value, double* real) {
  if (depth <= 0) return CFF_ERR_TOO_FEW;
  const CFF_OPERAND& e = stack[depth - 1];
  if (value) *value = e.ival;
  if (real) *real = e.rval;
  return --depth;
}

// Expects n base values followed by k - 1 deltas for each of them, where k is the number of
// masters. With n = 2 and k = 2, the stack 100 200 10 20 becomes two entries with master values
// 100, 110 and 200, 220; equal weights of 0.5 make their blended values 105 and 210.
int CFF_READER::Blend(int32 n) {
  int k = masterCount < 1 ? 1 : masterCount > kMaxMasters ? kMaxMasters : masterCount;
  // The product is taken in 64 bits because n comes from the font and could overflow an int32.
  // Past this test all the entries indexed below lie on the stack.
  if (n < 0 || int64(n) * k > depth) return CFF_ERR_TOO_FEW;
  int c = depth - n * k;
  for (int i = 0; i < n; i++) {
    CFF_OPERAND& e = stack[c + i];
    for (int j = 1; j < k; j++) {
      const CFF_OPERAND& delta = stack[c + n + i * (k - 1) + (j - 1)];
      e.master[j] = WrapAdd(e.master[j], delta.ival);
      e.frac[j] += delta.frac[0];
    }
    double sum = 0.0;
    for (int j = 0; j < k; j++) {
      double w;
      // Without a weight vector the first master alone counts. A vector shorter than the number of
      // masters lends its first weight to the rest.
      if (weights)
        w = j < weights->count ? weights->x[j] : weights->x[0];
      else
        w = j == 0 ? 1.0 : 0.0;
      sum += double(e.master[j]) * w;
    }
    e.rval = sum;
    // Truncated toward zero, kept inside the integer range.
    double t = std::trunc(sum);
    // The comparison with itself fails only for NaN, which becomes 0. The limits are tested before
    // the cast because converting a double outside the int32 range is undefined.
    e.ival = !(t == t)            ? 0
             : t >= 2147483647.0  ? INT32_MAX
             : t <= -2147483648.0 ? INT32_MIN
                                  : int32(t);
  }
  // Only the n blended entries stay; the deltas above them are dropped.
  depth -= n * (k - 1);
  return n;
}

// Moves the top entry below the n - 1 entries under it: a b c with n = 3 becomes c a b. An n
// larger than the stack is cut to its depth.
void CFF_READER::RollUp(int32 n) {
  if (n > depth) n = depth;
  if (n <= 0) return;
  CFF_OPERAND top = stack[depth - 1];
  for (int i = depth - 1; i > depth - n; i--) stack[i] = stack[i - 1];
  const double topFrac = CffFraction(top.ival, top.rval);
  const int k = ActiveMasters();
  // The moved entry gets its blended value for every active master and so loses its differences
  // between masters; the shifted entries keep theirs.
  for (int m = 0; m < k; m++) top.master[m] = top.ival, top.frac[m] = topFrac;
  stack[depth - n] = top;
}

// The reverse of RollUp: a b c with n = 3 becomes b c a, and here the former bottom entry loses
// its per-master values.
void CFF_READER::RollDown(int32 n) {
  if (n > depth) n = depth;
  if (n <= 0) return;
  CFF_OPERAND bottom = stack[depth - n];
  for (int i = depth - n; i < depth - 1; i++) stack[i] = stack[i + 1];
  const double bottomFrac = CffFraction(bottom.ival, bottom.rval);
  const int k = ActiveMasters();
  for (int m = 0; m < k; m++) bottom.master[m] = bottom.ival, bottom.frac[m] = bottomFrac;
  stack[depth - 1] = bottom;
}

// Keeps only the integer and real value of an operand, not its per-master values.
int CFF_READER::PutTransient(int32 i, int32 value, double real) {
  if (i < 0 || i >= kTransientSize) return CFF_ERR_TRANSIENT;
  transient[i].ival = value;
  transient[i].rval = real;
  return 0;
}

int CFF_READER::GetTransient(int32 i, int32* value, double* real) const {
  if (i < 0 || i >= kTransientSize) return CFF_ERR_TRANSIENT;
  if (value) *value = transient[i].ival;
  if (real) *real = transient[i].rval;
  return 0;
}

int32 CFF_READER::NextRandom() {
  // The classic 15-bit linear congruential generator: 0 to 32767.
  random_ = random_ * 1103515245u + 12345u;
  // The upper bits are used because the low bits of such a generator repeat after short periods.
  return int32((random_ >> 16) & 0x7FFF);
}

// ---- DICT tokens ----

int CFF_READER::ReadReal() {
  // Indexed by nibble: 10 is the decimal point, 11 and 12 start an exponent, 13 adds nothing and
  // 14 is the minus sign; 15 ends the number and has no entry. The bytes E2 A2 5F spell -2.25.
  static const char* const kNibbleText[] = {"0", "1", "2", "3", "4",  "5", "6", "7",
                                            "8", "9", ".", "E", "E-", "",  "-"};
  std::string text;
  int nibbles = 0;
  for (bool done = false; !done;) {
    if (cursorPos >= cursorEnd) return CFF_ERR_END;
    uint8 byte = cursorData[cursorPos++];
    for (int half = 0; half < 2 && !done; half++) {
      int nib = half == 0 ? byte >> 4 : byte & 15;
      // Limits a number whose end nibble never comes.
      if (++nibbles > 64) return CFF_ERR_REAL;
      if (nib == 0xF) {
        done = true;
      } else {
        text += kNibbleText[nib];
        if (text.size() > 128) return CFF_ERR_REAL;
      }
    }
  }
  // Whatever prefix reads as a number counts; nothing readable is 0. The
  // value is taken in single precision, as the format stores it.
  double d = 0.0;
  const char* first = text.data();
  const char* last = first + text.size();
  auto res = std::from_chars(first, last, d, std::chars_format::general);
  // from_chars reports overflow and underflow with the same code and leaves d unchanged, so the
  // sign of the exponent in the text has to tell them apart.
  if (res.ec == std::errc::result_out_of_range) {
    if (text.find("E-") == std::string::npos) return CFF_ERR_REAL;  // overflow
    d = 0.0;                                                        // underflow
  } else if (res.ec != std::errc()) {
    d = 0.0;
  }
  if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return CFF_ERR_REAL;
  double v = double(float(d));
  // Rounds to seven decimals, which removes the noise of the single-precision step: 0.1 held as a
  // float is about 0.1000000015 and comes back as 0.1.
  double rounded = std::ceil(v * 1e7 - 0.5) * 1e-7;
  return PushReal(rounded);
}

// Collects operands on the stack until an operator byte and returns that operator. The operands
// stay valid only until the next call, which clears the stack. Running out of bytes gives
// CFF_ERR_END, which ReadTopDict and ReadPrivateDicts take as the normal end of a DICT.
int CFF_READER::NextDictOperator() {
  depth = 0;
  for (;;) {
    if (cursorPos >= cursorEnd) return CFF_ERR_END;
    uint8 b = cursorData[cursorPos++];
    // Charstring code embedded in a DICT runs from the same cursor, with an empty stack, a fresh
    // work allowance and no glyph to draw into. Parsing then goes on with the DICT tokens that
    // follow.
    if (b == 31) {
      stopFlag = 0;
      depth = 0;
      subrDepth_ = 0;
      work_ = 0;
      workLimit_ = kMaxGlyphWork;
      int rc = RunCharstring(nullptr);
      if (rc < 0) return rc;
      continue;
    }
    if (b == 12) {
      if (cursorPos >= cursorEnd) return CFF_ERR_END;
      return CFF_ESCAPE(cursorData[cursorPos++]);
    }
    if (b <= 27) return b;
    // Tested before the number is decoded, so an overfull DICT gets its own error code instead of
    // the one from Push.
    if (depth >= kStackSize) return CFF_ERR_DICT_FULL;
    if (b == 255) continue;
    int32 v;
    if (b == 30) {
      int rc = ReadReal();
      if (rc < 0) return rc;
      continue;
    } else if (b == 28) {
      if (cursorEnd - cursorPos < 2) return CFF_ERR_END;
      v = GetI16BE(cursorData + cursorPos);
      cursorPos += 2;
    } else if (b == 29) {
      if (cursorEnd - cursorPos < 4) return CFF_ERR_END;
      v = GetI32BE(cursorData + cursorPos);
      cursorPos += 4;
    } else if (b <= 246) {
      v = int32(b) - 139;
    } else {
      if (cursorPos >= cursorEnd) return CFF_ERR_END;
      int32 w = cursorData[cursorPos++];
      // Two bytes reach 108 to 1131 and the matching negatives: 247, 0 is 108, 250, 255 is 3 * 256
      // + 255 + 108 = 1131, and 251, 0 is -108.
      v = b <= 250 ? (int32(b) - 247) * 256 + w + 108 : -(int32(b) - 251) * 256 - w - 108;
    }
    int rc = PushInt(v);
    if (rc < 0) return rc;
  }
}

int CFF_READER::ExactOperands(int n) const {
  if (depth > n) return CFF_ERR_STACK_FULL;
  if (depth < n) return CFF_ERR_TOO_FEW;
  return 0;
}

// Takes the last operand, ignores those beneath it and empties the stack.
int CFF_READER::TopOperand(CFF_OPERAND* out) {
  if (depth <= 0) return CFF_ERR_TOO_FEW;
  *out = stack[depth - 1];
  depth = 0;
  return 0;
}

// ---- Table structure ----

int CFF_READER::ReadIndexAt(int32 offset, CFF_INDEX* index) {
  // Emptied before the offset is checked, so a bad offset cannot leave items of an earlier read
  // behind.
  index->Init();
  if (!table || offset < 0 || offset >= tableLength) return CFF_ERR_STRUCTURE;
  BinReader r(table, size_t(tableLength));
  r.Seek(size_t(offset));
  return index->Read(r);
}

int CFF_READER::ReadHeader() {
  if (!table) return CFF_ERR_STRUCTURE;
  BinReader r(table, size_t(tableLength));
  r.U8();  // major version
  r.U8();  // minor version
  uint8 headerSize = r.U8();
  r.U8();  // offset size of the table: every INDEX carries its own
  // The header states its own length, so the name INDEX is found even after a longer header. The
  // four INDEXes read from here on follow each other without offsets and must be read in this
  // order.
  if (!r.ok() || !r.Seek(headerSize)) return CFF_ERR_STRUCTURE;

  int n = nameIndex.Read(r);
  if (n < 0) return n;
  if (n == 0) return CFF_ERR_NAME_INDEX;
  n = topDictIndex.Read(r);
  if (n < 0) return n;
  if (n == 0 || topDictIndex.ItemLength(0) == 0) return CFF_ERR_TOP_DICT;
  n = stringIndex.Read(r);
  if (n < 0) return n;
  customStrings.clear();
  customStrings.reserve(size_t(n));
  for (int i = 0; i < n; i++) {
    const char* p = reinterpret_cast<const char*>(stringIndex.Item(i));
    size_t len = size_t(stringIndex.ItemLength(i));
    // A C string ends at a NUL; trailing control characters are dropped.
    size_t end = 0;
    while (end < len && p[end] != 0) end++;
    while (end > 0 && static_cast<unsigned char>(p[end - 1]) < 32) end--;
    // A string that ends up empty still takes its place, because the position in this list is the
    // SID less CFF_STANDARD_STRINGS.
    customStrings.emplace_back(p, end);
  }
  n = globalSubrs.Read(r);
  if (n < 0) return n;
  globalBias = SubrBias(globalSubrs.count);
  return 0;
}

const char* CFF_READER::FontName(std::string* out) const {
  const uint8* p = nameIndex.Item(0);
  if (!p) return nullptr;
  out->assign(reinterpret_cast<const char*>(p), size_t(nameIndex.ItemLength(0)));
  size_t nul = out->find('\0');
  if (nul != std::string::npos) out->resize(nul);
  while (!out->empty() && static_cast<unsigned char>(out->back()) < 32) out->pop_back();
  // The returned pointer belongs to the caller's string and lasts only as long as that string is
  // unchanged.
  return out->empty() ? nullptr : out->c_str();
}

// Resets everything the DICT can set, so an absent entry reads as offset 0. For the charset and
// the encoding 0 is also a valid choice, a predefined one; for the others it means there is none.
int CFF_READER::ReadTopDict(CFF_DICT_CLIENT* client) {
  masterCount = 1;
  charsetOffset = encodingOffset = charStringsOffset = fdArrayOffset = fdSelectOffset = 0;
  cidKeyed = 0;
  privateSizes.clear();
  privateOffsets.clear();
  const uint8* dict = topDictIndex.Item(0);
  if (!dict) return CFF_ERR_TOP_DICT;
  SetData(dict, 0, topDictIndex.ItemLength(0));
  for (;;) {
    int op = NextDictOperator();
    if (op == CFF_ERR_END) return 0;
    if (op < 0) return op;
    int rc = 0;
    switch (op) {
      case CFF_DICT_CHARSET:
      case CFF_DICT_ENCODING:
      case CFF_DICT_CHAR_STRINGS:
      case CFF_DICT_FD_ARRAY:
      case CFF_DICT_FD_SELECT: {
        rc = ExactOperands(1);
        if (rc) return rc;
        int32 v = stack[0].ival;
        if (op == CFF_DICT_CHARSET)
          charsetOffset = v;
        else if (op == CFF_DICT_ENCODING)
          encodingOffset = v;
        else if (op == CFF_DICT_CHAR_STRINGS)
          charStringsOffset = v;
        else if (op == CFF_DICT_FD_ARRAY)
          fdArrayOffset = v;
        else
          fdSelectOffset = v;
        break;
      }
      case CFF_DICT_PRIVATE:
        rc = ExactOperands(2);
        if (rc) return rc;
        // Size comes before offset in the operands. A repeated entry replaces the earlier one.
        privateSizes.assign(1, stack[0].ival);
        privateOffsets.assign(1, stack[1].ival);
        break;
      case CFF_DICT_ROS:
        // Only the presence of this operator is recorded; its operands are not kept and the client
        // is not told.
        cidKeyed = 1;
        break;
      default:
        // The client finds the operands on this reader's stack. A negative answer ends the read;
        // other answers are ignored.
        if (client) rc = client->TopDictOperator(*this, op);
        if (rc < 0) return rc;
        break;
    }
  }
}

int CFF_READER::ReadFontDicts() {
  // Without an FDArray the Private DICT named by the Top DICT stays as entry 0.
  if (fdArrayOffset == 0) return 0;
  int n = ReadIndexAt(fdArrayOffset, &fdArray);
  if (n < 0) return n;
  privateSizes.clear();
  privateOffsets.clear();
  for (int i = 0; i < n; i++) {
    SetData(fdArray.Item(i), 0, fdArray.ItemLength(i));
    // Anything but a bad Private entry ends only this Font DICT.
    for (;;) {
      int op = NextDictOperator();
      if (op < 0) break;
      if (op == CFF_DICT_PRIVATE) {
        int rc = ExactOperands(2);
        if (rc) return rc;
        privateSizes.push_back(stack[0].ival);
        privateOffsets.push_back(stack[1].ival);
      }
    }
  }
  return 0;
}

// Widths lie in one flat list, k masters per Font DICT: with k = 2, Font DICT 1 starts at position
// 2. The list grows with zeros, so a width that was not given reads as 0.
void CFF_READER::SetWidth(std::vector<int32>* widths, int fd, const CFF_OPERAND& e) {
  int k = masterCount < 1 ? 1 : masterCount > kMaxMasters ? kMaxMasters : masterCount;
  size_t need = std::max(privateSizes.size(), size_t(fd) + 1) * size_t(k);
  if (widths->size() < need) widths->resize(need, 0);
  for (int m = 0; m < k; m++) (*widths)[size_t(fd) * k + m] = e.master[m];
}

int32 CFF_READER::NominalWidth(int fd, int m) const {
  int k = masterCount < 1 ? 1 : masterCount > kMaxMasters ? kMaxMasters : masterCount;
  size_t i = size_t(fd) * k + m;
  // A Font DICT or master out of range also answers 0, so callers need no check of their own.
  return fd >= 0 && m >= 0 && m < k && i < nominalWidths.size() ? nominalWidths[i] : 0;
}

int32 CFF_READER::DefaultWidth(int fd, int m) const {
  int k = masterCount < 1 ? 1 : masterCount > kMaxMasters ? kMaxMasters : masterCount;
  size_t i = size_t(fd) * k + m;
  return fd >= 0 && m >= 0 && m < k && i < defaultWidths.size() ? defaultWidths[i] : 0;
}

int CFF_READER::ReadPrivateDicts(CFF_DICT_CLIENT* client) {
  subrsOffsets.clear();
  for (size_t i = 0; i < privateSizes.size(); i++) {
    int32 size = privateSizes[i];
    int32 offset = privateOffsets[i];
    // Comparing the size with the room left after the offset avoids adding the two, which could
    // overflow.
    if (size < 0 || offset < 0 || offset > tableLength || size > tableLength - offset)
      return CFF_ERR_STRUCTURE;
    SetData(table, offset, size);
    for (;;) {
      int op = NextDictOperator();
      if (op == CFF_ERR_END) break;
      if (op < 0) return op;
      int rc = 0;
      switch (op) {
        case CFF_DICT_SUBRS: {
          rc = ExactOperands(1);
          if (rc) return rc;
          // The Subrs offset counts from the start of its Private DICT, not of the table: a DICT
          // at 2000 with operand 50 has its subroutines at 2050. The sum is taken in 64 bits
          // because both parts come from the font.
          int64 at = int64(stack[0].ival) + offset;
          if (at <= 0 || at >= tableLength) return CFF_ERR_STRUCTURE;
          // Skipped Private DICTs are filled with 0, meaning no subroutines. Those after the last
          // one with subroutines get no entry, so this list can be shorter than privateSizes.
          if (subrsOffsets.size() <= i) subrsOffsets.resize(i + 1, 0);
          subrsOffsets[i] = int32(at);
          break;
        }
        case CFF_DICT_DEFAULT_WIDTH_X:
        case CFF_DICT_NOMINAL_WIDTH_X:
          rc = ExactOperands(1);
          if (rc) return rc;
          SetWidth(op == CFF_DICT_DEFAULT_WIDTH_X ? &defaultWidths : &nominalWidths, int(i),
                   stack[0]);
          break;
        default:
          if (client) rc = client->PrivateDictOperator(*this, op, int(i));
          if (rc < 0) return rc;
          break;
      }
    }
  }
  return 0;
}

int CFF_READER::ReadLocalSubrs() {
  localSubrs.clear();
  localBiases.clear();
  for (int32 offset : subrsOffsets) {
    if (offset == 0) {
      // A null index holds the place, so positions in both lists go on matching the Private DICT's
      // number.
      localSubrs.emplace_back();
      localBiases.push_back(0);
      continue;
    }
    auto index = std::make_unique<CFF_INDEX>();
    int n = ReadIndexAt(offset, index.get());
    if (n < 0) return n;
    localBiases.push_back(SubrBias(index->count));
    localSubrs.push_back(std::move(index));
  }
  return 0;
}

int CFF_READER::ReadCharStrings() {
  glyphFDs.clear();
  glyphSIDs.clear();
  // Without a CharStrings entry there are no glyph programs to find.
  if (charStringsOffset == 0) {
    charStrings.Init();
    return CFF_ERR_STRUCTURE;
  }
  int n = ReadIndexAt(charStringsOffset, &charStrings);
  if (n < 0) return n;
  glyphFDs.assign(size_t(n), 0);
  return n;
}

// Reports no error: glyphs that the table does not cover stay with Font DICT 0.
void CFF_READER::ReadFDSelect() {
  int n = charStrings.count;
  glyphFDs.assign(size_t(n), 0);
  if (fdSelectOffset == 0 || fdSelectOffset < 0 || fdSelectOffset >= tableLength) return;
  BinReader r(table, size_t(tableLength));
  r.Seek(size_t(fdSelectOffset));
  uint8 format = r.U8();
  if (format == CFF_FDSELECT_FORMAT_FDS) {
    for (int g = 0; g < n; g++) {
      uint8 fd = r.U8();
      if (!r.ok()) break;
      glyphFDs[g] = fd;
    }
  } else if (format == CFF_FDSELECT_FORMAT_RANGES) {
    uint16 ranges = r.U16BE();
    uint32 first = r.U16BE();
    for (int k = 0; k < ranges && r.ok(); k++) {
      uint8 fd = r.U8();
      uint32 next = r.U16BE();
      if (!r.ok()) break;
      // Each range ends where the next begins. With first = 0, then Font DICT 1 up to 5 and Font
      // DICT 2 up to 9, glyphs 0 to 4 get 1 and glyphs 5 to 8 get 2. The second limit keeps a
      // range from running past the glyph count.
      for (uint32 g = first; g < next && g < uint32(n); g++) glyphFDs[g] = fd;
      first = next;
    }
  }
}

void CFF_READER::ReadCharset() {
  int n = charStrings.count;
  glyphSIDs.assign(size_t(n), 0);
  // Small values name a predefined charset instead of an offset into the table.
  if (charsetOffset >= CFF_CHARSET_ISOADOBE && charsetOffset <= CFF_CHARSET_EXPERT_SUBSET) {
    const uint16* sids = nullptr;
    int known = CffPredefinedCharset(charsetOffset, &sids);
    for (int g = 0; g < n && g < known; g++) glyphSIDs[g] = sids[g];
    return;
  }
  if (charsetOffset >= tableLength) return;
  BinReader r(table, size_t(tableLength));
  r.Seek(size_t(charsetOffset));
  uint8 format = r.U8();
  if (format == CFF_CHARSET_FORMAT_SIDS) {
    // Glyph 0 is .notdef and is not stored, so the list starts with glyph 1. When the data runs
    // out, the remaining glyphs keep SID 0.
    for (int g = 1; g < n; g++) {
      uint16 sid = r.U16BE();
      if (!r.ok()) break;
      glyphSIDs[g] = sid;
    }
  } else if (format == CFF_CHARSET_FORMAT_RANGES8 || format == CFF_CHARSET_FORMAT_RANGES16) {
    int g = 1;
    while (g < n) {
      uint16 first = r.U16BE();
      uint32 more = format == CFF_CHARSET_FORMAT_RANGES8 ? r.U8() : r.U16BE();
      if (!r.ok()) break;
      // The count excludes the first SID: first 10 with 2 more gives 10, 11 and 12. The counter is
      // wider than 16 bits, so the loop also ends when the count is 65535.
      for (uint32 k = 0; k <= more && g < n; k++) glyphSIDs[g++] = uint16(first + k);
    }
  }
}

// Returns 1 for a predefined encoding and 0 for one of the font's own. It has no error result: a
// truncated table also gives 0, with the codes read so far.
int CFF_READER::ReadEncoding() {
  std::memset(codes, 0, sizeof codes);
  encodingGlyphs = 0;
  supplements.clear();
  if (encodingOffset == CFF_ENCODING_STANDARD || encodingOffset == CFF_ENCODING_EXPERT) return 1;
  if (encodingOffset < 0 || encodingOffset >= tableLength) return 0;
  BinReader r(table, size_t(tableLength));
  r.Seek(size_t(encodingOffset));
  uint8 format = r.U8();
  uint8 count = r.U8();
  if (!r.ok()) return 0;
  int g = 1;  // glyph 0 (.notdef) has no code
  // Only the low bit picks the format; the supplement bit is read below.
  if ((format & CFF_ENCODING_FORMAT_RANGES) == 0) {
    for (int k = 0; k < count; k++) {
      uint8 code = r.U8();
      if (!r.ok()) return 0;
      if (g < 256) codes[g] = code, encodingGlyphs = g;
      g++;
    }
  } else {
    for (int k = 0; k < count; k++) {
      uint8 first = r.U8();
      uint8 more = r.U8();
      if (!r.ok()) return 0;
      // The count excludes the first code: 65 with 2 more gives 65, 66 and 67. Glyphs past 255 are
      // counted but get no code.
      for (int c = 0; c <= more; c++, g++)
        if (g < 256) codes[g] = uint8(first + c), encodingGlyphs = g;
    }
  }
  if (format & CFF_ENCODING_SUPPLEMENTS) {
    uint8 n = r.U8();
    for (int k = 0; k < n; k++) {
      uint8 code = r.U8();
      uint16 sid = r.U16BE();
      // Only complete supplement entries are kept.
      if (!r.ok()) break;
      supplements.push_back({code, sid});
    }
  }
  return 0;
}

const char* CffErrorText(int code) {
  switch (code) {
#define CFF_ERROR_TEXT(name, code, text) \
  case name:                             \
    return text;
    // The error list expands to one case per code, so an error added to CFF_ERRORS gets its text
    // here without another edit.
    CFF_ERRORS(CFF_ERROR_TEXT)
#undef CFF_ERROR_TEXT
  }
  return "unknown error";
}
