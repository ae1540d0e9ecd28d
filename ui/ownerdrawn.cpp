/*
 * Implements small controls that paint themselves from picture strips and icons, and a folder
 * chooser built on Qt's file dialog. Mouse and keyboard clicks on the check box meet in Clicked,
 * which changes the state first and then tells the parent by WM_COMMAND and the onClicked
 * callback. The brush list hands its rows to a delegate that asks the list for the matching strip
 * cell. The folder chooser passes selection changes to SelChanged, whose answer drives both the OK
 * button and the status text.
 */
#include "ui/ownerdrawn.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "ui/paneldlg.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/bitmaps.h"

QImage LoadIconImage(int id) { return QImage(QStringLiteral(":/bitmaps/icon%1.png").arg(id)); }

// ---- CMyCheckBox ----

CMyCheckBox::CMyCheckBox(QWidget* parent, int controlId) : QWidget(parent) {
  if (controlId) SetControlId(this, controlId);
  setFocusPolicy(Qt::StrongFocus);
  setFixedSize(13, 13);
}

void CMyCheckBox::SetCheck(int state) {
  check_ = state;
  update();
}

// BM_SETCHECK goes through SetCheck, so it repaints but sends no WM_COMMAND; a parent can set the
// state from its own click handler without being notified again. Unknown messages answer 0.
MsgResult CMyCheckBox::OnMessage(uint32_t id, WParam wparam, LParam) {
  switch (id) {
    case BM_GETCHECK:
      return check_;
    case BM_SETCHECK:
      SetCheck(int(wparam));
      return 0;
    default:
      return 0;
  }
}

void CMyCheckBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QImage& strip = CheckBoxImages();
  if (strip.isNull()) return;
  // Column by the state, lower row when disabled. A state the strip has no
  // column for draws nothing.
  const int x = 13 * check_, y = isEnabled() ? 0 : 13;
  if (check_ < 0 || x + 13 > strip.width()) return;
  p.drawImage(QPoint(0, 0), strip, QRect(x, y, 13, 13));
}

// The press only arms the box. The mouse is grabbed so that the release arrives here even when the
// pointer has left the 13 x 13 square, and mouseReleaseEvent can then drop the click.
void CMyCheckBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = 1;
  setFocus(Qt::MouseFocusReason);
  grabMouse();
}

void CMyCheckBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  releaseMouse();
  const bool inside = rect().contains(event->position().toPoint());
  const bool wasPressed = pressed_ != 0;
  pressed_ = 0;
  if (wasPressed && inside) Clicked();
  update();
}

void CMyCheckBox::keyPressEvent(QKeyEvent* event) {
  // The space bar clicks a button that has the focus.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    Clicked();
    update();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CMyCheckBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) update();
  QWidget::changeEvent(event);
}

// In three-state mode 0, 1, 2 lead to 1, 2, 0, and a value outside that range falls back to 0. In
// two-state mode a non-zero state, 2 included, becomes 0. The new state is stored before the
// notices, so a handler reading GetCheck sees the result of the click.
void CMyCheckBox::Clicked() {
  if (threeState_)
    check_ = check_ >= kIndeterminate || check_ < kUnchecked ? kUnchecked : check_ + 1;
  else
    check_ = check_ ? kUnchecked : kChecked;
  if (QWidget* owner = parentWidget())
    win::SendMessage(owner, WM_COMMAND, (WParam(BN_CLICKED) << 16) | WParam(ControlId(this) & 0xFFFF),
                PtrParam(this));
  if (onClicked) onClicked();
}

// ---- CExpandButton ----

CExpandButton::CExpandButton(QWidget* parent) : QPushButton(parent) {
  SetIcons(kIconOn, kIconOnPressed, kIconOff, kIconOffPressed);
  setFixedSize(32, 32);
  setFlat(true);
}

void CExpandButton::SetIcons(int on, int onPressed, int off, int offPressed) {
  const int ids[4] = {on, onPressed, off, offPressed};
  for (int i = 0; i < 4; i++) icons_[i] = LoadIconImage(ids[i]);
  update();
}

// The pictures are ordered in pairs by state: state 1 held down gives index 1, state 0 held down
// gives 2 + 1 = 3.
QImage CExpandButton::ShownImage() const {
  const int base = state ? 0 : 2;
  return icons_[base + (isDown() ? 1 : 0)];
}

void CExpandButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QImage img = ShownImage();
  if (!img.isNull()) p.drawImage(QPoint(0, 0), img);
}

// ---- CBrushComboBox ----

namespace {

class BrushDelegate : public QStyledItemDelegate {
 public:
  explicit BrushDelegate(CBrushComboBox* owner) : QStyledItemDelegate(owner), owner_(owner) {}
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(60, 14);
  }
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    p->fillRect(option.rect, Qt::white);
    // On a scaled screen each pixel of the strip becomes a sharp square.
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    QImage cell = owner_->Cell(index.row());
    if (option.state & QStyle::State_Selected) cell.invertPixels();
    if (!cell.isNull()) p->drawImage(option.rect.topLeft(), cell);
    if (option.state & QStyle::State_HasFocus) {
      QPen pen(Qt::black, 1, Qt::DotLine);
      p->setPen(pen);
      // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, so it is
      // shrunk to stay inside the row.
      p->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
  }

 private:
  CBrushComboBox* owner_;
};

}  // namespace

CBrushComboBox::CBrushComboBox(QWidget* parent) : QListWidget(parent) {
  strip_ = LoadBitmapImage(kBmpOwnerDrawnStrip).convertToFormat(QImage::Format_RGB32);
  // The list does not take ownership of a delegate; being constructed as its child, the delegate
  // is deleted with it.
  setItemDelegate(new BrushDelegate(this));
  setUniformItemSizes(true);
}

// Cells lie one below the other. A strip 70 pixels high has indices 0 to 4, since index 5 would
// need 84; outside that range the result is a null image, which the delegate does not draw.
QImage CBrushComboBox::Cell(int index) const {
  if (strip_.isNull() || index < 0 || (index + 1) * 14 > strip_.height()) return QImage();
  return strip_.copy(0, index * 14, 60, 14);
}

// ---- CDirDialog ----

namespace {

// Keeps the OK button disabled while SelChanged refuses the selection (the
// file dialog enables it again on its own).
class OkGate : public QObject {
 public:
  explicit OkGate(QObject* parent) : QObject(parent) {}
  bool allowed = true;

 protected:
  // Switching the button off raises EnabledChange again, but isEnabled is false by then, so the
  // nesting ends there. Returning false lets the button handle the event itself too.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange && !allowed) {
      auto* b = static_cast<QWidget*>(watched);
      if (b->isEnabled()) b->setEnabled(false);
    }
    return false;
  }
};

}  // namespace

int CDirDialog::DoBrowse(QWidget* owner) {
  // 1. The initial folder without trailing blanks and one trailing separator.
  QString initial = m_strSelDir;
  while (!initial.isEmpty() && initial.back().isSpace()) initial.chop(1);
  // The length test keeps a lone "/" whole; "/home/user/" becomes "/home/user", so that the last
  // part is a folder name to select.
  if (initial.size() > 1 &&
      (initial.endsWith(QLatin1Char('/')) || initial.endsWith(QLatin1Char('\\'))))
    initial.chop(1);
  // 3. A root that is no folder fails before anything shows.
  QString root;
  if (!m_strInitDir.isEmpty()) {
    QFileInfo info(m_strInitDir);
    if (!info.exists() || !info.isDir()) return 0;
    root = QDir::cleanPath(info.absoluteFilePath());
  }
  // 4. The browser: folders only, non-native so that the selection can be
  // watched and OK enabled by SelChanged.
  QFileDialog dialog(owner);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  const QString title = m_strTitle.isEmpty() ? QStringLiteral("Open") : m_strTitle;
  dialog.setLabelText(QFileDialog::LookIn, title);
  dialog.setWindowTitle(m_strWindowTitle.isEmpty() ? title : m_strWindowTitle);
  if (!root.isEmpty()) dialog.setDirectory(root);
  QLabel* status = nullptr;
  if (m_bStatus) {
    status = new QLabel(&dialog);
    SetControlId(status, CDirDialog::kStatusId);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
      grid->addWidget(status, grid->rowCount(), 0, 1, grid->columnCount());
  }
  // The browser does not leave the root.
  if (!root.isEmpty()) {
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog,
                     [&dialog, root](const QString& dir) {
                       QString d = QDir::cleanPath(dir);
                       // The slash added to the root keeps siblings out: with root /a/b, /a/b/c
                       // passes while /a/bc is sent back to the root.
                       if (d != root && !d.startsWith(root + QLatin1Char('/')))
                         dialog.setDirectory(root);
                     });
  }
  auto* gate = new OkGate(&dialog);
  if (auto* box = dialog.findChild<QDialogButtonBox*>())
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) b->installEventFilter(gate);
  // gate->allowed has to be set before setEnabled: with the old refusal still in force, the gate
  // would switch the button off again as soon as it was enabled.
  auto selectionChanged = [this, &dialog, status, gate](const QString& path) {
    QString text;
    const bool ok = SelChanged(path, text);
    if (status) status->setText(text);
    gate->allowed = ok;
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
      for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) b->setEnabled(ok);
  };
  QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, selectionChanged);
  // Initialised: the initial folder selected.
  if (!initial.isEmpty()) {
    QFileInfo info(initial);
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(initial);
  }
  // 5-6. A folder chosen is the answer.
  if (Exec(dialog) != QDialog::Accepted) return 0;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || !QFileInfo(chosen.front()).isDir()) return 0;
  m_strPath = QDir::cleanPath(chosen.front());
  m_iImageIndex = 0;
  return 1;
}
