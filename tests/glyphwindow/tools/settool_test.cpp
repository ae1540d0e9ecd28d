// The Set tool and its Set Node dialog: the dialog's arithmetic as a table
// of typed fields, then the tool in glyph windows of the real main window
// driven by mouse and keys (one and two masters, Esc with and without a
// change, a miss after the base point, a position beyond 16 bits), and on
// DejaVu Sans "H" as a user would. Pictures in the build folder,
// test-pictures/settool_*.png.
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>

#include "glyphwindow/editframe.h"
#include "glyphwindow/tools/morphtool.h"
#include "glyphwindow/tools/settool.h"
#include "glyphwindow/tools/toolundo.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "support/system_files.h"
#include "tests/glyphwindow/glyphuser_fixture.h"
#include "tests/support/point_compare.h"
#include "ui/desktop/dataexchange.h"
#include "ui/hooks.h"

namespace {

struct FieldCase {
  const char* what;
  int baseX, baseY, x, y;
  int field;
  const char* text;
  bool accepted;
  int wantX, wantY;
  const char* angle;
  const char* distance;
};

class SetNodeDialog : public MainWindowFixture {};

QLineEdit* Field(QWidget* d, int id) { return LineEditOf(FindControl(d, id)); }
QString Text(QWidget* d, int id) { return ControlText(FindControl(d, id)); }

}  // namespace

TEST_F(SetNodeDialog, FieldsFollowTheRoundedPosition) {
  const FieldCase cases[] = {
      {"distance 200", 0, 0, 100, 100, CSetDlg::kDistance, "200", true, 141, 141, "45.00", "199.40"},
      {"angle 90", 0, 0, 100, 0, CSetDlg::kAngle, "90", true, 0, 100, "90.00", "100.00"},
      {"angle rounding to the same degree", 0, 0, 100, 100, CSetDlg::kAngle, "45.4", false, 100, 100,
       "45.00", "141.42"},
      {"distance with blanks and a tail", 10, 20, 110, 20, CSetDlg::kDistance, "  50xyz", true, 60, 20,
       "0.00", "50.00"},
      {"offset x", 10, 20, 110, 120, CSetDlg::kOffsetX, "-30", true, -20, 120, "106.70", "104.40"},
      {"offset y", 10, 20, 110, 120, CSetDlg::kOffsetY, " 0", true, 110, 20, "0.00", "100.00"},
      {"absolute x", 10, 20, 110, 120, CSetDlg::kPositionX, "10", true, 10, 120, "90.00", "100.00"},
      {"absolute y unchanged", 10, 20, 110, 120, CSetDlg::kPositionY, "120", false, 110, 120, "45.00",
       "141.42"},
      {"no number", 0, 0, 100, 100, CSetDlg::kDistance, "far", false, 100, 100, "45.00", "141.42"},
      {"not finite", 0, 0, 100, 100, CSetDlg::kAngle, "inf", false, 100, 100, "45.00", "141.42"},
      {"base on the node", 5, 5, 5, 5, CSetDlg::kDistance, "10", true, 15, 5, "0.00", "10.00"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.what);
    CSetDlg dlg(frame);
    dlg.baseX = c.baseX;
    dlg.baseY = c.baseY;
    dlg.positionX = c.x;
    dlg.positionY = c.y;
    dlg.EnsureInitialised();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Set Node"));
    EXPECT_EQ(dlg.TakeField(c.field, QString::fromLatin1(c.text)), c.accepted);
    EXPECT_EQ(dlg.positionX, c.wantX);
    EXPECT_EQ(dlg.positionY, c.wantY);
    EXPECT_EQ(Text(&dlg, CSetDlg::kAngle), QString::fromLatin1(c.angle));
    EXPECT_EQ(Text(&dlg, CSetDlg::kDistance), QString::fromLatin1(c.distance));
    EXPECT_EQ(Text(&dlg, CSetDlg::kOffsetX), QString::number(c.wantX - c.baseX));
    EXPECT_EQ(Text(&dlg, CSetDlg::kPositionY), QString::number(c.wantY));
  }
}

TEST_F(SetNodeDialog, ArrowsStepTheirFieldAndOkRefusesPositionsBeyond16Bits) {
  CSetDlg dlg(frame);
  dlg.positionX = 100;
  dlg.positionY = 100;
  dlg.EnsureInitialised();
  // The angle's arrows turn the point about the base a degree at a time.
  auto* spin = dlg.Item<CSpinButtonCtrl>(CSetDlg::kSpinAngle);
  ASSERT_TRUE(spin);
  EXPECT_EQ(spin->Lower(), -360);
  EXPECT_EQ(spin->GetPos(), 45);
  spin->Step(1);
  EXPECT_EQ(Text(&dlg, CSetDlg::kAngle), QStringLiteral("46.15"));
  EXPECT_EQ(dlg.positionX, 98);
  EXPECT_EQ(dlg.positionY, 102);
  EXPECT_EQ(spin->GetPos(), 46);
  // 40000 would wrap to -25536 as a 16-bit point: refused, the dialog stays.
  bool shown = false;
  QString prompt;
  WhenModal([&](QWidget* d) {
    QLineEdit* x = Field(d, CSetDlg::kPositionX);
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, "40000");
    QTimer::singleShot(0, [&prompt] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        prompt = box->text();
        box->accept();
      }
    });
    QTest::keyClick(x, Qt::Key_Return);
    shown = d->isVisible();
    QTest::mouseClick(FindControl(d, win32::IDCANCEL), Qt::LeftButton);
  });
  EXPECT_EQ(dlg.DoModal(), win32::IDCANCEL);
  EXPECT_TRUE(shown);
  EXPECT_EQ(prompt, QStringLiteral("Please enter an integer between -32768 and 32767."));
  EXPECT_EQ(dlg.positionX, 40000);
}

namespace {

class SetTool : public GlyphUserFixture {
 protected:
  void Start(int masters) {
    const int f = AddFont(masters);
    FGEDIT* window = OpenWindow(0, f);
    ASSERT_TRUE(window);
    Attach(window, 0, 0.5, 80, 120, QSize(700, 640));
  }
  SETTOOL* Tool() { return dynamic_cast<SETTOOL*>(view->currentTool); }
  SPOINT P(int node, int master = 0) const { return view->glyph->GetNode(node)->Point(0, master, view->glyph->masters); }
  // The dialog of the next click: the texts it opens with, then the typed
  // field (Tab leaves it), the texts after it, and OK or Cancel.
  struct Typed {
    int field = 0;
    const char* text = nullptr;
    bool ok = true;
  };
  QStringList Dialog(QPoint click, Typed typed, QStringList* after = nullptr, const char* picture = nullptr) {
    QStringList before;
    WhenModal([&](QWidget* d) {
      for (int id : {CSetDlg::kOffsetX, CSetDlg::kOffsetY, CSetDlg::kAngle, CSetDlg::kDistance,
                     CSetDlg::kPositionX, CSetDlg::kPositionY})
        before << Text(d, id);
      if (typed.text) {
        // The dialog has the keyboard, as a window system gives it.
        QApplication::setActiveWindow(d);
        QLineEdit* e = Field(d, typed.field);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, typed.text);
        QTest::keyClick(e, Qt::Key_Tab);
      }
      if (after)
        for (int id : {CSetDlg::kAngle, CSetDlg::kDistance, CSetDlg::kPositionX, CSetDlg::kPositionY})
          *after << Text(d, id);
      if (picture) Grab(d, picture);
      QTest::mouseClick(FindControl(d, typed.ok ? win32::IDOK : win32::IDCANCEL), Qt::LeftButton);
    });
    Click(click);
    return before;
  }
};

}  // namespace

TEST_F(SetTool, BaseThenNodeMovesTheCurrentMasterOnlyAndEscUndoesBoth) {
  Start(2);
  EXPECT_TRUE(Enabled(w, ID_OPER_SET));
  w->OnCommand(ID_OPER_SET);
  ASSERT_TRUE(Tool());
  EXPECT_EQ(w->GetToolKind(), TOOL::kToolSet);
  EXPECT_EQ(Checked(w, ID_OPER_SET), 1);
  EXPECT_EQ(Tool()->GetHelpStringId(), IDS_HELP_SET_BASE);
  // Node 1 of "A" is (550, 0) in master 0 and (590, 0) in master 1.
  ASSERT_EQ(P(1), SPOINT(550, 0));
  ASSERT_EQ(P(1, 1), SPOINT(590, 0));
  const size_t steps0 = Steps().size();
  Click(At(450, -100));
  EXPECT_EQ(Tool()->baseSet, 1);
  EXPECT_EQ(Tool()->GetHelpStringId(), IDS_HELP_SET_NODE);
  ExpectClean("the base marker", "settool_base");
  QStringList after;
  const QStringList before = Dialog(At(550, 0), {CSetDlg::kDistance, "200"}, &after, "settool_dialog");
  EXPECT_EQ(before, (QStringList{"100", "100", "45.00", "141.42", "550", "0"}));
  EXPECT_EQ(after, (QStringList{"45.00", "199.40", "591", "41"}));
  EXPECT_EQ(P(1), SPOINT(591, 41));
  EXPECT_EQ(P(1, 1), SPOINT(590, 0));
  EXPECT_EQ(Tool()->baseSet, 0);
  EXPECT_EQ(Steps().size(), steps0 + 1);
  EXPECT_EQ(Steps().back(), UNDOKIND_OBJECTTOOL);
  ExpectClean("after the first Set", "settool_moved");

  // A second Set with angle 90 from a base right of node 0: one snapshot.
  Click(At(150, 0));
  Dialog(At(50, 0), {CSetDlg::kAngle, "90"});
  EXPECT_EQ(P(0), SPOINT(150, 100));
  EXPECT_EQ(Steps().size(), steps0 + 1);
  // Esc: both Sets go, and the tool with them.
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(Tool());
  EXPECT_EQ(P(0), SPOINT(50, 0));
  EXPECT_EQ(P(1), SPOINT(550, 0));
  // One step undone, the one to redo.
  EXPECT_EQ(toolundo::OpenSteps(view), int(steps0));
  EXPECT_TRUE(w->CanRedo());
}

TEST_F(SetTool, MissesCancelAndEscWithoutAChange) {
  Start(1);
  g_options->PaintAutoView = 1;
  view->view.flags &= ~VIEWXFORM::kShowNodes;
  const uint32 flags = view->view.flags;
  w->OnCommand(ID_OPER_SET);
  ASSERT_TRUE(Tool());
  // All nodes shown while the tool lives.
  EXPECT_TRUE(view->view.flags & VIEWXFORM::kShowNodes);
  const size_t steps0 = Steps().size();
  // A click on a segment after the base point drops the base point and
  // its marker.
  Click(At(0, 300));
  ASSERT_EQ(Tool()->baseSet, 1);
  Click(At(300, 0));
  EXPECT_EQ(Tool()->baseSet, 0);
  ExpectClean("the base marker erased", "settool_miss");
  // Empty space likewise.
  Click(At(0, 300));
  Click(At(300, 300));
  EXPECT_EQ(Tool()->baseSet, 0);
  // Cancel in the dialog: nothing moves, both markers go.
  Click(At(0, 300));
  Dialog(At(50, 700), {CSetDlg::kPositionX, "0", false});
  EXPECT_EQ(P(3), SPOINT(50, 700));
  EXPECT_EQ(Tool()->baseSet, 0);
  EXPECT_EQ(Tool()->targetShown, 0);
  ExpectClean("after Cancel");
  // The status shows the offset from the base point.
  Click(At(0, 300));
  pointer = view->mapToGlobal(At(100, 400));
  int mask = 0, x = 0, y = 0;
  char xt[64] = {}, yt[64] = {};
  mask = Tool()->GetCoordinates(&x, &y, xt, yt);
  EXPECT_EQ(mask, TOOL::kCoordX | TOOL::kCoordY);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 400);
  // Esc with no change ends the tool and leaves the undo store alone.
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(Tool());
  EXPECT_EQ(Steps().size(), steps0);
  EXPECT_FALSE(w->CanRedo());
  EXPECT_EQ(view->view.flags, flags);
}

TEST_F(SetTool, TheInterpolateToolAsksTheLinkDestinationInTheSameDialog) {
  Start(1);
  ASSERT_TRUE(Hooks().glyph.linkDestination);
  SPOINT d(10, 20);
  QString title;
  WhenModal([&](QWidget* dlg) {
    title = dlg->windowTitle();
    QLineEdit* e = Field(dlg, CSetDlg::kOffsetX);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, "25");
    QTest::keyClick(e, Qt::Key_Return);
  });
  EXPECT_TRUE(Hooks().glyph.linkDestination(SPOINT(100, 100), &d));
  EXPECT_EQ(title, QStringLiteral("Set Link Destination"));
  EXPECT_EQ(d, SPOINT(125, 20));
}

TEST_F(SetTool, DistanceTypedOnDejaVuSansH) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kDejaVuSans))) << "fonts-dejavu-core";
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  const int f = g_fontList.current;
  FONT* dv = g_fontList.GetFont(f);
  int32 h = -1;
  ASSERT_TRUE(dv->FindGlyph("H", &h, false));
  FGEDIT* window = OpenWindow(h, f);
  ASSERT_TRUE(window);
  Attach(window, h, 0.25, 100, 150);
  // The Tool menu's Set.
  ToolMenu("Set");
  ASSERT_TRUE(Tool());
  GLYPH* g = view->glyph;
  // The stem's bottom left corner and the base point 100 units left of it.
  int node = -1;
  for (int i = 0; i < g->count; ++i)
    if (node < 0 || P(i).x < P(node).x || (P(i).x == P(node).x && P(i).y < P(node).y)) node = i;
  ASSERT_GE(node, 0);
  const SPOINT corner = P(node);
  const size_t steps0 = Steps().size();
  // A base point left of it on a whole pixel.
  const int base = (corner.x - 100) / 4 * 4;
  Click(At(base, corner.y));
  Grab(SubOf(w), "settool_user_base");
  QStringList after;
  const QStringList before = Dialog(At(corner), {CSetDlg::kDistance, "200"}, &after, "settool_user_dialog");
  EXPECT_EQ(before.mid(2, 2), (QStringList{"0.00", QString::asprintf("%d.00", corner.x - base)}));
  EXPECT_EQ(after.mid(1, 3), (QStringList{"200.00", QString::number(base + 200), QString::number(corner.y)}));
  EXPECT_EQ(P(node), SPOINT(int16(base + 200), corner.y));
  EXPECT_EQ(Steps().size(), steps0 + 1);
  Grab(SubOf(w), "settool_user_moved");
  // Enter ends the tool and keeps the change; Ctrl+Z takes it back.
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(Tool());
  EXPECT_EQ(P(node), SPOINT(int16(base + 200), corner.y));
  w->Undo();
  EXPECT_EQ(view->glyph->GetNode(node)->Point(0, 0, 1), corner);
}
