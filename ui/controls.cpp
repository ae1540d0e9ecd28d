/*
 * Builds command toolbars from registered resources, gives an edit field and a label their own
 * colours and click behaviour, and shows a picture fetched from an address. A toolbar resource
 * must be registered before LoadToolBar looks it up; the items recorded there are what UpdateCmdUI
 * later walks to refresh the buttons, whose clicks go out through CommandRegistry. The edit field
 * and the label hold their colours in fields and push them into the Qt palette with ApplyColours,
 * so a changed field shows only after that call.
 */
#include "ui/controls.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPalette>
#include <QToolButton>
#include <QUrl>

#include <map>

#include "ui/kvsession.h"
#include "ui/msgdlg.h"
#include "ui/strings.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/bitmaps.h"

namespace {
std::map<int, ToolbarResource>& Toolbars() {
  static std::map<int, ToolbarResource> t;
  return t;
}
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
}  // namespace

// Registering an id again overwrites the entry in place, so a pointer that FindToolbarResource
// gave out earlier stays valid and shows the new contents.
void RegisterToolbarResource(int id, ToolbarResource resource) {
  Toolbars()[id] = std::move(resource);
}

const ToolbarResource* FindToolbarResource(int id) {
  auto it = Toolbars().find(id);
  return it == Toolbars().end() ? nullptr : &it->second;
}

// ---- CMyToolBarCtrl ----

CMyToolBarCtrl::CMyToolBarCtrl(QWidget* parent) : QToolBar(parent) {
  setMovable(false);
  setFloatable(false);
}

int CMyToolBarCtrl::LoadToolBar(int resourceId) {
  const ToolbarResource* res = FindToolbarResource(resourceId);
  // A width of 0 would divide by zero below, so a resource without a positive size counts as not
  // found.
  if (!res || res->buttonWidth <= 0 || res->buttonHeight <= 0) return 0;
  QImage strip = LoadBitmapImage(uint32_t(resourceId));
  // Whole cells in the strip: 100 pixels at 16 a button give 6, the last 4 being ignored. Without
  // a bitmap it is 0 and the buttons get no icons.
  int images = strip.isNull() ? 0 : strip.width() / res->buttonWidth;
  setIconSize(QSize(res->buttonWidth, res->buttonHeight));
  buttonSize_ = QSize(res->buttonWidth + 7, res->buttonHeight + 7);
  // Separators use up no picture: items 5, 0, 7 take cells 0 and 1.
  int image = 0;
  for (int id : res->items) {
    if (id == 0) {
      QAction* sep = addSeparator();
      // SetFlat does not recompute stored widths, so the flat mode has to be chosen before
      // loading.
      int width = flat_ ? 6 : 8;
      items_.push_back({0, -1, width, sep});
      continue;
    }
    QAction* action = addAction(QString());
    action->setData(id);
    if (image < images) {
      QImage cell = strip.copy(image * res->buttonWidth, 0, res->buttonWidth, res->buttonHeight);
      action->setIcon(QIcon(QPixmap::fromImage(cell)));
    }
    // The tool tip is the part of the command's prompt after '\n'.
    std::string tip = PromptToolTip(LoadResString(uint32_t(id)));
    action->setToolTip(QString::fromStdString(tip));
    // The parent is read at click time, so a toolbar moved to another parent dispatches from
    // there. OriginOnly asks that widget alone; with no parent, RouteFrom takes the focus widget.
    connect(action, &QAction::triggered, this, [this, id] {
      CommandRegistry::Instance().DispatchSafely(id, parentWidget(), RouteScope::OriginOnly);
    });
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
      button->setFixedSize(buttonSize_);
    items_.push_back({id, image, 0, action});
    image++;
  }
  return 1;
}

void CMyToolBarCtrl::UpdateCmdUI(CommandTarget* target) {
  for (const Item& item : items_) {
    if (item.id == 0) continue;
    CToolCtrlCmdUI ui(item.id, item.action);
    UpdateCommandUI(target, ui, true);
  }
}

// ---- CMyToolbarImage ----

CMyToolbarImage::CMyToolbarImage(int iconId, QWidget* parent) : QLabel(parent), id_(iconId) {
  setFixedSize(20, 15);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QImage icon = LoadBitmapImage(uint32_t(iconId));
  if (!icon.isNull()) setPixmap(QPixmap::fromImage(icon));
}

// ---- CEditEx ----

CEditEx::CEditEx(QWidget* parent) : QLineEdit(parent) {
  background_ = GetSysColor(COLOR_WINDOW);
  text_ = GetSysColor(COLOR_WINDOWTEXT);
  ApplyColours();
}

CEditEx::~CEditEx() = default;

void CEditEx::ApplyColours() {
  QPalette pal = palette();
  pal.setColor(QPalette::Base, ToQColor(background_));
  pal.setColor(QPalette::Text, ToQColor(text_));
  setPalette(pal);
}

COLORREF CEditEx::SetBkColor(COLORREF color) {
  COLORREF old = background_;
  if (color != background_) {
    background_ = color;
    ApplyColours();
    update();
  }
  return old;
}

COLORREF CEditEx::SetTextColor(COLORREF color) {
  COLORREF old = text_;
  text_ = color;
  ApplyColours();
  return old;
}

void CEditEx::keyPressEvent(QKeyEvent* event) {
  // Backspace and similar keys carry no printable text and skip the filter, so editing still
  // works. One refused character drops the whole key event.
  if (filter && !event->text().isEmpty() && event->text().at(0).isPrint()) {
    for (QChar c : event->text()) {
      if (!filter(c)) {
        QApplication::beep();
        event->accept();
        return;
      }
    }
  }
  QLineEdit::keyPressEvent(event);
}

void CEditEx::contextMenuEvent(QContextMenuEvent* event) {
  if (contextMenu) {
    std::unique_ptr<QMenu> menu(LoadMenuResource(contextMenu));
    if (menu && !menu->actions().isEmpty() && menu->actions().front()->menu()) {
      QMenu* sub = menu->actions().front()->menu();
      if (QAction* chosen = sub->exec(event->globalPos())) {
        // The id in the action's data wins; without data, the id property set by CommandRegistry
        // is used. It is read while the menu that owns the action still exists.
        int id = chosen->data().isValid() ? chosen->data().toInt() : CommandIdOf(chosen);
        if (id && onMenuCommand) onMenuCommand(id);
      }
      // Also reached when the menu was dismissed, so the standard edit menu does not pop up after
      // it.
      return;
    }
  }
  QLineEdit::contextMenuEvent(event);
}

// ---- CStaticEx ----

CStaticEx::CStaticEx(QWidget* parent) : QLabel(parent) {
  background_ = GetSysColor(COLOR_BTNFACE);
  text_ = GetSysColor(COLOR_WINDOWTEXT);
  // A label does not paint its Window colour by default; background_ shows only with this on.
  setAutoFillBackground(true);
  ApplyColours();
}

COLORREF CStaticEx::ShownTextColor() const {
  if (!link.isEmpty() && visited) return visitedColor;
  return text_;
}

void CStaticEx::ApplyColours() {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(background_));
  pal.setColor(QPalette::WindowText, ToQColor(ShownTextColor()));
  setPalette(pal);
}

COLORREF CStaticEx::SetBkColor(COLORREF color) {
  COLORREF old = background_;
  background_ = color;
  ApplyColours();
  update();
  return old;
}

COLORREF CStaticEx::SetTextColor(COLORREF color) {
  COLORREF old = text_;
  // On a visited link the new colour is stored but not seen, as ShownTextColor then answers
  // visitedColor.
  text_ = color;
  ApplyColours();
  update();
  return old;
}

void CStaticEx::SetLink(const QString& text) {
  link = text;
  ApplyColours();
}

void CStaticEx::SetLogFont(int height, int weight, bool italic, bool underline,
                           const QString& face) {
  QFont f(FontSubstitute(face));
  // Both signs end as a pixel size: -12 and 12 each give 12 pixels. At 0 the font keeps its
  // default size.
  if (height < 0)
    f.setPixelSize(-height);
  else if (height > 0)
    f.setPixelSize(height);
  f.setBold(weight >= 600);
  f.setItalic(italic);
  f.setUnderline(underline);
  setFont(f);
}

void CStaticEx::enterEvent(QEnterEvent* event) {
  setCursor(handCursor ? Qt::PointingHandCursor : Qt::ArrowCursor);
  QLabel::enterEvent(event);
}

void CStaticEx::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Click();
  QLabel::mouseReleaseEvent(event);
}

void CStaticEx::Click() {
  // The click target may delete this label, for instance by closing its dialog; the pointer then
  // reads null and no member is touched afterwards.
  QPointer<CStaticEx> self(this);
  if (toggleWindow) toggleWindow->setVisible(!toggleWindow->isVisible());
  if (clickTarget) clickTarget();
  if (!self) return;
  if (!link.isEmpty()) {
    if (!OpenThroughShell(link)) {
      QApplication::beep();
      QString text = QStringLiteral("Unable to open ") + link + QLatin1Char('.');
      if (reportFailure)
        reportFailure(text);
      else
        QMessageBox::information(window(), QString(), text);
    } else {
      visited = true;
      ApplyColours();
      update();
    }
  }
  // The failure report may have run code that destroyed the label, so it is tested again;
  // notifyWindow likewise reads null once its object is gone.
  if (self && notifyMessage && notifyWindow)
    win::SendMessage(notifyWindow.data(), notifyMessage, notifyWParam, 0);
}

bool OpenThroughShell(const QString& target) {
  if (target.isEmpty()) return false;
  QUrl url = QUrl::fromUserInput(target, QString(), QUrl::AssumeLocalFile);
  if (!url.isValid()) return false;
  if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return false;
  return QDesktopServices::openUrl(url);
}

CWebBrowser2::CWebBrowser2(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void CWebBrowser2::Navigate(const QString& url) {
  // The address is kept and the old picture dropped before fetching, so each early return below
  // leaves an empty area with the new location.
  location_ = url;
  picture_ = QPixmap();
  clear();
  if (url.isEmpty() || url == QLatin1String("about:blank")) return;
  const CKVSession::ANSWER a = CKVSession::Get(url, kMaxBytes, "image/png, image/jpeg, image/gif");
  if (a.error != CKVSession::kOk || a.status != 200 || a.cut) return;
  // Decoded only as a picture of a known kind, and only when its size is
  // sane before any pixel is allocated.
  QBuffer buffer;
  buffer.setData(a.body);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The kind is judged by the bytes received, not by a stated type, and the list below then admits
  // three.
  reader.setDecideFormatFromContent(true);
  const QByteArray format = reader.format().toLower();
  if (format != "png" && format != "jpeg" && format != "gif") return;
  const QSize size = reader.size();
  // Must come before read(), which allocates the pixels: 4096 x 4096 still passes, 4097 x 1 does
  // not.
  if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide) return;
  const QImage image = reader.read();
  if (image.isNull()) return;
  picture_ = QPixmap::fromImage(image);
  setPixmap(picture_);
}
