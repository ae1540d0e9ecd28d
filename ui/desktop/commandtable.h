// A command target's commands as one table: each row names the ids it
// serves and says how to run the command, whether it is enabled, its check
// state and its text. The target's OnCommand, HasCommandHandler and
// OnUpdateCommand all look the id up in the one table, so a command is
// spelt once.
//
//   const CommandTable<FOO>& FOO::Commands() {
//     static const CommandTable<FOO> table = {
//         {ID_FILE_SAVE, [](FOO& f, int) { f.Save(); }, [](FOO& f, int) { return f.dirty; }},
//         {CommandIds::Range(ID_RECENT_FIRST, ID_RECENT_LAST), [](FOO& f, int id) { f.Open(id); }},
//     };
//     return table;
//   }
//   bool FOO::OnCommand(int id) { return Commands().Run(*this, id); }
//   bool FOO::HasCommandHandler(int id) const { return Commands().Has(id); }
//   bool FOO::OnUpdateCommand(CmdUI& ui) { return Commands().Update(*this, ui); }
//
// The functions are plain function pointers (captureless lambdas): a table
// is built once for the class, and a lambda written inside a member
// function may reach the class's private members.
#pragma once

#include <QString>

#include <initializer_list>
#include <vector>

#include "ui/desktop/commands.h"

// The ids a row serves: one id, a range, or those a predicate accepts (the
// macro menu ids, a zoom list).
struct CommandIds {
  CommandIds(int id) : first(id), last(id) {}
  static CommandIds Range(int first, int last) {
    CommandIds ids(first);
    ids.last = last;
    return ids;
  }
  static CommandIds Matching(bool (*match)(int id)) {
    CommandIds ids(0);
    ids.last = -1;
    ids.match = match;
    return ids;
  }
  bool Contains(int id) const { return match ? match(id) : id >= first && id <= last; }

  int first;
  int last;
  bool (*match)(int id) = nullptr;
};

template <class T>
struct CommandEntry {
  CommandIds ids;
  // Runs the command; null: the target takes the command and does nothing.
  void (*run)(T& target, int id) = nullptr;
  // Null: enabled whenever the target is on the route.
  bool (*enabled)(T& target, int id) = nullptr;
  // 0 clear, 1 checked, 2 indeterminate; null: the command has no check.
  int (*check)(T& target, int id) = nullptr;
  // The text the command shows (status panes); null: left as it is.
  QString (*text)(T& target, int id) = nullptr;
  // In place of run, for a command the target may leave to the next one on
  // the route (the main frame): false passes it on.
  bool (*take)(T& target, int id) = nullptr;
  // Set by the table for a group of rows: true takes the command without
  // running it (the window is busy or has no font).
  bool (*blocked)(T& target, int id) = nullptr;
};

// Passes a command on along the route (the row only enables it here).
template <class T>
bool PassOn(T&, int) {
  return false;
}

template <class T>
class CommandTable {
 public:
  using Row = CommandEntry<T>;
  CommandTable(std::initializer_list<Row> rows) : rows_(rows) {}
  // A group of rows that one guard holds back.
  CommandTable(std::initializer_list<Row> rows, bool (*blocked)(T& target, int id)) : rows_(rows) {
    for (Row& row : rows_) row.blocked = blocked;
  }
  // The rows of several tables, the first table's first.
  static CommandTable Join(std::initializer_list<const CommandTable*> parts) {
    CommandTable joined({});
    for (const CommandTable* part : parts)
      joined.rows_.insert(joined.rows_.end(), part->rows_.begin(), part->rows_.end());
    return joined;
  }

  // The first row serving the id, null for none.
  const Row* Find(int id) const {
    for (const Row& row : rows_)
      if (row.ids.Contains(id)) return &row;
    return nullptr;
  }
  bool Has(int id) const { return Find(id) != nullptr; }

  // OnCommand: false when the table has no row for the id or the row passes
  // the command on.
  bool Run(T& target, int id) const {
    const Row* row = Find(id);
    if (!row) return false;
    if (row->blocked && row->blocked(target, id)) return true;
    if (row->take) return row->take(target, id);
    if (row->run) row->run(target, id);
    return true;
  }

  // OnUpdateCommand: sets the state from the row; false without one.
  bool Update(T& target, CmdUI& ui) const {
    const Row* row = Find(ui.Id());
    if (!row) return false;
    ui.Enable(row->enabled ? row->enabled(target, ui.Id()) : true);
    if (row->check) ui.SetCheck(row->check(target, ui.Id()));
    if (row->text) ui.SetText(row->text(target, ui.Id()));
    return true;
  }

  // The glyph view's tools ask for a state through out-parameters:
  // enabled unless the row says, no check unless the row gives one; false
  // without a row.
  bool State(T& target, int id, int* enable, int* check) const {
    const Row* row = Find(id);
    if (!row) return false;
    *enable = row->enabled ? row->enabled(target, id) : 1;
    *check = row->check ? row->check(target, id) : 0;
    return true;
  }

 private:
  std::vector<Row> rows_;
};
