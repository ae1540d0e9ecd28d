// The four display modes of the font window: Names (the codes of an
// encoding), Unicode ranges, Codepages and Index (glyph order). The mode and
// its cells belong to the font, so every window of the font shows the same
// cells; each window keeps its own bar and its memory of the caption and
// list position last chosen in each mode.
#include <algorithm>

#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/options.h"
#include "ui/desktop/messaging.h"

namespace {

// Counts as on when no options object exists, so the chart still gets its caption handling then.
bool AutoUnicode() { return !g_options || g_options->ChartAutoUnicode; }

// Entry i sits at list position i + 1, so the encoding at entry 0 gives 1. Position 0 is the
// answer for a number that no entry has, and of entries sharing a number the first wins.
int EncodingPosition(int32 number) {
  for (int32 i = 0; i < ENCODINGLIST::Count(); i++) {
    const ENCODINGFILE* e = ENCODINGLIST::Entry(i);
    if (e && e->number == number) return int(i) + 1;
  }
  return 0;
}

}  // namespace

const uint16* FCHART::CodepageCells(int position) const {
  // A position the list does not hold (-1 after an empty list) shows
  // Windows 1252, the list's first entry.
  int page = position >= 0 && position < codepageCount ? codepageList[position] : -1;
  // A negative entry in the list takes this path too. Page 0 is asked for only when the list is
  // empty.
  if (page < 0) page = codepageCount > 0 ? codepageList[0] : 0;
  // The tables are tried from specific to general: the page with the window's lead byte, the page
  // with lead byte 0, then built-in encoding 0. Cell 0 takes the table's second entry, hence the +
  // 1 on return.
  const uint16* table = CodepageTable(page, leadByte);
  if (!table) table = CodepageTable(page, 0);
  if (!table) table = BuiltinEncodingTable(0);
  return table ? table + 1 : nullptr;
}

// Must run before chartMode changes and before the mode list is refilled, because it files the
// current caption and list position under the mode still set in the font. Without a bar nothing is
// remembered.
void FCHART::SaveModeState() {
  FONT* font = Font();
  if (!font || !chart || !barDialog) return;
  const int p = barDialog->modeList->currentIndex();
  const int c = chart->captionKind;
  switch (font->chartMode) {
    case kChartEncoding:
      // A mode's default caption is stored as -1 rather than by its number; RestoreCaption turns
      // -1 back into the default its caller passes. Here caption 0 is stored as -1 and caption 2
      // as 2.
      savedCaptionKind[0] = c == 0 ? -1 : c;
      savedListPosition[0] = p;
      break;
    case kChartUnicodeRange:
    case kChartCodepage: {
      // Slots are numbered mode minus one, the same rule RestoreCaption reads them by.
      const int m = font->chartMode - 1;
      savedCaptionKind[m] = c == 1 ? -1 : c;
      savedListPosition[m] = p;
      break;
    }
    case kChartGlyphOrder:
      savedCaptionKind[3] = c == 2 ? -1 : c;
      // Glyph order has no list entry to come back to; OnModeIndex selects -1 in the list whatever
      // is stored here.
      savedListPosition[3] = 0;
      break;
    default:
      break;
  }
}

void FCHART::RestoreCaption(int mode, int defaultKind) {
  // With the option off, the caption stays as the user left it across mode changes.
  if (!AutoUnicode() || !chart) return;
  int k = savedCaptionKind[mode - 1];
  if (k < 0) k = defaultKind;
  if (barDialog) barDialog->captionList->setCurrentIndex(k);
  chart->SetCaptionKind(k);
}

void FCHART::FinishModeCommand() {
  if (chart) {
    // A selection is a set of cell numbers, and after remapping those cells show other glyphs.
    // Only the current cell stays selected, so this has to follow the mapping.
    chart->ClearSelection();
    if (chart->current >= 0) chart->SelectCells(chart->current, chart->current);
  }
  SendToMainWindow(UM_GLYPHSETCHANGED, WParam(fontIndex), GLYPHSET_KEEPPANELS);
}

// Unlike the range and codepage commands, this one does not return early when its mode is already
// set, so choosing it again maps the encoding afresh. The list position comes from the font's
// encoding number, not from the saved position.
void FCHART::OnModeNames() {
  FONT* font = Font();
  if (!font) return;
  SaveModeState();
  font->chartMode = kChartEncoding;
  font->MapEncoding();
  RestoreCaption(kChartEncoding, 0);
  const int position = EncodingPosition(font->encodingNumber);
  if (barDialog) {
    barDialog->FillModeList();
    barDialog->modeList->setCurrentIndex(position);
  }
  FinishModeCommand();
}

void FCHART::OnModeRanges() {
  FONT* font = Font();
  if (!font || font->chartMode == kChartUnicodeRange) return;
  SaveModeState();
  font->chartMode = kChartUnicodeRange;
  const int saved = savedListPosition[1];
  // The saved position is held to the last range: 9 with 5 ranges gives 4. A saved -1 or an empty
  // range table gives a negative r, and the codes then run from 0 to 0.
  const int r = std::min(saved, UnicodeRangeCount() - 1);
  const URANGE* range = r >= 0 ? UnicodeRange(r) : nullptr;
  font->firstCode = range ? range->first : 0;
  font->lastCode = range ? range->last : 0;
  font->chartSelection = r;
  font->MapUnicodeRange(font->firstCode, font->lastCode, nullptr);
  RestoreCaption(kChartUnicodeRange, 1);
  if (barDialog) {
    barDialog->FillModeList();
    // Set after FillModeList, since the count tested here is that of the new mode's list. A
    // position past its end selects nothing.
    barDialog->modeList->setCurrentIndex(saved < barDialog->modeList->count() ? saved : -1);
  }
  FinishModeCommand();
}

void FCHART::OnModeCodepages() {
  FONT* font = Font();
  if (!font || font->chartMode == kChartCodepage) return;
  SaveModeState();
  font->chartMode = kChartCodepage;
  const int saved = savedListPosition[2];
  const int keepLead = leadByte;
  // CodepageCells reads leadByte from the window, so it is set to 0 for this one call and put back
  // right after. The mode thus opens on the page's table for lead byte 0.
  leadByte = 0;
  const uint16* cells = CodepageCells(saved);
  leadByte = keepLead;
  font->codepageTable = cells;
  font->MapUnicodeRange(0, 255, cells);
  RestoreCaption(kChartCodepage, 1);
  if (barDialog) {
    barDialog->FillModeList();
    barDialog->modeList->setCurrentIndex(saved < barDialog->modeList->count() ? saved : -1);
    barDialog->SelectCodepage(saved);
  }
  FinishModeCommand();
}

void FCHART::OnModeIndex() {
  FONT* font = Font();
  if (!font) return;
  SaveModeState();
  font->chartMode = kChartGlyphOrder;
  font->MapGlyphOrder();
  RestoreCaption(kChartGlyphOrder, 2);
  if (barDialog) {
    barDialog->FillModeList();
    barDialog->modeList->setCurrentIndex(-1);
  }
  FinishModeCommand();
}

void FCHART::AttachModeBar() {
  FONT* font = Font();
  if (!barDialog) return;
  barDialog->FillModeList();
  // Positions remembered before the bar was attached are dropped; the font's own state decides
  // what is selected below.
  std::fill(std::begin(savedListPosition), std::end(savedListPosition), 0);
  if (font && font->IsUnicodeChart()) {
    int position = 0;
    // chartSelection means two things: a code page number in codepage mode, which must be looked
    // up in the list, and a range index in range mode, which is used directly. A page not found
    // leaves position 0.
    const int e = font->chartSelection;
    if (e >= 0) {
      if (font->chartMode == kChartCodepage) {
        for (int i = 0; i < codepageCount; i++)
          if (codepageList[i] == e) {
            position = i;
            break;
          }
      } else {
        const int n = UnicodeRangeCount();
        const URANGE* r = n > 0 ? UnicodeRange(std::min(e, n - 1)) : nullptr;
        font->firstCode = r ? r->first : 0;
        font->lastCode = r ? r->last : 0;
        font->MapUnicodeRange(font->firstCode, font->lastCode, nullptr);
        position = e;
      }
    }
    barDialog->modeList->setCurrentIndex(position < barDialog->modeList->count() ? position : -1);
    barDialog->SelectCodepage(position);
    if (AutoUnicode() && chart) {
      // Runs after the list position is set and before the caption changes, so the slot gets the
      // new position with the caption the chart had until now.
      SaveModeState();
      barDialog->captionList->setCurrentIndex(1);
      chart->SetCaptionKind(1);
    }
    return;
  }
  int32 n = font ? font->encodingNumber : 1;
  if (!font || n == 2) n = 1;
  // An unlisted encoding selects position 0, and an empty list gives -1, no selection.
  barDialog->modeList->setCurrentIndex(std::min(EncodingPosition(n), barDialog->modeList->count() - 1));
}
