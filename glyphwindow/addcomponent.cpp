/*
 * Limits a glyph picker to the glyphs that FONT::AddComponent accepts in a test-only call for
 * forGlyph, and adapts the dialog's controls once it is set up.
 */
#include "glyphwindow/addcomponent.h"

#include <QWidget>

#include "ui/strings.h"
#include "model/composition.h"
#include "model/font.h"

CGetGlyphDlgComposite::CGetGlyphDlgComposite(QWidget* parent, FONT* f, int glyphIndex)
    : CGetGlyphDlg(parent), forGlyph(glyphIndex) {
  font = f;
  noCreate = true;
  title = QString::fromStdString(LoadResString(IDS_SELECT_COMPONENT_TITLE));
}

bool CGetGlyphDlgComposite::AcceptGlyph(int glyphIndex) {
  // A glyph is never offered as a component of itself.
  if (!font || glyphIndex == forGlyph) return false;
  GLYPH* target = font->GetGlyph(forGlyph);
  return target && font->AddComponent(target, glyphIndex, nullptr, nullptr, kAddComponentTestOnly) != 0;
}

void CGetGlyphDlgComposite::AfterInit() {
  if (QWidget* c = GetDlgItem(kCreateMissing)) c->hide();
  // Without a font the offset fields are hidden too.
  const bool one = font && font->Masters() == 1;
  for (int id : {kOffsetXLabel, kOffsetYLabel, kOffsetX, kOffsetY})
    if (QWidget* w = GetDlgItem(id)) w->setVisible(one);
}
