/*
 * Stores a glyph's guides and its anchor data, and moves both to and from a byte stream. Guides
 * lie in two lists, one for each direction, whose rows hold one entry per master; the row width is
 * fixed when the lists are made, so changing the master count means making new lists. Blending
 * with a weight vector reduces a row to a single guide, both for a one-master copy and for hit
 * testing. The readers check a count against the bytes left before looping on it, and mark the
 * stream overrun when it does not fit. Anchor marks have a body of their own, matched to the
 * anchors by index, so the anchors must be in place before the marks are read.
 */
#include "model/guides.h"

#include <cstring>
#include <vector>

#include "model/bytestream.h"
#include "model/screenmap.h"
#include "model/viewxform.h"
#include "model/weightvector.h"

namespace {

int ClampMasters(int m) { return m < 1 ? 1 : m > kMaxHintMasters ? kMaxHintMasters : m; }

// The stride is counted in int16 units: callers pass 2 to step over position and width pairs to
// the same field of the next master. Positions 100 and 200 with weights 0.25 and 0.75 give 175.
// Masters without a weight add nothing.
int16 BlendValues(const int16* values, int stride, int masters, const double* weights,
                  int weightCount) {
  int n = masters < weightCount ? masters : weightCount;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += double(values[i * stride]) * weights[i];
  return RoundShort(sum);
}

// Only reports the result; unlike a failed read it leaves the overrun flag alone, so callers set
// it themselves.
bool CountFits(BYTESTREAM* s, int32 count, int64 minBytes) {
  if (s->Overrun() || count < 0) return false;
  int64 left = s->data ? int64(s->size) - s->Length() : 0;
  return int64(count) * minBytes <= left;
}

}  // namespace

// The guide's width acts as a slope in ten-thousandths. With position 20 and width 1000, coord 500
// gives 20 + 500 * 0.0001 * 1000 = 70. Width 0 is a straight guide at its position.
int ScaleCoord(const SHINT* guide, int coord) {
  if (!guide) return 0;
  if (guide->width == 0) return guide->position;
  return guide->position + RoundInt(coord * 0.0001 * guide->width);
}

// ---- GLYPHGUIDES ----

GLYPHGUIDES::GLYPHGUIDES(int masterCount) { ResetLists(masterCount); }

// Makes a one-master copy. A master of 0 or more picks that master's entries, and a negative one
// blends them with wv; with neither, the lists stay empty.
GLYPHGUIDES::GLYPHGUIDES(const GLYPHGUIDES& src, int master, const WEIGHTVECTOR* wv) {
  ResetLists(1);
  if (master < 0 && !wv) return;
  for (int dir = 1; dir <= 2; ++dir) {
    const EXARRAY<SHINT>* from = src.Guides(dir);
    for (int i = 0; i < from->count; ++i) {
      const SHINT* g = from->items + size_t(i) * src.masters;
      SHINT v{0, 0};
      if (master >= 0) {
        // A master the source lacks yields a guide of 0, 0 and not a gap, so guide indexes stay
        // the same as in the source.
        if (master < src.masters) v = g[master];
      } else {
        const double* w = dir == 1 ? wv->y : wv->x;
        v.position = BlendValues(&g[0].position, 2, src.masters, w, wv->count);
        v.width = BlendValues(&g[0].width, 2, src.masters, w, wv->count);
      }
      Guides(dir)->Append(&v, 1);
    }
  }
}

// The old lists are destroyed, so pointers obtained from Guide or Guides before this call must not
// be used after it.
void GLYPHGUIDES::ResetLists(int masterCount) {
  masters = ClampMasters(masterCount);
  hGuides = std::make_unique<EXARRAY<SHINT>>(masters);
  vGuides = std::make_unique<EXARRAY<SHINT>>(masters);
}

// Returns the row's first master; the entries for the others follow it directly.
SHINT* GLYPHGUIDES::Guide(int dir, int i) const {
  EXARRAY<SHINT>* list = Guides(dir);
  if (!list || i < 0 || i >= list->count) return nullptr;
  return list->items + size_t(i) * masters;
}

void GLYPHGUIDES::Assign(const GLYPHGUIDES* src) {
  // Needed because ResetLists would destroy the source's lists before they were copied.
  if (src == this) return;
  // A null source empties the lists but keeps the present master count.
  if (!src) {
    hGuides->Clear();
    vGuides->Clear();
    return;
  }
  ResetLists(src->masters);
  hGuides->Assign(*src->hGuides);
  vGuides->Assign(*src->vGuides);
}

std::unique_ptr<GLYPHGUIDES> GLYPHGUIDES::DoubleMasters() const {
  // Refused here because the constructor would clamp the count, and the rows would then be
  // narrower than twice the source.
  if (masters * 2 > kMaxHintMasters) return nullptr;
  auto out = std::make_unique<GLYPHGUIDES>(masters * 2);
  for (int dir = 1; dir <= 2; ++dir) {
    DoubleStemRows(*Guides(dir), masters, out->Guides(dir));
  }
  return out;
}

std::unique_ptr<GLYPHGUIDES> GLYPHGUIDES::InterpolateMasters(int count, const IPOINT* pairs,
                                                     double t) const {
  if (count < 1 || count > kMaxHintMasters || !pairs) return nullptr;
  auto out = std::make_unique<GLYPHGUIDES>(count);
  for (int dir = 1; dir <= 2; ++dir) {
    InterpolateStemRows(*Guides(dir), masters, count, pairs, t, out->Guides(dir));
  }
  return out;
}

// Gives the index of the first guide in list order that is near the point, or -1. The guide's
// coordinate is handed back in glyph units, not view units.
int GLYPHGUIDES::HitGuide(const VIEWXFORM* view, int tolerance, const IPOINT* pt, int dir,
                          int* coord) const {
  if (!view || !pt || !(view->flags & VIEWXFORM::kShowGuides)) return -1;
  const EXARRAY<SHINT>* list = Guides(dir);
  if (!list) return -1;
  // Without a map the point is taken to be in glyph units already.
  IPOINT font = view->map ? view->map->ToGlyph(pt->x, pt->y) : *pt;
  for (int i = 0; i < list->count; ++i) {
    const SHINT* g = list->items + size_t(i) * masters;
    SHINT v;
    if (view->master >= 0) {
      if (view->master >= masters) continue;
      v = g[view->master];
    } else {
      if (!view->weights) continue;
      const double* w = dir == 1 ? view->weights->y : view->weights->x;
      v.position = BlendValues(&g[0].position, 2, masters, w, view->weights->count);
      v.width = BlendValues(&g[0].width, 2, masters, w, view->weights->count);
    }
    // The guide is evaluated at the point's coordinate along it, so a sloped guide is hit where it
    // passes the point and not at its base position.
    int c = ScaleCoord(&v, dir == 1 ? font.x : font.y);
    if (view->NearEdge(c, *pt, dir, tolerance)) {
      if (coord) *coord = c;
      return i;
    }
  }
  return -1;
}

// The master count is not written, so Read has to run on an object made with the same count.
bool GLYPHGUIDES::Write(BYTESTREAM* s) const {
  if (!s) return false;
  for (int dir = 1; dir <= 2; ++dir) {
    const EXARRAY<SHINT>* list = Guides(dir);
    s->PutInt(list->count);
    for (int i = 0; i < list->count; ++i)
      for (int m = 0; m < masters; ++m) {
        const SHINT& g = list->items[size_t(i) * masters + m];
        s->PutInt(g.position);
        s->PutInt(g.width);
      }
  }
  return !s->Overrun();
}

bool GLYPHGUIDES::Read(BYTESTREAM* s) {
  if (!s) return false;
  hGuides->Clear();
  vGuides->Clear();
  for (int dir = 1; dir <= 2; ++dir) {
    int32 n = s->GetInt();
    // A guide takes two integers per master of at least one byte each: 3 guides with two masters
    // need 12 bytes.
    if (!CountFits(s, n, 2 * int64(masters))) {
      s->overrun = true;
      break;
    }
    EXARRAY<SHINT>* list = Guides(dir);
    list->Extend(n - 1);
    for (int32 i = 0; i < n; ++i) {
      SHINT v[kMaxHintMasters];
      for (int m = 0; m < masters; ++m) {
        v[m].position = int16(s->GetInt());
        v[m].width = int16(s->GetInt());
      }
      list->Append(v, 1);
    }
  }
  // A cut body drops both lists, so no half-read set of guides remains.
  if (s->Overrun()) {
    hGuides->Clear();
    vGuides->Clear();
    return false;
  }
  return true;
}

// ---- MMCOORD ----

void MMCOORD::Write(BYTESTREAM* s) const {
  s->PutInt(value);
  s->PutInt(point);
}

void MMCOORD::Read(BYTESTREAM* s) {
  *this = MMCOORD();
  value = int16(s->GetInt());
  point = int16(s->GetInt());
}

// ---- ANCHORDATA ----

ANCHORDATA::ANCHORDATA() = default;

ANCHORDATA::~ANCHORDATA() = default;

void ANCHORDATA::InitAnchor(OTANCHOR* anchor) {
  if (anchor) *anchor = OTANCHOR();
}

void ANCHORDATA::Clear() {
  anchors.clear();
  carets.clear();
  points.clear();
}

void ANCHORDATA::TruncateCarets(int count) {
  if (count < 0) count = 0;
  // Only ever shortens the list; a larger count changes nothing.
  if (count < CaretCount()) carets.resize(size_t(count));
}

int ANCHORDATA::FindAnchor(const char* name, bool ignoreNumber) const {
  if (!name) return -1;
  for (int i = 0; i < AnchorCount(); ++i) {
    const char* n = anchors[i].name;
    size_t len = strnlen(n, 63);
    if (ignoreNumber) {
      if (len == 0) continue;
      size_t k = len;
      while (k > 0 && n[k - 1] >= '0' && n[k - 1] <= '9') --k;
      // Trailing digits are dropped from the stored name only, so "top" finds "top1" but "top1"
      // does not. A stored name made up entirely of digits is compared whole.
      if (k > 0) len = k;
      if (std::strncmp(name, n, len) == 0 && strnlen(name, 63) == len) return i;
    } else if (std::strncmp(name, n, 63) == 0) {
      return i;
    }
  }
  return -1;
}

void ANCHORDATA::Assign(const ANCHORDATA* src) {
  if (src == this) return;
  Clear();
  Reset();
  if (!src) return;
  type = src->type;
  points = src->points;
  anchors = src->anchors;
  carets = src->carets;
}

// A glyph of n parts has n - 1 carets. The result is the caret count before the call when carets
// are kept or cut, and 0 when some were added.
int ANCHORDATA::SetCaretCount(int parts, int width) {
  const int c = CaretCount();
  if (parts == c + 1) return c;
  if (parts < c + 1) {
    TruncateCarets(parts - 1);
    return c;
  }
  int last = c ? carets[c - 1].value : 0;
  // At least two parts are missing here, so the divisor is 2 or more. New carets divide the space
  // from the last caret to width: with none, 3 parts and width 900 the step is 300 and carets land
  // at 300 and 600.
  int step = (width - last) / (parts - c);
  for (int i = 1; i <= parts - c - 1; ++i) {
    MMCOORD caret;
    caret.value = int16(last + step * i);
    carets.push_back(caret);
  }
  return 0;
}

bool ANCHORDATA::Write(BYTESTREAM* s) const {
  if (!s) return false;
  s->PutInt(type);
  s->PutInt(AnchorCount());
  for (int i = 0; i < AnchorCount(); ++i) {
    const OTANCHOR& a = anchors[i];
    char name[64];
    std::memcpy(name, a.name, 63);
    // The copy is always terminated, even when the stored name fills all 63 characters.
    name[63] = 0;
    s->PutString(name);
    a.x.Write(s);
    a.y.Write(s);
  }
  s->PutInt(CaretCount());
  for (int i = 0; i < CaretCount(); ++i) carets[i].Write(s);
  s->PutInt(int32(points.size()));
  for (int16 v : points) s->PutInt(v);
  return !s->Overrun();
}

bool ANCHORDATA::Read(BYTESTREAM* s) {
  if (!s) return false;
  Clear();
  type = uint16(s->GetInt());
  bool ok = true;
  int32 a = s->GetInt();
  if (!CountFits(s, a, 5)) ok = false;
  for (int32 i = 0; ok && i < a; ++i) {
    OTANCHOR anchor;
    InitAnchor(&anchor);
    s->GetString(anchor.name, 63);
    anchor.x.Read(s);
    anchor.y.Read(s);
    if (s->Overrun()) ok = false;
    else anchors.push_back(anchor);
  }
  // After a failure no further counts are read, and control falls through to the common cleanup.
  int32 c = ok ? s->GetInt() : 0;
  if (ok && !CountFits(s, c, 2)) ok = false;
  for (int32 i = 0; ok && i < c; ++i) {
    MMCOORD caret;
    caret.Read(s);
    carets.push_back(caret);
  }
  int32 p = ok ? s->GetInt() : 0;
  if (ok && !CountFits(s, p, 1)) ok = false;
  for (int32 i = 0; ok && i < p; ++i) {
    points.push_back(int16(s->GetInt()));
  }
  // Damage in one list discards all three, and the stream is marked so that the caller's later
  // reads see it too.
  if (!ok || s->Overrun()) {
    s->overrun = true;
    Clear();
    Reset();
    return false;
  }
  return true;
}

bool ANCHORDATA::WriteMarks(BYTESTREAM* s) const {
  if (!s) return false;
  s->PutInt(AnchorCount());
  for (int i = 0; i < AnchorCount(); ++i) {
    s->PutInt(anchors[i].mark);
    s->PutInt(anchors[i].data);
  }
  return !s->Overrun();
}

bool ANCHORDATA::ReadMarks(BYTESTREAM* s) {
  if (!s) return false;
  int32 a = s->GetInt();
  // This check also comes before the reserve, so a damaged count cannot ask for a huge allocation.
  if (!CountFits(s, a, 2)) {
    s->overrun = true;
    return false;
  }
  // Read whole before applying, so that a cut body changes nothing.
  std::vector<std::pair<uint16, int32>> marks;
  marks.reserve(size_t(a));
  for (int32 i = 0; i < a; ++i) {
    uint16 mark = uint16(s->GetInt());
    int32 data = s->GetInt();
    marks.emplace_back(mark, data);
  }
  if (s->Overrun()) return false;
  // Entries beyond the present anchors are ignored, and anchors beyond the entries keep their
  // marks.
  for (int32 i = 0; i < a && i < AnchorCount(); ++i) {
    anchors[i].mark = marks[size_t(i)].first;
    anchors[i].data = marks[size_t(i)].second;
  }
  return true;
}
