/*
 * Connects the editor's dialogs to the code that opens them: some through their own Register
 * functions, the others by storing their Run functions in the glyph and main hooks, which callers
 * reach through Hooks().
 */
#include "app/editordialogs.h"

#include "app/blendfontsdlg.h"
#include "app/mmpanels.h"
#include "app/optionsrunner.h"
#include "dialogs/fontinfo/ttodlg.h"
#include "dialogs/glyphclassdlg.h"
#include "dialogs/kernassistdlg.h"
#include "dialogs/kerningdlg.h"
#include "dialogs/metricsassistdlg.h"
#include "dialogs/transform/transformdlg.h"
#include "glyphwindow/proppages.h"
#include "ui/hooks.h"

void RegisterEditorDialogs() {
  RegisterBlendFontsDialog();
  RegisterMultipleMasterDialogs();
  RegisterFontInfoDialog();
  RegisterOptionsSheet();
  RegisterTransformDialog();
  Hooks().glyph.classesDialog = RunGlyphClassesDialog;
  Hooks().main.kerningAssistance = RunKerningAssistance;
  Hooks().main.metricsAssistance = RunMetricsAssistance;
  Hooks().main.kerningDialog = RunKerningDialog;
}
