// The feature-definition text of a font's OpenType layout data as the
// native file keeps it (record 1276).
//
// Work budget: the text is copied once; nothing in it is parsed.
//
// The layout data does not yet parse or print feature files; until it does,
// the text read from a file is kept as one untagged definition and written
// back unchanged, and data made elsewhere is written as its class text
// followed by its feature definitions, so that nothing is lost on a round
// trip.
#pragma once

#include <cstddef>
#include <string>

class OT_DATA;

namespace qgf {

std::string FeatureTextOf(const OT_DATA* data);
// Replaces the data's definitions and class text by the text.
void SetFeatureText(OT_DATA* data, const char* text, size_t length);

}  // namespace qgf
