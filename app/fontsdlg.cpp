#include "app/fontsdlg.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <vector>

#include "app/fmain.h"
#include "app/fontsgroups.h"
#include "formats/native/fileops/fontlist.h"
#include "model/font.h"
#include "platform/messages.h"
#include "platform/qt/messaging.h"

namespace {
constexpr int kGroup = -1;
QPointer<CFontsDlg> g_panel;
}  // namespace

CFontsDlg* FontsPanel() { return g_panel.data(); }

CFontsDlg::CFontsDlg(FMAIN* frame, QWidget* parent) : QWidget(parent), frame_(frame) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 4, 0, 0);
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("fontsTree"));
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setDragDropMode(QAbstractItemView::NoDragDrop);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  tree_->installEventFilter(this);
  layout->addWidget(tree_);
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { Activate(); });
  connect(tree_, &QWidget::customContextMenuRequested, this, &CFontsDlg::ShowContextMenu);
  g_panel = this;
}

QTreeWidgetItem* CFontsDlg::FindGroupItem(const QString& text) const {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i)
    if (tree_->topLevelItem(i)->text(0) == text) return tree_->topLevelItem(i);
  return nullptr;
}

QTreeWidgetItem* CFontsDlg::FindFontItem(int index) const {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* group = tree_->topLevelItem(i);
    for (int k = 0; k < group->childCount(); ++k)
      if (group->child(k)->data(0, Qt::UserRole).toInt() == index) return group->child(k);
  }
  return nullptr;
}

void CFontsDlg::AddFontItem(int index) {
  if (index < 0 || index >= g_fontList.Count() || FindFontItem(index)) return;
  FONT* font = g_fontList.GetFont(index);
  if (!font) return;
  const FONTLISTITEM& entry = g_fontList.items.items[index];
  const QString groupText = QString::fromLatin1(FontGroupText(*font).c_str());
  QTreeWidgetItem* group = FindGroupItem(groupText);
  if (!group) {
    group = new QTreeWidgetItem(QStringList(groupText));
    group->setData(0, Qt::UserRole, kGroup);
    tree_->addTopLevelItem(group);
    tree_->sortItems(0, Qt::AscendingOrder);
  }
  auto* item = new QTreeWidgetItem(QStringList(QString::fromLatin1(FontItemText(*font, entry.path).c_str())));
  item->setData(0, Qt::UserRole, index);
  group->addChild(item);
  group->sortChildren(0, Qt::AscendingOrder);
  group->setExpanded(true);
}

void CFontsDlg::Rebuild() {
  std::set<int> expanded;
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* group = tree_->topLevelItem(i);
    for (int k = 0; k < group->childCount(); ++k) {
      const int index = group->child(k)->data(0, Qt::UserRole).toInt();
      if (index < g_fontList.Count() && group->child(k)->isExpanded()) expanded.insert(index);
    }
  }
  tree_->setUpdatesEnabled(false);
  tree_->clear();
  for (int i = 0; i < g_fontList.Count(); ++i) AddFontItem(i);
  for (int index : expanded)
    if (QTreeWidgetItem* item = FindFontItem(index)) item->setExpanded(true);
  tree_->setUpdatesEnabled(true);
}

void CFontsDlg::SelectFont(int index) {
  QTreeWidgetItem* item = FindFontItem(index);
  if (!item) return;
  tree_->setCurrentItem(item);
  tree_->scrollToItem(item);
}

void CFontsDlg::OnFontsChanged(int index) {
  if (index < 0) return;
  Rebuild();
  SelectFont(g_fontList.current);
}

void CFontsDlg::OnFontClosed(int index) {
  // Called once the list has dropped the font and renumbered the rest.
  if (busy_ || index < 0) return;
  Rebuild();
  SelectFont(g_fontList.current);
}

int CFontsDlg::GetSelectedFont() const {
  QTreeWidgetItem* item = tree_->currentItem();
  if (!item || !item->isSelected()) return -1;
  const int index = item->data(0, Qt::UserRole).toInt();
  return index >= 0 && index < g_fontList.Count() ? index : -1;
}

void CFontsDlg::Activate() {
  const int index = GetSelectedFont();
  if (index < 0 || !frame_) return;
  g_fontList.current = index;
  QWidget* window = frame_->FontWindowOf(index);
  if (!window) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(window);
  if (!sub) sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  if (sub && sub->mdiArea()) {
    if (sub->isMinimized()) sub->showNormal();
    sub->mdiArea()->setActiveSubWindow(sub);
  }
}

void CFontsDlg::FontInfo() {
  const int index = GetSelectedFont();
  if (index >= 0 && frame_) win::SendMessage(frame_, UM_COMMAND, CMD_FONTINFO, LParam(index));
}

void CFontsDlg::Close() {
  QTreeWidgetItem* item = tree_->currentItem();
  if (!item || !frame_) return;
  const int index = item->data(0, Qt::UserRole).toInt();
  if (index >= 0) {
    win::SendMessage(frame_, UM_FONTCLOSED, WParam(index), 1);
    return;
  }
  if (item->childCount() == 0) return;
  std::vector<int32> indices;
  for (int k = 0; k < item->childCount(); ++k) indices.push_back(item->child(k)->data(0, Qt::UserRole).toInt());
  busy_ = true;
  const int32 current = CloseFontGroup(indices, g_fontList.current, [this](int32 i) {
    const int32 before = g_fontList.Count();
    win::SendMessage(frame_, UM_FONTCLOSED, WParam(i), 1);
    return g_fontList.Count() < before;
  });
  busy_ = false;
  if (g_fontList.Count() > 0) g_fontList.current = std::min<int32>(std::max<int32>(current, 0), g_fontList.Count() - 1);
  Rebuild();
  SelectFont(g_fontList.current);
}

bool CFontsDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tree_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Activate();
      return true;
    }
    if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
      FontInfo();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CFontsDlg::ShowContextMenu(const QPoint& at) {
  if (QTreeWidgetItem* item = tree_->itemAt(at)) tree_->setCurrentItem(item);
  QMenu menu(this);
  const bool font = GetSelectedFont() >= 0;
  menu.addAction(QStringLiteral("Activate"), this, &CFontsDlg::Activate)->setEnabled(font);
  menu.addAction(QStringLiteral("Font Info"), this, &CFontsDlg::FontInfo)->setEnabled(font);
  menu.addAction(QStringLiteral("Close"), this, &CFontsDlg::Close)->setEnabled(tree_->currentItem() != nullptr);
  menu.exec(tree_->viewport()->mapToGlobal(at));
}

CFontsFrame::CFontsFrame(FMAIN* frame) : QDockWidget(QStringLiteral("Fonts"), frame) {
  setObjectName(QStringLiteral("FontsBar"));
  panel_ = new CFontsDlg(frame, this);
  setWidget(panel_);
}
