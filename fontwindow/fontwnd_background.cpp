// Save Background: the background pictures of the selected glyphs written
// to image files, one per glyph, numbered by cell or by Unicode value.
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>

#include "dialogs/fontfiledlg.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/commandids.h"
#include "platform/lastfolder.h"
#include "ui/desktop/commands.h"
#include "ui/storagemanager.h"

namespace {

constexpr char kFolderKey[] = "BitmapSave";

// The path's name with the number between its base name and extension. The
// number alone is formatted: a "%" in a folder or file name stays text.
QString NumberedPath(const QString& path, int number, bool hex) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot >= 0 ? path.left(path.size() - (name.size() - dot)) : path;
  const QString extension = dot >= 0 ? name.mid(dot) : QString();
  const QString digits = hex ? QString::asprintf("%0.4X", unsigned(number))
                             : QString::asprintf("%0.3d", number);
  return stem + digits + extension;
}

}  // namespace

const CommandTable<FCHART>& FCHART::BackgroundCommands() {
  static const CommandTable<FCHART> table = {
      {ID_BITMAP_SAVE, [](FCHART& w, int) { w.OnSaveBackground(); },
       [](FCHART& w, int) {
         FONT* font = w.Font();
         bool has = false;
         if (font && w.chart)
           for (int c = w.chart->FirstSelected(); c >= 0 && c <= w.chart->LastSelected() && !has; c++)
             if (w.chart->IsSelected(c))
               if (const GLYPH* g = font->GetCellGlyph(c)) has = g->HasData(GLYPH::kDataImage);
         return has;
       }},
  };
  return table;
}

void FCHART::OnSaveBackground() {
  FONT* font = Font();
  if (!font || !chart) return;
  CStorageManager* storage = StorageManager();
  QString filter;
  storage->GetAllFilesFilter(&filter, QStringLiteral("Image Files"), kStorageWrite);
  storage->GetFilter(&filter, kStorageWrite);
  filter += QLatin1Char('|');

  QFileDialog dialog(this);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(ConvertFileFilter(filter));
  // "BMP" on a system whose names are case blind; here the usual lower case.
  dialog.setDefaultSuffix(QStringLiteral("bmp"));
  if (const char* folder = GetLastFolder(kFolderKey)) dialog.setDirectory(QString::fromLocal8Bit(folder));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    chart->setFocus();
    return;
  }
  const QString path = dialog.selectedFiles().front();
  SetLastFolder(QFile::encodeName(path).toStdString(), kFolderKey);
  SaveBackgrounds(path, QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
  chart->setFocus();
}

int FCHART::SaveBackgrounds(const QString& path, bool unicodeNumbers) {
  FONT* font = Font();
  if (!font || !chart) return 0;
  int written = 0;
  int privateNumber = FONT::kPrivateFirst;
  const int last = chart->LastSelected();
  for (int c = std::max(0, chart->FirstSelected()); c <= last; c++) {
    if (!chart->IsSelected(c)) continue;
    GLYPH* glyph = font->GetCellGlyph(c);
    if (!glyph) continue;
    int number = c;
    if (unicodeNumbers)
      number = glyph->GetUnicodeCount() > 0 ? int(glyph->GetUnicode(0)) : privateNumber++;
    if (!glyph->HasData(GLYPH::kDataImage)) continue;
    // One message is enough: the next files would fail the same way.
    if (!StorageManager()->SaveBitmap(NumberedPath(path, number, unicodeNumbers), glyph->image)) break;
    written++;
  }
  return written;
}
