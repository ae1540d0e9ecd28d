#include "converterwindow/converterapp.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdint>

#include "converter/app/converterlog.h"
#include "converter/app/settings.h"
#include "converter/formats/codepages.h"
#include "converter/formats/prepare.h"
#include "converter/formats/strike.h"
#include "converterwindow/controls.h"
#include "converterwindow/converterdlg.h"
#include "converterwindow/prefsdlg.h"
#include "converterwindow/previewdlg.h"
#include "converterwindow/propsdlg.h"
#include "converterwindow/resources.h"
#include "converterwindow/smalldlgs.h"
#include "formats/native/fileops/saverecovery.h"
#include "formats/postscript/t1keywords.h"
#include "render/grayraster.h"
#include "ui/paint/paint_resources.h"
#include "ui/desktop/messaging.h"
#include "ui/desktop/profile_qt.h"
#include "ui/splash.h"

namespace cvt {

namespace {

// The Mac volume lookup stands in for the MacDrive library; its three
// entries are these.
bool MdDoesFileHaveMacInformation(const std::string& path) {
  MAC_VOLUME_LOOKUP lookup;
  MAC_VOLUME_INFO info;
  return lookup.GetMacInfo(path, &info);
}
bool MdCreateFileStream(const std::string& path, std::vector<uint8>* fork) {
  MAC_VOLUME_LOOKUP lookup;
  return lookup.ReadResourceFork(path, fork) == 1;
}
bool MdGetMacFileInformation(const std::string& path, MAC_VOLUME_INFO* info) {
  MAC_VOLUME_LOOKUP lookup;
  return lookup.GetMacInfo(path, info);
}

unsigned EntryAddress(const void* p) {
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p) & 0xFFFFFFFFu);
}

void Log(const char* line) {
  if (g_converterLog.IsEnabled()) g_converterLog.Write(line);
}

void Fatal(uint32 message) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Fatal"), CvtText(message), QMessageBox::Ok);
  box.exec();
}

}  // namespace

bool CConverterApp::InitInstance(const QStringList& arguments, bool* ran) {
  if (ran) *ran = false;
  InstallConverterStrings();
  RegisterConverterControls();
  // The splash closes itself on its timer.
  if (showSplash) {
    SetSplashEnabled(true);
    const SplashArt art{ConverterBitmap(kCvtBmpSplash), QImage(), QStringLiteral("Pelmarond")};
    ShowSplash(nullptr, true, &art);
  }
  RegisterConverterAccelerators();
  ConverterHooks().preferences = RunPreferences;
  ConverterHooks().properties = RunDestProperties;
  ConverterHooks().fontPreview = RunFontPreview;
  // The data files of "files" beside the program.
  if (!filesFolder.empty()) SetConverterFilesFolder(filesFolder);
  const std::string folder = ConverterFilesFolder();
  LoadCodepageFiles(folder);
  if (!GlyphNameList().Load(folder)) {
    FreeCodepageList();
    Fatal(IDS_CVT_NAMES_FAIL);
    return false;
  }
  if (!LoadEncodings(StandardEncodings(), folder)) {
    FreeCodepageList();
    GlyphNameList().Free();
    Fatal(IDS_CVT_ENCODINGS_FAIL);
    return false;
  }
  // FreeType renders the strikes: the bitmap strikes are always made.
  atmPresent = true;
  g_atmPresent = true;
  // The shared library's tables and options are the program's (the font
  // services of main); the raster pool and the Type 1 keywords are ours.
  InitGrayRaster();
  InitType1Keywords();
  // The pens, brushes and fonts the shared preview control draws with.
  const bool ownPaintResources = !g_paintResources;
  if (ownPaintResources) g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
  // The settings of "Pelmarond2" under "Korvane".
  Profile::Instance().SetBackend(profileFactory ? profileFactory()
                                                : MakeQtProfileBackend("Pelmarond2"));
  LoadSettings(g_converterSettings);
  g_converterSettings.PCCodepageIndex =
      g_converterSettings.PCCodepage.empty() ? -1 : FindCodepage(g_converterSettings.PCCodepage);
  g_converterSettings.MacCodepageIndex =
      g_converterSettings.MacCodepage.empty() ? -1 : FindCodepage(g_converterSettings.MacCodepage);
  // What conversions of a run that was killed left half written in the
  // destination folders, beside the files named and in the program's own
  // folders is mended first.
  {
    std::vector<std::string> files;
    for (const QString& a : arguments)
      if (!a.startsWith(QLatin1Char('-'))) files.push_back(a.toLocal8Bit().toStdString());
    RecoverInterruptedSaves(files, {g_converterSettings.DestinationPath, g_converterSettings.CustomPath,
                                    g_converterSettings.OpenPath});
  }
  Log("+ Preferences have been loaded");
  Log(atmPresent ? "+ ATM detected" : "- ATM wasn't detected");
  // The Mac volume lookup is built in.
  macDriveLoaded = true;
  Log("+ MacDrive dll has been loaded");
  if (g_converterLog.IsEnabled()) {
    g_converterLog.WriteFormat("# MdDoesFileHaveMacInformation = 0x%x",
                               EntryAddress(reinterpret_cast<const void*>(&MdDoesFileHaveMacInformation)));
    g_converterLog.WriteFormat("# MdCreateFileStream           = 0x%x",
                               EntryAddress(reinterpret_cast<const void*>(&MdCreateFileStream)));
    g_converterLog.WriteFormat("# MdGetMacFileInformation      = 0x%x",
                               EntryAddress(reinterpret_cast<const void*>(&MdGetMacFileInformation)));
  }
  Log("! Initializations completed\r\n");
  {
    CConverterDlg dlg;
    dlg.commandLine = arguments;
    SetMainWindow(&dlg);
    if (onMainWindow) onMainWindow(dlg);
    if (ran) *ran = true;
    dlg.DoModal();
    SetMainWindow(nullptr);
    SaveSettings(g_converterSettings);
  }
  Profile::Instance().Sync();
  Log("+ Preferences have been saved");
  FreeCodepageList();
  StandardEncodings().Free();
  GlyphNameList().Free();
  Log("+ Codepages have been freed");
  if (ownPaintResources) g_ownedPaintResources.reset();
  DoneGrayRaster();
  if (atmPresent) {
    g_atmPresent = false;
    Log("+ ATM finalized");
  }
  if (macDriveLoaded) Log("+ MacDrive api has been released");
  return false;
}

int CConverterApp::ExitInstance() {
  Log("! Exit instance");
  if (g_converterLog.IsEnabled()) g_converterLog.Stop();
  return 0;
}

}  // namespace cvt
