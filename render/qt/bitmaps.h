// The program's bitmap resources by number (pictures drawn for this program
// and built into it).
#pragma once

#include <QImage>

#include "render/qt/gdi.h"

// The picture of a bitmap resource; null when there is none.
QImage LoadBitmapImage(uint32 id);
// True for the resources that are monochrome.
bool IsMonochromeResource(uint32 id);
// A new bitmap of the resource (monochrome ones as 1-bit bitmaps); null when
// there is none. The caller deletes it.
HBITMAP LoadBitmap(uint32 id);
