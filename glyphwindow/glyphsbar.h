// CGlyphsBar: the one-row strip of the font's cells along the bottom of the
// glyph window, in the order of the font window's cell map. Each cell shows
// a caption of a chosen kind, the glyph's picture and small status marks (or
// the character of an empty code cell); a double click or Enter shows the
// cell's glyph in the window, creating it in an empty code cell; typed text
// finds a glyph by its character or name. The frame owns the bar, hands it
// the font, keeps its current cell in step with the window's glyph and
// carries its commands.
#pragma once

#include <QFont>

#include <memory>
#include <vector>

#include "fontwindow/fontchart.h"
#include "glyphwindow/bytelist.h"

class CCompleteEditFrame;
class FONT;
class GLYPH;

class CGlyphsBar : public CByteList {
 public:
  explicit CGlyphsBar(CCompleteEditFrame* frame, QWidget* parent = nullptr);
  ~CGlyphsBar() override;

  // Caption modes.
  enum : int {
    kName = 0,
    kUnicode = 1,
    kIndex = 2,
    kWidth = 3,
    kDecimal = 4,
    kHex = 5,
    kOctal = 6,
    kAnsi = 7,
  };

  FONT* font = nullptr;
  CCompleteEditFrame* frame = nullptr;
  int captionShown = 0;
  int marksShown = 0;
  int captionMode = kName;
  int templatePictures = 0;
  int smoothPictures = 0;
  int sampleSize = 2;
  int pictureSize = 32;
  int captionHeight = 0;
  CHARTFONT captionFont;
  CHARTFONT templateFont;

  // Stores the font and takes the cell count from it (0 without one).
  void AttachFont(FONT* f);
  // Reads the fonts, the sample size and the picture style from the options
  // again and sizes the cells.
  void Remeasure();
  // The frame's current cell: shown and scrolled into view while the bar is
  // shown, otherwise only stored.
  void ShowCell(int cell);
  // The glyph changed: its visible cells are drawn from a new picture (-1:
  // every glyph).
  void GlyphChanged(int glyph);
  // Repaints one cell (-1: all).
  void RefreshCell(int cell);
  // The caption a cell shows in the current mode.
  QString CellCaption(int cell);
  // The glyph whose note mark holds the point (the point becomes the mark's
  // lower right corner), else -1.
  int NoteHitTest(GPOINT* point);
  // Shows the glyph's note; stores an edited one unless viewOnly.
  void EditNote(int glyph, bool viewOnly);
  // The glyph the window shows (-1 for none).
  int OwnGlyph() const;

  // ---- strip operations ----
  void* BeginPaintCells(CANVAS& canvas) override;
  void EndPaintCells(CANVAS& canvas, void* kit) override;
  void PaintCell(CANVAS& canvas, const GRECT& box, int cell, bool isCurrent, void* kit) override;
  void SelectByChar(int code) override;
  void SelectByString(const char* text) override;
  void OnLButtonDblClk(uint32_t flags, int x, int y) override;
  void OnRButtonDown(uint32_t flags, int x, int y) override;

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 public:

  // Pictures made by the paints so far (tests check that a repaint reuses
  // them).
  int picturesMade = 0;

 private:
  void PaintMarks(CANVAS& canvas, const GRECT& pic, GLYPH* glyph, void* kit);
  bool IsCodeCell(int cell) const;

  // The paint kit with the glyph the window shows, asked once per paint;
  // the kits of the paints under way, innermost last.
  struct PaintKit;
  std::vector<std::unique_ptr<PaintKit>> kits_;
};

// Menu 416 "Glyphs Bar" in the menu store.
void RegisterGlyphsBarMenu();
