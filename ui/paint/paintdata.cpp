/*
 * Hands a cell painter its drawing objects and builds the first glyph of an empty cell. The
 * getters share one pattern: a null slot is filled on first request and the same pointer comes
 * back afterwards, with CPaintData keeping ownership, so callers must not delete what they get.
 * CreateGlyphTemplateImage works apart from that kit: it makes a glyph, may give it a background
 * from a stored picture or from text drawn off screen, puts it in the font and then announces it.
 * RenderTemplatePicture goes the other way, from a glyph to picture bytes.
 */
#include "ui/paint/paintdata.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "formats/native/templatepictures.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/options.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/bitmaps.h"
#include "ui/paint/glyphpainter.h"

namespace {

// Indexed by Slot. A COLORREF is 0x00BBGGRR, red in the low byte, so 0x808000 is teal and 0x800000
// dark blue.
constexpr COLORREF kSelectionColours[4] = {0xDCD7D7, 0x000000, 0x808000, 0x800000};
constexpr COLORREF kCellColours[4] = {0xFFFFFF, 0x000000, 0x808000, 0x800000};

// Folds two flags into an index from 0 to 3, with first worth 2 and second worth 1: (1, 0) gives 2
// and (5, 1) gives 3. Any non-zero flag counts as set, so the four-entry tables cannot be overrun.
int Slot(int first, int second) { return (first ? 2 : 0) + (second ? 1 : 0); }

std::unique_ptr<GdiFont> FontFrom(const QFont& description) {
  auto f = std::make_unique<GdiFont>();
  f->font = description;
  return f;
}

}  // namespace

CPaintData::CPaintData() = default;

CPaintData::~CPaintData() {
  // The memory context may hold one of the bitmaps: let it go first.
  memoryDC_.reset();
}

GdiDC* CPaintData::GetMemoryDC() {
  if (!memoryDC_) memoryDC_ = GdiDC::CreateCompatibleDC(nullptr);
  return memoryDC_.get();
}

HFONT CPaintData::GetCaptionFont(const QFont& font) {
  if (!captionFont_) captionFont_ = FontFrom(font);
  return captionFont_.get();
}

HFONT CPaintData::GetSmallFont(const QFont& font) {
  if (!smallFont_) smallFont_ = FontFrom(font);
  return smallFont_.get();
}

HPEN CPaintData::GetPen(int kind) {
  // Any non-zero kind becomes 1, which keeps the index inside the two-entry array.
  kind = kind ? 1 : 0;
  if (!pens_[kind]) pens_[kind].reset(CreatePen(PS_SOLID, 1, kind ? 0x008080 : 0x78FFFF));
  return pens_[kind].get();
}

HPEN CPaintData::GetFramePen(int kind) {
  kind = kind ? 1 : 0;
  if (!framePens_[kind])
    framePens_[kind].reset(CreatePen(PS_SOLID, 1, kind ? 0x000000 : 0x505050));
  return framePens_[kind].get();
}

HBRUSH CPaintData::GetSelectionBrush(int first, int second) {
  const int i = Slot(first, second);
  if (!selectionBrushes_[i]) selectionBrushes_[i].reset(CreateSolidBrush(kSelectionColours[i]));
  return selectionBrushes_[i].get();
}

HBRUSH CPaintData::GetCellBrush(int first, int second) {
  const int i = Slot(first, second);
  if (!cellBrushes_[i]) cellBrushes_[i].reset(CreateSolidBrush(kCellColours[i]));
  return cellBrushes_[i].get();
}

HBRUSH CPaintData::GetFaceBrush(int first, int second) {
  const int i = Slot(first, second);
  if (!faceBrushes_[i]) {
    // In Slot order. The system colours are read when a brush is first made; a brush that exists
    // keeps its colour for the life of the kit.
    const COLORREF colours[4] = {GetSysColor(COLOR_BTNFACE), 0x80FFFF, GetSysColor(COLOR_BTNSHADOW),
                                 0x008080};
    faceBrushes_[i].reset(CreateSolidBrush(colours[i]));
  }
  return faceBrushes_[i].get();
}

HBITMAP CPaintData::GetMaskBitmap(int width, int height) {
  // Rows are padded to 16 bits: 17 x 10 pixels take 2 words, or 4 bytes, a row and 40 bytes in
  // all.
  maskByteSize = height * ((width + 15) / 16) * 2;
  if (!mask_) mask_.reset(CreateBitmap(width, height, 1, 1, nullptr));
  return mask_.get();
}

HBITMAP CPaintData::GetDIBSection(int width, int height) {
  if (!dib_) {
    dib_.reset(CreateBitmap(width, height, 1, 32, nullptr));
    // Points into the bitmap's own image, so it is valid only as long as dib_ lives, and null when
    // the bitmap could not be made.
    dibPixels = dib_ ? dib_->image.bits() : nullptr;
  }
  return dib_.get();
}

HBITMAP CPaintData::GetTemplateBitmap() {
  if (!template_)
    template_.reset(CreateBitmap(kTemplatePictureSize, kTemplatePictureSize, 1, 1, nullptr));
  return template_.get();
}

HBITMAP CPaintData::GetIconBitmap() {
  if (!icons_) icons_ = LoadBitmap(kBmpCellMarks);
  return icons_.get();
}

// ---------------------------------------------------------------------------
// New glyphs with a picture of their character

namespace {

// The Unicode value of an encoding cell from the font's current encoding;
// -1 beyond it or without a value.
int32 EncodingUnicode(const FONT* font, int32 cell) {
  const ENCODING* enc = font->encoding.get();
  if (!enc || cell < 0 || cell >= enc->Count()) return -1;
  // The code list may be shorter than the encoding. A cell inside it is settled there, 0xFFFF
  // meaning no value; only cells past its end are looked up by glyph name.
  if (cell < enc->unicodes.count) {
    const uint16 u = uint16(enc->unicodes.items[cell]);
    return u == 0xFFFF ? -1 : u;
  }
  const char* name = enc->GetName(cell);
  if (!name || !g_nameTable) return -1;
  return g_nameTable->FindUnicode(name);
}

// The template picture as the glyph's 24 x 24 background.
void ApplyTemplatePicture(GLYPH* g, const uint8* picture, int em) {
  const int rowBytes = 4;  // 24 pixels padded to 16 bits
  // The source has 3 bytes a row and the image needs 4, so 72 bytes spread over 96; calloc leaves
  // the padding byte of each row zero.
  uint8* data = static_cast<uint8*>(std::calloc(size_t(rowBytes) * kTemplatePictureSize, 1));
  if (!data) return;
  for (int r = 0; r < kTemplatePictureSize; r++)
    std::memcpy(data + r * rowBytes, picture + r * 3, 3);
  g->image.Attach(kTemplatePictureSize, kTemplatePictureSize, data, 1);
  // One picture pixel is 1/24 of the em. The picture starts 4 pixels left of the origin and 5
  // below the baseline: an em of 1000 gives x -166 to 833 and y -208 to 791, truncated towards
  // zero.
  const double w = em * 0.041666666666666664;
  g->imageRect.xmin = int16(std::trunc(-4 * w));
  g->imageRect.xmax = int16(std::trunc(20 * w));
  g->imageRect.ymin = int16(std::trunc(-5 * w));
  g->imageRect.ymax = int16(std::trunc(19 * w));
}

// The character drawn black on white at a height of 100 pixels, twice its
// advance wide, as the glyph's background.
void ApplyDrawnCharacter(GLYPH* g, char32_t ch, const QFont& templateFont, int em) {
  // Takes family, slant and weight from templateFont but not its size; the weight is reduced to
  // 400 or 700.
  std::unique_ptr<GdiFont> font(CreateFontA(100, templateFont.weight() >= QFont::Bold ? 700 : 400,
                                           templateFont.italic(),
                                           templateFont.family().toUtf8().constData()));
  if (!font) return;
  const QString text = QString::fromUcs4(&ch, 1);
  // A one-pixel image is enough here, since this context only measures the text.
  QImage probe(1, 1, QImage::Format_RGB32);
  int advance = 0, height = 0, ascent = 0, descent = 0;
  {
    GdiDC dc(&probe);
    dc.SelectObject(font.get());
    const GSIZE extent = dc.GetTextExtentPoint(text);
    const QFontMetrics metrics(dc.TextFont());
    advance = extent.cx;
    height = metrics.height();
    ascent = metrics.ascent();
    descent = metrics.descent();
  }
  if (advance <= 0 || height <= 0) return;
  std::unique_ptr<GdiBitmap> bitmap(CreateBitmap(2 * advance, height, 1, 1, nullptr));
  if (!bitmap) return;
  {
    // The block ends the context before the bitmap's pixels are read below.
    std::unique_ptr<GdiDC> dc = GdiDC::CreateCompatibleDC(nullptr);
    dc->SelectObject(bitmap.get());
    dc->SelectObject(font.get());
    dc->SetTextColor(0x000000);
    dc->SetBkColor(0xFFFFFF);
    dc->SetBkMode(win::OPAQUE);
    const GRECT box{0, 0, 400, 200};
    // The text starts half an advance in, so the bitmap, two advances wide, keeps half an advance
    // of paper on either side. The opaque box lays down the white background.
    dc->ExtTextOut(advance / 2, 0, ETO_OPAQUE, &box, text);
  }
  const int w = 2 * advance, h = height;
  const int rowBytes = (w + 15) / 16 * 2;
  uint8* data = static_cast<uint8*>(std::calloc(size_t(rowBytes) * size_t(h), 1));
  if (data) {
    // Packs the pixels with the leftmost in the high bit, and sets a bit where the pixel is not
    // black, so set bits are paper. Pixel x = 10 is bit 0x20 of byte 1.
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        if ((bitmap->image.pixel(x, y) & 0xFFFFFF) != 0)
          data[size_t(y) * rowBytes + size_t(x / 8)] |= uint8(0x80 >> (x % 8));
    g->image.Attach(w, h, data, 1);
    // Scales the text height to one em and puts the left edge half an advance before the origin,
    // so the character itself starts at x = 0. With em 1000, height 125, advance 60, ascent 100
    // and descent 25, r is 8 and the rectangle is x -240 to 720, y -200 to 800.
    const double r = double(em) / height;
    const double left = -(advance * r) / 2;
    g->imageRect.xmin = int16(std::trunc(left));
    g->imageRect.xmax = int16(std::trunc(left + 2 * advance * r));
    g->imageRect.ymin = int16(std::trunc(-descent * r));
    g->imageRect.ymax = int16(std::trunc(ascent * r));
  }
}

}  // namespace

int32 CreateGlyphTemplateImage(FONT* font, int32 cell, bool placeFlag, const QFont& templateFont) {
  if (!font) return -1;
  const int masters = std::max<int>(1, font->Masters());
  const int em = font->info.upm;
  auto glyph = std::make_unique<GLYPH>(masters);
  GLYPH* g = glyph.get();
  for (int m = 0; m < masters; m++) g->metrics[m].x = int16(em / 2);
  if (g_options && (g_options->ChartStyle & OPTIONS::kChartTemplatePictures) &&
      g_options->ChartApplyTemplate) {
    // Outside a Unicode chart the cell number itself serves as the code of the drawn character,
    // while the stored picture is found through the font's encoding.
    const int32 code = font->IsUnicodeChart() ? font->GetCellUnicode(cell) : cell;
    if (g_options->ChartUseTemplate) {
      const int32 u = font->IsUnicodeChart() ? code : EncodingUnicode(font, cell);
      const uint8* picture = u >= 0 ? TemplatePicture(uint32(u)) : nullptr;
      if (picture) ApplyTemplatePicture(g, picture, em);
    } else if (code >= 0 && code <= 0x10FFFF) {
      ApplyDrawnCharacter(g, char32_t(code), templateFont, em);
    }
  }
  font->modified = 1;
  // The glyph is moved into the font here, so its metrics and background have to be complete by
  // now. The message follows, so that its receiver can find the glyph by index.
  const int32 index = font->PutGlyph(cell, std::move(glyph), placeFlag ? kPlaceReplace : 0);
  SendToMainWindow(UM_FONTCHANGED, WParam(index), PtrParam(font));
  return index;
}

std::vector<uint8> RenderTemplatePicture(const FONT* font, const GLYPH* glyph) {
  if (!font || !glyph) return {};
  GLYPH_PAINTER painter;
  painter.SetGlyph(const_cast<GLYPH*>(glyph));
  HEAPBYTES bits = painter.RenderMono(SPOINT(kTemplatePictureSize, kTemplatePictureSize),
                                     font->glyphs.get(), font->info.upm);
  if (!bits) return {};
  // 24 rows of 4 bytes make 96 bytes, unlike the 3-byte rows ApplyTemplatePicture reads. An empty
  // vector stands for a missing font or glyph or a failed rendering.
  return std::vector<uint8>(bits.get(), bits.get() + 4 * kTemplatePictureSize);
}
