// The design-space dialogs driven through their controls on fonts of one,
// two and four masters: Primary Instances, the master choice, Define New
// Axis, Modify Axis Names, Remove Axis, Assign Mask, Assign Master and
// Generate Instance; the fields they hand back and pictures of them.
#include "dialogs/mmdialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "app/test_app.h"
#include "tests/dialogs/mm_fixture.h"
#include "ui/controls.h"
#include "ui/previewctrl.h"

namespace {

using mmtest::DialogTest;

void Show(CDialog& dlg) {
  dlg.show();
  dlg.EnsureInitialised();
  QApplication::processEvents();
}

void Click(CDialog& dlg, int id) {
  auto* b = dlg.Item<QAbstractButton>(id);
  ASSERT_TRUE(b) << id;
  ASSERT_TRUE(b->isEnabled()) << id;
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
}

void TypeInto(QLineEdit* e, const QString& text) {
  ASSERT_TRUE(e);
  e->setFocus();
  e->selectAll();
  if (text.isEmpty())
    QTest::keyClick(e, Qt::Key_Backspace);
  else
    QTest::keyClicks(e, text);
}

bool Visible(CDialog& dlg, int id) { return dlg.GetDlgItem(id) && dlg.GetDlgItem(id)->isVisibleTo(&dlg); }
bool Enabled(CDialog& dlg, int id) { return dlg.GetDlgItem(id) && dlg.GetDlgItem(id)->isEnabled(); }

class Instances : public DialogTest {};
class MasterChoice : public DialogTest {};
class AxisDialogs : public DialogTest {};
class DesignRows : public DialogTest {};

}  // namespace

// Names from the design position, no second entry within 0.5, Delete on
// the last line leaves nothing selected, Preview asks the owner.
TEST_F(Instances, KeepsTheFontsDesignPositions) {
  auto f = mmtest::MakeFont("Two", {{"Weight", 100, 900}, {"Width", 100, 900}});
  mmtest::FrameStandIn owner;
  CInstancesDlg dlg;
  dlg.font = f.get();
  dlg.owner = &owner;
  dlg.current[0] = 400;
  dlg.current[1] = 500;
  Show(dlg);
  auto* list = dlg.Item<QListWidget>(CInstancesDlg::kList);
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(Enabled(dlg, CInstancesDlg::kDelete));
  EXPECT_FALSE(Enabled(dlg, CInstancesDlg::kDeleteAll));
  Click(dlg, CInstancesDlg::kAdd);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "400 wt 500 wd");
  ASSERT_EQ(f->instances.count, 1);
  EXPECT_EQ(f->instances.items[0].position[1], 500);
  // 400.3 has the same name: Add is disabled.
  dlg.current[0] = 400.3;
  dlg.UpdateButtons();
  EXPECT_FALSE(Enabled(dlg, CInstancesDlg::kAdd));
  dlg.current[0] = 700;
  dlg.UpdateButtons();
  Click(dlg, CInstancesDlg::kAdd);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(1)->text(), "700 wt 500 wd");
  mmtest::Grab(&dlg, "primary-instances");

  list->setCurrentRow(1);
  EXPECT_TRUE(Enabled(dlg, CInstancesDlg::kPreview));
  Click(dlg, CInstancesDlg::kPreview);
  const auto previews = owner.Sent(UM_PANELSTATE);
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(previews[0].w, CInstancesDlg::kPreviewNotice);
  EXPECT_EQ(previews[0].l, 1);
  // Deleting the last line: nothing stays selected.
  Click(dlg, CInstancesDlg::kDelete);
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(f->instances.count, 1);
  EXPECT_EQ(dlg.selection, -1);
  EXPECT_FALSE(Enabled(dlg, CInstancesDlg::kDelete));
  EXPECT_FALSE(Enabled(dlg, CInstancesDlg::kPreview));
  EXPECT_TRUE(Enabled(dlg, CInstancesDlg::kAdd));
  Click(dlg, CInstancesDlg::kDeleteAll);
  EXPECT_EQ(f->instances.count, 0);
  EXPECT_EQ(list->count(), 0);
  // Close hides the panel.
  Click(dlg, win32::IDCANCEL);
  EXPECT_FALSE(dlg.isVisible());

  // Without a font every button is off.
  CInstancesDlg none;
  Show(none);
  for (int id : {CInstancesDlg::kAdd, CInstancesDlg::kDelete, CInstancesDlg::kDeleteAll, CInstancesDlg::kPreview})
    EXPECT_FALSE(Enabled(none, id)) << id;
}

// One master: "Single master", disabled, OK gives 0; with two, choosing
// master 2 shows that master alone in the preview.
TEST_F(MasterChoice, OffersTheMasters) {
  auto one = mmtest::MakeFont("One");
  CMaskMasterDlg single(&frame, -1);
  single.font = one.get();
  Show(single);
  auto* box = single.Item<QComboBox>(CMaskMasterDlg::kMasterBox);
  ASSERT_EQ(box->count(), 1);
  EXPECT_EQ(box->itemText(0), "Single master");
  EXPECT_FALSE(box->isEnabled());
  EXPECT_TRUE(Visible(single, CMaskMasterDlg::kNoInsertPoints));
  EXPECT_EQ(single.windowTitle(), "Mask to Master");
  Click(single, win32::IDOK);
  EXPECT_EQ(single.result(), win32::IDOK);
  EXPECT_EQ(single.master, 0);

  auto two = mmtest::MakeFont("Two", {{"Weight", 0, 1000}});
  CMaskMasterDlg expand(&frame, CMaskMasterDlg::kExpandMaster);
  expand.font = two.get();
  Show(expand);
  EXPECT_EQ(expand.windowTitle(), "Expand Master");
  EXPECT_FALSE(Visible(expand, CMaskMasterDlg::kNoInsertPoints));
  box = expand.Item<QComboBox>(CMaskMasterDlg::kMasterBox);
  ASSERT_EQ(box->count(), 2);
  EXPECT_TRUE(box->isEnabled());
  EXPECT_EQ(box->itemText(1), QString::fromLatin1(two->axis->masters[1].name));
  box->setCurrentIndex(1);
  WEIGHTVECTOR wv;
  expand.Preview()->GetWeightVector(&wv);
  WEIGHTVECTOR second;
  second.Init(2);
  second.SelectMaster(1);
  mmtest::ExpectWeights(wv, second, "preview");
  mmtest::Grab(&expand, "expand-master");
  Click(expand, win32::IDOK);
  EXPECT_EQ(expand.master, 1);
}

// Define New Axis proposes the first standard name the font lacks; a typed
// name keeps the proposal; OK needs all three fields.
TEST_F(AxisDialogs, DefineNewAxis) {
  auto f = mmtest::MakeFont("WW", {{"Weight", 0, 1000}, {"Width", 0, 1000}});
  CAddAxisDlg dlg(&frame);
  dlg.SetFont(f.get());
  Show(dlg);
  auto* names = dlg.Item<QComboBox>(CAddAxisDlg::kFullName);
  ASSERT_EQ(names->count(), 2);
  EXPECT_EQ(names->currentText(), "OpticalSize");
  EXPECT_EQ(dlg.GetDlgItemText(CAddAxisDlg::kShortName), "Op");
  EXPECT_EQ(dlg.Item<QComboBox>(CAddAxisDlg::kType)->currentText(), "OpticalSize");
  EXPECT_FALSE(Visible(dlg, CAddAxisDlg::kRecalcShort));
  // The type box is sorted.
  EXPECT_EQ(dlg.Item<QComboBox>(CAddAxisDlg::kType)->itemText(0), "OpticalSize");
  EXPECT_EQ(dlg.Item<QComboBox>(CAddAxisDlg::kType)->itemText(3), "Width");
  mmtest::Grab(&dlg, "define-new-axis");

  TypeInto(names->lineEdit(), "Contrast");
  EXPECT_EQ(dlg.fullName, "Contrast");
  EXPECT_EQ(dlg.shortName, "Op");
  EXPECT_EQ(dlg.axisType, "OpticalSize");
  TypeInto(dlg.Item<QLineEdit>(CAddAxisDlg::kShortName), "");
  EXPECT_FALSE(Enabled(dlg, win32::IDOK));
  TypeInto(dlg.Item<QLineEdit>(CAddAxisDlg::kShortName), "Ct");
  EXPECT_TRUE(Enabled(dlg, win32::IDOK));
  // The box holds an axis name's 31 characters.
  TypeInto(names->lineEdit(), QString(40, 'x'));
  EXPECT_EQ(dlg.fullName.size(), 31);
  // A standard name chosen again derives its short name and type.
  names->setCurrentIndex(1);
  Q_EMIT names->activated(1);
  EXPECT_EQ(dlg.fullName, "Serif");
  EXPECT_EQ(dlg.shortName, "Sr");
  EXPECT_EQ(dlg.axisType, "Serif");
  Click(dlg, win32::IDOK);
  EXPECT_EQ(dlg.result(), win32::IDOK);
  EXPECT_EQ(dlg.convertHintsToLinks, 1);

  // All four names in use: an empty box, OK disabled.
  auto full = mmtest::MakeFont("All", {{"Weight", 0, 1}, {"Width", 0, 1}, {"OpticalSize", 0, 1}, {"serif", 0, 1}});
  CAddAxisDlg none(&frame);
  none.SetFont(full.get());
  Show(none);
  EXPECT_EQ(none.Item<QComboBox>(CAddAxisDlg::kFullName)->count(), 0);
  EXPECT_FALSE(Enabled(none, win32::IDOK));
}

// Modify Axis Names edits its own copy: switching axes keeps the edits,
// Cancel leaves the font, the master names follow the short names.
TEST_F(AxisDialogs, ModifyAxisNames) {
  auto f = mmtest::MakeFont("WW", {{"Weight", 0, 1000}, {"Width", 0, 1000}});
  const std::string master3 = f->axis->masters[3].name;
  CEditAxisDlg dlg(&frame);
  dlg.SetFont(f.get());
  Show(dlg);
  EXPECT_EQ(dlg.GetDlgItemText(CEditAxisDlg::kCaption), "You are modifying axis \"Weight\".");
  EXPECT_EQ(dlg.GetDlgItemText(CEditAxisDlg::kShortName), "Wt");
  TypeInto(dlg.Item<QLineEdit>(CEditAxisDlg::kFullName), "Boldness");
  TypeInto(dlg.Item<QLineEdit>(CEditAxisDlg::kShortName), "Bo");
  auto* box = dlg.Item<QComboBox>(CEditAxisDlg::kAxisBox);
  box->setCurrentIndex(1);
  EXPECT_EQ(dlg.GetDlgItemText(CEditAxisDlg::kFullName), "Width");
  EXPECT_EQ(box->itemText(0), "Boldness");
  box->setCurrentIndex(0);
  EXPECT_EQ(dlg.GetDlgItemText(CEditAxisDlg::kFullName), "Boldness");
  EXPECT_EQ(dlg.GetDlgItemText(CEditAxisDlg::kShortName), "Bo");
  EXPECT_EQ(dlg.GetDlgItemText(CEditAxisDlg::kCaption), "You are modifying axis \"Boldness\".");
  // Recalc derives the short name from the full name.
  TypeInto(dlg.Item<QLineEdit>(CEditAxisDlg::kFullName), "Weight");
  Click(dlg, CEditAxisDlg::kRecalc);
  EXPECT_EQ(dlg.GetDlgItemText(CEditAxisDlg::kShortName), "Wt");
  TypeInto(dlg.Item<QLineEdit>(CEditAxisDlg::kShortName), "Bo");
  mmtest::Grab(&dlg, "modify-axis-names");
  Click(dlg, win32::IDCANCEL);
  EXPECT_STREQ(f->axis->axes[0]->name, "Weight");
  EXPECT_STREQ(f->axis->axes[0]->shortName, "Wt");
  EXPECT_EQ(f->axis->masters[3].name, master3);
  // The copy holds the edits stored when the axis changed, and the master
  // names made of them.
  EXPECT_STREQ(dlg.design.axes[0]->name, "Boldness");
  EXPECT_STREQ(dlg.design.axes[0]->shortName, "Bo");
  EXPECT_NE(std::string(dlg.design.masters[3].name).find("Bo"), std::string::npos) << dlg.design.masters[3].name;
}

// Remove Axis: OK waits for an axis, the slider starts in the middle, a
// typed position beyond the range moves the slider to its end, the info
// line counts half the masters.
TEST_F(AxisDialogs, RemoveAxis) {
  auto f = mmtest::MakeFont("WW", {{"Weight", 0, 1000}, {"Width", 100, 900}});
  CRemoveAxisDlg dlg(&frame, f.get());
  Show(dlg);
  EXPECT_FALSE(Enabled(dlg, win32::IDOK));
  EXPECT_FALSE(Enabled(dlg, CRemoveAxisDlg::kSlider));
  EXPECT_TRUE(dlg.GetDlgItemText(CRemoveAxisDlg::kInfo).startsWith("2 masters will be removed"));
  dlg.Item<QListWidget>(CRemoveAxisDlg::kList)->setCurrentRow(0);
  EXPECT_TRUE(Enabled(dlg, win32::IDOK));
  auto* slider = dlg.Item<QScrollBar>(CRemoveAxisDlg::kSlider);
  EXPECT_EQ(slider->minimum(), 0);
  EXPECT_EQ(slider->maximum(), 1000);
  EXPECT_EQ(slider->value(), 500);
  EXPECT_EQ(dlg.GetDlgItemText(CRemoveAxisDlg::kPosition), "500");
  EXPECT_EQ(dlg.GetDlgItemText(CRemoveAxisDlg::kChosen), "You have selected axis \"Weight\" to be removed.");
  TypeInto(dlg.Item<QLineEdit>(CRemoveAxisDlg::kPosition), "2000");
  EXPECT_EQ(slider->value(), 1000);
  EXPECT_EQ(dlg.GetDlgItemText(CRemoveAxisDlg::kPosition), "2000");
  // Steps: page 5 down from the end, a line step at the start does nothing.
  slider->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(dlg.position, 995);
  EXPECT_EQ(dlg.GetDlgItemText(CRemoveAxisDlg::kPosition), "995");
  slider->triggerAction(QAbstractSlider::SliderToMinimum);
  slider->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(dlg.position, 0);
  // The second axis: 100..900 starts at 500; the answer is normalized.
  dlg.Item<QListWidget>(CRemoveAxisDlg::kList)->setCurrentRow(1);
  EXPECT_EQ(dlg.GetDlgItemText(CRemoveAxisDlg::kMinText), "100");
  EXPECT_EQ(dlg.GetDlgItemText(CRemoveAxisDlg::kMaxText), "900");
  slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(dlg.position, 505);
  mmtest::Grab(&dlg, "remove-axis");
  // A position that is no number is refused with the focus kept.
  TypeInto(dlg.Item<QLineEdit>(CRemoveAxisDlg::kPosition), "x");
  QTimer::singleShot(0, [] {
    if (QWidget* w = QApplication::activeModalWidget()) static_cast<QDialog*>(w)->accept();
  });
  Click(dlg, win32::IDOK);
  EXPECT_TRUE(dlg.isVisible());
  TypeInto(dlg.Item<QLineEdit>(CRemoveAxisDlg::kPosition), "505");
  Click(dlg, win32::IDOK);
  EXPECT_EQ(dlg.GetAxis(), 1);
  EXPECT_DOUBLE_EQ(dlg.GetNormalizedPosition(), (505 - 100) / 800.0);
}

// The rows follow the selected font: a two-axis font after a four-axis one
// hides rows 3 and 4; steps stop at the ends; a typed value beyond the
// range reaches the preview; the check boxes and the master list.
TEST_F(DesignRows, AssignMaskAndAssignMaster) {
  auto four = mmtest::MakeFont("Four", {{"Weight", 0, 1000}, {"Width", 0, 1000}, {"OpticalSize", 6, 72},
                                        {"Serif", 0, 100}});
  auto two = mmtest::MakeFont("Two", {{"Weight", 200, 900}, {"Width", 0, 1000}});
  auto one = mmtest::MakeFont("One");
  frame.fonts = {four.get(), two.get(), one.get()};
  CAssignMaskDlg dlg(&frame);
  Show(dlg);
  auto* list = dlg.Item<QListWidget>(CDesignPositionDlg::kFontList);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(1)->text(), "Two");
  EXPECT_EQ(dlg.GetDlgItemText(CDesignPositionDlg::kSelected), "You have selected font \"Four\".");
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(Visible(dlg, CDesignPositionDlg::kScroll[k])) << k;
  EXPECT_EQ(dlg.GetDlgItemText(CDesignPositionDlg::kLabel[2]), "OpticalSize");
  EXPECT_EQ(dlg.ScrollBar(2)->minimum(), 6);
  EXPECT_EQ(dlg.ScrollBar(2)->maximum(), 72);
  EXPECT_EQ(dlg.ScrollBar(2)->value(), 39);
  mmtest::Grab(&dlg, "assign-mask");

  list->setCurrentRow(1);
  EXPECT_EQ(dlg.Rows(), 2);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Visible(dlg, CDesignPositionDlg::kScroll[k]), k < 2) << k;
  EXPECT_FALSE(Enabled(dlg, CDesignPositionDlg::kEdit[3]));
  QScrollBar* bar = dlg.ScrollBar(0);
  EXPECT_EQ(bar->minimum(), 200);
  EXPECT_EQ(bar->maximum(), 900);
  EXPECT_EQ(bar->value(), 550);
  // Page steps stop at the end; a line step there does nothing.
  for (int i = 0; i < 80; ++i) bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(dlg.Value(0), 900);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(dlg.Value(0), 900);
  EXPECT_EQ(dlg.GetDlgItemText(CDesignPositionDlg::kEdit[0]), "900");
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(dlg.Value(0), 895);
  // Beyond the range: the preview gets 1100 unchanged, the bar its end.
  TypeInto(dlg.Item<QLineEdit>(CDesignPositionDlg::kEdit[0]), "1100");
  EXPECT_EQ(bar->value(), 900);
  WEIGHTVECTOR got, want;
  dlg.Preview()->GetWeightVector(&got);
  const double design[4] = {1100, double(dlg.Value(1)), 0, 0};
  two->axis->GetWeightVector(design, &want);
  mmtest::ExpectWeights(got, want, "typed 1100");
  EXPECT_NEAR(got.x[1] + got.x[3], (1100 - 200) / 700.0, 1e-9);

  list->setCurrentRow(0);
  EXPECT_EQ(dlg.Rows(), 4);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(Visible(dlg, CDesignPositionDlg::kScroll[k])) << k;
  list->setCurrentRow(2);
  EXPECT_EQ(dlg.Rows(), 0);
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(Visible(dlg, CDesignPositionDlg::kScroll[k])) << k;
  EXPECT_FALSE(dlg.createGlyphs);
  Click(dlg, CAssignMaskDlg::kCreateGlyphs);
  Click(dlg, win32::IDOK);
  EXPECT_EQ(dlg.fontIndex, 2);
  EXPECT_EQ(dlg.createGlyphs, 1);
  // The check box belongs to each opening.
  CAssignMaskDlg again(&frame);
  Show(again);
  EXPECT_FALSE(again.Item<QCheckBox>(CAssignMaskDlg::kCreateGlyphs)->isChecked());

  // Assign Master: the masters of the current font; the two program-run
  // check boxes start off and on.
  CAssignMasterDlg master(&frame);
  master.currentFont = two.get();
  Show(master);
  auto* masters = master.Item<QComboBox>(CAssignMasterDlg::kMasterBox);
  ASSERT_EQ(masters->count(), 4);
  EXPECT_TRUE(masters->isEnabled());
  EXPECT_FALSE(master.Item<QCheckBox>(CAssignMasterDlg::kNoInsertPoints)->isChecked());
  EXPECT_TRUE(master.Item<QCheckBox>(CAssignMasterDlg::kNoInterpolate)->isChecked());
  masters->setCurrentIndex(2);
  Click(master, CAssignMasterDlg::kNoInsertPoints);
  mmtest::Grab(&master, "assign-master");
  Click(master, win32::IDOK);
  EXPECT_EQ(master.master, 2);
  EXPECT_EQ(CAssignMasterDlg::NoInsertPoints(), 1);
  CAssignMasterDlg single(&frame);
  single.currentFont = one.get();
  Show(single);
  EXPECT_EQ(single.Item<QComboBox>(CAssignMasterDlg::kMasterBox)->itemText(0), "Single master");
  EXPECT_FALSE(single.Item<QComboBox>(CAssignMasterDlg::kMasterBox)->isEnabled());
  EXPECT_TRUE(single.Item<QCheckBox>(CAssignMasterDlg::kNoInsertPoints)->isChecked());
  CAssignMasterDlg::NoInsertPoints() = 0;
}

// Generate Instance: half the range beyond each end, yellow outside the
// axis, the preview at the font's weights until a row moves.
TEST_F(DesignRows, GenerateInstance) {
  auto f = mmtest::MakeFont("Gen", {{"Weight", 100, 900}, {"Width", 0, 1000}});
  CGenerateInstanceDlg dlg(&frame);
  dlg.font = f.get();
  Show(dlg);
  QScrollBar* bar = dlg.ScrollBar(0);
  EXPECT_EQ(bar->minimum(), -300);
  EXPECT_EQ(bar->maximum(), 1300);
  EXPECT_EQ(bar->value(), 500);
  EXPECT_EQ(dlg.GetDlgItemText(CDesignPositionDlg::kEdit[0]), "500");
  EXPECT_EQ(dlg.ScrollBar(1)->minimum(), -500);
  EXPECT_FALSE(Visible(dlg, CDesignPositionDlg::kScroll[2]));
  WEIGHTVECTOR got;
  dlg.Preview()->GetWeightVector(&got);
  mmtest::ExpectWeights(got, f->viewWeights, "untouched");
  auto* edit = dynamic_cast<CEditEx*>(dlg.GetDlgItem(CDesignPositionDlg::kEdit[0]));
  ASSERT_TRUE(edit);
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  struct CASE {
    const char* text;
    COLORREF colour;
    int value;
  };
  for (const CASE& c : {CASE{"900", window, 900}, CASE{"901", win::RGB(255, 255, 0), 901},
                        CASE{"99", win::RGB(255, 255, 0), 99}, CASE{"100", window, 100},
                        CASE{"abc", win::RGB(255, 255, 0), 0}}) {
    TypeInto(edit, c.text);
    EXPECT_EQ(edit->BkColor(), c.colour) << c.text;
    EXPECT_EQ(dlg.Value(0), c.value) << c.text;
  }
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(dlg.GetDlgItemText(CDesignPositionDlg::kEdit[0]), "1300");
  EXPECT_EQ(edit->BkColor(), win::RGB(255, 255, 0));
  WEIGHTVECTOR want;
  const double design[4] = {1300, 500, 0, 0};
  f->axis->GetWeightVector(design, &want);
  dlg.Preview()->GetWeightVector(&got);
  mmtest::ExpectWeights(got, want, "extrapolated");
  // The white rectangle spans the two rows.
  const QRect back = dlg.GetDlgItem(CGenerateInstanceDlg::kBackground)->geometry();
  EXPECT_EQ(back.top(), bar->y() - 3);
  EXPECT_EQ(back.bottom() + 1, dlg.ScrollBar(1)->geometry().bottom() + 1 + 3);
  mmtest::Grab(&dlg, "generate-instance");
}
