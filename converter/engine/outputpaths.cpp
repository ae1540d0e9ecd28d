/*
 * Decides where converted files go and writes a Mac Type 1 font there as MacBinary or BinHex.
 * SaveMacType1File shows the whole path: PrepareOutputPath settles the name and makes the folders,
 * MAC_OUTPUT_FILE names the file the font writer fills, and Finish turns that file into the final
 * output. The overwrite answer lives in the run, so it carries over from one file to the next.
 * MAC_OUTPUT_FILE removes its temporary file when it goes out of scope, which covers the early
 * returns.
 */
#include "converter/engine/outputpaths.h"

#include <algorithm>
#include <cctype>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "converter/app/converterlog.h"
#include "converter/engine/fontitems.h"
#include "converter/engine/writers.h"
#include "converter/formats/binhex.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/metricsfiles.h"
#include "converter/formats/tempfiles.h"
#include "model/font.h"
#include "model/fontmetrics.h"
#include "model/strings.h"
#include "platform/atomicfile.h"

namespace cvt {

void LogKerningOutsideMacSet(const FOND_RECORD::KERNCOUNTS& counts, const std::string& fontName) {
  // kept is capped at total, so the difference cannot go negative: 480 of 500 leaves 20, and 12 of
  // 10 leaves 0 and logs nothing.
  const int32 outside = counts.total - std::min(counts.kept, counts.total);
  if (outside <= 0) return;
  g_converterLog.WriteFormat("! %d of %d kerning pairs of %s fall outside the Mac character set; %d are kept",
                             int(outside), int(counts.total), fontName.c_str(),
                             int(std::min(counts.kept, counts.total)));
}

bool UpperCaseExtension(const std::string& fontPath) {
  const size_t slash = fontPath.find_last_of('/');
  const size_t dot = fontPath.find_last_of('.');
  // A dot before the last slash belongs to a folder name, as in "a.b/font", and is no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  bool letter = false;
  for (size_t i = dot + 1; i < fontPath.size(); ++i) {
    const char c = fontPath[i];
    if (c >= 'a' && c <= 'z') return false;
    letter = letter || (c >= 'A' && c <= 'Z');
  }
  // At least one capital is needed, so ".PFB" counts but ".Pfb" and ".001" do not.
  return letter;
}

std::string ExtensionLike(const std::string& fontPath, const char* extension) {
  std::string out = std::string(".") + extension;
  const bool upper = UpperCaseExtension(fontPath);
  for (char& c : out) c = upper ? char(std::toupper(static_cast<unsigned char>(c)))
                                : char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Makes a font or family name usable as one path level: "A/B" becomes "A_B", while bytes from 0x80
// up stay, which keeps UTF-8 names whole. An empty name stays empty.
std::string SafePathComponent(const std::string& name) {
  if (name == "." || name == "..") return "_";
  std::string out = name;
  for (char& c : out) {
    const uint8 b = uint8(c);
    if (c == '/' || b < 0x20 || b == 0x7F) c = '_';
  }
  return out;
}

void MakeFolderLevels(const std::string& folder) {
  std::string path = folder;
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  // The closing slash lets the loop reach the last level too: "/a/b" makes "/a" and then "/a/b".
  path += '/';
  for (size_t i = 0; i < path.size(); ++i) {
    // A slash at the start is the root and names no level to make.
    if (path[i] != '/' || i == 0) continue;
    const std::string level = path.substr(0, i);
    if (!IsDirectory(level.c_str())) mkdir(level.c_str(), 0777);
  }
}

bool PrepareOutputPath(CONVERT_RUN& run, const std::string& family, const std::string& folder,
                       const std::string& fileName, std::string* outPath, bool ask,
                       const char* extension) {
  // The extension is added after the cleaning, so a name of ".." becomes "_" plus the extension.
  const std::string file = SafePathComponent(fileName) + (extension ? extension : "");
  std::string dir = folder;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  if (run.Settings().SeparateFolders) {
    std::string shortName;
    ShortenName(&shortName, family, kFamilyFolderLength, false, false);
    // An empty family name keeps the output folder itself.
    if (!shortName.empty()) dir += SafePathComponent(shortName) + "/";
  }
  if (!dir.empty() && !IsDirectory(dir.c_str())) MakeFolderLevels(dir);
  *outPath = dir + file;
  // With ask false an existing file is accepted without a question; the folders have been made by
  // then in either case.
  if (!ask || !IsFile(outPath->c_str())) return true;
  if (run.existsAnswer == kExistsSkipAll) return false;
  if (run.existsAnswer == kExistsOverwriteAll) return true;
  std::string chosen;
  // Without anyone to ask, nothing is replaced.
  const int32 answer = run.ask ? run.ask->FileAlreadyExists(*outPath, &chosen) : kExistsSkip;
  // Kept for the next call: the two "all" answers are tested above before asking again, the others
  // lead to a new question.
  run.existsAnswer = answer;
  switch (answer) {
    case kExistsSaveAs:
      // A save-as without a name counts as a skip. A chosen path replaces the whole output path,
      // folder included.
      if (chosen.empty()) return false;
      *outPath = chosen;
      return true;
    case kExistsOverwrite:
    case kExistsOverwriteAll:
      return true;
    default:
      return false;
  }
}

const char* MacOutputExtension(const CONVERTER_SETTINGS& settings) {
  return settings.MacOutputFormat == 1 ? ".hqx" : ".bin";
}

MAC_OUTPUT_FILE::MAC_OUTPUT_FILE(const CONVERTER_SETTINGS& settings,
                                 const std::string& outputPath, bool suitcase)
    : outputPath_(outputPath), binHex_(settings.MacOutputFormat == 1), suitcase_(suitcase) {
  if (!binHex_) {
    // MacBinary is the final form, so it is written straight to the output path and there is
    // nothing to convert later.
    macBinaryPath_ = outputPath;
    return;
  }
  macBinaryPath_ = MakeTempFile("plm_bin_");
  // If no temporary file could be made, the path is empty and the flag stays false, which also
  // makes Finish fail.
  temporary_ = !macBinaryPath_.empty();
}

MAC_OUTPUT_FILE::~MAC_OUTPUT_FILE() { RemoveTemporary(); }

void MAC_OUTPUT_FILE::RemoveTemporary() {
  if (!temporary_) return;
  g_converterLog.WriteFormat(suitcase_ ? "+ Removing temp suitcase file: %s"
                                       : "+ Removing temp file: %s",
                             macBinaryPath_.c_str());
  unlink(macBinaryPath_.c_str());
  // Makes a second call do nothing, so Finish or Discard may run before the destructor.
  temporary_ = false;
}

bool MAC_OUTPUT_FILE::Finish() {
  if (!binHex_) {
    struct stat st;
    // The font writer has already written the output itself, so what is left is to see that a
    // regular file is there.
    return stat(macBinaryPath_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  if (!temporary_) return false;
  g_converterLog.Write("hqx encoding...");
  // The BinHex text names the file after the output's base name.
  std::string name = outputPath_.substr(outputPath_.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  // Only the last extension goes: "a.b.hqx" is named "a.b". A name whose only dot comes first is
  // kept.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  bool ok = false;
  {
    ATOMICFILE out(outputPath_);
    // Commit comes last in the chain and is reached only when the file opened and the encoding
    // returned 0.
    ok = out.IsOpen() &&
         EncodeBinHex(macBinaryPath_, BinHexWriteFd, intptr_t(out.Fd()), name.c_str()) == 0 &&
         out.Commit();
  }
  // The MacBinary copy has served its purpose whether or not the encoding worked.
  RemoveTemporary();
  return ok;
}

// Unlike the destructor, this also deletes a MacBinary file, which in that mode is the output
// itself.
void MAC_OUTPUT_FILE::Discard() {
  if (temporary_) {
    RemoveTemporary();
    return;
  }
  if (macBinaryPath_.empty()) return;
  g_converterLog.WriteFormat("+ Removing temp suitcase file: %s", macBinaryPath_.c_str());
  unlink(macBinaryPath_.c_str());
}

int32 SaveMacType1File(CONVERT_RUN& run, const DEST_FONT_ITEM& group, FONT* font,
                       const std::string& outputFolder, const std::string& fileName,
                       FOND_RECORD* family, MAC_FONT_FILE* suitcase, int16 style, bool cubic,
                       int16* nextResourceId, std::string* reason) {
  // Stores the text for the caller, if it wants one, and yields the failure code, so each failing
  // step is a single return.
  auto fail = [reason](const char* why) {
    if (reason) *reason = why;
    return kMacSaveFailed;
  };
  const CONVERTER_SETTINGS& settings = run.Settings();
  std::string path;
  if (!PrepareOutputPath(run, group.FamilyName(), outputFolder, fileName, &path, true,
                         MacOutputExtension(settings)))
    return kMacSaveSkipped;
  MAC_OUTPUT_FILE output(settings, path, false);
  if (!output.Ready()) return fail("no temporary file could be made");
  if (!SaveMacType1(font, output.MacBinaryPath(), family, style, group.multipleMaster, cubic,
                    nextResourceId))
    return fail("the printer font file could not be written");
  if (group.multipleMaster) {
    if (!run.writeMacMM) return fail("multiple-master Mac output is not available");
    // The multiple-master writer sets 0x0002 itself from the font's encoding, so the bit is
    // cleared first.
    const int16 fontClass = int16(group.styleClass & ~0x0002);
    if (run.writeMacMM(font, output.MacBinaryPath(), suitcase, style, uint16(group.familyFlags),
                       fontClass) != 0)
      return fail("the multiple-master families could not be written");
  } else {
    FONTMETRICS metrics(font, nullptr, false);
    SetMetricsEncoding(font, &metrics);
    // Here family must be a real record; the multiple-master branch above works on the suitcase
    // instead and makes its own records.
    LogKerningOutsideMacSet(family->SetWidthsFromFontMetrics(&metrics, style), group.FullName());
    family->RaiseLeadingFromFont(false, font);
    family->SetBoxFromFont(font, 0, style);
  }
  // Comes after the metrics and families, as the multiple-master step rewrites the MacBinary file
  // that is converted here.
  if (!output.Finish()) return fail("the BinHex file could not be written");
  return kMacSaveWritten;
}

}  // namespace cvt
