// Two small windows that show glyphs inside dialogs and panels.
//
// CFontPreview: a line of sample text in one font (blended through a weight
// vector for multiple-master fonts), fitted to the window's height and
// scrolled sideways by dragging; optionally a waterfall of point sizes or an
// anchor preview. It takes glyph-cell and collection drags and hands the
// drop to its parent.
//
// CSampleWnd: one glyph with its hints and metrics, filled or as the
// outlines of its masters, zoomed into a rectangle dragged with the mouse.
//
// Their owners set the font, text or glyph and the public members, then
// repaint.
#pragma once

#include <QCursor>
#include <QPointer>
#include <QString>

#include <string>
#include <vector>

#include "model/weightvector.h"
#include "model/screenmap.h"
#include "platform/messages.h"
#include "ui/paint/gdiwindow.h"
#include "ui/paint/glyphlines.h"
#include "model/viewxform.h"

class CANVAS;
class FONT;
class GLYPH;

class CFontPreview : public GdiWindow, public MessageTarget {
 public:
  static constexpr int kTextSize = 1024;   // UTF-16 characters, the last a terminator
  static constexpr int kMaxGlyphs = 255;   // glyphs a text shows
  static constexpr int kRunSize = 512;     // run slots owners may fill themselves

  explicit CFontPreview(QWidget* parent = nullptr);
  ~CFontPreview() override;

  void SetFont(FONT* font);
  // Keep at most 1023 characters and lay the text out again.
  void SetText(const char* text);  // code page 1252 bytes
  void SetTextW(const char16_t* text);
  void SetDesignVector(const double* design);
  void SetWeightVector(const WEIGHTVECTOR* weights);
  void GetWeightVector(WEIGHTVECTOR* weights) const;
  FONT* Font() const { return font_; }
  const std::u16string& Text() const { return text_; }
  // Repaints the whole window.
  void Redraw() { Invalidate(); }

  // Called on a Ctrl double click on a glyph (its position in the text);
  // non-zero when handled.
  virtual int OnGlyphCtrlDoubleClick(int position) { return 0; }

  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

  // ---- the members owners and painters read and set ----
  int pressX = -1;         // x where the left button went down; -1 once scrolling began
  int scrollOffset = 0;    // pixels, 0 = not scrolled
  int captionHeight = 0;
  int overflow = 0;        // how far the drawn text exceeds the window (negative: it fits)
  int tracking = 0;
  int lastX = 0;
  WEIGHTVECTOR weights;
  std::vector<uint8> sizes;  // the waterfall's point sizes
  int anchorMode = 0;
  int anchorParam = 0;
  int atGlyph = -1;          // the glyph '@' stands for; -1: an ordinary character
  uint32 flags = 0;          // the line flags (ui/paint/glyphlines.h)
  int glyphCount = 0;
  GLYPHRUNITEM run[kRunSize];
  GLYPHPOSITION positions[kRunSize];
  QString caption;           // drawn at the top right; empty = none
  int thinFrame = 0;
  int waterfallMode = 0;
  int doubleClick = 0;
  QPointer<QWidget> dragSource;  // the source of the last drag that ended here

 protected:
  void OnPaint(PAINTSTRUCT& ps) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();
  bool NarrowColumn() const;
  std::u16string text_;
  FONT* font_ = nullptr;
  QCursor hand_;
};

class CSampleWnd : public GdiWindow, public MessageTarget {
 public:
  explicit CSampleWnd(QWidget* parent = nullptr);
  ~CSampleWnd() override;

  void SetFont(FONT* font);
  void SetGlyph(GLYPH* glyph) { glyph_ = glyph; }
  void SetWeightVector(const WEIGHTVECTOR* weights);
  // Fits the whole glyph into the window at 100 % and repaints; 0 without
  // font or glyph.
  int FitGlyph();
  void Redraw() { Invalidate(); }
  FONT* Font() const { return font_; }
  GLYPH* Glyph() const { return glyph_; }

  // Drawn over the glyph at the end of each paint; nothing here.
  virtual void PaintOverlay(CANVAS* canvas, void* context) {}

  MsgResult OnMessage(uint32_t, WParam, LParam) override { return 0; }

  int filled = 1;
  int thinFrame = 0;
  WEIGHTVECTOR weights;
  SCREENMAP map{0, 0, 1.0, 1.0};
  VIEWXFORM view;
  int zooming = 0;
  GRECT zoomRect;
  GPOINT anchorPoint, lastPoint;

 protected:
  void OnPaint(PAINTSTRUCT& ps) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void DrawZoomRect();
  void CancelZoom();
  GLYPH* glyph_ = nullptr;
  FONT* font_ = nullptr;
};
