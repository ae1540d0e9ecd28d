// "Font smoothing control [gasp] table": the font's gasp ranges, each a
// maximum size with a grid-fitting and a grey-scale smoothing flag, split,
// merged, edited and reset. The record of values (FONTGASP) works without
// the page.
#pragma once

#include <string>
#include <vector>

#include "dialogs/fontinfo/ttocore.h"
#include "model/ttinfo.h"

namespace fontinfo {

struct FONTGASP {
  static constexpr int kMaxRecords = 64;
  static constexpr uint16 kGridFit = 1, kSmoothing = 2, kLast = 0xFFFF;
  std::vector<TTINFO_GASPRECORD> records;
  int selected = -1;

  // A font without records shows (and then stores) the default ones.
  void Load(const FONT* font);
  void Store(FONT* font) const;
  void Reset();
  static std::vector<TTINFO_GASPRECORD> Defaults();

  bool Valid(int i) const { return i >= 0 && i < int(records.size()); }
  bool IsLast(int i) const { return i == int(records.size()) - 1; }
  // The first size of record i's range.
  int FirstSize(int i) const;
  // "%d\t-\t%d \t\t" and the flags ("S" smoothing, "G" grid fitting).
  std::string EntryText(int i) const;
  bool CanSplit() const;
  bool CanMerge() const;
  void Split();
  void Merge();
  // The typed maximum of the selected record, held between its first size
  // and the next record's maximum less one; not for the last record.
  void SetMaximum(uint32 typed);
  void SetFlag(uint16 flag, bool on);
};

}  // namespace fontinfo

class CTTO_Gasp : public CTTO_RecordPage<fontinfo::FONTGASP> {
 public:
  static constexpr int kTemplateId = 27322;
  enum : int {
    kListId = 1571,
    kFromId = 1577,
    kToId = 1472,
    kInstructionsId = 1575,
    kSmoothingId = 1473,
    kSplitId = 1572,
    kMergeId = 1573,
    kResetId = 1576,
  };

  explicit CTTO_Gasp(QWidget* dialog);
  void LoadFromFont() override;

  void OnSplit();
  void OnMerge();
  void OnReset();
  void OnMaximumEdited();
  void OnFlagClicked(int id);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void FillList();
  void ShowSelection();
  bool filling_ = false;
};
