// A script that renders a glyph of an open font into an Image and makes it
// the glyph's background picture, then the glyph window a double click
// opens, in the real main window: the picture shows under the outline with
// the background layer on (test-pictures/glyphimage_window_*.png).
#include <QFileInfo>

#include "fontwindow/fontchart.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/fgedit.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "scripting/fontobjects/font.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "scriptwindow/framehooks.h"
#include "support/system_files.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "tests/support/script_font.h"
#include "ui/desktop/messaging.h"

namespace {

class GlyphImageWindow : public GlyphWindowFixture {};

int ColourCount(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); y++)
    for (int x = 0; x < image.width(); x++)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) n++;
  return n;
}

TEST_F(GlyphImageWindow, ARasterizedGlyphShowsAsItsBackground) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kNimbusSansOtf))) << "fonts-urw-base35";
  FCHART* chart = Open(sysfiles::kNimbusSansOtf);
  ASSERT_TRUE(chart);
  FONT* font = g_fontList.CurrentFont();
  const int cell = 'O';
  const int index = font->GetCellGlyphIndex(cell);
  ASSERT_GE(index, 0);
  GLYPH* o = font->GetGlyph(index);
  ASSERT_EQ(o->image.data, nullptr);

  ASSERT_TRUE(StartScriptsWithFont(g_fontList.current));
  // The picture is cut to its ink, so that over the glyph's box it lies
  // under the outline.
  ASSERT_TRUE(RunProgramText(
      "import KV\n"
      "o = f['O']\n"
      "picture = KV.Image(64, 64)\n"
      "o.Rasterize(picture)\n"
      "ink = [(x, y) for y in range(64) for x in range(64) if not picture.GetPixel(x, y)]\n"
      "x0, x1 = min(p[0] for p in ink), max(p[0] for p in ink)\n"
      "y0, y1 = min(p[1] for p in ink), max(p[1] for p in ink)\n"
      "cut = KV.Image(x1 - x0 + 1, y1 - y0 + 1)\n"
      "picture.ImageBlt(cut, KV.Rect(KV.Point(x0, y0), KV.Point(x1 + 1, y1 + 1)), KV.Point(0, 0))\n"
      "o.image = cut\n"
      "o.image_rect = o.GetBoundingRect()\n"));
  // The glyph holds the picture where the script put it.
  ASSERT_GT(o->image.width, 30);
  ASSERT_GT(o->image.height, 30);
  int inkPixels = 0;
  for (int y = 0; y < o->image.height; y++)
    for (int x = 0; x < o->image.width; x++) inkPixels += o->image.IsBackground(x, y) ? 0 : 1;
  EXPECT_GT(inkPixels, 200);
  SRECT bounds;
  o->GetBounds(0, &bounds, font->glyphs.get(), 0.0);
  EXPECT_EQ(o->imageRect.xmin, bounds.xmin);
  EXPECT_EQ(o->imageRect.ymax, bounds.ymax);

  SendToMainWindow(UM_FONTCHANGED, WParam(-1), PtrParam(font));
  auto* w = dynamic_cast<FGEDIT*>(DoubleClickCell(chart, cell));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->GlyphIndex(), index);
  SubOf(w)->resize(640, 560);
  QApplication::processEvents();

  const QRgb picture = QRgb(g_options->ColorBitmap);
  // GDI colours are B, G, R: the painted pixel is the colour turned round.
  const QRgb shown = qRgb(qBlue(picture), qGreen(picture), qRed(picture));
  if (!(w->view->view.flags & VIEWXFORM::kShowBackground)) w->OnCommand(ID_VIEW_BACKGROUND);
  ASSERT_TRUE(w->view->view.flags & VIEWXFORM::kShowBackground);
  const QImage on = Grab(w->view, "glyphimage_window_background_on");
  // Inside the left and right strokes of the O, on its middle line.
  const int middle = (bounds.ymin + bounds.ymax) / 2;
  const IPOINT left = w->view->map->ToScreen(bounds.xmin + 25, middle);
  const IPOINT right = w->view->map->ToScreen(bounds.xmax - 25, middle);
  auto isPicture = [&](const QImage& image, IPOINT p) {
    const QRgb c = image.pixel(p.x, p.y) & 0xFFFFFF;
    return c == (shown & 0xFFFFFF) || c == (picture & 0xFFFFFF);
  };
  EXPECT_TRUE(isPicture(on, left));
  EXPECT_TRUE(isPicture(on, right));
  w->OnCommand(ID_VIEW_BACKGROUND);
  ASSERT_FALSE(w->view->view.flags & VIEWXFORM::kShowBackground);
  const QImage off = Grab(w->view, "glyphimage_window_background_off");
  EXPECT_FALSE(isPicture(off, left));
  // The picture's ink takes a good share of the glyph's box on screen, and
  // goes with the layer.
  const int withLayer = ColourCount(on, shown) + ColourCount(on, picture);
  const int without = ColourCount(off, shown) + ColourCount(off, picture);
  EXPECT_GT(withLayer, 2000) << std::hex << picture;
  EXPECT_LT(without, withLayer / 10);
}

}  // namespace
