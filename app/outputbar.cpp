#include "app/outputbar.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/commandids.h"
#include "ui/desktop/dialog_units.h"
#include "ui/hooks.h"
#include "ui/menuids.h"
#include "ui/msgdlg.h"
#include "ui/paneldlg.h"

namespace {

QPointer<CMacroOutputBar> g_outputBar;

constexpr int kMaxLines = 256;

}  // namespace

CMacroOutputBar* OutputBar() { return g_outputBar.data(); }
void SetOutputBar(CMacroOutputBar* bar) {
  g_outputBar = bar;
  // Script output reaches the panel through the window hooks.
  Hooks().main.writeOutput = [](const char* text) { WriteOutput(text); };
}

QString& PendingOutput() {
  static QString pending;
  return pending;
}

// ---- COutputEdit ----

COutputEdit::COutputEdit(QWidget* parent) : QPlainTextEdit(parent) {
  SetControlId(this, kControlId);
  setReadOnly(true);
  // Lines are the scrolling unit, as in the edit control.
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setContextMenuPolicy(Qt::DefaultContextMenu);
}

int COutputEdit::LineCount() const { return document()->blockCount(); }

void COutputEdit::AddLine(const QString& text) {
  // 1. The last line in sight and the line count before the change.
  QScrollBar* bar = verticalScrollBar();
  const QPoint corner(2, viewport()->height() - 2);
  const int lastVisible = cursorForPosition(corner).blockNumber();
  const int oldCount = LineCount();
  // 2-4. The oldest line goes first; the new line goes at the end, without
  // moving the view.
  setUpdatesEnabled(false);
  const int scrolled = bar->value();
  QTextCursor cursor(document());
  if (LineCount() > kMaxLines) {
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text + QLatin1Char('\n'));
  bar->setValue(scrolled);
  // 5-6. Following the end only when the user was looking at it.
  setUpdatesEnabled(true);
  const int newCount = LineCount();
  if (lastVisible >= oldCount - 2) bar->setValue(bar->value() + (newCount - oldCount));
}

void COutputEdit::keyPressEvent(QKeyEvent* event) {
  // Delete and Backspace remove the selection; the text is read-only
  // otherwise.
  if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
    textCursor().removeSelectedText();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void COutputEdit::contextMenuEvent(QContextMenuEvent* event) {
  setFocus(Qt::OtherFocusReason);
  QMenu* top = LoadMenuResource(IDR_OUTPUT_PANEL_MENU);
  if (!top) return;
  QList<QAction*> items = top->actions();
  QMenu* menu = !items.isEmpty() ? items.front()->menu() : nullptr;
  if (!menu) {
    delete top;
    return;
  }
  menu->setParent(this, Qt::Popup);
  delete top;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (QAction* a : menu->actions()) {
    int id = a->data().toInt();
    if (!id) continue;
    CmdUI ui(id, a);
    OnUpdateCommand(ui);
    connect(a, &QAction::triggered, this, [this, id] {
      CommandRegistry::Instance().DispatchSafely(id, this, RouteScope::OriginOnly);
    });
  }
  shownMenu_ = menu;
  menu->popup(event->globalPos());
}

const CommandTable<COutputEdit>& COutputEdit::Commands() {
  using E = COutputEdit;
  static const auto selection = [](E& e, int) { return e.textCursor().hasSelection(); };
  static const auto text = [](E& e, int) { return !e.document()->isEmpty(); };
  static const CommandTable<E> table = {
      {ID_OUTPUT_COPY, [](E& e, int) { e.copy(); }, selection},
      {ID_OUTPUT_DELETE, [](E& e, int) { e.textCursor().removeSelectedText(); }, selection},
      // The text waiting for a line break stays.
      {ID_OUTPUT_CLEAR, [](E& e, int) { e.clear(); }, text},
      {ID_OUTPUT_SELECTALL,
       [](E& e, int) {
         e.selectAll();
         e.ensureCursorVisible();
         e.viewport()->update();
       },
       text},
      {ID_PANEL_CLOSE,
       [](E& e, int) {
         // The control bar two window levels up.
         QWidget* w = e.parentWidget() ? e.parentWidget()->parentWidget() : nullptr;
         while (w && !qobject_cast<QDockWidget*>(w)) w = w->parentWidget();
         if (w) w->hide();
       }},
  };
  return table;
}

bool COutputEdit::HasCommandHandler(int id) const { return Commands().Has(id); }
bool COutputEdit::OnCommand(int id) { return Commands().Run(*this, id); }
bool COutputEdit::OnUpdateCommand(CmdUI& ui) { return Commands().Update(*this, ui); }

// ---- COutputPanelDlg ----

COutputPanelDlg::COutputPanelDlg(QWidget* parent) : QDialog(parent) {
  // A child of the bar, not a window of its own (QDialog makes itself one).
  setWindowFlags(Qt::Widget);
  SetControlId(this, kDialogId);
  // White under the text and the dialog.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::Base, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);
  edit_ = new COutputEdit(this);
  edit_->setFont(InterfaceMonoFont());
  edit_->setGeometry(rect());
}

void COutputPanelDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (edit_) edit_->setGeometry(rect());
}

// ---- CMacroOutputBar ----

CMacroOutputBar::CMacroOutputBar(QWidget* parent) : QDockWidget(QStringLiteral("Output"), parent) {
  setObjectName(QStringLiteral("Bar196"));
  SetControlId(this, ID_BAR_OUTPUT);
  // The panel fills the bar less 3 pixels on each side.
  auto* host = new QWidget(this);
  panel_ = new COutputPanelDlg(host);
  auto* layout = new QHBoxLayout(host);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->addWidget(panel_);
  setWidget(host);
}

CMacroOutputBar::~CMacroOutputBar() {
  if (g_outputBar == this) g_outputBar = nullptr;
}

// ---- WriteOutput ----

void WriteOutput(const QString& text) {
  CMacroOutputBar* bar = OutputBar();
  // 1. A hidden bar is shown.
  bool shown = false;
  if (bar && bar->isHidden()) {
    bar->show();
    shown = true;
  }
  // 2-3. Every completed line; the rest waits.
  QString& pending = PendingOutput();
  pending += text;
  while (!pending.isEmpty()) {
    int cut = -1;
    for (int i = 0; i < pending.size(); i++) {
      if (pending[i] == QLatin1Char('\r') || pending[i] == QLatin1Char('\n')) {
        cut = i;
        break;
      }
    }
    if (cut < 0) break;
    const QString line = pending.left(cut);
    pending.remove(0, cut + 1);
    if (bar && bar->Edit()) bar->Edit()->AddLine(line);
  }
  // 4.
  if (shown) bar->update();
}

void WriteOutput(const char* text) {
  if (text) WriteOutput(QString::fromUtf8(text));
}
