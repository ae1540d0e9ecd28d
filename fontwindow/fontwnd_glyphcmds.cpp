// The font window's glyph commands: Undo and Redo per selected glyph, Reset
// (new empty glyphs in the selected cells), Rename, Reencode Glyphs, Remove
// Unicode, Select As Default, and the two developer commands of the hidden
// Font Special menu that write the template pictures and the glyph name
// table from the font.
#include <QMessageBox>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dialogs/reencodedlg.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "formats/native/templatepictures.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/strings.h"
#include "model/undostore.h"
#include "platform/commandids.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/paintdata.h"
#include "ui/progress.h"
#include "ui/smalldlgs.h"
#include "ui/strings.h"

namespace {

// Acts on the glyphs behind the selected cells: a command gathers cells or glyph indices from the
// chart, changes the font, and then brings the chart's cell count, its painting and the main
// window up to date. Cells and glyphs are not the same thing, since a Unicode chart can show one
// glyph in several cells; Undo and Redo therefore work by glyph, while Reset and Remove Unicode
// work by cell. Reencoding also keeps the mode list of the dialog bar in step with the font. The
// command table blocks all of this while a batch runs or when there is no font or chart.
bool IsUndo(int id) { return id == ID_FONT_UNDO || id == ID_EDIT_UNDO; }
bool IsRedo(int id) { return id == ID_FONT_REDO || id == ID_EDIT_REDO; }

// The glyphs shown in the selected cells, each once, in cell order.
std::vector<int32> SelectedGlyphs(const FONT* font, const CFontChart* chart) {
  std::vector<int32> out;
  // Marks are kept by glyph index. A glyph with two Unicode values in selected cells 5 and 40 is
  // entered once, at the place of cell 5.
  std::vector<uint8> seen(size_t(std::max<int32>(font->GlyphCount(), 0)), 0);
  for (int c = 0; c < chart->count; ++c) {
    if (!chart->IsSelected(c)) continue;
    const int32 g = font->GetCellGlyphIndex(c);
    // The range test has to come first, because it protects the look-up in seen from the negative
    // index of an empty cell.
    if (g < 0 || g >= font->GlyphCount() || seen[size_t(g)] || !font->GetGlyph(g)) continue;
    seen[size_t(g)] = 1;
    out.push_back(g);
  }
  return out;
}

// The names of the glyphs that new glyphs in the cells replace: in the
// Unicode charts only glyphs all of whose cells are among them.
std::vector<std::string> ReplacedNames(const FONT* font, const std::vector<int>& cells) {
  std::vector<std::string> names;
  const int32 n = font->GlyphCount();
  std::vector<int> left(size_t(std::max<int32>(n, 0)), 0);
  if (font->IsUnicodeChart())
    for (int c : cells) {
      const int32 g = font->GetCellGlyphIndex(c);
      // Holds how many cells of the glyph are still uncovered; a glyph without values counts as
      // one cell. Setting it again for a later cell of the same glyph does no harm, as the
      // countdown starts only in the next loop.
      if (g >= 0 && g < n) left[size_t(g)] = std::max(1, font->GetGlyph(g)->GetUnicodeCount());
    }
  for (int c : cells) {
    const int32 g = font->GetCellGlyphIndex(c);
    if (g < 0 || g >= n || !font->GetGlyph(g)) continue;
    // A glyph with two values goes from 2 to 1 when one of its cells is given, and is not named
    // because it survives with the other value. With both cells given it reaches 0 at the second
    // and is named once.
    if (font->IsUnicodeChart() && --left[size_t(g)] != 0) continue;
    names.emplace_back(font->GetGlyph(g)->GetName() ? font->GetGlyph(g)->GetName() : "");
  }
  return names;
}

// The glyph's 24 x 24 template picture, as the glyph painter renders it.
std::vector<uint8> RenderForTemplate(const FONT* font, const GLYPH* glyph) {
  return RenderTemplatePicture(font, glyph);
}

}  // namespace

const CommandTable<FCHART>& FCHART::GlyphCommands() {
  // These helpers are static so that the captureless lambdas in the table can use them.
  static const auto undoRedo = [](FCHART& w, int id) { w.OnUndoRedo(IsRedo(id)); };
  static const auto canUndoRedo = [](FCHART& w, int id) {
    FONT* font = w.Font();
    if (!font || !w.chart || !font->undo) return false;
    // One glyph with a step to take is enough to enable the command; OnUndoRedo passes over the
    // others.
    for (int32 g : SelectedGlyphs(font, w.chart))
      if (IsUndo(id) ? font->undo->CanUndo(g) : font->undo->CanRedo(g)) return true;
    return false;
  };
  static const auto current = [](FCHART& w, int) { return w.Font() && w.chart && w.chart->current >= 0; };
  static const CommandTable<FCHART> table(
      {
          {ID_FONT_UNDO, undoRedo, canUndoRedo},
          {ID_EDIT_UNDO, undoRedo, canUndoRedo},
          {ID_FONT_REDO, undoRedo, canUndoRedo},
          {ID_EDIT_REDO, undoRedo, canUndoRedo},
          {ID_GLYPH_RESET, [](FCHART& w, int) { w.OnResetGlyphs(); }, current},
          // Enabled here; the main frame's Rename runs.
          {ID_GLYPH_RENAME, nullptr,
           [](FCHART& w, int) { return current(w, 0) && w.Font()->GetCellGlyph(w.chart->current); }, nullptr,
           nullptr, PassOn<FCHART>},
          {ID_GLYPH_REENCODE, [](FCHART& w, int) { w.OnReencodeGlyphs(); },
           [](FCHART& w, int) {
             FONT* font = w.Font();
             return font && (font->chartMode == kChartEncoding || font->chartMode == kChartCodepage);
           }},
          {ID_FONT_REMOVE_UNICODE, [](FCHART& w, int) { w.OnRemoveUnicode(); },
           [](FCHART& w, int) {
             FONT* font = w.Font();
             if (!font || !w.chart) return false;
             for (int32 g : SelectedGlyphs(font, w.chart))
               if (font->GetGlyph(g)->GetUnicodeCount() > 0) return true;
             return false;
           }},
          {ID_FONT_SELECT_DEFAULT, [](FCHART& w, int) { w.OnSelectDefault(); },
           [](FCHART& w, int) {
             FONT* font = w.Font();
             const GLYPH* g = current(w, 0) ? font->GetCellGlyph(w.chart->current) : nullptr;
             // Disabled for the glyph that already is the default; while the font has no default,
             // any named glyph qualifies.
             return g && g->name &&
                    (!font->default_character || std::strcmp(g->GetName(), font->default_character.get()) != 0);
           }},
          {ID_GENERATE_TEMPLATE_FONT,
           [](FCHART& w, int) {
             if (!SaveTemplatePictures(w.Font(), RenderForTemplate))
               QMessageBox::warning(&w, QString::fromStdString(LoadResString(IDS_APP_TITLE)),
                                    QStringLiteral("The template file could not be written."));
           }},
          {ID_EXPAND_NAMES_FILE, [](FCHART& w, int) { w.OnExpandNamesFile(); }},
      },
      // A running batch pumps events; nothing may change the glyphs under
      // it. Without a font nothing runs.
      [](FCHART& w, int) { return ProgressLevel() > 0 || !w.Font() || !w.chart; });
  return table;
}

void FCHART::OnUndoRedo(bool redo) {
  FONT* font = Font();
  if (!font || !chart || !font->undo) return;
  // A glyph selected in several cells (its Unicode values) steps once.
  for (int32 g : SelectedGlyphs(font, chart)) {
    GLYPH* present = font->GetGlyph(g);
    // Undo is also handed the present glyph, Redo only the index. A null result means this glyph
    // has no step to take, and the loop goes on with the next one.
    std::unique_ptr<GLYPH> state = redo ? font->undo->Redo(g) : font->undo->Undo(present, g);
    if (!state) continue;
    // The state is copied into the glyph object the font already holds, so its index and pointers
    // to it stay valid. The state may bring back another name, hence the name index is cleared
    // next.
    present->CopyFrom(state.get());
    font->ClearNameIndex();
    font->modified = 1;
    SendToMainWindow(UM_FONTCHANGED, WParam(g), PtrParam(font));
  }
  chart->Invalidate();
}

void FCHART::OnResetGlyphs() {
  FONT* font = Font();
  if (!font || !chart) return;
  std::vector<int> cells;
  for (int c = 0; c < chart->count; ++c)
    if (chart->IsSelected(c)) cells.push_back(c);
  if (cells.empty()) return;
  // The names are gathered before any glyph is created, so cancelling the dialog leaves the font
  // as it was.
  const std::vector<std::string> names = ReplacedNames(font, cells);
  bool replace = false;
  if (!names.empty()) {
    CSymbolsInFontDlg dlg(IDS_CREATING_OVER_GLYPHS, &names);
    const int answer = dlg.DoModal();
    chart->setFocus();
    if (answer != win32::IDOK) return;
    // Stays false when no glyph would be lost; otherwise it is the opposite of the user's choice
    // to keep the replaced glyphs.
    replace = !KeepReplacedSymbols();
  }
  for (int c : cells) CreateGlyphInCell(c, replace);
  // The cell map is renewed first, because the next line takes the chart's size from lastCell.
  font->UpdateCellMap();
  chart->SetCellCount(font->lastCell + 1, false);
  chart->Invalidate();
  SendToMainWindow(UM_CELLSELECTION, 1, 0);
}

void FCHART::OnRemoveUnicode() {
  FONT* font = Font();
  if (!font || !chart) return;
  // The bound is read anew on each turn, since SetCellCount in the body can change chart->count.
  for (int c = 0; c < chart->count; ++c) {
    if (!chart->IsSelected(c)) continue;
    // Only the value belonging to this cell is removed, so a glyph shown in two cells keeps the
    // other value. A negative result means there was nothing to take away, and the cell needs no
    // redraw.
    if (font->RemoveCellUnicode(c) < 0) continue;
    chart->RefreshCell(c);
    if (c < font->lastCell + 1) {
      // A glyph left without values shows after the charted cells.
      chart->SetCellCount(font->lastCell + 1, false);
      chart->RefreshCell(chart->count - 1);
    }
  }
  chart->Invalidate();
}

void FCHART::OnSelectDefault() {
  FONT* font = Font();
  if (!font || !chart || chart->current < 0) return;
  const GLYPH* g = font->GetCellGlyph(chart->current);
  if (!g || !g->name) return;
  // The former default must be looked up before SetString overwrites its name. It stays -1 when
  // there was none or no glyph bears that name, and then only the current cell is repainted.
  int32 former = -1;
  if (font->default_character) font->FindGlyph(font->default_character.get(), &former, false);
  SetString(&font->default_character, g->GetName());
  font->modified = 1;
  if (former >= 0) chart->InvalidateCell(font->FindCellOfGlyph(former));
  chart->InvalidateCell(chart->current);
}

void FCHART::OnReencodeGlyphs() {
  FONT* font = Font();
  if (!font || !chart || !barDialog) return;
  // The row means different things by mode: in the code page mode it is a position in
  // codepageList, in the Names mode row 0 is the font's own encoding and row r is entry r - 1 of
  // ENCODINGLIST.
  const int currentRow = barDialog->modeList->currentIndex();
  if (font->chartMode == kChartCodepage) {
    CReencodeDlg dlg(this);
    dlg.currentRow = currentRow;
    const int answer = dlg.DoModal();
    chart->setFocus();
    if (answer != win32::IDOK || dlg.selectedRow < 0 || dlg.selectedRow >= int(dlg.rowCodepage.size())) return;
    const int page = dlg.rowCodepage[size_t(dlg.selectedRow)];
    // The dialog's rows have their own order, so the page number is translated into its position
    // in codepageList. A page that is not found gives codepageCount, which the next test turns
    // away along with the page already shown.
    const int position = int(std::find(codepageList, codepageList + codepageCount, page) - codepageList);
    if (position == currentRow || position >= codepageCount) return;
    // The single-byte cells of the new code page.
    leadByte = 0;
    const uint16* table = CodepageCells(position);
    if (!table) return;
    font->ApplyCodePageUnicodes(table, CReencodeDlg::copyGlyphs ? kMoveKeepSource : 0);
    // Names are made after the Unicode values have changed, so that they follow the new values.
    // The Names mode below goes the other way: names first, then Unicode values.
    if (CReencodeDlg::regenerate) font->GenerateNames(true);
    barDialog->modeList->setCurrentIndex(position);
    barDialog->SelectCodepage(position);
  } else if (font->chartMode == kChartEncoding) {
    CReencodeNames dlg(this);
    dlg.currentRow = currentRow;
    const int answer = dlg.DoModal();
    chart->setFocus();
    // Row 0 is extra, so the last valid row equals Count(): ten listed encodings give rows 0 to
    // 10.
    if (answer != win32::IDOK || dlg.selectedRow == currentRow || dlg.selectedRow < 0 ||
        dlg.selectedRow > ENCODINGLIST::Count())
      return;
    // The new encoding is built in a local copy, because its source can be font->encoding itself,
    // which is overwritten further down.
    ENCODING target;
    int32 number = 0;
    if (dlg.selectedRow == 0) {
      // The set-aside copy is preferred; without one, the encoding now held by the font serves.
      // The number stays 0, which marks the font's own encoding.
      const ENCODING* own = font->ownEncoding ? font->ownEncoding.get() : font->encoding.get();
      if (!own) return;
      target.Assign(own);
    } else {
      const ENCODINGFILE* e = ENCODINGLIST::Entry(dlg.selectedRow - 1);
      if (!e || !e->path) return;
      target.Load(e->path.get());
      number = e->number;
    }
    // The font's own encoding is kept while a standard one is shown.
    if (font->encodingNumber == 0 && !font->ownEncoding && font->encoding) {
      font->ownEncoding = std::make_unique<ENCODING>();
      font->ownEncoding->Assign(font->encoding.get());
    }
    font->ApplyEncodingNames(target.Names().data(), target.Count(), CReencodeNames::exchangeNames == 1);
    if (CReencodeNames::regenerate) font->GenerateUnicodes(false);
    barDialog->modeList->setCurrentIndex(dlg.selectedRow);
    if (!font->encoding) font->encoding = std::make_unique<ENCODING>();
    font->encoding->Assign(&target);
    font->encodingNumber = number;
    // Maps the cells last, when the encoding and its number are both in place; lastCell is read
    // for the chart only after this.
    font->MapEncoding();
  } else {
    return;
  }
  int cell = std::clamp(chart->current, 0, std::max(0, chart->count - 1));
  chart->SetCellCount(font->lastCell + 1, false);
  // The clamp is repeated because the new cell count can be smaller: cell 300 becomes 255 in a
  // chart of 256 cells. A current cell of -1 has already become 0 above.
  cell = std::clamp(cell, 0, std::max(0, chart->count - 1));
  if (chart->count > 0) chart->SelectRange(cell, cell);
  SendToMainWindow(UM_GLYPHSETCHANGED, WParam(fontIndex), GLYPHSET_KEEPPANELS);
}

void FCHART::OnExpandNamesFile() {
  FONT* font = Font();
  if (!font || !g_nameTable) return;
  const QMessageBox::StandardButton answer =
      QMessageBox::question(this, QString::fromStdString(LoadResString(IDS_APP_TITLE)),
                            QStringLiteral("Replace existing names?"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // Cancel, or closing the box, ends here. No still adds the names the table lacks; only Yes also
  // changes the codes of names it has.
  if (answer != QMessageBox::Yes && answer != QMessageBox::No) return;
  const bool replace = answer == QMessageBox::Yes;
  // The table's look-ups see appended entries only after a save.
  std::set<std::string> added;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->name || !g->name[0]) continue;
    // Codes are 16-bit; 0xFFFF means none.
    if (i >= NAMETABLE::kNone) break;
    // The code written for a name is the glyph's index in this font, not its Unicode value: the
    // glyph at index 65 gets 65.
    const int32 entry = g_nameTable->FindName(g->GetName());
    if (entry >= 0) {
      if (replace) g_nameTable->entries[size_t(entry)].unicode = uint16(i);
      continue;
    }
    // When two glyphs share a new name, the first one's index is kept. A full table only stops
    // additions; the loop goes on, since names already present can still get new codes.
    if (!added.insert(g->GetName()).second ||
        g_nameTable->entries.size() >= size_t(NAMETABLE::kMaxEntries))
      continue;
    g_nameTable->entries.emplace_back(g->GetName(), uint16(i));
  }
  if (!g_nameTable->Save("STANDARD.NAM"))
    QMessageBox::warning(this, QString::fromStdString(LoadResString(IDS_APP_TITLE)),
                         QStringLiteral("The name table could not be written."));
}
