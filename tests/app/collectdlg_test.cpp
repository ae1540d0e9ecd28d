// The Collection panel in the real main window, and the three docked panels
// tried as a user would: cells dragged onto the Collection with the mouse, a
// label renamed with F2, a class added and edited, a font group closed from
// the Fonts panel's context menu.
#include "app/collectdlg.h"

#include <QContextMenuEvent>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScreen>
#include <QToolButton>

#include "app/classesdlg.h"
#include "app/fontsdlg.h"
#include "dialogs/renamequestion.h"
#include "fontwindow/fontchart.h"
#include "model/glyph.h"
#include "model/undostore.h"
#include "outline/transform.h"
#include "platform/commandids.h"
#include "platform/panelstate.h"
#include "support/mainwindow_fixture.h"
#include "support/system_files.h"
#include "tests/support/scoped_hooks.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"

namespace {

class CollectionTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    // The pointer finds windows only on the screen: the main window on its
    // left part, the Collection/Classes bar floating beside it.
    EnsureTestApp();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    StartMainWindow(QSize(screen.width() * 2 / 3, screen.height() - 40));
    frame->move(screen.topLeft());
    bar = CollectionPanel();
    ASSERT_TRUE(bar);
    bar->setFloating(true);
    bar->show();
    bar->setGeometry(screen.left() + screen.width() * 2 / 3 + 8, screen.top() + 20, screen.width() / 3 - 16,
                     screen.height() / 2);
    hooks_->panels.modifiers = [this] { return modifiers; };
    QApplication::processEvents();
  }
  void TearDown() override {
    StopMainWindow();
  }
  static QPoint CellCentre(CFontChart* chart, int cell) {
    const GRECT r = chart->GetCellRect(cell);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // The cells selected by a click and a Shift click.
  static void SelectCells(FCHART* w, int first, int last) {
    w->chart->EnsureVisible(first, last);
    QApplication::processEvents();
    QTest::mouseClick(w->chart, Qt::LeftButton, Qt::NoModifier, CellCentre(w->chart, first));
    QTest::mouseClick(w->chart, Qt::LeftButton, Qt::ShiftModifier, CellCentre(w->chart, last));
  }
  // Presses on a selected cell and releases over the Collection's list.
  void DragCellsToList(FCHART* w, int grabCell) {
    CFontChart* source = w->chart;
    QWidget* vp = bar->Collection()->List()->CurrentView()->viewport();
    const QPoint press = CellCentre(source, grabCell);
    const QPoint end = source->mapFromGlobal(vp->mapToGlobal(QPoint(vp->width() / 2, vp->height() / 2)));
    QTest::mousePress(source, Qt::LeftButton, Qt::NoModifier, press);
    for (int step = 1; step <= 8; step++) {
      QTest::mouseEvent(QTest::MouseMove, source, Qt::NoButton, Qt::NoModifier, press + (end - press) * step / 8);
      QApplication::processEvents();
    }
    ASSERT_TRUE(source->IsDragging());
    QTest::mouseRelease(source, Qt::LeftButton, Qt::NoModifier, end);
    QApplication::processEvents();
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    CCollectListCtrl* list = bar->Collection()->List();
    for (int r = 0; r < list->ItemCount(); ++r) out.push_back(list->ItemText(r, 0).toStdString());
    return out;
  }
  static int32 Glyph(const FONT* font, const char* name) {
    int32 g = -1;
    font->FindGlyph(name, &g, false);
    return g;
  }
  void Collect(FONT* font, std::initializer_list<const char*> names) {
    for (const char* n : names) win::SendMessage(bar->Collection(), UM_COMMAND, CMD_LIST_ADDGLYPH, Glyph(font, n));
  }
  bool Run(CPanelDlg* panel, int id) {
    return CommandRegistry::Instance().Dispatch(id, panel, RouteScope::OriginOnly);
  }

  CCollectFrame* bar = nullptr;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  ScopedHooks hooks_;
};

TEST_F(CollectionTest, TriedAsAUser) {
  const std::string urw = sysfiles::kNimbusSansPfb;
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  ASSERT_TRUE(Open("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
  FCHART* urwWindow = Open(urw.c_str());
  ASSERT_TRUE(urwWindow);
  FONT* urwFont = g_fontList.CurrentFont();
  ASSERT_EQ(g_fontList.Count(), 3);
  bar->SelectTab(0);
  frame->MdiClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(urwWindow->SubWindow()));
  urwWindow->SubWindow()->showMaximized();
  QApplication::processEvents();
  ASSERT_EQ(bar->Collection()->Font(), urwFont);

  // Three cells dragged onto the Collection give three rows; again, none.
  SelectCells(urwWindow, 'A', 'C');
  ASSERT_EQ(urwWindow->chart->CountSelected(), 3);
  DragCellsToList(urwWindow, 'B');
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", "C"}));
  ASSERT_EQ(urwFont->collection.count, 3);
  DragCellsToList(urwWindow, 'A');
  EXPECT_EQ(urwFont->collection.count, 3);
  EXPECT_TRUE(bar->Collection()->List()->HasPicture(0));

  // F2 on a row, typing a name and Enter ask the rename question; Yes
  // renames the glyph in the font.
  CCollectListCtrl* list = bar->Collection()->List();
  QAbstractItemView* view = list->CurrentView();
  list->SelectRow(1);
  view->setFocus();
  QTest::keyClick(view, Qt::Key_F2);
  QApplication::processEvents();
  auto* editor = view->viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->text().toStdString(), "B");
  editor->selectAll();
  QTest::keyClicks(editor, "Bee");
  QString asked;
  WhenModal([&asked](QWidget* w) {
    auto* q = dynamic_cast<CRenameQuestion*>(w);
    if (!q) return;
    asked = q->GetDlgItemText(CRenameQuestion::kOldNameId) + " -> " +
            q->GetDlgItemText(CRenameQuestion::kNewNameId);
    QTest::mouseClick(FindControlAs<QAbstractButton>(w, 1), Qt::LeftButton);
  });
  QTest::keyClick(editor, Qt::Key_Return);
  for (int i = 0; i < 50 && asked.isEmpty(); ++i) QTest::qWait(10);
  QApplication::processEvents();
  EXPECT_EQ(asked.toStdString(), "B -> Bee");
  EXPECT_STREQ(urwFont->GetGlyph(urwFont->collection.items[1])->GetName(), "Bee");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "Bee", "C"}));
  list->SetView(CCollectListCtrl::kReportView);
  Grab(bar, "panels_collection_details");
  list->SetView(CCollectListCtrl::kIconView);
  Grab(bar, "panels_collection_icons");

  // A class added and edited on the Classes tab.
  bar->SelectTab(1);
  CClassDlg* classes = bar->Classes();
  auto* add = FindControlAs<QToolButton>(classes, 2107);
  ASSERT_TRUE(add);
  QTest::mouseClick(add, Qt::LeftButton);
  ASSERT_EQ(urwFont->classes.size(), 1u);
  EXPECT_STREQ(urwFont->classes[0].get(), "class1: ");
  classes->TextBox()->setFocus();
  classes->TextBox()->selectAll();
  QTest::keyClicks(classes->TextBox(), "_O: O' Q C G");
  QTest::keyClick(classes->TextBox(), Qt::Key_Return);
  EXPECT_STREQ(urwFont->classes[0].get(), "_O: O' Q C G");
  EXPECT_EQ(classes->CountText().toStdString(), "4 glyphs in this kerning class");
  Grab(bar, "panels_classes");

  // The DejaVu group closed from the Fonts panel's context menu: the URW
  // font stays, current at its new index.
  CFontsDlg* fonts = FontsPanel();
  ASSERT_TRUE(fonts);
  QTreeWidget* tree = fonts->Tree();
  auto found = tree->findItems(QStringLiteral("DejaVu Sans"), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  ASSERT_EQ(found.front()->childCount(), 2);
  Grab(frame->DockBarById(ID_BAR_FONTS), "panels_fonts_before");
  const QPoint at = tree->visualItemRect(found.front()).center();
  bool closed = false;
  QTimer::singleShot(0, [&closed] {
    QMenu* menu = WaitPopup();
    if (!menu) return;
    for (QAction* a : menu->actions())
      if (a->text() == QLatin1String("Close")) {
        closed = true;
        a->trigger();
      }
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
  QApplication::sendEvent(tree->viewport(), &event);
  QApplication::processEvents();
  EXPECT_TRUE(closed);
  ASSERT_EQ(g_fontList.Count(), 1);
  EXPECT_EQ(g_fontList.GetFont(0), urwFont);
  EXPECT_EQ(g_fontList.current, 0);
  EXPECT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(fonts->GetSelectedFont(), 0);
  Grab(frame->DockBarById(ID_BAR_FONTS), "panels_fonts_after");
  Grab(frame, "panels_main_window");
}

TEST_F(CollectionTest, CommandsSortingRenamingAndChanges) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = g_fontList.CurrentFont();
  bar->SelectTab(0);
  QApplication::processEvents();
  CCollectDlg* panel = bar->Collection();
  CCollectListCtrl* list = panel->List();
  ASSERT_EQ(panel->Font(), font);
  // "space" has no outline; ".notdef" no Unicode value.
  Collect(font, {"l", "W", ".notdef", "space", "o"});
  ASSERT_EQ(list->ItemCount(), 5);

  // By Unicode: glyphs without values last. By "-->": right sidebearings,
  // empty outlines after all others.
  list->SortItems(font, CCollectListCtrl::kUnicode);
  EXPECT_EQ(list->ItemText(4, 0).toStdString(), ".notdef");
  EXPECT_EQ(list->ItemText(0, 0).toStdString(), "space");
  list->SortItems(font, CCollectListCtrl::kRight);
  std::vector<int> rsb;
  for (int r = 0; r < 4; ++r) rsb.push_back(MeasureGlyph(font->GetGlyph(list->GlyphOf(r))).right);
  EXPECT_TRUE(std::is_sorted(rsb.begin(), rsb.end()));
  EXPECT_EQ(list->ItemText(4, 0).toStdString(), "space");

  // Mark glyphs with Ctrl: exactly the selected listed glyphs are marked.
  font->GetGlyph(Glyph(font, "z"))->mark = 7;
  list->ClearSelection();
  for (int r = 0; r < list->ItemCount(); ++r) {
    const std::string n = list->ItemText(r, 0).toStdString();
    if (n == "l" || n == "o") list->SelectRow(r, true);
  }
  modifiers = Qt::ControlModifier;
  ASSERT_TRUE(Run(panel, ID_COLLECT_MARK));
  std::vector<std::string> marked;
  for (int32 g = 0; g < font->GlyphCount(); ++g)
    if (font->GetGlyph(g) && font->GetGlyph(g)->mark) marked.push_back(font->GetGlyph(g)->GetName());
  EXPECT_EQ(marked, (std::vector<std::string>{"l", "o"}));
  // Select glyphs with Ctrl: exactly their cells in the font window.
  w->chart->SelectCells(10, 20);
  ASSERT_TRUE(Run(panel, ID_COLLECT_SELECT));
  modifiers = Qt::NoModifier;
  EXPECT_EQ(w->chart->CountSelected(), 2);
  EXPECT_TRUE(w->chart->IsSelected(font->FindCellOfGlyph(Glyph(font, "l"))));
  EXPECT_TRUE(w->chart->IsSelected(font->FindCellOfGlyph(Glyph(font, "o"))));

  // A rename answered No keeps the old name.
  int row = 0;
  while (list->ItemText(row, 0) != QLatin1String("W")) ++row;
  WhenModal([](QWidget* q) { QTest::mouseClick(FindControlAs<QAbstractButton>(q, 2), Qt::LeftButton); });
  list->onEndLabelEdit(row, QStringLiteral("Double"));
  EXPECT_STREQ(font->GetGlyph(list->GlyphOf(row))->GetName(), "W");
  EXPECT_EQ(list->ItemText(row, 0).toStdString(), "W");

  // After a glyph changes its row shows the new measures and picture.
  const int32 wGlyph = list->GlyphOf(row);
  const QImage before = list->Picture(row, 32);
  GLYPH* g = font->GetGlyph(wGlyph);
  g->Metrics(0).x = int16(g->Metrics(0).x + 100);
  Scale(g, 0, 0.5, 1.0, SPOINT(0, 0), 15);
  win::SendMessage(frame, UM_FONTCHANGED, WParam(wGlyph), PtrParam(font));
  EXPECT_EQ(list->ItemText(row, CCollectListCtrl::kWidth).toStdString(), std::to_string(g->Metrics(0).x));
  EXPECT_EQ(list->ItemText(row, CCollectListCtrl::kRight).toStdString(),
            std::to_string(MeasureGlyph(g).right));
  EXPECT_NE(list->Picture(row, 32), before);

  // Backspace and Delete take the selected glyphs out of the collection.
  list->SelectRow(0);
  QTest::keyClick(list->CurrentView(), Qt::Key_Backspace);
  list->SelectRow(0);
  QTest::keyClick(list->CurrentView(), Qt::Key_Delete);
  EXPECT_EQ(list->ItemCount(), 3);
  EXPECT_EQ(font->collection.count, 3);
  // Reset empties it.
  ASSERT_TRUE(Run(panel, ID_COLLECT_RESET));
  EXPECT_EQ(font->collection.count, 0);
  EXPECT_EQ(list->ItemCount(), 0);
}

TEST_F(CollectionTest, ApplyAddsTheListedGlyphToTheSelectedGlyphs) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = g_fontList.CurrentFont();
  bar->SelectTab(0);
  QApplication::processEvents();
  CCollectDlg* panel = bar->Collection();
  CCollectListCtrl* list = panel->List();
  Collect(font, {"acute", "o"});
  const int32 acute = Glyph(font, "acute");
  // Only with exactly one listed glyph selected.
  list->ClearSelection();
  CommandRegistry::Instance().UpdateAll();
  EXPECT_FALSE(Run(panel, ID_COLLECT_APPLY));
  list->SelectRow(0);
  list->SelectRow(1, true);
  EXPECT_FALSE(Run(panel, ID_COLLECT_APPLY));

  // The selected cells' glyphs each get it once, every change announced.
  const int32 targets[] = {Glyph(font, "x"), Glyph(font, "y")};
  w->chart->ClearSelection();
  for (int32 t : targets) w->chart->SetSelected(font->FindCellOfGlyph(t), true);
  auto before = [&](int32 t) {
    const GLYPH* g = font->GetGlyph(t);
    return g->components ? g->components->count : 0;
  };
  const int x0 = before(targets[0]), y0 = before(targets[1]);
  list->SelectRow(0);
  ASSERT_EQ(list->GlyphOf(0), acute);
  ASSERT_TRUE(Run(panel, ID_COLLECT_APPLY));
  for (int32 t : targets) {
    const GLYPH* g = font->GetGlyph(t);
    ASSERT_TRUE(g->components);
    EXPECT_EQ(g->components->items[g->components->count - 1].glyph, acute);
  }
  EXPECT_EQ(before(targets[0]), x0 + 1);
  EXPECT_EQ(before(targets[1]), y0 + 1);
  EXPECT_EQ(before(Glyph(font, "z")), 0);
  EXPECT_TRUE(font->modified);
  // Each change keeps the glyph as it was for Undo.
  ASSERT_TRUE(font->undo);
  for (int32 t : targets) EXPECT_TRUE(font->undo->CanUndo(t));
  EXPECT_FALSE(font->undo->CanUndo(Glyph(font, "z")));

  // Nothing selected: the current cell's glyph.
  w->chart->ClearSelection();
  w->chart->current = font->FindCellOfGlyph(Glyph(font, "z"));
  ASSERT_TRUE(Run(panel, ID_COLLECT_APPLY));
  EXPECT_EQ(before(Glyph(font, "z")), 1);

  // In a glyph window: the glyph it shows.
  const int32 v = Glyph(font, "v");
  QWidget* glyphWindow = frame->OpenGlyphWindow(v, g_fontList.current);
  ASSERT_TRUE(glyphWindow);
  QApplication::processEvents();
  ASSERT_EQ(frame->ActiveDocument(), glyphWindow);
  ASSERT_TRUE(Run(panel, ID_COLLECT_APPLY));
  EXPECT_EQ(before(v), 1);
  EXPECT_EQ(before(Glyph(font, "z")), 1);
}

TEST_F(CollectionTest, ClosedBarsHideAndTheWindowMenuBringsThemBack) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = g_fontList.CurrentFont();
  for (int id : {ID_BAR_COLLECTION, ID_BAR_FONTS}) {
    SCOPED_TRACE(id);
    QDockWidget* dock = frame->DockBarById(id);
    ASSERT_TRUE(dock);
    dock->show();
    win::SendMessage(frame, UM_PANELSTATE, PANELSTATE_DOCKED_SHOWN, 1);
    // Closing only hides the bar, and the frame remembers it closed.
    dock->close();
    QApplication::processEvents();
    EXPECT_TRUE(dock->isHidden());
    EXPECT_EQ(frame->PanelShown(PANELSTATE_DOCKED_SHOWN), 0);
    ASSERT_TRUE(CommandRegistry::Instance().Dispatch(
        id == ID_FONTS_SAVEPROJECT ? ID_WINDOW_COLLECTION : ID_WINDOW_FONTS, frame));
    EXPECT_FALSE(dock->isHidden());
  }
  // Shown again, the Collection/Classes bar has the current font.
  EXPECT_EQ(bar->Collection()->Font(), font);
  EXPECT_EQ(bar->Classes()->Font(), font);
}

}  // namespace
