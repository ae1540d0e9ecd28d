// PAINTTOOL: the glyph view's Tintavale painting mode (mode 3). It owns
// one subtool at a time (paintsubtool.h), hands it the mouse, keys,
// painting and cursor, keeps the painting options the subtools use and
// answers the commands of the Paint bar and its two drop-down menus,
// including the Paint Options dialog.
#pragma once

#include <functional>
#include <memory>

#include "glyphwindow/tools/paintsubtool.h"
#include "glyphwindow/tools/tool.h"

// Registers the tool with the glyph window (TOOLS > Contour and the Paint
// bar's buttons).
void RegisterPaintTool();
// The maker of a subtool kind (1 to 10); a kind without one leaves its
// Paint bar button disabled.
void RegisterPaintSubTool(int kind, std::function<std::unique_ptr<SUBTOOL>(CEditWnd*)> maker);

// The layer flags the user had in the painting mode last time; while the
// bit kHideAllLayers is set, none are remembered yet.
extern uint32 tintavaleLayers;

class PAINTTOOL : public TOOL {
 public:
  // Subtool kinds, as CEditFrame::PaintSubTool numbers them.
  enum : int {
    kNone = 0, kRoundBrush = 1, kFlatBrush = 2, kPen = 3, kFlatLine = 4, kRoundLine = 5,
    kEllipse = 6, kRectangle = 7, kPolygon = 8, kSelect = 9, kText = 10,
  };
  static constexpr uint32 kHideAllLayers = 0x1000000;

  PAINTTOOL(CEditWnd* view, TOOL* parent);
  ~PAINTTOOL() override;

  void LButtonDown(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void LButtonDblClk(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void RButtonDown(uint32 flags, int x, int y) override;
  void RButtonUp(uint32 flags, int x, int y) override;
  void RButtonDblClk(uint32 flags, int x, int y) override;
  void KeyDown(int key, int repeat, uint32 flags) override;
  int WantsRightButton(uint32, int, int) override { return ownsRightButton; }
  void Paint(CANVAS* canvas) override;
  void LoadCursor() override;
  void SetCursor() override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override;
  void OnFrameActivate(int active) override;
  void OnCommand(int id, int arg) override;
  void UpdateToolCommand(int id, int* enable, int* check) override;
  void UpdateStackCommand(int id, int* enable, int* check) override;

  // Makes the subtool of the kind current (the old one dropped unfinished).
  void SelectSubTool(int kind);
  // Writes the settings into the subtool.
  void ApplyOptions();
  // The Paint Options dialog over the settings.
  void ShowOptions();
  void ChooseBrushMode(int mode);
  void ChoosePreset(int id);
  static const CommandTable<PAINTTOOL>& Commands();
  // The settings back into the options record.
  void StoreOptions() const;

  std::unique_ptr<SUBTOOL> subTool;
  int subToolKind = kNone;
  int brushWidth = 40;
  double roundness = 1.0;
  int colour = kPaintBlack;
  DPOINT brushVector;  // (sine, cosine) of the brush angle
  int brushMode = 2;   // 1 flat, 2 round
  int cap = 3;
  int join = 1;
  int body = 0;
  int polygonTrace = 0;
  uint32 savedLayers = 0;

 private:
  // After a mouse message: auto-scroll follows the subtool's gesture.
  void FollowActive(bool scroll);
  void AfterSubToolChange();
};
