// The font window: the document window that shows one open font as a chart
// of glyph cells. The frame holds the chart view, a toolbar whose third
// place holds the bar dialog (caption kind, the list of encodings, Unicode
// ranges or code pages, and the lead bytes of a double-byte code page) and
// answers the window messages of the font it shows. The font names its
// display mode and cell map; the frame keeps what was chosen in each mode.
//
// Files: fontwnd.cpp (frame, bar dialog, messages), fontwnd_modes.cpp (the
// display-mode commands), fontwnd_commands.cpp (view, selection and window
// commands), fontwnd_marks.cpp, fontwnd_sort.cpp and fontwnd_encoding.cpp
// (colour marks, sorting, encoding files and CMaps).
#pragma once

#include <QComboBox>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "fontwindow/fontwnd_batch.h"
#include "platform/messages.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/commandtable.h"
#include "ui/documentframe.h"
#include "ui/docwindows.h"

class CFontChart;
class CMyToolBarCtrl;
class FCHART;
class FONT;

// The bar dialog (197): caption kind list (601), mode list (600) and
// lead-byte list (1917). Enter and Escape in its lists do nothing.
class CFontChartLocalDlg : public QWidget {
 public:
  enum : int { kDialogId = 197, kCaptionList = 601, kModeList = 600, kLeadByteList = 1917 };
  explicit CFontChartLocalDlg(FCHART* owner, QWidget* parent = nullptr);
  FCHART* owner;
  QComboBox* captionList = nullptr;  // 601
  QComboBox* modeList = nullptr;     // 600
  QComboBox* leadByteList = nullptr; // 1917

  void OnInitDialog();
  void FillModeList();
  // position -1: the list's present selection.
  void SelectCodepage(int position);
  void ShowLeadBytes(bool show);
  void OnCaptionSelected();
  void OnModeSelected();
  void OnLeadByteSelected();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class FCHART : public QMainWindow,
               public MessageTarget,
               public CommandTarget,
               public CFontWindowState,
               public DocumentFrame {
 public:
  explicit FCHART(QWidget* parent = nullptr);
  ~FCHART() override;

  int fontIndex = -1;
  CFontChart* chart = nullptr;
  CMyToolBarCtrl* bar = nullptr;
  CFontChartLocalDlg* barDialog = nullptr;
  int codepageList[256] = {};
  int codepageCount = 0;
  int leadByte = 0;
  int savedCaptionKind[4] = {-1, -1, -1, -1};
  int savedListPosition[4] = {0, 0, 0, 0};

  // The font shown (null while detached).
  FONT* Font() const;

  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;
  bool OnCommand(int id) override;
  bool HasCommandHandler(int id) const override;
  bool OnUpdateCommand(CmdUI& ui) override;
  // The window's commands: its own and those of each group below.
  static const CommandTable<FCHART>& Commands();
  std::vector<int32> SelectedCells() const override;
  bool HasChart() const override { return chart != nullptr; }
  void ClearCellSelection() override;
  void SelectCell(int32 cell, bool makeCurrent) override;
  void RepaintCells() override;

  void UpdateTitle();
  // Creates the glyph of an empty cell; -1 without a font.
  int CreateGlyphInCell(int cell, bool keepCount);

  // ---- display modes (fontwnd_modes.cpp) ----
  void SaveModeState();
  void OnModeNames();
  void OnModeRanges();
  void OnModeCodepages();
  void OnModeIndex();
  // Step 4 of attaching: the mode bar for the font's display mode.
  void AttachModeBar();
  // The cells of code page list position p through the window's lead byte
  // (the code page's own table for lead byte 0 or one it lacks).
  const uint16* CodepageCells(int position) const;

  // ---- note, create and deselect commands (fontchart_notes.cpp) ----
  static const CommandTable<FCHART>& NoteCommands();
  // A font and at least one selected cell (Deselect and the mark colours).
  bool HasFontAndSelection() const;

  // ---- clipboard commands (fontwnd_clipboard.cpp) ----
  static const CommandTable<FCHART>& ClipboardCommands();
  // Some selected cell shows a glyph (Copy, Cut and Delete).
  bool SelectionHasGlyph() const;
  // false when the clipboard did not take the glyphs.
  bool OnEditCopy();
  void OnEditCut();
  void OnEditDelete();
  void OnEditPaste();
  void OnEditAppend();
  // Removes the selected cells' glyphs (no question, no undo) and makes a
  // remaining cell current.
  void RemoveSelectedCells();
  void PasteSingleGlyph();
  void PasteCollection(bool append);

  // ---- colour marks (fontwnd_marks.cpp) ----
  static const CommandTable<FCHART>& MarkCommands();
  // Gives the glyphs of the selected cells the mark (a hue, 0 for none).
  void SetSelectionMark(int mark);

  // ---- sorting the glyphs (fontwnd_sort.cpp) ----
  static const CommandTable<FCHART>& SortCommands();
  enum SortOrder : int { kSortByName, kSortByUnicode, kSortByEncoding };
  void SortGlyphs(SortOrder by);

  // ---- encoding export and CMap import (fontwnd_encoding.cpp) ----
  static const CommandTable<FCHART>& EncodingCommands();
  void OnSaveEncoding();
  void OnOpenCmap();

  // ---- Paste Special (fontwnd_pastespecial.cpp) ----
  // A font, a current or selected cell and a collection on the clipboard.
  bool CanPasteSpecial() const;
  void OnPasteSpecial();

  // ---- batch outline commands (fontwnd_batch.cpp) ----
  // How a batch runs: refused by the user, without or with a progress
  // window. A count below 0 stands for the number of selected cells.
  enum BatchState : int { kBatchRefused = 0, kBatchQuiet = 1, kBatchWithProgress = 2 };
  BatchState BeginBatch(int count, bool ask);
  void EndBatch();
  // The operation on every selected glyph that qualifies (master 0).
  void ApplyToSelection(BatchOperation operation, void* data);
  // Some selected cell shows a glyph with data of the mask (GLYPH::HasData).
  bool SelectionHas(uint32 mask) const;
  static const CommandTable<FCHART>& BatchCommands();
  // The Mask to Master dialog is Hooks().font.maskToMaster (ui/hooks.h);
  // unset, the command stays disabled.
  // After the dialog's OK: every selected glyph with a mask puts it into
  // the master, by path matching unless points may not be inserted.
  void ApplyMaskToMaster(int master, bool noInsertPoints);

  // ---- glyph commands (fontwnd_glyphcmds.cpp) ----
  static const CommandTable<FCHART>& GlyphCommands();

  void OnUndoRedo(bool redo);
  // A new, empty glyph in every selected cell.
  void OnResetGlyphs();
  void OnRemoveUnicode();
  void OnSelectDefault();
  void OnReencodeGlyphs();
  void OnExpandNamesFile();

  // ---- Save Background (fontwnd_background.cpp) ----
  static const CommandTable<FCHART>& BackgroundCommands();
  // Save Background: asks for the file name, then SaveBackgrounds.
  void OnSaveBackground();
  // Writes the background pictures of the selected glyphs to files named
  // after path: its base name, the cell index ("%.3d") or, with
  // unicodeNumbers, the glyph's Unicode value ("%.4X"; 0xE000 on for glyphs
  // without one), then its extension. The number of files written.
  int SaveBackgrounds(const QString& path, bool unicodeNumbers);

  // ---- view, selection and window commands (fontwnd_commands.cpp) ----
  void SetColumns(int n);
  bool CanShowColumns(int n) const;
  void SetDefaultWidth();
  void OnSelectAll();
  void OnInvertSelection();
  void OnSelectEncoding();
  // Prints the chart or the selected glyphs' properties, as the user picks.
  void OnPrint();

  // A new window is three quarters of the document area high.
  QSize sizeHint() const override;

  // The MDI sub-window that holds this frame, or null.
  // The document area (the MDI client), or null.
  QWidget* MdiClient() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // The main frame asks about saving and closes the font.
  bool CloseAsked() override;

 private:
  void CreateBar();
  void FillCodepageList();
  void OnSetFont(int index);
  MsgResult OnFontClosed(int index);
  void OnGlyphSetChanged(int index, int flags);
  void OnOpenGlyph(int cell);
  MsgResult OnQuery(int sub, LParam lparam);
  void FinishModeCommand();
  void RestoreCaption(int mode, int defaultKind);
};

// Makes the font window for the main frame (the document factory of the
// font window kind).
QWidget* CreateFontWindow();
