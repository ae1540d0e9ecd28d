// FGEDIT: the glyph window, the document window the main frame opens for
// one glyph of one open font. On the complete frame it adds the Edit bar,
// the Paint bar and the zoom bar (with the dialog bar inside) and their
// stored placement, the meter panel, the marks strip, activation, closing,
// drops of glyphs on the window, the master list and the window's commands
// (tools, layers, zoom, marks, stepping through the font).
//
// Files: fgedit.cpp (bars, activation, messages, drops, masters),
// fgedit_commands.cpp (the commands and their update rules, the window's
// menus).
//
// The bars are dock widgets of the window's own main window: each floats or
// docks per window. Positions of floating bars are kept in screen
// coordinates, docked ones in frame-client coordinates, under "General".
#pragma once

#include <QDockWidget>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

#include "glyphwindow/editframe.h"
#include "glyphwindow/tools/tool.h"
#include "platform/commandids.h"
#include "ui/documentframe.h"

class DGEDIT;
class CMarksWnd;
class QMdiSubWindow;

class FGEDIT : public CCompleteEditFrame, public CGlyphWindowState, public DocumentFrame {
 public:
  // The marks strip's control id and the meter panel's dialog resource.
  enum : int { kMarksStripId = 141, IDD_METER_PANEL = 27287 };

  explicit FGEDIT(QWidget* parent = nullptr);
  ~FGEDIT() override;

  // The window's creation (children, bars, the edit tool); false fails it.
  bool Create();

  int fontIndex = -1;
  QPointer<QWidget> dragSource;
  QDockWidget* zoomBar = nullptr;   // 35013 "Glyph Window"
  QDockWidget* paintBar = nullptr;  // 35014 "Paint"
  QDockWidget* editBar = nullptr;   // 33308 "Edit"
  QToolBar* zoomTools = nullptr;
  QToolBar* paintTools = nullptr;
  QToolBar* editTools = nullptr;
  CMarksWnd* marksStrip = nullptr;  // 141
  bool zoomBarVisible = true;
  bool paintBarPlaced = false, paintBarVisible = false;
  bool editBarPlaced = false, editBarVisible = false;
  bool zoomBarPlaced = false;
  int paintX = 0, paintY = 0, paintWidth = 100, paintHeight = 100, paintFloat = 1, paintDock = DOCKBAR_LEFT;
  int editX = 0, editY = 0, editFloat = 0, editDock = DOCKBAR_TOP;
  int zoomX = 0, zoomY = 0, zoomFloat = 0, zoomDock = DOCKBAR_TOP;
  int meterDock = DOCKBAR_TOP;
  QMenuBar* windowMenu = nullptr;

  // ---- bars ----
  bool CreateZoomBar() override;
  bool CreateDialogBar() override;
  // The show messages of the three bars (Algorithms of the Paint, Edit and
  // zoom bar): show, activation-only.
  void ShowBar(QDockWidget* bar, bool show, bool activation);
  void ShowMeterPanel(bool show);
  // Narrows a docked zoom bar to its content.
  void FitDockedZoomBar();
  void SaveBarState();
  void SaveMeterPanelState();
  void FillMasterList();
  void ShowBarMenu(int barId, int command, int menuId);
  // The meter panel's fields for a cursor record.
  void ShowCursorPos(WParam wparam, const CURSORPOS* record);
  QLineEdit* MeterField(int id) const;

  // ---- life ----
  void OnMdiActivate(bool activate, bool otherActivated);
  MsgResult OnDrop(int kind, LParam value);
  MsgResult OnFontClosed(int index);
  void SelectMaster(int master);
  void PlaceMarksStrip() override;
  void GlyphDataChanged(FONT* font, int glyph) override;
  void RepaintMarks() override;
  void FrameRequest(int kind, LParam argument) override;

  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;
  bool OnCommand(int id) override;
  bool HasCommandHandler(int id) const override;
  bool OnUpdateCommand(CmdUI& ui) override;

  // ---- CGlyphWindowState ----
  QWidget* View() override { return view; }
  int ToolKind() const override { return GetToolKind(); }
  GLYPH* Glyph() const override { return CEditFrame::Glyph(); }
  int CurrentNode() const override;
  bool HasSelection() const override;
  int EditState() const override;
  int NodeMode() const override { return 0; }
  void SetPropertiesKind(int kind) override { propertiesKind = kind; }
  uint32 PaintFlags() const override;
  uint32 SnapFlags() const override;
  uint32 LockFlags() const override;
  int propertiesKind = -1;

  // Steps of the nudge commands 33147-33154.
  static bool NudgeStep(int command, int* dx, int* dy);

 protected:
  bool OnFrameOwnCommand(int id) override;
  bool HasFrameOwnCommand(int id) const override;
  bool OnUpdateFrameOwnCommand(CmdUI& ui) override;
  static const CommandTable<FGEDIT>& EditCommands();
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void BuildWindowMenu();
  QDockWidget* MakeBar(int id, const QString& title, QWidget* content, Qt::DockWidgetAreas areas);
  void PlaceBar(QDockWidget* bar, int x, int y, int floating, int dock);
  void SaveOneBar(QDockWidget* bar, const char* prefix, int* x, int* y, int* dock);
  void IdleUpdate();
  // Saves the bars and the meter panel and lets the fonts panel know.
  void OnClosing() override;
  bool commandsBusy_ = false;
};

// Creates a glyph window (not yet shown); null when its creation fails.
QWidget* CreateGlyphWindow();
// The glyph window's menus (its context menu and its neighbours, the
// rulers' and the zoom button's) in the menu store.
void RegisterGlyphWindowMenus();
