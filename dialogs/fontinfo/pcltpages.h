// The four pages of the PCLT table (the HP PCL printer data of a generated
// TrueType font): whether it is written, the font number and typeface
// family, the style description and metrics, and the typeface name, file
// name, symbol set and character complement. Each page's record works
// without the page.
#pragma once

#include <string>
#include <vector>

#include "dialogs/fontinfo/ttocore.h"

namespace fontinfo {

// "Basic [PCLT] options".
struct PCLTEXPORT {
  bool exportTable = false;
  void Load(const FONT* font);
  void Store(FONT* font) const;
};

// "[PCLT] identification".
struct PCLTIDENT {
  static constexpr int kVendorClasses = 8;
  static const char* const kVendorClassNames[kVendorClasses];
  int converted = 0;  // the radio pair: 0 native, 1 converted
  std::string vendorChar;
  uint32 uniqueCode = 0, familyCode = 0;
  int vendorClass = 0;  // -1: bits 12-15 name no listed vendor and stay
  uint16 loadedFamily = 0;

  void Load(const FONT* font);
  void Store(FONT* font) const;
  // "Copy T1 UID".
  void CopyUniqueId(const FONT* font);
};

// "[PCLT] metrics and font description".
struct PCLTSTYLE {
  static constexpr int kWidths = 8, kPostures = 3, kStructures = 18, kStrokes = 15, kSerifs = 13,
                       kWidthTypes = 8;
  static const char* const kWidthNames[kWidths];
  static const char* const kPostureNames[kPostures];
  static const char* const kStructureNames[kStructures];
  static const char* const kStrokeNames[kStrokes];
  static const char* const kSerifNames[kSerifs];
  static const char* const kWidthTypeNames[kWidthTypes];
  static const int kWidthTypeValues[kWidthTypes];
  static int WidthTypeRow(int widthType);

  // List positions (-1: the stored value has no item and is kept).
  int width = 0, posture = 0, structure = 0, stroke = 7, serif = 0, widthType = 5;
  int serifKind = -1;  // the radio pair: 0 sans serif, 1 serif, -1 none
  uint32 pitch = 0, capHeight = 0;
  int32 xHeight = 0;
  // The stored values, for the fields without a listed item.
  uint16 style = 0;
  int8 storedWidthType = 0, storedStroke = 0;
  uint8 serifStyle = 0;

  void Load(const FONT* font);
  // Leaves the character complement to the codepages page.
  void Store(FONT* font) const;
  // Proposes the description from the font's style, names, angle and
  // PANOSE; values it has no rule for stay.
  void RecalcDescription(const FONT* font);
  // The space's advance and the first master's x and cap heights.
  void RecalcMetrics(const FONT* font);
};

// The PCL character sets: a code such as "8U" and a name.
struct PCLCHARSET {
  std::string code, name;
};
// The built-in list (89 records, "Undefined" first).
const std::vector<PCLCHARSET>& BuiltinPclCharsets();
// "data/pclset.dat" when it exists, else the built-in list.
std::vector<PCLCHARSET> ReadPclCharsets(const std::string& path);
std::vector<PCLCHARSET> ParsePclCharsets(const std::string& text);

// "[PCLT] supported codepages".
struct PCLTNAMES {
  std::vector<PCLCHARSET> charsets = BuiltinPclCharsets();
  std::string typeface, fileName, charset, complement;
  int charsetRow = 0;

  // "8U" for 277; empty for 0.
  static std::string SymbolSetText(uint16 value);
  // The value of a text such as "8U" (21 for "U", 0 without a letter).
  static uint16 SymbolSetValue(const std::string& text);
  // The row of the first record from the second on whose code is the text
  // (blanks trimmed, case ignored); 0 when none is.
  int FindCharset(const std::string& text) const;

  void Load(const FONT* font);
  void Store(FONT* font) const;
  void CharsetTyped();
  void CharsetChosen(int row);
  // The typeface and file name from the family name and style.
  void Recalc(const FONT* font);
};

}  // namespace fontinfo

class CTTO_PCL1 : public CTTO_RecordPage<fontinfo::PCLTEXPORT> {
 public:
  static constexpr int kTemplateId = 27318;
  enum : int { kExportId = 1719 };
  explicit CTTO_PCL1(QWidget* dialog);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CTTO_PCL2 : public CTTO_RecordPage<fontinfo::PCLTIDENT> {
 public:
  static constexpr int kTemplateId = 27319;
  enum : int {
    kNativeId = 1482,
    kConvertedId = 1483,
    kVendorId = 1714,
    kUniqueId = 1472,
    kCopyUidId = 1709,
    kFamilyId = 1479,
    kVendorClassId = 1721,
  };
  explicit CTTO_PCL2(QWidget* dialog);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CTTO_PCL3 : public CTTO_RecordPage<fontinfo::PCLTSTYLE> {
 public:
  static constexpr int kTemplateId = 27320;
  enum : int {
    kWidthId = 1205,
    kPostureId = 1206,
    kStructureId = 1716,
    kStrokeId = 1207,
    kSerifId = 1209,
    kSansId = 1717,
    kSerifKindId = 1718,
    kWidthTypeId = 1208,
    kPitchId = 1475,
    kXHeightId = 1476,
    kCapHeightId = 1477,
    kRecalcStyleId = 1711,
    kRecalcMetricsId = 1710,
  };
  explicit CTTO_PCL3(QWidget* dialog);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CTTO_PCL4 : public CTTO_RecordPage<fontinfo::PCLTNAMES> {
 public:
  static constexpr int kTemplateId = 27321;
  enum : int {
    kTypefaceId = 1480,
    kRecalcId = 1712,
    kFileNameId = 1481,
    kCharsetId = 1400,
    kCharsetListId = 1399,
    kComplementId = 1484,
  };
  explicit CTTO_PCL4(QWidget* dialog);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
