// Scripts drawing on a Canvas over an off-screen painter: each picture is
// compared pixel by pixel with one drawn here independently (pixels set by
// hand), and a glyph fitted and filled with FreeType's rendering of the same
// font file through the same mapping.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <QImage>
#include <functional>
#include <string>

#include "app/test_app.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/image.h"
#include "model/options.h"
#include "scripting/fontobjects/font.h"
#include "scripting/glyphobjects/image.h"
#include "scripting/host/outputmodule.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "scripting/values/canvas.h"
#include "scriptwindow/canvaspainter.h"
#include "scriptwindow/pythondlg.h"
#include "tests/scripting/support/script_windows_fixture.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/system_files.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

class CanvasTest : public ScriptWindowsFixture {
 protected:
  // A surface of the size painted as a window paints (a painter over the
  // paint's context with an off-screen buffer, white), lent to a canvas
  // that scripts find as `c` while `script` runs; the picture afterwards.
  QImage Draw(const std::string& script, int w = 200, int h = 200) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(0xFF808080);
    GdiDC dc(&image);
    CANVAS painter;
    painter.paint.hdc = &dc;
    painter.paint.rcPaint = {0, 0, w, h};
    painter.BeginBuffer();
    {
      PyRef canvas(FromPainter(painter));
      EXPECT_TRUE(canvas);
      PyObject* main = PyImport_AddModule("__main__");
      PyObject_SetAttrString(main, "c", canvas.get());
      EXPECT_TRUE(RunProgramText("from KV import *\n" + script)) << script << errors_;
      KV_Canvas::ClearDC(canvas.get());
      PyObject_DelAttrString(main, "c");
      PyErr_Clear();
    }
    painter.EndBuffer();
    painter.target = nullptr;
    return image;
  }
  // Runs a script; the text of the RuntimeError it raised, or "" when it ran.
  std::string Error(const std::string& script) {
    errors_.clear();
    if (RunProgramText("from KV import *\n" + script)) return "";
    return errors_;
  }
};

// A white picture with the pixels set by the painter function.
QImage Expected(int w, int h, const std::function<void(QImage&)>& paint) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kWhite);
  paint(image);
  return image;
}

// Pixels that differ; both pictures are saved for a look when any do.
int Differences(const QImage& got, const QImage& want, const char* name) {
  int n = 0;
  for (int y = 0; y < got.height(); y++)
    for (int x = 0; x < got.width(); x++)
      if (got.pixel(x, y) != want.pixel(x, y)) n++;
  if (n) {
    got.save(TestPictureDir() + "/canvas_" + name + "_got.png");
    want.save(TestPictureDir() + "/canvas_" + name + "_want.png");
  }
  return n;
}

void HLine(QImage& image, int x0, int x1, int y, QRgb colour) {
  for (int x = x0; x < x1; x++) image.setPixel(x, y, colour);
}

TEST_F(CanvasTest, LinesFollowTheMapping) {
  // Lines leave out their last pixel.
  QImage got = Draw("c.MoveTo(10, 20)\nc.LineTo(30, 20)\n");
  EXPECT_EQ(Differences(got, Expected(200, 200, [](QImage& i) { HLine(i, 10, 30, 20, kBlack); }), "line"), 0);
  got = Draw(
      "c.delta = Point(100, 200)\nc.scale = Point(2.0, -2.0)\n"
      "c.MoveTo(10, 20)\nc.LineTo(Point(30, 20))\n");
  EXPECT_EQ(Differences(got, Expected(200, 200, [](QImage& i) { HLine(i, 120, 160, 160, kBlack); }), "mapped"),
            0);
  // The current point stays between calls.
  got = Draw("c.MoveTo(10, 20)\n");
  EXPECT_EQ(Differences(got, Expected(200, 200, [](QImage&) {}), "moved"), 0);
}

TEST_F(CanvasTest, RectangleStyles) {
  auto frame = [](QImage& i, int l, int t, int r, int b, int thick) {
    for (int y = t; y < b; y++)
      for (int x = l; x < r; x++)
        if (x < l + thick || x >= r - thick || y < t + thick || y >= b - thick) i.setPixel(x, y, kBlack);
  };
  // Any style not in the table is the plain rectangle: the pen's frame
  // around the white brush.
  QImage got = Draw("c.Rectangle(42, 10, 10, 50, 30)\n");
  EXPECT_EQ(Differences(got, Expected(200, 200, [&](QImage& i) { frame(i, 10, 10, 50, 30, 1); }), "plain"), 0);
  got = Draw("c.Rectangle(cRECT_BLACK_SOLID, Rect(10, 10, 50, 30))\n");
  EXPECT_EQ(Differences(got, Expected(200, 200, [&](QImage& i) { frame(i, 10, 10, 50, 30, 20); }), "solid"), 0);
  // Style 9: three pixels thick (its right band is the painter's dark red).
  got = Draw("c.Rectangle(9, Point(50, 30), Point(10, 10))\n");
  QImage ink = got.copy();
  for (int y = 0; y < ink.height(); y++)
    for (int x = 0; x < ink.width(); x++)
      if (ink.pixel(x, y) != kWhite) ink.setPixel(x, y, kBlack);
  EXPECT_EQ(Differences(ink, Expected(200, 200, [&](QImage& i) { frame(i, 10, 10, 50, 30, 3); }), "thick"), 0);
  EXPECT_EQ(got.pixel(11, 20), kBlack);
  // Inverting twice gives the picture back; once, white turns black.
  const std::string art = "c.MoveTo(0, 15)\nc.LineTo(60, 25)\nc.Ellipse(5, 5, 40, 40)\n";
  const QImage before = Draw(art);
  got = Draw(art + "c.Rectangle(cRECT_INVERT, 10, 10, 50, 30)\nc.Rectangle(19, 10, 10, 50, 30)\n");
  EXPECT_EQ(Differences(got, before, "invert2"), 0);
  got = Draw(art + "c.Rectangle(cRECT_INVERT, 10, 10, 50, 30)\n");
  EXPECT_EQ(got.pixel(45, 12), kBlack);
  EXPECT_EQ(got.pixel(55, 12), kWhite);
}

TEST_F(CanvasTest, PensBrushesAndMixModes) {
  const QRgb red = 0xFFFF0000;
  // XOR: a red line shows cyan on white, and drawn again it is gone.
  QImage got = Draw("c.pen_color = RGB(255, 0, 0)\nc.draw_style = cDS_XOR\nc.MoveTo(10, 20)\nc.LineTo(30, 20)\n");
  EXPECT_EQ(Differences(got, Expected(200, 200, [](QImage& i) { HLine(i, 10, 30, 20, 0xFF00FFFF); }), "xor1"), 0);
  got = Draw(
      "c.pen_color = RGB(255, 0, 0)\nc.draw_style = cDS_XOR\n"
      "for i in range(2):\n  c.MoveTo(10, 20)\n  c.LineTo(30, 20)\n");
  EXPECT_EQ(Differences(got, Expected(200, 200, [](QImage&) {}), "xor2"), 0);
  // The stock null pen draws nothing.
  got = Draw("c.pen_style = cPEN_NULL\nc.MoveTo(10, 20)\nc.LineTo(30, 20)\nc.Rectangle(0, 5, 5, 9, 9)\n");
  EXPECT_EQ(Differences(got, Expected(200, 200, [](QImage&) {}), "nullpen"), 0);
  // A dotted pen leaves gaps; a colour written after it makes a solid pen,
  // and the same style again changes nothing.
  got = Draw("c.pen_style = cPEN_DOT\nc.MoveTo(10, 20)\nc.LineTo(30, 20)\n");
  int gaps = 0;
  for (int x = 10; x < 30; x++) gaps += got.pixel(x, 20) == kWhite;
  EXPECT_GT(gaps, 5);
  got = Draw(
      "c.pen_style = 2\nc.pen_color = RGB(255, 0, 0)\nc.MoveTo(10, 20)\nc.LineTo(30, 20)\n"
      "c.pen_style = 2\nc.MoveTo(10, 30)\nc.LineTo(30, 30)\n");
  EXPECT_EQ(Differences(got, Expected(200, 200, [&](QImage& i) {
                          HLine(i, 10, 30, 20, red);
                          HLine(i, 10, 30, 30, red);
                        }),
                        "solidred"),
            0);
  // A brush colour fills; the null brush leaves the inside.
  // Without a pen the inside is one pixel short at the right and bottom,
  // as on the platform.
  got = Draw("c.brush_color = RGB(0, 0, 255)\nc.pen_style = cPEN_NULL\nc.Rectangle(0, 10, 10, 20, 20)\n");
  EXPECT_EQ(Differences(got, Expected(200, 200, [](QImage& i) {
                          for (int y = 10; y < 19; y++) HLine(i, 10, 19, y, 0xFF0000FF);
                        }),
                        "brush"),
            0);
  got = Draw("c.brush_color = RGB(0, 0, 255)\nc.brush_style = cBRUSH_NULL\nc.Rectangle(0, 10, 10, 20, 20)\n");
  EXPECT_EQ(got.pixel(15, 15), kWhite);
  EXPECT_EQ(got.pixel(10, 15), kBlack);
}

TEST_F(CanvasTest, TextIsCutAt255Characters) {
  const int w = 4000, h = 24;
  const QImage cut = Draw("c.TextOut(2, 2, 'W' * 255)\n", w, h);
  EXPECT_EQ(Differences(Draw("c.TextOut(Point(2, 2), 'W' * 300)\n", w, h), cut, "text300"), 0);
  EXPECT_GT(Differences(Draw("c.TextOut(2, 2, 'W' * 254)\n", w, h), cut, "text254"), 0);
  EXPECT_GT(Differences(cut, Draw("", w, h), "text255"), 0);
  // A Point, a text and a style: accepted; the style aligns at x.
  auto sides = [&](const char* script) {
    const QImage styled = Draw(script, 200, h);
    int left = 0, right = 0;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < 200; x++)
        if (styled.pixel(x, y) != kWhite) (x < 100 ? left : right)++;
    return std::make_pair(left, right);
  };
  const auto centred = sides("c.TextOut(Point(100, 4), 'AAA', 3)\n");
  EXPECT_GT(centred.first, 0);
  EXPECT_GT(centred.second, 0);
  const auto right = sides("c.TextOut(100, 4, 'AAA', cTO_RIGHT)\n");
  EXPECT_GT(right.first, 0);
  EXPECT_LE(right.second, 2);  // the last letter's overhang
  const auto left = sides("c.TextOut(100, 4, 'AAA')\n");
  EXPECT_LE(left.first, 2);
  EXPECT_GT(left.second, 0);
}

TEST_F(CanvasTest, ImagesGoToPixelsInTheTextAndBackgroundColours) {
  const std::string setup =
      "c.brush_color = RGB(0, 0, 255)\nc.Rectangle(cRECT_RECTANGLE, 0, 0, 40, 40)\n"
      "c.delta = Point(50, 50)\nc.scale = Point(3.0, -3.0)\n"
      "im = Image(3, 2)\nim.Clear(1)\nim.SetPixel(Point(0, 0), 0)\n";
  const QImage before = Draw(setup, 40, 40);
  const QImage got = Draw(setup + "r = c.PutImage(im, Point(5, 5))\n", 40, 40);
  PyRef im(PyRun_String("im", Py_eval_input, PyModule_GetDict(PyImport_AddModule("__main__")),
                        PyModule_GetDict(PyImport_AddModule("__main__"))));
  ASSERT_TRUE(im);
  const IMAGE* bits = ImageOf(im.get());
  // A set bit takes the background colour (white), a clear one the text
  // colour (black); the mapping plays no part.
  QImage want = before.copy();
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 3; x++) want.setPixel(5 + x, 5 + y, bits->IsBackground(x, y) ? kWhite : kBlack);
  EXPECT_EQ(Differences(got, want, "image"), 0);
  EXPECT_NE(got.pixel(5, 5), got.pixel(6, 5));
  // An empty image draws nothing.
  EXPECT_EQ(Differences(Draw(setup + "assert c.PutImage(Image(), Point(5, 5)) is None\n", 40, 40), before,
                        "image_empty"),
            0);
}

TEST_F(CanvasTest, AFittedGlyphFillsAsFreeTypeRendersIt) {
  int32 index = -1;
  g_fontList.interactive = 0;
  ASSERT_GE(g_fontList.OpenFont(sysfiles::kDejaVuSans, &index), 0);
  index = g_fontList.current;
  FONT* font = g_fontList.GetFont(index);
  ASSERT_TRUE(font);
  {
    PyRef f(NewAttachedFont(index));
    ASSERT_TRUE(f);
    PyObject_SetAttrString(PyImport_AddModule("__main__"), "font", f.get());
  }
  const std::string fit = "c.FitGlyph(Rect(50, 40, 150, 140), font['o'])\n";
  const QImage got = Draw(fit + "c.FillGlyph(font['o'])\nd, s = c.delta, c.shift\n");
  PyRef d(PyRun_String("(d.x, d.y, s.x, s.y)", Py_eval_input, PyModule_GetDict(PyImport_AddModule("__main__")),
                       PyModule_GetDict(PyImport_AddModule("__main__"))));
  ASSERT_TRUE(d);
  const double ox = PyLong_AsLong(PyTuple_GetItem(d.get(), 0)), oy = PyLong_AsLong(PyTuple_GetItem(d.get(), 1));
  const double sx = PyFloat_AsDouble(PyTuple_GetItem(d.get(), 2)), sy = PyFloat_AsDouble(PyTuple_GetItem(d.get(), 3));
  EXPECT_GT(sx, 0);
  EXPECT_LT(sy, 0);
  // The reversed corners fit the same.
  Draw("c.FitGlyph(Rect(150, 140, 50, 40), font['o'])\nd2, s2 = c.delta, c.shift\n");
  PyRef same(PyRun_String("(d.x, d.y, s.x, s.y) == (d2.x, d2.y, s2.x, s2.y)", Py_eval_input,
                          PyModule_GetDict(PyImport_AddModule("__main__")),
                          PyModule_GetDict(PyImport_AddModule("__main__"))));
  EXPECT_EQ(same.get(), Py_True);

  // FreeType: the font file's own outline in font units through the same
  // mapping, y turned upright for its bitmap.
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(lib, sysfiles::kDejaVuSans, 0, &face), 0);
  ASSERT_EQ(face->units_per_EM, font->info.upm);
  ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, 'o'), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
  FT_Outline* outline = &face->glyph->outline;
  const int n = 200;
  for (int i = 0; i < outline->n_points; i++) {
    FT_Vector& p = outline->points[i];
    const double x = ox + p.x * sx, y = oy + p.y * sy;
    p.x = FT_Pos(std::lround(x * 64));
    p.y = FT_Pos(std::lround((n - y) * 64));
  }
  const int pitch = (n + 15) / 16 * 2;
  std::vector<uint8> bits(size_t(pitch) * n, 0);
  FT_Bitmap bm{};
  bm.rows = n;
  bm.width = n;
  bm.pitch = pitch;
  bm.buffer = bits.data();
  bm.num_grays = 2;
  bm.pixel_mode = FT_PIXEL_MODE_MONO;
  ASSERT_EQ(FT_Outline_Get_Bitmap(lib, outline, &bm), 0);
  auto ft = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= n || y >= n) return false;
    return bool((bits[size_t(y * pitch + x / 8)] >> (7 - x % 8)) & 1);
  };
  QImage want = Expected(n, n, [&](QImage& i) {
    for (int y = 0; y < n; y++)
      for (int x = 0; x < n; x++)
        if (ft(x, y)) i.setPixel(x, y, kBlack);
  });
  FT_Done_Face(face);
  FT_Done_FreeType(lib);

  int ink = 0, off = 0, outsideBox = 0;
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      const bool ours = got.pixel(x, y) != kWhite;
      ink += ours;
      if (ours && (x < 50 || x >= 150 || y < 40 || y >= 140)) outsideBox++;
      if (ours == ft(x, y)) continue;
      // Flattened curves and rounded points may differ only along an edge.
      bool edge = false;
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) edge |= ft(x + dx, y + dy) != ft(x, y);
      if (!edge) off++;
    }
  Differences(got, want, "glyph_o");  // saved for a look when they differ
  EXPECT_GT(ink, 300);
  EXPECT_EQ(outsideBox, 0);
  EXPECT_EQ(off, 0);
  // The counter stays white, as FreeType's does.
  int minX = n, maxX = 0, minY = n, maxY = 0;
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++)
      if (ft(x, y)) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  const int cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
  ASSERT_FALSE(ft(cx, cy));
  EXPECT_EQ(got.pixel(cx, cy), kWhite);
  // With a weight vector (one master) the glyph fills the same.
  EXPECT_EQ(Differences(Draw("c.FitGlyph(Rect(50, 40, 150, 140), font['o'], WeightVector())\n"
                             "c.FillGlyph(font['o'], WeightVector())\n"),
                        got, "glyph_o_weights"),
            0);
  // The outline layer draws around the same place.
  const QImage outlined = Draw(fit + "c.OutlineGlyph(font['o'])\n");
  outlined.save(TestPictureDir() + "/canvas_glyph_o_outline.png");
  EXPECT_NE(outlined.pixel(minX, cy), kWhite);
  EXPECT_EQ(outlined.pixel(cx, cy), kWhite);
  PyObject_DelAttrString(PyImport_AddModule("__main__"), "font");
  g_fontList.RemoveFont(index);
}

TEST_F(CanvasTest, ACanvasKeptFromItsCallDrawsNoMore) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(kWhite);
  GdiDC dc(&image);
  HPEN before = dc.CurrentPen();
  CANVAS painter;
  painter.target = &dc;
  PyObject* main = PyImport_AddModule("__main__");
  {
    PyRef canvas(FromPainter(painter));
    PyObject_SetAttrString(main, "c", canvas.get());
    ASSERT_TRUE(RunProgramText(
        "from KV import *\nkept = c\ncopy = Canvas(c)\ncopy.pen_color = RGB(0, 255, 0)\n"
        "copy.MoveTo(0, 5)\ncopy.LineTo(10, 5)\nc.pen_color = RGB(255, 0, 0)\n"));
    KV_Canvas::ClearDC(canvas.get());
    PyObject_DelAttrString(main, "c");
  }
  painter.target = nullptr;
  EXPECT_EQ(image.pixel(3, 5), 0xFF00FF00u);
  const std::string notInitialized = "Canvas is not initialized:\n  Canvas.MoveTo(Point p)\n  Canvas.MoveTo(number x, number y)";
  for (const char* name : {"kept", "copy"}) {
    errors_.clear();
    EXPECT_FALSE(RunProgramText(std::string(name) + ".MoveTo(0, 0)\n"));
    EXPECT_NE(errors_.find("RuntimeError: " + notInitialized), std::string::npos) << errors_;
    // Argument errors still come first.
    errors_.clear();
    EXPECT_FALSE(RunProgramText(std::string(name) + ".MoveTo('x', 0)\n"));
    EXPECT_NE(errors_.find("Number is expected in arg 1"), std::string::npos) << errors_;
  }
  // Pens the canvases made are no longer selected where they were lent,
  // and every canvas goes without touching the context again.
  EXPECT_EQ(dc.CurrentPen() == before || dc.CurrentPen() == GetStockObject(BLACK_PEN), true);
  ASSERT_TRUE(RunProgramText("kept.pen_color = RGB(1, 2, 3)\ndel kept\ndel copy\n"));
  dc.MoveTo(0, 30);
  dc.LineTo(40, 30);
  EXPECT_EQ(image.pixel(20, 30), kBlack);
}

TEST_F(CanvasTest, ANewCanvasHasNoDeviceContext) {
  EXPECT_NE(Error("Canvas().MoveTo(0, 0)\n").find(
                "RuntimeError: Canvas is not initialized:\n  Canvas.MoveTo(Point p)\n  Canvas.MoveTo(number x, number y)"),
            std::string::npos);
  EXPECT_EQ(Error("k = Canvas()\nk.pen_color = 255\nk.pen_style = 1\nk.brush_style = 1\nk.draw_style = 7\n"
                  "k.FillGlyph(Glyph())\nk.FitGlyph(Rect(0, 0, 10, 10), Glyph())\ndel k\n"),
            "");
}

}  // namespace
