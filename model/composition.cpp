// Glyph composition: recipes, components and shape matching.
#include "model/composition.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/nametable.h"
#include "model/screenmap.h"
#include "model/viewxform.h"

namespace {

constexpr const char* kSeparators = "+_=%";
constexpr const char* kModifiers = "<^>~|%";

enum class Part { kBase, kAccent, kLigature };

// Horizontal and vertical placement asked for by the modifiers after "+".
struct Placement {
  char horizontal = 'c';  // 'c' centred, '<', '>', '|'
  char vertical = 'a';    // 'a' automatic, '^', '~'
};

// The component list is created on first use. A null dx or dy means no shift along that axis;
// shifts are stored in 16 bits.
void AddComponentTo(GLYPH* g, int32 base, const int32* dx, const int32* dy) {
  if (!g->components) g->components = std::make_unique<EXARRAY<SEACDATA>>(1);
  SEACDATA c;
  c.glyph = base;
  for (int m = 0; m < g->masters && m < kMaxMasters; ++m)
    c.shift[m] = SPOINT(int16(dx ? dx[m] : 0), int16(dy ? dy[m] : 0));
  g->components->Append(&c, 1);
}

// The glyph's box in master m, components included; (0, 0, 0, 0) for a
// glyph that reaches nothing.
SRECT BoxOf(GLYPH* g, int m, const EXARRAY<GLYPH*>* glyphs) {
  SRECT r;
  if (g) g->GetBounds(m, &r, glyphs, 0.0);
  if (r.xmin > r.xmax || r.ymin > r.ymax) r.Set(0, 0, 0, 0);
  return r;
}

const OTANCHOR* Anchor(const GLYPH* g, const char* name) {
  if (!g || !g->anchors) return nullptr;
  const int i = g->anchors->FindAnchor(name, false);
  return i >= 0 ? &g->anchors->anchors[i] : nullptr;
}

bool HasAnchors(const GLYPH* g) { return g && g->anchors && g->anchors->AnchorCount() > 0; }

// The shift that makes the accent's anchor meet the base's; false when the
// two have no matching pair.
bool AnchorShift(GLYPH* base, GLYPH* accent, int upm, const EXARRAY<GLYPH*>* glyphs, int32* dx,
                 int32* dy) {
  const SRECT box = BoxOf(accent, 0, glyphs);
  // The sum of both edges is twice the box's middle, so an accent counts as a top one from an
  // eighth of the em upwards. With upm 1000 the limit is 250: a box from 500 to 700 gives 1200,
  // top; one from -200 to 0 gives -200, bottom.
  const bool top = int(box.ymin) + int(box.ymax) >= (upm >> 2);
  const char* baseName = top ? "top" : "bottom";
  const OTANCHOR* a = Anchor(base, baseName);
  const OTANCHOR* b = nullptr;
  // Other anchor names are tried only when the base lacks the standard one; a base with top and an
  // accent without _top is no match. The loop needs base->anchors, which the caller ensures
  // through HasAnchors.
  if (a) {
    b = Anchor(accent, top ? "_top" : "_bottom");
  } else {
    for (int i = 0; i < base->anchors->AnchorCount() && !b; ++i) {
      const OTANCHOR& cand = base->anchors->anchors[i];
      std::string mark = std::string("_") + cand.name;
      if ((b = Anchor(accent, mark.c_str()))) a = &cand;
    }
  }
  if (!a || !b) return false;
  *dx = a->x.value - b->x.value;
  *dy = a->y.value - b->y.value;
  return true;
}

bool StartsUpper(const char* s) { return s && *s >= 'A' && *s <= 'Z'; }
bool StartsLower(const char* s) { return s && *s >= 'a' && *s <= 'z'; }

// Appends a copy of part's outline shifted horizontally by dx per master.
void AppendShiftedOutline(GLYPH* g, const GLYPH* part, const int32* dx,
                          const EXARRAY<GLYPH*>* glyphs) {
  // Works on a copy, so the font's own glyph keeps its components and position.
  GLYPH copy(part);
  copy.Decompose(glyphs, 1);  // a composite part brings its outlines
  if (copy.masters != g->masters || copy.count == 0) return;
  for (int m = 0; m < copy.masters; ++m) {
    SPOINT d(int16(dx[m]), 0);
    copy.CONTOUR::Shift(m, &d, 0, copy.count - 1);
  }
  g->AppendNodeRecords(&copy, 0, copy.count);
}

}  // namespace

// Builds a new glyph that the caller owns; the font is not changed. The recipe is read from left
// to right: the first token is the base, + adds an accent placed against that first glyph, _ sets
// a ligature part at the running width, and % asks for plain outlines and ends the recipe. Parts
// that the font lacks, or that have another master count, are skipped, so a glyph comes back even
// when nothing was found; only a null recipe gives null.
std::unique_ptr<GLYPH> FONT::GenerateGlyph(const char* recipeText, const char* name, int reserved,
                                           int options) {
  (void)reserved;
  if (!recipeText) return nullptr;
  std::string recipe(recipeText, strnlen(recipeText, kMaxRecipeLength));
  std::string newName;
  if (name) {
    newName = name;
  } else if (size_t eq = recipe.find('='); eq != std::string::npos) {
    newName = recipe.substr(eq + 1);
    recipe.resize(eq);
  } else {
    newName = recipe;
  }
  const int masters = Masters();
  auto g = std::make_unique<GLYPH>(masters);
  g->SetGlyphName(newName.c_str());

  // A recipe without "+" may be the name of an alias.
  if (recipe.find('+') == std::string::npos && g_aliasTable) {
    // An expansion replaces the recipe only; the name settled above stays unless the expansion
    // carries its own = part.
    const int32 a = g_aliasTable->Find(recipe.c_str());
    if (const char* expansion = g_aliasTable->Recipe(a))
      recipe.assign(expansion, strnlen(expansion, kMaxRecipeLength));
  }

  // "a.sc": a copy of "a" under the new name.
  if (recipe.find('.') != std::string::npos && recipe.find_first_of("+_") == std::string::npos) {
    recipe.resize(recipe.rfind('.'));
    if (GLYPH* source = GlyphByName(recipe.c_str())) {
      if (source->masters == masters) {
        g->CONTOUR::Assign(*source);
        if (source->components && source->components->count > 0) {
          g->components = std::make_unique<EXARRAY<SEACDATA>>(1);
          g->components->Assign(*source->components);
        }
        for (int m = 0; m < masters; ++m) g->Metrics(m).x = source->Metrics(m).x;
      }
      return g;
    }
  }

  // The pen position per master, at the end the advance width. The base and each ligature part add
  // their widths, an accent adds nothing.
  int32 offset[kMaxMasters] = {};
  GLYPH* first = nullptr;  // the recipe's first glyph, when the font has it
  const char* firstName = nullptr;
  std::string firstNameText;
  bool decompose = false;
  Part kind = Part::kBase;
  Placement place;
  const int upm = info.upm;
  size_t at = 0;
  bool firstToken = true;
  for (;;) {
    const size_t end = recipe.find_first_of(kSeparators, at);
    const std::string token = recipe.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // An empty token ends the recipe: f__i stops after f.
    if (token.empty()) break;
    int32 index = -1;
    GLYPH* part = nullptr;
    if (token.size() <= size_t(kMaxRecipeNameLength) && FindGlyph(token.c_str(), &index, true))
      part = GetGlyph(index);
    if (firstToken) {
      // Kept even when the font lacks the glyph, because the accent rule below looks at the name.
      // It needs its own string, as token ends with this pass.
      firstNameText = token;
      firstName = firstNameText.c_str();
      first = part;
      firstToken = false;
    }
    if (part && part->masters == masters) {
      if (kind == Part::kBase) {
        AddComponentTo(g.get(), index, nullptr, nullptr);
        for (int m = 0; m < masters; ++m) offset[m] += part->Metrics(m).x;
      } else if (kind == Part::kAccent) {
        int32 dx[kMaxMasters] = {}, dy[kMaxMasters] = {};
        bool anchored = false;
        // Anchors serve single-master glyphs only, and only while the base is still a component;
        // otherwise, or without a matching pair, the boxes below decide.
        if (masters == 1 && g->components && g->components->count > 0 && HasAnchors(first) &&
            HasAnchors(part))
          anchored = AnchorShift(first, part, upm, glyphs.get(), &dx[0], &dy[0]);
        if (!anchored) {
          for (int m = 0; m < masters; ++m) {
            const SRECT a = BoxOf(part, m, glyphs.get());
            const SRECT b = BoxOf(first, m, glyphs.get());
            const int32 advance = first && first->masters == masters ? first->Metrics(m).x : 0;
            switch (place.horizontal) {
              case '<': dx[m] = b.xmin - a.xmin; break;
              case '>': dx[m] = b.xmax - a.xmax; break;
              case '|': dx[m] = 0; break;
              // Centres on the advance width, not on the base's box: with advance 600 and an
              // accent from 100 to 300 the shift is 100, which puts the accent's middle at 300.
              default: dx[m] = (advance - a.xmin - a.xmax) / 2; break;
            }
            const MASTER_INFO& mi = masterSet.masters[m];
            const int32 rise = mi.cap_height - mi.x_height;
            switch (place.vertical) {
              case '^': dy[m] = rise; break;
              case '~': dy[m] = 0; break;
              default:
                // An accent with a lower-case name is raised over a capital, but only if it sits
                // above half the x-height. With cap height 700 and x-height 500, an acute starting
                // at 550 rises by 200, while a cedilla starting at -200 stays put.
                dy[m] = StartsUpper(firstName) && StartsLower(token.c_str()) &&
                                a.ymin > mi.x_height / 2.0
                            ? rise
                            : 0;
                break;
            }
          }
        }
        AddComponentTo(g.get(), index, dx, dy);
      } else {
        // Kerning moves the pen before the part is placed. With f 300 wide, i 250 wide and a pair
        // value of -10, i lands at 290 and the width becomes 540.
        if (first && first->kernValues) {
          const int p = first->FindKernPair(index);
          if (p >= 0 && p < first->kernValues->count)
            for (int m = 0; m < masters && m < first->kernValues->width; ++m)
              offset[m] += first->kernValues->items[size_t(p) * first->kernValues->width + m];
        }
        if (options & kComposeLigatureComponents) {
          AddComponentTo(g.get(), index, offset, nullptr);
        } else {
          // The components so far become outlines first, so that the glyph does not mix nodes with
          // components, a form AddComponent refuses.
          g->Decompose(glyphs.get(), 1);
          AppendShiftedOutline(g.get(), part, offset, glyphs.get());
        }
        for (int m = 0; m < masters; ++m) offset[m] += part->Metrics(m).x;
      }
    }
    if (end == std::string::npos) break;
    const char sep = recipe[end];
    at = end + 1;
    if (sep == '+') {
      kind = Part::kAccent;
      place = Placement();
      // Modifiers combine, one for each axis, the last one winning: +<^acute aligns the left edges
      // and raises the accent by cap height minus x-height.
      while (at < recipe.size() && std::strchr(kModifiers, recipe[at])) {
        const char c = recipe[at++];
        if (c == '<' || c == '>' || c == '|') place.horizontal = c;
        if (c == '^' || c == '~') place.vertical = c;
      }
    } else if (sep == '_') {
      kind = Part::kLigature;
    } else if (sep == '%') {
      decompose = true;
      break;
    } else {  // '='
      g->SetGlyphName(recipe.c_str() + at);
      break;
    }
  }

  // A lone component also becomes outlines, so a recipe of one name gives a copy and not a
  // reference.
  if (decompose || (g->components && g->components->count == 1)) g->Decompose(glyphs.get(), 1);
  // A total of zero gives half an em, 500 for upm 1000.
  for (int m = 0; m < masters; ++m)
    g->Metrics(m).x = int16(offset[m] != 0 ? offset[m] : (upm >> 1));
  return g;
}

// Returns 1 when the glyph can be added, else 0; with kAddComponentTestOnly the checks run and
// target stays unchanged. With a view, the first entry of offsets is a point where the middle of
// the glyph's box goes. Without one, offsets must hold a packed shift for each master. Null
// offsets mean no shift.
int FONT::AddComponent(GLYPH* target, int32 glyphIndex, const VIEWXFORM* view,
                       const uint32* offsets, int flags) {
  if (!target || glyphIndex < 0 || glyphIndex >= GlyphCount()) return 0;
  GLYPH* base = GetGlyph(glyphIndex);
  if (!base || (base->HasData(GLYPH::kDataNodes) && base->HasData(GLYPH::kDataComponents)))
    return 0;
  if (base->masters != target->masters) return 0;
  if (flags & kAddComponentTestOnly) return 1;
  const int masters = target->masters;
  int32 dx[kMaxMasters] = {}, dy[kMaxMasters] = {};
  if (offsets && view) {
    uint32 p = view->map ? view->map->ToGlyphPacked(offsets[0]) : offsets[0];
    const int16 px = int16(p & 0xFFFF), py = int16(p >> 16);
    for (int m = 0; m < masters; ++m) {
      SRECT b;
      base->GetBounds(m, &b, glyphs.get(), 0.0);
      if (b.xmin > b.xmax) b.Set(0, 0, 0, 0);
      // For the point (300, 400) and a box from (100, 0) to (300, 500) the shift is (100, 150).
      // Each master uses its own box, so the shifts can differ.
      dx[m] = px - (b.xmin + b.xmax) / 2;
      dy[m] = py - (b.ymin + b.ymax) / 2;
    }
  } else if (offsets) {
    for (int m = 0; m < masters; ++m) {
      dx[m] = int16(offsets[m] & 0xFFFF);
      dy[m] = int16(offsets[m] >> 16);
    }
  }
  if (base->components && base->components->count > 0) {
    // A composite is copied as its own components, so that references stay
    // one level deep.
    for (int i = 0; i < base->components->count; ++i) {
      const SEACDATA& c = base->components->items[i];
      int32 sx[kMaxMasters], sy[kMaxMasters];
      for (int m = 0; m < masters; ++m) {
        // Shifts add up: a component at 50 in a glyph moved by 20 lands at 70.
        sx[m] = c.shift[m].x + dx[m];
        sy[m] = c.shift[m].y + dy[m];
      }
      AddComponentTo(target, c.glyph, sx, sy);
    }
  } else {
    AddComponentTo(target, glyphIndex, dx, dy);
  }
  if (flags & kAddComponentWidths) target->AssignWidthAndBytes(base);
  return 1;
}
// Returns the lowest matching index, or -1; skipIndex lets a caller leave out the glyph the
// outline came from. The offsets tell how far the outline lies from the match, in the form
// AddComponent reads without a view, and need room for one entry per master.
int32 FONT::FindGlyphWithShape(const CONTOUR* outline, int32 skipIndex, uint32* offsets) const {
  if (!outline || outline->count == 0 || outline->masters != Masters()) return -1;
  for (int32 i = 0; i < GlyphCount(); ++i) {
    if (i == skipIndex) continue;
    const GLYPH* g = GetGlyph(i);
    if (!g || !outline->IsSameShape(g)) continue;
    if (offsets) {
      const NODE* a = outline->GetNode(0);
      const NODE* b = g->GetNode(0);
      for (int m = 0; m < outline->masters; ++m) {
        const SPOINT& p = a->Point(0, m, outline->masters);
        const SPOINT& q = b->Point(0, m, g->masters);
        // Each difference passes through uint16 before it is widened, or a negative x would spill
        // its sign bits into y. First points (120, -10) and (100, 0) differ by (20, -10), packed
        // as 0xFFF60014.
        offsets[m] = uint32(uint16(int16(p.x - q.x))) | (uint32(uint16(int16(p.y - q.y))) << 16);
      }
    }
    return i;
  }
  return -1;
}
