/*
 * Stores a control's id twice, as a property that ControlId reads and as the object name
 * FindControl searches for; an untagged control reads as 0.
 */
#include "platform/qt/dialog_units.h"

#include <QVariant>

namespace {
const char* const kControlId = "controlId";
}

void SetControlId(QWidget* control, int id) {
  if (!control) return;
  control->setProperty(kControlId, id);
  control->setObjectName(QStringLiteral("ctl%1").arg(id));
}

int ControlId(const QWidget* control) {
  return control ? control->property(kControlId).toInt() : 0;
}

QWidget* FindControl(const QWidget* parent, int id) {
  if (!parent) return nullptr;
  return parent->findChild<QWidget*>(QStringLiteral("ctl%1").arg(id));
}
