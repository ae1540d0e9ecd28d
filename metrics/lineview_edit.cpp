// Editing in the line view: hit testing, cursors, the mouse state machine
// of the edge, glyph and kerning drags, panning, the context menus, the
// keys (selection, nudges, glyph replacement, type-ahead).
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstring>

#include "metrics/lineview.h"
#include "metrics/metricsedit.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/swapback.h"
#include "outline/transform.h"
#include "platform/commandids.h"
#include "scripting/host/macrolist.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/menuids.h"
#include "ui/menus.h"
#include "ui/msgdlg.h"
#include "ui/paint/canvas.h"

// Turns mouse and key events into edits of the glyphs on the line. Qt's events are reduced to
// flags and coordinates, HitTest names the slot and zone under the pointer, and OnLButtonDown
// chooses a drag kind from them. During a drag OnMouseMove works on trial values in the measured
// cells (for kerning also in the slot); the font itself is written when OnLButtonUp commits. Arrow
// keys skip the trial stage and write at once through NudgeSelected. On both paths
// UM_GLYPHCHANGING must go out before the first write, so that the undo step holds the old glyph,
// and UM_FONTCHANGED after the last.
uint32 WPREVIEW::MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  return MouseKeyFlags(mods, buttons) | (mods & Qt::AltModifier ? uint32(kMouseAlt) : 0);
}

namespace {

// The advance a drag or nudge changes: the parked one while the mask is
// swapped in under "MaskMetrics".
int16& AdvanceX(GLYPH* g, int m) {
  // The result is a reference, so SetAdvance and AddAdvance write through it and the comparison at
  // button release reads the same field they will write.
  if (g->swapped && g_options && g_options->MaskMetrics) return g->maskMetrics[m].x;
  return g->Metrics(m).x;
}


}  // namespace

// ---- hit test and cursor ----

int WPREVIEW::HitTest(int x, int y, int* zone) {
  // Zones are tried in a fixed order: the table, the active glyph's or pair's handles, then the
  // plain cells. The active slot comes before the others so that its edges stay grabbable where
  // they touch or overlap a neighbour. In kerning mode the result for the table, the edge and both
  // markers is the pair's left slot, but for a cell it is the slot of the glyph itself.
  int z = kZoneNone;
  int index = -1;
  const int B = Baseline(), D = markerDepth, A = active;
  auto done = [&](int zz, int ii) {
    if (zone) *zone = zz;
    return ii;
  };
  if (!font) return done(kZoneNone, -1);
  if (y >= B + D + 9) return done(kZoneNone, -1);
  if (Expanded() && y < stripHeight - 14) {
    int px = x;
    // Kerning values belong between two columns, so their row is hit half a column (26 of 52
    // pixels) further left than the rows above it.
    if (mode == PREVIEWMODE_KERNING && y > 56 && y < 70) px += 26;
    // Columns are 52 pixels wide and start at x = 30: x = 135 gives 105 / 52 = 2, the third
    // visible column, plus firstColumn for a scrolled table. The sign is tested first because
    // integer division rounds toward zero and would count x = 10 as column 0.
    const int column = (px - 30 >= 0 ? (px - 30) / 52 : -1) + firstColumn;
    if (px - 30 >= 0 && column >= 0 && column < cellCount)
      return done(kZoneTable, mode == PREVIEWMODE_KERNING ? column - 1 : column);
    return done(kZoneNone, -1);
  }
  if (A >= 0 && A < cellCount && mode == PREVIEWMODE_METRICS) {
    const int L = cells[A].left, R = cells[A].right;
    // Edges are caught within 4 pixels on either side. The outer edge of slot 0, where the line
    // begins, is no handle: its left edge when reading left to right, its right edge when reading
    // right to left.
    if (std::abs(x - L) <= 4 && (rightToLeft || A > 0)) return done(kZoneLeftEdge, A);
    if (std::abs(x - R) <= 4 && (!rightToLeft || A > 0)) return done(kZoneRightEdge, A);
    if ((firstClasses.count > 0 || secondClasses.count > 0) && R - 17 <= x && x <= R - 4 &&
        B + 10 <= y && y <= B + 22)
      return done(kZoneClassMarker, A);
    if (L < x && x < R) return done(kZoneCell, A);
  }
  if (A >= 0 && A < cellCount && mode == PREVIEWMODE_KERNING) {
    const int L = cells[A].left, R = cells[A].right;
    // The kerning edge stands where the pair's kerning puts it, not at the cell's edge. With an
    // adjustment of -50 and a scale of 0.2 pixels per unit, E is -10 and the edge lies 10 pixels
    // inside the left glyph; right to left the same offset is mirrored from the cell's left side.
    const int E = RoundInt(cells[A].adjustment * map->scaleX);
    const int K = rightToLeft ? L - E : R + E;
    if (std::abs(x - K) <= 4) return done(kZoneRightEdge, A);
    if (A < cellCount - 1) {
      const int R2 = cells[A + 1].right;
      if (firstClasses.count > 0 && R - 17 <= x && x <= R - 4 && B + 10 <= y && y <= B + 22)
        return done(kZoneClassMarker, A);
      if (secondClasses.count > 0 && R2 - 17 <= x && x <= R2 - 4 && B + 10 <= y && y <= B + 22)
        return done(kZoneRightClassMarker, A);
      const int lo = std::min(cells[A + 1].left, cells[A + 1].right);
      const int hi = std::max(cells[A + 1].left, cells[A + 1].right);
      // The right glyph of the pair is tried before the general loop. Left to right it counts from
      // the left glyph's right side on, so in an overlap made by negative kerning the click falls
      // through to the loop, where the lower slot wins.
      if (!rightToLeft ? (R < x && x < R2) : (lo < x && x < hi)) return done(kZoneCell, A + 1);
    }
  }
  for (int i = 0; i < cellCount; ++i) {
    // Slots without a glyph are skipped, and the comparisons are strict, so a cell of zero width
    // cannot be hit here.
    if (cells[i].glyph >= 0 && cells[i].left < x && x < cells[i].right) {
      z = kZoneCell;
      index = i;
      break;
    }
  }
  return done(z, index);
}

QCursor WPREVIEW::CursorFor(int x, int y) {
  if (panning) return QCursor(Qt::ClosedHandCursor);
  if (mode == PREVIEWMODE_PREVIEW) return QCursor(Qt::ArrowCursor);
  int zone = kZoneNone;
  const int i = HitTest(x, y, &zone);
  if (i < 0 || zone == kZoneNone) return QCursor(Qt::ArrowCursor);
  if (mode == PREVIEWMODE_METRICS) {
    if (zone == kZoneLeftEdge || zone == kZoneRightEdge) return QCursor(Qt::SplitHCursor);
    // The same 3 pixel band around the baseline makes OnLButtonDown choose a vertical drag, so the
    // two tests must stay equal for the pointer to show what a press will do.
    if (zone == kZoneCell && i == active)
      return std::abs(y - Baseline()) > 3 ? QCursor(Qt::SizeHorCursor) : QCursor(Qt::SizeVerCursor);
    return QCursor(Qt::ArrowCursor);
  }
  if (zone == kZoneRightEdge) return QCursor(Qt::SplitHCursor);
  // With nothing selected, active is -1 and active + 1 is 0; the test i > 0 keeps slot 0 from
  // passing for the right glyph of a pair.
  if (zone == kZoneCell && i > 0 && i == active + 1) return QCursor(Qt::SizeHorCursor);
  return QCursor(Qt::ArrowCursor);
}

void WPREVIEW::SendStatus() {
  uint32 id = IDS_PREVIEW_STATUS;
  if (panning || mode == PREVIEWMODE_PREVIEW) {
    id = IDS_PREVIEW_STATUS;
  } else if (captured && dragKind != kDragNone) {
    // Indexed by dragKind, so the entries must follow the order of the kDrag values, with an
    // unused 0 for kDragNone.
    static const uint32 kinds[] = {0, IDS_DRAG_LEFT_STATUS, IDS_DRAG_RIGHT_STATUS,
                                   IDS_DRAG_KERNING_STATUS, IDS_DRAG_GLYPH_STATUS,
                                   IDS_DRAG_VERTICAL_STATUS};
    id = kinds[dragKind];
  } else if (mode == PREVIEWMODE_METRICS) {
    id = active >= 0 ? IDS_METRICS_STATUS : IDS_METRICS_IDLE_STATUS;
  } else {
    id = active >= 0 ? IDS_KERNING_STATUS : IDS_KERNING_IDLE_STATUS;
  }
  SendToMainWindow(UM_STATUSTEXT, id, 0);
}

// Sets just the flag that the handlers test. No grab is needed, as Qt keeps sending moves to the
// widget that was pressed while a button is held.
void WPREVIEW::SetCapture(bool on) { captured = on ? 1 : 0; }

// ---- Qt's events ----

void WPREVIEW::mousePressEvent(QMouseEvent* event) {
  const QPoint p = BufferPos(event->position());
  const uint32 flags = WPREVIEW::MouseFlags(event->buttons(), event->modifiers());
  if (event->button() == Qt::LeftButton) {
    leftDown_ = true;
    OnLButtonDown(flags, p.x(), p.y());
  } else if (event->button() == Qt::RightButton) {
    rightDown_ = true;
    OnRButtonDown(flags, p.x(), p.y());
  }
}

void WPREVIEW::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = BufferPos(event->position());
  setCursor(CursorFor(p.x(), p.y()));
  OnMouseMove(WPREVIEW::MouseFlags(event->buttons(), event->modifiers()), p.x(), p.y());
}

void WPREVIEW::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = BufferPos(event->position());
  if (event->button() == Qt::LeftButton) {
    leftDown_ = false;
    OnLButtonUp(WPREVIEW::MouseFlags(event->buttons(), event->modifiers()), p.x(), p.y());
  } else if (event->button() == Qt::RightButton) {
    rightDown_ = false;
  }
}

void WPREVIEW::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = BufferPos(event->position());
  if (event->button() == Qt::LeftButton) {
    // Qt sends a double click in place of the second press, so the held state is noted here too;
    // the release that follows clears it.
    leftDown_ = true;
    OnLButtonDblClk(WPREVIEW::MouseFlags(event->buttons(), event->modifiers()), p.x(), p.y());
  }
}

void WPREVIEW::keyPressEvent(QKeyEvent* event) {
  // Auto-repeat is ignored on press and release, so a held space bar stays down without a break
  // and OnLButtonDown can start panning at any moment.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) spaceDown_ = true;
  OnKeyDown(event->key(), event->text(), event->modifiers(), event->isAutoRepeat());
}

void WPREVIEW::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) spaceDown_ = false;
  OnKeyUp(event->key(), event->isAutoRepeat());
}

void WPREVIEW::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() == QContextMenuEvent::Mouse) return;  // the right button opened it
  // A menu asked for by other means than the mouse opens at the pointer, but not during a drag or
  // while the left button is held.
  if (captured || leftDown_) return;
  const QPoint p = mapFromGlobal(QCursor::pos());
  OpenContextMenu(p.x(), p.y());
}

// ---- mouse ----

void WPREVIEW::OnLButtonDown(uint32 flags, int x, int y) {
  if (captured) return;
  setCursor(CursorFor(x, y));
  setFocus(Qt::MouseFocusReason);
  // Panning is checked before the mode and the font, so it also works in preview mode. The start
  // point is kept in lastMouseX and lastMouseY, since OnMouseMove works with the distance from the
  // previous move.
  if (spaceDown_ && !(flags & (kMouseShift | kMouseControl))) {
    panning = 1;
    SetCapture(true);
    setCursor(QCursor(Qt::ClosedHandCursor));
    lastMouseX = x;
    lastMouseY = y;
    return;
  }
  if (mode == PREVIEWMODE_PREVIEW || !font) return;
  clickX = x;
  clickY = y;
  int zone = kZoneNone;
  int index = HitTest(x, y, &zone);
  dragOffsetX = dragOffsetY = 0;
  if (zone == kZoneNone) {
    if (active >= 0) Select(-1);
    return;
  }
  // On the second pass the glyph has just been selected, so its handles now lie under a pointer
  // that hit a plain cell before. The zone is turned back into a cell. In kerning mode the edge is
  // reported with the pair's left slot, and adding one names the right glyph, which is then
  // grabbed.
  if (flags & kRepeatClick) {
    if (zone == kZoneRightEdge) {
      zone = kZoneCell;
      index += 1;
    } else if (zone == kZoneLeftEdge || zone == kZoneClassMarker || zone == kZoneRightClassMarker) {
      zone = kZoneCell;
    }
  }
  if (zone == kZoneClassMarker || zone == kZoneRightClassMarker) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto addClass = [&](QMenu* m, int32 cls) {
      char name[256] = {};
      if (cls >= 0 && size_t(cls) < font->classes.size() && font->classes[size_t(cls)])
        GetClassName(name, sizeof name, font->classes[size_t(cls)].get());
      QAction* a = m->addAction(QString::fromLatin1(name));
      // The class index travels in the action's data as an offset from ID_PREVIEW_CLASS_FIRST. An
      // index without a class behind it still gets an entry, with an empty name.
      a->setData(ID_PREVIEW_CLASS_FIRST + cls);
    };
    if (zone == kZoneClassMarker && mode == PREVIEWMODE_METRICS) {
      if (secondClasses.count > 0) menu->addAction(QStringLiteral("Copy to composites"))->setData(ID_PREVIEW_COPY_TO_COMPOSITES);
      if (firstClasses.count > 0) {
        QMenu* sub = menu->addMenu(QStringLiteral("Copy to the class"));
        for (int i = 0; i < firstClasses.count; ++i) addClass(sub, firstClasses.items[i]);
      }
    } else {
      const EXARRAY<int32>& list = zone == kZoneClassMarker ? firstClasses : secondClasses;
      for (int i = 0; i < list.count; ++i) addClass(menu, list.items[i]);
    }
    // One connection on the top menu also serves the submenu, because QMenu passes a submenu's
    // triggered signal up to its parent. The menu is shown with popup, which returns at once, so
    // the command runs after this handler has ended.
    QObject::connect(menu, &QMenu::triggered, this, [this](QAction* a) {
      const int id = a->data().toInt();
      if (id > 0) CommandRegistry::Instance().DispatchSafely(id, this);
    });
    menu->popup(mapToGlobal(WidgetRect(QRect(x, y, 1, 1)).topLeft()));
    return;
  }
  if (zone == kZoneTable) {
    Select(index);
    // In kerning mode the first column belongs to no pair as a right glyph, so HitTest returns -1
    // for it; the Select above has then cleared the selection and there is nothing to edit.
    if (index < 0) return;
    if (flags & kMouseControl) {
      SendToFrame(UM_FOCUSFIELD, WParam(mode), active);
      return;
    }
    if (!Expanded() || mode == PREVIEWMODE_PREVIEW) return;
    // HitTest returned the pair's left slot, so in kerning mode one is added to get back to the
    // column that was clicked. The row follows from y: a click at y = 45 lies in 42 to 55 and
    // edits the right sidebearing of that column.
    const int c = mode == PREVIEWMODE_KERNING ? index + 1 : index;
    if (c < 0 || c >= cellCount) return;
    int q = 0;
    if (16 <= y && y <= 27)
      q = QUANTITY_ADVANCE;
    else if (28 <= y && y <= 41)
      q = QUANTITY_LEFT;
    else if (42 <= y && y <= 55)
      q = QUANTITY_RIGHT;
    else if (mode == PREVIEWMODE_KERNING && 56 <= y && y <= 69 && index >= 0)
      q = QUANTITY_KERNING;
    if (q == 0) return;
    // A sidebearing that was not measured has no value to start from, so the editor stays closed;
    // the advance of the same column can still be edited.
    if ((q == QUANTITY_LEFT && cells[c].lsb == kNotMeasured) ||
        (q == QUANTITY_RIGHT && cells[c].rsb == kNotMeasured))
      return;
    OpenEditor(q);
    return;
  }
  if (index < 0) return;
  if (mode == PREVIEWMODE_METRICS) {
    if (zone == kZoneLeftEdge) {
      SetCapture(true);
      dragKind = kDragLeftEdge;
      dragSnapshot = cells[active];
    } else if (zone == kZoneRightEdge) {
      SetCapture(true);
      dragKind = kDragRightEdge;
      dragSnapshot = cells[active];
    } else if (zone == kZoneCell && index == active && cells[active].lsb != kNotMeasured) {
      SetCapture(true);
      // Shift or a press within 3 pixels of the baseline moves the glyph vertically, any other
      // press horizontally. The kind is fixed here and does not change when Shift is released
      // during the drag.
      dragKind = ((flags & kMouseShift) || std::abs(y - Baseline()) <= 3) ? kDragVertical : kDragGlyph;
      dragSnapshot = cells[active];
      // The horizontal offset is relative to the cell's left side, while the vertical one is the
      // press position itself, because OnMouseMove needs just the distance travelled in y.
      grabOffsetX = int16(x - dragSnapshot.left);
      grabOffsetY = int16(y);
    } else if (zone == kZoneCell) {
      const int before = map->originX;
      Select(index);
      if (flags & kMouseControl) {
        // A changed origin means that Select scrolled the line, so the pointer may no longer be
        // over the glyph and no drag is started. Otherwise the click is run again to grab the
        // glyph it selected; kRepeatClick stops a third pass.
        SendToFrame(UM_FOCUSFIELD, WParam(mode), active);
      } else if (before == map->originX && !(flags & kRepeatClick) &&
                 cells[index].lsb != kNotMeasured) {
        OnLButtonDown(flags | kRepeatClick, x, y);
      }
    }
    SendStatus();
    return;
  }
  // Kerning mode.
  grabOffsetX = grabOffsetY = 0;
  // The right glyph can be grabbed anywhere. Its distance from the kerning edge is kept so that
  // the edge does not jump to the pointer on the first move; a press on the edge itself leaves the
  // offset at 0.
  if (zone == kZoneCell && index > 0 && index == active + 1) {
    const int E = RoundInt(cells[active].adjustment * map->scaleX);
    const int K = rightToLeft ? cells[active].left - E : cells[active].right + E;
    grabOffsetX = int16(x - K);
    zone = kZoneRightEdge;
  }
  if (zone == kZoneRightEdge) {
    SetCapture(true);
    dragKind = kDragKerning;
    dragSnapshot = cells[active];
  } else if (zone == kZoneCell && index > 0) {
    const int before = map->originX;
    // Selecting a glyph in kerning mode means selecting the pair it ends, so active becomes the
    // slot before it. Slot 0 ends no pair and is left out by the test above.
    Select(index - 1);
    if (flags & kMouseControl)
      SendToFrame(UM_FOCUSFIELD, WParam(mode), active);
    else if (before == map->originX && !(flags & kRepeatClick))
      OnLButtonDown(flags | kRepeatClick, x, y);
  }
  SendStatus();
}

void WPREVIEW::EndDragImage() {
  excluded = -1;
  FreeDragImage();
}

void WPREVIEW::OnMouseMove(uint32 flags, int x, int y) {
  SendStatus();
  if (!captured) return;
  if (panning) {
    const int dx = x - lastMouseX, dy = y - lastMouseY;
    if (hshown_) {
      // The bar moves against the pointer so that the line follows the hand. The position is
      // clamped to the bar's range, and the last mouse point is updated even when the limit is
      // reached, so turning back moves the line at once.
      const int np = std::clamp(hpos_ - dx, hmin_, hmax_);
      if (np != hpos_) ScrollTo(hpos_, np);
    }
    if (vshown_) {
      const int np = std::clamp(vpos_ - dy, vmin_, vmax_);
      map->originY += vpos_ - np;
      vpos_ = np;
      // setValue emits valueChanged before it returns. The flag marks that change as the view's
      // own, because the origin has already been moved here.
      inBarUpdate_ = true;
      vbar_->setValue(np);
      inBarUpdate_ = false;
      Invalidate();
    }
    lastMouseX = x;
    lastMouseY = y;
    return;
  }
  if (active < 0 || active >= cellCount) return;
  GLYPHPOSITION& cell = cells[active];
  switch (dragKind) {
    case kDragLeftEdge: {
      // The handles are drawn once with the old cell to erase them and once with the new one to
      // show them. Each change to the cell must stay between these two calls, or the old lines
      // remain on the screen.
      DrawMetricsHandlesNow(kHandleLeft);
      cell.left = x;
      // The difference is taken from the snapshot, not from the last move, so rounding does not
      // add up. At 0.5 pixels per unit, pulling the edge from 100 to 90 adds 20 units to both the
      // left sidebearing and the advance.
      const int delta = map->ToGlyphX(dragSnapshot.left) - map->ToGlyphX(x);
      if (dragSnapshot.lsb != kNotMeasured) cell.lsb = dragSnapshot.lsb + delta;
      cell.advance = dragSnapshot.advance + delta;
      DrawMetricsHandlesNow(kHandleLeft);
      SendToFrame(UM_PREVIEWUPDATE, PREVIEWUPDATE_LEFT);
      break;
    }
    case kDragRightEdge: {
      DrawMetricsHandlesNow(kHandleRight);
      cell.right = x;
      const int width = map->ToGlyphX(x) - map->ToGlyphX(cell.left);
      // Each move adds the change against the previous width, which sums to the change against the
      // first one: from advance 500 and sidebearing 40, a width of 520 gives 60, and going back to
      // 510 gives 50. The sidebearing must be changed before the advance is overwritten.
      if (cell.rsb != kNotMeasured) cell.rsb += width - cell.advance;
      cell.advance = width;
      DrawMetricsHandlesNow(kHandleRight);
      SendToFrame(UM_PREVIEWUPDATE, PREVIEWUPDATE_RIGHT);
      break;
    }
    case kDragGlyph:
    case kDragVertical: {
      if (clickX != -200) {
        // Moves of up to 3 pixels in both directions count as a click. Beyond that clickX becomes
        // -200, which OnLButtonUp reads as a drag that really started; the next press replaces it
        // with a real coordinate.
        if (std::abs(x - clickX) <= 3 && std::abs(y - clickY) <= 3) return;
        clickX = -200;
        excluded = active;
        Invalidate();
        // The line must be repainted without the glyph before the image is drawn over it. That
        // first drawing is needed because the step below begins by drawing the image again to
        // erase it.
        UpdateWindow();
        MakeDragImage(active);
        DrawDragImageNow(active);
      }
      DrawDragImageNow(active);
      if (dragKind == kDragGlyph) {
        // The step is the part of the total offset not yet applied. With x = 130, a grab offset of
        // 20, a snapshot left of 100 and nothing applied so far, it is 10 pixels, or 20 units at a
        // scale of 0.5.
        const int step = x - grabOffsetX - dragSnapshot.left - dragOffsetX;
        dragOffsetX += step;
        const int u = RoundInt(step / map->scaleX);
        // With the right button also held the advance and the right edge move along and the right
        // sidebearing stays. Without it the glyph slides inside a fixed advance, so 20 units go
        // onto the left sidebearing and come off the right one.
        if (flags & kMouseRight) {
          DrawMetricsHandlesNow(kHandleLeft | kHandleRight | kHandleNoLeftLines);
          if (cell.lsb != kNotMeasured) cell.lsb += u;
          cell.advance += u;
          cell.right += step;
          DrawMetricsHandlesNow(kHandleLeft | kHandleRight | kHandleNoLeftLines);
        } else {
          DrawMetricsHandlesNow(kHandleLeft | kHandleRight | kHandleNoLeftLines | kHandleNoRightLines);
          if (cell.lsb != kNotMeasured) cell.lsb += u;
          if (cell.rsb != kNotMeasured) cell.rsb -= u;
          DrawMetricsHandlesNow(kHandleLeft | kHandleRight | kHandleNoLeftLines | kHandleNoRightLines);
        }
        SendToFrame(UM_PREVIEWUPDATE, PREVIEWUPDATE_LEFT | PREVIEWUPDATE_RIGHT);
      } else {
        // A vertical drag keeps just the pixel offset; it is turned into font units once, at
        // button release.
        dragOffsetY = y - grabOffsetY;
      }
      DrawDragImageNow(active);
      break;
    }
    case kDragKerning: {
      if (active >= cellCount - 1) return;
      if (clickX != -200) {
        if (std::abs(x - clickX) <= 3 && std::abs(y - clickY) <= 3) return;
        clickX = -200;
        excluded = active + 1;
        Invalidate();
        UpdateWindow();
        MakeDragImage(active + 1);
        DrawDragImageNow(active + 1);
      }
      DrawKerningHandlesNow(0);
      DrawDragImageNow(active + 1);
      GLYPHPOSITION& right = cells[active + 1];
      const int xp = x - grabOffsetX;
      int kern;
      if (!rightToLeft) {
        const int w = right.right - right.left;
        right.left = xp;
        right.right = xp + w;
        // The kerning is the gap between the two facing edges, taken afresh from their positions
        // on each move: with the left glyph ending at 200 and the right one starting at 190, a
        // scale of 0.5 gives -20. Right to left the right glyph's right edge faces the left
        // glyph's left edge, so the terms are exchanged.
        kern = map->ToGlyphX(xp) - map->ToGlyphX(cell.right);
      } else {
        const int w = right.right - right.left;
        right.right = xp;
        right.left = xp - w;
        kern = map->ToGlyphX(cell.left) - map->ToGlyphX(xp);
      }
      cell.adjustment = kern;
      slots[active].xAdvance = kern;
      DrawDragImageNow(active + 1);
      DrawKerningHandlesNow(0);
      SendToFrame(UM_PREVIEWUPDATE, PREVIEWUPDATE_KERNING);
      break;
    }
    default: break;
  }
}

void WPREVIEW::DrawDragImageNow(int slot) {
  // Without an image nothing is drawn, so callers need no test of their own. The drawing goes
  // straight to the window, outside a paint event, and a second call with the same offsets removes
  // it.
  if (!dragImage) return;
  CANVAS c;
  c.AttachWindow(this);
  DrawDragImage(&c, slot);
  c.ReleaseWindow();
}

void WPREVIEW::SetAdvance(GLYPH* g, int value, bool all) {
  // At least one master is handled, even when Masters() gives 0. Without all, just the master
  // being edited is written.
  const int n = std::max(1, g->Masters());
  for (int m = 0; m < n; ++m)
    if (all || m == master) AdvanceX(g, m) = int16(value);
}

void WPREVIEW::AddAdvance(GLYPH* g, int delta, bool all) {
  const int n = std::max(1, g->Masters());
  for (int m = 0; m < n; ++m)
    if (all || m == master) AdvanceX(g, m) = int16(AdvanceX(g, m) + delta);
}

void WPREVIEW::AnnounceChanged(const EXARRAY<int32>& changed, int32 glyph) {
  for (int i = 0; i < changed.count; ++i)
    if (changed.items[i] != glyph) SendToMainWindow(UM_FONTCHANGED, WParam(changed.items[i]), PtrParam(font));
}

void WPREVIEW::OnLButtonUp(uint32 flags, int x, int y) {
  (void)x;
  (void)y;
  if (panning) {
    panning = 0;
    SetCapture(false);
    Invalidate();
    return;
  }
  const bool wasCaptured = captured;
  // Capture ends before anything is sent, so code reached through the messages below does not find
  // a drag in progress.
  SetCapture(false);
  GLYPH* g = ActiveGlyph();
  const int kind = dragKind;
  const bool started = clickX == -200;
  auto finish = [this](bool remeasure) {
    EndDragImage();
    dragKind = kDragNone;
    dragOffsetX = dragOffsetY = 0;
    if (!remeasure) return;
    MeasureLine();
    UpdateScrollBars(0, 0);
    Invalidate();
  };
  // A drag cancelled with the right button has already lost its capture, so the release ends here
  // without writing to the font.
  if (!wasCaptured || !g || kind == kDragNone) {
    finish(kind == kDragGlyph || kind == kDragVertical || kind == kDragKerning);
    return;
  }
  const bool all = flags & kMouseAlt;
  const int32 gi = cells[active].glyph;
  const int m = master;
  const int masters = std::max(1, g->Masters());
  auto advanceDiffers = [&](int value) {
    for (int k = 0; k < masters; ++k)
      if ((all || k == m) && AdvanceX(g, k) != value) return true;
    return false;
  };
  // Each kind writes only when the glyph changes: a press and release
  // that moved nothing takes no undo step and keeps the TrueType data.
  EXARRAY<int32> changed;
  switch (kind) {
    case kDragLeftEdge:
    case kDragGlyph: {
      if (kind == kDragGlyph && !started) break;
      // Pulling the left edge leftward gives a positive delta: the outline shifts right by it and
      // the advance grows by the same amount, which leaves the right sidebearing as it was. A
      // glyph drag takes its delta from the left sidebearing instead.
      const int delta = kind == kDragLeftEdge
                            ? map->ToGlyphX(dragSnapshot.left) - map->ToGlyphX(cells[active].left)
                            : cells[active].lsb - dragSnapshot.lsb;
      const int width = cells[active].advance;
      if (delta == 0 && (kind == kDragLeftEdge || !advanceDiffers(width))) break;
      SendToMainWindow(UM_GLYPHCHANGING, WParam(gi), 0);
      EndDragImage();
      g->DropTTData();
      const SPOINT offset = SPOINT(int16(delta), 0);
      {
        // The inner braces end this object's life right after Shift. The advance is written later
        // through AdvanceX, which chooses its field by the glyph's swapped state.
        SWAP_BACK real(g);
        Shift(g, all ? -1 : m, &offset, 0, font->glyphs.get(), &changed);
      }
      AnnounceChanged(changed, gi);
      // With Alt an edge drag adds the same delta to each master and keeps their differences,
      // whereas a glyph drag writes one common width into all of them.
      if (kind == kDragLeftEdge)
        AddAdvance(g, delta, all);
      else
        SetAdvance(g, width, all);
      SendToMainWindow(UM_FONTCHANGED, WParam(gi), PtrParam(font));
      break;
    }
    case kDragRightEdge: {
      if (!advanceDiffers(cells[active].advance)) break;
      SendToMainWindow(UM_GLYPHCHANGING, WParam(gi), 0);
      g->DropTTData();
      SetAdvance(g, cells[active].advance, all);
      SendToMainWindow(UM_FONTCHANGED, WParam(gi), PtrParam(font));
      break;
    }
    case kDragVertical: {
      if (!started) break;
      // The vertical scale is negative, so a drag upward gives a positive shift: -10 pixels at a
      // scale of -0.5 are 20 units.
      const int dy = RoundInt(dragOffsetY / map->scaleY);
      if (dy == 0) break;
      SendToMainWindow(UM_GLYPHCHANGING, WParam(gi), 0);
      EndDragImage();
      const SPOINT offset = SPOINT(0, int16(dy));
      {
        SWAP_BACK real(g);
        Shift(g, all ? -1 : m, &offset, 0, font->glyphs.get(), &changed);
      }
      AnnounceChanged(changed, gi);
      SendToMainWindow(UM_FONTCHANGED, WParam(gi), PtrParam(font));
      break;
    }
    case kDragKerning: {
      if (!started || active >= cellCount - 1) break;
      const int32 right = cells[active + 1].glyph;
      const int value = cells[active].adjustment;
      const int p = g->FindKernPair(right);
      bool differs = false;
      for (int k = 0; k < masters; ++k) {
        if (!all && k != m) continue;
        // Kerning values lie in one flat list, a row of width values per pair: pair 2, master 1 at
        // width 4 is item 9. A missing pair or a master beyond the row counts as 0, so dragging an
        // unkerned pair back to 0 creates nothing.
        const int old = p >= 0 && k < g->kernValues->width
                            ? g->kernValues->items[size_t(p) * g->kernValues->width + k]
                            : 0;
        if (old != value) differs = true;
      }
      if (!differs) break;
      SendToMainWindow(UM_GLYPHCHANGING, WParam(gi), 0);
      if (all) {
        for (int k = 0; k < masters; ++k) g->SetKerning(right, value, k, 0, 1);
      } else {
        g->SetKerning(right, value, m, 0, 1);
      }
      // The index holds positions in the glyphs' pair lists, which SetKerning may have changed. It
      // is emptied before the message goes out, so that a layout started by it looks the pairs up
      // again.
      ClearKernIndex();
      EndDragImage();
      SendToMainWindow(UM_FONTCHANGED, WParam(gi), PtrParam(font));
      SendToFrame(UM_PREVIEWUPDATE, PREVIEWUPDATE_PAIRCOUNT);
      break;
    }
    default: break;
  }
  // A kerning drag is the one kind that also wrote into the slots, so the line is laid out again
  // before it is measured; for the others measuring the cells is enough.
  if (kind == kDragKerning) Relayout();
  finish(true);
  SendToFrame(UM_PREVIEWUPDATE, mode == PREVIEWMODE_KERNING ? PREVIEWUPDATE_KERNING
                                                            : PREVIEWUPDATE_LEFT | PREVIEWUPDATE_RIGHT);
}

void WPREVIEW::OnRButtonDown(uint32 flags, int x, int y) {
  (void)flags;
  setFocus(Qt::MouseFocusReason);
  // A right press cancels kerning and edge drags. It leaves glyph drags and panning alone, since
  // in a horizontal glyph drag the held right button makes the advance follow.
  if (captured) {
    if (dragKind == kDragKerning) {
      SetCapture(false);
      EndDragImage();
      dragKind = kDragNone;
      SendToFrame(UM_RESETPAIRKERNING, 0, 0);
      Relayout();
      MeasureLine();
      Invalidate();
    } else if (dragKind == kDragLeftEdge || dragKind == kDragRightEdge) {
      SetCapture(false);
      dragKind = kDragNone;
      // An edge drag has changed just the measured cell so far, so measuring again from the
      // untouched glyph takes it back.
      MeasureLine();
      Invalidate();
    }
    return;
  }
  OpenContextMenu(x, y);
}

void WPREVIEW::OpenContextMenu(int x, int y) {
  const int id = mode == PREVIEWMODE_PREVIEW   ? IDR_PREVIEW_WINDOW_MENU
                 : mode == PREVIEWMODE_METRICS ? IDR_METRICS_EDITOR_MENU
                                               : IDR_KERNING_EDITOR_MENU;
  const QPoint global = mapToGlobal(WidgetRect(QRect(x, y, 1, 1)).topLeft());
  TrackContextMenu(id, 0, global.x(), global.y(), MACRO_METRICS, parentWidget());
}

void WPREVIEW::OnLButtonDblClk(uint32 flags, int x, int y) {
  (void)flags;
  if (!font || !(g_options ? g_options->ChartDoubleClick : 1)) return;
  int zone = kZoneNone;
  const int i = HitTest(x, y, &zone);
  if (zone == kZoneCell && i >= 0 && i < cellCount)
    SendToFrame(UM_OPENGLYPH, WParam(cells[i].glyph), 0);
}

// ---- keys ----

void WPREVIEW::OnKeyDown(int key, const QString& typed, Qt::KeyboardModifiers mods, bool autoRepeat) {
  (void)autoRepeat;
  if (!font) return;
  const int step = (mods & Qt::ShiftModifier) ? 10 : 1;
  // The last slot that can be selected. In kerning mode active is the left slot of a pair, so the
  // final slot is excluded: of 5 cells, metrics mode reaches 4 and kerning mode 3.
  const int h = mode == PREVIEWMODE_KERNING ? cellCount - 2 : cellCount - 1;
  const bool ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
  const bool editing = mode != PREVIEWMODE_PREVIEW && active >= 0;
  auto nudge = [&](int dx, int dy) {
    if (!editing || !ActiveGlyph()) return;
    // A kerning nudge without a horizontal step changes nothing.
    if (mode == PREVIEWMODE_KERNING && (dx == 0 || active >= cellCount - 1)) return;
    const int32 gi = cells[active].glyph;
    // Auto-repeat calls this again and again while an arrow key is held, yet the undo step is
    // taken on the first call alone. OnKeyUp clears keyEdit at a real key release, of whichever
    // key, and the next nudge opens a new step.
    if (!keyEdit) {
      SendToMainWindow(UM_GLYPHCHANGING, WParam(gi), 0);
      keyEdit = 1;
    }
    NudgeSelected(dx, dy, ctrl, alt);
    SendToMainWindow(UM_FONTCHANGED, WParam(gi), PtrParam(font));
  };
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (active >= 0 && active < cellCount) SendToFrame(UM_OPENGLYPH, WParam(cells[active].glyph), 0);
      return;
    case Qt::Key_Space: return;
    case Qt::Key_PageUp:
      if (active < 0)
        Select(h);
      else if (active > 0)
        Select(active - 1);
      return;
    case Qt::Key_PageDown:
      if (active < 0)
        Select(0);
      else if (active < h)
        Select(active + 1);
      return;
    case Qt::Key_Home: Select(0); return;
    case Qt::Key_End: Select(h); return;
    case Qt::Key_Left: nudge(-step, 0); return;
    case Qt::Key_Right: nudge(step, 0); return;
    case Qt::Key_Up:
      if (ctrl) nudge(0, step);
      return;
    case Qt::Key_Down:
      if (ctrl) nudge(0, -step);
      return;
    case Qt::Key_Insert:
      if (active >= 0) ReplaceByNext();
      return;
    case Qt::Key_Delete:
      if (active >= 0) ReplaceByPrevious();
      return;
    default: break;
  }
  // Keys without text and characters that need two UTF-16 units fail the length test; control
  // characters and the space are dropped below.
  if (active < 0 || typed.size() != 1 || ctrl) return;
  const char16_t ch = typed.at(0).unicode();
  if (ch <= 32) return;
  const uint32 now = tickCount ? tickCount() : uint32(QDateTime::currentMSecsSinceEpoch());
  // The unsigned difference stays right when the millisecond clock wraps round: a time of
  // 0xFFFFFFF0 followed by 5 gives 21. A pause of more than a second starts a new text.
  if (!typeAheadText.empty() && now - typeAheadTime <= kTypeAheadMs) {
    // A full text drops its oldest characters.
    if (typeAheadText.size() >= size_t(kTypeAheadLimit))
      typeAheadText.erase(0, typeAheadText.size() - kTypeAheadLimit + 1);
    typeAheadText.push_back(char(ch & 0xFF));
  } else {
    typeAheadText.assign(1, char(ch & 0xFF));
  }
  typeAheadTime = now;
  // The text keeps just the low byte of a character, so a first character above 255 is looked up
  // by its full code here.
  if (ch > 255 && typeAheadText.size() == 1) {
    ReplaceByCode(ch);
    return;
  }
  ReplaceByTyping();
}

void WPREVIEW::OnKeyUp(int key, bool autoRepeat) {
  (void)key;
  if (!autoRepeat) keyEdit = 0;
}

void WPREVIEW::NudgeSelected(int dx, int dy, bool ctrl, bool alt) {
  GLYPH* g = ActiveGlyph();
  if (!g) return;
  if (mode == PREVIEWMODE_METRICS) {
    EXARRAY<int32> changed;
    // The caller must have sent UM_GLYPHCHANGING, because the glyph is changed from here on.
    g->DropTTData();
    // For a step of 10 to the right, a plain arrow moves the outline in a fixed advance (left +10,
    // right -10). Ctrl also widens the advance, so the right sidebearing stays. Alt leaves the
    // outline alone and adds the 10 to the advance.
    if (!alt) {
      const SPOINT offset = SPOINT(int16(dx), int16(dy));
      SWAP_BACK real(g);
      Shift(g, master, &offset, 0, font->glyphs.get(), &changed);
    }
    AnnounceChanged(changed, cells[active].glyph);
    if (ctrl || alt) AddAdvance(g, dx, false);
    MeasureLine();
    UpdateScrollBars(0, 0);
    Invalidate();
    SendToFrame(UM_PREVIEWUPDATE, PREVIEWUPDATE_LEFT | PREVIEWUPDATE_RIGHT);
  } else if (mode == PREVIEWMODE_KERNING && active < cellCount - 1) {
    // The new value starts from the adjustment shown for the pair and is stored in the cell, the
    // slot and the font alike; just the edited master is written.
    const int value = cells[active].adjustment + dx;
    cells[active].adjustment = value;
    slots[active].xAdvance = value;
    g->SetKerning(cells[active + 1].glyph, value, master, 0, 1);
    ClearKernIndex();
    MeasureLine();
    UpdateScrollBars(0, 0);
    Invalidate();
    SendToFrame(UM_PREVIEWUPDATE, PREVIEWUPDATE_KERNING);
  }
}

// ---- replacing glyphs ----

void WPREVIEW::ReplaceByNext() {
  // In kerning mode the right glyph of the selected pair is the one replaced, hence the slot after
  // active.
  const int p = mode == PREVIEWMODE_KERNING ? active + 1 : active;
  if (!font || p < 0 || p >= cellCount) return;
  int32 position = 0;
  ReplaceGlyph(font->NextGlyph(cells[p].glyph, 1, &position));
}

void WPREVIEW::ReplaceByPrevious() {
  const int p = mode == PREVIEWMODE_KERNING ? active + 1 : active;
  if (!font || p < 0 || p >= cellCount) return;
  int32 position = 0;
  ReplaceGlyph(font->PrevGlyph(cells[p].glyph, 1, &position));
}

void WPREVIEW::ReplaceByCode(int code) {
  if (!font) return;
  ReplaceGlyph(font->GlyphOfCode(code));
}

void WPREVIEW::ReplaceByTyping() {
  if (!font || typeAheadText.empty()) return;
  // A single character is taken as a code, so "A" asks for the glyph of code 65. From two
  // characters on the text is compared with the beginnings of glyph names.
  if (typeAheadText.size() == 1) {
    ReplaceByCode(uint8(typeAheadText[0]));
    return;
  }
  int32 found = -1;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    const char* name = g ? g->GetName() : nullptr;
    if (!name) continue;
    if (std::strncmp(name, typeAheadText.c_str(), typeAheadText.size()) != 0) continue;
    // The search goes on after a partial match, so the last name with this beginning wins: "on"
    // ends at "onehalf" if that follows "one" in the font, while typing "one" stops at the exact
    // name.
    found = i;
    if (name[typeAheadText.size()] == 0) break;  // an exact name wins at once
  }
  if (found >= 0) {
    ReplaceGlyph(found);
    return;
  }
  // When no name begins with the text, the last character starts a new one: after "xq" without a
  // match, "q" is looked up by code and the next key extends "q".
  typeAheadText.erase(0, typeAheadText.size() - 1);
  ReplaceByCode(uint8(typeAheadText[0]));
}

// ---- the context menus ----

void RegisterLineViewMenus() {
  constexpr int kEnd = -1;
  // The tables are static because the functions registered below capture nothing and refer to them
  // when a menu is built, which may be after this function has returned. Each table holds as many
  // kEnd entries as headings, those with id 0 and a text; a new heading needs its own.
  static const MenuItem kPreview[] = {
      {0, "Preview"},       {ID_PREVIEW_MODE_METRICS, "Edit &Metrics"},
      {ID_PREVIEW_MODE_KERNING, "Edit &Kerning"}, {0, nullptr}, {0, "Macro"}, {kEnd, nullptr},
      {kEnd, nullptr}};
  static const MenuItem kMetrics[] = {
      {0, "Metrics"},        {ID_PREVIEW_MODE_PREVIEW, "&Preview"},
      {ID_PREVIEW_MODE_KERNING, "Edit &Kerning"}, {0, nullptr},
      {ID_METRICS_AUTO, "&Auto Metrics"}, {0, nullptr},
      {ID_GLYPH_SHOW_FONT_WINDOW, "Open &Font Window"}, {0, nullptr}, {0, "Macro"}, {kEnd, nullptr},
      {kEnd, nullptr}};
  static const MenuItem kKerning[] = {
      {0, "Kerning"},        {ID_PREVIEW_MODE_PREVIEW, "&Preview"},
      {ID_PREVIEW_MODE_METRICS, "Edit &Metrics"}, {0, nullptr},
      {ID_METRICS_AUTO, "&Auto Kerning"}, {ID_METRICS_RESET_KERNING, "&Reset Kerning"},
      {ID_METRICS_KERNING_DIALOG, "Edit &Kerning..."}, {0, nullptr},
      {ID_GLYPH_SHOW_FONT_WINDOW, "Open &Font Window"}, {0, nullptr}, {0, "Macro"}, {kEnd, nullptr},
      {kEnd, nullptr}};
  RegisterMenuResource(IDR_PREVIEW_WINDOW_MENU, [](QMenu* m) { BuildMenu(m, kPreview, std::size(kPreview)); });
  RegisterMenuResource(IDR_METRICS_EDITOR_MENU, [](QMenu* m) { BuildMenu(m, kMetrics, std::size(kMetrics)); });
  RegisterMenuResource(IDR_KERNING_EDITOR_MENU, [](QMenu* m) { BuildMenu(m, kKerning, std::size(kKerning)); });
}
