// The one question and warning dialog of the editor, and the routines that
// show context menus with the user's macros appended.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QString>

#include <functional>

class CMsgDlg : public QDialog {
 public:
  // The templates and the controls.
  enum : int {
    kTemplate = 555,            // the common one
    kTemplateCheck = 27298,     // with one check box
    kTemplateTwoChecks = 27374,  // with two
    kTemplateTwoLines = 27361,  // with a two-line second text
    kMessage = 1482,
    kQuestion = 1526,
    kCheck1 = 1759,
    kCheck2 = 1760,
  };
  explicit CMsgDlg(QWidget* parent = nullptr, int templateId = kTemplate);

  // Shows the dialog modally: 1 (first button or Enter), 2 (second button,
  // Escape, close box) or 6 (the "yes for all" button). Check states are
  // read back except for 2. With m_bSeparateClose, Escape and the close box
  // answer 0 instead.
  int DoModal();

  int m_bShowYesAll = 0;
  int m_bShowOk = 1;
  int m_bShowCancel = 1;
  QString m_strOk = QStringLiteral("OK");
  QString m_strYesAll = QStringLiteral("Yes for &all");
  QString m_strCancel = QStringLiteral("Cancel");
  QString m_strCheck1;
  QString m_strCheck2;
  QString m_strMessage;
  QString m_strQuestion;
  int m_bCheck1 = 0;
  int m_bCheck2 = 0;
  // For a question whose second button is an answer ("No") rather than a
  // way out: Escape and the close box then answer 0, and the second button
  // reads the check states back like the first.
  int m_bSeparateClose = 0;

  // The controls, valid while the dialog runs (and for tests).
  QPushButton* buttonOk() const { return ok_; }
  QPushButton* buttonCancel() const { return cancel_; }
  QPushButton* buttonYesAll() const { return yesAll_; }
  QCheckBox* check1() const { return check1_; }
  QCheckBox* check2() const { return check2_; }
  QLabel* messageText() const { return message_; }
  QLabel* questionText() const { return question_; }
  int TemplateHeight() const { return templateHeight_; }

 protected:
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void InitDialog();
  void Finish(int result);
  int template_;
  int templateHeight_ = 74;
  QLabel* icon_ = nullptr;
  QLabel* message_ = nullptr;
  QLabel* question_ = nullptr;
  QCheckBox* check1_ = nullptr;
  QCheckBox* check2_ = nullptr;
  QPushButton* yesAll_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The macros a context menu may offer are Hooks().macros (ui/hooks.h).

// The context menus the user may customise, registered by name with the id
// of their menu resource; the resources themselves are built by the windows
// that own them.
void RegisterMenuResource(int id, std::function<void(QMenu*)> build);
void RegisterContextMenu(const QString& name, int id);
// A new menu built from the menu resource (the caller owns it), or null.
QMenu* LoadMenuResource(int id);
// The registered menu of that id (built on first use), or null.
QMenu* ContextMenuById(int id);
QString ContextMenuName(int id);
void ClearContextMenus();

// Shows an already loaded pop-up menu at a screen point; its commands go to
// the owner (a CommandTarget).
void ShowPopupMenu(QMenu* menu, int x, int y, QWidget* owner);
// Shows sub-menu subPos of the registered menu id with the macros of the
// category appended; null when the menu or sub-menu does not exist.
QMenu* TrackContextMenu(int menuId, int subPos, int x, int y, int category, QWidget* owner);
QMenu* ShowMenuWithMacros(QMenu* menu, int x, int y, int category, QWidget* owner);
// Replaces a trailing "Macro" sub-menu and separator by the category's
// macros (command ids MacroMenuId(category, k), scripting/host/macrolist.h);
// no show.
void AppendMacroMenu(QMenu* menu, int category);
