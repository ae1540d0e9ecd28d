/*
 * Runs one shared progress window for long operations: free functions act on a single
 * heap-allocated status object and a nesting count. ProgressInit must make the object first;
 * ProgressBegin then raises the count and shows the window, and a matching ProgressEnd lowers it
 * and closes the window at the outermost level. Between them the setters and ProgressStep feed
 * positions, which become a percentage that repaints the bar and its label. Event pumping inside
 * ProgressStep lets a click on Cancel set the flag that the operation reads back.
 */
#include "app/progress.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>

#include "platform/messages.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/messaging.h"
#include "platform/strings.h"
#include "render/qt/canvas.h"

namespace {
CStatusDlg* g_progress = nullptr;
int g_level = 0;

bool Open() { return g_progress && g_level > 0; }
}  // namespace

void CPercent::OnPaint(PAINTSTRUCT& ps) {
  paints++;
  CANVAS c;
  c.paint = ps;
  c.target = ps.hdc;
  GRECT r{0, 0, width(), height()};
  c.Frame3DSunken(r);
  r = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  // Clamping turns the -1 that ProgressBegin stores into an empty bar. A control 204 pixels wide
  // has 200 inside the frame, so 37 percent fills 74 and leaves 126 grey.
  int done = (r.right - r.left) * std::clamp(percent, 0, 100) / 100;
  if (r.right > r.left && r.bottom > r.top) {
    c.FillSolid({r.left, r.top, r.left + done, r.bottom}, RGB(0, 0, 255));
    c.FillSolid({r.left + done, r.top, r.right, r.bottom}, RGB(128, 128, 128));
  }
}

CStatusDlg::CStatusDlg(QWidget* parentWindow) : parent(parentWindow) {}

CStatusDlg::~CStatusDlg() { DestroyWindow(); }

bool CStatusDlg::Create() {
  if (window_) return true;
  auto* w = new QDialog(parent.data(), Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  w->setWindowTitle(QStringLiteral("Processing..."));
  w->setModal(false);
  w->setFixedSize(DluX(185), DluY(52));
  messageLabel_ = new QLabel(QStringLiteral("Processing..."), w);
  SetControlId(messageLabel_, 1204);
  messageLabel_->setGeometry(DluRect(6, 4, 154, 8));
  bar = new CPercent(w);
  SetControlId(bar, 1205);
  bar->setGeometry(DluRect(6, 14, 155, 12));
  percentLabel_ = new QLabel(QStringLiteral("100%"), w);
  SetControlId(percentLabel_, 1206);
  percentLabel_->setGeometry(DluRect(163, 16, 20, 8));
  cancelButton = new QPushButton(QStringLiteral("Cancel"), w);
  SetControlId(cancelButton, 1207);
  cancelButton->setGeometry(DluRect(129, 33, 50, 14));
  QObject::connect(cancelButton, &QPushButton::clicked, w, [this] {
    if (cancelFlag) *cancelFlag = 1;
  });
  window_ = w;
  // Initialisation clears the flag the window reports.
  if (cancelFlag) *cancelFlag = 0;
  // Replaces the placeholder label texts with the stored message and percent text, which outlive a
  // closed window.
  UpdateControls();
  return true;
}

void CStatusDlg::DestroyWindow() {
  if (window_) delete window_.data();
  window_ = nullptr;
}

void CStatusDlg::UpdateControls() {
  if (!window_) return;
  if (messageLabel_) messageLabel_->setText(message);
  if (percentLabel_) percentLabel_->setText(percentText);
}

void CStatusDlg::SetMessage(const QString& text) {
  message = text;
  UpdateControls();
}

void CStatusDlg::SetRange(int low, int high) {
  rangeLow = low;
  rangeHigh = high;
}

// Works in 64 bits because position minus low, times 100, can overflow an int. In the range 50 to
// 250, position 100 gives 50 * 100 / 200 = 25. An empty range shows 0 instead of dividing by zero.
void CStatusDlg::SetPos(int position) {
  int p = 0;
  if (rangeHigh != rangeLow)
    p = int((int64_t(position) - rangeLow) * 100 / (int64_t(rangeHigh) - rangeLow));
  SetPercent(p);
}

void CStatusDlg::SetPercent(int p) {
  p = std::clamp(p, 0, 100);
  if (!bar || p == bar->percent) return;
  percentText = QStringLiteral("%1%").arg(unsigned(p));
  bar->percent = p;
  bar->Invalidate();
  UpdateControls();
}

CStatusDlg* ProgressObject() { return g_progress; }
int ProgressLevel() { return g_level; }

void ProgressInit(QWidget* parent) {
  if (!g_progress)
    g_progress = new CStatusDlg(parent);
  else
    g_progress->parent = parent;
  g_level = 0;
}

void ProgressDone() {
  delete g_progress;
  g_progress = nullptr;
  g_level = 0;
}

intptr_t ProgressBegin() {
  if (!g_progress) return 0;
  if (g_level == 0 && !g_progress->Window()) g_progress->Create();
  g_level++;
  // Recorded before the window is shown, since showing and activating it moves the focus away.
  g_progress->previousFocus = QApplication::focusWidget();
  g_progress->previousActive = QApplication::activeWindow();
  if (g_progress->cancelFlag) *g_progress->cancelFlag = 0;
  if (QDialog* w = g_progress->Window()) {
    w->show();
    w->raise();
    w->activateWindow();
  }
  // Zero, shown: the bar and its text start empty.
  if (g_progress->bar) {
    // A value outside 0 to 100 makes SetPercent see a change even if the bar already stood at 0.
    g_progress->bar->percent = -1;
    g_progress->SetPercent(0);
  }
  g_progress->SetRange(0, 100);
  return SendToMainWindow(UM_MODAL, 1, PtrParam(g_progress->Window()));
}

void ProgressEnd() {
  if (!Open()) return;
  if (g_progress->previousFocus) g_progress->previousFocus->setFocus();
  // Nested operations share the window; at level 2 this end only lowers the count to 1.
  if (g_level == 1) g_progress->DestroyWindow();
  g_level--;
  QWidget* active = g_progress->previousActive ? g_progress->previousActive.data() : MainWindow();
  if (active) {
    active->raise();
    active->activateWindow();
  }
  SendToMainWindow(UM_MODAL, 0, 0);
}

void ProgressSetTitle(const QString& text) {
  if (Open() && g_progress->Window()) g_progress->Window()->setWindowTitle(text);
}

void ProgressSetText(const QString& text) {
  if (!Open()) return;
  g_progress->SetMessage(text);
  if (QDialog* w = g_progress->Window()) w->repaint();
}

void ProgressSetTitleId(uint32_t id) {
  ProgressSetTitle(QString::fromStdString(LoadResString(id)));
}

void ProgressSetTextId(uint32_t id) { ProgressSetText(QString::fromStdString(LoadResString(id))); }

void ProgressSetRange(int low, int high) {
  if (!Open()) return;
  g_progress->SetRange(low, high);
  g_progress->SetPos(low);
}

void ProgressSetPos(int position) {
  if (Open()) g_progress->SetPos(position);
}

int ProgressCancelled() {
  if (!Open() || !g_progress->cancelFlag) return 0;
  return *g_progress->cancelFlag;
}

void PumpMessages() {
  if (!Open()) return;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Kind 0 only polls for cancel, kind 1 takes a position, and kind 2 takes the address of two ints,
// low then high. Events are handled before the update so a pending cancel is seen, and again after
// it so the new bar can be painted.
int ProgressStep(int kind, intptr_t argument) {
  if (!Open()) return 0;
  PumpMessages();
  if (!Open()) return 0;  // the pump may have ended the operation's window
  if (kind == 0) return ProgressCancelled();
  if (kind == 1) {
    g_progress->SetPos(int(argument));
  } else if (kind == 2 && argument) {
    const int* range = reinterpret_cast<const int*>(argument);
    g_progress->SetRange(range[0], range[1]);
    g_progress->SetPos(range[0]);
  }
  PumpMessages();
  return ProgressCancelled();
}
