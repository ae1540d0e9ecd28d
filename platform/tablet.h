// The graphics tablet as the brushes see it: whether a tablet reported
// itself, whether its pen is in proximity, and the pressure of its last
// event on the brushes' scale (0 no pressure .. 1024 full pressure; the
// brushes scale their width by pressure * 3 / 4096 + 0.25). The main window
// keeps it current from the tablet events it receives.
#pragma once

struct TABLETSTATE {
  int present = 0;
  int inContext = 0;
  int pressure = 0;
  // Present and the pen in proximity: only then is the pressure read.
  bool InUse() const { return present != 0 && inContext != 0; }
};
TABLETSTATE& TabletState();

constexpr int kTabletFullPressure = 1024;
// A pressure of 0.0 .. 1.0 (as window systems report it) on that scale.
int TabletPressureFromUnit(double pressure);
