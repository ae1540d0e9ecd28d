// "TrueType Stem Control": the font's TrueType stems (name, width and the
// five pixel thresholds), the stem snap precision and the two size limits
// of its hinting. The dialog edits a copy of the font's TrueType data and
// writes it back on Apply and OK; when stems were removed, the stem numbers
// in the glyphs' hinting programs are renumbered (a removed stem goes to
// the first remaining stem of its width, else to "round without stem").
#pragma once

#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

#include "model/base.h"
#include "model/ttinfo.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/commandtable.h"
#include "ui/desktop/dialog.h"

class FONT;
class CMyToolBarCtrl;

// The stem list: full-row selection, grid lines, F2 renames a row in place
// and Enter moves on to the name edit.
class CStemListCtrl : public QTreeWidget {
 public:
  explicit CStemListCtrl(QWidget* parent = nullptr);
  std::function<void()> onEnter;
  // A row's name edited in place (column 0).
  std::function<void(QTreeWidgetItem* row, const QString& text)> onRenamed;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class CTTHStemsNew : public CDialog, public CommandTarget {
 public:
  static constexpr int kTemplateId = 27301;
  static constexpr int kToolbarId = 392;
  enum : int {
    kList = 1503,
    kName = 1790,
    kWidth = 1556,
    kPpm2 = 1555,
    kPpm3 = 1472,
    kPpm4 = 1566,
    kPpm5 = 1570,
    kPpm6 = 1572,
    kGroup = 1691,
    kPrecision = 1688,
    kPrecisionSpin = 1574,
    kZoneLimit = 1689,
    kZoneLimitSpin = 1575,
    kCodeLimit = 1690,
    kCodeLimitSpin = 1576,
    kReverseShift = 1803,
    kApply = 1767,
    kAdvanced = 1768,
  };
  enum : int {
    ID_STEMS_SHOW_X = 33250,
    ID_STEMS_SHOW_Y = 33251,
    ID_STEMS_ADD_X = 33256,
    ID_STEMS_REMOVE = 33257,
    ID_STEMS_COPY_T1 = 33258,
    ID_STEMS_OPTIMIZE = 33259,
    ID_STEMS_RESET = 33260,
    ID_STEMS_ADD_Y = 33261,
    ID_STEMS_IMPORT = 33262,
  };
  // Row data of an X stem: its number plus this.
  static constexpr int kXRow = 0x8000;

  explicit CTTHStemsNew(QWidget* parent = nullptr);
  ~CTTHStemsNew() override;

  // Set before DoModal.
  FONT* font = nullptr;
  QWidget* owner = nullptr;
  // Set once Apply wrote the stems back.
  bool applied = false;

  // Which lists show (bit 1 the Y stems, bit 2 the X stems) and whether the
  // general options show: both kept for the program run.
  static int shownLists;
  static bool advanced;

  // The working copy (tests read it).
  TTINFO* Work() const { return work_.get(); }
  CStemListCtrl* List() const { return list_; }
  CMyToolBarCtrl* ToolBar() const { return toolbar_; }
  // Writes the copy back; false when the renumbering question was declined.
  bool Apply();

  bool OnCommand(int id) override;
  bool HasCommandHandler(int id) const override;
  bool OnUpdateCommand(CmdUI& ui) override;
  static const CommandTable<CTTHStemsNew>& Commands();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void FillList();
  void AddRow(bool x, int index, bool select);
  void WriteRow(QTreeWidgetItem* row);
  void ShowSelected();
  void EnableEdits();
  void OnEdited();
  void AddStem(bool x);
  void RemoveStem();
  void ResetPpms(bool optimize);
  void CopyType1Stems();
  // Appends the stems of another open font, chosen in the font picker.
  void ImportStems();
  void LayOutAdvanced();
  void UpdateToolBar();
  // The stem a row names, null for none.
  TTINFO_STEMRECORD* StemOf(const QTreeWidgetItem* row) const;
  int RowData(const QTreeWidgetItem* row) const;
  void ResetMaps();
  void Renumber();

  std::unique_ptr<TTINFO> work_;
  CStemListCtrl* list_ = nullptr;
  CMyToolBarCtrl* toolbar_ = nullptr;
  // Old-to-new stem numbers and the widths the stems had, per direction
  // (0 the Y stems, 1 the X stems).
  std::vector<int32> map_[2];
  std::vector<int32> oldWidths_[2];
  bool stemsRemoved_ = false;
  bool updating_ = false;
  int groupTop_ = 0, groupBottom_ = 0;
};
