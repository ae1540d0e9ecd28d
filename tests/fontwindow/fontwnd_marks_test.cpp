// The font window's marks, sorts, encoding export and CMap import over the
// real main window: the 32-change rule of the marks with the notices the
// main frame receives, the three sorts on a font with a composite, kerning,
// a collection entry and an undo snapshot, Save Encoding through its dialog
// in the Index and Names modes (registered at once and after a restart),
// and Open CMap through its file dialog and question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/saveencodingdlg.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "model/encoding.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "model/undostore.h"
#include "platform/commandids.h"
#include "platform/lastfolder.h"
#include "tests/model/font_fixture.h"
#include "tests/support/envvar.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/system_files.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"

using namespace fonttest;

namespace {

// Stands in front of the main window and keeps the notices the font window
// sends it.
class NoticeSpy : public QWidget, public MessageTarget {
 public:
  explicit NoticeSpy(QWidget* frame) : frame_(frame) { SetMainWindow(this); }
  ~NoticeSpy() override { SetMainWindow(frame_); }
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override {
    if (id == UM_GLYPHMARKCHANGED || id == UM_GLYPHSETCHANGED) log.push_back({id, int(wparam), lparam});
    return win::SendMessage(frame_, id, wparam, lparam);
  }
  struct Notice {
    uint32_t id;
    int wparam;
    LParam lparam;
  };
  std::vector<Notice> log;

 private:
  QWidget* frame_;
};

// Runs the action on the next modal window of the kind, once it shows;
// gives up after about two seconds, or as soon as the watch ends.
template <typename T>
void OnModal(std::function<void(T*)> action, std::shared_ptr<bool> watch = std::make_shared<bool>(true),
             int tries = 400) {
  QTimer::singleShot(5, [action, tries, watch] {
    if (!*watch) return;
    if (auto* w = dynamic_cast<T*>(QApplication::activeModalWidget())) {
      action(w);
      return;
    }
    if (tries > 0) OnModal<T>(action, watch, tries - 1);
  });
}

std::vector<std::string> FileLines(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class MarksSortTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dataHome.isValid());
    StartMainWindow();
  }
  // b, B, a, an unnamed glyph, .notdef and A; b uses a as a component, a
  // kerns with B, the collection holds a, and a has an undo snapshot.
  FCHART* OpenSortFixture() {
    auto* font = new FONT();
    SetString(&font->info.font_name, "Test");
    const char* names[] = {"b", "B", "a", nullptr, ".notdef", "A"};
    const std::vector<int32> unicodes[] = {{0x41}, {0x42}, {0x100}, {}, {}, {0x43}};
    for (int i = 0; i < 6; ++i) Put(*font, MakeGlyph(names[i], unicodes[i]));
    AddComponent(font->GetGlyph(0), 2);
    font->GetGlyph(2)->SetKerning(1, -40, 0, 1, 0);
    *font->collection.At(0) = 2;
    g_fontList.AddFont(std::unique_ptr<FONT>(font), nullptr);
    frame->OnFontAppended({});
    frame->NewFontWindow();
    QApplication::processEvents();
    auto* w = dynamic_cast<FCHART*>(frame->FontWindowOf(g_fontList.current));
    if (w) SendToMainWindow(UM_GLYPHCHANGING, 2, 0);  // the snapshot of a
    return w;
  }
  QTemporaryDir dataHome;
  ENVVAR xdg{"XDG_DATA_HOME", dataHome.path().toStdString()};
};

// In the Index mode every cell shows a glyph; the first 40 are selected.
TEST_F(MarksSortTest, MarksRepaintCellByCellBelowThirtyTwoChanges) {
  FCHART* w = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(w);
  w->OnModeIndex();
  FONT* font = w->Font();
  ASSERT_GE(font->GlyphCount(), 100);
  w->chart->ClearSelection();
  EXPECT_FALSE(Enabled(w, ID_MARK_RED));
  for (int i = 0; i < 40; ++i) w->chart->SetSelected(i, true);
  EXPECT_TRUE(Enabled(w, ID_MARK_RED));
  EXPECT_TRUE(Enabled(w, ID_MARK_CYAN));
  EXPECT_FALSE(Enabled(w, ID_MARK_NONE)) << "no selected glyph has a mark";
  for (int i = 0; i < 10; ++i) font->GetCellGlyph(2 * i)->mark = 1;
  // A mark outside the selection does not count.
  font->GetCellGlyph(50)->mark = 170;
  EXPECT_TRUE(Enabled(w, ID_MARK_NONE));
  font->modified = 0;
  {
    NoticeSpy spy(frame);
    ASSERT_TRUE(w->OnCommand(ID_MARK_RED));  // 30 changes
    ASSERT_EQ(spy.log.size(), 40u);
    for (int i = 0; i < 40; ++i) {
      EXPECT_EQ(spy.log[size_t(i)].id, unsigned(UM_GLYPHMARKCHANGED));
      EXPECT_EQ(spy.log[size_t(i)].wparam, i);
      EXPECT_EQ(spy.log[size_t(i)].lparam, PtrParam(font));
    }
  }
  for (int i = 0; i < 40; ++i) EXPECT_EQ(font->GetCellGlyph(i)->mark, 1) << i;
  EXPECT_EQ(font->GetCellGlyph(40)->mark, 0);
  EXPECT_EQ(font->GetCellGlyph(50)->mark, 170);
  EXPECT_EQ(font->modified, 1);
  // 40 unmarked glyphs: one notice for all.
  for (int i = 0; i < 40; ++i) font->GetCellGlyph(i)->mark = 0;
  {
    NoticeSpy spy(frame);
    ASSERT_TRUE(w->OnCommand(ID_MARK_CYAN));
    ASSERT_EQ(spy.log.size(), 1u);
    EXPECT_EQ(spy.log[0].wparam, -1);
    EXPECT_EQ(spy.log[0].lparam, PtrParam(font));
  }
  for (int i = 0; i < 40; ++i) EXPECT_EQ(font->GetCellGlyph(i)->mark, 130);
  // Exactly 32 changes repaint the whole chart; 31 go cell by cell.
  for (int i = 0; i < 32; ++i) font->GetCellGlyph(i)->mark = 0;
  {
    NoticeSpy spy(frame);
    w->OnCommand(ID_MARK_CYAN);
    EXPECT_EQ(spy.log.size(), 1u);
  }
  for (int i = 0; i < 31; ++i) font->GetCellGlyph(i)->mark = 0;
  {
    NoticeSpy spy(frame);
    w->OnCommand(ID_MARK_NONE);  // 9 glyphs still cyan
    EXPECT_EQ(spy.log.size(), 40u);
  }
  EXPECT_FALSE(Enabled(w, ID_MARK_NONE));
  const QImage image = Grab(w->chart, "marks_index_mode");
  EXPECT_FALSE(image.isNull());
}

TEST_F(MarksSortTest, SortsCarryReferencesWithTheirGlyphs) {
  FCHART* w = OpenSortFixture();
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ASSERT_TRUE(font->undo);
  ASSERT_TRUE(font->undo->CanUndo(2));
  EXPECT_TRUE(Enabled(w, ID_SORT_BY_NAME));
  auto check = [&](const std::vector<std::string>& order, const char* what) {
    EXPECT_EQ(Names(*font), order) << what;
    const auto at = [&](const char* name) {
      return int32(std::find(order.begin(), order.end(), name) - order.begin());
    };
    EXPECT_EQ(Components(font->GetGlyph(at("b"))), (std::vector<int32>{at("a")})) << what;
    EXPECT_EQ(KernPartners(font->GetGlyph(at("a"))), (std::vector<int32>{at("B")})) << what;
    EXPECT_EQ(font->collection.items[0], at("a")) << what;
    EXPECT_TRUE(font->undo->CanUndo(at("a"))) << what;
    for (int32 i = 0; i < font->GlyphCount(); ++i)
      if (i != at("a")) EXPECT_FALSE(font->undo->CanUndo(i)) << what << " " << i;
  };
  {
    NoticeSpy spy(frame);
    w->OnCommand(ID_SORT_BY_NAME);
    ASSERT_EQ(spy.log.size(), 1u);
    EXPECT_EQ(spy.log[0].id, unsigned(UM_GLYPHSETCHANGED));
    EXPECT_EQ(spy.log[0].wparam, w->fontIndex);
    EXPECT_EQ(spy.log[0].lparam, 4);
  }
  check({".notdef", "A", "B", "a", "b", "(null)"}, "by name");
  w->OnCommand(ID_SORT_BY_UNICODE);
  check({".notdef", "b", "B", "A", "a", "(null)"}, "by Unicode");

  // The font's own encoding names b twice (codes 10 and 30): the glyph
  // shows at its first code only. The glyphs the encoding does not name
  // follow in the cells after the coded ones, where they were placed when
  // the encoding was mapped (.notdef, a, then the unnamed glyph, which the
  // Names mode calls by its index, _5); sorting does not move cells.
  ENCODING* enc = font->encoding.get();
  ASSERT_TRUE(enc);
  enc->Reset();
  enc->SetName(10, "b");
  enc->SetName(20, "A");
  enc->SetName(30, "b");
  enc->SetName(40, "B");
  font->encodingNumber = 0;
  font->chartMode = kChartEncoding;
  font->MapEncoding();
  w->chart->Refresh();
  EXPECT_EQ(font->GetCellGlyphIndex(30), -1);
  w->OnCommand(ID_SORT_BY_NAME);
  check({".notdef", "A", "B", "_5", "a", "b"}, "by name, unnamed glyph named");
  w->OnCommand(ID_SORT_BY_ENCODING);
  check({".notdef", "b", "A", "B", "a", "_5"}, "by encoding");
  EXPECT_STREQ(font->GetCellGlyph(10)->GetName(), "b");
  EXPECT_STREQ(font->GetCellGlyph(40)->GetName(), "B");

  // A Unicode-range chart shows only some glyphs; none is lost.
  w->OnModeRanges();
  ASSERT_EQ(font->chartMode, kChartUnicodeRange);
  w->OnCommand(ID_SORT_BY_ENCODING);
  std::vector<std::string> names = Names(*font);
  EXPECT_EQ(names.size(), 6u);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".notdef", "A", "B", "_5", "a", "b"}));
  EXPECT_EQ(Names(*font).front(), ".notdef");
  Grab(w->chart, "marks_sorted_ranges");
}

// Index mode: the glyph order is written; nothing is registered.
TEST_F(MarksSortTest, SaveEncodingInTheIndexModeWritesTheGlyphOrder) {
  FCHART* w = OpenSortFixture();
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  EXPECT_FALSE(Enabled(w, ID_FONT_SAVE_ENCODING))
      << "Names mode with standard encoding " << font->encodingNumber;
  w->OnModeIndex();
  ASSERT_TRUE(Enabled(w, ID_FONT_SAVE_ENCODING));
  int32 largest = 0;
  for (int32 i = 0; i < ENCODINGLIST::Count(); ++i) largest = std::max(largest, ENCODINGLIST::Entry(i)->number);
  const int32 n = largest + 1;
  const int32 registered = ENCODINGLIST::Count();
  QString proposedFile, proposedName, refusal;
  bool stillOpen = false;
  const QString folder = dataHome.path() + "/korvane/encoding";
  OnModal<CSaveEncodingDialog>([&](CSaveEncodingDialog* dlg) {
    auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(edit);
    proposedFile = edit->text();
    proposedName = dlg->NameField()->text();
    EXPECT_EQ(QDir(dlg->directory()).canonicalPath(), QDir(folder).canonicalPath());
    // An empty name is refused and the dialog stays.
    dlg->NameField()->clear();
    OnModal<QMessageBox>([&](QMessageBox* box) {
      refusal = box->text();
      EXPECT_EQ(box->icon(), QMessageBox::Critical);
      box->accept();
    });
    edit->setText(QStringLiteral("order"));
    QTest::keyClick(edit, Qt::Key_Return);
    stillOpen = dlg->isVisible();
    QTest::keyClicks(dlg->NameField(), QStringLiteral("Glyph order"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  w->OnCommand(ID_FONT_SAVE_ENCODING);
  EXPECT_EQ(proposedFile, QStringLiteral("user%1").arg(n));
  EXPECT_EQ(proposedName, QStringLiteral("Test #%1").arg(n));
  EXPECT_EQ(refusal, QStringLiteral("Encoding name is empty"));
  EXPECT_TRUE(stillOpen);
  const std::vector<std::string> lines = FileLines(folder + "/order.enc");
  EXPECT_EQ(lines, (std::vector<std::string>{"%%KORVANE ENCODING: " + std::to_string(n) + "; Glyph order",
                                             "b 0", "B 1", "a 2", "_3 3", ".notdef 4", "A 5"}));
  EXPECT_EQ(ENCODINGLIST::Count(), registered);
}

// Save Encoding in the Names mode only for an encoding other than the
// built-in ones; Cancel writes nothing.
TEST_F(MarksSortTest, SaveEncodingRuleAndCancel) {
  FCHART* w = OpenSortFixture();
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  for (int32 number : {0, 1, 2, 3, 4, 5, 7, 8, 9}) {
    font->encodingNumber = number;
    EXPECT_EQ(Enabled(w, ID_FONT_SAVE_ENCODING),
              number == 0 || number == 5 || number == 7 || number == 9)
        << number;
  }
  w->OnModeRanges();
  EXPECT_FALSE(Enabled(w, ID_FONT_SAVE_ENCODING));
  w->OnModeIndex();
  EXPECT_TRUE(Enabled(w, ID_FONT_SAVE_ENCODING));
  bool asked = false;
  OnModal<CSaveEncodingDialog>([&asked](CSaveEncodingDialog* dlg) {
    asked = true;
    dlg->reject();
  });
  w->OnCommand(ID_FONT_SAVE_ENCODING);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(QDir(dataHome.path() + "/korvane/encoding").entryList(QDir::Files).isEmpty());
}

// Names mode with the font's own encoding: the file is registered and
// listed at once, can be chosen, and is found again after a restart.
TEST_F(MarksSortTest, SaveEncodingInTheNamesModeRegistersTheFile) {
  FCHART* w = OpenSortFixture();
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ENCODING* enc = font->encoding.get();
  enc->Reset();
  enc->SetName(65, "A");
  enc->SetName(66, "B");
  enc->SetName(200, "b");
  font->encodingNumber = 0;
  font->MapEncoding();
  w->chart->Refresh();
  ASSERT_TRUE(Enabled(w, ID_FONT_SAVE_ENCODING));
  const int32 n = [] {
    int32 largest = 0;
    for (int32 i = 0; i < ENCODINGLIST::Count(); ++i) largest = std::max(largest, ENCODINGLIST::Entry(i)->number);
    return largest + 1;
  }();
  const int listed = w->barDialog->modeList->count();
  OnModal<CSaveEncodingDialog>([&](CSaveEncodingDialog* dlg) {
    dlg->NameField()->setText(QStringLiteral("My Test"));
    auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QTest::keyClick(edit, Qt::Key_Return);  // the proposed file name
  });
  w->OnCommand(ID_FONT_SAVE_ENCODING);
  const QString path = dataHome.path() + QStringLiteral("/korvane/encoding/user%1.enc").arg(n);
  const std::vector<std::string> lines = FileLines(path);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "%%KORVANE ENCODING: " + std::to_string(n) + "; My Test");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "b 200"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "A 65"), lines.end());
  ASSERT_EQ(w->barDialog->modeList->count(), listed + 1);
  EXPECT_EQ(w->barDialog->modeList->itemText(listed), QStringLiteral("My Test"));
  // Chosen in the bar's list, it becomes the font's encoding.
  font->encodingNumber = 1;
  font->SetEncoding(1);
  font->MapEncoding();
  w->barDialog->modeList->setCurrentIndex(listed);
  w->barDialog->OnModeSelected();
  EXPECT_EQ(font->encodingNumber, n);
  EXPECT_STREQ(font->GetCellGlyph(200)->GetName(), "b");
  // After a restart the catalogue finds it in the user's folder.
  StopMainWindow();
  StartMainWindow();
  bool found = false;
  for (int32 i = 0; i < ENCODINGLIST::Count(); ++i) {
    const ENCODINGFILE* e = ENCODINGLIST::Entry(i);
    found = found || (e->number == n && e->name && std::string(e->name.get()) == "My Test");
  }
  EXPECT_TRUE(found);
}

// A CMap without an extension, typed in the dialog; Yes replaces every
// Unicode value, No and a file that is no CMap change nothing.
TEST_F(MarksSortTest, OpenCMapThroughItsDialog) {
  QTemporaryDir files;
  const QString cmapPath = files.path() + "/Test-UCS2-H";
  {
    QFile f(cmapPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%!PS-Adobe-3.0 Resource-CMap\n/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CMapName /Test-UCS2-H def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
            "2 begincidchar\n<0041> 34\n<0391> 34\nendcidchar\n1 begincidrange\n<0061> <0062> 1\n"
            "endcidrange\nendcmap\n");
  }
  const QString junk = files.path() + "/junk.cmp";
  {
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%!PS-Adobe-3.0 Resource-CIDFont\n/CIDFontName /X def\n");
  }
  auto* font = new FONT();
  for (const char* name : {"cid00034", "cid1", "cid0x22", "space", "cid00002"})
    Put(*font, MakeGlyph(name, {name[0] == 's' ? 0x20 : 0xE000 + font->GlyphCount()}));
  g_fontList.AddFont(std::unique_ptr<FONT>(font), nullptr);
  frame->OnFontAppended({});
  frame->NewFontWindow();
  QApplication::processEvents();
  auto* w = dynamic_cast<FCHART*>(frame->FontWindowOf(g_fontList.current));
  ASSERT_TRUE(w);
  EXPECT_FALSE(Enabled(w, ID_FONT_OPEN_CMAP)) << "Names mode";
  w->OnModeRanges();
  ASSERT_TRUE(Enabled(w, ID_FONT_OPEN_CMAP));
  auto values = [&] {
    std::vector<int> out;
    for (int32 i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* g = font->GetGlyph(i);
      out.push_back(g->GetUnicodeCount() ? g->GetUnicode(0) : -1);
    }
    return out;
  };
  const std::vector<int> before = values();
  auto open = [&](const QString& file, bool yes) {
    QString asked;
    QString* out = &asked;
    auto watch = std::make_shared<bool>(true);
    OnModal<QFileDialog>(
        [out, file, yes, watch](QFileDialog* dlg) {
          auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
          ASSERT_TRUE(edit);
          edit->setText(file);
          OnModal<CMsgDlg>(
              [out, yes](CMsgDlg* ask) {
                *out = ask->m_strMessage + " | " + ask->m_strQuestion;
                (yes ? ask->buttonOk() : ask->buttonCancel())->click();
              },
              watch);
          QTest::keyClick(edit, Qt::Key_Return);
        },
        watch);
    w->OnCommand(ID_FONT_OPEN_CMAP);
    *watch = false;
    return asked;
  };
  EXPECT_EQ(open(junk, true), QString());  // no CMap: no question
  EXPECT_EQ(values(), before);
  // A name typed without its ".cmp" finds the file with it (here the file
  // that is no CMap: nothing is asked).
  EXPECT_EQ(open(files.path() + "/junk", true), QString());
  EXPECT_EQ(values(), before);
  EXPECT_EQ(open(cmapPath, false),
            QStringLiteral("CMap file was successfully opened. Current Unicode information will be replaced with "
                           "the imported data. | Do you want to continue?"));
  EXPECT_EQ(values(), before);
  NoticeSpy spy(frame);
  EXPECT_FALSE(open(cmapPath, true).isEmpty());
  EXPECT_EQ(values(), (std::vector<int>{0x391, 0x61, -1, -1, 0x62}));
  ASSERT_FALSE(spy.log.empty());
  EXPECT_EQ(spy.log.back().id, unsigned(UM_GLYPHSETCHANGED));
  EXPECT_EQ(spy.log.back().lparam, 6);
  // The folder is remembered.
  EXPECT_EQ(QString::fromLocal8Bit(GetLastFolder("CMapFiles")), files.path() + "/");
  // Debian's Adobe-Japan1 CMap, typed without an extension as it is
  // installed: CID 34 is U+0041, CID 1 U+0020, CID 2 U+0021.
  EXPECT_FALSE(open(QString::fromLatin1(sysfiles::kCMapUniJisUcs2H), true).isEmpty());
  EXPECT_EQ(values(), (std::vector<int>{0x41, 0x20, -1, -1, 0x21}));
}

}  // namespace
