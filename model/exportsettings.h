// Two small records that travel with a font in the native file: the font's
// own copy of the options that steer fitting, autohinting, pasting and font
// generation, and the state in which the font window last showed the font.
#pragma once

#include "model/base.h"

class BYTESTREAM;
class FONT;
struct OPTIONS;

// Fields carry the names of the options they copy: the program's own set is
// OPTIONS::exportSettings, stored under the same names.
struct EXPORTSETTINGS {
  int32 FitAscender;
  int32 FitDescender;
  int32 AutoMetricsLeft;
  int32 AutoMetricsRight;
  int32 AutoMetricsClose;
  int32 AutohintingMinHLen;
  int32 AutohintingMinVLen;
  int32 AutohintingMinHWidth;
  int32 AutohintingMinVWidth;
  int32 AutohintingMaxHWidth;
  int32 AutohintingMaxVWidth;
  double AutohintingHRatio;
  double AutohintingVRatio;
  int16 DuplicateX;
  int16 DuplicateY;
  int16 PasteX;
  int16 PasteY;
  int32 TTEFontNames;
  int32 TTECmap10;
  uint16 TTEExportUnicode;
  int32 TTEheadBBoxSavings;
  int32 TTHHintingOptions;
  int32 T1Encoding;
  int32 TTEHint;
  int32 TTEAutohint;
  int32 TTEKeep;
  int32 TTEVisual;
  int32 TTEApplyBBoxSavings;
  int32 TTEAutoWinAscDesc;
  int32 TTEAddCharacters;
  int32 TTEWriteBitmaps;
  int32 CopyHDMXData;
  int32 TTENoReorder;
  int32 TTESubrize;
  int32 TTEExportOT;
  int32 TTEExportVOLT;
  int32 TTEWriteKernFeature;
  int32 OTWriteGDEF;
  int32 T1Terminal;
  int32 T1PFM;
  int32 T1AFM;
  int32 T1Autohint;
  int32 T1Sort;
  int32 T1Unicode;
  int32 T1UseOS2;
  int32 OptimizeAlign;
  int32 OptimizeReduce;

  // The 16-bit fields 0, "FitDescender" -400 (the option's default), then
  // SetDefaults.
  EXPORTSETTINGS();
  // Every field its default; "FitDescender" is left as it is. The options'
  // defaults are these but for "FitDescender", "PasteX", "PasteY" and
  // "TTENoReorder" (OPTIONS::SetDefaults).
  void SetDefaults();
  void FromOptions(const OPTIONS& options);

  // The tagged body of the native file. Write: true when everything fitted.
  // Read: fills the fields whose tags occur; true when it stopped at the end
  // byte or an unknown tag, false when the stream ran out first.
  bool Write(BYTESTREAM& s) const;
  bool Read(BYTESTREAM& s);
};

struct CHARTSTATE {
  enum : uint16 { kUnicodeChart = 1, kCodepageChart = 2 };

  uint16 flags = 0;
  int32 codepageCount = 0;
  int32 encodingCount = 0;
  int32 selection = -1;

  bool Write(BYTESTREAM& s) const;
  // True when the stream was not read past its end.
  bool Read(BYTESTREAM& s);

  bool IsUnicodeChart() const { return (flags & kUnicodeChart) != 0; }
  bool IsCodepageChart() const { return (flags & kCodepageChart) != 0; }
  // Made while as many encoding files and code pages were loaded as now.
  bool IsCurrent() const;
  // The font window's chart mode the record stands for: 3 code page, 2
  // Unicode range, 1 encoding.
  int ChartMode() const;
  // Flags from the font's chart mode, the two counts from the lists loaded
  // now, and the selection.
  void FromFont(const FONT* font, int32 selection);
};
