// The main window's context menus (menu 152 by position), the commands on
// code pages, scripts, character sets, formats, styles and suitcases, the
// row button and the double click.
#include <QApplication>
#include <QCursor>

#include <cstdio>
#include <set>

#include "converter/app/converterlog.h"
#include "converter/engine/readers.h"
#include "converter/formats/codepages.h"
#include "converter/formats/prepare.h"
#include "converter/formats/tempfiles.h"
#include "converterwindow/controls.h"
#include "converterwindow/converterdlg.h"
#include "converterwindow/resources.h"
#include "converterwindow/smalldlgs.h"
#include "converterwindow/treelistctrl.h"
#include "model/base.h"
#include "model/font.h"
#include "ui/desktop/ansitext.h"

using namespace win32;

namespace cvt {

namespace {

// Null counts as no group, so callers can pass the item of a row without testing it first.
bool IsGroup(const FONT_ITEM* item) {
  return item && (item->kind == kItemSuitcaseGroup || item->kind == kItemPCFamilyGroup);
}

// The native kinds are grouped with PC TrueType here, so BuildSourceMenu picks the same popup for
// them.
bool IsPCTrueTypeKind(int32 k) { return k == kItemPCTrueType || k == kItemNative || k == kItemNativeMM; }
bool IsPCType1Kind(int32 k) { return k == kItemPCType1 || k == kItemPCMMType1; }

// The inverse of FondIdOfScript. Ids below 16384 belong to script 0; above that each script has
// 512 ids starting at 15888 + 512 * script. For example 16912 gives (16912 - 15888) / 512 = 2,
// while 16911 still gives 1.
int ScriptOfFondId(int32 id) {
  if (id < 16384) return 0;
  return std::clamp((id - 15888) / 512, 0, 32);
}

// Searches depth first through the submenus and returns the first action with the id, so an id
// used in two submenus is found just in the earlier one.
QAction* FindCommand(QMenu* menu, int id) {
  for (QAction* a : menu->actions()) {
    if (CommandOfAction(a) == id) return a;
    if (a->menu())
      if (QAction* found = FindCommand(a->menu(), id)) return found;
  }
  return nullptr;
}

// An id that the menu does not hold is passed over. FillCodepageList relies on this for code pages
// that were filtered out or fell beyond the length limit.
void Check(QMenu* menu, int id) {
  if (QAction* a = FindCommand(menu, id)) {
    a->setCheckable(true);
    a->setChecked(true);
  }
}

}  // namespace

int16 CConverterDlg::FondIdOfScript(int script, uint16 q) {
  // Scales q from 0..65535 onto low..high - 1. Script 0 gives 513 to 16383, script 1 gives 16400
  // to 16895. Script 32 ends at 32767, the largest int16, so a higher script would overflow the
  // cast; the product stays below 2^31 even for script 0.
  const int32 low = script == 0 ? 513 : script * 512 + 15888;
  const int32 high = script * 512 + 16384;
  return static_cast<int16>(low + (int32(q) * (high - low)) / 65536);
}

bool CConverterDlg::IsReferenceRow(HTREEITEM row) const {
  // A Mac Type 1 row whose lwfnFound is 0. Such a row gets no context menu and takes no code page.
  const SOURCE_FONT_ITEM* s = trees_->SourceItem(row);
  return s && s->kind == kItemMacType1 && s->lwfnFound == 0;
}

// ---- clicks ----

void CConverterDlg::OnTreeRClick(int tree, HTREEITEM item, int keys) {
  // In the source tree a click on empty space opens nothing. The destination tree goes on, since
  // BuildDestMenu works from the selection and not from the clicked row.
  if (tree == 0 && (!item || IsReferenceRow(item))) return;
  ShowItemMenu(tree, QCursor::pos(), (keys & TREELIST_CONTROL) != 0);
}

void CConverterDlg::OnTreeButton(int tree, const TREELIST_BUTTON_NOTICE& n) {
  HTREEITEM item = n.item;
  if (!item || (tree == 0 && IsReferenceRow(item))) return;
  TREELIST_TREE& t = tree == 0 ? trees_->SourceTree() : trees_->DestTree();
  // A button on a row within a multiple selection keeps that selection, so the menu applies to all
  // of it. On an unselected row the selection first shrinks to that row, because the menu is built
  // from the selection.
  if (!t.IsSelected(item)) {
    t.SelectSingleItem(item);
    ++trees_->busy;
    SyncOther(tree);
    --trees_->busy;
    RefreshPanes();
    Ctrl(tree)->Refresh();
  }
  const QRect button = Ctrl(tree)->ButtonRect(item);
  // QRect::bottomRight() is the last pixel inside the rectangle, so one more each way puts the
  // menu just outside the button. A button from x = 10 with width 16 has its right edge at 25, and
  // the menu opens at 26.
  const QPoint at = Ctrl(tree)->Viewport()->mapToGlobal(button.bottomRight() + QPoint(1, 1));
  ShowItemMenu(tree, at, (n.keys & TREELIST_CONTROL) != 0);
}

void CConverterDlg::ShowItemMenu(int tree, QPoint globalPos, bool control) {
  // Both are set before the menu is built: FillCodepageList reads allCodepages, and the command
  // handlers later read menuTree to know which tree to change. Holding Control lists code pages of
  // every kind.
  menuTree = tree;
  allCodepages = control;
  QMenu* menu = tree == 0 ? BuildSourceMenu() : BuildDestMenu();
  if (!menu) return;
  // findChildren follows ownership, not menu membership, so an action is wired up here only when
  // its parent is this menu or something beneath it. BuildSourceMenu reparents the actions it
  // moves for this reason too.
  for (QAction* a : menu->findChildren<QAction*>()) {
    const int id = CommandOfAction(a);
    if (id != 0)
      connect(a, &QAction::triggered, this,
              [this, id] { CommandRegistry::Instance().DispatchSafely(id, this); });
  }
  if (execMenu) {
    execMenu(menu, globalPos);
  } else {
    menu->exec(globalPos);
  }
  // The menu is a child of the window, so without this each opening would leave one behind until
  // the window closes.
  menu->deleteLater();
}

// ---- building the menus ----

void CConverterDlg::FillCodepageList(QMenu* popup, bool mac, const std::vector<int32>& choices) {
  // The fixed items stay up to the first separator.
  bool separator = false;
  // actions() returns a copy of the list, so entries can be removed and deleted inside the loop.
  // Whatever follows the separator is rebuilt below.
  for (QAction* a : popup->actions()) {
    if (separator) {
      popup->removeAction(a);
      delete a;
      continue;
    }
    if (a->isSeparator()) separator = true;
    a->setChecked(false);
  }
  if (!separator) popup->addSeparator();
  const auto& list = CodepageList();
  const int base = mac ? ID_CVT_MAC_CODEPAGE : ID_CVT_PC_CODEPAGE;
  for (size_t i = 0; i < list.size(); ++i) {
    // i is the index in the whole list, also when entries are skipped, so command id minus base
    // gives back the code page index that items store as their choice.
    const CODEPAGE& cp = *list[i];
    if (cp.name.empty()) continue;
    if (!allCodepages && cp.Kind() != (mac ? CPG_KIND_MAC : CPG_KIND_WINDOWS)) continue;
    // Keeps the popup at 90 entries at most, fixed items and separator included: with 89 present,
    // the 90th is the More item, which leads to OnMore.
    if (popup->actions().size() + 1 >= 90) {
      AddCommandAction(popup, mac ? ID_CVT_MAC_MORE : ID_CVT_PC_MORE, CvtText(IDS_CVT_MORE));
      break;
    }
    AddCommandAction(popup, base + int(i), AnsiToQString(cp.name.c_str()));
  }
  // There can be several choices, one per selected item, and each gets its tick. A mixed selection
  // therefore shows more than one ticked entry.
  for (int32 c : choices) {
    if (c >= 0) Check(popup, base + c);
    else if (c == kCodepageDefault) Check(popup, mac ? ID_CVT_MAC_DEFAULT : ID_CVT_PC_DEFAULT);
    else if (c == kCodepageUnicode) Check(popup, mac ? ID_CVT_MAC_UNICODE : ID_CVT_PC_UNICODE);
    else if (c == kCodepageByNames) {
      // Both ids stand for the same choice; the one that this popup does not hold is passed over
      // by Check.
      for (int id : mac ? std::vector<int>{ID_CVT_MAC_NAMES, ID_CVT_MAC_LEAVE}
                        : std::vector<int>{ID_CVT_PC_NAMES, ID_CVT_PC_LEAVE})
        Check(popup, id);
    }
  }
}

QMenu* CConverterDlg::BuildSourceMenu() {
  TREELIST_TREE& t = trees_->SourceTree();
  bool pcTT = false, pcT1 = false, macTT = false, macT1 = false;
  std::vector<int32> pcChoices, macChoices;
  // Notes the kind of one font and its present choice. Groups, unconnected Mac Type 1 rows and
  // other kinds add nothing, so they neither select a popup nor tick an entry.
  auto take = [&](HTREEITEM r) {
    const SOURCE_FONT_ITEM* s = trees_->SourceItem(r);
    if (!s || IsGroup(s)) return;
    if (IsPCTrueTypeKind(s->kind)) pcTT = true;
    else if (IsPCType1Kind(s->kind)) pcT1 = true;
    else if (s->kind == kItemMacTrueType) macTT = true;
    else if (s->kind == kItemMacType1 && s->lwfnFound) macT1 = true;
    else return;
    (s->IsMac() ? macChoices : pcChoices).push_back(s->codepageChoice);
  };
  for (HTREEITEM r = t.GetRootItem(); r; r = t.GetNextSiblingItem(r)) {
    const SOURCE_FONT_ITEM* s = trees_->SourceItem(r);
    if (IsGroup(s)) {
      // A selected suitcase stands for all its fonts. The test covers both cases in one visit, so
      // a font selected along with its suitcase is taken once.
      for (HTREEITEM c = t.GetChildItem(r); c; c = t.GetNextSiblingItem(c))
        if (t.IsSelected(r) || t.IsSelected(c)) take(c);
    } else if (t.IsSelected(r)) {
      take(r);
    }
  }
  // Popup positions in the menu resource; -1 means that no font of that side is selected. TrueType
  // and Type 1 together have a popup of their own.
  const int pcPopup = pcTT && pcT1 ? 6 : pcTT ? 5 : pcT1 ? 0 : -1;
  const int macPopup = macTT && macT1 ? 12 : macTT ? 11 : macT1 ? 10 : -1;
  if (pcPopup < 0 && macPopup < 0) return nullptr;
  // With fonts of both sides selected, the matching Mac and PC popups are loaded separately and
  // poured into the two submenus of popup 9.
  if (pcPopup >= 0 && macPopup >= 0) {
    QMenu* menu = LoadItemMenuPopup(9, this);
    QMenu* macPart = SubMenuByText(menu, QStringLiteral("Mac fonts"));
    QMenu* pcPart = SubMenuByText(menu, QStringLiteral("PC Fonts"));
    // Loaded without a parent, as they serve just as sources for the actions and go away at the
    // end of this block.
    std::unique_ptr<QMenu> mac(LoadItemMenuPopup(macPopup, nullptr));
    std::unique_ptr<QMenu> pc(LoadItemMenuPopup(pcPopup, nullptr));
    for (QAction* a : mac->actions()) macPart->addAction(a);
    for (QAction* a : pc->actions()) pcPart->addAction(a);
    // QWidget::addAction does not take ownership. Without a new parent the actions would be
    // deleted together with the temporary menus.
    for (QAction* a : macPart->actions()) a->setParent(macPart);
    for (QAction* a : pcPart->actions()) a->setParent(pcPart);
    FillCodepageList(macPart, true, macChoices);
    FillCodepageList(pcPart, false, pcChoices);
    return menu;
  }
  QMenu* menu = LoadItemMenuPopup(pcPopup >= 0 ? pcPopup : macPopup, this);
  FillCodepageList(menu, macPopup >= 0, macPopup >= 0 ? macChoices : pcChoices);
  return menu;
}

void CConverterDlg::MarkFormat(QMenu* format, const std::vector<HTREEITEM>& groups) {
  if (!format) return;
  bool canChange = true, allMM = true;
  std::set<int32> kinds;
  for (HTREEITEM g : groups) {
    const int32 k = trees_->CommonKind(g);
    // A negative common kind means the group's format cannot be changed; one such group disables
    // the whole submenu for the selection.
    if (k < 0) canChange = false;
    kinds.insert(k);
    if (!trees_->AllSourcesMultipleMaster(g)) allMM = false;
  }
  format->setEnabled(canChange);
  // Disabling the menu's own action as well greys its entry in the parent menu.
  format->menuAction()->setEnabled(canChange);
  const int ids[] = {ID_CVT_FORMAT_MAC_TT, ID_CVT_FORMAT_MAC_T1, ID_CVT_FORMAT_PC_TT,
                     ID_CVT_FORMAT_PC_T1, ID_CVT_FORMAT_MAC_MM, ID_CVT_FORMAT_PC_MM};
  // Runs parallel to ids, with the kind numbers that OnFormat takes. Groups of kinds 2 and 4
  // selected together tick the first and the third item.
  const int32 kindOf[] = {2, 3, 4, 5, 6, 7};
  for (int i = 0; i < 6; ++i) {
    QAction* a = FindCommand(format, ids[i]);
    if (!a) continue;
    a->setCheckable(true);
    a->setChecked(kinds.count(kindOf[i]) != 0);
    // The last two are the multiple master formats, offered when the sources of all the selected
    // groups are multiple master.
    if (i >= 4) a->setEnabled(allMM);
  }
}

QMenu* CConverterDlg::BuildDestMenu() {
  TREELIST_TREE& t = trees_->DestTree();
  std::vector<HTREEITEM> fonts, macGroups, pcGroups;
  for (HTREEITEM r = t.GetFirstSelectedItem(); r; r = t.GetNextSelectedItem(r)) {
    const DEST_FONT_ITEM* d = trees_->DestItem(r);
    if (!d) continue;
    if (d->kind == kItemSuitcaseGroup) macGroups.push_back(r);
    else if (d->kind == kItemPCFamilyGroup) pcGroups.push_back(r);
    else fonts.push_back(r);
  }
  // Groups take precedence: font rows selected along with a group have no influence on the menu.
  if (macGroups.empty() && pcGroups.empty()) {
    if (fonts.empty()) return nullptr;
    QMenu* menu = LoadItemMenuPopup(fonts.size() == 1 ? 7 : 15, this);
    if (fonts.size() == 1) {
      const int16 style = trees_->DestItem(fonts[0])->fondStyle;
      // Bit i of fondStyle belongs to command ID_CVT_STYLE_BOLD + i. A style of 5 has bits 0 and 2
      // set and ticks the first and third items; OnStyle flips the same bits.
      for (int i = 0; i < 7; ++i)
        if (QAction* a = FindCommand(menu, ID_CVT_STYLE_BOLD + i)) {
          a->setCheckable(true);
          a->setChecked((style >> i) & 1);
        }
    }
    return menu;
  }
  std::vector<HTREEITEM> groups = macGroups;
  groups.insert(groups.end(), pcGroups.begin(), pcGroups.end());
  const bool both = !macGroups.empty() && !pcGroups.empty();
  // Popup 8 serves a mix of suitcases and PC families. Otherwise there is one popup for a single
  // group and another for several, for each side.
  QMenu* menu = LoadItemMenuPopup(both ? 8 : !macGroups.empty() ? (macGroups.size() == 1 ? 1 : 13)
                                                                 : (pcGroups.size() == 1 ? 3 : 14),
                                  this);
  auto fillMac = [&](QMenu* part) {
    std::vector<int32> choices;
    int script = -1;
    for (HTREEITEM g : macGroups) {
      const DEST_FONT_ITEM* d = trees_->DestItem(g);
      choices.push_back(d->codepageChoice);
      // Each suitcase overwrites the last, so with several selected the script tick shows the last
      // one, while the code pages of all are ticked.
      script = ScriptOfFondId(d->fondId);
    }
    FillCodepageList(SubMenuByText(part, QStringLiteral("Codepage")), true, choices);
    if (QMenu* scripts = SubMenuByText(part, QStringLiteral("Script"))) {
      const auto& names = MacScriptNames();
      for (size_t s = 0; s < names.size(); ++s) {
        // The position in the name list is the script code, which makes command id minus
        // ID_CVT_SCRIPT the code, and lets it be compared with the result of ScriptOfFondId.
        QAction* a = AddCommandAction(scripts, ID_CVT_SCRIPT + int(s), QString::fromUtf8(names[s]));
        a->setCheckable(true);
        a->setChecked(int(s) == script);
      }
    }
    MarkFormat(SubMenuByText(part, QStringLiteral("Format")), macGroups);
  };
  auto fillPC = [&](QMenu* part) {
    std::vector<int32> choices;
    bool unicode = false, holdsTT = false;
    int charset = -1;
    for (HTREEITEM g : pcGroups) {
      const DEST_FONT_ITEM* d = trees_->DestItem(g);
      choices.push_back(d->codepageChoice);
      unicode = unicode || d->unicode;
      charset = d->characterSet;
      // Looks for a PC TrueType font in any selected family; without one the Unicode item is shown
      // disabled.
      for (HTREEITEM c = t.GetChildItem(g); c; c = t.GetNextSiblingItem(c))
        if (const DEST_FONT_ITEM* f = trees_->DestItem(c); f && f->kind == kItemPCTrueType) holdsTT = true;
    }
    QMenu* cp = SubMenuByText(part, QStringLiteral("Codepage"));
    // The Unicode item is the flag of the families, not a choice.
    choices.erase(std::remove(choices.begin(), choices.end(), kCodepageUnicode), choices.end());
    FillCodepageList(cp, false, choices);
    if (QAction* u = FindCommand(cp, ID_CVT_PC_UNICODE)) {
      u->setCheckable(true);
      // Ticked as soon as one family has the flag, in step with OnPCCodepage, which then clears it
      // from all of them.
      u->setChecked(unicode);
      u->setEnabled(holdsTT);
    }
    if (QMenu* sets = SubMenuByText(part, QStringLiteral("MS Charset"))) {
      const auto& names = CharsetNames();
      for (size_t k = 0; k < names.size(); ++k) {
        QAction* a = AddCommandAction(sets, ID_CVT_CHARSET + int(k), QString::fromUtf8(names[k]));
        a->setCheckable(true);
        a->setChecked(int(k) == charset);
      }
    }
    MarkFormat(SubMenuByText(part, QStringLiteral("Format")), pcGroups);
  };
  if (both) {
    fillMac(SubMenuByText(menu, QStringLiteral("Suitcases")));
    fillPC(SubMenuByText(menu, QStringLiteral("PC Families")));
    // The mixed menu's own Format submenu covers suitcases and families together, so its ticks and
    // its enabling depend on all groups.
    MarkFormat(SubMenuByText(menu, QStringLiteral("Format")), groups);
  } else if (!macGroups.empty()) {
    fillMac(menu);
  } else {
    fillPC(menu);
  }
  // Without a Properties dialog in the hooks the item stays visible but disabled.
  if (QAction* p = FindCommand(menu, ID_CVT_PROPERTIES)) p->setEnabled(bool(ConverterHooks().properties));
  return menu;
}

// ---- code pages, scripts, character sets ----

void CConverterDlg::OnMacCodepage(int32 choice) {
  TREELIST_TREE& t = menuTree == 0 ? trees_->SourceTree() : trees_->DestTree();
  // Applies the choice to one source font where it fits: Mac Type 1 does not take Unicode, and Mac
  // TrueType does not take the by-names choice. In a mixed selection the fonts that it does not
  // fit keep their old choice.
  auto takes = [&](SOURCE_FONT_ITEM* s) {
    if (!s || IsGroup(s) || !s->IsMac()) return;
    if (s->kind == kItemMacType1 && s->lwfnFound == 0) return;
    if (choice == kCodepageUnicode && s->kind == kItemMacType1) return;
    if (choice == kCodepageByNames && s->kind == kItemMacTrueType) return;
    s->codepageChoice = choice;
  };
  if (menuTree == 1) {
    for (HTREEITEM r = t.GetFirstSelectedItem(); r; r = t.GetNextSelectedItem(r)) {
      DEST_FONT_ITEM* d = trees_->DestItem(r);
      if (!d || d->kind != kItemSuitcaseGroup) continue;
      d->codepageChoice = choice;
      // A real code page also moves the suitcase into the id range of that code page's script. The
      // special choices are negative and leave fondId alone.
      if (choice >= 0 && choice < int32(CodepageList().size()))
        d->fondId = FondIdOfScript(std::clamp(CodepageList()[choice]->macScript, 0, 32),
                                   uint16((Random15() << 1) | (Random15() & 1)));
    }
  } else {
    for (HTREEITEM r = t.GetRootItem(); r; r = t.GetNextSiblingItem(r)) {
      SOURCE_FONT_ITEM* s = trees_->SourceItem(r);
      if (s && s->kind == kItemSuitcaseGroup) {
        // Same selection rule as in BuildSourceMenu, so the fonts that shaped the menu are the
        // ones its command reaches.
        for (HTREEITEM c = t.GetChildItem(r); c; c = t.GetNextSiblingItem(c))
          if (t.IsSelected(r) || t.IsSelected(c)) takes(trees_->SourceItem(c));
      } else if (t.IsSelected(r)) {
        takes(s);
      }
    }
  }
  trees_->converted = false;
  RecolourAll();
  RefreshPanes();
  // Changing a code page can change whether every item is ready, so the Convert button is set
  // again.
  Button(IDC_CVT_CONVERT)->setEnabled(trees_->AllItemsReady());
}

void CConverterDlg::OnPCCodepage(int id, int32 choice) {
  TREELIST_TREE& t = menuTree == 0 ? trees_->SourceTree() : trees_->DestTree();
  if (menuTree == 1) {
    std::vector<DEST_FONT_ITEM*> families;
    for (HTREEITEM r = t.GetFirstSelectedItem(); r; r = t.GetNextSelectedItem(r))
      if (DEST_FONT_ITEM* d = trees_->DestItem(r); d && d->kind == kItemPCFamilyGroup)
        families.push_back(d);
    // A toggle for the whole selection, and choice is not used. With one family on and one off,
    // the first use turns both off and the next turns both on.
    if (id == ID_CVT_PC_UNICODE) {
      bool any = false;
      for (DEST_FONT_ITEM* d : families) any = any || d->unicode;
      for (DEST_FONT_ITEM* d : families) d->unicode = !any;
    } else {
      for (DEST_FONT_ITEM* d : families) d->codepageChoice = choice;
    }
  } else {
    auto takes = [&](SOURCE_FONT_ITEM* s) {
      // Mac fonts in the selection are left alone; OnMacCodepage handles those.
      if (s && !IsGroup(s) && !s->IsMac()) s->codepageChoice = choice;
    };
    for (HTREEITEM r = t.GetRootItem(); r; r = t.GetNextTreeItem(r))
      if (t.IsSelected(r)) takes(trees_->SourceItem(r));
  }
  trees_->converted = false;
  RecolourAll();
  RefreshPanes();
  Button(IDC_CVT_CONVERT)->setEnabled(trees_->AllItemsReady());
}

// Each selected suitcase draws its own id from the script's range. The first random value fills
// the upper bits and the second supplies bit 0, which makes the 16-bit number that FondIdOfScript
// scales.
void CConverterDlg::OnScript(int script) {
  TREELIST_TREE& t = trees_->DestTree();
  for (HTREEITEM r = t.GetFirstSelectedItem(); r; r = t.GetNextSelectedItem(r))
    if (DEST_FONT_ITEM* d = trees_->DestItem(r); d && d->kind == kItemSuitcaseGroup)
      d->fondId = FondIdOfScript(script, uint16((Random15() << 1) | (Random15() & 1)));
  trees_->converted = false;
  RecolourAll();
  RefreshPanes();
  Button(IDC_CVT_CONVERT)->setEnabled(trees_->AllItemsReady());
}

void CConverterDlg::OnCharset(int charset) {
  TREELIST_TREE& t = trees_->DestTree();
  // characterSet holds the position in CharsetNames, the same number that BuildDestMenu compares
  // for its tick.
  for (HTREEITEM r = t.GetFirstSelectedItem(); r; r = t.GetNextSelectedItem(r))
    if (DEST_FONT_ITEM* d = trees_->DestItem(r); d && d->kind == kItemPCFamilyGroup)
      d->characterSet = charset;
  trees_->converted = false;
  RecolourAll();
  RefreshPanes();
  Button(IDC_CVT_CONVERT)->setEnabled(trees_->AllItemsReady());
}

void CConverterDlg::OnFormat(int32 kind) {
  TREELIST_TREE& t = trees_->DestTree();
  // The groups are gathered first, so the walk over the selection is finished before any group is
  // changed. Rows with a parent are fonts and are left out.
  std::vector<HTREEITEM> groups;
  for (HTREEITEM r = t.GetFirstSelectedItem(); r; r = t.GetNextSelectedItem(r))
    if (!t.GetParentItem(r)) groups.push_back(r);
  for (HTREEITEM g : groups) {
    trees_->ChangeDestinationKind(g, kind, nullptr);
    trees_->RefreshDestGroup(g);
  }
  trees_->converted = false;
  dest_->Refresh();
  RefreshPanes();
  Button(IDC_CVT_CONVERT)->setEnabled(trees_->AllItemsReady());
}

// ---- destination fonts ----

void CConverterDlg::OnStyle(int id) {
  TREELIST_TREE& t = trees_->DestTree();
  HTREEITEM row = nullptr;
  // Works on the first selected row that has a parent, that is a font and not a group.
  for (HTREEITEM r = t.GetFirstSelectedItem(); r && !row; r = t.GetNextSelectedItem(r))
    if (t.GetParentItem(r)) row = r;
  DEST_FONT_ITEM* f = trees_->DestItem(row);
  if (!f) return;
  // The command's distance from ID_CVT_STYLE_BOLD is the bit to flip: distance 2 gives mask 4, so
  // a style of 5 becomes 1 and a second use brings back 5.
  f->fondStyle = int16(f->fondStyle ^ (1 << (id - ID_CVT_STYLE_BOLD)));
  // The group's colour depends on its fonts, so it is worked out again after one of them changes.
  trees_->UpdateDestColour(t.GetParentItem(row));
  trees_->converted = false;
  dest_->Refresh();
  RefreshPanes();
  Button(IDC_CVT_CONVERT)->setEnabled(trees_->AllItemsReady());
}

void CConverterDlg::OnMoveItem(bool toNew) {
  TREELIST_TREE& t = trees_->DestTree();
  TREELIST_TREE& s = trees_->SourceTree();
  HTREEITEM row = nullptr;
  // The first selected font serves as the model: its group supplies the values of a new group, and
  // its name the default name.
  for (HTREEITEM r = t.GetFirstSelectedItem(); r && !row; r = t.GetNextSelectedItem(r))
    if (t.GetParentItem(r)) row = r;
  DEST_FONT_ITEM* font = trees_->DestItem(row);
  if (!font) return;
  HTREEITEM oldGroup = t.GetParentItem(row);
  DEST_FONT_ITEM* old = trees_->DestItem(oldGroup);
  if (!old) return;
  HTREEITEM target = nullptr;
  std::string entered;
  if (!toNew) {
    CSelectDestinationDlg dlg(trees_, row, this);
    if (dlg.DoModal() != IDOK) return;
    // The dialog gives an existing group in chosen, or leaves it null, in which case a new group
    // is made below with the entered name.
    target = dlg.chosen;
    entered = QStringToAnsi(dlg.newName);
  }
  if (!target) {
    // The new group starts as a copy of the old group's family data, so the moved fonts keep their
    // metrics, code page and character set.
    auto g = std::make_unique<DEST_FONT_ITEM>();
    for (int i = 0; i < 4; ++i) g->familyMetrics[i] = old->familyMetrics[i];
    g->familyFlags = old->familyFlags;
    g->styleClass = old->styleClass;
    g->fondId = old->fondId;
    g->style = old->style;
    g->fondStyle = old->fondStyle;
    g->characterSet = old->characterSet;
    g->codepageChoice = old->codepageChoice;
    g->kind = old->kind;
    g->codepages = old->codepages;
    g->familyKey = old->familyKey;
    g->names[kNameFamily] = old->FamilyName();
    g->names[kNameFull] = old->FullName();
    g->names[kNamePostScript] = old->PSName();
    g->names[kNameMenu] = old->MenuName();
    g->names[kNameDisplay] = font->FullName();
    g->identifier = -1;
    HTREEITEM sourceRow = trees_->FindSourceRowById(font->identifier);
    HTREEITEM sourceGroup = sourceRow ? s.GetParentItem(sourceRow) : nullptr;
    // Links the new group to the source suitcase, or to the source font's own row when that has no
    // parent.
    g->link = reinterpret_cast<std::uintptr_t>(sourceGroup ? sourceGroup : sourceRow);
    g->baseName = entered.empty() ? font->FullName() : entered;
    g->baseFamily = old->baseFamily;
    // kind and baseName must be set by now, as the unique name is made from them.
    g->path = trees_->MakeUniqueDestName(g->baseName, g->kind);
    const int icon = ItemIcon(g->kind, g->multipleMaster);
    target = t.InsertItem(g->path, icon, icon);
    t.SetItemText(target, 1, g->MenuName());
    t.SetItemButton(target, true);
    // Hands the item over to the tree. g is null afterwards, so its texts and icon are taken
    // before this line.
    t.SetItemData(target, std::shared_ptr<FONT_ITEM>(std::move(g)));
  }
  // Every selected font row of the tree goes under the target.
  std::vector<HTREEITEM> moving;
  // Rows already under the target are left out. The list is complete before the loop starts,
  // because the loop deletes and inserts rows.
  for (HTREEITEM r = t.GetFirstSelectedItem(); r; r = t.GetNextSelectedItem(r))
    if (t.GetParentItem(r) && t.GetParentItem(r) != target) moving.push_back(r);
  ++trees_->busy;
  for (HTREEITEM r : moving) {
    HTREEITEM fromGroup = t.GetParentItem(r);
    const TREELIST_ITEM* rec = t.GetItemRecord(r);
    if (!rec) continue;
    // A share of its own keeps the item alive while RemoveDestRow drops the row. rec must not be
    // used after that call.
    std::shared_ptr<void> data = rec->data;
    auto* item = static_cast<DEST_FONT_ITEM*>(data.get());
    // True when the old group went away with its last font. From then on fromGroup is just a value
    // to compare links with, not a row to look up.
    const bool removed = trees_->RemoveDestRow(r, true);
    const int icon = ItemIcon(item->kind, item->multipleMaster);
    HTREEITEM now = t.InsertItem(item->path.empty() ? "<sfnt>" : item->path, icon, icon, target);
    t.SetItemText(now, 1, item->FullName());
    t.SetItemButton(now, true);
    t.SetItemData(now, data);
    // A link holds the handle of a row, and the moved font has a new row, so its source must be
    // pointed at that one.
    if (SOURCE_FONT_ITEM* src = trees_->SourceItem(trees_->FindSourceRowById(item->identifier)))
      src->link = reinterpret_cast<std::uintptr_t>(now);
    if (removed) {
      // The source group that pointed at the emptied group now points at
      // the target.
      for (HTREEITEM p = s.GetRootItem(); p; p = s.GetNextSiblingItem(p))
        if (SOURCE_FONT_ITEM* sg = trees_->SourceItem(p);
            sg && sg->link == reinterpret_cast<std::uintptr_t>(fromGroup))
          sg->link = reinterpret_cast<std::uintptr_t>(target);
    } else {
      // The old group is still there with fewer fonts, so its colour is worked out again.
      trees_->UpdateDestColour(fromGroup);
    }
  }
  t.Expand(target, TVE_EXPAND);
  // Done once, after all the fonts have arrived under the target.
  trees_->UpdateDestColour(target);
  trees_->SyncSourceSelection();
  --trees_->busy;
  trees_->converted = false;
  source_->Refresh();
  dest_->Refresh();
  RefreshPanes();
  Button(IDC_CVT_CONVERT)->setEnabled(trees_->AllItemsReady());
}

void CConverterDlg::OnMore(bool mac) {
  TREELIST_TREE& t = menuTree == 0 ? trees_->SourceTree() : trees_->DestTree();
  HTREEITEM row = t.GetFirstSelectedItem();
  if (!row) return;
  const FONT_ITEM* item = static_cast<const FONT_ITEM*>(t.GetItemData(row));
  if (!item) return;
  // Source and destination items are read through their own types, so the cast must follow the
  // tree the menu was opened on.
  int32 current = menuTree == 0 ? static_cast<const SOURCE_FONT_ITEM*>(item)->codepageChoice
                                : static_cast<const DEST_FONT_ITEM*>(item)->codepageChoice;
  const bool macRow = item->IsMac();
  std::vector<std::pair<QString, int>> entries;
  const auto& list = CodepageList();
  auto belongs = [&](const CODEPAGE& cp) {
    // The row's own side decides which code pages are listed, unless the menu was opened with
    // Control held.
    return allCodepages || cp.Kind() == (macRow ? CPG_KIND_MAC : CPG_KIND_WINDOWS);
  };
  if (menuTree == 1 && IsGroup(item)) {
    // A destination group offers just the code pages in its own list, and entries outside the
    // range of CodepageList are skipped. With Control held, the whole list replaces them below.
    for (int16 i : item->codepages)
      if (i >= 0 && i < int(list.size()) && !list[i]->name.empty() && belongs(*list[i]))
        entries.emplace_back(AnsiToQString(list[i]->name.c_str()), i);
    if (allCodepages) {
      entries.clear();
      for (size_t i = 0; i < list.size(); ++i)
        if (!list[i]->name.empty()) entries.emplace_back(AnsiToQString(list[i]->name.c_str()), int(i));
    }
  } else {
    for (size_t i = 0; i < list.size(); ++i)
      if (!list[i]->name.empty() && belongs(*list[i]))
        entries.emplace_back(AnsiToQString(list[i]->name.c_str()), int(i));
  }
  CSelectEncodingDlg dlg(std::move(entries), current, this);
  // OK without a selected entry leaves current negative and changes nothing.
  if (dlg.DoModal() != IDOK || dlg.current < 0) return;
  if (mac)
    OnMacCodepage(dlg.current);
  else
    OnPCCodepage(ID_CVT_PC_CODEPAGE + dlg.current, dlg.current);
}

// ---- double click ----

void CConverterDlg::OnTreeDblClk(int tree, HTREEITEM item, int keys) {
  TREELIST_TREE& t = tree == 0 ? trees_->SourceTree() : trees_->DestTree();
  const bool plain = (keys & (TREELIST_SHIFT | TREELIST_CONTROL)) == 0;
  // A row with children opens or closes on a plain double click. Control opens the properties in
  // the destination tree; other key combinations do nothing. Rows without children go to the
  // preview whatever the keys.
  if (t.ItemHasChildren(item)) {
    if (plain) {
      t.Expand(item, TVE_TOGGLE);
      Ctrl(tree)->Refresh();
    } else if (tree == 1 && (keys & TREELIST_CONTROL)) {
      OnProperties();
    }
    return;
  }
  RunPreview(tree, item);
}

void CConverterDlg::RunPreview(int tree, HTREEITEM item) {
  if (!ConverterHooks().fontPreview) return;
  TREELIST_TREE& t = tree == 0 ? trees_->SourceTree() : trees_->DestTree();
  const FONT_ITEM* clicked = static_cast<const FONT_ITEM*>(t.GetItemData(item));
  if (!clicked) return;
  // A font's source and destination rows share an identifier, so the other row of the pair is
  // found whichever tree was clicked. The preview needs both.
  HTREEITEM sourceRow = tree == 0 ? item : trees_->FindSourceRowById(clicked->identifier);
  HTREEITEM destRow = tree == 1 ? item : trees_->FindDestRowById(clicked->identifier);
  SOURCE_FONT_ITEM* src = trees_->SourceItem(sourceRow);
  DEST_FONT_ITEM* dst = trees_->DestItem(destRow);
  if (!src || !dst) return;
  DEST_FONT_ITEM* group = trees_->DestItem(trees_->DestTree().GetParentItem(destRow));
  std::unique_ptr<FONT> font;
  std::vector<int32> ownCodes;
  std::string suitcasePath = src->path;
  // A font inside a suitcase row is read from the suitcase's file; one without a parent, or whose
  // parent has no path, is read from its own.
  if (HTREEITEM p = trees_->SourceTree().GetParentItem(sourceRow))
    if (const SOURCE_FONT_ITEM* sp = trees_->SourceItem(p); sp && !sp->path.empty()) suitcasePath = sp->path;
  // Fills out with the file to read and answers true when that is a temporary one, which the
  // caller must delete after reading.
  auto prepare = [&](const std::string& path, std::string* out) {
    int more = 0;
    const int temporary = PrepareMacBinary(path, src->sectionIndex, out, &more);
    return temporary == 1;
  };
  switch (src->kind) {
    case kItemMacTrueType: {
      std::string prepared;
      const bool temp = prepare(suitcasePath, &prepared);
      if (!prepared.empty())
        font = ReadMacTrueType(prepared, true, src->sfntId, int16(src->fondId), src->style, &ownCodes);
      if (temp) {
        g_converterLog.WriteFormat("+ Removing temp suitcase file: %s", prepared.c_str());
        std::remove(prepared.c_str());
      }
      break;
    }
    case kItemMacType1: {
      std::string lwfn, suitcase;
      const bool t1 = prepare(src->path, &lwfn);
      // A Mac Type 1 font can need two files. When both paths are the same there is no separate
      // suitcase, and ReadMacType1 is given an empty name for it.
      const bool t2 = suitcasePath != src->path && prepare(suitcasePath, &suitcase);
      if (!lwfn.empty()) font = ReadMacType1(lwfn, suitcase, int16(src->fondId), src->style);
      if (t1) {
        g_converterLog.WriteFormat("+ Removing temp file: %s", lwfn.c_str());
        // Each temporary file is removed on its own flag and after the read, so a user's own file
        // that needed no preparing is kept, and a failed read leaves nothing behind.
        std::remove(lwfn.c_str());
      }
      if (t2) {
        g_converterLog.WriteFormat("+ Removing temp suitcase file: %s", suitcase.c_str());
        std::remove(suitcase.c_str());
      }
      break;
    }
    case kItemPCTrueType: font = ReadPCTrueType(src->path, true, &ownCodes); break;
    case kItemPCType1: case kItemPCMMType1: font = ReadPCType1(src->path); break;
    case kItemNative: case kItemNativeMM: font = ReadNativeFont(src->path); break;
    default: break;
  }
  // Other kinds and files that could not be read end here, before any item is changed.
  if (!font) return;
  auto effective = [&](int32 choice, bool mac) {
    // Turns the default into the code page the settings name for that side: an index of 7 gives 7,
    // and a negative index means by names. Any other choice passes through unchanged.
    if (choice != kCodepageDefault) return choice;
    const int32 index = mac ? Settings().MacCodepageIndex : Settings().PCCodepageIndex;
    return index >= 0 ? index : kCodepageByNames;
  };
  FONT_PREVIEW_REQUEST request;
  // The request borrows the font, which is destroyed when RunPreview returns, so the dialog must
  // not keep the pointer.
  request.font = font.get();
  request.source = src;
  request.destination = dst;
  request.group = group;
  request.clickedTree = tree;
  request.sourcePC = !src->IsMac();
  request.destinationPC = !dst->IsMac();
  request.lightFace = lightFace_;
  request.unspecified = CvtText(IDS_CVT_UNSPECIFIED);
  request.sourceCodepage = effective(src->codepageChoice, src->IsMac());
  // Without a group this is a mere filler, and it is not written back after the dialog.
  request.destinationCodepage =
      group ? effective(group->codepageChoice, group->IsMac()) : kCodepageDefault;
  request.ownCodes = std::move(ownCodes);
  ConverterHooks().fontPreview(this, &request);
  src->codepageChoice = request.sourceCodepage;
  if (group) group->codepageChoice = request.destinationCodepage;
  RecolourAll();
  RefreshPanes();
  Button(IDC_CVT_CONVERT)->setEnabled(trees_->AllItemsReady());
}

}  // namespace cvt
