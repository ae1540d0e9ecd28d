// "Metrics Assistance" (27362): the glyph classes of the current font whose
// name starts with "_" and whose key glyph is a glyph of the font; for each
// the user chooses what its members copy from the key glyph (left
// sidebearing "&L", right sidebearing "&R", advance width "&W"), an
// adjustment in units or percent, and with the row's check box whether the
// class takes part. The strip under the list shows the key glyph followed
// by the members as they will stand; "&Apply and Save" changes the checked
// classes' members at the chosen master (one undo step). The settings go to
// the font's metrics block ("&Save", "&Apply and Save") and, through the
// toolbar, to .kvm files; .meq files are imported. Rows are reordered by
// dragging them.
//
// The items, the block, the files and Applying are the engine's
// (actions/metricsassist.h); the list is the rows' order.
#pragma once

#include <QString>

#include "actions/metricsassist.h"
#include "dialogs/assistkit.h"
#include "platform/messages.h"
#include "ui/dragwnd.h"
#include "ui/paneldlg.h"

class CMetricsAssistance;

// The key glyph in red, then the other members as Applying would leave them.
class CMetricsPreview : public CGlyphStripWnd {
 public:
  CMetricsPreview(CMetricsAssistance* owner, QWidget* parent);

 protected:
  void OnPaint(PAINTSTRUCT& ps) override;

 private:
  CMetricsAssistance* owner_;
};

class CMetricsAssistance : public CPanelDlg, public MessageTarget {
 public:
  static constexpr int kTemplateId = 27362;
  static constexpr int kMasterLabelId = 2041;
  static constexpr int kMasterId = 2040;
  static constexpr int kListId = 2015;
  static constexpr int kLabelId = 2016;
  static constexpr int kLeftId = 2017;
  static constexpr int kRightId = 1473;
  static constexpr int kWidthId = 1474;
  static constexpr int kValueId = 2019;
  static constexpr int kSpinId = 2020;
  static constexpr int kUnitId = 2021;
  static constexpr int kMeasureId = 2022;
  static constexpr int kPreviewFrameId = 2039;
  static constexpr int kPreviewId = 2003;
  static constexpr int kClassTextId = 2072;
  static constexpr int kReplaceId = 2073;
  static constexpr int kNewClassId = 1975;
  static constexpr int kApplyId = 3;
  static constexpr int kToolbarId = 123;
  static constexpr int kItemDataRole = CRearrangeListCtrl::kItemDataRole;

  explicit CMetricsAssistance(QWidget* parent = nullptr);
  ~CMetricsAssistance() override;

  // Set before the dialog runs.
  FONT* font = nullptr;
  METRICSASSIST engine;
  int currentRow = -1;
  bool guard = true;
  // The editors' values.
  int left = 0, right = 0, width = 0;
  int32 value = 0;
  QString label;
  int unit = -1;
  int measure = 0;
  QString classText;

  CRearrangeListCtrl* List() const { return list_; }
  CMetricsPreview* Preview() const { return preview_; }
  int Master() const { return engine.master; }
  // The class of a row (-1 for none) and the row of a class.
  int ClassOfRow(int row) const;
  int FindRow(int cls) const;
  int CurrentClass() const { return ClassOfRow(currentRow); }

  void LoadEditors(int row);
  void LoadClassSettings();
  void StoreClassSettings();
  void SortList(int mode);
  void SelectAll(bool check);
  void SetMaster(int master);
  void OnFlagClicked(int id);
  void OnValueChanged();
  void OnMeasureClicked();
  void OnNewClass();
  void OnReplaceClassText();
  void OnApplyAndSave();
  bool ReadSettingsFile(const char* path);
  bool WriteSettingsFile(const char* path);
  void UpdateToolbar();
  // Brings the engine's row order and checks in line with the list.
  void SyncRows();

  bool OnCommand(int id) override;
  bool HasCommandHandler(int id) const override;
  bool OnUpdateCommand(CmdUI& ui) override;
  template <class T, int kOpenId, int kSaveId>
  friend const CommandTable<T>& AssistantCommands();
  static const CommandTable<CMetricsAssistance>& Commands();
  int SavedRows() const;
  static const SettingsFiles& Files();
  const QTreeWidget* CheckedList() const;
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  int AppendRow(int cls, const QString& text);
  void SetColumns(int row);
  void SetRowCheck(int row, bool check);
  void OnRowChanged(int row, bool selectionChanged);
  void ShowClassText(int row);

  CRearrangeListCtrl* list_ = nullptr;
  CMetricsPreview* preview_ = nullptr;
};

// The column texts of an item: what it copies ("left, right, width"), and
// its adjustment ("%d%%" in mode 1, "%d units" otherwise).
QString MetricsCopyText(const METRICSCLASSITEM& item);
QString MetricsAdjustText(const METRICSCLASSITEM& item);

// Runs the dialog on the font as Tools > Metrics Assistance... does: IDOK
// (Save, Apply and Save) or IDCANCEL.
int RunMetricsAssistance(QWidget* parent, FONT* font);
