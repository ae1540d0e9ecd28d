// The class settings of the Metrics Assistance: which sidebearings or width
// of a class's key glyph its members take, with an adjustment; kept in the
// font's metrics block and in .kvm files, imported from .meq equivalence
// files; and Applying them to the members' glyphs.
#pragma once

#include <string>
#include <vector>

#include "model/base.h"

class FONT;
class GLYPHSET_SNAPSHOT;

struct METRICSCLASSITEM {
  int32 left = 0, right = 0, width = 0;  // copy the left/right sidebearing, the width
  int32 value = 0;                       // the adjustment
  int16 storedCheck = 0;                 // the row's check as last stored or read
  int16 mode = 0;                        // 0 font units, other values a percentage
  int32 sortMark = 0;
  // The row: listed classes have one; checked is its check box.
  int32 listed = 0;
  int32 checked = 0;
};

class METRICSASSIST {
 public:
  FONT* font = nullptr;
  int master = 0;
  bool measureLine = false;            // measure where the measurement line crosses
  std::vector<METRICSCLASSITEM> items;  // by class index
  std::vector<int32> rows;             // class indices in list order

  // Items for every class; rows for those whose name starts with "_" and
  // whose key glyph names a glyph of the font.
  void Build();
  METRICSCLASSITEM& Item(int32 i);
  // The flags number of an item: mode + 1 in the low two bits, plus the
  // parts it copies.
  enum : int32 { kFlagsModeBits = 3, kFlagsLeft = 1024, kFlagsRight = 2048, kFlagsWidth = 4096 };
  static int32 FlagsOf(const METRICSCLASSITEM& it);
  static void SetFromFlags(METRICSCLASSITEM* it, int32 flags);
  // Rows with a sort mark first (stable).
  void SortRows();
  void Deselect();

  void LoadClassSettings();
  void StoreClassSettings();

  bool WriteSettingsFile(const char* path, int* error = nullptr);
  std::string SettingsText();
  bool ReadSettingsFile(const char* path);
  bool ReadSettingsBytes(const std::vector<uint8>& bytes);
  bool ImportEquivalence(const std::vector<uint8>& bytes);

  // The key glyph's reference metrics, adjusted (L', R', A'); false when
  // the class has no key glyph of the font.
  bool TargetMetrics(int32 cls, int* left, int* right, int* advance);
  // Applies every checked row at the master; returns the changed glyphs in
  // order. Each is remembered in the snapshot before it changes.
  std::vector<int32> ApplyMetrics(GLYPHSET_SNAPSHOT* undo);

 private:
  void TakeEntry(const std::string& name, int32 value, int32 flags, int32 check);
  int32 AppendRow(int32 cls);
};

// The character codes of an equivalence file's character list, read from
// just after its '(' (blanks and '(' skipped, ')' ends the list, an
// apostrophe or backslash quotes the next byte, '-' makes a range).
std::vector<int32> ParseCharacterList(const std::string& list);
