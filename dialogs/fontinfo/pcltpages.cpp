/*
 * Moves the PCL fields of a font between the packed record font->pcl and four dialog pages. For
 * each page a plain struct unpacks the record in Load into list positions, numbers and text, and
 * packs them again in Store. The page classes build a control template, exchange controls with
 * that struct, and run its recalculations between UpdateData(true) and UpdateData(false).
 * Recalculations read the font but change the struct alone, so the font changes only in Store.
 * Load must run before Store: otherwise the struct's defaults replace the font's values, and the
 * raw values kept for codes without a list item are missing.
 */
#include "dialogs/fontinfo/pcltpages.h"

#include <strings.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "dialogs/fontinfo/pagetext.h"
#include "formats/postscript/shortenname.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "platform/folders.h"
#include "ui/desktop/ansitext.h"

using namespace win32;

namespace fontinfo {

// ---- page 1 -------------------------------------------------------------------------

void PCLTEXPORT::Load(const FONT* font) {
  // A null font leaves the flag as it was. Any nonzero stored value counts as on.
  if (font) exportTable = font->pcl.exportTable != 0;
}

void PCLTEXPORT::Store(FONT* font) const {
  // Normalises to 0 or 1: a stored 5 becomes 1 after a load and a store.
  if (font) font->pcl.exportTable = exportTable ? 1 : 0;
}

// ---- page 2 -------------------------------------------------------------------------

const char* const PCLTIDENT::kVendorClassNames[kVendorClasses] = {
    "*reserved*",       "Agfa Corporation ",           "Bitstream Inc.",
    "Linotype Company", "Monotype Typography Ltd.",    "Adobe Systems",
    "font repackagers", "vendors of unique typefaces",
};

// fontNumber packs three values: bit 31 is the converted flag, bits 24 to 30 a seven-bit vendor
// character, bits 0 to 23 the unique code. 0xC1000123 gives converted 1, vendor "A" (0x41) and
// unique code 0x123.
void PCLTIDENT::Load(const FONT* font) {
  if (!font) return;
  const PCLTRECORD& p = font->pcl;
  converted = (p.fontNumber >> 31) & 1;
  uniqueCode = p.fontNumber & 0xFFFFFF;
  const char c = char((p.fontNumber >> 24) & 0x7F);
  // A zero character becomes an empty string, not a string holding a NUL. Store writes zero bits
  // for an empty string, so the value survives the round trip.
  vendorChar = c ? std::string(1, c) : std::string();
  loadedFamily = p.typeFamily;
  // The top four bits can hold 0 to 15, but the list has eight rows, so 8 to 15 become -1. 0x9005
  // gives vendorClass -1 and familyCode 5; Store then takes the 9 back from loadedFamily.
  const int v = (p.typeFamily >> 12) & 0xF;
  vendorClass = v < kVendorClasses ? v : -1;
  familyCode = p.typeFamily & 0xFFF;
}

// Rebuilds both words from scratch, so every field has to hold either a loaded or an edited value
// by now.
void PCLTIDENT::Store(FONT* font) const {
  if (!font) return;
  PCLTRECORD& p = font->pcl;
  // Compares with 1 instead of testing for nonzero, so a radio pair with no button chosen (-1) is
  // written as native.
  uint32 n = converted == 1 ? 0x80000000u : 0;
  // Just the first character counts, cut to seven bits so that it cannot reach the converted flag
  // in bit 31.
  if (!vendorChar.empty()) n |= uint32(uint8(vendorChar[0]) & 127) << 24;
  // The mask keeps a large typed number out of the vendor character: 0x1000001 is stored as 1.
  n |= uniqueCode & 0xFFFFFF;
  p.fontNumber = n;
  // With no list row chosen, the vendor bits seen at load time are written back unchanged.
  const uint32 cls = vendorClass >= 0 ? uint32(vendorClass) : uint32(loadedFamily >> 12);
  // The vendor goes above a twelve-bit family code: class 4 with family 5 gives 4 * 4096 + 5 =
  // 16389. The mask stops a larger family code from altering the vendor.
  p.typeFamily = uint16(cls * 4096 + (familyCode & 4095));
}

// A negative id becomes 0, as uniqueCode is unsigned. The number is not cut here; Store keeps its
// low 24 bits.
void PCLTIDENT::CopyUniqueId(const FONT* font) {
  if (font) uniqueCode = font->info.unique_id >= 0 ? uint32(font->info.unique_id) : 0;
}

// ---- page 3 -------------------------------------------------------------------------

const char* const PCLTSTYLE::kWidthNames[kWidths] = {
    "Normal ",
    "Condensed ",
    "Compressed, Extra Condensed ",
    "Extra Compressed ",
    "Ultra Compressed ",
    "Reserved ",
    "expanded, extended ",
    "extra expanded, extra extended ",
};

// The row is the stored value itself, in the low two bits of style, so the order is fixed. The
// stored value 3 has no row.
const char* const PCLTSTYLE::kPostureNames[kPostures] = {
    "Upright ",
    "Oblique, Italic ",
    "Alternate Italic (Backslanted, Cursive, Swash) ",
};

// Rows equal the five-bit structure value in style. Inserting or moving an entry would change the
// meaning of stored fonts and of the rows 1 and 16 that RecalcDescription picks.
const char* const PCLTSTYLE::kStructureNames[kStructures] = {
    "Solid (normal, black) ",
    "Outline (hollow) ",
    "Inline (incised, engraved) ",
    "Contour, edged (antique, distressed) ",
    "Solid with shadow ",
    "Outline with shadow ",
    "Inline with shadow ",
    "Contour, or edged, with shadow ",
    "Pattern filled ",
    "Pattern filled #1 (when more than one pattern) ",
    "Pattern filled #2 (when more than two patterns) ",
    "Pattern filled #3 (when more than three patterns) ",
    "Pattern filled with shadow ",
    "Pattern filled with shadow #1 (when more than one pattern or shadow) ",
    "Pattern filled with shadow #2 (when more than two patterns or shadows) ",
    "Pattern filled with shadow #3 (when more than three patterns or shadows) ",
    "Inverse ",
    "Inverse with border ",
};

// The row is the stored weight plus 7, so weight 0 is row 7 and weight 3 is row 10.
const char* const PCLTSTYLE::kStrokeNames[kStrokes] = {
    "-7 Ultra Thin ",
    "-6 Extra Thin ",
    "-5 Thin ",
    "-4 Extra Light ",
    "-3 Light ",
    "-2 Demilight ",
    "-1 Semilight ",
    " 0 Book, text, regular, etc. ",
    " 1 Semibold (Medium, when darker than Book) ",
    " 2 Demibold ",
    " 3 Bold ",
    " 4 Extra Bold ",
    " 5 Black ",
    " 6 Extra Black ",
    " 7 Ultra Black, or Ultra ",
};

// The row is the low six bits of serifStyle. RecalcDescription also relies on rows 0 and 1 being
// the sans serif ones.
const char* const PCLTSTYLE::kSerifNames[kSerifs] = {
    "Sans Serif Square ",    "Sans Serif Round ", "Serif Line ",
    "Serif Triangle ",       "Serif Swath ",      "Serif Block ",
    "Serif Bracket ",        "Rounded Bracket ",  "Flair Serif, Modified Sans ",
    "Script Nonconnecting ", "Script Joining ",   "Script Calligraphic ",
    "Script Broken Letter ",
};

// Must stay parallel to kWidthTypeValues, which gives the number stored for each row.
const char* const PCLTSTYLE::kWidthTypeNames[kWidthTypes] = {
    "-5 Ultra Compressed ", "-4 Extra Compressed ", "-3 Compressed, or Extra Condensed ",
    "-2 Condensed ",        "-1 Regular",           " 0 Normal ",
    " 2 Expanded ",         " 3 Extra Expanded ",
};

// The values skip 1, so a row cannot be computed by adding an offset; WidthTypeRow searches for
// it. Value 2 is row 6, while 1 has no row.
const int PCLTSTYLE::kWidthTypeValues[kWidthTypes] = {-5, -4, -3, -2, -1, 0, 2, 3};

// The inverse of kWidthTypeValues: -5 gives row 0, 0 gives row 5, and an unlisted value gives -1.
int PCLTSTYLE::WidthTypeRow(int value) {
  for (int i = 0; i < kWidthTypes; i++)
    if (kWidthTypeValues[i] == value) return i;
  return -1;
}

namespace {

// Turns a stored value into a list position, or into -1 when the list has no such row, which Store
// reads as "keep the stored value".
int ListRow(int value, int count) { return value >= 0 && value < count ? value : -1; }

}  // namespace

// Splits style into posture (bits 0 and 1), width (bits 2 to 4) and structure (bits 5 to 9). A
// style of 37 is 32 + 4 + 1: structure 1, width 1, posture 1. The raw values are kept beside the
// rows for Store to fall back on.
void PCLTSTYLE::Load(const FONT* font) {
  if (!font) return;
  const PCLTRECORD& p = font->pcl;
  style = p.style;
  width = ListRow((p.style >> 2) & 7, kWidths);
  // Five bits reach 31 but the list ends at 17, so 18 to 31 load as -1.
  structure = ListRow((p.style >> 5) & 31, kStructures);
  posture = ListRow(p.style & 3, kPostures);
  capHeight = p.capHeight;
  pitch = p.pitch;
  xHeight = p.xHeight;
  storedStroke = p.strokeWeight;
  // The signed weight runs from -7 to 7 in the list; a weight of 9 would be row 16 and so loads as
  // -1.
  stroke = ListRow(p.strokeWeight + 7, kStrokes);
  storedWidthType = p.widthType;
  widthType = WidthTypeRow(p.widthType);
  serifStyle = p.serifStyle;
  serif = ListRow(p.serifStyle & 63, kSerifs);
  // The top two bits hold the kind one higher than the radio index: 1 is the first button, 2 the
  // second, and 0 selects neither.
  const int kind = (p.serifStyle >> 6) & 3;
  serifKind = kind == 1 ? 0 : kind == 2 ? 1 : -1;
}

// The inverse of Load. A row of -1 takes its bits from the raw value saved there, so a code the
// lists cannot show is not lost by opening and storing the page.
void PCLTSTYLE::Store(FONT* font) const {
  if (!font) return;
  PCLTRECORD& p = font->pcl;
  p.pitch = uint16(pitch);
  p.xHeight = uint16(xHeight);
  p.capHeight = uint16(capHeight);
  const int s = structure >= 0 ? structure : (style >> 5) & 31;
  const int w = width >= 0 ? width : (style >> 2) & 7;
  const int a = posture >= 0 ? posture : style & 3;
  // Structure 1, width 1 and posture 1 give 32 + 4 + 1 = 37. The masks keep width and posture
  // inside their own bits.
  p.style = uint16(s * 32 + (w & 7) * 4 + (a & 3));
  // Undoes the shift made in Load: row 10 is stored as weight 3.
  p.strokeWeight = stroke >= 0 ? int8(stroke - 7) : storedStroke;
  // No width-type item chosen: the stored width type stays.
  p.widthType = widthType >= 0 ? int8(kWidthTypeValues[widthType]) : storedWidthType;
  const int serifBits = serif >= 0 ? serif : serifStyle & 63;
  // Adding 1 maps no choice (-1) to 0, sans serif to 1 and serif to 2 in the top two bits. Serif
  // row 5 with the serif kind gives 5 + 2 * 64 = 133.
  p.serifStyle = uint8(serifBits + (serifKind + 1) * 64);
}

// Overwrites the list positions in the struct, not in the font. Structure, width, width type and
// posture are always set; stroke and serif change only when a table below matches.
void PCLTSTYLE::RecalcDescription(const FONT* font) {
  if (!font) return;
  const FONTINFO& info = font->info;
  // Style bit 8 wins over bit 4 when both are set: row 1 is Outline, row 16 is Inverse, and row 0
  // is Solid.
  structure = (info.font_style & 8) ? 1 : (info.font_style & 4) ? 16 : 0;
  // Both tables are indexed by the same width number from WidthFromName. A result of 2 gives width
  // row 3 (Extra Compressed) and width type -4. Each entry of kTypeOf must occur in
  // kWidthTypeValues, or the lookup below would yield -1.
  static const int kWidthOf[10] = {0, 4, 3, 1, 1, 0, 0, 6, 7, 7};
  static const int kTypeOf[10] = {0, -5, -4, -3, -2, 0, 2, 2, 3, 3};
  int w = WidthFromName(FieldText(info.width).c_str());
  // An unrecognised width name is treated as 5, which both tables map to normal.
  if (w < 0 || w > 9) w = 5;
  width = kWidthOf[w];
  widthType = WidthTypeRow(kTypeOf[w]);
  // A negative angle leans forward and means Italic (row 1); a positive one leans backward and
  // means the backslanted row 2.
  posture = info.italic_angle < 0 ? 1 : info.italic_angle > 0 ? 2 : 0;
  static const struct {
    const char* name;
    int weight;
  } kStrokeOf[] = {
      {"thin", -7},   {"ultralight", -5}, {"extralight", -4}, {"light", -3}, {"book", 0},
      {"regular", 0}, {"plain", 0},       {"normal", 0},      {"roman", 0},  {"medium", 0},
      {"demi", 1},    {"demibold", 1},    {"semibold", 2},    {"bold", 3},   {"extrabold", 4},
      {"heavy", 4},   {"heavyface", 5},   {"black", 5},       {"ultra", 6},  {"ultrablack", 6},
      {"fat", 7},     {"extrablack", 7},  {"obese", 7},       {"all", 0},
  };
  const std::string weight = FieldText(info.weight);
  // The whole weight name must match, apart from letter case. Without a match stroke keeps its
  // current row.
  for (const auto& k : kStrokeOf)
    if (strcasecmp(weight.c_str(), k.name) == 0) {
      // The table holds PCL weights, the field holds rows: "bold" is 3 and becomes row 10.
      stroke = k.weight + 7;
      break;
    }
  const uint8* panose = info.panose;
  // PANOSE family 2 is Latin text, whose second digit is the serif style. The bound keeps the
  // index inside the 16 entries. Digit 11, a sans serif, gives row 0, and digit 14, flared, gives
  // row 8.
  if (panose[0] == 2 && panose[1] <= 15) {
    static const int kSerifOf[16] = {0, 0, 4, 4, 4, 4, 5, 2, 7, 4, 3, 0, 0, 0, 8, 1};
    serif = kSerifOf[panose[1]];
    // Rows 0 and 1 are the two sans serif entries; the rows above them count as serif.
    serifKind = serif >= 2 ? 1 : 0;
  } else if (panose[0] == 3 && panose[6] <= 10) {
    // PANOSE family 3 is handwriting, classified here by its seventh digit. Digits 2, 5 and 8 give
    // row 9, Script Nonconnecting; the others give the joining or calligraphic rows.
    static const int kSerifOf[11] = {10, 10, 9, 10, 11, 9, 10, 11, 9, 10, 11};
    serif = kSerifOf[panose[6]];
    serifKind = 1;
  }
}

// Pitch comes from the advance of the space in the first master. If no space glyph is found, pitch
// keeps its value while the two heights are still replaced.
void PCLTSTYLE::RecalcMetrics(const FONT* font) {
  if (!font) return;
  int32 index = -1;
  // With a Unicode chart the space is found by code point; symbol fonts keep it at 0xF020, in the
  // private range, instead of 0x20. Other fonts are searched by glyph name.
  if (font->IsUnicodeChart())
    index = font->GlyphByUnicode(font->info.ms_charset == FONTINFO::kCharsetSymbol ? 0xF020 : 0x20);
  else if (!font->FindGlyph("space", &index, false))
    index = -1;
  if (const GLYPH* g = index >= 0 ? font->GetGlyph(index) : nullptr)
    pitch = uint32(std::max<int>(0, g->metrics[0].x));
  const MASTER_INFO& m = font->masterSet.masters[0];
  xHeight = m.x_height;
  // capHeight is unsigned, so a negative height is raised to 0 before the cast. xHeight is signed
  // and is taken as it is.
  capHeight = uint32(std::max<int32>(0, m.cap_height));
}

// ---- page 4 -------------------------------------------------------------------------

const std::vector<PCLCHARSET>& BuiltinPclCharsets() {
  // Built once, on the first call, and then shared, so the returned reference stays valid.
  // "Undefined" must stay first, since FindCharset uses row 0 as its "not found" answer.
  static const std::vector<PCLCHARSET> sets = {
      {"", "Undefined"},
      {"19M", "Adobe Symbol"},
      {" 0V", "Arabic (McKay's)"},
      {" 8V", "Arabic-8"},
      {" 0Y", "Barcode 3 of 9"},
      {" 1P", "Bit Paired APL"},
      {" 5Y", "CODABAR Barcode"},
      {" 7Y", "Code 11 Barcode"},
      {" 9J", "Code Page 1004"},
      {" 1R", "Cyrillic"},
      {" 0R", "Cyrillic ASCII (113/86 8859/5)"},
      {" 7J", "DeskTop"},
      {"10N", "ECMA-113/88 Ltn/Cyr (8859/5.2)"},
      {" 5N", "ECMA-128 Latin 5 (8859/9)"},
      {" 0N", "ECMA-94  Latin 1 (8859/1)"},
      {" 2N", "ECMA-94  Latin 2 (8859/2)"},
      {" 8G", "Greek-8"},
      {" 1L", "HP Block Characters"},
      {" 0G", "HP German"},
      {" 1S", "HP Spanish"},
      {" 5U", "HPL Set"},
      {" 0H", "Hebrew-7"},
      {" 8H", "Hebrew-8"},
      {" 2U", "ISO 2: Int'l Reference Version"},
      {" 1E", "ISO 4: United Kingdom"},
      {" 0U", "ISO 6: ASCII"},
      {" 3S", "ISO 10: Swedish"},
      {" 0S", "ISO 11: Swedish"},
      {" 1K", "ISO 13: Katakana"},
      {" 0K", "ISO 14: JIS ASCII"},
      {" 0I", "ISO 15: Italian"},
      {" 4S", "ISO 16: Portuguese"},
      {" 2S", "ISO 17: Spanish"},
      {" 1G", "ISO 21: German"},
      {" 0F", "ISO 25: French"},
      {" 2K", "ISO 57: Chinese"},
      {" 0D", "ISO 60: Danish/Norwegian"},
      {" 1D", "ISO 61: Norwegian V2"},
      {" 1F", "ISO 69: French"},
      {" 5S", "ISO 84: Portuguese"},
      {" 6S", "ISO 85: Spanish"},
      {"11L", "ITC Zapf Dingbats Series 100"},
      {"12L", "ITC Zapf Dingbats Series 200"},
      {"13L", "ITC Zapf Dingbats Series 300"},
      {" 1Y", "Industrial 2 of 5 Barcode"},
      {" 4Y", "Interleaved 2 of 5 Barcode"},
      {" 8K", "Kana-8"},
      {" 9K", "Korean-8"},
      {" 1U", "Legal"},
      {" 0B", "Line Draw-7"},
      {" 0L", "Line Draw-7 (Same as 0B)"},
      {" 8L", "Line Draw-8"},
      {" 6Y", "MSI/Plessey Barcode"},
      {"12J", "Macintosh"},
      {" 0A", "Math-7"},
      {" 0M", "Math-7 (Same as 0A)"},
      {" 8M", "Math-8"},
      {" 2Y", "Matrix 2 of 5 Barcode"},
      {" 6J", "Microsoft Publishing"},
      {" 0O", "OCR-A"},
      {" 1O", "OCR-B"},
      {" 2O", "OCR-M"},
      {" 7U", "OEM-1"},
      {" 3R", "PC Cyrillic"},
      {" 4Q", "PC Line"},
      {"10U", "PC-8"},
      {"11U", "PC-8 D/N"},
      {"12U", "PC-850"},
      {"17U", "PC-852"},
      {"10L", "PS ITC Zapf Dingbats"},
      {" 5M", "PS Math"},
      {"10J", "PS Text(Std. Encoding)"},
      {"11J", "PS ISO Latin 1"},
      {"15U", "Pi Font"},
      {" 0E", "Roman Extension"},
      {" 8U", "Roman-8"},
      {" 2L", "Tax Line Draw"},
      {" 1M", "Tech-7"},
      {" 0T", "Thai-8"},
      {" 8T", "Turkish-8"},
      {" 0P", "Typewriter APL"},
      {" 8Y", "UPC/EAN Barcode"},
      {"15Y", "USPS Zip"},
      {" 9L", "Ventura ITC Zapf Dingbats"},
      {"13J", "Ventura International"},
      {" 6M", "Ventura Math"},
      {"14J", "Ventura US"},
      {" 9U", "Windows"},
      {"19U", "Windows 3.1"},
  };
  return sets;
}

// Makes one record per line that ReadCodeLines returns, in file order, because list rows are
// indexes into this vector.
std::vector<PCLCHARSET> ParsePclCharsets(const std::string& text) {
  std::vector<PCLCHARSET> out;
  for (CODELINE& line : ReadCodeLines(text, {"%"})) {
    // A code only on a line that begins with a digit.
    const bool numbered = !line.code.empty() && std::isdigit(uint8(line.code[0]));
    // A line without a leading digit still becomes a record, with an empty code: it can be chosen
    // in the list, but FindCharset will not return it. Names are cut to 127 characters.
    out.push_back({numbered ? std::move(line.code) : std::string(), line.rest.substr(0, 127)});
  }
  return out;
}

// A file that can be read replaces the built-in list entirely; the two are not merged.
std::vector<PCLCHARSET> ReadPclCharsets(const std::string& path) {
  std::string text;
  return ReadWholeFile(path, &text) ? ParsePclCharsets(text) : BuiltinPclCharsets();
}

std::string PCLTNAMES::SymbolSetText(uint16 value) {
  if (!value) return {};
  // The low five bits are the letter, counted from A = 1, and the rest is the number: 277 / 32 =
  // 8, and 277 & 31 = 21, which plus 64 is "U".
  return std::to_string(value / 32) + char((value & 31) + 64);
}

uint16 PCLTNAMES::SymbolSetValue(const std::string& typed) {
  std::string t = typed;
  // Upper-casing first makes "8u" and "8U" the same value.
  for (char& c : t) c = char(std::toupper(uint8(c)));
  // The last character has to be a letter from A to Z; a bare number or an empty text gives 0,
  // which SymbolSetText shows as empty.
  if (t.empty() || t.back() < 'A' || t.back() > 'Z') return 0;
  int number = 0;
  // Any length: only the number before the letter counts.
  if (std::sscanf(t.substr(0, t.size() - 1).c_str(), " %d", &number) != 1) number = 0;
  // "19M" gives 13 + 19 * 32 = 621. A letter alone keeps number 0, so "U" gives 21.
  return uint16((t.back() - 64) + number * 32);
}

int PCLTNAMES::FindCharset(const std::string& text) const {
  const std::string t = TrimBlanks(text);
  // Starts at 1 because row 0 is the fallback result, not a candidate. With duplicate codes the
  // first record wins.
  for (size_t i = 1; i < charsets.size(); i++) {
    // Listed codes may be padded, as in " 8U", while SymbolSetText produces "8U", so both sides
    // are trimmed. Records without a code are skipped, or an empty text would match them.
    const std::string code = TrimBlanks(charsets[i].code);
    if (!code.empty() && strcasecmp(code.c_str(), t.c_str()) == 0) return int(i);
  }
  return 0;
}

// charsetRow is derived from charset, so the text has to be set first.
void PCLTNAMES::Load(const FONT* font) {
  if (!font) return;
  const PCLTRECORD& p = font->pcl;
  // The fixed-size arrays need not end in a NUL when full, so the length is bounded by the array
  // size. Blanks used as padding are kept in the text.
  typeface.assign(p.typeface, strnlen(p.typeface, sizeof p.typeface));
  fileName.assign(p.fileName, strnlen(p.fileName, sizeof p.fileName));
  charset = SymbolSetText(p.symbolSet);
  charsetRow = FindCharset(charset);
  complement.clear();
  // Two hex digits and the terminator. Each complement byte adds exactly two digits, so position 2
  // * i in the text belongs to byte i.
  char hex[3];
  for (uint8 b : p.characterComplement) {
    std::snprintf(hex, sizeof hex, "%2.2X", b);
    complement += hex;
  }
}

// The symbol set is taken from the charset text; charsetRow is not consulted and only drives the
// list.
void PCLTNAMES::Store(FONT* font) const {
  if (!font) return;
  PCLTRECORD& p = font->pcl;
  p.symbolSet = SymbolSetValue(charset);
  // The typeface field is filled with blanks, not NULs, over its full 16 bytes.
  const std::string face = PadTo(typeface, 16, ' ');
  std::memcpy(p.typeface, face.data(), 16);
  // Cleared first, so bytes the text does not reach, and pairs that are not hex, end up as 0.
  std::memset(p.characterComplement, 0, sizeof p.characterComplement);
  // Reads up to eight digit pairs. "FFFFA" sets the bytes to FF, FF and 0A, a last single digit
  // counting as a low digit, and leaves the other five at 0.
  for (size_t i = 0; i < 8 && 2 * i < complement.size(); i++) {
    unsigned v = 0;
    if (std::sscanf(complement.substr(2 * i, 2).c_str(), "%2x", &v) == 1)
      p.characterComplement[i] = uint8(v);
  }
  // The file name, unlike the typeface, is padded with NULs, which is where Load stops reading it.
  const std::string file = PadTo(fileName, 6, '\0');
  std::memcpy(p.fileName, file.data(), 6);
}

// Leaves the typed text alone and moves just the row, so typing is not rewritten halfway through a
// code.
void PCLTNAMES::CharsetTyped() { charsetRow = FindCharset(charset); }

// The opposite direction: the row decides the text. A row outside the list, such as -1, clears the
// text, and Store then writes symbol set 0.
void PCLTNAMES::CharsetChosen(int row) {
  charsetRow = row;
  charset = row >= 0 && row < int(charsets.size()) ? TrimBlanks(charsets[size_t(row)].code) : "";
}

void PCLTNAMES::Recalc(const FONT* font) {
  if (!font) return;
  const std::string family = FieldText(font->info.family_name);
  // The family takes the first 12 places so that the style marks stand in fixed columns: a bold
  // "Arial" becomes "Arial", seven blanks, "Bd" and two blanks.
  std::string face = PadTo(family, 12, ' ');
  if (font->info.font_style & 32) face += "Bd";
  if (font->info.font_style & 1) face += "It";
  typeface = PadTo(face, 16, ' ');
  char shortName[64] = {};
  ShortenFontName(shortName, family.c_str(), 3);
  // The suffix is the same for every style, so fonts of one family get the same proposed file
  // name.
  std::string file = std::string(shortName) + "R00";
  for (char& c : file) c = char(std::toupper(uint8(c)));
  fileName = file;
}

}  // namespace fontinfo

// ---- the pages --------------------------------------------------------------------------

namespace {

using fontinfo::PCLTSTYLE;

const uint32 kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
// A drop-down list permits no typing, so the field behind it is a row number or -1.
const uint32 kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

DialogTemplate Pcl1Template() {
  return PageTemplate(CTTO_PCL1::kTemplateId, "Basic [PCLT] options",
                      {{CTTO_PCL1::kExportId, "BUTTON", 4, 6, 200, 10, "Export the PCLT table",
                        BS_AUTOCHECKBOX | WS_TABSTOP}});
}

DialogTemplate Pcl2Template() {
  using P = CTTO_PCL2;
  // Static, so that the pointer from c_str() placed in the template stays valid after this
  // function returns.
  static const std::string classes = fontinfo::ListItems(fontinfo::PCLTIDENT::kVendorClassNames,
                                                         fontinfo::PCLTIDENT::kVendorClasses);
  // WS_GROUP on the first radio button opens the group and on the vendor field closes it, which
  // makes the two formats exclude each other.
  return PageTemplate(
      P::kTemplateId, "[PCLT] identification",
      {
          {-1, "BUTTON", 4, 2, 262, 74, "Font number", BS_GROUPBOX},
          {P::kNativeId, "BUTTON", 12, 14, 100, 10, "Native format",
           BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
          {P::kConvertedId, "BUTTON", 120, 14, 100, 10, "Converted format", BS_AUTORADIOBUTTON},
          {-1, "STATIC", 12, 32, 70, 8, "Vendor code:", 0},
          {P::kVendorId, "EDIT", 86, 30, 20, 12, "", kEdit | WS_GROUP},
          {-1, "STATIC", 12, 50, 70, 8, "Unique code:", 0},
          {P::kUniqueId, "EDIT", 86, 48, 80, 12, "", kEdit},
          {P::kCopyUidId, "BUTTON", 172, 47, 70, 14, "Copy T1 UID", WS_TABSTOP},
          {-1, "BUTTON", 4, 82, 262, 56, "Type family", BS_GROUPBOX},
          {-1, "STATIC", 12, 96, 100, 8, "Typeface family code:", 0},
          {P::kFamilyId, "EDIT", 114, 94, 60, 12, "", kEdit},
          {-1, "STATIC", 12, 114, 100, 8, "TypeFamily vendor code:", 0},
          {P::kVendorClassId, "COMBOBOX", 114, 112, 146, 120, classes.c_str(), kDropList},
      });
}

DialogTemplate Pcl3Template() {
  using P = CTTO_PCL3;
  // Static for the same reason as on the identification page. Items follow the name tables in
  // order, so a combo row is directly an index into them.
  static const std::string widths = fontinfo::ListItems(PCLTSTYLE::kWidthNames, PCLTSTYLE::kWidths),
                           postures =
                               fontinfo::ListItems(PCLTSTYLE::kPostureNames, PCLTSTYLE::kPostures),
                           structures = fontinfo::ListItems(PCLTSTYLE::kStructureNames,
                                                            PCLTSTYLE::kStructures),
                           strokes =
                               fontinfo::ListItems(PCLTSTYLE::kStrokeNames, PCLTSTYLE::kStrokes),
                           serifs = fontinfo::ListItems(PCLTSTYLE::kSerifNames, PCLTSTYLE::kSerifs),
                           types = fontinfo::ListItems(PCLTSTYLE::kWidthTypeNames,
                                                       PCLTSTYLE::kWidthTypes);
  // The serif radio pair is closed by WS_GROUP on the width type list; without it that group would
  // run on into the following controls.
  return PageTemplate(
      P::kTemplateId, "[PCLT] metrics and font description",
      {
          {-1, "STATIC", 4, 6, 56, 8, "Width:", 0},
          {P::kWidthId, "COMBOBOX", 62, 4, 204, 120, widths.c_str(), kDropList},
          {-1, "STATIC", 4, 22, 56, 8, "Posture:", 0},
          {P::kPostureId, "COMBOBOX", 62, 20, 204, 80, postures.c_str(), kDropList},
          {-1, "STATIC", 4, 38, 56, 8, "Structure:", 0},
          {P::kStructureId, "COMBOBOX", 62, 36, 204, 140, structures.c_str(), kDropList},
          {-1, "STATIC", 4, 54, 56, 8, "StrokeWeight:", 0},
          {P::kStrokeId, "COMBOBOX", 62, 52, 204, 140, strokes.c_str(), kDropList},
          {-1, "STATIC", 4, 70, 56, 8, "SerifStyle:", 0},
          {P::kSerifId, "COMBOBOX", 62, 68, 150, 140, serifs.c_str(), kDropList},
          {P::kRecalcStyleId, "BUTTON", 216, 67, 50, 14, "Recalc", WS_TABSTOP},
          {P::kSansId, "BUTTON", 62, 86, 100, 10, "Sans Serif/Monoline",
           BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
          {P::kSerifKindId, "BUTTON", 166, 86, 100, 10, "Serif/Contrasting", BS_AUTORADIOBUTTON},
          {-1, "STATIC", 4, 104, 56, 8, "WidthType:", 0},
          {P::kWidthTypeId, "COMBOBOX", 62, 102, 204, 120, types.c_str(), kDropList | WS_GROUP},
          {-1, "STATIC", 4, 124, 56, 8, "Pitch:", 0},
          {P::kPitchId, "EDIT", 62, 122, 50, 12, "", kEdit},
          {-1, "STATIC", 4, 140, 56, 8, "x Height:", 0},
          {P::kXHeightId, "EDIT", 62, 138, 50, 12, "", kEdit},
          {-1, "STATIC", 4, 156, 56, 8, "CapHeight:", 0},
          {P::kCapHeightId, "EDIT", 62, 154, 50, 12, "", kEdit},
          {P::kRecalcMetricsId, "BUTTON", 118, 137, 50, 14, "Recalc", WS_TABSTOP},
      });
}

DialogTemplate Pcl4Template() {
  using P = CTTO_PCL4;
  // The character set list starts empty here, since its items depend on a file that OnInitDialog
  // reads.
  return PageTemplate(P::kTemplateId, "[PCLT] supported codepages",
                      {
                          {-1, "STATIC", 4, 6, 90, 8, "Typeface:", 0},
                          {P::kTypefaceId, "EDIT", 96, 4, 110, 12, "", kEdit},
                          {P::kRecalcId, "BUTTON", 212, 3, 54, 14, "Recalc", WS_TABSTOP},
                          {-1, "STATIC", 4, 24, 90, 8, "File name:", 0},
                          {P::kFileNameId, "EDIT", 96, 22, 60, 12, "", kEdit},
                          {-1, "STATIC", 4, 42, 90, 8, "&Character Set:", 0},
                          {P::kCharsetId, "EDIT", 96, 40, 36, 12, "", kEdit},
                          {P::kCharsetListId, "COMBOBOX", 136, 40, 130, 140, "", kDropList},
                          {-1, "STATIC", 4, 60, 90, 8, "Character Complement:", 0},
                          {P::kComplementId, "EDIT", 96, 58, 110, 12, "", kEdit},
                      });
}

}  // namespace

CTTO_PCL1::CTTO_PCL1(QWidget* dialog) : CTTO_RecordPage(Pcl1Template(), dialog) {}

void CTTO_PCL1::DoDataExchange(CDataExchange* dx) {
  if (font) DDX_Check(dx, kExportId, data.exportTable);
}

CTTO_PCL2::CTTO_PCL2(QWidget* dialog) : CTTO_RecordPage(Pcl2Template(), dialog) {}

bool CTTO_PCL2::OnInitDialog() {
  OnClicked(kCopyUidId, [this] {
    // Reads the controls first, so that edits to the other fields survive the refresh below. If a
    // field does not validate, nothing is copied.
    if (!UpdateData(true)) return;
    data.CopyUniqueId(font);
    UpdateData(false);
  });
  return CTTO_Core::OnInitDialog();
}

void CTTO_PCL2::DoDataExchange(CDataExchange* dx) {
  if (!font) return;
  // The pair is addressed by its first button, which gives 0 for native and 1 for converted.
  DDX_Radio(dx, kNativeId, data.converted);
  DDX_AnsiText(dx, kVendorId, data.vendorChar);
  DDX_CBIndex(dx, kVendorClassId, data.vendorClass);
  DDX_Text(dx, kUniqueId, data.uniqueCode);
  DDX_Text(dx, kFamilyId, data.familyCode);
}

CTTO_PCL3::CTTO_PCL3(QWidget* dialog) : CTTO_RecordPage(Pcl3Template(), dialog) {}

bool CTTO_PCL3::OnInitDialog() {
  // Both recalculations fetch the typed values, change their own fields and show everything again,
  // so unrelated edits stay.
  OnClicked(kRecalcStyleId, [this] {
    if (!UpdateData(true)) return;
    data.RecalcDescription(font);
    UpdateData(false);
  });
  OnClicked(kRecalcMetricsId, [this] {
    if (!UpdateData(true)) return;
    data.RecalcMetrics(font);
    UpdateData(false);
  });
  return CTTO_Core::OnInitDialog();
}

void CTTO_PCL3::DoDataExchange(CDataExchange* dx) {
  if (!font) return;
  DDX_CBIndex(dx, kWidthId, data.width);
  DDX_CBIndex(dx, kPostureId, data.posture);
  DDX_CBIndex(dx, kStructureId, data.structure);
  DDX_CBIndex(dx, kStrokeId, data.stroke);
  DDX_CBIndex(dx, kSerifId, data.serif);
  DDX_Radio(dx, kSansId, data.serifKind);
  DDX_CBIndex(dx, kWidthTypeId, data.widthType);
  DDX_Text(dx, kPitchId, data.pitch);
  DDX_Text(dx, kXHeightId, data.xHeight);
  DDX_Text(dx, kCapHeightId, data.capHeight);
}

CTTO_PCL4::CTTO_PCL4(QWidget* dialog) : CTTO_RecordPage(Pcl4Template(), dialog) {}

bool CTTO_PCL4::OnInitDialog() {
  // The charsets must be replaced before the list is filled and before a row is looked up, as rows
  // count within this vector.
  data.charsets = fontinfo::ReadPclCharsets(ProgramFolder() + "data/pclset.dat");
  auto* list = Item<QComboBox>(kCharsetListId);
  for (size_t i = 0; i < data.charsets.size(); i++)
    list->addItem(AnsiToQString(data.charsets[i].name.c_str()), int(i));
  // textEdited fires for typing but not for setText, so the refresh after a list choice does not
  // come back here.
  connect(Item<QLineEdit>(kCharsetId), &QLineEdit::textEdited, this, [this, list] {
    if (!UpdateData(true)) return;
    const int before = data.charsetRow;
    data.CharsetTyped();
    // Moves the list alone instead of calling UpdateData(false), which would rewrite the field
    // under the user's caret. setCurrentIndex does not emit activated, so the two handlers cannot
    // trigger each other.
    if (data.charsetRow != before) list->setCurrentIndex(data.charsetRow);
  });
  connect(list, &QComboBox::activated, this, [this](int row) {
    if (!UpdateData(true)) return;
    // Has to follow UpdateData(true), which would otherwise overwrite the new code with the old
    // text still in the field.
    data.CharsetChosen(row);
    UpdateData(false);
  });
  OnClicked(kRecalcId, [this] {
    if (!UpdateData(true)) return;
    data.Recalc(font);
    UpdateData(false);
  });
  return CTTO_Core::OnInitDialog();
}

// Carries both the code text and the list row. The handlers in OnInitDialog keep the two in step,
// and the text is what gets stored.
void CTTO_PCL4::DoDataExchange(CDataExchange* dx) {
  if (!font) return;
  DDX_AnsiText(dx, kTypefaceId, data.typeface);
  DDX_AnsiText(dx, kFileNameId, data.fileName);
  DDX_AnsiText(dx, kCharsetId, data.charset);
  DDX_AnsiText(dx, kComplementId, data.complement);
  DDX_CBIndex(dx, kCharsetListId, data.charsetRow);
}
