// The Glyph menu of the main frame (Choose Glyph, Rename Glyph, Generate
// Glyphs, Generate Unicode and Names, Clear Unicode), the options sheet, the
// assistants and Transform Range: each runs its dialog on the current font
// and then tells the windows what changed.
#include <QString>

#include <cstring>
#include <string>

#include "app/fmain.h"
#include "app/fmaincmds.h"

#include "actions/classsettings.h"
#include "ui/msgdlg.h"
#include "ui/hooks.h"
#include "dialogs/getglyphdlg.h"
#include "dialogs/glyphgendlg.h"
#include "dialogs/renameglyphdlg.h"
#include "session/fontlist.h"
#include "model/composition.h"
#include "model/encoding.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/options.h"
#include "platform/profile.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/dialog.h"
#include "ui/desktop/messaging.h"

namespace {

using win32::IDOK;

// A whole number in the given base with blanks around; false otherwise.
bool ReadNumber(const QString& text, int base, int* value) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, base);
  // The value is written on success alone, so a caller's preset such as -1 survives bad input;
  // "12a" in base 10 fails as a whole.
  if (ok) *value = v;
  return ok;
}

void ShowMessage(QWidget* parent, const QString& text) {
  CMsgDlg dlg(parent);
  dlg.m_strMessage = text;
  dlg.m_bShowCancel = 0;
  dlg.DoModal();
}

}  // namespace

// Null when no font is open or none is current, so the commands here test the result before they
// use it.
FONT* CMainCommands::CurrentFont() const {
  return g_fontList.Count() > 0 && g_fontList.current >= 0 ? g_fontList.GetFont(g_fontList.current)
                                                           : nullptr;
}

// Asks the active window for its kind by message; 0 stands for no active window.
int CMainCommands::ActiveKind() const {
  QWidget* doc = frame_->ActiveDocument();
  return doc ? int(win::SendMessage(doc, UM_WINDOWKIND, 0, 0)) : 0;
}

void CMainCommands::Refresh() { win::SendMessage(frame_, UM_COMMAND, CMD_REFRESH, 0); }

// ---- Choose Glyph ----

void CMainCommands::ChooseGlyph() {
  FONT* font = CurrentFont();
  if (!font || !frame_->ActiveDocument()) return;
  CGetGlyphDlg dlg(frame_);
  dlg.font = font;
  // The dialog is told whether it was opened over a font window or over another kind of window.
  dlg.fromFontWindow = ActiveKind() == WINDOWKIND_FONT;
  if (dlg.DoModal() != IDOK) return;
  ChooseGlyphAnswer answer;
  answer.glyph = dlg.resultGlyph;
  answer.kind = CGetGlyphDlg::SearchKind();
  // At most 254 characters of the search text go on to the lookup and to a new glyph's name.
  answer.text = dlg.searchText.left(254);
  answer.create = CGetGlyphDlg::CreateMissing() != 0;
  ApplyChooseGlyph(answer);
}

// Carries out the dialog's answer without needing the dialog itself. It fetches the font and the
// window again, and ends in one of three ways: it selects a glyph, creates one and then selects
// it, or reports that creation is impossible.
void CMainCommands::ApplyChooseGlyph(const ChooseGlyphAnswer& answer) {
  FONT* font = CurrentFont();
  QWidget* doc = frame_->ActiveDocument();
  if (!font || !doc) return;
  // A found glyph, or a missing one that is not to be created, is simply passed to the active
  // window. In the second case the index sent is the negative one from the answer.
  if (answer.glyph >= 0 || !answer.create || answer.kind < 0 ||
      answer.kind > CGetGlyphDlg::kSearchUnicode) {
    win::SendMessage(doc, UM_SETGLYPH, WParam(answer.glyph), 0);
    return;
  }
  auto glyph = std::make_unique<GLYPH>(font->Masters());
  // In each master the new glyph starts with an advance width of half the em: 500 for a upm of
  // 1000.
  for (int m = 0; m < glyph->masters; m++) glyph->metrics[m].x = int16(font->info.upm / 2);
  bool made = true;
  // The name of a Unicode value: the name table's when the font does not
  // use it yet, else one made from the value.
  auto fromUnicode = [&](int32 u) {
    glyph->AddUnicode(u);
    font->NameGlyphFromUnicode(glyph.get(), u);
  };
  auto uniqueName = [&](int32 number) {
    std::string name;
    font->MakeUniqueGlyphName(number, &name, false);
    glyph->SetGlyphName(name.c_str());
  };
  const std::string text = QStringToAnsi(answer.text);
  switch (answer.kind) {
    case CGetGlyphDlg::kSearchName:
      glyph->SetGlyphName(text.c_str());
      // A name that did not take leaves the glyph without one, and that counts as a failure.
      // Unicode values are looked up from the name only after this test.
      made = glyph->GetName() != nullptr;
      if (made) font->AssignUnicodesFromName(glyph.get());
      break;
    case CGetGlyphDlg::kSearchCode:
    case CGetGlyphDlg::kSearchCharacter: {
      int code = -1;
      if (answer.kind == CGetGlyphDlg::kSearchCode) {
        // The code is typed in decimal, while the Unicode search below reads hexadecimal.
        if (!ReadNumber(answer.text, 10, &code)) code = -1;
      } else {
        // The cast keeps bytes above 127 positive: 0xE9 gives 233, where a signed char would give
        // -23 and be refused by the code < 0 test.
        code = text.empty() ? -1 : int(static_cast<unsigned char>(text[0]));
      }
      if (code < 0) {
        made = false;
      } else if (font->IsUnicodeChart()) {
        // In a Unicode chart the code is a cell number, not an encoding slot. A cell that answers
        // 0xFFFF or a negative value has no usable Unicode, so the glyph gets a unique name made
        // from the number instead.
        const int32 u = font->GetCellUnicode(code);
        if (u == 0xFFFF || u < 0)
          uniqueName(code);
        else
          fromUnicode(u);
      } else if (code > 255 || !font->encoding || !font->encoding->GetName(code)) {
        // Reached for a code past 255, a font without an encoding or a slot without a name: there
        // is no encoding name to take, so one is made from the code.
        uniqueName(code);
      } else {
        glyph->SetGlyphName(font->encoding->GetName(code));
        font->AssignUnicodesFromName(glyph.get());
      }
      break;
    }
    case CGetGlyphDlg::kSearchUnicode: {
      int u = -1;
      // Accepts 0 to 10FFFF, the Unicode range: "1F600" is taken, "110000" is refused.
      if (!ReadNumber(answer.text, 16, &u) || u < 0 || u > 0x10FFFF)
        made = false;
      else
        fromUnicode(u);
      break;
    }
    default:
      made = false;
  }
  // The font has not been touched up to here; the unfinished glyph is freed when its unique_ptr
  // goes out of scope.
  if (!made) {
    ShowMessage(frame_, QStringLiteral(
        "Glyph with the name, code or Unicode index you entered cannot be created."));
    return;
  }
  // The font takes ownership and the local pointer is empty from here on, so the messages below
  // work with the returned index.
  const int32 index = font->AddGlyph(std::move(glyph), 0);
  font->UpdateCellMap();
  // Sent after the cell map is rebuilt and before the window is given the new index, so the glyph
  // set change is known by the time the glyph is selected.
  win::SendMessage(frame_, UM_GLYPHSETCHANGED, WParam(g_fontList.current), 0);
  win::SendMessage(doc, UM_SETGLYPH, WParam(index), 0);
  win::SendMessage(doc, UM_COMMAND, CMD_REFRESH, 0);
}

// ---- Rename Glyph ----

void CMainCommands::RenameGlyph() {
  const int fontIndex = int(frame_->OnMessage(UM_GETCURRENTFONTINDEX, 0, 0));
  const int glyph = int(frame_->OnMessage(UM_GETCURRENTGLYPH, 0, 0));
  FONT* font = fontIndex >= 0 ? g_fontList.GetFont(fontIndex) : nullptr;
  if (fontIndex < 0 || glyph < 0 || !font) return;
  CRenameGlyph dlg(frame_);
  dlg.font = font;
  dlg.glyphIndex = glyph;
  dlg.DoModal();
  Refresh();
  // The Fonts panel's entry of a glyph window shows the glyph's name.
  if (ActiveKind() == WINDOWKIND_GLYPH)
    win::SendMessage(frame_, UM_COMMAND, CMD_FONTSPANELUPDATE,
                     PtrParam(frame_->ActiveDocument()));
}

// ---- Generate Unicode and Generate Names ----

void CMainCommands::GenerateNamesOrUnicodes(bool names) {
  if (g_fontList.Count() <= 0) return;
  CGenerateDlg dlg(frame_);
  dlg.caption = names ? QStringLiteral("Generate Names") : QStringLiteral("Generate Unicode");
  dlg.description =
      names ? QStringLiteral("With this command you will automatically generate names for all glyphs "
                             "in the font using the glyphs' Unicode indexes as the source of "
                             "information.")
            : QStringLiteral("With this command you will automatically generate Unicode indexes for "
                             "all glyphs in the font using the glyphs' names as the source of "
                             "information.");
  if (!names) dlg.label = QStringLiteral("Try to keep existing Unicode indexes");
  const bool ok = dlg.DoModal() == IDOK;
  // The answers are passed on after Cancel too, because a names file marked as default is kept
  // even then.
  ApplyGenerate(names, ok, dlg.ChosenFile(), dlg.makeDefault != 0,
                CGenerateDlg::KeepExisting() != 0);
}

void CMainCommands::ApplyGenerate(bool names, bool ok, const std::string& chosen,
                                  bool makeDefault, bool keep) {
  Profile& profile = Profile::Instance();
  const std::string inUse = profile.GetString("Options", "NamesFileName", "STANDARD.NAM");
  // An empty choice counts as no change, so the table in use stays loaded.
  const bool differs = !chosen.empty() && chosen != inUse;
  auto load = [](const std::string& file) {
    if (!g_nameTable) g_ownedNameTable.reset(std::make_unique<NAMETABLE>());
    g_nameTable->Load(file.c_str());
  };
  if (!ok) {
    // Cancel generates nothing, but a different file marked as default is still loaded and written
    // to the profile.
    if (makeDefault && differs) {
      load(chosen);
      profile.WriteString("Options", "NamesFileName", chosen);
    }
    if (names) Refresh();
    return;
  }
  FONT* font = CurrentFont();
  // The chosen table must be in place before the generation and is put back after it unless it
  // becomes the default. With STANDARD.NAM in use and another file chosen for one run, the order
  // is: load the other, generate, load STANDARD.NAM.
  if (differs) load(chosen);
  if (font) {
    if (names)
      font->GenerateNames(keep);
    else
      font->GenerateUnicodes(keep);
  }
  if (differs) {
    if (makeDefault)
      profile.WriteString("Options", "NamesFileName", chosen);
    else
      load(inUse);  // the choice holds for this run only
  }
  if (font) {
    font->modified = 1;
    // A chart places glyphs by Unicode and an encoding view by name, so the mapping is rebuilt
    // only when the generated data is what the current view depends on.
    if (!names && font->IsUnicodeChart()) font->UpdateCellMap();
    if (names && !font->IsUnicodeChart()) font->MapEncoding();
    win::SendMessage(frame_, UM_GLYPHSETCHANGED, WParam(g_fontList.current), 0);
  }
  if (!names) Refresh();
}

// ---- Clear Unicode ----

void CMainCommands::ClearUnicodes() {
  if (g_fontList.Count() <= 0) return;
  FONT* font = CurrentFont();
  if (!font) return;
  CMsgDlg dlg(frame_);
  dlg.m_strMessage = QStringLiteral(
      "With this command you will completely remove all Unicode indexes for all glyphs in the "
      "current font.");
  dlg.m_strQuestion = QStringLiteral("Do you want to do that?");
  dlg.m_strOk = QStringLiteral("&Yes");
  dlg.m_strCancel = QStringLiteral("&No");
  if (dlg.DoModal() == win32::IDCANCEL) return;
  font->ClearUnicodes();
  font->modified = 1;
  // The chart's cells follow the Unicode values just removed; other views keep their mapping.
  if (font->IsUnicodeChart()) font->UpdateCellMap();
  win::SendMessage(frame_, UM_GLYPHSETCHANGED, WParam(g_fontList.current), 0);
  Refresh();
}

// ---- Generate Glyphs ----

void CMainCommands::GenerateGlyphs() {
  FONT* font = CurrentFont();
  if (!font) return;
  CAddGlyph dlg(frame_);
  dlg.sourceFont = font;
  if (dlg.DoModal() != IDOK) {
    Refresh();
    return;
  }
  GenerateGlyphsAnswer answer;
  answer.names = QStringToAnsi(dlg.names);
  answer.decompose = CAddGlyph::DecomposeLigatures() != 0;
  answer.mark = CAddGlyph::MarkNewGlyphs() != 0;
  answer.createExisting = CAddGlyph::CreateExisting() != 0;
  answer.replaceExisting = CAddGlyph::ReplaceExisting() != 0;
  ApplyGenerateGlyphs(answer);
}

// Adds the glyphs named in the answer and returns how many the font accepted, replacements
// included. Without a font or names the result is 0.
int CMainCommands::ApplyGenerateGlyphs(const GenerateGlyphsAnswer& answer) {
  FONT* font = CurrentFont();
  if (!font) return 0;
  if (answer.names.empty()) {
    Refresh();
    return 0;
  }
  int added = 0;
  // The option works the other way round from the check box: it is passed when ligatures are not
  // to be decomposed.
  const int options = answer.decompose ? 0 : kComposeLigatureComponents;
  for (const std::string& name : CAddGlyph::SplitNames(answer.names)) {
    std::unique_ptr<GLYPH> glyph = font->GenerateGlyph(name.c_str(), nullptr, 0, options);
    if (!glyph) continue;
    if (answer.mark) glyph->mark = 100;
    int32 existing = -1;
    int mode = 0;
    // A name the font already has is skipped unless existing glyphs are to be created too; then
    // the mode decides between replacing and adding. If A exists and A and B are asked for with
    // that choice off, only B is added and the result is 1.
    if (glyph->GetName() && font->FindGlyph(glyph->GetName(), &existing, false) && existing >= 0) {
      if (!answer.createExisting) continue;
      mode = answer.replaceExisting ? kPlaceReplace : 0;
    }
    if (font->AddGlyph(std::move(glyph), mode) >= 0) added++;
  }
  // Sent once after the loop, with -1 in place of a glyph index because several glyphs may have
  // changed.
  win::SendMessage(frame_, UM_FONTCHANGED, WParam(-1), PtrParam(font));
  Refresh();
  return added;
}

// ---- Options, assistants, Transform Range ----

void CMainCommands::Options(int page) {
  auto& run = Hooks().main.options;
  if (!run) return;
  // Must be paired with the UM_MODAL 0 at the end; a return between the two would leave the frame
  // in its modal state.
  win::SendMessage(frame_, UM_MODAL, 1, 0);
  if (run(frame_, page) == 1) {
    if (g_options) g_options->Save(Profile::Instance());
    if (FONT* font = CurrentFont(); font && g_options) {
      // A font with its own export settings takes over just the two fitting flags and keeps the
      // rest; a font without any gets a full set from the options.
      if (font->exportSettings) {
        font->exportSettings->FitAscender = g_options->exportSettings.FitAscender;
        font->exportSettings->FitDescender = g_options->exportSettings.FitDescender;
      } else {
        font->exportSettings = std::make_unique<EXPORTSETTINGS>();
        font->exportSettings->FromOptions(*g_options);
      }
    }
    // Comes after the options are saved and the font is updated, so windows that react read the
    // new values.
    SendMessageToDescendants(frame_, UM_OPTIONSCHANGED, 0, 0);
  }
  win::SendMessage(frame_, UM_MODAL, 0, 0);
}

void CMainCommands::KerningAssistance() {
  auto& run = Hooks().main.kerningAssistance;
  if (!run) return;
  FONT* font = CurrentFont();
  // Taken before the dialog runs, so the message names the font that was current when it opened.
  const int index = g_fontList.current;
  // Save, Apply and Save and Expand Kerning (1, 3, 1768) all may have
  // changed the font; only Cancel has not.
  if (run(frame_, font) != win32::IDCANCEL)
    win::SendMessage(frame_, UM_GLYPHSETCHANGED, WParam(index), 0);
  Refresh();
}

void CMainCommands::MetricsAssistance() {
  auto& run = Hooks().main.metricsAssistance;
  FONT* font = CurrentFont();
  if (!run || !font || !frame_->ActiveDocument()) return;
  const int index = g_fontList.current;
  // Here 0 means nothing changed, unlike the kerning assistant, which is tested against IDCANCEL.
  if (run(frame_, font) != 0) win::SendMessage(frame_, UM_GLYPHSETCHANGED, WParam(index), 0);
  Refresh();
}

void CMainCommands::KerningDialogCommand() {
  QWidget* doc = frame_->ActiveDocument();
  // Without an active window the dialog opens on the first master.
  const int master = doc ? int(win::SendMessage(doc, UM_GETMASTER, 0, 0)) : 0;
  KerningDialog(master);
}

void CMainCommands::KerningDialog(int master) {
  auto& run = Hooks().main.kerningDialog;
  FONT* font = CurrentFont();
  if (!run || !font) return;
  QWidget* doc = frame_->ActiveDocument();
  const int glyph = doc ? int(win::SendMessage(doc, UM_GETGLYPH, 0, 0)) : -1;
  // The dialog changes pairs as it goes; Cancel puts back the current glyph
  // as it was before the dialog.
  GLYPHSET_SNAPSHOT copy;
  // Must come before the dialog runs, since pairs change while it is open. Without an active
  // window the glyph is -1.
  copy.Remember(font, glyph);
  // An index outside the font's masters falls back to the first: 5 in a font with two masters
  // becomes 0.
  if (master < 0 || master >= font->Masters()) master = 0;
  int left = -1;
  if (run(frame_, font, glyph, master, &left) == win32::IDCANCEL) {
    copy.Restore(font);
    // Every window shows the glyph as it is again.
    if (glyph >= 0) win::SendMessage(frame_, UM_FONTCHANGED, WParam(glyph), PtrParam(font));
    // The left glyph reported by the dialog gets its own message when it differs: with glyph 12
    // and left 40 both are announced, with 12 and 12 just one.
    if (left != glyph) win::SendMessage(frame_, UM_FONTCHANGED, WParam(left), PtrParam(font));
  }
  Refresh();
}

