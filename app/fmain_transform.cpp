// The main frame's transformation commands: Transform Range (the program
// dialog), the one-action dialog for the active window (Tools > Transform...
// of the document windows, Auto Space, Set Metrics, Set Width, the
// Transformation panel's dialog button) and Transform Again.
#include <QMdiSubWindow>
#include <QToolButton>

#include "actions/action.h"
#include "app/fmain.h"
#include "app/fmaincmds.h"
#include "app/transformpanel.h"
#include "dialogs/transform/oneaction.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"
#include "ui/commandids.h"
#include "ui/docwindows.h"
#include "ui/hooks.h"

namespace {

// The actions Auto Space, Set Metrics and Set Width open the dialog on.
constexpr int kAutospaceAction = 21, kSetMetricsAction = 19, kSetWidthAction = 18;

// The target of the active document window; false when it has none.
bool TargetOf(QWidget* doc, ONEACTION_TARGET* t) {
  // Fills t from the kind of the window. A false result does not mean that t is untouched: a glyph
  // window without a glyph has already written its fields.
  if (!doc) return false;
  const int kind = int(win::SendMessage(doc, UM_WINDOWKIND, 0, 0));
  if (kind == WINDOWKIND_GLYPH || kind == WINDOWKIND_METRICS) {
    t->currentGlyph = int(win::SendMessage(doc, UM_GETGLYPH, 0, 0));
    // The shift makes room for 0, which the font window branch stores: master 0 becomes 1, and an
    // answer of -1 becomes 0.
    t->masterPlusOne = int(win::SendMessage(doc, UM_GETMASTER, 0, 0)) + 1;
    return t->currentGlyph >= 0;
  }
  if (kind == WINDOWKIND_FONT) {
    auto* window = dynamic_cast<FCHART*>(doc);
    CFontChart* chart = window ? window->chart : nullptr;
    if (!chart) return false;
    // Without a selection the current cell stands for a range of one: current 12 gives cells 12 to
    // 12. If the chart has no current cell either, the negative index makes the final test return
    // false.
    if (chart->HasSelection()) {
      t->firstCell = chart->FirstSelected();
      t->lastCell = chart->LastSelected();
    } else {
      t->firstCell = t->lastCell = chart->current;
    }
    t->masterPlusOne = 0;
    // The pointer is borrowed from the chart, so t must not be used after the chart or its
    // selection storage goes away.
    t->selection = chart->selection.data();
    return t->firstCell >= 0;
  }
  return false;
}

}  // namespace

bool CMainCommands::ActiveHasTarget() const {
  ONEACTION_TARGET t;
  return TargetOf(frame_->ActiveDocument(), &t);
}

bool CMainCommands::TransformAgainEnabled() const {
  return g_lastAppliedAction >= 0 && ActiveHasTarget() && g_fontList.Count() >= 1 && CurrentFont();
}

void CMainCommands::TransformRange() {
  auto& run = Hooks().main.transformRange;
  if (!run) return;
  FONT* font = CurrentFont();
  // The index is read before the dialog runs, so the notice below names the font that was passed
  // in, even if the current font changes meanwhile.
  const int index = g_fontList.current;
  MainFrameHooks::TransformRangeArgs args;
  QWidget* doc = frame_->ActiveDocument();
  if (font) {
    if (doc) {
      const int glyph = int(win::SendMessage(doc, UM_GETGLYPH, 0, 0));
      const int cell = glyph >= 0 ? font->FindCellOfGlyph(glyph) : -1;
      // The three fields start on the active glyph's cell, or on -1 when there is none. Only a
      // font window replaces the first and last cell afterwards.
      args.firstCell = args.lastCell = args.currentCell = cell;
      const int kind = int(win::SendMessage(doc, UM_WINDOWKIND, 0, 0));
      if (kind == WINDOWKIND_METRICS) {
        if (auto* metrics = dynamic_cast<CMetricsWindowState*>(doc)) args.glyphList = QStringToAnsi(metrics->Text());
        if (glyph < 0) args.rangeMode = 3;
      } else if (kind == WINDOWKIND_FONT) {
        auto* window = dynamic_cast<FCHART*>(doc);
        if (CFontChart* chart = window ? window->chart : nullptr) {
          // Unlike TargetOf, this does not fall back to the current cell: an empty selection is
          // passed on as the chart reports it, and currentCell keeps the glyph's cell.
          args.firstCell = chart->FirstSelected();
          args.lastCell = chart->LastSelected();
          args.selection = chart->selection.data();
        }
      }
    }
  } else {
    args.rangeMode = 5;
  }
  // The glyph set is announced only for a result of 1 and with a font; any other result leaves the
  // windows as they are.
  if (run(frame_, font, args) == 1 && font) win::SendMessage(frame_, UM_GLYPHSETCHANGED, WParam(index), 0);
  if (doc) doc->setFocus();
}

void CMainCommands::OpenOneAction(int index) {
  // Three states: -1 leaves the panel's button alone, while 0 and 1 set it. The value stays -1
  // when the panel is missing or not visible.
  int enable = -1;
  {
    // The inner block destroys the dialog before Refresh and the button update run.
    COneAction dlg(frame_);
    // A negative index keeps the action selected last; OpenOneAction(kSetWidthAction) puts 18 here
    // before the dialog runs.
    if (index >= 0) g_selectedAction = index;
    // The result is ignored on purpose of the flow: without a target the dialog still opens, with
    // what TargetOf left in the structure.
    TargetOf(frame_->ActiveDocument(), &dlg.target);
    dlg.DoModal();
  }
  Refresh();
  if (Transformation* panel = TransformationPanel(transformFrame_); panel && panel->isVisible())
    enable = TransformAgainEnabled() ? 1 : 0;
  if (enable >= 0)
    if (Transformation* panel = TransformationPanel(transformFrame_)) panel->again->setEnabled(enable != 0);
}

void CMainCommands::TransformAgain() {
  // Only the missing action is tested again here; the target and the current font are checked by
  // TransformAgainEnabled when the command is enabled.
  if (g_lastAppliedAction < 0) return;
  COneAction dlg(frame_);
  TargetOf(frame_->ActiveDocument(), &dlg.target);
  // DoModal is not called: the dialog object only carries the target into ApplyAction.
  dlg.ApplyAction(frame_, g_lastAppliedAction);
}

const CommandTable<CMainCommands>& CMainCommands::TransformCommands() {
  using C = CMainCommands;
  // This asks less than ActiveHasTarget: a glyph window with no current glyph passes here but does
  // not enable the plain Transform command.
  static const auto activeWithFont = [](C& c, int) { return c.frame_->ActiveDocument() && c.CurrentFont(); };
  static const CommandTable<C> table = {
      {ID_TOOLS_TRANSFORM_RANGE, [](C& c, int) { c.TransformRange(); },
       [](C&, int) { return bool(Hooks().main.transformRange); }},
      {ID_TOOLS_TRANSFORM_AGAIN, [](C& c, int) { c.TransformAgain(); },
       [](C& c, int) { return c.TransformAgainEnabled(); }, nullptr,
       // The short name, as the action list names its actions.
       [](C& c, int) {
         return c.TransformAgainEnabled()
                    ? QStringLiteral("Repeat %1").arg(QString::fromLatin1(GetSelectedActionName().c_str()))
                    : QStringLiteral("Repeat Transformation");
       }},
      // Tools > Transform... of the document windows (they enable it) and
      // the Transformation panel's dialog button: the one-action dialog on
      // the active window's target.
      {ID_TOOLS_TRANSFORM, [](C& c, int) { c.OpenOneAction(-1); }, [](C& c, int) { return c.ActiveHasTarget(); }},
      {ID_METRICS_AUTOSPACE, [](C& c, int) { c.OpenOneAction(kAutospaceAction); }, activeWithFont},
      {ID_METRICS_SET_METRICS, [](C& c, int) { c.OpenOneAction(kSetMetricsAction); }, activeWithFont},
      {ID_METRICS_SET_WIDTH, [](C& c, int) { c.OpenOneAction(kSetWidthAction); }, activeWithFont},
  };
  return table;
}
