// The editor's application object: start-up in its fixed order, the command
// line, open requests from other starts (the local socket that stands in for
// the execute strings of the desktop), the desktop association of .qgf
// files, the default printer settings, and shut-down.
#pragma once

#include <QObject>
#include <QPointer>
#include <QPrinter>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "platform/profile.h"
#include "platform/recentfiles.h"

class FMAIN;
class SingleInstance;

class CKorvaneApp : public QObject {
  Q_OBJECT

 public:
  CKorvaneApp();
  ~CKorvaneApp() override;

  // Runs start-up with the program's arguments (without the program name).
  // False when the program is to end: the frame could not be made, or the
  // files were handed to an instance that already runs (HandedOver()).
  bool InitInstance(const QStringList& arguments);
  // Runs the program's event loop until the main window has closed: a
  // close the user answered (every font closed, saved or not) ends it,
  // whatever other windows still show; a cancelled one keeps it running.
  int Run();
  // Releases what start-up set up; runs after the main frame is gone.
  int ExitInstance();
  bool HandedOver() const { return handedOver_; }

  // Opens a file for the desktop: the main frame's open in mode 2.
  bool OpenDocumentFile(const QString& path);
  // An execute string: "[open(\"path\")]" opens the path; any other string
  // is refused.
  bool OnDDECommand(const QString& command);
  // The customisable context menus by name and menu resource.
  void PreLoadState();
  // Writes the desktop entry, the .qgf file type and, unless another
  // program owns it, the .qgf association into the user's data folder.
  bool RegisterShellAssociation();

  // A command-line argument: flags (a leading '-') are ignored; others lose
  // their trailing control characters and join the file list.
  static void ParseParam(const QString& text, bool isFlag, bool isLast, QStringList* files);

  FMAIN* MainFrame() const;
  // Makes the settings store at start-up (the program's QSettings store
  // unless set; tests give an INI file of their own).
  std::function<std::unique_ptr<ProfileBackend>()> profileFactory;
  // The File menu's recent files (8), loaded at start and saved at exit.
  RecentFileList recentFiles{8};
  // The files named on the command line, not yet opened.
  QStringList commandLineFiles;
  // The default printer's settings, kept for the printouts; null when the
  // system has no default printer.
  std::unique_ptr<QPrinter> defaultPrinter;
  // The application name: the program file's name without extension.
  static QString ApplicationName();
  // The program's path, as the association starts it.
  static QString ProgramPath();
  // The local socket of this user's editor.
  static QString InstanceSocket();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<FMAIN> frame_;
  std::unique_ptr<SingleInstance> instance_;
  bool handedOver_ = false;
  // Open requests that came before the main frame could take them (while
  // the first-start question was asked), opened once it can.
  QStringList earlyRequests_;
  bool frameReady_ = false;
};

// The application object of the running program, or null.
CKorvaneApp* KorvaneApp();
