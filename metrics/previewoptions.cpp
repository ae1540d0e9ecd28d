/*
 * Runs a modal dialog that edits the sample lines of the preview combo box, the name of its font
 * and a second preview string. DoDataExchange moves the fields to and from the members, and the
 * two button handlers read the fields first, change one member and write all of them back. The
 * second string takes another path: it is shown from a process-wide line, and OnOK stores it there
 * in an 8-bit escaped form.
 */
#include "metrics/previewoptions.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cstdio>
#include <cstring>

#include "model/font.h"
#include "model/options.h"
#include "platform/lastfolder.h"
#include "ui/hooks.h"

namespace {
using namespace win32;

const DialogTemplate kTemplate = {
    CPreviewOptions::kTemplateId, "Preview Options", 330, 185, {
        {-1, "STATIC", 12, 10, 128, 8, "Contents of the preview text combo box:", 0},
        {CPreviewOptions::kContents, "EDIT", 12, 20, 270, 88, "",
         ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | ES_AUTOHSCROLL | WS_TABSTOP},
        {CPreviewOptions::kOpen, "BUTTON", 288, 20, 35, 14, "Open...", WS_TABSTOP},
        {-1, "STATIC", 12, 115, 121, 8, "Font to use in the preview combo box:", 0},
        {CPreviewOptions::kFontName, "EDIT", 135, 113, 147, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CPreviewOptions::kSelectFont, "BUTTON", 288, 112, 35, 14, "Select...", WS_TABSTOP},
        {-1, "STATIC", 12, 129, 73, 8, "Second preview string:", 0},
        {CPreviewOptions::kSecondString, "EDIT", 12, 139, 311, 13, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {IDOK, "BUTTON", 217, 164, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 273, 164, 50, 14, "Cancel", WS_TABSTOP},
        {-1, "STATIC", 12, 157, 311, 1, "", SS_ETCHEDHORZ},
    }};

}  // namespace

CPreviewOptions::CPreviewOptions(QWidget* parent) : CDialog(kTemplate, parent) {
  OnClicked(kOpen, [this] { OnOpen(); });
  OnClicked(kSelectFont, [this] { OnSelectFont(); });
}

// Filled from the options on the first call only; later changes to the options do not reach it.
// Callers get a reference, which is how OnOK replaces the line for the next dialog.
std::string& CPreviewOptions::SharedSecondLine() {
  static std::string line = g_options ? std::string(g_options->PreviewSecondLine) : std::string();
  return line;
}

bool CPreviewOptions::OnInitDialog() { return CDialog::OnInitDialog(); }

void CPreviewOptions::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kFontName, fontName);
  DDX_Text(dx, kContents, contents);
  // A local copy serves the exchange, so the text read back is dropped here; OnOK reads the field
  // itself.
  QString second = QString::fromLatin1(SharedSecondLine().c_str());
  DDX_Text(dx, kSecondString, second);
}

// Blank lines are dropped and each kept line ends in CR LF: "A", an empty line and an unterminated
// "B" give "A\r\nB\r\n". A file that cannot be opened gives an empty string.
QString CPreviewOptions::ReadSampleFile(const std::string& path) {
  QString out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  std::string line;
  int lines = 0;
  bool ended = false;
  auto flush = [&] {
    // A line of 1500 bytes keeps its first 1023.
    if (line.size() > 1023) line.resize(1023);
    if (!line.empty() && lines < 10000) {
      out += QString::fromLatin1(line.c_str()) + QStringLiteral("\r\n");
      ++lines;
    }
    line.clear();
  };
  int c;
  int read = 0;
  while (!ended && (c = std::fgetc(f)) != EOF) {
    if (c == '\n') {
      flush();
      // Lines are counted as read, blank ones too.
      if (++read >= 10000) ended = true;
    } else if (c != '\r') {
      line.push_back(char(c));
    }
  }
  // A last line without a newline is still pending here.
  if (!ended) flush();
  std::fclose(f);
  return out;
}

void CPreviewOptions::OnOpen() {
  // Takes in what the user has typed, since UpdateData(false) below rewrites the font name too.
  UpdateData(true);
  QString path;
  if (const auto& choose = Hooks().preview.chooseFile) {
    path = choose(this);
  } else {
    const char* start = GetLastFolder("PreviewText");
    path = QFileDialog::getOpenFileName(this, QString(), start ? QString::fromLocal8Bit(start) : QDir::currentPath(),
                                        QStringLiteral("Sample text files (*.txt)"), nullptr,
                                        QFileDialog::DontUseNativeDialog);
  }
  // A cancelled choice leaves the fields as they are.
  if (path.isEmpty()) return;
  const std::string local = path.toLocal8Bit().toStdString();
  SetLastFolder(local, "PreviewText");
  contents = ReadSampleFile(local);
  UpdateData(false);
}

void CPreviewOptions::OnSelectFont() {
  UpdateData(true);
  QString face;
  if (const auto& choose = Hooks().preview.chooseFont) {
    face = choose(this, fontName);
  } else {
    QFont start(fontName);
    // The size only sets where the font dialog starts; just the family name is kept.
    start.setPointSize(8);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, this, QString(), QFontDialog::DontUseNativeDialog);
    if (ok) face = chosen.family();
  }
  if (face.isEmpty()) return;
  fontName = face;
  UpdateData(false);
}

// Codes below 256 become one byte, the others a backslash and four hex digits: U+0416 becomes
// \0416.
std::string CPreviewOptions::Escaped(const QString& text) {
  std::string out;
  for (QChar ch : text) {
    const uint16 c = ch.unicode();
    if (c < 256) {
      out += char(c);
    } else {
      char e[8];
      std::snprintf(e, sizeof e, "\\%.4x", unsigned(c));
      out += e;
    }
  }
  return out;
}

// Stops at the first zero or after 1024 units.
std::string CPreviewOptions::EscapedForm(const uint16* text) {
  QString s;
  for (int i = 0; i < 1024 && text[i]; ++i) s.append(QChar(text[i]));
  return Escaped(s);
}

void CPreviewOptions::OnOK() {
  if (!UpdateData(true)) return;
  // The second string is read as 16-bit text; its 8-bit form keeps the
  // characters above 255 as escapes.
  std::memset(secondString, 0, sizeof secondString);
  const QString second = GetDlgItemText(kSecondString);
  // The limit of 1023 keeps a zero from the clearing above as the end mark for EscapedForm.
  const int n = std::min<int>(int(second.size()), 1023);
  for (int i = 0; i < n; ++i) secondString[i] = second.at(i).unicode();
  SharedSecondLine() = EscapedForm(secondString);
  EndDialog(IDOK);
}
