// The glyph list of a font as a list view. Its items are Glyph wrappers,
// which find their glyph by its serial; the view keeps their index and
// changes the list only through the font's own operations, so that the
// look-ups, references and the change hook follow.
#include "scripting/containers/fontarrays.h"

#include <memory>

#include "model/font.h"
#include "model/glyph.h"
#include "scripting/containers/arrayview.h"
#include "scripting/fontobjects/font.h"
#include "scripting/glyphobjects/glyph.h"

namespace {

// The font of a glyph-list item's own font wrapper, or null.
FONT* SourceFontOf(PyObject* item) {
  PyObject* w = GlyphFontWrapper(item);
  return w ? FontOfQuiet(w) : nullptr;
}

// A copy of x's glyph made ready for the font: another font's TrueType data
// adapted, the masters made the font's.
std::unique_ptr<GLYPH> CopyForFont(PyObject* x, FONT* font) {
  GLYPH* source = GlyphOf(x);
  if (!source) return nullptr;
  auto copy = std::make_unique<GLYPH>(source);
  FONT* sourceFont = SourceFontOf(x);
  if (sourceFont && sourceFont != font) AdaptGlyphToFont(font, copy.get(), sourceFont);
  // A font holds glyphs of its own master count only.
  if (copy->masters != font->Masters()) SetMastersCount(copy.get(), font->Masters());
  return copy;
}

struct GLYPH_ITEMS : VIEW_ITEMS_BASE {
  static constexpr const char* kTypeName = "VExGlyphArray";

  static bool IsItem(PyObject* o) { return IsGlyph(o); }
  static bool Valid(PyObject* o) { return GlyphOf(o) != nullptr; }

  static Py_ssize_t Count(KV_VIEW* v) {
    FONT* font = FontOf(v->parent);
    return font ? font->GlyphCount() : -1;
  }

  static PyObject* Bind(KV_VIEW* v, Py_ssize_t i) {
    return NewAttachedGlyph(reinterpret_cast<PyObject*>(v), v->parent, int32_t(i), int32_t(i), nullptr);
  }

  static bool AssignToParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t) {
    if (!parent) return false;
    FONT* font = FontOf(parent);
    GLYPH* source = GlyphOf(x);
    if (!font || !source) return false;
    GLYPH* target = font->GetGlyph(int32(i));
    if (target == source) return true;
    // In place, so that the wrappers of the element keep designating it.
    if (target) {
      target->CopyFrom(source);
    } else {
      target = new GLYPH(source);
      font->glyphs->Replace(int32(i), std::unique_ptr<GLYPH>(target));
    }
    FONT* sourceFont = SourceFontOf(x);
    if (target->masters != font->Masters())
      SetMastersCount(target, font->Masters());
    else if (sourceFont && sourceFont != font)
      AdaptGlyphToFont(font, target, sourceFont);
    font->ClearNameIndex();  // the name and Unicode values were replaced
    return true;
  }

  // The copy is appended (the look-ups follow) and then moved into place by
  // the font, which renumbers every glyph's references and reports each
  // glyph it moves.
  static bool InsertIntoParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t) {
    if (!parent) return false;
    FONT* font = FontOf(parent);
    if (!font) return false;
    std::unique_ptr<GLYPH> copy = CopyForFont(x, font);
    if (!copy) return false;
    const int32 n = font->AppendGlyph(std::move(copy));
    if (i < n) font->MoveGlyph(n, int32(i));
    return true;
  }

  static bool AppendToParent(PyObject* x, PyObject* parent, int32_t) {
    if (!parent) return false;
    FONT* font = FontOf(parent);
    if (!font) return false;
    std::unique_ptr<GLYPH> copy = CopyForFont(x, font);
    if (!copy) return false;
    font->AppendGlyph(std::move(copy));
    return true;
  }

  // The font's own deletion of one glyph: it tells the change hook and
  // renumbers the references to the glyphs after it.
  static bool RemoveFromParent(PyObject* item) {
    auto* g = reinterpret_cast<KV_Glyph*>(item);
    FONT* font = g->font && g->index >= 0 ? FontOf(g->font) : nullptr;
    if (!font) {
      GlyphOrphan(item);
      return false;
    }
    font->RemoveGlyphs(g->index, g->index);
    return true;
  }

  static void Orphan(PyObject* item) { GlyphOrphan(item); }
  // Glyphs the editor removed or moved leave cached wrappers of other
  // glyphs at an index: the serial tells.
  static bool Current(PyObject* item, KV_VIEW* v, Py_ssize_t i) {
    FONT* font = FontOfQuiet(v->parent);
    GLYPH* at = font ? font->GetGlyph(int32(i)) : nullptr;
    return at && at->serial == reinterpret_cast<KV_Glyph*>(item)->serial;
  }
  static void Rebind(PyObject* item, Py_ssize_t i) { GlyphSetIndex(item, int32_t(i)); }
};

using GLYPH_ARRAY = KV_VExPArray<GLYPH_ITEMS>;

}  // namespace

bool SetupGlyphArrayType() { return GLYPH_ARRAY::Setup(); }

PyObject* FontGlyphsView(PyObject* font) {
  if (!FontOf(font)) return nullptr;
  return GLYPH_ARRAY::Get(font, 0, &reinterpret_cast<KV_Font*>(font)->listSlots[0]);
}
