// The floating Transformation panel: shifts, rotates, scales, slants or
// mirrors the current glyph of the active glyph or metrics window, or every
// selected glyph of the active font window, around a chosen centre, and
// shows the live amount while the Transform Selection tool drags.
#pragma once

#include "ui/paneldlg.h"
#include "ui/transformstate.h"
#include "model/base.h"

class FMAIN;
class GLYPH;
class QComboBox;
class QLabel;
class QLineEdit;
class QCheckBox;
class QPushButton;
class QToolButton;
class CSpinButtonCtrl;

class Transformation : public CPanelDlg {
  Q_OBJECT

 public:
  // The panel's dialog resource and controls.
  enum : int {
    kDialogId = 27380,
    kOperationFirst = 2029,  // Shift, Rotate, Scale, Slant, Mirror: the five from here
    kAmountLabel = 2034,
    kAmount1 = 1163,
    kAmount1Spin = 1170,
    kAmount2 = 1164,
    kAmount2Spin = 1171,
    kUnit = 1180,
    kUniform = 2035,
    kCentre = 1013,
    kApply = 1011,
    kMirrorLeftRight = 2103,
    kMirrorTopBottom = 2104,
    kDialog = 1012,  // the Transformation dialog
    kAgain = 1014,
  };
  explicit Transformation(QWidget* parent = nullptr);

  // The operation on the selected nodes of the master (every node when
  // none is selected; they end unselected again). a and b as the fields
  // give them: a shift (a, b), an angle in degrees turning clockwise, scale
  // factors in percent, a slant angle in degrees or a mirror axis angle.
  static void ApplyToGlyph(GLYPH* glyph, const TRANSFORMATION& t, float a, float b, int master);

  void Apply();
  // The page of an operation (also UM_COMMAND 2024 from the main frame).
  void ShowOperation(int operation);
  // The live amount of a drag (UM_COMMAND 2023): two doubles.
  void ShowAmount(const double* values);
  void EnableApply(bool enable);
  // A glyph window became active.
  void OnWindowActivated(QWidget* glyphWindow);
  void Refresh();

  // The state kept for the whole run.
  TRANSFORMATION state;
  int page = TRANSFORMATION::kRotate;
  int shiftX = 0, shiftY = 0;
  double rotate = 0.0, scaleX = 100.0, scaleY = 100.0, slant = 0.0, mirror = 0.0;

  QToolButton* operations[5] = {};
  QLabel* label = nullptr;
  QLineEdit* amount1 = nullptr;
  QLineEdit* amount2 = nullptr;
  CSpinButtonCtrl* spin1 = nullptr;
  CSpinButtonCtrl* spin2 = nullptr;
  QLabel* unit = nullptr;
  QCheckBox* uniform = nullptr;
  QLabel* centreLabel = nullptr;
  QComboBox* centre = nullptr;
  QPushButton* apply = nullptr;
  QToolButton* mirrorVertical = nullptr;
  QToolButton* mirrorHorizontal = nullptr;
  QToolButton* oneAction = nullptr;
  QToolButton* again = nullptr;

 protected:
  bool OnInitDialog() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Reads the radio buttons, the centre list and Uniform.
  void ReadControls();
  // The fields into the page's remembered values (0 for what does not parse).
  void StoreFields();
  void WriteFields();
  void PlaceUnit();
  void ApplyToWindow(QWidget* document, float a, float b);
};

// The panel's frame inside the main frame: made hidden at start-up, shown
// and hidden by the panel command, its place and shown state kept.
class CTTFrame;
CTTFrame* CreateTransformationFrame(FMAIN* frame);
Transformation* TransformationPanel(CTTFrame* frame);
