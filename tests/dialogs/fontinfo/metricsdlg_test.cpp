// The Font Info pages of vertical metrics and hinting in the real main
// window, driven through their widgets: the dimensions with the glyph sample
// on DejaVu Sans, masters of a multiple-master font, the TrueType metric
// pages, the alignment zones with the question about hinted glyphs, the
// stems and blues, the design vector; generated fonts read back with
// fontTools and ots-sanitize (TrueType) and t1disasm (Type 1). Pictures go
// to the build folder (test-pictures/fontinfo_*.png).
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <map>
#include <sstream>
#include <string>

#include "app/mmpanels.h"
#include "dialogs/fontinfo/dimpage.h"
#include "dialogs/fontinfo/gasppage.h"
#include "dialogs/fontinfo/t1hinting.h"
#include "dialogs/fontinfo/ttmetrics.h"
#include "dialogs/fontinfo/ttoupm.h"
#include "dialogs/fontinfo/vectorpage.h"
#include "dialogs/fontinfo/zonespage.h"
#include "dialogs/mmdialogs.h"
#include "formats/native/fileops/fontfile.h"
#include "hinting/tthinterp.h"
#include "model/designspace.h"
#include "platform/commandids.h"
#include "tests/dialogs/fontinfo/fontinfo_support.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"
#include "ui/msgdlg.h"

namespace {

using namespace fontinfotest;
using fontinfo::DIMENSIONS;

// Tree positions of the pages tested here.
enum : int {
  // These are positions, so a page added to or taken from the tree shifts those behind it. The
  // design vector test checks that there are 32 pages, which makes 31 the last one.
  kDimensions = 12,
  kVMetrics = 13,
  kSuperscript = 14,
  kZones = 17,
  kStems = 18,
  kBlues = 19,
  kDevice = 23,
  kHead = 25,
  kVector = 31,
};

class MetricPages : public FontInfoDialog {
 protected:
  // Both switches are static and survive the dialog and the test. They are set on both sides, so
  // neither an earlier test nor this one can change what the next test sees.
  void SetUp() override {
    FontInfoDialog::SetUp();
    DIMENSIONS::copyToTrueType = false;
    DIMENSIONS::synchronizeAngles = true;
  }
  void TearDown() override {
    DIMENSIONS::copyToTrueType = false;
    DIMENSIONS::synchronizeAngles = true;
    FontInfoDialog::TearDown();
  }
};

// Chooses an entry of a drop-down list with the keyboard, as a user does.
void ChooseEntry(QComboBox* list, int index) {
  // A failed check leaves this helper only, not the test that calls it. The index has to exist in
  // the list: the loops below end only when the current entry reaches it, and a key pressed at
  // either end moves nothing.
  ASSERT_TRUE(list && list->isEnabled());
  list->setFocus();
  while (list->currentIndex() < index) QTest::keyClick(list, Qt::Key_Down);
  while (list->currentIndex() > index) QTest::keyClick(list, Qt::Key_Up);
  QApplication::processEvents();
}

void ClickRow(QListWidget* list, int row) {
  ASSERT_TRUE(list && row < list->count());
  // The rows are drawn in the viewport, and visualItemRect gives the row in its coordinates, so
  // the click goes there and not to the list itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->visualItemRect(list->item(row)).center());
}

// "key=value" lines printed by a script.
std::map<std::string, std::string> Values(const std::string& out) {
  std::map<std::string, std::string> v;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    // The line is cut at its first "=", so a value may contain further ones. A line without any is
    // skipped, and a repeated key keeps its last value.
    const size_t eq = line.find('=');
    if (eq != std::string::npos) v[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return v;
}

TEST_F(MetricPages, DimensionsOfDejaVuSansWithTheGlyphSample) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  // This is a reference, so the checks below read what the dialog has written by then. The
  // descender is copied before any edit.
  const MASTER_INFO& m0 = font->masterSet.masters[0];
  const int32 descender = m0.descender;
  int32 measured = 0;
  QString prompt;
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kDimensions);
    auto* page = PageAt<CTTO_Dimensions>(d, kDimensions);
    ASSERT_TRUE(page && page->isVisible());
    EXPECT_EQ(d->Item<QLabel>(CTrueTypeDlg::kTitleId)->text(), "Most important font dimensions");
    auto* masters = page->Item<QComboBox>(CTTO_Dimensions::kMasterId);
    EXPECT_EQ(masters->count(), 1);
    EXPECT_EQ(masters->currentText(), "Single master");
    // A font with a single master still shows one entry, but there is nothing to choose, so the
    // list is disabled.
    EXPECT_FALSE(masters->isEnabled());
    EXPECT_EQ(page->GetDlgItemText(CTTO_Dimensions::kAscenderId), QString::number(m0.ascender));
    EXPECT_EQ(page->GetDlgItemText(CTTO_Dimensions::kDescenderId), QString::number(descender));
    EXPECT_TRUE(page->GetDlgItemText(CTTO_Dimensions::kBoundingBoxId).startsWith("("));
    CTTO_DimSample* sample = page->Sample();
    ASSERT_TRUE(sample && sample->isVisible() && sample->Glyph());
    EXPECT_STREQ(sample->Glyph()->GetName(), "I");
    // The descender field: "g" with the line at the descender.
    page->GetDlgItem(CTTO_Dimensions::kDescenderId)->setFocus();
    QApplication::processEvents();
    EXPECT_STREQ(sample->Glyph()->GetName(), "g");
    EXPECT_TRUE(sample->guideLine);
    EXPECT_EQ(sample->guideValue, descender);
    Grab(d, "fontinfo_dimensions");
    // The ascender typed moves the line; with the copy box on the store
    // gives the typographic ascender too.
    Type(page->GetDlgItem(CTTO_Dimensions::kAscenderId), "1600");
    EXPECT_STREQ(sample->Glyph()->GetName(), "b");
    // The line follows the typed text before anything is stored.
    EXPECT_EQ(sample->guideValue, 1600);
    Click(page->GetDlgItem(CTTO_Dimensions::kCopyTrueTypeId));
    // Leaving a page stores it, so choosing another one is enough for the font to change. The
    // typographic ascender is 1600 too, unscaled, because the font and its TrueType values use the
    // same units here.
    Choose(d, kVMetrics);
    EXPECT_EQ(m0.ascender, 1600);
    EXPECT_EQ(font->ttinfo.os2_s_typo_ascender, 1600);
    // Recalculate measures the glyphs into the master at once and proposes
    // the upright angle.
    Choose(d, kDimensions);
    // The -4 is typed so that the 0 proposed for an upright font is a visible change and not just
    // the value already there.
    Type(page->GetDlgItem(CTTO_Dimensions::kItalicId), "-4");
    Click(page->GetDlgItem(CTTO_Dimensions::kRecalculateId));
    EXPECT_EQ(page->GetDlgItemText(CTTO_Dimensions::kItalicId), "0");
    EXPECT_EQ(page->GetDlgItemText(CTTO_Dimensions::kAscenderId), QString::number(m0.ascender));
    EXPECT_NE(m0.ascender, 1600);
    measured = m0.ascender;
    EXPECT_FALSE(sample->guideLine);
    // "abc" refused: the prompt, and the page still changes.
    Type(page->GetDlgItem(CTTO_Dimensions::kAscenderId), "abc");
    // The answer has to be arranged before the call that opens the box. The box is modal, so
    // Choose does not return until somebody has closed it.
    WhenModalOver(d, [&](QWidget* box) {
      if (auto* m = qobject_cast<QMessageBox*>(box)) {
        prompt = m->text();
        m->accept();
      }
    });
    Choose(d, kSuperscript);
    // A refused field does not hold the user on the page. The prompt is shown, the bad text is
    // dropped and the next page opens.
    EXPECT_EQ(d->CurrentPage(), kSuperscript);
    EXPECT_TRUE(d->Page(kSuperscript)->isVisible());
    EXPECT_FALSE(page->isVisible());
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_EQ(prompt, "Please enter an integer.");
  // The refused field kept the measured value.
  EXPECT_EQ(m0.ascender, measured);
  // The box is bound to the static switch and not to the font, so its state lasts from one opening
  // of the dialog to the next.
  EXPECT_TRUE(DIMENSIONS::copyToTrueType);
  // The program-run box keeps its state for the next opening.
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kDimensions);
    auto* page = PageAt<CTTO_Dimensions>(d, kDimensions);
    EXPECT_TRUE(page->Item<QAbstractButton>(CTTO_Dimensions::kCopyTrueTypeId)->isChecked());
    Click(d->Item<QPushButton>(IDCANCEL));
  });
}

TEST_F(MetricPages, DimensionsPerMaster) {
  auto mm = SmallFont("Twin");
  ASSERT_EQ(mm->AddAxis("Weight"), 1);
  // The two ascenders differ, so the field tells which master is shown.
  mm->masterSet.masters[0].ascender = 700;
  mm->masterSet.masters[1].ascender = 760;
  FONT* font = AddFont(std::move(mm));
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kDimensions);
    auto* page = PageAt<CTTO_Dimensions>(d, kDimensions);
    auto* masters = page->Item<QComboBox>(CTTO_Dimensions::kMasterId);
    EXPECT_EQ(masters->count(), 2);
    EXPECT_TRUE(masters->isEnabled());
    EXPECT_EQ(page->GetDlgItemText(CTTO_Dimensions::kAscenderId), "700");
    Type(page->GetDlgItem(CTTO_Dimensions::kAscenderId), "720");
    Type(page->GetDlgItem(CTTO_Dimensions::kUnderlineId), "-130");
    // The page stores into the old master before it loads the new one. In the other order the 720
    // would be lost or end up in master 1.
    ChooseEntry(masters, 1);
    // The first master was stored before the second shows.
    EXPECT_EQ(font->masterSet.masters[0].ascender, 720);
    EXPECT_EQ(page->GetDlgItemText(CTTO_Dimensions::kAscenderId), "760");
    // The underline belongs to the font and not to a master, so the -130 typed while master 0 was
    // shown is still there under master 1.
    EXPECT_EQ(page->GetDlgItemText(CTTO_Dimensions::kUnderlineId), "-130");
    EXPECT_EQ(page->data.master, 1);
    Type(page->GetDlgItem(CTTO_Dimensions::kAscenderId), "780");
    // The store at the end writes to the master chosen last: 780 goes to master 1 and master 0
    // keeps its 720.
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_EQ(font->masterSet.masters[0].ascender, 720);
  EXPECT_EQ(font->masterSet.masters[1].ascender, 780);
  EXPECT_EQ(font->info.underline_position, -130);
}

TEST_F(MetricPages, TrueTypeMetricsReachAGeneratedFont) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  const int index = g_fontList.current;
  RunInfo([&](CTrueTypeDlg* d) {
    // Units per em 1000, the glyphs and TrueType values scaled with it.
    Choose(d, kUpm);
    Click(d->Page(kUpm)->GetDlgItem(CTTO_UPM::kScaleId));
    Type(d->Page(kUpm)->GetDlgItem(CTTO_UPM::kUpmId), "1000");
    // Scaling asks for a confirmation, so the answer is arranged before "Apply" is clicked. The
    // cast lets any other modal window pass unanswered.
    WhenModalOver(d, [&](QWidget* w) {
      if (auto* ask = dynamic_cast<CMsgDlg*>(w)) QTest::mouseClick(ask->buttonOk(), Qt::LeftButton);
    });
    Click(d->Item<QPushButton>(CTrueTypeDlg::kApplyId));
    // From here on the font and its TrueType values both count 1000 units, so the numbers typed
    // below are the very numbers expected in the file. The test stops here if the scaling did not
    // happen.
    ASSERT_EQ(font->info.upm, 1000);

    Choose(d, kVMetrics);
    auto* v = PageAt<CTTO_VMetrics>(d, kVMetrics);
    ASSERT_TRUE(v);
    Grab(d, "fontinfo_vmetrics");
    // Typing a vertical value switches to custom values.
    Type(v->GetDlgItem(CTTO_VMetrics::kTypoAscenderId), "760");
    // The switch matters for the store: in automatic mode the typed vertical values would not be
    // written to the font.
    EXPECT_TRUE(v->Item<QRadioButton>(CTTO_VMetrics::kCustomId)->isChecked());
    Type(v->GetDlgItem(CTTO_VMetrics::kTypoDescenderId), "-240");
    Type(v->GetDlgItem(CTTO_VMetrics::kTypoLineGapId), "90");
    Type(v->GetDlgItem(CTTO_VMetrics::kWinAscentId), "930");
    // The descent is typed as a height below the baseline. The OS/2 table holds it as a positive
    // number, so the file must say 236.
    Type(v->GetDlgItem(CTTO_VMetrics::kWinDescentId), "-236");
    Type(v->GetDlgItem(CTTO_VMetrics::kHheaAscenderId), "940");
    Type(v->GetDlgItem(CTTO_VMetrics::kHheaDescenderId), "-250");
    Type(v->GetDlgItem(CTTO_VMetrics::kHheaLineGapId), "20");
    Click(v->GetDlgItem(CTTO_VMetrics::kRecalculateStrikeoutId));
    EXPECT_EQ(v->GetDlgItemText(CTTO_VMetrics::kStrikeoutSizeId), "50");
    EXPECT_EQ(v->GetDlgItemText(CTTO_VMetrics::kStrikeoutPositionId), "250");

    Choose(d, kSuperscript);
    auto* s = d->Page(kSuperscript);
    Type(s->GetDlgItem(CTTO_Superscript::kSubXSizeId), "610");
    Type(s->GetDlgItem(CTTO_Superscript::kSubYOffsetId), "120");
    Type(s->GetDlgItem(CTTO_Superscript::kSuperYSizeId), "590");
    Type(s->GetDlgItem(CTTO_Superscript::kSuperYOffsetId), "410");

    Choose(d, kDimensions);
    auto* dim = d->Page(kDimensions);
    Type(dim->GetDlgItem(CTTO_Dimensions::kItalicId), "-11.5");
    Type(dim->GetDlgItem(CTTO_Dimensions::kThicknessId), "62");
    Click(dim->GetDlgItem(CTTO_Dimensions::kMonospacedId));

    Choose(d, kHead);
    auto* h = d->Page(kHead);
    // 200 is above the largest size the record accepts, so 128 is expected both in the font and in
    // the file.
    Type(h->GetDlgItem(CTTO_Head::kLowestPpemId), "200");
    Type(h->GetDlgItem(CTTO_Head::kDirectionHintId), "-1");
    Grab(d, "fontinfo_head");

    // The gasp ranges: the last one split (9 and up: 9-17 before it).
    Choose(d, kGasp);
    auto* gasp = PageAt<CTTO_Gasp>(d, kGasp);
    auto* ranges = gasp->Item<QListWidget>(CTTO_Gasp::kListId);
    ClickRow(ranges, ranges->count() - 1);
    Click(gasp->GetDlgItem(CTTO_Gasp::kSplitId));

    Choose(d, kDevice);
    auto* dev = d->Page(kDevice);
    Type(dev->GetDlgItem(CTTO_Device::kSizesId), "11-13, 15, 16");
    // A click toggles the box, so it is clicked only when it is on. Either way it ends up off.
    if (dev->Item<QAbstractButton>(CTTO_Device::kVdmxId)->isChecked())
      Click(dev->GetDlgItem(CTTO_Device::kVdmxId));
    // Going to another page and back stores the sizes and loads them again, which is when the text
    // takes its short form with "15-16".
    Choose(d, kHead);
    Choose(d, kDevice);
    EXPECT_EQ(dev->GetDlgItemText(CTTO_Device::kSizesId), "11-13, 15-16");
    Grab(d, "fontinfo_device");
    Click(d->Item<QPushButton>(IDOK));
  });
  // These are checked in the font itself before it is written, so a failure further down points to
  // the writer and not to the pages.
  EXPECT_EQ(font->ttinfo.head_lowest_rec_ppem, 128);
  EXPECT_EQ(font->ttinfo.hdmx, (std::vector<uint8>{11, 12, 13, 15, 16}));
  EXPECT_FALSE(font->ttinfo.head_flags & kHeadCreateVDMX);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string out = (dir.path() + "/metrics.ttf").toStdString();
  // The result is an error code, and 0 means that the file was written.
  ASSERT_EQ(g_fontList.WriteFontFile(font, out.c_str(), 0, kFileTrueType, index), 0);
  // The file is read by fontTools and not by the program's own reader, so a mistake shared by its
  // writer and reader would still be found. One "key=value" line is printed for each field, in the
  // form that Values takes apart.
  const char* script = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
h, hh, o, p = f["head"], f["hhea"], f["OS/2"], f["post"]
for k, v in [("upm", h.unitsPerEm), ("lowest", h.lowestRecPPEM), ("direction", h.fontDirectionHint),
             ("ascent", hh.ascent), ("descent", hh.descent), ("lineGap", hh.lineGap),
             ("typoAsc", o.sTypoAscender), ("typoDesc", o.sTypoDescender), ("typoGap", o.sTypoLineGap),
             ("winAsc", o.usWinAscent), ("winDesc", o.usWinDescent),
             ("strikeSize", o.yStrikeoutSize), ("strikePos", o.yStrikeoutPosition),
             ("subXSize", o.ySubscriptXSize), ("subYOffset", o.ySubscriptYOffset),
             ("superYSize", o.ySuperscriptYSize), ("superYOffset", o.ySuperscriptYOffset),
             ("italic", p.italicAngle), ("thickness", p.underlineThickness),
             ("fixed", p.isFixedPitch)]:
    print("%s=%s" % (k, v))
print("gasp=%s" % sorted(f["gasp"].gaspRange.items()))
)";
  // With "-c" the script itself is not counted as an argument file, so the path of the font
  // arrives as sys.argv[1].
  const testproc::RESULT r = testproc::Python({"-c", script, out});
  ASSERT_EQ(r.status, 0) << r.out;
  const std::map<std::string, std::string> v = Values(r.out);
  const std::map<std::string, std::string> want = {
      {"upm", "1000"},       {"lowest", "128"},      {"direction", "-1"},   {"ascent", "940"},
      {"descent", "-250"},   {"lineGap", "20"},      {"typoAsc", "760"},    {"typoDesc", "-240"},
      {"typoGap", "90"},     {"winAsc", "930"},      {"winDesc", "236"},    {"strikeSize", "50"},
      {"strikePos", "250"},  {"subXSize", "610"},    {"subYOffset", "120"}, {"superYSize", "590"},
      {"superYOffset", "410"}, {"italic", "-11.5"},  {"thickness", "62"},   {"fixed", "1"},
  };
  for (const auto& [key, value] : want) EXPECT_EQ(v.count(key) ? v.at(key) : "<none>", value) << key;
  // The range that began at 9 is split after 9 + 8 = 17, and both halves keep the flags 3. The
  // first range, up to 8, is untouched.
  EXPECT_EQ(v.count("gasp") ? v.at("gasp") : "", "[(8, 2), (17, 3), (65535, 3)]");
  // The sanitizer writes its own copy next to the font, inside the temporary folder. Its error
  // output is merged so that the reason appears in the failure message.
  const testproc::RESULT ots =
      testproc::Run({sysfiles::kOtsSanitize, out, out + ".ots"}, testproc::STDERR::kMerged);
  EXPECT_EQ(ots.status, 0) << ots.out;

  // The device sizes and the VDMX switch go through the native file.
  const std::string qgf = (dir.path() + "/metrics.qgf").toStdString();
  ASSERT_EQ(g_fontList.WriteFontFile(font, qgf.c_str(), 0, kFileNative, index), 0);
  int error = 0;
  // A null result means that the file could not be read, and the code in "error" is then printed.
  std::unique_ptr<FONT> back = g_fontList.ReadFontFile(qgf.c_str(), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->ttinfo.hdmx, (std::vector<uint8>{11, 12, 13, 15, 16}));
  EXPECT_FALSE(back->ttinfo.head_flags & kHeadCreateVDMX);
  // The custom mode has to survive as well. A font reopened in automatic mode would no longer hold
  // to the vertical values typed above.
  EXPECT_TRUE(back->ttinfo.head_flags & kHeadCustomWinMetrics);
}

// A font of 1000 units whose glyph "H" has a visual TrueType program: an
// align to the baseline, and aligns of points at 500 and 705 to top zones.
FONT* HintedFont(FONT* font) {
  // Eight values make four zones: the baseline pair, which is the bottom zone of this list, and
  // three top zones numbered 0 to 2. The zone 650-660 that the test deletes is number 1.
  MASTER_INFO& m = font->masterSet.masters[0];
  const int32 blues[] = {-15, 0, 480, 500, 650, 660, 700, 720};
  std::copy(std::begin(blues), std::end(blues), m.blue_values);
  font->info.blue_values_num = 8;
  m.other_blues[0] = -260;
  m.other_blues[1] = -240;
  font->info.other_blues_num = 2;
  GLYPH* g = fonttest::MakeGlyph("H", {'H'}, 1, 600);
  fonttest::AddNode(g, nMOVE, {SPOINT(0, 0)});
  fonttest::AddNode(g, nLINE, {SPOINT(0, 500)});
  fonttest::AddNode(g, nLINE, {SPOINT(300, 705)});
  fonttest::Put(*font, g);
  TTH_BASIC_INTERPRETER program;
  // Each row is type, point and zone. The point at 705 starts with zone 2, which is right for
  // 700-720 as long as 650-660 is there.
  const int commands[3][3] = {{kTthAlignBottom, 0, 0}, {kTthAlignTop, 1, 0}, {kTthAlignTop, 2, 2}};
  for (const auto& c : commands) {
    std::unique_ptr<TTH_COMMAND> made = program.NewCommand(c[0]);
    made->p[0] = c[1];
    made->p[1] = c[2];
    program.Append(std::move(made));
  }
  int32 length = 0;
  HEAPBYTES block = program.SaveProgram(&length);
  g->SetTTProgram(block.get(), length);
  return font;
}

TEST_F(MetricPages, DeletingAZoneOfAHintedFontAsksAndRenumbers) {
  FONT* font = HintedFont(AddFont(SmallFont("Hinted")));
  // The hinted glyph was put into the font last, so it has the last index.
  const int32 glyph = font->GlyphCount() - 1;
  QString question;
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kZones);
    auto* page = PageAt<CTTO_Zones>(d, kZones);
    ASSERT_TRUE(page);
    auto* primary = page->Item<QListWidget>(CTTO_Zones::kPrimaryListId);
    ASSERT_EQ(primary->count(), 4);
    EXPECT_EQ(primary->item(2)->text(), "650, 660");
    EXPECT_EQ(page->Item<QListWidget>(CTTO_Zones::kSecondaryListId)->count(), 1);
    Grab(d, "fontinfo_zones");
    ClickRow(primary, 2);
    EXPECT_EQ(page->GetDlgItemText(CTTO_Zones::kPrimaryBottomId), "650");
    Click(page->GetDlgItem(CTTO_Zones::kPrimaryDeleteId));
    // The delete acts at once on the list and on the font, whose count drops from 8 values to 6.
    // Only the hints wait for the question.
    EXPECT_EQ(primary->count(), 3);
    EXPECT_EQ(font->info.blue_values_num, 6);
    // Leaving the page asks; "&Yes" renumbers.
    WhenModalOver(d, [&](QWidget* w) {
      auto* ask = dynamic_cast<CMsgDlg*>(w);
      // This check leaves only the handler. If another kind of window came up, the question would
      // stay empty and fail the comparison after the dialog.
      ASSERT_TRUE(ask);
      question = ask->questionText()->text();
      QTest::mouseClick(ask->buttonOk(), Qt::LeftButton);
    });
    Choose(d, kStems);
    // A second visit without a deletion asks nothing.
    Choose(d, kZones);
    Choose(d, kStems);
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_EQ(question, "Accept changes and modify TrueType instructions?");
  TTH_BASIC_INTERPRETER in;
  in.LoadFromGlyph(font->GetGlyph(glyph));
  // The loop checks only commands on point 2. If the renumbering had dropped that command, no
  // check in it would run, so the flag makes sure that it was found.
  bool seen = false;
  for (int i = 0; i < in.Count(); i++)
    if (in.At(i)->p[0] == 2) {
      seen = true;
      EXPECT_EQ(in.At(i)->type, kTthAlignTop);
      EXPECT_EQ(in.At(i)->p[1], 1);  // 700-720 is now the second top zone
    }
  EXPECT_TRUE(seen);
}

TEST_F(MetricPages, HintingParametersReachAType1Font) {
  FONT* font = AddFont(SmallFont("Hints"));
  SetString(&font->info.font_name, "Hints-Regular");
  const int index = g_fontList.current;
  RunInfo([&](CTrueTypeDlg* d) {
    // Zones: two primary and one secondary, typed.
    Choose(d, kZones);
    auto* z = PageAt<CTTO_Zones>(d, kZones);
    // The new zone becomes the selected one, so the two fields typed after the click belong to it.
    // Typing before the click would change the zone added earlier.
    auto zone = [&](int add, int bottom, int top, const char* b, const char* t) {
      Click(z->GetDlgItem(add));
      Type(z->GetDlgItem(bottom), b);
      Type(z->GetDlgItem(top), t);
    };
    zone(CTTO_Zones::kPrimaryAddId, CTTO_Zones::kPrimaryBottomId, CTTO_Zones::kPrimaryTopId, "-12",
         "0");
    zone(CTTO_Zones::kPrimaryAddId, CTTO_Zones::kPrimaryBottomId, CTTO_Zones::kPrimaryTopId, "500",
         "512");
    zone(CTTO_Zones::kSecondaryAddId, CTTO_Zones::kSecondaryBottomId,
         CTTO_Zones::kSecondaryTopId, "-230", "-218");
    EXPECT_EQ(z->Item<QListWidget>(CTTO_Zones::kPrimaryListId)->item(1)->text(), "500, 512");
    // Family zones copied from them.
    Click(z->GetDlgItem(CTTO_Zones::kFamilyId));
    // The one button has two jobs, and its caption follows the mode. In family mode it copies the
    // ordinary zones, so those have to exist before the switch.
    EXPECT_EQ(z->GetDlgItemText(CTTO_Zones::kAutoId), "Copy &zones");
    Click(z->GetDlgItem(CTTO_Zones::kAutoId));
    EXPECT_EQ(z->Item<QListWidget>(CTTO_Zones::kPrimaryListId)->count(), 2);

    // Stems: two of each direction.
    Choose(d, kStems);
    auto* s = PageAt<CTTO_Stems>(d, kStems);
    ASSERT_TRUE(s);
    // The second stem starts as a copy of the first and becomes the current one, so the second
    // typed value replaces the copy and leaves the first alone.
    auto stems = [&](int add, int value, const char* a, const char* b) {
      Click(s->GetDlgItem(add));
      Type(s->GetDlgItem(value), a);
      Click(s->GetDlgItem(add));
      Type(s->GetDlgItem(value), b);
    };
    stems(CTTO_Stems::kVAddId, CTTO_Stems::kVValueId, "88", "100");
    stems(CTTO_Stems::kHAddId, CTTO_Stems::kHValueId, "70", "80");
    EXPECT_EQ(s->GetDlgItemText(CTTO_Stems::kVLineId), "88 100 ");
    // A click in the line picks the stem under the caret.
    auto* line = s->Item<QLineEdit>(CTTO_Stems::kVLineId);
    // The page looks at the caret on a timer. Calling the handler directly spares the wait.
    // Position 1 lies inside "88", so that stem becomes current and its digits are selected.
    line->setCursorPosition(1);
    s->OnTimer();
    EXPECT_EQ(s->GetDlgItemText(CTTO_Stems::kVValueId), "88");
    EXPECT_EQ(line->selectedText(), "88");
    Click(s->GetDlgItem(CTTO_Stems::kForceBoldId));
    Grab(d, "fontinfo_stems");
    // Stems of a font with other masters are not copied.
    FONT twoMasters(false);
    twoMasters.AddAxis("Weight");
    QString refusal;
    WhenModalOver(d, [&](QWidget* box) {
      if (auto* m = qobject_cast<QMessageBox*>(box)) {
        refusal = m->text();
        m->accept();
      }
    });
    // The result is 1 although nothing was copied: it does not tell a refusal from a copy. The
    // message and the unchanged line below do that.
    EXPECT_EQ(s->CopyFromFont(&twoMasters), 1);
    EXPECT_EQ(refusal,
              "It is not possible to copy stems data between fonts that have different number of "
              "masters");
    EXPECT_EQ(s->GetDlgItemText(CTTO_Stems::kVLineId), "88 100 ");

    // Blues: the point-size form of the default blue scale.
    Choose(d, kBlues);
    auto* b = PageAt<CTTO_Blues>(d, kBlues);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetDlgItemText(CTTO_Blues::kScaleId), "0.039625");
    // Only the way the number is shown changes here: 0.039625 * 240 + 0.49 = 10 points, and 10 *
    // 10 / 3 = 33.333333 pixels.
    ChooseEntry(b->Item<QComboBox>(CTTO_Blues::kRepresentationId), 1);
    EXPECT_EQ(b->GetDlgItemText(CTTO_Blues::kScaleId), "10");
    ChooseEntry(b->Item<QComboBox>(CTTO_Blues::kRepresentationId), 2);
    EXPECT_EQ(b->GetDlgItemText(CTTO_Blues::kScaleId), "33.333333");
    // The plain form has to be back before the typing, since 0.05 would otherwise be read as a
    // number of pixels.
    ChooseEntry(b->Item<QComboBox>(CTTO_Blues::kRepresentationId), 0);
    Type(b->GetDlgItem(CTTO_Blues::kScaleId), "0.05");
    Type(b->GetDlgItem(CTTO_Blues::kShiftId), "9");
    Type(b->GetDlgItem(CTTO_Blues::kFuzzId), "0");
    Grab(d, "fontinfo_blues");
    Click(d->Item<QPushButton>(IDOK));
  });
  const MASTER_INFO& m = font->masterSet.masters[0];
  // The comparison is exact: the scale is typed in its plain form, so no conversion may leave a
  // rounding error.
  EXPECT_EQ(m.blue_scale, 0.05);
  EXPECT_EQ(m.force_bold, 1);
  // The stems page seeded the TrueType stems from the Type 1 ones.
  EXPECT_EQ(font->ttinfo.vstem_data.count, 2);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string pfb = (dir.path() + "/hints.pfb").toStdString();
  ASSERT_EQ(g_fontList.WriteFontFile(font, pfb.c_str(), 0, kFilePFB, index), 0);
  // The Private dictionary is encrypted in a Type 1 file, so the font is taken apart by t1disasm
  // before its text can be searched.
  const testproc::RESULT r = testproc::Run({sysfiles::kT1Disasm, pfb});
  ASSERT_EQ(r.status, 0) << r.out;
  // The Private dictionary, its arrays written without the inner blanks.
  std::string text = r.out;
  // Blanks inside the brackets are removed so that the expected arrays can be written in one form.
  // Each replacement makes the text shorter, so the inner loop comes to an end.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"[ ", "["}, {" ]", "]"}})
    for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
  // Everything before the Private dictionary is cut off, so a key found below cannot come from the
  // public part of the font.
  const size_t start = text.find("/Private");
  ASSERT_NE(start, std::string::npos) << r.out;
  text = text.substr(start);
  auto has = [&](const std::string& want) {
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text.substr(0, 1500);
  };
  has("/BlueValues [-12 0 500 512]");
  has("/OtherBlues [-230 -218]");
  has("/FamilyBlues [-12 0 500 512]");
  has("/FamilyOtherBlues [-230 -218]");
  has("/BlueScale 0.05");
  has("/BlueShift 9");
  has("/BlueFuzz 0");
  // The standard widths are the first stem of each direction, 70 and 88, while the snap arrays
  // below hold both.
  has("/StdHW [70]");
  has("/StdVW [88]");
  has("/StemSnapH [70 80]");
  has("/StemSnapV [88 100]");
  has("/ForceBold true");
}

TEST_F(MetricPages, TheDesignVectorPage) {
  auto mm = SmallFont("Axes");
  ASSERT_EQ(mm->AddAxis("Weight"), 1);
  ASSERT_EQ(mm->AddAxis("Width"), 1);
  mm->axis->designMap[0][1][0] = 12;  // Weight 0..12: two page steps and a bit
  FONTINSTANCE i1, i2;
  i1.position[0] = 4;
  i2.position[0] = 8;
  i2.position[1] = 300;
  mm->instances.Append(&i1, 1);
  mm->instances.Append(&i2, 1);
  FONT* font = AddFont(std::move(mm));
  font->UpdateCellMap();  // as a font read from a file has it
  // The position starts at zero on both axes, so the steps of the scroll bar below can be counted
  // from 0.
  const double start[4] = {0, 0, 0, 0};
  font->axis->GetWeightVector(start, &font->info.weight_vector);
  RunInfo([&](CTrueTypeDlg* d) {
    ASSERT_EQ(d->PageCount(), 32);
    Choose(d, kVector);
    auto* page = PageAt<CTTO_Vector>(d, kVector);
    ASSERT_TRUE(page && page->isVisible());
    // The page has controls for four axes and shows only as many as the font has. Here bars 0 and
    // 1 are visible and bars 2 and 3 are not.
    for (int a = 0; a < 4; a++)
      EXPECT_EQ(page->GetDlgItem(CTTO_Vector::kScrollIds[a])->isVisible(), a < 2) << a;
    EXPECT_EQ(page->GetDlgItemText(CTTO_Vector::kLabelIds[1]), "Width");
    ASSERT_TRUE(page->GetDlgItem(CTTO_Vector::kInstancesId)->isEnabled());
    auto* weight = page->Item<QScrollBar>(CTTO_Vector::kScrollIds[0]);
    weight->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(page->GetDlgItemText(CTTO_Vector::kFieldIds[0]), "5");
    // A page step is 5, so the bar goes from 0 to 5, to 10, and then to 12 instead of 15, because
    // the axis ends there. The single step back gives 11.
    weight->triggerAction(QAbstractSlider::SliderPageStepAdd);
    weight->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(page->GetDlgItemText(CTTO_Vector::kFieldIds[0]), "12");
    weight->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(page->data.values[0], 11);
    // The sample shows the text at that position ("a" is the only glyph of
    // the font).
    ASSERT_TRUE(page->Preview());
    EXPECT_EQ(page->Preview()->glyphCount, 1);
    // Two axes make four masters, and the sample needs one weight for each.
    EXPECT_EQ(page->Preview()->weights.count, 4);
    Grab(d, "fontinfo_vector");
    // The instances dialog's request for an instance the font lacks.
    EXPECT_EQ(win::SendMessage(page, UM_PANELSTATE, CTTO_Vector::kShowInstance, 5), 1);
    EXPECT_EQ(font->instances.count, 2);
    EXPECT_EQ(page->data.values[0], 11);
    win::SendMessage(page, UM_PANELSTATE, CTTO_Vector::kShowInstance, 1);
    EXPECT_EQ(page->GetDlgItemText(CTTO_Vector::kFieldIds[1]), "300");
    // "Primary Instances": the stored ones listed, the page's position
    // added, an instance previewed on the page.
    Click(page->Item<QPushButton>(CTTO_Vector::kInstancesId));
    CInstancesDlg* instances = page->Instances();
    ASSERT_TRUE(instances && instances->isVisible());
    auto* list = instances->Item<QListWidget>(CInstancesDlg::kList);
    ASSERT_EQ(list->count(), 2);
    EXPECT_FALSE(instances->GetDlgItem(CInstancesDlg::kAdd)->isEnabled());  // instance 1 is shown
    // The dialog does not block the page, so the bar can be moved while it is open. Weight goes
    // from 8 to 12, a position not stored yet, and that enables "Add".
    weight->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_TRUE(instances->GetDlgItem(CInstancesDlg::kAdd)->isEnabled());
    QTest::mouseClick(instances->Item<QAbstractButton>(CInstancesDlg::kAdd), Qt::LeftButton);
    // The new instance goes straight into the font, without waiting for the store of the page.
    EXPECT_EQ(font->instances.count, 3);
    EXPECT_EQ(list->count(), 3);
    list->setCurrentRow(0);
    QTest::mouseClick(instances->Item<QAbstractButton>(CInstancesDlg::kPreview), Qt::LeftButton);
    double first[4] = {};
    std::copy(font->instances.items[0].position, font->instances.items[0].position + 4, first);
    EXPECT_EQ(page->data.values[1], int(first[1]));
    Grab(instances, "fontinfo_instances");
    QTest::mouseClick(instances->Item<QAbstractButton>(win32::IDCANCEL), Qt::LeftButton);
    EXPECT_FALSE(instances->isVisible());
    // The added instance sits at index 2, behind the two of the test. It is taken out so that the
    // font has its first two again.
    font->instances.RemoveAt(2, 1, false);
    // "Get position from the Vector panel" takes the Axis panel's position.
    if (CDesignVector* axis = AxisPanel()) {
      const double there[4] = {7, 250, 0, 0};
      // The panel gets the axes first, since a position has a meaning only on the axes of a font.
      axis->SetDesign(font->axis.get());  // as the frame feeds it for the current font
      axis->SetDesignVector(there);
      Click(page->Item<QPushButton>(CTTO_Vector::kFromPanelId));
      EXPECT_EQ(page->GetDlgItemText(CTTO_Vector::kFieldIds[0]), "7");
      EXPECT_EQ(page->GetDlgItemText(CTTO_Vector::kFieldIds[1]), "250");
    } else {
      ADD_FAILURE() << "no Axis panel";
    }
    // Instance 1 brings back 8 and 300, which replaces the 7 and 250 from the panel. The bar then
    // has a way to go down to its minimum.
    win::SendMessage(page, UM_PANELSTATE, CTTO_Vector::kShowInstance, 1);
    auto* width = page->Item<QScrollBar>(CTTO_Vector::kScrollIds[1]);
    width->triggerAction(QAbstractSlider::SliderToMinimum);
    // A page step below the minimum must stay at 0 and not become negative.
    width->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(page->data.values[1], 0);
    Click(d->Item<QPushButton>(IDOK));
  });
  double design[4] = {};
  font->axis->GetDesignVector(&font->info.weight_vector, design);
  // Only the OK writes the position into the font: 8 from the instance and 0 from the bar. It is
  // computed back from the weights of the masters, so the comparison allows a tiny error.
  EXPECT_NEAR(design[0], 8, 1e-6);
  EXPECT_NEAR(design[1], 0, 1e-6);
}

}  // namespace
