/*
 * Keeps alignment zones as (bottom, top) pairs in a record, ZONES, and ties that record to a
 * dialog page. Typing, adding and deleting write straight into the font's value arrays, while the
 * record's lists mirror those arrays for one master and one mode at a time. The counts are shared
 * by the masters, so a change of count has to touch each master's array. The page shows the record
 * after changing it, and filling_ mutes the list's selection signal meanwhile. Deleting a local
 * zone raises a flag which the next store settles by restoring the loaded zones or by sorting and
 * renumbering.
 */
#include "dialogs/fontinfo/zonespage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>

#include <algorithm>
#include <numeric>

#include "dialogs/fontinfo/masterpage.h"
#include "hinting/tthinterp.h"
#include "model/font.h"
#include "ui/msgdlg.h"
#include "ui/strings.h"

using namespace win32;
using fontinfo::ZONES;

namespace fontinfo {

constexpr int ZONES::kMaxZones[2];

// The result points into the master's own array, so a write through it changes the font at once.
// Pairs lie flat: zone k has its bottom at 2k and its top at 2k + 1, so zone 2 uses indexes 4 and
// 5. The master index is not checked here.
int32* ZONES::Values(FONT* font, int master, int mode, int which) {
  MASTER_INFO& m = font->masterSet.masters[master];
  if (mode == kLocal) return which == kPrimary ? m.blue_values : m.other_blues;
  return which == kPrimary ? m.family_blues : m.family_other_blues;
}

const int32* ZONES::Values(const FONT* font, int master, int mode, int which) {
  return Values(const_cast<FONT*>(font), master, mode, which);
}

// Counts values, not zones: three zones make a count of 6. It lives in the font's info and not in
// a master, so one number governs the arrays of all masters.
int32& ZONES::Count(FONT* font, int mode, int which) {
  FONTINFO& i = font->info;
  if (mode == kLocal) return which == kPrimary ? i.blue_values_num : i.other_blues_num;
  return which == kPrimary ? i.family_blues_num : i.family_other_blues_num;
}

// Readers use this instead of the raw count, which may be negative, too large or odd. For primary
// zones the limit is 14 values: 20 becomes 14, -3 becomes 0, and 5 becomes 4 because clearing the
// lowest bit drops a bottom that has no top.
int ZONES::CountOf(const FONT* font, int mode, int which) {
  const int32 n = Count(const_cast<FONT*>(font), mode, which);
  return std::clamp<int32>(n, 0, 2 * kMaxZones[which]) & ~1;
}

// Reads one list afresh for the current master and mode. The old selection is lost and the first
// zone is selected; a null font leaves the list empty with nothing selected.
void ZONES::BuildList(const FONT* font, int which) {
  ZONELIST& list = lists[which];
  list.zones.clear();
  if (font) {
    const int32* v = Values(font, master, mode, which);
    for (int i = 0; i + 1 < CountOf(font, mode, which); i += 2) list.zones.push_back({v[i], v[i + 1]});
  }
  list.newZone = false;
  Select(which, list.zones.empty() ? -1 : 0);
}

void ZONES::Load(const FONT* font) {
  if (!font) return;
  BuildList(font, kPrimary);
  BuildList(font, kSecondary);
  // The raw counts and the complete master set are kept as the load found them, because Store puts
  // the local zones back from here. BuildList alone does not refresh this copy.
  savedBlueCount_ = font->info.blue_values_num;
  savedOtherCount_ = font->info.other_blues_num;
  saved_ = font->masterSet;
}

// An index outside the list, such as the -1 a list widget gives without a current row, selects
// nothing and zeroes the two edit values.
void ZONES::Select(int which, int index) {
  ZONELIST& list = lists[which];
  list.newZone = false;
  list.selected = index >= 0 && index < int(list.zones.size()) ? index : -1;
  list.bottom = list.selected >= 0 ? list.zones[size_t(list.selected)].first : 0;
  list.top = list.selected >= 0 ? list.zones[size_t(list.selected)].second : 0;
}

bool ZONES::CanAdd(int which) const { return int(lists[which].zones.size()) < kMaxZones[which]; }

bool ZONES::CanDelete(int which) const {
  return !lists[which].zones.empty() && lists[which].selected >= 0;
}

void ZONES::Edit(FONT* font, int which, int32 bottom, int32 top) {
  ZONELIST& list = lists[which];
  if (!font || list.selected < 0 || list.selected >= int(list.zones.size())) return;
  list.bottom = bottom;
  list.top = top;
  list.zones[size_t(list.selected)] = {bottom, top};
  const int at = 2 * list.selected;
  for (int m = 0; m < MASTER_SET::kMasters; m++) {
    // A zone just added holds 0, 0 in each master, so what is typed first goes to all of them. For
    // an older zone the other masters keep their own numbers: with selected = 2 and master = 1,
    // just v[4] and v[5] of master 1 change.
    if (!list.newZone && m != master) continue;
    int32* v = Values(font, m, mode, which);
    v[at] = bottom;
    v[at + 1] = top;
  }
}

void ZONES::Add(FONT* font, int which) {
  ZONELIST& list = lists[which];
  if (!font || !CanAdd(which)) return;
  const int n = CountOf(font, mode, which);
  // The raised count exposes the new slot in all masters at once, so each one gets zeros there
  // instead of leftovers. With n = 4 the zeros go to indexes 4 and 5 and the count becomes 6.
  for (int m = 0; m < MASTER_SET::kMasters; m++) {
    int32* v = Values(font, m, mode, which);
    v[n] = v[n + 1] = 0;
  }
  Count(font, mode, which) = n + 2;
  list.zones.push_back({0, 0});
  Select(which, int(list.zones.size()) - 1);
  // Has to come after Select, which clears this flag.
  list.newZone = true;
}

void ZONES::Delete(FONT* font, int which) {
  ZONELIST& list = lists[which];
  if (!font || !CanDelete(which)) return;
  const int at = list.selected;
  const int n = CountOf(font, mode, which);
  for (int m = 0; m < MASTER_SET::kMasters; m++) {
    int32* v = Values(font, m, mode, which);
    // Closes the gap in each master. With n = 8 and at = 1, values 4 to 7 move to 2 to 5, then 6
    // and 7 are zeroed. The ranges overlap, which std::copy permits because the target begins
    // before the source.
    std::copy(v + 2 * at + 2, v + n, v + 2 * at);
    v[n - 2] = v[n - 1] = 0;
  }
  Count(font, mode, which) = std::max(0, n - 2);
  list.zones.erase(list.zones.begin() + at);
  // Deleted family zones do not raise the flag, so they never lead to the question in Store.
  if (mode == kLocal) zonesDeleted = true;
  // Selects the zone that slid into the gap, or the new last one. Deleting the sole zone gives
  // min(0, -1) = -1, which means no selection.
  Select(which, std::min(at, int(list.zones.size()) - 1));
}

void ZONES::AutoOrCopy(FONT* font) {
  if (!font) return;
  if (mode == kLocal) {
    font->info.blue_values_num = 0;
    font->info.other_blues_num = 0;
    font->AutoZones(0);
  } else {
    FONTINFO& i = font->info;
    // The arrays are copied whole, past the counted values too, and the counts follow below, so
    // both kinds of zones agree in each master.
    for (MASTER_INFO& m : font->masterSet.masters) {
      std::copy(std::begin(m.blue_values), std::end(m.blue_values), m.family_blues);
      std::copy(std::begin(m.other_blues), std::end(m.other_blues), m.family_other_blues);
    }
    i.family_blues_num = i.blue_values_num;
    i.family_other_blues_num = i.other_blues_num;
  }
  BuildList(font, kPrimary);
  BuildList(font, kSecondary);
}

// Any value other than kFamily is taken as kLocal. The font is not changed; the lists are rebuilt
// because they hold one mode at a time.
void ZONES::SetMode(const FONT* font, int newMode) {
  mode = newMode == kFamily ? kFamily : kLocal;
  BuildList(font, kPrimary);
  BuildList(font, kSecondary);
}

bool ZONES::CopyFrom(FONT* font, const FONT* other) {
  // A null font counts as success with nothing copied, so false means a mismatch of masters and
  // nothing else.
  if (!font || !other) return true;
  if (font->Masters() != other->Masters()) return false;
  for (int mode : {kLocal, kFamily})
    for (int which : {kPrimary, kSecondary}) {
      Count(font, mode, which) = Count(const_cast<FONT*>(other), mode, which);
      // Copies the full capacity, 14 primary or 10 secondary values, and not just the counted
      // ones.
      for (int m = 0; m < MASTER_SET::kMasters; m++) {
        const int32* from = Values(other, m, mode, which);
        std::copy(from, from + 2 * kMaxZones[which], Values(font, m, mode, which));
      }
    }
  return true;
}

bool ZONES::Store(FONT* font, const std::function<bool()>& ask) {
  if (!font || !zonesDeleted) return false;
  bool hinted = false;
  // One glyph with a TrueType program is enough to make the question necessary, so the search
  // stops there.
  for (int32 g = 0; g < font->GlyphCount() && !hinted; g++)
    if (const GLYPH* glyph = font->GetGlyph(g)) hinted = glyph->HasData(GLYPH::kDataTTProgram);
  // Handled once, whichever way the question goes.
  zonesDeleted = false;
  // Without a callback the answer counts as no, and the loaded zones come back.
  if (hinted && !(ask && ask())) {
    font->info.blue_values_num = savedBlueCount_;
    font->info.other_blues_num = savedOtherCount_;
    // Just the local lists and their counts are restored; family zones keep their edits. Load then
    // refreshes the lists and the kept copy from the restored font.
    for (int m = 0; m < MASTER_SET::kMasters; m++) {
      MASTER_INFO& to = font->masterSet.masters[m];
      const MASTER_INFO& from = saved_.masters[m];
      std::copy(std::begin(from.blue_values), std::end(from.blue_values), to.blue_values);
      std::copy(std::begin(from.other_blues), std::end(from.other_blues), to.other_blues);
    }
    Load(font);
    return true;
  }
  // Sorted first, so that the renumbered commands name the zones in the
  // order they keep.
  SortZonePairs(font, master);
  if (hinted)
    for (int32 g = 0; g < font->GlyphCount(); g++) {
      GLYPH* glyph = font->GetGlyph(g);
      if (glyph && glyph->HasData(GLYPH::kDataTTProgram)) RenumberZoneCommands(font, glyph);
    }
  // Cleared on this path even when no glyph is hinted; the restoring path above leaves the deltas
  // alone.
  font->ttinfo.zoneDeltas.Clear();
  // The sort moved pairs inside the font, so lists that were not read again would have indexes
  // naming other zones.
  BuildList(font, kPrimary);
  BuildList(font, kSecondary);
  return false;
}

void SortZonePairs(FONT* font, int master) {
  if (!font) return;
  for (int mode : {ZONES::kLocal, ZONES::kFamily})
    for (int which : {ZONES::kPrimary, ZONES::kSecondary}) {
      const int pairs = ZONES::CountOf(font, mode, which) / 2;
      const int32* key = ZONES::Values(font, master, mode, which);
      std::vector<int> order(static_cast<size_t>(pairs));
      // The order is worked out once from the given master, before any array is rewritten, so zone
      // k remains the same zone in all masters. Bottoms 500, -10, 700 give the order 1, 0, 2;
      // equal bottoms keep their places because the sort is stable.
      std::iota(order.begin(), order.end(), 0);
      std::stable_sort(order.begin(), order.end(),
                       [key](int a, int b) { return key[2 * a] < key[2 * b]; });
      for (int m = 0; m < MASTER_SET::kMasters; m++) {
        int32* v = ZONES::Values(font, m, mode, which);
        std::vector<int32> copy(v, v + 2 * pairs);
        for (int k = 0; k < pairs; k++) {
          v[2 * k] = copy[size_t(2 * order[size_t(k)])];
          v[2 * k + 1] = copy[size_t(2 * order[size_t(k)] + 1)];
        }
      }
    }
}

void RenumberZoneCommands(FONT* font, GLYPH* glyph) {
  if (!font || !glyph) return;
  TTH_INTERPRETER in;
  in.Attach(glyph, font);
  in.LoadFromGlyph(glyph);
  TTH_COMMAND_LIST& commands = in.commands;
  // The index moves on only past commands that stay. After an erase the next command has slid into
  // position i and must be examined there.
  for (size_t i = 0; i < commands.size();) {
    TTH_COMMAND* c = commands[i].get();
    if (!c) {
      commands.erase(commands.begin() + long(i));
      continue;
    }
    if (c->type != kTthAlignTop && c->type != kTthAlignBottom) {
      i++;
      continue;
    }
    const TTH_POINT* p = in.Unhinted(c->p[0]);
    // Without its point an align command has nothing to act on, so it is dropped.
    if (!p) {
      commands.erase(commands.begin() + long(i));
      continue;
    }
    // Brings the point to the unit of the zone positions: 45440 / 64 = 710, which a top zone at
    // 700 with width 20 holds, since it reaches from 700 to 720.
    const int y = p->y / 64;
    // A top zone's command names its place among the top zones, a bottom
    // zone's among the bottom zones (the zones' own numbers count the bottom
    // zones first).
    int zone = -1;
    if (c->type == kTthAlignTop) {
      for (size_t k = 0; k < in.fontTopZones.size() && zone < 0; k++) {
        const SHINT& z = in.fontTopZones[k];
        if (z.position <= y && y <= z.position + z.width) zone = int(k);
      }
    } else {
      // Bottom zones extend downward from their position, unlike top zones: one at 0 with width 12
      // holds y from -12 to 0. Where zones overlap, the first match wins.
      for (size_t k = 0; k < in.fontBottomZones.size() && zone < 0; k++) {
        const SHINT& z = in.fontBottomZones[k];
        if (z.position - z.width <= y && y <= z.position) zone = int(k);
      }
    }
    if (zone >= 0) {
      c->p[1] = zone;
    } else {
      std::unique_ptr<TTH_COMMAND> align = in.NewCommand(kTthAlignV);
      align->p[0] = c->p[0];
      align->p[1] = 0;
      commands[i] = std::move(align);
    }
    i++;
  }
  in.StoreProgram(glyph);
}

}  // namespace fontinfo

namespace {

enum : uint32 { kBmpAdd = 480, kBmpDelete = 474, kBmpAuto = 476, kBmpCopy = 491 };
const uint32 kEdit = ES_AUTOHSCROLL | WS_TABSTOP;

DialogTemplate ZonesTemplate() {
  using P = CTTO_Zones;
  const uint32 list = WS_VSCROLL | WS_TABSTOP | WS_BORDER;
  return PageTemplate(
      P::kTemplateId, "Type 1 and TrueType hinting: alignment zones",
      {
          {-1, "STATIC", 4, 6, 122, 8, "Set alignment for the &master:", 0},
          {P::kMasterId, "COMBOBOX", 128, 4, 140, 80, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
          {P::kLocalId, "BUTTON", 4, 22, 130, 10, "Set &local alignment zones",
           BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
          {P::kFamilyId, "BUTTON", 138, 22, 130, 10, "Set &family alignment zones",
           BS_AUTORADIOBUTTON},
          {-1, "STATIC", 4, 38, 100, 8, "&Primary zones:", WS_GROUP},
          {P::kPrimaryListId, "LISTBOX", 4, 48, 128, 96, "", list},
          {P::kPrimaryBottomId, "EDIT", 4, 148, 44, 12, "", kEdit},
          {P::kPrimaryTopId, "EDIT", 52, 148, 44, 12, "", kEdit},
          {P::kPrimaryAddId, "BCGButton", 100, 147, 16, 14, "", WS_TABSTOP},
          {P::kPrimaryDeleteId, "BCGButton", 116, 147, 16, 14, "", WS_TABSTOP},
          {-1, "STATIC", 140, 38, 100, 8, "&Secondary zones:", 0},
          {P::kSecondaryListId, "LISTBOX", 140, 48, 128, 96, "", list},
          {P::kSecondaryBottomId, "EDIT", 140, 148, 44, 12, "", kEdit},
          {P::kSecondaryTopId, "EDIT", 188, 148, 44, 12, "", kEdit},
          {P::kSecondaryAddId, "BCGButton", 236, 147, 16, 14, "", WS_TABSTOP},
          {P::kSecondaryDeleteId, "BCGButton", 252, 147, 16, 14, "", WS_TABSTOP},
          {P::kAutoId, "BCGButton", 4, 170, 110, 16, "Auto &zones", WS_TABSTOP},
      });
}

struct ZONECONTROLS {
  int list, bottom, top, add, remove;
};
// Indexed like ZONES::Which, primary then secondary, so the same w picks a list of the record and
// its controls.
const ZONECONTROLS kZoneControls[2] = {
    {CTTO_Zones::kPrimaryListId, CTTO_Zones::kPrimaryBottomId, CTTO_Zones::kPrimaryTopId,
     CTTO_Zones::kPrimaryAddId, CTTO_Zones::kPrimaryDeleteId},
    {CTTO_Zones::kSecondaryListId, CTTO_Zones::kSecondaryBottomId, CTTO_Zones::kSecondaryTopId,
     CTTO_Zones::kSecondaryAddId, CTTO_Zones::kSecondaryDeleteId},
};

}  // namespace

CTTO_Zones::CTTO_Zones(QWidget* dialog) : CTTO_Core(ZonesTemplate(), dialog) {}

bool CTTO_Zones::OnInitDialog() {
  for (int w = 0; w < 2; w++) {
    const ZONECONTROLS& c = kZoneControls[w];
    SetImageButton(GetDlgItem(c.add), kBmpAdd, QStringLiteral("Add zone"));
    SetImageButton(GetDlgItem(c.remove), kBmpDelete, QStringLiteral("Delete current zone"));
    OnClicked(c.add, [this, w] { OnAdd(w); });
    OnClicked(c.remove, [this, w] { OnDelete(w); });
    auto* list = Item<QListWidget>(c.list);
    // The signal also fires when code fills the list or moves its current row, hence the test of
    // filling_.
    connect(list, &QListWidget::currentRowChanged, this, [this, w] {
      if (!filling_) OnSelect(w);
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this, w] { OnDelete(w); });
    // textEdited reports typing but not text set by the program, so filling the fields does not
    // come back as an edit.
    for (int id : {c.bottom, c.top})
      connect(Item<QLineEdit>(id), &QLineEdit::textEdited, this, [this, w] { OnEdited(w); });
  }
  OnClicked(kAutoId, [this] { OnAutoZones(); });
  OnClicked(kLocalId, [this] { OnModeChanged(); });
  OnClicked(kFamilyId, [this] { OnModeChanged(); });
  connect(Item<QComboBox>(kMasterId), &QComboBox::activated, this, [this] { OnMasterChanged(); });
  const bool ok = CTTO_Core::OnInitDialog();
  ShowAutoButton();
  return ok;
}

void CTTO_Zones::LoadFromFont() {
  if (!font) return;
  // The load below reads the arrays of data.master, so the master has to go back to 0 before it.
  if (FollowPageFont(Item<QComboBox>(kMasterId), font, &listFont_)) data.master = 0;
  data.Load(font);
}

void CTTO_Zones::StoreToFont() {
  const bool restored = data.Store(font, [this] {
    CMsgDlg ask(this, CMsgDlg::kTemplate);
    ask.m_strMessage = QString::fromStdString(LoadResString(IDS_ZONES_CHANGED_TEXT));
    ask.m_strQuestion = QString::fromStdString(LoadResString(IDS_ZONES_CHANGED_QUESTION));
    ask.m_strOk = QString::fromStdString(LoadResString(IDS_YES));
    ask.m_strCancel = QString::fromStdString(LoadResString(IDS_NO));
    return ask.DoModal() == 1;
  });
  if (restored) UpdateData(false);
}

// Returns 1 on each path; a refusal shows itself in the message box alone.
int CTTO_Zones::CopyFromFont(FONT* other) {
  if (!font || !other) return 1;
  if (!ZONES::CopyFrom(font, other)) {
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(LoadResString(IDS_APP_TITLE)),
                    QStringLiteral("It is not possible to copy zones data between fonts that have "
                                   "different number of masters"),
                    QMessageBox::Ok, this);
    box.exec();
    return 1;
  }
  LoadFromFont();
  UpdateData(false);
  return 1;
}

void CTTO_Zones::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, kLocalId, data.mode);
  for (int w = 0; w < 2; w++) {
    fontinfo::ZONELIST& list = data.lists[w];
    DDX_Text(dx, kZoneControls[w].bottom, list.bottom);
    DDX_Text(dx, kZoneControls[w].top, list.top);
  }
  // The lists are filled only on the way to the screen. On the way back the fields land in the
  // record's edit values, and it is Edit that carries typed numbers into the font.
  if (!dx->saveAndValidate) ShowLists();
}

void CTTO_Zones::ShowLists() {
  // Without this guard setCurrentRow would reach OnSelect and then Select, which would end the
  // new-zone state right after Add, and the first typed values would miss the other masters.
  filling_ = true;
  for (int w = 0; w < 2; w++) {
    const ZONECONTROLS& c = kZoneControls[w];
    const fontinfo::ZONELIST& list = data.lists[w];
    auto* box = Item<QListWidget>(c.list);
    QStringList texts;
    for (const auto& z : list.zones) texts << QStringLiteral("%1, %2").arg(z.first).arg(z.second);
    // The rows are rebuilt only if a text differs, so a mere change of selection leaves the items
    // in place.
    bool same = box->count() == texts.size();
    for (int i = 0; same && i < box->count(); i++) same = box->item(i)->text() == texts[i];
    if (!same) {
      box->clear();
      box->addItems(texts);
    }
    box->setCurrentRow(list.selected);
    GetDlgItem(c.add)->setEnabled(data.CanAdd(w));
    GetDlgItem(c.remove)->setEnabled(data.CanDelete(w));
  }
  filling_ = false;
}

void CTTO_Zones::ShowAutoButton() {
  const bool family = data.mode == ZONES::kFamily;
  auto* button = GetDlgItem(kAutoId);
  SetControlText(button, family ? QStringLiteral("Copy &zones") : QStringLiteral("Auto &zones"));
  SetImageButton(button, family ? kBmpCopy : kBmpAuto);
}

void CTTO_Zones::OnSelect(int w) {
  data.Select(w, Item<QListWidget>(kZoneControls[w].list)->currentRow());
  CDataExchange dx{this, false};
  DDX_Text(&dx, kZoneControls[w].bottom, data.lists[w].bottom);
  DDX_Text(&dx, kZoneControls[w].top, data.lists[w].top);
  ShowLists();
}

void CTTO_Zones::OnEdited(int w) {
  if (!font || data.lists[w].selected < 0) return;
  // A text that is no number counts as 0 until the page is read.
  auto value = [this](int id) { return GetDlgItemText(id).trimmed().toInt(); };
  data.Edit(font, w, value(kZoneControls[w].bottom), value(kZoneControls[w].top));
  // The fields are not written back here, so the user's caret and half-typed text stay as they
  // are.
  ShowLists();
}

void CTTO_Zones::OnAdd(int w) {
  if (!font) return;
  data.Add(font, w);
  CDataExchange dx{this, false};
  DDX_Text(&dx, kZoneControls[w].bottom, data.lists[w].bottom);
  DDX_Text(&dx, kZoneControls[w].top, data.lists[w].top);
  ShowLists();
}

void CTTO_Zones::OnDelete(int w) {
  if (!font) return;
  UpdateData(true);
  data.Delete(font, w);
  UpdateData(false);
}

void CTTO_Zones::OnAutoZones() {
  if (!font) return;
  data.AutoOrCopy(font);
  UpdateData(false);
}

void CTTO_Zones::OnModeChanged() {
  // Reads the radio buttons into data.mode, which SetMode needs. The edit values read along with
  // it are replaced when the lists are rebuilt.
  UpdateData(true);
  data.SetMode(font, data.mode);
  ShowAutoButton();
  UpdateData(false);
}

void CTTO_Zones::OnMasterChanged() {
  ChangePageMaster(this, Item<QComboBox>(kMasterId), &data.master);
}
