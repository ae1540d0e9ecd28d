// The feature-definition text of a font's OpenType layout data as the
// native file keeps it (record 1276): the whole feature file the layout
// data writes, with no definition left out, and read back by cutting it
// into the class text and one definition per feature block. A file whose
// record holds one untagged definition of the whole text reads into the
// same tagged definitions.
//
// Work budget: the text is written once and parsed once (one token search
// over it).
#pragma once

#include <cstddef>
#include <string>

class OT_DATA;

namespace qgf {

std::string FeatureTextOf(const OT_DATA* data);
// Replaces the data's definitions and class text by those of the text (the
// text ends at its first zero byte).
void SetFeatureText(OT_DATA* data, const char* text, size_t length);

}  // namespace qgf
