// The TrueType-specific metrics pages: "Additional font metrics" (the OS/2
// typographic and Windows ascent and descent, the hhea values, strikeout and
// average width, measured again from the glyphs on request), "Superscript
// and subscript positions", "[head] table settings" and "Device-dependent
// metrics [hdmx] and [vdmx]". The ttinfo values are shown in font units.
// The records of values work without the pages.
#pragma once

#include <string>

#include "dialogs/fontinfo/ttocore.h"

namespace fontinfo {

struct VMETRICS {
  enum Mode : int { kAutomatic = 0, kCustom = 1 };
  int mode = kAutomatic;
  int32 typoAscender = 0, typoDescender = 0, typoLineGap = 0;
  int32 winAscent = 0, winDescent = 0;  // the descent below the baseline: negative
  int32 hheaAscender = 0, hheaDescender = 0, hheaLineGap = 0;
  int32 strikeoutPosition = 0, strikeoutSize = 0;
  int32 averageWidth = 0;  // 0 typed keeps the font's
  bool verticalMetrics = false;

  void Load(const FONT* font);
  // Also makes the mode the default of the next first display.
  void Store(FONT* font) const;
  // From the bounding boxes of the glyphs of codes 32 to 255; false (and
  // nothing changed) when there is nothing to measure. The font keeps its
  // ascender and descender.
  bool Recalculate(FONT* font);
  void RecalculateStrikeout(const FONT* font);
};

struct SUPERSCRIPT {
  int32 subXOffset = 0, subYOffset = 0, superXOffset = 0, superYOffset = 0;
  uint32 subXSize = 0, subYSize = 0, superXSize = 0, superYSize = 0;
  void Load(const FONT* font);
  void Store(FONT* font) const;
};

struct HEADVALUES {
  static constexpr uint32 kHighestLowestPpem = 128;
  uint32 lowestPpem = 0;
  std::string directionHint;  // "%d", or what was typed
  void Load(const FONT* font);
  // A hint that is no integer leaves the font's.
  void Store(FONT* font) const;
};

struct DEVICEMETRICS {
  std::string hdmxSizes;  // "11-13, 15-16"
  bool createVdmx = false;
  void Load(const FONT* font);
  void Store(FONT* font) const;
};

}  // namespace fontinfo

class CTTO_VMetrics : public CTTO_RecordPage<fontinfo::VMETRICS> {
 public:
  static constexpr int kTemplateId = 451;
  enum : int {
    kTypoAscenderId = 1677,
    kTypoDescenderId = 1678,
    kTypoLineGapId = 1673,
    kWinAscentId = 1666,
    kWinDescentId = 1667,
    kHheaAscenderId = 1671,
    kHheaDescenderId = 1672,
    kHheaLineGapId = 1676,
    kStrikeoutPositionId = 1700,
    kStrikeoutSizeId = 1472,
    kAverageWidthId = 1701,
    kAutomaticId = 1669,
    kCustomId = 1670,
    kVerticalId = 2012,
    kOS2LabelId = 1944,
    kHheaLabelId = 1945,
    kNoteId = 2105,
    kRecalculateId = 1668,
    kRecalculateStrikeoutId = 1679,
  };
  explicit CTTO_VMetrics(QWidget* dialog);

  void OnRecalculate();
  void OnRecalculateStrikeout();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class CTTO_Superscript : public CTTO_RecordPage<fontinfo::SUPERSCRIPT> {
 public:
  static constexpr int kTemplateId = 27334;
  enum : int {
    kSubXOffsetId = 1204,
    kSubYOffsetId = 1209,
    kSubXSizeId = 1207,
    kSubYSizeId = 1211,
    kSuperXOffsetId = 1205,
    kSuperYOffsetId = 1210,
    kSuperXSizeId = 1208,
    kSuperYSizeId = 1212,
  };
  explicit CTTO_Superscript(QWidget* dialog);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CTTO_Head : public CTTO_RecordPage<fontinfo::HEADVALUES> {
 public:
  static constexpr int kTemplateId = 27324;
  enum : int { kLowestPpemId = 1761, kDirectionHintId = 1764 };
  explicit CTTO_Head(QWidget* dialog);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CTTO_Device : public CTTO_RecordPage<fontinfo::DEVICEMETRICS> {
 public:
  static constexpr int kTemplateId = 27316;
  enum : int { kSizesId = 1708, kVdmxId = 1671 };
  explicit CTTO_Device(QWidget* dialog);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
