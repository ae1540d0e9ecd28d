/*
 * Shows the properties of the glyph window's current element in a small frame, one page at a time.
 * The frame holds a panel, and the panel keeps the page objects for its whole life, while a page's
 * window is made when the page is shown and deleted when another takes over. SetPageState turns
 * the glyph's active item into an element and a part and has the current page fill its fields.
 * Edits go back through requests to the main window and through Apply. A page remembers the font
 * and glyph it was filled from, so that it can tell when its fields are out of date.
 */
#include "glyphwindow/propframe.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/propids.h"
#include "glyphwindow/proppages.h"
#include "model/font.h"
#include "model/glyph.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"

// ---------------------------------------------------------------------------
// The page window

CPropertyPageWnd::CPropertyPageWnd(CParentProperty* page, const DialogTemplate& t, QWidget* parent)
    : CDialog(t, parent, Qt::Widget), page_(page) {
  // A dialog is a window of its own unless told otherwise.
  setWindowFlags(Qt::Widget);
  // Puts the filter on the controls that exist now; a control made later, in a page's
  // OnInitDialog, has to be given it there.
  WatchKeys();
}

CPropertyPageWnd::~CPropertyPageWnd() = default;

void CPropertyPageWnd::WatchKeys() {
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// A page takes the keyboard only when the main frame gives it.
bool CPropertyPageWnd::OnInitDialog() {
  CDialog::OnInitDialog();
  if (page_) page_->OnInitDialog();
  return false;
}

void CPropertyPageWnd::DoDataExchange(CDataExchange* dx) {
  if (page_) page_->DoDataExchange(dx);
}

// The page's keyboard comes before the control's: Enter writes back, Esc
// hides the frame; every other key is the control's.
bool CPropertyPageWnd::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && page_) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      page_->OnEnter();
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      page_->OnEscape();
      return true;
    }
  }
  return CDialog::eventFilter(watched, event);
}

void CPropertyPageWnd::keyPressEvent(QKeyEvent* event) {
  // Keys sent to the page window itself do not pass the filter, so it is called by hand; Enter and
  // Esc then work with no field focused.
  if (eventFilter(this, event)) return;
  CDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// The page base

CParentProperty::CParentProperty(const DialogTemplate& t) : template_(t) {}

CParentProperty::~CParentProperty() {
  destroying_ = true;
  delete window_.data();
}

void CParentProperty::OnEnter() { ToMain(UM_PROPERTIESFOCUS, 1, 0); }

void CParentProperty::OnEscape() {
  ToMain(UM_COMMAND, CMD_REFRESH, 0);
  // Two levels up: the panel, then the frame.
  QWidget* panel = window_ ? window_->parentWidget() : nullptr;
  QWidget* frame = panel ? panel->parentWidget() : nullptr;
  if (frame) frame->hide();
}

bool CParentProperty::CreateWindow(QWidget* parent) {
  if (window_) return false;
  window_ = new CPropertyPageWnd(this, template_, parent);
  // The pages' OnInitDialog reaches the controls through Item and Window, so window_ must be set
  // before the window is initialised.
  window_->EnsureInitialised();
  window_->show();
  return true;
}

void CParentProperty::DestroyWindow() {
  if (!window_) return;
  OnDestroyWindow();
  CPropertyPageWnd* w = window_.data();
  // Cleared before the delete, so that calls arriving while the fields go away find no window:
  // Item gives null and UpdateData false.
  window_.clear();
  // Its fields may lose the focus on the way out: nothing is written then.
  destroying_ = true;
  delete w;
  destroying_ = false;
}

QWidget* CParentProperty::Item(int id) const { return window_ ? window_->GetDlgItem(id) : nullptr; }

namespace {
// Set while a page reads its fields: the refusal box of a field takes the
// focus, which must not ask for another write-back.
int g_exchanging = 0;
}  // namespace

bool CParentProperty::UpdateData(bool save) {
  if (!window_) return false;
  // A count, not a flag: the end of an exchange nested in another must not lift the guard of the
  // outer one.
  g_exchanging++;
  const bool ok = window_->UpdateData(save);
  g_exchanging--;
  return ok;
}

void CParentProperty::ShowData() {
  filling = true;
  UpdateData(false);
  filling = false;
}

void CParentProperty::EmptyFields(std::initializer_list<int> ids) {
  for (int id : ids) SetText(id, QString());
  for (int id : ids) Enable(id, false);
}

void CParentProperty::SetText(int id, const QString& text) {
  if (QWidget* w = Item(id)) SetControlText(w, text);
}

void CParentProperty::Enable(int id, bool enable) {
  if (QWidget* w = Item(id)) w->setEnabled(enable);
}

void CParentProperty::Show(int id, bool show) {
  if (QWidget* w = Item(id)) w->setVisible(show);
}

void CParentProperty::OnClicked(int id, std::function<void()> handler) {
  if (window_) window_->OnClicked(id, std::move(handler));
}

namespace {

// Sends the write-back request when its field loses the focus.
class FocusOutWatch : public QObject {
 public:
  // The field is the parent, so the watch is deleted with it. The filter returns false in every
  // case, because the field must still handle its own loss of focus.
  FocusOutWatch(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      auto* fe = static_cast<QFocusEvent*>(event);
      // A pop-up menu of the field itself is no leaving.
      if (fe->reason() != Qt::PopupFocusReason) action_();
    }
    return false;
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void CParentProperty::ApplyOnFocusOut(int id) {
  QWidget* w = Item(id);
  if (!w) return;
  // Only asks the main window for the write-back. Nothing is asked while the page is being taken
  // down, is filling its fields or is reading them, since those focus changes are not the user
  // leaving a field.
  w->installEventFilter(new FocusOutWatch(w, [this] {
    if (!destroying_ && window_ && !filling && !g_exchanging) ToMain(UM_PROPERTIESFOCUS, 0, 0);
  }));
}

void CParentProperty::SetSpinRange(int id, int lower, int upper) {
  if (auto* spin = ItemAs<CSpinButtonCtrl>(id)) spin->SetRange(lower, upper);
}

// Fills c from the frame's view. False, with c not filled, for a null frame, a window that is no
// glyph window and a view without a glyph.
bool CParentProperty::Context(QWidget* frame, PROPCONTEXT* c) {
  auto* f = dynamic_cast<CEditFrame*>(frame);
  if (!f || !f->view || !f->view->HasGlyph()) return false;
  c->frame = f;
  c->view = f->view;
  c->font = f->view->font;
  c->glyph = f->view->glyph;
  c->glyphIndex = f->view->glyphIndex;
  c->master = f->view->view.master;
  // The view may stand on a master the glyph does not have: master 3 with a two-master glyph
  // becomes 1.
  if (c->master >= c->glyph->masters) c->master = c->glyph->masters - 1;
  c->lockFlags = f->view->lockFlags;
  return true;
}

bool CParentProperty::SameGlyph(QWidget* frame, PROPCONTEXT* c) const {
  if (!window_ || !Context(frame, c)) return false;
  // Compares with what Remember noted at the last fill. False means the fields describe another
  // glyph and must not be written back.
  return c->font == filledFont && c->glyphIndex == filledGlyph;
}

void CParentProperty::Remember(const PROPCONTEXT& c) {
  filledFont = c.font;
  filledGlyph = c.glyphIndex;
  lastFrame = c.frame;
}

MsgResult CParentProperty::ToMain(uint32_t id, WParam w, LParam l) {
  QWidget* main = MainWindow();
  return main ? win::SendMessage(main, id, w, l) : 0;
}

// To be sent before the glyph is touched, while it still has its old values; Changed follows after
// the last write.
void CParentProperty::Changing(const PROPCONTEXT& c, int undoKind) {
  ToMain(UM_GLYPHCHANGING, WParam(c.glyphIndex), LParam(undoKind));
}

void CParentProperty::Changed(const PROPCONTEXT& c) {
  ToMain(UM_GLYPHCHANGED, WParam(c.glyphIndex), PtrParam(static_cast<QWidget*>(c.view)));
}

// ---------------------------------------------------------------------------
// The panel

namespace {
const DialogTemplate kPanelTemplate = {IDD_PROP_PANEL, "", 110, 29, {}};
}  // namespace

CPropertyPanelDlg::CPropertyPanelDlg(QWidget* parent) : CDialog(kPanelTemplate, parent, Qt::Widget) {
  setWindowFlags(Qt::Widget);
  // In the order the panel has always made them: by page kind.
  pages_.emplace_back(new CNodeProp());
  pages_.emplace_back(new CGuideProp());
  pages_.emplace_back(new CHintProp());
  pages_.emplace_back(new CGlyphProp());
  pages_.emplace_back(new CPropSelection());
  pages_.emplace_back(new CPropMetrics());
  pages_.emplace_back(new CPropBase());
  pages_.emplace_back(new CPropLink());
  pages_.emplace_back(new CGlobalGuideProp());
  pages_.emplace_back(new CPropAnchors());
  pages_.emplace_back(new CPropComponent());
  pages_.emplace_back(new CPropNone());
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

CPropertyPanelDlg::~CPropertyPanelDlg() {
  // The page windows are taken down here, through their pages, before the panel's base would
  // delete them as child widgets; this way destroying_ is set and no field asks for a write-back.
  for (auto& p : pages_) p->DestroyWindow();
}

bool CPropertyPanelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Only the page object is set; it has no window until ShowPage makes one.
  current = PageOf(PAGE_GLYPH);
  clientRect = rect();
  return true;
}

// Kinds count from 1 and a page is found by its place alone: kind 1 is the node page in pages_[0],
// kind 10 the anchors page in pages_[9], and 0 or 13 gives null. The order in the constructor must
// therefore match the PAGE_ values; a page put in between would shift all those behind it.
CParentProperty* CPropertyPanelDlg::PageOf(int kind) const {
  return kind >= 1 && kind <= int(pages_.size()) ? pages_[size_t(kind - 1)].get() : nullptr;
}

// ---------------------------------------------------------------------------
// The frame

CPropertyFrame::CPropertyFrame(QWidget* parent) : CMiniFrameBase(parent) {
  setWindowTitle(QStringLiteral("Glyph Properties"));
}

CPropertyFrame::~CPropertyFrame() {
  delete panel_;
  panel_ = nullptr;
}

bool CPropertyFrame::Create() {
  panel_ = new CPropertyPanelDlg(this);
  panel_->EnsureInitialised();
  panel_->move(0, 0);
  panel_->show();
  FitToPanel();
  return true;
}

void CPropertyFrame::FitToPanel() {
  if (!panel_) return;
  setFixedSize(panel_->size());
}

void CPropertyFrame::ShowPage(int page, const QString& title) {
  if (!panel_) return;
  CParentProperty* chosen = panel_->PageOf(page);
  if (!chosen) return;
  // The window is kept when the same page is asked for again, so its fields stay as they are.
  // Otherwise the old page's window goes before the new one is made, which leaves one page window
  // at a time.
  if (panel_->currentKind != page || !chosen->HasWindow()) {
    if (panel_->current && panel_->current != chosen) panel_->current->DestroyWindow();
    chosen->CreateWindow(panel_);
    panel_->current = chosen;
    if (CPropertyPageWnd* w = chosen->Window()) {
      w->move(0, 0);
      // The panel takes the page's size first, since FitToPanel copies the panel's size to the
      // frame.
      panel_->setFixedSize(w->size());
    }
    FitToPanel();
  }
  setWindowTitle(title);
  panel_->currentKind = page;
}

bool CPropertyFrame::PageExists(int page) const {
  CParentProperty* p = panel_ ? panel_->PageOf(page) : nullptr;
  return p && p->HasWindow();
}

namespace {
QWidget* ActiveDocument() {
  QWidget* main = MainWindow();
  return main ? ParamPtr<QWidget>(win::SendMessage(main, UM_QUERY, QUERY_ACTIVEDOCUMENT, 0)) : nullptr;
}
}  // namespace

void CPropertyFrame::Apply(int page, int subKind) {
  CParentProperty* p = panel_ ? panel_->PageOf(page) : nullptr;
  if (p && p->HasWindow()) p->Apply(ActiveDocument(), subKind);
}

bool CPropertyFrame::PageWantsFocus(int page) const { return page != PAGE_GLYPH && page != PAGE_COMPONENT; }

void CPropertyFrame::SetPageState(int nodeMode, QWidget* frame, QWidget* view, int subKind, int node) {
  if (!panel_ || !panel_->current) return;
  CParentProperty* page = panel_->current;
  PROPCONTEXT c;
  const bool glyph = CParentProperty::Context(frame, &c);
  page->SetElementKind(glyph ? c.glyph->activeItemKind : 0);
  int element = glyph ? c.glyph->activeItem : -1;
  if (panel_->currentKind == PAGE_NODE) {
    // The node page shows the current node; a current control point (part
    // 1 or 2) shows that handle, part 1 being the outgoing handle of the
    // node before.
    element = node;
    subKind = 0;
    if (glyph &&
        (c.glyph->activeItemKind == GLYPH::kActiveNode ||
         c.glyph->activeItemKind == GLYPH::kActiveKeyNode) &&
        c.glyph->activeItem >= 0) {
      // With active item 5, part 1 gives element 4 with subKind 1, part 2 gives element 5 with
      // subKind 2, and part 0 shows node 5 itself.
      subKind = c.glyph->activeItemPart;
      element = subKind == 1 ? c.glyph->activeItem - 1 : c.glyph->activeItem;
    }
  }
  page->Update(frame, element, subKind);
}

void CPropertyFrame::FocusPage() {
  CParentProperty* page = panel_ ? panel_->current : nullptr;
  CPropertyPageWnd* w = page ? page->Window() : nullptr;
  if (!w) return;
  // A field in an inactive window gets the keyboard only once the window is activated, so that
  // comes first.
  if (!isActiveWindow()) activateWindow();
  // The first field that takes the keyboard.
  for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isEnabled() && child->isVisible() && (child->focusPolicy() & Qt::TabFocus) &&
        (qobject_cast<QLineEdit*>(child) || qobject_cast<QPlainTextEdit*>(child))) {
      child->setFocus(Qt::TabFocusReason);
      if (auto* e = qobject_cast<QLineEdit*>(child)) e->selectAll();
      return;
    }
  // With no such field the window itself takes the keyboard, so that Enter and Esc still reach
  // keyPressEvent.
  w->setFocus(Qt::TabFocusReason);
}

void CPropertyFrame::RefreshPage(int page) {
  if (!panel_ || panel_->currentKind != page || !isVisible()) return;
  if (CParentProperty* p = panel_->PageOf(page); p && p->HasWindow()) p->Update(nullptr, 0, 0);
}

void CPropertyFrame::closeEvent(QCloseEvent* event) {
  // Closing only hides the panel.
  event->ignore();
  hide();
}

void CPropertyFrame::changeEvent(QEvent* event) {
  CMiniFrameBase::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && panel_) {
    QEvent copy(QEvent::ActivationChange);
    QCoreApplication::sendEvent(panel_, &copy);
  }
}

CPropertyPanel* CreatePropertyPanel(QWidget* mainFrame) {
  auto* frame = new CPropertyFrame(mainFrame);
  if (!frame->Create()) {
    delete frame;
    return nullptr;
  }
  return frame;
}
