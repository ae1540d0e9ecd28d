// Paste Special: chosen layers of copied glyphs (outline, sidebearings,
// advance, kerning, mask, guides, drawing, pictures, bitmaps, a reference
// to the copied glyph) go into every selected glyph of the same font. More
// targets than copied glyphs: the last copied glyph serves the rest.
#include <QMessageBox>

#include <algorithm>
#include <vector>

#include "ui/strings.h"
#include "dialogs/pastespecialdlg.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "fontwindow/fontwnd_batch.h"
#include "session/fontlist.h"
#include "model/clipboard.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/undostore.h"
#include "platform/clipboard_formats.h"
#include "ui/desktop/messaging.h"
#include "platform/sysclipboard.h"

namespace {

const char* const kMastersMessage =
    "Source and destination font have different number of masters. Paste is not possible in this case.";
const char* const kUpmMessage =
    "Source and destination font have different UPM value. Paste is not possible in this case.";
const char* const kOtherProcessMessage = "Paste Special is available only if you copying characters within the same font";

void ShowRefusal(QWidget* parent, const char* text) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(LoadResString(IDS_APP_TITLE)),
                  QString::fromLatin1(text), QMessageBox::Ok, parent);
  box.exec();
}

// The open font of this process with the serial, or null.
FONT* OpenFontBySerial(uint32 serial) {
  for (int32 i = 0; i < g_fontList.Count(); ++i) {
    FONT* f = g_fontList.GetFont(i);
    if (f && f->serial == serial && SendToMainWindow(UM_QUERY, QUERY_ISOPENFONT, PtrParam(f)) == 1) return f;
  }
  return nullptr;
}

// The collection on the clipboard in either form; false when there is none.
bool TakeCollection(std::vector<uint8>* bytes, bool* current) {
  if (!g_clipboardFormats[CF_KV4_GLYPH_COLLECTION]) RegisterPrivateClipboardFormats();
  *current = true;
  if (GetClipboardBlock(g_clipboardFormats[CF_KV4_GLYPH_COLLECTION], bytes)) return true;
  *current = false;
  return GetClipboardBlock(g_clipboardFormats[CF_KV_GLYPH_COLLECTION], bytes);
}

// Left kerning: every glyph that kerns with `named` on its right kerns the
// same with `target`.
void CopyLeftKerning(FONT* font, int32 named, int32 target) {
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (!g || !g->kernValues) continue;
    const int p = g->FindKernPair(named);
    if (p < 0) continue;
    const int width = g->kernValues->width;
    std::vector<int16> row(g->kernValues->items + size_t(p) * width, g->kernValues->items + size_t(p + 1) * width);
    for (int m = 0; m < width && m < g->Masters(); ++m) {
      if (g->FindKernPair(target) < 0 && row[size_t(m)] == 0) continue;
      g->SetKerning(target, row[size_t(m)], m, 0, 0);
    }
  }
}

// Right kerning: the target's pairs become a copy of the named glyph's.
void CopyRightKerning(const GLYPH* named, GLYPH* target) {
  if (named == target) return;
  target->ClearKerning();
  if (!named->kernValues || named->kernGlyphs.count == 0) return;
  target->kernGlyphs.Assign(named->kernGlyphs);
  target->kernValues = std::make_unique<EXARRAY<int16>>(named->kernValues->width);
  target->kernValues->Assign(*named->kernValues);
}

}  // namespace

bool FCHART::CanPasteSpecial() const {
  FONT* font = Font();
  if (!font || !chart || (chart->current < 0 && !chart->HasSelection())) return false;
  if (!g_clipboardFormats[CF_KV4_GLYPH_COLLECTION]) RegisterPrivateClipboardFormats();
  return HasClipboardFormat(g_clipboardFormats[CF_KV4_GLYPH_COLLECTION]) ||
         HasClipboardFormat(g_clipboardFormats[CF_KV_GLYPH_COLLECTION]);
}

void FCHART::OnPasteSpecial() {
  FONT* font = Font();
  if (!font || !chart) return;
  std::vector<uint8> bytes;
  bool current = true;
  if (!TakeCollection(&bytes, &current)) return;
  CLIPHEADER header;
  if (!CLIPBOARD::ReadHeader(bytes.data(), int32(bytes.size()), &header)) return;
  if (header.masters != font->Masters()) {
    ShowRefusal(this, kMastersMessage);
    return;
  }
  if (header.upm != font->info.upm) {
    ShowRefusal(this, kUpmMessage);
    return;
  }
  // Layers are taken from the copied glyphs as the source font holds them,
  // so the source font must still be open in this process.
  FONT* source = header.token == CLIPBOARD::ProcessToken() ? OpenFontBySerial(header.fontSerial) : nullptr;
  if (!source) {
    ShowRefusal(this, kOtherProcessMessage);
    return;
  }

  CPasteSpecialDlg dlg(this);
  dlg.showReference = source == font;
  const int answer = dlg.DoModal();
  chart->setFocus();
  if (answer != win32::IDOK || CPasteSpecialDlg::layerMask == 0) return;
  const uint32 layers = CPasteSpecialDlg::layerMask;

  std::vector<int> targets;
  for (int c = 0; c < chart->count; ++c)
    if (c == chart->current || chart->IsSelected(c)) targets.push_back(c);
  if (targets.empty()) return;
  for (int c : targets)
    if (font->GetCellGlyphIndex(c) < 0) CreateGlyphInCell(c, false);

  CLIPBOARD record;
  const bool read = current ? record.Read(int32(bytes.size()), bytes.data(), CLIPBOARD::ProcessToken(), font)
                            : record.ReadOld(int32(bytes.size()), bytes.data(), &header);
  const int32 copied = record.glyphs.count;
  if (!read || copied <= 0) return;

  const int n = int(targets.size());
  for (int i = 0; i < n; ++i) {
    const int32 index = font->GetCellGlyphIndex(targets[size_t(i)]);
    GLYPH* target = index >= 0 && index < font->GlyphCount() ? font->GetGlyph(index) : nullptr;
    if (!target) continue;
    const int32 position = std::min<int32>(i, copied - 1);
    const GLYPH* glyph = current ? record.GetGlyph(position, font) : record.glyphs.items[position];
    if (!glyph) continue;
    BeforeManyGlyphChange(font, index, n);

    // The copied glyph as the source font knows it, for a reference.
    int32 base = -1;
    if ((layers & kLayerReference) && glyph->GetName()) source->FindGlyph(glyph->GetName(), &base, false);
    // A glyph cannot be built from itself.
    if (base == index) base = -1;
    target->AssignParts(glyph, int(layers), base, font->glyphs.get(), source->glyphs.get());

    int32 named = -1;
    if ((layers & (kLayerLeftKerning | kLayerRightKerning)) && glyph->name &&
        font->FindGlyph(glyph->GetName(), &named, false) && named >= 0) {
      if (layers & kLayerLeftKerning) CopyLeftKerning(font, named, index);
      if (layers & kLayerRightKerning) CopyRightKerning(font->GetGlyph(named), target);
    }
    target->CheckMaskCompatible();
    target->CheckHintsValid();
    font->modified = 1;
    chart->RefreshCell(targets[size_t(i)]);
    AfterManyGlyphChange(font, index, n);
  }
  AfterManyGlyphWalk(font, n);
  chart->setFocus();
}
