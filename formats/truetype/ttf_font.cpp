/*
 * Keeps a font as a list of table objects, fills them from a file's table directory and writes
 * them back as a complete font file. OpenDirectory creates the children without reading their
 * contents, and ReadTable then loads one at a time. kindIndex holds the 1-based child position for
 * a table kind, with 0 for none, while rawTables holds 0-based positions of tables kept as bytes;
 * both must be kept in step with the child list. Write works in several passes over the same
 * stream, because offsets, lengths and checksums are known only after the tables are written.
 */
#include "formats/truetype/ttf_font.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <typeinfo>
#include <utility>

#include "formats/truetype/ttf_bitmap.h"
#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttf_cvt.h"
#include "formats/truetype/ttf_device.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_fpgm.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_hhea.h"
#include "formats/truetype/ttf_hmtx.h"
#include "formats/truetype/ttf_kern.h"
#include "formats/truetype/ttf_loca.h"
#include "formats/truetype/ttf_maxp.h"
#include "formats/truetype/ttf_name.h"
#include "formats/truetype/ttf_os2.h"
#include "formats/truetype/ttf_post.h"
#include "formats/truetype/ttf_prep.h"
#include "formats/truetype/ttf_vhea.h"
#include "formats/truetype/ttf_vmtx.h"

namespace {

// Indexed by the TTK_ kind numbers, so the rows must stay in the order of that enumeration. Tags
// are compared as four bytes, which makes the trailing space of "cvt " part of the tag.
const TTKindEntry kKinds[TTK_COUNT] = {
    {"EBDT", "Embedded bitmap data"},
    {"EBLC", "Embedded bitmap location data"},
    {"EBSC", "Embedded bitmap scaling data"},
    {"GDEF", "OpenType GDEF table"},
    {"GPOS", "OpenType GPOS table"},
    {"GSUB", "OpenType GSUB table"},
    {"LTSH", "Linear threshold table"},
    {"OS/2", "OS/2 and Windows specific metrics"},
    {"PCLT", "PCL5"},
    {"VDMX", "Vertical Device Metrics table"},
    {"bdat", "Embedded bitmap data"},
    {"bloc", "Embedded bitmap location data"},
    {"cmap", "character to glyph mapping"},
    {"cvt ", "Control Value Table"},
    {"fpgm", "font program"},
    {"gasp", "grid-fit and scan conv. proc.(grayscale)"},
    {"glyf", "glyph data"},
    {"hdmx", "horizontal device metrics"},
    {"head", "font header"},
    {"hhea", "horizontal header"},
    {"hmtx", "horizontal metrics"},
    {"kern", "kerning"},
    {"loca", "index to location"},
    {"maxp", "maximum profile"},
    {"mort", "metarmophosis table"},
    {"name", "naming table"},
    {"post", "PostStript information"},
    {"prep", "CVT program"},
    {"vhea", "vertical header"},
    {"vmtx", "vertical metrics"},
};

// Order of the table data in a written file. A bitmap data table comes
// before its location table, whose records are rebuilt while the data is
// written.
const char* const kEditorFileOrder[] = {
    "head", "hhea", "maxp", "OS/2", "hmtx", "LTSH", "VDMX", "hdmx", "cmap", "fpgm", "prep",
    "cvt ", "glyf", "loca", "kern", "name", "post", "gasp", "PCLT", "DSIG", "vhea", "vmtx",
    "EBDT", "EBLC", "EBSC", "bdat", "bloc", "GDEF", "GPOS", "GSUB", "mort", "JSTF", "BASE"};
// Used in place of the list above when converterRules is set. A tag that is in neither list goes
// after the listed ones.
const char* const kConverterFileOrder[] = {
    "head", "hhea", "vhea", "maxp", "OS/2", "gasp", "name", "cmap", "LTSH", "VDMX", "prep",
    "fpgm", "cvt ", "hmtx", "hdmx", "vmtx", "glyf", "loca", "post", "kern", "PCLT", "EBDT",
    "EBLC", "EBSC", "bdat", "bloc", "GDEF", "GPOS", "GSUB", "mort", "JSTF", "BASE", "DSIG"};
// The only tags outside the kind list that the converter carries over.
const char* const kConverterRawTags[] = {"TSIV", "TSIS", "TSIP", "TSID", "TSI0", "TSI1", "TSI2",
                                         "TSI3", "TSI4", "TSI5", "TSIB", "TSIJ", "KVQG"};

// Compares exactly four bytes, since a table's tag has no terminating zero; gives -1 for a tag
// that is not listed.
template <size_t N>
int32 PositionIn(const char* const (&list)[N], const uint8* tag) {
  for (size_t i = 0; i < N; ++i)
    if (std::memcmp(list[i], tag, 4) == 0) return int32(i);
  return -1;
}

// Compares the exact type, so a class derived from TTF_TABLE does not count as raw.
bool IsRawStandIn(const TTF_TABLE* t) { return typeid(*t) == typeid(TTF_TABLE); }

}  // namespace

const TTKindEntry* GetTableKind(int32 kind) {
  return kind >= 0 && kind < TTK_COUNT ? &kKinds[kind] : nullptr;
}

int32 FindTableKind(const uint8* tag4) {
  for (int32 k = 0; k < TTK_COUNT; ++k)
    if (std::memcmp(kKinds[k].tag, tag4, 4) == 0) return k;
  return -1;
}

// Gives null for GDEF, GPOS, GSUB and mort, which have no class here. OpenDirectory sorts these
// out before it calls this function.
std::unique_ptr<TTF_TABLE> NewTableOfKind(int32 kind, TTF* font, uint32 length, uint32 checksum,
                                          uint32 offset) {
  switch (kind) {
    case TTK_EBDT: return std::make_unique<ebdtTABLE>(font, length, checksum, offset);
    case TTK_EBLC: return std::make_unique<eblcTABLE>(font, length, checksum, offset);
    case TTK_bdat: return std::make_unique<bdatTABLE>(font, length, checksum, offset);
    case TTK_bloc: return std::make_unique<blocTABLE>(font, length, checksum, offset);
    case TTK_EBSC: return std::make_unique<ebscTABLE>(font, length, checksum, offset);
    case TTK_LTSH: return std::make_unique<ltshTABLE>(font, length, checksum, offset);
    case TTK_OS2: return std::make_unique<OS2TABLE>(font, length, checksum, offset);
    case TTK_PCLT: return std::make_unique<pcltTABLE>(font, length, checksum, offset);
    case TTK_VDMX: return std::make_unique<vdmxTABLE>(font, length, checksum, offset);
    case TTK_cmap: return std::make_unique<cmapTABLE>(font, length, checksum, offset);
    case TTK_gasp: return std::make_unique<gaspTABLE>(font, length, checksum, offset);
    case TTK_hdmx: return std::make_unique<hdmxTABLE>(font, length, checksum, offset);
    case TTK_kern: return std::make_unique<kernTABLE>(font, length, checksum, offset);
    case TTK_name: return std::make_unique<nameTABLE>(font, length, checksum, offset);
    case TTK_cvt: return std::make_unique<cvtTABLE>(font, length, checksum, offset);
    case TTK_fpgm: return std::make_unique<fpgmTABLE>(font, length, checksum, offset);
    case TTK_glyf: return std::make_unique<glyfTABLE>(font, length, checksum, offset);
    case TTK_head: return std::make_unique<headTABLE>(font, length, checksum, offset);
    case TTK_hhea: return std::make_unique<hheaTABLE>(font, length, checksum, offset);
    case TTK_hmtx: return std::make_unique<hmtxTABLE>(font, length, checksum, offset);
    case TTK_loca: return std::make_unique<locaTABLE>(font, length, checksum, offset);
    case TTK_maxp: return std::make_unique<maxpTABLE>(font, length, checksum, offset);
    case TTK_post: return std::make_unique<postTABLE>(font, length, checksum, offset);
    case TTK_prep: return std::make_unique<prepTABLE>(font, length, checksum, offset);
    case TTK_vhea: return std::make_unique<vheaTABLE>(font, length, checksum, offset);
    case TTK_vmtx: return std::make_unique<vmtxTABLE>(font, length, checksum, offset);
    default: return nullptr;
  }
}

// ---- TTF ----

TTF::TTF(int32 flags) : readFlags(flags) {
  alignment = 4;
  // A new object is thus a usable font with the basic tables, not an empty list.
  NewFont();
}

TTF::~TTF() = default;

// Both index lists refer to child positions, so they have to be emptied together with the
// children.
void TTF::ClearTables() {
  RemoveChildren();
  rawTables.clear();
  for (int32& k : kindIndex) k = 0;
}

// Drops the present tables and starts a font with ten basic ones set to their defaults.
void TTF::NewFont() {
  error = 0;
  state = kTTReset;
  dirOffset = 0;
  progress = nullptr;
  version = 0x00010000;
  ClearTables();
  static const int32 kBasic[] = {TTK_head, TTK_maxp, TTK_OS2,  TTK_name, TTK_glyf,
                                 TTK_post, TTK_loca, TTK_cmap, TTK_hhea, TTK_hmtx};
  for (int32 kind : kBasic) {
    std::unique_ptr<TTF_TABLE> made = NewTableOfKind(kind, this, 0, 0, 0);
    TTF_TABLE* t = made.get();
    if (!t) {
      error = TTERR_MEMORY;
      continue;
    }
    // AddChild gives the new child's 1-based position, or the old count if nothing was added. With
    // 3 children, 4 means success and 3 means failure.
    const int32 before = ChildCount();
    kindIndex[kind] = AddChild(std::move(made));
    if (kindIndex[kind] == before) {  // not added (memory)
      kindIndex[kind] = 0;
      continue;
    }
    // A raw stand-in has no defaults to give; it stays empty and unwritten.
    if (!IsRawStandIn(t)) t->ResetState();
  }
}

TTF_TABLE* TTF::GetTable(int32 kind) const {
  // 0 stands for a kind the font lacks, hence the test before 1 is taken off for the child
  // position.
  if (kind < 0 || kind >= TTK_COUNT || kindIndex[kind] <= 0) return nullptr;
  return TableAt(kindIndex[kind] - 1);
}

// Gives null as well when the table recorded under this kind is not a glyph table object.
glyfTABLE* TTF::Glyf() const {
  TTF_TABLE* t = GetTable(TTK_glyf);
  return t ? t->AsGlyphTable() : nullptr;
}
headTABLE* TTF::Head() const {
  TTF_TABLE* t = GetTable(TTK_head);
  return t ? t->AsHead() : nullptr;
}

int32 TTF::AddTableOfKind(int32 kind, std::unique_ptr<TTF_TABLE> table) {
  const int32 before = ChildCount();
  const int32 pos = AddChild(std::move(table));
  if (pos == before) return 0;  // not added (memory)
  // A second table of a kind takes over the index while the older one stays a child; Write then
  // keeps the recorded one.
  if (kind >= 0 && kind < TTK_COUNT) kindIndex[kind] = pos;
  return pos;
}

// Removes the child and closes the gap in both index lists, which would otherwise point one table
// too far.
void TTF::RemoveTableOfKind(int32 kind) {
  if (kind < 0 || kind >= TTK_COUNT || kindIndex[kind] <= 0) return;
  const int32 pos = kindIndex[kind];  // 1-based
  // An index beyond the list refers to no child, so it is just cleared.
  if (pos > ChildCount()) {
    kindIndex[kind] = 0;
    return;
  }
  children.erase(children.begin() + (pos - 1));
  kindIndex[kind] = 0;
  // Positions behind the removed one move down. After position 3 is removed, a kind at 4 becomes
  // 3.
  for (int32& k : kindIndex)
    if (k > pos) --k;
  // These positions are 0-based, so the removed table is pos - 1 here: with pos 3, an entry of 3
  // becomes 2.
  for (int32& r : rawTables)
    if (r > pos - 1) --r;
}

// Checks that a plausible directory stands at dirOffset, without changing the tables.
// OpenDirectory calls it first, so a bad file leaves the present tables in place.
int32 TTF::ReadDirectory() {
  error = 0;
  TTF_FILE* f = readFile && readFile->state >= 0 ? readFile : nullptr;
  if (!f) return error = TTERR_NOSTREAM;
  if (dirOffset < 0 || f->Seek(dirOffset, 0) != dirOffset) return error = TTERR_SHORT;
  std::vector<uint8> head;
  if (!ReadBlock(head, 12)) return error = TTERR_SHORT;
  BinReader r(head.data(), head.size());
  r.U32BE();
  const uint16 numTables = r.U16BE();
  // The limit keeps the directory block at 16384 bytes or less.
  if (numTables < 1 || numTables > 1024) return error = TTERR_SHORT;
  std::vector<uint8> dir;
  if (!ReadBlock(dir, 16u * numTables)) return error = TTERR_SHORT;
  // A directory without a 'maxp' entry is refused, whatever else it holds.
  for (size_t i = 0; i < numTables; ++i)
    if (std::memcmp(dir.data() + 16 * i, "maxp", 4) == 0) return error = 0;
  return error = TTERR_SHORT;
}

int32 TTF::OpenDirectory(TTF_FILE* file) {
  readFile = file;
  // A font that was already opened keeps its tables and returns its current error; the reading
  // methods rely on this to call here freely.
  if (state == kTTRead) return error;
  if (ReadDirectory()) return error;
  // Set before the entries are parsed, so after a failure further down a repeated call returns
  // that error rather than starting again.
  state = kTTRead;
  ClearTables();
  TTF_FILE* f = readFile;
  // The check has moved the stream past the directory, so it goes back to read the header for its
  // values.
  f->Seek(dirOffset, 0);
  std::vector<uint8> head;
  if (!ReadBlock(head, 12)) return error = TTERR_SHORT;
  BinReader h(head.data(), head.size());
  version = h.U32BE();
  const uint16 numTables = h.U16BE();
  searchRange = h.U16BE();
  entrySelector = h.U16BE();
  rangeShift = h.U16BE();
  std::vector<uint8> dir;
  if (!ReadBlock(dir, 16u * numTables)) return error = TTERR_SHORT;
  // Of several entries with one tag the last one counts; the others are
  // left out rather than read, so that a directory that names the same
  // bytes over and over does not multiply the work of reading them.
  std::vector<bool> superseded(numTables, false);
  {
    std::vector<std::pair<uint32, uint16>> tags;  // tag, entry
    for (uint16 i = 0; i < numTables && 16u * (i + 1u) <= dir.size(); ++i)
      tags.emplace_back(GetU32BE(dir.data() + 16 * size_t(i)), i);
    // A stable sort keeps entries with equal tags in directory order, so the last of a run is the
    // last in the file.
    std::stable_sort(tags.begin(), tags.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Marks an entry that has a later one with the same tag: if entries 2 and 7 share a tag, 2 is
    // marked and 7 is read.
    for (size_t k = 0; k + 1 < tags.size(); ++k)
      if (tags[k].first == tags[k + 1].first) superseded[tags[k].second] = true;
  }
  int64 rawBudget = f->Length();
  BinReader r(dir.data(), dir.size());
  for (uint16 i = 0; i < numTables; ++i) {
    uint8 tag[4];
    r.Bytes(tag, 4);
    const uint32 sum = r.U32BE();
    const uint32 off = r.U32BE();
    const uint32 len = r.U32BE();
    if (!r.ok()) return error = TTERR_SHORT;
    if (tag[0] == ';' || superseded[i]) continue;
    const int32 kind = FindTableKind(tag);
    // These three are dropped from the font: no object is made, not even a raw one.
    if (kind == TTK_GDEF || kind == TTK_GPOS || kind == TTK_GSUB) continue;
    // 'mort' is a listed kind without a class of its own, so it is kept as raw bytes like an
    // unknown tag.
    if (kind < 0 || kind == TTK_mort) {
      if (converterRules && PositionIn(kConverterRawTags, tag) < 0) continue;
      // Tables of one font do not share bytes: kept as they are, the raw
      // tables together hold no more than the file, and those that would
      // copy its bytes again are left out.
      if (int64(off) + len <= int64(f->Length())) {
        // In a file of 1000 bytes, a raw table of 600 leaves 400, so a following one of 500 is
        // left out.
        if (int64(len) > rawBudget) continue;
        rawBudget -= len;
      }
      char tag4[4];
      std::memcpy(tag4, tag, 4);
      // The nothrow form gives null when memory runs out, which is reported as an error code
      // instead of an exception.
      std::unique_ptr<TTF_TABLE> raw(new (std::nothrow) TTF_TABLE(tag4, this, len, sum, off));
      if (!raw) return error = TTERR_MEMORY;
      const int32 position = ChildCount();
      if (AddChild(std::move(raw)) == position) return error;
      // The count before the addition is the new child's 0-based position, the form rawTables
      // uses.
      rawTables.push_back(position);
      continue;
    }
    std::unique_ptr<TTF_TABLE> made = NewTableOfKind(kind, this, len, sum, off);
    if (!made) return error = TTERR_MEMORY;
    const int32 before = ChildCount();
    const int32 pos = AddChild(std::move(made));
    if (pos == before) return error;
    kindIndex[kind] = pos;
  }
  return error;
}

// Loads a table at most once successfully. A failure is copied to the font and leaves the table
// unloaded, but does not stop the caller from going on to the next table.
int32 TTF::ReadTable(int32 position) {
  TTF_TABLE* t = TableAt(position);
  if (!t || t->loaded) return error;
  t->ReadFrom(readFile);
  if (t->error)
    error = t->error;
  else
    t->loaded = 1;
  // The font's error may stem from an earlier table, as a successful read does not clear it.
  return error;
}

int32 TTF::ReadTableOfKind(int32 kind) {
  if (kind < 0 || kind >= TTK_COUNT || kindIndex[kind] <= 0) return error;
  return ReadTable(kindIndex[kind] - 1);
}

// Opens the directory if needed and loads the tables in an order that respects their dependencies:
// 'hdmx' and 'LTSH' need the glyphs, so 'glyf' comes before them.
int32 TTF::Read() {
  if (OpenDirectory(readFile)) return error;
  static const int32 kOrder[] = {
      TTK_head, TTK_maxp, TTK_loca, TTK_glyf, TTK_cmap, TTK_hhea, TTK_hmtx, TTK_name, TTK_post,
      TTK_OS2,  TTK_cvt,  TTK_EBLC, TTK_EBDT, TTK_EBSC, TTK_fpgm, TTK_gasp, TTK_hdmx, TTK_kern,
      TTK_LTSH, TTK_prep, TTK_PCLT, TTK_VDMX, TTK_vhea, TTK_vmtx, TTK_bloc, TTK_bdat};
  for (int32 kind : kOrder) ReadTableOfKind(kind);
  // Picks up what the list does not name, such as the raw tables. ReadTable returns at once for
  // those already loaded.
  for (int32 i = 0; i < ChildCount(); ++i) ReadTable(i);
  return error;
}

// Loads four tables and leaves the other children unread, which spares the glyph data when just
// names and global values are wanted.
int32 TTF::ReadInfoTables(TTF_FILE* file) {
  if (OpenDirectory(file)) return error;
  for (int32 kind : {TTK_head, TTK_maxp, TTK_name, TTK_OS2}) {
    TTF_TABLE* t = GetTable(kind);
    // The test avoids a second read of a table that an earlier call has loaded.
    if (t && t->state != kTTRead) ReadTableOfKind(kind);
  }
  return error;
}

// Loads the bitmap tables with the header, profile and character map. Location tables precede
// their data tables here, the reverse of the order in which they are written.
int32 TTF::ReadBitmapTables(TTF_FILE* file) {
  if (OpenDirectory(file)) return error;
  for (int32 kind : {TTK_head, TTK_maxp, TTK_cmap, TTK_EBLC, TTK_EBDT, TTK_EBSC, TTK_bloc, TTK_bdat}) {
    TTF_TABLE* t = GetTable(kind);
    if (t && t->state != kTTRead) ReadTableOfKind(kind);
  }
  return error;
}

// Writes a provisional directory, then the tables, then rewrites those that later tables changed,
// and at last puts the real directory over the first one. The checksum adjustment in 'head'
// follows at the end.
int32 TTF::Write() {
  TTF_FILE* f = ResolveWriteFile();
  if (!f) return error = TTERR_NOSTREAM;
  error = 0;

  // The tables that are written: a table never filled is left out of the
  // directory as well, and of several tables with one tag only the one the
  // font refers to (else the last) is kept, so no tag appears twice.
  std::vector<TTF_TABLE*> tables;
  for (int32 i = 0; i < ChildCount(); ++i) {
    TTF_TABLE* t = TableAt(i);
    if (!t || t->state == kTTEmpty) continue;
    bool superseded = false;
    for (int32 j = 0; j < ChildCount() && !superseded; ++j) {
      TTF_TABLE* o = TableAt(j);
      if (j == i || !o || o->state == kTTEmpty || std::memcmp(o->tag, t->tag, 4) != 0) continue;
      const int32 kind = FindTableKind(t->tag);
      const bool tRecorded = kind >= 0 && GetTable(kind) == t;
      const bool oRecorded = kind >= 0 && GetTable(kind) == o;
      // A table gives way to a recorded one with its tag. If neither is recorded, as with unknown
      // tags, the later one wins.
      superseded = oRecorded || (!tRecorded && j > i);
    }
    if (!superseded) tables.push_back(t);
  }
  const int32 numTables = int32(tables.size());
  if (numTables == 0 || numTables > 0xFFFF) return error = TTERR_DATA;
  // Finds the largest power of two not above the table count. For 12 tables that is 8, so
  // searchRange is 128, entrySelector 3 and rangeShift 192 - 128 = 64.
  int32 power = 1, log2 = 0;
  while (power * 2 <= numTables) power *= 2, ++log2;
  searchRange = uint16(16 * power);
  entrySelector = uint16(log2);
  rangeShift = uint16(16 * numTables - 16 * power);

  const int32 H = f->Tell();
  BinWriter hdr;
  hdr.U32BE(version);
  hdr.U16BE(uint16(numTables));
  hdr.U16BE(searchRange);
  hdr.U16BE(entrySelector);
  hdr.U16BE(rangeShift);
  if (!WriteBlock(hdr)) return error = error ? error : TTERR_SHORT;
  // Start of the directory, kept so that the stream can return to it for the final entries and the
  // checksum pass.
  const int32 D = f->Tell();

  // The directory is sorted by tag, as readers that search it by halves need, while the data
  // follows an order of its own.
  std::vector<TTF_TABLE*> tagOrder = tables;
  std::stable_sort(tagOrder.begin(), tagOrder.end(), [](const TTF_TABLE* a, const TTF_TABLE* b) {
    return std::memcmp(a->tag, b->tag, 4) < 0;
  });
  std::vector<TTF_TABLE*> fileOrder = tables;
  auto rank = [this](const TTF_TABLE* t) {
    const int32 p = converterRules ? PositionIn(kConverterFileOrder, t->tag)
                                   : PositionIn(kEditorFileOrder, t->tag);
    // Unlisted tags share one rank behind the listed ones, and the stable sort keeps them in child
    // order.
    return p < 0 ? 1000 : p;
  };
  std::stable_sort(fileOrder.begin(), fileOrder.end(),
                   [&](const TTF_TABLE* a, const TTF_TABLE* b) { return rank(a) < rank(b); });

  auto writeDirectory = [&]() {
    BinWriter w;
    for (TTF_TABLE* t : tagOrder) {
      w.Bytes(t->tag, 4);
      w.U32BE(t->checksum);
      w.U32BE(t->offset);
      w.U32BE(t->length);
    }
    return WriteBlock(w);
  };
  // Reserves the space. The values are provisional, but the final directory has the same 16 bytes
  // per table and fits exactly over it.
  if (!writeDirectory()) return error = error ? error : TTERR_SHORT;

  static const uint8 kZeros[4] = {0, 0, 0, 0};
  for (TTF_TABLE* t : fileOrder) {
    t->offset = uint32(f->Tell());
    t->WriteTo(f);
    // Taken before the padding is written, so the directory gives the true length.
    t->length = uint32(f->Tell()) - t->offset;
    if (t->error) return error = t->error;
    // Zero bytes up to the next multiple of 4: a length of 10 needs 2, a length of 12 none.
    const int32 pad = (4 - int32(t->length & 3)) & 3;
    if (pad && WriteItems(kZeros, 1, pad) != pad) return error = error ? error : TTERR_SHORT;
  }

  // Tables whose values were settled by later tables are written again in
  // place: head (loca format), maxp, and hhea (its metric count is
  // recomputed while 'hmtx' is written).
  for (int32 kind : {TTK_head, TTK_maxp, TTK_hhea}) {
    TTF_TABLE* t = GetTable(kind);
    // A table left out of the selection above has no place in the file and must not be written
    // now.
    if (!t || std::find(tables.begin(), tables.end(), t) == tables.end()) continue;
    if (kind == TTK_hhea) {
      // The glyph boxes are final only after 'glyf' was written.
      auto* hmtx = GetTable(TTK_hmtx);
      if (Glyf() && hmtx && std::find(tables.begin(), tables.end(), hmtx) != tables.end())
        if (auto* hhea = dynamic_cast<hheaTABLE*>(t)) hhea->ComputeMetrics();
    }
    f->Seek(int32(t->offset), 0);
    const int32 before = f->Tell();
    t->Write();
    if (t->error) return error = t->error;
    // The second version has to fill the same bytes: a longer one would run into the next table, a
    // shorter one would leave old bytes behind.
    if (uint32(f->Tell() - before) != t->length) return error = TTERR_DATA;
  }

  f->Seek(D, 0);
  int32 range[2] = {0, 30};
  // The callback gets the address of a local array as an integer, so it must copy what it wants to
  // keep after Write returns.
  if (progress) progress(2, reinterpret_cast<intptr_t>(range));
  // The checksums in the tables' file order: the stream reads the file once
  // from the directory to its end.
  for (TTF_TABLE* t : fileOrder) t->ComputeChecksum(f);
  BinWriter dir;
  for (size_t i = 0; i < tagOrder.size(); ++i) {
    TTF_TABLE* t = tagOrder[i];
    // ComputeChecksum reports through the table's error, which is looked at here before the entry
    // is used.
    if (t->error) return error = t->error;
    dir.Bytes(t->tag, 4);
    dir.U32BE(t->checksum);
    dir.U32BE(t->offset);
    dir.U32BE(t->length);
    // A nonzero answer cancels. The provisional directory is then still the one in the file, so
    // the output is not a finished font.
    if (progress && progress(1, intptr_t(i))) return error = TTERR_CANCEL;
  }
  f->Seek(D, 0);
  if (!WriteBlock(dir)) return error = error ? error : TTERR_SHORT;

  // Has to come last: the adjustment depends on the sum over the finished file, including the
  // directory just written.
  if (headTABLE* head = Head(); head && std::find(tables.begin(), tables.end(), head) != tables.end()) {
    // The file's words are the header's, the directory's and the tables'
    // (each padded to a word) when the tables follow the directory one
    // after another to the end of the file: then their checksums give the
    // file's sum without reading it back.
    bool tiled = H == 0 && f->Length() % 4 == 0;
    // Unsigned addition wraps at 32 bits, which is how font checksums are defined, so partial sums
    // can be added in any order.
    uint32 sum = TTChecksum(hdr.Buffer().data(), hdr.Pos()) + TTChecksum(dir.Buffer().data(), dir.Pos());
    // The first table must start right behind the directory for the shortcut to hold.
    int64 next = int64(D) + int64(dir.Pos());
    for (const TTF_TABLE* t : fileOrder) {
      tiled = tiled && int64(t->offset) == next;
      // End of this table with its padding: offset 300 and length 10 give 312 as the start
      // expected for the next one.
      next = int64(t->offset) + ((int64(t->length) + 3) & ~int64(3));
      sum += t->checksum;
    }
    // The last table must also end where the file does; bytes left over behind it would be missing
    // from the sum.
    if (tiled && next == f->Length())
      head->SetChecksumAdjustment(sum);
    else
      head->SetChecksumAdjustment();
    if (head->error) return error = head->error;
  }
  // A buffered stream may notice a failed write later than the call that caused it, so its state
  // is looked at once more.
  if (f->state < 0) return error = TTERR_SHORT;
  return error;
}

// Copies the bytes of a 'KVQG' table to a new file at path, replacing what is there. Gives 1 for a
// complete copy and 0 otherwise, also when the font has no such table.
int32 TTF::ExtractTable(TTF_FILE* file, const char* path) {
  if (OpenDirectory(file)) return 0;
  if (!path || !readFile) return 0;
  for (int32 i = 0; i < ChildCount(); ++i) {
    TTF_TABLE* t = TableAt(i);
    if (!t || !t->HasTag("KVQG")) continue;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, TTF_PERMISSION);
    if (fd < 0) continue;
    // At least 1, so that an empty table still gives a valid buffer, and at most 4096, so that a
    // large table is not held in memory at once.
    const uint32 bufSize = std::max<uint32>(1, std::min<uint32>(t->dirLength, 4096));
    std::vector<uint8> buf(bufSize);
    bool ok = readFile->Seek(int32(t->dirOffset), 0) == int32(t->dirOffset);
    for (uint32 done = 0; ok && done < t->dirLength;) {
      // The last piece is cut to what remains: 10000 bytes go as 4096, 4096 and 1808.
      const uint32 n = std::min(bufSize, t->dirLength - done);
      ok = readFile->Read(buf.data(), int32(n)) == int32(n) && ::write(fd, buf.data(), n) == ssize_t(n);
      done += n;
    }
    // Some file systems report a failed write as late as close, so this too makes the copy count
    // as incomplete.
    if (::close(fd) != 0) ok = false;
    if (ok) return 1;
    // Never leave a truncated copy behind.
    ::unlink(path);
  }
  return 0;
}
