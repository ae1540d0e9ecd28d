// The metrics window's typed values: sidebearings, advance widths and
// kerning from the text bar and the view's value editor, "=glyph"
// references, the underline, and the copies of a glyph's metrics to its
// composites and to the members of a class.
#include <QApplication>
#include <QCheckBox>
#include <algorithm>
#include <cstring>

#include "metrics/lineview.h"
#include "metrics/metricsedit.h"
#include "metrics/previewbar.h"
#include "metrics/previewframe.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/swapback.h"
#include "outline/filters.h"
#include "outline/transform.h"
#include "ui/batchundo.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"

namespace {

// The advance an edit changes: the parked one while the mask is shown and
// "MaskMetrics" is on.
int16& EditedAdvance(GLYPH* g, int m) {
  // Returns a reference into the glyph, so callers write the advance through it. m has to name an
  // existing master; ApplyMetricsEdit clamps it first.
  if (g->swapped && g_options && g_options->MaskMetrics) return g->maskMetrics[m].x;
  return g->Metrics(m).x;
}

}  // namespace

// Font() is already null without a view, so view->captured is read only when there is a view. A
// captured view refuses typed edits.
bool FPREVIEW::CanEdit() const { return Font() && view && !view->captured; }

// In kerning mode active names the left glyph of a pair and the metrics fields belong to the right
// one, so active 4 gives cell 5. With nothing active that mode yields 0, which looks like a real
// cell; ApplyMetricsEdit therefore tests active itself, before asking.
int FPREVIEW::TargetCell() const {
  if (!view) return -1;
  return view->mode == PREVIEWMODE_KERNING ? view->active + 1 : view->active;
}

// Finds what was typed by comparing the bar's fields with the values held in the cell, in the
// order left, right, advance. After an edit the cell and the bar are brought level again, so
// calling it once more changes nothing.
void FPREVIEW::ApplyMetricsEdit() {
  if (!CanEdit() || view->active < 0) return;
  FONT* font = Font();
  // 1.
  const int k = TargetCell();
  // The right glyph of a pair can lie past the line's end: with 5 cells and active 4, kerning mode
  // gives k = 5.
  if (k < 0 || k >= view->cellCount) return;
  const int32 index = view->cells[k].glyph;
  GLYPH* g = font->GetGlyph(index);
  if (!g) return;
  GLYPHPOSITION& c = view->cells[k];
  // The inner max keeps the upper limit from falling below 0, since std::clamp needs its limits in
  // order.
  const int m = std::clamp(view->master, 0, std::max(0, g->Masters() - 1));
  // 3. Exactly one value: the first that differs.
  if (c.lsb != kNotMeasured && c.lsb != bar->left) {
    // Goes out while the glyph still has its old values; the matching NoteChanged follows once
    // glyph, cell and bar agree.
    SendToMain(UM_GLYPHCHANGING, WParam(index), 0);
    // A left sidebearing of 40 typed as 55 gives d = 15: the outline moves 15 to the right and an
    // advance of 500 becomes 515, which leaves the right sidebearing as it was.
    const int d = bar->left - c.lsb;
    g->DropTTData();
    EXARRAY<int32> changed;
    {
      // The braces end this object's life before EditedAdvance looks at g->swapped: the shift runs
      // under it, the advance is chosen after it.
      SWAP_BACK real(g);
      const SPOINT offset(int16(d), 0);
      Shift(g, m, &offset, 0, font->glyphs.get(), &changed);
    }
    // Shift lists in changed the glyphs it reports besides the edited one; they get their own
    // notices ahead of the edited glyph's.
    for (int32 i = 0; i < changed.count; ++i) NoteChanged(changed.items[i]);
    int16& advance = EditedAdvance(g, m);
    advance = int16(advance + d);
    c.advance += d;
    c.lsb = bar->left;
    // The width field moves by the same d. Left alone, it would differ from c.advance and the next
    // call would take it for a typed width.
    bar->advanceWidth += d;
    bar->WriteControls();
    NoteChanged(index);
    return;
  }
  // The outline stays in place here and the advance alone gives the new space: a right sidebearing
  // of 30 typed as 50 turns an advance of 500 into 520.
  if (c.rsb != kNotMeasured && c.rsb != bar->right) {
    SendToMain(UM_GLYPHCHANGING, WParam(index), 0);
    const int d = bar->right - c.rsb;
    g->DropTTData();
    int16& advance = EditedAdvance(g, m);
    advance = int16(advance + d);
    c.advance += d;
    c.rsb = bar->right;
    bar->advanceWidth += d;
    bar->WriteControls();
    NoteChanged(index);
    return;
  }
  // Reached when both sidebearings agree or are not measured. An advance of 560 typed as 600 adds
  // 40 to the right sidebearing, and the outline does not move.
  if (c.advance != bar->advanceWidth) {
    SendToMain(UM_GLYPHCHANGING, WParam(index), 0);
    const int d = bar->advanceWidth - c.advance;
    g->DropTTData();
    EditedAdvance(g, m) = int16(bar->advanceWidth);
    // kNotMeasured is a marker, so adding d to it would turn it into something that passes for a
    // measured value.
    if (c.rsb != kNotMeasured) {
      c.rsb += d;
      bar->right += d;
    }
    c.advance = bar->advanceWidth;
    bar->WriteControls();
    NoteChanged(index);
  }
}

void FPREVIEW::ApplyKerningEdit() {
  if (!view || view->active < 0 || !bar) return;
  SetPairKerning(view->active, bar->kerning, 0);
}

// The value is stored in the left glyph, under the index of the glyph in the next cell, so i must
// have a right neighbour.
void FPREVIEW::SetPairKerning(int i, int value, int flag) {
  if (!CanEdit() || i < 0 || i + 1 >= view->cellCount) return;
  FONT* font = Font();
  GLYPHPOSITION& c = view->cells[i];
  // 1.
  GLYPH* left = font->GetGlyph(c.glyph);
  // An unchanged value ends here, before the changing notice and before the font is marked
  // modified.
  if (!left || c.adjustment == value) return;
  // 2.
  SendToMain(UM_GLYPHCHANGING, WParam(c.glyph), 0);
  // 3. One master only; 0 drops the pair when no other master keeps one.
  left->SetKerning(view->cells[i + 1].glyph, value, view->master, 0, 1);
  // 4.
  font->modified = 1;
  // The cell takes the new value at once, so that repeating the same edit is stopped by the
  // comparison above.
  c.adjustment = value;
  // 5.
  NoteChanged(c.glyph);
  SendToSelf(UM_PREVIEWUPDATE, flag ? 12 : PREVIEWUPDATE_PAIRCOUNT);
}

// Both fields are compared before one shared repaint, so changing the two together marks the font
// once.
void FPREVIEW::ApplyUnderlineEdit() {
  if (!view || !bar || !view->showUnderline) return;
  FONT* font = Font();
  if (!font) return;
  bool changed = false;
  // The typed int is narrowed before comparing, as it is when stored, so both sides of the test
  // have the font's own type.
  if (font->info.underline_position != int16(bar->underlinePosition)) {
    font->info.underline_position = int16(bar->underlinePosition);
    changed = true;
  }
  if (font->info.underline_thickness != int16(bar->underlineThickness)) {
    font->info.underline_thickness = int16(bar->underlineThickness);
    changed = true;
  }
  if (changed) {
    // The font information changes without a glyph notice.
    font->modified = 1;
    view->Invalidate();
  }
}

void FPREVIEW::SetShowUnderline(int flag) {
  if (!view) return;
  // Reduced to 0 or 1 so that the comparison with the stored flag holds: a flag of 5 counts as 1.
  flag = flag ? 1 : 0;
  if (flag == view->showUnderline) return;
  view->showUnderline = flag;
  if (view->mode == PREVIEWMODE_PREVIEW) view->Invalidate();
  SendToSelf(UM_PREVIEWUPDATE, PREVIEWUPDATE_FIELDS);
}

// Numbers and references both end as a value in one of the bar's fields, after which the same
// Apply methods run as for the text bar. An unknown quantity changes nothing.
void FPREVIEW::CommitEditorValue(int quantity) {
  if (!CanEdit() || !view->editor || !bar) return;
  const QString text = view->editor->text().left(255);
  // 1. A number.
  if (!text.startsWith(QLatin1Char('='))) {
    const int v = view->editor->value;
    switch (quantity) {
      case QUANTITY_LEFT: bar->left = v; break;
      case QUANTITY_RIGHT: bar->right = v; break;
      case QUANTITY_ADVANCE: bar->advanceWidth = v; break;
      case QUANTITY_KERNING: bar->kerning = v; break;
      default: return;
    }
    if (quantity == QUANTITY_KERNING)
      ApplyKerningEdit();
    else
      ApplyMetricsEdit();
    return;
  }
  // 2.
  if (quantity == QUANTITY_KERNING) return;
  // 3. "=name": the named glyph's value in the current master.
  FONT* font = Font();
  // "= Aacute " becomes "Aacute"; a lone "=" leaves an empty name and the edit is dropped.
  const QByteArray name = text.mid(1).trimmed().toLatin1();
  int32 ref = -1;
  if (name.isEmpty() || !font->FindGlyph(name.constData(), &ref, false)) return;
  GLYPH* g = font->GetGlyph(ref);
  if (!g) return;
  // Clamped to the masters of the referenced glyph, which may have fewer than the glyph being
  // edited.
  const int m = std::clamp(view->master, 0, std::max(0, g->Masters() - 1));
  int lsb = 0, rsb = 0, w = 0;
  {
    SWAP_BACK real(g);
    w = g->Metrics(m).x;
    SRECT box;
    g->GetBounds(m, &box, font->glyphs.get(), 0.0);
    int minX = box.xmin, maxX = box.xmax;
    // Where the measurement line misses the outline the glyph's bounds
    // stand for that side.
    if (view->measureLine) {
      int a = 0, b = 0;
      // The two sides are replaced together or not at all, because a and b count only when the
      // call succeeds.
      if (GetExtentAtY(g, m, font->measureDistance, &a, &b)) {
        minX = a;
        maxX = b;
      }
    }
    lsb = minX;
    // An advance of 600 with the outline ending at 560 gives 40. The left sidebearing needs no
    // subtraction, as it is measured from x = 0.
    rsb = w - maxX;
  }
  switch (quantity) {
    case QUANTITY_LEFT: bar->left = lsb; break;
    case QUANTITY_RIGHT: bar->right = rsb; break;
    case QUANTITY_ADVANCE: bar->advanceWidth = w; break;
    default: return;
  }
  ApplyMetricsEdit();
}

void FPREVIEW::CopyToComposites() {
  if (!CanEdit()) return;
  FONT* font = Font();
  // 1.
  const int a = view->active;
  GLYPH* base = CellGlyph(a);
  if (!base) return;
  const int32 baseIndex = view->cells[a].glyph;
  // The loop below sends notices while it runs, so it walks its own copy of the view's list.
  std::vector<int32> composites;
  for (int32 i = 0; i < view->secondClasses.count; ++i) composites.push_back(view->secondClasses.items[i]);
  // 2.
  CMsgDlg dlg(this);
  dlg.m_strMessage = QStringLiteral("You are copying metrics of the glyph %1 to %2 composite characters that link to it.")
                         .arg(QString::fromLatin1(base->GetName() ? base->GetName() : ""))
                         .arg(int(composites.size()));
  dlg.m_strQuestion = QStringLiteral("Do you want to copy metrics?");
  dlg.m_strOk = QStringLiteral("&Yes");
  dlg.m_strCancel = QStringLiteral("&No");
  if (dlg.DoModal() != 1) return;
  // 3.
  const int m = view->master;
  // Runs after the user has agreed and before the first composite changes; answering No leaves the
  // batch undo alone.
  BATCHUNDO::Instance().Drop(font);
  for (int32 h : composites) {
    GLYPH* composite = font->GetGlyph(h);
    if (!composite || !composite->components || composite->components->count <= 0) continue;
    // shift is indexed by master, so a composite without the current master is passed over.
    if (m >= composite->Masters()) continue;
    // Read before the loop, which sets the first component's own shift to 0. Shifts of 20 and 140
    // become 0 and 120: the first component lands on the origin and the others keep their distance
    // to it.
    const int w = composite->components->items[0].shift[m].x;
    for (int32 c = 0; c < composite->components->count; ++c) {
      int16& x = composite->components->items[c].shift[m].x;
      x = int16(x - w);
    }
    // Only the base's master is limited here: a base with a single master gives its one advance to
    // whichever master is being edited.
    composite->Metrics(m).x = base->Metrics(std::min(m, base->Masters() - 1)).x;
    font->modified = 1;
    NoteChanged(h);
  }
  (void)baseIndex;
}

void FPREVIEW::CopyMetricsToClass(int classIndex) {
  FONT* font = Font();
  // 1.
  SendToMain(UM_PANELSTATE, 22, LParam(classIndex));
  // 2.
  if (!font || !view || view->mode != PREVIEWMODE_METRICS || view->captured) return;
  // The index comes from a range of command ids and can be larger than the number of classes.
  if (classIndex < 0 || classIndex >= int(font->classes.size())) return;
  const char* classText = font->classes[size_t(classIndex)].get();
  char className[256] = {};
  GetClassName(className, sizeof className, classText);
  GLYPH* source = CellGlyph(view->active);
  if (!source) return;
  // 3.
  CMsgDlg dlg(this, CMsgDlg::kTemplateCheck);
  dlg.m_strMessage = QStringLiteral("You are copying metrics of the glyph %1 to glyphs that belong to the class %2.")
                         .arg(QString::fromLatin1(source->GetName() ? source->GetName() : ""),
                              QString::fromLatin1(className));
  dlg.m_strQuestion = QStringLiteral("Do you want to copy metrics?");
  dlg.m_strOk = QStringLiteral("&Yes");
  dlg.m_strCancel = QStringLiteral("&No");
  dlg.m_strCheck1 = QStringLiteral("Copy only sidebearings");
  dlg.m_bCheck1 = 0;
  if (dlg.DoModal() != 1) return;
  const bool onlySidebearings = dlg.m_bCheck1 != 0;
  // 4.
  EXARRAY<int32> members;
  const int key = font->ParseClass(&members, classText);
  const int m = view->master;
  SRECT s;
  int16 sourceAdvance = 0;
  {
    SWAP_BACK real(source);
    // Limited to the source's last master; its bounds and advance are then fixed for the whole
    // loop below.
    const int sm = std::min(m, source->Masters() - 1);
    source->GetBounds(sm, &s, font->glyphs.get(), 0.0);
    sourceAdvance = source->Metrics(sm).x;
  }
  BATCHUNDO::Instance().Drop(font);
  for (int32 p = 0; p < members.count; ++p) {
    // key is a position in members, not a glyph index, and a negative one matches no member. The
    // source is skipped further down by its pointer.
    if (p == key) continue;
    const int32 mi = members.items[p];
    GLYPH* member = font->GetGlyph(mi);
    if (!member || member == source || m >= member->Masters()) continue;
    SWAP_BACK real(member);
    SRECT b;
    member->GetBounds(m, &b, font->glyphs.get(), 0.0);
    // With a source from 50 to 560 and an advance of 600, a member from 20 to 420 gets dx = 30 and
    // then ends at 450. For sidebearings only its advance is 600 - 560 + 420 + 30 = 490, leaving
    // the same 40 on the right. b is measured before the shift, hence the added dx.
    const int16 dx = int16(s.xmin - b.xmin);
    const SPOINT offset(dx, 0);
    Shift(member, m, &offset, 0, font->glyphs.get(), nullptr);
    // Only the sidebearings: the right one is the source's too, measured
    // from where the member's outline now ends.
    member->Metrics(m).x =
        onlySidebearings ? int16(sourceAdvance - s.xmax + b.xmax + dx) : sourceAdvance;
    font->modified = 1;
    NoteChanged(mi);
  }
}
