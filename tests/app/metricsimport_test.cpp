// File > Import > Metrics on real fonts, driven through the real file
// dialog and DAFM by keys: the report against fontTools' reading of the AFM,
// the widths and pairs applied, the automatic kerning of the new pairs (no
// placeholder left behind, also after a Cancel), quick-save files, and the
// MMM refusal of a font with another master count.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <map>
#include <set>
#include <sstream>

#include "formats/postscript/afm.h"
#include "formats/postscript/mmm.h"
#include "formats/postscript/t1metricsset.h"
#include "metrics/metricsimportdlg.h"
#include "model/fontmetrics.h"
#include "model/glyph.h"
#include "platform/commandids.h"
#include "platform/folders.h"
#include "platform/lastfolder.h"
#include "tests/app/filecmds_support.h"
#include "tests/model/glyphparts_fixture.h"
#include "tests/support/process.h"
#include "ui/desktop/messaging.h"
#include "ui/docwindows.h"
#include "ui/paint/glyphpainter.h"
#include "ui/progress.h"

using namespace filecmdtest;

namespace {

// What fontTools reads: the AFM's entries and pairs, and the names of the
// Type 1 font's glyphs.
struct AfmFacts {
  // The counts become narrower: all glyph entries of the AFM, those whose name the font also has,
  // and the kerning pairs with both glyphs in the font.
  int entries = 0, matched = 0, knownPairs = 0;
  std::map<std::string, int> widths;
  // Holds only pairs with both glyphs in the font, so its size should match knownPairs; widths
  // above holds every entry, known to the font or not.
  std::map<std::pair<std::string, std::string>, int> pairs;
};

// Gets its numbers from an independent reader, so the tests do not compare the importer with
// itself. The script prints words separated by blanks, and the first word of a line tells how to
// read the rest: "K A V -70" becomes pairs[{A, V}] = -70.
AfmFacts ReadFacts(const std::string& afm, const std::string& pfb) {
  const char* program = R"(
import sys
from fontTools import afmLib
from fontTools.t1Lib import T1Font
a = afmLib.AFM(sys.argv[1])
f = T1Font(sys.argv[2]); f.parse()
names = set(f['CharStrings'].keys())
chars = a._chars
print('entries', len(chars))
print('matched', sum(1 for n in chars if n in names))
print('known', sum(1 for (l, r) in a._kerning if l in names and r in names))
for n, (code, w, box) in chars.items():
    print('W', n, w)
for (l, r), v in a._kerning.items():
    if l in names and r in names:
        print('K', l, r, v)
)";
  const auto r = testproc::Python({"-c", program, afm, pfb});
  AfmFacts f;
  // A function that returns a value cannot use ASSERT, so a failed script only records a failure
  // here and leaves the counts at 0. The tests that need many pairs check knownPairs themselves
  // before going on.
  EXPECT_EQ(r.status, 0);
  std::istringstream in(r.out);
  std::string word;
  while (in >> word) {
    if (word == "entries") in >> f.entries;
    else if (word == "matched") in >> f.matched;
    else if (word == "known") in >> f.knownPairs;
    else if (word == "W") {
      std::string n;
      int w;
      in >> n >> w;
      f.widths[n] = w;
    } else if (word == "K") {
      std::string l, rr;
      int v;
      in >> l >> rr >> v;
      f.pairs[{l, rr}] = v;
    }
  }
  return f;
}

// Chooses an entry of a list of the dialog by keys: focus, Home, then Down.
void ChooseByKeys(QWidget* dialog, int id, int entry) {
  auto* list = FindControlAs<QComboBox>(dialog, id);
  // ASSERT leaves this helper only; the calling step goes on after a missing list.
  ASSERT_TRUE(list) << id;
  list->setFocus();
  // Home selects entry 0 whatever was chosen before, so the number of Down presses equals the
  // index: entry 3 takes Home and three Downs.
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < entry; i++) QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->currentIndex(), entry);
}

QString ReportOf(QWidget* dialog) {
  // Control 1228 holds the report text. Without it the result is an empty string, which fails the
  // comparison in the test instead of crashing.
  QWidget* edit = FindControl(dialog, 1228);
  return edit ? ControlText(edit) : QString();
}

// The DAFM step: records the report, picks the three entries by keys and
// presses Return (OK).
std::function<void(QWidget*)> Options(QString* report, int metrics, int kerning, int other = 0) {
  // Only the pointer to the report is captured, and the step runs later, inside the import. The
  // QString must therefore outlive the call that opens the dialog.
  return [report, metrics, kerning, other](QWidget* w) {
    ASSERT_TRUE(dynamic_cast<DAFM*>(w)) << w->windowTitle().toStdString();
    *report = ReportOf(w);
    Grab(w, "dafm");
    ChooseByKeys(w, 1235, metrics);
    ChooseByKeys(w, 1236, kerning);
    ChooseByKeys(w, 1237, other);
    QTest::keyClick(FindControl(w, 1237), Qt::Key_Return);
  };
}

const std::string kNimbus = "NimbusSans-Regular";

// The font window as far as the import asks it: its font, its master, and
// the change notices it receives.
class FontWindowStandIn : public QLabel, public MessageTarget {
 public:
  explicit FontWindowStandIn(int font) : font_(font) {}
  // Reporting the font kind together with a font and master 0 is what lets the import find its
  // target through the active window. Change notices are stored with both parameters; anything
  // else gets 0.
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    switch (id) {
      case UM_WINDOWKIND: return WINDOWKIND_FONT;
      case UM_GETFONT: return font_;
      case UM_GETMASTER: return 0;
      case UM_SETFONT: font_ = int(w); return 0;
      case UM_FONTCHANGED: changes.emplace_back(int(w), l); return 0;
      default: return 0;
    }
  }
  static inline std::vector<std::pair<int, LParam>> changes;

 private:
  int font_;
};

class MetricsImport : public FileCommands {
 protected:
  void SetUp() override {
    SetDocumentFactory(DOC_FONT, [](FMAIN*, int font) -> QWidget* {
      return new FontWindowStandIn(font < 0 ? g_fontList.current : font);
    });
    FontWindowStandIn::changes.clear();
    FileCommands::SetUp();
  }
  void TearDown() override {
    FileCommands::TearDown();
    SetDocumentFactory(DOC_FONT, nullptr);
  }
  // The Type 1 font opened from its PFB alone (no metrics file beside it),
  // and a copy of its AFM in a folder of its own.
  FONT* OpenNimbus(std::string* afm) {
    const std::string pfb = Copy(sysfiles::Urw(kNimbus, sysfiles::URW::kPfb), kNimbus + ".pfb");
    std::filesystem::create_directories(dir.File("afm"));
    *afm = dir.File("afm/" + kNimbus + ".afm");
    EXPECT_TRUE(CopyFile(sysfiles::Urw(kNimbus, sysfiles::URW::kAfm), *afm));
    EXPECT_TRUE(frame->OpenFontFile(QString::fromStdString(pfb), 2));
    // A newly opened font is appended, so it is the last one in the list. The list owns it, and
    // callers must check the result for null before using it.
    FONT* font = Font(g_fontList.Count() - 1);
    EXPECT_NE(font, nullptr);
    return font;
  }
  int Glyph(FONT* font, const std::string& name) {
    // Stays -1 when the name is not found, the value Pair and the width loop take as "no such
    // glyph".
    int32 index = -1;
    font->FindGlyph(name.c_str(), &index, false);
    return index;
  }
  // The master-0 value of a pair, or nothing when the font has no such pair.
  std::optional<int> Pair(FONT* font, const std::string& l, const std::string& r) {
    const int a = Glyph(font, l), b = Glyph(font, r);
    if (a < 0 || b < 0) return std::nullopt;
    GLYPH* g = font->GetGlyph(a);
    // Pairs are kept on the left glyph and looked up by the index of the right one. The values lie
    // in one flat array with a row of width numbers per pair, and master 0 comes first in its row:
    // with a width of 2, pair 3 starts at item 6.
    const int p = g->FindKernPair(b);
    if (p < 0) return std::nullopt;
    return int(g->kernValues->items[size_t(p) * g->kernValues->width]);
  }
};

TEST_F(MetricsImport, ReportCountsAndReplacingEverything) {
  std::string afm;
  FONT* font = OpenNimbus(&afm);
  ASSERT_NE(font, nullptr);
  const AfmFacts facts = ReadFacts(afm, sysfiles::Urw(kNimbus, sysfiles::URW::kPfb));
  // Guards the loops below, which would pass without checking anything if the facts were empty.
  ASSERT_GT(facts.knownPairs, 1000);
  // The font has no kerning of its own yet, which is why the report must count all the known pairs
  // as new.
  ASSERT_FALSE(font->HasKerning());

  QString report;
  Modals modals;
  // The steps are used up in order, first the file dialog and then DAFM, so Left() being 0
  // afterwards shows that both appeared. Entries 1 and 1 stand for replacing all widths and
  // replacing the kerning.
  modals.Then(TypeFile(dir.File("afm"), kNimbus + ".afm")).Then(Options(&report, 1, 1));
  Run(ID_FILE_IMPORT_METRICS);
  ASSERT_EQ(modals.Left(), 0u);
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();

  // arg() fills every place of the lowest marker left, so a single call sets both %4. The percent
  // sign after 100.00 is followed by a period, not a digit, and stays as it is.
  const QString expected =
      QStringLiteral("Import of metrics file %1 was successful. It contains metrics for %2 glyphs "
                     "%3 of which exist in the current font. Overall metrics compatibility is "
                     "100.00%. Average width difference is 0. Metrics file includes %4 kerning "
                     "pairs, %4 of which are new.")
          .arg(QString::fromStdString(afm))
          .arg(facts.entries)
          .arg(facts.matched)
          .arg(facts.knownPairs);
  EXPECT_EQ(report.toStdString(), expected.toStdString());

  // Widths and pairs are the file's, and the windows hear of it.
  EXPECT_EQ(font->modified, 1);
  ASSERT_FALSE(FontWindowStandIn::changes.empty());
  EXPECT_EQ(FontWindowStandIn::changes.back(), std::make_pair(-1, PtrParam(font)));
  int widths = 0;
  for (const auto& [name, width] : facts.widths) {
    const int g = Glyph(font, name);
    // AFM entries the font lacks are skipped. Comparing the number of checked widths with
    // facts.matched afterwards makes sure that the skip does not hide a glyph that should have
    // been found.
    if (g < 0) continue;
    EXPECT_EQ(font->GetGlyph(g)->metrics[0].x, width) << name;
    widths++;
  }
  EXPECT_EQ(widths, facts.matched);
  int pairs = 0;
  for (const auto& [key, value] : facts.pairs) {
    const auto v = Pair(font, key.first, key.second);
    ASSERT_TRUE(v) << key.first << " " << key.second;
    EXPECT_EQ(*v, value) << key.first << " " << key.second;
    pairs++;
  }
  // Each pair of the file was found in the font; equal counts now rule out extra pairs that are
  // not in the file.
  EXPECT_EQ(pairs, font->CountKerningPairs(0));
  EXPECT_EQ(std::string(GetLastFolder("MetricsOpen")), dir.File("afm") + "/");
}

TEST_F(MetricsImport, NewPairsAreAutokernedAndNoPlaceholderStays) {
  std::string afm;
  FONT* font = OpenNimbus(&afm);
  ASSERT_NE(font, nullptr);
  const AfmFacts facts = ReadFacts(afm, sysfiles::Urw(kNimbus, sysfiles::URW::kPfb));
  QString report;
  Modals modals;
  // Entry 0 leaves the widths alone, and entry 3 adds the new pairs with a placeholder value that
  // the automatic kerning must then replace or remove.
  modals.Then(TypeFile(dir.File("afm"), kNimbus + ".afm")).Then(Options(&report, 0, 3));
  Run(ID_FILE_IMPORT_METRICS);
  ASSERT_EQ(modals.Left(), 0u);

  int set = 0, nonzero = 0, gone = 0;
  for (const auto& [key, value] : facts.pairs) {
    const auto v = Pair(font, key.first, key.second);
    if (!v) {
      gone++;
      // Only pairs that cannot be measured go: a glyph without nodes, or
      // two glyphs whose heights do not meet.
      GLYPH* a = font->GetGlyph(Glyph(font, key.first));
      GLYPH* b = font->GetGlyph(Glyph(font, key.second));
      SRECT ra, rb;
      a->GetBounds(0, &ra, font->glyphs.get(), 0.0);
      b->GetBounds(0, &rb, font->glyphs.get(), 0.0);
      // Heights have to overlap by more than 4 units for a distance to be measured. A left glyph
      // that ends at y = 100 and a right one that starts at 96 do not meet, since 100 <= 96 + 4.
      EXPECT_TRUE(a->count == 0 || b->count == 0 || ra.ymax <= rb.ymin + 4 ||
                  rb.ymax <= ra.ymin + 4)
          << key.first << " " << key.second;
      continue;
    }
    set++;
    EXPECT_NE(*v, kKerningPlaceholder) << key.first << " " << key.second;
    EXPECT_LE(*v, 0) << key.first << " " << key.second;
    // The automatic kerning only tightens, and small results become 0: -10 passes, while -9 or 5
    // would fail.
    EXPECT_TRUE(*v == 0 || *v <= -10) << key.first << " " << key.second << " " << *v;
    nonzero += *v != 0;
  }
  EXPECT_GT(set, facts.knownPairs * 9 / 10);
  EXPECT_GT(nonzero, set / 3);
  // At least one pair must have been dropped, or the branch for pairs that cannot be measured was
  // never tried.
  EXPECT_GT(gone, 0);
  // A mark on the baseline beside one at the top of the line: their heights do not meet, so these
  // pairs must be gone.
  for (const auto& [l, r] : {std::pair<std::string, std::string>{"period", "quoteright"},
                             {"quoteright", "period"},
                             {"comma", "quotedblright"}}) {
    EXPECT_FALSE(Pair(font, l, r)) << l << " " << r;
  }
  // Capitals that lean into each other kern.
  EXPECT_LT(*Pair(font, "A", "V"), -30);
  EXPECT_LT(*Pair(font, "T", "o"), -30);
  // Scans the stored values of the whole font, because the loop above looks only at pairs named in
  // the AFM. Glyphs without pairs have no kernValues at all.
  for (int32 i = 0; i < font->GlyphCount(); i++) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g->kernValues) continue;
    for (int32 p = 0; p < g->kernValues->count; p++)
      ASSERT_NE(g->kernValues->items[size_t(p) * g->kernValues->width], kKerningPlaceholder);
  }
}

TEST_F(MetricsImport, CancelledKerningLeavesNoPlaceholder) {
  std::string afm;
  FONT* font = OpenNimbus(&afm);
  ASSERT_NE(font, nullptr);
  FONTMETRICS record;
  ASSERT_EQ(ReadAFM(&record, afm.c_str()), 0);
  ApplyMetrics(font, &record, kApplyKerningPlaceholder, 0.0, 0);
  // Counts the placeholders too: nothing has been measured yet, and each new pair still carries
  // the marker value.
  const int before = font->CountKerningPairs(0);
  ASSERT_GT(before, 1000);
  const int a = Glyph(font, "A"), v = Glyph(font, "V"), t = Glyph(font, "T"), o = Glyph(font, "o");
  // The run visits glyphs by rising index and asks the callback before going on. Stopping at T
  // leaves A measured and T not reached only if A comes first, so the checks on A V and T o depend
  // on this order.
  ASSERT_LT(a, t);
  // The user cancels when the run reaches the glyph of T.
  const int measured =
      AutoKernPlaceholderPairs(font, 0, ImportKerningDistance(font, 0), [t](int32 i) { return i < t; });
  EXPECT_GT(measured, 0);
  EXPECT_LT(font->CountKerningPairs(0), before);
  EXPECT_GE(font->GetGlyph(a)->FindKernPair(v), 0);
  // A negative index means that the pair was removed, not merely left at zero.
  EXPECT_LT(font->GetGlyph(t)->FindKernPair(o), 0);
  for (int32 i = 0; i < font->GlyphCount(); i++) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g->kernValues) continue;
    for (int32 p = 0; p < g->kernValues->count; p++)
      ASSERT_NE(g->kernValues->items[size_t(p) * g->kernValues->width], kKerningPlaceholder);
  }
}

// The Cancel of the progress window the import shows stops its automatic
// kerning: the pairs the run did not reach are dropped, none is left a
// placeholder.
TEST_F(MetricsImport, ProgressCancelStopsTheAutomaticKerning) {
  std::string afm;
  FONT* font = OpenNimbus(&afm);
  ASSERT_NE(font, nullptr);
  const AfmFacts facts = ReadFacts(afm, sysfiles::Urw(kNimbus, sysfiles::URW::kPfb));
  ASSERT_GT(facts.knownPairs, 1000);
  bool clicked = false;
  QString title;
  // Run does not return until the import is over, so the click has to come from a timer. It can
  // fire during the kerning only because the progress window lets events through.
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    CStatusDlg* progress = ProgressObject();
    QDialog* w = progress ? progress->Window() : nullptr;
    // The timer keeps firing before, during and after the progress window, so each tick waits
    // until the window and its button are there, and clicked limits it to a single press. The flag
    // is set before the grab and the click, in case either lets another tick in.
    if (clicked || !w || !w->isVisible() || !progress->cancelButton) return;
    clicked = true;
    title = w->windowTitle();
    Grab(w, "metricsimport_autokerning_progress");
    QTest::mouseClick(progress->cancelButton, Qt::LeftButton);
  });
  poll.start();
  QString report;
  Modals modals;
  modals.Then(TypeFile(dir.File("afm"), kNimbus + ".afm")).Then(Options(&report, 0, 3));
  Run(ID_FILE_IMPORT_METRICS);
  poll.stop();
  ASSERT_EQ(modals.Left(), 0u);
  ASSERT_TRUE(clicked) << "the progress window never took its events";
  EXPECT_EQ(title, QStringLiteral("Autokerning"));
  // A whole run keeps nine pairs in ten (the test above); stopped at its
  // start, few stay.
  EXPECT_LT(font->CountKerningPairs(0), facts.knownPairs / 2);
  for (int32 i = 0; i < font->GlyphCount(); i++) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g->kernValues) continue;
    for (int32 p = 0; p < g->kernValues->count; p++)
      ASSERT_NE(g->kernValues->items[size_t(p) * g->kernValues->width], kKerningPlaceholder);
  }
  // A cancelled run still marks the font as changed.
  EXPECT_EQ(font->modified, 1);
}

TEST_F(MetricsImport, ReferenceDistanceFallsBackWhenTheCapitalsAreEmpty) {
  FONT font(true);
  font.info.upm = 1000;
  font.MapEncoding();
  // Half of 1000 units is 500, and a tenth of that is the distance: 50.
  EXPECT_EQ(ImportKerningDistance(&font, 0), 50);  // no glyphs: half the em
  auto add = [&](const char* name, int width) {
    auto g = std::make_unique<GLYPH>(1);
    g->SetGlyphName(name);
    g->metrics[0].x = int16(width);
    font.AddGlyph(std::move(g), 0);
  };
  add("a", 400);
  add("b", 600);
  font.MapEncoding();
  // No capital is there to average, so this gives 0 and the distance has to come from all glyphs
  // instead.
  EXPECT_EQ(font.AverageWidth(0, false), 0);
  EXPECT_EQ(ImportKerningDistance(&font, 0), 50);  // (400 + 600) / 2 / 10
  add("A", 700);
  add("B", 900);
  font.MapEncoding();
  // The capitals alone average (700 + 900) / 2 = 800. Averaging all four glyphs would give 650 and
  // a distance of 65, so the 80 shows that the small letters no longer count.
  EXPECT_EQ(ImportKerningDistance(&font, 0), 80);  // the capitals: 800 / 10
}

TEST_F(MetricsImport, QuickSaveFilesShowTheirSummaryAndChangeNothing) {
  std::string afm;
  FONT* font = OpenNimbus(&afm);
  ASSERT_NE(font, nullptr);
  const std::string folder = UserDataFolder();
  std::filesystem::create_directories(folder);
  // The name decides: the contents are the same AFM as before, but the ~SAVE. prefix in the user
  // data folder makes it a quick-save file.
  const std::string quick = folder + "~SAVE." + kNimbus + ".AFM";
  ASSERT_TRUE(CopyFile(afm, quick));
  const int a = Glyph(font, "A");
  const int width = font->GetGlyph(a)->metrics[0].x;
  // The width is moved away from the file's value; otherwise an import that did apply the widths
  // would leave no trace. The modified flag is cleared next for the same reason.
  font->GetGlyph(a)->metrics[0].x = int16(width + 77);
  font->modified = 0;
  QString report;
  Modals modals;
  // The same choices that replace all widths and pairs for an ordinary file, so it is not the
  // options that keep the font unchanged.
  modals.Then(TypeFile(folder, "~SAVE." + kNimbus + ".AFM")).Then(Options(&report, 1, 1));
  Run(ID_FILE_IMPORT_METRICS);
  ASSERT_EQ(modals.Left(), 0u);
  EXPECT_TRUE(report.startsWith(QStringLiteral("Import of metrics file"))) << report.toStdString();
  EXPECT_EQ(font->GetGlyph(a)->metrics[0].x, width + 77);
  EXPECT_FALSE(font->HasKerning());
  EXPECT_EQ(font->modified, 0);
  std::filesystem::remove(quick);
}

TEST_F(MetricsImport, OptionsDialogGivesTheFlagsOfItsChoices) {
  DAFM dlg(frame);
  dlg.report = QStringLiteral("report");
  QString seen;
  Modals modals;
  modals.Then([&](QWidget* w) {
    seen = ReportOf(w);
    // The allowed difference, once focused, chooses "close to current".
    auto* percent = FindControlAs<QLineEdit>(w, 1301);
    ASSERT_TRUE(percent);
    percent->setFocus();
    // Lets the focus change take effect before the list is read, since the choice of entry 2 is a
    // reaction to it.
    QApplication::processEvents();
    EXPECT_EQ(FindControlAs<QComboBox>(w, 1235)->currentIndex(), 2);
    // Selecting first makes the typed 25 replace the text in the field instead of being added to
    // it.
    percent->selectAll();
    QTest::keyClicks(percent, "25");
    ChooseByKeys(w, 1236, 3);
    ChooseByKeys(w, 1237, 1);
    QTest::keyClick(FindControl(w, 1237), Qt::Key_Return);
  });
  // DoModal blocks until the dialog closes; the step above runs inside this call, and flags and
  // percent are filled in when it returns.
  EXPECT_EQ(dlg.DoModal(), win32::IDOK);
  EXPECT_EQ(seen.toStdString(), "report");
  // From metrics entry 2, kerning entry 3 and other entry 1. The table below covers the remaining
  // entries of the three lists, where entry 0 adds no flag.
  EXPECT_EQ(dlg.flags, kApplyWidthsClose | kApplyKerningPlaceholder | kApplyDimensions);
  EXPECT_EQ(dlg.percent, 25u);

  struct Case {
    int m, k, o;
    uint16 flags;
  } cases[] = {{0, 0, 0, 0},
               {1, 1, 0, kApplyWidthsAll | kApplyKerningReplace},
               {3, 2, 0, kApplyWidthsSmaller | kApplyKerningAdd},
               {4, 0, 1, kApplyWidthsLarger | kApplyDimensions}};
  for (const Case& c : cases)
    EXPECT_EQ(DAFM::MetricsFlag(c.m) | DAFM::KerningFlag(c.k) | DAFM::OtherFlag(c.o), c.flags);
}

TEST_F(MetricsImport, MmmOfAnotherMasterCountIsRefused) {
  // A four-master font writes an MMM file; a two-master font refuses it.
  auto makeFont = [](int masters) {
    auto* f = new FONT(true);
    f->axis->masterCount = masters;
    auto g = std::make_unique<GLYPH>(masters);
    g->SetGlyphName("A");
    // Master widths rise by 10 from 500: the four-master font gets 500, 510, 520 and 530, the
    // other one 500 and 510.
    for (int m = 0; m < masters; m++) g->metrics[m].x = int16(500 + 10 * m);
    fixture::AddNode(*g, nMOVE, {SPOINT(0, 0), SPOINT(0, 0), SPOINT(0, 0), SPOINT(0, 0)});
    f->AddGlyph(std::move(g), 0);
    f->MapEncoding();
    return f;
  };
  // Needed only to write the file, so it never enters the font list and is freed by the test.
  std::unique_ptr<FONT> four(makeFont(4));
  const std::string mmm = dir.File("four.mmm");
  ASSERT_EQ(WriteMMMFile(four.get(), mmm.c_str()), 0);
  FONT* two = makeFont(2);
  // Ownership goes to the font list here; the raw pointer stays usable because the list keeps the
  // font until after the last check.
  g_fontList.AddFont(std::unique_ptr<FONT>(two), nullptr);
  frame->OnFontAppended({});
  std::vector<std::string> log;
  Modals modals;
  // Three dialogs in a row: the file dialog, the options of DMMM, and the message with the
  // refusal. The mismatch is thus reported after OK in the options, not when the file is chosen.
  modals.Then(TypeFile(dir.File(""), "four.mmm"))
      .Then([](QWidget* w) {
        ASSERT_TRUE(dynamic_cast<DMMM*>(w)) << w->windowTitle().toStdString();
        ChooseByKeys(w, 1235, 1);
        QTest::keyClick(FindControl(w, 1235), Qt::Key_Return);
      })
      .Then(Answer(&log));
  // Straight into master 0: no window is open to name one.
  frame->ImportMetrics(0);
  ASSERT_EQ(modals.Left(), 0u);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], LoadResString(IDS_MMM_CANNOT_OPEN) + " | ");
  EXPECT_EQ(two->GetGlyph(0)->metrics[0].x, 500);
}

}  // namespace
