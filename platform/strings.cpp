/*
 * Looks up interface texts by number in a table built into the program, and splits command prompts
 * into their two halves. LoadResString and HasResString both go through Find, a binary search that
 * depends on the table's order. PromptStatusText and PromptToolTip do not touch the table: they
 * take any prompt, such as the text LoadResString returns for a command id, and cut it at the
 * first line break. No state is kept between calls, so they can come in any order.
 */
#include "platform/strings.h"

#include <algorithm>
#include <iterator>

namespace {

// One row of the table. Ids must rise from row to row, so a new text goes between its neighbours
// by number, not beside related texts; a row out of order can hide itself and others from the
// search. If an id were given twice, the search would stop at the first row and the second would
// never be returned.
struct StringEntry {
  uint32 id;
  // Handed out exactly as written, marks included. Some texts carry printf fields (%d in 59553),
  // others numbered ones (%1 and %2 in 61714); a change to the kind, number or order of fields
  // must be matched where the text is filled in. Texts such as 61357 end in a blank, which keeps
  // pieces apart when they are joined. In 57600 the line break parts the status text from the tip,
  // while in 59287 it is an ordinary break in a message.
  const char* text;
};

// Sorted by id.
constexpr StringEntry kStrings[] = {
    {116, "Select a Component Glyph"},
    {122, "Get Glyph"},
    {123, "Glyph Properties"},
    {124, "Node Properties"},
    {125, "Hint Properties"},
    {126, "Guide Properties"},
    {127, "Selection Properties"},
    {128, "Korvane 4"},
    {129, "Anchors Properties"},
    {130, "Baseline Properties"},
    {131, "Metrics Properties"},
    {133, "Link Properties"},
    {151, "Component Properties"},
    {154, "Vertical Metrics"},
    {155, "Properties"},
    {163, "Show or hide the Output panel\nOutput Panel"},
    {1500, "Font file does not exist or is corrupted or is not accessible."},
    {1501, "Korvane Font File is corrupted and cannot be opened. Use backup copy of the font file."},
    {1502, "Type 1 font file is corrupted and cannot be opened in Korvane. It may be not a valid Type 1 font file."},
    {1503, "TrueType font file is corrupted and cannot be opened in Korvane. It may be not a valid TrueType font file."},
    {1504, "Korvane cannot open files of this type."},
    {1505, "CID font file is corrupted and cannot be opened in Korvane. It may be not a valid CID font file."},
    {1506, "The reason is not clear."},
    {1507, "This Multiple Master font contains intermediate masters that are not supported by this release of Korvane."},
    {1508, "Multiple Master Metrics file cannot be opened.\nPossible reason: number of masters in the font and in MMM file is not equal."},
    {1511, "You are trying to write over the read-only file. Please, change file attributes or change the file name."},
    {1512, "Save operation aborted."},
    {4013, "begins with"},
    {4014, "equals to"},
    {4015, "less than"},
    {4021, "more than"},
    {4022, "ends with"},
    {20003, "Import of metrics file %s was successful. It contains metrics for %i glyphs %i of which exist in the current font. Overall metrics compatibility is %.2f%%. Average width difference is %i. Metrics file includes %i kerning pairs, %i of which are new."},
    {22022, "0000, 0000, ..."},
    {22023, "WWWWWWWWWWWW"},
    {22036, "TT"},
    {30008, "Show or hide the Panels toolbar\nPanels"},
    {32810, "Deselects glyphs\nDeselect glyphs"},
    {32817, "Reverse the direction of contours\nReverse Contours"},
    {32818, "Set the start points of contours\nSet Startpoints"},
    {32822, "Edit Type 1 hint replacement\nType 1 Hinting"},
    {32830, "Transform the selection\nTransform Selection"},
    {32831, "Edit TrueType hints\nTrueType Hinting"},
    {32847, "Select and move nodes\nEdit"},
    {32848, "Erase parts of the outline\nErase"},
    {32850, "Measure distances and angles\nMeter"},
    {32851, "Zoom in\nZoom In"},
    {32852, "Fit the glyph in the window\nZoom Out"},
    {32887, "Show the properties of the selected element\nProperties"},
    {32895, "Deselects all data\nDeselect"},
    {32903, "Draw contours\nContour"},
    {32918, "Interpolate nodes along links\nInterpolate"},
    {32945, "Show or hide the Masters panel\nMasters Panel"},
    {32946, "Show or hide the Fonts panel\nFonts Panel"},
    {32955, "Show or hide the Axis panel\nAxis Panel"},
    {32974, "Switches Font window to Unicode® Ranges mode\nUnicode ranges"},
    {32977, "Show or hide the Primitives panel\nPrimitives Panel"},
    {32981, "Opens Glyph window with current glyph"},
    {32987, "Position the background picture\nPosition Bitmap"},
    {32990, "Open a new glyph window\nNew Edit Window"},
    {32991, "Open a new metrics window\nNew Metrics Window"},
    {32992, "Open a new font window\nNew Font Window"},
    {32994, "Warp the selection in an envelope\nEnvelope"},
    {33001, "Edit the font's names and metrics information\nFont Info"},
    {33003, "Save every open font\nSave All"},
    {33043, "Show the program's version\nAbout Korvane"},
    {33046, "Replace a path by one curve\nCurve"},
    {33048, "Set nodes to a shape\nSet"},
    {33060, "Switches Font window to the Codepages mode\nCodepages"},
    {33176, "Saves the encoding of the font window\nSave Encoding"},
    {33202, "Show or hide the OpenType panel\nOpenType Panel"},
    {33208, "Switches Font window to the Names mode\nNames mode"},
    {33209, "Switches Font window to the Index mode\nIndex mode"},
    {33220, "Show or hide the Macro toolbar\nMacro"},
    {33221, "Show or hide the Edit Macro panel\nEdit Macro Panel"},
    {33242, "Show or hide the Editing Layers panel\nEditing Layers Panel"},
    {33263, "Show or hide the Preview panel\nPreview Panel"},
    {33264, "Adds note for the current glyph\nAdd note"},
    {33272, "Show or hide the Collection and Classes panel\nCollection/Classes Panel"},
    {33291, "Sketch outlines\nSketch"},
    {33296, "Creates new glyphs\nCreate glyphs"},
    {33376, "Show or hide the Font Map panel\nFont Map Panel"},
    {33531, "Generate the font in another format\nGenerate Font"},
    {33638, "About the programs of the suite\nAbout Korvane Products"},
    {33639, "Show or hide the Transformation panel\nTransformation Panel"},
    {35001, "Tool help text for the current tool"},
    {35002, "X: -00000"},
    {35003, "Y: -00000"},
    {35009, "Show or hide the Standard toolbar\nStandard"},
    {35010, "Show or hide the Tools toolbar\nTools"},
    {57345, "Ready"},
    {57600, "Create a new font\nNew"},
    {57601, "Open an existing font\nOpen"},
    {57603, "Save the current font\nSave"},
    {57607, "Print\nPrint"},
    {57634, "Copy the selection to the clipboard\nCopy"},
    {57635, "Cut the selection to the clipboard\nCut"},
    {57637, "Insert the clipboard contents\nPaste"},
    {57643, "Undo the last action\nUndo"},
    {57644, "Redo the previously undone action\nRedo"},
    {59287, "ERROR! Import failed for the following reason:\n%s"},
    {59288, "Preview/Metrics"},
    {59289, "Glyph"},
    {59292, "Font"},
    {59299, "Untitled"},
    {59309, "All Font Files|*.qgf;*.qga;*.pfb;*.pfa;*.ps;*.ttf;*.otf|Korvane (*.qgf)|*.qgf|Korvane 2.5 (*.qga)|*.qga|Type 1(*.pfb, *.pfa)|*.pfb;*.pfa|TrueType (*.ttf)|*.ttf|OpenType (*.otf)|*.otf||"},
    {59552, "Remove some glyphs and try to save the font again."},
    {59553, "Korvane cannot save or export a font containing more than %d glyphs."},
    {59556, "Korvane cannot open CID-keyed fonts"},
    {59567, "unnamed font"},
    {59568, "All Font Files|*.ttf;*.otf;*.pfb;*.pfa;*.qgf|TrueType (*.ttf)|*.ttf|OpenType-CFF (*.otf)|*.otf|Type 1 binary (*.pfb)|*.pfb|Multiple Master (*.pfb)|*.pfb|Type 1 ASCII/Unix (*.pfa)|*.pfa;*.ps|Multiple Master ASCII/Unix(*.pfa)|*.pfa;*.ps|Korvane (*.qgf)|*.qgf||"},
    {59570, "Working..."},
    {59573, "Imported"},
    {59574, "Exporting TrueType font"},
    {59575, "Exporting Type 1 font"},
    {59582, "All Metrics Files|*.afm;*.pfm|Adobe Font Metrics (*.afm)|*.afm|Printer Font Metrics (*.pfm)|*.pfm||"},
    {59591, "All Metrics Files|*.afm;*.pfm;*.mmm|MM Font Metrics (*.mmm)|*.mmm|Adobe Font Metrics (*.afm)|*.afm|Printer Font Metrics (*.pfm)|*.pfm||"},
    {59592, "Korvane (*.qgf)|*.qgf||"},
    {59595, "Korvane cannot open TTC font collections"},
    {61248, "You have dropped glyphs at the places used by the glyphs with names listed below"},
    {61249, "You are creating new glyphs at the places used by the glyphs with names listed below"},
    {61250, "This font is in Unicode encoding mode, but current TrueType export options set non-Unicode export mode."},
    {61251, "Do you want to export this font in Unicode mode?"},
    {61252, "This font is in Names encoding mode now, but current TrueType export options set Unicode export mode. Resulting character mapping may not match current appearance of the Font Window."},
    {61253, "Do you want to export this font in Names mode?"},
    {61254, "This font has the Slant Angle parameter set. TrueType font format can't use this parameter, so the resulting font will appear as upright, not as oblique what you might expect."},
    {61255, "Do you want to continue exporting of the font?"},
    {61326, "Use left mouse button to select one or more glyphs"},
    {61331, "The font file %1.qgf already exist. If you don't want to replace it, use Save As command."},
    {61332, "Do you want to replace it?"},
    {61344, "&Yes"},
    {61345, "&No"},
    {61355, "Type 1 options: "},
    {61356, "TT/OTF options: "},
    {61357, "make PFM; "},
    {61358, "make AFM; "},
    {61359, "custom "},
    {61360, "standard "},
    {61361, "auto "},
    {61362, "Unicode "},
    {61363, "encoding;"},
    {61364, "hinted ("},
    {61365, "keep, "},
    {61366, "autohint, "},
    {61367, "visual, "},
    {61368, "unhinted; "},
    {61369, "export Unicode; "},
    {61370, "reencode 256; "},
    {61371, "256 only; "},
    {61372, "decompose; "},
    {61373, "make Unicode; "},
    {61374, "convert to Type 1; "},
    {61375, "keep instructions; "},
    {61376, "autohint; "},
    {61377, "decompose; "},
    {61382, "KorvaneFont"},
    {61383, "Korvane Font File"},
    {61712, "Please enter an integer."},
    {61713, "Please enter a number."},
    {61714, "Please enter an integer between %1 and %2."},
    {61715, "Please enter a number between %1 and %2."},
    {61716, "Please enter no more than %1 characters."},
    {61719, "Please enter a positive integer."},
};

// Returns a pointer into the static table, valid for the program's whole run and not the caller's
// to free, or null for an unknown id.
const StringEntry* Find(uint32 id) {
  // Yields the first row whose id is not below the wanted one. The comparison takes the row on the
  // left and the number on the right because lower_bound calls it in that order.
  auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                             [](const StringEntry& e, uint32 v) { return e.id < v; });
  // The end test comes first because the end position cannot be read. Id 160 lands on row 163 and
  // does not match, and 61720 runs past the last row, 61719; both give null.
  if (it == std::end(kStrings) || it->id != id) return nullptr;
  return &*it;
}

}  // namespace

// Gives a fresh copy, so the caller may change it or fill in its fields without touching the
// table. An unknown id gives an empty string, not an error; a caller that must tell a missing text
// from an empty one asks HasResString.
std::string LoadResString(uint32 id) {
  const StringEntry* e = Find(id);
  return e ? std::string(e->text) : std::string();
}

bool HasResString(uint32 id) { return Find(id) != nullptr; }

// A prompt without a line break is all status text: 57600 gives "Create a new font", while 32981,
// which has no break, comes back whole. An empty prompt stays empty, and one that starts with a
// break gives an empty status text.
std::string PromptStatusText(const std::string& prompt) {
  size_t nl = prompt.find('\n');
  return nl == std::string::npos ? prompt : prompt.substr(0, nl);
}

// Without a line break the result is empty, not the whole prompt, so 32981 has a status text but
// no tip, while 57600 gives "New". Only the first break counts: any later one stays inside the
// tip.
std::string PromptToolTip(const std::string& prompt) {
  size_t nl = prompt.find('\n');
  // A break at the very end makes nl + 1 equal to the length, which substr accepts and answers
  // with an empty string; only a start beyond the length would throw.
  return nl == std::string::npos ? std::string() : prompt.substr(nl + 1);
}
