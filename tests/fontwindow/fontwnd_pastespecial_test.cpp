// Paste Special over real font windows: the chosen layers of the copied
// glyphs go into every target, the last copied glyph serving the surplus;
// the 64-glyph rule for snapshots and notices; the refusals for another
// master count, another units per em and another process; the dialog's
// rows and its kept mask.
#include <QListWidget>

#include "dialogs/pastespecialdlg.h"
#include "fontwindow/batch_fixture.h"
#include "model/clipboard.h"
#include "model/designspace.h"
#include "model/undostore.h"
#include "platform/clipboard_formats.h"
#include "platform/commandids.h"
#include "support/system_files.h"

using namespace batchtest;

namespace {

std::vector<std::pair<int, int>> Outline(const GLYPH* g) {
  std::vector<std::pair<int, int>> out;
  if (!g || !g->data) return out;
  const NODE* n = reinterpret_cast<const NODE*>(g->data);
  for (int32 i = 0; i < g->count; ++i, n = n->Next(g->masters))
    for (int j = 0; j < n->PointCount(); ++j) out.emplace_back(n->Point(j, 0, g->masters).x, n->Point(j, 0, g->masters).y);
  return out;
}

class PasteSpecialTest : public FontWindowTest {
 protected:
  // Answers the next Paste Special dialog with OK after ticking the rows of
  // the mask; remembers the rows it showed.
  void AnswerDialog(uint32 mask) {
    QTimer::singleShot(0, [this, mask] {
      auto* dlg = dynamic_cast<CPasteSpecialDlg*>(QApplication::activeModalWidget());
      if (!dlg) return;
      rows.clear();
      QListWidget* list = dlg->List();
      for (int r = 0; r < list->count(); ++r) {
        rows << list->item(r)->text();
        list->item(r)->setCheckState((mask & CPasteSpecialDlg::RowBit(r)) ? Qt::Checked : Qt::Unchecked);
      }
      static_cast<QDialog*>(dlg)->accept();
    });
  }
  // Copies the cells by the window's own Copy.
  static void CopyCells(FCHART* w, std::vector<int> cells) {
    w->chart->ResetSelection();
    for (int c : cells) w->chart->SetSelected(c, true);
    ASSERT_TRUE(w->OnCommand(ID_EDIT_COPY));
  }
  QStringList rows;
};

TEST_F(PasteSpecialTest, SurplusTargetsTakeTheLastCopiedGlyph) {
  FCHART* w = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  CopyCells(w, {'A', 'B'});
  const auto a = Outline(font->GetCellGlyph('A')), b = Outline(font->GetCellGlyph('B'));
  const int16 widthB = font->GetCellGlyph('B')->metrics[0].x;
  NoticeSpy* spy = Spy(w);
  w->chart->SelectRange('a', 'e');
  ASSERT_TRUE(Enabled(w, ID_EDIT_PASTE_SPECIAL));
  AnswerDialog(0x1 | 0x8);
  w->OnCommand(ID_EDIT_PASTE_SPECIAL);
  EXPECT_EQ(rows.size(), 12);
  EXPECT_EQ(rows.value(11), QStringLiteral(" Reference to glyph"));
  EXPECT_EQ(CPasteSpecialDlg::layerMask, 0x9u);
  EXPECT_EQ(Outline(font->GetCellGlyph('a')), a);
  for (int c = 'b'; c <= 'e'; ++c) {
    EXPECT_EQ(Outline(font->GetCellGlyph(c)), b) << char(c);
    EXPECT_EQ(font->GetCellGlyph(c)->metrics[0].x, widthB) << char(c);
    // Names stay: only layers travel.
    EXPECT_EQ(font->GetCellGlyph(c)->GetName(), std::string(1, char(c)));
    const int32 g = font->GetCellGlyphIndex(c);
    EXPECT_TRUE(font->undo->CanUndo(g));
    EXPECT_EQ(spy->Count(g), 1);
  }
  EXPECT_EQ(spy->Count(-1), 0);
  Grab(w->chart, "fontwindow_pastespecial_five");

  // Undo on the cells brings the lower-case letters back.
  const auto e = Outline(font->GetCellGlyph('e'));
  ASSERT_TRUE(Enabled(w, ID_EDIT_UNDO));
  w->OnCommand(ID_EDIT_UNDO);
  EXPECT_NE(Outline(font->GetCellGlyph('e')), e);
  EXPECT_NE(Outline(font->GetCellGlyph('e')), b);
}

TEST_F(PasteSpecialTest, SixtyFiveTargetsTakeNoSnapshotsAndOneNotice) {
  FCHART* w = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->OnCommand(ID_FONT_MODE_INDEX));  // Index
  FONT* font = w->Font();
  CopyCells(w, {40});
  NoticeSpy* spy = Spy(w);
  w->chart->SelectRange(100, 164);
  for (int c = 100; c <= 164; ++c) font->undo->Remember(font->GetCellGlyph(c), font->GetCellGlyphIndex(c), 0);
  AnswerDialog(0x1);
  w->OnCommand(ID_EDIT_PASTE_SPECIAL);
  const auto copied = Outline(font->GetGlyph(40));
  for (int c = 100; c <= 164; ++c) {
    EXPECT_EQ(Outline(font->GetCellGlyph(c)), copied) << c;
    EXPECT_FALSE(font->undo->CanUndo(font->GetCellGlyphIndex(c))) << c;
    EXPECT_EQ(spy->Count(font->GetCellGlyphIndex(c)), 0) << c;
  }
  EXPECT_EQ(spy->Count(-1), 1);
}

TEST_F(PasteSpecialTest, RefusesOtherUnitsOtherMastersAndOtherProcesses) {
  FCHART* urw = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(urw);
  CopyCells(urw, {'A'});
  FCHART* dejavu = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(dejavu);
  FONT* font = dejavu->Font();
  dejavu->chart->SelectRange('B', 'B');
  const auto before = Outline(font->GetCellGlyph('B'));
  AcceptNextBox();
  dejavu->OnCommand(ID_EDIT_PASTE_SPECIAL);
  EXPECT_EQ(asked, QStringLiteral("Source and destination font have different UPM value. Paste is not possible in this case."));

  // A block of another process (its token differs).
  CLIPBOARD record;
  record.AddGlyph(font->GetCellGlyph('A'), 'A');
  int32 length = 0;
  HEAPBYTES block = record.Write(&length, CLIPBOARD::ProcessToken() + 1, font);
  ASSERT_TRUE(block);
  RegisterPrivateClipboardFormats();
  ASSERT_TRUE(PutClipboardBlock(g_clipboardFormats[CF_KV4_GLYPH_COLLECTION], block.get(), length));
  asked.clear();
  AcceptNextBox();
  dejavu->OnCommand(ID_EDIT_PASTE_SPECIAL);
  EXPECT_EQ(asked, QStringLiteral("Paste Special is available only if you copying characters within the same font"));

  // Two masters.
  FONT two;
  two.axis->AddAxis("weight");
  two.info.upm = font->info.upm;
  GLYPH g(2);
  g.SetGlyphName("x2");
  CLIPBOARD other;
  other.AddGlyph(&g, 0);
  block = other.Write(&length, CLIPBOARD::ProcessToken(), &two);
  ASSERT_TRUE(block);
  ASSERT_TRUE(PutClipboardBlock(g_clipboardFormats[CF_KV4_GLYPH_COLLECTION], block.get(), length));
  asked.clear();
  AcceptNextBox();
  dejavu->OnCommand(ID_EDIT_PASTE_SPECIAL);
  EXPECT_EQ(asked, QStringLiteral("Source and destination font have different number of masters. Paste is not "
                                  "possible in this case."));
  EXPECT_EQ(Outline(font->GetCellGlyph('B')), before);
}

// Left kerning: whoever kerns with the copied glyph on its right kerns the
// same with the target; right kerning: the target's pairs become the copied
// glyph's. The reference layer adds the copied glyph as a component.
TEST_F(PasteSpecialTest, KerningAndReferenceLayers) {
  auto* font = new FONT;
  font->info.upm = 1000;
  const char* names[] = {"A", "B", "V", "W"};
  for (int i = 0; i < 4; ++i) {
    auto* g = new GLYPH(1);
    g->SetGlyphName(names[i]);
    g->metrics[0].x = 600;
    *font->glyphs->At(i) = g;
  }
  font->ClearNameIndex();
  font->GetGlyph(2)->SetKerning(0, -80, 0, 0, 0);  // V A
  font->GetGlyph(0)->SetKerning(2, -70, 0, 0, 0);  // A V
  font->GetGlyph(1)->SetKerning(3, -20, 0, 0, 0);  // B W, replaced
  SendToMainWindow(UM_COMMAND, CMD_ADDFONT, PtrParam(font));
  auto* w = dynamic_cast<FCHART*>(frame->NewFontWindow());
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->OnCommand(ID_FONT_MODE_INDEX));  // Index
  CopyCells(w, {0});
  w->chart->SelectRange(1, 1);
  AnswerDialog(0x10 | 0x20 | 0x800);
  w->OnCommand(ID_EDIT_PASTE_SPECIAL);
  const GLYPH* v = font->GetGlyph(2);
  const GLYPH* b = font->GetGlyph(1);
  ASSERT_GE(v->FindKernPair(1), 0);
  EXPECT_EQ(v->kernValues->items[v->FindKernPair(1)], -80);
  EXPECT_EQ(v->kernValues->items[v->FindKernPair(0)], -80);
  ASSERT_EQ(b->kernGlyphs.count, 1);
  EXPECT_EQ(b->kernGlyphs.items[0], 2);
  EXPECT_EQ(b->kernValues->items[0], -70);
  ASSERT_TRUE(b->components);
  ASSERT_EQ(b->components->count, 1);
  EXPECT_EQ(b->components->items[0].glyph, 0);

  // A glyph is never made a component of itself.
  CopyCells(w, {3});
  w->chart->SelectRange(3, 3);
  AnswerDialog(0x800);
  w->OnCommand(ID_EDIT_PASTE_SPECIAL);
  EXPECT_TRUE(!font->GetGlyph(3)->components || font->GetGlyph(3)->components->count == 0);
}

// From another font the reference row is not offered, and a kept 0x800
// goes on OK.
TEST_F(PasteSpecialTest, DialogKeepsItsMaskAndDropsTheReferenceElsewhere) {
  CPasteSpecialDlg::layerMask = 0;
  {
    CPasteSpecialDlg dlg;
    dlg.EnsureInitialised();
    ASSERT_EQ(dlg.List()->count(), 12);
    for (int r = 0; r < 12; ++r) EXPECT_EQ(dlg.List()->item(r)->checkState(), Qt::Unchecked) << r;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Paste special"));
    dlg.List()->item(0)->setCheckState(Qt::Checked);
    dlg.List()->item(6)->setCheckState(Qt::Checked);
    dlg.List()->item(11)->setCheckState(Qt::Checked);
    static_cast<QDialog&>(dlg).accept();
  }
  EXPECT_EQ(CPasteSpecialDlg::layerMask, 0xC01u);
  {
    CPasteSpecialDlg dlg;
    dlg.showReference = false;
    dlg.EnsureInitialised();
    ASSERT_EQ(dlg.List()->count(), 11);
    EXPECT_EQ(dlg.List()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(dlg.List()->item(6)->checkState(), Qt::Checked);
    static_cast<QDialog&>(dlg).reject();
  }
  EXPECT_EQ(CPasteSpecialDlg::layerMask, 0xC01u);
  {
    CPasteSpecialDlg dlg;
    dlg.showReference = false;
    dlg.EnsureInitialised();
    static_cast<QDialog&>(dlg).accept();
  }
  EXPECT_EQ(CPasteSpecialDlg::layerMask, 0x401u);
  CPasteSpecialDlg::layerMask = 0;
}

}  // namespace
