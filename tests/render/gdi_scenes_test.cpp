// Random scenes of device-context drawing (every mix mode, pen style and
// width, brush kind, raster operation, clip shape, viewport and monochrome
// surface), each pinned by a hash of its pixels. The hashes were taken from
// the plain pixel-by-pixel implementation; the span loops must give the same
// pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/test_app.h"
#include "ui/paint/gdi.h"

namespace {

// A 64-bit linear congruential generator, so a seed fixes the whole sequence. The state wraps
// modulo 2^64 by design. An extra or removed draw shifts all those after it, and with them the
// hash of the scene.
struct Rng {
  uint64 s;
  uint32 Next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    // Keeps the top 31 of the 64 bits, since the low bits of such a generator repeat in short
    // cycles.
    return uint32(s >> 33);
  }
  // Both ends are included and lo must not exceed hi. In(-3, 3) takes Next() % 7, which is 0 to 6,
  // and adds -3.
  int In(int lo, int hi) { return lo + int(Next() % uint32(hi - lo + 1)); }
  bool Chance(int percent) { return In(0, 99) < percent; }
};

constexpr int kW = 97, kH = 61;

// One draw per pixel in either mode, so mono does not change where the generator stands
// afterwards. Mono takes the lowest bit of the draw for white or black.
QImage NoiseImage(Rng& rng, int w, int h, bool mono) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint32 v = rng.Next() & 0xFFFFFF;
      if (mono) v = (v & 1) ? 0xFFFFFF : 0;
      img.setPixel(x, y, 0xFF000000u | v);
    }
  return img;
}

// Needs a 32-bit format, since each row is read as whole uint32 pixels. The top byte is masked
// off, so only colour counts. Multiplying after each XOR makes the result depend on the order of
// the pixels too.
uint64 HashImage(const QImage& img) {
  uint64 h = 1469598103934665603ULL;
  for (int y = 0; y < img.height(); y++) {
    const auto* line = reinterpret_cast<const uint32*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); x++) {
      h ^= line[x] & 0xFFFFFF;
      h *= 1099511628211ULL;
    }
  }
  return h;
}

// COLORREF keeps red in the low byte, so 0x0000FF in the list is pure red. Half of the calls use
// the short list, so pen, text and background colours often coincide.
COLORREF AnyColour(Rng& rng) {
  static const COLORREF common[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x808080, 0xC0C0C0};
  if (rng.Chance(50)) return common[rng.In(0, 4)];
  return rng.Next() & 0xFFFFFF;
}

int Coord(Rng& rng, int size) {
  // Rarely, a value near the ends of the int range. Each fits in 32 bits, but the distance between
  // two of them, about 4000000000, does not.
  if (rng.Chance(3)) return rng.Chance(50) ? -2000000000 + rng.In(0, 9) : 2000000000;
  return rng.In(-30, size + 30);
}

uint32 AnyRop3(Rng& rng) {
  static const uint32 named[] = {SRCCOPY,    SRCPAINT,  SRCAND,    SRCINVERT,  SRCERASE,
                                 NOTSRCCOPY, NOTSRCERASE, MERGECOPY, MERGEPAINT, PATCOPY,
                                 PATPAINT,   PATINVERT, DSTINVERT, BLACKNESS,  WHITENESS,
                                 SRCXNOR};
  if (rng.Chance(80)) return named[rng.In(0, 15)];
  // A bare operation index in bits 16 to 23. The low word, which the named codes fill in, stays
  // zero: 0x5A gives 0x5A0000, where PATINVERT is 0x5A0049.
  return uint32(rng.In(0, 255)) << 16;
}

// Objects made for one scene, deleted with it.
struct Objects {
  std::vector<HGDIOBJ> owned;
  template <typename T>
  T Keep(T object) {
    // A null handle is passed back but not recorded, so the destructor sees only objects that were
    // made.
    if (object) owned.push_back(object);
    return object;
  }
  ~Objects() {
    for (HGDIOBJ o : owned) win::DeleteObject(o);
  }
};

HPEN AnyPen(Rng& rng, Objects& objects) {
  // Repeated entries set the odds: widths 1 and 2 come up twice as often as each of the others.
  static const int widths[] = {0, 1, 1, 2, 2, 3, 4, 7};
  int style = rng.Chance(60) ? PS_SOLID : rng.In(0, 5);
  return objects.Keep(CreatePen(style, widths[rng.In(0, 7)], AnyColour(rng)));
}

HBRUSH AnyBrush(Rng& rng, Objects& objects) {
  switch (rng.In(0, 5)) {
    case 0:
    case 1: return objects.Keep(CreateSolidBrush(AnyColour(rng)));
    // A stock object is shared and not ours to delete, so it does not go through Keep.
    case 2: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case 3: return objects.Keep(CreateHatchBrush(rng.In(0, 5), AnyColour(rng)));
    default: {
      bool mono = rng.Chance(50);
      // The bitmap is kept as well as the brush made from it, so it lives to the end of the scene
      // and is deleted there.
      HBITMAP bm = objects.Keep(BitmapFromImage(NoiseImage(rng, rng.In(2, 9), rng.In(2, 9), mono), mono));
      return objects.Keep(CreatePatternBrush(bm));
    }
  }
}

void SetAnyClip(Rng& rng, GdiDC& dc) {
  switch (rng.In(0, 4)) {
    case 0: break;
    // The corners are independent draws, so the rectangle may be reversed, empty or enormous.
    case 1: dc.IntersectClipRect(Coord(rng, kW), Coord(rng, kH), Coord(rng, kW), Coord(rng, kH)); break;
    case 2: dc.IntersectClipRect(rng.In(0, 40), rng.In(0, 30), rng.In(50, kW), rng.In(30, kH)); break;
    default: {
      // A paint region of many rectangles, sometimes reaching past the surface.
      QRegion region;
      int n = rng.In(1, 40);
      for (int i = 0; i < n; i++)
        region += QRect(rng.In(-10, kW), rng.In(-10, kH), rng.In(1, 30), rng.In(1, 20));
      dc.SetClipRegion(region);
      if (rng.Chance(30)) dc.IntersectClipRect(rng.In(0, 40), rng.In(0, 30), rng.In(40, kW), rng.In(20, kH));
    }
  }
}

// A source context for blits: colour or monochrome noise.
struct Source {
  HBITMAP bitmap = nullptr;
  // The context is owned here; the bitmap selected into it belongs to Objects.
  std::unique_ptr<GdiDC> dc;
};

// The scene number alone seeds everything, so a single failing scene can be run again by itself.
// Scene 0 starts from 17, scene 1 from 7936.
void RunScene(int scene, QImage* result) {
  Rng rng{uint64(scene) * 7919 + 17};
  // Declared before the contexts, so it is destroyed after them and no bitmap, pen or brush goes
  // while a context still exists.
  Objects objects;
  bool monoTarget = rng.Chance(20);
  HBITMAP targetBitmap = objects.Keep(BitmapFromImage(NoiseImage(rng, kW, kH, monoTarget), monoTarget));
  auto dc = GdiDC::CreateCompatibleDC(nullptr);
  HGDIOBJ first = dc->SelectObject(targetBitmap);

  Source sources[2];
  for (int i = 0; i < 2; i++) {
    bool mono = i == 1;
    sources[i].bitmap = objects.Keep(BitmapFromImage(NoiseImage(rng, 40, 30, mono), mono));
    sources[i].dc = GdiDC::CreateCompatibleDC(nullptr);
    sources[i].dc->SelectObject(sources[i].bitmap);
    // By GDI's rule, a colour to monochrome blit turns pixels of the source's background colour
    // white, so this matters when the target is monochrome.
    sources[i].dc->SetBkColor(AnyColour(rng));
    sources[i].dc->SetViewportOrg(rng.In(-3, 3), rng.In(-3, 3));
  }

  auto setState = [&] {
    // 1 to 16 covers all the binary mix modes, R2_BLACK to R2_WHITE.
    dc->SetROP2(rng.In(1, 16));
    dc->SetTextColor(AnyColour(rng));
    dc->SetBkColor(AnyColour(rng));
    dc->SetBkMode(rng.Chance(50) ? win::OPAQUE : win::TRANSPARENT);
    dc->SetBrushOrg(rng.In(-5, 5), rng.In(-5, 5));
    dc->SelectObject(AnyPen(rng, objects));
    dc->SelectObject(AnyBrush(rng, objects));
  };
  dc->SetViewportOrg(rng.In(-12, 12), rng.In(-12, 12));
  setState();
  SetAnyClip(rng, *dc);

  for (int op = 0; op < 12; op++) {
    switch (rng.In(0, 19)) {
      case 0: setState(); break;
      case 1:
        dc->SaveDC();
        SetAnyClip(rng, *dc);
        break;
      case 2:
        // Drawn independently of SaveDC, so it may come when nothing has been saved.
        dc->RestoreDC(-1);
        break;
      case 3:
      case 4: {
        dc->MoveTo(Coord(rng, kW), Coord(rng, kH));
        int n = rng.In(1, 4);
        for (int i = 0; i < n; i++) dc->LineTo(Coord(rng, kW), Coord(rng, kH));
        break;
      }
      case 5: {
        // Short lines in all eight octants and the axes.
        int x = rng.In(0, kW), y = rng.In(0, kH);
        dc->MoveTo(x, y);
        dc->LineTo(x + rng.In(-20, 20), y + rng.In(-20, 20));
        break;
      }
      case 6: dc->Rectangle(Coord(rng, kW), Coord(rng, kH), Coord(rng, kW), Coord(rng, kH)); break;
      case 7: {
        int x = rng.In(-10, kW), y = rng.In(-10, kH);
        // The offsets start at -5, so some boxes are empty or reversed.
        dc->Ellipse(x, y, x + rng.In(-5, 60), y + rng.In(-5, 50));
        break;
      }
      case 8:
        dc->PatBlt(Coord(rng, kW), Coord(rng, kH), rng.In(-70, 70), rng.In(-50, 50), AnyRop3(rng));
        break;
      case 9: {
        GRECT r{Coord(rng, kW), Coord(rng, kH), Coord(rng, kW), Coord(rng, kH)};
        dc->FillRect(r, AnyBrush(rng, objects));
        break;
      }
      case 10: {
        GRECT r{rng.In(-5, kW), rng.In(-5, kH), rng.In(-5, kW), rng.In(-5, kH)};
        dc->FrameRect(r, AnyBrush(rng, objects));
        break;
      }
      case 11: {
        GRECT r{Coord(rng, kW), Coord(rng, kH), Coord(rng, kW), Coord(rng, kH)};
        dc->InvertRect(r);
        break;
      }
      case 12: {
        GRECT r{rng.In(-5, kW), rng.In(-5, kH), rng.In(-5, kW), rng.In(-5, kH)};
        dc->FrameRectRegion(r, AnyBrush(rng, objects), rng.In(0, 5), rng.In(0, 5));
        break;
      }
      case 13: {
        GRECT r{rng.In(-5, kW), rng.In(-5, kH), rng.In(-5, kW), rng.In(-5, kH)};
        if (rng.Chance(50))
          dc->DrawFocusRect(r);
        else
          dc->FillOpaque(r);
        break;
      }
      case 14:
        for (int i = 0; i < 10; i++) dc->SetPixel(rng.In(-5, kW), rng.In(-5, kH), AnyColour(rng));
        break;
      case 15:
      case 16: {
        Source& s = sources[rng.In(0, 1)];
        // Sometimes the target is its own source. The two areas may then overlap, and the order of
        // reading and writing shows in the pixels.
        GdiDC* from = rng.Chance(15) ? dc.get() : s.dc.get();
        int x = rng.In(-20, kW), y = rng.In(-20, kH);
        if (rng.Chance(60))
          dc->BitBlt(x, y, rng.In(-5, 50), rng.In(-5, 40), from, rng.In(-10, 30), rng.In(-10, 20),
                     AnyRop3(rng));
        else
          dc->StretchBlt(x, y, rng.In(-50, 50), rng.In(-40, 40), from, rng.In(-5, 30),
                         rng.In(-5, 20), rng.In(-40, 40), rng.In(-30, 30), AnyRop3(rng));
        break;
      }
      case 17: {
        int w = rng.In(1, 30), h = rng.In(1, 20);
        // Four bytes for each pixel; the cast makes the product size_t from the start.
        std::vector<uint8> bits(size_t(w) * h * 4);
        for (uint8& b : bits) b = uint8(rng.Next());
        dc->SetDIBitsToDevice(rng.In(-20, kW), rng.In(-20, kH), w, h, bits.data());
        break;
      }
      case 18: {
        int n = rng.In(2, 6);
        std::vector<GPOINT> pts;
        for (int i = 0; i < n; i++) pts.push_back({rng.In(-10, kW + 10), rng.In(-10, kH + 10)});
        dc->Polyline(pts.data(), n);
        break;
      }
      default: {
        // Copy-pen and XOR one-pixel lines, the common feedback case.
        dc->SelectObject(objects.Keep(CreatePen(PS_SOLID, rng.In(0, 1), AnyColour(rng))));
        dc->SetROP2(rng.Chance(50) ? R2_XORPEN : R2_COPYPEN);
        dc->MoveTo(rng.In(-10, kW + 10), rng.In(-10, kH + 10));
        dc->LineTo(rng.In(-10, kW + 10), rng.In(-10, kH + 10));
      }
    }
  }
  // The target is put back out of the context before its picture is read. The picture is then
  // deep-copied, because Objects deletes the bitmap on return.
  dc->SelectObject(first);
  *result = targetBitmap->image.copy();
}

// Hashes of the scenes, in order.
const uint64 kSceneHashes[] = {
#include "gdi_scenes_hashes.inc"
};

TEST(GdiScenes, SameSceneSamePixels) {
  EnsureTestApp();
  constexpr int kScenes = int(sizeof kSceneHashes / sizeof kSceneHashes[0]);
  // The scene count comes from the hash list itself, so a shortened list would otherwise just test
  // fewer scenes and pass.
  ASSERT_EQ(kScenes, 1000);
  for (int scene = 0; scene < kScenes; scene++) {
    QImage img;
    RunScene(scene, &img);
    uint64 h = HashImage(img);
    // EXPECT lets the loop go on, so one run names every scene that differs.
    EXPECT_EQ(h, kSceneHashes[scene]) << "scene " << scene;
  }
}

}  // namespace

namespace {

// A wide line as a round-capped band drawn on a mask of the whole surface,
// each covered pixel inverted: the plain way the bounded masks must match.
void ReferenceWideXor(QImage* img, int width, int x0, int y0, int x1, int y1) {
  QImage mask(img->size(), QImage::Format_Grayscale8);
  mask.fill(0);
  {
    QPainter p(&mask);
    // With antialiasing, faintly covered edge pixels would be nonzero in the mask and be inverted
    // as well.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Half a pixel is added because QPainter's whole coordinates lie on pixel corners, while the
    // line is meant to run through pixel centres.
    p.drawLine(QPointF(x0 + 0.5, y0 + 0.5), QPointF(x1 + 0.5, y1 + 0.5));
  }
  for (int y = 0; y < img->height(); y++)
    for (int x = 0; x < img->width(); x++)
      if (mask.constScanLine(y)[x]) img->setPixel(x, y, img->pixel(x, y) ^ 0x00FFFFFFu);
}

TEST(GdiScenes, WideLinesMatchAFullSurfaceMask) {
  EnsureTestApp();
  Rng rng{99};
  QImage img(160, 120, QImage::Format_RGB32), ref;
  img.fill(0xFF000000u);
  // A copy with its own pixels. Both pictures then collect all 400 lines, so a difference would
  // persist, and the ASSERT below stops at the first line that causes one.
  ref = img.copy();
  GdiDC dc(&img);
  // R2_NOT ignores the pen's colour, and a pixel touched twice within one line would return to its
  // old value and show up.
  dc.SetROP2(R2_NOT);
  for (int i = 0; i < 400; i++) {
    int width = rng.In(2, 9);
    HPEN pen = CreatePen(PS_SOLID, width, 0);
    dc.SelectObject(pen);
    int x0 = rng.In(-20, 180), y0 = rng.In(-20, 140);
    // Mostly short lines, at most 12 pixels each way. Both offsets can be 0, which leaves little
    // more than the round caps.
    int x1 = rng.Chance(70) ? x0 + rng.In(-12, 12) : rng.In(-20, 180);
    int y1 = rng.Chance(70) ? y0 + rng.In(-12, 12) : rng.In(-20, 140);
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
    ReferenceWideXor(&ref, width, x0, y0, x1, y1);
    // The stock pen replaces ours first, so the pen being deleted is no longer selected.
    dc.SelectObject(GetStockObject(BLACK_PEN));
    win::DeleteObject(pen);
    ASSERT_EQ(img, ref) << "line " << i << ": " << width << " px from " << x0 << "," << y0
                        << " to " << x1 << "," << y1;
  }
}

}  // namespace

namespace {

TEST(GdiScenes, LargePlainFillsKeepTheClipAndTheValue) {
  EnsureTestApp();
  QImage img(700, 500, QImage::Format_RGB32);
  img.fill(0xFF123456u);
  GdiDC dc(&img);
  QRegion region = QRegion(10, 10, 600, 300) + QRegion(50, 350, 640, 140);
  dc.SetClipRegion(region);
  // COLORREF and QImage order the channels differently: RGB(1, 2, 3) is 0x030201 here and reads
  // back as 0xFF010203.
  HBRUSH brush = CreateSolidBrush(win::RGB(1, 2, 3));
  dc.FillRect({0, 0, 700, 500}, brush);
  // Samples every seventh row and third column, comparing each with the region itself, the gap
  // between its two rectangles included.
  for (int y = 0; y < 500; y += 7)
    for (int x = 0; x < 700; x += 3)
      ASSERT_EQ(img.pixel(x, y), region.contains(QPoint(x, y)) ? 0xFF010203u : 0xFF123456u)
          << x << "," << y;
  // WHITENESS uses no brush. The point (20, 20) is inside the clip and turns white; (5, 5) lies
  // outside and keeps its first colour.
  dc.PatBlt(0, 0, 700, 500, WHITENESS);
  EXPECT_EQ(img.pixel(20, 20), 0xFFFFFFFFu);
  EXPECT_EQ(img.pixel(5, 5), 0xFF123456u);
  win::DeleteObject(brush);
}

}  // namespace
