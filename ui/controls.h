// Small window classes shared by the panels and dialogs: the panel toolbar
// built from the program's toolbar resources, an icon item for toolbars, an
// edit control and a static control with their own colours (the static one
// also serves as a link), and the browser wrapper of the online lookup.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QToolBar>

#include <functional>
#include <memory>
#include <vector>

#include "ui/desktop/commands.h"
#include "ui/paint/gdi.h"

// A toolbar resource: button size and one command id per item (0 for a
// separator). Its pictures are the bitmap resource of the same id, one
// button-width cell per non-separator item.
struct ToolbarResource {
  int buttonWidth = 16;
  int buttonHeight = 15;
  std::vector<int> items;
};
void RegisterToolbarResource(int id, ToolbarResource resource);
const ToolbarResource* FindToolbarResource(int id);

class CToolCtrlCmdUI : public CmdUI {
 public:
  CToolCtrlCmdUI(int id, QAction* action) : CmdUI(id, action) {}
};

class CMyToolBarCtrl : public QToolBar {
 public:
  explicit CMyToolBarCtrl(QWidget* parent = nullptr);
  // 1 when the resource was found and its buttons added, else 0 (nothing
  // added).
  int LoadToolBar(int resourceId);
  // The idle update: each button's state from the target's handlers; a
  // button that nobody handles is disabled.
  void UpdateCmdUI(CommandTarget* target);
  // Flat toolbars use narrower separators.
  void SetFlat(bool flat) { flat_ = flat; }
  bool IsFlat() const { return flat_; }
  QSize ButtonSize() const { return buttonSize_; }
  // Image index of each button, and the width of each separator, in order.
  struct Item {
    int id;
    int image;  // -1 for a separator
    int separatorWidth;
    QAction* action;
  };
  const std::vector<Item>& Items() const { return items_; }

 private:
  bool flat_ = true;
  QSize buttonSize_;
  std::vector<Item> items_;
};

// A passive toolbar item that shows one icon resource (20 x 15).
class CMyToolbarImage : public QLabel {
 public:
  explicit CMyToolbarImage(int iconId, QWidget* parent = nullptr);
  int Id() const { return id_; }
  QSize sizeHint() const override { return QSize(20, 15); }

 private:
  int id_;
};

class CEditEx : public QLineEdit {
 public:
  explicit CEditEx(QWidget* parent = nullptr);
  ~CEditEx() override;
  COLORREF SetBkColor(COLORREF color);
  COLORREF SetTextColor(COLORREF color);
  COLORREF BkColor() const { return background_; }
  // Typed characters it refuses are dropped with a beep.
  std::function<bool(QChar)> filter;
  // An object that lives and dies with the control.
  std::unique_ptr<QObject> attached;
  // When not 0, the right-button menu is the first sub-menu of that menu
  // resource, its commands going to the control's command handler.
  int contextMenu = 0;
  std::function<void(int id)> onMenuCommand;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ApplyColours();
  COLORREF background_;
  COLORREF text_;
};

class CStaticEx : public QLabel {
 public:
  explicit CStaticEx(QWidget* parent = nullptr);
  COLORREF SetBkColor(COLORREF color);
  COLORREF SetTextColor(COLORREF color);
  void SetLink(const QString& link);
  // Height below 0: em height in pixels.
  void SetLogFont(int height, int weight, bool italic, bool underline, const QString& face);
  // The colour the text is drawn in now.
  COLORREF ShownTextColor() const;
  // What a click does, in this order: flip the toggle window, run the click
  // target, open the link, send the notice.
  void Click();

  QPointer<QWidget> toggleWindow;
  QPointer<QObject> notifyWindow;
  uint32_t notifyMessage = 0;
  uintptr_t notifyWParam = 0;
  std::function<void()> clickTarget;
  bool handCursor = false;
  bool visited = false;
  QString link;
  COLORREF visitedColor = 0xC08000;
  // Reports a link that could not be opened (a message box by default).
  std::function<void(const QString& text)> reportFailure;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

 private:
  void ApplyColours();
  COLORREF background_;
  COLORREF text_;
};

// Opens an address or a local file through the desktop; false when it
// could not be opened (a local file that does not exist included).
bool OpenThroughShell(const QString& target);

// The sample area of the online family-name lookup. It shows the picture
// an address answers (PNG, JPEG or GIF, within the limits below) and never
// renders a page: anything else, and "about:blank", leaves it empty.
class CWebBrowser2 : public QLabel {
 public:
  static constexpr qint64 kMaxBytes = 4 << 20;
  static constexpr int kMaxSide = 4096;

  explicit CWebBrowser2(QWidget* parent = nullptr);
  void Navigate(const QString& url);
  bool HasPicture() const { return !picture_.isNull(); }
  // The address of the last Navigate.
  const QString& LocationURL() const { return location_; }

 private:
  QPixmap picture_;
  QString location_;
};
