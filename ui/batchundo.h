// One undo step for a batch run over many glyphs (class kerning expansion,
// the Metrics Assistance, the metrics window's runs over a line): the run
// fills a GLYPHSET_SNAPSHOT with the glyphs before it changed them and hands
// it here; the next Undo of the window that was active then puts every glyph
// back at once. The main frame asks for it ahead of the window's own Undo.
//
// A later change of the font (a glyph about to change, the font closed or
// its glyphs renumbered or counted anew) drops the step: it no longer
// describes the font.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "actions/classsettings.h"

class FONT;

class BATCHUNDO {
 public:
  static BATCHUNDO& Instance();

  // The run's step for the font, taken by the next Undo of the window (the
  // active document window when null). An empty snapshot changes nothing.
  void Push(FONT* font, std::unique_ptr<GLYPHSET_SNAPSHOT> snapshot, QWidget* window = nullptr);
  // Whether the step is waiting for this window's Undo.
  bool Pending(const QWidget* window) const;
  const FONT* Font() const { return font_; }
  // Puts the glyphs back and forgets the step; the font it restored (null
  // when none was waiting for the window).
  FONT* Undo(const QWidget* window);
  // Forgets the step when it belongs to the font (any font when null).
  void Drop(const FONT* font = nullptr);

 private:
  FONT* font_ = nullptr;
  int32 glyphCount_ = 0;
  QPointer<QWidget> window_;
  std::unique_ptr<GLYPHSET_SNAPSHOT> snapshot_;
};
