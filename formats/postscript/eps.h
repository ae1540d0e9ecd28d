// Glyph drawings exchanged with illustration programs as EPS: one master of
// an outline written as a small Illustrator-style EPS drawing (WriteEPS),
// and the path-drawing subset of EPS and AI files read back into an outline
// (ReadEPS) and placed into a glyph at the font's size
// (ImportEPSIntoGlyph). EPSOpen, the glyph window's Import from EPS, sits
// on ImportEPSIntoGlyph with its file dialog (glyphwindow/).
//
// Work budget of the reader: one pass over the tokens of its input (the
// token stream's own bound, psstream.h); at most 100 numbers are kept on the
// operand stack and every path operator adds at most one node, so the
// outline grows linearly with the input. A point whose scaled coordinates
// leave the 16-bit range of the outline ends the import with no result.
#pragma once

#include <memory>
#include <streambuf>

#include "model/base.h"

class CONTOUR;
class FONT;
class GLYPH;
class MessageTarget;

// Writes master `master` of the outline as EPS text, scaled by 1000 / upm
// (400 / (upm x 0.7) with the option "EditScaleEPS"). 1 when the text was
// written and the stream is still good; 0 for a missing or empty outline or
// a stream that failed.
int WriteEPS(std::streambuf* out, const CONTOUR* contour, int master, int32 upm);

// Reads the drawing of an EPS or AI text into a new outline of `masters`
// masters (only master 0 receives coordinates), in file units times the
// precision multiplier (EPSPrecision). Null when the text is not a drawing
// of the accepted form.
std::unique_ptr<CONTOUR> ReadEPS(std::streambuf* in, int masters);
// The same for a file (null when it cannot be opened).
std::unique_ptr<CONTOUR> ReadEPSFile(const char* path, int masters);
// The precision multiplier of the last drawing read: 10 for a bounding box
// whose larger side is at most 3000 units, else 30000 divided by that side,
// and at least 1.
int EPSPrecision();

// The scale from the units of a drawing read at the given precision to a
// font of upm units per em: upm x 0.001 / precision (upm x 0.00175 /
// precision with the option "EditScaleEPS").
double EPSImportScale(int32 upm, int precision);

// Adds the drawing of the file to the target (null: the glyph at the index)
// in every master, selected, the target's own nodes deselected; announces
// the change to the frame, when one is given (undo kind 30), and the change
// of the font. 1 when the drawing was added, 0 otherwise.
int ImportEPSIntoGlyph(FONT* font, int32 glyph, GLYPH* target, const char* path,
                       MessageTarget* frame = nullptr);

// Adds a drawing read from EPS text (`precision` as EPSPrecision gave it) to
// the target in every master, scaled to the font, its nodes selected and
// the target's own deselected. The caller announces the change.
void PlaceEPSDrawing(FONT* font, GLYPH* target, const CONTOUR* drawing, int precision);
