/*
 * Ties each command id to one shared QAction and sends its trigger along a route of targets until
 * one handles it. Action states are pulled the same way: UpdateOne asks the route through a CmdUI
 * and disables what nobody claims. Dispatches and certain input events start a zero-delay timer,
 * whose UpdateAll refreshes the registered actions and then runs the idle handlers; a watched menu
 * refreshes its own actions just before it opens.
 */
#include "platform/qt/commands.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>

#include "platform/strings.h"

namespace {
const char* const kIdProperty = "korvaneCommandId";
}

void CmdUI::Enable(bool on) {
  handled_ = true;
  if (action_) action_->setEnabled(on);
}

void CmdUI::SetCheck(int state) {
  handled_ = true;
  if (action_) {
    if (!action_->isCheckable()) action_->setCheckable(true);
    action_->setChecked(state > 0);
  }
}

void CmdUI::SetText(const QString& text) {
  handled_ = true;
  if (action_) action_->setText(text);
}

// A target's own update handler decides first; failing that, merely handling the command enables
// it. False lets the caller try the next target.
bool UpdateCommandUI(CommandTarget* target, CmdUI& ui, bool disableIfNoHandler) {
  if (!target) return false;
  if (target->OnUpdateCommand(ui)) return true;
  if (target->HasCommandHandler(ui.Id())) {
    ui.Enable(true);
    return true;
  }
  if (disableIfNoHandler) ui.Enable(false);
  return false;
}

int CommandIdOf(const QAction* action) {
  // An action without the property yields 0, which UpdateActions skips, so 0 cannot serve as a
  // command id.
  return action ? action->property(kIdProperty).toInt() : 0;
}

CommandRegistry& CommandRegistry::Instance() {
  // Allocated once and never deleted, so its actions and timer are not torn down during static
  // destruction at exit.
  static CommandRegistry* registry = new CommandRegistry();
  return *registry;
}

CommandRegistry::CommandRegistry() {
  idleTimer_.setSingleShot(true);
  idleTimer_.setInterval(0);
  connect(&idleTimer_, &QTimer::timeout, this, [this] { UpdateAll(); });
}

QAction* CommandRegistry::Register(int id, const QString& text, const std::string& prompt) {
  if (!filterInstalled_ && qApp) {
    qApp->installEventFilter(this);
    filterInstalled_ = true;
  }
  // A reference into the map, so the assignment below stores the new action; registering an id
  // again returns the same action and changes its text only when one is given.
  QAction*& action = actions_[id];
  if (!action) {
    action = new QAction(text, this);
    action->setProperty(kIdProperty, id);
    connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
  } else if (!text.isEmpty()) {
    action->setText(text);
  }
  std::string p = prompt.empty() ? LoadResString(uint32_t(id)) : prompt;
  if (!p.empty()) {
    action->setStatusTip(QString::fromStdString(PromptStatusText(p)));
    std::string tip = PromptToolTip(p);
    if (!tip.empty()) action->setToolTip(QString::fromStdString(tip));
  }
  return action;
}

QAction* CommandRegistry::Action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void CommandRegistry::SetRoute(std::function<std::vector<CommandTarget*>()> route) {
  route_ = std::move(route);
}

std::vector<CommandTarget*> CommandRegistry::Route() const {
  return route_ ? route_() : std::vector<CommandTarget*>{};
}

bool CommandRegistry::Dispatch(int id) {
  // A handler may run a nested event loop, such as a modal dialog; the same command is then
  // refused with a beep while other ids still run.
  if (busy_.count(id)) {
    QApplication::beep();
    return false;
  }
  busy_.insert(id);
  bool handled = false;
  for (CommandTarget* t : Route()) {
    if (t && t->OnCommand(id)) {
      handled = true;
      break;
    }
  }
  busy_.erase(id);
  ScheduleIdleUpdate();
  return handled;
}

void CommandRegistry::UpdateOne(int id, QAction* action) {
  CmdUI ui(id, action);
  if (busy_.count(id)) {
    ui.Enable(false);
    return;
  }
  bool any = false;
  for (CommandTarget* t : Route()) {
    // Passing false keeps one target's silence from disabling the command before the later ones
    // are asked.
    if (t && UpdateCommandUI(t, ui, false)) {
      any = true;
      break;
    }
  }
  // A command that nobody handles is disabled.
  if (!any) ui.Enable(false);
}

void CommandRegistry::UpdateAll() {
  for (auto& [id, action] : actions_) UpdateOne(id, action);
  // Handlers may add or remove handlers; run a snapshot.
  auto handlers = idleHandlers_;
  for (auto& [owner, handler] : handlers)
    if (owner) handler();
  idleHandlers_.erase(std::remove_if(idleHandlers_.begin(), idleHandlers_.end(),
                                     [](auto& h) { return h.first.isNull(); }),
                      idleHandlers_.end());
}

void CommandRegistry::AddIdleHandler(QObject* owner, std::function<void()> handler) {
  if (owner && handler) idleHandlers_.emplace_back(owner, std::move(handler));
}

void CommandRegistry::UpdateActions(const QList<QAction*>& actions) {
  for (QAction* a : actions) {
    int id = CommandIdOf(a);
    if (id) UpdateOne(id, a);
  }
}

void CommandRegistry::ScheduleIdleUpdate() {
  // Requests made while the timer is pending merge into one update.
  if (!idleTimer_.isActive()) idleTimer_.start();
}

void CommandRegistry::WatchMenu(QMenu* menu) {
  if (!menu) return;
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateActions(menu->actions()); });
}

void CommandRegistry::Reset() {
  // Pointers handed out by Register and Action dangle after this.
  for (auto& [id, action] : actions_) delete action;
  actions_.clear();
  busy_.clear();
  route_ = nullptr;
  idleHandlers_.clear();
}

bool CommandRegistry::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::Show:
      ScheduleIdleUpdate();
      break;
    default:
      break;
  }
  // The base class returns false, so the event still reaches its receiver.
  return QObject::eventFilter(watched, event);
}
