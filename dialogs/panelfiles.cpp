/*
 * Runs a modal file dialog and returns the chosen path, or an empty string when nothing was
 * chosen. The folder remembered under folderKey changes only after a choice.
 */
#include "dialogs/panelfiles.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "dialogs/fontfiledlg.h"
#include "platform/lastfolder.h"

QString RunPanelFileDialog(QWidget* parent, bool open, const QString& filter,
                           const QString& defaultExtension, const char* folderKey) {
  QFileDialog dlg(parent);
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dlg.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dlg.setNameFilters(ConvertFileFilter(filter));
  dlg.setDefaultSuffix(defaultExtension);
  const char* start = GetLastFolder(folderKey);
  // A null or empty remembered folder falls back to the current directory. The local 8-bit
  // decoding matches the encoding used when storing below.
  dlg.setDirectory(start && *start ? QString::fromLocal8Bit(start) : QDir::currentPath());
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
  const QString path = dlg.selectedFiles().front();
  SetLastFolder(path.toLocal8Bit().toStdString(), folderKey);
  return path;
}
