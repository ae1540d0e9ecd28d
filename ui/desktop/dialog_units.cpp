/*
 * Converts dialog units to pixels: a font yields base units, and horizontal values scale by a
 * quarter of their width, vertical ones by an eighth of their height. A pinned size overrides
 * measurement throughout.
 */
#include "ui/desktop/dialog_units.h"

#include <QFontMetrics>
#include <QVariant>

#include "ui/paint/gdi.h"

namespace {
// Starts as an invalid QSize, which counts as empty, so fonts are measured until a size is pinned;
// pinning an empty size resumes measuring.
QSize g_pinned;

int MulDivRound(int a, int b, int c) {
  if (c == 0) return 0;
  long long p = static_cast<long long>(a) * b;
  // Rounds halves away from zero.
  return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}
}  // namespace

QFont DialogFont(const QString& face, int pointSize) {
  QFont font(FontSubstitute(face));
  // Points to pixels at 96 per inch, rounded: 8 points give 804 / 72 = 11.
  font.setPixelSize(std::max(1, (pointSize * 96 + 36) / 72));
  return font;
}

QSize DialogBaseUnits(const QFont& font) {
  if (!g_pinned.isEmpty()) return g_pinned;
  QFontMetrics fm(font);
  const int letters =
      fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return QSize(std::max(1, (letters / 26 + 1) / 2), std::max(1, fm.height()));
}

void PinDialogBaseUnits(QSize units) { g_pinned = units; }
QSize PinnedDialogBaseUnits() { return g_pinned; }

int DluToPixelsX(int units, QSize base) { return MulDivRound(units, base.width(), 4); }
int DluToPixelsY(int units, QSize base) { return MulDivRound(units, base.height(), 8); }

QRect DluToPixels(int x, int y, int w, int h, QSize base) {
  const int left = DluToPixelsX(x, base), top = DluToPixelsY(y, base);
  // Edges are rounded, not sizes, so adjoining rectangles meet without gaps. At base width 6, x 1
  // and w 1 span pixels 2 to 3.
  const int right = DluToPixelsX(x + w, base), bottom = DluToPixelsY(y + h, base);
  return QRect(left, top, right - left, bottom - top);
}

QSize DefaultDialogBaseUnits() {
  // Tested before the cached measurement, so a later pin still takes effect.
  if (!g_pinned.isEmpty()) return g_pinned;
  // Fonts do not change during a run; measuring once is enough.
  static const QSize measured = DialogBaseUnits(DialogFont());
  return measured;
}

int DluX(int units) { return DluToPixelsX(units, DefaultDialogBaseUnits()); }
int DluY(int units) { return DluToPixelsY(units, DefaultDialogBaseUnits()); }
QRect DluRect(int x, int y, int w, int h) {
  return DluToPixels(x, y, w, h, DefaultDialogBaseUnits());
}

