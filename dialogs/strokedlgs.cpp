/*
 * Runs two parameter dialogs that keep their values in different ways. The parallel contour dialog
 * works on private copies of its static settings and writes them back on OK. The stroke dialog has
 * plain members, which LoadOptions fills from the global options and StoreOptions returns to them,
 * converting angle, roundness and join on the way; neither is called from the dialog itself, so
 * the caller does both around the run.
 */
#include "dialogs/strokedlgs.h"

#include <QAbstractButton>
#include <QFont>

#include <algorithm>
#include <cmath>

#include "model/options.h"

int CParallelDlg::side = 0;
int CParallelDlg::removeOriginal = 0;
int CParallelDlg::closedContour = 0;
int32 CParallelDlg::horizontal = 20;
int32 CParallelDlg::vertical = 20;
// With this on, VerticalOffset returns horizontal, so the separate vertical value counts only once
// Uniform is unticked.
int CParallelDlg::uniform = 1;

namespace {
using namespace win32;

// Order matters here: UDS_AUTOBUDDY ties a spin to the control just before it, so each spin must
// follow its edit. WS_GROUP on Left opens the radio group, and on the next check box it ends it.
const DialogTemplate kParallelTemplate = {
    CParallelDlg::kTemplateId,
    "Parallel Contour",
    196,
    124,
    {
        {CParallelDlg::kSideTitle, "STATIC", 7, 6, 90, 8, "Relative position", 0},
        {CParallelDlg::kLeft, "BUTTON", 12, 18, 60, 10, "Left", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {CParallelDlg::kRight, "BUTTON", 12, 30, 60, 10, "Right", BS_AUTORADIOBUTTON},
        {CParallelDlg::kBoth, "BUTTON", 12, 42, 60, 10, "Both", BS_AUTORADIOBUTTON},
        {CParallelDlg::kRemoveOriginal, "BUTTON", 12, 58, 90, 10, "Remove the original", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {CParallelDlg::kClosedContour, "BUTTON", 12, 70, 100, 10, "Generate closed contour", BS_AUTOCHECKBOX | WS_TABSTOP},
        {CParallelDlg::kOffsetTitle, "STATIC", 112, 6, 80, 8, "Contour offset", 0},
        {CParallelDlg::kHorizontal, "EDIT", 116, 18, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CParallelDlg::kHorizontalSpin, "msctls_updown32", 156, 18, 10, 12, "", UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
        {CParallelDlg::kVertical, "EDIT", 116, 34, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CParallelDlg::kVerticalSpin, "msctls_updown32", 156, 34, 10, 12, "", UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
        {CParallelDlg::kUniform, "BUTTON", 116, 50, 60, 10, "Uniform", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDOK, "BUTTON", 40, 102, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 106, 102, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The cap and the join buttons each start with a WS_GROUP button, which keeps them two separate
// radio groups. The combo rows stand in the order of the body index, 0 to 5.
const DialogTemplate kStrokeTemplate = {
    CStrokeOptions::kTemplateId,
    "Expand Stroke",
    200,
    132,
    {
        {CStrokeOptions::kTitle, "STATIC", 7, 6, 120, 8, "Stroke options:", 0},
        {-1, "STATIC", 10, 22, 40, 8, "&Width:", 0},
        {CStrokeOptions::kWidth, "EDIT", 56, 20, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 10, 38, 40, 8, "&Angle:", 0},
        {CStrokeOptions::kAngle, "EDIT", 56, 36, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 10, 54, 44, 8, "&Roundness:", 0},
        {CStrokeOptions::kRoundness, "EDIT", 56, 52, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 104, 22, 24, 8, "&Cap:", 0},
        {CStrokeOptions::kCap1, "BUTTON", 130, 20, 14, 10, "", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {CStrokeOptions::kCap2, "BUTTON", 146, 20, 14, 10, "", BS_AUTORADIOBUTTON},
        {CStrokeOptions::kCap3, "BUTTON", 162, 20, 14, 10, "", BS_AUTORADIOBUTTON},
        {CStrokeOptions::kCap4, "BUTTON", 178, 20, 14, 10, "", BS_AUTORADIOBUTTON},
        {-1, "STATIC", 104, 38, 24, 8, "&Join:", 0},
        {CStrokeOptions::kJoin1, "BUTTON", 130, 36, 14, 10, "", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {CStrokeOptions::kJoin2, "BUTTON", 146, 36, 14, 10, "", BS_AUTORADIOBUTTON},
        {CStrokeOptions::kJoin3, "BUTTON", 162, 36, 14, 10, "", BS_AUTORADIOBUTTON},
        {-1, "STATIC", 104, 54, 24, 8, "&Body:", 0},
        {CStrokeOptions::kBody, "COMBOBOX", 130, 52, 62, 80, "Brush1\nBrush2\nBrush3\nBrush4\nBrush5\nBrush6",
         CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP},
        {IDOK, "BUTTON", 40, 110, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 110, 110, 50, 14, "Cancel", WS_TABSTOP},
    }};

void Bold(CDialog* d, int id) {
  if (QWidget* w = d->GetDlgItem(id)) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
  }
}

}  // namespace

// ---- Parallel Contour ----

CParallelDlg::CParallelDlg(QWidget* parent)
    : CDialog(kParallelTemplate, parent),
      side_(side),
      remove_(removeOriginal),
      closed_(closedContour),
      uniform_(uniform),
      h_(horizontal),
      v_(vertical) {}

bool CParallelDlg::OnInitDialog() {
  const bool r = CDialog::OnInitDialog();
  Bold(this, kSideTitle);
  Bold(this, kOffsetTitle);
  // uniform_ already has its value from the constructor, so the vertical field is right before the
  // first click.
  UpdateUniform();
  OnClicked(kUniform, [this] {
    // Reads just this box; a full UpdateData would also take in offsets that are still being
    // typed.
    if (auto* b = Item<QAbstractButton>(kUniform)) uniform_ = b->isChecked() ? 1 : 0;
    UpdateUniform();
  });
  return r;
}

// Disabling leaves the vertical value alone: it is still read and stored on OK, and shows again
// when Uniform is unticked.
void CParallelDlg::UpdateUniform() {
  if (QWidget* v = GetDlgItem(kVertical)) v->setEnabled(!uniform_);
  if (QWidget* s = GetDlgItem(kVerticalSpin)) s->setEnabled(!uniform_);
}

void CParallelDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, kLeft, side_);
  DDX_Check(dx, kRemoveOriginal, remove_);
  DDX_Check(dx, kClosedContour, closed_);
  // Taken as typed, also outside the spin range.
  DDX_TextInt(dx, kHorizontal, h_);
  DDX_TextInt(dx, kVertical, v_);
  DDX_Check(dx, kUniform, uniform_);
}

// The statics are written nowhere else in the dialog, so Cancel leaves the earlier settings in
// force.
void CParallelDlg::OnOK() {
  if (!UpdateData(true)) return;
  // Keeps the index within Left, Right and Both; -1, for example, is stored as 0.
  side = std::clamp(side_, 0, 2);
  removeOriginal = remove_;
  closedContour = closed_;
  horizontal = h_;
  vertical = v_;
  uniform = uniform_;
  EndDialog(win32::IDOK);
}

// ---- Expand Stroke ----

CStrokeOptions::CStrokeOptions(QWidget* parent) : CDialog(kStrokeTemplate, parent) {}

bool CStrokeOptions::OnInitDialog() {
  const bool r = CDialog::OnInitDialog();
  Bold(this, kTitle);
  // Two join shapes only.
  if (QWidget* w = GetDlgItem(kJoin3)) w->hide();
  return r;
}

void CStrokeOptions::DoDataExchange(CDataExchange* dx) {
  // The radio members are positions within their group, counted from 0 at the first button.
  DDX_Radio(dx, kCap1, cap);
  DDX_Radio(dx, kJoin1, join);
  DDX_Text(dx, kWidth, width);
  DDX_Text(dx, kAngle, angle);
  DDX_Text(dx, kRoundness, roundness);
  DDX_CBIndex(dx, kBody, body);
}

// Without options the members keep their present values.
void CStrokeOptions::LoadOptions() {
  if (!g_options) return;
  width = uint32(std::max(0, g_options->PaintBrushWidth));
  // The options hold ten times the value shown: 1000 appears as 100, and 57 as 5, since the
  // division drops the rest.
  roundness = uint32(std::max(0, g_options->PaintBrushRoundness / 10));
  // X comes first in atan2, so the angle is measured from the Y axis: the vector (0, 1) gives 0
  // degrees, (1, 0) gives 90 and (0.5, 0.866) gives 30. It is rounded to whole degrees.
  angle = int32(std::lround(std::atan2(g_options->PaintBrushVectorX, g_options->PaintBrushVectorY) *
                            57.29577951308232));
  cap = g_options->PaintBrushCap;
  // The options count joins from 1, the radio group from 0; StoreOptions adds the 1 again.
  join = g_options->PaintBrushJoin - 1;
  body = g_options->PaintBrushBody;
}

void CStrokeOptions::StoreOptions() const {
  if (!g_options) return;
  g_options->PaintBrushWidth = int32(width);
  g_options->PaintBrushRoundness = int32(roundness * 10);
  // Sine for X and cosine for Y match the swapped atan2 in LoadOptions: 30 degrees gives (0.5,
  // 0.866). The stored vector has length 1 whatever the length of the loaded one.
  const double a = angle * 0.017453292519943295;
  g_options->PaintBrushVectorX = std::sin(a);
  g_options->PaintBrushVectorY = std::cos(a);
  g_options->PaintBrushCap = cap;
  g_options->PaintBrushJoin = join + 1;
  // Limits the index to the six rows of the combo box, so a body of -1 is stored as 0.
  g_options->PaintBrushBody = std::clamp(body, 0, 5);
}
