/*
 * Carries one glyph's name and Unicode values from the font into text fields and back. LoadGlyph
 * fills the strings, UpdateData moves them between members and controls, Validate sets the state
 * of the OK button, and Apply writes the result to the font. Apply goes by that button's state, so
 * Validate has to run after a change of the strings and before Apply. During the rename the font's
 * change reports are hooked and passed on to the main window.
 */
#include "dialogs/renameglyphdlg.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <cstring>
#include <string>

#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/strings.h"
#include "opentype/featuretext.h"
#include "opentype/otfeaturefile.h"
#include "platform/messages.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"

namespace {

using namespace win32;

const DialogTemplate kRenameTemplate = {
    CRenameGlyph::kTemplateId,
    "Rename Glyph",
    260,
    178,
    {
        {CRenameGlyph::kCurrentTitle, "STATIC", 7, 7, 246, 8,
         "Current glyph name and Unicode indexes", 0},
        {CRenameGlyph::kCurrentPicture, "STATIC", 7, 20, 12, 12, "", 0},
        {CRenameGlyph::kCurrentName, "EDIT", 22, 19, 110, 13, "", ES_AUTOHSCROLL | ES_READONLY},
        {CRenameGlyph::kCurrentValues, "EDIT", 136, 19, 117, 13, "", ES_AUTOHSCROLL | ES_READONLY},
        {CRenameGlyph::kNewTitle, "STATIC", 7, 40, 246, 8, "New glyph name and Unicode index(es)",
         0},
        {CRenameGlyph::kNewPicture, "STATIC", 7, 53, 12, 12, "", 0},
        {CRenameGlyph::kNewName, "EDIT", 22, 52, 92, 13, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CRenameGlyph::kGenerateName, "BUTTON", 116, 52, 16, 13, "", WS_TABSTOP},
        {CRenameGlyph::kNewValues, "EDIT", 136, 52, 99, 13, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CRenameGlyph::kGenerateValues, "BUTTON", 237, 52, 16, 13, "", WS_TABSTOP},
        {CRenameGlyph::kOptionsTitle, "STATIC", 7, 73, 246, 8, "Options", 0},
        {CRenameGlyph::kReplaceExisting, "BUTTON", 7, 86, 246, 10,
         "&Replace existing glyphs with the same name or Unicode index",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {CRenameGlyph::kKeepReplaced, "BUTTON", 17, 99, 236, 10,
         "&Keep replaced glyphs with the new name or Unicode index", BS_AUTOCHECKBOX | WS_TABSTOP},
        {CRenameGlyph::kRenameInClasses, "BUTTON", 7, 112, 246, 10, "&Rename glyph in all classes",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {CRenameGlyph::kRenameNext, "BUTTON", 7, 157, 90, 14, "Rename Ne&xt Glyph", WS_TABSTOP},
        {IDOK, "BUTTON", 159, 157, 45, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 208, 157, 45, 14, "Cancel", WS_TABSTOP},
    }};

// Reads a hexadecimal number at the start of a part (blanks and "0x"
// allowed before it, anything after it ignored); false when no digit
// comes.
bool ReadHex(const std::string& part, int32* value) {
  size_t i = 0;
  while (i < part.size() && (part[i] == ' ' || part[i] == '\t')) i++;
  // The prefix is skipped only when a hex digit follows it: "0x41" reads as 41 hex, while "0x"
  // alone reads as 0 and stops at the x.
  if (i + 1 < part.size() && part[i] == '0' && (part[i + 1] == 'x' || part[i + 1] == 'X') &&
      i + 2 < part.size() && std::isxdigit(static_cast<unsigned char>(part[i + 2])))
    i += 2;
  int64_t v = 0;
  bool digits = false;
  // The range check runs at every digit, so a long run of digits returns false before v can
  // overflow.
  for (; i < part.size() && std::isxdigit(static_cast<unsigned char>(part[i])); i++) {
    const char c = part[i];
    // Setting bit 0x20 turns A-F into a-f, so both cases give 10 to 15: "4A" becomes 4 * 16 + 10 =
    // 74.
    v = v * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    digits = true;
    // Beyond the Unicode range nothing is a character.
    if (v > 0x10FFFF) return false;
  }
  if (!digits) return false;
  *value = int32(v);
  return true;
}

std::vector<int32> ValuesOf(const GLYPH* g) {
  std::vector<int32> v;
  if (!g) return v;
  for (int i = 0; i < g->GetUnicodeCount(); i++) v.push_back(g->GetUnicode(i));
  return v;
}

// Glyph removal and renumbering reach every window that shows the glyphs.
int RenameHook(int kind, FONT* font, intptr_t argument) {
  if (kind == kHookGlyphRemoved)
    SendToMainWindow(UM_GLYPHREMOVED, WParam(argument), PtrParam(font));
  else if (kind == kHookGlyphsRenumbered)
    SendToMainWindow(UM_GLYPHSRENUMBERED, WParam(argument), PtrParam(font));
  return 0;
}

}  // namespace

// A reference to a function-local static lets DoDataExchange write the check box straight into the
// kept choice. The choice therefore changes with every UpdateData(true), not just on OK, and
// Cancel does not bring the earlier one back.
int& CRenameGlyph::ReplaceExisting() {
  static int value = 0;
  return value;
}
int& CRenameGlyph::KeepReplaced() {
  static int value = 1;
  return value;
}
int& CRenameGlyph::RenameInClasses() {
  static int value = 0;
  return value;
}

CRenameGlyph::CRenameGlyph(QWidget* parent) : CDialog(kRenameTemplate, parent) {
  for (int id : {kCurrentTitle, kNewTitle, kOptionsTitle})
    if (QWidget* label = GetDlgItem(id)) {
      QFont bold = label->font();
      bold.setBold(true);
      label->setFont(bold);
    }
  struct Picture {
    int id;
    QStyle::StandardPixmap pixmap;
  };
  for (const Picture& p : {Picture{kCurrentPicture, QStyle::SP_FileIcon},
                           Picture{kNewPicture, QStyle::SP_FileDialogNewFolder}})
    if (auto* label = Item<QLabel>(p.id)) {
      const int side = label->height();
      label->setPixmap(style()->standardIcon(p.pixmap).pixmap(side, side));
    }
  struct Button {
    int id;
    const char* tip;
  };
  for (const Button& b : {Button{kGenerateName, "Generate name"}, Button{kGenerateValues, "Generate Unicode index"}})
    if (auto* button = Item<QPushButton>(b.id)) {
      button->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
      button->setToolTip(QString::fromLatin1(b.tip));
    }
  OnClicked(kGenerateName, [this] { GenerateName(); });
  OnClicked(kGenerateValues, [this] { GenerateUnicodes(); });
  OnClicked(kRenameNext, [this] { RenameNext(); });
  // Of the three check boxes only this one enters into Validate, so it alone needs a handler; the
  // other two are picked up by the next UpdateData(true).
  OnClicked(kReplaceExisting, [this] {
    UpdateData(true);
    Validate();
  });
  // textEdited reports the user's typing, not setText, so the methods that fill the fields
  // themselves call Validate on their own.
  for (int id : {kNewName, kNewValues})
    if (auto* edit = Item<QLineEdit>(id))
      connect(edit, &QLineEdit::textEdited, this, [this] {
        if (loading_) return;
        UpdateData(true);
        Validate();
      });
}

// Empty parts between separators are dropped: "41, 42;41" splits into "41", "", "42" and "41" and
// gives 0x41, 0x42. A tab does not separate, so of "41<tab>42" only 0x41 is read. The order of
// typing is kept.
std::vector<int32> CRenameGlyph::ParseUnicodes(const QString& text) {
  const std::string s = text.left(kParsedLength).toStdString();
  std::vector<int32> values;
  size_t start = 0;
  // start may equal the size after a trailing separator; substr then gives one last empty part,
  // and the next start ends the loop.
  while (start <= s.size() && int(values.size()) < kMaxValues) {
    size_t end = s.find_first_of(" ,;", start);
    if (end == std::string::npos) end = s.size();
    const std::string part = s.substr(start, end - start);
    int32 v = 0;
    if (!part.empty() && ReadHex(part, &v) &&
        std::find(values.begin(), values.end(), v) == values.end())
      values.push_back(v);
    start = end + 1;
  }
  return values;
}

// Pads to at least four digits and never cuts: 0x41 gives "0041", 0x1F600 gives "1F600".
// ParseUnicodes reads this form back.
QString CRenameGlyph::FormatUnicodes(const std::vector<int32>& values) {
  QStringList parts;
  for (int32 v : values) parts << QString::asprintf("%.4X", unsigned(v));
  return parts.join(QLatin1Char(' '));
}

bool CRenameGlyph::OnInitDialog() {
  CDialog::OnInitDialog();
  LoadGlyph();
  // The new name is what the user came to type.
  if (auto* edit = Item<QLineEdit>(kNewName)) {
    edit->setFocus();
    edit->selectAll();
  }
  return false;
}

void CRenameGlyph::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kCurrentName, currentName);
  DDX_Text(dx, kCurrentValues, currentValues);
  DDX_Text(dx, kNewName, newName);
  DDX_Text(dx, kNewValues, newValues);
  DDX_Check(dx, kReplaceExisting, ReplaceExisting());
  DDX_Check(dx, kKeepReplaced, KeepReplaced());
  DDX_Check(dx, kRenameInClasses, RenameInClasses());
}

// Also called by RenameNext for the following glyph, where it replaces whatever was typed. Without
// a font or glyph the strings keep their earlier contents.
void CRenameGlyph::LoadGlyph() {
  glyph = font ? font->GetGlyph(glyphIndex) : nullptr;
  if (glyph) {
    currentName = newName = AnsiToQString(glyph->GetName() ? glyph->GetName() : "");
    currentValues = newValues = FormatUnicodes(ValuesOf(glyph));
  }
  // While loading_ is set the edit handler returns at once, so half-filled controls are not read
  // back over the members.
  loading_ = true;
  UpdateData(false);
  loading_ = false;
  Validate();
}

// With Replace existing on, a non-blank name is enough. With it off, neither the name nor a typed
// value may belong to another glyph.
void CRenameGlyph::Validate() {
  // A glyph is never left without a name.
  bool ok = font != nullptr && !newName.trimmed().isEmpty();
  if (ok && !ReplaceExisting()) {
    const std::string name = QStringToAnsi(newName);
    int32 holder = -1;
    if (font->FindGlyph(name.c_str(), &holder, false) && holder != glyphIndex) ok = false;
    for (int32 u : ParseUnicodes(newValues)) {
      if (!ok) break;
      int32 h = -1;
      const bool taken = font->FindGlyphByUnicode(u, &h) && h >= 0;
      // A value passes when no glyph holds it, when the holder found is this glyph, or when this
      // glyph already has it. The last case matters for a value shared by two glyphs, where the
      // search may report the other one.
      ok = !taken || h == glyphIndex || (glyph && glyph->FindUnicode(u) >= 0);
    }
  }
  if (QWidget* button = GetDlgItem(IDOK)) button->setEnabled(ok);
}

void CRenameGlyph::Apply() {
  QWidget* okButton = GetDlgItem(IDOK);
  // Rename Next Glyph stays enabled when OK is not, so the button state has to be tested here as
  // well.
  if (okButton && !okButton->isEnabled()) return;
  const int fontIndex = int(SendToMainWindow(UM_GETCURRENTFONTINDEX, 0, 0));
  if (!SendToMainWindow(UM_GETCURRENTFONT, 0, 0) || !font || !font->GetGlyph(glyphIndex)) return;
  const std::vector<int32> values = ParseUnicodes(newValues);
  // Taken from the dialog's string, not from the glyph, whose name is already the new one by the
  // time the classes are changed.
  const std::string oldName = QStringToAnsi(currentName);
  const std::string name = QStringToAnsi(newName);
  // The flag is set only for Replace on and Keep off. Keep off has no effect while Replace is off,
  // and the starting choices (0 and 1) give 0.
  const int flags = ReplaceExisting() && !KeepReplaced() ? kPlaceReplace : 0;
  {
    // The hook is in place for this one call; the font's own hook must be put back afterwards, as
    // the font outlives the dialog.
    const FONTHOOK previous = font->changeHook;
    font->changeHook = RenameHook;
    font->RenameGlyph(glyphIndex, name.c_str(), int(values.size()),
                      values.data(), flags);
    font->changeHook = previous;
  }
  font->UpdateCellMap();
  if (RenameInClasses()) RenameGlyphInClasses(font, oldName.c_str(), name.c_str());
  // Sent last, so that receivers find the cell map and the class texts already brought up to date.
  SendToMainWindow(UM_GLYPHSETCHANGED, WParam(fontIndex), 0);
}

int RenameGlyphInClasses(FONT* font, const char* oldName, const char* newName) {
  if (!font || !oldName || !newName) return 0;
  int changed = 0;
  for (int32 i = 0; i < int32(font->classes.size()); i++) {
    const char* text = font->classes[i].get();
    std::unique_ptr<char[]> renamed = RenameGlyphInText(text, oldName, newName);
    // No result means this class text is left as it is.
    if (!renamed) continue;
    if (std::strcmp(renamed.get(), text) != 0) {
      // The assignment frees the old text, so the pointer in text must not be used after it.
      font->classes[i] = std::move(renamed);
      changed++;
    }
  }
  // The font is marked modified only when at least one text really differs.
  if (changed) font->modified = 1;
  return changed;
}

void CRenameGlyph::OnOK() {
  // Apply works from the members, so the controls must be read first.
  if (!UpdateData(true)) return;
  Apply();
  EndDialog(IDOK);
}

void CRenameGlyph::GenerateName() {
  UpdateData(true);
  // Cleared before the search: when no value has a name in the table, the field ends up empty and
  // Validate disables OK. Otherwise the first typed value with a name decides.
  newName.clear();
  if (g_nameTable)
    for (int32 u : ParseUnicodes(newValues)) {
      char buffer[NAMETABLE::kNameBufferSize] = {};
      if (g_nameTable->GetName(buffer, u)) {
        newName = AnsiToQString(buffer);
        break;
      }
    }
  loading_ = true;
  UpdateData(false);
  loading_ = false;
  Validate();
}

// The reverse of GenerateName, but it collects every table entry with exactly this name, case
// included, so one name can yield several values. No match empties the values field.
void CRenameGlyph::GenerateUnicodes() {
  UpdateData(true);
  const std::string name = QStringToAnsi(newName);
  QStringList parts;
  if (g_nameTable && !name.empty())
    for (const NAMEENTRY& entry : g_nameTable->entries)
      if (entry.name && std::strcmp(entry.name.get(), name.c_str()) == 0)
        parts << QString::asprintf("%.4X", unsigned(entry.unicode));
  newValues = parts.join(QLatin1Char(' '));
  loading_ = true;
  UpdateData(false);
  loading_ = false;
  Validate();
}

void CRenameGlyph::RenameNext() {
  UpdateData(true);
  Apply();
  // The font is fetched anew, and the step is taken even if Apply refused the entries. If there is
  // no current font, LoadGlyph clears glyph and Validate disables OK.
  font = ParamPtr<FONT>(SendToMainWindow(UM_GETCURRENTFONT, 0, 0));
  if (font) {
    int32 position = -1;
    glyphIndex = font->NextGlyph(glyphIndex, 1, &position);
  }
  LoadGlyph();
}
