// The font window's encoding files: Save Encoding writes the shown encoding
// (Names mode) or the glyph order (Index mode) as an encoding file in the
// user's "encoding" folder, and an exported encoding of the Names mode is
// registered at once; Open CMap gives the CID-named glyphs of a font the
// Unicode values an Adobe CMap maps to their CIDs.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include <memory>

#include "dialogs/fontfiledlg.h"
#include "dialogs/saveencodingdlg.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "fontwindow/glyphidentity.h"
#include "formats/postscript/cmap.h"
#include "model/encoding.h"
#include "model/font.h"
#include "platform/commandids.h"
#include "platform/folders.h"
#include "platform/lastfolder.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"
#include "ui/strings.h"

namespace {

QString Res(uint32_t id) { return QString::fromStdString(LoadResString(id)); }

// The standard encodings shipped with the program; they are not exported.
bool IsBuiltInEncoding(int32 number) {
  return (number >= 1 && number <= 4) || number == 8;
}

bool CanSaveEncoding(const FONT* font) {
  if (!font) return false;
  if (font->chartMode == kChartGlyphOrder) return true;
  return font->chartMode == kChartEncoding && !IsBuiltInEncoding(font->encodingNumber);
}

// The open dialog of Open CMap. CMap resources often carry no extension, so
// a typed name that exists as it stands is taken as it stands; otherwise
// ".cmp" is tried.
class CCMapFileDialog : public QFileDialog {
 public:
  explicit CCMapFileDialog(QWidget* parent) : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setNameFilters(ConvertFileFilter(QStringLiteral("CMap files (*.cmp)|*.cmp||")));
  }

 protected:
  void accept() override {
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
      const QString typed = edit->text();
      if (!typed.isEmpty()) {
        const QString path = QDir::isAbsolutePath(typed) ? typed : directory().filePath(typed);
        const QFileInfo asTyped(path);
        if (!asTyped.exists() && !asTyped.fileName().contains(QLatin1Char('.')) &&
            QFileInfo::exists(path + QStringLiteral(".cmp")))
          edit->setText(typed + QStringLiteral(".cmp"));
      }
    }
    QFileDialog::accept();
  }
};

}  // namespace

const CommandTable<FCHART>& FCHART::EncodingCommands() {
  static const CommandTable<FCHART> table = {
      {ID_FONT_SAVE_ENCODING, [](FCHART& w, int) { w.OnSaveEncoding(); },
       [](FCHART& w, int) { return CanSaveEncoding(w.Font()); }},
      {ID_FONT_OPEN_CMAP, [](FCHART& w, int) { w.OnOpenCmap(); },
       [](FCHART& w, int) { return w.Font() && w.Font()->IsUnicodeChart(); }},
  };
  return table;
}

void FCHART::OnSaveEncoding() {
  FONT* font = Font();
  if (!CanSaveEncoding(font)) return;
  const int32 number = NextEncodingNumber();
  // Written encodings go to the user's data folder, which the catalogue
  // searches before the shipped one at every start.
  const QString folder = QString::fromLocal8Bit(UserDataFolder().c_str()) + QStringLiteral("encoding");
  QDir().mkpath(folder);
  CSaveEncodingDialog dlg(QStringLiteral("enc"), QStringLiteral("user%1").arg(number),
                          Res(IDS_ENCODING_FILTER), this);
  dlg.setDirectory(folder);
  const char* fontName = font->info.font_name.get() ? font->info.font_name.get() : font->GetFullName();
  dlg.name = QStringLiteral("%1 #%2").arg(AnsiToQString(fontName ? fontName : "")).arg(number);
  const int answer = dlg.DoModal();
  if (answer != QDialog::Accepted || dlg.selectedFiles().isEmpty() || Font() != font) {
    if (chart) chart->setFocus();
    return;
  }
  const std::string path = dlg.selectedFiles().front().toLocal8Bit().toStdString();
  const std::string name = QStringToAnsi(dlg.name);
  bool written = false;
  if (font->chartMode == kChartGlyphOrder) {
    ENCODING order;
    BuildGlyphOrderEncoding(*font, &order);
    written = order.Save(path.c_str(), number, name.c_str());
  } else if (font->encoding) {
    written = font->encoding->Save(path.c_str(), number, name.c_str());
    if (written && ENCODINGLIST::AddFile(path.c_str()) && barDialog) {
      const ENCODINGFILE* added = ENCODINGLIST::Entry(ENCODINGLIST::Count() - 1);
      barDialog->modeList->addItem(QString::fromLatin1(added && added->name ? added->name.get() : name.c_str()));
    }
  }
  if (!written) {
    QMessageBox box(QMessageBox::Critical, Res(IDS_APP_TITLE),
                    QStringLiteral("The encoding file %1 could not be written.")
                        .arg(QString::fromLocal8Bit(path.c_str())),
                    QMessageBox::Ok, this);
    box.exec();
  }
  if (chart) chart->setFocus();
}

void FCHART::OnOpenCmap() {
  FONT* font = Font();
  if (!font || !font->IsUnicodeChart()) return;
  CCMapFileDialog dlg(this);
  const char* start = GetLastFolder("CMapFiles");
  if (start) dlg.setDirectory(QString::fromLocal8Bit(start));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
  const std::string path = dlg.selectedFiles().front().toLocal8Bit().toStdString();
  SetLastFolder(path, "CMapFiles");
  auto table = std::make_unique<CMAP>();
  // A file that is no CMap changes nothing and says nothing.
  if (!table->Read(path.c_str())) return;
  CMsgDlg ask(this);
  ask.m_strMessage = QStringLiteral(
      "CMap file was successfully opened. Current Unicode information will be replaced with the imported data.");
  ask.m_strQuestion = QStringLiteral("Do you want to continue?");
  ask.m_strOk = QStringLiteral("&Yes");
  ask.m_strCancel = QStringLiteral("&No");
  if (ask.DoModal() != 1 || Font() != font) return;
  ApplyCMapUnicodes(font, *table);
  font->modified = 1;
  SendToMainWindow(UM_GLYPHSETCHANGED, WParam(fontIndex), GLYPHSET_CELLMAP | GLYPHSET_KEEPPANELS);
}
