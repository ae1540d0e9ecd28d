// The short-lived tools the edit tool pushes for one gesture on a metrics
// object of the glyph:
//
// BASELINETOOL drags a horizontal metrics line (the baseline moves the whole
// glyph up or down; the top and bottom sidebearing lines set their values),
// MARGINTOOL a vertical one (the left sidebearing line moves the glyph
// sideways, the advance line sets the width), CARETTOOL a ligature caret,
// ANCHORTOOL an anchor (the right button removes it), ZEROTOOL the glyph's
// local-coordinates origin, and POSITIONTOOL shows the snapped glyph
// coordinates under the pointer while the right button is held.
//
// The button's release commits, the right button cancels; every feedback
// is drawn with self-inverting raster operations. A view of a blended
// instance edits master 0.
#pragma once

#include "ui/cursorids.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/tool.h"

// The common frame of the five dragging tools.
class METRICSDRAGTOOL : public TOOL, public objtool::EARLYEND {
 public:
  METRICSDRAGTOOL(CEditWnd* view, TOOL* parent);
  void MouseMove(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void RButtonDown(uint32 flags, int x, int y) override;
  void Paint(CANVAS* canvas) override;
  void EndAtOnce() override;

  // The value for the pointer at view point (x, y).
  virtual SPOINT ValueAt(uint32 flags, int x, int y) = 0;
  virtual void Store(SPOINT v) { value = v; }
  virtual void DrawFeedback(CANVAS* canvas) = 0;
  virtual void InvalidateBand() {}
  virtual void Commit() = 0;
  virtual void CancelDrag();
  // The view's marker of the dragged object back to none.
  virtual void ResetMarker() {}

  bool Active() const { return ownsRightButton != 0; }

  int32 master = 0;
  SPOINT value;
  SPOINT start;

 protected:
  // Constructor steps after the value is known.
  void Begin(bool drawNow = true);
  void Changed(int glyphIndex);
};

class BASELINETOOL : public METRICSDRAGTOOL {
 public:
  // bits: 4 the baseline, 8 the top sidebearing line, 0x10 the bottom one.
  BASELINETOOL(CEditWnd* view, TOOL* parent, int bits);
  void LoadCursor() override { UseCursor(kCursorHorizontal); }
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override { return IDS_HELP_BASELINE; }
  SPOINT ValueAt(uint32 flags, int x, int y) override;
  void DrawFeedback(CANVAS* canvas) override;
  void InvalidateBand() override;
  void Commit() override;
  void ResetMarker() override;

  int32 bits = 4;
  int32 lineCode = 4;
};

class MARGINTOOL : public METRICSDRAGTOOL {
 public:
  // bits: 1 the left sidebearing line, 2 the advance line.
  MARGINTOOL(CEditWnd* view, TOOL* parent, int bits);
  void LoadCursor() override { UseCursor(kCursorVertical); }
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override { return left ? IDS_HELP_LEFT_MARGIN : IDS_HELP_RIGHT_MARGIN; }
  SPOINT ValueAt(uint32 flags, int x, int y) override;
  void DrawFeedback(CANVAS* canvas) override;
  void InvalidateBand() override;
  void Commit() override;
  void ResetMarker() override;

  int32 left = 0;  // the left sidebearing line (else the advance line)
  int32 minX = 1000000, maxX = -1000000;  // the outline on the measurement line
};

class CARETTOOL : public METRICSDRAGTOOL {
 public:
  CARETTOOL(CEditWnd* view, TOOL* parent, int index);
  void LoadCursor() override { UseCursor(kCursorVertical); }
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override { return IDS_HELP_CARET; }
  SPOINT ValueAt(uint32 flags, int x, int y) override;
  void DrawFeedback(CANVAS* canvas) override;
  void InvalidateBand() override;
  void Commit() override;
  void ResetMarker() override;

  int32 index = -1;
};

class ANCHORTOOL : public METRICSDRAGTOOL {
 public:
  ANCHORTOOL(CEditWnd* view, TOOL* parent, int index);
  void LoadCursor() override { UseCursor(kCursorOrigin); }
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override { return IDS_HELP_ANCHOR; }
  SPOINT ValueAt(uint32 flags, int x, int y) override;
  void DrawFeedback(CANVAS* canvas) override;
  void InvalidateBand() override;
  void Commit() override;
  void CancelDrag() override;
  void ResetMarker() override;

  int32 index = -1;
};

class ZEROTOOL : public METRICSDRAGTOOL {
 public:
  ZEROTOOL(CEditWnd* view, TOOL* parent);
  void LoadCursor() override { UseCursor(kCursorOrigin); }
  void Paint(CANVAS*) override {}
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override { return IDS_HELP_ZERO; }
  SPOINT ValueAt(uint32 flags, int x, int y) override;
  void Store(SPOINT v) override;
  void DrawFeedback(CANVAS* canvas) override;
  void Commit() override {}
  void CancelDrag() override;

  int32 changed = 0;
};

class POSITIONTOOL : public TOOL {
 public:
  // flags, x, y: the right press that starts the probe (view pixels).
  POSITIONTOOL(CEditWnd* view, TOOL* parent, uint32 flags, int x, int y);
  void LoadCursor() override;
  void SetCursor() override;
  void LButtonDown(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void RButtonUp(uint32 flags, int x, int y) override;
  void Paint(CANVAS* canvas) override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;

  void DrawFeedback(CANVAS* canvas);
  SPOINT ValueAt(int x, int y);

  SPOINT value;
};
