// The glyph window's EPS commands in the real main window: Import from EPS
// through the file dialog (and its warning for a file that is no drawing),
// Export to EPS, Copy and Paste through the EPS clipboard formats alone,
// and an EPS file dropped on the view.
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/test_app.h"
#include "formats/postscript/eps.h"
#include "model/contour.h"
#include "model/options.h"
#include "model/undostore.h"
#include "platform/clipboard_formats.h"
#include "platform/commandids.h"
#include "platform/lastfolder.h"
#include "platform/sysclipboard.h"
#include "tests/formats/postscript/oracle_run.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "ui/desktop/commands.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

Points PointsOf(const CONTOUR* c, int m = 0) {
  Points out;
  for (int i = 0; i < c->count; ++i) {
    const NODE* n = c->GetNode(i);
    for (int j = 0; j < n->PointCount(); ++j) out.emplace_back(n->Point(j, m, c->masters).x, n->Point(j, m, c->masters).y);
  }
  return out;
}

std::vector<int> Selected(const CONTOUR* c) {
  std::vector<int> out;
  for (int i = 0; i < c->count; ++i)
    if (c->GetNode(i)->IsSelected()) out.push_back(i);
  return out;
}

uint32 Fmt(ClipboardFormatIndex i) {
  if (!g_clipboardFormats[i]) RegisterPrivateClipboardFormats();
  return g_clipboardFormats[i];
}

// A drawing of a triangle and a curved piece at (100, 200) and beyond.
const char* const kDrawing =
    "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 100 200 500 600\n%%EndProlog\n"
    "100 200 m 500 200 L 300 600 L f\n"
    "150 250 m 200 250 L 250 250 250 300 200 350 C f\n%%Trailer\n";

class EPSCommands : public GlyphWindowFixture {
 protected:
  void SetUp() override {
    GlyphWindowFixture::SetUp();
    g_options->EditScaleEPS = 0;
    folder = home.path() + "/drawings";
    QDir().mkpath(folder);
    // A dialog nobody answers is closed, failing the test instead of
    // hanging it.
    guard.setInterval(20000);
    QObject::connect(&guard, &QTimer::timeout, [] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "a dialog was left open";
        d->reject();
      }
    });
    guard.start();
  }
  void TearDown() override {
    guard.stop();
    GlyphWindowFixture::TearDown();
  }
  // The next file dialog is answered by typing the name, as a user would.
  static void Answer(const QString& dir, const QString& name, QString* title = nullptr,
                     QStringList* filters = nullptr) {
    WhenModal([dir, name, title, filters](QWidget* modal) {
      auto* dlg = qobject_cast<QFileDialog*>(modal);
      ASSERT_TRUE(dlg);
      if (title) *title = dlg->windowTitle();
      if (filters) *filters = dlg->nameFilters();
      dlg->setDirectory(dir);
      QApplication::processEvents();
      auto* field = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_TRUE(field);
      field->clear();
      QTest::keyClicks(field, name);
      QTest::keyClick(field, Qt::Key_Return);
    });
  }
  int Undos(FONT* f) { return f->undo ? f->undo->count : 0; }
  // The Glyph menu by keys: Alt+G, then Down to the item and Return.
  void GlyphMenuItem(const char* text) {
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    CommandRegistry::Instance().UpdateAll();
    QTest::keyClick(frame->windowHandle(), Qt::Key_G, Qt::AltModifier);
    QMenu* menu = WaitPopup();
    ASSERT_TRUE(menu);
    for (int i = 0; i < 40 && (!menu->activeAction() || menu->activeAction()->text() != text); i++)
      QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_TRUE(menu->activeAction());
    EXPECT_EQ(menu->activeAction()->text(), text);
    EXPECT_TRUE(menu->activeAction()->isEnabled());
    QTest::keyClick(menu, Qt::Key_Return);
    QApplication::processEvents();
  }

  QString folder;
  QTimer guard;
};

}  // namespace

TEST_F(EPSCommands, ImportFromEPSAddsTheDrawingSelectedAndUndoesInOneStep) {
  const int fi = AddFont(2);
  FONT* f = g_fontList.GetFont(fi);
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  GLYPH* g = w->Glyph();
  const Points before = PointsOf(g, 1);
  g->SelectAll();
  ASSERT_TRUE(oracle::WriteFile((folder + "/shape.eps").toStdString(), kDrawing));
  EXPECT_TRUE(Enabled(w, ID_GLYPH_IMPORT_EPS));
  const int undos = Undos(f);
  QString title;
  QStringList filters;
  Answer(folder, "shape.eps", &title, &filters);
  GlyphMenuItem("Import from EP&S...");
  EXPECT_EQ(title, "Open EPS File");
  ASSERT_EQ(filters.size(), 1);
  EXPECT_TRUE(filters[0].startsWith("EPS files") && filters[0].contains("*.ai") && filters[0].contains("*.eps"))
      << filters[0].toStdString();
  // Four nodes of the square, then the drawing in both masters, selected
  // alone, at the file's own coordinates (1000 units per em).
  ASSERT_EQ(g->count, 4 + 3 + 3);
  Points want = before;
  const Points drawing = {{100, 200}, {500, 200}, {300, 600}, {150, 250}, {200, 250},
                          {200, 350}, {250, 250}, {250, 300}};
  want.insert(want.end(), drawing.begin(), drawing.end());
  EXPECT_EQ(PointsOf(g, 1), want);
  EXPECT_EQ(Selected(g), (std::vector<int>{4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Undos(f), undos + 1);
  EXPECT_EQ(QString::fromLocal8Bit(GetLastFolder("EPSOpen")), folder + "/");
  Grab(SubOf(w), "eps_imported");
  // One undo takes the whole drawing back.
  w->OnCommand(ID_EDIT_UNDO);
  QApplication::processEvents();
  EXPECT_EQ(PointsOf(w->Glyph(), 1), before);

  // A file that is no drawing: the warning, and nothing added.
  ASSERT_TRUE(oracle::WriteFile((folder + "/broken.eps").toStdString(), "%!PS-Adobe-3.0\n%%EndComments\n"));
  QString warning;
  Answer(folder, "broken.eps");
  std::function<void()> poll;
  int tries = 0;
  poll = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      if (++tries < 2000) QTimer::singleShot(5, poll);
      return;
    }
    warning = box->text();
    box->accept();
  };
  QTimer::singleShot(0, poll);
  w->OnCommand(ID_GLYPH_IMPORT_EPS);
  QApplication::processEvents();
  tries = 2000;
  EXPECT_EQ(warning, "This EPS file cannot be imported");
  EXPECT_EQ(PointsOf(w->Glyph(), 1), before);
}

TEST_F(EPSCommands, ExportToEPSWritesTheViewsMaster) {
  const int fi = AddFont(2);
  FGEDIT* w = OpenWindow(1, fi);
  ASSERT_TRUE(w);
  w->view->view.master = 1;
  EXPECT_TRUE(Enabled(w, ID_GLYPH_EXPORT_EPS));
  Answer(folder, "b.eps");
  w->OnCommand(ID_GLYPH_EXPORT_EPS);
  QApplication::processEvents();
  const std::string file = (folder + "/b.eps").toStdString();
  std::unique_ptr<CONTOUR> back(ReadEPSFile(file.c_str(), 1));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(EPSPrecision(), 10);
  // Glyph B's square in master 1 (shifted by 40), with its closing line.
  EXPECT_EQ(PointsOf(back.get()),
            (Points{{1000, 0}, {5800, 0}, {5800, 7000}, {1000, 7000}, {1000, 0}}));
  // An empty glyph has nothing to export.
  FGEDIT* space = OpenWindow(4, fi);
  ASSERT_TRUE(space);
  EXPECT_FALSE(Enabled(space, ID_GLYPH_EXPORT_EPS));
}

TEST_F(EPSCommands, CopyAndPasteThroughTheEPSFormatsAlone) {
  const int fi = AddFont();
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  GLYPH* a = w->Glyph();
  a->SelectAll();
  w->OnCommand(ID_EDIT_COPY);
  ASSERT_TRUE(HasClipboardFormat(Fmt(CF_KV_GLYPH_SELECTION)));
  std::vector<uint8> eps, ai;
  ASSERT_TRUE(GetClipboardBlock(Fmt(CF_EPS), &eps));
  ASSERT_TRUE(GetClipboardBlock(Fmt(CF_AI3), &ai));
  EXPECT_EQ(eps, ai);
  ASSERT_FALSE(eps.empty());
  EXPECT_EQ(eps.back(), 0) << "the text ends with its zero";
  // Only the EPS formats stay on the clipboard.
  ASSERT_TRUE(PutClipboardBlocks({{Fmt(CF_EPS), eps}, {Fmt(CF_AI3), ai}}));
  ASSERT_FALSE(HasClipboardFormat(Fmt(CF_KV_GLYPH_SELECTION)));
  FGEDIT* space = OpenWindow(4, fi);
  ASSERT_TRUE(space);
  EXPECT_TRUE(Enabled(space, ID_EDIT_PASTE));
  space->OnCommand(ID_EDIT_PASTE);
  QApplication::processEvents();
  GLYPH* g = space->Glyph();
  ASSERT_EQ(g->count, 4 + 1);
  Points want = PointsOf(a);
  want.push_back(want.front());  // the closing line the drawing carries
  const Points got = PointsOf(g);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_LE(std::abs(got[i].first - want[i].first), 1) << i;
    EXPECT_LE(std::abs(got[i].second - want[i].second), 1) << i;
  }
  EXPECT_EQ(Selected(g).size(), size_t(g->count));
  Grab(SubOf(space), "eps_pasted");
  // Text that is no drawing pastes nothing.
  const std::string junk = "%!PS-Adobe-3.0\nno box\n";
  ASSERT_TRUE(PutClipboardBlock(Fmt(CF_EPS), reinterpret_cast<const uint8*>(junk.data()), int32(junk.size())));
  space->OnCommand(ID_EDIT_PASTE);
  EXPECT_EQ(space->Glyph()->count, 5);
}

TEST_F(EPSCommands, AFileDroppedOnTheViewIsImported) {
  const int fi = AddFont();
  FGEDIT* w = OpenWindow(2, fi);
  ASSERT_TRUE(w);
  const QString file = folder + "/drop.eps";
  ASSERT_TRUE(oracle::WriteFile(file.toStdString(), kDrawing));
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(folder + "/other.eps")});
  const QPoint at = w->view->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w->view, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w->view, &drop);
  EXPECT_TRUE(drop.isAccepted());
  QApplication::processEvents();
  EXPECT_EQ(w->Glyph()->count, 4 + 6);
  EXPECT_EQ(Selected(w->Glyph()), (std::vector<int>{4, 5, 6, 7, 8, 9}));
  Grab(SubOf(w), "eps_dropped");
  delete data;
}
