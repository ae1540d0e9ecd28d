// One TrueType font file in memory: the offset table, the table directory and
// one table object per directory entry, addressed by table kind.
//
// Work budget of reading, linear in the file size: the directory holds at
// most 1,024 entries; of several entries with one tag only the last is
// made a table, so each table reader runs once per tag and at most once
// per known kind (each reader states its own bound); tables of unknown
// tags are kept as raw bytes only while they add up to no more than the
// file (tables of one font do not share bytes), later ones are left out.
#pragma once

#include <string>
#include <vector>

#include "formats/truetype/ttf_object.h"

// The table kinds: the position in this list is the kind number.
enum TTKind : int32 {
  TTK_EBDT = 0,
  TTK_EBLC,
  TTK_EBSC,
  TTK_GDEF,
  TTK_GPOS,
  TTK_GSUB,
  TTK_LTSH,
  TTK_OS2,
  TTK_PCLT,
  TTK_VDMX,
  TTK_bdat,
  TTK_bloc,
  TTK_cmap,
  TTK_cvt,
  TTK_fpgm,
  TTK_gasp,
  TTK_glyf,
  TTK_hdmx,
  TTK_head,
  TTK_hhea,
  TTK_hmtx,
  TTK_kern,
  TTK_loca,
  TTK_maxp,
  TTK_mort,
  TTK_name,
  TTK_post,
  TTK_prep,
  TTK_vhea,
  TTK_vmtx,
  TTK_COUNT
};

struct TTKindEntry {
  char tag[5];
  const char* longName;
};

// The kind list entry (null outside 0..29).
const TTKindEntry* GetTableKind(int32 kind);
// The kind of a four-byte tag, -1 when it is not in the list.
int32 FindTableKind(const uint8* tag4);

class glyfTABLE;
class headTABLE;
class ltshTABLE;
class OS2TABLE;
class pcltTABLE;
class vdmxTABLE;
class gaspTABLE;
class vheaTABLE;
class vmtxTABLE;
class TTGLYPH;

// Progress callback: code 2 sets the range (argument points at two int32),
// code 1 the position; a non-zero result cancels.
using TTProgress = int32 (*)(int32 code, intptr_t argument);

class TTF : public TTStreamed {
 public:
  TTProgress progress = nullptr;
  int32 dirOffset = 0;
  // Flags of the read: the glyph table reads only each glyph's header.
  enum : int32 { kReadGlyphHeadersOnly = 4 };
  int32 readFlags = 0;
  uint16 alignment = 4;
  uint32 version = 0x00010000;
  uint16 searchRange = 0;
  uint16 entrySelector = 0;
  uint16 rangeShift = 0;
  int32 kindIndex[TTK_COUNT] = {};  // 1-based child positions, 0 = none
  std::vector<int32> rawTables;     // 0-based child positions of raw tables

  // The tags kept as raw tables and the file order: the editor's rule by
  // default, the converter's with SetConverterRules.
  bool converterRules = false;

  explicit TTF(int32 readFlags = 0);
  ~TTF() override;
  TTF(const TTF&) = delete;
  const char* TypeName() const override { return "type_TTF"; }
  TTF* AsFont() override { return this; }

  int32 Read() override;
  int32 Write() override;
  // Makes the empty basic table set of a new font.
  virtual void NewFont();
  void ResetState() override { NewFont(); }
  int32 OpenDirectory(TTF_FILE* file);
  int32 ReadInfoTables(TTF_FILE* file);
  int32 ReadBitmapTables(TTF_FILE* file);
  int32 ReadDirectory();
  int32 ReadTable(int32 position);
  int32 ReadTableOfKind(int32 kind);

  TTF_TABLE* GetTable(int32 kind) const;
  // Appends the table as the one of its kind; its 1-based position, 0 when
  // memory failed (the table is then freed).
  int32 AddTableOfKind(int32 kind, std::unique_ptr<TTF_TABLE> table);
  // AddTableOfKind for a caller that goes on working on the table: the
  // table, or null.
  template <class T>
  T* AdoptTable(int32 kind, std::unique_ptr<T> table) {
    T* added = table.get();
    return AddTableOfKind(kind, std::move(table)) ? added : nullptr;
  }
  void RemoveTableOfKind(int32 kind);
  // Copies the private table "KVQG" of the font in `file` to a new file.
  int32 ExtractTable(TTF_FILE* file, const char* path);

  // Typed access to the tables other tables consult.
  glyfTABLE* Glyf() const;
  headTABLE* Head() const;
  TTF_TABLE* TableAt(int32 position) const {
    TTObject* c = Child(position);
    return c ? c->AsTable() : nullptr;
  }

  // The tables the TrueType builder fills, null when the font has none
  // (defined with the builder, formats/truetype/ttexport_util.cpp).
  ltshTABLE* GetLTSH() const;
  OS2TABLE* GetOS2() const;
  pcltTABLE* GetPCLT() const;
  vdmxTABLE* GetVDMX() const;
  gaspTABLE* GetGasp() const;
  headTABLE* GetHead() const;
  vheaTABLE* GetVhea() const;
  vmtxTABLE* GetVmtx() const;
  // The glyphs of 'glyf' (0 without one), and glyph i (null past the end).
  uint16 GetGlyphCount() const;
  TTGLYPH* GetGlyph(int32 i) const;

 private:
  void ClearTables();
};

// Creates the table object of a kind (a raw table for kinds whose class is
// carried as bytes) with the directory values given.
std::unique_ptr<TTF_TABLE> NewTableOfKind(int32 kind, TTF* font, uint32 length, uint32 checksum,
                                          uint32 offset);
