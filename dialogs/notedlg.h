// The glyph note popup: a small sticky note that edits a glyph's note or
// only shows it. It has no window frame of the system: it draws a thin 3D
// frame and a light-yellow caption strip with "Note" and two small squares
// (OK and close), moves by the strip and sizes by its edges (each edge
// along its own direction only). Position and size are kept while the
// program runs: callers set the position before each run; the size is the
// one the last popup had when it closed.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPlainTextEdit>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class CNoteDlg : public QDialog {
 public:
  static constexpr int kTemplateId = 401;
  static constexpr int kEditId = 1799;

  // Where the next popup opens (screen coordinates) and how big it is.
  static QPoint popupPosition;
  static QSize popupSize;

  explicit CNoteDlg(QWidget* parent = nullptr);
  ~CNoteDlg() override;

  // Set before the run; note is read back after OK.
  QString note;
  bool viewOnly = false;

  // Runs the popup modally: QDialog::Accepted (1) or Rejected (0).
  int DoModal();

  QPlainTextEdit* Edit() const { return edit_; }
  int CaptionHeight() const { return caption_; }

  // Geometry in window coordinates (origin at the window's top left).
  QRect ClientRect() const;
  QRect CaptionStrip() const;
  QRect CloseSquare() const;
  QRect OkSquare() const;
  enum Hit { kClient, kCaption, kLeft, kRight, kTop, kBottom };
  // Where a window point lies: the client area, the strip, or the edge that
  // sizes the window.
  Hit HitTest(QPoint p) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  void Initialise();
  void Confirm();
  QPlainTextEdit* edit_ = nullptr;
  QFont captionFont_;
  int caption_ = 16;
  bool initialised_ = false;
  // The press that moves or sizes the window.
  Hit dragHit_ = kClient;
  bool dragging_ = false;
  QPoint dragStart_;
  QRect dragGeometry_;
};
