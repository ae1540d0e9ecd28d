// FONT: one open font. It owns its information records, its glyphs and every
// font-wide table the editor, the file formats and the scripting module work
// with: classes, custom TrueType tables, the collection, the design space,
// the encodings, the font window's cell map and Unicode index, the undo
// store, guides, template and stored instances.
//
// Glyphs are addressed by index. Every operation that removes, moves or
// renumbers glyphs keeps the references that other glyphs, the undo store,
// the collection and the chart hold by index in step, and announces the
// change through the font's change hook.
//
// Glyph look-ups by name and by Unicode value go through indexes of the
// font, built on demand and kept up to date by the FONT operations. Code
// that renames a glyph, or changes its Unicode values, without going through
// a FONT operation calls ClearNameIndex() afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/base.h"
#include "model/exarray.h"
#include "model/fontinfo.h"
#include "model/geometry.h"
#include "model/glyph.h"
#include "model/glyphlist.h"
#include "model/pcl.h"
#include "model/ttinfo.h"
#include "model/weightvector.h"

class BYTESTREAM;
class CONTOUR;
class ENCODING;
class FONT;
class FONTMETRICS;
class GLYPHGUIDES;
class MM_DESIGN;
class OT_DATA;
class UNDOSTORE;
struct EXPORTSETTINGS;
struct VIEWXFORM;

// The change hook: (kind, font, argument); the result is ignored.
using FONTHOOK = int (*)(int kind, FONT* font, intptr_t argument);

enum : int {
  // argument: index of a glyph that uses a replaced glyph as a component
  kHookComponentUser = 0,
  // argument: index of a glyph about to be deleted
  kHookGlyphRemoved = 1,
  // argument: pointer to two int32, the old and the new index
  kHookGlyphMoved = 2,
  // argument: pointer to the old-to-new index map (-1: removed); it is the
  // font's glyph order map, with glyphOrderCount entries
  kHookGlyphsRenumbered = 3,
};

// Chart modes of the font window.
enum : int32 {
  kChartEncoding = 1,
  kChartUnicodeRange = 2,
  kChartCodepage = 3,
  kChartGlyphOrder = 4,
};

// Flags of AddGlyph and PutGlyph.
enum : int {
  kPlaceReplace = 8,
  kPlaceAsNew = 16,
};

// Flags of MoveCellGlyph and MoveUnicodeCell.
enum : int {
  kMoveRename = 1,
  kMoveRemoveSource = 2,
  kMoveReplace = 8,
  kMoveKeepSource = 32,
  kMoveChangeEncoding = 64,
};

// An extra TrueType table kept with the font.
struct FONTTABLE {
  uint32 tag = 0;
  std::vector<uint8> data;  // the table's bytes
  int32 reserved = 0;       // bit 0: left out of exported fonts
};

// A design-space position stored with the font.
struct FONTINSTANCE {
  double position[4] = {0, 0, 0, 0};
};

// An 18-byte design record; byte 0 is the axis number, the rest is kept as
// it was read.
struct DESIGNRECORD {
  uint8 bytes[18] = {};
};

class FONT {
 public:
  static constexpr int32 kGlyphNameFormatSize = 40;
  static constexpr int32 kPanelTextSize = 64;
  static constexpr uint16 kNoGlyph = 0xFFFF;  // empty Unicode index slot
  static constexpr int32 kPrivateFirst = 0xE000;
  static constexpr int32 kPrivateEnd = 0xF900;

  FONTINFO info;
  TTINFO ttinfo;
  PCLTRECORD pcl;
  // Shared with the font's copies for generation (CopyForGeneration),
  // which read the layout data and never change what the user sees.
  std::shared_ptr<OT_DATA> otData;
  std::vector<std::unique_ptr<char[]>> classes;  // texts "name: glyph glyph ..."
  std::vector<FONTTABLE> truetypetables;
  EXARRAY<int32> collection;              // glyph indices
  MASTER_SET masterSet;
  std::unique_ptr<MM_DESIGN> axis;        // its master count is the font's
  std::unique_ptr<GLYPHLIST> glyphs;      // deletes its glyphs; slots may be null
  std::unique_ptr<ENCODING> encoding;     // the encoding the chart shows
  std::unique_ptr<ENCODING> ownEncoding;  // the font's own, while a standard one is shown
  std::unique_ptr<EXPORTSETTINGS> exportSettings;
  uint16 exportFlags = 0;                 // 2: generate with the font's own settings
  int32 chartMode = kChartEncoding;
  uint16 chartLook = 0;
  std::vector<int32> nameIndex;           // glyph indices sorted by name
  const uint16* codepageTable = nullptr;  // 256 values, not owned (chart mode 3)
  std::unique_ptr<GLYPHGUIDES> guides;    // font guides
  int32 measureDistance = 300;
  int32 encodingNumber = 1;               // 0: the font's own encoding
  int32 chartCellCount = 256;
  uint16 firstCode = 0;
  uint16 lastCode = 0;
  EXARRAY<FONTINSTANCE> instances;
  std::unique_ptr<char[]> default_character;
  std::unique_ptr<CONTOUR> templateOutline;  // one master
  EXARRAY<DESIGNRECORD> designRecords;
  int32 lastCell = -1;
  int32 cellMapValid = 0;
  // One entry per chart cell: a glyph index (modes 1, 4) or a Unicode value
  // (modes 2, 3); -1 for an empty cell. Entries are 32-bit so that fonts of
  // more than 32767 glyphs chart correctly.
  std::unique_ptr<EXARRAY<int32>> cellMap;
  std::unique_ptr<UNDOSTORE> undo;
  std::unique_ptr<char[]> file_name;
  WEIGHTVECTOR viewWeights;
  std::unique_ptr<int32[]> glyphOrderMap;
  int32 glyphOrderCount = 0;
  char glyphNameFormat[kGlyphNameFormatSize] = "_%u";
  std::vector<uint8> metricsData;
  std::vector<uint8> kerningData;
  FONTHOOK changeHook = nullptr;
  std::unique_ptr<uint16[]> unicodeIndex;  // 65536 glyph indices, kNoGlyph for none
  std::vector<uint8> customdata;
  std::unique_ptr<char[]> note;
  char classPanelText[kPanelTextSize] = {};
  char panelText2[kPanelTextSize] = {};
  // The tag of the feature the OpenType features panel showed last, so that
  // it shows it again when the font comes back; not stored in files.
  char featurePanelText[kPanelTextSize] = {};
  int32 chartSelection = -1;
  int32 modified = 0;

  // Number of FONT objects alive.
  static int32 LiveCount();

  // ---- Record and lifecycle (model/font.cpp) ----
  // With withEncoding the current encoding is made and loaded with
  // standard encoding 1.
  explicit FONT(bool withEncoding = true);
  virtual ~FONT();
  FONT(const FONT&) = delete;
  FONT& operator=(const FONT&) = delete;

  virtual int NotifyGlyphRemoved(int32 index);
  virtual int NotifyGlyphsRenumbered(const int32* map);
  virtual int NotifyGlyphMoved(int32 from, int32 to);

  const char* GetFullName() const;
  GLYPH* GetGlyph(int32 i) const;
  int32 GlyphCount() const { return glyphs ? glyphs->count : 0; }
  int32 Masters() const;

  // ---- Information (model/font.cpp) ----
  void GetWeightNameAtInstance(char* buffer, size_t size, const WEIGHTVECTOR* wv) const;
  void GetMasterRange(int master, int* first, int* last) const;
  // The vertical dimensions GetDimension reads and HitDimension finds, in
  // the order HitDimension tests them.
  enum Dimension : int {
    kDimAscender = 2,
    kDimDescender = 3,
    kDimXHeight = 4,
    kDimCapHeight = 5,
  };
  int32 GetDimension(int master, int kind) const;
  int HitDimension(const VIEWXFORM* view, const IPOINT* point) const;
  int HitZone(const VIEWXFORM* view, int tolerance, const IPOINT* point) const;
  int32 GetZoneValue(int master, int zone) const;
  // measured: the box of master 0 of each glyph's own points by glyph
  // index, where a walk over its outline measured it already (a
  // generation's); the glyphs without one are measured here.
  void CalcBoundingBox(int master, bool applyTrueType, bool scaleTo1000,
                       const std::vector<std::optional<SRECT>>* measured = nullptr);
  void CalcAverageWidth(int master);

  // ---- Glyph look-up and the cell map (model/font_glyphlist.cpp) ----
  bool FindGlyph(const char* name, int32* index, bool useIndex) const;
  void BuildNameIndex();
  // Drops the sorted name index and the name and Unicode look-ups.
  void ClearNameIndex();
  int32 GlyphByUnicode(int32 u) const;
  bool FindGlyphByUnicode(int32 u, int32* index) const;
  void AssignUnicodesFromName(GLYPH* glyph);
  bool IsUnicodeChart() const { return chartMode == kChartUnicodeRange || chartMode == kChartCodepage; }
  int32 GetCellUnicode(int32 cell) const;
  int32 GetCellGlyphIndex(int32 cell) const;

  void UpdateCellMap();
  int32 MapEncoding();
  int32 MapUnicodeRange(int32 first, int32 last, const uint16* table);
  int32 MapGlyphOrder();
  void RemoveCell(int32 cell);
  bool DetachCellUnicode(int32 cell);
  void UpdateCellsForRemovedGlyph(int32 g);

  int SetEncoding(int32 n);
  void SetEncodingByName(const char* name);

  void RemoveGlyphs(int32 first, int32 last);
  void RemoveCollectionRange(int32 first, int32 last);
  void SwapGlyphs(int32 a, int32 b);
  void RemapCollection(const int32* map, int32 mapCount);
  int32* ResetGlyphOrderMap();
  void FillGlyphOrderMap();
  void FreeGlyphOrderMap();
  int32 GetGlyphOrder(int32 i) const;
  void MarkGlyphOrderRemoved(int32 i);

  // ---- Naming, adding and placing (model/font_naming.cpp) ----
  // A negative number stands for a random one.
  std::string MakeDefaultGlyphName(int32 number, bool hexForm) const;
  // Writes a default name no glyph bears; returns the number after the one
  // used.
  int32 MakeUniqueGlyphName(int32 number, std::string* out, bool hexForm) const;
  // The random numbers it falls back on are seeded from the wall clock
  // (model/clock.h; tests fix the clock so the names drawn repeat).
  // name.001, name.002, ... (name.NNN counts on from NNN) that no glyph bears.
  std::string MakeNumberedName(const char* name) const;
  GLYPH* GetCellGlyph(int32 cell) const;
  GLYPH* GlyphByName(const char* name) const;
  int32 FindCellOfGlyph(int32 glyphIndex) const;
  int32 FindGlyphByEncodingName(int32 cell, const ENCODING* enc) const;
  // The name a cell shows; empty for an empty cell of the glyph-order chart
  // and an empty string where there is nothing to show.
  std::optional<std::string> GetCellName(int32 cell) const;
  // Both take the glyph over; -1 for no glyph.
  int32 AddGlyph(std::unique_ptr<GLYPH> glyph, int flags);
  int32 PutGlyph(int32 cell, std::unique_ptr<GLYPH> glyph, int flags);
  int32 AddNewGlyph(const char* name, const int16* widths);
  int32 AddNewGlyph(const char* name);
  // Appends a glyph as it is (no renaming, no cell): the name and Unicode
  // look-ups follow. Returns its index.
  int32 AppendGlyph(std::unique_ptr<GLYPH> glyph);
  int RenameGlyph(int32 index, const char* name, int count, const int32* unicodes, int flags);
  void FreeGlyphCaches();

  // ---- Text to glyph lists (model/font_text.cpp) ----
  int32 GlyphOfCode(int32 code) const;

  // ---- Names, classes, copies and instances (model/font_copies.cpp) ----
  int ParseClass(EXARRAY<int32>* out, const char* text) const;
  int32 FindClass(const char* name) const;
  void FindKeyClasses(EXARRAY<int32>* out, int32 glyph) const;
  int32 ClassesToFeatureText(std::string* text) const;
  void ClearUnicodes();
  void NameGlyphFromUnicode(GLYPH* glyph, int32 number);
  void GenerateNames(bool keep);
  void GenerateUnicodes(bool keep);
  void Assign(const FONT* source, bool withGlyphs);
  bool SameHintingParameters(const FONT* other) const;
  std::unique_ptr<FONT> MakeInstance(const WEIGHTVECTOR* wv, bool withGlyphs) const;
  // A copy for one generation to prepare and write, so that the font the
  // user works on is never changed by it (nor left changed by a generation
  // that fails or stops midway): the records, tables, chart and every glyph
  // copied (each glyph answering for its source glyph's identity, which the
  // layout data keys glyphs by), the layout data shared. The undo store,
  // the change hook and the glyphs' cell and background pictures are not
  // the generation's and stay behind.
  //
  // shareUntouched: the glyphs that the TrueType generation's preparation
  // and builder only read (without hints, without a mask shown in place of
  // the outline, and no glyph's component) are not copied but borrowed
  // (GLYPHLIST::Borrow): the font must then outlive the copy, unchanged
  // while the copy is in use. A step of the copy that would change every
  // glyph (a removal or reordering of glyphs renumbers references) first
  // makes them all the copy's own (OwnBorrowedGlyphs); an exchange of two
  // glyphs makes only those that refer to either its own.
  //
  // shareHinted (with shareUntouched): the glyphs with hints and those that
  // stand as components are borrowed too, for a generation whose output
  // only reads the glyphs (Type 1): the preparation makes a borrowed glyph
  // whose hints it changes the copy's own first (OwnBorrowedGlyph).
  std::unique_ptr<FONT> CopyForGeneration(bool shareUntouched = false,
                                          bool shareHinted = false) const;
  // Replaces every glyph the list borrows by the copy a generation makes of
  // it (answering for its identity).
  void OwnBorrowedGlyphs();
  // The same for the glyph of slot i alone, when it is borrowed; the glyph
  // of the slot afterwards.
  GLYPH* OwnBorrowedGlyph(int32 i);

  // ---- Moving, reordering, deleting, reencoding (model/font_moves.cpp) ----
  void ReorderGlyphs(const int32* order);
  int MoveGlyph(int32 from, int32 to);
  int MoveCellGlyph(int32 from, int32 to, int flags);
  int MoveUnicodeCell(int32 from, int32 to, int flags);
  void DeleteCellGlyphs(int32 first, int32 last, const uint32* mask);
  int32 RemoveCellUnicode(int32 cell);
  int ApplyEncodingNames(const char* const* names, int32 count, bool swap);
  void ApplyCodePageUnicodes(const uint16* table, int flags);

  // ---- Kerning, navigation, masks and coverage (model/fontkerning.cpp) ----
  void ClearAllKerning();
  void RemoveMasterKerning(int master);
  // Values below threshold in absolute value become 0 (every master for a
  // negative master); pairs left 0 in every master go.
  void RemoveSmallKerning(int threshold, int master);
  // Keeps the n largest values of the master; the others become 0.
  void KeepLargestKerning(int n, int master);
  int CountKerningPairs(int master) const;
  // CountKerningPairs(master) > 0, found at the first pair.
  bool HasKerningPairs(int master) const;
  bool HasKerning() const;
  // Mean advance of the capitals' cells 65..90 (every cell with all).
  int AverageWidth(int master, bool all) const;
  // list: its count, then that many glyph indices; null for every glyph.
  bool HasTrueTypeHinting(const int32* list) const;
  // Flag 1 skips empty cells or slots; *position receives the cell (or the
  // slot) reached.
  int32 PrevGlyph(int32 glyph, int flags, int32* position) const;
  int32 NextGlyph(int32 glyph, int flags, int32* position) const;
  GLYPH* GlyphByNameOrCode(const char* name, int32 unicode) const;
  // Flag 1 also creates the glyphs the source has and this font lacks.
  void AssignMask(const FONT* source, const WEIGHTVECTOR* wv, int flags);

  // ---- Design axes (model/font_axes.cpp) ----
  // Adds an axis, doubling the masters of the design space and of every
  // glyph; 0 at 16 masters or 4 axes. Deletes the template and empties the
  // undo store.
  int AddAxis(const char* name);
  // Removes axis a; the masters of each pair along it become one at the
  // position (0..1). 0 when the font has no axis a. Empties the undo store.
  int RemoveAxis(int a, double position);
  // Moves wv along the width axis so that the glyph's advance approaches
  // targets[position].
  void FitWidthAxis(WEIGHTVECTOR* wv, const GLYPH* glyph, const int32* targets, int32 targetCount,
                    int32 position) const;

  // ---- Dimensions, zones, stems (model/fontdimensions.cpp), generation
  // (outline/fontprepare.h) ----
  void AutoDimensions(int master, int flags);
  void AutoZones(int unused);
  void BuildTTStems(int master, int hmax, int vmax);
  // Flags of PrepareForGeneration: ".notdef" at index 0 and a clean font
  // name are always seen to.
  enum PrepareFlags : int {
    kPrepareZones = 0x01,          // AutoZones
    kPrepareDimensions = 0x02,     // AutoDimensions of every master
    kPrepareAutohint = 0x04,       // autohint every glyph without hints, per master
    kPrepareSpace = 0x08,          // a "space" glyph is created when there is none
    kPrepareAverageWidth = 0x10,   // CalcAverageWidth of every master
    kPrepareBoundingBox = 0x20,    // CalcBoundingBox of every master
    kPrepareTrueTypeOrder = 0x40,  // ".null", a carriage return and "space" at indices 1 to 3
  };
  // What preparation did to the glyph list for the generated file alone:
  // the places it exchanged, in order, and the glyphs it appended. Handed in,
  // the glyphs the file needs are only appended (no chart cell, no name or
  // code of the chart's): the editor's generation prepares its copy of the
  // font so (CopyForGeneration).
  struct GENERATIONPLACES {
    std::vector<std::pair<int32, int32>> swaps;
    int32 firstAdded = -1;  // glyphs from here to the end were appended
    bool Changed() const { return !swaps.empty() || firstAdded >= 0; }
  };
  // Bits of exportFlags: generation uses the font's own export settings.
  // The TrueType page sets kExportOwnTrueType, which the TrueType and
  // OpenType generation reads; the Type 1 page sets kExportOwnSettings,
  // which every other reader of the settings takes.
  enum : uint16 { kExportOwnTrueType = 0x1, kExportOwnSettings = 0x2 };

  // ---- Composition (model/composition.cpp) ----
  std::unique_ptr<GLYPH> GenerateGlyph(const char* recipe, const char* name, int reserved, int options);
  int AddComponent(GLYPH* target, int32 glyphIndex, const VIEWXFORM* view, const uint32* offsets,
                   int flags);
  int32 FindGlyphWithShape(const CONTOUR* outline, int32 skipIndex, uint32* offsets) const;

  // ---- Derived information (model/fontderived.cpp) ----
  int IsMonospaced() const;
  void GuessPanose();
  // zones: room for 12 (position, extent) pairs; returns how many came from
  // the other blues.
  int GetAlignmentZones(int16* zones, int* count, int master) const;

  // ---- Type 1 metrics files (formats/postscript/t1metricsset.cpp, mmm.cpp) ----

  // Tells fonts of this process apart on the clipboard; never reused.
  uint32 serial = NextSerial();
  static uint32 NextSerial() {
    static uint32 next = 0;
    return ++next;
  }

  // ---- Unicode list helpers ----
  static int UnicodeCount(const GLYPH* g);
  static int32 UnicodeAt(const GLYPH* g, int i);
  // Removes value u from the glyph's list; the first value when u is not
  // in the list and orFirst is set.
  static void TakeUnicode(GLYPH* g, int32 u, bool orFirst);

  // Forgets the Unicode look-up (rebuilt when next asked).
  void DropUnicodeLookup() const { unicodeLookupValid = false; }
  // Whether a glyph has the name.
  bool NameTaken(const char* name) const { return FindNameLinear(name) >= 0; }

 private:
  // Name look-up: every name with the indices of its glyphs, ascending.
  mutable std::unordered_map<std::string, std::vector<int32>> nameLookup;
  mutable bool nameLookupValid = false;
  mutable int32 nameLookupCount = -1;
  // Unicode look-up: every value with the indices of its glyphs, ascending.
  mutable std::unordered_map<int32, std::vector<int32>> unicodeLookup;
  mutable bool unicodeLookupValid = false;
  mutable int32 unicodeLookupCount = -1;

  void EnsureNameLookup() const;
  void EnsureUnicodeLookup() const;
  // The name look-up learns about one glyph's name (or forgets it).
  void NameLookupAdd(int32 index, const char* name) const;
  void NameLookupRemove(int32 index, const char* name) const;
  // The values of glyph `index` changed from `before` to what it holds now;
  // the Unicode look-up follows without a rebuild.
  void TouchUnicodes(int32 index, const std::vector<int32>& before) const;
  static std::vector<int32> ValuesOf(const GLYPH* g);
  // Glyph `index` takes name; the look-ups follow.
  void SetNameOf(int32 index, const char* name);
  // Clears the list, letting the hook see every removal.
  void DeleteAllGlyphs();

  int32 FindNameLinear(const char* name) const;
  // The first glyph holding u that is not `except` (-1: any), or -1.
  int32 FindUnicodeHolder(int32 u, int32 except) const;
  // A glyph other than `except` holding u, or -1.
  int32 FindOtherGlyphByUnicode(int32 u, int32 except) const;
  int32 FindOtherGlyphByName(const char* name, int32 except) const;
  // A free private-use code from 0xE000 (or the symbol-font start) up to
  // 0xF8FF; -1 when every one is taken.
  int32 FreePrivateCode(int32 start) const;
  int32 SymbolPrivateStart() const;
  // Appends a cell after the last one.
  void AppendCell(int32 value);
  int32 CellEntry(int32 cell) const;
  void SetCellEntry(int32 cell, int32 value);
  void EnsureUnicodeIndex();
  // The glyph list after removing entries mapped to -1 (the map covers the
  // whole list); the removed glyphs are deleted.
  void CompactGlyphList(const int32* map);
  void ReplaceGlyphContent(int32 g, std::unique_ptr<GLYPH> glyph);
  void RaiseReferencesAbove(int32 index);

  // PutGlyph by chart kind.
  int32 PutEncodingCell(int32 cell, std::unique_ptr<GLYPH> glyph, int flags);
  int32 PutUnicodeCell(int32 cell, std::unique_ptr<GLYPH> glyph, int flags);
  int32 PutGlyphOrderCell(int32 cell, std::unique_ptr<GLYPH> glyph, int flags);
  // Removes glyph g through the glyph order map and raises the moves.
  void RemoveGlyphNotifyingMoves(int32 g);

  static int32 liveCount;
};

// The name before the colon of a class text, at most size - 1 characters.
void GetClassName(char* buffer, size_t size, const char* classText);
// The class's key glyph (a name ending in an apostrophe) without the
// apostrophe; false when there is none.
bool GetClassKeyGlyph(char* buffer, size_t size, const char* classText);

// Typed text to glyph indices of a font. positions, when given, needs
// capacity + 1 entries. A negative atValue gives '@' no meaning.
int32 TextToGlyphsW(int32* out, int32 capacity, const uint16* text, const FONT* font,
                    int32* positions, int32 atValue);
int32 TextToGlyphs(int32* out, int32 capacity, const char* text, const FONT* font,
                   int32* positions, int32 atValue);
void NarrowString(char* destination, const uint16* source, int32 length);

// Whether the font's Unicode values cover the built-in code page table to at
// least percent (model/fontkerning.cpp).
bool CodepageCoverage(int index, const FONT* font, int percent);
void WidenString(uint16* destination, const char* source, int32 length);
