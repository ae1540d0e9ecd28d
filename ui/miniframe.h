// Floating panel frames: small tool windows above the main window that snap
// to the edges of its free area and stack under each other while dragged,
// and the frame that hosts exactly one panel dialog.
#pragma once

#include <QMargins>
#include <QWidget>

#include <memory>
#include <vector>

#include "ui/paint/gdi.h"

// The snapping of a frame rectangle R being moved (main window client
// coordinates, right and bottom exclusive): right, top and bottom edges to
// the free area, then to the client area, each when closer than 4 pixels;
// then under any of the other visible frames (given from the last created
// to the first) whose bottom is within 4 pixels of R's top and whose span
// holds R's centre, taking their left and right edges when close.
GRECT SnapFloatingRect(GRECT r, const GRECT& inner, const GRECT& client,
                       const std::vector<GRECT>& others);

class CMiniFrameBase : public QWidget {
 public:
  explicit CMiniFrameBase(QWidget* parent = nullptr);

 protected:
  void moveEvent(QMoveEvent* event) override;

 private:
  bool snapping_ = false;
};

class CTTFrame : public CMiniFrameBase {
 public:
  explicit CTTFrame(QWidget* parent = nullptr);
  ~CTTFrame() override;

  // Creates the frame around its dialog at a top-left corner (screen
  // coordinates, already kept on the work area by the caller); false, with
  // the dialog deleted, when there is no dialog.
  bool Create(const QString& title, QPoint topLeft);
  // Sizes the frame around its dialog again after the dialog changed its
  // own size (a panel that expands).
  void FitDialog();

  int dialogId = 0;
  int closeNotice = 0;
  int resizable = 0;
  int fixedHeight = 1;
  int fixedWidth = 0;
  QMargins margins;
  // Frame height and width to use; 0 computes them from the dialog.
  int heightField = 0;
  int widthField = 0;
  int frameHeight = 0;
  int frameWidth = 0;
  // The hosted panel, owned by the frame.
  std::unique_ptr<QWidget> dialog;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
 private:
  // frameWidth and frameHeight around a dialog of that size.
  void MeasureFrame(QSize dialogSize);
  // The size rule: fixed when not resizable, else the fixed directions.
  void HoldFrameSize();
};
