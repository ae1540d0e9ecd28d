/*
 * Edits, loads, saves and runs one Python macro program in a dockable bar. The editor control
 * passes Ctrl+R and dropped files to the dialog, which holds the program's path, coding and
 * modified flag; the frame places the dialog above a status bar. During a run the hook functions
 * CollectError and PanelTrace share the single PANEL_RUN with CMacroDlg::Run. Events are processed
 * meanwhile, so the panel can be stopped or even destroyed before the run returns. The editor
 * works with LF lines; saving and running both take the CR LF bytes of ProgramBytes.
 */
#include "app/macropanel.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/collectdlg.h"
#include "app/fmain.h"
#include "dialogs/panelfiles.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/linesep.h"
#include "platform/atomicfile.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "platform/panelstate.h"
#include "scripting/host/macrolist.h"
#include "scripting/host/hooks.h"
#include "scripting/host/outputmodule.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "scriptwindow/pythontool.h"
#include "ui/controls.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/menuids.h"
#include "ui/msgdlg.h"
#include "ui/progress.h"
#include "ui/toolbarids.h"

namespace {

constexpr char kFolderKey[] = "MacroPrograms";
constexpr char kOpenFilter[] = "Korvane Macros (*.py)|*.py||";
constexpr char kSaveFilter[] = "Korvane Macros  (*.py)|*.py||";
constexpr char kCaption[] = "Korvane Macro";
// The file name a program runs under: only traceback lines naming it are
// lines of the program.
constexpr char kProgramFile[] = "<macro>";
// The status bar's framework id.
constexpr int kStatusBarId = 59393;
// Delimiters of a glyph class's members.
constexpr char kClassDelimiters[] = ", ;\t\n\r'";

QPointer<CMacroFrame>& FramePointer() {
  // A QPointer turns null by itself when the frame is destroyed, so MacroFrame() needs no cleanup
  // in the destructor.
  static QPointer<CMacroFrame> frame;
  return frame;
}

// ---- the state of a run ----

struct PANEL_RUN {
  CMacroDlg* panel = nullptr;
  int traceCalls = 0;
  char line[1024] = {};
  // Bytes now in line, which holds a piece of error output until its line feed arrives; the text
  // may come in several calls.
  size_t fill = 0;
  int errorLine = -1;
  // Points at the running panel's running_ flag and is null between runs. CollectError and
  // PanelTrace both take null as "no panel is running", so it has to be cleared before the panel
  // goes.
  bool* running = nullptr;
};

PANEL_RUN& RunState() {
  // One state for the whole process, because the hooks are plain functions that get no panel
  // argument.
  static PANEL_RUN run;
  return run;
}

void ToOutputPanel(const char* text) { SendToMainWindow(UM_OUTPUTLINE, 0, PtrParam(text)); }

// A traceback line of the program itself ("  File "<macro>", line n, ...")
// names the line of an error; the last one of a run is the innermost.
void ExamineLine(const char* text) {
  static const std::string prefix = std::string("  File \"") + kProgramFile + "\"";
  if (std::strncmp(text, prefix.c_str(), prefix.size()) != 0) return;
  const char* at = std::strstr(text + prefix.size(), "line ");
  int n = 0;
  if (at && std::sscanf(at, "line %d", &n) == 1) RunState().errorLine = n;
}

void PassLine() {
  PANEL_RUN& r = RunState();
  // The terminating zero needs a free byte at fill; CollectError makes room by splitting a line
  // before the buffer is full.
  r.line[r.fill] = 0;
  ExamineLine(r.line);
  ToOutputPanel(r.line);
  r.fill = 0;
}

// The error output: whole lines are examined and passed on. A line longer
// than the buffer goes on in parts (the Output panel joins them), each part
// ending on a whole UTF-8 character.
void CollectError(const char* text) {
  PANEL_RUN& r = RunState();
  // Between runs (the hooks stay installed) the text only passes.
  if (!r.running) {
    ToOutputPanel(text);
    return;
  }
  for (const char* p = text; *p; ++p) {
    if (r.fill + 2 >= sizeof r.line) {
      // A character not complete yet goes on with the next part.
      size_t cut = r.fill;
      // Steps back over at most three continuation bytes to find the lead byte of the last
      // character. With fill 1022 and the line ending in E2 82, the lead is at 1020 and needs 3
      // bytes but has 2, so cut becomes 1020 and both bytes move to the next part.
      size_t i = r.fill;
      while (i > 0 && r.fill - i < 3 && (uint8_t(r.line[i - 1]) & 0xC0) == 0x80) --i;
      if (i > 0 && (uint8_t(r.line[i - 1]) & 0xC0) == 0xC0) {
        const uint8_t lead = uint8_t(r.line[i - 1]);
        const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (r.fill - (i - 1) < need) cut = i - 1;
      }
      // Copied out before PassLine, which writes a zero at the cut and resets fill.
      const std::string rest(r.line + cut, r.fill - cut);
      r.fill = cut;
      PassLine();
      std::memcpy(r.line, rest.data(), rest.size());
      r.fill = rest.size();
    }
    r.line[r.fill++] = *p;
    if (*p == '\n') PassLine();
  }
}

int PanelTrace(int) {
  PANEL_RUN& r = RunState();
  // Stop and painting are handled while the program runs.
  if (++r.traceCalls == 1 || r.traceCalls % 200 == 0) QCoreApplication::processEvents();
  // Tested after the events were processed: a Stop click delivered there takes effect in this same
  // call, and a panel destroyed there has already set running to null. Events are handled on trace
  // calls 1, 200, 400 and so on, since doing it on each one would slow the program down. A result
  // of 0 asks for the program to stop.
  if (!r.running) return 1;
  return *r.running ? 1 : 0;
}

// ---- program texts and their files ----

// The coding a PEP 263 line of the first two lines names, empty for none.
std::string DeclaredCoding(const QString& text) {
  static const QRegularExpression coding(QStringLiteral("^[ \\t\\f]*#.*?coding[:=][ \\t]*([-\\w.]+)"));
  // Only the start of the text is split, which is enough for the two lines looked at. A CR left at
  // a line's end does no harm, as the captured name cannot contain one.
  const QStringList lines = text.left(4096).split(QLatin1Char('\n'));
  for (int i = 0; i < 2 && i < lines.size(); ++i) {
    const QRegularExpressionMatch m = coding.match(lines[i]);
    if (m.hasMatch()) return m.captured(1).toLower().toStdString();
  }
  return {};
}

bool IsUtf8Name(const std::string& coding) {
  return coding.empty() || coding == "utf-8" || coding == "utf8" || coding.rfind("utf-8-", 0) == 0 ||
         coding.rfind("utf_8", 0) == 0;
}

// A file's bytes as text: by its coding line (Python's codecs), else UTF-8,
// else code page 1252.
QString DecodeProgram(const std::string& bytes, bool* ansi) {
  *ansi = false;
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
  const bool isUtf8 = !utf8.hasError();
  // Latin-1 maps each byte to one character, so an ASCII coding line can still be read from a file
  // that is not valid UTF-8. This text serves only that search and is not returned.
  if (!isUtf8) text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
  const std::string coding = DeclaredCoding(text);
  if (!IsUtf8Name(coding) && Py_IsInitialized()) {
    PyRef decoded(PyUnicode_Decode(bytes.data(), Py_ssize_t(bytes.size()), coding.c_str(), "strict"));
    const char* u = decoded ? PyUnicode_AsUTF8(decoded.get()) : nullptr;
    if (u) return QString::fromUtf8(u);
    // An unknown codec or undecodable bytes leave a Python exception set. It is cleared so that it
    // does not surface in a later call, and the text falls back to UTF-8 or the code page.
    PyErr_Clear();
  }
  if (isUtf8) return text;
  *ansi = true;
  return AnsiToQString(bytes.c_str());
}

// The counterpart of DecodeProgram: the coding line as it stands in the text now decides, not the
// one the file was loaded with. When that codec fails or cannot hold a character, the bytes are
// UTF-8.
std::string EncodeProgram(const QString& text, bool ansi) {
  const std::string coding = DeclaredCoding(text);
  const QByteArray utf8 = text.toUtf8();
  if (!IsUtf8Name(coding) && Py_IsInitialized()) {
    PyRef unicode(PyUnicode_FromStringAndSize(utf8.constData(), utf8.size()));
    PyRef encoded(unicode ? PyUnicode_AsEncodedString(unicode.get(), coding.c_str(), "strict") : nullptr);
    if (encoded && PyBytes_Check(encoded.get()))
      return std::string(PyBytes_AS_STRING(encoded.get()), size_t(PyBytes_GET_SIZE(encoded.get())));
    PyErr_Clear();
  }
  // A file read through the code page goes back to it only if the text survives the round trip.
  // Once a character outside the page has been typed, the comparison fails and UTF-8 is written,
  // so nothing is lost.
  if (ansi && coding.empty() && AnsiToQString(QStringToAnsi(text).c_str()) == text) return QStringToAnsi(text);
  return utf8.toStdString();
}

// Appends the file to out and sets error only on failure. A read that breaks off returns false
// although out may already hold part of the file, so callers must not use out then.
bool ReadFile(const QString& path, std::string* out, int* error) {
  std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
  if (!f) {
    *error = errno;
    return false;
  }
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
  const bool ok = !std::ferror(f);
  if (!ok) *error = EIO;
  std::fclose(f);
  return ok;
}

bool HasPyExtension(const QString& path) {
  return QFileInfo(path).suffix().compare(QLatin1String("py"), Qt::CaseInsensitive) == 0;
}

QString Quoted(const GLYPH* g) {
  return QLatin1Char('"') + AnsiToQString(g && g->GetName() ? g->GetName() : "") + QLatin1Char('"');
}

// Names separated by commas, in parentheses when there are several.
QString Tuple(const QStringList& names) {
  if (names.isEmpty()) return {};
  const QString joined = names.join(QLatin1Char(','));
  return names.size() > 1 ? QLatin1Char('(') + joined + QLatin1Char(')') : joined;
}

}  // namespace

void RegisterMacroPanelResources() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterToolbarResource(IDR_MACRO_PANEL_TOOLBAR,
                          {16, 15, {ID_MACRO_MENU, 0, ID_MACRO_RUN, ID_MACRO_STOP, 0, ID_MACRO_RELOAD}});
  RegisterMenuResource(IDR_MACRO_EDITOR_MENU, [](QMenu* m) {
    QMenu* menu = m->addMenu(QStringLiteral("MACRO EDITOR"));
    PanelMenuItem(menu, ID_MACRO_NEW, "New program");
    PanelMenuItem(menu, ID_MACRO_OPEN, "Open program");
    menu->addSeparator();
    PanelMenuItem(menu, ID_MACRO_SAVE, "Save program");
    PanelMenuItem(menu, ID_MACRO_SAVE_AS, "Save program as...");
    menu->addSeparator();
    PanelMenuItem(menu, ID_PANEL_CLOSE, "Close panel");
  });
}

CMacroFrame* MacroFrame() { return FramePointer().data(); }

// ---------------------------------------------------------------------------
// CMacroCodeCtrl

CMacroCodeCtrl::CMacroCodeCtrl(CMacroDlg* dialog, QWidget* parent)
    : CDragRichEditCtrl(parent), dialog_(dialog) {
  setAcceptDrops(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // Ctrl+R runs and Enter indents before any accelerator sees them.
  InstallKeyPreview(this, [](const QKeyEvent& e) {
    const bool ctrlR = e.key() == Qt::Key_R && (e.modifiers() & Qt::ControlModifier);
    const bool enter = (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) &&
                       !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    return ctrlR || enter;
  });
}

bool CMacroCodeCtrl::AcceptsDrag(int kind) const {
  return kind == DRAGKIND_CELLS || kind == DRAGKIND_COLLECTION || kind == DRAGKIND_CLASS;
}

void CMacroCodeCtrl::OnDrop(int kind, LParam data) {
  QStringList names;
  if (kind == DRAGKIND_CLASS) {
    FONT* font = ParamPtr<FONT>(SendToMainWindow(UM_GETCURRENTFONT, 0, 0));
    const int c = int(data);
    if (!font || c < 0 || size_t(c) >= font->classes.size() || !font->classes[size_t(c)]) return;
    const std::string text = font->classes[size_t(c)].get();
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return;
    // A copy of the part after the colon, because strtok writes zeros into the text it splits.
    // "_A: A' Aacute" becomes ("A","Aacute"): the blank and the apostrophe are both delimiters, so
    // marks on a member disappear.
    std::string members = text.substr(colon + 1);
    for (char* t = std::strtok(members.data(), kClassDelimiters); t; t = std::strtok(nullptr, kClassDelimiters))
      names << QLatin1Char('"') + AnsiToQString(t) + QLatin1Char('"');
    if (names.isEmpty()) return;
    // The caret moves to the drop point only once there is something to insert, so a drop without
    // names leaves the caret and selection alone.
    MoveCaretTo(mapFromGlobal(DragCursorPos()));
    InsertText(QLatin1Char('(') + names.join(QLatin1Char(',')) + QLatin1Char(')'));
    return;
  }
  const DRAGGED_GLYPHS dragged = DraggedGlyphs(DragSourceWindow(), kind);
  for (int32 glyph : dragged.glyphs) names << Quoted(dragged.font->GetGlyph(glyph));
  if (names.isEmpty()) return;
  MoveCaretTo(mapFromGlobal(DragCursorPos()));
  InsertText(Tuple(names));
}

// Returns true when it has inserted the line break itself; on false the caller lets the normal
// Enter run. It works only with the caret at the end of a line and nothing selected, so splitting
// a line in the middle adds no indent.
bool CMacroCodeCtrl::AutoIndent() {
  QTextCursor c = textCursor();
  if (c.hasSelection() || !c.atBlockEnd()) return false;
  const QString line = c.block().text();
  if (line.isEmpty()) return false;
  int last = int(line.size()) - 1;
  while (last >= 0 && line.at(last).unicode() <= 32) --last;
  int lead = 0;
  while (lead < line.size() && line.at(lead).unicode() <= 32) ++lead;
  const QString blanks = line.left(lead);
  // Trailing blanks are skipped in finding the colon. "  if x:" is followed by a line with four
  // blanks, the two it had and two more. A colon followed by a comment does not count, so such a
  // line only passes on its own indent.
  if (last > 0 && line.at(last) == QLatin1Char(':')) {
    InsertText(QLatin1Char('\n') + blanks + QStringLiteral("  "));
    return true;
  }
  if (lead > 0) {
    InsertText(QLatin1Char('\n') + blanks);
    return true;
  }
  return false;
}

void CMacroCodeCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_R && (event->modifiers() & Qt::ControlModifier)) {
    CommandRegistry::Instance().DispatchSafely(ID_MACRO_RUN, dialog_);
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) && AutoIndent())
    return;
  CDragRichEditCtrl::keyPressEvent(event);
}

void CMacroCodeCtrl::dragEnterEvent(QDragEnterEvent* event) {
  // Files are accepted here and in dragMoveEvent before the base class sees them; dropEvent then
  // sends them to the dialog instead of inserting their paths as text.
  if (event->mimeData() && event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
    return;
  }
  CDragRichEditCtrl::dragEnterEvent(event);
}

void CMacroCodeCtrl::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData() && event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
    return;
  }
  CDragRichEditCtrl::dragMoveEvent(event);
}

void CMacroCodeCtrl::dropEvent(QDropEvent* event) {
  const QMimeData* mime = event->mimeData();
  if (!mime || !mime->hasUrls()) {
    CDragRichEditCtrl::dropEvent(event);
    return;
  }
  event->acceptProposedAction();
  // The first file goes to the dialog.
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) continue;
    const QByteArray path = url.toLocalFile().toUtf8();
    // The pointer is valid only during this call, as path is a local; the dialog makes its own
    // string from it at once. Web links are skipped above, and files after the first local one are
    // ignored.
    dialog_->OnMessage(UM_COMMAND, kDroppedFile, PtrParam(path.constData()));
    return;
  }
}

// ---------------------------------------------------------------------------
// CMacroDlg

CMacroDlg::CMacroDlg(QWidget* parent) : CPanelDlg(kTemplateId, parent) {
  // With a parent the panel has to be an ordinary child widget; with dialog flags it would open as
  // a window of its own.
  if (parent) setWindowFlags(Qt::Widget);
  RegisterMacroPanelResources();
  editor_ = new CMacroCodeCtrl(this, this);
  SetControlId(editor_, kEditorId);
  editor_->setFont(InterfaceMonoFont());
  editor_->setTabStopDistance(DluX(20));
  hidden_ = new QPlainTextEdit(this);
  SetControlId(hidden_, kHiddenEditId);
  hidden_->setReadOnly(true);
  hidden_->hide();
  connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
    // Text set by SetProgram also raises textChanged. Without this test a program just loaded
    // would count as modified and ask to be saved.
    if (loading_) return;
    modified_ = true;
    CommandRegistry::Instance().ScheduleIdleUpdate();
  });
  resize(300, 200);
}

CMacroDlg::~CMacroDlg() {
  // A panel destroyed during its own run would leave running pointing into freed memory. Another
  // panel's run is left alone.
  if (RunState().panel == this) {
    RunState().panel = nullptr;
    RunState().running = nullptr;
  }
}

bool CMacroDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  CreateToolBar(IDR_MACRO_PANEL_TOOLBAR);
  if (CMyToolBarCtrl* bar = ToolBar()) {
    bar->setToolTipDuration(-1);
    bar->adjustSize();
  }
  Layout();
  return false;
}

void CMacroDlg::resizeEvent(QResizeEvent* event) {
  CPanelDlg::resizeEvent(event);
  Layout();
}

void CMacroDlg::Layout() {
  int top = 0;
  if (CMyToolBarCtrl* bar = ToolBar()) {
    bar->move(0, 0);
    top = bar->y() + bar->sizeHint().height() + 2;
  }
  // The editor keeps its top and fills the width less 2 pixels on each
  // side, down to 3 pixels above the bottom.
  editor_->setGeometry(2, top, std::max(0, width() - 4), std::max(0, height() - top - 3));
}

bool CMacroDlg::ScriptingAvailable() const { return PythonAvailable != 0 && InterpreterRunning(); }

bool CMacroDlg::Empty() const { return editor_->document()->isEmpty(); }

// Asked both for the button's state and again in ResetMacroSystem itself. Besides anything
// running, a script tool that is current in the active document forbids the reset. Without a main
// frame only the checks that do not need one apply.
bool CMacroDlg::ResetAllowed() const {
  if (!ScriptingAvailable()) return false;
  // Nothing may run while the interpreter is finalised under it.
  auto* frame = dynamic_cast<FMAIN*>(MainWindow());
  if (running_ || ProgramTextRunning() || ScriptToolCallRunning() || (frame && frame->MacroRunning()))
    return false;
  return !(frame && ScriptToolCurrentIn(frame->ActiveDocument()));
}

const CommandTable<CMacroDlg>& CMacroDlg::Commands() {
  using D = CMacroDlg;
  // New, Save and Save As share this condition with Run: there must be text and no run in
  // progress. Open differs in that it also works on an empty panel.
  static const auto asRun = [](D& d, int) { return d.ScriptingAvailable() && !d.Empty() && !d.running_; };
  static const CommandTable<D> table = {
      {ID_MACRO_MENU, [](D& d, int) { ShowPanelMenu(&d, ID_MACRO_MENU, 0, IDR_MACRO_EDITOR_MENU); }},
      {ID_MACRO_RUN, [](D& d, int) { d.Run(); }, asRun},
      {ID_MACRO_STOP, [](D& d, int) { d.Stop(); },
       [](D& d, int) { return d.ScriptingAvailable() && d.running_; }},
      {ID_MACRO_NEW, [](D& d, int) { d.NewProgram(); }, asRun},
      {ID_MACRO_OPEN, [](D& d, int) { d.OpenProgramFile(); },
       [](D& d, int) { return d.ScriptingAvailable() && !d.running_; }},
      {ID_MACRO_SAVE, [](D& d, int) { d.SaveProgram(false); }, asRun},
      {ID_MACRO_SAVE_AS, [](D& d, int) { d.SaveProgram(true); }, asRun},
      {ID_MACRO_RELOAD, [](D& d, int) { d.ResetMacroSystem(); }, [](D& d, int) { return d.ResetAllowed(); }},
      {ID_PANEL_CLOSE, [](D& d, int) { ClosePanelBar(&d); }},
  };
  return table;
}

bool CMacroDlg::HasCommandHandler(int id) const { return Commands().Has(id); }
bool CMacroDlg::OnCommand(int id) { return Commands().Run(*this, id); }
bool CMacroDlg::OnUpdateCommand(CmdUI& ui) { return Commands().Update(*this, ui); }

MsgResult CMacroDlg::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  if (id == UM_COMMAND && int(wparam) == CMacroCodeCtrl::kDroppedFile) {
    const char* utf8 = ParamPtr<const char>(lparam);
    if (!utf8 || running_) return 0;
    const QString path = QString::fromUtf8(utf8);
    // The extension is tested first, so that dropping some other kind of file does not bring up
    // the question about saving.
    if (!HasPyExtension(path) || !AskSaveChanges()) return 0;
    LoadProgramFile(path);
    return 0;
  }
  return 0;
}

void CMacroDlg::ShowError(const QString& text) {
  CMsgDlg dlg(this, CMsgDlg::kTemplate);
  dlg.m_strMessage = text;
  dlg.m_bShowCancel = 0;
  dlg.DoModal();
}

// Replaces the text and clears the modified flag but leaves path_ and ansiFile_ as they were.
// Callers must set both afterwards, or the next save would go to the previous program's file.
void CMacroDlg::SetProgram(const QString& text) {
  loading_ = true;
  editor_->setPlainText(text);
  loading_ = false;
  modified_ = false;
  CommandRegistry::Instance().ScheduleIdleUpdate();
}

// True means the present program may be replaced. SaveProgram refuses an empty text and returns
// false, so Empty() is tested as well: a user who deleted everything and answers Yes can still go
// on, with no file written.
bool CMacroDlg::AskSaveChanges() {
  if (!modified_) return true;
  const QMessageBox::StandardButton answer =
      QMessageBox::question(this, QString::fromLatin1(kCaption), QStringLiteral("Do you want to save changes?"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::Cancel) return false;
  // A save that did not happen keeps the program: going on would lose it.
  if (answer == QMessageBox::Yes) return SaveProgram(false) || Empty();
  return true;
}

bool CMacroDlg::LoadProgramFile(const QString& path) {
  std::string bytes;
  int error = 0;
  // On failure nothing in the panel has changed yet: text, path and flags are still those of the
  // earlier program.
  if (!ReadFile(path, &bytes, &error)) {
    ShowError(QStringLiteral("The macro program %1 could not be read:\n%2")
                  .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error ? error : EIO))));
    return false;
  }
  // The editor keeps lines; their ends become CR LF again when saved.
  if (std::optional<std::string> lines = ReplaceLineSeparators(bytes, "\n")) bytes = std::move(*lines);
  bool ansi = false;
  const QString text = DecodeProgram(bytes, &ansi);
  SetProgram(text);
  ansiFile_ = ansi;
  path_ = path;
  return true;
}

void CMacroDlg::OpenProgram(const QString& path) {
  // Saving is asked about even when path is empty; in that case nothing is loaded afterwards.
  if (running_ || !AskSaveChanges()) return;
  if (!path.isEmpty()) LoadProgramFile(path);
}

void CMacroDlg::NewProgram() {
  if (Empty() || running_) return;
  if (!AskSaveChanges()) return;
  SetProgram(QString());
  path_.clear();
  ansiFile_ = false;
}

void CMacroDlg::OpenProgramFile() {
  if (running_ || !AskSaveChanges()) return;
  // The file dialog runs its own event loop, in which the panel can be destroyed. The guard has to
  // be tested before any member is used again.
  QPointer<CMacroDlg> self(this);
  const QString path = RunPanelFileDialog(this, true, QString::fromLatin1(kOpenFilter), QStringLiteral("py"), kFolderKey);
  if (path.isEmpty() || !self) return;
  LoadProgramFile(path);
}

std::string CMacroDlg::ProgramBytes() const {
  QString text = editor_->toPlainText();
  // Line ends are replaced before encoding, so they go through the same codec as the rest of the
  // text. ansiFile_ matters only when the text has no coding line.
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return EncodeProgram(text, ansiFile_);
}

bool CMacroDlg::SaveProgram(bool askPath) {
  // An empty program is never written, so saving cannot replace an existing file with nothing.
  if (Empty()) return false;
  QString path = path_;
  if (askPath || path.isEmpty()) {
    QPointer<CMacroDlg> self(this);
    path = RunPanelFileDialog(this, false, QString::fromLatin1(kSaveFilter), QStringLiteral("py"), kFolderKey);
    if (path.isEmpty() || !self) return false;
  }
  int error = 0;
  if (!ATOMICFILE::WriteFile(QFile::encodeName(path).toStdString(), ProgramBytes(), &error)) {
    // The old path and the modified flag stay: the program is not saved.
    ShowError(QStringLiteral("The macro program could not be written to %1:\n%2")
                  .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error ? error : EIO))));
    return false;
  }
  // Taken over only after the write succeeded, so a Save As that fails leaves later saves going to
  // the old file.
  path_ = path;
  modified_ = false;
  CommandRegistry::Instance().ScheduleIdleUpdate();
  return true;
}

void CMacroDlg::ResetMacroSystem() {
  if (!ResetAllowed()) return;
  g_macroList.Clear();
  g_macroList.Rebuild();
  SendToMainWindow(UM_COMMAND, CMD_RESTARTSCRIPTING, 0);
}

// Only lowers the flag. The program itself ends when PanelTrace next reads it and returns 0; Run
// then does the cleanup.
void CMacroDlg::Stop() {
  if (running_) running_ = false;
  CommandRegistry::Instance().ScheduleIdleUpdate();
}

void CMacroDlg::SelectLine(int line) {
  const QTextBlock block = editor_->document()->findBlockByNumber(line - 1);
  if (!block.isValid()) return;
  QTextCursor c(block);
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  editor_->setTextCursor(c);
  editor_->ensureCursorVisible();
}

void CMacroDlg::Run() {
  // A second run, or one inside another script's run, does nothing.
  if (Empty() || running_ || !ScriptingAvailable() || ProgramTextRunning() || ScriptToolCallRunning()) return;
  QPointer<CMacroDlg> self(this);
  // The bytes are taken before the run starts, so typing while events are processed does not
  // change what is executed.
  const std::string program = ProgramBytes();
  hidden_->clear();
  running_ = true;
  PANEL_RUN& r = RunState();
  r.panel = this;
  r.traceCalls = 0;
  r.fill = 0;
  r.errorLine = -1;
  // Set after the other fields, since a non-null pointer is what makes CollectError gather lines
  // instead of passing text straight on.
  r.running = &running_;
  scripting::Hooks().run = {ToOutputPanel, CollectError, PanelTrace};
  if (CMyToolBarCtrl* bar = ToolBar()) bar->UpdateCmdUI(this);
  // The text's CR bytes and trailing blanks go and one line feed ends it.
  RunProgramText(program, kProgramFile);
  // Buffered output has to arrive while the run state is still set; later it would only be passed
  // on and its traceback lines would not be examined.
  FlushScriptOutput();
  // The trace function is in force again (a stop takes it away).
  RunProgramText("import sys, kvsys\nsys.settrace(kvsys.my_trace)\n", "<macro end>");
  if (r.fill > 0) PassLine();
  // Read after the last PassLine, because an error line without a line feed is examined only there
  // and may set the number.
  const int errorLine = r.errorLine;
  r.panel = nullptr;
  r.running = nullptr;
  // The shared state is cleared before this return, so it holds no pointer to a panel that is
  // gone. Below this line members are used, which needs a living panel.
  if (!self) return;
  if (errorLine > 0) SelectLine(errorLine);
  // Ends a progress display that a stopped or failed program left open.
  if (ProgressLevel() > 0) ProgressEnd();
  running_ = false;
  CommandRegistry::Instance().ScheduleIdleUpdate();
}

// ---------------------------------------------------------------------------
// CMacroFrame

CMacroFrame::CMacroFrame(QWidget* frame) : QDockWidget(QStringLiteral("Edit Macro"), frame) {
  // Qt's main window saves and restores dock positions by object name, so a changed name would
  // lose the stored place of this bar.
  setObjectName(QStringLiteral("EditMacroBar"));
  SetControlId(this, ID_BAR_MACROPANEL);
  setMinimumSize(120, 100);
  body_ = new QWidget(this);
  dialog_ = new CMacroDlg(body_);
  dialog_->EnsureInitialised();
  status_ = new QStatusBar(body_);
  SetControlId(status_, kStatusBarId);
  status_->setSizeGripEnabled(false);
  setWidget(body_);
  FramePointer() = this;
}

CMacroFrame::~CMacroFrame() = default;

QSize CMacroFrame::sizeHint() const { return QSize(360, 260); }

void CMacroFrame::ShowPanel() {
  show();
  // A bar tabbed behind others is visible to Qt but covered, so it is also brought to the front.
  raise();
  if (auto* frame = qobject_cast<QMainWindow*>(parentWidget()); frame && !isFloating() && width() < 300)
    frame->resizeDocks({this}, {360}, Qt::Horizontal);
}

void CMacroFrame::PlaceDialog() {
  // No layout manages these two children. In a body of 360 by 260 with a status bar 20 high, the
  // status bar starts at 240 and the dialog covers 4 to 240.
  const QSize size = body_->size();
  const int statusHeight = status_->sizeHint().height();
  status_->setGeometry(0, std::max(0, size.height() - statusHeight), size.width(), statusHeight);
  // The dialog sits 4 pixels below the bar's top.
  dialog_->setGeometry(0, 4, size.width(), std::max(0, size.height() - 4 - statusHeight));
}

void CMacroFrame::resizeEvent(QResizeEvent* event) {
  QDockWidget::resizeEvent(event);
  PlaceDialog();
}

void CMacroFrame::showEvent(QShowEvent* event) {
  QDockWidget::showEvent(event);
  // Placed on showing as well, so the children have their places even when no resize comes with
  // it.
  PlaceDialog();
}

void CMacroFrame::closeEvent(QCloseEvent* event) {
  // Closing only hides the bar; the program stays.
  QDockWidget::closeEvent(event);
  // Sent after the base class has handled the close, so the main window hears of it last.
  SendToMainWindow(UM_PANELSTATE, PANELSTATE_MACRO_SHOWN, 0);
}
