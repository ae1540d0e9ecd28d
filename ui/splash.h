// The splash window (shown at start-up when no file is named, and as the
// About window), and the functions that store and restore window placements
// in the profile and keep floating windows on the work area.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

// What a splash shows: its picture, a label drawn at its right (may be
// null) and the window title.
struct SplashArt {
  QImage picture;
  QImage label;
  QString title;
};

class CSplashWnd : public QWidget {
 public:
  CSplashWnd();
  ~CSplashWnd() override;
  // Loads the picture and opens the window at its size, centred on the
  // owner (or the screen); false, with nothing shown, without the picture.
  // Without art: the editor's picture, label and title.
  bool Create(QWidget* parent, bool timed, const SplashArt* art = nullptr);
  // Closes the window and repaints the main window; the object goes with it.
  void Hide();
  bool timed = false;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  QImage label_;
  QTimer timer_;
};

// The splash-enabled flag: the start-up sets it before it may show the
// splash and leaves it on afterwards (the About command).
void SetSplashEnabled(bool on);
bool SplashEnabled();
// Shows the splash unless it is disabled or one is shown.
void ShowSplash(QWidget* parent, bool timed, const SplashArt* art = nullptr);
// The splash shown now, or null.
CSplashWnd* CurrentSplash();
// Sees every event of the application first (installed by the application
// object): a key or mouse-button press hides the splash; it is consumed
// only when it was meant for the splash itself.
bool SplashPreTranslate(QObject* watched, QEvent* event);

// Keeps a stored top-left corner on the work area of the nearest screen:
// x at most right - 16, y at most bottom - 16 and at least top - 10.
void ClampToWorkArea(int* x, int* y);
// Moves a top-level window so that the whole of it, with a title bar the
// window manager adds above it, lies in the work area of its screen.
void KeepOnScreen(QWidget* window);

// Placement in profile integers prefix + "X", "Y", "Width", "Height",
// "State"; flags: the parts loaded or saved.
enum : int {
  kPlacementPosition = 1,
  kPlacementSize = 2,
  kPlacementMaximized = 4,
  kPlacementAll = kPlacementPosition | kPlacementSize | kPlacementMaximized,
};
void LoadWindowPlacement(QWidget* window, const char* section, const char* prefix, int flags);
void SaveWindowPlacement(QWidget* window, const char* section, const char* prefix, int flags);
