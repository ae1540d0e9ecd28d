// The Add Component picker: the Choose Glyph dialog listing only the glyphs
// that can become components of the glyph it is opened for, with offset
// fields for fonts of one master.
#pragma once

#include "dialogs/getglyphdlg.h"

class CGetGlyphDlgComposite : public CGetGlyphDlg {
 public:
  CGetGlyphDlgComposite(QWidget* parent, FONT* font, int glyphIndex);
  bool AcceptGlyph(int glyphIndex) override;
  void AfterInit() override;

  int forGlyph = -1;  // the glyph the components are for
};
