#include "glyphwindow/markswnd.h"

#include "glyphwindow/editframe.h"
#include "model/glyph.h"
#include "ui/paint/bitmaps.h"
#include "ui/paint/canvas.h"

namespace {
// The icons' picture: masks in columns 0, 11, 22, images in 33, 44, 55.
constexpr uint32 kMarksBitmap = 341;
}  // namespace

CMarksWnd::CMarksWnd(CCompleteEditFrame* frame, QWidget* parent) : GdiWindow(parent), frame_(frame) {
  icons_ = LoadBitmap(kMarksBitmap);
  setCursor(Qt::ArrowCursor);
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

CMarksWnd::~CMarksWnd() {
}

void CMarksWnd::IconRows(const GLYPH* g, int rows[3]) {
  rows[0] = rows[1] = rows[2] = 0;
  if (!g) return;
  // TrueType: a visual hinting program, or instructions only.
  const bool program = g->ttProgram && g->ttProgramLength > 0;
  const bool instructions = g->CurrentTTData() && g->CurrentTTData()->InstructionLength() > 0;
  if (program)
    rows[0] = 11;
  else if (instructions)
    rows[0] = 22;
  // Hints: by the two hint-validity bits.
  if (g->HasData(GLYPH::kDataHints | GLYPH::kDataLinks)) {
    if (g->state & kStateHintConflict)
      rows[1] = 11;
    else if (g->state & kStateReplacementValid)
      rows[1] = 22;
  }
  // Mask: only a one-master glyph or one whose mask was compared with its
  // outline; then compatible or not.
  if (g->HasData(GLYPH::kDataMask) && (g->Masters() == 1 || (g->state & kStateMaskCompared)))
    rows[2] = (g->state & kStateMaskCompatible) ? 22 : 11;
}

void CMarksWnd::OnPaint(PAINTSTRUCT& ps) {
  CANVAS canvas;
  canvas.paint = ps;
  canvas.target = ps.hdc;
  canvas.BeginBuffer();
  const QSize size = ClientSize();
  const GRECT all{0, 0, size.width(), size.height()};
  // Over the glyph area (rulers hidden) the strip is white like the view.
  bool white = false;
  if (frame_ && !frame_->rulersShown && frame_->view)
    white = geometry().top() >= frame_->view->geometry().top();
  if (white)
    canvas.FillWhite(all);
  else
    canvas.FillButtonFace(all);
  int rows[3] = {0, 0, 0};
  IconRows(frame_ && frame_->HasGlyph() ? frame_->Glyph() : nullptr, rows);
  if (icons_) {
    canvas.OpenBitmapDC();
    const int y = (size.height() - kIcon) / 2;
    for (int i = 0; i < 3; i++) {
      const int x = 2 + i * kIcon;
      canvas.BlitBitmap(icons_.get(), x, y, kIcon, kIcon, i * kIcon, rows[i], SRCAND);
      canvas.BlitBitmap(icons_.get(), x, y, kIcon, kIcon, 33 + i * kIcon, rows[i], SRCPAINT);
    }
    canvas.CloseBitmapDC();
  }
  canvas.EndBuffer();
}
