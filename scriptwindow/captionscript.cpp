#include "scriptwindow/captionscript.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <QString>

#include "fontwindow/fontchart.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "scripting/fontobjects/font.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/host/outputmodule.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "ui/hooks.h"

namespace {

void ToOutputPanel(const char* text) {
  if (const auto& write = Hooks().main.writeOutput) write(text);
}

int32 ListIndexOf(const FONT* font) {
  for (int32 i = 0; i < g_fontList.Count(); ++i)
    if (g_fontList.items[size_t(i)].font.get() == font) return i;
  return -1;
}

bool CallCaption(FONT* font, int glyph, QString* caption) {
  if (!InterpreterRunning() || !font) return false;
  // Inside a running macro (a repaint while it runs) its own hooks stay:
  // replacing the trace hook would make the macro impossible to stop.
  if (!ProgramTextRunning()) {
    SetOutputHook(ToOutputPanel);
    SetErrorHook(ToOutputPanel);
    SetTraceHook([](int) { return 1; });
  }
  const int32 index = ListIndexOf(font);
  PyObject* main = PyImport_AddModule("__main__");  // borrowed
  if (!main || index < 0) {
    PyErr_Clear();
    return false;
  }
  // Without a Caption function the cells show the glyph index, as they do
  // without scripting, and no error is printed for every cell painted.
  if (!PyObject_HasAttrString(main, "Caption")) {
    *caption = QString::number(glyph);
    return true;
  }
  bool ok = false;
  PyRef fontObject(NewAttachedFont(index));
  PyRef glyphObject;
  if (fontObject && glyph >= 0 && font->GetGlyph(glyph))
    glyphObject = PyRef(NewAttachedGlyph(fontObject.get(), fontObject.get(), -1, glyph, nullptr));
  else if (fontObject)
    glyphObject = PyRef::Borrow(Py_None);
  if (fontObject && glyphObject) {
    PyRef result(PyObject_CallMethod(main, "Caption", "OOi", fontObject.get(), glyphObject.get(),
                                     glyph));
    if (result && PyUnicode_Check(result.get())) {
      const char* text = PyUnicode_AsUTF8(result.get());
      if (text) {
        *caption = QString::fromUtf8(text).left(254);
        ok = true;
      }
    }
  }
  if (PyErr_Occurred()) PyErr_Print();
  return ok;
}

}  // namespace

void InstallCaptionScript() {
  FontChartCaptionScript() = [](FONT* font, int glyph, QString* caption) {
    return CallCaption(font, glyph, caption);
  };
}

void RemoveCaptionScript() { FontChartCaptionScript() = nullptr; }
