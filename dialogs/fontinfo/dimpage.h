// "Most important font dimensions": per master the ascender, descender, cap
// and x height, shown on a characteristic glyph with a guide line at the
// value being edited and measured again from the glyphs by Recalculate; for
// the whole font the italic and slant angles, the underline and the fixed
// pitch. The record of values (DIMENSIONS) works without the page.
#pragma once

#include <string>

#include "dialogs/fontinfo/ttocore.h"
#include "ui/previewctrl.h"

class GLYPH;

namespace fontinfo {

struct DIMENSIONS {
  // Program-run settings shared by every font, never saved.
  static bool copyToTrueType;     // "Copy values to TrueType metrics", starts off
  static bool synchronizeAngles;  // "Synchronize Slant and Italic angles", starts on

  int master = 0;
  int32 ascender = 0, descender = 0, capHeight = 0, xHeight = 0;
  double italicAngle = 0, slantAngle = 0;
  int32 underlinePosition = 0;
  uint32 underlineThickness = 0;
  bool fixedPitch = false;
  int32 lineGap = 0;  // the typographic line gap in font units (a hidden field)
  std::string boundingBox;

  // Recomputes the master's bounding box for its text.
  void Load(FONT* font);
  void Store(FONT* font) const;
  // Measures the master's four dimensions into the font and loads them; the
  // italic angle is proposed from the style (-12 for italic), the font's own
  // changes only with the store.
  void Recalculate(FONT* font);
  // The slant angle typed: false when the text is no number. The font takes
  // it at once (its sample draws the slant from it), and with the angles
  // synchronized the italic angle follows.
  bool SlantTyped(FONT* font, const std::string& text);

  enum Sample : int { kDefault, kAscender, kDescender, kCapHeight, kXHeight, kSamples };
  // The first glyph of the sample's list that the font has, or null.
  static GLYPH* SampleGlyph(const FONT* font, Sample which);
};

}  // namespace fontinfo

// The sample: a glyph with a red guide line at a height in font units.
class CTTO_DimSample : public CSampleWnd {
 public:
  using CSampleWnd::CSampleWnd;
  bool guideLine = false;
  int32 guideValue = 0;
  void PaintOverlay(CANVAS* canvas, void* context) override;
};

class CTTO_Dimensions : public CTTO_RecordPage<fontinfo::DIMENSIONS> {
 public:
  static constexpr int kTemplateId = 27333;
  enum : int {
    kMasterId = 1217,
    kAscenderId = 1213,
    kDescenderId = 1201,
    kCapHeightId = 1202,
    kXHeightId = 1203,
    kItalicId = 1206,
    kSlantId = 1214,
    kUnderlineId = 1207,
    kThicknessId = 1218,
    kMonospacedId = 1662,
    kLineGapId = 1215,
    kCopyTrueTypeId = 1983,
    kSynchronizeId = 1661,
    kRecalculateId = 1216,
    kPanoseNoteId = 1966,
    kBoundingBoxId = 1992,
    kSampleFrameId = 1493,
    kUpmButtonId = 1359,
    kSampleId = 2001,
  };

  explicit CTTO_Dimensions(QWidget* dialog);
  void LoadFromFont() override;
  CTTO_DimSample* Sample() const { return sample_; }

  void OnMasterChanged();
  void OnRecalculate();
  void OnSlantEdited();
  // A field got the focus: the sample shows its glyph and line.
  void OnFieldFocus(int id);
  // A dimension field was edited: the line follows the typed value.
  void OnFieldEdited(int id);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowSample(fontinfo::DIMENSIONS::Sample which, bool line, int32 value);
  CTTO_DimSample* sample_ = nullptr;
  const FONT* listFont_ = nullptr;  // the font the master list shows
};
