// Automatic spacing and kerning: the parameter records, the mapping of the
// two dialogs' choices to them, the pair list files, and the runs over one
// glyph or pair, the glyphs of a line, the whole font and a pair list file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/base.h"

class FONT;
class GLYPHSET_SNAPSHOT;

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

// Progress step: given the position, false when the user cancelled.
using AUTOSTEP = std::function<bool(int64 position)>;

// One glyph or pair; 1 when the font changed. The font is marked modified.
int AutoSpaceGlyph(FONT* font, int32 glyph, const AUTOMETRICS_PARAMS& params, int master);
int AutoKernPair(FONT* font, int32 left, int32 right, const AUTOKERNING_PARAMS& params,
                 int master);
// The glyphs of a line (missing glyphs, -1, are left alone), each changed
// glyph remembered in the snapshot first; returns the changed glyphs.
std::vector<int32> AutoSpaceLine(FONT* font, const std::vector<int32>& line,
                                 const AUTOMETRICS_PARAMS& params, int master,
                                 GLYPHSET_SNAPSHOT* undo);
std::vector<int32> AutoKernLine(FONT* font, const std::vector<int32>& line,
                                const AUTOKERNING_PARAMS& params, int master,
                                GLYPHSET_SNAPSHOT* undo);
// Every glyph of the font; the step gets the glyph index. Returns the
// number of glyphs changed.
int AutoSpaceFont(FONT* font, const AUTOMETRICS_PARAMS& params, int master, const AUTOSTEP& step);
// Every consecutive pair of every line after the title line; the step gets
// the read position in bytes. Then only the params' maximum number of pairs
// stays in the master and values below the minimum become 0, also after a
// cancel or when the file cannot be read.
int AutoKernPairList(FONT* font, const char* path, const AUTOKERNING_PARAMS& params, int master,
                     const AUTOSTEP& step);
// The same with the shell's progress window.
int AutoSpaceFontWithProgress(FONT* font, const AUTOMETRICS_PARAMS& params, int master);
int AutoKernPairListWithProgress(FONT* font, const char* path, const AUTOKERNING_PARAMS& params,
                                 int master);
