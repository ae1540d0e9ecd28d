/*
 * Keeps one shared progress window in file-level state and pumps Qt events from inside long loops.
 * Two counters, g_level for progress levels and g_operations for scopes that have no shared
 * window, decide together when the event guard goes up: the first of either starts it, and it
 * comes down when both are back at zero. ProgressInit has to run before ProgressBegin, which
 * otherwise opens no level, and each level opened needs its ProgressEnd. A step pumps, moves the
 * bar, pumps again and hands back the cancel flag. Closes and deletes caught meanwhile are queued
 * in the guard and replayed at the end.
 */
#include "ui/progress.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QTimer>

#include <chrono>
#include <limits>
#include <memory>
#include <vector>

#include "ui/hooks.h"
#include "ui/strings.h"
#include "platform/messages.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"

namespace {
std::unique_ptr<CStatusDlg> g_progress;
int g_level = 0;

// The object outlives its levels, so its presence alone does not mean that a level is open.
bool Open() { return g_progress && g_level > 0; }

constexpr int64_t kPumpIntervalMs = 30;
// Marks that this operation has not pumped yet. PumpThrottled tests for it before subtracting,
// because now minus this value would overflow for a clock at zero or above.
constexpr int64_t kNeverPumped = std::numeric_limits<int64_t>::min();
int64_t g_lastPump = kNeverPumped;

int64_t Now() {
  if (const auto& clock = Hooks().progress.clock) return clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

const char* const kDocumentProperty = "korvaneDocumentWindow";

bool IsDocumentWindow(const QWidget* w) {
  if (w->property(kDocumentProperty).toBool()) return true;
  if (qobject_cast<const QMdiSubWindow*>(w)) return true;
  // qobject_cast of a null parent gives null, so an unmarked top-level window ends up as false.
  return qobject_cast<const QMdiSubWindow*>(w->parentWidget()) != nullptr;
}

// Watches every event while an operation runs: closes of document windows
// and deferred deletes of windows wait for the operation's end, so the pump
// never frees what the operation walks.
class OperationGuard : public QObject {
 public:
  // Both lists hold QPointers, which turn null when a window is destroyed while it waits;
  // EndOperation skips those entries.
  std::vector<QPointer<QWidget>> closes;
  std::vector<QPointer<QObject>> deletes;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Close && IsDocumentWindow(w)) {
      bool known = false;
      // Repeated clicks on a close box during one operation leave one entry, so the window is
      // asked to close once afterwards.
      for (auto& c : closes) known = known || c == w;
      if (!known) closes.emplace_back(w);
      // An ignored close event makes QWidget::close() return false, so the caller learns that the
      // window is still there.
      event->ignore();
      return true;
    }
    if (event->type() == QEvent::DeferredDelete) {
      deletes.emplace_back(watched);
      return true;
    }
    return false;
  }
};

OperationGuard* g_guard = nullptr;

void StartOperation() {
  // Forgets the last pass of the previous operation, so the first pump of this one is not
  // throttled.
  g_lastPump = kNeverPumped;
  CommandRegistry::Instance().SuspendAccelerators();
  if (!g_guard) g_guard = new OperationGuard;
  qApp->installEventFilter(g_guard);
}

// The operation has ended: what waited for it happens once the event loop
// runs again, after the operation's code has returned.
void EndOperation() {
  CommandRegistry::Instance().ResumeAccelerators();
  if (!g_guard) return;
  // The filter has to be gone when the replayed closes and deletes arrive, or it would catch and
  // queue them again.
  qApp->removeEventFilter(g_guard);
  // The filter consumed the first request, so the delete is asked for again.
  for (auto& o : g_guard->deletes)
    if (o) o->deleteLater();
  // The window is also the timer's context, so the call is dropped if the window is deleted first.
  for (auto& w : g_guard->closes)
    if (w) QTimer::singleShot(0, w.data(), [window = w.data()] { window->close(); });
  g_guard->deletes.clear();
  g_guard->closes.clear();
}
}  // namespace

namespace {
int g_operations = 0;
}  // namespace

OperationScope::OperationScope() {
  // The counter goes up in either case; inside an open progress level the guard is already in
  // place and is not started again.
  if (g_operations++ == 0 && g_level == 0) StartOperation();
}

OperationScope::~OperationScope() {
  // If a progress level is still open here, the guard stays and ProgressEnd takes it down.
  if (--g_operations == 0 && g_level == 0) EndOperation();
}

bool OperationOpen() { return g_operations > 0; }

// Painting and input need no more than about 30 passes a second; more
// would only slow the operation down.
static void PumpThrottled() {
  const int64_t now = Now();
  // With the last pass at 1000, a call at 1020 returns and one at 1030 pumps. A clock that has
  // gone backwards does not block the pump.
  if (g_lastPump != kNeverPumped && now >= g_lastPump && now - g_lastPump < kPumpIntervalMs)
    return;
  // Noted before the events run, so a handler that reaches this function again within 30 ms
  // returns instead of nesting another pass.
  g_lastPump = now;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void PumpOperationEvents() {
  if (g_operations > 0) PumpThrottled();
}

void FlushOperationEvents() {
  if (g_operations == 0) return;
  g_lastPump = Now();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

ProgressScope::ProgressScope() {
  const int before = g_level;
  ProgressBegin();
  // ProgressBegin opens nothing without a progress object; the destructor must then not close a
  // level that belongs to someone else.
  opened_ = g_level > before;
}

ProgressScope::~ProgressScope() {
  if (opened_) ProgressEnd();
}

void MarkDocumentWindow(QWidget* window) {
  if (window) window->setProperty(kDocumentProperty, true);
}

int DeferredCloseCount() {
  int n = 0;
  if (g_guard)
    for (auto& w : g_guard->closes) n += w ? 1 : 0;
  return n;
}

void CPercent::OnPaint(PAINTSTRUCT& ps) {
  paints++;
  CANVAS c;
  c.paint = ps;
  c.target = ps.hdc;
  GRECT r{0, 0, width(), height()};
  c.Frame3DSunken(r);
  r = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  // With 100 pixels inside the frame, 37 percent fills 37 of them. The clamp matters because
  // ProgressBegin sets percent to -1 for a moment.
  int done = (r.right - r.left) * std::clamp(percent, 0, 100) / 100;
  if (r.right > r.left && r.bottom > r.top) {
    c.FillSolid({r.left, r.top, r.left + done, r.bottom}, win::RGB(0, 0, 255));
    c.FillSolid({r.left + done, r.top, r.right, r.bottom}, win::RGB(128, 128, 128));
  }
}

CStatusDlg::CStatusDlg(QWidget* parentWindow) : parent(parentWindow) {}

CStatusDlg::~CStatusDlg() { DestroyWindow(); }

bool CStatusDlg::Create() {
  if (window_) return true;
  auto* w = new QDialog(parent.data(), Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  w->setWindowTitle(QStringLiteral("Processing..."));
  w->setFont(DialogFont());
  w->setModal(false);
  w->setFixedSize(DluX(185), DluY(52));
  messageLabel_ = new QLabel(QStringLiteral("Processing..."), w);
  SetControlId(messageLabel_, kMessage);
  messageLabel_->setGeometry(DluRect(6, 4, 154, 8));
  bar = new CPercent(w);
  SetControlId(bar, kBar);
  bar->setGeometry(DluRect(6, 14, 155, 12));
  percentLabel_ = new QLabel(QStringLiteral("100%"), w);
  SetControlId(percentLabel_, kPercent);
  percentLabel_->setGeometry(DluRect(163, 16, 20, 8));
  cancelButton = new QPushButton(QStringLiteral("Cancel"), w);
  SetControlId(cancelButton, kCancel);
  cancelButton->setGeometry(DluRect(129, 33, 50, 14));
  // The handler reads cancelFlag at the time of the click, so it follows a flag that was
  // redirected after the window was built.
  QObject::connect(cancelButton, &QPushButton::clicked, w, [this] {
    if (cancelFlag) *cancelFlag = 1;
  });
  // Set before UpdateControls, which does nothing while window_ is null.
  window_ = w;
  // Initialisation clears the flag the window reports.
  if (cancelFlag) *cancelFlag = 0;
  UpdateControls();
  return true;
}

// The window disappears at once but is freed later, and an active guard holds that delete until
// the operation ends. Clearing window_ lets the next Create build a new one.
void CStatusDlg::DestroyWindow() {
  if (window_) {
    window_->hide();
    window_->deleteLater();
  }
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

void CStatusDlg::SetPos(int position) {
  int p = 0;
  // For a range of 10 to 30, position 15 gives 5 * 100 / 20 = 25. Equal ends give 0 instead of
  // dividing by zero, and 64 bits keep a position such as 30000000 from overflowing when
  // multiplied by 100.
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

CStatusDlg* ProgressObject() { return g_progress.get(); }
int ProgressLevel() { return g_level; }

void ProgressInit(QWidget* parent) {
  if (!g_progress)
    g_progress = std::make_unique<CStatusDlg>(parent);
  else
    g_progress->parent = parent;
  g_level = 0;
}

void ProgressDone() {
  // Must come before the level is reset: a later ProgressEnd finds nothing open and would not end
  // the operation.
  if (g_level > 0 && g_operations == 0) EndOperation();
  g_progress.reset();
  g_level = 0;
}

intptr_t ProgressBegin() {
  if (!g_progress) return 0;
  if (g_level == 0 && !g_progress->Window()) g_progress->Create();
  if (g_level == 0 && g_operations == 0) StartOperation();
  g_level++;
  // Read before the progress window is shown and activated, as that can move both.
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
    // A value that SetPercent never stores, so its check for an unchanged percent cannot skip the
    // reset to 0.
    g_progress->bar->percent = -1;
    g_progress->SetPercent(0);
  }
  g_progress->SetRange(0, 100);
  return SendToMainWindow(UM_MODAL, 1, PtrParam(g_progress->Window()));
}

void ProgressEnd() {
  if (!Open()) return;
  if (g_progress->previousFocus) g_progress->previousFocus->setFocus();
  // Inner levels leave the window up; the outermost one removes it.
  if (g_level == 1) g_progress->DestroyWindow();
  g_level--;
  if (g_level == 0 && g_operations == 0) EndOperation();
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
  // Paints now, without waiting for the next pump.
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
  if (Open()) PumpThrottled();
}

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
  // Both pumps share one throttle. The flag is read after them, so a Cancel click handled here is
  // reported by this same step.
  PumpMessages();
  return ProgressCancelled();
}
