// The metrics window's text bar DPREVIEW, under its toolbar: the mode
// buttons, the zoom box, the text box with its sample texts, their spin and
// the preview options button on the first row; the underline fields
// (Preview), the master list with the sidebearings and width (Metrics) or
// the pair count and kerning (Kerning) on the second. Every user action goes
// to the frame; the frame refreshes the bar through UM_PREVIEWUPDATE
// (FPREVIEW::UpdateBar). DPREVIEWMACRO is the preview-macro list the
// toolbar holds.
#pragma once

#include <QFont>
#include <QString>

#include <string>
#include <vector>

#include "model/base.h"
#include "ui/desktop/dialog.h"

class FPREVIEW;
class QComboBox;
class QPushButton;

class DPREVIEW : public CDialog {
 public:
  enum : int {
    kTemplateId = 200,
    kMetricsButton = 2036,
    kKerningButton = 2037,
    kZoomIcon = 1212,
    kZoomBox = 1222,
    kTextBox = 1223,
    kSampleSpin = 2023,
    kOptionsButton = 1232,
    kShowUnderline = 1227,
    kUnderlineIcon = 1214,
    kUnderlinePosition = 1228,
    kUnderlinePositionSpin = 1171,
    kThicknessIcon = 1216,
    kUnderlineThickness = 1229,
    kUnderlineThicknessSpin = 1172,
    kMasterIcon = 1213,
    kMasterList = 1201,
    kLeftIcon = 1215,
    kLeft = 1224,
    kLeftSpin = 1174,
    kRightIcon = 1217,
    kRight = 1225,
    kRightSpin = 1175,
    kWidthIcon = 1218,
    kWidth = 1230,
    kWidthSpin = 1176,
    kPairsLabel = 1211,
    kPairs = 1234,
    kKerningLabel = 1210,
    kKerning = 1226,
    kKerningSpin = 1173,
    kRowLine = 1856,
    kTopLine = 1857,
    kFullHeight = 2080,
  };

  DPREVIEW(FPREVIEW* frame, QWidget* parent);

  FPREVIEW* frame;
  int expanded = 1;
  int shift = 0;  // pixels: the master list's right edge
  int singleMaster = 0;
  QFont boxFont;
  int32 left = 0;
  int32 right = 0;
  int32 advanceWidth = 0;
  int showUnderline = 0;
  int32 underlinePosition = 0;
  int32 underlineThickness = 0;
  int32 kerning = 0;
  uint32 pairCount = 0;
  int modeFromButtons = 0;
  int metricsButton = 0, kerningButton = 0;

  // The sample texts from a text file (non-empty lines of at most 1023
  // characters); a missing file empties the list.
  void LoadSampleTexts(const std::string& path);
  // "preview.txt": the user's copy, else the shipped one.
  static std::string SampleTextsPath();
  static std::string UserSampleTextsPath();
  void EditPreviewOptions();
  void SetSingleMasterLayout(int single);
  void ExpandPanel();
  // The mode buttons were clicked.
  void OnModeButtons();

  // ---- what the frame sets ----
  void SetZoomText(const QString& text);
  void SetBoxText(const QString& text);
  QString BoxText() const;
  void ClearMasters();
  void SetMasters(const std::vector<QString>& names);
  int MasterCount() const;
  void SelectMaster(int master);
  void SetModeButtons(int mode);
  // Hides the second-row controls of a mode; shows those the mode shows
  // whatever is active (the fields follow with UM_PREVIEWUPDATE 32).
  void HideModeControls(int mode);
  void ShowModeControls(int mode);
  // Shows the fields of the mode by the view's state (update flag 32).
  void ShowModeFields(int mode, bool on);
  void EnableMacros(bool on);
  // Focuses a field with its whole text selected.
  void FocusField(int id);
  QComboBox* TextBox() const;
  QComboBox* ZoomBox() const;
  QComboBox* MasterList() const;
  int ControlsWritten() const { return writing_; }
  // Writes the fields into the controls without the edit notices acting.
  void WriteControls();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void Connect();
  void ReadZoom();
  void OnSampleChosen(int index);
  void OnValueEdited(int id);
  int writing_ = 0;
  int oneRowHeight_ = 0;
  int fullHeight_ = 0;
};

class DPREVIEWMACRO : public CDialog {
 public:
  enum : int { kTemplateId = 27314, kIcon = 1897, kList = 1896 };
  explicit DPREVIEWMACRO(QWidget* parent);
  FPREVIEW* frame = nullptr;
  QComboBox* List() const;
  void Enable(bool on);

 protected:
  void OnOK() override {}
  void OnCancel() override {}
};
