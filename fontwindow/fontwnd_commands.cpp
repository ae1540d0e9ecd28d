// The font window's commands: the display modes, opening the current glyph,
// printing, the whole-selection commands, the window width in whole columns
// of cells, the commands that only ask the main frame to act, the macro
// commands and closing; and the status pane with the selection count.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>

#include "dialogs/printmodedlg.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontprint.h"
#include "fontwindow/fontwnd.h"
#include "model/font.h"
#include "platform/commandids.h"
#include "scripting/host/macrolist.h"
#include "ui/desktop/messaging.h"
#include "ui/hooks.h"
#include "ui/macrorows.h"
#include "ui/progress.h"

namespace {

// Commands arrive here as ids and are answered from rows that pair a handler with an enabling test
// and, where needed, a check state or a status text. Commands() joins these rows with the tables
// of the other command groups, and running, updating and the test for a handler all look into that
// joined table. The handlers act on the chart's selection or current cell and report to the main
// frame by message. The width commands take another path: CanShowColumns decides whether a width
// is offered and SetColumns resizes the outer frame.
template <int kColumns>
void SetWidth(FCHART& w, int) {
  w.SetColumns(kColumns);
}
template <int kColumns>
bool CanSetWidth(FCHART& w, int) {
  return w.CanShowColumns(kColumns);
}
bool HasFont(FCHART& w, int) { return w.Font() != nullptr; }
bool HasCurrent(FCHART& w, int) { return w.Font() && w.chart && w.chart->current >= 0; }
// Gives -1 without a font, a chart or a current cell. HasCurrent does not ask whether the cell
// holds a glyph, so the two open messages can also carry the index the font reports for an empty
// cell.
int GlyphAtCurrent(FCHART& w) {
  FONT* font = w.Font();
  return font && w.chart && w.chart->current >= 0 ? font->GetCellGlyphIndex(w.chart->current) : -1;
}
template <int kMode>
int ModeShown(FCHART& w, int) {
  return w.Font() && w.Font()->chartMode == kMode ? 1 : 0;
}

}  // namespace

const CommandTable<FCHART>& FCHART::Commands() {
  // The lambdas capture nothing and get the window as an argument, so one table built at the first
  // call serves every font window. It has no blocking test for running batches, unlike the
  // clipboard and glyph tables, which is why the close handler asks ProgressLevel itself.
  static const CommandTable<FCHART> own = {
      {ID_FONT_MODE_NAMES, [](FCHART& w, int) { w.OnModeNames(); }, HasFont, ModeShown<kChartEncoding>},
      {ID_FONT_MODE_RANGES, [](FCHART& w, int) { w.OnModeRanges(); }, HasFont, ModeShown<kChartUnicodeRange>},
      {ID_FONT_MODE_CODEPAGES, [](FCHART& w, int) { w.OnModeCodepages(); }, HasFont, ModeShown<kChartCodepage>},
      {ID_FONT_MODE_INDEX, [](FCHART& w, int) { w.OnModeIndex(); }, HasFont, ModeShown<kChartGlyphOrder>},
      {ID_FONT_OPEN_EDIT_WINDOW,
       [](FCHART& w, int) { SendToMainWindow(UM_OPENGLYPHWINDOW, WParam(GlyphAtCurrent(w)), LParam(w.fontIndex)); },
       HasCurrent},
      {ID_FONT_EDIT,
       [](FCHART& w, int) { SendToMainWindow(UM_OPENGLYPH, WParam(GlyphAtCurrent(w)), LParam(w.fontIndex)); },
       HasCurrent},
      {ID_FILE_PRINT, [](FCHART& w, int) { w.OnPrint(); }, HasFont},
      // Enabled here while the dialog is there; the main frame runs them.
      {ID_FILE_FONTINFO, nullptr, [](FCHART& w, int) { return w.Font() && Hooks().main.fontInfo; }, nullptr,
       nullptr, PassOn<FCHART>},
      {ID_TOOLS_TRANSFORM_RANGE, nullptr,
       [](FCHART& w, int) {
         return w.Font() && w.chart && (w.chart->HasSelection() || w.chart->current >= 0) &&
                Hooks().main.transformRange;
       },
       nullptr, nullptr, PassOn<FCHART>},
      {ID_TOOLS_TRANSFORM, nullptr,
       [](FCHART& w, int) { return w.Font() && w.chart && (w.chart->HasSelection() || w.chart->current >= 0); },
       nullptr, nullptr, PassOn<FCHART>},
      {ID_EDIT_SELECT_ALL, [](FCHART& w, int) { w.OnSelectAll(); }},
      {ID_EDIT_SELECT_ALL_MENU, [](FCHART& w, int) { w.OnSelectAll(); }},
      {ID_EDIT_INVERT_SELECTION, [](FCHART& w, int) { w.OnInvertSelection(); }},
      {ID_FONT_SELECT_ENCODING, [](FCHART& w, int) { w.OnSelectEncoding(); },
       [](FCHART& w, int) {
         // These are the conditions OnSelectEncoding checks again; both counts must be positive
         // for its range to have a last cell.
         FONT* font = w.Font();
         return font && w.chart && w.chart->count > 0 && font->chartCellCount > 0;
       }},
      {ID_FONT_WIDTH8, SetWidth<8>, CanSetWidth<8>},
      {ID_FONT_WIDTH16, SetWidth<16>, CanSetWidth<16>},
      {ID_FONT_WIDTH24, SetWidth<24>, CanSetWidth<24>},
      {ID_FONT_WIDTH32, SetWidth<32>, CanSetWidth<32>},
      {ID_FILE_CLOSE,
       [](FCHART& w, int) {
         // The font stays while an operation walks its glyphs.
         if (ProgressLevel() > 0) return;
         // The close waits for the event loop, so the window is not closed while its own command
         // handler is still on the stack. The guard turns null if the frame is destroyed before
         // the timer fires.
         QWidget* target = w.Outer();
         QPointer<QWidget> guard(target);
         QTimer::singleShot(0, target, [guard] {
           if (guard) guard->close();
         });
       }},
      {CommandIds::Matching(IsMacroMenuId),
       [](FCHART&, int id) { RunMacroMenuEntry(MACRO_FONT, id, SendToMainWindow); }},
      // The selection count in its status pane.
      {ID_INDICATOR_SELECTION, nullptr, [](FCHART& w, int) { return w.Font() && w.chart; }, nullptr,
       [](FCHART& w, int) {
         // S comes from the chart's cells and T from the font's glyph list, so a glyph shown in
         // two selected cells adds two to S but one to T.
         FONT* font = w.Font();
         if (!font || !w.chart) return QString();
         return QStringLiteral("S: %1 T: %2").arg(w.chart->CountSelected()).arg(font->GlyphCount());
       }},
  };
  static const CommandTable<FCHART> table = CommandTable<FCHART>::Join(
      {&NoteCommands(), &ClipboardCommands(), &MarkCommands(), &SortCommands(), &EncodingCommands(),
       &BatchCommands(), &GlyphCommands(), &BackgroundCommands(), &own});
  return table;
}

bool FCHART::HasCommandHandler(int id) const { return Commands().Has(id); }
bool FCHART::OnCommand(int id) { return Commands().Run(*this, id); }
bool FCHART::OnUpdateCommand(CmdUI& ui) { return Commands().Update(*this, ui); }

// ---- printing ----

void FCHART::OnPrint() {
  FONT* font = Font();
  if (!font || !chart) return;
  CPrintModeDlg mode(this);
  if (mode.DoModal() != win32::IDOK) return;
  CFontPrint print(font);
  // The dialog leaves its choice in a static member, read after IDOK; any value other than 1
  // prints without detail.
  print.detail = CPrintModeDlg::printMode == 1 ? 1 : 0;
  print.captionMode = chart->captionKind;
  print.PrepareChart(chart->selection.data(), chart->count);
  print.PrintChart(this);
}

// ---- selection ----

void FCHART::OnSelectAll() {
  if (chart && chart->count > 0) chart->SelectRange(0, chart->count - 1);
}

void FCHART::OnInvertSelection() {
  if (!chart) return;
  // Every bit flips; one repaint covers them all.
  for (int i = 0; i < chart->count; i++) chart->SetSelected(i, !chart->IsSelected(i));
  chart->Invalidate();
  // Sent once after the loop, so the receiver finds the finished selection and not a half inverted
  // one.
  SendToMainWindow(UM_CELLSELECTION, 1, 0);
}

void FCHART::OnSelectEncoding() {
  FONT* font = Font();
  if (!font || !chart || chart->count <= 0 || font->chartCellCount <= 0) return;
  // Cells after the encoding's own stay unselected: with 256 encoding cells in a chart of 300 the
  // range is 0 to 255, and in a chart of 100 it is 0 to 99.
  chart->SelectRange(0, std::min(font->chartCellCount, chart->count) - 1);
}

// ---- width in whole columns ----

bool FCHART::CanShowColumns(int n) const {
  QWidget* client = MdiClient();
  // The comparison is strict and counts cells only, without the frame around them: 32 columns of
  // 24 pixels need 768, so a client area of 768 refuses them and one of 769 allows them.
  return chart && client && n * chart->cellWidth < client->width();
}

void FCHART::SetColumns(int n) {
  if (!chart) return;
  QWidget* frame = Outer();
  if (frame->isMaximized()) frame->showNormal();
  // The second term is everything in the frame that is not cells. With 16 columns of 24, a frame
  // of 420 and a chart client width of 390, the result is 384 + 30 = 414. The frame must already
  // be back to normal size, or the maximized width would be measured.
  const int width = n * chart->cellWidth + (frame->width() - chart->ClientWidth());
  int left = frame->x();
  if (QWidget* client = MdiClient()) {
    // A frame that would stick out on the right moves left, but not past 0: at x 500 with width
    // 414 in a client of 800 it goes to 386.
    if (left + width > client->width()) left = std::max(0, client->width() - width);
  }
  frame->setGeometry(left, frame->y(), width, frame->height());
}

void FCHART::SetDefaultWidth() {
  QWidget* frame = Outer();
  QWidget* client = MdiClient();
  if (frame->isMaximized() || !chart || !client) return;
  // Counts how many blocks of eight columns fit, capped at four. With cells of 24 pixels a client
  // of 500 gives k = 2 and 16 columns, one of 1000 gives 5 and so 32. If not even one block fits,
  // eight columns are used all the same. The cell width must not be zero here.
  const int k = client->width() / (8 * chart->cellWidth);
  SetColumns(k == 0 ? 8 : 8 * std::min(k, 4));
}
