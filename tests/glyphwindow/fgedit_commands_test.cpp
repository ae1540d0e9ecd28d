// The glyph window's behaviour beyond opening: scroll bars, context menu
// operations and macros, model notices, layer/lock/snap and mark commands,
// tools and their routing, the main frame's undo request, the status panes,
// bars and their stored places, the meter panel, drops, weights and the
// master list. The main frame's messages are watched by a window put in its
// place that passes them on.
#include <QScreen>
#include <QCursor>
#include <QLabel>
#include <QStatusBar>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <set>
#include <cmath>
#include <functional>
#include <string>

#include "app/test_app.h"
#include "dialogs/tthstemsdlg.h"
#include "glyphwindow/dialogbar.h"
#include "glyphwindow/glyphsbar.h"
#include "glyphwindow/rulers.h"
#include "glyphwindow/tools/handtool.h"
#include "glyphwindow/tools/tthpanels.h"
#include "glyphwindow/viewinput.h"
#include "model/glyphhints.h"
#include "model/options.h"
#include "model/strings.h"
#include "model/undostore.h"
#include "model/weightvector.h"
#include "platform/commandids.h"
#include "support/scoped_hooks.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "tests/support/scoped_hooks.h"
#include "ui/desktop/dataexchange.h"
#include "ui/desktop/dialog_units.h"
#include "ui/msgdlg.h"
#include "ui/paint/paint_resources.h"
#include "ui/strings.h"

namespace {

struct Msg {
  uint32_t id;
  WParam w;
  LParam l;
};

// Stands in for the main window: records, then passes every message on.
class MainSpy : public QWidget, public MessageTarget {
 public:
  explicit MainSpy(QWidget* real) : real_(real) {}
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    log.push_back({id, w, l});
    return win::SendMessage(real_, id, w, l);
  }
  std::vector<Msg> Of(uint32_t id) const {
    std::vector<Msg> out;
    for (const Msg& m : log)
      if (m.id == id) out.push_back(m);
    return out;
  }
  std::vector<Msg> log;

 private:
  QWidget* real_;
};

class LogTool : public TOOL {
 public:
  LogTool(CEditWnd* v, TOOL* p, std::vector<std::string>* log, int k = 0) : TOOL(v, p), log_(log) { kind = k; }
  void OnToolCommand(int id, int) override { log_->push_back("tool " + std::to_string(id)); }
  void OnCommand(int id, int) override { log_->push_back("command " + std::to_string(id)); }
  void Cancel() override { log_->push_back("cancel"); }
  void Nudge(int dx, int dy, int) override { log_->push_back("nudge " + std::to_string(dx) + "," + std::to_string(dy)); }
  void OnGlyphChanging(int) override { log_->push_back("changing"); }
  void OnGlyphChanged() override { log_->push_back("changed"); }
  void OnGlyphModified() override { log_->push_back("modified"); }
  void OnMasterChanged() override { log_->push_back("master"); }
  void OnInstanceChanged() override { log_->push_back("instance"); }
  void OnExitMenuLoop() override { log_->push_back("menu closed"); }
  void UpdateToolCommand(int id, int* enable, int* check) override { *enable = id == 40123; }
  int GetHelpStringId() override { return helpId; }
  void GetStatusText(char* text, int size) override { std::snprintf(text, size_t(size), "%s", status); }
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override {
    *x = 12;
    *y = 34;
    std::snprintf(xText, 128, "angle 45");
    std::snprintf(yText, 128, "len 9");
    return coordinates;
  }
  int coordinates = TOOL::kCoordX | TOOL::kCoordY;
  int helpId = 0;
  const char* status = "";

 private:
  std::vector<std::string>* log_;
};

class GlyphWindowCommands : public GlyphWindowFixture {
 protected:
  void SetUp() override {
    GlyphWindowFixture::SetUp();
    spy = std::make_unique<MainSpy>(frame);
  }
  void TearDown() override {
    if (MainWindow() == spy.get()) SetMainWindow(frame);
    GlyphWindowFixture::TearDown();
  }
  void Spy() {
    spy->log.clear();
    SetMainWindow(spy.get());
  }
  void Unspy() { SetMainWindow(frame); }
  std::unique_ptr<MainSpy> spy;
};

TEST_F(GlyphWindowCommands, ScrollBarsFollowTheGlyphAndItsBackgroundImage) {
  const int font = AddFont();
  GLYPH* g = g_fontList.GetFont(font)->GetGlyph(0);
  g->image.Create(64, 64);
  g->imageRect.xmin = -200;
  g->imageRect.ymin = -300;
  g->imageRect.xmax = 900;
  g->imageRect.ymax = 1000;
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  w->OnCommand(ID_ZOOM_1_1);  // 1:1
  SCREENMAP* map = w->view->map.get();
  const GRECT c = w->view->ClientRect();
  const int cw = c.right - c.left, ch = c.bottom - c.top;
  // The box is the image's: it holds the outline and the metrics.
  EXPECT_EQ(w->hMin, -200 - cw);
  EXPECT_EQ(w->hMax, 900);
  EXPECT_EQ(w->hLineStep, std::max(1, (900 + 200 + cw) / 100));
  EXPECT_EQ(w->hPageStep, std::max(10, (900 + 200 + cw) / 20));
  EXPECT_EQ(w->hPos, -map->originX);
  EXPECT_EQ(w->vMin, -300 - ch);
  EXPECT_EQ(w->vMax, 1000);
  EXPECT_EQ(w->vLineStep, std::max(1, (1000 + 300 + ch) / 100));
  EXPECT_EQ(w->vPos, -map->originY + 1000);
  EXPECT_EQ(w->hScroll->minimum(), w->hMin);
  EXPECT_EQ(w->hScroll->maximum(), w->hMax);
  EXPECT_EQ(w->hScroll->value(), w->hPos);
  EXPECT_TRUE(w->hScroll->isEnabled());
  // A line step moves the origin by the step in pixels and repaints the
  // ruler along it.
  w->hRuler->UpdateWindow();
  const int x0 = map->originX;
  w->hScroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(map->originX, x0 - w->hLineStep);
  EXPECT_EQ(w->hPos, -x0 + w->hLineStep);
  EXPECT_FALSE(w->hRuler->InvalidRegion().isEmpty());
  const int y0 = map->originY;
  win::SendMessage(w, WM_VSCROLL, SBC_LINEDOWN, 0);
  EXPECT_EQ(map->originY, y0 - w->vLineStep);
  // At the end of the range a line click does nothing.
  win::SendMessage(w, WM_HSCROLL, SBC_BOTTOM, 0);
  EXPECT_EQ(w->hPos, w->hMax);
  const int atEnd = map->originX;
  w->hScroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(map->originX, atEnd);
  // Near the end a page click moves by the whole page, past the range.
  win::SendMessage(w, WM_HSCROLL, SBC_THUMBTRACK | (uint32(uint16(int16(w->hMax - 5))) << 16), 0);
  EXPECT_EQ(w->hPos, w->hMax - 5);
  const int nearEnd = map->originX;
  w->hScroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(w->hPos, w->hMax - 5 + w->hPageStep);
  EXPECT_EQ(map->originX, nearEnd - w->hPageStep);
  // Without a glyph both bars are off with empty ranges.
  win::SendMessage(w, UM_SETGLYPH, WParam(-1), 0);
  EXPECT_FALSE(w->hScroll->isEnabled());
  EXPECT_FALSE(w->vScroll->isEnabled());
  EXPECT_EQ(w->hScroll->maximum(), 0);
  EXPECT_EQ(w->vScroll->minimum(), 0);
  EXPECT_EQ(w->vScroll->maximum(), 0);
}

TEST_F(GlyphWindowCommands, AutohintingFromTheContextMenuIsOneSnapshot) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(2, font);
  ASSERT_TRUE(w);
  FONT* f = g_fontList.GetFont(font);
  GLYPH* g = f->GetGlyph(2);
  ASSERT_FALSE(g->HasData(GLYPH::kDataHints));
  // The view's right click asks for menu 417, sub-menu 0, with the macros
  // of category 100.
  CONTEXTMENUREQUEST r;
  r.x = 40;
  r.y = 40;
  win::SendMessage(w, UM_TOOLREQUEST, FRAMEREQUEST_CONTEXTMENU, PtrParam(&r));
  ASSERT_TRUE(w->lastPopup);
  EXPECT_EQ(w->macroBase, 100);
  QAction* autohint = nullptr;
  for (QAction* a : w->lastPopup->actions())
    if (CommandIdOf(a) == ID_HINTS_AUTOHINT) autohint = a;
  ASSERT_TRUE(autohint);
  EXPECT_TRUE(autohint->isEnabled());
  bool merge = false;
  for (QAction* a : w->lastPopup->actions())
    if (CommandIdOf(a) == ID_OUTLINE_MERGE_CONTOURS) merge = a->isEnabled();
  EXPECT_TRUE(merge);
  w->lastPopup->close();
  const int before = f->undo->count;
  autohint->trigger();
  EXPECT_TRUE(g->HasData(GLYPH::kDataHints));
  EXPECT_EQ(f->undo->count, before + 1);
  EXPECT_EQ(f->undo->entries[f->undo->FindLast(2)].kind, UNDOKIND_HINTPROGRAM);
  // Locked hints turn it off.
  w->OnCommand(ID_LOCK_HINTS);
  EXPECT_FALSE(Enabled(w, ID_HINTS_AUTOHINT));
  EXPECT_FALSE(Enabled(w, ID_HINTS_REMOVE_H));
  w->OnCommand(ID_LOCK_HINTS);
  EXPECT_TRUE(Enabled(w, ID_HINTS_REMOVE_H));
  w->OnCommand(ID_HINTS_REMOVE);
  EXPECT_FALSE(g->HasData(GLYPH::kDataHints | GLYPH::kDataLinks));
  // Nodes at extremes keep the square as it is (its nodes are extremes).
  const int nodes = g->count;
  w->OnCommand(ID_OUTLINE_NODES_AT_EXTREMES);
  EXPECT_EQ(g->count, nodes);
}

TEST_F(GlyphWindowCommands, NoticesMoveOrCloseTheWindow) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  for (int i = 0; i < 10; i++) fonttest::Put(*f, fonttest::MakeGlyph(("g" + std::to_string(i)).c_str()));
  FGEDIT* w = OpenWindow(12, font);
  ASSERT_TRUE(w);
  QPointer<FGEDIT> alive(w);
  win::SendMessage(w, UM_GLYPHREMOVED, 3, PtrParam(f));
  EXPECT_EQ(w->GlyphIndex(), 11);
  win::SendMessage(w, UM_GLYPHREMOVED, 12, PtrParam(f));
  EXPECT_EQ(w->GlyphIndex(), 11);
  // Another font's notice is not for it.
  const int other = AddFont(1, "Serif");
  win::SendMessage(w, UM_GLYPHREMOVED, 11, PtrParam(g_fontList.GetFont(other)));
  QApplication::processEvents();
  ASSERT_TRUE(alive);
  // Moved glyphs and renumbering.
  const int32 pair[2] = {11, 4};
  win::SendMessage(w, UM_GLYPHMOVED, PtrParam(pair), PtrParam(f));
  EXPECT_EQ(w->GlyphIndex(), 4);
  std::vector<int32> map(20);
  for (int i = 0; i < 20; i++) map[size_t(i)] = 19 - i;
  win::SendMessage(w, UM_GLYPHSRENUMBERED, PtrParam(map.data()), PtrParam(f));
  EXPECT_EQ(w->GlyphIndex(), 15);
  // Another view's change makes the tools read the glyph again.
  std::vector<std::string> log;
  w->view->PushTool(std::make_unique<LogTool>(w->view, w->view->currentTool, &log));
  WGEDIT otherView;
  otherView.SetFontAndGlyph(f, 15);
  win::SendMessage(w, UM_GLYPHCHANGED, 15, PtrParam(&otherView));
  EXPECT_EQ(log, (std::vector<std::string>{"modified", "changing", "changed"}));
  log.clear();
  win::SendMessage(w, UM_GLYPHCHANGED, 3, PtrParam(&otherView));
  EXPECT_EQ(log, (std::vector<std::string>{}));
  // The glyph itself removed: the window closes.
  map[4] = -1;
  map[15] = -1;
  win::SendMessage(w, UM_GLYPHSRENUMBERED, PtrParam(map.data()), PtrParam(f));
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_FALSE(alive);
}

TEST_F(GlyphWindowCommands, FontClosedRenumbersOrCloses) {
  for (int i = 0; i < 4; i++) AddFont();
  FGEDIT* w = OpenWindow(0, 3);
  ASSERT_TRUE(w);
  QPointer<FGEDIT> alive(w);
  EXPECT_EQ(win::SendMessage(w, UM_FONTCLOSED, 1, 0), 0);
  EXPECT_EQ(w->fontIndex, 2);
  EXPECT_EQ(win::SendMessage(w, UM_GETFONT, 0, 0), 2);
  EXPECT_EQ(win::SendMessage(w, UM_FONTCLOSED, 3, 0), 0);
  EXPECT_EQ(w->fontIndex, 2);
  EXPECT_EQ(win::SendMessage(w, UM_FONTCLOSED, 2, 0), 1);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_FALSE(alive);
  FGEDIT* w2 = OpenWindow(0, 1);
  QPointer<FGEDIT> alive2(w2);
  EXPECT_EQ(win::SendMessage(w2, UM_FONTCLOSED, WParam(-1), 0), 1);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_FALSE(alive2);
}

TEST_F(GlyphWindowCommands, SetFontKeepsTheIndexItWasGiven) {
  AddFont();
  const int second = AddFont(1, "Serif");
  g_fontList.current = 0;
  FGEDIT* w = OpenWindow(0, second);
  ASSERT_TRUE(w);
  win::SendMessage(w, UM_SETFONT, WParam(second), 0);
  EXPECT_EQ(w->fontIndex, second);
  EXPECT_EQ(w->Font(), g_fontList.GetFont(second));
}

TEST_F(GlyphWindowCommands, LayerLockAndSnapCommandsFollowTheirTables) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  const struct {
    int id;
    uint32 bit;
  } layers[] = {{ID_VIEW_NODES, 0x1},
                {ID_VIEW_BACKGROUND, 0x80},
                {ID_VIEW_HINTS, 0x10000},
                {ID_VIEW_BLUES, 0x200000},
                {ID_VIEW_NODE_POSITIONS, 0x4000000}};
  for (const auto& l : layers) {
    SCOPED_TRACE(l.id);
    w->view->view.flags |= VIEWXFORM::kShowNodes;
    const uint32 before = w->view->view.flags;
    Spy();
    w->OnCommand(l.id);
    Unspy();
    EXPECT_EQ(w->view->view.flags, before ^ l.bit);
    EXPECT_EQ(uint32(g_options->PaintStyleEx), w->view->view.flags & ~0x1000200u);
    ASSERT_EQ(spy->Of(UM_COMMAND).size(), 1u);
    EXPECT_EQ(spy->Of(UM_COMMAND)[0].w, WParam(2013));
    EXPECT_EQ(Checked(w, l.id), (w->view->view.flags & l.bit) ? 1 : 0);
    w->OnCommand(l.id);
  }
  // The temporary bits are never stored; Background twice is as before.
  w->view->view.flags |= 0x200 | 0x1000000;
  const int32 stored = g_options->PaintStyleEx;
  w->OnCommand(ID_VIEW_BACKGROUND);
  w->OnCommand(ID_VIEW_BACKGROUND);
  EXPECT_EQ(g_options->PaintStyleEx & 0x1000200, 0);
  EXPECT_EQ(uint32(g_options->PaintStyleEx), uint32(stored) & ~0x1000200u);
  w->view->view.flags &= ~0x1000200u;
  // Node positions needs the nodes shown.
  w->view->view.flags &= ~VIEWXFORM::kShowNodes;
  EXPECT_FALSE(Enabled(w, ID_VIEW_NODE_POSITIONS));
  w->view->view.flags |= VIEWXFORM::kShowNodes | VIEWXFORM::kShowPositions;
  EXPECT_TRUE(Enabled(w, ID_VIEW_NODE_POSITIONS));
  // Locks: stored, the layers panel told, nothing repainted.
  Spy();
  w->OnCommand(ID_LOCK_OUTLINE);
  Unspy();
  EXPECT_TRUE(w->view->lockFlags & kLockOutline);
  EXPECT_EQ(g_options->LockStyleEx & 0x10, 0x10);
  EXPECT_EQ(spy->Of(UM_COMMAND).size(), 1u);
  EXPECT_FALSE(Enabled(w, ID_OPER_START_POINTS));  // outline locked
  w->OnCommand(ID_LOCK_OUTLINE);
  // Snap: the view's word only, until the next fit reloads it.
  g_options->SnapStyleEx = 0x8;
  w->OnCommand(ID_TOOL_ZOOM_FIT);
  EXPECT_EQ(w->view->snapFlags, 0x8);
  Spy();
  w->OnCommand(ID_SNAP_HINTS);
  Unspy();
  EXPECT_EQ(w->view->snapFlags, 0x9);
  EXPECT_EQ(g_options->SnapStyleEx, 0x8);
  EXPECT_TRUE(spy->log.empty());
  EXPECT_EQ(Checked(w, ID_SNAP_HINTS), 1);
  w->OnCommand(ID_TOOL_ZOOM_FIT);
  EXPECT_EQ(w->view->snapFlags, 0x8);
}

TEST_F(GlyphWindowCommands, MarksStepsAndNudges) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  f->modified = 0;
  const int undo = f->undo->count;
  w->view->UpdateWindow();
  Spy();
  w->OnCommand(ID_MARK_BLUE);
  Unspy();
  EXPECT_EQ(f->GetGlyph(0)->mark, 170);
  EXPECT_EQ(f->modified, 1);
  EXPECT_EQ(f->undo->count, undo);
  ASSERT_EQ(spy->Of(UM_GLYPHCHANGED).size(), 1u);
  const GRECT c = w->view->ClientRect();
  EXPECT_TRUE(w->view->InvalidRegion().contains(QPoint(c.right - 5, c.bottom - 5)));
  EXPECT_FALSE(w->view->InvalidRegion().contains(QPoint(c.left + 5, c.top + 5)));
  // The same mark again changes nothing.
  Spy();
  w->OnCommand(ID_MARK_BLUE);
  Unspy();
  EXPECT_TRUE(spy->Of(UM_GLYPHCHANGED).empty());
  // A mark changed elsewhere: the corner repaints for the window's cell or
  // all cells, not for another one.
  const struct {
    int cell;
    bool repaint;
  } cells[] = {{65, true}, {-1, true}, {66, false}};
  for (const auto& m : cells) {
    SCOPED_TRACE(m.cell);
    w->view->UpdateWindow();
    win::SendMessage(w, UM_GLYPHMARKCHANGED, WParam(m.cell), PtrParam(f));
    EXPECT_EQ(w->view->InvalidRegion().contains(QPoint(c.right - 3, c.bottom - 3)), m.repaint);
  }
  // Next and previous character in cell order: A B C D in 65..68.
  EXPECT_FALSE(Enabled(w, ID_PREVGLYPH) && f->FindCellOfGlyph(0) == 32);
  w->OnCommand(ID_NEXTGLYPH);
  EXPECT_EQ(w->GlyphIndex(), 1);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Glyph - [66] B from Sans"));
  win::SendMessage(w, UM_SETGLYPH, 3, 0);
  EXPECT_FALSE(Enabled(w, ID_NEXTGLYPH));
  EXPECT_TRUE(Enabled(w, ID_PREVGLYPH));
  w->OnCommand(ID_PREVGLYPH);
  EXPECT_EQ(w->GlyphIndex(), 2);
  // Nudges reach the tool with the table's steps.
  std::vector<std::string> log;
  w->view->PushTool(std::make_unique<LogTool>(w->view, w->view->currentTool, &log));
  for (int id : {ID_NUDGE_LEFT, ID_NUDGE_RIGHT, ID_NUDGE_UP, ID_NUDGE_DOWN, ID_NUDGE_LEFT10,
                 ID_NUDGE_RIGHT10, ID_NUDGE_UP10, ID_NUDGE_DOWN10})
    w->OnCommand(id);
  EXPECT_EQ(log, (std::vector<std::string>{"nudge -1,0", "nudge 1,0", "nudge 0,1", "nudge 0,-1", "nudge -10,0",
                                           "nudge 10,0", "nudge 0,10", "nudge 0,-10"}));
}

TEST_F(GlyphWindowCommands, ToolsStartAndCommandsReachThem) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  std::vector<std::string> log;
  // From another mode Edit deletes the stack and starts an edit tool.
  w->view->DeleteTools();
  w->view->PushTool(std::make_unique<LogTool>(w->view, nullptr, &log));
  w->view->mode = CEditWnd::kModeErase;
  w->OnCommand(ID_TOOL_EDIT);
  ASSERT_TRUE(w->CurrentTool());
  EXPECT_TRUE(w->CurrentTool()->isEditTool);
  EXPECT_EQ(w->CurrentTool()->parent, nullptr);
  EXPECT_EQ(w->view->mode, CEditWnd::kModeEdit);
  EXPECT_EQ(Checked(w, ID_TOOL_EDIT), 1);
  // In mode 1 with a bottom tool only the mode command is passed on.
  w->view->DeleteTools();
  auto* bottom = w->view->PushTool(std::make_unique<LogTool>(w->view, nullptr, &log));
  w->SetEditMode(ID_SKETCH_EDIT);
  EXPECT_EQ(w->CurrentTool(), bottom);
  EXPECT_EQ(log, (std::vector<std::string>{"command 40035"}));
  // 40000-40999 reach the current tool, which decides their state; 41000 is
  // the frame's again (ToolCommandsAreOneRangeThatIsUpdatedAndRunAlike).
  log.clear();
  EXPECT_TRUE(CommandRegistry::Instance().Dispatch(40123, w->view));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "tool 40123");
  EXPECT_TRUE(Enabled(w, 40123));
  EXPECT_FALSE(Enabled(w, 40124));
  w->OnCommand(ID_TOOLCMD_LAST);
  EXPECT_EQ(log.back(), "tool 40999");
  // A closed bar of the window cancels the tool.
  log.clear();
  win::SendMessage(w, UM_BARCLOSED, PtrParam(w->zoomBar), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"cancel"}));
  QWidget stranger;
  win::SendMessage(w, UM_BARCLOSED, PtrParam(&stranger), 0);
  EXPECT_EQ(log.size(), 1u);
  // A built tool's command is on (sketch mode); one not built stays off.
  EXPECT_TRUE(Enabled(w, ID_TOOL_SKETCH));
  {
    const GlyphToolMaker script = FindGlyphTool(GlyphTool::Script);
    RegisterGlyphTool(GlyphTool::Script, nullptr);
    EXPECT_FALSE(Enabled(w, ID_TOOL_SCRIPT));
    RegisterGlyphTool(GlyphTool::Script, script);
  }
  // The X pane shows the tool's own text for bit 2 without bit 0.
  bottom->coordinates = TOOL::kCoordXText | TOOL::kCoordY;
  QString text;
  EXPECT_TRUE(w->CoordinatePane(false, &text));
  EXPECT_EQ(text, QStringLiteral("angle 45"));
  EXPECT_TRUE(w->CoordinatePane(true, &text));
  EXPECT_EQ(text, QStringLiteral("Y: 34"));
  bottom->coordinates = 0;
  EXPECT_FALSE(w->CoordinatePane(false, &text));
}

TEST_F(GlyphWindowCommands, TheOptionBarComesBackWhereItWasLeft) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  // At the document area's corner (the font's own window opened first), so
  // that the bar fits on the screen where it is put.
  ASSERT_TRUE(SubOf(w));
  SubOf(w)->move(0, 0);
  QApplication::processEvents();
  win::SendMessage(w, UM_TOOLBARSHOW, 210, 0);
  ASSERT_TRUE(w->optionBar);
  EXPECT_EQ(w->optionBar->windowTitle(), QStringLiteral("Tool"));
  ASSERT_TRUE(g_paintResources && g_paintResources->Font(2));
  EXPECT_EQ(w->optionBar->font(), g_paintResources->Font(2)->font);
  EXPECT_EQ(w->optionBar->pos(), w->view->mapToGlobal(QPoint(0, 0)));
  EXPECT_EQ(win::SendMessage(w, UM_QUERY, QUERY_OPTIONBAR, 0), PtrParam(w->optionBar.data()));
  w->optionBar->move(w->view->mapToGlobal(QPoint(30, 50)));
  win::SendMessage(w, UM_TOOLBARHIDE, 0, 0);
  EXPECT_FALSE(w->optionBar);
  EXPECT_EQ(w->optionBarX, 30);
  EXPECT_EQ(w->optionBarY, 50);
  const char caption[] = "Knife";
  win::SendMessage(w, UM_TOOLBARSHOW, 210, PtrParam(caption));
  ASSERT_TRUE(w->optionBar);
  EXPECT_EQ(w->optionBar->windowTitle(), QStringLiteral("Knife"));
  EXPECT_EQ(w->optionBar->pos(), w->view->mapToGlobal(QPoint(30, 50)));
  win::SendMessage(w, UM_SHOWOPTIONBAR, 0, 0);
  EXPECT_FALSE(w->optionBar->isVisible());
  win::SendMessage(w, UM_SHOWEDITBAR, 1, 0);
  EXPECT_TRUE(w->optionBar->isVisible());
}

TEST_F(GlyphWindowCommands, BarsKeepTheirPlacesAcrossWindows) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->zoomBar->isVisible());
  w->zoomBar->setFloating(true);
  w->zoomBar->move(310, 220);
  QApplication::processEvents();
  const QPoint floated = w->zoomBar->frameGeometry().topLeft();
  // Placed once: hiding and showing again keeps the place.
  win::SendMessage(w, UM_SHOWZOOMBAR, 1, 0);
  EXPECT_EQ(w->zoomBar->frameGeometry().topLeft(), floated);
  // The Paint bar, never shown in this window, keeps the place stored.
  Profile::Instance().WriteInt("General", "Paint_BarFloat", 1);
  Profile::Instance().WriteInt("General", "Paint_BarPosX", 123);
  SubOf(w)->close();
  QApplication::processEvents();
  EXPECT_EQ(Profile::Instance().GetInt("General", "Paint_BarFloat", -5), 1);
  EXPECT_EQ(Profile::Instance().GetInt("General", "Paint_BarPosX", -5), 123);
  EXPECT_EQ(Profile::Instance().GetInt("General", "Local_BarFloat", -5), 1);
  EXPECT_EQ(Profile::Instance().GetInt("General", "Local_BarPosX", -5), floated.x());
  EXPECT_EQ(Profile::Instance().GetInt("General", "Local_BarVisible", -5), 1);
  FGEDIT* w2 = OpenWindow(1, font);
  ASSERT_TRUE(w2);
  EXPECT_TRUE(w2->zoomBar->isFloating());
  EXPECT_EQ(w2->zoomBar->pos(), floated);
  // Docked at the bottom, then a new window: docked at the bottom.
  w2->addDockWidget(Qt::BottomDockWidgetArea, w2->zoomBar);
  w2->zoomBar->setFloating(false);
  QApplication::processEvents();
  SubOf(w2)->close();
  QApplication::processEvents();
  EXPECT_EQ(Profile::Instance().GetInt("General", "Local_BarFloat", -5), 0);
  EXPECT_EQ(Profile::Instance().GetInt("General", "Local_BarDock", -5), DOCKBAR_BOTTOM);
  FGEDIT* w3 = OpenWindow(2, font);
  ASSERT_TRUE(w3);
  EXPECT_FALSE(w3->zoomBar->isFloating());
  EXPECT_EQ(w3->dockWidgetArea(w3->zoomBar), Qt::BottomDockWidgetArea);
}

TEST_F(GlyphWindowCommands, FloatingBarsHideWithTheWindowAndTheMeterPanelShowsRecords) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  w->OnCommand(ID_METER_BUTTON);  // the meter button
  ASSERT_TRUE(w->meterPanel);
  EXPECT_TRUE(w->meterPanel->isVisible());
  EXPECT_EQ(w->meterButton->property("image").toInt(), 616);
  auto* meter = static_cast<QDockWidget*>(w->meterPanel.data());
  meter->setFloating(true);
  w->zoomBar->setFloating(true);
  QApplication::processEvents();
  FGEDIT* other = OpenWindow(1, font);
  ASSERT_TRUE(other);
  EXPECT_FALSE(w->active);
  EXPECT_FALSE(meter->isVisible());
  EXPECT_FALSE(w->zoomBar->isVisible());
  frame->MdiClient()->setActiveSubWindow(SubOf(w));
  QApplication::processEvents();
  EXPECT_TRUE(w->active);
  EXPECT_TRUE(meter->isVisible());
  EXPECT_TRUE(w->zoomBar->isVisible());
  // Records in the panel's formats; only fields with a value are enabled.
  CURSORPOS r;
  r.x = 120;
  r.y = -40;
  r.refX = 100;
  r.refY = 10;
  r.dx = 7;
  r.value2 = 12.34;
  r.flags = CURSORPOS::kX | CURSORPOS::kY | CURSORPOS::kDX | CURSORPOS::kValue2;
  win::SendMessage(w, UM_TOOLSTATUS, 1, PtrParam(&r));
  EXPECT_EQ(w->MeterField(IDC_METER_POSITION)->text(), QStringLiteral("120,-40"));
  EXPECT_EQ(w->MeterField(IDC_METER_RELATIVE)->text(), QStringLiteral("20,-50"));
  EXPECT_EQ(w->MeterField(IDC_METER_DISTANCE)->text(), QStringLiteral("dx: 7"));
  EXPECT_FALSE(w->MeterField(IDC_METER_VALUE1)->isEnabled());
  EXPECT_EQ(w->MeterField(IDC_METER_VALUE2)->text(), QStringLiteral("12.3"));
  EXPECT_TRUE(w->MeterField(IDC_METER_VALUE2)->isEnabled());
  r.flags = CURSORPOS::kY | CURSORPOS::kDY;
  r.dy = -3;
  win::SendMessage(w, UM_TOOLSTATUS, 1, PtrParam(&r));
  EXPECT_EQ(w->MeterField(IDC_METER_POSITION)->text(), QStringLiteral("y: -40"));
  EXPECT_EQ(w->MeterField(IDC_METER_RELATIVE)->text(), QStringLiteral("y: -50"));
  EXPECT_EQ(w->MeterField(IDC_METER_DISTANCE)->text(), QStringLiteral("dy: -3"));
  EXPECT_FALSE(w->MeterField(IDC_METER_VALUE2)->isEnabled());
  r.flags = 0;
  win::SendMessage(w, UM_TOOLSTATUS, 1, PtrParam(&r));
  EXPECT_TRUE(w->MeterField(IDC_METER_POSITION)->text().isEmpty());
  EXPECT_FALSE(w->MeterField(IDC_METER_POSITION)->isEnabled());
}

TEST_F(GlyphWindowCommands, DropsAddComponentsOrShowTheDroppedGlyph) {
  const int font = AddFont();
  const int other = AddFont(1, "Serif");
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  FCHART* source = dynamic_cast<FCHART*>(frame->NewFontWindow());
  ASSERT_TRUE(source);
  source->fontIndex = font;
  frame->MdiClient()->setActiveSubWindow(SubOf(w));
  std::set<int> held;
  ScopedHooks hooks;
  hooks->glyph.keyDown = [&held](int vk) { return held.count(vk) != 0; };
  EXPECT_EQ(win::SendMessage(w, UM_DRAGQUERY, 3, 0), DRAG_ACCEPT);
  EXPECT_EQ(win::SendMessage(w, UM_DRAGQUERY, 4, 0), 0);
  // Ctrl: glyph 2 becomes a component centred at the drop point.
  held = {VK_CONTROL};
  w->OnCommand(ID_ZOOM_1_1);  // 1:1
  const QPoint drop = w->view->mapToGlobal(QPoint(200, 150));
  QCursor::setPos(drop);
  const IPOINT at = w->view->map->ToGlyph(200, 150);
  win::SendMessage(w, UM_DRAGEND, 0, PtrParam(source));
  win::SendMessage(w, UM_DROP, 3, 2);
  GLYPH* g = f->GetGlyph(0);
  ASSERT_TRUE(g->components);
  ASSERT_EQ(g->components->count, 1);
  // Glyph 2's box is 70..530 x 0..700: its centre lands on the drop point.
  EXPECT_EQ(g->components->items[0].shift[0].x, at.x - 300);
  EXPECT_EQ(g->components->items[0].shift[0].y, at.y - 350);
  // Ctrl and Alt: zero offsets.
  held = {VK_CONTROL, VK_MENU};
  win::SendMessage(w, UM_DRAGEND, 0, PtrParam(source));
  win::SendMessage(w, UM_DROP, 3, 3);
  ASSERT_EQ(g->components->count, 2);
  EXPECT_EQ(g->components->items[1].shift[0].x, 0);
  EXPECT_EQ(g->components->items[1].shift[0].y, 0);
  // The glyph onto itself: nothing.
  held = {VK_CONTROL};
  win::SendMessage(w, UM_DRAGEND, 0, PtrParam(source));
  win::SendMessage(w, UM_DROP, 3, 0);
  EXPECT_EQ(g->components->count, 2);
  // From another font with Ctrl: nothing.
  source->fontIndex = other;
  win::SendMessage(w, UM_DRAGEND, 0, PtrParam(source));
  win::SendMessage(w, UM_DROP, 3, 1);
  EXPECT_EQ(g->components->count, 2);
  EXPECT_EQ(w->fontIndex, font);
  // Without Ctrl the window shows the glyph, in the other font.
  held.clear();
  win::SendMessage(w, UM_DRAGEND, 0, PtrParam(source));
  win::SendMessage(w, UM_DROP, 3, 1);
  EXPECT_EQ(w->fontIndex, other);
  EXPECT_EQ(w->Font(), g_fontList.GetFont(other));
  EXPECT_EQ(w->GlyphIndex(), 1);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Glyph - [66] B from Serif"));
  // A cell of the font chart.
  source->fontIndex = other;
  win::SendMessage(w, UM_DRAGEND, 0, PtrParam(source));
  win::SendMessage(w, UM_DROP, 2, 67);
  EXPECT_EQ(w->GlyphIndex(), 2);
  // A glyph class: its key glyph, else its first; a class naming no glyph
  // of the font and an index past the list change nothing.
  FONT* o = g_fontList.GetFont(other);
  for (const char* text : {"caps: B C' D", "pair: D B", "none: x y"})
    o->classes.emplace_back(DuplicateTrimmed(text));
  const struct {
    int cls, glyph;
  } classes[] = {{0, 2}, {1, 3}, {2, 3}, {9, 3}};
  for (const auto& c : classes) {
    SCOPED_TRACE(c.cls);
    win::SendMessage(w, UM_DRAGEND, 0, PtrParam(source));
    win::SendMessage(w, UM_DROP, 5, c.cls);
    EXPECT_EQ(w->GlyphIndex(), c.glyph);
  }
  EXPECT_EQ(win::SendMessage(w, UM_DRAGQUERY, 5, 0), DRAG_ACCEPT);
}

TEST_F(GlyphWindowCommands, TheMasterListShowsAndChoosesMasters) {
  const int single = AddFont();
  FGEDIT* one = OpenWindow(0, single);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->dialogBar->masterList->currentText(), QStringLiteral("Single master"));
  EXPECT_FALSE(one->dialogBar->masterList->isEnabled());
  const int singleZoomX = one->dialogBar->zoomList->x();
  const int font = AddFont(2);
  SubOf(one)->close();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  QComboBox* list = w->dialogBar->masterList;
  EXPECT_TRUE(list->isVisibleTo(w->dialogBar));
  EXPECT_TRUE(list->isEnabled());
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->itemText(0), QStringLiteral("Light"));
  EXPECT_EQ(list->itemText(1), QStringLiteral("Bold"));
  EXPECT_GT(w->dialogBar->zoomList->x(), singleZoomX);
  std::vector<std::string> log;
  w->view->PushTool(std::make_unique<LogTool>(w->view, w->view->currentTool, &log));
  Spy();
  list->setCurrentIndex(1);
  w->dialogBar->OnMasterSelected(1);
  Unspy();
  EXPECT_EQ(w->view->view.master, 1);
  EXPECT_EQ(win::SendMessage(w, UM_GETMASTER, 0, 0), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"master"}));
  ASSERT_FALSE(spy->Of(UM_SETMASTER).empty());
  EXPECT_EQ(spy->Of(UM_SETMASTER)[0].w, WParam(1));
  Grab(SubOf(w), "glyphwindow_masters");
  // Hiding the list twice moves the zoom list once.
  const int x = w->dialogBar->zoomList->x();
  EXPECT_TRUE(w->dialogBar->ShowMasterList(false));
  EXPECT_LT(w->dialogBar->zoomList->x(), x);
  const int moved = w->dialogBar->zoomList->x();
  EXPECT_FALSE(w->dialogBar->ShowMasterList(false));
  EXPECT_EQ(w->dialogBar->zoomList->x(), moved);
  // The Masters panel's layer mask, as the main frame passes it on.
  w->view->UpdateWindow();
  win::SendMessage(frame, UM_SETVISIBLEMASTERS, 2, 1);
  EXPECT_EQ(w->view->view.masterMask, 2);
  EXPECT_FALSE(w->view->InvalidRegion().isEmpty());
  EXPECT_EQ(win::SendMessage(w, UM_GETVISIBLEMASTERS, 0, 0), 2);
}

TEST_F(GlyphWindowCommands, TheMainFramesUndoRequestUndoesTheActiveGlyphWindow) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  GLYPH* g = f->GetGlyph(0);
  const int nodes = g->count;
  // A tool's Cancel after its first change: the snapshot it asked for
  // comes back.
  win::SendMessage(frame, UM_GLYPHCHANGING, 0, UNDOKIND_OUTLINE);
  g->DeleteContour(0);
  std::vector<std::string> log;
  w->view->PushTool(std::make_unique<LogTool>(w->view, w->view->currentTool, &log));
  win::SendMessage(frame, UM_UNDO, 0, 0);
  EXPECT_EQ(g->count, nodes);
  EXPECT_EQ(log.front(), "changing");
  // Another kind of window active: the request is not the glyph window's.
  win::SendMessage(frame, UM_GLYPHCHANGING, 0, UNDOKIND_OUTLINE);
  g->DeleteContour(0);
  ASSERT_TRUE(frame->NewFontWindow());
  QApplication::processEvents();
  ASSERT_NE(frame->ActiveDocument(), static_cast<QWidget*>(w));
  win::SendMessage(frame, UM_UNDO, 0, 0);
  EXPECT_EQ(g->count, 0);
}

TEST_F(GlyphWindowCommands, StatusPanesShowTheToolsTexts) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  std::vector<std::string> log;
  auto* tool = w->view->PushTool(std::make_unique<LogTool>(w->view, w->view->currentTool, &log));
  // The component tool's pane set has all three.
  frame->SetPaneSet(FMAIN::kPanesTool);
  struct Case {
    int coordinates;
    const char* x;
    const char* y;
  } cases[] = {{TOOL::kCoordX | TOOL::kCoordY, "X: 12", "Y: 34"},
               {TOOL::kCoordXText | TOOL::kCoordYText, "angle 45", "len 9"},
               {TOOL::kCoordX | TOOL::kCoordYText, "X: 12", "len 9"},
               {0, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coordinates);
    tool->coordinates = c.coordinates;
    CommandRegistry::Instance().UpdateAll();
    QLabel* x = frame->Pane(ID_INDICATOR_X);
    QLabel* y = frame->Pane(ID_INDICATOR_Y);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->text(), QString::fromLatin1(c.x));
    EXPECT_EQ(y->text(), QString::fromLatin1(c.y));
    EXPECT_EQ(x->isEnabled(), *c.x != 0);
    EXPECT_EQ(y->isEnabled(), *c.y != 0);
    if (c.coordinates == (TOOL::kCoordXText | TOOL::kCoordYText))
      Grab(frame->statusBar(), "glyphwindow_status_panes");
  }
  // The message pane: the tool's help string, or the general hint.
  QLabel* message = frame->Pane(ID_INDICATOR_TOOL);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->text(), QString::fromStdString(LoadResString(IDS_HELP_EDIT)));
  EXPECT_TRUE(message->text().startsWith(QStringLiteral("Use mouse")));
  tool->helpId = IDS_TOOL_BAR_TITLE;
  CommandRegistry::Instance().UpdateAll();
  EXPECT_EQ(message->text(), QStringLiteral("Tool"));
  // The tool's own status text.
  tool->status = "3 nodes";
  struct TextUI : CmdUI {
    using CmdUI::CmdUI;
    void SetText(const QString& t) override {
      CmdUI::SetText(t);
      text = t;
    }
    QString text;
  } ui(ID_INDICATOR_TOOL_STATUS);
  w->OnUpdateCommand(ui);
  EXPECT_EQ(ui.text, QStringLiteral("3 nodes"));
}

// Notes which of its entries the frame takes a command's state from and
// which it runs the command with: the tool's own (stack or tool commands) or
// those of the commands the tool may take over from the frame.
class EntryTool : public TOOL {
 public:
  using TOOL::TOOL;
  void UpdateStackCommand(int, int* enable, int* check) override { Note(&update, "tool", enable, check); }
  void UpdateToolCommand(int, int* enable, int* check) override { Note(&update, "tool", enable, check); }
  int UpdateFrameCommand(int, int* enable, int* check) override {
    Note(&update, "frame", enable, check);
    return 1;
  }
  void OnToolCommand(int, int) override { run = "tool"; }
  int OnFrameCommand(uint32, int, void*) override {
    run = "frame";
    return 1;
  }
  std::string update, run;

 private:
  static void Note(std::string* to, const char* what, int* enable, int* check) {
    *to = what;
    *enable = 1;
    *check = 0;
  }
};

TEST_F(GlyphWindowCommands, ToolCommandsAreOneRangeThatIsUpdatedAndRunAlike) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  auto* tool = static_cast<EntryTool*>(w->view->PushTool(std::make_unique<EntryTool>(w->view, w->view->currentTool)));
  struct Case {
    int id;
    const char* entry;
  };
  const Case cases[] = {
      {ID_TOOLCMD_FIRST - 1, "frame"},     {ID_TOOLCMD_FIRST, "tool"}, {ID_TOOLCMD_STACK_LAST, "tool"},
      {ID_TOOLCMD_STACK_LAST + 1, "tool"}, {ID_TOOLCMD_LAST, "tool"},  {ID_TOOLCMD_LAST + 1, "frame"},
      {ID_TTH_DELTA_CHANGED, "frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    tool->update.clear();
    tool->run.clear();
    CmdUI ui(c.id);
    EXPECT_TRUE(w->OnUpdateCommand(ui));
    EXPECT_EQ(tool->update, c.entry);
    EXPECT_TRUE(CommandRegistry::Instance().Dispatch(c.id, w->view));
    EXPECT_EQ(tool->run, c.entry);
  }
}

// Notes the commands that reach the window's current tool, and whether they
// came through the one dispatch (which marks a running command busy). It
// enables every tool command and takes over the frame commands it is told.
class RouteTool : public TOOL {
 public:
  RouteTool(CEditWnd* v, TOOL* p, std::vector<std::string>* log) : TOOL(v, p), log_(log) {}
  void UpdateStackCommand(int, int* enable, int* check) override { *enable = 1, *check = 0; }
  void UpdateToolCommand(int, int* enable, int* check) override { *enable = 1, *check = 0; }
  void OnToolCommand(int id, int) override { Note(id); }
  int OnFrameCommand(uint32 wparam, int, void*) override {
    const int id = int(wparam & 0xFFFF);
    if (!taken.count(id)) return 0;
    Note(id);
    return 1;
  }
  std::set<int> taken;

 private:
  void Note(int id) { log_->push_back(std::to_string(id) + (CommandRegistry::Instance().IsBusy(id) ? "" : " direct")); }
  std::vector<std::string>* log_;
};

TEST_F(GlyphWindowCommands, CommandsFromWheelKeysBarsPanelsAndDialogsGoThroughTheDispatch) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(1, font);  // B: a glyph comes before it
  ASSERT_TRUE(w);
  std::vector<std::string> log;
  auto* tool = static_cast<RouteTool*>(w->view->PushTool(std::make_unique<RouteTool>(w->view, w->view->currentTool, &log)));
  tool->taken = {ID_PREVGLYPH, ID_NEXT_CELL, ID_EDIT_UNDO};
  QDialog* bar = nullptr;
  struct Case {
    const char* source;
    std::function<void()> drive;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"Ctrl and the wheel in the view",
       [&] {
         QWheelEvent wheel(QPointF(50, 50), w->view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                           Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(w->view, &wheel);
       },
       {std::to_string(ID_PREVGLYPH)}},
      {"Tab in the glyphs bar",
       [&] {
         ASSERT_TRUE(w->bar);
         QTest::keyClick(w->bar, Qt::Key_Tab);
         QApplication::processEvents();
       },
       {std::to_string(ID_NEXT_CELL)}},
      {"the option bar's OK",
       [&] {
         win::SendMessage(w, UM_TOOLBARSHOW, IDD_TOOL_OK_CANCEL, PtrParam("Bar"));
         bar = qobject_cast<QDialog*>(w->optionBar.data());
         ASSERT_TRUE(bar);
         for (QAbstractButton* b : bar->findChildren<QAbstractButton*>())
           if (ControlId(b) == ID_TOOL_OK) QTest::mouseClick(b, Qt::LeftButton);
         win::SendMessage(w, UM_TOOLBARHIDE, 0, 0);
       },
       {std::to_string(ID_TOOL_OK)}},
      {"a hinting panel",
       [&] { SendPanelCommand(w, ID_TTH_STEMS_CLOSED); },
       {std::to_string(ID_TTH_STEMS_CLOSED)}},
      {"the stems dialog's Apply",
       [&] {
         CTTHStemsNew stems;
         stems.font = g_fontList.GetFont(font);
         stems.owner = w;
         stems.show();
         QApplication::processEvents();
         QTest::mouseClick(qobject_cast<QAbstractButton*>(FindControl(&stems, CTTHStemsNew::kApply)), Qt::LeftButton);
       },
       {std::to_string(ID_TTH_UPDATE_PREVIEW), std::to_string(ID_TTH_SIZE_CHANGED)}},
      {"a tool's Cancel asking the main window for Undo",
       [&] {
         win::SendMessage(frame, UM_GLYPHCHANGING, 1, UNDOKIND_OUTLINE);
         win::SendMessage(frame, UM_UNDO, 0, 0);
       },
       {std::to_string(ID_EDIT_UNDO)}},
      {"Properties with the component tool",
       [&] {
         tool->kind = TOOL::kToolComponent;
         frame->OnEditProperties();
         tool->kind = TOOL::kToolPlain;
       },
       {std::to_string(ID_COMPONENT_PROPERTIES)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    log.clear();
    c.drive();
    ASSERT_EQ(w->CurrentTool(), tool);
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(GlyphWindowCommands, TheContextMenuOffersTheMacrosOfItsCategory) {
  ScopedHooks hooks;
  // Two macros in category 100 (catalogue entries 7 and 12), one elsewhere.
  MacroMenuHooks source;
  source.available = [] { return true; };
  source.countCategory = [](int category) { return category == 100 ? 2 : 0; };
  source.nextInCategory = [](int category, bool restart) {
    static int k = 0;
    const int entries[] = {7, 12};
    if (restart) k = 0;
    return category == 100 && k < 2 ? entries[k++] : -1;
  };
  source.atRank = [](int category, int rank) { return category == 100 && rank >= 0 && rank < 2 ? 7 + 5 * rank : -1; };
  source.title = [](int index) { return QStringLiteral("macro %1").arg(index); };
  hooks->macros = source;
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  CONTEXTMENUREQUEST r;
  r.x = 40;
  r.y = 40;
  win::SendMessage(w, UM_TOOLREQUEST, FRAMEREQUEST_CONTEXTMENU, PtrParam(&r));
  ASSERT_TRUE(w->lastPopup);
  QMenu* macros = nullptr;
  for (QAction* a : w->lastPopup->actions())
    if (a->menu() && a->text() == QStringLiteral("Macro")) macros = a->menu();
  ASSERT_TRUE(macros);
  ASSERT_EQ(macros->actions().size(), 2);
  EXPECT_EQ(macros->actions()[0]->data().toInt(), 11100);
  EXPECT_EQ(macros->actions()[1]->data().toInt(), 11101);
  EXPECT_EQ(macros->actions()[1]->text(), QStringLiteral("macro 12"));
  // The tool hears that the menu is gone.
  std::vector<std::string> log;
  w->view->PushTool(std::make_unique<LogTool>(w->view, w->view->currentTool, &log));
  w->lastPopup->close();
  QApplication::processEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"menu closed"}));
  Spy();
  w->OnCommand(11101);
  Unspy();
  hooks->macros = MacroMenuHooks{};
  ASSERT_EQ(spy->Of(UM_RUNMACRO).size(), 1u);
  EXPECT_EQ(spy->Of(UM_RUNMACRO)[0].w, WParam(12));
}

TEST_F(GlyphWindowCommands, WeightsComeOnlyAsTheWindowsOwnMessage) {
  const int font = AddFont(2);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  std::vector<std::string> log;
  w->view->PushTool(std::make_unique<LogTool>(w->view, w->view->currentTool, &log));
  ASSERT_TRUE(w->view->weights.IsSingleMaster());
  WEIGHTVECTOR even;
  even.Init(2);
  even.SetEven();
  // wparam 1 is the main frame's form: not for a glyph window.
  win::SendMessage(w, UM_SETWEIGHTS, 1, PtrParam(&even));
  EXPECT_TRUE(w->view->weights.IsSingleMaster());
  EXPECT_TRUE(log.empty());
  win::SendMessage(w, UM_SETWEIGHTS, 0, 0);
  EXPECT_TRUE(log.empty());
  w->view->UpdateWindow();
  win::SendMessage(w, UM_SETWEIGHTS, 0, PtrParam(&even));
  EXPECT_FALSE(w->view->weights.IsSingleMaster());
  EXPECT_EQ(log, (std::vector<std::string>{"instance"}));
  EXPECT_FALSE(w->view->InvalidRegion().isEmpty());
}

TEST_F(GlyphWindowCommands, ThePaintBarsDropDownsShowTheirMenus) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  win::SendMessage(w, UM_SHOWPAINTBAR, 1, 0);
  QApplication::processEvents();
  ASSERT_TRUE(w->paintBar->isVisible());
  Grab(w->paintBar, "glyphwindow_paint_bar");
  const struct {
    int command;
    int first, last;
  } cases[] = {{ID_PAINT_BRUSH_OPTIONS, ID_PAINT_BRUSH_ROUND, ID_PAINT_OPTIONS},
               {ID_PAINT_BRUSH_STYLE, ID_PAINT_STROKE_CHINESE_RIGHT, ID_PAINT_OPTIONS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    w->OnCommand(c.command);
    QMenu* menu = WaitPopup();
    ASSERT_TRUE(menu);
    const QList<QAction*> items = menu->actions();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(CommandIdOf(items.front()), c.first);
    EXPECT_EQ(CommandIdOf(items.back()), c.last);
    // Under its button, every button of the bar in sight.
    QWidget* button = w->paintTools->widgetForAction(CommandRegistry::Instance().Action(c.command));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isVisible());
    // Where the screen has no room below the button, the menu is lifted
    // just enough to end at the screen's edge.
    const int below = button->mapToGlobal(QPoint(0, button->height())).y();
    const QRect screen = button->screen()->availableGeometry();
    if (below + menu->height() <= screen.bottom() + 1)
      EXPECT_EQ(menu->pos().y(), below);
    else
      EXPECT_EQ(menu->geometry().bottom(), screen.bottom());
    menu->close();
  }
  // The TrueType hinting tool's bar is not there: nothing opens.
  w->OnCommand(ID_PAINT_SKETCH_MENU);
  EXPECT_FALSE(QApplication::activePopupWidget());
}

TEST_F(GlyphWindowCommands, TheIdlePassGivesThePointerTheCursorOfTheKeysHeld) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->active);
  std::vector<std::string> log;
  auto* tool = w->view->PushTool(std::make_unique<LogTool>(w->view, w->view->currentTool, &log));
  tool->cursor = QCursor(Qt::OpenHandCursor);
  std::set<int> held;
  QPoint pointer = w->view->mapToGlobal(QPoint(60, 60));
  ScopedHooks hooks;
  hooks->glyph.keyDown = [&held](int vk) { return held.count(vk) != 0; };
  hooks->glyph.cursorPos = [&pointer] { return pointer; };
  const struct {
    std::set<int> keys;
    bool overView, ownsRight;
    Qt::CursorShape shape;
  } cases[] = {
      {{VK_SHIFT, VK_CONTROL, VK_MENU}, true, false, Qt::CrossCursor},  // a click measures
      {{}, true, false, Qt::OpenHandCursor},                           // the tool's own
      {{VK_SHIFT, VK_CONTROL, VK_MENU}, false, false, Qt::OpenHandCursor},  // not over the view
      {{VK_SHIFT, VK_CONTROL}, true, false, Qt::OpenHandCursor},
  };
  for (const auto& c : cases) {
    held = c.keys;
    pointer = w->view->mapToGlobal(c.overView ? QPoint(60, 60) : QPoint(-20, 60));
    tool->ownsRightButton = c.ownsRight;
    CommandRegistry::Instance().UpdateAll();
    EXPECT_EQ(w->view->cursor().shape(), c.shape) << c.keys.size() << " " << c.overView;
  }
  // A tool that holds the right button keeps the cursor it has.
  w->view->setCursor(Qt::WaitCursor);
  tool->ownsRightButton = 1;
  held.clear();
  pointer = w->view->mapToGlobal(QPoint(60, 60));
  CommandRegistry::Instance().UpdateAll();
  EXPECT_EQ(w->view->cursor().shape(), Qt::WaitCursor);
}

TEST_F(GlyphWindowCommands, WithoutToolBarsTheToolButtonsChooseModesThemselves) {
  // The Tintavale tool stands in: it notes the sub-tool it was made with
  // and the ones chosen later.
  std::vector<std::string> log;
  const GlyphToolMaker saved = FindGlyphTool(GlyphTool::Paint);
  RegisterGlyphTool(GlyphTool::Paint, [&log](CEditWnd* v, TOOL* p, const GlyphToolArgs& a) -> TOOL* {
    log.push_back("paint " + std::to_string(a.a));
    return v->PushTool(std::make_unique<LogTool>(v, p, &log));
  });
  struct Restore {
    GlyphToolMaker maker;
    ~Restore() {
      RegisterGlyphTool(GlyphTool::Paint, maker);
      g_options->EditNoToolbars = 0;
      g_options->PaintMode = OPTIONS::kPaintRound;
    }
  } restore{saved};
  g_options->EditNoToolbars = 1;
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  // Outside the Tintavale mode Brush and Line start it with the round
  // brush's sub-tools; the buttons are enabled, never ticked.
  EXPECT_TRUE(Enabled(w, ID_PAINT_BRUSH));
  EXPECT_EQ(Checked(w, ID_PAINT_BRUSH), 0);
  w->OnCommand(ID_PAINT_BRUSH);
  EXPECT_EQ(w->view->mode, CEditWnd::kModePaint);
  EXPECT_EQ(log, (std::vector<std::string>{"paint 1"}));
  // In it, the tool's brush mode decides: round (2) or flat.
  const struct {
    int command, paintMode;
    const char* chosen;
  } cases[] = {{ID_PAINT_BRUSH, OPTIONS::kPaintRound, "command -2"},
               {ID_PAINT_BRUSH, OPTIONS::kPaintFlat, "command -3"},
               {ID_PAINT_LINE, OPTIONS::kPaintRound, "command -6"},
               {ID_PAINT_LINE, OPTIONS::kPaintFlat, "command -5"},
               {ID_PAINT_TEXT, OPTIONS::kPaintFlat, "command -11"},
               {ID_PAINT_PEN, OPTIONS::kPaintFlat, "command -4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    g_options->PaintMode = c.paintMode;
    log.clear();
    w->OnCommand(c.command);
    EXPECT_EQ(log, (std::vector<std::string>{c.chosen}));
  }
  // The edit tool's buttons go back to the edit tool in their mode; out
  // of it they are enabled and never ticked.
  EXPECT_TRUE(Enabled(w, ID_SKETCH_KNIFE));
  EXPECT_EQ(Checked(w, ID_SKETCH_KNIFE), 0);
  w->OnCommand(ID_SKETCH_KNIFE);  // Knife
  EXPECT_EQ(w->view->mode, CEditWnd::kModeEdit);
  ASSERT_TRUE(w->CurrentTool());
  EXPECT_TRUE(w->CurrentTool()->isEditTool);
  // With the outline locked the Tintavale buttons are off.
  w->OnCommand(ID_LOCK_OUTLINE);
  EXPECT_FALSE(Enabled(w, ID_PAINT_BRUSH));
  w->OnCommand(ID_LOCK_OUTLINE);
}

}  // namespace
