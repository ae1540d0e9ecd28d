// The actions' parameter pages: one small child dialog per action with
// parameters, shown over the host dialog's placeholder (control 1410) while
// that action is selected. A page holds only its variables (the action's
// numbers, in the action's own order: actions/action.h ValuesToPage) and the
// controls; the host moves them between the two with the page's data
// exchange, which refuses a field that does not scan.
//
// The hosts (the Transformation and the one-action dialog) derive from
// CActionHostDlg, which makes the pages and turns the Enter and Escape of
// the pages that forward them into UM_COMMAND 1 and 0.
//
// CTR_Warp also stands alone: the envelope tool's "Select an Envelope"
// dialog (template 556).
#pragma once

#include <QListWidget>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <memory>
#include <vector>

#include "actions/action.h"
#include "platform/messages.h"
#include "ui/desktop/dialog.h"

// The placeholder control of the hosts.
constexpr int kPagePlaceholder = 1410;

class CActionHostDlg : public CDialog, public ACTION_OWNER, public MessageTarget {
 public:
  using CDialog::CDialog;
  bool HasWindow() const override { return Initialised(); }
  std::unique_ptr<ACTION_PAGE> MakePage(int dialogId) override;
  // UM_COMMAND from a page: 1 Enter (take the values), 0 Escape (put the
  // action's values back).
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;
  virtual int OnPageCommand(int code) = 0;
  // Where pages open: the placeholder's rectangle.
  QRect PageRect() const;

 protected:
  // What both hosts do first: bold labels, the placeholder hidden, the
  // tree's four category roots (item data -1) into roots.
  void PrepareHost(std::initializer_list<int> boldLabels, QTreeWidget* tree, QTreeWidgetItem* roots[4]);
  // The open page's values into its action; false when the page refused a
  // field (the focus is then in it).
  static bool TakePageValues(ACTION_BASE* action);
  // The action's values back into its open page (Escape).
  static void ReloadPage(ACTION_BASE* action);
};

// The page kinds, by the dialog id of their template.
enum : int {
  kParamPageShift = 532,
  kParamPageMirror = 542,
  kParamPageScale = 529,
  kParamPageRotate = 296,
  kParamPageSlant = 530,
  kParamPageRemove = 533,
  kParamPageReverse = 561,
  kParamPageWidth = 534,
  kParamPageBearings = 535,
  kParamPageAutospacing = 547,
  kParamPageBold = 536,
  kParamPageCollege = 543,
  kParamPageShadow = 541,
  kParamPage3DRotate = 540,
  kParamPageGradient = 545,
  kParamPageRandom = 564,
  kParamPageWarp = 551,
  kParamPageOptimize = 27284,
  kParamPageAdjust = 27310,
  kParamPageBlend = 27368,
  kEnvelopeChoice = 556,  // CTR_Warp as the envelope tool's dialog
};

class CPageWindow;

// A page: the variables and, while shown, its window. The action owns it.
class CParamPage : public ACTION_PAGE {
 public:
  explicit CParamPage(int dialogId);
  ~CParamPage() override;
  bool CreateWindow(int dialogId, ACTION_OWNER* owner) override;
  void Exchange(bool toControls) override;
  void Show() override;
  void DestroyWindow() override;
  bool HasWindow() const override { return window_ != nullptr; }

  int DialogId() const { return dialogId_; }
  CPageWindow* Window() const { return window_.data(); }
  // Whether the last exchange from the controls refused a field.
  bool Refused() const { return refused_; }

 private:
  int dialogId_;
  QPointer<CPageWindow> window_;
  bool refused_ = false;
};

// The page object for a dialog id, or null when there is no such page.
std::unique_ptr<CParamPage> MakeActionPage(int dialogId);

// One control of a page and the variable it shows. Kinds: 'i' int, 'u'
// unsigned, 'd' double (15 digits), 'c' check box, 'r' radio group, 'b'
// combo box position, 'l' list box position, 'm' check list as a bit mask.
struct PAGE_FIELD {
  int id;
  char kind;
  int var;
  double initial;
};

class CPageWindow : public CDialog {
 public:
  CPageWindow(int dialogId, CParamPage* page, QWidget* parent);
  const std::vector<PAGE_FIELD>& Fields() const { return fields_; }
  bool ForwardsKeys() const { return forwardKeys_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Only the envelope tool's dialog ends: a page lives inside its host.
  void OnOK() override;
  void OnCancel() override;

 private:
  void EnableRules();
  int dialogId_;
  CParamPage* page_;
  std::vector<PAGE_FIELD> fields_;
  bool forwardKeys_ = false;
  bool sizeHandler_ = false;
};

// The envelope page's list: 40 x 40 tiles of a one-bit picture (160 x 120,
// four tiles a row), the selected one in the highlight colours.
class CEffectList : public QListWidget {
 public:
  explicit CEffectList(QWidget* parent = nullptr);
  // The picture of the eight envelope shapes (12 tiles, the last four
  // empty).
  static const QImage& Picture();
};

// The envelope tool's "Select an Envelope": the chosen shape, force and
// randomize switch; false on Cancel. force comes in as the preset.
bool RunEnvelopeChoice(QWidget* parent, int* shape, int* force, int* randomize);

// The transformation dialogs' own template classes: "SysTreeView32" (a
// tree without header) and "FlatButton" (an auto-raise tool button; the
// item text is its tool tip, the picture chosen by the control id).
void RegisterTransformControls();
// The pictures of flat buttons, by control id.
void SetFlatIcons(QWidget* dialog, std::initializer_list<std::pair<int, QStyle::StandardPixmap>> icons);
