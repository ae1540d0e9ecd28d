// The converter's two font trees and the state around them, without a
// window: fonts enter the source tree, each gets its destination font and
// group in the destination tree, and both rows are linked. The main window
// owns one CONVERTER_TREES, shows its trees and answers its questions
// through CONVERTER_ASK.
//
// Each row owns its item (SOURCE_FONT_ITEM or DEST_FONT_ITEM); an item's
// link holds the HTREEITEM of its row in the other tree. Texts are code
// page 1252 bytes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "converter/app/settings.h"
#include "converter/controls/treelist.h"
#include "converter/engine/fontitems.h"

class PREPARED_FILES;
class TTF_FILE;

namespace cvt {

struct CONVERT_FAILURE;

// What the window answers.
class CONVERTER_ASK {
 public:
  virtual ~CONVERTER_ASK() = default;
  // The read-error report. Returns true when the report was closed with
  // OK; *dontShow is the state of its "Don't show this message" box.
  virtual bool ReportReadError(const std::string& title, const std::string& path,
                               const std::string& message, bool* dontShow) = 0;
  // The File Already Exists dialog for path: 0 Save As (*newPath gets the
  // path chosen), 1 Skip, 2 Skip All, 3 Overwrite, 4 Overwrite All.
  virtual int32 FileAlreadyExists(const std::string& path, std::string* newPath) = 0;
  // A message box with the program's title and an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // The fonts a Convert could not convert, once at its end (never empty).
  virtual void ReportFailures(const std::vector<CONVERT_FAILURE>& failures) = 0;
};

// Add error codes and the messages of the read-error report.
enum : int32 {
  kAddErrorNone = 0,
  kAddErrorTrueType = 2,
  kAddErrorType1 = 3,
  kAddErrorSuitcase = 4,
  kAddErrorCodepage = 5,
  kAddErrorMultipleMaster = 6,
  kAddErrorFormat = 7,
  kAddErrorRead = 8,
};
// The message of an add error code, empty for codes without one.
std::string AddErrorMessage(int32 code);

// The Mac printer-font name of a PostScript name, and whether two names
// match by it (without regard to case).
std::string ShortPSName(const std::string& name);
bool PSNamesMatch(const std::string& a, const std::string& b);
// The family name without trailing blanks and trailing "MM"s.
std::string TrimMMSuffix(const std::string& name);
// ASCII case folding on cp1252 bytes.
bool EqualNoCase(const std::string& a, const std::string& b);
// The pictures of the rows' image list: one per kind at the kind's number
// (0 to 8), the multiple-master Type 1 pictures in the places of 6 and 7.
enum : int {
  kIconPCMMType1 = 6,
  kIconMacMMType1 = 7,
};
// The icon of a row by kind and multiple-master flag.
int ItemIcon(int32 kind, bool multipleMaster);
// The destination kind of a value of the format list, -1 for none.
int32 DestinationKindOfFormat(int32 value);

class CONVERTER_TREES {
 public:
  explicit CONVERTER_TREES(CONVERTER_SETTINGS* settings = &g_converterSettings);
  ~CONVERTER_TREES();

  TREELIST_TREE& SourceTree() { return source_; }
  TREELIST_TREE& DestTree() { return dest_; }
  CONVERTER_SETTINGS& Settings() { return *settings_; }

  // The generator of 'FOND' ids (0 to 32767); the program's one by default.
  void SetRandom(std::function<int32()> random) { random_ = std::move(random); }
  // One draw of it (0 to 32767).
  int32 Random() const { return random_(); }
  void SetAsk(CONVERTER_ASK* ask) { ask_ = ask; }

  // State of the main window that adding and upkeep use.
  int32 identifierCounter = 0;
  int32 fontsAdded = 0;      // by the current add command
  int32 referenceCount = 0;  // unresolved printer-font references
  int32 busy = 0;
  bool converted = false;
  int32 addErrorCode = 0;
  bool showReadErrors = true;

  // Items of rows.
  SOURCE_FONT_ITEM* SourceItem(HTREEITEM row) const;
  DEST_FONT_ITEM* DestItem(HTREEITEM row) const;
  static HTREEITEM LinkRow(const FONT_ITEM* item);

  // ---- Adding source fonts ----
  // The per-file dispatch: false after an error of the Mac file layer.
  bool AddFile(const std::string& path);
  // Around a batch of AddFile calls: the MacBinary forms of Mac files are
  // prepared once per (path, section) for the whole batch, and their
  // temporary files removed at its end. Without a batch each AddFile is one.
  void BeginAddBatch();
  void EndAddBatch();
  int AddPCTrueTypeFile(const std::string& path, int32 section);
  int AddPCType1File(const std::string& path, int32 section);
  int AddNativeFile(const std::string& path, int32 section);
  int DescribeNativeFont(const std::string& path, std::unique_ptr<SOURCE_FONT_ITEM>* out);
  int DescribeTrueType(TTF_FILE* file, std::unique_ptr<SOURCE_FONT_ITEM>* out);
  int DescribeType1(const std::string& path, int32 section,
                    std::unique_ptr<SOURCE_FONT_ITEM>* out, bool mac,
                    const std::string& prepared);
  int AddMacFile(const std::string& path, int32 section, const std::string& prepared);
  int AddLWFNFile(const std::string& path, int32 section, const std::string& prepared);
  HTREEITEM FindOrAddSuitcaseItem(const std::string& path, int32 section,
                                  const SOURCE_FONT_ITEM* font);
  int MoveIntoSuitcase(const std::string& path, int32 section, HTREEITEM row, int32 fondId);
  int ResolvePlaceholder(HTREEITEM reference, const std::string& path, int32 section,
                         const std::string& prepared);
  int AttachToPlaceholder(const std::string& path, int32 section, const std::string& prepared);
  int AttachLWFNFile(const std::string& path);
  // Each name or the path may be null and then matches anything.
  HTREEITEM FindSourceItem(const std::string* family, const std::string* full,
                           const std::string* ps, int32 kind, const std::string* path,
                           int32 section) const;
  HTREEITEM FindRootReference(const std::string& psName) const;
  HTREEITEM FindPlaceholder(const std::string& psName) const;
  HTREEITEM FindSuitcaseFor(const std::string& psName) const;
  HTREEITEM AddSourceItem(const std::string& path, std::unique_ptr<SOURCE_FONT_ITEM> item,
                          HTREEITEM parent);
  // level: 0 top level, 1 children only, -1 both.
  HTREEITEM FindSourceFile(const std::string* path, int32 section, int32 kind, int level) const;

  // ---- Destination items ----
  HTREEITEM AddDestinationItem(SOURCE_FONT_ITEM* source, const std::string& sourcePath,
                               HTREEITEM sourceParent);
  int32 DefaultDestinationKind(int32 sourceKind) const;
  std::string MakeUniqueDestName(const std::string& base, int32 kind) const;
  void MakeUniqueSuitcaseName(HTREEITEM group);
  void SetDestFileName(DEST_FONT_ITEM* item) const;
  void SetDestinationKind(int32 kind, DEST_FONT_ITEM* item, DEST_FONT_ITEM* group) const;
  void ChangeDestinationKind(HTREEITEM row, int32 kind, DEST_FONT_ITEM* group);
  HTREEITEM FindDestItem(const std::string* name, int32 kind) const;
  int16 NewFondId() const;

  // ---- Upkeep of both trees ----
  void RemoveSourceRow(HTREEITEM row);
  bool RemoveDestRow(HTREEITEM row, bool keepItem);
  void DeleteSourceRow(HTREEITEM row);
  void DeleteDestRow(HTREEITEM row);
  void DeleteSelectedSources();
  void DeleteSelectedDests();
  void ClearAllRows();
  void SyncDestSelection();
  void SyncSourceSelection();
  bool SourceReady(HTREEITEM row) const;
  bool DestReady(HTREEITEM row) const;
  bool StyleConflict(HTREEITEM row) const;
  // Two Type 1 fonts of a Mac group whose printer font files would have
  // one name.
  bool NameConflict(HTREEITEM row) const;
  void UpdateDestColour(HTREEITEM row);
  void UpdateSourceColour(HTREEITEM row);
  bool AllItemsReady() const;
  void RefreshDestGroup(HTREEITEM row);
  HTREEITEM FindSourceRowById(int32 identifier) const;
  HTREEITEM FindDestRowById(int32 identifier) const;
  bool AllSourcesMultipleMaster(HTREEITEM row) const;
  int32 CommonKind(HTREEITEM row) const;

  // ---- Information texts ----
  struct ITEM_INFO {
    std::string source;  // cp1252 bytes
    std::string dest;
    uint32_t destColor = TREELIST_WINDOW_TEXT;
  };
  ITEM_INFO UpdateItemInfo() const;
  std::string SourceInfo(HTREEITEM row) const;
  std::string DestInfo(HTREEITEM row, uint32_t* color) const;

 private:
  void InsertMarks(TREELIST_TREE& tree, HTREEITEM row, int16 style);
  void ReportReadError(const std::string& path);

  bool AddFileSections(const std::string& path);
  // The prepared MacBinary path of (path, section) through the batch.
  std::string Prepared(const std::string& path, int32 section, bool* temporary, bool* more) const;

  CONVERTER_SETTINGS* settings_;
  std::unique_ptr<PREPARED_FILES> batch_;
  int batchDepth_ = 0;
  CONVERTER_ASK* ask_ = nullptr;
  std::function<int32()> random_;
  TREELIST_TREE source_;
  TREELIST_TREE dest_;
};

}  // namespace cvt
