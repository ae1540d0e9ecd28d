// The edit tool's right button, context-menu targets and commands.
#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/strokedlgs.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/tools/edittool.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/ttinfo.h"
#include "outline/curveconv.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "tests/glyphwindow/view_fixture.h"
#include "ui/menuids.h"
#include "ui/msgdlg.h"

namespace {

using viewtest::Msg;

class EditMenu : public viewtest::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    EditMode = 0;
    *view_->map = SCREENMAP{20, 380, 0.5, -0.5};
    view_->view.flags |= VIEWXFORM::kShowNodes | VIEWXFORM::kShowHints | VIEWXFORM::kShowGuides |
                         VIEWXFORM::kShowAnchors | VIEWXFORM::kShowMetrics;
    edit_ = view_->PushTool(std::make_unique<EDITTOOL>(view_, nullptr));
    frame_->hook = [this](uint32_t id, WParam w, LParam l) {
      if (id == UM_TOOLREQUEST && w == FRAMEREQUEST_CONTEXTMENU && l)
        popups_.push_back(*reinterpret_cast<const CONTEXTMENUREQUEST*>(l));
    };
    Clear();
  }
  void TearDown() override {
    input_.held.clear();
    ViewFixture::TearDown();
    EditMode = 0;
  }

 public:
  GLYPH* G() { return view_->glyph; }
  static QPoint S(int x, int y) { return QPoint(20 + x / 2, 380 - y / 2); }
  void RightClick(QPoint p, Qt::KeyboardModifiers mods = {}) {
    input_.pointer = view_->mapToGlobal(p);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), QPointF(view_->mapToGlobal(p)),
                      Qt::RightButton, Qt::RightButton, mods);
    QApplication::sendEvent(view_, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), QPointF(view_->mapToGlobal(p)),
                        Qt::RightButton, Qt::NoButton, mods);
    QApplication::sendEvent(view_, &release);
    // The menu closes before its command runs.
    edit_->OnExitMenuLoop();
  }
  void Command(int id) { edit_->OnToolCommand(id, 0); }
  void Update(int id, int* enable, int* check) { edit_->UpdateToolCommand(id, enable, check); }
  std::vector<int> Undo() {
    std::vector<int> out;
    for (const Msg& m : main_->Of(UM_GLYPHCHANGING)) out.push_back(int(m.l));
    return out;
  }
  void Outline(const std::vector<std::vector<std::pair<uint16, std::vector<SPOINT>>>>& contours) {
    GLYPH* g = G();
    g->Clear();
    g->Init(g->masters);
    for (const auto& c : contours)
      for (const auto& n : c) fonttest::AddNode(g, n.first, n.second);
    g->ResetActiveNode();
  }
  // Three squares side by side.
  void Squares() {
    std::vector<std::vector<std::pair<uint16, std::vector<SPOINT>>>> cs;
    for (int k = 0; k < 3; ++k) {
      const int16 x0 = int16(100 + 250 * k), x1 = int16(x0 + 200);
      cs.push_back({{nMOVE, {{x0, 100}}}, {nLINE, {{x1, 100}}}, {nLINE, {{x1, 300}}}, {nLINE, {{x0, 300}}}});
    }
    Outline(cs);
  }
  SPOINT P(int i, int j = 0) { return G()->GetNode(i)->Point(j, 0, G()->masters); }
  EDITTOOL* edit_ = nullptr;
  std::vector<CONTEXTMENUREQUEST> popups_;
};

TEST_F(EditMenu, RightPressesFindTheirTargetAndPopup) {
  GLYPH* g = G();
  // A hint, a glyph guide, a font guide, an anchor and a component beside
  // the square (100..600 x 100..700).
  g->hints = std::make_unique<GLYPHHINTS>(1);
  SHINT hint{800, 60};
  g->hints->hHints->Append(&hint, 1);
  g->guides = std::make_unique<GLYPHGUIDES>(1);
  SHINT guide{-200, 0};
  g->guides->vGuides->Append(&guide, 1);
  font_->guides = std::make_unique<GLYPHGUIDES>(1);
  SHINT fontGuide{-300, 0};
  font_->guides->hGuides->Append(&fontGuide, 1);
  g->anchors = std::make_unique<ANCHORDATA>();
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  a.x.value = 350;
  a.y.value = 400;
  g->anchors->anchors.push_back(a);
  // A vertical link from node 0 to node 1: its edges run through x = 100
  // and x = 600.
  HLINK link{0, 1};
  if (!g->hints->vLinks) g->hints->vLinks = std::make_unique<EXARRAY<HLINK>>(1);
  g->hints->vLinks->Append(&link, 1);
  struct Case {
    const char* name;
    QPoint at;
    std::function<void()> prepare;
    int kind;
    int popup;
  } cases[] = {
      {"node", S(600, 100), [] {}, GLYPH::kActiveNode, EDITMENU_NODE},
      {"selection", S(600, 100), [g] { g->GetNode(1)->header |= nSELECTED; }, GLYPH::kActiveSelection, EDITMENU_SELECTION},
      {"hint", S(1000, 800), [] {}, GLYPH::kActiveHintH, EDITMENU_HINT},
      {"glyph guide", S(-200, 350), [] {}, GLYPH::kActiveGuideV, EDITMENU_GUIDE},
      {"font guide", S(1000, -300), [] {}, GLYPH::kActiveFontGuideH, EDITMENU_FONTGUIDE},
      {"anchor", S(350, 400), [] {}, GLYPH::kActiveAnchor, EDITMENU_ANCHOR},
      {"advance line", S(0, 900), [] {}, GLYPH::kActiveMetricLine, EDITMENU_METRICS},
      {"baseline", S(900, 0), [] {}, GLYPH::kActiveBaseline, EDITMENU_METRICS},
      {"vertical link", S(100, 900), [] {}, GLYPH::kActiveLinkV, EDITMENU_LINK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g->UnselectAll();
    c.prepare();
    popups_.clear();
    RightClick(c.at);
    ASSERT_EQ(popups_.size(), 1u);
    EXPECT_EQ(popups_[0].menuId, IDR_EDIT_TOOL_MENU);
    EXPECT_EQ(popups_[0].submenu, c.popup);
    EXPECT_EQ(edit_->savedMenuKind(), c.kind);
  }
  // An unselected segment: the position tool takes the press and ends with
  // the button's release; no menu shows.
  g->UnselectAll();
  popups_.clear();
  RightClick(S(600, 400));
  EXPECT_TRUE(popups_.empty());
  EXPECT_EQ(view_->currentTool, edit_);
}

TEST_F(EditMenu, EachPopupShowsItsOwnTexts) {
  // Commands shared by several popups read as their popup names them.
  RegisterEditToolMenu();
  std::unique_ptr<QMenu> menu(LoadMenuResource(IDR_EDIT_TOOL_MENU));
  ASSERT_TRUE(menu);
  const QList<QAction*> popups = menu->actions();
  ASSERT_EQ(popups.size(), 10);
  auto textOf = [&](int popup, int id) {
    QMenu* p = popups[popup]->menu();
    Q_EMIT p->aboutToShow();
    for (QAction* a : p->actions())
      if (a->data().toInt() == id) return a->text();
    return QString();
  };
  struct Case {
    int popup, id;
    const char* text;
  } cases[] = {
      {1, ID_NODE_CONVERT, "&Convert to vector"},
      {0, ID_NODE_CONVERT, "Con&vert"},
      {0, ID_MENU_DELETE, "&Delete node"},
      {0, ID_NODE_REVERSE_CONTOUR, "&Reverse contour"},
      {2, ID_NODE_REVERSE_CONTOUR, "&Reverse contours"},
      {3, ID_MENU_DELETE, "&Delete"},
      {4, ID_HINT_REVERSE, "&Reverse"},
      {0, ID_MENU_PROPERTIES, "&Properties"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(textOf(c.popup, c.id), QString::fromUtf8(c.text));
  }
  EXPECT_EQ(popups[0]->text(), QStringLiteral("NODE"));
  EXPECT_EQ(popups[9]->text(), QStringLiteral("COMPONENT"));
}

TEST_F(EditMenu, TheMenuKeyOpensTheNodeMenuAtTheCurrentElement) {
  Squares();
  struct Case {
    const char* name;
    int kind;     // the current element: a node or the segment ending at it
    QPoint at;    // where the popup opens
  } cases[] = {{"node", GLYPH::kActiveKeyNode, S(300, 300)},
               {"segment", GLYPH::kActiveSegment, S(300, 200)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_->SelectElement(c.kind, 2, 0, false);
    popups_.clear();
    edit_->ContextMenuAtCursor();
    ASSERT_EQ(popups_.size(), 1u);
    EXPECT_EQ(popups_[0].menuId, IDR_EDIT_TOOL_MENU);
    EXPECT_EQ(popups_[0].submenu, EDITMENU_NODE);
    EXPECT_NEAR(popups_[0].x, c.at.x(), 1);
    EXPECT_NEAR(popups_[0].y, c.at.y(), 1);
    edit_->OnExitMenuLoop();
    EXPECT_EQ(edit_->savedMenuKind(), GLYPH::kActiveNode);
    EXPECT_EQ(edit_->menuIndex(), 2);
  }
  // The command chosen acts on that node.
  Command(ID_NODE_MAKE_FIRST);
  EXPECT_EQ(P(0).x, 300);
  EXPECT_EQ(P(0).y, 300);
  // Without a current element: the glyph window's own menu at the pointer.
  G()->ResetActiveNode();
  view_->SelectElement(GLYPH::kActiveNone, -1, 0, false);
  popups_.clear();
  edit_->ContextMenuAtCursor();
  ASSERT_EQ(popups_.size(), 1u);
  EXPECT_EQ(popups_[0].menuId, -1);
}

TEST_F(EditMenu, ReverseContoursOnASelectionReversesEachOnce) {
  Squares();
  // One node of each square selected: every contour reverses.
  for (int i : {1, 5, 9}) G()->GetNode(i)->header |= nSELECTED;
  auto areas = [this] {
    std::vector<double> out(3, 0.0);
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 4; ++i) {
        const SPOINT p = P(4 * k + i), q = P(4 * k + (i + 1) % 4);
        out[size_t(k)] += double(p.x) * q.y - double(q.x) * p.y;
      }
    return out;
  };
  const std::vector<double> before = areas();
  RightClick(S(300, 100));
  ASSERT_EQ(edit_->savedMenuKind(), 11);
  Command(ID_NODE_REVERSE_CONTOUR);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OUTLINE});
  // Each square runs the other way round: reversed exactly once.
  ASSERT_EQ(G()->count, 12);
  const std::vector<double> after = areas();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(after[size_t(k)], -before[size_t(k)]) << k;
}

TEST_F(EditMenu, NodeCommandsAndTheirUpdates) {
  int enable = 0, check = 0;
  // Make node first: disabled on a move node.
  Squares();
  RightClick(S(100, 100));
  Update(ID_NODE_MAKE_FIRST, &enable, &check);
  EXPECT_EQ(enable, 0);
  // Make contour first: disabled on the first contour, then moves the
  // third square to the front.
  Update(ID_NODE_CONTOUR_FIRST, &enable, &check);
  EXPECT_EQ(enable, 0);
  RightClick(S(800, 300));
  Update(ID_NODE_CONTOUR_FIRST, &enable, &check);
  EXPECT_EQ(enable, 1);
  Command(ID_NODE_CONTOUR_FIRST);
  EXPECT_EQ(P(0).x, 600);
  // Make node first on node 2 of the first contour.
  Squares();
  RightClick(S(300, 300));
  Update(ID_NODE_MAKE_FIRST, &enable, &check);
  EXPECT_EQ(enable, 1);
  Command(ID_NODE_MAKE_FIRST);
  EXPECT_EQ(P(0).x, 300);
  EXPECT_EQ(P(0).y, 300);
  // Delete contour.
  Squares();
  RightClick(S(550, 100));
  Command(ID_NODE_DELETE_CONTOUR);
  EXPECT_EQ(G()->GetContoursNumber(), 2);
  // Break contour opens it.
  Squares();
  RightClick(S(300, 300));
  Command(ID_NODE_BREAK);
  EXPECT_TRUE(G()->GetNode(0)->header & nOPEN);
  // Convert: a line becomes a curve, a curve (one master) quadratic splines.
  Squares();
  RightClick(S(300, 300));
  Command(ID_NODE_CONVERT);
  EXPECT_EQ(G()->GetNode(2)->Type(), nCURVE);
  Outline({{{nMOVE, {{100, 100}}}, {nLINE, {{600, 100}}},
            {nCURVE, {{600, 700}, {800, 300}, {800, 500}}}, {nLINE, {{100, 700}}}}});
  RightClick(S(600, 700));
  Command(ID_NODE_CONVERT);
  EXPECT_TRUE(HasOffCurveNodes(G()));
  // Duplicate node.
  Squares();
  RightClick(S(300, 300));
  Command(ID_NODE_DUPLICATE);
  EXPECT_EQ(G()->count, 13);
  // Smooth toggles, Fixed toggles.
  Outline({{{nMOVE, {{100, 100}}}, {nCURVE, {{600, 100}, {300, 0}, {500, 0}}},
            {nCURVE, {{600, 700}, {700, 300}, {700, 500}}}, {nLINE, {{100, 700}}}}});
  RightClick(S(600, 100));
  Update(ID_NODE_SMOOTH, &enable, &check);
  EXPECT_EQ(enable, 1);
  const bool wasSmooth = check;
  Command(ID_NODE_SMOOTH);
  Update(ID_NODE_SMOOTH, &enable, &check);
  EXPECT_NE(bool(check), wasSmooth);
  Command(ID_NODE_FIXED);
  EXPECT_EQ(G()->GetNode(1)->header & 0x3000, nFIXED & 0x3000);
  // Retract BCPs: both handles onto the node.
  RightClick(S(600, 700));
  Command(ID_NODE_RETRACT_BCP);
  EXPECT_EQ(P(2, 2).x, 600);
  EXPECT_EQ(P(2, 2).y, 700);
}

TEST_F(EditMenu, SelectionConversions) {
  Squares();
  for (int i : {0, 1, 2, 3}) G()->GetNode(i)->header |= nSELECTED;
  RightClick(S(100, 100));
  ASSERT_EQ(edit_->savedMenuKind(), 11);
  Command(ID_SELECTION_TO_CURVES);
  int curves = 0;
  for (int i = 0; i < 4; ++i) curves += G()->GetNode(i)->Type() == nCURVE;
  EXPECT_EQ(curves, 3);  // the closing segment ends at the move node
  RightClick(S(100, 100));
  Command(ID_SELECTION_TO_LINES);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(G()->GetNode(i)->Type(), nLINE);
  RightClick(S(100, 100));
  Command(ID_SELECTION_TO_OFFCURVE);
  EXPECT_TRUE(HasOffCurveNodes(G()));
  // Align Points needs a selection.
  int enable = 0, check = 0;
  G()->UnselectAll();
  Update(ID_SELECTION_ALIGN_POINTS, &enable, &check);
  EXPECT_EQ(enable, 0);
}

TEST_F(EditMenu, GuideCommands) {
  GLYPH* g = G();
  g->guides = std::make_unique<GLYPHGUIDES>(1);
  SHINT guide{200, 1000};  // slanted: x = 200 + y / 10
  g->guides->vGuides->Append(&guide, 1);
  // The menu point on the guide at y = 400: x = 240.
  RightClick(S(240, 400));
  ASSERT_EQ(edit_->savedMenuKind(), 3);
  int enable = 0, check = 0;
  Update(ID_GLOBALGUIDE_ASCENDER, &enable, &check);
  EXPECT_EQ(enable, 0);  // glyph guides are no font lines
  Update(ID_GUIDE_ALIGN, &enable, &check);
  EXPECT_EQ(enable, 1);
  g_options->toolWork[kNextHGuideSlopeSlot] = 0;
  Command(ID_GUIDE_ORTHOGONAL);
  ASSERT_EQ(g->guides->hGuides->count, 1);
  const SHINT h = g->guides->hGuides->items[0];
  EXPECT_EQ(h.width, -1000);
  // The next horizontal guide from the ruler takes the new guide's slope.
  EXPECT_EQ(g_options->toolWork[kNextHGuideSlopeSlot], -1000);
  g_options->toolWork[kNextHGuideSlopeSlot] = 0;
  // The new guide passes through the menu point.
  const SPOINT mp(int16(view_->map->ToGlyphX(S(240, 400).x())), int16(view_->map->ToGlyphY(S(240, 400).y())));
  EXPECT_NEAR(h.position + mp.x * h.width / 10000.0, mp.y, 1);
  // Elsewhere on the vertical guide (the new one crosses the menu point).
  RightClick(S(260, 600));
  ASSERT_EQ(edit_->savedMenuKind(), 3);
  Command(ID_GUIDE_ALIGN);
  EXPECT_EQ(g->guides->vGuides->items[0].width, 0);
  // Convert to global.
  RightClick(S(200, 600));
  Command(ID_GUIDE_TO_GLOBAL);
  EXPECT_EQ(g->guides->vGuides->count, 0);
  ASSERT_NE(font_->guides, nullptr);
  EXPECT_EQ(font_->guides->vGuides->count, 1);
  // "Guideline is": a level font guide sets the font value, marks it modified.
  SHINT level{650, 0};
  font_->guides->hGuides->Append(&level, 1);
  font_->modified = 0;
  RightClick(S(1000, 650));
  ASSERT_EQ(edit_->savedMenuKind(), 15);
  Update(ID_GLOBALGUIDE_ASCENDER, &enable, &check);
  EXPECT_EQ(enable, 1);
  Command(ID_GLOBALGUIDE_ASCENDER);
  EXPECT_EQ(font_->masterSet.masters[0].ascender, 650);
  EXPECT_EQ(font_->modified, 1);
  EXPECT_EQ(main_->Of(UM_GLYPHSETCHANGED).size(), 1u);
  // A slanted font guide: greyed.
  font_->guides->hGuides->items[font_->guides->hGuides->count - 1].width = 500;
  Update(ID_GLOBALGUIDE_ASCENDER, &enable, &check);
  EXPECT_EQ(enable, 0);
}

TEST_F(EditMenu, DefineAStemAddsOnlyMissingWidthsUpToTwelve) {
  GLYPH* g = G();
  g->hints = std::make_unique<GLYPHHINTS>(1);
  SHINT hint{800, 64};
  g->hints->hHints->Append(&hint, 1);
  RightClick(S(1000, 800));
  ASSERT_EQ(edit_->savedMenuKind(), 4);
  font_->info.stem_snap_h_num = 0;
  font_->ttinfo.hstem_data.count = 0;
  font_->modified = 0;
  Command(ID_HINT_DEFINE_STEM);
  EXPECT_EQ(font_->info.stem_snap_h_num, 1);
  EXPECT_EQ(font_->masterSet.masters[0].stem_snap_h[0], 64);
  EXPECT_EQ(font_->ttinfo.hstem_data.count, 1);
  // A font value: the font is modified, the glyph keeps no snapshot.
  EXPECT_EQ(font_->modified, 1);
  EXPECT_TRUE(Undo().empty());
  int enable = 0, check = 0;
  Update(ID_HINT_DEFINE_STEM, &enable, &check);
  EXPECT_EQ(enable, 0);
  Command(ID_HINT_DEFINE_STEM);
  EXPECT_EQ(font_->info.stem_snap_h_num, 1);
  EXPECT_EQ(font_->ttinfo.hstem_data.count, 1);
  // A full list of twelve takes no more.
  font_->info.stem_snap_h_num = 12;
  for (int i = 0; i < 12; ++i) font_->masterSet.masters[0].stem_snap_h[i] = 10 + i;
  Command(ID_HINT_DEFINE_STEM);
  EXPECT_EQ(font_->info.stem_snap_h_num, 12);
}

TEST_F(EditMenu, AnchorAndComponentCommands) {
  GLYPH* g = G();
  g->anchors = std::make_unique<ANCHORDATA>();
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  a.x.value = 350;
  a.y.value = 400;
  g->anchors->anchors.push_back(a);
  RightClick(S(350, 400));
  ASSERT_EQ(edit_->savedMenuKind(), 19);
  Command(ID_ANCHOR_MARK_BLUE);
  EXPECT_EQ(g->anchors->anchors[0].mark, 170);
  int enable = 0, check = 0;
  edit_->menuKind() = 19;
  Update(ID_ANCHOR_MARK_BLUE, &enable, &check);
  EXPECT_EQ(check, 1);
  Update(ID_ANCHOR_MARK_RED, &enable, &check);
  EXPECT_EQ(check, 0);
  Command(ID_ANCHOR_RENAME);
  EXPECT_EQ(view_->anchorIndex, 0);
  view_->EndAnchorNameEdit(true);
  // A component of "O" (glyph 1): Decompose puts its outline in.
  GLYPH* b = Glyph(2);
  ShowGlyph(2);
  fonttest::AddComponent(b, 1, 0);
  view_->view.flags |= VIEWXFORM::kShowNodes;
  popups_.clear();
  RightClick(S(350, 100));
  ASSERT_EQ(edit_->savedMenuKind(), 10);
  ASSERT_EQ(popups_.size(), 1u);
  EXPECT_EQ(popups_[0].submenu, 9);
  Command(ID_COMPONENT_DECOMPOSE);
  EXPECT_EQ(b->components, nullptr);
  EXPECT_EQ(b->count, Glyph(1)->count);
}

}  // namespace

namespace {

TEST_F(EditMenu, SharpMakeCornerAndAlignPoints) {
  // Sharp on a selection clears the smooth flags.
  Outline({{{nMOVE, {{100, 100}}}, {nCURVE, {{600, 100}, {300, 0}, {500, 0}}},
            {nCURVE, {{600, 700}, {700, 300}, {700, 500}}}, {nLINE, {{100, 700}}}}});
  G()->GetNode(1)->header |= nSMOOTH | nSELECTED;
  G()->GetNode(2)->header |= nSMOOTH | nSELECTED;
  RightClick(S(600, 100));
  ASSERT_EQ(edit_->savedMenuKind(), 11);
  Command(ID_NODE_SHARP);
  EXPECT_EQ(G()->GetNode(1)->header & 0x7000, 0);
  EXPECT_EQ(G()->GetNode(2)->header & 0x7000, 0);
  // Make corner turns the leaving segment square to the arriving one.
  Outline({{{nMOVE, {{100, 100}}}, {nLINE, {{600, 100}}}, {nLINE, {{650, 700}}}, {nLINE, {{100, 700}}}}});
  RightClick(S(600, 100));
  int enable = 0, check = 0;
  Update(ID_NODE_MAKE_CORNER, &enable, &check);
  ASSERT_EQ(enable, 1);
  Command(ID_NODE_MAKE_CORNER);
  // Some point moved so that the corner at node 1 is square.
  const SPOINT a = P(0), b = P(1), c = P(2);
  const double dot = double(b.x - a.x) * (c.x - b.x) + double(b.y - a.y) * (c.y - b.y);
  EXPECT_NEAR(dot / (std::hypot(b.x - a.x, b.y - a.y) * std::hypot(c.x - b.x, c.y - b.y)), 0.0, 0.02);
  // Align Points lines up nearly aligned selected points.
  Outline({{{nMOVE, {{100, 100}}}, {nLINE, {{600, 104}}}, {nLINE, {{600, 700}}}, {nLINE, {{100, 700}}}}});
  G()->GetNode(0)->header |= nSELECTED;
  G()->GetNode(1)->header |= nSELECTED;
  RightClick(S(600, 104));
  Command(ID_SELECTION_ALIGN_POINTS);
  EXPECT_EQ(P(0).y, P(1).y);
}

TEST_F(EditMenu, ComponentCommandsActOnTheComponentUnderThePoint) {
  // "O" (glyph 1) gets anchors and an advance; "B" (glyph 2) uses it shifted.
  GLYPH* o = Glyph(1);
  o->anchors = std::make_unique<ANCHORDATA>();
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  std::snprintf(a.name, sizeof a.name, "top");
  o->anchors->anchors.push_back(a);
  o->metrics[0].x = 777;
  GLYPH* b = Glyph(2);
  // Two components: "A" far to the right, then "O" shifted by 50.
  fonttest::AddComponent(b, 0, 900);
  fonttest::AddComponent(b, 1, 50);
  ShowGlyph(2);
  view_->view.flags |= VIEWXFORM::kShowNodes;
  // The edge x = 150 (100 + 50) of the second component.
  RightClick(S(150, 400));
  ASSERT_EQ(edit_->savedMenuKind(), 10);
  ASSERT_EQ(edit_->menuIndex(), 1);
  int enable = 0, check = 0;
  Update(ID_COMPONENT_COPY_ANCHORS, &enable, &check);
  EXPECT_EQ(enable, 1);
  Command(ID_COMPONENT_COPY_ANCHORS);
  ASSERT_NE(b->anchors, nullptr);
  EXPECT_STREQ(b->anchors->anchors[0].name, "top");
  Command(ID_COMPONENT_COPY_METRICS);
  EXPECT_EQ(b->metrics[0].x, 777);
  Command(ID_COMPONENT_DELETE);
  ASSERT_NE(b->components, nullptr);
  ASSERT_EQ(b->components->count, 1);
  EXPECT_EQ(b->components->items[0].glyph, 0);
}

}  // namespace

// Make parallel path on the contour under the cursor: the dialog's side and
// distance, the new contour appended and selected, one undo step; with
// "Remove the original" the source contour goes.
TEST_F(EditMenu, MakeParallelPathOfTheContourUnderTheCursor) {
  for (int remove : {0, 1}) {
    Squares();
    RightClick(S(300, 300));
    int enable = 0, check = 0;
    Update(ID_NODE_PARALLEL_PATH, &enable, &check);
    EXPECT_EQ(enable, 1);
    QTimer::singleShot(0, [remove] {
      auto* dlg = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
      ASSERT_TRUE(dlg);
      dlg->Item<QAbstractButton>(1474)->click();  // Right
      if (remove) dlg->Item<QAbstractButton>(2094)->click();
      dlg->SetDlgItemText(1471, "20");
      dlg->Item<QAbstractButton>(1)->click();
    });
    const size_t undos = Undo().size();
    Command(ID_NODE_PARALLEL_PATH);
    GLYPH* g = G();
    ASSERT_EQ(g->GetContoursNumber(), remove ? 3 : 4);
    const int first = g->count - 4;
    const std::vector<std::pair<int, int>> want{{80, 80}, {320, 80}, {320, 320}, {80, 320}};
    for (int i = 0; i < g->count; ++i) EXPECT_EQ(g->GetNode(i)->IsSelected(), i >= first) << i;
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(P(first + k).x, want[size_t(k)].first) << remove << " " << k;
      EXPECT_EQ(P(first + k).y, want[size_t(k)].second) << remove << " " << k;
    }
    EXPECT_EQ(Undo().size(), undos + 1);
    EXPECT_EQ(Undo().back(), 3);
    CParallelDlg::side = CParallelDlg::removeOriginal = 0;
  }
}
