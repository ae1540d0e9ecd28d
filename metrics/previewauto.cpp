// The metrics window's automatic metrics and kerning over the engine's runs
// (one glyph or pair with its undo snapshot, the line as one undo step, the
// whole font or a pair list behind the warning), and the kerning reset with
// its dialog DRESET.
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>
#include <vector>

#include "actions/classsettings.h"
#include "metrics/autogen.h"
#include "metrics/autogendlg.h"
#include "metrics/dialogchoices.h"
#include "metrics/lineview.h"
#include "metrics/previewframe.h"
#include "model/font.h"
#include "model/glyph.h"
#include "ui/desktop/messaging.h"
#include "ui/batchundo.h"

namespace {
using namespace win32;

// "Reset Kerning" (template 201): the scope of the reset.
class DRESET : public CDialog {
 public:
  // The six scopes from kPair to kAll are the radio buttons behind choice, numbered 0 to 5 in this
  // order; ResetKerning switches on those numbers.
  enum : int {
    kTemplateId = 201,
    kPair = 1799,
    kString = 1800,
    kGlyphs = 1801,
    kLimit = 1802,
    kSmall = 1803,
    kAll = 1804,
    kLimitValue = 1806,
    kSmallValue = 1809,
    kAllMasters = 1868,
    kQuestion = 1955,
  };
  explicit DRESET(QWidget* parent);
  uint32 limit = 1000;
  uint32 threshold = 10;
  // Set by the caller before DoModal: it picks the first selected button and also tells
  // OnInitDialog whether there is a current pair.
  int choice = 0;
  int allMasters = 0;

 protected:
  bool OnInitDialog() override {
    // ResetKerning starts with 0 only when the active glyph has a right neighbour. Any other start
    // disables the pair button, so a scope without a target cannot be picked.
    const bool pair = choice == 0;
    const bool r = CDialog::OnInitDialog();
    if (QWidget* w = GetDlgItem(kPair)) w->setEnabled(pair);
    for (int id : {kLimitValue, kSmallValue})
      if (QWidget* w = GetDlgItem(id)) w->installEventFilter(this);
    return r;
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, kLimitValue, limit);
    DDX_Text(dx, kSmallValue, threshold);
    DDX_Radio(dx, kPair, choice);
    DDX_Check(dx, kAllMasters, allMasters);
  }
  // Giving a number the focus chooses its scope.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      // Focus on any other watched object gives 0 and leaves the choice alone. The event is passed
      // on in either case, so the field is still entered normally.
      const int radio = watched == GetDlgItem(kLimitValue) ? kLimit
                        : watched == GetDlgItem(kSmallValue) ? kSmall
                                                             : 0;
      if (auto* b = radio ? Item<QRadioButton>(radio) : nullptr) b->setChecked(true);
    }
    return CDialog::eventFilter(watched, event);
  }
};

// The radio buttons stand in the order of the choice numbers, and WS_GROUP on kPair and on
// kLimitValue marks where their group starts and ends. Moving a button changes what its number
// means.
const DialogTemplate kResetTemplate = {
    DRESET::kTemplateId, "Reset Kerning", 230, 134, {
        {DRESET::kQuestion, "STATIC", 7, 7, 210, 8, "What exactly do you want to do?", 0},
        {DRESET::kPair, "BUTTON", 14, 20, 200, 10, "Reset kerning for the current &pair",
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {DRESET::kString, "BUTTON", 14, 32, 200, 10, "Reset kerning for all pairs in the &string",
         BS_AUTORADIOBUTTON},
        {DRESET::kGlyphs, "BUTTON", 14, 44, 200, 10, "Reset kerning for all glyphs in the s&tring",
         BS_AUTORADIOBUTTON},
        {DRESET::kLimit, "BUTTON", 14, 56, 140, 10, "&Limit the number of kerning pairs to",
         BS_AUTORADIOBUTTON},
        {DRESET::kSmall, "BUTTON", 14, 68, 140, 10, "Delete all pairs that are les&s than",
         BS_AUTORADIOBUTTON},
        {DRESET::kAll, "BUTTON", 14, 80, 200, 10, "Completely &reset kerning in the current font",
         BS_AUTORADIOBUTTON},
        {DRESET::kLimitValue, "EDIT", 158, 55, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP},
        {DRESET::kSmallValue, "EDIT", 158, 67, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {DRESET::kAllMasters, "BUTTON", 14, 96, 200, 10, "Check all masters of the MM font",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDOK, "BUTTON", 110, 114, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 166, 114, 50, 14, "Cancel", WS_TABSTOP},
    }};

// Defined outside the class because the template needs the ids of the complete class, while the
// constructor needs the template.
DRESET::DRESET(QWidget* parent) : CDialog(kResetTemplate, parent) {}

}  // namespace

// ---- automatic metrics and kerning ----

void FPREVIEW::AutoSpaceGlyph(int i, const AUTOMETRICS_PARAMS& params) {
  FONT* font = Font();
  if (!font || !view || i < 0 || i >= view->cellCount) return;
  const int32 g = view->cells[i].glyph;
  // Announced before the engine touches the glyph, since an undo snapshot has to hold the old
  // state. The cell index i and the glyph index g are different numbers: messages and engine calls
  // take g.
  SendToMain(UM_GLYPHCHANGING, WParam(g), 0);
  ::AutoSpaceGlyph(font, g, params, view->master);
  NoteChanged(g);
  SendToSelf(UM_PREVIEWUPDATE, 3);
}

void FPREVIEW::AutoKernPair(int i, const AUTOKERNING_PARAMS& params) {
  FONT* font = Font();
  // The pair is cell i and the one after it, so the last cell has no pair: with four cells, i may
  // be 0 to 2. Kerning belongs to the left glyph, which is why only that one is announced and
  // noted as changed.
  if (!font || !view || i < 0 || i + 1 >= view->cellCount) return;
  const int32 g = view->cells[i].glyph;
  SendToMain(UM_GLYPHCHANGING, WParam(g), 0);
  if (font->GetGlyph(g)) ::AutoKernPair(font, g, view->cells[i + 1].glyph, params, view->master);
  NoteChanged(g);
  SendToSelf(UM_PREVIEWUPDATE, 12);
}

void FPREVIEW::AutoGenerate() {
  FONT* font = Font();
  if (!font || !view) return;
  const bool shift = (HeldKeys() & Qt::ShiftModifier) != 0;
  const int m = view->master;
  // One entry for each cell, with -1 where the font has no such glyph. Leaving such cells out
  // would make their two neighbours look like a pair to the kerning run.
  std::vector<int32> line;
  for (int i = 0; i < view->cellCount; ++i)
    line.push_back(font->GetGlyph(view->cells[i].glyph) ? view->cells[i].glyph : -1);
  // A line run is one undo step for every glyph it changed.
  auto runLine = [&](const std::function<std::vector<int32>(GLYPHSET_SNAPSHOT*)>& run, int update) {
    // The run fills the snapshot through a borrowed pointer, then StartBatch takes ownership of
    // it, so it must not be used afterwards. The earlier batch is dropped first, before the font
    // changes under it.
    auto snapshot = std::make_unique<GLYPHSET_SNAPSHOT>();
    BATCHUNDO::Instance().Drop(font);
    const std::vector<int32> changed = run(snapshot.get());
    StartBatch(std::move(snapshot));
    for (int32 g : changed) NoteChanged(g);
    SendToSelf(UM_PREVIEWUPDATE, update);
  };
  if (view->mode == PREVIEWMODE_METRICS) {
    const int average = AutoMetricsAverage(font, m);
    const bool active = CellGlyph(view->active) != nullptr;
    // Shift skips the dialog and runs on the active glyph with quick parameters made from the
    // average. Without an active glyph the dialog opens even with Shift held.
    if (shift && active) {
      AutoSpaceGlyph(view->active, QuickMetricsParams(average));
      return;
    }
    DAMG dlg(this);
    dlg.average = average;
    dlg.target = active ? 1 : 0;
    if (dlg.DoModal() != IDOK) return;
    switch (dlg.target) {
      case 1:
        AutoSpaceGlyph(view->active, dlg.params);
        break;
      case 2:
        runLine([&](GLYPHSET_SNAPSHOT* s) { return AutoSpaceLine(font, line, dlg.params, m, s); }, 3);
        break;
      case 3:
        // Asked before anything is touched: a refusal leaves the font and the existing undo batch
        // as they were. After consent the batch is dropped and no new one is started here.
        if (!ConfirmDangerousOperation()) return;
        BATCHUNDO::Instance().Drop(font);
        // Qt stacks override cursors, so each set needs its restore; a return added between the
        // two would leave the wait cursor on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        AutoSpaceFontWithProgress(font, dlg.params, m);
        QApplication::restoreOverrideCursor();
        SendToMain(UM_FONTCHANGED, WParam(-1), PtrParam(font));
        SendToSelf(UM_PREVIEWUPDATE, 3);
        break;
      default:
        break;
    }
    return;
  }
  if (view->mode != PREVIEWMODE_KERNING) return;
  const int average = AutoKerningAverage(font, m);
  const bool pair = view->active >= 0 && view->active + 1 < view->cellCount;
  if (shift && pair) {
    AutoKernPair(view->active, QuickKerningParams(average));
    return;
  }
  DAKG dlg(this);
  dlg.average = average;
  dlg.params.target = pair ? 1 : 0;
  if (dlg.DoModal() != IDOK) return;
  switch (dlg.params.target) {
    case 1:
      AutoKernPair(view->active, dlg.params);
      break;
    case 2:
      runLine([&](GLYPHSET_SNAPSHOT* s) { return AutoKernLine(font, line, dlg.params, m, s); }, 12);
      break;
    case 3: {
      if (!ConfirmDangerousOperation()) return;
      const int li = dlg.params.listIndex;
      // The index is checked against the list before it is used. The string is a copy of its own,
      // which keeps the pointer from c_str valid for the whole run.
      const std::string path = li >= 0 && li < int(dlg.paths.size()) ? dlg.paths[size_t(li)] : std::string();
      BATCHUNDO::Instance().Drop(font);
      QApplication::setOverrideCursor(Qt::WaitCursor);
      AutoKernPairListWithProgress(font, path.c_str(), dlg.params, m);
      QApplication::restoreOverrideCursor();
      font->modified = 1;
      SendToMain(UM_FONTCHANGED, WParam(-1), PtrParam(font));
      SendToSelf(UM_PREVIEWUPDATE, 12);
      break;
    }
    default:
      break;
  }
}

// ---- kerning reset ----

void FPREVIEW::ResetKerning() {
  FONT* font = Font();
  if (!font || !view) return;
  const bool pair = view->active >= 0 && view->active + 1 < view->cellCount;
  // 1.
  if ((HeldKeys() & Qt::ShiftModifier) && pair) {
    SetPairKerning(view->active, 0, 1);
    return;
  }
  // 2.
  DRESET dlg(this);
  // Without a pair the dialog starts on the whole string, and the other value disables the pair
  // button.
  dlg.choice = pair ? 0 : 1;
  if (dlg.DoModal() != IDOK) return;
  const int m = view->master;
  // Shared frame of the three scopes that reach beyond the line: confirm, drop the undo batch,
  // apply, then report the whole font as changed. The confirmation comes first so that a refusal
  // changes nothing.
  auto fontWide = [&](const std::function<void()>& apply) {
    if (!ConfirmDangerousOperation()) return;
    BATCHUNDO::Instance().Drop(font);
    apply();
    font->modified = 1;
    SendToMain(UM_FONTCHANGED, WParam(-1), PtrParam(font));
    SendToSelf(UM_PREVIEWUPDATE, 12);
  };
  switch (dlg.choice) {
    case 0:
      if (pair) SetPairKerning(view->active, 0, 1);
      break;
    case 1:
      BATCHUNDO::Instance().Drop(font);
      // Three cells make two pairs, 0-1 and 1-2. The zero goes into the left glyph for the current
      // master, and a cell without a glyph is skipped only as the left side. A pair that occurs
      // twice is just set to 0 again.
      for (int i = 0; i + 1 < view->cellCount; ++i) {
        GLYPH* left = font->GetGlyph(view->cells[i].glyph);
        if (!left) continue;
        left->SetKerning(view->cells[i + 1].glyph, 0, m, 0, 1);
        font->modified = 1;
        NoteChanged(view->cells[i].glyph);
      }
      SendToSelf(UM_PREVIEWUPDATE, 12);
      break;
    case 2:
      BATCHUNDO::Instance().Drop(font);
      for (int i = 0; i < view->cellCount; ++i) {
        GLYPH* g = font->GetGlyph(view->cells[i].glyph);
        // This scope clears all the kerning these glyphs hold for the master, including pairs with
        // glyphs outside the line. Glyphs without kerning are skipped, so they are not noted as
        // changed.
        if (!g || !g->kernValues || g->kernGlyphs.count <= 0) continue;
        g->ClearMasterKerning(m);
        font->modified = 1;
        NoteChanged(view->cells[i].glyph);
      }
      SendToSelf(UM_PREVIEWUPDATE, 12);
      break;
    case 3:
      fontWide([&] { font->KeepLargestKerning(int(dlg.limit), m); });
      break;
    case 4:
      // The check box matters for this scope alone: checked, it passes -1 in place of the current
      // master's index.
      fontWide([&] { font->RemoveSmallKerning(int(dlg.threshold), dlg.allMasters ? -1 : m); });
      break;
    case 5:
      fontWide([&] { font->RemoveMasterKerning(m); });
      break;
    default:
      break;
  }
}
