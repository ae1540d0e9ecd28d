// The File commands tried as a user would: real system fonts opened through
// File > Open, saved under another name, generated as PFB through the
// export terminal, and closed; pictures of the dialogs with their fields
// filled go to build-test/filecmds-images.
#include <QComboBox>
#include <QPlainTextEdit>

#include "dialogs/fontfiledlg.h"
#include "dialogs/fontprompts.h"
#include "filecmds_support.h"
#include "formats/native/fileops/fontfile.h"
#include "platform/commandids.h"

namespace {

using namespace filecmdtest;

// Runs the File commands through Run() and checks the files they write. The commands open modal
// dialogs while Run() is still working, so each test queues its Modals steps first, in the order
// the dialogs will come up. Terminal exports one open PFB font again and again with different
// terminal edits, while UserRoad takes two fonts from Open to Close All. Written fonts are
// compared byte for byte or searched as disassembled text. The fixed time belongs to the byte
// comparison: two exports must not differ because the clock moved on between them.
std::time_t FixedClock() { return 1700000000; }

// A PFB keeps its private part encrypted, so a search of the raw file would miss entries such as
// /MinFeature; the disassembled text shows both parts.
std::string Disasm(const std::string& path) { return oracle::Run({sysfiles::kT1Disasm, path}).out; }

// Files whose names start with a dot: temporary files left beside a target.
std::vector<std::string> HiddenFiles(const std::string& folder) {
  std::vector<std::string> out;
  // The iterator does not yield "." and "..", so a match is a real entry. Only the last part of
  // the path is tested, so a dot in the folder's own name does not count.
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().starts_with(".")) out.push_back(e.path().string());
  return out;
}

// Fixture with one Type 1 font open and the metrics files switched off. The base SetUp must run
// first, since it creates the frame that opens the font; the base TearDown takes the clock hook
// out again.
class Terminal : public FileCommands {
 protected:
  void SetUp() override {
    FileCommands::SetUp();
    fileops::Hooks().type1WriteClock = FixedClock;
    g_options->exportSettings.T1AFM = 0;
    g_options->exportSettings.T1PFM = 0;
    g_options->exportSettings.T1Encoding = 1;
    ASSERT_TRUE(frame->OpenFontFile(QString::fromStdString(Copy(kPFB, "src.pfb")), 2));
  }
  // Generates the current font to name; the step handles the terminal.
  void Generate(const std::string& name, std::function<void(QWidget*)> terminal, Modals* modals) {
    // The file dialog comes before the terminal, so its step is queued first. With a null terminal
    // step, a terminal that opens anyway lands in modals->unexpected; with a step given, a
    // terminal that never opens leaves Left() at 1.
    modals->Then(TypeFile(dir.File(""), name));
    if (terminal) modals->Then(std::move(terminal));
    ASSERT_TRUE(Run(ID_FILE_GENERATE));
    EXPECT_EQ(modals->Left(), 0u);
  }
};

TEST_F(Terminal, AcceptedEditsAreWrittenAndCancelKeepsTheTarget) {
  Modals modals;
  // Off: no terminal.
  g_options->exportSettings.T1Terminal = 0;
  // This export without the terminal is the baseline: later parts compare with it, search it and
  // try to replace it.
  Generate("plain.pfb", nullptr, &modals);
  ASSERT_TRUE(fs::exists(dir.File("plain.pfb")));
  // On, accepted without an edit: the same file.
  g_options->exportSettings.T1Terminal = 1;
  std::string shownOpen;
  QStringList sections;
  Generate("same.pfb",
           [&](QWidget* w) {
             EXPECT_EQ(w->windowTitle(), "Type 1 Export Terminal");
             auto* combo = FindControlAs<QComboBox>(w, CT1ETerminal::kSection);
             for (int i = 0; i < combo->count(); ++i) sections << combo->itemText(i);
             shownOpen = FindControlAs<QPlainTextEdit>(w, CT1ETerminal::kEdit)->toPlainText().toStdString();
             Grab(w, "t1_terminal");
             Click(w, 1);
           },
           &modals);
  EXPECT_EQ(sections, (QStringList{"Open Dictionaries", "Private Dictionary"}));
  EXPECT_NE(shownOpen.find("/FontName /NimbusSans-Regular def"), std::string::npos) << shownOpen;
  EXPECT_EQ(shownOpen.find('\r'), std::string::npos);
  // Passing the text through the edit field and back must not change a single byte.
  EXPECT_EQ(oracle::ReadFile(dir.File("same.pfb")), oracle::ReadFile(dir.File("plain.pfb")));

  // An edit of the open dictionaries is written.
  Generate("edited.pfb",
           [](QWidget* w) {
             auto* edit = FindControlAs<QPlainTextEdit>(w, CT1ETerminal::kEdit);
             QString text = edit->toPlainText();
             // The marker goes in right after the opening parenthesis, so the string keeps its own
             // closing one: "/Notice (X)" becomes "/Notice (Terminal edit. X)".
             text.replace(QStringLiteral("/Notice ("), QStringLiteral("/Notice (Terminal edit. "));
             edit->setPlainText(text);
             Click(w, 1);
           },
           &modals);
  const std::string edited = Disasm(dir.File("edited.pfb"));
  EXPECT_NE(edited.find("/Notice (Terminal edit. "), std::string::npos);
  // Shows that the marker comes from the edit and is not part of the font's own notice.
  EXPECT_EQ(Disasm(dir.File("plain.pfb")).find("Terminal edit"), std::string::npos);

  // Discard restores only the section shown; the other section's edit stays.
  Generate("discard.pfb",
           [](QWidget* w) {
             auto* edit = FindControlAs<QPlainTextEdit>(w, CT1ETerminal::kEdit);
             auto* combo = FindControlAs<QComboBox>(w, CT1ETerminal::kSection);
             edit->setPlainText(edit->toPlainText().replace(QStringLiteral("/Notice ("),
                                                            QStringLiteral("/Notice (Discarded. ")));
             // Changing the section swaps the text in the same edit field, so the edit just made
             // has to be kept by the terminal itself.
             combo->setCurrentIndex(1);
             const QString priv = edit->toPlainText();
             EXPECT_TRUE(priv.contains(QStringLiteral("/BlueValues"))) << priv.toStdString();
             edit->setPlainText(QString(priv).replace(QStringLiteral("/BlueValues"),
                                                      QStringLiteral("/MinFeature {16 16} def\n/BlueValues")));
             combo->setCurrentIndex(0);
             // Without this check the discard below could pass merely because the section change
             // had already lost the edit.
             EXPECT_TRUE(edit->toPlainText().contains(QStringLiteral("Discarded.")));
             Click(w, CT1ETerminal::kDiscard);
             EXPECT_FALSE(edit->toPlainText().contains(QStringLiteral("Discarded.")));
             // Back to the private section, which was not on show when Discard was pressed; its
             // added line must still be there.
             combo->setCurrentIndex(1);
             EXPECT_TRUE(edit->toPlainText().contains(QStringLiteral("/MinFeature {16 16} def")));
             Click(w, 1);
           },
           &modals);
  const std::string discarded = Disasm(dir.File("discard.pfb"));
  EXPECT_EQ(discarded.find("Discarded."), std::string::npos);
  EXPECT_NE(discarded.find("/MinFeature {16 16} def"), std::string::npos);

  // Cancel Export: the old target stays, nothing is left beside it, and
  // nothing is shown or listed.
  frame->RecentFiles() = RecentFileList(8);
  const std::string before = oracle::ReadFile(dir.File("plain.pfb"));
  // Three dialogs are expected: the file dialog with a name that exists, the replace question, and
  // the terminal, which is cancelled with button 2.
  modals.Then(TypeFile(dir.File(""), "plain.pfb"))
      .Then([](QWidget* w) {  // the file dialog's own replace question
        // The question's button is found by its text, and "contains" allows for a mnemonic mark as
        // in "&Yes". If none matches, Modals records the dialog and rejects it after 15 seconds.
        for (auto* b : w->findChildren<QAbstractButton*>())
          if (b->text().contains(QStringLiteral("Yes"))) {
            b->click();
            return;
          }
      })
      .Then([](QWidget* w) { Click(w, 2); });
  ASSERT_TRUE(Run(ID_FILE_GENERATE));
  EXPECT_EQ(modals.Left(), 0u);
  EXPECT_EQ(oracle::ReadFile(dir.File("plain.pfb")), before);
  EXPECT_TRUE(HiddenFiles(dir.File("")).empty());
  // The list was emptied just before the command, so an entry here could only come from the
  // cancelled export.
  EXPECT_TRUE(Recent().empty());
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
}

// File > Open of a URW Type 1 font and of DejaVu Sans, Save As, Generate of
// a PFB with the terminal, Close All.
TEST_F(FileCommands, UserRoad) {
  const std::string pfa = Copy(kURW, "C059-Roman.pfa");
  Copy(kURWAFM, "C059-Roman.afm");
  const std::string ttf = Copy(kDejaVu, "DejaVuSans.ttf");
  g_options->exportSettings.T1Terminal = 1;
  g_options->exportSettings.T1AFM = 1;
  g_options->exportSettings.T1PFM = 1;
  g_options->exportSettings.T1Encoding = 1;
  g_options->exportSettings.TTEHint = 0;
  g_options->exportSettings.TTEExportUnicode = 0;
  Modals modals;
  std::string shownName;
  modals.Then([&](QWidget* w) {
    auto* dlg = dynamic_cast<CFontFileDialog*>(w);
    ASSERT_TRUE(dlg);
    dlg->setDirectory(QString::fromStdString(dir.File("")));
    dlg->selectFile(QStringLiteral("C059-Roman.pfa"));
    QApplication::processEvents();
    dlg->LookUpFontName(QString::fromStdString(pfa));
    shownName = dlg->FontNameField()->text().toStdString();
    Grab(w, "open_dialog");
    // TypeFile only builds a step, so it is called at once on this same dialog. It comes after the
    // picture because its Return closes the dialog. The quotes let one field carry two names.
    TypeFile(dir.File(""), "\"C059-Roman.pfa\" \"DejaVuSans.ttf\"")(w);
  });
  ASSERT_TRUE(Run(ID_FILE_OPEN));
  EXPECT_EQ(shownName, "C059-Roman");
  ASSERT_EQ(g_fontList.Count(), 2);
  EXPECT_STREQ(Font(0)->info.font_name.get(), "C059-Roman");
  EXPECT_STREQ(Font(1)->info.font_name.get(), "DejaVuSans");
  // The newest file stands first, so the order is the reverse of the opening order.
  EXPECT_EQ(Recent(), (std::vector<std::string>{ttf, pfa}));

  // Save As of DejaVu Sans (the current font).
  modals.Then([&](QWidget* w) {
    auto* edit = FindControlAs<QLineEdit>(w, CQGFFileDialog::kFileName);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text().toStdString(), "DejaVuSans");
    Grab(w, "save_as_dialog");
    TypeFile(dir.File(""), "DejaVu Copy")(w);
  });
  ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
  ASSERT_TRUE(fs::exists(dir.File("DejaVu Copy.qgf")));
  // The open font now belongs to the new file, not to the TTF it was read from. The name was typed
  // without an extension and .qgf was added.
  EXPECT_STREQ(Font(1)->file_name.get(), dir.File("DejaVu Copy.qgf").c_str());
  {
    // A list of its own reads the file back, so g_fontList keeps its two fonts and Font(1) stays
    // available for the comparison.
    FONTLIST list;
    list.interactive = 0;
    ASSERT_EQ(list.OpenFont(dir.File("DejaVu Copy.qgf").c_str(), nullptr), kOpenOK);
    EXPECT_EQ(list.CurrentFont()->GlyphCount(), Font(1)->GlyphCount());
  }

  // Generate the URW font as PFB through the terminal.
  g_fontList.current = 0;
  std::string summary;
  modals
      .Then([&](QWidget* w) {
        auto* dlg = dynamic_cast<CFontFileDialog*>(w);
        ASSERT_TRUE(dlg);
        summary = dlg->line1->text().toStdString() + " / " + dlg->line2->text().toStdString();
        dlg->setDirectory(QString::fromStdString(dir.File("")));
        // Set here only for the picture; TypeFile sets the same name again before it presses
        // Return.
        FindControlAs<QLineEdit>(w, CQGFFileDialog::kFileName)->setText(QStringLiteral("C059 Out.pfb"));
        Grab(w, "generate_dialog");
        TypeFile(dir.File(""), "C059 Out.pfb")(w);
      })
      .Then([&](QWidget* w) {
        auto* edit = FindControlAs<QPlainTextEdit>(w, CT1ETerminal::kEdit);
        edit->setPlainText(edit->toPlainText().replace(QStringLiteral("/FullName ("),
                                                       QStringLiteral("/FullName (Edited ")));
        Grab(w, "generate_terminal");
        Click(w, 1);
      });
  ASSERT_TRUE(Run(ID_FILE_GENERATE));
  // The lines follow the options set at the start: T1PFM, T1AFM and T1Encoding at 1 give the first
  // three words, TTEHint at 0 gives "unhinted". The " / " between them is the test's own.
  EXPECT_EQ(summary, "Type 1 options: make PFM; make AFM; standard encoding; / TT/OTF options: unhinted; ");
  const std::string out = dir.File("C059 Out.pfb");
  ASSERT_TRUE(fs::exists(out));
  EXPECT_TRUE(fs::exists(dir.File("C059 Out.afm")));
  EXPECT_TRUE(fs::exists(dir.File("C059 Out.pfm")));
  const std::string dis = Disasm(out);
  EXPECT_NE(dis.find("/FullName (Edited "), std::string::npos);
  EXPECT_NE(dis.find("/FontName /C059-Roman def"), std::string::npos);
  // FreeType must be able to load the edited font, with more than 100 glyphs in it.
  EXPECT_GT(FreeTypeGlyphs(out), 100);
  EXPECT_EQ(Recent().front(), out);

  // Close All: the modified font asks; No closes it.
  Font(0)->modified = 1;
  modals.Then([](QWidget* w) {
    EXPECT_EQ(FindControlAs<QLabel>(w, CFontClose::kFontName)->text(), QStringLiteral("C059-Roman"));
    Grab(w, "close_all_prompt");
    // Button 1 of the close prompt is No, so the font closes without being saved.
    Click(w, 1);
  });
  ASSERT_TRUE(Run(ID_FILE_CLOSE_ALL));
  EXPECT_EQ(g_fontList.Count(), 0);
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
  Grab(frame, "main_window_after");
}

}  // namespace
