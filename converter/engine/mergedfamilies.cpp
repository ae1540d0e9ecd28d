/*
 * Splits a font family in a Mac suitcase so that its styled fonts also appear as families of their
 * own. Both entry points look for records with a plain font, rename them and pass them on to add
 * the families for styles 1 to 3, which copy metrics, kerning and font associations from the
 * source record. New ids are drawn from one counter that starts after the suitcase's greatest id
 * and runs on across records. The number of records is taken before the loops, so added families
 * are not split again.
 */
#include "converter/engine/mergedfamilies.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "converter/formats/fondrecord.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/psname.h"
#include "converter/formats/stylemap.h"

namespace cvt {

namespace {

constexpr uint32 kFOND = MacType("FOND");

// The style a carried style k takes in the family of style j, or -1 when
// k does not follow j there.
int Rebased(int k, int j) {
  // For styles 1 to 3, family 1 takes 1 as 0 and 3 as 2, family 2 takes 2 as 0 and 3 as 1, and
  // family 3 takes only 3, as 0. The k < j test keeps 1 and 2 out of family 3, with which they
  // share a bit.
  if ((k & j) == 0 || k < j) return -1;
  return k == j ? 0 : (k & ~j);
}

// Adds the families of styles 1, 2 and 3 of R that it has; idOf and nameOf
// give an added family's id and resource name.
void AddStyleFamilies(MAC_FONT_FILE* suitcase, size_t r,
                      const std::function<int16(int)>& idOf,
                      const std::function<std::string(int)>& nameOf) {
  for (int j = 1; j <= 3; ++j) {
    FOND_RECORD& R = *suitcase->records[r];
    if (!FamilyHasStyle(R, int16(j), nullptr)) continue;
    const std::string resourceName = nameOf(j);
    // An empty name means no family for this style. The test comes before idOf is called, so no id
    // is used up.
    if (resourceName.empty()) continue;
    FOND_RECORD built(idOf(j), R.filePath.c_str(), suitcase->Map());
    built.resourceName = resourceName;
    built.header = R.header;
    // The copied header still carries the source family's id and has to be set to the new one.
    built.header.familyId = built.id;
    built.styleMap = std::make_unique<FOND_STYLE_MAP>(R.styleMap->familyName);
    built.styleMap->ListNames();
    built.styleMap->fontClass = R.styleMap->fontClass;
    for (int k = 1; k <= 3; ++k) {
      const int kk = Rebased(k, j);
      std::string name;
      if (kk < 0 || !FamilyHasStyle(R, int16(k), &name)) continue;
      built.styleMap->SetName(kk, name, false);
      built.styleMap->Build();
      built.styleMap->ListNames();
      if (const FOND_BOX* box = R.FindBox(int16(k)))
        built.SetBox(int16(kk), box->left, box->bottom, box->right, box->top);
      if (const FOND_WIDTHS* w = R.FindWidths(int16(k))) {
        FOND_WIDTHS copy;
        copy.style = int16(kk);
        copy.widths = w->widths;
        // Inserting before the first table with an equal or higher style keeps the tables ordered
        // by style.
        auto at = std::find_if(built.widthTables.begin(), built.widthTables.end(),
                               [&](const FOND_WIDTHS& t) { return t.style >= kk; });
        built.widthTables.insert(at, std::move(copy));
      }
      if (const FOND_KERNING* kt = R.FindKerning(int16(k))) {
        FOND_KERNING copy;
        copy.style = int16(kk);
        copy.pairs = kt->pairs;
        auto at = std::find_if(built.kernTables.begin(), built.kernTables.end(),
                               [&](const FOND_KERNING& t) { return t.style >= kk; });
        built.kernTables.insert(at, std::move(copy));
      }
      // The bitmap strikes are shared with R: associations only.
      for (const FOND_ASSOCIATION& a : R.associations)
        if (a.style == k && a.size > 0)
          built.AddFontResource(nullptr, {}, 0, a.size, a.resourceId, int16(kk), 1);
      // FamilyHasStyle looks for an outline reference with value 1 together with a name, so with
      // this entry the style is also found in the new family.
      built.AddOutlineRef(1, int16(kk), name);
    }
    suitcase->AddRecord(built);
  }
}

int16 GreatestId(const MAC_FONT_FILE& suitcase) {
  // Starting at 0 means that an empty suitcase, or one with only negative ids, gives 0, and the
  // first new id is 1.
  int16 greatest = 0;
  for (const auto& r : suitcase.records) greatest = std::max(greatest, r->id);
  return greatest;
}

}  // namespace

// A style counts only if the record has both an outline reference and a name for it. On false,
// `psName` is left untouched.
bool FamilyHasStyle(FOND_RECORD& record, int16 style, std::string* psName) {
  if (!record.styleMap) return false;
  bool listed = false;
  for (const FOND_OUTLINE_REF& ref : record.outlineRefs)
    if (ref.outline == 1 && ref.style == style) listed = true;
  if (!listed) return false;
  record.styleMap->ListNames();
  std::string name;
  if (record.styleMap->FindName(style, &name, 0) < 0) return false;
  if (psName) *psName = name;
  return true;
}

void MakeStyleFamilies(MAC_FONT_FILE* suitcase, bool multipleMaster) {
  if (!suitcase) return;
  int16 next = int16(GreatestId(*suitcase) + 1);
  const size_t present = suitcase->records.size();
  for (size_t r = 0; r < present; ++r) {
    FOND_RECORD& R = *suitcase->records[r];
    std::string plain;
    if (!FamilyHasStyle(R, 0, &plain)) continue;
    std::string prefix, suffix;
    if (multipleMaster) {
      // Prefix and suffix must be taken from the old resource name before it is overwritten below.
      // With "%MAbc_12", the new name is "%M", the abbreviated PostScript name and "_12".
      const size_t underscore = R.resourceName.find('_');
      if (underscore != std::string::npos) suffix = R.resourceName.substr(underscore);
      if (!R.resourceName.empty() && R.resourceName[0] == '%') prefix = "%M";
    }
    auto nameOf = [&](const std::string& ps) {
      return multipleMaster ? prefix + AbbreviatePSName(ps) + suffix : ps;
    };
    R.resourceName = nameOf(plain);
    AddStyleFamilies(
        suitcase, r, [&](int) { return next++; },
        [&](int j) {
          std::string name;
          FamilyHasStyle(*suitcase->records[r], int16(j), &name);
          return nameOf(name);
        });
  }
}

bool MakeStyleFamiliesFromMenuNames(MAC_FONT_FILE* suitcase, const std::vector<MENU_FONT>& fonts) {
  if (!suitcase) return false;
  // The whole list is checked before the suitcase is touched: a style outside 0 to 3, an empty
  // name, a repeated style or a missing plain font returns false with nothing changed.
  const MENU_FONT* byStyle[4] = {};
  for (const MENU_FONT& f : fonts) {
    if (f.style < 0 || f.style > 3 || f.menuName.empty() || byStyle[f.style]) return false;
    byStyle[f.style] = &f;
  }
  if (!byStyle[0]) return false;
  // Fonts without a family id of their own take the ids after the
  // suitcase's greatest.
  int16 next = int16(GreatestId(*suitcase) + 1);
  // The counter also moves past ids the fonts bring along. With a greatest id of 1000 and a font
  // with id 1005, it goes from 1001 to 1006.
  for (const MENU_FONT* f : byStyle)
    if (f && f->fondId > next - 1 && f->fondId <= 32767) next = int16(f->fondId + 1);
  const size_t present = suitcase->records.size();
  for (size_t r = 0; r < present; ++r) {
    FOND_RECORD& R = *suitcase->records[r];
    if (!FamilyHasStyle(R, 0, nullptr)) continue;
    // The old resource is found by the record's present id, so it must be removed before R.id
    // changes.
    if (RESOURCE_MAP* map = suitcase->Map())
      if (MAC_RESOURCE* old = map->GetResource(kFOND, R.id)) map->RemoveResource(old);
    R.resourceName = byStyle[0]->menuName;
    if (byStyle[0]->fondId > 0 && byStyle[0]->fondId <= 32767) {
      R.id = int16(byStyle[0]->fondId);
      R.header.familyId = R.id;
    }
    // A font's own id is used if it lies within 1 to 32767, otherwise the next free one. A style
    // without a menu font gets an empty name and so no family.
    AddStyleFamilies(
        suitcase, r,
        [&](int j) {
          const MENU_FONT* f = byStyle[j];
          return f && f->fondId > 0 && f->fondId <= 32767 ? int16(f->fondId) : next++;
        },
        [&](int j) { return byStyle[j] ? byStyle[j]->menuName : std::string(); });
  }
  // True says that the list was accepted, even if no record had a plain font to work on.
  return true;
}

}  // namespace cvt
