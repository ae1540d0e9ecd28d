// Mac sources of the font trees: suitcases with their PostScript and
// TrueType fonts, printer font files, and the grey references of
// PostScript fonts whose printer font files are not there yet.
#include <cstdio>

#include "converter/app/converterlog.h"
#include "converter/engine/fonttrees.h"
#include "converter/formats/bytestream.h"
#include "converter/formats/macfile.h"
#include "converter/formats/prepare.h"
#include "converter/formats/resourcefork.h"
#include "converter/formats/suitcase.h"
#include "converter/formats/t1program.h"
#include "formats/truetype/ttf_file.h"

namespace cvt {

namespace {

// Strips blanks only, not tabs or other white space; an all-blank name becomes empty.
std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Keeps the final slash, so a file name can be appended directly: "/fonts/Suit" gives "/fonts/",
// and a bare "Suit" gives an empty string.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A reference is a Mac Type 1 item with lwfnFound still 0. The kind is tested too, so a group or
// TrueType item with a zero lwfnFound does not count. Null gives false.
bool IsReference(const SOURCE_FONT_ITEM* s) {
  return s && s->kind == kItemMacType1 && s->lwfnFound == 0;
}

// Reads the name from the font program itself, with the full name as fallback. An unreadable file
// gives an empty string, which callers must treat as no match.
std::string FontNameOfPOST(const std::string& prepared) {
  T1_PROGRAM program;
  if (program.Read(prepared, true) != 0) return std::string();
  return program.fontName.empty() ? program.fullName : program.fontName;
}

}  // namespace

// ---- Searches ----

HTREEITEM CONVERTER_TREES::FindSourceItem(const std::string* family, const std::string* full,
                                          const std::string* ps, int32 kind,
                                          const std::string* path, int32 section) const {
  // A null name, a null path or kind -1 drops that test, and section is compared only when a path
  // is given. With just kItemSuitcaseGroup, a path and section 0, the first group of that suitcase
  // matches, whatever its family.
  auto matches = [&](HTREEITEM row) {
    const SOURCE_FONT_ITEM* s = SourceItem(row);
    if (!s || (kind != -1 && s->kind != kind)) return false;
    if (family && !EqualNoCase(s->FamilyName(), *family)) return false;
    if (full && !EqualNoCase(s->FullName(), *full)) return false;
    if (ps && !EqualNoCase(s->PSName(), *ps)) return false;
    if (path && (!EqualNoCase(s->path, *path) || s->sectionIndex != section)) return false;
    return true;
  };
  // The tree is searched two levels deep and each top-level row is tested before its children, so
  // a group is found ahead of the fonts in it.
  for (HTREEITEM r = source_.GetRootItem(); r; r = source_.GetNextSiblingItem(r)) {
    if (matches(r)) return r;
    for (HTREEITEM c = source_.GetChildItem(r); c; c = source_.GetNextSiblingItem(c))
      if (matches(c)) return c;
  }
  return nullptr;
}

// Looks at top-level rows only, that is, printer fonts outside any suitcase group. lwfnFound is
// not tested, so the row returned may well hold a complete font.
HTREEITEM CONVERTER_TREES::FindRootReference(const std::string& psName) const {
  for (HTREEITEM r = source_.GetRootItem(); r; r = source_.GetNextSiblingItem(r)) {
    const SOURCE_FONT_ITEM* s = SourceItem(r);
    if (s && s->kind == kItemMacType1 && PSNamesMatch(s->PSName(), psName)) return r;
  }
  return nullptr;
}

// The counterpart of FindRootReference inside the groups: it returns the first child that is still
// a reference. Resolved fonts are passed over even when their names match.
HTREEITEM CONVERTER_TREES::FindPlaceholder(const std::string& psName) const {
  for (HTREEITEM r = source_.GetRootItem(); r; r = source_.GetNextSiblingItem(r)) {
    const SOURCE_FONT_ITEM* g = SourceItem(r);
    if (!g || g->kind != kItemSuitcaseGroup) continue;
    for (HTREEITEM c = source_.GetChildItem(r); c; c = source_.GetNextSiblingItem(c)) {
      const SOURCE_FONT_ITEM* s = SourceItem(c);
      if (IsReference(s) && PSNamesMatch(s->PSName(), psName)) return c;
    }
  }
  return nullptr;
}

HTREEITEM CONVERTER_TREES::FindSuitcaseFor(const std::string& psName) const {
  for (HTREEITEM r = source_.GetRootItem(); r; r = source_.GetNextSiblingItem(r)) {
    const SOURCE_FONT_ITEM* g = SourceItem(r);
    if (!g || g->kind != kItemSuitcaseGroup) continue;
    // The group row does not record which fonts its suitcase lists, so the suitcase is opened
    // again for every group visited. One that fails to open is skipped and the search goes on.
    SUITCASE suitcase(g->path, g->sectionIndex, nullptr, nullptr, batch_.get());
    if (suitcase.status != 0) continue;
    for (const SUITCASE_FAMILY& family : suitcase.families) {
      // A group stands for one family, while the suitcase may hold several; fonts of the other
      // families belong under their own groups.
      if (family.fondId != g->fondId) continue;
      for (const SUITCASE_FONT& font : family.fonts) {
        if (!font.isPostScript || font.fontName != psName) continue;
        // A group qualifies only while it has no Mac Type 1 row of this name, grey or not.
        // Otherwise the search continues, so a second suitcase listing the same font can still
        // take it.
        bool present = false;
        for (HTREEITEM c = source_.GetChildItem(r); c && !present; c = source_.GetNextSiblingItem(c)) {
          const SOURCE_FONT_ITEM* s = SourceItem(c);
          present = s && s->kind == kItemMacType1 && EqualNoCase(s->PSName(), psName);
        }
        if (!present) return r;
      }
    }
  }
  return nullptr;
}

// ---- Suitcase groups ----

HTREEITEM CONVERTER_TREES::FindOrAddSuitcaseItem(const std::string& path, int32 section,
                                                 const SOURCE_FONT_ITEM* font) {
  // A family of the suitcase is one group. Its fonts' family names need
  // not agree (a reference carries the family record's name, a font read
  // from its printer font file the program's), so its 'FOND' id counts too.
  std::string key = TrimRight(font->FamilyName());
  // Path and section must agree, and then either the family name or the 'FOND' id is enough. A
  // font named "Foo " with id 200 joins the group "Foo", and also a group "Foo Family" whose id is
  // 200.
  for (HTREEITEM r = source_.GetRootItem(); r; r = source_.GetNextSiblingItem(r)) {
    const SOURCE_FONT_ITEM* g = SourceItem(r);
    if (g && g->kind == kItemSuitcaseGroup &&
        (EqualNoCase(TrimRight(g->FamilyName()), key) || g->fondId == font->fondId) &&
        g->path == path && g->sectionIndex == section)
      return r;
  }
  auto g = std::make_unique<SOURCE_FONT_ITEM>();
  g->path = path;
  g->sectionIndex = section;
  // Groups take no number from identifierCounter; -1 keeps them apart from fonts, which are
  // numbered from the counter.
  g->identifier = -1;
  g->treeLabel = FileNameLabel(path);
  // Stored with its trailing blanks, which is why the search above trims both sides before
  // comparing.
  g->names[kNameFamily] = font->FamilyName();
  g->names[kNameFull] = g->treeLabel;
  g->names[kNameDisplay] = g->treeLabel;
  g->codepageChoice = kCodepageDefault;
  g->kind = kItemSuitcaseGroup;
  g->mappingKind = kMappingUnicode;
  g->fondId = font->fondId;
  g->style = 0;
  g->inSuitcase = 0;
  HTREEITEM row = source_.InsertItem(g->treeLabel, 0, 0);
  // The family name has to be read before the next statement, which moves g into the row's data
  // and leaves the pointer null.
  source_.SetItemText(row, 1, g->FamilyName());
  source_.SetItemData(row, std::shared_ptr<SOURCE_FONT_ITEM>(std::move(g)));
  source_.SetItemButton(row, true);
  return row;
}

// Turns a top-level printer font into a child of its suitcase's group. The item object is kept and
// given to a new row, the old row is deleted, and the links between the trees are redirected. The
// destination row stays where it is.
int CONVERTER_TREES::MoveIntoSuitcase(const std::string& path, int32 section, HTREEITEM r,
                                      int32 fondId) {
  // This copy shares ownership of the item, so q stays valid while the item passes from the old
  // row to the new one.
  std::shared_ptr<void> data = source_.GetItemRecord(r)->data;
  SOURCE_FONT_ITEM* q = SourceItem(r);
  HTREEITEM destRow = LinkRow(q);
  HTREEITEM destParent = destRow ? dest_.GetParentItem(destRow) : nullptr;
  // The 'FOND' id must be set before the group is looked up, because FindOrAddSuitcaseItem both
  // matches by it and copies it into a new group.
  q->inSuitcase = 1;
  q->fondId = fondId;
  HTREEITEM g = FindOrAddSuitcaseItem(path, section, q);
  SOURCE_FONT_ITEM* gi = SourceItem(g);
  // A group that already has a destination group keeps it; only an unlinked one adopts the parent
  // of the font's destination row.
  if (gi->link == 0) gi->link = reinterpret_cast<std::uintptr_t>(destParent);
  int icon = ItemIcon(q->kind, q->multipleMaster);
  HTREEITEM row = source_.InsertItem(q->treeLabel, icon, icon, g);
  source_.SetItemText(row, 1, q->FullName());
  source_.SetItemData(row, data);
  source_.SetItemText(row, 2, (q->style & kStyleBold) ? TREELIST_SET_CHECK : TREELIST_EMPTY_CHECK);
  source_.SetItemText(row, 3, (q->style & kStyleItalic) ? TREELIST_SET_CHECK : TREELIST_EMPTY_CHECK);
  source_.SetItemButton(row, true);
  // The destination item still holds the handle of the old row, which is about to be deleted, so
  // it has to be pointed at the new one.
  if (DEST_FONT_ITEM* d = DestItem(destRow)) d->link = reinterpret_cast<std::uintptr_t>(row);
  if (DEST_FONT_ITEM* p = DestItem(destParent); p && p->link == 0)
    p->link = reinterpret_cast<std::uintptr_t>(g);
  // The item lives on in the new row.
  source_.DeleteItem(r);
  return 1;
}

// ---- Suitcases ----

int CONVERTER_TREES::AddMacFile(const std::string& path, int32 section,
                                const std::string& prepared) {
  // Cleared first, so that a code left by an earlier file is not taken for this one's.
  addErrorCode = 0;
  g_converterLog.Write("~ Adding suitcase");
  std::string folder = FolderOf(path);
  SUITCASE suitcase(path, section, folder.c_str(), prepared.c_str(), batch_.get());
  g_converterLog.Write("~  suitcase is opened");
  // A suitcase that opens but lists no families is reported as an error as well.
  if (suitcase.status != 0 || suitcase.families.empty()) {
    g_converterLog.Write("!  suitcase error. failed to add");
    addErrorCode = kAddErrorSuitcase;
    return 0;
  }
  // Both flags are gathered over the whole suitcase before any row is made, since the choice about
  // references below depends on all fonts, including those later in the list.
  bool hasTrueType = false;
  bool noneFound = true;
  for (const SUITCASE_FAMILY& family : suitcase.families)
    for (const SUITCASE_FONT& font : family.fonts) {
      if (!font.isPostScript) hasTrueType = true;
      else if (font.lwfnFound) noneFound = false;
    }
  int result = 0;
  for (const SUITCASE_FAMILY& family : suitcase.families) {
    for (const SUITCASE_FONT& font : family.fonts) {
      std::unique_ptr<SOURCE_FONT_ITEM> item;
      if (font.isPostScript) {
        // Already listed under this suitcase.
        bool present = false;
        // All groups of this path and section are searched, not just the font's own family.
        // References count as present too, so adding a suitcase again does not repeat its grey
        // rows.
        for (HTREEITEM r = source_.GetRootItem(); r && !present; r = source_.GetNextSiblingItem(r)) {
          const SOURCE_FONT_ITEM* g = SourceItem(r);
          if (!g || g->kind != kItemSuitcaseGroup || !EqualNoCase(g->path, path) ||
              g->sectionIndex != section)
            continue;
          for (HTREEITEM c = source_.GetChildItem(r); c && !present; c = source_.GetNextSiblingItem(c)) {
            const SOURCE_FONT_ITEM* s = SourceItem(c);
            present = s && s->kind == kItemMacType1 && EqualNoCase(s->PSName(), font.fontName);
          }
        }
        if (present) continue;
        HTREEITEM root = FindRootReference(font.fontName);
        if (root) {
          const SOURCE_FONT_ITEM* r = SourceItem(root);
          // The top-level row came from the very printer font file this suitcase points to, so it
          // is moved instead of the file being described a second time.
          if (r->path == font.filePath && r->sectionIndex == font.lwfnSection) {
            result = MoveIntoSuitcase(path, section, root, font.fondId);
            continue;
          }
        }
        // DescribeType1 runs only when a printer font file was found. A file that cannot be
        // described is handled like a missing one.
        if (!(font.lwfnFound &&
              DescribeType1(font.lwfnPath, font.lwfnSection, &item, true, std::string()))) {
          // A top-level font that matches by name but comes from another file is the second
          // choice, used when the suitcase's own printer font file gives nothing.
          if (root) {
            result = MoveIntoSuitcase(path, section, root, font.fondId);
            continue;
          }
          // With SmartReferences on, a suitcase of four TrueType and four PostScript fonts without
          // any printer font file shows just the TrueType ones. If one of the four files is found,
          // the other three fonts appear as references.
          if (hasTrueType && noneFound && settings_->SmartReferences) continue;
          // The reference is built from the suitcase's records alone. Setting lwfnFound to 0 makes
          // IsReference true, which selects the grey row below and later lets ResolvePlaceholder
          // fill it; referenceCount goes up here and down there.
          item = std::make_unique<SOURCE_FONT_ITEM>();
          item->identifier = ++identifierCounter;
          item->treeLabel = font.fontName;
          item->names[kNameFull] = font.fontName;
          item->names[kNamePostScript] = font.fontName;
          item->names[kNameFamily] = family.name;
          item->names[kNameMenu] = family.fondName;
          item->names[kNameDisplay] =
              settings_->SeparateSuitcases ? item->names[kNameFull] : item->names[kNameFamily];
          item->kind = kItemMacType1;
          item->mappingKind = kMappingUnicode;
          item->codepageChoice = kCodepageDefault;
          item->inSuitcase = 1;
          item->lwfnFound = 0;
          ++referenceCount;
        } else {
          item->path = font.lwfnPath;
          item->sectionIndex = font.lwfnSection;
          item->inSuitcase = 1;
          item->treeLabel = font.fontName;
        }
        // For described fonts and references alike, the style and 'FOND' id come from the
        // suitcase, not from the font program.
        item->style = font.style;
        item->fondId = font.fondId;
      } else {
        RESOURCE_MAP* map = suitcase.macFile ? suitcase.macFile->GetResourceMap() : nullptr;
        MAC_RESOURCE* sfnt = map ? map->GetResource(MacType("sfnt"), font.resourceId) : nullptr;
        // A missing, unreadable or empty 'sfnt' resource skips this font only; the rest of the
        // suitcase is still added.
        if (!sfnt) continue;
        try {
          sfnt->LoadData();
        } catch (const MAC_ERROR&) {
          continue;
        }
        if (sfnt->data.empty()) continue;
        // DescribeTrueType reads from a TTF_FILE, so the resource is written to one in memory. The
        // resource's own data is released before the description starts.
        TTF_FILE_RAM ram(static_cast<int32>(sfnt->data.size()));
        ram.Write(sfnt->data.data(), static_cast<int32>(sfnt->data.size()));
        ram.Seek(0, 0);
        sfnt->FreeData();
        if (!DescribeTrueType(&ram, &item)) continue;
        item->style = font.style;
        item->fondId = font.fondId;
        item->names[kNamePostScript] = font.fontName;
        item->treeLabel = "<sfnt>";
        item->sfntId = font.resourceId;
        item->kind = kItemMacTrueType;
        item->inSuitcase = 1;
        item->path = path;
        item->sectionIndex = section;
        // From here to the end of this branch, family is the item's family name and hides the
        // loop's record of the same name.
        std::string family = item->FamilyName();
        std::string ps = item->PSName();
        HTREEITEM g = FindSourceItem(nullptr, nullptr, nullptr, kItemSuitcaseGroup, &path, section);
        bool dup = false;
        if (g)
          for (HTREEITEM c = source_.GetChildItem(g); c && !dup; c = source_.GetNextSiblingItem(c)) {
            const SOURCE_FONT_ITEM* s = SourceItem(c);
            // Names alone do not make a duplicate: two fonts with equal names but 'sfnt' ids 128
            // and 129 are both kept.
            dup = s && s->kind == kItemMacTrueType && EqualNoCase(s->FamilyName(), family) &&
                  EqualNoCase(s->PSName(), ps) && s->sfntId == item->sfntId;
          }
        if (dup) continue;
      }
      // The group is looked up or created only now, when the item has its family name and 'FOND'
      // id and has passed the checks above, so skipped fonts create no group.
      HTREEITEM g = FindOrAddSuitcaseItem(path, section, item.get());
      ++fontsAdded;
      // A reference has no font program to convert yet, so its row is inserted here directly and
      // gets no destination row until it is resolved.
      if (IsReference(item.get())) {
        int icon = ItemIcon(item->kind, false);
        HTREEITEM row = source_.InsertItem(item->treeLabel, icon, icon, g);
        source_.SetItemText(row, 1, item->FullName());
        // Copied out because the next statement moves the item away.
        int16 style = item->style;
        source_.SetItemData(row, std::shared_ptr<SOURCE_FONT_ITEM>(std::move(item)));
        source_.SetItemText(row, 2, (style & kStyleBold) ? TREELIST_SET_CHECK : TREELIST_EMPTY_CHECK);
        source_.SetItemText(row, 3, (style & kStyleItalic) ? TREELIST_SET_CHECK : TREELIST_EMPTY_CHECK);
        source_.SetItemColor(row, TREELIST_GRAY_TEXT, true);
        result = 1;
      } else {
        result = AddSourceItem(path, std::move(item), g) ? 1 : 0;
        // Takes back the count made above when the font was refused.
        if (!result) --fontsAdded;
      }
    }
  }
  // A suitcase group left without fonts (every font refused) goes.
  if (HTREEITEM g = FindSourceItem(nullptr, nullptr, nullptr, kItemSuitcaseGroup, &path, section);
      g && !source_.ItemHasChildren(g))
    source_.DeleteItem(g);
  return result;
}

// ---- Printer font files ----

int CONVERTER_TREES::AddLWFNFile(const std::string& path, int32 section,
                                 const std::string& prepared) {
  addErrorCode = 0;
  // Level -1 covers top-level rows and children, so a printer font already inside a group is also
  // recognised.
  if (FindSourceFile(&path, section, kItemMacType1, -1)) {
    g_converterLog.Write("!  post is already in");
    return 0;
  }
  g_converterLog.Write("~  adding post");
  std::unique_ptr<SOURCE_FONT_ITEM> item;
  if (!DescribeType1(path, section, &item, true, prepared)) return 0;
  g_converterLog.Write("~  post filled int");
  // A waiting reference takes priority over a new row. The description made here is dropped, as
  // ResolvePlaceholder makes its own from the same file.
  if (FindPlaceholder(item->PSName())) {
    item.reset();
    return AttachToPlaceholder(path, section, prepared);
  }
  // Without a suitcase g is null and the font becomes a top-level row. AddMacFile can later find
  // it there through FindRootReference and move it into a group.
  HTREEITEM g = FindSuitcaseFor(item->PSName());
  if (g) {
    item->inSuitcase = 1;
    item->fondId = SourceItem(g)->fondId;
    item->treeLabel = item->PSName();
  }
  if (!AddSourceItem(path, std::move(item), g)) return 0;
  ++fontsAdded;
  return 1;
}

// Fills a reference in place: the row p keeps its position and handle while its item is replaced
// by one read from the printer font file. Returns 0 for a row that is not a reference.
int CONVERTER_TREES::ResolvePlaceholder(HTREEITEM p, const std::string& path, int32 section,
                                        const std::string& prepared) {
  SOURCE_FONT_ITEM* q = SourceItem(p);
  if (!IsReference(q)) return 0;
  std::unique_ptr<SOURCE_FONT_ITEM> n;
  if (!DescribeType1(path, section, &n, true, prepared)) return 0;
  // These values come from the suitcase and must be carried over before the old item is destroyed.
  n->fondId = q->fondId;
  n->style = q->style;
  n->inSuitcase = 1;
  n->treeLabel = q->treeLabel;
  // The destination row is made before the source row is touched, so a failure here leaves the
  // grey reference as it was, ready for another try.
  HTREEITEM destRow = AddDestinationItem(n.get(), path, source_.GetParentItem(p));
  if (!destRow) return 0;
  DestItem(destRow)->link = reinterpret_cast<std::uintptr_t>(p);
  // Taken now because n is null once it has been moved into the row.
  int16 style = n->style;
  std::string label = n->treeLabel, full = n->FullName();
  source_.SetItemData(p, std::shared_ptr<SOURCE_FONT_ITEM>(std::move(n)));  // q goes
  source_.SetItemText(p, 0, label);
  source_.SetItemText(p, 1, full);
  source_.SetItemText(p, 2, (style & kStyleBold) ? TREELIST_SET_CHECK : TREELIST_EMPTY_CHECK);
  source_.SetItemText(p, 3, (style & kStyleItalic) ? TREELIST_SET_CHECK : TREELIST_EMPTY_CHECK);
  // The row loses its grey colour, since it is no longer a reference.
  source_.SetItemColor(p, TREELIST_WINDOW_TEXT, true);
  source_.SetItemButton(p, true);
  if (referenceCount > 0) --referenceCount;
  ++fontsAdded;
  // The trees now hold a font that no earlier conversion covered.
  converted = false;
  return 1;
}

int CONVERTER_TREES::AttachToPlaceholder(const std::string& path, int32 section,
                                         const std::string& prepared) {
  // The name is read from the prepared file, not from path, and an empty one is refused before any
  // search.
  std::string name = FontNameOfPOST(prepared);
  if (name.empty()) return 0;
  HTREEITEM p = FindPlaceholder(name);
  return p ? ResolvePlaceholder(p, path, section, prepared) : 0;
}

int CONVERTER_TREES::AttachLWFNFile(const std::string& path) {
  int result = 0;
  int more = 1;
  // Sections are taken from 0 upwards until Prepared reports no further one; a file with three
  // sections runs through 0, 1 and 2.
  for (int section = 0; more; ++section) {
    bool temporary = false;
    bool next = false;
    std::string prepared = Prepared(path, section, &temporary, &next);
    more = next ? 1 : 0;
    if (prepared.empty()) return 0;
    // Deletes the prepared file only if it was made as a temporary. It is called on the early exit
    // as well as after resolving, so neither way leaves the file behind.
    auto removeTemp = [&]() {
      if (temporary) {
        g_converterLog.WriteFormat("+ Removing temp file: %s", prepared.c_str());
        std::remove(prepared.c_str());
      }
    };
    std::string name = FontNameOfPOST(prepared);
    HTREEITEM p = name.empty() ? nullptr : FindPlaceholder(name);
    if (!p) {
      removeTemp();
      return 0;
    }
    if (ResolvePlaceholder(p, path, section, prepared)) result = 1;
    // Must come after ResolvePlaceholder, which still reads the prepared file.
    removeTemp();
  }
  return result;
}

}  // namespace cvt
