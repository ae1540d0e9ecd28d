// The metrics window as a user drives it in the editor on DejaVu Sans: the
// window opened from the Window menu, "AV" typed into its text box, a
// sidebearing changed with the mouse, a key and the bar's field, a kerning
// pair with a key, Undo, and the metrics saved, read back with fontTools.
// Pictures of the three modes go to the build folder.
#include "tests/metrics/previewwindow_fixture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>

#include <cmath>

#include "model/glyph.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace {

// The pointer dragged in steps from one point to another.
void Drag(QWidget* w, QPoint from, QPoint to) {
  QTest::mousePress(w, Qt::LeftButton, {}, from);
  for (int k = 1; k <= 5; ++k) {
    const QPointF p(from.x() + (to.x() - from.x()) * k / 5.0, from.y() + (to.y() - from.y()) * k / 5.0);
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &e);
  }
  QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

}  // namespace

TEST_F(PreviewWindowTest, DejaVuSansAsAUserSpacesAndKernsIt) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  ASSERT_TRUE(font);
  // Window > New Metrics Window with Ctrl held: kerning mode.
  QAction* item = CommandRegistry::Instance().Action(ID_WINDOW_NEW_METRICS);
  ASSERT_TRUE(item);
  CommandRegistry::Instance().UpdateAll();
  ASSERT_TRUE(item->isEnabled());
  held = Qt::ControlModifier;
  item->trigger();
  held = {};
  auto* kerningFirst = dynamic_cast<FPREVIEW*>(frame->ActiveDocument());
  ASSERT_TRUE(kerningFirst);
  EXPECT_EQ(kerningFirst->view->mode, PREVIEWMODE_KERNING);
  EXPECT_TRUE(kerningFirst->windowTitle().contains(QStringLiteral("DejaVu Sans")));
  // Without Ctrl: metrics mode.
  item->trigger();
  auto* w = dynamic_cast<FPREVIEW*>(frame->ActiveDocument());
  ASSERT_TRUE(w && w != kerningFirst);
  EXPECT_EQ(w->view->mode, PREVIEWMODE_METRICS);
  if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
  QApplication::processEvents();
  Type(w, "AV");
  WPREVIEW* view = w->view;
  ASSERT_EQ(view->cellCount, 2);
  const int32 A = view->cells[0].glyph, V = view->cells[1].glyph;
  GLYPH* ga = font->GetGlyph(A);
  GLYPH* gv = font->GetGlyph(V);
  ASSERT_STREQ(gv->GetName(), "V");
  view->ZoomBy(0.6);

  // Metrics: a click on V shows its values in the bar.
  const int vx = (view->cells[1].left + view->cells[1].right) / 2;
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(vx, view->Baseline() - 5 * view->markerDepth));
  ASSERT_EQ(view->active, 1);
  SRECT box;
  gv->GetBounds(0, &box, font->glyphs.get(), 0.0);
  EXPECT_EQ(Field(w, DPREVIEW::kLeft)->text().toInt(), box.xmin);
  EXPECT_EQ(Field(w, DPREVIEW::kWidth)->text().toInt(), gv->Metrics(0).x);
  Grab(w, "preview_user_1_metrics");
  // Its right edge dragged with the mouse: a wider advance, in the bar too.
  const int advance = gv->Metrics(0).x;
  const int rx = view->cells[1].right, by = view->Baseline() + view->markerDepth / 2;
  Drag(view, QPoint(rx, by), QPoint(rx + int(std::lround(40 * view->map->scaleX)), by));
  EXPECT_GT(gv->Metrics(0).x, advance);
  EXPECT_EQ(Field(w, DPREVIEW::kWidth)->text().toInt(), gv->Metrics(0).x);
  // Right moves the outline one unit: the left sidebearing field follows.
  const int lsb = view->cells[1].lsb;
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Right);
  QTest::keyRelease(view, Qt::Key_Right);
  EXPECT_EQ(view->cells[1].lsb, lsb + 1);
  EXPECT_EQ(Field(w, DPREVIEW::kLeft)->text().toInt(), lsb + 1);
  // A left sidebearing typed into the bar's field.
  QLineEdit* left = Field(w, DPREVIEW::kLeft);
  left->setFocus();
  left->selectAll();
  const int advanceBefore = gv->Metrics(0).x;
  QTest::keyClicks(left, QString::number(lsb + 20));
  // Nothing applies while the number is typed; Return applies it.
  EXPECT_EQ(view->cells[1].lsb, lsb + 1);
  QTest::keyClick(left, Qt::Key_Return);
  EXPECT_EQ(view->cells[1].lsb, lsb + 20);
  gv->GetBounds(0, &box, font->glyphs.get(), 0.0);
  EXPECT_EQ(box.xmin, lsb + 20);
  EXPECT_EQ(gv->Metrics(0).x, advanceBefore + 19);
  // Undo with Ctrl+Z takes the typed value back in one step.
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(gv->Metrics(0).x, advanceBefore);
  gv->GetBounds(0, &box, font->glyphs.get(), 0.0);
  EXPECT_EQ(box.xmin, lsb + 1);
  Grab(w, "preview_user_2_metrics_edited");

  // Kerning: its button, a click on V selects the pair A V, Right kerns it
  // by one unit.
  QTest::mouseClick(w->bar->Item<QPushButton>(DPREVIEW::kKerningButton), Qt::LeftButton);
  ASSERT_EQ(view->mode, PREVIEWMODE_KERNING);
  QTest::mouseClick(view, Qt::LeftButton, {},
                    QPoint((view->cells[1].left + view->cells[1].right) / 2, view->Baseline() - 40));
  ASSERT_EQ(view->active, 0);
  // The font kerns A V: Shift with Reset Kerning takes the pair away.
  ASSERT_GE(ga->FindKernPair(V), 0);
  EXPECT_NE(Field(w, DPREVIEW::kKerning)->text(), QStringLiteral("0"));
  held = Qt::ShiftModifier;
  CommandRegistry::Instance().Dispatch(ID_METRICS_RESET_KERNING, view);
  held = {};
  ASSERT_LT(ga->FindKernPair(V), 0);
  EXPECT_EQ(Field(w, DPREVIEW::kKerning)->text(), QStringLiteral("0"));
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Right);
  QTest::keyRelease(view, Qt::Key_Right);
  const int p = ga->FindKernPair(V);
  ASSERT_GE(p, 0);
  EXPECT_EQ(ga->kernValues->items[size_t(p) * ga->kernValues->width], 1);
  EXPECT_EQ(Field(w, DPREVIEW::kKerning)->text(), QStringLiteral("1"));
  Grab(w, "preview_user_3_kerning");
  // Undo: 0 again and no pair.
  QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_LT(ga->FindKernPair(V), 0);
  EXPECT_EQ(view->cells[0].adjustment, 0);
  EXPECT_EQ(Field(w, DPREVIEW::kKerning)->text(), QStringLiteral("0"));
  // A pair typed into the bar's field, then the preview.
  QLineEdit* kern = Field(w, DPREVIEW::kKerning);
  kern->setFocus();
  kern->selectAll();
  QTest::keyClicks(kern, "-74");
  EXPECT_LT(ga->FindKernPair(V), 0) << "applied while typed";
  // Leaving the field applies it, one undo step.
  view->setFocus();
  QApplication::processEvents();
  ASSERT_GE(ga->FindKernPair(V), 0);
  EXPECT_EQ(ga->kernValues->items[size_t(ga->FindKernPair(V)) * ga->kernValues->width], -74);
  QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_LT(ga->FindKernPair(V), 0);
  QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
  ASSERT_GE(ga->FindKernPair(V), 0);
  QTest::mouseClick(w->bar->Item<QPushButton>(DPREVIEW::kKerningButton), Qt::LeftButton);
  EXPECT_EQ(view->mode, PREVIEWMODE_PREVIEW);
  Grab(w, "preview_user_4_preview");

  // Save Metrics to an AFM file, read back with fontTools.
  const std::string afm = data.path().toStdString() + "/dejavu.afm";
  WhenModal([afm](QWidget* d) {
    auto* dlg = qobject_cast<QFileDialog*>(d);
    ASSERT_TRUE(dlg);
    auto* inf = dlg->findChild<QCheckBox*>();
    ASSERT_TRUE(inf);
    EXPECT_TRUE(inf->isChecked());
    dlg->selectFile(QString::fromStdString(afm));
    QMetaObject::invokeMethod(dlg, "accept");
  });
  CommandRegistry::Instance().Dispatch(ID_METRICS_SAVE, view);
  ASSERT_TRUE(std::filesystem::exists(afm));
  EXPECT_TRUE(std::filesystem::exists(data.path().toStdString() + "/dejavu.inf"));
  const double k = 1000.0 / font->info.upm;
  const std::string script =
      "import sys\nfrom fontTools import afmLib\nf = afmLib.AFM(sys.argv[1])\n"
      "print(f['V'][1], f['A'][1], f[('A', 'V')] if ('A', 'V') in f._kerning else 'none')\n";
  const std::string out = testproc::Run({sysfiles::kPython, "-c", script, afm}).out;
  char expected[64];
  std::snprintf(expected, sizeof expected, "%d %d %d", int(std::lround(gv->Metrics(0).x * k)),
                int(std::lround(ga->Metrics(0).x * k)), int(std::lround(-74 * k)));
  EXPECT_EQ(out.substr(0, out.find('\n')), expected);
}
