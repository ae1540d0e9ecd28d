// The Axis and Masters panels, first against a stand-in main frame (the
// ranges, the weights they send, Align and Auto Align, the scrolled master
// rows, Hide All by unchecking, the X/Y curves given to the font), then in
// the real main window: DejaVu Sans gets a weight axis through Define New
// Axis, its glyph window follows the panels, Assign Master from DejaVu Sans
// Bold is cancelled half-way, Expand Master runs from the font window, and
// Generate Instance makes a font that fontTools reads back as the blend of
// the masters it computes itself. Pictures go to test-pictures/mm-*.png.
#include "app/mmpanels.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/fmaincmds.h"
#include "app/test_app.h"
#include "dialogs/graphwnd.h"
#include "dialogs/mmdialogs.h"
#include "formats/postscript/t1writer.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "platform/panelstate.h"
#include "tests/dialogs/mm_fixture.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/process.h"
#include "tests/support/scoped_hooks.h"
#include "tests/support/scratch_dir.h"
#include "ui/controls.h"
#include "ui/msgdlg.h"
#include "ui/previewctrl.h"
#include "ui/progress.h"

namespace {

template <typename T>
void WhenModalOf(std::function<void(T*)> action, int tries = 2000) {
  QTimer::singleShot(5, [action, tries] {
    if (auto* w = dynamic_cast<T*>(QApplication::activeModalWidget())) {
      action(w);
      return;
    }
    if (tries > 0)
      WhenModalOf<T>(action, tries - 1);
    else
      ADD_FAILURE() << "no dialog came up";
  });
}

void ClickButton(QWidget* dlg, int id) {
  auto* b = FindControlAs<QAbstractButton>(dlg, id);
  ASSERT_TRUE(b) << id;
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
}

class Panels : public mmtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    options_ = std::make_unique<OPTIONS>();
    saved_ = g_options;
    g_options = options_.get();
    SetMainWindow(&frame);
  }
  void TearDown() override {
    SetMainWindow(nullptr);
    g_options = saved_;
    DialogTest::TearDown();
  }
  template <typename T>
  static void Open(T& panel) {
    panel.EnsureInitialised();
    panel.show();
    QApplication::processEvents();
  }
  std::unique_ptr<OPTIONS> options_;
  OPTIONS* saved_ = nullptr;
};

// The active document as the panels reach it.
class DocStandIn : public QWidget, public MessageTarget {
 public:
  std::vector<std::pair<uint32_t, intptr_t>> got;
  MsgResult OnMessage(uint32_t id, WParam w, LParam) override {
    got.emplace_back(id, intptr_t(w));
    return 0;
  }
};

}  // namespace

// Half the axis beyond each end; a typed 1200 extrapolates in yellow;
// Align takes the Masters panel's master; Enter gives the view the focus.
TEST_F(Panels, AxisPanelRowsWeightsAndAlign) {
  auto f = mmtest::MakeFont("Two", {{"Weight", 0, 1000}, {"Width", 200, 900}});
  CDesignVector panel;
  Open(panel);
  panel.SetDesign(f->axis.get());
  ASSERT_EQ(panel.Rows(), 2);
  auto* weight = panel.Item<QScrollBar>(CDesignVector::kSlider[0]);
  auto* width = panel.Item<QScrollBar>(CDesignVector::kSlider[1]);
  EXPECT_EQ(weight->minimum(), -500);
  EXPECT_EQ(weight->maximum(), 1500);
  EXPECT_EQ(width->minimum(), -150);
  EXPECT_EQ(width->maximum(), 1250);
  EXPECT_TRUE(panel.GetDlgItem(CDesignVector::kSlider[1])->isVisibleTo(&panel));
  EXPECT_FALSE(panel.GetDlgItem(CDesignVector::kSlider[2])->isVisibleTo(&panel));
  EXPECT_EQ(panel.GetDlgItemText(CDesignVector::kLabel[1]), "Width");
  panel.SetWeightVector(&f->viewWeights);
  EXPECT_EQ(panel.GetDlgItemText(CDesignVector::kNumber[0]), "500");
  EXPECT_EQ(panel.GetDlgItemText(CDesignVector::kNumber[1]), "550");

  auto* box = dynamic_cast<CEditEx*>(panel.GetDlgItem(CDesignVector::kNumber[0]));
  ASSERT_TRUE(box);
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, "1200");
  EXPECT_EQ(box->BkColor(), win::RGB(255, 255, 0));
  auto sent = frame.Sent(UM_SETWEIGHTS);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().w, 0);
  WEIGHTVECTOR want;
  const double design[4] = {1200, 550, 0, 0};
  f->axis->GetWeightVector(design, &want);
  mmtest::ExpectWeights(sent.back().weights, want, "typed 1200");
  EXPECT_LT(sent.back().weights.x[0], 0.0);  // extrapolated past the heavy end
  EXPECT_EQ(weight->value(), 1200);
  // The slider steps by page 5 from there.
  weight->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(panel.GetDlgItemText(CDesignVector::kNumber[0]), "1205");
  mmtest::Grab(&panel, "mm-axis-panel-unit");

  // Align: master 3 alone.
  frame.sent.clear();
  frame.currentMaster = 3;
  ClickButton(&panel, CDesignVector::kAlign);
  sent = frame.Sent(UM_SETWEIGHTS);
  ASSERT_EQ(sent.size(), 1u);
  WEIGHTVECTOR third;
  third.Init(4);
  third.SelectMaster(3);
  mmtest::ExpectWeights(sent[0].weights, third, "align");
  EXPECT_EQ(panel.GetDlgItemText(CDesignVector::kNumber[0]), "1000");
  EXPECT_EQ(panel.GetDlgItemText(CDesignVector::kNumber[1]), "900");
  // Without a current master nothing happens.
  frame.sent.clear();
  frame.currentMaster = -1;
  ClickButton(&panel, CDesignVector::kAlign);
  EXPECT_TRUE(frame.Sent(UM_SETWEIGHTS).empty());

  // Auto Align is the option.
  ClickButton(&panel, CDesignVector::kAutoAlign);
  EXPECT_EQ(g_options->AutoAlignVector, 1);
  EXPECT_EQ(panel.autoAlign, 1);

  DocStandIn doc;
  frame.activeDocument = &doc;
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_FALSE(doc.got.empty());
  EXPECT_EQ(doc.got.back(), std::make_pair(uint32_t(UM_COMMAND), intptr_t(CMD_REFRESH)));

  // A font of one axis fewer hides the row; none hides the buttons.
  auto one = mmtest::MakeFont("One", {{"Weight", 0, 1000}});
  panel.SetDesign(one->axis.get());
  EXPECT_FALSE(panel.GetDlgItem(CDesignVector::kSlider[1])->isVisibleTo(&panel));
  EXPECT_EQ(panel.GetDlgItemText(CDesignVector::kNumber[0]), "-500");
  panel.SetDesign(nullptr);
  EXPECT_FALSE(panel.GetDlgItem(CDesignVector::kAlign)->isVisibleTo(&panel));
  EXPECT_FALSE(panel.GetDlgItem(CDesignVector::kSlider[0])->isVisibleTo(&panel));
}

// The X/Y button: the panel's copy gets the edited curves, OK gives them
// to the current font and the weights sent follow them.
TEST_F(Panels, AxisPanelInterpolationCurves) {
  auto f = mmtest::MakeFont("Two", {{"Weight", 0, 1000}, {"Width", 0, 1000}});
  frame.fonts = {f.get()};
  CDesignVector panel;
  Open(panel);
  panel.SetDesign(f->axis.get());
  panel.SetWeightVector(&f->viewWeights);
  frame.sent.clear();
  WhenModalOf<CMMInterpolationDlg>([](CMMInterpolationDlg* dlg) {
    CGraphWnd* g = dlg->Graph();
    ASSERT_TRUE(g && !g->curves.empty());
    // The unedited axis is the diagonal; its left end goes up to 300.
    const QPoint from(g->map.ToScreenX(0), g->map.ToScreenY(0));
    const QPoint to(g->map.ToScreenX(0), g->map.ToScreenY(300));
    QTest::mousePress(g, Qt::LeftButton, {}, from);
    QTest::mouseMove(g, to);
    QTest::mouseRelease(g, Qt::LeftButton, {}, to);
    EXPECT_EQ(g->curves[0]->Point(0).x, 0);
    EXPECT_EQ(g->curves[0]->Point(0).y, 300);
    ClickButton(dlg, win32::IDOK);
  });
  ClickButton(&panel, CDesignVector::kInterpolation);
  ASSERT_EQ(f->axis->axes[0]->map.count, 2);
  EXPECT_EQ(f->axis->axes[0]->map.items[0].y, 300);
  const auto sent = frame.Sent(UM_SETWEIGHTS);
  ASSERT_EQ(sent.size(), 1u);
  WEIGHTVECTOR want;
  const double middle[4] = {500, 500, 0, 0};
  f->axis->GetWeightVector(middle, &want);
  mmtest::ExpectWeights(sent[0].weights, want, "after the curve");
  // y now leans: 0.3 + 0.7 * 0.5 = 0.65 along the first axis.
  EXPECT_NEAR(sent[0].weights.y[1] + sent[0].weights.y[3], 0.65, 1e-9);
  EXPECT_NEAR(sent[0].weights.x[1] + sent[0].weights.x[3], 0.5, 1e-9);

  // Cancel leaves the font, without a current font OK changes nothing.
  WhenModalOf<CMMInterpolationDlg>([](CMMInterpolationDlg* dlg) {
    QTest::mouseClick(FindControlAs<QToolButton>(dlg, CMMInterpolationDlg::kReset), Qt::LeftButton);
    ClickButton(dlg, win32::IDCANCEL);
  });
  ClickButton(&panel, CDesignVector::kInterpolation);
  EXPECT_EQ(f->axis->axes[0]->map.items[0].y, 300);
  EXPECT_EQ(panel.Design()->axes[0]->map.items[0].y, 0);
}

// Sixteen masters: eight rows scrolled by the bar; the current master's
// radio follows; unchecking every row is Hide All; Auto Align sends the
// master's weights to the window and the Axis panel.
TEST_F(Panels, MastersPanelRowsAndClicks) {
  auto f = mmtest::MakeFont("Sixteen", {{"Weight", 0, 1000}, {"Width", 0, 1000}, {"OpticalSize", 6, 72},
                                        {"Serif", 0, 100}});
  ASSERT_EQ(f->Masters(), 16);
  CLayersList panel;
  Open(panel);
  panel.SetDesign(f->axis.get(), true);
  panel.EnableVisibility(1);
  panel.EnableCurrent(1);
  panel.SetVisibleMask(0xFFFF);
  panel.SetCurrentMaster(7);
  auto* bar = panel.Item<QScrollBar>(CLayersList::kScroll);
  ASSERT_TRUE(bar->isVisibleTo(&panel));
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 8);
  for (int r = 0; r < 8; ++r) EXPECT_TRUE(panel.GetDlgItem(CLayersList::kRadio[r])->isVisibleTo(&panel)) << r;
  EXPECT_EQ(panel.GetDlgItemText(CLayersList::kRadio[7]), QString::fromLatin1(f->axis->masters[7].name));
  EXPECT_TRUE(panel.Item<QRadioButton>(CLayersList::kRadio[7])->isChecked());

  bar->setSliderPosition(5);
  bar->triggerAction(QAbstractSlider::SliderMove);
  EXPECT_EQ(panel.first, 5);
  for (int r = 0; r < 8; ++r)
    EXPECT_EQ(panel.GetDlgItemText(CLayersList::kRadio[r]), QString::fromLatin1(f->axis->masters[5 + r].name)) << r;
  EXPECT_TRUE(panel.Item<QRadioButton>(CLayersList::kRadio[2])->isChecked());
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(panel.first, 7);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(panel.first, 8);
  EXPECT_EQ(bar->value(), 8);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(panel.first, 0);
  mmtest::Grab(&panel, "mm-masters-panel-unit");

  // Every visible box unchecked, one by one, then the rest scrolled in.
  frame.sent.clear();
  for (int page : {0, 8}) {
    bar->setSliderPosition(page);
    bar->triggerAction(QAbstractSlider::SliderMove);
    for (int r = 0; r < 8; ++r) {
      auto* box = panel.Item<QCheckBox>(CLayersList::kCheck[r]);
      if (box->isChecked()) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }
  }
  EXPECT_EQ(panel.mask, 0);
  EXPECT_EQ(g_options->HideAllLayers, 1);
  const auto masks = frame.Sent(UM_SETVISIBLEMASTERS);
  ASSERT_EQ(masks.size(), 16u);
  EXPECT_EQ(masks.back().w, 0);
  EXPECT_EQ(masks.back().l, 1);
  ClickButton(&panel, CLayersList::kShowAll);
  EXPECT_EQ(panel.mask, 0xFFFF);
  EXPECT_EQ(g_options->HideAllLayers, 0);
  EXPECT_EQ(frame.Sent(UM_SETVISIBLEMASTERS).back().w, 0xFFFF);
  ClickButton(&panel, CLayersList::kHideAll);
  EXPECT_EQ(g_options->HideAllLayers, 1);
  EXPECT_FALSE(panel.Item<QCheckBox>(CLayersList::kCheck[3])->isChecked());

  // Auto Align on: master 3's radio.
  frame.sent.clear();
  frame.autoAlign = 1;
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  QTest::mouseClick(panel.Item<QRadioButton>(CLayersList::kRadio[3]), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(panel.GetCurrentMaster(), 3);
  const auto weights = frame.Sent(UM_SETWEIGHTS);
  ASSERT_EQ(weights.size(), 2u);
  WEIGHTVECTOR third;
  third.Init(16);
  third.SelectMaster(3);
  EXPECT_EQ(weights[0].w, 0);
  EXPECT_EQ(weights[1].w, 1);
  for (const auto& s : weights) mmtest::ExpectWeights(s.weights, third, "auto align");
  const auto masters = frame.Sent(UM_SETMASTER);
  ASSERT_EQ(masters.size(), 1u);
  EXPECT_EQ(masters[0].l, 3);
  // Off: only the master.
  frame.sent.clear();
  frame.autoAlign = 0;
  QTest::mouseClick(panel.Item<QRadioButton>(CLayersList::kRadio[4]), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_TRUE(frame.Sent(UM_SETWEIGHTS).empty());

  // Two masters after sixteen: two rows, no bar.
  auto two = mmtest::MakeFont("Two", {{"Weight", 0, 1000}});
  panel.SetDesign(two->axis.get(), false);
  EXPECT_FALSE(bar->isVisibleTo(&panel));
  EXPECT_TRUE(panel.GetDlgItem(CLayersList::kRadio[1])->isVisibleTo(&panel));
  EXPECT_FALSE(panel.GetDlgItem(CLayersList::kRadio[2])->isVisibleTo(&panel));
}

// The runners hand the command what the dialogs chose: the preview's
// weights, the source font, the check boxes and the master.
TEST_F(Panels, RunnersHandBackTheChoices) {
  ScopedHooks hooks;
  RegisterMultipleMasterDialogs();
  auto current = mmtest::MakeFont("Current", {{"Weight", 0, 1000}});
  auto two = mmtest::MakeFont("Two", {{"Weight", 200, 900}, {"Width", 0, 1000}});
  frame.fonts = {current.get(), two.get()};

  MainFrameHooks::AssignMaskResult mask;
  WhenModalOf<CAssignMaskDlg>([](CAssignMaskDlg* dlg) {
    dlg->Item<QListWidget>(CDesignPositionDlg::kFontList)->setCurrentRow(1);
    auto* e = dlg->Item<QLineEdit>(CDesignPositionDlg::kEdit[0]);
    e->selectAll();
    QTest::keyClicks(e, "300");
    ClickButton(dlg, CAssignMaskDlg::kCreateGlyphs);
    ClickButton(dlg, win32::IDOK);
  });
  ASSERT_EQ(Hooks().main.assignMask(&frame, current.get(), &mask), 1);
  EXPECT_EQ(mask.sourceFont, 1);
  EXPECT_TRUE(mask.createMissing);
  WEIGHTVECTOR want;
  const double design[4] = {300, 500, 0, 0};
  two->axis->GetWeightVector(design, &want);
  mmtest::ExpectWeights(mask.weights, want, "assign mask");

  MainFrameHooks::AssignMasterResult master;
  WhenModalOf<CAssignMasterDlg>([](CAssignMasterDlg* dlg) {
    dlg->Item<QComboBox>(CAssignMasterDlg::kMasterBox)->setCurrentIndex(1);
    ClickButton(dlg, win32::IDOK);
  });
  ASSERT_EQ(Hooks().main.assignMaster(&frame, current.get(), &master), 1);
  EXPECT_EQ(master.master, 1);
  EXPECT_EQ(master.sourceFont, 0);
  EXPECT_FALSE(master.noInsertPoints);
  EXPECT_TRUE(master.noInterpolateCompatible);
  mmtest::ExpectWeights(master.weights, current->viewWeights, "assign master");

  WEIGHTVECTOR instance;
  WhenModalOf<CGenerateInstanceDlg>([](CGenerateInstanceDlg* dlg) {
    dlg->ScrollBar(0)->triggerAction(QAbstractSlider::SliderToMaximum);
    ClickButton(dlg, win32::IDOK);
  });
  ASSERT_EQ(Hooks().main.generateInstance(&frame, current.get(), &instance), 1);
  WEIGHTVECTOR far;
  const double end[4] = {1500, 0, 0, 0};
  current->axis->GetWeightVector(end, &far);
  mmtest::ExpectWeights(instance, far, "generate instance");

  // Define New Axis keeps an axis name's 31 characters; Remove Axis hands
  // the normalized position.
  MainFrameHooks::AddAxisResult added;
  WhenModalOf<CAddAxisDlg>([](CAddAxisDlg* dlg) { ClickButton(dlg, win32::IDOK); });
  ASSERT_EQ(Hooks().main.addAxis(&frame, current.get(), &added), 1);
  EXPECT_EQ(added.name, "Width");
  EXPECT_EQ(added.shortName, "Wd");
  EXPECT_EQ(added.type, "Width");
  EXPECT_TRUE(added.hintsToLinks);
  MainFrameHooks::RemoveAxisResult removed;
  WhenModalOf<CRemoveAxisDlg>([](CRemoveAxisDlg* dlg) {
    dlg->Item<QListWidget>(CRemoveAxisDlg::kList)->setCurrentRow(0);
    dlg->Item<QScrollBar>(CRemoveAxisDlg::kSlider)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ClickButton(dlg, win32::IDOK);
  });
  ASSERT_EQ(Hooks().main.removeAxis(&frame, current.get(), &removed), 1);
  EXPECT_EQ(removed.axis, 0);
  EXPECT_DOUBLE_EQ(removed.position, 0.505);
  // Modify Axis Names fills the copy it is handed only on OK.
  MM_DESIGN copy;
  WhenModalOf<CEditAxisDlg>([](CEditAxisDlg* dlg) {
    auto* e = dlg->Item<QLineEdit>(CEditAxisDlg::kFullName);
    e->selectAll();
    QTest::keyClicks(e, "Boldness");
    ClickButton(dlg, win32::IDCANCEL);
  });
  EXPECT_EQ(Hooks().main.modifyAxisNames(&frame, current.get(), &copy), 2);
  EXPECT_EQ(copy.axisCount, 0);
  WhenModalOf<CEditAxisDlg>([](CEditAxisDlg* dlg) {
    auto* e = dlg->Item<QLineEdit>(CEditAxisDlg::kFullName);
    e->selectAll();
    QTest::keyClicks(e, "Boldness");
    ClickButton(dlg, win32::IDOK);
  });
  EXPECT_EQ(Hooks().main.modifyAxisNames(&frame, current.get(), &copy), 1);
  ASSERT_EQ(copy.axisCount, 1);
  EXPECT_STREQ(copy.axes[0]->name, "Boldness");
  EXPECT_STREQ(current->axis->axes[0]->name, "Weight");

  // Mask to Master for the font window: the master and "Do not insert
  // points", which the next run shows again.
  int chosen = -1;
  bool noInsert = false;
  WhenModalOf<CMaskMasterDlg>([](CMaskMasterDlg* dlg) {
    dlg->Item<QComboBox>(CMaskMasterDlg::kMasterBox)->setCurrentIndex(1);
    ClickButton(dlg, CMaskMasterDlg::kNoInsertPoints);
    ClickButton(dlg, win32::IDOK);
  });
  ASSERT_EQ(Hooks().font.maskToMaster(&frame, current.get(), &chosen, &noInsert), 1);
  EXPECT_EQ(chosen, 1);
  EXPECT_TRUE(noInsert);
  WhenModalOf<CMaskMasterDlg>([](CMaskMasterDlg* dlg) {
    EXPECT_TRUE(dlg->Item<QCheckBox>(CMaskMasterDlg::kNoInsertPoints)->isChecked());
    ClickButton(dlg, win32::IDCANCEL);
  });
  EXPECT_EQ(Hooks().font.maskToMaster(&frame, current.get(), &chosen, &noInsert), 2);
  CMaskMasterDlg::NoInsertPoints() = 0;
}

// ---- the real main window ----

namespace {

class MultipleMasterWindow : public MainWindowFixture {
 protected:
  void SetUp() override {
    StartMainWindow(QSize(1100, 800));
    RegisterMultipleMasterDialogs();
  }
  void Run(int id) {
    CommandRegistry::Instance().UpdateAll();
    QAction* a = CommandRegistry::Instance().Action(id);
    ASSERT_TRUE(a) << id;
    ASSERT_TRUE(a->isEnabled()) << id;
    a->trigger();
    QApplication::processEvents();
  }
  bool IsEnabled(int id) {
    CommandRegistry::Instance().UpdateAll();
    QAction* a = CommandRegistry::Instance().Action(id);
    return a && a->isEnabled();
  }
  void Activate(QWidget* w) {
    frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
    for (QWidget* p = w; p; p = p->parentWidget())
      if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
        frame->MdiClient()->setActiveSubWindow(sub);
        break;
      }
    QApplication::processEvents();
  }
  ScopedHooks hooks_;
};

int GlyphIndex(FONT* f, const char* name) {
  int32 i = -1;
  return f && f->FindGlyph(name, &i, false) ? i : -1;
}

std::vector<SPOINT> MasterPoints(const GLYPH* g, int m) {
  std::vector<SPOINT> out;
  for (int c = 0; c < g->count; ++c)
    for (int j = 0; j < const_cast<GLYPH*>(g)->GetNode(c)->PointCount(); ++j)
      out.push_back(const_cast<GLYPH*>(g)->GetNode(c)->Point(j, m, g->masters));
  return out;
}

// The points as a pen draws them: a curve's two control points before its
// end point.
std::vector<SPOINT> PenPoints(const GLYPH* g, int m) {
  std::vector<SPOINT> out;
  for (int c = 0; c < g->count; ++c) {
    NODE* n = const_cast<GLYPH*>(g)->GetNode(c);
    const int k = n->PointCount();
    for (int j = 0; j < k; ++j) out.push_back(n->Point(k == 3 ? (j + 1) % 3 : j, m, g->masters));
  }
  return out;
}

}  // namespace

// DejaVu Sans becomes a two-master font through Define New Axis; its glyph
// window follows the panels; Assign Master from DejaVu Sans Bold stops at
// Cancel keeping what it wrote.
TEST_F(MultipleMasterWindow, DefineAxisPanelsAndAssignMaster) {
  // The source of Assign Master first, so that the last window opened is
  // the one the test works in.
  const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  ASSERT_TRUE(Open(bold.c_str()));
  FONT* source = g_fontList.CurrentFont();
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  ASSERT_TRUE(font);
  const int fontIndex = g_fontList.current;
  EXPECT_FALSE(IsEnabled(ID_MM_ASSIGN_MASTER));
  WhenModalOf<CAddAxisDlg>([this](CAddAxisDlg* dlg) {
    EXPECT_EQ(dlg->Item<QComboBox>(CAddAxisDlg::kFullName)->currentText(), "Weight");
    EXPECT_EQ(dlg->GetDlgItemText(CAddAxisDlg::kShortName), "Wt");
    Grab(dlg, "mm-define-new-axis");
    // No hints to convert: off, to keep the pass short.
    ClickButton(dlg, CAddAxisDlg::kHintsToLinks);
    WhenModalOf<CMsgDlg>([](CMsgDlg* yes) {
      EXPECT_EQ(yes->m_strQuestion, "Are you sure you want to define axis Weight?");
      // TrueType curves: keep them.
      WhenModalOf<CMsgDlg>([](CMsgDlg* convert) {
        EXPECT_EQ(convert->m_strQuestion, "Do you want to convert all outlines to the 3rd order?");
        static_cast<QDialog*>(convert)->reject();
      });
      static_cast<QDialog*>(yes)->accept();
    });
    ClickButton(dlg, win32::IDOK);
  });
  Run(ID_MM_DEFINE_AXIS);
  for (int i = 0; i < 200 && font->Masters() < 2; ++i) QTest::qWait(10);
  ASSERT_EQ(font->Masters(), 2);
  EXPECT_STREQ(font->axis->axes[0]->shortName, "Wt");
  // The Axis panel's new row reads 0.
  ASSERT_EQ(AxisPanel()->Rows(), 1);
  EXPECT_EQ(AxisPanel()->GetDlgItemText(CDesignVector::kNumber[0]), "0");

  // The glyph window of "l" with both panels switched on.
  const int l = GlyphIndex(font, "l");
  ASSERT_GE(l, 0);
  QWidget* glyphWindow = frame->OpenGlyphWindow(l, fontIndex);
  ASSERT_TRUE(glyphWindow);
  QApplication::processEvents();
  if (!AxisPanelFrame()->isVisible()) Run(ID_WINDOW_AXIS);
  if (!MastersPanelFrame()->isVisible()) Run(ID_WINDOW_MASTERS);
  ASSERT_TRUE(AxisPanelFrame()->isVisible());
  ASSERT_TRUE(MastersPanelFrame()->isVisible());
  EXPECT_EQ(frame->PanelShown(PANELSTATE_AXIS_SHOWN), 1);
  CDesignVector* axis = AxisPanel();
  ASSERT_EQ(axis->Rows(), 1);
  EXPECT_EQ(axis->GetDlgItemText(CDesignVector::kLabel[0]), "Weight");
  EXPECT_FALSE(axis->GetDlgItem(CDesignVector::kSlider[1])->isVisibleTo(axis));

  // The slider moves the window's weights.
  auto* slider = axis->Item<QScrollBar>(CDesignVector::kSlider[0]);
  slider->setSliderPosition(750);
  slider->triggerAction(QAbstractSlider::SliderMove);
  QApplication::processEvents();
  const auto* shown = ParamPtr<const WEIGHTVECTOR>(win::SendMessage(glyphWindow, UM_GETWEIGHTS, 0, 0));
  ASSERT_TRUE(shown);
  WEIGHTVECTOR want;
  const double design[4] = {750, 0, 0, 0};
  font->axis->GetWeightVector(design, &want);
  mmtest::ExpectWeights(*shown, want, "glyph window");

  // Masters panel: the second radio makes master 1 current.
  CLayersList* masters = MastersPanel();
  EXPECT_EQ(masters->count, 2);
  auto* second = masters->Item<QRadioButton>(CLayersList::kRadio[1]);
  ASSERT_TRUE(second->isEnabled());
  QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(4, second->height() / 2));
  QTest::qWait(20);
  EXPECT_EQ(win::SendMessage(glyphWindow, UM_GETMASTER, 0, 0), 1);
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_CURRENTMASTER, 0), 1);
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_AXISAUTOALIGN, 0), axis->autoAlign);
  // A master the glyph window chooses itself reaches the panel.
  win::SendMessage(frame, UM_SETMASTER, 1, 0);
  EXPECT_EQ(masters->GetCurrentMaster(), 0);
  Grab(AxisPanelFrame(), "mm-axis-panel");
  Grab(MastersPanelFrame(), "mm-masters-panel");
  Grab(frame, "mm-main-window");

  // Assign Master from DejaVu Sans Bold into master 1, cancelled on the way.
  ASSERT_NE(source, font);
  ASSERT_EQ(g_fontList.CurrentFont(), font);
  const GLYPH* lastBefore = font->GetGlyph(font->GlyphCount() - 1);
  const std::vector<SPOINT> lastMaster0 = MasterPoints(lastBefore, 0);
  bool cancelled = false, stop = false;
  const int lMaster1 = MasterPoints(font->GetGlyph(l), 1)[0].x;
  std::function<void()> watch;
  // The progress window's Cancel once the pass has written "l".
  watch = [&cancelled, &stop, &watch, font, l, lMaster1] {
    if (stop) return;
    CStatusDlg* p = ProgressObject();
    if (p && p->cancelButton && p->cancelButton->isVisible() &&
        MasterPoints(font->GetGlyph(l), 1)[0].x != lMaster1) {
      QTest::mouseClick(p->cancelButton, Qt::LeftButton);
      cancelled = true;
      return;
    }
    QTimer::singleShot(1, watch);
  };
  WhenModalOf<CAssignMasterDlg>([&](CAssignMasterDlg* dlg) {
    auto* masterBox = dlg->Item<QComboBox>(CAssignMasterDlg::kMasterBox);
    ASSERT_EQ(masterBox->count(), 2);
    masterBox->setCurrentIndex(1);
    dlg->Item<QListWidget>(CDesignPositionDlg::kFontList)->setCurrentRow(0);
    EXPECT_EQ(dlg->fontIndex, 0);
    EXPECT_EQ(dlg->GetDlgItemText(CDesignPositionDlg::kSelected).left(22), "You have selected font");
    Grab(dlg, "mm-assign-master");
    QTimer::singleShot(10, watch);
    ClickButton(dlg, win32::IDOK);
  });
  Run(ID_MM_ASSIGN_MASTER);
  for (int i = 0; i < 500 && ProgressLevel() > 0; ++i) QTest::qWait(10);
  stop = true;
  QTest::qWait(5);
  EXPECT_TRUE(cancelled);
  // "l" (early in the font) took Bold's outline into master 1; master 0 and
  // the last glyph stayed.
  const GLYPH* gl = font->GetGlyph(l);
  const GLYPH* bl = source->GetGlyph(GlyphIndex(source, "l"));
  ASSERT_TRUE(gl && bl);
  EXPECT_EQ(MasterPoints(gl, 1).size(), MasterPoints(bl, 0).size());
  EXPECT_EQ(MasterPoints(gl, 1)[0].x, MasterPoints(bl, 0)[0].x);
  EXPECT_NE(MasterPoints(gl, 1)[0].x, MasterPoints(gl, 0)[0].x);
  const GLYPH* last = font->GetGlyph(font->GlyphCount() - 1);
  EXPECT_EQ(MasterPoints(last, 1).size(), lastMaster0.size());
  if (!lastMaster0.empty()) EXPECT_EQ(MasterPoints(last, 1)[0].x, lastMaster0[0].x);
}

// Generate Instance on a four-master font: OK without touching the rows
// adds the instance at the font's weights; fontTools reads the instance's
// Type 1 font back as its own blend of the masters' points. Expand Master
// from the font window copies a master into the others.
TEST_F(MultipleMasterWindow, GenerateInstanceAndExpandMaster) {
  auto made = mmtest::MakeFont("MMFour", {{"Weight", 100, 900}, {"Width", 0, 1000}});
  FONT* font = made.release();
  // An off-centre position: weight 300 (t 0.25), width 800 (t 0.8).
  const double at[4] = {300, 800, 0, 0};
  font->axis->GetWeightVector(at, &font->viewWeights);
  win::SendMessage(frame, UM_COMMAND, CMD_ADDFONT, PtrParam(font));
  QApplication::processEvents();
  ASSERT_EQ(g_fontList.CurrentFont(), font);
  const int fontIndex = g_fontList.current;
  if (!frame->FontWindowOf(fontIndex)) frame->NewFontWindow();
  QApplication::processEvents();
  ASSERT_TRUE(frame->FontWindowOf(fontIndex));
  const int before = g_fontList.Count();
  WhenModalOf<CGenerateInstanceDlg>([this](CGenerateInstanceDlg* dlg) {
    EXPECT_EQ(dlg->Rows(), 2);
    EXPECT_EQ(dlg->GetDlgItemText(CDesignPositionDlg::kEdit[0]), "300");
    EXPECT_EQ(dlg->GetDlgItemText(CDesignPositionDlg::kEdit[1]), "800");
    EXPECT_EQ(dlg->ScrollBar(0)->minimum(), -300);
    Grab(dlg, "mm-generate-instance");
    ClickButton(dlg, win32::IDOK);
  });
  Run(ID_MM_GENERATE_INSTANCE);
  for (int i = 0; i < 200 && g_fontList.Count() == before; ++i) QTest::qWait(10);
  ASSERT_EQ(g_fontList.Count(), before + 1);
  FONT* instance = g_fontList.GetFont(before);
  ASSERT_EQ(g_fontList.CurrentFont(), instance);
  EXPECT_TRUE(frame->FontWindowOf(before));
  EXPECT_EQ(instance->Masters(), 1);
  std::unique_ptr<FONT> expected = font->MakeInstance(&font->viewWeights, true);
  ASSERT_EQ(instance->GlyphCount(), expected->GlyphCount());
  for (int32 i = 0; i < instance->GlyphCount(); ++i) {
    const auto got = MasterPoints(instance->GetGlyph(i), 0);
    const auto want = MasterPoints(expected->GetGlyph(i), 0);
    ASSERT_EQ(got.size(), want.size()) << i;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].x, want[k].x) << i << " " << k;
      EXPECT_EQ(got[k].y, want[k].y) << i << " " << k;
    }
  }

  // fontTools' own blend of the masters against the written instance.
  const std::filesystem::path dir = ScratchDir("mmpanels");
  std::filesystem::create_directories(dir);
  const std::string pfb = (dir / "instance.pfb").string();
  T1ESTREAM w(pfb.c_str(), false);
  ASSERT_EQ(w.WriteFont(instance, 0, nullptr), 1) << w.error;
  std::ostringstream json;
  json << "{\"masters\": [";
  for (int m = 0; m < font->Masters(); ++m)
    json << (m ? "," : "") << "[" << font->axis->masters[m].position[0] << "," << font->axis->masters[m].position[1]
         << "]";
  json << "], \"location\": [0.25, 0.8], \"glyphs\": {";
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    json << (i ? "," : "") << "\"" << g->GetName() << "\": [";
    for (int m = 0; m < g->masters; ++m) {
      json << (m ? "," : "") << "[";
      const auto pts = PenPoints(g, m);
      for (size_t k = 0; k < pts.size(); ++k) json << (k ? "," : "") << pts[k].x << "," << pts[k].y;
      json << "]";
    }
    json << "]";
  }
  json << "}}";
  const std::string data = (dir / "masters.json").string();
  std::ofstream(data) << json.str();
  const char* script = R"(
import json, sys
from fontTools.t1Lib import T1Font
from fontTools.pens.recordingPen import RecordingPen
from fontTools.varLib.models import VariationModel
d = json.load(open(sys.argv[1]))
model = VariationModel([{'a': m[0], 'b': m[1]} for m in d['masters']])
loc = {'a': d['location'][0], 'b': d['location'][1]}
font = T1Font(sys.argv[2]); font.parse()
glyphs = font.getGlyphSet()
bad = 0
for name, masters in d['glyphs'].items():
    want = [model.interpolateFromMasters(loc, [m[i] for m in masters]) for i in range(len(masters[0]))]
    pen = RecordingPen(); glyphs[name].draw(pen)
    got = [v for op, args in pen.value for p in args for v in p]
    if len(got) != len(want) or any(abs(a - b) > 1 for a, b in zip(got, want)):
        bad += 1; print('differs', name, len(got), len(want))
print('glyphs', len(d['glyphs']), 'bad', bad)
)";
  const testproc::RESULT r = testproc::Python({"-c", script, data, pfb});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("glyphs 10 bad 0"), std::string::npos) << r.out;
  std::filesystem::remove_all(dir);

  // Expand Master from the source font's window: master 2 into all.
  auto* chart = dynamic_cast<FCHART*>(frame->FontWindowOf(fontIndex));
  ASSERT_TRUE(chart);
  Activate(chart);
  ASSERT_EQ(g_fontList.CurrentFont(), font);
  CommandRegistry::Instance().UpdateAll();
  EXPECT_TRUE(Enabled(chart, ID_MM_EXPAND_MASTER));
  const int32 b = GlyphIndex(font, "B");
  chart->ClearCellSelection();
  chart->SelectCell(font->FindCellOfGlyph(b), true);
  const std::vector<SPOINT> master2 = MasterPoints(font->GetGlyph(b), 2);
  const SPOINT advance2 = font->GetGlyph(b)->metrics[2];
  WhenModalOf<CMaskMasterDlg>([this](CMaskMasterDlg* dlg) {
    auto* box = dlg->Item<QComboBox>(CMaskMasterDlg::kMasterBox);
    ASSERT_EQ(box->count(), 4);
    box->setCurrentIndex(2);
    Grab(dlg, "mm-expand-master");
    ClickButton(dlg, win32::IDOK);
  });
  chart->OnCommand(ID_MM_EXPAND_MASTER);
  QApplication::processEvents();
  const GLYPH* g = font->GetGlyph(b);
  for (int m = 0; m < 4; ++m) {
    const auto pts = MasterPoints(g, m);
    ASSERT_EQ(pts.size(), master2.size());
    EXPECT_EQ(pts[0].x, master2[0].x) << m;
    EXPECT_EQ(pts.back().y, master2.back().y) << m;
    EXPECT_EQ(g->metrics[m].x, advance2.x) << m;
  }
  // An unselected glyph keeps its masters apart.
  const GLYPH* c = font->GetGlyph(GlyphIndex(font, "C"));
  EXPECT_NE(MasterPoints(c, 0)[0].x, MasterPoints(c, 1)[0].x);
}
