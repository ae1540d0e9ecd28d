// The converter's small controls and dialogs through their mouse and keys:
// image buttons (click area, cancel by leaving, the disabled picture, the
// alpha formula, the strip's size), tab buttons, labels, the tree-list
// control's selection, button, double-click, sorting and column rules,
// and the File Already Exists dialog.
#include "converterwindow/controls.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "converterwindow/resources.h"
#include "converterwindow/smalldlgs.h"
#include "converterwindow/treelistctrl.h"
#include "tests/converter/ui/cvtui_test_util.h"

using namespace cvt;
using namespace cvtui;

namespace {

// A strip of w x h pictures: the colours of band k are `colour[k]` with
// alpha `alpha[k]`, and the click area is opaque right of x = w / 2 only.
QImage Strip(int w, int h, const QRgb colour[3], const int alpha[3], int extraW = 0, int extraH = 0) {
  QImage img(2 * w + extraW, 4 * h + extraH, QImage::Format_RGB32);
  img.fill(Qt::black);
  for (int k = 0; k < 4; ++k)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int a = k < 3 ? alpha[k] : (x >= w / 2 ? 255 : 0);
        img.setPixel(x, k * h + y, k < 3 ? colour[k] : qRgb(1, 2, 3));
        img.setPixel(w + x, k * h + y, qRgb(0, 0, a));
      }
  return img;
}

int Blend(int bg, int pic, int a) { return (bg * (255 - a) + pic * a) / 255; }

}  // namespace

TEST(ImageButton, ClickAreaLeavingAndTheDisabledPicture) {
  EnsureTestApp();
  QWidget parent;
  parent.resize(200, 200);
  const QRgb colours[3] = {qRgb(200, 100, 50), qRgb(10, 200, 10), qRgb(90, 90, 90)};
  const int alphas[3] = {128, 255, 255};
  auto* b = new CImageButton(&parent);
  ASSERT_EQ(b->SetBitmap(Strip(60, 60, colours, alphas)), 1);
  EXPECT_EQ(b->size(), QSize(60, 60));
  b->SetBackgroundColor(QColor(10, 20, 30));
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  QSignalSpy clicks(b, &CImageButton::clicked);
  // Alpha 128 over the background.
  const QRgb p = b->Surface().pixel(40, 10);
  EXPECT_EQ(qRed(p), (10 * 127 + 200 * 128) / 255);
  EXPECT_EQ(qGreen(p), (20 * 127 + 100 * 128) / 255);
  EXPECT_EQ(qBlue(p), (30 * 127 + 50 * 128) / 255);
  EXPECT_EQ(qRed(p), Blend(10, 200, 128));
  // A transparent pixel of the click area does nothing.
  QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 30));
  EXPECT_FALSE(b->IsTracking());
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(10, 30));
  // Pressed, moved out and released outside: no click.
  QTest::mousePress(b, Qt::LeftButton, {}, QPoint(45, 30));
  EXPECT_TRUE(b->IsPressed());
  EXPECT_EQ(qGreen(b->Surface().pixel(40, 10)), 200);
  QTest::mouseMove(b, QPoint(10, 30));
  EXPECT_FALSE(b->IsPressed());
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(10, 30));
  QApplication::processEvents();
  EXPECT_EQ(clicks.count(), 0);
  // Out and back in before the release: a click, posted.
  QTest::mousePress(b, Qt::LeftButton, {}, QPoint(45, 30));
  QTest::mouseMove(b, QPoint(10, 30));
  QTest::mouseMove(b, QPoint(50, 30));
  EXPECT_TRUE(b->IsPressed());
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(50, 30));
  EXPECT_EQ(clicks.count(), 0);
  QApplication::processEvents();
  EXPECT_EQ(clicks.count(), 1);
  // Disabled: picture 2, presses ignored; enabled again: picture 0.
  b->setEnabled(false);
  EXPECT_EQ(b->Surface().pixel(40, 10) & 0xFFFFFF, colours[2] & 0xFFFFFF);
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(45, 30));
  QApplication::processEvents();
  EXPECT_EQ(clicks.count(), 1);
  b->setEnabled(true);
  EXPECT_EQ(b->Surface().pixel(40, 10), p);
  // An odd strip loses its odd column and rows; the real pictures are 60
  // and 30 pixels square.
  CImageButton odd(nullptr);
  EXPECT_EQ(odd.SetBitmap(Strip(60, 60, colours, alphas, 1, 3)), 1);
  EXPECT_EQ(odd.size(), QSize(60, 60));
  CImageButton add(nullptr), help(nullptr);
  ASSERT_EQ(add.SetBitmap(kCvtBmpAdd), 1);
  ASSERT_EQ(help.SetBitmap(kCvtBmpHelp), 1);
  EXPECT_EQ(add.size(), QSize(60, 60));
  EXPECT_EQ(help.size(), QSize(30, 30));
  EXPECT_EQ(add.SetBitmap(QImage()), 0);
  EXPECT_EQ(add.size(), QSize(60, 60));
}

TEST(ImageButton, ComposeOverEdges) {
  // Alpha 0 keeps the destination, 255 replaces it; a transparent
  // destination takes the source whole.
  EXPECT_EQ(ComposeOver(0xFF102030u, 0x00FFFFFFu), 0xFF102030u);
  EXPECT_EQ(ComposeOver(0xFF102030u, 0xFF405060u), 0xFF405060u);
  EXPECT_EQ(ComposeOver(0x00102030u, 0x80405060u), 0x80405060u);
  EXPECT_EQ(ComposeOver(0x00102030u, 0x00405060u), 0x00102030u);
}

TEST(TabButton, OneSelectionMessagePerChange) {
  EnsureTestApp();
  QWidget parent;
  parent.resize(200, 60);
  auto* a = new CTabButton(&parent);
  auto* b = new CTabButton(&parent);
  a->setGeometry(10, 10, 80, 24);
  b->setGeometry(86, 10, 80, 24);
  b->offset = -4;
  a->text = "Source";
  b->text = "Destination";
  a->group = {b};
  b->group = {a};
  a->selected = true;
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  QSignalSpy sa(a, &CTabButton::tabSelected), sb(b, &CTabButton::tabSelected);
  QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(20, 12));
  QApplication::processEvents();
  EXPECT_EQ(sa.count() + sb.count(), 0);
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(20, 12));
  QApplication::processEvents();
  EXPECT_EQ(sb.count(), 1);
  EXPECT_EQ(sa.count(), 0);
  EXPECT_TRUE(b->selected);
  EXPECT_FALSE(a->selected);
  parent.grab().save(QString::fromStdString(std::string(KORVANE_BUILD_DIR) + "/converter_tabs.png"));
}

TEST(Label, BoldAndBack) {
  EnsureTestApp();
  CLabel label;
  const int normal = label.font().weight();
  label.SetBold(true);
  EXPECT_EQ(label.font().weight(), QFont::Bold);
  label.SetBold(false);
  EXPECT_EQ(label.font().weight(), normal);
  EXPECT_EQ(normal, QFont::Normal);
}

// ---- the tree-list control ----

namespace {

struct TreeWindow {
  TREELIST_TREE tree;
  QWidget parent;
  CTreeListCtrl* ctrl;
  HTREEITEM a, b, b1, b2, c;
  std::vector<std::string> events;
  TreeWindow() {
    EnsureTestApp();
    parent.resize(420, 300);
    ctrl = new CTreeListCtrl(0, &parent);
    ctrl->setGeometry(10, 10, 400, 280);
    ctrl->SubclassAndCreate(&tree);
    ctrl->SetImageList(ConverterBitmap(kCvtBmpImageList));
    ctrl->InsertColumn(0, "Name", 0, 150);
    ctrl->InsertColumn(1, "Family", 0, 150);
    ctrl->InsertColumn(2, "b", 2, 18);
    a = tree.InsertItem("Font 10", 4, 4);
    b = tree.InsertItem("Font 9", 0, 0);
    b1 = tree.InsertItem("Inner 2", 2, 2, b);
    b2 = tree.InsertItem("Inner 1", 2, 2, b);
    c = tree.InsertItem("Font 100", 5, 5);
    tree.SetItemText(a, 1, "Alpha");
    tree.SetItemText(a, 2, TREELIST_SET_CHECK);
    tree.SetItemText(c, 2, TREELIST_EMPTY_CHECK);
    tree.SetItemButton(a, true);
    ctrl->onSelChanged = [this](HTREEITEM, HTREEITEM, int action) {
      events.push_back("sel" + std::to_string(action));
    };
    ctrl->onButtonPressed = [this](const TREELIST_BUTTON_NOTICE&) { events.push_back("pressed"); };
    ctrl->onButtonClicked = [this](const TREELIST_BUTTON_NOTICE&) { events.push_back("clicked"); };
    ctrl->onDblClk = [this](HTREEITEM, int) { events.push_back("dblclk"); };
    ctrl->Refresh();
    parent.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent));
  }
  std::vector<bool> Selected() {
    std::vector<bool> s;
    for (HTREEITEM r = tree.GetRootItem(); r; r = tree.GetNextTreeItem(r)) s.push_back(tree.IsSelected(r));
    return s;
  }
};

}  // namespace

TEST(TreeListCtrl, ClicksWithCtrlAndShift) {
  TreeWindow w;
  ClickRow(w.ctrl, w.a);
  ClickRow(w.ctrl, w.c, Qt::ControlModifier);
  EXPECT_EQ(w.Selected(), (std::vector<bool>{true, false, false, false, true}));
  // Ctrl on one of two deselects it; on the only one keeps it.
  ClickRow(w.ctrl, w.a, Qt::ControlModifier);
  EXPECT_EQ(w.Selected(), (std::vector<bool>{false, false, false, false, true}));
  ClickRow(w.ctrl, w.c, Qt::ControlModifier);
  EXPECT_EQ(w.Selected(), (std::vector<bool>{false, false, false, false, true}));
  // Shift: the range from the anchor, in tree order (closed rows too).
  ClickRow(w.ctrl, w.a, Qt::ShiftModifier);
  EXPECT_EQ(w.Selected(), (std::vector<bool>{true, true, true, true, true}));
  EXPECT_EQ(w.events.back(), "sel1");
  // The keys move the selection too.
  QTest::keyClick(w.ctrl->View(), Qt::Key_Down);
  EXPECT_EQ(w.Selected(), (std::vector<bool>{false, true, false, false, false}));
  EXPECT_EQ(w.events.back(), "sel2");
  w.parent.grab().save(QString::fromStdString(std::string(KORVANE_BUILD_DIR) + "/converter_treelist.png"));
}

TEST(TreeListCtrl, RowButtonAndDoubleClick) {
  TreeWindow w;
  const QRect button = w.ctrl->ButtonRect(w.a);
  ASSERT_FALSE(button.isEmpty());
  // Pressed, moved out, released outside: only the press is posted.
  QTest::mousePress(w.ctrl->Viewport(), Qt::LeftButton, {}, button.center());
  EXPECT_TRUE(w.tree.GetItemRecord(w.a)->buttonPressed);
  EXPECT_FALSE(w.tree.IsSelected(w.a));
  QTest::mouseMove(w.ctrl->Viewport(), QPoint(20, button.center().y() + 60));
  EXPECT_FALSE(w.tree.GetItemRecord(w.a)->buttonPressed);
  QTest::mouseRelease(w.ctrl->Viewport(), Qt::LeftButton, {}, QPoint(20, button.center().y() + 60));
  QApplication::processEvents();
  EXPECT_EQ(w.events, (std::vector<std::string>{"pressed"}));
  // Released inside: both.
  w.events.clear();
  QTest::mouseClick(w.ctrl->Viewport(), Qt::LeftButton, {}, button.center());
  QApplication::processEvents();
  EXPECT_EQ(w.events, (std::vector<std::string>{"pressed", "clicked"}));
  // A double click selects without a notification and does not expand.
  w.events.clear();
  const QPoint at = RowPoint(w.ctrl, w.b);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), QPointF(w.ctrl->Viewport()->mapToGlobal(at)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.ctrl->Viewport(), &dbl);
  EXPECT_TRUE(w.tree.IsSelected(w.b));
  EXPECT_FALSE(w.tree.IsSelected(w.a));
  EXPECT_FALSE(w.tree.IsExpanded(w.b));
  EXPECT_EQ(w.events, (std::vector<std::string>{"dblclk"}));
}

TEST(TreeListCtrl, HeaderSortsColumnsZeroAndOneAndHandSizingEndsAutoSize) {
  TreeWindow w;
  auto roots = [&] {
    std::vector<std::string> out;
    for (HTREEITEM r = w.tree.GetRootItem(); r; r = w.tree.GetNextSiblingItem(r))
      out.push_back(w.tree.GetItemText(r, 0));
    return out;
  };
  QHeaderView* h = w.ctrl->Header();
  auto clickTitle = [&](int column) {
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, 5));
  };
  // The first column starts ascending, so its first click sorts descending.
  clickTitle(0);
  EXPECT_EQ(roots(), (std::vector<std::string>{"Font 100", "Font 10", "Font 9"}));
  EXPECT_EQ(w.tree.GetSortImage(0), 1);
  clickTitle(0);
  EXPECT_EQ(roots(), (std::vector<std::string>{"Font 9", "Font 10", "Font 100"}));
  EXPECT_EQ(w.tree.GetSortImage(0), 0);
  // Children sort with their parents' column.
  EXPECT_EQ(w.tree.GetItemText(w.tree.GetChildItem(w.b), 0), "Inner 1");
  clickTitle(2);
  EXPECT_EQ(roots(), (std::vector<std::string>{"Font 9", "Font 10", "Font 100"}));
  EXPECT_EQ(w.tree.GetSortImage(2), -1);
  // Auto-size follows the control's width until a column is sized by hand.
  EXPECT_TRUE(w.ctrl->AutoSizeOn());
  w.ctrl->resize(380, 280);
  // Columns 0 and 1 share what the others leave, three fifths to column 1.
  const int free = std::max(200, 380 - 18 - 18);
  EXPECT_EQ(w.ctrl->ColumnWidth(1), free * 3 / 5);
  EXPECT_EQ(w.ctrl->ColumnWidth(0), free - free * 3 / 5);
  h->resizeSection(1, 90);
  EXPECT_FALSE(w.ctrl->AutoSizeOn());
  w.ctrl->resize(300, 280);
  EXPECT_EQ(w.ctrl->ColumnWidth(1), 90);
  // Wider columns than the control bring the horizontal bar, in 6 pixel steps.
  h->resizeSection(0, 600);
  EXPECT_TRUE(w.ctrl->HScrollBar()->isVisible());
  EXPECT_EQ(w.ctrl->HScrollBar()->singleStep(), 6);
}

TEST(TreeListCtrl, LongTextsEndInDots) {
  EnsureTestApp();
  QFont f("DejaVu Sans");
  f.setPixelSize(11);
  const QFontMetrics fm(f);
  const QString fitted = CTreeListCtrl::FitCellText(QString(100, QChar('W')), fm, 80);
  EXPECT_TRUE(fitted.endsWith("..."));
  EXPECT_LE(fm.horizontalAdvance(fitted.chopped(3)), 80 - 8);
  EXPECT_EQ(CTreeListCtrl::FitCellText("W", fm, 4), "...");
  EXPECT_EQ(CTreeListCtrl::FitCellText("ab", fm, 200), "ab");
}

TEST(FileExistsDialog, EscapeSkipsAllAndSaveAsOffersTheName) {
  EnsureTestApp();
  Folder dir;
  std::filesystem::create_directory(dir.path + "/out");
  {
    CFileExistsDlg dlg;
    dlg.path = QString::fromStdString(dir.path + "/out/Font.ttf");
    auto answer = WhenModal([&](QWidget* w) {
      if (w != &dlg) return false;
      QTest::keyClick(w, Qt::Key_Escape);
      return true;
    });
    EXPECT_EQ(dlg.DoModal(), 2);
  }
  CFileExistsDlg dlg;
  dlg.path = QString::fromStdString(dir.path + "/out/Font.ttf");
  QString folder, name;
  QStringList filters;
  ScopedConverterHooks hooks;
  hooks->fileDialog = [&](QFileDialog& d) {
    folder = d.directory().absolutePath();
    filters = d.nameFilters();
    if (auto* edit = d.findChild<QLineEdit*>("fileNameEdit")) name = edit->text();
    d.selectFile(QString::fromStdString(dir.path + "/out/Other.ttf"));
    return int(QDialog::Accepted);
  };
  auto answer = WhenModal([&](QWidget* w) {
    if (w != &dlg) return false;
    dlg.Item<QPushButton>(7)->click();
    return true;
  });
  EXPECT_EQ(dlg.DoModal(), 0);
  EXPECT_EQ(folder.toStdString(), dir.path + "/out");
  EXPECT_EQ(name.toStdString(), "Font");
  EXPECT_EQ(filters, QStringList{"*.ttf (*.ttf)"});
  EXPECT_EQ(dlg.path.toStdString(), dir.path + "/out/Other.ttf");
}
