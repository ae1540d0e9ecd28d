// The hinting tool's preview font and raster: the font generated with the
// glyph's compiled instructions, opened by FreeType, which gives the
// grid-fitted outline, the raster image and the preview panel's face.
#include <climits>
#include <cstring>

#include "dialogs/fontprompts.h"
#include "formats/truetype/ttexport.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/tthpanels.h"
#include "glyphwindow/tools/tthpreview.h"
#include "glyphwindow/tools/tthtool.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "render/ttpreview.h"


bool TTTOOL::PreviewInstalled() const { return previewFont && previewFont->Installed(); }

std::string TTTOOL::PreviewFontFile() const { return previewFont ? previewFont->Path() : std::string(); }

// Returns 0 when the font was built and 1 otherwise. The old font goes first, so a failed build
// leaves no face installed rather than an outdated one.
int TTTOOL::UpdatePreviewFont() {
  RemovePreviewFont();
  FONT* font = view ? view->font : nullptr;
  GLYPH* g = view ? view->glyph : nullptr;
  if (!font || !g) return 1;
  // The sample text's glyphs, "@" the glyph being hinted.
  int32 text[64];
  // A negative result is clamped to 0 below, so the glyph list is then built from an empty sample
  // text.
  const int32 n = TextToGlyphs(text, 64, TthSampleText().c_str(), font, nullptr, view->glyphIndex);
  const TT_PREVIEW_GLYPHS glyphs =
      BuildPreviewGlyphs(font, view->glyphIndex, std::vector<int32>(text, text + std::max<int32>(n, 0)));

  // The settings of the export: the font's own, else the program's.
  EXPORTSETTINGS settings;
  if (font->exportSettings && (font->exportFlags & FONT::kExportOwnSettings))
    settings = *font->exportSettings;
  else if (g_options)
    settings.FromOptions(*g_options);
  // Only this local flag changes when the user declines; the stored export settings stay as they
  // are.
  bool keep = settings.TTEKeep != 0;
  // Kept instructions were made for the em of the font they came from.
  if (keep && !CUPMWarning::doNotShowAgain && font->ttinfo.head_units_per_em != 0 &&
      font->ttinfo.head_units_per_em != font->info.upm && font->HasTrueTypeHinting(glyphs.list.data())) {
    CUPMWarning warning(view);
    warning.exec();
    if (warning.doNotExport) keep = false;
  }
  uint32 flags = TTE_BITMAPS | TTE_UNICODE | TTE_PREVIEW;
  if (settings.TTEAutohint) flags |= TTE_AUTOHINT;
  if (keep) flags |= TTE_KEEP;
  if (g_options && g_options->EditNotFillOpen) flags |= TTE_SKIP_OPEN;

  if (!previewFont) previewFont = std::make_unique<TT_PREVIEW_FONT>();
  const bool ok = previewFont->Build(font, glyphs.list, flags);
  previewFaceName = ok ? previewFont->FaceName() : std::string();
  if (preview) {
    CTTH_Installed* v = preview->View();
    // The view gets a plain pointer to a face that previewFont holds, hence the null on failure
    // and the detaching in RemovePreviewFont.
    v->face = ok ? previewFont->Face() : nullptr;
    v->faceName = QString::fromStdString(previewFaceName);
    v->sampleCodes = glyphs.codes;
    v->editedCode = kPreviewGlyphCode;
    v->bitmapSizes.clear();
    for (const IMAGESLOT& s : g->bitmaps)
      if (s.size > 0 && s.image) v->bitmapSizes.push_back(s.size);
    v->update();
  }
  return ok ? 0 : 1;
}

// The view lets go of the face before the font behind it is removed, so a repaint cannot reach a
// dead face.
void TTTOOL::RemovePreviewFont() {
  if (preview && preview->View()->face) {
    preview->View()->face = nullptr;
    preview->View()->faceName.clear();
    preview->View()->update();
  }
  if (previewFont) previewFont->Remove();
  previewFaceName.clear();
}

// FreeType's raster is preferred; without an installed font, or when it fails, the tool's own
// interpreter draws. The pair may be null.
void TTTOOL::RasteriseGlyph(IMAGE* image, IRECT* box, int16 pair[2]) {
  if (previewFont && previewFont->Installed() &&
      previewFont->Rasterise(&interpreter, interpreter.ppem, image, box, pair))
    return;
  int metrics[2] = {0, 0};
  interpreter.RenderHinted(image, box, metrics);
  // The metrics are in 64ths of a pixel and the division drops the fraction: 130 gives 2.
  if (pair) pair[0] = int16(metrics[0] / 64), pair[1] = int16(metrics[1] / 64);
}

void TTTOOL::GenerateBitmap() {
  GLYPH* g = view ? view->glyph : nullptr;
  if (!g) return;
  Announce(555);
  // The raster with a clear pixel all round.
  auto image = std::make_unique<IMAGE>();
  // Negative sizes count as 0, so an empty raster still gives a 2 by 2 blank image.
  const int32 w = std::max<int32>(raster.width, 0) + 2, h = std::max<int32>(raster.height, 0) + 2;
  try {
    image->Create(w, h);
  } catch (int) {
    // Leaves before the glyph's bitmap list is touched, so an older bitmap of this size survives.
    return;
  }
  // Set bits are background here; the loop clears the bits of the ink, shifted by one for the
  // border.
  image->Fill(true);
  for (int32 j = 0; j < raster.height; ++j)
    for (int32 i = 0; i < raster.width; ++i)
      if (!raster.IsBackground(i, j)) image->SetBit(i + 1, j + 1, false);
  const bool empty = rasterBox.xmin > rasterBox.xmax;
  // Rounds down to whole pixels, where plain division would round negatives towards zero: -1 gives
  // -1, -64 gives -1 and -65 gives -2.
  auto whole = [](int32 v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); };
  // The extra -1 moves the origin out to the clear border: an xmin of 128 is pixel 2, so the image
  // starts at 1.
  const int16 ox = int16(empty ? -1 : whole(rasterBox.xmin) - 1);
  const int16 oy = int16(empty ? -1 : whole(rasterBox.ymin) - 1);
  const size_t n = interpreter.points.size();
  // The advance is read from the last of the interpreter's points.
  const int16 advance = int16(n ? interpreter.points[n - 1].x / 64 : 0);
  // One slot per size: an existing bitmap at this ppem is replaced, and a new slot is added only
  // when none is found.
  int at = g->FindBitmap(ppem_);
  if (at < 0) {
    g->bitmaps.emplace_back();
    at = int(g->bitmaps.size()) - 1;
    g->bitmaps[size_t(at)].size = int16(ppem_);
  }
  IMAGESLOT& slot = g->bitmaps[size_t(at)];
  slot.image = std::move(image);
  slot.a = ox;
  slot.b = oy;
  slot.c = advance;
  slot.d = 0;
  changed_ = true;
  if (view) view->Invalidate();
  RefreshOptionsPreview();
  if (preview) {
    CTTH_Installed* v = preview->View();
    // The size is listed once, however often its bitmap is regenerated.
    if (std::find(v->bitmapSizes.begin(), v->bitmapSizes.end(), ppem_) == v->bitmapSizes.end())
      v->bitmapSizes.push_back(ppem_);
    v->update();
  }
}
