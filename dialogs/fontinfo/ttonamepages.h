// The pages that name a font: "Basic set of font names" (family, style,
// PostScript, full, menu and FOND names, weight, width and style flags,
// with the buttons that build names from each other) and "OpenType-specific
// font names" (preferred family and style, Mac compatible name).
#pragma once

#include <QComboBox>
#include <QMenu>

#include "dialogs/fontinfo/ttocore.h"
#include "dialogs/fontinfo/ttopagedata.h"

class CTTO_KeyNames : public CTTO_RecordPage<fontinfo::KEYNAMES> {
 public:
  static constexpr int kTemplateId = 27328;
  enum : int {
    kFamilyId = 1193,
    kWeightId = 1227,
    kWeightCodeId = 1200,
    kWidthId = 1229,
    kItalicId = 1228,
    kBoldId = 1234,
    kMoreStylesId = 2045,
    kStyleId = 1194,
    kFontNameId = 1195,
    kFullNameId = 1197,
    kMenuNameId = 1198,
    kFondNameId = 1203,
    kBuildStyleId = 1196,
    kBuildNamesId = 1201,
    kCheckMenuId = 1199,
    kCatalogueId = 1202,
    kUnderlineId = 1230,
    kOutlineId = 1231,
    kReversedId = 1232,
    kOverstrokeId = 1233,
  };

  explicit CTTO_KeyNames(QWidget* dialog);

  void LoadFromFont() override;
  QMenu* StylesMenu() const { return styles_; }

  void OnWeightChanged();
  void OnStyleCommand(int id);
  void OnBuildStyleName();
  void OnBuildNames();
  void OnCheckMenuName();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void UpdateStyleChecks();
  QMenu* styles_ = nullptr;
};

class CTTO_OTNames : public CTTO_RecordPage<fontinfo::OTNAMES> {
 public:
  static constexpr int kTemplateId = 27329;
  enum : int {
    kFamilyId = 1200,
    kStyleId = 1202,
    kMacNameId = 1203,
    kBuildId = 1923,
    kRemoveId = 1924,
  };

  explicit CTTO_OTNames(QWidget* dialog);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
