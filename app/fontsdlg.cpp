/*
 * Shows the open fonts as a three-level tree, group, font and glyph window, and runs commands on
 * the selected entry. Each entry carries a number under Qt::UserRole: a font's index in
 * g_fontList, or a negative mark for a group or a window. Those indices shift when a font closes,
 * so the tree is then rebuilt from the list and the selection set again. Closing fonts goes
 * through messages to the main frame, whose notices come back to the panel. Window entries hold
 * plain pointers, which are checked against the document area before a command uses them.
 */
#include "app/fontsdlg.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>
#include <set>
#include <vector>

#include "ui/macrorows.h"
#include "ui/commandids.h"
#include "ui/docwindows.h"
#include "app/fmain.h"
#include "app/fontsgroups.h"
#include "dialogs/panelfiles.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "outline/fontscale.h"
#include "platform/messages.h"
#include "ui/commandids.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/docwindows.h"
#include "ui/hooks.h"
#include "ui/msgdlg.h"
#include "ui/panelstate.h"
#include "ui/strings.h"

namespace {
// Negative, so that neither mark can be taken for a font's index.
constexpr int kGroup = -1;
constexpr int kWindowEntry = -2;
// The window of a window entry.
constexpr int kWindowRole = Qt::UserRole + 1;
// The font an entry was made for: its index goes stale while fonts close.
constexpr int kFontRole = Qt::UserRole + 2;
// Turns null by itself when the panel is destroyed, so FontsPanel never hands out a dead pointer.
QPointer<CFontsDlg> g_panel;

// Null for groups and fonts, which makes it the test for a window entry too. The pointer may be
// out of date: compare it freely, but pass it through IsLiveWindow before using the window.
QWidget* WindowOf(const QTreeWidgetItem* item) {
  if (!item || item->data(0, Qt::UserRole).toInt() != kWindowEntry) return nullptr;
  return reinterpret_cast<QWidget*>(item->data(0, kWindowRole).value<quintptr>());
}

// The window still stands in the document area (entries keep plain
// pointers; a window that went without telling is not touched).
bool IsLiveWindow(FMAIN* frame, QWidget* window) {
  if (!frame || !window) return false;
  // Compares addresses without following the pointer. Both the subwindow and its content are
  // tried, since an entry may hold either one.
  for (QMdiSubWindow* sub : frame->MdiClient()->subWindowList())
    if (sub == window || sub->widget() == window) return true;
  return false;
}

// Asks the window on each call, so the answer follows a window that has moved to another font.
int FontOfWindow(QWidget* window) { return int(win::SendMessage(window, UM_GETFONT, 0, 0)); }

bool IsGlyphWindow(QWidget* window) { return win::SendMessage(window, UM_WINDOWKIND, 0, 0) == 1971; }

}  // namespace

CFontsDlg* FontsPanel() { return g_panel.data(); }

// Returns a reference, so other code can install the test by assignment. Until then the function
// is empty, and callers check for that before calling it.
std::function<bool()>& CFontsDlg::ScriptingProbe() {
  static std::function<bool()> probe;
  return probe;
}

QString GlyphWindowText(QWidget* window) {
  // A window without a font or with a glyph that isn't there reads "[empty]"; a glyph without a
  // name gives an empty text instead.
  const int font = FontOfWindow(window);
  FONT* f = font >= 0 ? g_fontList.GetFont(font) : nullptr;
  const int32 glyph = int32(win::SendMessage(window, UM_GETGLYPH, 0, 0));
  GLYPH* g = f ? f->GetGlyph(glyph) : nullptr;
  if (!g) return QStringLiteral("[empty]");
  return AnsiToQString(g->GetName() ? g->GetName() : "");
}

CFontsDlg::CFontsDlg(FMAIN* frame, QWidget* parent) : QWidget(parent), frame_(frame) {
  // The resource must be registered before LoadToolBar asks for it below.
  RegisterToolbarResource(IDR_FONTS_TOOLBAR,
                          {16, 15,
                           {ID_FONTS_FONTINFO, 0, ID_FONTS_CLOSE, ID_FONTS_APPEND, 0, ID_FONTS_MACROS, 0,
                            ID_FONTS_OPENPROJECT, ID_FONTS_SAVEPROJECT}});
  toolbar_ = new CMyToolBarCtrl(this);
  SetControlId(toolbar_, IDW_TOOLBAR);
  toolbar_->SetFlat(true);
  toolbar_->LoadToolBar(IDR_FONTS_TOOLBAR);
  tree_ = new QTreeWidget(this);
  SetControlId(tree_, kTreeId);
  tree_->setObjectName(QStringLiteral("fontsTree"));
  tree_->setHeaderHidden(true);
  // As a tree control does, long names scroll sideways instead of being cut.
  tree_->header()->setStretchLastSection(false);
  tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  tree_->setRootIsDecorated(true);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setDragDropMode(QAbstractItemView::NoDragDrop);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The tree has the keyboard focus and sees keys first, so Enter and Ctrl+F are caught through a
  // filter on it.
  tree_->installEventFilter(this);
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { Activate(); });
  connect(tree_, &QWidget::customContextMenuRequested, this, &CFontsDlg::ShowContextMenu);
  // Button states are worked out again in idle time, so no command has to refresh the toolbar
  // itself.
  CommandRegistry::Instance().AddIdleHandler(this, [this] { toolbar_->UpdateCmdUI(this); });
  g_panel = this;
}

void CFontsDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void CFontsDlg::Layout() {
  const QSize bar = toolbar_->sizeHint();
  toolbar_->setGeometry(2, 4, bar.width(), bar.height());
  // A bar 22 pixels high puts the tree at 27, leaving it height() - 30. The sizes are held at zero
  // or more for a panel smaller than its toolbar.
  const int top = 4 + bar.height() + 1;
  tree_->setGeometry(2, top, std::max(0, width() - 4), std::max(0, height() - top - 3));
}

// ---- look-ups ----

QTreeWidgetItem* CFontsDlg::FindGroupItem(const QString& text) const {
  // Groups are told apart by their visible text alone, so fonts with the same group text share one
  // entry.
  for (int i = 0; i < tree_->topLevelItemCount(); ++i)
    if (tree_->topLevelItem(i)->text(0) == text) return tree_->topLevelItem(i);
  return nullptr;
}

// Looks at the second level only, where the number is a font index; a negative index therefore
// finds nothing. AddFontItem keeps an index from appearing twice.
QTreeWidgetItem* CFontsDlg::FindFontItem(int index) const {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* group = tree_->topLevelItem(i);
    for (int k = 0; k < group->childCount(); ++k)
      if (group->child(k)->data(0, Qt::UserRole).toInt() == index) return group->child(k);
  }
  return nullptr;
}

QTreeWidgetItem* CFontsDlg::FindWindowItem(QWidget* window, int index) const {
  if (!window) return nullptr;
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* group = tree_->topLevelItem(i);
    for (int k = 0; k < group->childCount(); ++k) {
      QTreeWidgetItem* font = group->child(k);
      // A negative index means any font: every font entry is then searched.
      if (index >= 0 && font->data(0, Qt::UserRole).toInt() != index) continue;
      for (int w = 0; w < font->childCount(); ++w)
        if (WindowOf(font->child(w)) == window) return font->child(w);
    }
  }
  return nullptr;
}

// ---- filling ----

void CFontsDlg::AddFontItem(int index) {
  // Calling this for a font already in the tree does nothing, so no duplicate arises.
  if (index < 0 || index >= g_fontList.Count() || FindFontItem(index)) return;
  FONT* font = g_fontList.GetFont(index);
  if (!font) return;
  const FONTLISTITEM& entry = g_fontList.items[size_t(index)];
  const QString groupText = AnsiToQString(FontGroupText(*font).c_str());
  QTreeWidgetItem* group = FindGroupItem(groupText);
  if (!group) {
    group = new QTreeWidgetItem(QStringList(groupText));
    group->setData(0, Qt::UserRole, kGroup);
    tree_->addTopLevelItem(group);
    tree_->sortItems(0, Qt::AscendingOrder);
  }
  auto* item = new QTreeWidgetItem(QStringList(AnsiToQString(FontItemText(*font, entry.path.get()).c_str())));
  item->setData(0, Qt::UserRole, index);
  // Kept as an identity for Rebuild to compare, not as a pointer to follow.
  item->setData(0, kFontRole, QVariant::fromValue(quintptr(font)));
  group->addChild(item);
  group->sortChildren(0, Qt::AscendingOrder);
  group->setExpanded(true);
  // Has to come after the entry is in the tree, because AddFontWindows looks it up there by index.
  AddFontWindows(index);
}

// Doesn't look for an existing entry; the callers do that first.
QTreeWidgetItem* CFontsDlg::InsertWindowItem(QTreeWidgetItem* fontItem, QWidget* window) {
  auto* item = new QTreeWidgetItem(QStringList(GlyphWindowText(window)));
  item->setData(0, Qt::UserRole, kWindowEntry);
  item->setData(0, kWindowRole, QVariant::fromValue(quintptr(window)));
  fontItem->addChild(item);
  fontItem->sortChildren(0, Qt::AscendingOrder);
  // A window that goes away without a notice leaves no entry behind.
  QPointer<CFontsDlg> self(this);
  // The window is used as a key here and nothing is asked of it, as it is already being destroyed;
  // hence -1 for any font. If the entry has gone by then, the call finds nothing. The same holds
  // for the extra connections of a window that was inserted more than once.
  connect(window, &QObject::destroyed, this, [self, window] {
    if (self) self->RemoveWindowItem(window, -1);
  });
  return item;
}

void CFontsDlg::AddFontWindows(int index) {
  QTreeWidgetItem* fontItem = FindFontItem(index);
  if (!fontItem || !frame_) return;
  for (QMdiSubWindow* sub : frame_->MdiClient()->subWindowList(QMdiArea::CreationOrder)) {
    // Chooses which object the entry stands for and which one gets the messages: the subwindow
    // itself if TargetOf finds a target in it, otherwise its content.
    QWidget* window = TargetOf(sub) ? static_cast<QWidget*>(sub) : sub->widget();
    if (!window || !IsGlyphWindow(window) || FontOfWindow(window) != index) continue;
    if (!FindWindowItem(window, index)) InsertWindowItem(fontItem, window);
  }
}

void CFontsDlg::AddWindowItem(QWidget* window, int index) {
  // A notice may name a window of another kind, or one that has since changed fonts; both are
  // ignored.
  if (!window || !IsGlyphWindow(window) || FontOfWindow(window) != index) return;
  QTreeWidgetItem* fontItem = FindFontItem(index);
  if (!fontItem || FindWindowItem(window, index)) return;
  InsertWindowItem(fontItem, window);
  tree_->viewport()->update();
}

void CFontsDlg::UpdateWindowItem(QWidget* window) {
  QTreeWidgetItem* item = FindWindowItem(window, -1);
  if (!item) return;
  QTreeWidgetItem* fontItem = item->parent();
  const int filed = fontItem ? fontItem->data(0, Qt::UserRole).toInt() : kGroup;
  // The entry is filed under something that is no longer a font in the list, so it goes, and the
  // outdated font entry with it. The window entry is deleted first, because deleting the parent
  // would delete it as well.
  if (!fontItem || filed < 0 || filed >= g_fontList.Count()) {
    delete item;
    if (fontItem && filed >= 0) delete fontItem;
    return;
  }
  const int now = FontOfWindow(window);
  // The window now shows another font: its entry is removed and made anew under that one, if that
  // font has an entry.
  if (now != filed) {
    delete item;
    AddWindowItem(window, now);
    return;
  }
  item->setText(0, GlyphWindowText(window));
  // The glyph name may have changed, and with it the place in the order.
  fontItem->sortChildren(0, Qt::AscendingOrder);
}

void CFontsDlg::RemoveWindowItem(QWidget* window, int index) {
  // Deleting null is harmless, so a window without an entry needs no test.
  delete FindWindowItem(window, index);
}

void CFontsDlg::OnChildActivated(QWidget* window) {
  if (QTreeWidgetItem* item = FindWindowItem(window, -1)) {
    tree_->setCurrentItem(item);
    tree_->scrollToItem(item);
    return;
  }
  // A window with no entry of its own, such as one that isn't a glyph window, selects the font it
  // reports.
  if (window) SelectFont(FontOfWindow(window));
}

// Makes the whole tree again from g_fontList. Every item pointer obtained earlier is invalid
// afterwards.
void CFontsDlg::Rebuild() {
  // Expanded entries are remembered by their font: the tree still holds the
  // indices from before fonts closed, and the open-font list has renumbered.
  std::set<quintptr> expanded;
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* group = tree_->topLevelItem(i);
    for (int k = 0; k < group->childCount(); ++k)
      if (group->child(k)->isExpanded()) expanded.insert(group->child(k)->data(0, kFontRole).value<quintptr>());
  }
  // Holds back drawing, so the tree isn't seen empty or half filled.
  tree_->setUpdatesEnabled(false);
  tree_->clear();
  for (int i = 0; i < g_fontList.Count(); ++i) AddFontItem(i);
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) tree_->topLevelItem(i)->sortChildren(0, Qt::AscendingOrder);
  // Matches by font rather than by number: if font 0 closes, an expanded font 2 is found again as
  // font 1.
  for (int i = 0; i < g_fontList.Count(); ++i)
    if (expanded.count(quintptr(g_fontList.GetFont(i))))
      if (QTreeWidgetItem* item = FindFontItem(i)) item->setExpanded(true);
  tree_->setUpdatesEnabled(true);
}

void CFontsDlg::SelectFont(int index) {
  QTreeWidgetItem* item = FindFontItem(index);
  if (!item) return;
  tree_->setCurrentItem(item);
  tree_->scrollToItem(item);
}

void CFontsDlg::OnFontsChanged(int index) {
  // The index decides only whether to act; the rebuild covers all fonts and the selection goes to
  // the current one.
  if (index < 0) return;
  Rebuild();
  SelectFont(g_fontList.current);
}

// Ignored while Close works through a group, which rebuilds once at its end.
void CFontsDlg::OnFontClosed(int index) {
  // Called once the list has dropped the font and renumbered the rest.
  if (busy_ || index < 0) return;
  Rebuild();
  SelectFont(g_fontList.current);
}

// ---- the selection ----

int CFontsDlg::GetSelectedFont() const {
  QTreeWidgetItem* item = tree_->currentItem();
  // In Qt the current item need not be selected, so both are tested.
  if (!item || !item->isSelected()) return -1;
  // A window entry stands for the font it is filed under.
  if (WindowOf(item)) item = item->parent();
  const int index = item ? item->data(0, Qt::UserRole).toInt() : -1;
  // Groups come out as -1 through their mark, and so does an index the list no longer reaches.
  return index >= 0 && index < g_fontList.Count() ? index : -1;
}

QWidget* CFontsDlg::GetSelectedWindow() const {
  QTreeWidgetItem* item = tree_->currentItem();
  if (!item || !item->isSelected()) return nullptr;
  QWidget* window = WindowOf(item);
  return IsLiveWindow(frame_, window) ? window : nullptr;
}

// ---- commands ----

void CFontsDlg::Activate() {
  if (!frame_) return;
  // Tried before the font, because for a window entry GetSelectedFont would succeed as well and
  // bring up the font window instead.
  if (QWidget* window = GetSelectedWindow()) {
    auto* sub = qobject_cast<QMdiSubWindow*>(window);
    // The entry holds either the subwindow or its content; in the second case the parent is the
    // subwindow.
    if (!sub) sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (sub) {
      if (sub->isMinimized() || !sub->isMaximized())
        sub->showNormal();
      else
        sub->showMaximized();
      if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
      sub->raise();
    }
    win::SendMessage(window, UM_COMMAND, CMD_REFRESH, 0);
    return;
  }
  const int index = GetSelectedFont();
  if (index < 0) return;
  // The font becomes current before its window is looked for, so this holds whether a window is
  // found or a new one is made.
  g_fontList.current = index;
  QWidget* window = frame_->FontWindowOf(index);
  // A font whose windows were all closed gets a font window again.
  if (!window) {
    frame_->NewFontWindow();
    return;
  }
  auto* sub = qobject_cast<QMdiSubWindow*>(window);
  if (!sub) sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  if (sub && sub->mdiArea()) {
    if (sub->isMinimized()) sub->showNormal();
    sub->mdiArea()->setActiveSubWindow(sub);
  }
}

void CFontsDlg::FontInfo() {
  const int index = GetSelectedFont();
  if (index >= 0 && frame_) frame_->FontInfo(index);
}

// Handles four kinds of entry in turn: a live window, a window that has gone, a font and a group.
// Only the last two close fonts.
void CFontsDlg::Close() {
  QTreeWidgetItem* item = tree_->currentItem();
  if (!item || !frame_) return;
  if (QWidget* window = GetSelectedWindow()) {
    // The entry goes first; when the window is destroyed later, the notice finds nothing left to
    // remove.
    delete item;
    // Closing the content alone would leave its frame behind, so the subwindow around it is closed
    // where there is one.
    QWidget* host = qobject_cast<QMdiSubWindow*>(window->parentWidget()) ? window->parentWidget() : window;
    host->close();
    host->deleteLater();
    return;
  }
  if (WindowOf(item)) {
    delete item;
    return;
  }
  const int index = item->data(0, Qt::UserRole).toInt();
  if (index >= 0) {
    // The frame closes the font and the tree may be rebuilt during the call, so item must not be
    // used afterwards.
    win::SendMessage(frame_, UM_FONTCLOSED, WParam(index), 1);
    return;
  }
  if (item->childCount() == 0) return;
  // The indices are copied out before anything closes, as closing renumbers the list.
  std::vector<int32> indices;
  for (int k = 0; k < item->childCount(); ++k) indices.push_back(item->child(k)->data(0, Qt::UserRole).toInt());
  // Keeps OnFontClosed from rebuilding after each font; the tree is brought up to date once,
  // below.
  busy_ = true;
  const int32 current = CloseFontGroup(indices, g_fontList.current, [this](int32 i) {
    // Whether a font really closed is judged by the list having become shorter, not by the
    // message's result.
    const int32 before = g_fontList.Count();
    win::SendMessage(frame_, UM_FONTCLOSED, WParam(i), 1);
    return g_fontList.Count() < before;
  });
  busy_ = false;
  // Keeps the current index inside the shortened list: with 3 fonts left, 5 becomes 2 and -1
  // becomes 0. An empty list is left alone.
  if (g_fontList.Count() > 0) g_fontList.current = std::min<int32>(std::max<int32>(current, 0), g_fontList.Count() - 1);
  Rebuild();
  SelectFont(g_fontList.current);
}

void CFontsDlg::AppendGlyphs() {
  const int selected = GetSelectedFont();
  const int current = g_fontList.current;
  FONT* target = g_fontList.GetFont(current);
  FONT* source = g_fontList.GetFont(selected);
  // Glyphs go from the selected font into the current one, so these must be two different fonts,
  // and they must have the same number of masters.
  if (!target || !source || target == source || target->Masters() != source->Masters()) return;
  AppendGlyphsFromFont(target, source, 0);
  if (frame_) win::SendMessage(frame_, UM_GLYPHSETCHANGED, WParam(current), GLYPHSET_CELLMAP);
}

void CFontsDlg::ShowMacroMenu() {
  const MacroMenuHooks& source = Hooks().macros;
  // Each hook may be unset, so it is tested before it is called. With no macro in the category no
  // menu opens.
  if (!source.available || !source.available() || !source.countCategory || !source.nextInCategory ||
      source.countCategory(kFontsMacroCategory) <= 0)
    return;
  QMenu menu(this);
  // Counts positions within the category, which is what RunMacroAtRank expects: macros with
  // indices 4, 9 and 12 get the ranks 0, 1 and 2.
  int k = 0;
  // The argument true starts the walk and false continues it; a negative index ends it.
  for (int index = source.nextInCategory(kFontsMacroCategory, true); index >= 0;
       index = source.nextInCategory(kFontsMacroCategory, false), ++k) {
    QAction* a = menu.addAction(source.title ? source.title(index) : QString());
    a->setData(k);
  }
  // The fallback place, below the toolbar's left end; the loop replaces it with the spot under the
  // macro button if that button has a widget.
  QPoint at = toolbar_->mapToGlobal(QPoint(0, toolbar_->height()));
  for (const CMyToolBarCtrl::Item& item : toolbar_->Items())
    if (item.id == ID_FONTS_MACROS)
      if (QWidget* w = toolbar_->widgetForAction(item.action)) at = w->mapToGlobal(QPoint(0, w->height()));
  // A menu dismissed without a choice gives null, and nothing runs.
  if (QAction* chosen = menu.exec(at); chosen && frame_)
    RunMacroAtRank(kFontsMacroCategory, chosen->data().toInt(),
                   [this](uint32_t m, WParam w, LParam l) { return win::SendMessage(frame_, m, w, l); });
}

void CFontsDlg::OpenProject() {
  // Closing the fonts only makes sense when the project can then run.
  if (!ScriptingProbe() || !ScriptingProbe()() || !frame_) return;
  const QString path =
      RunPanelFileDialog(this, true, QString::fromStdString(LoadResString(IDS_WORKSPACE_FILTER)),
                         QStringLiteral("kvw"), "Features");
  if (path.isEmpty()) return;
  // Closes index 0 each time, because the remaining fonts move down. A zero result ends the
  // command before the project is run.
  while (g_fontList.Count() > 0)
    if (!win::SendMessage(frame_, UM_FONTCLOSED, 0, 1)) return;
  std::string file = path.toLocal8Bit().toStdString();
  if (file.size() > 511) return;
  // Passes a pointer into file, which must stay alive until the call returns; the string is
  // therefore kept in a local variable.
  win::SendMessage(frame_, UM_RUNMACROFILE, 0, PtrParam(file.c_str()));
  Rebuild();
  SelectFont(0);
}

void CFontsDlg::SaveProject() {
  if (g_fontList.Count() <= 0) return;
  const QString path =
      RunPanelFileDialog(this, false, QString::fromStdString(LoadResString(IDS_WORKSPACE_FILTER)),
                         QStringLiteral("kvw"), "Projects");
  if (path.isEmpty()) return;
  // A successful save ends quietly; the message below is for a failure.
  if (g_fontList.SaveWorkspace(path.toLocal8Bit().constData())) return;
  CMsgDlg dlg(this, CMsgDlg::kTemplate);
  dlg.m_strMessage = QStringLiteral("The project %1 could not be written completely.").arg(path);
  dlg.m_strQuestion = QStringLiteral("The project was not saved.");
  dlg.m_bShowCancel = 0;
  dlg.DoModal();
}

const CommandTable<CFontsDlg>& CFontsDlg::Commands() {
  using D = CFontsDlg;
  // Shared by Activate and Font Info. A live window is enough, even if its font entry no longer
  // gives a usable index.
  static const auto selection = [](D& d, int) { return d.GetSelectedFont() >= 0 || d.GetSelectedWindow() != nullptr; };
  static const CommandTable<D> table = {
      {ID_FONTS_ACTIVATE, [](D& d, int) { d.Activate(); }, selection},
      {ID_FONTS_FONTINFO, [](D& d, int) { d.FontInfo(); }, selection},
      {ID_FONTS_CLOSE, [](D& d, int) { d.Close(); },
       [](D& d, int) { return d.tree_->currentItem() != nullptr && d.tree_->currentItem()->isSelected(); }},
      {ID_FONTS_APPEND, [](D& d, int) { d.AppendGlyphs(); },
       [](D& d, int) {
         // The same conditions as in AppendGlyphs, so the button is off whenever the command would
         // do nothing; the two should change together.
         FONT* source = g_fontList.GetFont(d.GetSelectedFont());
         FONT* target = g_fontList.GetFont(g_fontList.current);
         return g_fontList.Count() > 0 && source && target && source != target &&
                source->Masters() == target->Masters();
       }},
      {ID_FONTS_MACROS, [](D& d, int) { d.ShowMacroMenu(); },
       [](D&, int) {
         // Mirrors the test at the start of ShowMacroMenu, except for the hook that walks the
         // macros.
         const MacroMenuHooks& source = Hooks().macros;
         return source.available && source.available() && source.countCategory &&
                source.countCategory(kFontsMacroCategory) > 0;
       }},
      {ID_FONTS_OPENPROJECT, [](D& d, int) { d.OpenProject(); },
       [](D&, int) { return ScriptingProbe() && ScriptingProbe()(); }},
      {ID_FONTS_SAVEPROJECT, [](D& d, int) { d.SaveProject(); }, [](D&, int) { return g_fontList.Count() > 0; }},
  };
  return table;
}

// HasCommandHandler, OnCommand and OnUpdateCommand all read the one table.
bool CFontsDlg::HasCommandHandler(int id) const { return Commands().Has(id); }
bool CFontsDlg::OnCommand(int id) { return Commands().Run(*this, id); }
bool CFontsDlg::OnUpdateCommand(CmdUI& ui) { return Commands().Update(*this, ui); }

bool CFontsDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tree_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Qt reports the main key as Return and the keypad's as Enter. Returning true keeps the key
    // from the tree's own handling.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Activate();
      return true;
    }
    // The modifiers must be Ctrl alone; Ctrl+Shift+F goes on to the tree.
    if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
      FontInfo();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CFontsDlg::ShowContextMenu(const QPoint& at) {
  // Moves the selection to the entry under the pointer first, since the menu's commands act on the
  // selection. A click on empty space leaves it as it was.
  if (QTreeWidgetItem* item = tree_->itemAt(at)) tree_->setCurrentItem(item);
  QMenu menu(this);
  const bool entry = GetSelectedFont() >= 0 || GetSelectedWindow() != nullptr;
  menu.addAction(QStringLiteral("Activate"), this, &CFontsDlg::Activate)->setEnabled(entry);
  menu.addAction(QStringLiteral("Font Info"), this, &CFontsDlg::FontInfo)->setEnabled(entry);
  // Open to any current entry, groups included, as Close can shut a whole group.
  menu.addAction(QStringLiteral("Close"), this, &CFontsDlg::Close)->setEnabled(tree_->currentItem() != nullptr);
  menu.exec(tree_->viewport()->mapToGlobal(at));
}

CFontsFrame::CFontsFrame(FMAIN* frame) : QDockWidget(QStringLiteral("Fonts"), frame) {
  // Qt finds dock widgets by object name when a window layout is saved and restored, so this name
  // has to stay the same.
  setObjectName(QStringLiteral("FontsBar"));
  setMinimumSize(80, 100);
  panel_ = new CFontsDlg(frame, this);
  setWidget(panel_);
}

void CFontsFrame::closeEvent(QCloseEvent* event) {
  // Closing just hides the dock: the panel and its tree live on and keep following the fonts. The
  // main window is then told that the panel is no longer shown.
  event->ignore();
  hide();
  SendToMainWindow(UM_PANELSTATE, PANELSTATE_DOCKED_SHOWN, 0);
}
