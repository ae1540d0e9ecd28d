// Glyph cells dragged between font windows: the chart as drag source (kind
// 2, with a cursor that tells a copy from a move) and as drop target. Within
// one font a drop moves the glyphs to the drop place; from another font, or
// with Ctrl, it copies them, scaled to this font's units per em, with the
// components of copied composites resolved.
#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/undostore.h"
#include "outline/fontscale.h"
#include "outline/transform.h"
#include "platform/messages.h"
#include "ui/cursorids.h"
#include "ui/desktop/dialog.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"
#include "ui/progress.h"
#include "ui/smalldlgs.h"
#include "ui/stringids.h"

namespace {

// From this many glyphs on, one whole-font notice replaces the per-glyph ones.
constexpr int kWholeFontNotice = 64;
// The copy cursor.

Qt::KeyboardModifiers Keys() { return QGuiApplication::queryKeyboardModifiers(); }

bool IsBuiltInEncoding(int n) { return (n >= 1 && n <= 4) || n == 8; }

// The glyphs a drop onto the cells would overwrite, each named once. In the
// Unicode charts a glyph counts only when every cell that shows it is among
// the cells (elsewhere it merely loses a value).
std::vector<std::string> ShownGlyphNames(const FONT* font, const std::vector<int>& cells) {
  std::vector<int32> order;
  std::unordered_map<int32, int> inCells;
  for (int c : cells) {
    const int32 g = font->GetCellGlyphIndex(c);
    if (g < 0 || !font->GetGlyph(g)) continue;
    if (inCells[g]++ == 0) order.push_back(g);
  }
  if (font->IsUnicodeChart() && !order.empty()) {
    std::unordered_map<int32, int> everywhere;
    for (int32 c = 0; c <= font->lastCell; c++) {
      const int32 g = font->GetCellGlyphIndex(c);
      if (inCells.count(g)) everywhere[g]++;
    }
    std::erase_if(order, [&](int32 g) { return everywhere[g] > inCells[g]; });
  }
  std::vector<std::string> names;
  for (int32 g : order) {
    const GLYPH* glyph = font->GetGlyph(g);
    names.emplace_back(glyph->GetName() ? glyph->GetName() : "");
  }
  return names;
}

// A copy of a source glyph made ready for this font: scaled to its units
// per em (decomposed first, since the components would not be scaled), the
// TrueType data left behind. A hinting program names the source font's
// storage and functions, so it travels only within one font.
std::unique_ptr<GLYPH> PrepareCopy(const GLYPH* source, const FONT* from, const FONT* to,
                                   std::vector<std::string>* programsLost) {
  auto copy = std::make_unique<GLYPH>(source);
  copy->cellImage.reset();
  copy->cellImageSize = 0;
  if (from->info.upm != to->info.upm && from->info.upm > 0) {
    copy->DropTrueType();
    copy->Decompose(from->glyphs.get(), 1);
    const double k = double(to->info.upm) / double(from->info.upm);
    for (int m = 0; m < copy->Masters(); m++) Scale(copy.get(), m, k, k, SPOINT(0, 0), 15);
  }
  copy->DropTTData();
  if (copy->ttProgram && from != to) {
    programsLost->emplace_back(copy->GetName() ? copy->GetName() : "");
    copy->DropTTProgram();
  }
  return copy;
}

// One line per glyph in the Output panel, which takes the text as it is
// sent.
void ReportLostPrograms(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const std::string line = "TrueType hinting program of glyph " + name + " was not copied\n";
    SendToMainWindow(UM_OUTPUTLINE, 0, PtrParam(line.c_str()));
  }
}

// The wait cursor for the length of the drop.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The glyph lists of a copying drop: each source glyph's copy, the copies'
// components that wait until every glyph is placed, and the glyphs whose
// TrueType programs could not come along.
using PARTS = std::vector<std::pair<int32, std::unique_ptr<EXARRAY<SEACDATA>>>>;
struct CopiedCells {
  std::unordered_map<int32, int32> newOf;  // source glyph -> new glyph
  PARTS waiting;
  std::vector<std::string> programsLost;
};

// Copies the selected cells first..last of the source window's font (n of
// them) to the cells from dropStart, cell by cell. Components of a glyph
// from another font still name the source's glyphs: they wait aside, so
// that nothing this font does meanwhile takes them for its own.
CopiedCells CopyCells(QWidget* source, FONT* sourceFont, FONT* font, int first, int last, int n,
                      int dropStart, int flags, bool replace) {
  CopiedCells out;
  const bool sameFont = sourceFont == font;
  const bool perGlyph = n < kWholeFontNotice;
  int copied = 0;
  for (int cell = first, target = dropStart; copied < n && cell <= last; cell++) {
    if (!win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_ISSELECTED, LParam(cell))) continue;
    const int32 sourceGlyph = sourceFont->GetCellGlyphIndex(cell);
    const GLYPH* original = sourceFont->GetGlyph(sourceGlyph);
    std::unique_ptr<GLYPH> glyph = original ? PrepareCopy(original, sourceFont, font, &out.programsLost) : nullptr;
    if (glyph) glyph->ClearKerning();
    std::unique_ptr<EXARRAY<SEACDATA>> components;
    if (glyph && !sameFont && glyph->components && glyph->components->count > 0) {
      components = std::move(glyph->components);  // placed again once the drop is done
    }
    const int32 shown = font->GetCellGlyphIndex(target);
    // The glyph about to be overwritten is kept for Undo on its cell,
    // however many the drop replaces: nothing else could bring it back.
    std::unique_ptr<GLYPH> overwritten;
    if (glyph && (flags & kPlaceReplace) && !(flags & kPlaceAsNew) && shown >= 0 && font->GetGlyph(shown))
      overwritten = std::make_unique<GLYPH>(font->GetGlyph(shown));
    const int32 index = font->PutGlyph(target, std::move(glyph), flags);
    if (overwritten && index == shown && font->undo)
      font->undo->Remember(overwritten.get(), index, UNDOKIND_OUTLINE);
    if (index >= 0 && sourceGlyph >= 0 && !out.newOf.count(sourceGlyph)) out.newOf[sourceGlyph] = index;
    if (components && index >= 0) out.waiting.emplace_back(index, std::move(components));
    if (perGlyph && shown >= 0)
      SendToMainWindow(replace ? UM_FONTCHANGED : UM_GLYPHIDCHANGED, WParam(shown), PtrParam(font));
    target++;
    copied++;
  }
  return out;
}

// The glyph of this font with the name and shape of a source glyph, or -1.
int32 TwinOf(FONT* sourceFont, FONT* font, int32 sourceGlyph) {
  const GLYPH* original = sourceFont->GetGlyph(sourceGlyph);
  int32 twin = -1;
  if (!original || !original->GetName() || !font->FindGlyph(original->GetName(), &twin, false)) return -1;
  const GLYPH* candidate = font->GetGlyph(twin);
  return candidate && candidate->IsSameShape(original) ? twin : -1;
}

// The composites whose components were not copied with them, the source
// glyphs they miss (each once) and how many of those have no twin here.
struct Composites {
  PARTS incomplete;
  std::vector<int32> missing;
  int withoutTwin = 0;
};

// Gives every waiting composite whose components all came along its
// components again, pointing at the copies; the others are kept aside.
Composites PlaceComposites(FONT* font, FONT* sourceFont, CopiedCells* copied) {
  Composites out;
  std::unordered_set<int32> missingSeen;
  for (auto& [index, components] : copied->waiting) {
    bool complete = true;
    for (int32 k = 0; k < components->count; k++) {
      const int32 c = components->items[k].glyph;
      if (copied->newOf.count(c)) continue;
      complete = false;
      if (missingSeen.insert(c).second) {
        out.missing.push_back(c);
        if (TwinOf(sourceFont, font, c) < 0) out.withoutTwin++;
      }
    }
    if (complete) {
      for (int32 k = 0; k < components->count; k++)
        components->items[k].glyph = copied->newOf[components->items[k].glyph];
      GLYPH* glyph = font->GetGlyph(index);
      glyph->components = std::move(components);
    } else {
      out.incomplete.emplace_back(index, std::move(components));
    }
  }
  return out;
}

// The composites whose components stayed behind: as the user chooses,
// remapped to look-alikes (or to copies of the missing components), or
// decomposed. True when so many changed that the whole font is announced.
bool PlaceIncompleteComposites(QWidget* parent, FONT* font, FONT* sourceFont, CopiedCells* copied,
                               Composites* composites) {
  if (composites->incomplete.empty()) return false;
  CMsgDlg ask(parent, CMsgDlg::kTemplateTwoLines);
  ask.m_strMessage = QStringLiteral(
      "Some of the glyphs you have copied are composite but components were not selected for "
      "copying.");
  if (composites->withoutTwin == 0) {
    ask.m_strQuestion = QStringLiteral(
        "Decompose composites or remap components to similar glyphs in a destination font?");
    ask.m_strOk = QStringLiteral("Remap");
  } else {
    ask.m_strQuestion = QStringLiteral("Decompose composites or copy all missing components?");
    ask.m_strOk = QStringLiteral("Copy");
  }
  ask.m_strCancel = QStringLiteral("Decompose");
  const bool remap = ask.DoModal() == 1;
  if (remap) {
    for (int32 c : composites->missing) {
      int32 twin = TwinOf(sourceFont, font, c);
      if (twin < 0) {
        std::unique_ptr<GLYPH> glyph = PrepareCopy(sourceFont->GetGlyph(c), sourceFont, font, &copied->programsLost);
        // Its own components and kerning partners would name the
        // source's glyphs.
        glyph->Decompose(sourceFont->glyphs.get(), 1);
        glyph->ClearKerning();
        twin = font->PutGlyph(-1, std::move(glyph), kPlaceAsNew);
      }
      copied->newOf[c] = twin;
    }
  }
  const bool each = composites->incomplete.size() < size_t(kWholeFontNotice);
  for (auto& [index, components] : composites->incomplete) {
    GLYPH* glyph = font->GetGlyph(index);
    glyph->components = std::move(components);
    if (remap) {
      EXARRAY<SEACDATA>* parts = glyph->components.get();
      for (int32 k = 0; k < parts->count; k++) {
        auto it = copied->newOf.find(parts->items[k].glyph);
        parts->items[k].glyph = it != copied->newOf.end() ? it->second : -1;
      }
      // A component with nowhere to point is left out.
      for (int32 k = parts->count - 1; k >= 0; k--)
        if (parts->items[k].glyph < 0) parts->RemoveAt(k, 1, false);
    } else {
      glyph->DropTTData();
      glyph->Decompose(sourceFont->glyphs.get(), 1);
    }
    glyph->cellImage.reset();
    glyph->cellImageSize = 0;
    if (each) SendToMainWindow(UM_FONTCHANGED, WParam(index), PtrParam(font));
  }
  return !each;
}

}  // namespace

int CFontChart::GetDragKind(int, int) { return DRAGKIND_CELLS; }

void CFontChart::SetDragCursor(int accepts) {
  if (!accepts) {
    ClientWidget()->setCursor(refuseCursor);
    return;
  }
  bool copy = false;
  QWidget* target = currentTarget.data();
  if (font && target && win::SendMessage(target, UM_WINDOWKIND, 0, 0) == WINDOWKIND_CHART) {
    const Qt::KeyboardModifiers keys = Keys();
    copy = win::SendMessage(target, UM_QUERY, QUERY_DROPFROMOTHERFONT, 0) != 0 ||
           (font->IsUnicodeChart() && (keys & Qt::ControlModifier) && (keys & Qt::AltModifier));
  }
  static const QCursor copyCursor = DragCursor(kCursorDragCopy);
  ClientWidget()->setCursor(copy ? copyCursor : acceptCursor);
}

bool CFontChart::OnDragMessage(uint32_t id, WParam wparam, LParam lparam, MsgResult* result) {
  switch (id) {
    case UM_DRAGQUERY:
      *result = OnDragQuery(int(wparam), ParamPtr<QWidget>(lparam));
      return true;
    case UM_DRAGENTER:
      // The target's window comes forward, then shows the drop range.
      if (FCHART* frame = Frame())
        if (QMdiSubWindow* sub = frame->SubWindow())
          if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
      *result = CCellChart::OnMessage(id, wparam, lparam);
      return true;
    case UM_DRAGEND:
      dragSource = ParamPtr<QWidget>(lparam);
      *result = 0;
      return true;
    case UM_DROP:
      OnDrop(int(wparam));
      *result = 0;
      return true;
    default:
      return false;
  }
}

MsgResult CFontChart::OnDragQuery(int kind, QWidget* source) {
  dropFromOtherFont = 0;
  // A drop while a long operation pumps messages could change the font it
  // walks.
  if (ProgressLevel() > 0) return 0;
  if (kind != DRAGKIND_CELLS || !source || !TargetOf(source)) return 0;
  const int sourceIndex = int(win::SendMessage(source, UM_GETFONT, 0, 0));
  const int ownIndex = FrameFontIndex();
  const bool ctrl = Keys() & Qt::ControlModifier;
  if (sourceIndex >= 0 && sourceIndex == ownIndex &&
      (!ctrl || (font && font->chartMode == kChartGlyphOrder)))
    return DRAG_ACCEPT;
  auto* sourceFont = ParamPtr<FONT>(SendToMainWindow(UM_GETFONTBYINDEX, WParam(sourceIndex), 0));
  if (!sourceFont || !font || sourceFont->Masters() != font->Masters()) return 0;
  dropFromOtherFont = 1;
  return DRAG_ACCEPT;
}

void CFontChart::OnDrop(int kind) {
  // 1. What drops where.
  dropFromOtherFont = 0;
  const Qt::KeyboardModifiers keys = Keys();
  const bool alt = keys & Qt::AltModifier, shift = keys & Qt::ShiftModifier,
             ctrl = keys & Qt::ControlModifier;
  QPointer<QWidget> source = dragSource;
  dragSource = nullptr;
  if (ProgressLevel() > 0) return;
  const int sourceIndex = source ? int(win::SendMessage(source, UM_GETFONT, 0, 0)) : -1;
  const int ownIndex = FrameFontIndex();
  int first = FirstSelected(), last = LastSelected();
  const int mode = font ? font->chartMode : 0;

  // 2. Copy or move.
  const bool copy = sourceIndex != ownIndex || (ctrl && !alt && mode != kChartGlyphOrder);
  FONT* sourceFont = font;
  if (copy) {
    sourceFont = ParamPtr<FONT>(SendToMainWindow(UM_GETFONTBYINDEX, WParam(sourceIndex), 0));
    if (!sourceFont || !font || sourceFont->Masters() != font->Masters() || !source) return;
    first = int(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_FIRST, 0));
    last = int(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_LAST, 0));
  }

  // 3. Nothing to do.
  if (kind != DRAGKIND_CELLS || !font || !source) return;
  const int n = int(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_COUNT, 0));
  if (n <= 0 || first < 0 || last < first) return;
  int dropStart = dropFirst;
  if (!copy && dropStart == first) return;
  int flags = ctrl && alt ? kMoveKeepSource : 0;

  // 4. In the Index mode the block fits into the cells there are.
  if (mode == kChartGlyphOrder) dropStart = std::max(0, std::min(dropStart, count - n));
  if (!copy && dropStart == first) return;

  // 5. The cells whose glyphs the drop would overwrite.
  std::vector<int> cells;
  int a, b;
  if (copy) {
    a = dropStart;
    b = dropStart + n - 1;
  } else if (first < dropStart) {
    a = std::max(dropStart, last + 1);
    b = dropStart + n - 1;
  } else {
    a = dropStart;
    b = std::min(dropStart + n - 1, first - 1);
  }
  for (int c = a; c <= b; c++) cells.push_back(c);
  bool replace = false;
  if ((shift && copy) || mode == kChartGlyphOrder) {
    replace = true;
  } else {
    const std::vector<std::string> names = ShownGlyphNames(font, cells);
    if (!names.empty()) {
      CSymbolsInFontDlg dlg(IDS_DROPPED_OVER_GLYPHS, &names);
      if (dlg.DoModal() != win32::IDOK) {
        setFocus();
        return;
      }
      replace = !KeepReplacedSymbols();
    }
  }

  // 6.
  WaitCursor wait;
  flags |= replace ? kPlaceReplace | 1 : 1;
  const int fontIndex = ownIndex;
  bool changed = false;

  if (copy) {
    // 7.1, 7.2
    if (shift) flags = kPlaceAsNew;
    if (sourceFont->info.upm != font->info.upm && font->GlyphCount() == 0) {
      CMsgDlg ask(this, CMsgDlg::kTemplate);
      ask.m_strMessage = QStringLiteral(
          "UPM of the destination font is not equal to UPM of the source font. Some information "
          "may be lost during drag-drop copying of glyphs.");
      ask.m_strQuestion = QStringLiteral("Do you want to change destination font UPM?");
      ask.m_strOk = QStringLiteral("Yes");
      ask.m_strCancel = QStringLiteral("No");
      if (ask.DoModal() == 1) ScaleUPM(font, sourceFont->info.upm, 15);
    }
    bool wholeFont = n >= kWholeFontNotice;

    // 7.3 The copies, cell by cell; 7.4 composites whose components came
    // along refer to the copies; 7.5 the others.
    CopiedCells copied = CopyCells(source, sourceFont, font, first, last, n, dropStart, flags, replace);
    Composites composites = PlaceComposites(font, sourceFont, &copied);
    if (PlaceIncompleteComposites(this, font, sourceFont, &copied, &composites)) wholeFont = true;
    ReportLostPrograms(copied.programsLost);
    changed = true;

    // 7.6
    font->modified = 1;
    if (wholeFont)
      SendToMainWindow(UM_FONTCHANGED, WParam(-1), PtrParam(font));
    else
      SendToMainWindow(UM_GLYPHSETCHANGED, WParam(fontIndex), GLYPHSET_KEEPPANELS);
  } else {
    // 8. The move.
    if (alt && mode == kChartEncoding && !IsBuiltInEncoding(font->encodingNumber))
      flags |= kMoveChangeEncoding;
    const bool perGlyph = n < kWholeFontNotice;
    auto moveOne = [&](int cell, int target) {
      const int32 shown = font->GetCellGlyphIndex(target);
      if (font->MoveCellGlyph(cell, target, flags)) changed = true;
      if (!perGlyph) return;
      if (shown >= 0)
        SendToMainWindow(replace ? UM_FONTCHANGED : UM_GLYPHIDCHANGED, WParam(shown), PtrParam(font));
      const int32 moved = font->GetCellGlyphIndex(target);
      if (moved >= 0) SendToMainWindow(UM_GLYPHIDCHANGED, WParam(moved), PtrParam(font));
    };
    if (first < dropStart) {
      for (int cell = last, target = dropStart + n - 1; cell >= first; cell--)
        if (IsSelected(cell)) moveOne(cell, target--);
    } else {
      for (int cell = first, target = dropStart; cell <= last; cell++)
        if (IsSelected(cell)) moveOne(cell, target++);
    }
    SendToMainWindow(UM_GLYPHSETCHANGED, WParam(fontIndex), GLYPHSET_KEEPPANELS);
  }

  // 9.
  font->modified = 1;
  if (changed) Refresh();

  // 10. The selection.
  if (copy && shift) {
    SelectRange(current, current);
  } else if (count > 0) {
    const int lo = std::clamp(dropStart, 0, count - 1);
    const int hi = std::clamp(dropStart + n - 1, 0, count - 1);
    SelectRange(lo, hi);
    current = hi;
    InvalidateRange(lo, hi);
    EnsureVisible(lo, hi);
  }
  SendToMainWindow(UM_CELLSELECTION, 1, 0);
  setFocus();
}
