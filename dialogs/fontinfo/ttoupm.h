// "Font UPM value": the font's units per em. The dialog applies a changed
// value, and rescales the glyphs when "Scale all glyphs according to UPM
// change" is on (the box keeps its state for the run of the program).
#pragma once

#include "dialogs/fontinfo/ttocore.h"

namespace fontinfo {

struct UPMVALUE {
  static constexpr uint32 kLowest = 16;
  uint32 upm = 1000;
  // Without a font the page shows 1000.
  void Load(const FONT* font);
  // Values below 16 are stored as 16.
  void Store(FONT* font) const;
};

}  // namespace fontinfo

class CTTO_UPM : public CTTO_RecordPage<fontinfo::UPMVALUE> {
 public:
  static constexpr int kTemplateId = 27335;
  enum : int { kUpmId = 1200, kScaleId = 1637 };
  explicit CTTO_UPM(QWidget* dialog);
  // Loads even without a font (1000).
  void LoadFromFont() override { data.Load(font); }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
