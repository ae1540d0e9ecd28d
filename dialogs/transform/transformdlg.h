// The "Transformation" program dialog (template 294): the user builds the
// current program (actions/program.h) from the 35 actions of a tree, gives
// each its parameters in its page, chooses the range (a glyph, the
// selection, the font, a glyph list or its complement, every open font, a
// list of font files) and, for fonts of several masters, the master,
// previews the program stage by stage and runs it.
//
// The program outlives the dialog: reopening shows it again as "Untitled
// Transformation" (the name is the dialog's). Programs are opened, saved
// and loaded from the registered programs through the file commands.
#pragma once

#include <QListWidget>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "actions/program.h"
#include "dialogs/transform/actionpages.h"

class CTransformPreview;
class FONT;

// The modal "Transformation Name" dialog (template 531).
class CTName : public CDialog {
 public:
  enum : int { kTemplateId = 531, kName = 1427 };
  explicit CTName(QWidget* parent);
  QString name;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CTransformDialog : public CActionHostDlg, public CTransform {
 public:
  enum : int {
    kTemplateId = 294,
    kRangeLabel = 1944,
    kRange = 1407,
    kListButton = 1403,
    kMasterLabel = 1432,
    kMaster = 1411,
    kCount = 1433,
    kProgramLabel = 1945,
    kRegistered = 1547,
    kLoadRegistered = 1548,
    kTree = 1599,
    kAdd = 1408,
    kOpenProgram = 1362,
    kSaveProgram = 1363,
    kProgram = 1405,
    kMoveUp = 1359,
    kMoveDown = 1360,
    kDelete = 1358,
    kReset = 1361,
    kCurrentLabel = 1946,
    kCurrentAction = 1409,
    kOpenPreview = 1365,
  };
  // Range modes.
  enum : int {
    kCurrentGlyph = 0,
    kSelected = 1,
    kAllGlyphs = 2,
    kInList = 3,
    kNotInList = 4,
    kOpenFonts = 5,
    kFontFiles = 6,
  };
  static constexpr int kMaxIndices = 2048;

  explicit CTransformDialog(QWidget* parent);
  ~CTransformDialog() override;

  // Set by the creator before DoModal.
  int firstCell = -1, lastCell = -1, currentCell = -1;
  const uint32* selection = nullptr;
  std::string glyphListText;  // cp1252
  int rangeMode = 0;

  std::string programName;
  FONT* font = nullptr;
  int selectedTreeAction = -1;
  int selectedLine = -1;
  int masterChoice = 0;
  QString countText;
  QString currentActionText;
  std::vector<int32> indices;
  std::vector<REGISTERED_PROGRAM> registered;

  void UpdateControls();
  void UpdateCount();
  // Takes the open page's values into its action; refresh rewrites its
  // program line. False when the page refused a field.
  bool CommitActionPage(bool refresh);
  void CloseActionPage(int line);
  void OnProgramSelChange();
  void OnTreeSelChanged();
  void OnAddAction();
  void OnDeleteAction();
  void OnMoveActionUp();
  void OnMoveActionDown();
  void OnResetProgram();
  void OnRangeChange();
  void OnMasterChange();
  void OnListButton();
  void OnOpenPreview();
  void OnOpenProgram();
  void OnSaveProgram();
  void OnLoadRegisteredProgram();
  // Opens a program file as Open and Load do; 1 when it was read.
  int OpenProgramFile(const std::string& path);
  int OnPageCommand(int code) override;
  void SavePreviewPosition();
  void ClosePage();

  QTreeWidget* Tree() const { return Item<QTreeWidget>(kTree); }
  QListWidget* ProgramList() const { return Item<QListWidget>(kProgram); }
  CTransformPreview* Preview() const { return preview_; }
  // The prototypes of the tree, by type id.
  ACTION_BASE* Prototype(int type) const;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  ACTION_OWNER* ProgramOwner() override { return this; }
  void ProgramLineAdded(const std::string& description) override { pendingLines_.push_back(description); }

 private:
  void ShowMembers();
  void ReplaceLine(int line, const std::string& text);
  void ParseGlyphList();
  void HideMasterRow();
  ACTION_BASE* SelectedAction() const;
  void RunGlyphModes();
  std::vector<std::unique_ptr<ACTION_BASE>> prototypes_;
  std::vector<std::string> pendingLines_;
  CTransformPreview* preview_ = nullptr;
  bool updating_ = false;
};

// Where the preview panel shows (the screen's top-left corner until a
// preview was closed).
QPoint& TransformPreviewPosition();
// Registers the dialog as the main frame's Transform Range runner.
void RegisterTransformDialog();
