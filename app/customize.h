// Customising the main window: toolbar buttons, user toolbars, keyboard
// shortcuts of commands and user tools (outside programs started with
// arguments taken from the current font's file), all kept in the profile
// section "Settings"; the Customize dialog, the keyboard map and the brush
// angle that the paint options show.
#pragma once

#include <QDialog>
#include <QImage>
#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/commandids.h"
#include "ui/brushangle.h"

class FMAIN;
class QToolBar;

// ---- User tools ----

constexpr int kMaxUserTools = ID_USERTOOL_LAST - ID_USERTOOL_FIRST + 1;
constexpr int kMaxUserToolbars = ID_USERTOOLBAR_LAST - ID_USERTOOLBAR_FIRST + 1;

struct USERTOOL {
  QString label;      // menu text
  QString command;    // the program
  QString arguments;  // argument template with %-macros
  QString initialDir; // working folder, with %-macros
};

// The argument macros: %% a single %, %a the program folder (with a
// trailing slash), %d the folder of the current font's file (with a
// trailing slash), %f its name with extension, %n its name without
// extension, %p its full path, %x its extension without the dot. Another
// letter gives nothing, and so does a % at the very end. Without a font
// file the font parts are empty. The path is made absolute first.
QString ExpandUserToolMacros(const QString& text, const QString& fontPath,
                             const QString& programFolder);
// The template split into arguments first (blanks separate, double quotes
// group and are dropped), then each argument expanded: a path with blanks,
// quotes or shell characters stays one argument and is never interpreted.
QStringList UserToolArguments(const QString& text, const QString& fontPath,
                              const QString& programFolder);
QStringList SplitArgumentTemplate(const QString& text);

// ---- What the user customised ----

class CUSTOMIZATION {
 public:
  static CUSTOMIZATION& Instance();

  std::vector<USERTOOL> tools;                  // at most 8, on 5000-5007
  std::map<int, QKeySequence> shortcuts;        // command -> keys the user gave
  std::map<int, std::vector<int>> toolbars;     // bar id -> its buttons (0 separator)
  struct UserToolbar {
    QString name;
    std::vector<int> buttons;
  };
  std::vector<UserToolbar> userToolbars;        // on 59432-59441

  void Clear();
  // Read from and written to the profile section "Settings".
  void Load();
  void Save() const;
  // Puts the buttons, user toolbars, shortcuts and user tools into the main
  // window.
  void ApplyTo(FMAIN* frame);
  // The buttons a bar shows now (from the window).
  static std::vector<int> ButtonsOf(QToolBar* bar);
  // Fills a toolbar with the given buttons.
  static void FillBar(QToolBar* bar, const std::vector<int>& buttons);
  // Gives a customisable bar of the window new buttons, kept at once.
  void SetBarButtons(FMAIN* frame, int barId, const std::vector<int>& buttons);
  // Alt-drag of toolbar buttons: a button dragged with Alt held moves to
  // where it is dropped on a customisable bar, or leaves its bar when it
  // is dropped elsewhere. Installed once for the window.
  static void EnableAltDrag(FMAIN* frame);

  // The user images ("Data/UserImages.bmp" of the user's data folder, else
  // the program folder, names found without regard to case): a strip of
  // 16 x 15 pictures; user tool i shows picture i. Null when there is none.
  static QImage LoadUserImages();
  QImage userImages;

  // Starts user tool i with its arguments from the current font's file;
  // false (with the reason) when it cannot start.
  bool RunTool(int index, QString* error = nullptr) const;
  // The full path of the current font's file, empty without one.
  static QString CurrentFontPath();
  // The program each tool last started and its arguments (for the test of
  // what a tool receives, and the status line).
  mutable QString lastProgram;
  mutable QStringList lastArguments;
  mutable QString lastFolder;
};

// The Customize dialog (modeless): commands by category added to, moved on
// and removed from toolbars, user toolbars, keyboard shortcuts and user
// tools.
class QTabWidget;

class CCustomizeDlg : public QDialog {
  Q_OBJECT

 public:
  // The controls of the three pages.
  enum : int {
    // Toolbars: a category's commands, a bar's buttons and the user bars.
    kToolbarCategories = 1001,
    kToolbarCommands = 1002,
    kBarChoice = 1003,
    kBarButtons = 1004,
    kAddButton = 1010,
    kRemoveButton = 1011,
    kMoveUp = 1012,
    kMoveDown = 1013,
    kAddSeparator = 1014,
    kUserBars = 1020,
    kNewBar = 1021,
    kDeleteBar = 1022,
    // Keyboard.
    kKeyCategories = 1030,
    kKeyCommands = 1031,
    kCurrentKeys = 1032,
    kNewKey = 1033,
    kAssignKey = 1034,
    kRemoveKey = 1035,
    // Tools: the user tools.
    kToolList = 1040,
    kToolLabel = 1041,
    kToolCommand = 1042,
    kToolArguments = 1043,
    kToolFolder = 1044,
    kAddTool = 1045,
    kDeleteTool = 1046,
  };
  explicit CCustomizeDlg(FMAIN* frame);
  // The categories: name, then the commands it lists.
  using CATEGORIES = std::vector<std::pair<QString, std::vector<int>>>;
  static CATEGORIES Categories();

 private:
  void Build();
  std::function<void()> BuildCommandsPage(QTabWidget* tabs, const CATEGORIES& categories);
  void BuildToolbarsPage(QTabWidget* tabs, const std::function<void()>& refillBars);
  void BuildKeyboardPage(QTabWidget* tabs, const CATEGORIES& categories);
  void BuildToolsPage(QTabWidget* tabs);
  FMAIN* frame_;
};

// Help > Keyboard shortcuts: every command with its keys.
class CKeyboardMapDlg : public QDialog {
  Q_OBJECT

 public:
  enum : int { kTable = 1050 };  // the keys' table
  explicit CKeyboardMapDlg(QWidget* parent);
};
