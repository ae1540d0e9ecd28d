// The undo store of one font: up to 400 snapshots of its glyphs, each a
// complete serialised copy of one glyph taken just before it changed, keyed
// by the glyph's index. The snapshots of all glyphs share one chronological
// list and one limit; undo and redo look only at the entries of one glyph.
#pragma once

#include <memory>

#include "model/base.h"
#include "model/heapbytes.h"

class GLYPH;

struct UNDOENTRY {
  int32 key = -1;         // glyph index; -1 in an empty entry
  int16 kind = 0;         // undo kind given when taken; -1 for the state Undo saved
  HEAPBYTES data;         // the snapshot
  int32 size = 0;
  int16 pos = -1;         // on the newest entry of a key: steps undone, -1 none
};

class UNDOSTORE {
 public:
  static constexpr int32 kMaxEntries = 400;

  int32 count = 0;
  UNDOENTRY entries[kMaxEntries];

  UNDOSTORE() = default;
  ~UNDOSTORE();
  UNDOSTORE(const UNDOSTORE&) = delete;
  UNDOSTORE& operator=(const UNDOSTORE&) = delete;

  // Records the glyph as it is before a change (a null glyph gives an empty
  // snapshot).
  void Remember(const GLYPH* glyph, int32 key, int16 kind);
  int CanUndo(int32 key) const;
  int CanRedo(int32 key) const;
  // The glyph one step older (a new glyph the caller copies), or null; when
  // nothing can be restored the store is left as it was.
  std::unique_ptr<GLYPH> Undo(const GLYPH* present, int32 key);
  // The glyph one step newer, or null.
  std::unique_ptr<GLYPH> Redo(int32 key);
  // The glyph changed without a snapshot (a batch run, a reset): the state
  // an Undo left it in is gone, so what was undone can no longer be redone
  // and the next snapshot is taken of the glyph as it is.
  void Settle(int32 key);
  // Drops every entry of the key at that list position or later.
  void Forget(int32 key, int32 position);
  void Clear();
  // Every key becomes table[key] (tableCount entries); entries whose new
  // key is negative, or whose key the table does not cover, are dropped.
  void MapKeys(const int32* table, int32 tableCount);
  void RemapKeys(const int32* table, int32 tableCount);
  void SwapKeys(int32 a, int32 b);
  // Drops the keys first..last; greater keys move down by the range's size.
  void RemoveRange(int32 first, int32 last);

  // The newest entry of the key, or -1.
  int32 FindLast(int32 key) const;
  // The entry n steps older than the key's newest (n = 0: the newest), or -1.
  int32 FindNthNewest(int32 key, int32 n) const;

 private:
  void Push(const GLYPH* glyph, int32 key, int16 kind);
  // Removes the entries for which drop(index) holds, keeping the order.
  template <typename F>
  void DropWhere(F drop);
};

// The snapshot of a glyph as a new C-heap block of *size bytes; null and 0
// for a null glyph.
HEAPBYTES WriteGlyphSnapshot(const GLYPH* glyph, int32* size);
// A new glyph read from a snapshot; null for no bytes or when the snapshot
// does not read completely.
std::unique_ptr<GLYPH> ReadGlyphSnapshot(const uint8* bytes, int32 length);
