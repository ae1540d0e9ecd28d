// Menu 153: the edit tool's context menu, one popup per kind of target, in
// the order the tool's targets name them.
#include <QMenu>

#include <utility>
#include <vector>

#include "glyphwindow/tools/edittool.h"
#include "platform/commandids.h"
#include "ui/menuids.h"
#include "ui/menus.h"
#include "ui/msgdlg.h"

namespace {

// Supplies the rows for the edit tool's context popups and keeps their captions right even though
// popups share actions. Registration hands over a builder that first turns the flat table into
// menus, then walks the same table again beside the finished actions. That second walk pairs rows
// with actions purely by position, so the table order and the built order must agree. Each popup
// that holds commands then rewrites its own captions whenever it is about to open.
constexpr int kEnd = -1;  // closes a popup

// Rows nest by position: id 0 with text opens a popup, id 0 without text is a separator, and kEnd
// closes the innermost open popup. Every opener needs its own kEnd; leave one out and the popups
// that follow become children of the unclosed one. The same id may carry different text in
// different popups, as ID_MENU_DELETE does with "&Delete node" and "&Delete".
const MenuItem kEditToolMenu[] = {
    {0, "NODE"},
    {ID_TOOL_CANCEL_MENU, "Cancel"},
    {0, nullptr},
    {ID_NODE_MAKE_FIRST, "&Make node first"},
    {ID_NODE_CONVERT, "Con&vert"},
    {ID_MENU_DELETE, "&Delete node"},
    {ID_NODE_DUPLICATE, "Duplicate node"},
    {ID_NODE_RETRACT_BCP, "Retract BCPs"},
    {ID_NODE_REVERSE_CONTOUR, "&Reverse contour"},
    {ID_NODE_BREAK, "Break contour"},
    {ID_NODE_MAKE_CORNER, "Ma&ke corner"},
    {0, "Conn&ection"},
    {ID_NODE_SMOOTH, "&Smooth"},
    {ID_NODE_FIXED, "&Fixed"},
    {kEnd, nullptr},
    {0, "Contour"},
    {ID_NODE_CONTOUR_FIRST, "Make &contour first"},
    {ID_NODE_DELETE_CONTOUR, "De&lete contour"},
    {ID_NODE_SUBTRACT_CONTOUR, "&Subtract contour"},
    {ID_NODE_SELECT_CONTOUR, "Select c&ontour"},
    {ID_NODE_PARALLEL_PATH, "Make parallel path"},
    {kEnd, nullptr},
    {0, nullptr},
    {ID_MENU_PROPERTIES, "&Properties"},
    {kEnd, nullptr},

    {0, "CURVE"},
    {ID_TOOL_CANCEL_MENU, "Cancel"},
    {0, nullptr},
    {ID_NODE_INSERT, "&Insert node"},
    {ID_NODE_CONVERT, "&Convert to vector"},
    {ID_NODE_NORMALIZE, "Normalize"},
    {kEnd, nullptr},

    {0, "SELECTION"},
    {ID_TOOL_CANCEL_MENU, "Cancel"},
    {0, nullptr},
    {ID_ACTION_CUT, "Cu&t"},
    {ID_ACTION_COPY, "&Copy"},
    {ID_ACTION_DELETE, "&Delete"},
    {0, nullptr},
    {ID_OPER_TRANSFORM, "Transform"},
    {ID_NODE_RETRACT_BCP, "Retract BCPs"},
    {ID_SELECTION_ALIGN_POINTS, "Align Points"},
    {ID_NODE_REVERSE_CONTOUR, "&Reverse contours"},
    {0, "Convert"},
    {ID_SELECTION_TO_CURVES, "To curves"},
    {ID_SELECTION_TO_LINES, "To lines"},
    {ID_SELECTION_TO_OFFCURVE, "To off-curve points"},
    {kEnd, nullptr},
    {0, "Conn&ection"},
    {ID_NODE_SMOOTH, "&Smooth"},
    {ID_NODE_SHARP, "Sharp"},
    {kEnd, nullptr},
    {0, nullptr},
    {ID_MENU_PROPERTIES, "&Properties"},
    {kEnd, nullptr},

    {0, "GUIDE"},
    {ID_TOOL_CANCEL_MENU, "Cancel"},
    {0, nullptr},
    {ID_GUIDE_TO_GLOBAL, "Convert to &global"},
    {ID_GUIDE_ALIGN, "&Align"},
    {ID_MENU_DELETE, "&Delete"},
    {ID_GUIDE_ORTHOGONAL, "Create o&rthogonal"},
    {0, nullptr},
    {ID_MENU_PROPERTIES, "&Properties"},
    {kEnd, nullptr},

    {0, "HINT"},
    {ID_TOOL_CANCEL_MENU, "Cancel"},
    {0, nullptr},
    {ID_HINT_TO_LINK, "Convert to &Link"},
    {ID_HINT_REVERSE, "&Reverse"},
    {ID_MENU_DELETE, "&Delete"},
    {ID_HINT_DEFINE_STEM, "Define a Stem"},
    {0, nullptr},
    {ID_MENU_PROPERTIES, "&Properties"},
    {kEnd, nullptr},

    {0, "METRICS"},
    {ID_TOOL_CANCEL_MENU, "Cancel"},
    {0, nullptr},
    {ID_MENU_PROPERTIES, "&Properties"},
    {kEnd, nullptr},

    {0, "LINK"},
    {ID_TOOL_CANCEL_MENU, "Cancel"},
    {0, nullptr},
    {ID_LINK_TO_HINT, "Convert to &Hint"},
    {ID_LINK_REVERSE, "&Reverse"},
    {ID_MENU_DELETE, "&Delete"},
    {0, nullptr},
    {ID_MENU_PROPERTIES, "&Properties"},
    {kEnd, nullptr},

    {0, "GLOBAL GUIDE"},
    {ID_TOOL_CANCEL_MENU, "Cancel"},
    {0, nullptr},
    {ID_GUIDE_ALIGN, "&Align"},
    {ID_MENU_DELETE, "&Delete"},
    {0, "Guideline is"},
    {ID_GLOBALGUIDE_ASCENDER, "Ascender"},
    {ID_GLOBALGUIDE_DESCENDER, "Descender"},
    {ID_GLOBALGUIDE_CAPS_HEIGHT, "Caps Height"},
    {ID_GLOBALGUIDE_X_HEIGHT, "x Height"},
    {0, nullptr},
    {ID_GLOBALGUIDE_VISUAL_ASCENDER, "Visual Ascender"},
    {ID_GLOBALGUIDE_VISUAL_DESCENDER, "Visual Descender"},
    {kEnd, nullptr},
    {0, nullptr},
    {ID_MENU_PROPERTIES, "&Properties"},
    {kEnd, nullptr},

    {0, "ANCHOR"},
    {ID_TOOL_CANCEL_MENU, "Cancel"},
    {0, nullptr},
    {ID_ANCHOR_RENAME, "Rename"},
    {ID_MENU_DELETE, "&Delete"},
    {0, "Mark"},
    {ID_ANCHOR_MARK_RED, "Red"},
    {ID_ANCHOR_MARK_BLUE, "Blue"},
    {ID_ANCHOR_MARK_GREEN, "Green"},
    {ID_ANCHOR_MARK_MAGENTA, "Magenta"},
    {ID_ANCHOR_MARK_CYAN, "Cyan"},
    {kEnd, nullptr},
    {0, nullptr},
    {ID_MENU_PROPERTIES, "&Properties"},
    {kEnd, nullptr},

    {0, "COMPONENT"},
    {ID_TOOL_CANCEL_MENU, "Cancel"},
    {0, nullptr},
    {ID_COMPONENT_DECOMPOSE, "De&compose"},
    {ID_COMPONENT_DELETE, "&Delete"},
    {ID_COMPONENT_COPY_METRICS, "Copy &metrics"},
    {ID_COMPONENT_COPY_ANCHORS, "Copy anchors"},
    {ID_COMPONENT_EDIT, "&Edit component"},
    {0, nullptr},
    {ID_COMPONENT_PROPERTIES, "&Properties"},
    {kEnd, nullptr},
};

// One action serves a command in every menu and carries the text its menu
// was built with last: "Con&vert" of NODE would read "&Convert to vector"
// of CURVE. Each popup puts its own texts back on its actions as it opens.
// Walks the table from item i alongside the built actions of menu.
size_t KeepTexts(QMenu* menu, size_t i) {
  std::vector<std::pair<QAction*, QString>> own;
  const QList<QAction*> actions = menu->actions();
  // Counts actions separately from rows, because a kEnd row uses up a row but has no action.
  qsizetype k = 0;
  while (i < std::size(kEditToolMenu)) {
    const MenuItem& item = kEditToolMenu[i++];
    // Ends this popup only. The outermost call starts on a header, not inside a popup, so it stops
    // at the end of the table instead.
    if (item.id == kEnd) break;
    // Separators take an action too, so they must advance k even though nothing is stored for
    // them; otherwise every later caption would land on the wrong action.
    QAction* a = k < actions.size() ? actions[k++] : nullptr;
    if (!a) continue;
    // The recursive call consumes the child's rows and hands back the row after its kEnd. For
    // "Conn&ection" in NODE, at row 11, the child starts at row 12, meets kEnd at row 14 and
    // returns 15, the "Contour" header.
    if (item.id == 0 && item.text && a->menu())
      i = KeepTexts(a->menu(), i);
    else if (item.id != 0)
      own.emplace_back(a, QString::fromUtf8(item.text));
  }
  // The list is copied into the handler, since the local one is gone when the popup opens. It
  // holds plain pointers, so the actions must live as long as the popup can open. Passing menu as
  // context drops the connection with the menu.
  if (!own.empty())
    QObject::connect(menu, &QMenu::aboutToShow, menu, [own] {
      // aboutToShow fires before the popup appears, so the user sees the restored text. A submenu
      // has its own handler for its own rows.
      for (const auto& [action, text] : own) action->setText(text);
    });
  return i;
}

}  // namespace

void RegisterEditToolMenu() {
  RegisterMenuResource(IDR_EDIT_TOOL_MENU, [](QMenu* m) {
    BuildMenu(m, kEditToolMenu, std::size(kEditToolMenu));
    // Must follow BuildMenu, whose actions it reads, and expects m to have held none beforehand,
    // as pairing starts at the first action. The top level has only popup headers, so m itself
    // gets no handler.
    KeepTexts(m, 0);
  });
}
