/*
 * Runs three dialogs that collect choices for building glyphs and leave the building itself to
 * their callers. In the first, typed or loaded names are split, each is turned into a glyph by the
 * source font, and the results fill a private font that the preview control draws. The second
 * scans the mapping folders for name tables and reports the chosen file, and the third asks for
 * one glyph name. Fields pass between controls and members in DoDataExchange, while the check box
 * options sit in function statics and so outlive each dialog object. The caller sets the source
 * font, texts or name before the dialog runs.
 */
#include "dialogs/glyphgendlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include <cstdio>
#include <cstring>
#include <set>

#include "ui/previewctrl.h"
#include "model/composition.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/lastfolder.h"
#include "platform/profile.h"
#include "ui/desktop/ansitext.h"

namespace {

using namespace win32;

// The preview frame is only a placeholder: OnInitDialog takes its geometry for the real preview
// control and hides it. Controls with id -1 are labels that the code does not address.
const DialogTemplate kAddGlyphTemplate = {
    CAddGlyph::kTemplateId,
    "Generate Glyphs",
    320,
    178,
    {
        {-1, "STATIC", 7, 7, 306, 8, "Glyph &names separated by space or comma:", 0},
        {CAddGlyph::kNames, "EDIT", 7, 17, 306, 48,
         "", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP},
        {CAddGlyph::kPreviewFrame, "STATIC", 7, 70, 306, 52, "", SS_BLACKFRAME},
        {CAddGlyph::kDecomposeLigatures, "BUTTON", 7, 128, 140, 10, "Decompose ligatures", BS_AUTOCHECKBOX | WS_TABSTOP},
        {CAddGlyph::kMarkNewGlyphs, "BUTTON", 7, 141, 140, 10, "Mark new glyphs", BS_AUTOCHECKBOX | WS_TABSTOP},
        {CAddGlyph::kCreateExisting, "BUTTON", 150, 128, 163, 10, "Create glyphs even if they already exist",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {CAddGlyph::kReplaceExisting, "BUTTON", 150, 141, 163, 10, "Replace existing glyphs", BS_AUTOCHECKBOX | WS_TABSTOP},
        {CAddGlyph::kLoad, "BUTTON", 7, 157, 20, 14, "", WS_TABSTOP},
        {IDOK, "BUTTON", 209, 157, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 263, 157, 50, 14, "Cancel", WS_TABSTOP},
    }};

const DialogTemplate kGenerateTemplate = {
    CGenerateDlg::kTemplateId,
    "",
    240,
    112,
    {
        {CGenerateDlg::kIcon, "STATIC", 7, 7, 20, 20, "", SS_ICON},
        {CGenerateDlg::kDescription, "STATIC", 34, 7, 199, 32, "", 0},
        {-1, "STATIC", 7, 43, 226, 8, "Please, select one of the mapping files in the list below:", 0},
        {CGenerateDlg::kTable, "COMBOBOX", 7, 54, 226, 120, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {CGenerateDlg::kMakeDefault, "BUTTON", 7, 72, 226, 10, "Use this table as default", BS_AUTOCHECKBOX | WS_TABSTOP},
        {CGenerateDlg::kKeepExisting, "BUTTON", 7, 84, 226, 10, "Try to keep existing glyph names",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDOK, "BUTTON", 129, 94 + 2, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 183, 94 + 2, 50, 14, "Cancel", WS_TABSTOP},
    }};

const DialogTemplate kAnchorsGenerateTemplate = {
    CAnchorsGenerateDlg::kTemplateId,
    "Generate Glyph",
    200,
    70,
    {
        {-1, "STATIC", 7, 7, 186, 8, "Enter the name for the generated glyph:", 0},
        {CAnchorsGenerateDlg::kName, "EDIT", 7, 18, 186, 13, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CAnchorsGenerateDlg::kReplace, "BUTTON", 7, 35, 186, 10,
         "Replace the glyph if it already exist in the font", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDOK, "BUTTON", 89, 51, 50, 14, "OK", WS_TABSTOP},
        {IDCANCEL, "BUTTON", 143, 51, 50, 14, "Cancel", BS_DEFPUSHBUTTON | WS_TABSTOP},
    }};

// SplitNames cuts at any of these, so "\r\n" counts as two separators in a row and yields no empty
// name.
constexpr char kSeparators[] = " \t\r\n;,";

}  // namespace

// ---------------------------------------------------------------------------
// CAddGlyph

int& CAddGlyph::DecomposeLigatures() {
  // One value serves all instances, and the returned reference lets DDX_Check write straight into
  // it.
  static int value = 0;
  return value;
}
int& CAddGlyph::MarkNewGlyphs() {
  static int value = 0;
  return value;
}
int& CAddGlyph::CreateExisting() {
  static int value = 1;
  return value;
}
int& CAddGlyph::ReplaceExisting() {
  static int value = 0;
  return value;
}

CAddGlyph::CAddGlyph(QWidget* parent) : CDialog(kAddGlyphTemplate, parent) {
  // A default that callers may replace; an empty string means that no file was chosen, and OnLoad
  // then changes nothing.
  chooseFile = [](QWidget* owner) {
    const char* folder = GetLastFolder("GenerateGlyphs");
    QFileDialog dialog(owner, QString(), folder ? QString::fromUtf8(folder) : QString(),
                       "Text files (*.txt)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("txt");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
  };
}

CAddGlyph::~CAddGlyph() {
  // The preview shows the preview font's glyphs: it goes first.
  delete preview_;
  preview_ = nullptr;
  // Empties the font while it still exists; the unique_ptr member frees the font object after this
  // body.
  ClearPreviewFont();
}

// Runs of separators collapse: "A, B;;C" gives "A", "B" and "C". Text made only of separators
// gives an empty vector.
std::vector<std::string> CAddGlyph::SplitNames(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = text.find_first_not_of(kSeparators, at);
    if (start == std::string::npos) break;
    const size_t end = text.find_first_of(kSeparators, start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    // Stays on the separator just found; the next find_first_not_of skips it together with its
    // neighbours.
    at = end == std::string::npos ? text.size() : end;
  }
  return out;
}

bool CAddGlyph::OnInitDialog() {
  CDialog::OnInitDialog();
  if (auto* load = Item<QPushButton>(kLoad)) {
    load->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    load->setToolTip("Open program");
    OnClicked(kLoad, [this] { OnLoad(); });
  }
  // Without a source font previewFont_ stays null, and RefreshPreview then returns at once.
  if (sourceFont) {
    previewFont_ = std::make_unique<FONT>(true);
    previewFont_->Assign(sourceFont, false);
  }
  QWidget* placeholder = GetDlgItem(kPreviewFrame);
  preview_ = new CFontPreview(this);
  SetControlId(preview_, kPreview);
  preview_->thinFrame = 1;
  if (placeholder) {
    preview_->setGeometry(placeholder->geometry());
    placeholder->hide();
  }
  preview_->SetFont(previewFont_.get());
  preview_->show();
  // Connected after preview_ and previewFont_ are set up, because every change of the text
  // rebuilds the preview from them.
  if (auto* edit = Item<QPlainTextEdit>(kNames))
    connect(edit, &QPlainTextEdit::textChanged, this, [this] { RefreshPreview(); });
  RefreshPreview();
  return true;
}

void CAddGlyph::DoDataExchange(CDataExchange* dx) {
  // The names text keeps "\r\n" line ends; the edit shows plain lines.
  if (dx->saveAndValidate) {
    QString shown;
    DDX_Text(dx, kNames, shown);
    // Existing pairs are reduced to "\n" first, or "\r\n" would grow to "\r\r\n". For example
    // "A\r\nB\nC" becomes "A\r\nB\r\nC".
    names = shown.replace("\r\n", "\n").replace('\n', "\r\n");
  } else {
    // Works on a copy so that the member keeps its "\r\n" ends.
    QString shown = names;
    shown.replace("\r\n", "\n");
    DDX_Text(dx, kNames, shown);
  }
  // These go directly to the shared statics. RefreshPreview also saves through here, so the
  // options can change while the user types, before OK is pressed.
  DDX_Check(dx, kDecomposeLigatures, DecomposeLigatures());
  DDX_Check(dx, kMarkNewGlyphs, MarkNewGlyphs());
  DDX_Check(dx, kCreateExisting, CreateExisting());
  DDX_Check(dx, kReplaceExisting, ReplaceExisting());
}

// The name index is cleared together with the glyphs, since its entries would otherwise outlast
// the glyphs they describe.
void CAddGlyph::ClearPreviewFont() {
  if (!previewFont_ || !previewFont_->glyphs) return;
  previewFont_->glyphs->DeleteAll();
  previewFont_->ClearNameIndex();
}

// Rebuilds the whole preview from the current text and options. refreshing_ stops a nested call,
// and LoadNamesFile sets it to hold back the refresh that its own text change would start.
void CAddGlyph::RefreshPreview() {
  if (!previewFont_ || !sourceFont || refreshing_) return;
  refreshing_ = true;
  ClearPreviewFont();
  UpdateData(true);
  // The flag asks for composing, so the ticked "Decompose ligatures" box passes 0.
  const int options = DecomposeLigatures() ? 0 : kComposeLigatureComponents;
  EXARRAY<GLYPH*>* list = previewFont_->glyphs.get();
  for (const std::string& name : SplitNames(QStringToAnsi(names))) {
    std::unique_ptr<GLYPH> g = sourceFont->GenerateGlyph(name.c_str(), nullptr, 0, options);
    // A name the font cannot build is skipped, so preview positions count built glyphs, not typed
    // names.
    if (!g) continue;
    // Components are looked up in the source font's glyph list, because the preview font holds
    // only the glyphs generated here.
    g->Decompose(sourceFont->glyphs.get(), 1);
    previewFont_->glyphs->Adopt(std::move(g));
  }
  if (preview_) {
    for (GLYPHRUNITEM& item : preview_->run) item = GLYPHRUNITEM{};
    // Only the run is capped: with 600 built glyphs the preview shows 512, while the preview font
    // still holds all 600.
    const int n = std::min<int>(list->count, kMaxPreviewGlyphs);
    for (int i = 0; i < n; i++) preview_->run[i].glyph = i;
    preview_->glyphCount = n;
    preview_->scrollOffset = 0;
    preview_->Redraw();
  }
  refreshing_ = false;
}

void CAddGlyph::OnLoad() {
  const QString path = chooseFile ? chooseFile(this) : QString();
  if (path.isEmpty()) return;
  SetLastFolder(path.toStdString(), "GenerateGlyphs");
  // The same folder is also stored under the preview text key, so both remembered folders move
  // together.
  SetLastFolder(path.toStdString(), "PreviewText");
  LoadNamesFile(path);
}

void CAddGlyph::LoadNamesFile(const QString& path) {
  // Brings the check boxes into the statics first; otherwise UpdateData(false) below would set the
  // boxes back to older values. The names read here are dropped on the next line.
  UpdateData(true);
  names.clear();
  if (FILE* f = std::fopen(path.toLocal8Bit().constData(), "rb")) {
    std::string text;
    char line[kMaxLineLength + 1];
    // sizeof line leaves room for kMaxLineLength characters and the terminator. The counter limits
    // the number of reads, so blank lines use it up too.
    for (int n = 0; n < kMaxFileLines && std::fgets(line, sizeof line, f); n++) {
      size_t len = std::strlen(line);
      while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = 0;
      if (len == 0) continue;
      text.append(line, len);
      text += "\r\n";
    }
    std::fclose(f);
    names = AnsiToQString(text.c_str());
  }
  refreshing_ = true;  // one refresh for the whole text, below
  UpdateData(false);
  refreshing_ = false;
  RefreshPreview();
}

// ---------------------------------------------------------------------------
// CGenerateDlg

int& CGenerateDlg::KeepExisting() {
  static int value = 1;
  return value;
}

CGenerateDlg::CGenerateDlg(QWidget* parent) : CDialog(kGenerateTemplate, parent) {
  // Falls back to the standard table, which is also entry 0 of the list.
  defaultName = Profile::Instance().GetString("Options", "NamesFileName", "STANDARD.NAM");
}

// A position outside the list, such as -1 for no selection, gives an empty string.
std::string CGenerateDlg::ChosenFile() const {
  return chosen >= 0 && chosen < int(files.size()) ? files[size_t(chosen)] : std::string();
}

// Fills files and titles in step, so that a combo box position is also an index into files. Entry
// 0 is there even when no folder holds a usable table.
void CGenerateDlg::BuildList() {
  static const char kHeader[] = "%%KORVANE NAMETABLE";
  const size_t headerLength = std::strlen(kHeader);
  files.assign(1, "STANDARD.NAM");
  chosen = 0;
  QStringList titles{"Standard Table"};
  std::set<std::string> seen;
  // The user's tables first, then the installed ones; a user's copy hides
  // the installed file of the same name (the loader finds it first).
  for (const std::string& root : DataRoots()) {
    for (const std::string& path : FindDataFiles(root, "mapping", ".nam")) {
      // Leaves only the inner loop; for later roots the same test stops at their first file. Entry
      // 0 counts towards the limit.
      if (int(files.size()) >= kMaxTables) break;
      const std::string name = path.substr(path.find_last_of('/') + 1);
      // The name is recorded before the file is checked, so a user's file that fails the checks
      // below still hides the installed one.
      if (!seen.insert(name).second) continue;
      FILE* f = std::fopen(path.c_str(), "rb");
      if (!f) continue;
      char line[512] = {};
      const bool read = std::fgets(line, sizeof line, f) != nullptr;
      std::fclose(f);
      if (!read) continue;
      size_t len = std::strlen(line);
      while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = 0;
      // Requires at least one character after the header, which keeps the title pointer below
      // inside the string. That one character is skipped as a separator: a header followed by ":
      // Latin" gives the title "Latin".
      if (len <= headerLength || std::strncmp(line, kHeader, headerLength) != 0) continue;
      const char* title = line + headerLength + 1;
      while (*title == ' ' || *title == '\t') title++;
      if (!*title) continue;
      // The size before push_back is the index this entry is about to get.
      if (name == defaultName) chosen = int(files.size());
      files.push_back(name);
      titles.push_back(AnsiToQString(title));
    }
  }
  if (auto* list = Item<QComboBox>(kTable)) {
    list->clear();
    list->addItems(titles);
  }
}

bool CGenerateDlg::OnInitDialog() {
  setWindowTitle(caption);
  if (!label.isEmpty()) SetDlgItemText(kKeepExisting, label);
  if (auto* icon = Item<QLabel>(kIcon))
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  // The list must be filled before the base class runs, because loading the controls selects the
  // entry at position chosen.
  BuildList();
  OnClicked(kMakeDefault, [this] {
    UpdateData(true);
    // With the box ticked, leaving by this button still hands the table to the caller, so the
    // button reads "Close".
    SetDlgItemText(IDCANCEL, makeDefault ? "Close" : "Cancel");
  });
  return CDialog::OnInitDialog();
}

void CGenerateDlg::DoDataExchange(CDataExchange* dx) {
  // The description is only shown, so it is written when loading and not read back.
  if (!dx->saveAndValidate) SetDlgItemText(kDescription, description);
  DDX_CBIndex(dx, kTable, chosen);
  DDX_Check(dx, kMakeDefault, makeDefault);
  DDX_Check(dx, kKeepExisting, KeepExisting());
}

void CGenerateDlg::OnCancel() {
  // The caller may still use the chosen table and the default switch.
  UpdateData(true);
  CDialog::OnCancel();
}

// ---------------------------------------------------------------------------
// CAnchorsGenerateDlg

int& CAnchorsGenerateDlg::Replace() {
  static int value = 0;
  return value;
}

CAnchorsGenerateDlg::CAnchorsGenerateDlg(QWidget* parent)
    : CDialog(kAnchorsGenerateTemplate, parent) {}

void CAnchorsGenerateDlg::DoDataExchange(CDataExchange* dx) {
  QString text = AnsiToQString(name.c_str());
  DDX_Text(dx, kName, text);
  // Converted back only when saving; while loading, text is just the source for the edit.
  if (dx->saveAndValidate) name = QStringToAnsi(text);
  DDX_Check(dx, kReplace, Replace());
}
