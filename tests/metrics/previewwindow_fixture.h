// The metrics window inside the running editor, for its window tests: a
// temporary profile and user data folder, the line view's fixture fonts
// (one and two masters) or a system font, and the bar's controls by id.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include <filesystem>
#include <string>

#include "metrics/lineview.h"
#include "metrics/previewbar.h"
#include "metrics/previewframe.h"
#include "model/designspace.h"
#include "model/undostore.h"
#include "platform/commandids.h"
#include "tests/metrics/lineview_support.h"
#include "tests/support/envvar.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/scoped_hooks.h"

class PreviewWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data.isValid());
    xdg = std::make_unique<ENVVAR>("XDG_DATA_HOME", data.path().toStdString());
    WPREVIEW::pointSize = -1;
    MainWindowFixture::SetUp();
    WPREVIEW::SetExpandedSetting(0);
    hooks_->preview.heldKeys = [this] { return held; };
  }
  void TearDown() override {
    hooks_->preview.heldKeys = nullptr;
    hooks_->preview.clock = nullptr;
    MainWindowFixture::TearDown();
    while (g_fontList.Count() > 0) g_fontList.RemoveFont(0);
    xdg.reset();
  }
  // A fixture font in the list of open fonts, and a metrics window on it.
  FPREVIEW* OpenFixture(int masters, const char* text, Qt::KeyboardModifiers keys = {}) {
    g_fontList.AddFont(Fixture(masters), nullptr);
    g_fontList.current = g_fontList.Count() - 1;
    return NewWindow(text, keys);
  }
  // The line view's fixture font with a design space of its masters.
  static std::unique_ptr<FONT> Fixture(int masters) {
    auto font = lineviewtest::MakeFont(masters);
    if (masters > 1) {
      font->axis = std::make_unique<MM_DESIGN>();
      font->axis->masterCount = masters;
      std::snprintf(font->axis->masters[0].name, 40, "Light");
      std::snprintf(font->axis->masters[1].name, 40, "Bold");
    }
    return font;
  }
  FPREVIEW* NewWindow(const char* text, Qt::KeyboardModifiers keys = {}) {
    held = keys;
    CommandRegistry::Instance().Dispatch(ID_WINDOW_NEW_METRICS, frame);
    held = {};
    auto* w = dynamic_cast<FPREVIEW*>(frame->ActiveDocument());
    if (w && text) Type(w, text);
    if (w) {
      if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->resize(900, 420);
      QApplication::processEvents();
    }
    return w;
  }
  // Types the text into the bar's text box, replacing what it held.
  void Type(FPREVIEW* w, const char* text) {
    QLineEdit* edit = w->bar->TextBox()->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }
  static QLineEdit* Field(FPREVIEW* w, int id) { return w->bar->Item<QLineEdit>(id); }
  // Replaces a value field's text as typing does.
  // A value typed over a field's text and ended with Return, as a user
  // gives it (a typed value applies once it is ended).
  static void SetField(FPREVIEW* w, int id, int value) {
    QLineEdit* e = Field(w, id);
    e->selectAll();
    e->insert(QString::number(value));
    QTest::keyClick(e, Qt::Key_Return);
  }
  static int32 Index(FONT* f, const char* name) { return lineviewtest::Index(f, name); }
  static bool Enabled(FPREVIEW* w, int id) {
    CmdUI ui(id);
    w->OnUpdateCommand(ui);
    return ui.IsEnabled();
  }
  static int Checked(FPREVIEW* w, int id) {
    CmdUI ui(id);
    w->OnUpdateCommand(ui);
    return ui.CheckState();
  }
  // Selects cell i in the view as a click on it does.
  static void Click(FPREVIEW* w, int cell) {
    WPREVIEW* v = w->view;
    const QPoint p((v->cells[cell].left + v->cells[cell].right) / 2, v->Baseline() - 20);
    QTest::mouseClick(v, Qt::LeftButton, {}, p);
  }
  std::string UserData() const { return data.path().toStdString() + "/korvane/"; }

  QTemporaryDir data;
  std::unique_ptr<ENVVAR> xdg;
  Qt::KeyboardModifiers held;
  ScopedHooks hooks_;
};
