// The batch engine of the font window: one per-glyph operation over every
// selected glyph, with the question before large jobs, a progress window
// with Cancel, undo snapshots and change notices by the 64-glyph rule; and
// the outline, hint and layer commands built on it.
#include "fontwindow/fontwnd_batch.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "dialogs/mmdialogs.h"
#include "dialogs/strokedlgs.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/undostore.h"
#include "model/viewxform.h"
#include "outline/autohint.h"
#include "outline/booleans.h"
#include "outline/curveconv.h"
#include "outline/cutjoin.h"
#include "outline/everymaster.h"
#include "outline/filters.h"
#include "outline/hintreplace.h"
#include "outline/masters.h"
#include "outline/optimizer.h"
#include "outline/stroke.h"
#include "outline/transform.h"
#include "platform/commandids.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialog.h"
#include "ui/desktop/messaging.h"
#include "ui/hooks.h"
#include "ui/msgdlg.h"
#include "ui/paint/glyphpainter.h"
#include "ui/progress.h"
#include "ui/strings.h"

// ---------------------------------------------------------------------------
// The 64-glyph rule

void TakeGlyphSnapshot(FONT* font, int32 glyph) {
  // Without a font there is nothing to record, so the call does nothing. Otherwise exactly one of
  // two paths runs: a message to the main frame when this font is its current one, or a direct
  // write to the font's own undo store.
  if (!font) return;
  // The main frame records snapshots of its current font; a window's font
  // is current while the window is active, which tests cannot count on.
  if (ParamPtr<FONT>(SendToMainWindow(UM_GETCURRENTFONT, 0, 0)) == font) {
    // The glyph index travels in the message and the function returns at once, so the direct path
    // below does not record the same glyph a second time.
    SendToMainWindow(UM_GLYPHCHANGING, WParam(glyph), 0);
    return;
  }
  // The font is marked modified even when no snapshot can follow, because the undo store may be
  // null or the index may lie outside 0 to GlyphCount() - 1.
  font->modified = 1;
  if (font->undo && glyph >= 0 && glyph < font->GlyphCount()) font->undo->Remember(font->GetGlyph(glyph), glyph, 0);
}

void BeforeManyGlyphChange(FONT* font, int32 glyph, int targets) {
  if (!font) return;
  // The limit itself still belongs to the undoable side: 64 targets take a snapshot for each
  // changed glyph, while 65 take none and drop what the store held for it. The same `targets`
  // value must be passed for the whole walk, or glyphs of one command would be treated
  // differently.
  if (targets > kSnapshotLimit) {
    if (font->undo) font->undo->Forget(glyph, 0);
    return;
  }
  TakeGlyphSnapshot(font, glyph);
}

void AfterManyGlyphChange(FONT* font, int32 glyph, int targets) {
  // This comparison is strict, unlike the one for snapshots. With 63 targets each changed glyph is
  // announced here; with exactly 64 each still gets its snapshot, but the announcement is left to
  // AfterManyGlyphWalk.
  if (font && targets < kSnapshotLimit) SendToMainWindow(UM_FONTCHANGED, WParam(glyph), PtrParam(font));
}

void AfterManyGlyphWalk(FONT* font, int targets) {
  // The exact complement of the test in AfterManyGlyphChange, so for one value of `targets` only
  // one of the two kinds of notice is sent. The index -1 takes the place of a glyph number and
  // stands for the whole font.
  if (font && targets >= kSnapshotLimit) SendToMainWindow(UM_FONTCHANGED, WParam(-1), PtrParam(font));
}

// ---------------------------------------------------------------------------
// The operations

namespace {

// Zones of the first master for Autohinting: 30 (position, width) pairs,
// preset to (0, 21), and their count.
struct AutohintZones {
  // Entries from `count` on hold the default hint that the Autohint command writes into the whole
  // array before it copies the font's zones in.
  SHINT zones[30];
  int count = 0;
};

int OpAutohint(int master, GLYPH* g, FONT* font, int test, void* data) {
  if (test) return g->HasData(GLYPH::kDataNodes);
  const auto* z = static_cast<const AutohintZones*>(data);
  // A node index is built only for glyphs with more than 10 nodes that have none yet: 10 nodes go
  // without, 11 get one. `indexed` records that this call built it, so the drop below leaves alone
  // an index that was there before.
  const bool indexed = !g->indexed && g->count > 10 && g->BuildNodeIndex();
  Autohint(g, master, z->zones, z->count, font->glyphs.get(), int(font->info.upm));
  if (indexed) g->DropNodeIndex();
  g->CheckHintsValid();
  return 1;
}

int OpCheckConnection(int, GLYPH* g, FONT*, int test, void*) {
  if (test) return g->HasData(GLYPH::kDataNodes);
  UpdateNodeFlags(g, nullptr);
  return 1;
}

int OpToType1(int, GLYPH* g, FONT*, int test, void*) {
  // Asking for off-curve nodes as well keeps glyphs with nothing to convert out of the batch: they
  // get no snapshot, no change notice and no redraw.
  if (test) return g->HasData(GLYPH::kDataNodes) && HasOffCurveNodes(g);
  g->ResetActiveNode();
  ToType1Curves(g);
  return 1;
}

int OpToTrueType(int, GLYPH* g, FONT*, int test, void*) {
  if (test) return g->HasData(GLYPH::kDataNodes) && HasCurveNodes(g);
  g->ResetActiveNode();
  ToTrueTypeCurves(g);
  return 1;
}

int OpJoinAll(int master, GLYPH* g, FONT*, int test, void*) {
  if (test) return g->HasData(GLYPH::kDataNodes) && g->HasOpenContour();
  g->ResetActiveNode();
  // The view serves only to carry the master number to JoinAll; its other members keep their
  // defaults.
  VIEWXFORM view;
  view.master = master;
  // Changed() is called only when JoinAll reports a join. The return value is 1 either way.
  if (JoinAll(g, &view, 0)) g->Changed();
  return 1;
}

int OpNodesAtExtremes(int master, GLYPH* g, FONT*, int test, void*) {
  if (test) return g->HasData(GLYPH::kDataNodes);
  MakeExtremeNodes(g, master, 0.2);
  return 1;
}

// The midpoint of min and max with halves rounded down; the sum is taken
// in 32 bits (a 16-bit sum wraps for boxes beyond 16383).
int16 Midpoint(int min, int max) { return int16(std::ceil((min + max) * 0.5 - 0.5)); }

void Mirror(int master, GLYPH* g, FONT* font, double kx, double ky) {
  SRECT box;
  g->GetBounds(master, &box, font->glyphs.get(), 0.0);
  // A box whose minimum exceeds its maximum means there is no extent to mirror about, so the glyph
  // stays as it is. Without this test the centre would be computed from meaningless limits.
  if (box.xmin > box.xmax || box.ymin > box.ymax) return;
  // The centre is in whole units. For limits 0 and 100 it is 50; for 0 and 101 the middle 50.5
  // becomes 50, and for -3 and 0 the middle -1.5 becomes -2.
  const SPOINT centre(Midpoint(box.xmin, box.xmax), Midpoint(box.ymin, box.ymax));
  Scale(g, master, kx, ky, centre, 13);
}

int OpHMirror(int master, GLYPH* g, FONT* font, int test, void*) {
  if (test) return g->HasData(GLYPH::kDataNodes);
  // A factor of -1 on one axis and 1 on the other flips x and keeps y; OpVMirror swaps the two.
  Mirror(master, g, font, -1.0, 1.0);
  return 1;
}

int OpVMirror(int master, GLYPH* g, FONT* font, int test, void*) {
  if (test) return g->HasData(GLYPH::kDataNodes);
  Mirror(master, g, font, 1.0, -1.0);
  return 1;
}

int OpReverseAll(int, GLYPH* g, FONT*, int test, void*) {
  if (test) return g->HasData(GLYPH::kDataNodes);
  g->ResetActiveNode();
  g->ReverseAll();
  return 1;
}

// The option levels of Optimize, read once per command.
struct OptimizeLevels {
  int reduce = 2, align = 2;
};

int OpOptimize(int master, GLYPH* g, FONT*, int test, void* data) {
  // A glyph made only of components qualifies too, matching the mask that enables the command.
  if (test) return g->HasData(GLYPH::kDataNodes | GLYPH::kDataComponents);
  const OptimizeLevels* levels = static_cast<const OptimizeLevels*>(data);
  // One optimiser per glyph: attaching scales its distances to working
  // units, so a shared one would scale them again for every glyph.
  OPTIMIZER optimizer;
  // The levels are set before Attach and Run, since the optimiser is new for this glyph and holds
  // none of the user's settings yet.
  optimizer.SetLevels(levels->reduce, levels->align);
  g->ResetActiveNode();
  // BeginEdit and EndEdit bracket the change of the nodes, so the hints can follow it. They must
  // stay paired around everything that alters the outline; a glyph without hints skips both.
  if (g->hints) g->hints->BeginEdit(g);
  optimizer.Attach(g);
  optimizer.Run(master);
  if (g->hints) g->hints->EndEdit(g);
  g->Changed();
  return 1;
}

// The glyphs Expand Strokes left unchanged, named in one message at the end.
struct StrokeRun {
  std::vector<std::string> skipped;
};

// Every master stroked with the same pen; written only when the masters'
// results agree in structure.
int OpExpandStrokes(int, GLYPH* g, FONT*, int test, void* data) {
  if (test) return g->HasData(GLYPH::kDataNodes);
  bool differs = false;
  // The lambda strokes one master at a time and leaves the combining to RunOnEveryMaster. The
  // glyph itself is not written until a combined result exists, so the early return below leaves
  // its outline untouched.
  std::unique_ptr<CONTOUR> r =
      RunOnEveryMaster(g, [g](int m) { return ExpandStrokes(g, m, 1); }, &differs);
  if (!r) {
    // A glyph may have no name. The empty string replaces the null pointer, from which a
    // std::string must not be constructed.
    static_cast<StrokeRun*>(data)->skipped.push_back(g->GetName() ? g->GetName() : "");
    return 0;
  }
  g->ResetActiveNode();
  if (g->hints) g->hints->BeginEdit(g);
  // The qualified call replaces only the CONTOUR part of the glyph. The other members, such as its
  // hints, remain and are brought up to date by the calls around it.
  g->CONTOUR::Assign(*r);
  if (g->hints) g->hints->EndEdit(g);
  r.reset();
  g->DropTrueType();
  UpdateNodeFlags(g, nullptr);
  g->Changed();
  return 1;
}

int OpDecompose(int, GLYPH* g, FONT* font, int test, void*) {
  // Every glyph passes this test, so within a batch the selected glyphs without components are
  // snapshotted and announced as well.
  if (test) return 1;
  g->Decompose(font->glyphs.get(), 1);
  return 1;
}

int OpHintsToLinks(int, GLYPH* g, FONT*, int test, void*) {
  if (test) return g->HasData(GLYPH::kDataHints);
  if (g->hints) g->hints->HintsToLinks(g, 0, 0, -1);
  return 1;
}

int OpLinksToHints(int, GLYPH* g, FONT*, int test, void*) {
  if (test) return g->HasData(GLYPH::kDataLinks);
  if (g->hints) g->hints->LinksToHints(g);
  return 1;
}

int OpRemoveHints(int, GLYPH* g, FONT*, int test, void*) {
  // The test asks for the hints object, not for hint data, so an object that holds no hints is
  // removed too.
  if (test) return g->hints != nullptr;
  g->ResetActiveNode();
  g->hints.reset();
  // Runs after the reset, so validity is judged for a glyph that no longer has a hints object.
  g->CheckHintsValid();
  return 1;
}

int OpRemoveGuides(int, GLYPH* g, FONT*, int test, void*) {
  if (test) return g->guides != nullptr;
  g->ResetActiveNode();
  g->guides.reset();
  return 1;
}

int OpAutoreplace(int, GLYPH* g, FONT*, int test, void* data) {
  if (test) return 1;
  // `data` must point to a bool that outlives the batch; it is read without a null check. The
  // Autoreplace command passes the address of its local variable.
  const bool always = *static_cast<const bool*>(data);
  // Without Ctrl only glyphs whose hints clash get a new program.
  if (always || g->HasHintConflicts()) AutoReplaceHints(g);
  g->CheckHintsValid();
  return 1;
}

int OpClearMask(int, GLYPH* g, FONT*, int test, void*) {
  if (test) return g->HasData(GLYPH::kDataMask);
  g->DeleteMask();
  // Compatibility is checked again after the deletion because the earlier answer was about a mask
  // that is now gone.
  g->CheckMaskCompatible();
  return 1;
}

int OpCreateBackground(int master, GLYPH* g, FONT* font, int test, void*) {
  if (test) return 1;
  VIEWXFORM view;
  view.master = master;
  GLYPH_PAINTER painter;
  painter.SetGlyph(g);
  // The size falls back to 256 when there are no options or the stored size is zero or negative.
  const int size = g_options && g_options->BitmapSize > 0 ? g_options->BitmapSize : 256;
  painter.CreateBackground(&view, size, font->glyphs.get(), int(font->info.upm));
  return 1;
}

int OpRemoveBackground(int, GLYPH* g, FONT*, int test, void*) {
  if (test) return 1;
  g->DropImage();
  return 1;
}

// Merge Contours, Get Intersection and Delete Intersection of every
// contour; glyphs whose result does not fit all their masters are left as
// they were and named at the end.
struct BooleanBatch {
  GLYPH::BooleanCommand kind = GLYPH::kBooleanMerge;
  std::vector<std::string> skipped;
};

int OpBoolean(int master, GLYPH* g, FONT*, int test, void* data) {
  if (test) return g->HasData(GLYPH::kDataNodes);
  auto* batch = static_cast<BooleanBatch*>(data);
  // Without a batch record the operation merges contours, and a glyph that cannot be made
  // compatible is not collected for the message.
  const GLYPH::BooleanCommand kind = batch ? batch->kind : GLYPH::kBooleanMerge;
  const int code = kind == GLYPH::kBooleanGetIntersection
                       ? GetIntersection(g, master, GLYPH::kBooleanAllContours)
                   : kind == GLYPH::kBooleanDeleteIntersection
                       ? DeleteIntersection(g, master, GLYPH::kBooleanAllContours)
                       : RemoveOverlap(g, master, GLYPH::kBooleanAllContours);
  // Only the code for incompatible masters puts a glyph on the list. Any other result code passes
  // without being reported.
  if (code == kBooleanNotCompatible && batch) batch->skipped.push_back(g->GetName() ? g->GetName() : "");
  return 1;
}

// Mask to Master with the dialog's master and "Do not insert points"; a
// glyph whose mask does not fit is still announced, as a change.
struct MaskToMasterRun {
  int master = 0;
  bool noInsertPoints = false;
};

int OpMaskToMaster(int, GLYPH* g, FONT*, int test, void* data) {
  if (test) return g->HasData(GLYPH::kDataMask);
  const auto* run = static_cast<const MaskToMasterRun*>(data);
  if (!run) return 1;
  // The comparison of mask and outline is refreshed first, so that MaskToMaster does not work from
  // a stale answer.
  g->CheckMaskCompatible();
  // The flag is inverted on the way: the dialog's option says "do not insert", while the argument
  // is 1 when inserting is allowed.
  MaskToMaster(g, run->master, run->noInsertPoints ? 0 : 1);
  return 1;
}

// Expand Master: the chosen master's outline, hints and advance width in
// every master.
int OpExpandMaster(int, GLYPH* g, FONT*, int test, void* data) {
  if (test) return g->masters > 1;
  // A null `data` becomes master -1, which the range check below turns into a return without
  // change.
  const int m = data ? *static_cast<const int*>(data) : -1;
  // The master was chosen for the font, but the range is checked against this glyph's own count.
  // With master 3 chosen, a glyph of two masters is left alone.
  if (g->masters < 2 || m < 0 || m >= g->masters) return 0;
  g->ExpandMaster(m);
  if (g->hints) g->hints->ExpandMaster(m);
  // Only x is copied, so the other metrics of each master keep their values. The pass with k equal
  // to m assigns the value to itself.
  for (int k = 0; k < g->masters; k++) g->Metrics(k).x = g->Metrics(m).x;
  g->Changed();
  return 1;
}

// The program's "Do not insert points", kept while it runs.
bool g_noInsertPoints = false;

// What enables a command: some selected glyph with data of the mask, or
// the test of a glyph.
template <uint32 kMask>
bool SelectionHasData(FCHART& w, int) {
  // Making the mask a template argument gives each mask its own plain function with the signature
  // the command table expects, without a capture.
  return w.SelectionHas(kMask);
}
// The counterpart of FCHART::SelectionHas for questions that a data mask cannot express. It stops
// at the first match; no font, no chart or no selection gives false, which disables the command.
bool AnySelected(FCHART& w, bool (*has)(const GLYPH*)) {
  FONT* font = w.Font();
  CFontChart* chart = w.chart;
  if (!font || !chart || !chart->HasSelection()) return false;
  for (int c = 0; c < chart->count; ++c) {
    if (!chart->IsSelected(c)) continue;
    const GLYPH* g = font->GetCellGlyph(c);
    if (g && has(g)) return true;
  }
  return false;
}
constexpr uint32 kNodes = GLYPH::kDataNodes;

// The operation on every selected glyph, without data.
template <BatchOperation kOperation>
void ApplyPlain(FCHART& w, int) {
  // The operation is a template argument for the same reason as the mask above: the table entry
  // needs nothing but the window and the id.
  w.ApplyToSelection(kOperation, nullptr);
}

// The names of glyphs an operation left alone, in a warning.
void WarnSkipped(QWidget* parent, const QString& title, const QString& text,
                 const std::vector<std::string>& skipped, const QString& separator) {
  // An empty list shows no box, so callers may call this after every batch, including one the user
  // refused.
  if (skipped.empty()) return;
  QString names;
  // The separator goes before each name except the first, giving "A, B" for two glyphs.
  for (const std::string& n : skipped) names += (names.isEmpty() ? QString() : separator) + QString::fromStdString(n);
  QMessageBox box(QMessageBox::Warning, title, text.arg(names), QMessageBox::Ok, parent);
  box.exec();
}

template <GLYPH::BooleanCommand kKind>
void ApplyBoolean(FCHART& w, int) {
  // The record can live on the stack because ApplyToSelection returns only when the walk is over.
  // After a Cancel it holds the glyphs skipped up to then, and those are still named.
  BooleanBatch batch;
  batch.kind = kKind;
  w.ApplyToSelection(OpBoolean, &batch);
  WarnSkipped(&w, QString::fromStdString(LoadResString(IDS_APP_TITLE)),
              QStringLiteral("The result cannot be made compatible in all masters; these glyphs "
                             "were not changed: %1"),
              batch.skipped, QStringLiteral(", "));
}

}  // namespace

// ---------------------------------------------------------------------------
// The engine

FCHART::BatchState FCHART::BeginBatch(int count, bool ask) {
  // A negative count means the current selection; without a chart that is zero.
  if (count < 0) count = chart ? chart->CountSelected() : 0;
  // The question appears from 65 glyphs on, the same border above which BeforeManyGlyphChange
  // stops taking snapshots. Changing one without the other would make the "not undoable" text
  // untrue.
  if (count > kSnapshotLimit && ask) {
    CMsgDlg dlg(this);
    dlg.m_strMessage =
        QStringLiteral("You will apply selected action to the %1 glyphs. This operation is not undoable.").arg(count);
    dlg.m_strQuestion = QStringLiteral("Do you want to continue and transform glyphs?");
    dlg.m_strOk = QStringLiteral("&Yes");
    dlg.m_strCancel = QStringLiteral("&No");
    const int answer = dlg.DoModal();
    if (chart) chart->setFocus();
    if (answer != win32::IDOK) return kBatchRefused;
  }
  // Four glyphs run without a progress window, five open one. A caller must call EndBatch only
  // after kBatchWithProgress, since the other two results have no matching ProgressBegin.
  if (count < 5) return kBatchQuiet;
  ProgressBegin();
  ProgressSetTitle(QStringLiteral("Processing"));
  ProgressSetText(QStringLiteral("Working..."));
  ProgressSetRange(0, count);
  return kBatchWithProgress;
}

void FCHART::EndBatch() { ProgressEnd(); }

void FCHART::ApplyToSelection(BatchOperation operation, void* data) {
  FONT* font = Font();
  if (!font || !chart || !operation) return;
  // The progress pumps events: no second batch may start inside this one.
  if (ProgressLevel() > 0) return;
  // The answer must come before anything is touched: a refusal leaves glyphs, undo store and
  // modified flag as they were.
  const BatchState state = BeginBatch(-1, true);
  if (state == kBatchRefused) return;
  // This counts selected cells, not distinct glyphs: one glyph selected in three cells adds three.
  // The number is fixed for the whole walk, so the snapshot and notice rules cannot switch sides
  // halfway.
  const int n = chart->CountSelected();
  // A glyph shows in a cell for each of its Unicode values in the Unicode
  // charts; it is changed once however many of them are selected.
  std::vector<uint8> done(size_t(font->GlyphCount()), 0);
  int passed = 0;
  for (int c = 0; c < chart->count; ++c) {
    if (!chart->IsSelected(c)) continue;
    if (state == kBatchWithProgress) {
      // Leaving the loop instead of the function lets the closing notice, EndBatch and the focus
      // change still run. Glyphs already changed stay changed.
      if (ProgressCancelled()) break;
      // Pumping lets a click on Cancel arrive; it takes effect at the next selected cell. The
      // second pump, after the new position is set, gives the progress window a chance to repaint.
      PumpMessages();
      ProgressSetPos(passed);
      PumpMessages();
      // An event handled during the pump may give the window another font. The remaining cells
      // would then no longer belong to the font being walked.
      if (Font() != font) break;
    }
    // Counted before the skips below, so empty cells and repeated glyphs move the progress bar too
    // and it matches the range set from the selected cells.
    ++passed;
    const int32 g = font->GetCellGlyphIndex(c);
    // A cell without a glyph gives a negative index. `done` was sized at the start, so its own
    // bound is checked as well in case the glyph count has grown while events were pumped.
    if (g < 0 || g >= font->GlyphCount() || size_t(g) >= done.size() || done[size_t(g)]) continue;
    GLYPH* glyph = font->GetGlyph(g);
    // The first call only asks whether the glyph qualifies. It comes before the snapshot, so
    // unqualified glyphs leave no undo step and send no notice.
    if (!glyph || !operation(0, glyph, font, 1, data)) continue;
    done[size_t(g)] = 1;
    // The snapshot has to precede the operation, or Undo would restore the changed state.
    BeforeManyGlyphChange(font, g, n);
    // The result of this call is not read: a glyph that the operation declines here is still
    // announced and the font still counts as modified.
    operation(0, glyph, font, 0, data);
    AfterManyGlyphChange(font, g, n);
    // Needed above the snapshot limit, where TakeGlyphSnapshot, which otherwise sees to the mark,
    // is not called.
    font->modified = 1;
    chart->RefreshCell(c);
  }
  AfterManyGlyphWalk(font, n);
  if (state == kBatchWithProgress) EndBatch();
  if (chart) chart->setFocus();
}

bool FCHART::SelectionHas(uint32 mask) const {
  FONT* font = Font();
  if (!font || !chart || !chart->HasSelection()) return false;
  for (int c = 0; c < chart->count; ++c) {
    if (!chart->IsSelected(c)) continue;
    const GLYPH* g = font->GetCellGlyph(c);
    if (g && g->HasData(mask)) return true;
  }
  return false;
}


// Applies the command without its dialog, for a master already known. Valid masters run from 0 to
// Masters() - 1; anything else, or no font, does nothing.
void FCHART::ApplyMaskToMaster(int master, bool noInsertPoints) {
  FONT* font = Font();
  if (!font || master < 0 || master >= font->Masters()) return;
  MaskToMasterRun run;
  run.master = master;
  run.noInsertPoints = noInsertPoints;
  ApplyToSelection(OpMaskToMaster, &run);
}

const CommandTable<FCHART>& FCHART::BatchCommands() {
  // Built on the first call and shared by all font windows, so the handlers take the window as an
  // argument and keep no window of their own.
  static const CommandTable<FCHART> table(
      {
          {ID_EDIT_PASTE_SPECIAL, [](FCHART& w, int) { w.OnPasteSpecial(); },
           [](FCHART& w, int) { return w.CanPasteSpecial(); }},
          {ID_HINTS_AUTOHINT,
           [](FCHART& w, int) {
             // The font is used here directly, before ApplyToSelection makes its own check.
             if (!w.Font()) return;
             AutohintZones zones;
             for (SHINT& z : zones.zones) z = kDefaultHint;
             int16 values[2 * 30];
             int count = 0;
             w.Font()->GetAlignmentZones(values, &count, 0);
             // The clamp keeps the copy below within the 30 entries whatever count comes back.
             // Zone i takes two neighbouring values: zone 2 reads values[4] and values[5].
             zones.count = std::clamp(count, 0, 30);
             for (int i = 0; i < zones.count; ++i)
               zones.zones[i] = SHINT{values[2 * i], values[2 * i + 1]};
             w.ApplyToSelection(OpAutohint, &zones);
           },
           SelectionHasData<kNodes>},
          {ID_OUTLINE_CHECK_CONNECTIONS, ApplyPlain<OpCheckConnection>, SelectionHasData<kNodes>},
          {ID_OUTLINE_TO_TYPE1, ApplyPlain<OpToType1>,
           [](FCHART& w, int) {
             return AnySelected(w, [](const GLYPH* g) { return HasOffCurveNodes(g); });
           }},
          {ID_OUTLINE_TO_TRUETYPE, ApplyPlain<OpToTrueType>,
           [](FCHART& w, int) {
             return AnySelected(w, [](const GLYPH* g) { return HasCurveNodes(g); });
           }},
          {ID_OUTLINE_JOIN_ALL, ApplyPlain<OpJoinAll>,
           [](FCHART& w, int) {
             return AnySelected(w, [](const GLYPH* g) { return g->HasOpenContour(); });
           }},
          {ID_OUTLINE_NODES_AT_EXTREMES, ApplyPlain<OpNodesAtExtremes>, SelectionHasData<kNodes>},
          {ID_OUTLINE_H_MIRROR, ApplyPlain<OpHMirror>, SelectionHasData<kNodes>},
          {ID_OUTLINE_V_MIRROR, ApplyPlain<OpVMirror>, SelectionHasData<kNodes>},
          {ID_OUTLINE_MERGE_CONTOURS, ApplyBoolean<GLYPH::kBooleanMerge>, SelectionHasData<kNodes>},
          {ID_OUTLINE_GET_INTERSECTION, ApplyBoolean<GLYPH::kBooleanGetIntersection>,
           SelectionHasData<kNodes>},
          {ID_OUTLINE_DELETE_INTERSECTION, ApplyBoolean<GLYPH::kBooleanDeleteIntersection>,
           SelectionHasData<kNodes>},
          {ID_OUTLINE_REVERSE_ALL, ApplyPlain<OpReverseAll>, SelectionHasData<kNodes>},
          {ID_OUTLINE_OPTIMIZE,
           [](FCHART& w, int) {
             // Without global options the levels keep their initial value of 2 each.
             OptimizeLevels levels;
             if (g_options)
               levels.reduce = g_options->exportSettings.OptimizeReduce,
               levels.align = g_options->exportSettings.OptimizeAlign;
             w.ApplyToSelection(OpOptimize, &levels);
           },
           SelectionHasData<kNodes | GLYPH::kDataComponents>},
          {ID_OUTLINE_EXPAND_STROKES,
           [](FCHART& w, int) {
             CStrokeOptions dlg(&w);
             dlg.LoadOptions();
             if (dlg.DoModal() != win32::IDOK) return;
             // The options are stored only after OK, so Cancel keeps the old ones, and before the
             // batch starts: ExpandStrokes receives none of the dialog's values as arguments.
             dlg.StoreOptions();
             StrokeRun run;
             w.ApplyToSelection(OpExpandStrokes, &run);
             WarnSkipped(&w, QStringLiteral("Expand Strokes"),
                         QStringLiteral("These glyphs were not changed: their results differ in "
                                        "structure between masters or leave the coordinate "
                                        "range.\n%1"),
                         run.skipped, QStringLiteral(", "));
           },
           SelectionHasData<kNodes>},
          {ID_GLYPH_DECOMPOSE, ApplyPlain<OpDecompose>, SelectionHasData<GLYPH::kDataComponents>},
          {ID_HINTS_TO_LINKS, ApplyPlain<OpHintsToLinks>, SelectionHasData<GLYPH::kDataHints>},
          {ID_LINKS_TO_HINTS, ApplyPlain<OpLinksToHints>, SelectionHasData<GLYPH::kDataLinks>},
          {ID_HINTS_REMOVE, ApplyPlain<OpRemoveHints>, SelectionHasData<GLYPH::kDataHints>},
          {ID_GUIDES_REMOVE, ApplyPlain<OpRemoveGuides>,
           SelectionHasData<GLYPH::kDataHGuides | GLYPH::kDataVGuides>},
          {ID_HINTS_AUTOREPLACE,
           [](FCHART& w, int) {
             // Ctrl is read once, as the command starts.
             bool always = (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
             w.ApplyToSelection(OpAutoreplace, &always);
           },
           SelectionHasData<GLYPH::kDataHints | GLYPH::kDataLinks>},
          {ID_MASK_CLEAR, ApplyPlain<OpClearMask>, SelectionHasData<GLYPH::kDataMask>},
          {ID_BITMAP_CREATE, ApplyPlain<OpCreateBackground>,
           SelectionHasData<kNodes | GLYPH::kDataComponents>},
          {ID_BITMAP_REMOVE, ApplyPlain<OpRemoveBackground>, SelectionHasData<GLYPH::kDataImage>},
          // The dialog is there and some selected glyph has a mask and, once
          // compared, one master or nodes of its own.
          {ID_MASK_TO_MASTER,
           [](FCHART& w, int) {
             int master = 0;
             bool noInsert = g_noInsertPoints;
             const auto& dialog = Hooks().font.maskToMaster;
             // A missing dialog and any answer other than 1 end the same way: the focus returns to
             // the chart and the remembered option keeps its value.
             if (!dialog || dialog(&w, w.Font(), &master, &noInsert) != 1) {
               if (w.chart) w.chart->setFocus();
               return;
             }
             g_noInsertPoints = noInsert;
             w.ApplyMaskToMaster(master, noInsert);
           },
           [](FCHART& w, int) {
             FONT* font = w.Font();
             CFontChart* chart = w.chart;
             if (!Hooks().font.maskToMaster || !font || !chart || !chart->HasSelection())
               return false;
             for (int c = 0; c < chart->count; ++c) {
               if (!chart->IsSelected(c)) continue;
               const int32 index = font->GetCellGlyphIndex(c);
               GLYPH* g = index >= 0 ? font->GetGlyph(index) : nullptr;
               if (!g || !g->HasData(GLYPH::kDataMask)) continue;
               g->CheckMaskCompatible();
               // A glyph with one master qualifies by its mask alone; with several masters it must
               // also have nodes.
               if (g->masters == 1 || g->count > 0) return true;
             }
             return false;
           }},
          // The chosen master's outline in every master.
          {ID_MM_EXPAND_MASTER,
           [](FCHART& w, int) {
             CMaskMasterDlg dlg(&w, CMaskMasterDlg::kExpandMaster);
             dlg.font = w.Font();
             if (dlg.DoModal() != win32::IDOK) {
               if (w.chart) w.chart->setFocus();
               return;
             }
             // The operation reads `data` as a pointer to int, so the choice is copied into an int
             // that lives until the batch ends.
             int master = dlg.master;
             w.ApplyToSelection(OpExpandMaster, &master);
           },
           [](FCHART& w, int) { return w.Font() && w.Font()->Masters() > 1; }},
      },
      // A batch already running, or no font: nothing runs (Paste Special
      // checks its own font).
      [](FCHART& w, int id) {
        // True means that the command is blocked. A running batch blocks every id in this table,
        // Paste Special included; only the font check makes an exception for it.
        return ProgressLevel() > 0 || (id != ID_EDIT_PASTE_SPECIAL && !w.Font());
      });
  return table;
}
