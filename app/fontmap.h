// The Font Map panel: which of the 65,536 Unicode values (or, for a font
// whose chart shows a double-byte code page, which two-byte codes) the
// current font covers, as a 256 x 256 map of one pixel per code with a
// zoomed view of 32 x 32 codes at 8 pixels each, a cursor moved with the
// left button, and a status line naming the code under it. Releasing the
// button makes the glyph of that code current in the active window.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

#include "ui/desktop/commandtable.h"
#include "ui/paneldlg.h"
#include "ui/toolbarids.h"
#include "ui/paint/gdiwindow.h"

class FONT;

class CMapMapWnd : public GdiWindow {
 public:
  explicit CMapMapWnd(QWidget* parent = nullptr);
  ~CMapMapWnd() override;

  // The font shown (none for an empty map). The code page comes from the
  // font window of the current font when its chart shows a double-byte
  // code page.
  void SetFont(FONT* font);
  void Rebuild();
  void BuildMaps();
  void ToggleZoom();
  void UpdateStatus();

  // The Unicode value of a code (0xFFFF when the code page has none); -1
  // when in code-page mode the code page has no table for the row.
  int UnicodeOf(int column, int row) const;

  // Monochrome 256 x 256 maps, bit (r, c) set where the code has a glyph
  // and, in code-page mode, where the code page defines the code.
  QImage presentMap;
  QImage definedMap;
  // Glyph index by Unicode value, 0xFFFF where no glyph has it.
  std::vector<uint16> glyphMap;
  FONT* mapFont = nullptr;
  int tracking = 0;
  int zoomed = 0;
  GRECT grid{16, 16, 272, 272};
  int originColumn = 0, originRow = 0;
  int cursorColumn = 0, cursorRow = 0;
  int cursorShown = 1;
  int codepageMode = 0;
  int codepage = -1;
  QString statusText;

 protected:
  void OnPaint(PAINTSTRUCT& ps) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void DrawCursor(GdiDC* dc);
  void ToggleCursor();
  void MouseMoveAt(QPoint p);
  QTimer timer_;
  QPoint lastPoint_;
  std::unique_ptr<GdiBitmap> digits_;
  std::unique_ptr<GdiBitmap> columnRuler_;
  std::unique_ptr<GdiBitmap> rowRuler_;
};

class CMapDlg : public CPanelDlg {
  Q_OBJECT

 public:
  explicit CMapDlg(QWidget* parent = nullptr);
  ~CMapDlg() override;

  bool OnInitDialog() override;
  bool OnCommand(int id) override;
  bool HasCommandHandler(int id) const override;
  bool OnUpdateCommand(CmdUI& ui) override;
  static const CommandTable<CMapDlg>& Commands();

  CMapMapWnd* Map() const { return map_.get(); }
  QLabel* Status() const { return status_; }

 private:
  std::unique_ptr<CMapMapWnd> map_;
  QLabel* status_ = nullptr;
  QString shownStatus_;
};

// The panel's dialog resource and controls.
enum : int {
  IDD_FONTMAP = 27315,
  IDC_FONTMAP_PLACEHOLDER = 1918,  // where the map goes
  IDC_FONTMAP_STATUS = 601,
};
