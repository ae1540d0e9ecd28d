/*
 * Asks for a string and the font to set it in, and turns a font choice into a textual font
 * description. The dialog's face, weight, italic flag and size are shared state: the font button
 * changes them, and one refresh step then updates both the edit box and the line describing the
 * choice. The string itself is taken from the edit box only when OK is pressed.
 */
#include "glyphwindow/tools/painttext.h"

#include <QFontDialog>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

#include "model/options.h"
#include "ui/desktop/dataexchange.h"
#include "ui/paint/gdi.h"
#include "ui/strings.h"
#include "ui/stringids.h"

namespace {

using namespace win32;

const DialogTemplate& Template() {
  static const DialogTemplate t = {
      CPaintText::kTemplateId,
      "Enter Text",
      250,
      62,
      {
          {CPaintText::kText, "EDIT", 7, 7, 236, 20, "", ES_AUTOHSCROLL | WS_TABSTOP},
          {CPaintText::kDescription, "STATIC", 7, 32, 236, 8, "", SS_NOPREFIX},
          {CPaintText::kFont, "BUTTON", 7, 44, 50, 14, "&Font", WS_TABSTOP},
          {IDOK, "BUTTON", 139, 44, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
          {IDCANCEL, "BUTTON", 193, 44, 50, 14, "Cancel", WS_TABSTOP},
      }};
  return t;
}

// Zero or less counts as no weight chosen and gives Normal; other values are held to 100 to 900,
// so 50 becomes 100.
QFont::Weight QtWeight(int w) {
  return w <= 0 ? QFont::Normal : QFont::Weight(std::clamp(w, 100, 900));
}

}  // namespace

// The size is not part of the result. Weights from 400 to 699, and 0 for unset, add no style: an
// italic face of weight 700 ends in ":bold:italic", one of weight 500 in ":italic" alone.
std::string FontDescription(const PAINTTEXTFONT& font) {
  // Characters that mean something in a description are escaped.
  std::string out;
  for (char c : FontSubstitute(font.face).toStdString()) {
    if (c == '\\' || c == '-' || c == ':' || c == ',') out += '\\';
    out += c;
  }
  if (font.weight >= 700)
    out += ":bold";
  else if (font.weight > 0 && font.weight < 400)
    out += ":light";
  if (font.italic) out += ":italic";
  return out;
}

CPaintText::CPaintText(QWidget* parent) : CDialog(Template(), parent) {
  if (g_options && g_options->PaintTextSize > 0) size = uint32(g_options->PaintTextSize);
  OnClicked(kFont, [this] { ChooseFont(); });
}

QString CPaintText::Description() const {
  QString name = font.face;
  if (font.weight != 0 && font.weight < 400)
    name += QStringLiteral(" Light");
  else if (font.weight >= 700)
    name += QStringLiteral(" Bold");
  if (font.italic) name += QStringLiteral(" Italic");
  const QString format = QString::fromStdString(LoadResString(IDS_TEXT_AT_UNITS));
  return QString(format).replace(QStringLiteral("%s"), name).replace(QStringLiteral("%u"), QString::number(size));
}

void CPaintText::ShowFont() {
  if (QWidget* edit = GetDlgItem(kText)) {
    // The text shows in the chosen face, 24 pixels high.
    QFont f(FontSubstitute(font.face));
    f.setPixelSize(24);
    f.setWeight(QtWeight(font.weight));
    f.setItalic(font.italic);
    edit->setFont(f);
  }
  SetDlgItemText(kDescription, Description());
}

bool CPaintText::OnInitDialog() {
  ShowFont();
  return CDialog::OnInitDialog();
}

void CPaintText::ChooseFont() {
  QFont start(FontSubstitute(font.face));
  // Qt rejects point sizes of zero or less, so a size of 5 opens the font dialog at 1 point, not
  // 0.5.
  start.setPointSizeF(std::max(1.0, size / 10.0));
  start.setWeight(QtWeight(font.weight));
  start.setItalic(font.italic);
  QFontDialog dialog(start, this);
  dialog.setOption(QFontDialog::ScalableFonts, true);
  dialog.setOption(QFontDialog::NonScalableFonts, false);
  dialog.setOption(QFontDialog::DontUseNativeDialog, true);
  if (dialog.exec() == QDialog::Accepted) {
    const QFont chosen = dialog.selectedFont();
    font.face = chosen.family();
    font.weight = int(chosen.weight());
    font.italic = chosen.italic();
    // Tenths of a point: 12 points are 120 units.
    const double tenths = std::round(chosen.pointSizeF() * 10.0);
    // Qt reports -1 for a font sized in pixels; that gives -10 here, and the previous size stays.
    if (tenths >= 1 && tenths <= 65535) size = uint32(tenths);
  }
  ShowFont();
}

void CPaintText::OnOK() {
  // The limit counts UTF-16 units, so the cut can fall between the two halves of a surrogate pair.
  text = ControlText(GetDlgItem(kText)).left(kMaxText);
  // A character pair is not cut in half.
  if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
  EndDialog(IDOK);
}
