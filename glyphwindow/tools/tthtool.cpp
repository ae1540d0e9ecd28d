/*
 * Runs the visual TrueType hinting tool of a glyph window: toolbar, floating panels, glyph check
 * and edits of the hinting program. A command id goes from OnCommand through the joined command
 * tables to a handler that changes the interpreter's command list. Store then writes the list into
 * the glyph, SetPpem runs it again and redraws, and Changed tells the main window. Announce
 * belongs before the change to the glyph, since Undo depends on it. Activate loads the glyph into
 * the interpreter and has to succeed before edits make sense. Direction and warning choices sit in
 * TthToolState, shared by the tools of the run.
 */
#include "glyphwindow/tools/tthtool.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <algorithm>
#include <climits>
#include <cstring>

#include "dialogs/tthautohint.h"
#include "formats/truetype/ttimport.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/tooldock.h"
#include "glyphwindow/tools/tthpanels.h"
#include "glyphwindow/tools/tthpreview.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "outline/cleanup.h"
#include "outline/curveconv.h"
#include "outline/directions.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "render/ttpreview.h"
#include "ui/controls.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/commandtable.h"
#include "ui/desktop/messaging.h"
#include "ui/hooks.h"
#include "ui/menus.h"
#include "ui/miniframe.h"
#include "ui/msgdlg.h"
#include "ui/splash.h"
#include "ui/strings.h"

namespace {

// Command ids of the tool (those platform/commandids.h does not name yet).
enum : int {
  kHighlightDiff = 40129,
  kDeleteCommand = 40209,
  kSelectStem = 40210,
  kRoundDistance = 40211,
  kAlignToGrid = 40212,
  kDeleteZoneDeltas = 40213,
  kDeleteZoneDelta = 40215,
  kAttachToZone = 40220,
  kMiddleFirst = 40221,  // -8..-1 at 40221-40228, 1..8 at 40229-40236
  kMiddleLast = 40236,
  kImportBitmaps = 40237,
  // This range has holes: 40253 and 40255 lie inside it but belong to no item, so a final delta
  // has to be looked up in kFinalDeltas, not computed from its id.
  kFinalFirst = 40241,
  kFinalLast = 40258,
  kAlignKind0 = 40341,
  kAlignKind4 = 40345,
  kAlignRightTop = 40395,
  kAlignLeftBottom = 40396,
  kRemoveForPpem = 40398,
  kNoStem = 40698,
  kStemFirst = 40700,
  kStemLast = 40899,
  kLayersMenu = 33375,
  kContextMenuId = 319,
  kEnd = -1,
};

// The final-delta items and the values their labels show.
struct DeltaItem {
  int id, value;
};
// The order matters as well as the pairs: the menu builder takes entry i for label i, so the
// sixteen entries must run from -8 to 8 without 0, just as the labels do.
constexpr DeltaItem kFinalDeltas[] = {
    {40241, -8}, {40242, -7}, {40243, -6}, {40244, -5}, {40245, -4}, {40246, -3}, {40247, -2}, {40248, -1},
    {40249, 1},  {40250, 2},  {40251, 3},  {40252, 4},  {40254, 5},  {40256, 6},  {40257, 7},  {40258, 8},
};
// Answers 0 for an id without an item, such as 40253. No item carries the value 0, so callers can
// use it as the sign that the id is not theirs.
int FinalDeltaValue(int id) {
  for (const DeltaItem& d : kFinalDeltas)
    if (d.id == id) return d.value;
  return 0;
}
// The ids run on without a gap while the values skip 0, hence the two offsets: 40221 gives -8,
// 40228 gives -1, 40229 gives 1 and 40236 gives 8.
int MiddleDeltaValue(int id) { return id <= 40228 ? id - 40229 : id - 40228; }

// The modes: command, status text, cursor.
struct Mode {
  int id;
  const char* status;
  int cursor;
};
constexpr Mode kModes[] = {
    {ID_TTH_ALIGN, "Align point to grid or alignment zone", 20020},
    {ID_TTH_SINGLE, "Define a single link", 20028},
    {ID_TTH_DOUBLE, "Define a double link", 20034},
    {ID_TTH_INTERPOLATE, "Interpolate point between two other points", 20030},
    {ID_TTH_MID_DELTA, "Set middle delta", 20031},
    {ID_TTH_FINAL_DELTA, "Set final delta", 20035},
    {ID_TTH_BITMAP, "Activates the Bitmap tool", 20033},
};
// Null also serves as the answer to "is this id a mode?": the toolbar setup and the command table
// both use it as that test.
const Mode* FindMode(int id) {
  for (const Mode& m : kModes)
    if (m.id == id) return &m;
  return nullptr;
}

// A range test, so it holds only while the middle and final delta kinds, horizontal and vertical,
// keep adjacent values in their enum. SetDelta computes its kind from numbers and depends on the
// same layout.
bool IsDelta(int type) { return type >= kTthMiddleDeltaH && type <= kTthFinalDeltaV; }
// The same kind of range test for the single and double links: a new kind placed between them in
// the enum would be taken for a link.
bool IsLink(int type) { return type >= kTthSingleLinkH && type <= kTthDoubleLinkV; }
bool IsSingleLink(int type) { return type == kTthSingleLinkH || type == kTthSingleLinkV; }
bool IsInterpolation(int type) { return type == kTthInterpolateH || type == kTthInterpolateV; }
bool IsPointAlign(int type) { return type == kTthAlignH || type == kTthAlignV; }
bool IsZoneAlign(int type) { return type == kTthAlignTop || type == kTthAlignBottom; }
// Whatever is not listed counts as vertical, and that includes the top and bottom zone alignments.
// They therefore enable "Remove vertical commands" through HasCommandsOfDirection.
bool CommandHorizontal(const TTH_COMMAND* c) {
  switch (c->type) {
    case kTthSingleLinkH:
    case kTthDoubleLinkH:
    case kTthAlignH:
    case kTthInterpolateH:
    case kTthMiddleDeltaH:
    case kTthFinalDeltaH:
      return true;
    default:
      return false;
  }
}

// The context menus (menu 319) and the toolbar.
bool RegisterResources() {
  // The menus are one flat list: an id of 0 with a text opens a submenu, 0 without a text is a
  // separator, and kEnd closes the innermost open submenu. A missing or surplus kEnd would shift
  // the popups that follow, and they are chosen by their position.
  RegisterMenuResource(kContextMenuId, [](QMenu* m) {
    const MenuItem kAlignKinds[] = {{kAlignKind0, "Closest pixel edge"},
                                    {kAlignKind0 + 1, "Left/bottom edge"},
                                    {kAlignKind0 + 2, "Right/top edge"},
                                    {kAlignKind0 + 3, "Center of pixel"},
                                    {kAlignKind4, "Double grid"}};
    std::vector<MenuItem> v;
    auto program = [&v] {
      v.push_back({ID_TTH_RESET_PROGRAM, "&Reset program"});
      v.push_back({ID_TTH_RESET_FINAL_DELTAS, "Remove final deltas"});
      v.push_back({ID_TTH_RESET_DELTAS, "Remove all deltas"});
      v.push_back({ID_TTH_REMOVE_H_COMMANDS, "Remove horizontal commands"});
      v.push_back({ID_TTH_REMOVE_V_COMMANDS, "Remove vertical commands"});
      v.push_back({0, nullptr});
      v.push_back({ID_TTH_HINTS_TO_COMMANDS, "Convert hints to instructions"});
      v.push_back({ID_TTH_OPTIONS, "Autohinting options"});
    };
    auto alignKinds = [&v, &kAlignKinds] {
      for (const MenuItem& i : kAlignKinds) v.push_back(i);
    };
    auto deltas = [&v](bool final) {
      v.push_back({0, final ? "Final delta" : "Middle delta"});
      static const char* const kLabels[16] = {"-8", "-7", "-6", "-5", "-4", "-3", "-2", "-1",
                                              "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8"};
      // Middle ids are consecutive and can be computed, final ids come from the table. For i = 12,
      // label "5", the middle id is 40233 and the final id 40254.
      for (int i = 0; i < 16; i++) v.push_back({final ? kFinalDeltas[i].id : kMiddleFirst + i, kLabels[i]});
      v.push_back({kEnd, nullptr});
    };
    // 0 TTH_DEFAULT
    v.push_back({0, "TTH_DEFAULT"});
    program();
    v.push_back({0, nullptr});
    v.push_back({ID_TTH_PPM_UP, "Next size\tCtrl+PgUp"});
    v.push_back({ID_TTH_PPM_DOWN, "Previous size\tCtrl+PgDn"});
    v.push_back({0, nullptr});
    v.push_back({kImportBitmaps, "Import bitmaps..."});
    v.push_back({kEnd, nullptr});
    // 1 TTH_POINT
    v.push_back({0, "TTH_POINT"});
    v.push_back({0, "Align"});
    alignKinds();
    v.push_back({kEnd, nullptr});
    deltas(false);
    deltas(true);
    v.push_back({kEnd, nullptr});
    // 2 TTH_SINGLELINK
    v.push_back({0, "TTH_SINGLELINK"});
    v.push_back({kDeleteCommand, "Delete command"});
    v.push_back({0, nullptr});
    v.push_back({kSelectStem, "Select stem automatically"});
    v.push_back({kRoundDistance, "Round distance"});
    v.push_back({kAlignToGrid, "Align to grid"});
    v.push_back({0, "Distance alignment"});
    v.push_back({kNoStem, "Do not link to stem"});
    v.push_back({kEnd, nullptr});
    v.push_back({0, "Destination alignment"});
    alignKinds();
    v.push_back({kEnd, nullptr});
    v.push_back({kEnd, nullptr});
    // 3 TTH_DOUBLELINK
    v.push_back({0, "TTH_DOUBLELINK"});
    v.push_back({kDeleteCommand, "Delete command"});
    v.push_back({0, nullptr});
    v.push_back({kAlignLeftBottom, "Align left/bottom point"});
    v.push_back({kAlignRightTop, "Align right/top point"});
    v.push_back({0, "Distance alignment"});
    v.push_back({kNoStem, "Do not link to stem"});
    v.push_back({kEnd, nullptr});
    v.push_back({kEnd, nullptr});
    // 4 TTH_COMMAND
    v.push_back({0, "TTH_COMMAND"});
    v.push_back({kDeleteCommand, "Delete command"});
    v.push_back({kEnd, nullptr});
    // 5 TTH_ZONE
    v.push_back({0, "TTH_ZONE"});
    deltas(false);
    v.push_back({kDeleteZoneDelta, "Delete delta"});
    v.push_back({kDeleteZoneDeltas, "Delete all delta commands"});
    v.push_back({kEnd, nullptr});
    // 6 TTH_ALIGN
    v.push_back({0, "TTH_ALIGN"});
    v.push_back({kDeleteCommand, "Delete command"});
    v.push_back({kAttachToZone, "Attach to zone"});
    v.push_back({0, nullptr});
    alignKinds();
    v.push_back({kEnd, nullptr});
    // 7 TTH_INTERPOLATE
    v.push_back({0, "TTH_INTERPOLATE"});
    v.push_back({kDeleteCommand, "Delete command"});
    v.push_back({kAlignToGrid, "Align to grid"});
    v.push_back({0, nullptr});
    alignKinds();
    v.push_back({kEnd, nullptr});
    // 8 TTH_BITMAP
    v.push_back({0, "TTH_BITMAP"});
    v.push_back({ID_TTH_GENERATE_BITMAP, "Generate bitmap"});
    v.push_back({ID_TTH_REMOVE_BITMAP, "Remove bitmap"});
    v.push_back({kImportBitmaps, "Import bitmaps..."});
    v.push_back({0, nullptr});
    v.push_back({kHighlightDiff, "Highlight differences"});
    v.push_back({kEnd, nullptr});
    // 9 TTH_DELTA
    v.push_back({0, "TTH_DELTA"});
    v.push_back({kDeleteCommand, "Delete command"});
    v.push_back({kRemoveForPpem, "Remove for current PPM"});
    v.push_back({0, nullptr});
    deltas(false);
    v.push_back({kEnd, nullptr});
    BuildMenu(m, v.data(), v.size());
  });
  RegisterToolbarResource(TTTOOL::kToolbarId,
                          {16,
                           15,
                           {ID_TTH_VERTICAL, ID_TTH_HORIZONTAL, 0, ID_TTH_ALIGN, ID_TTH_SINGLE, ID_TTH_DOUBLE,
                            ID_TTH_INTERPOLATE, 0, ID_TTH_MID_DELTA, ID_TTH_FINAL_DELTA, 0, ID_TTH_BITMAP,
                            ID_TTH_PREVIEW, 0, kLayersMenu}});
  return true;
}


// The texts of the toolbar's commands: status line and tool tip.
constexpr TOOLBARPROMPT kBarTexts[] = {
    {ID_TTH_VERTICAL, "Vertical commands\nVertical commands"},
    {ID_TTH_HORIZONTAL, "Horizontal commands\nHorizontal commands"},
    {ID_TTH_ALIGN, "Align point to grid or alignment zone\nAlign point"},
    {ID_TTH_SINGLE, "Define a single link\nSingle link"},
    {ID_TTH_DOUBLE, "Define a double link\nDouble link"},
    {ID_TTH_INTERPOLATE, "Interpolate point between two other points\nInterpolate"},
    {ID_TTH_MID_DELTA, "Set middle delta\nMiddle delta"},
    {ID_TTH_FINAL_DELTA, "Set final delta\nFinal delta"},
    {ID_TTH_BITMAP, "Activates the Bitmap tool\nBitmap tool"},
    {ID_TTH_PREVIEW, "Shows or hides the preview panel\nPreview panel"},
    {kLayersMenu, "Layers\nLayers"},
};

Profile& Settings() { return Profile::Instance(); }
int ReadInt(const char* key, int def) { return Settings().GetInt("General", key, def); }
void WriteInt(const char* key, int value) { Settings().WriteInt("General", key, value); }

// Returns a copy, so that Store can still compare the old bytes after the glyph's buffer has been
// replaced. A missing program and one of length 0 both give an empty vector and so compare as
// equal.
std::vector<uint8> ProgramBytes(const GLYPH* g) {
  if (!g->ttProgram || g->ttProgramLength <= 0) return {};
  return std::vector<uint8>(g->ttProgram.get(), g->ttProgram.get() + g->ttProgramLength);
}

}  // namespace

// One object for the whole run, made at the first call. It outlives the single tool, so the
// direction, the muted warnings and the dock side carry over to the next glyph window.
TTH_TOOLSTATE& TthToolState() {
  static TTH_TOOLSTATE state;
  return state;
}

// ---------------------------------------------------------------------------
// Life

TTTOOL::TTTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  // The box starts inside out, with its minimum above its maximum, so it holds no point until a
  // raster has been made.
  rasterBox.xmin = rasterBox.ymin = INT_MAX;
  rasterBox.xmax = rasterBox.ymax = -INT_MAX;
  kind = kToolTrueTypeHinting;
  ownsRightButton = 1;
  // Without a view there is no frame, toolbar or panel. Methods that can run in that state test
  // the view or the panel pointer before use.
  if (!view) return;
  frame = view->Frame();
  savedViewFlags_ = view->view.flags;
  // The tool paints the whole picture; the view paints none of its layers.
  view->view.flags |= VIEWXFORM::kPaintNothing;
  UseCursor(20020);
  // Read before CreatePanels, which copies the value into the program panel before that panel is
  // initialised.
  TthToolState().programExpanded = ReadInt("TTH_ProgramExpanded", 0);
  CreateToolbar();
  CreatePanels();
}

TTTOOL::~TTTOOL() {
  // The order counts here. Positions and sizes can be saved only while the toolbar and frames
  // exist, and the program panel holds a pointer to the interpreter member, so SavePanels must
  // delete its frame before the members of this object go.
  RemovePreviewFont();
  interpreter.Clear();
  SaveToolbar();
  SavePanels();
  ReleaseView();
  delete toolbar.data();
  raster.Free();
}

void TTTOOL::ReleaseView() {
  if (!view) return;
  // Clears just the one bit the constructor set, so changes made to the other view flags while the
  // tool was open are kept.
  view->view.flags &= ~uint32(VIEWXFORM::kPaintNothing);
  view->Invalidate();
  // Posted, not sent: this runs inside the destructor, and the main window should deal with the
  // finished tool after that has returned.
  view->PostToMain(UM_TOOLDONE, 0, 0);
}

void TTTOOL::CreateToolbar() {
  RegisterBarPrompts(kBarTexts, std::size(kBarTexts));
  toolbar = CreateToolDock(frame, view, "TrueType Tools", kToolbarId, kBarId, "TTH_", &TthToolState().dockSide);
  // The tool goes on without a toolbar when none could be made; later uses of the pointer test it.
  if (!toolbar) return;
  // Only actions with an on and off state become checkable: the modes, the two directions and the
  // preview toggle. The layers button stays a plain one.
  for (QAction* a : static_cast<QToolBar*>(toolbar->widget())->actions()) {
    const int id = CommandIdOf(a);
    if (FindMode(id) || id == ID_TTH_VERTICAL || id == ID_TTH_HORIZONTAL || id == ID_TTH_PREVIEW)
      a->setCheckable(true);
  }
}

void TTTOOL::SaveToolbar() { SaveToolDock(toolbar, "TTH_", &TthToolState().dockSide); }

void TTTOOL::CreatePanels() {
  // The window of the frame is only the fallback. The loop below climbs through all parents,
  // because a glyph window can sit inside the main window, and takes the QMainWindow that has no
  // parent itself.
  QWidget* main = frame ? frame->window() : nullptr;
  // The main window holds the floating frames; the glyph window's frame
  // takes their commands.
  for (QWidget* w = frame; w; w = w->parentWidget())
    if (qobject_cast<QMainWindow*>(w) && w->parentWidget() == nullptr) main = w;
  const QPoint corner = view->mapToGlobal(QPoint(0, 0));
  // Builds the floating frame of one panel. The frame takes over the panel, and the position
  // passed in counts only when the settings hold none under the two keys.
  auto makeFrame = [main](std::unique_ptr<QWidget> panel, int id, const char* title, const char* keyX,
                          const char* keyY, QPoint at, QPointer<CTTFrame>* out, int resizable = 0,
                          int fixedWidth = 0) {
    auto* host = new CTTFrame(main);
    host->dialogId = id;
    host->resizable = resizable;
    // A frame that cannot be resized gets a fixed height, a resizable one does not. The program
    // panel asks for a fixed width besides, so it can only grow in height.
    host->fixedHeight = resizable ? 0 : 1;
    host->fixedWidth = fixedWidth;
    host->margins = QMargins(2, 2, 2, 2);
    host->dialog = std::move(panel);
    int x = ReadInt(keyX, at.x());
    int y = ReadInt(keyY, at.y());
    // A stored position may belong to a screen that is gone or smaller now, so it is moved into
    // the work area before the frame is created there.
    ClampToWorkArea(&x, &y);
    if (!host->Create(QString::fromLatin1(title), QPoint(x, y))) {
      delete host;
      return;
    }
    *out = host;
  };
  {
    auto panel = std::make_unique<CTTH_Options>();
    // The plain pointer has to be taken here, because makeFrame moves the panel into its frame and
    // leaves this unique_ptr empty.
    options = panel.get();
    options->owner = frame;
    // A first text only; Activate replaces it with the real size once a glyph is loaded.
    options->sizeText = QStringLiteral("12");
    options->EnsureInitialised();
    makeFrame(std::move(panel), CTTH_Options::kTemplateId, "TrueType Options", "TTH_ContainerPosX",
              "TTH_ContainerPosY", corner + QPoint(0, 40), &optionsFrame);
    if (optionsFrame) optionsFrame->show();
  }
  {
    auto panel = std::make_unique<CTTH_Program>();
    program = panel.get();
    program->owner = frame;
    program->interpreter = &interpreter;
    // A static of the panel class, so it must be set before EnsureInitialised runs the panel's
    // setup.
    CTTH_Program::more = TthToolState().programExpanded != 0;
    program->EnsureInitialised();
    makeFrame(std::move(panel), CTTH_Program::kTemplateId, "TrueType Program", "TTH_ProgramPosX",
              "TTH_ProgramPosY", corner + QPoint(100, 40), &programFrame, 1, 1);
    if (programFrame) {
      // The default of -1 means that no height was stored; the frame then keeps the height it was
      // created with.
      const int h = ReadInt("TTH_ProgramHeight", -1);
      if (h >= 0) programFrame->resize(programFrame->width(), h);
      // Kept in a member as well as applied, because OnFrameActivate hides the frame with the
      // glyph window and needs to know whether to show it again.
      programShown = ReadInt("TTH_ProgramShow", 0);
      programFrame->setVisible(programShown != 0);
    }
  }
  {
    auto panel = std::make_unique<CTTH_Preview>();
    preview = panel.get();
    preview->owner = frame;
    preview->font = view->font;
    preview->EnsureInitialised();
    makeFrame(std::move(panel), CTTH_Preview::kTemplateId, "TrueType Preview", "TTH_PreviewPosX",
              "TTH_PreviewPosY", corner + QPoint(0, 100), &previewFrame, 1, 0);
    if (previewFrame) {
      // Width and height are restored in two steps, each keeping the other measure as it is. The
      // stored height applies only to the expanded panel, so a collapsed one keeps its natural
      // height.
      if (g_options && g_options->PreviewWidth > 0)
        previewFrame->resize(g_options->PreviewWidth, previewFrame->height());
      if (g_options && g_options->PreviewExpanded && g_options->PreviewExpandedHeight > 0)
        previewFrame->resize(previewFrame->width(), g_options->PreviewExpandedHeight);
      previewShown = ReadInt("TTH_PreviewShow", 0);
      previewFrame->setVisible(previewShown != 0);
    }
  }
}

void TTTOOL::SavePanels() {
  // For each frame the geometry and visibility are read first and the frame is deleted last. A
  // frame may be null if it could not be created, and then its stored settings stay untouched.
  if (optionsFrame) {
    const QRect r = optionsFrame->frameGeometry();
    WriteInt("TTH_ContainerPosX", r.left());
    WriteInt("TTH_ContainerPosY", r.top());
    delete optionsFrame.data();
  }
  if (programFrame) {
    const QRect r = programFrame->frameGeometry();
    WriteInt("TTH_ProgramPosX", r.left());
    WriteInt("TTH_ProgramPosY", r.top());
    WriteInt("TTH_ProgramShow", programFrame->isVisible() ? 1 : 0);
    WriteInt("TTH_ProgramHeight", programFrame->height());
    WriteInt("TTH_ProgramExpanded", CTTH_Program::more ? 1 : 0);
    TthToolState().programExpanded = CTTH_Program::more ? 1 : 0;
    delete programFrame.data();
  }
  if (previewFrame) {
    const QRect r = previewFrame->frameGeometry();
    WriteInt("TTH_PreviewPosX", r.left());
    WriteInt("TTH_PreviewPosY", r.top());
    WriteInt("TTH_PreviewShow", previewFrame->isVisible() ? 1 : 0);
    // Size is remembered only from the expanded state. The height of a collapsed panel would
    // otherwise replace the useful one, and it goes into the options object, not into the profile
    // keys used for the position.
    if (g_options && g_options->PreviewExpanded) {
      g_options->PreviewExpandedHeight = previewFrame->height();
      g_options->PreviewWidth = previewFrame->width();
    }
    delete previewFrame.data();
  }
  // The panels belonged to the frames deleted above, so these pointers must not be used any more.
  options = nullptr;
  program = nullptr;
  preview = nullptr;
}

// ---------------------------------------------------------------------------
// Start and the glyph checks

bool TTTOOL::CheckGlyph() {
  // Answers whether the glyph can be hinted. TrueType outlines have only quadratic curves, and a
  // glyph is either contours or components, so cubic curves or a mixture of both must be corrected
  // first. An outline running the wrong way can be let through by the user's choice.
  GLYPH* g = view ? view->glyph : nullptr;
  if (!g) return false;
  TTH_TOOLSTATE& st = TthToolState();
  // The master of the view may exceed what this glyph has, and the inner maximum keeps the upper
  // bound at 0 for a glyph that reports no masters.
  const int master = std::clamp(int(view->view.master), 0, std::max(0, g->masters - 1));
  const bool nodes = g->HasData(GLYPH::kDataNodes) != 0;
  // All three tests need nodes of the glyph's own. An empty glyph, or one made of components
  // alone, passes without a question.
  const bool wrongDirection = nodes && !IsOutlineClockwise(g, master);
  const bool cubic = nodes && HasCurveNodes(g);
  const bool components = nodes && g->HasData(GLYPH::kDataComponents);
  // The ignore choice silences the direction only; cubic curves and mixed components still lead
  // into the correction.
  if ((wrongDirection && !st.ignoreDirection) || cubic || components) {
    if (!st.alwaysCorrect) {
      CMsgDlg ask(view, CMsgDlg::kTemplateTwoChecks);
      ask.setWindowTitle(QStringLiteral("Attention!"));
      QString text = QStringLiteral("Current glyph doesn't match TrueType requirements.\n");
      if (cubic) text += QStringLiteral("3rd order curves are present. ");
      if (wrongDirection) text += QStringLiteral("Contour direction is wrong.");
      ask.m_strMessage = text;
      ask.m_strQuestion = QStringLiteral("Do you want to correct problems before continuing?");
      ask.m_strCheck1 = QStringLiteral("Always do correction");
      ask.m_strCheck2 = QStringLiteral("Ignore the direction warning");
      ask.m_bCheck1 = st.alwaysCorrect;
      ask.m_bCheck2 = st.ignoreDirection;
      // Leaving here drops both check marks: they are copied to the shared state only when the
      // user agrees to the correction.
      if (ask.DoModal() != 1) return false;
      st.alwaysCorrect = ask.m_bCheck1;
      st.ignoreDirection = ask.m_bCheck2;
    }
    // The main window must hear of the change while the glyph still has its old outline.
    // Everything that touches the nodes comes after this line.
    view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), LParam(UNDOKIND_FINISHTOOL));
    // BeginEdit and EndEdit have to enclose the changes to the nodes, and both need a hints
    // object, so a glyph without hints gets an empty one.
    if (!g->hints) g->hints = std::make_unique<GLYPHHINTS>();
    g->hints->BeginEdit(g);
    if (cubic) ToTrueTypeCurves(g);
    // Tests the ignore choice again because the dialog above may just have set it; the direction
    // then stays as drawn while the other corrections go on.
    if (!st.ignoreDirection && wrongDirection) FixContourDirections(g, 1);
    if (components) g->Decompose(view->Glyphs(), 1);
    g->hints->EndEdit(g);
    view->Invalidate();
  }
  // Open contours are not corrected. The user may go on regardless, and the flag passed by address
  // lets the question switch itself off for the rest of the run.
  if (g->HasOpenContour() && !st.openContourWarningOff &&
      !ConfirmOpenContours(view, "Visual hinting instructions", &st.openContourWarningOff))
    return false;
  return true;
}

void TTTOOL::ResetSelection() {
  // Uses -1 for "none" throughout. The command indices point into the interpreter's list, so they
  // lose their meaning whenever that list is loaded or emptied, and callers reset them then.
  pressedPoint = firstPoint = basePoint = -1;
  menuPoint = menuPointCopy = -1;
  selectedCommand = -1;
  highlightedCommand = -1;
  selectedZone = -1;
}

bool TTTOOL::Activate() {
  // Loads the current glyph and brings the panels up to date; it runs for a new tool and again
  // whenever the glyph has changed. On false the tool has been finished, so callers should test
  // the answer before touching it again.
  ready = 0;
  if (!CheckGlyph()) {
    Finish();
    return false;
  }
  // A fresh program is about to be loaded, so the next OnGlyphChanging has to store it again.
  storedOnSuspend = 0;
  ResetSelection();
  interpreter.originX = 0;
  interpreter.originY = 0;
  // Attach comes before LoadFromGlyph, so that the interpreter knows the glyph and its font when
  // the program is read.
  interpreter.Attach(view->glyph, view->font);
  interpreter.LoadFromGlyph(view->glyph);
  capturing = 0;
  menuZone = menuZoneDelta = -1;
  FillStemList();
  if (program) program->font = view->font;
  if (options) {
    options->font = view->font;
    // Here the tool's rounding choices go to the panel, which keeps them across glyph changes;
    // ID_TTH_ROUNDING_CHANGED carries them the other way.
    options->roundPosition = alignmentKind;
    options->roundDestination = destinationAlignment;
    options->roundDistance = distanceRounding;
    options->Refresh();
  }
  if (preview) preview->font = view->font;
  ready = 1;
  // Passes the tool's own size, so it survives a change of glyph, and asks for a rebuild because
  // the preview font still belongs to the former state.
  SetPpem(ppem_, true, true);
  if (options) {
    // The delta range shrinks to the current size, so that a delta set next affects this size
    // alone until the user widens the range.
    options->deltaFrom = options->deltaTo = ppem_;
    options->sizeText = QString::number(ppem_);
  }
  RefreshPreviewPanel();
  if (options) options->Refresh();
  return true;
}

// ---------------------------------------------------------------------------
// Sizes and panels

void TTTOOL::SetPpem(int ppem, bool rebuild, bool refreshProgram) {
  // The common refresh after an edit or a change of size. A negative size keeps the current one,
  // as in SetPpem(-1, true, true), while others are clamped. Rebuild is for a changed program or
  // glyph, since the preview font carries the program; a new size alone does not need it.
  if (ppem >= 0) ppem_ = std::clamp(ppem, kMinPpem, kMaxPpem);
  if (!view || !view->glyph) return;
  if (rebuild) UpdatePreviewFont();
  // The steps build on each other: the outline is prepared for the size, old problems are cleared
  // before the test run can report new ones, and the deltas and commands are put in order before
  // they are run.
  interpreter.Prepare(ppem_);
  interpreter.problems.clear();
  interpreter.NormalizeDeltas();
  // Sorting may move commands, so an index taken before this call need not name the same command
  // afterwards.
  interpreter.SortCommands();
  interpreter.TestProgram();
  // Has to follow TestProgram, which moves the points, and come before the options preview, which
  // shows this raster.
  RasteriseGlyph(&raster, &rasterBox, nullptr);
  RefreshOptionsPreview();
  view->Invalidate();
  if (refreshProgram) RefreshProgramPanel();
}

void TTTOOL::SetPpemFromUser(int ppem) {
  // Sizes below 2 would divide by zero in the interpreter: 2..128.
  const int n = std::clamp(ppem, kMinPpem, kMaxPpem);
  // Neither the commands nor the glyph change with the size, so the preview font and the program
  // list are left as they are.
  SetPpem(n, false, false);
  if (options) {
    options->deltaFrom = options->deltaTo = n;
    options->SetDlgItemText(CTTH_Options::kDeltaFrom, QString::number(n));
    options->SetDlgItemText(CTTH_Options::kDeltaTo, QString::number(n));
  }
  RefreshPreviewPanel();
}

void TTTOOL::RefreshOptionsPreview() {
  if (!options) return;
  const GLYPH* g = view ? view->glyph : nullptr;
  // In bitmap mode the glyph's own bitmap of this size is shown if it has pixels; otherwise the
  // raster stands in, and the last argument is 0 in that case only.
  if (mode == ID_TTH_BITMAP && g) {
    const int at = g->FindBitmap(ppem_);
    if (at >= 0 && g->bitmaps[size_t(at)].image && g->bitmaps[size_t(at)].image->data) {
      const IMAGE& b = *g->bitmaps[size_t(at)].image;
      options->SetPreview(b.width, b.height, b.rowBytes, b.data, 1);
      return;
    }
    options->SetPreview(raster.width, raster.height, raster.rowBytes, raster.data, 0);
    return;
  }
  options->SetPreview(raster.width, raster.height, raster.rowBytes, raster.data, 1);
}

void TTTOOL::RefreshPreviewPanel() {
  if (!preview) return;
  // The panel draws at its own copy of the size, so the copy has to be set before the repaint is
  // requested.
  preview->View()->size = ppem_;
  preview->View()->update();
}

void TTTOOL::RefreshProgramPanel() {
  if (program) program->Refill();
}

void TTTOOL::SetDirection(int d) {
  TTH_TOOLSTATE& st = TthToolState();
  if (d == st.direction) return;
  // Each direction has its own stem choice. With stem 3 chosen horizontally and automatic choice
  // (-1) vertically, going to vertical makes -1 current and parks 3. The early return above
  // matters: a swap without a change of direction would mix them up.
  std::swap(stemChoice, otherStemChoice);
  st.direction = d;
  FillStemList();
  if (view) view->Invalidate();
}

void TTTOOL::FillStemList() {
  if (!options || !view || !view->font) return;
  auto* list = options->Item<QComboBox>(CTTH_Options::kStemList);
  if (!list) return;
  list->clear();
  AddStemNames(list, view->font, TthToolState().direction == 1);
  // Translates the tool's single number into the panel's two fields: 4 becomes choice 2 with index
  // 4, -1 becomes choice 1, and -2 becomes choice 0, the last two with index -1.
  // ID_TTH_STEM_CHOICE does the reverse.
  options->stemChoice = stemChoice >= 0 ? 2 : stemChoice == -1 ? 1 : 0;
  options->stemIndex = stemChoice >= 0 ? stemChoice : -1;
  options->Refresh();
}

// ---------------------------------------------------------------------------
// Program edits

void TTTOOL::Announce(int undoKind) {
  // Call this before the glyph is changed and, where a method can refuse, after its checks, so
  // that a refused command leaves no Undo step behind.
  if (view) view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), LParam(undoKind));
}

bool TTTOOL::Store() {
  GLYPH* g = view ? view->glyph : nullptr;
  if (!g) return false;
  // Writes the interpreter's commands into the glyph and answers whether the bytes differ from
  // before. Edits that lead to the same program are thus not reported as changes.
  const std::vector<uint8> before = ProgramBytes(g);
  const TTGLYPHDATA* kept = g->CurrentTTData();
  // Worked out before StoreProgram, which can drop the instruction data; the kept pointer is not
  // used after that call.
  const bool imported = kept && !kept->Instructions().empty();
  interpreter.StoreProgram(g);
  const bool changed = ProgramBytes(g) != before;
  // Collects over several stores until Changed has sent the news, so that a later store without
  // effect does not hide an earlier one that had some.
  changed_ = changed_ || changed;
  // The program takes the place of the instructions the glyph was read
  // with: the user hears of it, and Undo (the snapshot taken when the
  // edit was announced) gives them back.
  if (imported && changed && !g->CurrentTTData()) {
    const QString name = AnsiToQString(g->GetName() ? g->GetName() : "");
    const QString line =
        QString("Glyph \"%1\": the TrueType instructions it was read with are replaced by the "
                "instructions of its visual hinting program; Undo brings them back.\n")
            .arg(name);
    if (const auto& write = Hooks().main.writeOutput) write(line.toUtf8().constData());
  }
  return changed;
}

void TTTOOL::Changed() {
  // Ends an edit: the selection goes in any case, but the main window is told only if something
  // was really stored since the last time.
  selectedCommand = -1;
  if (changed_ && view) view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
  changed_ = false;
}

TTH_COMMAND* TTTOOL::Selected() const {
  // The index is checked against the list at each call, because commands may have been removed
  // since it was set; a stale one gives null.
  return selectedCommand >= 0 && selectedCommand < interpreter.Count() ? interpreter.At(selectedCommand) : nullptr;
}

bool TTTOOL::HasCommandOfKinds(std::initializer_list<int> kinds) const {
  for (int i = 0; i < interpreter.Count(); i++)
    for (int k : kinds)
      if (interpreter.At(i)->type == k) return true;
  return false;
}

// Sets one point's delta for each size in the panel's range; value 0 removes it. The caller still
// has to store the program.
void TTTOOL::SetDelta(int direction, int value, int point, bool final) {
  if (point < 0 || !options) return;
  const int from = options->deltaFrom;
  // A range entered backwards shrinks to its first size: from 14 to 12 works on 14 alone.
  const int to = std::max(options->deltaFrom, options->deltaTo);
  // Deltas become one command per size; zero shifts go.
  TTH_COMMAND_LIST rewritten;
  // Each delta spanning several sizes is split first, so that the exact search below can find and
  // change one size without touching its neighbours. A shift of 3 over sizes 10 to 12 becomes
  // three commands, for 10, 11 and 12.
  for (auto& c : interpreter.commands) {
    if (!IsDelta(c->type)) {
      rewritten.push_back(std::move(c));
      continue;
    }
    if (c->p[1] == 0) continue;
    const int first = c->p[2], last = c->p[3];
    c->p[3] = first;
    // The values are copied out because the next line moves the command away, and c must not be
    // read after that.
    const int type = c->type, pt = c->p[0], shift = c->p[1];
    rewritten.push_back(std::move(c));
    for (int s = first + 1; s <= last; s++) {
      auto extra = interpreter.NewCommand(type);
      extra->p[0] = pt, extra->p[1] = shift, extra->p[2] = extra->p[3] = s;
      rewritten.push_back(std::move(extra));
    }
  }
  // Moving left empty entries in the old list, so it must be replaced here before anything
  // searches it.
  interpreter.commands = std::move(rewritten);
  // 20 and 22 are the horizontal middle and final kinds, and the vertical one follows each: a
  // vertical final delta is 22 + 1 = 23.
  const int type = (final ? 22 : 20) + (direction == 1 ? 0 : 1);
  for (int s = from; s <= to; s++) {
    // After the split a command covers just one size, so searching for s to s is exact. Value 0
    // with no command found changes nothing.
    const int at = interpreter.FindDelta(type, point, s, s);
    if (at >= 0) {
      if (value != 0)
        interpreter.At(at)->p[1] = value;
      else
        interpreter.Remove(at);
    } else if (value != 0) {
      auto c = interpreter.NewCommand(type);
      c->p[0] = point, c->p[1] = value, c->p[2] = c->p[3] = s;
      interpreter.Append(std::move(c));
    }
  }
}

void TTTOOL::HighlightCommand(int index) {
  if (index == highlightedCommand) return;
  highlightedCommand = index;
  if (view) view->Invalidate();
}

// With whole set, a delta disappears in all its sizes; otherwise only the panel's size range is
// cleared, through SetDelta with value 0. An index outside the list, such as -1 for "no row", is
// ignored. The caller reports the change with Changed.
void TTTOOL::DeleteCommand(int index, bool whole) {
  if (index < 0 || index >= interpreter.Count()) return;
  Announce(555);
  TTH_COMMAND* c = interpreter.At(index);
  if (!whole && IsDelta(c->type)) {
    const bool final = c->type == kTthFinalDeltaH || c->type == kTthFinalDeltaV;
    // SetDelta rebuilds the command list, so c is used only for the arguments and not afterwards.
    SetDelta(CommandHorizontal(c) ? 1 : 0, 0, c->p[0], final);
  } else {
    interpreter.Remove(index);
  }
  // The removal shifts the indices behind it, so the menu's index cannot be kept.
  menuCommand = -1;
  Store();
  SetPpem(-1, true, true);
  RefreshPreviewPanel();
}

int TTTOOL::FindNearestZone(const TTH_COMMAND* c, int* distance) {
  *distance = 1000000;
  if (!c || !view) return -1;
  // Searches the font's zones for the one closest to the height of the command's point, before
  // hinting. The answer counts bottom zones first and top zones after them; without any zone it is
  // -1 and the distance stays at 1000000.
  const int n = int(interpreter.unhintedPoints.size());
  const int p = c->p[0];
  int h = 0;
  // Coordinates are in 64ths of a pixel, zones in font units, so the height is converted. With
  // 1000 units per em at size 20, y = 640 is 10 pixels, which is 500 units; ceil(x - 0.5) rounds
  // to the nearest, halves downwards.
  if (p >= 0 && p < n - 2 && ppem_ > 0)
    h = int(std::ceil(double(interpreter.unhintedPoints[size_t(p)].y) / 64.0 * interpreter.upm / ppem_ - 0.5));
  int best = -1;
  const int nb = int(interpreter.fontBottomZones.size());
  auto consider = [&](int index, int low, int high) -> bool {
    // Each zone is widened by 2 units on both sides. For a zone from 700 to 710, height 712 counts
    // as inside and height 720 has a distance of 8.
    low -= 2, high += 2;
    if (h >= low && h <= high) {
      best = index;
      *distance = 0;
      return true;
    }
    const int gap = h < low ? low - h : h - high;
    // Strictly smaller, so that of two zones equally far away the first one found stays.
    if (gap < *distance) {
      *distance = gap;
      best = index;
    }
    return false;
  };
  // Bottom zones extend downwards from their position and top zones upwards, hence the different
  // bounds. A zone that contains the height ends the search at once.
  for (int i = 0; i < nb; i++) {
    const SHINT z = interpreter.fontBottomZones[size_t(i)];
    if (consider(i, z.position - z.width, z.position)) return best;
  }
  for (size_t i = 0; i < interpreter.fontTopZones.size(); i++) {
    const SHINT z = interpreter.fontTopZones[i];
    if (consider(nb + int(i), z.position, z.position + z.width)) return best;
  }
  return best;
}

void TTTOOL::ConvertDoubleLink(bool alignRightTop) {
  TTH_COMMAND* c = Selected();
  if (!c || (c->type != kTthDoubleLinkH && c->type != kTthDoubleLinkV)) return;
  // Replaces the selected double link by an alignment of one end and a single link from there to
  // the other. Direction, ends and stem are copied into locals, because the old command is
  // destroyed when the link takes its place.
  const bool horizontal = c->type == kTthDoubleLinkH;
  const TTH_POINT* a = interpreter.Unhinted(c->p[0]);
  const TTH_POINT* b = interpreter.Unhinted(c->p[1]);
  if (!a || !b) return;
  auto pixel = [](int32 v) { return int(std::ceil(double(v) / 64.0 - 0.5)); };
  const int ca = pixel(horizontal ? a->x : a->y), cb = pixel(horizontal ? b->x : b->y);
  Announce(556);
  int anchor = c->p[1], other = c->p[0];
  if (!alignRightTop && ca < cb) anchor = c->p[0], other = c->p[1];
  const int stem = c->p[2];
  const int at = selectedCommand;
  auto link = interpreter.NewCommand(horizontal ? kTthSingleLinkH : kTthSingleLinkV);
  // A negative fourth value means no alignment of the far end, as in the "Align to grid" command.
  // The horizontal link starts that way, the vertical one with kind 0.
  link->p[0] = anchor, link->p[1] = other, link->p[2] = stem, link->p[3] = horizontal ? -1 : 0;
  auto align = interpreter.NewCommand(horizontal ? kTthAlignH : kTthAlignV);
  align->p[0] = anchor, align->p[1] = alignmentKind;
  interpreter.commands[size_t(at)] = std::move(link);
  // Inserted at the same index, the alignment pushes the link one place back. It must come first,
  // since the link measures from the point it places.
  interpreter.commands.insert(interpreter.commands.begin() + at, std::move(align));
  Store();
}

void TTTOOL::RemoveForCurrentPpm() {
  TTH_COMMAND* c = Selected();
  if (!c || !IsDelta(c->type) || ppem_ < c->p[2] || ppem_ > c->p[3]) return;
  Announce(556);
  const int p = ppem_;
  // Takes the current size out of the delta's range. With a range of 10 to 14, size 10 leaves 11
  // to 14, size 14 leaves 10 to 13, and size 12 splits it into 10 to 11 and 13 to 14. A range of
  // one size goes altogether.
  if (c->p[2] == c->p[3]) {
    interpreter.Remove(selectedCommand);
  } else if (p == c->p[2]) {
    c->p[2] = p + 1;
  } else if (p == c->p[3]) {
    c->p[3] = p - 1;
  } else {
    auto upper = interpreter.NewCommand(c->type);
    // The upper part takes the old end of the range, so it has to be filled before the next line
    // shortens the original.
    upper->p[0] = c->p[0], upper->p[1] = c->p[1], upper->p[2] = p + 1, upper->p[3] = c->p[3];
    c->p[3] = p - 1;
    interpreter.commands.insert(interpreter.commands.begin() + selectedCommand, std::move(upper));
  }
  Store();
}

void TTTOOL::AttachToZone() {
  TTH_COMMAND* c = Selected();
  if (!c) return;
  // Works as a switch: a zone alignment turns back into a plain vertical one with the current
  // kind, and a plain vertical one is tied to its nearest zone.
  if (IsZoneAlign(c->type)) {
    auto align = interpreter.NewCommand(kTthAlignV);
    align->p[0] = c->p[0], align->p[1] = alignmentKind;
    interpreter.commands[size_t(selectedCommand)] = std::move(align);
    Store();
  } else if (c->type == kTthAlignV) {
    int distance = 0;
    const int zone = FindNearestZone(c, &distance);
    // The distance counts from the widened zone, so a limit of 10 reaches points up to 12 units
    // from the zone itself.
    if (zone < 0 || distance > 10) return;
    const int nb = int(interpreter.fontBottomZones.size());
    auto z = interpreter.NewCommand(zone < nb ? kTthAlignBottom : kTthAlignTop);
    // The command stores the index within its own list. With 3 bottom zones, a combined index of 5
    // is top zone 2.
    z->p[0] = c->p[0], z->p[1] = zone < nb ? zone : zone - nb;
    interpreter.commands[size_t(selectedCommand)] = std::move(z);
    Store();
  }
}

void TTTOOL::SetAlignment(int k) {
  TTH_COMMAND* c = Selected();
  const bool horizontal = TthToolState().direction == 1;
  if (!c) {
    // With no command selected, the menu's point gets a new alignment, unless a command of this
    // direction already moves it. The copy is used because OnExitMenuLoop clears menuPoint itself.
    if (menuPointCopy < 0 || interpreter.FindCommandMovingPoint(horizontal, -1, menuPointCopy) >= 0) return;
    Announce(555);
    auto a = interpreter.NewCommand(horizontal ? kTthAlignH : kTthAlignV);
    a->p[0] = menuPointCopy, a->p[1] = k;
    interpreter.Append(std::move(a));
  } else if (IsPointAlign(c->type)) {
    // The alignment kind sits in a different place per command: second value for a point
    // alignment, fourth for single links and interpolations, where the second is already taken by
    // a point.
    c->p[1] = k;
  } else if (IsSingleLink(c->type) || IsInterpolation(c->type)) {
    c->p[3] = k;
  } else {
    return;
  }
  Store();
}

void TTTOOL::ConvertHints() {
  Announce(555);
  // AutoHint may leave the interpreter at another size, so the tool's size is noted here and
  // restored at the end.
  const int before = ppem_;
  interpreter.AutoHint(view->glyph,
                       g_options ? g_options->exportSettings.TTHHintingOptions : 0xFF07);
  interpreter.NormalizeDeltas();
  Store();
  // The commands have been made anew, so old indices would name the wrong ones.
  ResetSelection();
  if (interpreter.ppem != before) SetPpem(before, false, true);
}

// ---------------------------------------------------------------------------
// Commands

void TTTOOL::ChooseMode(int id) {
  if (id == ID_TTH_BITMAP) {
    // The bitmap mode is a switch: choosing it again returns to the mode before it. From single
    // link, two clicks on the bitmap tool lead back to single link. The other modes simply replace
    // each other.
    if (mode == ID_TTH_BITMAP) {
      mode = previousMode;
    } else {
      previousMode = mode;
      mode = ID_TTH_BITMAP;
    }
  } else {
    mode = id;
  }
  if (preview && preview->View()->bitmapEditing != (mode == ID_TTH_BITMAP)) {
    preview->View()->bitmapEditing = mode == ID_TTH_BITMAP;
    preview->View()->update();
  }
  // Needed because the options preview chooses between bitmap and raster by the mode.
  RefreshOptionsPreview();
  view->Invalidate();
  SetCursor();
}

void TTTOOL::ChooseStem(int stem) {
  TTH_COMMAND* sel = Selected();
  // Storing is skipped if the link already has this stem; Changed still runs and drops the
  // selection.
  if (sel && IsLink(sel->type) && sel->p[2] != stem) {
    sel->p[2] = stem;
    Store();
  }
  Changed();
  SetPpem(-1, false, true);
}

void TTTOOL::ChooseMiddleDelta(int value) {
  TTH_COMMAND* sel = Selected();
  // The value goes to the first target that fits: the selected delta command, else the zone the
  // menu was opened on, else the menu's point over the panel's size range.
  if (sel && IsDelta(sel->type)) {
    sel->p[1] = value;
    Store();
  } else if (menuZone >= 0) {
    // Zone deltas belong to the font and not to the glyph's program, so the font is marked as
    // modified and there is nothing to store.
    view->font->ttinfo.SetZoneDelta(menuZone, ppem_, value);
    view->font->modified = 1;
  } else {
    SetDelta(TthToolState().direction, value, menuPointCopy, false);
    Store();
  }
  Changed();
  SetPpem(-1, true, true);
}

void TTTOOL::ChooseFinalDelta(int value) {
  SetDelta(TthToolState().direction, value, menuPointCopy, true);
  Store();
  Changed();
  SetPpem(-1, true, true);
}

void TTTOOL::ProgramEdited() {
  // The usual end of an edit, after Store: run and redraw the program, bring the preview panel
  // along, then report the change and drop the selection.
  SetPpem(-1, true, true);
  RefreshPreviewPanel();
  Changed();
}

// Reset program, Reset deltas and Remove horizontal or vertical commands:
// false when the program has none to remove.
bool TTTOOL::RemoveCommands(int id) {
  // Each case first makes sure there is something to remove and only then announces the edit, so
  // that a command without effect makes no Undo step. The default case treats an id other than the
  // horizontal one as vertical.
  switch (id) {
    case ID_TTH_RESET_PROGRAM:
    case ID_TTH_RESET_FROM_PANEL:
      if (interpreter.Count() == 0) return false;
      Announce(555);
      interpreter.Clear();
      ResetSelection();
      Store();
      return true;
    case ID_TTH_RESET_FINAL_DELTAS:
      if (!HasCommandOfKinds({kTthFinalDeltaH, kTthFinalDeltaV})) return false;
      Announce(555);
      interpreter.RemoveFinalDeltas();
      break;
    case ID_TTH_RESET_DELTAS:
      if (!HasCommandOfKinds({kTthMiddleDeltaH, kTthMiddleDeltaV, kTthFinalDeltaH, kTthFinalDeltaV})) return false;
      Announce(555);
      interpreter.RemoveAllDeltas();
      break;
    default: {
      const bool h = id == ID_TTH_REMOVE_H_COMMANDS;
      if (!HasCommandsOfDirection(h)) return false;
      Announce(555);
      interpreter.RemoveCommandsByDirection(h);
      break;
    }
  }
  Store();
  ResetSelection();
  return true;
}

bool TTTOOL::HasCommandsOfDirection(bool horizontal) const {
  for (int i = 0; i < interpreter.Count(); i++)
    if (CommandHorizontal(interpreter.At(i)) == horizontal) return true;
  return false;
}

bool TTTOOL::CanConvertHints() const {
  const GLYPH* g = view->glyph;
  return !g->HasOpenContour() && g->HasData(GLYPH::kDataHints | GLYPH::kDataLinks);
}

void TTTOOL::SelectStem() {
  TTH_COMMAND* sel = Selected();
  if (!sel || !IsLink(sel->type)) return;
  // A stem chosen in the panel wins over the search by the link's two points. If the search finds
  // none, the link keeps what it has.
  const int stem =
      stemChoice >= 0 ? stemChoice : interpreter.FindStemForPoints(CommandHorizontal(sel), sel->p[0], sel->p[1]);
  if (stem >= 0 && stem != sel->p[2]) {
    sel->p[2] = stem;
    Store();
  }
}

bool TTTOOL::DeleteZoneDeltas(bool all) {
  // Works on the font's table, not on the glyph's program, hence the modified mark in place of a
  // store. False tells the caller that nothing changed and no refresh is needed.
  EXARRAY<TTINFO_ZONEDELTA>& deltas = view->font->ttinfo.zoneDeltas;
  if (all) {
    if (deltas.count == 0) return false;
    deltas.count = 0;
  } else {
    if (menuZoneDelta < 0 || menuZoneDelta >= deltas.count) return false;
    deltas.RemoveAt(menuZoneDelta, 1, false);
    // The index named the entry just removed; kept, it would point to the next one.
    menuZoneDelta = -1;
  }
  view->font->modified = 1;
  return true;
}

void TTTOOL::ImportBitmaps() {
  GLYPH* g = view->glyph;
  const QString path =
      QFileDialog::getOpenFileName(view, QString(), QString(), QStringLiteral("TrueType fonts (*.ttf)"));
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  TT_IMPORT import(path.toLocal8Bit().constData());
  int changed = 0;
  if (viewinput::KeyDown(VK_CONTROL)) {
    // Every glyph of the font takes the file's bitmaps.
    changed = import.ImportBitmaps(view->font, false);
  } else {
    // The glyph alone: the file's bitmaps of its characters, through a
    // font that holds a copy of its code points only. The import never
    // fills glyph 0 (.notdef), so the copy goes second.
    FONT scratch(true);
    // The scratch font gets the copy, while this pointer stays usable until the end of the block.
    // The bitmaps are moved out of it before the scratch font goes.
    auto* copy = new GLYPH(1);
    for (int i = 0; i < g->GetUnicodeCount(); i++) copy->AddUnicode(g->GetUnicode(i));
    *scratch.glyphs->At(0) = new GLYPH(1);
    *scratch.glyphs->At(1) = copy;
    // The glyph slots were filled directly, so an index made earlier would not know them.
    scratch.ClearNameIndex();
    changed = import.ImportBitmaps(&scratch, false);
    if (changed && !copy->bitmaps.empty()) {
      // Announced only once the file is known to hold a bitmap for this glyph, and still before
      // the glyph's own list is touched.
      Announce(555);
      for (IMAGESLOT& slot : copy->bitmaps) {
        // A size has one bitmap, so an existing one makes way for the imported one. Sizes the file
        // does not have remain as they are.
        const int at = g->FindBitmap(slot.size);
        if (at >= 0) g->bitmaps.erase(g->bitmaps.begin() + at);
        g->bitmaps.push_back(std::move(slot));
      }
    } else {
      changed = 0;
    }
  }
  if (!changed) return;
  view->Invalidate();
  RefreshOptionsPreview();
  // Sent directly, since changed_ follows the program and the bitmaps are not part of it. The
  // index is -1 in place of one glyph, as the import with Ctrl held can touch many.
  view->SendToMain(UM_GLYPHCHANGED, WParam(-1), PtrParam(view));
}

bool TTTOOL::RemoveBitmap() {
  GLYPH* g = view->glyph;
  const int at = g->FindBitmap(ppem_);
  if (at < 0) return false;
  Announce(555);
  g->bitmaps.erase(g->bitmaps.begin() + at);
  // Set by hand: Store compares program bytes only and would not notice a removed bitmap. The
  // caller's ProgramEdited then sends the message.
  changed_ = true;
  RefreshOptionsPreview();
  RefreshPreviewPanel();
  return true;
}

// A size from the bar or the preview panel, shown in the options panel.
void TTTOOL::SetPpemShown(int ppem) {
  SetPpemFromUser(ppem);
  if (options) {
    // Shows the size in force, which may differ from the argument after clamping.
    options->sizeText = QString::number(ppem_);
    options->SetDlgItemText(CTTH_Options::kSize, options->sizeText);
  }
}

void TTTOOL::ToggleView(int* flag) {
  *flag = !*flag;
  view->Invalidate();
}

// The command the context menu was opened on, else the selected one.
const TTH_COMMAND* TTTOOL::MenuCommand() const {
  // An index outside the list falls through to the selection. The tables use this to enable and
  // check items, while their handlers act on the selected command.
  if (menuCommand >= 0 && menuCommand < interpreter.Count()) return interpreter.At(menuCommand);
  return Selected();
}

namespace {

using TT = TTTOOL;

int Checked(bool on) { return on ? 1 : 0; }
// A menu of the point or zone under the mouse.
bool HasMenuTarget(const TT& t) { return t.menuZone >= 0 || t.menuPoint >= 0 || t.menuPointCopy >= 0; }

}  // namespace

// Modes, stems and deltas.
const CommandTable<TTTOOL>& TTTOOL::ChoiceCommands() {
  // A row holds the ids, the handler, the test that enables it and the test that checks it; a null
  // in the third place means the row has no enabling test of its own.
  static const CommandTable<TT> table = {
      {CommandIds::Matching([](int id) { return FindMode(id) != nullptr; }), [](TT& t, int id) { t.ChooseMode(id); },
       nullptr, [](TT& t, int id) { return Checked(t.mode == id); }},
      {CommandIds::Range(kStemFirst, kStemLast), [](TT& t, int id) { t.ChooseStem(id - kStemFirst); }, nullptr,
       [](TT& t, int id) {
         // The stem index is the distance from the first id, so 40705 is stem 5 and the range has
         // room for 200 stems.
         const TTH_COMMAND* sel = t.MenuCommand();
         return Checked(sel && IsLink(sel->type) && sel->p[2] == id - kStemFirst);
       }},
      {CommandIds::Range(kMiddleFirst, kMiddleLast), [](TT& t, int id) { t.ChooseMiddleDelta(MiddleDeltaValue(id)); },
       [](TT& t, int) {
         const TTH_COMMAND* sel = t.MenuCommand();
         return (sel && IsDelta(sel->type)) || HasMenuTarget(t);
       },
       [](TT& t, int id) {
         const TTH_COMMAND* sel = t.MenuCommand();
         return Checked(sel && IsDelta(sel->type) && sel->p[1] == MiddleDeltaValue(id));
       }},
      {CommandIds::Range(kFinalFirst, kFinalLast),
       [](TT& t, int id) {
         // The range includes ids without an item; those set no delta and merely finish a pending
         // change.
         if (FinalDeltaValue(id) != 0)
           t.ChooseFinalDelta(FinalDeltaValue(id));
         else
           t.Changed();
       },
       [](TT& t, int id) { return FinalDeltaValue(id) != 0 && HasMenuTarget(t); }},
  };
  return table;
}

// The bar and the view.
const CommandTable<TTTOOL>& TTTOOL::DisplayCommands() {
  // Vertical and horizontal share one action, a switch of direction. Each is enabled only while
  // the other is active, so choosing the active one cannot flip it.
  static const CommandTable<TT> table = {
      {ID_TOOL_OK, [](TT& t, int) { t.Apply(); }},
      {ID_TOOL_CANCEL, [](TT& t, int) { t.Cancel(); }},
      {ID_TTH_IMAGE,
       [](TT& t, int) {
         t.resultingImage = !t.resultingImage;
         // Ctrl is looked at only when the image is switched on; switching it off leaves the pixel
         // shape as it was.
         if (t.resultingImage) t.squarePixels = viewinput::KeyDown(0x11) ? 1 : 0;
         t.view->Invalidate();
       },
       nullptr, [](TT& t, int) { return t.resultingImage; }},
      {ID_TTH_PROGRAM,
       [](TT& t, int) {
         if (t.programFrame) t.programFrame->setVisible(!t.programFrame->isVisible());
       },
       nullptr, [](TT& t, int) { return Checked(t.programFrame && t.programFrame->isVisible()); }},
      {ID_TTH_GRID, [](TT& t, int) { t.ToggleView(&t.gridLines); }, nullptr, [](TT& t, int) { return t.gridLines; }},
      {ID_TTH_CENTERS, [](TT& t, int) { t.ToggleView(&t.pixelCenters); }, nullptr,
       [](TT& t, int) { return t.pixelCenters; }},
      {ID_TTH_NUMBERS, [](TT& t, int) { t.ToggleView(&t.pointNumbers); }, nullptr,
       [](TT& t, int) { return t.pointNumbers; }},
      {ID_TTH_OUTLINE, [](TT& t, int) { t.ToggleView(&t.hintedOutline); }, nullptr,
       [](TT& t, int) { return t.hintedOutline; }},
      {ID_TTH_PREVIEW,
       [](TT& t, int) {
         if (!t.previewFrame) return;
         t.previewFrame->setVisible(!t.previewFrame->isVisible());
         if (t.previewFrame->isVisible()) t.RefreshPreviewPanel();
       },
       nullptr, [](TT& t, int) { return Checked(t.previewFrame && t.previewFrame->isVisible()); }},
      {ID_TTH_VERTICAL, [](TT& t, int) { t.SetDirection(TthToolState().direction == 1 ? 0 : 1); },
       [](TT&, int) { return TthToolState().direction == 1; },
       [](TT&, int) { return Checked(TthToolState().direction != 1); }},
      {ID_TTH_HORIZONTAL, [](TT& t, int) { t.SetDirection(TthToolState().direction == 1 ? 0 : 1); },
       [](TT&, int) { return TthToolState().direction != 1; },
       [](TT&, int) { return Checked(TthToolState().direction == 1); }},
      {kHighlightDiff, [](TT& t, int) { t.ToggleView(&TthToolState().highlightDifferences); }, nullptr,
       [](TT&, int) { return TthToolState().highlightDifferences; }},
      {ID_TTH_OPTIONS,
       [](TT& t, int) {
         CTTH_Autohint dialog(t.view);
         dialog.DoModalOnOptions();
       }},
  };
  return table;
}

// Edits of the program: the raster and the preview follow.
const CommandTable<TTTOOL>& TTTOOL::EditCommands() {
  // Handlers here change and store the program first and call ProgramEdited after that, since the
  // redraw has to show the new commands. The enabling tests mostly repeat the conditions under
  // which the handler does something.
  static const CommandTable<TT> table = {
      {ID_TTH_RESET_PROGRAM, [](TT& t, int id) { if (t.RemoveCommands(id)) t.ProgramEdited(); },
       [](TT& t, int) { return t.interpreter.Count() > 0; }},
      {ID_TTH_RESET_FROM_PANEL, [](TT& t, int id) { if (t.RemoveCommands(id)) t.ProgramEdited(); },
       [](TT& t, int) { return t.interpreter.Count() > 0; }},
      {ID_TTH_RESET_FINAL_DELTAS, [](TT& t, int id) { if (t.RemoveCommands(id)) t.ProgramEdited(); },
       [](TT& t, int) { return t.HasCommandOfKinds({kTthFinalDeltaH, kTthFinalDeltaV}); }},
      {ID_TTH_RESET_DELTAS, [](TT& t, int id) { if (t.RemoveCommands(id)) t.ProgramEdited(); },
       [](TT& t, int) {
         return t.HasCommandOfKinds({kTthMiddleDeltaH, kTthMiddleDeltaV, kTthFinalDeltaH, kTthFinalDeltaV});
       }},
      {ID_TTH_REMOVE_H_COMMANDS, [](TT& t, int id) { if (t.RemoveCommands(id)) t.ProgramEdited(); },
       [](TT& t, int) { return t.HasCommandsOfDirection(true); }},
      {ID_TTH_REMOVE_V_COMMANDS, [](TT& t, int id) { if (t.RemoveCommands(id)) t.ProgramEdited(); },
       [](TT& t, int) { return t.HasCommandsOfDirection(false); }},
      {ID_TTH_HINTS_TO_COMMANDS,
       [](TT& t, int) {
         if (!t.CanConvertHints()) return;
         t.ConvertHints();
         t.ProgramEdited();
       },
       [](TT& t, int) { return t.CanConvertHints(); }},
      {kDeleteCommand,
       [](TT& t, int) {
         // DeleteCommand has already stored and redrawn, so only the report is left to do.
         t.DeleteCommand(t.selectedCommand, true);
         t.Changed();
       },
       [](TT& t, int) { return t.MenuCommand() != nullptr; }},
      {kSelectStem,
       [](TT& t, int) {
         t.SelectStem();
         t.ProgramEdited();
       },
       [](TT& t, int) {
         const TTH_COMMAND* sel = t.MenuCommand();
         return sel && IsLink(sel->type) &&
                (t.stemChoice >= 0 ||
                 t.interpreter.FindStemForPoints(CommandHorizontal(sel), sel->p[0], sel->p[1]) >= 0);
       }},
      {kRoundDistance,
       [](TT& t, int) {
         if (TTH_COMMAND* sel = t.Selected(); sel && IsSingleLink(sel->type)) {
           // The third value of a link is a stem index from 0 up, -2 for rounding without a stem,
           // or -1 for no rounding. The switch turns -1 into -2 and anything else into -1, so a
           // link with stem 4 loses the stem.
           sel->p[2] = sel->p[2] == -1 ? -2 : -1;
           t.Store();
         }
         t.ProgramEdited();
       },
       [](TT& t, int) {
         const TTH_COMMAND* sel = t.MenuCommand();
         return sel && IsSingleLink(sel->type);
       },
       [](TT& t, int) {
         const TTH_COMMAND* sel = t.MenuCommand();
         return Checked(sel && (sel->p[2] == -2 || sel->p[2] >= 0));
       }},
      {kAlignToGrid,
       [](TT& t, int) {
         if (TTH_COMMAND* sel = t.Selected(); sel && (IsSingleLink(sel->type) || IsInterpolation(sel->type))) {
           // A negative fourth value means no alignment, so switching on puts in the kind
           // currently chosen in the options panel.
           sel->p[3] = sel->p[3] < 0 ? t.alignmentKind : -1;
           t.Store();
         }
         t.ProgramEdited();
       },
       [](TT& t, int) {
         const TTH_COMMAND* sel = t.MenuCommand();
         return sel && (IsSingleLink(sel->type) || IsInterpolation(sel->type));
       },
       [](TT& t, int) {
         const TTH_COMMAND* sel = t.MenuCommand();
         return Checked(sel && (IsSingleLink(sel->type) || IsInterpolation(sel->type)) && sel->p[3] >= 0);
       }},
      {kNoStem,
       [](TT& t, int) {
         if (TTH_COMMAND* sel = t.Selected(); sel && IsLink(sel->type) && sel->p[2] != -2) {
           sel->p[2] = -2;
           t.Store();
         }
         t.ProgramEdited();
       },
       nullptr,
       [](TT& t, int) {
         const TTH_COMMAND* sel = t.MenuCommand();
         return Checked(sel && IsLink(sel->type) && sel->p[2] == -2);
       }},
      {kDeleteZoneDeltas, [](TT& t, int) { if (t.DeleteZoneDeltas(true)) t.ProgramEdited(); },
       [](TT& t, int) { return t.view->font->ttinfo.zoneDeltas.count > 0; }},
      {kDeleteZoneDelta, [](TT& t, int) { if (t.DeleteZoneDeltas(false)) t.ProgramEdited(); },
       [](TT& t, int) { return t.menuZoneDelta >= 0; }},
      {kAttachToZone,
       [](TT& t, int) {
         t.AttachToZone();
         t.ProgramEdited();
       },
       [](TT& t, int) {
         const TTH_COMMAND* sel = t.MenuCommand();
         if (!sel) return false;
         // A zone alignment can always be detached; a plain one needs a zone within the same limit
         // of 10 that AttachToZone applies, so both places must change together.
         if (IsZoneAlign(sel->type)) return true;
         int distance = 0;
         return sel->type == kTthAlignV && t.FindNearestZone(sel, &distance) >= 0 && distance <= 10;
       },
       [](TT& t, int) {
         const TTH_COMMAND* sel = t.MenuCommand();
         return Checked(sel && IsZoneAlign(sel->type));
       }},
      {CommandIds::Range(kAlignKind0, kAlignKind4),
       [](TT& t, int id) {
         // Id 40343 gives kind 2, the right or top edge; the ids must keep the order of the kinds.
         t.SetAlignment(id - kAlignKind0);
         t.ProgramEdited();
       },
       [](TT& t, int) {
         const TTH_COMMAND* sel = t.MenuCommand();
         if (sel) return IsPointAlign(sel->type) || IsSingleLink(sel->type) || IsInterpolation(sel->type);
         // While the menu is open menuPoint is set; after it closes only the copy remains. A point
         // already moved by a command cannot take a new alignment.
         const int p = t.menuPoint >= 0 ? t.menuPoint : t.menuPointCopy;
         return p >= 0 && t.interpreter.FindCommandMovingPoint(TthToolState().direction == 1, -1, p) < 0;
       },
       [](TT& t, int id) {
         const TTH_COMMAND* sel = t.MenuCommand();
         if (sel && IsPointAlign(sel->type)) return Checked(sel->p[1] == id - kAlignKind0);
         if (sel && (IsSingleLink(sel->type) || IsInterpolation(sel->type)))
           return Checked(sel->p[3] == id - kAlignKind0);
         return 0;
       }},
      {kAlignRightTop,
       [](TT& t, int) {
         t.ConvertDoubleLink(true);
         t.ProgramEdited();
       }},
      {kAlignLeftBottom,
       [](TT& t, int) {
         t.ConvertDoubleLink(false);
         t.ProgramEdited();
       }},
      {kRemoveForPpem,
       [](TT& t, int) {
         t.RemoveForCurrentPpm();
         t.ProgramEdited();
       },
       [](TT& t, int) {
         // Both ends of the range count, as in RemoveForCurrentPpm, which does nothing outside it.
         const TTH_COMMAND* sel = t.MenuCommand();
         return sel && IsDelta(sel->type) && t.ppem_ >= sel->p[2] && t.ppem_ <= sel->p[3];
       }},
  };
  return table;
}

// Bitmaps and sizes, and what the panels report.
const CommandTable<TTTOOL>& TTTOOL::PanelCommands() {
  // The panels send a bare command id, and the handler fetches the value from the panel's fields.
  // A panel must therefore set its fields before it sends the id.
  static const CommandTable<TT> table = {
      {kImportBitmaps, [](TT& t, int) { t.ImportBitmaps(); }},
      {ID_TTH_REMOVE_BITMAP, [](TT& t, int) { if (t.RemoveBitmap()) t.ProgramEdited(); },
       [](TT& t, int) { return t.view->glyph->FindBitmap(t.ppem_) >= 0; }},
      {ID_TTH_GENERATE_BITMAP,
       [](TT& t, int) {
         t.GenerateBitmap();
         t.ProgramEdited();
       }},
      {ID_TTH_PPM_UP, [](TT& t, int) { t.SetPpemShown(std::min(t.ppem_ + 1, kMaxPpem)); }},
      {ID_TTH_PPM_DOWN, [](TT& t, int) { t.SetPpemShown(std::max(t.ppem_ - 1, kMinPpem)); }},
      {ID_TTH_SIZE_CHOSEN,
       [](TT& t, int) {
         if (const int s = t.preview ? t.preview->View()->chosenSize : -1; s >= 0) t.SetPpemShown(s);
       }},
      {ID_TTH_PREVIEW_SIZE,
       [](TT& t, int) {
         if (const int s = t.preview ? t.preview->View()->chosenSize : -1; s >= 0) t.SetPpemShown(s);
       }},

      {ID_TTH_DELETE_FROM_PANEL,
       [](TT& t, int) {
         // Without a panel the index is -1, which DeleteCommand ignores.
         t.DeleteCommand(t.program ? t.program->selectedRow : -1, true);
         t.Changed();
       }},
      {ID_TTH_UPDATE_PREVIEW,
       [](TT& t, int) {
         t.SetPpem(-1, true, false);
         t.RefreshPreviewPanel();
       }},
      {ID_TTH_COMMAND_EDITED,
       [](TT& t, int) {
         // The glyph keeps its old program until Store, so announcing here still comes in time for
         // Undo, though the command itself was edited in the panel.
         t.Announce(555);
         t.Store();
         t.SetPpem(-1, true, true);
         t.RefreshPreviewPanel();
         t.changed_ = false;
       }},
      {ID_TTH_HIGHLIGHT, [](TT& t, int) { t.HighlightCommand(t.program ? t.program->highlighted : -1); }},
      {ID_TTH_STEMS_CLOSED,
       [](TT& t, int) {
         // Links name stems by index, so after the stem dialog the font is set again first, then
         // the list is refilled and the program read back from the glyph.
         t.interpreter.SetFont(t.view->font);
         t.FillStemList();
         t.interpreter.LoadFromGlyph(t.view->glyph);
         t.SetPpem(-1, false, true);
         t.view->Invalidate();
       }},
      {ID_TTH_ROUNDING_CHANGED,
       [](TT& t, int) {
         if (!t.options) return;
         t.alignmentKind = t.options->roundPosition;
         t.destinationAlignment = t.options->roundDestination;
         t.distanceRounding = t.options->roundDistance;
       }},
      {ID_TTH_SIZE_CHANGED,
       [](TT& t, int) {
         if (!t.options) return;
         const std::string text = t.options->sizeText.trimmed().toStdString();
         int n = 0;
         // Takes the leading number, so "14 ppm" gives 14, and text without a number changes
         // nothing. SetPpemFromUser clamps the result, for example 1 to 2.
         if (std::sscanf(text.c_str(), "%d", &n) == 1) t.SetPpemFromUser(n);
       }},
      {ID_TTH_STEM_CHOICE,
       [](TT& t, int) {
         // The reverse of the mapping in FillStemList: choice 0 becomes -2, choice 1 becomes -1,
         // and choice 2 the index of the stem.
         if (t.options)
           t.stemChoice = t.options->stemChoice == 0 ? -2 : t.options->stemChoice == 1 ? -1 : t.options->stemIndex;
       }},
  };
  return table;
}

const CommandTable<TTTOOL>& TTTOOL::Commands() {
  // The four tables are built at the first call, each inside its own function, so the join does
  // not depend on the order in which static objects are set up.
  static const CommandTable<TT> table =
      CommandTable<TT>::Join({&ChoiceCommands(), &DisplayCommands(), &EditCommands(), &PanelCommands()});
  return table;
}

void TTTOOL::OnCommand(int id, int) {
  // The handlers use the view, its glyph and its font without testing them, so this check must
  // stay in front of the table. An id the table does not know still finishes a pending change.
  if (!view || !view->glyph || !view->font) return;
  if (!Commands().Run(*this, id)) Changed();
}

void TTTOOL::UpdateStackCommand(int id, int* enable, int* check) { UpdateToolCommand(id, enable, check); }

void TTTOOL::UpdateToolCommand(int id, int* enable, int* check) {
  *enable = 0;
  *check = 0;
  if (!view || !view->glyph || !view->font) return;
  // An id without a row is left to IsToolCommand, which decides whether it is enabled.
  if (!Commands().State(*this, id, enable, check)) *enable = IsToolCommand(id);
}

// ---------------------------------------------------------------------------
// The rest of the tool interface

void TTTOOL::OnGlyphChanging(int) {
  GLYPH* g = view ? view->glyph : nullptr;
  // Last chance to save the program before the glyph goes. It is skipped when OnSuspend has
  // already stored it or Cancel has ruled it out, and for a glyph that has no program.
  if (!storedOnSuspend && g && g->HasData(GLYPH::kDataTTProgram)) interpreter.StoreProgram(g);
  RemovePreviewFont();
  // The interpreter is attached to the old glyph, so it is emptied before that changes; Activate
  // fills it again.
  interpreter.Clear();
}

void TTTOOL::OnGlyphChanged() { Activate(); }

void TTTOOL::OnGlyphModified() {
  // The answer is tested first, because a refused glyph has already finished the tool.
  if (Activate() && view) view->Invalidate();
}

void TTTOOL::OnFrameActivate(int active) {
  if (optionsFrame) optionsFrame->setVisible(active != 0);
  if (programFrame) {
    // The visibility has to be noted before the frame is hidden. A panel the user closed thus
    // stays closed when the window becomes active again, and an open one comes back.
    if (!active) programShown = programFrame->isVisible();
    programFrame->setVisible(active && programShown);
  }
  if (previewFrame) {
    if (!active) previewShown = previewFrame->isVisible();
    previewFrame->setVisible(active && previewShown);
  }
  if (toolbar) toolbar->setVisible(active != 0);
  if (parent) parent->OnFrameActivate(active);
}

void TTTOOL::OnSuspend() {
  GLYPH* g = view ? view->glyph : nullptr;
  // Stores the program and sets the flag, so that a following OnGlyphChanging does not write it a
  // second time.
  if (g && g->HasData(GLYPH::kDataTTProgram)) interpreter.StoreProgram(g);
  storedOnSuspend = 1;
}

void TTTOOL::LoadCursor() { SetCursor(); }

void TTTOOL::SetCursor() {
  const Mode* m = FindMode(mode);
  UseCursor(m ? m->cursor : 20020);
  RefreshCursor();
}

void TTTOOL::Apply() { Finish(); }

void TTTOOL::Cancel() {
  // Keeps OnGlyphChanging from storing the interpreter's program while the tool closes.
  storedOnSuspend = 1;
  Finish();
}

void TTTOOL::ShowContextMenu(int x, int y) {
  if (!view) return;
  CONTEXTMENUREQUEST request;
  request.x = x;
  request.y = y;
  request.submenu = 0;
  request.menuId = kContextMenuId;
  // The request lives on this stack frame, so it must be sent and not posted: the pointer is good
  // only until this method returns.
  view->SendToFrame(UM_TOOLREQUEST, FRAMEREQUEST_CONTEXTMENU, PtrParam(&request));
}

void TTTOOL::OnExitMenuLoop() {
  // The mark needs the point's index, so it is drawn before the index is cleared. menuPointCopy is
  // left alone, for the command chosen from the menu.
  if (menuPoint >= 0 && view) DrawPointMark(nullptr, menuPoint);
  menuPoint = -1;
  menuCommand = -1;
}


// ---------------------------------------------------------------------------

void RegisterTrueTypeHintingTool() {
  RegisterResources();
  RegisterGlyphTool(GlyphTool::TrueTypeHinting, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    // The view owns the tool from here on and t is only borrowed. After a failed Activate it has
    // been finished, so null is returned in place of the pointer.
    auto* t = v->PushTool(std::make_unique<TTTOOL>(v, p));
    if (!t) return nullptr;
    // A refused glyph ends the tool at once.
    if (!t->Activate()) return nullptr;
    return t;
  });
}
