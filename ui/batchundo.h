// The one undo step of a batch run (automatic spacing or kerning of a line,
// class kerning expansion, the metrics assistance): a snapshot of every
// glyph the run changed, offered as the next Undo of the window that ran it
// for as long as nothing else changed the font.
#pragma once

#include <memory>
#include <vector>

#include "model/base.h"

class FONT;
class GLYPHSET_SNAPSHOT;
class QWidget;

// The font's pending batch step becomes the snapshot, taken by the window
// (an earlier step of the font is dropped). An empty snapshot drops it.
void PushBatchUndo(const FONT* font, std::unique_ptr<GLYPHSET_SNAPSHOT> snapshot,
                   const QWidget* owner);
// Whether the font has a pending step of that window (null: of any).
bool HasBatchUndo(const FONT* font, const QWidget* owner = nullptr);
// Puts the step's glyphs back and drops the step; the restored glyph
// indices go to restored. False when the window has no pending step.
bool UndoBatch(FONT* font, const QWidget* owner, std::vector<int32>* restored);
// Any other change of the font makes its pending step stale (the main
// frame calls it for every UM_GLYPHCHANGING).
void DropBatchUndo(const FONT* font);
