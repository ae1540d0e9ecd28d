// The one-action "Transformation" dialog (template 539): one action of the
// global action list, chosen in a tree by category and given its
// parameters in its page, applied to the current glyph, the selected cells
// of the font window or the whole font. Transform Again applies the last
// applied action through the same ApplyAction without showing the dialog.
//
// The dialog works on the very actions of the global list, so what a page
// edited (after Cancel too) is what the next opening and Transform Again
// use. While the dialog lives it is the owner window of those actions; after
// it they have none.
#pragma once

#include <QTreeWidget>

#include <vector>

#include "dialogs/transform/actionpages.h"

class FONT;

// What the one-action dialog works on, as the main frame fills it from the
// active document window.
struct ONEACTION_TARGET {
  int masterPlusOne = 0;  // 0 all masters, m + 1 master m
  int firstCell = -1, lastCell = -1;
  int currentGlyph = -1;
  // The font window's cell selection (bit i of word i / 32), null: every
  // cell of the range.
  const uint32* selection = nullptr;
};

class COneAction : public CActionHostDlg {
 public:
  enum : int {
    kTemplateId = 539,
    kSelectLabel = 1944,
    kCurrentLabel = 1945,
    kTree = 1599,
    kCurrentAction = 1409,
    kWholeFont = 2069,
  };
  explicit COneAction(QWidget* parent);
  ~COneAction() override;

  ONEACTION_TARGET target;
  FONT* font = nullptr;
  int wholeFont = 0;
  QString currentActionText;

  // Applies action `index` of the global list to the target; parent owns
  // the question and the progress window.
  void ApplyAction(QWidget* parent, int index);

  QTreeWidget* Tree() const { return Item<QTreeWidget>(kTree); }
  QTreeWidgetItem* TreeItemOf(int index) const;
  int OnPageCommand(int code) override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnTreeSelChanged();
  void CloseActionPage(int index);
  bool CommitActionPage(bool refresh);
  void UpdateOK();
  ACTION_BASE* Selected() const;
  std::vector<QTreeWidgetItem*> treeItems_;
};
