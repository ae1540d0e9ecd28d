// CEditFrame: tools and modes, command routing, the layer, lock and snap
// words, the tool's option bar and the glyph operations of the frame.
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <climits>
#include <utility>
#include <vector>

#include "glyphwindow/editframe.h"
#include "glyphwindow/tools/edittool.h"
#include "glyphwindow/tools/tool.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "outline/autohint.h"
#include "outline/booleans.h"
#include "outline/cutjoin.h"
#include "outline/filters.h"
#include "outline/hintreplace.h"
#include "platform/commandids.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/paint_resources.h"
#include "ui/strings.h"

namespace {

// The table is a local static, so it is built on the first call and a registration that runs
// before main still finds it. A slot that was never filled tests false.
std::array<GlyphToolMaker, size_t(GlyphTool::Count)>& ToolMakers() {
  static std::array<GlyphToolMaker, size_t(GlyphTool::Count)> makers;
  return makers;
}

// The Editing Layers panel re-reads the words.
constexpr int kLayersPanelRefresh = CMD_ELAYERSRELOAD;
// Bits of the layer word that are never stored.
constexpr uint32 kUnstoredLayers = 0x1000200;
// Lock bits.

}  // namespace

// A second registration for the same tool replaces the first. The index is not checked, so the
// tool must lie below GlyphTool::Count.
void RegisterGlyphTool(GlyphTool tool, GlyphToolMaker maker) {
  ToolMakers()[size_t(tool)] = std::move(maker);
}

// The result refers to the slot in the table and may be empty. Each caller tests it before calling
// it, because an empty maker means that the tool is not available.
const GlyphToolMaker& FindGlyphTool(GlyphTool tool) { return ToolMakers()[size_t(tool)]; }

bool CEditFrame::ToolAvailable(GlyphTool tool) { return bool(FindGlyphTool(tool)); }

// ---------------------------------------------------------------------------
// Tools and modes

int CEditFrame::GetToolKind() const {
  TOOL* t = CurrentTool();
  return t ? t->kind : 0;
}

// The state is read from whichever tool is current at the time of the call, so this has to run
// after the tool stack has changed. The argument is not used.
void CEditFrame::UpdatePlaceButton(int) {
  SendToMain(UM_PANELSTATE, PANELSTATE_EDITTOOL, GetToolKind() == TOOL::kToolPlain ? 1 : 0);
}

void CEditFrame::DeleteTools() {
  if (view) view->DeleteTools();
}

// Goes to the plain edit tool and then hands it the command. A negative command switches the mode
// without running anything, which is how the toggles below use it.
void CEditFrame::SetEditMode(int command) {
  if (!view) return;
  TOOL* t = view->currentTool;
  // A plain tool without a parent is the bottom of the stack with nothing above it. In edit mode
  // that is already the wanted state, so the tool and its work are kept and only the command is
  // passed on.
  if (view->mode == CEditWnd::kModeEdit && t && t->kind == TOOL::kToolPlain && !t->parent) {
    if (command >= 0) t->OnCommand(command, 0);
    return;
  }
  view->savedEditMode = 0;
  // The stack is emptied first because the new EDITTOOL gets a null parent and becomes the bottom
  // tool.
  view->DeleteTools();
  view->PushTool(std::make_unique<EDITTOOL>(view, nullptr));
  UpdatePlaceButton();
  view->mode = CEditWnd::kModeEdit;
  // The current tool is read afresh here, since t was taken before DeleteTools and must not be
  // used any more.
  if (command >= 0 && view->currentTool) view->currentTool->OnCommand(command, 0);
  view->Invalidate();
}

namespace {

// Starts a tool that forms the bottom of the stack in its own mode.
bool StartModeTool(CEditWnd* view, GlyphTool tool, int mode, const GlyphToolArgs& args = {}) {
  // Both checks come before DeleteTools, so a false result means that the old tools and the old
  // mode are still in place. Callers update the place button only on true.
  const GlyphToolMaker& make = FindGlyphTool(tool);
  if (!make || !view) return false;
  view->DeleteTools();
  make(view, nullptr, args);
  view->mode = mode;
  view->Invalidate();
  return true;
}

}  // namespace

void CEditFrame::StartPaintMode(int subTool) {
  if (!view) return;
  // Paint mode is restarted when another mode is active or when a tool of another kind lies on
  // top. Otherwise the running tool stays and only its sub-tool changes.
  if (view->mode != CEditWnd::kModePaint || GetToolKind() != TOOL::kToolPlain) {
    GlyphToolArgs args;
    args.a = subTool;
    if (StartModeTool(view, GlyphTool::Paint, CEditWnd::kModePaint, args)) UpdatePlaceButton();
    return;
  }
  // The Tintavale tool takes the sub-tool as a command of its own.
  if (subTool >= 0 && view->currentTool) view->currentTool->OnCommand(-1 - subTool, 0);
}

void CEditFrame::StartEraseTool() {
  if (StartModeTool(view, GlyphTool::Erase, CEditWnd::kModeErase)) UpdatePlaceButton();
}

void CEditFrame::StartMeterTool() {
  // Starting the meter again while it is the current tool does nothing, so its work is not thrown
  // away. If another kind of tool lies on top of it, the whole stack is rebuilt.
  if (!view || (view->mode == CEditWnd::kModeMeter && GetToolKind() == TOOL::kToolPlain)) return;
  if (StartModeTool(view, GlyphTool::Meter, CEditWnd::kModeMeter)) UpdatePlaceButton();
}

void CEditFrame::StartScriptTool() {
  if (StartModeTool(view, GlyphTool::Script, CEditWnd::kModeScript)) UpdatePlaceButton();
}

void CEditFrame::StartSketchTool() {
  if (!view || (view->mode == CEditWnd::kModeSketch && GetToolKind() == TOOL::kToolPlain)) return;
  if (StartModeTool(view, GlyphTool::Sketch, CEditWnd::kModeSketch)) UpdatePlaceButton();
}

// Pushes the tool on top of the current one, or ends it when a tool of this kind is already
// current. Ending goes through SetEditMode, which drops the whole stack and returns to edit mode,
// whatever mode the tool was started from.
void CEditFrame::ToggleSpecialTool(GlyphTool tool, int kind) {
  if (!HasGlyph()) return;
  const GlyphToolMaker& make = FindGlyphTool(tool);
  if (!make) return;
  TOOL* t = view->currentTool;
  if (t && t->kind == kind) {
    SetEditMode(-1);
    return;
  }
  // Another special tool is finished before the new one is pushed, so they do not pile up. The
  // parent is then read from the view and not from t, because Finish can change the current tool.
  if (t && t->kind != TOOL::kToolPlain) t->Finish();
  make(view, view->currentTool, {});
  UpdatePlaceButton();
}

// Differs from ToggleSpecialTool in two ways: a second call finishes only this tool and leaves the
// rest of the stack to it, and a start always goes through edit mode first.
void CEditFrame::ToggleHintingTool(GlyphTool tool, int kind) {
  if (!HasGlyph()) return;
  const GlyphToolMaker& make = FindGlyphTool(tool);
  if (!make) return;
  TOOL* t = view->currentTool;
  if (t && t->kind == kind) {
    t->Finish();
    UpdatePlaceButton();
    return;
  }
  if (t && t->kind != TOOL::kToolPlain) t->Finish();
  // Makes the plain edit tool the parent of the new tool. If that tool is already alone on the
  // stack in edit mode, the call changes nothing.
  SetEditMode(-1);
  GlyphToolArgs args;
  args.a = 1;  // the tool runs its start operation
  make(view, view->currentTool, args);
  UpdatePlaceButton();
}

void CEditFrame::ToggleStartPointTool() {
  ToggleSpecialTool(GlyphTool::StartPoints, TOOL::kToolStartPoints);
}
void CEditFrame::ToggleTransformTool() {
  ToggleSpecialTool(GlyphTool::Transform, TOOL::kToolTransform);
}
void CEditFrame::ToggleInterpolateTool() {
  ToggleSpecialTool(GlyphTool::Interpolate, TOOL::kToolInterpolate);
}
void CEditFrame::ToggleReverseTool() { ToggleSpecialTool(GlyphTool::Reverse, TOOL::kToolReverse); }
void CEditFrame::ToggleHintReplaceTool() {
  ToggleHintingTool(GlyphTool::HintReplace, TOOL::kToolHintReplace);
}

// Starts only from a plain tool, on a glyph that has components, while components are not locked.
// In any other state the call is silently ignored.
void CEditFrame::EditComposite() {
  if (!HasGlyph() || GetToolKind() != TOOL::kToolPlain ||
      !Glyph()->HasData(GLYPH::kDataComponents) || (view->lockFlags & kLockComponents))
    return;
  const GlyphToolMaker& make = FindGlyphTool(GlyphTool::Composite);
  if (!make) return;
  GlyphToolArgs args;
  args.index = -1;
  make(view, view->currentTool, args);
  UpdatePlaceButton();
}

// Direction 1 makes a horizontal link and 2 a vertical one; other values are ignored. The maker is
// tested before AnnounceChange, so no change is announced when the tool cannot start.
void CEditFrame::ToggleLinkTool(int direction) {
  if (!HasGlyph() || (direction != 1 && direction != 2)) return;
  const GlyphToolMaker& make = FindGlyphTool(direction == 1 ? GlyphTool::HLink : GlyphTool::VLink);
  if (!make) return;
  AnnounceChange(UNDOKIND_HINT);
  const uint32 both = VIEWXFORM::kShowHints | VIEWXFORM::kShowNodes;
  // Both layers must be visible, so the test compares with the full mask. With only the hints
  // shown, the result differs from the mask and the nodes are switched on too. When both are on,
  // the call and its panel refresh are saved.
  if ((view->view.flags & both) != both) SetLayerFlag(true, both);
  GlyphToolArgs args;
  args.index = -1;
  args.a = 0;
  args.b = 1;
  make(view, view->currentTool, args);
  UpdatePlaceButton();
}

void CEditFrame::PlacePrimitive(void* primitive) {
  if (!HasGlyph()) return;
  const GlyphToolMaker& make = FindGlyphTool(GlyphTool::Primitive);
  if (!make) return;
  const GRECT c = view->ClientRect();
  GlyphToolArgs args;
  args.data = primitive;
  // The primitive starts at the middle of the visible area: in a client area 800 by 600 pixels
  // that is pixel 400, 300, converted to glyph units.
  args.a = view->map->ToGlyphX((c.left + c.right) / 2);
  args.b = view->map->ToGlyphY((c.top + c.bottom) / 2);
  make(view, view->currentTool, args);
  UpdatePlaceButton();
}

// Has to be sent before the glyph is altered, while it still holds its old state; the undo kind
// travels with it. AnnounceChanged follows once the edit is complete.
void CEditFrame::AnnounceChange(int undoKind) {
  SendToMain(UM_GLYPHCHANGING, WParam(GlyphIndex()), LParam(undoKind));
}

void CEditFrame::AnnounceChanged() {
  if (view) view->Invalidate();
  SendToMain(UM_GLYPHCHANGED, WParam(GlyphIndex()), PtrParam(view));
}

// ---------------------------------------------------------------------------
// New objects from the rulers

SHINT CEditFrame::NewRulerGuide(bool horizontal, int edge) const {
  // Alt pulls out a level (upright) guide; otherwise the slope the guide
  // tools last left for this ruler, placed so that the slanted guide meets
  // the view's edge under the cursor.
  int slope = 0;
  // With Alt held, or without options, the slope stays 0 and the guide is simply placed at the
  // edge.
  if (!viewinput::KeyDown(VK_MENU) && g_options)
    slope = g_options->toolWork[horizontal ? kNextHGuideSlopeSlot : kNextVGuideSlopeSlot];
  SHINT guide{int16(edge), int16(slope)};
  if (slope != 0) {
    const QPoint at = view->mapFromGlobal(viewinput::CursorPos());
    const QPoint p = view->BufferPos(QPointF(at));
    // The cursor's coordinate along the guide: x for a horizontal guide, y for a vertical one.
    const int along = horizontal ? view->map->ToGlyphX(p.x()) : view->map->ToGlyphY(p.y());
    const SHINT through{0, int16(slope)};
    // A guide through 0 with the same slope gives the offset that the slant adds at the cursor.
    // Taking it off makes the guide meet the edge there: with the edge at 700 and an offset of 30,
    // the position becomes 670.
    guide.position = int16(edge - ScaleCoord(&through, along));
  }
  return guide;
}

TOOL* CEditFrame::NewHorizontalRulerObject(uint32 keyFlags) { return NewRulerObject(true, keyFlags); }

TOOL* CEditFrame::NewVerticalRulerObject(uint32 keyFlags) { return NewRulerObject(false, keyFlags); }

// Ctrl pulls a new hint out of the ruler, else a guide: of the glyph, or
// of the font with Shift. The new object lies at the view's top (left)
// edge and is dragged by the tool pushed for it.
TOOL* CEditFrame::NewRulerObject(bool horizontal, uint32 keyFlags) {
  if (!HasGlyph()) return nullptr;
  GLYPH* g = Glyph();
  const int masters = g->masters;
  const int dir = horizontal ? 1 : 2;
  const int edge = horizontal ? view->map->ToGlyphY(0) : view->map->ToGlyphX(0);
  if (keyFlags & MK_CONTROL) {
    const GlyphToolMaker& make = FindGlyphTool(horizontal ? GlyphTool::HHint : GlyphTool::VHint);
    if (!make) return nullptr;
    // The layer is switched on if needed, since the user is about to drag an object that belongs
    // to it.
    if (!(view->view.flags & VIEWXFORM::kShowHints)) SetLayerFlag(true, VIEWXFORM::kShowHints);
    // Announced before the hint container is created, so that the announcement precedes even the
    // glyph's first hint.
    AnnounceChange(1);
    if (!g->hints) g->hints = std::make_unique<GLYPHHINTS>(masters);
    // One value for each master, all alike. The hint is 21 units wide and ends at the edge: for an
    // edge at 700 it starts at 679.
    std::vector<SHINT> values(size_t(masters), SHINT{int16(edge - 21), 21});
    EXARRAY<SHINT>* hints = g->hints->Hints(dir);
    hints->Append(values.data(), 1);
    if (EXARRAY<HLINK>* links = g->hints->Links(dir); links && links->count > 0) g->hints->ClearReplacement();
    GlyphToolArgs args;
    // Append puts the new hint last, so its index is the count less one. The tool also gets a
    // plain pointer to the container, which the glyph goes on owning.
    args.index = hints->count - 1;
    args.data = g->hints.get();
    args.a = horizontal ? 1 : 0;
    args.b = 1;
    return make(view, view->currentTool, args);
  }
  const GlyphToolMaker& make = FindGlyphTool(horizontal ? GlyphTool::HGuide : GlyphTool::VGuide);
  if (!make) return nullptr;
  if (!(view->view.flags & VIEWXFORM::kShowGuides)) SetLayerFlag(true, VIEWXFORM::kShowGuides);
  const SHINT value = NewRulerGuide(horizontal, edge);
  std::vector<SHINT> values(size_t(masters), value);
  GLYPHGUIDES* guides = nullptr;
  if (keyFlags & MK_SHIFT) {
    FONT* font = Font();
    if (!font->guides) font->guides = std::make_unique<GLYPHGUIDES>(font->Masters());
    guides = font->guides.get();
    // The font's guide list has its own number of masters, which need not match the glyph's. The
    // values are resized to it because Append takes one value for each master of the list.
    values.assign(size_t(guides->masters), value);
  } else {
    AnnounceChange(1);
    if (!g->guides) g->guides = std::make_unique<GLYPHGUIDES>(masters);
    guides = g->guides.get();
  }
  EXARRAY<SHINT>* list = guides->Guides(dir);
  list->Append(values.data(), 1);
  GlyphToolArgs args;
  args.index = list->count - 1;
  args.data = guides;
  args.a = 1;
  return make(view, view->currentTool, args);
}

// Adds no guide itself. It only makes sure that the layer is visible and the glyph has a guide
// container, which the pushed tool then receives.
TOOL* CEditFrame::NewGuidePair() {
  if (!HasGlyph()) return nullptr;
  const GlyphToolMaker& make = FindGlyphTool(GlyphTool::GuidePair);
  if (!make) return nullptr;
  if (!(view->view.flags & VIEWXFORM::kShowGuides)) SetLayerFlag(true, VIEWXFORM::kShowGuides);
  AnnounceChange(1);
  GLYPH* g = Glyph();
  if (!g->guides) g->guides = std::make_unique<GLYPHGUIDES>(g->masters);
  GlyphToolArgs args;
  args.data = g->guides.get();
  return make(view, view->currentTool, args);
}

// ---------------------------------------------------------------------------
// Command routing

// The tool commands are one range for running and updating alike: each id
// of it is the current tool's, every other id the frame's first.
bool CEditFrame::OnCommand(int id) {
  if (IsToolCommand(id)) {
    // A tool command counts as handled even when there is no tool to take it, so it never falls
    // through to the frame's own commands.
    if (TOOL* t = CurrentTool()) t->OnToolCommand(id, 0);
    return true;
  }
  // The current tool is asked before the frame, which lets it replace a frame command while it is
  // active. Layer commands come next and the glyph commands last.
  if (TOOL* t = CurrentTool())
    if (t->OnFrameCommand(uint32(id), 0, nullptr)) return true;
  if (LayerCommands().Has(id)) return LayerCommands().Run(*this, id);
  return OnFrameOwnCommand(id);
}

bool CEditFrame::HasCommandHandler(int id) const {
  if (IsToolCommand(id)) return true;
  // Commands the current tool takes over (Delete of the component tool, the
  // picture tool's Edit commands) reach it from the menus and keys too.
  if (TOOL* t = CurrentTool()) {
    // The two states are thrown away; only the return value counts. A command that the tool claims
    // but reports as disabled therefore still has a handler.
    int enable = 0, check = 0;
    if (t->UpdateFrameCommand(id, &enable, &check)) return true;
  }
  return LayerCommands().Has(id) || HasFrameOwnCommand(id);
}

// Asks in the same order as OnCommand, so the state shown in a menu comes from the handler that
// would run the command. Change the order in both places together.
bool CEditFrame::OnUpdateCommand(CmdUI& ui) {
  const int id = ui.Id();
  if (IsToolCommand(id)) {
    TOOL* t = CurrentTool();
    if (!t) {
      ui.Enable(false);
      return true;
    }
    // Both start at 0, so a tool command that the tool does not recognise ends up disabled and
    // unchecked.
    int enable = 0, check = 0;
    if (IsStackCommand(id))
      t->UpdateStackCommand(id, &enable, &check);
    else
      t->UpdateToolCommand(id, &enable, &check);
    ui.Enable(enable != 0);
    ui.SetCheck(check);
    return true;
  }
  if (UpdateFrameCommand(ui)) return true;
  if (LayerCommands().Update(*this, ui)) return true;
  return OnUpdateFrameOwnCommand(ui);
}

bool CEditFrame::UpdateFrameCommand(CmdUI& ui) {
  TOOL* t = CurrentTool();
  if (!t) return false;
  // Here the values start from the present state of the item, unlike for tool commands, so a tool
  // that sets only one of them keeps the other. If the tool declines, the item is not touched and
  // the routing goes on.
  int enable = ui.IsEnabled() ? 1 : 0, check = ui.CheckState();
  if (!t->UpdateFrameCommand(ui.Id(), &enable, &check)) return false;
  ui.Enable(enable != 0);
  ui.SetCheck(check);
  return true;
}

bool CEditFrame::OnFrameOwnCommand(int id) { return GlyphCommands().Run(*this, id); }
bool CEditFrame::HasFrameOwnCommand(int id) const { return GlyphCommands().Has(id); }
bool CEditFrame::OnUpdateFrameOwnCommand(CmdUI& ui) { return GlyphCommands().Update(*this, ui); }

// ---------------------------------------------------------------------------
// Layer, lock and snap words

void CEditFrame::SetLayerFlag(bool on, uint32 bits) {
  if (!view) return;
  if (on)
    view->view.flags |= bits;
  else
    view->view.flags &= ~bits;
  // The view keeps the full word but the options receive it without the unstored bits: 0x1000203
  // is saved as 0x3.
  if (g_options) g_options->PaintStyleEx = int32(view->view.flags & ~kUnstoredLayers);
  SendToMain(UM_COMMAND, kLayersPanelRefresh, 0);
  view->Invalidate();
}

// Works like SetLayerFlag but stores the whole word and does not repaint the view. The word has 16
// bits, so higher bits are dropped by the cast.
void CEditFrame::SetLockFlag(bool on, uint32 bits) {
  if (!view) return;
  if (on)
    view->lockFlags = uint16(view->lockFlags | bits);
  else
    view->lockFlags = uint16(view->lockFlags & ~bits);
  if (g_options) g_options->LockStyleEx = view->lockFlags;
  SendToMain(UM_COMMAND, kLayersPanelRefresh, 0);
}

// Snap bits live only in the view: they are not copied to the options and the layers panel is not
// told.
void CEditFrame::SetSnapFlag(bool on, uint32 bits) {
  if (!view) return;
  if (on)
    view->snapFlags = uint16(view->snapFlags | bits);
  else
    view->snapFlags = uint16(view->snapFlags & ~bits);
}

// True when at least one of the given bits is set, here and in the two tests below. Code that
// needs several bits at once has to compare with the mask itself, as ToggleLinkTool does.
bool CEditFrame::HasLayerFlag(uint32 bits) const { return view && (view->view.flags & bits); }
bool CEditFrame::HasLockFlag(uint32 bits) const { return view && (view->lockFlags & bits); }
bool CEditFrame::HasSnapFlag(uint32 bits) const { return view && (view->snapFlags & bits); }

// ---------------------------------------------------------------------------
// The tool's option bar

namespace {

// A tool's option bar: a small floating dialog built in code that carries
// the controls tools read and write by id: OK (40001) and Cancel (40002)
// for the bar of the toggled tools that apply or drop their work, else the
// measurements.
class COptionBar : public QDialog {
 public:
  // The frame is the parent, so Qt keeps the bar above it and destroys it along with the frame.
  // The dialog id selects one of two layouts: a row of buttons, or a column of fields that are
  // read-only to the user.
  COptionBar(CEditFrame* frame, int dialogId, const QString& caption) : QDialog(frame, Qt::Tool) {
    SetControlId(this, IDW_OPTION_BAR);
    setWindowTitle(caption);
    setProperty("dialogResource", dialogId);
    if (dialogId == IDD_TOOL_OK_CANCEL || dialogId == IDD_TOOL_PRIMITIVE) {
      auto* layout = new QHBoxLayout(this);
      layout->setContentsMargins(4, 4, 4, 4);
      std::vector<std::pair<int, const char*>> buttons;
      // The primitive tool's bar adds its primitive's own dialog.
      if (dialogId == IDD_TOOL_PRIMITIVE) buttons.emplace_back(ID_TOOL_PRIMITIVE_PROPERTIES, "Properties");
      buttons.emplace_back(ID_TOOL_OK, "OK");
      buttons.emplace_back(ID_TOOL_CANCEL, "Cancel");
      for (const auto& [id, text] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        // Without this, Enter in the dialog could press a button. Together with the missing focus
        // policy it leaves the keyboard to the glyph view.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        SetControlId(button, id);
        // A structured binding cannot be captured by a lambda before C++20, so the id is copied to
        // a plain variable.
        const int command = id;
        // The frame is the context object of the connection, so Qt drops the connection when the
        // frame is destroyed.
        connect(button, &QPushButton::clicked, frame,
                [frame, command] { CommandRegistry::Instance().DispatchSafely(command, frame); });
        layout->addWidget(button);
      }
      return;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    for (int id : {IDC_OPTION_DX, IDC_OPTION_DY, IDC_METER_VALUE1, IDC_METER_VALUE2}) {
      auto* field = new QLineEdit(this);
      field->setReadOnly(true);
      SetControlId(field, id);
      layout->addWidget(field);
    }
  }
};

}  // namespace

void CEditFrame::ShowToolBar(int dialogId, const char* caption) {
  // An open bar is closed first, which also records its place. The new bar then opens where the
  // user left the old one.
  HideToolBar();
  if (!view) return;
  const QString title = caption && *caption
                            ? QString::fromLatin1(caption)
                            : QString::fromStdString(LoadResString(IDS_TOOL_BAR_TITLE));
  auto* bar = new COptionBar(this, dialogId, title);
  // Its controls take the shared small interface font.
  if (g_paintResources)
    if (HFONT f = g_paintResources->Font(PAINT_RESOURCES::kFontSansSerif8)) bar->setFont(f->font);
  const QPoint viewPos = view->mapToGlobal(QPoint(0, 0));
  // INT_MIN means that no place has been recorded yet, and the bar opens at the view's top left
  // corner. Otherwise the recorded offset is applied to where the view is now.
  QPoint at = optionBarX == INT_MIN ? viewPos : viewPos + QPoint(optionBarX, optionBarY);
  at.setX(std::max(0, at.x()));
  at.setY(std::max(0, at.y()));
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Keeps a strip of the bar within reach on the primary screen. For an area from 0 to 1919 the
    // left edge is at most 1879. The inner maximum covers an area narrower than the 40 pixels.
    at.setX(std::min(at.x(), std::max(area.left(), area.right() - 40)));
    at.setY(std::min(at.y(), std::max(area.top(), area.bottom() - 20)));
  }
  bar->move(at);
  bar->show();
  optionBar = bar;
  // Showing the bar can activate it, so the focus goes back to the view, where the tool expects
  // its keys.
  view->setFocus(Qt::OtherFocusReason);
}

void CEditFrame::HideToolBar() {
  if (!optionBar) return;
  if (view) {
    // The place is kept relative to the view, so the bar follows when the frame is moved between
    // two uses.
    const QPoint offset = optionBar->pos() - view->mapToGlobal(QPoint(0, 0));
    optionBarX = offset.x();
    optionBarY = offset.y();
  }
  QWidget* bar = optionBar;
  // The member is cleared before the bar is hidden, so code that runs in between no longer finds
  // it. Deletion is deferred because this can be reached from a click on one of the bar's own
  // buttons, which must outlive its signal.
  optionBar = nullptr;
  bar->hide();
  bar->deleteLater();
}

// ---------------------------------------------------------------------------
// Glyph operations

bool CEditFrame::CanRemoveHints(int directions) const {
  // The directions are a bit mask: 1 for horizontal, 2 for vertical, 3 for both. Links count as
  // hints here, so a glyph with only links can still have something to remove.
  if (!HasGlyph() || HasLockFlag(kLockHints)) return false;
  uint32 kinds = 0;
  if (directions & 1) kinds |= GLYPH::kDataHHints | GLYPH::kDataHLinks;
  if (directions & 2) kinds |= GLYPH::kDataVHints | GLYPH::kDataVLinks;
  return Glyph()->HasData(kinds);
}

bool CEditFrame::CanRemoveGuides(int directions) const {
  if (!HasGlyph() || HasLockFlag(kLockGuides)) return false;
  uint32 kinds = 0;
  if (directions & 1) kinds |= GLYPH::kDataHGuides;
  if (directions & 2) kinds |= GLYPH::kDataVGuides;
  return Glyph()->HasData(kinds);
}

void CEditFrame::RemoveHints(int directions) {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  if (!g->hints) return;
  AnnounceChange(UNDOKIND_GLYPHDATA);
  for (int dir : {1, 2}) {
    if (!(directions & dir)) continue;
    if (EXARRAY<SHINT>* list = g->hints->Hints(dir); list && list->count > 0) {
      // The replacement data is cleared only when a list really loses entries, so a direction that
      // is already empty leaves it alone.
      g->hints->ClearReplacement();
      list->Clear();
    }
    if (EXARRAY<HLINK>* links = g->hints->Links(dir); links && links->count > 0) {
      g->hints->ClearReplacement();
      links->Clear();
    }
  }
  g->CheckHintsValid();
  AnnounceChanged();
}

void CEditFrame::RemoveGuides(int directions) {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  if (!g->guides) return;
  AnnounceChange(UNDOKIND_GLYPHDATA);
  bool emptied = false;
  for (int dir : {1, 2}) {
    EXARRAY<SHINT>* list = g->guides->Guides(dir);
    if (!(directions & dir) || !list || list->count == 0) continue;
    list->Clear();
    emptied = true;
  }
  // Nothing removed: no repaint and no change to report.
  if (emptied) AnnounceChanged();
}

void CEditFrame::MergeContours(int kind) {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  // A negative master number is taken as master 0, because the outline functions work on one
  // particular master. The other glyph operations do the same.
  const int m = std::max(0, view->view.master);
  AnnounceChange(UNDOKIND_OUTLINECOMMAND);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Any kind other than the two intersection ones removes the overlap.
  const int code = kind == GLYPH::kBooleanGetIntersection      ? GetIntersection(g, m, 0)
                   : kind == GLYPH::kBooleanDeleteIntersection ? DeleteIntersection(g, m, 0)
                                                               : RemoveOverlap(g, m, 0);
  // Each override needs its restore. It comes before the message box, so the box does not open
  // under a wait cursor.
  QApplication::restoreOverrideCursor();
  AnnounceChanged();
  if (code == kBooleanNotCompatible) {
    QMessageBox box(
        QMessageBox::Warning, QString::fromStdString(LoadResString(IDS_APP_TITLE)),
        QStringLiteral(
            "The result cannot be made compatible in all masters; the glyph was not changed."),
        QMessageBox::Ok, this);
    box.exec();
  }
}

void CEditFrame::Autohint() {
  if (!HasGlyph()) return;
  FONT* font = Font();
  GLYPH* g = Glyph();
  AnnounceChange(UNDOKIND_HINTPROGRAM);
  int16 values[2 * 12] = {};
  int count = 0;
  font->GetAlignmentZones(values, &count, std::max(0, view->view.master));
  SHINT zones[12];
  // The local array holds 12 zones, so a larger count is cut down before the copy.
  count = std::min(count, 12);
  // The font delivers the zones as a flat list of pairs: zone 2 takes values 4 and 5.
  for (int z = 0; z < count; z++) zones[z] = SHINT{values[2 * z], values[2 * z + 1]};
  g->BuildNodeIndex();
  ::Autohint(g, std::max(0, view->view.master), zones, count, font->glyphs.get(),
             int(font->info.upm));
  g->CheckHintsValid();
  AnnounceChanged();
}

void CEditFrame::AutoReplace() {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  AnnounceChange(UNDOKIND_HINTPROGRAM);
  g->BuildNodeIndex();
  AutoReplaceHints(g);
  g->CheckHintsValid();
  AnnounceChanged();
}

// Nodes, hints and links can be deleted whenever they are selected, but an active segment only
// when the alternate delete option is on.
bool CEditFrame::CanDeleteSelection() const {
  if (!HasGlyph() || HasLockFlag(kLockOutline) || GetToolKind() != TOOL::kToolPlain) return false;
  const GLYPH* g = Glyph();
  const int k = g->activeItemKind;
  const bool hintOrLink = k == GLYPH::kActiveHintH || k == GLYPH::kActiveHintV ||
                          k == GLYPH::kActiveLinkH || k == GLYPH::kActiveLinkV;
  return g->IsAnySelected() || hintOrLink ||
         (k == GLYPH::kActiveSegment && g_options && g_options->EditDeleteAlt);
}

void CEditFrame::DeleteSelection(bool alternate) {
  if (!CanDeleteSelection()) return;
  GLYPH* g = Glyph();
  const bool alt = alternate || (g_options && g_options->EditDeleteAlt);
  AnnounceChange(UNDOKIND_OUTLINECOMMAND);
  const int k = g->activeItemKind;
  // Selected nodes take precedence over the active item: while any node is selected, an active
  // hint, link or segment is left alone.
  if (g->IsAnySelected()) {
    // With the alternate form on, the contours open at the selected nodes;
    // otherwise each selected node goes and its neighbours join.
    if (alt)
      CutAtSelectedNodes(g, &view->view);
    else
      g->DeleteSelectedNodes();
    g->Changed();
  } else if (alt && k == GLYPH::kActiveSegment) {
    g->UnselectAll();
    DeleteSegment(g, &view->view, g->activeItem);
  } else if (g->hints) {
    // The selected hint or link itself; the outline stays as it is.
    const int dir = (k == GLYPH::kActiveHintH || k == GLYPH::kActiveLinkH) ? 1 : 2;
    const bool link = k == GLYPH::kActiveLinkH || k == GLYPH::kActiveLinkV;
    if (link) {
      // The active item is an index kept apart from the list, so it is checked against the present
      // count before use.
      if (EXARRAY<HLINK>* links = g->hints->Links(dir); links && g->activeItem >= 0 && g->activeItem < links->count)
        links->RemoveAt(g->activeItem, 1, false);
    } else if (EXARRAY<SHINT>* hints = g->hints->Hints(dir); hints && g->activeItem >= 0 && g->activeItem < hints->count) {
      hints->RemoveAt(g->activeItem, 1, false);
    }
    g->hints->ClearReplacement();
    g->CheckHintsValid();
    // After the removal the same index would name the next entry or lie past the end, so the
    // active item is reset.
    g->activeItem = -1;
    g->activeItemKind = GLYPH::kActiveNone;
  }
  g->ResetActiveNode();
  view->SetFontAndGlyph(Font(), GlyphIndex());
  win::SendMessage(this, UM_PROPERTIES, 0, PtrParam(view));
  AnnounceChanged();
}

void CEditFrame::AddExtremeNodes() {
  if (!HasGlyph()) return;
  AnnounceChange(UNDOKIND_EXTREMES);
  MakeExtremeNodes(Glyph(), std::max(0, view->view.master), 0.2);
  AnnounceChanged();
}

void CEditFrame::SetGlyphMark(int mark) {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  // Compared in the stored 16-bit form. Setting the same mark again returns here, so the font is
  // not marked as changed for nothing.
  if (g->mark == uint16(mark)) return;
  g->mark = uint16(mark);
  // No snapshot, but the font is marked changed so that closing asks.
  if (FONT* font = Font()) font->modified = 1;
  // Only the bottom right corner is redrawn: in a view of 800 by 600 it runs from 780, 580 to 800,
  // 600. AnnounceChanged would repaint the whole view, so the message is sent directly.
  const GRECT c = view->ClientRect();
  const GRECT corner{c.right - 20, c.bottom - 20, c.right, c.bottom};
  view->InvalidateRect(&corner);
  SendToMain(UM_GLYPHCHANGED, WParam(GlyphIndex()), PtrParam(view));
}
