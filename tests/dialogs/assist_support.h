// What the tests of the Kerning Assistance, the Metrics Assistance and the
// Kerning Information dialog share: the paint resources and rasteriser the
// strips draw with, a main window that records what the dialogs send it,
// fonts (DejaVu Sans from its Debian package, a made-up font of one or two
// masters with box glyphs), and the answer to each modal question as it
// comes up.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actions/classsettings.h"
#include "app/test_app.h"
#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "ui/desktop/dataexchange.h"
#include "ui/desktop/messaging.h"
#include "ui/desktop/profile_qt.h"
#include "render/grayraster.h"
#include "ui/paint/paint_resources.h"
#include "tests/model/font_fixture.h"
#include "tests/support/system_files.h"
#include "ui/msgdlg.h"

namespace assisttest {

struct Message {
  uint32_t id;
  WParam w;
  LParam l;
};

// The main window: every message it gets, in order.
class RecordingMain : public QWidget, public MessageTarget {
 public:
  std::vector<Message> log;
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    if (id != UM_STATUSTEXT) log.push_back({id, w, l});
    return 0;
  }
  std::vector<Message> Of(uint32_t id) const {
    std::vector<Message> out;
    for (const Message& m : log)
      if (m.id == id) out.push_back(m);
    return out;
  }
};

// One step for each modal window that comes up, in order; a window that
// comes with no step left is recorded and closed.
class Modals {
 public:
  Modals() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  Modals& Then(std::function<void(QWidget*)> step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  size_t Left() const { return steps_.size(); }
  std::vector<std::string> unexpected;
  std::vector<std::string> seen;  // the texts of the message dialogs, " | " between them

 private:
  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w == last_ || w == outer_) return;
    last_ = w;
    if (auto* m = dynamic_cast<CMsgDlg*>(w))
      seen.push_back(m->m_strMessage.toStdString() + " | " + m->m_strQuestion.toStdString());
    if (steps_.empty()) {
      unexpected.push_back(w->windowTitle().toStdString());
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      return;
    }
    auto step = std::move(steps_.front());
    steps_.pop_front();
    QPointer<QWidget> target(w);
    QTimer::singleShot(0, [step, target] {
      if (target) step(target.data());
    });
  }
  std::deque<std::function<void(QWidget*)>> steps_;
  QPointer<QWidget> last_;
  QPointer<QWidget> outer_;
  QTimer timer_;

 public:
  // The dialog under test, when it runs modally: not a step itself.
  explicit Modals(QWidget* outer) : Modals() { outer_ = outer; }
};

// Answers a message dialog with its first (true) or second button.
inline std::function<void(QWidget*)> Answer(bool first) {
  return [first](QWidget* w) {
    auto* m = dynamic_cast<CMsgDlg*>(w);
    if (!m) {
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      return;
    }
    QAbstractButton* b = first ? m->buttonOk() : m->buttonCancel();
    if (b) QTest::mouseClick(b, Qt::LeftButton);
  };
}

// Chooses the file in a file dialog after checking it as the Parts ask.
struct FileDialogSeen {
  QStringList filters;
  QString suffix;
  QString directory;
  bool open = false;
};
inline std::function<void(QWidget*)> ChooseFile(const QString& path, FileDialogSeen* seen) {
  return [path, seen](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    if (!d) {
      if (auto* q = qobject_cast<QDialog*>(w)) q->reject();
      return;
    }
    if (seen) {
      seen->filters = d->nameFilters();
      seen->suffix = d->defaultSuffix();
      seen->directory = d->directory().absolutePath();
      seen->open = d->acceptMode() == QFileDialog::AcceptOpen;
    }
    // As a user does: the folder, then the name typed and Return.
    const QFileInfo file(path);
    d->setDirectory(file.absolutePath());
    QApplication::processEvents();
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit) {
      d->reject();
      ADD_FAILURE() << "no file name field";
      return;
    }
    edit->setText(file.fileName());
    QTest::keyClick(edit, Qt::Key_Return);
  };
}

// Clicks on buttons, rows and check boxes as a user makes them.
inline void Click(QWidget* dialog, int id) {
  auto* b = FindControlAs<QAbstractButton>(dialog, id);
  ASSERT_TRUE(b) << "control " << id;
  QTest::mouseClick(b, Qt::LeftButton);
}
// A click on a row's check box.
inline void ClickCheck(QTreeWidget* list, int row) {
  QTreeWidgetItem* item = list->topLevelItem(row);
  ASSERT_TRUE(item);
  list->scrollToItem(item);
  QStyleOptionViewItem opt;
  opt.initFrom(list);
  opt.rect = list->visualItemRect(item);
  opt.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  opt.text = item->text(0);
  const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}
inline void ClickRow(QTreeWidget* list, int row, Qt::KeyboardModifiers mods = {}) {
  QTreeWidgetItem* item = list->topLevelItem(row);
  ASSERT_TRUE(item);
  list->scrollToItem(item);
  const QRect r = list->visualItemRect(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, QPoint(r.right() - 10, r.center().y()));
}
inline QStringList Rows(const QTreeWidget* list, int column = 0) {
  QStringList out;
  for (int r = 0; r < list->topLevelItemCount(); ++r) out << list->topLevelItem(r)->text(column);
  return out;
}


// The paint resources, the rasteriser, the program's tables and a main
// window that records.
class AssistEnv : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApp();
    g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
    InitGrayRaster();
  }
  static void TearDownTestSuite() {
    DoneGrayRaster();
    g_ownedPaintResources.reset();
  }
  void SetUp() override {
    tables = std::make_unique<fonttest::Tables>();
    main = std::make_unique<RecordingMain>();
    SetMainWindow(main.get());
    g_fontList.interactive = 0;
    // A profile of the test's own: the remembered folders land there.
    ASSERT_TRUE(home.isValid());
    Profile::Instance().SetBackend(MakeIniProfileBackend((home.path() + "/settings.ini").toStdString()));
  }
  void TearDown() override {
    Profile::Instance().SetBackend(nullptr);
    SetMainWindow(nullptr);
    main.reset();
    for (int32 i = g_fontList.Count() - 1; i >= 0; --i) g_fontList.RemoveFont(i);
  }

  // DejaVu Sans as the editor opens it.
  FONT* DejaVu() {
    g_fontList.collectionMembers = {0};
    if (g_fontList.OpenFont(sysfiles::kDejaVuSans, nullptr) != kOpenOK) return nullptr;
    return g_fontList.CurrentFont();
  }
  // A font of box glyphs: every name gets a box of its own width, masters
  // apart by 10 units a master.
  FONT* BoxFont(const std::vector<const char*>& names, int masters) {
    auto font = std::make_unique<FONT>();
    if (masters > 1) font->axis->AddAxis("weight");
    int k = 0;
    for (const char* n : names) {
      GLYPH* g = fonttest::MakeGlyph(n, {}, masters, int16(400 + 20 * k));
      AddBox(g, 40, 0, 340 + 20 * k, 600 + 10 * k);
      fonttest::Put(*font, g);
      ++k;
    }
    g_fontList.AddFont(std::move(font), nullptr);
    return g_fontList.CurrentFont();
  }
  static void AddBox(GLYPH* g, int x0, int y0, int x1, int y1) {
    auto add = [g](uint16 type, int x, int y) {
      alignas(4) uint8 buf[kMaxNodeBytes] = {};
      NODE* n = reinterpret_cast<NODE*>(buf);
      n->header = type;
      for (int m = 0; m < g->masters; ++m) n->Point(0, m, g->masters) = SPOINT(int16(x + 10 * m), int16(y));
      g->AppendNodeRecord(n);
    };
    add(nMOVE, x0, y0);
    add(nLINE, x0, y1);
    add(nLINE, x1, y1);
    add(nLINE, x1, y0);
  }
  static int32 Glyph(const FONT* f, const char* name) {
    int32 g = -1;
    f->FindGlyph(name, &g, false);
    return g;
  }
  // Sets the pair's value in master m (0 in the others when new).
  static void Kern(FONT* f, const char* left, const char* right, int value, int m = 0) {
    f->GetGlyph(Glyph(f, left))->SetKerning(Glyph(f, right), value, m, 0, 0);
  }
  static int Value(FONT* f, const char* left, const char* right, int m = 0) {
    const GLYPH* g = f->GetGlyph(Glyph(f, left));
    const int p = g->FindKernPair(Glyph(f, right));
    return p < 0 ? -9999 : PairValue(g, p, m);
  }
  static std::filesystem::path Scratch(const char* name) {
    const auto dir = std::filesystem::path(KORVANE_BUILD_DIR) / "test-pictures";
    std::filesystem::create_directories(dir);
    return dir / name;
  }
  static QImage Save(QWidget* w, const char* name) {
    QApplication::processEvents();
    QImage image = w->grab().toImage();
    image.save(QString::fromStdString(Scratch(name).string()));
    return image;
  }
  std::unique_ptr<fonttest::Tables> tables;
  std::unique_ptr<RecordingMain> main;
  QTemporaryDir home;
};

}  // namespace assisttest
