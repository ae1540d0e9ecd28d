// What the converter's window tests share: answering the modal windows
// the code under test opens, clicking rows of a tree-list control, one
// line per row of a tree, and real fonts in a private folder.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "converter/controls/treelist.h"
#include "converter/engine/fonttrees.h"
#include "converterwindow/converterdlg.h"
#include "converterwindow/resources.h"
#include "converterwindow/treelistctrl.h"
#include "ui/desktop/dataexchange.h"
#include "tests/app/test_app.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/support/scoped_hooks.h"
#include "tests/support/system_files.h"

namespace cvtui {

// The converter window's hooks (ConverterHooks()) for one test, as
// ScopedHooks holds the editor's.
using ScopedConverterHooks = ScopedHookStruct<cvt::ConverterDialogHooks, &cvt::ConverterHooks>;

// Runs answer on the modal window that is open now or opens later, until
// it returns true (it may close the window). Polled from the event loop
// while the returned timer lives.
[[nodiscard]] inline std::unique_ptr<QTimer> WhenModal(std::function<bool(QWidget*)> answer) {
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(5);
  QTimer* t = timer.get();
  QObject::connect(t, &QTimer::timeout, [t, answer] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    if (answer(w)) t->stop();
  });
  t->start();
  return timer;
}

// Answers the next message box with button, keeping its text.
[[nodiscard]] inline std::unique_ptr<QTimer> AnswerMessageBox(QMessageBox::StandardButton button,
                                                              QString* text = nullptr) {
  return WhenModal([button, text](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) return false;
    if (text) *text = box->text();
    QAbstractButton* b = box->button(button);
    if (!b) return false;
    b->click();
    return true;
  });
}

inline QPoint RowPoint(cvt::CTreeListCtrl* c, cvt::HTREEITEM item, int x = 80) {
  const QRect r = c->ItemRect(item);
  return QPoint(x, r.center().y());
}

inline void ClickRow(cvt::CTreeListCtrl* c, cvt::HTREEITEM item, Qt::KeyboardModifiers m = {},
                     Qt::MouseButton b = Qt::LeftButton) {
  QTest::mouseClick(c->Viewport(), b, m, RowPoint(c, item));
}

// One line per row in tree order: depth, texts and the colour.
inline std::vector<std::string> Rows(const cvt::TREELIST_TREE& t) {
  std::vector<std::string> out;
  for (cvt::HTREEITEM r = t.GetRootItem(); r; r = t.GetNextTreeItem(r)) {
    std::string line = t.GetParentItem(r) ? "  " : "";
    const cvt::TREELIST_ITEM* rec = t.GetItemRecord(r);
    for (size_t c = 0; c < rec->text.size(); ++c) {
      std::string cell = rec->text[c];
      if (cell == cvt::TREELIST_SET_CHECK) cell = "x";
      if (cell == cvt::TREELIST_EMPTY_CHECK) cell = "-";
      line += (c ? "|" : "") + cell;
    }
    if (t.GetItemColor(r) != cvt::TREELIST_WINDOW_TEXT) line += " (red)";
    out.push_back(line);
  }
  return out;
}

inline cvt::HTREEITEM Nth(const cvt::TREELIST_TREE& t, int n) {
  cvt::HTREEITEM r = t.GetRootItem();
  for (int i = 0; r && i < n; ++i) r = t.GetNextTreeItem(r);
  return r;
}

// A private folder removed at the end.
struct Folder {
  std::string path;
  Folder() {
    char tmpl[] = "/tmp/cvtui_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~Folder() { mactest::RemoveTree(path); }
  std::string Copy(const std::string& from, const std::string& name) const {
    mactest::WriteAll(path + "/" + name, mactest::ReadAll(from));
    return path + "/" + name;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path + "/" + name); }
};

inline const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// A URW Type 1 font as a PFB with its AFM beside it.
inline std::string UrwWithAfm(const Folder& dir, const std::string& name) {
  dir.Copy(sysfiles::Urw(name, sysfiles::URW::kAfm), name + ".afm");
  return dir.Copy(sysfiles::Urw(name, sysfiles::URW::kPfb), name + ".pfb");
}

// The ids of a dialog's shown controls, labels aside, without a help text.
inline std::vector<int> ControlsWithoutHelp(const QWidget* dialog) {
  std::vector<int> out;
  for (const QWidget* w : dialog->findChildren<QWidget*>()) {
    const int id = ::ControlId(w);
    if (id <= 0 || !w->isVisible() || qobject_cast<const QLabel*>(w)) continue;
    if (cvt::CvtText(0x50000 + uint32_t(id)).isEmpty()) out.push_back(id);
  }
  return out;
}

}  // namespace cvtui
