// CLIPBOARD: a collection of whole glyphs on its way between fonts, and
// between running copies of the editor, through the system clipboard.
//
// References between glyphs (components and kerning partners) travel by
// name: a reference to a glyph of the same collection is written as 100000
// plus that glyph's position in the collection as it was copied, any other
// as an index into a table of glyph names carried in the block. A composite
// glyph also travels as a decomposed copy, so that a paste can fall back to
// plain outlines when its components are not in the target font.
//
// Blocks come from outside the program: every count and length is checked,
// and a damaged block is refused whole.
#pragma once

#include <memory>
#include <vector>

#include "model/base.h"
#include "model/exarray.h"
#include "model/glyphlist.h"
#include "model/heapbytes.h"

class BYTESTREAM;
class FONT;
class GLYPH;

// The start of a collection block of either form.
struct CLIPHEADER {
  int32 count = 0;        // entries
  int32 masters = 1;      // master count of the glyphs
  uint32 token = 0;       // the writing process (CLIPBOARD::ProcessToken)
  uint32 fontSerial = 0;  // the source font within that process (FONT::serial)
  uint16 upm = 0;         // the source font's units per em
};

class CLIPBOARD {
 public:
  static constexpr int32 kCrossRef = 100000;
  static constexpr int32 kMaxText = 2047;

  GLYPHLIST glyphs;              // in collection order
  EXARRAY<int32> sources;        // per glyph: the value the copying command gave
  std::vector<std::unique_ptr<char[]>> names;  // names that references point to
  EXARRAY<int32> entryToGlyph;   // after Read: last block entry of a glyph -> its position
  EXARRAY<int32> placedAt;       // filled by the paster: position -> index in the target font
  EXARRAY<GLYPH*> crossRefs;     // glyphs with references of 100000 and above

  CLIPBOARD() = default;
  ~CLIPBOARD() { Clear(); }
  CLIPBOARD(const CLIPBOARD&) = delete;
  CLIPBOARD& operator=(const CLIPBOARD&) = delete;

  void Clear();
  void DeleteGlyphs();
  // Appends a copy of the glyph; the number of glyphs now held.
  int32 AddGlyph(const GLYPH* glyph, int32 source);

  // The collection block of the glyphs copied from source (a new block of
  // *length bytes); null without a source font.
  // Rewrites the record: decomposed copies join it, references become the
  // block's form. Called once.
  HEAPBYTES Write(int32* length, uint32 token, const FONT* source);
  // The header of a block of either form; false when it is not one.
  static bool ReadHeader(const uint8* block, int32 length, CLIPHEADER* header);
  // Replaces the record's glyphs by those of a collection block for pasting
  // into target; false (and an empty record) for a damaged block or one
  // whose master count differs from the target's.
  bool Read(int32 length, const uint8* block, uint32 ownToken, const FONT* target);
  // The same for a block of the older form (no names, no decomposed copies).
  bool ReadOld(int32 length, const uint8* block, CLIPHEADER* header);
  // Glyph `position` with its references by name resolved against target
  // (still owned by the record); null outside the record. Resolves once.
  GLYPH* GetGlyph(int32 position, const FONT* target);
  // After the paster filled placedAt: every reference of 100000 and above in
  // the glyphs of crossRefs becomes the index the referred glyph received;
  // references to glyphs that were not placed are dropped.
  void FixCrossRefs();

  // The target font's index of the glyph named at names[position], or -1.
  int32 ResolveName(int32 position, const FONT* font) const;
  int32 FindName(const char* name) const;
  int32 AddName(const char* name);
  static int32 FindGlyphByName(const std::vector<GLYPH*>& list, const char* name);

  // A random value fixed for the life of this process.
  static uint32 ProcessToken();

  // The entry record of one glyph (Write and Read use these).
  static void WriteEntry(BYTESTREAM* s, const GLYPH* glyph, int32 source);
  // A new glyph, or null when the entry does not read completely.
  static std::unique_ptr<GLYPH> ReadEntry(BYTESTREAM* s, int32* source);

  // The collection on the system clipboard as "KV4 Glyph Collection".
  bool PutOnSystemClipboard(const FONT* source);
  // Reads the collection on the system clipboard ("KV4 Glyph Collection",
  // else the older "KV Glyph Collection"); false when there is none or it
  // is damaged. header receives the block's header.
  bool TakeFromSystemClipboard(const FONT* target, CLIPHEADER* header);

 private:
  std::vector<uint8> resolved_;  // per position: GetGlyph has run

  void FreeNames();
  void Fail();
  bool ReadTrailing(BYTESTREAM* s, GLYPH* glyph);
};
