// The Blend Fonts dialog of the main frame's command "Blend Fonts..."
// (33610): the first and the second font, the mode (blend into a new or an
// existing font, or build a two-master font), the destination or the axis
// name, the glyph set, the amounts and the interpolation choice. OK runs
// the blend (actions/blendfonts.h) and hands the result to the main frame:
// a new font with UM_COMMAND CMD_ADDFONT, an existing one with
// UM_GLYPHSETCHANGED. The open fonts are reached through the frame's
// queries (UM_QUERY QUERY_FONTCOUNT, UM_GETFONTBYINDEX,
// UM_GETCURRENTFONTINDEX, UM_QUERY QUERY_CELLSELECTION).
//
// The choices live on for the next run while the program runs; the
// remembered fonts are forgotten when the dialog opens on another current
// font.
#pragma once

#include <QString>

#include "platform/messages.h"
#include "ui/desktop/dialog.h"

class CFontPreview;
class FONT;

class CBlendFontsDlg : public CDialog {
 public:
  // The template and its controls.
  enum : int {
    kTemplateId = 27366,
    kFirstFont = 2049,
    kFirstPreview = 2050,
    kSecondFont = 2052,
    kSecondPreview = 2051,
    kBlend = 2058,                // the mode: Blend fonts, or
    kBuildMultipleMaster = 2059,  // Build the Multiple Master font
    kDestinationLabel = 2060,     // "Destination font:" or "Name of the axis:"
    kDestination = 2053,
    kAxisName = 2066,
    kAllSourceGlyphs = 2054,  // the glyphs: all existing source glyphs, or
    kSelectedGlyphs = 2055,   // the selected destination glyphs
    kAmountLabel = 2062,
    kAmount1 = 2056,
    kAmount1Spin = 2057,
    kAmount2 = 2061,
    kAmount2Spin = 2063,
    kUniform = 2070,
    kDoNotInterpolate = 2096,  // Do not interpolate compatible outlines
    kOption1 = 2104,           // "o1" and "o2", hidden
    kOption2 = 2105,
  };
  struct SETTINGS {
    int mode = 0;
    int32 amount1 = 50;
    int32 amount2 = 50;
    int uniform = 1;
    int doNotInterpolateCompatible = 1;
    QString lastFirstFont, lastSecondFont, lastDestinationFont;
  };
  static SETTINGS& Settings();

  explicit CBlendFontsDlg(QWidget* parent);

  CFontPreview* FirstPreview() const { return preview1_; }
  CFontPreview* SecondPreview() const { return preview2_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  MsgResult Ask(uint32_t id, WParam w = 0, LParam l = 0) const;
  FONT* FontOf(int index) const;
  QString NameOf(int index) const;
  // The open-font index of the combo's selection, -1 for "New font" or none.
  int Selected(int id) const;
  void FillFirst();
  void FillSecond();
  void FillDestination();
  void UpdatePreviews();
  void ApplyEnableRules();
  void OnFirstChanged();
  void OnSecondChanged();
  void OnDestinationChanged();

  QWidget* frame_;
  int fontCount_ = 0;
  int glyphSet_ = 0;  // 0 all existing source glyphs, 1 selected destination glyphs
  int lastFirst_ = -1, lastSecond_ = -1;
  CFontPreview* preview1_ = nullptr;
  CFontPreview* preview2_ = nullptr;
};

// Registers the dialog as the main frame's Blend Fonts runner.
void RegisterBlendFontsDialog();
