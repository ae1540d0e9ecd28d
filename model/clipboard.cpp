// The glyph clipboard: collection blocks written by the font window's copy
// and read by the pastes of the font and glyph windows.
#include "model/clipboard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/bytestream.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/strings.h"
#include "platform/clipboard_formats.h"
#include "platform/sysclipboard.h"

namespace {

int32 Remaining(const BYTESTREAM& s) { return s.data ? s.size - s.Length() : 0; }

bool ValidMasters(int32 m) { return m == 1 || m == 2 || m == 4 || m == 8 || m == 16; }

void WriteBlock(BYTESTREAM* s, const uint8* block, int32 length) {
  const int32 n = block && length > 0 ? length : 0;
  s->PutInt(n);
  if (n) s->PutBytes(block, n);
}

// A length and that many bytes in place of the block; false when the
// length does not fit what is left.
bool ReadBlock(BYTESTREAM* s, std::vector<uint8>* block) {
  // The length is checked against what is left before the resize, so a damaged length cannot ask
  // for more memory than the stream has bytes.
  block->clear();
  const int32 n = s->GetInt();
  if (s->Overrun() || n < 0 || n > Remaining(*s)) return false;
  if (n == 0) return true;
  block->resize(size_t(n));
  s->GetBytes(block->data(), n);
  if (s->Overrun()) block->clear();
  return !s->Overrun();
}

// A flag byte: 0 or 1, anything else is damage.
bool ReadFlag(BYTESTREAM* s, bool* flag) {
  const uint8 b = s->GetByte();
  *flag = b == 1;
  return !s->Overrun() && b <= 1;
}

// An emptied list is released, so components is null afterwards. Callers walk from the last index
// down; the list can only become empty at index 0, where their loop ends and does not touch the
// pointer again.
void RemoveComponent(GLYPH* g, int i) {
  g->components->RemoveAt(i, 1, false);
  if (g->components->count == 0) {
    g->components.reset();
  }
}

// kernGlyphs and kernValues are parallel arrays, so an entry has to leave both at the same index.
void RemovePair(GLYPH* g, int i) {
  g->kernGlyphs.RemoveAt(i, 1, false);
  if (g->kernValues) g->kernValues->RemoveAt(i, 1, false);
  if (g->kernGlyphs.count == 0) {
    g->kernValues.reset();
  }
}

}  // namespace

// ---- Record ----

void CLIPBOARD::FreeNames() { names.clear(); }

void CLIPBOARD::DeleteGlyphs() {
  glyphs.DeleteAll();
}

void CLIPBOARD::Clear() {
  DeleteGlyphs();
  FreeNames();
  sources.Clear();
  entryToGlyph.Clear();
  placedAt.Clear();
  crossRefs.Clear();
  resolved_.clear();
}

// Empties the collection before a read and after a failed one. crossRefs holds plain pointers to
// glyphs that the collection owns, so it has to go together with them. Unlike Clear, this leaves
// placedAt alone.
void CLIPBOARD::Fail() {
  DeleteGlyphs();
  sources.Clear();
  FreeNames();
  entryToGlyph.Clear();
  crossRefs.Clear();
  resolved_.clear();
}

// Stores a copy of the glyph; sources runs parallel to glyphs. The result is the new number of
// entries, not the position of the added one.
int32 CLIPBOARD::AddGlyph(const GLYPH* glyph, int32 source) {
  glyphs.Adopt(std::make_unique<GLYPH>(glyph));
  sources.Append(&source, 1);
  return sources.count;
}

int32 CLIPBOARD::FindGlyphByName(const std::vector<GLYPH*>& list, const char* name) {
  if (!name) return -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] && list[i]->GetName() && std::strcmp(list[i]->GetName(), name) == 0) return int32(i);
  return -1;
}

int32 CLIPBOARD::FindName(const char* name) const {
  if (!name) return -1;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] && std::strcmp(names[i].get(), name) == 0) return int32(i);
  return -1;
}

// Equal names share one slot. The returned position is what a rewritten reference stores, so the
// table must keep its order until it is written.
int32 CLIPBOARD::AddName(const char* name) {
  const int32 i = FindName(name);
  if (i >= 0) return i;
  std::unique_ptr<char[]> copy;
  SetString(&copy, name);
  names.push_back(std::move(copy));
  return int32(names.size()) - 1;
}

// Turns a position in the name table into a glyph index of the given font. A position outside the
// table, an empty slot and a name the font lacks all give -1.
int32 CLIPBOARD::ResolveName(int32 position, const FONT* font) const {
  if (!font || position < 0 || size_t(position) >= names.size() || !names[size_t(position)]) return -1;
  int32 index = -1;
  return font->FindGlyph(names[size_t(position)].get(), &index, false) ? index : -1;
}

// Drawn once per process and then constant; Read compares it with the token in a block to tell
// whether this process wrote it. Zero is redrawn, so it never stands for a process.
uint32 CLIPBOARD::ProcessToken() {
  static const uint32 token = [] {
    std::random_device rd;
    uint32 t = 0;
    while (t == 0) t = rd();
    return t;
  }();
  return token;
}

// ---- Entries ----

void CLIPBOARD::WriteEntry(BYTESTREAM* s, const GLYPH* g, int32 source) {
  // ReadEntry takes the parts back in exactly this order, so the two must change together.
  // Optional parts are preceded by a flag byte of 0 or 1.
  s->PutInt(source);
  g->WriteStream(s);
  if (g->hints && g->HasData(GLYPH::kDataLinks)) {
    s->PutByte(1);
    g->hints->WriteLinks(s);
  } else {
    s->PutByte(0);
  }
  if (g->mask) {
    s->PutByte(1);
    g->maskWeights->Write(*s);
    g->mask->Write(*s);
    // Only the first master's mask advance goes here; the trailing block carries x and y for every
    // master.
    s->PutInt(g->maskMetrics[0].x);
  } else {
    s->PutByte(0);
  }
  // The count is capped because ReadEntry refuses an entry with more than kMaxUnicodes values.
  const int n = std::min(FONT::UnicodeCount(g), kMaxUnicodes);
  s->PutByte(uint8(n));
  for (int i = 0; i < n; ++i) s->PutInt(FONT::UnicodeAt(g, i));
  s->PutInt(g->mark);
  WriteBlock(s, g->customData.data(), int32(g->customData.size()));
  s->PutString(g->note.get());
  if (g->anchors) {
    s->PutByte(1);
    g->anchors->Write(s);
  } else {
    s->PutByte(0);
  }
  if (g->HasData(GLYPH::kDataImage)) {
    s->PutByte(1);
    g->WriteImage(s);
  } else {
    s->PutByte(0);
  }
  s->PutInt(int32(g->state));
  g->WriteBitmaps(s);
  WriteBlock(s, g->drawing.data(), int32(g->drawing.size()));
}

// Returns null on any damage, and the caller then drops the whole read. The master count comes
// from the glyph's own stream and is checked before it sizes the hints and the mask.
std::unique_ptr<GLYPH> CLIPBOARD::ReadEntry(BYTESTREAM* s, int32* source) {
  *source = s->GetInt();
  auto g = std::make_unique<GLYPH>(1);
  if (s->Overrun() || !g->ReadStream(s)) return nullptr;
  const int masters = g->masters;
  if (!ValidMasters(masters)) return nullptr;
  bool flag = false;
  if (!ReadFlag(s, &flag)) return nullptr;
  if (flag) {
    if (!g->hints) g->hints = std::make_unique<GLYPHHINTS>(masters);
    if (!g->hints->ReadLinks(s)) return nullptr;
  }
  if (!ReadFlag(s, &flag)) return nullptr;
  if (flag) {
    if (!g->maskWeights.Read(*s)) return nullptr;
    g->mask = std::make_unique<CONTOUR>(masters);
    if (!g->mask->Read(*s) || g->mask->masters != masters) return nullptr;
    g->maskMetrics[0].x = int16(s->GetInt());
  }
  const int n = s->GetByte();
  if (s->Overrun() || n > kMaxUnicodes) return nullptr;
  uint16 values[kMaxUnicodes];
  for (int i = 0; i < n; ++i) values[i] = uint16(s->GetInt());
  g->ClearUnicodes();
  // unicodeCount has two meanings: with no array it is the code itself, with an array it is the
  // number of codes. A single 65 is stored as unicodeCount 65; the pair 65, 97 gives an array and
  // unicodeCount 2. A single 0 goes into an array, as in place it would look like no code at all.
  if (n == 1 && values[0] != 0) {
    g->unicodeCount = values[0];  // a single value is kept in place
  } else if (n > 0) {
    g->unicodes = std::make_unique<uint16[]>(kMaxUnicodes);
    std::memcpy(g->unicodes.get(), values, sizeof(uint16) * size_t(n));
    g->unicodeCount = uint16(n);
  }
  g->mark = uint16(s->GetInt());
  if (!ReadBlock(s, &g->customData)) return nullptr;
  {
    // GetString needs one byte beyond the capacity for the terminator. A longer note is cut but
    // skipped in full, so the next part is still read from the right place.
    char note[kMaxText + 1];
    s->GetString(note, kMaxText);
    if (s->Overrun()) return nullptr;
    g->SetNote(note[0] ? note : nullptr);
  }
  if (!ReadFlag(s, &flag)) return nullptr;
  if (flag) {
    if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
    if (!g->anchors->Read(s)) return nullptr;
  }
  if (!ReadFlag(s, &flag)) return nullptr;
  if (flag && !g->ReadImage(s)) return nullptr;
  g->state = uint32(s->GetInt());
  g->ReadBitmaps(s);
  // The overrun flag is sticky, so this one test covers both the state and the bitmaps.
  if (s->Overrun()) return nullptr;
  if (!ReadBlock(s, &g->drawing)) return nullptr;
  // References must at least be indices.
  if (g->components)
    for (int i = 0; i < g->components->count; ++i)
      if (g->components->items[i].glyph < 0) return nullptr;
  // Later steps read these numbers as name positions, collection positions or font indices, and
  // none of those may be negative. Each partner also needs a kerning value, or removing pairs
  // would go wrong.
  for (int i = 0; i < g->kernGlyphs.count; ++i)
    if (g->kernGlyphs.items[i] < 0) return nullptr;
  if (g->kernGlyphs.count > 0 && (!g->kernValues || g->kernValues->count < g->kernGlyphs.count))
    return nullptr;
  return g;
}

// The trailing block: its own length k, the undo kind, the mask advances of
// every master and the reference point.
bool CLIPBOARD::ReadTrailing(BYTESTREAM* s, GLYPH* g) {
  // The last 2 * m + 2 integers are the ones used, and whatever stands before them is skipped.
  // With 2 masters Write stores k = 7, so 7 - 4 - 2 = 1 integer, the undo kind, is passed over.
  // The skip count is bounded by the bytes left because an integer takes at least one byte.
  const int32 k = s->GetInt();
  const int32 m = g->masters;
  if (s->Overrun() || k < 2 * m + 2 || k - 2 * m - 2 > Remaining(*s)) return false;
  for (int32 i = 0; i < k - 2 * m - 2; ++i) s->GetInt();
  for (int32 i = 0; i < m; ++i) {
    g->maskMetrics[i].x = int16(s->GetInt());
    g->maskMetrics[i].y = int16(s->GetInt());
  }
  g->rpoint.x = int16(s->GetInt());
  g->rpoint.y = int16(s->GetInt());
  return !s->Overrun();
}

// ---- Writing ----

HEAPBYTES CLIPBOARD::Write(int32* length, uint32 token, const FONT* source) {
  // Works on the collection in place: flat copies are inserted and references are rewritten into
  // block form. After the call the glyphs no longer refer to the source font by index.
  if (length) *length = 0;
  if (!source) return nullptr;
  FreeNames();
  // Taken before flat copies are inserted, so positions count only the glyphs that were copied.
  // With composite A and plain B, B moves to index 2 once A's flat copy is in, yet a reference to
  // B is still written as kCrossRef + 1. The reader keeps one glyph of each pair, so B is at 1
  // again there.
  const std::vector<GLYPH*> starting(glyphs.items, glyphs.items + glyphs.count);
  // A reference by index of the source font in the block's form; -1 when
  // it names no glyph of the font.
  auto rewrite = [&](int32 index) -> int32 {
    const GLYPH* target = source->GetGlyph(index);
    if (!target || !target->name) return -1;
    const int32 pos = FindGlyphByName(starting, target->GetName());
    return pos >= 0 ? kCrossRef + pos : AddName(target->GetName());
  };
  for (int32 i = 0; i < glyphs.count; ++i) {
    GLYPH* g = glyphs.items[i];
    g->DropTTData();
    if (g->HasData(GLYPH::kDataComponents)) {
      // The copy is made before g is rewritten, since Decompose needs components that still index
      // the source font. The loop reaches the copy on its next turn and rewrites its kerning
      // partners then.
      auto copy = std::make_unique<GLYPH>(g);
      copy->Decompose(source->glyphs.get(), 1);
      copy->DropTTData();
      copy->DropTTProgram();
      glyphs.Insert(i + 1, std::move(copy));
      sources.InsertAt(sources.items + i, i + 1, 1);
      // Runs backwards because a removal shifts the later entries down, and those are already
      // done.
      for (int c = g->components->count - 1; c >= 0; --c) {
        const int32 ref = rewrite(g->components->items[c].glyph);
        if (ref < 0)
          RemoveComponent(g, c);
        else
          g->components->items[c].glyph = ref;
      }
    }
    for (int p = g->kernGlyphs.count - 1; p >= 0; --p) {
      const int32 ref = rewrite(g->kernGlyphs.items[p]);
      if (ref < 0)
        RemovePair(g, p);
      else
        g->kernGlyphs.items[p] = ref;
    }
  }

  // Only a starting size, as the stream grows when needed. It is summed in 64 bits so that large
  // collections do not overflow: 1000 points in 2 masters give 8000 and the minimum of 65535 is
  // used, while 10000 points give 80000.
  int64 guess = 0;
  for (int32 i = 0; i < glyphs.count; ++i)
    guess += int64(4) * glyphs.items[i]->count * glyphs.items[i]->masters;
  for (const std::unique_ptr<char[]>& n : names) guess += n ? std::strlen(n.get()) : 0;
  BYTESTREAM s(guess > 65535 && guess < INT32_MAX / 2 ? int32(guess) : 65535);
  s.growable = 1;
  // The first five integers are the header that ReadHeader parses and the readers skip by count.
  // The glyph count includes the flat copies. An empty collection states 1 master, as ReadHeader
  // refuses 0.
  s.PutInt(glyphs.count);
  s.PutInt(glyphs.count > 0 ? glyphs.items[0]->masters : 1);
  s.PutInt(int32(token));
  s.PutInt(int32(source->serial));
  s.PutInt(source->info.upm);
  s.PutInt(int32(names.size()));
  // The table is complete only after the loop above has rewritten every reference, so it cannot be
  // written earlier.
  for (const std::unique_ptr<char[]>& n : names) s.PutString(n.get());
  FreeNames();
  for (int32 i = 0; i < glyphs.count; ++i) {
    const GLYPH* g = glyphs.items[i];
    WriteEntry(&s, g, sources.items[i]);
    s.PutInt(2 * g->masters + 3);
    s.PutInt(g->undoKind);
    for (int m = 0; m < g->masters; ++m) {
      s.PutInt(g->maskMetrics[m].x);
      s.PutInt(g->maskMetrics[m].y);
    }
    s.PutInt(g->rpoint.x);
    s.PutInt(g->rpoint.y);
  }
  // If the buffer could not grow, overrun is set and no block is returned, rather than one cut
  // short.
  if (s.Overrun() || s.Length() <= 0) return nullptr;
  const int32 n = s.Length();
  HEAPBYTES block(static_cast<uint8*>(std::malloc(size_t(n))));
  if (!block) return nullptr;
  std::memcpy(block.get(), s.data, size_t(n));
  if (length) *length = n;
  return block;
}

// ---- Reading ----

bool CLIPBOARD::ReadHeader(const uint8* block, int32 length, CLIPHEADER* header) {
  // Parses into a local header, so the caller's stays untouched on failure. The count may not
  // exceed the bytes left, since an entry takes at least one.
  if (!block || length <= 0 || !header) return false;
  BYTESTREAM s;
  s.Attach(block, length);
  CLIPHEADER h;
  h.count = s.GetInt();
  h.masters = s.GetInt();
  h.token = uint32(s.GetInt());
  h.fontSerial = uint32(s.GetInt());
  const int32 upm = s.GetInt();
  if (s.Overrun() || h.count < 0 || h.count > Remaining(s) || !ValidMasters(h.masters) ||
      upm < 0 || upm > 65535)
    return false;
  h.upm = uint16(upm);
  *header = h;
  return true;
}

// The collection is emptied first, and every failure leaves it without glyphs or names. Name
// references stay in block form until GetGlyph resolves them, and references within the collection
// until FixCrossRefs.
bool CLIPBOARD::Read(int32 length, const uint8* block, uint32 ownToken, const FONT* target) {
  Fail();
  CLIPHEADER h;
  if (!target || !ReadHeader(block, length, &h)) return false;
  if (h.masters != target->Masters()) return false;
  // A block from another process, or one with a different upm, is foreign, and its composites are
  // replaced by their flat copies.
  const bool foreign = h.token != ownToken || h.upm != target->info.upm;
  BYTESTREAM s;
  s.Attach(block, length);
  for (int i = 0; i < 5; ++i) s.GetInt();
  const int32 nameCount = s.GetInt();
  if (s.Overrun() || nameCount < 0 || nameCount > Remaining(s)) return false;
  for (int32 i = 0; i < nameCount; ++i) {
    char name[kMaxText + 1];
    s.GetString(name, kMaxText);
    if (s.Overrun()) {
      Fail();
      return false;
    }
    std::unique_ptr<char[]> copy;
    SetString(&copy, name);
    names.push_back(std::move(copy));
  }

  // Reads one entry with its trailing block.
  auto next = [&](int32* entry, int32* source) -> std::unique_ptr<GLYPH> {
    // Running out of entries is an error here too: a composite that comes last has no flat copy,
    // and the read fails.
    if (*entry >= h.count) return nullptr;
    ++*entry;
    std::unique_ptr<GLYPH> g = ReadEntry(&s, source);
    if (!g || g->masters != h.masters || !ReadTrailing(&s, g.get())) return nullptr;
    return g;
  };
  int32 entry = 0;
  while (entry < h.count) {
    int32 source = 0;
    std::unique_ptr<GLYPH> g = next(&entry, &source);
    if (!g) {
      Fail();
      return false;
    }
    if (g->HasData(GLYPH::kDataComponents)) {
      int32 copySource = 0;
      std::unique_ptr<GLYPH> flat = next(&entry, &copySource);
      if (!flat || flat->HasData(GLYPH::kDataComponents)) {
        Fail();
        return false;
      }
      if (foreign) {
        g = std::move(flat);
      } else {
        for (int m = 0; m < g->masters; ++m) g->maskMetrics[m] = flat->maskMetrics[m];
        g->rpoint = flat->rpoint;
        // References are resolved in a scratch copy, just to see whether all of them can be. Those
        // in g have to stay name positions, because GetGlyph resolves them later.
        GLYPH work(g.get());
        bool crossing = false, unresolved = false;
        for (int c = 0; c < work.components->count; ++c) {
          int32& ref = work.components->items[c].glyph;
          if (ref >= kCrossRef) {
            crossing = true;
            if (ref - kCrossRef >= h.count) unresolved = true;
          } else if ((ref = ResolveName(ref, target)) < 0) {
            unresolved = true;
          }
        }
        // One component missing from the target is enough to take the outlines instead of the
        // composite.
        if (unresolved) {
          g = std::move(flat);
        } else {
          if (g->HasData(GLYPH::kDataTTProgram) && !crossing) {
            // A program made for other outlines does not go with this one.
            work.Decompose(target->glyphs.get(), 1);
            if (!work.IsSameShape(flat.get())) g->DropTTProgram();
          }
          if (crossing) {
            GLYPH* p = g.get();
            crossRefs.Append(&p, 1);
          }
        }
      }
    }
    g->undoKind = -1;
    // entry already counts the flat copy. After a pair at the very start it is 2, so slot 1
    // receives position 0.
    const int32 position = glyphs.count;
    *entryToGlyph.At(entry - 1) = position;
    glyphs.Adopt(std::move(g));
    sources.Append(&source, 1);
  }
  resolved_.assign(size_t(glyphs.count), 0);
  return true;
}

// This form has no name table and no trailing blocks, so entries follow the five header integers
// directly. The header is handed out before the entries are read and may therefore be filled even
// when the result is false.
bool CLIPBOARD::ReadOld(int32 length, const uint8* block, CLIPHEADER* header) {
  Fail();
  CLIPHEADER h;
  if (!ReadHeader(block, length, &h)) return false;
  if (header) *header = h;
  BYTESTREAM s;
  s.Attach(block, length);
  for (int i = 0; i < 5; ++i) s.GetInt();
  for (int32 e = 0; e < h.count; ++e) {
    int32 source = 0;
    std::unique_ptr<GLYPH> g = ReadEntry(&s, &source);
    if (!g || g->masters != h.masters) {
      Fail();
      return false;
    }
    g->undoKind = -1;
    glyphs.Adopt(std::move(g));
    sources.Append(&source, 1);
  }
  resolved_.assign(size_t(glyphs.count), 1);  // references are plain indices
  return true;
}

// Resolves name references on the first request for a position. The mark is set because a second
// pass would misread the results: once name position 0 has become font index 12, it would be
// looked up as name 12.
GLYPH* CLIPBOARD::GetGlyph(int32 position, const FONT* target) {
  if (position < 0 || position >= glyphs.count) return nullptr;
  GLYPH* g = glyphs.items[position];
  if (size_t(position) < resolved_.size() && resolved_[size_t(position)]) return g;
  if (size_t(position) < resolved_.size()) resolved_[size_t(position)] = 1;
  if (g->components)
    for (int c = g->components->count - 1; c >= 0; --c) {
      int32& ref = g->components->items[c].glyph;
      if (ref >= kCrossRef) continue;
      const int32 index = ResolveName(ref, target);
      if (index < 0)
        RemoveComponent(g, c);
      else
        ref = index;
    }
  for (int p = g->kernGlyphs.count - 1; p >= 0; --p) {
    int32& ref = g->kernGlyphs.items[p];
    // Read queues only glyphs with crossing components, so those with crossing kerning partners
    // are queued here, once per such pair.
    if (ref >= kCrossRef) {
      crossRefs.Append(&g, 1);
      continue;
    }
    const int32 index = ResolveName(ref, target);
    if (index < 0)
      RemovePair(g, p);
    else
      ref = index;
  }
  return g;
}

// Call it once placedAt holds the font index of each placed glyph. With placedAt 40, -1, 57 a
// reference kCrossRef + 2 becomes 57, while kCrossRef + 1 is removed because that glyph was not
// placed.
void CLIPBOARD::FixCrossRefs() {
  std::vector<GLYPH*> done;
  for (int32 i = 0; i < crossRefs.count; ++i) {
    GLYPH* g = crossRefs.items[i];
    // The same glyph can be queued several times, for its components and for each crossing pair.
    if (!g || std::find(done.begin(), done.end(), g) != done.end()) continue;
    done.push_back(g);
    // Components and kerning partners were both written as positions in the
    // collection as it was copied, which are the positions of the glyphs read.
    auto placed = [&](int32 ref) -> int32 {
      const int32 pos = ref - kCrossRef;
      return pos >= 0 && pos < placedAt.count ? placedAt.items[pos] : -1;
    };
    if (g->components)
      for (int c = g->components->count - 1; c >= 0; --c) {
        int32& ref = g->components->items[c].glyph;
        if (ref < kCrossRef) continue;
        const int32 index = placed(ref);
        if (index < 0)
          RemoveComponent(g, c);
        else
          ref = index;
      }
    for (int p = g->kernGlyphs.count - 1; p >= 0; --p) {
      int32& ref = g->kernGlyphs.items[p];
      if (ref < kCrossRef) continue;
      const int32 index = placed(ref);
      if (index < 0)
        RemovePair(g, p);
      else
        ref = index;
    }
  }
  crossRefs.Clear();
}

// ---- The system clipboard ----

bool CLIPBOARD::PutOnSystemClipboard(const FONT* source) {
  // The format numbers are registered on first use; 0 means that has not happened yet.
  if (!g_clipboardFormats[CF_KV4_GLYPH_COLLECTION]) RegisterPrivateClipboardFormats();
  int32 length = 0;
  const HEAPBYTES block = Write(&length, ProcessToken(), source);
  if (!block) return false;
  return PutClipboardBlock(g_clipboardFormats[CF_KV4_GLYPH_COLLECTION], block.get(), length);
}

bool CLIPBOARD::TakeFromSystemClipboard(const FONT* target, CLIPHEADER* header) {
  if (!g_clipboardFormats[CF_KV4_GLYPH_COLLECTION]) RegisterPrivateClipboardFormats();
  std::vector<uint8> bytes;
  if (GetClipboardBlock(g_clipboardFormats[CF_KV4_GLYPH_COLLECTION], &bytes)) {
    // The header is read separately so that the caller gets it even when Read then refuses the
    // block, for example because the master counts differ.
    if (header && !ReadHeader(bytes.data(), int32(bytes.size()), header)) return false;
    return Read(int32(bytes.size()), bytes.data(), ProcessToken(), target);
  }
  // Tried only when the newer format is absent; a newer block that fails to read does not fall
  // back to this one.
  if (GetClipboardBlock(g_clipboardFormats[CF_KV_GLYPH_COLLECTION], &bytes))
    return ReadOld(int32(bytes.size()), bytes.data(), header);
  return false;
}
