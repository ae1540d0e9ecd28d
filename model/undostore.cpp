#include "model/undostore.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/bytestream.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"

namespace {

int32 Remaining(const BYTESTREAM& s) { return s.data ? s.size - s.Length() : 0; }

// A length followed by that many bytes; the block is left empty when the
// length does not fit the stream.
bool ReadBlock(BYTESTREAM& s, std::vector<uint8>* block) {
  block->clear();
  int32 n = s.GetInt();
  if (s.Overrun() || n < 0 || n > Remaining(s)) return false;
  if (n == 0) return true;
  block->resize(size_t(n));
  s.GetBytes(block->data(), n);
  return !s.Overrun();
}

void WriteBlock(BYTESTREAM& s, const uint8* block, int32 length) {
  int32 n = block && length > 0 ? length : 0;
  s.PutInt(n);
  if (n) s.PutBytes(block, n);
}

}  // namespace

// ---- Snapshots ----

HEAPBYTES WriteGlyphSnapshot(const GLYPH* g, int32* size) {
  if (size) *size = 0;
  if (!g) return nullptr;
  int64 guess = int64(4) * g->count * g->masters;
  BYTESTREAM s(guess > 65535 && guess < INT32_MAX ? int32(guess) : 65535);
  s.growable = 1;

  g->WriteStream(&s);
  g->WriteSelection(&s);
  if (g->hints && g->HasData(GLYPH::kDataLinks)) {
    s.PutByte(1);
    g->hints->WriteLinks(&s);
  } else {
    s.PutByte(0);
  }
  if (g->mask) {
    s.PutByte(1);
    g->maskWeights->Write(s);
    g->mask->Write(s);
    for (int m = 0; m < g->masters && m < kMaxMasters; ++m) {
      s.PutInt(g->maskMetrics[m].x);
      s.PutInt(g->maskMetrics[m].y);
    }
  } else {
    s.PutByte(0);
  }
  if (g->HasData(GLYPH::kDataImage)) {
    s.PutByte(1);
    g->WriteImage(&s);
  } else {
    s.PutByte(0);
  }
  s.PutInt(static_cast<int32>(g->state));
  int n = g->unicodes ? g->unicodeCount : (g->unicodeCount ? 1 : 0);
  if (n > kMaxUnicodes) n = kMaxUnicodes;
  s.PutByte(static_cast<uint8>(n));
  for (int i = 0; i < n; ++i) s.PutInt(g->GetUnicode(i));
  g->WriteBitmaps(&s);
  WriteBlock(s, reinterpret_cast<const uint8*>(g->note.get()), g->note ? int32(std::strlen(g->note.get())) : 0);
  WriteBlock(s, g->drawing.data(), int32(g->drawing.size()));
  if (g->anchors) {
    s.PutByte(1);
    g->anchors->Write(&s);
  } else {
    s.PutByte(0);
  }
  s.PutInt(g->mark);
  WriteBlock(s, g->customData.data(), int32(g->customData.size()));
  s.PutInt(g->rpoint.x);
  s.PutInt(g->rpoint.y);
  s.PutInt(g->swapped);
  for (int m = 0; m < g->masters; ++m) s.PutInt(g->vsb ? g->vsb[m] : 0);
  s.PutInt(g->activeNode);
  s.PutInt(g->activePart);

  if (s.Overrun() || s.Length() <= 0) return nullptr;
  int32 length = s.Length();
  HEAPBYTES block(static_cast<uint8*>(std::malloc(size_t(length))));
  if (!block) return nullptr;
  std::memcpy(block.get(), s.data, size_t(length));
  if (size) *size = length;
  return block;
}

std::unique_ptr<GLYPH> ReadGlyphSnapshot(const uint8* bytes, int32 length) {
  if (!bytes || length <= 0) return nullptr;
  BYTESTREAM s;
  s.Attach(bytes, length);
  auto g = std::make_unique<GLYPH>(1);
  bool ok = g->ReadStream(&s) != 0 && g->ReadSelection(&s) != 0;
  if (ok && s.GetByte() == 1) {
    if (!g->hints) g->hints = std::make_unique<GLYPHHINTS>(g->masters);
    ok = g->hints->ReadLinks(&s);
  }
  if (ok && s.GetByte() == 1) {
    g->maskWeights.Read(s);
    if (!g->mask) g->mask = std::make_unique<CONTOUR>(g->masters);
    ok = g->mask->Read(s);
    for (int m = 0; ok && m < g->masters && m < kMaxMasters; ++m) {
      g->maskMetrics[m].x = static_cast<int16>(s.GetInt());
      g->maskMetrics[m].y = static_cast<int16>(s.GetInt());
    }
  }
  if (ok && s.GetByte() == 1) ok = g->ReadImage(&s) != 0;
  if (ok) {
    g->state = static_cast<uint32>(s.GetInt());
    int n = s.GetByte();
    if (n > kMaxUnicodes) ok = false;
    uint16 values[kMaxUnicodes];
    for (int i = 0; ok && i < n; ++i) values[i] = static_cast<uint16>(s.GetInt());
    g->ClearUnicodes();
    if (ok && n == 1 && values[0] != 0) {
      g->unicodeCount = values[0];  // a single value is kept in place
    } else if (ok && n > 0) {
      g->unicodes = std::make_unique<uint16[]>(kMaxUnicodes);
      std::memcpy(g->unicodes.get(), values, sizeof(uint16) * size_t(n));
      g->unicodeCount = static_cast<uint16>(n);
    }
  }
  if (ok) {
    g->ReadBitmaps(&s);
    ok = !s.Overrun();
  }
  if (ok) {
    std::vector<uint8> note;
    ok = ReadBlock(s, &note);
    if (ok && !note.empty()) {
      std::string text(reinterpret_cast<const char*>(note.data()), note.size());
      g->SetNote(text.c_str());
    } else {
      g->SetNote(nullptr);
    }
  }
  if (ok) {
    ok = ReadBlock(s, &g->drawing);
  }
  if (ok && s.GetByte() == 1) {
    if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
    ok = g->anchors->Read(&s);
  }
  if (ok) {
    g->mark = static_cast<uint16>(s.GetInt());
    ok = ReadBlock(s, &g->customData);
  }
  if (ok) {
    g->rpoint.x = static_cast<int16>(s.GetInt());
    g->rpoint.y = static_cast<int16>(s.GetInt());
    g->swapped = s.GetInt();
    for (int m = 0; m < g->masters; ++m) {
      int16 v = static_cast<int16>(s.GetInt());
      if (g->vsb) g->vsb[m] = v;
    }
    g->activeNode = s.GetInt();
    g->activePart = s.GetInt();
  }
  // Half a glyph is never handed back as if it were the whole one.
  if (!ok || s.Overrun()) return nullptr;
  return g;
}

// ---- UNDOSTORE ----

UNDOSTORE::~UNDOSTORE() { Clear(); }

void UNDOSTORE::Clear() {
  for (int32 i = 0; i < count; ++i) {
    entries[i] = UNDOENTRY();
  }
  count = 0;
}

template <typename F>
void UNDOSTORE::DropWhere(F drop) {
  int32 kept = 0;
  for (int32 i = 0; i < count; ++i) {
    if (drop(i)) {
      entries[i] = UNDOENTRY();
      continue;
    }
    if (kept != i) {
      entries[kept] = std::move(entries[i]);
      entries[i] = UNDOENTRY();
    }
    ++kept;
  }
  count = kept;
}

int32 UNDOSTORE::FindLast(int32 key) const {
  for (int32 i = count - 1; i >= 0; --i)
    if (entries[i].key == key) return i;
  return -1;
}

int32 UNDOSTORE::FindNthNewest(int32 key, int32 n) const {
  if (n < 0) return -1;
  int32 seen = 0;
  for (int32 i = count - 1; i >= 0; --i) {
    if (entries[i].key != key) continue;
    if (seen == n) return i;
    ++seen;
  }
  return -1;
}

void UNDOSTORE::Push(const GLYPH* glyph, int32 key, int16 kind) {
  if (count >= kMaxEntries) DropWhere([](int32 i) { return i == 0; });
  UNDOENTRY& e = entries[count++];
  e.key = key;
  e.kind = kind;
  e.data = WriteGlyphSnapshot(glyph, &e.size);
  e.pos = -1;
}

void UNDOSTORE::Remember(const GLYPH* glyph, int32 key, int16 kind) {
  if (key < 0) return;
  int32 last = FindLast(key);
  if (last >= 0 && entries[last].pos >= 0) {
    // The glyph shows an undone state: the entry of that state already holds
    // the glyph before this change, and the states after it are dropped.
    int32 shown = FindNthNewest(key, entries[last].pos);
    if (shown >= 0) {
      Forget(key, shown + 1);
      entries[FindLast(key)].pos = -1;
      return;
    }
    Forget(key, 0);  // the shown state is gone: the history starts again
  }
  Push(glyph, key, kind);
}

void UNDOSTORE::Settle(int32 key) {
  if (key < 0) return;
  const int32 last = FindLast(key);
  if (last < 0 || entries[last].pos < 0) return;
  const int32 shown = FindNthNewest(key, entries[last].pos);
  if (shown < 0) {
    Forget(key, 0);
    return;
  }
  Forget(key, shown + 1);
  entries[FindLast(key)].pos = -1;
}

int UNDOSTORE::CanUndo(int32 key) const {
  if (count == 0 || key < 0) return 0;
  int32 last = FindLast(key);
  if (last < 0) return 0;
  return FindNthNewest(key, entries[last].pos + 1) >= 0 ? 1 : 0;
}

int UNDOSTORE::CanRedo(int32 key) const {
  if (count == 0 || key < 0) return 0;
  int32 last = FindLast(key);
  return last >= 0 && entries[last].pos > 0 ? 1 : 0;
}

std::unique_ptr<GLYPH> UNDOSTORE::Undo(const GLYPH* present, int32 key) {
  if (count == 0 || key < 0) return nullptr;
  int32 last = FindLast(key);
  if (last < 0) return nullptr;  // nothing older to go back to
  if (entries[last].pos < 0) {
    // The newest snapshot becomes one step back once the present state is
    // saved for redo. It is read first: saving may drop the oldest entry,
    // and a snapshot that does not read leaves the store as it was.
    std::unique_ptr<GLYPH> g = ReadGlyphSnapshot(entries[last].data.get(), entries[last].size);
    if (!g) return nullptr;
    g->undoKind = entries[last].kind;
    Push(present, key, -1);
    entries[FindLast(key)].pos = 1;
    return g;
  }
  int32 b = entries[last].pos;
  int32 older = FindNthNewest(key, b + 1);
  if (older < 0) return nullptr;
  std::unique_ptr<GLYPH> g = ReadGlyphSnapshot(entries[older].data.get(), entries[older].size);
  if (!g) return nullptr;
  g->undoKind = entries[older].kind;
  entries[last].pos = static_cast<int16>(b + 1);
  return g;
}

std::unique_ptr<GLYPH> UNDOSTORE::Redo(int32 key) {
  if (count == 0 || key < 0) return nullptr;
  int32 last = FindLast(key);
  if (last < 0 || entries[last].pos <= 0) return nullptr;
  int32 p = entries[last].pos;
  int32 newer = FindNthNewest(key, p - 1);
  if (newer < 0) return nullptr;
  std::unique_ptr<GLYPH> g = ReadGlyphSnapshot(entries[newer].data.get(), entries[newer].size);
  if (!g) return nullptr;
  entries[last].pos = static_cast<int16>(p - 1);
  return g;
}

void UNDOSTORE::Forget(int32 key, int32 position) {
  if (position < 0) position = 0;
  DropWhere([&](int32 i) { return i >= position && entries[i].key == key; });
}

void UNDOSTORE::MapKeys(const int32* table, int32 tableCount) { RemapKeys(table, tableCount); }

void UNDOSTORE::RemapKeys(const int32* table, int32 tableCount) {
  DropWhere([&](int32 i) {
    int32 k = entries[i].key;
    return !table || k < 0 || k >= tableCount || table[k] < 0;
  });
  for (int32 i = 0; i < count; ++i) entries[i].key = table[entries[i].key];
}

void UNDOSTORE::SwapKeys(int32 a, int32 b) {
  for (int32 i = 0; i < count; ++i) {
    if (entries[i].key == a) entries[i].key = b;
    else if (entries[i].key == b) entries[i].key = a;
  }
}

void UNDOSTORE::RemoveRange(int32 first, int32 last) {
  if (last < first) return;
  DropWhere([&](int32 i) { return entries[i].key >= first && entries[i].key <= last; });
  int64 size = int64(last) - first + 1;
  for (int32 i = 0; i < count; ++i)
    if (entries[i].key > last) entries[i].key = static_cast<int32>(entries[i].key - size);
}
