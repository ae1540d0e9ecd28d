/*
 * Builds the Paint Options dialog from a static template and moves its values between the
 * controls, the public fields and the global options record. LoadOptions turns the record into
 * dialog units (percent, degrees, zero-based button indexes), DoDataExchange passes the fields to
 * the controls and back, and StoreOptions turns them into record units again. LoadOptions has to
 * run before the dialog is shown and StoreOptions after it was accepted; the class calls neither
 * itself. The cap and join pictures are drawn in code, by a control class registered before the
 * template reaches the base constructor.
 */
#include "glyphwindow/tools/paintoptions.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "ui/brushangle.h"
#include "model/options.h"
#include "ui/paint/bitmaps.h"

namespace {
using namespace win32;

// The pictures beside the cap and join buttons: a short thick stroke with
// the ends or the corner of its style (the text is the picture's number).
QPixmap StylePicture(int id) {
  QPixmap pm(24, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  // Numbers 229 to 232 draw a cap and every other number draws a join. A text that is no number
  // gives 0 from toInt and ends as the square corner.
  if (id >= 229 && id <= 232) {
    // 232 flat ends, 231 round start, 230 round end, 229 both round.
    const int cap = 232 - id;
    QPainterPath path;
    path.addRect(7, 4, 10, 8);
    // Bit 0 puts a disc on the left end and bit 1 on the right. Picture 230 gives cap 2, so just
    // the right end at x = 17 is round.
    if (cap & 1) path.addEllipse(QPointF(7, 8), 4, 4);
    if (cap & 2) path.addEllipse(QPointF(17, 8), 4, 4);
    // The discs overlap the bar by half, and a painter path fills by the odd-even rule by default,
    // so drawing it unsimplified would leave holes in the overlaps.
    p.drawPath(path.simplified());
  } else {
    // 235 round join, 234 mitred, 233 square.
    QPen pen(Qt::black, 5);
    pen.setJoinStyle(id == 235 ? Qt::RoundJoin : id == 234 ? Qt::MiterJoin : Qt::BevelJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF corner[3] = {{4, 13}, {12, 4}, {20, 13}};
    p.drawPolyline(corner, 3);
  }
  return pm;
}

void RegisterPictures() {
  // Keeps the registration to one per run, however many dialogs are opened.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterDialogClass("PaintStyleIcon", [](const DialogItem& item, QWidget* parent) -> QWidget* {
    auto* icon = new QLabel(parent);
    icon->setPixmap(StylePicture(QString::fromUtf8(item.text).toInt()));
    return icon;
  });
}

// Built at the first call and shared from then on. DoDataExchange names just the first button of a
// radio group and deals in indexes from it, so the order of the buttons here is the order of the
// stored values. An icon's text is the picture number that StylePicture reads.
const DialogTemplate& Template() {
  static const DialogTemplate t = {
      CPaintOptions::kTemplateId,
      "Paint Options",
      300,
      191,
      {
          {CPaintOptions::kBrushTitle, "STATIC", 7, 6, 120, 8, "Brush options:", 0},
          {-1, "STATIC", 14, 22, 40, 8, "&Width:", 0},
          {CPaintOptions::kWidth, "EDIT", 60, 20, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP},
          {-1, "STATIC", 14, 38, 40, 8, "&Angle:", 0},
          {CPaintOptions::kAngle, "EDIT", 60, 36, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
          {-1, "STATIC", 14, 54, 44, 8, "&Roundness:", 0},
          {CPaintOptions::kRoundness, "EDIT", 60, 52, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
          {-1, "STATIC", 112, 22, 24, 8, "&Cap:", 0},
          {CPaintOptions::kCap0, "BUTTON", 140, 20, 10, 10, "", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
          {CPaintOptions::kCap0 + 1, "BUTTON", 172, 20, 10, 10, "", BS_AUTORADIOBUTTON},
          {CPaintOptions::kCap0 + 2, "BUTTON", 204, 20, 10, 10, "", BS_AUTORADIOBUTTON},
          {CPaintOptions::kCap3, "BUTTON", 236, 20, 10, 10, "", BS_AUTORADIOBUTTON},
          {-1, "PaintStyleIcon", 151, 19, 18, 12, "232", 0},
          {-1, "PaintStyleIcon", 183, 19, 18, 12, "231", 0},
          {-1, "PaintStyleIcon", 215, 19, 18, 12, "230", 0},
          {-1, "PaintStyleIcon", 247, 19, 18, 12, "229", 0},
          {-1, "STATIC", 112, 38, 24, 8, "&Join:", 0},
          {CPaintOptions::kJoin1, "BUTTON", 140, 36, 10, 10, "", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
          {CPaintOptions::kJoin1 + 1, "BUTTON", 172, 36, 10, 10, "", BS_AUTORADIOBUTTON},
          {CPaintOptions::kJoin3, "BUTTON", 204, 36, 10, 10, "", BS_AUTORADIOBUTTON},
          {-1, "PaintStyleIcon", 151, 35, 18, 12, "235", 0},
          {-1, "PaintStyleIcon", 183, 35, 18, 12, "234", 0},
          {-1, "PaintStyleIcon", 215, 35, 18, 12, "233", 0},
          {-1, "STATIC", 112, 54, 24, 8, "&Body:", 0},
          {CPaintOptions::kBody, "COMBOBOX", 140, 52, 120, 90,
           "Brush1\nBrush2\nBrush3\nBrush4\nBrush5\nBrush6", CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP},
          {CPaintOptions::kPolygonTitle, "STATIC", 7, 76, 120, 8, "Polygon tool options:", 0},
          {CPaintOptions::kNormalPolygon, "BUTTON", 14, 90, 120, 10, "&Normal (contour) polygon",
           BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
          {CPaintOptions::kTracePolygon, "BUTTON", 140, 90, 120, 10, "Brush &trace", BS_AUTORADIOBUTTON},
          {CPaintOptions::kOtherTitle, "STATIC", 7, 110, 120, 8, "Other options:", 0},
          {CPaintOptions::kAutoTransform, "BUTTON", 14, 124, 280, 10,
           "&Automatically activate Transform operation after any paint action",
           BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
          {CPaintOptions::kAutoView, "BUTTON", 14, 138, 280, 10,
           "Automatically switch editing layers when entering the Tintavale mode",
           BS_AUTOCHECKBOX | WS_TABSTOP},
          {IDOK, "BUTTON", 170, 168, 56, 14, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
          {IDCANCEL, "BUTTON", 234, 168, 56, 14, "Cancel", WS_TABSTOP},
      }};
  return t;
}

// Registration has to come first: the constructor hands this result straight to CDialog, which
// needs the icon class to create the pictures.
const DialogTemplate& RegisteredTemplate() {
  RegisterPictures();
  return Template();
}

}  // namespace

CPaintOptions::CPaintOptions(QWidget* parent) : CDialog(RegisteredTemplate(), parent) {}

// The weight of the titles and the icons of the list are set on the widgets themselves, after the
// base class has done its own setup.
bool CPaintOptions::OnInitDialog() {
  const bool r = CDialog::OnInitDialog();
  for (int id : {kBrushTitle, kPolygonTitle, kOtherTitle})
    if (QWidget* w = GetDlgItem(id)) {
      QFont f = w->font();
      f.setWeight(QFont::Bold);
      w->setFont(f);
    }
  // The body list shows the brush pictures, row i of the strip for entry i.
  if (auto* list = Item<QComboBox>(kBody)) {
    const QImage strip = LoadBitmapImage(kBmpOwnerDrawnStrip);
    list->setIconSize(QSize(60, 14));
    // Rows are 14 pixels high, so the sixth entry needs a strip of at least 84 pixels. An entry
    // beyond the strip, or a strip that failed to load, leaves the text without a picture.
    for (int i = 0; i < list->count(); ++i)
      if (!strip.isNull() && (i + 1) * 14 <= strip.height())
        list->setItemIcon(i, QPixmap::fromImage(strip.copy(0, i * 14, 60, 14)));
  }
  return r;
}

void CPaintOptions::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, kCap0, cap);
  // The radio fields hold the checked button's index counted from the named one. Join style 1 is
  // therefore index 0, which is why the field is one less than the style.
  DDX_Radio(dx, kJoin1, join);
  DDX_Radio(dx, kNormalPolygon, polygonMode);
  DDX_Text(dx, kWidth, width);
  DDX_Text(dx, kRoundness, roundness);
  DDX_Text(dx, kAngle, angle);
  DDX_Check(dx, kAutoTransform, autoTransform);
  DDX_Check(dx, kAutoView, autoView);
  DDX_CBIndex(dx, kBody, body);
}

void CPaintOptions::LoadOptions() {
  // Without an options record the fields keep their present values.
  if (!g_options) return;
  const OPTIONS& o = *g_options;
  // Negative numbers are raised to 0 before the cast, since -1 as an unsigned value would show as
  // 4294967295.
  width = uint32(std::max(0, o.PaintBrushWidth));
  // The record counts in tenths of a percent: 855 is shown as 85 and goes back as 850, so loading
  // and storing can drop the last digit.
  roundness = uint32(std::max(0, o.PaintBrushRoundness / 10));
  angle = BrushAngleFromSinCos(o.PaintBrushVectorX, o.PaintBrushVectorY);
  cap = o.PaintBrushCap;
  join = o.PaintBrushJoin - 1;
  polygonMode = o.PaintTracePolygon ? 1 : 0;
  autoTransform = o.PaintAutoTransform;
  autoView = o.PaintAutoView;
  body = o.PaintBrushBody;
}

void CPaintOptions::StoreOptions() const {
  if (!g_options) return;
  OPTIONS& o = *g_options;
  o.PaintBrushWidth = int32(width);
  o.PaintBrushRoundness = int32(roundness * 10);
  // The record holds the brush direction as two components, not as degrees; LoadOptions works the
  // angle out of them again.
  BrushAngleToSinCos(angle, &o.PaintBrushVectorX, &o.PaintBrushVectorY);
  o.PaintBrushCap = cap;
  o.PaintBrushJoin = join + 1;
  o.PaintTracePolygon = polygonMode;
  o.PaintAutoTransform = autoTransform;
  o.PaintAutoView = autoView;
  // The list has six bodies, so an index outside 0 to 5 is brought back into that range; -1 for no
  // selection becomes 0.
  o.PaintBrushBody = std::clamp(body, 0, 5);
}
