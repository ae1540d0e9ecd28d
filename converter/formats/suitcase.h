// SUITCASE: a Mac font suitcase opened as a source: its families and, per
// family, one entry per PostScript font (with the printer font file that
// holds its outlines, when it can be found beside the suitcase or in another
// section of the same BinHex archive) and one per TrueType font.
//
// The 'FOND' resources are hostile input: every table and counted string
// is bounded by the resource, and styles whose index bytes or suffix
// numbers point outside the style-name strings are skipped. The reading is
// linear in the resources' size; the printer font search prepares each
// section of an archive once per suitcase read.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "converter/formats/macfile.h"

struct SUITCASE_FONT {
  bool isPostScript = false;
  std::string filePath;   // PostScript: the expected printer font path; TrueType: the suitcase
  int16 resourceId = -1;  // the 'sfnt' id; -1 for PostScript entries
  int16 style = 0;
  bool lwfnFound = false;
  std::string lwfnPath;
  int32 lwfnSection = 0;
  std::string fontName;
  int16 fondId = 0;
};

struct SUITCASE_FAMILY {
  std::string name;
  std::string fondName;
  int16 fondId = 0;
  std::vector<SUITCASE_FONT> fonts;

  // From the last font to the first. byName: PostScript entries whose font
  // name equals text, or whose expected file's name is the abbreviation of
  // text. Otherwise TrueType entries whose 'sfnt' resource id is key.
  int FindFont(const std::string& text, int key, bool byName) const;
};

// Prepared MacBinary forms of (path, section), kept while a suitcase is
// read so that the search for each printer font does not decode an archive
// again. Temporary files are removed (and logged) when the cache goes.
class PREPARED_FILES {
 public:
  struct ENTRY {
    std::string path;  // empty: nothing usable
    bool temporary = false;
    bool more = false;
    bool examined = false;
    std::string fontName;  // of a printer font file, once examined
  };
  ~PREPARED_FILES();
  ENTRY& Get(const std::string& path, int section);

 private:
  std::map<std::pair<std::string, int>, ENTRY> entries_;
};

class SUITCASE {
 public:
  // folder: where printer font files are looked for (null: the path's);
  // prepared: an already prepared MacBinary form of the path (null: made
  // here).
  // shared: prepared files kept by the caller across several reads (null:
  // kept for this read only).
  SUITCASE(const std::string& path, int section, const char* folder, const char* prepared,
           PREPARED_FILES* shared = nullptr);
  ~SUITCASE();
  SUITCASE(const SUITCASE&) = delete;
  SUITCASE& operator=(const SUITCASE&) = delete;

  void Read(MAC_FILE* file, const std::string& folder, PREPARED_FILES* shared = nullptr);
  // From the last family to the first; -1 when none.
  int FindFamily(const std::string& name) const;

  int32 status = -1;
  std::string path;
  int32 section = 0;
  std::unique_ptr<MAC_FILE> macFile;
  std::string preparedPath;
  int32 tempCreated = 0;
  std::vector<SUITCASE_FAMILY> families;
  bool isOpen = false;

 private:
  bool FindLWFN(SUITCASE_FONT* font, PREPARED_FILES* cache) const;
  int FamilyFor(const std::string& name, int16 fondId, const std::string& fondName);
};
