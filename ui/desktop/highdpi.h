// How the program meets screens with more than one device pixel per
// interface pixel.
//
// - Scale factors are whole numbers (a 1.5 screen shows at 2): pictures,
//   XOR feedback and one-pixel lines drawn into the windows' buffers then map
//   to whole device pixels, with no blur and no uneven rows.
// - A window's buffer is shown enlarged by its scale with nearest-neighbour
//   sampling, so each buffer pixel is a sharp square.
// - Views whose pictures are worth the detail (glyph view, chart pictures,
//   previews) ask for a buffer of device pixels (GdiWindow::
//   SetDevicePixelBuffer): they draw at the screen's resolution and their
//   text is drawn at the device scale; the window converts mouse and
//   invalidation coordinates between interface and device pixels.
#pragma once

class QWidget;

// Sets the rounding of scale factors; must run before the application
// object is made.
void ApplyHighDpiPolicy();

// The whole number of device pixels per interface pixel of the widget's
// screen (1 without one).
int DeviceScale(const QWidget* widget);
