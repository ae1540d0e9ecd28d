// The main frame's own commands in the real main window, with document
// window stand-ins that record the notices they get: Choose Glyph through
// its dialog, the status panes, Generate Glyphs, Generate Names with a
// table of the user's, Clear Unicode, Rename Glyph, dropped files, tablet
// input, the design-change sequence of the multiple-master commands,
// Generate Instance, and the enabled state of every command in each kind
// of state.
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTabletEvent>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include "app/fmaincmds.h"
#include "app/primitivesdlg.h"
#include "app/primregistry.h"
#include "dialogs/getglyphdlg.h"
#include "dialogs/renameglyphdlg.h"
#include "model/designspace.h"
#include "model/exportsettings.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/nametable.h"
#include "model/options.h"
#include "opentype/otfeaturefile.h"
#include "outline/curveconv.h"
#include "platform/commandids.h"
#include "platform/folders.h"
#include "platform/panelstate.h"
#include "platform/tablet.h"
#include "support/mainwindow_fixture.h"
#include "support/scoped_hooks.h"
#include "support/system_files.h"
#include "tests/model/font_fixture.h"
#include "ui/desktop/dialog.h"
#include "ui/desktop/messaging.h"
#include "ui/docwindows.h"
#include "ui/msgdlg.h"
#include "ui/paint/paint_resources.h"
#include "ui/progress.h"

namespace {

using Notice = std::tuple<uint32_t, intptr_t, intptr_t>;

// A document window that answers the window queries and records the
// notices it gets.
class DocumentStandIn : public QLabel, public MessageTarget {
 public:
  DocumentStandIn(int kind, int font) : kind_(kind), font(font) {}
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    switch (id) {
      case UM_WINDOWKIND: return kind_;
      case UM_GETFONT: return font;
      case UM_GETGLYPH: return glyph;
      case UM_GETMASTER: return master;
      case UM_SETFONT:
        font = int(w);
        return 0;
      case UM_SETGLYPH:
        glyph = int(intptr_t(w));
        break;
      case UM_SETMASTER:
        master = int(l);
        break;
      case UM_GLYPHSETCHANGED:
      case UM_MASTERSCHANGED:
      case UM_FONTCHANGED:
        break;
      case UM_COMMAND:
        if (w != CMD_REFRESH && w != CMD_PLACEPRIMITIVE) return 0;
        break;
      case UM_OPTIONSCHANGED:
        break;
      default:
        return 0;
    }
    notices.emplace_back(id, intptr_t(w), intptr_t(l));
    return 0;
  }
  int kind_;
  int font;
  int glyph = -1;
  int master = 0;
  std::vector<Notice> notices;
};

class MastersStandIn : public CMastersPanelLink {
 public:
  int CurrentMaster() const override { return current; }
  void SelectMaster(int m) override { selected.push_back(m); }
  bool IsShown() const override { return shown; }
  void Show(bool s) override { shown = s; }
  int current = 0;
  bool shown = false;
  std::vector<int> selected;
};
class AxisStandIn : public CAxisPanelLink {
 public:
  void SaveDesignPosition() override { calls += "save "; }
  void RestoreDesignPosition() override { calls += "restore "; }
  bool IsShown() const override { return shown; }
  void Show(bool s) override { shown = s; }
  std::string calls;
  bool shown = false;
};

// Runs the action on the next modal window of the class, as soon as one
// shows.
template <typename T>
void WhenModalOf(std::function<void(T*)> action, int tries = 400) {
  QTimer::singleShot(5, [action, tries] {
    if (auto* w = dynamic_cast<T*>(QApplication::activeModalWidget())) {
      action(w);
      return;
    }
    if (tries > 0) WhenModalOf<T>(action, tries - 1);
  });
}

class MainCommands : public MainWindowFixture {
 protected:
  ScopedHooks hooks;
  void SetUp() override {
    for (int kind : {DOC_FONT, DOC_GLYPH, DOC_METRICS})
      SetDocumentFactory(kind, [kind](FMAIN*, int font) -> QWidget* {
        return new DocumentStandIn(kind, font < 0 ? g_fontList.current : font);
      });
    StartMainWindow();
    cmds = frame->MainCommands();
    ASSERT_TRUE(cmds);
  }
  void TearDown() override {
    hooks->main = MainFrameHooks();
    if (cmds) {
      cmds->SetMastersPanel(nullptr);
      cmds->SetAxisPanel(nullptr);
    }
    StopMainWindow();
    for (int kind : {DOC_FONT, DOC_GLYPH, DOC_METRICS}) SetDocumentFactory(kind, nullptr);
  }
  DocumentStandIn* Active() { return dynamic_cast<DocumentStandIn*>(frame->ActiveDocument()); }
  // A new empty font in its window; its glyphs named and valued as given.
  FONT* NewFont(const std::vector<std::pair<const char*, std::vector<int>>>& glyphs = {}) {
    frame->NewFont();
    FONT* font = g_fontList.CurrentFont();
    for (auto& [name, values] : glyphs) {
      const int32 g = font->AddNewGlyph(name);
      std::vector<int32> v(values.begin(), values.end());
      font->RenameGlyph(g, name, int(v.size()), v.data(), 0);
    }
    font->UpdateCellMap();
    // What the window got as it was made is not the tests' business.
    if (DocumentStandIn* doc = Active()) doc->notices.clear();
    return font;
  }
  bool Dispatch(int id) { return CommandRegistry::Instance().Dispatch(id, frame); }
  CMainCommands* cmds = nullptr;
};

TEST_F(MainCommands, ChooseGlyphThroughItsDialog) {
  FONT* font = NewFont({{"A", {0x41}}, {"B", {0x42}}});
  DocumentStandIn* doc = Active();
  ASSERT_TRUE(doc);
  const int32 count = font->GlyphCount();

  // Kind "Code" with the box ticked and a text that is no number.
  QString message;
  WhenModalOf<CGetGlyphDlg>([&](CGetGlyphDlg* dlg) {
    dlg->Item<QComboBox>(CGetGlyphDlg::kSearchKind)->setCurrentIndex(1);
    auto* create = dlg->Item<QCheckBox>(CGetGlyphDlg::kCreateMissing);
    if (!create->isChecked()) QTest::mouseClick(create, Qt::LeftButton, {}, QPoint(4, create->height() / 2));
    QTest::keyClicks(dlg->Item<QLineEdit>(CGetGlyphDlg::kText), "abc");
    WhenModalOf<CMsgDlg>([&](CMsgDlg* msg) {
      message = msg->messageText()->text();
      QTest::mouseClick(msg->buttonCancel() ? msg->buttonCancel() : msg->buttonOk(), Qt::LeftButton);
    });
    QTest::mouseClick(dlg->Item<QPushButton>(1), Qt::LeftButton);
  });
  ASSERT_TRUE(Dispatch(ID_GLYPH_CHOOSE));
  EXPECT_EQ(message, QStringLiteral(
      "Glyph with the name, code or Unicode index you entered cannot be created."));
  EXPECT_EQ(font->GlyphCount(), count);
  EXPECT_TRUE(doc->notices.empty());

  // Kind "Width" without a match: only the negative index goes on.
  WhenModalOf<CGetGlyphDlg>([&](CGetGlyphDlg* dlg) {
    dlg->Item<QComboBox>(CGetGlyphDlg::kSearchKind)->setCurrentIndex(4);
    auto* number = dlg->Item<QLineEdit>(CGetGlyphDlg::kNumber);
    number->selectAll();
    QTest::keyClicks(number, "31999");
    EXPECT_EQ(dlg->List()->topLevelItemCount(), 0);
    QTest::mouseClick(dlg->Item<QPushButton>(1), Qt::LeftButton);
  });
  ASSERT_TRUE(Dispatch(ID_GLYPH_CHOOSE));
  ASSERT_EQ(doc->notices.size(), 1u);
  EXPECT_EQ(doc->notices[0], Notice(UM_SETGLYPH, -1, 0));
  EXPECT_EQ(font->GlyphCount(), count);
  doc->notices.clear();

  // Kind "Name" with an unknown name: a new glyph of that name with the
  // name table's values and half the em as advance, made current.
  WhenModalOf<CGetGlyphDlg>([&](CGetGlyphDlg* dlg) {
    dlg->Item<QComboBox>(CGetGlyphDlg::kSearchKind)->setCurrentIndex(0);
    dlg->Item<QComboBox>(CGetGlyphDlg::kComparison)->setCurrentIndex(1);  // "equals to"
    QTest::keyClicks(dlg->Item<QLineEdit>(CGetGlyphDlg::kText), "Zeta");
    EXPECT_TRUE(dlg->Item<QCheckBox>(CGetGlyphDlg::kCreateMissing)->isChecked());
    Grab(dlg, "maincmd_choose_glyph");
    QTest::mouseClick(dlg->Item<QPushButton>(1), Qt::LeftButton);
  });
  ASSERT_TRUE(Dispatch(ID_GLYPH_CHOOSE));
  ASSERT_EQ(font->GlyphCount(), count + 1);
  GLYPH* zeta = font->GetGlyph(count);
  ASSERT_TRUE(zeta);
  EXPECT_STREQ(zeta->GetName(), "Zeta");
  ASSERT_EQ(zeta->GetUnicodeCount(), 1);
  EXPECT_EQ(zeta->GetUnicode(0), 0x0396);
  EXPECT_EQ(zeta->metrics[0].x, font->info.upm / 2);
  EXPECT_GE(font->FindCellOfGlyph(count), 0);
  EXPECT_EQ(doc->notices, (std::vector<Notice>{{UM_GLYPHSETCHANGED, g_fontList.current, 0},
                                               {UM_SETGLYPH, count, 0},
                                               {UM_COMMAND, CMD_REFRESH, 0}}));
}

TEST_F(MainCommands, ChooseGlyphCreatesFromCodesAndValues) {
  FONT* font = NewFont({{"A", {0x41}}});
  struct Case {
    int kind;
    const char* text;
    const char* name;  // null: nothing made
    int unicode;       // -1: none
  } cases[] = {
      {CGetGlyphDlg::kSearchCode, "66", "B", 0x42},           // the encoding's name at code 66
      {CGetGlyphDlg::kSearchCharacter, "C", "C", 0x43},       // the character's code
      {CGetGlyphDlg::kSearchUnicode, "00C5", "Aring", 0xC5},  // a value: the table's name
      {CGetGlyphDlg::kSearchUnicode, "xyz", nullptr, -1},
      {CGetGlyphDlg::kSearchCode, "-4", nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const int32 before = font->GlyphCount();
    if (!c.name) WhenModalOf<CMsgDlg>([](CMsgDlg* msg) { QTest::mouseClick(msg->buttonCancel() ? msg->buttonCancel() : msg->buttonOk(), Qt::LeftButton); });
    cmds->ApplyChooseGlyph({-1, c.kind, QString::fromLatin1(c.text), true});
    if (!c.name) {
      EXPECT_EQ(font->GlyphCount(), before);
      continue;
    }
    ASSERT_EQ(font->GlyphCount(), before + 1);
    GLYPH* g = font->GetGlyph(before);
    EXPECT_STREQ(g->GetName(), c.name);
    ASSERT_EQ(g->GetUnicodeCount(), 1);
    EXPECT_EQ(g->GetUnicode(0), c.unicode);
  }
}

TEST_F(MainCommands, StatusPanesFollowTheCurrentGlyph) {
  FONT* font = NewFont({{"A", {0x41, 0x61}}, {"B", {0x42, 0x62, 0x1D400}}, {"space", {}}});
  font->RenameGlyph(2, "space", 0, nullptr, 0);
  DocumentStandIn* doc = Active();
  frame->SetPaneSet(FMAIN::kPanesFont);
  struct Case {
    int glyph;
    const char* name;
    const char* values;
    bool enabled;
  } cases[] = {
      {0, "A", "0041, 0061", true},
      {1, "B", "0042, 0062, ...", true},
      {2, "space", "....", true},
      {-1, "---", "---", false},
  };
  for (const Case& c : cases) {
    doc->glyph = c.glyph;
    CommandRegistry::Instance().UpdateAll();
    QLabel* name = frame->Pane(ID_INDICATOR_GLYPH_NAME);
    QLabel* values = frame->Pane(ID_INDICATOR_GLYPH_CODES);
    ASSERT_TRUE(name && values);
    EXPECT_EQ(name->text(), QString::fromLatin1(c.name));
    EXPECT_EQ(values->text(), QString::fromLatin1(c.values));
    EXPECT_EQ(name->isEnabled(), c.enabled);
    EXPECT_EQ(values->isEnabled(), c.enabled);
    if (c.glyph == 0) Grab(frame->statusBar(), "maincmd_status_panes");
  }
}

TEST_F(MainCommands, GenerateGlyphsMakesEachNamedGlyphOnce) {
  FCHART* window = nullptr;
  (void)window;
  ASSERT_TRUE(frame->OpenFontFile(QString::fromLatin1(sysfiles::kNimbusSansPfb), 2));
  FONT* font = g_fontList.CurrentFont();
  ASSERT_TRUE(font);
  // Take the three glyphs away so that their parts are all that is left.
  for (const char* name : {"Aacute", "Eacute", "Iacute"}) {
    int32 g = -1;
    ASSERT_TRUE(font->FindGlyph(name, &g, false));
    font->RemoveGlyphs(g, g);
  }
  font->UpdateCellMap();
  const int32 before = font->GlyphCount();
  CMainCommands::GenerateGlyphsAnswer answer;
  answer.names = "Aacute,Eacute;;Iacute";
  EXPECT_EQ(cmds->ApplyGenerateGlyphs(answer), 3);
  EXPECT_EQ(font->GlyphCount(), before + 3);
  for (const char* name : {"Aacute", "Eacute", "Iacute"}) {
    int32 g = -1;
    EXPECT_TRUE(font->FindGlyph(name, &g, false)) << name;
  }
  // An existing name is left alone without "Create glyphs even if they
  // already exist".
  int32 existing = -1;
  ASSERT_TRUE(font->FindGlyph("Aacute", &existing, false));
  GLYPH* kept = font->GetGlyph(existing);
  answer.names = "Aacute";
  answer.createExisting = false;
  EXPECT_EQ(cmds->ApplyGenerateGlyphs(answer), 0);
  EXPECT_EQ(font->GlyphCount(), before + 3);
  EXPECT_EQ(font->GetGlyph(existing), kept);
  // With it and "Replace existing glyphs", the glyph is made again in place.
  answer.createExisting = true;
  answer.replaceExisting = true;
  answer.mark = true;
  EXPECT_EQ(cmds->ApplyGenerateGlyphs(answer), 1);
  EXPECT_EQ(font->GlyphCount(), before + 3);
  ASSERT_TRUE(font->FindGlyph("Aacute", &existing, false));
  EXPECT_EQ(font->GetGlyph(existing)->mark, 100);
}

TEST_F(MainCommands, GenerateNamesWithAnotherTableForThisRunOnly) {
  // A table of the user's that names U+0041 differently.
  const std::string folder = UserDataFolder() + "mapping";
  QDir().mkpath(QString::fromStdString(folder));
  const QString path = QString::fromStdString(folder + "/RUNTEST.NAM");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%%KORVANE NAMETABLE\n0x0041 Alpha.run\n0x0042 Beta.run\n");
  }
  FONT* font = NewFont({{"x1", {0x41}}, {"x2", {0x42}}});
  Profile& profile = Profile::Instance();
  const bool hadKey = profile.Contains("Options", "NamesFileName");
  const std::string inUse = profile.GetString("Options", "NamesFileName", "STANDARD.NAM");
  DocumentStandIn* doc = Active();
  cmds->ApplyGenerate(true, true, "RUNTEST.NAM", false, false);
  EXPECT_STREQ(font->GetGlyph(0)->GetName(), "Alpha.run");
  EXPECT_STREQ(font->GetGlyph(1)->GetName(), "Beta.run");
  EXPECT_TRUE(font->modified);
  // The table in use and the stored choice are as before.
  char name[NAMETABLE::kNameBufferSize] = {};
  ASSERT_TRUE(g_nameTable->GetName(name, 0x41));
  EXPECT_STREQ(name, "A");
  EXPECT_EQ(profile.Contains("Options", "NamesFileName"), hadKey);
  EXPECT_EQ(profile.GetString("Options", "NamesFileName", "STANDARD.NAM"), inUse);
  EXPECT_EQ(doc->notices, (std::vector<Notice>{{UM_GLYPHSETCHANGED, g_fontList.current, 0}}));

  // Generate Unicode from the standard table: names it knows get values.
  font->RenameGlyph(0, "B", 0, nullptr, 0);
  cmds->ApplyGenerate(false, true, "STANDARD.NAM", false, false);
  ASSERT_GE(font->GetGlyph(0)->GetUnicodeCount(), 1);
  EXPECT_EQ(font->GetGlyph(0)->GetUnicode(0), 0x42);

  // Cancel with "Use this table as default": the table becomes the default.
  cmds->ApplyGenerate(true, false, "RUNTEST.NAM", true, true);
  EXPECT_EQ(profile.GetString("Options", "NamesFileName", ""), "RUNTEST.NAM");
  ASSERT_TRUE(g_nameTable->GetName(name, 0x41));
  EXPECT_STREQ(name, "Alpha.run");
  cmds->ApplyGenerate(true, false, "STANDARD.NAM", true, true);
  QFile::remove(path);
}

TEST_F(MainCommands, ClearUnicodeAsksFirst) {
  FONT* font = NewFont({{"A", {0x41, 0x61}}, {"B", {0x42}}});
  for (bool yes : {false, true}) {
    WhenModalOf<CMsgDlg>([yes](CMsgDlg* msg) {
      EXPECT_EQ(msg->questionText()->text(), QStringLiteral("Do you want to do that?"));
      QTest::mouseClick(yes ? msg->buttonOk() : msg->buttonCancel(), Qt::LeftButton);
    });
    ASSERT_TRUE(Dispatch(ID_GLYPH_CLEAR_UNICODE));
    int with = 0;
    for (int32 i = 0; i < font->GlyphCount(); i++) with += font->GetGlyph(i)->GetUnicodeCount() > 0;
    EXPECT_EQ(with, yes ? 0 : 2);
  }
}

TEST_F(MainCommands, RenameGlyphFromTheGlyphMenu) {
  FONT* font = NewFont({{"A", {0x41}}, {"AB", {}}, {"B", {0x42}}});
  std::unique_ptr<char[]> text(new char[32]);
  std::strcpy(text.get(), "x: A AB");
  font->classes.push_back(std::move(text));
  DocumentStandIn* doc = Active();
  doc->glyph = 0;
  CommandRegistry::Instance().UpdateAll();
  WhenModalOf<CRenameGlyph>([&](CRenameGlyph* dlg) {
    auto* name = dlg->Item<QLineEdit>(CRenameGlyph::kNewName);
    auto* ok = dlg->Item<QPushButton>(1);
    EXPECT_EQ(name->text(), QStringLiteral("A"));
    // Another glyph's name with replace off disables OK.
    name->selectAll();
    QTest::keyClicks(name, "B");
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClicks(name, "Alpha");
    EXPECT_TRUE(ok->isEnabled());
    auto* values = dlg->Item<QLineEdit>(CRenameGlyph::kNewValues);
    values->selectAll();
    QTest::keyClicks(values, "41, 41;0391 zz");
    EXPECT_TRUE(ok->isEnabled());
    auto* classes = dlg->Item<QCheckBox>(CRenameGlyph::kRenameInClasses);
    if (!classes->isChecked()) QTest::mouseClick(classes, Qt::LeftButton, {}, QPoint(4, classes->height() / 2));
    Grab(dlg, "maincmd_rename_glyph");
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  ASSERT_TRUE(Dispatch(ID_GLYPH_RENAME));
  EXPECT_STREQ(font->GetGlyph(0)->GetName(), "Alpha");
  ASSERT_EQ(font->GetGlyph(0)->GetUnicodeCount(), 2);
  EXPECT_EQ(font->GetGlyph(0)->GetUnicode(0), 0x41);
  EXPECT_EQ(font->GetGlyph(0)->GetUnicode(1), 0x391);
  EXPECT_STREQ(font->classes[0].get(), "x: Alpha AB");
  // The dialog's own notice, then the command's refresh request.
  ASSERT_GE(doc->notices.size(), 2u);
  EXPECT_EQ(std::get<0>(doc->notices.front()), UM_GLYPHSETCHANGED);
  EXPECT_EQ(doc->notices.back(), Notice(UM_COMMAND, CMD_REFRESH, 0));
  CRenameGlyph::RenameInClasses() = 0;
}

TEST_F(MainCommands, DroppedFilesOpenInOrderWithoutRecentEntries) {
  const int recentBefore = int(frame->RecentFiles().Entries().size());
  QMimeData mime;
  const QList<QUrl> urls = {QUrl::fromLocalFile(sysfiles::kDejaVuSansMono),
                            QUrl::fromLocalFile(sysfiles::kNimbusSansPfb),
                            QUrl::fromLocalFile(sysfiles::kDejaVuSans)};
  mime.setUrls(urls);
  const QPoint at(frame->width() / 2, frame->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(frame, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(frame, &drop);
  ASSERT_EQ(g_fontList.Count(), 3);
  const std::vector<std::pair<QString, int>>& requests = frame->OpenRequests();
  ASSERT_GE(requests.size(), 3u);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(requests[requests.size() - 3 + size_t(i)].first, urls[i].toLocalFile());
    EXPECT_EQ(requests[requests.size() - 3 + size_t(i)].second, 2);
  }
  EXPECT_STREQ(g_fontList.GetFont(0)->GetFullName(), "DejaVu Sans Mono");
  EXPECT_STREQ(g_fontList.GetFont(2)->GetFullName(), "DejaVu Sans");
  EXPECT_EQ(int(frame->RecentFiles().Entries().size()), recentBefore);
}

TEST_F(MainCommands, TabletPressureAndProximity) {
  TabletState() = TABLETSTATE();
  const QPointingDevice* device = QPointingDevice::primaryPointingDevice();
  const QPointF at(10, 10);
  struct Case {
    double pressure;
    int expected;
  } cases[] = {{0.0, 0}, {0.25, 256}, {0.5, 512}, {1.0, 1024}};
  for (const Case& c : cases) {
    QTabletEvent move(QEvent::TabletMove, device, at, frame->mapToGlobal(at), c.pressure, 0, 0, 0,
                      0, 0, {}, Qt::NoButton, Qt::LeftButton);
    QApplication::sendEvent(frame->MdiClient(), &move);
    EXPECT_EQ(TabletState().pressure, c.expected);
  }
  EXPECT_TRUE(TabletState().InUse());
  QTabletEvent leave(QEvent::TabletLeaveProximity, device, at, at, 0, 0, 0, 0, 0, 0, {},
                     Qt::NoButton, Qt::NoButton);
  QApplication::sendEvent(qApp, &leave);
  EXPECT_FALSE(TabletState().InUse());
  // The proximity message as the tablet interface sends it.
  win::SendMessage(frame, WT_PROXIMITY, 0, 0x00010001);
  EXPECT_EQ(TabletState().inContext, 1);
  TabletState() = TABLETSTATE();
}

TEST_F(MainCommands, DesignChangeSequenceKeepsTheMaster) {
  FONT* font = NewFont();
  font->axis->AddAxis("Weight");
  font->axis->AddAxis("Width");
  ASSERT_EQ(font->Masters(), 4);
  DocumentStandIn* doc = Active();
  MastersStandIn masters;
  AxisStandIn axis;
  cmds->SetMastersPanel(&masters);
  cmds->SetAxisPanel(&axis);
  masters.current = 2;
  int runs = 0;
  int answer = 1;
  hooks->main.modifyAxisNames = [&](QWidget*, FONT* f, MM_DESIGN* copy) {
    runs++;
    EXPECT_EQ(f, font);
    EXPECT_NE(copy, f->axis.get());
    std::strcpy(copy->axes[0]->name, "Boldness");
    return answer;
  };
  CommandRegistry::Instance().UpdateAll();
  ASSERT_TRUE(Dispatch(ID_MM_MODIFY_AXIS_NAMES));
  EXPECT_EQ(runs, 1);
  EXPECT_STREQ(font->axis->axes[0]->name, "Boldness");
  const intptr_t index = g_fontList.current;
  EXPECT_EQ(doc->notices, (std::vector<Notice>{{UM_GLYPHSETCHANGED, index, 0},
                                               {UM_MASTERSCHANGED, index, 0},
                                               {UM_SETMASTER, 0, 2},
                                               {UM_COMMAND, CMD_REFRESH, 0}}));
  EXPECT_EQ(axis.calls, "save restore ");
  EXPECT_EQ(masters.selected, std::vector<int>{2});

  // Cancel: only the refresh request.
  doc->notices.clear();
  answer = 2;
  std::strcpy(font->axis->axes[0]->name, "Weight");
  ASSERT_TRUE(Dispatch(ID_MM_MODIFY_AXIS_NAMES));
  EXPECT_STREQ(font->axis->axes[0]->name, "Weight");
  EXPECT_EQ(doc->notices, (std::vector<Notice>{{UM_COMMAND, CMD_REFRESH, 0}}));

  // A change that lowers the master count: the kept master is clamped.
  doc->notices.clear();
  masters.selected.clear();
  masters.current = 3;
  cmds->RunDesignChange([&] {
    MM_DESIGN single;
    font->axis->Assign(single);
  });
  EXPECT_EQ(font->Masters(), 1);
  EXPECT_EQ(masters.selected, std::vector<int>{0});
  ASSERT_EQ(doc->notices.size(), 3u);
  EXPECT_EQ(doc->notices[2], Notice(UM_SETMASTER, 0, 0));
}

// Define New Axis and Remove Axis fed with their dialogs' answers: the
// confirmation, the quadratic question and conversion pass, the
// design-change sequence and the new axis record's names.
TEST_F(MainCommands, DefineNewAxisAndRemoveAxis) {
  FONT* font = NewFont({{"A", {0x41}}});
  GLYPH* g = font->GetGlyph(0);
  fonttest::AddNode(static_cast<CONTOUR*>(g), nMOVE, {SPOINT(0, 0)});
  fonttest::AddNode(static_cast<CONTOUR*>(g), nOFF, {SPOINT(100, 300)});
  fonttest::AddNode(static_cast<CONTOUR*>(g), nLINE, {SPOINT(200, 0)});
  g->hints = std::make_unique<GLYPHHINTS>(1);
  SHINT stem{0, 200};
  g->hints->vHints->Append(&stem, 1);
  DocumentStandIn* doc = Active();
  MastersStandIn masters;
  AxisStandIn axis;
  cmds->SetMastersPanel(&masters);
  cmds->SetAxisPanel(&axis);
  MainFrameHooks::AddAxisResult added{"Optical size", "Os", "OpticalSize", true};
  hooks->main.addAxis = [&](QWidget*, FONT* f, MainFrameHooks::AddAxisResult* r) {
    EXPECT_EQ(f, font);
    *r = added;
    return 1;
  };
  const intptr_t index = g_fontList.current;

  // No at the confirmation: only the refresh request.
  WhenModalOf<CMsgDlg>([](CMsgDlg* msg) {
    EXPECT_EQ(msg->questionText()->text(), QStringLiteral("Are you sure you want to define axis Optical size?"));
    QTest::mouseClick(msg->buttonCancel(), Qt::LeftButton);
  });
  CommandRegistry::Instance().UpdateAll();
  ASSERT_TRUE(Dispatch(ID_MM_DEFINE_AXIS));
  EXPECT_EQ(font->Masters(), 1);
  EXPECT_EQ(doc->notices, (std::vector<Notice>{{UM_COMMAND, CMD_REFRESH, 0}}));

  // Yes, then No to the conversion: the axis is added, the quadratic stays,
  // the hints become links.
  doc->notices.clear();
  QString asked;
  WhenModalOf<CMsgDlg>([&asked](CMsgDlg* msg) {
    QTest::mouseClick(msg->buttonOk(), Qt::LeftButton);
    WhenModalOf<CMsgDlg>([&asked](CMsgDlg* second) {
      asked = second->questionText()->text();
      QTest::mouseClick(second->buttonCancel(), Qt::LeftButton);
    });
  });
  ASSERT_TRUE(Dispatch(ID_MM_DEFINE_AXIS));
  EXPECT_EQ(asked, QStringLiteral("Do you want to convert all outlines to the 3rd order?"));
  ASSERT_EQ(font->Masters(), 2);
  EXPECT_EQ(g->masters, 2);
  EXPECT_TRUE(HasOffCurveNodes(g));
  EXPECT_TRUE(g->HasData(GLYPH::kDataLinks));
  EXPECT_STREQ(font->axis->axes[0]->shortName, "Os");
  EXPECT_STREQ(font->axis->axes[0]->type, "OpticalSize");
  EXPECT_EQ(doc->notices, (std::vector<Notice>{{UM_GLYPHSETCHANGED, index, 0},
                                               {UM_MASTERSCHANGED, index, 0},
                                               {UM_SETMASTER, 0, 0},
                                               {UM_COMMAND, CMD_REFRESH, 0}}));
  EXPECT_EQ(axis.calls, "save restore ");

  // A second axis with Yes to the conversion: the outline becomes cubic.
  added = {"Weight", "Wt", "Weight", false};
  WhenModalOf<CMsgDlg>([](CMsgDlg* msg) {
    QTest::mouseClick(msg->buttonOk(), Qt::LeftButton);
    WhenModalOf<CMsgDlg>([](CMsgDlg* second) { QTest::mouseClick(second->buttonOk(), Qt::LeftButton); });
  });
  ASSERT_EQ(cmds->ApplyDefineNewAxis(added), 1);
  EXPECT_EQ(font->Masters(), 4);
  EXPECT_FALSE(HasOffCurveNodes(g));
  EXPECT_TRUE(HasCurveNodes(g));
  EXPECT_EQ(font->info.weight_code, 0);

  // Remove Axis: no axis chosen changes nothing; Yes removes the first.
  doc->notices.clear();
  MainFrameHooks::RemoveAxisResult removal;
  hooks->main.removeAxis = [&](QWidget*, FONT*, MainFrameHooks::RemoveAxisResult* r) {
    *r = removal;
    return 1;
  };
  CommandRegistry::Instance().UpdateAll();
  ASSERT_TRUE(Dispatch(ID_MM_REMOVE_AXIS));
  EXPECT_EQ(font->Masters(), 4);
  EXPECT_EQ(doc->notices, (std::vector<Notice>{{UM_COMMAND, CMD_REFRESH, 0}}));
  removal = {0, 0.5};
  masters.current = 3;
  masters.selected.clear();
  WhenModalOf<CMsgDlg>([](CMsgDlg* msg) {
    EXPECT_EQ(msg->questionText()->text(), QStringLiteral("Are you sure you want to remove axis Optical size?"));
    QTest::mouseClick(msg->buttonOk(), Qt::LeftButton);
  });
  ASSERT_TRUE(Dispatch(ID_MM_REMOVE_AXIS));
  EXPECT_EQ(font->Masters(), 2);
  EXPECT_EQ(g->masters, 2);
  EXPECT_STREQ(font->axis->axes[0]->name, "Weight");
  EXPECT_EQ(masters.selected, std::vector<int>{1});
  cmds->SetMastersPanel(nullptr);
  cmds->SetAxisPanel(nullptr);
  hooks->main = MainFrameHooks();
}

// A Cancel during Define New Axis's conversion pass stops the conversion;
// the axis is still added.
TEST_F(MainCommands, DefineNewAxisCancelledConversionStillAddsTheAxis) {
  FONT* font = NewFont({{"a", {0x61}}, {"b", {0x62}}, {"c", {0x63}}});
  for (int i = 0; i < 3; ++i) {
    CONTOUR* c = font->GetGlyph(i);
    fonttest::AddNode(c, nMOVE, {SPOINT(0, 0)});
    fonttest::AddNode(c, nOFF, {SPOINT(100, 300)});
    fonttest::AddNode(c, nLINE, {SPOINT(200, 0)});
  }
  MainFrameHooks::AddAxisResult added{"Weight", "Wt", "Weight", false};
  // Yes to the axis and to the conversion; the progress's Cancel is pressed
  // as soon as the pass shows it.
  WhenModalOf<CMsgDlg>([](CMsgDlg* msg) {
    QTest::mouseClick(msg->buttonOk(), Qt::LeftButton);
    WhenModalOf<CMsgDlg>([](CMsgDlg* second) { QTest::mouseClick(second->buttonOk(), Qt::LeftButton); });
  });
  QTimer cancel;
  int pressed = 0;
  QObject::connect(&cancel, &QTimer::timeout, [&pressed] {
    CStatusDlg* progress = ProgressObject();
    if (pressed || ProgressLevel() == 0 || !progress || !progress->cancelButton) return;
    progress->cancelButton->click();
    ++pressed;
  });
  cancel.start(0);
  ASSERT_EQ(cmds->ApplyDefineNewAxis(added), 1);
  cancel.stop();
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(font->Masters(), 2);
  int converted = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(font->GetGlyph(i)->masters, 2);
    converted += !HasOffCurveNodes(font->GetGlyph(i));
  }
  // The glyph being worked on when Cancel came is done; the rest are not.
  EXPECT_GE(converted, 1);
  EXPECT_LT(converted, 3);
}

TEST_F(MainCommands, GenerateInstanceAddsTheBlendAndOpensIt) {
  FONT* font = NewFont();
  font->axis->AddAxis("Weight");
  auto glyph = std::make_unique<GLYPH>(2);
  glyph->SetGlyphName("A");
  glyph->metrics[0].x = 400;
  glyph->metrics[1].x = 600;
  glyph->AddUnicode(0x41);
  font->AddGlyph(std::move(glyph), 0);
  font->UpdateCellMap();
  const int source = g_fontList.current;
  WEIGHTVECTOR weights;
  weights.Init(2);
  weights.x[0] = weights.y[0] = 0.25;
  weights.x[1] = weights.y[1] = 0.75;
  hooks->main.generateInstance = [&](QWidget*, FONT* f, WEIGHTVECTOR* wv) {
    EXPECT_EQ(f, font);
    wv->Assign(&weights);
    return 1;
  };
  CommandRegistry::Instance().UpdateAll();
  ASSERT_TRUE(Dispatch(ID_MM_GENERATE_INSTANCE));
  ASSERT_EQ(g_fontList.Count(), 2);
  EXPECT_EQ(g_fontList.current, 1);
  FONT* instance = g_fontList.GetFont(1);
  ASSERT_TRUE(instance && instance != font);
  EXPECT_EQ(instance->Masters(), 1);
  int32 g = -1;
  ASSERT_TRUE(instance->FindGlyph("A", &g, false));
  EXPECT_EQ(instance->GetGlyph(g)->metrics[0].x, 550);
  QWidget* window = frame->FontWindowOf(1);
  ASSERT_TRUE(window);
  EXPECT_EQ(frame->ActiveDocument(), window);
  EXPECT_EQ(g_fontList.GetFont(source), font);
}

TEST_F(MainCommands, ToolbarsMenuAndTraceBackground) {
  frame->AddUserToolBar(59433, QStringLiteral("Mine"));
  QToolBar* standard = frame->ToolBarById(ID_BAR_STANDARD);
  ASSERT_TRUE(standard && standard->isVisible());
  const QPoint at = standard->geometry().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, frame->mapToGlobal(at));
  QApplication::sendEvent(frame, &event);
  EXPECT_TRUE(event.isAccepted());
  QMenu* menu = WaitPopup();
  ASSERT_TRUE(menu);
  QStringList texts;
  for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(texts, (QStringList{"&Standard", "&Panels", "&Tools", "&Macro", "Mine", "-",
                                "&Auto hide", "&Customize..."}));
  Grab(menu, "maincmd_toolbars_menu");
  menu->close();
  QApplication::processEvents();

  // Trace Background shows in no popup while the tracing plug-in is absent.
  for (int tracer : {0, 1}) {
    g_options->tracerPresent = tracer;
    QMenu popup;
    popup.addAction(QStringLiteral("Before"));
    popup.addAction(
        CommandRegistry::Instance().Register(ID_BITMAP_TRACE, QStringLiteral("Trace Background")));
    popup.popup(frame->mapToGlobal(QPoint(20, 20)));
    QApplication::processEvents();
    EXPECT_EQ(popup.actions().size(), tracer ? 2 : 1);
    popup.close();
  }
  g_options->tracerPresent = 0;
}

TEST_F(MainCommands, AfterTheDialogsOfOtherSubsystems) {
  FONT* font = NewFont({{"A", {0x41}}});
  DocumentStandIn* doc = Active();
  MainFrameHooks& run = hooks->main;
  // Options: the options are saved, the font's export settings follow and
  // every window hears of it.
  g_options->exportSettings.FitAscender = 777;
  g_options->exportSettings.FitDescender = -333;
  run.options = [](QWidget*, int page) { return page == -1 ? 1 : 2; };
  CommandRegistry::Instance().UpdateAll();
  ASSERT_TRUE(Dispatch(ID_TOOLS_OPTIONS));
  ASSERT_TRUE(font->exportSettings);
  EXPECT_EQ(font->exportSettings->FitAscender, 777);
  EXPECT_EQ(font->exportSettings->FitDescender, -333);
  EXPECT_EQ(Profile::Instance().GetInt("Options", "FitAscender", 0), 777);
  EXPECT_EQ(doc->notices, (std::vector<Notice>{{UM_OPTIONSCHANGED, 0, 0}}));
  doc->notices.clear();
  // Kerning Assistance: Save (1), Apply and Save (3) and Expand Kerning
  // (1768) tell the windows, Cancel only refreshes.
  for (int answer : {1, 3, 1768, 2}) {
    run.kerningAssistance = [answer](QWidget*, FONT*) { return answer; };
    ASSERT_TRUE(Dispatch(ID_TOOLS_KERNING_ASSISTANCE));
  }
  const intptr_t index = g_fontList.current;
  EXPECT_EQ(doc->notices, (std::vector<Notice>{{UM_GLYPHSETCHANGED, index, 0},
                                               {UM_COMMAND, CMD_REFRESH, 0},
                                               {UM_GLYPHSETCHANGED, index, 0},
                                               {UM_COMMAND, CMD_REFRESH, 0},
                                               {UM_GLYPHSETCHANGED, index, 0},
                                               {UM_COMMAND, CMD_REFRESH, 0},
                                               {UM_COMMAND, CMD_REFRESH, 0}}));
  doc->notices.clear();

  // Assign Mask from a Type 1 font: the mask of the glyph of the same name;
  // with "Create new glyphs" the source's other glyphs come too.
  ASSERT_TRUE(frame->OpenFontFile(QString::fromLatin1(sysfiles::kNimbusSansPfb), 2));
  const int source = g_fontList.current;
  g_fontList.current = int(index);
  MainFrameHooks::AssignMaskResult result;
  result.sourceFont = source;
  cmds->ApplyAssignMask(result);
  ASSERT_TRUE(font->GetGlyph(0)->mask);
  EXPECT_GT(font->GetGlyph(0)->mask->count, 0);
  EXPECT_EQ(font->GlyphCount(), 1);
  result.createMissing = true;
  cmds->ApplyAssignMask(result);
  // Every source glyph with an outline (not the blank ones) is there now.
  EXPECT_GT(font->GlyphCount(), 800);
  int32 b = -1;
  ASSERT_TRUE(font->FindGlyph("B", &b, false));
  EXPECT_TRUE(font->GetGlyph(b)->mask);
  EXPECT_EQ(doc->notices, (std::vector<Notice>{{UM_FONTCHANGED, -1, PtrParam(font)},
                                               {UM_FONTCHANGED, -1, PtrParam(font)}}));
  // A source that is not open changes nothing.
  result.sourceFont = 7;
  doc->notices.clear();
  cmds->ApplyAssignMask(result);
  EXPECT_TRUE(doc->notices.empty());
}

// Assign Master fed with its dialog's answer: Nimbus Sans Regular with a
// second master gets the Bold in master 1, glyph by glyph of the same name.
TEST_F(MainCommands, AssignMasterPutsTheSourceIntoTheChosenMaster) {
  ASSERT_TRUE(frame->OpenFontFile(QString::fromStdString(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb)), 2));
  const int target = g_fontList.current;
  ASSERT_TRUE(frame->OpenFontFile(QString::fromStdString(sysfiles::Urw("NimbusSans-Bold", sysfiles::URW::kPfb)), 2));
  const int source = g_fontList.current;
  g_fontList.current = target;
  FONT* font = g_fontList.GetFont(target);
  FONT* bold = g_fontList.GetFont(source);
  DocumentStandIn* doc = Active();
  // One master: disabled, also once the dialog is there.
  MainFrameHooks::AssignMasterResult answer;
  answer.master = 1;
  answer.sourceFont = source;
  answer.noInsertPoints = true;
  answer.noInterpolateCompatible = true;
  int asked = 0;
  hooks->main.assignMaster = [&](QWidget*, FONT* f, MainFrameHooks::AssignMasterResult* r) {
    ++asked;
    EXPECT_EQ(f, font);
    *r = answer;
    return 1;
  };
  auto enabled = [this] {
    CmdUI ui(ID_MM_ASSIGN_MASTER);
    cmds->OnUpdateCommand(ui);
    return ui.IsEnabled();
  };
  EXPECT_FALSE(enabled());
  ASSERT_EQ(font->AddAxis("Weight"), 1);
  EXPECT_TRUE(enabled());
  CommandRegistry::Instance().UpdateAll();

  // "Do not insert points" and "Do not interpolate compatible outlines":
  // the glyphs whose structure can be made to fit take the Bold exactly
  // in master 1 and keep the Regular in master 0; the others stay.
  auto bounds = [](const CONTOUR* c, int m) {
    SRECT r;
    c->GetBoundingRect(&r, m);
    return std::vector<int>{r.xmin, r.ymin, r.xmax, r.ymax};
  };
  std::vector<std::vector<int>> regular(size_t(font->GlyphCount()));
  std::vector<int> counts(size_t(font->GlyphCount()));
  for (int32 i = 0; i < font->GlyphCount(); ++i)
    if (const GLYPH* g = font->GetGlyph(i)) regular[size_t(i)] = bounds(g, 0), counts[size_t(i)] = g->count;
  font->modified = 0;
  doc->notices.clear();
  ASSERT_TRUE(Dispatch(ID_MM_ASSIGN_MASTER));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(font->modified, 1);
  int written = 0, kept = 0;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    int32 at = -1;
    if (!g || g->count == 0 || !bold->FindGlyph(g->GetName(), &at, false)) continue;
    SCOPED_TRACE(g->GetName());
    const GLYPH* b = bold->GetGlyph(at);
    EXPECT_EQ(bounds(g, 0), regular[size_t(i)]);
    // Written: master 1 is the Bold (node for node, or with lines and
    // curves converted where the two differ); left: both masters as before.
    if (g->IsEqual(g, 0, 1) && !g->IsEqual(b, 1, 0)) {
      ++kept;
      EXPECT_EQ(g->count, counts[size_t(i)]);
      continue;
    }
    ++written;
    EXPECT_EQ(bounds(g, 1), bounds(b, 0));
    EXPECT_EQ(g->count, b->count);
    EXPECT_EQ(g->metrics[1].x, g->metrics[0].x);  // advances follow only with MaskMetrics
  }
  std::printf("Assign Master without matching: %d written, %d left\n", written, kept);
  EXPECT_GT(written, 500);
  EXPECT_GT(kept, 0);
  EXPECT_EQ(doc->notices, (std::vector<Notice>{{UM_GLYPHSETCHANGED, target, 0}, {UM_COMMAND, CMD_REFRESH, 0}}));

  // With matching every glyph of the source's names lands in master 1 (or,
  // where the contours cannot be paired, the Bold becomes its mask).
  answer.noInsertPoints = false;
  EXPECT_GT(cmds->ApplyAssignMaster(answer), written);
  int32 h = -1, franc = -1;
  ASSERT_TRUE(font->FindGlyph("H", &h, false));
  ASSERT_TRUE(font->FindGlyph("franc", &franc, false));
  int32 bh = -1;
  ASSERT_TRUE(bold->FindGlyph("H", &bh, false));
  EXPECT_EQ(bounds(font->GetGlyph(h), 1), bounds(bold->GetGlyph(bh), 0));
  EXPECT_TRUE(font->GetGlyph(franc)->mask);
  // A master or a source that does not exist changes nothing.
  answer.master = 2;
  EXPECT_EQ(cmds->ApplyAssignMaster(answer), -1);
  answer.master = 1;
  answer.sourceFont = 9;
  EXPECT_EQ(cmds->ApplyAssignMaster(answer), -1);
  hooks->main = MainFrameHooks();
}

TEST_F(MainCommands, ShowsTheFontWindowOfTheActiveGlyphWindow) {
  NewFont({{"A", {0x41}}, {"B", {0x42}}});
  DocumentStandIn* chart = Active();
  NewFont({{"C", {0x43}}});
  frame->OpenGlyphWindow(1, 0);
  DocumentStandIn* glyphWindow = Active();
  ASSERT_NE(glyphWindow, chart);
  glyphWindow->glyph = 1;
  chart->notices.clear();
  CommandRegistry::Instance().Dispatch(ID_GLYPH_SHOW_FONT_WINDOW, frame);
  EXPECT_EQ(Active(), chart);
  EXPECT_EQ(chart->glyph, 1);
  ASSERT_FALSE(chart->notices.empty());
  EXPECT_EQ(chart->notices.back(), Notice(UM_SETGLYPH, 1, 0));
}

TEST_F(MainCommands, DropsWaitForARunningOperation) {
  const QStringList files = {QString::fromLatin1(sysfiles::kDejaVuSansMono)};
  ProgressBegin();
  EXPECT_EQ(cmds->OpenDroppedFiles(files), 0);
  EXPECT_EQ(g_fontList.Count(), 0);
  ProgressEnd();
  QApplication::processEvents();
  EXPECT_EQ(cmds->OpenDroppedFiles(files), 1);
  EXPECT_EQ(g_fontList.Count(), 1);
}

TEST_F(MainCommands, PrimitivesPanelPlacesInTheGlyphWindow) {
  // A plug-in of the test's own, loaded as the program folder's would be.
  StopMainWindow();
  g_primRegistry.AddLibrary(std::string(KORVANE_BUILD_DIR) + "/tests/primlibs/a_two.so");
  ASSERT_EQ(g_primRegistry.Count(), 2);
  StartMainWindow();
  cmds = frame->MainCommands();
  CPrimWindow* panel = cmds->PrimitivesPanel();
  CTTFrame* panelFrame = cmds->PrimitivesFrame();
  ASSERT_TRUE(panel && panelFrame);
  ASSERT_EQ(panel->List()->count(), 2);
  EXPECT_EQ(panel->List()->item(1)->text(), QStringLiteral("a_two 1"));

  NewFont({{"A", {0x41}}});
  DocumentStandIn* chart = Active();
  CommandRegistry::Instance().UpdateAll();
  EXPECT_FALSE(CommandRegistry::Instance().Action(ID_WINDOW_PRIMITIVES)->isEnabled());
  frame->OpenGlyphWindow(0, g_fontList.current);
  DocumentStandIn* glyphWindow = Active();
  ASSERT_NE(glyphWindow, chart);
  CommandRegistry::Instance().UpdateAll();
  EXPECT_TRUE(CommandRegistry::Instance().Action(ID_WINDOW_PRIMITIVES)->isEnabled());
  ASSERT_TRUE(Dispatch(ID_WINDOW_PRIMITIVES));
  EXPECT_TRUE(panelFrame->isVisible());
  EXPECT_EQ(frame->PanelShown(PANELSTATE_PRIMITIVES_SHOWN), 1);
  Grab(panelFrame, "maincmd_primitives_panel");

  // The glyph window says whether a primitive can be placed.
  win::SendMessage(frame, UM_PANELSTATE, PANELSTATE_EDITTOOL, 0);
  EXPECT_FALSE(panel->PlaceButton()->isEnabled());
  win::SendMessage(frame, UM_PANELSTATE, PANELSTATE_EDITTOOL, 1);
  ASSERT_TRUE(panel->PlaceButton()->isEnabled());
  glyphWindow->notices.clear();
  panel->List()->setCurrentRow(1);
  QTest::mouseClick(panel->PlaceButton(), Qt::LeftButton);
  // The glyph window gets the primitive itself.
  EXPECT_EQ(glyphWindow->notices,
            (std::vector<Notice>{{UM_COMMAND, CMD_PLACEPRIMITIVE, intptr_t(g_primRegistry.Get(1))}}));
  // An index no plug-in offers goes nowhere.
  win::SendMessage(frame, UM_COMMAND, CMD_PLACEPRIMITIVE, 9);
  EXPECT_EQ(glyphWindow->notices.size(), 1u);

  // The panel goes with the glyph window and comes back with it.
  auto activate = [&](QWidget* w) {
    frame->MdiClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    QApplication::processEvents();
    CommandRegistry::Instance().UpdateAll();
  };
  activate(chart);
  EXPECT_FALSE(panelFrame->isVisible());
  activate(glyphWindow);
  EXPECT_TRUE(panelFrame->isVisible());
  ASSERT_TRUE(Dispatch(ID_WINDOW_PRIMITIVES));
  EXPECT_FALSE(panelFrame->isVisible());
  EXPECT_EQ(frame->PanelShown(PANELSTATE_PRIMITIVES_SHOWN), 0);
  StopMainWindow();
  EXPECT_EQ(g_primRegistry.Count(), 0);
  StartMainWindow();
  cmds = frame->MainCommands();
}

TEST_F(MainCommands, WindowCommandsTicksAndSystemColours) {
  // The 500 ms tick.
  const int ticks = cmds->Ticks();
  QTest::qWait(1150);
  EXPECT_GE(cmds->Ticks(), ticks + 2);
  // Window selection tabs: the document area shows tabs at the bottom.
  NewFont({{"A", {0x41}}});
  ASSERT_TRUE(Dispatch(ID_WINDOW_TABS));
  EXPECT_TRUE(cmds->WindowTabs());
  EXPECT_EQ(frame->MdiClient()->viewMode(), QMdiArea::TabbedView);
  EXPECT_EQ(frame->MdiClient()->tabPosition(), QTabWidget::South);
  CommandRegistry::Instance().UpdateAll();
  EXPECT_TRUE(CommandRegistry::Instance().Action(ID_WINDOW_TABS)->isChecked());
  ASSERT_TRUE(Dispatch(ID_WINDOW_TABS));
  EXPECT_EQ(frame->MdiClient()->viewMode(), QMdiArea::SubWindowView);
  // Auto hide: the options' flag, and the Tools toolbar with it.
  const int hide = g_options->HideToolbars;
  ASSERT_TRUE(Dispatch(ID_TOOLBARS_AUTOHIDE));
  EXPECT_EQ(g_options->HideToolbars, !hide);
  EXPECT_EQ(frame->ToolBarById(ID_BAR_TOOLS)->isHidden(), !hide);
  ASSERT_TRUE(Dispatch(ID_TOOLBARS_AUTOHIDE));
  EXPECT_EQ(g_options->HideToolbars, hide);
  // Fonts panel.
  QDockWidget* fonts = frame->DockBarById(ID_BAR_FONTS);
  ASSERT_TRUE(fonts);
  const bool shown = !fonts->isHidden();
  ASSERT_TRUE(Dispatch(ID_WINDOW_FONTS));
  EXPECT_EQ(!fonts->isHidden(), !shown);
  ASSERT_TRUE(Dispatch(ID_WINDOW_FONTS));
  // The window list activates the chosen window.
  NewFont({{"B", {0x42}}});
  QWidget* second = frame->ActiveDocument();
  WhenModal([](QWidget* w) {
    auto* list = w->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 2);
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Return);
  });
  ASSERT_TRUE(Dispatch(ID_WINDOW_MANAGER));
  EXPECT_NE(frame->ActiveDocument(), second);

  // A new system palette: the shared pens and brushes of the system
  // colours follow.
  const QPalette old = QApplication::palette();
  QPalette changed = old;
  changed.setColor(QPalette::Button, QColor(10, 200, 30));
  QApplication::setPalette(changed);
  QApplication::processEvents();
  EXPECT_EQ(g_paintResources->Brush(PAINT_RESOURCES::kBrushButtonFace)->color, win::RGB(10, 200, 30));
  QApplication::setPalette(old);
  QApplication::processEvents();
}

// The update rule of every command of the Glyph, Tools, Window, Toolbars
// and Help menus and of the multiple-master commands, in each kind of state.
TEST_F(MainCommands, EnabledStateOfEveryCommand) {
  enum State { kNoFont, kOneFont, kMMFont, kMMGlyphWindow, kMetricsWindow, kTwoFonts };
  const char* stateNames[] = {"no font", "one font", "MM font", "MM glyph window", "metrics window",
                              "two fonts"};
  auto enter = [&](State s) {
    switch (s) {
      case kNoFont:
        break;
      case kOneFont:
        NewFont({{"A", {0x41}}});
        Active()->glyph = 0;
        break;
      case kMMFont: {
        FONT* f = g_fontList.CurrentFont();
        f->axis->AddAxis("Weight");
        break;
      }
      case kMMGlyphWindow:
        frame->OpenGlyphWindow(0, g_fontList.current);
        Active()->glyph = 0;
        break;
      case kMetricsWindow:
        frame->NewMetricsWindow();
        break;
      case kTwoFonts:
        NewFont({{"B", {0x42}}});
        Active()->glyph = 0;
        break;
    }
    QApplication::processEvents();
  };
  // Commands and the states in which they are enabled, with no dialog of
  // another subsystem registered (as the program is now) and with them.
  struct Row {
    int id;
    std::vector<State> enabled;
    std::vector<State> withDialogs;
  };
  const std::vector<State> all = {kNoFont, kOneFont, kMMFont, kMMGlyphWindow, kMetricsWindow, kTwoFonts};
  const std::vector<State> withFont = {kOneFont, kMMFont, kMMGlyphWindow, kMetricsWindow, kTwoFonts};
  const std::vector<State> none;
  const std::vector<State> mm = {kMMFont, kMMGlyphWindow, kMetricsWindow};
  // A current glyph: the metrics window stand-in has none.
  const std::vector<State> withGlyph = {kOneFont, kMMFont, kMMGlyphWindow, kTwoFonts};
  const std::vector<Row> rows = {
      {ID_GLYPH_CHOOSE, withFont, withFont},    // Choose Glyph
      {ID_GLYPH_RENAME, withGlyph, withGlyph},  // Rename Glyph: a current glyph
      {ID_GLYPH_GENERATE_UNICODE, all, all},
      {ID_GLYPH_GENERATE_NAMES, all, all},
      {ID_GLYPH_CLEAR_UNICODE, all, all},
      {ID_GLYPH_GENERATE_GLYPHS, withFont, withFont},  // Generate Glyphs
      {ID_TOOLS_OPTIONS, none, all},                   // Options
      {ID_TOOLS_TRANSFORM_RANGE, none, all},           // Transform Range
      {ID_TOOLS_TRANSFORM_AGAIN, none, none},          // Transform Again: no action applied
      {ID_TOOLS_KERNING_ASSISTANCE, none, all},        // Kerning Assistance
      {ID_TOOLS_METRICS_ASSISTANCE, none, withFont},   // Metrics Assistance
      {ID_METRICS_KERNING, none, all},  // Kerning Dialog
      // The one-action dialog on an action: an active window and a font.
      {ID_METRICS_AUTOSPACE, withFont, withFont},
      {ID_METRICS_SET_METRICS, withFont, withFont},
      {ID_METRICS_SET_WIDTH, withFont, withFont},
      {ID_FILE_IMPORT_METRICS, withFont, withFont},                 // Import Metrics
      {ID_WINDOW_EDIT_LAYERS, {kMMGlyphWindow}, {kMMGlyphWindow}},  // Editing Layers panel
      {ID_WINDOW_TRANSFORMATION, all, all},                         // Transformation panel
      {ID_WINDOW_PRIMITIVES, {kMMGlyphWindow}, {kMMGlyphWindow}},   // Primitives panel
      {ID_WINDOW_FONTMAP, all, all},
      {ID_VIEW_OUTPUT, all, all},
      {ID_WINDOW_FONTS, all, all},
      {ID_WINDOW_OPENTYPE, all, all},
      {ID_WINDOW_PREVIEW, all, all},  // Preview panel: always
      {ID_WINDOW_MACRO, all, all},  // Edit Macro panel: scripting is there
      {ID_BAR_MACRO, all, all},  // the Macro toolbar: scripting is there
      {ID_TOOLBARS_AUTOHIDE, all, all},
      {ID_WINDOW_TABS, all, all},
      {ID_WINDOW_MANAGER, all, all},
      {ID_HELP_KEYBOARD, all, all},
      {ID_HELP_ABOUT, all, all},
      {ID_HELP_ABOUT_PRODUCTS, all, all},
      // Multiple master: Masters panel (not in a font window, more than one
      // master) and Axis panel, which the main window always has; the axis
      // commands, Blend Fonts, Assign Mask.
      {ID_WINDOW_MASTERS, {kMMGlyphWindow, kMetricsWindow}, {kMMGlyphWindow, kMetricsWindow}},
      {ID_WINDOW_AXIS, {kMMGlyphWindow, kMetricsWindow}, {kMMGlyphWindow, kMetricsWindow}},
      {ID_MM_DEFINE_AXIS, none, withFont},
      {ID_MM_REMOVE_AXIS, none, mm},
      {ID_MM_ASSIGN_MASTER, none, mm},
      {ID_MM_GENERATE_INSTANCE, none, mm},
      {ID_MM_EDIT_AXIS_GRAPH, none, mm},
      {ID_MM_MODIFY_AXIS_NAMES, none, mm},
      {ID_TOOLS_BLEND_FONTS, none, {kTwoFonts}},
      {ID_TOOLS_ASSIGN_MASK, none, withFont},
  };
  MastersStandIn masters;
  AxisStandIn axis;
  for (bool dialogs : {false, true}) {
    StopMainWindow();
    StartMainWindow();
    cmds = frame->MainCommands();
    if (dialogs) {
      MainFrameHooks& r = hooks->main;
      r.options = [](QWidget*, int) { return 1; };
      r.kerningAssistance = r.metricsAssistance = r.editAxisGraph = [](QWidget*, FONT*) { return 1; };
      r.transformRange = [](QWidget*, FONT*, const MainFrameHooks::TransformRangeArgs&) { return 1; };
      r.modifyAxisNames = [](QWidget*, FONT*, MM_DESIGN*) { return 1; };
      r.kerningDialog = [](QWidget*, FONT*, int, int, int*) { return 1; };
      r.generateInstance = [](QWidget*, FONT*, WEIGHTVECTOR*) { return 1; };
      r.assignMask = [](QWidget*, FONT*, MainFrameHooks::AssignMaskResult*) { return 1; };
      r.blendFonts = [](QWidget*) { return 1; };
      r.addAxis = [](QWidget*, FONT*, MainFrameHooks::AddAxisResult*) { return 1; };
      r.removeAxis = [](QWidget*, FONT*, MainFrameHooks::RemoveAxisResult*) { return 1; };
      r.assignMaster = [](QWidget*, FONT*, MainFrameHooks::AssignMasterResult*) { return 1; };
      cmds->SetMastersPanel(&masters);
      cmds->SetAxisPanel(&axis);
    }
    for (State s : all) {
      enter(s);
      CommandRegistry::Instance().UpdateAll();
      for (const Row& row : rows) {
        const std::vector<State>& on = dialogs ? row.withDialogs : row.enabled;
        const bool expected = std::find(on.begin(), on.end(), s) != on.end();
        QAction* action = CommandRegistry::Instance().Action(row.id);
        ASSERT_TRUE(action) << row.id;
        EXPECT_EQ(action->isEnabled(), expected)
            << "command " << row.id << " in state " << stateNames[s] << (dialogs ? " with dialogs" : "");
      }
    }
    cmds->SetMastersPanel(nullptr);
    cmds->SetAxisPanel(nullptr);
    hooks->main = MainFrameHooks();
  }
}

}  // namespace
