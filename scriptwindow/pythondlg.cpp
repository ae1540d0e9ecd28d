/*
 * Shows a script's Dialog as a Qt window and carries values between its controls and the
 * attributes of the script object. Run makes a CPythonDlg, whose OnInitDialog builds the widgets
 * and fills them through PutValue; GetValue carries values back. Widget signals pass through
 * Notify to the script's "on_" methods, and a CPythonWnd hands its paints to one as well. Control
 * ids start at 1000 and follow the control list, which ties a control to its place in windows_.
 * Script calls may change that list, so the state is looked up again instead of being kept.
 */
#include "scriptwindow/pythondlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>

#include <charconv>
#include <climits>
#include <cstdio>
#include <memory>

#include "platform/messages.h"
#include "scripting/host/hooks.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "ui/paint/glyphlines.h"
#include "scripting/host/outputmodule.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "scripting/values/canvas.h"
#include "scripting/values/dialog.h"
#include "scriptwindow/canvaspainter.h"
#include "ui/previewctrl.h"

namespace {

using namespace win32;

constexpr int kNoId = 0xFFFF;  // captions and painted areas
// Notification codes the handlers get.
constexpr int kEditChange = 0x300;   // EN_CHANGE
constexpr int kClicked = 0;          // BN_CLICKED
constexpr int kListSelChange = 1;    // LBN_SELCHANGE
constexpr int kChoiceSelEndOk = 9;   // CBN_SELENDOK
constexpr uint32 kClientEdge = WS_BORDER;  // shown as the sunken client edge

const DialogTemplate kTemplate404 = {
    404, "Dialog", 350, 157, {
        {IDOK, "BUTTON", 238, 137, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 294, 137, 50, 14, "Cancel", WS_TABSTOP},
    }};

// Empty until SetScriptDialogScreen sets it; ScreenSize then asks the primary screen instead.
QSize g_screen;

QString Utf8(const std::string& s) { return QString::fromStdString(s); }

// ---- Numbers read as scanf's " %d" and " %f" read them ----

const char* SkipSpace(const char* p) {
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
  return p;
}

// Reads the leading number and ignores what follows: "  -12px" gives -12. Text that does not start
// with a number returns false and leaves *out alone.
bool ScanInt(const std::string& text, int* out) {
  const char* p = SkipSpace(text.c_str());
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  long long v = 0;
  // Held at 2^32 so that a long run of digits cannot overflow; the clamp below then turns
  // "99999999999" into 2147483647.
  for (; *p >= '0' && *p <= '9'; p++) v = std::min<long long>(v * 10 + (*p - '0'), 1LL << 32);
  if (negative) v = -v;
  *out = int(std::clamp<long long>(v, INT_MIN, INT_MAX));
  return true;
}

// std::from_chars skips no spaces and takes no plus sign, so both are handled first. It ignores
// the locale: "1,5" reads as 1.
bool ScanFloat(const std::string& text, float* out) {
  const char* p = SkipSpace(text.c_str());
  const char* end = text.c_str() + text.size();
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  double v = 0;
  auto r = std::from_chars(p, end, v);
  // A number too large for a double, such as "1e999", fails here too.
  if (r.ec != std::errc() || r.ptr == p) return false;
  *out = float(negative ? -v : v);
  return true;
}

// ---- The script object's attributes ----

// Whether the script may be touched now: scripting runs and the trace hook
// does not stop it.
bool ScriptReachable(PyObject* script) { return script && Py_IsInitialized() && AskTraceHook(-1) != 0; }

// The attribute's value (for a list and a position of 0 or more, its item
// there); null when the script object lacks it.
PyRef GetScriptValue(PyObject* script, const std::string& name, int position) {
  if (!ScriptReachable(script) || !PyObject_HasAttrString(script, name.c_str())) return PyRef();
  PyRef v(PyObject_GetAttrString(script, name.c_str()));
  if (!v) {
    PyErr_Clear();
    return PyRef();
  }
  // A value that is not a list ignores the position, and position -1 gives the list itself.
  if (PyList_Check(v.get()) && position >= 0) {
    if (position >= PyList_GET_SIZE(v.get())) return PyRef();
    return PyRef::Borrow(PyList_GET_ITEM(v.get(), position));
  }
  return v;
}

// The text of a value (a tuple's first item, its second, an integer, as
// the data); false without a value.
bool GetScriptText(PyObject* value, std::string* text, long* data) {
  text->clear();
  if (data) *data = -1;
  if (!value) return false;
  // For ("Bold", 700) the text is "Bold" and the data 700; a plain "Bold" leaves the data at -1.
  PyObject* shown = value;
  if (PyTuple_Check(value) && PyTuple_GET_SIZE(value) >= 1) {
    shown = PyTuple_GET_ITEM(value, 0);
    if (PyTuple_GET_SIZE(value) >= 2 && PyLong_Check(PyTuple_GET_ITEM(value, 1)) && data) {
      *data = PyLong_AsLong(PyTuple_GET_ITEM(value, 1));
      // An integer too large for a long counts as no data.
      if (PyErr_Occurred()) {
        PyErr_Clear();
        *data = -1;
      }
    }
  }
  PyRef s(PyObject_Str(shown));
  if (s) {
    *text = ScriptStringToUtf8(s.get());
    return true;
  }
  // When str() raises, numbers are formatted here and anything else becomes empty text; the answer
  // is still true, since a value exists.
  PyErr_Clear();
  char buffer[64] = "";
  if (PyLong_Check(shown)) {
    std::snprintf(buffer, sizeof buffer, "%ld", PyLong_AsLong(shown));
  } else if (PyFloat_Check(shown)) {
    std::snprintf(buffer, sizeof buffer, "%.2f", PyFloat_AsDouble(shown));
  }
  PyErr_Clear();
  *text = buffer;
  return true;
}

bool GetScriptText(PyObject* script, const std::string& name, int position, std::string* text,
                   long* data = nullptr) {
  PyRef v = GetScriptValue(script, name, position);
  return GetScriptText(v.get(), text, data);
}

// A missing attribute counts 0 and a single value 1. GetScriptValue returns that single value for
// position 0, so a plain string fills a list control with one row.
int CountScriptItems(PyObject* script, const std::string& name) {
  PyRef v = GetScriptValue(script, name, -1);
  if (!v) return 0;
  return PyList_Check(v.get()) ? int(PyList_GET_SIZE(v.get())) : 1;
}

// Writes the text into the attribute, in the attribute's own type; an
// attribute the object lacks is not made.
void SetScriptValue(PyObject* script, const std::string& name, const std::string& text, int position) {
  if (!ScriptReachable(script) || !PyObject_HasAttrString(script, name.c_str())) return;
  PyRef current(PyObject_GetAttrString(script, name.c_str()));
  if (!current) {
    PyErr_Clear();
    return;
  }
  PyObject* c = current.get();
  PyRef value;
  if (PyList_Check(c)) {
    // A position outside the list (a single value has -1) writes nothing.
    if (position < 0) return;
    PyRef item(PyUnicode_FromString(text.c_str()));
    if (!item) {
      PyErr_Clear();
      return;
    }
    // PyList_SetItem takes over the reference, hence release(); PyList_Append takes its own. A
    // position past the end appends: position 7 in a list of 3 makes item 3.
    if (position < PyList_GET_SIZE(c))
      PyList_SetItem(c, position, item.release());
    else
      PyList_Append(c, item.get());
    PyErr_Clear();
    return;
  }
  // The type the attribute has now decides the conversion. Text that is no number, an emptied edit
  // among it, writes 0 into a numeric attribute.
  if (PyFloat_Check(c)) {
    float f = 0;
    if (!ScanFloat(text, &f)) f = 0;
    value = PyRef(PyFloat_FromDouble(double(f)));
  } else if (PyLong_Check(c)) {
    // A bool is a Python int as well, so True is replaced by 1.
    int i = 0;
    if (!ScanInt(text, &i)) i = 0;
    value = PyRef(PyLong_FromLong(i));
  } else {
    value = PyRef(PyUnicode_FromString(text.c_str()));
  }
  if (!value || PyObject_SetAttrString(script, name.c_str(), value.get()) != 0) PyErr_Clear();
}

// ---- The window the Dialog type sees ----

class PYTHON_DIALOG_WINDOW final : public SCRIPT_DIALOG_WINDOW {
 public:
  // Takes no reference to the Dialog: the Dialog owns this object, and a counted reference back
  // would keep both alive.
  explicit PYTHON_DIALOG_WINDOW(PyObject* dialog) : dialog_(dialog) {}
  ~PYTHON_DIALOG_WINDOW() override { delete window_.data(); }

  int Run() override {
    if (window_) return 0;  // shown already
    QWidget* parent = QApplication::activeWindow();
    CPythonDlg* window = new CPythonDlg(dialog_, parent);
    // Set before DoModal, because handlers called while the dialog is built or open reach it
    // through this object's other methods.
    window_ = window;
    const int code = window->DoModal();
    window_ = nullptr;
    delete window;
    return code;
  }
  bool Shown() const override { return window_ && window_->Initialised(); }
  void End(int code) override {
    if (window_) window_->EndDialog(code);
  }
  void PutValue(int id) override {
    if (window_) window_->PutValue(id);
  }
  void GetValue(int id) override {
    if (window_) window_->GetValue(id);
  }
  // Works on edits, labels and buttons; other controls are left as they are. On an edit a changed
  // text also sets off its change handler.
  void SetControlText(int id, const std::string& text) override {
    QWidget* w = window_ ? window_->ControlWindow(id) : nullptr;
    if (!w) return;
    const QString t = Utf8(text);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(t);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(t);
  }
  void ShowControl(int id, bool show) override {
    if (QWidget* w = window_ ? window_->ControlWindow(id) : nullptr) w->setVisible(show);
  }
  void EnableControl(int id, bool enable) override {
    if (QWidget* w = window_ ? window_->ControlWindow(id) : nullptr) w->setEnabled(enable);
  }
  void Repaint(int id) override {
    if (!window_) return;
    QWidget* w = id < 0 ? window_.data() : window_->ControlWindow(id);
    if (!w) return;
    // Painted areas paint anew; the others show again.
    for (auto* painted : w->findChildren<GdiWindow*>()) painted->Invalidate();
    // findChildren covers descendants only, such as a painted area inside its frame; an area
    // without a frame is w itself.
    if (auto* painted = dynamic_cast<GdiWindow*>(w)) painted->Invalidate();
    w->update();
  }
  bool ControlRect(int id, int rect[4]) override {
    QWidget* w = window_ ? window_->ControlWindow(id) : nullptr;
    if (!w) return false;
    // Measured from the dialog's client corner. Right and bottom lie one past the last pixel: left
    // 10 and width 80 give right 90.
    const QRect r(w->mapTo(window_.data(), QPoint(0, 0)), w->size());
    rect[0] = r.left();
    rect[1] = r.top();
    rect[2] = r.left() + r.width();
    rect[3] = r.top() + r.height();
    return true;
  }

 private:
  PyObject* dialog_;  // the Dialog that owns this window
  QPointer<CPythonDlg> window_;
};

std::unique_ptr<SCRIPT_DIALOG_WINDOW> MakeWindow(PyObject* dialog) {
  return std::make_unique<PYTHON_DIALOG_WINDOW>(dialog);
}

void MeasureText(const std::string& text, int* width, int* height) {
  const QSize s = MeasureDialogText(Utf8(text));
  *width = s.width();
  *height = s.height();
}

bool ScreenSize(int* width, int* height) {
  QSize s = g_screen;
  if (s.isEmpty()) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    s = screen->geometry().size();
  }
  *width = s.width();
  *height = s.height();
  return true;
}

// Focus by Tab only for controls with WS_TABSTOP; every control that takes
// the focus still takes it on a click.
void ApplyStyle(QWidget* w, uint32 style) {
  // Widgets that take no focus, such as labels, are not given any.
  if (w->focusPolicy() != Qt::NoFocus)
    w->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  if (style & WS_DISABLED) w->setEnabled(false);
  w->setVisible(style & WS_VISIBLE);
}

}  // namespace

void InstallScriptWindows() {
  InstallScriptPainter();
  scripting::DialogHooks& dialog = scripting::Hooks().dialog;
  dialog.makeWindow = MakeWindow;
  dialog.measureText = MeasureText;
  dialog.screenSize = ScreenSize;
}

void SetScriptDialogScreen(QSize size) { g_screen = size; }

QSize MeasureDialogText(const QString& text) {
  // Only serves to give the device context something to measure on; no text is drawn.
  QImage surface(1, 1, QImage::Format_RGB32);
  GdiDC dc(&surface);
  GdiFont font;
  font.font = DialogFont();
  dc.SelectObject(&font);
  const GSIZE s = dc.GetTextExtentPoint(text);
  // font is destroyed before dc, as it was declared later, so it must not stay selected.
  dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
  return QSize(s.cx, s.cy);
}

// ---------------------------------------------------------------------------
// The dialog

CPythonDlg::CPythonDlg(PyObject* dialog, QWidget* parent) : CDialog(kTemplate404, parent), dialog_(dialog) {
  setModal(true);
}

CPythonDlg::~CPythonDlg() = default;

// May be null, which callers check. Do not hold pointers into its control list across a script
// call.
DIALOG_STATE* CPythonDlg::State() const { return DialogState(dialog_); }

int CPythonDlg::FindControl(const std::string& name) const {
  const DIALOG_STATE* s = State();
  if (!s || !Py_IsInitialized()) return -1;
  return FindDialogControl(*s, name);
}

DIALOG_CONTROL* CPythonDlg::GetControl(int id) const {
  DIALOG_STATE* s = State();
  return s ? DialogControl(*s, id) : nullptr;
}

// Id 1003 is windows_[3]. Null for an id outside the list and for a control whose widget is not
// made yet or was added after the window.
QWidget* CPythonDlg::ControlWindow(int id) const {
  const int i = id - 1000;
  if (i < 0 || i >= int(windows_.size())) return nullptr;
  return windows_[size_t(i)];
}

// Calls a handler with one integer. *result changes only when the handler returns an integer that
// fits, so callers preset the answer they want for a missing method, None or an exception. False
// means that there is no script or no interpreter.
bool CPythonDlg::CallScriptMethod(const char* name, int argument, int* result) {
  PyObject* script = DialogScript(dialog_);
  if (!script || !Py_IsInitialized()) return false;
  // After a stop the handler is skipped and the caller's preset result stands.
  if (AskTraceHook(-1) == 0) return true;
  if (!PyObject_HasAttrString(script, name)) return true;
  PyObject* r = PyObject_CallMethod(script, name, "i", argument);
  if (r && PyLong_Check(r) && result) {
    const long v = PyLong_AsLong(r);
    if (PyErr_Occurred())
      PyErr_Clear();
    else
      *result = int(v);
  }
  // Also reached with a null r, when the handler raised.
  FinishScriptCall(r);
  return true;
}

bool CPythonDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  DIALOG_STATE* s = State();
  if (!s || !Py_IsInitialized()) return true;
  QWidget* ok = GetDlgItem(IDOK);
  QWidget* cancel = GetDlgItem(IDCANCEL);
  // The buttons are 50 x 14 dialog units, each side converted on its own
  // as the platform's dialog manager does it.
  const QSize button(DluToPixelsX(50, BaseUnits()), DluToPixelsY(14, BaseUnits()));
  for (QWidget* b : {ok, cancel})
    if (b) b->resize(button);
  if (ok) {
    SetControlText(ok, Utf8(s->ok));
    ok->setVisible(!s->ok.empty());
  }
  if (cancel) {
    SetControlText(cancel, Utf8(s->cancel));
    cancel->setVisible(!s->cancel.empty());
  }
  // The client area the script gave, its frame at (x, y); no sizing border.
  setFixedSize(std::max(0, s->width), std::max(0, s->height));
  move(s->x, s->y);
  setWindowTitle(Utf8(s->title));
  // Sized before the first control is made, since MakeControl stores into it and PutValue looks
  // widgets up in it.
  windows_.assign(s->controls.size(), nullptr);
  // Handlers that run while the controls are made may add controls: the
  // window shows those it had when it was made.
  const size_t count = s->controls.size();
  // The list is fetched anew for each control, as a handler run by the previous one may have made
  // it grow and move.
  for (size_t i = 0; i < count && i < State()->controls.size(); i++) MakeControl(State()->controls[i], i);
  // Qt holds back the resize event of a window that is not shown yet, so the buttons are placed by
  // a direct call. It needs their sizes and the state from above.
  QResizeEvent layout(size(), size());
  resizeEvent(&layout);
  return true;
}

void CPythonDlg::MakeControl(const DIALOG_CONTROL& control, size_t index) {
  // A copy: handlers the fills set off may add controls to the list.
  const DIALOG_CONTROL c = control;
  // A rectangle with its sides swapped becomes zero wide or high instead of negative.
  const QRect r(c.left, c.top, std::max(0, c.right - c.left), std::max(0, c.bottom - c.top));
  const uint32 style = uint32(c.style);
  const int id = c.id;
  QWidget* w = nullptr;
  switch (c.kind) {
    case kEditControl: {
      auto* e = new QLineEdit(this);
      e->setFrame(style & kClientEdge);
      if (style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
      if (style & ES_READONLY) e->setReadOnly(true);
      e->setAlignment((style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
      // Every change, the dialog's own fills too, as the edit reports them.
      connect(e, &QLineEdit::textChanged, this, [this, id] { Notify(id, kEditChange); });
      w = e;
      break;
    }
    case kStaticControl:
      if (c.Painted()) {
        auto* painted = new CPythonWnd(DialogScript(dialog_), "on_" + c.name, nullptr);
        SetControlId(painted, kNoId);
        // The frame's line is 2 pixels wide, so the painted area is inset by 2 on each side: a 100
        // x 50 control leaves 96 x 46 to draw in.
        if (style & kClientEdge) {
          auto* frame = new QFrame(this);
          frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
          frame->setLineWidth(2);
          painted->setParent(frame);
          painted->setGeometry(2, 2, std::max(0, r.width() - 4), std::max(0, r.height() - 4));
          // setParent hides a widget, so it has to be shown again within its frame.
          painted->show();
          SetControlId(frame, kNoId);
          w = frame;
        } else {
          painted->setParent(this);
          w = painted;
        }
        w->setGeometry(r);
        ApplyStyle(w, style);
        windows_[index] = w;
        // Painted areas skip the rest: they carry no id of their own, get no value and have no
        // caption.
        return;
      } else {
        auto* l = new QLabel(Utf8(c.label), this);
        l->setTextFormat(Qt::PlainText);
        const uint32 type = style & SS_TYPEMASK;
        l->setAlignment(Qt::AlignTop | (type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft));
        // Left, centred and right text wraps; the static types above SS_RIGHT stay on one line.
        l->setWordWrap(type <= SS_RIGHT);
        if (style & kClientEdge) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        w = l;
      }
      break;
    case kCheckBoxControl: {
      auto* b = new QCheckBox(Utf8(c.label), this);
      // clicked comes from the user, not from setChecked, so PutValue does not set off the
      // handler.
      connect(b, &QCheckBox::clicked, this, [this, id] { Notify(id, kClicked); });
      w = b;
      break;
    }
    case kButtonControl: {
      auto* b = new QPushButton(Utf8(c.label), this);
      // Qt makes buttons in a dialog auto-default, and Enter would then press a script's button
      // that has the focus.
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, this, [this, id] { Notify(id, kClicked); });
      w = b;
      break;
    }
    case kListControl: {
      auto* l = new QListWidget(this);
      if (!(style & kClientEdge)) l->setFrameShape(QFrame::NoFrame);
      // This signal also comes when code changes the rows, so PutValue raises filling_ to keep its
      // own refills from the script.
      connect(l, &QListWidget::currentRowChanged, this, [this, id] {
        if (!filling_) Notify(id, kListSelChange);
      });
      w = l;
      break;
    }
    case kChoiceControl: {
      auto* b = new QComboBox(this);
      b->setEditable(false);
      // activated is sent for a choice of the user only, so refilling needs no check here.
      connect(b, &QComboBox::activated, this, [this, id] { Notify(id, kChoiceSelEndOk); });
      w = b;
      break;
    }
    case kPreviewControl:
      w = new CFontPreview(this);
      break;
    default:
      return;
  }
  // Must come before PutValue, which skips a widget whose id differs from the one asked for.
  SetControlId(w, id);
  // A drop-down list's rectangle holds its list; the box shows one line.
  if (c.kind == kChoiceControl)
    w->setGeometry(r.left(), r.top(), r.width(), w->sizeHint().height());
  else
    w->setGeometry(r);
  ApplyStyle(w, style);
  // Stored before the fill: PutValue, and a handler that it sets off, find the widget through this
  // entry.
  windows_[index] = w;
  // A label keeps c.label when the script has no attribute of that name; otherwise the attribute's
  // text replaces it.
  if (c.kind != kButtonControl) PutValue(id);
  if ((c.kind == kEditControl || c.kind == kListControl || c.kind == kChoiceControl) && !c.label.empty())
    AddCaption(c);
}

// Places the label text outside the control's rectangle: above a list, to the left of an edit or a
// choice.
void CPythonDlg::AddCaption(const DIALOG_CONTROL& c) {
  const QSize size = MeasureDialogText(Utf8(c.label));
  const int w = size.width(), h = size.height();
  QRect r;
  Qt::Alignment align = Qt::AlignLeft;
  if (c.kind == kEditControl) {
    // setCoords takes inclusive corners, hence the -1. With c.left 100 and a text 40 wide the
    // caption spans 52 to 95; being right-aligned, its text ends 4 pixels before the control.
    r.setCoords(c.left - w - 8, c.top + 2, c.left - 4 - 1, c.top + h + 2 - 1);
    align = Qt::AlignRight;
  } else if (c.kind == kListControl) {
    r.setCoords(c.left, c.top - h - 4, c.left + w - 1, c.top - 4 - 1);
  } else {
    r.setCoords(c.left - w - 8, c.top + 3, c.left - 4 - 1, c.top + h + 3 - 1);
    align = Qt::AlignRight;
  }
  auto* caption = new QLabel(Utf8(c.label), this);
  caption->setTextFormat(Qt::PlainText);
  caption->setAlignment(align | Qt::AlignTop);
  SetControlId(caption, kNoId);
  caption->setGeometry(r);
  caption->show();
  captions_.push_back(caption);
}

// Passes a widget's signal on when its code fits the kind of control. It does not copy the new
// value into the attribute; GetValue does that.
void CPythonDlg::Notify(int id, int code) {
  DIALOG_CONTROL* c = GetControl(id);
  if (!c) return;
  bool matches = false;
  switch (c->kind) {
    case kEditControl: matches = code == kEditChange; break;
    case kCheckBoxControl:
    case kButtonControl: matches = code == kClicked; break;
    case kListControl: matches = code == kListSelChange; break;
    case kChoiceControl: matches = code == kChoiceSelEndOk; break;
    default: break;
  }
  if (!matches) return;
  // Built as a separate string, since the handler may add controls and so move the one c points
  // to.
  const std::string handler = "on_" + c->name;
  int ignored = 0;
  CallScriptMethod(handler.c_str(), code, &ignored);
}

// Fills a widget from the attribute that bears the control's name. Without that attribute, edits,
// labels, check boxes and previews stay as they are, while lists and choices are emptied.
void CPythonDlg::PutValue(int id) {
  DIALOG_CONTROL* c = GetControl(id);
  QWidget* w = ControlWindow(id);
  // Painted areas are stored in windows_ but carry kNoId, so they stop here.
  if (!c || !w || ControlId(w) != id) return;
  PyObject* script = DialogScript(dialog_);
  // A copy, because reading attributes and setting texts below can run script code that changes
  // the control list.
  const std::string name = c->name;
  switch (c->kind) {
    case kEditControl:
    case kStaticControl: {
      std::string text;
      if (!GetScriptText(script, name, -1, &text)) return;
      const QString t = Utf8(text);
      if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // setText would move the cursor to the end and drop the undo history, so equal text is not
        // set again.
        if (e->text() != t) e->setText(t);
      } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text() != t) l->setText(t);
      }
      break;
    }
    case kCheckBoxControl: {
      std::string text;
      int v = 0;
      auto* b = qobject_cast<QCheckBox*>(w);
      // Text that does not start with a number leaves the box unchanged; any number but 0 checks
      // it.
      if (!b || !GetScriptText(script, name, -1, &text) || !ScanInt(text, &v)) return;
      const int state = b->isChecked() ? 1 : 0;
      if (v != state) b->setChecked(v != 0);
      break;
    }
    case kListControl:
    case kChoiceControl: {
      const int k = CountScriptItems(script, name);
      auto* list = qobject_cast<QListWidget*>(w);
      auto* combo = qobject_cast<QComboBox*>(w);
      // Raised before clear(), which can already change the list's current row.
      filling_ = true;
      w->setUpdatesEnabled(false);
      if (list) list->clear();
      if (combo) combo->clear();
      for (int i = 0; i < k; i++) {
        std::string text;
        long data = -1;
        // An item that cannot be read gets no row, so the row below comes from the widget's count
        // and not from i.
        if (!GetScriptText(script, name, i, &text, &data)) continue;
        if (list) {
          list->addItem(Utf8(text));
          const int at = list->count() - 1;
          // The script's own number, or the row when it gave none or a negative one: ("Bold", 700)
          // stores 700, a plain "Light" in row 2 stores 2.
          list->item(at)->setData(Qt::UserRole, qlonglong(data >= 0 ? data : at));
        } else if (combo) {
          combo->addItem(Utf8(text));
          const int at = combo->count() - 1;
          combo->setItemData(at, qlonglong(data >= 0 ? data : at));
        }
      }
      w->setUpdatesEnabled(true);
      w->update();
      if (combo) {
        std::string text;
        int selected = 0;
        // Qt selects the first entry added to an empty combo box, and that stands if the script
        // has no "_index" attribute. An index outside the entries clears the selection.
        if (GetScriptText(script, name + "_index", 0, &text) && ScanInt(text, &selected))
          combo->setCurrentIndex(selected >= 0 && selected < combo->count() ? selected : -1);
      }
      filling_ = false;
      break;
    }
    case kPreviewControl: {
      auto* preview = dynamic_cast<CFontPreview*>(w);
      std::string text;
      if (!preview || !GetScriptText(script, name, -1, &text)) return;
      // The text is a list of settings parted by line ends or bars. The first character names the
      // setting, the second is skipped and the rest is its value: "f=2|d=abc" picks the font with
      // index 2 and shows abc.
      const QStringList tokens = Utf8(text).split(QRegularExpression(QStringLiteral("[\\n\\r|]")));
      for (const QString& token : tokens) {
        // Without a value after the first two characters there is nothing to set; this also makes
        // token[2] below valid.
        if (token.size() <= 2) continue;
        const QString rest = token.mid(2);
        switch (token[0].toLower().unicode()) {
          case 'd': {
            const std::u16string sample = rest.left(511).toStdU16String();
            preview->SetTextW(sample.c_str());
            break;
          }
          case 'f': {
            int index = 0;
            if (ScanInt(rest.toStdString(), &index))
              preview->SetFont(ParamPtr<FONT>(SendToMainWindow(UM_GETFONTBYINDEX, WParam(index), 0)));
            break;
          }
          case 'r':
            preview->flags = token[2] == QLatin1Char('1') ? kLineRightToLeft : 0;
            break;
          default:
            break;
        }
      }
      // One redraw after all settings have been applied.
      preview->Redraw();
      break;
    }
    default:
      break;
  }
}

// Writes the widget's state into the script's attribute, converted by SetScriptValue. Returns
// false for an unknown id and for kinds that hold no input, such as buttons, labels and previews.
bool CPythonDlg::GetValue(int id) {
  DIALOG_CONTROL* c = GetControl(id);
  QWidget* w = ControlWindow(id);
  if (!c || !w) return false;
  PyObject* script = DialogScript(dialog_);
  char number[32];
  switch (c->kind) {
    case kEditControl:
      if (auto* e = qobject_cast<QLineEdit*>(w)) SetScriptValue(script, c->name, e->text().toStdString(), -1);
      return true;
    case kCheckBoxControl:
      if (auto* b = qobject_cast<QCheckBox*>(w)) {
        std::snprintf(number, sizeof number, "%d", b->isChecked() ? 1 : 0);
        SetScriptValue(script, c->name, number, -1);
      }
      return true;
    case kListControl:
    case kChoiceControl: {
      int selected = -1;
      if (auto* list = qobject_cast<QListWidget*>(w)) {
        QListWidgetItem* item = list->currentItem();
        // A row can be current without being selected; that counts as no selection, -1.
        selected = item && item->isSelected() ? list->currentRow() : -1;
      } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        selected = combo->currentIndex();
      }
      std::snprintf(number, sizeof number, "%d", selected);
      // The attribute with the control's name holds the entries, so the selected row goes to a
      // second one with "_index" added. It is written only if the script object already has it.
      SetScriptValue(script, c->name + "_index", number, -1);
      return true;
    }
    default:
      return false;
  }
}

// Closes unless on_ok returns 0 or False. The preset 1 lets a script without on_ok, or one that
// returns None, close as well.
void CPythonDlg::OnOK() {
  int result = 1;
  CallScriptMethod("on_ok", 0, &result);
  if (result != 0) EndDialog(IDOK);
}

void CPythonDlg::OnCancel() {
  int result = 1;
  CallScriptMethod("on_cancel", 0, &result);
  if (result != 0) EndDialog(IDCANCEL);
}

void CPythonDlg::resizeEvent(QResizeEvent* event) {
  CDialog::resizeEvent(event);
  QWidget* ok = GetDlgItem(IDOK);
  QWidget* cancel = GetDlgItem(IDCANCEL);
  const DIALOG_STATE* s = State();
  if (!ok || !s) return;
  const int cx = event->size().width(), cy = event->size().height();
  const int w = ok->width(), h = ok->height();
  const bool noCancel = s->cancel.empty();
  // Keeps the buttons 8 pixels from the right and bottom edges with 4 between them. For a width of
  // 300 and buttons 75 wide, OK starts at 138 and Cancel at 217; with no Cancel text, OK itself
  // starts at 217.
  const int x = noCancel ? cx - w - 8 : cx - 2 * w - 12;
  const int y = cy - h - 8;
  ok->move(x, y);
  if (cancel) cancel->setGeometry(noCancel ? x : x + w + 4, y, w, h);
}

// ---------------------------------------------------------------------------
// Painted areas

CPythonWnd::CPythonWnd(PyObject* script, std::string method, QWidget* parent)
    : GdiWindow(parent), script_(script), method_(std::move(method)) {
  setCursor(Qt::ArrowCursor);
}

// Lets the script draw into a buffer, which is put on the window after the handler has returned.
void CPythonWnd::OnPaint(PAINTSTRUCT& ps) {
  if (!Py_IsInitialized() || !script_ || method_.empty()) return;
  CANVAS painter;
  painter.paint = ps;
  painter.target = ps.hdc;
  painter.BeginBuffer();
  PyObject* result = nullptr;
  // A null result alone could mean that no handler ran or that it raised; FinishScriptCall is
  // wanted only in the second case.
  bool called = false;
  {
    // The script draws in the window's pixels.
    PyRef canvas(FromPainter(painter));
    if (canvas && AskTraceHook(-1) != 0 && PyObject_HasAttrString(script_, method_.c_str())) {
      result = PyObject_CallMethod(script_, method_.c_str(), "O", canvas.get());
      called = true;
    }
    // A canvas the script kept draws no more once the paint ended.
    KV_Canvas::ClearDC(canvas.get());
  }
  // Runs after the canvas has lost its device context, so a kept canvas cannot reach the buffer
  // any more.
  painter.EndBuffer();
  painter.target = nullptr;
  if (called) FinishScriptCall(result);
  // An error left by a canvas that could not be made must not surface in a later, unrelated Python
  // call.
  PyErr_Clear();
}
