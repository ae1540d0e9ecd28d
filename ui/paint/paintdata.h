// CPaintData: the objects one paint of a cell window (the font window's
// chart, the glyphs bar) draws its cells with. Every object is made on first
// use with the sizes of that paint and deleted with the kit, so a paint
// creates each at most once.
//
// CreateGlyphTemplateImage makes the glyph of an empty cell with a picture of
// its character as background, for the designer to draw over.
#pragma once

#include <QFont>

#include <memory>
#include <vector>

#include "model/base.h"
#include "ui/paint/gdi.h"

class FONT;
class GLYPH;

class CPaintData {
 public:
  CPaintData();
  ~CPaintData();
  CPaintData(const CPaintData&) = delete;
  CPaintData& operator=(const CPaintData&) = delete;

  // A memory context (no bitmap of its own until one is selected).
  GdiDC* GetMemoryDC();
  // The fonts are made from the first description asked with; later ones
  // are ignored for the rest of the paint.
  HFONT GetCaptionFont(const QFont& font);
  HFONT GetSmallFont(const QFont& font);
  // Kind 0 pale yellow, 1 olive; solid, one pixel.
  HPEN GetPen(int kind);
  // Kind 0 grey 80, 1 black.
  HPEN GetFramePen(int kind);
  // The cell's two state flags (selected, current) choose the brush.
  HBRUSH GetSelectionBrush(int first, int second);
  HBRUSH GetCellBrush(int first, int second);
  HBRUSH GetFaceBrush(int first, int second);
  // A monochrome bitmap of the first request's size; every request records
  // height x ((width + 15) / 16) x 2 as the mask byte size.
  HBITMAP GetMaskBitmap(int width, int height);
  // A 32-bit top-down bitmap of the first request's size; its pixels are
  // dibPixels (B, G, R, X rows of width x 4 bytes).
  HBITMAP GetDIBSection(int width, int height);
  HBITMAP GetTemplateBitmap();
  // The cell marks strip (bitmap resource 330).
  HBITMAP GetIconBitmap();

  uint8* dibPixels = nullptr;
  int32 maskByteSize = 0;
  // Wide text: characters beyond the single-byte range are drawn.
  int32 wideText = 1;

 private:
  std::unique_ptr<GdiDC> memoryDC_;
  std::unique_ptr<GdiFont> captionFont_;
  std::unique_ptr<GdiFont> smallFont_;
  std::unique_ptr<GdiPen> pens_[2];
  std::unique_ptr<GdiPen> framePens_[2];
  std::unique_ptr<GdiBrush> selectionBrushes_[4];
  std::unique_ptr<GdiBrush> cellBrushes_[4];
  std::unique_ptr<GdiBrush> faceBrushes_[4];
  std::unique_ptr<GdiBitmap> mask_;
  std::unique_ptr<GdiBitmap> dib_;
  std::unique_ptr<GdiBitmap> template_;
  std::unique_ptr<GdiBitmap> icons_;
};

// Makes the glyph of an empty cell: advance half the em in every master,
// and with "ChartStyle" bit 0x2 and "ChartApplyTemplate" a background
// picture of the cell's character (the template picture with
// "ChartUseTemplate", else the character drawn in templateFont at a height of
// 100 pixels). Places it in the cell (replacing with placeFlag), marks the
// font modified and announces the new glyph. The glyph's index, -1 without a
// font.
int32 CreateGlyphTemplateImage(FONT* font, int32 cell, bool placeFlag, const QFont& templateFont);

// The glyph's 24 x 24 monochrome picture at the font's em (rows of 4
// bytes, set bits paper): what SaveTemplatePictures stores.
std::vector<uint8> RenderTemplatePicture(const FONT* font, const GLYPH* glyph);
