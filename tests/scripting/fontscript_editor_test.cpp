// A script run in the editor on an open font (an attached Font): it renames
// the font, reencodes it with a copy of its encoding and saves it; the saved
// file opened as File > Open shows the name and the exchanged glyphs.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "scripting/fontobjects/font.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr const char* kNimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

// A glyph's points of master 0, in node order.
std::vector<std::pair<int, int>> Points(const GLYPH* g) {
  std::vector<std::pair<int, int>> out;
  if (!g) return out;
  for (int i = 0; i < g->count; i++) {
    const NODE* n = g->GetNode(i);
    for (int p = 0; p < n->PointCount(); p++) out.emplace_back(n->Point(p, 0, g->masters).x, n->Point(p, 0, g->masters).y);
  }
  return out;
}

class FontScriptInEditor : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(StartInterpreter(1));
  }
  void TearDown() override {
    StopInterpreter();
    MainWindowFixture::TearDown();
    std::filesystem::remove_all(dir);
  }
  std::string File(const char* name) {
    std::filesystem::create_directories(dir);
    return (dir / name).string();
  }
  std::filesystem::path dir = ScratchDir("kvfontscript");
};

TEST_F(FontScriptInEditor, RenamesReencodesAndSavesAnOpenFont) {
  FCHART* window = Open(kNimbusSans);
  ASSERT_TRUE(window);
  const int index = g_fontList.current;
  FONT* font = g_fontList.GetFont(index);
  ASSERT_TRUE(font);
  const auto a = Points(font->GetCellGlyph('A'));
  const auto b = Points(font->GetCellGlyph('B'));
  ASSERT_FALSE(a.empty());
  ASSERT_NE(a, b);

  {
    PyRef f(NewAttachedFont(index));
    ASSERT_TRUE(f);
    ASSERT_EQ(PyObject_SetAttrString(PyImport_AddModule("__main__"), "f", f.get()), 0);
  }
  const std::string path = File("scripted.qgf");
  const std::string script =
      "import KV\n"
      "f.full_name = 'Nimbus Sans Scripted'\n"
      "e = KV.Encoding(f.encoding)\n"
      "e[65].name = 'B'\n"
      "e[66].name = 'A'\n"
      "done = f.Reencode(e, 1)\n"
      "saved = f.Save(" + std::string("'") + path + "')\n"
      "del f, e\n";
  ASSERT_TRUE(RunProgramText(script));
  PyObject* main = PyModule_GetDict(PyImport_AddModule("__main__"));
  EXPECT_EQ(PyLong_AsLong(PyDict_GetItemString(main, "done")), 1);
  EXPECT_EQ(PyLong_AsLong(PyDict_GetItemString(main, "saved")), 1);
  // The open font itself was changed in place and is still open.
  EXPECT_STREQ(font->info.full_name.get(), "Nimbus Sans Scripted");

  FCHART* saved = Open(path.c_str());
  ASSERT_TRUE(saved);
  ASSERT_NE(saved, window);
  EXPECT_TRUE(saved->windowTitle().contains(QStringLiteral("Nimbus Sans Scripted"))) << saved->windowTitle().toStdString();
  FONT* reread = g_fontList.GetFont(g_fontList.current);
  ASSERT_TRUE(reread);
  ASSERT_NE(reread, font);
  EXPECT_EQ(Points(reread->GetCellGlyph('A')), b);
  EXPECT_EQ(Points(reread->GetCellGlyph('B')), a);
  EXPECT_STREQ(reread->GetCellGlyph('A')->GetName(), "A");
  const QImage image = Grab(saved, "fontscript-reencoded");
  EXPECT_FALSE(image.isNull());
}

}  // namespace
