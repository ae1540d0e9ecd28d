/*
 * Runs the glyph window's mode for editing Type 1 hint replacement, where a table of records
 * switches hints on and off as the outline is drawn. A factory registered at the end pushes the
 * tool and calls Activate, which checks the glyph and lets Rebuild copy its hints and links into
 * flat arrays. Mouse handlers look bands up in those arrays and remember what was hit; the menu
 * commands that follow read the remembered indexes. Edits go straight into the glyph, announced
 * first as an undo step, after which the copies and the preview font are refreshed. Painting works
 * from the same copies, with ActiveSet telling which belong to the chosen set.
 */
#include "glyphwindow/tools/hintreplacetool.h"

#include <QMainWindow>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/guidetool.h"
#include "glyphwindow/tools/linktool.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/tooldock.h"
#include "glyphwindow/tools/tthpanels.h"
#include "glyphwindow/tools/tthpreview.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "model/weightvector.h"
#include "outline/cleanup.h"
#include "outline/curveconv.h"
#include "outline/directions.h"
#include "outline/hintreplace.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "render/t1preview.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/commandtable.h"
#include "ui/desktop/messaging.h"
#include "ui/menus.h"
#include "ui/miniframe.h"
#include "ui/msgdlg.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"
#include "ui/splash.h"
#include "ui/stringids.h"
#include "ui/strings.h"

namespace {

// The 403xx values appear again as plain numbers in the menu table below, and the two must stay
// equal, or a menu item would run no handler in Commands().
enum : int {
  kAutoreplace = 40010,
  kHStem3 = 40011,
  kVStem3 = 40012,
  kRemovePoint = 40301,
  kAddPoint = 40302,
  kAddHHint = 40303,
  kAddVHint = 40304,
  kRemoveHHint = 40305,
  kRemoveVHint = 40306,
  kCursor = 228,
  kUndoKind = 101,
};

// Single bits of GLYPH::state, so they are stored with the glyph and not with the tool.
// ToggleStem3 flips them and the command table reads them back for the check marks.
constexpr uint32 kHStem3Flag = 0x40000000, kVStem3Flag = 0x80000000;

int ReadInt(const char* key, int def) { return Profile::Instance().GetInt("General", key, def); }
void WriteInt(const char* key, int value) { Profile::Instance().WriteInt("General", key, value); }

// Each part of the table runs from an "HR" title to a -1 row. RequestMenu picks a part by its
// position, 0 for HR1 up to 4 for HR5, so the parts can't be reordered without changing the
// numbers passed in RButtonDown.
bool RegisterResources() {
  static const MenuItem kMenu[] = {
      {0, "HR1"},
      {40301, "&Remove this replace point"},
      {0, nullptr},
      {ID_TOOL_CANCEL_MENU, "Cancel"},
      {-1, nullptr},
      {0, "HR2"},
      {40302, "&Add replace point here"},
      {0, nullptr},
      {ID_TOOL_CANCEL_MENU, "Cancel"},
      {-1, nullptr},
      {0, "HR3"},
      {40303, "Add this &horizontal hint"},
      {40304, "Add this &vertical hint"},
      {0, nullptr},
      {ID_TOOL_CANCEL_MENU, "Cancel"},
      {-1, nullptr},
      {0, "HR4"},
      {40305, "Remove this &horizontal hint"},
      {40306, "Remove this &vertical hint"},
      {0, nullptr},
      {ID_TOOL_CANCEL_MENU, "Cancel"},
      {-1, nullptr},
      {0, "HR5"},
      {ID_HINT_REVERSE, "&Reverse"},
      {ID_MENU_DELETE, "Delete this hint"},
      {0, nullptr},
      {ID_MENU_PROPERTIES, "&Properties"},
      {0, nullptr},
      {ID_TOOL_CANCEL_MENU, "Cancel"},
      {-1, nullptr},
  };
  RegisterMenuResource(HINTREPLACETOOL::kMenuId, [](QMenu* m) { BuildMenu(m, kMenu, std::size(kMenu)); });
  RegisterToolbarResource(HINTREPLACETOOL::kToolbarId,
                          {16, 15, {kAutoreplace, ID_TTH_PREVIEW, 0, kHStem3, kVStem3}});
  return true;
}

constexpr TOOLBARPROMPT kBarTexts[] = {
    {kAutoreplace, "Builds the hint replacement automatically\nAutoreplacing"},
    {kHStem3, "Allows horizontal 3-stems\nHorizontal 3-stem"},
    {kVStem3, "Allows vertical 3-stems\nVertical 3-stem"},
};

}  // namespace

// One state shared by successive instances of the tool: the dock side and the user's "don't ask
// again" answers outlive a single tool, but only until the program ends.
HR_TOOLSTATE& HintReplaceToolState() {
  static HR_TOOLSTATE state;
  return state;
}

// ---------------------------------------------------------------------------
// Life

HINTREPLACETOOL::HINTREPLACETOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  kind = kToolHintReplace;
  ownsRightButton = 1;
  UseCursor(kCursor);
  // Without a view no toolbar, preview or view flag is set up, which is why the other methods test
  // the view or these pointers first.
  if (!view) return;
  glyphFrame = view->Frame();
  RegisterBarPrompts(kBarTexts, std::size(kBarTexts));
  QWidget* main = glyphFrame;
  toolbar = CreateToolDock(main, view, "Type 1 Hinting", kToolbarId, kBarId, "HR_", &HintReplaceToolState().dockSide);
  if (toolbar)
    for (QAction* a : static_cast<QToolBar*>(toolbar->widget())->actions()) {
      // These three show a state and so can stay pressed; Autoreplace is a one-time action and
      // remains a plain button.
      const int id = CommandIdOf(a);
      if (id == kHStem3 || id == kVStem3 || id == ID_TTH_PREVIEW) a->setCheckable(true);
    }
  // The preview panel in its Type 1 mode.
  QWidget* top = glyphFrame ? glyphFrame->window() : nullptr;
  // Climbs the parent chain to a main window that has no parent itself, and keeps
  // glyphFrame->window() if there is none. That window becomes the preview frame's parent.
  for (QWidget* w = glyphFrame; w; w = w->parentWidget())
    if (qobject_cast<QMainWindow*>(w) && w->parentWidget() == nullptr) top = w;
  auto panel = std::make_unique<CTTH_Preview>();
  // A borrowed pointer: the panel itself moves into the host's dialog below. It is valid only as
  // long as the host lives, so wherever the host is deleted, preview must be cleared too.
  preview = panel.get();
  preview->owner = glyphFrame;
  preview->font = view->font;
  preview->View()->type1 = true;
  preview->EnsureInitialised();
  auto* host = new CTTFrame(top);
  host->dialogId = CTTH_Preview::kTemplateId;
  host->resizable = 1;
  host->fixedHeight = 0;
  host->margins = QMargins(2, 2, 2, 2);
  host->dialog = std::move(panel);
  const QPoint corner = view->mapToGlobal(QPoint(0, 0));
  int x = ReadInt("ATM_PreviewPosX", corner.x());
  // With no saved position the frame opens 100 pixels below the view's top left corner: a corner
  // at (300, 200) gives (300, 300). The result is then clamped, since a saved position may lie on
  // a screen that is gone.
  int y = ReadInt("ATM_PreviewPosY", corner.y() + 100);
  ClampToWorkArea(&x, &y);
  if (host->Create(QStringLiteral("Type 1 Preview"), QPoint(x, y))) {
    previewFrame = host;
    if (g_options && g_options->PreviewExpanded && g_options->PreviewExpandedHeight > 0)
      previewFrame->resize(previewFrame->width(), g_options->PreviewExpandedHeight);
    // Holds the user's wish, not the present visibility: OnFrameActivate hides the frame for a
    // while without touching this value, and the destructor saves it for the next run.
    previewShown = ReadInt("ATM_PreviewShow", 0);
    previewFrame->setVisible(previewShown != 0);
  } else {
    // The host already owns the panel, so deleting it destroys the panel as well.
    delete host;
    preview = nullptr;
  }
  view->Invalidate();
  // The tool paints the whole picture.
  view->view.flags |= VIEWXFORM::kPaintNothing;
}

HINTREPLACETOOL::~HINTREPLACETOOL() {
  // Comes first because it still reaches into the preview panel, which is destroyed with its frame
  // further down.
  RemovePreviewFont();
  if (view) {
    view->SendToFrame(UM_TOOLBARHIDE, 0, 0);
    view->PostToMain(UM_TOOLDONE, 0, 0);
  }
  if (previewFrame) {
    // The geometry has to be read before the frame is deleted.
    const QRect r = previewFrame->frameGeometry();
    WriteInt("ATM_PreviewPosX", r.left());
    WriteInt("ATM_PreviewPosY", r.top());
    WriteInt("ATM_PreviewShow", previewShown);
    delete previewFrame.data();
  }
  preview = nullptr;
  // Stores the dock side while the toolbar still exists, so the next tool opens it in the same
  // place.
  SaveToolDock(toolbar, "HR_", &HintReplaceToolState().dockSide);
  delete toolbar.data();
  ReleaseView();
}

// Undoes the constructor's kPaintNothing flag. If the flag stayed set, the view would go on
// leaving the picture to a tool that no longer exists.
void HINTREPLACETOOL::ReleaseView() {
  if (!view) return;
  view->view.flags &= ~uint32(VIEWXFORM::kPaintNothing);
  view->Invalidate();
}

void HINTREPLACETOOL::LoadCursor() { UseCursor(kCursor); }

int HINTREPLACETOOL::GetHelpStringId() { return IDS_HELP_HINT_REPLACE; }

// Master index that is valid for the glyph. With 2 masters a view master of 5 gives 1 and a
// negative one gives 0; the inner max keeps the upper bound at 0 for a glyph with no masters.
int HINTREPLACETOOL::ShownMaster() const {
  const GLYPH* g = view ? view->glyph : nullptr;
  if (!g) return 0;
  return std::clamp(int(view->view.master), 0, std::max(0, g->masters - 1));
}

// Sent before an edit, so that the undo step can take the glyph as it still is. Calling it after
// the change would record the wrong state.
void HINTREPLACETOOL::Announce(int undoKind) {
  if (view) view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), LParam(undoKind));
}

// Counterpart of Announce, sent once the edit is finished. Not each command sends it: those that
// change only the replacement table rebuild and repaint by themselves.
void HINTREPLACETOOL::Changed() {
  if (view) view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

// ---------------------------------------------------------------------------
// Start

bool HINTREPLACETOOL::CheckGlyph() {
  // Returns false when there is no glyph or the user declines, and Activate then ends the tool. A
  // glyph without nodes skips the direction and curve tests.
  GLYPH* g = view ? view->glyph : nullptr;
  if (!g) return false;
  HR_TOOLSTATE& st = HintReplaceToolState();
  const bool nodes = g->count > 0;
  const bool clockwise = nodes && IsOutlineClockwise(g, ShownMaster());
  const bool quadratic = nodes && HasOffCurveNodes(g);
  if (clockwise || quadratic) {
    if (!st.alwaysCorrect) {
      CMsgDlg ask(view, CMsgDlg::kTemplateCheck);
      ask.setWindowTitle(QStringLiteral("Attention!"));
      ask.m_strMessage = QStringLiteral(
          "Current glyph doesn't match Type 1 requirements.\nContours have wrong directions or 2nd order "
          "curves are present.");
      ask.m_strQuestion = QStringLiteral("Do you want to correct problems before continuing?");
      ask.m_strCheck1 = QStringLiteral("Always do correction");
      ask.m_bCheck1 = st.alwaysCorrect;
      if (ask.DoModal() != 1) return false;
      // Reached only after the dialog was accepted, so ticking the box and then declining does not
      // switch the automatic correction on.
      st.alwaysCorrect = ask.m_bCheck1;
    }
    Announce(UNDOKIND_OUTLINE);
    g->Changed();
    // The outline edit is bracketed by BeginEdit and EndEdit of the hints, so a hints object has
    // to exist even if the glyph had none.
    if (!g->hints) g->hints = std::make_unique<GLYPHHINTS>(g->masters);
    g->hints->BeginEdit(g);
    if (clockwise) FixContourDirections(g, 0);
    if (quadratic) ToType1Curves(g);
    g->hints->EndEdit(g);
    Changed();
  }
  // Open contours are not corrected, just asked about; the flag handed over by address lets the
  // user silence the question for later calls.
  if (g->HasOpenContour() && !st.openContourWarningOff &&
      !ConfirmOpenContours(view, "Hint replacement instructions", &st.openContourWarningOff))
    return false;
  return true;
}

// Has to follow construction, since the constructor doesn't look at the glyph's hints. It runs
// again through OnGlyphChanged, so the glyph check is repeated after a change. False means that
// Finish was already called.
bool HINTREPLACETOOL::Activate() {
  for (auto& c : copies) c.clear();
  for (auto& f : copyFlags) f.clear();
  if (!CheckGlyph()) {
    Finish();
    return false;
  }
  Rebuild();
  // Indexes remembered from an earlier click could now name other nodes or hints, so they all go
  // back to -1, meaning none.
  menuNode = markedNode = menuReplacePoint = -1;
  menuHint[0] = menuHint[1] = highlighted[0] = highlighted[1] = -1;
  hoverKind = hoverIndex = -1;
  if (preview) {
    BuildPreview(previewShown != 0);
    preview->View()->update();
  }
  if (view) view->setFocus();
  return true;
}

// Takes a fresh snapshot of the hints. Copy i holds 16 entries, one per master, so master m of
// copy i is at i * 16 + m: copy 3, master 2 is entry 50. Call it after any change to the hints or
// links, because clicks and painting use the snapshot.
void HINTREPLACETOOL::Rebuild() {
  GLYPH* g = view ? view->glyph : nullptr;
  hints = g ? g->hints.get() : nullptr;
  const int n = g ? g->count : 0;
  // currentSet is the index of the set's first record, not a set number. It survives a rebuild
  // only if the node count is the same and the index still lies inside the table.
  if (n != nodeCount || !hints || currentSet >= hints->replace.count) currentSet = 0;
  nodeCount = n;
  master = view ? view->view.master : 0;
  for (int d = 0; d < 2; ++d) {
    copies[d].clear();
    copyFlags[d].clear();
    counts[d] = 0;
  }
  if (!hints || !g) return;
  int h = 0, v = 0;
  hints->CountAll(&h, &v);
  // One spare copy is allocated, so the pointer given to CollectHints is valid even with no hints
  // at all.
  copies[0].assign(size_t(std::max(h, 0)) * 16 + 16, SHINT{});
  copies[1].assign(size_t(std::max(v, 0)) * 16 + 16, SHINT{});
  hints->CollectHints(g, copies[0].data(), copies[1].data(), &h, &v, false);
  // Taken after CollectHints, which receives the addresses of h and v and may change them. The
  // flags are sized by the same numbers, so a copy index below counts[d] is valid in both arrays.
  counts[0] = h, counts[1] = v;
  copyFlags[0].assign(size_t(h), 0);
  copyFlags[1].assign(size_t(v), 0);
}

// Finds the node range and the hints of the current set. For records H0, V0, new set at node 12,
// H1 and 20 nodes, currentSet 0 gives nodes 0 to 11 and flags H0 and V0; currentSet 3 gives nodes
// 12 to 19 and flags H1.
void HINTREPLACETOOL::ActiveSet(int* first, int* last) {
  for (auto& f : copyFlags) std::fill(f.begin(), f.end(), int16(0));
  *first = 0;
  *last = nodeCount - 1;
  if (!hints) return;
  const EXARRAY<REPLACERECORD>& r = hints->replace;
  // The record just before a set's first one is the separator that names its starting node. The
  // sign of the value is ignored here and in the other places that read it as a node.
  if (currentSet > 0 && currentSet - 1 < r.count && r.items[currentSet - 1].kind == REPLACERECORD::kNewSet)
    *first = std::abs(r.items[currentSet - 1].value);
  for (int i = currentSet; i < r.count; ++i) {
    const REPLACERECORD& rec = r.items[i];
    if (rec.kind == REPLACERECORD::kNewSet) {
      *last = std::abs(rec.value) - 1;
      break;
    }
    const int d = rec.kind == REPLACERECORD::kHorizontal ? 0 : rec.kind == REPLACERECORD::kVertical ? 1 : -1;
    // A record may name a copy that no longer exists; the range test skips it instead of writing
    // outside the flags.
    if (d >= 0 && rec.value >= 0 && rec.value < counts[d]) copyFlags[d][size_t(rec.value)] |= 1;
  }
}

// Screen extent of a band: rows for dir 1 (horizontal), columns for dir 2. The ends are sorted
// after mapping, because a width can be negative and the mapping can reverse the order. dir counts
// from 1, the arrays from 0, and copy must be below counts[dir - 1].
void HINTREPLACETOOL::BandRange(int dir, int copy, int* low, int* high) const {
  const SHINT& s = copies[dir - 1][size_t(copy) * 16 + size_t(std::clamp(master, 0, 15))];
  IPOINT a, b;
  if (dir == 1) {
    view->view.MapPointInt(&a, 0, s.position);
    view->view.MapPointInt(&b, 0, s.position + s.width);
    *low = std::min(a.y, b.y), *high = std::max(a.y, b.y);
  } else {
    view->view.MapPointInt(&a, s.position, 0);
    view->view.MapPointInt(&b, s.position + s.width, 0);
    *low = std::min(a.x, b.x), *high = std::max(a.x, b.x);
  }
}

// Of the bands within 2 pixels of the point, the narrowest wins: with widths 80 and 20 stacked at
// the mouse, the 20 is returned, as the wide one can still be reached elsewhere. Equal widths keep
// the lower index. activeOnly relies on flags set by an earlier ActiveSet.
int HINTREPLACETOOL::BandAt(int dir, int x, int y, bool activeOnly) const {
  const int at = dir == 1 ? y : x;
  int best = -1, bestSize = 0;
  for (int i = 0; i < counts[dir - 1]; ++i) {
    if (activeOnly && !(copyFlags[dir - 1][size_t(i)] & 1)) continue;
    int lo, hi;
    BandRange(dir, i, &lo, &hi);
    if (at < lo - 2 || at > hi + 2) continue;
    const int size = std::abs(copies[dir - 1][size_t(i) * 16 + size_t(std::clamp(master, 0, 15))].width);
    if (best < 0 || size < bestSize) best = i, bestSize = size;
  }
  return best;
}

// ---------------------------------------------------------------------------
// Clicks

void HINTREPLACETOOL::LButtonDown(uint32 flags, int x, int y) {
  // A click on a node or segment selects the set that covers it; hints and links are tried only
  // when the outline was missed.
  GLYPH* g = view ? view->glyph : nullptr;
  if (!g || !g->hints || !g->hints->HasHintsOrLinks()) return;
  const SPOINT probe{int16(x), int16(y)};
  int part = 0;
  double t = 1.0;
  int node = g->HitTest(&view->view, 3, &probe, GLYPH::kHitNodesAndSegments, &part, &t, -1);
  if (node < 0) {
    const uint32 saved = view->view.flags;
    // Hints are switched on just for the two hit tests; the saved flags are put back before any of
    // the exits below.
    view->view.flags |= VIEWXFORM::kShowHints;
    const IPOINT ip(x, y);
    int edge = 0, coord = 0;
    int kindHit = -1, index = -1;
    // The first hit ends both loops, so hints win over links and horizontal over vertical. Codes 4
    // and 5 stand for a horizontal and vertical hint, 12 and 13 for links, the same as in
    // hoverKind.
    for (int dir = 1; dir <= 2 && index < 0; ++dir)
      if ((index = g->hints->HitHint(&view->view, 3, &ip, dir, &edge, &coord)) >= 0) kindHit = dir == 1 ? 4 : 5;
    for (int dir = 1; dir <= 2 && index < 0; ++dir)
      if ((index = g->hints->HitLink(&view->view, 3, g, &ip, dir, &edge, &coord)) >= 0) kindHit = dir == 1 ? 12 : 13;
    view->view.flags = saved;
    if (index < 0) {
      view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
      return;
    }
    // Ctrl shows the properties of the hint or link without starting a drag, and so without an
    // undo step.
    if (flags & MK_CONTROL) {
      view->SendToFrame(UM_PROPERTIES, WParam(kindHit), LParam(index));
      return;
    }
    // Announced before the child tool is pushed, because that tool changes the hint or link while
    // it is dragged.
    Announce(UNDOKIND_HINT);
    switch (kindHit) {
      case 4:
        objtool::Push(view, std::make_unique<HHINTTOOL>(view, this, index, g->hints.get(), edge, 0));
        break;
      case 5:
        objtool::Push(view, std::make_unique<VHINTTOOL>(view, this, index, g->hints.get(), edge, 0));
        break;
      case 12:
        objtool::Push(view, std::make_unique<HLINKTOOL>(view, this, index, edge, 0));
        break;
      default:
        objtool::Push(view, std::make_unique<VLINKTOOL>(view, this, index, edge, 0));
        break;
    }
    return;
  }
  view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
  // On a closing segment: the contour's last node.
  if (t != 1.0 && g->GetNode(node) && g->GetNode(node)->Type() == nMOVE) {
    int last = node;
    while (last + 1 < g->count && g->GetNode(last + 1)->Type() != nMOVE) ++last;
    node = last;
  }
  const int set = g->hints->SetStartAt(node);
  if (set != currentSet) {
    currentSet = set;
    view->Invalidate();
  } else {
    view->Invalidate();
  }
}

// The request lives on the stack, so it must be sent and handled before this returns; a posted
// message would find it gone.
void HINTREPLACETOOL::RequestMenu(int x, int y, int submenu) {
  CONTEXTMENUREQUEST request;
  request.x = x;
  request.y = y;
  request.submenu = submenu;
  request.menuId = submenu < 0 ? -1 : kMenuId;
  if (submenu < 0) return;
  view->SendToFrame(UM_TOOLREQUEST, FRAMEREQUEST_CONTEXTMENU, PtrParam(&request));
}

// Decides which of the five menus fits the point: a node first, then the edge of a band, then the
// inside of a band. What was hit is kept in the menu and hover fields for the command chosen
// later.
void HINTREPLACETOOL::RButtonDown(uint32 flags, int x, int y) {
  GLYPH* g = view ? view->glyph : nullptr;
  if (!g || !hints || !hints->HasHintsOrLinks()) return;
  const SPOINT probe{int16(x), int16(y)};
  int part = 0;
  double t = 1.0;
  const uint32 saved = view->view.flags;
  // Nodes are made visible to the hit test for this one call.
  view->view.flags |= VIEWXFORM::kShowNodes;
  const int node = g->HitTest(&view->view, 3, &probe, GLYPH::kHitNodes, &part, &t, -1);
  view->view.flags = saved;
  if (node >= 0) {
    menuNode = markedNode = node;
    // Negative when no replacement point sits on the node, which selects the menu for adding one;
    // otherwise the menu for removing it opens.
    menuReplacePoint = hints->FindSetAtNode(node);
    DrawNodeMark(nullptr, node);
    RequestMenu(x, y, menuReplacePoint < 0 ? 1 : 0);
    return;
  }
  hoverKind = hoverIndex = -1;
  int found[2] = {BandAt(1, x, y, false), BandAt(2, x, y, false)};
  for (int d = 0; d < 2; ++d) {
    if (found[d] < 0) continue;
    int lo, hi;
    BandRange(d + 1, found[d], &lo, &hi);
    const int at = d == 0 ? y : x;
    // Within 2 pixels of an edge the click means the hint or link itself, with reverse, delete and
    // properties. Farther inside, it means the band's membership in the current set.
    if (std::abs(at - lo) <= 2 || std::abs(at - hi) <= 2) {
      // The direction's hints come first among the copies, then its links.
      const EXARRAY<SHINT>* list = hints->Hints(d + 1);
      const int hintCount = list ? list->count : 0;
      // Copies number hints and links in one run, while the glyph keeps two lists. With 5 hints,
      // copy 7 is link 2, and hoverIndex stores the 2.
      const bool link = found[d] >= hintCount;
      hoverKind = d == 0 ? (link ? 12 : 4) : (link ? 13 : 5);
      hoverIndex = link ? found[d] - hintCount : found[d];
      if (d == 0) break;
    }
  }
  if (found[0] < 0 && found[1] < 0) return;
  // Both: Ctrl keeps the vertical band, else the horizontal one.
  if (found[0] >= 0 && found[1] >= 0) {
    if (flags & MK_CONTROL)
      found[0] = -1;
    else
      found[1] = -1;
  }
  // menuHint must outlast the highlight: OnExitMenuLoop clears highlighted when the menu closes,
  // but the command still needs to know the band.
  menuHint[0] = highlighted[0] = found[0];
  menuHint[1] = highlighted[1] = found[1];
  if (hoverKind >= 0) {
    RepaintHighlights();
    RequestMenu(x, y, 4);
    return;
  }
  // Without replacement records there are no sets to add the hint to or remove it from.
  if (hints->replace.count == 0) return;
  int first, last;
  // Called for its side effect of setting copyFlags, which the tests below read; the node range
  // itself isn't needed.
  ActiveSet(&first, &last);
  const int d = found[0] >= 0 ? 0 : 1;
  const int c = found[d];
  if (copyFlags[d][size_t(c)] & 1) {
    RepaintHighlights();
    RequestMenu(x, y, 3);
    return;
  }
  // Not active: offered for adding unless it overlaps an active hint.
  const int m = std::clamp(master, 0, 15);
  const SHINT& s = copies[d][size_t(c) * 16 + size_t(m)];
  const int a0 = std::min<int>(s.position, s.position + s.width), a1 = std::max<int>(s.position, s.position + s.width);
  bool overlaps = false;
  for (int i = 0; i < counts[d] && !overlaps; ++i) {
    if (!(copyFlags[d][size_t(i)] & 1)) continue;
    const SHINT& o = copies[d][size_t(i) * 16 + size_t(m)];
    const int b0 = std::min<int>(o.position, o.position + o.width), b1 = std::max<int>(o.position, o.position + o.width);
    // Bands that merely touch count as overlapping: 0 to 50 and 50 to 80 pass both tests. Such a
    // hint isn't offered for adding.
    overlaps = a0 <= b1 && b0 <= a1;
  }
  if (!overlaps) {
    RepaintHighlights();
    RequestMenu(x, y, 2);
    return;
  }
  // The band under the mouse can't be added, so look for an active one at the same point and offer
  // to remove that instead.
  const int again[2] = {BandAt(1, x, y, true), BandAt(2, x, y, true)};
  if (again[0] >= 0 || again[1] >= 0) {
    // Vertical is taken when it is the sole hit, or when both were hit and Ctrl is down, the same
    // rule as above.
    const bool vertical = again[0] < 0 || (again[1] >= 0 && (flags & MK_CONTROL));
    menuHint[0] = highlighted[0] = vertical ? -1 : again[0];
    menuHint[1] = highlighted[1] = vertical ? again[1] : -1;
    RepaintHighlights();
    RequestMenu(x, y, 3);
    return;
  }
  menuHint[0] = menuHint[1] = highlighted[0] = highlighted[1] = -1;
}

void HINTREPLACETOOL::RepaintHighlights() {
  if (view) {
    view->Invalidate();
    view->update();
  }
}

// Clears what was drawn for the menu only. menuNode, menuHint and the hover fields stay, as the
// chosen command reads them.
void HINTREPLACETOOL::OnExitMenuLoop() {
  if (markedNode >= 0) {
    DrawNodeMark(nullptr, markedNode);
    markedNode = -1;
  }
  if (highlighted[0] >= 0 || highlighted[1] >= 0) {
    highlighted[0] = highlighted[1] = -1;
    RepaintHighlights();
  }
}

// ---------------------------------------------------------------------------
// Commands

// A change of the replacement table shown at once.
void HINTREPLACETOOL::Replaced() {
  // Rebuild comes first because the repaint reads the copies and may need currentSet put back into
  // range.
  Rebuild();
  view->Invalidate();
  RefreshPreview();
}

void HINTREPLACETOOL::ToggleStem3(int id) {
  // A change of the glyph like any other: an undo step, the font modified
  // and the buttons repainted.
  Announce(kUndoKind);
  // XOR with a single bit turns that option over and leaves the rest of the state as it was.
  view->glyph->state ^= id == kHStem3 ? kHStem3Flag : kVStem3Flag;
  if (view->font) view->font->modified = 1;
  Changed();
  view->Invalidate();
  RefreshPreview();
}

void HINTREPLACETOOL::EditReplacePoint(bool add) {
  GLYPH* g = view->glyph;
  // Adding needs a node and removing needs the record found at it; -1 means that no click supplied
  // one, and nothing is announced.
  if ((add ? menuNode : menuReplacePoint) < 0) return;
  Announce(kUndoKind);
  HINT_REPLACER editor(g, copies[0].data(), copies[1].data(), counts[0], counts[1]);
  // Both calls return the record index that becomes the current set, so the view moves to the set
  // the edit produced.
  currentSet = add ? editor.AddReplacementPoint(menuNode) : editor.RemoveReplacementPoint(menuReplacePoint);
  Replaced();
}

// The hint under the menu joins the current set (d 0 horizontal, 1
// vertical) or leaves it.
void HINTREPLACETOOL::EditSetHint(int d, bool add) {
  GLYPH* g = view->glyph;
  // menuHint is an index among the copies, the same numbering that the replacement records carry
  // in value.
  if (menuHint[d] < 0 || !g->hints) return;
  const int kind = d == 0 ? REPLACERECORD::kHorizontal : REPLACERECORD::kVertical;
  if (add) {
    Announce(kUndoKind);
    REPLACERECORD r;
    r.kind = kind;
    r.value = menuHint[d];
    // Inserted as the set's first record, so currentSet still marks its start. With H0, new set
    // 12, V1 and currentSet 2, adding H3 gives H0, new set 12, H3, V1; the records after it move
    // up by one.
    g->hints->replace.InsertAt(&r, currentSet, 1);
    hints = g->hints.get();
  } else {
    const int at = g->hints->FindInSet(kind, menuHint[d], currentSet);
    // Left before announcing, so a hint that isn't in the set causes no empty undo step.
    if (at < 0) return;
    Announce(kUndoKind);
    g->hints->replace.RemoveAt(at, 1, false);
    if (g->hints->replace.count == 0) g->hints->ClearReplacement();
  }
  view->Invalidate();
  RefreshPreview();
}

// Delete and Reverse of the hint or link under the mouse.
void HINTREPLACETOOL::EditHovered(bool remove) {
  GLYPH* g = view->glyph;
  if (hoverKind < 0 || !g->hints) return;
  Announce(kUndoKind);
  const int dir = hoverKind == 4 || hoverKind == 12 ? 1 : 2;
  // hoverIndex counts within its own list, hints or links, so the kind has to be settled before
  // the index is used.
  const bool hint = hoverKind == 4 || hoverKind == 5;
  if (remove) {
    if (hint) {
      EXARRAY<SHINT>* list = g->hints->Hints(dir);
      if (list && hoverIndex < list->count) list->RemoveAt(hoverIndex, 1, true);
    } else if (EXARRAY<HLINK>* links = g->hints->Links(dir); links && hoverIndex < links->count) {
      links->RemoveAt(hoverIndex, 1, true);
    }
    // Records name hints by index, and a removal shifts the later ones: after deleting hint 1, the
    // old hint 2 is hint 1. The replacement table is therefore built anew, which also discards
    // sets edited by hand.
    AutoReplaceHints(g);
    g->CheckHintsValid();
  } else if (hint) {
    g->hints->ReverseHint(hoverIndex, dir);
  } else {
    g->hints->ReverseLink(hoverIndex, dir, true);
  }
  Rebuild();
  view->Invalidate();
  Changed();
}

const CommandTable<HINTREPLACETOOL>& HINTREPLACETOOL::Commands() {
  using HR = HINTREPLACETOOL;
  // Built once and shared, so the handlers capture nothing and receive the tool as an argument.
  // After the id come the action, the test for enabling and the check state; a null test sets no
  // condition of its own.
  static const CommandTable<HR> table = {
      {ID_TOOL_OK, [](HR& t, int) { t.Apply(); }},
      {ID_TOOL_CANCEL, [](HR& t, int) { t.Cancel(); }},
      {ID_TOOL_CANCEL_MENU},
      {kAutoreplace,
       [](HR& t, int) {
         t.Announce(kUndoKind);
         AutoReplaceHints(t.view->glyph);
         t.Rebuild();
         // The old index belonged to the former records; in the newly built table only 0 is sure
         // to start a set.
         t.currentSet = 0;
         t.view->Invalidate();
         t.RefreshPreview();
       }},
      {kHStem3, [](HR& t, int id) { t.ToggleStem3(id); }, nullptr,
       [](HR& t, int) { return (t.view->glyph->state & kHStem3Flag) != 0 ? 1 : 0; }},
      {kVStem3, [](HR& t, int id) { t.ToggleStem3(id); }, nullptr,
       [](HR& t, int) { return (t.view->glyph->state & kVStem3Flag) != 0 ? 1 : 0; }},
      {ID_TTH_PREVIEW,
       [](HR& t, int) {
         if (!t.previewFrame) return;
         t.previewFrame->setVisible(!t.previewFrame->isVisible());
         t.previewShown = t.previewFrame->isVisible() ? 1 : 0;
         if (t.previewShown) t.RefreshPreview();
       },
       nullptr, [](HR& t, int) { return t.preview && t.previewFrame && t.previewFrame->isVisible() ? 1 : 0; }},
      // The preview panel's notices: its text changed, a size was chosen.
      {40981, [](HR& t, int) { if (t.previewShown) t.RefreshPreview(); }, [](HR&, int) { return false; }},
      {40290,
       [](HR& t, int) {
         // A negative size means that none was chosen.
         if (!t.preview || t.preview->View()->chosenSize < 0) return;
         t.preview->View()->size = t.preview->View()->chosenSize;
         t.preview->View()->update();
       },
       [](HR&, int) { return false; }},
      {kRemovePoint, [](HR& t, int) { t.EditReplacePoint(false); }},
      {kAddPoint, [](HR& t, int) { t.EditReplacePoint(true); }},
      {kAddHHint, [](HR& t, int) { t.EditSetHint(0, true); }, [](HR& t, int) { return t.menuHint[0] >= 0; }},
      {kRemoveHHint, [](HR& t, int) { t.EditSetHint(0, false); }, [](HR& t, int) { return t.menuHint[0] >= 0; }},
      {kAddVHint, [](HR& t, int) { t.EditSetHint(1, true); }, [](HR& t, int) { return t.menuHint[1] >= 0; }},
      {kRemoveVHint, [](HR& t, int) { t.EditSetHint(1, false); }, [](HR& t, int) { return t.menuHint[1] >= 0; }},
      {ID_MENU_DELETE, [](HR& t, int) { t.EditHovered(true); }},
      {ID_HINT_REVERSE, [](HR& t, int) { t.EditHovered(false); }},
      {ID_MENU_PROPERTIES,
       [](HR& t, int) {
         if (t.hoverKind >= 0) t.view->SendToFrame(UM_PROPERTIES, WParam(t.hoverKind), LParam(t.hoverIndex));
       }},
  };
  return table;
}

void HINTREPLACETOOL::OnCommand(int id, int) {
  // This guard is what lets the handlers use t.view->glyph without testing it.
  if (view && view->glyph) Commands().Run(*this, id);
}

void HINTREPLACETOOL::UpdateStackCommand(int id, int* enable, int* check) { UpdateToolCommand(id, enable, check); }

void HINTREPLACETOOL::UpdateToolCommand(int id, int* enable, int* check) {
  *enable = 0;
  *check = 0;
  if (view && view->glyph) Commands().State(*this, id, enable, check);
}

void HINTREPLACETOOL::Apply() {
  // Runs once at most: done_ is set before the messages go out, so a second OK or Cancel, even one
  // arriving during them, does nothing.
  if (done_ || !view) return;
  done_ = true;
  if (view->glyph) view->glyph->CheckHintsValid();
  Changed();
  Finish();
}

// The same as OK, since edits have already been made in the glyph itself and there is no held-back
// state to drop. They are taken back through their undo steps.
void HINTREPLACETOOL::Cancel() { Apply(); }

// ---------------------------------------------------------------------------
// Notices

void HINTREPLACETOOL::OnGlyphChanging(int) {
  // The copies are about to go stale. With the counts at 0, painting and hit tests find no bands
  // until the next Rebuild.
  for (auto& c : copies) c.clear();
  for (auto& f : copyFlags) f.clear();
  counts[0] = counts[1] = 0;
  RemovePreviewFont();
}

void HINTREPLACETOOL::OnGlyphChanged() { Activate(); }

// The copies hold all masters, so the new choice matters only as the offset into them, which
// Rebuild reads from the view.
void HINTREPLACETOOL::OnMasterChanged() {
  Rebuild();
  if (view) view->Invalidate();
}

void HINTREPLACETOOL::OnInstanceChanged() { RefreshPreview(); }

void HINTREPLACETOOL::OnGlyphModified() {
  Rebuild();
  RefreshPreview();
  if (view) view->Invalidate();
}

void HINTREPLACETOOL::OnFrameActivate(int active) {
  if (toolbar) toolbar->setVisible(active != 0);
  // previewShown is read but not changed here, so a frame hidden on losing activation comes back,
  // and one the user closed stays closed.
  if (previewFrame && previewShown) {
    previewFrame->setVisible(active != 0);
    if (active) BuildPreview(true);
  }
  if (parent) parent->OnFrameActivate(active);
}

// ---------------------------------------------------------------------------
// The preview font

void HINTREPLACETOOL::RemovePreviewFont() {
  if (previewFont) previewFont->Remove();
  previewInstalled = 0;
  // The view borrows the font's face, so it has to let go of it whenever the font is removed.
  if (preview && preview->View()->face) {
    preview->View()->face = nullptr;
    preview->View()->faceName.clear();
    preview->View()->update();
  }
}

// Replaces the preview font with one built from the current glyph. The old font is removed before
// any test, so an early exit leaves the preview without a font rather than with an outdated one.
// force skips only the visibility test.
void HINTREPLACETOOL::BuildPreview(bool force) {
  RemovePreviewFont();
  if (!view || !view->font || view->glyphIndex < 0 || !g_options || !g_options->previewServicePresent) return;
  if (!force && (!preview || !previewFrame || !previewFrame->isVisible())) return;
  FONT* font = view->font;
  int32 text[64];
  const int32 n = TextToGlyphs(text, 64, TthSampleText().c_str(), font, nullptr, view->glyphIndex);
  // At most 64 glyphs of the sample text are used, and a negative count becomes an empty list.
  const T1_PREVIEW_GLYPHS glyphs =
      BuildT1PreviewGlyphs(font, view->glyphIndex, std::vector<int32>(text, text + std::max<int32>(n, 0)));
  const auto* weights = ParamPtr<WEIGHTVECTOR>(view->SendToFrame(UM_GETWEIGHTS, 0, 0));
  const uint16 flags = uint16(4096 | (g_options->EditNotFillOpen ? 32 : 0));
  if (!previewFont) previewFont = std::make_unique<T1_PREVIEW_FONT>();
  const bool ok = previewFont->Build(font, weights, glyphs.list, flags);
  previewInstalled = ok ? 1 : 0;
  if (preview) {
    CTTH_Installed* v = preview->View();
    v->face = ok ? previewFont->Face() : nullptr;
    v->faceName = ok ? QString::fromStdString(previewFont->FontName()) : QString();
    v->sampleCodes.clear();
    // The sample is shown through codes derived from glyph slots, not through its characters; slot
    // 0 serves as the edited glyph's code.
    for (int32 slot : glyphs.slots) v->sampleCodes.push_back(T1PreviewCode(slot));
    v->editedCode = T1PreviewCode(0);
    v->update();
  }
}

// ---------------------------------------------------------------------------
// Painting

void HINTREPLACETOOL::DrawNodeMark(CANVAS* canvas, int node) {
  GLYPH* g = view ? view->glyph : nullptr;
  // The node may have been remembered before the outline changed, so its index is checked again
  // here.
  if (!g || node < 0 || node >= g->count || !g_paintResources) return;
  IPOINT s;
  const SPOINT p = g->GetNode(node)->Point(0, ShownMaster(), g->masters);
  view->view.MapPointInt(&s, p.x, p.y);
  objtool::OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT&) {
    cv->BlitCell(g_paintResources->Bitmap(PAINT_RESOURCES::kStripPointMarkers), s.x, s.y, 11, 11, 2, 0x990066,
                 CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
  });
}

// Draws in layers, so the order matters: zones and overlaps at the bottom, then bands and the
// outline, then markers, with inverted highlights last. The view flags are replaced for the
// duration and there is no exit before they are restored.
void HINTREPLACETOOL::Paint(CANVAS* cv) {
  GLYPH* g = view ? view->glyph : nullptr;
  if (!g || !cv || !g_paintResources || !view->map) return;
  const GRECT client = view->ClientRect();
  const uint32 saved = view->view.flags;
  view->view.flags = (saved & VIEWXFORM::kShowZones) | 0x10441;
  cv->SaveDC();
  view->painter.SetGlyph(g);
  view->painter.DrawZones(&view->view, cv, view->font, client);
  const int m = std::clamp(master, 0, 15);
  auto edge = [&](int dir, int value) {
    IPOINT s;
    view->view.MapPointInt(&s, dir == 1 ? 0 : value, dir == 1 ? value : 0);
    return dir == 1 ? s.y : s.x;
  };
  auto bandBox = [&](int dir, int a, int b, int grow) {
    // The far edge gets one more pixel because a rectangle's end isn't included: edges 40 and 60
    // cover 40 to 61. grow lengthens the band beyond the view, which keeps the short sides of a
    // focus frame out of sight.
    const int lo = std::min(a, b), hi = std::max(a, b);
    return dir == 1 ? GRECT{client.left - grow, lo, client.right + grow, hi + 1}
                    : GRECT{lo, client.top - grow, hi + 1, client.bottom + grow};
  };
  // Overlapping hints of one direction.
  for (int d = 0; d < 2; ++d)
    for (int i = 0; i < counts[d]; ++i)
      for (int j = i + 1; j < counts[d]; ++j) {
        const SHINT& a = copies[d][size_t(i) * 16 + size_t(m)];
        const SHINT& b = copies[d][size_t(j) * 16 + size_t(m)];
        const int a0 = std::min<int>(a.position, a.position + a.width), a1 = std::max<int>(a.position, a.position + a.width);
        const int b0 = std::min<int>(b.position, b.position + b.width), b1 = std::max<int>(b.position, b.position + b.width);
        const int lo = std::max(a0, b0), hi = std::min(a1, b1);
        // Touching bands still pass: 0 to 50 and 50 to 80 share 50, which fills a strip one pixel
        // wide.
        if (lo > hi) continue;
        cv->FillRect(bandBox(d + 1, edge(d + 1, lo), edge(d + 1, hi), 0), g_paintResources->Brush(PAINT_RESOURCES::kBrushLightYellow));
      }
  // Every copy as a focus rectangle across the view.
  cv->SetTextColors(0x000000, 0xFFFFFF);
  for (int d = 0; d < 2; ++d)
    for (int i = 0; i < counts[d]; ++i) {
      const SHINT& s = copies[d][size_t(i) * 16 + size_t(m)];
      cv->FocusRect(bandBox(d + 1, edge(d + 1, s.position), edge(d + 1, s.position + s.width), 2));
    }
  // Without a replacement table there is a single set, so every copy counts as active.
  int first = 0, last = g->count - 1;
  const bool program = hints && hints->replace.count > 0;
  if (program) ActiveSet(&first, &last);
  // The active copies' edges.
  cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenGreen));
  for (int d = 0; d < 2; ++d)
    for (int i = 0; i < counts[d]; ++i) {
      if (program && !(copyFlags[d][size_t(i)] & 1)) continue;
      const SHINT& s = copies[d][size_t(i) * 16 + size_t(m)];
      // Adding 0 makes the position an int like the sum beside it, as the braced list needs one
      // type.
      for (int v : {s.position + 0, s.position + s.width}) {
        const int e = edge(d + 1, v);
        if (d == 0) {
          cv->MoveTo(client.left - 1, e);
          cv->LineTo(client.right + 1, e);
        } else {
          cv->MoveTo(e, client.top - 1);
          cv->LineTo(e, client.bottom + 1);
        }
      }
    }
  view->painter.OutlineGlyph(&view->view, cv, g_paintResources->Pen(program ? PAINT_RESOURCES::kPenLightGrey : PAINT_RESOURCES::kPenGrey),
                             view->Glyphs(), -1, 0.0);
  // A set can be empty: a new set at node 0 makes the first one end at node -1, and then no black
  // part is drawn over the grey outline.
  if (program && first <= last) {
    view->painter.DrawNodeRange(&view->view, cv, first, last, g_paintResources->Pen(PAINT_RESOURCES::kPenBlack));
  }
  view->painter.DrawStartPoints(&view->view, cv, 0);
  if (program) {
    // The replacement points' markers.
    HBITMAP strip = g_paintResources->Bitmap(PAINT_RESOURCES::kStripReplaceIcon);
    for (int i = 0; i < hints->replace.count; ++i) {
      const REPLACERECORD& r = hints->replace.items[i];
      if (r.kind != REPLACERECORD::kNewSet) continue;
      const int node = std::abs(r.value);
      if (node >= g->count) break;
      const SPOINT p = g->GetNode(node)->Point(0, ShownMaster(), g->masters);
      IPOINT s;
      view->view.MapPointInt(&s, p.x, p.y);
      // A masked copy in two steps: the mask in the strip's lower half clears the icon's shape
      // with AND, then the picture from the upper half is put in with OR.
      cv->BlitBitmap(strip, s.x, s.y, 16, 13, 0, 13, IMAGE::kSrcAnd);
      cv->BlitBitmap(strip, s.x, s.y, 16, 13, 0, 0, IMAGE::kSrcPaint);
    }
  }
  // The highlighted bands.
  for (int d = 0; d < 2; ++d) {
    // A highlight can outlive a rebuild that left fewer copies, so the index is tested before use.
    if (highlighted[d] < 0 || highlighted[d] >= counts[d]) continue;
    const SHINT& s = copies[d][size_t(highlighted[d]) * 16 + size_t(m)];
    const GRECT box = bandBox(d + 1, edge(d + 1, s.position), edge(d + 1, s.position + s.width), 0);
    cv->InvertRect(box);
  }
  if (markedNode >= 0) DrawNodeMark(cv, markedNode);
  cv->RestoreDC();
  view->view.flags = saved;
}

// ---------------------------------------------------------------------------

void RegisterHintReplaceTool() {
  RegisterResources();
  RegisterGlyphTool(GlyphTool::HintReplace, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    // The view takes ownership of the tool and hands back a plain pointer, null if it wasn't
    // accepted.
    auto* t = v->PushTool(std::make_unique<HINTREPLACETOOL>(v, p));
    if (!t) return nullptr;
    // Activate has already finished the tool when it fails, so the pointer isn't used again and
    // the caller gets null.
    if (!t->Activate()) return nullptr;
    return t;
  });
}
