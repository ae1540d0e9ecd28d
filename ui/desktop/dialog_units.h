// Dialogs built in code keep the control ids and the layout in dialog units
// of their templates: helpers to tag controls with their ids, find them, and
// turn dialog units into pixels.
//
// A dialog unit is a quarter of the dialog font's average character width
// horizontally and an eighth of its character height vertically, so a layout
// grows with the font it is shown in: the substitute fonts are wider than
// the ones the templates were drawn for, and texts must not clip.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QWidget>

// Control ids (SetControlId, FindControl) live with the data exchange.
#include "ui/desktop/dataexchange.h"

// The templates' font: "MS Sans Serif" 8 through the font substitutes, at
// the em height a 96-dpi screen gives 8 points (11 pixels).
QFont DialogFont(const QString& face = QStringLiteral("MS Sans Serif"), int pointSize = 8);

// Base units of a font: the average width of the 52 letters (rounded half
// up) and the character height, as the platform measures them.
QSize DialogBaseUnits(const QFont& font);
// Pins every dialog's base units (tests: 6 x 13, independent of the fonts
// installed); an empty size releases the pin.
void PinDialogBaseUnits(QSize units);
QSize PinnedDialogBaseUnits();

// Dialog units to pixels for given base units: rounded to nearest, as the
// platform's multiply-and-divide does.
int DluToPixelsX(int units, QSize base);
int DluToPixelsY(int units, QSize base);
// A template rectangle: its edges are converted, not its size, so adjacent
// controls stay adjacent.
QRect DluToPixels(int x, int y, int w, int h, QSize base);

// The same for the default dialog font (or the pinned units).
QSize DefaultDialogBaseUnits();
int DluX(int units);
int DluY(int units);
QRect DluRect(int x, int y, int w, int h);
