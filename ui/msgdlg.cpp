#include "ui/msgdlg.h"

#include "scripting/host/macroids.h"

#include <QAction>
#include <QKeyEvent>
#include <QPointer>

#include <map>

#include "ui/docwindows.h"
#include "ui/hooks.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialog.h"
#include "ui/desktop/dialog_units.h"
#include "ui/paint/bitmaps.h"

namespace {

struct Template {
  int id;
  int height;           // dialog units
  int questionHeight;   // of the question text
  bool check1, check2;  // visible check boxes
  int buttonsY;
};

const Template kTemplates[] = {
    {CMsgDlg::kTemplate, 74, 8, false, false, 54},
    {CMsgDlg::kTemplateCheck, 89, 8, true, false, 68},
    {CMsgDlg::kTemplateTwoLines, 83, 16, false, false, 62},
    {CMsgDlg::kTemplateTwoChecks, 102, 8, true, true, 81},
};

const Template& FindTemplate(int id) {
  for (const Template& t : kTemplates)
    if (t.id == id) return t;
  return kTemplates[0];
}

}  // namespace

CMsgDlg::CMsgDlg(QWidget* parent, int templateId) : QDialog(parent), template_(templateId) {
  // The font its dialog units are measured in.
  setFont(DialogFont());
  setWindowTitle(QStringLiteral("Attention!"));
  setModal(true);
}

void CMsgDlg::InitDialog() {
  const Template& t = FindTemplate(template_);
  templateHeight_ = t.height;
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  icon_ = new QLabel(this);
  icon_->setPixmap(QPixmap::fromImage(LoadBitmapImage(kBmpMessageIcon)));
  icon_->setGeometry(DluX(6), DluY(10), 32, 32);
  message_ = new QLabel(m_strMessage, this);
  SetControlId(message_, kMessage);
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  message_->setGeometry(DluRect(34, 10, 218, 24));
  question_ = new QLabel(m_strQuestion, this);
  SetControlId(question_, kQuestion);
  question_->setWordWrap(t.questionHeight > 8);
  question_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  question_->setGeometry(DluRect(34, 39, 219, t.questionHeight));
  check1_ = new QCheckBox(this);
  SetControlId(check1_, kCheck1);
  check1_->setGeometry(DluRect(34, 53, 206, 10));
  check2_ = new QCheckBox(this);
  SetControlId(check2_, kCheck2);
  check2_->setGeometry(DluRect(34, 65, 206, 10));
  check1_->setVisible(t.check1);
  check1_->setEnabled(t.check1);
  check2_->setVisible(t.check2);
  check2_->setEnabled(t.check2);
  check1_->setChecked(m_bCheck1 != 0);
  check2_->setChecked(m_bCheck2 != 0);
  yesAll_ = new QPushButton(this);
  SetControlId(yesAll_, 6);
  ok_ = new QPushButton(this);
  SetControlId(ok_, 1);
  cancel_ = new QPushButton(this);
  SetControlId(cancel_, 2);
  int buttonsY = t.buttonsY;
  int height = t.height;

  // 1. The third button only when asked for.
  yesAll_->setVisible(m_bShowYesAll != 0);
  yesAll_->setEnabled(m_bShowYesAll != 0);
  // 2. An empty caption hides its button.
  if (m_strOk.isEmpty()) m_bShowOk = 0;
  if (m_strCancel.isEmpty()) m_bShowCancel = 0;
  ok_->setVisible(m_bShowOk != 0);
  cancel_->setVisible(m_bShowCancel != 0);
  // 3. Captions.
  ok_->setText(m_strOk);
  cancel_->setText(m_strCancel);
  yesAll_->setText(m_strYesAll);
  check1_->setText(m_strCheck1);
  check2_->setText(m_strCheck2);
  // 4. Without a second line the buttons move up by its height and the
  // dialog gets shorter by as much; the check boxes stay.
  if (m_strQuestion.isEmpty()) {
    question_->hide();
    buttonsY -= t.questionHeight;
    height -= t.questionHeight;
  }
  yesAll_->setGeometry(DluRect(65, buttonsY, 64, 14));
  ok_->setGeometry(DluRect(134, buttonsY, 64, 14));
  cancel_->setGeometry(DluRect(203, buttonsY, 50, 14));
  ok_->setDefault(m_bShowOk != 0);
  ok_->setAutoDefault(m_bShowOk != 0);
  cancel_->setAutoDefault(false);
  yesAll_->setAutoDefault(false);
  // Texts longer than their fields wrap, and the dialog grows by the lines
  // they need beyond the template's.
  int extra = 0;
  for (QLabel* label : {message_, question_}) {
    if (label->isHidden() || label->text().isEmpty()) continue;
    label->move(label->x(), label->y() + extra);
    label->setWordWrap(true);
    const int need = label->heightForWidth(label->width());
    if (need > label->height()) {
      extra += need - label->height();
      label->resize(label->width(), need);
    }
  }
  if (extra > 0)
    for (QWidget* w : {static_cast<QWidget*>(check1_), static_cast<QWidget*>(check2_),
                       static_cast<QWidget*>(yesAll_), static_cast<QWidget*>(ok_),
                       static_cast<QWidget*>(cancel_)})
      w->move(w->x(), w->y() + extra);
  setFixedSize(DluX(260), DluY(height) + extra);

  connect(ok_, &QPushButton::clicked, this, [this] { Finish(win32::IDOK); });
  connect(cancel_, &QPushButton::clicked, this, [this] { Finish(win32::IDCANCEL); });
  connect(yesAll_, &QPushButton::clicked, this, [this] { Finish(win32::IDYES); });
  if (m_bShowOk) ok_->setFocus();
}

void CMsgDlg::Finish(int result) {
  if (result != 0 && (result != win32::IDCANCEL || m_bSeparateClose)) {
    m_bCheck1 = check1_ && check1_->isChecked() ? 1 : 0;
    m_bCheck2 = check2_ && check2_->isChecked() ? 1 : 0;
  }
  done(result);
}

void CMsgDlg::reject() { Finish(m_bSeparateClose ? 0 : 2); }

void CMsgDlg::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      event->modifiers() == Qt::NoModifier) {
    // Enter answers for the first button only while it is shown.
    if (m_bShowOk && ok_ && ok_->isVisible()) Finish(1);
    return;
  }
  QDialog::keyPressEvent(event);
}

int CMsgDlg::DoModal() {
  InitDialog();
  return exec();
}

// ---- context menus ----

namespace {

struct MenuStore {
  std::map<int, std::function<void(QMenu*)>> resources;
  std::map<int, QString> names;
  std::map<int, QMenu*> menus;  // built, owned here
  std::map<QMenu*, QPointer<QWidget>> owners;
};

MenuStore& Menus() {
  static MenuStore s;
  return s;
}

void RouteToOwner(QMenu* menu, QAction* action) {
  auto& owners = Menus().owners;
  QMenu* top = menu;
  // The top menu shown carries the owner.
  while (top && !owners.count(top)) top = qobject_cast<QMenu*>(top->parent());
  if (!top) return;
  QWidget* owner = owners[top].data();
  // The registry's own actions dispatch themselves when triggered.
  if (action->parent() == &CommandRegistry::Instance()) return;
  int id = action->data().isValid() ? action->data().toInt() : CommandIdOf(action);
  if (!id) return;
  if (owner) CommandRegistry::Instance().DispatchSafely(id, owner);
}

void Watch(QMenu* menu, QWidget* owner) {
  auto& owners = Menus().owners;
  bool known = owners.count(menu) != 0;
  owners[menu] = owner;
  if (!known)
    QObject::connect(menu, &QMenu::triggered, menu,
                     [menu](QAction* a) { RouteToOwner(menu, a); });
}

}  // namespace



void RegisterMenuResource(int id, std::function<void(QMenu*)> build) {
  Menus().resources[id] = std::move(build);
}

void RegisterContextMenu(const QString& name, int id) { Menus().names[id] = name; }

QString ContextMenuName(int id) {
  auto it = Menus().names.find(id);
  return it == Menus().names.end() ? QString() : it->second;
}

QMenu* LoadMenuResource(int id) {
  auto res = Menus().resources.find(id);
  if (res == Menus().resources.end()) return nullptr;
  auto* menu = new QMenu();
  res->second(menu);
  return menu;
}

QMenu* ContextMenuById(int id) {
  MenuStore& s = Menus();
  if (!s.names.count(id)) return nullptr;
  auto it = s.menus.find(id);
  if (it != s.menus.end()) return it->second;
  auto res = s.resources.find(id);
  if (res == s.resources.end()) return nullptr;
  auto* menu = new QMenu(s.names[id]);
  res->second(menu);
  s.menus[id] = menu;
  return menu;
}

void ClearContextMenus() {
  MenuStore& s = Menus();
  for (auto& [id, menu] : s.menus) {
    s.owners.erase(menu);
    delete menu;
  }
  s.menus.clear();
  s.names.clear();
  s.resources.clear();
}

void AppendMacroMenu(QMenu* menu, int category) {
  if (!menu) return;
  QList<QAction*> actions = menu->actions();
  // 1. A trailing "Macro" sub-menu (placeholder or left by an earlier show).
  if (!actions.isEmpty() && actions.back()->menu() &&
      actions.back()->text().left(127) == QLatin1String("Macro")) {
    QMenu* old = actions.back()->menu();
    menu->removeAction(actions.back());
    old->deleteLater();
    actions = menu->actions();
  }
  // 2. Then a trailing separator.
  if (!actions.isEmpty() && actions.back()->isSeparator()) {
    QAction* sep = actions.back();
    menu->removeAction(sep);
    delete sep;
  }
  // 3. The category's macros.
  const MacroMenuHooks& src = Hooks().macros;
  if (category < 0 || !src.available || !src.available() || !src.countCategory ||
      !src.nextInCategory)
    return;
  int count = src.countCategory(category);
  if (count <= 0) return;
  menu->addSeparator();
  QMenu* sub = menu->addMenu(QStringLiteral("Macro"));
  int k = 0;
  for (int index = src.nextInCategory(category, true); index >= 0;
       index = src.nextInCategory(category, false), k++) {
    const int id = MacroMenuId(category, k);
    if (id < 0) break;
    QAction* a = sub->addAction(src.title ? src.title(index) : QString());
    a->setData(id);
  }
}

namespace {
void Show(QMenu* menu, int x, int y, QWidget* owner) {
  Watch(menu, owner);
  CommandRegistry::Instance().UpdateActions(menu->actions(), owner);
  menu->popup(QPoint(x, y));
}
}  // namespace

void ShowPopupMenu(QMenu* menu, int x, int y, QWidget* owner) {
  // Only under the editor's main frame.
  if (!menu || !EditorFrame()) return;
  Show(menu, x, y, owner);
}

QMenu* ShowMenuWithMacros(QMenu* menu, int x, int y, int category, QWidget* owner) {
  if (!menu) return nullptr;
  AppendMacroMenu(menu, category);
  Show(menu, x, y, owner);
  return menu;
}

QMenu* TrackContextMenu(int menuId, int subPos, int x, int y, int category, QWidget* owner) {
  QMenu* menu = ContextMenuById(menuId);
  if (!menu) return nullptr;
  QList<QAction*> actions = menu->actions();
  if (subPos < 0 || subPos >= actions.size() || !actions[subPos]->menu()) return nullptr;
  return ShowMenuWithMacros(actions[subPos]->menu(), x, y, category, owner);
}
