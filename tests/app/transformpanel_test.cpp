// The Transformation panel in the real main window: amounts typed into its
// fields and Apply clicked for a glyph window and for a font window's
// selection; the outlines, the undo steps and the panel's pages are checked
// and pictures saved (build folder, test-pictures/transformpanel_*.png).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

#include "ui/docwindows.h"
#include "app/fmain_layers.h"
#include "app/fmaincmds.h"
#include "ui/miniframe.h"
#include "ui/msgdlg.h"
#include "app/transformpanel.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "model/undostore.h"
#include "ui/desktop/profile_qt.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"

namespace {

std::string Pt(const GLYPH* g, int n, int m = 0) {
  const SPOINT& p = g->GetNode(n)->Point(0, m, g->masters);
  return std::to_string(p.x) + " " + std::to_string(p.y);
}

std::vector<std::string> Points(const GLYPH* g) {
  std::vector<std::string> out;
  for (int i = 0; i < g->count; ++i) out.push_back(Pt(g, i));
  return out;
}

int UndoSteps(FONT* f, int key) {
  int n = 0;
  for (int i = 0; f->undo && i < f->undo->count; ++i)
    if (f->undo->entries[i].key == key) ++n;
  return n;
}

// A metrics window as the panel sees it: it answers the glyph, font and
// master queries.
class MetricsStandIn : public QLabel, public MessageTarget {
 public:
  MsgResult OnMessage(uint32_t id, WParam, LParam) override {
    switch (id) {
      case UM_WINDOWKIND: return WINDOWKIND_METRICS;
      case UM_GETGLYPH: return glyph;
      case UM_GETFONT: return PtrParam(font);
      case UM_GETMASTER: return master;
      default: return 0;
    }
  }
  int glyph = -1;
  FONT* font = nullptr;
  int master = 0;
};

}  // namespace

class TransformPanel : public GlyphWindowFixture {
 protected:
  void SetUp() override {
    GlyphWindowFixture::SetUp();
    frameT = frame->MainCommands()->TransformationFrame();
    ASSERT_TRUE(frameT);
    panel = TransformationPanel(frameT);
    ASSERT_TRUE(panel);
    frameT->show();
  }
  // Picks the operation, types the amounts and clicks Apply.
  void Run(int operation, const char* a, const char* b = nullptr) {
    QTest::mouseClick(panel->operations[operation], Qt::LeftButton);
    panel->amount1->clear();
    QTest::keyClicks(panel->amount1, a);
    if (b) {
      panel->amount2->clear();
      QTest::keyClicks(panel->amount2, b);
    }
    Idle();
    ASSERT_TRUE(panel->apply->isEnabled());
    QTest::mouseClick(panel->apply, Qt::LeftButton);
    QApplication::processEvents();
  }
  void Idle() {
    CommandRegistry::Instance().UpdateAll();
    QApplication::processEvents();
  }
  FGEDIT* OpenA() {
    const int font = AddFont();
    fontT = g_fontList.GetFont(font);
    FGEDIT* w = OpenWindow(0, font);
    glyph = fontT->GetGlyph(0);
    Idle();
    return w;
  }
  CTTFrame* frameT = nullptr;
  Transformation* panel = nullptr;
  FONT* fontT = nullptr;
  GLYPH* glyph = nullptr;
};

TEST_F(TransformPanel, GlyphWindowOperations) {
  FGEDIT* w = OpenA();
  ASSERT_TRUE(w && glyph);
  // The square (50, 0)-(550, 700) without a selection: the whole glyph
  // turns a quarter clockwise around the centre (300, 350).
  Run(1, "90");
  EXPECT_EQ(Points(glyph), (std::vector<std::string>{"-50 600", "-50 100", "650 100", "650 600"}));
  EXPECT_FALSE(glyph->IsAnySelected());
  EXPECT_EQ(UndoSteps(fontT, 0), 1);
  Grab(frameT, "transformpanel_rotate");
  Grab(w, "transformpanel_rotate_window");
  w->Undo();
  glyph = fontT->GetGlyph(0);
  ASSERT_EQ(Pt(glyph, 0), "50 0");

  // Neutral and unparsable amounts and a locked outline change nothing.
  const std::vector<std::string> square = Points(glyph);
  const int steps = UndoSteps(fontT, 0);
  Run(1, "0");
  Run(1, "abc");
  Run(0, "0", "0");
  QTest::mouseClick(panel->operations[2], Qt::LeftButton);
  panel->uniform->setChecked(true);
  Run(2, "100", "50");
  panel->uniform->setChecked(false);
  w->view->lockFlags |= kLockOutline;
  Run(1, "45");
  w->view->lockFlags &= uint16(~kLockOutline);
  EXPECT_EQ(Points(glyph), square);
  EXPECT_EQ(UndoSteps(fontT, 0), steps);

  // Scale 50 / 200 halves the width and doubles the height.
  Run(2, "50", "200");
  EXPECT_EQ(Points(glyph), (std::vector<std::string>{"175 -350", "425 -350", "425 1050", "175 1050"}));
  EXPECT_EQ(panel->amount1->text(), "50.0");
  EXPECT_EQ(panel->amount2->text(), "200.0");
  w->Undo();
  glyph = fontT->GetGlyph(0);

  // Slant 85 slants by tan 80 degrees around the centre.
  Run(3, "85");
  const int dx = int(std::trunc(350 * std::tan(80 * M_PI / 180)));
  EXPECT_EQ(Pt(glyph, 0), std::to_string(50 - dx) + " 0");
  EXPECT_EQ(Pt(glyph, 2), std::to_string(550 + dx) + " 700");
  w->Undo();
  glyph = fontT->GetGlyph(0);

  // The mirror buttons write their angle and apply at once: 90.0 mirrors
  // left and right.
  QTest::mouseClick(panel->operations[4], Qt::LeftButton);
  Idle();
  QTest::mouseClick(panel->mirrorVertical, Qt::LeftButton);
  EXPECT_EQ(panel->amount1->text(), "90.0");
  EXPECT_EQ(Points(glyph), (std::vector<std::string>{"550 0", "50 0", "50 700", "550 700"}));
  QTest::mouseClick(panel->mirrorHorizontal, Qt::LeftButton);
  EXPECT_EQ(panel->amount1->text(), "0.0");
  EXPECT_EQ(Points(glyph), (std::vector<std::string>{"550 700", "50 700", "50 0", "550 0"}));
}

TEST_F(TransformPanel, SelectionAndCentres) {
  FGEDIT* w = OpenA();
  ASSERT_TRUE(w && glyph);
  // Two selected nodes (50, 0) and (550, 0): Rotate 90 around their centre
  // (300, 0); the others stay.
  glyph->GetNode(0)->header |= nSELECTED;
  glyph->GetNode(1)->header |= nSELECTED;
  Run(1, "90");
  EXPECT_EQ(Points(glyph), (std::vector<std::string>{"300 250", "300 -250", "550 700", "50 700"}));
  w->Undo();
  glyph = fontT->GetGlyph(0);
  glyph->UnselectAll();

  struct Case {
    int centreMode;
    int x0, x1;  // the square's horizontal extent
    std::vector<std::string> want;
  } cases[] = {
      {0, 50, 550, {"25 0", "275 0", "275 350", "25 350"}},
      {1, 50, 550, {"175 175", "425 175", "425 525", "175 525"}},
      {2, 50, 550, {"50 0", "300 0", "300 350", "50 350"}},
      // Near the end of the range the centre does not wrap.
      {1, 30000, 32000, {"30500 175", "31500 175", "31500 525", "30500 525"}},
      {1, -32000, -30000, {"-31500 175", "-30500 175", "-30500 525", "-31500 525"}},
  };
  for (const Case& k : cases) {
    glyph->Clear();
    gwtest::Square(glyph, k.x0, 0, k.x1, 700);
    panel->centre->setCurrentIndex(k.centreMode);
    QTest::mouseClick(panel->operations[2], Qt::LeftButton);
    panel->uniform->setChecked(true);
    Run(2, "50");
    panel->uniform->setChecked(false);
    EXPECT_EQ(Points(glyph), k.want) << k.centreMode << " " << k.x0;
  }
  // The reference point.
  glyph->Clear();
  gwtest::Square(glyph, 50, 0, 550, 700);
  glyph->rpoint = SPOINT(550, 700);
  panel->centre->setCurrentIndex(3);
  Run(1, "180");
  EXPECT_EQ(Pt(glyph, 0), "1050 1400");
}

TEST_F(TransformPanel, Pages) {
  struct Page {
    const char* label;
    QString unit;
    bool second, uniform, centre, mirror;
  } pages[] = {
      {"Shift (x, y):", "u", true, false, false, false},
      {"Rotate:", QString(QChar(0xB0)), false, false, true, false},
      {"Scale (x, y):", "%", true, true, true, false},
      {"Slant:", QString(QChar(0xB0)), false, false, true, false},
      {"Mirror axis:", QString(QChar(0xB0)), false, false, true, true},
  };
  for (int i = 0; i < 5; ++i) {
    QTest::mouseClick(panel->operations[i], Qt::LeftButton);
    QApplication::processEvents();
    const Page& p = pages[i];
    EXPECT_EQ(panel->label->text(), p.label) << i;
    EXPECT_EQ(panel->unit->text(), p.unit) << i;
    EXPECT_EQ(panel->amount2->isVisible(), p.second) << i;
    EXPECT_EQ(panel->uniform->isVisible(), p.uniform) << i;
    EXPECT_EQ(panel->centre->isVisible(), p.centre) << i;
    EXPECT_EQ(panel->mirrorVertical->isVisible(), p.mirror) << i;
    EXPECT_EQ(panel->mirrorHorizontal->isVisible(), p.mirror) << i;
    // The unit sits just right of the last shown up-down control.
    const QWidget* last = p.second ? FindControl(panel, Transformation::kAmount2Spin)
                                     : FindControl(panel, Transformation::kAmount1Spin);
    EXPECT_EQ(panel->unit->geometry().left(), last->geometry().right() + 5) << i;
    Grab(frameT, (std::string("transformpanel_page") + char('0' + i)).c_str());
  }
  // Uniform disables the second field on the Scale page.
  QTest::mouseClick(panel->operations[2], Qt::LeftButton);
  QTest::mouseClick(panel->uniform, Qt::LeftButton);
  EXPECT_FALSE(panel->amount2->isEnabled());
  QTest::mouseClick(panel->uniform, Qt::LeftButton);
  EXPECT_TRUE(panel->amount2->isEnabled());
  // A drag's amount shows on the page the tool asked for, in percent.
  win::SendMessage(frame, UM_COMMAND, CMD_TRANSFORMSELECT, TRANSFORMATION::kScale);
  const double k[2] = {1.1, 1.1};
  win::SendMessage(frame, UM_COMMAND, CMD_TRANSFORMPARAMS, PtrParam(k));
  EXPECT_TRUE(panel->operations[2]->isChecked());
  EXPECT_EQ(panel->amount1->text(), "110.0");
  EXPECT_EQ(panel->amount2->text(), "110.0");
  EXPECT_TRUE(panel->uniform->isChecked());
}

TEST_F(TransformPanel, MetricsWindowGlyph) {
  const int font = AddFont(2, "Two");
  FONT* f = g_fontList.GetFont(font);
  MetricsStandIn* metrics = nullptr;
  SetDocumentFactory(DOC_METRICS, [&metrics](FMAIN*, int) -> QWidget* { return metrics = new MetricsStandIn; });
  frame->NewMetricsWindow();
  SetDocumentFactory(DOC_METRICS, nullptr);
  ASSERT_TRUE(metrics);
  QApplication::processEvents();
  ASSERT_TRUE(frame->ActiveDocument());
  ASSERT_EQ(win::SendMessage(frame->ActiveDocument(), UM_WINDOWKIND, 0, 0), WINDOWKIND_METRICS);
  GLYPH* b = f->GetGlyph(1);
  const std::vector<std::string> before = Points(b);
  auto Shift = [this](const char* x) {
    QTest::mouseClick(panel->operations[0], Qt::LeftButton);
    panel->amount1->setText(QString::fromLatin1(x));
    panel->amount2->setText("0");
    panel->Apply();
  };
  // No font, a negative index, an index past the glyphs: nothing.
  metrics->glyph = 1;
  Shift("10");
  metrics->font = f;
  metrics->glyph = -1;
  Shift("10");
  metrics->glyph = f->GlyphCount();
  Shift("10");
  EXPECT_EQ(Points(b), before);
  EXPECT_EQ(UndoSteps(f, 1), 0);
  // The glyph in the window's master; a negative master is master 0.
  metrics->glyph = 1;
  metrics->master = -1;
  Shift("10");
  EXPECT_EQ(Pt(b, 0, 0), "70 0");
  EXPECT_EQ(Pt(b, 0, 1), "100 0");
  EXPECT_EQ(UndoSteps(f, 1), 1);
  metrics->master = 1;
  Shift("10");
  EXPECT_EQ(Pt(b, 0, 0), "70 0");
  EXPECT_EQ(Pt(b, 0, 1), "110 0");
  EXPECT_EQ(UndoSteps(f, 1), 2);
  EXPECT_EQ(panel->amount1->text(), "10");
}

TEST_F(TransformPanel, EnterAppliesAndTheArrowsStep) {
  FGEDIT* w = OpenA();
  ASSERT_TRUE(w && glyph);
  // Enter in the amount field applies, once.
  QTest::mouseClick(panel->operations[0], Qt::LeftButton);
  panel->amount1->setText("5");
  panel->amount2->setText("0");
  panel->amount1->setFocus();
  QTest::keyClick(panel->amount1, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(Pt(glyph, 0), "55 0");
  EXPECT_EQ(UndoSteps(fontT, 0), 1);
  // The arrows step the amount from the value last written, in the
  // page's format, within -10000..10000.
  QTest::mouseClick(panel->operations[1], Qt::LeftButton);
  panel->amount1->setText("45");
  QTest::keyClick(panel->amount1, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(panel->amount1->text(), "45.0");
  QTest::keyClick(panel->amount1, Qt::Key_Up);
  EXPECT_EQ(panel->amount1->text(), "46.0");
  QTest::keyClick(panel->amount1, Qt::Key_Down);
  QTest::keyClick(panel->amount1, Qt::Key_Down);
  EXPECT_EQ(panel->amount1->text(), "44.0");
  QTest::mouseClick(panel->operations[0], Qt::LeftButton);
  panel->amount1->setText("9999");
  panel->amount2->setText("-9999");
  panel->Apply();
  QTest::keyClick(panel->amount1, Qt::Key_Up);
  QTest::keyClick(panel->amount1, Qt::Key_Up);
  EXPECT_EQ(panel->amount1->text(), "10000");
  QTest::keyClick(panel->amount2, Qt::Key_Down);
  QTest::keyClick(panel->amount2, Qt::Key_Down);
  EXPECT_EQ(panel->amount2->text(), "-10000");
  // The operations and the buttons show their pictures.
  for (QToolButton* b : {panel->operations[0], panel->operations[1], panel->operations[2], panel->operations[3],
                         panel->operations[4], panel->mirrorVertical, panel->mirrorHorizontal, panel->oneAction,
                         panel->again}) {
    EXPECT_FALSE(b->icon().isNull()) << ControlId(b);
    EXPECT_TRUE(b->text().isEmpty()) << ControlId(b);
  }
  QTest::mouseClick(panel->operations[4], Qt::LeftButton);
  Grab(frameT, "transformpanel_pictures");
}

TEST_F(TransformPanel, MadeBeforeTheEditingLayersPanelAndKeepsItsPlace) {
  // The floating frames in creation order: Transformation, then Editing
  // Layers.
  int transformAt = -1, layersAt = -1;
  for (int i = 0; i < frame->FloatingFrameCount(); ++i) {
    if (frame->FloatingFrame(i) == frameT) transformAt = i;
    if (frame->FloatingFrame(i) == LayersPanelFrame()) layersAt = i;
  }
  ASSERT_GE(transformAt, 0);
  ASSERT_GE(layersAt, 0);
  EXPECT_LT(transformAt, layersAt);
  // Its place and shown flag are written at the close and used at the next
  // start.
  frameT->move(frameT->pos() + QPoint(41, 17));
  QApplication::processEvents();
  const QPoint at = frameT->frameGeometry().topLeft();
  StopMainWindow();
  {
    Profile p(MakeIniProfileBackend(ini.toStdString()));
    EXPECT_EQ(p.GetInt("General", "TransformationPosX", -1), at.x());
    EXPECT_EQ(p.GetInt("General", "TransformationPosY", -1), at.y());
    EXPECT_EQ(p.GetInt("General", "TransformationState", -1), 1);
  }
  StartMainWindow();
  QWidget* again = frame->MainCommands()->TransformationFrame();
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->isVisible());
  EXPECT_EQ(again->frameGeometry().topLeft(), at);
}

// The floating panel is wide enough that a window manager's title bar shows
// "Transformation" beside its icon and three buttons, and its lists show
// their entries whole.
TEST_F(TransformPanel, WideEnoughForItsTitleAndLists) {
  Idle();
  ASSERT_TRUE(frameT->isVisible());
  QFont bold = frameT->font();
  bold.setBold(true);
  EXPECT_GE(frameT->width(), QFontMetrics(bold).horizontalAdvance(frameT->windowTitle()) + 80) << frameT->width();
  for (QComboBox* list : panel->findChildren<QComboBox*>())
    if (list->isVisibleTo(panel)) EXPECT_GE(list->width() + 1, list->sizeHint().width()) << list->itemText(0).toStdString();
  for (QLabel* label : panel->findChildren<QLabel*>())
    if (label->isVisibleTo(panel) && !label->text().isEmpty())
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
  frameT->grab().save(QStringLiteral(KORVANE_BUILD_DIR "/test-pictures/transformpanel_floating.png"));
}

