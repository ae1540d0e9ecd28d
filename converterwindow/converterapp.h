// CConverterApp: the converter's start-up and shut-down around its main
// window: the splash, the data files of "files" (or the "Fatal" message),
// the settings of "Pelmarond2", the log, the main window run modally, then
// the settings saved and everything freed in reverse order.
#pragma once

#include <QStringList>

#include <functional>
#include <memory>
#include <string>

#include "platform/profile.h"

namespace cvt {

class CConverterDlg;

class CConverterApp {
 public:
  // What tests replace: the settings store (null: the user's "Pelmarond2"
  // of "Korvane"), the "files" folder (empty: beside the program), and a
  // look at the main window just before it runs.
  std::function<std::unique_ptr<ProfileBackend>()> profileFactory;
  std::string filesFolder;
  std::function<void(CConverterDlg&)> onMainWindow;
  // The splash is shown at start.
  bool showSplash = true;

  // The whole run; false always (the program ends after it), as the
  // framework's dialog programs do. *ran tells whether the window ran.
  bool InitInstance(const QStringList& arguments, bool* ran = nullptr);
  // Logs the end and stops the log; the program's exit code.
  int ExitInstance();

  bool atmPresent = false;
  bool macDriveLoaded = false;
};

}  // namespace cvt
