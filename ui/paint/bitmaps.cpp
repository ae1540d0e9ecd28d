/*
 * Loads the built-in PNG pictures by number and turns them into GDI bitmaps, 1-bit ones for four
 * listed ids; an id without a picture yields null.
 */
#include "ui/paint/bitmaps.h"

#include <QString>

QImage LoadBitmapImage(uint32 id) {
  QImage img(QStringLiteral(":/bitmaps/%1.png").arg(id));
  return img;
}

bool IsMonochromeResource(uint32 id) {
  switch (id) {
    case kBmpSmallDigits:
    case kBmpDottedCross:
    case kBmpCrossMarks:
    case kBmpSmallMarks:
      return true;
    default: return false;
  }
}

std::unique_ptr<GdiBitmap> LoadBitmap(uint32 id) {
  QImage img = LoadBitmapImage(id);
  if (img.isNull()) return nullptr;
  return std::unique_ptr<GdiBitmap>(BitmapFromImage(img, IsMonochromeResource(id)));
}
