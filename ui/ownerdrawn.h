// Small owner-drawn controls shared by the panels and dialogs: a check box
// drawn from the shared check-box strip (two- or three-state), a two-state
// expand button drawn as one of four icons, the list of brush shapes, and
// the folder chooser.
#pragma once

#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>

#include "platform/messages.h"

// Button messages and the click notice a control sends its parent.
// The picture of an icon resource (icons and bitmaps are numbered apart);
// null when there is none.
QImage LoadIconImage(int id);

enum : uint32_t {
  BM_GETCHECK = 0x00F0,
  BM_SETCHECK = 0x00F1,
  BN_CLICKED = 0,
};

class CMyCheckBox : public QWidget, public MessageTarget {
 public:
  explicit CMyCheckBox(QWidget* parent = nullptr, int controlId = 0);

  // The states; kIndeterminate only in the three-state mode.
  enum : int { kUnchecked = 0, kChecked = 1, kIndeterminate = 2 };

  int GetCheck() const { return check_; }
  // Stores the state and repaints.
  void SetCheck(int state);
  // A click advances unchecked -> checked -> indeterminate -> unchecked
  // instead of toggling unchecked <-> checked. Off by default.
  void SetThreeState(bool on) { threeState_ = on; }
  bool IsThreeState() const { return threeState_; }

  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;
  QSize sizeHint() const override { return QSize(13, 13); }
  // Called after every click that changed the state, after the parent's
  // WM_COMMAND notice.
  std::function<void()> onClicked;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Clicked();
  int check_ = 0;
  int pressed_ = 0;
  bool threeState_ = false;
};

class CExpandButton : public QPushButton {
 public:
  explicit CExpandButton(QWidget* parent = nullptr);
  // Icon resources: state-1 normal, state-1 pressed, state-0 normal,
  // state-0 pressed.
  // The icon resources of the default pictures.
  enum : int { kIconOn = 181, kIconOnPressed = 182, kIconOff = 179, kIconOffPressed = 180 };
  void SetIcons(int on, int onPressed, int off, int offPressed);
  // 1 at construction; the owner sets it and repaints.
  int state = 1;
  // The picture drawn now.
  QImage ShownImage() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage icons_[4];
};

class CBrushComboBox : public QListWidget {
 public:
  explicit CBrushComboBox(QWidget* parent = nullptr);
  // Cell i of the brush strip (60 x 14).
  QImage Cell(int index) const;
  const QImage& Strip() const { return strip_; }

 private:
  QImage strip_;
};

class CDirDialog {
 public:
  // The status text's control id.
  enum : int { kStatusId = 14147 };

  CDirDialog() = default;
  virtual ~CDirDialog() = default;
  // 1 when the user chose a folder (m_strPath holds it), 0 when cancelled
  // or when the root folder cannot be used.
  int DoBrowse(QWidget* owner = nullptr);
  // Whether OK may be pressed with this folder selected; the text shown as
  // the status text when m_bStatus is set.
  virtual bool SelChanged(const QString& path, QString& status) { return true; }

  QString m_strWindowTitle;  // the dialog's caption
  QString m_strPath;         // the chosen folder
  QString m_strInitDir;  // the root folder (empty: the whole file system)
  QString m_strSelDir;   // the folder selected at the start
  QString m_strTitle;  // the text above the folders ("Open" when empty)
  int m_iImageIndex = 0;
  int m_bStatus = 0;

 protected:
  // Runs the prepared dialog; tests drive it here.
  virtual int Exec(QFileDialog& dialog) { return dialog.exec(); }
};
