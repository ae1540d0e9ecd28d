// GLYPH: one glyph of a font. It is its own outline (it derives from
// CONTOUR) and owns everything the editor keeps with that outline: name,
// Unicode values, per-master metrics, note, hints and links, guides,
// anchors, components, kerning pairs, the mask layer, the background bitmap,
// per-size bitmaps, TrueType data and hinting program, script data, the
// sketch drawing and a little editing state.
//
// Parts that are not used are null; every operation accepts their absence.
#pragma once

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "model/base.h"
#include "model/contour.h"
#include "model/exarray.h"
#include "model/geometry.h"
#include "model/heapbytes.h"
#include "model/image.h"
#include "model/inlinestore.h"
#include "model/slab.h"
#include "model/weightvector.h"

class BYTESTREAM;
class GLYPH;
class GLYPHHINTS;
class GLYPHGUIDES;
class ANCHORDATA;
struct VIEWXFORM;
struct DRAGENGINE;
struct SHINT;

constexpr int kMaxMasters = 16;
constexpr int kMaxUnicodes = 64;
constexpr int kInlineNameLength = 15;
// maskMetrics[0].x holds this while the mask has no advances of its own.
constexpr int16 kMaskMetricsUnset = -32000;  // 0x8300

// State bits kept in GLYPH::state above the user flags.
enum : uint32 {
  kStateMaskCompatible = 0x04000000,
  kStateMaskCompared = 0x08000000,
  kStateHintConflict = 0x10000000,
  kStateReplacementValid = 0x20000000,
  // The glyph has an open contour, marked by the generation check when the
  // user asks for such glyphs to be highlighted.
  kStateOpenContourHighlight = 0x02000000,
  kStateInitial = 0xC0000004,
};

// The layers of GLYPH::AssignParts (the Paste Special dialog).
enum : int {
  kLayerOutline = 0x001,
  kLayerLeftSidebearing = 0x002,
  kLayerRightSidebearing = 0x004,
  kLayerAdvanceWidth = 0x008,
  kLayerLeftKerning = 0x010,
  kLayerRightKerning = 0x020,
  kLayerGuides = 0x040,
  kLayerDrawing = 0x080,
  kLayerBitmaps = 0x100,
  kLayerBackground = 0x200,
  kLayerMask = 0x400,
  kLayerReference = 0x800,
};

// The value every slot of a field of a new component holds.
template <class T>
struct MASTERSLOT_UNIT;
template <>
struct MASTERSLOT_UNIT<SPOINT> {
  static SPOINT Get() { return SPOINT(); }
};
template <>
struct MASTERSLOT_UNIT<DPOINT> {
  static DPOINT Get() { return DPOINT(1.0, 1.0); }
};

// The kMaxMasters values of one per-master field of a component. Nearly
// every font has one master, and a font of tens of thousands of composites
// would spend most of their room on slots it never uses: slot 0 is kept in
// place, and the other slots are one of two shared blocks of constants
// (every slot zero, or every slot the unit value of a new component) until
// one of them is written or the run of all the slots is asked for, when the
// slots get a block of their own. The all-zero bytes are the state in which
// every slot is zero (an element of a list that was only zeroed). Reading
// never changes the state.
template <class T>
class MASTERSLOTS {
 public:
  MASTERSLOTS() = default;
  MASTERSLOTS(const MASTERSLOTS& o) : block_(o.block_), first_(o.first_) {
    if (o.Owned()) block_ = Copy(o.block_);
  }
  MASTERSLOTS& operator=(const MASTERSLOTS& o) {
    if (&o == this) return *this;
    if (o.Owned() && Owned()) {
      std::memcpy(static_cast<void*>(block_), o.block_, sizeof(T) * kMaxMasters);
    } else {
      T* b = o.Owned() ? Copy(o.block_) : o.block_;
      if (Owned()) delete[] block_;
      block_ = b;
    }
    first_ = o.first_;
    return *this;
  }
  ~MASTERSLOTS() {
    if (Owned()) delete[] block_;
  }

  const T& operator[](int m) const {
    if (Owned()) return block_[m];
    return m == 0 ? first_ : Constant();
  }
  T& operator[](int m) {
    if (m == 0 && !Owned()) return first_;
    return Run()[m];
  }
  // The kMaxMasters slots one after another, the slots' own from now on.
  T* Run() {
    if (!Owned()) {
      T* b = new T[kMaxMasters];
      b[0] = first_;
      for (int m = 1; m < kMaxMasters; ++m) b[m] = Constant();
      block_ = b;
    }
    return block_;
  }
  // The kMaxMasters slots into `to`.
  void CopyTo(T* to) const {
    for (int m = 0; m < kMaxMasters; ++m) to[m] = (*this)[m];
  }
  // Every slot the unit value; the slots' own block, when they had one,
  // goes.
  void Reset() {
    if (Owned()) delete[] block_;
    block_ = UnitTag();
    first_ = MASTERSLOT_UNIT<T>::Get();
  }

 private:
  // Null: slots 1 and up are zero; UnitTag(): they are the unit value; else
  // the slots' own block of all kMaxMasters slots, slot 0 included.
  T* block_ = nullptr;
  T first_{};  // slot 0 while the slots have no block of their own

  static T* UnitTag() { return reinterpret_cast<T*>(uintptr_t(1)); }
  bool Owned() const { return block_ && block_ != UnitTag(); }
  // The value of slots 1 and up while they have no block.
  const T& Constant() const {
    static const T kZero{};
    static const T kUnit = MASTERSLOT_UNIT<T>::Get();
    return block_ ? kUnit : kZero;
  }
  static T* Copy(const T* from) {
    T* b = new T[kMaxMasters];
    std::memcpy(static_cast<void*>(b), from, sizeof(T) * kMaxMasters);
    return b;
  }
};

// One component: a reference to another glyph of the font, placed by a
// shift and a scale per master.
struct SEACDATA {
  // Its slots own memory: the component lists copy and free them
  // element by element (EXARRAY).
  static constexpr bool kExarrayOwnsElements = true;

  MASTERSLOTS<SPOINT> shift;
  MASTERSLOTS<DPOINT> scale;
  int32 glyph;

  SEACDATA() { Init(); }
  // Every shift (0, 0), every scale (1.0, 1.0), glyph -1.
  void Init();
  // A new glyph that is the referenced glyph placed as this component
  // places it; null when the index lies outside glyphs.
  std::unique_ptr<GLYPH> BuildGlyph(const EXARRAY<GLYPH*>* glyphs) const;
  // Int glyph, then per master Int dx, Int dy and the two scale factors as
  // little-endian IEEE doubles.
  void Write(int masters, BYTESTREAM* s) const;
  void Read(int masters, BYTESTREAM* s);
  void DoubleMasters(int n);
  void InterpolateMasters(int count, const IPOINT* pairs, double t);
};

// One per-size bitmap of the glyph.
struct IMAGESLOT {
  int16 size = -1;  // the key (a pixel size); -1 in an empty slot
  int16 a = 0, b = 0;
  std::unique_ptr<IMAGE> image;
  int16 c = 0, d = 0;
};

// A point of the TrueType record: flags (low 8 bits used) and the point
// packed as x in the low and y in the high 16 bits.
struct TTPOINT {
  int32 flags;
  int32 point;
};

// Where the lists of a record read from a font come from until they are
// first asked for: a font of tens of thousands of glyphs keeps the bytes of
// its outlines, a fraction of its records' size, and a glyph's lists are
// decoded from them when a writer, a script or a tool first looks.
class TTRECORDSOURCE {
 public:
  virtual ~TTRECORDSOURCE() = default;
  // The lists of the glyph whose data lie at [offset, offset + length) of
  // the source, as the reader made them; left empty when the bytes are not
  // there.
  virtual void Fill(uint32 offset, uint32 length, std::vector<uint16>& endPoints,
                    std::vector<TTPOINT>& points, std::vector<uint8>& instructions) const = 0;
};

// The glyph's TrueType data record. Its lists are owned and free
// themselves; each holds at most kMaxList entries (the device widths at most
// 255). The contour ends, points and instructions are reached through
// their accessors, which fill them from the record's source first (once,
// whichever thread asks).
class TTGLYPHDATA {
 public:
  static constexpr int kMaxList = 32767;

  uint16 advanceX = 0;
  int16 bearingX = 0;
  uint16 advanceY = 0;
  int16 bearingY = 0;
  uint8 flag = 1;
  int16 box[4] = {32767, 32767, -32767, -32767};  // xMin, yMin, xMax, yMax
  // The glyph's contour count: the entries of endPoints when it has a list,
  // else 0 (or -1, a composite, as the import sets it).
  int16 endPointCount = 0;
  std::vector<uint8> extra;  // the device widths, one per 'hdmx' record

  const std::vector<uint16>& EndPoints() const { return Get().endPoints; }
  std::vector<uint16>& EndPoints() { return Own().endPoints; }
  const std::vector<TTPOINT>& Points() const { return Get().points; }
  std::vector<TTPOINT>& Points() { return Own().points; }
  const std::vector<uint8>& Instructions() const { return Get().instructions; }
  std::vector<uint8>& Instructions() { return Own().instructions; }
  // The lists are those of the source's glyph at [offset, offset + length),
  // filled when first asked for.
  void SetSource(std::shared_ptr<const TTRECORDSOURCE> from, uint32 offset, uint32 length);

  // The glyph the record describes, so that an edit from any road shows
  // without the editing code knowing of the record (GLYPH::TTDataState): a
  // key of the outline and components the record was read or made for (0:
  // a record tied to none, taken as it is), and whose metrics count.
  uint64 outlineKey = 0;
  enum MetricsFor : uint8 {
    kMetricsOwn = 0,    // the record's advances, whatever the glyph's
    kMetricsBound = 1,  // the record's while the glyph keeps the bound metrics
    kMetricsGlyph = 2,  // the glyph's (a record made empty by a script)
  };
  uint8 metricsFor = kMetricsOwn;
  bool vsbBound = false;  // boundVsb counts (a glyph stream holds no vsb)
  int16 boundWidth = 0, boundOrigin = 0, boundVsb = 0;

  TTGLYPHDATA() = default;
  TTGLYPHDATA(const TTGLYPHDATA&) = delete;
  TTGLYPHDATA& operator=(const TTGLYPHDATA&) = delete;

  int16 PointCount() const { return static_cast<int16>(Points().size()); }
  int16 InstructionLength() const { return static_cast<int16>(Instructions().size()); }
  uint8 ExtraLength() const { return static_cast<uint8>(extra.size()); }

  void Assign(const TTGLYPHDATA& src);
  void FreeLists();
  // A new point list of n entries, each {255, (32767, 32767)}.
  bool SetPointCount(int n);
  void Write(BYTESTREAM* s) const;
  // Tagged body; counts beyond what the record holds or what the stream
  // still has mark the stream overrun and end the body.
  void Read(BYTESTREAM* s);

 private:
  struct LISTS {
    std::vector<uint16> endPoints;
    std::vector<TTPOINT> points;
    std::vector<uint8> instructions;
  };
  // Null while every list is empty: a record read from a font waits for its
  // source, and a composite's record keeps no points, so that most records
  // of a large font hold no lists until they are asked for.
  mutable std::unique_ptr<LISTS> lists;
  std::shared_ptr<const TTRECORDSOURCE> source;  // null: the lists are the record's own
  uint32 sourceOffset = 0, sourceLength = 0;
  mutable std::once_flag filled;

  // The lists from the source, the first time any is asked for.
  void Fill() const;
  const LISTS& Get() const;
  // The lists to change, made (empty) when there are none.
  LISTS& Own() {
    Fill();
    if (!lists) lists = std::make_unique<LISTS>();
    return *lists;
  }
  // The lists are the record's own from now on, as they stand, for an
  // operation that sets them anew.
  void Detach() {
    if (source) std::call_once(filled, [] {});
  }
};

// Base of the outline check's findings, which the glyph owns while the
// glyph window shows them.
class AUDIT_ITEM {
 public:
  virtual ~AUDIT_ITEM() = default;
  // The finding's point in the viewed master (font units), where the last
  // ComputePosition put it.
  virtual IPOINT GetPosition() const { return IPOINT(); }
  // Places the finding for the view's master or blend; the painter asks
  // before every drawing.
  virtual void ComputePosition(const VIEWXFORM* /*view*/, const GLYPH* /*glyph*/) {}
};

// The outline check's findings: the list owns them and deletes them with
// itself.
class AUDIT_LIST {
 public:
  std::vector<std::unique_ptr<AUDIT_ITEM>> items;

  int32 Count() const { return int32(items.size()); }
  AUDIT_ITEM* At(int32 i) const { return items[size_t(i)].get(); }
  // Takes the finding; returns the new count.
  int32 Append(std::unique_ptr<AUDIT_ITEM> item) {
    items.push_back(std::move(item));
    return Count();
  }
  // Deletes every finding; the count becomes 0 and the room stays.
  void DeleteItems() { items.clear(); }
  // Gives back the room of an empty list.
  void Compact() { items.shrink_to_fit(); }
};

// The three values of a sketch record that the glyph keeps.
struct SKETCHRECORD {
  int32 first = 0;
  int32 second = 0;
  int16 third = 0;
  uint8 rest[86 - 10] = {};
};

// The weights the mask was made at. Nearly every glyph keeps the default
// (one master, master 0), which needs no room of its own: a glyph holds a
// vector only once it is given other weights.
class MASKWEIGHTS {
 public:
  const WEIGHTVECTOR& Get() const { return own ? *own : Default(); }
  const WEIGHTVECTOR* operator->() const { return &Get(); }
  // The weights to change in place (the glyph's own from now on).
  WEIGHTVECTOR& Edit() {
    if (!own) own = std::make_unique<WEIGHTVECTOR>();
    return *own;
  }
  // Takes a copy of w; the default needs no room again.
  void Set(const WEIGHTVECTOR& w) {
    if (IsDefault(w))
      own.reset();
    else
      Edit().Assign(&w);
  }
  void Assign(const MASKWEIGHTS& src) {
    if (&src != this) Set(src.Get());
  }
  void Reset() { own.reset(); }
  // Reads a stored vector over the current one (WEIGHTVECTOR::Read); false
  // as that gives it.
  bool Read(BYTESTREAM& s) {
    WEIGHTVECTOR w = Get();
    const bool ok = w.Read(s);
    Set(w);
    return ok;
  }

 private:
  std::unique_ptr<WEIGHTVECTOR> own;
  static const WEIGHTVECTOR& Default() {
    static const WEIGHTVECTOR kDefault;
    return kDefault;
  }
  static bool IsDefault(const WEIGHTVECTOR& w) {
    const WEIGHTVECTOR& d = Default();
    return w.count == d.count && std::memcmp(w.x, d.x, sizeof w.x) == 0 &&
           std::memcmp(w.y, d.y, sizeof w.y) == 0;
  }
};

// The advances the mask keeps, one per master slot (kMaxMasters). Nearly
// every glyph keeps the unset ones (master 0's x kMaskMetricsUnset, the
// rest 0), which need no room of their own: a glyph holds the array once
// a slot is written, or read through a glyph that is not const.
class MASKMETRICS {
 public:
  MASKMETRICS() = default;
  MASKMETRICS(const MASKMETRICS&) = delete;
  MASKMETRICS& operator=(const MASKMETRICS&) = delete;

  const SPOINT& operator[](int m) const { return Data()[m]; }
  SPOINT& operator[](int m) { return Edit()[m]; }
  // The kMaxMasters slots.
  const SPOINT* Data() const { return own ? own.get() : Unset(); }
  SPOINT* Edit() {
    if (!own) {
      own = std::make_unique<SPOINT[]>(kMaxMasters);
      std::memcpy(static_cast<void*>(own.get()), Unset(), sizeof(SPOINT) * kMaxMasters);
    }
    return own.get();
  }
  // Every slot as src has it.
  void Assign(const MASKMETRICS& src) {
    if (&src == this) return;
    if (!src.own)
      own.reset();
    else
      std::memcpy(static_cast<void*>(Edit()), src.own.get(), sizeof(SPOINT) * kMaxMasters);
  }
  // The kMaxMasters slots from `from`.
  void Assign(const SPOINT* from) {
    std::memcpy(static_cast<void*>(Edit()), from, sizeof(SPOINT) * kMaxMasters);
  }
  // The kMaxMasters slots into `to`.
  void CopyTo(SPOINT* to) const { std::memcpy(static_cast<void*>(to), Data(), sizeof(SPOINT) * kMaxMasters); }
  // The unset slots again.
  void Reset() { own.reset(); }

 private:
  std::unique_ptr<SPOINT[]> own;
  static const SPOINT* Unset() {
    static const auto kUnset = [] {
      std::array<SPOINT, kMaxMasters> a{};
      a[0].x = kMaskMetricsUnset;
      return a;
    }();
    return kUnset.data();
  }
};

class GLYPH : public CONTOUR {
 public:
  // A font holds tens of thousands of glyphs: their records lie densely in
  // a pool of their own (model/slab.h).
  KORVANE_SLAB_RECORDS(GLYPH)

  // The name with its terminating zero (a short one inline); empty for a
  // glyph without a name.
  INLINESTORE<char, kInlineNameLength + 1> name;
  uint16 unicodeCount = 0;
  std::unique_ptr<uint16[]> unicodes;  // kMaxUnicodes values, or null for one value in unicodeCount
  std::unique_ptr<char[]> note;
  // Per master (inline for one): x advance width, y vertical advance.
  INLINESTORE<SPOINT, 1> metrics;
  INLINESTORE<int16, 1> vsb;  // per master: vertical side bearing
  std::unique_ptr<GLYPHHINTS> hints;
  std::unique_ptr<GLYPHGUIDES> guides;
  std::unique_ptr<EXARRAY<SEACDATA>> components;
  std::unique_ptr<ANCHORDATA> anchors;
  std::unique_ptr<AUDIT_LIST> auditResults;
  IMAGE image;
  SRECT imageRect;
  MASKWEIGHTS maskWeights;
  std::unique_ptr<CONTOUR> mask;
  MASKMETRICS maskMetrics;
  int32 swapped = 0;
  // Above 0 while an edit renumbers the references by a map of its own
  // (NUMBERING_HOLD): the node primitives then leave them alone.
  int32 numberingHeld = 0;
  std::unique_ptr<CONTOUR> workOutline;
  HEAPBYTES cellImage;
  int32 cellImageSize = 0;     // bytes of cellImage
  SPOINT cellImageKey;
  std::unique_ptr<TTGLYPHDATA> ttData;
  HEAPBYTES ttProgram;  // may hold a program of length 0
  int32 ttProgramLength = 0;
  std::vector<IMAGESLOT> bitmaps;
  uint32 state = kStateInitial;
  int32 activeNode = -1;
  // Which point of activeNode (and activeItemPart of a node item): the node
  // point, a control point, or the whole segment that ends at the node.
  enum NodePart : int32 { kPartNode = 0, kPartControl1 = 1, kPartControl2 = 2, kPartSegment = 3 };
  int32 activePart = kPartNode;
  int32 activeItem = -1;
  // Kinds of the active item: the element kinds of the Properties panel
  // (the sub-codes of UM_PROPERTIES and the edit tool's menu targets). The
  // node kinds name a node index.
  enum ActiveItemKind : int16 {
    kActiveNone = 0,  // the glyph itself
    kActiveNode = 1,
    kActiveGuideH = 2,
    kActiveGuideV = 3,
    kActiveHintH = 4,
    kActiveHintV = 5,
    kActiveMetricLine = 6,   // the origin or the advance-width line
    kActiveMetricLine2 = 7,  // shown on the metrics page as kActiveMetricLine
    kActiveBaseline = 8,
    kActiveVerticalAdvance = 9,   // the vertical-advance line
    kActiveComponent = 10,
    kActiveSelection = 11,
    kActiveLinkH = 12,
    kActiveLinkV = 13,
    kActiveGlyph = 14,      // the glyph, as kActiveNone
    kActiveFontGuideH = 15,
    kActiveFontGuideV = 16,
    kActiveKeyNode = 17,  // a node chosen from the keyboard; the panel keeps its focus
    kActiveSegment = 18,
    kActiveAnchor = 19,
    kActiveVerticalBearing = 20,  // the vertical side-bearing line
    // Properties-panel codes only, never a glyph's kind.
    kActiveNoFont = 21,        // no font: the empty page
    kActiveGlyphNoApply = 22,  // as kActiveNone, without applying the page shown first
  };
  int16 activeItemKind = kActiveNone;
  int16 activeItemPart = 0;
  EXARRAY<int32> kernGlyphs;
  std::unique_ptr<EXARRAY<int16>> kernValues;
  uint16 mark = 0;
  std::vector<uint8> customData;
  std::vector<uint8> drawing;  // the sketch records (PackDrawing)
  int32 exportIndex = -1;
  int32 undoKind = -1;
  std::unique_ptr<DRAGENGINE> drag;
  SPOINT rpoint;
  // The TrueType component flags the glyph keeps for its components
  // (ROUND_XY_TO_GRID and WE_HAVE_INSTRUCTIONS of an imported composite);
  // they travel with the component list.
  uint16 ttComponentFlags = 0;
  // Tells glyphs of this process apart for the scripting wrappers, which
  // find their glyph again by it after the font's list changed; never
  // reused, never copied.
  const uint32 serial = NextSerial();
  static uint32 NextSerial() {
    static std::atomic<uint32> next{0};  // glyphs are copied on several threads
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  // The serial of the glyph this one was copied from for a generation
  // (FONT::CopyForGeneration), else 0. Records that key glyphs by serial
  // across a generation (the layout data's names and kerning as read) find
  // the copy's glyphs by Identity() as their sources.
  uint32 origin = 0;
  uint32 Identity() const { return origin ? origin : serial; }

  // ---- Construction and destruction ----
  explicit GLYPH(int masters = 1);
  // A copy of src (a one-master empty glyph when src is null).
  explicit GLYPH(const GLYPH* src);
  // src reduced to one master (master >= 0) or blended at wv (master -1).
  GLYPH(const GLYPH* src, int master, const WEIGHTVECTOR* wv);
  ~GLYPH();
  GLYPH(const GLYPH&) = delete;
  GLYPH& operator=(const GLYPH&) = delete;

  // Frees every part; the glyph becomes an empty one-master glyph. The
  // background image, imageRect, bitmaps, maskWeights and cellImageKey stay.
  void Clear();
  // The empty state of every part, for a glyph of `masters` masters.
  void InitParts(int masters);

  // ---- Assignments ----
  virtual void AssignWidthAndBytes(const GLYPH* src);
  virtual void CopyFrom(const GLYPH* src);
  // CopyFrom for a generation's copy of a font: the same but for the cell
  // picture and the background image, which no writer reads; and without
  // the stored TrueType record (ttData) when trueTypeRecord is false, for a
  // writer that drops it unread.
  void CopyForGeneration(const GLYPH* src, bool trueTypeRecord = true);
  virtual void AssignParts(const GLYPH* src, int layers, int baseGlyph,
                           const EXARRAY<GLYPH*>* glyphs, const EXARRAY<GLYPH*>* srcGlyphs);

  // ---- Tool state ----
  int MakeWorkOutline(const VIEWXFORM* view);
  void DropWorkOutline();
  void CollectNodePoints(const VIEWXFORM* view, EXARRAY<int32>* out);
  void PackDrawing(const EXARRAY<SKETCHRECORD>* records);
  void UnpackDrawing(EXARRAY<SKETCHRECORD>* records) const;
  int DropImage();
  void ResetActiveNode();

  // ---- Per-master metrics ----
  int Masters() const { return masters; }
  SPOINT& Metrics(int m) { return metrics[m]; }
  const SPOINT& Metrics(int m) const { return metrics[m]; }

  // ---- Glyph stream (model/glyphstream.cpp) ----
  int WriteStream(BYTESTREAM* s) const;
  int ReadStream(BYTESTREAM* s);
  void WriteMetrics(BYTESTREAM* s) const;
  void ReadMetrics(BYTESTREAM* s);
  int WriteImage(BYTESTREAM* s) const;
  int ReadImage(BYTESTREAM* s);

  // ---- Unicode list, name and note ----
  int GetUnicode(int i) const;
  int SetUnicode(int value, int i);
  int FindUnicode(int value) const;
  int AddUnicode(int value);
  int RemoveUnicode(int i);
  void CopyUnicodes(const GLYPH* src);
  void ClearUnicodes();
  void UnicodesFromName();
  void SetGlyphName(const char* text);
  void SetNote(const char* text);
  int32 GetRPoint() const;
  // The number of Unicode values: the list's count, or 1 for a single
  // value that is not 0.
  int GetUnicodeCount() const { return unicodes ? unicodeCount : (unicodeCount != 0 ? 1 : 0); }
  // The name, null when the glyph has none.
  const char* GetName() const { return name.empty() ? nullptr : name.data(); }

  // ---- Per-size bitmaps ----
  void ClearBitmaps();
  int FindBitmap(int size) const;
  void AssignBitmaps(const GLYPH* src);
  void WriteBitmaps(BYTESTREAM* s) const;
  void ReadBitmaps(BYTESTREAM* s);

  // ---- TrueType data, mask and state ----
  // Whether the stored TrueType record still describes the glyph. Every
  // edit, from whatever road, changes the key of the outline or the metrics
  // the record was bound to; whoever writes the record out asks here, so no
  // editing code has to remember to drop it, and undo brings back a glyph
  // the record fits again.
  enum TTDataStates : int {
    kTTDataNone = 0,     // no record
    kTTDataCurrent = 1,  // the record describes the glyph
    kTTDataMetrics = 2,  // its outline does, its advances are the glyph's now
    kTTDataStale = 3,    // the outline changed: the record's points are of another glyph
  };
  int TTDataState() const;
  // A key of the outline (node kinds and points, the open flag, every
  // master) and the component placements; never 0.
  uint64 OutlineKey() const;
  // The record describes the glyph as it is now (outline and metrics).
  void BindTTData();
  // The record's advances are those of the glyph's present metrics.
  void BindTTMetrics();
  // Whether the record's advances, rather than the glyph's metrics, are
  // the glyph's TrueType metrics.
  bool TTMetricsCurrent() const;
  // The record while its outline is current, else null. A stale record
  // stays in memory (an edit given back, by undo or by hand, makes it
  // current again) but is never written.
  const TTGLYPHDATA* CurrentTTData() const;
  void DropTTProgram();
  void DropTTData();
  void DropTrueType();
  // Takes a copy of n bytes as the hinting program (null or n <= 0: none).
  void SetTTProgram(const uint8* bytes, int32 n);
  int Changed();
  int CheckHintsValid();
  // The state CheckHintsValid would leave, without changing the glyph;
  // *conflict tells whether it finds a hint conflict.
  uint32 CheckedHintState(bool* conflict) const;
  int CheckMaskCompatible();
  int SwapMask(int status);
  void DeleteMask();
  // Whether MaskToMaster(master, ...) can write: a mask, a real master
  // (not the blend), and one master or a mask of the outline's contour
  // count. The Mask to Master command's update rule too.
  bool CanMaskToMaster(int master) const;

  // ---- Masters (model/glyphmasters.cpp, outline/masters.h) ----
  // A new glyph of twice the masters whose masters n..2n-1 repeat 0..n-1
  // (null at 16 masters); the per-size pictures move to it.
  std::unique_ptr<GLYPH> AddAxis();
  // A new glyph of n masters whose master k blends the pair's masters
  // (x first, y second) at t; null for a one-master glyph or a bad pair.
  std::unique_ptr<GLYPH> RemoveAxis(int n, const IPOINT* pairs, double t);
  // Turns the glyph into one of n masters (1, 2, 4, 8 or 16) in place:
  // master k of the outline, the mask, the advances, hints, guides,
  // components and kerning values takes old master k mod the old count.
  // The TrueType data and program are dropped (they follow the outline).
  void ConvertMasters(int n);
  // The mask becomes the source's outline (at the weights when given),
  // scaled; a null source deletes the mask.
  void AssignMask(const GLYPH* source, const WEIGHTVECTOR* weights, double scale);
  // Results of SetMasterOutline.
  enum MasterOutlineResult : int {
    kMasterUnchanged = 0,  // nothing written
    kMasterWritten = 1,    // written into the master node by node
    kMasterMatched = 2,    // made compatible by path matching
    kMasterToMask = 3,     // could not be paired: the drawing became the mask
  };
  // Flags of SetMasterOutline.
  enum MasterOutlineFlags : int {
    kMasterOnlyCompatible = 1,  // write only an outline that is compatible already
    kMasterRearrange = 2,       // first try reordering contours and start nodes
    kMasterMark = 4,            // mark colour by the outcome
  };
  // ---- Boolean outline commands (outline/booleans.h) ----
  // Each runs on every master: 0, an overlap engine code or
  // kBooleanNotCompatible, the glyph unchanged on a failure. Flags
  // kBooleanAllContours: every contour, else the contours with a selected
  // node (all without a selection); RemoveOverlap passes the
  // kBooleanEngineFlags bits to the engine (outline/overlap.h: 1 even-odd,
  // 2 consistent directions).
  enum : int { kBooleanEngineFlags = 0x0FFF, kBooleanAllContours = 0x1000 };
  // The three commands, for callers that pick one: RemoveOverlap,
  // GetIntersection, DeleteIntersection.
  enum BooleanCommand : int { kBooleanMerge, kBooleanGetIntersection, kBooleanDeleteIntersection };

  // ---- Hint conflicts ----
  int HasHintConflicts() const;
  static bool HintOverlapsAny(const SHINT* hint, const SHINT* set, int count, int masters);

  // ---- Outline editing (model/glyphedit.cpp) ----
  // What InsertNodeAt puts at the place: a node on the outline (lines and
  // curves split there), or a TrueType off-curve point beside the node.
  enum InsertMode { kInsertOnCurve = 0, kInsertOffCurve = 3 };
  int InsertNodeAt(VIEWXFORM* view, int node, double t, int mode);
  void DeleteNode(VIEWXFORM* view, int node, int part);
  bool DeleteSelectedNodes();
  void DeleteNodesInRect(VIEWXFORM* view, const SRECT* rect);
  // The references that follow an insertion or removal of count nodes at
  // index at. The node primitives (InsertNodeRecord, RemoveNodeRecord and
  // their ranges) call them; an edit that calls them around a primitive
  // would renumber twice.
  void NodesInserted(VIEWXFORM* view, int at, int count);
  void NodesDeleted(VIEWXFORM* view, int at, int count);
  // map[old] = new index, negative for a node that goes; node count + 2
  // entries. Called while the outline still holds the old nodes: links that
  // lose a node become hints at the old nodes' positions.
  void RenumberNodes(const int32* map);
  // Nodes [first, first + len) move to start at index `to` of the outline
  // without them; the references follow.
  void MoveNodeRange(int first, int len, int to);
  void ReverseAll();
  // The segment that ends at *node becomes straight; see the definition.
  int NodeToLine(VIEWXFORM* view, int* node);

  // ---- Contour cutting and joining (outline/cutjoin.h) ----
  // Cuts master `master` along the line (x0, y0)-(x1, y1): a node at every
  // crossing (in every master, at the same parameter); kKnifeOpen opens the
  // crossed contours at the cuts, kKnifeSplit with exactly two cuts splits
  // one closed contour in two or bridges two closed contours into one
  // (outline/knife.h). 1 when the node count changed.
  enum : int { kKnifeOpen = 1, kKnifeSplit = 2 };

  // ---- Hit tests, snapping and bounds (model/glyphhit.cpp) ----
  int SetActiveNode(VIEWXFORM* view, int node, int part, bool force);
  int SetActiveItem(VIEWXFORM* view, int kind, int index, int part, const IRECT* area);
  bool HasActiveNodeItem() const;
  int HitTestActiveNode(VIEWXFORM* view, int tolerance, const SPOINT* pt, int* part);
  // Flags of HitTest: what is tried.
  enum HitFlags : unsigned {
    kHitNodes = 0x1,
    kHitSegments = 0x2,
    kHitNodesAndSegments = kHitNodes | kHitSegments,
    kHitSelectedOnly = 0x4,  // nodes: only selected ones
  };
  int HitTest(VIEWXFORM* view, int tolerance, const SPOINT* pt, unsigned flags, int* part,
              double* t, int exclude);
  int HitTestOtherMasters(const VIEWXFORM* view, int tolerance, const SPOINT* pt);
  int HitComponent(VIEWXFORM* view, int tolerance, const SPOINT* pt,
                   const EXARRAY<GLYPH*>* glyphs);
  int HitAnchor(VIEWXFORM* view, int tolerance, const SPOINT* pt);
  int HitCaret(VIEWXFORM* view, int tolerance, const SPOINT* pt);
  // The metric lines near a point (HitMetrics). On the baseline, with
  // distinguish, a glyph with a vertical advance or side bearing reports
  // that line instead of the baseline.
  enum MetricLines : int {
    kMetricOrigin = 0x1,            // x = 0
    kMetricAdvance = 0x2,           // x = advance width
    kMetricBaseline = 0x4,          // y = 0
    kMetricVerticalAdvance = 0x8,   // y = vertical advance
    kMetricVerticalBearing = 0x10,  // y = vertical side bearing
  };
  int HitMetrics(VIEWXFORM* view, int tolerance, const SPOINT* pt, bool distinguish);
  // What Snap (and, of them, SnapToGuides) snaps to; each only while the
  // view shows it.
  enum SnapTargets : int {
    kSnapHints = 0x1,
    kSnapGuides = 0x2,
    kSnapMask = 0x4,
    kSnapGrid = 0x8,
    kSnapOutline = 0x10,  // the glyph's nodes and segments, or the given points
    kSnapMetrics = 0x20,
    kSnapTemplate = 0x40,
    kSnapZones = 0x80,             // alignment zones: the edit tool snaps to them itself
    kSnapVerticalMetrics = 0x100,  // likewise the vertical metric lines
    kSnapAnchors = 0x200,
  };
  int Snap(VIEWXFORM* view, int tolerance, int targets, SPOINT* pt, const GLYPHGUIDES* fontGuides,
           CONTOUR* templateOutline, const EXARRAY<int32>* points);
  void GetBoundsInBand(int master, SRECT* out, const EXARRAY<GLYPH*>* glyphs, double slant,
                       int ymin, int ymax);
  void GetBounds(int master, SRECT* out, const EXARRAY<GLYPH*>* glyphs, double slant);
  void GetSlantedViewBounds(VIEWXFORM* view, SRECT* out, const EXARRAY<GLYPH*>* glyphs,
                            double slant);
  void GetFullViewBounds(VIEWXFORM* view, SRECT* out, const EXARRAY<GLYPH*>* glyphs, int a, int b);
  void SelectionViewBounds(VIEWXFORM* view, SRECT* out);

  // ---- Transforms (outline/transform.h) ----
  // Flags of TransformMaster, Scale, Rotate and Slant.
  enum TransformFlags : int {
    kTransformHints = 0x1,
    kTransformMetrics = 0x2,  // metrics and marks
    kTransformGuides = 0x4,
    kTransformKeepTrueType = 0x20,  // Scale, Rotate and Slant drop the TrueType data otherwise
  };

  // ---- Bounds and fitting (model/glyphbounds.cpp) ----
  void GetMasterBounds(VIEWXFORM* view, SRECT* out, const EXARRAY<GLYPH*>* glyphs, int a = 0,
                       int b = 0);
  void FitToView(VIEWXFORM* view, double zoom, IRECT* rect, const EXARRAY<GLYPH*>* glyphs,
                 int refit, int em);

  // ---- Kerning, components and glyph indices (model/glyphrefs.cpp) ----
  int FindKernPair(int k) const;
  void SetKerning(int k, int value, int m, int all, int remove);
  // SetKerning(right, value, m, all, remove) for each pair in turn, with the
  // same result (a removed pair set again goes last), in time linear in the
  // pairs: metrics files apply a glyph's pairs this way.
  void SetKernings(const std::vector<std::pair<int32, int32>>& inOrder, int m, int all,
                   int remove);
  int GetKerning(const VIEWXFORM* view, int k) const;
  void ClearKerning();
  void ClearMasterKerning(int m);
  void DropZeroKernPairs();
  int UsesComponent(int k) const;
  void DecomposeComponent(int c, const EXARRAY<GLYPH*>* glyphs);
  int Decompose(const EXARRAY<GLYPH*>* glyphs, int remove);
  void ShiftGlyphIndices(int limit, int delta);
  // map holds mapCount new indices by old index; indices it does not
  // cover are left alone (RemapGlyphIndices) or count as removed
  // (RemapGlyphIndicesFiltered).
  void RemapGlyphIndices(const int32* map, int32 mapCount);
  void SwapGlyphIndices(int k1, int k2);
  // Whether a kerning pair or a component refers to glyph k1 or k2.
  bool RefersToGlyph(int k1, int k2) const;
  // Flags of RemapGlyphIndicesFiltered and RemoveGlyphRange: the old
  // indices stay (kRenumberKeepIndices; the component bases too unless
  // kRenumberDecompose), and a component whose base goes is decomposed
  // (kRenumberDecompose) instead of removed.
  enum : int { kRenumberKeepIndices = 1, kRenumberDecompose = 2 };
  int RemapGlyphIndicesFiltered(const int32* map, int32 mapCount, const EXARRAY<GLYPH*>* glyphs,
                                int flags);
  int RemoveGlyphRange(int a, int b, const EXARRAY<GLYPH*>* glyphs, int flags);
  // The kinds of data HasData looks for; a mask holds any mix of them.
  enum DataKinds : uint32 {
    kDataNodes = 0x1,
    kDataHHints = 0x2,
    kDataVHints = 0x4,
    kDataHints = kDataHHints | kDataVHints,
    kDataHGuides = 0x8,
    kDataVGuides = 0x10,
    kDataComponents = 0x20,
    kDataImage = 0x40,  // the background image, with a bitmap
    kDataMask = 0x80,   // with it, hints, guides and programs are not looked at
    kDataHLinks = 0x100,
    kDataVLinks = 0x200,
    kDataLinks = kDataHLinks | kDataVLinks,
    kDataTTProgram = 0x1000,  // the stored visual hinting program
    kDataTTData = 0x2000,     // the TrueType data record
  };
  int HasData(uint32 kinds) const;
  int HasEdgeMarks(const VIEWXFORM* view, const GLYPHGUIDES* fontGuides, int sides) const;
  int DeleteContour(int n);

 protected:
  void NodesInsertedAt(int at, int n) override {
    if (!numberingHeld) NodesInserted(nullptr, at, n);
  }
  void NodesRemovingAt(int at, int n) override {
    if (!numberingHeld) NodesDeleted(nullptr, at, n);
  }

 private:
  // metrics and vsb for `n` masters: one value (master 0's kept) or n
  // zeroed ones.
  void SizeMetrics(int n);
  // CopyFrom, with the cell picture and the background image or without,
  // and with the stored TrueType record or without.
  void CopyParts(const GLYPH* src, bool pictures, bool trueTypeRecord = true);
  void CopyComponents(const GLYPH* src);
  void CopyKerning(const GLYPH* src);
  void CopyMask(const GLYPH* src);
  void ShiftHorizontally(int m, int d);
  void AddActiveHandles(VIEWXFORM* view);
};

// For an edit that moves nodes about and renumbers the glyph's references
// itself (GLYPH::RenumberNodes): the node primitives leave them alone while
// it lasts. Nothing for an outline that is no glyph.
class NUMBERING_HOLD {
 public:
  explicit NUMBERING_HOLD(CONTOUR* outline) : glyph_(dynamic_cast<GLYPH*>(outline)) {
    if (glyph_) ++glyph_->numberingHeld;
  }
  ~NUMBERING_HOLD() {
    if (glyph_) --glyph_->numberingHeld;
  }
  NUMBERING_HOLD(const NUMBERING_HOLD&) = delete;
  NUMBERING_HOLD& operator=(const NUMBERING_HOLD&) = delete;

 private:
  GLYPH* glyph_;
};

// A copy of n bytes in a new C-heap block (null for n <= 0, no source or no
// memory).
HEAPBYTES DuplicateBytes(const uint8* src, int32 n);
