// File > Import > Metrics: a metrics file (AFM, PFM, or MMM for a font of
// several masters) read into a master of the current font, with the choices
// of DAFM or DMMM and, for pairs to be autokerned, the automatic kerning.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <cstdio>
#include <string>

#include "app/fmain.h"
#include "dialogs/fontfiledlg.h"
#include "session/fontlist.h"
#include "formats/postscript/afm.h"
#include "formats/postscript/inf.h"
#include "formats/postscript/mmm.h"
#include "formats/postscript/pfm.h"
#include "formats/postscript/t1metricsset.h"
#include "metrics/metricsimportdlg.h"
#include "model/font.h"
#include "model/fontmetrics.h"
#include "model/strings.h"
#include "platform/folders.h"
#include "platform/lastfolder.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"
#include "ui/paint/glyphpainter.h"
#include "ui/progress.h"
#include "ui/strings.h"

namespace {

QString Res(uint32 id) { return QString::fromStdString(LoadResString(id)); }

std::string Local(const QString& path) { return path.toLocal8Bit().toStdString(); }

void ShowMessage(const QString& text) {
  CMsgDlg dlg(QApplication::activeWindow());
  dlg.m_strMessage = text;
  dlg.m_bShowCancel = 0;
  dlg.DoModal();
}

// A quick-save file of the metrics window ("~SAVE..." or "~~SAVE..." in the
// user's data folder or the program folder): its summary is shown, nothing
// of it is applied.
bool IsQuickSaveFile(const QString& path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  if (!name.startsWith(QLatin1String("~SAVE"), Qt::CaseInsensitive) &&
      !name.startsWith(QLatin1String("~~SAVE"), Qt::CaseInsensitive))
    return false;
  const QString folder = QDir::cleanPath(info.absolutePath());
  for (const std::string& f : {UserDataFolder(), ProgramFolder()})
    if (folder == QDir::cleanPath(QString::fromLocal8Bit(f.c_str()))) return true;
  return false;
}

// The report IDS_METRICS_IMPORTED. The format is the program's own resource;
// the file name goes in as an argument.
QString ImportReport(const QString& path, const METRICSSTATS& s) {
  const std::string format = LoadResString(IDS_METRICS_IMPORTED);
  const std::string name = Local(path);
  char buffer[2048];
  std::snprintf(buffer, sizeof buffer, format.c_str(), name.c_str(), int(s.total), int(s.matched),
                s.compatibility * 100.0, int(s.averageDifference), int(s.knownPairs),
                int(s.newPairs));
  return QString::fromLocal8Bit(buffer);
}

}  // namespace

void FMAIN::ImportMetrics(int master) {
  if (g_fontList.Count() <= 0) return;
  const int index = g_fontList.current;
  FONT* font = g_fontList.GetFont(index);
  if (!font) return;
  const int masters = font->Masters();
  if (master < 0) {
    QWidget* doc = ActiveDocument();
    master = doc ? int(win::SendMessage(doc, UM_GETMASTER, 0, 0)) : 0;
  }
  if (master < 0 || master >= masters) master = 0;

  QFileDialog dlg(this);
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setNameFilters(
      ConvertFileFilter(Res(masters > 1 ? IDS_MM_METRICS_FILTER : IDS_METRICS_FILTER)));
  dlg.setDefaultSuffix(QStringLiteral("afm"));
  const char* start = GetLastFolder("MetricsOpen");
  dlg.setDirectory(start ? QString::fromLocal8Bit(start) : QDir::currentPath());
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
  const QString path = dlg.selectedFiles().front();
  SetLastFolder(Local(path), "MetricsOpen");
  const QString extension = QFileInfo(path).suffix().toLower();
  const std::string file = Local(path);

  if (extension == QLatin1String("mmm") && masters > 1) {
    DMMM choose(this);
    if (choose.DoModal() != win32::IDOK) return;
    int flags = 0;
    if (choose.flags & kApplyWidthsAll) flags |= kMmmReadWidths;
    if (choose.flags & kApplyKerningReplace) flags |= kMmmReadKerning;
    if (choose.flags & kApplyDimensions) flags |= kMmmReadNames;
    if (!flags) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = ReadMMMFile(font, file.c_str(), flags);
    QApplication::restoreOverrideCursor();
    if (result != 0) {
      ShowMessage(Res(IDS_MMM_CANNOT_OPEN));
      return;
    }
    font->modified = 1;
    OnMessage(UM_FONTCHANGED, WParam(-1), PtrParam(font));
    return;
  }

  FONTMETRICS record;
  int read;
  if (extension == QLatin1String("pfm")) {
    // A PFM names its glyphs through the font's encoding.
    record.encoding.Reset();
    if (font->encoding)
      for (int32 c = 0; c < font->encoding->Count(); ++c)
        if (const char* n = font->encoding->GetName(c)) record.encoding.SetName(c, n);
    read = ReadPFM(&record, file.c_str());
    const QString inf = QFileInfo(path).path() + QLatin1Char('/') +
                        QFileInfo(path).completeBaseName() + QStringLiteral(".inf");
    if (read == 0 && QFileInfo::exists(inf)) ReadINF(&record, Local(inf).c_str());
  } else {
    read = ReadAFM(&record, file.c_str());
  }
  if (read != 0) return;

  METRICSSTATS stats;
  CompareWithFont(&record, font, master, &stats);
  DAFM options(this);
  options.report = ImportReport(path, stats);
  if (options.DoModal() != win32::IDOK) return;
  if (IsQuickSaveFile(path)) return;
  ApplyMetrics(font, &record, options.flags, options.percent * 0.01, master);
  if (options.flags & kApplyKerningPlaceholder) {
    ProgressScope progress;
    ProgressSetTitle(QStringLiteral("Autokerning"));
    ProgressSetText(QStringLiteral("Generating kerning..."));
    ProgressSetRange(0, font->GlyphCount());
    // Each step lets the window take its events, so Cancel is seen.
    AutoKernPlaceholderPairs(font, master, ImportKerningDistance(font, master),
                             [](int32 i) { return ProgressStep(1, i) == 0; });
  }
  font->modified = 1;
  OnMessage(UM_FONTCHANGED, WParam(-1), PtrParam(font));
}
