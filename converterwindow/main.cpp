// Entry point of the font format converter.
#include <QApplication>
#include <QStringList>

#include "converterwindow/converterapp.h"
#include "model/base.h"
#include "model/clock.h"
#include "ui/desktop/highdpi.h"
#include "platform/tempfolder.h"
#include "scripting/host/fontservices.h"

int main(int argc, char** argv) {
  ApplyHighDpiPolicy();
  // The one random generator starts from the time, once.
  SeedRandom(static_cast<uint32>(WallClock()));
  QApplication app(argc, argv);
  // What a run that was killed left in the program's temporary folder.
  ClearStaleTempFiles();
  // Fonts are read and written with the tables and services of the editor.
  FONT_SERVICES services;
  QApplication::setOrganizationName("Korvane");
  QApplication::setApplicationName("pelmarond");
  QStringList arguments = QApplication::arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();
  cvt::CConverterApp converter;
  converter.InitInstance(arguments);
  return converter.ExitInstance();
}
