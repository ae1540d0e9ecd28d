// The meter, reverse-contour, start-point, picture, erase, interpolate and curve tools in the
// glyph window's tool table, with their context menus.
#include <QMenu>

#include <iterator>

#include "app/msgdlg.h"
#include "app/resources.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "tools/bitmaptool.h"
#include "tools/curvetool.h"
#include "tools/erasetool.h"
#include "tools/metertool.h"
#include "tools/morphtool.h"
#include "tools/oneclicktool.h"

namespace {

constexpr int kEnd = -1;  // closes a popup

// Menu 322: the meter's menu after a right-button measurement.
const MenuItem kMeterMenu[] = {
    {0, "METER"},
    {40500, "Cancel"},
    {0, nullptr},
    {0, "Add &two guidelines"},
    {40526, "At &100% of the length"}, {40527, "At &50% of the length"}, {40528, "At &200% of the length"},
    {kEnd, nullptr},
    {0, "Add &horizontal guideline"},
    {40521, "At &100% of the length"}, {40522, "At &50% of the length"}, {40523, "At &200% of the length"},
    {kEnd, nullptr},
    {0, "Add &vertical guideline"},
    {40524, "At &100% of the length"}, {40530, "At &50% of the length"}, {40525, "At &200% of the length"},
    {kEnd, nullptr},
    {40529, "Add slanted guideline"},
    {0, nullptr},
    {40519, "Set right sidebearing"},
    {40518, "Set left sidebearing"},
    {0, nullptr},
    {40520, "Add anchor"},
    {kEnd, nullptr},
};

// Menu 217: moves the right-clicked contour in the contour order.
const MenuItem kStartPointMenu[] = {
    {0, "SETSTARTPOINT"}, {40101, "Up"}, {40102, "Down"}, {0, nullptr},
    {40103, "First"},     {40104, "Last"}, {kEnd, nullptr},
};

// Menu 272: the picture tool's menu; the macros fill its "Macro" popup.
const MenuItem kBitmapMenu[] = {
    {0, "Bitmap Tool"}, {40500, "Cancel"}, {0, nullptr}, {40113, "&Fit to glyph"}, {0, nullptr},
    {40114, "&Delete"}, {0, nullptr},     {0, "Macro"},  {kEnd, nullptr},         {kEnd, nullptr},
};

// Menu 320: the interpolate tool's menu.
const MenuItem kMorphMenu[] = {
    {0, "MORPHMENU"}, {40500, "Cancel"}, {0, nullptr}, {40175, "&Remove all links"}, {kEnd, nullptr},
};

}  // namespace

void RegisterContourTools() {
  RegisterMenuResource(322, [](QMenu* m) { BuildMenu(m, kMeterMenu, std::size(kMeterMenu)); });
  RegisterMenuResource(217, [](QMenu* m) { BuildMenu(m, kStartPointMenu, std::size(kStartPointMenu)); });
  RegisterMenuResource(272, [](QMenu* m) { BuildMenu(m, kBitmapMenu, std::size(kBitmapMenu)); });
  RegisterGlyphTool(GlyphTool::Meter, [](CEditWnd* v, TOOL* p, const GlyphToolArgs& a) -> TOOL* {
    // index 1: a and b are the view point where a measurement starts.
    const GPOINT start{a.a, a.b};
    return new METERTOOL(v, p, a.index == 1 ? &start : nullptr);
  });
  RegisterGlyphTool(GlyphTool::Erase, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    return new ERASETOOL(v, p);
  });
  RegisterGlyphTool(GlyphTool::Reverse, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    return new INVERTTOOL(v, p);
  });
  RegisterGlyphTool(GlyphTool::StartPoints, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    return new STARTPOINTTOOL(v, p);
  });
  RegisterGlyphTool(GlyphTool::Bitmap, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    return new BITMAPTOOL(v, p);
  });
  RegisterMenuResource(320, [](QMenu* m) { BuildMenu(m, kMorphMenu, std::size(kMorphMenu)); });
  RegisterGlyphTool(GlyphTool::Interpolate, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    return new MORPHTOOL(v, p);
  });
  RegisterGlyphTool(GlyphTool::Curve, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    return new CURVETOOL(v, p);
  });
}
