// The multiple-master commands of the main frame and the design-change
// sequence that keeps the panels and the windows in step with a font whose
// design changed, so that the current master survives the change.
#include <cstdio>
#include <memory>

#include "app/fmain.h"
#include "app/fmaincmds.h"
#include "app/fontsdlg.h"
#include "session/fontlist.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "outline/curveconv.h"
#include "outline/masters.h"
#include "ui/commandids.h"
#include "ui/desktop/messaging.h"
#include "ui/hooks.h"
#include "ui/msgdlg.h"
#include "ui/progress.h"

// Runs the multiple-master commands on the current font. A command asks a hook for the user's
// choices, and a hook result of 1 leads to the change, in several cases through a separate Apply
// method that takes the filled-in result. Changes to the axes are bracketed by BeginDesignChange
// and EndDesignChange: the first saves the design position and hands back the current master, the
// second announces the change and puts both back. The value from the first must be passed to the
// second.
int CMainCommands::BeginDesignChange() {
  if (axis_) axis_->SaveDesignPosition();
  return masters_ ? masters_->CurrentMaster() : 0;
}

// The announcements go out before the position and the master are restored, so the selection is
// made last, on panels and windows that have already been told of the new design.
void CMainCommands::EndDesignChange(int keptMaster) {
  const int index = g_fontList.Count() > 0 ? g_fontList.current : -1;
  win::SendMessage(frame_, UM_GLYPHSETCHANGED, WParam(index), 0);
  frame_->SendToDocuments(UM_MASTERSCHANGED, WParam(index), 0);
  if (axis_) axis_->RestoreDesignPosition();
  FONT* font = CurrentFont();
  const int masters = font ? font->Masters() : 1;
  // The kept master may no longer exist after an axis is removed: with 3 kept and 2 masters left,
  // it becomes 1. The second test catches a negative value, so the result is 0 or higher even
  // without a font.
  if (keptMaster > masters - 1) keptMaster = masters - 1;
  if (keptMaster < 0) keptMaster = 0;
  if (masters_) masters_->SelectMaster(keptMaster);
  win::SendMessage(frame_, UM_SETMASTER, 0, LParam(keptMaster));
}

// The callback runs synchronously between the two halves, which is why callers may capture their
// locals by reference. An empty callback still gets the full notification.
void CMainCommands::RunDesignChange(const std::function<void()>& change) {
  const int kept = BeginDesignChange();
  if (change) change();
  EndDesignChange(kept);
}

void CMainCommands::ModifyAxisNames() {
  FONT* font = CurrentFont();
  auto& run = Hooks().main.modifyAxisNames;
  if (!font || !run) return;
  // The hook edits this copy, so any result other than 1 leaves the font's own axis data as it
  // was. A font without axis data starts from a default record.
  auto copy = std::make_unique<MM_DESIGN>();
  if (font->axis) copy->Assign(*font->axis);
  if (run(frame_, font, copy.get()) == 1) {
    RunDesignChange([&] {
      if (!font->axis) font->axis = std::make_unique<MM_DESIGN>();
      font->axis->Assign(*copy);
      font->modified = 1;
    });
  }
  Refresh();
}

void CMainCommands::EditAxisGraph() {
  FONT* font = CurrentFont();
  auto& run = Hooks().main.editAxisGraph;
  if (!font || !run) return;
  // The hook receives the font itself and no copy, so on 1 there is nothing to assign and only the
  // notification remains.
  if (run(frame_, font) == 1) win::SendMessage(frame_, UM_GLYPHSETCHANGED, WParam(g_fontList.current), 0);
  Refresh();
}

void CMainCommands::GenerateInstance() {
  FONT* font = CurrentFont();
  auto& run = Hooks().main.generateInstance;
  if (!font || !run) return;
  WEIGHTVECTOR weights;
  // The weight vector is sized to the font's masters before the hook fills it.
  weights.Init(font->Masters());
  if (run(frame_, font, &weights) == 1) ApplyGenerateInstance(weights);
}

// Returns the list index of the new font, or -1 if there is no current font or no instance could
// be made.
int CMainCommands::ApplyGenerateInstance(const WEIGHTVECTOR& weights) {
  FONT* font = CurrentFont();
  if (!font) return -1;
  WEIGHTVECTOR wv;
  wv.Assign(&weights);
  std::unique_ptr<FONT> instance = font->MakeInstance(&wv, true);
  if (!instance) return -1;
  // The list takes ownership here, so the local pointer is empty afterwards. The new font is then
  // addressed as the last entry and made current before the frame is told and a window opened.
  g_fontList.AddFont(std::move(instance), nullptr);
  const int index = g_fontList.Count() - 1;
  g_fontList.current = index;
  frame_->OnFontAppended({});
  frame_->NewFontWindow();
  return index;
}

void CMainCommands::AssignMask() {
  auto& run = Hooks().main.assignMask;
  if (!run || !CurrentFont()) return;
  MainFrameHooks::AssignMaskResult result;
  result.weights.Init(CurrentFont()->Masters());
  if (run(frame_, CurrentFont(), &result) == 1) ApplyAssignMask(result);
  Refresh();
}

void CMainCommands::ApplyAssignMask(const MainFrameHooks::AssignMaskResult& result) {
  FONT* font = CurrentFont();
  // An index outside the font list gives a null source, and the method then returns without
  // touching the font.
  FONT* source = result.sourceFont >= 0 && result.sourceFont < g_fontList.Count()
                     ? g_fontList.GetFont(result.sourceFont)
                     : nullptr;
  if (!font || !source) return;
  font->AssignMask(source, &result.weights, result.createMissing ? 1 : 0);
  // The cell map is rebuilt only when the assignment was allowed to create glyphs.
  if (result.createMissing) font->UpdateCellMap();
  win::SendMessage(frame_, UM_FONTCHANGED, WParam(-1), PtrParam(font));
}

void CMainCommands::AssignMaster() {
  FONT* font = CurrentFont();
  auto& run = Hooks().main.assignMaster;
  if (!run || !font || font->Masters() < 2) return;
  MainFrameHooks::AssignMasterResult result;
  result.weights.Init(font->Masters());
  if (run(frame_, font, &result) == 1) ApplyAssignMaster(result);
  Refresh();
}

// Returns the number of glyphs changed, or -1 when the font, the source or the target master is
// not valid. Glyphs are matched by name, so the two fonts may order theirs differently.
int CMainCommands::ApplyAssignMaster(const MainFrameHooks::AssignMasterResult& result) {
  FONT* font = CurrentFont();
  FONT* source = result.sourceFont >= 0 && result.sourceFont < g_fontList.Count()
                     ? g_fontList.GetFont(result.sourceFont)
                     : nullptr;
  if (!font || !source || result.master < 0 || result.master >= font->Masters()) return -1;
  // Brings source coordinates to this font's units: 1000 units here and 2000 in the source give
  // 0.5. A source with 0 units per em falls back to 1.0, which avoids a division by zero.
  const double scale = source->info.upm ? double(font->info.upm) / source->info.upm : 1.0;
  // The weights pick the source's instance; a one-master source has none.
  const WEIGHTVECTOR* weights = result.weights.count == source->Masters() ? &result.weights : nullptr;
  const int mode = (result.noInsertPoints ? GLYPH::kMasterOnlyCompatible : 0) |
                   (result.noInterpolateCompatible ? GLYPH::kMasterRearrange : 0);
  font->modified = 1;
  int written = 0;
  ProgressBegin();
  ProgressSetTitle(QStringLiteral("Processing"));
  ProgressSetText(QStringLiteral("Working..."));
  ProgressSetRange(0, font->GlyphCount());
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    if (ProgressCancelled()) break;
    PumpMessages();
    ProgressSetPos(i);
    PumpMessages();
    // Pumping messages lets other commands run, which may switch or close a font. Both pointers
    // are compared with the list again before either font's glyphs are touched in this pass.
    if (CurrentFont() != font || g_fontList.GetFont(result.sourceFont) != source) break;
    GLYPH* g = font->GetGlyph(i);
    int32 at = -1;
    // A glyph without a name or without a namesake in the source is skipped and not counted.
    if (!g || !g->GetName() || !source->FindGlyph(g->GetName(), &at, false) || at < 0) continue;
    const GLYPH* from = source->GetGlyph(at);
    if (!from) continue;
    // Decomposition works on a local copy, with the source font's glyphs at hand to resolve
    // components.
    GLYPH copy(from);
    copy.Decompose(source->glyphs.get(), 1);
    const int r = AssignMasterFrom(g, &copy, result.master, weights, scale, mode);
    if (r != GLYPH::kMasterUnchanged) {
      g->Changed();
      ++written;
    }
  }
  ProgressEnd();
  win::SendMessage(frame_, UM_GLYPHSETCHANGED, WParam(g_fontList.current), 0);
  return written;
}

void CMainCommands::BlendFonts() {
  auto& run = Hooks().main.blendFonts;
  if (!run || g_fontList.Count() < 2) return;
  run(frame_);
  Refresh();
}

namespace {

// Yes/No in the message dialog; true for Yes.
bool AskYesNo(QWidget* parent, const QString& message, const QString& question) {
  CMsgDlg dlg(parent);
  dlg.m_strMessage = message;
  dlg.m_strQuestion = question;
  dlg.m_strOk = QStringLiteral("&Yes");
  dlg.m_strCancel = QStringLiteral("&No");
  return dlg.DoModal() == 1;
}

}  // namespace

void CMainCommands::DefineNewAxis() {
  FONT* font = CurrentFont();
  auto& run = Hooks().main.addAxis;
  if (!font || !run) return;
  MainFrameHooks::AddAxisResult result;
  if (run(frame_, font, &result) == 1) {
    ApplyDefineNewAxis(result);
    return;  // the refresh request came with it
  }
  Refresh();
}

// Returns 1 if the axis was added, else 0. Refresh is called here once a font is found, whatever
// the answer, so DefineNewAxis does not repeat it.
int CMainCommands::ApplyDefineNewAxis(const MainFrameHooks::AddAxisResult& result) {
  FONT* font = CurrentFont();
  if (!font) return 0;
  int added = 0;
  if (AskYesNo(frame_, QStringLiteral("You are defining a new axis. Use Remove Axis command to undo this operation."),
               QStringLiteral("Are you sure you want to define axis %1?").arg(QString::fromStdString(result.name)))) {
    const int kept = BeginDesignChange();
    bool quadratic = false;
    // The scan stops at the first glyph with off-curve nodes, as one is enough to raise the
    // question below.
    for (int i = 0; i < font->GlyphCount() && !quadratic; ++i)
      if (const GLYPH* g = font->GetGlyph(i)) quadratic = HasOffCurveNodes(g);
    // The second question is asked only if such a glyph was found; otherwise convert is false
    // without a dialog.
    const bool convert =
        quadratic &&
        AskYesNo(frame_,
                 QStringLiteral("Some glyphs in the font has 2nd order curves. You can make MM font with this "
                                "glyphs, but you cannot export this font in Type 1 format."),
                 QStringLiteral("Do you want to convert all outlines to the 3rd order?"));
    if (convert || result.hintsToLinks) {
      ProgressBegin();
      ProgressSetTitle(QStringLiteral("Processing"));
      ProgressSetText(QStringLiteral("Working..."));
      ProgressSetRange(0, font->GlyphCount());
      for (int i = 0; i < font->GlyphCount(); ++i) {
        if (ProgressCancelled()) break;
        PumpMessages();
        ProgressSetPos(i);
        PumpMessages();
        // The pumped messages may have changed the current font, so the pointer is checked before
        // it is used again.
        if (CurrentFont() != font) break;
        GLYPH* g = font->GetGlyph(i);
        if (!g) continue;
        if (convert && HasOffCurveNodes(g)) ToType1Curves(g);
        if (result.hintsToLinks && g->hints) g->hints->HintsToLinks(g, 0, 0, -1);
      }
      ProgressEnd();
    }
    // Checked once more because the loop may have ended on a font switch; AddAxis is then not
    // called on the old pointer.
    if (CurrentFont() == font && font->AddAxis(result.name.c_str())) {
      added = 1;
      // The new axis is read from the last slot in use.
      if (MM_AXIS* axis = font->axis->axes[font->axis->axisCount - 1].get()) {
        // The precision cuts the text as well as the buffer size: "Weight" would be stored as
        // "We". The type is cut to 31 characters in the same way.
        std::snprintf(axis->shortName, sizeof axis->shortName, "%.2s", result.shortName.c_str());
        std::snprintf(axis->type, sizeof axis->type, "%.31s", result.type.c_str());
      }
      EndDesignChange(kept);
      if (ActiveKind() != WINDOWKIND_FONT) {
        if (masters_ && !masters_->IsShown()) masters_->Show(true);
        if (axis_ && !axis_->IsShown()) axis_->Show(true);
      }
    }
  }
  Refresh();
  return added;
}

void CMainCommands::RemoveAxis() {
  FONT* font = CurrentFont();
  auto& run = Hooks().main.removeAxis;
  if (!font || !run) return;
  MainFrameHooks::RemoveAxisResult result;
  if (run(frame_, font, &result) == 1) {
    ApplyRemoveAxis(result);
    return;
  }
  Refresh();
}

// Returns what the font's RemoveAxis reports, or 0 if the index is out of range or the user
// answers No. Refresh runs in each of these cases.
int CMainCommands::ApplyRemoveAxis(const MainFrameHooks::RemoveAxisResult& result) {
  FONT* font = CurrentFont();
  int removed = 0;
  if (font && font->axis && result.axis >= 0 && result.axis < font->axis->axisCount) {
    const MM_AXIS* axis = font->axis->axes[result.axis].get();
    if (AskYesNo(frame_, QStringLiteral("You are deleting one of font's axes. This operation is not undoable."),
                 QStringLiteral("Are you sure you want to remove axis %1?")
                     .arg(QString::fromLatin1(axis ? axis->name : "")))) {
      RunDesignChange([&] { removed = font->RemoveAxis(result.axis, result.position); });
    }
  }
  Refresh();
  return removed;
}

