// What the metrics dialogs share: an edit field whose focus chooses the
// list entry it belongs to (giving a custom value's field the focus picks
// "Custom"), and the place on the desktop's centre.
#pragma once

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include "ui/desktop/dialog.h"

namespace metricsdlg {

struct FocusChoice {
  int field;  // the edit field
  int list;   // the list it belongs to
  int index;  // the entry its focus chooses
};

// Makes the dialog the event filter of every field of the table.
template <typename Table>
void WatchFocusChoices(CDialog* dlg, const Table& choices) {
  for (const FocusChoice& c : choices)
    if (QWidget* w = dlg->GetDlgItem(c.field)) w->installEventFilter(dlg);
}

inline void Choose(CDialog* dlg, int list, int index) {
  if (auto* box = dlg->Item<QComboBox>(list)) {
    box->setCurrentIndex(index);
    box->update();
  }
}

// For the dialog's event filter: a field of the table that gains the focus
// chooses its entry. True when the event was such a focus.
template <typename Table>
bool ApplyFocusChoice(CDialog* dlg, const Table& choices, QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FocusIn) return false;
  for (const FocusChoice& c : choices)
    if (watched == dlg->GetDlgItem(c.field)) {
      Choose(dlg, c.list, c.index);
      return true;
    }
  return false;
}

inline void CentreOnDesktop(QWidget* w) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desk = screen->availableGeometry();
    w->move(desk.center() - QPoint(w->width() / 2, w->height() / 2));
  }
}

}  // namespace metricsdlg
