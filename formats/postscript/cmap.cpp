// CMap resources (see cmap.h).
#include "formats/postscript/cmap.h"

#include <cstring>

namespace {

// Turns the text of a CMap into a 65536-entry table from two-byte code to CID, plus a list of
// not-defined ranges. Read opens the file, looks for the resource header and hands the stream to
// ReadBody, which walks the tokens and acts on the index that KeywordIndex finds in this table.
// Values land in the members of CMAP as they are met. Positions here must match the CIDKEY_
// constants of cmap.h: an entry inserted in the middle would shift the later ones, and
// begincidchar, for one, has to stay at 22.
const char* const kCidKeywords[] = {
    "FontName", "FullName", "Notice", "Version", "Registry", "Ordering", "Supplement",
    "UIDBase", "XUID", "BeginBaseFonts", "EndBaseFonts", "TotalCharacters",
    "BeginCharacterData", "BaseFont", "usecmap", "usefont", "beginusematrix",
    "endusematrix", "begincodespacerange", "endcodespacerange", "begincmap", "endcmap",
    "begincidchar", "endcidchar", "begincidrange", "endcidrange", "beginnotdefchar",
    "endnotdefchar", "beginnotdefrange", "endnotdefrange", "begin", "end", "def",
    "CIDSystemInfo", "CMapName", "CMapVersion", "CMapType", "UIDOffset", "WMode", "CIDInit",
    "beginrearrangedfont", "endrearrangedfont", "beginbfchar", "endbfchar", "beginbfrange",
    "endbfrange", "BeginIndexData", "CIDindex", "CIDrange", "EndIndexData", "BeginFontInfo",
    "EndFontInfo", "CID:", "FONT:", "GLYPH:"};

// Size of the token buffers and also the limit passed to ReadToken, so buffers and limit have to
// change together.
constexpr int32 kTokenSize = 512;
// Bounds the header search: the first token and at most 199 more are looked at before the file is
// given up.
constexpr int32 kHeaderTokens = 200;

bool StartsNoCase(const char* text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  // PsEqualNoCase compares whole strings, so the text is cut to the prefix's length first; a
  // shorter text cannot match.
  if (std::strlen(text) < n) return false;
  std::string head(text, n);
  return PsEqualNoCase(head.c_str(), prefix);
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Meaningful only for a character that IsHexDigit accepts, which ParseHexCode checks first; 'b'
// gives 11.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

}  // namespace

int32 icidstream::KeywordIndex(const char* name) const {
  if (!name) return -1;
  // The position found is the keyword's index. Case is ignored, and a null or unknown name gives
  // -1.
  for (int32 i = 0; i < static_cast<int32>(sizeof kCidKeywords / sizeof kCidKeywords[0]); ++i)
    if (PsEqualNoCase(kCidKeywords[i], name)) return i;
  return -1;
}

// With all entries present from the start, the largest index, 255 * 256 + 255 = 65535, is in
// range, so GetCID and SetCode need no bounds check.
CMAP::CMAP() : codes(65536, CMAP_NOCID) { notdef.reserve(8); }

void CMAP::Clear() {
  name.clear();
  registry.clear();
  ordering.clear();
  reserved1.clear();
  usecmap.clear();
  reserved2.clear();
  path.clear();
  notdef.clear();
}

void CMAP::SetCode(uint8 high, uint8 low, int32 cid) {
  // 0xFFFF marks "no CID"; larger CIDs do not fit the table.
  if (cid < 0 || cid >= CMAP_NOCID) return;
  codes[high * 256 + low] = static_cast<uint16>(cid);
}

void CMAP::SetRange(uint8 high, uint8 firstLow, uint8 lastLow, int32 firstCid) {
  // A huge first CID runs past the table, never past the integer range.
  for (int32 low = firstLow; low <= lastLow; ++low) {
    // With first CID 65530 and low bytes 0 to 9, bytes 0 to 4 get 65530 to 65534 and the loop
    // stops at 65535, the "no CID" mark.
    const int64 cid = int64(firstCid) + (low - firstLow);
    if (cid >= CMAP_NOCID) break;
    SetCode(high, static_cast<uint8>(low), int32(cid));
  }
}

int32 CMAP::ParseHexCode(const char* text, uint8* high, uint8* low) {
  const size_t n = text ? std::strlen(text) : 0;
  // Four digits keep the value within 16 bits: "8140" splits into 0x81 and 0x40, "123" into 0x01
  // and 0x23. On failure the outputs are left untouched.
  if (n == 0 || n > 4) return 0;
  int32 value = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!IsHexDigit(text[i])) return 0;
    value = value * 16 + HexValue(text[i]);
  }
  // With one or two digits the high byte is 0; with three or four it is
  // the digits before the last two.
  *low = static_cast<uint8>(value & 0xFF);
  *high = static_cast<uint8>(value >> 8);
  return 1;
}

int32 CMAP::Read(const char* file) {
  error = 0;
  notdef.clear();
  path = file ? file : "";
  icidstream in(path.c_str(), std::ios::in | std::ios::binary);
  if (in.fail()) return 0;
  char token[kTokenSize];
  if (in.ReadToken(token, kTokenSize) != PST_COMMENT) return 0;
  // Kept because the search below overwrites token, while the font check needs the first line.
  const std::string first = token;
  bool header = StartsNoCase(token, "!PS-Adobe-3.0 Resource-CMap");
  for (int32 i = 1; !header && i < kHeaderTokens; ++i) {
    const int32 type = in.ReadToken(token, kTokenSize);
    if (type == PST_EOF) break;
    if (type == PST_COMMENT && StartsNoCase(token, "!PS-Adobe-3.0 Resource-CMap")) header = true;
  }
  if (!header) {
    error = CMAPERR_NOTCMAP;
    // The header of a font resource is its first line.
    if (StartsNoCase(first.c_str(), "!PS-Adobe-3.0 Resource-Font") && IsRearrangedCIDFont(path.c_str()))
      error = CMAPERR_REARRANGED;
    return 0;
  }
  // The stream already stands behind the header comment, so the body continues from there.
  return ReadBody(in);
}

int32 CMAP::ReadBody(icidstream& in) {
  char token[kTokenSize];
  // One token of lookback: usecmap and the block operators follow their operand, so it must still
  // be known when the operator is met.
  std::string prevText;
  int32 prevType = PST_EOF;
  int32 prevInt = 0;
  // The next token that is not a comment.
  auto next = [&](char* buffer) {
    int32 type;
    while ((type = in.ReadToken(buffer, kTokenSize)) == PST_COMMENT || type == PST_DSC) {
    }
    return type;
  };
  auto fail = [&](int32 code) {
    error = code;
    return 0;
  };
  char a[kTokenSize], b[kTokenSize];
  for (;;) {
    const int32 type = next(token);
    if (type == PST_EOF) return 1;
    // Strings and hex codes get -1, so text that happens to spell a keyword is not taken for one.
    const int32 key = (type == PST_NAME || type == PST_LITERAL) ? in.KeywordIndex(token) : -1;
    // Values are given after their literal key (/WMode 0 def), blocks and
    // usecmap are operators; the same word in the other role is ordinary.
    const bool literal = type == PST_LITERAL;
    const bool op = type == PST_NAME;
    if (literal && (key == CIDKEY_REGISTRY || key == CIDKEY_ORDERING)) {
      if (next(a) != PST_STRING) return fail(CMAPERR_TOKEN);
      (key == CIDKEY_REGISTRY ? registry : ordering) = a;
    } else if (literal && (key == CIDKEY_SUPPLEMENT || key == CIDKEY_UIDOFFSET || key == CIDKEY_WMODE)) {
      if (next(a) != PST_INTEGER) return fail(CMAPERR_TOKEN);
      (key == CIDKEY_SUPPLEMENT ? supplement : key == CIDKEY_UIDOFFSET ? uidOffset : wmode) = in.intvalue;
    } else if (literal && key == CIDKEY_CMAPNAME) {
      if (next(a) != PST_LITERAL) return fail(CMAPERR_TOKEN);
      name = a;
    } else if (literal && key == CIDKEY_CMAPVERSION) {
      // A token of another type is consumed and leaves version as it was.
      const int32 t = next(a);
      if (t == PST_INTEGER || t == PST_REAL) version = in.realvalue;
    } else if (literal && key == CIDKEY_XUID) {
      if (next(a) != PST_ARRAYSTART) return fail(CMAPERR_XUID);
      xuidCount = 0;
      for (;;) {
        const int32 t = next(a);
        if (t == PST_CLOSE) break;
        // The end of the file is no number either, so an unclosed array ends in an error instead
        // of an endless loop.
        if (t != PST_INTEGER && t != PST_REAL) return fail(CMAPERR_TOKEN);
        // Values past the twentieth are read and dropped.
        if (xuidCount < 20) xuid[xuidCount++] = in.intvalue;
      }
    } else if (op && key == CIDKEY_USECMAP) {
      if (prevType != PST_LITERAL) return fail(CMAPERR_TOKEN);
      // Just the name of the other CMap is recorded; its codes are not merged into the table here.
      usecmap = prevText;
    } else if (op && key == CIDKEY_ENDCMAP) {
      return 1;
    } else if (op && (key == CIDKEY_BEGINCIDCHAR || key == CIDKEY_BEGINCIDRANGE ||
                      key == CIDKEY_BEGINNOTDEFCHAR || key == CIDKEY_BEGINNOTDEFRANGE)) {
      // The entry count stands before the operator, as in "2 begincidrange"; a count of zero or
      // less reads no entries.
      if (prevType != PST_INTEGER) return fail(CMAPERR_TOKEN);
      const bool range = key == CIDKEY_BEGINCIDRANGE || key == CIDKEY_BEGINNOTDEFRANGE;
      const bool notdefs = key == CIDKEY_BEGINNOTDEFCHAR || key == CIDKEY_BEGINNOTDEFRANGE;
      const int32 badCode = range ? CMAPERR_RANGE : CMAPERR_CODE;
      for (int32 i = 0; i < prevInt; ++i) {
        uint8 h1 = 0, l1 = 0, h2 = 0, l2 = 0;
        if (next(a) != PST_HEX) return fail(CMAPERR_TOKEN);
        if (!ParseHexCode(a, &h1, &l1)) return fail(badCode);
        // A single code is treated as a range whose first and last codes are equal, so not-defined
        // records have one form.
        h2 = h1;
        l2 = l1;
        if (range) {
          if (next(b) != PST_HEX) return fail(CMAPERR_TOKEN);
          if (!ParseHexCode(b, &h2, &l2)) return fail(CMAPERR_RANGE);
          // SetRange fills one high byte only. Not-defined records store both high bytes and may
          // span several.
          if (!notdefs && h1 != h2) return fail(CMAPERR_RANGE);
        }
        if (next(b) != PST_INTEGER) return fail(CMAPERR_TOKEN);
        const int32 cid = in.intvalue;
        if (notdefs) {
          CMAPNOTDEF rec;
          rec.firstLow = l1;
          rec.lastLow = l2;
          rec.firstHigh = h1;
          rec.lastHigh = h2;
          rec.cid = cid;
          notdef.push_back(rec);
        } else if (range) {
          // For <8140> <817e> 633 the low bytes 0x40 to 0x7e receive the CIDs 633 to 695.
          SetRange(h1, l1, l2, cid);
        } else {
          SetCode(h1, l1, cid);
        }
      }
    }
    prevType = type;
    prevText = token;
    // Meaningful only while prevType is PST_INTEGER. After a block this holds a number from inside
    // it, but prevType is then a name, so it is not used as a count.
    prevInt = in.intvalue;
  }
}

int32 IsRearrangedCIDFont(const char* path) {
  // Opens its own stream, so the check does not depend on how far a caller has read the same file.
  icidstream in(path, std::ios::in | std::ios::binary);
  if (in.fail()) return 0;
  char token[kTokenSize];
  if (in.ReadToken(token, kTokenSize) != PST_COMMENT) return 0;
  std::string head = token;
  while (!head.empty() && (head.back() == ' ' || head.back() == '\t')) head.pop_back();
  // The whole line has to match apart from trailing blanks, which is stricter than the prefix test
  // in Read.
  if (!PsEqualNoCase(head.c_str(), "!PS-Adobe-3.0 Resource-Font")) return 0;
  return in.FindToken(PST_NAME, "beginrearrangedfont");
}
