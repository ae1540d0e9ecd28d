// The class settings of the Kerning Assistance: which glyph classes kern on
// the left or the right side of a pair, kept in the font's kerning block and
// in .kvk files, imported from .keq equivalence files; the expansion of key
// glyph kerning into glyph pairs and the kern feature text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/base.h"

class FONT;
class GLYPHSET_SNAPSHOT;

struct KERNCLASSITEM {
  int16 value = 0;     // reserved value, carried through the settings
  int32 left = 0;      // left kerning class (its row in the left list is checked)
  int32 right = 0;     // right kerning class
  int32 key = -1;      // key glyph index, -1 without one
  int32 rightMark = 0;
  int32 leftMark = 0;
  int32 listed = 0;    // the class has rows in the two lists
};

struct KERNTRIPLE {
  int32 left, right;
  int16 value;
};

// Asks the user: first and second text line, OK and Cancel captions; true
// for OK.
using KERNCONFIRM = std::function<bool(const std::string& first, const std::string& second,
                                       const std::string& ok, const std::string& cancel)>;

class KERNASSIST {
 public:
  FONT* font = nullptr;
  int master = 0;
  std::vector<KERNCLASSITEM> items;  // by class index

  // Items for every class of the font; listed are the classes whose name
  // starts with "_" and whose key glyph names a glyph of the font.
  void Build();
  KERNCLASSITEM& Item(int32 i);

  // The font's kerning block.
  void LoadClassSettings();
  void StoreClassSettings();

  // Expansion: the sorted triples without duplicates, the counts of pairs
  // that would change and be new, then (after consent) the writing. Returns
  // the number of pairs written; changed glyphs go to the snapshot first.
  std::vector<KERNTRIPLE> CollectTriples() const;
  void CountTriples(const std::vector<KERNTRIPLE>& triples, int* changed, int* added) const;
  int ExpandClassKerning(const KERNCONFIRM& confirm, GLYPHSET_SNAPSHOT* undo,
                         std::vector<int32>* changedGlyphs);

  // The kern feature text (CR line ends) and storing it in the font's
  // layout data; false when nothing was stored.
  std::string KernFeatureText() const;
  bool BuildKernFeature(const KERNCONFIRM& confirm);

  // Files: .kvk written and read; a path ending in ".keq" (any case) is
  // imported as an equivalence file. False when nothing was read or written
  // (the system's reason for a failed write in *error; the old file stays).
  bool WriteSettingsFile(const char* path, int* error = nullptr);
  bool ReadSettingsFile(const char* path);
  bool ReadSettingsBytes(const std::vector<uint8>& bytes);
  bool ImportEquivalence(const std::vector<uint8>& bytes);
  std::string SettingsText();

 private:
  bool IsLeftKey(int32 g) const;
  bool IsRightKey(int32 g) const;
  std::vector<int32> Members(int32 cls) const;
  void DropUnlistedFlags();
};
