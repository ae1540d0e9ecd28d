// MAC_FONT_FILE: a Mac font suitcase as a list of family records. It reads
// every 'FOND' of an existing Mac file, or creates a new suitcase, takes
// the family records the Mac output builds and writes them as 'FOND'
// resources with their final ids, after fitting the widths of the family's
// bitmap fonts to the family's fractional widths.
//
// It also holds the template bitmap font: 'NFNT' 1024 of the program's
// template Mac file "files/dummy.bin", given to PostScript families that get
// no strikes of their own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "converter/formats/fondrecord.h"
#include "converter/formats/macfile.h"

class MAC_FONT_FILE {
 public:
  // Loads the template 'NFNT' once per run; status -1 (and a log line) when
  // the template has none.
  MAC_FONT_FILE();
  // Opens the path read-only (or takes over the given Mac file) and reads
  // its families; status -1 when it cannot be opened.
  MAC_FONT_FILE(const std::string& path, std::unique_ptr<MAC_FILE> file);
  // Closes (and so writes) a created file.
  ~MAC_FONT_FILE();
  MAC_FONT_FILE(const MAC_FONT_FILE&) = delete;
  MAC_FONT_FILE& operator=(const MAC_FONT_FILE&) = delete;

  void Create(const std::string& path, const std::string& macName);
  void Write(const char* path, bool noFit);
  void ReadFONDs(MAC_FILE* file);
  void FitBitmapWidths(FOND_RECORD* record);
  // Takes a copy of a built record (FOND_RECORD::Assign) into records, with
  // this file's resource map and path.
  FOND_RECORD* AddRecord(FOND_RECORD& built);
  RESOURCE_MAP* Map() { return macFile ? macFile->GetResourceMap() : nullptr; }

  // The template 'NFNT' (empty when it could not be had).
  static const std::vector<uint8>& TemplateNFNT();

  int16 status = 0;
  std::string path;
  std::unique_ptr<MAC_FILE> macFile;
  std::vector<std::unique_ptr<FOND_RECORD>> records;
  bool closeOnExit = false;
};
