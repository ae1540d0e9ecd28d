// The font window's notes and mouse actions inside the real main window:
// the note icon's hit box, the note popup (where it opens, view-only on the
// right button, editing on a double click), the order of the change
// messages and the undo snapshot, the double click that opens glyphs, the
// context menu 418 and the hidden menu 422, Create Glyphs, Deselect, and
// printing the chart to PDF.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <tuple>

#include "app/application.h"
#include "ui/commandids.h"
#include "app/fmain.h"
#include "ui/printchart.h"
#include "app/test_app.h"
#include "dialogs/notedlg.h"
#include "dialogs/printmodedlg.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "model/font.h"
#include "session/fontlist.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/undostore.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/desktop/profile_qt.h"
#include "support/process.h"
#include "support/mainwindow_fixture.h"
#include "support/system_files.h"
#include "support/scoped_hooks.h"

namespace {

// Stands in as the main window: notes every message and passes it on.
class MessageSpy : public QWidget, public MessageTarget {
 public:
  explicit MessageSpy(FMAIN* real) : real_(real) {}
  struct Sent {
    uint32_t id;
    WParam w;
    LParam l;
  };
  std::vector<Sent> log;
  // What the glyph's note was when each UM_GLYPHCHANGING arrived.
  std::function<void(const Sent&)> onMessage;
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    log.push_back({id, w, l});
    if (onMessage) onMessage(log.back());
    return real_->OnMessage(id, w, l);
  }
  std::vector<uint32_t> Ids(std::initializer_list<uint32_t> only) const {
    std::vector<uint32_t> out;
    for (const Sent& s : log)
      for (uint32_t k : only)
        if (s.id == k) out.push_back(s.id);
    return out;
  }

 private:
  FMAIN* real_;
};

// Answers the next note popup: notes how it was asked for, then types the
// text (when given) and confirms, or cancels.
struct NoteAnswer {
  bool seen = false;
  bool viewOnly = false;
  QPoint position;
  QString shownNote;
  QString typed;
  bool replace = false;
  bool confirm = true;
  ~NoteAnswer() { delete timer_; }
  void Arm() {
    auto* timer = new QTimer;
    timer_ = timer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [this, timer] {
      auto* dlg = dynamic_cast<CNoteDlg*>(QApplication::activeModalWidget());
      if (!dlg) return;
      timer->stop();
      timer->deleteLater();
      seen = true;
      viewOnly = dlg->viewOnly;
      position = CNoteDlg::popupPosition;
      shownNote = dlg->Edit()->toPlainText();
      if (replace) dlg->Edit()->setPlainText(typed);
      if (confirm)
        dlg->accept();
      else
        dlg->reject();
    });
    timer->start();
  }
  QPointer<QTimer> timer_;
};

class FontChartNotesTest : public MainWindowFixture {
 protected:
  ScopedHooks hooks;
  void SetUp() override {
    StartMainWindow();
    if (HasFatalFailure()) return;
    w = Open(sysfiles::kDejaVuSans);
    ASSERT_TRUE(w);
    chart = w->chart;
    font = w->Font();
    ASSERT_TRUE(chart && font);
    g_options->ChartShowNotes = 1;
    g_options->ChartDoubleClick = 1;
    spy = std::make_unique<MessageSpy>(frame);
    SetMainWindow(spy.get());
  }
  void TearDown() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    // The keys the tests held are let go (the next start would see Ctrl).
    if (chart) QTest::mouseMove(chart, QPoint(1, 1));
    SetMainWindow(frame);
    spy.reset();
    hooks->print.dialog = nullptr;
    StopMainWindow();
  }
  // The note icon box of a cell (inclusive bounds).
  GRECT IconBox(int cell) {
    GRECT r = chart->GetCellRect(cell);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    return {r.right - 10, r.top, r.right, r.top + chart->captionHeight + 10};
  }
  GLYPH* CellGlyph(int cell) { return font->GetCellGlyph(cell); }
  bool Enabled(int id) { return MainWindowFixture::Enabled(w, id); }
  QMenu* ShownPopup() {
    QApplication::processEvents();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  static QStringList Texts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) out << a->text();
    return out;
  }

  FCHART* w = nullptr;
  CFontChart* chart = nullptr;
  FONT* font = nullptr;
  std::unique_ptr<MessageSpy> spy;
};

constexpr int kA = 65;  // the cell of "A" in the Names mode

TEST_F(FontChartNotesTest, TheIconBoxIsHitToItsBorderAndNotOnePixelOutside) {
  ASSERT_TRUE(CellGlyph(kA));
  CellGlyph(kA)->SetNote("apex");
  chart->EnsureVisible(kA, kA);
  QApplication::processEvents();
  const GRECT box = IconBox(kA);
  const int g = font->GetCellGlyphIndex(kA);
  struct Case {
    int x, y;
    int hit;
  };
  const Case cases[] = {
      {box.left, box.top, g},       {box.right, box.bottom, g},   {box.left, box.bottom, g},
      {box.left - 1, box.top, -1},  {box.left, box.bottom + 1, -1}, {box.right + 1, box.top, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    GPOINT p{c.x, c.y};
    EXPECT_EQ(chart->NoteHitTest(&p), c.hit);
    if (c.hit >= 0)
      EXPECT_EQ(p, (GPOINT{box.right, box.bottom}));
    else
      EXPECT_EQ(p, (GPOINT{c.x, c.y}));
  }
  // A glyph without a note has no icon to hit; with the notes hidden none
  // has.
  GPOINT b{IconBox(kA + 1).left, IconBox(kA + 1).top};
  EXPECT_EQ(chart->NoteHitTest(&b), -1);
  g_options->ChartShowNotes = 0;
  GPOINT p{box.left, box.top};
  EXPECT_EQ(chart->NoteHitTest(&p), -1);
  g_options->ChartShowNotes = 1;
  chart->RefreshCell(kA);
  QApplication::processEvents();
  QImage image = w->grab().toImage();
  image.save(TestPictureDir() + "/fontchart_note_icon.png");
}

TEST_F(FontChartNotesTest, DoubleClickOnTheIconEditsTheNoteBeforeTheChangeMessages) {
  GLYPH* a = CellGlyph(kA);
  ASSERT_TRUE(a);
  a->SetNote("old text");
  chart->EnsureVisible(kA, kA);
  QApplication::processEvents();
  const int g = font->GetCellGlyphIndex(kA);
  const GRECT box = IconBox(kA);
  // Even with double clicks turned off.
  g_options->ChartDoubleClick = 0;
  QString noteAtChanging;
  spy->onMessage = [&](const MessageSpy::Sent& s) {
    if (s.id == UM_GLYPHCHANGING) noteAtChanging = QString::fromLatin1(font->GetGlyph(g)->note.get());
  };
  NoteAnswer answer;
  answer.replace = true;
  answer.typed = QStringLiteral("new text");
  answer.Arm();
  QCursor::setPos(chart->mapToGlobal(QPoint(box.left, box.top)));
  QTest::mouseDClick(chart, Qt::LeftButton, {}, QPoint(box.left, box.top));
  ASSERT_TRUE(answer.seen);
  EXPECT_FALSE(answer.viewOnly);
  EXPECT_EQ(answer.shownNote, QStringLiteral("old text"));
  EXPECT_STREQ(a->note.get(), "new text");
  // The undo snapshot holds the old note: the change message came first.
  EXPECT_EQ(spy->Ids({UM_GLYPHCHANGING, UM_FONTCHANGED, UM_OPENGLYPH}),
            (std::vector<uint32_t>{UM_GLYPHCHANGING, UM_FONTCHANGED}));
  EXPECT_EQ(noteAtChanging, QStringLiteral("old text"));
  const int32 entry = font->undo->FindLast(g);
  ASSERT_GE(entry, 0);
  std::unique_ptr<GLYPH> before(ReadGlyphSnapshot(font->undo->entries[entry].data.get(),
                                                  font->undo->entries[entry].size));
  ASSERT_TRUE(before);
  EXPECT_STREQ(before->note.get(), "old text");
  EXPECT_EQ(font->modified, 1);
}

TEST_F(FontChartNotesTest, ConfirmingAnUnchangedNoteStillStoresItAndCancelChangesNothing) {
  const int g = font->GetCellGlyphIndex(kA);
  font->GetGlyph(g)->SetNote("same");
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    spy->log.clear();
    NoteAnswer answer;
    answer.confirm = confirm;
    answer.Arm();
    chart->EditNote(g, false);
    ASSERT_TRUE(answer.seen);
    EXPECT_STREQ(font->GetGlyph(g)->note.get(), "same");
    EXPECT_EQ(spy->Ids({UM_GLYPHCHANGING, UM_FONTCHANGED}),
              confirm ? (std::vector<uint32_t>{UM_GLYPHCHANGING, UM_FONTCHANGED})
                      : std::vector<uint32_t>{});
  }
  // Nothing for a glyph that does not exist.
  NoteAnswer none;
  none.Arm();
  chart->EditNote(font->GlyphCount(), false);
  chart->EditNote(-1, false);
  QApplication::processEvents();
  EXPECT_FALSE(none.seen);
}

TEST_F(FontChartNotesTest, ThePopupOpensAtTheIconWhenTheCursorIsNearElseAtTheCursor) {
  const int g = font->GetCellGlyphIndex(kA);
  font->GetGlyph(g)->SetNote("n");
  chart->EnsureVisible(kA, kA);
  QApplication::processEvents();
  GRECT r = chart->GetCellRect(kA);
  r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  const QPoint icon =
      chart->mapToGlobal(QPoint(r.right, r.top + 10 + (chart->captionsShown ? chart->captionHeight : 0)));
  struct Case {
    QPoint cursor;
    QPoint expected;
  };
  const Case cases[] = {
      {icon + QPoint(30, -30), icon},
      {icon + QPoint(-29, 12), icon},
      {icon + QPoint(31, 0), icon + QPoint(31, 0)},
      {icon + QPoint(0, -31), icon + QPoint(0, -31)},
  };
  for (const Case& c : cases) {
    QCursor::setPos(c.cursor);
    if (QCursor::pos() != c.cursor) GTEST_SKIP() << "the platform does not move the cursor";
    NoteAnswer answer;
    answer.confirm = false;
    answer.Arm();
    chart->EditNote(g, true);
    ASSERT_TRUE(answer.seen);
    EXPECT_TRUE(answer.viewOnly);
    EXPECT_EQ(answer.position, c.expected) << c.cursor.x() << "," << c.cursor.y();
  }
}

TEST_F(FontChartNotesTest, DoubleClickOpensGlyphsOrCreatesThem) {
  chart->EnsureVisible(kA, kA);
  QApplication::processEvents();
  const GRECT box = IconBox(kA);
  // With notes hidden, a double click where the icon would be opens the
  // glyph through the frame.
  font->GetCellGlyph(kA)->SetNote("hidden");
  g_options->ChartShowNotes = 0;
  NoteAnswer none;
  none.Arm();
  QTest::mouseDClick(chart, Qt::LeftButton, {}, QPoint(box.left, box.top));
  EXPECT_FALSE(none.seen);
  ASSERT_EQ(spy->Ids({UM_OPENGLYPH}).size(), 1u);
  // The glyph window that opens sends its own notices after the request.
  const auto open = *std::find_if(spy->log.begin(), spy->log.end(),
                                  [](const auto& m) { return m.id == UM_OPENGLYPH; });
  EXPECT_EQ(open.id, UM_OPENGLYPH);
  EXPECT_EQ(int(open.w), font->GetCellGlyphIndex(kA));
  EXPECT_EQ(int(open.l), w->fontIndex);
  // Ctrl asks for a new glyph window.
  spy->log.clear();
  const GRECT cell = chart->GetCellRect(kA);
  const QPoint mid((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  QTest::mouseDClick(chart, Qt::LeftButton, Qt::ControlModifier, mid);
  EXPECT_EQ(spy->Ids({UM_OPENGLYPH, UM_OPENGLYPHWINDOW}), (std::vector<uint32_t>{UM_OPENGLYPHWINDOW}));
  // An empty cell gets its glyph, Ctrl or not.
  int empty = -1;
  for (int c = 0; c < 256 && empty < 0; ++c)
    if (!font->GetCellGlyph(c) && font->GetCellName(c) && *font->GetCellName(c) != "***") empty = c;
  ASSERT_GE(empty, 0);
  chart->EnsureVisible(empty, empty);
  QApplication::processEvents();
  const GRECT e = chart->GetCellRect(empty);
  const int before = font->GlyphCount();
  QTest::mouseDClick(chart, Qt::LeftButton, Qt::ControlModifier,
                     QPoint((e.left + e.right) / 2, (e.top + e.bottom) / 2));
  EXPECT_EQ(font->GlyphCount(), before + 1);
  EXPECT_TRUE(font->GetCellGlyph(empty));
}

TEST_F(FontChartNotesTest, RightButtonShowsTheNoteTheMenuOrNothing) {
  chart->EnsureVisible(kA, kA);
  QApplication::processEvents();
  const GRECT cellB = chart->GetCellRect(kA + 1);
  const QPoint inB((cellB.left + cellB.right) / 2, (cellB.top + cellB.bottom) / 2);
  // Nothing selected, no note: no menu.
  chart->ClearSelection();
  QTest::mousePress(chart, Qt::RightButton, {}, inB);
  EXPECT_EQ(ShownPopup(), nullptr);
  // A note icon shows its note, view-only.
  font->GetCellGlyph(kA)->SetNote("look");
  const GRECT box = IconBox(kA);
  NoteAnswer answer;
  answer.confirm = false;
  answer.Arm();
  QTest::mousePress(chart, Qt::RightButton, {}, QPoint(box.left, box.top));
  ASSERT_TRUE(answer.seen);
  EXPECT_TRUE(answer.viewOnly);
  EXPECT_EQ(answer.shownNote, QStringLiteral("look"));
  // With a selection: menu 418.
  chart->GoToCell(kA + 1);
  QTest::mousePress(chart, Qt::RightButton, {}, inB);
  QMenu* menu = ShownPopup();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(Texts(menu).contains(QStringLiteral("More")));
  EXPECT_TRUE(Texts(menu).contains(QStringLiteral("Sort glyphs")));
  menu->close();
  // Ctrl, Shift and Alt: the hidden Font Special menu.
  QTest::mousePress(chart, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, inB);
  menu = ShownPopup();
  ASSERT_TRUE(menu);
  EXPECT_EQ(Texts(menu), (QStringList{QStringLiteral("Generate Template Font"),
                                      QStringLiteral("Expand Names File")}));
  menu->close();
  // Behind the setting that asks for the right-hand keys, the left-hand
  // ones open nothing; the right-hand ones (as the keyboard names them) do.
  FontSpecialMenuKeys() = FontSpecialMenuRule::kRightHandKeys;
  auto rightHand = [&](QEvent::Type type, int key, quint32 keysym) {
    QKeyEvent e(type, key, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, 0, keysym, 0);
    QApplication::sendEvent(chart, &e);
  };
  NoteAnswer leftHand;
  leftHand.confirm = false;
  leftHand.Arm();
  QTest::mousePress(chart, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, inB);
  EXPECT_EQ(ShownPopup(), nullptr);
  EXPECT_TRUE(leftHand.seen);  // Ctrl held: the current glyph's note
  rightHand(QEvent::KeyPress, Qt::Key_Control, 0xFFE4);
  rightHand(QEvent::KeyPress, Qt::Key_Shift, 0xFFE2);
  QTest::mousePress(chart, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, inB);
  menu = ShownPopup();
  ASSERT_TRUE(menu);
  EXPECT_EQ(Texts(menu).size(), 2);
  menu->close();
  rightHand(QEvent::KeyRelease, Qt::Key_Control, 0xFFE4);
  rightHand(QEvent::KeyRelease, Qt::Key_Shift, 0xFFE2);
  FontSpecialMenuKeys() = FontSpecialMenuRule::kCtrlShiftAlt;
  // Ctrl alone edits the current glyph's note.
  NoteAnswer edit;
  edit.confirm = false;
  edit.Arm();
  QTest::mousePress(chart, Qt::RightButton, Qt::ControlModifier, inB);
  ASSERT_TRUE(edit.seen);
  EXPECT_FALSE(edit.viewOnly);
  EXPECT_EQ(ShownPopup(), nullptr);
}

TEST_F(FontChartNotesTest, CreateGlyphsFillsOnlyTheEmptySelectedCellsAndDeselectKeepsTheCurrent) {
  std::vector<int> empties;
  for (int c = 128; c < 256 && empties.size() < 2; ++c)
    if (!font->GetCellGlyph(c)) empties.push_back(c);
  ASSERT_EQ(empties.size(), 2u);
  chart->SelectRange(kA, kA + 2);
  EXPECT_FALSE(Enabled(ID_FONT_CREATE_CHARACTERS));
  for (int c : empties) chart->SetSelected(c, true);
  EXPECT_TRUE(Enabled(ID_FONT_CREATE_CHARACTERS));
  const int glyphs = font->GlyphCount();
  GLYPH* a = font->GetCellGlyph(kA);
  w->OnCommand(ID_FONT_CREATE_CHARACTERS);
  EXPECT_EQ(font->GlyphCount(), glyphs + 2);
  for (int c : empties) EXPECT_TRUE(font->GetCellGlyph(c)) << c;
  EXPECT_EQ(font->GetCellGlyph(kA), a);
  EXPECT_FALSE(Enabled(ID_FONT_CREATE_CHARACTERS));
  // Deselect: only the current cell stays selected.
  EXPECT_TRUE(Enabled(ID_EDIT_DESELECT));
  chart->GoToCell(kA + 1);
  chart->SelectRange(kA, kA + 3);
  chart->current = kA + 1;
  w->OnCommand(ID_EDIT_DESELECT);
  EXPECT_EQ(chart->CountSelected(), 1);
  EXPECT_TRUE(chart->IsSelected(kA + 1));
  // Add Note needs a glyph in the current cell.
  EXPECT_TRUE(Enabled(ID_FONT_ADD_NOTE));
  chart->current = -1;
  w->OnCommand(ID_FONT_DESELECT_GLYPHS);
  EXPECT_EQ(chart->CountSelected(), 0);
  EXPECT_FALSE(Enabled(ID_FONT_DESELECT_GLYPHS));
  EXPECT_FALSE(Enabled(ID_FONT_ADD_NOTE));
}

TEST_F(FontChartNotesTest, PrintSendsTheChartToThePrinter) {
  QTemporaryDir out;
  const QString pdf = out.filePath("chart.pdf");
  hooks->print.dialog = [pdf](QPrinter* p, QWidget*, bool, int, int, int* from, int* to) {
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(pdf);
    *from = *to = 1;
    return true;
  };
  CPrintModeDlg::printMode = 1;
  QTimer::singleShot(0, [] {
    if (auto* dlg = dynamic_cast<CPrintModeDlg*>(QApplication::activeModalWidget())) {
      if (auto* b = dlg->Item<QRadioButton>(1473)) b->setChecked(true);
      static_cast<QDialog*>(dlg)->accept();
    }
  });
  ASSERT_TRUE(Enabled(ID_FILE_PRINT));
  w->OnCommand(ID_FILE_PRINT);
  EXPECT_EQ(CPrintModeDlg::printMode, 0);
  testproc::RESULT text = testproc::Run({sysfiles::kPdfToText, pdf.toStdString(), "-"});
  ASSERT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("KORVANE FONT PRINTOUT"), std::string::npos);
  EXPECT_NE(text.out.find("DejaVu Sans"), std::string::npos);
}

}  // namespace

