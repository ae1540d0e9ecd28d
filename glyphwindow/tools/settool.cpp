/*
 * Moves an outline node point to an exact place relative to a base point. The first click fixes
 * the base, a second click on a node point opens a modal dialog, and the confirmed position is
 * written into the glyph for the master viewed when the tool started. In the dialog the absolute
 * position and the base are the source, and offset, angle and distance are derived from them after
 * an accepted entry. Glyph changes share one undo snapshot, taken before the first write, so
 * cancelling the tool can take them back together. The same dialog also serves link dragging
 * through a hook, without the tool.
 */
#include "glyphwindow/tools/settool.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/morphtool.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/toolundo.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "outline/transform.h"
#include "platform/ddx.h"
#include "ui/cursorids.h"
#include "ui/desktop/messaging.h"
#include "ui/hooks.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"
#include "ui/stringids.h"

namespace {

using namespace win32;

// Falls back to 3 while no options are loaded.
int HitDistance() { return g_options ? g_options->EditHitDistance : 3; }

// The fields scan as " %d" and " %f" do: blanks first, then a number, the
// rest of the text ignored. Whole numbers beyond 32 bits are held at the
// limit; an angle or distance must be a finite number.
bool ScanLeadingInt(const std::string& s, int* value) {
  const char* p = s.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  // strtoll leaves end at p when there is no digit to read, so an empty or purely textual field is
  // refused and value stays untouched. "12abc" gives 12. Numbers too long even for 64 bits come
  // back at the 64-bit limit, so the clamp below still holds them at the 32-bit one.
  char* end = nullptr;
  const long long v = std::strtoll(p, &end, 10);
  if (end == p) return false;
  *value = int(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
  return true;
}

bool ScanLeadingFloat(const std::string& s, float* value) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  // from_chars skips neither blanks nor a plus sign, so both are stepped over by hand. It also
  // accepts "inf" and "nan", which is why the result is tested with isfinite.
  if (i < s.size() && s[i] == '+') ++i;
  float v = 0;
  const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
  if (r.ec != std::errc() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

int Round(double v) { return RoundInt(v); }

QString Fixed2(double v) { return QString::asprintf("%.2f", v); }

// The small pictures before the fields: what each field holds.
QPixmap FieldPicture(int id) {
  QPixmap pm(16, 14);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(Qt::black, 1));
  // The ids arrive as the item texts in the template. Offset and position share an arrow; the
  // position variant adds a bar at its tail.
  switch (id) {
    case 220:  // offset x: a horizontal arrow
    case 238:  // position x
      p.drawLine(2, 7, 13, 7);
      p.drawLine(13, 7, 10, 4);
      p.drawLine(13, 7, 10, 10);
      if (id == 238) p.drawLine(2, 3, 2, 11);
      break;
    case 221:  // offset y: a vertical arrow
    case 236:  // position y
      p.drawLine(8, 12, 8, 1);
      p.drawLine(8, 1, 5, 4);
      p.drawLine(8, 1, 11, 4);
      if (id == 236) p.drawLine(4, 12, 12, 12);
      break;
    case 223:  // angle
      p.drawLine(2, 12, 14, 12);
      p.drawLine(2, 12, 12, 2);
      // Qt counts arc angles in sixteenths of a degree, so 45 * 16 spans 45 degrees. The rectangle
      // is centred on (2, 12), the point where the two lines of the angle meet.
      p.drawArc(QRect(-4, 6, 12, 12), 0, 45 * 16);
      break;
    default:  // 222 distance
      p.drawLine(2, 11, 13, 3);
      p.drawLine(1, 9, 3, 12);
      p.drawLine(12, 1, 14, 4);
      break;
  }
  return pm;
}

// Has to run before a dialog is built from the template, because the template names the
// SetNodeIcon class. The flag keeps the class from being registered again with each new dialog.
void RegisterPictures() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterDialogClass("SetNodeIcon", [](const DialogItem& item, QWidget* parent) -> QWidget* {
    auto* icon = new QLabel(parent);
    icon->setPixmap(FieldPicture(QString::fromUtf8(item.text).toInt()));
    return icon;
  });
}

// UDS_AUTOBUDDY ties an arrow control to the control just before it, so each spin in the template
// must directly follow its edit. UDS_NOTHOUSANDS keeps 1000 from being written as "1,000", which
// the scan would read as 1.
constexpr uint32 kSpinStyle =
    UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

const DialogTemplate& Template() {
  static const DialogTemplate t = {
      CSetDlg::kTemplateId,
      "Set Node",
      110,
      100,
      {
          {CSetDlg::kRelativeTitle, "STATIC", 5, 4, 100, 8, "Relative Offset:", 0},
          {-1, "SetNodeIcon", 5, 16, 9, 8, "220", 0},
          {CSetDlg::kOffsetX, "EDIT", 15, 14, 38, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
          {CSetDlg::kSpinOffsetX, "msctls_updown32", 53, 14, 10, 12, "", kSpinStyle},
          {-1, "SetNodeIcon", 57, 16, 9, 8, "221", 0},
          {CSetDlg::kOffsetY, "EDIT", 67, 14, 38, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
          {CSetDlg::kSpinOffsetY, "msctls_updown32", 105, 14, 10, 12, "", kSpinStyle},
          {-1, "SetNodeIcon", 5, 32, 9, 8, "223", 0},
          {CSetDlg::kAngle, "EDIT", 15, 30, 38, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
          {CSetDlg::kSpinAngle, "msctls_updown32", 53, 30, 10, 12, "", kSpinStyle},
          {-1, "SetNodeIcon", 57, 32, 9, 8, "222", 0},
          {CSetDlg::kDistance, "EDIT", 67, 30, 38, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
          {CSetDlg::kSpinDistance, "msctls_updown32", 105, 30, 10, 12, "", kSpinStyle},
          {CSetDlg::kAbsoluteTitle, "STATIC", 5, 48, 100, 8, "Absolute Position:", 0},
          {-1, "SetNodeIcon", 5, 62, 9, 8, "238", 0},
          {CSetDlg::kPositionX, "EDIT", 15, 60, 38, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
          {CSetDlg::kSpinPositionX, "msctls_updown32", 53, 60, 10, 12, "", kSpinStyle},
          {-1, "SetNodeIcon", 57, 62, 9, 8, "236", 0},
          {CSetDlg::kPositionY, "EDIT", 67, 60, 38, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
          {CSetDlg::kSpinPositionY, "msctls_updown32", 105, 60, 10, 12, "", kSpinStyle},
          {IDOK, "BUTTON", 5, 80, 48, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
          {IDCANCEL, "BUTTON", 57, 80, 48, 14, "Cancel", WS_TABSTOP},
      }};
  return t;
}

// The spin of each edit.
constexpr std::pair<int, int> kSpins[] = {
    {CSetDlg::kOffsetX, CSetDlg::kSpinOffsetX},   {CSetDlg::kOffsetY, CSetDlg::kSpinOffsetY},
    {CSetDlg::kAngle, CSetDlg::kSpinAngle},       {CSetDlg::kDistance, CSetDlg::kSpinDistance},
    {CSetDlg::kPositionX, CSetDlg::kSpinPositionX}, {CSetDlg::kPositionY, CSetDlg::kSpinPositionY},
};

}  // namespace

// ---------------------------------------------------------------------------
// CSetDlg

CSetDlg::CSetDlg(QWidget* parent) : CDialog((RegisterPictures(), Template()), parent) {
  // A field's value counts once it is left or confirmed with Enter, and at
  // every step of its arrows: rewriting the fields while a number is being
  // typed would take its first digit for the whole value.
  for (const auto& [edit, spinId] : kSpins) {
    // A plain copy, because a structured binding cannot portably be captured by the lambdas below.
    const int id = edit;
    if (QLineEdit* line = LineEditOf(GetDlgItem(id)))
      QObject::connect(line, &QLineEdit::editingFinished, this,
                       [this, id, line] { TakeField(id, line->text()); });
    // The reported position is ignored and the edit's text is read instead, so arrows and typing
    // go through the same scan.
    if (auto* spin = Item<CSpinButtonCtrl>(spinId))
      spin->onPositionChanged = [this, id](int) { TakeField(id, GetDlgItemText(id)); };
  }
}

// Rebuilds the derived values from position and base. With base (100, 100) and position (130, 120)
// the offset is (30, 20), the angle 33.69 and the distance 36.06. Call it after changing a
// position or the base, or the fields will disagree.
void CSetDlg::Recalculate() {
  offsetX = positionX - baseX;
  offsetY = positionY - baseY;
  angle = (offsetX == 0 && offsetY == 0) ? 0.0 : std::atan2(double(offsetY), double(offsetX)) * 57.29577951308232;
  // The products are formed in double, since the square of a large offset would not fit in 32
  // bits.
  distance = std::sqrt(double(offsetX) * offsetX + double(offsetY) * offsetY);
  angleText = Fixed2(angle);
  distanceText = Fixed2(distance);
  absoluteX = positionX;
  absoluteY = positionY;
  if (Initialised()) WriteControls();
}

void CSetDlg::WriteControls() {
  // The arrows first: their buddies then take the texts below.
  if (auto* s = Item<CSpinButtonCtrl>(kSpinAngle)) s->SetPos(Round(angle));
  if (auto* s = Item<CSpinButtonCtrl>(kSpinDistance)) s->SetPos(Round(distance));
  // Setting an arrow writes its whole number into the buddy, for example 34 for an angle of 33.69.
  // This call then puts the two-decimal text back.
  UpdateData(false);
}

// Returns true only if the text held a number that differs from the current value; then the
// position is updated and all fields are rewritten. Leaving a field unedited therefore changes
// nothing, and a notification caused by the rewriting itself stops here.
bool CSetDlg::TakeField(int id, const QString& text) {
  const std::string s = text.toStdString();
  // Sums are kept within 32 bits; a position outside the 16-bit range is
  // refused by OK.
  auto add = [](int a, int b) { return int(std::clamp<long long>(1LL * a + b, INT32_MIN, INT32_MAX)); };
  int v = 0;
  float f = 0;
  switch (id) {
    case kOffsetX:
      // Compared in 64 bits, because a position held at the 32-bit limit minus a negative base
      // would overflow an int.
      if (!ScanLeadingInt(s, &v) || 1LL * v == 1LL * positionX - baseX) return false;
      positionX = add(baseX, v);
      break;
    case kOffsetY:
      if (!ScanLeadingInt(s, &v) || 1LL * v == 1LL * positionY - baseY) return false;
      positionY = add(baseY, v);
      break;
    case kPositionX:
      if (!ScanLeadingInt(s, &v) || v == positionX) return false;
      positionX = v;
      break;
    case kPositionY:
      if (!ScanLeadingInt(s, &v) || v == positionY) return false;
      positionY = v;
      break;
    case kAngle: {
      // Angles are compared as whole degrees: with 33.69 held, typing 34.2 has no effect but 35
      // does. This also keeps the rounded value of the arrows from counting as an edit.
      if (!ScanLeadingFloat(s, &f) || Round(f) == Round(angle)) return false;
      angle = f;
      const float r = float(double(f) * 0.017453292519943295);
      // Turns the point around the base at the current distance. From base (100, 100) and distance
      // 36.06, an angle of 90 gives (100, 136); Recalculate then shows the distance as 36.00,
      // because positions are whole units. At distance 0 the point stays on the base and the angle
      // returns to 0.
      positionX = Round(std::cos(double(r)) * distance + baseX);
      positionY = Round(std::sin(double(r)) * distance + baseY);
      break;
    }
    case kDistance: {
      if (!ScanLeadingFloat(s, &f) || Round(f) == Round(distance)) return false;
      distance = f;
      const double r = angle * 0.017453292519943295;
      // Keeps the direction and moves the point along it. From base (100, 100) at 33.69 degrees, a
      // distance of 50 gives (142, 128), and the field then shows 50.48 for the rounded point. A
      // negative distance lands on the opposite side of the base, so it reappears as positive with
      // the angle turned by 180 degrees.
      positionX = Round(double(f) * std::cos(r) + baseX);
      positionY = Round(std::sin(r) * double(f) + baseY);
      break;
    }
    default:
      return false;
  }
  Recalculate();
  return true;
}

bool CSetDlg::OnInitDialog() {
  if (!caption.isEmpty()) setWindowTitle(caption);
  QFont bold = font();
  bold.setWeight(QFont::Bold);
  for (int id : {kRelativeTitle, kAbsoluteTitle})
    if (QWidget* label = GetDlgItem(id)) label->setFont(bold);
  for (int id : {kSpinOffsetY, kSpinOffsetX, kSpinDistance, kSpinPositionY, kSpinPositionX})
    if (auto* s = Item<CSpinButtonCtrl>(id)) s->SetRange(-10000, 10000);
  if (auto* s = Item<CSpinButtonCtrl>(kSpinAngle)) s->SetRange(-360, 360);
  // Beside the pointer, kept on the screen.
  QPoint at = QCursor::pos() + QPoint(8, 8);
  // screenAt returns null when the pointer lies on no screen; the primary screen is used then.
  if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()) ? QGuiApplication::screenAt(QCursor::pos())
                                                                   : QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // On a screen whose right edge is 1919, a dialog 200 wide starts at 1711 at the latest.
    at.setX(std::min(at.x(), area.right() - 8 - width()));
    at.setY(std::min(at.y(), area.bottom() - 8 - height()));
  }
  move(std::max(0, at.x()), std::max(0, at.y()));
  // The members must be filled before the base class initialises the dialog and loads the controls
  // from them.
  Recalculate();
  return CDialog::OnInitDialog();
}

// Runs in both directions: UpdateData(false) fills the controls, UpdateData(true) reads them back.
// The absolute fields have their own members, so OnOK can compare what was typed with the position
// held. Each range check must directly follow the exchange of its field, since a failure refers to
// the field exchanged last.
void CSetDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kOffsetX, offsetX);
  DDX_Text(dx, kOffsetY, offsetY);
  DDX_Text(dx, kAngle, angleText);
  DDX_Text(dx, kDistance, distanceText);
  DDX_Text(dx, kPositionX, absoluteX);
  // Outline points are 16-bit: a position beyond that range is refused
  // here, never wrapped.
  DDV_MinMaxInt(dx, absoluteX, -32768, 32767);
  DDX_Text(dx, kPositionY, absoluteY);
  DDV_MinMaxInt(dx, absoluteY, -32768, 32767);
}

void CSetDlg::OnOK() {
  // The field being typed in counts as if it had been left.
  if (QWidget* f = QApplication::focusWidget())
    if (QLineEdit* line = qobject_cast<QLineEdit*>(f))
      for (const auto& [edit, spin] : kSpins)
        if (LineEditOf(GetDlgItem(edit)) == line) TakeField(edit, line->text());
  // A refused value keeps the dialog open. After a successful pass the position comes from the
  // checked absolute fields, so callers may narrow it to 16 bits once they get IDOK.
  if (!UpdateData(true)) return;
  if (absoluteX != positionX || absoluteY != positionY) {
    // An absolute position typed without leaving its field.
    positionX = absoluteX;
    positionY = absoluteY;
  }
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// SETTOOL

SETTOOL::SETTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  kind = kToolSet;
  ownsRightButton = 1;  // busy: the view leaves the right button to it
  LoadCursor();
  if (!view) return;
  savedViewFlags = view->view.flags;
  if (g_options && g_options->PaintAutoView) {
    view->view.flags |= VIEWXFORM::kShowNodes;
    view->Invalidate();
  }
  // Taken after the automatic change, so the destructor can tell whether the view flags were
  // altered while the tool ran.
  flagsAsSet = view->view.flags;
  master = view->view.master;
  RefreshCursor();
}

SETTOOL::~SETTOOL() {
  if (!view) return;
  // Posted rather than sent, so it is handled after this destructor has returned.
  view->PostToMain(UM_TOOLDONE, 0, 0);
  // The old flags come back only if nobody has changed them since; a view setting switched during
  // the tool survives it.
  if (g_options && g_options->PaintAutoView && view->view.flags == flagsAsSet) {
    view->view.flags = savedViewFlags;
    view->Invalidate();
  }
}

void SETTOOL::LoadCursor() { UseCursor(kCursorOrigin); }

int SETTOOL::GetHelpStringId() { return baseSet ? IDS_HELP_SET_NODE : IDS_HELP_SET_BASE; }

// Draws with XNOR, so drawing the same cell at the same place again restores the pixels beneath.
// Callers rely on this to erase a marker, so baseSet and targetShown must match what is on screen.
// The 11 by 11 cell is centred: a point at 100 covers 95 to 105.
void SETTOOL::DrawMarker(CANVAS* canvas, SPOINT p, int cell) {
  if (!view || !g_paintResources) return;
  const int sx = view->map->ToScreenX(p.x), sy = view->map->ToScreenY(p.y);
  objtool::OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT&) {
    cv->BlitCell(g_paintResources->Bitmap(PAINT_RESOURCES::kStripPointMarkers), sx - 5, sy - 5, 11, 11,
                 uint32(cell), SRCXNOR, 0);
  });
}

void SETTOOL::Paint(CANVAS* canvas) {
  if (baseSet) DrawMarker(canvas, basePoint, 1);
  if (targetShown) DrawMarker(canvas, targetPoint, 2);
}

void SETTOOL::LButtonDown(uint32, int x, int y) {
  if (!view || !view->HasGlyph()) return;
  GLYPH* g = view->glyph;
  if (!baseSet) {
    SPOINT p(objtool::Clamp16(view->map->ToGlyphX(x)), objtool::Clamp16(view->map->ToGlyphY(y)));
    // The base may snap, so basePoint can differ from the spot clicked.
    g->Snap(&view->view, HitDistance(), view->snapFlags, &p, view->font->guides.get(),
            view->font->templateOutline.get(), nullptr);
    basePoint = p;
    baseSet = 1;
    DrawMarker(nullptr, basePoint, 1);
    ShowHelp();
    return;
  }
  // The hit test takes view coordinates, unlike the base point above, which was converted to glyph
  // units.
  const SPOINT probe(objtool::Clamp16(x), objtool::Clamp16(y));
  int part = 0;
  double t = 1.0;
  const int node = g->HitTest(&view->view, HitDistance(), &probe, GLYPH::kHitNodes, &part, &t, -1);
  const int M = g->masters;
  // The master was stored when the tool started, so it is held within the masters this glyph has.
  const int m = std::clamp(master, 0, M - 1);
  if (node < 0 || t != 1.0 || part < 0 || part >= g->GetNode(node)->PointCount()) {
    // Off every node point: the base point goes and the next click starts
    // over.
    DrawMarker(nullptr, basePoint, 1);
    baseSet = 0;
    targetShown = 0;
    ShowHelp();
    return;
  }
  targetShown = 1;
  targetPoint = g->GetNode(node)->Point(part, m, M);
  CSetDlg dlg(view);
  dlg.baseX = basePoint.x;
  dlg.baseY = basePoint.y;
  dlg.positionX = targetPoint.x;
  dlg.positionY = targetPoint.y;
  // Drawn before the modal loop, so both markers show while the dialog is open.
  DrawMarker(nullptr, targetPoint, 2);
  const int answer = dlg.DoModal();
  view->setFocus(Qt::OtherFocusReason);
  // The glyph may have gone while the dialog ran.
  if (!view->HasGlyph() || view->glyph != g || node >= g->count) {
    baseSet = targetShown = 0;
    view->Invalidate();
    return;
  }
  if (answer != IDOK) {
    // Drawing both markers again erases them. Cancelling the dialog also drops the base, so the
    // next click sets a new one.
    DrawMarker(nullptr, basePoint, 1);
    DrawMarker(nullptr, targetPoint, 2);
    baseSet = targetShown = 0;
    ShowHelp();
    return;
  }
  // Only the first change announces itself, and it does so before the point is written, so the
  // snapshot holds the untouched outline. The step count is read after that and is what Cancel
  // later goes back to.
  if (!changed) {
    view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), LParam(undoKind));
    changed = 1;
    stepsAtSnapshot_ = toolundo::OpenSteps(view);
  }
  // Cleared before the repaint below, so Paint does not draw the markers again.
  targetShown = baseSet = 0;
  g->GetNode(node)->Point(part, m, M) = SPOINT(int16(dlg.positionX), int16(dlg.positionY));
  g->Changed();
  UpdateNodeFlags(g, nullptr);
  toolundo::ClearFindings(g);
  view->Invalidate();
  view->update();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
  ShowHelp();
}

void SETTOOL::Finish() {
  if (view) view->PostToMain(UM_TOOLDONE, 0, 0);
  TOOL::Finish();
}

// Points are written as each dialog is confirmed, so nothing is left to store here; the repaint
// clears any markers.
void SETTOOL::Apply() {
  ownsRightButton = 0;
  if (view) view->Invalidate();
  Finish();
}

void SETTOOL::Cancel() {
  // Without a change there is no snapshot to return to, so the tool just ends.
  if (!changed) {
    Apply();
    return;
  }
  // Every Set of the tool goes at once, in this window; the undo ends the
  // tool.
  toolundo::BackToSnapshot(view, stepsAtSnapshot_);
}

void SETTOOL::UpdateStackCommand(int, int* enable, int* check) {
  *enable = 1;
  *check = 0;
}

int SETTOOL::GetCoordinates(int* x, int* y, char*, char*) {
  if (!view) return 0;
  // Sent even when the pointer is outside the view; in that case the function returns 0 and leaves
  // x and y untouched.
  view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
  if (!PointerOverView()) return 0;
  const GPOINT c = view->CursorInClient();
  const SPOINT p(objtool::Clamp16(view->map->ToGlyphX(c.x)), objtool::Clamp16(view->map->ToGlyphY(c.y)));
  *x = p.x;
  *y = p.y;
  CURSORPOS pos(view->glyph);
  // With a base set, the status describes the pair of base and pointer; before that, only x and y
  // are marked as valid.
  if (baseSet) {
    pos.SetPoints(view->glyph, basePoint, p);
  } else {
    pos.x = p.x;
    pos.y = p.y;
    pos.flags = CURSORPOS::kX | CURSORPOS::kY;
  }
  // pos is a local passed by address, so this must remain a synchronous send; a posted message
  // would outlive it.
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return kCoordX | kCoordY;
}

// ---------------------------------------------------------------------------

void RegisterSetTool() {
  RegisterGlyphTool(GlyphTool::Set, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    return v->PushTool(std::make_unique<SETTOOL>(v, p));
  });
  // Ctrl at the release of a link drag: the destination typed in the same
  // dialog, relative to the node.
  Hooks().glyph.linkDestination = [](SPOINT node, SPOINT* destination) {
    // The node acts as the base and the current destination as the starting position, so offset,
    // angle and distance are measured from the node.
    CSetDlg dlg(QApplication::focusWidget());
    dlg.caption = QStringLiteral("Set Link Destination");
    dlg.baseX = node.x;
    dlg.baseY = node.y;
    dlg.positionX = destination->x;
    dlg.positionY = destination->y;
    // On any answer but OK the caller's destination stays as it was.
    if (dlg.DoModal() != IDOK) return false;
    *destination = SPOINT(int16(dlg.positionX), int16(dlg.positionY));
    return true;
  };
}
