// Menu and toolbar commands by number: one QAction per command id with its
// prompt ("status\ntip"), routed to the active document window and then the
// main frame, and an update pass at idle time that lets the handlers enable
// and check the actions.
#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPointer>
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

 protected:
  void MarkHandled() { handled_ = true; }

 private:
  int id_;
  QAction* action_;
  bool handled_ = false;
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

class CommandRegistry : public QObject {
  Q_OBJECT

 public:
  static CommandRegistry& Instance();

  // The action of a command, created on first use; its prompt comes from the
  // string table under the same id unless one is given.
  QAction* Register(int id, const QString& text, const std::string& prompt = {});
  QAction* Action(int id) const;
  // The targets a command goes to, in order (set by the main frame).
  void SetRoute(std::function<std::vector<CommandTarget*>()> route);
  std::vector<CommandTarget*> Route() const;

  // Runs a command through the route. A command is never started again
  // while it runs (a progress pump lets events through): false then, and
  // when no target handled it.
  bool Dispatch(int id);
  bool IsBusy(int id) const { return busy_.count(id) != 0; }

  // The idle update of every registered action, and of a list of actions.
  void UpdateAll();
  void UpdateActions(const QList<QAction*>& actions);
  // Asks for an update pass once the event queue is empty.
  void ScheduleIdleUpdate();
  // Updates a menu's actions each time it is about to show.
  void WatchMenu(QMenu* menu);

  // Runs at every idle update while the owner lives (panels update their
  // own toolbars this way).
  void AddIdleHandler(QObject* owner, std::function<void()> handler);

  // Removes every action and the route (tests, shut-down).
  void Reset();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CommandRegistry();
  void UpdateOne(int id, QAction* action);
  std::map<int, QAction*> actions_;
  std::set<int> busy_;
  std::function<std::vector<CommandTarget*>()> route_;
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> idleHandlers_;
  QTimer idleTimer_;
  bool filterInstalled_ = false;
};

// The command id of an action made by the registry; 0 for others.
int CommandIdOf(const QAction* action);
