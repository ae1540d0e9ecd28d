// The properties dialogs of the two primitives: dialog 130 (the grid) and
// dialog 131 (the arc), both "Primitive Properties", Qt dialogs built in
// code with the controls' ids. They only exchange their values; a field
// whose text is not an integer of its kind is refused with the plug-in's
// own texts and the focus goes back into it.
#pragma once

#include "model/base.h"

class QWidget;

enum : int { IDD_PRIM_GRID = 130, IDD_PRIM_ARC = 131 };
// Controls of both dialogs.
enum : int {
  IDC_PRIM_WIDTH = 1000,
  IDC_PRIM_HEIGHT = 1001,
  IDC_PRIM_COLUMNS = 1002,  // the grid's cell counts
  IDC_PRIM_ROWS = 1003,
  IDC_PRIM_GAPX = 1006,  // the grid's borders between cells
  IDC_PRIM_GAPY = 1007,
  IDC_PRIM_CLOSED = 1002,  // the arc's "Closed arc"
};

struct GRID_PROPERTIES {
  int32 width = 0, height = 0;
  uint32 columns = 0, rows = 0;
  int32 gapX = 0, gapY = 0;
};
struct ARC_PROPERTIES {
  int32 width = 0, height = 0;
  int closed = 0;
};

// Runs the dialog modally over parent, filled with the values; false when
// it was cancelled, else true with the values as entered.
bool EditGridProperties(QWidget* parent, GRID_PROPERTIES* values);
bool EditArcProperties(QWidget* parent, ARC_PROPERTIES* values);
