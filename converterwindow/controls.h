// The converter's small controls: image buttons drawn from a strip of
// four pictures with alpha, the transparent header strip, tab buttons that
// paint their whole row, an edit box and a label with their own colours.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "platform/types.h"

struct WINDOW_PLACEMENT;

namespace cvt {

// The message a tab posts to its parent when a click selects it.
inline constexpr uint32 UM_TABBUTTON_SELECTED = 0x550;

// One picture: 0xAARRGGBB values, rows from the top.
struct BUTTON_IMAGE {
  int width = 0;
  int height = 0;
  std::vector<uint32> pixels;
};

// The "over" operator of the buttons and the logo: source pixel over
// destination pixel, in integers.
uint32 ComposeOver(uint32 destination, uint32 source);
// Splits a 2W x 4H strip into its four pictures; false when it is empty.
bool SplitButtonStrip(const QImage& strip, BUTTON_IMAGE images[4]);

class CImageButton : public QWidget {
  Q_OBJECT

 public:
  explicit CImageButton(QWidget* parent = nullptr);
  // 1 on success, 0 when the picture is missing (the button keeps what it
  // had).
  int SetBitmap(uint32 resourceId);
  int SetBitmap(const QImage& strip);
  void SetBackgroundColor(QColor colour);
  QColor BackgroundColor() const { return background_; }
  bool HitTest(int x, int y) const;
  bool IsPressed() const { return pressed_; }
  bool IsTracking() const { return tracking_; }
  // The picture a paint shows now, composed over the background.
  QImage Surface() const;
  const BUTTON_IMAGE& Image(int index) const { return images_[index]; }
  QSize sizeHint() const override { return {width_, height_}; }

 Q_SIGNALS:
  // A completed click, posted with the button's control id.
  void clicked(int id);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  BUTTON_IMAGE images_[4];
  std::vector<uint8> hitMask_;
  int width_ = 0;
  int height_ = 0;
  bool pressed_ = false;
  bool tracking_ = false;
  QColor background_;
};

// The transparent strip at the top of the main window: an arrow cursor,
// and About on a double click.
class CHollowWindow : public QWidget {
 public:
  explicit CHollowWindow(QWidget* parent = nullptr);
  // What a double click runs (the About dialog unless replaced).
  std::function<void()> onDoubleClick;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// One tab of a row; each tab paints the row as far as it covers its area.
class CTabButton : public QWidget {
  Q_OBJECT

 public:
  explicit CTabButton(QWidget* parent = nullptr);
  int offset = 0;
  QColor background;
  bool selected = false;
  std::vector<CTabButton*> group;  // the other tabs of the row
  QString text;

 Q_SIGNALS:
  // Posted when a click selects this tab (it was not selected).
  void tabSelected();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void DrawTab(QPainter& p, const CTabButton* tab, QPoint origin) const;
};

// A read-only information box with the owner's colours.
class CColorEdit : public QPlainTextEdit {
 public:
  explicit CColorEdit(QWidget* parent = nullptr);
  std::optional<QColor> brush;  // the background brush; none: the parent's
  bool textColorSet = false;
  QColor textColor;
  bool backgroundColorSet = false;
  QColor backgroundColor;
  // Applies the fields (call after changing them).
  void ApplyColors();
};

// A text label with its own font (bold on request) and colours.
class CLabel : public QLabel {
 public:
  explicit CLabel(QWidget* parent = nullptr);
  void SetText(const QString& text);
  void SetBold(bool bold);
  bool IsBold() const { return font().bold(); }
  void SetTextColor(QColor colour);
  void SetBackground(QColor colour);
};

// The system button face with its lightness raised three quarters of the
// way to white: the main window's background.
QColor LightFaceColor();

// A stored window placement put back when it lies on the screen (left and
// right not negative, a size, right and bottom within the screen); false
// when it does not, the window keeping its place.
bool RestorePlacement(QWidget* window, const WINDOW_PLACEMENT& placement);
// The window's placement as stored.
WINDOW_PLACEMENT PlacementOf(const QWidget* window);

}  // namespace cvt
