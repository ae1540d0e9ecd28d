// The File commands driven through the command path with their dialogs:
// what every open and write result shows, the recent-file list, backups,
// the close prompt, Revert, and the dialogs' own fields.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fstream>

#include "scripting/host/pyruntime.h"
#include "ui/commandids.h"
#include "ui/docwindows.h"
#include "dialogs/fontfiledlg.h"
#include "dialogs/fontprompts.h"
#include "filecmds_support.h"
#include "formats/native/fileops/fontfile.h"
#include "formats/truetype/ttexport_util.h"
#include "formats/truetype/ttf_object.h"
#include "model/contour.h"
#include "model/exportsettings.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "support/scoped_hooks.h"

namespace {

using namespace filecmdtest;

// A file of no known kind is named in place of the reason.
std::string OpenLine(int code, const std::string& path = std::string()) {
  // The resource text must hold a "%s": replace() throws when find() returns npos. The trailing "
  // | " is the separator these tests expect between the two parts of a shown message, and the
  // second part may be empty.
  std::string s = LoadResString(IDS_IMPORT_FAILED);
  const std::string reason = code == kOpenUnknownType ? UnknownKindMessage(path.c_str()) : OpenErrorText(code);
  return s.replace(s.find("%s"), 2, reason) + " | ";
}

// A native file of the PFB font, and the same cut in half.
std::string MakeQgf(const std::string& path) {
  // A local list keeps the font out of g_fontList, so the counts the tests take of the open fonts
  // are not disturbed. The checks are EXPECT because a gtest ASSERT cannot be used in a function
  // that returns a value.
  FONTLIST list;
  list.interactive = 0;
  EXPECT_EQ(list.OpenFont(kPFB, nullptr), kOpenOK);
  EXPECT_EQ(list.WriteFontFile(list.CurrentFont(), path.c_str(), 0, 0, -1), kWriteOK);
  return oracle::ReadFile(path);
}

// Marks the first contour of a glyph as open by setting nOPEN in the header of its first node. An
// ASSERT that fails here leaves only this helper, not the test that called it.
void OpenContourIn(FONT* font, const char* glyph) {
  int32 index = -1;
  ASSERT_TRUE(font->FindGlyph(glyph, &index, false));
  GLYPH* g = font->glyphs->items[index];
  // Without this a glyph with no nodes would have its data read as a node that does not exist.
  ASSERT_GT(g->count, 0);
  reinterpret_cast<NODE*>(g->data)->header |= nOPEN;
  ASSERT_TRUE(g->HasOpenContour());
}

// One Open request names four files, with the good one second, so the failures before and after it
// show that a bad file does not stop the rest. Two more requests add an unknown type and a
// workspace. The five messages gather in `shown` in the order they appear and are compared with
// the table afterwards.
TEST_F(FileCommands, OpenShowsEveryFailureAndOpensTheRest) {
  // Despite the name these are the bytes of the PFB font; `native` holds the native file. Half of
  // this size is also the byte count expected in the Type 1 reason below.
  const std::string qgf = oracle::ReadFile(kPFB);
  const std::string native = MakeQgf(dir.File("whole.qgf"));
  ASSERT_TRUE(oracle::WriteFile(dir.File("cut.qgf"), native.substr(0, native.size() / 2)));
  ASSERT_TRUE(oracle::WriteFile(dir.File("cut.pfb"), qgf.substr(0, qgf.size() / 2)));
  Copy(KORVANE_TEST_DATA "/truetype/truncated_directory.ttf", "broken.ttf");
  ASSERT_TRUE(oracle::WriteFile(dir.File("font.xyz"), "not a font"));
  ASSERT_TRUE(oracle::WriteFile(dir.File("space.kvw"), "kv.Open('x')\n"));
  Copy(kPFB, "good.pfb");

  std::vector<std::string> shown;
  Modals modals;
  // Steps are queued before the command runs, because the dialogs open while Run is still working.
  // They are used in order: the file dialog first, then one answer for each of the three files
  // that fail.
  modals
      .Then(TypeFile(dir.File(""), "\"cut.qgf\" \"good.pfb\" \"cut.pfb\" \"broken.ttf\""))
      .Then(Answer(&shown))
      .Then(Answer(&shown))
      .Then(Answer(&shown));
  ASSERT_TRUE(Run(ID_FILE_OPEN));
  // Names the filter does not list are opened when typed.
  modals.Then(TypeFile(dir.File(""), "font.xyz")).Then(Answer(&shown));
  ASSERT_TRUE(Run(ID_FILE_OPEN));
  // Without a running interpreter a workspace cannot be opened.
  ASSERT_TRUE(StopInterpreter());
  modals.Then(TypeFile(dir.File(""), "space.kvw")).Then(Answer(&shown));
  ASSERT_TRUE(Run(ID_FILE_OPEN));
  // Nothing left means that each expected dialog really came up; an empty `unexpected` means that
  // no other one did.
  EXPECT_EQ(modals.Left(), 0u);
  // front() on an empty vector would be undefined, but the streamed text is evaluated only when
  // the check fails, and then the vector has an entry. The same pattern is used throughout.
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
  // Each message, and below it the reader's reason naming the record or
  // table that failed (none where no reader ran): it begins with `start`
  // and ends with `end`.
  const struct {
    int code;
    std::string start, end;
  } expected[] = {
      {kOpenNativeBroken, "record ", ": the file is cut short"},
      {kOpenType1Broken,
       "the file ends before its glyph programs are complete: the PFB segment at byte ",
       "but the file ends at byte " + std::to_string(qgf.size() / 2)},
      {kOpenTrueTypeBroken,
       "the font's table directory cannot be read (" + std::string(TTErrorText(kOTErrorBadDirectory)),
       ": the file ends at byte 44, inside the directory of 12 tables at byte 12)"},
      {kOpenUnknownType, "", ""},
      {kOpenNotSupported, "", ""},
  };
  // Fatal, since the loop below uses the index of a shown message to read the table.
  ASSERT_EQ(shown.size(), std::size(expected));
  for (size_t i = 0; i < shown.size(); ++i) {
    // The path is passed for each row but matters only for kOpenUnknownType, where the message
    // names the file instead of a reason.
    const std::string line = OpenLine(expected[i].code, dir.File("font.xyz"));
    // Fatal, because the substr() below throws when the message is shorter than the prefix cut
    // from it.
    ASSERT_EQ(shown[i].substr(0, line.size()), line);
    const std::string reason = shown[i].substr(line.size());
    EXPECT_EQ(reason.substr(0, expected[i].start.size()), expected[i].start) << reason;
    EXPECT_GE(reason.size(), expected[i].end.size());
    // The min() keeps the subtraction from wrapping when the reason is too short: with a reason of
    // 10 characters and an end of 20 the position is 0, not a huge unsigned number.
    EXPECT_EQ(reason.substr(reason.size() - std::min(reason.size(), expected[i].end.size())),
              expected[i].end)
        << reason;
    // An empty start and end match any reason, so the rows that expect no reason need this exact
    // comparison.
    if (expected[i].start.empty() && expected[i].end.empty()) EXPECT_EQ(reason, "");
  }
  ASSERT_EQ(g_fontList.Count(), 1);
  EXPECT_STREQ(Font(0)->info.font_name.get(), "NimbusSans-Regular");
  // Files that failed to open are not listed, although they were chosen in the same dialog.
  EXPECT_EQ(Recent(), std::vector<std::string>{dir.File("good.pfb")});
  EXPECT_STREQ(Profile::Instance().GetString("Directories", "FontOpen", "").c_str(),
               (dir.File("") ).c_str());

  // A missing path from the command line: the same message, its reason
  // the system's, nothing added.
  modals.Then(Answer(&shown));
  // The open reports failure to its caller as well as showing the message.
  EXPECT_FALSE(frame->OpenFontFile(QString::fromStdString(dir.File("missing.qgf")), 2));
  EXPECT_EQ(shown.back(),
            OpenLine(kOpenCannotRead) + "\"missing.qgf\" is not found (No such file or directory)");
  EXPECT_EQ(g_fontList.Count(), 1);
}

TEST_F(FileCommands, OpenModesRecentFilesAndQueries) {
  // The space in the name makes the quoted path below a real test: it has to be taken as one name,
  // without its quotes.
  const std::string pfb = Copy(kPFB, "a b.pfb");
  const std::string ttf = Copy(kDejaVu, "dv.ttf");
  Modals modals;
  // Quoted, from the command line: opened, not listed.
  EXPECT_TRUE(frame->OpenFontFile(QString::fromStdString("\"" + pfb + "\""), 2));
  EXPECT_EQ(g_fontList.Count(), 1);
  EXPECT_TRUE(Recent().empty());
  // Open already: nothing is read, the answer is 1.
  EXPECT_TRUE(frame->OpenFontFile(QString::fromStdString(pfb), 2));
  EXPECT_EQ(g_fontList.Count(), 1);
  // The scripting request in mode 2 adds nothing to the list either.
  const QByteArray utf = QString::fromStdString(ttf).toUtf8();
  win::SendMessage(frame, UM_OPENFILE, 2, reinterpret_cast<LParam>(utf.constData()));
  EXPECT_EQ(g_fontList.Count(), 2);
  EXPECT_TRUE(Recent().empty());
  // Mode 1 lists it.
  EXPECT_TRUE(frame->OpenFontFile(QString::fromStdString(ttf), 3));
  // The file has been open since the message above, so it joins the recent list without being read
  // into a second font; the count below is still 2.
  EXPECT_EQ(Recent(), std::vector<std::string>{ttf});
  EXPECT_TRUE(modals.unexpected.empty());

  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_FONTCOUNT, 0), 2);
  // Indexes are zero-based and the font opened last is the current one: the PFB is 0 and the
  // TrueType font is 1.
  EXPECT_EQ(win::SendMessage(frame, UM_GETCURRENTFONTINDEX, 0, 0), 1);
  EXPECT_EQ(win::SendMessage(frame, UM_GETFONTBYINDEX, 0, 0), PtrParam(Font(0)));
  EXPECT_EQ(win::SendMessage(frame, UM_GETFONTBYINDEX, 1, 0), PtrParam(Font(1)));
  // Converted to the unsigned parameter type, -1 becomes its largest value. This index and the one
  // just past the end both answer 0 instead of reading outside the list.
  EXPECT_EQ(win::SendMessage(frame, UM_GETFONTBYINDEX, WParam(-1), 0), 0);
  EXPECT_EQ(win::SendMessage(frame, UM_GETFONTBYINDEX, 2, 0), 0);
  EXPECT_EQ(win::SendMessage(frame, UM_GETCURRENTFONT, 0, 0), PtrParam(Font(1)));
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_ISOPENFONT, PtrParam(Font(0))), 1);
  // Never added to the list, so the query has to compare with the fonts that are open and cannot
  // merely test for a non-null pointer.
  FONT stranger;
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_ISOPENFONT, PtrParam(&stranger)), 0);
  // The font window answers the chart entry: in the Names mode, the
  // encoding number of the font.
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_CHARTPAGE, 0), Font(0)->encodingNumber);
  // A font handed over by a script joins the list and becomes current.
  auto* added = new FONT(true);
  win::SendMessage(frame, UM_COMMAND, CMD_ADDFONT, PtrParam(added));
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_FONTCOUNT, 0), 3);
  EXPECT_EQ(win::SendMessage(frame, UM_GETCURRENTFONTINDEX, 0, 0), 2);
  // Closing the first: the queries follow the list.
  EXPECT_EQ(win::SendMessage(frame, UM_FONTCLOSED, 0, 1), 1);
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_FONTCOUNT, 0), 2);
  // Removing index 0 moves the rest down by one: the added font goes from 2 to 1, and the current
  // index follows it.
  EXPECT_EQ(win::SendMessage(frame, UM_GETFONTBYINDEX, 1, 0), PtrParam(added));
  EXPECT_EQ(win::SendMessage(frame, UM_GETCURRENTFONTINDEX, 0, 0), 1);
  while (g_fontList.Count() > 0) win::SendMessage(frame, UM_FONTCLOSED, 0, 1);
  // With no font open the index is -1, since 0 would mean the first font, while the font query
  // answers 0.
  EXPECT_EQ(win::SendMessage(frame, UM_GETCURRENTFONTINDEX, 0, 0), -1);
  EXPECT_EQ(win::SendMessage(frame, UM_GETCURRENTFONT, 0, 0), 0);
}

// Opening a collection brings up a second dialog that lists its members. The step reads the rows,
// tries both selection buttons, then ticks one member, so exactly one font must open.
TEST_F(FileCommands, CollectionMembersAreChosen) {
  const std::string ttc = dir.File("pair.ttc");
  // The second member loses its names.
  ASSERT_EQ(oracle::Python("import sys\nfrom fontTools.ttLib import TTFont\n"
                           "from fontTools.ttLib.ttCollection import TTCollection\n"
                           "a=TTFont(sys.argv[1]); b=TTFont(sys.argv[2])\n"
                           "b['name'].names=[n for n in b['name'].names if n.nameID!=4]\n"
                           "c=TTCollection(); c.fonts=[a,b]; c.save(sys.argv[3])\n",
                           {kDejaVu, kTTF2, ttc})
                .status,
            0);
  std::vector<std::string> rows;
  // Each flag starts at the opposite of the value expected below, so the test fails if the dialog
  // step never runs.
  bool okAtStart = true, okAfterAll = false, okAfterNone = true;
  Modals modals;
  modals.Then(TypeFile(dir.File(""), "pair.ttc")).Then([&](QWidget* w) {
    auto* list = FindControlAs<QListWidget>(w, CTTCDlg::kFonts);
    ASSERT_TRUE(list);
    for (int r = 0; r < list->count(); ++r) rows.push_back(list->item(r)->text().toStdString());
    // Control 1 is the OK button. It must be enabled only while some member is ticked, which the
    // three readings check at the start, after selecting all and after clearing.
    QWidget* ok = FindControl(w, 1);
    okAtStart = ok->isEnabled();
    Click(w, CTTCDlg::kSelectAll);
    okAfterAll = ok->isEnabled();
    Click(w, CTTCDlg::kUnselect);
    okAfterNone = ok->isEnabled();
    // Ticks the second row only, so the font that opens shows that the rows match the members in
    // order.
    list->item(1)->setCheckState(Qt::Checked);
    Grab(w, "ttc_members");
    Click(w, 1);
  });
  ASSERT_TRUE(Run(ID_FILE_OPEN));
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
  // The member stripped of its name ID 4 records is listed as "Untitled" instead of being left
  // out. The leading space is part of the row text.
  EXPECT_EQ(rows, (std::vector<std::string>{" DejaVu Sans", " Untitled"}));
  EXPECT_FALSE(okAtStart);
  EXPECT_TRUE(okAfterAll);
  EXPECT_FALSE(okAfterNone);
  ASSERT_EQ(g_fontList.Count(), 1);
  // Only the ID 4 records were removed, so the font name still tells which member was loaded.
  EXPECT_STREQ(Font(0)->info.font_name.get(), "LiberationSerif-Bold");
}

// The steps share one font and one file, so their order matters. Each puts back what it changed
// (option, hook or file mode) before the next, and `saved` is what the refused saves are compared
// with.
TEST_F(FileCommands, SaveKeepsBackupAndReportsRefusals) {
  const std::string qgf = dir.File("Font.qgf");
  // The bytes before the first save, which the backup must hold afterwards.
  const std::string before = MakeQgf(qgf);
  ASSERT_TRUE(frame->OpenFontFile(QString::fromStdString(qgf), 2));
  FONT* font = Font(0);
  const int32 glyphs = font->GlyphCount();
  std::vector<std::string> shown;

  // Backup set: the ".bak" holds the previous bytes; the new file reads back.
  font->modified = 1;
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  EXPECT_EQ(font->modified, 0);
  EXPECT_EQ(oracle::ReadFile(dir.File("Font.bak")), before);
  {
    // Reads the saved file into a separate list, so the count comes from the disk and not from the
    // font still open in the window.
    FONTLIST list;
    list.interactive = 0;
    ASSERT_EQ(list.OpenFont(qgf.c_str(), nullptr), kOpenOK);
    EXPECT_EQ(list.CurrentFont()->GlyphCount(), glyphs);
  }
  // Without it no ".bak" appears.
  fs::remove(dir.File("Font.bak"));
  g_options->Backup = 0;
  font->modified = 1;
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  EXPECT_FALSE(fs::exists(dir.File("Font.bak")));
  // Switched on again before the failing save, so that a missing ".bak" there is due to the
  // failure and not to the option.
  g_options->Backup = 1;

  // A write that fails at its end: the old file stays byte for byte, no
  // ".bak", the font stays modified and the user is told.
  const std::string saved = oracle::ReadFile(qgf);
  // A nonzero return refuses the commit, so the save fails at its last step. The hook is shared
  // state and must be cleared right after Run, or the later saves in this test would fail too.
  atomicHooks->beforeCommit = [](const char*, const char*) { return 1; };
  font->modified = 1;
  Modals modals;
  modals.Then(Answer(&shown));
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  atomicHooks->beforeCommit = nullptr;
  EXPECT_EQ(oracle::ReadFile(qgf), saved);
  EXPECT_FALSE(fs::exists(dir.File("Font.bak")));
  // Had the flag been cleared, the font would count as saved and its changes could be lost at
  // closing without a question.
  EXPECT_EQ(font->modified, 1);
  ASSERT_EQ(shown.size(), 1u);
  // The reason the system gave (the test hook refuses the commit).
  EXPECT_EQ(shown[0], std::string(WriteResultText(kWriteFailed)) + " | Operation canceled");

  // Read-only target.
  ASSERT_EQ(::chmod(qgf.c_str(), 0444), 0);
  modals.Then(Answer(&shown));
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  EXPECT_EQ(shown.back(),
            LoadResString(IDS_SAVE_READ_ONLY) + " | " + LoadResString(IDS_SAVE_ABORTED));
  EXPECT_EQ(oracle::ReadFile(qgf), saved);
  ::chmod(qgf.c_str(), 0644);

  // 6400 glyphs are refused before anything is written, by Save and by
  // Generate, each naming the font's glyph count and the limit; 6399 save.
  while (font->GlyphCount() < 6401) font->AddNewGlyph(("g" + std::to_string(font->GlyphCount())).c_str());
  // The loop above stops at 6401 glyphs, the number this text must name. The limit itself is
  // refused as well, so the largest font that can be saved has 6399.
  const std::string refusal =
      "Korvane cannot save or export a font containing more than 6400 glyphs. | The font has 6401 "
      "glyphs; a font of 6400 glyphs or more is not saved or generated.\n" +
      LoadResString(IDS_SAVE_REMOVE_GLYPHS);
  modals.Then(Answer(&shown));
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  EXPECT_EQ(shown.back(), refusal);
  EXPECT_EQ(oracle::ReadFile(qgf), saved);
  modals.Then(Answer(&shown));
  // Only an answer is queued and no file name, so the refusal must come before Generate opens its
  // file dialog.
  ASSERT_TRUE(Run(ID_FILE_GENERATE));
  EXPECT_EQ(shown.back(), refusal);
  // Takes off the last glyph twice, 6401 to 6400 to 6399. The index is worked out again in each
  // call because the count has changed in between.
  font->RemoveGlyphs(font->GlyphCount() - 1, font->GlyphCount() - 1);
  font->RemoveGlyphs(font->GlyphCount() - 1, font->GlyphCount() - 1);
  ASSERT_EQ(font->GlyphCount(), 6399);
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  EXPECT_EQ(font->modified, 0);
  // The file differs from the old bytes, so this save really wrote the extra glyphs.
  EXPECT_NE(oracle::ReadFile(qgf), saved);
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
}

// A save on a read-only file system names the cause, and says the previous
// file is unchanged only when there was one. The file system is a tmpfs of
// this test's own mount namespace (made before any thread starts).
struct PRIVATEMOUNTS {
  // Stays false when either call is refused, for example for lack of privilege; the test that
  // needs the mounts is then skipped.
  bool ok = false;
  PRIVATEMOUNTS() {
    // The order matters: the mounts are made private only once the process has its own namespace.
    // Without MS_PRIVATE on the whole tree, a tmpfs mounted here could still propagate back to the
    // namespace it was copied from.
    ok = ::unshare(CLONE_NEWNS) == 0 &&
         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }
};
// Built during static initialisation, before main. unshare() moves only the calling thread, and
// threads started later inherit its namespace, so this has to come first.
const PRIVATEMOUNTS g_mounts;

// The font is written and opened while the tmpfs is still writable, and only then is the mount
// turned read-only. The failure therefore belongs to the save and not to the setup.
TEST_F(FileCommands, FailedSaveNamesTheSystemsReason) {
  if (!g_mounts.ok) GTEST_SKIP() << "no mount namespace of our own here";
  const std::string folder = dir.File("ro");
  ASSERT_TRUE(fs::create_directories(folder));
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4m") != 0)
    GTEST_SKIP() << "mounting a tmpfs is not permitted here: " << std::strerror(errno);
  const std::string qgf = folder + "/Font.qgf";
  const std::string before = MakeQgf(qgf);
  ASSERT_TRUE(frame->OpenFontFile(QString::fromStdString(qgf), 2));
  // MS_REMOUNT changes the flags of the existing mount and keeps its contents, so the file can
  // still be read and compared after the failed save.
  ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  std::vector<std::string> shown;
  Modals modals;
  modals.Then(Answer(&shown));
  Font(0)->modified = 1;
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], std::string(WriteResultText(kWriteFailed)) + " | Read-only file system");
  EXPECT_EQ(oracle::ReadFile(qgf), before);
  EXPECT_EQ(Font(0)->modified, 1);
  // A new file there: no previous file to keep.
  modals.Then(TypeFile(folder, "Other.qgf")).Then(Answer(&shown));
  ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
  ASSERT_EQ(shown.size(), 2u);
  // Spelled out instead of taken from WriteResultText(kWriteFailed), as this is the shorter
  // wording for a target that did not exist before.
  EXPECT_EQ(shown[1], "The font file could not be written. | Read-only file system");
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
  ::umount2(folder.c_str(), MNT_DETACH);
}

// Save writes the native format, so a font that came from another file can land on a native file
// that is not its own. Each case checks that refusing leaves both files alone and that agreeing
// replaces the other one.
TEST_F(FileCommands, SaveAsksBeforeReplacingAnotherFile) {
  struct Case {
    const char* source;  // the file the font came from
    // The file Save would write to. In the second case it differs from the source only in the case
    // of its extension, which on a case-sensitive file system makes it a different file.
    const char* existing;
  } cases[] = {{"Serif.pfb", "Serif.qgf"}, {"Serif.QGF", "Serif.qgf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // A new folder for each case, since both cases use the name Serif.qgf.
    oracle::TEMPDIR d;
    const std::string source = d.File(c.source);
    if (std::string(c.source).ends_with(".pfb"))
      ASSERT_TRUE(CopyFile(kPFB, source));
    else
      MakeQgf(source);
    const std::string other = d.File(c.existing);
    ASSERT_TRUE(oracle::WriteFile(other, "someone else's file"));
    const std::string sourceBytes = oracle::ReadFile(source);
    ASSERT_TRUE(frame->OpenFontFile(QString::fromStdString(source), 2));
    std::vector<std::string> shown;
    Modals modals;
    // Button 2 declines the replacement and button 1, used further down, accepts it.
    modals.Then(Answer(&shown, 2));
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The font file Serif.qgf already exist. If you don't want to replace it, use "
                        "Save As command. | Do you want to replace it?");
    EXPECT_EQ(oracle::ReadFile(other), "someone else's file");
    EXPECT_EQ(oracle::ReadFile(source), sourceBytes);
    // Yes writes it.
    modals.Then(Answer(&shown, 1));
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_NE(oracle::ReadFile(other), "someone else's file");
    // After the accepted save the font belongs to the new file, so a later Save would go there and
    // not to the source.
    EXPECT_STREQ(Font(0)->file_name.get(), other.c_str());
    // With the flag clear there is nothing to ask about when the font closes. Closing it leaves
    // the list empty, so Font(0) is the new font in the next case.
    Font(0)->modified = 0;
    frame->CloseFont(0, true);
  }
}

// A new font has no path, so plain Save must open the Save As dialog.
TEST_F(FileCommands, NewFontSavesThroughSaveAs) {
  ASSERT_TRUE(Run(ID_FILE_NEW));
  ASSERT_EQ(g_fontList.Count(), 1);
  Font(0)->modified = 1;
  Modals modals;
  // Typed without an extension; the checks below expect ".qgf" to be added.
  modals.Then(TypeFile(dir.File(""), "fresh"));
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
  EXPECT_TRUE(fs::exists(dir.File("fresh.qgf")));
  EXPECT_STREQ(Font(0)->file_name.get(), dir.File("fresh.qgf").c_str());
  EXPECT_EQ(Font(0)->modified, 0);
  // A file first written through Save As joins the recent list as an opened one does.
  EXPECT_EQ(Recent(), std::vector<std::string>{dir.File("fresh.qgf")});
}

// Every write result of Generate: what is shown, whether the path joins
// the recent files, and whether the install goes on.
class GenerateResults : public FileCommands {
 protected:
  // Members, so that the settings made in SetUp last through the test body.
  std::unique_ptr<ENVVAR> data, cache, config;
  void SetUp() override {
    FileCommands::SetUp();
    fs::create_directories(dir.File("home/data"));
    fs::create_directories(dir.File("home/cache"));
    const std::string conf = dir.File("home/fonts.conf");
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete before FONTCONFIG_FILE names it. It lists only the test's own font folder, which
    // keeps the fonts installed on the machine out of the results.
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << dir.File("home/data/fonts")
                        << "</dir>\n  <cachedir>" << dir.File("home/cache") << "</cachedir>\n</fontconfig>\n";
    // Installed fonts go to "fonts" below this folder, where the test looks for them, and not to
    // the user's own data folder.
    data = std::make_unique<ENVVAR>("XDG_DATA_HOME", dir.File("home/data"));
    cache = std::make_unique<ENVVAR>("XDG_CACHE_HOME", dir.File("home/cache"));
    config = std::make_unique<ENVVAR>("FONTCONFIG_FILE", conf);
  }
};

// Each case generates the same font under another file name and family, with the install box
// ticked, and compares the messages, the recent list and the installed file. The result codes
// cannot be read directly, so they are judged by these effects.
TEST_F(GenerateResults, EveryResultIsShown) {
  ASSERT_TRUE(frame->OpenFontFile(QString::fromStdString(Copy(kPFB, "src.pfb")), 2));
  FONT* font = Font(0);
  SetString(&font->info.family_name, "Korvane Result Probe");
  SetString(&font->info.full_name, "Korvane Result Probe");
  SetString(&font->info.menu_name, "Korvane Result Probe");
  SetString(&font->info.font_name, "KorvaneResultProbe");
  g_options->exportSettings.T1AFM = 0;
  g_options->exportSettings.T1PFM = 0;
  // Not 0: with 0 the Type 1 output can stop at the "Encoding export" question, which the test
  // below brings up.
  g_options->exportSettings.T1Encoding = 1;
  g_options->exportSettings.TTEExportUnicode = 0;
  fs::create_directories(dir.File("out"));
  ASSERT_TRUE(oracle::WriteFile(dir.File("out/locked.ttf"), "old"));
  ASSERT_EQ(::chmod(dir.File("out/locked.ttf").c_str(), 0444), 0);
  fs::create_directories(dir.File("out/metrics.afm"));  // the AFM cannot be written

  struct Case {
    const char* name;
    // Installed families stay installed for the later cases, so a new name is used wherever the
    // install should succeed. Cases that install nothing can share one.
    const char* family;
    std::vector<std::string> messages;  // a part of each message shown, in order
    bool listed;
    bool installed;
    // The members from here on have defaults, so a row names them only as far as the last one it
    // needs.
    bool failHook = false;
    bool afm = false;
    bool answerOverwrite = false;
  };
  auto line = [](int code) { return std::string(WriteResultText(code)) + " | "; };
  // The order counts: "again.ttf" relies on "ok.ttf" having installed the same family just before
  // it.
  const Case cases[] = {
      {"ok.ttf", "Korvane Result Probe", {}, true, true},
      // The family is installed already: the install says so.
      {"again.ttf", "Korvane Result Probe", {"is already installed"}, true, false},
      {"nothing.tte", "Korvane Probe Two", {line(kWriteNothing)}, false, false},
      {"refused.qga", "Korvane Probe Two", {line(kWriteRefused)}, false, false},
      // OpenType with CFF outlines is built, listed and installed.
      {"cff.otf", "Korvane Probe Four", {}, true, true},
      {"locked.ttf",
       "Korvane Probe Two",
       {LoadResString(IDS_SAVE_READ_ONLY) + " | " + LoadResString(IDS_SAVE_ABORTED)},
       false,
       false,
       false,
       false,
       true},
      // A new file: no previous one to speak of; the reason follows.
      {"failed.ttf", "Korvane Probe Two", {"The font file could not be written. | Operation canceled"},
       false, false, true},
      // The font and its metrics files are one set: the AFM that cannot be
      // written keeps the font file out too.
      {"metrics.pfb",
       "Korvane Probe Three",
       {"The font file could not be written. | Is a directory"},
       false,
       false,
       false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetString(&font->info.family_name, c.family);
    SetString(&font->info.full_name, c.family);
    SetString(&font->info.menu_name, c.family);
    // Starts each case with an empty list, so its size afterwards is 1 or 0 for that case alone.
    frame->RecentFiles() = RecentFileList(8);
    g_options->exportSettings.T1AFM = c.afm;
    // Set only for the case that must fail at its commit; the hook is cleared after each Run
    // whether it was set or not.
    if (c.failHook) atomicHooks->beforeCommit = [](const char*, const char*) { return 1; };
    std::vector<std::string> shown;
    Modals modals;
    modals.Then(TypeFile(dir.File("out"), c.name, [](QFileDialog* d) {
      auto* box = FindControlAs<QCheckBox>(d, CQGFFileDialog::kInstall);
      ASSERT_TRUE(box && box->isVisible());
      // Clicked only when not ticked, since a second click would clear it. The point near the left
      // edge lands on the box itself; the default, the middle of the widget, may lie beyond the
      // label, where a click has no effect.
      if (!box->isChecked()) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
      ASSERT_TRUE(box->isChecked());
    }));
    if (c.answerOverwrite)
      modals.Then([](QWidget* w) {  // the file dialog's own replace question
        // The button is found by its text because this question belongs to the file dialog and has
        // no control number of ours. contains() also matches a label with a shortcut mark, such as
        // "&Yes".
        for (auto* b : w->findChildren<QAbstractButton*>())
          if (b->text().contains(QStringLiteral("Yes"))) {
            // Returns straight after the click, since the click can close the dialog whose buttons
            // are being walked.
            b->click();
            return;
          }
      });
    for (size_t i = 0; i < c.messages.size(); ++i) modals.Then(Answer(&shown));
    ASSERT_TRUE(Run(ID_FILE_GENERATE));
    atomicHooks->beforeCommit = nullptr;
    EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
    EXPECT_EQ(modals.Left(), 0u);
    ASSERT_EQ(shown.size(), c.messages.size());
    for (size_t i = 0; i < shown.size(); ++i)
      EXPECT_NE(shown[i].find(c.messages[i]), std::string::npos) << shown[i];
    EXPECT_EQ(Recent().size(), c.listed ? 1u : 0u);
    // The install is judged by the file in the font folder, so a case that shows no message but
    // installs nothing fails here.
    EXPECT_EQ(fs::exists(dir.File(std::string("home/data/fonts/") + c.name)), c.installed);
  }
  EXPECT_EQ(oracle::ReadFile(dir.File("out/locked.ttf")), "old");
  EXPECT_FALSE(fs::exists(dir.File("out/failed.ttf")));
  EXPECT_FALSE(fs::exists(dir.File("out/metrics.pfb")));
  // No companion file may stay behind either when the set fails.
  EXPECT_FALSE(fs::exists(dir.File("out/metrics.inf")));
}

// Three runs on one font: cancelled at the open-contours warning, cancelled at the encoding
// question, then completed. The first two must leave no file, no recent entry and no installed
// font.
TEST_F(GenerateResults, CancelledGenerationShowsNothing) {
  ASSERT_TRUE(frame->OpenFontFile(QString::fromStdString(Copy(kPFB, "src.pfb")), 2));
  FONT* font = Font(0);
  g_options->exportSettings.TTEExportUnicode = 0;
  // Makes the warning appear: the font as read is given one open contour.
  OpenContourIn(font, "A");
  // At the open-contours warning.
  Modals modals;
  bool sawWarning = false;
  modals.Then(TypeFile(dir.File(""), "out.ttf", [](QFileDialog* d) {
          auto* box = FindControlAs<QCheckBox>(d, CQGFFileDialog::kInstall);
          QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        }))
      .Then([&](QWidget* w) {
        sawWarning = w->windowTitle() == "Open Contours Warning";
        Grab(w, "open_contours");
        Click(w, 2);
      });
  ASSERT_TRUE(Run(ID_FILE_GENERATE));
  EXPECT_TRUE(sawWarning);
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
  EXPECT_FALSE(fs::exists(dir.File("out.ttf")));
  EXPECT_TRUE(Recent().empty());
  // The install box was ticked, so an empty data folder shows that the install did not go ahead
  // without the font file.
  EXPECT_TRUE(fs::is_empty(dir.File("home/data")));
  // At the encoding question of a Type 1 font with its own encoding.
  int32 a;
  font->FindGlyph("A", &a, false);
  // Closes the contour again; otherwise the open-contours warning would appear where the encoding
  // question is expected.
  reinterpret_cast<NODE*>(font->glyphs->items[a]->data)->header &= ~nOPEN;
  // The question is brought up by these settings together: no encoding number, no character set,
  // and the custom Type 1 encoding in the options.
  font->encodingNumber = 0;
  font->info.ms_charset = 0;
  g_options->exportSettings.T1Encoding = 0;
  modals.Then(TypeFile(dir.File(""), "out.pfb")).Then([&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Encoding export");
    Grab(w, "encoding_export");
    Click(w, 2);
  });
  ASSERT_TRUE(Run(ID_FILE_GENERATE));
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
  EXPECT_FALSE(fs::exists(dir.File("out.pfb")));
  EXPECT_TRUE(Recent().empty());
  // Symbol for this file only: the font keeps its own value.
  modals.Then(TypeFile(dir.File(""), "out.pfb")).Then([&](QWidget* w) {
    Click(w, CEncodingExport::kSymbol);
    Click(w, 1);
  });
  ASSERT_TRUE(Run(ID_FILE_GENERATE));
  EXPECT_TRUE(fs::exists(dir.File("out.pfb")));
  // The choice applied to the written file only, so a later Generate starts from the font's own
  // value again.
  EXPECT_EQ(font->info.ms_charset, 0);
}

// OpenType output of a font whose em is not 1000 units asks first: "Ignore"
// builds the font, "Font Info..." opens Font Info instead.
TEST_F(GenerateResults, OpenTypeAsksAboutTheUnitsPerEm) {
  ScopedHooks hooks;
  ASSERT_TRUE(frame->OpenFontFile(QString::fromStdString(Copy(kPFB, "src.pfb")), 2));
  FONT* font = Font(0);
  // Any em other than 1000 would do; the font is not rescaled, only its stated size is changed.
  font->info.upm = 2048;
  std::vector<std::string> shown;
  Modals modals;
  modals.Then(TypeFile(dir.File(""), "ignored.otf")).Then([&](QWidget* w) {
    shown.push_back(MessageOf(w));
    Grab(w, "otf_upm");
    // The numbers do not follow the usual OK and Cancel: 1 leads to Font Info and gives up the
    // output, while 2 ignores the warning and goes on.
    auto* info = FindControlAs<QAbstractButton>(w, 1);
    auto* ignore = FindControlAs<QAbstractButton>(w, 2);
    ASSERT_TRUE(info && ignore);
    EXPECT_EQ(info->text(), "Font Info...");
    EXPECT_EQ(ignore->text(), "Ignore");
    Click(w, 2);
  });
  ASSERT_TRUE(Run(ID_FILE_GENERATE));
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            "UPM is not 1000 which is not recommended for OpenType fonts. | Please rescale font using "
            "Dimensions page of the Font Info dialog box.");
  EXPECT_TRUE(fs::exists(dir.File("ignored.otf")));
  // Font Info is run for the font (the runner the dialogs install).
  FONT* asked = nullptr;
  // Stands in for the Font Info dialog and notes which font it was asked to show. It holds a
  // reference to a local variable, so it is taken out again as soon as Run returns.
  hooks->main.fontInfo = [&asked](QWidget*, FONT* f) {
    asked = f;
    return 2;
  };
  modals.Then(TypeFile(dir.File(""), "info.otf")).Then([&](QWidget* w) { Click(w, 1); });
  ASSERT_TRUE(Run(ID_FILE_GENERATE));
  hooks->main.fontInfo = nullptr;
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
  EXPECT_EQ(asked, font);
  // Choosing Font Info ends the command: the file is not written afterwards.
  EXPECT_FALSE(fs::exists(dir.File("info.otf")));
}

// The font is changed in three ways (a glyph, a name and a metric), kept once by No and reverted
// once by Yes. The result is compared with a separate reading of the same file instead of with
// values noted beforehand.
TEST_F(FileCommands, RevertGivesBackTheFile) {
  const std::string pfb = Copy(kPFB, "r.pfb");
  Copy(kAFM, "r.afm");
  ASSERT_TRUE(frame->OpenFontFile(QString::fromStdString(pfb), 2));
  FONT* font = Font(0);
  // Unmodified: no question.
  Modals modals;
  ASSERT_TRUE(Run(ID_FILE_REVERT));
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
  // Changed names, metrics and glyphs come back on Yes; No keeps them.
  const int32 glyphs = font->GlyphCount();
  font->RemoveGlyphs(5, 5);
  SetString(&font->info.font_name, "Changed");
  font->masterSet.masters[0].ascender += 100;
  font->modified = 1;
  std::vector<std::string> shown;
  // Button 2 is No and button 1 is Yes. The changed name checked after the first run shows that
  // declining leaves the font alone.
  modals.Then(Answer(&shown, 2));
  ASSERT_TRUE(Run(ID_FILE_REVERT));
  EXPECT_STREQ(font->info.font_name.get(), "Changed");
  modals.Then(Answer(&shown, 1));
  ASSERT_TRUE(Run(ID_FILE_REVERT));
  // Asked twice with the same text, once for each run; the second part of the message is empty.
  EXPECT_EQ(shown, std::vector<std::string>(2, "Do you want to revert current font to the last saved version? | "));
  FONTLIST fresh;
  fresh.interactive = 0;
  ASSERT_EQ(fresh.OpenFont(pfb.c_str(), nullptr), kOpenOK);
  const FONT* f = fresh.CurrentFont();
  EXPECT_EQ(font->GlyphCount(), glyphs);
  EXPECT_EQ(font->GlyphCount(), f->GlyphCount());
  EXPECT_STREQ(font->info.font_name.get(), f->info.font_name.get());
  EXPECT_STREQ(font->info.full_name.get(), f->info.full_name.get());
  EXPECT_EQ(font->masterSet.masters[0].ascender, f->masterSet.masters[0].ascender);
  // Compares the names index by index, so the removed glyph must be back in its own place and not
  // at the end.
  for (int32 i = 0; i < f->GlyphCount(); ++i)
    EXPECT_STREQ(font->glyphs->items[i]->GetName(), f->glyphs->items[i]->GetName());
  EXPECT_EQ(font->modified, 0);
  EXPECT_STREQ(font->file_name.get(), pfb.c_str());
}

// Three modified fonts (a Type 1 file, an unnamed new font and a native file) are closed by
// different routes: Close All, closing the window, and closing one font by message. In each, a
// font that is not saved and not given up must stay open.
TEST_F(FileCommands, CloseAllStopsAtCancelAndAtAFailedSave) {
  const std::string a = Copy(kPFB, "a.pfb");
  MakeQgf(dir.File("b.qgf"));
  ASSERT_TRUE(frame->OpenFontFile(QString::fromStdString(a), 2));
  ASSERT_TRUE(Run(ID_FILE_NEW));  // a new font without a name
  ASSERT_TRUE(frame->OpenFontFile(QString::fromStdString(dir.File("b.qgf")), 2));
  for (int i = 0; i < 3; ++i) Font(i)->modified = 1;
  std::vector<std::string> names;
  // Makes a step that notes the font name in the prompt and presses the given button. The button
  // is captured by value because the step runs after this call has returned; `names` is shared by
  // all the steps.
  auto record = [&](int button) {
    return [&names, button](QWidget* w) {
      names.push_back(FindControlAs<QLabel>(w, CFontClose::kFontName)->text().toStdString());
      if (names.size() == 1) Grab(w, "close_prompt");
      Click(w, button);
    };
  };
  // No for the first, Cancel for the second: one closed, two stay.
  Modals modals;
  // In this prompt 1 is No, 2 is Cancel and 1900 is Yes. Cancel ends the whole command, so the
  // third font is never asked about.
  modals.Then(record(1)).Then(record(2));
  ASSERT_TRUE(Run(ID_FILE_CLOSE_ALL));
  EXPECT_EQ(names, (std::vector<std::string>{"NimbusSans-Regular", "unnamed font"}));
  // The unnamed font is now index 0 and the native one index 1, as the steps below assume.
  EXPECT_EQ(g_fontList.Count(), 2);
  // Yes on the new font whose Save As is cancelled: it stays, modified, and
  // closing the main window stops there.
  modals.Then(record(1900)).Then(Cancel());
  // Two dialogs answer this: the prompt, then the Save As dialog that a font without a path needs.
  // Cancelling the second counts as cancelling the close.
  EXPECT_FALSE(frame->close());
  EXPECT_EQ(g_fontList.Count(), 2);
  EXPECT_EQ(Font(0)->modified, 1);
  // Yes on a font whose save fails: it stays too.
  g_fontList.current = 1;
  atomicHooks->beforeCommit = [](const char*, const char*) { return 1; };
  std::vector<std::string> shown;
  modals.Then(record(1900)).Then(Answer(&shown));
  // The message answers 0 when the font stays open and 1 when it was closed.
  EXPECT_EQ(win::SendMessage(frame, UM_FONTCLOSED, 1, 1), 0);
  atomicHooks->beforeCommit = nullptr;
  EXPECT_EQ(g_fontList.Count(), 2);
  EXPECT_EQ(Font(1)->modified, 1);
  // No for both: all closed.
  modals.Then(record(1)).Then(record(1));
  ASSERT_TRUE(Run(ID_FILE_CLOSE_ALL));
  EXPECT_EQ(g_fontList.Count(), 0);
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
}

// ---------------------------------------------------------------------------
// The dialogs' own fields

TEST_F(FileCommands, FontNameFieldFollowsTheSelection) {
  const std::string pfb = Copy(kPFB, "n.pfb");
  const std::string ttf = Copy(kDejaVu, "n.ttf");
  const std::string qgf = dir.File("n.qgf");
  MakeQgf(qgf);
  ASSERT_TRUE(oracle::WriteFile(dir.File("bad.ttf"), "nothing"));
  // Run for both the open and the save dialog, since the field must behave the same in each.
  for (int t : {CQGFFileDialog::kOpenTemplate, CQGFFileDialog::kSaveTemplate}) {
    std::unique_ptr<CQGFFileDialog> dlg(
        t == CQGFFileDialog::kOpenTemplate
            ? new CFontFileDialog(true, "qgf", "",
                                  QString::fromStdString(LoadResString(IDS_OPEN_FILTER)), frame, t)
            : new CQGFFileDialog(false, "qgf", "",
                                 QString::fromStdString(LoadResString(IDS_SAVE_FILTER)), frame, t));
    const struct {
      std::string path;
      const char* name;
    } cases[] = {{pfb, "NimbusSans-Regular"}, {ttf, "DejaVu Sans"}, {qgf, "NimbusSans-Regular"},
                 {dir.File("bad.ttf"), ""}};
    for (const auto& c : cases) {
      // The signal is raised by hand, as if the user had selected the file, so the dialog need not
      // be shown.
      Q_EMIT dlg->currentChanged(QString::fromStdString(c.path));
      EXPECT_EQ(dlg->FontNameField()->text().toStdString(), c.name) << c.path;
    }
    // Selecting the same path again must not read the file a second time, even though the first
    // reading found no name. An empty answer is remembered like any other.
    const int looked = dlg->lookups;
    Q_EMIT dlg->currentChanged(QString::fromStdString(dir.File("bad.ttf")));
    EXPECT_EQ(dlg->lookups, looked);
  }
}

TEST_F(FileCommands, OptionsSummaryLines) {
  struct Case {
    bool exportMode;
    std::function<void(OPTIONS&)> set;
    const char* line1;
    const char* line2;
  };
  // The common starting point of the cases: all switches off and encoding 2, which the summary
  // calls "auto encoding". Each case then sets only what it wants to see.
  auto clear = [](OPTIONS& o) {
    o.exportSettings.T1PFM = o.exportSettings.T1AFM = 0;
    o.exportSettings.T1Encoding = 2;
    o.exportSettings.TTEHint = o.exportSettings.TTEKeep = o.exportSettings.TTEAutohint =
        o.exportSettings.TTEVisual = 0;
    o.exportSettings.TTEExportUnicode = 0;
    o.T1Decompose = o.exportSettings.T1Unicode = o.TTIConvert = o.TTIKeepHints = o.TTIAutohint =
        o.TTIDecompose = 0;
  };
  const Case cases[] = {
      {true,
       [](OPTIONS& o) {
         o.exportSettings.TTEHint = 1;
         o.exportSettings.TTEKeep = 1;
       },
       "Type 1 options: auto encoding;", "TT/OTF options: hinted (keep); "},
      {true, [](OPTIONS& o) { o.exportSettings.TTEHint = 1; }, "Type 1 options: auto encoding;",
       "TT/OTF options: hinted (); "},
      {true,
       [](OPTIONS& o) {
         o.exportSettings.T1PFM = o.exportSettings.T1AFM = 1;
         o.exportSettings.T1Encoding = 3;
         o.exportSettings.TTEHint = o.exportSettings.TTEKeep = o.exportSettings.TTEAutohint =
             o.exportSettings.TTEVisual = 1;
         // Three separate bits, which together give the three phrases after the brackets.
         o.exportSettings.TTEExportUnicode = 1 | 2 | 0x8000;
       },
       "Type 1 options: make PFM; make AFM; Unicode encoding;",
       "TT/OTF options: hinted (keep, autohint, visual); export Unicode; reencode 256; 256 only; "},
      {true, [](OPTIONS& o) { o.exportSettings.T1Encoding = 0; },
       "Type 1 options: custom encoding;", "TT/OTF options: unhinted; "},
      {false, [](OPTIONS&) {}, "Type 1 options: ", "TT/OTF options: "},
      {false,
       [](OPTIONS& o) {
         o.T1Decompose = o.exportSettings.T1Unicode = o.TTIConvert = o.TTIKeepHints =
             o.TTIAutohint = o.TTIDecompose = 1;
       },
       "Type 1 options: decompose; make Unicode; ",
       "TT/OTF options: convert to Type 1; keep instructions; autohint; decompose; "},
  };
  for (const Case& c : cases) {
    // The options are shared by all the cases, so without this the switches of one would show up
    // in the lines of the next.
    clear(*g_options);
    c.set(*g_options);
    QString a, b;
    BuildOptionsSummary(c.exportMode, nullptr, &a, &b);
    EXPECT_EQ(a.toStdString(), c.line1);
    EXPECT_EQ(b.toStdString(), c.line2);
  }
  // A font's own Type 1 settings win over the options.
  clear(*g_options);
  // The own settings start as a copy of the options and differ only in T1PFM. "make PFM" in the
  // result can therefore come only from the font, and it needs the kExportOwnSettings flag to be
  // set.
  FONT font;
  font.exportSettings = std::make_unique<EXPORTSETTINGS>();
  font.exportSettings->FromOptions(*g_options);
  font.exportSettings->T1PFM = 1;
  font.exportFlags = FONT::kExportOwnSettings;
  QString a, b;
  BuildOptionsSummary(true, &font, &a, &b);
  EXPECT_EQ(a.toStdString(), "Type 1 options: make PFM; auto encoding;");
}

TEST_F(FileCommands, ExportAndImportOptionsDialogs) {
  // Code page id 7 is used below, so there must be at least eight.
  ASSERT_GT(CodepageCount(), 7);
  g_options->CodepagesCount = CodepageCount();
  g_options->exportSettings.TTEExportUnicode = 0;
  {
    CExportOptions dlg(frame);
    dlg.show();
    const std::vector<int>& ids = dlg.ListedCodepages();
    // The box lists code pages in its own order, so the row has to be looked up from the id. If
    // the id is missing, find() gives the end and the row equals the size, which the next check
    // catches.
    const int row = int(std::find(ids.begin(), ids.end(), 7) - ids.begin());
    ASSERT_LT(row, int(ids.size()));
    // The controls depend on one another: nothing below Unicode export is available until that is
    // ticked, and kTTOnly256 also needs the code page option. The clicks below follow that order.
    EXPECT_FALSE(FindControl(&dlg, CExportOptions::kTTCodepage)->isEnabled());
    QTest::mouseClick(FindControl(&dlg, CExportOptions::kTTUnicode), Qt::LeftButton);
    EXPECT_TRUE(FindControl(&dlg, CExportOptions::kTTKeepFirst256)->isEnabled());
    EXPECT_FALSE(FindControl(&dlg, CExportOptions::kTTOnly256)->isEnabled());
    QTest::mouseClick(FindControl(&dlg, CExportOptions::kTTUseCodepage), Qt::LeftButton);
    EXPECT_TRUE(FindControl(&dlg, CExportOptions::kTTOnly256)->isEnabled());
    FindControlAs<QComboBox>(&dlg, CExportOptions::kTTCodepage)->setCurrentIndex(row);
    QTest::mouseClick(FindControl(&dlg, CExportOptions::kTTOnly256), Qt::LeftButton);
    Grab(&dlg, "export_options");
    Click(&dlg, 1);
    // The value packs the choices into bits: 0x8000 + 28 + 2 + 1 = 32799. The 28 is code page id 7
    // shifted left by two, above the two lowest flag bits.
    EXPECT_EQ(g_options->exportSettings.TTEExportUnicode, 32799);
  }
  {
    // Reopened, the stored code page is selected again.
    CExportOptions dlg(frame);
    const std::vector<int>& ids = dlg.ListedCodepages();
    EXPECT_EQ(ids[size_t(FindControlAs<QComboBox>(&dlg, CExportOptions::kTTCodepage)->currentIndex())], 7);
    // The first radio keeps the code page id with bit 1 clear.
    QTest::mouseClick(FindControl(&dlg, CExportOptions::kTTKeepFirst256), Qt::LeftButton);
    EXPECT_FALSE(FindControl(&dlg, CExportOptions::kTTCodepage)->isEnabled());
    // The dialog was not shown, so it is accepted by a direct call, which must store the settings
    // as the button does.
    dlg.accept();
    // The same sum without the 2, that is 32797: the code page id is kept although its box is now
    // disabled.
    EXPECT_EQ(g_options->exportSettings.TTEExportUnicode, 1 + 28 + 0x8000);
  }
  {
    // A reference to the live options, so the values checked at the end are those the dialog
    // stored.
    OPTIONS& o = *g_options;
    o.T1Decompose = o.exportSettings.T1Unicode = o.TTIConvert = o.TTIKeepHints = o.TTIAutohint =
        o.TTIDecompose = 0;
    CImportOptions dlg(frame);
    dlg.show();
    // The options were cleared before the dialog was built, so one click on each box turns it on.
    for (int id : {1489, 1490, 1360, 1361, 1362, 1364}) QTest::mouseClick(FindControl(&dlg, id), Qt::LeftButton);
    Grab(&dlg, "import_options");
    Click(&dlg, 1);
    EXPECT_TRUE(o.T1Decompose && o.exportSettings.T1Unicode && o.TTIConvert && o.TTIKeepHints &&
                o.TTIAutohint && o.TTIDecompose);
  }
}

// Three dialogs run one after another on the same font, and each starts from the flags the one
// before it left.
TEST_F(FileCommands, CustomTablesDialogSetsSkipFlags) {
  auto addTable = [](FONT* f, const char* tag) {
    FONTTABLE t;
    t.tag = TagWordFromText(tag);
    // The contents do not matter here; the 12 bytes show up as the size in the second column.
    t.data.assign(12, 0);
    f->truetypetables.push_back(t);
  };
  FONT font;
  addTable(&font, "tsi1");
  addTable(&font, "TSIX");
  addTable(&font, "feat");
  Modals modals;
  std::vector<std::string> comments;
  modals.Then([&](QWidget* w) {
    auto* list = FindControlAs<QTreeWidget>(w, CTTCustomTablesDlg::kTables);
    // Joins the three columns (tag, size and remark) so that one comparison covers the whole list.
    for (int r = 0; r < list->topLevelItemCount(); ++r)
      comments.push_back(list->topLevelItem(r)->text(0).toStdString() + "/" +
                         list->topLevelItem(r)->text(1).toStdString() + "/" +
                         list->topLevelItem(r)->text(2).toStdString());
    list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    Grab(w, "custom_tables");
    Click(w, 1);
  });
  CTTCustomTablesDlg dlg(frame);
  dlg.font = &font;
  // Returns only after the queued step has pressed the button, so the flags can be read straight
  // away.
  dlg.DoModal();
  EXPECT_EQ(comments, (std::vector<std::string>{"tsi1/12/'safe' table", "TSIX/12/", "feat/12/'safe' table"}));
  EXPECT_EQ(font.truetypetables[0].reserved & 1, 0);
  // Bit 0 of `reserved` set means that the table is skipped, so an unticked row gives 1 and a
  // ticked one 0.
  EXPECT_EQ(font.truetypetables[1].reserved & 1, 1);
  // "Do not export any unknown tables" skips them all; Escape writes all.
  modals.Then([](QWidget* w) {
    QTest::mouseClick(FindControl(w, CTTCustomTablesDlg::kDoNotExportUnknown), Qt::LeftButton);
    Click(w, 1);
  });
  CTTCustomTablesDlg second(frame);
  second.font = &font;
  second.DoModal();
  // The two tables that were exported before are now marked too, whatever their ticks were.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(font.truetypetables[size_t(i)].reserved & 1, 1);
  modals.Then([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  CTTCustomTablesDlg third(frame);
  third.font = &font;
  third.DoModal();
  // Escape is not a plain cancel: it clears the marks the second dialog had set instead of leaving
  // them.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(font.truetypetables[size_t(i)].reserved & 1, 0);
}

}  // namespace
