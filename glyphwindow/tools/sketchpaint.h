// Drawing a sketch over the glyph view: its lines and smooth runs, closing
// segments, open-end crosses, direction marks and point markers, through
// the shared canvas and paint resources, in view pixels by the sketch map.
#pragma once

#include "model/base.h"

class CANVAS;
class GLYPH;
class SKETCH;
struct VIEWXFORM;

// What the painting needs besides the sketch.
struct SKETCHPAINT {
  const VIEWXFORM* view = nullptr;  // the view's context (layer flags, map)
  const GLYPH* glyph = nullptr;     // for the origin marks and the outline
  bool smooth = false;              // option "EditSmoothOutline"
  bool showMarks = true;            // direction marks
  bool showOutline = false;         // the glyph's outline under the sketch
};

// The whole picture of the sketch mode but its transient feedback: the
// origin marks, the outline when asked, the sketch and, while a stroke is
// drawn, the frame round its last point.
void PaintSketch(CANVAS* canvas, SKETCH& sketch, const SKETCHPAINT& how);
// The sketch itself; layerFlags are the view's (open-end crosses).
void DrawSketch(CANVAS* canvas, SKETCH& sketch, bool smooth, bool showMarks, uint32 layerFlags);
// One smooth run a .. e.
void DrawSketchRun(CANVAS* canvas, SKETCH& sketch, int a, int e, bool smooth);

// The feedback of Scale, Rotate and Slant: with rotating, a line from the
// anchor along the unit direction (screen axes) of the given length; then
// the anchor's node marker. Both invert what lies under them.
struct SKETCHFEEDBACK {
  int x = 0, y = 0;         // the anchor in view pixels
  bool line = false;        // rotating
  double dx = 0, dy = 0;    // the rotation direction on screen
  int length = 0;           // the larger side of the view
};
void DrawTransformMarks(CANVAS* canvas, const SKETCHFEEDBACK& f);
