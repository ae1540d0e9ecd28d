#include "formats/truetype/ttf_reference.h"

namespace {

const TTPlatformEncoding kPlatformEncodings[kTTPlatformEncodingCount] = {
    {0, 0, 0, "Unicode", "Unicode 1.0"},
    {0, 1, 0, "Unicode", "Unicode 1.1"},
    {0, 2, 0, "Unicode", "ISO 10646:1993"},
    {0, 3, 0, "Unicode", "Unicode 2.0"},
    {1, 0, 0, "Macintosh", "Roman"},
    {1, 1, 0, "Macintosh", "Japanese"},
    {1, 2, 0, "Macintosh", "Chinese"},
    {1, 3, 0, "Macintosh", "Korean"},
    {1, 4, 0, "Macintosh", "Arabic"},
    {1, 5, 0, "Macintosh", "Hebrew"},
    {1, 6, 0, "Macintosh", "Greek"},
    {1, 7, 0, "Macintosh", "Russian"},
    {1, 8, 0, "Macintosh", "RSymbol"},
    {1, 9, 0, "Macintosh", "Devanagari"},
    {1, 10, 0, "Macintosh", "Gurmukhi"},
    {1, 11, 0, "Macintosh", "Gujarati"},
    {1, 12, 0, "Macintosh", "Oriya"},
    {1, 13, 0, "Macintosh", "Bengali"},
    {1, 14, 0, "Macintosh", "Tamil"},
    {1, 15, 0, "Macintosh", "Telugu"},
    {1, 16, 0, "Macintosh", "Kannada"},
    {1, 17, 0, "Macintosh", "Malayalam"},
    {1, 18, 0, "Macintosh", "Sinhalese"},
    {1, 19, 0, "Macintosh", "Burmese"},
    {1, 20, 0, "Macintosh", "Khmer"},
    {1, 21, 0, "Macintosh", "Thai"},
    {1, 22, 0, "Macintosh", "Laotian"},
    {1, 23, 0, "Macintosh", "Georgian"},
    {1, 24, 0, "Macintosh", "Armenian"},
    {1, 25, 0, "Macintosh", "Maldivian"},
    {1, 26, 0, "Macintosh", "Tibetan"},
    {1, 27, 0, "Macintosh", "Mongolian"},
    {1, 28, 0, "Macintosh", "Geez"},
    {1, 29, 0, "Macintosh", "Slavic"},
    {1, 30, 0, "Macintosh", "Vietnamese"},
    {1, 31, 0, "Macintosh", "Sindhi"},
    {1, 32, 0, "Macintosh", "Uninterp"},
    {2, 0, 0, "ISO", "7-bit ASCII"},
    {2, 1, 0, "ISO", "ISO 10646"},
    {2, 2, 0, "ISO", "ISO 8859-1"},
    {3, 0, 4, "Microsoft", "Symbol"},
    {3, 1, 4, "Microsoft", "Unicode"},
    {3, 2, 2, "Microsoft", "ShiftJIS"},
    {3, 4, 4, "Microsoft", "PRC"},
    {3, 3, 4, "Microsoft", "Big5"},
    {3, 5, 2, "Microsoft", "Wansung"},
    {3, 6, 4, "Microsoft", "Johab"},
    {3, 10, 12, "Microsoft", "UCS4"},
};

const TTLanguage kLanguages[kTTLanguageCount] = {
    {1, 0, "Macintosh", "English"},     {1, 1, "Macintosh", "French"},
    {1, 2, "Macintosh", "German"},      {1, 3, "Macintosh", "Italian"},
    {1, 4, "Macintosh", "Dutch"},       {1, 5, "Macintosh", "Swedish"},
    {1, 6, "Macintosh", "Spanish"},     {1, 7, "Macintosh", "Danish"},
    {1, 8, "Macintosh", "Portuguese"},  {1, 9, "Macintosh", "Norwegian"},
    {1, 10, "Macintosh", "Hebrew"},     {1, 11, "Macintosh", "Japanese"},
    {1, 12, "Macintosh", "Arabic"},     {1, 13, "Macintosh", "Finnish"},
    {1, 14, "Macintosh", "Greek"},      {1, 15, "Macintosh", "Icelandic"},
    {1, 16, "Macintosh", "Maltese"},    {1, 17, "Macintosh", "Turkish"},
    {1, 18, "Macintosh", "Yugosalvian"}, {1, 19, "Macintosh", "Chinese"},
    {1, 20, "Macintosh", "Urdu"},       {1, 21, "Macintosh", "Hindi"},
    {1, 22, "Macintosh", "Thai"},
    {3, 1052, "Microsoft", "Albanian"},
    {3, 1069, "Microsoft", "Basque"},
    {3, 1059, "Microsoft", "Byelorussian"},
    {3, 1026, "Microsoft", "Bulgarian"},
    {3, 1027, "Microsoft", "Catalan"},
    {3, 1050, "Microsoft", "Croatian"},
    {3, 1029, "Microsoft", "Czech"},
    {3, 1030, "Microsoft", "Danish"},
    {3, 1043, "Microsoft", "Dutch (Standard)"},
    {3, 2067, "Microsoft", "Dutch (Flemish)"},
    {3, 1033, "Microsoft", "English (American)"},
    {3, 2057, "Microsoft", "English (British)"},
    {3, 3081, "Microsoft", "English (Australian)"},
    {3, 4105, "Microsoft", "English (Canadian)"},
    {3, 5129, "Microsoft", "English (New Zealand)"},
    {3, 6153, "Microsoft", "English (Ireland)"},
    {3, 1061, "Microsoft", "Estonian"},
    {3, 1035, "Microsoft", "Finnish"},
    {3, 1036, "Microsoft", "French (Standard)"},
    {3, 2060, "Microsoft", "French (Belgian)"},
    {3, 3084, "Microsoft", "French (Canadian)"},
    {3, 4108, "Microsoft", "French (Swiss)"},
    {3, 5132, "Microsoft", "French (Luxembourg)"},
    {3, 1031, "Microsoft", "German (Standard)"},
    {3, 2055, "Microsoft", "German (Swiss)"},
    {3, 3079, "Microsoft", "German (Austrian)"},
    {3, 4103, "Microsoft", "German (Luxembourg)"},
    {3, 5127, "Microsoft", "German (Liechtenstein)"},
    {3, 1032, "Microsoft", "Greek"},
    {3, 1038, "Microsoft", "Hungarian"},
    {3, 1039, "Microsoft", "Icelandic"},
    {3, 1040, "Microsoft", "Italian (Standard)"},
    {3, 2064, "Microsoft", "Italian (Swiss)"},
    {3, 1062, "Microsoft", "Latvian"},
    {3, 1063, "Microsoft", "Lithuanian"},
    {3, 1071, "Microsoft", "Macedonian"},
    {3, 1044, "Microsoft", "Norwegian (Bokmal)"},
    {3, 2068, "Microsoft", "Norwegian (Nynorsk)"},
    {3, 1045, "Microsoft", "Polish"},
    {3, 1046, "Microsoft", "Portuguese (Brazilian)"},
    {3, 2070, "Microsoft", "Portuguese (Standard)"},
    {3, 1048, "Microsoft", "Romanian"},
    {3, 1049, "Microsoft", "Russian"},
    {3, 1051, "Microsoft", "Slovak"},
    {3, 1060, "Microsoft", "Slovenian"},
    {3, 1034, "Microsoft", "Spanish (Traditional Sort)"},
    {3, 2058, "Microsoft", "Spanish (Mexican)"},
    {3, 3082, "Microsoft", "Spanish (Modern Sort)"},
    {3, 1053, "Microsoft", "Swedish"},
    {3, 1055, "Microsoft", "Turkish"},
    {3, 1058, "Microsoft", "Ukrainian"},
    {3, 1041, "Microsoft", "Japanese"},
    {3, 1028, "Microsoft", "Chinese Taiwan"},
    {3, 2052, "Microsoft", "Chinese PRC"},
    {3, 3076, "Microsoft", "Chinese Hong-Kong"},
    {3, 4100, "Microsoft", "Chinese Singapore"},
    {3, 5124, "Microsoft", "Chinese Macau"},
    {3, 1042, "Microsoft", "Korean"},
};

const TTUnicodeRange kRanges[kTTUnicodeRangeCount] = {
    {0, 0x0000, 0x007F, "Basic Latin"},
    {1, 0x0080, 0x00FF, "Latin-1 Supplement"},
    {2, 0x0100, 0x017F, "Latin Extended-A"},
    {3, 0x0180, 0x024F, "Latin Extended-B"},
    {4, 0x0250, 0x02AF, "IPA Extensions"},
    {5, 0x02B0, 0x02FF, "Spacing Modifier Letters"},
    {6, 0x0300, 0x036F, "Combining Diacritical Marks"},
    {7, 0x0370, 0x03FF, "Greek"},
    {9, 0x0400, 0x04FF, "Cyrillic"},
    {10, 0x0530, 0x058F, "Armenian"},
    {11, 0x0590, 0x05FF, "Hebrew"},
    {13, 0x0600, 0x06FF, "Arabic"},
    {15, 0x0900, 0x097F, "Devanagari"},
    {16, 0x0980, 0x09FF, "Bengali"},
    {17, 0x0A00, 0x0A7F, "Gurmukhi"},
    {18, 0x0A80, 0x0AFF, "Gujarati"},
    {19, 0x0B00, 0x0B7F, "Oriya"},
    {20, 0x0B80, 0x0BFF, "Tamil"},
    {21, 0x0C00, 0x0C7F, "Telugu"},
    {22, 0x0C80, 0x0CFF, "Kannada"},
    {23, 0x0D00, 0x0D7F, "Malayalam"},
    {24, 0x0E00, 0x0E7F, "Thai"},
    {25, 0x0E80, 0x0EFF, "Lao"},
    {26, 0x10A0, 0x10FF, "Georgian"},
    {28, 0x1100, 0x11FF, "Hangul Jamo"},
    {29, 0x1E00, 0x1EFF, "Latin Extended Additional"},
    {30, 0x1F00, 0x1FFF, "Greek Extended"},
    {31, 0x2000, 0x206F, "General Punctuation"},
    {32, 0x2070, 0x209F, "Superscripts and Subscripts"},
    {33, 0x20A0, 0x20CF, "Currency Symbols"},
    {34, 0x20D0, 0x20FF, "Combining Marks for Symbols"},
    {35, 0x2100, 0x214F, "Letterlike Symbols"},
    {36, 0x2150, 0x218F, "Number Forms"},
    {37, 0x2190, 0x21FF, "Arrows"},
    {38, 0x2200, 0x22FF, "Mathematical Operators"},
    {39, 0x2300, 0x23FF, "Miscellaneous Technical"},
    {40, 0x2400, 0x243F, "Control Pictures"},
    {41, 0x2440, 0x245F, "Optical Character Recognition"},
    {42, 0x2460, 0x24FF, "Enclosed Alphanumerics"},
    {43, 0x2500, 0x257F, "Box Drawing"},
    {44, 0x2580, 0x259F, "Block Elements"},
    {45, 0x25A0, 0x25FF, "Geometric Shapes"},
    {46, 0x2600, 0x26FF, "Miscellaneous Symbols"},
    {47, 0x2700, 0x27BF, "Dingbats"},
    {48, 0x3000, 0x303F, "CJK Symbols and Punctuation"},
    {49, 0x3040, 0x309F, "Hiragana"},
    {50, 0x30A0, 0x30FF, "Katakana"},
    {51, 0x3100, 0x312F, "Bopomofo"},
    {52, 0x3130, 0x318F, "Hangul Compatibility Jamo"},
    {51, 0x31A0, 0x31BF, "Bopomofo Extended"},
    {54, 0x3200, 0x32FF, "Enclosed CJK Letters and Months"},
    {55, 0x3300, 0x33FF, "CJK Compatibility"},
    {56, 0x3400, 0x4DFF, "Hangul"},
    {57, 0xFFFF, 0xFFFF, "Non-Plane 0"},
    {59, 0x4E00, 0x9FFF, "CJK Unified Ideographs"},
    {60, 0xE000, 0xF8FF, "Private Use"},
    {61, 0xF900, 0xFAFF, "CJK Compatibility Ideographs"},
    {62, 0xFB00, 0xFB4F, "Alphabetic Presentation Forms"},
    {63, 0xFB50, 0xFDFF, "Arabic Presentation Forms-A"},
    {64, 0xFE20, 0xFE2F, "Combining Half Marks"},
    {65, 0xFE30, 0xFE4F, "CJK Compatibility Forms"},
    {66, 0xFE50, 0xFE6F, "Small Form Variants"},
    {67, 0xFE70, 0xFEFE, "Arabic Presentation Forms-B"},
    {68, 0xFF00, 0xFFEF, "Halfwidth and Fullwidth Forms"},
    {69, 0xFEFF, 0xFEFF, "Specials"},
    {70, 0x0F00, 0x0FFF, "Tibetan"},
    {71, 0x0700, 0x074F, "Syriac"},
    {72, 0x0780, 0x07BF, "Thaana"},
    {73, 0x0D80, 0x0DFF, "Sinhala"},
    {74, 0x1000, 0x109F, "Myanmar "},
    {75, 0x1200, 0x137F, "Ethiopic"},
    {76, 0x13A0, 0x13FF, "Cherokee"},
    {77, 0x1400, 0x167F, "Unified Canadian Aboriginal Syllabics"},
    {78, 0x1680, 0x169F, "Ogham"},
    {79, 0x16A0, 0x16FF, "Runic"},
    {80, 0x1780, 0x17FF, "Khmer"},
    {81, 0x1800, 0x18AF, "Mongolian"},
    {82, 0x2800, 0x28FF, "Braille Patterns"},
    {83, 0xA000, 0xA4CF, "Yi Syllables"},
    {84, 0x1700, 0x177F, "Tagalog, Hanunoo, Buhid, Tagbanwa"},
    {91, 0xFE00, 0xFE0F, "Variation Selectors"},
    {-1, 0xFFFE, 0xFFFF, "Reserved"},
};

// Code page 1252 for 0x80..0x9F; the undefined bytes map to themselves.
const uint16 kWin1252High[32] = {
    0x0080, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x008E, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178};

}  // namespace

const TTPlatformEncoding* GetPlatformEncoding(int32 position) {
  return position >= 0 && position < kTTPlatformEncodingCount ? &kPlatformEncodings[position]
                                                               : nullptr;
}

int32 FindPlatformEncoding(int32 platformID, int32 encodingID) {
  for (int32 i = 0; i < kTTPlatformEncodingCount; ++i)
    if (kPlatformEncodings[i].platformID == int16(platformID) &&
        kPlatformEncodings[i].encodingID == int16(encodingID))
      return i;
  return -1;
}

const TTLanguage* GetLanguage(int32 position) {
  return position >= 0 && position < kTTLanguageCount ? &kLanguages[position] : nullptr;
}

const TTUnicodeRange* GetUnicodeRange(int32 position) {
  return position >= 0 && position < kTTUnicodeRangeCount ? &kRanges[position] : nullptr;
}

uint16 WinAnsiToUnicode(uint8 code) {
  return code >= 0x80 && code <= 0x9F ? kWin1252High[code - 0x80] : code;
}

int32 FindWinAnsiCode(int32 unicode) {
  const uint16 u = uint16(unicode);
  for (int32 b = 0; b < 256; ++b)
    if (WinAnsiToUnicode(uint8(b)) == u) return b;
  return -1;
}
