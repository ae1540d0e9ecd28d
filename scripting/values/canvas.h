// The scripting type Canvas: a surface scripts draw on, in glyph coordinates
// through its mapping (font units to pixels) or straight in pixels (the
// default mapping). It draws through a painter over a device context, which
// the window library supplies (scriptwindow/canvaspainter.h); in the
// extension module there is none, and a canvas draws nowhere.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <memory>
#include <string>

#include "model/base.h"
#include "model/screenmap.h"

class CANVAS;
class GLYPH;
class IMAGE;
struct VIEWXFORM;
template <typename T>
class EXARRAY;

// What a canvas draws through. Coordinates are device pixels; a painter
// without a device context (never had one, or its maker took it back after
// the call it was made for) draws nothing.
class SCRIPT_PAINTER {
 public:
  virtual ~SCRIPT_PAINTER() = default;
  // A painter over the same device context, current point and selections,
  // with no pen or brush of its own and no pixel copy.
  virtual std::unique_ptr<SCRIPT_PAINTER> Copy() const = 0;
  virtual bool HasDC() const = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual void CurveTo(int c1x, int c1y, int c2x, int c2y, int x, int y) = 0;
  virtual void SplineTo(int cx, int cy, int x, int y) = 0;
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  // One of the twenty rectangle styles (cRECT_*; others draw the plain one).
  virtual void Rectangle(int style, int left, int top, int right, int bottom) = 0;
  // UTF-8 text at (x, y), aligned by the DrawText flags of style.
  virtual void TextOut(int x, int y, const std::string& text, int style) = 0;
  // A one-bit image in the text and background colours, top-left at (x, y).
  virtual void PutImage(const IMAGE& image, int x, int y, uint32 rop) = 0;
  virtual void FillGlyph(GLYPH* glyph, const VIEWXFORM& view, const EXARRAY<GLYPH*>* glyphs) = 0;
  virtual void OutlineGlyph(GLYPH* glyph, const VIEWXFORM& view, const EXARRAY<GLYPH*>* glyphs) = 0;
  // Replaces the painter's own pen (style 0 solid, 1 the stock null pen, 2
  // dotted, 3 dashed; width 0) or brush (0 solid, 1 the stock null brush)
  // and selects it when there is a device context.
  virtual void NewPen(int style, uint32 colour) = 0;
  virtual void NewBrush(int style, uint32 colour) = 0;
  virtual void SetROP2(int mode) = 0;
  virtual void SetTextColor(uint32 colour) = 0;
  virtual void SetBkColor(uint32 colour) = 0;
  virtual void SetBkMode(int mode) = 0;
  // The maker of a painter lent for one call takes its device context back.
  virtual void ClearDC() = 0;
};

// How new canvases get a painter: scripting::Hooks().canvas
// (scripting/host/hooks.h), set by the window library.

struct KV_Canvas {
  PyObject_HEAD
  SCRIPT_PAINTER* painter;  // owned; null: draws nowhere
  SCREENMAP map;
  uint32 penColor;
  int32 penStyle;
  uint32 brushColor;
  int32 brushStyle;

  // After the call a canvas was lent for: its device context goes back, so
  // a canvas the script kept reports "Canvas is not initialized" instead of
  // drawing into a dead buffer.
  static void ClearDC(PyObject* canvas);
};

bool SetupCanvasType();
PyTypeObject* CanvasType();
bool IsCanvas(PyObject* object);
// A new canvas over the painter (may be null); null with the error set.
PyObject* NewCanvas(std::unique_ptr<SCRIPT_PAINTER> painter);
