// "OpenType Kerning Assistance" (27365): the glyph classes of the current
// font whose name starts with "_" and whose key glyph is a glyph of the font,
// listed twice, as left and as right kerning classes. A check box makes a
// class kern on that side; the marked rows are the classes whose key glyphs
// already kern with the current class's key glyph; the strip under the lists
// shows the current left class against the current right class. "&Save"
// stores the settings in the font's kerning block, "E&xpand Kerning" also
// copies the key glyphs' kerning to the members (one undo step, ending with
// 1768), "&Apply and Save" writes the kern feature (ending with 3). The
// toolbar reads and writes .kvk files and imports .keq files.
//
// The class items, the block, the files, the expansion and the feature are
// the engine's (actions/kernassist.h); the dialog keeps the rows and the
// items in step.
#pragma once

#include <QTreeWidget>

#include <string>

#include "actions/kernassist.h"
#include "dialogs/assistkit.h"
#include "platform/messages.h"
#include "ui/paneldlg.h"

class CKerningAssistance;

// One of the two class lists; it tells the dialog when it gains or loses the
// keyboard focus.
class CClassKerningListCtrl : public QTreeWidget {
 public:
  CClassKerningListCtrl(CKerningAssistance* owner, bool right, QWidget* parent);
  bool IsRight() const { return right_; }
  // The dialog is going: focus changes no longer reach it.
  void Detach() { owner_ = nullptr; }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  CKerningAssistance* owner_;
  bool right_;
};

// The key glyph of the current left class and of the current right class,
// kerned by their pair, in red; then the other members paired one with one
// in black, kerned by the key pair when both classes are flagged.
class CKerningClassPreview : public CGlyphStripWnd {
 public:
  CKerningClassPreview(CKerningAssistance* owner, QWidget* parent);
  // Where the separators of the last paint stood (buffer x).
  const std::vector<int>& Separators() const { return separators_; }

 protected:
  void OnPaint(PAINTSTRUCT& ps) override;

 private:
  CKerningAssistance* owner_;
  std::vector<int> separators_;
};

class CKerningAssistance : public CPanelDlg {
 public:
  static constexpr int kTemplateId = 27365;
  static constexpr int kMasterLabelId = 2041;
  static constexpr int kMasterId = 2040;
  static constexpr int kLeftListId = 2017;
  static constexpr int kRightListId = 1473;
  static constexpr int kPreviewFrameId = 2039;
  static constexpr int kPreviewId = 2003;
  static constexpr int kKerningTextId = 1959;
  static constexpr int kExpandId = 1768;
  static constexpr int kApplyId = 3;
  static constexpr int kToolbarId = 123;
  static constexpr int kItemDataRole = Qt::UserRole;

  explicit CKerningAssistance(QWidget* parent = nullptr);
  ~CKerningAssistance() override;

  // Set before the dialog runs.
  FONT* font = nullptr;
  // The class items, the master and the font's settings.
  KERNASSIST engine;
  int leftRow = -1, rightRow = -1;
  bool leftFocus = false, rightFocus = false;
  // While set, the lists' notifications are ignored.
  bool guard = true;
  QString kerningText;

  CClassKerningListCtrl* LeftList() const { return left_; }
  CClassKerningListCtrl* RightList() const { return right_; }
  CKerningClassPreview* Preview() const { return preview_; }
  int Master() const { return engine.master; }
  // The class index of a row of a list, -1 for none.
  int ClassOfRow(const QTreeWidget* list, int row) const;
  // The row of a class in a list, -1 for none.
  int RowOfClass(const QTreeWidget* list, int cls) const;
  // The current class of a list, -1 for none.
  int CurrentClass(bool right) const;

  void LoadClassSettings();
  void StoreClassSettings();
  void SyncFlagsFromLists();
  void MarkLeftClasses();
  void MarkRightClasses();
  void UpdateKerningText();
  void SortList(bool right);
  void SelectAll(bool check);
  void SetMaster(int master);
  // The toolbar's files: what 33608 and 33609 do once a path is chosen.
  bool ReadSettingsFile(const char* path);
  bool WriteSettingsFile(const char* path);
  // The buttons.
  void OnExpandKerning();
  void OnApplyAndSave();
  // The toolbar's state, as the idle update sets it.
  void UpdateToolbar();

  bool OnCommand(int id) override;
  bool HasCommandHandler(int id) const override;
  bool OnUpdateCommand(CmdUI& ui) override;
  template <class T, int kOpenId, int kSaveId>
  friend const CommandTable<T>& AssistantCommands();
  static const CommandTable<CKerningAssistance>& Commands();
  int SavedRows() const;
  static const SettingsFiles& Files();
  const QTreeWidget* CheckedList() const;
  // From the lists.
  void OnListFocus(bool right, bool focused);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void AppendRows(int cls);
  void SetRowCheck(QTreeWidget* list, int row, bool check);
  void OnRowChanged(CClassKerningListCtrl* list, int row, bool selectionChanged);
  void MakeCurrent(QTreeWidget* list, int row, int* current);
  void PaintMarks(QTreeWidget* list);
  void ShowClass(QTreeWidgetItem* item);
  QTreeWidget* FocusedList() const;

  CClassKerningListCtrl* left_ = nullptr;
  CClassKerningListCtrl* right_ = nullptr;
  CKerningClassPreview* preview_ = nullptr;
};

// Runs the dialog on the font as Tools > Kerning Assistance... does: IDOK
// (Save), 3 (Apply and Save), 1768 (Expand Kerning) or IDCANCEL.
int RunKerningAssistance(QWidget* parent, FONT* font);
