// Menu 153: the edit tool's context menu, one popup per kind of target, in
// the order the tool's targets name them.
#include <QMenu>

#include <utility>
#include <vector>

#include "app/msgdlg.h"
#include "app/resources.h"
#include "tools/edittool.h"

namespace {

constexpr int kEnd = -1;  // closes a popup

const MenuItem kEditToolMenu[] = {
    {0, "NODE"}, {40500, "Cancel"}, {0, nullptr}, {40158, "&Make node first"}, {40153, "Con&vert"},
    {40150, "&Delete node"}, {40190, "Duplicate node"}, {40194, "Retract BCPs"},
    {40162, "&Reverse contour"}, {40156, "Break contour"}, {40191, "Ma&ke corner"},
    {0, "Conn&ection"}, {40141, "&Smooth"}, {40142, "&Fixed"}, {kEnd, nullptr},
    {0, "Contour"}, {40160, "Make &contour first"}, {40161, "De&lete contour"},
    {40163, "&Subtract contour"}, {40148, "Select c&ontour"}, {40147, "Make parallel path"},
    {kEnd, nullptr}, {0, nullptr}, {40151, "&Properties"}, {kEnd, nullptr},

    {0, "CURVE"}, {40500, "Cancel"}, {0, nullptr}, {40152, "&Insert node"},
    {40153, "&Convert to vector"}, {40154, "Normalize"}, {kEnd, nullptr},

    {0, "SELECTION"}, {40500, "Cancel"}, {0, nullptr}, {32835, "Cu&t"}, {32836, "&Copy"},
    {32812, "&Delete"}, {0, nullptr}, {32830, "Transform"}, {40194, "Retract BCPs"},
    {40193, "Align Points"}, {40162, "&Reverse contours"}, {0, "Convert"},
    {40168, "To curves"}, {40171, "To lines"}, {40173, "To off-curve points"}, {kEnd, nullptr},
    {0, "Conn&ection"}, {40141, "&Smooth"}, {40140, "Sharp"}, {kEnd, nullptr}, {0, nullptr},
    {40151, "&Properties"}, {kEnd, nullptr},

    {0, "GUIDE"}, {40500, "Cancel"}, {0, nullptr}, {40172, "Convert to &global"},
    {40169, "&Align"}, {40150, "&Delete"}, {40155, "Create o&rthogonal"}, {0, nullptr},
    {40151, "&Properties"}, {kEnd, nullptr},

    {0, "HINT"}, {40500, "Cancel"}, {0, nullptr}, {40159, "Convert to &Link"},
    {40165, "&Reverse"}, {40150, "&Delete"}, {40186, "Define a Stem"}, {0, nullptr},
    {40151, "&Properties"}, {kEnd, nullptr},

    {0, "METRICS"}, {40500, "Cancel"}, {0, nullptr}, {40151, "&Properties"}, {kEnd, nullptr},

    {0, "LINK"}, {40500, "Cancel"}, {0, nullptr}, {40164, "Convert to &Hint"},
    {40166, "&Reverse"}, {40150, "&Delete"}, {0, nullptr}, {40151, "&Properties"}, {kEnd, nullptr},

    {0, "GLOBAL GUIDE"}, {40500, "Cancel"}, {0, nullptr}, {40169, "&Align"}, {40150, "&Delete"},
    {0, "Guideline is"}, {40180, "Ascender"}, {40181, "Descender"}, {40182, "Caps Height"},
    {40183, "x Height"}, {0, nullptr}, {40184, "Visual Ascender"}, {40185, "Visual Descender"},
    {kEnd, nullptr}, {0, nullptr}, {40151, "&Properties"}, {kEnd, nullptr},

    {0, "ANCHOR"}, {40500, "Cancel"}, {0, nullptr}, {40174, "Rename"}, {40150, "&Delete"},
    {0, "Mark"}, {40601, "Red"}, {40603, "Blue"}, {40602, "Green"}, {40604, "Magenta"},
    {40605, "Cyan"}, {kEnd, nullptr}, {0, nullptr}, {40151, "&Properties"}, {kEnd, nullptr},

    {0, "COMPONENT"}, {40500, "Cancel"}, {0, nullptr}, {40110, "De&compose"}, {40111, "&Delete"},
    {40199, "Copy &metrics"}, {40195, "Copy anchors"}, {40197, "&Edit component"}, {0, nullptr},
    {40399, "&Properties"}, {kEnd, nullptr},
};

// One action serves a command in every menu and carries the text its menu
// was built with last: "Con&vert" of NODE would read "&Convert to vector"
// of CURVE. Each popup puts its own texts back on its actions as it opens.
// Walks the table from item i alongside the built actions of menu.
size_t KeepTexts(QMenu* menu, size_t i) {
  std::vector<std::pair<QAction*, QString>> own;
  const QList<QAction*> actions = menu->actions();
  qsizetype k = 0;
  while (i < std::size(kEditToolMenu)) {
    const MenuItem& item = kEditToolMenu[i++];
    if (item.id == kEnd) break;
    QAction* a = k < actions.size() ? actions[k++] : nullptr;
    if (!a) continue;
    if (item.id == 0 && item.text && a->menu())
      i = KeepTexts(a->menu(), i);
    else if (item.id != 0)
      own.emplace_back(a, QString::fromUtf8(item.text));
  }
  if (!own.empty())
    QObject::connect(menu, &QMenu::aboutToShow, menu, [own] {
      for (const auto& [action, text] : own) action->setText(text);
    });
  return i;
}

}  // namespace

void RegisterEditToolMenu() {
  RegisterMenuResource(153, [](QMenu* m) {
    BuildMenu(m, kEditToolMenu, std::size(kEditToolMenu));
    KeepTexts(m, 0);
  });
}
