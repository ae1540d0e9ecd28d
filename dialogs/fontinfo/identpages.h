// The pages that identify a font: its unique IDs, XUID, vendor code and
// creation date; its ten PANOSE digits by name; the OS/2 family class with
// the PCL, Ventura Publisher and Windows family ids. Each page's record works
// without the page.
#pragma once

#include <string>
#include <vector>

#include "dialogs/fontinfo/ttocore.h"

namespace fontinfo {

// The vendor codes of the vendor file, one "code name" record per accepted
// line.
struct VENDORLIST {
  struct VENDOR {
    std::string code, name;
  };
  std::vector<VENDOR> vendors;
  // A missing file leaves the list empty.
  void Read(const std::string& path);
  void ReadText(const std::string& text);
  // The record whose code is the whole text, not case-sensitive; -1 none.
  int Find(const std::string& text) const;
  // The registry page of the code on the host (https only).
  static std::string RegistryAddress(const std::string& host, const std::string& code);
};

// "Font identification values".
struct IDENT {
  static constexpr int kMaxXuid = 20;
  std::string ttUniqueId, uniqueId, xuid, vendor;
  bool makeDefault = false;
  // The pickers' time (seconds since 1970, UTC); a date the font did not
  // set stays unset until a picker changes or "Now" is pressed.
  int64 created = 0;
  bool createdUnset = false;
  bool createdChanged = false;

  void Load(const FONT* font);
  void Store(FONT* font) const;
  // The TrueType unique-ID record from the source, names and year.
  void Auto(const FONT* font);
  // The numbers of an XUID text (blanks, commas and semicolons part them),
  // at most 20; a token that is no number keeps the old value at its place.
  static void ParseXuid(const std::string& text, int32* numbers, uint16* count);
};

// "PANOSE font identification".
struct PANOSEPAGE {
  static constexpr int kKinds = 6, kDigits = 10, kMaxDigit = 20;
  static const char* const kKindNames[kKinds];
  // The digit names of a kind (digits 1 to 9), empty for kinds 0 and 1; and
  // the value names of one digit, "Any" and "No Fit" first.
  static std::vector<std::string> RecordNames(int kind);
  static std::vector<std::string> ValueNames(int kind, int record);
  static bool IsMonospaced(const int* digits);

  int digits[kDigits] = {};
  int kind = 2;
  int record = 0;
  // The user changed a field or a list or pressed Auto: only then is the
  // font written (a visit leaves an unset PANOSE and the pitch alone).
  bool changed = false;

  void Load(const FONT* font);
  void Store(FONT* font) const;
  // Digit 0 follows the kind; the first record is chosen.
  void Refresh();
  void ChooseKind(int k);
  void ChooseValue(int value);
  // A digit field edited: the kind follows digit 0 (0 becomes 2).
  void DigitsEdited();
  void Auto(FONT* font);
  int Value() const { return record >= 0 && record < 9 ? digits[record + 1] : 0; }
  bool ListsEnabled() const { return kind > 1; }
};

// "IBM and other identifications".
struct IBMIDS {
  struct CLASSENTRY {
    int value;
    const char* name;
    std::vector<std::pair<int, const char*>> subclasses;
  };
  struct TYPEFACE {
    int number;
    const char* name;
    int other;  // the number in the other list, -1 none
    int ms;
  };
  static const std::vector<CLASSENTRY>& Classes();
  static const std::vector<TYPEFACE>& PclFaces();
  static const std::vector<TYPEFACE>& VpFaces();
  static constexpr int kMsIds = 6;
  static const char* const kMsNames[kMsIds];
  static int FindFace(const std::vector<TYPEFACE>& faces, int number);

  int cls = 0, sub = 0;
  int pclPos = -1, vpPos = -1, msPos = 0;
  int32 pcl = 0, vp = 0;
  bool link = false;

  void Load(const FONT* font);
  void Store(FONT* font) const;
  // The list positions of the class and subclass values (0 when absent).
  int ClassRow() const;
  int SubclassRow() const;
  void ChooseClass(int row);
  void ChooseSubclass(int row);
  // A typed number; a chosen name (its list position).
  void PclTyped(int32 number);
  void PclChosen(int pos);
  void VpTyped(int32 number);
  void VpChosen(int pos);

 private:
  void LinkFromPcl();
  void LinkFromVp();
};

}  // namespace fontinfo

class CTTO_Ident : public CTTO_RecordPage<fontinfo::IDENT> {
 public:
  static constexpr int kTemplateId = 27336;
  enum : int {
    kTTUidId = 1221,
    kAutoId = 1222,
    kUniqueId = 1223,
    kXuidId = 1224,
    kVendorId = 1225,
    kDateId = 1915,
    kTimeId = 1916,
    kDefaultId = 1962,
    kNowId = 2013,
    kLinkId = 1963,
  };
  explicit CTTO_Ident(QWidget* dialog);
  fontinfo::VENDORLIST vendors;
  // The host of the registry page (setting "Options" "VendorRegistryHost").
  static std::string RegistryHost();

  void OnNow();
  void UpdateLink(int record);
  // A copy takes the other font's date as it stands, unset or not.
  int CopyFromFont(FONT* other) override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  bool loading_ = false;
};

class CTTO_IdentPanose : public CTTO_RecordPage<fontinfo::PANOSEPAGE> {
 public:
  static constexpr int kTemplateId = 27337;
  enum : int {
    kKindId = 1362,
    kAutoId = 1595,
    kRecordId = 1386,
    kValueId = 1365,
    kDigit0Id = 1765
  };
  explicit CTTO_IdentPanose(QWidget* dialog);
  // A copy takes the other font's digits and pitch as they stand.
  int CopyFromFont(FONT* other) override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void Show();
  void FillLists();
};

class CTTO_IdentIBM : public CTTO_RecordPage<fontinfo::IBMIDS> {
 public:
  static constexpr int kTemplateId = 27338;
  enum : int {
    kClassId = 1384,
    kSubclassId = 1385,
    kPclId = 1394,
    kPclNameId = 1387,
    kVpId = 1395,
    kVpNameId = 1388,
    kMsId = 1389,
    kLinkId = 1396,
  };
  explicit CTTO_IdentIBM(QWidget* dialog);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void FillSubclasses();
  void Show();
};
