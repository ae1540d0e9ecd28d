/*
 * Keeps the state shared by the converters during one run: the cancel flag, the font count and the
 * list of failures. Start() resets it, and the drivers then call Pump(), CountFont() and Fail() as
 * they go through their fonts. Progress display and user messages are optional, and the calls do
 * without them when their pointers are null.
 */
#include "converter/engine/convertrun.h"

#include <unistd.h>

#include "converter/app/converterlog.h"

namespace cvt {

// An unknown kind gives an empty label, never null, so the result can go straight into a
// std::string.
const char* KindLabel(int32 kind) {
  switch (kind) {
    case kItemMacTrueType: return "Mac TrueType";
    case kItemMacType1: return "Mac Type 1";
    case kItemPCTrueType: return "PC TrueType";
    case kItemPCType1: return "PC TypeOne";
    case kItemMacMMType1: return "Mac MM TypeOne";
    case kItemPCMMType1: return "PC MM TypeOne";
    case kItemNative:
    case kItemNativeMM: return "Korvane";
    default: return "";
  }
}

// Clearing the flags makes a second call harmless. The paths keep their old text, so the flags
// alone tell whether a file is pending.
void CONVERT_TEMPFILES::Remove() {
  if (fontTemporary) {
    g_converterLog.WriteFormat("+ Removing temp file: %s", font.c_str());
    unlink(font.c_str());
  }
  if (suitcaseTemporary) {
    g_converterLog.WriteFormat("+ Removing temp suitcase file: %s", suitcase.c_str());
    unlink(suitcase.c_str());
  }
  fontTemporary = false;
  suitcaseTemporary = false;
}

CONVERT_RUN::CONVERT_RUN(CONVERTER_TREES* trees, CONVERT_PROGRESS* progress, CONVERTER_ASK* ask)
    : trees(trees), progress(progress), ask(ask) {}

void CONVERT_RUN::Start() {
  cancel = false;
  fontsToConvert = 0;
  convertedCount = 0;
  existsAnswer = 0;
  failures.clear();
}

// The display gets the address of the flag and can set it; callers test cancel afterwards.
void CONVERT_RUN::Pump() {
  if (progress) progress->PumpMessages(&cancel);
}

void CONVERT_RUN::CountFont() {
  ++convertedCount;
  if (progress) progress->SetPosition(convertedCount);
}

void CONVERT_RUN::ShowLines(int32 sourceKind, const std::string& sourcePath, int32 destKind,
                            const std::string& destName) {
  if (!progress) return;
  // An empty path shows as a placeholder, for example "Mac TrueType: <sfnt>".
  progress->SetLines(std::string(KindLabel(sourceKind)) + ": " +
                         (sourcePath.empty() ? "<sfnt>" : sourcePath),
                     std::string(KindLabel(destKind)) + ": " +
                         (destName.empty() ? "<sfnt>" : destName));
}

void CONVERT_RUN::Fail(const std::string& source, const std::string& destination,
                       const std::string& reason) {
  g_converterLog.WriteFormat("- Error. Font not converted: %s -> %s: %s", source.c_str(),
                             destination.c_str(), reason.c_str());
  failures.push_back({source, destination, reason});
}

void CONVERT_RUN::ShowIntermediateMastersMessage(const std::string& sourcePath) {
  // The stored text keeps its backslashes before the quotation marks, and
  // the message box shows them.
  const std::string text =
      "Font \\\"" + sourcePath +
      "\\\" is a Multilpe Master font containing intermediate masters. \n"
      "Fonts of this kind cannot be converted by Pelmarond 2.0 (or any other font utility). "
      "Please, contact font vendor to get version of the font for your platform.";
  if (ask) ask->ShowMessage(text);
}

}  // namespace cvt
