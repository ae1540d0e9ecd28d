// The Axis Graph, X/Y Axis Interpolation, Primary Instances and master
// choice dialogs (dialogs/mmdialogs.h).
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "actions/blendfonts.h"
#include "dialogs/graphwnd.h"
#include "dialogs/mmdialogs.h"
#include "model/font.h"
#include "ui/desktop/messaging.h"
#include "ui/controls.h"
#include "ui/previewctrl.h"

using namespace win32;

namespace {

// Gives the constructors a call to put before the template in a comma expression. The control
// classes are thus registered before the base class receives a template that names them.
void RegisterImageButton() { RegisterMMDialogClasses(); }

}  // namespace

// May be called any number of times; after the first call the static flag ends it at once.
void RegisterMMDialogClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterDialogClass("CEditEx", [](const DialogItem&, QWidget* parent) -> QWidget* { return new CEditEx(parent); });
  // The item's text holds the picture's name and the tool tip, parted by a newline: "475\nReset
  // the line" loads 475.png and shows "Reset the line". value() gives an empty string for a
  // missing part, so a text without a tip works too.
  RegisterDialogClass("MMImageButton", [](const DialogItem& item, QWidget* parent) -> QWidget* {
    auto* b = new QToolButton(parent);
    const QStringList parts = QString::fromUtf8(item.text).split('\n');
    b->setAutoRaise(true);
    b->setIcon(QIcon(QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(parts.value(0)))));
    b->setToolTip(parts.value(1));
    return b;
  });
}

namespace {

QFont BoldOf(const QWidget* w) {
  QFont f = w->font();
  f.setWeight(QFont::Bold);
  return f;
}

void SetBold(CDialog* d, const QFont& bold, std::initializer_list<int> ids) {
  for (int id : ids)
    if (QWidget* w = d->GetDlgItem(id)) w->setFont(bold);
}

// Any index outside the design, a missing axis or no design at all gives an empty name, so callers
// need no test of their own.
QString AxisName(const MM_DESIGN* design, int a) {
  return design && a >= 0 && a < design->axisCount && design->axes[a]
             ? QString::fromLatin1(design->axes[a]->name)
             : QString();
}

// Each axis gets a line, even one without a name, so that a row is the axis index. Signals are
// blocked to keep the refill from looking like a choice by the user.
void FillAxisBox(QComboBox* box, const MM_DESIGN* design) {
  if (!box) return;
  QSignalBlocker block(box);
  box->clear();
  for (int a = 0; design && a < design->axisCount && a < MM_DESIGN::kMaxAxes; ++a) box->addItem(AxisName(design, a));
}

// There is no item for the graph: OnInitDialog fits it between the axis box and the row of number
// fields. Apply, not OK, is the default button.
const DialogTemplate kAxisGraphTemplate = {
    CAxisGraphDlg::kTemplateId,
    "Axis Graph",
    250,
    200,
    {
        {CAxisGraphDlg::kHeading, "STATIC", 7, 7, 150, 8, "Choose the axis to modify:", 0},
        {CAxisGraphDlg::kAxisBox, "COMBOBOX", 7, 17, 120, 100, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {CAxisGraphDlg::kMin, "EDIT", 7, 160, 34, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CAxisGraphDlg::kPosLabel, "STATIC", 48, 162, 70, 8, "Current position   X:", 0},
        {CAxisGraphDlg::kPosX, "EDIT", 118, 160, 32, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CAxisGraphDlg::kYLabel, "STATIC", 154, 162, 10, 8, "Y:", 0},
        {CAxisGraphDlg::kPosY, "EDIT", 165, 160, 32, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CAxisGraphDlg::kMax, "EDIT", 209, 160, 34, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CAxisGraphDlg::kApply, "BUTTON", 7, 179, 50, 14, "&Apply", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {CAxisGraphDlg::kReset, "BUTTON", 61, 179, 50, 14, "&Reset", WS_TABSTOP},
        {IDOK, "BUTTON", 139, 179, 50, 14, "OK", WS_TABSTOP},
        {IDCANCEL, "BUTTON", 193, 179, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The framed item only reserves a rectangle. OnInitDialog gives its geometry to the graph and
// hides it.
const DialogTemplate kInterpolationTemplate = {
    CMMInterpolationDlg::kTemplateId,
    "X/Y Axis Interpolation",
    197,
    202,
    {
        {-1, "STATIC", 7, 9, 62, 8, "Select the axis:", 0},
        {CMMInterpolationDlg::kAxisBox, "COMBOBOX", 70, 7, 100, 100, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {CMMInterpolationDlg::kReset, "MMImageButton", 176, 6, 14, 14, "475\nReset the line", 0},
        {CMMInterpolationDlg::kPlaceholder, "STATIC", 7, 25, 183, 152, "", SS_BLACKFRAME},
        {IDOK, "BUTTON", 86, 182, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 140, 182, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The close button carries IDCANCEL, which leads to OnCancel, and that only hides the panel. There
// is no OK because changes go into the font at once.
const DialogTemplate kInstancesTemplate = {
    CInstancesDlg::kTemplateId,
    "Primary Instances",
    150,
    96,
    {
        {CInstancesDlg::kList, "LISTBOX", 7, 7, 116, 82, "", WS_VSCROLL | WS_TABSTOP},
        {CInstancesDlg::kAdd, "MMImageButton", 128, 7, 15, 15, "480\nAdd new instance", 0},
        {CInstancesDlg::kDelete, "MMImageButton", 128, 23, 15, 15, "474\nDelete instance", 0},
        {CInstancesDlg::kDeleteAll, "MMImageButton", 128, 39, 15, 15, "475\nDelete all instances", 0},
        {CInstancesDlg::kPreview, "MMImageButton", 128, 55, 15, 15, "494\nPreview the instance", 0},
        {IDCANCEL, "MMImageButton", 128, 74, 15, 15, "493\nClose the panel", 0},
    }};

// Two dialogs share this layout and differ in id, title and prompt. Both get the check box; the
// constructor hides it for Expand Master.
DialogTemplate MaskMasterTemplate(int id) {
  const bool expand = id == CMaskMasterDlg::kExpandMaster;
  DialogTemplate t{
      id,
      expand ? "Expand Master" : "Mask to Master",
      200,
      112,
      {
          {-1, "STATIC", 7, 7, 186, 16,
           expand ? "Select a master that you want to copy to all other masters:"
                  : "Select a &master which you want to replace by the mask layer:",
           0},
          {CMaskMasterDlg::kMasterBox, "COMBOBOX", 7, 25, 186, 100, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
          {CMaskMasterDlg::kPreviewFrame, "STATIC", 7, 42, 186, 30, "", SS_BLACKFRAME},
          {CMaskMasterDlg::kNoInsertPoints, "BUTTON", 7, 77, 186, 10, "Do not insert points", BS_AUTOCHECKBOX | WS_TABSTOP},
          {IDOK, "BUTTON", 89, 92, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
          {IDCANCEL, "BUTTON", 143, 92, 50, 14, "Cancel", WS_TABSTOP},
      }};
  return t;
}

}  // namespace

QString DialogFontName(const FONT* font) { return QString::fromStdString(FontDisplayName(font)); }

// ---- Axis Graph ----

CAxisGraphDlg::CAxisGraphDlg(QWidget* parent) : CDialog(kAxisGraphTemplate, parent) {}

CAxisGraphDlg::~CAxisGraphDlg() = default;

// The position fields belong to the selected point, so they are on show only while there is one.
void CAxisGraphDlg::ShowPosition(bool show) {
  for (int id : {kPosLabel, kPosX, kYLabel, kPosY})
    if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
}

bool CAxisGraphDlg::OnInitDialog() {
  bold_ = BoldOf(this);
  SetBold(this, bold_, {kHeading});
  ShowPosition(false);
  // The graph is a child of the dialog, so Qt deletes it together with the dialog.
  graph_ = new CGraphWnd(this);
  SetControlId(graph_, CGraphWnd::kControlId);
  graph_->xMin = graph_->yMin = 0;
  graph_->xMax = graph_->yMax = 1000;
  graph_->xUnit = graph_->yUnit = 100;
  graph_->yLabelDivisor = 100;
  graph_->flags = CGraphWnd::GF_GRID | CGraphWnd::GF_AXES | CGraphWnd::GF_LABELS | CGraphWnd::GF_MARKERS;
  // The map holds ten points.
  graph_->mayInsert = [](const GRAPHCURVE& c) { return c.Count() < MM_DESIGN::kMaxMapPairs; };
  // The minimum field's left edge serves as the margin, and a third of it as the gap above and
  // below the graph. A margin of 12 leaves gaps of 4 and a graph 24 narrower than the dialog. The
  // + 1 is there because QRect::bottom() is the last row inside the rectangle.
  if (QWidget* minBox = GetDlgItem(kMin); minBox && GetDlgItem(kAxisBox)) {
    const int d = minBox->x();
    const int top = GetDlgItem(kAxisBox)->geometry().bottom() + 1 + d / 3;
    const int bottom = minBox->y() - d / 3;
    graph_->setGeometry(d, top, width() - 2 * d, bottom - top);
  }
  graph_->show();
  if (font && font->axis) {
    FillAxisBox(Item<QComboBox>(kAxisBox), font->axis.get());
    axisIndex = 0;
    LoadAxis(0);
    axis = 0;
  }
  const bool r = CDialog::OnInitDialog();
  if (auto* box = Item<QComboBox>(kAxisBox)) {
    // Switching does not apply the axis being left: LoadAxis deletes its curve, and points moved
    // since the last Apply go with it.
    connect(box, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
      axisIndex = index;
      LoadAxis(index);
      axis = index;
    });
  }
  OnClicked(kApply, [this] {
    if (axis >= 0) ApplyAxis(axis);
  });
  // Loads the axis from the font again. This goes back to the last applied state, not to the one
  // the dialog was opened with, because Apply writes straight into the font.
  OnClicked(kReset, [this] {
    if (auto* box = Item<QComboBox>(kAxisBox)) LoadAxis(box->currentIndex());
  });
  if (auto* e = Item<QLineEdit>(kMin)) connect(e, &QLineEdit::editingFinished, this, [this] { WidenRange(false); });
  if (auto* e = Item<QLineEdit>(kMax)) connect(e, &QLineEdit::editingFinished, this, [this] { WidenRange(true); });
  for (int id : {kPosX, kPosY})
    if (auto* e = Item<QLineEdit>(id)) connect(e, &QLineEdit::editingFinished, this, [this] { CommitPosition(); });
  return r;
}

void CAxisGraphDlg::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kAxisBox, axisIndex);
  DDX_Text(dx, kMin, minValue);
  DDX_Text(dx, kMax, maxValue);
  DDX_Text(dx, kPosX, posX);
  DDX_Text(dx, kPosY, posY);
}

void CAxisGraphDlg::LoadAxis(int a) {
  if (!graph_) return;
  // The selection is given up before the curves go, since it refers to a point of one of them.
  // pointSelected is cleared too, so CommitPosition has nothing to move.
  graph_->Deselect(true);
  graph_->DeleteCurves();
  pointSelected = 0;
  ShowPosition(false);
  const MM_DESIGN* d = font ? font->axis.get() : nullptr;
  if (!d || a < 0 || a >= d->axisCount || a >= MM_DESIGN::kMaxAxes) return;
  // A count larger than the table is cut to its size. With no pair there is no first or last point
  // to take the range from, and the graph stays empty.
  const int n = std::clamp<int>(d->mapCount[a], 0, MM_DESIGN::kMaxMapPairs);
  if (n < 1) return;
  const int x0 = int(d->designMap[a][0][0]), x1 = int(d->designMap[a][n - 1][0]);
  auto* curve = new GRAPHCURVE(GRAPHCURVE::CF_XMIN | GRAPHCURVE::CF_YMIN | GRAPHCURVE::CF_XMAX |
                                   GRAPHCURVE::CF_YMAX | GRAPHCURVE::CF_ENDS_X,
                               x0, 0, x1, 1000);
  // The map's second column runs from 0 to 1 and the graph works in whole thousandths, so 0.5
  // becomes 500. ApplyAxis multiplies by 0.001 to get back.
  for (int i = 0; i < n; ++i) curve->Add(int(d->designMap[a][i][0]), int(d->designMap[a][i][1] * 1000.0));
  graph_->yUnit = 100;
  const int r = x1 - x0;
  // The unit grows with the range, keeping the steps below twenty for ranges under 2000. From 200
  // to 900 the range is 700 and the unit 100; a range of 400 gets 50 and one of 150 gets 10.
  graph_->xUnit = r < 200 ? 10 : r < 500 ? 50 : r < 2000 ? 100 : 200;
  graph_->xMin = x0;
  graph_->xMax = x1;
  graph_->yMin = 0;
  graph_->yMax = 1000;
  // The new range and units have to be laid out before firstXTick and xStep are used below for the
  // curve's left limit.
  graph_->RecalcLayout();
  minValue = uint32(x0);
  maxValue = uint32(x1);
  // The first point may go to the plot's left edge.
  curve->xMin = graph_->firstXTick * graph_->xStep;
  UpdateData(false);
  // From here on the graph owns the curve, and DeleteCurves disposes of it.
  graph_->AddCurve(curve);
}

// Moves the selected point to the typed coordinates, Y being in thousandths. Nothing happens
// without a selection, with an index the curve no longer has, or when the fields cannot be read.
void CAxisGraphDlg::CommitPosition() {
  if (!graph_ || !pointSelected || graph_->curves.empty()) return;
  GRAPHCURVE* c = graph_->curves[0].get();
  if (graph_->selPoint < 0 || graph_->selPoint >= c->Count()) return;
  if (!UpdateData(true)) return;
  c->MovePoint(graph_->map, graph_->selPoint, posX, posY);
  graph_->InvalidateDirty(c);
}

void CAxisGraphDlg::ApplyAxis(int a) {
  MM_DESIGN* d = font ? font->axis.get() : nullptr;
  if (!d || !graph_ || graph_->curves.empty() || a < 0 || a >= d->axisCount || a >= MM_DESIGN::kMaxAxes) return;
  // A position that was typed but not yet committed is taken over first, so the points copied
  // below include it.
  CommitPosition();
  const GRAPHCURVE* c = graph_->curves[0].get();
  const int n = std::min(c->Count(), int(MM_DESIGN::kMaxMapPairs));
  // The count and the pairs are replaced together, with no more pairs than the table holds. The
  // font is marked as modified even when no point has moved.
  d->mapCount[a] = n;
  for (int i = 0; i < n; ++i) {
    d->designMap[a][i][0] = double(c->Point(i).x);
    d->designMap[a][i][1] = c->Point(i).y * 0.001;
  }
  font->modified = 1;
}

// The range can grow but not shrink. With a graph from 200 to 900, a minimum of 100 widens it
// while 300 changes nothing. The curve's own limit moves along, so that its points may go into the
// new part.
void CAxisGraphDlg::WidenRange(bool max) {
  if (!graph_ || !UpdateData(true)) return;
  GRAPHCURVE* c = graph_->curves.empty() ? nullptr : graph_->curves[0].get();
  // The field is unsigned and the graph's limit signed. Comparing both as int64 keeps a negative
  // limit from turning into a huge unsigned number.
  if (!max && int64(minValue) < graph_->xMin) {
    graph_->xMin = int(minValue);
    if (c) c->xMin = int(minValue);
    graph_->RecalcLayout();
  } else if (max && int64(maxValue) > graph_->xMax) {
    graph_->xMax = int(maxValue);
    if (c) c->xMax = int(maxValue);
    graph_->RecalcLayout();
  }
}

// The graph reports through UM_COMMAND, with the notification in wparam and its argument in
// lparam. A drag refreshes the X and Y fields; a selection also shows or hides them, a negative
// argument meaning that no point is selected.
MsgResult CAxisGraphDlg::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  if (id != UM_COMMAND || !graph_) return 0;
  const int code = int(wparam), arg = int(lparam);
  const GRAPHCURVE* c = graph_->curves.empty() ? nullptr : graph_->curves[0].get();
  auto takeSelected = [&] {
    // The index is tested against the curve as it is now, since a message may come when there is
    // no curve or no selected point.
    if (!c || graph_->selPoint < 0 || graph_->selPoint >= c->Count()) return;
    posX = c->Point(graph_->selPoint).x;
    posY = c->Point(graph_->selPoint).y;
    UpdateData(false);
  };
  if (code == CGraphWnd::kNotifyDragged) {
    takeSelected();
  } else if (code == CGraphWnd::kNotifySelection) {
    pointSelected = arg >= 0 ? 1 : 0;
    ShowPosition(pointSelected);
    if (pointSelected) takeSelected();
  }
  return 0;
}

// Applies the axis on show only. Other axes keep what was last applied to them.
void CAxisGraphDlg::OnOK() {
  if (axis >= 0) ApplyAxis(axis);
  CDialog::OnOK();
}

// ---- X/Y Axis Interpolation ----

CMMInterpolationDlg::CMMInterpolationDlg(QWidget* parent)
    : CDialog((RegisterImageButton(), kInterpolationTemplate), parent) {}

CMMInterpolationDlg::~CMMInterpolationDlg() = default;

// Both scales stay at 0 to 1000 for all axes, so LoadAxis changes only the curve and not the
// range, unlike the Axis Graph dialog.
bool CMMInterpolationDlg::OnInitDialog() {
  graph_ = new CGraphWnd(this);
  SetControlId(graph_, CGraphWnd::kControlId);
  graph_->xMin = graph_->yMin = 0;
  graph_->xMax = graph_->yMax = 1000;
  graph_->xUnit = graph_->yUnit = 100;
  graph_->xLabelDivisor = graph_->yLabelDivisor = 100;
  graph_->flags = CGraphWnd::GF_GRID | CGraphWnd::GF_AXES | CGraphWnd::GF_LABELS | CGraphWnd::GF_MARKERS;
  if (QWidget* placeholder = GetDlgItem(kPlaceholder)) {
    graph_->setGeometry(placeholder->geometry());
    placeholder->hide();
  }
  graph_->show();
  if (design) {
    FillAxisBox(Item<QComboBox>(kAxisBox), design);
    LoadAxis(0);
    if (auto* box = Item<QComboBox>(kAxisBox)) box->setCurrentIndex(design->axisCount > 0 ? 0 : -1);
    axis = 0;
  }
  const bool r = CDialog::OnInitDialog();
  if (auto* box = Item<QComboBox>(kAxisBox))
    connect(box, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
      // The old axis is stored before the new one is loaded, because LoadAxis deletes the curve
      // that holds the edits. Changes thus reach the design on a switch as well as on OK.
      StoreAxis(axis);
      LoadAxis(index);
      axis = index;
    });
  OnClicked(kReset, [this] { ResetLine(); });
  return r;
}

void CMMInterpolationDlg::LoadAxis(int a) {
  if (!graph_) return;
  graph_->Deselect(true);
  graph_->DeleteCurves();
  if (!design || a < 0 || a >= design->axisCount || a >= MM_DESIGN::kMaxAxes || !design->axes[a]) return;
  auto* curve = new GRAPHCURVE(GRAPHCURVE::CF_XMIN | GRAPHCURVE::CF_YMIN | GRAPHCURVE::CF_XMAX |
                                   GRAPHCURVE::CF_YMAX | GRAPHCURVE::CF_ENDS_Y,
                               0, 0, 1000, 1000);
  const EXARRAY<IPOINT>& map = design->axes[a]->map;
  // The points are copied into the curve, so dragging them leaves the axis's map alone until
  // StoreAxis runs. An empty map gives a curve without points.
  for (int i = 0; i < map.count; ++i) curve->Add(map.items[i].x, map.items[i].y);
  graph_->RecalcLayout();
  graph_->AddCurve(curve);
}

void CMMInterpolationDlg::StoreAxis(int a) {
  if (!design || !graph_ || graph_->curves.empty() || a < 0 || a >= design->axisCount || a >= MM_DESIGN::kMaxAxes ||
      !design->axes[a])
    return;
  EXARRAY<IPOINT>& map = design->axes[a]->map;
  // The curve has its own points, so the map can be emptied before they are copied in. A curve
  // without points leaves the map empty.
  map.Clear();
  const GRAPHCURVE* c = graph_->curves[0].get();
  if (c->Count() > 0) map.Append(c->points.items, c->Count());
}

// Writes the straight line, where 500 on X gives 500 on Y, into the axis's map at once and then
// loads it. Points moved on the graph before are lost without being stored.
void CMMInterpolationDlg::ResetLine() {
  if (!design || axis < 0 || axis >= design->axisCount || !design->axes[axis]) return;
  EXARRAY<IPOINT>& map = design->axes[axis]->map;
  map.Clear();
  const IPOINT ends[2] = {IPOINT(0, 0), IPOINT(1000, 1000)};
  map.Append(ends, 2);
  LoadAxis(axis);
}

void CMMInterpolationDlg::OnOK() {
  StoreAxis(axis);
  CDialog::OnOK();
}

// ---- Primary Instances ----

CInstancesDlg::CInstancesDlg() : CDialog((RegisterImageButton(), kInstancesTemplate), nullptr) {}

// Goes from the design position to master weights and from those to the name. The name is also
// what tells two instances apart in Add and UpdateButtons. Without a design it is empty.
QString CInstancesDlg::InstanceName(const double design[4]) const {
  if (!font || !font->axis) return QString();
  WEIGHTVECTOR wv;
  font->axis->GetWeightVector(design, &wv);
  char name[256];
  font->axis->MakeInstanceName(name, sizeof name, nullptr, &wv, " ");
  return QString::fromLatin1(name);
}

bool CInstancesDlg::OnInitDialog() {
  if (auto* list = Item<QListWidget>(kList)) {
    list->clear();
    // The lines are added in the order of the font's instances. Delete and Preview use a row
    // directly as an index into them, so list and array must change together.
    for (int i = 0; font && i < font->instances.count; ++i) list->addItem(InstanceName(font->instances.items[i].position));
    // A selection, not only a current row (the list may make one current
    // by itself).
    connect(list, &QListWidget::itemSelectionChanged, this, [this] {
      UpdateData(true);
      UpdateButtons();
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { Preview(); });
  }
  const bool r = CDialog::OnInitDialog();
  OnClicked(kAdd, [this] { Add(); });
  OnClicked(kDelete, [this] { Delete(); });
  OnClicked(kDeleteAll, [this] { DeleteAll(); });
  OnClicked(kPreview, [this] { Preview(); });
  UpdateButtons();
  return r;
}

void CInstancesDlg::DoDataExchange(CDataExchange* dx) { DDX_LBIndex(dx, kList, selection); }

void CInstancesDlg::UpdateButtons() {
  auto enable = [this](int id, bool on) {
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
  };
  auto* list = Item<QListWidget>(kList);
  const bool any = font && font->instances.count > 0;
  bool listed = false;
  if (font && list) {
    // The current position counts as present when an instance has the same name in any case, and
    // Add is then disabled.
    const QString name = InstanceName(current);
    for (int i = 0; i < list->count() && !listed; ++i)
      listed = list->item(i)->text().compare(name, Qt::CaseInsensitive) == 0;
  }
  const bool selected = list && list->currentRow() >= 0 && list->currentItem() && list->currentItem()->isSelected();
  enable(kAdd, font && !listed);
  enable(kDelete, font && selected && any);
  enable(kPreview, font && selected && any);
  enable(kDeleteAll, font && any);
}

void CInstancesDlg::Add() {
  auto* list = Item<QListWidget>(kList);
  if (!font || !list) return;
  const QString name = InstanceName(current);
  // The test of UpdateButtons is made again, because the button's state may be older than current.
  // Two positions that give the same name count as duplicates, even if their numbers differ.
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) return;
  FONTINSTANCE inst;
  std::copy(current, current + 4, inst.position);
  font->instances.Append(&inst, 1);
  font->modified = 1;
  list->addItem(name);
  UpdateButtons();
}

void CInstancesDlg::Delete() {
  auto* list = Item<QListWidget>(kList);
  if (!font || !list) return;
  // Reads the selected row anew, and the test below turns away both no selection and a row beyond
  // the instances.
  UpdateData(true);
  const int s = selection;
  if (s < 0 || s >= font->instances.count) return;
  {
    // The list and the array are out of step between the next lines. A selection signal would read
    // the row at that moment, so it is blocked.
    QSignalBlocker block(list);
    // takeItem hands the item over to the caller, which has to delete it.
    delete list->takeItem(s);
    font->instances.RemoveAt(s, 1, false);
    font->modified = 1;
    // The same row stays selected and now holds the following instance. Of three instances,
    // deleting row 1 keeps 1; deleting row 2 leaves a count of 2, which is past the last line, so
    // the selection becomes -1.
    selection = std::min(selection, int(font->instances.count));
    // Past the last line nothing stays selected.
    if (selection >= list->count()) selection = -1;
    list->setCurrentRow(selection);
    if (selection < 0) list->clearSelection();
  }
  UpdateButtons();
}

void CInstancesDlg::DeleteAll() {
  auto* list = Item<QListWidget>(kList);
  if (!font || !list) return;
  font->instances.RemoveAt(0, font->instances.count, false);
  font->modified = 1;
  // The signals are blocked while the list is emptied, so the handler does not run: the selection
  // is reset and the buttons are updated by hand.
  selection = -1;
  {
    QSignalBlocker block(list);
    list->clear();
  }
  UpdateButtons();
}

// The owner gets only the row, as an index into the font's instances. SendMessage returns after
// the owner has handled it, so the index still fits when it is used there.
void CInstancesDlg::Preview() {
  UpdateData(true);
  if (!font || !owner || selection < 0 || selection >= font->instances.count) return;
  win::SendMessage(owner, UM_PANELSTATE, WParam(kPreviewNotice), LParam(selection));
}

// The panel is hidden, not ended, so it keeps its list and selection for the next time it is
// shown.
void CInstancesDlg::OnCancel() { hide(); }

// ---- master choice ----

int& CMaskMasterDlg::NoInsertPoints() {
  // The static value outlives the dialog, so the check box comes up as the user last left it while
  // the program runs.
  static int value = 0;
  return value;
}

CMaskMasterDlg::CMaskMasterDlg(QWidget* parent, int templateId)
    : CDialog(MaskMasterTemplate(templateId == kExpandMaster ? kExpandMaster : kMaskToMaster), parent) {
  // Any id other than kExpandMaster builds the Mask to Master dialog. The check box applies to
  // that one only and is hidden here.
  if (templateId == kExpandMaster)
    if (QWidget* w = GetDlgItem(kNoInsertPoints)) w->hide();
}

bool CMaskMasterDlg::OnInitDialog() {
  auto* box = Item<QComboBox>(kMasterBox);
  if (box) {
    QSignalBlocker block(box);
    box->clear();
    // The rows follow the master order, so a row is the master's index. A font with one master, or
    // without a design, gets a single fixed line and a disabled box.
    if (font && font->Masters() > 1 && font->axis) {
      for (int m = 0; m < font->Masters(); ++m) box->addItem(QString::fromLatin1(font->axis->masters[m].name));
      box->setEnabled(true);
    } else {
      box->addItem(QStringLiteral("Single master"));
      box->setEnabled(false);
    }
    box->setCurrentIndex(0);
  }
  preview_ = new CFontPreview(this);
  preview_->thinFrame = 1;
  if (QWidget* frame = GetDlgItem(kPreviewFrame)) {
    preview_->setGeometry(frame->geometry());
    frame->hide();
  }
  // The preview takes over the frame's id. This comes after the frame has been looked up by that
  // id, so the search above cannot find the preview instead.
  SetControlId(preview_, kPreviewFrame);
  preview_->SetText("ABCabc123");
  preview_->SetFont(font);
  preview_->show();
  master = 0;
  const bool r = CDialog::OnInitDialog();
  // Connected after the base class has filled the controls, so the first setting of the box does
  // not go through OnMasterChanged.
  if (box) connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { OnMasterChanged(); });
  return r;
}

void CMaskMasterDlg::OnMasterChanged() {
  auto* box = Item<QComboBox>(kMasterBox);
  if (!font || !box) return;
  master = box->currentIndex();
  if (master < 0 || master >= font->Masters() || !preview_) return;
  // The whole weight goes to the chosen master, so the preview shows that master alone and not a
  // blend. With four masters, row 2 puts all the weight on master 2.
  WEIGHTVECTOR wv;
  wv.Init(font->Masters());
  wv.SelectMaster(master);
  preview_->SetWeightVector(&wv);
  preview_->Redraw();
}

void CMaskMasterDlg::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kMasterBox, master);
  // The hidden box of Expand Master is left out, so that dialog does not change the remembered
  // choice.
  if (TemplateId() == kMaskToMaster) DDX_Check(dx, kNoInsertPoints, NoInsertPoints());
  // A box without a selected row gives -1, which becomes the first master, so the caller gets an
  // index it can use.
  if (master < 0) master = 0;
}
