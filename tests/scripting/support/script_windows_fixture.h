// Tests of script canvases and dialogs: a QApplication, the options and the
// shared paint resources, the script windows installed and the interpreter
// running for the whole suite; the error output of each test collected.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/test_app.h"
#include "model/options.h"
#include "tests/support/scoped_hooks.h"
#include "ui/paint/paint_resources.h"
#include "scripting/host/outputmodule.h"
#include "scripting/host/pyruntime.h"
#include "scriptwindow/pythondlg.h"

class ScriptWindowsFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApp();
    if (!g_options) g_ownedOptions.reset(std::make_unique<OPTIONS>());
    if (!g_paintResources) g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
    InstallScriptWindows();
    ASSERT_TRUE(StartInterpreter(1));
  }
  static void TearDownTestSuite() {
    StopInterpreter();
    g_ownedPaintResources.reset();
  }
  void SetUp() override {
    scriptHooks_->run.error = [this](const char* t) { errors_ += t; };
    scriptHooks_->run.trace = nullptr;
  }
  std::string errors_;
  ScopedScriptHooks scriptHooks_;
};
