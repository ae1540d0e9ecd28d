// Shaping a glyph run with chosen features of a font's layout data, as the
// OpenType panel's tester does it: the lookups of the checked features (and
// of the required feature) run once each in lookup-list order, every
// substitution lookup on the result of the one before, then every
// positioning lookup adds its adjustments to the output slots. Nothing of
// the layout data changes but its word separator, which each run sets from
// the font.
#pragma once

#include <string>
#include <vector>

#include "model/base.h"
#include "model/otdata.h"

class FONT;

// One entry of the run's lookup list: the lookup's position in the layout
// data and the positional form its feature limits it to (kOTFormInitial ...
// kOTFormIsolated, 0 none).
struct OT_SHAPE_LOOKUP {
  uint16 lookup = 0;
  uint16 form = 0;
};

// At most this many glyphs of a text are shaped and this many slots made.
constexpr int32 kOTShapeMaxInput = 128;
constexpr int32 kOTShapeMaxSlots = 512;

// The language system at a position of a script's language list as the
// tester lists it: position 0 is the default system when the script has
// one; the others follow in order. Null outside the list.
OT_LANGUAGE* OTLanguageAt(const OT_SCRIPT* script, int position);

// The positional form of a feature tag: "init" 1, "fina" 2, "medi" 4,
// "isol" 8, any other 0.
uint16 OTFeatureForm(const OT_FEATURE* feature);

// The feature list the tester shows for a language system: the required
// feature first when there is one, then every feature it names, in order.
// requiredListed tells whether item 0 is the required feature.
std::vector<int32> OTLanguageFeatures(const OT_LANGUAGE* language, bool* requiredListed);

// The lookup list of the checked items of that feature list (checked[i]
// for item i), sorted by lookup position. Empty for a null language.
std::vector<OT_SHAPE_LOOKUP> OTShapeLookups(const OT_DATA* data, const OT_LANGUAGE* language,
                                            const std::vector<bool>& checked);

// Shapes glyphs (font indices) with the list: at most kOTShapeMaxInput of
// them are read, and min(output length, maxSlots) slots are filled with
// the output glyphs and the positioning adjustments. The number of slots
// filled. Sets the data's word separator to the glyph named "space" (-1
// when the font has none) first.
int32 OTShapeGlyphs(FONT* font, OT_DATA* data, const std::vector<OT_SHAPE_LOOKUP>& list,
                    const int32* glyphs, int32 count, OT_POSITION* slots, int32 maxSlots);

// One pair of the kerning conversion: first and second glyph, value.
struct OT_KERN_ENTRY {
  int32 first = 0;
  int32 second = 0;
  int32 value = 0;
};

// The pairs of the font's first "kern" feature's pair adjustment lookups:
// expanded, every (first glyph, second glyph) of each pair record whose
// first value's x advance plus second value's x placement is not 0, with
// the first value's x advance; unexpanded, one entry per such record
// between the first glyphs of its two lists. firstCount, when given, gets
// the number of first glyphs of the font seen (every record counted, also
// those that add nothing). Empty without a kern feature.
std::vector<OT_KERN_ENTRY> OTCollectKerning(FONT* font, bool expand, int32* firstCount);

// Sets each entry as the master-0 kerning pair of its first glyph, in
// order; a zero value removes the pair unless another master holds a
// value. A pair named again later keeps the first value, as a shaper
// applies the first subtable that holds the pair (so class pairs do not
// override the glyph pairs compiled ahead of them as exceptions).
void OTApplyKerning(FONT* font, const std::vector<OT_KERN_ENTRY>& entries);
