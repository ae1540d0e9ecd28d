/*
 * Turns the amounts typed or dragged into the panel into outline changes on the glyphs of the
 * active window. The five operations share two fields, and page names the operation whose numbers
 * they hold now; a switch therefore stores the fields under the old page, changes page and then
 * writes the new values. Apply reads the controls, leaves early for amounts that change nothing,
 * and hands the document to ApplyToWindow, which finds the glyphs and tells the main frame about
 * the change. ApplyToGlyph does the geometry and uses nothing of the panel, as the settings reach
 * it as a parameter.
 */
#include "app/transformpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <cstdio>

#include "app/fmain.h"
#include "fontwindow/fontwnd.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/undostore.h"
#include "model/viewxform.h"
#include "outline/transform.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "platform/panelstate.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialog.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/docwindows.h"
#include "ui/miniframe.h"
#include "ui/msgdlg.h"
#include "ui/paint/bitmaps.h"
#include "ui/progress.h"
#include "ui/splash.h"

namespace {

constexpr int kPanelNotice = PANELSTATE_TRANSFORM_SHOWN;
// Above this many glyphs the change is confirmed first and not undoable;
// above kProgressLimit a progress window runs.
constexpr int kConfirmLimit = 64;
constexpr int kProgressLimit = 500;
constexpr double kDegree = 0.017453292519943295;
// The tangent grows without limit towards 90 degrees; at 80 it is about 5.67, the steepest slope
// ApplyToGlyph passes on.
constexpr double kMaxSlant = 1.3962634015954636;  // 80 degrees

// A field as " %f" reads it; false when it holds no number.
bool ParseField(const QLineEdit* edit, double* out) {
  // sscanf stops at the first character that cannot belong to the number, so "12.5u" gives 12.5. A
  // failed read leaves *out alone, and the callers rely on that by setting it to 0 first.
  float v = 0;
  const QByteArray text = edit->text().toLocal8Bit();
  if (std::sscanf(text.constData(), " %f", &v) != 1) return false;
  *out = v;
  return true;
}

// The limits are tested before the cast, since a double outside the range of int16 has no defined
// conversion: 40000 gives 32767.
int16 Clamp16(double v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return int16(v);
}

QString Degree() { return QString(QChar(0xB0)); }

// A picture of the bitmap resources.
QIcon Picture(int id) { return QIcon(QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(id))); }

}  // namespace

void Transformation::ApplyToGlyph(GLYPH* glyph, const TRANSFORMATION& t, float a, float b, int master) {
  if (!glyph || master < 0 || master >= glyph->masters) return;
  VIEWXFORM view;
  view.master = master;
  glyph->DropTrueType();
  // With a selection the box covers the selected part and all is 0; without one the box is that of
  // the whole glyph and all is 1. The box is taken before anything moves, because the centre is
  // derived from it.
  const bool selected = glyph->IsAnySelected();
  SRECT box;
  if (selected) {
    glyph->SelectionViewBounds(&view, &box);
  } else {
    glyph->GetFullViewBounds(&view, &box, nullptr, 0, 0);
  }
  SPOINT centre(0, 0);
  switch (t.centreMode) {
    case TRANSFORMATION::kCentreSelection: {
      // Summed in 32 bits: near the ends of the coordinate range a 16-bit
      // sum wraps to the other side of the em.
      const int32 sx = int32(box.xmin) + box.xmax, sy = int32(box.ymin) + box.ymax;
      // For 20000 and 30000 the sum is 50000, beyond 16 bits, and half of it is 25000; the middle
      // of two int16 values fits int16 again.
      centre = SPOINT(int16(RoundInt(sx / 2.0)), int16(RoundInt(sy / 2.0)));
      break;
    }
    case TRANSFORMATION::kCentreBottomLeft: centre = SPOINT(box.xmin, box.ymin); break;
    case TRANSFORMATION::kCentreReference: centre = glyph->rpoint; break;
    default: break;
  }
  // The fields count clockwise angles as positive, the sine and cosine counter-clockwise ones,
  // hence the minus: 90 gives theta = -1.5708, sine -1 and cosine 0.
  double theta = -double(a) * kDegree;
  const int all = selected ? 0 : 1;
  switch (t.operation) {
    case TRANSFORMATION::kShift:
      // Fractions are cut towards zero, 12.7 to 12 and -12.7 to -12, just as Apply cuts the
      // amounts it remembers in shiftX and shiftY.
      ShiftSelection(glyph, &view, 0, 0, SPOINT(Clamp16(std::trunc(a)), Clamp16(std::trunc(b))),
                     all);
      break;
    case TRANSFORMATION::kRotate:
      RotateSelection(glyph, &view, std::sin(theta), std::cos(theta), centre, all);
      break;
    case TRANSFORMATION::kScale:
      // Percent to factor: 150 becomes 1.5. With uniform set, b is ignored and the first amount
      // scales both axes.
      ScaleSelection(glyph, &view, a * 0.01, (t.uniform ? a : b) * 0.01, centre, all);
      break;
    case TRANSFORMATION::kSlant:
      // The second minus below restores the sign of the field: 10 degrees give theta = -0.1745 and
      // a slope of 0.176. An amount of 90 is held at 80 degrees.
      theta = std::clamp(theta, -kMaxSlant, kMaxSlant);
      SlantSelection(glyph, &view, -std::tan(theta), 0, centre, all);
      break;
    case TRANSFORMATION::kMirror:
      // The axis is passed as a direction: angle 0 gives (1, 0), a horizontal axis that swaps top
      // and bottom, and 90 gives (0, -1), a vertical one that swaps left and right.
      MirrorSelection(glyph, &view, std::cos(theta), std::sin(theta), centre, all);
      break;
    default:
      break;
  }
}

Transformation::Transformation(QWidget* parent) : CPanelDlg(kDialogId, parent) {
  setWindowTitle(QStringLiteral("Transformation"));
  // The loop index is also the operation number, so the names, the pictures, the control ids and
  // the labels in ShowOperation must keep one order.
  const char* names[5] = {"Shift", "Rotate", "Scale", "Slant", "Mirror"};
  // The operations' pictures: Shift, Rotate, Scale, Slant, Mirror.
  const int pictures[5] = {kBmpShift, kBmpRotate, kBmpScale, kBmpSlant, kBmpMirror};
  std::vector<QAbstractButton*> group;
  for (int i = 0; i < 5; ++i) {
    auto* b = new QToolButton(this);
    b->setCheckable(true);
    b->setAutoExclusive(true);
    b->setIcon(Picture(pictures[i]));
    b->setIconSize(QSize(16, 15));
    b->setToolTip(QString::fromLatin1(names[i]));
    b->setGeometry(DluRect(4 + 20 * i, 3, 18, 14));
    SetControlId(b, kOperationFirst + i);
    // clicked comes from the user and not from setChecked, so WriteFields can check a button
    // without starting another Refresh.
    connect(b, &QToolButton::clicked, this, [this] { Refresh(); });
    operations[i] = b;
    group.push_back(b);
  }
  DeclareRadioGroup(this, kOperationFirst, group);
  label = new QLabel(QStringLiteral("Amount:"), this);
  label->setGeometry(DluRect(4, 21, 122, 9));
  SetControlId(label, kAmountLabel);
  auto makeField = [this](int editId, int spinId, int x) {
    auto* e = new QLineEdit(this);
    e->setGeometry(DluRect(x, 31, 36, 12));
    SetControlId(e, editId);
    auto* s = new CSpinButtonCtrl(win32::UDS_ARROWKEYS, this);
    s->setGeometry(DluRect(x + 36, 31, 9, 12));
    s->SetBuddy(e);
    s->SetRange(-10000, 10000);
    SetControlId(s, spinId);
    // page is read when the position changes, not when the field is made, so the same spin writes
    // "5" for a shift and "5.0" on the other pages.
    s->onPositionChanged = [this, e](int position) {
      e->setText(page == TRANSFORMATION::kShift ? QString::number(position)
                                                : QString::asprintf("%.1f", double(position)));
    };
    return std::make_pair(e, s);
  };
  std::tie(amount1, spin1) = makeField(kAmount1, kAmount1Spin, 4);
  std::tie(amount2, spin2) = makeField(kAmount2, kAmount2Spin, 50);
  amount1->setToolTip(QStringLiteral("Horizontal scale"));
  unit = new QLabel(QStringLiteral("u"), this);
  unit->setGeometry(DluRect(97, 33, 10, 9));
  SetControlId(unit, kUnit);
  uniform = new QCheckBox(QStringLiteral("Uniform"), this);
  uniform->setGeometry(DluRect(4, 46, 60, 10));
  uniform->hide();
  SetControlId(uniform, kUniform);
  connect(uniform, &QCheckBox::clicked, this, [this] {
    ReadControls();
    if (page == TRANSFORMATION::kScale) {
      amount2->setEnabled(!state.uniform);
      spin2->setEnabled(!state.uniform);
    } else {
      uniform->hide();
    }
  });
  centreLabel = new QLabel(QStringLiteral("Center:"), this);
  centreLabel->setGeometry(DluRect(4, 59, 30, 9));
  centre = new QComboBox(this);
  // The index of an entry is stored as centreMode, so this order has to follow the centre
  // constants of TRANSFORMATION.
  centre->addItems({QStringLiteral("Zero point"), QStringLiteral("Center of selection"),
                    QStringLiteral("Bottom left corner"), QStringLiteral("Reference point")});
  centre->setGeometry(DluRect(35, 57, 91, 12));
  SetControlId(centre, kCentre);
  apply = new QPushButton(QStringLiteral("&Apply"), this);
  apply->setGeometry(DluRect(4, 73, 40, 14));
  apply->setEnabled(false);
  SetControlId(apply, kApply);
  connect(apply, &QPushButton::clicked, this, [this] { Apply(); });
  auto imageButton = [this](int id, int picture, const QString& tip, int x) {
    auto* b = new QToolButton(this);
    b->setIcon(Picture(picture));
    b->setIconSize(QSize(16, 15));
    b->setToolTip(tip);
    b->setGeometry(DluRect(x, 73, 14, 14));
    SetControlId(b, id);
    return b;
  };
  mirrorVertical = imageButton(kMirrorLeftRight, kBmpMirrorLeftRight, QStringLiteral("Mirror left and right"), 48);
  mirrorHorizontal = imageButton(kMirrorTopBottom, kBmpMirrorTopBottom, QStringLiteral("Mirror top and bottom"), 63);
  mirrorVertical->hide();
  mirrorHorizontal->hide();
  // The angle goes through the field, from which Apply parses it, so it is also remembered as the
  // mirror page's value.
  auto mirrorAt = [this](const char* angle) {
    amount1->setText(QString::fromLatin1(angle));
    Apply();
  };
  connect(mirrorVertical, &QToolButton::clicked, this, [mirrorAt] { mirrorAt("90.0"); });
  connect(mirrorHorizontal, &QToolButton::clicked, this, [mirrorAt] { mirrorAt("0.0"); });
  // The one-action dialog and Transform Again; the main frame's timer
  // enables them.
  oneAction = imageButton(kDialog, kBmpTransformDialog, QStringLiteral("Transformation dialog"), 78);
  again = imageButton(kAgain, kBmpTransformAgain, QStringLiteral("Repeats last transformation action"), 92);
  oneAction->setEnabled(false);
  again->setEnabled(false);
  connect(oneAction, &QToolButton::clicked, this, [this] {
    CommandRegistry::Instance().DispatchSafely(ID_TOOLS_TRANSFORM, this);
  });
  connect(again, &QToolButton::clicked, this, [] {
    // Queued for the event loop, so the command runs after the click handling has returned; the
    // inner function holds no pointer to the panel.
    QTimer::singleShot(0, [] { CommandRegistry::Instance().DispatchSafely(ID_TOOLS_TRANSFORM_AGAIN); });
  });
  // Wide enough for the centre's entries and for a window manager's title
  // bar to show the title beside its buttons.
  resize(DluRect(0, 0, 130, 90).size());
  operations[state.operation]->setChecked(true);
  centre->setCurrentIndex(state.centreMode);
}

// The first Refresh stores the fields before WriteFields has filled them, under the starting page,
// rotate, whose remembered value is 0 anyway. If the panel started on the scale page, its 100
// percent would be replaced by 0.
bool Transformation::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  Refresh();
  // Refresh enables Apply, so this has to come after it.
  apply->setEnabled(false);
  return true;
}

void Transformation::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Apply();
    event->accept();
    return;
  }
  CPanelDlg::keyPressEvent(event);
}

void Transformation::ReadControls() {
  for (int i = 0; i < 5; ++i)
    if (operations[i]->isChecked()) state.operation = i;
  // currentIndex is -1 while nothing is chosen; that counts as the first entry, the zero point.
  state.centreMode = std::max(0, centre->currentIndex());
  state.uniform = uniform->isChecked() ? 1 : 0;
}

// Files the numbers under page, not under state.operation, which may already name the button just
// clicked.
void Transformation::StoreFields() {
  double a = 0, b = 0;
  ParseField(amount1, &a);
  ParseField(amount2, &b);
  switch (page) {
    case TRANSFORMATION::kShift: shiftX = int(a), shiftY = int(b); break;
    case TRANSFORMATION::kRotate: rotate = a; break;
    case TRANSFORMATION::kScale: scaleX = a, scaleY = b; break;
    case TRANSFORMATION::kSlant: slant = a; break;
    case TRANSFORMATION::kMirror: mirror = a; break;
    default: break;
  }
}

// The assignments inside the f1 calls also keep the number in a or b, from which the spins get
// their positions below.
void Transformation::WriteFields() {
  auto f1 = [](double v) { return QString::asprintf("%.1f", v); };
  double a = 0, b = 0;
  switch (page) {
    case TRANSFORMATION::kShift:
      amount1->setText(QString::number(shiftX));
      amount2->setText(QString::number(shiftY));
      a = shiftX, b = shiftY;
      break;
    case TRANSFORMATION::kRotate: amount1->setText(f1(a = rotate)); break;
    case TRANSFORMATION::kScale:
      amount1->setText(f1(a = scaleX));
      amount2->setText(f1(b = scaleY));
      break;
    case TRANSFORMATION::kSlant: amount1->setText(f1(a = slant)); break;
    case TRANSFORMATION::kMirror: amount1->setText(f1(a = mirror)); break;
    default: break;
  }
  // The up-down positions in 16 bits, without writing the fields again.
  auto setPos = [](CSpinButtonCtrl* s, QLineEdit* e, double v) {
    // A spin position is whole: 12.5 becomes 12. Putting the text back afterwards makes sure the
    // field still reads 12.5.
    const QString text = e->text();
    s->SetPos(int(int16(int32(v))));
    e->setText(text);
  };
  setPos(spin1, amount1, a);
  if (page == TRANSFORMATION::kShift || page == TRANSFORMATION::kScale) setPos(spin2, amount2, b);
  operations[state.operation]->setChecked(true);
  centre->setCurrentIndex(state.centreMode);
  uniform->setChecked(state.uniform != 0);
}

void Transformation::PlaceUnit() {
  // isVisible is false for a child while the panel itself is hidden, so the page is tested too;
  // otherwise the unit would land beside the first spin when a hidden panel is set to shift or
  // scale.
  const QWidget* last = spin2->isVisible() || page == TRANSFORMATION::kShift || page == TRANSFORMATION::kScale
                            ? static_cast<QWidget*>(spin2)
                            : static_cast<QWidget*>(spin1);
  QRect r = unit->geometry();
  // QRect::right is left + width - 1, so + 1 reaches the first free pixel and 4 more make the gap:
  // a spin at 100 with width 20 puts the unit at 124.
  r.moveLeft(last->geometry().right() + 1 + 4);
  unit->setGeometry(r);
}

// StoreFields must run while page still names the old operation, or the old numbers would be filed
// under the new one. Called for the page already shown, this keeps what was typed, to the one
// decimal that WriteFields prints (whole units for a shift).
void Transformation::ShowOperation(int t) {
  if (t < 0 || t > 4) return;
  ReadControls();
  StoreFields();
  // Overrides the operation ReadControls has just taken from the buttons. WriteFields then checks
  // the button of t, so a call from outside moves the buttons as well.
  state.operation = page = t;
  static const char* const labels[5] = {"Shift (x, y):", "Rotate:", "Scale (x, y):", "Slant:", "Mirror axis:"};
  label->setText(QString::fromLatin1(labels[t]));
  unit->setText(t == TRANSFORMATION::kShift ? QStringLiteral("u")
                : t == TRANSFORMATION::kScale ? QStringLiteral("%")
                                              : Degree());
  const bool second = t == TRANSFORMATION::kShift || t == TRANSFORMATION::kScale;
  amount2->setVisible(second);
  spin2->setVisible(second);
  const bool secondEnabled = t == TRANSFORMATION::kShift || (t == TRANSFORMATION::kScale && !state.uniform);
  amount2->setEnabled(secondEnabled);
  spin2->setEnabled(secondEnabled);
  uniform->setVisible(t == TRANSFORMATION::kScale);
  centreLabel->setVisible(t != TRANSFORMATION::kShift);
  centre->setVisible(t != TRANSFORMATION::kShift);
  mirrorVertical->setVisible(t == TRANSFORMATION::kMirror);
  mirrorHorizontal->setVisible(t == TRANSFORMATION::kMirror);
  WriteFields();
  PlaceUnit();
}

void Transformation::Refresh() {
  ReadControls();
  ShowOperation(state.operation);
  apply->setEnabled(true);
}

// There is no StoreFields here, unlike in ShowOperation: the drag's numbers replace what the
// fields hold. Null and the mirror operation change nothing.
void Transformation::ShowAmount(const double* v) {
  if (!v) return;
  switch (state.operation) {
    case TRANSFORMATION::kShift: shiftX = int(v[0]), shiftY = int(v[1]); break;
    case TRANSFORMATION::kRotate: rotate = v[0]; break;
    case TRANSFORMATION::kScale:
      // The drag gives factors and the page keeps percent: 1.5 and 1.5 become 150 and 150, and the
      // equal pair also ticks Uniform and disables the second field.
      scaleX = v[0] * 100, scaleY = v[1] * 100;
      state.uniform = v[0] == v[1] ? 1 : 0;
      amount2->setEnabled(!state.uniform);
      spin2->setEnabled(!state.uniform);
      break;
    case TRANSFORMATION::kSlant: slant = v[0]; break;
    default: return;
  }
  page = state.operation;
  WriteFields();
}

void Transformation::EnableApply(bool enable) { apply->setEnabled(enable); }

void Transformation::OnWindowActivated(QWidget* glyphWindow) {
  auto* w = dynamic_cast<CEditFrame*>(glyphWindow);
  if (!w || !w->HasGlyph()) return;
  Refresh();
  apply->setEnabled(true);
}

void Transformation::Apply() {
  ReadControls();
  double a = 0, b = 0;
  if (!ParseField(amount1, &a)) return;
  ParseField(amount2, &b);
  // Amounts that would leave the outline as it is end here, before a change notice goes out.
  // Mirror has no such amount, since 0 is a horizontal axis.
  switch (state.operation) {
    case TRANSFORMATION::kShift:
      if (a == 0 && b == 0) return;
      break;
    case TRANSFORMATION::kScale:
      if (a == 100 && (state.uniform || b == 100)) return;
      break;
    case TRANSFORMATION::kRotate:
    case TRANSFORMATION::kSlant:
      if (a == 0) return;
      break;
    default:
      break;
  }
  QWidget* main = MainWindow();
  auto* frame = dynamic_cast<FMAIN*>(main);
  QWidget* document = frame ? frame->ActiveDocument() : nullptr;
  if (!document) return;
  const int kind = int(win::SendMessage(document, UM_WINDOWKIND, 0, 0));
  if (kind != WINDOWKIND_GLYPH && kind != WINDOWKIND_METRICS && kind != WINDOWKIND_FONT) return;
  ApplyToWindow(document, float(a), float(b));
  // The amounts are remembered even when ApplyToWindow changed nothing, as with a locked outline
  // or a No to its question.
  page = state.operation;
  switch (state.operation) {
    case TRANSFORMATION::kShift: shiftX = int(a), shiftY = int(b); break;
    case TRANSFORMATION::kScale: scaleX = a, scaleY = b; break;
    case TRANSFORMATION::kRotate: rotate = a; break;
    case TRANSFORMATION::kSlant: slant = a; break;
    case TRANSFORMATION::kMirror: mirror = a; break;
    default: break;
  }
  WriteFields();
  if (main) win::SendMessage(main, UM_COMMAND, CMD_REFRESH, 0);
}

// A glyph window supplies its own view's glyph and master, a metrics window its current glyph and
// master; a font window has each selected cell's glyph changed in master 0.
void Transformation::ApplyToWindow(QWidget* document, float a, float b) {
  QWidget* main = MainWindow();
  const int kind = int(win::SendMessage(document, UM_WINDOWKIND, 0, 0));
  if (kind == WINDOWKIND_GLYPH) {
    auto* w = dynamic_cast<CEditFrame*>(document);
    if (!w || !w->HasGlyph()) return;
    CEditWnd* view = w->view;
    if (view->lockFlags & kLockOutline) return;
    // This notice has to precede ApplyToGlyph, so that its receivers still meet the old outline;
    // UM_GLYPHCHANGED follows once the new one is in place.
    win::SendMessage(main, UM_GLYPHCHANGING, WParam(view->glyphIndex), LParam(1));
    ApplyToGlyph(view->glyph, state, a, b, std::max(0, view->view.master));
    view->Invalidate();
    win::SendMessage(main, UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
    return;
  }
  if (kind == WINDOWKIND_METRICS) {
    const int index = int(win::SendMessage(document, UM_GETGLYPH, 0, 0));
    FONT* font = ParamPtr<FONT>(win::SendMessage(document, UM_GETFONT, 1, 0));
    if (!font || index < 0 || index >= font->GlyphCount()) return;
    GLYPH* glyph = font->GetGlyph(index);
    if (!glyph) return;
    // A negative answer becomes master 0, because ApplyToGlyph ignores a call with a negative
    // master.
    const int master = std::max(0, int(win::SendMessage(document, UM_GETMASTER, 0, 0)));
    win::SendMessage(main, UM_GLYPHCHANGING, WParam(index), LParam(1));
    ApplyToGlyph(glyph, state, a, b, master);
    win::SendMessage(main, UM_FONTCHANGED, WParam(index), PtrParam(font));
    return;
  }
  auto* chart = dynamic_cast<FCHART*>(document);
  auto* cells = dynamic_cast<CFontWindowState*>(document);
  FONT* font = ParamPtr<FONT>(win::SendMessage(document, UM_GETFONT, 1, 0));
  if (!cells || !font) return;
  (void)chart;
  // Held in a vector of its own: the loop below pumps messages, and a click handled there may
  // change the window's selection.
  const std::vector<int32> selected = cells->SelectedCells();
  const int n = int(selected.size());
  if (n > kConfirmLimit) {
    CMsgDlg dlg(this);
    dlg.m_strMessage =
        QStringLiteral("You will apply current transformation to the %1 glyphs. This operation is not undoable.")
            .arg(n);
    dlg.m_strQuestion = QStringLiteral("Do you want to continue and transform glyphs?");
    dlg.m_strOk = QStringLiteral("&Yes");
    dlg.m_strCancel = QStringLiteral("&No");
    if (dlg.DoModal() == win32::IDCANCEL) return;
  }
  const bool progress = n > kProgressLimit;
  if (progress) {
    ProgressBegin();
    ProgressSetTitle(QStringLiteral("Transformation"));
    ProgressSetText(QStringLiteral("Working..."));
    ProgressSetRange(0, n);
  }
  int position = 0;
  for (int32 cell : selected) {
    if (progress) {
      // Pumping lets the progress window repaint and a press of Cancel arrive. Cancelling stops
      // between two glyphs: those already done stay transformed, and the closing notice and
      // ProgressEnd still run.
      PumpMessages();
      ProgressSetPos(++position);
      PumpMessages();
      if (ProgressCancelled()) break;
    }
    font->modified = 1;
    // The selection lists cells, not glyphs. A cell whose glyph index lies outside the font is
    // skipped, though it counts in the progress.
    const int32 index = font->GetCellGlyphIndex(cell);
    GLYPH* glyph = index >= 0 && index < font->GlyphCount() ? font->GetGlyph(index) : nullptr;
    if (!glyph) continue;
    // Above the limit the undo store is told to forget the glyph and no changing notice is sent,
    // in line with the question asked before.
    if (n > kConfirmLimit) {
      if (font->undo) font->undo->Forget(index, 0);
    } else {
      win::SendMessage(main, UM_GLYPHCHANGING, WParam(index), LParam(0));
    }
    ApplyToGlyph(glyph, state, a, b, 0);
    if (n < kConfirmLimit) win::SendMessage(main, UM_FONTCHANGED, WParam(index), PtrParam(font));
  }
  // One notice with index -1 covers the whole batch here, in place of one for each glyph.
  if (n >= kConfirmLimit) win::SendMessage(main, UM_FONTCHANGED, WParam(-1), PtrParam(font));
  if (progress) ProgressEnd();
}

// The frame takes over the panel, which is initialised before the move. When Create fails the
// frame is deleted and the result is null.
CTTFrame* CreateTransformationFrame(FMAIN* main) {
  Profile& profile = Profile::Instance();
  auto* frame = new CTTFrame(main);
  auto panel = std::make_unique<Transformation>();
  panel->EnsureInitialised();
  frame->dialog = std::move(panel);
  frame->dialogId = Transformation::kDialogId;
  frame->closeNotice = kPanelNotice;
  int x = profile.GetInt("General", "TransformationPosX", 600);
  int y = profile.GetInt("General", "TransformationPosY", 300);
  // The remembered place may lie outside the present screens, for instance after a monitor was
  // removed.
  ClampToWorkArea(&x, &y);
  if (!frame->Create(QStringLiteral("Transformation"), QPoint(x, y))) {
    delete frame;
    return nullptr;
  }
  frame->hide();
  main->AddFloatingFrame(frame);
  return frame;
}

// The cast is not checked at run time, so the frame must be one from CreateTransformationFrame;
// null gives null.
Transformation* TransformationPanel(CTTFrame* frame) {
  return frame ? static_cast<Transformation*>(frame->dialog.get()) : nullptr;
}
