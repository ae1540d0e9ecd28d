// The font window's colour marks: Mark > None, Red, Blue, Green, Magenta and
// Cyan set a hue on the glyphs of the selected cells. Marks are not undone.
// A handful of changes repaints cell by cell; from 32 changes on, one
// repaint of the whole chart and one notice for all cells is cheaper.
#include <iterator>

#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/commandids.h"
#include "ui/desktop/messaging.h"

namespace {

// Hues on a 0 to 255 scale, by command.
constexpr struct {
  int id;
  uint16 mark;
} kMarks[] = {
    {ID_MARK_NONE, 0},   {ID_MARK_RED, 1},       {ID_MARK_BLUE, 170},
    {ID_MARK_GREEN, 80}, {ID_MARK_MAGENTA, 210}, {ID_MARK_CYAN, 130},
};

// From this many changed glyphs on, the whole chart is repainted once.
constexpr int kWholeChartMarks = 32;

}  // namespace

const CommandTable<FCHART>& FCHART::MarkCommands() {
  static const auto mark = [](FCHART& w, int id) {
    for (const auto& m : kMarks)
      if (m.id == id) w.SetSelectionMark(m.mark);
  };
  static const auto selection = [](FCHART& w, int) { return w.HasFontAndSelection(); };
  static const CommandTable<FCHART> table = {
      // No mark: while some selected glyph has one.
      {ID_MARK_NONE, mark,
       [](FCHART& w, int) {
         bool anyMark = false;
         if (FONT* font = w.Font(); font && w.chart)
           for (int i = 0; i < w.chart->count && !anyMark; ++i)
             if (w.chart->IsSelected(i))
               if (const GLYPH* g = font->GetCellGlyph(i)) anyMark = g->mark != 0;
         return anyMark;
       }},
      {CommandIds::Range(ID_MARK_RED, ID_MARK_CYAN), mark, selection},
  };
  return table;
}

void FCHART::SetSelectionMark(int mark) {
  FONT* font = Font();
  if (!font || !chart) return;
  int changes = 0;
  for (int i = 0; i < chart->count; ++i)
    if (chart->IsSelected(i))
      if (const GLYPH* g = font->GetCellGlyph(i); g && g->mark != mark) ++changes;
  const bool cellByCell = changes < kWholeChartMarks;
  for (int i = 0; i < chart->count; ++i) {
    if (!chart->IsSelected(i)) continue;
    GLYPH* g = font->GetCellGlyph(i);
    if (!g) continue;
    g->mark = uint16(mark);
    if (cellByCell) {
      chart->RefreshCell(i);
      SendToMainWindow(UM_GLYPHMARKCHANGED, WParam(i), PtrParam(font));
    }
  }
  if (!cellByCell) {
    chart->Invalidate();
    SendToMainWindow(UM_GLYPHMARKCHANGED, WParam(-1), PtrParam(font));
  }
  // Marks are kept in the font's file.
  if (changes > 0) font->modified = 1;
}
