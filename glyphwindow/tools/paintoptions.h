// "Paint Options": the painting mode's brush (width, angle, roundness,
// caps, join, body), the polygon subtool's mode and two options of the
// mode. The dialog only exchanges values with its owner, the painting
// tool or the main frame, which fill it and take the values back on OK.
#pragma once

#include "ui/desktop/dialog.h"

class CBrushComboBox;

class CPaintOptions : public CDialog {
 public:
  static constexpr int kTemplateId = 221;
  enum : int {
    kBrushTitle = 1944,
    kPolygonTitle = 1945,
    kOtherTitle = 1946,
    kWidth = 1001,
    kAngle = 1002,
    kRoundness = 1004,
    kCap0 = 1144,  // cap styles 0 to 3 (bit 0 round start, bit 1 round end)
    kCap3 = 1147,
    kJoin1 = 1148,  // join styles 1 to 3
    kJoin3 = 1150,
    kNormalPolygon = 1139,
    kTracePolygon = 1140,
    kAutoTransform = 1015,
    kAutoView = 1016,
    kBody = 1993,
  };
  int cap = -1;
  int join = -1;         // the join style minus 1
  int polygonMode = -1;  // 0 contour polygon, 1 brush trace
  uint32 width = 0;
  uint32 roundness = 100;  // percent
  int32 angle = 0;         // degrees
  int autoTransform = 0;
  int autoView = 1;
  int body = 0;

  explicit CPaintOptions(QWidget* parent = nullptr);

  // Filled from the options record, and stored back into it.
  void LoadOptions();
  void StoreOptions() const;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
