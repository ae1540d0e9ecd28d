#include "app/resources.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "app/controls.h"
#include "app/msgdlg.h"
#include "fontwindow/fontchart.h"
#include "glyphwindow/fgedit.h"
#include "glyphwindow/glyphsbar.h"
#include "platform/qt/commands.h"
#include "render/qt/bitmaps.h"
#include "tools/edittool.h"
#include "tools/guidetool.h"
#include "tools/metertool.h"
#include "tools/envelopetool.h"
#include "tools/sketchtool.h"
#include "tools/transformtool.h"

namespace {

constexpr int kEnd = -1;

// Menu resource 128: the main frame's menu bar.
const MenuItem kMainMenu[] = {
    {0, "&File"},
    {57600, "&New\tCtrl+N"},
    {57601, "&Open...\tCtrl+O"},
    {57602, "&Close"},
    {57603, "&Save\tCtrl+S"},
    {57604, "Save &As..."},
    {33003, "Save A&ll"},
    {33531, "&Generate font..."},
    {33233, "&Revert"},
    {33243, "Close All"},
    {0, nullptr},
    {33001, "Font &Info...\tAlt+Enter"},
    {0, "I&mport"},
    {33100, "&Metrics..."},
    {33312, "&CMap..."},
    {kEnd, nullptr},
    {0, nullptr},
    {57607, "&Print...\tCtrl+P"},
    {0, nullptr},
    {57665, "E&xit"},
    {kEnd, nullptr},
    {0, "&Edit"},
    {57643, "&Undo\tCtrl+Z"},
    {57644, "&Redo\tCtrl+Y"},
    {0, nullptr},
    {57635, "Cu&t\tCtrl+X"},
    {57634, "&Copy\tCtrl+C"},
    {57637, "&Paste\tCtrl+V"},
    {57639, "Paste &Special...\tCtrl+Shift+V"},
    {32876, "Copy glyph"},
    {32840, "Paste glyph"},
    {32871, "&Delete"},
    {32872, "Dup&licate"},
    {0, nullptr},
    {57642, "Select &All\tCtrl+A"},
    {32895, "Des&elect"},
    {32875, "In&vert Selection"},
    {0, nullptr},
    {32887, "P&roperties..."},
    {kEnd, nullptr},
    {0, "&Glyph"},
    {32927, "&Choose Glyph..."},
    {32930, "&Rename Glyph..."},
    {0, "Glyph &Names"},
    {32931, "Generate &Unicode..."},
    {33053, "Generate &Names..."},
    {32932, "&Clear Unicode..."},
    {32929, "&Reencode Glyphs..."},
    {kEnd, nullptr},
    {32884, "R&eset"},
    {32880, "Import from EP&S..."},
    {32881, "Export to EPS..."},
    {32925, "&Decompose"},
    {33265, "Add &Note"},
    {33532, "Add Anchor..."},
    {33033, "Add Co&mponent..."},
    {33212, "&Generate Glyphs..."},
    {kEnd, nullptr},
    {0, "&Metrics"},
    {33588, "&Kerning Dialog..."},
    {33586, "&Auto Space..."},
    {33590, "Set &Metrics..."},
    {33591, "Set &Width..."},
    {kEnd, nullptr},
    {0, "T&ools"},
    {32894, "&Options..."},
    {0, nullptr},
    {0, "O&utline"},
    {32910, "Check &Connections"},
    {32892, "To Type &1 Curves"},
    {32891, "To &TrueType Curves"},
    {33644, "&Join All Contours"},
    {32874, "Nodes at &Extremes"},
    {0, nullptr},
    {32908, "&H Mirror"},
    {32909, "&V Mirror"},
    {32890, "Snap to &Guides"},
    {33646, "Selection to Component"},
    {0, nullptr},
    {32846, "&Merge Contours"},
    {33428, "Get &Intersection"},
    {33507, "&Delete Intersection"},
    {32926, "&Reverse All Contours"},
    {32911, "&Optimize"},
    {33622, "Expand &Strokes"},
    {kEnd, nullptr},
    {0, "&Hints && Guides"},
    {32816, "&Autohinting"},
    {33079, "Auto&replacing"},
    {0, nullptr},
    {32960, "Convert &Hints to Links"},
    {32961, "Convert &Links to Hints"},
    {0, nullptr},
    {0, "Remove &Hints"},
    {32815, "&Both"},
    {kEnd, nullptr},
    {0, "Remove &Guidelines"},
    {32898, "&Both"},
    {kEnd, nullptr},
    {kEnd, nullptr},
    {0, "T&emplates"},
    {32904, "Copy to &Mask"},
    {32906, "&Paste Mask"},
    {32907, "&Clear Mask"},
    {33146, "&Mask to Master"},
    {33181, "Edit Mask"},
    {33617, "E&xchange with Mask"},
    {0, nullptr},
    {33182, "Copy to &Template"},
    {33187, "Copy Mask to Template"},
    {33188, "Paste Template to Mask"},
    {33186, "Clear T&emplate"},
    {0, nullptr},
    {32988, "Create &Background"},
    {33040, "&Open Background..."},
    {33041, "&Save Background..."},
    {33045, "Cop&y Background"},
    {32989, "&Remove Background"},
    {33042, "Trace Background"},
    {kEnd, nullptr},
    {0, nullptr},
    {32976, "Transform &Range..."},
    {33647, "Transform A&gain"},
    {0, nullptr},
    {33607, "&Kerning Assistance..."},
    {33589, "&Metrics Assistance..."},
    {0, nullptr},
    {33344, "&Customize..."},
    {33345, "User &Tools"},
    {0, nullptr},
    {0, "Multiple &Master"},
    {32967, "&Define New Axis..."},
    {32966, "&Remove Axis..."},
    {33279, "&Generate Instance..."},
    {32969, "Edit Axis &Graph..."},
    {32970, "Modify Axis &Names..."},
    {33641, "&Assign Master..."},
    {33624, "&Expand Master..."},
    {kEnd, nullptr},
    {33610, "&Blend Fonts..."},
    {32973, "Assign Mas&k..."},
    {kEnd, nullptr},
    {0, "&Window"},
    {32992, "New &Font Window"},
    {32990, "New &Edit Window"},
    {32991, "New &Metrics Window"},
    {0, nullptr},
    {32945, "Ma&sters Panel"},
    {32955, "A&xis Panel"},
    {33639, "Tr&ansformation Panel"},
    {33242, "Editing &Layers Panel"},
    {32977, "Pr&imitives Panel"},
    {33376, "Font Ma&p panel"},
    {0, nullptr},
    {163, "&Output Panel"},
    {33202, "Open&Type panel"},
    {33263, "Pre&view Panel"},
    {33272, "&Collection/Classes Panel"},
    {32946, "Fo&nts Panel"},
    {33221, "E&dit Macro panel"},
    {0, nullptr},
    {0, "Tool&bars"},
    {35009, "&Standard"},
    {30008, "&Panels"},
    {35010, "&Tools"},
    {33220, "&Macro"},
    {0, nullptr},
    {33177, "&Auto hide"},
    {kEnd, nullptr},
    {0, nullptr},
    {33347, "Window selection tabs"},
    {33346, "&Windows..."},
    {57650, "Cascade"},
    {57651, "Tile"},
    {kEnd, nullptr},
    {0, "&Help"},
    {33348, "&Keyboard shortcuts..."},
    {0, nullptr},
    {33638, "About Korvane &Products..."},
    {33043, "&About Korvane"},
    {kEnd, nullptr},
};

// Menu resource 215: the toolbars' context menu.
const MenuItem kToolbarsMenu[] = {
    {0, "Toolbars"},
    {35009, "&Standard"},
    {30008, "&Panels"},
    {35010, "&Tools"},
    {33220, "&Macro"},
    {32771, "User toolbar 1"},
    {32772, "User toolbar 2"},
    {32773, "User toolbar 3"},
    {32774, "User toolbar 4"},
    {32775, "User toolbar 5"},
    {32776, "User toolbar 6"},
    {32777, "User toolbar 7"},
    {32778, "User toolbar 8"},
    {32779, "User toolbar 9"},
    {32780, "User toolbar 10"},
    {32781, "User toolbar 11"},
    {0, nullptr},
    {33177, "&Auto hide"},
    {33344, "&Customize..."},
    {kEnd, nullptr},
};

// Menu resource 487: the Output panel's context menu.
const MenuItem kOutputMenu[] = {
    {0, "OUTPUT"},
    {33539, "&Copy"},
    {33540, "&Delete"},
    {33538, "C&lear"},
    {0, nullptr},
    {33542, "Select &All"},
    {0, nullptr},
    {33490, "Close panel"},
    {kEnd, nullptr},
};

// Toolbar buttons (0 is a separator); the pictures are drawn in this order
// by data/bitmaps/draw_bitmaps.py.
const ToolbarResource kStandard = {16, 15, {57600, 57601, 57603, 33003, 33531, 0, 57607, 0,
                                           57635, 57634, 57637, 0, 57643, 57644, 0, 33001,
                                           32887, 0, 32990, 32991, 0, 33043}};
const ToolbarResource kPanels = {16, 15, {32945, 32955, 33639, 33242, 32977, 33376, 0, 163,
                                         33202, 33263, 33272, 32946, 33221}};
const ToolbarResource kTools = {16, 15, {32847, 32848, 32903, 32850, 33291, 0, 32851, 32852, 0,
                                        32830, 32918, 32987, 32994, 33046, 33048, 0, 32817,
                                        32818, 0, 32822, 32831}};
const ToolbarResource kToolsAlternative = {16, 15, {32847, 32903, 32848, 32850, 32851, 32852, 0,
                                                   32830, 33046, 32918, 32994, 32817, 32818}};
// The Macro toolbar: its image and three lists are controls, not buttons.
const ToolbarResource kMacro = {16, 15, {}};

// Commands that show a check mark.
bool IsCheckCommand(int id) {
  switch (id) {
    case 35009: case 30008: case 35010: case 33220: case 33177: case 163: case 33202:
    case 33263: case 33272: case 32946: case 33221: case 32945: case 32955: case 33639:
    case 33242: case 32977: case 33376: case 33347: case 33181: case 40039: case 40034:
      return true;
    default:
      return false;
  }
}

size_t Build(QMenu* menu, const MenuItem* items, size_t count, size_t i) {
  while (i < count) {
    const MenuItem& item = items[i++];
    if (item.id == kEnd) return i;
    if (item.id == 0 && !item.text) {
      menu->addSeparator();
    } else if (item.id == 0) {
      QMenu* sub = menu->addMenu(QString::fromUtf8(item.text));
      CommandRegistry::Instance().WatchMenu(sub);
      i = Build(sub, items, count, i);
    } else {
      QString text = QString::fromUtf8(item.text);
      QString label = text.section(QLatin1Char('\t'), 0, 0);
      QAction* a = CommandRegistry::Instance().Register(item.id, label);
      if (IsCheckCommand(item.id)) a->setCheckable(true);
      // The key is shown beside the text; the accelerator tables own the
      // keys themselves (app/accelerators.cpp).
      QString keys = text.section(QLatin1Char('\t'), 1);
      if (!keys.isEmpty() && a->shortcut().isEmpty()) {
        a->setShortcutContext(Qt::WidgetShortcut);
        a->setShortcut(QKeySequence(keys));
      }
      a->setData(item.id);
      menu->addAction(a);
    }
  }
  return i;
}

}  // namespace

void BuildMenu(QMenu* menu, const MenuItem* items, size_t count) {
  size_t i = 0;
  while (i < count) i = Build(menu, items, count, i);
}

void RegisterEditorResources() {
  RegisterMenuResource(128, [](QMenu* m) { BuildMenu(m, kMainMenu, std::size(kMainMenu)); });
  RegisterMenuResource(215, [](QMenu* m) { BuildMenu(m, kToolbarsMenu, std::size(kToolbarsMenu)); });
  RegisterMenuResource(487, [](QMenu* m) {
    // The Output panel's own commands go to its edit control, not through
    // the registry.
    QMenu* sub = m->addMenu(QStringLiteral("OUTPUT"));
    for (size_t i = 1; i + 1 < std::size(kOutputMenu); i++) {
      const MenuItem& item = kOutputMenu[i];
      if (!item.text) {
        sub->addSeparator();
        continue;
      }
      QAction* a = sub->addAction(QString::fromUtf8(item.text));
      a->setData(item.id);
    }
  });
  RegisterFontChartMenus();
  RegisterGlyphWindowMenus();
  RegisterGlyphsBarMenu();
  RegisterEditToolMenu();
  RegisterObjectTools();
  RegisterContourTools();
  RegisterTransformTools();
  RegisterEnvelopeTool();
  RegisterSketchTool();
  RegisterToolbarResource(128, kStandard);
  RegisterToolbarResource(429, kPanels);
  RegisterToolbarResource(190, kTools);
  RegisterToolbarResource(648, kToolsAlternative);
  RegisterToolbarResource(315, kMacro);
  RegisterToolbarResource(436, {16, 15, {32851, 0, 33385, 33382}});
}

void FillMenuBar(QMenuBar* bar) {
  QMenu* top = LoadMenuResource(128);
  if (!top) return;
  for (QAction* a : top->actions()) {
    if (QMenu* sub = a->menu()) {
      sub->setParent(bar, sub->windowFlags());
      bar->addMenu(sub);
    }
  }
  delete top;
}

bool FillToolBar(QToolBar* bar, int resourceId) {
  const ToolbarResource* res = FindToolbarResource(resourceId);
  if (!res) return false;
  QImage strip = LoadBitmapImage(uint32_t(resourceId));
  bar->setIconSize(QSize(res->buttonWidth, res->buttonHeight));
  int image = 0;
  for (int id : res->items) {
    if (id == 0) {
      bar->addSeparator();
      continue;
    }
    QAction* a = CommandRegistry::Instance().Register(id, QString());
    if (a->text().isEmpty()) a->setText(a->toolTip());
    if (IsCheckCommand(id)) a->setCheckable(true);
    if (!strip.isNull() && (image + 1) * res->buttonWidth <= strip.width())
      a->setIcon(QIcon(QPixmap::fromImage(
          strip.copy(image * res->buttonWidth, 0, res->buttonWidth, res->buttonHeight))));
    image++;
    bar->addAction(a);
  }
  return true;
}
