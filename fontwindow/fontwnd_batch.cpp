// The batch engine of the font window: one per-glyph operation over every
// selected glyph, with the question before large jobs, a progress window
// with Cancel, undo snapshots and change notices by the 64-glyph rule; and
// the outline, hint and layer commands built on it.
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "ui/commandids.h"
#include "ui/msgdlg.h"
#include "ui/progress.h"
#include "ui/strings.h"
#include "ui/hooks.h"
#include "dialogs/mmdialogs.h"
#include "dialogs/strokedlgs.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "fontwindow/fontwnd_batch.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/undostore.h"
#include "model/viewxform.h"
#include "outline/everymaster.h"
#include "outline/optimizer.h"
#include "outline/stroke.h"
#include "platform/qt/commands.h"
#include "platform/qt/dialog.h"
#include "platform/qt/messaging.h"
#include "render/qt/glyphpainter.h"

// ---------------------------------------------------------------------------
// The 64-glyph rule

void TakeGlyphSnapshot(FONT* font, int32 glyph) {
  if (!font) return;
  // The main frame records snapshots of its current font; a window's font
  // is current while the window is active, which tests cannot count on.
  if (ParamPtr<FONT>(SendToMainWindow(UM_GETCURRENTFONT, 0, 0)) == font) {
    SendToMainWindow(UM_GLYPHCHANGING, WParam(glyph), 0);
    return;
  }
  font->modified = 1;
  if (font->undo && glyph >= 0 && glyph < font->GlyphCount()) font->undo->Remember(font->GetGlyph(glyph), glyph, 0);
}

void BeforeManyGlyphChange(FONT* font, int32 glyph, int targets) {
  if (!font) return;
  if (targets > kSnapshotLimit) {
    if (font->undo) font->undo->Forget(glyph, 0);
    return;
  }
  TakeGlyphSnapshot(font, glyph);
}

void AfterManyGlyphChange(FONT* font, int32 glyph, int targets) {
  if (font && targets < kSnapshotLimit) SendToMainWindow(UM_FONTCHANGED, WParam(glyph), PtrParam(font));
}

void AfterManyGlyphWalk(FONT* font, int targets) {
  if (font && targets >= kSnapshotLimit) SendToMainWindow(UM_FONTCHANGED, WParam(-1), PtrParam(font));
}

// ---------------------------------------------------------------------------
// The operations

namespace {

// Zones of the first master for Autohinting: 30 (position, width) pairs,
// preset to (0, 21), and their count.
struct AutohintZones {
  SHINT zones[30];
  int count = 0;
};

int OpAutohint(int master, GLYPH* g, FONT* font, int test, void* data) {
  if (test) return g->HasData(GLYPH::kDataNodes);
  const auto* z = static_cast<const AutohintZones*>(data);
  const bool indexed = !g->indexed && g->count > 10 && g->BuildNodeIndex();
  g->Autohint(master, z->zones, z->count, font->glyphs.get(), int(font->info.upm));
  if (indexed) g->DropNodeIndex();
  g->CheckHintsValid();
  return 1;
}

int OpCheckConnection(int, GLYPH* g, FONT*, int test, void*) {
  if (test) return g->HasData(GLYPH::kDataNodes);
  g->UpdateNodeFlags(nullptr);
  return 1;
}

int OpToType1(int, GLYPH* g, FONT*, int test, void*) {
  if (test) return g->HasData(GLYPH::kDataNodes) && g->HasOffCurveNodes();
  g->ResetActiveNode();
  g->ToType1Curves();
  return 1;
}

int OpToTrueType(int, GLYPH* g, FONT*, int test, void*) {
  if (test) return g->HasData(GLYPH::kDataNodes) && g->HasCurveNodes();
  g->ResetActiveNode();
  g->ToTrueTypeCurves();
  return 1;
}

int OpJoinAll(int master, GLYPH* g, FONT*, int test, void*) {
  if (test) return g->HasData(GLYPH::kDataNodes) && g->HasOpenContour();
  g->ResetActiveNode();
  VIEWXFORM view;
  view.master = master;
  if (g->JoinAll(&view, 0)) g->Changed();
  return 1;
}

int OpNodesAtExtremes(int master, GLYPH* g, FONT*, int test, void*) {
  if (test) return g->HasData(GLYPH::kDataNodes);
  g->MakeExtremeNodes(master, 0.2);
  return 1;
}

// The midpoint of min and max with halves rounded down; the sum is taken
// in 32 bits (a 16-bit sum wraps for boxes beyond 16383).
int16 Midpoint(int min, int max) { return int16(std::ceil((min + max) * 0.5 - 0.5)); }

void Mirror(int master, GLYPH* g, FONT* font, double kx, double ky) {
  SRECT box;
  g->GetBounds(master, &box, font->glyphs.get(), 0.0);
  if (box.xmin > box.xmax || box.ymin > box.ymax) return;
  const SPOINT centre(Midpoint(box.xmin, box.xmax), Midpoint(box.ymin, box.ymax));
  g->Scale(master, kx, ky, centre, 13);
}

int OpHMirror(int master, GLYPH* g, FONT* font, int test, void*) {
  if (test) return g->HasData(GLYPH::kDataNodes);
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
  if (test) return g->HasData(GLYPH::kDataNodes | GLYPH::kDataComponents);
  const OptimizeLevels* levels = static_cast<const OptimizeLevels*>(data);
  // One optimiser per glyph: attaching scales its distances to working
  // units, so a shared one would scale them again for every glyph.
  OPTIMIZER optimizer;
  optimizer.SetLevels(levels->reduce, levels->align);
  g->ResetActiveNode();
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
  std::unique_ptr<CONTOUR> r =
      RunOnEveryMaster(g, [g](int m) { return ExpandStrokes(g, m, 1); }, &differs);
  if (!r) {
    static_cast<StrokeRun*>(data)->skipped.push_back(g->GetName() ? g->GetName() : "");
    return 0;
  }
  g->ResetActiveNode();
  if (g->hints) g->hints->BeginEdit(g);
  g->CONTOUR::Assign(*r);
  if (g->hints) g->hints->EndEdit(g);
  r.reset();
  g->DropTrueType();
  g->UpdateNodeFlags(nullptr);
  g->Changed();
  return 1;
}

int OpDecompose(int, GLYPH* g, FONT* font, int test, void*) {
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
  if (test) return g->hints != nullptr;
  g->ResetActiveNode();
  g->hints.reset();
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
  const bool always = *static_cast<const bool*>(data);
  // Without Ctrl only glyphs whose hints clash get a new program.
  if (always || g->HasHintConflicts()) g->AutoReplaceHints();
  g->CheckHintsValid();
  return 1;
}

int OpClearMask(int, GLYPH* g, FONT*, int test, void*) {
  if (test) return g->HasData(GLYPH::kDataMask);
  g->DeleteMask();
  g->CheckMaskCompatible();
  return 1;
}

int OpCreateBackground(int master, GLYPH* g, FONT* font, int test, void*) {
  if (test) return 1;
  VIEWXFORM view;
  view.master = master;
  GLYPH_PAINTER painter;
  painter.SetGlyph(g);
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
  const GLYPH::BooleanCommand kind = batch ? batch->kind : GLYPH::kBooleanMerge;
  const int code = kind == GLYPH::kBooleanGetIntersection
                       ? g->GetIntersection(master, GLYPH::kBooleanAllContours)
                   : kind == GLYPH::kBooleanDeleteIntersection
                       ? g->DeleteIntersection(master, GLYPH::kBooleanAllContours)
                       : g->RemoveOverlap(master, GLYPH::kBooleanAllContours);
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
  g->CheckMaskCompatible();
  g->MaskToMaster(run->master, run->noInsertPoints ? 0 : 1);
  return 1;
}

// Expand Master: the chosen master's outline, hints and advance width in
// every master.
int OpExpandMaster(int, GLYPH* g, FONT*, int test, void* data) {
  if (test) return g->masters > 1;
  const int m = data ? *static_cast<const int*>(data) : -1;
  if (g->masters < 2 || m < 0 || m >= g->masters) return 0;
  g->ExpandMaster(m);
  if (g->hints) g->hints->ExpandMaster(m);
  for (int k = 0; k < g->masters; k++) g->Metrics(k).x = g->Metrics(m).x;
  g->Changed();
  return 1;
}

// The program's "Do not insert points", kept while it runs.
bool g_noInsertPoints = false;

// What enables a command.
enum class Rule {
  kMask,           // some selected glyph has data of the mask
  kOffCurve,       // ... has an off-curve node
  kCubicCurve,     // ... has a cubic curve node
  kOpenContour,    // ... has an open contour
  kMaskToMaster,   // the dialog is there and some selected glyph has a mask
                   // and, once compared, one master or nodes of its own
  kMultipleMaster, // the font has more than one master
  kNotBuiltYet,    // the operation is not part of the program yet
};

struct BatchCommand {
  int id;
  BatchOperation operation;
  Rule rule;
  uint32 mask;
};

const BatchCommand kCommands[] = {
    {ID_HINTS_AUTOHINT, OpAutohint, Rule::kMask, GLYPH::kDataNodes},
    {ID_OUTLINE_CHECK_CONNECTIONS, OpCheckConnection, Rule::kMask, GLYPH::kDataNodes},
    {ID_OUTLINE_TO_TYPE1, OpToType1, Rule::kOffCurve, 0},
    {ID_OUTLINE_TO_TRUETYPE, OpToTrueType, Rule::kCubicCurve, 0},
    {ID_OUTLINE_JOIN_ALL, OpJoinAll, Rule::kOpenContour, 0},
    {ID_OUTLINE_NODES_AT_EXTREMES, OpNodesAtExtremes, Rule::kMask, GLYPH::kDataNodes},
    {ID_OUTLINE_H_MIRROR, OpHMirror, Rule::kMask, GLYPH::kDataNodes},
    {ID_OUTLINE_V_MIRROR, OpVMirror, Rule::kMask, GLYPH::kDataNodes},
    {ID_OUTLINE_MERGE_CONTOURS, OpBoolean, Rule::kMask, GLYPH::kDataNodes},
    {ID_OUTLINE_GET_INTERSECTION, OpBoolean, Rule::kMask, GLYPH::kDataNodes},
    {ID_OUTLINE_DELETE_INTERSECTION, OpBoolean, Rule::kMask, GLYPH::kDataNodes},
    {ID_OUTLINE_REVERSE_ALL, OpReverseAll, Rule::kMask, GLYPH::kDataNodes},
    {ID_OUTLINE_OPTIMIZE, OpOptimize, Rule::kMask, GLYPH::kDataNodes | GLYPH::kDataComponents},
    {ID_OUTLINE_EXPAND_STROKES, OpExpandStrokes, Rule::kMask, GLYPH::kDataNodes},
    {ID_GLYPH_DECOMPOSE, OpDecompose, Rule::kMask, GLYPH::kDataComponents},
    {ID_HINTS_TO_LINKS, OpHintsToLinks, Rule::kMask, GLYPH::kDataHints},
    {ID_LINKS_TO_HINTS, OpLinksToHints, Rule::kMask, GLYPH::kDataLinks},
    {ID_HINTS_REMOVE, OpRemoveHints, Rule::kMask, GLYPH::kDataHints},
    {ID_GUIDES_REMOVE, OpRemoveGuides, Rule::kMask, GLYPH::kDataHGuides | GLYPH::kDataVGuides},
    {ID_HINTS_AUTOREPLACE, OpAutoreplace, Rule::kMask, GLYPH::kDataHints | GLYPH::kDataLinks},
    {ID_MASK_CLEAR, OpClearMask, Rule::kMask, GLYPH::kDataMask},
    {ID_BITMAP_CREATE, OpCreateBackground, Rule::kMask, GLYPH::kDataNodes | GLYPH::kDataComponents},
    {ID_BITMAP_REMOVE, OpRemoveBackground, Rule::kMask, GLYPH::kDataImage},
    {ID_MASK_TO_MASTER, OpMaskToMaster, Rule::kMaskToMaster, GLYPH::kDataMask},
    {ID_MM_EXPAND_MASTER, OpExpandMaster, Rule::kMultipleMaster, 0},
};

const BatchCommand* FindCommand(int id) {
  for (const BatchCommand& c : kCommands)
    if (c.id == id) return &c;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The engine

FCHART::BatchState FCHART::BeginBatch(int count, bool ask) {
  if (count < 0) count = chart ? chart->CountSelected() : 0;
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
  const BatchState state = BeginBatch(-1, true);
  if (state == kBatchRefused) return;
  const int n = chart->CountSelected();
  // A glyph shows in a cell for each of its Unicode values in the Unicode
  // charts; it is changed once however many of them are selected.
  std::vector<uint8> done(size_t(font->GlyphCount()), 0);
  int passed = 0;
  for (int c = 0; c < chart->count; ++c) {
    if (!chart->IsSelected(c)) continue;
    if (state == kBatchWithProgress) {
      if (ProgressCancelled()) break;
      PumpMessages();
      ProgressSetPos(passed);
      PumpMessages();
      if (Font() != font) break;
    }
    ++passed;
    const int32 g = font->GetCellGlyphIndex(c);
    if (g < 0 || g >= font->GlyphCount() || size_t(g) >= done.size() || done[size_t(g)]) continue;
    GLYPH* glyph = font->GetGlyph(g);
    if (!glyph || !operation(0, glyph, font, 1, data)) continue;
    done[size_t(g)] = 1;
    BeforeManyGlyphChange(font, g, n);
    operation(0, glyph, font, 0, data);
    AfterManyGlyphChange(font, g, n);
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

void FCHART::EnableIfSelectionHas(CmdUI& ui, uint32 mask) const { ui.Enable(SelectionHas(mask)); }

bool FCHART::HasBatchCommand(int id) const {
  return id == ID_EDIT_PASTE_SPECIAL || FindCommand(id) != nullptr;
}

bool FCHART::OnUpdateBatchCommand(CmdUI& ui) {
  if (ui.Id() == ID_EDIT_PASTE_SPECIAL) {
    ui.Enable(CanPasteSpecial());
    return true;
  }
  const BatchCommand* command = FindCommand(ui.Id());
  if (!command) return false;
  FONT* font = Font();
  auto anySelected = [&](bool (*has)(const GLYPH*)) {
    if (!font || !chart || !chart->HasSelection()) return false;
    for (int c = 0; c < chart->count; ++c) {
      if (!chart->IsSelected(c)) continue;
      const GLYPH* g = font->GetCellGlyph(c);
      if (g && has(g)) return true;
    }
    return false;
  };
  switch (command->rule) {
    case Rule::kMask:
      EnableIfSelectionHas(ui, command->mask);
      break;
    case Rule::kOffCurve:
      ui.Enable(anySelected([](const GLYPH* g) { return g->HasOffCurveNodes(); }));
      break;
    case Rule::kCubicCurve:
      ui.Enable(anySelected([](const GLYPH* g) { return g->HasCurveNodes(); }));
      break;
    case Rule::kOpenContour:
      ui.Enable(anySelected([](const GLYPH* g) { return g->HasOpenContour(); }));
      break;
    case Rule::kMaskToMaster:
      ui.Enable(Hooks().font.maskToMaster && font && chart && chart->HasSelection() && [&] {
                  for (int c = 0; c < chart->count; ++c) {
                    if (!chart->IsSelected(c)) continue;
                    const int32 index = font->GetCellGlyphIndex(c);
                    GLYPH* g = index >= 0 ? font->GetGlyph(index) : nullptr;
                    if (!g || !g->HasData(GLYPH::kDataMask)) continue;
                    g->CheckMaskCompatible();
                    if (g->masters == 1 || g->count > 0) return true;
                  }
                  return false;
                }());
      break;
    case Rule::kMultipleMaster:
      ui.Enable(font && font->Masters() > 1);
      break;
    case Rule::kNotBuiltYet:
      ui.Enable(false);
      break;
  }
  return true;
}


void FCHART::ApplyMaskToMaster(int master, bool noInsertPoints) {
  FONT* font = Font();
  if (!font || master < 0 || master >= font->Masters()) return;
  MaskToMasterRun run;
  run.master = master;
  run.noInsertPoints = noInsertPoints;
  ApplyToSelection(OpMaskToMaster, &run);
}

bool FCHART::OnBatchCommand(int id) {
  if (ProgressLevel() > 0) return true;
  if (id == ID_EDIT_PASTE_SPECIAL) {
    OnPasteSpecial();
    return true;
  }
  const BatchCommand* command = FindCommand(id);
  if (!command) return false;
  FONT* font = Font();
  if (!font || !command->operation) return true;
  switch (id) {
    case ID_HINTS_AUTOHINT: {
      AutohintZones zones;
      for (SHINT& z : zones.zones) z = kDefaultHint;
      int16 values[2 * 30];
      int count = 0;
      font->GetAlignmentZones(values, &count, 0);
      zones.count = std::clamp(count, 0, 30);
      for (int i = 0; i < zones.count; ++i) zones.zones[i] = SHINT{values[2 * i], values[2 * i + 1]};
      ApplyToSelection(command->operation, &zones);
      break;
    }
    case ID_OUTLINE_EXPAND_STROKES: {
      CStrokeOptions dlg(this);
      dlg.LoadOptions();
      if (dlg.DoModal() != win32::IDOK) break;
      dlg.StoreOptions();
      StrokeRun run;
      ApplyToSelection(command->operation, &run);
      if (!run.skipped.empty()) {
        QString names;
        for (const std::string& n : run.skipped)
          names += (names.isEmpty() ? "" : ", ") + QString::fromStdString(n);
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Expand Strokes"),
                        QStringLiteral("These glyphs were not changed: their results differ in "
                                       "structure between masters or leave the coordinate "
                                       "range.\n%1").arg(names),
                        QMessageBox::Ok, this);
        box.exec();
      }
      break;
    }
    case ID_MM_EXPAND_MASTER: {
      CMaskMasterDlg dlg(this, CMaskMasterDlg::kExpandMaster);
      dlg.font = font;
      if (dlg.DoModal() != win32::IDOK) {
        if (chart) chart->setFocus();
        break;
      }
      int master = dlg.master;
      ApplyToSelection(command->operation, &master);
      break;
    }
    case ID_MASK_TO_MASTER: {
      int master = 0;
      bool noInsert = g_noInsertPoints;
      const auto& dialog = Hooks().font.maskToMaster;
      if (!dialog || dialog(this, font, &master, &noInsert) != 1) {
        if (chart) chart->setFocus();
        break;
      }
      g_noInsertPoints = noInsert;
      ApplyMaskToMaster(master, noInsert);
      break;
    }
    case ID_OUTLINE_OPTIMIZE: {
      OptimizeLevels levels;
      if (g_options) levels.reduce = g_options->OptimizeReduce, levels.align = g_options->OptimizeAlign;
      ApplyToSelection(command->operation, &levels);
      break;
    }
    case ID_HINTS_AUTOREPLACE: {
      // Ctrl is read once, as the command starts.
      bool always = (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
      ApplyToSelection(command->operation, &always);
      break;
    }
    case ID_OUTLINE_MERGE_CONTOURS:
    case ID_OUTLINE_GET_INTERSECTION:
    case ID_OUTLINE_DELETE_INTERSECTION: {
      BooleanBatch batch;
      batch.kind = id == ID_OUTLINE_GET_INTERSECTION      ? GLYPH::kBooleanGetIntersection
                   : id == ID_OUTLINE_DELETE_INTERSECTION ? GLYPH::kBooleanDeleteIntersection
                                                          : GLYPH::kBooleanMerge;
      ApplyToSelection(command->operation, &batch);
      if (!batch.skipped.empty()) {
        QString names;
        for (const std::string& n : batch.skipped)
          names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromStdString(n);
        QMessageBox box(
            QMessageBox::Warning, QString::fromStdString(LoadResString(IDS_APP_TITLE)),
            QStringLiteral("The result cannot be made compatible in all masters; these glyphs "
                           "were not changed: %1")
                .arg(names),
            QMessageBox::Ok, this);
        box.exec();
      }
      break;
    }
    default:
      ApplyToSelection(command->operation, nullptr);
      break;
  }
  return true;
}
