// Glyph windows on small fonts made in code, in the real main window: a
// font whose full name is "Sans" with a few glyphs in the standard
// encoding's cells, added to the open fonts, and the glyph window the main
// frame opens for one of them.
#pragma once

#include <QMdiSubWindow>

#include "glyphwindow/fgedit.h"
#include "model/encoding.h"
#include "model/glyph.h"
#include "model/image.h"
#include "model/strings.h"
#include "model/designspace.h"
#include "ui/desktop/messaging.h"
#include "tests/model/font_fixture.h"
#include "tests/support/mainwindow_fixture.h"

namespace gwtest {

// A closed square contour in every master.
inline void Square(GLYPH* g, int x0, int y0, int x1, int y1, int dx = 0) {
  auto node = [g, dx](uint16 type, int x, int y) {
    std::vector<SPOINT> points;
    for (int m = 0; m < g->masters; m++) points.push_back(SPOINT(int16(x + m * dx), int16(y)));
    fonttest::AddNode(g, type, points);
  };
  node(nMOVE, x0, y0);
  node(nLINE, x1, y0);
  node(nLINE, x1, y1);
  node(nLINE, x0, y1);
}

}  // namespace gwtest

class GlyphWindowFixture : public MainWindowFixture {
 protected:
  // A font of the masters given, full name "Sans": glyphs A, B, C with
  // squares (A also at cell 65), "space" empty, and the rest of the cells
  // empty. Returns its open-font index.
  int AddFont(int masters = 1, const char* fullName = "Sans") {
    FONT* f = new FONT(true);
    f->info.upm = 1000;
    SetString(&f->info.full_name, fullName);
    SetString(&f->info.font_name, fullName);
    if (masters > 1) {
      f->axis->masterCount = masters;
      for (int m = 0; m < masters; m++) std::snprintf(f->axis->masters[m].name, 40, "Master %c", 'a' + m);
      std::snprintf(f->axis->masters[0].name, 40, "Light");
      std::snprintf(f->axis->masters[1].name, 40, "Bold");
    }
    const char* names[] = {"A", "B", "C", "D", "space"};
    const int32 codes[] = {65, 66, 67, 68, 32};
    for (int i = 0; i < 5; i++) {
      GLYPH* g = fonttest::MakeGlyph(names[i], {codes[i]}, masters, 600);
      if (i < 4) gwtest::Square(g, 50 + 10 * i, 0, 550 - 10 * i, 700, masters > 1 ? 40 : 0);
      fonttest::Put(*f, g);
    }
    f->UpdateCellMap();
    // Into the list without a font window of its own (which the frame's
    // add-font request opens), so that the glyph window is the only one.
    g_fontList.AddFont(std::unique_ptr<FONT>(f), nullptr);
    frame->OnMessage(UM_FONTADDED, 0, 0);
    return g_fontList.Count() - 1;
  }

  FGEDIT* OpenWindow(int glyph, int font) {
    auto* w = dynamic_cast<FGEDIT*>(frame->OpenGlyphWindow(glyph, font));
    QApplication::processEvents();
    return w;
  }
  static QMdiSubWindow* SubOf(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget())
      if (auto* s = qobject_cast<QMdiSubWindow*>(p)) return s;
    return nullptr;
  }
  static bool Enabled(CommandTarget* w, int id) {
    CmdUI ui(id);
    w->OnUpdateCommand(ui);
    return ui.IsEnabled();
  }
  static int Checked(CommandTarget* w, int id) {
    CmdUI ui(id);
    w->OnUpdateCommand(ui);
    return ui.CheckState();
  }
};
