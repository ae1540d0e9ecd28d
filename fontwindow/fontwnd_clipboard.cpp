// The font window's clipboard commands: Copy, Cut, Paste (one glyph or a
// collection), Append and Delete. Whole glyphs travel as a CLIPBOARD record
// under the program's private formats; a paste scales glyphs to the target's
// units per em and turns references inside the collection into the indices
// the pasted glyphs received.
#include <QApplication>
#include <QMessageBox>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "session/fontlist.h"
#include "model/bytestream.h"
#include "model/clipboard.h"
#include "model/font.h"
#include "model/glyph.h"
#include "outline/transform.h"
#include "platform/clipboard_formats.h"
#include "platform/sysclipboard.h"
#include "ui/commandids.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"
#include "ui/progress.h"
#include "ui/smalldlgs.h"
#include "ui/strings.h"

namespace {

// Glyph counts from which per-glyph notices give way to one whole-font one.
constexpr int kWholeFontNotice = 64;

const char* const kMastersMessage =
    "Source and destination font have different number of masters. Paste is not possible in this case.";

void ShowPasteError(QWidget* parent, const char* text) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(LoadResString(IDS_APP_TITLE)),
                  QString::fromLatin1(text), QMessageBox::Ok, parent);
  box.exec();
}

// Glyph removal and renumbering reach every window that shows the glyphs.
int RemoveChangeHook(int kind, FONT* font, intptr_t argument) {
  if (kind == kHookGlyphRemoved) {
    SendToMainWindow(UM_GLYPHREMOVED, WParam(argument), PtrParam(font));
    SendToMainWindow(UM_CELLSELECTION, 1, 0);
  } else if (kind == kHookGlyphsRenumbered) {
    SendToMainWindow(UM_GLYPHSRENUMBERED, WParam(argument), PtrParam(font));
    SendToMainWindow(UM_CELLSELECTION, 1, 0);
  }
  return 0;
}

// Every change a paste makes is redrawn wherever the glyph is used.
int PasteChangeHook(int, FONT* font, intptr_t argument) {
  SendToMainWindow(UM_FONTCHANGED, WParam(argument), PtrParam(font));
  return 0;
}

class HookScope {
 public:
  HookScope(FONT* font, FONTHOOK hook) : font_(font), previous_(font->changeHook) { font->changeHook = hook; }
  ~HookScope() { font_->changeHook = previous_; }
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;

 private:
  FONT* font_;
  FONTHOOK previous_;
};

bool HasCollection() {
  if (!g_clipboardFormats[CF_KV4_GLYPH_COLLECTION]) RegisterPrivateClipboardFormats();
  return HasClipboardFormat(g_clipboardFormats[CF_KV4_GLYPH_COLLECTION]) ||
         HasClipboardFormat(g_clipboardFormats[CF_KV_GLYPH_COLLECTION]);
}

bool HasSingleGlyph() {
  if (!g_clipboardFormats[CF_KV_GLYPH]) RegisterPrivateClipboardFormats();
  return HasClipboardFormat(g_clipboardFormats[CF_KV_GLYPH]);
}

// The open font of this process with the serial, or null.
FONT* OpenFontBySerial(uint32 serial) {
  for (int32 i = 0; i < g_fontList.Count(); ++i) {
    FONT* f = g_fontList.GetFont(i);
    if (f && f->serial == serial && SendToMainWindow(UM_QUERY, QUERY_ISOPENFONT, PtrParam(f)) == 1) return f;
  }
  return nullptr;
}

// The glyphs that a placement into the cells would overwrite: in the
// Unicode charts only glyphs all of whose cells are covered (the others just
// lose a value), elsewhere every occupied cell.
std::vector<std::string> OverwrittenNames(const FONT* font, const std::vector<int>& cells) {
  std::vector<std::string> names;
  const int32 n = font->GlyphCount();
  if (font->IsUnicodeChart()) {
    std::vector<int> left(size_t(std::max<int32>(n, 0)), 0);
    for (int c : cells) {
      const int32 g = font->GetCellGlyphIndex(c);
      if (g >= 0 && g < n) left[size_t(g)] = std::max(1, font->GetGlyph(g)->GetUnicodeCount());
    }
    for (int c : cells) {
      const int32 g = font->GetCellGlyphIndex(c);
      if (g < 0 || g >= n) continue;
      if (--left[size_t(g)] == 0) names.emplace_back(font->GetGlyph(g)->GetName() ? font->GetGlyph(g)->GetName() : "");
    }
  } else {
    for (int c : cells) {
      const int32 g = font->GetCellGlyphIndex(c);
      if (g >= 0 && g < n) names.emplace_back(font->GetGlyph(g)->GetName() ? font->GetGlyph(g)->GetName() : "");
    }
  }
  return names;
}

// Shows the replace warning for the names; the PutGlyph flag to use, or -1
// when the user cancels.
int AskReplace(const std::vector<std::string>& names) {
  if (names.empty()) return 0;
  CSymbolsInFontDlg dlg(IDS_DROPPED_OVER_GLYPHS, &names);
  if (dlg.DoModal() != win32::IDOK) return -1;
  return KeepReplacedSymbols() ? 0 : kPlaceReplace;
}

// Scales a pasted glyph to the target's units per em.
void FitToFont(GLYPH* glyph, int sourceUpm, const FONT* target) {
  if (sourceUpm <= 0 || sourceUpm == int(target->info.upm)) return;
  const double k = double(target->info.upm) / double(sourceUpm);
  for (int m = 0; m < glyph->Masters(); ++m) Scale(glyph, m, k, k, SPOINT(0, 0), 15);
  glyph->DropTrueType();
}

}  // namespace

bool FCHART::SelectionHasGlyph() const {
  FONT* font = Font();
  if (!font || !chart || !chart->HasSelection()) return false;
  for (int c = 0; c < chart->count; ++c)
    if (chart->IsSelected(c) && font->GetCellGlyph(c)) return true;
  return false;
}

const CommandTable<FCHART>& FCHART::ClipboardCommands() {
  static const auto glyphs = [](FCHART& w, int) { return w.SelectionHasGlyph(); };
  static const CommandTable<FCHART> table(
      {
          {ID_EDIT_COPY, [](FCHART& w, int) { w.OnEditCopy(); }, glyphs},
          {ID_EDIT_CUT, [](FCHART& w, int) { w.OnEditCut(); }, glyphs},
          {ID_EDIT_PASTE, [](FCHART& w, int) { w.OnEditPaste(); },
           [](FCHART& w, int) { return w.Font() && (HasSingleGlyph() || HasCollection()); }},
          {ID_EDIT_DELETE, [](FCHART& w, int) { w.OnEditDelete(); }, glyphs},
          {ID_EDIT_APPEND, [](FCHART& w, int) { w.OnEditAppend(); },
           [](FCHART& w, int) { return w.Font() && HasCollection(); }},
      },
      // A running batch pumps messages; nothing may change the glyph set under it.
      [](FCHART&, int) { return ProgressLevel() > 0; });
  return table;
}

bool FCHART::OnEditCopy() {
  FONT* font = Font();
  if (!font || !chart) return false;
  CLIPBOARD record;
  for (int c = 0; c < chart->count; ++c) {
    if (!chart->IsSelected(c)) continue;
    const int32 g = font->GetCellGlyphIndex(c);
    if (g >= 0 && g < font->GlyphCount() && font->GetGlyph(g)) record.AddGlyph(font->GetGlyph(g), c);
  }
  return record.PutOnSystemClipboard(font);
}

void FCHART::OnEditCut() {
  // The glyphs go only once the clipboard holds them: a removal cannot be
  // undone.
  if (!OnEditCopy()) return;
  RemoveSelectedCells();
  SendToMainWindow(UM_CELLSELECTION, 1, 0);
}

void FCHART::OnEditDelete() {
  FONT* font = Font();
  if (!font || !chart || !chart->HasSelection()) return;
  int count = 0;
  if (font->IsUnicodeChart()) {
    std::vector<int> cells;
    for (int c = 0; c < chart->count; ++c)
      if (chart->IsSelected(c)) cells.push_back(c);
    count = int(OverwrittenNames(font, cells).size());
  } else {
    count = chart->CountSelected();
  }
  if (count > 0) {
    CMsgDlg dlg(this);
    dlg.m_strMessage = QStringLiteral(
                           "By pressing Yes button you will remove %1 glyphs from the font. This operation is not "
                           "undoable.")
                           .arg(count);
    dlg.m_strQuestion = QStringLiteral("Do you want to delete glyphs?");
    dlg.m_strOk = QStringLiteral("&Yes");
    dlg.m_strCancel = QStringLiteral("&No");
    const int answer = dlg.DoModal();
    chart->setFocus();
    if (answer != 1) return;
  }
  RemoveSelectedCells();
}

void FCHART::RemoveSelectedCells() {
  FONT* font = Font();
  if (!font || !chart || !chart->HasSelection()) return;
  const int first = chart->FirstSelected();
  const int last = chart->LastSelected();
  const int oldCurrent = chart->current;
  {
    HookScope hook(font, RemoveChangeHook);
    font->DeleteCellGlyphs(first, last, chart->selection.data());
    SendToMainWindow(UM_GLYPHSETCHANGED, WParam(fontIndex), GLYPHSET_CELLMAP | GLYPHSET_KEEPPANELS);
    chart->ResetSelection();
    font->modified = 1;
  }
  font->UpdateCellMap();
  chart->SetCellCount(font->lastCell + 1, false);
  chart->Refresh();
  chart->Invalidate();
  int cell = oldCurrent;
  if (cell < 0 || cell >= font->lastCell + 1) cell = std::min(first, chart->count - 1);
  if (cell >= 0) {
    chart->SelectRange(cell, cell);
    chart->EnsureVisible(cell, cell);
  }
  chart->setFocus();
  SendToMainWindow(UM_COMMAND, CMD_PANELFONT, LParam(fontIndex));
}

void FCHART::OnEditPaste() {
  FONT* font = Font();
  if (!font || !chart) return;
  if (HasSingleGlyph()) {
    PasteSingleGlyph();
    return;
  }
  if (font->chartMode == kChartGlyphOrder) {
    OnEditAppend();
    return;
  }
  PasteCollection(false);
}

void FCHART::OnEditAppend() {
  if (Font() && chart) PasteCollection(true);
}

void FCHART::PasteSingleGlyph() {
  FONT* font = Font();
  std::vector<uint8> bytes;
  if (!GetClipboardBlock(g_clipboardFormats[CF_KV_GLYPH], &bytes) || bytes.empty()) return;
  BYTESTREAM stream;
  stream.Attach(bytes.data(), int32(bytes.size()));
  auto glyph = std::make_unique<GLYPH>(1);
  const bool read = glyph->ReadStream(&stream) != 0;
  stream.Detach();
  if (!read) return;
  if (glyph->Masters() != font->Masters()) {
    ShowPasteError(this, kMastersMessage);
    return;
  }
  const int cell = chart->current;
  if (cell < 0) return;
  int flags = 0;
  if (GLYPH* shown = font->GetCellGlyph(cell); shown && (!font->IsUnicodeChart() || shown->GetUnicodeCount() < 2)) {
    flags = AskReplace({shown->GetName() ? shown->GetName() : ""});
    if (flags < 0) return;
  }
  const int32 before = font->GetCellGlyphIndex(cell);
  glyph->CheckMaskCompatible();
  glyph->CheckHintsValid();
  {
    HookScope hook(font, PasteChangeHook);
    font->PutGlyph(cell, std::move(glyph), flags);
    SendToMainWindow(UM_FONTCHANGED, WParam(before), PtrParam(font));
  }
  chart->RefreshCell(cell);
  chart->SelectRange(cell, cell);
  chart->SetCellCount(font->lastCell + 1, false);
  font->modified = 1;
}

void FCHART::PasteCollection(bool append) {
  FONT* font = Font();
  if (!g_clipboardFormats[CF_KV4_GLYPH_COLLECTION]) RegisterPrivateClipboardFormats();
  std::vector<uint8> bytes;
  bool current = true;
  if (!GetClipboardBlock(g_clipboardFormats[CF_KV4_GLYPH_COLLECTION], &bytes)) {
    current = false;
    if (!GetClipboardBlock(g_clipboardFormats[CF_KV_GLYPH_COLLECTION], &bytes)) return;
  }
  CLIPHEADER header;
  if (!CLIPBOARD::ReadHeader(bytes.data(), int32(bytes.size()), &header)) return;
  if (header.masters != font->Masters()) {
    ShowPasteError(this, kMastersMessage);
    return;
  }
  CLIPBOARD record;
  const bool read = current ? record.Read(int32(bytes.size()), bytes.data(), CLIPBOARD::ProcessToken(), font)
                            : record.ReadOld(int32(bytes.size()), bytes.data(), &header);
  const int32 count = record.glyphs.count;
  if (!read || count <= 0) return;

  // Target cells: consecutive from the first selected cell.
  std::vector<int> cells;
  int flags = kPlaceAsNew;
  if (!append) {
    int first = chart->FirstSelected();
    if (first < 0) first = chart->current;
    if (first < 0) return;
    for (int32 i = 0; i < count; ++i) cells.push_back(first + i);
    flags = AskReplace(OverwrittenNames(font, cells));
    if (flags < 0) return;
  }

  FONT* source = header.token == CLIPBOARD::ProcessToken() ? OpenFontBySerial(header.fontSerial) : nullptr;
  const bool sameFont = source == font;
  std::vector<int32> before;
  std::vector<std::string> programsLost;
  record.placedAt.Clear();
  {
    HookScope hook(font, PasteChangeHook);
    for (int32 i = 0; i < count; ++i) {
      GLYPH* glyph = current ? record.GetGlyph(i, font) : record.glyphs.items[i];
      if (!glyph) {
        *record.placedAt.At(i) = -1;
        continue;
      }
      if (!current) glyph->ClearKerning();
      FitToFont(glyph, header.upm, font);
      if (!sameFont && (glyph->ttData || glyph->ttProgram)) {
        // The hinting program names the source font's storage and functions;
        // it cannot run in another font, and the instructions go with it.
        if (glyph->ttProgram) programsLost.emplace_back(glyph->GetName() ? glyph->GetName() : "");
        glyph->DropTrueType();
      }
      glyph->CheckMaskCompatible();
      glyph->CheckHintsValid();
      // The font takes a copy; the record keeps its own for the fix-up.
      auto placed = std::make_unique<GLYPH>(glyph);
      int32 index;
      if (append) {
        index = font->AddGlyph(std::move(placed), kPlaceAsNew);
      } else {
        if (count < kWholeFontNotice) before.push_back(font->GetCellGlyphIndex(cells[size_t(i)]));
        index = font->PutGlyph(cells[size_t(i)], std::move(placed), flags);
      }
      *record.placedAt.At(i) = index;
      // References are fixed in the glyph the font now holds.
      for (int32 k = 0; k < record.crossRefs.count; ++k)
        if (record.crossRefs.items[k] == glyph) record.crossRefs.items[k] = index >= 0 ? font->GetGlyph(index) : nullptr;
    }
    // Drop references to glyphs the font does not hold.
    for (int32 k = record.crossRefs.count - 1; k >= 0; --k)
      if (!record.crossRefs.items[k]) record.crossRefs.RemoveAt(k, 1, false);
    record.FixCrossRefs();
  }
  // The Output panel takes the text as it is sent.
  for (const std::string& name : programsLost) {
    const std::string line = "TrueType hinting program of glyph " + name + " was not copied\n";
    SendToMainWindow(UM_OUTPUTLINE, 0, PtrParam(line.c_str()));
  }
  font->modified = 1;
  if (append) {
    font->UpdateCellMap();
    chart->SetCellCount(font->lastCell + 1, false);
    chart->Refresh();
    chart->setFocus();
    SendToMainWindow(UM_GLYPHSETCHANGED, WParam(fontIndex), GLYPHSET_CELLMAP | GLYPHSET_KEEPPANELS);
    SendToMainWindow(UM_COMMAND, CMD_PANELFONT, LParam(fontIndex));
    return;
  }
  font->UpdateCellMap();
  chart->SetCellCount(font->lastCell + 1, false);
  for (int c : cells) chart->RefreshCell(c);
  if (count < kWholeFontNotice) {
    for (int32 g : before) SendToMainWindow(UM_FONTCHANGED, WParam(g), PtrParam(font));
  } else {
    SendToMainWindow(UM_FONTCHANGED, WParam(-1), PtrParam(font));
  }
  chart->SelectRange(cells.front(), std::min(cells.back(), chart->count - 1));
  chart->setFocus();
  SendToMainWindow(UM_COMMAND, CMD_PANELFONT, LParam(fontIndex));
}
