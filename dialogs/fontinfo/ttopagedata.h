// What the Font Info pages that name a font hold between loading a font and
// storing it back, and what their buttons compute, without any widget: the
// pages bind these fields to their controls and call these operations, so
// every rule can be checked on a FONT alone.
//
// Texts are code page 1252 bytes, as the FONT holds them; the pages convert
// them at the controls. Each Load and Store does nothing for a null font.
#pragma once

#include <cstdint>
#include <string>

#include "model/base.h"

class FONT;

namespace fontinfo {

// The current local year (the copyright and version pages show it for a
// font without one).
uint32 CurrentYear();

// The weight and width lists of the key names page, in list order.
constexpr int kWeightItemCount = 19;
constexpr int kWidthItemCount = 10;
extern const char* const kWeightItems[kWeightItemCount];
extern const char* const kWidthItems[kWidthItemCount];
// The first item that begins with the text, case-insensitively (an empty
// text matches the first item); -1 when none does.
int FindListPrefix(const char* const* items, int count, const std::string& text);

// "Basic set of font names".
struct KEYNAMES {
  std::string family, style, fontName, fullName, menuName, fondName;
  std::string weight, width;
  std::string weightCode;  // the field's text: "%d", or empty for none
  bool weightCodeEnabled = true;
  bool italic = false, bold = false;
  bool underscored = false, outline = false, negative = false, strikethrough = false;
  int masters = 1;  // of the font loaded: menu names are shorter for several

  void Load(const FONT* font);
  void Store(FONT* font) const;
  // The weight name typed or chosen: the weight code field follows it.
  void WeightChanged();
  // The style name from the width, weight and italic values.
  std::string BuildStyleName() const;
  void BuildNames();
  void CheckMenuName();
  int MenuNameLimit() const { return masters != 1 ? 7 : 30; }
  // font_style from the six flags.
  uint16 StyleFlags() const;
};

// "OpenType-specific font names".
struct OTNAMES {
  std::string prefFamily, prefStyle, macName;

  void Load(const FONT* font);
  void Store(FONT* font) const;
  // From the names the font holds (not the key names page's fields).
  void Build(const FONT* font);
  void Remove();
};

// "Font copyright information".
struct COPYRIGHT {
  std::string source, copyright, trademark, notice;
  uint32 year = 0;
  // The year the page showed on loading, and whether the font had none
  // then: an untouched field keeps the font's 0 and its creation date.
  uint32 shownYear = 0;
  bool fontYearUnset = false;
  std::string fullName;  // the font's full name, else its font name

  void Load(const FONT* font);
  void Store(FONT* font) const;
  void BuildRecords();
};

// "Information about font designer".
struct DESIGNER {
  std::string designer, designerUrl, vendorUrl;
  void Load(const FONT* font);
  void Store(FONT* font) const;
};

// "License information".
struct LICENSE {
  std::string license, licenseUrl;
  void Load(const FONT* font);
  void Store(FONT* font) const;
};

// "Font version and revision information".
struct VERSION {
  uint32 major = 1, minor = 0;
  std::string complete, ttVersion;
  uint32 fontYear = 0;

  void Load(const FONT* font);
  void Store(FONT* font) const;
  // "%0.3u.%0.3u" of the two numbers as the fields hold them (read as
  // signed, as typed).
  static std::string CompleteText(int32 major, int32 minor);
  // The TrueType version record from the numbers and the font's year.
  void Auto();
};

// "Font note".
struct NOTE {
  std::string note;
  void Load(const FONT* font);
  void Store(FONT* font) const;
};

// Only web and mail addresses are handed to the desktop: a name record or
// a field may hold a path or a program, which must never be opened.
bool IsOpenableAddress(const std::string& text);

}  // namespace fontinfo
