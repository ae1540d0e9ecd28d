// The scripting type Font: one FONT, either a font of the open-font list
// (attached: found by its serial on every access, pinned while the wrapper
// lives) or a font of the script's own (an orphan that owns its FONT).
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <memory>
#include <string>

#include "scripting/host/wrapperbase.h"

class FONT;
class GLYPH;
class GLYPHGUIDES;
class WEIGHTVECTOR;

// Slots of the list objects a Font hands out (glyphs, features, fontnames,
// truetypetables), filled by the list types.
constexpr int kFontListSlots = 4;
// Slots of the font's cached value lists: the per-master lists, xuid and
// panose; and of the nested per-master lists, one per master position.
constexpr int kFontViewSlots = 11;
constexpr int kFontNestedLists = 6;
constexpr int kFontMasterPositions = 16;

struct KV_Font {
  KV_WRAPPER base;      // owned: an orphan's FONT
  // An attached font's place in the open-font list (empty for an orphan);
  // its life runs from Allocate to Dealloc.
  std::unique_ptr<FONT_HANDLE> handle;
  // The orphan Glyph through which the font's guides are reached (it holds
  // the Font; not counted here), or null until the guides are read.
  PyObject* workGlyph;
  PyObject* listSlots[kFontListSlots];
  PyObject* viewSlots[kFontViewSlots];
  PyObject* nestedSlots[kFontNestedLists][kFontMasterPositions];
};

bool SetupFontType();
PyTypeObject* FontType();
bool IsFont(PyObject* object);

// The font a Font wrapper presents; null with RuntimeError set when its
// open font was closed.
FONT* FontOf(PyObject* font);
// The same without an error: null when the font is gone.
FONT* FontOfQuiet(PyObject* font);

// A new attached Font for the font at that place of the open-font list;
// null with RuntimeError set when the list has no font there.
PyObject* NewAttachedFont(int32_t listIndex);
// A new Font of the same font as the given wrapper: a new attached Font of
// an open font, or, for a font of a script's own, a new Font that holds
// that wrapper and presents its font. Null with the error set.
PyObject* NewFontOf(PyObject* font);
// Hands an orphan's FONT over to the open-font list (the application
// object's Add): the caller has put it at listIndex; from now on the
// wrapper finds it there by its serial and no longer deletes it. False,
// nothing changed, for a wrapper that is attached already or whose font is
// not the list's font at that place.
bool HandFontOver(PyObject* font, int32_t listIndex);
// A new orphan Font owning the font (which it deletes when it dies).
PyObject* NewOrphanFont(std::unique_ptr<FONT> owned);

// A glyph copied from another font (source, may be null) into target: its
// compiled TrueType data always goes; its visual hinting program is
// renumbered onto the target's zones and stems (which may gain the ones it
// lacks) when both fonts have one master and the glyph no components, and
// goes otherwise.
void AdaptGlyphToFont(FONT* target, GLYPH* glyph, FONT* source);

// The font of a native file, or null when it cannot be read.
std::unique_ptr<FONT> ReadNativeFontFile(const std::string& path);
// Why the font file at path was not read, for a script's exception: the
// system's reason (a missing or unreadable file, a folder), an empty file,
// or else, for KV.Font (nativeOnly), the kind of font the file holds when
// it is not a native one; otherwise the reader's own line, or the text of
// openCode when it has none.
std::string FontFileProblem(const std::string& path, bool nativeOnly, int openCode = 0,
                            const std::string& readerLine = {});
// A new orphan Font of the single-master instance of the font at the
// weights.
PyObject* NewInstanceFont(FONT* source, const WEIGHTVECTOR* weights);
// The index of the glyph a name, a Unicode value (a number, int() of it)
// or a Uni names, or -1; the two texts are the method's refusals.
PyObject* FindGlyphByKey(PyObject* self, PyObject* args, const char* countText, const char* typeText);
// The wrapper takes the font as its own (an orphan from now on): what it
// handed out of the old font is detached, an orphan's old font deleted, an
// open font of the editor left open and unchanged; a new work glyph.
bool ReplaceFontRecord(PyObject* font, std::unique_ptr<FONT> fresh);
// A new work glyph for the font's master count and guides, after the
// design space changed them.
bool RenewWorkGlyph(PyObject* font);
// The guides of a Font's work glyph: *isWork tells whether the glyph is
// one; for one, *out is the font's guide container (made, empty, for the
// glyph's master count when missing and make is set). False with
// RuntimeError set when the font is closed.
bool WorkGlyphGuides(PyObject* glyph, bool make, GLYPHGUIDES** out, bool* isWork);
