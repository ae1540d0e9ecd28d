// Dialogs built in code keep the control ids and the layout in dialog units
// of their templates: helpers to tag controls with their ids, find them, and
// turn dialog units into pixels.
#pragma once

#include <QRect>
#include <QWidget>

// Dialog units of an 8-point interface font: 4 horizontal units per average
// character width (6 pixels) and 8 vertical units per character height (13).
constexpr int DluX(int units) { return (units * 6 + 2) / 4; }
constexpr int DluY(int units) { return (units * 13 + 4) / 8; }
inline QRect DluRect(int x, int y, int w, int h) { return QRect(DluX(x), DluY(y), DluX(w), DluY(h)); }

// Tags a control with its id; found again by FindControl.
void SetControlId(QWidget* control, int id);
int ControlId(const QWidget* control);
// The descendant of parent with that id, or null.
QWidget* FindControl(const QWidget* parent, int id);
template <typename T>
T* FindControlAs(const QWidget* parent, int id) {
  return qobject_cast<T*>(FindControl(parent, id));
}
