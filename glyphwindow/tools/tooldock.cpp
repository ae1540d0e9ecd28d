/*
 * Builds the dock that carries a tool's toolbar and keeps its place from one use to the next.
 * CreateToolDock and SaveToolDock form a pair: both derive the same profile keys from the prefix,
 * so a tool must pass the same prefix to each. The side last docked on lives in the caller's
 * *dockSide, which the first fills from the profile and the second updates. The prompt
 * registration and the open-contour question stand apart and share no state with them.
 */
#include "glyphwindow/tools/tooldock.h"

#include <QMainWindow>
#include <QToolBar>

#include <string>

#include "platform/commandids.h"
#include "platform/profile.h"
#include "ui/controls.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dataexchange.h"
#include "ui/menus.h"
#include "ui/miniframe.h"
#include "ui/msgdlg.h"
#include "ui/splash.h"
#include "ui/strings.h"

namespace {

int ReadInt(const std::string& key, int def) { return Profile::Instance().GetInt("General", key.c_str(), def); }
void WriteInt(const std::string& key, int value) { Profile::Instance().WriteInt("General", key.c_str(), value); }

}  // namespace

void RegisterBarPrompts(const TOOLBARPROMPT* prompts, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // The registry gets the whole prompt, and the action then shows its two halves separately.
    QAction* a = CommandRegistry::Instance().Register(prompts[i].id, QString(), prompts[i].prompt);
    a->setToolTip(QString::fromStdString(PromptToolTip(prompts[i].prompt)));
    a->setStatusTip(QString::fromStdString(PromptStatusText(prompts[i].prompt)));
  }
}

// A first run with no keys gives a floating bar at the view's top left corner, with the caller's
// *dockSide as its side.
QDockWidget* CreateToolDock(QWidget* anchor, QWidget* view, const char* title, int resourceId, int barId,
                            const char* prefix, int* dockSide) {
  auto* main = qobject_cast<QMainWindow*>(anchor);
  if (!main || !view) return nullptr;
  const std::string p = prefix;
  auto* bar = new QToolBar(QString::fromLatin1(title));
  FillToolBar(bar, resourceId);
  auto* dock = new QDockWidget(QString::fromLatin1(title), main);
  SetControlId(dock, barId);
  dock->setObjectName(QStringLiteral("bar%1").arg(barId));
  dock->setAllowedAreas(Qt::AllDockWidgetAreas);
  dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  dock->setWidget(bar);
  dock->setAttribute(Qt::WA_ShowWithoutActivating);
  const QPoint corner = view->mapToGlobal(QPoint(0, 0));
  int x = ReadInt(p + "BarPosX", corner.x());
  int y = ReadInt(p + "BarPosY", corner.y());
  // The saved place may lie on a monitor that is gone, so it is brought back into the work area.
  ClampToWorkArea(&x, &y);
  const bool floating = ReadInt(p + "BarFloat", 1) != 0;
  *dockSide = ReadInt(p + "BarDock", *dockSide);
  const Qt::DockWidgetArea area = *dockSide == DOCKBAR_TOP      ? Qt::TopDockWidgetArea
                                  : *dockSide == DOCKBAR_RIGHT  ? Qt::RightDockWidgetArea
                                  : *dockSide == DOCKBAR_BOTTOM ? Qt::BottomDockWidgetArea
                                                                : Qt::LeftDockWidgetArea;
  // Docking comes first even for a floating bar, which gives it a side of the main window to
  // belong to.
  main->addDockWidget(area, dock);
  if (floating) {
    // Floating, the bar stands upright.
    bar->setOrientation(Qt::Vertical);
    dock->setFloating(true);
    dock->move(x, y);
  }
  dock->show();
  return dock;
}

void SaveToolDock(QDockWidget* dock, const char* prefix, int* dockSide) {
  auto* main = dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
  if (!main) return;
  const std::string p = prefix;
  QRect r;
  if (dock->isFloating()) {
    WriteInt(p + "BarFloat", 1);
    // move() in CreateToolDock places the window with its frame, so the frame's corner is saved;
    // the inner geometry would shift the bar at each reopening.
    r = dock->frameGeometry();
  } else {
    WriteInt(p + "BarFloat", 0);
    const Qt::DockWidgetArea a = main->dockWidgetArea(dock);
    const int side = a == Qt::TopDockWidgetArea      ? DOCKBAR_TOP
                     : a == Qt::RightDockWidgetArea  ? DOCKBAR_RIGHT
                     : a == Qt::BottomDockWidgetArea ? DOCKBAR_BOTTOM
                     : a == Qt::LeftDockWidgetArea   ? DOCKBAR_LEFT
                                                     : 0;
    // Side 0 means the main window reports no known area; the remembered side then stays.
    if (side) *dockSide = side;
    WriteInt(p + "BarDock", *dockSide);
    r = dock->geometry();
  }
  WriteInt(p + "BarPosX", r.left());
  WriteInt(p + "BarPosY", r.top());
  dock->hide();
}

bool ConfirmOpenContours(QWidget* parent, const char* what, int* warningOff) {
  CMsgDlg warn(parent, CMsgDlg::kTemplateCheck);
  warn.setWindowTitle(QStringLiteral("Attention!"));
  warn.m_strMessage = QStringLiteral("Some contours in this glyph are not closed. %1 may be ignored")
                          .arg(QString::fromLatin1(what));
  warn.m_strQuestion = QStringLiteral("It is recommended to close any open contours or remove them.");
  warn.m_strCheck1 = QStringLiteral("Do not show this warning anymore");
  // The flag only presets the check box here and does not suppress the dialog. A cancelled dialog
  // leaves it as it was.
  warn.m_bCheck1 = *warningOff;
  if (warn.DoModal() != 1) return false;
  *warningOff = warn.m_bCheck1;
  return true;
}
