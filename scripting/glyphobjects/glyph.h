// The scripting type Glyph: one GLYPH, either a glyph of a font (attached:
// found through its font and its serial on every access, so that a glyph
// deleted or a font closed makes the wrapper refuse instead of reading freed
// memory) or a glyph of the script's own (an orphan that owns its GLYPH).
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <memory>

#include "model/geometry.h"
#include "scripting/host/wrapperbase.h"

class FONT;
class GLYPH;
struct NODE;

// The cache slots of the glyph's list objects, in their order.
enum : int {
  kGlyphSlotAnchors,
  kGlyphSlotHHints,
  kGlyphSlotVHints,
  kGlyphSlotHGuides,
  kGlyphSlotVGuides,
  kGlyphSlotHLinks,
  kGlyphSlotVLinks,
  kGlyphSlotComponents,
  kGlyphSlotReplaceTable,
  kGlyphSlots,
};

struct KV_Glyph {
  KV_WRAPPER base;   // holder: what it was reached through; cacheSlot: the back-pointer
  PyObject* font;    // the Font wrapper of its font (not counted), or null
  int32_t index;     // its position for scripts, -1 when it was not made from one
  uint32_t serial;   // attached: the GLYPH's serial
  int32_t place;     // attached: where in the font's list the glyph was last seen
  PyObject* slots[kGlyphSlots];
};

bool SetupGlyphType();
PyTypeObject* GlyphType();
bool IsGlyph(PyObject* object);

// The glyph a wrapper presents; null with RuntimeError set when the glyph
// was deleted or its font closed.
GLYPH* GlyphOf(PyObject* glyph);
GLYPH* GlyphOfQuiet(PyObject* glyph);
// The Font wrapper through which an attached glyph reaches its font (its
// font link, else a Font holder), or null.
PyObject* GlyphFontWrapper(PyObject* glyph);

// A new orphan owning the glyph.
PyObject* NewOrphanGlyph(std::unique_ptr<GLYPH> owned);
// A new attached wrapper of glyph `place` of the font that fontWrapper (the
// parent, may be null) or else the holder (a Font) presents: the holder is
// counted; slot, when given, is the back-pointer. An empty slot gets a new
// empty glyph, stored into the font when the wrapper has a font link and a
// position (index), else owned by the wrapper. Null with the error set for
// a place outside the glyph list or a font that is gone.
PyObject* NewAttachedGlyph(PyObject* holder, PyObject* fontWrapper, int32_t index, int32_t place,
                           PyObject** slot);

// Binds an attached wrapper to another GLYPH of the same font (the glyph
// list's replacement and removal); false for an orphan.
bool GlyphRebind(PyObject* glyph, GLYPH* record);
// A glyph list's wrapper whose glyph leaves the list: it becomes an orphan
// owning a copy of the glyph (its cached list objects follow it); false for
// an orphan.
bool GlyphOrphan(PyObject* glyph);
// A glyph list's wrapper renumbered: its index and the place it looks at
// first.
void GlyphSetIndex(PyObject* glyph, int32_t index);

// ---- Operations the Glyph and Node methods share ----
// int() of an index, count or master argument (a float truncated, a
// numeric string read), held to the long range; false with int()'s error.
bool IntArgument(PyObject* value, long* out);
// A master count a glyph can have: 1, 2, 4, 8 or 16.
inline bool ValidMasterCount(long n) { return n == 1 || n == 2 || n == 4 || n == 8 || n == 16; }
// The node copy rule: the source node of an outline of s masters copied
// into a record for m masters (master j from source master j mod s).
void CopyNodeRecord(const NODE* source, int s, int m, NODE* out);
// Converts the glyph to n masters (outline and every per-master part).
void SetMastersCount(GLYPH* glyph, int n);
int CountContours(const GLYPH* glyph);
int ContourBegin(const GLYPH* glyph, int c);
int ContourLength(const GLYPH* glyph, int c);
int ContourOfNode(const GLYPH* glyph, int i);
// A computed coordinate truncated toward zero, in its low 16 bits (0 for
// a value that is not finite).
int16_t Truncate16(double v);
// x' = a*x + b*y + e, y' = c*x + d*y + f, truncated, low 16 bits.
void TransformPair(SPOINT* pair, const double m[6]);
void TransformNode(NODE* node, int masters, const double m[6]);
void TransformNodeMaster(NODE* node, int masters, const double m[6], int k);
