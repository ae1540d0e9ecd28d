// 'glyf': the glyph outlines. glyfTABLE owns one TTGLYPH per glyph (child i is
// glyph i); each glyph also carries its 'hmtx', 'vmtx', 'LTSH', 'loca' and
// 'post' values, which those tables read into it and write from it.
//
// Work budget: a glyph is decoded from its own bytes (at most 16,000
// contours and 65,535 points); resolving a composite enters at most
// kComponentBudget (8,192) components, kTTMaxComponentDepth deep, never a
// glyph already on the chain, and stops at 65,535 points. The import adds a
// bound on the points of the whole font (TT_IMPORT::kPointBudgetPerByte).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "formats/truetype/ttf_object.h"
#include "formats/truetype/ttf_post.h"
#include "model/slab.h"

// One point: flags (low byte used), absolute coordinates.
struct TTPoint {
  uint16 flags = 0xFF;
  int16 x = 32767;
  int16 y = 32767;
};

// Point flag bits; 0x08 in memory means the next point has the same flags.
enum : uint16 {
  TTPT_ON_CURVE = 0x01,
  TTPT_X_SHORT = 0x02,
  TTPT_Y_SHORT = 0x04,
  TTPT_REPEAT = 0x08,
  TTPT_X_SAME = 0x10,
  TTPT_Y_SAME = 0x20,
};

// Component flag bits.
enum : uint16 {
  TTCF_ARG_1_AND_2_ARE_WORDS = 0x0001,
  TTCF_ARGS_ARE_XY_VALUES = 0x0002,
  TTCF_ROUND_XY_TO_GRID = 0x0004,
  TTCF_WE_HAVE_A_SCALE = 0x0008,
  TTCF_MORE_COMPONENTS = 0x0020,
  TTCF_WE_HAVE_AN_X_AND_Y_SCALE = 0x0040,
  TTCF_WE_HAVE_A_TWO_BY_TWO = 0x0080,
  TTCF_WE_HAVE_INSTRUCTIONS = 0x0100,
  TTCF_USE_MY_METRICS = 0x0200,
};

// One component of a composite glyph. The 2x2 transform maps
// x' = xscale * x + scale10 * y, y' = scale01 * x + yscale * y (F2Dot14).
struct TTComponent {
  uint16 flags = 0;
  uint16 glyphIndex = 0;
  int16 argument1 = 0;
  int16 argument2 = 0;
  int16 scale = 0x4000;
  int16 xscale = 0x4000;
  int16 scale10 = 0;
  int16 scale01 = 0;
  int16 yscale = 0x4000;

  void Set(uint16 glyphIndex, int16 argument1, int16 argument2, bool argsAreXY, bool roundToGrid,
           bool useMyMetrics, int16 xscale, int16 yscale, int16 scale10, int16 scale01);
};

// The units per em the import scales glyph points to (set by the import
// before it reads glyphs).
extern uint16 TTImportUnitsPerEm;

class glyfTABLE;

// What a glyph's record holds (TTGLYPH::kind): nothing, contours of points,
// or components.
enum : int32 {
  kTTGlyphEmpty = 0,
  kTTGlyphSimple = 1,
  kTTGlyphComposite = 2,
};

// A simple glyph's outline decoded into buffers its reader keeps from glyph
// to glyph, so that reading every glyph of a font allocates no lists per
// glyph (TTGLYPH::LoadOutline). The lists hold exactly the glyph's contour
// ends, points and program; their blocks are kept for the next glyph.
struct TTOutline {
  std::vector<uint16> contourEnds;
  std::vector<TTPoint> points;
  std::vector<uint8> instructions;
  std::vector<uint8> bytes;  // the glyph's bytes, when they are read from the file

  int32 PointCount() const { return int32(points.size()); }
};

class TTGLYPH : public TTStreamed {
 public:
  // One for every glyph of a font, made together when the font is read:
  // they lie densely in a pool of their own (model/slab.h).
  KORVANE_SLAB_RECORDS(TTGLYPH)

  int32 resident = 1;  // 1: stays decoded; 0: decoded on demand, released after use
  int32 decoded = 0;
  int32 kind = kTTGlyphEmpty;
  uint32 offset = 0;   // from the start of 'glyf' (from 'loca'; set again when written)
  uint32 length = 0;   // including padding
  // Where the glyph's data lies in the file it is read from. Kept apart from
  // offset and length, which writing changes, so that a glyph decoded on
  // demand still finds its data after the font was written elsewhere.
  uint32 fileOffset = 0;
  uint32 fileLength = 0;
  uint16 glyphIndex = 0;
  // Held in the glyph itself: every glyph read gets one, and a font of many
  // glyphs would make as many blocks of them.
  std::optional<TTPostName> postName;
  uint16 unitsPerEm = 2048;
  uint16 advanceWidth = 0;
  int16 leftSideBearing = 0;
  uint16 advanceHeight = 0;
  int16 topSideBearing = 0;
  uint8 linearThreshold = 1;
  int16 xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int16 numberOfContours = 0;
  std::vector<uint16> contourEnds;
  std::vector<TTPoint> points;
  std::vector<uint8> instructions;
  std::vector<TTComponent> components;

  TTGLYPH();
  TTGLYPH(const TTGLYPH& src);
  const char* TypeName() const override { return "type_TTGLYPH"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<TTGLYPH>(*this); }
  void Assign(const TTObject& src) override;
  TTGLYPH* AsGlyph() override { return this; }

  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  int32 PointCount() const { return int32(points.size()); }
  int32 ComponentCount() const { return int32(components.size()); }
  int32 InstructionLength() const { return int32(instructions.size()); }

  // Decodes the glyph from the file being read unless it is decoded already
  // (or, with a non-zero argument, empty). Returns the glyph's error.
  int32 Load(int32 onlyIfNotEmpty);
  // A simple glyph decoded on demand (not resident, not decoded, simple)
  // decoded into `out` rather than into the glyph: the glyph is left as
  // Load and ReleaseData would leave it. Returns the glyph's error.
  int32 LoadOutline(TTOutline& out);
  // The lists of a simple glyph from its bytes, as decoding it into a
  // reader's lists (LoadOutline) makes them; the error, 0 when good (a
  // composite is TTERR_DATA).
  static int32 DecodeSimpleBytes(const uint8* bytes, uint32 n, TTOutline& out);
  void ReleaseData();
  void AddContour(const TTPoint* pts, int32 n);
  // Appends one component record; error 1 when memory runs out (defined
  // with the builder, formats/truetype/ttexport_glyph.cpp).
  void AddComponent(const TTComponent& component);
  void ComputeBounds();
  // The outline with composites resolved. Returns the error: 3 when the
  // references loop, nest too deep or make too large an outline.
  int32 GetOutline(std::vector<TTPoint>& pts, std::vector<uint16>& ends);
  int32 GetScaledPoints(TTPoint* out, int32 capacity);
  // n points of this glyph's (as read, from `in`) placed and scaled as
  // GetScaledPoints places them, into `out` (which may be `in`).
  void ScalePoints(const TTPoint* in, int32 n, TTPoint* out) const;
  // Whether ScalePoints gives every point back as it is.
  bool ScalesToItself() const {
    return unitsPerEm == TTImportUnitsPerEm && xMin == leftSideBearing;
  }
  TTComponent GetComponent(int32 i) const;

  void SetPostIndex(int32 index);
  void SetPostName(const char* text);
  void SetPostName(const uint8* bytes, int32 n);

  glyfTABLE* Table() const;

  // Recomputes the flags of a resident glyph's points for writing.
  void PackFlags();
  // Appends the glyph's record as Write writes it, without its padding, to
  // `w`; it reads and changes nothing but the glyph (a resident one).
  void EncodeRecord(BinWriter& w);

 private:
  TTGLYPH& operator=(const TTGLYPH&) = delete;
  void CopyFrom(const TTGLYPH& src);
  // The glyph header: contour count (and so the kind) and bounding box;
  // false when the bytes end before it.
  bool DecodeHeader(BinReader& r);
  // Decodes the glyph's bytes; a simple glyph's lists go into `into` when
  // it is given, else into the glyph (which is then decoded).
  int32 Decode(BinReader& r, TTOutline* into = nullptr);
  int32 DecodeSimple(BinReader& r, std::vector<uint16>& ends, std::vector<TTPoint>& pts,
                     std::vector<uint8>& program);
  // Read, with the lists of a simple glyph going into `into` when given.
  int32 ReadGlyph(TTOutline* into);
  int32 LoadGlyph(int32 onlyIfNotEmpty, TTOutline* into);
  int32 DecodeComposite(BinReader& r);
  void EncodeSimple(BinWriter& w);
  void EncodeComposite(BinWriter& w);
  // Write with the record made in `w` (emptied first), whose room a writer
  // of many glyphs keeps from glyph to glyph.
  int32 WriteWith(BinWriter& w);
  // Write of a record EncodeRecord made before: its bytes and the padding.
  int32 WriteEncoded(const uint8* bytes, size_t n);
  friend class glyfTABLE;
  friend struct TTOutlineWalk;
};

class glyfTABLE : public TTF_TABLE {
 public:
  explicit glyfTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : TTF_TABLE("glyf", font, length, checksum, offset) {}
  glyfTABLE(const glyfTABLE&) = default;
  const char* TypeName() const override { return "type_glyfTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<glyfTABLE>(*this); }
  glyfTABLE* AsGlyphTable() override { return this; }

  int32 Read() override;
  int32 Write() override;

  // The table as read from the file when its glyphs are decoded on demand
  // (the font reads only each glyph's header); they decode from it. Empty
  // otherwise.
  TTBytes fileBytes;
  // Set by a writer that has just computed the bounds of every resident
  // glyph and changes no glyph before writing: Write keeps those bounds
  // instead of computing them again.
  bool boundsCurrent = false;
  // Threads that measure the glyphs of ComputeGlyphBounds and encode those
  // of a table written whole (0: as many as the machine has, at most 4; 1:
  // none besides the caller's own).
  static int32 writeThreads;

  int32 GlyphCount() const { return ChildCount(); }
  TTGLYPH* Glyph(int32 i) const {
    TTObject* c = Child(i);
    return c ? c->AsGlyph() : nullptr;
  }
  TTGLYPH* AddGlyph(std::unique_ptr<TTGLYPH> glyph);
  void CreateGlyphs(int32 n);
  void ReleaseGlyph(TTGLYPH* glyph);

  uint16 GetComponentDepth(int32 i);
  uint16 GetCompositePointCount(int32 i);
  uint16 GetCompositeContourCount(int32 i);
  uint16 GetCompositeInstructionSize(int32 i);
  // The four at once, with one walk of the components.
  void GetCompositeSums(int32 i, uint16* depth, uint16* points, uint16* contours,
                        uint16* instructionSize);

  // The bounding box of every glyph, as TTGLYPH::ComputeBounds gives it:
  // simple glyphs first, so that a composite whose components are simple
  // glyphs only moved by offsets takes its box from theirs without
  // building its outline.
  void ComputeGlyphBounds();

  // True when the component references of the glyphs loop or nest deeper
  // than any outline may (only resident glyphs are looked at).
  bool HasBadComposites() const;
};

// Components may nest this deep; deeper chains are refused as invalid data.
constexpr int32 kTTMaxComponentDepth = 32;
