// The font window's clipboard commands over real font windows: Copy and
// Paste between fonts of different units per em by keys, consecutive target
// cells, Append in the Index mode, Cut with a clipboard that refuses the
// glyphs, Delete in a Unicode chart, the enable rules.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/application.h"
#include "ui/commandids.h"
#include "app/outputbar.h"
#include "app/fmain.h"
#include "ui/msgdlg.h"
#include "app/test_app.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "session/fontlist.h"
#include "model/bytestream.h"
#include "model/clipboard.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/profile.h"
#include "platform/clipboard_formats.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/profile_qt.h"
#include "platform/sysclipboard.h"
#include "support/mainwindow_fixture.h"
#include "support/system_files.h"
#include "tests/support/scoped_engine_hooks.h"

namespace {

// Master 0's points of every node, in order.
std::vector<SPOINT> Points(const GLYPH* g) {
  std::vector<SPOINT> out;
  if (!g->data) return out;
  const NODE* n = reinterpret_cast<const NODE*>(g->data);
  for (int32 i = 0; i < g->count; ++i, n = n->Next(g->masters))
    for (int j = 0; j < n->PointCount(); ++j) out.push_back(n->Point(j, 0, g->masters));
  return out;
}

// A clipboard that cannot take anything.
class RefusingClipboard : public ClipboardBackend {
 public:
  bool Put(const std::string&, const std::vector<uint8>&) override { return false; }
  bool Get(const std::string&, std::vector<uint8>*) const override { return false; }
  bool Has(const std::string&) const override { return false; }
  bool PutPicture(const MONOPICTURE&) override { return false; }
  bool GetPicture(MONOPICTURE*) const override { return false; }
  bool HasPicture() const override { return false; }
};

class FontClipboardTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    clipboard->backend = sysclipboard::NewMemoryClipboard();
    StartMainWindow();
  }
  void TearDown() override { StopMainWindow(); }
  // Every test starts from an empty clipboard of its own.
  ScopedEngineHooks<sysclipboard::HOOKS> clipboard{sysclipboard::Hooks()};
  static QPoint CellCentre(CFontChart* chart, int cell) {
    const GRECT r = chart->GetCellRect(cell);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2 + chart->captionHeight / 2);
  }
  // Answers the next modal message dialog with its first (1) or second
  // button and remembers its text.
  void AnswerNextMessage(bool yes) {
    QTimer::singleShot(0, [this, yes] {
      if (auto* dlg = dynamic_cast<CMsgDlg*>(QApplication::activeModalWidget())) {
        asked = dlg->messageText() ? dlg->messageText()->text() : QString("?");
        (yes ? dlg->buttonOk() : dlg->buttonCancel())->click();
      }
    });
  }
  QString asked;
};

// Ctrl+C in a Type 1 font of 1000 units, Ctrl+V in DejaVu Sans (2048): the
// outlines arrive scaled by 2.048 and rounded, in consecutive cells from the
// first selected one.
TEST_F(FontClipboardTest, CopyAndPasteByKeysScaleToTheTargetUnits) {
  FCHART* src = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(src);
  FONT* from = src->Font();
  ASSERT_EQ(from->info.upm, 1000);
  FCHART* dst = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(dst);
  FONT* to = dst->Font();
  ASSERT_EQ(to->info.upm, 2048);
  ASSERT_EQ(from->chartMode, kChartEncoding);
  ASSERT_TRUE(dst->OnCommand(ID_FONT_MODE_NAMES));  // Names
  ASSERT_EQ(to->chartMode, kChartEncoding);

  // Cells 'A', 'B', 'C' picked with the mouse in the source.
  frame->MdiClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(src->SubWindow()));
  src->chart->EnsureVisible('A', 'C');
  QApplication::processEvents();
  QTest::mouseClick(src->chart, Qt::LeftButton, Qt::NoModifier, CellCentre(src->chart, 'A'));
  QTest::mouseClick(src->chart, Qt::LeftButton, Qt::ShiftModifier, CellCentre(src->chart, 'C'));
  ASSERT_EQ(src->chart->CountSelected(), 3);
  QTest::keyClick(src->chart, Qt::Key_C, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(Enabled(dst, ID_EDIT_PASTE));

  // Cells 10..12 of the encoding are empty in DejaVu Sans.
  frame->MdiClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(dst->SubWindow()));
  dst->chart->EnsureVisible(10, 10);
  QApplication::processEvents();
  for (int c = 10; c <= 12; c++) ASSERT_EQ(to->GetCellGlyph(c), nullptr) << c;
  QTest::mouseClick(dst->chart, Qt::LeftButton, Qt::NoModifier, CellCentre(dst->chart, 10));
  ASSERT_TRUE(dst->chart->IsSelected(10));
  const int before = to->GlyphCount();
  QTest::keyClick(dst->chart, Qt::Key_V, Qt::ControlModifier);
  // Ctrl up again: the next window reads the keyboard at start.
  QTest::keyRelease(dst->chart, Qt::Key_Control);
  QApplication::processEvents();

  EXPECT_EQ(to->GlyphCount(), before + 3);
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    const GLYPH* pasted = to->GetCellGlyph(10 + i);
    const GLYPH* original = from->GetCellGlyph('A' + i);
    ASSERT_TRUE(pasted && original);
    const std::vector<SPOINT> a = Points(original), b = Points(pasted);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t k = 0; k < a.size(); k++) {
      EXPECT_EQ(b[k].x, std::lround(a[k].x * 2.048)) << k;
      EXPECT_EQ(b[k].y, std::lround(a[k].y * 2.048)) << k;
    }
    EXPECT_EQ(pasted->metrics[0].x, std::lround(original->metrics[0].x * 2.048));
    EXPECT_TRUE(dst->chart->IsSelected(10 + i));
  }
  EXPECT_TRUE(to->modified);
  Grab(dst->chart, "fontwindow_clipboard_pasted");

  // In the Index mode Paste appends.
  ASSERT_TRUE(dst->OnCommand(ID_FONT_MODE_INDEX));
  const int n = to->GlyphCount();
  dst->OnCommand(ID_EDIT_PASTE);
  EXPECT_EQ(to->GlyphCount(), n + 3);
  EXPECT_EQ(Points(to->GetGlyph(n)).size(), Points(from->GetCellGlyph('A')).size());
}

// A composite copied from a font of 1000 units arrives in one of 2048 as
// its decomposed copy, every point scaled by 2.048 and rounded; a paste of
// another master count is refused and changes nothing.
TEST_F(FontClipboardTest, CompositeFromOtherUnitsArrivesDecomposed) {
  FCHART* src = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(src);
  FONT* from = src->Font();
  ASSERT_EQ(from->info.upm, 1000);
  FCHART* dst = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(dst);
  FONT* to = dst->Font();
  ASSERT_EQ(to->info.upm, 2048);
  ASSERT_TRUE(dst->OnCommand(ID_FONT_MODE_NAMES));  // Names

  // A composite of A and the acute, the accent moved off the origin.
  int32 a = -1, acute = -1;
  ASSERT_TRUE(from->FindGlyph("A", &a, false));
  ASSERT_TRUE(from->FindGlyph("acute", &acute, false));
  auto composite = std::make_unique<GLYPH>(1);
  composite->SetGlyphName("Acomposite");
  composite->metrics[0] = from->GetGlyph(a)->metrics[0];
  composite->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA part;
  part.glyph = a;
  composite->components->Append(&part, 1);
  part.glyph = acute;
  part.shift[0] = SPOINT(111, 187);
  composite->components->Append(&part, 1);
  const int32 made = from->AddGlyph(std::move(composite), kPlaceAsNew);
  ASSERT_GE(made, 0);
  GLYPH flat(from->GetGlyph(made));
  flat.Decompose(from->glyphs.get(), 1);
  const std::vector<SPOINT> decomposed = Points(&flat);
  ASSERT_GT(decomposed.size(), Points(from->GetGlyph(a)).size());

  ASSERT_TRUE(src->OnCommand(ID_FONT_MODE_INDEX));  // Index: cell i shows glyph i
  src->chart->ResetSelection();
  src->chart->SetSelected(made, true);
  src->OnCommand(ID_EDIT_COPY);

  dst->chart->SelectRange(10, 10);
  ASSERT_EQ(to->GetCellGlyph(10), nullptr);
  const int32 n = to->GlyphCount();
  dst->OnCommand(ID_EDIT_PASTE);
  ASSERT_EQ(to->GlyphCount(), n + 1);
  const GLYPH* pasted = to->GetCellGlyph(10);
  ASSERT_TRUE(pasted);
  EXPECT_FALSE(pasted->components && pasted->components->count > 0);
  const std::vector<SPOINT> got = Points(pasted);
  ASSERT_EQ(got.size(), decomposed.size());
  for (size_t k = 0; k < got.size(); k++) {
    EXPECT_EQ(got[k].x, std::lround(decomposed[k].x * 2.048)) << k;
    EXPECT_EQ(got[k].y, std::lround(decomposed[k].y * 2.048)) << k;
  }
  EXPECT_EQ(pasted->metrics[0].x, std::lround(flat.metrics[0].x * 2.048));
  dst->chart->EnsureVisible(0, 10);
  QApplication::processEvents();
  Grab(dst->chart, "fontwindow_clipboard_composite");

  // A collection of two-master glyphs: refused, nothing changes.
  FONT two;
  two.axis->AddAxis("weight");
  ASSERT_EQ(two.Masters(), 2);
  two.info.upm = 2048;
  CLIPBOARD record;
  GLYPH g2(2);
  g2.SetGlyphName("twomasters");
  record.AddGlyph(&g2, 0);
  ASSERT_TRUE(record.PutOnSystemClipboard(&two));
  QTimer::singleShot(0, [this] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      asked = box->text();
      box->accept();
    }
  });
  dst->chart->SelectRange(11, 11);
  dst->OnCommand(ID_EDIT_PASTE);
  EXPECT_EQ(asked, QStringLiteral("Source and destination font have different number of masters. Paste is not "
                                  "possible in this case."));
  EXPECT_EQ(to->GlyphCount(), n + 1);
  EXPECT_EQ(to->GetCellGlyph(11), nullptr);
}

// Between two open fonts of equal units the glyphs keep their outlines but
// not their TrueType hinting programs, which name the source font's storage;
// the Output panel names the glyphs whose programs stayed behind. Within one
// font a program goes along.
TEST_F(FontClipboardTest, HintingProgramsStayInTheirFont) {
  QTemporaryDir folder;
  const QString twin = folder.path() + "/twin.ttf";
  ASSERT_TRUE(QFile::copy(sysfiles::kDejaVuSans, twin));
  FCHART* src = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(src);
  FONT* from = src->Font();
  FCHART* dst = Open(twin.toLocal8Bit().constData());
  ASSERT_TRUE(dst);
  FONT* to = dst->Font();
  ASSERT_NE(from, to);
  ASSERT_EQ(from->info.upm, to->info.upm);
  ASSERT_TRUE(src->OnCommand(ID_FONT_MODE_NAMES));
  ASSERT_TRUE(dst->OnCommand(ID_FONT_MODE_NAMES));

  // B with instructions and a program; C with a program alone.
  const uint8 program[] = {1, 2, 3, 4};
  GLYPH* b = from->GetCellGlyph('B');
  GLYPH* c = from->GetCellGlyph('C');
  ASSERT_TRUE(b && c);
  ASSERT_TRUE(b->ttData) << "DejaVu Sans's B has instructions";
  b->SetTTProgram(program, 4);
  c->DropTTData();
  c->SetTTProgram(program, 4);
  src->chart->SelectRange('B', 'C');
  src->OnCommand(ID_EDIT_COPY);
  if (CMacroOutputBar* bar = OutputBar(); bar && bar->Edit()) bar->Edit()->clear();

  dst->chart->SelectRange(10, 10);
  dst->OnCommand(ID_EDIT_PASTE);
  for (int cell : {10, 11}) {
    SCOPED_TRACE(cell);
    const GLYPH* pasted = to->GetCellGlyph(cell);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->ttData, nullptr);
    EXPECT_EQ(pasted->ttProgram, nullptr);
    EXPECT_EQ(Points(pasted).size(), Points(from->GetCellGlyph('B' + cell - 10)).size());
  }
  EXPECT_TRUE(b->ttData && b->ttProgram && c->ttProgram);
  ASSERT_TRUE(OutputBar() && OutputBar()->Edit());
  const QString output = OutputBar()->Edit()->toPlainText();
  EXPECT_TRUE(output.contains("TrueType hinting program of glyph B was not copied")) << output.toStdString();
  EXPECT_TRUE(output.contains("TrueType hinting program of glyph C was not copied")) << output.toStdString();

  // Within the source font the program travels (instructions never go
  // through the clipboard).
  src->chart->SelectRange(10, 10);
  ASSERT_EQ(from->GetCellGlyph(10), nullptr);
  src->OnCommand(ID_EDIT_PASTE);
  const GLYPH* same = from->GetCellGlyph(10);
  ASSERT_TRUE(same);
  ASSERT_TRUE(same->ttProgram);
  EXPECT_EQ(same->ttProgramLength, 4);
}

// Copy, Cut and Delete need a selected cell that shows a glyph; Cut removes
// nothing when the clipboard does not take the glyphs.
TEST_F(FontClipboardTest, CutDeletesOnlyWhatTheClipboardHolds) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  w->chart->SelectRange(10, 12);
  for (int id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_DELETE}) EXPECT_FALSE(Enabled(w, id)) << id;
  w->chart->SelectRange('A', 'B');
  for (int id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_DELETE}) EXPECT_TRUE(Enabled(w, id)) << id;

  const int n = font->GlyphCount();
  clipboard->backend = std::make_shared<RefusingClipboard>();
  w->OnCommand(ID_EDIT_CUT);
  EXPECT_EQ(font->GlyphCount(), n);
  ASSERT_TRUE(font->GetCellGlyph('A'));

  clipboard->backend = sysclipboard::NewMemoryClipboard();
  w->chart->SelectRange('A', 'B');
  w->OnCommand(ID_EDIT_CUT);
  EXPECT_EQ(font->GlyphCount(), n - 2);
  EXPECT_EQ(font->GlyphByName("A"), nullptr);
  EXPECT_EQ(font->GlyphByName("B"), nullptr);
  // The cut glyphs come back by Paste.
  w->chart->SelectRange('A', 'A');
  w->OnCommand(ID_EDIT_PASTE);
  ASSERT_TRUE(font->GetCellGlyph('A'));
  EXPECT_STREQ(font->GetCellGlyph('A')->GetName(), "A");
  EXPECT_EQ(font->GlyphCount(), n);
}

// In a Unicode-range chart a glyph with two values shows in two cells:
// deleting one cell takes only that value, without a question; both cells
// ask about one glyph.
TEST_F(FontClipboardTest, DeleteInAUnicodeChartCountsGlyphsNotCells) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ASSERT_TRUE(w->OnCommand(ID_FONT_MODE_RANGES));  // Unicode ranges
  ASSERT_EQ(font->chartMode, kChartUnicodeRange);
  ASSERT_EQ(font->GetCellUnicode(0), 0);
  GLYPH* a = font->GlyphByName("A");
  ASSERT_TRUE(a);
  a->AddUnicode(0x0001);
  font->ClearNameIndex();
  font->UpdateCellMap();
  w->chart->Refresh();
  const int cellA = 'A';  // the range starts at U+0000
  ASSERT_EQ(font->GetCellUnicode(cellA), 'A');
  ASSERT_EQ(font->GetCellGlyph(1), a);
  ASSERT_EQ(font->GetCellGlyph(cellA), a);
  const int n = font->GlyphCount();

  w->chart->SelectRange(1, 1);
  asked.clear();
  AnswerNextMessage(true);  // must not be needed
  w->OnCommand(ID_EDIT_DELETE);
  QApplication::processEvents();
  EXPECT_TRUE(asked.isEmpty()) << asked.toStdString();
  EXPECT_EQ(font->GlyphCount(), n);
  EXPECT_EQ(a->GetUnicodeCount(), 1);
  EXPECT_EQ(a->GetUnicode(0), 'A');

  // Both cells: one glyph goes, after the question.
  a->AddUnicode(0x0001);
  font->ClearNameIndex();
  font->UpdateCellMap();
  w->chart->Refresh();
  w->chart->ResetSelection();
  w->chart->SetSelected(1, true);
  w->chart->SetSelected(cellA, true);
  ASSERT_EQ(font->GetCellGlyph(1), a);
  ASSERT_EQ(font->GetCellGlyph(cellA), a);
  ASSERT_EQ(w->chart->CountSelected(), 2);
  AnswerNextMessage(false);
  w->OnCommand(ID_EDIT_DELETE);
  EXPECT_EQ(asked,
            QStringLiteral("By pressing Yes button you will remove 1 glyphs from the font. This operation is not undoable."));
  EXPECT_EQ(font->GlyphCount(), n);
  AnswerNextMessage(true);
  w->OnCommand(ID_EDIT_DELETE);
  EXPECT_EQ(font->GlyphCount(), n - 1);
  EXPECT_EQ(font->GlyphByName("A"), nullptr);
  Grab(w->chart, "fontwindow_clipboard_deleted");
}

// A composite copied with its components refers, once pasted, to the pasted
// copies and not to the glyphs it was copied from.
TEST_F(FontClipboardTest, PastedCompositeRefersToThePastedComponents) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ASSERT_TRUE(w->OnCommand(ID_FONT_MODE_INDEX));  // Index: Paste appends
  int32 aacute = -1;
  ASSERT_TRUE(font->FindGlyph("Aacute", &aacute, false));
  const GLYPH* composite = font->GetGlyph(aacute);
  ASSERT_TRUE(composite->components && composite->components->count == 2);
  const int32 c0 = composite->components->items[0].glyph, c1 = composite->components->items[1].glyph;

  w->chart->ResetSelection();
  for (int32 g : {c0, c1, aacute}) w->chart->SetSelected(g, true);
  w->OnCommand(ID_EDIT_COPY);
  const int32 n = font->GlyphCount();
  w->OnCommand(ID_EDIT_PASTE);
  ASSERT_EQ(font->GlyphCount(), n + 3);
  // Copied in cell order, which is index order here.
  std::vector<int32> order = {c0, c1, aacute};
  std::sort(order.begin(), order.end());
  auto pastedAt = [&](int32 g) { return n + int32(std::find(order.begin(), order.end(), g) - order.begin()); };
  const GLYPH* pasted = font->GetGlyph(pastedAt(aacute));
  ASSERT_TRUE(pasted->components && pasted->components->count == 2);
  EXPECT_EQ(pasted->components->items[0].glyph, pastedAt(c0));
  EXPECT_EQ(pasted->components->items[1].glyph, pastedAt(c1));
  EXPECT_EQ(Points(font->GetGlyph(pastedAt(c0))).size(), Points(font->GetGlyph(c0)).size());
}

// One glyph from a glyph window ("KV Glyph") goes into the current cell; one
// of another master count is refused with its message.
TEST_F(FontClipboardTest, PasteOfOneGlyphChecksTheMasterCount) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ASSERT_TRUE(w->OnCommand(ID_FONT_MODE_NAMES));  // Names
  ASSERT_EQ(font->GetCellGlyph(11), nullptr);
  RegisterPrivateClipboardFormats();
  auto put = [](const GLYPH& g) {
    BYTESTREAM s(1 << 16);
    s.growable = 1;
    ASSERT_TRUE(g.WriteStream(&s));
    ASSERT_TRUE(PutClipboardBlock(g_clipboardFormats[CF_KV_GLYPH], s.data, s.Length()));
  };
  const int32 n = font->GlyphCount();

  GLYPH two(2);
  two.SetGlyphName("twomasters");
  put(two);
  w->chart->SelectRange(11, 11);
  asked.clear();
  QTimer::singleShot(0, [this] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      asked = box->text();
      box->accept();
    }
  });
  w->OnCommand(ID_EDIT_PASTE);
  EXPECT_EQ(asked, QStringLiteral("Source and destination font have different number of masters. Paste is not "
                                  "possible in this case."));
  EXPECT_EQ(font->GlyphCount(), n);

  GLYPH b(font->GlyphByName("B"));
  put(b);
  w->chart->SelectRange(11, 11);
  w->OnCommand(ID_EDIT_PASTE);
  EXPECT_EQ(font->GlyphCount(), n + 1);
  ASSERT_TRUE(font->GetCellGlyph(11));
  EXPECT_EQ(Points(font->GetCellGlyph(11)).size(), Points(font->GlyphByName("B")).size());
  EXPECT_TRUE(w->chart->IsSelected(11));
}

}  // namespace
