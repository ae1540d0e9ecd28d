// Where a document window stands, as a workspace records it: its outer
// rectangle in screen coordinates (right and bottom just outside) and
// whether it is minimised or maximised. Reading and placing are exact
// inverses, so a saved workspace puts each window back where it was. A
// minimised or maximised window reports the rectangle it comes back to
// when restored.
#pragma once

#include "formats/native/fileops/workspace.h"

class QWidget;

// The place of a document window (the widget in the document area or its
// frame); false when it is not in the document area.
bool DocumentWindowPlace(QWidget* window, workspace::WINDOWPLACE* place);
// Moves and sizes the window to the place and shows it in the place's
// state (any state but minimised and maximised restores it).
void PlaceDocumentWindow(QWidget* window, const workspace::WINDOWPLACE& place);
// Keeps track of the window's restored rectangle from now on (the main
// frame calls it for every document window it places).
void TrackDocumentWindowPlace(QWidget* window);
