// Blend Fonts: two fonts combined glyph by glyph. Blending interpolates (or
// extrapolates) every glyph both fonts name alike into a new font or into an
// existing single-master font; the multiple-master mode builds a new font of
// one axis whose master 0 holds the first font's glyph and master 1 the
// second font's.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FONT;

struct BLEND_FONTS_SETTINGS {
  int mode = 0;        // 0 blend, 1 build the multiple-master font
  int amount1 = 50;    // percent, x and the advance
  int amount2 = 50;    // percent, y, when not uniform
  int uniform = 1;
  int doNotInterpolateCompatible = 1;
  std::string axisName = "Weight";
};

struct BLEND_FONTS_RESULT {
  std::unique_ptr<FONT> created;  // the new font for the caller, or null
  FONT* destination = nullptr;
  // Some glyph could not be matched: its outline was not blended (an
  // existing destination glyph keeps its outline).
  bool unmatched = false;
  int blended = 0;  // glyphs written
};

// Blends f1 with f2 into destination (null, or any font in the
// multiple-master mode: a new font). filter, when given, holds one flag per
// destination glyph: only glyphs whose flag is set change. progress is
// called with the glyph index after each outline glyph and each glyph
// skipped for lack of a name or partner; false stops the loop (the work done
// stays, component references are still resolved).
BLEND_FONTS_RESULT BlendFonts(const FONT* f1, const FONT* f2, FONT* destination,
                              const BLEND_FONTS_SETTINGS& settings, const std::vector<bool>* filter,
                              const std::function<bool(int)>& progress);

// The display name of a font in the dialogs' lists: its font name, else its
// full name, else its family name, else "<problem with this font>".
std::string FontDisplayName(const FONT* font);
