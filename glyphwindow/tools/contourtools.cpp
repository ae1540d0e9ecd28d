// The meter, reverse-contour, start-point, picture, erase, interpolate and curve tools in the
// glyph window's tool table, with their context menus.
#include <QMenu>

#include <iterator>

#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/bitmaptool.h"
#include "glyphwindow/tools/curvetool.h"
#include "glyphwindow/tools/erasetool.h"
#include "glyphwindow/tools/metertool.h"
#include "glyphwindow/tools/morphtool.h"
#include "glyphwindow/tools/oneclicktool.h"
#include "platform/commandids.h"
#include "ui/menuids.h"
#include "ui/menus.h"
#include "ui/msgdlg.h"

namespace {

// The tables below are flat lists. An id of 0 with a text opens a level, an id of 0 without a text
// separates two groups, and kEnd closes the innermost open level, so openings and ends must
// balance. In kBitmapMenu the title and "Macro" open two levels, and the two kEnd entries in its
// last row close them.
constexpr int kEnd = -1;  // closes a popup

// Menu 322: the meter's menu after a right-button measurement.
const MenuItem kMeterMenu[] = {
    {0, "METER"},
    {ID_TOOL_CANCEL_MENU, "Cancel"},
    {0, nullptr},
    {0, "Add &two guidelines"},
    {ID_METER_GUIDES_100, "At &100% of the length"},
    {ID_METER_GUIDES_50, "At &50% of the length"},
    {ID_METER_GUIDES_200, "At &200% of the length"},
    {kEnd, nullptr},
    {0, "Add &horizontal guideline"},
    {ID_METER_HGUIDE_100, "At &100% of the length"},
    {ID_METER_HGUIDE_50, "At &50% of the length"},
    {ID_METER_HGUIDE_200, "At &200% of the length"},
    {kEnd, nullptr},
    {0, "Add &vertical guideline"},
    {ID_METER_VGUIDE_100, "At &100% of the length"},
    {ID_METER_VGUIDE_50, "At &50% of the length"},
    {ID_METER_VGUIDE_200, "At &200% of the length"},
    {kEnd, nullptr},
    {ID_METER_SLANTED_GUIDE, "Add slanted guideline"},
    {0, nullptr},
    {ID_METER_SET_RSB, "Set right sidebearing"},
    {ID_METER_SET_LSB, "Set left sidebearing"},
    {0, nullptr},
    {ID_METER_ADD_ANCHOR, "Add anchor"},
    {kEnd, nullptr},
};

// Menu 217: moves the right-clicked contour in the contour order.
const MenuItem kStartPointMenu[] = {
    {0, "SETSTARTPOINT"}, {ID_STARTPOINT_UP, "Up"},       {ID_STARTPOINT_DOWN, "Down"},
    {0, nullptr},         {ID_STARTPOINT_FIRST, "First"}, {ID_STARTPOINT_LAST, "Last"},
    {kEnd, nullptr},
};

// Menu 272: the picture tool's menu; the macros fill its "Macro" popup.
const MenuItem kBitmapMenu[] = {
    {0, "Bitmap Tool"}, {ID_TOOL_CANCEL_MENU, "Cancel"},
    {0, nullptr},       {ID_BITMAP_FIT, "&Fit to glyph"},
    {0, nullptr},       {ID_BITMAP_DELETE, "&Delete"},
    {0, nullptr},       {0, "Macro"},
    {kEnd, nullptr},    {kEnd, nullptr},
};

// Menu 320: the interpolate tool's menu.
const MenuItem kMorphMenu[] = {
    {0, "MORPHMENU"}, {ID_TOOL_CANCEL_MENU, "Cancel"},
    {0, nullptr},     {ID_MORPH_REMOVE_LINKS, "&Remove all links"},
    {kEnd, nullptr},
};

}  // namespace

// Hands over menu builders and tool factories as lambdas. They capture nothing and read the tables
// at namespace scope, which live as long as the program, so it does not matter how late they run.
void RegisterContourTools() {
  // std::size takes the entry count from the array type, so a row added to a table needs no change
  // here. It would not compile on a plain pointer.
  RegisterMenuResource(IDR_METER_TOOL_MENU, [](QMenu* m) { BuildMenu(m, kMeterMenu, std::size(kMeterMenu)); });
  RegisterMenuResource(IDR_STARTPOINT_TOOL_MENU, [](QMenu* m) { BuildMenu(m, kStartPointMenu, std::size(kStartPointMenu)); });
  RegisterMenuResource(IDR_BITMAP_TOOL_MENU, [](QMenu* m) { BuildMenu(m, kBitmapMenu, std::size(kBitmapMenu)); });
  // The meter's factory is the one here that reads its arguments. With index 1 the tool gets the
  // address of start, with another index a null pointer. start is a local of the lambda, so the
  // address holds only until the lambda returns; a tool that needs the point later has to copy it.
  RegisterGlyphTool(GlyphTool::Meter, [](CEditWnd* v, TOOL* p, const GlyphToolArgs& a) -> TOOL* {
    // index 1: a and b are the view point where a measurement starts.
    const GPOINT start{a.a, a.b};
    // The unique_ptr goes to the view, which owns the tool from here on. The caller gets a plain
    // TOOL* back and must not delete it.
    return v->PushTool(std::make_unique<METERTOOL>(v, p, a.index == 1 ? &start : nullptr));
  });
  // Erase, Reverse and Curve register a factory but no menu in this function.
  RegisterGlyphTool(GlyphTool::Erase, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    return v->PushTool(std::make_unique<ERASETOOL>(v, p));
  });
  RegisterGlyphTool(GlyphTool::Reverse, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    return v->PushTool(std::make_unique<INVERTTOOL>(v, p));
  });
  RegisterGlyphTool(GlyphTool::StartPoints, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    return v->PushTool(std::make_unique<STARTPOINTTOOL>(v, p));
  });
  RegisterGlyphTool(GlyphTool::Bitmap, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    return v->PushTool(std::make_unique<BITMAPTOOL>(v, p));
  });
  RegisterMenuResource(IDR_INTERPOLATE_TOOL_MENU, [](QMenu* m) { BuildMenu(m, kMorphMenu, std::size(kMorphMenu)); });
  RegisterGlyphTool(GlyphTool::Interpolate, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    return v->PushTool(std::make_unique<MORPHTOOL>(v, p));
  });
  RegisterGlyphTool(GlyphTool::Curve, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    return v->PushTool(std::make_unique<CURVETOOL>(v, p));
  });
}
