// Automatic spacing and kerning without a window: the parameter records,
// the mapping of the two dialogs' choices to them and the pair list files.
#pragma once

#include <string>
#include <vector>

#include "model/base.h"

class FONT;

struct AUTOMETRICS_PARAMS {
  int32 left = 0;       // target white space on the left, font units
  int32 right = 0;
  double keep = 0.0;    // keep a glyph whose change stays below this fraction of its advance
  double inflate = 0.0; // how much the shape is inflated before measuring
};

struct AUTOKERNING_PARAMS {
  int32 space = 0;      // target white space between the glyphs
  double keep = 0.0;
  int16 target = 0;     // 1 active pair, 2 pairs of the line, 3 a pair list file
  int32 listIndex = 0;
  int32 maxPairs = 0;
  int32 positive = 0;
  int32 minimum = 0;
};

// The average widths the two commands start from: metrics fall back to
// every glyph and then to half the em; kerning takes the capitals only.
int AutoMetricsAverage(const FONT* font, int master);
int AutoKerningAverage(const FONT* font, int master);
// What Shift with the command gives, without a dialog.
AUTOMETRICS_PARAMS QuickMetricsParams(int average);
AUTOKERNING_PARAMS QuickKerningParams(int average);

// The metrics dialog's choices: space index 0..5 (5 custom), keep index 0
// or 1 with the percentage, inflate index 0..4.
AUTOMETRICS_PARAMS MetricsParamsFor(int average, int spaceIndex, int customLeft, int customRight,
                                    int keepIndex, unsigned percent, int inflateIndex);
// The kerning dialog's white space: index 0..5 (5 custom).
int KerningSpaceFor(int average, int spaceIndex, int custom);
// A target list index to the target, the first entry possibly removed.
int TargetFor(int listIndex, bool firstRemoved);

// A pair list file: its path and its title (the first line).
struct PAIRLIST {
  std::string path, title;
};
// The "*.txt" files of the "kerning" folders (the user's, then the
// program's), by file name within each folder.
std::vector<PAIRLIST> PairListFiles();
std::vector<PAIRLIST> PairListFilesIn(const std::vector<std::string>& folders);
