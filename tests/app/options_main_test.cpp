// The Options sheet as a user reaches it in the real main window: Tools >
// Options... with DejaVu Sans in a glyph window, a new grid step and
// components colour on the Glyph page, OK; the settings file, the glyph
// window, the shared pens and the next opening follow. Pictures go to the
// build folder (test-pictures/options_main_*.png).
#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>

#include <cstring>
#include <string>

#include "app/optionsrunner.h"
#include "dialogs/options/colorbutton.h"
#include "dialogs/options/optionsheet.h"
#include "dialogs/options/optpagewnds.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "model/exportsettings.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/scoped_hooks.h"
#include "tests/support/system_files.h"
#include "ui/desktop/dataexchange.h"
#include "ui/paint/gdi.h"
#include "ui/paint/paint_resources.h"

namespace {

// A window of the main frame that counts the option notices it hears.
class NoticeCounter : public QWidget, public MessageTarget {
 public:
  using QWidget::QWidget;
  // Ids other than UM_OPTIONSCHANGED are swallowed uncounted, and the answer is 0 either way.
  MsgResult OnMessage(uint32_t id, WParam, LParam) override {
    if (id == UM_OPTIONSCHANGED) notices++;
    return 0;
  }
  int notices = 0;
};

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  // The event goes on to the base filter, which answers false, so the watched widget still paints
  // as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) paints++;
    return QObject::eventFilter(watched, event);
  }
  int paints = 0;
};

// The tests drive the sheet with mouse and keys while it is modal, and check record, file and
// windows after it has closed.
class OptionsMain : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    RegisterOptionsSheet();
    // lastPage is static and outlives each sheet, so it is put back here and in TearDown;
    // otherwise the first opening in a test would depend on the test run before it.
    COptionsSheet::lastPage = 0;
  }
  void TearDown() override {
    COptionsSheet::lastPage = 0;
    MainWindowFixture::TearDown();
  }
  // Tools > Options... from the menu's command.
  void RunOptions(std::function<void(COptionsSheet*)> drive) {
    QAction* action = CommandRegistry::Instance().Action(ID_TOOLS_OPTIONS);
    ASSERT_TRUE(action);
    CommandRegistry::Instance().UpdateAll();
    ASSERT_TRUE(action->isEnabled());
    bool seen = false;
    // The handler must be in place before the trigger below, because the sheet's modal loop holds
    // up this function until the sheet closes. The drive function therefore has to end with a
    // click on OK or Cancel. A failed ASSERT inside it leaves just that lambda, not the test.
    WhenModal([&](QWidget* w) {
      auto* sheet = dynamic_cast<COptionsSheet*>(w);
      if (!sheet) return;
      seen = true;
      drive(sheet);
    });
    action->trigger();
    QApplication::processEvents();
    // Without this check a command that opened no sheet would skip the drive function, and the
    // expectations in it, unnoticed.
    ASSERT_TRUE(seen);
  }
  static COptionsPage* ClickTab(COptionsSheet* sheet, int index) {
    QTabBar* bar = sheet->Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    return sheet->Page(index);
  }
  static void Type(COptionsPage* page, int id, const QString& text) {
    QLineEdit* edit = LineEditOf(page->GetDlgItem(id));
    ASSERT_TRUE(edit);
    edit->setFocus();
    edit->selectAll();
    // The selected old text is deleted first, so that the typed keys replace the value and are not
    // added to it.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  // QSettings cannot be copied; this return works because the object is built directly in the
  // caller.
  QSettings Settings() const { return QSettings(ini, QSettings::IniFormat); }

  ScopedHooks hooks;
};

TEST_F(OptionsMain, GlyphPageTakesEffectInTheGlyphWindow) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  ASSERT_TRUE(font);
  int32 a = -1;
  ASSERT_TRUE(font->FindGlyph("A", &a, false));
  ASSERT_TRUE(frame->OpenGlyphWindow(a, g_fontList.current));
  QApplication::processEvents();
  auto* glyph = dynamic_cast<CEditFrame*>(frame->ActiveDocument());
  ASSERT_TRUE(glyph && glyph->view);
  // With a grid of 50 from the start, the checks after OK would pass without any change.
  ASSERT_NE(glyph->view->view.gridX, 50);
  PaintCounter paints;
  glyph->view->installEventFilter(&paints);
  const uint32 before = uint32(g_options->ColorSeacPen);
  uint32 chosen = 0;
  QPoint offset;

  RunOptions([&](COptionsSheet* sheet) {
    // The offset is measured here, while the sheet exists, and compared after it has closed.
    offset = sheet->frameGeometry().topLeft() - frame->frameGeometry().topLeft();
    COptionsPage* page = ClickTab(sheet, COptionsSheet::kEdit);
    ASSERT_TRUE(page);
    Type(page, IDC_OPT_GRID_X, "50");
    Type(page, IDC_OPT_GRID_Y, "50");
    // Registered before the click on the colours button further down, since that click opens the
    // second modal dialog and the code after it waits for the dialog to close.
    WhenModal([&](QWidget* w) {
      auto* colors = dynamic_cast<CColorsDlg*>(w);
      if (!colors) return;
      CColorButton* components = colors->Button(IDC_COLOR_COMPONENTS);
      // The button drops its palette; a swatch is clicked.
      QTimer::singleShot(0, [&] {
        QMenu* palette = WaitPopup();
        ASSERT_TRUE(palette);
        QAction* swatch = palette->actions().at(4);  // green
        chosen = swatch->data().toUInt();
        QTest::mouseClick(palette, Qt::LeftButton, {}, palette->actionGeometry(swatch).center());
      });
      // The timer above is queued ahead of this click, so the swatch can be picked even if the
      // open palette keeps the click from returning.
      QTest::mouseClick(components, Qt::LeftButton);
      QApplication::processEvents();
      Grab(colors, "options_main_colors");
      QTest::mouseClick(colors->Item<QPushButton>(win32::IDOK), Qt::LeftButton);
    });
    QTest::mouseClick(page->Item<QAbstractButton>(IDC_OPT_COLORS), Qt::LeftButton);
    Grab(sheet, "options_main_glyph");
    // Paints caused by opening the sheet and the colours dialog are dropped, leaving those from OK
    // onwards.
    paints.paints = 0;
    QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
  });
  EXPECT_EQ(offset, QPoint(100, 100));
  // Green is the middle byte, so this value reads the same in either order of red and blue.
  EXPECT_EQ(chosen, 0x008000u);
  EXPECT_NE(chosen, before);
  EXPECT_EQ(uint32(g_options->ColorSeacPen), chosen);
  EXPECT_EQ(glyph->view->view.gridX, 50);
  EXPECT_EQ(glyph->view->view.gridY, 50);
  // Qt delivers update requests through the event loop, so the repaint may still be pending until
  // this runs.
  QApplication::processEvents();
  EXPECT_GT(paints.paints, 0);
  Grab(glyph, "options_main_glyphwindow");
  // The components pen draws in the new colour.
  ASSERT_TRUE(g_paintResources);
  ASSERT_TRUE(g_paintResources->Pen(12));
  EXPECT_EQ(uint32(g_paintResources->Pen(12)->color), chosen);
  // The settings file holds both.
  QSettings settings = Settings();
  EXPECT_EQ(settings.value("Options/EditGridX").toInt(), 50);
  EXPECT_EQ(settings.value("Options/EditGridY").toInt(), 50);
  EXPECT_EQ(settings.value("Options/ColorSeacPen").toUInt(), chosen);
  // The next opening starts on the Glyph tab.
  int start = -1;
  RunOptions([&](COptionsSheet* sheet) {
    start = sheet->ActivePage();
    QTest::mouseClick(sheet->CancelButton(), Qt::LeftButton);
  });
  EXPECT_EQ(start, COptionsSheet::kEdit);
}

TEST_F(OptionsMain, OkSavesTheRecordAndTellsEveryWindowOnce) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  ASSERT_TRUE(font);
  // With the font's own settings cleared, finding them again after OK shows that OK put them
  // there.
  font->exportSettings.reset();
  // The frame is the parent and deletes the counter, so the test does not.
  auto* counter = new NoticeCounter(frame);
  // These values go straight into the record, not through the sheet's fields, and must still reach
  // both the font and the file.
  g_options->exportSettings.FitAscender = 812;
  g_options->exportSettings.FitDescender = -188;
  g_options->PaintBrushVectorX = 0.707;

  RunOptions([&](COptionsSheet* sheet) {
    EXPECT_EQ(sheet->ActivePage(), 0);
    COptionsPage* page = ClickTab(sheet, COptionsSheet::kType1);
    ASSERT_TRUE(page);
    Type(page, IDC_T1_HRATIO, "2.5");
    Grab(sheet, "options_main_type1");
    QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
  });
  // The Glyph page never showed: the main frame's notice only.
  EXPECT_EQ(counter->notices, 1);
  EXPECT_EQ(g_options->exportSettings.AutohintingHRatio, 2.5);
  ASSERT_TRUE(font->exportSettings);
  EXPECT_EQ(font->exportSettings->FitAscender, 812);
  EXPECT_EQ(font->exportSettings->FitDescender, -188);
  {
    QSettings settings = Settings();
    EXPECT_EQ(settings.value("Options/AutohintingHRatio").toString().toStdString(), "2.50");
    // The file keeps this real as whole thousandths: 0.707 becomes 707.
    EXPECT_EQ(settings.value("Options/PaintBrushVectorX").toInt(), 707);
    EXPECT_EQ(settings.value("Options/FitAscender").toInt(), 812);
  }
  // Another run of the program reading the file sees the same record.
  {
    Profile other(MakeIniProfileBackend(ini.toStdString()));
    OPTIONS read;
    read.Load(other);
    int count = 0;
    const OPTIONS::Key* keys = OPTIONS::Keys(&count);
    for (int i = 0; i < count; i++) {
      const OPTIONS::Key& k = keys[i];
      // Keys not marked as written are left out of the comparison of file and record.
      if (!k.written) continue;
      switch (k.kind) {
        case OPTIONS::Kind::Text:
          EXPECT_STREQ(static_cast<const char*>(read.Field(k)), static_cast<const char*>(g_options->Field(k)))
              << k.name;
          break;
        case OPTIONS::Kind::RealText:
        case OPTIONS::Kind::RealMilli:
        case OPTIONS::Kind::RealTenK:
          // Reals are rounded on their way to the file, for example to two decimals in "2.50", so
          // they are compared within 0.01 and not bit for bit.
          EXPECT_NEAR(*static_cast<const double*>(read.Field(k)), *static_cast<const double*>(g_options->Field(k)),
                      0.01)
              << k.name;
          break;
        default: {
          // The comparison covers just the field's own bytes: 4 for Int, 1 for Byte and 2 for the
          // remaining kinds.
          const size_t size = k.kind == OPTIONS::Kind::Int ? 4 : k.kind == OPTIONS::Kind::Byte ? 1 : 2;
          EXPECT_EQ(std::memcmp(read.Field(k), g_options->Field(k), size), 0) << k.name;
        }
      }
    }
  }

  // Apply then Cancel: the record keeps what was applied, the file does not
  // change and nobody is told.
  QApplication::processEvents();
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The snapshot is taken after the first OK and compared byte for byte after Cancel. The file is
  // closed in between, as the same QFile is opened again.
  const QByteArray saved = file.readAll();
  file.close();
  const int backup = g_options->Backup;
  RunOptions([&](COptionsSheet* sheet) {
    EXPECT_EQ(sheet->ActivePage(), COptionsSheet::kType1);
    COptionsPage* general = ClickTab(sheet, COptionsSheet::kGeneral);
    ASSERT_TRUE(general);
    // A point near the corner is given because the default, the widget's centre, may lie beyond a
    // short label.
    QTest::mouseClick(general->Item<QAbstractButton>(IDC_OPT_BACKUP), Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseClick(sheet->ApplyButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->CancelButton(), Qt::LeftButton);
  });
  QApplication::processEvents();
  // One click flips the box: a nonzero Backup must become 0, and 0 must become 1.
  EXPECT_EQ(g_options->Backup, backup ? 0 : 1);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), saved);
  // The count is still the one from the first OK.
  EXPECT_EQ(counter->notices, 1);
  // General was showing at Cancel, yet the remembered page is still the one left by OK.
  EXPECT_EQ(COptionsSheet::lastPage, COptionsSheet::kType1);
}

}  // namespace
