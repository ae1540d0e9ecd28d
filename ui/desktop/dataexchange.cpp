/*
 * Moves values between a dialog's controls and the caller's variables, finding each control by a
 * number. An exchange function asks the CDataExchange record for its control, and the record
 * remembers that control so that a refusal can put the focus back on it. Loading writes the value
 * into the control; saving scans the text into a local and stores it only when it scans. A text
 * that does not scan is either ignored or refused with a prompt and an exception that ends the
 * whole exchange.
 */
#include "ui/desktop/dataexchange.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVariant>

#include "platform/ddx.h"
#include "ui/hooks.h"

namespace {

const char* const kControlId = "controlId";

// One text for the whole program: each new prompt overwrites it, whichever dialog showed it.
QString g_lastPrompt;

}  // namespace

// The id is kept twice, as a property for ControlId and as an object name for FindControl (7
// becomes ctl7). Renaming the object afterwards hides it from FindControl only.
void SetControlId(QWidget* control, int id) {
  if (!control) return;
  control->setProperty(kControlId, id);
  control->setObjectName(QStringLiteral("ctl%1").arg(id));
}

int ControlId(const QWidget* control) {
  // A property that was never set converts to 0, so 0 also means a control without an id.
  return control ? control->property(kControlId).toInt() : 0;
}

QWidget* FindControl(const QWidget* parent, int id) {
  if (!parent) return nullptr;
  return parent->findChild<QWidget*>(QStringLiteral("ctl%1").arg(id));
}

QLineEdit* LineEditOf(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e;
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->lineEdit();
  return nullptr;
}

QString ControlText(const QWidget* w) {
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->toPlainText();
  if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  // Any other widget answers with its window title, and null with an empty string.
  return w ? w->windowTitle() : QString();
}

void SetControlText(QWidget* w, const QString& text) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(text);
  } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
    e->setPlainText(text);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // A list that cannot be edited can only select: the whole text has to match, ignoring case,
    // and a text that is not in the list leaves nothing selected.
    if (c->isEditable())
      c->setEditText(text);
    else
      c->setCurrentIndex(c->findText(text, Qt::MatchFixedString));
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setText(text);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setText(text);
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(text);
  } else if (w) {
    w->setWindowTitle(text);
  }
}

// ---- data exchange -------------------------------------------------------

QWidget* CDataExchange::PrepareCtrl(int id) {
  // Recorded even when no control has the id; Fail then finds nothing to focus and only throws.
  lastControl = id;
  lastWasEdit = false;
  return FindControl(dialog, id);
}

QWidget* CDataExchange::PrepareEditCtrl(int id) {
  QWidget* w = PrepareCtrl(id);
  // Set after PrepareCtrl, which clears the flag.
  lastWasEdit = true;
  return w;
}

void CDataExchange::Fail() {
  if (QWidget* w = FindControl(dialog, lastControl)) {
    w->setFocus(Qt::OtherFocusReason);
    if (lastWasEdit) {
      if (QLineEdit* e = LineEditOf(w)) e->selectAll();
      if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->selectAll();
    }
  }
  throw DataExchangeFailure{};
}

QString DataExchangePrompt(uint32 id, const QString& a1, const QString& a2) {
  const DataExchangeHooks& t = Hooks().dataExchange;
  QString text = t.prompt ? QString::fromStdString(t.prompt(id)) : QString();
  text.replace(QLatin1String("%1"), a1);
  text.replace(QLatin1String("%2"), a2);
  return text;
}

void ShowDataExchangePrompt(QWidget* dialog, const QString& text) {
  // Stored before the box opens, because exec returns only once the user has closed it.
  g_lastPrompt = text;
  const DataExchangeHooks& t = Hooks().dataExchange;
  QMessageBox box(QMessageBox::Warning, t.caption ? QString::fromStdString(t.caption()) : QString(),
                  text, QMessageBox::Ok, dialog);
  box.exec();
}

QString LastDataExchangePrompt() { return g_lastPrompt; }

void RefuseDataExchange(CDataExchange* dx, uint32 prompt, const QString& a1, const QString& a2) {
  ShowDataExchangePrompt(dx ? dx->dialog : nullptr, DataExchangePrompt(prompt, a1, a2));
  // The box is closed by now, so the focus that Fail sets stays with the refused field.
  dx->Fail();
}

namespace {

template <typename T, typename Scan>
void ExchangeWhole(CDataExchange* dx, int id, T& value, Scan scan, uint32 prompt, bool nag) {
  if (!dx) return;
  QWidget* w = dx->PrepareEditCtrl(id);
  if (!w) return;
  if (!dx->saveAndValidate) {
    SetControlText(w, QString::number(value));
    return;
  }
  // Scanned into a local, so a failed scan leaves the caller's value as it was.
  T v{};
  // The platform reads at most 31 characters into its scan buffer.
  if (scan(ControlText(w).left(31).toStdString(), &v))
    value = v;
  else if (nag)
    RefuseDataExchange(dx, prompt);
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, int32& value) {
  ExchangeWhole(dx, id, value, ScanTextInt, kPromptParseInt, true);
}

void DDX_Text(CDataExchange* dx, int id, uint32& value) {
  ExchangeWhole(dx, id, value, ScanTextUInt, kPromptParseUInt, true);
}

void DDX_TextInt(CDataExchange* dx, int id, int32& value) {
  ExchangeWhole(dx, id, value, ScanTextInt, kPromptParseInt, false);
}

void DDX_TextUInt(CDataExchange* dx, int id, uint32& value) {
  ExchangeWhole(dx, id, value, ScanTextUInt, kPromptParseUInt, false);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  if (!dx) return;
  auto* b = qobject_cast<QAbstractButton*>(dx->PrepareCtrl(id));
  if (!b) return;
  // Only a QCheckBox can hold the third state; another button shows 2 as checked and saves it back
  // as 1.
  auto* box = qobject_cast<QCheckBox*>(b);
  if (!dx->saveAndValidate) {
    // Values outside 0 to 2 load as unchecked, so both 5 and -1 give 0.
    const int v = value >= 0 && value <= 2 ? value : 0;
    if (box) {
      if (v == 2) box->setTristate(true);
      box->setCheckState(v == 2 ? Qt::PartiallyChecked : v ? Qt::Checked : Qt::Unchecked);
    } else {
      b->setChecked(v != 0);
    }
    return;
  }
  if (box)
    value = box->checkState() == Qt::PartiallyChecked ? 2 : box->checkState() == Qt::Checked;
  else
    value = b->isChecked() ? 1 : 0;
}
