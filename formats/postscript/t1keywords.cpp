#include "formats/postscript/t1keywords.h"

#include <algorithm>
#include <cstring>

#include "model/base.h"

namespace {

// Texts in keyword-number order (entry k is keyword number k + 1).
constexpr const char* kKeywordTexts[T1_KEYWORD_COUNT] = {
    "/Private", "/FontInfo", "/CharStrings", "/FontMatrix", "/Encoding", "/BlueValues",
    "/OtherBlues", "/FamilyBlues", "/FamilyOtherBlues", "/BlueScale", "/BlueShift", "/BlueFuzz",
    "/StdHW", "/StdVW", "/StemSnapH", "/StemSnapV", "/ForceBold", "/LanguageGroup", "/RndStemUp",
    "/lenIV", "/MinFeature", "/password", "/ExpansionFactor", "/UniqueID", "/OtherSubrs", "/Subrs",
    "/Erode", "/RD", "/ND", "/NP", "/-|", "/|-", "/|", "/FontBBox", "/version", "/ItalicAngle",
    "/Notice", "/FullName", "/FamilyName", "/Weight", "/isFixedPitch", "/UnderlinePosition",
    "/UnderlineThickness", "/PaintType", "/FontName", "end", "eexec", "def",
    "/BlendDesignPositions", "/BlendDesignMap", "/BlendAxisTypes", "/WeightVector", "/Blend",
    "/ForceBoldThreshold", "/CDevProc", "/CIDCount", "/CIDFontName", "/CIDFontType",
    "/CIDFontVersion", "/CIDMapOffset", "/CIDSystemInfo", "/Registry", "/Ordering", "/Supplement",
    "/FDArray", "/FDBytes", "/GDBytes", "/UIDBase", "/XUID", "StartData", "%%BeginData",
    "%ADOBeginFontDict", "Binary", "%ADOEndFontDict", "%ADOBeginPrivateDict", "%ADOEndPrivateDict",
    "/SubrMapOffset", "/SDBytes", "/SubrCount", "/Copyright", "put", "currentdict", "dict",
    "begin", "/FontType", "dup", "closefile", "/ParaTypeSeac"};

constexpr int kSlotSize = 24;     // length byte, at most 22 characters, NUL
constexpr size_t kMaxToken = 24;  // longer tokens are refused without a comparison

inline uint8 FoldCase(uint8 c) { return (c >= 'A' && c <= 'Z') ? uint8(c + 32) : c; }

struct KEYWORDTABLE {
  uint8 slots[T1_KEYWORD_COUNT][kSlotSize] = {};
  int position[T1_KEYWORD_COUNT] = {};  // slot -> keyword number - 1
  int number[T1_KEYWORD_COUNT] = {};    // keyword number - 1 -> slot
  int byLength[256] = {};               // length -> first slot of that length, or -1

  KEYWORDTABLE() {
    // Length-prefixed slots in keyword order, position index the identity.
    uint8 unsorted[T1_KEYWORD_COUNT][kSlotSize] = {};
    for (int k = 0; k < T1_KEYWORD_COUNT; k++) {
      size_t len = std::strlen(kKeywordTexts[k]);
      unsorted[k][0] = uint8(len);
      std::memcpy(&unsorted[k][1], kKeywordTexts[k], len);
      position[k] = k;
    }
    // Ordered by length (the length byte leads), then alphabetically without
    // regard to case. No two keywords compare equal, so the order is fixed.
    auto less = [&](int a, int b) {
      for (int i = 0; i < kSlotSize; i++) {
        uint8 x = FoldCase(unsorted[a][i]), y = FoldCase(unsorted[b][i]);
        if (x != y) return x < y;
        if (i > 0 && x == 0) break;
      }
      return false;
    };
    std::sort(position, position + T1_KEYWORD_COUNT, less);
    for (int p = 0; p < T1_KEYWORD_COUNT; p++) {
      std::memcpy(slots[p], unsorted[position[p]], kSlotSize);
      number[position[p]] = p;
    }
    std::fill(std::begin(byLength), std::end(byLength), -1);
    for (int p = T1_KEYWORD_COUNT - 1; p >= 0; p--) byLength[slots[p][0]] = p;
  }
};

const KEYWORDTABLE& Table() {
  static const KEYWORDTABLE table;
  return table;
}

}  // namespace

void InitType1Keywords() { (void)Table(); }

int FindType1Keyword(std::string_view token) {
  const KEYWORDTABLE& t = Table();
  size_t len = token.size();
  if (len > kMaxToken || t.byLength[len] < 0) return 0;
  // The group of this length ends where the next longer group starts.
  int end = T1_KEYWORD_COUNT;
  for (size_t l = len + 1; l < 256; l++) {
    if (t.byLength[l] >= 0) {
      end = t.byLength[l];
      break;
    }
  }
  for (int p = t.byLength[len]; p < end; p++) {
    if (t.slots[p][0] == len && std::memcmp(&t.slots[p][1], token.data(), len) == 0)
      return t.position[p] + 1;
  }
  return 0;
}

int FindType1Keyword(const char* token) {
  if (!token) return 0;
  // Measure no further than needed: an overlong token is refused anyway.
  size_t len = strnlen(token, kMaxToken + 1);
  return FindType1Keyword(std::string_view(token, len));
}

const char* GetType1Keyword(int n) {
  if (n < 1 || n > T1_KEYWORD_COUNT) return nullptr;
  const KEYWORDTABLE& t = Table();
  return reinterpret_cast<const char*>(&t.slots[t.number[n - 1]][1]);
}
