// The pages of a font's credits: copyright (maker, year, copyright,
// trademark, notice), designer (with the designer's and the vendor's web
// addresses), licence, version and the font note.
#pragma once

#include "dialogs/fontinfo/ttocore.h"
#include "dialogs/fontinfo/ttopagedata.h"

// Opens a web or mail address through the desktop; anything else (a path,
// a program, an empty text) opens nothing. True when it was handed over.
bool OpenWebAddress(const std::string& text);

class CTTO_Copyright : public CTTO_RecordPage<fontinfo::COPYRIGHT> {
 public:
  static constexpr int kTemplateId = 27330;
  enum : int {
    kSourceId = 1199,
    kYearId = 1201,
    kCopyrightId = 1198,
    kTrademarkId = 1202,
    kNoticeId = 1200,
    kBuildId = 1226,
  };
  explicit CTTO_Copyright(QWidget* dialog);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CTTO_Designer : public CTTO_RecordPage<fontinfo::DESIGNER> {
 public:
  static constexpr int kTemplateId = 27331;
  enum : int {
    kDesignerId = 1205,
    kDesignerUrlId = 1203,
    kVendorUrlId = 1204,
    kGoDesignerId = 1985,
    kGoVendorId = 1677,
  };
  explicit CTTO_Designer(QWidget* dialog);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CTTO_License : public CTTO_RecordPage<fontinfo::LICENSE> {
 public:
  static constexpr int kTemplateId = 27351;
  enum : int { kLicenseId = 1942, kLicenseUrlId = 1943, kGoLicenseId = 1676 };
  explicit CTTO_License(QWidget* dialog);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CTTO_Version : public CTTO_RecordPage<fontinfo::VERSION> {
 public:
  static constexpr int kTemplateId = 27339;
  enum : int {
    kMajorId = 1218,
    kMinorId = 1196,
    kCompleteId = 1219,
    kTrueTypeId = 1220,
    kAutoId = 1202,
  };
  explicit CTTO_Version(QWidget* dialog);
  // A version number typed: the complete version text follows it.
  void OnNumberEdited();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CTTO_Note : public CTTO_RecordPage<fontinfo::NOTE> {
 public:
  static constexpr int kTemplateId = 27363;
  enum : int { kNoteId = 2042 };
  explicit CTTO_Note(QWidget* dialog);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
