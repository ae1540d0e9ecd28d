// The Convert command without its window: the resets of a new run, the
// number of fonts to convert, every destination group in tree order to its
// driver (Mac suitcases here, PC families through the PC driver), the
// folder of "Same as &original", the report of the fonts that failed and
// the converted flag. The window asks for the output folder, shows the
// progress and offers Cancel through the run's interfaces.
#pragma once

#include <functional>
#include <string>

#include "converter/controls/treelist.h"
#include "converter/engine/convertrun.h"

namespace cvt {

// The driver of a PC family group: (run, group row, output folder).
using PC_GROUP_DRIVER = std::function<void(CONVERT_RUN&, HTREEITEM, const std::string&)>;

// The number of font rows under the top-level rows of the destination tree.
int32 CountFontsToConvert(CONVERTER_TREES& trees);

// The folder (ending with '/') of the source file of the group's first
// font, for "Same as &original"; empty when the group has none.
std::string OriginalFolder(CONVERTER_TREES& trees, HTREEITEM groupRow);

// Runs a Convert into outputFolder (used unless the Destination setting is
// 1, "Same as &original"; a '/' is appended when missing). The trees'
// converted flag is set only when the run was not cancelled and no font
// failed; the failures go to the ask interface once, at the end. A run
// without a multiple-master writer of its own gets the Mac one.
void RunConvert(CONVERT_RUN& run, const std::string& outputFolder);
// The same with another driver of PC family groups (tests count the calls).
void RunConvert(CONVERT_RUN& run, const std::string& outputFolder,
                const PC_GROUP_DRIVER& convertToPC);

}  // namespace cvt
