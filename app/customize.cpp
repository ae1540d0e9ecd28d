/*
 * Lets the user change the program's commands at run time: own tools, shortcut keys and toolbar
 * buttons. The single CUSTOMIZATION object holds the choices; Load reads them from the profile,
 * ApplyTo puts them on the main window's menus, actions and bars, and Save writes them back. Load
 * only fills the data, so an ApplyTo has to follow it before anything shows. The dialog pages and
 * the Alt-drag filter change that shared object and apply and save the change at once, so there is
 * no cancel. Commands are known by number throughout, looked up in CommandRegistry, and 0 in a
 * button list stands for a separator.
 */
#include "app/customize.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QApplication>
#include <QMouseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

#include "ui/commandids.h"
#include "ui/controls.h"
#include "app/fmain.h"
#include "ui/menuids.h"
#include "ui/msgdlg.h"
#include "app/resources.h"
#include "ui/strings.h"
#include "ui/toolbarids.h"
#include "session/fontlist.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialog_units.h"

namespace {

// Load and Save share this section with other settings. Save deletes its keys by prefix, so an
// unrelated setting kept here must not begin with UserTool, Shortcut or Toolbar.
constexpr char kSection[] = "Settings";

// Builds the name of a numbered entry: Key("UserTool", 0, "Label") gives "UserTool0Label". Load
// and Save must pass the same prefix and field, or stored values are not found again.
std::string Key(const char* prefix, int n, const char* field) {
  return std::string(prefix) + std::to_string(n) + field;
}

QString ToQ(const std::string& s) { return QString::fromStdString(s); }
std::string FromQ(const QString& s) { return s.toStdString(); }

// Separators stay in the text as 0, so {5, 0, 7} is stored as "5,0,7" and SplitIds gives the same
// list back.
QString JoinIds(const std::vector<int>& ids) {
  QStringList parts;
  for (int id : ids) parts << QString::number(id);
  return parts.join(QLatin1Char(','));
}

// Reads what JoinIds wrote and drops whatever is not a number from 0 to 65535: "5, 0,x,70000,7"
// gives 5, 0, 7. An empty text gives an empty list.
std::vector<int> SplitIds(const QString& text) {
  std::vector<int> out;
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int id = part.trimmed().toInt(&ok);
    // 0 has to pass this test because it is the separator; only negative and too large numbers are
    // refused.
    if (ok && id >= 0 && id <= 0xFFFF) out.push_back(id);
  }
  return out;
}

// The command's name for lists: its menu text or tool tip, else its number.
QString CommandName(int id) {
  // Menu texts carry a mnemonic mark and, after a tab, the keys. Both are taken off, so
  // "&Open\tCtrl+O" is listed as "Open".
  QAction* a = CommandRegistry::Instance().Action(id);
  QString text = a ? a->text() : QString();
  text.remove(QLatin1Char('&'));
  const int tab = text.indexOf(QLatin1Char('\t'));
  if (tab >= 0) text.truncate(tab);
  if (text.isEmpty()) {
    // The resource string may hold a long prompt and a short tip parted by a line break. The part
    // after the break is taken, or the whole string when there is none: "Opens a font\nOpen" gives
    // "Open".
    const std::string prompt = LoadResString(uint32_t(id));
    const size_t nl = prompt.find('\n');
    text = ToQ(nl == std::string::npos ? prompt : prompt.substr(nl + 1));
  }
  return text.isEmpty() ? QStringLiteral("Command %1").arg(id) : text;
}

// The main window's toolbars that take buttons: the built-in ones and the
// user toolbars.
std::vector<std::pair<int, QString>> CustomisableBars(FMAIN* frame) {
  // Bars the window does not have are left out, so the result holds existing bars only. Ids come
  // from the frame and not from the stored data, which is why callers refill their lists after
  // ApplyTo and not before.
  std::vector<std::pair<int, QString>> out;
  for (int id : {ID_BAR_STANDARD, ID_BAR_PANELS, ID_BAR_TOOLS})
    if (QToolBar* bar = frame->ToolBarById(id)) out.emplace_back(id, bar->windowTitle());
  for (int i = 0; i < kMaxUserToolbars; i++)
    if (QToolBar* bar = frame->ToolBarById(ID_USERTOOLBAR_FIRST + i))
      out.emplace_back(ID_USERTOOLBAR_FIRST + i, bar->windowTitle());
  return out;
}

}  // namespace

// ---- User tools ----

QString ExpandUserToolMacros(const QString& text, const QString& fontPath,
                             const QString& programFolder) {
  // For the font path /fonts/a.b.ttf, %p gives the whole path, %d "/fonts/", %f "a.b.ttf", %n
  // "a.b" and %x "ttf". Without a font path these five stay empty, while %a still gives the
  // program folder.
  QString dir, file, name, ext, full;
  if (!fontPath.isEmpty()) {
    const QFileInfo info(fontPath);
    full = info.absoluteFilePath();
    dir = info.absolutePath();
    // Folders end in a slash so that a template can write %d%f. The test keeps the root folder,
    // which already ends in one, from getting two.
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    file = info.fileName();
    // The name is all before the last dot, the extension all after it.
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    name = dot >= 0 ? file.left(dot) : file;
    ext = dot >= 0 ? file.mid(dot + 1) : QString();
  }
  QString folder = programFolder;
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  QString out;
  // One pass over the text: what a macro puts in is not scanned again, so a percent sign inside a
  // file name stays as it is.
  for (qsizetype i = 0; i < text.size(); i++) {
    const QChar c = text[i];
    if (c != QLatin1Char('%')) {
      out += c;
      continue;
    }
    if (++i >= text.size()) break;  // a lone % at the end is dropped
    switch (text[i].unicode()) {
      case '%': out += QLatin1Char('%'); break;
      case 'a': out += folder; break;
      case 'd': out += dir; break;
      case 'f': out += file; break;
      case 'n': out += name; break;
      case 'p': out += full; break;
      case 'x': out += ext; break;
      default: break;  // an unknown letter gives nothing
    }
  }
  return out;
}

// Splits at blanks and tabs outside quotes and takes the quotes off. Quotes may stand inside a
// word, so a"b c"d is the single argument "ab cd". Runs of blanks give no empty arguments; only a
// pair of quotes does.
QStringList SplitArgumentTemplate(const QString& text) {
  QStringList out;
  QString current;
  bool inQuotes = false, have = false;
  for (QChar c : text) {
    if (c == QLatin1Char('"')) {
      inQuotes = !inQuotes;
      have = true;  // "" is an empty argument
    } else if (!inQuotes && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
      if (have) out << current;
      current.clear();
      have = false;
    } else {
      current += c;
      have = true;
    }
  }
  // The last argument has no blank after it to end it. An unclosed quote also ends here, with the
  // rest of the text as one argument.
  if (have) out << current;
  return out;
}

QStringList UserToolArguments(const QString& text, const QString& fontPath,
                              const QString& programFolder) {
  QStringList out;
  for (const QString& arg : SplitArgumentTemplate(text))
    out << ExpandUserToolMacros(arg, fontPath, programFolder);
  return out;
}

// ---- CUSTOMIZATION ----

CUSTOMIZATION& CUSTOMIZATION::Instance() {
  static CUSTOMIZATION c;
  return c;
}

// Leaves userImages alone; Load replaces it right after this call.
void CUSTOMIZATION::Clear() {
  tools.clear();
  shortcuts.clear();
  toolbars.clear();
  userToolbars.clear();
}

// Replaces all that is held with what the profile says, so changes that were not saved are lost.
// No widget is touched.
void CUSTOMIZATION::Load() {
  Clear();
  userImages = LoadUserImages();
  const Profile& p = Profile::Instance();
  // The stored count is forced into 0 to kMaxUserTools, since each tool takes the command id
  // ID_USERTOOL_FIRST plus its index and ApplyTo takes no more than that many out of the menu.
  const int n = std::min(kMaxUserTools, std::max(0, int(p.GetInt(kSection, "UserToolCount", 0))));
  for (int i = 0; i < n; i++) {
    USERTOOL t;
    t.label = ToQ(p.GetString(kSection, Key("UserTool", i, "Label"), ""));
    t.command = ToQ(p.GetString(kSection, Key("UserTool", i, "Command"), ""));
    t.arguments = ToQ(p.GetString(kSection, Key("UserTool", i, "Arguments"), ""));
    t.initialDir = ToQ(p.GetString(kSection, Key("UserTool", i, "Directory"), ""));
    tools.push_back(t);
  }
  // Shortcuts and built-in bars have no stored count. They are found by walking the keys, and the
  // command or bar id is the number after the prefix.
  for (const std::string& key : p.Keys(kSection)) {
    if (key.rfind("Shortcut", 0) == 0) {
      // 8 is the length of "Shortcut": the key Shortcut120 gives 120. Where no digits follow, atoi
      // gives 0 and the entry is passed over.
      const int id = std::atoi(key.c_str() + 8);
      if (id > 0)
        shortcuts[id] = QKeySequence(ToQ(p.GetString(kSection, key, "")), QKeySequence::PortableText);
    } else if (key.rfind("Toolbar", 0) == 0 && key.find("Buttons") == std::string::npos) {
      const int id = std::atoi(key.c_str() + 7);
      // An empty value still makes an entry, with no buttons, and ApplyTo then empties that bar. A
      // bar without an entry keeps the buttons it was built with.
      if (id > 0) toolbars[id] = SplitIds(ToQ(p.GetString(kSection, key, "")));
    }
  }
  const int bars =
      std::min(kMaxUserToolbars, std::max(0, int(p.GetInt(kSection, "UserToolbarCount", 0))));
  for (int i = 0; i < bars; i++) {
    UserToolbar b;
    b.name = ToQ(p.GetString(kSection, Key("UserToolbar", i, "Name"), ""));
    b.buttons = SplitIds(ToQ(p.GetString(kSection, Key("UserToolbar", i, "Buttons"), "")));
    userToolbars.push_back(b);
  }
}

// Rewrites the whole set each time. The prefix UserTool in the clean-up also matches the
// UserToolbar keys, so both kinds of numbered entries go before the new ones are written;
// otherwise a deleted tool's fields would stay behind.
void CUSTOMIZATION::Save() const {
  Profile& p = Profile::Instance();
  // What the section held of ours goes first, so that removed entries go.
  for (const std::string& key : p.Keys(kSection))
    if (key.rfind("UserTool", 0) == 0 || key.rfind("Shortcut", 0) == 0 ||
        key.rfind("Toolbar", 0) == 0)
      p.Remove(kSection, key);
  p.WriteInt(kSection, "UserToolCount", int32(tools.size()));
  for (size_t i = 0; i < tools.size(); i++) {
    const USERTOOL& t = tools[i];
    p.WriteString(kSection, Key("UserTool", int(i), "Label"), FromQ(t.label));
    p.WriteString(kSection, Key("UserTool", int(i), "Command"), FromQ(t.command));
    p.WriteString(kSection, Key("UserTool", int(i), "Arguments"), FromQ(t.arguments));
    p.WriteString(kSection, Key("UserTool", int(i), "Directory"), FromQ(t.initialDir));
  }
  // Keys are stored as portable text, the form Load parses, and not in the native form shown in
  // the dialogs, which depends on the platform and language.
  for (const auto& [id, keys] : shortcuts)
    p.WriteString(kSection, "Shortcut" + std::to_string(id),
                  FromQ(keys.toString(QKeySequence::PortableText)));
  for (const auto& [id, buttons] : toolbars)
    p.WriteString(kSection, "Toolbar" + std::to_string(id), FromQ(JoinIds(buttons)));
  p.WriteInt(kSection, "UserToolbarCount", int32(userToolbars.size()));
  for (size_t i = 0; i < userToolbars.size(); i++) {
    p.WriteString(kSection, Key("UserToolbar", int(i), "Name"), FromQ(userToolbars[i].name));
    p.WriteString(kSection, Key("UserToolbar", int(i), "Buttons"),
                  FromQ(JoinIds(userToolbars[i].buttons)));
  }
}

// Reads the buttons from the bar itself, in order, so it also works for a bar the user has not
// changed and for which nothing is stored. Null gives an empty list.
std::vector<int> CUSTOMIZATION::ButtonsOf(QToolBar* bar) {
  std::vector<int> out;
  if (!bar) return out;
  for (QAction* a : bar->actions()) {
    if (a->isSeparator()) {
      out.push_back(0);
      continue;
    }
    // The id is the action's data, which FillBar sets where it is missing. An action without a
    // positive number there is left out of the list.
    bool ok = false;
    const int id = a->data().toInt(&ok);
    if (ok && id > 0) out.push_back(id);
  }
  return out;
}

// Changes the widget only; the caller stores the list and saves it. An empty list leaves the bar
// empty.
void CUSTOMIZATION::FillBar(QToolBar* bar, const std::vector<int>& buttons) {
  // Widgets on the bar (the Macro bar's lists) are not buttons; the
  // customisable bars hold actions only.
  bar->clear();
  for (int id : buttons) {
    if (id == 0) {
      bar->addSeparator();
      continue;
    }
    // An id without an action yet gets one, so a stored button still appears. The same action
    // object serves menus and bars, so the data and text set below hold for all of them and are
    // filled in only where empty.
    QAction* a = CommandRegistry::Instance().Action(id);
    if (!a) a = CommandRegistry::Instance().Register(id, QString());
    if (a->data().isNull()) a->setData(id);
    if (a->text().isEmpty()) a->setText(CommandName(id));
    // Qt moves an action that the widget already has, so a repeated command shows once, at its
    // last place: 5, 7, 5 gives the buttons 7, 5.
    bar->addAction(a);
  }
}

// Stores, shows and saves a bar's new list in one step. Nothing happens when the window has no bar
// of this id.
void CUSTOMIZATION::SetBarButtons(FMAIN* frame, int barId, const std::vector<int>& buttons) {
  QToolBar* bar = frame ? frame->ToolBarById(barId) : nullptr;
  if (!bar) return;
  if (barId >= ID_USERTOOLBAR_FIRST && barId <= ID_USERTOOLBAR_LAST) {
    // A user bar's place in the vector is its id less ID_USERTOOLBAR_FIRST. These lists live in
    // userToolbars and those of the other bars in the toolbars map, since Load and ApplyTo treat
    // the two apart.
    const size_t k = size_t(barId - ID_USERTOOLBAR_FIRST);
    if (k < userToolbars.size()) userToolbars[k].buttons = buttons;
  } else {
    toolbars[barId] = buttons;
  }
  FillBar(bar, buttons);
  Save();
}

namespace {

// The customisable bar a widget of the window belongs to, with its id.
QToolBar* CustomisableBarOf(FMAIN* frame, QWidget* w, int* barId) {
  // Climbs from the widget, which is often a tool button, through its parents up to the frame. A
  // null widget gives null.
  for (; w && w != frame; w = w->parentWidget()) {
    auto* bar = qobject_cast<QToolBar*>(w);
    if (!bar) continue;
    for (const auto& [id, name] : CustomisableBars(frame))
      if (frame->ToolBarById(id) == bar) {
        *barId = id;
        return bar;
      }
    // The first toolbar met decides: if it is not one of the customisable bars, nothing further up
    // is tried.
    return nullptr;
  }
  return nullptr;
}

// Moves toolbar buttons with the mouse while Alt is held: the press picks the button, the release
// puts it on the bar under the pointer or takes it away. From press to release the state is just
// the source bar's id and the button's index.
class AltDragFilter : public QObject {
 public:
  explicit AltDragFilter(FMAIN* frame) : QObject(frame), frame_(frame) {}

 protected:
  // Runs for the events of the whole application, so everything but these mouse events is let
  // through first. A true result keeps the event from its widget.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease &&
        t != QEvent::MouseMove)
      return false;
    auto* me = static_cast<QMouseEvent*>(event);
    auto* w = qobject_cast<QWidget*>(watched);
    // The application filter also sees objects that are not widgets, such as the native windows,
    // and widgets of other windows and dialogs. The cast gives null for the former and the window
    // test stops the latter.
    if (!w || w->window() != frame_) return false;
    if (t == QEvent::MouseButtonPress) {
      if (me->button() != Qt::LeftButton || !(me->modifiers() & Qt::AltModifier)) return false;
      int barId = 0;
      QToolBar* bar = CustomisableBarOf(frame_, w, &barId);
      if (!bar) return false;
      // The event's own position belongs to the widget that got it, usually the button, so the
      // global position is mapped into the bar.
      QAction* a = bar->actionAt(bar->mapFromGlobal(me->globalPosition().toPoint()));
      if (!a || a->isSeparator()) return false;
      sourceBar_ = barId;
      // The index counts separators too, which matches ButtonsOf, where each of them takes a place
      // as 0.
      sourceIndex_ = int(bar->actions().indexOf(a));
      // The button does not see the press, so a drag does not also run its command.
      return true;
    }
    // Without a drag begun by an Alt press, releases and moves go on to their widgets as usual.
    if (sourceBar_ == 0) return false;
    if (t == QEvent::MouseMove) return true;
    // Dropped: where, on which bar.
    const int from = sourceBar_;
    sourceBar_ = 0;
    CUSTOMIZATION& c = CUSTOMIZATION::Instance();
    std::vector<int> source = CUSTOMIZATION::ButtonsOf(frame_->ToolBarById(from));
    // The list is read afresh at the drop, so the index is checked against it. When it no longer
    // fits, the drag ends without a change.
    if (sourceIndex_ < 0 || sourceIndex_ >= int(source.size())) return true;
    const int id = source[size_t(sourceIndex_)];
    const QPoint global = me->globalPosition().toPoint();
    // Qt sends the release to the widget that got the press, so the widget now under the pointer
    // has to be looked up. Outside the window this gives null.
    QWidget* under = frame_->childAt(frame_->mapFromGlobal(global));
    int toId = 0;
    QToolBar* target = CustomisableBarOf(frame_, under, &toId);
    source.erase(source.begin() + sourceIndex_);
    if (!target) {
      c.SetBarButtons(frame_, from, source);  // dragged off: removed
      return true;
    }
    // Within one bar the work goes on with the list the button has already been taken out of;
    // reading the bar again would give the button twice.
    std::vector<int> dest = toId == from ? source : CUSTOMIZATION::ButtonsOf(target);
    // Before the button under the drop point, after it past its middle.
    int at = int(dest.size());
    const QPoint local = target->mapFromGlobal(global);
    // Over a free part of the bar there is no action, and the button goes to the end.
    if (QAction* over = target->actionAt(local)) {
      const QList<QAction*> acts = target->actions();
      int index = int(acts.indexOf(over));
      // The index comes from the bar as it still looks, with the dragged button in it, while dest
      // no longer has it. Example: in A, B, C, D drag A onto the right half of C: index 2 becomes
      // 1, "after" makes it 2, and inserting into B, C, D gives B, C, A, D.
      if (toId == from && index > sourceIndex_) index--;
      QWidget* bw = target->widgetForAction(over);
      const bool after = bw && (target->orientation() == Qt::Horizontal
                                    ? local.x() > bw->geometry().center().x()
                                    : local.y() > bw->geometry().center().y());
      at = std::clamp(index + (after ? 1 : 0), 0, int(dest.size()));
    }
    dest.insert(dest.begin() + at, id);
    // A move between bars writes both lists; within one bar the single write below does it all.
    if (toId != from) c.SetBarButtons(frame_, from, source);
    c.SetBarButtons(frame_, toId, dest);
    return true;
  }

 private:
  FMAIN* frame_;
  // Id of the bar the dragged button came from; 0 means that no drag is under way.
  int sourceBar_ = 0;
  // Place of the dragged button in the source bar; meaningful only while sourceBar_ is not 0.
  int sourceIndex_ = -1;
};

}  // namespace

// The property marks a window that has its filter, so calling again does nothing. A second filter
// for the same window would be one more handler of every drag.
void CUSTOMIZATION::EnableAltDrag(FMAIN* frame) {
  if (!frame || frame->property("korvaneAltDrag").toBool()) return;
  frame->setProperty("korvaneAltDrag", true);
  // Set on the application because mouse events go to the tool buttons and not to the frame. The
  // filter is a child of the frame and is deleted with it.
  qApp->installEventFilter(new AltDragFilter(frame));
}

// Brings the window in line with the stored choices and may be called again after any change: each
// part takes out or overwrites what an earlier call put in. It does not save.
void CUSTOMIZATION::ApplyTo(FMAIN* frame) {
  if (!frame) return;
  CommandRegistry& reg = CommandRegistry::Instance();
  // User toolbars: made or renamed, surplus ones removed.
  for (int i = 0; i < kMaxUserToolbars; i++) {
    const int id = ID_USERTOOLBAR_FIRST + i;
    if (i < int(userToolbars.size())) {
      // Ids follow the place in the vector. After the first of three bars is deleted, the other
      // two take the first two ids with their names and buttons, and the third id is removed in
      // the branch below.
      QToolBar* bar = frame->AddUserToolBar(id, userToolbars[size_t(i)].name);
      FillBar(bar, userToolbars[size_t(i)].buttons);
    } else {
      frame->RemoveUserToolBar(id);
    }
  }
  for (const auto& [id, buttons] : toolbars)
    if (id < ID_USERTOOLBAR_FIRST || id > ID_USERTOOLBAR_LAST)
      if (QToolBar* bar = frame->ToolBarById(id)) FillBar(bar, buttons);
  // Shortcuts: the user's keys on the command's action, which the window
  // carries so the keys work wherever the focus is in it.
  static std::map<int, QKeySequence> applied;
  // Only commands that had keys from the last call and have none now are cleared here; the others
  // are simply overwritten below. The record outlives the call because shortcuts alone cannot tell
  // what has been taken away.
  for (const auto& [id, keys] : applied)
    if (!shortcuts.count(id))
      if (QAction* a = reg.Action(id)) a->setShortcut(QKeySequence());
  // Must come after the clearing loop, which compares the old record with the new set.
  applied = shortcuts;
  for (const auto& [id, keys] : shortcuts) {
    QAction* a = reg.Action(id);
    if (!a) a = reg.Register(id, CommandName(id));
    a->setShortcut(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    // The frame must hold the action itself: with the window context, keys work only through a
    // widget that has the action. The test keeps it from being added anew on each call.
    if (!frame->actions().contains(a)) frame->addAction(a);
  }
  // The user tools in the Tools menu, where its placeholder stands.
  if (QMenuBar* bar = frame->menuBar()) {
    QAction* holder = reg.Action(ID_TOOLS_USERTOOLS);
    QMenu* menu = nullptr;
    // The menu is found by the placeholder action it contains and not by its title.
    for (QMenu* m : bar->findChildren<QMenu*>())
      if (holder && m->actions().contains(holder)) menu = m;
    if (menu) {
      // The placeholder is hidden but stays in the menu, as it marks the place for this and later
      // calls.
      holder->setVisible(false);
      // All possible tool entries are taken out first, so tools deleted since the last call vanish
      // and the rest come back in their present order.
      for (int k = 0; k < kMaxUserTools; k++)
        if (QAction* a = reg.Action(ID_USERTOOL_FIRST + k)) menu->removeAction(a);
      for (size_t k = 0; k < tools.size(); k++) {
        const int id = ID_USERTOOL_FIRST + int(k);
        QAction* a = reg.Action(id);
        if (!a) a = reg.Register(id, tools[k].label, FromQ(tools[k].command));
        a->setText(tools[k].label.isEmpty() ? tools[k].command : tools[k].label);
        // Icons lie side by side in one picture, 16 wide and 15 high. A tool gets one only if its
        // cell fits whole: with a width of 40, tools 0 and 1 have icons and tool 2, which needs
        // 48, has none. A null picture has width 0 and gives none.
        if (int(k + 1) * 16 <= userImages.width())
          a->setIcon(QIcon(QPixmap::fromImage(userImages.copy(int(k) * 16, 0, 16, 15))));
        // Each tool goes right before the placeholder, so they end up in the order of the vector.
        menu->insertAction(holder, a);
      }
    }
    // The user toolbars' switches in the Toolbars menu.
    QAction* autoHide = reg.Action(ID_TOOLBARS_AUTOHIDE);
    QMenu* bars = nullptr;
    for (QMenu* m : bar->findChildren<QMenu*>())
      if (autoHide && m->actions().contains(autoHide) &&
          m->actions().contains(reg.Action(ID_BAR_STANDARD)))
        bars = m;
    if (bars) {
      QAction* before = nullptr;
      // Finds the last separator above the auto-hide entry; the switches go before it. Without
      // one, before stays null and insertAction appends them to the menu.
      for (QAction* a : bars->actions())
        if (a == autoHide) break;
        else if (a->isSeparator()) before = a;
      for (int k = 0; k <= ID_TOOLBARS_SLOT_LAST - ID_TOOLBARS_SLOT_FIRST; k++) {
        const int id = ID_TOOLBARS_SLOT_FIRST + k;
        QAction* a = reg.Action(id);
        // Every slot is taken out first, the unused ones too, so a deleted bar's switch goes and a
        // renamed one is put back in order.
        if (a) bars->removeAction(a);
        if (k >= int(userToolbars.size()) || k >= kMaxUserToolbars) continue;
        if (!a) a = reg.Register(id, userToolbars[size_t(k)].name);
        a->setText(userToolbars[size_t(k)].name);
        a->setCheckable(true);
        bars->insertAction(before, a);
      }
    }
  }
}

// Looks in the user's data folder before the program's, so a picture there takes precedence. A
// file that cannot be read or is smaller than one icon cell is passed over and the next folder
// tried; a null image means there is none.
QImage CUSTOMIZATION::LoadUserImages() {
  // The program's own data files are found whatever the case of their names.
  auto find = [](const QDir& dir, const QString& name) -> QString {
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name))
      if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return QString();
  };
  for (const std::string& root : {UserDataFolder(), ProgramFolder()}) {
    const QString data = find(QDir(QString::fromStdString(root)), QStringLiteral("Data"));
    if (data.isEmpty()) continue;
    const QString file = find(QDir(data), QStringLiteral("UserImages.bmp"));
    if (file.isEmpty()) continue;
    QImage image(file);
    if (!image.isNull() && image.height() >= 15 && image.width() >= 16) return image;
  }
  return QImage();
}

// Empty when no font is open, the current index is out of range or the font has no path. The tool
// macros for the font then expand to nothing.
QString CUSTOMIZATION::CurrentFontPath() {
  const int32 i = g_fontList.current;
  if (g_fontList.Count() <= 0 || i < 0 || i >= g_fontList.Count()) return QString();
  const char* path = g_fontList.items[size_t(i)].path.get();
  return path && *path ? QFile::decodeName(path) : QString();
}

// Starts the tool and does not wait for it; true means only that it was started. A wrong index
// gives false without an error text, the other failures fill *error if it is given.
bool CUSTOMIZATION::RunTool(int index, QString* error) const {
  if (index < 0 || index >= int(tools.size())) return false;
  const USERTOOL& t = tools[size_t(index)];
  const QString font = CurrentFontPath();
  const QString folder = QString::fromStdString(ProgramFolder());
  // Set before the command is checked, so the last... fields hold the expanded values of the
  // latest call with a valid index, even if it failed. Only arguments and folder are expanded; the
  // command is taken as typed.
  lastProgram = t.command;
  lastArguments = UserToolArguments(t.arguments, font, folder);
  lastFolder = ExpandUserToolMacros(t.initialDir, font, folder);
  if (t.command.isEmpty()) {
    if (error) *error = QStringLiteral("The tool has no command.");
    return false;
  }
  // Started from the argument list, never through a shell.
  if (!QProcess::startDetached(t.command, lastArguments, lastFolder)) {
    if (error) *error = QStringLiteral("Cannot start %1").arg(t.command);
    return false;
  }
  return true;
}

// ---- CCustomizeDlg ----

std::vector<std::pair<QString, std::vector<int>>> CCustomizeDlg::Categories() {
  // Gives each category's name with its command ids, in the order the dialogs list them. A command
  // may stand in several categories. Menu categories without commands are left out; the toolbar
  // categories and "User" are listed even when empty.
  std::vector<std::pair<QString, std::vector<int>>> out;
  // The main menu's commands, one category per menu.
  if (QMenu* top = LoadMenuResource(IDR_MAIN_MENU)) {
    for (QAction* a : top->actions()) {
      QMenu* sub = a->menu();
      if (!sub) continue;
      std::vector<int> ids;
      // A std::function, since the lambda has to call itself for submenus. A submenu's own entry
      // is no command, so only its contents are collected, in menu order.
      std::function<void(QMenu*)> walk = [&](QMenu* m) {
        for (QAction* x : m->actions()) {
          if (x->menu()) walk(x->menu());
          else if (!x->isSeparator() && x->data().toInt() > 0) ids.push_back(x->data().toInt());
        }
      };
      walk(sub);
      QString name = sub->title();
      name.remove(QLatin1Char('&'));
      if (!ids.empty()) out.emplace_back(name, ids);
    }
    // The loaded menu belongs to this function. The ids and the title were copied out before, so
    // nothing refers to it afterwards.
    delete top;
  }
  // The tool categories, from the toolbar resources there are.
  const struct {
    const char* name;
    std::vector<int> resources;
  } bars[] = {{"Macro Programs", {IDR_MACRO_PROGRAMS_TOOLBAR}},
              {"Editing Tools", {IDR_TOOLS_TOOLBAR, IDR_EDIT_TOOLBAR, IDR_DRAWING_TOOL_TOOLBAR, IDR_PAINT_TOOLBAR}},
              {"Hinting Tools", {IDR_T1_HINTING_TOOLBAR, IDR_TT_HINTING_TOOLBAR}}};
  for (const auto& b : bars) {
    // Several toolbars feed one category, so a command found on two of them is taken once, at its
    // first place. Zeros, the separators, are skipped.
    std::vector<int> ids;
    for (int r : b.resources)
      if (const ToolbarResource* res = FindToolbarResource(r))
        for (int id : res->items)
          if (id && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    out.emplace_back(QString::fromLatin1(b.name), ids);
  }
  // The context menus' commands.
  for (int menuId : {IDR_GLYPH_WINDOW_MENU, IDR_FONT_WINDOW_MENU, IDR_METRICS_EDITOR_MENU,
                     IDR_KERNING_EDITOR_MENU, IDR_ALTERNATIVE_MAIN_MENU}) {
    if (QMenu* m = LoadMenuResource(menuId)) {
      std::vector<int> ids;
      std::function<void(QMenu*)> walk = [&](QMenu* mm) {
        for (QAction* x : mm->actions()) {
          if (x->menu()) walk(x->menu());
          else if (!x->isSeparator() && x->data().toInt() > 0) ids.push_back(x->data().toInt());
        }
      };
      walk(m);
      QString name = m->title();
      name.remove(QLatin1Char('&'));
      if (!ids.empty()) out.emplace_back(name.isEmpty() ? QStringLiteral("Menu %1").arg(menuId) : name, ids);
      delete m;
    }
  }
  // "User": the user tools.
  std::vector<int> user;
  // A tool's command id is its index added to ID_USERTOOL_FIRST, the same rule by which ApplyTo
  // registers it.
  for (size_t k = 0; k < CUSTOMIZATION::Instance().tools.size(); k++)
    user.push_back(ID_USERTOOL_FIRST + int(k));
  out.emplace_back(QStringLiteral("User"), user);
  return out;
}

namespace {

// One edit of a bar's buttons by the Commands page's buttons: which, the
// command chosen, the bar's ids and the chosen row; false when nothing
// changes.
bool EditBarButtons(int which, const QListWidgetItem* cmd, std::vector<int>* ids, int* row) {
  // On entry *row may be -1 for no choice; on success it is the row to select afterwards. On false
  // neither *ids nor *row has changed.
  const int n = int(ids->size());
  switch (which) {
    case CCustomizeDlg::kAddButton: {
      if (!cmd) return false;
      // Goes in after the chosen row, or at the end without one. With row 1 of 4 chosen the new
      // button gets index 2.
      const int at = *row >= 0 ? *row + 1 : n;
      ids->insert(ids->begin() + at, cmd->data(Qt::UserRole).toInt());
      *row = at;
      return true;
    }
    case CCustomizeDlg::kAddSeparator: {
      const int at = *row >= 0 ? *row + 1 : n;
      ids->insert(ids->begin() + at, 0);
      *row = at;
      return true;
    }
    case CCustomizeDlg::kRemoveButton:
      if (*row < 0 || *row >= n) return false;
      // n is still the old count, so the last row left is n - 2: removing row 3 of 4 selects row
      // 2, and removing the only one gives -1, no choice.
      ids->erase(ids->begin() + *row);
      *row = std::min(*row, n - 2);
      return true;
    case CCustomizeDlg::kMoveUp:
      if (*row <= 0 || *row >= n) return false;
      std::swap((*ids)[size_t(*row)], (*ids)[size_t(*row - 1)]);
      --*row;
      return true;
    default:
      // Moving down is the default case. The last row has nothing below it and is refused, as the
      // first is when moving up.
      if (*row < 0 || *row + 1 >= n) return false;
      std::swap((*ids)[size_t(*row)], (*ids)[size_t(*row + 1)]);
      ++*row;
      return true;
  }
}

}  // namespace

// The frame must not be null, as the pages ask it for its toolbars while they are being built.
CCustomizeDlg::CCustomizeDlg(FMAIN* frame) : QDialog(frame), frame_(frame) {
  setWindowTitle(QStringLiteral("Customize"));
  // Closing deletes the dialog, so it has to be created with new and the caller must not delete it
  // or use the pointer after closing.
  setAttribute(Qt::WA_DeleteOnClose);
  Build();
}

void CCustomizeDlg::Build() {
  auto* tabs = new QTabWidget(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  SetControlId(close, 2);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  layout->addWidget(close, 0, Qt::AlignRight);
  // Collected once per opening; the pages' handlers keep copies, as they run long after this
  // function has returned.
  const auto categories = Categories();
  // The Commands page is built first because it gives the function with which the Toolbars page
  // refreshes the list of bars.
  const std::function<void()> refillBars = BuildCommandsPage(tabs, categories);
  BuildToolbarsPage(tabs, refillBars);
  BuildKeyboardPage(tabs, categories);
  BuildToolsPage(tabs);
  resize(620, 460);
}

// Commands: a command of a category put on a toolbar; the bar's buttons
// moved and removed. Gives the refill of the page's toolbar list.
std::function<void()> CCustomizeDlg::BuildCommandsPage(QTabWidget* tabs, const CATEGORIES& categories) {
  auto* page = new QWidget(tabs);
  auto* grid = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  auto* cats = new QListWidget(page);
  SetControlId(cats, kToolbarCategories);
  auto* cmds = new QListWidget(page);
  SetControlId(cmds, kToolbarCommands);
  for (const auto& [name, ids] : categories) cats->addItem(name);
  left->addWidget(new QLabel(QStringLiteral("Categories:"), page));
  left->addWidget(cats);
  left->addWidget(new QLabel(QStringLiteral("Commands:"), page));
  left->addWidget(cmds);
  // The command's id is kept with the list entry, and the Add button reads it from there. Row -1,
  // no choice, just empties the list.
  connect(cats, &QListWidget::currentRowChanged, this, [cmds, categories](int row) {
    cmds->clear();
    if (row < 0 || row >= int(categories.size())) return;
    for (int id : categories[size_t(row)].second) {
      auto* item = new QListWidgetItem(CommandName(id), cmds);
      item->setData(Qt::UserRole, id);
    }
  });
  auto* right = new QVBoxLayout;
  auto* barCombo = new QComboBox(page);
  SetControlId(barCombo, kBarChoice);
  auto* buttons = new QListWidget(page);
  SetControlId(buttons, kBarButtons);
  right->addWidget(new QLabel(QStringLiteral("Toolbar:"), page));
  right->addWidget(barCombo);
  right->addWidget(buttons);
  auto refillBars = [this, barCombo] {
    // The choice is kept by id and not by row, because rows shift when a user bar is deleted. If
    // the id is gone, the first bar stays chosen, which is what a combo box does when it is
    // filled.
    const int keep = barCombo->currentData().toInt();
    barCombo->clear();
    for (const auto& [id, name] : CustomisableBars(frame_)) barCombo->addItem(name, id);
    const int at = barCombo->findData(keep);
    if (at >= 0) barCombo->setCurrentIndex(at);
  };
  // Shows what is really on the chosen bar and tries to keep the selected row, or takes the last
  // one if the list has become shorter.
  auto showButtons = [this, barCombo, buttons] {
    const int row = buttons->currentRow();
    buttons->clear();
    for (int id : CUSTOMIZATION::ButtonsOf(frame_->ToolBarById(barCombo->currentData().toInt()))) {
      auto* item = new QListWidgetItem(id ? CommandName(id) : QStringLiteral("----"), buttons);
      item->setData(Qt::UserRole, id);
    }
    buttons->setCurrentRow(std::min(row, buttons->count() - 1));
  };
  connect(barCombo, &QComboBox::currentIndexChanged, this, showButtons);
  // Every change is applied to the bar at once and kept.
  auto change = [this, barCombo, buttons, showButtons](auto edit) {
    const int barId = barCombo->currentData().toInt();
    QToolBar* bar = frame_->ToolBarById(barId);
    if (!bar) return;
    std::vector<int> ids = CUSTOMIZATION::ButtonsOf(bar);
    int row = buttons->currentRow();
    if (!edit(&ids, &row)) return;
    CUSTOMIZATION& cust = CUSTOMIZATION::Instance();
    if (barId >= ID_USERTOOLBAR_FIRST && barId <= ID_USERTOOLBAR_LAST) {
      const size_t k = size_t(barId - ID_USERTOOLBAR_FIRST);
      if (k < cust.userToolbars.size()) cust.userToolbars[k].buttons = ids;
    } else {
      cust.toolbars[barId] = ids;
    }
    CUSTOMIZATION::FillBar(bar, ids);
    cust.Save();
    showButtons();
    // showButtons has put back the old row; the edit's row is set after it so that a moved button
    // stays selected and can be moved again.
    buttons->setCurrentRow(row);
  };
  auto* buttonRow = new QHBoxLayout;
  const struct {
    int id;
    const char* text;
  } actions[] = {{kAddButton, "Add"}, {kRemoveButton, "Remove"}, {kMoveUp, "Move Up"}, {kMoveDown, "Move Down"},
                 {kAddSeparator, "Separator"}};
  for (const auto& a : actions) {
    auto* b = new QPushButton(QString::fromLatin1(a.text), page);
    SetControlId(b, a.id);
    buttonRow->addWidget(b);
    const int which = a.id;
    connect(b, &QPushButton::clicked, this, [=] {
      change([=](std::vector<int>* ids, int* row) { return EditBarButtons(which, cmds->currentItem(), ids, row); });
    });
  }
  right->addLayout(buttonRow);
  grid->addLayout(left);
  grid->addLayout(right);
  // Called once the handlers are connected, so that filling the combo box already brings up the
  // first bar's buttons.
  refillBars();
  showButtons();
  cats->setCurrentRow(0);
  tabs->addTab(page, QStringLiteral("Commands"));
  return refillBars;
}

// Toolbars: user toolbars made, renamed and deleted.
void CCustomizeDlg::BuildToolbarsPage(QTabWidget* tabs, const std::function<void()>& refillBars) {
  auto* barsPage = new QWidget(tabs);
  auto* barsLayout = new QHBoxLayout(barsPage);
  auto* userBars = new QListWidget(barsPage);
  SetControlId(userBars, kUserBars);
  // Rows follow the order of userToolbars, so a row number is also the index used when deleting.
  auto refillUserBars = [userBars] {
    userBars->clear();
    for (const auto& b : CUSTOMIZATION::Instance().userToolbars) userBars->addItem(b.name);
  };
  refillUserBars();
  barsLayout->addWidget(userBars);
  auto* barsButtons = new QVBoxLayout;
  auto* newBar = new QPushButton(QStringLiteral("New..."), barsPage);
  SetControlId(newBar, kNewBar);
  auto* deleteBar = new QPushButton(QStringLiteral("Delete"), barsPage);
  SetControlId(deleteBar, kDeleteBar);
  barsButtons->addWidget(newBar);
  barsButtons->addWidget(deleteBar);
  barsButtons->addStretch();
  barsLayout->addLayout(barsButtons);
  connect(newBar, &QPushButton::clicked, this, [=] {
    CUSTOMIZATION& cust = CUSTOMIZATION::Instance();
    // At the limit the button does nothing: ApplyTo has ids for kMaxUserToolbars bars only.
    if (int(cust.userToolbars.size()) >= kMaxUserToolbars) return;
    bool ok = false;
    const QString name = QInputDialog::getText(
        this, QStringLiteral("New Toolbar"), QStringLiteral("Toolbar name:"), QLineEdit::Normal,
        QStringLiteral("Custom %1").arg(cust.userToolbars.size() + 1), &ok);
    if (!ok || name.trimmed().isEmpty()) return;
    cust.userToolbars.push_back({name.trimmed(), {}});
    // ApplyTo creates the toolbar, so it has to run before the bar is looked up and shown. With
    // two bars there already, the new one is ID_USERTOOLBAR_FIRST + 2 and its proposed name is
    // "Custom 3".
    cust.ApplyTo(frame_);
    cust.Save();
    if (QToolBar* bar = frame_->ToolBarById(ID_USERTOOLBAR_FIRST + int(cust.userToolbars.size()) - 1))
      bar->show();
    refillUserBars();
    refillBars();
  });
  connect(deleteBar, &QPushButton::clicked, this, [=] {
    CUSTOMIZATION& cust = CUSTOMIZATION::Instance();
    const int row = userBars->currentRow();
    if (row < 0 || row >= int(cust.userToolbars.size())) return;
    cust.userToolbars.erase(cust.userToolbars.begin() + row);
    // The bars after the deleted one move down by one id here; the bar list of the Commands page
    // is refilled only after that, since it reads the window's bars.
    cust.ApplyTo(frame_);
    cust.Save();
    refillUserBars();
    refillBars();
  });
  tabs->addTab(barsPage, QStringLiteral("Toolbars"));
}

// Keyboard: keys given to a command.
void CCustomizeDlg::BuildKeyboardPage(QTabWidget* tabs, const CATEGORIES& categories) {
  auto* page = new QWidget(tabs);
  auto* form = new QVBoxLayout(page);
  auto* cats = new QComboBox(page);
  SetControlId(cats, kKeyCategories);
  for (const auto& [name, ids] : categories) cats->addItem(name);
  auto* cmds = new QListWidget(page);
  SetControlId(cmds, kKeyCommands);
  auto* current = new QLabel(page);
  SetControlId(current, kCurrentKeys);
  auto* keys = new QKeySequenceEdit(page);
  SetControlId(keys, kNewKey);
  auto* assign = new QPushButton(QStringLiteral("Assign"), page);
  SetControlId(assign, kAssignKey);
  auto* remove = new QPushButton(QStringLiteral("Remove"), page);
  SetControlId(remove, kRemoveKey);
  form->addWidget(new QLabel(QStringLiteral("Category:"), page));
  form->addWidget(cats);
  form->addWidget(cmds);
  form->addWidget(current);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Press new shortcut key:"), page));
  row->addWidget(keys);
  row->addWidget(assign);
  row->addWidget(remove);
  form->addLayout(row);
  // Reads the keys from the action and not from the stored shortcuts, so keys the program itself
  // has set are shown as well.
  auto showCurrent = [cmds, current] {
    QListWidgetItem* item = cmds->currentItem();
    QAction* a = item ? CommandRegistry::Instance().Action(item->data(Qt::UserRole).toInt()) : nullptr;
    current->setText(QStringLiteral("Current keys: ") +
                     (a ? a->shortcut().toString(QKeySequence::NativeText) : QString()));
  };
  connect(cats, &QComboBox::currentIndexChanged, this, [cmds, categories](int r) {
    cmds->clear();
    if (r < 0 || r >= int(categories.size())) return;
    for (int id : categories[size_t(r)].second) {
      auto* item = new QListWidgetItem(CommandName(id), cmds);
      item->setData(Qt::UserRole, id);
    }
  });
  connect(cmds, &QListWidget::currentRowChanged, this, showCurrent);
  connect(assign, &QPushButton::clicked, this, [=] {
    QListWidgetItem* item = cmds->currentItem();
    if (!item || keys->keySequence().isEmpty()) return;
    CUSTOMIZATION& cust = CUSTOMIZATION::Instance();
    const QKeySequence seq = keys->keySequence();
    // Keys belong to one command: taken from any other first.
    for (auto it = cust.shortcuts.begin(); it != cust.shortcuts.end();)
      it = it->second == seq ? cust.shortcuts.erase(it) : std::next(it);
    // A command has one key sequence; an earlier one of its own is replaced here.
    cust.shortcuts[item->data(Qt::UserRole).toInt()] = seq;
    // Must come before showCurrent, which reads the keys from the action that ApplyTo sets.
    cust.ApplyTo(frame_);
    cust.Save();
    keys->clear();
    showCurrent();
  });
  connect(remove, &QPushButton::clicked, this, [=] {
    QListWidgetItem* item = cmds->currentItem();
    if (!item) return;
    CUSTOMIZATION& cust = CUSTOMIZATION::Instance();
    // If keys had been assigned to the command, ApplyTo finds it in its record of the last call
    // but no longer here, and clears the action's keys.
    cust.shortcuts.erase(item->data(Qt::UserRole).toInt());
    cust.ApplyTo(frame_);
    cust.Save();
    showCurrent();
  });
  // Filling the combo box has already chosen entry 0, before the handler was connected. Going to
  // -1 and back makes the index change, so the handler runs and the first category's commands
  // appear.
  cats->setCurrentIndex(-1);
  cats->setCurrentIndex(0);
  tabs->addTab(page, QStringLiteral("Keyboard"));
}

// Tools: the user tools of the Tools menu.
void CCustomizeDlg::BuildToolsPage(QTabWidget* tabs) {
  auto* page = new QWidget(tabs);
  auto* lay = new QVBoxLayout(page);
  auto* list = new QListWidget(page);
  SetControlId(list, kToolList);
  lay->addWidget(list);
  auto* form = new QFormLayout;
  auto* label = new QLineEdit(page);
  SetControlId(label, kToolLabel);
  auto* command = new QLineEdit(page);
  SetControlId(command, kToolCommand);
  auto* arguments = new QLineEdit(page);
  SetControlId(arguments, kToolArguments);
  auto* folder = new QLineEdit(page);
  SetControlId(folder, kToolFolder);
  form->addRow(QStringLiteral("Menu text:"), label);
  form->addRow(QStringLiteral("Command:"), command);
  form->addRow(QStringLiteral("Arguments:"), arguments);
  form->addRow(QStringLiteral("Initial directory:"), folder);
  lay->addLayout(form);
  lay->addWidget(new QLabel(
      QStringLiteral("%p path, %d folder, %f file, %n name, %x extension of the font's file; "
                     "%a program folder; %% a percent sign"),
      page));
  auto* row = new QHBoxLayout;
  auto* add = new QPushButton(QStringLiteral("New"), page);
  SetControlId(add, kAddTool);
  auto* del = new QPushButton(QStringLiteral("Delete"), page);
  SetControlId(del, kDeleteTool);
  row->addWidget(add);
  row->addWidget(del);
  row->addStretch();
  lay->addLayout(row);
  // Keeps the selected row where it can. After a deletion the same row is the next tool, or the
  // last one if the end was deleted; with no tools left it is -1.
  auto refill = [list] {
    const int r = list->currentRow();
    list->clear();
    for (const USERTOOL& t : CUSTOMIZATION::Instance().tools)
      list->addItem(t.label.isEmpty() ? t.command : t.label);
    list->setCurrentRow(std::min(r, list->count() - 1));
  };
  // The handlers capture by value and outlive this function, so the flag is shared through a
  // pointer; a plain bool would give each of them its own copy.
  auto loading = std::make_shared<bool>(false);
  connect(list, &QListWidget::currentRowChanged, this, [=](int r) {
    const auto& ts = CUSTOMIZATION::Instance().tools;
    *loading = true;
    const bool have = r >= 0 && r < int(ts.size());
    label->setText(have ? ts[size_t(r)].label : QString());
    command->setText(have ? ts[size_t(r)].command : QString());
    arguments->setText(have ? ts[size_t(r)].arguments : QString());
    folder->setText(have ? ts[size_t(r)].initialDir : QString());
    *loading = false;
  });
  // Writes the four fields back into the selected tool, then applies and saves. Without a selected
  // tool, typing changes nothing.
  auto store = [=] {
    if (*loading) return;
    CUSTOMIZATION& cust = CUSTOMIZATION::Instance();
    const int r = list->currentRow();
    if (r < 0 || r >= int(cust.tools.size())) return;
    USERTOOL& t = cust.tools[size_t(r)];
    // The braces fill the members of USERTOOL in order: label, command, arguments, initial
    // directory. A new member placed among them would shift the values.
    t = {label->text(), command->text(), arguments->text(), folder->text()};
    // Only this entry's text is changed. A refill would select the row anew, and its handler would
    // set the very fields being typed in.
    if (QListWidgetItem* item = list->item(r)) item->setText(t.label.isEmpty() ? t.command : t.label);
    cust.ApplyTo(frame_);
    cust.Save();
  };
  // textEdited comes only from the user's typing, not from setText, so showing another tool does
  // not write anything back. Each keystroke is applied and saved.
  for (QLineEdit* e : {label, command, arguments, folder}) connect(e, &QLineEdit::textEdited, this, store);
  connect(add, &QPushButton::clicked, this, [=] {
    CUSTOMIZATION& cust = CUSTOMIZATION::Instance();
    if (int(cust.tools.size()) >= kMaxUserTools) return;
    // The tool starts with a name and no command; RunTool refuses it until one is entered.
    cust.tools.push_back({QStringLiteral("Tool %1").arg(cust.tools.size() + 1), {}, {}, {}});
    cust.ApplyTo(frame_);
    cust.Save();
    refill();
    // Selecting the new entry puts it into the fields, ready for editing.
    list->setCurrentRow(list->count() - 1);
  });
  connect(del, &QPushButton::clicked, this, [=] {
    CUSTOMIZATION& cust = CUSTOMIZATION::Instance();
    const int r = list->currentRow();
    if (r < 0 || r >= int(cust.tools.size())) return;
    cust.tools.erase(cust.tools.begin() + r);
    // Later tools move down by one command id, and ApplyTo rewrites their menu texts and drops the
    // last entry.
    cust.ApplyTo(frame_);
    cust.Save();
    refill();
  });
  refill();
  tabs->addTab(page, QStringLiteral("Tools"));
}

// ---- CKeyboardMapDlg ----

CKeyboardMapDlg::CKeyboardMapDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Keyboard"));
  auto* layout = new QVBoxLayout(this);
  auto* table = new QTableWidget(this);
  SetControlId(table, kTable);
  table->setColumnCount(3);
  table->setHorizontalHeaderLabels({QStringLiteral("Category"), QStringLiteral("Command"),
                                    QStringLiteral("Keys")});
  // One row per command and category, so a command in two categories appears twice. The keys are
  // read once, while the table is filled; an id without an action has an empty cell.
  for (const auto& [name, ids] : CCustomizeDlg::Categories()) {
    for (int id : ids) {
      QAction* a = CommandRegistry::Instance().Action(id);
      const int r = table->rowCount();
      table->insertRow(r);
      table->setItem(r, 0, new QTableWidgetItem(name));
      table->setItem(r, 1, new QTableWidgetItem(CommandName(id)));
      table->setItem(r, 2, new QTableWidgetItem(a ? a->shortcut().toString(QKeySequence::NativeText)
                                                  : QString()));
    }
  }
  table->horizontalHeader()->setStretchLastSection(true);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(table);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close has the reject role in a button box, so it comes as rejected and not as accepted.
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
  resize(520, 480);
}
