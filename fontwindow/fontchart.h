// The font window's view: a cell chart whose cells are the cells of its
// font's cell map. It paints each cell (grid, caption, glyph picture or the
// character of an empty cell, selection and mark colours, status marks, note
// icon), finds glyphs from typed text, moves through the cells with the
// wheel, and follows changed glyphs and options.
//
// The note icon's hit test, the note editor and the double-click and
// right-button actions live in fontchart_notes.cpp (declared here, so the
// frame's commands and the mouse handlers can reach them).
#pragma once

#include <QFont>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "fontwindow/cellchart.h"
#include "platform/messages.h"

class CPaintData;

class FONT;
class GLYPH;
class FCHART;
class CmdUI;

// A font as the window describes it: face, size in tenths of a point and
// character set, read from the chart options.
struct CHARTFONT {
  std::string face;
  int tenths = 90;
  int charSet = 0;
  // The font at the screen's 96 pixels per inch.
  QFont ToQFont() const;
};

class CFontChart : public CCellChart {
 public:
  explicit CFontChart(QWidget* parent = nullptr);
  ~CFontChart() override;

  // ---- members, as the window's other parts read them ----
  FONT* font = nullptr;              // not owned
  QWidget* dragSource = nullptr;     // the source of the last drag that ended here
  int dropFromOtherFont = 0;         // UM_DRAGQUERY: the drag comes from another font
  int sampleSize = 2;                // "ChartSampleSize", 0..4
  int captionHeight = 0;             // text height of the caption font
  int smoothPictures = 0;            // "ChartStyle" bit 11
  CHARTFONT captionFont;
  CHARTFONT templateFont;
  int pictureWidth = 32, pictureHeight = 32;
  int captionsShown = 0;             // "ChartStyle" bit 0
  int showEmptyCharacters = 0;       // "ChartStyle" bit 1
  int captionKind = 0;               // 0..8

  // Caption kinds.
  enum : int {
    kCaptionName = 0,
    kCaptionUnicode = 1,
    kCaptionIndex = 2,
    kCaptionWidth = 3,
    kCaptionDecimal = 4,
    kCaptionHex = 5,
    kCaptionOctal = 6,
    kCaptionAnsi = 7,
    kCaptionMacro = 8,
  };

  // ---- the data model's operations ----
  void SetFont(FONT* f);
  // Takes the cell count from the font's cell map (keeping the selection);
  // an empty cell map leaves no cell current; repaints everything.
  void Refresh();
  // Reads the chart options into the members above.
  void ReadAppearance();
  void SetCaptionKind(int kind);
  // Drops the pictures of the glyph and of the glyphs that use it as a
  // component, and repaints the visible cells that show them.
  void GlyphChanged(int glyph);
  // Drops the picture of the glyph the cell shows and repaints the cell.
  void RefreshCell(int cell);
  // The colour a glyph's picture is drawn in: black, or white on a current
  // or selected cell; silver for a glyph with neither nodes nor components.
  static uint32_t GlyphInk(const GLYPH* glyph, bool active);
  // The caption a cell shows ("***" where it has no value).
  QString CellCaption(int cell);
  // The frame's font index (-1 without a frame or font).
  int FrameFontIndex() const;
  FCHART* Frame() const;

  // ---- notes and mouse actions (fontchart_notes.cpp) ----
  // The glyph whose note icon holds the client point (then the point
  // becomes the icon's lower right corner), else -1.
  int NoteHitTest(GPOINT* point);
  // Shows the glyph's note; stores an edited one unless viewOnly.
  void EditNote(int glyph, bool viewOnly);
  void OnLButtonDblClk(uint32_t flags, int x, int y) override;
  void OnRButtonDown(uint32_t flags, int x, int y) override;

  // ---- cell chart slots ----
  void FindByCharacter(char16_t ch) override;
  void FindByPrefix(const char* text) override;
  void DrawCell(CANVAS& canvas, const GRECT& rect, int index, bool isCurrent, bool isSelected,
                void* context) override;
  void* CreatePaintContext(CANVAS& canvas) override;
  void ReleasePaintContext(CANVAS& canvas, void* context) override;
  // No rectangle for "no cell" (-1).
  GRECT GetCellRect(int index) override;
  void OnMouseMove(uint32_t flags, int x, int y) override;
  void OnKeyDown(int key, const QString& text, Qt::KeyboardModifiers mods) override;
  void OnKeyUp(int key) override;
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

  // ---- glyph drag and drop (fontchart_drag.cpp) ----
  // Every press on a selected cell drags glyph cells.
  int GetDragKind(int x, int y) override;
  // The cursor follows the keys and the target on every move.
  int RefreshFeedbackOnMove() override { return 1; }
  void SetDragCursor(int accepts) override;
  // The drag messages this chart answers as a target; false for the others.
  bool OnDragMessage(uint32_t id, WParam wparam, LParam lparam, MsgResult* result);
  MsgResult OnDragQuery(int kind, QWidget* source);
  void OnDrop(int kind);

  // The wheel: one step per event, whatever its distance.
  void OnMouseWheel(int delta, Qt::KeyboardModifiers mods);

  // The picture of one paint is built once per glyph and size; tests and the
  // benchmark count how many were made.
  int picturesMade = 0;

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void OnPaint(PAINTSTRUCT& ps) override;

 private:
  void DrawCaption(CANVAS& canvas, const GRECT& box, int cell, int glyphIndex, GLYPH* glyph,
                   bool coded, bool active, void* context);
  void DrawGlyphCell(CANVAS& canvas, GRECT work, int cell, GLYPH* glyph, bool isCurrent,
                     bool isSelected, uint32_t paper, void* context);
  void DrawStatusMarks(CANVAS& canvas, const GRECT& pic, GLYPH* glyph, void* context);
  void DrawEmptyCell(CANVAS& canvas, const GRECT& work, int cell, bool coded, bool isCurrent,
                     bool isSelected, void* context);
  bool painting_ = false;
  // The kit of the paint under way (one at a time: see OnPaint).
  std::unique_ptr<CPaintData> paintData_;
};

// The hidden Font Special menu opens on the right button with Ctrl,
// Shift and Alt held. The desktop does not say portably which Ctrl or Shift
// key is down, so by default either hand's keys count; kRightHandKeys asks
// for the right-hand ones where the keyboard events name them.
enum class FontSpecialMenuRule { kCtrlShiftAlt, kRightHandKeys };
FontSpecialMenuRule& FontSpecialMenuKeys();
bool FontSpecialMenuKeysHeld();
// Menus 418 "Font Window" and 422 "Font Special".
void RegisterFontChartMenus();

// The context menu of the chart's cells (the context-menu key and the
// space bar show it at the current cell).
void ShowFontChartMenu(CFontChart* chart, const QPoint& globalPos);

// The caption a script gives: the "Caption" function of the scripting host
// (unset without scripting: the glyph index is shown). Answers false when
// the call failed (the caption stays as it was).
using CaptionScript = std::function<bool(FONT* font, int glyph, QString* caption)>;
CaptionScript& FontChartCaptionScript();
