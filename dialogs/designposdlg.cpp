// The design-position rows and the Assign Mask, Assign Master and Generate
// Instance dialogs (dialogs/mmdialogs.h).
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <string>

#include "dialogs/mmdialogs.h"
#include "model/font.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/gdi.h"
#include "ui/controls.h"
#include "ui/previewctrl.h"
#include "ui/scrollsteps.h"

using namespace win32;

const int CDesignPositionDlg::kScroll[4] = {1327, 1330, 1332, 1334};
const int CDesignPositionDlg::kEdit[4] = {1328, 1331, 1333, 1335};
const int CDesignPositionDlg::kLabel[4] = {1337, 1338, 1339, 1340};

namespace {

// The four rows from y on, 16 units apart.
void AddRows(std::vector<DialogItem>* items, int y, const char* editClass) {
  for (int k = 0; k < 4; ++k) {
    const int row = y + 16 * k;
    items->push_back({CDesignPositionDlg::kLabel[k], "STATIC", 7, row + 2, 60, 8, "", WS_DISABLED});
    items->push_back({CDesignPositionDlg::kScroll[k], "SCROLLBAR", 70, row + 1, 128, 10, "", WS_DISABLED | WS_TABSTOP});
    items->push_back({CDesignPositionDlg::kEdit[k], editClass, 204, row, 39, 12, "", ES_AUTOHSCROLL | WS_DISABLED | WS_TABSTOP});
  }
}

DialogTemplate AssignMaskTemplate() {
  DialogTemplate t{CAssignMaskDlg::kTemplateId, "Assign Mask", 250, 222, {}};
  t.items = {
      {-1, "STATIC", 7, 7, 236, 8, "Choose font that you want to use as mask of the current font:", 0},
      {CDesignPositionDlg::kFontList, "LISTBOX", 7, 18, 236, 50, "", WS_VSCROLL | WS_TABSTOP},
      {CDesignPositionDlg::kSelected, "STATIC", 7, 71, 236, 8, "", 0},
      {CDesignPositionDlg::kPreviewFrame, "STATIC", 7, 82, 236, 34, "", SS_BLACKFRAME},
  };
  AddRows(&t.items, 122, "EDIT");
  t.items.push_back({CAssignMaskDlg::kCreateGlyphs, "BUTTON", 7, 188, 236, 10,
                     "Create new glyphs if they do not exist in the font", BS_AUTOCHECKBOX | WS_TABSTOP});
  t.items.push_back({IDOK, "BUTTON", 139, 202, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP});
  t.items.push_back({IDCANCEL, "BUTTON", 193, 202, 50, 14, "Cancel", WS_TABSTOP});
  return t;
}

DialogTemplate AssignMasterTemplate() {
  DialogTemplate t{CAssignMasterDlg::kTemplateId, "Assign Master", 250, 262, {}};
  t.items = {
      {-1, "STATIC", 7, 7, 236, 8, "Select a &master which you want to replace by different font:", 0},
      {CAssignMasterDlg::kMasterBox, "COMBOBOX", 7, 18, 236, 100, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
      {CAssignMasterDlg::kNoInsertPoints, "BUTTON", 7, 34, 236, 10, "Do not insert points", BS_AUTOCHECKBOX | WS_TABSTOP},
      {CAssignMasterDlg::kNoInterpolate, "BUTTON", 7, 46, 236, 10, "Do not interpolate compatible outlines",
       BS_AUTOCHECKBOX | WS_TABSTOP},
      {-1, "STATIC", 7, 60, 236, 16, "Choose font that you want to put into the master of the current font:", 0},
      {CDesignPositionDlg::kFontList, "LISTBOX", 7, 77, 236, 40, "", WS_VSCROLL | WS_TABSTOP},
      {CDesignPositionDlg::kSelected, "STATIC", 7, 120, 236, 8, "", 0},
      {CDesignPositionDlg::kPreviewFrame, "STATIC", 7, 131, 236, 34, "", SS_BLACKFRAME},
  };
  AddRows(&t.items, 172, "EDIT");
  t.items.push_back({IDOK, "BUTTON", 139, 242, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP});
  t.items.push_back({IDCANCEL, "BUTTON", 193, 242, 50, 14, "Cancel", WS_TABSTOP});
  return t;
}

DialogTemplate GenerateInstanceTemplate() {
  RegisterMMDialogClasses();
  DialogTemplate t{CGenerateInstanceDlg::kTemplateId, "Generate Instance", 250, 154, {}};
  t.items = {
      {CGenerateInstanceDlg::kHeading, "STATIC", 7, 7, 236, 8, "Choose design position to generate instance:", 0},
      {CDesignPositionDlg::kPreviewFrame, "STATIC", 7, 18, 236, 34, "", SS_BLACKFRAME},
      {CGenerateInstanceDlg::kBackground, "STATIC", 7, 58, 236, 70, "", 0},
  };
  AddRows(&t.items, 62, "CEditEx");
  t.items.push_back({IDOK, "BUTTON", 139, 134, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP});
  t.items.push_back({IDCANCEL, "BUTTON", 193, 134, 50, 14, "Cancel", WS_TABSTOP});
  return t;
}

// " %d": a number after optional blanks, else nothing.
bool ScanInt(const QString& text, int32* value) {
  const std::string s = text.left(254).toStdString();
  int v = 0;
  if (std::sscanf(s.c_str(), " %d", &v) != 1) return false;
  *value = v;
  return true;
}

}  // namespace

// ---- the rows ----

CDesignPositionDlg::CDesignPositionDlg(const DialogTemplate& dialogTemplate, QWidget* parent, bool extrapolate)
    : CDialog(dialogTemplate, parent), extrapolate_(extrapolate), frame_(parent) {
  for (int k = 0; k < 4; ++k) {
    for (int id : {kLabel[k], kScroll[k], kEdit[k]})
      if (QWidget* w = GetDlgItem(id)) w->hide(), w->setEnabled(false);
    AttachScrollSteps(ScrollBar(k), 5, [this, k](int pos) { OnRowScrolled(k, pos); });
    if (auto* e = Item<QLineEdit>(kEdit[k]))
      connect(e, &QLineEdit::textEdited, this, [this, k] { OnRowEdited(k); });
  }
}

QScrollBar* CDesignPositionDlg::ScrollBar(int k) const { return k >= 0 && k < 4 ? Item<QScrollBar>(kScroll[k]) : nullptr; }

MsgResult CDesignPositionDlg::Ask(uint32_t id, WParam w, LParam l) const {
  return frame_ ? win::SendMessage(frame_, id, w, l) : 0;
}

void CDesignPositionDlg::MakePreview(bool thin) {
  preview_ = new CFontPreview(this);
  preview_->thinFrame = thin ? 1 : 0;
  if (QWidget* frame = GetDlgItem(kPreviewFrame)) {
    preview_->setGeometry(frame->geometry());
    frame->hide();
  }
  SetControlId(preview_, kPreviewFrame);
  preview_->SetText("ABCabc123");
  preview_->show();
}

void CDesignPositionDlg::SetRowsFont(FONT* font) {
  rowsFont_ = font;
  if (preview_) preview_->SetFont(font);
  const MM_DESIGN* d = font ? font->axis.get() : nullptr;
  const int n = d ? std::clamp<int>(d->axisCount, 0, 4) : 0;
  for (int k = 0; k < 4; ++k)
    for (int id : {kLabel[k], kScroll[k], kEdit[k]})
      if (QWidget* w = GetDlgItem(id)) w->setVisible(k < n), w->setEnabled(k < n);
  rows_ = n;
  double design[4] = {};
  if (d) d->GetDesignVector(&font->viewWeights, design);
  loading_ = true;
  for (int k = 0; k < n; ++k) {
    SetDlgItemText(kLabel[k], d->axes[k] ? QString::fromLatin1(d->axes[k]->name) : QString());
    const int pairs = std::clamp<int>(d->mapCount[k], 1, MM_DESIGN::kMaxMapPairs);
    rowMin_[k] = int(d->designMap[k][0][0]);
    rowMax_[k] = int(d->designMap[k][pairs - 1][0]);
    const int h = extrapolate_ ? (rowMax_[k] - rowMin_[k]) / 2 : 0;
    if (QScrollBar* bar = ScrollBar(k)) {
      bar->setRange(rowMin_[k] - h, rowMax_[k] + h);
      bar->setValue(int(design[k]));
    }
    values_[k] = int32(design[k]);
    if (extrapolate_) SetDlgItemText(kEdit[k], QString::asprintf("%.0f", design[k]));
  }
  for (int k = n; k < 4; ++k) values_[k] = 0;
  loading_ = false;
  if (preview_ && d) {
    preview_->SetDesignVector(design);
    preview_->Redraw();
  }
}

void CDesignPositionDlg::SendDesignToPreview() {
  if (!preview_ || !rowsFont_ || !rowsFont_->axis) return;
  double design[4] = {};
  for (int k = 0; k < rows_; ++k) design[k] = values_[k];
  preview_->SetDesignVector(design);
  preview_->Redraw();
}

void CDesignPositionDlg::OnRowScrolled(int k, int pos) {
  if (k >= rows_ || loading_ || pos == values_[k]) return;
  values_[k] = pos;
  SendDesignToPreview();
  if (QScrollBar* bar = ScrollBar(k)) bar->setValue(pos);
  SetDlgItemText(kEdit[k], QString::number(pos));
}

void CDesignPositionDlg::OnRowEdited(int k) {
  if (k >= rows_ || loading_) return;
  // Every edit is read; a text that is no number is refused at OK.
  for (int r = 0; r < rows_; ++r) ScanInt(GetDlgItemText(kEdit[r]), &values_[r]);
  SendDesignToPreview();
  if (QScrollBar* bar = ScrollBar(k)) {
    loading_ = true;
    bar->setValue(values_[k]);
    loading_ = false;
  }
}

// ---- Assign Mask and Assign Master ----

CAssignFontDlg::CAssignFontDlg(const DialogTemplate& dialogTemplate, QWidget* parent)
    : CDesignPositionDlg(dialogTemplate, parent, false) {}

FONT* CAssignFontDlg::FontOf(int index) const {
  return index >= 0 && index < fontCount_ ? ParamPtr<FONT>(Ask(UM_GETFONTBYINDEX, WParam(index), 0)) : nullptr;
}

bool CAssignFontDlg::OnInitDialog() {
  fontCount_ = int(Ask(UM_QUERY, QUERY_FONTCOUNT, 0));
  auto* list = Item<QListWidget>(kFontList);
  if (list) {
    QSignalBlocker block(list);
    list->clear();
    for (int i = 0; i < fontCount_; ++i) list->addItem(DialogFontName(FontOf(i)));
  }
  MakePreview(false);
  const bool r = CDialog::OnInitDialog();
  if (list) {
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
      if (row >= 0) SelectFont(row);
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    if (list->count() > 0) {
      QSignalBlocker block(list);
      list->setCurrentRow(0);
    }
  }
  if (fontCount_ > 0) SelectFont(0);
  return r;
}

void CAssignFontDlg::SelectFont(int index) {
  fontIndex = index;
  SetRowsFont(FontOf(index));
  auto* list = Item<QListWidget>(kFontList);
  const QString text = list && list->item(index) ? list->item(index)->text() : QString();
  selectedText_ = QStringLiteral("You have selected font \"%1\".").arg(text);
  SetDlgItemText(kSelected, selectedText_);
  UpdateData(false);
}

void CAssignFontDlg::DoDataExchange(CDataExchange* dx) {
  for (int k = 0; k < rows_; ++k) DDX_Text(dx, kEdit[k], values_[k]);
}

CAssignMaskDlg::CAssignMaskDlg(QWidget* parent) : CAssignFontDlg(AssignMaskTemplate(), parent) {}

void CAssignMaskDlg::DoDataExchange(CDataExchange* dx) {
  CAssignFontDlg::DoDataExchange(dx);
  DDX_Check(dx, kCreateGlyphs, createGlyphs);
}

int& CAssignMasterDlg::NoInsertPoints() {
  static int value = 0;
  return value;
}

int& CAssignMasterDlg::NoInterpolate() {
  static int value = 1;
  return value;
}

CAssignMasterDlg::CAssignMasterDlg(QWidget* parent) : CAssignFontDlg(AssignMasterTemplate(), parent) {}

bool CAssignMasterDlg::OnInitDialog() {
  if (auto* box = Item<QComboBox>(kMasterBox)) {
    box->clear();
    const MM_DESIGN* d = currentFont ? currentFont->axis.get() : nullptr;
    const int masters = d ? d->masterCount : 1;
    if (masters != 1 && d) {
      for (int m = 0; m < masters && m < MM_DESIGN::kMaxMasters; ++m) box->addItem(QString::fromLatin1(d->masters[m].name));
      box->setEnabled(true);
    } else {
      box->addItem(QStringLiteral("Single master"));
      box->setEnabled(false);
    }
    box->setCurrentIndex(0);
  }
  master = 0;
  return CAssignFontDlg::OnInitDialog();
}

void CAssignMasterDlg::DoDataExchange(CDataExchange* dx) {
  CAssignFontDlg::DoDataExchange(dx);
  DDX_CBIndex(dx, kMasterBox, master);
  DDX_Check(dx, kNoInsertPoints, NoInsertPoints());
  DDX_Check(dx, kNoInterpolate, NoInterpolate());
}

// ---- Generate Instance ----

CGenerateInstanceDlg::CGenerateInstanceDlg(QWidget* parent) : CGenerateInstanceDlg(GenerateInstanceTemplate(), parent) {}

DialogTemplate CGenerateInstanceDlg::Template() { return GenerateInstanceTemplate(); }

CGenerateInstanceDlg::CGenerateInstanceDlg(const DialogTemplate& dialogTemplate, QWidget* parent)
    : CDesignPositionDlg(dialogTemplate, parent, true) {}

bool CGenerateInstanceDlg::OnInitDialog() {
  bold_ = QWidget::font();
  bold_.setWeight(QFont::Bold);
  if (QWidget* w = GetDlgItem(kHeading)) w->setFont(bold_);
  MakePreview(false);
  SetRowsFont(font);
  if (QWidget* back = GetDlgItem(kBackground)) {
    back->setAutoFillBackground(true);
    QPalette pal = back->palette();
    pal.setColor(QPalette::Window, Qt::white);
    back->setPalette(pal);
    QScrollBar* first = ScrollBar(0);
    QScrollBar* last = ScrollBar(std::max(rows_ - 1, 0));
    if (rows_ > 0 && first && last)
      back->setGeometry(back->x(), first->y() - 3, back->width(), last->geometry().bottom() + 1 + 3 - (first->y() - 3));
    back->setVisible(rows_ > 0);
    back->lower();
  }
  for (int k = 0; k < rows_; ++k)
    if (auto* e = dynamic_cast<CEditEx*>(GetDlgItem(kEdit[k]))) e->SetBkColor(GetSysColor(COLOR_WINDOW));
  return CDialog::OnInitDialog();
}

void CGenerateInstanceDlg::OnRowScrolled(int k, int pos) {
  if (k >= rows_ || loading_) return;
  SetDlgItemText(kEdit[k], QString::asprintf("%d", pos));
  Evaluate(k);
}

void CGenerateInstanceDlg::OnRowEdited(int k) {
  if (k >= rows_ || loading_) return;
  Evaluate(k);
}

void CGenerateInstanceDlg::Evaluate(int k) {
  for (int r = 0; r < rows_; ++r) {
    int32 v = 0;
    if (!ScanInt(GetDlgItemText(kEdit[r]), &v)) v = 0;
    values_[r] = v;
    if (auto* e = dynamic_cast<CEditEx*>(GetDlgItem(kEdit[r])))
      e->SetBkColor(v < rowMin_[r] || v > rowMax_[r] ? win::RGB(255, 255, 0) : GetSysColor(COLOR_WINDOW));
  }
  SendDesignToPreview();
  if (QScrollBar* bar = ScrollBar(k)) {
    loading_ = true;
    bar->setValue(values_[k]);
    loading_ = false;
  }
  OnDesignPositionChanged();
}
