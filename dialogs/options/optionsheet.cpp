/*
 * Runs a tabbed options dialog whose pages come into being lazily: EnsurePage makes one when its
 * tab first shows and hands it a record that the sheet owns. Values go from g_options to that
 * record, then to the controls, and back the same way through Validate and StoreOptions. A refused
 * field surfaces as DataExchangeFailure, becomes a false return, and makes the sheet stay on or go
 * back to the page concerned and refocus the field. Pages report changes through
 * onModifiedChanged, which drives the Apply button. The flags showing_ and switching_ keep signals
 * caused by the code itself from being taken for the user's.
 */
#include "dialogs/options/optionsheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/options/colorbutton.h"
#include "dialogs/options/optpagewnds.h"
#include "model/options.h"
#include "ui/strings.h"

// Within the sheet only accept() writes this, so Cancel leaves the remembered tab as it was.
int COptionsSheet::lastPage = 0;

// ---------------------------------------------------------------------------
// Pages

const DialogTemplate& WithOptionClasses(const DialogTemplate& t) {
  // The static initializer runs once per process. The page constructor calls this function in its
  // base initializer, so both classes are registered before CDialog receives the template that may
  // name them.
  static const bool registered = [] {
    RegisterDialogClass("KvToolButton", [](const DialogItem& item, QWidget* parent) -> QWidget* {
      auto* b = new QToolButton(parent);
      b->setText(QString::fromUtf8(item.text));
      b->setAutoRaise(false);
      return b;
    });
    RegisterDialogClass("KvColorButton", [](const DialogItem&, QWidget* parent) -> QWidget* {
      return new CColorButton(parent);
    });
    return true;
  }();
  (void)registered;
  return t;
}

COptionsPage::COptionsPage(const DialogTemplate& t, QWidget* parent)
    : CDialog(WithOptionClasses(t), parent) {
  // A dialog is made a window of its own whatever the flags it is given;
  // a page lives inside its tab.
  setWindowFlags(Qt::Widget);
  bold_ = font();
  bold_.setWeight(QFont::Bold);
}

// The early return makes the callback fire on transitions only: ten edits in a row update the
// Apply button once.
void COptionsPage::SetModified(bool modified) {
  if (modified_ == modified) return;
  modified_ = modified;
  if (onModifiedChanged) onModifiedChanged();
}

// Runs the page's data exchange in the reading direction, where a refused field throws. Nothing
// here rolls back fields read before the refusal.
bool COptionsPage::Validate() {
  CDataExchange dx{this, true};
  try {
    DoDataExchange(&dx);
  } catch (const DataExchangeFailure&) {
    // Kept for FocusRefused, which may run later, when this exchange object is gone.
    refused_ = dx.lastControl;
    return false;
  }
  return true;
}

void COptionsPage::FocusRefused() {
  QWidget* w = GetDlgItem(refused_);
  if (!w) return;
  w->setFocus(Qt::OtherFocusReason);
  if (QLineEdit* edit = LineEditOf(w)) edit->selectAll();
}

// Storing must wait for Validate, or a half-read page could reach the options. Clearing the flag
// last tells the sheet through the callback, which can grey Apply.
bool COptionsPage::OnApply() {
  if (!Validate()) return false;
  StoreOptions();
  SetModified(false);
  return true;
}

bool COptionsPage::OnInitDialog() {
  for (int id : {IDC_OPT_SECTION1, IDC_OPT_SECTION2, IDC_OPT_SECTION3})
    if (QWidget* title = GetDlgItem(id)) title->setFont(bold_);
  Show();
  return true;
}

// Filling a control from code can emit change signals; showing_ lets handlers tell them from the
// user's edits.
void COptionsPage::Show() {
  showing_ = true;
  UpdateData(false);
  showing_ = false;
}

// Picks signals that Qt emits for user action: clicked, activated and textEdited stay quiet when
// code sets a value. A list's itemChanged fires in both cases, hence its extra test of showing_.
void COptionsPage::MarkModifiedOn(std::initializer_list<int> ids) {
  for (int id : ids) {
    QWidget* w = GetDlgItem(id);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      connect(b, &QAbstractButton::clicked, this, [this] { SetModified(); });
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      connect(combo, &QComboBox::activated, this, [this] { SetModified(); });
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      connect(list, &QListWidget::itemChanged, this, [this] {
        if (!showing_) SetModified();
      });
    } else if (QLineEdit* edit = LineEditOf(w)) {
      connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    }
  }
}

void COptionsPage::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      // An ignored key event passes on to the parent widgets and so reaches the sheet, where
      // QDialog gives Enter to the default button and Escape to reject.
      event->ignore();
      return;
    default:
      CDialog::keyPressEvent(event);
  }
}

void FillCheckList(QListWidget* list, const char* const* texts, int count) {
  if (!list) return;
  // Filling is no change of the user's.
  const QSignalBlocker quiet(list);
  list->clear();
  for (int i = 0; i < count; i++) {
    // Constructing the item with the list appends it and gives the list ownership, so the row
    // equals i, the index DDX_CheckList uses.
    auto* item = new QListWidgetItem(QString::fromUtf8(texts[i]), list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

void DDX_CheckList(CDataExchange* dx, int id, int* checked, int count) {
  if (!dx) return;
  auto* list = qobject_cast<QListWidget*>(dx->PrepareCtrl(id));
  if (!list) return;
  // Stops at the shorter of array and list: with 3 rows and a count of 5, checked[3] and
  // checked[4] keep their values.
  for (int i = 0; i < count && i < list->count(); i++) {
    QListWidgetItem* item = list->item(i);
    if (dx->saveAndValidate)
      checked[i] = item->checkState() == Qt::Checked;
    else
      item->setCheckState(checked[i] ? Qt::Checked : Qt::Unchecked);
  }
}

// ---------------------------------------------------------------------------
// The sheet

namespace {
// Same order as the Page enum. Trace must stay last, since the sheet without the tracer just uses
// the first 7 titles.
constexpr const char* kTabTitles[] = {"General", "Glyph", "Font", "Vettoscan",
                                      "Type 1", "TrueType", "OpenType", "Trace"};
}

COptionsSheet::COptionsSheet(uint32 captionId, QWidget* parent, int startPage) : QDialog(parent) {
  setWindowTitle(QString::fromStdString(LoadResString(captionId)));
  const bool tracer = g_options && g_options->tracerPresent;
  if (g_options) {
    general.LoadOptions(*g_options);
    type1.LoadOptions(*g_options);
    trueType.LoadOptions(*g_options);
    fontWindow.LoadOptions(*g_options);
    openType.LoadOptions(*g_options);
    if (tracer) trace.LoadOptions(*g_options);
  }
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  const int count = tracer ? 8 : 7;
  // Every page has the same template size; the tabs take it before any
  // page is made.
  const QSize pageSize = CDialog(DialogTemplate{0, "", kOptPageCx, kOptPageCy, {}}, nullptr, Qt::Widget).size();
  for (int i = 0; i < count; i++) {
    auto* holder = new QWidget(tabs_);
    holder->setFixedSize(pageSize);
    tabs_->addTab(holder, QString::fromUtf8(kTabTitles[i]));
  }
  // Null marks a page not yet made; the size fixes the valid tab indexes for Page and EnsurePage.
  pages_.assign(size_t(count), nullptr);
  layout->addWidget(tabs_);
  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  cancel_ = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  apply_ = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::ApplyRole);
  ok_->setDefault(true);
  apply_->setEnabled(false);
  connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // A remembered tab can be out of range: index 7 with only 7 tabs opens tab 0.
  const int start = startPage >= 0 && startPage < count ? startPage : 0;
  // Set before the signal is connected, so OnTabChanged does not run here; showEvent makes the
  // first page.
  tabs_->setCurrentIndex(start);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
}

// The pages were given references to the records in this object. Deleting them here, ahead of the
// holders that are their parents, ends them while those records still exist.
COptionsSheet::~COptionsSheet() {
  // Pages go in reverse order of their making.
  for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) delete *it;
}

// Kept for a Glyph page made later, and passed on at once if that page already exists.
void COptionsSheet::SetGlyphWindow(QWidget* window, std::function<void(QWidget*)> apply) {
  glyphWindow_ = window;
  applyGlyphWindow_ = std::move(apply);
  if (auto* page = dynamic_cast<COptEditPage*>(Page(kEdit))) page->SetGlyphWindow(window, applyGlyphWindow_);
}

int COptionsSheet::PageCount() const { return int(pages_.size()); }

COptionsPage* COptionsSheet::Page(int index) const {
  return index >= 0 && size_t(index) < pages_.size() ? pages_[size_t(index)] : nullptr;
}

int COptionsSheet::ActivePage() const { return tabs_->currentIndex(); }

COptionsPage* COptionsSheet::EnsurePage(int index) {
  if (index < 0 || size_t(index) >= pages_.size()) return nullptr;
  if (COptionsPage* page = pages_[size_t(index)]) return page;
  QWidget* holder = tabs_->widget(index);
  COptionsPage* page = nullptr;
  switch (index) {
    case kGeneral: page = new COptGeneralPage(general, holder); break;
    case kEdit: {
      auto* e = new COptEditPage(edit, holder);
      e->SetGlyphWindow(glyphWindow_, applyGlyphWindow_);
      page = e;
      break;
    }
    case kFont: page = new COptFontWindow(fontWindow, holder); break;
    case kVettoscan: page = new COptVettoscan(vettoscan, holder); break;
    case kType1: page = new COptHintsPage(type1, holder); break;
    case kTrueType: page = new COptTrueType(trueType, holder); break;
    case kOpenType: page = new COptOpenType(openType, holder); break;
    case kTrace: page = new CTracerOptionsPage(trace, holder); break;
    default: return nullptr;
  }
  pages_[size_t(index)] = page;
  // Connected after the page is in pages_, so UpdateApply finds it there.
  page->onModifiedChanged = [this] { UpdateApply(); };
  page->move(0, 0);
  // Qt leaves a child added to an already visible parent hidden until it is shown.
  page->show();
  return page;
}

void COptionsSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Show events can recur; placing the sheet once keeps a position the user has since chosen.
  if (!positioned_ && parentWidget()) {
    positioned_ = true;
    // 100 pixels right of and below the parent's top-left corner.
    move(parentWidget()->window()->frameGeometry().topLeft() + QPoint(100, 100));
  }
  shownTab_ = tabs_->currentIndex();
  EnsurePage(shownTab_);
}

// The signal arrives after the tab has changed, so a refusal has to switch back. Going from 1 to 3
// with a bad field on 1 sets the index to 1 again; switching_ swallows the nested signal and
// shownTab_ stays 1.
void COptionsSheet::OnTabChanged(int index) {
  if (switching_) return;
  // The page left keeps its tab until its fields read.
  if (COptionsPage* left = Page(shownTab_); left && index != shownTab_ && !left->Validate()) {
    switching_ = true;
    tabs_->setCurrentIndex(shownTab_);
    switching_ = false;
    Refocus(left);
    return;
  }
  shownTab_ = index;
  EnsurePage(index);
}

void COptionsSheet::Refocus(COptionsPage* page) {
  // The refusal's message box hands the focus back as it closes; the field
  // takes it after that.
  page->FocusRefused();
  // With the page as context object, Qt drops the call if the page is destroyed first.
  QTimer::singleShot(0, page, [page] { page->FocusRefused(); });
}

void COptionsSheet::UpdateApply() {
  bool any = false;
  for (COptionsPage* p : pages_) any = any || (p && p->IsModified());
  apply_->setEnabled(any);
}

// With tab 3 active the order is 3, 0, 1, 2, 4 and so on, skipping tabs without a page. Pages that
// come before a refusing one have already stored and stay stored.
bool COptionsSheet::Apply() {
  // The active page first, as it is the one being edited.
  std::vector<int> order;
  order.push_back(ActivePage());
  for (int i = 0; i < PageCount(); i++)
    if (i != ActivePage()) order.push_back(i);
  for (int i : order) {
    COptionsPage* page = Page(i);
    if (!page) continue;
    if (!page->OnApply()) {
      if (i != ActivePage()) {
        // The switch is made under switching_ so that the tab being left is not validated;
        // shownTab_ is therefore updated by hand.
        switching_ = true;
        tabs_->setCurrentIndex(i);
        shownTab_ = i;
        switching_ = false;
      }
      Refocus(page);
      return false;
    }
  }
  UpdateApply();
  return true;
}

void COptionsSheet::accept() {
  // A refusal leaves the sheet open with the field focused.
  if (!Apply()) return;
  lastPage = ActivePage();
  QDialog::accept();
}

int COptionsSheet::DoModal() { return exec() == QDialog::Accepted ? win32::IDOK : win32::IDCANCEL; }

int RunOptionsSheet(QWidget* parent, int page, QWidget* glyphWindow,
                    std::function<void(QWidget*)> applyGlyphWindow) {
  COptionsSheet sheet(IDS_OPTIONS_SHEET, parent, page < 0 ? COptionsSheet::lastPage : page);
  // Done before the sheet shows, so a Glyph page opened first already has its window.
  sheet.SetGlyphWindow(glyphWindow, std::move(applyGlyphWindow));
  return sheet.DoModal() == win32::IDOK ? 1 : 0;
}
