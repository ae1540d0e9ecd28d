#include "formats/truetype/ttf_kern.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "model/binio.h"

// ---- subtable ----

void TTkernSubtable::Assign(const TTObject& source) {
  TTAssignFields<TTkernSubtable, TTObject>(this, source);
}

TTKernPair* TTkernSubtable::FindPair(uint16 left, uint16 right) {
  for (TTKernPair& p : pairs)
    if (p.left == left && p.right == right) return &p;
  return nullptr;
}

void TTkernSubtable::SortPairs() {
  std::stable_sort(pairs.begin(), pairs.end(), [](const TTKernPair& a, const TTKernPair& b) {
    return a.left != b.left ? a.left < b.left : a.right < b.right;
  });
}

void TTkernSubtable::ComputeLength() {
  // The 16-bit length of a large subtable wraps, as readers of the format
  // expect; they find the end of a format 0 subtable from nPairs.
  length = Format() == 0 ? uint16(14 + 6 * uint32(nPairs)) : 6;
}

void TTkernSubtable::ComputeSearchFields() {
  uint32 range = 6, selector = 0;
  for (uint32 c = nPairs; c > 1; c /= 2) range *= 2, ++selector;
  searchRange = uint16(range);
  entrySelector = uint16(selector);
  rangeShift = uint16(6 * uint32(nPairs) - range);
}

// ---- table ----

kernTABLE::kernTABLE(TTObject* font, uint32 length, uint32 checksum, uint32 offset)
    : TTF_TABLE("kern", font, length, checksum, offset) {}

void kernTABLE::Assign(const TTObject& source) {
  TTAssignFields<kernTABLE, TTF_TABLE>(this, source);
}

void kernTABLE::ResetState() {
  state = kTTReset;
  error = 0;
  version = 0;
}

namespace {

// Reads nPairs pairs; a table that ends early keeps the pairs it holds.
bool ReadPairs(BinReader& r, TTkernSubtable* sub, uint16 n) {
  size_t have = std::min<size_t>(n, r.Left() / 6);
  sub->pairs.resize(have);
  for (TTKernPair& p : sub->pairs) {
    p.left = r.U16BE();
    p.right = r.U16BE();
    p.value = r.I16BE();
  }
  sub->nPairs = uint16(have);
  return have == n;
}

// Class kerning (formats 2 and 3) spelled out as pairs of glyphs, at most
// kMaxClassPairs of them and of the class pairs looked at in a table: `sub`
// is the subtable's bytes from its
// header on, `header` the header's size. False when the subtable does not
// hold what its fields say or spells out more pairs than that.
constexpr size_t kMaxClassPairs = size_t(1) << 20;

bool ClassTable(const uint8* sub, size_t length, size_t at, uint16* first,
                std::vector<uint16>* values) {
  if (at + 4 > length) return false;
  *first = GetU16BE(sub + at);
  const size_t n = GetU16BE(sub + at + 2);
  if (at + 4 + 2 * n > length) return false;
  values->resize(n);
  for (size_t i = 0; i < n; ++i) (*values)[i] = GetU16BE(sub + at + 4 + 2 * i);
  return true;
}

// Glyphs grouped by their class value, in glyph order.
std::map<uint32, std::vector<uint16>> Members(uint32 first, const std::vector<uint16>& values) {
  std::map<uint32, std::vector<uint16>> out;
  for (size_t i = 0; i < values.size() && first + i <= 0xFFFF; ++i)
    out[values[i]].push_back(uint16(first + i));
  return out;
}

bool AddClassPairs(const std::vector<uint16>& left, const std::vector<uint16>& right, int16 value,
                   size_t* budget, TTkernSubtable* out) {
  if (value == 0) return true;
  for (uint16 l : left)
    for (uint16 r : right) {
      if (*budget == 0) return false;
      --*budget;
      out->pairs.push_back({l, r, value});
    }
  return true;
}

bool ReadFormat2(const uint8* sub, size_t length, size_t header, size_t* budget,
                 TTkernSubtable* out) {
  if (header + 8 > length) return false;
  const size_t leftAt = GetU16BE(sub + header + 2), rightAt = GetU16BE(sub + header + 4);
  const size_t arrayAt = GetU16BE(sub + header + 6);
  uint16 leftFirst = 0, rightFirst = 0;
  std::vector<uint16> leftValues, rightValues;
  if (!ClassTable(sub, length, leftAt, &leftFirst, &leftValues) ||
      !ClassTable(sub, length, rightAt, &rightFirst, &rightValues))
    return false;
  // The value of a left and a right glyph is the one at the sum of their
  // class values from the subtable's start; a sum outside the array kerns
  // nothing.
  // Every pair of classes looked at spends the budget too: class tables of
  // many distinct values would otherwise cost their product in look-ups.
  const std::map<uint32, std::vector<uint16>> rightMembers = Members(rightFirst, rightValues);
  for (const auto& [l, lefts] : Members(leftFirst, leftValues))
    for (const auto& [r, rights] : rightMembers) {
      if (*budget == 0) return false;
      --*budget;
      const size_t at = size_t(l) + size_t(r);
      if (at < arrayAt || at + 2 > length || (at - arrayAt) % 2) continue;
      if (!AddClassPairs(lefts, rights, int16(GetU16BE(sub + at)), budget, out)) return false;
    }
  return true;
}

bool ReadFormat3(const uint8* sub, size_t length, size_t header, size_t* budget,
                 TTkernSubtable* out) {
  if (header + 6 > length) return false;
  const size_t glyphs = GetU16BE(sub + header);
  const size_t values = sub[header + 2], leftCount = sub[header + 3],
               rightCount = sub[header + 4];
  const size_t valueAt = header + 6, leftAt = valueAt + 2 * values, rightAt = leftAt + glyphs,
               indexAt = rightAt + glyphs;
  if (indexAt + leftCount * rightCount > length) return false;
  std::vector<std::vector<uint16>> lefts(leftCount), rights(rightCount);
  for (size_t g = 0; g < glyphs && g <= 0xFFFF; ++g) {
    if (sub[leftAt + g] < leftCount) lefts[sub[leftAt + g]].push_back(uint16(g));
    if (sub[rightAt + g] < rightCount) rights[sub[rightAt + g]].push_back(uint16(g));
  }
  for (size_t l = 0; l < leftCount; ++l)
    for (size_t r = 0; r < rightCount; ++r) {
      const size_t k = sub[indexAt + l * rightCount + r];
      if (k >= values) continue;
      if (!AddClassPairs(lefts[l], rights[r], int16(GetU16BE(sub + valueAt + 2 * k)), budget, out))
        return false;
    }
  return true;
}

}  // namespace

int32 kernTABLE::Read() {
  std::vector<uint8> body;
  if (!PrepareRead() || !ReadTableData(body)) return error;
  RemoveChildren();
  BinReader r(body.data(), body.size());
  uint16 first = r.U16BE(), second = r.U16BE();
  if (!r.ok()) {
    state = kTTRead;
    if (!body.empty()) error = TTERR_SHORT;
    return error;
  }
  if (first == 1 && second == 0 && body.size() >= 8) {
    // The Mac layout (32-bit version and count): its horizontal format 0
    // subtables become subtables of the Windows layout.
    version = 0;
    size_t budget = kMaxClassPairs;
    uint32 n = r.U32BE();
    for (uint32 i = 0; i < n && r.ok(); ++i) {
      size_t start = r.Pos();
      uint32 len = r.U32BE();
      uint16 cov = r.U16BE();
      r.U16BE();  // tuple index
      if (!r.ok() || len < 8 || len > body.size() - start) {
        error = TTERR_SHORT;
        break;
      }
      const int format = cov & 0xFF;
      if ((cov & 0xE000) == 0 && (format == 2 || format == 3)) {
        // Class kerning, horizontal and not a variation: spelled out as
        // the pairs of a format 0 subtable.
        auto* sub = Adopt(std::make_unique<TTkernSubtable>());
        if (!sub) break;
        sub->coverage = 0x0001;
        const bool read = format == 2
                              ? ReadFormat2(body.data() + start, len, 8, &budget, sub)
                              : ReadFormat3(body.data() + start, len, 8, &budget, sub);
        if (!read) error = TTERR_DATA;
        sub->nPairs = uint16(std::min<size_t>(sub->pairs.size(), 0xFFFF));
        sub->ComputeLength();
      } else if ((cov & 0xE0FF) == 0) {  // horizontal, not variation, format 0
        auto* sub = Adopt(std::make_unique<TTkernSubtable>());
        if (!sub) break;
        sub->coverage = uint16(0x0001 | ((cov & 0x4000) ? 0x0004 : 0));
        uint16 np = r.U16BE();
        sub->searchRange = r.U16BE();
        sub->entrySelector = r.U16BE();
        sub->rangeShift = r.U16BE();
        BinReader in = BinReader(body.data(), start + len);
        in.Seek(r.Pos());
        if (!ReadPairs(in, sub, np)) error = TTERR_SHORT;
        sub->ComputeLength();
      }
      r.Seek(start + len);
    }
    state = kTTRead;
    return error;
  }
  version = first;
  size_t budget = kMaxClassPairs;
  for (uint16 i = 0; i < second; ++i) {
    size_t start = r.Pos();
    auto read = std::make_unique<TTkernSubtable>();
    read->version = r.U16BE();
    read->length = r.U16BE();
    read->coverage = r.U16BE();
    if (!r.ok()) {
      error = TTERR_SHORT;
      break;
    }
    auto* sub = Adopt(std::move(read));
    if (!sub) break;
    state = kTTChanged;
    if (sub->Format() == 0) {
      uint16 np = r.U16BE();
      sub->searchRange = r.U16BE();
      sub->entrySelector = r.U16BE();
      sub->rangeShift = r.U16BE();
      if (!r.ok() || !ReadPairs(r, sub, np)) {
        error = TTERR_SHORT;
        break;
      }
    } else if ((sub->Format() == 2 || sub->Format() == 3) && (sub->coverage & 0x07) == 0x01 &&
               sub->length >= 6 && start + sub->length <= body.size()) {
      // Class kerning of plain horizontal pairs, spelled out as pairs: the
      // subtable becomes one of format 0.
      const bool read = sub->Format() == 2
                            ? ReadFormat2(body.data() + start, sub->length, 6, &budget, sub)
                            : ReadFormat3(body.data() + start, sub->length, 6, &budget, sub);
      if (!read && budget == 0) {
        error = TTERR_DATA;
        break;
      }
      if (!read) {
        // Class tables that do not hold together: the subtable is kept by
        // its header, as formats that are not read are.
        sub->pairs.clear();
        if (!r.Seek(start + sub->length)) {
          error = TTERR_SHORT;
          break;
        }
        continue;
      }
      sub->coverage &= 0x00FF;
      sub->nPairs = uint16(std::min<size_t>(sub->pairs.size(), 0xFFFF));
      sub->ComputeLength();
      r.Seek(start + GetU16BE(body.data() + start + 2));
    } else if (sub->length < 6 || !r.Seek(start + sub->length)) {
      error = TTERR_SHORT;
      break;
    }
  }
  state = kTTRead;
  return error;
}

int32 kernTABLE::Write() {
  if (!PrepareWrite()) return error;
  BinWriter w;
  w.U16BE(version);
  w.U16BE(uint16(ChildCount()));
  for (int32 i = 0; i < ChildCount(); ++i) {
    TTkernSubtable* sub = Subtable(i);
    sub->nPairs = uint16(std::min<size_t>(sub->pairs.size(), 0xFFFF));
    w.U16BE(sub->version);
    sub->ComputeLength();
    w.U16BE(sub->length);
    w.U16BE(sub->coverage);
    if (sub->Format() != 0) continue;
    sub->ComputeSearchFields();
    sub->SortPairs();
    w.U16BE(sub->nPairs);
    w.U16BE(sub->searchRange);
    w.U16BE(sub->entrySelector);
    w.U16BE(sub->rangeShift);
    for (uint32 k = 0; k < sub->nPairs; ++k) {
      w.U16BE(sub->pairs[k].left);
      w.U16BE(sub->pairs[k].right);
      w.I16BE(sub->pairs[k].value);
    }
  }
  WriteBlock(w);
  return error;
}

void kernTABLE::SetPair(int32 subtable, uint16 left, uint16 right, int16 value) {
  state = kTTChanged;
  if (subtable >= 0 && subtable < ChildCount()) {
    if (TTKernPair* p = Subtable(subtable)->FindPair(left, right)) {
      p->value = value;
      return;
    }
  }
  if (ChildCount() == 0) AddChild(std::make_unique<TTkernSubtable>());
  TTkernSubtable* sub = Subtable(0);
  sub->coverage = 1;
  if (sub->pairs.size() >= 0xFFFF) {
    error = TTERR_DATA;  // a subtable counts its pairs in 16 bits
    return;
  }
  sub->pairs.push_back({left, right, value});
  sub->nPairs = uint16(sub->pairs.size());
}
