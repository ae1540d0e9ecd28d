// What the converter will make of one destination group: the Properties
// dialog (template 406: menu name, platform, format, single or multiple
// master, the style bits of each font) and the family record's own
// dialog (template 407: name, id, script, flags, metrics and style
// mapping). Both write into the tree's items while they run; Cancel of
// the Properties dialog puts the group and its fonts back as they were.
#pragma once

#include <QPoint>

#include <memory>
#include <vector>

#include "converter/engine/fonttrees.h"
#include "dialogs/mmdialogs.h"
#include "model/weightvector.h"
#include "ui/desktop/dialog.h"

class QMenu;
class QTreeWidget;

namespace cvt {

// The dialogs' constant tables of a destination kind (0 to 8): Mac,
// TrueType, multiple master, the kind of the other platform, of the other
// format, of the single/multiple toggle and the single master an instance
// gives (-1: none).
struct KIND_ROW {
  int mac, trueType, multipleMaster, otherPlatform, otherFormat, toggle, singleForInstance;
};
const KIND_ROW& KindRow(int32 kind);

// The script entry (0 to 32) of a family record id read as signed 16 bits.
int ScriptOfFondId(int32 id);
// A new id of a script from a draw of 0 to 32767.
int32 FondIdForScript(int script, int32 random);

class CFondPropertiesDlg : public CDialog {
 public:
  // random: the converter's one source of draws.
  CFondPropertiesDlg(DEST_FONT_ITEM* group, std::function<int32()> random, QWidget* owner);

  DEST_FONT_ITEM* group;
  QString fondName;
  int flags[5] = {};  // bits 15 to 11 of the family flags
  int32 ascent = 0, descent = 0, fondId = 0, leading = 0, maxWidth = 0;
  int metricsMode = 0;  // 0 automatic, 1 custom

  void OnMetricsEdit();
  void OnScriptChange();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  std::function<int32()> random_;
};

// Generate Instance with the instance's names: the family name (1147)
// copied into the font, full and menu names (1148-1150) and the two
// instance parts (1151 font name, 1152 full name) following the sliders
// until the user edits a name.
class CCvtGenerateInstanceDlg : public CGenerateInstanceDlg {
 public:
  CCvtGenerateInstanceDlg(DEST_FONT_ITEM* group, FONT* font, QWidget* parent = nullptr);
  DEST_FONT_ITEM* group;
  bool namesEdited = false;
  int initializing = 0;
  void OnFamilyNameChange();
  void OnInstanceNameChange();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnDesignPositionChanged() override;

 private:
  void SetInstanceParts();
};

class CDestPropertiesDlg : public CDialog {
 public:
  CDestPropertiesDlg(CONVERTER_TREES* trees, HTREEITEM groupRow, QWidget* owner = nullptr);

  CONVERTER_TREES* trees;
  HTREEITEM groupRow;
  int32 kind = -1;  // the working kind
  bool sourceMultipleMaster = false;
  WEIGHTVECTOR weights;

  QTreeWidget* FontList() const { return list_; }
  DEST_FONT_ITEM* Group() const { return trees->DestItem(groupRow); }

  void Refresh();
  void UpdateKindControls();
  void FillFontList();
  void StoreState();
  // The group's display name from the "Menu font name" edit; a name the user
  // changed becomes the group's menu name too.
  void TakeMenuName(DEST_FONT_ITEM* g);
  void OnPlatformChange();
  void OnFormatChange();
  void OnSingleMasterClick();
  void OnFondInfo();
  void OnCreateInstance();
  // The Generate Instance run (tests replace it); answers IDOK or IDCANCEL.
  std::function<int(CCvtGenerateInstanceDlg&)> runInstance;
  // A click in the list at a point of its viewport.
  void OnListClick(QPoint point);
  void OnListRightClick(QPoint globalPoint);
  void ToggleStyleOfSelection(int bit);
  // Shows the style menu (tests replace the showing).
  std::function<void(QMenu* menu, QPoint globalPos)> execMenu;
  // The FOND dialog's run (tests replace it); answers IDOK or IDCANCEL.
  std::function<int(CFondPropertiesDlg&)> runFond;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SaveItems();
  void RestoreItems();
  std::vector<HTREEITEM> FontRows() const;
  void ChangeKind(int32 newKind);

  QTreeWidget* list_ = nullptr;
  int busy_ = 0;
  std::unique_ptr<DEST_FONT_ITEM> savedGroup_;
  std::vector<std::unique_ptr<DEST_FONT_ITEM>> savedFonts_;
};

// The Properties command's run on a destination row (its group).
int RunDestProperties(QWidget* owner, CONVERTER_TREES* trees, HTREEITEM row);

}  // namespace cvt
