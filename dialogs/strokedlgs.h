// "Parallel Contour" and "Expand Stroke": the parameters of
// Make Parallel Path and of Expand Strokes.
#pragma once

#include "ui/desktop/dialog.h"

// The parallel contour's side, offsets and options; kept while the program
// runs, never saved.
class CParallelDlg : public CDialog {
 public:
  static constexpr int kTemplateId = 27379;
  // The controls.
  enum : int {
    kSideTitle = 1944,  // "Relative position"
    kLeft = 1473,       // the side: Left, Right, Both (a radio group)
    kRight = 1474,
    kBoth = 1475,
    kRemoveOriginal = 2094,
    kClosedContour = 2095,
    kOffsetTitle = 1945,  // "Contour offset"
    kHorizontal = 1471,
    kHorizontalSpin = 2092,
    kVertical = 1472,
    kVerticalSpin = 2093,
    kUniform = 2070,
  };
  static int side;          // 0 "Left", 1 "Right", 2 "Both"
  static int removeOriginal;
  static int closedContour;
  static int32 horizontal;
  static int32 vertical;
  static int uniform;

  explicit CParallelDlg(QWidget* parent = nullptr);

  // The vertical offset the callers use: the horizontal one when Uniform.
  static int32 VerticalOffset() { return uniform ? horizontal : vertical; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  int side_, remove_, closed_, uniform_;
  int32 h_, v_;
  void UpdateUniform();
};

// The pen of Expand Strokes; the callers preset the members from the
// painting brush options and store them back on OK.
class CStrokeOptions : public CDialog {
 public:
  static constexpr int kTemplateId = 27371;
  // The controls: the cap and join radio groups hold one button per style.
  enum : int {
    kTitle = 1944,
    kWidth = 1001,
    kAngle = 1002,
    kRoundness = 1004,
    kCap1 = 1144,
    kCap2 = 1145,
    kCap3 = 1146,
    kCap4 = 1147,
    kJoin1 = 1148,
    kJoin2 = 1149,
    kJoin3 = 1150,  // hidden
    kBody = 1993,
  };
  int cap = -1;
  int join = -1;
  uint32 width = 0;
  int32 angle = 0;
  uint32 roundness = 100;
  int body = 0;

  explicit CStrokeOptions(QWidget* parent = nullptr);

  // Presets the members from the options, and stores them back.
  void LoadOptions();
  void StoreOptions() const;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
