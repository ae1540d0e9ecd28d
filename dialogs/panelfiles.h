// The file dialogs of the panels and assistants (class files, projects,
// assistance settings): the
// program's non-native dialog starting in a remembered folder, which then
// remembers the chosen file's folder.
#pragma once

#include <QString>
#include <QWidget>

// Open: the file must exist; save: asks before replacing a file. The
// filter is a "Title|*.ext|...||" string. An empty path when cancelled.
QString RunPanelFileDialog(QWidget* parent, bool open, const QString& filter,
                           const QString& defaultExtension, const char* folderKey);
