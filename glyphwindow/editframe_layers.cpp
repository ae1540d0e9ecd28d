// The glyph window's layer commands: the mask (copy, paste, clear, blend
// into the shown master, edit, exchange), the font's template and the
// glyph's background picture (create, open, save, copy, remove, trace).
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "dialogs/fontfiledlg.h"
#include "formats/tracer.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/tools/tool.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/undostore.h"
#include "outline/masters.h"
#include "outline/segmentlist.h"
#include "platform/commandids.h"
#include "platform/lastfolder.h"
#include "ui/desktop/dialog.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"
#include "ui/storagemanager.h"

namespace {

// Mask to Master's remembered answer: 0 none, else the answer plus 1; for
// the program run only.
uint16 g_maskAnswer = 0;

// `part` in `masters` masters (master 0 spread when the counts differ).
std::unique_ptr<CONTOUR> InMasters(std::unique_ptr<CONTOUR> part, int masters) {
  // Takes ownership and hands the same contour back when the counts agree. A one-master mask going
  // into a two-master glyph is rebuilt as two masters instead, because the node records appended
  // or assigned by the callers must match the glyph's count.
  if (part->masters == masters) return part;
  auto converted = std::make_unique<CONTOUR>(masters);
  converted->AssignMaster(part.get(), 0);
  return converted;
}

// With fixedMaster 0 or more, that one master's metrics go to every mask master; with -1 each mask
// master takes the metrics of its own number. The loop is also bounded by kMaxMasters.
void SetMaskAdvances(GLYPH* g, int fixedMaster) {
  for (int m = 0; m < g->masters && m < kMaxMasters; ++m)
    g->maskMetrics[m] = g->metrics[fixedMaster >= 0 ? fixedMaster : m];
}

// Marks the glyph changed on its real outline while the mask is edited.
void ChangedOutsideMask(GLYPH* g) {
  const int32 state = g->swapped;
  // Changed() must run with the flag cleared, and the flag goes back afterwards so that the glyph
  // stays in mask editing.
  g->swapped = 0;
  g->Changed();
  g->swapped = state;
}

// Whether the glyph's MaskToMaster(m, blend) writes, run on a copy.
bool MaskToMasterWrites(const GLYPH* g, int m, int blend) {
  // The copy is made by writing a snapshot and reading it back, so the trial can insert or move
  // nodes without touching the open glyph. A snapshot that cannot be read counts as "does not
  // write".
  int32 size = 0;
  HEAPBYTES bytes = WriteGlyphSnapshot(g, &size);
  std::unique_ptr<GLYPH> copy = ReadGlyphSnapshot(bytes.get(), size);
  return copy && MaskToMaster(copy.get(), m, blend) != 0;
}

}  // namespace

uint16& MaskToMasterAnswer() { return g_maskAnswer; }

// Each entry pairs a command with its action, the test that enables it and, for some, a function
// giving its check state. The table is built once and shared by all frames, which is why the
// lambdas capture nothing and get the frame as an argument.
const CommandTable<CEditFrame>& CEditFrame::LayerCommands() {
  using F = CEditFrame;
  static const auto glyph = [](F& f, int) { return f.HasGlyph(); };
  static const auto special = [](F& f) { return f.GetToolKind() != TOOL::kToolPlain; };
  // Shared by both mask copies and the template copy. It needs nodes to copy and the real outline
  // in front: while swapped is set, the glyph's own nodes are the mask's.
  static const auto copyOutline = [](F& f, int) {
    const GLYPH* g = f.HasGlyph() ? f.Glyph() : nullptr;
    return g && !f.HasLockFlag(kLockMask) && !special(f) && g->count > 0 && !g->swapped;
  };
  // Editing and exchanging the mask both move nodes between the two layers, so a lock on either
  // one disables them.
  static const auto swapOk = [](F& f, int) {
    return f.HasGlyph() && !f.HasLockFlag(kLockOutline) && !f.HasLockFlag(kLockMask) && !special(f);
  };
  static const auto templateOk = [](F& f, int) {
    FONT* font = f.Font();
    return font && !f.HasLockFlag(kLockTemplate) && font->templateOutline;
  };
  static const auto picture = [](F& f, int) { return f.HasGlyph() && f.Glyph()->HasData(GLYPH::kDataImage); };
  static const CommandTable<F> table = {
      {ID_MASK_COPY, [](F& f, int) { f.CopyToMask(viewinput::KeyDown(VK_SHIFT) || viewinput::KeyDown(VK_MENU)); },
       copyOutline},
      {ID_MASK_COPY_MASTER, [](F& f, int) { f.CopyToMask(true); }, copyOutline},
      {ID_MASK_PASTE, [](F& f, int) { f.PasteMask(); },
       [](F& f, int) { return f.HasGlyph() && !f.HasLockFlag(kLockOutline) && f.Glyph()->HasData(GLYPH::kDataMask); }},
      {ID_MASK_CLEAR, [](F& f, int) { f.ClearMask(); },
       [](F& f, int) {
         return f.HasGlyph() && !f.HasLockFlag(kLockMask) && f.Glyph()->HasData(GLYPH::kDataMask) &&
                !f.Glyph()->swapped;
       }},
      {ID_MASK_TO_MASTER, [](F& f, int) { f.MaskToMaster(); },
       [](F& f, int) {
         if (!f.HasGlyph() || f.HasLockFlag(kLockOutline)) return false;
         f.Glyph()->CheckMaskCompatible();
         return f.Glyph()->CanMaskToMaster(f.view->view.master) != 0;
       }},
      {ID_MASK_EDIT, [](F& f, int) { f.SwapMask(0); }, swapOk,
       [](F& f, int) { return f.HasGlyph() && f.Glyph()->swapped ? 1 : 0; }},
      {ID_MASK_EXCHANGE, [](F& f, int) { f.SwapMask(1); }, swapOk, [](F&, int) { return 0; }},
      {ID_TEMPLATE_COPY, [](F& f, int) { f.CopyToTemplate(); }, copyOutline},
      {ID_TEMPLATE_COPY_MASK, [](F& f, int) { f.CopyMaskToTemplate(); },
       [](F& f, int) {
         const GLYPH* g = f.HasGlyph() ? f.Glyph() : nullptr;
         // While the mask is edited its nodes sit in the glyph itself, so the node count is
         // tested; otherwise the mask pointer tells whether there is one. CopyMaskToTemplate picks
         // its source by the same rule.
         return f.Font() && g && !f.HasLockFlag(kLockTemplate) && (g->swapped ? g->count > 0 : g->mask != nullptr);
       }},
      {ID_TEMPLATE_PASTE_TO_MASK, [](F& f, int) { f.PasteTemplateToMask(); }, templateOk},
      {ID_TEMPLATE_CLEAR, [](F& f, int) { f.ClearTemplate(); }, templateOk},
      {ID_BITMAP_CREATE, [](F& f, int) { f.CreateBackground(); }, glyph},
      {ID_BITMAP_OPEN, [](F& f, int) { f.OpenBackground(); }, glyph},
      {ID_BITMAP_SAVE, [](F& f, int) { f.SaveBackground(); }, picture},
      {ID_BITMAP_COPY,
       [](F& f, int) {
         if (picture(f, 0)) f.view->CopyPicture();
       },
       picture},
      {ID_BITMAP_REMOVE, [](F& f, int) { f.RemoveBackground(); }, picture},
      // Only with the tracing plug-in.
      {ID_BITMAP_TRACE, [](F& f, int) { f.TraceBackground(); },
       [](F& f, int id) { return g_options && g_options->tracerPresent && picture(f, id); }},
  };
  return table;
}

// ---------------------------------------------------------------------------
// The mask

void CEditFrame::CopyToMask(bool expand) {
  // An empty glyph is turned away before AnnounceChange, so it leaves no empty undo step. The
  // methods here that change the glyph keep this order: checks first, then AnnounceChange, then
  // the writes.
  if (!HasGlyph() || Glyph()->count == 0) return;
  GLYPH* g = Glyph();
  AnnounceChange(UNDOKIND_GLYPHDATA);
  ::CopyToMask(g, &view->view, expand ? 1 : 0);
  if (g->swapped) ChangedOutsideMask(g);
  // The mask layer is switched on so that the result of the copy can be seen.
  SetLayerFlag(true, VIEWXFORM::kShowMask);
  AnnounceChanged();
}

void CEditFrame::PasteMask() {
  if (!HasGlyph() || !Glyph()->mask) return;
  GLYPH* g = Glyph();
  AnnounceChange(UNDOKIND_OUTLINE);
  // The mask is selected while its nodes are copied and unselected after the append, so it ends
  // with no selection of its own.
  g->mask->SelectAll();
  auto part = std::make_unique<CONTOUR>(g->mask->masters);
  part->Assign(*g->mask);
  // The nodes are appended from a private copy, converted to the glyph's master count if needed.
  // The mask itself keeps its own count.
  part = InMasters(std::move(part), g->masters);
  g->AppendNodeRecords(part.get(), 0, part->count);
  // The index was built for the nodes before the append and has to be rebuilt to cover the new
  // ones.
  g->BuildNodeIndex();
  g->mask->UnselectAll();
  g->Changed();
  AnnounceChanged();
}

void CEditFrame::ClearMask() {
  if (!HasGlyph() || !Glyph()->mask) return;
  GLYPH* g = Glyph();
  AnnounceChange(UNDOKIND_GLYPHDATA);
  g->DeleteMask();
  if (g->swapped) ChangedOutsideMask(g);
  AnnounceChanged();
}

void CEditFrame::MaskToMaster() {
  if (!HasGlyph() || !Glyph()->mask) return;
  GLYPH* g = Glyph();
  const int m = view->view.master;
  // Refused where the blend cannot be written, so no empty undo step.
  if (!g->CanMaskToMaster(m)) return;
  // The stored value is one higher than the answer: 2 gives blend 1 (Yes), 1 gives blend 0 (No).
  // 0, nothing remembered, also starts as blend 0 until the dialog below sets it.
  int blend = g_maskAnswer > 0 ? g_maskAnswer - 1 : 0;
  const CONTOUR* outline = g;
  const CONTOUR* other = g->mask.get();
  // During mask editing the glyph holds the mask's nodes and g->mask the outline's. The pointers
  // are exchanged so that the compatibility test gets the real outline first in both states.
  if (g->swapped) std::swap(outline, other);
  // Asked wherever the layers have the same contours: matching is what
  // makes a mask with other nodes fit.
  if (outline->IsCompatible(other, 0) && (viewinput::KeyDown(VK_SHIFT) || g_maskAnswer == 0)) {
    CMsgDlg dialog(this, CMsgDlg::kTemplateCheck);
    dialog.m_strMessage = QStringLiteral(
        "Korvane can use the font blending algorithm to automatically match outline and mask "
        "layers. As a result new nodes may be inserted.");
    dialog.m_strQuestion = QStringLiteral("Allow Korvane to insert points?");
    dialog.m_strOk = QStringLiteral("Yes");
    dialog.m_strCancel = QStringLiteral("No");
    dialog.m_strCheck1 = QStringLiteral("Remember my answer");
    // "No" is an answer; only Escape or the close box leave the glyph alone.
    dialog.m_bSeparateClose = 1;
    const int answer = dialog.DoModal();
    // Any other result returns before g_maskAnswer is written, so an earlier remembered answer
    // survives.
    if (answer != win32::IDOK && answer != win32::IDCANCEL) return;
    blend = answer == win32::IDOK ? 1 : 0;
    const bool remember = dialog.m_bCheck1 != 0;
    // A ticked box stores 2 for Yes or 1 for No. An unticked one stores 0, which also forgets an
    // answer remembered before.
    g_maskAnswer = remember ? uint16(blend + 1) : 0;
  }
  // Tried on a copy first: a mask whose nodes differ after "No", or one
  // that matching cannot pair, is refused before any undo step is taken.
  if (g->masters > 1 && !MaskToMasterWrites(g, m, blend)) return;
  AnnounceChange(UNDOKIND_OUTLINE);
  ::MaskToMaster(g, m, blend);
  AnnounceChanged();
}

void CEditFrame::SwapMask(int argument) {
  if (!HasGlyph()) return;
  AnnounceChange(UNDOKIND_OUTLINE);
  // This message goes out before the swap, while the layers are still in their old places.
  win::SendMessage(this, UM_PROPERTIES, 0, PtrParam(view));
  Glyph()->SwapMask(argument);
  AnnounceChanged();
  // The main window is told once the swap is complete, so whatever it reads from the frame then is
  // the new state.
  SendToMain(UM_COMMAND, CMD_ACTIVEGLYPHCHANGED, PtrParam(this));
}

// ---------------------------------------------------------------------------
// The template

void CEditFrame::CopyToTemplate() {
  FONT* font = Font();
  if (!font || !HasGlyph()) return;
  GLYPH* g = Glyph();
  const bool wasEditing = g->swapped != 0;
  // Swapping back first makes g the real outline, so the template gets the outline and not the
  // mask. The second swap below returns the user to mask editing, also when there were no nodes to
  // copy.
  if (wasEditing) g->SwapMask(0);
  const bool hadNodes = g->count > 0;
  if (hadNodes) {
    // The copy goes through a mask of its own; the glyph's mask is set
    // aside meanwhile.
    std::unique_ptr<CONTOUR> kept = std::move(g->mask);
    // The mask's metrics are stored beside the mask, not in it, so moving the pointer away does
    // not save them. They are set aside separately and put back with the mask.
    SPOINT keptMetrics[kMaxMasters];
    g->maskMetrics.CopyTo(keptMetrics);
    ::CopyToMask(g, &view->view, 0);
    // The fresh mask is taken out before the kept one goes back. In the other order the assignment
    // would destroy the copy just made.
    std::unique_ptr<CONTOUR> part = std::move(g->mask);
    g->mask = std::move(kept);
    g->maskMetrics.Assign(keptMetrics);
    if (part && part->count > 0) {
      if (!font->templateOutline) font->templateOutline = std::make_unique<CONTOUR>(1);
      // The blended view has a negative master and counts as master 0 here. The second bound keeps
      // the number inside the part: view master 3 with a one-master part reads master 0.
      const int m = std::max(0, view->view.master);
      font->templateOutline->AssignMaster(part.get(), std::min(m, part->masters - 1));
      // The template belongs to the font's file: without this it is lost
      // at the next close without a question.
      font->modified = 1;
    }
  }
  if (wasEditing) g->SwapMask(0);
  if (hadNodes) {
    if (view) view->Invalidate();
    SendToMain(UM_GLYPHCHANGED, WParam(-1), PtrParam(view));
  }
}

void CEditFrame::CopyMaskToTemplate() {
  FONT* font = Font();
  if (!font || !HasGlyph()) return;
  GLYPH* g = Glyph();
  // The source is the glyph itself during mask editing, else its mask, which may be null. A null
  // source empties the template below instead of leaving the old one.
  const CONTOUR* source = g->swapped ? static_cast<const CONTOUR*>(g) : g->mask.get();
  if (!font->templateOutline) font->templateOutline = std::make_unique<CONTOUR>(1);
  if (source)
    font->templateOutline->AssignMaster(source, std::min(std::max(0, view->view.master), source->masters - 1));
  else
    font->templateOutline->Clear();
  // The source nodes may be selected in the glyph window; the template is kept without a
  // selection.
  font->templateOutline->UnselectAll();
  font->modified = 1;
  if (view) view->Invalidate();
  SendToMain(UM_GLYPHCHANGED, WParam(-1), PtrParam(view));
}

void CEditFrame::PasteTemplateToMask() {
  FONT* font = Font();
  if (!font || !HasGlyph() || !font->templateOutline) return;
  GLYPH* g = Glyph();
  // The mask is part of the glyph: the change is one undo step.
  AnnounceChange(UNDOKIND_GLYPHDATA);
  // Mask editing is left for the moment so that g->mask is really the mask. Without this the
  // assignment below would replace the real outline, which sits there while the layers are
  // swapped.
  const bool wasEditing = g->swapped != 0;
  if (wasEditing) g->SwapMask(0);
  const bool hadMask = g->mask != nullptr;
  // A copy is needed because InMasters takes ownership of what it is given, and the font must keep
  // its template.
  auto copy = std::make_unique<CONTOUR>(font->templateOutline->masters);
  copy->Assign(*font->templateOutline);
  copy = InMasters(std::move(copy), g->masters);
  if (!hadMask) g->mask = std::make_unique<CONTOUR>(g->masters);
  // An existing mask may have another master count, so it is set up anew with the copy's count
  // before the nodes are assigned.
  g->mask->Init(copy->masters);
  g->mask->Assign(*copy);
  // Only a new mask takes its advances from the glyph, master by master. One that was there keeps
  // the advances it had.
  if (!hadMask) SetMaskAdvances(g, -1);
  if (wasEditing) g->SwapMask(0);
  if (view) view->Invalidate();
  SendToMain(UM_GLYPHCHANGED, WParam(-1), PtrParam(view));
}

void CEditFrame::ClearTemplate() {
  FONT* font = Font();
  if (!font || !font->templateOutline) return;
  // With the outline gone, templateOk turns off the paste and clear commands for the template.
  font->templateOutline.reset();
  font->modified = 1;
  if (view) view->Invalidate();
  SendToMain(UM_GLYPHCHANGED, WParam(-1), PtrParam(view));
}

// ---------------------------------------------------------------------------
// The background picture

void CEditFrame::CreateBackground() {
  if (!HasGlyph()) return;
  FONT* font = Font();
  AnnounceChange(UNDOKIND_OUTLINE);
  // A missing or non-positive option falls back to 1000, as the units per em do below when there
  // is no font.
  const int size = g_options && g_options->BitmapSize > 0 ? g_options->BitmapSize : 1000;
  // The painter must point at this glyph before it is asked to create the picture.
  view->painter.glyph = Glyph();
  view->painter.CreateBackground(&view->view, size, font ? font->glyphs.get() : nullptr,
                                 font ? int(font->info.upm) : 1000);
  SetLayerFlag(true, VIEWXFORM::kShowBackground);
  AnnounceChanged();
}

// Moves the caller's image into the glyph and works out the rectangle it covers in font units.
// Returns 1 when placed; 0 means nothing was changed and the image was not taken.
int CEditFrame::PlaceBackground(IMAGE* image) {
  if (!HasGlyph() || !image) return 0;
  GLYPH* g = Glyph();
  FONT* font = Font();
  AnnounceChange(UNDOKIND_OUTLINE);
  image->MoveTo(&g->image);
  const int w = g->image.width, h = g->image.height;
  // The scale is counted in steps between pixels, one fewer than the pixels. The lower bound of 1
  // keeps a picture one pixel wide or high from dividing by zero.
  const int wd = std::max(1, w - 1), hd = std::max(1, h - 1);
  int xmin = 0, ymin = 0;
  double scale;
  if (g->HasData(GLYPH::kDataNodes | GLYPH::kDataComponents)) {
    VIEWXFORM shown;
    shown.master = std::max(0, view->view.master);
    SRECT box;
    g->GetMasterBounds(&shown, &box, font ? font->glyphs.get() : nullptr, 0, 0);
    xmin = box.xmin;
    ymin = box.ymin;
    // The smaller ratio keeps the proportions and fits both ways. Bounds of 600 by 700 with a 301
    // by 701 picture give 600/300 = 2 and 700/700 = 1, so the scale is 1.
    scale = std::min(double(box.xmax - box.xmin) / wd, double(box.ymax - box.ymin) / hd);
  } else {
    const int upm = font ? int(font->info.upm) : 1000;
    // With nothing to fit to, the picture is made about seven tenths of the em high. At 1000 units
    // and 101 by 201 pixels the scale is 7000 / 2000 = 3.5, and the rectangle becomes 353 by 703.
    scale = 7.0 * upm / (10.0 * hd);
  }
  const int W = int(std::ceil(scale * w - 0.5)), H = int(std::ceil(scale * h - 0.5));
  g->imageRect.xmin = int16(xmin);
  g->imageRect.ymin = int16(ymin);
  // The rectangle is stored in 16-bit fields, so the far edges are clamped before the cast; a
  // larger value would otherwise wrap to the other side.
  g->imageRect.xmax = int16(std::clamp(xmin + W, -32768, 32767));
  g->imageRect.ymax = int16(std::clamp(ymin + H, -32768, 32767));
  AnnounceChanged();
  return 1;
}

void CEditFrame::OpenBackground() {
  if (!HasGlyph()) return;
  CStorageManager* storage = StorageManager();
  QString filter;
  storage->GetAllFilesFilter(&filter, QStringLiteral("Image Files"), kStorageRead);
  storage->GetFilter(&filter, kStorageRead);
  // The closing bar ends the bar-separated list that ConvertFileFilter turns into name filters.
  filter += QLatin1Char('|');
  QFileDialog dialog(window());
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(ConvertFileFilter(filter));
  if (const char* folder = GetLastFolder("BitmapOpen")) dialog.setDirectory(QString::fromLocal8Bit(folder));
  const bool ok = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  if (ok) {
    const QString path = dialog.selectedFiles().front();
    SetLastFolder(QFile::encodeName(path).toStdString(), "BitmapOpen");
    std::unique_ptr<IMAGE> image;
    // The undo step is taken inside PlaceBackground, so a cancelled dialog or a picture that does
    // not open leaves the glyph as it was.
    if (storage->OpenBitmap(path, image) && image) PlaceBackground(image.get());
  }
  if (view) view->setFocus(Qt::OtherFocusReason);
}

void CEditFrame::SaveBackground() {
  if (!HasGlyph() || !Glyph()->HasData(GLYPH::kDataImage)) return;
  CStorageManager* storage = StorageManager();
  QString filter;
  storage->GetAllFilesFilter(&filter, QStringLiteral("Image Files"), kStorageWrite);
  storage->GetFilter(&filter, kStorageWrite);
  filter += QLatin1Char('|');
  QFileDialog dialog(window());
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(ConvertFileFilter(filter));
  // Saving remembers its folder under a key of its own, apart from the one used for opening.
  if (const char* folder = GetLastFolder("BitmapSave")) dialog.setDirectory(QString::fromLocal8Bit(folder));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    const QString path = dialog.selectedFiles().front();
    SetLastFolder(QFile::encodeName(path).toStdString(), "BitmapSave");
    storage->SaveBitmap(path, Glyph()->image);
  }
  if (view) view->setFocus(Qt::OtherFocusReason);
}

void CEditFrame::RemoveBackground() {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  // Without a complete picture there is nothing to drop, and returning here avoids an empty undo
  // step.
  if (!g->image.width || !g->image.height || !g->image.data) return;
  AnnounceChange(UNDOKIND_GLYPHDATA);
  g->DropImage();
  AnnounceChanged();
}

void CEditFrame::TraceBackground() {
  if (!HasGlyph() || !g_options || !g_options->tracerPresent) return;
  GLYPH* g = Glyph();
  if (!g->HasData(GLYPH::kDataImage)) return;
  TRACEREQUEST request;
  // The request only points at the glyph's picture, so the picture has to stay in place until
  // RunTracer returns.
  request.image = &g->image;
  request.curveMode = g_options->TracerCurves ? kTraceLinesAndCurves : kTraceLines;
  request.extremePoints = g_options->TracerExtremePoints;
  request.tolerance = g_options->TracerTolerance;
  request.straightenAngle = g_options->TracerStraightenAngle;
  request.curveFit = float(g_options->TracerCurveFit);
  request.scale = 1.0;
  const int w = g->image.width, h = g->image.height;
  const SRECT box = g->imageRect;
  // Font units per pixel step, matching the steps used in PlaceBackground. A picture 101 pixels
  // wide in a rectangle of 500 units gives 5.0, so pixel 100 lies 500 units from the left edge.
  // Below two pixels the divisor is 1.
  const double sx = double(box.xmax - box.xmin) / (w < 2 ? 1 : w - 1);
  const double sy = double(box.ymax - box.ymin) / (h < 2 ? 1 : h - 1);
  std::vector<TRACEDNODE> traced;
  // Tracing runs before AnnounceChange, so a failed trace takes no undo step and leaves the
  // outline alone.
  if (!RunTracer(&request, &traced)) return;
  // Made with the glyph's master count, so its node records can be appended without the conversion
  // PasteMask needs.
  auto outline = std::make_unique<CONTOUR>(g->masters);
  MapTracedOutline(traced, outline.get(), sx, sy, box.xmin, box.ymin);
  AnnounceChange(UNDOKIND_OUTLINE);
  outline->SelectAll();
  g->Changed();
  outline->BuildNodeIndex();
  g->AppendNodeRecords(outline.get(), 0, outline->count);
  // The glyph's own index is rebuilt after the append, apart from the one built for the traced
  // contour.
  g->BuildNodeIndex();
  AnnounceChanged();
}
