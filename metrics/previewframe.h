// FPREVIEW: the metrics window, the document window in which the user types
// a line of text in a font and edits its spacing and kerning. It hosts a
// toolbar (with the preview-macro bar inside it), the text bar DPREVIEW
// under it and the line view WPREVIEW below, switches the three modes,
// answers the main frame's and the view's messages and runs the window's
// commands: typed values and metrics copies, metrics files and Quick Save,
// automatic metrics and kerning, kerning reset, undo, zoom and printing.
//
// Files: previewframe.cpp (creation, layout, modes, messages, commands,
// drops), previewedit.cpp (typed values, copies), previewfiles.cpp (metrics
// files, Quick Save and Quick Open), previewauto.cpp (automatic metrics and
// kerning, kerning reset).
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "metrics/autogen.h"
#include "model/base.h"
#include "platform/messages.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/commandtable.h"
#include "ui/documentframe.h"
#include "ui/docwindows.h"

class CMyToolBarCtrl;
class DPREVIEW;
class DPREVIEWMACRO;
class FONT;
class GLYPH;
class GLYPHSET_SNAPSHOT;
class QMdiSubWindow;
class WPREVIEW;

// Commands of the window that have no name elsewhere.
enum : int {
  ID_PREVIEW_MACRO_PLACEHOLDER = 32944,
  ID_PREVIEW_MEASURE_LINE = 33554,  // "Use the measurement line"
  ID_PREVIEW_EXPAND_PANEL = 33526,  // "Expand the panel"
};

class FPREVIEW : public QMainWindow,
                 public MessageTarget,
                 public CommandTarget,
                 public CMetricsWindowState,
                 public DocumentFrame {
 public:
  enum : int {
    kViewId = 137,
    kToolbarId = 35016,
    kToolbarResource = 250,
    kHelpId = 0x588C8,
  };

  explicit FPREVIEW(QWidget* parent = nullptr);
  ~FPREVIEW() override;
  // The children: view, text bar, toolbar with the macro bar; the mode is
  // Kerning when Ctrl is held, else Metrics.
  bool Create();

  DPREVIEW* bar = nullptr;
  DPREVIEWMACRO* macroBar = nullptr;
  WPREVIEW* view = nullptr;
  CMyToolBarCtrl* toolbar = nullptr;
  int quickSaved = 0;
  int64 quickSaveTime = 0;  // seconds
  QPointer<QWidget> dragSource;
  int fontIndex = -1;
  int helpGuard = 0;

  // ---- the operations of the window's parts ----
  void SetText(const char* text);
  void SetTextW(const uint16* text);
  void SetFont(FONT* font);
  void SetMode(int mode, bool setButtons, bool force);
  void SetMaster(int master);
  void UpdateTitle();
  void ChangePointSize(int size);
  void LayoutBars();
  // UM_PREVIEWUPDATE: the bar's fields by the flags.
  void UpdateBar(int flags, int32 glyph);
  FONT* Font() const;
  int Mode() const;

  // ---- typed values and copies ----
  void ApplyMetricsEdit();
  void ApplyKerningEdit();
  void SetPairKerning(int cell, int value, int flag);
  void ApplyUnderlineEdit();
  void SetShowUnderline(int flag);
  // The view's value editor confirmed a value of the quantity (201-204).
  void CommitEditorValue(int quantity);
  void CopyToComposites();
  void CopyMetricsToClass(int classIndex);

  // ---- metrics files ----
  int ConfirmDangerousOperation();
  bool QuickSave();
  void QuickOpen();
  void SaveMetrics();
  // The quick-save file of this window's font: "~SAVE" (or "~~SAVE" for
  // the state kept by a Quick Open) with the font's name, ".AFM" for one
  // master, ".MMM" for several, in the user's data folder.
  std::string QuickSavePath(bool previous) const;
  // "%i hours and %i munutes" and so on, for the elapsed seconds.
  static QString ElapsedPhrase(int64 seconds);

  // ---- automatic metrics and kerning, kerning reset ----
  void AutoGenerate();
  void AutoSpaceGlyph(int cell, const AUTOMETRICS_PARAMS& params);
  void AutoKernPair(int cell, const AUTOKERNING_PARAMS& params);
  void ResetKerning();
  // Whether the next Undo is the step of this window's last batch run.
  bool CanUndoBatch() const;

  MsgResult DropGlyphs(int kind, LParam data);

  // ---- MessageTarget, CommandTarget, CMetricsWindowState ----
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;
  bool OnCommand(int id) override;
  bool HasCommandHandler(int id) const override;
  bool OnUpdateCommand(CmdUI& ui) override;
  static const CommandTable<FPREVIEW>& Commands();
  QString Text() const override;
  void SetText(const QString& text) override;

  // The keys held now and the clock of Quick Save and Quick Open in
  // seconds (Hooks().preview when set, ui/hooks.h).
  static Qt::KeyboardModifiers HeldKeys();
  static int64 Now();

  // The expanded flag shared by every metrics window.
  static int SharedExpanded();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Room for the toolbar, the text bar and a line of glyphs with their
  // metrics table under it; the least is the bars and a short line.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  friend class DPREVIEW;
  void BuildToolbar();
  void GlyphChanged(int32 glyph);
  void FontChangedAll();
  void OnMdiActivate(bool activate, bool otherActivated);
  void FollowArea();
  // Lets the main frame know of a close by the user.
  bool CloseAsked() override;
  void Zoom(bool in);
  void FitPercent(double factor);
  void UndoRedo(bool redo);
  void StartBatch(std::unique_ptr<GLYPHSET_SNAPSHOT> snapshot);
  GLYPH* CellGlyph(int cell) const;
  int TargetCell() const;
  bool CanEdit() const;
  MsgResult SendToMain(uint32_t id, WParam wparam = 0, LParam lparam = 0);
  void SendToSelf(uint32_t id, WParam wparam = 0, LParam lparam = 0);
  // Announces a changed glyph; settle: the change took no undo snapshot
  // (the undo store is told that an undone state is gone).
  void NoteChanged(int32 glyph, bool settle = true);
  int RunMacroCommand(int id);
  QWidget* client_ = nullptr;
  bool active_ = false;
};

// Makes a metrics window for the font of that index (not yet shown); null
// when its creation fails.
QWidget* CreateMetricsWindow(int fontIndex);
// The toolbar resource and the window's commands in the registry.
void RegisterMetricsWindowResources();
