#include "dialogs/fontinfo/ttodlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "actions/blendfonts.h"
#include "dialogs/fontselectdlg.h"
#include "model/font.h"
#include "model/strings.h"
#include "model/undostore.h"
#include "outline/fontscale.h"
#include "platform/messages.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"
#include "ui/hooks.h"
#include "ui/msgdlg.h"
#include "ui/paint/bitmaps.h"
#include "ui/strings.h"

using namespace win32;

namespace {

// Bitmap resources of the dialog's image buttons.
enum : uint32 { kBmpPrevious = 490, kBmpNext = 489, kBmpGoToFont = 495 };

[[maybe_unused]] const bool kTreeClass = [] {
  RegisterDialogClass("SysTreeView32", [](const DialogItem&, QWidget* parent) -> QWidget* {
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    return tree;
  });
  return true;
}();

const DialogTemplate kTemplate = {
    CTrueTypeDlg::kTemplateId,
    "Font Info",
    424,
    252,
    {
        {CTrueTypeDlg::kTreeId, "SysTreeView32", 6, 6, 132, 218, "", WS_TABSTOP | WS_BORDER},
        {CTrueTypeDlg::kTitleId, "STATIC", 146, 8, 236, 10, "", SS_NOPREFIX},
        {CTrueTypeDlg::kPrevPageId, "BCGButton", 386, 5, 16, 14, "", WS_TABSTOP},
        {CTrueTypeDlg::kNextPageId, "BCGButton", 402, 5, 16, 14, "", WS_TABSTOP},
        {-1, "STATIC", 146, 20, 272, 1, "", SS_ETCHEDHORZ},
        {CTrueTypeDlg::kFrameId, "STATIC", 146, 24, 272, 200, "", 0},
        {-1, "STATIC", 6, 228, 412, 1, "", SS_ETCHEDHORZ},
        {CTrueTypeDlg::kFontLabelId, "STATIC", 6, 236, 78, 8, "Apply and change font:", 0},
        {CTrueTypeDlg::kPrevFontId, "BCGButton", 84, 233, 16, 14, "", WS_TABSTOP},
        {CTrueTypeDlg::kNextFontId, "BCGButton", 100, 233, 16, 14, "", WS_TABSTOP},
        {CTrueTypeDlg::kGoToFontId, "BCGButton", 116, 233, 22, 14, "", WS_TABSTOP},
        {CTrueTypeDlg::kCopyId, "BUTTON", 146, 233, 50, 14, "&Copy...", WS_TABSTOP},
        {IDOK, "BUTTON", 260, 233, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 314, 233, 50, 14, "Cancel", WS_TABSTOP},
        {CTrueTypeDlg::kApplyId, "BUTTON", 368, 233, 50, 14, "&Apply", WS_TABSTOP},
    }};

QString Str(uint32 id) { return QString::fromStdString(LoadResString(id)); }

// The tree's text of a string: the level digit and the text after it.
int LevelOf(const std::string& s) {
  return !s.empty() && s[0] >= '0' && s[0] <= '2' ? s[0] - '0' : 0;
}
QString ItemText(const std::string& s) {
  return QString::fromStdString(!s.empty() && s[0] >= '0' && s[0] <= '2' ? s.substr(1) : s);
}

}  // namespace

int CTrueTypeDlg::lastPage = 0;
bool CTrueTypeDlg::expandedGroups[64] = {};
bool CTrueTypeDlg::scaleGlyphsOnUpmChange = false;

CTrueTypeDlg::CTrueTypeDlg(QWidget* parent) : CDialog(kTemplate, parent) {
  GetDlgItem(kFrameId)->hide();
  GetDlgItem(kCopyId)->hide();
  if (auto* title = Item<QLabel>(kTitleId)) {
    QFont bold = QWidget::font();
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
  }
  fontMenu_ = new QMenu(this);
  OnClicked(kPrevPageId, [this] { OnPrevPage(); });
  OnClicked(kNextPageId, [this] { OnNextPage(); });
  OnClicked(kPrevFontId, [this] { OnPrevFont(); });
  OnClicked(kNextFontId, [this] { OnNextFont(); });
  OnClicked(kGoToFontId, [this] { OnGoToFont(); });
  OnClicked(kCopyId, [this] { OnCopy(); });
  OnClicked(kApplyId, [this] { OnApply(); });
  connect(Tree(), &QTreeWidget::itemSelectionChanged, this, [this] { OnSelChangedTree(); });
  qApp->installEventFilter(this);
}

CTrueTypeDlg::~CTrueTypeDlg() {
  qApp->removeEventFilter(this);
  for (CTTO_Core* page : pages_) delete page;
}

FONT* CTrueTypeDlg::FontOf(int index) const {
  return reinterpret_cast<FONT*>(SendToMainWindow(UM_GETFONTBYINDEX, WParam(index), 0));
}

CTTO_Core* CTrueTypeDlg::Page(int index) const {
  return index >= 0 && index < PageCount() ? pages_[size_t(index)] : nullptr;
}

void CTrueTypeDlg::TakeWorkingCopy() {
  if (!font) return;
  working_->Assign(font, true);
  modifiedAtCopy_ = font->modified;
}

void CTrueTypeDlg::RestoreFont() {
  if (!font || !working_) return;
  // The copy back is the state the font had; its undo history and its
  // unsaved mark stay what they were then.
  std::unique_ptr<UNDOSTORE> undo = std::move(font->undo);
  font->Assign(working_.get(), true);
  font->undo = std::move(undo);
  font->modified = modifiedAtCopy_;
}

bool CTrueTypeDlg::OnInitDialog() {
  fontCount_ = int(SendToMainWindow(UM_QUERY, QUERY_FONTCOUNT, 0));
  working_ = std::make_unique<FONT>(false);
  if (fontCount_ == 1) {
    for (int id : {kPrevFontId, kNextFontId, kGoToFontId, kFontLabelId}) GetDlgItem(id)->hide();
  } else {
    for (int i = 0; i < fontCount_; i++) {
      const FONT* f = FontOf(i);
      if (!f) continue;
      QAction* a = fontMenu_->addAction(AnsiToQString(FontDisplayName(f).c_str()));
      a->setData(i + 1);
      a->setCheckable(true);
      a->setChecked(f == font);
    }
  }
  UpdateFontButtons();
  SetImageButton(GetDlgItem(kPrevPageId), kBmpPrevious, QStringLiteral("Previous page"));
  SetImageButton(GetDlgItem(kNextPageId), kBmpNext, QStringLiteral("Next page"));
  SetImageButton(GetDlgItem(kPrevFontId), kBmpPrevious, QStringLiteral("Previous font"));
  SetImageButton(GetDlgItem(kNextFontId), kBmpNext, QStringLiteral("Next font"));
  SetImageButton(GetDlgItem(kGoToFontId), kBmpGoToFont, QStringLiteral("Go to font"));
  TakeWorkingCopy();
  UpdateCaption();
  GetDlgItem(kCopyId)->setVisible(fontCount_ > 1);
  BuildTree();
  ShowPage(lastPage);
  filling_ = true;
  if (lastPage >= 0 && lastPage < int(items_.size()))
    Tree()->setCurrentItem(items_[size_t(lastPage)]);
  int group = 0;
  for (int i = 0; i < Tree()->topLevelItemCount() && group < 64; i++, group++)
    Tree()->topLevelItem(i)->setExpanded(expandedGroups[group]);
  filling_ = false;
  // The tree has the focus.
  return false;
}

void CTrueTypeDlg::BuildTree() {
  QTreeWidget* tree = Tree();
  const std::vector<int>& rows = FontInfoTreeStrings();
  const bool multipleMaster = font && font->Masters() != 1;
  QTreeWidgetItem* parents[3] = {};
  for (size_t i = 0; i < rows.size(); i++) {
    if (int(i) >= kSingleMasterPages && !multipleMaster) break;
    const std::string s = LoadResString(uint32(rows[i]));
    const int level = LevelOf(s);
    QTreeWidgetItem* item = level == 0 || !parents[level - 1]
                                ? new QTreeWidgetItem(tree)
                                : new QTreeWidgetItem(parents[level - 1]);
    item->setText(0, ItemText(s));
    parents[level] = item;
    for (int l = level + 1; l < 3; l++) parents[l] = nullptr;
    CTTO_Core* page = CreateFontInfoPage(rows[i], this);
    if (page) page->font = font;
    item->setData(0, Qt::UserRole, int(pages_.size()));
    pages_.push_back(page);
    items_.push_back(item);
  }
}

void CTrueTypeDlg::ShowPage(int index) {
  const QRect frame = GetDlgItem(kFrameId)->geometry();
  CTTO_Core* page = Page(index);
  QString title;
  if (page) {
    const bool existed = page->HasWindow();
    if (!existed) page->CreatePageWindow();
    page->setGeometry(frame);
    page->show();
    title = page->PageTitle();
    if (existed) {
      // Another page may have changed the font meanwhile.
      page->LoadFromFont();
      page->UpdateData(false);
    }
  }
  current_ = index;
  lastPage = index;
  SetDlgItemText(kTitleId, title);
  Tree()->setFocus(Qt::OtherFocusReason);
}

void CTrueTypeDlg::LeavePage() {
  CTTO_Core* page = Page(current_);
  if (!page || !page->HasWindow()) return;
  // A refused field has shown its prompt; the page is stored with what was
  // exchanged all the same.
  page->UpdateData(true);
  page->StoreToFont();
  page->OnPageLeave();
  page->hide();
}

void CTrueTypeDlg::ChangePage(int index) {
  if (index == current_) return;
  LeavePage();
  ShowPage(index);
  lastPage = index;
}

void CTrueTypeDlg::OnSelChangedTree() {
  if (filling_) return;
  const QList<QTreeWidgetItem*> selected = Tree()->selectedItems();
  if (selected.isEmpty()) return;
  ChangePage(selected.first()->data(0, Qt::UserRole).toInt());
}

void CTrueTypeDlg::OnPrevPage() {
  const int count = int(items_.size());
  if (count == 0) return;
  const QList<QTreeWidgetItem*> selected = Tree()->selectedItems();
  const int at = selected.isEmpty() ? 0 : selected.first()->data(0, Qt::UserRole).toInt();
  const int to = at > 0 ? at - 1 : count - 1;
  Tree()->scrollToItem(items_[size_t(to)]);
  Tree()->setCurrentItem(items_[size_t(to)]);
  ChangePage(to);
}

void CTrueTypeDlg::OnNextPage() {
  const int count = int(items_.size());
  if (count == 0) return;
  const QList<QTreeWidgetItem*> selected = Tree()->selectedItems();
  const int at = selected.isEmpty() ? count - 1 : selected.first()->data(0, Qt::UserRole).toInt();
  const int to = at + 1 < count ? at + 1 : 0;
  Tree()->scrollToItem(items_[size_t(to)]);
  Tree()->setCurrentItem(items_[size_t(to)]);
  ChangePage(to);
}

void CTrueTypeDlg::FocusPage() {
  CTTO_Core* page = Page(current_);
  if (!page || !page->HasWindow() || !page->isVisible()) return;
  // The page's first control that takes the focus.
  for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
    if (!page->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() ||
        !w->isEnabled())
      continue;
    w->setFocus(Qt::TabFocusReason);
    return;
  }
  page->setFocus(Qt::TabFocusReason);
}

void CTrueTypeDlg::ApplyCurrentPage() {
  if (current_ < 0) return;
  if (CTTO_Core* page = Page(current_); page && page->HasWindow()) {
    page->UpdateData(true);
    page->StoreToFont();
  }
  if (!font) return;
  font->modified = 1;
  if (font->info.upm == working_->info.upm) return;
  font->FreeGlyphCaches();
  if (!scaleGlyphsOnUpmChange) return;
  const uint16 wanted = font->info.upm;
  font->info.upm = working_->info.upm;
  CMsgDlg ask(this, CMsgDlg::kTemplateCheck);
  ask.m_strMessage = Str(IDS_UPM_SCALE_TEXT);
  ask.m_strQuestion = Str(IDS_UPM_SCALE_QUESTION);
  ask.m_strOk = Str(IDS_YES);
  ask.m_strCancel = Str(IDS_NO);
  ask.m_strCheck1 = QStringLiteral("Do not remove visual TrueType instructions");
  if (ask.DoModal() != IDOK) return;
  ScaleUPM(font, wanted, ask.m_bCheck1 ? 47 : 15);
  TakeWorkingCopy();
  modifiedAtCopy_ = 1;
  if (auto* cancel = Item<QAbstractButton>(IDCANCEL)) cancel->setText(QStringLiteral("Close"));
}

void CTrueTypeDlg::OnOK() {
  ApplyCurrentPage();
  for (int i = 0; i < Tree()->topLevelItemCount() && i < 64; i++)
    expandedGroups[i] = Tree()->topLevelItem(i)->isExpanded();
  EndDialog(IDOK);
}

void CTrueTypeDlg::OnApply() {
  if (current_ < 0) return;
  ApplyCurrentPage();
  SendToMainWindow(UM_GLYPHSETCHANGED, WParam(fontIndex), 0);
}

void CTrueTypeDlg::ReloadPages() {
  for (CTTO_Core* page : pages_) {
    if (!page) continue;
    page->font = font;
    if (page->HasWindow()) {
      page->LoadFromFont();
      page->UpdateData(false);
    }
  }
}

void CTrueTypeDlg::UpdateCaption() {
  QString caption = Str(IDS_FONT_INFO_TITLE);
  if (font) {
    const char* name =
        font->info.full_name ? font->info.full_name.get() : font->info.font_name.get();
    caption += QStringLiteral(" - ") + (name ? AnsiToQString(name) : Str(IDS_UNTITLED));
  }
  setWindowTitle(caption);
}

void CTrueTypeDlg::UpdateFontButtons() {
  GetDlgItem(kPrevFontId)->setEnabled(fontIndex > 0);
  GetDlgItem(kNextFontId)->setEnabled(fontIndex < fontCount_ - 1);
}

void CTrueTypeDlg::AddDesignVectorPage() {
  const std::string s = LoadResString(kDesignVectorString);
  auto* item = new QTreeWidgetItem(Tree());
  item->setText(0, ItemText(s));
  CTTO_Core* page = CreateFontInfoPage(kDesignVectorString, this);
  if (page) page->font = font;
  item->setData(0, Qt::UserRole, int(pages_.size()));
  pages_.push_back(page);
  items_.push_back(item);
}

void CTrueTypeDlg::RemoveDesignVectorPage() {
  if (current_ == kDesignVectorPage) {
    filling_ = true;
    Tree()->setCurrentItem(items_[0]);
    filling_ = false;
    ChangePage(0);
  }
  delete pages_.back();
  pages_.pop_back();
  delete items_.back();
  items_.pop_back();
}

void CTrueTypeDlg::SwitchToFont(int index) {
  if (index < 0 || index == fontIndex) return;
  FONT* next = FontOf(index);
  if (!next) return;
  ApplyCurrentPage();
  SendToMainWindow(UM_GLYPHSETCHANGED, WParam(fontIndex), 0);
  font = next;
  if (font->Masters() == 1 && PageCount() > kSingleMasterPages)
    RemoveDesignVectorPage();
  else if (font->Masters() != 1 && PageCount() <= kSingleMasterPages)
    AddDesignVectorPage();
  TakeWorkingCopy();
  for (QAction* a : fontMenu_->actions()) a->setChecked(a->data().toInt() == index + 1);
  fontIndex = index;
  ReloadPages();
  UpdateCaption();
  UpdateFontButtons();
  setFocus(Qt::OtherFocusReason);
}

void CTrueTypeDlg::OnPrevFont() {
  if (fontCount_ >= 2 && fontIndex > 0) SwitchToFont(fontIndex - 1);
}

void CTrueTypeDlg::OnNextFont() {
  if (fontCount_ >= 2 && fontIndex < fontCount_ - 1) SwitchToFont(fontIndex + 1);
}

void CTrueTypeDlg::OnGoToFont() {
  if (fontCount_ <= 1) return;
  QWidget* button = GetDlgItem(kGoToFontId);
  QAction* chosen = fontMenu_->exec(button->mapToGlobal(QPoint(0, button->height())));
  SwitchToFont(chosen ? chosen->data().toInt() - 1 : -1);
}

void CTrueTypeDlg::OnCopy() {
  CFontSelectDlg picker(CFontSelectDlg::kCopyInfoTemplate, this);
  picker.leaveOut = font;
  if (picker.DoModal() != IDOK || picker.chosenFont < 0) return;
  FONT* source = FontOf(picker.chosenFont);
  if (!source || !font || source == font) return;
  if (CFontSelectDlg::copyMode == 1) {
    font->info.Assign(source->info);
    font->ttinfo.Assign(source->ttinfo);
    font->pcl = source->pcl;
    SetString(&font->default_character, source->default_character.get());
    if (font->Masters() == source->Masters()) {
      font->masterSet = source->masterSet;
      font->instances.Assign(source->instances);
    }
    ReloadPages();
    return;
  }
  CTTO_Core* page = Page(current_);
  if (!page || !page->HasWindow() || page->CopyFromFont(source)) return;
  page->font = source;
  page->LoadFromFont();
  page->UpdateData(false);
  page->font = font;
  page->StoreToFont();
}

void CTrueTypeDlg::PageCommand(int id) {
  switch (id) {
    case IDOK:
      OnOK();
      break;
    case IDCANCEL:
      OnCancel();
      break;
    case kPrevPageId:
      OnPrevPage();
      break;
    case kNextPageId:
      OnNextPage();
      break;
    default:
      break;
  }
}

bool CTrueTypeDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return CDialog::eventFilter(watched, event);
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || !isVisible() || (w != this && !isAncestorOf(w))) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers mods = key->modifiers();
  const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
  if (tab && (mods & Qt::ControlModifier)) {
    const bool back = key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
    // From a page the command goes through the queue, as a page posts it.
    if (Page(current_) && Page(current_)->isAncestorOf(w))
      QMetaObject::invokeMethod(
          this, [this, back] { PageCommand(back ? kPrevPageId : kNextPageId); },
          Qt::QueuedConnection);
    else
      back ? OnPrevPage() : OnNextPage();
    return true;
  }
  if (key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier) && w == Tree()) {
    FocusPage();
    return true;
  }
  return false;
}

// ---- running it --------------------------------------------------------------

int RunFontInfoDialog(QWidget* parent, FONT* font) {
  CTrueTypeDlg dlg(parent);
  dlg.font = font;
  const int count = int(SendToMainWindow(UM_QUERY, QUERY_FONTCOUNT, 0));
  for (int i = 0; i < count; i++)
    if (reinterpret_cast<FONT*>(SendToMainWindow(UM_GETFONTBYINDEX, WParam(i), 0)) == font)
      dlg.fontIndex = i;
  if (dlg.DoModal() == IDOK) return 1;
  dlg.RestoreFont();
  return 2;
}

void RegisterFontInfoDialog() { Hooks().main.fontInfo = RunFontInfoDialog; }
