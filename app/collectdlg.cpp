/*
 * Provides helpers shared by the glyph list panels, the Collection page and the dock that holds
 * the Collection and Classes tabs. The dock registers menus and toolbars before it creates its
 * pages, then passes fonts and glyph changes on to both. The Collection page mirrors
 * font_->collection in its list: adding and removing must change both, and Rebuild fills the list
 * again from the font. Commands on listed glyphs mostly act through messages to the main window,
 * with Ctrl turning "add to" into "replace".
 */
#include "app/collectdlg.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "app/classesdlg.h"
#include "app/fmain.h"
#include "dialogs/renamequestion.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "opentype/otfeaturefile.h"
#include "ui/commandids.h"
#include "ui/controls.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"
#include "ui/paint/bitmaps.h"
#include "ui/panelstate.h"

namespace {

// Becomes null by itself when the frame is destroyed, so CollectionPanel() returns null both
// before the frame exists and after it is gone.
QPointer<CCollectFrame> g_collectFrame;

// Kept inside a function so that it is constructed on first use, whatever the order in which other
// static objects start.
std::function<Qt::KeyboardModifiers()>& ModifiersSource() {
  static std::function<Qt::KeyboardModifiers()> source;
  return source;
}

}  // namespace

QIcon PanelButtonImage(uint32 id) {
  const QImage image = LoadBitmapImage(id);
  // A bitmap that does not load gives an empty icon and not an error.
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

QAction* PanelMenuItem(QMenu* menu, int id, const char* text, bool checkable) {
  QAction* a = menu->addAction(QString::fromUtf8(text));
  a->setData(id);
  // The id is stored twice, as the action's data and as a named property, so either can be used to
  // find the command.
  a->setProperty("korvaneCommandId", id);
  a->setCheckable(checkable);
  return a;
}

CCollectFrame* CollectionPanel() { return g_collectFrame.data(); }

Qt::KeyboardModifiers PanelModifiers() {
  // Once a source is set it answers in place of the keyboard. An empty function counts as none, so
  // setting one brings the keyboard back.
  return ModifiersSource() ? ModifiersSource()() : QGuiApplication::keyboardModifiers();
}

bool PanelCtrlHeld() { return (PanelModifiers() & Qt::ControlModifier) != 0; }

void SetPanelModifiersSource(std::function<Qt::KeyboardModifiers()> source) {
  ModifiersSource() = std::move(source);
}

void RegisterCollectionResources() {
  // The order of the two submenus matters: ShowPanelMenu is called with 0 for the views and 1 for
  // the file commands.
  RegisterMenuResource(IDR_PANEL_MENU, [](QMenu* m) {
    QMenu* view = m->addMenu(QStringLiteral("CLASSES"));
    PanelMenuItem(view, ID_VIEW_LARGEICONS, "Large Icons", true);
    PanelMenuItem(view, ID_VIEW_LIST, "List", true);
    PanelMenuItem(view, ID_VIEW_DETAILS, "Details", true);
    QMenu* file = m->addMenu(QStringLiteral("FILE"));
    PanelMenuItem(file, ID_CLASS_RESET, "Reset classes");
    PanelMenuItem(file, ID_CLASS_OPEN, "Open classes");
    PanelMenuItem(file, ID_CLASS_SAVE, "Save classes");
    file->addSeparator();
    PanelMenuItem(file, ID_PANEL_CLOSE, "Close panel");
  });
  RegisterToolbarResource(IDR_COLLECT_TOOLBAR,
                          {16, 15,
                           {ID_COLLECT_RESET, ID_COLLECT_SELECT, ID_COLLECT_MARK,
                            ID_COLLECT_REMOVEGLYPH, ID_COLLECT_APPLY, 0, ID_COLLECT_VIEWMENU}});
  RegisterToolbarResource(IDR_CLASS_TOOLBAR,
                          {16, 15,
                           {ID_COLLECT_REMOVEGLYPH, ID_CLASS_SELECT, ID_CLASS_MARK, ID_COLLECT_APPLY,
                            0, ID_COLLECT_VIEWMENU, ID_CLASS_FILEMENU}});
}

// Shows the drop-down menu of a toolbar button below it.
void ClosePanelBar(QWidget* panel) {
  // Climbs to the nearest dock around the panel; a panel outside any dock is left open. For the
  // Collection/Classes dock, close() ends in closeEvent, which only hides it.
  for (QWidget* w = panel->parentWidget(); w; w = w->parentWidget())
    if (auto* bar = qobject_cast<QDockWidget*>(w)) {
      bar->close();
      return;
    }
}

void ShowPanelMenu(CPanelDlg* panel, int buttonId, int subMenu, int menuId) {
  CMyToolBarCtrl* bar = panel->ToolBar();
  // The panel's top left corner serves when there is no toolbar or the button has no widget;
  // otherwise the menu opens at the button's lower left corner.
  QPoint at = panel->mapToGlobal(QPoint(0, 0));
  if (bar) {
    for (const CMyToolBarCtrl::Item& item : bar->Items())
      if (item.id == buttonId)
        if (QWidget* w = bar->widgetForAction(item.action)) at = w->mapToGlobal(QPoint(0, w->height()));
  }
  TrackContextMenu(menuId, subMenu, at.x(), at.y(), -1, panel);
}

void DragFromCurrentFont(CCollectListCtrl* list) {
  // The index is asked for when a drag begins, not when the list is made, because the current font
  // may change in between.
  list->onBeginDrag = [list] { list->dragFontIndex = int(SendToMainWindow(UM_GETCURRENTFONTINDEX, 0, 0)); };
}

void SelectListedGlyphs(const CCollectListCtrl* list, const std::vector<int>& rows) {
  // With Ctrl the old selection is cleared first, so the listed glyphs replace it; without Ctrl
  // they are added to it.
  if (PanelCtrlHeld())
    SendToMainWindow(UM_PANELSTATE, PANELSTATE_SELECT_CELL, PANELSTATE_CLEAR_SELECTION);
  for (int r : rows)
    SendToMainWindow(UM_PANELSTATE, PANELSTATE_SELECT_CELL, LParam(list->GlyphOf(r)));
}

void MarkListedGlyphs(FONT* font, const CCollectListCtrl* list, const std::vector<int>& rows) {
  // Ctrl clears the marks of all glyphs in the font before the listed ones are marked. Places
  // without a glyph are passed over in both loops.
  if (PanelCtrlHeld())
    for (int32 i = 0; i < font->GlyphCount(); ++i)
      if (GLYPH* g = font->GetGlyph(i)) g->mark = 0;
  for (int r : rows)
    if (GLYPH* g = font->GetGlyph(list->GlyphOf(r))) g->mark = 1;
  // Sent once after all marks are set, so the main window does not have to react to each glyph.
  SendToMainWindow(UM_FONTCHANGED, WParam(-1), PtrParam(font));
}

int32 SingleSelectedGlyph(FONT* font, const CCollectListCtrl* list) {
  const std::vector<int> rows = list->SelectedRows();
  // Gives -1 for no font, for none or several selected rows, and for a row whose glyph the font no
  // longer has. Callers can therefore use one test, glyph >= 0.
  if (!font || rows.size() != 1 || !font->GetGlyph(list->GlyphOf(rows.front()))) return -1;
  return list->GlyphOf(rows.front());
}

// ---------------------------------------------------------------------------
// CCollectDlg

CCollectDlg::CCollectDlg(QWidget* parent) : CGlyphListPanelOf(kTemplateId, true, parent) {
  // A dialog class, but a child of the bar, not a window of its own.
  if (parent) setWindowFlags(Qt::Widget);
  list_ = new CCollectListCtrl(this);
  SetControlId(list_, kListId);
  list_->onEndLabelEdit = [this](int row, const QString& text) { Rename(row, text); };
  list_->onColumnClick = [this](int column) {
    if (font_) list_->SortItems(font_, column);
  };
  // Opens the glyph, together with the index of the current font, where a double click in the
  // Classes panel sends UM_SETGLYPH.
  list_->onDoubleClick = [this](int row) {
    if (!font_) return;
    const MsgResult index = SendToMainWindow(UM_GETCURRENTFONTINDEX, 0, 0);
    SendToMainWindow(UM_OPENGLYPH, WParam(list_->GlyphOf(row)), LParam(index));
  };
  DragFromCurrentFont(list_);
  resize(260, 300);
}

bool CCollectDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  CreateToolBar(IDR_COLLECT_TOOLBAR);
  if (ToolBar()) ToolBar()->adjustSize();
  // Until this is set Layout returns at once, so resizing in the constructor does not arrange a
  // page that has no toolbar yet.
  initialised = true;
  Layout();
  return false;
}

void CCollectDlg::Layout() {
  if (!initialised) return;
  int top = 2;
  if (CMyToolBarCtrl* bar = ToolBar()) {
    bar->move(0, 2);
    // The list starts below the toolbar: a bar 25 high gives top = 27. Without a bar it starts at
    // 2.
    top = 2 + bar->sizeHint().height();
    bar->resize(bar->sizeHint());
  }
  list_->setGeometry(2, top, std::max(0, width() - 4), std::max(0, height() - top - 3));
}

void CCollectDlg::Rebuild() {
  // The rows go even when nothing is filled in below, so glyphs of the former font do not stay on
  // show.
  list_->DeleteAllItems();
  QWidget* bar = parentWidget();
  while (bar && !qobject_cast<QDockWidget*>(bar)) bar = bar->parentWidget();
  // Inside a hidden dock the list is left empty to save the work of filling it. A page without a
  // dock around it is filled in any case.
  if (!font_ || (bar && !bar->isVisible())) return;
  for (int32 i = 0; i < font_->collection.count; ++i) list_->AddItem(font_, font_->collection.items[i], false, false);
}

// Appends a glyph to the collection and to the list. Invalid glyphs are dropped, and so are
// duplicates, which keeps each glyph in the collection once; writing through At() one past the
// last entry is what extends the array.
void CCollectDlg::AddGlyph(int32 glyph) {
  if (!font_ || !font_->GetGlyph(glyph)) return;
  for (int32 i = 0; i < font_->collection.count; ++i)
    if (font_->collection.items[i] == glyph) return;
  *font_->collection.At(font_->collection.count) = glyph;
  list_->AddItem(font_, glyph, false, false);
}

void CCollectDlg::RemoveSelected() {
  if (!font_) return;
  std::vector<int> rows = list_->SelectedRows();
  // From the last, so that the rows above keep their places.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const int32 glyph = list_->GlyphOf(*it);
    // The entry is looked up by glyph and not by row number, since a column click can sort the
    // rows into another order than the collection's.
    for (int32 i = 0; i < font_->collection.count; ++i) {
      if (font_->collection.items[i] != glyph) continue;
      font_->collection.RemoveAt(i, 1, false);
      break;
    }
    list_->DeleteItem(*it);
  }
}

// Runs after a label was edited in the list. The typed text is only a proposal: the question may
// change it, and nothing is renamed unless it is confirmed with a name that is not empty.
void CCollectDlg::Rename(int row, const QString& text) {
  if (!font_ || row < 0 || row >= list_->ItemCount()) return;
  const int32 glyph = list_->GlyphOf(row);
  GLYPH* g = font_->GetGlyph(glyph);
  if (!g) return;
  CRenameQuestion question(this);
  question.oldName = AnsiToQString(g->GetName() ? g->GetName() : "");
  question.newName = text;
  QAbstractItemView* view = list_->CurrentView();
  // visualRect is relative to the viewport, so the viewport and not the view does the mapping to
  // the screen; the question then opens over the edited row.
  const QPoint at = view->viewport()->mapToGlobal(view->visualRect(list_->Model()->index(row, 0)).topLeft());
  question.x = at.x();
  question.y = at.y();
  QPointer<CCollectDlg> self(this);
  // The panel may be destroyed or lose its font while the question is open, so both are tested
  // before a member is used again.
  if (question.DoModal() != win32::IDOK || !self || !font_) return;
  const std::string name = QStringToAnsi(question.newName);
  // The pointer from before the question may be stale by now; the glyph is looked up again by its
  // index.
  g = font_->GetGlyph(glyph);
  if (!g || name.empty()) return;
  std::vector<int32> unicodes;
  // The codes are copied so that the rename can pass the glyph its own code points back unchanged.
  for (int i = 0; i < g->GetUnicodeCount(); ++i) unicodes.push_back(g->GetUnicode(i));
  list_->SetItemText(row, CCollectListCtrl::kName, question.newName);
  font_->RenameGlyph(glyph, name.c_str(), int(unicodes.size()), unicodes.data(), 0);
  // The cell map is brought up to date before the main window hears that the glyph set has
  // changed, so that it reacts to the finished state.
  font_->UpdateCellMap();
  const MsgResult index = SendToMainWindow(UM_GETCURRENTFONTINDEX, 0, 0);
  SendToMainWindow(UM_GLYPHSETCHANGED, WParam(index), 0);
}

MsgResult CCollectDlg::PanelMessage(uint32_t id, WParam wparam, LParam lparam) {
  // Dropped glyphs are put into the collection one by one as they arrive, so this page needs no
  // step at the start or end of a drop.
  if (id == UM_COMMAND && int(wparam) == CMD_LIST_ADDGLYPH) AddGlyph(int32(lparam));
  return 0;
}

const CommandTable<CCollectDlg>& CCollectDlg::Commands() {
  using D = CCollectDlg;
  static const auto chosen = [](D& d, int) { return d.font_ && !d.list_->SelectedRows().empty(); };
  static const CommandTable<D> own = {
      {ID_COLLECT_RESET,
       [](D& d, int) {
         // The list and the collection are emptied together and without a question.
         d.list_->DeleteAllItems();
         if (d.font_) d.font_->collection.Clear();
       },
       [](D& d, int) { return d.list_->ItemCount() > 0; }},
      {ID_COLLECT_SELECT,
       [](D& d, int) {
         if (d.font_) SelectListedGlyphs(d.list_, d.list_->SelectedRows());
       },
       chosen},
      {ID_COLLECT_MARK,
       [](D& d, int) {
         if (d.font_) MarkListedGlyphs(d.font_, d.list_, d.list_->SelectedRows());
       },
       chosen},
      {ID_COLLECT_REMOVEGLYPH, [](D& d, int) { d.RemoveSelected(); }, chosen},
      {ID_COLLECT_APPLY,
       [](D& d, int) {
         // The enable rule only asks for one selected row. Whether the font still has that glyph
         // is checked here, and -1 sends nothing.
         if (const int32 glyph = SingleSelectedGlyph(d.font_, d.list_); glyph >= 0)
           SendToMainWindow(UM_COMMAND, CMD_ADDOUTLINE, LParam(glyph));
       },
       [](D& d, int) { return d.font_ && d.list_->SelectedRows().size() == 1; }},
      {ID_COLLECT_VIEWMENU, [](D& d, int) { ShowPanelMenu(&d, ID_COLLECT_VIEWMENU, 0); }},
  };
  static const CommandTable<D> table = CommandTable<D>::Join({&own, &GlyphListViewCommands<D>()});
  return table;
}

// ---------------------------------------------------------------------------
// CCollectFrame

CCollectFrame::CCollectFrame(FMAIN* frame)
    : QDockWidget(QStringLiteral("Collection/Classes"), frame), frame_(frame) {
  // QMainWindow saves and restores the place of a dock by its object name, so a different name
  // would lose the stored position.
  setObjectName(QStringLiteral("CollectionBar"));
  // Must come before the pages are initialised below, because their OnInitDialog creates toolbars
  // from these registrations.
  RegisterCollectionResources();
  setMinimumSize(80, 100);
  body_ = new QWidget(this);
  tabs_ = new QTabBar(body_);
  SetControlId(tabs_, kTabsId);
  tabs_->setFocusPolicy(Qt::NoFocus);
  tabs_->setFont(InterfaceMonoFont());
  tabs_->addTab(QStringLiteral("Collection"));
  tabs_->addTab(QStringLiteral("Classes"));
  collect_ = new CCollectDlg(body_);
  classes_ = new CClassDlg(body_);
  collect_->EnsureInitialised();
  classes_->EnsureInitialised();
  // Set before the signal is connected, so OnTabChanged does not run yet; the two lines that
  // follow hide and show the pages by hand to match.
  tabs_->setCurrentIndex(1);
  collect_->hide();
  classes_->show();
  connect(tabs_, &QTabBar::currentChanged, this, &CCollectFrame::OnTabChanged);
  setWidget(body_);
  body_->installEventFilter(this);
  // Set last, when both pages exist, so that whoever calls CollectionPanel() gets a complete
  // frame.
  g_collectFrame = this;
}

CCollectFrame::~CCollectFrame() = default;

void CCollectFrame::resizeEvent(QResizeEvent* event) {
  QDockWidget::resizeEvent(event);
  Layout();
}

void CCollectFrame::Layout() {
  const QSize size = body_->size();
  const int tabHeight = tabs_->sizeHint().height();
  tabs_->setGeometry(-1, 4, size.width() + 4, tabHeight);
  // Both pages get the same rectangle, the hidden one too, so it already has the right size when
  // its tab is chosen. With tabs 24 high the pages start at 28.
  const QRect page(0, 4 + tabHeight, size.width(), std::max(0, size.height() - 4 - tabHeight));
  collect_->setGeometry(page);
  classes_->setGeometry(page);
}

void CCollectFrame::SelectTab(int tab) { tabs_->setCurrentIndex(tab); }

void CCollectFrame::OnTabChanged(int tab) {
  Layout();
  // The chosen page is shown and catches up with a pending refresh before the other one is hidden.
  if (tab == 0) {
    collect_->show();
    collect_->RefreshIfPending();
    classes_->hide();
  } else {
    classes_->show();
    classes_->RefreshIfPending();
    collect_->hide();
  }
}

void CCollectFrame::SetFont(FONT* font, bool force) {
  // Both pages are told, whichever tab is in front.
  collect_->SetFont(font, force);
  classes_->SetFont(font, force);
}

void CCollectFrame::ShowClass(FONT* font, int position) {
  // The request is dropped before the tab is switched when the Classes page has another font, so
  // the user is not taken to a page that could not show the class.
  if (!font || font != classes_->Font()) return;
  if (tabs_->currentIndex() == 0) SelectTab(1);
  classes_->ShowClassByPosition(font, position);
}

void CCollectFrame::GlyphChanged(FONT* font, int32 glyph) {
  collect_->GlyphChanged(font, glyph);
  classes_->GlyphChanged(font, glyph);
}

MsgResult CCollectFrame::OnMessage(uint32_t, WParam, LParam) { return 0; }

void CCollectFrame::closeEvent(QCloseEvent* event) {
  // Closing only hides the dock. The frame and its pages live on, so CollectionPanel() and the
  // state of the panels stay valid, and the main window is told that the dock is no longer shown.
  event->ignore();
  hide();
  SendToMainWindow(UM_PANELSTATE, PANELSTATE_DOCKED_SHOWN, 0);
}
