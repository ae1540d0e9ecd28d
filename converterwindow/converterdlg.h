// CConverterDlg: the converter's main window (template 102), a resizable
// modal dialog with the source and destination trees, their information
// panes and the picture buttons. It owns the font trees' window side:
// adding files (Add, drop, command line), Connect, Convert with its
// progress, the context menus and their commands, and quitting.
#pragma once

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "converter/engine/convertrun.h"
#include "converter/engine/fonttrees.h"
#include "converterwindow/smalldlgs.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/commandtable.h"
#include "ui/desktop/dialog.h"

class FONT;
class QFrame;
class QUrl;

namespace cvt {

class CColorEdit;
class CImageButton;
class CTreeListCtrl;
struct TREELIST_BUTTON_NOTICE;

// What the Font Preview dialog is given and gives back (its two code-page
// choices).
struct FONT_PREVIEW_REQUEST {
  FONT* font = nullptr;
  SOURCE_FONT_ITEM* source = nullptr;
  DEST_FONT_ITEM* destination = nullptr;
  DEST_FONT_ITEM* group = nullptr;
  int clickedTree = 0;
  bool sourcePC = false;
  bool destinationPC = false;
  QColor lightFace;
  QString unspecified;
  int32 sourceCodepage = 0;
  int32 destinationCodepage = 0;
  // A TrueType source's own codes (TrueTypeOwnCodes); empty for others.
  std::vector<int32> ownCodes;
};

// The dialogs another part of the converter provides; a command whose
// dialog is missing stays disabled. Each answers 1 for OK.
struct ConverterDialogHooks {
  std::function<int(QWidget* owner, CONVERTER_SETTINGS* settings)> preferences;
  std::function<int(QWidget* owner, CONVERTER_TREES* trees, HTREEITEM destRow)> properties;
  std::function<int(QWidget* owner, FONT_PREVIEW_REQUEST* request)> fontPreview;
  // Runs a file dialog in place of its exec() (ExecFileDialog, tests);
  // QDialog::Accepted when confirmed. Unset: the dialog itself.
  std::function<int(QFileDialog& dialog)> fileDialog;
  // Opens an address (OpenUrl, the help pages). Unset: the desktop's
  // browser.
  std::function<void(const QUrl& url)> openUrl;
};
ConverterDialogHooks& ConverterHooks();

class CConverterDlg : public CDialog,
                      public CommandTarget,
                      public CONVERTER_ASK,
                      public CONVERT_PROGRESS {
 public:
  // trees null: the window makes its own.
  explicit CConverterDlg(CONVERTER_TREES* trees = nullptr, QWidget* parent = nullptr);
  ~CConverterDlg() override;

  CONVERTER_TREES& Trees() { return *trees_; }
  CONVERTER_SETTINGS& Settings() { return trees_->Settings(); }
  CTreeListCtrl* SourceCtrl() const { return source_; }
  CTreeListCtrl* DestCtrl() const { return dest_; }
  CTreeListCtrl* Ctrl(int tree) const { return tree == 0 ? source_ : dest_; }
  CImageButton* Button(int id) const;
  CColorEdit* SourcePane() const { return sourcePane_; }
  CColorEdit* DestPane() const { return destPane_; }
  CConversionProgressDlg* ProgressDialog() const { return progress_.data(); }
  CScanningDlg* ScanningDialog() const { return scanning_.data(); }

  // Parameters of the command line (the program's arguments after its
  // name), added when the window first runs.
  QStringList commandLine;

  // Program-wide state of the window.
  int activeTree = 0;
  int menuTree = 0;
  bool allCodepages = false;

  // Commands.
  bool OnCommand(int id) override;
  bool HasCommandHandler(int id) const override;
  bool OnUpdateCommand(CmdUI& ui) override;
  static const CommandTable<CConverterDlg>& Commands();
  void OnAdd();
  void OnConnect();
  void OnConvert();
  void OnClear();
  void OnClearAll();
  void OnSelectAll();
  void OnQuit();
  void OnPrefs();
  void OnProperties();
  // The files of a drop or of the command line.
  void AddDroppedFiles(const QStringList& paths);
  void AddCommandLineFiles();
  // One file through the engine's dispatch.
  bool AddFile(const QString& path);
  // Asks whether to quit (when it must) and closes on Yes; true when closed.
  bool CloseWithConfirmation();
  bool OperationRunning() const { return running_ != 0; }

  // Context menus: the menu the row of a tree gets, shown at a point of
  // the screen (tests replace the showing).
  void ShowItemMenu(int tree, QPoint globalPos, bool control);
  QMenu* BuildSourceMenu();
  QMenu* BuildDestMenu();
  std::function<void(QMenu* menu, QPoint globalPos)> execMenu;
  // The code-page commands.
  void OnMacCodepage(int32 choice);
  void OnPCCodepage(int id, int32 choice);
  void OnScript(int script);
  void OnCharset(int charset);
  // The selected destination groups take the kind (2 Mac TrueType, 3 Mac
  // Type 1, 4 PC TrueType, 5 PC Type 1, 6 Mac multiple master, 7 PC
  // multiple master).
  void OnFormat(int32 kind);
  void OnStyle(int id);
  void OnMoveItem(bool toNew);
  void OnMore(bool mac);
  // The FOND id of a script code from a 16-bit random value.
  static int16 FondIdOfScript(int script, uint16 random);

  // Refreshes.
  void RefreshButtons();
  void RefreshPanes();
  void RecolourAll();
  void LayoutControls();
  QColor LightFace() const { return lightFace_; }

  // CONVERTER_ASK.
  bool ReportReadError(const std::string& title, const std::string& path,
                       const std::string& message, bool* dontShow) override;
  int32 FileAlreadyExists(const std::string& path, std::string* newPath) override;
  void ShowMessage(const std::string& text) override;
  void ReportFailures(const std::vector<CONVERT_FAILURE>& failures) override;
  // CONVERT_PROGRESS.
  void SetRange(int32 lower, int32 upper) override;
  void SetPosition(int32 position) override;
  void SetLines(const std::string& source, const std::string& destination) override;
  void PumpMessages(bool* cancel) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void done(int result) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void SetUpTree(CTreeListCtrl* ctrl, int tree);
  void OnTreeSelChanged(int tree);
  void OnTreeFocus(int tree);
  void OnTreeExpanded(int tree, HTREEITEM item, int action);
  void OnTreeRClick(int tree, HTREEITEM item, int keys);
  void OnTreeButton(int tree, const TREELIST_BUTTON_NOTICE& notice);
  void OnTreeDblClk(int tree, HTREEITEM item, int keys);
  void OnTreeKey(int tree, int key);
  void DeleteSelected(int tree);
  void DisableChildren();
  void EnableChildren();
  void BeginOperation();
  void EndOperation();
  void RefreshAfterAdding();
  bool IsReferenceRow(HTREEITEM row) const;
  void SyncOther(int tree);
  void FillCodepageList(QMenu* popup, bool mac, const std::vector<int32>& choices);
  void MarkFormat(QMenu* format, const std::vector<HTREEITEM>& groups);
  std::vector<HTREEITEM> SelectedRows(int tree) const;
  void RunPreview(int tree, HTREEITEM item);

  std::unique_ptr<CONVERTER_TREES> ownTrees_;
  CONVERTER_TREES* trees_;
  CTreeListCtrl* source_ = nullptr;
  CTreeListCtrl* dest_ = nullptr;
  CColorEdit* sourcePane_ = nullptr;
  CColorEdit* destPane_ = nullptr;
  QFrame* frames_[4] = {};
  QImage logo_;  // colour with its alpha
  QColor lightFace_;
  QPointer<CConversionProgressDlg> progress_;
  QPointer<CScanningDlg> scanning_;
  bool cancel_ = false;
  int running_ = 0;
  bool closePending_ = false;
  bool expanding_ = false;
  std::vector<QPointer<QWidget>> disabled_;
};

}  // namespace cvt
