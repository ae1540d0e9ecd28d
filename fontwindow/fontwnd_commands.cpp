// The font window's commands: the display modes, opening the current glyph,
// printing, the whole-selection commands, the window width in whole columns
// of cells, the commands that only ask the main frame to act, the macro
// commands and closing; and the status pane with the selection count.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>

#include "app/commandids.h"
#include "app/docwindows.h"
#include "app/fmaincmds.h"
#include "app/progress.h"
#include "dialogs/printmodedlg.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontprint.h"
#include "fontwindow/fontwnd.h"
#include "model/font.h"
#include "platform/qt/messaging.h"
#include "scripting/host/macrolist.h"

namespace {

int WidthColumns(int id) {
  switch (id) {
    case ID_FONT_WIDTH8: return 8;
    case ID_FONT_WIDTH16: return 16;
    case ID_FONT_WIDTH24: return 24;
    case ID_FONT_WIDTH32: return 32;
    default: return 0;
  }
}

}  // namespace

// The macro catalogue's answer: the index of the macro at a position of a
// category, -1 when there is none (unset without scripting).
std::function<int(int category, int position)>& FontWindowMacroFinder() {
  static std::function<int(int, int)> finder;
  return finder;
}

bool FCHART::HasCommandHandler(int id) const {
  if (IsMacroMenuId(id)) return true;
  if (HasNoteCommand(id)) return true;
  if (HasClipboardCommand(id)) return true;
  if (HasMarkCommand(id) || HasSortCommand(id) || HasEncodingCommand(id)) return true;
  if (HasBatchCommand(id) || HasGlyphCommand(id) || HasBackgroundCommand(id)) return true;
  switch (id) {
    case ID_FONT_MODE_NAMES: case ID_FONT_MODE_RANGES: case ID_FONT_MODE_CODEPAGES:
    case ID_FONT_MODE_INDEX: case ID_FONT_OPEN_EDIT_WINDOW: case ID_FONT_EDIT:
    case ID_FILE_PRINT: case ID_FILE_FONTINFO: case ID_TOOLS_TRANSFORM_RANGE:
    case ID_TOOLS_TRANSFORM: case ID_EDIT_SELECT_ALL: case ID_EDIT_SELECT_ALL_MENU:
    case ID_EDIT_INVERT_SELECTION: case ID_FONT_SELECT_ENCODING: case ID_FONT_WIDTH8:
    case ID_FONT_WIDTH16: case ID_FONT_WIDTH24: case ID_FONT_WIDTH32: case ID_FILE_CLOSE:
      return true;
    default:
      return false;
  }
}

bool FCHART::OnCommand(int id) {
  if (HasNoteCommand(id)) return OnNoteCommand(id);
  if (HasClipboardCommand(id)) return OnClipboardCommand(id);
  if (HasMarkCommand(id)) return OnMarkCommand(id);
  if (HasSortCommand(id)) return OnSortCommand(id);
  if (HasEncodingCommand(id)) return OnEncodingCommand(id);
  if (HasBatchCommand(id)) return OnBatchCommand(id);
  if (HasGlyphCommand(id)) return OnGlyphCommand(id);
  if (HasBackgroundCommand(id)) return OnBackgroundCommand(id);
  FONT* font = Font();
  if (IsMacroMenuId(id)) {
    const int position = MacroRankOfMenuId(MACRO_FONT, id);
    auto& finder = FontWindowMacroFinder();
    const int index = position >= 0 && finder ? finder(150, position) : -1;
    SendToMainWindow(UM_RUNMACRO, WParam(index), 0);
    return true;
  }
  if (const int n = WidthColumns(id)) {
    SetColumns(n);
    return true;
  }
  const int glyphAtCurrent = font && chart && chart->current >= 0 ? font->GetCellGlyphIndex(chart->current) : -1;
  switch (id) {
    case ID_FONT_MODE_NAMES: OnModeNames(); return true;
    case ID_FONT_MODE_RANGES: OnModeRanges(); return true;
    case ID_FONT_MODE_CODEPAGES: OnModeCodepages(); return true;
    case ID_FONT_MODE_INDEX: OnModeIndex(); return true;
    case ID_FONT_OPEN_EDIT_WINDOW:
      SendToMainWindow(UM_OPENGLYPHWINDOW, WParam(glyphAtCurrent), LParam(fontIndex));
      return true;
    case ID_FONT_EDIT:
      SendToMainWindow(UM_OPENGLYPH, WParam(glyphAtCurrent), LParam(fontIndex));
      return true;
    case ID_FILE_PRINT:
      OnPrint();
      return true;
    case ID_FILE_FONTINFO:
      SendToMainWindow(UM_COMMAND, CMD_FONTINFO, -1);
      return true;
    case ID_TOOLS_TRANSFORM_RANGE:
      SendToMainWindow(UM_COMMAND, CMD_TRANSFORMRANGE, 0);
      return true;
    case ID_TOOLS_TRANSFORM:
      SendToMainWindow(UM_COMMAND, CMD_FRAMEOPERATION, -1);
      return true;
    case ID_EDIT_SELECT_ALL:
    case ID_EDIT_SELECT_ALL_MENU:
      OnSelectAll();
      return true;
    case ID_EDIT_INVERT_SELECTION:
      OnInvertSelection();
      return true;
    case ID_FONT_SELECT_ENCODING:
      OnSelectEncoding();
      return true;
    case ID_FILE_CLOSE: {
      // The font stays while an operation walks its glyphs.
      if (ProgressLevel() > 0) return true;
      QWidget* target = SubWindow() ? SubWindow() : this;
      QPointer<QWidget> guard(target);
      QTimer::singleShot(0, target, [guard] {
        if (guard) guard->close();
      });
      return true;
    }
    default:
      return false;
  }
}

bool FCHART::OnUpdateCommand(CmdUI& ui) {
  FONT* font = Font();
  const int id = ui.Id();
  if (HasNoteCommand(id)) return OnUpdateNoteCommand(ui);
  if (HasClipboardCommand(id)) return OnUpdateClipboardCommand(ui);
  if (HasMarkCommand(id)) return OnUpdateMarkCommand(ui);
  if (HasSortCommand(id)) return OnUpdateSortCommand(ui);
  if (HasEncodingCommand(id)) return OnUpdateEncodingCommand(ui);
  if (HasBatchCommand(id)) return OnUpdateBatchCommand(ui);
  if (HasGlyphCommand(id)) return OnUpdateGlyphCommand(ui);
  if (HasBackgroundCommand(id)) return OnUpdateBackgroundCommand(ui);
  if (IsMacroMenuId(id)) {
    ui.Enable(true);
    return true;
  }
  if (const int n = WidthColumns(id)) {
    ui.Enable(CanShowColumns(n));
    return true;
  }
  const bool hasCurrent = font && chart && chart->current >= 0;
  switch (id) {
    case ID_FONT_MODE_NAMES:
    case ID_FONT_MODE_RANGES:
    case ID_FONT_MODE_CODEPAGES:
    case ID_FONT_MODE_INDEX: {
      static const int modes[] = {ID_FONT_MODE_NAMES, ID_FONT_MODE_RANGES, ID_FONT_MODE_CODEPAGES,
                                  ID_FONT_MODE_INDEX};
      const int mode = int(std::find(std::begin(modes), std::end(modes), id) - std::begin(modes)) + 1;
      ui.Enable(font != nullptr);
      ui.SetCheck(font && font->chartMode == mode ? 1 : 0);
      return true;
    }
    case ID_FONT_OPEN_EDIT_WINDOW:
    case ID_FONT_EDIT:
      ui.Enable(hasCurrent);
      return true;
    case ID_FILE_PRINT:
      ui.Enable(font != nullptr);
      return true;
    case ID_FILE_FONTINFO:
      // Disabled while the Font Info dialog is not there.
      ui.Enable(font != nullptr && FindFontInfoRunner() != nullptr);
      return true;
    case ID_EDIT_SELECT_ALL:
    case ID_EDIT_SELECT_ALL_MENU:
    case ID_EDIT_INVERT_SELECTION:
    case ID_FILE_CLOSE:
      ui.Enable(true);
      return true;
    case ID_TOOLS_TRANSFORM_RANGE:
      // The main frame runs it only with its dialog there.
      ui.Enable(font && chart && (chart->HasSelection() || chart->current >= 0) &&
                CMainCommands::DialogRunners().transformRange != nullptr);
      return true;
    case ID_TOOLS_TRANSFORM:
      ui.Enable(font && chart && (chart->HasSelection() || chart->current >= 0));
      return true;
    case ID_FONT_SELECT_ENCODING:
      ui.Enable(font && chart && chart->count > 0 && font->chartCellCount > 0);
      return true;
    case ID_INDICATOR_SELECTION:
      if (font && chart) {
        ui.Enable(true);
        ui.SetText(QStringLiteral("S: %1 T: %2").arg(chart->CountSelected()).arg(font->GlyphCount()));
      } else {
        ui.Enable(false);
        ui.SetText(QString());
      }
      return true;
    default:
      return false;
  }
}

// ---- printing ----

void FCHART::OnPrint() {
  FONT* font = Font();
  if (!font || !chart) return;
  CPrintModeDlg mode(this);
  if (mode.DoModal() != win32::IDOK) return;
  CFontPrint print(font);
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
  SendToMainWindow(UM_CELLSELECTION, 1, 0);
}

void FCHART::OnSelectEncoding() {
  FONT* font = Font();
  if (!font || !chart || chart->count <= 0 || font->chartCellCount <= 0) return;
  chart->SelectRange(0, std::min(font->chartCellCount, chart->count) - 1);
}

// ---- width in whole columns ----

bool FCHART::CanShowColumns(int n) const {
  QWidget* client = MdiClient();
  return chart && client && n * chart->cellWidth < client->width();
}

void FCHART::SetColumns(int n) {
  if (!chart) return;
  QWidget* sub = SubWindow();
  QWidget* frame = sub ? sub : this;
  if (frame->isMaximized()) frame->showNormal();
  const int width = n * chart->cellWidth + (frame->width() - chart->ClientWidth());
  int left = frame->x();
  if (QWidget* client = MdiClient()) {
    if (left + width > client->width()) left = std::max(0, client->width() - width);
  }
  frame->setGeometry(left, frame->y(), width, frame->height());
}

void FCHART::SetDefaultWidth() {
  QWidget* sub = SubWindow();
  QWidget* frame = sub ? sub : this;
  QWidget* client = MdiClient();
  if (frame->isMaximized() || !chart || !client) return;
  const int k = client->width() / (8 * chart->cellWidth);
  SetColumns(k == 0 ? 8 : 8 * std::min(k, 4));
}
