// Menu, toolbar and accelerator commands by number: one QAction per command
// id with its prompt ("status\ntip"), and one dispatch every source goes
// through (menus, toolbars, panel toolbars, context menus, accelerators).
// The dispatch walks from the focus widget (or the window that showed a
// context menu) through every command target among its ancestors, then the
// active document window, then the main frame. It alone guards against a
// command starting again while it runs and asks the command's update
// handlers, just before running it, whether it is enabled. An update pass at
// idle time lets the handlers enable and check the actions.
//
// Accelerator tables are data (keys and command ids registered under their
// resource ids, as the menus and toolbars are in app/); a table is installed
// on a frame as shortcuts that work while the focus is inside the frame. A
// view that must see some keys before the accelerators (type-ahead) says so
// with InstallKeyPreview.
#pragma once

#include <QAction>
#include <QKeyCombination>
#include <QKeyEvent>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QShortcut>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// The state object an update handler sets.
class CmdUI {
 public:
  explicit CmdUI(int id, QAction* action = nullptr) : id_(id), action_(action) {}
  virtual ~CmdUI() = default;
  int Id() const { return id_; }
  QAction* Action() const { return action_; }
  // True once a handler touched the state.
  bool Handled() const { return handled_; }
  virtual void Enable(bool on = true);
  // 0 clear, 1 checked (2 indeterminate shows as checked).
  virtual void SetCheck(int state = 1);
  virtual void SetText(const QString& text);
  // The state the handlers left.
  bool IsEnabled() const { return enabled_; }
  int CheckState() const { return check_; }

 protected:
  void MarkHandled() { handled_ = true; }

 private:
  int id_;
  QAction* action_;
  bool handled_ = false;
  bool enabled_ = true;
  int check_ = 0;
};

// A window that takes commands.
class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // Runs the command; false when this target has no handler for it.
  virtual bool OnCommand(int id) { return false; }
  // True when OnCommand would handle the id.
  virtual bool HasCommandHandler(int id) const { return false; }
  // Sets the command's state; false when this target has no update handler.
  virtual bool OnUpdateCommand(CmdUI& ui) { return false; }
};

// Offers the state to the target's update handler; without one, enables the
// command when the target handles it and, when disableIfNoHandler is set,
// disables it otherwise. True when the target had any handler for the id.
bool UpdateCommandUI(CommandTarget* target, CmdUI& ui, bool disableIfNoHandler);

// Where a dispatch looks for handlers beyond the window it starts at.
enum class RouteScope {
  // The window and its ancestors, the active document window, the main frame.
  ToMainFrame,
  // Only the window itself (a panel's own toolbar).
  OriginOnly,
};

class CommandRegistry : public QObject {
  Q_OBJECT

 public:
  static CommandRegistry& Instance();

  // The action of a command, created on first use; its prompt comes from the
  // string table under the same id unless one is given. Triggering it
  // dispatches the command.
  QAction* Register(int id, const QString& text, const std::string& prompt = {});
  QAction* Action(int id) const;
  // The targets every route ends with, in order: the active document window,
  // then the main frame (set by the main frame).
  void SetRoute(std::function<std::vector<CommandTarget*>()> route);
  std::vector<CommandTarget*> Route() const;
  // The whole route from a window: the command targets among the window and
  // its ancestors, then the end of the route, each target once. Null: from
  // the focus widget.
  std::vector<CommandTarget*> RouteFrom(QWidget* origin, RouteScope scope = RouteScope::ToMainFrame) const;

  // The one dispatch. Runs the command with the first target on the route
  // that handles it, after its update handlers said it is enabled. A command
  // is never started again while it runs (a progress pump lets events
  // through): false then, when it is disabled, and when no target handled
  // it. A handler's exception passes to the caller, the command released.
  bool Dispatch(int id, QWidget* origin = nullptr, RouteScope scope = RouteScope::ToMainFrame);
  bool IsBusy(int id) const { return busy_.count(id) != 0; }
  // Dispatch for the event loop's callers (actions, shortcuts, buttons): an
  // exception is reported, never thrown into the event loop.
  bool DispatchSafely(int id, QWidget* origin = nullptr,
                      RouteScope scope = RouteScope::ToMainFrame);
  // DispatchSafely once the events queued before it are handled, for a key
  // or mouse handler that must return first; dropped when the origin is
  // gone by then.
  void PostDispatch(int id, QWidget* origin, RouteScope scope = RouteScope::ToMainFrame);
  // Where DispatchSafely reports a handler's exception (standard error when
  // unset).
  void SetErrorReporter(std::function<void(int id, const std::string& what)> reporter);

  // The idle update of every registered action, and of a list of actions.
  void UpdateAll();
  // A menu's actions, for the route from its owner (null: the focus).
  void UpdateActions(const QList<QAction*>& actions, QWidget* origin = nullptr);
  // Asks for an update pass once the event queue is empty.
  void ScheduleIdleUpdate();
  // Updates a menu's actions each time it is about to show.
  void WatchMenu(QMenu* menu);

  // Runs at every idle update while the owner lives (panels update their
  // own toolbars this way).
  void AddIdleHandler(QObject* owner, std::function<void()> handler);

  // Accelerators: while suspended (an operation's progress is open) no
  // accelerator fires and keys reach the windows as typed. Nested.
  void SuspendAccelerators();
  void ResumeAccelerators();
  bool AcceleratorsSuspended() const { return suspended_ > 0; }
  // Keeps a shortcut made by InstallAccelerators under the suspension.
  void AddAccelerator(QShortcut* shortcut);

  // Removes every action and the route (tests, shut-down).
  void Reset();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CommandRegistry();
  // The command's state from the route's update handlers; false when no
  // target on the route has any handler for it.
  bool Refresh(CmdUI& ui, const std::vector<CommandTarget*>& route);
  void UpdateOne(int id, QAction* action, const std::vector<CommandTarget*>& route);
  std::map<int, QAction*> actions_;
  std::set<int> busy_;
  std::function<std::vector<CommandTarget*>()> route_;
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> idleHandlers_;
  std::function<void(int, const std::string&)> errorReporter_;
  std::vector<QPointer<QShortcut>> accelerators_;
  int suspended_ = 0;
  QTimer idleTimer_;
  bool filterInstalled_ = false;
};

// ---- accelerator tables ----

// An accelerator table: key combinations and their commands.
struct AcceleratorEntry {
  QKeyCombination key;
  int command = 0;
};
struct AcceleratorTable {
  int id = 0;
  std::vector<AcceleratorEntry> entries;
};
void RegisterAcceleratorTable(AcceleratorTable table);
const AcceleratorTable* FindAcceleratorTable(int id);
// Installs the table on a frame: each key works while the focus is in the
// frame (or one of its children) and dispatches its command from the focus
// widget. Where an inner frame and an outer one both have a key, the inner
// one's command runs. The number of keys installed (0: no such table).
int InstallAccelerators(QWidget* frame, int tableId);
// The command of a key in the accelerator tables installed on the widget and
// its ancestors, the innermost first; 0 for none.
int AcceleratorCommand(const QWidget* widget, QKeyCombination key);

// Keys the view wants before the accelerators: while the view has the focus,
// a key for which wants() answers true reaches its key handler and no
// accelerator fires for it.
void InstallKeyPreview(QWidget* view, std::function<bool(const QKeyEvent&)> wants);
// A key that types a character of at least that code without Ctrl (the
// type-ahead of the font window and the glyph strips).
bool IsTypingKey(const QKeyEvent& event, char32_t minimumCode = 33);

// The command id of an action made by the registry; 0 for others.
int CommandIdOf(const QAction* action);
