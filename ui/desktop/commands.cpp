/*
 * Carries commands, known by integer id, from menus, toolbars and shortcut keys to the objects
 * that handle them, and keeps their actions enabled or checked to match. A dispatch builds a route
 * of targets outwards from a widget, asks it for the command's present state, then offers the
 * command to each target until one takes it. The same state query runs over the registered actions
 * in an idle pass, started by a timer after input events and after a command has run. Accelerator
 * tables are registered by id first, then installed on a frame, whose shortcuts dispatch through
 * the one CommandRegistry.
 */
#include "ui/desktop/commands.h"
#include "ui/desktop/missedshortcut.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

#include <algorithm>
#include <cstdio>

#include "ui/strings.h"

namespace {
// CommandIdOf reads this back from an action; one without it gives 0, which callers take as no
// command.
const char* const kIdProperty = "korvaneCommandId";
const char* const kAcceleratorProperty = "korvaneAccelerators";

std::map<int, AcceleratorTable>& AcceleratorTables() {
  static std::map<int, AcceleratorTable> tables;
  return tables;
}

// Clears the command's busy mark however its run ends.
class BusyGuard {
 public:
  BusyGuard(std::set<int>& busy, int id, std::function<void()> after)
      : busy_(busy), id_(id), after_(std::move(after)) {
    busy_.insert(id_);
  }
  ~BusyGuard() {
    busy_.erase(id_);
    // Called after the mark is erased, so whatever it starts already finds the command free.
    after_();
  }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  std::set<int>& busy_;
  int id_;
  std::function<void()> after_;
};

}  // namespace

void CmdUI::Enable(bool on) {
  handled_ = true;
  enabled_ = on;
  // Without an action the state is only recorded, which is enough for Dispatch to test a command
  // that was not registered.
  if (action_) action_->setEnabled(on);
}

void CmdUI::SetCheck(int state) {
  handled_ = true;
  check_ = state;
  if (!action_) return;
  // A menu item shows a mark only while checked: an action made checkable
  // here turns plain again when cleared, so menus show no empty boxes.
  static const char* const kMadeCheckable = "korvane.checkedByUpdate";
  if (state > 0) {
    if (!action_->isCheckable()) {
      // Has to precede setChecked, which does nothing on an action that is not checkable. An
      // action checkable beforehand gets no property and so stays checkable when cleared.
      action_->setCheckable(true);
      action_->setProperty(kMadeCheckable, true);
    }
    action_->setChecked(true);
  } else {
    action_->setChecked(false);
    if (action_->property(kMadeCheckable).toBool()) {
      action_->setCheckable(false);
      action_->setProperty(kMadeCheckable, false);
    }
  }
}

void CmdUI::SetText(const QString& text) {
  handled_ = true;
  if (action_) action_->setText(text);
}

// The update handler is asked first; a target with just a command handler gets the command
// enabled. With disableIfNoHandler false an unknown command leaves ui alone, so that Refresh can
// go on to the next target.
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
  return action ? action->property(kIdProperty).toInt() : 0;
}

CommandRegistry& CommandRegistry::Instance() {
  // Never deleted, so the timer and the actions are not torn down during static destruction, when
  // QApplication may be gone.
  static CommandRegistry* registry = new CommandRegistry();
  return *registry;
}

CommandRegistry::CommandRegistry() {
  idleTimer_.setSingleShot(true);
  // Interval 0 fires once waiting events are handled, so a burst of requests ends in one pass.
  idleTimer_.setInterval(0);
  connect(&idleTimer_, &QTimer::timeout, this, [this] { UpdateAll(); });
}

QAction* CommandRegistry::Register(int id, const QString& text, const std::string& prompt) {
  // The filter needs an existing QApplication, so each call tries until it has been installed
  // once.
  if (!filterInstalled_ && qApp) {
    qApp->installEventFilter(this);
    filterInstalled_ = true;
  }
  // A reference into the map: the first call for an id inserts null and fills it below, later
  // calls share that action.
  QAction*& action = actions_[id];
  if (!action) {
    action = new QAction(text, this);
    action->setProperty(kIdProperty, id);
    connect(action, &QAction::triggered, this, [this, id] { DispatchSafely(id); });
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

std::vector<CommandTarget*> CommandRegistry::RouteFrom(QWidget* origin, RouteScope scope) const {
  QWidget* start = origin ? origin : QApplication::focusWidget();
  std::vector<CommandTarget*> route;
  // No walk and no tail: the route is empty when the start is not a CommandTarget.
  if (scope == RouteScope::OriginOnly) {
    if (auto* t = dynamic_cast<CommandTarget*>(start)) route.push_back(t);
    return route;
  }
  const std::vector<CommandTarget*> tail = Route();
  auto has = [](const std::vector<CommandTarget*>& v, CommandTarget* t) {
    return std::find(v.begin(), v.end(), t) != v.end();
  };
  // Up from the start to the document window or the main frame, which come
  // in their own order after it.
  for (QWidget* w = start; w; w = w->parentWidget()) {
    auto* t = dynamic_cast<CommandTarget*>(w);
    if (!t) continue;
    if (has(tail, t)) break;
    if (!has(route, t)) route.push_back(t);
  }
  for (CommandTarget* t : tail)
    if (t && !has(route, t)) route.push_back(t);
  return route;
}

bool CommandRegistry::Refresh(CmdUI& ui, const std::vector<CommandTarget*>& route) {
  // The first target that knows the command settles its state, even by disabling it; outer ones
  // are not asked.
  for (CommandTarget* t : route)
    if (t && UpdateCommandUI(t, ui, false)) return true;
  return false;
}

bool CommandRegistry::Dispatch(int id, QWidget* origin, RouteScope scope) {
  // A running command may open a dialog whose event loop delivers the same command again; that
  // second run is refused.
  if (busy_.count(id)) {
    QApplication::beep();
    return false;
  }
  const std::vector<CommandTarget*> route = RouteFrom(origin, scope);
  // The state may have changed since the last idle pass (a key pressed
  // right after a change): ask the handlers now.
  CmdUI ui(id, Action(id));
  Refresh(ui, route);
  if (!ui.IsEnabled()) return false;
  // Set after the enabled test, so a refused command leaves no mark. It lives until return,
  // covering the whole handler run.
  BusyGuard guard(busy_, id, [this] { ScheduleIdleUpdate(); });
  for (CommandTarget* t : route)
    if (t && t->OnCommand(id)) return true;
  return false;
}

// Qt slots must not let exceptions escape into the event loop, so actions and shortcuts come
// through here. A caught failure returns false, the same answer as a command nobody took; the busy
// mark is already cleared by then.
bool CommandRegistry::DispatchSafely(int id, QWidget* origin, RouteScope scope) {
  try {
    return Dispatch(id, origin, scope);
  } catch (const std::exception& e) {
    if (errorReporter_)
      errorReporter_(id, e.what());
    else
      std::fprintf(stderr, "korvane: command %d failed: %s\n", id, e.what());
  } catch (...) {
    if (errorReporter_)
      errorReporter_(id, "unknown error");
    else
      std::fprintf(stderr, "korvane: command %d failed\n", id);
  }
  return false;
}

void CommandRegistry::PostDispatch(int id, QWidget* origin, RouteScope scope) {
  // A null origin drops the request here, whereas Dispatch would fall back to the focus widget.
  if (!origin) return;
  QPointer<QWidget> guard(origin);
  // Runs after the caller has returned to the event loop. The origin is the timer's context, so
  // its destruction cancels the call.
  QTimer::singleShot(0, origin, [this, guard, id, scope] {
    if (guard) DispatchSafely(id, guard.data(), scope);
  });
}

void CommandRegistry::SetErrorReporter(std::function<void(int, const std::string&)> reporter) {
  errorReporter_ = std::move(reporter);
}

void CommandRegistry::UpdateOne(int id, QAction* action, const std::vector<CommandTarget*>& route) {
  CmdUI ui(id, action);
  if (busy_.count(id)) {
    // The idle pass scheduled at the end of the run asks the handlers again and lifts this.
    ui.Enable(false);
    return;
  }
  // A command that nobody handles is disabled.
  if (!Refresh(ui, route)) ui.Enable(false);
}

void CommandRegistry::UpdateAll() {
  // One route, from the focus widget, serves all registered actions in this pass.
  const std::vector<CommandTarget*> route = RouteFrom(nullptr);
  for (auto& [id, action] : actions_) UpdateOne(id, action, route);
  // Handlers may add or remove handlers; run a snapshot.
  auto handlers = idleHandlers_;
  // The owners are QPointers, so when one handler deletes the owner of a later one, that entry
  // reads null and is skipped.
  for (auto& [owner, handler] : handlers)
    if (owner) handler();
  idleHandlers_.erase(std::remove_if(idleHandlers_.begin(), idleHandlers_.end(),
                                     [](auto& h) { return h.first.isNull(); }),
                      idleHandlers_.end());
}

void CommandRegistry::AddIdleHandler(QObject* owner, std::function<void()> handler) {
  if (owner && handler) idleHandlers_.emplace_back(owner, std::move(handler));
}

void CommandRegistry::UpdateActions(const QList<QAction*>& actions, QWidget* origin) {
  const std::vector<CommandTarget*> route = RouteFrom(origin);
  for (QAction* a : actions) {
    int id = CommandIdOf(a);
    // Separators and sub-menu items without a command id are left as they are.
    if (id) UpdateOne(id, a, route);
  }
}

void CommandRegistry::ScheduleIdleUpdate() {
  if (!idleTimer_.isActive()) idleTimer_.start();
}

void CommandRegistry::WatchMenu(QMenu* menu) {
  if (!menu) return;
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateActions(menu->actions()); });
}

void CommandRegistry::SuspendAccelerators() {
  // Calls nest: after two suspends the first resume only lowers the count to 1, the second turns
  // the shortcuts on.
  if (suspended_++ > 0) return;
  for (auto& s : accelerators_)
    if (s) s->setEnabled(false);
}

void CommandRegistry::ResumeAccelerators() {
  // A resume without a suspend is ignored, so the count does not drop below 0.
  if (suspended_ == 0 || --suspended_ > 0) return;
  for (auto& s : accelerators_)
    if (s) s->setEnabled(true);
}

void CommandRegistry::AddAccelerator(QShortcut* shortcut) {
  accelerators_.erase(std::remove_if(accelerators_.begin(), accelerators_.end(),
                                     [](auto& s) { return s.isNull(); }),
                      accelerators_.end());
  if (!shortcut) return;
  // A shortcut added during a suspension starts disabled; the last resume enables it with the
  // rest.
  shortcut->setEnabled(suspended_ == 0);
  accelerators_.emplace_back(shortcut);
}

void CommandRegistry::Reset() {
  // Pointers handed out by Register and Action dangle from here on. The accelerators, their
  // suspension count and the event filter are kept.
  for (auto& [id, action] : actions_) delete action;
  actions_.clear();
  busy_.clear();
  route_ = nullptr;
  idleHandlers_.clear();
  errorReporter_ = nullptr;
}

bool CommandRegistry::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      // A letter typed into an open menu chooses the item it underlines;
      // the plain-letter keys of a window's table (the hinting tool's)
      // must not take it first.
      const auto* key = static_cast<QKeyEvent*>(event);
      if (qobject_cast<QMenu*>(watched) &&
          !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
          key->text().size() == 1 && key->text().at(0).isLetterOrNumber()) {
        event->accept();
        return true;
      }
      break;
    }
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::Show:
      // Input or a window change may have altered what commands can do; the event itself passes
      // on.
      ScheduleIdleUpdate();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// ---- accelerator tables ----

void RegisterAcceleratorTable(AcceleratorTable table) {
  // Copied first, as the next statement moves the table away.
  const int id = table.id;
  AcceleratorTables()[id] = std::move(table);
}

const AcceleratorTable* FindAcceleratorTable(int id) {
  auto it = AcceleratorTables().find(id);
  return it == AcceleratorTables().end() ? nullptr : &it->second;
}

int AcceleratorCommand(const QWidget* widget, QKeyCombination key) {
  // Inner tables win: a key missing from the widget's nearest table is looked up in those of its
  // parents, and 0 means no match.
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant tableId = w->property(kAcceleratorProperty);
    if (!tableId.isValid()) continue;
    if (const AcceleratorTable* table = FindAcceleratorTable(tableId.toInt()))
      for (const AcceleratorEntry& e : table->entries)
        if (e.key == key) return e.command;
  }
  return 0;
}

bool RunMissedShortcut(QWidget* widget, const QKeyEvent& event) {
  if (!widget || event.type() != QEvent::KeyPress) return false;
  QWidget* window = widget->window();
  // In the active window the shortcuts had their turn already; while an
  // operation runs they stay off.
  if (!window || QApplication::activeWindow() == window) return false;
  if (CommandRegistry::Instance().AcceleratorsSuspended()) return false;
  // Without the keypad flag, Ctrl with a keypad digit matches the entry for the plain digit.
  const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
  // Plain and Shift-only keys are left to be typed.
  if (!(mods & (Qt::ControlModifier | Qt::AltModifier))) return false;
  const QKeyCombination key(mods, Qt::Key(event.key()));
  if (const int id = AcceleratorCommand(widget, key)) {
    CommandRegistry::Instance().DispatchSafely(id, widget);
    return true;
  }
  // Alt and a letter: the menu of the window's bar with that mnemonic.
  if (mods == Qt::AltModifier) {
    // A menu titled "&File" has the mnemonic Alt+F and so matches a typed Alt+F.
    const QKeySequence typed(key);
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
      for (QAction* a : bar->actions())
        if (a->isVisible() && a->isEnabled() && a->menu() && QKeySequence::mnemonic(a->text()) == typed) {
          bar->setActiveAction(a);
          return true;
        }
  }
  return false;
}

int InstallAccelerators(QWidget* frame, int tableId) {
  const AcceleratorTable* table = FindAcceleratorTable(tableId);
  if (!frame || !table) return 0;
  // AcceleratorCommand finds the table through this property when it climbs the parents.
  frame->setProperty(kAcceleratorProperty, tableId);
  CommandRegistry& registry = CommandRegistry::Instance();
  std::set<int> keys;
  int installed = 0;
  for (const AcceleratorEntry& e : table->entries) {
    // The first entry of a key wins, as the table is searched in order.
    if (!keys.insert(e.key.toCombined()).second) continue;
    auto* shortcut = new QShortcut(QKeySequence(e.key), frame);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // The lambda keeps the number, not a reference into the table, which a later registration may
    // replace.
    const int command = e.command;
    QObject::connect(shortcut, &QShortcut::activated, frame,
                     [command] { CommandRegistry::Instance().DispatchSafely(command); });
    // A frame inside another (a document window in the main frame) may
    // share a key with it: the innermost table's command runs.
    const QKeyCombination key = e.key;
    QObject::connect(shortcut, &QShortcut::activatedAmbiguously, frame, [frame, key] {
      QWidget* focus = QApplication::focusWidget();
      // Qt signals one of the clashing shortcuts per key press, so the search starts at the focus
      // and gives the same command whichever frame is signalled.
      int id = AcceleratorCommand(focus ? focus : frame, key);
      if (id) CommandRegistry::Instance().DispatchSafely(id);
    });
    registry.AddAccelerator(shortcut);
    installed++;
  }
  return installed;
}

namespace {
class KeyPreview : public QObject {
 public:
  // The view is the parent and deletes this filter with itself.
  KeyPreview(QWidget* view, std::function<bool(const QKeyEvent&)> wants)
      : QObject(view), wants_(std::move(wants)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Accepting the override makes the key a plain key press of the view.
    if (event->type() == QEvent::ShortcutOverride &&
        wants_(*static_cast<QKeyEvent*>(event))) {
      event->accept();
      return true;
    }
    return false;
  }

 private:
  std::function<bool(const QKeyEvent&)> wants_;
};
}  // namespace

void InstallKeyPreview(QWidget* view, std::function<bool(const QKeyEvent&)> wants) {
  if (!view || !wants) return;
  view->installEventFilter(new KeyPreview(view, std::move(wants)));
}

bool IsTypingKey(const QKeyEvent& event, char32_t minimumCode) {
  if (event.modifiers() & Qt::ControlModifier) return false;
  // Judged by whole code points, so a surrogate pair counts as one character. With a minimum of
  // 0x20, "a" (0x61) passes and Backspace (0x08) does not.
  const QList<uint> text = event.text().toUcs4();
  return !text.isEmpty() && text.front() >= minimumCode;
}
