// The Collection/Classes docking bar: two tabs over the current font, the
// Collection (glyphs the user gathered by dragging cells onto it, kept with
// the font) and the Classes (the font's glyph classes, app/classesdlg.h).
#pragma once

#include <QDockWidget>
#include <QTabBar>

#include <vector>

#include "app/collectlist.h"
#include "app/glyphlistpanel.h"
#include "platform/commandids.h"
#include "ui/desktop/commandtable.h"
#include "ui/menuids.h"
#include "ui/paneldlg.h"
#include "ui/toolbarids.h"

class QAction;
class QIcon;
class QMenu;

class CClassDlg;
class FMAIN;
class FONT;

class CCollectDlg : public CGlyphListPanelOf<CCollectDlg> {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 27303;
  static constexpr int kListId = 1808;

  explicit CCollectDlg(QWidget* parent = nullptr);

  // Appends the glyph to the font's collection and the list unless it is
  // there already.
  void AddGlyph(int32 glyph);
  void RemoveSelected();

  CCollectListCtrl* List() const { return list_; }
  CCollectListCtrl* GlyphList() const override { return list_; }

  static const CommandTable<CCollectDlg>& Commands();

 protected:
  bool OnInitDialog() override;
  // The font's collection; nothing while the bar that holds the panel is
  // hidden.
  void Rebuild() override;
  MsgResult PanelMessage(uint32_t id, WParam wparam, LParam lparam) override;
  void Layout() override;

 private:
  void Rename(int row, const QString& text);

  CCollectListCtrl* list_;
};

class CCollectFrame : public QDockWidget, public MessageTarget {
  Q_OBJECT

 public:
  // The tabs' control id.
  enum : int { kTabsId = 111 };

  explicit CCollectFrame(FMAIN* frame);
  ~CCollectFrame() override;

  CCollectDlg* Collection() const { return collect_; }
  CClassDlg* Classes() const { return classes_; }
  QTabBar* Tabs() const { return tabs_; }
  // Both panels take the font (none: they empty).
  void SetFont(FONT* font, bool force);
  // For the Classes panel's font only: its tab comes to the front and the
  // class at that position shows.
  void ShowClass(FONT* font, int position);
  void GlyphChanged(FONT* font, int32 glyph);
  void SelectTab(int tab);

  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnTabChanged(int tab);
  void Layout();
  FMAIN* frame_;
  QWidget* body_;
  QTabBar* tabs_;
  CCollectDlg* collect_;
  CClassDlg* classes_;
};

// The frame's Collection/Classes bar, or null before it is made / after it
// is gone.
CCollectFrame* CollectionPanel();
// Registers the panels' view and file menu and the panels'
// toolbars.
void RegisterCollectionResources();
// The keys held while a panel command runs (Hooks().panels when set).
Qt::KeyboardModifiers PanelModifiers();
bool PanelCtrlHeld();
// Shows sub-menu subMenu of a menu resource (the panels' view and file
// menu unless another is named) below the panel's toolbar button.
void ShowPanelMenu(CPanelDlg* panel, int buttonId, int subMenu, int menuId = IDR_PANEL_MENU);
// Close panel: closes the control bar that holds the panel.
void ClosePanelBar(QWidget* panel);
// The picture of a panel button from its bitmap resource (none when
// missing).
QIcon PanelButtonImage(uint32 id);
// A plain menu item whose command goes to the window that shows the menu,
// with the id the update pass reads.
QAction* PanelMenuItem(QMenu* menu, int id, const char* text, bool checkable = false);

// What both panels' glyph lists do alike.
// A drag out of the list carries the current font's index.
void DragFromCurrentFont(CCollectListCtrl* list);
// The view-style commands (large icons, list, details) of a panel whose
// GlyphList() is the list, checked on the list's style.
template <class T, int kStyle>
void SetGlyphListView(T& panel, int) {
  panel.GlyphList()->SetView(kStyle);
}
template <class T, int kStyle>
int GlyphListViewShown(T& panel, int) {
  return panel.GlyphList()->ViewStyle() == kStyle ? 1 : 0;
}
template <class T>
const CommandTable<T>& GlyphListViewCommands() {
  static const CommandTable<T> table = {
      {ID_VIEW_LARGEICONS, SetGlyphListView<T, CCollectListCtrl::kIconView>, nullptr,
       GlyphListViewShown<T, CCollectListCtrl::kIconView>},
      {ID_VIEW_LIST, SetGlyphListView<T, CCollectListCtrl::kListView>, nullptr,
       GlyphListViewShown<T, CCollectListCtrl::kListView>},
      {ID_VIEW_DETAILS, SetGlyphListView<T, CCollectListCtrl::kReportView>, nullptr,
       GlyphListViewShown<T, CCollectListCtrl::kReportView>},
  };
  return table;
}
// Selects the glyphs at those rows in the font window; with Ctrl held the
// selection is emptied first.
void SelectListedGlyphs(const CCollectListCtrl* list, const std::vector<int>& rows);
// Marks the glyphs at those rows; with Ctrl held every other mark goes.
void MarkListedGlyphs(FONT* font, const CCollectListCtrl* list, const std::vector<int>& rows);
// The glyph of the one selected row when it is in the font, otherwise -1.
int32 SingleSelectedGlyph(FONT* font, const CCollectListCtrl* list);
