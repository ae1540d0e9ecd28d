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
int CParallelDlg::uniform = 1;

namespace {
using namespace win32;

const DialogTemplate kParallelTemplate = {
    CParallelDlg::kTemplateId,
    "Parallel Contour",
    196,
    124,
    {
        {1944, "STATIC", 7, 6, 90, 8, "Relative position", 0},
        {1473, "BUTTON", 12, 18, 60, 10, "Left", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {1474, "BUTTON", 12, 30, 60, 10, "Right", BS_AUTORADIOBUTTON},
        {1475, "BUTTON", 12, 42, 60, 10, "Both", BS_AUTORADIOBUTTON},
        {2094, "BUTTON", 12, 58, 90, 10, "Remove the original", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {2095, "BUTTON", 12, 70, 100, 10, "Generate closed contour", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1945, "STATIC", 112, 6, 80, 8, "Contour offset", 0},
        {1471, "EDIT", 116, 18, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {2092, "msctls_updown32", 156, 18, 10, 12, "", UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
        {1472, "EDIT", 116, 34, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {2093, "msctls_updown32", 156, 34, 10, 12, "", UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
        {2070, "BUTTON", 116, 50, 60, 10, "Uniform", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDOK, "BUTTON", 40, 102, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 106, 102, 50, 14, "Cancel", WS_TABSTOP},
    }};

const DialogTemplate kStrokeTemplate = {
    CStrokeOptions::kTemplateId,
    "Expand Stroke",
    200,
    132,
    {
        {1944, "STATIC", 7, 6, 120, 8, "Stroke options:", 0},
        {-1, "STATIC", 10, 22, 40, 8, "&Width:", 0},
        {1001, "EDIT", 56, 20, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 10, 38, 40, 8, "&Angle:", 0},
        {1002, "EDIT", 56, 36, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 10, 54, 44, 8, "&Roundness:", 0},
        {1004, "EDIT", 56, 52, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 104, 22, 24, 8, "&Cap:", 0},
        {1144, "BUTTON", 130, 20, 14, 10, "", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {1145, "BUTTON", 146, 20, 14, 10, "", BS_AUTORADIOBUTTON},
        {1146, "BUTTON", 162, 20, 14, 10, "", BS_AUTORADIOBUTTON},
        {1147, "BUTTON", 178, 20, 14, 10, "", BS_AUTORADIOBUTTON},
        {-1, "STATIC", 104, 38, 24, 8, "&Join:", 0},
        {1148, "BUTTON", 130, 36, 14, 10, "", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {1149, "BUTTON", 146, 36, 14, 10, "", BS_AUTORADIOBUTTON},
        {1150, "BUTTON", 162, 36, 14, 10, "", BS_AUTORADIOBUTTON},
        {-1, "STATIC", 104, 54, 24, 8, "&Body:", 0},
        {1993, "COMBOBOX", 130, 52, 62, 80, "Brush1\nBrush2\nBrush3\nBrush4\nBrush5\nBrush6",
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
  Bold(this, 1944);
  Bold(this, 1945);
  UpdateUniform();
  OnClicked(2070, [this] {
    if (auto* b = Item<QAbstractButton>(2070)) uniform_ = b->isChecked() ? 1 : 0;
    UpdateUniform();
  });
  return r;
}

void CParallelDlg::UpdateUniform() {
  if (QWidget* v = GetDlgItem(1472)) v->setEnabled(!uniform_);
  if (QWidget* s = GetDlgItem(2093)) s->setEnabled(!uniform_);
}

void CParallelDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, 1473, side_);
  DDX_Check(dx, 2094, remove_);
  DDX_Check(dx, 2095, closed_);
  // Taken as typed, also outside the spin range.
  DDX_TextInt(dx, 1471, h_);
  DDX_TextInt(dx, 1472, v_);
  DDX_Check(dx, 2070, uniform_);
}

void CParallelDlg::OnOK() {
  if (!UpdateData(true)) return;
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
  Bold(this, 1944);
  // Two join shapes only.
  if (QWidget* w = GetDlgItem(1150)) w->hide();
  return r;
}

void CStrokeOptions::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, 1144, cap);
  DDX_Radio(dx, 1148, join);
  DDX_Text(dx, 1001, width);
  DDX_Text(dx, 1002, angle);
  DDX_Text(dx, 1004, roundness);
  DDX_CBIndex(dx, 1993, body);
}

void CStrokeOptions::LoadOptions() {
  if (!g_options) return;
  width = uint32(std::max(0, g_options->PaintBrushWidth));
  roundness = uint32(std::max(0, g_options->PaintBrushRoundness / 10));
  angle = int32(std::lround(std::atan2(g_options->PaintBrushVectorX, g_options->PaintBrushVectorY) *
                            57.29577951308232));
  cap = g_options->PaintBrushCap;
  join = g_options->PaintBrushJoin - 1;
  body = g_options->PaintBrushBody;
}

void CStrokeOptions::StoreOptions() const {
  if (!g_options) return;
  g_options->PaintBrushWidth = int32(width);
  g_options->PaintBrushRoundness = int32(roundness * 10);
  const double a = angle * 0.017453292519943295;
  g_options->PaintBrushVectorX = std::sin(a);
  g_options->PaintBrushVectorY = std::cos(a);
  g_options->PaintBrushCap = cap;
  g_options->PaintBrushJoin = join + 1;
  g_options->PaintBrushBody = std::clamp(body, 0, 5);
}
