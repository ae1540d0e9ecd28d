/*
 * Builds Qt's own file dialog with extra rows: the font name of the current file and, in the
 * derived dialog, two lines that sum up the import or export options. The base constructor
 * converts the filter string, adds the name row and connects selection and typing to
 * LookUpFontName. The derived constructor puts its controls below that row and calls BuildSummary,
 * which gets its text from BuildOptionsSummary. exportFlag, set from the open argument, picks the
 * export or import side both for the summary and for the dialog that RunOptions shows.
 */
#include "dialogs/fontfiledlg.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/strings.h"
#include "dialogs/fontprompts.h"
#include "session/fontlist.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/options.h"
#include "platform/lastfolder.h"
#include "ui/desktop/dialog_units.h"

namespace {

QString Res(uint32 id) { return QString::fromStdString(LoadResString(id)); }

// The export settings of one family: the font's own when it has them for
// that family (bit), else the options.
EXPORTSETTINGS SettingsOf(const FONT* font, uint16 bit) {
  // With neither a font's settings nor g_options, the result is what default construction gives.
  EXPORTSETTINGS s;
  // The bit counts as well as the pointer, so a font can have its own Type 1 settings while its
  // TrueType line still comes from the options.
  if (font && font->exportSettings && (font->exportFlags & bit))
    s = *font->exportSettings;
  else if (g_options)
    s.FromOptions(*g_options);
  return s;
}

// The names typed into the file name field: one name, or several each in
// double quotes, as the dialog takes them.
QStringList TypedNames(const QString& text) {
  const QString t = text.trimmed();
  // Without a leading quote the whole text is one name, inner spaces included.
  if (!t.startsWith(QLatin1Char('"'))) return {t};
  QStringList out;
  const QStringList parts = t.split(QLatin1Char('"'));
  // Splitting at the quotes leaves the quoted parts at odd positions: "a.ttf" "b.ttf" splits into
  // an empty part, a.ttf, a space, b.ttf and an empty part, so indexes 1 and 3 are the names.
  for (int i = 1; i < parts.size(); i += 2)
    if (!parts[i].isEmpty()) out << parts[i];
  return out;
}

}  // namespace

QStringList ConvertFileFilter(const QString& filter) {
  QStringList out;
  const QStringList parts = filter.split(QLatin1Char('|'));
  // Titles and patterns alternate, so the loop takes pairs; a last title without a pattern is
  // dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString& title = parts[i];
    // The closing "||" leaves an empty title, which ends the list.
    if (title.isEmpty()) break;
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // A title that already shows its patterns ("Files (*.enc)", "Type 1
    // (*.pfb, *.pfa)") shows them once, in the form the dialog reads.
    QString name = title;
    // "Type 1 (*.pfb, *.pfa)" with "*.pfb;*.pfa" becomes "Type 1 (*.pfb *.pfa)". A title that
    // starts with its only parenthesis stays whole, as cutting there would leave no name.
    if (name.endsWith(QLatin1Char(')')) && name.lastIndexOf(QLatin1Char('(')) > 0)
      name = name.left(name.lastIndexOf(QLatin1Char('('))).trimmed();
    out << name + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return out;
}

void BuildOptionsSummary(bool exportMode, const FONT* font, QString* line1, QString* line2) {
  QString a = Res(IDS_OPT_TYPE1), b = Res(IDS_OPT_TRUETYPE);
  if (exportMode) {
    // Each line asks for its own family, so the two lines can come from different sources.
    const EXPORTSETTINGS t1 = SettingsOf(font, FONT::kExportOwnSettings);
    if (t1.T1PFM) a += Res(IDS_OPT_MAKE_PFM);
    if (t1.T1AFM) a += Res(IDS_OPT_MAKE_AFM);
    const int enc = t1.T1Encoding;
    // The four encoding strings need consecutive ids in the order of T1Encoding: 2 loads
    // IDS_OPT_ENCODING_CUSTOM + 2. Any other value adds no encoding name.
    if (enc >= 0 && enc <= 3) a += Res(uint32(IDS_OPT_ENCODING_CUSTOM + enc));
    a += Res(IDS_OPT_ENCODING);
    const EXPORTSETTINGS tt = SettingsOf(font, FONT::kExportOwnTrueType);
    if (tt.TTEHint) {
      b += Res(IDS_OPT_HINTED);
      if (tt.TTEKeep) b += Res(IDS_OPT_KEEP);
      if (tt.TTEAutohint) b += Res(IDS_OPT_AUTOHINT);
      if (tt.TTEVisual) b += Res(IDS_OPT_VISUAL);
      // A space at the end is taken as the second character of a separator; both characters go
      // before the parenthesis closes.
      if (b.endsWith(QLatin1Char(' '))) b.chop(2);
      b += QStringLiteral("); ");
    } else {
      b += Res(IDS_OPT_UNHINTED);
    }
    // Bit 0 gates the other two: 3 adds the Unicode and the 256 re-encoding texts, while 2 alone
    // adds nothing.
    if (tt.TTEExportUnicode & 1) {
      b += Res(IDS_OPT_EXPORT_UNICODE);
      if (tt.TTEExportUnicode & 2) b += Res(IDS_OPT_REENCODE_256);
      if (tt.TTEExportUnicode & 0x8000) b += Res(IDS_OPT_256_ONLY);
    }
  } else if (g_options) {
    // The import summary reads g_options alone; the font argument plays no part. Without options
    // just the two family titles remain.
    const OPTIONS& o = *g_options;
    if (o.T1Decompose) a += Res(IDS_OPT_T1_DECOMPOSE);
    if (o.exportSettings.T1Unicode) a += Res(IDS_OPT_T1_UNICODE);
    if (o.TTIConvert) b += Res(IDS_OPT_TT_CONVERT);
    if (o.TTIKeepHints) b += Res(IDS_OPT_TT_KEEP_HINTS);
    if (o.TTIAutohint) b += Res(IDS_OPT_TT_AUTOHINT);
    if (o.TTIDecompose) b += Res(IDS_OPT_TT_DECOMPOSE);
  }
  *line1 = a;
  *line2 = b;
}

CQGFFileDialog::CQGFFileDialog(bool open, const QString& defaultExtension, const QString& fileName,
                               const QString& filter, QWidget* parent, int templateId)
    : QFileDialog(parent) {
  // The added rows and the findChild lookups below need the widgets of Qt's own dialog, which a
  // native dialog does not have.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::ReadOnly, false);
  exportFlag = open ? 0 : 1;
  setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  setFileMode(open ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
  setDefaultSuffix(defaultExtension);
  // Kept in converted form because FilterIndex looks up the selected filter by its text.
  filters_ = ConvertFileFilter(filter);
  setNameFilters(filters_);
  if (!fileName.isEmpty()) selectFile(fileName);
  SetControlId(this, templateId);
  auto* row = new QWidget(this);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(templateId == kSaveTemplate ? QStringLiteral("Font &name:")
                                                : QStringLiteral("Font na&me:"),
                           row);
  h->addWidget(label);
  fontName_ = new QLineEdit(row);
  label->setBuddy(fontName_);
  fontName_->setReadOnly(true);
  SetControlId(fontName_, kFontName);
  h->addWidget(fontName_, 1);
  AddExtraRow(row);
  connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { LookUpFontName(path); });
  if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    SetControlId(edit, kFileName);
    // A typed name the filter hides is still a file to open: the Open
    // button takes it as Enter does (the dialog's own rule sees only the
    // files it lists).
    if (open) {
      // Qt calls slots in the order of connection, so this runs after the dialog has set the
      // button for the new text.
      connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* button = box ? box->button(QDialogButtonBox::Open) : nullptr;
        // This handler can enable the button but never disables it.
        if (!button || button->isEnabled() || text.trimmed().isEmpty()) return;
        bool files = true;
        for (const QString& name : TypedNames(text)) {
          // A relative name is taken from the folder the dialog shows; an absolute one stays as
          // typed. One name that is not a file is enough to leave the button alone.
          const QFileInfo info(QDir(directory()).absoluteFilePath(name));
          files = files && info.isFile();
        }
        if (files) button->setEnabled(true);
      });
    }
    // textEdited reports typing and not text set by the program, so names picked in the list come
    // through currentChanged instead.
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
      if (g_options && g_options->modernSystem) return;
      if (text.isEmpty()) return;
      LookUpFontName(text.startsWith(QLatin1Char('/')) ? text : directory().filePath(text));
    });
  }
}

void CQGFFileDialog::AddExtraRow(QWidget* row) {
  // The row goes below the last one and spans the grid's columns. Calls stack downwards, so the
  // base class's font name stands above the derived class's options.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
  else if (layout())
    layout()->addWidget(row);
}

void CQGFFileDialog::LookUpFontName(const QString& path) {
  // Paths are compared exactly: two names that differ in case are two
  // files here.
  if (path == lastLookedUp) return;
  // Remembered before the read, so a path that gave no name is not read again at once either.
  lastLookedUp = path;
  ++lookups;
  char name[512] = {};
  const QByteArray local = path.toLocal8Bit();
  // A failed read and an empty name both clear the field, so the previous file's name does not
  // stay.
  if (g_fontList.ReadFontName(local.constData(), name, int(sizeof name)) && name[0])
    fontName_->setText(QString::fromLatin1(name));
  else
    fontName_->clear();
}

// Gives -1 when the selected filter is not in the list.
int CQGFFileDialog::FilterIndex() const { return int(filters_.indexOf(selectedNameFilter())); }

CFontFileDialog::CFontFileDialog(bool open, const QString& defaultExtension, const QString& fileName,
                                 const QString& filter, QWidget* parent, int templateId)
    : CQGFFileDialog(open, defaultExtension, fileName, filter, parent, templateId) {
  auto* box = new QWidget(this);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout();
  line1 = new CStaticEx(box);
  SetControlId(line1, kOptionsLine1);
  top->addWidget(line1, 1);
  auto* options = new QPushButton(QStringLiteral("&Options"), box);
  options->setAutoDefault(false);
  SetControlId(options, kOptions);
  top->addWidget(options);
  v->addLayout(top);
  line2 = new CStaticEx(box);
  SetControlId(line2, kOptionsLine2);
  v->addWidget(line2);
  installBox = new QCheckBox(QStringLiteral("Insta&ll the font"), box);
  SetControlId(installBox, kInstall);
  v->addWidget(installBox);
  // The box exists for opening too, hidden and disabled.
  const bool install = templateId == kGenerateTemplate;
  installBox->setVisible(install);
  installBox->setEnabled(install);
  AddExtraRow(box);
  connect(options, &QPushButton::clicked, this, [this] { RunOptions(); });
  connect(installBox, &QCheckBox::toggled, this, [this](bool on) { installFlag = on ? 1 : 0; });
  // font is still null here, so this first summary shows the general options. Once font is set,
  // BuildSummary has to run again for its settings to appear.
  BuildSummary();
}

void CFontFileDialog::BuildSummary() {
  // A font's own settings are shown in blue.
  const COLORREF blue = win::RGB(0, 0, 255);
  if (font && font->exportSettings) {
    // The flags are tested one by one, so the Type 1 line can turn blue while the TrueType line
    // does not.
    if (font->exportFlags & FONT::kExportOwnSettings) line1->SetTextColor(blue);
    if (font->exportFlags & FONT::kExportOwnTrueType) line2->SetTextColor(blue);
  }
  QString a, b;
  BuildOptionsSummary(exportFlag != 0, font, &a, &b);
  line1->setText(a);
  line2->setText(b);
}

void CFontFileDialog::RunOptions() {
  if (!g_options) return;
  int r;
  if (exportFlag) {
    CExportOptions dlg(this);
    r = dlg.exec();
  } else {
    CImportOptions dlg(this);
    r = dlg.exec();
  }
  // A cancelled options dialog leaves the lines as they are.
  if (r == QDialog::Accepted) BuildSummary();
}
