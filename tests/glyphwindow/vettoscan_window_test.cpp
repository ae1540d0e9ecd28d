// The outline check and the shape search in a real glyph window: the marks,
// the popup beside a mark with Fix and Fix All, and the Find And Replace
// dialog's Find Next, local search and Replace, each undone in one step.
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/finddlg.h"
#include "dialogs/vettoscandlg.h"
#include "fontwindow/fontchart.h"
#include "glyphwindow/tools/edittool.h"
#include "model/bytestream.h"
#include "model/options.h"
#include "model/undostore.h"
#include "outline/vettoscan.h"
#include "platform/clipboard_formats.h"
#include "platform/commandids.h"
#include "platform/sysclipboard.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "ui/desktop/dialog_units.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

Points PointsOf(const CONTOUR* c) {
  Points out;
  for (int i = 0; i < c->count; i++) {
    const SPOINT& p = c->GetNode(i)->Point(0, 0, c->masters);
    out.push_back({p.x, p.y});
  }
  return out;
}

std::vector<int> Selected(const CONTOUR* c) {
  std::vector<int> out;
  for (int i = 0; i < c->count; i++)
    if (c->GetNode(i)->header & nSELECTED) out.push_back(i);
  return out;
}

std::vector<std::string> Kinds(const GLYPH* g) {
  std::vector<std::string> out;
  if (!g->auditResults) return out;
  for (int i = 0; i < g->auditResults->Count(); i++) {
    const VS_BASE* f = FindingAt(g->auditResults.get(), i);
    out.push_back(std::to_string(f->name) + "@" + std::to_string(f->node));
  }
  return out;
}

void Node(GLYPH* g, uint16 type, std::vector<SPOINT> points) { fonttest::AddNode(g, type, points); }

// A flat curve (node 2), collinear lines (joint node 3) and, in a second
// contour, a semi-horizontal line (node 6).
void Faulty(GLYPH* g) {
  g->Clear();
  Node(g, nMOVE, {SPOINT(100, 0)});
  Node(g, nLINE, {SPOINT(500, 0)});
  Node(g, nCURVE, {SPOINT(500, 700), SPOINT(500, 233), SPOINT(500, 466)});
  Node(g, nLINE, {SPOINT(300, 700)});
  Node(g, nLINE, {SPOINT(100, 700)});
  Node(g, nMOVE, {SPOINT(600, 0)});
  Node(g, nLINE, {SPOINT(900, 9)});
  Node(g, nLINE, {SPOINT(900, 300)});
  Node(g, nLINE, {SPOINT(600, 300)});
}

// The shape the search looks for, with its first node at (x, y).
void Shape(GLYPH* g, int x, int y) {
  Node(g, nMOVE, {SPOINT(int16(x - 100), int16(y))});
  Node(g, nLINE, {SPOINT(int16(x), int16(y))});
  Node(g, nLINE, {SPOINT(int16(x + 50), int16(y + 80))});
  Node(g, nLINE, {SPOINT(int16(x - 100), int16(y + 80))});
}

}  // namespace

class VettoscanWindow : public GlyphWindowFixture {
 protected:
  void SetUp() override {
    GlyphWindowFixture::SetUp();
    g_options->Vettoscan = -1;
    EditMode = EDITMODE_EDIT;
  }
  int Undos(FONT* f) { return f->undo ? f->undo->count : 0; }
  // The view point of finding i's mark (its top-left corner).
  QPoint MarkPoint(FGEDIT* w, int i) {
    const IPOINT at = FindingAt(w->Glyph()->auditResults.get(), i)->GetPosition();
    IPOINT p;
    w->view->view.MapPointInt(&p, at.x, at.y);
    return QPoint(p.x, p.y);
  }
  // Presses on finding i's mark; the popup gets `answer` (a button id) after
  // the check, which receives the popup.
  void PressMark(FGEDIT* w, int i, int answer, std::function<void(CVettoscanDlg*)> check) {
    const QPoint mark = MarkPoint(w, i);
    bool seen = false;
    WhenModal([&](QWidget* modal) {
      auto* popup = dynamic_cast<CVettoscanDlg*>(modal);
      EXPECT_TRUE(popup);
      if (popup) {
        seen = true;
        if (check) check(popup);
      }
      if (auto* b = FindControlAs<QPushButton>(modal, answer)) b->click();
    });
    QTest::mouseClick(w->view, Qt::LeftButton, {}, mark + QPoint(7, 7));
    QApplication::processEvents();
    EXPECT_TRUE(seen);
  }
};

TEST_F(VettoscanWindow, MarksPopupFixAndFixAll) {
  const int fi = AddFont();
  FONT* f = g_fontList.GetFont(fi);
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  GLYPH* g = w->Glyph();
  Faulty(g);
  w->OnCommand(ID_VIEW_VETTOSCAN);
  ASSERT_TRUE(w->view->view.flags & VIEWXFORM::kShowVettoscan);
  ASSERT_TRUE(g->auditResults);
  EXPECT_EQ(Kinds(g), (std::vector<std::string>{"45000@2", "45010@3", "45014@6"}));
  const QImage marks = Grab(SubOf(w), "vettoscan_marks");
  // The flat curve's mark: ink right and below the middle of the curve.
  const QPoint flat = MarkPoint(w, 0);
  const QPoint inView = w->view->mapTo(SubOf(w), flat);
  int ink = 0;
  for (int dy = 1; dy < 11; dy++)
    for (int dx = 1; dx < 11; dx++)
      if (QColor(marks.pixel(inView + QPoint(dx, dy))).lightness() < 200) ink++;
  EXPECT_GT(ink, 10);

  // Fix: the flat curve becomes a line, in one undo step.
  const int undos = Undos(f);
  PressMark(w, 0, CVettoscanDlg::kFix, [&](CVettoscanDlg* popup) {
    EXPECT_EQ(popup->windowTitle(), QStringLiteral("Vettoscan"));
    EXPECT_EQ(FindControlAs<QLabel>(popup, 1483)->text(), QStringLiteral("Flat curve"));
    EXPECT_TRUE(FindControl(popup, CVettoscanDlg::kFix)->isEnabled());
    // Below and right of the mark, or left of it where the screen ends.
    const QPoint corner = w->view->mapToGlobal(flat) + QPoint(12, 12);
    const QRect screen = popup->screen()->availableGeometry();
    const int width = popup->frameGeometry().width();
    if (corner.x() + width <= screen.x() + screen.width())
      EXPECT_EQ(popup->pos(), corner);
    else
      EXPECT_EQ(popup->pos(), QPoint(corner.x() - width - 24, corner.y()));
    EXPECT_GE(popup->x(), screen.x());
    Grab(popup, "vettoscan_popup");
  });
  EXPECT_EQ(g->GetNode(2)->Type(), nLINE);
  EXPECT_EQ(Undos(f), undos + 1);
  EXPECT_EQ(Kinds(g), (std::vector<std::string>{"45010@3", "45014@6"}));
  w->Undo();
  g = w->Glyph();
  EXPECT_EQ(g->GetNode(2)->Type(), nCURVE);

  // Fix All repairs every fixable finding, in one undo step.
  Faulty(g);
  w->OnCommand(ID_VIEW_VETTOSCAN);
  w->OnCommand(ID_VIEW_VETTOSCAN);
  ASSERT_EQ(g->auditResults->Count(), 3);
  const Points before = PointsOf(g);
  PressMark(w, 1, CVettoscanDlg::kFixAll, nullptr);
  EXPECT_EQ(Kinds(g), std::vector<std::string>{});
  EXPECT_EQ(PointsOf(g), (Points{{100, 0}, {500, 0}, {500, 700}, {100, 700}, {600, 0}, {900, 0},
                                 {900, 300}, {600, 300}}));
  Grab(SubOf(w), "vettoscan_fixed_all");
  // One undo step takes every repair back.
  w->Undo();
  EXPECT_EQ(PointsOf(w->Glyph()), before);

  // Cancel changes nothing.
  g = w->Glyph();
  const int undos3 = Undos(f);
  PressMark(w, 0, CVettoscanDlg::kCancel, nullptr);
  EXPECT_EQ(PointsOf(g), before);
  EXPECT_EQ(Undos(f), undos3);
}

TEST_F(VettoscanWindow, PopupGoesLeftAtTheRightEdgeOfTheScreen) {
  const int fi = AddFont();
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  Faulty(w->Glyph());
  w->OnCommand(ID_VIEW_VETTOSCAN);
  ASSERT_EQ(w->Glyph()->auditResults->Count(), 3);
  // The window moves so that the semi-horizontal line's mark lies 60 pixels
  // from the right edge of the screen.
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_TRUE(screen);
  const QRect area = screen->availableGeometry();
  const QPoint global = w->view->mapToGlobal(MarkPoint(w, 2));
  frame->move(frame->pos() + QPoint(area.x() + area.width() - 60 - global.x(), 0));
  QApplication::processEvents();
  const QPoint mark = w->view->mapToGlobal(MarkPoint(w, 2));
  ASSERT_EQ(mark.x(), area.x() + area.width() - 60);
  PressMark(w, 2, CVettoscanDlg::kCancel, [&](CVettoscanDlg* popup) {
    const QPoint corner = mark + QPoint(12, 12);
    EXPECT_EQ(popup->corner, corner);
    EXPECT_EQ(popup->pos().x(), corner.x() - popup->frameGeometry().width() - 24);
    EXPECT_LE(popup->frameGeometry().bottom(), area.bottom());
    Grab(popup, "vettoscan_popup_left");
  });
  // The placement rule on its own: the right edge and the bottom.
  const QRect screenBox(0, 0, 800, 600);
  EXPECT_EQ(CVettoscanDlg::Place(QPoint(100, 100), QSize(200, 100), screenBox), QPoint(100, 100));
  EXPECT_EQ(CVettoscanDlg::Place(QPoint(700, 100), QSize(200, 100), screenBox), QPoint(476, 100));
  EXPECT_EQ(CVettoscanDlg::Place(QPoint(100, 550), QSize(200, 100), screenBox), QPoint(100, 499));
}

TEST_F(VettoscanWindow, MessagePopupShowsOnlyItsText) {
  QWidget parent;
  CVettoscanDlg popup(553, &parent, 10, 20, IDS_VS_STRAIGHT_CURVE_TEXT);
  EXPECT_EQ(popup.windowTitle(), QStringLiteral("TrueType Problem"));
  EXPECT_EQ(FindControlAs<QLabel>(&popup, 1482)->text(),
            QStringLiteral("This curve is flat and can be replaced by a vector without any loss of quality."));
  EXPECT_TRUE(FindControl(&popup, 1483)->isHidden());
  EXPECT_FALSE(FindControl(&popup, CVettoscanDlg::kFix)->isEnabled());
  EXPECT_FALSE(FindControl(&popup, CVettoscanDlg::kFixAll)->isEnabled());
  EXPECT_EQ(popup.corner, parent.mapToGlobal(QPoint(10, 20)) + QPoint(12, 12));
}

TEST_F(VettoscanWindow, FindNextLocalSearchAndReplace) {
  const int fi = AddFont();
  FONT* f = g_fontList.GetFont(fi);
  GLYPH* a = f->GetGlyph(0);
  GLYPH* b = f->GetGlyph(1);
  GLYPH* c = f->GetGlyph(2);
  Shape(a, 200, 100);  // nodes 4..7
  Shape(a, 400, 400);  // nodes 8..11
  Shape(c, 500, 300);  // nodes 4..7, the same shape elsewhere
  b->GetNode(1)->header |= nSELECTED;
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  a->UnselectAll();
  for (int n : {5, 6, 7}) a->GetNode(n)->header |= nSELECTED;
  EXPECT_TRUE(Enabled(w, ID_EDIT_FIND));

  bool ran = false;
  WhenModal([&](QWidget* modal) {
    auto* find = dynamic_cast<CFindDialog*>(modal);
    ASSERT_TRUE(find);
    ran = true;
    EXPECT_EQ(find->windowTitle(), QStringLiteral("Find And Replace"));
    // The selection became the pattern: a move node and the two lines.
    ASSERT_EQ(find->Sample(0)->count, 3);
    EXPECT_TRUE(FindControl(find, 1)->isEnabled());
    EXPECT_FALSE(FindControl(find, 1706)->isEnabled());
    EXPECT_TRUE(FindControl(find, 1707)->isHidden());
    Grab(find, "find_dialog");
    auto* local = FindControlAs<QCheckBox>(find, 1716);
    auto* next = FindControlAs<QPushButton>(find, 1);

    // Local search: the next copy in this glyph, then round to the first.
    local->setChecked(true);
    next->click();
    EXPECT_EQ(Selected(a), (std::vector<int>{9, 10, 11}));
    next->click();
    EXPECT_EQ(Selected(a), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(w->GlyphIndex(), 0);

    // On through the font: this glyph's next copy, then glyph C.
    local->setChecked(false);
    next->click();
    EXPECT_EQ(Selected(a), (std::vector<int>{9, 10, 11}));
    next->click();
    EXPECT_EQ(w->GlyphIndex(), 2);
    EXPECT_EQ(Selected(c), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(Selected(b), std::vector<int>{}) << "glyphs passed lose their selection";

    // Replace the match in C by a five-node fragment.
    CONTOUR with(1);
    fonttest::AddNode(&with, nMOVE | nOPEN, {SPOINT(0, 0)});
    fonttest::AddNode(&with, nLINE, {SPOINT(10, 0)});
    fonttest::AddNode(&with, nLINE, {SPOINT(10, 10)});
    fonttest::AddNode(&with, nLINE, {SPOINT(20, 10)});
    fonttest::AddNode(&with, nLINE, {SPOINT(20, 20)});
    find->SetSample(1, &with);
    EXPECT_TRUE(FindControl(find, 1706)->isEnabled());
    Grab(find, "find_dialog_replace");
    const int undos = Undos(f);
    FindControlAs<QPushButton>(find, 1706)->click();
    EXPECT_EQ(PointsOf(c), (Points{{70, 0}, {530, 0}, {530, 700}, {70, 700}, {400, 300}, {500, 300},
                                   {510, 300}, {510, 310}, {520, 310}, {520, 320}}));
    EXPECT_EQ(Selected(c), (std::vector<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(Undos(f), undos + 1);

    // A two-master replacement does not go into a one-master font.
    CONTOUR two(2);
    fonttest::AddNode(&two, nMOVE, {SPOINT(0, 0), SPOINT(0, 0)});
    fonttest::AddNode(&two, nLINE, {SPOINT(10, 0), SPOINT(12, 0)});
    find->SetSample(1, &two);
    const Points kept = PointsOf(c);
    FindControlAs<QPushButton>(find, 1706)->click();
    EXPECT_EQ(PointsOf(c), kept);
    EXPECT_EQ(Undos(f), undos + 1);
    FindControlAs<QPushButton>(find, 2)->click();
  });
  w->OnCommand(ID_EDIT_FIND);
  ASSERT_TRUE(ran);
  Grab(SubOf(w), "find_switched_to_c");
  // The replacement undoes in one step.
  w->Undo();
  EXPECT_EQ(PointsOf(w->Glyph()), (Points{{70, 0}, {530, 0}, {530, 700}, {70, 700}, {400, 300}, {500, 300},
                                          {550, 380}, {400, 380}}));
}

namespace {
// A finding whose repair is not offered.
struct UNFIXABLE : VS_BASE {
  UNFIXABLE() : VS_BASE(IDS_VS_STRAIGHT_CURVE, IDS_VS_STRAIGHT_CURVE_TEXT) {}
  int CanBeFixed() const override { return 0; }
};

uint32 SelectionFormat() {
  if (!g_clipboardFormats[CF_KV_GLYPH_SELECTION]) RegisterPrivateClipboardFormats();
  return g_clipboardFormats[CF_KV_GLYPH_SELECTION];
}

void PutSelection(const CONTOUR& c) {
  BYTESTREAM s(1000);
  c.Write(s);
  ASSERT_TRUE(PutClipboardBlock(SelectionFormat(), s.data, s.Length()));
}
}  // namespace

TEST_F(VettoscanWindow, FixIsOfferedOnlyForAFindingThatCanBeFixed) {
  GLYPH g(1);
  fonttest::AddNode(&g, nMOVE, {SPOINT(0, 0)});
  fonttest::AddNode(&g, nLINE, {SPOINT(100, 0)});
  UNFIXABLE finding;
  finding.Set(1, 0.5);
  VIEWXFORM view;
  QWidget parent;
  CVettoscanDlg popup(&parent, &finding, &g, &view);
  EXPECT_FALSE(FindControl(&popup, CVettoscanDlg::kFix)->isEnabled());
  EXPECT_TRUE(FindControl(&popup, CVettoscanDlg::kFixAll)->isEnabled());
  EXPECT_EQ(popup.corner, parent.mapToGlobal(QPoint(50, 0)) + QPoint(12, 12));
}

TEST_F(VettoscanWindow, InsertAndPasteTakeTheClipboardsSelection) {
  const int fi = AddFont();
  FONT* f = g_fontList.GetFont(fi);
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  GLYPH* g = w->Glyph();
  g->UnselectAll();
  g->GetNode(1)->header |= nSELECTED;  // (550, 0)
  g->GetNode(2)->header |= nSELECTED;  // (550, 700)
  CONTOUR part(1);
  fonttest::AddNode(&part, nMOVE | nOPEN, {SPOINT(0, 0)});
  fonttest::AddNode(&part, nLINE, {SPOINT(0, 300)});
  fonttest::AddNode(&part, nLINE, {SPOINT(-50, 350)});
  fonttest::AddNode(&part, nLINE, {SPOINT(0, 700)});
  PutSelection(part);
  // Insert (Edit menu): the selected run gives way to the clipboard's nodes.
  ASSERT_TRUE(Enabled(w, ID_EDIT_INSERT));
  const Points before = PointsOf(g);
  w->OnCommand(ID_EDIT_INSERT);
  EXPECT_EQ(PointsOf(g), (Points{{50, 0}, {550, 0}, {550, 300}, {500, 350}, {550, 700}, {50, 700}}));
  EXPECT_EQ(Selected(g), (std::vector<int>{1, 2, 3, 4}));
  w->Undo();
  EXPECT_EQ(PointsOf(w->Glyph()), before);

  // The dialog's paste buttons take a selection of the font's master count only.
  bool ran = false;
  WhenModal([&](QWidget* modal) {
    auto* find = dynamic_cast<CFindDialog*>(modal);
    ASSERT_TRUE(find);
    ran = true;
    EXPECT_TRUE(FindControl(find, 1709)->isEnabled());
    FindControlAs<QPushButton>(find, 1711)->click();
    EXPECT_EQ(find->Sample(1)->count, 4);
    EXPECT_TRUE(FindControl(find, 1706)->isEnabled());
    CONTOUR two(2);
    fonttest::AddNode(&two, nMOVE, {SPOINT(0, 0), SPOINT(0, 0)});
    fonttest::AddNode(&two, nLINE, {SPOINT(10, 0), SPOINT(12, 0)});
    PutSelection(two);
    find->UpdateButtons();
    EXPECT_FALSE(FindControl(find, 1709)->isEnabled());
    EXPECT_FALSE(FindControl(find, 1711)->isEnabled());
    FindControlAs<QPushButton>(find, 1709)->click();  // disabled: nothing happens
    EXPECT_EQ(find->Sample(0)->count, 3);             // the selection taken at the start
    FindControlAs<QPushButton>(find, 2)->click();
  });
  g = w->Glyph();
  g->UnselectAll();
  for (int n : {0, 1, 2}) g->GetNode(n)->header |= nSELECTED;
  w->OnCommand(ID_EDIT_FIND);
  EXPECT_TRUE(ran);
  (void)f;
}

TEST_F(VettoscanWindow, WithoutACurrentGlyphFindNextWalksFromTheFirstGlyph) {
  const int fi = AddFont();
  FONT* f = g_fontList.GetFont(fi);
  Shape(f->GetGlyph(2), 500, 300);
  Shape(f->GetGlyph(3), 300, 100);
  for (int i : {0, 1, 3}) f->GetGlyph(i)->GetNode(1)->header |= nSELECTED;
  // No document window shows a glyph.
  if (auto* fw = dynamic_cast<FCHART*>(frame->FontWindowOf(fi))) fw->chart->current = -1;
  ASSERT_EQ(SendToMainWindow(UM_GETCURRENTGLYPH, 0, 0), -1);
  CFindDialog find(frame);
  find.font = f;
  CONTOUR pattern(1);
  fonttest::AddNode(&pattern, nMOVE | nOPEN, {SPOINT(0, 0)});
  fonttest::AddNode(&pattern, nLINE, {SPOINT(50, 80)});
  fonttest::AddNode(&pattern, nLINE, {SPOINT(-100, 80)});
  find.SetSample(0, &pattern);
  find.FindNext();
  // Glyphs A and B were passed (and lost their selection); C holds the match.
  EXPECT_EQ(Selected(f->GetGlyph(0)), std::vector<int>{});
  EXPECT_EQ(Selected(f->GetGlyph(1)), std::vector<int>{});
  EXPECT_EQ(Selected(f->GetGlyph(2)), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(Selected(f->GetGlyph(3)), std::vector<int>{1}) << "the walk stopped at C";
  // With "Local search only" and no current glyph there is nothing to search.
  FindControlAs<QCheckBox>(&find, 1716)->setChecked(true);
  EXPECT_FALSE(FindControl(&find, 1)->isEnabled());
}
