/*
 * Runs a glyph view tool whose behaviour comes from a script object. The constructor makes the
 * instance and records which methods it has, and mouse and paint events then reach it through
 * RunCall. RunCall puts the tool's own hooks in place of the current ones, times the call, reports
 * its failure or its stop, and puts the earlier hooks back. The call state is shared by all tools
 * because the trace hook, which reads it, is a plain function that knows no tool. Events and the
 * destructor fetch the object through Instance(), which forgets it once its interpreter is gone.
 */
#include "scriptwindow/pythontool.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <string>

#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "scripting/host/hooks.h"
#include "scripting/host/outputmodule.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "scripting/values/canvas.h"
#include "scriptwindow/canvaspainter.h"
#include "ui/desktop/messaging.h"
#include "ui/docwindows.h"

namespace {

// Indexed by PYTHONTOOL::Method, so the order must follow the enum: kRDown is 3 and finds "rdown".
// A new method needs its name at the same position.
const char* const kMethodNames[PYTHONTOOL::kMethods] = {"paint", "down", "up", "rdown", "rup", "move"};

// The call in progress: when it started, how long it may run and whether
// the trace hook has stopped it.
struct TOOL_CALL {
  // Counts RunCall entries that are still open. Only the entry that finds 0 here sets the clock
  // and the limit.
  int depth = 0;
  QElapsedTimer clock;
  int limitMs = kScriptToolTimeLimitMs;
  bool stopped = false;
};

TOOL_CALL& Call() {
  static TOOL_CALL call;
  return call;
}

void ToOutputPanel(const char* text) { SendToMainWindow(UM_OUTPUTLINE, 0, PtrParam(text)); }

// A tool method never dispatches window messages; it is only stopped when
// it runs past the limit, so that an endless loop cannot hang the editor.
int ToolTrace(int) {
  TOOL_CALL& c = Call();
  // The hook answers 1 to go on and 0 to stop. Outside a tool call there is nothing to time.
  if (c.depth <= 0) return 1;
  // A stopped call stays stopped: script code that still runs while it unwinds gets 0 again, until
  // RunCall clears the flag.
  if (c.stopped) return 0;
  if (c.clock.isValid() && c.clock.elapsed() > c.limitMs) {
    c.stopped = true;
    return 0;
  }
  return 1;
}

void InstallToolHooks() {
  scripting::Hooks().run = {ToOutputPanel, ToOutputPanel, ToolTrace};
}

// The trace function takes itself away when it stops a script; the next
// script must be traced again.
void RestoreTraceFunction() {
  PyRef kvsys(PyImport_ImportModule("kvsys"));
  PyRef trace(kvsys ? PyObject_GetAttrString(kvsys.get(), "my_trace") : nullptr);
  PyObject* sys = PyImport_AddModule("sys");  // borrowed
  // A successful settrace returns None, which is not null, so a null here means that one of the
  // steps failed; the error must not leak into the next call.
  PyRef done(trace && sys ? PyObject_CallMethod(sys, "settrace", "O", trace.get()) : nullptr);
  if (!done) PyErr_Clear();
}

QCursor ScriptToolCursor() {
  // The tools' arrow, with a small snake in place of its sign.
  QPixmap pm = ToolCursor(kCursorScriptTool).pixmap();
  if (pm.isNull()) return ToolCursor(kCursorScriptTool);
  {
    // The block ends the painter before the pixmap is made into a cursor.
    QPainter p(&pm);
    // In Clear mode the fill wipes the 10 by 10 square to transparent; under SourceOver a
    // transparent fill would change nothing.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(12, 12, 10, 10, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0, 120, 0), 2));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. This
    // arc is the left half of the upper oval and the next one the right half of the lower, which
    // together make an S.
    p.drawArc(12, 12, 6, 5, 90 * 16, 180 * 16);
    p.drawArc(12, 16, 6, 5, 270 * 16, 180 * 16);
    p.setPen(Qt::black);
    p.drawPoint(16, 13);
  }
  return QCursor(pm, 0, 0);
}

}  // namespace

int ScriptToolTimeLimit() {
  const int ms = Profile::Instance().GetInt("Options", "ScriptToolTimeLimit", kScriptToolTimeLimitMs);
  return ms > 0 ? ms : kScriptToolTimeLimitMs;
}

bool ScriptToolCallRunning() { return Call().depth > 0; }

bool ScriptToolCurrentIn(QWidget* documentWindow) {
  auto* state = dynamic_cast<CGlyphWindowState*>(documentWindow);
  auto* view = state ? dynamic_cast<CEditWnd*>(state->View()) : nullptr;
  if (!view) return false;
  // The parents are walked too, so a tool pushed on top of the script tool does not hide it.
  for (TOOL* t = view->currentTool; t; t = t->parent)
    if (dynamic_cast<PYTHONTOOL*>(t)) return true;
  return false;
}

PYTHONTOOL::PYTHONTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  LoadCursor();
  RefreshCursor();
  ShowHelp();
  timeLimitMs_ = ScriptToolTimeLimit();
  if (!PythonAvailable || !InterpreterRunning() || !view) return;
  const scripting::RunHooks saved = scripting::Hooks().run;
  InstallToolHooks();
  // The module of the entry chosen in the main frame's tools list.
  const char* name = ParamPtr<const char>(view->SendToMain(UM_QUERY, QUERY_SELECTEDTOOLMACRO, 0));
  // PyImport_AddModule does not import: for a name not loaded yet it makes an empty module, in
  // which "Tool" is then not found.
  PyObject* module = name && *name ? PyImport_AddModule(name) : nullptr;  // borrowed
  PyObject* dict = module ? PyModule_GetDict(module) : nullptr;            // borrowed
  PyObject* make = dict ? PyDict_GetItemString(dict, "Tool") : nullptr;    // borrowed
  if (!make) {
    PyErr_Clear();
    scripting::Hooks().run = saved;
    return;
  }
  interpreterStart_ = InterpreterStartCount();
  // The dictionary's reference is only borrowed, and the script could rebind "Tool" while it runs,
  // so one is held across the call.
  Py_INCREF(make);
  // kMethods is no method's index; it makes RunCall write "Tool()" in its message. The lambda
  // returns None for RunCall to release, so that instance_ keeps its own reference.
  RunCall(kMethods, [&] {
    instance_ = PyObject_CallNoArgs(make);
    return instance_ ? Py_NewRef(Py_None) : nullptr;
  });
  Py_DECREF(make);
  if (instance_) {
    if (PyObject_HasAttrString(instance_, "autoscroll")) {
      PyRef flag(PyObject_GetAttrString(instance_, "autoscroll"));
      // A bool passes as well, being an integer in Python. A value too large for a long sets an
      // error and leaves autoScrollAllowed as it was.
      if (flag && PyLong_Check(flag.get())) {
        const long value = PyLong_AsLong(flag.get());
        if (!PyErr_Occurred()) autoScrollAllowed = value != 0 ? 1 : 0;
      }
      PyErr_Clear();
    }
    // Looked up once: a method the script adds to the instance later is not called.
    for (int m = 0; m < kMethods; ++m) has_[size_t(m)] = PyObject_HasAttrString(instance_, kMethodNames[m]) != 0;
  }
  scripting::Hooks().run = saved;
}

PYTHONTOOL::~PYTHONTOOL() {
  if (PyObject* instance = Instance()) Py_DECREF(instance);
  instance_ = nullptr;
}

PyObject* PYTHONTOOL::Instance() {
  // The start count catches an interpreter that was stopped and started again, when
  // InterpreterRunning() alone would be true.
  if (instance_ && (!InterpreterRunning() || InterpreterStartCount() != interpreterStart_)) {
    // Its interpreter was finalised: the object is gone with it.
    instance_ = nullptr;
    has_.fill(false);
  }
  return instance_;
}

void PYTHONTOOL::LoadCursor() {
  cursorId = kCursorScriptTool;
  cursor = ScriptToolCursor();
}

// The callable returns a new reference, or null with the Python error set; RunCall releases it. A
// nested call runs on the outer call's clock and limit, and leaves the report of a stop to the
// outer one.
template <typename F>
void PYTHONTOOL::RunCall(Method method, F call) {
  TOOL_CALL& c = Call();
  // The run this call interrupts (a paint while a program's trace lets
  // messages through) gets its own hooks back.
  const scripting::RunHooks saved = scripting::Hooks().run;
  InstallToolHooks();
  const bool outer = c.depth == 0;
  if (outer) {
    c.clock.start();
    c.limitMs = timeLimitMs_;
    c.stopped = false;
  }
  c.depth++;
  PyObject* result = call();
  c.depth--;
  const bool stopped = outer && c.stopped;
  if (stopped) {
    PyErr_Clear();
    FlushScriptOutput();
    const std::string what = method < kMethods ? std::string("\"") + kMethodNames[method] + "\"" : "Tool()";
    const std::string line = "The tool method " + what + " was stopped: it ran longer than " +
                             std::to_string(c.limitMs) + " ms.\n";
    ToOutputPanel(line.c_str());
    // The script may have returned a result in spite of the stop, for instance by catching the
    // error.
    if (result) Py_DECREF(result);
    RestoreTraceFunction();
    c.stopped = false;
  } else {
    FinishScriptCall(result);
  }
  if (outer) c.clock.invalidate();
  scripting::Hooks().run = saved;
}

void PYTHONTOOL::CallMouse(Method method, uint32 flags, int x, int y) {
  PyObject* instance = Instance();
  if (!instance || !has_[size_t(method)]) return;
  PyObject* answer = nullptr;
  RunCall(method, [&]() -> PyObject* {
    PyObject* r = PyObject_CallMethod(instance, kMethodNames[method], "iii", x, y, int(flags));
    // RunCall releases r, so the answer needs a reference of its own to be read afterwards.
    if (r) answer = Py_NewRef(r);
    return r;
  });
  // Only an integer asks for scrolling (1.0 and None do not).
  bool positive = false;
  if (answer && PyLong_Check(answer)) {
    PyRef zero(PyLong_FromLong(0));
    // Compared as Python integers, so that a value too large for a C long, such as 10**30, still
    // counts as positive.
    positive = zero && PyObject_RichCompareBool(answer, zero.get(), Py_GT) == 1;
    PyErr_Clear();
  }
  Py_XDECREF(answer);
  if (method == kDown && positive) StartAutoScroll();
  if (method == kUp) StopAutoScroll();
  if (method == kMove && positive && autoScrollAllowed) AutoScroll(x, y, 0, 1);
}

void PYTHONTOOL::LButtonDown(uint32 flags, int x, int y) { CallMouse(kDown, flags, x, y); }
void PYTHONTOOL::LButtonUp(uint32 flags, int x, int y) { CallMouse(kUp, flags, x, y); }
void PYTHONTOOL::MouseMove(uint32 flags, int x, int y) { CallMouse(kMove, flags, x, y); }
void PYTHONTOOL::RButtonDown(uint32 flags, int x, int y) { CallMouse(kRDown, flags, x, y); }
void PYTHONTOOL::RButtonUp(uint32 flags, int x, int y) { CallMouse(kRUp, flags, x, y); }

int PYTHONTOOL::WantsRightButton(uint32, int, int) {
  return Instance() && has_[kRDown] ? 1 : 0;
}

void PYTHONTOOL::Paint(CANVAS* canvas) {
  PyObject* instance = Instance();
  if (!instance || !has_[kPaint] || !canvas) return;
  RunCall(kPaint, [&]() -> PyObject* {
    PyObject* painter = FromPainter(*canvas);
    if (!painter) return nullptr;
    // Asked inside RunCall, so it is ToolTrace that answers. After a stop the method is skipped,
    // and None stands for its result.
    PyObject* r = AskTraceHook(-1) != 0 ? PyObject_CallMethod(instance, "paint", "O", painter) : Py_NewRef(Py_None);
    // The canvas draws through this paint's buffer only.
    KV_Canvas::ClearDC(painter);
    Py_DECREF(painter);
    return r;
  });
}

void RegisterScriptTool() {
  RegisterGlyphTool(GlyphTool::Script, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    return v->PushTool(std::make_unique<PYTHONTOOL>(v, p));
  });
}
