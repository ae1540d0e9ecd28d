// The editor started as the program starts it (CKorvaneApp::InitInstance)
// on a profile file of its own, and ended as a close of its window ends it.
#pragma once

#include <QApplication>
#include <QString>

#include <memory>

#include "app/application.h"
#include "app/fmain.h"
#include "platform/profile.h"
#include "ui/desktop/profile_qt.h"

struct EditorSession {
  QString ini;  // the profile file
  std::unique_ptr<CKorvaneApp> app;

  Profile Stored() const { return Profile(MakeIniProfileBackend(ini.toStdString())); }
  // The main frame, or null when the start failed.
  FMAIN* Start() {
    app = std::make_unique<CKorvaneApp>();
    const QString path = ini;
    app->profileFactory = [path] { return MakeIniProfileBackend(path.toStdString()); };
    if (!app->InitInstance({"-nologo"})) return nullptr;
    QApplication::processEvents();
    return app->MainFrame();
  }
  void Stop() {
    if (!app) return;
    if (FMAIN* f = app->MainFrame()) {
      f->close();
      delete f;
    }
    QApplication::processEvents();
    app->ExitInstance();
    app.reset();
    Profile::Instance().SetBackend(nullptr);
  }
};
