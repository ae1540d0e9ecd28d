// Glyph programs and hint subroutines of a Type 1 font being written.
#include "formats/postscript/t1glyphprog.h"

#include <algorithm>

#include "formats/postscript/t1charstring.h"
#include "model/contour.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "outline/curveconv.h"

namespace {

// Nested components deeper than this are left as they are (they can only
// come from a damaged font that refers to itself).
constexpr int kMaxComponentDepth = 16;

int32 SideBearing(GLYPH* g, int m, const EXARRAY<GLYPH*>* glyphs) {
  SRECT r;
  g->GetBounds(m, &r, glyphs, 0.0);
  if (r.xmin > r.xmax) return 0;  // nothing drawn
  return r.xmin;
}

// A copy of what a glyph's program is made from: the outline, metrics,
// hints, components and state, none of the editor's or TrueType's parts.
// A glyph shown with its mask is copied whole, for the mask to go back.
std::unique_ptr<GLYPH> OutputCopy(const GLYPH* src) {
  if (src->swapped) return std::make_unique<GLYPH>(src);
  auto g = std::make_unique<GLYPH>(src->masters);
  g->Assign(*src);
  const int32 n = g->masters;
  if (g->metrics.size() != n) g->metrics.Reset(n);
  if (g->vsb.size() != n) g->vsb.Reset(n);
  std::copy_n(src->metrics.data(), std::min(n, src->metrics.size()), g->metrics.data());
  std::copy_n(src->vsb.data(), std::min(n, src->vsb.size()), g->vsb.data());
  if (src->hints) {
    g->hints = std::make_unique<GLYPHHINTS>(n);
    g->hints->Assign(src->hints.get());
  }
  g->ttComponentFlags = src->ttComponentFlags;
  if (src->components) {
    g->components = std::make_unique<EXARRAY<SEACDATA>>(1);
    g->components->Assign(*src->components);
  }
  g->state = src->state;
  return g;
}

}  // namespace

// One entry of a hint set: direction (1 horizontal, 2 vertical) and the
// index into that direction's hint table.
struct T1GLYPHPROGRAMS::SETENTRY {
  int dir;
  int index;
};

struct T1GLYPHPROGRAMS::WORK {
  // What the program is made from: the source glyph itself where output
  // takes it as it is, else owned, a copy changed for output.
  GLYPH* glyph = nullptr;
  std::unique_ptr<GLYPH> owned;
  bool seac = false;
  int baseCode = 0;
  int accentCode = 0;
  // The outline was changed for output (quadratic splines raised, open
  // contours left out): the replacement points no longer fit its nodes.
  bool dropReplacement = false;
  // Quadratic splines were raised to cubic curves (the costly step).
  bool raised = false;
  // ReadyOutline made the outline ready for output.
  bool ready = false;
  // CopyWork filled this record (a slot of readied_ that holds a work).
  bool made = false;
};

T1GLYPHPROGRAMS::T1GLYPHPROGRAMS(const FONT* font, int masters, const WEIGHTVECTOR* weights,
                                 const ENCODING* seacEncoding, bool subset, uint16 flags)
    : font_(font),
      masters_(std::clamp(masters, 1, T1_MAX_MASTERS)),
      seacEncoding_(seacEncoding),
      subset_(subset),
      flags_(flags) {
  if (!font_ || !font_->glyphs) return;
  const EXARRAY<GLYPH*>* glyphs = font_->glyphs.get();
  if (masters_ == 1 && font_->Masters() > 1) {
    // An instance: every glyph blended once, so that composites, bounds and
    // side bearings are all taken at the same weights.
    const WEIGHTVECTOR* wv = weights ? weights : &font_->info.weight_vector;
    ownedInstances_.resize(size_t(glyphs->count));
    for (int32 i = 0; i < glyphs->count; ++i) {
      const GLYPH* g = glyphs->items[i];
      std::unique_ptr<GLYPH>& inst = ownedInstances_[size_t(i)];
      if (g) {
        if (g->swapped) {
          GLYPH real(g);
          real.SwapMask(0);
          inst = std::make_unique<GLYPH>(&real, -1, wv);
        } else {
          inst = std::make_unique<GLYPH>(g, -1, wv);
        }
      }
      *instances_.At(i) = inst.get();
    }
    source_ = &instances_;
  } else {
    source_ = glyphs;
  }
  const size_t n = size_t(source_->count);
  blockIndex_.assign(n, -1);
  blockLength_.assign(n, 0);
  listIndex_.assign(n, -1);
  readied_.resize(n);
  // An instance's glyphs have one master.
  boxMasters_ = source_ == glyphs ? std::clamp<int>(font_->Masters(), 1, T1_MAX_MASTERS) : 1;
  boxes_.resize(n * size_t(boxMasters_));
  boxKnown_.assign(n * size_t(boxMasters_), false);
  sides_.resize(n * size_t(masters_));
  sideKnown_.assign(n, false);
}

SRECT T1GLYPHPROGRAMS::SourceBounds(int32 g, int m) {
  SRECT r;
  r.SetEmpty();
  if (!source_ || g < 0 || g >= source_->count || m < 0 || !source_->items[g]) return r;
  GLYPH* glyph = source_->items[g];
  if (m >= boxMasters_) {
    glyph->GetBounds(m, &r, source_, 0.0);
    return r;
  }
  const size_t at = size_t(g) * size_t(boxMasters_) + size_t(m);
  if (!boxKnown_[at]) {
    glyph->GetBounds(m, &boxes_[at], source_, 0.0);
    boxKnown_[at] = true;
  }
  return boxes_[at];
}

void T1GLYPHPROGRAMS::SideBearings(int32 g, const WORK& w, int32* sbx) {
  const int gm = w.glyph->masters;
  auto mm = [gm](int m) { return m < gm ? m : 0; };
  if (!w.owned) {
    // Read in place, without components: the source's own box.
    for (int m = 0; m < masters_; ++m) {
      const SRECT r = SourceBounds(g, mm(m));
      sbx[m] = r.xmin > r.xmax ? 0 : r.xmin;
    }
    return;
  }
  const bool kept = g >= 0 && size_t(g) < sideKnown_.size();
  const size_t at = kept ? size_t(g) * size_t(masters_) : 0;
  if (kept && sideKnown_[size_t(g)]) {
    std::copy_n(sides_.begin() + std::ptrdiff_t(at), masters_, sbx);
    return;
  }
  for (int m = 0; m < masters_; ++m) sbx[m] = SideBearing(w.glyph, mm(m), nullptr);
  if (kept) {
    std::copy_n(sbx, masters_, sides_.begin() + std::ptrdiff_t(at));
    sideKnown_[size_t(g)] = true;
  }
}

T1GLYPHPROGRAMS::~T1GLYPHPROGRAMS() = default;

const GLYPH* T1GLYPHPROGRAMS::Source(int32 g) const {
  if (!source_ || g < 0 || g >= source_->count) return nullptr;
  return source_->items[g];
}

const uint8* T1GLYPHPROGRAMS::HintBlock(int32 g, size_t* length) const {
  if (length) *length = 0;
  if (g < 0 || size_t(g) >= blockIndex_.size() || blockIndex_[size_t(g)] < 0) return nullptr;
  const size_t at = size_t(blockIndex_[size_t(g)]);
  if (length) *length = blockLength_[size_t(g)];
  return blockBytes_.data() + at;
}

const std::vector<int>* T1GLYPHPROGRAMS::HintSubrs(int32 g) const {
  if (g < 0 || size_t(g) >= listIndex_.size() || listIndex_[size_t(g)] < 0) return nullptr;
  return &subrLists_[size_t(listIndex_[size_t(g)])];
}

// ---- Components ----

namespace {
// Where Flatten stands with a glyph (flatState_).
enum : int8 { kFlatPending = 0, kFlatInProgress = 1, kFlatDone = 2 };
// What is known of the hints a composite's copy gets (hintless_).
enum : int8 { kHintsUnknown = 0, kHintsNone = 1, kHintsMay = 2 };
}  // namespace

const EXARRAY<GLYPH*>* T1GLYPHPROGRAMS::FlatList() {
  if (!flatReady_ && source_) {
    flat_.Clear();
    for (int32 i = 0; i < source_->count; ++i) *flat_.At(i) = source_->items[i];
    flatState_.assign(size_t(source_->count), kFlatPending);
    flatReady_ = true;
  }
  return &flat_;
}

// Makes flat_[g] a copy of glyph g whose components, nested ones included,
// are outlines; decomposing a component copies only the referenced glyph's
// own nodes, so its components must be resolved first.
GLYPH* T1GLYPHPROGRAMS::Flatten(int32 g, int depth) {
  FlatList();
  if (g < 0 || g >= flat_.count) return nullptr;
  int8& state = flatState_[size_t(g)];
  if (state != kFlatPending || depth > kMaxComponentDepth)
    return flat_.items[g];  // done, or a cycle
  const GLYPH* src = source_->items[g];
  if (!src || !src->components || src->components->count == 0) {
    state = kFlatDone;
    return flat_.items[g];
  }
  state = kFlatInProgress;
  for (int i = 0; i < src->components->count; ++i)
    Flatten(src->components->items[i].glyph, depth + 1);
  std::unique_ptr<GLYPH> copy = OutputCopy(src);
  if (copy->swapped) copy->SwapMask(0);
  copy->Decompose(&flat_, 1);
  flat_.items[g] = copy.get();
  ownedFlat_.push_back(std::move(copy));
  state = kFlatDone;
  return flat_.items[g];
}

bool T1GLYPHPROGRAMS::SeacEligible(const GLYPH* glyph, int* baseCode, int* accentCode) const {
  if (subset_ || !seacEncoding_ || !glyph) return false;
  const EXARRAY<SEACDATA>* comps = glyph->components.get();
  if (!comps || comps->count != 2 || glyph->count != 0) return false;
  const SEACDATA& base = comps->items[0];
  const SEACDATA& accent = comps->items[1];
  const int tested = std::min<int>(masters_, glyph->masters);
  for (int m = 0; m < tested; ++m) {
    if (base.scale[m].x != 1.0 || base.scale[m].y != 1.0) return false;
    if (base.shift[m].x != 0 || base.shift[m].y != 0) return false;
    if (accent.scale[m].x != 1.0 || accent.scale[m].y != 1.0) return false;
  }
  const GLYPH* b = Source(base.glyph);
  const GLYPH* a = Source(accent.glyph);
  if (!b || !a || !b->name || !a->name) return false;
  // seac cannot nest: a base or accent that is itself made of components
  // has no charstring of its own to refer to.
  if ((b->components && b->components->count > 0) || (a->components && a->components->count > 0))
    return false;
  int32 bc = -1, ac = -1;
  if (!seacEncoding_->FindName(b->GetName(), &bc) || !seacEncoding_->FindName(a->GetName(), &ac))
    return false;
  for (int m = 0; m < tested; ++m)
    if (m >= b->masters || glyph->Metrics(m).x != b->Metrics(m).x) return false;
  *baseCode = bc;
  *accentCode = ac;
  return true;
}

bool T1GLYPHPROGRAMS::MakeWork(int32 g, WORK* w) {
  if (!CopyWork(g, w)) return false;
  ReadyOutline(w);
  return true;
}

bool T1GLYPHPROGRAMS::OutputChanges(const GLYPH* glyph) const {
  if (glyph->count <= 0) return false;
  return HasOffCurveNodes(glyph) ||
         ((flags_ & T1E_OMIT_OPEN_CONTOURS) && glyph->HasOpenContour());
}

bool T1GLYPHPROGRAMS::CopyWork(int32 g, WORK* w) {
  *w = WORK();
  if (!Source(g)) return false;
  GLYPH* src = source_->items[g];
  w->made = true;
  // A glyph that output takes as it is (its own outline shown, no
  // component to decompose, nothing to raise or leave out) is read in
  // place; every other one is copied first.
  if (!src->swapped && !OutputChanges(src)) {
    if (SeacEligible(src, &w->baseCode, &w->accentCode)) {
      w->seac = true;
      w->glyph = src;
      return true;
    }
    if (!src->components || src->components->count == 0) {
      w->glyph = src;
      return true;
    }
  }
  w->owned = OutputCopy(src);
  w->glyph = w->owned.get();
  GLYPH* gl = w->glyph;
  // Output takes the real outline, never the mask shown in its place.
  if (gl->swapped) gl->SwapMask(0);
  if (SeacEligible(gl, &w->baseCode, &w->accentCode)) {
    w->seac = true;
  } else if (gl->components && gl->components->count > 0) {
    for (int i = 0; i < gl->components->count; ++i) Flatten(gl->components->items[i].glyph, 1);
    gl->Decompose(FlatList(), 1);
  }
  return true;
}

void T1GLYPHPROGRAMS::ReadyOutline(WORK* w) const {
  if (w->ready) return;
  w->ready = true;
  GLYPH* gl = w->glyph;
  // A glyph read in place needs nothing (OutputChanges).
  if (!w->owned) return;
  if (gl->count > 0) {
    if (HasOffCurveNodes(gl)) {
      GlyphToCubicForOutput(gl);
      w->dropReplacement = true;
      w->raised = true;
    }
    if ((flags_ & T1E_OMIT_OPEN_CONTOURS) && gl->HasOpenContour()) {
      gl->Changed();
      w->dropReplacement = true;
    }
  }
}

// ---- Hint pass ----

// False when glyph g's copy for output has no hints for sure: neither it
// nor any glyph its components take (nested ones included) has hint
// records. A glyph shown with its mask, or one of a cycle, may.
bool T1GLYPHPROGRAMS::MayHaveHints(int32 g, int depth) {
  const GLYPH* src = Source(g);
  if (!src) return false;
  if (src->swapped || src->hints || depth > kMaxComponentDepth) return true;
  if (!src->components || src->components->count == 0) return false;
  if (hintless_.empty()) hintless_.assign(size_t(source_->count), kHintsUnknown);
  int8& known = hintless_[size_t(g)];
  if (known != kHintsUnknown) return known != kHintsNone;
  known = kHintsMay;  // until shown otherwise: a cycle may
  bool may = false;
  for (int i = 0; i < src->components->count && !may; ++i)
    may = MayHaveHints(src->components->items[i].glyph, depth + 1);
  known = may ? kHintsMay : kHintsNone;
  return may;
}

void T1GLYPHPROGRAMS::HintPass(int32 g, std::vector<T1SUBR>* subrs) {
  if (g < 0 || size_t(g) >= blockIndex_.size()) return;
  blockIndex_[size_t(g)] = listIndex_[size_t(g)] = -1;
  // A glyph that can get no hint from itself or its components is not
  // copied for nothing (its program makes its own copy).
  if (!MayHaveHints(g, 0)) return;
  // The same decision on seac as the program's, so that a composite that
  // is decomposed there has its hints here.
  // The glyph's program takes the work from here rather than copying and
  // testing the glyph again.
  WORK& work = readied_[size_t(g)];
  if (!CopyWork(g, &work)) return;
  GLYPH* gl = work.glyph;
  if (gl->count <= 0 || !gl->hints) return;
  // Raising the outline to cubic curves adds no hint: a glyph without any
  // is left for its program to convert.
  int hc = 0, vc = 0;
  gl->hints->CountAll(&hc, &vc);
  if (hc + vc <= 0) return;
  ReadyOutline(&work);
  if (gl->count <= 0 || !gl->hints) return;
  const int n = masters_;
  const int gm = gl->masters;

  int32 sbx[T1_MAX_MASTERS] = {};
  SideBearings(g, work, sbx);

  gl->hints->CountAll(&hc, &vc);
  if (hc + vc <= 0) return;
  // The records of every glyph in the same blocks: CollectHints writes
  // each record it counts, and only those are read.
  std::vector<SHINT>& hs = hintRecords_[0];
  std::vector<SHINT>& vs = hintRecords_[1];
  if (hs.size() < size_t(std::max(16, hc)) * kMaxHintMasters)
    hs.resize(size_t(std::max(16, hc)) * kMaxHintMasters, kDefaultHint);
  if (vs.size() < size_t(std::max(16, vc)) * kMaxHintMasters)
    vs.resize(size_t(std::max(16, vc)) * kMaxHintMasters, kDefaultHint);
  gl->hints->CollectHints(gl, hs.data(), vs.data(), &hc, &vc, true);
  auto hint = [&](int dir, int i) {
    return (dir == 1 ? hs.data() : vs.data()) + size_t(i) * kMaxHintMasters;
  };
  // A one-master glyph's hints carry one value; the builder reads n.
  if (gm < n) {
    for (int dir = 1; dir <= 2; ++dir)
      for (int i = 0; i < (dir == 1 ? hc : vc); ++i)
        for (int m = gm; m < n; ++m) hint(dir, i)[m] = hint(dir, i)[0];
  }

  // The hint sets: the entries before the first replacement point, then
  // one set after each point. Set s is entries [starts[s], starts[s + 1]),
  // in lists kept from glyph to glyph.
  std::vector<SETENTRY>& entries = setEntries_;
  std::vector<size_t>& starts = setStarts_;
  entries.clear();
  starts.assign(1, 0);
  const EXARRAY<REPLACERECORD>& rep = gl->hints->replace;
  const bool replacing = !work.dropReplacement && rep.count > 0;
  if (replacing) {
    for (int32 r = 0; r < rep.count; ++r) {
      const REPLACERECORD& e = rep.items[r];
      if (e.kind == REPLACERECORD::kNewSet) {
        starts.push_back(entries.size());
      } else if ((e.kind == REPLACERECORD::kHorizontal && e.value >= 0 && e.value < hc) ||
                 (e.kind == REPLACERECORD::kVertical && e.value >= 0 && e.value < vc)) {
        entries.push_back({e.kind, int(e.value)});
      }
    }
  } else {
    for (int i = 0; i < hc; ++i) entries.push_back({1, i});
    for (int i = 0; i < vc; ++i) entries.push_back({2, i});
  }
  starts.push_back(entries.size());
  const size_t setCount = starts.size() - 1;
  struct SET {
    const SETENTRY* first;
    const SETENTRY* last;
    const SETENTRY* begin() const { return first; }
    const SETENTRY* end() const { return last; }
    bool empty() const { return first == last; }
  };
  auto set = [&](size_t s) {
    return SET{entries.data() + starts[s], entries.data() + starts[s + 1]};
  };

  // Stem triplets are used in every set of the glyph or in none: a glyph
  // that mixes hstem3 with plain hstem across its sets is malformed.
  const uint32 bits = font_->GetGlyph(g) ? font_->GetGlyph(g)->state : gl->state;
  bool useH3 = (bits & kStateHStem3) && hc == 3;
  bool useV3 = (bits & kStateVStem3) && vc == 3;
  for (size_t s = 0; s < setCount; ++s) {
    if (!useH3 && !useV3) break;
    T1CHARSTRING probe(n, std::move(room_));
    probe.SetSideBearing(sbx);
    bool anyH = false, anyV = false;
    for (const SETENTRY& e : set(s)) {
      if (e.dir == 1) {
        probe.HStem(hint(1, e.index), hc);
        anyH = true;
      } else {
        probe.VStem(hint(2, e.index), vc);
        anyV = true;
      }
    }
    if (anyH && !probe.HStem3Allowed()) useH3 = false;
    if (anyV && !probe.VStem3Allowed()) useV3 = false;
    room_ = probe.Release();
  }

  T1CHARSTRING cs(n, std::move(room_));
  cs.SetSideBearing(sbx);
  auto emit = [&](const SET& entriesOfSet, bool inSubr) {
    for (const SETENTRY& e : entriesOfSet) {
      if (e.dir == 1)
        cs.HStem(hint(1, e.index), hc);
      else
        cs.VStem(hint(2, e.index), vc);
    }
    const bool h3 = useH3 && cs.HStem3Allowed();
    const bool v3 = useV3 && cs.VStem3Allowed();
    if (h3 || v3) {
      cs.Reset();
      if (inSubr) cs.LeadingBytes();
      auto plain = [&](int dir) {
        for (const SETENTRY& e : entriesOfSet)
          if (e.dir == dir) {
            if (dir == 1)
              cs.HStem(hint(1, e.index), 0);
            else
              cs.VStem(hint(2, e.index), 0);
          }
      };
      if (h3) {
        cs.HStem3();
        if (v3) cs.VStem3();
        else plain(2);
      } else {
        cs.VStem3();
        plain(1);
      }
    }
    cs.ClearTriplets();
  };

  if (!set(0).empty()) {
    emit(set(0), false);
    if (cs.Length() > 0) {
      blockIndex_[size_t(g)] = int32(blockBytes_.size());
      blockLength_[size_t(g)] = int32(cs.Length());
      blockBytes_.insert(blockBytes_.end(), cs.Data(), cs.Data() + cs.Length());
    }
  }
  if (setCount > 1 && subrs) {
    std::vector<int> numbers;
    numbers.reserve(setCount - 1);
    for (size_t s = 1; s < setCount; ++s) {
      cs.Reset();
      cs.LeadingBytes();
      emit(set(s), true);
      cs.Command(T1C_RETURN);
      T1SUBR sub;
      sub.number = subrs->empty() ? 0 : subrs->back().number + 1;
      sub.bytes = cs.Take();
      T1EncryptCharstring(sub.bytes.data(), sub.bytes.size());
      numbers.push_back(sub.number);
      subrs->push_back(std::move(sub));
    }
    listIndex_[size_t(g)] = int32(subrLists_.size());
    subrLists_.push_back(std::move(numbers));
  }
  room_ = cs.Release();
}

// ---- Glyph programs ----

std::vector<uint8> T1GLYPHPROGRAMS::Program(int32 g) {
  std::vector<uint8> bytes;
  ProgramInto(g, &bytes);
  return bytes;
}

std::vector<uint8> T1GLYPHPROGRAMS::PlainProgram(int32 g) {
  std::vector<uint8> bytes;
  PlainProgramInto(g, &bytes);
  return bytes;
}

void T1GLYPHPROGRAMS::ProgramInto(int32 g, std::vector<uint8>* out) {
  PlainProgramInto(g, out);
  T1EncryptCharstring(out->data(), out->size());
}

void T1GLYPHPROGRAMS::PlainProgramInto(int32 g, std::vector<uint8>* out) {
  WORK work;
  WORK* w = &work;
  if (g >= 0 && size_t(g) < readied_.size() && readied_[size_t(g)].made) {
    work = std::move(readied_[size_t(g)]);
    readied_[size_t(g)] = WORK();
    ReadyOutline(w);
  } else if (!MakeWork(g, w)) {
    out->clear();
    return;
  }
  GLYPH* gl = w->glyph;
  const int n = masters_;
  const int gm = gl->masters;
  auto mm = [gm](int m) { return m < gm ? m : 0; };

  T1CHARSTRING cs(n, std::move(*out));
  cs.LeadingBytes();
  int32 width[T1_MAX_MASTERS] = {};
  for (int m = 0; m < n; ++m) width[m] = gl->Metrics(mm(m)).x;

  if (gl->count > 0) {
    int32 sbx[T1_MAX_MASTERS] = {};
    SideBearings(g, *w, sbx);
    cs.Hsbw(sbx, width);
    size_t blockLength = 0;
    if (const uint8* block = HintBlock(g, &blockLength)) cs.Bytes(block, blockLength);

    const REPLACERECORD* records = nullptr;
    int recordCount = 0;
    const int* subrs = nullptr;
    int subrCount = 0;
    const std::vector<int>* list = w->dropReplacement ? nullptr : HintSubrs(g);
    if (gl->hints && list) {
      // Only the replacement points are looked for at each node: the hint
      // entries between them are left out of the list searched.
      newSets_.clear();
      const EXARRAY<REPLACERECORD>& rep = gl->hints->replace;
      for (int32 r = 0; r < rep.count; ++r)
        if (rep.items[r].kind == REPLACERECORD::kNewSet) newSets_.push_back(rep.items[r]);
      records = newSets_.data();
      recordCount = int(newSets_.size());
      subrs = list->data();
      subrCount = int(list->size());
    }
    auto replace = [&](int32 key) { cs.HintReplacement(key, records, recordCount, subrs, subrCount); };

    // Points of a node in builder order (one per output master).
    SPOINT p[3][T1_MAX_MASTERS];
    auto points = [&](const NODE* node, int count) {
      if (n == 1) {
        for (int j = 0; j < count; ++j) p[j][0] = node->Point(j, 0, gm);
        return;
      }
      for (int j = 0; j < count; ++j)
        for (int m = 0; m < n; ++m) p[j][m] = node->Point(j, mm(m), gm);
    };

    const bool omitOpen = (flags_ & T1E_OMIT_OPEN_CONTOURS) != 0;
    const uint8* at = gl->data;
    const uint8* end = at ? at + gl->used : nullptr;
    int lastMove = 0;
    // Nodes written since the last move: a contour of more than one node is
    // closed before the next move and at the end.
    bool contourOpen = false;
    bool skipping = false;
    int i = 0;
    for (; at && i < gl->count && at + 2 <= end; ++i) {
      const NODE* node = reinterpret_cast<const NODE*>(at);
      const uint32 size = node->Size(gm);
      if (at + size > end) break;
      at += size;
      const int type = node->Type();
      if (type == nMOVE) {
        skipping = false;
        if (contourOpen && i - lastMove > 1) {
          replace(1 - i);
          cs.Command(T1C_CLOSEPATH);
        }
        contourOpen = false;
        if (omitOpen && (node->header & nOPEN)) {
          skipping = true;
          continue;
        }
        replace(i);
        points(node, 1);
        cs.MoveTo(p[0]);
        lastMove = i;
        contourOpen = true;
      } else if (skipping) {
        continue;
      } else if (type == nLINE) {
        replace(i);
        points(node, 1);
        cs.LineTo(p[0]);
      } else if (type == nCURVE) {
        replace(i);
        points(node, 3);
        cs.CurveTo(p[1], p[2], p[0]);
      }
      // Other node kinds (hidden points of damaged outlines) draw nothing.
    }
    if (contourOpen && i - lastMove - 1 > 1) {
      // The key of the closing segment of the contour whose last node is
      // i - 1, as the hint-replacement program counts it.
      replace(1 - i);
      cs.Command(T1C_CLOSEPATH);
    }
    cs.Command(T1C_ENDCHAR);
  } else if (w->seac) {
    const SEACDATA& accent = gl->components->items[1];
    GLYPH* accentGlyph = source_->items[accent.glyph];
    int32 sb[T1_MAX_MASTERS] = {}, asb[T1_MAX_MASTERS] = {};
    int32 adx[T1_MAX_MASTERS] = {}, ady[T1_MAX_MASTERS] = {};
    // A composite read in place, and its accent (which has no
    // components), are measured as the source list measures them.
    auto sourceSide = [this](int32 glyph, int m) {
      const SRECT r = SourceBounds(glyph, m);
      return r.xmin > r.xmax ? 0 : int32(r.xmin);
    };
    for (int m = 0; m < n; ++m) {
      sb[m] = w->owned ? SideBearing(gl, mm(m), source_) : sourceSide(g, mm(m));
      // The accent's own program starts with this side bearing.
      asb[m] = accentGlyph->count > 0 ? sourceSide(accent.glyph, mm(m)) : 0;
      adx[m] = asb[m] + accent.shift[mm(m)].x - sb[m];
      ady[m] = accent.shift[mm(m)].y;
    }
    cs.Hsbw(sb, width);
    cs.Blend1(asb);
    cs.Blend2(adx, ady);
    cs.Number(w->baseCode);
    cs.Number(w->accentCode);
    cs.Command(T1C_SEAC);
  } else {
    cs.Number(0);
    cs.Blend1(width);
    cs.Command(T1C_HSBW);
    cs.Command(T1C_ENDCHAR);
  }
  *out = cs.Release();
}
