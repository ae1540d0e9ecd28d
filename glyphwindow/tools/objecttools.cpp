// The object tools in the glyph window's tool table: the rulers, the corner
// box, Edit Composite and Add New Link start them through it.
#include <QMenu>

#include <iterator>

#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/guidetool.h"
#include "glyphwindow/tools/linktool.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/seactool.h"
#include "platform/commandids.h"
#include "ui/menuids.h"
#include "ui/menus.h"
#include "ui/msgdlg.h"

// The view takes ownership, and the raw pointer returned is only for the caller's use. The early
// end has to wait until the tool is on the stack, so it is tested after PushTool.
TOOL* objtool::Push(CEditWnd* view, std::unique_ptr<TOOL> made) {
  if (!view || !made) return nullptr;
  TOOL* tool = view->PushTool(std::move(made));
  // EARLYEND is a second base beside TOOL, so only a dynamic cast can find it; tools without it
  // give null and go straight on.
  if (auto* early = dynamic_cast<EARLYEND*>(tool); early && early->endAtOnce) {
    early->EndAtOnce();
    return nullptr;
  }
  return tool;
}

namespace {

// Menu 271: the component tool's context menu (its first popup).
const MenuItem kComponentToolMenu[] = {
    {0, "COMPONENT"},
    {ID_COMPONENT_DECOMPOSE, "De&compose"},
    {ID_COMPONENT_DELETE, "&Delete"},
    {ID_COMPONENT_SCALE_100, "&Set scale 100%"},
    {ID_COMPONENT_H_MIRROR, "&H mirror"},
    {ID_COMPONENT_V_MIRROR, "&V mirror"},
    {ID_COMPONENT_COPY_ANCHORS, "Copy anchors"},
    {ID_COMPONENT_RESET_SHIFT, "&Reset shift"},
    {ID_COMPONENT_EDIT, "&Edit component"},
    {ID_COMPONENT_TO_FRONT, "Make &first"},
    {ID_COMPONENT_COPY_METRICS, "Copy &metrics"},
    {ID_COMPONENT_PROPERTIES, "&Properties"},
    {-1, nullptr},
};

}  // namespace

// Fills the table that starts tools by their GlyphTool value. Each entry builds its tool from the
// general arguments and hands it to Push, so a caller must expect null when the tool ended at
// once.
void RegisterObjectTools() {
  // The callback can run long after this function returns, which works because the menu table has
  // static lifetime.
  RegisterMenuResource(IDR_COMPONENT_TOOL_MENU, [](QMenu* m) {
    BuildMenu(m, kComponentToolMenu, std::size(kComponentToolMenu));
  });
  RegisterGlyphTool(GlyphTool::HHint, [](CEditWnd* v, TOOL* p, const GlyphToolArgs& a) -> TOOL* {
    // The data pointer carries no type. A caller must pass GLYPHHINTS for the two hint tools and
    // GLYPHGUIDES for the guide tools; nothing checks it here.
    return objtool::Push(v, std::make_unique<HHINTTOOL>(v, p, a.index, static_cast<GLYPHHINTS*>(a.data), a.a, a.b));
  });
  RegisterGlyphTool(GlyphTool::VHint, [](CEditWnd* v, TOOL* p, const GlyphToolArgs& a) -> TOOL* {
    return objtool::Push(v, std::make_unique<VHINTTOOL>(v, p, a.index, static_cast<GLYPHHINTS*>(a.data), a.a, a.b));
  });
  RegisterGlyphTool(GlyphTool::HGuide, [](CEditWnd* v, TOOL* p, const GlyphToolArgs& a) -> TOOL* {
    return objtool::Push(v, std::make_unique<HGUIDELINETOOL>(v, p, a.index, static_cast<GLYPHGUIDES*>(a.data), a.a));
  });
  RegisterGlyphTool(GlyphTool::VGuide, [](CEditWnd* v, TOOL* p, const GlyphToolArgs& a) -> TOOL* {
    return objtool::Push(v, std::make_unique<VGUIDELINETOOL>(v, p, a.index, static_cast<GLYPHGUIDES*>(a.data), a.a));
  });
  RegisterGlyphTool(GlyphTool::GuidePair, [](CEditWnd* v, TOOL* p, const GlyphToolArgs& a) -> TOOL* {
    // The pair tool gets no index, only the guides.
    return objtool::Push(v, std::make_unique<TWOGUIDETOOL>(v, p, static_cast<GLYPHGUIDES*>(a.data)));
  });
  RegisterGlyphTool(GlyphTool::HLink, [](CEditWnd* v, TOOL* p, const GlyphToolArgs& a) -> TOOL* {
    return objtool::Push(v, std::make_unique<HLINKTOOL>(v, p, a.index, a.a, a.b));
  });
  RegisterGlyphTool(GlyphTool::VLink, [](CEditWnd* v, TOOL* p, const GlyphToolArgs& a) -> TOOL* {
    return objtool::Push(v, std::make_unique<VLINKTOOL>(v, p, a.index, a.a, a.b));
  });
  RegisterGlyphTool(GlyphTool::Composite, [](CEditWnd* v, TOOL* p, const GlyphToolArgs& a) -> TOOL* {
    // Uses only the index; the other arguments are ignored.
    return objtool::Push(v, std::make_unique<SEACTOOL>(v, p, a.index, nullptr));
  });
}
