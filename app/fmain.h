// The editor's main frame: the window with the document area, the owner of
// the program-wide services (built in its constructor, freed in its
// destructor) and the hub of the private window messages.
#pragma once

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/docwindows.h"
#include "platform/messages.h"
#include "platform/recentfiles.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/commandtable.h"

class CMacroOutputBar;
class CMainCommands;
class CMapDlg;
class CTTFrame;
class FONT;
class QStatusBar;
class QToolBar;
class QDockWidget;
class QLabel;

class QMenu;
class QComboBox;

class FMAIN : public QMainWindow, public MessageTarget, public CommandTarget {
 public:
  FMAIN();
  ~FMAIN() override;

  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

  // The one open operation: the file goes through the open-font list's
  // by-type entry (FONTLIST::OpenFont). mode 1 adds to the recent-file list,
  // mode 2 runs the "Open" macros (both come with the file commands); every
  // request is recorded. True when a font was opened.
  bool OpenFontFile(const QString& path, int mode);
  // The same for a path of file-system bytes (scripts and workspaces pass
  // names that need not be valid UTF-8).
  bool OpenFontPath(const std::string& path, int mode);
  const std::vector<std::pair<QString, int>>& OpenRequests() const { return openRequests_; }

  // ---- File commands (fmain_file.cpp) ----
  void NewFont();
  void OpenFonts();
  // The entries of the recent-file list in the File menu, above Exit: one
  // click opens that file as File > Open does.
  void UpdateRecentFileMenu(QMenu* file);
  void SaveFont(int index);
  void SaveFontAs(int index);
  void SaveAll();
  void GenerateFont(int index);
  void RevertFont();
  void CloseAll();
  // 1 closed (or nothing to do), 0 kept open.
  int CloseFont(int index, bool destroyWindow);
  void OnFontAppended(const std::string& path);
  // The File menu's recent files (the application's, or the frame's own
  // list when there is no application object).
  RecentFileList& RecentFiles();
  // The font window of an open-font index, or null.
  QWidget* FontWindowOf(int index) const;
  bool OnCommand(int id) override;
  bool HasCommandHandler(int id) const override;
  bool OnUpdateCommand(CmdUI& ui) override;

  // (Re)loads the encoding catalogue, the code pages and the Unicode ranges
  // from the user's data folder and the program folder.
  void LoadEncodingTables();

  QMdiArea* MdiClient() const { return mdi_; }
  // The active document window (the MDI child's window), or null.
  QWidget* ActiveDocument() const;
  // Active first, then the following windows in window order.
  std::vector<QWidget*> DocumentWindows() const;
  void SendToDocuments(uint32_t id, WParam wparam, LParam lparam);
  void SendToActiveDocument(uint32_t id, WParam wparam, LParam lparam);

  // Floating panel frames in creation order.
  void AddFloatingFrame(QWidget* frame);
  int FloatingFrameCount() const { return int(floatingFrames_.size()); }
  QWidget* FloatingFrame(int i) const;

  // State flags.
  int frameAlive = 1;
  // Set when the program is ended from outside (a termination signal): the
  // fonts close without a question, unsaved ones kept in the user's data
  // folder (FONTLIST::KeepSwapFile).
  bool unattended = false;
  // True while the bars and panels are being made (a close then only
  // marks the request).
  bool Creating() const { return creating_; }
  // True once a close of the main window went through (every font closed).
  bool Closed() const { return closed_; }
  int layoutChoice = 0;
  int closing = 1;
  // Remembered shown flags of the floating panels, by UM_PANELSTATE sub-code
  // (11 Axis, 12 Masters, 13 Primitives, 14 macro panel, 19 Editing Layers,
  // 20 docked panels, 21, 23 Font Map, 25 Transformation).
  int PanelShown(int subCode) const;

  // ---- Bars, panels and the first-run layout (mainbars.cpp) ----
  // Builds the status bar, menu bar, toolbars, floating panels and docking
  // bars in their saved layout; asks for the layout at the very first start.
  // -1 when a bar could not be made (the window fails).
  int OnCreate();
  QToolBar* ToolBarById(int barId) const;
  // The Contour button's double click on a toolbar (fmain_paint.cpp).
  void WatchContourButton(QToolBar* bar);
  void OnContourButtonDoubleClick();
  QDockWidget* DockBarById(int barId) const;
  CMacroOutputBar* OutputPanel() const;
  // The status bar's pane sets: the message pane only, a glyph window's
  // (X, Y), a font or metrics window's (name, Unicode, hinting), and the
  // tool sets of PANELSTATE_STATUS_PANES (with and without the tool pane).
  enum : int {
    kPanesNone = 0,
    kPanesGlyph = 1,
    kPanesFont = 2,
    kPanesTool = 3,
    kPanesGlyphNoTool = 4,
  };
  void SetPaneSet(int set);
  int PaneSet() const { return paneSet_; }
  // The string ids of the panes shown after the message pane.
  std::vector<int> PaneIds() const;
  QLabel* Pane(int stringId) const;
  // The keyboard state read at start: Hooks().main.keyboardModifiers when
  // set (tests), else the keyboard's.
  static Qt::KeyboardModifiers HeldModifiers();
  // The Font Map panel and its floating frame (null until OnCreate made
  // them); the panel shows the given font, none for an empty map.
  CMapDlg* FontMapPanel() const;
  // The user toolbars (59432-59441): made, or renamed when they exist;
  // removed.
  QToolBar* AddUserToolBar(int id, const QString& name);
  void RemoveUserToolBar(int id);
  // The Customize dialog while it is open.
  QWidget* CustomizeDialog() const { return customize_.data(); }
  CTTFrame* FontMapFrame() const { return fontMapFrame_; }
  void FontMapSetFont(FONT* font);
  // The bars' layout is kept in the profile section "Settings".
  void SaveBarState();
  bool focusRestore = false;

  // ---- Document windows and the panels that follow them (docwindows.cpp) ----
  QWidget* NewFontWindow();
  QWidget* OpenGlyphWindow(int glyph, int font);
  QWidget* NewMetricsWindow();
  // The text a new metrics window starts with, from the active window.
  QString InitialMetricsText();
  // The current font's glyph that the active window shows; null without.
  GLYPH* GetCurrentGlyph();
  void OnEditProperties();
  void FontInfo(int index);
  // Reads a metrics file into the master (negative: the active window's)
  // of the current font (fmain_metrics.cpp).
  void ImportMetrics(int master);
  // The Properties panel (null until made, or when it cannot be made).
  CPropertyPanel* PropertiesPanel() const { return properties_.get(); }
  // Set while a page is switched or the focus moves into the panel, so that
  // focus changes then write nothing back.
  bool propertiesBusy = false;
  int propertiesPage = -1;

  // The Glyph menu, multiple-master and small window commands, the
  // Primitives panel and the frame's own window events (fmaincmds.h).
  CMainCommands* MainCommands() const { return mainCommands_.get(); }

  // ---- Scripting and macros (fmain_macros.cpp) ----
  // A macro file of the Macro toolbar's programs list, or of a key slot.
  struct MacroFile {
    std::string path;
    std::string title;
  };
  // The interpreter's start (with the hooks, the key slots and the
  // catalogue), its stop, and Reset macro's restart with the first Init and
  // Preview macros; nothing without scripting.
  void StartScripting();
  void StopScripting();
  void RestartScripting();
  // The folder and tool lists (and the programs of the current folder).
  void FillMacroBar();
  // The programs list for a folder of the macro folders ("" the top level).
  void FillMacroPrograms(const QString& folder);
  // 1 when the file was added to the programs list.
  int AddMacroProgram(const std::string& path);
  // Runs a catalogue entry; nothing while a macro runs.
  void RunCatalogueMacro(int index);
  // The first macro of a category; with a font index, that font is the
  // current one for the time of the macro.
  void RunFirstMacro(int category, int fontIndex = -1);
  // Reads and runs a macro file; false when nothing ran.
  bool RunMacroFile(const std::string& path);
  // Edit macro: the Edit Macro panel shows the selected program.
  void EditSelectedMacro();
  // Stop: the running script ends at its next traced line.
  void StopMacro();
  void LoadKeySlots();
  void SaveKeySlots();
  // The menu of the ten key slots for the selected program.
  void AssignToKeyboard();
  // The Macro toolbar's list of a control id (33357, 34189, 33359).
  QComboBox* MacroCombo(int id) const;
  // The selected program's record; null without a selection.
  const MacroFile* SelectedMacroFile() const;
  bool ScriptingAvailable() const { return scriptingAvailable_; }
  bool MacroRunning() const { return runningMacro != 0; }
  // The programs list and the macro folders, as the toolbar shows them.
  std::vector<MacroFile> macroFiles;
  std::vector<QString> macroFolders;
  // The current macro folder: empty for the top level.
  QString macroFolder;
  MacroFile keySlots[10];
  // 1 while scripting code runs.
  int runningMacro = 0;
  // The assignment menu while it shows (tests pick from it).
  QMenu* KeySlotMenu() const { return keySlotMenu_.data(); }

  // Program-wide settings made here.
  std::string featureFilePath;
  std::string rangesFilePath;
  bool monoFontAdded = false, narrowFontAdded = false;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Closing: refused while an operation runs; the panels and windows are
  // told, then the settings saved.
  bool OnClose();
  void SaveClosingState();
  MsgResult OnQuery(int sub, LParam a);
  MsgResult OnCommandMessage(int sub, LParam a);
  MsgResult OnPanelState(int sub, LParam v);
  // The font-list messages; handled is set when the id was one of them.
  MsgResult OnFontMessage(uint32_t id, WParam wparam, LParam lparam, bool* handled);
  void InstallFileCallbacks();
  void RemoveFileCallbacks();
  // Shows a write result to the user; true when the file counts as written.
  bool ReportWrite(int code, int index, const QString& path, bool asNewFile, bool install,
                   long long startedAt);
  RecentFileList ownRecentFiles_{8};

  // The frame's file commands (fmain_file.cpp) and its macro commands.
  static const CommandTable<FMAIN>& Commands();
  // Macro commands (fmain_macros.cpp).
  static const CommandTable<FMAIN>& MacroCommands();
  void RunSelectedMacro();
  MsgResult OnMacroMessage(uint32_t id, WParam wparam, LParam lparam, bool* handled);
  void BuildMacroBar(QToolBar* bar);
  void BeginMacroRun();
  void EndMacroRun();
  void UpdateMacroBar();
  // Runs program text as a macro (the run's start and end around it).
  void RunMacroText(const std::string& text, const char* fileName);
  bool scriptingAvailable_ = false;
  QPointer<QMenu> keySlotMenu_;

  // Bars (mainbars.cpp) and document windows (docwindows.cpp).
  int CreateBars();
  // The bar and window commands (mainbars.cpp), a target of their own on
  // the route after the frame.
  static const CommandTable<FMAIN>& BarCommands();
  friend class FrameCommands;
  MsgResult OnChildActivated(WParam wparam, LParam lparam);
  MsgResult OnOpenGlyph(int glyph, int font);
  MsgResult OnProperties(int sub, LParam view);
  MsgResult OnPropertiesFocus(WParam wparam);
  void ApplyProperties();
  void ShowPropertiesPanel();
  QWidget* CreateDocument(int kind);
  void SaveFloatingPanels();
  void UpdatePanes();
  QStatusBar* status_ = nullptr;
  std::vector<QLabel*> panes_;
  int paneSet_ = -1;
  std::vector<std::pair<int, QToolBar*>> toolbars_;
  QObject* contourWatcher_ = nullptr;
  std::vector<std::pair<int, QDockWidget*>> docks_;
  CMacroOutputBar* output_ = nullptr;
  std::unique_ptr<CommandTarget> frameCommands_;
  std::unique_ptr<CommandTarget> batchUndo_;
  std::unique_ptr<CPropertyPanel> properties_;
  std::unique_ptr<CMainCommands> mainCommands_;
  // Stored places of panels whose window class is not built yet, written
  // back unchanged at close: key -> value.
  std::vector<std::pair<std::string, int>> keptPanelKeys_;
  // A close asked for while OnCreate runs (a termination during the
  // first-start question) ends the creation instead.
  bool creating_ = false;
  bool closeRequested_ = false;
  CTTFrame* fontMapFrame_ = nullptr;
  QPointer<QWidget> customize_;
  QTimer* timer37_ = nullptr;
  QTimer* timer22_ = nullptr;
  QMdiArea* mdi_ = nullptr;
  std::vector<QPointer<QWidget>> floatingFrames_;
  std::vector<std::pair<QString, int>> openRequests_;
  int panelShown_[32] = {};
  int monoFontId_ = -1, narrowFontId_ = -1;
  bool closed_ = false;
};

// The main frame of the running program (null before and after).
FMAIN* MainFrame();
// Gives a docked panel at least the default panel size when it first shows.
void InstallDockDefaultSize(QMainWindow* frame, QDockWidget* dock);
