// Automatic spacing and kerning: the runs over one glyph or pair, the
// glyphs of a line, the whole font and a pair list file (the parameter
// records, the dialogs' choices and the pair list files are in
// actions/autoparams.h).
#pragma once

#include <functional>
#include <vector>

#include "actions/autoparams.h"
#include "model/base.h"

class FONT;
class GLYPHSET_SNAPSHOT;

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
