// The metrics window's metrics files (Quick Save and Quick Open, Save
// Metrics read back with fontTools), the warning, automatic metrics and
// kerning through the window, the kerning reset, the preview options and
// the printout to PDF read back with pdftotext, in the running editor on the
// fixture fonts.
#include "tests/metrics/previewwindow_fixture.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QRadioButton>

#include <fstream>

#include "metrics/previewoptions.h"
#include "model/glyph.h"
#include "ui/desktop/dialog.h"
#include "tests/support/process.h"
#include "tests/support/scoped_hooks.h"
#include "tests/support/system_files.h"
#include "ui/msgdlg.h"
#include "ui/progress.h"
#include "ui/smalldlgs.h"

namespace {

// The advance width is the x of the glyph's metrics in master m. The name goes through Index
// first, so a test can name glyphs without knowing their order in the font.
int16 Advance(FONT* f, const char* name, int m = 0) {
  return f->GetGlyph(lineviewtest::Index(f, name))->Metrics(m).x;
}

// Kerning values lie in one flat array, one row for each pair and one column for each master. With
// a width of 2, pair 3 in master 1 is item 3 * 2 + 1 = 7. A missing pair and a pair stored with
// the value 0 both give 0; HasPair tells them apart.
int Kern(FONT* f, const char* left, const char* right, int m = 0) {
  GLYPH* g = f->GetGlyph(lineviewtest::Index(f, left));
  const int p = g->FindKernPair(lineviewtest::Index(f, right));
  return p < 0 ? 0 : g->kernValues->items[size_t(p) * g->kernValues->width + size_t(m)];
}

// Tests whether the pair is stored under the left glyph, whatever its value. The order matters: A
// V and V A are separate pairs.
bool HasPair(FONT* f, const char* left, const char* right) {
  return f->GetGlyph(lineviewtest::Index(f, left))->FindKernPair(lineviewtest::Index(f, right)) >= 0;
}

// Answers the Quick Open question with the box ticked or not.
void AnswerQuickOpen(bool keep, QString* elapsed = nullptr) {
  // Call this before the command is dispatched, because the dialog is answered while the command
  // is still running. The elapsed text is read before the click closes the dialog, and the string
  // it goes to must outlive the command. A failed ASSERT here leaves the lambda, not the test.
  WhenModal([keep, elapsed](QWidget* d) {
    auto* dlg = dynamic_cast<CDialog*>(d);
    ASSERT_TRUE(dlg);
    ASSERT_EQ(dlg->TemplateId(), 209);
    if (elapsed) *elapsed = dlg->GetDlgItemText(1901);
    dlg->Item<QCheckBox>(1902)->setChecked(keep);
    dlg->Item<QPushButton>(1)->click();
  });
}

// Chooses the entry of a dialog's list, then OK.
void AnswerList(int list, int index) {
  // The index counts from 0. In the target lists 1242 (metrics) and 1243 (kerning), 1 is the line
  // and 2 the widest choice, which also brings up the warning, so those steps need AnswerWarning
  // as well.
  WhenModal([list, index](QWidget* d) {
    auto* dlg = dynamic_cast<CDialog*>(d);
    ASSERT_TRUE(dlg);
    auto* box = dlg->Item<QComboBox>(list);
    ASSERT_TRUE(box);
    box->setCurrentIndex(index);
    dlg->Item<QPushButton>(1)->click();
  });
}

// Answers the warning with a button.
void AnswerWarning(ScopedHooks& hooks, int button) {
  // The returned number stands for the button pressed: 1 continues, 2 cancels and kQuickSave saves
  // first. The template check catches another fixed dialog turning up in the warning's place.
  hooks->fixedDialog.answer = [button](CFixedDialog* d) {
    EXPECT_EQ(d->TemplateId(), DWARNING::kTemplateId);
    return button;
  };
}

// The dialog that shows next is answered with the button of that id.
void Press(int id) {
  WhenModal([id](QWidget* d) {
    auto* dlg = dynamic_cast<CDialog*>(d);
    ASSERT_TRUE(dlg);
    dlg->Item<QPushButton>(id)->click();
  });
}

// The path travels as an argument and needs no quoting, while the expression is pasted into the
// script and must be valid Python. Values separated by commas come back separated by single
// spaces. The newline that print adds is removed so that the result can be compared with a plain
// literal.
std::string Afm(const std::string& path, const std::string& expr) {
  const std::string script =
      "import sys\nfrom fontTools import afmLib\nf = afmLib.AFM(sys.argv[1])\nprint(" + expr + ")\n";
  std::string out = testproc::Run({sysfiles::kPython, "-c", script, path}).out;
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace

// Adds the Save Metrics dialog and paths in the test's data folder to the window fixture. The
// extension in the path picks the format, so the tests choose a format by the file name alone.
class PreviewFilesTest : public PreviewWindowTest {
 protected:
  // Saves the window's metrics to the path through Save Metrics.
  void SaveAs(FPREVIEW* w, const std::string& path, bool inf) {
    // The answer is queued before the dispatch at the end, which opens the dialog.
    // QFileDialog::accept is a protected slot, so it is invoked by name through the meta-object.
    // The path and the flag are captured by value.
    WhenModal([path, inf](QWidget* d) {
      auto* dlg = qobject_cast<QFileDialog*>(d);
      ASSERT_TRUE(dlg);
      dlg->findChild<QCheckBox*>()->setChecked(inf);
      dlg->selectFile(QString::fromStdString(path));
      QMetaObject::invokeMethod(dlg, "accept");
    });
    CommandRegistry::Instance().Dispatch(ID_METRICS_SAVE, w->view);
  }
  std::string Temp(const char* name) const { return data.path().toStdString() + "/" + name; }
};

TEST_F(PreviewFilesTest, QuickSaveAndQuickOpenToggleOneMaster) {
  int64 now = 1000;
  // The hook reads the local variable by reference, so adding to it moves the time the window
  // sees. The clock counts in seconds.
  hooks_->preview.clock = [&now] { return now; };
  FPREVIEW* w = OpenFixture(1, "AV");
  FONT* font = w->Font();
  EXPECT_FALSE(Enabled(w, ID_METRICS_QUICK_OPEN));
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_METRICS_QUICK_SAVE, w->view));
  const std::string saved = w->QuickSavePath(false);
  // Finding the prefix with rfind at position 0 yields 0 just when the path starts with it.
  EXPECT_EQ(saved.rfind(UserData() + "~SAVE-", 0), 0u);
  EXPECT_EQ(saved.substr(saved.size() - 4), ".AFM");
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_TRUE(Enabled(w, ID_METRICS_QUICK_OPEN));
  // The second state.
  font->GetGlyph(Index(font, "A"))->Metrics(0).x = 650;
  // The glyph is changed directly, after the quick save, so 650 and -10 exist in memory but not in
  // the saved file.
  font->GetGlyph(Index(font, "A"))->SetKerning(Index(font, "V"), -10, 0, 0, 1);
  now += 42;
  QString elapsed;
  // With the box ticked, the state being replaced is kept as well, so each further Quick Open
  // swaps the two: 600 and -80 come back here, 650 and -10 next, then 600 again.
  AnswerQuickOpen(true, &elapsed);
  CommandRegistry::Instance().Dispatch(ID_METRICS_QUICK_OPEN, w->view);
  EXPECT_EQ(elapsed, QStringLiteral("It happened 42 seconds ago."));
  EXPECT_EQ(Advance(font, "A"), 600);
  EXPECT_EQ(Kern(font, "A", "V"), -80);
  EXPECT_TRUE(font->modified);
  // Again: back to the second state, and again to the first.
  AnswerQuickOpen(true);
  CommandRegistry::Instance().Dispatch(ID_METRICS_QUICK_OPEN, w->view);
  EXPECT_EQ(Advance(font, "A"), 650);
  EXPECT_EQ(Kern(font, "A", "V"), -10);
  AnswerQuickOpen(true);
  CommandRegistry::Instance().Dispatch(ID_METRICS_QUICK_OPEN, w->view);
  EXPECT_EQ(Advance(font, "A"), 600);
  // "&No" changes nothing.
  font->GetGlyph(Index(font, "A"))->Metrics(0).x = 611;
  // Button 2 declines. The width was set to 611, found in neither saved state, so a load from
  // either file would show.
  Press(2);
  CommandRegistry::Instance().Dispatch(ID_METRICS_QUICK_OPEN, w->view);
  EXPECT_EQ(Advance(font, "A"), 611);

  // Another font's window has a file of its own and offers no Quick Open.
  FPREVIEW* other = OpenFixture(1, "AV");
  // Both windows show the same fixture, yet their paths must differ; with a shared path, saving
  // one font would overwrite the state kept for the other.
  EXPECT_NE(other->QuickSavePath(false), saved);
  EXPECT_FALSE(Enabled(other, ID_METRICS_QUICK_OPEN));
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_METRICS_QUICK_SAVE, other->view));
  FONT* b = other->Font();
  b->GetGlyph(Index(b, "A"))->Metrics(0).x = 700;
  AnswerQuickOpen(false);
  CommandRegistry::Instance().Dispatch(ID_METRICS_QUICK_OPEN, other->view);
  EXPECT_EQ(Advance(b, "A"), 600);
  // Opening the second font's file must leave the first font at its own 611.
  EXPECT_EQ(Advance(font, "A"), 611);

  // An unreadable quick-save file: a message, both files stay.
  {
    // The inner block closes the stream, so the bytes are on disk before Quick Open reads the
    // file.
    std::ofstream f(saved, std::ios::binary | std::ios::trunc);
    f << "\x01\x02 not metrics";
  }
  QString message;
  AnswerQuickOpen(true);
  // Two dialogs follow one another in a single command: the question, answered by the handler
  // queued just above, then the message. Both handlers have to be queued before the dispatch.
  WhenModal([&message](QWidget* d) {
    if (auto* m = dynamic_cast<CMsgDlg*>(d)) {
      message = m->messageText()->text();
      m->buttonOk()->click();
    }
  });
  CommandRegistry::Instance().Dispatch(ID_METRICS_QUICK_OPEN, w->view);
  // The message may come up after the command has returned. The wait runs the event loop for 50 ms
  // to let it appear and be answered.
  if (message.isEmpty()) QTest::qWait(50);
  EXPECT_TRUE(message.contains(QStringLiteral("cannot be read"))) << message.toStdString();
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_TRUE(std::filesystem::exists(w->QuickSavePath(true)));
  EXPECT_EQ(Advance(font, "A"), 611);
}

TEST_F(PreviewFilesTest, QuickOpenGivesBackExactValuesAtOtherEmSizes) {
  int64 now = 1000;
  hooks_->preview.clock = [&now] { return now; };
  FPREVIEW* w = OpenFixture(1, "AV");
  FONT* font = w->Font();
  GLYPH* a = font->GetGlyph(Index(font, "A"));
  GLYPH* v = font->GetGlyph(Index(font, "V"));
  // Values that 1000 units per em cannot hold at these em sizes.
  struct Case {
    // A trip through 1000 units would show here: 1025 of 2048 is about 500.5, stored as 500, and
    // comes back as 1024, one unit short.
    int upm, advanceA, advanceV, kern;
  } cases[] = {{2048, 1025, 2047, -153}, {1024, 513, 3, -7}, {256, 129, 255, -1}, {4096, 4093, 1, -2049}};
  for (const Case& c : cases) {
    // Only the em size is changed and no outline or metric is scaled, so the values set next are
    // taken as units of the new em.
    font->info.upm = uint16(c.upm);
    a->Metrics(0).x = int16(c.advanceA);
    v->Metrics(0).x = int16(c.advanceV);
    a->SetKerning(Index(font, "V"), c.kern, 0, 0, 1);
    ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_METRICS_QUICK_SAVE, w->view));
    // The values are spoiled after the save with numbers that occur in none of the cases, so a
    // Quick Open that did nothing fails the checks below.
    a->Metrics(0).x = 10;
    v->Metrics(0).x = 20;
    a->SetKerning(Index(font, "V"), -30, 0, 0, 1);
    AnswerQuickOpen(false);
    CommandRegistry::Instance().Dispatch(ID_METRICS_QUICK_OPEN, w->view);
    EXPECT_EQ(Advance(font, "A"), c.advanceA) << c.upm;
    EXPECT_EQ(Advance(font, "V"), c.advanceV) << c.upm;
    EXPECT_EQ(Kern(font, "A", "V"), c.kern) << c.upm;
  }
}

TEST_F(PreviewFilesTest, QuickSaveOfTwoMastersIsAnMmmFile) {
  FPREVIEW* w = OpenFixture(2, "AV");
  FONT* font = w->Font();
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_METRICS_QUICK_SAVE, w->view));
  const std::string saved = w->QuickSavePath(false);
  EXPECT_EQ(saved.substr(saved.size() - 4), ".MMM");
  ASSERT_TRUE(std::filesystem::exists(saved));
  font->GetGlyph(Index(font, "A"))->Metrics(1).x = 700;
  // The third argument is the master. The edit goes to master 1, so the checks below show that the
  // file carries more than the first master.
  font->GetGlyph(Index(font, "A"))->SetKerning(Index(font, "V"), -5, 1, 0, 1);
  AnswerQuickOpen(true);
  CommandRegistry::Instance().Dispatch(ID_METRICS_QUICK_OPEN, w->view);
  EXPECT_EQ(Advance(font, "A", 1), 620);
  EXPECT_EQ(Kern(font, "A", "V", 1), -40);
  AnswerQuickOpen(true);
  CommandRegistry::Instance().Dispatch(ID_METRICS_QUICK_OPEN, w->view);
  EXPECT_EQ(Advance(font, "A", 1), 700);
  EXPECT_EQ(Kern(font, "A", "V", 1), -5);
}

TEST_F(PreviewFilesTest, ElapsedTimePhrases) {
  // At most two parts are given. 3 * 3600 + 5 * 60 + 9 drops the 9 seconds beside hours and
  // minutes, 3607 has no full minute and so shows its seconds beside the hour, and 61 drops its
  // last second.
  EXPECT_EQ(FPREVIEW::ElapsedPhrase(3 * 3600 + 5 * 60 + 9), QStringLiteral("3 hours and 5 munutes"));
  EXPECT_EQ(FPREVIEW::ElapsedPhrase(42), QStringLiteral("42 seconds"));
  EXPECT_EQ(FPREVIEW::ElapsedPhrase(3600 + 7), QStringLiteral("1 hours and 7 seconds"));
  EXPECT_EQ(FPREVIEW::ElapsedPhrase(61), QStringLiteral("1 munutes"));
}

TEST_F(PreviewFilesTest, SaveMetricsWritesTheChosenFormat) {
  FPREVIEW* w = OpenFixture(1, "AV");
  // A PFM name: only the PFM file.
  SaveAs(w, Temp("one.pfm"), true);
  // The INF box was ticked for this save too, but it has no effect with a PFM name.
  EXPECT_TRUE(std::filesystem::exists(Temp("one.pfm")));
  EXPECT_FALSE(std::filesystem::exists(Temp("one.inf")));
  EXPECT_FALSE(std::filesystem::exists(Temp("one.afm")));
  // An AFM name with the INF box: both; the AFM as fontTools reads it.
  SaveAs(w, Temp("one.afm"), true);
  EXPECT_TRUE(std::filesystem::exists(Temp("one.inf")));
  EXPECT_EQ(Afm(Temp("one.afm"), "f['A'][1], f['V'][1], f['T'][1], f[('A','V')], f[('V','A')], f[('T','o')]"),
            "600 600 500 -80 -70 -60");
  SaveAs(w, Temp("two.afm"), false);
  EXPECT_TRUE(std::filesystem::exists(Temp("two.afm")));
  EXPECT_FALSE(std::filesystem::exists(Temp("two.inf")));
  // Two masters: the current master, in the preview the blend.
  FPREVIEW* mm = OpenFixture(2, "AV");
  // An AFM file holds one set of metrics, so the window's current master decides what is written:
  // here 620 and -40.
  mm->SetMaster(1);
  SaveAs(mm, Temp("master1.afm"), false);
  EXPECT_EQ(Afm(Temp("master1.afm"), "f['A'][1], f[('A','V')]"), "620 -40");
  mm->SetMode(PREVIEWMODE_PREVIEW, true, false);
  // The weights are set directly on the view, an equal half for each of the two masters on both
  // axes.
  mm->view->weights.Init(2);
  mm->view->weights.x[0] = mm->view->weights.y[0] = 0.5;
  mm->view->weights.x[1] = mm->view->weights.y[1] = 0.5;
  SaveAs(mm, Temp("blend.afm"), false);
  // The blend is 0.5 * 600 + 0.5 * 620 = 610 for the width and 0.5 * -80 + 0.5 * -40 = -60 for the
  // pair.
  EXPECT_EQ(Afm(Temp("blend.afm"), "f['A'][1], f[('A','V')]"), "610 -60");
  SaveAs(mm, Temp("all.mmm"), false);
  EXPECT_TRUE(std::filesystem::exists(Temp("all.mmm")));
  // A folder that cannot be written is reported.
  QString message;
  // The handler for the message is queued inside the one for the file dialog, after accept, so
  // that it meets the box that follows and not the file dialog itself. If another window came up,
  // the message would stay empty and the check would fail.
  WhenModal([&message, this](QWidget* d) {
    if (auto* dlg = qobject_cast<QFileDialog*>(d)) {
      dlg->selectFile(QString::fromStdString(Temp("missing/x.afm")));
      QMetaObject::invokeMethod(dlg, "accept");
      WhenModal([&message](QWidget* m) {
        if (auto* box = dynamic_cast<CMsgDlg*>(m)) {
          message = box->messageText()->text();
          box->buttonOk()->click();
        }
      });
    }
  });
  CommandRegistry::Instance().Dispatch(ID_METRICS_SAVE, w->view);
  EXPECT_TRUE(message.contains(QStringLiteral("could not be saved"))) << message.toStdString();
}

TEST_F(PreviewFilesTest, TheWarningGuardsAndOffersAQuickSave) {
  FPREVIEW* w = OpenFixture(1, "AV");
  QString second;
  // The text has to be read while the dialog exists, so this hook does it before answering with
  // Cancel, for which the confirmation returns 0.
  hooks_->fixedDialog.answer = [&second](CFixedDialog* d) {
    second = d->GetDlgItemText(DWARNING::kQuickSaveLine);
    return 2;
  };
  EXPECT_EQ(w->ConfirmDangerousOperation(), 0);
  EXPECT_EQ(second, QStringLiteral("Howewer, you can save the current metrics and kerning information in the "
                                   "metrics file %1 in your data folder.")
                        .arg(QString::fromStdString(std::filesystem::path(w->QuickSavePath(false)).filename().string())));
  // The quick-save button both writes the file and lets the operation go on: the result is 1, as
  // for consent.
  AnswerWarning(hooks_, DWARNING::kQuickSave);
  EXPECT_EQ(w->ConfirmDangerousOperation(), 1);
  EXPECT_TRUE(std::filesystem::exists(w->QuickSavePath(false)));
  EXPECT_TRUE(w->quickSaved);
}

TEST_F(PreviewFilesTest, AutomaticMetricsThroughTheWindow) {
  FPREVIEW* w = OpenFixture(1, "AVT");
  FONT* font = w->Font();
  font->GetGlyph(Index(font, "T"))->Metrics(0).x = 600;  // capitals average 600
  // Selecting cell 0 makes A the active glyph, the target of the Shift run below.
  w->view->Select(0);
  // Shift: the active glyph only, 600 / 15 = 40 units on both sides.
  held = Qt::ShiftModifier;
  CommandRegistry::Instance().Dispatch(ID_METRICS_AUTO, w->view);
  held = {};
  GLYPH* a = font->GetGlyph(Index(font, "A"));
  SRECT box;
  a->GetBounds(0, &box, font->glyphs.get(), 0.0);
  EXPECT_NEAR(box.xmin, 40, 1);
  // The right sidebearing is the advance less the right edge of the outline. One unit of tolerance
  // leaves room for rounding.
  EXPECT_NEAR(a->Metrics(0).x - box.xmax, 40, 1);
  EXPECT_EQ(Advance(font, "V"), 600);
  // One Undo takes it back.
  CommandRegistry::Instance().Dispatch(ID_EDIT_UNDO, w->view);
  EXPECT_EQ(Advance(font, "A"), 600);
  // The dialog's line target: every glyph of the line, undone in one step.
  AnswerList(1242, 1);
  CommandRegistry::Instance().Dispatch(ID_METRICS_AUTO, w->view);
  EXPECT_NE(Advance(font, "V"), 600);
  EXPECT_NE(Advance(font, "A"), 600);
  EXPECT_TRUE(w->CanUndoBatch());
  CommandRegistry::Instance().Dispatch(ID_EDIT_UNDO, w->view);
  EXPECT_EQ(Advance(font, "A"), 600);
  EXPECT_EQ(Advance(font, "V"), 600);
  EXPECT_EQ(Advance(font, "T"), 600);
  EXPECT_FALSE(w->CanUndoBatch());
  // A change after the run makes its step stale: Undo is the glyph's own.
  AnswerList(1242, 1);
  CommandRegistry::Instance().Dispatch(ID_METRICS_AUTO, w->view);
  // Without a batch step at this point the check after the edit would prove nothing, so the test
  // stops here if there is none.
  ASSERT_TRUE(w->CanUndoBatch());
  const int spaced = Advance(font, "A");
  SetField(w, DPREVIEW::kWidth, 777);
  EXPECT_FALSE(w->CanUndoBatch());
  CommandRegistry::Instance().Dispatch(ID_EDIT_UNDO, w->view);
  // Undo takes back just the typed 777: A returns to its spaced width, not to 600, and V stays
  // spaced.
  EXPECT_EQ(Advance(font, "A"), spaced);
  EXPECT_NE(Advance(font, "V"), 600);
  // The whole font only after the warning; Cancel there changes nothing.
  AnswerList(1242, 2);
  AnswerWarning(hooks_, 2);
  CommandRegistry::Instance().Dispatch(ID_METRICS_AUTO, w->view);
  // The glyph o is not on the line AVT, so its width shows whether the run went beyond the line.
  EXPECT_EQ(Advance(font, "o"), 500);
  // With Continue: the progress window shows; its Cancel stops the run.
  AnswerList(1242, 2);
  AnswerWarning(hooks_, 1);
  bool shown = false;
  int tries = 0;
  // Polls from the event loop while the command runs: a zero timer looks for a visible progress
  // window with a Cancel button and sets itself again if there is none. The limit of 10000 tries
  // ends the polling if the window does not show. The function refers to itself and to the locals
  // by reference.
  std::function<void()> cancel = [&] {
    CStatusDlg* p = ProgressLevel() > 0 ? ProgressObject() : nullptr;
    if (p && p->Window() && p->Window()->isVisible() && p->cancelButton) {
      shown = true;
      p->cancelButton->click();
    } else if (++tries < 10000) {
      QTimer::singleShot(0, cancel);
    }
  };
  QTimer::singleShot(0, cancel);
  ScopedHooks clockHooks;
  // Each reading of this clock is 1000 later than the last, so time passes for the progress code
  // however fast the machine is.
  clockHooks->progress.clock = []() -> int64_t {
    static int64_t t = 0;
    return t += 1000;
  };
  CommandRegistry::Instance().Dispatch(ID_METRICS_AUTO, w->view);
  clockHooks->progress.clock = nullptr;
  EXPECT_TRUE(shown);
  EXPECT_EQ(Advance(font, "acute"), 400);  // the last glyph was never reached
  // Without the Cancel the whole font is spaced.
  AnswerList(1242, 2);
  AnswerWarning(hooks_, 1);
  CommandRegistry::Instance().Dispatch(ID_METRICS_AUTO, w->view);
  EXPECT_NE(Advance(font, "o"), 500);
  EXPECT_NE(Advance(font, "acute"), 400);
}

TEST_F(PreviewFilesTest, AutomaticKerningThroughTheWindow) {
  std::filesystem::create_directories(UserData() + "kerning");
  // The temporary stream is closed at the end of the statement, so the list is complete on disk
  // before the window opens.
  std::ofstream(UserData() + "kerning/pairs.txt") << "Test pairs\nTo\nVA\n";
  // Opened with Control, the window answers the same automatic command with the kerning targets,
  // list 1243, instead of the metrics targets in 1242.
  FPREVIEW* w = OpenFixture(1, "AVT", Qt::ControlModifier);
  FONT* font = w->Font();
  w->view->Select(0);
  // Target 1, the active pair only.
  AnswerList(1243, 0);
  CommandRegistry::Instance().Dispatch(ID_METRICS_AUTO, w->view);
  EXPECT_NE(Kern(font, "A", "V"), -80);
  EXPECT_EQ(Kern(font, "V", "T"), 0);
  // Target 2: every pair of the line, one undo step.
  font->GetGlyph(Index(font, "A"))->SetKerning(Index(font, "V"), -80, 0, 0, 1);
  AnswerList(1243, 1);
  CommandRegistry::Instance().Dispatch(ID_METRICS_AUTO, w->view);
  // The line AVT has two pairs, A V and V T. A change to either one is taken as proof that the
  // line was kerned.
  const bool changedLine = Kern(font, "A", "V") != -80 || HasPair(font, "V", "T");
  EXPECT_TRUE(changedLine);
  CommandRegistry::Instance().Dispatch(ID_EDIT_UNDO, w->view);
  EXPECT_EQ(Kern(font, "A", "V"), -80);
  // Undo has to remove the pair the run may have added; one left behind with the value 0 would
  // pass Kern but not HasPair.
  EXPECT_FALSE(HasPair(font, "V", "T"));
  // Target 3, the pair list, after the warning.
  AnswerList(1243, 2);
  AnswerWarning(hooks_, 2);
  CommandRegistry::Instance().Dispatch(ID_METRICS_AUTO, w->view);
  // T o is in the pair list but not on the line, so it tells the list target from the line target.
  // Cancel must leave it at -60.
  EXPECT_EQ(Kern(font, "T", "o"), -60);
  AnswerList(1243, 2);
  AnswerWarning(hooks_, 1);
  CommandRegistry::Instance().Dispatch(ID_METRICS_AUTO, w->view);
  EXPECT_NE(Kern(font, "T", "o"), -60);
}

TEST_F(PreviewFilesTest, KerningResetScopes) {
  FPREVIEW* w = OpenFixture(1, "V", Qt::ControlModifier);
  FONT* font = w->Font();
  // Without an active pair: the string scope, the pair scope disabled.
  WhenModal([](QWidget* d) {
    auto* dlg = dynamic_cast<CDialog*>(d);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Reset Kerning"));
    EXPECT_FALSE(dlg->GetDlgItem(1799)->isEnabled());
    EXPECT_TRUE(dlg->Item<QRadioButton>(1800)->isChecked());
    dlg->Item<QPushButton>(1)->click();
  });
  CommandRegistry::Instance().Dispatch(ID_METRICS_RESET_KERNING, w->view);
  EXPECT_EQ(Kern(font, "V", "A"), -70);
  // Choice 2 on the glyphs of the line.
  Type(w, "TV");
  // The extra step runs after the radio button is chosen and before OK, so that a number typed
  // into the dialog is in place when it is accepted.
  auto choose = [](int radio, std::function<void(CDialog*)> more = nullptr) {
    WhenModal([radio, more](QWidget* d) {
      auto* dlg = dynamic_cast<CDialog*>(d);
      ASSERT_TRUE(dlg);
      dlg->Item<QRadioButton>(radio)->setChecked(true);
      if (more) more(dlg);
      dlg->Item<QPushButton>(1)->click();
    });
  };
  choose(1801);
  CommandRegistry::Instance().Dispatch(ID_METRICS_RESET_KERNING, w->view);
  // Choice 2 goes by the left glyph. T and V are on the line, so T o and V A go although o and A
  // are not; A V stays because A is not there as a left glyph.
  EXPECT_FALSE(HasPair(font, "T", "o"));
  EXPECT_FALSE(HasPair(font, "V", "A"));
  EXPECT_TRUE(HasPair(font, "A", "V"));
  // Threshold 10 removes -9 and keeps -10.
  font->GetGlyph(Index(font, "T"))->SetKerning(Index(font, "o"), -9, 0, 0, 1);
  font->GetGlyph(Index(font, "V"))->SetKerning(Index(font, "A"), -10, 0, 0, 1);
  AnswerWarning(hooks_, 1);
  // The threshold is compared by size: 9 is below 10 and goes, 10 is not below it and stays.
  choose(1803, [](CDialog* d) { d->SetDlgItemText(1809, QStringLiteral("10")); });
  CommandRegistry::Instance().Dispatch(ID_METRICS_RESET_KERNING, w->view);
  EXPECT_FALSE(HasPair(font, "T", "o"));
  EXPECT_EQ(Kern(font, "V", "A"), -10);
  // Limit 1000 with fewer pairs changes nothing; the warning's Cancel neither.
  AnswerWarning(hooks_, 1);
  choose(1802);
  CommandRegistry::Instance().Dispatch(ID_METRICS_RESET_KERNING, w->view);
  // The two pairs left are A V and V A.
  EXPECT_EQ(font->CountKerningPairs(0), 2);
  AnswerWarning(hooks_, 2);
  choose(1804);
  CommandRegistry::Instance().Dispatch(ID_METRICS_RESET_KERNING, w->view);
  EXPECT_EQ(font->CountKerningPairs(0), 2);
  // Cleared first, so that the flag checked below can come from this reset alone.
  font->modified = 0;
  AnswerWarning(hooks_, 1);
  choose(1802, [](CDialog* d) { d->SetDlgItemText(1806, QStringLiteral("1")); });
  CommandRegistry::Instance().Dispatch(ID_METRICS_RESET_KERNING, w->view);
  // With the limit set to 1, one of the two pairs is dropped.
  EXPECT_EQ(font->CountKerningPairs(0), 1);
  EXPECT_TRUE(font->modified);
  AnswerWarning(hooks_, 1);
  choose(1804);
  CommandRegistry::Instance().Dispatch(ID_METRICS_RESET_KERNING, w->view);
  EXPECT_EQ(font->CountKerningPairs(0), 0);
  // Choice 1 on a line of one glyph: nothing to reset, the bar refreshed.
  Type(w, "A");
  font->GetGlyph(Index(font, "A"))->SetKerning(Index(font, "V"), -80, 0, 0, 1);
  choose(1800);
  CommandRegistry::Instance().Dispatch(ID_METRICS_RESET_KERNING, w->view);
  EXPECT_EQ(Kern(font, "A", "V"), -80);
  EXPECT_EQ(w->bar->pairCount, 1u);
}

TEST_F(PreviewFilesTest, KerningResetOfTwoMastersClearsTheCurrentMaster) {
  FPREVIEW* w = OpenFixture(2, "AV", Qt::ControlModifier);
  FONT* font = w->Font();
  w->SetMaster(1);
  WhenModal([](QWidget* d) {
    auto* dlg = dynamic_cast<CDialog*>(d);
    ASSERT_TRUE(dlg);
    dlg->Item<QRadioButton>(1801)->setChecked(true);
    dlg->Item<QPushButton>(1)->click();
  });
  CommandRegistry::Instance().Dispatch(ID_METRICS_RESET_KERNING, w->view);
  // The pair survives because master 0 still uses it. This must be checked first, since Kern would
  // also give 0 for a pair that is gone.
  ASSERT_TRUE(HasPair(font, "A", "V"));
  EXPECT_EQ(Kern(font, "A", "V", 0), -80);
  EXPECT_EQ(Kern(font, "A", "V", 1), 0);
}

TEST_F(PreviewFilesTest, PreviewOptionsFilesAndSecondString) {
  const std::string path = Temp("samples.txt");
  {
    // Binary mode keeps the mixed line ends as written, \n and \r\n, on every platform.
    std::ofstream f(path, std::ios::binary);
    f << "one\n\n  \r\ntwo\r\n";
    for (int i = 0; i < 10010; ++i) f << "line" << i << "\n";
  }
  const QString read = CPreviewOptions::ReadSampleFile(path);
  const QStringList lines = read.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  EXPECT_EQ(lines.value(0), QStringLiteral("one"));
  EXPECT_EQ(lines.value(1), QStringLiteral("  "));
  EXPECT_EQ(lines.value(2), QStringLiteral("two"));
  // The first four lines of the file are one, an empty line, two spaces and two, which leaves 9996
  // numbered lines within the limit. The split drops the empty one: 3 + 9996 = 9999.
  EXPECT_EQ(lines.size(), 3 + 10000 - 4);  // 10,000 lines read, four of them blank or short
  EXPECT_TRUE(CPreviewOptions::ReadSampleFile(Temp("none.txt")).isEmpty());

  // The dialog from the bar's "..." button: a Cyrillic second string.
  FPREVIEW* w = OpenFixture(1, "AV");
  hooks_->preview.chooseFile = [path](QWidget*) { return QString::fromStdString(path); };
  WhenModal([](QWidget* d) {
    auto* dlg = dynamic_cast<CDialog*>(d);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Preview Options"));
    EXPECT_TRUE(dlg->GetDlgItemText(1806).startsWith(QStringLiteral("AV")));
    dlg->SetDlgItemText(1857, QStringLiteral("A") + QChar(0x0416) + QStringLiteral("V"));
    dlg->SetDlgItemText(1806, QStringLiteral("AV\r\nVA\r\n\r\nTo"));
    dlg->Item<QPushButton>(1)->click();
  });
  QTest::mouseClick(w->bar->Item<QPushButton>(DPREVIEW::kOptionsButton), Qt::LeftButton);
  hooks_->preview.chooseFile = nullptr;
  EXPECT_EQ(w->view->secondString[1], 0x0416);
  // The view holds the character itself, while the stored option is plain ASCII with the character
  // written as a backslash and four hex digits.
  EXPECT_EQ(CPreviewOptions::SharedSecondLine(), "A\\0416V");
  EXPECT_STREQ(g_options->PreviewSecondLine, "A\\0416V");
  // The list is the user's file now, blank lines left out.
  EXPECT_EQ(w->bar->TextBox()->count(), 3);
  EXPECT_TRUE(std::filesystem::exists(UserData() + "data/preview.txt"));
}

TEST_F(PreviewFilesTest, PrintoutToPdf) {
  ScopedHooks hooks;
  const std::string pdf = Temp("print.pdf");
  // Stands in for the print dialog: it sets up the printer and returns true as if the user had
  // accepted. A6 at 300 dots per inch fixes the page, on which the page counts and pixel widths
  // below depend.
  hooks->print.dialog = [pdf](QPrinter* p, QWidget*, bool, int, int, int*, int*) {
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(QString::fromStdString(pdf));
    p->setPageSize(QPageSize(QPageSize::A6));
    p->setResolution(300);
    return true;
  };
  // The dash sends the text to standard output. Every printout goes to the same file, so the text
  // has to be read again after each one.
  auto text = [&pdf] { return testproc::Run({sysfiles::kPdfToText, pdf, "-"}).out; };
  FPREVIEW* w = OpenFixture(1, "A");
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_FILE_PRINT, w->view));
  std::string out = text();
  EXPECT_NE(out.find("KORVANE PREVIEW PRINTOUT"), std::string::npos) << out;
  EXPECT_NE(out.find("Preview of the font:"), std::string::npos);
  EXPECT_NE(out.find("Page 1/1"), std::string::npos);
  // Fit to the window prints at 128 points: one A6 page holds few rows.
  Type(w, "AVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAV");
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_FILE_PRINT, w->view));
  out = text();
  EXPECT_NE(out.find("Page 1/"), std::string::npos);
  // The line end belongs to the search: without it, Page 1/1 would also match the start of Page
  // 1/10.
  EXPECT_EQ(out.find("Page 1/1\n"), std::string::npos);
  EXPECT_NE(out.find("Page 2/"), std::string::npos);
  // Metrics mode: widths for wide glyphs, no sidebearings for a glyph
  // without outline.
  WPREVIEW::pointSize = 24;
  Type(w, "A space");
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_FILE_PRINT, w->view));
  // At 300 dots per inch, 24 points make an em of 24 * 300 / 72 = 100 pixels, and a width of 600
  // thousandths takes 60 of them.
  EXPECT_EQ(text().find("w: "), std::string::npos);  // 60 pixels are too narrow
  // Six times the size gives that glyph 360 pixels, wide enough for its numbers.
  WPREVIEW::pointSize = 144;
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_FILE_PRINT, w->view));
  out = text();
  EXPECT_NE(out.find("w: 600"), std::string::npos) << out;
  EXPECT_NE(out.find("l: 10"), std::string::npos);
  EXPECT_EQ(out.find("l: 0"), std::string::npos);
  EXPECT_NE(out.find("Preview metrics for: A space"), std::string::npos);
}
