/*
 * Shows a colour as a swatch icon and lets the user replace it from a palette menu or a colour
 * dialog. Both routes end in SetColor() followed by colorChanged, while SetColor() alone only
 * stores and repaints.
 */
#include "dialogs/options/colorbutton.h"

#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

// Red is the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue. The high byte is ignored.
QColor FromColorRef(uint32 c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
uint32 ToColorRef(const QColor& c) { return uint32(c.red()) | uint32(c.green()) << 8 | uint32(c.blue()) << 16; }

QIcon Swatch(uint32 c, QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(FromColorRef(c));
  QPainter p(&pixmap);
  p.setPen(Qt::darkGray);
  p.drawRect(0, 0, size.width() - 1, size.height() - 1);
  return QIcon(pixmap);
}

// The standard palette of the colour buttons (0x00BBGGRR).
constexpr uint32 kPalette[] = {
    0x000000, 0x808080, 0x000080, 0x008080, 0x008000, 0x808000, 0x800000, 0x800080,
    0xFFFFFF, 0xC0C0C0, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF,
};

}  // namespace

CColorButton::CColorButton(QWidget* parent) : QToolButton(parent), menu_(new QMenu(this)) {
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setIconSize(QSize(36, 12));
  for (uint32 c : kPalette) {
    QAction* a = menu_->addAction(Swatch(c, QSize(36, 12)), QString());
    a->setData(c);
    connect(a, &QAction::triggered, this, [this, c] {
      SetColor(c);
      Q_EMIT colorChanged(color_);
    });
  }
  menu_->addSeparator();
  connect(menu_->addAction(QStringLiteral("Other...")), &QAction::triggered, this, [this] { ChooseOther(); });
  setMenu(menu_);
  Paint();
}

void CColorButton::SetColor(uint32 colorref) {
  // A flag in the high byte is lost here, so 0x010000FF becomes 0x0000FF; callers that keep one
  // must save it themselves.
  color_ = colorref & 0xFFFFFF;
  Paint();
}

void CColorButton::ChooseOther() {
  QColorDialog dialog(FromColorRef(color_), this);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  // Cancelling keeps the old colour and sends no signal.
  if (dialog.exec() != QDialog::Accepted) return;
  SetColor(ToColorRef(dialog.selectedColor()));
  Q_EMIT colorChanged(color_);
}

void CColorButton::Paint() { setIcon(Swatch(color_, iconSize())); }
