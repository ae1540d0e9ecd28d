// "Type 1 and TrueType hinting: alignment zones": the blue values and other
// blues of every master (local zones) or the family blues and family other
// blues (family zones), added, edited, deleted, measured and copied. The
// visual TrueType hints name zones by number: once local zones were deleted,
// the next store asks whether to renumber the hinted glyphs' zone commands
// (or puts the zones back). The record of values (ZONES) works without the
// page.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "dialogs/fontinfo/ttocore.h"
#include "model/fontinfo.h"

class GLYPH;

namespace fontinfo {

struct ZONELIST {
  std::vector<std::pair<int32, int32>> zones;  // (bottom, top)
  int selected = -1;
  int32 bottom = 0, top = 0;  // the edits
  bool newZone = false;       // the zone selected was just added
};

struct ZONES {
  enum Mode : int { kLocal = 0, kFamily = 1 };
  enum Which : int { kPrimary = 0, kSecondary = 1 };
  static constexpr int kMaxZones[2] = {7, 5};

  int master = 0;
  int mode = kLocal;
  ZONELIST lists[2];
  bool zonesDeleted = false;

  void Load(const FONT* font);
  // The consequences of deleted local zones: the question (ask answers
  // true to renumber the hinted glyphs' zone commands), then the zones
  // sorted. Nothing without a deletion; every deletion is handled once.
  // True when the answer put the zones of the last load back (the record is
  // loaded again).
  bool Store(FONT* font, const std::function<bool()>& ask);
  void BuildList(const FONT* font, int which);

  bool CanAdd(int which) const;
  bool CanDelete(int which) const;
  void Select(int which, int index);
  // The typed edits of the selected zone: the current master takes them,
  // every master for a zone just added.
  void Edit(FONT* font, int which, int32 bottom, int32 top);
  void Add(FONT* font, int which);
  void Delete(FONT* font, int which);
  // Local mode: new zones measured for every master; family mode: the
  // local zones copied to the family zones.
  void AutoOrCopy(FONT* font);
  void SetMode(const FONT* font, int newMode);
  // The four counts and lists of every master; false (and nothing copied)
  // when the master counts differ.
  static bool CopyFrom(FONT* font, const FONT* other);

  // The list the mode edits, its count and its capacity in values.
  static int32* Values(FONT* font, int master, int mode, int which);
  static const int32* Values(const FONT* font, int master, int mode, int which);
  static int32& Count(FONT* font, int mode, int which);
  static int CountOf(const FONT* font, int mode, int which);

 private:
  // What the last load saw: the local counts and every master's parameters.
  int32 savedBlueCount_ = 0, savedOtherCount_ = 0;
  MASTER_SET saved_;
};

// The zone commands of a glyph's visual hinting program point at the zones
// the font has now: an align to a top or bottom zone takes the first zone
// holding its point, or becomes a plain vertical align of that point.
void RenumberZoneCommands(FONT* font, GLYPH* glyph);
// Sorts the four zone lists as (bottom, top) pairs by their bottom, the
// master's order applied to every master alike.
void SortZonePairs(FONT* font, int master);

}  // namespace fontinfo

// Not a record page: its store may ask first.
class CTTO_Zones : public CTTO_Core {
 public:
  static constexpr int kTemplateId = 27340;
  enum : int {
    kMasterId = 1354,
    kLocalId = 1356,
    kFamilyId = 1370,
    kPrimaryListId = 1342,
    kPrimaryBottomId = 1343,
    kPrimaryTopId = 1344,
    kPrimaryAddId = 1345,
    kPrimaryDeleteId = 1346,
    kSecondaryListId = 1347,
    kSecondaryBottomId = 1348,
    kSecondaryTopId = 1349,
    kSecondaryAddId = 1350,
    kSecondaryDeleteId = 1351,
    kAutoId = 1357,
  };
  explicit CTTO_Zones(QWidget* dialog);
  fontinfo::ZONES data;
  void LoadFromFont() override;
  void StoreToFont() override;
  int CopyFromFont(FONT* other) override;

  void OnMasterChanged();
  void OnModeChanged();
  void OnSelect(int which);
  void OnEdited(int which);
  void OnAdd(int which);
  void OnDelete(int which);
  void OnAutoZones();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void ShowLists();
  void ShowAutoButton();
  bool filling_ = false;
  const FONT* listFont_ = nullptr;
};
