// The Transformation panel's operation and centre: what the glyph view's
// tools ask the panel to show (through CMD_TRANSFORMSELECT) without knowing
// the panel.
#pragma once

// What the panel applies: the operation, its two amounts and the centre.
struct TRANSFORMATION {
  enum { kShift = 0, kRotate = 1, kScale = 2, kSlant = 3, kMirror = 4 };
  int operation = kRotate;
  // The centre, in the order of the panel's list.
  enum { kCentreZero = 0, kCentreSelection = 1, kCentreBottomLeft = 2, kCentreReference = 3 };
  int centreMode = kCentreSelection;
  int uniform = 0;
};
