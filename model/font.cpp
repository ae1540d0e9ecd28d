// FONT: construction, destruction, the change hook, and the font-wide
// values computed from the glyphs (bounding box, average width) with the
// dimension and zone look-ups of the glyph window.
#include "model/font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "model/codepage.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/exportsettings.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/otdata.h"
#include "model/pointbounds.h"
#include "model/strings.h"
#include "model/undostore.h"
#include "model/viewxform.h"

int32 FONT::liveCount = 0;

int32 FONT::LiveCount() { return liveCount; }

FONT::FONT(bool withEncoding) {
  ++liveCount;
  glyphs = std::make_unique<GLYPHLIST>(1);
  if (withEncoding) encoding = std::make_unique<ENCODING>();
  axis = std::make_unique<MM_DESIGN>();
  undo = std::make_unique<UNDOSTORE>();
  cellMap = std::make_unique<EXARRAY<int32>>(1);
  cellMap->fill = -1;
  ttinfo.SetDefaults(2048);
  if (encoding) ENCODINGLIST::LoadByNumber(encoding.get(), ENCODINGLIST::kEncodingStandard, false);
}

FONT::~FONT() {
  --liveCount;
  DeleteAllGlyphs();
  glyphs.reset();
  FreeGlyphOrderMap();
}

void FONT::DeleteAllGlyphs() {
  if (!glyphs) return;
  if (!changeHook) {
    // Nobody to tell: the glyphs go last first, so that the heap mostly
    // takes each freed block back at its free end instead of merging it into
    // the free block below (the parts of a big font's glyphs lie in the
    // order they were read).
    for (int32 i = glyphs->count - 1; i >= 0; --i) glyphs->DeleteAt(i);
  } else {
    // The hook may look at the font while it is told; each glyph goes after
    // its own notice.
    for (int32 i = 0; i < glyphs->count; ++i) {
      NotifyGlyphRemoved(i);
      glyphs->DeleteAt(i);
    }
  }
  glyphs->Clear();
  ClearNameIndex();
}

int FONT::NotifyGlyphRemoved(int32 index) {
  return changeHook ? changeHook(kHookGlyphRemoved, this, static_cast<intptr_t>(index)) : 0;
}

int FONT::NotifyGlyphsRenumbered(const int32* map) {
  return changeHook ? changeHook(kHookGlyphsRenumbered, this, reinterpret_cast<intptr_t>(map))
                    : 0;
}

int FONT::NotifyGlyphMoved(int32 from, int32 to) {
  if (!changeHook) return 0;
  int32 pair[2] = {from, to};
  return changeHook(kHookGlyphMoved, this, reinterpret_cast<intptr_t>(pair));
}

const char* FONT::GetFullName() const {
  return info.full_name ? info.full_name.get() : info.font_name.get();
}

GLYPH* FONT::GetGlyph(int32 i) const {
  if (!glyphs || i < 0 || i >= glyphs->count) return nullptr;
  return glyphs->items[i];
}

int32 FONT::Masters() const { return axis ? axis->masterCount : 1; }

// ---------------------------------------------------------------------------
// Information

void FONT::GetWeightNameAtInstance(char* buffer, size_t size, const WEIGHTVECTOR* wv) const {
  if (!buffer || size == 0) return;
  const char* result = "normal";
  if (info.weight) {
    if (strcasecmp(info.weight.get(), "all") == 0) {
      result = wv && ForceBoldAtInstance(masterSet, *wv) ? "bold" : "normal";
    } else {
      result = info.weight.get();
    }
  }
  std::snprintf(buffer, size, "%s", result);
}

void FONT::GetMasterRange(int master, int* first, int* last) const {
  if (master == -1) {
    *first = 0;
    *last = Masters() - 1;
  } else {
    *first = *last = master;
  }
}

int32 FONT::GetDimension(int master, int kind) const {
  if (master < 0 || master >= kMaxMasters) return 0;
  const MASTER_INFO& m = masterSet.masters[master];
  switch (kind) {
    case kDimAscender: return m.ascender;
    case kDimDescender: return m.descender;
    case kDimXHeight: return m.x_height;
    case kDimCapHeight: return m.cap_height;
    default: return 0;
  }
}

int FONT::HitDimension(const VIEWXFORM* view, const IPOINT* point) const {
  if (!view || !point) return -1;
  if (!(view->flags & VIEWXFORM::kShowVerticalMetrics) || view->master < 0 ||
      view->master >= kMaxMasters)
    return -1;
  for (int kind = kDimAscender; kind <= kDimCapHeight; ++kind)
    if (view->NearEdge(GetDimension(view->master, kind), *point, 1, 4)) return kind;
  return -1;
}

int FONT::HitZone(const VIEWXFORM* view, int tolerance, const IPOINT* point) const {
  if (!view || !point) return -1;
  if (!(view->flags & VIEWXFORM::kShowZones) || view->master < 0 || view->master >= kMaxMasters)
    return -1;
  const MASTER_INFO& m = masterSet.masters[view->master];
  int blues = std::clamp<int32>(info.blue_values_num, 0, 14);
  int others = std::clamp<int32>(info.other_blues_num, 0, 10);
  for (int i = 0; i < blues; ++i)
    if (view->NearEdge(m.blue_values[i], *point, 1, tolerance)) return i;
  for (int i = 0; i < others; ++i)
    if (view->NearEdge(m.other_blues[i], *point, 1, tolerance)) return blues + i;
  return -1;
}

int32 FONT::GetZoneValue(int master, int zone) const {
  if (master < 0 || master >= kMaxMasters || zone < 0) return 0;
  const MASTER_INFO& m = masterSet.masters[master];
  int blues = std::clamp<int32>(info.blue_values_num, 0, 14);
  int others = std::clamp<int32>(info.other_blues_num, 0, 10);
  if (zone < blues) return m.blue_values[zone];
  if (zone < blues + others) return m.other_blues[zone - blues];
  return 0;
}

namespace {

bool IsEmptyBox(const SRECT& r) { return r.xmin > r.xmax || r.ymin > r.ymax; }

void UnionBox(SRECT* acc, const SRECT& r) {
  if (IsEmptyBox(r)) return;
  acc->xmin = std::min(acc->xmin, r.xmin);
  acc->ymin = std::min(acc->ymin, r.ymin);
  acc->xmax = std::max(acc->xmax, r.xmax);
  acc->ymax = std::max(acc->ymax, r.ymax);
}

// The box of every point of the glyph's own nodes in master m.
SRECT OwnPointBounds(const GLYPH& g, int m) {
  SRECT box;
  AddMasterPoints(g, m, &box);
  return box;
}

// A component's placement maps each coordinate through a rounding that
// never changes the order of two coordinates (mirrored for a negative
// scale), so the placed box is the placement of the base's box, as long
// as no placed coordinate leaves 16 bits. False when it may.
bool PlaceAxis(int16 low, int16 high, double scale, int16 shift, int16* outLow, int16* outHigh) {
  if (!std::isfinite(scale)) return false;
  const int64 a = int64(RoundInt(low * scale)) + shift;
  const int64 b = int64(RoundInt(high * scale)) + shift;
  const int64 lo = std::min(a, b), hi = std::max(a, b);
  if (lo < -32768 || hi > 32767) return false;
  *outLow = int16(lo);
  *outHigh = int16(hi);
  return true;
}

// The box of master m of component c whose base has the box `from`; false
// when it has to be measured on the placed copy.
bool PlaceBox(const SRECT& from, const SEACDATA& c, int m, SRECT* out) {
  if (IsEmptyBox(from)) {
    out->SetEmpty();
    return true;
  }
  return PlaceAxis(from.xmin, from.xmax, c.scale[m].x, c.shift[m].x, &out->xmin, &out->xmax) &&
         PlaceAxis(from.ymin, from.ymax, c.scale[m].y, c.shift[m].y, &out->ymin, &out->ymax);
}

}  // namespace

void FONT::CalcBoundingBox(int master, bool applyTrueType, bool scaleTo1000,
                           const std::vector<std::optional<SRECT>>* measured) {
  int first, last;
  GetMasterRange(master, &first, &last);
  first = std::max(first, 0);
  last = std::min(last, kMaxMasters - 1);
  double scale = scaleTo1000 && info.upm ? 1000.0 / info.upm : 1.0;
  for (int m = first; m <= last; ++m) {
    int16* b = masterSet.masters[m].bbox;
    b[0] = b[1] = 32767;
    b[2] = b[3] = -32767;
  }
  // The box of each glyph's own points is measured once per master: a
  // glyph that many composites use is not measured again for each.
  const int32 n = GlyphCount();
  std::vector<SRECT> own(size_t(std::max<int32>(n, 0)));
  for (int m = first; m <= last; ++m) {
    for (int32 i = 0; i < n; ++i) {
      const GLYPH* g = glyphs->items[i];
      if (m == 0 && measured && size_t(i) < measured->size() && (*measured)[size_t(i)])
        own[size_t(i)] = g ? *(*measured)[size_t(i)] : SRECT();
      else
        own[size_t(i)] = g && m < g->masters ? OwnPointBounds(*g, m) : SRECT();
    }
    for (int32 i = 0; i < n; ++i) {
      GLYPH* g = glyphs->items[i];
      if (!g || m >= g->masters) continue;
      SRECT box = own[size_t(i)];
      for (int c = 0; g->components && c < g->components->count; ++c) {
        const SEACDATA& sd = g->components->items[c];
        const GLYPH* base = sd.glyph >= 0 && sd.glyph < n ? glyphs->items[sd.glyph] : nullptr;
        if (!base) continue;
        // A base shown with its mask, or one of fewer masters, is measured
        // on its placed copy, as the glyph window measures it.
        SRECT placed;
        if (base->swapped || m >= base->masters ||
            !PlaceBox(own[size_t(sd.glyph)], sd, m, &placed)) {
          std::unique_ptr<GLYPH> built = sd.BuildGlyph(glyphs.get());
          if (!built) continue;
          VIEWXFORM view;
          view.master = m;
          built->GetFullViewBounds(&view, &placed, nullptr, 0, 0);
        }
        UnionBox(&box, placed);
      }
      if (IsEmptyBox(box)) continue;  // nothing drawn
      int16* b = masterSet.masters[m].bbox;  // x min, y min, x max, y max
      auto s = [scale](int16 v) { return RoundShort(v * scale); };
      b[0] = std::min(b[0], s(box.xmin));
      b[1] = std::min(b[1], s(box.ymin));
      b[2] = std::max(b[2], s(box.xmax));
      b[3] = std::max(b[3], s(box.ymax));
    }
  }
  if (!applyTrueType) return;
  bool useOS2;
  if (exportSettings && (exportFlags & kExportOwnSettings))
    useOS2 = exportSettings->T1UseOS2 != 0;
  else
    useOS2 = g_options && g_options->exportSettings.T1UseOS2 != 0;
  if (!useOS2 || ttinfo.os2_us_win_ascent == 0 || ttinfo.head_units_per_em == 0) return;
  double k = 1000.0 / ttinfo.head_units_per_em;
  for (int m = first; m <= last; ++m) {
    masterSet.masters[m].bbox[3] = RoundShort(ttinfo.os2_us_win_ascent * k);
    masterSet.masters[m].bbox[1] = static_cast<int16>(-RoundShort(ttinfo.os2_us_win_descent * k));
  }
}

namespace {
// The weighting of the OS/2 average character width: a-z, then space.
constexpr int kWidthWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6,  35, 20, 56,
                                   56, 17, 4,  49, 56, 71,  31, 10, 18, 3,  18, 2,  166};

int WidthWeightOf(const char* name) {
  if (!name) return -1;
  if (name[0] >= 'a' && name[0] <= 'z' && name[1] == 0) return kWidthWeights[name[0] - 'a'];
  if (std::strcmp(name, "space") == 0) return kWidthWeights[26];
  return -1;
}
}  // namespace

void FONT::CalcAverageWidth(int master) {
  int first, last;
  GetMasterRange(master, &first, &last);
  first = std::max(first, 0);
  last = std::min(last, kMaxMasters - 1);
  if (last < first) return;
  int64 sum[kMaxMasters] = {};
  int64 weighted[kMaxMasters] = {};
  int32 weightTotal = 0;
  int32 existing = 0;
  // The maximum is measured afresh: a glyph made narrower or deleted since
  // the last pass must not keep its old width here.
  for (int m = first; m <= last; ++m) masterSet.masters[m].maximumWidth = 0;
  for (int32 i = 0; i < GlyphCount(); ++i) {
    const GLYPH* g = glyphs->items[i];
    if (!g) continue;
    ++existing;
    int w = WidthWeightOf(g->GetName());
    if (w >= 0) weightTotal += w;
    for (int m = first; m <= last; ++m) {
      int32 advance = m < g->masters ? g->metrics[m].x : 0;
      MASTER_INFO& mi = masterSet.masters[m];
      mi.maximumWidth = std::max(mi.maximumWidth, advance);
      sum[m] += advance;
      if (w >= 0) weighted[m] += int64(w) * advance;
    }
  }
  for (int m = first; m <= last; ++m) {
    MASTER_INFO& mi = masterSet.masters[m];
    if (weightTotal == 1000)
      mi.averageWidth = static_cast<int32>(weighted[m] / 1000);
    else
      mi.averageWidth = existing ? static_cast<int32>(sum[m] / existing) : 0;
  }
}

// ---------------------------------------------------------------------------
// The chart state of a font, for the native file

void CHARTSTATE::FromFont(const FONT* font, int32 chartSelection) {
  flags = 0;
  if (font && font->IsUnicodeChart()) flags |= kUnicodeChart;
  if (font && font->chartMode == kChartCodepage) flags |= kCodepageChart;
  codepageCount = CodepageCount();
  encodingCount = ENCODINGLIST::Count();
  selection = chartSelection;
}
