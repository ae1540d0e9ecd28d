// Entry point of the font editor.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Korvane");
  QApplication::setApplicationName("korvane46");
  QMainWindow frame;
  frame.setWindowTitle("Korvane");
  frame.resize(1024, 768);
  frame.show();
  return app.exec();
}
