// The layers of a glyph tried as a user would on Nimbus Sans (URW, Type 1):
// the Editing Layers panel opened from the Window menu and its boxes
// clicked, Copy to Mask, Edit Mask and Mask to Master chosen from the main
// menu by keys, and a background picture opened through the real file
// dialog. The glyph's layers, the options and the undo steps are checked;
// pictures go to the build folder (test-pictures/layers_user_*.png).
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>

#include "app/editlayers.h"
#include "app/fmaincmds.h"
#include "ui/msgdlg.h"
#include "app/fmain_layers.h"
#include "ui/ownerdrawn.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "model/options.h"
#include "model/undostore.h"
#include "model/viewxform.h"
#include "support/process.h"
#include "support/system_files.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"

namespace {

int Steps(FONT* f, int key) {
  int n = 0;
  for (int i = 0; f->undo && i < f->undo->count; ++i) n += f->undo->entries[i].key == key;
  return n;
}

class LayersUser : public GlyphWindowFixture {
 protected:
  // Opens a menu of the main menu bar by its Alt key and walks to the items
  // by the arrow keys: Right opens a sub-menu, Return runs a command.
  void MenuKeys(QWidget* focus, Qt::Key menuKey, std::initializer_list<const char*> items) {
    focus->setFocus();
    QTest::keyClick(frame->menuBar(), menuKey, Qt::AltModifier);
    QMenu* menu = WaitPopup();
    ASSERT_TRUE(menu) << "no menu";
    for (const char* text : items) {
      const QString want = QString::fromLatin1(text);
      for (int i = 0; i < 60 && (!menu->activeAction() || menu->activeAction()->text() != want); ++i)
        QTest::keyClick(menu, Qt::Key_Down);
      ASSERT_TRUE(menu->activeAction());
      ASSERT_EQ(menu->activeAction()->text(), want);
      ASSERT_TRUE(menu->activeAction()->isEnabled()) << text;
      if (menu->activeAction()->menu()) {
        QTest::keyClick(menu, Qt::Key_Right);
        QMenu* sub = WaitPopup(menu);
        ASSERT_TRUE(sub);
        menu = sub;
      } else {
        QTest::keyClick(menu, Qt::Key_Return);
      }
    }
    QApplication::processEvents();
  }
};

TEST_F(LayersUser, PanelMaskAndBackgroundOnNimbusSans) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kNimbusSansPfb))) << "fonts-urw-base35";
  ASSERT_TRUE(Open(sysfiles::kNimbusSansPfb));
  FONT* font = g_fontList.CurrentFont();
  const int index = font->GetCellGlyphIndex('O');
  ASSERT_GE(index, 0);
  auto* w = dynamic_cast<FGEDIT*>(frame->OpenGlyphWindow(index, g_fontList.current));
  ASSERT_TRUE(w);
  if (QMdiSubWindow* s = SubOf(w)) s->resize(640, 600);
  QApplication::processEvents();
  GLYPH* g = font->GetGlyph(index);
  ASSERT_EQ(g->GetContoursNumber(), 2);
  const int nodes = g->count;

  // 1. Window > Editing Layers Panel shows the panel; expanded, the snap
  // column's "All layers" box goes all, the remembered partial set, none.
  MenuKeys(w->view, Qt::Key_W, {"Editing &Layers Panel"});
  EditLayers* panel = LayersPanel();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(LayersPanelFrame()->isVisible());
  QTest::mouseClick(panel->ExpandButton(), Qt::LeftButton);
  ASSERT_TRUE(panel->Expanded());
  const uint32 partial = 0x11;
  panel->SetFlags(nullptr, &partial, nullptr);
  QTest::mouseClick(panel->Box(0, 1), Qt::LeftButton);  // some -> none
  EXPECT_EQ(w->view->snapFlags & 0x3FF, 0);
  std::vector<uint32> words;
  for (int i = 0; i < 3; ++i) {
    QTest::mouseClick(panel->Box(0, 1), Qt::LeftButton);
    words.push_back(w->view->snapFlags & 0x3FF);
    EXPECT_EQ(uint32(g_options->SnapStyleEx) & 0x3FF, words.back());
  }
  EXPECT_EQ(words, (std::vector<uint32>{0x3FF, 0x11, 0}));
  // The Mask row's shown box.
  const bool maskShown = w->view->view.flags & VIEWXFORM::kShowMask;
  QTest::mouseClick(panel->Box(4, 0), Qt::LeftButton);
  EXPECT_NE(bool(w->view->view.flags & VIEWXFORM::kShowMask), maskShown);
  EXPECT_EQ(bool(uint32(g_options->PaintStyleEx) & VIEWXFORM::kShowMask), !maskShown);

  // 2. The outer contour selected, Tools > Templates > Copy to Mask: the
  // mask holds that contour, one undo step.
  const int outerEnd = g->GetContourEnd(0);
  for (int i = 0; i <= outerEnd; ++i) g->GetNode(i)->header |= nSELECTED;
  const int before = Steps(font, index);
  MenuKeys(w->view, Qt::Key_O, {"T&emplates", "Copy to &Mask"});
  ASSERT_TRUE(g->mask);
  EXPECT_EQ(g->mask->GetContoursNumber(), 1);
  EXPECT_EQ(g->mask->count, outerEnd + 1);
  EXPECT_EQ(Steps(font, index), before + 1);
  EXPECT_TRUE(w->view->view.flags & VIEWXFORM::kShowMask);
  g->UnselectAll();
  Grab(LayersPanelFrame(), "layers_user_panel");
  Grab(SubOf(w), "layers_user_mask");

  // 3. Edit Mask from the menu: outline and mask change places, one step;
  // the second time back.
  MenuKeys(w->view, Qt::Key_O, {"T&emplates", "Edit Mask"});
  EXPECT_EQ(g->swapped, 1);
  EXPECT_EQ(g->count, outerEnd + 1);
  LayersPanelRefresh(frame);
  EXPECT_EQ(panel->EditingLayer(), 4);
  MenuKeys(w->view, Qt::Key_O, {"T&emplates", "Edit Mask"});
  EXPECT_EQ(g->swapped, 0);
  EXPECT_EQ(g->count, nodes);
  EXPECT_EQ(Steps(font, index), before + 3);

  // 4. Mask to Master: one master, the mask (one contour) is not
  // compatible, so no question; the outline becomes the mask; undone.
  MenuKeys(w->view, Qt::Key_O, {"T&emplates", "&Mask to Master"});
  EXPECT_EQ(g->GetContoursNumber(), 1);
  EXPECT_EQ(g->count, outerEnd + 1);
  EXPECT_EQ(Steps(font, index), before + 4);
  w->Undo();
  EXPECT_EQ(g->count, nodes);

  // 5. Open Background through the file dialog, a name typed in.
  const QString folder = home.path() + "/pictures";
  QDir().mkpath(folder);
  const char* make =
      "import sys\n"
      "from PIL import Image, ImageDraw\n"
      "im = Image.new('1', (120, 140), 1)\n"
      "d = ImageDraw.Draw(im)\n"
      "d.ellipse((10, 10, 110, 130), fill=0)\n"
      "d.ellipse((35, 35, 85, 105), fill=1)\n"
      "im.save(sys.argv[1])\n";
  ASSERT_EQ(testproc::Python({"-c", make, (folder + "/ring.png").toStdString()}).status, 0);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ADD_FAILURE() << "a dialog was left open";
      d->reject();
    }
  });
  guard.start(20000);
  WhenModal([folder](QWidget* modal) {
    auto* dlg = qobject_cast<QFileDialog*>(modal);
    ASSERT_TRUE(dlg);
    dlg->setDirectory(folder);
    QApplication::processEvents();
    auto* field = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(field);
    field->clear();
    QTest::keyClicks(field, "ring.png");
    QTest::keyClick(field, Qt::Key_Return);
  });
  MenuKeys(w->view, Qt::Key_O, {"T&emplates", "&Open Background..."});
  guard.stop();
  ASSERT_EQ(g->image.width, 120);
  ASSERT_EQ(g->image.height, 140);
  EXPECT_FALSE(g->image.IsBackground(60, 15));
  EXPECT_TRUE(g->image.IsBackground(60, 70));
  // One step: undone, the picture goes; redone, it is back.
  w->Undo();
  EXPECT_EQ(g->image.data, nullptr);
  EXPECT_EQ(g->count, nodes);
  ASSERT_TRUE(w->CanRedo());
  w->Redo();
  ASSERT_EQ(g->image.width, 120);
  // Placed over the glyph's box.
  VIEWXFORM shown;
  SRECT box;
  g->GetMasterBounds(&shown, &box, nullptr, 0, 0);
  EXPECT_EQ(g->imageRect.xmin, box.xmin);
  EXPECT_EQ(g->imageRect.ymin, box.ymin);
  w->view->view.flags |= VIEWXFORM::kShowBackground;
  w->view->Invalidate();
  Grab(SubOf(w), "layers_user_background");
}

// A two-master Nimbus Sans whose "O" has the Bold as its mask (Assign
// Mask): shown at master 1, Mask to Master from the menu asks, and "Yes"
// matches the Bold's nine-node outer contour into master 1 in one step,
// the Regular staying in master 0.
TEST_F(LayersUser, MaskToMasterMatchesTheBoldIntoTheSecondMaster) {
  const std::string bold = sysfiles::Urw("NimbusSans-Bold", sysfiles::URW::kPfb);
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(bold))) << "fonts-urw-base35";
  ASSERT_TRUE(Open(sysfiles::kNimbusSansPfb));
  const int target = g_fontList.current;
  FONT* font = g_fontList.CurrentFont();
  ASSERT_EQ(font->AddAxis("Weight"), 1);
  ASSERT_TRUE(Open(bold.c_str()));
  const int source = g_fontList.current;
  g_fontList.current = target;
  MainFrameHooks::AssignMaskResult assign;
  assign.sourceFont = source;
  frame->MainCommands()->ApplyAssignMask(assign);
  const int index = font->GetCellGlyphIndex('O');
  ASSERT_GE(index, 0);
  GLYPH* g = font->GetGlyph(index);
  ASSERT_TRUE(g->mask);
  ASSERT_EQ(g->mask->GetContoursNumber(), g->GetContoursNumber());
  ASSERT_NE(g->mask->count, g->count);  // other nodes: only matching fits it
  SRECT boldBox, regularBox;
  g->mask->GetBoundingRect(&boldBox, 1);
  g->GetBoundingRect(&regularBox, 0);

  auto* w = dynamic_cast<FGEDIT*>(frame->OpenGlyphWindow(index, target));
  ASSERT_TRUE(w);
  if (QMdiSubWindow* sub = SubOf(w)) sub->resize(640, 600);
  win::SendMessage(frame, UM_SETMASTER, 0, LParam(1));
  QApplication::processEvents();
  ASSERT_EQ(w->view->view.master, 1);
  w->view->view.flags |= VIEWXFORM::kShowMask;
  MaskToMasterAnswer() = 0;
  const int before = Steps(font, index);
  const int nodes = g->count;
  int asked = 0;
  WhenModal([&asked](QWidget* d) {
    ++asked;
    auto* dialog = dynamic_cast<CMsgDlg*>(d);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->questionText()->text(), QStringLiteral("Allow Korvane to insert points?"));
    QTest::mouseClick(dialog->buttonOk(), Qt::LeftButton);
  });
  MenuKeys(w->view, Qt::Key_O, {"T&emplates", "&Mask to Master"});
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Steps(font, index), before + 1);
  SRECT m0, m1;
  g->GetBoundingRect(&m0, 0);
  g->GetBoundingRect(&m1, 1);
  EXPECT_EQ(std::vector<int>({m0.xmin, m0.ymin, m0.xmax, m0.ymax}),
            std::vector<int>({regularBox.xmin, regularBox.ymin, regularBox.xmax, regularBox.ymax}));
  EXPECT_EQ(std::vector<int>({m1.xmin, m1.ymin, m1.xmax, m1.ymax}),
            std::vector<int>({boldBox.xmin, boldBox.ymin, boldBox.xmax, boldBox.ymax}));
  Grab(SubOf(w), "layers_user_mask_to_master");
  w->Undo();
  EXPECT_EQ(g->count, nodes);
  g->GetBoundingRect(&m1, 1);
  EXPECT_EQ(std::vector<int>({m1.xmin, m1.ymin, m1.xmax, m1.ymax}),
            std::vector<int>({regularBox.xmin, regularBox.ymin, regularBox.xmax, regularBox.ymax}));
  MaskToMasterAnswer() = 0;
}

}  // namespace
