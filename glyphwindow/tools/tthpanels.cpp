/*
 * Builds the panels of the TrueType hinting tool from dialog templates: an options panel with a
 * raster preview, and a list of hinting commands with a small property panel for the selected one.
 * A user action first copies the controls into the panel's public fields and then sends a command
 * id to the owner, so the owner can read those fields while it handles the command. Property
 * panels hold a copy of a command's parameters; Apply converts them back, writes them into the
 * interpreter's command and reports the edit. Fields that an init or fill step reads, such as the
 * interpreter, the font and the owner, have to be set before it runs.
 */
#include "glyphwindow/tools/tthpanels.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "dialogs/tthstemsdlg.h"
#include "hinting/tthinterp.h"
#include "model/font.h"
#include "platform/messages.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/gdi.h"
#include "ui/miniframe.h"

namespace {
using namespace win32;

// WS_GROUP marks where a radio group starts. The three ids given to DDX_Radio below (kStemAuto,
// kRound0, kMag0) are the ones with this style, and the exchanged value counts from that button.
constexpr uint32 kRadioFirst = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
constexpr uint32 kRadio = BS_AUTORADIOBUTTON;
constexpr uint32 kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr uint32 kNumber = ES_AUTOHSCROLL | WS_TABSTOP;

// Coordinates are dialog units. Labels and group boxes have the id -1 because no code looks them
// up. The size box is CBS_DROPDOWN, so a size missing from its list can be typed. The order of the
// radios within a group is the meaning of the stored number, so moving one changes what a saved
// value selects.
const DialogTemplate kOptionsTemplate = {
    CTTH_Options::kTemplateId, "", 140, 206, {
        {-1, "STATIC", 4, 6, 50, 8, "Current PPM:", 0},
        {CTTH_Options::kSize, "COMBOBOX", 56, 4, 80, 120,
         "4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n21\n22\n23\n24\n26\n28\n30\n32\n36\n42\n48",
         CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
        {-1, "BUTTON", 4, 20, 132, 40, "Stem", BS_GROUPBOX},
        {CTTH_Options::kStemAuto, "BUTTON", 10, 30, 56, 10, "Automatic", kRadioFirst},
        {CTTH_Options::kStemNone, "BUTTON", 72, 30, 50, 10, "None", kRadio},
        {CTTH_Options::kStemListed, "BUTTON", 10, 44, 10, 10, "", kRadio},
        {CTTH_Options::kStemList, "COMBOBOX", 22, 42, 110, 100, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {-1, "BUTTON", 4, 62, 132, 40, "Rounding", BS_GROUPBOX},
        {CTTH_Options::kRound0, "BUTTON", 10, 72, 38, 10, "Edge", kRadioFirst},
        {CTTH_Options::kRound1, "BUTTON", 50, 72, 40, 10, "Down", kRadio},
        {CTTH_Options::kRound2, "BUTTON", 92, 72, 40, 10, "Up", kRadio},
        {CTTH_Options::kRound3, "BUTTON", 10, 86, 40, 10, "Center ", kRadio},
        {CTTH_Options::kRound4, "BUTTON", 50, 86, 44, 10, "Double ", kRadio},
        {CTTH_Options::kRoundDestination, "BUTTON", 4, 106, 132, 10, "Round destination", kCheck},
        {CTTH_Options::kRoundDistance, "BUTTON", 4, 118, 132, 10, "Round distance", kCheck},
        {-1, "STATIC", 4, 134, 64, 8, "Delta PPM range:", 0},
        {CTTH_Options::kDeltaFrom, "EDIT", 72, 132, 30, 12, "", kNumber},
        {CTTH_Options::kDeltaTo, "EDIT", 106, 132, 30, 12, "", kNumber},
        {-1, "STATIC", 4, 150, 46, 8, "Delta offset:", 0},
        {CTTH_Options::kDeltaText, "STATIC", 52, 150, 20, 8, "0", 0},
        {CTTH_Options::kStemsOptions, "BUTTON", 76, 147, 60, 13, "Stems Options", WS_TABSTOP},
        {CDeltaControl::kControlId, "CDeltaControl", 4, 162, 132, 24, "", 0},
        {CTTH_Options::kMag0, "BUTTON", 4, 190, 26, 10, "1x", kRadioFirst},
        {CTTH_Options::kMag1, "BUTTON", 31, 190, 26, 10, "2x", kRadio},
        {CTTH_Options::kMag2, "BUTTON", 58, 190, 26, 10, "3x", kRadio},
        {CTTH_Options::kMag3, "BUTTON", 85, 190, 26, 10, "4x", kRadio},
        {CTTH_Options::kMag4, "BUTTON", 112, 190, 26, 10, "6x", kRadio},
    }};

// The property panels: child dialogs without caption.
const char* const kSingleAlign =
    "Do not align\nClosest boundary\nLeft/bottom\nRight/top\nCenter or pixel\nDouble grid";
// The order of both align lists is the parameter's encoding. This one is stored as its index, so
// "Left/bottom edge" is 1. kSingleAlign has "Do not align" in front, which stands for -1, so its
// "Left/bottom" has index 2 and is also stored as 1.
const char* const kPointAlign = "Closest pixel edge\nLeft/bottom edge\nRight/top edge\nCenter or pixel\nDouble grid";
constexpr uint32 kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// The property templates are all 112 by 42 units, the size of kPlaceholder in kProgramTemplate,
// whose place they take. They reuse the same control ids, which lets one panel class serve them
// all.
const DialogTemplate kAlignZoneDlg = {CTTH_Program::kAlignZoneTemplate, "", 112, 42, {
    {-1, "STATIC", 2, 4, 24, 8, "Point:", 0},
    {CTTH_Program::kPoint, "EDIT", 28, 2, 30, 12, "", kNumber},
}};
const DialogTemplate kSingleLinkDlg = {CTTH_Program::kSingleLinkTemplate, "", 112, 42, {
    {-1, "STATIC", 2, 4, 22, 8, "From:", 0},
    {CTTH_Program::kFrom, "EDIT", 26, 2, 30, 12, "", kNumber},
    {-1, "STATIC", 60, 4, 16, 8, "To:", 0},
    {CTTH_Program::kTo, "EDIT", 78, 2, 30, 12, "", kNumber},
    {-1, "STATIC", 2, 17, 22, 8, "Stem:", 0},
    {CTTH_Program::kStem, "COMBOBOX", 26, 15, 82, 100, "", kList},
    {-1, "STATIC", 2, 30, 22, 8, "Align:", 0},
    {CTTH_Program::kAlign, "COMBOBOX", 26, 28, 82, 100, kSingleAlign, kList},
}};
const DialogTemplate kDoubleLinkDlg = {CTTH_Program::kDoubleLinkTemplate, "", 112, 42, {
    {-1, "STATIC", 2, 4, 22, 8, "From:", 0},
    {CTTH_Program::kFrom, "EDIT", 26, 2, 30, 12, "", kNumber},
    {-1, "STATIC", 60, 4, 16, 8, "To:", 0},
    {CTTH_Program::kTo, "EDIT", 78, 2, 30, 12, "", kNumber},
    {-1, "STATIC", 2, 17, 22, 8, "Stem:", 0},
    {CTTH_Program::kStem, "COMBOBOX", 26, 15, 82, 100, "", kList},
}};
const DialogTemplate kAlignDlg = {CTTH_Program::kAlignTemplate, "", 112, 42, {
    {-1, "STATIC", 2, 4, 24, 8, "Point:", 0},
    {CTTH_Program::kPoint, "EDIT", 28, 2, 30, 12, "", kNumber},
    {-1, "STATIC", 2, 17, 24, 8, "Align:", 0},
    {CTTH_Program::kAlign, "COMBOBOX", 28, 15, 80, 100, kPointAlign, kList},
}};
const DialogTemplate kInterpolateDlg = {CTTH_Program::kInterpolateTemplate, "", 112, 42, {
    {-1, "STATIC", 2, 4, 24, 8, "Point:", 0},
    {CTTH_Program::kPoint, "EDIT", 28, 2, 30, 12, "", kNumber},
    {-1, "STATIC", 2, 17, 22, 8, "From:", 0},
    {CTTH_Program::kFrom, "EDIT", 26, 15, 30, 12, "", kNumber},
    {-1, "STATIC", 60, 17, 16, 8, "To:", 0},
    {CTTH_Program::kTo, "EDIT", 78, 15, 30, 12, "", kNumber},
    {-1, "STATIC", 2, 30, 22, 8, "Align:", 0},
    {CTTH_Program::kAlign, "COMBOBOX", 26, 28, 82, 100, kSingleAlign, kList},
}};
// From and To hold the ends of the range here, not point numbers. The kDeltaStatic item just
// reserves the rectangle where ShowPanel puts a CDeltaControl.
const DialogTemplate kDeltaDlg = {CTTH_Program::kDeltaTemplate, "", 112, 42, {
    {-1, "STATIC", 2, 4, 24, 8, "Point:", 0},
    {CTTH_Program::kPoint, "EDIT", 28, 2, 30, 12, "", kNumber},
    {-1, "STATIC", 2, 17, 24, 8, "Range:", 0},
    {CTTH_Program::kFrom, "EDIT", 28, 15, 30, 12, "", kNumber},
    {-1, "STATIC", 62, 17, 10, 8, "->", 0},
    {CTTH_Program::kTo, "EDIT", 74, 15, 30, 12, "", kNumber},
    {-1, "STATIC", 2, 31, 24, 8, "Offset:", 0},
    {CTTH_Program::kDeltaStatic, "STATIC", 28, 28, 82, 14, "", 0},
}};

// The group box, the placeholder and Apply form the lower part that "More" opens. These positions
// are the starting layout; resizeEvent moves the items afterwards.
const DialogTemplate kProgramTemplate = {
    CTTH_Program::kTemplateId, "", 160, 188, {
        {-1, "STATIC", 4, 4, 60, 8, "Instructions:", 0},
        {CTTH_Program::kList, "LISTBOX", 4, 14, 152, 100, "", WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {CTTH_Program::kDel, "BUTTON", 4, 118, 34, 14, "Del", WS_TABSTOP},
        {CTTH_Program::kReset, "BUTTON", 42, 118, 34, 14, "Reset", WS_TABSTOP},
        {IDCANCEL, "BUTTON", 80, 118, 34, 14, "Close", WS_TABSTOP},
        {CTTH_Program::kMore, "BUTTON", 118, 118, 38, 14, "More >>", WS_TABSTOP},
        {CTTH_Program::kArea, "BUTTON", 4, 134, 152, 50, "", BS_GROUPBOX},
        {CTTH_Program::kPlaceholder, "STATIC", 7, 139, 112, 42, "", 0},
        {CTTH_Program::kApply, "BUTTON", 121, 166, 33, 14, "Apply", WS_TABSTOP},
    }};

// Runs during static initialisation, so the class name "CDeltaControl" in the options template is
// known before a panel is built from it.
const bool kRegistered = [] {
  RegisterDialogClass("CDeltaControl",
                      [](const DialogItem&, QWidget* parent) -> QWidget* { return new CDeltaControl(parent); });
  return true;
}();


}  // namespace

// The handler runs before this returns, so callers can set a field or flag for it and clear that
// afterwards. Without an owner the command is dropped.
void SendPanelCommand(QWidget* owner, int id) {
  if (owner) CommandRegistry::Instance().DispatchSafely(id, owner);
}

// The x direction uses the vertical stems and y the horizontal ones. A missing font or an index
// outside the list gives an empty string.
QString StemLabel(const FONT* font, bool x, int i) {
  if (!font) return {};
  const EXARRAY<TTINFO_STEMRECORD>& list = x ? font->ttinfo.vstem_data : font->ttinfo.hstem_data;
  if (i < 0 || i >= list.count) return {};
  const TTINFO_STEMRECORD& s = list.items[i];
  char name[80];
  // A stem without a name is shown by its axis and width, for example "X: 80"; the uint16
  // conversion prints the width as an unsigned number.
  if (s.name[0])
    std::snprintf(name, sizeof name, "%s", s.name);
  else
    std::snprintf(name, sizeof name, x ? "X: %d" : "Y: %d", int(uint16(s.width)));
  return AnsiToQString(name);
}

// Adds one item per stem in list order, even when a label is empty, so a combo index less the
// items added earlier is the stem index.
void AddStemNames(QComboBox* box, const FONT* font, bool x) {
  if (!box || !font) return;
  const int n = x ? font->ttinfo.vstem_data.count : font->ttinfo.hstem_data.count;
  for (int i = 0; i < n; i++) box->addItem(StemLabel(font, x, i));
}

// Draws on the outermost pixels inside the widget, so it has to come after the contents. The light
// lines are drawn last and therefore own the corners they share with the dark ones.
void DrawSunkenFrame(QPainter* p, const QWidget* w) {
  const int r = w->width() - 1, b = w->height() - 1;
  p->setBrush(Qt::NoBrush);
  p->setPen(w->palette().color(QPalette::Dark));
  p->drawLine(0, 0, r, 0);
  p->drawLine(0, 0, 0, b);
  p->setPen(w->palette().color(QPalette::Light));
  p->drawLine(0, b, r, b);
  p->drawLine(r, 0, r, b);
}

// The queued counterpart of SendPanelCommand, for commands whose handler may delete the panel that
// sends them.
void PostPanelCommand(QWidget* owner, int id) { CommandRegistry::Instance().PostDispatch(id, owner); }

// ---------------------------------------------------------------------------
// Delta picker

CDeltaControl::CDeltaControl(QWidget* parent) : QWidget(parent) {
  (void)kRegistered;
  SetControlId(this, kControlId);
}

// Sends no command, so setting the value from code does not come back as a user change.
void CDeltaControl::SetValue(int value) {
  value_ = std::clamp(value, -8, 8);
  update();
}

// The strip has 17 cells for -8 to 8. With cells 10 pixels wide, x = 35 gives 3 - 8 = -5 and x =
// 85 gives 0. The clamp covers positions left and right of the control, which occur while the
// mouse is grabbed.
int CDeltaControl::ValueAt(int x) const { return std::clamp(x / CellWidth() - 8, -8, 8); }

void CDeltaControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor face = palette().color(QPalette::Button);
  p.fillRect(rect(), face);
  const int w = CellWidth();
  // The lowest 10 pixels stay free for the numbers and for the black bar under a marked cell.
  const int bottom = height() - 10;
  QFont f = font();
  f.setPixelSize(8);
  p.setFont(f);
  for (int i = -8; i <= 8; i++) {
    // The zero cell is left blank but can still be clicked, which sets the value back to 0.
    if (i == 0) continue;
    const QRect cell(w * (i + 8), 0, w, std::max(1, bottom));
    // The marking runs from the middle to the value: -3 turns the cells -3 to -1 red, and 3 turns
    // 1 to 3 blue.
    const bool red = value_ < 0 && value_ <= i && i < 0;
    const bool blue = value_ > 0 && 0 < i && i <= value_;
    p.fillRect(cell, red ? QColor(255, 0, 0) : blue ? QColor(0, 0, 255) : face);
    // Bottom and right edges dark, top and left light (or white when marked).
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
    p.setPen((red || blue) ? QColor(255, 255, 255) : palette().color(QPalette::Light));
    p.drawLine(cell.left(), cell.top(), cell.right(), cell.top());
    p.drawLine(cell.left(), cell.top(), cell.left(), cell.bottom());
    if (red || blue) p.fillRect(QRect(cell.left(), cell.bottom() + 1, w, 2), Qt::black);
    p.setPen(Qt::black);
    const QString number = QString::number(std::abs(i));
    const int tw = p.fontMetrics().horizontalAdvance(number);
    p.drawText(cell.left() + (w - tw) / 2 + 1, height() - 1, number);
  }
}

// Sends the command to the parent when the value really changes, so moving within one cell stays
// silent. The new value is stored first because the handler reads it through Value().
void CDeltaControl::Track(QPoint at) {
  // Far above or below the control the value stays.
  if (at.y() < -8 || at.y() > height() + 8) return;
  const int v = ValueAt(at.x());
  if (v == value_) return;
  value_ = v;
  update();
  SendPanelCommand(parentWidget(), ID_TTH_DELTA_CHANGED);
}

// The grab keeps the moves coming after the pointer leaves the control. The press itself already
// goes through Track, so a plain click picks a cell.
void CDeltaControl::mousePressEvent(QMouseEvent* event) {
  tracking_ = true;
  before_ = value_;
  grabMouse();
  Track(event->position().toPoint());
}

void CDeltaControl::mouseMoveEvent(QMouseEvent* event) {
  if (tracking_) Track(event->position().toPoint());
}

// The test pairs each release of the grab with a press that took it.
void CDeltaControl::mouseReleaseEvent(QMouseEvent*) {
  if (!tracking_) return;
  tracking_ = false;
  releaseMouse();
}

// ---------------------------------------------------------------------------
// Raster preview

CTTH_PreviewWnd::CTTH_PreviewWnd(QWidget* parent) : QWidget(parent) { SetControlId(this, kControlId); }

// Index 4 means six times, not five, so an index must go through this table before it is used as a
// scale.
int CTTH_PreviewWnd::Factor(int index) {
  static const int kFactors[5] = {1, 2, 3, 4, 6};
  return kFactors[std::clamp(index, 0, 4)];
}

// Takes a one-bit image whose rows run from bottom to top and whose set bits are ink. The pixels
// are copied, so the caller's buffer is not needed afterwards. Empty or invalid input clears the
// preview.
void CTTH_PreviewWnd::SetBitmap(int width, int height, int stride, const uint8* rows, int black) {
  black_ = black;
  if (width <= 0 || height <= 0 || !rows || stride <= 0) {
    bitmap_ = QImage();
  } else {
    bitmap_ = QImage(width, height, QImage::Format_Mono);
    bitmap_.setColor(0, qRgb(255, 255, 255));
    bitmap_.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < height; y++) {
      const uint8* src = rows + size_t(height - 1 - y) * size_t(stride);
      // The two row lengths can differ because QImage pads its lines to 4 bytes. The smaller one
      // is copied, so neither buffer is overrun: for a width of 10 and a source stride of 2, two
      // of the four bytes are filled.
      std::memcpy(bitmap_.scanLine(y), src, size_t(std::min(stride, int(bitmap_.bytesPerLine()))));
    }
  }
  update();
}

void CTTH_PreviewWnd::SetMagnification(int index) {
  magnification_ = std::clamp(index, 0, 4);
  update();
}

void CTTH_PreviewWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (!bitmap_.isNull()) {
    const int m = Factor(magnification_);
    // The colour of the ink is changed on a copy, grey when black_ is zero, so bitmap_ keeps its
    // own colour table.
    QImage shown = bitmap_.copy();
    shown.setColor(1, black_ ? qRgb(0, 0, 0) : qRgb(0x80, 0x80, 0x80));
    const int w = m * shown.width(), h = m * shown.height();
    // Centres the enlarged image: 20 pixels at index 2 become 60, which start at x = 20 in a
    // widget 100 wide. An image larger than the widget gets a negative start and is cut on both
    // sides.
    p.drawImage(QRect((width() - w) / 2, (height() - h) / 2, w, h), shown);
  }
  DrawSunkenFrame(&p, this);
}

// ---------------------------------------------------------------------------
// Options panel

CTTH_Options::CTTH_Options(QWidget* parent) : CPanelDlg(kOptionsTemplate, parent) {
  delta_ = dynamic_cast<CDeltaControl*>(GetDlgItem(CDeltaControl::kControlId));
  // The raster preview fills the panel below the magnification radios.
  preview_ = new CTTH_PreviewWnd(this);
  // The magnification radios end at 200 units, so the preview starts at 202. It reaches below the
  // template's height of 206, which is why the panel is then resized to end 4 units under it and
  // fixed at that height.
  const QRect r = MapDialogRect(4, 202, 132, 96);
  preview_->setGeometry(r);
  resize(width(), r.bottom() + MapDialogRect(0, 4, 0, 0).y());
  setFixedHeight(height());
}

bool CTTH_Options::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  auto* size = Item<QComboBox>(kSize);
  if (size) {
    // The signals activated and textEdited come from the user, not from values set by code, so
    // filling the controls does not send a size command back to the owner.
    connect(size, &QComboBox::activated, this, [this, size](int index) {
      // A picked item gives only its own text.
      sizeText = size->itemText(index);
      // While this is set, nothing is read from the controls, so the picked text stays in sizeText
      // during the whole command. It can be cleared right after Send because the command has been
      // handled by then.
      listPicked_ = true;
      Send(ID_TTH_SIZE_CHANGED);
      listPicked_ = false;
    });
    if (QLineEdit* e = size->lineEdit())
      connect(e, &QLineEdit::textEdited, this, [this] { Send(ID_TTH_SIZE_CHANGED); });
  }
  for (int id : {kRound0, kRound1, kRound2, kRound3, kRound4, kRoundDestination, kRoundDistance})
    OnClicked(id, [this] { Send(ID_TTH_ROUNDING_CHANGED); });
  for (int id : {kStemAuto, kStemNone}) OnClicked(id, [this] { Send(ID_TTH_STEM_CHOICE); });
  // The radio is already checked when the list gets the focus, so eventFilter finds nothing to do
  // and the command goes out once.
  OnClicked(kStemListed, [this] {
    if (QWidget* list = GetDlgItem(kStemList)) list->setFocus();
    Send(ID_TTH_STEM_CHOICE);
  });
  if (auto* stems = Item<QComboBox>(kStemList)) {
    connect(stems, &QComboBox::activated, this, [this] {
      // The radio has to be checked before Send, which reads stemChoice from the buttons.
      if (auto* b = Item<QAbstractButton>(kStemListed)) b->setChecked(true);
      Send(ID_TTH_STEM_CHOICE);
    });
    stems->installEventFilter(this);
  }
  for (int id : {kMag0, kMag1, kMag2, kMag3, kMag4})
    OnClicked(id, [this] {
      // Changing the magnification concerns the preview alone, so the field is read here and no
      // command goes to the owner.
      ReadControls();
      preview_->SetMagnification(magnification);
    });
  OnClicked(kStemsOptions, [this] { OpenStems(); });
  Refresh();
  return false;
}

void CTTH_Options::DoDataExchange(CDataExchange* dx) {
  // ReadControls makes the same test, but a handler may also call UpdateData(true) directly while
  // a picked size is being reported.
  if (dx->saveAndValidate && listPicked_) return;
  DDX_CBString(dx, kSize, sizeText);
  // Counted from kStemAuto: 0 is automatic, 1 is none and 2 is the stem chosen in the list, whose
  // position goes to stemIndex.
  DDX_Radio(dx, kStemAuto, stemChoice);
  DDX_CBIndex(dx, kStemList, stemIndex);
  DDX_Radio(dx, kRound0, roundPosition);
  DDX_Radio(dx, kMag0, magnification);
  DDX_TextInt(dx, kDeltaFrom, deltaFrom);
  DDX_TextInt(dx, kDeltaTo, deltaTo);
  DDX_Check(dx, kRoundDestination, roundDestination);
  DDX_Check(dx, kRoundDistance, roundDistance);
  // The offset label is output, so it is written from the delta control and never read back.
  if (!dx->saveAndValidate) SetDlgItemText(kDeltaText, QString::number(delta_ ? delta_->Value() : 0));
}

void CTTH_Options::ReadControls() {
  if (!listPicked_) UpdateData(true);
}

// Reading comes first, so the owner's handler finds the state the user has just set.
void CTTH_Options::Send(int id) {
  ReadControls();
  SendPanelCommand(owner, id);
}

// Shows the value after the control has clamped it: 12 appears as 8.
void CTTH_Options::SetDeltaOffset(int value) {
  if (delta_) delta_->SetValue(value);
  SetDlgItemText(kDeltaText, QString::number(delta_ ? delta_->Value() : value));
}

// The controls are read first so that the new bitmap is drawn at the magnification now checked.
void CTTH_Options::SetPreview(int width, int height, int stride, const uint8* rows, int black) {
  ReadControls();
  preview_->SetMagnification(magnification);
  preview_->SetBitmap(width, height, stride, rows, black);
}

// The preview and the size are refreshed after OK alone, while the closing command follows any
// answer and comes last.
void CTTH_Options::OpenStems() {
  CTTHStemsNew dialog(this);
  dialog.font = font;
  dialog.owner = owner;
  const int answer = dialog.DoModal();
  if (answer == IDOK) {
    SendPanelCommand(owner, ID_TTH_UPDATE_PREVIEW);
    SendPanelCommand(owner, ID_TTH_SIZE_CHANGED);
  }
  SendPanelCommand(owner, ID_TTH_STEMS_CLOSED);
}

void CTTH_Options::keyPressEvent(QKeyEvent* event) {
  // Enter is the panel's OK; it has no default button to take it.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    OnOK();
    return;
  }
  CPanelDlg::keyPressEvent(event);
}

// Covers focus arriving by Tab as well as by mouse. The event is passed on in either case, so the
// list still takes the focus normally.
bool CTTH_Options::eventFilter(QObject* watched, QEvent* event) {
  // The stem list taking the focus chooses a listed stem.
  if (event->type() == QEvent::FocusIn && watched == GetDlgItem(kStemList))
    if (auto* b = Item<QAbstractButton>(kStemListed); b && !b->isChecked()) {
      b->setChecked(true);
      Send(ID_TTH_STEM_CHOICE);
    }
  return CPanelDlg::eventFilter(watched, event);
}

// The delta control sends its command to its parent, which is this panel. It is handled here by
// updating the label and is not passed on to the owner.
const CommandTable<CTTH_Options>& CTTH_Options::Commands() {
  using D = CTTH_Options;
  static const CommandTable<D> table = {
      {ID_TTH_DELTA_CHANGED,
       [](D& d, int) { d.SetDlgItemText(kDeltaText, QString::number(d.delta_ ? d.delta_->Value() : 0)); }},
  };
  return table;
}

bool CTTH_Options::HasCommandHandler(int id) const { return Commands().Has(id); }
bool CTTH_Options::OnCommand(int id) { return Commands().Run(*this, id); }

// Enter and Escape end the tool, which deletes this panel: the command goes
// once the key has been handled.
void CTTH_Options::OnOK() { PostPanelCommand(owner, ID_TTH_PANEL_ENTER); }
void CTTH_Options::OnCancel() { PostPanelCommand(owner, ID_TTH_PANEL_ESCAPE); }

// ---------------------------------------------------------------------------
// Property panels

CTTHC_Panel::CTTHC_Panel(const DialogTemplate& t, QWidget* parent) : CDialog(t, parent, Qt::Widget) {
  // A dialog is a window of its own unless its flags say otherwise.
  setWindowFlags(Qt::Widget);
}

// Exchanges the controls that the current template has; the other fields keep their values. The
// delta offset is absent because ApplyPanel takes it from the control itself.
void CTTHC_Panel::DoDataExchange(CDataExchange* dx) {
  if (GetDlgItem(CTTH_Program::kPoint)) DDX_TextInt(dx, CTTH_Program::kPoint, point);
  if (GetDlgItem(CTTH_Program::kFrom)) DDX_TextInt(dx, CTTH_Program::kFrom, from);
  if (GetDlgItem(CTTH_Program::kTo)) DDX_TextInt(dx, CTTH_Program::kTo, to);
  if (GetDlgItem(CTTH_Program::kStem)) DDX_CBIndex(dx, CTTH_Program::kStem, stem);
  if (GetDlgItem(CTTH_Program::kAlign)) DDX_CBIndex(dx, CTTH_Program::kAlign, align);
}

// ---------------------------------------------------------------------------
// Program panel

bool CTTH_Program::more = false;

CTTH_Program::CTTH_Program(QWidget* parent) : CPanelDlg(kProgramTemplate, parent) {
  list_ = Item<QListWidget>(kList);
}

// The list is destroyed later, with the base class. If it had the focus then, the focusChanged
// handler would run on a panel that is already partly gone.
CTTH_Program::~CTTH_Program() {
  // The focus notices stop before the panel goes.
  QObject::disconnect(qApp, nullptr, this, nullptr);
}

// The meaning of p depends on the type, and ShowPanel and ApplyPanel rely on the same layout. A
// single link {5, 9, 2, -1} in y gives "SingleLinkV 5 -> 9 [2] na". A null command or an unknown
// type gives an empty string.
QString CTTH_Program::CommandText(const TTH_COMMAND* c) {
  if (!c) return {};
  const int32* p = c->p;
  char text[160] = {};
  switch (c->type) {
    case kTthAlignTop:
      std::snprintf(text, sizeof text, "AlignTop %d (%d)", p[0], p[1]);
      break;
    case kTthAlignBottom:
      std::snprintf(text, sizeof text, "AlignBottom %d (%d)", p[0], p[1]);
      break;
    case kTthSingleLinkH:
    case kTthSingleLinkV: {
      // n is the length so far and the place where the next piece is added. The pieces together
      // stay far below the buffer's 160 characters, so the remaining size cannot wrap around.
      int n = std::snprintf(text, sizeof text, c->type == kTthSingleLinkH ? "SingleLinkH %d -> %d" : "SingleLinkV %d -> %d",
                            p[0], p[1]);
      // From 0 up this is a stem index, shown in brackets. Of the negative values kTthNoStemRound
      // is shown as "r" and the others add nothing.
      if (p[2] >= 0)
        n += std::snprintf(text + n, sizeof text - size_t(n), " [%d]", p[2]);
      else if (p[2] == kTthNoStemRound)
        n += std::snprintf(text + n, sizeof text - size_t(n), " r");
      if (p[3] >= 0)
        std::snprintf(text + n, sizeof text - size_t(n), " %d", p[3]);
      else
        std::snprintf(text + n, sizeof text - size_t(n), " na");
      break;
    }
    case kTthDoubleLinkH:
    case kTthDoubleLinkV: {
      int n = std::snprintf(text, sizeof text,
                            c->type == kTthDoubleLinkH ? "DoubleLinkH %d <-> %d" : "DoubleLinkV %d <-> %d", p[0], p[1]);
      if (p[2] >= 0) std::snprintf(text + n, sizeof text - size_t(n), " [%d]", p[2]);
      break;
    }
    case kTthAlignH:
      std::snprintf(text, sizeof text, "AlignH %d [%d]", p[0], p[1]);
      break;
    case kTthAlignV:
      std::snprintf(text, sizeof text, "AlignV %d [%d]", p[0], p[1]);
      break;
    case kTthInterpolateH:
    case kTthInterpolateV: {
      // The moved point is p[0] but is printed between its two references: {7, 3, 12, 0} in x
      // gives "InterpolateH 3 -> 7 <- 12 0".
      int n = std::snprintf(text, sizeof text,
                            c->type == kTthInterpolateH ? "InterpolateH %d -> %d <- %d" : "InterpolateV %d -> %d <- %d",
                            p[1], p[0], p[2]);
      if (p[3] >= 0)
        std::snprintf(text + n, sizeof text - size_t(n), " %d", p[3]);
      else
        std::snprintf(text + n, sizeof text - size_t(n), " na");
      break;
    }
    // The four delta types share one layout of point, offset and range: {4, -3, 10, 14} gives
    // "MDeltaH 4 <-3> 10 - 14".
    case kTthMiddleDeltaH:
      std::snprintf(text, sizeof text, "MDeltaH %d <%d> %d - %d", p[0], p[1], p[2], p[3]);
      break;
    case kTthMiddleDeltaV:
      std::snprintf(text, sizeof text, "MDeltaV %d <%d> %d - %d", p[0], p[1], p[2], p[3]);
      break;
    case kTthFinalDeltaH:
      std::snprintf(text, sizeof text, "FDeltaH %d <%d> %d - %d", p[0], p[1], p[2], p[3]);
      break;
    case kTthFinalDeltaV:
      std::snprintf(text, sizeof text, "FDeltaV %d <%d> %d - %d", p[0], p[1], p[2], p[3]);
      break;
    default:
      break;
  }
  return QString::fromLatin1(text);
}

bool CTTH_Program::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // Set before Refill, which selects this row, so the panel opens on the first command if there is
  // one.
  selectedRow = interpreter && interpreter->Count() > 0 ? 0 : -1;
  // Del and Reset leave the work to the owner; this panel does not change the command list itself.
  OnClicked(kDel, [this] { SendPanelCommand(owner, ID_TTH_DELETE_FROM_PANEL); });
  OnClicked(kReset, [this] { SendPanelCommand(owner, ID_TTH_RESET_FROM_PANEL); });
  OnClicked(IDCANCEL, [this] { OnCancel(); });
  OnClicked(kMore, [this] { ToggleMore(); });
  OnClicked(kApply, [this] { ApplyPanel(); });
  connect(list_, &QListWidget::currentRowChanged, this, [this] { OnSelection(); });
  list_->installEventFilter(this);
  // The signal covers the whole application, hence the comparison with list_. The highlighted row
  // follows the list's focus: it is the current row on entry and -1 on leaving.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (now == list_ && old != list_) {
      highlighted = list_->currentRow();
      SendPanelCommand(owner, ID_TTH_HIGHLIGHT);
    } else if (old == list_ && now != list_) {
      highlighted = -1;
      SendPanelCommand(owner, ID_TTH_HIGHLIGHT);
    }
  });
  Refill();
  LayOutMore();
  return false;
}

void CTTH_Program::OnSelection() {
  const int row = list_->currentRow();
  // Compared with the row the property panel was built for, so choosing the same row again does
  // not discard values typed but not yet applied.
  const bool changed = row != panelRow_;
  selectedRow = row;
  if (QWidget* apply = GetDlgItem(kApply)) apply->setEnabled(row >= 0 && interpreter);
  highlighted = row;
  SendPanelCommand(owner, ID_TTH_HIGHLIGHT);
  // The row, the Apply button and the highlight are brought up to date even while updating_ is
  // set; just the rebuilding of the panel is held back.
  if (!updating_ && changed) ShowPanel();
}

// Resetting panelRow_ makes the next selection count as a change, so a panel is built for it
// again. May be called when there is no panel.
void CTTH_Program::RemovePanel() {
  delete panel_;
  panel_ = nullptr;
  panelRow_ = -1;
}

// Rebuilds the rows from the interpreter. The old property panel goes first because its row number
// may now belong to another command.
void CTTH_Program::Refill() {
  RemovePanel();
  const bool hadRow = selectedRow >= 0;
  // Clearing and selecting fire currentRowChanged. The flag keeps those signals from building
  // panels for a half-filled list; one ShowPanel at the end does it.
  updating_ = true;
  list_->setUpdatesEnabled(false);
  list_->clear();
  const int n = interpreter ? interpreter->Count() : 0;
  for (int i = 0; i < n; i++)
    list_->addItem(QString::number(i) + ":\t" + CommandText(interpreter->At(i)));
  if (hadRow && selectedRow < n)
    list_->setCurrentRow(selectedRow);
  else
    list_->setCurrentRow(-1);
  selectedRow = list_->currentRow();
  list_->setUpdatesEnabled(true);
  updating_ = false;
  if (QWidget* apply = GetDlgItem(kApply)) apply->setEnabled(selectedRow >= 0 && interpreter);
  ShowPanel();
}

// Chooses a template by command type and fills it with a copy of the parameters. For no row, or a
// type without a template, no panel remains and ApplyPanel then does nothing.
void CTTH_Program::ShowPanel() {
  RemovePanel();
  const int row = list_->currentRow();
  selectedRow = row;
  if (row < 0 || !interpreter || row >= interpreter->Count() || !parentWidget()) return;
  const TTH_COMMAND* c = interpreter->At(row);
  const DialogTemplate* t = nullptr;
  switch (c->type) {
    case kTthAlignTop:
    case kTthAlignBottom:
      t = &kAlignZoneDlg;
      break;
    case kTthSingleLinkH:
    case kTthSingleLinkV:
      t = &kSingleLinkDlg;
      break;
    case kTthDoubleLinkH:
    case kTthDoubleLinkV:
      t = &kDoubleLinkDlg;
      break;
    case kTthAlignH:
    case kTthAlignV:
      t = &kAlignDlg;
      break;
    case kTthInterpolateH:
    case kTthInterpolateV:
      t = &kInterpolateDlg;
      break;
    case kTthMiddleDeltaH:
    case kTthMiddleDeltaV:
    case kTthFinalDeltaH:
    case kTthFinalDeltaV:
      t = &kDeltaDlg;
      break;
    default:
      return;
  }
  auto* panel = new CTTHC_Panel(*t, this);
  // ApplyPanel switches on this id, so the values are written back in the layout they were read
  // in.
  panel->kind = t->id;
  const int32* p = c->p;
  switch (t->id) {
    case kAlignZoneTemplate:
      panel->point = p[0];
      break;
    case kSingleLinkTemplate:
      // Shifts the parameters to combo indexes. Two entries stand before the stems, so stem 3
      // becomes 5, while -2 and -1 become 0 and 1. An align of -1 becomes 0, "Do not align".
      panel->from = p[0], panel->to = p[1], panel->stem = p[2] + 2, panel->align = p[3] + 1;
      break;
    case kDoubleLinkTemplate:
      panel->from = p[0], panel->to = p[1], panel->stem = p[2] + 2;
      break;
    case kAlignTemplate:
      panel->point = p[0], panel->align = p[1];
      break;
    case kInterpolateTemplate:
      panel->point = p[0], panel->from = p[1], panel->to = p[2], panel->align = p[3] + 1;
      break;
    case kDeltaTemplate:
      panel->point = p[0], panel->from = p[2], panel->to = p[3];
      break;
  }
  // The entries must be there before UpdateData(false) selects one of them by index. The two fixed
  // entries account for the shift of 2 in the stem index.
  if (auto* stems = panel->Item<QComboBox>(kStem)) {
    stems->addItem(QStringLiteral("Round without stem"));
    stems->addItem(QStringLiteral("Do not round"));
    // Links in x use the vertical stems, links in y the horizontal ones.
    AddStemNames(stems, font, c->type == kTthSingleLinkH || c->type == kTthDoubleLinkH);
  }
  if (t->id == kDeltaTemplate) {
    QWidget* at = panel->GetDlgItem(kDeltaStatic);
    // Made by hand over the static's rectangle and given p[1] directly, as the offset has no field
    // in the panel.
    panel->delta = new CDeltaControl(panel);
    panel->delta->setGeometry(at->geometry());
    panel->delta->SetValue(p[1]);
    panel->delta->show();
  }
  panel->EnsureInitialised();
  panel->UpdateData(false);
  // Uses the placeholder's present position, since resizeEvent may have moved it away from the
  // template's.
  if (QWidget* place = GetDlgItem(kPlaceholder)) panel->move(place->pos());
  panel->setVisible(more);
  panel->setEnabled(true);
  panel_ = panel;
  panelRow_ = row;
}

// The reverse of ShowPanel: reads the fields, undoes the index shifts and changes the
// interpreter's command in place.
void CTTH_Program::ApplyPanel() {
  const int row = list_->currentRow();
  if (row < 0 || !interpreter || row >= interpreter->Count() || !panel_) return;
  panel_->UpdateData(true);
  TTH_COMMAND* c = interpreter->At(row);
  // Point numbers stop at the last hinting point (the second phantom point).
  const int32 last = std::max<int32>(0, int32(interpreter->points.size()) - 1);
  // A number outside the range becomes the last point, not the nearest one: with 12 points both -1
  // and 40 give 11. Without points the result is 0.
  auto limit = [last](int32 v) { return v < 0 || v > last ? last : v; };
  int32* p = c->p;
  switch (panel_->kind) {
    case kAlignZoneTemplate:
      p[0] = limit(panel_->point);
      break;
    case kSingleLinkTemplate:
      // Takes off the shifts added in ShowPanel: stem entry 5 is stem 3 again, and align entry 0
      // is -1.
      p[0] = limit(panel_->from), p[1] = limit(panel_->to), p[2] = panel_->stem - 2, p[3] = panel_->align - 1;
      break;
    case kDoubleLinkTemplate:
      p[0] = limit(panel_->from), p[1] = limit(panel_->to), p[2] = panel_->stem - 2;
      break;
    case kAlignTemplate:
      p[0] = limit(panel_->point), p[1] = panel_->align;
      break;
    case kInterpolateTemplate:
      p[0] = limit(panel_->point), p[1] = limit(panel_->from), p[2] = limit(panel_->to), p[3] = panel_->align - 1;
      break;
    case kDeltaTemplate:
      p[0] = limit(panel_->point);
      p[1] = panel_->delta ? panel_->delta->Value() : p[1];
      p[2] = panel_->from;
      // Keeps the range from running backwards: 12 to 9 is stored as 12 to 12. The ends are not
      // point numbers, so limit does not apply to them.
      p[3] = std::max(panel_->from, panel_->to);
      break;
    default:
      return;
  }
  // Selecting the row may call OnSelection; the flag keeps it from replacing the panel being
  // applied. One item is enough to rewrite because a row's text depends on its own command alone.
  updating_ = true;
  if (QListWidgetItem* item = list_->item(row)) item->setText(QString::number(row) + ":\t" + CommandText(c));
  list_->setCurrentRow(row);
  updating_ = false;
  // Sent after the command and its row are complete, because the owner may react to it at once.
  SendPanelCommand(owner, ID_TTH_COMMAND_EDITED);
}

// The flag is static, so the choice is shared by all program panels and outlives each of them.
void CTTH_Program::ToggleMore() {
  more = !more;
  LayOutMore();
}

// Shows or hides the lower part and sets the height to match. The height is measured from the
// buttons' present position, not from the template, and the resize lets resizeEvent place the
// items.
void CTTH_Program::LayOutMore() {
  if (auto* b = Item<QAbstractButton>(kMore)) b->setText(more ? QStringLiteral("Less <<") : QStringLiteral("More >>"));
  for (int id : {int(kArea), int(kApply)})
    if (QWidget* w = GetDlgItem(id)) w->setVisible(more);
  if (panel_) panel_->setVisible(more);
  QWidget* area = GetDlgItem(kArea);
  const int margin = list_->x();
  const int buttonsBottom = GetDlgItem(kMore)->geometry().bottom() + 1;
  const int h = buttonsBottom + margin + (more ? area->height() + margin : 0);
  resize(width(), h);
  // The surrounding frame has to follow the new height; in any other kind of window there is
  // nothing to adjust.
  if (auto* frame = dynamic_cast<CTTFrame*>(window())) frame->FitDialog();
}

// Works upwards from the bottom edge. With a height of 300, a margin of 4, an open area 50 high
// and buttons 14 high, the area starts at 246 and the buttons at 230; a list starting at 14
// becomes 214 high.
void CTTH_Program::resizeEvent(QResizeEvent* event) {
  CPanelDlg::resizeEvent(event);
  // The buttons, the property area and Apply keep to the bottom; the list
  // takes the rest.
  QWidget* area = GetDlgItem(kArea);
  QWidget* moreButton = GetDlgItem(kMore);
  if (!area || !moreButton || !list_) return;
  const int margin = list_->x();
  int bottom = height() - margin;
  if (more) {
    // The placeholder, Apply and the property panel move by the same distance as the area and so
    // keep their places in it. While the area is closed it is not moved; the distance is taken
    // from its actual position, so it catches up when opened.
    const int dy = bottom - area->height() - area->y();
    area->move(area->x(), area->y() + dy);
    for (int id : {int(kPlaceholder), int(kApply)})
      if (QWidget* w = GetDlgItem(id)) w->move(w->x(), w->y() + dy);
    if (panel_) panel_->move(panel_->x(), panel_->y() + dy);
    bottom = area->y() - margin / 2;
  }
  const int buttonsTop = bottom - moreButton->height();
  const int dy = buttonsTop - moreButton->y();
  for (int id : {int(kDel), int(kReset), int(IDCANCEL), int(kMore)})
    if (QWidget* w = GetDlgItem(id)) w->move(w->x(), w->y() + dy);
  // The list keeps at least 20 pixels, so a very low window cannot give it a negative height.
  list_->resize(list_->width(), std::max(20, buttonsTop - margin / 2 - list_->y()));
}

// Hides the surrounding window without deleting anything, so the list and the selection are still
// there when it is shown again. A panel that is its own window stays open.
void CTTH_Program::OnCancel() {
  if (QWidget* frame = window(); frame && frame != this) frame->hide();
}
