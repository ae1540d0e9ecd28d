// CMap resources: which character code belongs to which CID. The font
// window's Open CMap reads one with CMAP::Read and gives CID-named glyphs
// the codes as Unicode values. CID-keyed fonts themselves are not opened.
//
// Work budget: one pass over the file's tokens; the code table is a fixed
// 65536 entries, ranges are cut to their 256 low bytes, the XUID array to
// 20 values and each token to 511 characters.
#pragma once

#include <string>
#include <vector>

#include "formats/postscript/psstream.h"
#include "platform/types.h"

// The PostScript token stream with the CID font and CMap keywords.
class icidstream : public ipsstream {
 public:
  using ipsstream::ipsstream;
  int32 KeywordIndex(const char* name) const override;
};

// Keyword indexes of icidstream the reader acts on.
enum : int32 {
  CIDKEY_REGISTRY = 4,
  CIDKEY_ORDERING = 5,
  CIDKEY_SUPPLEMENT = 6,
  CIDKEY_XUID = 8,
  CIDKEY_USECMAP = 14,
  CIDKEY_ENDCMAP = 21,
  CIDKEY_BEGINCIDCHAR = 22,
  CIDKEY_BEGINCIDRANGE = 24,
  CIDKEY_BEGINNOTDEFCHAR = 26,
  CIDKEY_BEGINNOTDEFRANGE = 28,
  CIDKEY_CMAPNAME = 34,
  CIDKEY_CMAPVERSION = 35,
  CIDKEY_UIDOFFSET = 37,
  CIDKEY_WMODE = 38,
};

// Why CMAP::Read failed.
enum : int32 {
  CMAPERR_TOKEN = 1,       // unexpected token
  CMAPERR_XUID = 2,        // XUID without an array
  CMAPERR_CODE = 3,        // a single code of more than 4 hex digits
  CMAPERR_RANGE = 4,       // a bad code, or a range across high bytes
  CMAPERR_NOTCMAP = 5,     // no CMap header
  CMAPERR_REARRANGED = 6,  // a rearranged CID font
};

// A not-defined range: low and high bytes of its first and last codes.
struct CMAPNOTDEF {
  uint8 firstLow = 0, lastLow = 0, firstHigh = 0, lastHigh = 0;
  int32 cid = 0;
};

constexpr uint16 CMAP_NOCID = 0xFFFF;

class CMAP {
 public:
  CMAP();
  void Clear();

  // 1 when a CMap was read to its "endcmap" or to the end of the file; 0
  // with error set otherwise (what was read before the fault stays).
  int32 Read(const char* path);

  uint16 GetCID(uint8 high, uint8 low) const { return codes[high * 256 + low]; }
  void SetCode(uint8 high, uint8 low, int32 cid);
  void SetRange(uint8 high, uint8 firstLow, uint8 lastLow, int32 firstCid);
  // Splits a hex code into its last two digits (low) and those before
  // (high); 0 for an empty code or more than 4 digits.
  static int32 ParseHexCode(const char* text, uint8* high, uint8* low);

  std::string name;
  std::string registry;
  std::string ordering;
  std::string reserved1;
  int32 supplement = 0;
  double version = 0;
  int32 uidOffset = -1;
  int32 xuid[20] = {};
  int32 xuidCount = 0;
  int32 wmode = 0;
  std::string usecmap;
  std::string reserved2;
  std::string path;
  int32 error = 0;
  std::vector<CMAPNOTDEF> notdef;
  std::vector<uint16> codes;  // 65536 entries, CMAP_NOCID where none

 private:
  int32 ReadBody(icidstream& in);
};

// 1 when path is a CID font resource that contains "beginrearrangedfont".
int32 IsRearrangedCIDFont(const char* path);
