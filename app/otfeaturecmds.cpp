// The OpenType features panel's commands on the whole feature set: Compile
// (the texts through the feature compiler, its lines in the Output panel,
// the offending line selected in its editor, the offer to create missing
// glyphs and the compiled layout taken into the font), Open, Save and
// Reset of the feature texts, Rename across the texts, the sample page and
// closing the panel; the panel's command table, toolbar and menu.
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTextBlock>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "app/collectdlg.h"
#include "app/otfeaturesdlg.h"
#include "app/otpanelhub.h"
#include "dialogs/otrenamedlg.h"
#include "dialogs/panelfiles.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/otdata.h"
#include "opentype/featurecompiler.h"
#include "opentype/featuretext.h"
#include "opentype/otfeaturefile.h"
#include "opentype/otread.h"
#include "opentype/otvolt.h"
#include "otpanel/otpanel.h"
#include "platform/atomicfile.h"
#include "ui/commandids.h"
#include "ui/controls.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"
#include "ui/menuids.h"
#include "ui/msgdlg.h"
#include "ui/toolbarids.h"

namespace {

const char kOpenFilter[] =
    "Feature-definition files (*.fea)|*.fea|Text files (*.txt)|*.txt|All Files|*.*||";
// Labels and patterns alternate between single bars, a semicolon joins several patterns under one
// label, and the double bar ends the list. The entry picked here does not decide the format
// written; SaveFeatures goes by the file name's suffix.
const char kSaveFilter[] =
    "All Files|*.fea;*.txt;*.vtp|Feature-definition files (*.fea)|*.fea|VOLT project fles "
    "(*.vtp)|*.vtp|Text files (*.txt)|*.txt||";
constexpr char kFolderKey[] = "Features";

// The pointer is into the caller's string, often a temporary, so it is good only until this call
// returns.
void Output(const std::string& utf8) { SendToMainWindow(UM_OUTPUTLINE, 0, PtrParam(utf8.c_str())); }

// A question in the program's message dialog: true for Yes.
bool AskYesNo(QWidget* parent, const QString& text) {
  // Runs modally, so events are handled while the question is open. Callers that go on to use the
  // panel or its font must check both again afterwards. Any result other than 1 counts as No.
  CMsgDlg dlg(parent, CMsgDlg::kTemplate);
  dlg.m_strMessage = text;
  dlg.m_strOk = QStringLiteral("&Yes");
  dlg.m_strCancel = QStringLiteral("&No");
  return dlg.DoModal() == 1;
}

void Tell(QWidget* parent, const QString& text) {
  CMsgDlg dlg(parent, CMsgDlg::kTemplate);
  dlg.m_strMessage = text;
  dlg.m_bShowCancel = 0;
  dlg.DoModal();
}

}  // namespace

void RegisterOpenTypeResources() {
  // The guard makes repeated calls harmless: the toolbar and the menu are registered on the first
  // call only.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterToolbarResource(IDR_OPENTYPE_TOOLBAR,
                          {16, 15,
                           {ID_OT_MENU, 0, ID_FIND_GLYPH, ID_OT_RENAME, 0, ID_OT_COMPILE, ID_OT_SAMPLE, 0,
                            ID_OT_ADD_ANCHOR}});
  RegisterMenuResource(IDR_OPENTYPE_EDITOR_MENU, [](QMenu* m) {
    QMenu* menu = m->addMenu(QStringLiteral("OPEN TYPE"));
    PanelMenuItem(menu, ID_OT_FEATURES_NEW, "Reset features");
    PanelMenuItem(menu, ID_OT_FEATURES_OPEN, "Open features");
    menu->addSeparator();
    PanelMenuItem(menu, ID_OT_FEATURES_SAVE, "Save features");
    menu->addSeparator();
    PanelMenuItem(menu, ID_PANEL_CLOSE, "Close panel");
  });
}

// ---- the command table ----

namespace {

// True as soon as the data object exists, even with no definitions and no class text. Rename
// therefore has a looser condition than Compile, Save and Reset, which ask CanCompile.
bool HasLayout(const COpenTypeDlg& p) { return p.Data() != nullptr; }

bool SamplePanelShown() { return OTPanelVisible(); }

}  // namespace

bool COpenTypeDlg::CanCompile() const {
  const OT_DATA* data = Data();
  // Class text alone is enough: a font with no definitions but a non-empty classText still passes,
  // while data with neither does not.
  return data && (data->DefinitionCount() > 0 || (data->classText && data->classText[0]));
}

const CommandTable<COpenTypeDlg>& COpenTypeDlg::Commands() {
  using D = COpenTypeDlg;
  // Built on the first call and shared by every panel, so the functions capture nothing and get
  // the panel as an argument. After the id and the action come an optional condition and an
  // optional 0 or 1 state; the sample command passes nullptr to skip the condition and give the
  // state.
  static const CommandTable<D> table = {
      {ID_OT_MENU, [](D& p, int) { ShowPanelMenu(&p, ID_OT_MENU, 0, IDR_OPENTYPE_EDITOR_MENU); }},
      {ID_FIND_GLYPH, [](D& p, int) { p.FindGlyph(); },
       [](D& p, int) { return p.LastEditor() && !p.LastEditor()->document()->isEmpty(); }},
      {ID_OT_RENAME, [](D& p, int) { p.Rename(); },
       [](D& p, int) { return p.Font() && HasLayout(p); }},
      {ID_OT_COMPILE, [](D& p, int) { p.Compile(); },
       [](D& p, int) { return p.CanCompile(); }},
      {ID_OT_SAMPLE, [](D& p, int) { p.OpenSamplePanel(); }, nullptr,
       [](D&, int) { return SamplePanelShown() ? 1 : 0; }},
      {ID_OT_FEATURES_NEW, [](D& p, int) { p.ResetFeatures(); },
       [](D& p, int) { return p.CanCompile(); }},
      {ID_OT_FEATURES_OPEN, [](D& p, int) { p.OpenFeatures(); },
       [](D& p, int) { return p.Font() != nullptr; }},
      {ID_OT_FEATURES_SAVE, [](D& p, int) { p.SaveFeatures(); },
       [](D& p, int) { return p.CanCompile(); }},
      // Add anchor is the anchors page's command.
      {ID_OT_ADD_ANCHOR, [](D&, int) { OTAddAnchor(); },
       [](D&, int) { return OTGlyphWindowActive(); }},
      {ID_PANEL_CLOSE, [](D& p, int) { ClosePanelBar(&p); }},
  };
  return table;
}

// These three answer from the same table, so a new command needs only a row there to be known, run
// and updated.
bool COpenTypeDlg::HasCommandHandler(int id) const { return Commands().Has(id); }
bool COpenTypeDlg::OnCommand(int id) { return Commands().Run(*this, id); }
bool COpenTypeDlg::OnUpdateCommand(CmdUI& ui) { return Commands().Update(*this, ui); }

// ---- Compile ----

namespace {

// The panel compiling now: the compiler's message function has no other
// way to it.
QPointer<COpenTypeDlg> g_compiling;

}  // namespace

void COpenTypeDlg::PrintCompilerMessage(OT_COMPILER_CLIENT*, int kind, const char* text) {
  static const char* const kPrefixes[] = {"[NOTE] ", "[WARNING] ", "[ERROR] ", "[FATAL] "};
  // A kind outside 0 to 3 gets no prefix and null text becomes an empty line; kind 2 with "x"
  // prints "[ERROR] x".
  std::string line = kind >= 0 && kind < 4 ? kPrefixes[kind] : "";
  line += text ? text : "";
  line += "\n";
  Output(line);
}

void COpenTypeDlg::Compile() {
  FONT* font = font_;
  OT_DATA* data = Data();
  // A compile already under way refuses a second one, whichever panel asks.
  if (!font || !data || g_compiling) return;
  QPointer<COpenTypeDlg> self(this);
  g_compiling = this;
  // 1.
  SendToMainWindow(UM_OUTPUTLINE, 1, 0);
  // 2.
  std::unique_ptr<OT_COMPILER_CLIENT> client = OT_COMPILER_CLIENT::Create(nullptr, &PrintCompilerMessage);
  if (!client) {
    // Each early return clears the guard by hand; left set, it would block Compile for as long as
    // this panel lives.
    g_compiling = nullptr;
    return;
  }
  // 3-4. The font's classes first when they are asked for, then every
  // definition in the order of the list.
  std::string text;
  // Reset on each run, because the count is non-zero only when class text is put in front, and
  // every line number the compiler reports is shifted by it.
  prefixLines_ = 0;
  FollowGlyphRenames(data, font);
  if (g_options && g_options->OTAddClasses) prefixLines_ = font->ClassesToFeatureText(&text);
  SyncFeatureOrder();
  {
    const int32 prefix = prefixLines_;
    client->placeOfLine = [data, prefix](int32 n) {
      if (n <= prefix) return "the font's classes, line " + std::to_string(n);
      return PlaceOfLine(data, n - prefix);
    };
  }
  std::ostringstream file;
  WriteFeatureFile(data, file, nullptr);
  text += file.str();
  FeatureTempFile main;
  // The compiler reads from a path, so the whole text has to be on disk first. The temporary file
  // must outlive the comparison with errorFile below, which uses its path.
  if (!main.Write(text)) {
    PrintCompilerMessage(client.get(), kMessageError,
                         "the feature text could not be written to a temporary file; nothing was compiled");
    g_compiling = nullptr;
    return;
  }
  // 5.
  OT_COMPILED_LAYOUT layout;
  bool compiled = false;
  try {
    compiled = OT_COMPILER_CLIENT::Compile(client.get(), font, main.Path().c_str(), &layout,
                                           g_options ? g_options->OTOldContextRule : 0) != 0;
  } catch (int) {
    // A thrown int counts as a failed compile, so the missing glyphs and the error line are still
    // handled below.
    compiled = false;
  }
  // The panel may have been destroyed during the compile. No member may be touched then, and
  // g_compiling needs no clearing because a QPointer turns null with its object.
  if (!self) return;
  std::vector<std::string> missing;
  // Keeps the order of first mention: a, b, a gives a, b.
  for (const std::string& name : client->missingGlyphs)
    if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
  // Tested before the compile's result, so one missing glyph is enough to keep the layout from
  // being taken, even if the compiler reported success.
  if (!missing.empty()) {
    // 6. Each name once; the compiled tables are not used.
    for (const std::string& name : missing)
      Output("Glyph is not exist: " + AnsiToQString(name.c_str()).toStdString() + "\n");
    PrintCompilerMessage(client.get(), kMessageError, "One of more glyphs not found in the font");
    // The order of the conditions matters: the panel and its font are checked after the question
    // closes, since either may have changed while it was open. The new glyphs must go into the
    // font that was compiled. Nothing is compiled again here; that takes another Compile command.
    if (AskYesNo(this, QStringLiteral("Some glyphs do not exist in the current font.\nDo you want "
                                      "Korvane to create those glyphs??")) &&
        self && font_ == font)
      CreateMissingGlyphs(missing);
  } else if (compiled) {
    // 7-9.
    const size_t gsub = layout.gsub.size(), gpos = layout.gpos.size();
    TakeCompiledLayout(layout.gpos, layout.gsub);
    // A word that it went well: the panel's messages are otherwise empty.
    if (self)
      Output("Compiled successfully: GSUB " + std::to_string(gsub) + " bytes, GPOS " +
             std::to_string(gpos) + " bytes\n");
  } else if (self) {
    // 10. Only the main file's lines are the panel's.
    const std::string& failing = client->errorFile;
    if (!failing.empty() && QString::fromLocal8Bit(failing.c_str()).compare(
                                QString::fromLocal8Bit(main.Path().c_str()), Qt::CaseInsensitive) == 0)
      ShowErrorLine(client->errorLine - prefixLines_);
  }
  // 11. The client and the temporary file go with this scope.
  g_compiling = nullptr;
}

void COpenTypeDlg::CreateMissingGlyphs(const std::vector<std::string>& names) {
  FONT* font = font_;
  if (!font) return;
  // Clears every existing mark first, so that afterwards the marked glyphs are exactly the ones
  // added here.
  for (int32 i = 0; i < font->GlyphCount(); ++i)
    if (GLYPH* g = font->GetGlyph(i)) g->mark = 0;
  for (const std::string& name : names) {
    std::unique_ptr<GLYPH> glyph = font->GenerateGlyph(name.c_str(), nullptr, 0, 0);
    // A name that yields no glyph is passed over and the rest are still tried. The font counts as
    // modified only once a glyph has really been added.
    if (!glyph) continue;
    glyph->mark = 1;
    if (font->AddGlyph(std::move(glyph), 0) >= 0) font->modified = 1;
  }
  SendToMainWindow(UM_FONTCHANGED, WParam(-1), PtrParam(font));
}

void COpenTypeDlg::TakeCompiledLayout(const std::vector<uint8>& gpos, const std::vector<uint8>& gsub) {
  FONT* font = font_;
  if (!font) return;
  // The tables are read into a separate object, so the font's present data stays whole until one
  // of the two ways below is chosen.
  auto fresh = std::make_unique<OT_DATA>();
  // GPOS first: the GSUB entries follow its features and lookups.
  if (!gpos.empty()) ReadTable(fresh.get(), gpos.data(), uint32(gpos.size()), kOTTableGPOS, font);
  if (!gsub.empty()) ReadTable(fresh.get(), gsub.data(), uint32(gsub.size()), kOTTableGSUB, font);
  fresh->Attach(nullptr, 0);
  // The Ctrl key as the result is taken.
  if ((PanelModifiers() & Qt::ControlModifier) || !font->otData) {
    // This way replaces everything, feature texts included, with definitions built from the
    // compiled tables. SetFont then makes the panel take up the new data, as the old object is
    // gone.
    ConsolidateClasses(fresh.get());
    BuildFeatureDefinitions(fresh.get(), 1);
    font->otData = std::move(fresh);
    font->modified = 1;
    SetFont(font, true);
    return;
  }
  // The definitions keep their texts; what they were made from goes with
  // the old compiled face, so a definition without text gets its text now.
  OT_DATA* data = font->otData.get();
  for (int32 i = 0; i < data->DefinitionCount(); ++i) {
    OT_FEATURE_INFO* d = data->definitions[size_t(i)].get();
    if (!d) continue;
    // The text has to be written before the pairs are cleared, because it is made from them. A
    // definition that already has text keeps it and only loses its pairs.
    if (!d->text && !d->pairs.empty()) {
      std::ostringstream text;
      WriteFeature(data, text, i);
      d->SetText(text.str().c_str());
    }
    d->pairs.clear();
  }
  data->TakeLayout(fresh.get(), 0);
  TellSamplePage(true);
  // The tabbed panel turns to the sample page as if its tab were chosen.
  if (COTS_Frame* bar = OpenTypePreviewBar()) {
    QTabWidget* tabs = bar->Tabs();
    // Setting a QTabWidget to the index it already has emits no signal, so the signal is sent by
    // hand when the sample tab is already in front.
    if (tabs->currentIndex() == COTS_Frame::kTabSample)
      Q_EMIT tabs->currentChanged(COTS_Frame::kTabSample);
    else
      tabs->setCurrentIndex(COTS_Frame::kTabSample);
  }
}

void COpenTypeDlg::SelectLine(QPlainTextEdit* editor, int line) {
  const QTextBlock block = editor->document()->findBlockByNumber(line - 1);
  if (!editor || line < 1 || !block.isValid()) return;
  QTextCursor c(editor->document());
  c.setPosition(block.position());
  const QTextBlock next = block.next();
  // To the character before the next line's start.
  c.setPosition(next.isValid() ? next.position() - 1 : block.position() + block.length() - 1,
                QTextCursor::KeepAnchor);
  editor->setTextCursor(c);
  editor->ensureCursorVisible();
}

void COpenTypeDlg::ShowErrorLine(int32 line) {
  OT_DATA* data = Data();
  int32 index = 0, within = 0;
  if (!data || !LocateLine(data, line, &index, &within)) return;
  // Index -1 stands for the class text, which has its own editor; other indexes are definitions
  // and must first be turned into a row of the list.
  if (index == -1) {
    ShowClasses();
    SelectLine(classEditor_, within);
    classEditor_->setFocus();
    return;
  }
  const int row = RowOfDefinition(index);
  if (row < 0) return;
  SelectRow(row);
  ShowFeature(row);
  SelectLine(featureEditor_, within);
  featureEditor_->setFocus();
}

// ---- Open, Save, Reset ----

void COpenTypeDlg::OpenFeatures() {
  if (!font_) return;
  QPointer<COpenTypeDlg> self(this);
  FONT* font = font_;
  const QString path = RunPanelFileDialog(this, true, QString::fromLatin1(kOpenFilter), QStringLiteral("fea"),
                                          kFolderKey);
  // The file dialog is modal too, so the path is used only if the panel still exists and still
  // shows the font it was opened for.
  if (path.isEmpty() || !self || font_ != font) return;
  std::ifstream in(path.toLocal8Bit().toStdString(), std::ios::binary);
  if (!in) return;
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  in.seekg(0, std::ios::beg);
  // Covers an empty file and a failed tellg, which gives -1. Leaving before the question means
  // such a file can never replace the font's data.
  if (length <= 0) return;
  if (font->otData &&
      !AskYesNo(this, QStringLiteral("Are you sure to replace the current OpenType data with\nthe contents of "
                                     "the feature-definition file?")))
    return;
  if (!self || font_ != font) return;
  auto data = std::make_unique<OT_DATA>();
  ParseFeatureFile(data.get(), in, size_t(length));
  font->otData = std::move(data);
  font->modified = 1;
  SetFont(font, true);
}

void COpenTypeDlg::SaveFeatures() {
  OT_DATA* data = Data();
  if (!font_ || !data) return;
  QPointer<COpenTypeDlg> self(this);
  FONT* font = font_;
  const QString path = RunPanelFileDialog(this, false, QString::fromLatin1(kSaveFilter), QStringLiteral("fea"),
                                          kFolderKey);
  // The data pointer is fetched again, because the object seen before the dialog may have been
  // replaced while it was open.
  if (path.isEmpty() || !self || font_ != font || !(data = Data())) return;
  std::ostringstream out;
  if (QFileInfo(path).suffix().compare(QLatin1String("vtp"), Qt::CaseInsensitive) == 0)
    WriteVoltProject(data, out, font);
  else
    WriteFeatureFile(data, out, nullptr);
  // Stays 0 if the writer gives no reason, and the message then falls back to the text for EIO.
  int error = 0;
  if (ATOMICFILE::WriteFile(path.toLocal8Bit().toStdString(), out.str(), &error)) return;
  Tell(this, QStringLiteral("The features could not be written to %1:\n%2")
                 .arg(path, QString::fromLocal8Bit(std::strerror(error ? error : EIO))));
}

void COpenTypeDlg::ResetFeatures() {
  if (!font_ || !font_->otData) return;
  QPointer<COpenTypeDlg> self(this);
  FONT* font = font_;
  if (!AskYesNo(this, QStringLiteral("Are you sure to remove all OpenType data?")) || !self || font_ != font)
    return;
  font->otData.reset();
  font->modified = 1;
  SetFont(font, true);
}

// ---- Rename ----

void COpenTypeDlg::Rename() {
  OT_DATA* data = Data();
  if (!font_ || !data) return;
  QPointer<COpenTypeDlg> self(this);
  FONT* font = font_;
  COTRename dlg(this);
  // The word under the caret of the last editor.
  if (CMyRichEditCtrl* editor = lastEditor_.data()) dlg.source = WordAtCaret(editor, nullptr);
  if (dlg.DoModal() != win32::IDOK || !self || font_ != font || !(data = Data())) return;
  const std::string source = QStringToAnsi(dlg.source);
  const std::string replacement = QStringToAnsi(dlg.replacement);
  if (source.empty()) return;
  // Drops the class sign so that both kinds of name meet the same keyword test: "@liga" is checked
  // as "liga".
  auto bare = [](const std::string& s) { return s.empty() || s[0] != '@' ? s : s.substr(1); };
  // Refuses only a change from an ordinary name to a keyword; a source that is itself a keyword
  // passes.
  if (!IsFeatureKeyword(bare(source)) && IsFeatureKeyword(bare(replacement))) {
    Tell(this, QStringLiteral("%1 is a reserved keyword. You cannot rename glyph name or class reference to one "
                              "of reserved keywords.")
                   .arg(dlg.replacement));
    return;
  }
  RenameGlyph(data, source.c_str(), replacement.c_str());
  font->modified = 1;
  // The editors still show the old texts, so both are filled again from the changed data.
  ShowFeature(selectedRow_);
  ShowClasses();
  if (!dlg.alsoInClasses) return;
  const bool classes = source[0] == '@' && !replacement.empty() && replacement[0] == '@';
  for (std::unique_ptr<char[]>& text : font->classes) {
    if (!text) continue;
    // A class entry is its name, a colon and its members. Renaming @SC to @CAPS turns "SC: a b"
    // into "CAPS: a b": only the part before the colon is compared and replaced, and an entry
    // without a colon is taken as a bare name.
    if (classes) {
      const char* colon = std::strchr(text.get(), ':');
      const std::string name = colon ? std::string(text.get(), size_t(colon - text.get())) : text.get();
      if (name != source.substr(1)) continue;
      const std::string renamed = replacement.substr(1) + (colon ? colon : "");
      text = std::make_unique<char[]>(renamed.size() + 1);
      std::memcpy(text.get(), renamed.c_str(), renamed.size() + 1);
    } else if (std::unique_ptr<char[]> renamed = RenameGlyphInText(text.get(), source.c_str(), replacement.c_str());
               renamed && std::strcmp(renamed.get(), text.get()) != 0) {
      text = std::move(renamed);
    }
  }
  // Reached only when the font's own classes were included in the rename.
  SendToMainWindow(UM_COMMAND, CMD_PANELFONT, -1);
}

// ---- the sample page ----

void COpenTypeDlg::OpenSamplePanel() {
  TellSamplePage(true);
  // The Window menu's Preview Panel shows or hides the tabbed panel.
  CommandRegistry::Instance().DispatchSafely(ID_WINDOW_PREVIEW, MainWindow());
}

void COpenTypeDlg::TellSamplePage(bool reread) {
  COTS_Frame* bar = OpenTypePreviewBar();
  // Without the tabbed panel there is nothing to tell, so callers need not check for it.
  if (!bar) return;
  bar->Sample()->SetFont(Font(), reread);
  if (reread) bar->Sample()->RefillScripts();
}
