// METERTOOL: the glyph view's Meter mode. A rubber line from a start point
// (snapped to the outline, or to the view's snap targets) measures distance
// and angle; a measurement made with the right button ends in the "Meter
// Tool" menu, which turns the line into guidelines, an anchor or a
// sidebearing of the glyph.
#pragma once

#include "model/geometry.h"
#include "glyphwindow/tools/tool.h"

class QWidget;

// Registers the meter, reverse, start-point, bitmap and erase tools with
// the glyph window and their context menus.
void RegisterContourTools();

class METERTOOL : public TOOL {
 public:
  // start: a view point at which a measurement starts at once; the tool
  // then ends with that measurement.
  METERTOOL(CEditWnd* view, TOOL* parent, const GPOINT* start);

  void LoadCursor() override;
  void LButtonDown(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void RButtonDown(uint32 flags, int x, int y) override;
  void RButtonUp(uint32 flags, int x, int y) override;
  int WantsRightButton(uint32 flags, int x, int y) override;
  void OnExitMenuLoop() override;
  void SetCursor() override;
  void Paint(CANVAS* canvas) override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override { return IDS_HELP_METER; }
  void UpdateToolCommand(int id, int* enable, int* check) override;
  void OnCommand(int id, int arg) override;

  bool Measuring() const { return ownsRightButton != 0; }

  QWidget* glyphFrame = nullptr;
  int32 onSegment = 0;
  DPOINT normal;
  SPOINT start, end;
  CURSORPOS status;
  int32 rightMeasure = 0;
  int32 temporary = 0;
  int32 drawn = 0;
  double pointerT = -1.0;

 private:
  void Begin(int x, int y);
  // The view point in glyph units, snapped as a start point off the outline.
  SPOINT Snapped(int x, int y);
  void SendStatus();
  void DrawLine(CANVAS* canvas);
  void Erase();
  void AddGuides(int h, int v, int slopeH, int slopeV, bool addH, bool addV);
  void AddAnchor();
  void AddGuidesOf(int id);
  bool GuidesFit(int id) const;
  void AddSlantedGuide();
  void SetSidebearing(bool left);
  static const CommandTable<METERTOOL>& Commands();
};
