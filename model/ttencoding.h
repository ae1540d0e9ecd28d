// The TrueType encoding choice as the export dialogs and pages show it:
// "Use Unicode indexes", the code page for the first 256 glyphs, "only the
// first 256 glyphs" and "MS Char Set into fsSelection", packed into the 16
// bits of TTEExportUnicode, and the code pages such a choice lists.
#pragma once

#include <string>
#include <vector>

#include "model/base.h"

// Bits of TTEExportUnicode.
enum : uint16 {
  kTTEUnicodeBase = 0x1,      // Unicode indexes are the base of the encoding
  kTTECodepageChosen = 0x2,   // bits 2-13 hold a code page id
  kTTEMsCharSet = 0x4000,     // MS character set into fsSelection
  kTTEOnlyFirst256 = 0x8000,  // only the first 256 glyphs of the code page
};

struct TT_ENCODING_CHOICE {
  bool unicode = false;
  // The code page for the first 256 glyphs is used (bit 1); its id (bits
  // 2-13, -1 none) may be kept while it is not, so a dialog can offer it
  // again.
  bool codepageChosen = false;
  int codepageId = -1;
  bool only256 = false;
  bool msCharSet = false;
};

// The code page and "only 256" count only on a Unicode base; the character
// set flag always.
uint16 PackTTEncoding(const TT_ENCODING_CHOICE& choice);
TT_ENCODING_CHOICE UnpackTTEncoding(uint16 packed);

// The loaded code pages by id (those with a name), at most 256, with their
// names as the lists show them.
struct TT_CODEPAGE_LIST {
  static constexpr size_t kMaxListed = 256;
  std::vector<int> ids;
  std::vector<std::string> names;
  // The row of an id, -1 when it is not listed.
  int RowOf(int id) const;
};
TT_CODEPAGE_LIST ListedCodepages();
// A tab at position j > 0 becomes 6 - j % 6 spaces, one at position 0 is
// dropped (positions count the characters already written).
std::string ExpandCodepageTabs(const char* name);

// The choice as the export pages' two code-page lists show it: the first
// list's row 0 "do not reencode", row k the (k-1)-th listed code page; the
// cmap (1,0) list's row 0 Mac OS Roman, 1 the font window's code page, n the
// (n-2)-th listed one.
struct TT_ENCODING_ROWS {
  bool unicode = false, only256 = false, msCharSet = false;
  int firstCodepage = 0;
  int cmap10 = 0;
  // The stored rows name code pages by their place in the list: when the
  // number of listed code pages changed since (storedCount), both lists
  // start at row 0.
  void Load(uint16 packed, int32 cmap10Row, int32 storedCount, const TT_CODEPAGE_LIST& listed);
  uint16 Pack(const TT_CODEPAGE_LIST& listed) const;
};
