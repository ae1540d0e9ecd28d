// A font's own Type 1 and TrueType export settings, used by generation in
// place of the program's while "Use default export options" is off. The
// record is made from the program options the first time a page turns it
// on, and stays with the font. Each page's record works without the page.
#pragma once

#include <functional>

#include "dialogs/fontinfo/ttocore.h"
#include "model/ttencoding.h"

struct EXPORTSETTINGS;

namespace fontinfo {

// What both pages share: the flag bit of the format, the switch, and
// loading, storing and resetting the fields of the format.
struct OWNEXPORT {
  uint16 flag = 0;
  bool useDefault = true;

  explicit OWNEXPORT(uint16 formatFlag) : flag(formatFlag) {}
  virtual ~OWNEXPORT() = default;
  // The font's record, made from the program options when it has none.
  static EXPORTSETTINGS& Record(FONT* font);
  // The switch clicked: true when the page is to load (a record was made).
  bool Toggle(FONT* font, bool nowDefault);
  // The fields come from the record, else (shown disabled) the options.
  void Load(const FONT* font);
  void Store(FONT* font) const;
  // "Reset to default": every field of the record, the other format's too.
  void Reset(FONT* font);

  virtual void Read(const EXPORTSETTINGS& s) = 0;
  virtual void Write(EXPORTSETTINGS& s) const = 0;
};

// "Type 1 export options".
struct T1EXPORT : OWNEXPORT {
  static constexpr int kEncodings = 4;
  static const char* const kEncodingNames[kEncodings];
  bool pfm = false, afm = false, useOs2 = false, sort = false, terminal = false;
  int encoding = 0;

  T1EXPORT();
  void Read(const EXPORTSETTINGS& s) override;
  void Write(EXPORTSETTINGS& s) const override;
};

// "TrueType export options".
struct TTEXPORT : OWNEXPORT {
  bool hint = false, visual = false, bitmaps = false, keep = false, autohint = false,
       noReorder = false, copyHdmx = false;
  TT_ENCODING_ROWS rows;
  TT_CODEPAGE_LIST listed = ListedCodepages();

  TTEXPORT();
  void Read(const EXPORTSETTINGS& s) override;
  void Write(EXPORTSETTINGS& s) const override;
  bool Only256Enabled() const { return rows.unicode && rows.firstCodepage > 0; }
};

}  // namespace fontinfo

// The two pages: "Use default export options" enables the controls below
// its separator only while it is off.
class CTTO_T1Export : public CTTO_RecordPage<fontinfo::T1EXPORT> {
 public:
  static constexpr int kTemplateId = 27350;
  enum : int {
    kDefaultId = 1940,
    kSeparatorId = 1941,
    kPfmId = 1491,
    kAfmId = 1473,
    kOs2Id = 1991,
    kEncodingId = 1492,
    kSortId = 1644,
    kTerminalId = 1642,
    kResetId = 1939,
  };
  explicit CTTO_T1Export(QWidget* dialog);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CTTO_TTExport : public CTTO_RecordPage<fontinfo::TTEXPORT> {
 public:
  static constexpr int kTemplateId = 27344;
  enum : int {
    kDefaultId = 1940,
    kSeparatorId = 1941,
    kHintId = 1341,
    kVisualId = 1340,
    kBitmapsId = 1345,
    kKeepId = 1339,
    kAutohintId = 1344,
    kNoReorderId = 1777,
    kCopyHdmxId = 1346,
    kUnicodeId = 1342,
    kCodepageId = 1543,
    kOnly256Id = 1343,
    kMsCharSetId = 1752,
    kCmap10Id = 1544,
    kResetId = 1939,
    kAutohintOptionsId = 1731,
  };
  explicit CTTO_TTExport(QWidget* dialog);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  std::function<void()> enable_;
};
