// Entry point of the font format converter.
#include <QApplication>
#include <QMainWindow>

#include "platform/qt/highdpi.h"
#include "scripting/host/feacompiler.h"

int main(int argc, char** argv) {
  // Comes before the QApplication because Qt takes its high-DPI scaling policy only until the
  // application object is constructed; moved below, it could have no effect.
  ApplyHighDpiPolicy();
  QApplication app(argc, argv);
  RegisterFeaLibCompiler();
  QApplication::setOrganizationName("Korvane");
  QApplication::setApplicationName("pelmarond");
  QMainWindow frame;
  frame.setWindowTitle("Pelmarond");
  frame.resize(800, 600);
  frame.show();
  return app.exec();
}
