// The Type 1 keyword table: the PostScript names, operators and comment words
// that the Type 1 reader recognises and the Type 1 writer emits. Every keyword
// has a fixed number from 1 to 88; readers dispatch on the number, writers ask
// for the text by number.
#pragma once

#include <string_view>

// Keyword numbers. The leading slash is part of a keyword: "/Private" is one,
// "Private" is not.
enum T1KEYWORD : int {
  T1KW_NONE = 0,
  T1KW_PRIVATE = 1,           // /Private
  T1KW_FONTINFO,              // /FontInfo
  T1KW_CHARSTRINGS,           // /CharStrings
  T1KW_FONTMATRIX,            // /FontMatrix
  T1KW_ENCODING,              // /Encoding
  T1KW_BLUEVALUES,            // /BlueValues
  T1KW_OTHERBLUES,            // /OtherBlues
  T1KW_FAMILYBLUES,           // /FamilyBlues
  T1KW_FAMILYOTHERBLUES,      // /FamilyOtherBlues
  T1KW_BLUESCALE,             // /BlueScale (10)
  T1KW_BLUESHIFT,             // /BlueShift
  T1KW_BLUEFUZZ,              // /BlueFuzz
  T1KW_STDHW,                 // /StdHW
  T1KW_STDVW,                 // /StdVW
  T1KW_STEMSNAPH,             // /StemSnapH
  T1KW_STEMSNAPV,             // /StemSnapV
  T1KW_FORCEBOLD,             // /ForceBold
  T1KW_LANGUAGEGROUP,         // /LanguageGroup
  T1KW_RNDSTEMUP,             // /RndStemUp
  T1KW_LENIV,                 // /lenIV (20)
  T1KW_MINFEATURE,            // /MinFeature
  T1KW_PASSWORD,              // /password
  T1KW_EXPANSIONFACTOR,       // /ExpansionFactor
  T1KW_UNIQUEID,              // /UniqueID
  T1KW_OTHERSUBRS,            // /OtherSubrs
  T1KW_SUBRS,                 // /Subrs
  T1KW_ERODE,                 // /Erode
  T1KW_RD,                    // /RD
  T1KW_ND,                    // /ND
  T1KW_NP,                    // /NP (30)
  T1KW_DASHBAR,               // /-|
  T1KW_BARDASH,               // /|-
  T1KW_BAR,                   // /|
  T1KW_FONTBBOX,              // /FontBBox
  T1KW_VERSION,               // /version
  T1KW_ITALICANGLE,           // /ItalicAngle
  T1KW_NOTICE,                // /Notice
  T1KW_FULLNAME,              // /FullName
  T1KW_FAMILYNAME,            // /FamilyName
  T1KW_WEIGHT,                // /Weight (40)
  T1KW_ISFIXEDPITCH,          // /isFixedPitch
  T1KW_UNDERLINEPOSITION,     // /UnderlinePosition
  T1KW_UNDERLINETHICKNESS,    // /UnderlineThickness
  T1KW_PAINTTYPE,             // /PaintType
  T1KW_FONTNAME,              // /FontName
  T1KW_END,                   // end
  T1KW_EEXEC,                 // eexec
  T1KW_DEF,                   // def
  T1KW_BLENDDESIGNPOSITIONS,  // /BlendDesignPositions
  T1KW_BLENDDESIGNMAP,        // /BlendDesignMap (50)
  T1KW_BLENDAXISTYPES,        // /BlendAxisTypes
  T1KW_WEIGHTVECTOR,          // /WeightVector
  T1KW_BLEND,                 // /Blend
  T1KW_FORCEBOLDTHRESHOLD,    // /ForceBoldThreshold
  T1KW_CDEVPROC,              // /CDevProc
  T1KW_CIDCOUNT,              // /CIDCount
  T1KW_CIDFONTNAME,           // /CIDFontName
  T1KW_CIDFONTTYPE,           // /CIDFontType
  T1KW_CIDFONTVERSION,        // /CIDFontVersion
  T1KW_CIDMAPOFFSET,          // /CIDMapOffset (60)
  T1KW_CIDSYSTEMINFO,         // /CIDSystemInfo
  T1KW_REGISTRY,              // /Registry
  T1KW_ORDERING,              // /Ordering
  T1KW_SUPPLEMENT,            // /Supplement
  T1KW_FDARRAY,               // /FDArray
  T1KW_FDBYTES,               // /FDBytes
  T1KW_GDBYTES,               // /GDBytes
  T1KW_UIDBASE,               // /UIDBase
  T1KW_XUID,                  // /XUID
  T1KW_STARTDATA,             // StartData (70)
  T1KW_BEGINDATA,             // %%BeginData
  T1KW_ADOBEGINFONTDICT,      // %ADOBeginFontDict
  T1KW_BINARY,                // Binary
  T1KW_ADOENDFONTDICT,        // %ADOEndFontDict
  T1KW_ADOBEGINPRIVATEDICT,   // %ADOBeginPrivateDict
  T1KW_ADOENDPRIVATEDICT,     // %ADOEndPrivateDict
  T1KW_SUBRMAPOFFSET,         // /SubrMapOffset
  T1KW_SDBYTES,               // /SDBytes
  T1KW_SUBRCOUNT,             // /SubrCount
  T1KW_COPYRIGHT,             // /Copyright (80)
  T1KW_PUT,                   // put
  T1KW_CURRENTDICT,           // currentdict
  T1KW_DICT,                  // dict
  T1KW_BEGIN,                 // begin
  T1KW_FONTTYPE,              // /FontType
  T1KW_DUP,                   // dup
  T1KW_CLOSEFILE,             // closefile
  T1KW_PARATYPESEAC,          // /ParaTypeSeac (88)
};

constexpr int T1_KEYWORD_COUNT = 88;

// Prepares the table. Called once at start-up, before any Type 1 file is read
// or written; the lookups below also prepare it on first use, so an early
// lookup is safe and a second call is harmless.
void InitType1Keywords();

// The keyword number (1-88) of a token, or 0 when the token is no keyword. The
// comparison is exact and case-sensitive. A null token, a token of more than
// 24 characters or one whose length no keyword has gives 0.
int FindType1Keyword(const char* token);
int FindType1Keyword(std::string_view token);

// The text of keyword number n (1-88), NUL-terminated; null for any other n
// (the writer treats that as its keyword error).
const char* GetType1Keyword(int n);
