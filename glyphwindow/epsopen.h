// The glyph window's Import from EPS: the file dialog over
// ImportEPSIntoGlyph (formats/postscript/eps.h).
#pragma once

#include "model/base.h"

class FONT;
class GLYPH;
class QWidget;

// Asks for an EPS or AI file (the folder remembered under "EPSOpen") and
// adds its drawing to the target (null: the glyph at the index); a file
// that cannot be imported is told in a warning. 1 when a drawing was added.
int EPSOpen(FONT* font, int32 glyph, GLYPH* target, QWidget* parent);
