// Every text of the transformation pages and of the Options sheet shows
// whole in the interface font: no label, check box, radio button or
// drop-down list cuts its text (the templates were measured for another
// font), and no text speaks of Windows versions. Pictures of the pages go
// to the build folder (test-pictures/texts_fit_*.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/options/optionsheet.h"
#include "dialogs/transform/actionpages.h"
#include "model/codepage.h"
#include "model/options.h"
#include "tests/app/test_app.h"
#include "tests/support/mainwindow_fixture.h"

namespace {

// The texts of the window's controls that do not show whole.
std::vector<std::string> CutTexts(QWidget* top) {
  std::vector<std::string> cut;
  for (QWidget* w : top->findChildren<QWidget*>()) {
    // isVisibleTo(top) asks whether the widget would show once top does, so controls that the page
    // itself hides are left out of the check.
    if (!w->isVisibleTo(top) || w->width() <= 0) continue;
    QString text;
    bool fits = true;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (!label->pixmap().isNull() || label->text().isEmpty()) continue;
      text = label->text();
      QString plain = text;
      // An ampersand that marks a mnemonic is not drawn, so counting it would make a text such as
      // "&Width" measure wider than it looks.
      if (label->textFormat() != Qt::PlainText) plain.remove(QLatin1Char('&'));
      if (label->wordWrap()) {
        // A wrapped label can only be cut in height: the lines it needs at its present width must
        // fit. One pixel is forgiven, so a need of 31 in a height of 30 passes and 32 fails.
        fits = label->heightForWidth(label->width()) <= label->height() + 1;
      } else {
        // A label without wrapping is as wide as its widest line; measuring the text in one piece
        // would add up the lines. The contents rectangle leaves out the frame and margins, where
        // no text is drawn.
        int widest = 0;
        for (const QString& line : plain.split(QLatin1Char('\n')))
          widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        fits = widest <= label->contentsRect().width();
      }
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
      auto* b = static_cast<QAbstractButton*>(w);
      text = b->text();
      // The size hint counts the indicator and the gap beside the text, so it is compared with the
      // whole width of the button.
      fits = text.isEmpty() || b->sizeHint().width() <= b->width();
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      if (combo->count() == 0) continue;
      text = combo->currentText();
      // The longest entry shows whole in the closed box.
      fits = combo->sizeHint().width() <= combo->width() + 1;
      // The hint does not tell which entry is too long, so the report names the list by its first
      // one.
      if (!fits) text = QStringLiteral("[list] ") + combo->itemText(0) + QStringLiteral(" ...");
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      // A list without a sideways scroll bar shows its items whole.
      if (list->count() == 0 || list->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                                    list->textElideMode() == Qt::ElideNone)
        continue;
      // The item widths depend on the font and style, which are settled when the widget is
      // polished.
      list->ensurePolished();
      // The viewport is measured rather than the list, because the frame and an upright scroll bar
      // take room from the items.
      fits = list->sizeHintForColumn(0) <= list->viewport()->width();
      if (!fits) text = QStringLiteral("[list items] ") + list->item(0)->text() + QStringLiteral(" ...");
    } else {
      // Other kinds of widget are passed over; a new kind of control with text needs a branch of
      // its own above to be checked.
      continue;
    }
    if (!fits) cut.push_back(text.toStdString());
  }
  return cut;
}

// Controls that run into one another or out of the window: a text made
// whole by covering its neighbour is no better than a cut one.
std::vector<std::string> Overlaps(QWidget* top) {
  // Names a control in the report by its class and text, for example: QLabel "Top".
  auto name = [](QWidget* w) {
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    if (auto* combo = qobject_cast<QComboBox*>(w)) text = combo->itemText(0);
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), text).toStdString();
  };
  std::vector<QWidget*> kids;
  // Direct children share the coordinates of top, so their geometries compare without mapping.
  // Group boxes are left out because they are meant to lie around their neighbours.
  for (QWidget* w : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!w->isVisibleTo(top) || w->geometry().isEmpty() || w->inherits("QGroupBox")) continue;
    // A framed QFrame is taken for decoration around other controls. Labels and scroll areas,
    // lists among them, are QFrames as well and have to stay in the check.
    if (auto* frame = qobject_cast<QFrame*>(w); frame && !qobject_cast<QLabel*>(w) &&
                                                 frame->frameShape() != QFrame::NoFrame &&
                                                 !w->inherits("QAbstractScrollArea"))
      continue;
    if (auto* label = qobject_cast<QLabel*>(w); label && label->text().isEmpty() && label->pixmap().isNull()) continue;
    kids.push_back(w);
  }
  std::vector<std::string> found;
  for (size_t i = 0; i < kids.size(); i++) {
    if (!top->rect().contains(kids[i]->geometry())) found.push_back(name(kids[i]) + " leaves the window");
    // Starting at i + 1 looks at each pair once. Controls that merely touch do not intersect: one
    // covering x 0 to 9 and one starting at 10 pass.
    for (size_t j = i + 1; j < kids.size(); j++)
      if (kids[i]->geometry().intersects(kids[j]->geometry()))
        found.push_back(name(kids[i]) + " covers " + name(kids[j]));
  }
  return found;
}

std::vector<std::string> WindowsVersions(QWidget* top) {
  // The word boundary keeps longer numbers out: "Windows 8" matches, "Windows 800" does not.
  static const QRegularExpression versions(
      QStringLiteral("Windows (95|98|Me|NT|2000|XP|Vista|7|8|10)\\b"));
  std::vector<std::string> found;
  for (QWidget* w : top->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(top)) continue;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    if (versions.match(text).hasMatch()) found.push_back(text.toStdString());
  }
  return found;
}

// Every parameter page, as its host shows it.
TEST(TextsFit, TheTransformationPages) {
  EnsureTestApp();
  const int pages[] = {kParamPageShift,   kParamPageMirror,   kParamPageSlant,     kParamPageReverse,
                       kParamPageWidth,   kParamPageAutospacing, kParamPageCollege, kParamPageShadow,
                       kParamPage3DRotate, kParamPageGradient, kParamPageRandom,    kParamPageWarp,
                       kParamPageOptimize, kParamPageBlend,    kParamPageScale,     kParamPageRotate,
                       kParamPageRemove,  kParamPageBearings,  kParamPageBold,      kParamPageAdjust};
  for (int id : pages) {
    SCOPED_TRACE(id);
    // The window takes a bare pointer to the page, so the page is declared first and is destroyed
    // after the window.
    std::unique_ptr<CParamPage> page = MakeActionPage(id);
    ASSERT_TRUE(page);
    auto window = std::make_unique<CPageWindow>(id, page.get(), nullptr);
    window->EnsureInitialised();
    window->show();
    // Layout and polishing are finished by events, so these are handled before the picture is
    // taken and anything is measured.
    QApplication::processEvents();
    window->grab().save(TestPictureDir() + QStringLiteral("/texts_fit_page_%1.png").arg(id));
    // ADD_FAILURE does not end the test, so one run lists all the cut texts of the remaining pages
    // too.
    for (const std::string& t : CutTexts(window.get())) ADD_FAILURE() << "cut: \"" << t << "\"";
    for (const std::string& t : Overlaps(window.get())) ADD_FAILURE() << "overlap: " << t;
    EXPECT_TRUE(WindowsVersions(window.get()).empty());
  }
}

// Puts a local OPTIONS behind g_options while the sheet is open. The sheet lives in an inner
// block, so it is gone before the old pointer returns.
TEST(TextsFit, TheOptionsPages) {
  EnsureTestApp();
  OPTIONS options;
  OPTIONS* saved = g_options;
  g_options = &options;
  ASSERT_TRUE(LoadCodepages(std::string(KORVANE_SOURCE_DIR) + "/data"));
  options.CodepagesCount = CodepageCount();
  options.tracerPresent = 1;
  // The page index is static and outlives a sheet; it is set to 0 here so the sheet starts at the
  // first page, and again below for later tests.
  COptionsSheet::lastPage = 0;
  {
    COptionsSheet sheet(59511, nullptr, 0);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    for (int i = 0; i < sheet.Tabs()->count(); i++) {
      SCOPED_TRACE(sheet.Tabs()->tabText(i).toStdString());
      QTabBar* bar = sheet.Tabs()->tabBar();
      // The tab is clicked as a user would, since controls on a page that is not in front may not
      // have their final geometry yet.
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
      QApplication::processEvents();
      COptionsPage* page = sheet.Page(i);
      ASSERT_TRUE(page);
      sheet.grab().save(TestPictureDir() + QStringLiteral("/texts_fit_options_%1.png").arg(i));
      // The page is passed rather than the sheet, because Overlaps looks at direct children, and
      // the controls to compare are those of the page.
      for (const std::string& t : CutTexts(page)) ADD_FAILURE() << "cut: \"" << t << "\"";
      for (const std::string& t : Overlaps(page)) ADD_FAILURE() << "overlap: " << t;
      for (const std::string& t : WindowsVersions(page)) ADD_FAILURE() << "speaks of Windows: \"" << t << "\"";
    }
  }
  COptionsSheet::lastPage = 0;
  g_options = saved;
}

}  // namespace
