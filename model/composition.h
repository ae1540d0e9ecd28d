// Building glyphs out of other glyphs of the same font: composition recipes
// (FONT::GenerateGlyph), adding components (FONT::AddComponent) and finding a
// glyph by its shape (FONT::FindGlyphWithShape).
//
// A recipe names glyphs separated by "+" (an accent follows), "_" (a further
// ligature part follows), "%" (the result is decomposed) and "=" (the new
// glyph's name follows). Directly after "+" the modifiers "<" (align left
// edges), ">" (align right edges), "|" (no horizontal shift), "^" (raise by
// cap height minus x height) and "~" (no vertical shift) may follow.
#pragma once

// Options of FONT::GenerateGlyph.
enum : int {
  kComposeLigatureComponents = 0x1,  // ligature parts as components, not outlines
};

// Flags of FONT::AddComponent.
enum : int {
  kAddComponentTestOnly = 0x2,  // only answer whether it can be done
  kAddComponentWidths = 0x4,    // the target also takes the base's advances
};

constexpr int kMaxRecipeLength = 255;
constexpr int kMaxRecipeNameLength = 127;
