/*
 * Edits a multiple master font's default weight vector as one design coordinate per axis. Scroll
 * bars, fields, the panel button and instance messages all change the DESIGNVECTOR record first,
 * and ShowPosition then brings the controls, the preview and the instances dialog in line with it.
 * The record keeps exact positions beside the whole numbers the controls show. Store converts the
 * position back to weights only if something changed it after loading.
 */
#include "dialogs/fontinfo/vectorpage.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "dialogs/mmdialogs.h"
#include "model/designspace.h"
#include "model/font.h"
#include "ui/desktop/messaging.h"
#include "ui/previewctrl.h"
#include "ui/strings.h"

using namespace win32;

namespace fontinfo {

void DESIGNVECTOR::Load(const FONT* font) {
  axes = 0;
  changed = false;
  if (!font || !font->axis) return;
  const MM_DESIGN& d = *font->axis;
  axes = std::clamp<int>(d.axisCount, 0, kMaxAxes);
  double design[kMaxAxes] = {};
  d.GetDesignVector(&font->info.weight_vector, design);
  for (int a = 0; a < axes; a++) {
    names[a] = d.axes[a] ? d.axes[a]->name : "";
    first[a] = int(d.NormToDesign(a, 0.0));
    last[a] = int(d.NormToDesign(a, 1.0));
    // An axis may run downwards in design units; std::clamp and the scroll bar range both need the
    // lower end first.
    if (first[a] > last[a]) std::swap(first[a], last[a]);
    values[a] = first[a];
  }
  // Coordinates past the font's last axis are zeroed.
  for (int a = axes; a < kMaxAxes; a++) design[a] = 0;
  SetPosition(design);
  // SetPosition has just raised the flag. Without this reset, merely loading a font would make
  // Store rewrite its weight vector from converted coordinates.
  changed = false;
}

void DESIGNVECTOR::Store(FONT* font) const {
  if (!font || !font->axis || !changed) return;
  double design[kMaxAxes] = {};
  for (int a = 0; a < axes; a++) design[a] = position[a];
  font->axis->GetWeightVector(design, &font->info.weight_vector);
}

// The exact value goes to position and the truncated one to values: 350.7 is kept as 350.7 and
// shown as 350. Nothing is clamped to the axis ends here, unlike in SetValue.
void DESIGNVECTOR::SetPosition(const double design[kMaxAxes]) {
  for (int a = 0; a < kMaxAxes; a++) {
    position[a] = a < axes ? design[a] : 0.0;
    // The sliders show whole design values.
    if (a < axes) values[a] = int(std::trunc(design[a]));
  }
  changed = true;
}

void DESIGNVECTOR::SetValue(int a, int value) {
  if (a < 0 || a >= axes) return;
  value = std::clamp(value, first[a], last[a]);
  // An unchanged whole number must not touch position: with 350.7 held and 350 shown, reading the
  // field back would otherwise drop the fraction and mark the record as changed.
  if (value == values[a]) return;
  values[a] = value;
  position[a] = value;
  changed = true;
}

// The index comes from a message, so it is checked here; on false the position is as it was.
bool DESIGNVECTOR::ShowInstance(const FONT* font, intptr_t k) {
  if (!font || k < 0 || k >= font->instances.count) return false;
  SetPosition(font->instances.items[k].position);
  return true;
}

}  // namespace fontinfo

// The three tables run in parallel: index a is the label, scroll bar and field of axis a.
const int CTTO_Vector::kLabelIds[4] = {1337, 1338, 1339, 1340};
const int CTTO_Vector::kScrollIds[4] = {1327, 1330, 1332, 1334};
const int CTTO_Vector::kFieldIds[4] = {1328, 1331, 1333, 1335};

namespace {

DialogTemplate VectorTemplate() {
  using P = CTTO_Vector;
  std::vector<DialogItem> items = {
      {P::kPreviewId, "STATIC", 4, 4, 264, 60, "", SS_BLACKFRAME},
  };
  for (int a = 0; a < 4; a++) {
    // Rows are 20 units apart, at 74, 94, 114 and 134; the last field ends at 146, above the
    // buttons at 160.
    const int y = 74 + 20 * a;
    items.push_back({P::kLabelIds[a], "STATIC", 4, y + 2, 60, 8, "", WS_DISABLED});
    items.push_back({P::kScrollIds[a], "SCROLLBAR", 66, y, 150, 11, "", WS_DISABLED | WS_TABSTOP});
    items.push_back({P::kFieldIds[a], "EDIT", 222, y, 46, 12, "",
                     ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED});
  }
  items.push_back({P::kFromPanelId, "BUTTON", 4, 160, 160, 14, "Get position from the Vector panel",
                   WS_TABSTOP});
  items.push_back({P::kInstancesId, "BUTTON", 168, 160, 100, 14, "Primary Instances", WS_TABSTOP});
  return PageTemplate(P::kTemplateId, "Default WeightVector (Multiple Master fonts only)",
                      std::move(items));
}

}  // namespace

CTTO_Vector::CTTO_Vector(QWidget* dialog) : CTTO_RecordPage(VectorTemplate(), dialog) {}

bool CTTO_Vector::OnInitDialog() {
  QWidget* frame = GetDlgItem(kPreviewId);
  preview_ = new CFontPreview(this);
  preview_->setGeometry(frame->geometry());
  frame->hide();
  // The placeholder gives up its id before the preview takes it, so that a lookup of kPreviewId
  // finds the preview.
  SetControlId(frame, -1);
  SetControlId(preview_, kPreviewId);
  preview_->show();
  preview_->SetText(LoadResString(IDS_DESIGN_SAMPLE).c_str());
  for (int a = 0; a < 4; a++) {
    // The rows show only for the font's axes.
    for (int id : {kLabelIds[a], kScrollIds[a], kFieldIds[a]}) GetDlgItem(id)->hide();
    if (auto* bar = Item<QScrollBar>(kScrollIds[a])) {
      bar->setSingleStep(1);
      bar->setPageStep(fontinfo::DESIGNVECTOR::kPageStep);
      // valueChanged also fires when the code itself sets a value or range, hence the filling_
      // test. The fields use textEdited, which reports only the user's typing and needs no such
      // test.
      connect(bar, &QScrollBar::valueChanged, this, [this, a](int v) {
        if (!filling_) OnScrolled(a, v);
      });
    }
    connect(Item<QLineEdit>(kFieldIds[a]), &QLineEdit::textEdited, this,
            [this, a] { OnFieldEdited(a); });
  }
  OnClicked(kFromPanelId, [this] { OnFromPanel(); });
  OnClicked(kInstancesId, [this] { ShowInstances(); });
  return CTTO_Core::OnInitDialog();
}

// Defined where CInstancesDlg is a complete type, as unique_ptr needs to delete it.
CTTO_Vector::~CTTO_Vector() = default;

void CTTO_Vector::ShowInstances() {
  // The font, owner and current position are handed over before Create. Later openings reuse the
  // dialog, whose position ShowPosition has kept up to date meanwhile.
  if (!instances_) {
    // A modeless child of the page, kept while the page lives.
    instances_ = std::make_unique<CInstancesDlg>();
    instances_->setParent(this, Qt::Tool);
    instances_->font = font;
    instances_->owner = this;
    std::copy(data.position, data.position + 4, instances_->current);
    instances_->Create();
  }
  instances_->show();
  instances_->raise();
  instances_->UpdateButtons();
}

void CTTO_Vector::LoadFromFont() {
  if (preview_) preview_->SetFont(font);
  data.Load(font);
  // Without a preview the controls have not been set up yet, so only the record is loaded.
  if (!preview_) return;
  ShowAxes();
  ShowPosition();
}

void CTTO_Vector::ShowAxes() {
  // A new range can push a bar's old value to its end and emit valueChanged; the flag keeps that
  // from reaching the record as a user's move.
  filling_ = true;
  for (int a = 0; a < 4; a++) {
    const bool shown = a < data.axes;
    for (int id : {kLabelIds[a], kScrollIds[a], kFieldIds[a]}) {
      GetDlgItem(id)->setVisible(shown);
      GetDlgItem(id)->setEnabled(shown);
    }
    if (!shown) continue;
    SetDlgItemText(kLabelIds[a], QString::fromLatin1(data.names[a].c_str()));
    Item<QScrollBar>(kScrollIds[a])->setRange(data.first[a], data.last[a]);
  }
  filling_ = false;
}

void CTTO_Vector::ShowPosition() {
  filling_ = true;
  for (int a = 0; a < data.axes; a++) {
    Item<QScrollBar>(kScrollIds[a])->setValue(data.values[a]);
    // The field being typed in is left alone. On an axis from 200 to 900, typing the 3 of 350 sets
    // the record to 200, and writing that back would spoil the entry.
    if (!Item<QLineEdit>(kFieldIds[a])->hasFocus())
      SetDlgItemText(kFieldIds[a], QString::number(data.values[a]));
  }
  filling_ = false;
  if (preview_) {
    preview_->SetDesignVector(data.position);
    preview_->Redraw();
  }
  // The instances dialog adds the position the page shows.
  if (instances_) {
    std::copy(data.position, data.position + 4, instances_->current);
    instances_->UpdateButtons();
  }
}

void CTTO_Vector::DoDataExchange(CDataExchange* dx) {
  for (int a = 0; a < data.axes; a++) {
    int32 v = data.values[a];
    DDX_Text(dx, kFieldIds[a], v);
    // Saving goes through SetValue, so typed numbers are clamped and unchanged ones keep their
    // fraction.
    if (dx->saveAndValidate) data.SetValue(a, v);
  }
  if (!dx->saveAndValidate) ShowPosition();
}

void CTTO_Vector::OnScrolled(int axis, int value) {
  data.SetValue(axis, value);
  ShowPosition();
}

void CTTO_Vector::OnFieldEdited(int axis) {
  bool ok = false;
  const int v = GetDlgItemText(kFieldIds[axis]).trimmed().toInt(&ok);
  // An empty or half-typed entry such as "-" is no number yet; the last position stands.
  if (!ok) return;
  data.SetValue(axis, v);
  ShowPosition();
}

void CTTO_Vector::OnFromPanel() {
  double design[4] = {};
  // The main window fills the array through the pointer; a zero answer leaves the page as it was.
  if (!SendToMainWindow(UM_QUERY, QUERY_DESIGNPOSITION, PtrParam(design))) return;
  data.SetPosition(design);
  ShowPosition();
}

MsgResult CTTO_Vector::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  if (id != UM_PANELSTATE || wparam != WParam(kShowInstance)) return 0;
  if (data.ShowInstance(font, intptr_t(lparam))) ShowPosition();
  // The message counts as handled even when the instance index was out of range and nothing moved.
  return 1;
}
