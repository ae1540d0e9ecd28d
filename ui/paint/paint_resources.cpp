/*
 * Builds the tables of pens, brushes, fonts and bitmap strips that drawing code fetches by index,
 * and keeps them in step with the options and the system colours. The constructor fills each table
 * in a fixed order, and that order is what the index constants refer to. The accessors lend out
 * pointers the tables still own. When options or system colours change, the matching handler
 * replaces the affected entries in place, so a pointer fetched earlier for such an entry is dead
 * and must be fetched again.
 */
#include "ui/paint/paint_resources.h"

#include <initializer_list>

#include "model/options.h"
#include "ui/paint/bitmaps.h"

PAINT_RESOURCES* g_paintResources = nullptr;
// constinit forces this owner to be set up at compile time, so it does not depend on the order in
// which other globals are constructed.
constinit OWNED_GLOBAL<PAINT_RESOURCES> g_ownedPaintResources{g_paintResources};

namespace {

// The option values the tables depend on, read in one go so that the constructor and
// OnOptionsChanged apply the same rules.
struct OptionColours {
  COLORREF seac, mask, closepath, templ, echo;
  bool smallNodes;
};

OptionColours ReadOptions() {
  // Declared outside the branch because o may point to it until the function returns.
  OPTIONS defaults;
  const OPTIONS* o = g_options;
  if (!o) {
    defaults.SetDefaults();
    o = &defaults;
  }
  OptionColours c;
  // The mask keeps the three colour bytes and drops the top one, which COLORREF uses for other
  // purposes: 0xFF123456 becomes 0x123456.
  c.seac = uint32(o->ColorSeacPen) & 0xFFFFFF;
  c.mask = uint32(o->ColorMaskPen) & 0xFFFFFF;
  c.closepath = uint32(o->ColorClosepath) & 0xFFFFFF;
  c.templ = uint32(o->ColorTemplate) & 0xFFFFFF;
  c.echo = uint32(o->ColorEcho) & 0xFFFFFF;
  c.smallNodes = o->EditSmallNodes != 0;
  return c;
}

// The strips in table order; strip 0 depends on the options.
// The resource of each strip, in strip order.
constexpr uint32 kStripIds[PAINT_RESOURCES::kBitmaps] = {
    kBmpNodes,       kBmpSquares,     kBmpRulerMarks,  kBmpDigits,        kBmpSmallDigits,
    kBmpMetricsMarkers, kBmpPointMarkers, kBmpReplaceIcon, kBmpNodeMarkers, kBmpToolPoints,
    kBmpCornerMarks, kBmpLetterTags,  kBmpNoteIcon,    kBmpDottedCross,   kBmpCrossMarks,
    kBmpSmallMarks,  kBmpMetricsLine};

// A table that owns the objects made for it, in the order given.
template <typename T>
std::vector<std::unique_ptr<T>> Owned(std::initializer_list<T*> made) {
  // Elements of an initializer list are const and cannot be moved from, so the objects arrive as
  // raw pointers and are wrapped here.
  std::vector<std::unique_ptr<T>> table;
  table.reserve(made.size());
  for (T* object : made) table.emplace_back(object);
  return table;
}

}  // namespace

// Looks up an entry, first growing the table if i lies past its end. New slots are null: with four
// fonts, Font(6) leaves seven slots and returns null. A negative index returns null and changes
// nothing.
template <typename T>
T* PAINT_RESOURCES::Grow(std::vector<std::unique_ptr<T>>& table, int i) {
  if (i < 0) return nullptr;
  if (size_t(i) >= table.size()) table.resize(size_t(i) + 1);
  return table[size_t(i)].get();
}

HPEN PAINT_RESOURCES::Pen(int i) { return Grow(pens_, i); }
HBRUSH PAINT_RESOURCES::Brush(int i) { return Grow(brushes_, i); }
HBITMAP PAINT_RESOURCES::Bitmap(int i) { return Grow(bitmaps_, i); }
HFONT PAINT_RESOURCES::Font(int i) { return Grow(fonts_, i); }

PAINT_RESOURCES::PAINT_RESOURCES() {
  // Every display here shows true colour.
  darkGrey = win::RGB(63, 63, 63);
  lightGrey = 0xC0C0C0;
  OptionColours opt = ReadOptions();

  for (int i = 0; i < kBitmaps; i++) {
    // Only the node strip has a small variant; the other strips come straight from the id table.
    uint32 id = (i == kStripNodes && opt.smallNodes) ? kBmpSmallNodes : kStripIds[i];
    bitmaps_.push_back(LoadBitmap(id));
  }

  // The one-pixel checker: rows alternate 0xAAAA and 0x5555.
  uint16 rows[8];
  uint8 bits[16];
  for (int y = 0; y < 8; y++) {
    rows[y] = (y & 1) ? 0x5555 : 0xAAAA;
    // CreateBitmap wants monochrome rows padded to 16 bits, so each 8-pixel row takes two bytes,
    // of which the first holds the pixels: 0xAA, then 0x55.
    bits[y * 2] = uint8(rows[y] >> 8);
    bits[y * 2 + 1] = uint8(rows[y]);
  }
  // Needed only while the pattern brush is created: GDI lets the bitmap be deleted afterwards, and
  // this one goes when the constructor ends.
  std::unique_ptr<GdiBitmap> checker(CreateBitmap(8, 8, 1, 1, bits));
  // Positions matter, since the colour handler replaces entries by index; insert nothing in the
  // middle without changing the constants. Colours are COLORREF values with red in the low byte,
  // so 0x0000FF is red.
  brushes_ = Owned<GdiBrush>({
      CreateSolidBrush(0xE0FFFF),
      CreateSolidBrush(0xFFFF00),
      CreateSolidBrush(0x80FFFF),
      CreateSolidBrush(0x00C0C0),
      CreatePatternBrush(checker.get()),
      CreateSolidBrush(0x0000FF),
      CreateSolidBrush(0xFFFF00),
      CreateSolidBrush(0x3F3F3F),
      CreateHatchBrush(HS_FDIAGONAL, darkGrey),
      CreateSolidBrush(GetSysColor(COLOR_BTNFACE)),
      CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW)),
      CreateSolidBrush(0xC8C8C8),
  });

  // Width 0 gives a GDI pen one pixel wide whatever the scale. The order is bound to the kPen
  // constants as with the brushes.
  pens_ = Owned<GdiPen>({
      CreatePen(PS_SOLID, 0, 0x000000),
      CreatePen(PS_SOLID, 0, 0xC0C0C0),
      CreatePen(PS_SOLID, 0, 0x0000FF),
      CreatePen(PS_DOT, 0, 0x008000),
      CreatePen(PS_DOT, 0, 0xC0C0C0),
      CreatePen(PS_DASH, 0, 0x8C8C8C),
      CreatePen(PS_SOLID, 0, 0xC0C0C0),
      CreatePen(PS_SOLID, 0, 0x808080),
      CreatePen(PS_SOLID, 0, 0xFFFFFF),
      CreatePen(PS_DOT, 0, 0x00FFFF),
      CreatePen(PS_DASH, 0, 0x00FF00),
      CreatePen(PS_DOT, 0, 0xFFFF00),
      CreatePen(PS_SOLID, 0, opt.seac),
      CreatePen(PS_SOLID, 0, 0x8080FF),
      CreatePen(PS_SOLID, 0, 0xFF8080),
      CreatePen(PS_SOLID, 0, 0x00FF00),
      CreatePen(PS_SOLID, 0, 0xFFFF00),
      CreatePen(PS_DOT, 0, 0x808000),
      CreatePen(PS_DOT, 0, 0xFFFF00),
      CreatePen(PS_SOLID, 0, opt.mask),
      CreatePen(PS_SOLID, 0, 0x808000),
      CreatePen(PS_SOLID, 0, 0xC0C000),
      CreatePen(PS_SOLID, 0, GetSysColor(COLOR_3DDKSHADOW)),
      CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNFACE)),
      CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW)),
      CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNHIGHLIGHT)),
      CreatePen(PS_DOT, 0, 0x000000),
      CreatePen(PS_SOLID, 0, opt.closepath),
      CreatePen(PS_SOLID, 0, opt.templ),
      CreatePen(PS_SOLID, 0, opt.echo),
      CreatePen(PS_SOLID, 0, 0xD2D2D2),
  });

  // Positive heights ask for a cell height, the negative one for a character height.
  fonts_ = Owned<GdiFont>({
      CreateFontA(8, 400, false, "Small Fonts"),
      CreateFontA(12, 400, false, "Small Fonts"),
      CreateFontA(-8, 400, false, "MS Sans Serif"),
      CreateFontA(10, 400, false, "Small Fonts"),
  });
}

// The comparison leaves the global alone if it already points to another set of tables.
PAINT_RESOURCES::~PAINT_RESOURCES() {
  // Nobody may draw with the tables once they are gone.
  if (g_paintResources == this) g_paintResources = nullptr;
}

// Replaces just the entries built from GetSysColor, each with the same system colour the
// constructor gave it.
void PAINT_RESOURCES::OnSysColorChange() {
  auto replaceBrush = [this](int i, int sys) {
    Brush(i);  // grows the table to i
    // The new brush is made before reset deletes the old one.
    brushes_[size_t(i)].reset(CreateSolidBrush(GetSysColor(sys)));
  };
  auto replacePen = [this](int i, int sys) {
    Pen(i);  // grows the table to i
    pens_[size_t(i)].reset(CreatePen(PS_SOLID, 0, GetSysColor(sys)));
  };
  replaceBrush(kBrushButtonFace, COLOR_BTNFACE);
  replaceBrush(kBrushButtonShadow, COLOR_BTNSHADOW);
  replacePen(kPen3DDarkShadow, COLOR_3DDKSHADOW);
  replacePen(kPenButtonFace, COLOR_BTNFACE);
  replacePen(kPenButtonShadow, COLOR_BTNSHADOW);
  replacePen(kPenButtonHighlight, COLOR_BTNHIGHLIGHT);
}

// Covers the option-coloured pens and the node strip, reading the options afresh; with no options
// present the defaults apply again.
void PAINT_RESOURCES::OnOptionsChanged() {
  OptionColours opt = ReadOptions();
  auto replacePen = [this](int i, COLORREF c) {
    Pen(i);  // grows the table to i
    pens_[size_t(i)].reset(CreatePen(PS_SOLID, 0, c));
  };
  replacePen(kPenSeac, opt.seac);
  replacePen(kPenMask, opt.mask);
  replacePen(kPenClosepath, opt.closepath);
  replacePen(kPenTemplate, opt.templ);
  replacePen(kPenEcho, opt.echo);
  // Called only for its growth, so that the slot exists before it is assigned.
  Bitmap(kStripNodes);
  bitmaps_[kStripNodes] = LoadBitmap(opt.smallNodes ? kBmpSmallNodes : kBmpNodes);
}
