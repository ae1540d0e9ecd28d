// The 'GDEF' step of the OpenType open: glyph classes, attachment points and
// ligature carets into the glyphs' anchor data.
#include "formats/truetype/ttimport_gdef.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttimport.h"
#include "model/binio.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"

namespace {

// A coverage or a class definition names each glyph at most once in a
// well-formed table, and a font has at most 65535 glyphs: more entries than
// this come from overlapping ranges and are refused as damage rather than
// walked for ever.
constexpr size_t kMaxEntries = 65536;

// The whole table read before anything is applied.
struct GDEF_READING {
  std::vector<std::pair<int32, uint16>> classes;  // glyph, class, in file order
  // Holds outline point numbers, not coordinates. They become positions only in OTReadGDEF,
  // through the point source.
  struct Attachment {
    int32 glyph;
    std::vector<uint16> points;
  };
  std::vector<Attachment> attachments;
  struct Caret {
    int16 value;  // a coordinate in file units (formats 1 and 3)
    int32 point;  // the point of format 2, -1 for a coordinate
  };
  struct Ligature {
    int32 glyph;
    std::vector<Caret> carets;
  };
  std::vector<Ligature> ligatures;
};

// Reads the table into a GDEF_READING and leaves the font untouched; the font is consulted only to
// learn which glyphs exist. Each reader works on its own copy of the table reader, so nested
// offsets can be followed without losing the place in the outer list.
class GDEF_PARSER {
 public:
  GDEF_PARSER(const uint8* data, size_t size, const FONT* font)
      : table(data, size), font(font), itemsLeft(kMaxEntries + size) {}

  bool Parse(GDEF_READING* out);
  std::string problem;

 private:
  BinReader table;
  const FONT* font;
  // Attachment points and caret values the table may still give: glyphs
  // may share their point and caret tables, but not without bound.
  size_t itemsLeft;

  // Takes n items from one budget shared by attachment points and caret values, which starts at
  // 65536 plus the table size. A 41000-byte table may give 106536 items, so a table of 20000
  // points shared by six glyphs is refused at the sixth.
  bool Spend(size_t n, const char* what) {
    if (n > itemsLeft) return Fail(std::string("its ") + what + " repeat beyond reason");
    itemsLeft -= n;
    return true;
  }

  // Keeps the first reason given and drops later ones. It returns false so that a reader can stop
  // and report in a single return statement.
  bool Fail(const std::string& why) {
    if (problem.empty()) problem = why;
    return false;
  }
  // A glyph number below the font's count can still have no glyph behind it, so callers test this
  // as well as the range.
  bool Exists(int32 glyph) const { return font->GetGlyph(glyph) != nullptr; }
  // A reader placed at `at` of the table; a place outside it is damage.
  bool At(size_t at, BinReader* r, const char* what) {
    *r = table;
    // An offset equal to the table size is refused too, since nothing could be read there.
    if (at >= table.Size() || !r->Seek(at))
      return Fail(std::string(what) + " lies outside the table");
    return true;
  }
  bool Check(const BinReader& r, const char* what) {
    return r.ok() ? true : Fail(std::string(what) + " runs past the end of the table");
  }

  bool ReadClassDef(size_t at, GDEF_READING* out);
  // (glyph, coverage index) of every glyph of the font that the coverage
  // names, in the coverage's order.
  bool ReadCoverage(size_t at, std::vector<std::pair<int32, int32>>* out);
  bool ReadAttachList(size_t at, GDEF_READING* out);
  bool ReadLigCaretList(size_t at, GDEF_READING* out);
};

// Reads the header, then the parts it points to. The first failure ends the reading and may leave
// the output half filled, so the caller must drop it when this returns false.
bool GDEF_PARSER::Parse(GDEF_READING* out) {
  BinReader r = table;
  const uint16 major = r.U16BE();
  r.U16BE();  // minor version: 0, 2 and 3 share the fields read here
  const uint16 classDef = r.U16BE();
  const uint16 attachList = r.U16BE();
  const uint16 ligCaretList = r.U16BE();
  // Tested before the version, so that a table too short for its header is reported as such and
  // not as one of an unknown version.
  if (!Check(r, "the header")) return false;
  if (major != 1) return Fail("its version " + std::to_string(major) + " is not known");
  // An offset of zero means that the part is absent, which is no error. The other offsets count
  // from the start of the table.
  if (classDef && !ReadClassDef(classDef, out)) return false;
  if (attachList && !ReadAttachList(attachList, out)) return false;
  if (ligCaretList && !ReadLigCaretList(ligCaretList, out)) return false;
  return true;
}

bool GDEF_PARSER::ReadClassDef(size_t at, GDEF_READING* out) {
  BinReader r;
  if (!At(at, &r, "the glyph class definition")) return false;
  const uint16 format = r.U16BE();
  const int32 glyphs = font->GlyphCount();
  if (format == 1) {
    const uint16 start = r.U16BE();
    const uint16 count = r.U16BE();
    if (!r.Need(size_t(count) * 2)) return Check(r, "the glyph class definition");
    // Every value is consumed in order; glyphs the font lacks are skipped.
    for (int32 i = 0; i < count; ++i) {
      const uint16 cls = r.U16BE();
      // Added in 32 bits: start 65530 with i at 10 gives 65540 and does not wrap round to glyph 4.
      const int32 g = int32(start) + i;
      if (g < glyphs && Exists(g)) out->classes.emplace_back(g, cls);
    }
    return Check(r, "the glyph class definition");
  }
  if (format == 2) {
    const uint16 ranges = r.U16BE();
    if (!r.Need(size_t(ranges) * 6)) return Check(r, "the glyph class definition");
    // Adds up the full width of the ranges, including glyphs the font lacks. A single range from 0
    // to 65535 just fits; one more entry means that some glyph number must repeat. The sum is
    // tested before the range is walked, which bounds the work and the memory.
    size_t entries = 0;
    for (int32 i = 0; i < ranges; ++i) {
      const uint16 first = r.U16BE(), last = r.U16BE(), cls = r.U16BE();
      if (last < first) return Fail("a glyph class range ends before it starts");
      entries += size_t(last - first) + 1;
      if (entries > kMaxEntries) return Fail("its glyph class ranges overlap");
      for (int32 g = first; g <= last && g < glyphs; ++g)
        if (Exists(g)) out->classes.emplace_back(g, cls);
    }
    return Check(r, "the glyph class definition");
  }
  return Fail("its glyph class definition has the unknown format " + std::to_string(format));
}

// Gives index pairs without testing whether the glyph exists, nor whether the index has an entry
// in the list that uses the coverage. Both tests are left to the callers.
bool GDEF_PARSER::ReadCoverage(size_t at, std::vector<std::pair<int32, int32>>* out) {
  BinReader r;
  if (!At(at, &r, "a coverage table")) return false;
  const uint16 format = r.U16BE();
  const int32 glyphs = font->GlyphCount();
  if (format == 1) {
    const uint16 count = r.U16BE();
    if (!r.Need(size_t(count) * 2)) return Check(r, "a coverage table");
    std::vector<bool> seen(size_t(std::max(glyphs, 0)), false);
    for (int32 i = 0; i < count; ++i) {
      const uint16 g = r.U16BE();
      // Must come before the look-up in seen, which has only as many places as the font has
      // glyphs. The skipped entry still uses up its index: the list 5, 9000, 7 in a font of 100
      // glyphs gives (5, 0) and (7, 2).
      if (g >= glyphs) continue;
      if (seen[g]) return Fail("a coverage table names glyph " + std::to_string(g) + " twice");
      seen[g] = true;
      out->emplace_back(g, i);
    }
    return Check(r, "a coverage table");
  }
  if (format == 2) {
    const uint16 ranges = r.U16BE();
    if (!r.Need(size_t(ranges) * 6)) return Check(r, "a coverage table");
    size_t entries = 0;
    for (int32 i = 0; i < ranges; ++i) {
      const uint16 first = r.U16BE(), last = r.U16BE(), startIndex = r.U16BE();
      if (last < first) return Fail("a coverage range ends before it starts");
      entries += size_t(last - first) + 1;
      if (entries > kMaxEntries) return Fail("its coverage ranges overlap");
      // The index runs on from the range's start index: for glyphs 20 to 24 starting at index 3,
      // glyph 22 gets index 5. The sum is made in 32 bits and cannot wrap to a small index.
      for (int32 g = first; g <= last && g < glyphs; ++g)
        out->emplace_back(g, int32(startIndex) + (g - first));
    }
    return Check(r, "a coverage table");
  }
  return Fail("a coverage table has the unknown format " + std::to_string(format));
}

bool GDEF_PARSER::ReadAttachList(size_t at, GDEF_READING* out) {
  BinReader r;
  if (!At(at, &r, "the attachment list")) return false;
  const uint16 coverage = r.U16BE();
  const uint16 count = r.U16BE();
  if (!r.Need(size_t(count) * 2)) return Check(r, "the attachment list");
  std::vector<uint16> offsets(count);
  for (uint16& o : offsets) o = r.U16BE();
  if (!Check(r, "the attachment list")) return false;
  std::vector<std::pair<int32, int32>> covered;
  // The coverage offset and the point table offsets count from the start of this list, not of the
  // whole table: a list at 40 with a coverage offset of 12 has its coverage at 52.
  if (!ReadCoverage(at + coverage, &covered)) return false;
  for (const auto& [glyph, index] : covered) {
    // A coverage entry without its point table has nothing to give.
    if (index >= count || !Exists(glyph)) continue;
    BinReader p;
    if (!At(at + offsets[size_t(index)], &p, "an attachment point table")) return false;
    const uint16 points = p.U16BE();
    if (!p.Need(size_t(points) * 2)) return Check(p, "an attachment point table");
    // Charged before the vector is allocated, and for each glyph separately, because glyphs
    // sharing one point table each get a copy of it.
    if (!Spend(points, "attachment points")) return false;
    GDEF_READING::Attachment a{glyph, std::vector<uint16>(points)};
    for (uint16& v : a.points) v = p.U16BE();
    if (!Check(p, "an attachment point table")) return false;
    out->attachments.push_back(std::move(a));
  }
  return true;
}

// Offsets nest here, each level counting from its own table. With the list at 100, a ligature
// offset of 20 leads to 120, a caret offset of 6 from there to 126, and a device offset of 6 from
// there to 132.
bool GDEF_PARSER::ReadLigCaretList(size_t at, GDEF_READING* out) {
  BinReader r;
  if (!At(at, &r, "the ligature caret list")) return false;
  const uint16 coverage = r.U16BE();
  const uint16 count = r.U16BE();
  if (!r.Need(size_t(count) * 2)) return Check(r, "the ligature caret list");
  std::vector<uint16> offsets(count);
  for (uint16& o : offsets) o = r.U16BE();
  if (!Check(r, "the ligature caret list")) return false;
  std::vector<std::pair<int32, int32>> covered;
  if (!ReadCoverage(at + coverage, &covered)) return false;
  for (const auto& [glyph, index] : covered) {
    // Passed over without an error: a glyph whose index has no ligature table, or one the font
    // does not hold.
    if (index >= count || !Exists(glyph)) continue;
    const size_t ligAt = at + offsets[size_t(index)];
    BinReader l;
    if (!At(ligAt, &l, "a ligature glyph table")) return false;
    const uint16 carets = l.U16BE();
    if (!l.Need(size_t(carets) * 2)) return Check(l, "a ligature glyph table");
    if (!Spend(carets, "caret values")) return false;
    GDEF_READING::Ligature lig{glyph, {}};
    lig.carets.reserve(carets);
    for (int32 i = 0; i < carets; ++i) {
      const size_t caretAt = ligAt + l.U16BE();
      BinReader c;
      if (!At(caretAt, &c, "a caret value")) return false;
      const uint16 format = c.U16BE();
      // Starts as coordinate 0 with no point. Each format then fills one of the two fields, and a
      // point of -1 is what later marks the caret as a coordinate.
      GDEF_READING::Caret caret{0, -1};
      if (format == 1) {
        caret.value = c.I16BE();
      } else if (format == 2) {
        // The 16-bit number is widened, so point 65535 stays positive and is not taken for the -1
        // mark.
        caret.point = c.U16BE();
      } else if (format == 3) {
        caret.value = c.I16BE();
        // The device table's header is read and not used.
        if (const uint16 device = c.U16BE()) {
          BinReader d;
          if (!At(caretAt + device, &d, "a caret's device table")) return false;
          d.U16BE(), d.U16BE(), d.U16BE();
          if (!Check(d, "a caret's device table")) return false;
        }
      } else {
        // One unknown format refuses the whole table, not just this caret.
        return Fail("a caret value has the unknown format " + std::to_string(format));
      }
      if (!Check(c, "a caret value")) return false;
      lig.carets.push_back(caret);
    }
    if (!Check(l, "a ligature glyph table")) return false;
    out->ligatures.push_back(std::move(lig));
  }
  return true;
}

// Creates the anchor data on first use, so glyphs the table says nothing about stay without any.
// The glyph must not be null.
ANCHORDATA* AnchorsOf(GLYPH* g) {
  if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
  return g->anchors.get();
}

// Numbers points by the nodes of the font's own glyphs, and falls back on the outline of the
// components for numbers beyond the glyph's own nodes.
class NODE_POINTS : public OT_POINT_SOURCE {
 public:
  explicit NODE_POINTS(FONT* f) : font(f) {}

  bool Point(int32 glyph, int32 p, bool phantoms, IPOINT* at) override {
    GLYPH* g = font->GetGlyph(glyph);
    if (!g || p < 0) return false;
    const int32 n = g->count;
    if (p < n) return NodeAt(*g, p, at);
    // The two phantom points follow the last node: in a glyph of 30 nodes, point 30 is the origin
    // and point 31 lies at the x of its metrics on the baseline.
    if (phantoms && p == n) return *at = IPOINT(0, 0), true;
    if (phantoms && p == n + 1) return *at = IPOINT(g->Metrics(0).x, 0), true;
    if (!g->components || g->components->count == 0) return false;
    // Decomposes a separate GLYPH, so the font's glyph keeps its components. The result is kept
    // while the same glyph is asked for, which makes a run of points cost one decomposition; it
    // does not notice later changes to that glyph.
    if (decomposedGlyph != glyph) {
      decomposed = std::make_unique<GLYPH>(g);
      decomposed->Decompose(font->glyphs.get(), 1);
      decomposedGlyph = glyph;
    }
    return p < decomposed->count && NodeAt(*decomposed, p, at);
  }

 private:
  FONT* font;
  std::unique_ptr<GLYPH> decomposed;  // the last glyph decomposed
  int32 decomposedGlyph = -1;

  static bool NodeAt(const GLYPH& g, int32 p, IPOINT* at) {
    const NODE* node = g.GetNode(p);
    if (!node) return false;
    const SPOINT s = node->Point(0, 0, g.masters);
    *at = IPOINT(s.x, s.y);
    return true;
  }
};

// Numbers points as the 'glyf' table does, which need not match the nodes of the imported glyph.
// It borrows both pointers, so the import and the font must outlive it.
class TT_POINTS : public OT_POINT_SOURCE {
 public:
  TT_POINTS(TT_IMPORT* i, FONT* f) : import(i), font(f) {}

  bool Point(int32 glyph, int32 p, bool phantoms, IPOINT* at) override {
    if (p < 0 || !Load(glyph)) return false;
    const int32 n = int32(points.size());
    if (p < n) return *at = points[size_t(p)], true;
    if (!phantoms) return false;
    if (p == n) return *at = IPOINT(0, 0), true;
    const GLYPH* g = font->GetGlyph(glyph);
    if (p == n + 1 && g) return *at = IPOINT(g->Metrics(0).x, 0), true;
    return false;
  }

 private:
  TT_IMPORT* import;
  FONT* font;
  int32 loaded = -1;
  bool loadedOk = false;
  std::vector<IPOINT> points;

  // Fills the points of one glyph and remembers the outcome. The glyph is recorded as failed
  // before any work, so each early return leaves a failure that is not tried again for the next
  // point.
  bool Load(int32 glyph) {
    if (glyph == loaded) return loadedOk;
    loaded = glyph;
    loadedOk = false;
    points.clear();
    auto* glyf =
        dynamic_cast<glyfTABLE*>(TTImportTable(import ? import->ttf.get() : nullptr, TTK_glyf));
    if (!glyf || glyph < 0 || glyph >= glyf->GlyphCount()) return false;
    TTGLYPH* g = glyf->Glyph(glyph);
    if (!g) return false;
    // Must be worked out before Load changes the glyph's state. Only data brought in by this call
    // is released below; data that was already there is left for whoever uses it.
    const bool loadedHere = !g->resident && !g->decoded && g->kind != kTTGlyphEmpty;
    if (!g->resident) g->Load(0);
    // The glyph's own points, or a composite's resolved into points, placed
    // and scaled by the same operation that gave the outline its nodes.
    TTGLYPH scratch;
    scratch.kind = kTTGlyphSimple;
    scratch.unitsPerEm = g->unitsPerEm;
    scratch.xMin = g->xMin;
    scratch.leftSideBearing = g->leftSideBearing;
    bool ok = !g->error;
    if (ok && g->kind == kTTGlyphSimple) {
      scratch.points = g->points;
    } else if (ok && g->kind == kTTGlyphComposite) {
      std::vector<uint16> ends;
      // Zero means success here, whereas zero from GetScaledPoints below means failure.
      ok = g->GetOutline(scratch.points, ends) == 0;
    }
    // Comes after the points were copied to scratch, and before the test of ok so that a failed
    // glyph gives up its data as well.
    if (loadedHere) g->ReleaseData();
    if (!ok) return false;
    std::vector<TTPoint> scaled(scratch.points.size());
    // An empty glyph has nothing to scale and still counts as loaded with no points, so its
    // phantom points 0 and 1 can be answered.
    if (!scaled.empty() && scratch.GetScaledPoints(scaled.data(), int32(scaled.size())) == 0)
      return false;
    points.reserve(scaled.size());
    for (const TTPoint& s : scaled) points.emplace_back(s.x, s.y);
    return loadedOk = true;
  }
};

}  // namespace

std::unique_ptr<OT_POINT_SOURCE> OTNodePoints(FONT* font) {
  return std::make_unique<NODE_POINTS>(font);
}

std::unique_ptr<OT_POINT_SOURCE> TTImportPoints(TT_IMPORT* import, FONT* font) {
  return std::make_unique<TT_POINTS>(import, font);
}

// Works in two phases: the whole table is parsed first, and glyphs are changed only if that
// succeeded, so a damaged table leaves the font as it was. The problem text is set only when
// parsing fails; a null font returns false without one.
bool OTReadGDEF(const uint8* data, size_t size, FONT* font, OT_POINT_SOURCE* points,
                std::string* problem) {
  if (!font) return false;
  GDEF_READING reading;
  GDEF_PARSER parser(data, size, font);
  if (!parser.Parse(&reading)) {
    if (problem) *problem = parser.problem;
    return false;
  }
  // Declared outside the block because points borrows from it until the end of the function.
  std::unique_ptr<OT_POINT_SOURCE> nodes;
  if (!points) {
    nodes = OTNodePoints(font);
    points = nodes.get();
  }
  // Caret coordinates are in the file's units.
  const double scale = font->ttinfo.head_units_per_em && font->info.upm
                           ? double(font->info.upm) / font->ttinfo.head_units_per_em
                           : 1.0;

  // Applied in file order, so the last entry for a glyph wins: class 1 followed by class 3 leaves
  // 3.
  for (const auto& [glyph, cls] : reading.classes) {
    GLYPH* g = font->GetGlyph(glyph);
    // Class 0 never creates anchor data, but it does clear a type set earlier.
    if (cls != 0)
      AnchorsOf(g)->type = cls;
    else if (g->anchors)
      g->anchors->type = 0;
  }
  for (const GDEF_READING::Attachment& a : reading.attachments) {
    // Not null: the parser kept only glyphs that exist, and nothing has removed any since.
    GLYPH* g = font->GetGlyph(a.glyph);
    ANCHORDATA* data = AnchorsOf(g);
    data->anchors.reserve(data->anchors.size() + a.points.size());
    for (uint16 p : a.points) {
      OTANCHOR anchor;
      ANCHORDATA::InitAnchor(&anchor);
      // The name carries the point number, so point 12 becomes "x12".
      std::snprintf(anchor.name, sizeof anchor.name, "x%d", int(p));
      IPOINT at;
      // A point that cannot be found still gets its anchor, placed at the origin, so the number in
      // its name is not lost.
      if (!points->Point(a.glyph, p, true, &at)) at = IPOINT(0, 0);
      anchor.x.value = int16(at.x);
      anchor.y.value = int16(at.y);
      data->anchors.push_back(anchor);
    }
  }
  for (const GDEF_READING::Ligature& l : reading.ligatures) {
    GLYPH* g = font->GetGlyph(l.glyph);
    ANCHORDATA* data = AnchorsOf(g);
    for (const GDEF_READING::Caret& c : l.carets) {
      MMCOORD caret;
      if (c.point >= 0) {
        IPOINT at;
        // Phantom points are not accepted for carets, and a point that is not found gives 0. Only
        // the x is kept.
        caret.value = points->Point(l.glyph, c.point, false, &at) ? int16(at.x) : 0;
        // A point number beyond what an outline may hold names no point.
        caret.point = c.point <= 32767 ? int16(c.point) : int16(-1);
      } else {
        // Only coordinates are scaled, since point positions come from the source already in the
        // outline's units. With 2048 units in the file and 1000 in the font, 1024 becomes 500.
        caret.value = int16(RoundInt(c.value * scale));
      }
      data->carets.push_back(caret);
    }
  }
  return true;
}
