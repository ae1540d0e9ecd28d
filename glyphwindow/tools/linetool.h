// The two line tools the edit tool pushes for a moment:
//
// LINETOOL draws a rubber-band line from a start point to the pointer and
// hands both ends (font units) to the tool below with code 201 (the knife
// cuts along it). HLINETOOL drags a horizontal font line (an alignment-zone
// edge, a font metrics line, the reference line) and hands back its code
// and final y with code 203.
//
// Both draw their line with an inverting raster operation: drawing twice
// erases it, and Paint draws it again after the view repainted.
#pragma once

#include "glyphwindow/tools/tool.h"

// The results' records.
struct LINERESULT {
  int32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// Codes of an HLINERESULT: a zone edge's index (0 and above) or a font line.
enum : int32 {
  kFontLineMeasure = -1,  // the height the side bearings are measured at
  kFontLineAscender = -2,
  kFontLineDescender = -3,
  kFontLineXHeight = -4,
  kFontLineCapHeight = -5,
};

struct HLINERESULT {
  int32 code = 0;
  int32 y = 0;
};

class LINETOOL : public TOOL {
 public:
  // cursorId: the cursor resource to show (the edit tool's mode cursor);
  // start: a font-unit point to start from, or null for (0, 0).
  LINETOOL(CEditWnd* view, TOOL* parent, int cursorId, const SPOINT* start, int dragging);
  void LoadCursor() override;
  void LButtonDown(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void Paint(CANVAS* canvas) override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override { return IDS_TOOLHELP; }

  virtual void DrawLine(CANVAS* canvas);
  virtual void ReportResult();

  SPOINT start;
  SPOINT end;
  int dragging = 0;

 private:
  int cursorResource_ = 0;
};

class HLINETOOL : public TOOL {
 public:
  // pen: an index of the shared pens; flags bit 0: the status shows the
  // distance to referenceY.
  HLINETOOL(CEditWnd* view, TOOL* parent, int y, int pen, int code, int flags, int referenceY);
  void LoadCursor() override;
  void MouseMove(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void Paint(CANVAS* canvas) override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override { return IDS_TOOLHELP; }

  virtual void DrawLine(CANVAS* canvas);
  virtual void ReportResult();
  virtual int SnapPosition(int y, const SPOINT* viewPoint);

  int32 y = 0;
  int32 pen = 0;
  int32 code = 0;
  int32 flags = 0;
  int32 referenceY = 0;
  int dragging = 0;
};
