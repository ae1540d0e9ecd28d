// FGEDIT: the window's commands with their update rules (tools and modes,
// layers, locks and snapping, zoom, mark colours, stepping through the font,
// the glyph operations of the context menu, nudging) and the window's menus
// and toolbars as data.
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <iterator>

#include "app/controls.h"
#include "app/msgdlg.h"
#include "app/resources.h"
#include "glyphwindow/dialogbar.h"
#include "glyphwindow/fgedit.h"
#include "glyphwindow/rulers.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/qt/commands.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/messaging.h"
#include "platform/strings.h"
#include "tools/tool.h"

namespace {

constexpr int kEnd = -1;

struct Flag {
  int id;
  const char* text;
  uint32 bit;
};

// View > Show Layers: bits of the layer word ("PaintStyleEx").
const Flag kLayers[] = {
    {32859, "&Nodes", 0x1},           {32860, "&Control Vectors", 0x2},
    {32861, "C&onnections", 0x4},     {32858, "&Background", 0x80},
    {32862, "Previe&w Mode", 0x100},  {33612, "Glyph Metrics", 0x800},
    {33398, "Vertical Metrics", 0x1000}, {33400, "Template", 0x2000},
    {32857, "&Hints", 0x10000},       {32856, "G&uidelines", 0x40000},
    {32855, "&Grid", 0x80000},        {32972, "&Mask", 0x100000},
    {32807, "&Alignment Zones", 0x200000}, {32939, "&Vettoscan", 0x400000},
    {33401, "Anchors and Carets", 0x800000}, {33343, "Node positions", 0x4000000},
    {33620, "Hide Closepaths", 0x20000000},
};
// View > Lock Layers ("LockStyleEx").
const Flag kLocks[] = {
    {33404, "&Hints", 0x1},       {33403, "G&uidelines", 0x2},  {33405, "&Mask", 0x4},
    {33402, "Outline", 0x10},     {33408, "Glyph Metrics", 0x20}, {33407, "Template", 0x40},
    {33410, "Components", 0x80},  {33411, "Anchors and Carets", 0x100},
    {33406, "&Alignment Zones", 0x200}, {33409, "Vertical Metrics", 0x400},
};
// View > Snap to Layers (the view's snap word only).
const Flag kSnaps[] = {
    {33416, "&Hints", 0x1},   {33415, "G&uidelines", 0x2}, {33417, "&Mask", 0x4},
    {33413, "Grid", 0x8},     {33414, "Outline", 0x10},    {33420, "Glyph Metrics", 0x20},
    {33419, "Template", 0x40}, {33421, "&Alignment Zones", 0x80},
    {33418, "Vertical Metrics", 0x100}, {33551, "Anchors", 0x200},
};

const Flag* FindFlag(const Flag* table, size_t n, int id) {
  for (size_t i = 0; i < n; i++)
    if (table[i].id == id) return &table[i];
  return nullptr;
}

// Zoom entries by command.
const struct {
  int id;
  int index;
} kZoomCommands[] = {
    {33064, 0}, {33065, 1}, {33613, 2}, {33614, 3}, {33066, 4},  {33067, 5},  {33068, 6}, {33069, 7},
    {33071, 8}, {33072, 9}, {33652, 10}, {33653, 11}, {33654, 12}, {33655, 13}, {33656, 14},
};

int ZoomIndexOf(int id) {
  for (const auto& z : kZoomCommands)
    if (z.id == id) return z.index;
  return -1;
}

// Mark colours.
const struct {
  int id;
  int mark;
} kMarks[] = {{33508, 0}, {33509, 1}, {33510, 170}, {33511, 80}, {33512, 210}, {33513, 130}};

int MarkOf(int id) {
  for (const auto& m : kMarks)
    if (m.id == id) return m.mark;
  return -1;
}

// Toggled tools by command: the tool, its kind, and whether it is one of
// the hinting tools (started over the edit tool).
struct SpecialTool {
  int id;
  GlyphTool tool;
  int kind;
  bool hinting;
};
const SpecialTool kSpecialTools[] = {
    {32830, GlyphTool::Transform, 13, false}, {32918, GlyphTool::Interpolate, 17, false},
    {32987, GlyphTool::Bitmap, 19, false},    {32994, GlyphTool::Envelope, 20, false},
    {33046, GlyphTool::Curve, 21, false},     {33048, GlyphTool::Set, 22, false},
    {32817, GlyphTool::Reverse, 10, false},   {32818, GlyphTool::StartPoints, 11, false},
    {32822, GlyphTool::HintReplace, 12, true}, {32831, GlyphTool::TrueTypeHinting, 15, true},
};

const SpecialTool* FindSpecial(int id) {
  for (const auto& s : kSpecialTools)
    if (s.id == id) return &s;
  return nullptr;
}

bool IsEditButton(int id) {
  return id == 40013 || id == 40021 || id == 40025 || (id >= 40035 && id <= 40038) || (id >= 40045 && id <= 40048);
}

bool IsPaintButton(int id) { return id >= 40081 && id <= 40089; }

constexpr uint16 kLockHints = 0x1, kLockOutline = 0x10, kLockComponents = 0x80;
constexpr int ID_EDIT_UNDO = 57643, ID_EDIT_REDO = 57644;

// ---- menus as data ----

const MenuItem kShowLayersItems[] = {
    {32859, "&Nodes"}, {32860, "&Control Vectors"}, {32861, "C&onnections"}, {33343, "Node positions"},
    {0, nullptr}, {32857, "&Hints"}, {32856, "G&uidelines"}, {32855, "&Grid"}, {32807, "&Alignment Zones"},
    {0, nullptr}, {32858, "&Background"}, {32972, "&Mask"}, {33400, "Template"}, {32862, "Previe&w Mode"},
    {0, nullptr}, {33612, "Glyph Metrics"}, {33398, "Vertical Metrics"}, {33401, "Anchors and Carets"},
    {32939, "&Vettoscan"},
};

void AddFlags(std::vector<MenuItem>* items, const char* title, const Flag* table, size_t n) {
  items->push_back({0, title});
  for (size_t i = 0; i < n; i++)
    if (table[i].id != 33620) items->push_back({table[i].id, table[i].text});
  items->push_back({kEnd, nullptr});
}

std::vector<MenuItem> ZoomItems() {
  return {{33064, "&Custom"}, {33065, "&Fit"},   {33613, "6.25%\tCtrl+1"}, {33614, "12.5%\tCtrl+2"},
          {33066, "&25%"},    {33067, "&50%"},   {33068, "&75%"},          {33069, "&100%"},
          {33071, "15&0%"},   {33072, "200&%"},  {33652, "1:4"},           {33653, "1:2"},
          {33654, "1:1"},     {33655, "2:1"},    {33656, "4:1"}};
}

std::vector<MenuItem> ViewMenu() {
  std::vector<MenuItem> v;
  v.push_back({0, "Show &Layers"});
  v.insert(v.end(), std::begin(kShowLayersItems), std::end(kShowLayersItems));
  v.push_back({kEnd, nullptr});
  AddFlags(&v, "Loc&k Layers", kLocks, std::size(kLocks));
  AddFlags(&v, "&Snap to Layers", kSnaps, std::size(kSnaps));
  v.push_back({0, nullptr});
  v.push_back({33335, "&Rulers"});
  v.push_back({33648, "Zoom &Bar"});
  v.push_back({0, "&Zoom"});
  for (const MenuItem& z : ZoomItems()) v.push_back(z);
  v.push_back({kEnd, nullptr});
  v.push_back({33074, "Zoom &In\tZ"});
  v.push_back({33075, "Zoom Ou&t\tX"});
  v.push_back({0, nullptr});
  v.push_back({32863, "&Previous Character"});
  v.push_back({32864, "Ne&xt Character"});
  v.push_back({33078, "Open &Font Window"});
  v.push_back({0, "M&ark"});
  v.push_back({33508, "None"});
  v.push_back({33509, "Red"});
  v.push_back({33510, "Blue"});
  v.push_back({33511, "Green"});
  v.push_back({33512, "Magenta"});
  v.push_back({33513, "Cyan"});
  v.push_back({kEnd, nullptr});
  return v;
}

std::vector<MenuItem> ToolMenu() {
  return {{32847, "&Edit"},          {32848, "E&rase"},       {32903, "&Contour"},
          {32850, "&Meter"},         {33291, "S&ketch"},      {33235, "Macro tool"},
          {0, nullptr},              {32851, "Zoom &In"},     {32852, "Zoom &Out"},
          {0, nullptr},              {32830, "Transform &Selection"}, {32918, "Interpolate"},
          {32987, "&Position Bitmap"}, {32994, "En&velope"},  {33046, "Curve"},
          {33048, "Set"},            {32817, "&Reverse Contours"}, {32818, "Set S&tartpoints"},
          {0, nullptr},              {32822, "Type 1 &Hinting"}, {32831, "TrueType Hinting"},
          {33169, "Edit Compos&ite"}, {32962, "Add New Hori&zontal Link"}, {32963, "Add New &Vertical Link"},
          {0, nullptr},              {32816, "&Autohinting"}, {33079, "Auto&replacing"},
          {32846, "&Merge Contours"}, {32874, "Nodes at &Extremes"}};
}

std::vector<MenuItem> RemoveItems() {
  return {{0, "Remove &Hints"},      {32815, "&Both"}, {32896, "&Horizontal"}, {32897, "&Vertical"},
          {kEnd, nullptr},           {0, "Remove &Guidelines"}, {32898, "&Both"}, {32899, "&Horizontal"},
          {32900, "&Vertical"},      {kEnd, nullptr}};
}

// Commands whose menu items show a tick.
bool IsTicked(int id) {
  if (FindFlag(kLayers, std::size(kLayers), id) || FindFlag(kLocks, std::size(kLocks), id) ||
      FindFlag(kSnaps, std::size(kSnaps), id))
    return true;
  if (ZoomIndexOf(id) >= 0 || FindSpecial(id)) return true;
  switch (id) {
    case 32847: case 32848: case 32903: case 32850: case 33291: case 33235: case 32851:
    case 33335: case 33648:
      return true;
    default:
      return false;
  }
}

void Build(QMenu* menu, const std::vector<MenuItem>& items) {
  BuildMenu(menu, items.data(), items.size());
  std::function<void(QMenu*)> tick = [&tick](QMenu* m) {
    for (QAction* a : m->actions()) {
      if (a->menu()) tick(a->menu());
      else if (IsTicked(CommandIdOf(a))) a->setCheckable(true);
    }
  };
  tick(menu);
}

}  // namespace

void RegisterGlyphWindowMenus() {
  // 417: the glyph window's context menu.
  RegisterMenuResource(417, [](QMenu* m) {
    std::vector<MenuItem> v = {{0, "Glyph Window"}, {32816, "&Autohinting"}, {33079, "Auto&replacing"},
                               {0, nullptr}};
    for (const MenuItem& i : RemoveItems()) v.push_back(i);
    v.push_back({32846, "&Merge Contours"});
    v.push_back({32874, "Nodes at &Extremes"});
    v.push_back({0, nullptr});
    v.push_back({0, "Show &Layers"});
    v.insert(v.end(), std::begin(kShowLayersItems), std::end(kShowLayersItems));
    v.push_back({kEnd, nullptr});
    v.push_back({0, "&Zoom"});
    for (const MenuItem& z : ZoomItems()) v.push_back(z);
    v.push_back({kEnd, nullptr});
    v.push_back({0, nullptr});
    v.push_back({32863, "&Previous Character"});
    v.push_back({32864, "Ne&xt Character"});
    v.push_back({kEnd, nullptr});
    Build(m, v);
  });
  // 421: the rulers' menu.
  RegisterMenuResource(kRulersMenuId, [](QMenu* m) {
    std::vector<MenuItem> v = {{0, "Rulers"}, {33335, "Rulers"}, {33648, "Zoom Bar"}};
    for (const MenuItem& i : RemoveItems()) v.push_back(i);
    v.push_back({32962, "Add New Hori&zontal Link"});
    v.push_back({32963, "Add New &Vertical Link"});
    v.push_back({kEnd, nullptr});
    Build(m, v);
  });
  // 650: the zoom button's menu.
  RegisterMenuResource(650, [](QMenu* m) {
    std::vector<MenuItem> v = {{0, "Zoom"}};
    for (const MenuItem& z : ZoomItems()) v.push_back(z);
    v.push_back({kEnd, nullptr});
    Build(m, v);
  });
  // The drop-down menus of the Paint bar (441, 488) and of the TrueType
  // hinting tool's bar (442); their items are tool commands.
  RegisterMenuResource(441, [](QMenu* m) {
    Build(m, {{0, "Brush Width"}, {40099, "Round brush"}, {40098, "Flat brush"}, {40095, "20 units"},
              {40094, "40 units"}, {40093, "80 units"}, {40091, "120 units"}, {40092, "Options..."},
              {kEnd, nullptr}});
  });
  RegisterMenuResource(488, [](QMenu* m) {
    Build(m, {{0, "Stroke"}, {40131, "Chinese Right"}, {40136, "Chinese Left"}, {40135, "Japanese Right"},
              {40137, "Japanese Left"}, {40132, "Simple Curved"}, {40133, "Simple Flat"}, {40134, "Shaped"},
              {40092, "Options..."}, {kEnd, nullptr}});
  });
  RegisterMenuResource(442, [](QMenu* m) {
    Build(m, {{0, "TTH Layers"}, {40059, "Hinted outline"}, {40051, "Grid lines"}, {40052, "Pixel centers"},
              {40033, "Resulting image"}, {40054, "Point numbers"}, {40050, "Program panel"},
              {40055, "Preview panel"}, {kEnd, nullptr}});
  });
  // The menus of the window's own menu bar.
  RegisterMenuResource(4170, [](QMenu* m) {
    std::vector<MenuItem> v = {{0, "&View"}};
    for (const MenuItem& i : ViewMenu()) v.push_back(i);
    v.push_back({kEnd, nullptr});
    v.push_back({0, "&Tool"});
    for (const MenuItem& i : ToolMenu()) v.push_back(i);
    v.push_back({kEnd, nullptr});
    Build(m, v);
  });
  // The bars: Edit (412), Paint (216).
  RegisterToolbarResource(412, {16, 15, {40035, 40025, 40021, 40013, 0, 40036, 40038, 40037, 40048, 0, 40045, 40047, 40046}});
  RegisterToolbarResource(216, {16, 15, {40082, 40084, 40085, 40086, 40087, 40088, 40089, 40081, 0, 4090, 4091}});
  const struct {
    int id;
    const char* text;
  } names[] = {{40013, "Magic Wand"}, {40021, "Knife"}, {40025, "Erase"}, {40035, "Edit"},
               {40036, "Add Corner"}, {40037, "Add Tangent"}, {40038, "Add Curve"}, {40045, "Rotate"},
               {40046, "Scale"}, {40047, "Slant"}, {40048, "Drawing"}, {40081, "Text"}, {40082, "Select"},
               {40084, "Brush"}, {40085, "Line"}, {40086, "Polygon"}, {40087, "Rectangle"},
               {40088, "Ellipse"}, {40089, "Pen"}, {4090, "Brush options"}, {4091, "Brush style"}};
  for (const auto& n : names) {
    QAction* a = CommandRegistry::Instance().Register(n.id, QString::fromLatin1(n.text));
    if (a->text().isEmpty()) a->setText(QString::fromLatin1(n.text));
  }
}

void FGEDIT::BuildWindowMenu() {
  QMenu* top = LoadMenuResource(4170);
  if (!top) return;
  windowMenu = new QMenuBar(this);
  for (QAction* a : top->actions())
    if (QMenu* sub = a->menu()) {
      sub->setParent(windowMenu, sub->windowFlags());
      windowMenu->addMenu(sub);
      CommandRegistry::Instance().WatchMenu(sub);
    }
  delete top;
  setMenuBar(windowMenu);
}

bool FGEDIT::NudgeStep(int command, int* dx, int* dy) {
  static const struct {
    int id, x, y;
  } steps[] = {{33147, -1, 0}, {33148, 1, 0}, {33150, 0, -1}, {33149, 0, 1},
               {33151, -10, 0}, {33152, 10, 0}, {33154, 0, -10}, {33153, 0, 10}};
  for (const auto& s : steps)
    if (s.id == command) {
      *dx = s.x;
      *dy = s.y;
      return true;
    }
  return false;
}

// ---------------------------------------------------------------------------
// Routing of the tool buttons

bool FGEDIT::OnCommand(int id) {
  if (commandsBusy_) return false;
  if (g_options && g_options->EditNoToolbars && view) {
    if (id == 4090 || id == 4091) {
      ShowBarMenu(35014, id, id == 4090 ? 441 : 488);
      return true;
    }
    if (IsEditButton(id) && view->mode != 8) {
      SetEditMode(id);
      return true;
    }
    if (IsPaintButton(id)) {
      int sub = -1;
      const bool round = view->mode != 3 || (g_options && g_options->PaintMode == 2);
      switch (id) {
        case 40081: sub = 10; break;
        case 40082: sub = 9; break;
        case 40084: sub = round ? 1 : 2; break;
        case 40085: sub = round ? 5 : 4; break;
        case 40086: sub = 8; break;
        case 40087: sub = 7; break;
        case 40088: sub = 6; break;
        case 40089: sub = 3; break;
        default: break;
      }
      if (sub >= 0) {
        StartPaintMode(sub);
        return true;
      }
    }
  }
  return CCompleteEditFrame::OnCommand(id);
}

bool FGEDIT::HasCommandHandler(int id) const { return CCompleteEditFrame::HasCommandHandler(id); }

void FGEDIT::ShowBarMenu(int barId, int command, int menuId) {
  // The window's bar of that id (the tools' own bars among them).
  QDockWidget* bar = nullptr;
  for (QDockWidget* d : findChildren<QDockWidget*>())
    if (ControlId(d) == barId) bar = d;
  QToolBar* tools = bar ? qobject_cast<QToolBar*>(bar->widget()) : nullptr;
  if (!tools) return;
  QMenu* menu = ContextMenuById(menuId);
  if (!menu) return;
  // Below the button; below the bar's left end while the bar is hidden.
  QPoint at = tools->mapToGlobal(QPoint(0, tools->height()));
  if (QAction* a = CommandRegistry::Instance().Action(command))
    if (QWidget* button = tools->widgetForAction(a); button && button->isVisible())
      at = button->mapToGlobal(QPoint(0, button->height()));
  QMenu* shown = menu;
  if (!menu->actions().isEmpty() && menu->actions().front()->menu()) shown = menu->actions().front()->menu();
  ShowPopupMenu(shown, at.x(), at.y(), this);
}

// ---------------------------------------------------------------------------
// Commands

bool FGEDIT::HasFrameOwnCommand(int id) const {
  if (FindFlag(kLayers, std::size(kLayers), id) || FindFlag(kLocks, std::size(kLocks), id) ||
      FindFlag(kSnaps, std::size(kSnaps), id) || ZoomIndexOf(id) >= 0 || MarkOf(id) >= 0 || FindSpecial(id))
    return true;
  int dx, dy;
  if (NudgeStep(id, &dx, &dy)) return true;
  switch (id) {
    case 32847: case 32848: case 32903: case 32850: case 33235: case 33291: case 32851: case 32852:
    case 33169: case 32962: case 32963: case 33062: case 33074: case 33063: case 33075: case 33648:
    case 32863: case 32864: case 33078: case 33168: case 4090: case 4091: case 33375: case 33357:
    case ID_EDIT_UNDO: case ID_EDIT_REDO:
    case 32816: case 33079: case 32815: case 32896: case 32897: case 32898: case 32899: case 32900:
    case 32846: case 32874:
    case 35001: case 22035: case 35002: case 35003:
      return true;
    default:
      return CCompleteEditFrame::HasFrameOwnCommand(id);
  }
}

bool FGEDIT::OnFrameOwnCommand(int id) {
  if (const Flag* f = FindFlag(kLayers, std::size(kLayers), id)) {
    const bool on = !HasLayerFlag(f->bit);
    SetLayerFlag(on, f->bit);
    if (f->bit == VIEWXFORM::kShowVettoscan && on) {
      SetGlyph(GlyphIndex(), true);
      if (view) view->Invalidate();
    }
    return true;
  }
  if (const Flag* f = FindFlag(kLocks, std::size(kLocks), id)) {
    SetLockFlag(!HasLockFlag(f->bit), f->bit);
    return true;
  }
  if (const Flag* f = FindFlag(kSnaps, std::size(kSnaps), id)) {
    SetSnapFlag(!HasSnapFlag(f->bit), f->bit);
    return true;
  }
  if (const int z = ZoomIndexOf(id); z >= 0) {
    SetZoomIndex(z);
    win::SendMessage(this, UM_COMMAND, CMD_ZOOMCHANGED, LParam(z));
    return true;
  }
  if (const int m = MarkOf(id); m >= 0) {
    SetGlyphMark(m);
    return true;
  }
  if (const SpecialTool* s = FindSpecial(id)) {
    if (s->hinting)
      ToggleHintingTool(s->tool, s->kind);
    else
      ToggleSpecialTool(s->tool, s->kind);
    return true;
  }
  int dx = 0, dy = 0;
  if (NudgeStep(id, &dx, &dy)) {
    if (TOOL* t = CurrentTool()) t->Nudge(dx, dy, 0);
    return true;
  }
  switch (id) {
    case 32847: SetEditMode(-1); return true;
    case 32848: StartEraseTool(); return true;
    case 32903: StartPaintMode(-1); return true;
    case 32850: StartMeterTool(); return true;
    case 33235: StartScriptTool(); return true;
    case 33291: StartSketchTool(); return true;
    case 32851:
      if (GetToolKind() == 1) return true;
      StartZoomTool();
      UpdatePlaceButton();
      return true;
    case 32852: Fit(); return true;
    case 33169: EditComposite(); return true;
    case 32962: ToggleLinkTool(1); return true;
    case 32963: ToggleLinkTool(2); return true;
    case 33062: case 33074: case 33063: case 33075: {
      if (!HasGlyph()) return true;
      const GRECT c = view->ClientRect();
      GPOINT at{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
      if (id == 33062 || id == 33063) {
        const GPOINT p = view->CursorInClient();
        if (p.x >= c.left && p.x < c.right && p.y >= c.top && p.y < c.bottom) at = p;
      }
      if (id == 33062 || id == 33074)
        view->ZoomIn(at);
      else
        view->ZoomOut(at);
      customZoom = 1;
      win::SendMessage(dialogBar, UM_BARREQUEST, BARREQUEST_ZOOMENTRY, 0);
      return true;
    }
    case 33648:
      if (zoomBarVisible) {
        zoomBarVisible = false;
        if (zoomBar) zoomBar->hide();
      } else {
        win::SendMessage(this, UM_SHOWZOOMBAR, 1, 0);
      }
      SetButtonImage(localButton, zoomBarVisible ? 650 : 649);
      return true;
    case 32863: PreviousGlyph(); return true;
    case 32864: NextGlyph(); return true;
    case 33078: SendToMain(UM_COMMAND, CMD_FRAMECOMMAND, 0); return true;
    case 33168:
      if (TOOL* t = CurrentTool()) t->ContextMenuAtCursor();
      return true;
    case 4090: ShowBarMenu(35014, 4090, 441); return true;
    case 4091: ShowBarMenu(35014, 4091, 488); return true;
    case 33375: ShowBarMenu(35032, 33375, 442); return true;
    case 33357: return true;
    case ID_EDIT_UNDO: Undo(); return true;
    case ID_EDIT_REDO: Redo(); return true;
    case 32816: Autohint(); return true;
    case 33079: AutoReplace(); return true;
    case 32815: RemoveHints(3); return true;
    case 32896: RemoveHints(1); return true;
    case 32897: RemoveHints(2); return true;
    case 32898: RemoveGuides(3); return true;
    case 32899: RemoveGuides(1); return true;
    case 32900: RemoveGuides(2); return true;
    case 32846: MergeContours(); return true;
    case 32874: AddExtremeNodes(); return true;
    case 35001: case 22035: case 35002: case 35003: return true;
    default:
      return CCompleteEditFrame::OnFrameOwnCommand(id);
  }
}

bool FGEDIT::OnUpdateCommand(CmdUI& ui) {
  // Without the tools' bars their buttons choose modes here (OnCommand), so
  // the window decides their state before the tools' range does.
  const int id = ui.Id();
  if (g_options && g_options->EditNoToolbars && view) {
    const bool glyph = HasGlyph();
    if (IsPaintButton(id) && view->mode != 3) {
      ui.Enable(glyph && !HasLockFlag(kLockOutline));
      ui.SetCheck(0);
      return true;
    }
    if (IsEditButton(id) && !((view->mode == 1 && GetToolKind() == 0) || view->mode == 8)) {
      ui.Enable(glyph);
      ui.SetCheck(0);
      return true;
    }
  }
  return CCompleteEditFrame::OnUpdateCommand(ui);
}

bool FGEDIT::OnUpdateFrameOwnCommand(CmdUI& ui) {
  const int id = ui.Id();
  const bool glyph = HasGlyph();
  const int kind = GetToolKind();
  const bool outlineLocked = HasLockFlag(kLockOutline);
  auto enableTick = [&ui](bool enable, bool tick) {
    ui.Enable(enable);
    ui.SetCheck(tick ? 1 : 0);
    return true;
  };
  if (const Flag* f = FindFlag(kLayers, std::size(kLayers), id)) {
    bool enable = glyph;
    if (id == 33343) enable = glyph && HasLayerFlag(VIEWXFORM::kShowNodes);
    return enableTick(enable, HasLayerFlag(f->bit));
  }
  if (const Flag* f = FindFlag(kLocks, std::size(kLocks), id)) return enableTick(glyph, HasLockFlag(f->bit));
  if (const Flag* f = FindFlag(kSnaps, std::size(kSnaps), id)) return enableTick(glyph, HasSnapFlag(f->bit));
  if (const int z = ZoomIndexOf(id); z >= 0) {
    const bool custom = dialogBar && dialogBar->zoomList->currentIndex() == 0;
    return enableTick(glyph, z == 0 ? custom : zoomIndex == z);
  }
  if (const int m = MarkOf(id); m >= 0) {
    ui.Enable(id == 33509 ? glyph : true);
    return true;
  }
  if (const SpecialTool* s = FindSpecial(id)) {
    bool enable = glyph && ToolAvailable(s->tool);
    const GLYPH* g = CEditFrame::Glyph();
    switch (s->id) {
      case 32830:
        enable = enable && !outlineLocked && g->count > 0 && g->SelectedCount() != 1;
        break;
      case 32918: case 32817: case 32818:
        enable = enable && !outlineLocked && g->count > 0;
        break;
      case 32987:
        enable = enable && g->image.width && g->image.height && g->image.data;
        break;
      case 32994: case 33046: case 33048:
        enable = enable && !outlineLocked && g->count > 1;
        break;
      case 32822: case 32831:
        enable = enable && !g->swapped;
        break;
      default:
        break;
    }
    return enableTick(enable, kind == s->kind);
  }
  const int mode = view ? view->mode : 0;
  switch (id) {
    case 32847: return enableTick(glyph, mode == 1 && kind == 0);
    case 32848: return enableTick(glyph && ToolAvailable(GlyphTool::Erase), mode == 2);
    case 32903: return enableTick(glyph && !outlineLocked && ToolAvailable(GlyphTool::Paint), mode == 3);
    case 32850: return enableTick(glyph && ToolAvailable(GlyphTool::Meter), mode == 4);
    case 33235: return enableTick(glyph && ToolAvailable(GlyphTool::Script), mode == 7);
    case 33291: return enableTick(glyph && ToolAvailable(GlyphTool::Sketch), mode == 8);
    case 32851: return enableTick(glyph, kind == 1);
    case 32852: ui.Enable(true); return true;
    case 33169:
      ui.Enable(glyph && ToolAvailable(GlyphTool::Composite) && !HasLockFlag(kLockComponents) &&
                CEditFrame::Glyph()->HasData(0x20));
      return true;
    case 32962: case 32963:
      ui.Enable(glyph && ToolAvailable(id == 32962 ? GlyphTool::HLink : GlyphTool::VLink) &&
                !HasLockFlag(kLockHints) && (kind == 0 || kind == 12) && CEditFrame::Glyph()->count > 0);
      return true;
    case 33062: case 33074: case 33063: case 33075:
      ui.Enable(glyph);
      return true;
    case 33648:
      return enableTick(zoomBar != nullptr, zoomBarVisible);
    case 32863: ui.Enable(glyph && GlyphBefore() >= 0); return true;
    case 32864: ui.Enable(glyph && GlyphAfter() >= 0); return true;
    case 33078: ui.Enable(glyph); return true;
    case 4090: case 4091: ui.Enable(mode == 3 && glyph); return true;
    case 33357: ui.Enable(glyph); return true;
    case ID_EDIT_UNDO: ui.Enable(CanUndo()); return true;
    case ID_EDIT_REDO: ui.Enable(CanRedo()); return true;
    case 32816:
      if (UpdateFrameCommand(ui)) return true;
      ui.Enable(glyph && !HasLockFlag(kLockHints));
      return true;
    case 33079:
      if (UpdateFrameCommand(ui)) return true;
      ui.Enable(glyph && !HasLockFlag(kLockHints) && CEditFrame::Glyph()->HasData(0x306));
      return true;
    case 32815: ui.Enable(CanRemoveHints(3)); return true;
    case 32896: ui.Enable(CanRemoveHints(1)); return true;
    case 32897: ui.Enable(CanRemoveHints(2)); return true;
    case 32898: ui.Enable(CanRemoveGuides(3)); return true;
    case 32899: ui.Enable(CanRemoveGuides(1)); return true;
    case 32900: ui.Enable(CanRemoveGuides(2)); return true;
    // The outline rule: no special tool runs either.
    case 32846:
      ui.Enable(glyph && !outlineLocked && kind == 0 && CEditFrame::Glyph()->count > 0);
      return true;
    case 32874:
      ui.Enable(glyph && !outlineLocked && kind == 0 && CEditFrame::Glyph()->count > 0);
      return true;
    case 35001: {
      TOOL* t = CurrentTool();
      const int help = t ? t->GetHelpStringId() : 0;
      ui.SetText(QString::fromStdString(LoadResString(help > 0 ? uint32(help) : 59504u)));
      return true;
    }
    case 22035: {
      char text[256] = {};
      if (TOOL* t = CurrentTool()) t->GetStatusText(text, 255);
      ui.SetText(QString::fromLatin1(text));
      return true;
    }
    case 35002: case 35003: {
      QString text;
      const bool on = CoordinatePane(id == 35003, &text);
      ui.Enable(on);
      ui.SetText(on ? text : QString());
      return true;
    }
    default:
      return CCompleteEditFrame::OnUpdateFrameOwnCommand(ui);
  }
}
