// Tools > Outline > Make Parallel Path and Expand Strokes in the real glyph
// window: the dialogs, the glyph changed as the operations give, one undo
// step, every master its own result, and a glyph whose masters' results
// differ in structure refused and left as it was.
#include <QAbstractButton>
#include <QMessageBox>

#include <functional>
#include <memory>
#include <vector>

#include "app/test_app.h"
#include "dialogs/strokedlgs.h"
#include "model/options.h"
#include "model/undostore.h"
#include "outline/parallel.h"
#include "outline/stroke.h"
#include "platform/commandids.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"

namespace {

// Drives the two outline commands through their modal dialogs and compares the glyph with a text
// dump taken beforehand. Each test queues an answer for the coming dialog, sends the command to
// the glyph window, lets pending events run, then checks things such as contours, bounds and the
// font's undo count. The answer has to be queued first, because a modal dialog holds up the
// command until it closes. Dialog choices live in statics of CParallelDlg and in g_options, so
// they outlast a single run.
std::vector<std::string> Text(const CONTOUR* c) {
  std::vector<std::string> out;
  for (int i = 0; i < c->count; i++) {
    const NODE* n = c->GetNode(i);
    // Type() leaves out the nOPEN flag, so an open and a closed contour with the same points give
    // the same text. The closed contour test reads the header for that reason.
    std::string s = std::to_string(n->Type());
    for (int j = 0; j < n->PointCount(); j++)
      for (int m = 0; m < c->masters; m++) {
        const SPOINT& p = n->Point(j, m, c->masters);
        s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
      }
    out.push_back(s);
  }
  return out;
}

// A contour begins with one nMOVE node, open or closed, so counting those nodes counts contours.
int Contours(const CONTOUR* c) {
  int n = 0;
  for (int i = 0; i < c->count; i++) n += c->GetNode(i)->Type() == nMOVE;
  return n;
}

}  // namespace

class StrokeCommands : public GlyphWindowFixture {
 protected:
  QString message;
  // Answers the next modal dialog by the action, then OK.
  static void Answer(std::function<void(CDialog*)> action) {
    // The action is captured by value because the callback runs after Answer has returned.
    WhenModal([action](QWidget* w) {
      auto* dlg = dynamic_cast<CDialog*>(w);
      ASSERT_TRUE(dlg);
      action(dlg);
      dlg->Item<QAbstractButton>(1)->click();
    });
  }
  // Keeps and closes the next message box.
  void CatchMessage() {
    // The handler lives in a member because it passes itself on again: if the modal widget it
    // meets is the options dialog and not a message box, it re-arms and waits for the next one.
    take_ = [this](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box) {
        WhenModal(take_);
        return;
      }
      message = box->text();
      box->accept();
    };
    WhenModal(take_);
  }
  std::function<void(QWidget*)> take_;
};

TEST_F(StrokeCommands, ParallelPathBothSidesWithoutTheOriginal) {
  const int fi = AddFont();
  FONT* f = g_fontList.GetFont(fi);
  FGEDIT* w = OpenWindow(0, fi);  // A: the box 50..550 x 0..700
  ASSERT_TRUE(w);
  GLYPH* g = w->Glyph();
  const std::vector<std::string> before = Text(g);
  ASSERT_TRUE(Enabled(w, ID_OUTLINE_PARALLEL_PATH));
  Answer([](CDialog* d) {
    d->Item<QAbstractButton>(CParallelDlg::kBoth)->click();
    d->Item<QAbstractButton>(CParallelDlg::kRemoveOriginal)->click();
    // Only the horizontal offset is typed; the bounds below show it applied vertically as well.
    d->SetDlgItemText(CParallelDlg::kHorizontal, "30");
  });
  const int undos = f->undo->count;
  w->OnCommand(ID_OUTLINE_PARALLEL_PATH);
  QApplication::processEvents();
  g = w->Glyph();
  EXPECT_EQ(Contours(g), 2);
  SRECT box;
  g->GetBounds(0, &box, f->glyphs.get(), 0.0);
  // The bounds are those of the outer parallel: 50 - 30 = 20, 550 + 30 = 580, 0 - 30 = -30 and 700
  // + 30 = 730.
  EXPECT_EQ(box.xmin, 20);
  EXPECT_EQ(box.xmax, 580);
  EXPECT_EQ(box.ymin, -30);
  EXPECT_EQ(box.ymax, 730);
  // The first parallel of the box takes nodes 0 to 3, so node 4 must open the second one.
  EXPECT_EQ(Text(g)[4].substr(0, 2), "17") << "the inner contour starts its own move node";
  EXPECT_EQ(f->undo->count, undos + 1);
  Grab(SubOf(w), "parallel_both_sides");
  w->OnCommand(ID_EDIT_UNDO);
  QApplication::processEvents();
  EXPECT_EQ(Text(w->Glyph()), before);
  // The dialog keeps its last choices in these statics; without the reset a later test's
  // unconditional click on a check box would switch it off.
  CParallelDlg::side = CParallelDlg::removeOriginal = 0;
  CParallelDlg::horizontal = 20;
}

// Both sides of an open line, the original removed and "Generate closed
// contour": the right side runs out, the left side runs back, and a line
// joins them into one closed contour around the line.
TEST_F(StrokeCommands, ParallelPathBothSidesMakeOneClosedContour) {
  const int fi = AddFont();
  FONT* f = g_fontList.GetFont(fi);
  GLYPH* b = f->GetGlyph(1);
  b->CONTOUR::Init(1);
  fonttest::AddNode(b, uint16(nMOVE | nOPEN), {SPOINT(100, 100)});
  fonttest::AddNode(b, nLINE, {SPOINT(500, 100)});
  FGEDIT* w = OpenWindow(1, fi);
  ASSERT_TRUE(w);
  const std::vector<std::string> before = Text(w->Glyph());
  for (const bool closed : {false, true}) {
    Answer([closed](CDialog* d) {
      d->Item<QAbstractButton>(CParallelDlg::kBoth)->click();
      // A click toggles, and on the second pass the dialog opens with the first pass's choices, so
      // the state is checked before clicking.
      if (!d->Item<QAbstractButton>(CParallelDlg::kRemoveOriginal)->isChecked()) d->Item<QAbstractButton>(CParallelDlg::kRemoveOriginal)->click();
      if (d->Item<QAbstractButton>(CParallelDlg::kClosedContour)->isChecked() != closed) d->Item<QAbstractButton>(CParallelDlg::kClosedContour)->click();
      d->SetDlgItemText(CParallelDlg::kHorizontal, "20");
    });
    const int undos = f->undo->count;
    w->OnCommand(ID_OUTLINE_PARALLEL_PATH);
    QApplication::processEvents();
    const GLYPH* g = w->Glyph();
    // (The second run's step replaces the redo entry the first undo left.)
    if (!closed) EXPECT_EQ(f->undo->count, undos + 1);
    std::vector<std::string> nodes;
    for (int i = 0; i < g->count; ++i) {
      const NODE* n = g->GetNode(i);
      const SPOINT& p = n->Point(0, 0, 1);
      nodes.push_back(std::to_string(n->Type()) + ((n->header & nOPEN) ? " open " : " ") +
                      std::to_string(p.x) + "," + std::to_string(p.y));
    }
    if (closed) {
      // The line runs left to right at y 100, so its right side lies at 80 and its left side at
      // 120. The left side is listed from x 500 back to 100, and with no open flag the last node
      // joins the first.
      EXPECT_EQ(nodes, (std::vector<std::string>{"17 100,80", "1 500,80", "1 500,120", "1 100,120"}));
      EXPECT_EQ(CParallelDlg::closedContour, 1);
      Grab(SubOf(w), "parallel_closed_contour");
    } else {
      EXPECT_EQ(nodes, (std::vector<std::string>{"17 open 100,80", "1 500,80", "17 open 500,120",
                                                 "1 100,120"}));
    }
    // Undoing inside the loop gives the second pass the same open line to start from.
    w->OnCommand(ID_EDIT_UNDO);
    QApplication::processEvents();
    EXPECT_EQ(Text(w->Glyph()), before);
  }
  CParallelDlg::side = CParallelDlg::removeOriginal = CParallelDlg::closedContour = 0;
  CParallelDlg::horizontal = 20;
}

// Node points are 16-bit: a parallel that would leave the range (a square
// at x 30000 offset by 5000, which the dialog takes as typed) is not
// written, and the glyph keeps its outline with no undo step; 20 fits.
TEST_F(StrokeCommands, ParallelPathLeavingTheNodeRangeLeavesTheGlyph) {
  const int fi = AddFont();
  FONT* f = g_fontList.GetFont(fi);
  GLYPH* b = f->GetGlyph(1);
  b->CONTOUR::Init(1);
  fonttest::AddNode(b, nMOVE, {SPOINT(30000, 0)});
  fonttest::AddNode(b, nLINE, {SPOINT(30100, 0)});
  fonttest::AddNode(b, nLINE, {SPOINT(30100, 100)});
  fonttest::AddNode(b, nLINE, {SPOINT(30000, 100)});
  FGEDIT* w = OpenWindow(1, fi);
  ASSERT_TRUE(w);
  const std::vector<std::string> before = Text(w->Glyph());
  // The refused offset comes first and nothing is undone between passes, so the second pass also
  // relies on the glyph being untouched.
  for (const char* offset : {"5000", "20"}) {
    Answer([offset](CDialog* d) {
      d->Item<QAbstractButton>(CParallelDlg::kRight)->click();
      if (d->Item<QAbstractButton>(CParallelDlg::kRemoveOriginal)->isChecked()) d->Item<QAbstractButton>(CParallelDlg::kRemoveOriginal)->click();
      if (!d->Item<QAbstractButton>(CParallelDlg::kUniform)->isChecked()) d->Item<QAbstractButton>(CParallelDlg::kUniform)->click();
      d->SetDlgItemText(CParallelDlg::kHorizontal, offset);
    });
    const int undos = f->undo->count;
    w->OnCommand(ID_OUTLINE_PARALLEL_PATH);
    QApplication::processEvents();
    if (offset[0] == '5') {
      // The dialog did accept 5000, so the refusal comes after it: 30100 + 5000 = 35100 is above
      // the 16-bit limit of 32767.
      EXPECT_EQ(CParallelDlg::horizontal, 5000);
      EXPECT_EQ(Text(w->Glyph()), before);
      EXPECT_EQ(f->undo->count, undos);
    } else {
      // The original is kept here, so it counts as one contour and its parallel as the other. The
      // square runs counterclockwise, which puts its right side outside: 30100 + 20 = 30120.
      EXPECT_EQ(Contours(w->Glyph()), 2);
      SRECT box;
      w->Glyph()->GetBounds(0, &box, f->glyphs.get(), 0.0);
      EXPECT_EQ(box.xmax, 30120);
      EXPECT_EQ(f->undo->count, undos + 1);
    }
  }
  CParallelDlg::side = CParallelDlg::removeOriginal = 0;
  CParallelDlg::uniform = 1;
  CParallelDlg::horizontal = 20;
}

TEST_F(StrokeCommands, ExpandStrokesAndUndo) {
  const int fi = AddFont();
  FONT* f = g_fontList.GetFont(fi);
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  GLYPH* g = w->Glyph();
  const std::vector<std::string> before = Text(g);
  // These brush settings are fixed in advance so that the result does not hang on values left by
  // other tests; the dialog answer changes just the width.
  g_options->PaintBrushRoundness = 1000;
  g_options->PaintBrushCap = 3;
  g_options->PaintBrushJoin = 1;
  g_options->PaintBrushBody = 0;
  ASSERT_TRUE(Enabled(w, ID_OUTLINE_EXPAND_STROKES));
  Answer([](CDialog* d) { d->SetDlgItemText(CStrokeOptions::kWidth, "40"); });
  w->OnCommand(ID_OUTLINE_EXPAND_STROKES);
  QApplication::processEvents();
  g = w->Glyph();
  EXPECT_EQ(g_options->PaintBrushWidth, 40);
  // Stroking a closed box leaves a ring, with one outer and one inner contour.
  EXPECT_EQ(Contours(g), 2);
  SRECT box;
  g->GetBounds(0, &box, f->glyphs.get(), 0.0);
  // A stroke of 40 reaches 20 to each side of the path: 50 - 20 = 30 and 550 + 20 = 570, with 2
  // units of tolerance.
  EXPECT_NEAR(box.xmin, 30, 2);
  EXPECT_NEAR(box.xmax, 570, 2);
  Grab(SubOf(w), "expand_strokes_glyph");
  w->OnCommand(ID_EDIT_UNDO);
  QApplication::processEvents();
  EXPECT_EQ(Text(w->Glyph()), before);
}

TEST_F(StrokeCommands, TwoMastersEachGetTheirOwnOrNothing) {
  const int fi = AddFont(2);
  FONT* f = g_fontList.GetFont(fi);
  // A: masters 40 units apart; B: an open line straight in one master and
  // folded back in the other.
  GLYPH* b = f->GetGlyph(1);
  b->CONTOUR::Init(2);
  ASSERT_EQ(b->masters, 2);
  fonttest::AddNode(b, uint16(nMOVE | nOPEN), {SPOINT(100, 100), SPOINT(100, 100)});
  fonttest::AddNode(b, nLINE, {SPOINT(400, 100), SPOINT(400, 100)});
  // Each node lists one point per master. The last one continues to x 700 in the first master but
  // turns back to 120 in the second, so the two strokes get different nodes.
  fonttest::AddNode(b, nLINE, {SPOINT(700, 100), SPOINT(120, 130)});
  g_options->PaintBrushCap = 3;
  g_options->PaintBrushJoin = 1;

  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  Answer([](CDialog* d) { d->SetDlgItemText(CStrokeOptions::kWidth, "40"); });
  w->OnCommand(ID_OUTLINE_EXPAND_STROKES);
  QApplication::processEvents();
  GLYPH* a = w->Glyph();
  SRECT b0, b1;
  a->GetBounds(0, &b0, f->glyphs.get(), 0.0);
  a->GetBounds(1, &b1, f->glyphs.get(), 0.0);
  EXPECT_NEAR(b0.xmin, 30, 2);
  EXPECT_NEAR(b1.xmin, 70, 2);
  // Had the second master been given the first one's result, this difference would be 0 and not
  // 40.
  EXPECT_NEAR(b1.xmax - b0.xmax, 40, 1);

  FGEDIT* wb = OpenWindow(1, fi);
  ASSERT_TRUE(wb);
  const std::vector<std::string> before = Text(wb->Glyph());
  // Both windows share the font's undo store, so the count is taken after the step made for A.
  const int undos = f->undo->count;
  Answer([](CDialog* d) { d->SetDlgItemText(CStrokeOptions::kWidth, "40"); });
  // Both handlers are armed before the command, since the options dialog and the message box
  // appear while it runs.
  CatchMessage();
  wb->OnCommand(ID_OUTLINE_EXPAND_STROKES);
  QApplication::processEvents();
  EXPECT_EQ(Text(wb->Glyph()), before);
  EXPECT_EQ(f->undo->count, undos);
  // The text stays empty if no box appears, so this also proves that the refusal was reported.
  EXPECT_EQ(message,
            QStringLiteral("The result differs in structure between masters; the glyph was not changed."));
}
