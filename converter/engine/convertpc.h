// Conversion of a PC family group: every destination font of the group is
// written as a PC TrueType file or a PC Type 1 font (PFB with the PFM, AFM
// and INF files the settings ask for), in the order of their styles. Each
// font takes the model road (read into the font model, named and
// re-encoded, written) or the direct road (the TrueType tables or the
// Type 1 program rewritten without the model), as NeedsFontModel decides.
//
// Fonts that cannot be converted are logged and collected in the run's
// failures with their source path and the reason; the user's Skip answers
// are no failures. An error of the Mac file layer ends the group (its
// remaining fonts are reported); temporary files are removed on every
// path. Only one font model, Type 1 program or TrueType conversion is
// alive at a time.
#pragma once

#include <string>
#include <vector>

#include "converter/app/settings.h"
#include "converter/controls/treelist.h"
#include "converter/engine/convertrun.h"
#include "converter/engine/fontitems.h"
#include "platform/types.h"

namespace cvt {

// The Windows character set of a character-set choice (the 13 entries of
// the main window's menu; "Arabic" is the Windows Arabic set 178); 0 for a
// choice outside the menu.
int32 WindowsCharset(int32 choice);

// The index of the default code page of the platform of an item kind in
// the code-page list: the Mac default for Mac kinds, none (-1) for native
// files, the PC default otherwise.
int32 PlatformDefaultCodepage(const CONVERTER_SETTINGS& settings, int32 kind);

// Whether the code-page choices of source and group allow a direct Type 1
// conversion (the destination's encoding is Windows Latin for PC Type 1,
// Mac Roman for Mac Type 1). Defaults are code-page list indexes, -1 none.
bool CodepagesAllowDirect(int32 sourceDefault, int32 destDefault, const SOURCE_FONT_ITEM& source,
                          const DEST_FONT_ITEM& dest, const DEST_FONT_ITEM& group);

// Whether the font must take the model road: TrueType sources go direct
// only with PreferPlmforTT on and DeleteExtraTT off; Type 1 sources go
// through the model with DecomposeT1 or DeleteExtra on, or with composites
// that the code pages do not allow directly, and otherwise go direct
// exactly when PreferPlmforT1 is on; every other source takes the model.
bool NeedsFontModel(int32 sourceDefault, int32 destDefault, const SOURCE_FONT_ITEM& source,
                    const DEST_FONT_ITEM& dest, const DEST_FONT_ITEM& group,
                    const CONVERTER_SETTINGS& settings);

// The group's destination fonts in conversion order: by style (signed) from
// low to high, fonts of one style in tree order.
std::vector<HTREEITEM> OrderedGroupFonts(CONVERTER_TREES& trees, HTREEITEM group);

// Writes the PC family group into outputFolder (ending with '/'; the
// family's folder of SeparateFolders is made below it).
void ConvertPCGroup(CONVERT_RUN& run, HTREEITEM group, const std::string& outputFolder);

}  // namespace cvt
