// Upkeep of the two font trees (deleting in pairs, mirrored selections,
// readiness and colours) and the information texts of the selected rows.
#include <algorithm>
#include <cstdio>
#include <set>

#include "converter/engine/fonttrees.h"
#include "converter/formats/codepages.h"

namespace cvt {

namespace {

// A codepage setting that holds exactly this text counts as not chosen. SourceReady and DestReady
// compare it as a string, so rewording it here alone would make rows left on the default encoding
// look ready.
const char kUnspecified[] = "- Unspecified -";

bool IsGroupKind(int32 kind) { return kind == kItemSuitcaseGroup || kind == kItemPCFamilyGroup; }

// Null is accepted and is no reference. The row count, the colours and AllItemsReady all rely on
// this one test, so they agree on which rows still lack their font file.
bool IsReference(const SOURCE_FONT_ITEM* s) {
  return s && s->kind == kItemMacType1 && s->lwfnFound == 0;
}

// An index outside the list, or one whose entry is null, gives an empty name, so the information
// texts can pass a codepageChoice without checking it.
std::string CodepageName(int32 index) {
  auto& list = CodepageList();
  if (index >= 0 && static_cast<size_t>(index) < list.size() && list[static_cast<size_t>(index)])
    return list[static_cast<size_t>(index)]->name;
  return std::string();
}

// The first %s takes `a` and every later one takes `b`, so a format has room for two different
// values. Inserted text is not scanned again: a path that itself contains %s is copied unchanged.
// Other percent signs pass through as they are.
std::string Format(const char* format, const std::string& a, const std::string& b = {}) {
  std::string out;
  bool first = true;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += first ? a : b;
      first = false;
      ++p;
    } else {
      out.push_back(*p);
    }
  }
  return out;
}

// The position in this table is the index ScriptName computes, so the order must not change.
const char* const kScripts[33] = {
    "Roman", "Japanese", "Traditional Chinese", "Korean", "Arabic", "Hebrew", "Greek",
    "Cyrillic", "Right-to-left Symbols", "Devanagari", "Gurmukhi", "Gujarati", "Oriya",
    "Bengali", "Tamil", "Telugu", "Kannada/Kanarese", "Malayalam", "Sinhalese", "Burmese",
    "Khmer", "Thai", "Laotian", "Georgian", "Armenian", "Simplified Chinese", "Tibetan",
    "Mongolian", "Geez/Ethiopic", "Central European Roman", "Vietnamese", "Extended Arabic",
    "Uninterpreted symbols"};

std::string ScriptName(int16 fondId) {
  // Ids below 16384, negative ones included, are Roman; above that each script owns 512 ids. For
  // example 17408 gives (17408 - 16384) / 512 + 1 = 3, Korean, and the largest int16, 32767, gives
  // 31 + 1 = 32, the last entry.
  int index = fondId < 16384 ? 0 : (fondId - 16384) / 512 + 1;
  return index >= 0 && index < 33 ? kScripts[index] : std::string();
}

// The words of style bits 0 to 6, the last ", " replaced by `end`.
std::string StyleWords(int style, const char* const words[7], const char* end) {
  std::string out;
  for (int bit = 0; bit < 7; ++bit)
    if (style & (1 << bit)) out += words[bit];
  // The cut of two characters relies on each word ending in ", ". Style 3 with the end "." builds
  // "Bold, Italic, " and returns "Bold, Italic."; with no bits set the result stays empty and
  // `end` is not added.
  if (!out.empty()) out = out.substr(0, out.size() - 2) + end;
  return out;
}

}  // namespace

// ---- Deleting ----

void CONVERTER_TREES::RemoveSourceRow(HTREEITEM row) {
  if (!row) return;
  // The parent and the reference test are both read before DeleteItem, because afterwards the row
  // can no longer be asked for them.
  HTREEITEM parent = source_.GetParentItem(row);
  if (IsReference(SourceItem(row)) && referenceCount > 0) --referenceCount;
  source_.DeleteItem(row);
  // A group does not outlive its last child. DeleteSourceRow counts on this and must not touch the
  // group's handle after that child is gone.
  if (parent && !source_.ItemHasChildren(parent)) source_.DeleteItem(parent);
}

// Returns true when the parent group went together with the row, which tells the caller that the
// group's handle is dead too.
bool CONVERTER_TREES::RemoveDestRow(HTREEITEM row, bool keepItem) {
  if (!row) return false;
  HTREEITEM parent = dest_.GetParentItem(row);
  // Rows share their items: a caller that keeps the item holds its own
  // reference to it, and the row lets go of its one.
  (void)keepItem;
  dest_.DeleteItem(row);
  if (parent && !dest_.ItemHasChildren(parent)) {
    dest_.DeleteItem(parent);
    return true;
  }
  // The remaining rows may now be free of a style or name conflict, or of the font that needed an
  // encoding, so the surviving group is coloured again.
  if (parent) UpdateDestColour(parent);
  return false;
}

// Deletes a row together with its partner in the destination tree. A group is emptied child by
// child through recursion, so that each child takes its own partner along.
void CONVERTER_TREES::DeleteSourceRow(HTREEITEM row) {
  const SOURCE_FONT_ITEM* item = SourceItem(row);
  if (!item) return;
  converted = false;
  if (IsGroupKind(item->kind)) {
    while (HTREEITEM c = source_.GetChildItem(row)) {
      // Whether this is the last child has to be known before the delete: RemoveSourceRow then
      // drops the group as well, and asking `row` for another child would use a deleted handle.
      bool last = !source_.GetNextSiblingItem(c);
      DeleteSourceRow(c);
      if (last) return;  // the group went with its last child
    }
    // Reached only by a group that had no children to begin with.
    RemoveSourceRow(row);
    return;
  }
  // The partner is looked up while the item is still held by its row, so the link must be followed
  // before RemoveSourceRow.
  if (HTREEITEM link = LinkRow(item)) RemoveDestRow(link, false);
  RemoveSourceRow(row);
}

// The mirror of DeleteSourceRow, with the same rule about the last child. Its partner goes through
// RemoveSourceRow, which also keeps referenceCount right and may take an emptied source group
// away.
void CONVERTER_TREES::DeleteDestRow(HTREEITEM row) {
  const DEST_FONT_ITEM* item = DestItem(row);
  if (!item) return;
  converted = false;
  if (IsGroupKind(item->kind)) {
    while (HTREEITEM c = dest_.GetChildItem(row)) {
      bool last = !dest_.GetNextSiblingItem(c);
      DeleteDestRow(c);
      if (last) return;
    }
    RemoveDestRow(row, false);
    return;
  }
  if (HTREEITEM link = LinkRow(item)) RemoveSourceRow(link);
  RemoveDestRow(row, false);
}

void CONVERTER_TREES::DeleteSelectedSources() {
  // A counter and not a flag, so that nested operations can raise and lower it independently.
  ++busy;
  HTREEITEM row = source_.GetFirstSelectedItem();
  while (row) {
    // Children of a selected group go with it.
    HTREEITEM next = source_.GetNextSelectedItem(row);
    while (next && source_.GetParentItem(next) == row) next = source_.GetNextSelectedItem(next);
    DeleteSourceRow(row);
    // Ending here, instead of asking for the first selected row again, means that a row which
    // becomes selected during the last delete is not deleted too.
    if (!next) break;
    // The handle in `next` was fetched before the delete and may have gone with it, so it is only
    // compared with the rows still in the tree. If it is not found, the loop starts again from the
    // first row that is still selected.
    bool alive = false;
    for (HTREEITEM p = source_.GetRootItem(); p && !alive; p = source_.GetNextTreeItem(p))
      alive = p == next;
    row = alive ? next : source_.GetFirstSelectedItem();
  }
  --busy;
}

// Works like DeleteSelectedSources on the other tree: the following row is fetched first, selected
// children of a selected group are skipped, and the fetched handle is checked before use.
void CONVERTER_TREES::DeleteSelectedDests() {
  ++busy;
  HTREEITEM row = dest_.GetFirstSelectedItem();
  while (row) {
    HTREEITEM next = dest_.GetNextSelectedItem(row);
    while (next && dest_.GetParentItem(next) == row) next = dest_.GetNextSelectedItem(next);
    DeleteDestRow(row);
    if (!next) break;
    bool alive = false;
    for (HTREEITEM p = dest_.GetRootItem(); p && !alive; p = dest_.GetNextTreeItem(p))
      alive = p == next;
    row = alive ? next : dest_.GetFirstSelectedItem();
  }
  --busy;
}

// Empties both trees directly, without following links, since partners vanish anyway. Children go
// before their root, and neither referenceCount nor `converted` is changed here.
void CONVERTER_TREES::ClearAllRows() {
  ++busy;
  for (TREELIST_TREE* tree : {&source_, &dest_}) {
    while (HTREEITEM root = tree->GetRootItem()) {
      while (HTREEITEM c = tree->GetChildItem(root)) tree->DeleteItem(c);
      tree->DeleteItem(root);
    }
  }
  --busy;
}

// ---- Selection mirroring ----

void CONVERTER_TREES::SyncDestSelection() {
  // The old selection is cleared first, so that the result mirrors the source tree instead of
  // adding to what was selected before.
  for (HTREEITEM p = dest_.GetRootItem(); p; p = dest_.GetNextTreeItem(p))
    dest_.SetItemState(p, 0, TVIS_SELECTED);
  // A row inside a collapsed group cannot be seen, so its group row stands in for it.
  auto shown = [&](HTREEITEM r) {
    HTREEITEM parent = dest_.GetParentItem(r);
    return parent && !dest_.IsExpanded(parent) ? parent : r;
  };
  for (HTREEITEM p = source_.GetFirstSelectedItem(); p; p = source_.GetNextSelectedItem(p))
    if (HTREEITEM link = LinkRow(SourceItem(p)))
      dest_.SetItemState(shown(link), TVIS_SELECTED, TVIS_SELECTED);
  // The focus is mirrored apart from the selection, because the focused row need not be selected.
  // Without a partner row the destination focus stays where it was.
  if (HTREEITEM focus = source_.GetFocusItem())
    if (HTREEITEM link = LinkRow(SourceItem(focus))) dest_.SetFocusItem(shown(link));
}

void CONVERTER_TREES::SyncSourceSelection() {
  for (HTREEITEM p = source_.GetRootItem(); p; p = source_.GetNextTreeItem(p))
    source_.SetItemState(p, 0, TVIS_SELECTED);
  // Finds the source row to mark for a destination row, or null if there is none.
  auto target = [&](HTREEITEM r) -> HTREEITEM {
    const DEST_FONT_ITEM* d = DestItem(r);
    if (!d) return nullptr;
    HTREEITEM link = nullptr;
    if (IsGroupKind(d->kind)) {
      // A destination group is traced through its first child only. If its fonts come from two
      // suitcases, only the source of the first one is marked.
      HTREEITEM child = dest_.GetChildItem(r);
      link = child ? LinkRow(DestItem(child)) : nullptr;
    } else {
      link = LinkRow(d);
    }
    if (!link) return nullptr;
    HTREEITEM parent = source_.GetParentItem(link);
    // As in SyncDestSelection, a collapsed parent is marked in place of its hidden child.
    return parent && !source_.IsExpanded(parent) ? parent : link;
  };
  for (HTREEITEM p = dest_.GetFirstSelectedItem(); p; p = dest_.GetNextSelectedItem(p))
    if (HTREEITEM t = target(p)) source_.SetItemState(t, TVIS_SELECTED, TVIS_SELECTED);
  if (HTREEITEM focus = dest_.GetFocusItem())
    if (HTREEITEM t = target(focus)) source_.SetFocusItem(t);
}

// ---- Readiness and colours ----

bool CONVERTER_TREES::SourceReady(HTREEITEM row) const {
  const SOURCE_FONT_ITEM* s = SourceItem(row);
  // Only an item left on the default encoding depends on the settings. An explicit choice is ready
  // at once, and so is a row without an item.
  if (!s || s->codepageChoice != kCodepageDefault) return true;
  if (s->kind == kItemMacTrueType || s->kind == kItemMacType1)
    return settings_->MacCodepage != kUnspecified;
  if (s->kind == kItemPCTrueType || s->kind == kItemPCType1)
    return settings_->PCCodepage != kUnspecified;
  // Kinds other than the four Mac and PC font kinds need no codepage here and count as ready.
  return true;
}

// The encoding choice is judged on the group, so a font row by itself is always reported ready.
bool CONVERTER_TREES::DestReady(HTREEITEM row) const {
  const DEST_FONT_ITEM* d = DestItem(row);
  if (!d || !IsGroupKind(d->kind) || d->codepageChoice != kCodepageDefault) return true;
  if (d->kind == kItemSuitcaseGroup) return settings_->MacCodepage != kUnspecified;
  if (settings_->PCCodepage != kUnspecified) return true;
  // Without a PC codepage the family's contents decide. One Type 1 font makes it unready, while
  // TrueType fonts do so only if the group's `unicode` is off; a family with neither is ready.
  for (HTREEITEM c = dest_.GetChildItem(row); c; c = dest_.GetNextSiblingItem(c)) {
    const DEST_FONT_ITEM* f = DestItem(c);
    if (!f) continue;
    if (f->kind == kItemPCType1) return false;
    if (f->kind == kItemPCTrueType && !d->unicode) return false;
  }
  return true;
}

bool CONVERTER_TREES::StyleConflict(HTREEITEM row) const {
  const DEST_FONT_ITEM* d = DestItem(row);
  if (!d || d->kind != kItemSuitcaseGroup) return false;
  // Fonts in one suitcase family need distinct fondStyle values. The insert fails on a value
  // already present, so two children with style 1 are a conflict; PC families are not checked.
  std::set<int16> seen;
  for (HTREEITEM c = dest_.GetChildItem(row); c; c = dest_.GetNextSiblingItem(c))
    if (const DEST_FONT_ITEM* f = DestItem(c); f && !seen.insert(f->fondStyle).second) return true;
  return false;
}

bool CONVERTER_TREES::NameConflict(HTREEITEM row) const {
  const DEST_FONT_ITEM* d = DestItem(row);
  if (!d || d->kind != kItemSuitcaseGroup) return false;
  std::vector<std::string> names;
  for (HTREEITEM c = dest_.GetChildItem(row); c; c = dest_.GetNextSiblingItem(c)) {
    const DEST_FONT_ITEM* f = DestItem(c);
    if (!f || f->kind != kItemMacType1) continue;
    // The results of ShortPSName are compared, ignoring case, and not the full names, so two fonts
    // can clash here although their PSName values differ. Only Mac Type 1 children take part.
    std::string n = ShortPSName(f->PSName());
    for (const std::string& m : names)
      if (EqualNoCase(m, n)) return true;
    names.push_back(n);
  }
  return false;
}

void CONVERTER_TREES::UpdateDestColour(HTREEITEM row) {
  // These are the same three tests that AllItemsReady applies to the top rows, so a red group is
  // also one that holds back the conversion check. Keep the two in step.
  bool ok = DestReady(row) && !StyleConflict(row) && !NameConflict(row);
  dest_.SetItemColor(row, ok ? TREELIST_WINDOW_TEXT : TREELIST_RED, true);
}

void CONVERTER_TREES::UpdateSourceColour(HTREEITEM row) {
  const SOURCE_FONT_ITEM* s = SourceItem(row);
  if (!s) return;
  // A suitcase row keeps its own colour; the state is shown on its fonts.
  if (s->kind == kItemSuitcaseGroup) {
    for (HTREEITEM c = source_.GetChildItem(row); c; c = source_.GetNextSiblingItem(c))
      UpdateSourceColour(c);
    return;
  }
  // A reference inside a suitcase whose font file is not found keeps the colour it already has,
  // whatever the encoding settings say.
  if (IsReference(s) && s->inSuitcase == 1) return;
  source_.SetItemColor(row, SourceReady(row) ? TREELIST_WINDOW_TEXT : TREELIST_RED, true);
}

bool CONVERTER_TREES::AllItemsReady() const {
  // An empty tree on either side means there is nothing to convert, so it counts as not ready.
  if (!source_.GetRootItem() || !dest_.GetRootItem()) return false;
  for (HTREEITEM r = source_.GetRootItem(); r; r = source_.GetNextSiblingItem(r)) {
    const SOURCE_FONT_ITEM* s = SourceItem(r);
    if (s && !IsGroupKind(s->kind) && !SourceReady(r)) return false;
    // References without their font file are passed over, so they do not block the others.
    for (HTREEITEM c = source_.GetChildItem(r); c; c = source_.GetNextSiblingItem(c))
      if (!IsReference(SourceItem(c)) && !SourceReady(c)) return false;
  }
  // Looking at the top rows is enough, because DestReady and both conflict tests examine a group's
  // children themselves.
  for (HTREEITEM r = dest_.GetRootItem(); r; r = dest_.GetNextSiblingItem(r))
    if (!DestReady(r) || StyleConflict(r) || NameConflict(r)) return false;
  return true;
}

// Rewrites icon, path and name of a group and its fonts from their items, then colours the group
// again. Call it after the items behind the rows have changed; a null item leaves the row as it
// is.
void CONVERTER_TREES::RefreshDestGroup(HTREEITEM row) {
  const DEST_FONT_ITEM* g = DestItem(row);
  if (!g) return;
  int icon = ItemIcon(g->kind, g->multipleMaster);
  dest_.SetItemImage(row, icon, icon);
  dest_.SetItemText(row, 0, g->path);
  dest_.SetItemText(row, 1, g->MenuName());
  for (HTREEITEM c = dest_.GetChildItem(row); c; c = dest_.GetNextSiblingItem(c)) {
    const DEST_FONT_ITEM* f = DestItem(c);
    if (!f) continue;
    int i = ItemIcon(f->kind, f->multipleMaster);
    dest_.SetItemImage(c, i, i);
    // A font with no path of its own gets a placeholder, so that its first column is not blank.
    dest_.SetItemText(c, 0, f->path.empty() ? "<sfnt>" : f->path);
    dest_.SetItemText(c, 1, f->FullName());
  }
  UpdateDestColour(row);
}

HTREEITEM CONVERTER_TREES::FindSourceRowById(int32 identifier) const {
  // -1 stands for no identifier. Without this test it would match the first item that also carries
  // -1.
  if (identifier == -1) return nullptr;
  for (HTREEITEM r = source_.GetRootItem(); r; r = source_.GetNextSiblingItem(r)) {
    if (SourceItem(r) && SourceItem(r)->identifier == identifier) return r;
    // The search covers top rows and their direct children, and the first match wins.
    for (HTREEITEM c = source_.GetChildItem(r); c; c = source_.GetNextSiblingItem(c))
      if (SourceItem(c) && SourceItem(c)->identifier == identifier) return c;
  }
  return nullptr;
}

HTREEITEM CONVERTER_TREES::FindDestRowById(int32 identifier) const {
  if (identifier == -1) return nullptr;
  for (HTREEITEM r = dest_.GetRootItem(); r; r = dest_.GetNextSiblingItem(r)) {
    if (DestItem(r) && DestItem(r)->identifier == identifier) return r;
    for (HTREEITEM c = dest_.GetChildItem(r); c; c = dest_.GetNextSiblingItem(c))
      if (DestItem(c) && DestItem(c)->identifier == identifier) return c;
  }
  return nullptr;
}

// A font row answers with its own flag. A group needs the flag on every child, so one child
// without it, or without an item, gives false, while a group with no children gives true.
bool CONVERTER_TREES::AllSourcesMultipleMaster(HTREEITEM row) const {
  const DEST_FONT_ITEM* d = DestItem(row);
  if (!d) return false;
  if (!IsGroupKind(d->kind)) return d->sourceMultipleMaster;
  for (HTREEITEM c = dest_.GetChildItem(row); c; c = dest_.GetNextSiblingItem(c))
    if (!DestItem(c) || !DestItem(c)->sourceMultipleMaster) return false;
  return true;
}

// Returns the kind shared by all children, or -1 if they differ, if one has no item or if there
// are none. The values compared come from Widened(), not from the plain `kind`.
int32 CONVERTER_TREES::CommonKind(HTREEITEM row) const {
  int32 kind = -1;
  for (HTREEITEM c = dest_.GetChildItem(row); c; c = dest_.GetNextSiblingItem(c)) {
    const DEST_FONT_ITEM* f = DestItem(c);
    if (!f) return -1;
    int32 k = f->Widened();
    if (kind != -1 && k != kind) return -1;
    kind = k;
  }
  return kind;
}

// ---- Information texts ----

std::string CONVERTER_TREES::SourceInfo(HTREEITEM row) const {
  const SOURCE_FONT_ITEM* I = SourceItem(row);
  if (!I) return std::string();
  HTREEITEM parentRow = source_.GetParentItem(row);
  // P is the enclosing suitcase for a font inside one and the item itself for a top row, so
  // P->path can be used without a null check below.
  const SOURCE_FONT_ITEM* P = parentRow ? SourceItem(parentRow) : I;
  if (!P) P = I;
  std::string prefix = I->multipleMaster ? "MM " : "";
  std::string t;
  switch (I->kind) {
    case kItemSuitcaseGroup:
      t = Format("Mac Suitcase fonts Family saved in file: \"%s\"", I->path);
      break;
    case kItemMacTrueType:
      // \xAE is a single byte, not UTF-8. The space after it matters, since a hex escape swallows
      // any hex digits that follow.
      t = Format("Mac TrueType\xAE font stored as 'SFNT' resource of Suitcase: \"%s\"", P->path);
      break;
    case kItemMacType1:
      // Three cases share this kind: a reference whose font file was found shows that file, one
      // that was not found shows the suitcase and asks for a manual connection, and a font outside
      // a suitcase shows its own file.
      if (I->inSuitcase && I->lwfnFound)
        t = Format("Reference to Mac %sType 1 font stored in file: \"%s\"", prefix, I->path);
      else if (I->inSuitcase)
        t = Format("Reference to %sMac Type 1 font of Suitcase: \"%s\"\r\nPelmarond couldn't find "
                   "MacBinary file containing font pointed by this reference. So you should "
                   "connect it manually.",
                   prefix, P->path);
      else
        t = Format("Mac %sType 1 font stored separately in file: \"%s\"", prefix, I->path);
      break;
    case kItemPCTrueType:
      t = Format("PC TrueType\xAE font stored as \"TTF\" file: \"%s\"", I->path);
      break;
    case kItemPCType1:
      t = Format("PC %sType 1 font stored as a set of files with the \"PFB\" file: \"%s\"", prefix,
                 I->path);
      break;
    case kItemNative:
      t = Format("%sKorvane font stored as a set of files with the \"QGF\" file: \"%s\"", prefix,
                 I->path);
      break;
    default: break;
  }
  if (I->kind != kItemSuitcaseGroup) {
    static const char* const kWords[7] = {"Bold, ",    "Italic, ",    "Underline, ", "Outline, ",
                                          "Shadow, ",  "Condensed, ", "Extend, "};
    t += "\r\nThe style is ";
    if (I->style == 0) t += "Plain.";
    else t += StyleWords(I->style, kWords, ".");
  }
  // The test takes in whatever kinds are numbered between these two, so a new kind placed among
  // them would also get an encoding text.
  if (I->kind >= kItemMacTrueType && I->kind <= kItemPCType1) {
    if (SourceReady(row)) {
      bool mac = I->kind == kItemMacTrueType || I->kind == kItemMacType1;
      switch (I->codepageChoice) {
        case kCodepageDefault:
          t += "\r\nCurrent encoding is specified by default to " +
               (mac ? settings_->MacCodepage : settings_->PCCodepage);
          break;
        case kCodepageByNames: t += "\r\nPelmarond will use character names to detect encoding"; break;
        case kCodepageUnicode: t += "\r\nPelmarond will use Unicode\xAE table to detect encoding"; break;
        // Any other choice is an index into the codepage list, resolved by CodepageName.
        default: t += "\r\nCurrent encoding is " + CodepageName(I->codepageChoice); break;
      }
    } else {
      t += "\r\nYou should point original font's encoding.";
    }
  }
  if (I->kind == kItemSuitcaseGroup)
    t += Format("\r\nFamily is '%s'", I->FamilyName());
  else
    t += Format("\r\nFont's family is '%s' and its full name is '%s'. ", I->FamilyName(),
                I->FullName());
  return t;
}

// `color` must not be null: it is written before the item is looked up, and turns red when a group
// has a conflict or lacks an encoding.
std::string CONVERTER_TREES::DestInfo(HTREEITEM row, uint32_t* color) const {
  *color = TREELIST_WINDOW_TEXT;
  const DEST_FONT_ITEM* D = DestItem(row);
  if (!D) return std::string();
  HTREEITEM parentRow = dest_.GetParentItem(row);
  const DEST_FONT_ITEM* G = parentRow ? DestItem(parentRow) : D;
  if (!G) G = D;
  std::string prefix = D->multipleMaster ? "MM " : "";
  // Format 1 is BinHex; any other value is described as MacBinary.
  std::string container = settings_->MacOutputFormat == 1 ? "BinHex" : "MacBinary";
  std::string t;
  switch (D->kind) {
    case kItemSuitcaseGroup:
      t = Format("This Mac Suitcase will be saved as %s file: \"%s\"", container, D->path);
      break;
    case kItemPCFamilyGroup:
      t = "PC fonts Family (logical container)";
      break;
    case kItemMacTrueType:
      // A TrueType font is stored inside its suitcase, so the path shown is the group's and not
      // the font's.
      t = Format("This Mac TrueType\xAE font will be saved as 'SFNT' resource of Suitcase: \"%s\"",
                 G->path);
      break;
    case kItemMacType1:
      // The path is appended by hand because Format's two values are already taken by the prefix
      // and the container; a third %s would repeat the container.
      t = Format("This Mac %sType 1 font will be saved as %s file: ", prefix, container) +
          "\"" + D->path + "\"";
      break;
    case kItemPCTrueType:
      t = Format("This PC TrueType\xAE font will be saved as \"TTF\" file: \"%s\"", D->path);
      break;
    case kItemPCType1:
      t = Format("This PC %sType 1 font will be saved as a set of files with the \"PFB\" file: "
                 "\"%s\"",
                 prefix, D->path);
      break;
    default: break;
  }
  if (D->kind >= kItemMacTrueType && D->kind <= kItemPCType1) {
    static const char* const kWords[7] = {"bold, ",   "italic, ",    "underline, ", "outline, ",
                                          "shadow, ", "condensed, ", "extend, "};
    // The mask keeps the seven bits that StyleWords has words for, so higher bits alone read as
    // normal.
    int style = D->fondStyle & 0x7F;
    if (style) t += "\r\nThe style is " + StyleWords(style, kWords, "");
    else t += "\r\nThe style is normal";
  }
  if (IsGroupKind(D->kind)) {
    // Both conflicts are tested separately, so a suitcase with both shows both messages. A red
    // colour set here stays, even if the encoding below turns out to be ready.
    if (NameConflict(row)) {
      *color = TREELIST_RED;
      t += "\r\nThere is name conflict in suitcase.";
    }
    if (StyleConflict(row)) {
      *color = TREELIST_RED;
      t += "\r\nThere is style conflict in suitcase.";
    }
    if (DestReady(row)) {
      t += "\r\nThe font will be converted ";
      switch (D->codepageChoice) {
        case kCodepageUnicode: t += "to Unicode"; break;
        case kCodepageDefault:
          t += (D->kind == kItemPCFamilyGroup ? settings_->PCCodepage : settings_->MacCodepage) +
               " encoding.\r\n";
          break;
        case kCodepageByNames: t += "without changing original encoding.\r\n"; break;
        default: t += "to " + CodepageName(D->codepageChoice) + " encoding.\r\n"; break;
      }
      // The script follows from the id range of fondId, so it is given for suitcases only.
      if (D->kind == kItemSuitcaseGroup)
        t += "The font's script is " + ScriptName(static_cast<int16>(D->fondId));
    } else {
      *color = TREELIST_RED;
      t += "\r\nYou should point destination font's encoding.";
    }
    t += Format("\r\nFamily is '%s'", D->FamilyName());
  } else {
    t += Format("\r\nFont's family is '%s' and its full name is '%s'. ", D->FamilyName(),
                D->FullName());
  }
  return t;
}

CONVERTER_TREES::ITEM_INFO CONVERTER_TREES::UpdateItemInfo() const {
  ITEM_INFO info;
  HTREEITEM s = source_.GetFirstSelectedItem();
  // A second selected row is enough to replace the details by a general text. With nothing
  // selected the text stays empty, and destColor is set only for a single destination row.
  if (s && source_.GetNextSelectedItem(s)) info.source = "Multiple selection";
  else if (s) info.source = SourceInfo(s);
  HTREEITEM d = dest_.GetFirstSelectedItem();
  if (d && dest_.GetNextSelectedItem(d)) info.dest = "Multiple selection";
  else if (d) info.dest = DestInfo(d, &info.destColor);
  return info;
}

}  // namespace cvt
