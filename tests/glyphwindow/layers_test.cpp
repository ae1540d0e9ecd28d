// The glyph window's mask, template and background commands on fixture
// glyphs in a real main window.
#include <algorithm>

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

#include <QClipboard>
#include <QFileInfo>
#include <QTimer>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "formats/tracer.h"
#include "glyphwindow/viewinput.h"
#include "model/options.h"
#include "model/undostore.h"
#include "outline/masters.h"
#include "outline/transform.h"
#include "platform/commandids.h"
#include "platform/lastfolder.h"
#include "platform/profile.h"
#include "platform/sysclipboard.h"
#include "support/process.h"
#include "support/system_files.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "tests/support/scoped_hooks.h"
#include "ui/msgdlg.h"
#include "ui/storagemanager.h"

namespace {

std::vector<std::pair<int, int>> Points(const CONTOUR* c, int m) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < c->count; ++i) {
    const NODE* n = c->GetNode(i);
    const SPOINT p = n->Point(0, m, c->masters);  // a curve's end comes first
    out.emplace_back(p.x, p.y);
  }
  return out;
}

// A picture with set bits (paper) everywhere except an ink rectangle.
IMAGE* Picture(int w, int h) {
  auto* image = new IMAGE();
  image->Create(w, h);
  image->Fill(true);
  return image;
}

}  // namespace

class GlyphLayers : public GlyphWindowFixture {
 protected:
  // Undoes the last step and tells whether another one was left behind.
  bool UndoOnce(FGEDIT* w) {
    EXPECT_TRUE(w->CanUndo());
    w->Undo();
    return w->CanUndo();
  }
};

TEST_F(GlyphLayers, CopyToMaskTakesTheSelectionOrTheWholeOutlineInOneStep) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  GLYPH* g = f->GetGlyph(0);
  w->view->view.flags &= ~VIEWXFORM::kShowMask;
  g->GetNode(1)->header |= nSELECTED;
  g->GetNode(2)->header |= nSELECTED;
  ASSERT_TRUE(Enabled(w, ID_MASK_COPY));
  w->OnCommand(ID_MASK_COPY);
  ASSERT_TRUE(g->mask);
  // Two selected nodes of one contour: an open piece of two nodes.
  EXPECT_EQ(Points(g->mask.get(), 0), (std::vector<std::pair<int, int>>{{550, 0}, {550, 700}}));
  EXPECT_EQ(g->mask->GetNode(0)->Type(), nMOVE);
  EXPECT_FALSE(g->mask->IsAnySelected());
  EXPECT_TRUE(w->view->view.flags & VIEWXFORM::kShowMask);
  EXPECT_EQ(g->maskMetrics[0].x, g->metrics[0].x);
  EXPECT_FALSE(UndoOnce(w));
  EXPECT_EQ(g->mask, nullptr);

  g->UnselectAll();
  w->OnCommand(ID_MASK_COPY);
  ASSERT_TRUE(g->mask);
  EXPECT_EQ(Points(g->mask.get(), 0), Points(g, 0));
  // A second copy appends.
  w->OnCommand(ID_MASK_COPY);
  EXPECT_EQ(g->mask->count, 2 * g->count);
  // Nodes in the mask: Clear Mask deletes it, one step.
  ASSERT_TRUE(Enabled(w, ID_MASK_CLEAR));
  w->OnCommand(ID_MASK_CLEAR);
  EXPECT_EQ(g->mask, nullptr);
  EXPECT_FALSE(Enabled(w, ID_MASK_CLEAR));
  w->Undo();
  ASSERT_TRUE(g->mask);
  EXPECT_EQ(g->mask->count, 2 * g->count);
}

TEST_F(GlyphLayers, CopyMasterToMaskExpandsOnlyAFixedMaster) {
  const int font = AddFont(2);
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  GLYPH* g = f->GetGlyph(0);
  ASSERT_EQ(g->masters, 2);
  // The blend: copied as it is.
  w->view->view.master = -1;
  w->OnCommand(ID_MASK_COPY_MASTER);
  ASSERT_TRUE(g->mask);
  EXPECT_EQ(Points(g->mask.get(), 0), Points(g, 0));
  EXPECT_EQ(Points(g->mask.get(), 1), Points(g, 1));
  EXPECT_NE(Points(g->mask.get(), 0), Points(g->mask.get(), 1));
  g->DeleteMask();
  // Master 1 shown: every master of the mask is master 1.
  w->view->view.master = 1;
  w->OnCommand(ID_MASK_COPY_MASTER);
  ASSERT_TRUE(g->mask);
  EXPECT_EQ(Points(g->mask.get(), 0), Points(g, 1));
  EXPECT_EQ(Points(g->mask.get(), 1), Points(g, 1));
  EXPECT_EQ(g->maskMetrics[0].x, g->metrics[1].x);
}

TEST_F(GlyphLayers, PasteMaskAppendsTheMaskSelected) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  GLYPH* g = f->GetGlyph(0);
  EXPECT_FALSE(Enabled(w, ID_MASK_PASTE));
  w->OnCommand(ID_MASK_COPY);
  const int before = g->count;
  ASSERT_TRUE(Enabled(w, ID_MASK_PASTE));
  w->OnCommand(ID_MASK_PASTE);
  ASSERT_EQ(g->count, 2 * before);
  for (int i = 0; i < g->count; ++i) EXPECT_EQ(g->GetNode(i)->IsSelected(), i >= before) << i;
  EXPECT_FALSE(g->mask->IsAnySelected());
  w->Undo();
  EXPECT_EQ(g->count, before);
}

TEST_F(GlyphLayers, MaskToMasterIsEnabledExactlyWhereItCanWrite) {
  const int font1 = AddFont(1);
  const int font2 = AddFont(2, "Two");
  struct Case {
    const char* what;
    int font;
    int master;
    bool sameStructure;
    bool enabled;
  } cases[] = {
      {"two masters, compatible mask", font2, 0, true, true},
      {"two masters, another contour count", font2, 0, false, false},
      {"two masters, blended view", font2, -1, true, false},
      {"one master, compatible", font1, 0, true, true},
      {"one master, another contour count", font1, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FONT* f = g_fontList.GetFont(c.font);
    FGEDIT* w = OpenWindow(1, c.font);
    ASSERT_TRUE(w);
    GLYPH* g = f->GetGlyph(1);
    g->DeleteMask();
    g->mask = std::make_unique<CONTOUR>(g->masters);
    gwtest::Square(reinterpret_cast<GLYPH*>(g->mask.get()), 0, 0, 300, 300);
    if (!c.sameStructure) gwtest::Square(reinterpret_cast<GLYPH*>(g->mask.get()), 400, 0, 500, 100);
    g->mask->BuildNodeIndex();
    w->view->view.master = c.master;
    EXPECT_EQ(Enabled(w, ID_MASK_TO_MASTER), c.enabled);
    EXPECT_EQ(g->CanMaskToMaster(c.master), c.enabled);
    // Disabled means the call refuses and changes nothing.
    if (!c.enabled) {
      EXPECT_EQ(MaskToMaster(g, c.master, 0), 0);
    }
    g->DeleteMask();
  }
}

TEST_F(GlyphLayers, MaskToMasterAsksAndRemembersTheAnswer) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  GLYPH* g = f->GetGlyph(0);
  MaskToMasterAnswer() = 0;
  w->OnCommand(ID_MASK_COPY);
  const SPOINT delta(30, 0);
  g->mask->Shift(0, &delta, 0, g->mask->count - 1);
  const auto maskPoints = Points(g->mask.get(), 0);
  const auto outline = Points(g, 0);
  bool shift = false;
  ScopedHooks hooks;
  hooks->glyph.keyDown = [&shift](int vk) { return vk == VK_SHIFT && shift; };
  int asked = 0;
  // "No" remembered: the mask comes in, and the next run does not ask.
  WhenModal([&asked](QWidget* d) {
    ++asked;
    auto* dialog = static_cast<CMsgDlg*>(d);
    EXPECT_EQ(dialog->messageText()->text().left(29), "Korvane can use the font blen");
    dialog->check1()->setChecked(true);
    QTest::mouseClick(dialog->buttonCancel(), Qt::LeftButton);
  });
  w->OnCommand(ID_MASK_TO_MASTER);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Points(g, 0), maskPoints);
  EXPECT_EQ(MaskToMasterAnswer(), 1);
  w->Undo();
  EXPECT_EQ(Points(g, 0), outline);
  w->OnCommand(ID_MASK_TO_MASTER);
  EXPECT_EQ(Points(g, 0), maskPoints);
  QTest::qWait(20);
  EXPECT_EQ(asked, 1);
  // Shift asks again; Escape is no answer: nothing changes, nothing is
  // remembered anew and no undo step is left.
  w->Undo();
  ASSERT_EQ(Points(g, 0), outline);
  const bool couldUndo = w->CanUndo();
  shift = true;
  WhenModal([&asked](QWidget* d) {
    ++asked;
    auto* dialog = static_cast<CMsgDlg*>(d);
    dialog->check1()->setChecked(true);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  w->OnCommand(ID_MASK_TO_MASTER);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Points(g, 0), outline);
  EXPECT_EQ(MaskToMasterAnswer(), 1);
  EXPECT_EQ(w->CanUndo(), couldUndo);
  // "Yes" without the box: the mask comes in and nothing is remembered.
  WhenModal([&asked](QWidget* d) {
    ++asked;
    QTest::mouseClick(static_cast<CMsgDlg*>(d)->buttonOk(), Qt::LeftButton);
  });
  w->OnCommand(ID_MASK_TO_MASTER);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(Points(g, 0), maskPoints);
  EXPECT_EQ(MaskToMasterAnswer(), 0);
  MaskToMasterAnswer() = 0;
}

// A two-master glyph whose mask has the outline's contours but other nodes:
// the question is asked; "No" refuses before any undo step, "Yes" matches
// the mask into the shown master in one step, the other master kept.
TEST_F(GlyphLayers, MaskToMasterWithOtherNodesAsksAndMatchesOnlyOnYes) {
  const int font = AddFont(2, "Two");
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(1, font);
  ASSERT_TRUE(w);
  GLYPH* g = f->GetGlyph(1);
  ASSERT_EQ(g->masters, 2);
  MaskToMasterAnswer() = 0;
  // A pentagon: one contour, five nodes against the square's four.
  g->DeleteMask();
  g->mask = std::make_unique<CONTOUR>(2);
  const int pentagon[5][2] = {{100, 0}, {500, 0}, {560, 300}, {500, 650}, {100, 650}};
  for (int i = 0; i < 5; ++i) {
    const SPOINT p(int16(pentagon[i][0]), int16(pentagon[i][1]));
    fonttest::AddNode(g->mask.get(), i == 0 ? nMOVE : nLINE, {p, p});
  }
  g->mask->BuildNodeIndex();
  w->view->view.master = 0;
  ASSERT_TRUE(Enabled(w, ID_MASK_TO_MASTER));
  const auto master0 = Points(g, 0), master1 = Points(g, 1);
  const bool couldUndo = w->CanUndo();
  const int steps = f->undo ? f->undo->count : 0;
  bool shift = false;
  ScopedHooks hooks;
  hooks->glyph.keyDown = [&shift](int vk) { return vk == VK_SHIFT && shift; };
  int asked = 0;
  auto answer = [&asked](bool yes, bool remember) {
    WhenModal([&asked, yes, remember](QWidget* d) {
      ++asked;
      auto* dialog = static_cast<CMsgDlg*>(d);
      dialog->check1()->setChecked(remember);
      QTest::mouseClick(yes ? dialog->buttonOk() : dialog->buttonCancel(), Qt::LeftButton);
    });
  };
  // "No", remembered: nothing written and no undo step, now or when the
  // remembered answer runs again without asking.
  answer(false, true);
  w->OnCommand(ID_MASK_TO_MASTER);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(MaskToMasterAnswer(), 1);
  w->OnCommand(ID_MASK_TO_MASTER);
  QTest::qWait(20);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Points(g, 0), master0);
  EXPECT_EQ(Points(g, 1), master1);
  EXPECT_EQ(g->mask->count, 5);
  EXPECT_EQ(w->CanUndo(), couldUndo);
  EXPECT_EQ(f->undo ? f->undo->count : 0, steps);
  // Shift asks again; "Yes" matches: master 0 takes the pentagon's shape,
  // master 1 keeps the square's, both with one node structure.
  shift = true;
  answer(true, false);
  w->OnCommand(ID_MASK_TO_MASTER);
  shift = false;
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(MaskToMasterAnswer(), 0);
  EXPECT_GE(g->count, 5);
  SRECT box0, box1;
  g->GetBoundingRect(&box0, 0);
  g->GetBoundingRect(&box1, 1);
  EXPECT_EQ(std::vector<int>({box0.xmin, box0.ymin, box0.xmax, box0.ymax}),
            std::vector<int>({100, 0, 560, 650}));
  EXPECT_EQ(std::vector<int>({box1.xmin, box1.ymin, box1.xmax, box1.ymax}),
            std::vector<int>({100, 0, 580, 700}));
  // Every pentagon corner is a node of master 0.
  const auto matched = Points(g, 0);
  for (const auto& c : pentagon)
    EXPECT_NE(std::find(matched.begin(), matched.end(), std::make_pair(c[0], c[1])), matched.end())
        << c[0] << "," << c[1];
  EXPECT_EQ(f->undo->count, steps + 1);
  w->Undo();
  EXPECT_EQ(Points(g, 0), master0);
  EXPECT_EQ(Points(g, 1), master1);
  MaskToMasterAnswer() = 0;
}

TEST_F(GlyphLayers, EditMaskAndExchangeSwapTheLayersInOneStep) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  GLYPH* g = f->GetGlyph(0);
  const auto outline = Points(g, 0);
  EXPECT_EQ(Checked(w, ID_MASK_EDIT), 0);
  w->OnCommand(ID_MASK_EDIT);
  EXPECT_EQ(g->swapped, 1);
  EXPECT_EQ(g->count, 0);
  EXPECT_EQ(Checked(w, ID_MASK_EDIT), 1);
  EXPECT_FALSE(UndoOnce(w));
  EXPECT_EQ(g->swapped, 0);
  EXPECT_EQ(Points(g, 0), outline);
  w->OnCommand(ID_MASK_EXCHANGE);
  EXPECT_EQ(g->swapped, 0);
  ASSERT_TRUE(g->mask);
  EXPECT_EQ(Points(g->mask.get(), 0), outline);
  EXPECT_EQ(g->count, 0);
}

TEST_F(GlyphLayers, TemplateCommandsChangeTheFontsTemplate) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(4, font);  // space: no nodes
  ASSERT_TRUE(w);
  f->modified = 0;
  w->OnCommand(ID_TEMPLATE_COPY);
  EXPECT_EQ(f->templateOutline, nullptr);
  EXPECT_EQ(f->modified, 0);

  FGEDIT* a = OpenWindow(0, font);
  ASSERT_TRUE(a);
  GLYPH* g = f->GetGlyph(0);
  ASSERT_TRUE(Enabled(a, ID_TEMPLATE_COPY));
  a->OnCommand(ID_TEMPLATE_COPY);
  ASSERT_TRUE(f->templateOutline);
  EXPECT_EQ(Points(f->templateOutline.get(), 0), Points(g, 0));
  EXPECT_EQ(f->modified, 1);
  EXPECT_EQ(g->mask, nullptr);

  // The mask, or the outline while the mask is edited.
  f->modified = 0;
  g->mask = std::make_unique<CONTOUR>(1);
  gwtest::Square(reinterpret_cast<GLYPH*>(g->mask.get()), 0, 0, 100, 100);
  g->mask->BuildNodeIndex();
  a->OnCommand(ID_TEMPLATE_COPY_MASK);
  EXPECT_EQ(Points(f->templateOutline.get(), 0), Points(g->mask.get(), 0));
  EXPECT_EQ(f->modified, 1);
  const auto outline = Points(g, 0);
  a->OnCommand(ID_MASK_EDIT);
  a->OnCommand(ID_TEMPLATE_COPY_MASK);
  EXPECT_EQ(Points(f->templateOutline.get(), 0), (std::vector<std::pair<int, int>>{{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
  a->OnCommand(ID_MASK_EDIT);
  EXPECT_EQ(Points(g, 0), outline);

  // Paste Template to Mask is a step of its own.
  f->templateOutline->Clear();
  gwtest::Square(reinterpret_cast<GLYPH*>(f->templateOutline.get()), 10, 10, 20, 20);
  f->templateOutline->BuildNodeIndex();
  const auto maskBefore = Points(g->mask.get(), 0);
  while (a->CanUndo()) a->Undo();
  ASSERT_TRUE(Enabled(a, ID_TEMPLATE_PASTE_TO_MASK));
  a->OnCommand(ID_TEMPLATE_PASTE_TO_MASK);
  EXPECT_EQ(Points(g->mask.get(), 0), Points(f->templateOutline.get(), 0));
  ASSERT_TRUE(a->CanUndo());
  a->Undo();
  ASSERT_TRUE(g->mask);
  EXPECT_EQ(Points(g->mask.get(), 0), maskBefore);

  f->modified = 0;
  a->OnCommand(ID_TEMPLATE_CLEAR);
  EXPECT_EQ(f->templateOutline, nullptr);
  EXPECT_EQ(f->modified, 1);
  EXPECT_FALSE(Enabled(a, ID_TEMPLATE_CLEAR));
}

TEST_F(GlyphLayers, AnOpenedPictureIsPlacedOverTheGlyph) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  // Glyph D gets the box (100, -10)-(600, 700).
  GLYPH* d = f->GetGlyph(3);
  d->Clear();
  gwtest::Square(d, 100, -10, 600, 700);
  d->BuildNodeIndex();
  struct Case {
    int glyph, w, h;
    int box[4];
  } cases[] = {
      {4, 101, 51, {0, 0, 1414, 714}},
      {3, 501, 356, {100, -10, 601, 346}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyph);
    FGEDIT* w = OpenWindow(c.glyph, font);
    ASSERT_TRUE(w);
    EXPECT_TRUE(Enabled(w, ID_BITMAP_OPEN));
    EXPECT_FALSE(Enabled(w, ID_BITMAP_SAVE));
    std::unique_ptr<IMAGE> image(Picture(c.w, c.h));
    ASSERT_EQ(w->PlaceBackground(image.get()), 1);
    GLYPH* g = f->GetGlyph(c.glyph);
    EXPECT_EQ(g->image.width, c.w);
    EXPECT_EQ(g->image.height, c.h);
    const SRECT& r = g->imageRect;
    EXPECT_EQ((std::vector<int>{r.xmin, r.ymin, r.xmax, r.ymax}),
              (std::vector<int>{c.box[0], c.box[1], c.box[2], c.box[3]}));
    EXPECT_TRUE(Enabled(w, ID_BITMAP_SAVE));
    EXPECT_TRUE(Enabled(w, ID_BITMAP_REMOVE));
    EXPECT_TRUE(Enabled(w, ID_BITMAP_COPY));
    w->OnCommand(ID_BITMAP_REMOVE);
    EXPECT_EQ(g->image.data, nullptr);
    w->Undo();
    EXPECT_EQ(g->image.width, c.w);
  }
}

TEST_F(GlyphLayers, CreateBackgroundRendersTheGlyph) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  GLYPH* g = f->GetGlyph(0);
  g_options->BitmapSize = 100;
  w->view->view.flags &= ~VIEWXFORM::kShowBackground;
  w->OnCommand(ID_BITMAP_CREATE);
  // 500 x 700 units at 100 pixels per 1000 units.
  EXPECT_NEAR(g->image.width, 51, 1);
  EXPECT_NEAR(g->image.height, 71, 1);
  EXPECT_FALSE(g->image.IsBackground(g->image.width / 2, g->image.height / 2));
  EXPECT_TRUE(w->view->view.flags & VIEWXFORM::kShowBackground);
  EXPECT_FALSE(UndoOnce(w));
  EXPECT_EQ(g->image.data, nullptr);
}

namespace {

std::string Rows(const IMAGE& image) {
  std::string out = std::to_string(image.width) + " " + std::to_string(image.height) + "\n";
  for (int y = 0; y < image.height; y++) {
    for (int x = 0; x < image.width; x++) out += image.IsBackground(x, y) ? '.' : '#';
    out += '\n';
  }
  return out;
}

// The picture as an independent reader (Pillow) sees it, in the same rows.
std::string PillowRows(const QString& path) {
  const char* script =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1]).convert('L')\n"
      "w, h = im.size\n"
      "print(w, h)\n"
      "px = im.load()\n"
      "for y in range(h):\n"
      "    print(''.join('#' if px[x, y] < 128 else '.' for x in range(w)))\n";
  const testproc::RESULT r = testproc::Python({"-c", script, path.toStdString()});
  EXPECT_EQ(r.status, 0) << r.out;
  return r.out;
}

// FreeType's one-bit rendering of an outline given in picture pixels (y up
// from the picture's bottom edge) into a w x h picture (rows from the top).
std::vector<uint8> FreeTypeRows(FT_Library lib, const CONTOUR* c, int w, int h) {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> ends;
  const int M = c->masters;
  for (int i = 0; i < c->count; ++i) {
    const NODE* n = c->GetNode(i);
    if (n->Type() == nMOVE && !points.empty()) ends.push_back(short(points.size() - 1));
    // A curve node holds its end first, then its two control points.
    const int k = n->PointCount();
    for (int j = 1; j <= k; ++j) {
      const SPOINT p = n->Point(j % k, 0, M);
      points.push_back(FT_Vector{FT_Pos(p.x) * 64, FT_Pos(p.y) * 64});
      tags.push_back(char(j == k ? FT_CURVE_TAG_ON : FT_CURVE_TAG_CUBIC));
    }
  }
  if (!points.empty()) ends.push_back(short(points.size() - 1));
  FT_Outline o{};
  o.n_points = short(points.size());
  o.n_contours = short(ends.size());
  o.points = points.data();
  o.tags = tags.data();
  o.contours = ends.data();
  o.flags = FT_OUTLINE_HIGH_PRECISION;
  const int pitch = (w + 15) / 16 * 2;
  std::vector<uint8> buffer(size_t(pitch) * h, 0);
  FT_Bitmap bm{};
  bm.rows = unsigned(h);
  bm.width = unsigned(w);
  bm.pitch = pitch;
  bm.buffer = buffer.data();
  bm.num_grays = 2;
  bm.pixel_mode = FT_PIXEL_MODE_MONO;
  EXPECT_EQ(FT_Outline_Get_Bitmap(lib, &o, &bm), 0);
  std::vector<uint8> out(size_t(w) * h, 0);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) out[size_t(y * w + x)] = (buffer[size_t(y * pitch + x / 8)] >> (7 - x % 8)) & 1;
  return out;
}

}  // namespace

TEST_F(GlyphLayers, CopyBackgroundPutsThePictureOnTheClipboard) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  GLYPH* g = g_fontList.GetFont(font)->GetGlyph(0);
  EXPECT_FALSE(Enabled(w, ID_BITMAP_COPY));
  std::unique_ptr<IMAGE> image(Picture(13, 6));
  for (int y = 0; y < 6; ++y) image->SetBit((y * 5) % 13, y, false);
  image->SetBit(12, 5, false);
  const std::string rows = Rows(*image);
  ASSERT_EQ(w->PlaceBackground(image.get()), 1);
  ASSERT_TRUE(Enabled(w, ID_BITMAP_COPY));
  QApplication::clipboard()->clear();
  w->OnCommand(ID_BITMAP_COPY);
  MONOPICTURE picture;
  ASSERT_TRUE(GetClipboardPicture(&picture));
  ASSERT_EQ(picture.width, 13);
  ASSERT_EQ(picture.height, 6);
  IMAGE back;
  back.Create(13, 6);
  back.Fill(true);
  const int rowBytes = (13 + 7) / 8;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 13; ++x)
      if (picture.bits[size_t(y * rowBytes + x / 8)] & (0x80 >> (x % 8))) back.SetBit(x, y, false);
  EXPECT_EQ(Rows(back), rows);
  EXPECT_EQ(Rows(g->image), rows);
}

TEST_F(GlyphLayers, TraceBackgroundNeedsTheTracerAndMapsPixelsToTheBox) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(4, font);  // space: no nodes
  ASSERT_TRUE(w);
  GLYPH* g = g_fontList.GetFont(font)->GetGlyph(4);
  std::unique_ptr<IMAGE> image(Picture(1, 1));
  image->SetBit(0, 0, false);
  ASSERT_EQ(w->PlaceBackground(image.get()), 1);
  // A 1 x 1 picture: the divisor is 1 for both scales.
  g->imageRect.Set(100, 200, 130, 260);
  g_options->tracerPresent = 0;
  EXPECT_FALSE(Enabled(w, ID_BITMAP_TRACE));
  w->OnCommand(ID_BITMAP_TRACE);
  EXPECT_EQ(g->count, 0);
  Profile::Instance().WriteString("Options", "TracePath", KORVANE_BUILD_DIR "/korvane46");
  g_options->tracerPresent = BindTracer();
  ASSERT_EQ(g_options->tracerPresent, 1);
  ASSERT_TRUE(Enabled(w, ID_BITMAP_TRACE));
  ASSERT_TRUE(g->image.data);
  // No speck size, or the one pixel is dropped as a speck.
  const int32 specks = g_options->TracerTolerance, curves = g_options->TracerCurves;
  g_options->TracerTolerance = 0;
  g_options->TracerCurves = 0;
  w->OnCommand(ID_BITMAP_TRACE);
  g_options->TracerTolerance = specks;
  g_options->TracerCurves = curves;
  EXPECT_EQ(Points(g, 0), (std::vector<std::pair<int, int>>{{130, 260}, {100, 260}, {100, 200}, {130, 200}}));
  for (int i = 0; i < g->count; ++i) EXPECT_TRUE(g->GetNode(i)->IsSelected());
  // One step of its own, after the picture's.
  EXPECT_TRUE(UndoOnce(w));
  EXPECT_EQ(g->count, 0);
  EXPECT_TRUE(g->image.data);
}

// A letter rendered by FreeType from the URW font file becomes the
// background; traced and rendered back by FreeType it covers nearly the
// same pixels.
TEST_F(GlyphLayers, TracedLetterRendersBackToThePicture) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kNimbusSansOtf))) << "fonts-urw-base35";
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(lib, sysfiles::kNimbusSansOtf, 0, &face), 0);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 180), 0);
  Profile::Instance().WriteString("Options", "TracePath", KORVANE_BUILD_DIR "/korvane46");
  g_options->tracerPresent = BindTracer();
  ASSERT_EQ(g_options->tracerPresent, 1);
  const int font = AddFont();
  FGEDIT* w = OpenWindow(4, font);
  ASSERT_TRUE(w);
  GLYPH* g = g_fontList.GetFont(font)->GetGlyph(4);
  for (const char letter : {'O', 'g', 'R'}) {
    SCOPED_TRACE(letter);
    ASSERT_EQ(FT_Load_Char(face, FT_ULong(letter), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
    const FT_Bitmap& bm = face->glyph->bitmap;
    const int margin = 4, wd = int(bm.width) + 2 * margin, ht = int(bm.rows) + 2 * margin;
    std::unique_ptr<IMAGE> image(Picture(wd, ht));
    long ink = 0;
    for (int y = 0; y < int(bm.rows); ++y)
      for (int x = 0; x < int(bm.width); ++x)
        if (bm.buffer[y * bm.pitch + x / 8] & (0x80 >> (x % 8))) {
          image->SetBit(x + margin, y + margin, false);
          ++ink;
        }
    g->Clear();
    g->BuildNodeIndex();
    ASSERT_EQ(w->PlaceBackground(image.get()), 1);
    // One unit a pixel: the box spans w - 1 by h - 1 units.
    g->imageRect.Set(0, 0, wd - 1, ht - 1);
    w->OnCommand(ID_BITMAP_TRACE);
    ASSERT_GT(g->count, 0);
    const std::vector<uint8> back = FreeTypeRows(lib, g, wd, ht);
    auto inked = [&g](int x, int y) { return !g->image.IsBackground(x, y); };
    long differ = 0, inside = 0;
    for (int y = 0; y < ht; ++y)
      for (int x = 0; x < wd; ++x) {
        if (back[size_t(y * wd + x)] == (inked(x, y) ? 1 : 0)) continue;
        ++differ;
        // A pixel that differs lies on the picture's edge: one of its
        // neighbours is on the other side.
        bool edge = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) edge = edge || inked(x + dx, y + dy) != inked(x, y);
        inside += !edge;
      }
    const double fraction = double(differ) / double(ink);
    std::printf("traced %c: %ld of %ld ink pixels differ (%.2f%%)\n", letter, differ, ink, 100 * fraction);
    EXPECT_EQ(inside, 0);
    EXPECT_LT(fraction, 0.08);
  }
  // The last letter over its picture, the window fitted to it.
  if (QMdiSubWindow* sub = SubOf(w)) sub->resize(520, 560);
  w->view->view.flags |= VIEWXFORM::kShowBackground;
  w->OnCommand(ID_ZOOM_FIT);
  w->view->Invalidate();
  Grab(w, "layers_traced");
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

// Open and Save Background through the real file dialogs, answered by
// typing a name as a user would.
TEST_F(GlyphLayers, OpenAndSaveBackgroundThroughTheFileDialogs) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(4, font);  // space: empty, so the box follows 7 upm / 10
  ASSERT_TRUE(w);
  GLYPH* g = g_fontList.GetFont(font)->GetGlyph(4);
  // A guard: a dialog that nobody answers is closed, failing the test
  // instead of hanging it.
  QTimer guard;
  guard.setInterval(20000);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ADD_FAILURE() << "a dialog was left open";
      d->reject();
    }
  });
  guard.start();
  auto answer = [](const QString& folder, const QString& name, QStringList* filters) {
    WhenModal([folder, name, filters](QWidget* modal) {
      auto* dlg = qobject_cast<QFileDialog*>(modal);
      ASSERT_TRUE(dlg);
      if (filters) *filters = dlg->nameFilters();
      dlg->setDirectory(folder);
      QApplication::processEvents();
      auto* field = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_TRUE(field);
      field->clear();
      QTest::keyClicks(field, name);
      QTest::keyClick(field, Qt::Key_Return);
    });
  };
  // The picture to open: 101 x 51 with a diagonal of ink, written by
  // Pillow.
  const QString folder = home.path() + "/pictures";
  QDir().mkpath(folder);
  const char* make =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.new('1', (101, 51), 1)\n"
      "for x in range(101): im.putpixel((x, x // 2), 0)\n"
      "im.save(sys.argv[1])\n";
  ASSERT_EQ(testproc::Python({"-c", make, (folder + "/in.png").toStdString()}).status, 0);
  QStringList filters;
  answer(folder, "in.png", &filters);
  w->OnCommand(ID_BITMAP_OPEN);
  ASSERT_EQ(g->image.width, 101);
  ASSERT_EQ(g->image.height, 51);
  EXPECT_EQ(Rows(g->image), PillowRows(folder + "/in.png"));
  EXPECT_EQ((std::vector<int>{g->imageRect.xmin, g->imageRect.ymin, g->imageRect.xmax, g->imageRect.ymax}),
            (std::vector<int>{0, 0, 1414, 714}));
  const QString all = filters.join(' ');
  for (const char* ext : {"*.png", "*.bmp", "*.pbm"}) EXPECT_TRUE(all.contains(QLatin1String(ext))) << all.toStdString();
  ASSERT_TRUE(w->CanUndo());
  // Save: the file reads back with the same pixels, nothing else is left
  // in the folder.
  const QString out = home.path() + "/saved";
  QDir().mkpath(out);
  answer(out, "back.bmp", nullptr);
  w->OnCommand(ID_BITMAP_SAVE);
  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{"back.bmp"});
  EXPECT_EQ(PillowRows(out + "/back.bmp"), Rows(g->image));
  // A name no writer knows: message 59530, no file.
  QString message;
  answer(out, "back.xyz", nullptr);
  // The message comes after the file dialog closed: wait for it alone.
  int tries = 0;
  std::function<void()> poll = [&message, &tries, &poll] {
    auto* m = dynamic_cast<CMsgDlg*>(QApplication::activeModalWidget());
    if (!m) {
      if (++tries < 2000) QTimer::singleShot(5, poll);
      return;
    }
    message = m->messageText()->text();
    static_cast<QDialog*>(m)->reject();
  };
  QTimer::singleShot(0, poll);
  w->OnCommand(ID_BITMAP_SAVE);
  EXPECT_FALSE(message.isEmpty());
  tries = 2000;
  QTest::qWait(10);
  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{"back.bmp"});
  // The folders are remembered.
  EXPECT_EQ(QString::fromLocal8Bit(GetLastFolder("BitmapOpen")), folder + "/");
  EXPECT_EQ(QString::fromLocal8Bit(GetLastFolder("BitmapSave")), out + "/");
  guard.stop();
}

// ---------------------------------------------------------------------------
// The Editing Layers panel

#include "app/editlayers.h"
#include "app/fmain_layers.h"
#include "app/fmaincmds.h"
#include "ui/ownerdrawn.h"
#include "app/transformpanel.h"
#include "ui/desktop/profile_qt.h"

class EditingLayersPanel : public GlyphLayers {
 protected:
  void SetUp() override {
    GlyphLayers::SetUp();
    font = AddFont();
    w = OpenWindow(0, font);
    ASSERT_TRUE(w);
    panel = LayersPanel();
    ASSERT_TRUE(panel);
    panel->SetExpanded(true);
  }
  void Click(int row, int column) {
    CMyCheckBox* box = panel->Box(row, column);
    ASSERT_TRUE(box->isEnabled());
    QTest::mouseClick(box, Qt::LeftButton);
  }
  void Choose(int layer) {
    QListWidget* list = panel->List();
    list->setCurrentRow(layer);
    QApplication::processEvents();
  }
  int font = -1;
  FGEDIT* w = nullptr;
  EditLayers* panel = nullptr;
};

TEST_F(EditingLayersPanel, EachBoxSendsItsColumnsWord) {
  LayersPanelRefresh(frame);
  // Row 2 is Guidelines: shown 0x40000, snap 0x2, locked 0x2.
  const uint32 shown = w->view->view.flags, snap = w->view->snapFlags, lock = w->view->lockFlags;
  Click(2, 0);
  EXPECT_EQ(w->view->view.flags ^ shown, 0x40000u);
  EXPECT_EQ(uint32(g_options->PaintStyleEx) & 0xBD3800, w->view->view.flags & 0xBD3800);
  Click(2, 1);
  EXPECT_EQ(uint32(w->view->snapFlags) ^ snap, 0x2u);
  Click(2, 2);
  EXPECT_EQ(uint32(w->view->lockFlags) ^ lock, uint32(kLockGuides));
  EXPECT_EQ(uint32(g_options->LockStyleEx), uint32(w->view->lockFlags));
  // SetFlags: boxes and "All layers" states.
  const uint32 none = 0, all = 0x3FF, some = 0x11;
  panel->SetFlags(nullptr, &none, nullptr);
  EXPECT_EQ(panel->AllState(1), CMyCheckBox::kUnchecked);
  panel->SetFlags(nullptr, &all, nullptr);
  EXPECT_EQ(panel->AllState(1), CMyCheckBox::kChecked);
  panel->SetFlags(nullptr, &some, nullptr);
  EXPECT_EQ(panel->AllState(1), CMyCheckBox::kIndeterminate);
  EXPECT_EQ(panel->Box(1, 1)->GetCheck(), 1);  // Outline snap 0x10
  EXPECT_EQ(panel->Box(3, 1)->GetCheck(), 1);  // Hints snap 0x1
  EXPECT_EQ(panel->Box(2, 1)->GetCheck(), 0);
}

TEST_F(EditingLayersPanel, AllLayersCyclesNoneAllSomeNone) {
  const uint32 some = 0x11;
  panel->SetFlags(nullptr, &some, nullptr);
  const uint32 none = 0;
  panel->SetFlags(nullptr, &none, nullptr);
  EXPECT_EQ(panel->Box(0, 1)->GetCheck(), 0);
  std::vector<uint32> words;
  for (int i = 0; i < 3; ++i) {
    Click(0, 1);
    words.push_back(w->view->snapFlags & 0x3FF);
  }
  EXPECT_EQ(words, (std::vector<uint32>{0x3FF, 0x11, 0}));
  Grab(panel->window(), "editlayers_panel");
  // Nothing partial remembered: the partial state is skipped.
  EditLayers fresh;
  fresh.SetFlags(nullptr, &none, nullptr);
  QTest::mouseClick(fresh.Box(0, 1), Qt::LeftButton);
  EXPECT_EQ(fresh.ColumnWord(1), 0x3FFu);
  QTest::mouseClick(fresh.Box(0, 1), Qt::LeftButton);
  EXPECT_EQ(fresh.ColumnWord(1), 0u);
  EXPECT_EQ(fresh.AllState(1), CMyCheckBox::kUnchecked);
}

TEST_F(EditingLayersPanel, EditingLayersLockAndShow) {
  panel->SetExpanded(false);
  LayersPanelRefresh(frame);
  // Mask, Template, Grid and Anchors locks are left alone.
  const uint16 kept = 0x4 | 0x40 | 0x100;
  w->view->lockFlags = kept;
  w->view->view.flags &= ~(0x800u | 0x1000u);
  LayersPanelRefresh(frame);
  EXPECT_EQ(panel->EditingLayer(), 0);
  Choose(1);
  EXPECT_EQ(panel->EditingLayer(), 1);
  EXPECT_TRUE(w->view->view.flags & 0x800);
  EXPECT_TRUE(w->view->view.flags & 0x1000);
  EXPECT_EQ(w->view->lockFlags & (kLockGuides | kLockHints | kLockOutline | kLockMetrics | kLockComponents |
                                  kLockZones | kLockVerticalMetrics),
            kLockGuides | kLockHints | kLockOutline | kLockComponents | kLockZones);
  EXPECT_EQ(w->view->lockFlags & kept, kept);
  // The editing layer's own item stays shown when unchecked.
  panel->List()->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(w->view->view.flags & 0x800);
  Choose(0);
  EXPECT_FALSE(w->view->view.flags & 0x800);
  EXPECT_FALSE(w->view->view.flags & 0x1000);
  EXPECT_FALSE(w->view->lockFlags & kLockOutline);
  // Locked Outline: the editing layer is derived from the locks.
  panel->SetExpanded(true);
  Click(1, 2);
  EXPECT_TRUE(w->view->lockFlags & kLockOutline);
  LayersPanelRefresh(frame);
  EXPECT_EQ(panel->EditingLayer(), 1);
}

TEST_F(EditingLayersPanel, TheMaskLayerSwapsOutlineAndMaskInOneStep) {
  FONT* f = g_fontList.GetFont(font);
  GLYPH* g = f->GetGlyph(0);
  const auto outline = Points(g, 0);
  panel->SetExpanded(false);
  Choose(4);
  EXPECT_EQ(g->swapped, 1);
  EXPECT_EQ(g->count, 0);
  LayersPanelRefresh(frame);
  EXPECT_EQ(panel->EditingLayer(), 4);
  Grab(panel->window(), "editlayers_compact");
  Choose(0);
  EXPECT_EQ(g->swapped, 0);
  EXPECT_EQ(Points(g, 0), outline);
  w->Undo();
  EXPECT_EQ(g->swapped, 1);
  w->Undo();
  EXPECT_EQ(g->swapped, 0);
  EXPECT_FALSE(w->CanUndo());
}

TEST_F(EditingLayersPanel, TheFrameGrowsWithTheExpandedPanel) {
  QWidget* host = LayersPanelFrame();
  ASSERT_TRUE(host);
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_WINDOW_EDIT_LAYERS, w->view));
  QApplication::processEvents();
  ASSERT_TRUE(host->isVisible());
  for (bool expanded : {false, true, false, true}) {
    SCOPED_TRACE(expanded);
    QTest::mouseClick(panel->ExpandButton(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(panel->Expanded(), expanded);
    // Every shown control lies inside the frame.
    QWidget* last = expanded ? static_cast<QWidget*>(panel->Box(EditLayers::kRows - 1, 2)) : panel->List();
    const QRect inFrame(last->mapTo(host, QPoint(0, 0)), last->size());
    EXPECT_TRUE(host->rect().contains(inFrame)) << inFrame.bottom() << " " << host->height();
    EXPECT_EQ(panel->List()->isVisible(), !expanded);
    EXPECT_EQ(panel->Box(3, 1)->isVisible(), expanded);
  }
  Grab(host, "editlayers_expanded");
}

TEST_F(EditingLayersPanel, TheMenuCommandShowsThePanelAndItsPlaceIsKept) {
  QWidget* host = LayersPanelFrame();
  ASSERT_TRUE(host);
  host->hide();
  frame->OnMessage(UM_PANELSTATE, PANELSTATE_LAYERS_SHOWN, 0);
  CommandRegistry& commands = CommandRegistry::Instance();
  commands.UpdateAll();
  QAction* action = commands.Action(ID_WINDOW_EDIT_LAYERS);
  ASSERT_TRUE(action);
  EXPECT_TRUE(action->isEnabled());
  EXPECT_FALSE(action->isChecked());
  ASSERT_TRUE(commands.Dispatch(ID_WINDOW_EDIT_LAYERS, w->view));
  QApplication::processEvents();
  EXPECT_TRUE(host->isVisible());
  EXPECT_EQ(frame->PanelShown(PANELSTATE_LAYERS_SHOWN), 1);
  commands.UpdateAll();
  EXPECT_TRUE(action->isChecked());
  host->move(host->pos() + QPoint(37, 23));
  QApplication::processEvents();
  const QPoint at = host->frameGeometry().topLeft();
  // Closing writes the place and the shown flag; the next start puts the
  // panel there again.
  StopMainWindow();
  {
    Profile p(MakeIniProfileBackend(ini.toStdString()));
    EXPECT_EQ(p.GetInt("General", "ELayersPosX", -1), at.x());
    EXPECT_EQ(p.GetInt("General", "ELayersPosY", -1), at.y());
    EXPECT_EQ(p.GetInt("General", "ELayersState", -1), 1);
  }
  StartMainWindow();
  ASSERT_TRUE(LayersPanelFrame());
  EXPECT_EQ(LayersPanelFrame()->frameGeometry().topLeft(), at);
  EXPECT_EQ(frame->PanelShown(PANELSTATE_LAYERS_SHOWN), 1);
}

TEST_F(EditingLayersPanel, ALockedOutlineRefusesTheTransformationPanel) {
  Transformation* tp = TransformationPanel(frame->MainCommands()->TransformationFrame());
  ASSERT_TRUE(tp);
  GLYPH* g = g_fontList.GetFont(font)->GetGlyph(0);
  const auto before = Points(g, 0);
  LayersPanelRefresh(frame);
  if (w->view->lockFlags & kLockOutline) Click(1, 2);
  ASSERT_FALSE(w->view->lockFlags & kLockOutline);
  Click(1, 2);  // Outline, locked column
  ASSERT_TRUE(w->view->lockFlags & kLockOutline);
  QTest::mouseClick(tp->operations[TRANSFORMATION::kShift], Qt::LeftButton);
  tp->amount1->setText("10");
  tp->amount2->setText("0");
  tp->Apply();
  EXPECT_EQ(Points(g, 0), before);
  Click(1, 2);
  ASSERT_FALSE(w->view->lockFlags & kLockOutline);
  tp->Apply();
  EXPECT_EQ(Points(g, 0)[0].first, before[0].first + 10);
}
