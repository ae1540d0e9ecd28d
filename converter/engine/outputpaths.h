// Where a conversion writes: the output path of every file (the run's
// output folder, a folder per family with SeparateFolders, the file name
// and an extension), the folders made on the way, the File Already Exists
// question with its answer remembered for the run, and the packaging of Mac
// output files as MacBinary or, with MacOutputFormat 1, as BinHex made from
// a temporary MacBinary file.
//
// Names that come from font data (the family folder, file names made from
// font names) are made plain path components first: no font can make the
// converter write outside the chosen output folder.
#pragma once

#include <string>

#include "converter/engine/convertrun.h"
#include "converter/formats/fondrecord.h"
#include "platform/types.h"

class FONT;
class FOND_RECORD;
class MAC_FONT_FILE;

namespace cvt {

class DEST_FONT_ITEM;

// The extension given ("afm", no dot) in the case of the font file's own:
// upper case beside "NAME.PFB", lower case beside "name.bin" or a file of no
// extension, so that the files of one font share one case.
std::string ExtensionLike(const std::string& fontPath, const char* extension);
// Whether the font file's extension is upper case.
bool UpperCaseExtension(const std::string& fontPath);

// Says in the log how many of a font's kerning pairs the Mac family's table
// could not take (glyphs outside the Mac character set); nothing when it
// took them all.
void LogKerningOutsideMacSet(const FOND_RECORD::KERNCOUNTS& counts, const std::string& fontName);

// The longest family folder name of SeparateFolders.
inline constexpr int32 kFamilyFolderLength = 31;

// name as one path component: '/', NUL and control characters become '_',
// and "." or ".." becomes "_".
std::string SafePathComponent(const std::string& name);

// Makes the folder (ending with '/' or not) level by level from the left,
// each level that is not a directory yet; a level that cannot be made is
// passed over silently.
void MakeFolderLevels(const std::string& folder);

// The path of one output file into *outPath: folder (ending with '/'),
// with SeparateFolders the family name shortened to 31 characters and a
// '/', then the file name and the extension (none when null). Missing
// folders are made. With ask and a file already at the path, the File
// Already Exists answer decides (remembered for the run; Skip All and
// Overwrite All answer the rest of the run without asking). True to write,
// false to skip.
bool PrepareOutputPath(CONVERT_RUN& run, const std::string& family, const std::string& folder,
                       const std::string& fileName, std::string* outPath, bool ask,
                       const char* extension);

// ".hqx" for MacOutputFormat 1, else ".bin".
const char* MacOutputExtension(const CONVERTER_SETTINGS& settings);

// The MacBinary file of one Mac output file (a suitcase or a printer font
// file) at an output path that PrepareOutputPath granted: the output path
// itself, or with BinHex output a new "plm_bin_" file of the private
// temporary folder that Finish encodes into the output path.
class MAC_OUTPUT_FILE {
 public:
  MAC_OUTPUT_FILE(const CONVERTER_SETTINGS& settings, const std::string& outputPath,
                  bool suitcase);
  // Removes a temporary MacBinary file still there (with its log line).
  ~MAC_OUTPUT_FILE();
  MAC_OUTPUT_FILE(const MAC_OUTPUT_FILE&) = delete;
  MAC_OUTPUT_FILE& operator=(const MAC_OUTPUT_FILE&) = delete;

  // False when the temporary file could not be made.
  bool Ready() const { return !macBinaryPath_.empty(); }
  bool BinHex() const { return binHex_; }
  const std::string& MacBinaryPath() const { return macBinaryPath_; }
  const std::string& OutputPath() const { return outputPath_; }

  // After the MacBinary file is complete and closed. With BinHex output:
  // "hqx encoding...", the BinHex file put in place whole (an existing
  // file is replaced only by a complete one), then the temporary file
  // removed with "+ Removing temp file: %s" (printer font file) or
  // "+ Removing temp suitcase file: %s" (suitcase). True when the output
  // file stands.
  bool Finish();
  // Drops the MacBinary file (a suitcase that received no font), with
  // "+ Removing temp suitcase file: %s"; no BinHex file is made.
  void Discard();

 private:
  void RemoveTemporary();

  std::string outputPath_;
  std::string macBinaryPath_;
  bool binHex_ = false;
  bool suitcase_ = false;
  bool temporary_ = false;
};

// Results of SaveMacType1File.
enum : int32 {
  kMacSaveFailed = -1,
  kMacSaveSkipped = 0,
  kMacSaveWritten = 1,
};

// One Mac Type 1 font as its own printer font file beside the suitcase:
// the path (group's family name, output folder, file name, asking, the
// output format's extension), the printer font file and its strikes
// (SaveMacType1), then for a multiple-master group the multiple-master
// output (run.writeMacMM) with the group's family flags and style-mapping
// class without bit 0x0002, or for one master the style's widths,
// kerning, family metrics and box in the family record; with BinHex
// output the BinHex file. nextResourceId is the suitcase's resource id
// counter. *reason (may be null) tells why it failed.
int32 SaveMacType1File(CONVERT_RUN& run, const DEST_FONT_ITEM& group, FONT* font,
                       const std::string& outputFolder, const std::string& fileName,
                       FOND_RECORD* family, MAC_FONT_FILE* suitcase, int16 style, bool cubic,
                       int16* nextResourceId, std::string* reason);

}  // namespace cvt
