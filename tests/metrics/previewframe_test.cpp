// The metrics window in the running editor on the fixture fonts: creation
// and the shared panel flag, zoom, closing fonts, drops, the text bar
// (mode buttons, sample texts, zoom box, token rewrite, single-master
// layout) and the typed values and copies.
#include "tests/metrics/previewwindow_fixture.h"

#include <QMdiArea>
#include <QSpinBox>

#include <fstream>

#include "model/glyph.h"
#include "ui/desktop/dialog.h"
#include "ui/dragwnd.h"
#include "ui/msgdlg.h"

using namespace lineviewtest;

namespace {

// A drag source of the tests: its font, the cells it offers and whether
// each is selected.
class FakeSource : public QWidget, public MessageTarget {
 public:
  int font = 0;
  std::vector<int> cells;    // cell numbers, in order
  std::vector<int32> items;  // glyph indexes (kind 3)
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    if (id == UM_GETFONT) return font;
    if (id != UM_DRAGSELECTION) return 0;
    switch (int(w)) {
      case 6: return MsgResult(cells.empty() ? items.size() : cells.size());
      case 2:
        if (!items.empty()) return items[size_t(l)];
        return cells.front();
      case 4: return cells.back();
      case 5: return std::find(cells.begin(), cells.end(), int(l)) != cells.end();
      default: return 0;
    }
  }
};

QString ViewText(FPREVIEW* w) { return w->Text(); }

// A window of a font whose view announces a changed glyph.
class FakeWindow : public QWidget, public MessageTarget {
 public:
  FONT* font = nullptr;
  QWidget* view = new QWidget(this);
  MsgResult OnMessage(uint32_t id, WParam w, LParam) override {
    return id == UM_GETFONT && w == 1 ? PtrParam(font) : 0;
  }
};

std::unique_ptr<char[]> Class(const char* text) {
  auto out = std::make_unique<char[]>(std::strlen(text) + 1);
  std::memcpy(out.get(), text, std::strlen(text) + 1);
  return out;
}

}  // namespace

TEST_F(PreviewWindowTest, CreationModesSharedPanelAndZoom) {
  // Ctrl held at the creation starts in kerning mode, otherwise metrics.
  FPREVIEW* k = OpenFixture(1, "AV", Qt::ControlModifier);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->view->mode, PREVIEWMODE_KERNING);
  EXPECT_EQ(k->view->text[0], 'A');
  FPREVIEW* w = NewWindow("AVTo");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->view->mode, PREVIEWMODE_METRICS);
  EXPECT_EQ(w->windowTitle().left(15), QStringLiteral("Preview/Metrics"));
  EXPECT_EQ(win::SendMessage(w, UM_WINDOWKIND), DOC_METRICS);
  EXPECT_EQ(win::SendMessage(w, UM_GETFONT, 0), 0);
  EXPECT_EQ(ParamPtr<FONT>(win::SendMessage(w, UM_GETFONT, 1)), g_fontList.GetFont(0));
  // The panel flag is shared: on, a new window shows one row of its bar.
  EXPECT_EQ(w->bar->height(), w->bar->MapDialogRect(0, 0, 1, 38).height());
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_PREVIEW_EXPAND_PANEL, w->view));
  EXPECT_EQ(WPREVIEW::Expanded(), 1);
  FPREVIEW* third = NewWindow("AV");
  EXPECT_EQ(third->bar->height(), third->bar->GetDlgItem(DPREVIEW::kRowLine)->y());
  EXPECT_FALSE(third->bar->GetDlgItem(DPREVIEW::kMasterList)->isVisible());
  Grab(third, "preview_window_expanded");
  // Zoom with a fixed size: integer steps.
  w->ChangePointSize(10);
  EXPECT_EQ(WPREVIEW::pointSize, 10);
  CommandRegistry::Instance().Dispatch(ID_TOOL_ZOOM_FIT, w->view);
  EXPECT_EQ(WPREVIEW::pointSize, 7);
  EXPECT_EQ(w->bar->ZoomBox()->currentText(), QStringLiteral("7"));
  CommandRegistry::Instance().Dispatch(ID_TOOL_ZOOM_IN, w->view);
  EXPECT_EQ(WPREVIEW::pointSize, 8);
  // "AUTO" in the box fits the line at 1.0; only then is 100 % checked.
  QLineEdit* zoom = w->bar->ZoomBox()->lineEdit();
  zoom->selectAll();
  QTest::keyClicks(zoom, "AUTO");
  EXPECT_EQ(WPREVIEW::pointSize, -1);
  EXPECT_EQ(w->view->zoom, 1.0);
  EXPECT_EQ(Checked(w, ID_ZOOM_100), 1);
  CommandRegistry::Instance().Dispatch(ID_TOOL_ZOOM_IN, w->view);
  EXPECT_EQ(w->view->zoom, 1.25);
  for (int id : {ID_ZOOM_6, ID_ZOOM_12, ID_ZOOM_25, ID_ZOOM_50, ID_ZOOM_75, ID_ZOOM_100, ID_ZOOM_150, ID_ZOOM_200})
    EXPECT_EQ(Checked(w, id), 0) << id;
  CommandRegistry::Instance().Dispatch(ID_ZOOM_50, w->view);
  EXPECT_EQ(w->view->zoom, 0.5);
  EXPECT_EQ(Checked(w, ID_ZOOM_50), 1);
  // "5" is clamped to the smallest size.
  zoom->selectAll();
  QTest::keyClicks(zoom, "5");
  EXPECT_EQ(WPREVIEW::pointSize, 8);
}

TEST_F(PreviewWindowTest, ClosingFontsClosesAndRenumbersWindows) {
  FPREVIEW* a = OpenFixture(1, "A");
  FPREVIEW* b = OpenFixture(1, "V");
  FPREVIEW* c = OpenFixture(2, "T");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(c->fontIndex, 2);
  QPointer<FPREVIEW> gone = b, kept = c;
  frame->CloseFont(1, true);
  QTest::qWait(20);
  QApplication::processEvents();
  EXPECT_TRUE(gone.isNull());
  ASSERT_FALSE(kept.isNull());
  EXPECT_EQ(kept->fontIndex, 1);
  EXPECT_EQ(kept->Font(), g_fontList.GetFont(1));
  // -1 closes every metrics window.
  QPointer<FPREVIEW> first = a;
  frame->SendToDocuments(UM_FONTCLOSED, WParam(-1), 0);
  QTest::qWait(20);
  QApplication::processEvents();
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(kept.isNull());
}

// A metrics window in a sub-window that has not shown yet hides and shows
// with its font as a whole: the sub-window goes, not the window inside it
// (which would leave an empty sub-window behind).
TEST_F(PreviewWindowTest, AutoHideBeforeTheFirstShowTakesTheSubWindow) {
  ASSERT_TRUE(g_options);
  const int keep = g_options->ChartAutoHide;
  g_options->ChartAutoHide = 1;
  g_fontList.AddFont(Fixture(1), nullptr);
  const int index = g_fontList.Count() - 1;
  QMdiArea area;
  area.resize(500, 300);
  area.show();
  auto* w = static_cast<FPREVIEW*>(CreateMetricsWindow(index));
  ASSERT_TRUE(w);
  QMdiSubWindow* sub = area.addSubWindow(w);
  sub->resize(400, 200);
  win::SendMessage(w, UM_COMMAND, WParam(CMD_FONTCHANGEDTO), LParam(index + 1));
  EXPECT_FALSE(w->isHidden());
  EXPECT_TRUE(sub->isHidden());
  win::SendMessage(w, UM_COMMAND, WParam(CMD_FONTCHANGEDTO), LParam(index));
  QApplication::processEvents();
  EXPECT_TRUE(sub->isVisible());
  EXPECT_TRUE(w->isVisible());
  // The shown sub-window holds the window's bar and line, not an empty frame.
  const QImage shot = area.grab().toImage();
  shot.save(TestPictureDir() + "/metrics_autohide_subwindow.png");
  const QPoint inside = w->mapTo(&area, QPoint(w->width() / 2, w->height() / 2));
  EXPECT_EQ(shot.pixelColor(inside),
            w->grab().toImage().pixelColor(w->width() / 2, w->height() / 2));
  g_options->ChartAutoHide = keep;
}

TEST_F(PreviewWindowTest, DropsBuildTheText) {
  FPREVIEW* w = OpenFixture(1, "AV");
  FONT* font = w->Font();
  // Cells 47, 65 and 92 of an encoding chart, with Ctrl: the slash and the
  // backslash twice.
  GLYPH* slash = fonttest::MakeGlyph("slash", {'/'}, 1, 300);
  fonttest::Put(*font, slash);
  GLYPH* backslash = fonttest::MakeGlyph("backslash", {'\\'}, 1, 300);
  fonttest::Put(*font, backslash);
  font->UpdateCellMap();
  FakeSource source;
  source.cells = {47, 65, 92};
  ASSERT_EQ(win::SendMessage(w, UM_DRAGQUERY, DRAGKIND_CELLS), DRAG_ACCEPT);
  EXPECT_EQ(win::SendMessage(w, UM_DRAGQUERY, DRAGKIND_STATIC), 0);
  win::SendMessage(w, UM_DRAGEND, 0, PtrParam<QWidget>(&source));
  held = Qt::ControlModifier;
  win::SendMessage(w, UM_DROP, DRAGKIND_CELLS, 0);
  held = {};
  EXPECT_EQ(ViewText(w), QStringLiteral("//A\\\\"));
  EXPECT_EQ(w->bar->BoxText(), QStringLiteral("//A\\\\"));
  EXPECT_EQ(w->view->cellCount, 3);
  // A Unicode chart gives escapes, without Ctrl appended to the text.
  font->chartMode = kChartUnicodeRange;
  font->firstCode = 0;
  font->lastCode = 0xFF;
  font->UpdateCellMap();
  source.cells.clear();
  for (int cell = 0; cell < font->chartCellCount && source.cells.size() < 2; ++cell)
    if (font->GetGlyph(font->GetCellGlyphIndex(cell)) && font->GetCellUnicode(cell) > 0)
      source.cells.push_back(cell);
  ASSERT_EQ(source.cells.size(), 2u);
  Type(w, "x");
  win::SendMessage(w, UM_DRAGEND, 0, PtrParam<QWidget>(&source));
  win::SendMessage(w, UM_DROP, DRAGKIND_CELLS, 0);
  auto hex = [](int32 u) { return QStringLiteral("%1").arg(u, 4, 16, QLatin1Char('0')).toUpper(); };
  const QString expected = QStringLiteral("x\\") + hex(font->GetCellUnicode(source.cells[0])) +
                           QStringLiteral("\\") + hex(font->GetCellUnicode(source.cells[1]));
  EXPECT_EQ(ViewText(w), expected);
  // A class: its key glyph, with Alt every member.
  font->classes.push_back(Class("_round: V T' o"));
  Type(w, "A");
  win::SendMessage(w, UM_DRAGEND, 0, PtrParam<QWidget>(&source));
  win::SendMessage(w, UM_DROP, DRAGKIND_CLASS, 0);
  EXPECT_EQ(ViewText(w), QStringLiteral("A/T"));
  win::SendMessage(w, UM_DRAGEND, 0, PtrParam<QWidget>(&source));
  held = Qt::AltModifier;
  win::SendMessage(w, UM_DROP, DRAGKIND_CLASS, 0);
  held = {};
  EXPECT_EQ(ViewText(w), QStringLiteral("A/T/V/T/o"));
  // A drop from another font's window is refused.
  source.font = 5;
  win::SendMessage(w, UM_DRAGEND, 0, PtrParam<QWidget>(&source));
  win::SendMessage(w, UM_DROP, DRAGKIND_CLASS, 0);
  EXPECT_EQ(ViewText(w), QStringLiteral("A/T/V/T/o"));
  // Without an announced source nothing happens.
  source.font = 0;
  win::SendMessage(w, UM_DROP, DRAGKIND_CLASS, 0);
  EXPECT_EQ(ViewText(w), QStringLiteral("A/T/V/T/o"));
}

TEST_F(PreviewWindowTest, TextBarButtonsSamplesAndLayout) {
  // The sample file: blank lines dropped, a long line cut to 1023.
  std::filesystem::create_directories(UserData() + "data");
  {
    std::ofstream f(UserData() + "data/preview.txt", std::ios::binary);
    f << "AV\n\n\r\nTo\n" << std::string(2000, 'o') << "\nVA\n";
  }
  FPREVIEW* w = OpenFixture(1, "AV");
  QComboBox* box = w->bar->TextBox();
  ASSERT_EQ(box->count(), 4);
  EXPECT_EQ(box->itemText(2).size(), 1023);
  // The spin steps through the list and stops at the last text.
  auto* spin = w->bar->Item<CSpinButtonCtrl>(DPREVIEW::kSampleSpin);
  for (int i = 0; i < 6; ++i) spin->Step(1);
  EXPECT_EQ(ViewText(w), QStringLiteral("VA"));
  EXPECT_EQ(spin->GetPos(), 3);
  // Mode buttons: Kerning while Metrics is down, then Kerning again.
  auto* metrics = w->bar->Item<QPushButton>(DPREVIEW::kMetricsButton);
  auto* kerning = w->bar->Item<QPushButton>(DPREVIEW::kKerningButton);
  EXPECT_TRUE(metrics->isChecked());
  QTest::mouseClick(kerning, Qt::LeftButton);
  EXPECT_EQ(w->view->mode, PREVIEWMODE_KERNING);
  EXPECT_FALSE(metrics->isChecked());
  EXPECT_TRUE(kerning->isChecked());
  QTest::mouseClick(kerning, Qt::LeftButton);
  EXPECT_EQ(w->view->mode, PREVIEWMODE_PREVIEW);
  QTest::mouseClick(metrics, Qt::LeftButton);
  EXPECT_EQ(w->view->mode, PREVIEWMODE_METRICS);
  QTest::mouseClick(metrics, Qt::LeftButton);
  EXPECT_EQ(w->view->mode, PREVIEWMODE_PREVIEW);
  // The single-master layout: the fields stand left by the master list's
  // right edge; a font of two masters moves them back.
  w->SetMode(PREVIEWMODE_KERNING, true, false);
  QWidget* pairs = w->bar->GetDlgItem(DPREVIEW::kPairs);
  const int single = pairs->x();
  EXPECT_FALSE(w->bar->GetDlgItem(DPREVIEW::kMasterList)->isVisible());
  FONT* two = nullptr;
  g_fontList.AddFont(Fixture(2), nullptr);
  two = g_fontList.GetFont(1);
  w->SetFont(two);
  EXPECT_EQ(pairs->x(), single + w->bar->shift);
  EXPECT_TRUE(w->bar->GetDlgItem(DPREVIEW::kMasterList)->isVisible());
  EXPECT_EQ(w->bar->MasterCount(), 2);
  w->SetFont(g_fontList.GetFont(0));
  EXPECT_EQ(pairs->x(), single);
  w->SetFont(g_fontList.GetFont(0));
  EXPECT_EQ(pairs->x(), single);
  Grab(w, "preview_window_kerning_bar");
}

TEST_F(PreviewWindowTest, ReplacedGlyphRewritesItsToken) {
  FPREVIEW* w = OpenFixture(1, "A/ac o");
  FONT* font = w->Font();
  w->view->Select(1);
  ASSERT_EQ(w->view->cells[1].glyph, Index(font, "ac"));
  // The blank that ended the name goes with it: three letters, no blank.
  w->view->ReplaceGlyph(Index(font, "V"));
  EXPECT_EQ(w->bar->BoxText(), QStringLiteral("AVo"));
  EXPECT_EQ(ViewText(w), QStringLiteral("AVo"));
  // A glyph without a code below 128 is written by name and a blank.
  w->view->ReplaceGlyph(Index(font, "Aacute"));
  EXPECT_EQ(w->bar->BoxText(), QStringLiteral("A/Aacute o"));
}

TEST_F(PreviewWindowTest, TypedSidebearingsWidthsAndKerning) {
  FPREVIEW* w = OpenFixture(1, "A Aacute");
  FONT* font = w->Font();
  GLYPH* a = font->GetGlyph(Index(font, "A"));
  GLYPH* composite = font->GetGlyph(Index(font, "Aacute"));
  w->view->Select(0);
  ASSERT_EQ(w->bar->left, 10);
  ASSERT_EQ(w->bar->right, 10);
  SRECT before;
  composite->GetBounds(0, &before, font->glyphs.get(), 0.0);
  // Left sidebearing 20 larger: the outline and the advance move, the right
  // sidebearing stays, the composite keeps its look.
  SetField(w, DPREVIEW::kLeft, 30);
  EXPECT_EQ(a->Metrics(0).x, 620);
  EXPECT_EQ(w->bar->advanceWidth, 620);
  EXPECT_EQ(Field(w, DPREVIEW::kWidth)->text(), QStringLiteral("620"));
  SRECT box;
  a->GetBounds(0, &box, font->glyphs.get(), 0.0);
  EXPECT_EQ(box.xmin, 30);
  EXPECT_EQ(620 - box.xmax, 10);
  SRECT after;
  composite->GetBounds(0, &after, font->glyphs.get(), 0.0);
  EXPECT_EQ(after.xmin, before.xmin);
  EXPECT_TRUE(font->modified);
  // Right sidebearing -10 from 10... from 30: the advance shrinks by 40.
  SetField(w, DPREVIEW::kRight, 30);
  EXPECT_EQ(a->Metrics(0).x, 640);
  SetField(w, DPREVIEW::kRight, -10);
  EXPECT_EQ(a->Metrics(0).x, 600);
  EXPECT_EQ(w->view->cells[0].rsb, -10);
  // Width 0 of a glyph without outline: no sidebearing touched.
  Type(w, "A space");
  w->view->Select(1);
  ASSERT_EQ(w->view->cells[1].lsb, kNotMeasured);
  EXPECT_FALSE(Field(w, DPREVIEW::kLeft)->isEnabled());
  SetField(w, DPREVIEW::kWidth, 0);
  EXPECT_EQ(font->GetGlyph(Index(font, "space"))->Metrics(0).x, 0);
  EXPECT_EQ(w->view->cells[1].rsb, kNotMeasured);
  // Undo through the window: the advance is back.
  CommandRegistry::Instance().Dispatch(ID_EDIT_UNDO, w->view);
  EXPECT_EQ(font->GetGlyph(Index(font, "space"))->Metrics(0).x, 250);
  // A glyph changed in another window of the font: the line follows.
  FakeWindow other;
  other.font = font;
  font->GetGlyph(Index(font, "space"))->Metrics(0).x = 300;
  SendToMainWindow(UM_GLYPHCHANGED, WParam(Index(font, "space")), PtrParam<QWidget>(other.view));
  EXPECT_EQ(w->view->cells[1].advance, 300);
  EXPECT_EQ(Field(w, DPREVIEW::kWidth)->text(), QStringLiteral("300"));
  // Kerning 0 removes the pair of a one-master font.
  Type(w, "AV");
  w->SetMode(PREVIEWMODE_KERNING, true, false);
  w->view->Select(0);
  EXPECT_EQ(w->bar->kerning, -80);
  EXPECT_EQ(Field(w, DPREVIEW::kKerning)->text(), QStringLiteral("-80"));
  SetField(w, DPREVIEW::kKerning, 0);
  EXPECT_LT(a->FindKernPair(Index(font, "V")), 0);
  EXPECT_EQ(w->bar->pairCount, 2u);
}

TEST_F(PreviewWindowTest, KerningOfTwoMastersAndReferences) {
  FPREVIEW* w = OpenFixture(2, "AV", Qt::ControlModifier);
  FONT* font = w->Font();
  GLYPH* a = font->GetGlyph(Index(font, "A"));
  w->view->Select(0);
  SetField(w, DPREVIEW::kKerning, 0);
  const int p = a->FindKernPair(Index(font, "V"));
  ASSERT_GE(p, 0);
  const int16* row = a->kernValues->items + size_t(p) * a->kernValues->width;
  EXPECT_EQ(row[0], 0);
  EXPECT_EQ(row[1], -40);
  // "=o" in the value editor: the left sidebearing of o, from its bounds or
  // at the measurement line.
  w->SetMode(PREVIEWMODE_METRICS, true, false);
  w->view->Select(1);
  w->view->editor->setText(QStringLiteral("=o"));
  w->view->editor->value = 0;
  win::SendMessage(w, UM_COMMAND, CMD_METRICSVALUE, QUANTITY_LEFT);
  EXPECT_EQ(w->view->cells[1].lsb, 40);
  GLYPH* v = font->GetGlyph(Index(font, "V"));
  SRECT box;
  v->GetBounds(0, &box, font->glyphs.get(), 0.0);
  EXPECT_EQ(box.xmin, 40);
  // A triangle whose extent at the measurement height differs from its
  // bounds.
  GLYPH* tri = fonttest::MakeGlyph("tri", {}, 2, 600);
  auto add = [&](uint16 type, int x, int y) {
    alignas(4) uint8 buf[kMaxNodeBytes] = {};
    NODE* n = reinterpret_cast<NODE*>(buf);
    n->header = type;
    for (int m = 0; m < 2; ++m) n->Point(0, m, 2) = SPOINT(int16(x), int16(y));
    tri->AppendNodeRecord(n);
  };
  add(nMOVE, 0, 0), add(nLINE, 300, 600), add(nLINE, 600, 0);
  fonttest::Put(*font, tri);
  font->measureDistance = 300;
  w->view->measureLine = 1;
  w->view->editor->setText(QStringLiteral("=tri"));
  win::SendMessage(w, UM_COMMAND, CMD_METRICSVALUE, QUANTITY_LEFT);
  v->GetBounds(0, &box, font->glyphs.get(), 0.0);
  EXPECT_EQ(box.xmin, 150);
  // A name the font lacks changes nothing; "=" on kerning neither.
  w->view->editor->setText(QStringLiteral("=nothere"));
  win::SendMessage(w, UM_COMMAND, CMD_METRICSVALUE, QUANTITY_LEFT);
  v->GetBounds(0, &box, font->glyphs.get(), 0.0);
  EXPECT_EQ(box.xmin, 150);
}

TEST_F(PreviewWindowTest, CopiesToCompositesAndToTheClass) {
  FPREVIEW* w = OpenFixture(1, "A");
  FONT* font = w->Font();
  GLYPH* composite = font->GetGlyph(Index(font, "Aacute"));
  composite->components->items[0].shift[0].x = 12;
  w->view->Select(0);
  ASSERT_EQ(w->view->secondClasses.count, 1);
  WhenModal([](QWidget* d) {
    auto* m = dynamic_cast<CMsgDlg*>(d);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->messageText()->text().contains(QStringLiteral("glyph A to 1 composite")));
    m->buttonOk()->click();
  });
  CommandRegistry::Instance().Dispatch(ID_PREVIEW_COPY_TO_COMPOSITES, w->view);
  EXPECT_EQ(composite->components->items[0].shift[0].x, 0);
  EXPECT_EQ(composite->Metrics(0).x, 600);
  // The class: the key glyph stays, the others take A's sidebearings.
  font->classes.push_back(Class("_caps: T' A V"));
  Type(w, "V");
  w->view->Select(0);
  GLYPH* t = font->GetGlyph(Index(font, "T"));
  GLYPH* v = font->GetGlyph(Index(font, "V"));
  GLYPH* a = font->GetGlyph(Index(font, "A"));
  a->Metrics(0).x = 640;
  WhenModal([](QWidget* d) {
    auto* m = dynamic_cast<CMsgDlg*>(d);
    ASSERT_TRUE(m);
    m->check1()->setChecked(true);
    m->buttonOk()->click();
  });
  w->view->Select(-1);
  Type(w, "A");
  w->view->Select(0);
  CommandRegistry::Instance().Dispatch(ID_PREVIEW_CLASS_FIRST + int(font->classes.size()) - 1, w->view);
  SRECT box;
  v->GetBounds(0, &box, font->glyphs.get(), 0.0);
  EXPECT_EQ(box.xmin, 10);
  // Only the sidebearings: V keeps its width of outline and takes A's 50.
  EXPECT_EQ(v->Metrics(0).x - box.xmax, 50);
  t->GetBounds(0, &box, font->glyphs.get(), 0.0);
  EXPECT_EQ(box.xmin, 30);
  EXPECT_EQ(t->Metrics(0).x, 500);
}
