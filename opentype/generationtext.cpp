/*
 * Builds the feature text in output order: class lines, the font's definitions, then a kern
 * feature made from the pairs where the definitions have none. Edited pairs are carried in last,
 * on the finished string, and flags tell the caller how the pairs were handled.
 */
#include "opentype/generationtext.h"

#include <sstream>

#include "model/font.h"
#include "model/otdata.h"
#include "opentype/featurecompiler.h"
#include "opentype/kernedits.h"
#include "opentype/otfeaturefile.h"

GENERATION_FEATURE_TEXT MakeGenerationFeatureText(FONT* font, OT_DATA* data, bool trueType,
                                                  bool exportOT, bool writeKern, bool withClasses) {
  GENERATION_FEATURE_TEXT made;
  if (!font) return made;
  const bool pairs = writeKern && font->HasKerningPairs(0);
  std::ostringstream text;
  // TrueType output without definitions passes over this branch and the pairs branch after it, so
  // no class lines or kern feature are written.
  if (data && exportOT && (!trueType || !data->definitions.empty())) {
    if (withClasses) {
      std::string classes;
      made.prefixLines = font->ClassesToFeatureText(&classes);
      text << classes;
    }
    WriteFeatureFile(data, text, trueType ? "MORT" : "");
    if (pairs && data->FindFeature("kern") < 0) {
      WriteKernFeatureText(font, text);
      made.kernFromPairs = true;
    } else if (pairs && !trueType) {
      made.uncoveredPairs = true;
    }
  } else if (pairs && !trueType) {
    WriteKernFeatureText(font, text);
    made.kernFromPairs = true;
  }
  made.text = text.str();
  // Pairs edited since the open reach the kern feature read from GPOS;
  // the text is then no longer the one read.
  if (data && exportOT && data->FindFeature("kern") >= 0) CarryEditedKerning(font, &made.text);
  return made;
}
