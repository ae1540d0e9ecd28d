// SETTOOL: the glyph view's Set tool places one point of the outline
// exactly. A first click fixes a base point (snapped like a dragged point),
// a second click on a node point opens "Set Node" (CSetDlg), which shows the
// point's offset from the base as x/y and as angle/distance and its
// absolute position; OK moves the point in the current master. Every Set
// of the tool's life shares one undo snapshot, which Esc goes back to.
//
// CSetDlg keeps angle and distance as the single-precision numbers they are
// typed as; the position is whole font units, and after every accepted
// change the fields are rewritten from it (the shown angle and distance
// are those of the rounded point).
#pragma once

#include <QString>

#include "glyphwindow/tools/tool.h"
#include "platform/messages.h"
#include "ui/desktop/dialog.h"

// Registers the Set tool with the glyph window and the destination prompt
// of the interpolate tool's links (the same dialog).
void RegisterSetTool();

class CSetDlg : public CDialog {
 public:
  static constexpr int kTemplateId = 560;
  enum : int {
    kRelativeTitle = 1944,
    kAbsoluteTitle = 1945,
    kOffsetX = 1533,
    kOffsetY = 1534,
    kAngle = 1535,
    kDistance = 1536,
    kPositionX = 1537,
    kPositionY = 1538,
    kSpinOffsetX = 1540,
    kSpinAngle = 1541,
    kSpinOffsetY = 1542,
    kSpinDistance = 1543,
    kSpinPositionX = 1544,
    kSpinPositionY = 1545,
  };

  explicit CSetDlg(QWidget* parent = nullptr);

  // An empty caption keeps "Set Node".
  QString caption;
  int baseX = 0, baseY = 0;
  int positionX = 0, positionY = 0;
  double angle = 0.0;  // degrees
  double distance = 0.0;
  int absoluteX = 0, absoluteY = 0;
  int offsetX = 0, offsetY = 0;
  QString angleText, distanceText;

  // Offsets, angle, distance and their texts from the base point and the
  // position; the controls follow when the dialog exists.
  void Recalculate();
  // A field's text taken as typed (the handler of each edit): true when it
  // was accepted and the position changed.
  bool TakeField(int id, const QString& text);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  void WriteControls();
};

class SETTOOL : public TOOL {
 public:
  SETTOOL(CEditWnd* view, TOOL* parent);
  ~SETTOOL() override;

  void LoadCursor() override;
  void LButtonDown(uint32 flags, int x, int y) override;
  void Paint(CANVAS* canvas) override;
  void Finish() override;
  void OnCommand(int, int) override {}
  void Apply() override;
  void Cancel() override;
  void UpdateStackCommand(int id, int* enable, int* check) override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override;

  SPOINT basePoint;
  SPOINT targetPoint;
  int32 baseSet = 0;
  int32 targetShown = 0;
  int32 changed = 0;
  int32 undoKind = UNDOKIND_OBJECTTOOL;
  int32 master = 0;
  uint32 savedViewFlags = 0;
  uint32 flagsAsSet = 0;

 private:
  // Cell 1 marks the base point, cell 2 the target; drawn twice a marker
  // is gone.
  void DrawMarker(CANVAS* canvas, SPOINT p, int cell);
  int32 stepsAtSnapshot_ = 0;
};
