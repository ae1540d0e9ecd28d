// The macro categories and the menu command ids of the macros that context
// menus offer: ids every window computes alike, whether or not the
// scripting host is there (the catalogue itself is
// scripting/host/macrolist.h).
#pragma once

#include "model/base.h"

// The categories, in the order names are matched.
enum : int {
  MACRO_INIT = 0,
  MACRO_DONE = 1,
  MACRO_OPEN = 2,
  MACRO_SAVE = 3,
  MACRO_GLYPH = 100,
  MACRO_FONT = 150,
  MACRO_METRICS = 200,
  MACRO_NODE = 400,
  MACRO_HINT = 450,
  MACRO_SELECTION = 500,
  MACRO_GUIDE = 250,
  MACRO_BITMAP = 300,
  MACRO_COMPONENT = 350,
  MACRO_TTH = 550,
  MACRO_FONTSLIST = 600,
  MACRO_TOOL = 2000,
  MACRO_PREVIEW = 2100,
};

struct MACRO_CATEGORY {
  const char* name;
  int32 id;
};
inline constexpr MACRO_CATEGORY kMacroCategories[] = {
    {"Init", MACRO_INIT},           {"Done", MACRO_DONE},       {"Open", MACRO_OPEN},
    {"Save", MACRO_SAVE},           {"Glyph", MACRO_GLYPH},     {"Font", MACRO_FONT},
    {"Metrics", MACRO_METRICS},     {"Node", MACRO_NODE},       {"Hint", MACRO_HINT},
    {"Selection", MACRO_SELECTION}, {"Guide", MACRO_GUIDE},     {"Bitmap", MACRO_BITMAP},
    {"Component", MACRO_COMPONENT}, {"TTH", MACRO_TTH},         {"FontsList", MACRO_FONTSLIST},
    {"Tool", MACRO_TOOL},           {"Preview", MACRO_PREVIEW},
};
inline constexpr int kMacroCategoryCount = int(sizeof kMacroCategories / sizeof kMacroCategories[0]);

// Menu command ids of the macros in context menus. Ranks 0-49 of a category
// take 11000 + category + rank; later ones a block of their own
// (kMacroOverflowFirst + category position x 300 + rank - 50, ranks below
// 350), which no category and no command uses. -1 for a rank out of reach.
constexpr int kMacroMenuFirst = 11000;
constexpr int kMacroOverflowFirst = 14200;
inline constexpr int kMacroOverflowStride = 300;
inline constexpr int kMacroDirectRanks = 50;

// A category's position in kMacroCategories, or -1.
inline int MacroCategoryPosition(int32 category) {
  for (int i = 0; i < kMacroCategoryCount; i++)
    if (kMacroCategories[i].id == category) return i;
  return -1;
}

inline int MacroMenuId(int32 category, int32 rank) {
  const int position = MacroCategoryPosition(category);
  if (position < 0 || rank < 0) return -1;
  if (rank < kMacroDirectRanks) return kMacroMenuFirst + category + rank;
  if (rank - kMacroDirectRanks >= kMacroOverflowStride) return -1;
  return kMacroOverflowFirst + position * kMacroOverflowStride + (rank - kMacroDirectRanks);
}
// The rank of a macro menu id of the category; -1 when the id is none of
// that category's.
inline int32 MacroRankOfMenuId(int32 category, int id) {
  const int position = MacroCategoryPosition(category);
  if (position < 0) return -1;
  const int direct = id - kMacroMenuFirst - category;
  if (direct >= 0 && direct < kMacroDirectRanks) return direct;
  const int k = id - kMacroOverflowFirst - position * kMacroOverflowStride;
  return k >= 0 && k < kMacroOverflowStride ? kMacroDirectRanks + k : -1;
}
// Whether an id lies in either block of macro menu ids.
inline bool IsMacroMenuId(int id) {
  return (id >= kMacroMenuFirst && id < kMacroMenuFirst + MACRO_PREVIEW + kMacroDirectRanks) ||
         (id >= kMacroOverflowFirst &&
          id < kMacroOverflowFirst + kMacroCategoryCount * kMacroOverflowStride);
}
