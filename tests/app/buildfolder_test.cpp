// The editor started from the build folder, as `make run` starts it: this
// test program is built beside korvane46 and its plug-ins, while the data
// folders stay in the source tree. The shape-primitive and tracing
// plug-ins are found beside the program, and the Primitives panel, shown
// from the Window menu over a glyph window, lists the shapes, stands on the
// screen and is wide enough for its title.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "app/editor_session.h"
#include "app/fmaincmds.h"
#include "app/primitivesdlg.h"
#include "app/primregistry.h"
#include "app/test_app.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/options.h"
#include "platform/folders.h"
#include "ui/desktop/commands.h"
#include "support/system_files.h"
#include "ui/commandids.h"
#include "ui/miniframe.h"

namespace {

TEST(BuildFolder, PluginsBesideTheProgramAndThePrimitivesPanel) {
  EnsureTestApp();
  // The situation of a build tree: plug-ins beside the program, data
  // elsewhere.
  ASSERT_EQ(ProgramFileFolder(), std::string(KORVANE_BUILD_DIR) + "/");
  ASSERT_NE(ExecutableFolder(), ProgramFileFolder());
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  EditorSession session{home.path() + "/korvane46.ini", {}};
  {
    Profile p = session.Stored();
    p.WriteInt("General", "Initialized", 1);
  }
  FMAIN* frame = session.Start();
  ASSERT_TRUE(frame);
  EXPECT_EQ(ProgramFolder(), ExecutableFolder());
  // vorlatt.so: its grid and its arc.
  EXPECT_GE(g_primRegistry.Count(), 2);
  EXPECT_TRUE(g_options->tracerPresent);

  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  ASSERT_TRUE(frame->OpenFontFile(QString::fromLatin1(sysfiles::kDejaVuSans), 3));
  FONT* font = g_fontList.GetFont(0);
  int32 a = -1;
  ASSERT_TRUE(font->FindGlyph("A", &a, false));
  ASSERT_TRUE(frame->OpenGlyphWindow(a, 0));
  QTest::qWait(50);
  CommandRegistry::Instance().UpdateAll();
  ASSERT_TRUE(CommandRegistry::Instance().Action(ID_WINDOW_PRIMITIVES)->isEnabled());
  CommandRegistry::Instance().Action(ID_WINDOW_PRIMITIVES)->trigger();
  for (int i = 0; i < 20; i++) {
    CommandRegistry::Instance().UpdateAll();
    QTest::qWait(10);
  }
  CMainCommands* commands = frame->MainCommands();
  ASSERT_TRUE(commands);
  CTTFrame* panel = commands->PrimitivesFrame();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(panel->isVisible());
  CPrimWindow* prim = commands->PrimitivesPanel();
  ASSERT_TRUE(prim);
  ASSERT_EQ(prim->List()->count(), g_primRegistry.Count());
  for (int i = 0; i < prim->List()->count(); i++) EXPECT_FALSE(prim->List()->item(i)->text().isEmpty());
  EXPECT_TRUE(prim->PlaceButton()->isEnabled());
  // On the screen, with room above for a title bar, and at the document
  // area's right edge.
  const QRect work = panel->screen()->availableGeometry();
  const QRect at = panel->geometry();
  EXPECT_TRUE(work.contains(at.adjusted(0, -20, 0, 0))) << at.x() << "," << at.y() << " in " << work.width();
  const QRect client(frame->MdiClient()->mapToGlobal(QPoint(0, 0)), frame->MdiClient()->size());
  EXPECT_GT(at.right(), client.center().x());
  // Wide enough for the title beside a title bar's icon and three buttons.
  QFont bold = panel->font();
  bold.setBold(true);
  EXPECT_GE(at.width(), QFontMetrics(bold).horizontalAdvance(panel->windowTitle()) + 80);
  // The picture: the names in the list.
  const QImage shot = panel->grab().toImage();
  ASSERT_TRUE(shot.save(QStringLiteral(KORVANE_BUILD_DIR "/buildfolder_primitives.png")));
  const QRect list = prim->List()->geometry().translated(prim->mapTo(panel, QPoint(0, 0)));
  int dark = 0;
  for (int y = list.top() + 2; y < list.top() + 40 && y < shot.height(); y++)
    for (int x = list.left() + 2; x < list.right() - 2 && x < shot.width(); x++)
      if (qGray(shot.pixel(x, y)) < 110) dark++;
  EXPECT_GT(dark, 20) << "no names in the list";
  session.Stop();
}

}  // namespace
