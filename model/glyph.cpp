// GLYPH: construction, copying, destruction and the parts tied to tools.
#include "model/glyph.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "model/bytestream.h"
#include "model/dragstate.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/strings.h"
#include "model/tthcommand.h"
#include "model/viewxform.h"

// Builds, copies and empties glyphs, whose outline is the CONTOUR base and whose other parts, such
// as hints, guides, components, kerning and mask, are owned and copied deeply. One constructor
// reduces a source to a single master, picked or blended part by part, whereas CopyParts takes
// over all masters and serves both CopyFrom and CopyForGeneration. Per-master data must fit the
// glyph's master count: a full copy clears the glyph first if counts differ, and the partial
// assignments do nothing. Byte blocks travel with a length, and DuplicateBytes yields null for
// empty input or a failed allocation, so the length then becomes 0.
HEAPBYTES DuplicateBytes(const uint8* src, int32 n) {
  if (!src || n <= 0) return nullptr;
  HEAPBYTES block(static_cast<uint8*>(std::malloc(size_t(n))));
  if (block) std::memcpy(block.get(), src, size_t(n));
  return block;
}

namespace {

// Replaces an owned C-heap block (and its length) with a copy of another.
void CopyBlock(HEAPBYTES* dst, int32* dstLength, const uint8* src, int32 srcLength) {
  *dst = DuplicateBytes(src, srcLength);
  *dstLength = *dst ? srcLength : 0;
}

void FreeBlock(HEAPBYTES* block, int32* length) {
  block->reset();
  *length = 0;
}

// The source's advances and vertical side bearings, one per master of the
// glyph (a source of the same master count).
void CopyMetrics(GLYPH* g, const GLYPH* src) {
  const int32 n = g->masters;
  // The arrays follow this glyph's master count, and the copies stop at whichever side is shorter.
  if (g->metrics.size() != n) g->metrics.Reset(n);
  if (g->vsb.size() != n) g->vsb.Reset(n);
  std::copy_n(src->metrics.data(), std::min(n, src->metrics.size()), g->metrics.data());
  std::copy_n(src->vsb.data(), std::min(n, src->vsb.size()), g->vsb.data());
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and destruction

// The member initialisers give the empty state of InitParts but for the
// per-master metrics.
GLYPH::GLYPH(int masters) : CONTOUR(masters) {
  kernGlyphs.step = 16;
  const int n = std::clamp(this->masters, 1, kMaxMasters);
  metrics.Reset(n);
  vsb.Reset(n);
}

// Starts as an empty one-master glyph, which is also the result for a null source; CopyFrom then
// takes on the source's master count.
GLYPH::GLYPH(const GLYPH* src) : GLYPH(1) {
  if (src) CopyFrom(src);
}

// Makes a one-master glyph. A negative master blends all masters at wv; otherwise that master is
// picked, and a number past the end means the last one, so 5 of 4 masters gives index 3.
GLYPH::GLYPH(const GLYPH* src, int master, const WEIGHTVECTOR* wv) : GLYPH(1) {
  if (!src) return;
  {
    CONTOUR instance(*src, master, wv);
    Assign(instance);
  }
  const int sm = src->masters;
  // Fixed before master may be changed below, so it stays true without a vector. That is why the
  // later steps test both blend and wv and otherwise fall back to master m.
  const bool blend = master < 0;
  if (blend && !wv) master = 0;  // callers give wv for an instance; stay in range without one
  const int m = blend ? 0 : (master < sm ? master : sm - 1);

  if (src->hints) hints = std::make_unique<GLYPHHINTS>(*src->hints, blend ? -1 : m, wv);
  if (src->guides) guides = std::make_unique<GLYPHGUIDES>(*src->guides, blend ? -1 : m, wv);
  // One column wide, as the result has one master; the rows are filled in further down.
  if (src->kernValues) {
    kernValues = std::make_unique<EXARRAY<int16>>(1);
    kernValues->step = 32;
  }
  if (src->mask) {
    // The mask can have fewer masters than the glyph; its first master then stands in for the
    // missing one.
    mask = std::make_unique<CONTOUR>(*src->mask, blend ? -1 : (m < src->mask->masters ? m : 0), wv);
    maskMetrics.Assign(src->maskMetrics);
  }
  kernGlyphs.Assign(src->kernGlyphs);
  // metrics and vsb stay inline (one master).
  if (src->anchors) {
    anchors = std::make_unique<ANCHORDATA>();
    anchors->Assign(src->anchors.get());
  }
  rpoint = src->rpoint;
  customData = src->customData;
  CopyBlock(&ttProgram, &ttProgramLength, src->ttProgram.get(), src->ttProgramLength);
  drawing = src->drawing;

  if (src->components && src->components->count > 0) {
    ttComponentFlags = src->ttComponentFlags;
    components = std::make_unique<EXARRAY<SEACDATA>>(1);
    for (int i = 0; i < src->components->count; ++i) {
      const SEACDATA& c = src->components->items[i];
      SEACDATA r;
      r.glyph = c.glyph;
      if (blend && wv) {
        // Blending reads a plain array with one entry per master, so the stored shifts and scales
        // are laid out in locals first.
        SPOINT shifts[kMaxMasters];
        DPOINT scales[kMaxMasters];
        c.shift.CopyTo(shifts);
        c.scale.CopyTo(scales);
        wv->Blend(&r.shift[0], shifts);
        r.scale[0].x = wv->BlendDoubleX(&scales[0].x, sizeof(DPOINT));
        r.scale[0].y = wv->BlendDoubleY(&scales[0].y, sizeof(DPOINT));
      } else {
        r.shift[0] = c.shift[m];
        r.scale[0] = c.scale[m];
      }
      components->Append(&r, 1);
    }
  }
  if (src->kernValues) {
    // Counts by the right glyphs, not the value rows: a pair without a row, or without master m,
    // gets 0, so the table ends up as long as kernGlyphs.
    for (int i = 0; i < src->kernGlyphs.count; ++i) {
      int16 v = 0;
      if (i < src->kernValues->count) {
        const int16* vals = src->kernValues->items + size_t(i) * src->kernValues->width;
        if (blend && wv)
          v = static_cast<int16>(wv->BlendX(vals, sizeof(int16)));
        else if (m < src->kernValues->width)
          v = vals[m];
      }
      *kernValues->At(kernValues->count) = v;
    }
  }
  if (blend && wv) {
    // The last argument is the byte distance between masters: a whole SPOINT for the advances,
    // where x and y alternate, but a single int16 for vsb below.
    metrics[0].x = static_cast<int16>(wv->BlendX(&src->metrics[0].x, sizeof(SPOINT)));
    metrics[0].y = static_cast<int16>(wv->BlendY(&src->metrics[0].y, sizeof(SPOINT)));
    vsb[0] = static_cast<int16>(wv->BlendX(src->vsb.data(), sizeof(int16)));
  } else {
    metrics[0] = src->metrics[m];
    vsb[0] = src->vsb[m];
  }
  SetGlyphName(src->GetName());
  SetNote(src->note.get());
  CopyUnicodes(src);
}

// Every part frees itself, also when the node buffer was handed to another
// outline: the parts are this glyph's own either way.
GLYPH::~GLYPH() = default;

void GLYPH::InitParts(int n) {
  if (n < 1) n = 1;
  if (n > kMaxMasters) n = kMaxMasters;
  name.Reset(0);
  unicodeCount = 0;
  unicodes.reset();
  note.reset();
  // SizeMetrics keeps the first entry when n is 1, so the arrays are reset beforehand to keep an
  // old advance from surviving.
  metrics.Reset(1);
  vsb.Reset(1);
  SizeMetrics(n);
  hints.reset();
  guides.reset();
  components.reset();
  anchors.reset();
  auditResults.reset();
  mask.reset();
  maskMetrics.Reset();
  swapped = 0;
  workOutline.reset();
  cellImage.reset();
  cellImageSize = 0;
  ttData.reset();
  ttProgram.reset();
  ttProgramLength = 0;
  state = kStateInitial;
  activeNode = -1;
  activePart = 0;
  activeItem = -1;
  activeItemKind = 0;
  activeItemPart = 0;
  kernValues.reset();
  mark = 0;
  customData.clear();
  drawing.clear();
  drag.reset();
  rpoint = SPOINT();
  ttComponentFlags = 0;
}

// Going down to one master keeps the first master's advance and side bearing; any larger size
// starts afresh, so callers must fill the entries in.
void GLYPH::SizeMetrics(int n) {
  if (n <= 1) {
    // Saved first because Reset does not preserve the contents.
    const SPOINT first = metrics[0];
    const int16 firstVsb = vsb[0];
    metrics.Reset(1);
    vsb.Reset(1);
    metrics[0] = first;
    vsb[0] = firstVsb;
    return;
  }
  metrics.Reset(n);
  vsb.Reset(n);
}

void GLYPH::Clear() {
  customData.clear();
  drawing.clear();
  drag.reset();
  hints.reset();
  guides.reset();
  components.reset();
  anchors.reset();
  auditResults.reset();
  kernValues.reset();
  // Cleared here because InitParts drops the kerning values but does not touch the list of right
  // glyphs.
  kernGlyphs.Clear();
  DeleteMask();
  workOutline.reset();
  note.reset();
  CONTOUR::Clear();
  // The TrueType parts go whatever the swapped state: DropTrueType keeps
  // them while outline and mask are exchanged, and they would be lost.
  ttData.reset();
  FreeBlock(&ttProgram, &ttProgramLength);
  FreeBlock(&cellImage, &cellImageSize);
  unicodes.reset();
  // The glyph ends up with one master whatever it had before; CopyParts relies on its later Assign
  // to bring in the source's count.
  CONTOUR::Init(1);
  InitParts(1);
}

// ---------------------------------------------------------------------------
// Assignments

void GLYPH::CopyComponents(const GLYPH* src) {
  ttComponentFlags = src->ttComponentFlags;
  if (src->components) {
    if (!components) components = std::make_unique<EXARRAY<SEACDATA>>(1);
    components->Assign(*src->components);
  } else {
    components.reset();
  }
}

void GLYPH::CopyKerning(const GLYPH* src) {
  // Has to be noted before Assign overwrites the count. Spare storage is given back only if the
  // list became shorter.
  bool shrink = kernGlyphs.count > src->kernGlyphs.count;
  kernGlyphs.Assign(src->kernGlyphs);
  if (shrink) kernGlyphs.Compact(true);
  if (src->kernValues) {
    if (!kernValues) kernValues = std::make_unique<EXARRAY<int16>>(masters);
    // Rows are addressed as pair times width plus master, so a table made for another master count
    // cannot be reused.
    if (kernValues->width != masters) {
      kernValues.reset();
      kernValues = std::make_unique<EXARRAY<int16>>(masters);
    }
    kernValues->Assign(*src->kernValues);
  } else {
    kernValues.reset();
  }
}

void GLYPH::CopyMask(const GLYPH* src) {
  if (src->mask) {
    if (!mask) mask = std::make_unique<CONTOUR>(1);
    mask->Assign(*src->mask);
    maskWeights.Assign(src->maskWeights);
    maskMetrics.Assign(src->maskMetrics);
  } else {
    DeleteMask();
  }
}

void GLYPH::CopyFrom(const GLYPH* src) { CopyParts(src, true); }

// Leaves out the cell image and the background image, and copies the TrueType record only on
// request.
void GLYPH::CopyForGeneration(const GLYPH* src, bool trueTypeRecord) {
  CopyParts(src, false, trueTypeRecord);
}

void GLYPH::CopyParts(const GLYPH* src, bool pictures, bool trueTypeRecord) {
  // Copying onto itself must stop here: parts are freed below before the source is read and would
  // be lost.
  if (!src || src == this) return;
  // Hints and guides are assigned into existing objects where there are some; clearing first
  // removes those made for another master count.
  if (src->masters != masters) Clear();
  Assign(*src);
  swapped = src->swapped;
  mark = src->mark;
  // The new outline may have fewer nodes than the old one. An index still in range is kept, even
  // though it may now mean a different node.
  if (activeNode >= count) {
    activeNode = -1;
    activePart = 0;
  }
  SetGlyphName(src->GetName());
  SetNote(src->note.get());
  CopyMetrics(this, src);
  if (src->hints) {
    if (!hints) hints = std::make_unique<GLYPHHINTS>(masters);
    hints->Assign(src->hints.get());
  } else {
    hints.reset();
  }
  // Freed in either case, so that a copy without pictures does not keep an image of the former
  // outline.
  FreeBlock(&cellImage, &cellImageSize);
  if (pictures && src->cellImage) {
    CopyBlock(&cellImage, &cellImageSize, src->cellImage.get(), src->cellImageSize);
    cellImageKey = src->cellImageKey;
  }
  if (src->guides) {
    if (!guides) guides = std::make_unique<GLYPHGUIDES>(masters);
    guides->Assign(src->guides.get());
  } else {
    guides.reset();
  }
  anchors.reset();
  if (src->anchors) {
    anchors = std::make_unique<ANCHORDATA>();
    anchors->Assign(src->anchors.get());
  }
  rpoint = src->rpoint;
  CopyComponents(src);
  CopyKerning(src);
  if (pictures && src->image.width > 0 && src->image.height > 0 && src->image.data) {
    src->image.CopyTo(&image);
    imageRect = src->imageRect;
  } else {
    image.Free();
    imageRect.SetEmpty();
  }
  // The copy's TrueType parts replace this glyph's whatever its swapped
  // state (DropTrueType would keep them while swapped and leak them here).
  ttData.reset();
  FreeBlock(&ttProgram, &ttProgramLength);
  // Copying a record read from a font decodes it: a copy that goes
  // without it is spared that.
  if (src->ttData && trueTypeRecord) {
    ttData = std::make_unique<TTGLYPHDATA>();
    ttData->Assign(*src->ttData);
  }
  if (src->ttProgram) CopyBlock(&ttProgram, &ttProgramLength, src->ttProgram.get(), src->ttProgramLength);
  customData = src->customData;
  drawing = src->drawing;
  CopyMask(src);
  AssignBitmaps(src);
  state = src->state;
  CopyUnicodes(src);
  // A drag belongs to the outline that was just replaced, so it is ended rather than copied.
  drag.reset();
}

void GLYPH::AssignWidthAndBytes(const GLYPH* src) {
  if (!src || src->masters != masters) return;
  // Takes the horizontal advances only; the y components keep their values.
  for (int m = 0; m < masters; ++m) metrics[m].x = src->metrics[m].x;
  // Emptied first, so a source without such bytes leaves none behind here.
  if (ttData) ttData->extra.clear();
  if (src->ttData && !src->ttData->extra.empty()) {
    if (!ttData) {
      // A record for the device widths alone: its advances are none.
      ttData = std::make_unique<TTGLYPHDATA>();
      ttData->metricsFor = TTGLYPHDATA::kMetricsGlyph;
    }
    ttData->extra = src->ttData->extra;
  }
}

// Copies only the parts whose bits are set in layers. The sequence of the blocks counts: the side
// bearings are measured on the outline and reference put in before them.
void GLYPH::AssignParts(const GLYPH* src, int layers, int baseGlyph,
                        const EXARRAY<GLYPH*>* glyphs, const EXARRAY<GLYPH*>* srcGlyphs) {
  if (!src || src == this || src->masters != masters) return;
  if (layers & kLayerOutline) {
    Changed();
    Assign(*src);
    if (activeNode >= count) {
      activeNode = -1;
      activePart = 0;
    }
  }
  if (layers & kLayerMask) CopyMask(src);
  if (layers & kLayerGuides) {
    if (src->guides) {
      if (!guides) guides = std::make_unique<GLYPHGUIDES>(masters);
      guides->Assign(src->guides.get());
    } else {
      guides.reset();
    }
  }
  if (layers & kLayerDrawing) drawing = src->drawing;
  if (layers & kLayerBackground) {
    if (src->image.width > 0 && src->image.height > 0 && src->image.data) {
      src->image.CopyTo(&image);
      imageRect = src->imageRect;
    } else {
      image.Free();
    }
  }
  if (layers & kLayerBitmaps) AssignBitmaps(src);
  // Appends to the components already there, so repeated calls add further references.
  if ((layers & kLayerReference) && baseGlyph >= 0) {
    if (!components) components = std::make_unique<EXARRAY<SEACDATA>>(1);
    SEACDATA c;
    c.glyph = baseGlyph;
    components->Append(&c, 1);
  }
  if (layers & (kLayerLeftSidebearing | kLayerRightSidebearing)) {
    for (int m = 0; m < masters; ++m) {
      SRECT bs, b;
      const_cast<GLYPH*>(src)->GetBounds(m, &bs, srcGlyphs, 0.0);
      GetBounds(m, &b, glyphs, 0.0);
      // If the source starts at 50 and this glyph at 30, everything moves by 20 and the advance
      // grows by 20, which leaves the right side bearing as it was.
      if ((layers & kLayerLeftSidebearing) && bs.xmin != b.xmin) {
        int d = int(bs.xmin) - int(b.xmin);
        ShiftHorizontally(m, d);
        metrics[m].x = static_cast<int16>(metrics[m].x + d);
        // The box follows the move because the right side below uses it. An empty box is left
        // alone: shifting its extreme values would overflow 16 bits.
        if (b.xmax >= b.xmin) {
          b.xmin = static_cast<int16>(b.xmin + d);
          b.xmax = static_cast<int16>(b.xmax + d);
        }
      }
      // Gives this glyph the source's right side bearing: advance 600 with xmax 550 leaves 50, so
      // an own xmax of 500 results in an advance of 550.
      if (layers & kLayerRightSidebearing)
        metrics[m].x = static_cast<int16>(src->metrics[m].x - bs.xmax + b.xmax);
    }
  }
  // Comes last, so the source's advances override those computed for the side bearings. The
  // vertical side bearings are copied along with them.
  if (layers & kLayerAdvanceWidth) CopyMetrics(this, src);
}

// Moves master m of the glyph by d units along x: nodes, vertical hints and
// guides, anchors (links follow their nodes).
void GLYPH::ShiftHorizontally(int m, int d) {
  if (d == 0 || m < 0 || m >= masters) return;
  SPOINT delta(static_cast<int16>(d), 0);
  if (count > 0) CONTOUR::Shift(m, &delta, 0, count - 1);
  // Hints lie in rows with one column per master; the width test keeps m inside a table narrower
  // than the glyph.
  if (hints && hints->vHints && m < hints->vHints->width)
    for (int i = 0; i < hints->vHints->count; ++i) {
      SHINT& h = hints->vHints->items[size_t(i) * hints->vHints->width + m];
      h.position = static_cast<int16>(h.position + d);
    }
  if (guides && guides->vGuides && m < guides->vGuides->width)
    for (int i = 0; i < guides->vGuides->count; ++i) {
      SHINT& g = guides->vGuides->items[size_t(i) * guides->vGuides->width + m];
      g.position = static_cast<int16>(g.position + d);
    }
  if (anchors)
    for (int i = 0; i < anchors->AnchorCount(); ++i) {
      MMCOORD& x = anchors->anchors[i].x;
      x.value = static_cast<int16>(x.value + d);
    }
}

// ---------------------------------------------------------------------------
// Parts tied to tools

int GLYPH::MakeWorkOutline(const VIEWXFORM* view) {
  // Replaces an earlier work outline. It holds only the view's master, or the blend at its
  // weights, so tools can use it apart from the stored outline.
  workOutline = std::make_unique<CONTOUR>(*this, view->master, view->weights);
  return workOutline->BuildNodeIndex();
}

void GLYPH::DropWorkOutline() { workOutline.reset(); }

// Writes one row per node and one packed point per column. The caller's list width sets how many
// points are kept; further ones are cut off.
void GLYPH::CollectNodePoints(const VIEWXFORM* view, EXARRAY<int32>* out) {
  out->count = 0;
  if (count > 0) out->Reserve(count);
  const int w = out->width;
  const int m = view->master;
  const WEIGHTVECTOR* wv = view->weights;
  for (int i = 0; i < count; ++i) {
    const NODE* node = GetNode(i);
    if (!node) break;
    // A blend without weights cannot be computed, so no rows are written and the list ends up
    // empty.
    if (m < 0 && !wv) continue;
    int32* e = out->At(out->count);
    // Nodes differ in their number of points; the zeros fill the columns a short one leaves.
    for (int j = 0; j < w; ++j) e[j] = 0;
    int points = node->PointCount();
    for (int j = 0; j < points && j < w; ++j) {
      SPOINT p;
      if (m < 0) {
        wv->Blend(&p, &node->Point(j, 0, masters));
      } else if (m < masters) {
        p = node->Point(j, m, masters);
      }
      // x goes into the low 16 bits and y into the high ones: (1, -1) becomes 0xFFFF0001. Passing
      // through uint16 keeps the sign of a negative x from spilling into y.
      e[j] = int32(uint32(uint16(p.x)) | (uint32(uint16(p.y)) << 16));
    }
  }
  out->Compact(true);
}

void GLYPH::PackDrawing(const EXARRAY<SKETCHRECORD>* records) {
  drawing.clear();
  if (!records || records->count == 0) return;
  BYTESTREAM s;
  s.Create(2048);
  s.growable = 1;
  // The count leads, followed by three integers per record; UnpackDrawing reads them back in this
  // same order.
  s.PutInt(records->count);
  for (int i = 0; i < records->count; ++i) {
    const SKETCHRECORD& r = records->items[i];
    s.PutInt(r.first);
    s.PutInt(r.second);
    s.PutInt(r.third);
  }
  // After an overrun the drawing stays empty, so a cut-off block is not stored.
  if (s.Overrun()) return;
  if (s.data) drawing.assign(s.data, s.data + s.Length());
}

void GLYPH::UnpackDrawing(EXARRAY<SKETCHRECORD>* records) const {
  records->Clear();
  if (drawing.empty()) return;
  const int32 drawingLength = int32(drawing.size());
  BYTESTREAM s;
  s.Attach(const_cast<uint8*>(drawing.data()), drawingLength);
  // Checked against the size before it is used: 30 bytes that claim 500 records are read as 10,
  // and a negative count as none.
  int32 n = s.GetInt();
  // Every record takes at least three bytes: a count beyond that is damage.
  if (n <= 0 || n > drawingLength / 3) n = n > 0 ? drawingLength / 3 : 0;
  for (int i = 0; i < n; ++i) {
    SKETCHRECORD r;
    r.first = s.GetInt();
    r.second = s.GetInt();
    r.third = static_cast<int16>(s.GetInt());
    records->Append(&r, 1);
  }
}

// Returns 1 only if there was a picture to remove, which tells the caller whether anything
// changed.
int GLYPH::DropImage() {
  if (image.width == 0 || image.height == 0 || !image.data) return 0;
  image.Free();
  imageRect.SetEmpty();
  return 1;
}

void GLYPH::ResetActiveNode() {
  activeNode = -1;
  activePart = 0;
  activeItem = -1;  // the second index
  activeItemPart = 0;
}

// The command list of a glyph's stored hinting program.
void TTH_BASIC_INTERPRETER::LoadFromGlyph(const GLYPH* glyph) {
  if (!glyph) return;
  // Commands of a glyph loaded earlier go first; with a null glyph the return above leaves them in
  // place.
  Clear();
  LoadProgram(glyph->ttProgram.get(), glyph->ttProgramLength, 0);
}
