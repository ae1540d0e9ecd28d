// A script in the editor builds a visual TrueType program for H of an open
// font and stores it: after the font-changed message the chart shows the
// visual-program mark on H's cell and nowhere else
// (test-pictures/tth_editor_*.png), and the model reads the stored program
// back as the script's commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <string>
#include <vector>

#include "fontwindow/fontchart.h"
#include "session/fontlist.h"
#include "hinting/tthinterp.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "ui/desktop/messaging.h"
#include "scripting/fontobjects/font.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "scriptwindow/framehooks.h"
#include "support/system_files.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/script_font.h"
#include "ui/commandids.h"

namespace {

class TthInEditor : public MainWindowFixture {
 protected:
  void TearDown() override {
    StopInterpreter();
    MainWindowFixture::TearDown();
  }
};

// The program as rows of code and parameters.
std::vector<std::vector<int>> Rows(const TTH_BASIC_INTERPRETER& in) {
  std::vector<std::vector<int>> rows;
  for (int i = 0; i < in.Count(); ++i) {
    const TTH_COMMAND* c = in.At(i);
    std::vector<int> row{int(c->type)};
    for (int k = 0; k < c->count; ++k) row.push_back(c->p[k]);
    rows.push_back(row);
  }
  return rows;
}

// The rows a Python list of [code, p0, ...] lists holds.
std::vector<std::vector<int>> PythonRows(PyObject* list) {
  std::vector<std::vector<int>> rows;
  for (Py_ssize_t i = 0; list && i < PyList_Size(list); ++i) {
    PyObject* row = PyList_GetItem(list, i);
    std::vector<int> values;
    for (Py_ssize_t k = 0; k < PyList_Size(row); ++k) values.push_back(int(PyLong_AsLong(PyList_GetItem(row, k))));
    rows.push_back(values);
  }
  return rows;
}

TEST_F(TthInEditor, AStoredProgramMarksItsCellAlone) {
  FCHART* chart = Open(sysfiles::kNimbusSansOtf);
  ASSERT_TRUE(chart);
  FONT* font = g_fontList.CurrentFont();
  const int cell = 'H';
  GLYPH* h = font->GetCellGlyph(cell);
  ASSERT_TRUE(h);
  ASSERT_EQ(h->ttProgramLength, 0);
  g_options->ChartPreviewMarks = 1;
  g_options->ChartStyle |= OPTIONS::kChartHintMarks;
  SendToMainWindow(UM_OPTIONSCHANGED, 0, 0);
  chart->chart->GoToCell(0);
  chart->chart->EnsureVisible(cell, cell);
  QApplication::processEvents();
  const QImage before = Grab(chart->chart, "tth_editor_before");

  ASSERT_TRUE(StartScriptsWithFont(g_fontList.current));
  ASSERT_TRUE(RunProgramText(
      "import KV\n"
      "t = KV.TTH(f['H'], f)\n"
      "t.BuildFromLinks()\n"
      "t.SaveProgram()\n"
      "rows = [[c.code] + list(c.params) for c in t]\n"
      "del t\n"));
  PyObject* rows = PyDict_GetItemString(PyModule_GetDict(PyImport_AddModule("__main__")), "rows");
  ASSERT_TRUE(rows && PyList_Check(rows));
  const std::vector<std::vector<int>> script = PythonRows(rows);
  ASSERT_GT(script.size(), 3u);

  // The model's own reading of the stored bytes.
  ASSERT_GT(h->ttProgramLength, 0);
  TTH_BASIC_INTERPRETER stored;
  stored.LoadFromGlyph(h);
  EXPECT_EQ(Rows(stored), script);
  // Storing marks nothing modified.
  EXPECT_FALSE(font->modified);

  SendToMainWindow(UM_FONTCHANGED, WParam(-1), PtrParam(font));
  chart->chart->EnsureVisible(cell, cell);
  QApplication::processEvents();
  const QImage after = Grab(chart->chart, "tth_editor_after");
  ASSERT_EQ(before.size(), after.size());
  const double scale = double(after.width()) / chart->chart->width();
  const GRECT r = chart->chart->GetCellRect(cell);
  // Every changed pixel lies in H's cell, in the picture's lower right
  // corner where the program mark goes.
  int inCorner = 0, elsewhere = 0;
  for (int y = 0; y < after.height(); y++)
    for (int x = 0; x < after.width(); x++) {
      if (before.pixel(x, y) == after.pixel(x, y)) continue;
      const double cx = x / scale, cy = y / scale;
      if (cx >= r.right - 12 && cx < r.right && cy >= r.bottom - 12 && cy < r.bottom) inCorner++;
      else elsewhere++;
    }
  EXPECT_GT(inCorner, 4);
  EXPECT_EQ(elsewhere, 0);
}

}  // namespace
