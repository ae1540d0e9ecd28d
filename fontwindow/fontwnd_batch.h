// What the font window's many-glyph commands share: the 64-glyph rule for
// undo snapshots and change notices, and the per-glyph operation type of
// the batch engine (FCHART::ApplyToSelection, fontwnd_batch.cpp).
//
// The rule: while at most kSnapshotLimit glyphs change, each gets an undo
// snapshot; above, none gets one and the undo store forgets the glyph's
// older snapshots (they would restore a state the other glyphs no longer
// match). While fewer than kSnapshotLimit glyphs change, each is announced;
// from kSnapshotLimit on one whole-font notice follows the walk.
#pragma once

#include "model/base.h"

class FONT;
class GLYPH;

constexpr int kSnapshotLimit = 64;

// With the test flag set: non-zero when the glyph qualifies, nothing
// changed. With it clear: performs the change and returns 1.
using BatchOperation = int (*)(int master, GLYPH* glyph, FONT* font, int test, void* data);

// Records the glyph as it is for Undo (through the main frame when the
// font is the current one) and marks the font modified.
void TakeGlyphSnapshot(FONT* font, int32 glyph);
// Before a glyph of a command over `targets` glyphs changes.
void BeforeManyGlyphChange(FONT* font, int32 glyph, int targets);
// After it changed: its own notice while targets < kSnapshotLimit.
void AfterManyGlyphChange(FONT* font, int32 glyph, int targets);
// After the walk: the whole-font notice from kSnapshotLimit targets on.
void AfterManyGlyphWalk(FONT* font, int targets);
