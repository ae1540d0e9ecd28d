// "Font Info" (450): the pages of one open font in a tree of topical groups,
// the page chosen shown under its bold title. The user moves between pages
// (tree, page buttons, Ctrl+Tab), moves the dialog to another open font,
// copies Font Info data from another font, applies, closes with OK or
// cancels.
//
// Pages write into the FONT when they are left and when the dialog applies.
// The dialog keeps a working copy of the font, taken when the font became
// the dialog's and after a rescale to another units-per-em: Cancel puts it
// back (RunFontInfoDialog does), so Cancel undoes even what Apply stored.
#pragma once

#include <QMenu>
#include <QTreeWidget>
#include <memory>
#include <vector>

#include "dialogs/fontinfo/ttocore.h"
#include "ui/desktop/dialog.h"

class FONT;
class QLabel;

class CTrueTypeDlg : public CDialog, public FontInfoPageHost {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 450;
  enum : int {
    kTreeId = 1920,
    kTitleId = 1483,
    kFrameId = 1921,
    kPrevPageId = 1950,
    kNextPageId = 1949,
    kFontLabelId = 1959,
    kPrevFontId = 1956,
    kNextFontId = 1957,
    kGoToFontId = 1958,
    kCopyId = 4,
    kApplyId = 3,
  };
  // Pages of a font with one master; a multiple-master font has the
  // design-vector page after them.
  static constexpr int kSingleMasterPages = 31;
  static constexpr int kDesignVectorPage = 31;
  static constexpr int kDesignVectorString = 61417;

  explicit CTrueTypeDlg(QWidget* parent = nullptr);
  ~CTrueTypeDlg() override;

  // Set before the dialog runs: the font and its open-font index.
  FONT* font = nullptr;
  int fontIndex = -1;

  // Kept for the run of the program, never saved.
  static int lastPage;                 // the page shown last (the next opening starts there)
  static bool expandedGroups[64];      // top-level groups open, written on OK
  static bool scaleGlyphsOnUpmChange;  // the UPM page's "Scale all glyphs" box

  // Cancel's contract: the font as it was when it became the dialog's (or
  // after the last rescale).
  void RestoreFont();
  const FONT* WorkingCopy() const { return working_.get(); }

  int PageCount() const { return int(pages_.size()); }
  CTTO_Core* Page(int index) const;
  int CurrentPage() const { return current_; }
  QTreeWidget* Tree() const { return Item<QTreeWidget>(kTreeId); }
  QMenu* FontMenu() const { return fontMenu_; }

  // The steps the buttons and the tree take.
  void ShowPage(int index);
  void LeavePage();
  void ApplyCurrentPage();
  void ReloadPages();
  void UpdateCaption();
  void SwitchToFont(int index);
  void FocusPage();
  void ChangePage(int index);

  void OnPrevPage();
  void OnNextPage();
  void OnPrevFont();
  void OnNextFont();
  void OnGoToFont();
  void OnCopy();
  void OnApply();

  void PageCommand(int id) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildTree();
  void OnSelChangedTree();
  void UpdateFontButtons();
  void TakeWorkingCopy();
  void AddDesignVectorPage();
  void RemoveDesignVectorPage();
  FONT* FontOf(int index) const;

  std::unique_ptr<FONT> working_;
  int32 modifiedAtCopy_ = 0;
  std::vector<CTTO_Core*> pages_;  // null where a page could not be made
  std::vector<QTreeWidgetItem*> items_;
  int current_ = -1;
  int fontCount_ = 0;
  QMenu* fontMenu_ = nullptr;
  bool filling_ = false;
};

// Runs the dialog on an open font, as File > Font Info does; on Cancel the
// font gets its working copy back. 2 when cancelled, else 1.
int RunFontInfoDialog(QWidget* parent, FONT* font);
// Makes RunFontInfoDialog the main frame's Font Info (once at start-up).
void RegisterFontInfoDialog();

// The page of a tree item (its string id), or null when none is built.
CTTO_Core* CreateFontInfoPage(int stringId, QWidget* dialog);
// The tree's rows: string ids in tree order (kSingleMasterPages + 1).
const std::vector<int>& FontInfoTreeStrings();
