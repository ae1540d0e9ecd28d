#include "ui/menus.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QPixmap>

#include "platform/commandids.h"
#include "ui/controls.h"
#include "ui/desktop/commands.h"
#include "ui/paint/bitmaps.h"

namespace {

constexpr int kEnd = -1;

// Commands that show a check mark.
bool IsCheckCommand(int id) {
  switch (id) {
    case ID_BAR_STANDARD:
    case ID_BAR_PANELS:
    case ID_BAR_TOOLS:
    case ID_BAR_MACRO:
    case ID_TOOLBARS_AUTOHIDE:
    case ID_VIEW_OUTPUT:
    case ID_WINDOW_OPENTYPE:
    case ID_WINDOW_PREVIEW:
    case ID_WINDOW_COLLECTION:
    case ID_WINDOW_FONTS:
    case ID_WINDOW_MACRO:
    case ID_WINDOW_MASTERS:
    case ID_WINDOW_AXIS:
    case ID_WINDOW_TRANSFORMATION:
    case ID_WINDOW_EDIT_LAYERS:
    case ID_WINDOW_PRIMITIVES:
    case ID_WINDOW_FONTMAP:
    case ID_WINDOW_TABS:
    case ID_MASK_EDIT:
    case ID_SKETCH_SHOW_OUTLINE:
    case ID_SKETCH_SHOW_MARKS:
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

const char* ThemeIconName(int id) {
  static const struct {
    int id;
    const char* name;
  } kNames[] = {
      {ID_FILE_NEW, "document-new"},   {ID_FILE_OPEN, "document-open"},
      {ID_FILE_SAVE, "document-save"}, {ID_FILE_PRINT, "document-print"},
      {ID_EDIT_CUT, "edit-cut"},       {ID_EDIT_COPY, "edit-copy"},
      {ID_EDIT_PASTE, "edit-paste"},   {ID_EDIT_UNDO, "edit-undo"},
      {ID_EDIT_REDO, "edit-redo"},     {ID_TOOL_ZOOM_IN, "zoom-in"},
      {ID_ZOOM_IN, "zoom-in"},         {ID_ZOOM_OUT, "zoom-out"},
      {ID_TOOL_ZOOM_FIT, "zoom-fit-best"},
  };
  for (const auto& n : kNames)
    if (n.id == id) return n.name;
  return nullptr;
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
    if (!strip.isNull() && (image + 1) * res->buttonWidth <= strip.width()) {
      const QIcon own(QPixmap::fromImage(
          strip.copy(image * res->buttonWidth, 0, res->buttonWidth, res->buttonHeight)));
      // Standard commands take the desktop's icon where its theme has one.
      const char* themed = ThemeIconName(id);
      a->setIcon(themed ? QIcon::fromTheme(QString::fromLatin1(themed), own) : own);
    }
    image++;
    bar->addAction(a);
  }
  return true;
}
