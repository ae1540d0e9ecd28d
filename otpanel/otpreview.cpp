// The OpenType bar's "Preview" page: a sample line (typed or chosen from
// the texts of preview.txt) in the current font, or the current glyph as a
// waterfall of point sizes while a glyph window is active; the options
// dialog that edits the list, its font and the sizes; and the printed
// waterfall.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QResizeEvent>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "metrics/previewoptions.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "otpanel/otpanel.h"
#include "otpanel/otpreviewlines.h"
#include "platform/atomicfile.h"
#include "platform/commandids.h"
#include "platform/folders.h"
#include "platform/lastfolder.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "ui/paint/glyphpainter.h"
#include "ui/strings.h"

namespace {

using namespace win32;

// The metrics command flips these three bits with a single XOR, and its check mark shows when at
// least one of them is set. They stay in step as long as no other code changes one of them alone.
constexpr uint32 kMetricsFlags = kLineBaseline | kLineOrigins | kLineArcs;
constexpr char kPreviewFile[] = "preview.txt";

// Each row gives the control's id, class, position, size, caption and style. Rows with id -1 are
// plain captions that no code looks up. The slider row is hidden again in OnInitDialog, while its
// two captions stay visible.
const DialogTemplate kOptionsTemplate = {
    IDD_OT_PREVIEW_OPTIONS,
    "Preview Options",
    260,
    206,
    {
        {-1, "STATIC", 7, 7, 246, 8, "List of point sizes to preview in waterfall mode:", 0},
        {COT_PreviewOptions::kPointSizes, "EDIT", 7, 17, 246, 13, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 7, 35, 246, 8, "Font to use in the preview combo box:", 0},
        {COT_PreviewOptions::kFontName, "EDIT", 7, 45, 190, 13, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {COT_PreviewOptions::kSelect, "BUTTON", 203, 45, 50, 13, "Select...", WS_TABSTOP},
        {-1, "STATIC", 7, 63, 190, 8, "Contents of the preview text combo box:", 0},
        {COT_PreviewOptions::kOpen, "BUTTON", 203, 60, 50, 13, "Open...", WS_TABSTOP},
        {COT_PreviewOptions::kListText, "EDIT", 7, 75, 246, 80, "",
         ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP},
        {-1, "STATIC", 7, 160, 60, 8, "Grayscale <", 0},
        {COT_PreviewOptions::kSlider, "msctls_trackbar32", 67, 158, 120, 12, "", 0},
        {-1, "STATIC", 190, 160, 63, 8, "> Subpixel shading", 0},
        {IDOK, "BUTTON", 7, 185, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 61, 185, 50, 14, "Cancel", WS_TABSTOP},
        {COT_PreviewOptions::kApply, "BUTTON", 115, 185, 50, 14, "&Apply", WS_TABSTOP},
        {COT_PreviewOptions::kReset, "BUTTON", 203, 185, 50, 14, "Reset", WS_TABSTOP},
    }};

// The first case-insensitive match of name (a file, or with folders a
// folder) in a folder, or empty.
QString FindNoCase(const QString& folder, const QString& name, bool folders = false) {
  const QDir dir(folder);
  if (!dir.exists()) return {};
  QStringList files = dir.entryList(folders ? QDir::Dirs | QDir::NoDotAndDotDot : QDir::Files);
  // Sorting by character code fixes the choice when names differ only in case: with both "Data"
  // and "data" present, "Data" comes first and is returned.
  files.sort();
  for (const QString& f : files)
    if (f.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(f);
  return {};
}

// The sample lines of a list text: its non-empty lines in order.
QStringList SampleLines(const QString& listText) {
  QStringList out;
  // The replacement works on a copy, so the caller's text is untouched. Turning "\r\n" into "\n"
  // first keeps a stray "\r" from ending each line and making blank lines look non-empty:
  // "A\r\n\r\nB" gives "A" and "B". A line holding just a blank is kept.
  for (const QString& line : QString(listText).replace("\r\n", "\n").split('\n'))
    if (!line.isEmpty()) out.push_back(line);
  return out;
}

bool GlyphWindowIsActive() { return OTGlyphWindowActive(); }

}  // namespace

// ---------------------------------------------------------------------------
// COTPreviewDlg

COTPreviewDlg::COTPreviewDlg(QWidget* parent) : CPanelDlg(IDD_OT_PREVIEW, parent) {
  // With a parent the page becomes an ordinary child widget inside it instead of a window of its
  // own.
  if (parent) setWindowFlags(Qt::Widget);
  combo_ = new QComboBox(this);
  SetControlId(combo_, kCombo);
  combo_->setEditable(true);
  // Pressing Enter in the edit must not add the typed text as an item; the list changes through
  // ReadPreviewFile and the options dialog.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setGeometry(2, 4, 200, 22);
  preview_ = new CFontPreview(this);
  SetControlId(preview_, kPreview);
  preview_->setGeometry(2, 30, 300, 120);
  preview_->thinFrame = 1;
  preview_->doubleClick = 1;
  preview_->flags |= kLineVertical;
  // This signal also fires when code sets the text, so the initialised test keeps the half-built
  // page from pushing text into the preview during OnInitDialog.
  connect(combo_, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (initialised && !changing_) TextToPreview(text);
  });
  // Qt sends this for a choice by the user even when the same item is chosen again, a case in
  // which the edit text may not change. A negative index falls back to the first item.
  connect(combo_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
    if (!initialised) return;
    TextToPreview(combo_->itemText(index < 0 ? 0 : index));
  });
  resize(420, 200);
}

COTPreviewDlg::~COTPreviewDlg() = default;

bool COTPreviewDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // Cleared again after the base class has run, so that setting the edit text below does not reach
  // the preview through the signal handler. The explicit TextToPreview further down passes on the
  // final text once, after the font is set.
  initialised = false;
  CreateToolBar(IDR_OT_PREVIEW_TOOLBAR);
  if (ToolBar()) ToolBar()->adjustSize();
  // The built-in sample goes in first; ReadPreviewFile then replaces it with the first line of the
  // list if the file has one.
  combo_->setEditText(QString::fromStdString(LoadResString(IDS_DESIGN_SAMPLE)));
  // An empty stored name leaves the combo box in its default font.
  if (g_options && g_options->PreviewSampleFontName[0]) {
    comboFont_ = QFont(AnsiToQString(g_options->PreviewSampleFontName), 8);
    combo_->setFont(comboFont_);
  }
  ReadPreviewFile(ReadPath());
  preview_->SetFont(font_);
  TextToPreview(combo_->currentText());
  Layout();
  initialised = true;
  return false;
}

// Walks the data roots in the order DataRoots gives them and stops at the first whose data folder
// holds the file. A root with the folder but without the file is passed over. An empty result
// means no file, which ReadPreviewFile turns into an empty list.
QString COTPreviewDlg::ReadPath() {
  for (const std::string& root : DataRoots()) {
    const QString folder = FindNoCase(QString::fromStdString(root), QStringLiteral("data"), true);
    if (folder.isEmpty()) continue;
    const QString file = FindNoCase(folder, QString::fromLatin1(kPreviewFile));
    if (!file.isEmpty()) return file;
  }
  return {};
}

QString COTPreviewDlg::WritePath() {
  // The user data folder is joined without a separator, so it has to end in one.
  return QString::fromStdString(UserDataFolder()) + "data/" + kPreviewFile;
}

void COTPreviewDlg::ReadPreviewFile(const QString& path) {
  // Clearing and filling would otherwise send text changes to the preview for intermediate states.
  // Because the signals are blocked, callers must call TextToPreview themselves afterwards, as
  // OnInitDialog and OnPreviewOptions do.
  const QSignalBlocker block(combo_);
  combo_->clear();
  QFile file(path);
  if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.readAll();
    // Bytes become characters one to one as Latin-1, the counterpart of the toLatin1 used when
    // OnPreviewOptions writes the list. Changing one side alone would garble characters above 127.
    for (const std::string& line : ReadOtPreviewLines(bytes.toStdString(), kMaxLine + 1))
      combo_->addItem(QString::fromLatin1(line.data(), qsizetype(line.size())));
  }
  if (combo_->count() > 0) {
    combo_->setCurrentIndex(0);
    combo_->setEditText(combo_->itemText(0));
  }
}

QString COTPreviewDlg::SampleText() const { return combo_->currentText(); }

void COTPreviewDlg::SetSampleText(const QString& text) {
  combo_->setEditText(text);
  // Once the page is initialised the edit's signal normally updates the preview too. The direct
  // call covers the cases where that signal is ignored before initialisation or not sent because
  // the text is the same.
  TextToPreview(combo_->currentText());
}

void COTPreviewDlg::TextToPreview(const QString& text) {
  // Cuts at kMaxLine UTF-16 units, so a longer line stays whole in the edit but is shown
  // shortened.
  const std::u16string t = text.left(kMaxLine).toStdU16String();
  preview_->SetTextW(t.c_str());
}

void COTPreviewDlg::SetFont(FONT* font, int glyph) {
  // Must come before font_ is overwritten. Moving to another glyph of the same font keeps the
  // scroll position; a different font starts at 0.
  if (font != font_) preview_->scrollOffset = 0;
  font_ = font;
  glyph_ = glyph;
  // Without a current glyph the preview takes the font's own view weights. With a glyph the vector
  // is left as it is, and SetWeightVector is the way to change it.
  if (font && glyph == -1) preview_->SetWeightVector(&font->viewWeights);
  preview_->atGlyph = glyph;
  preview_->SetFont(font);
  // The text is handed over again after the font, so that the preview takes it up with the new
  // font in place.
  TextToPreview(combo_->currentText());
}

void COTPreviewDlg::SetWeightVector(const WEIGHTVECTOR* weights) { preview_->SetWeightVector(weights); }

void COTPreviewDlg::GlyphChanged(FONT* font, int32 glyph) {
  // A hidden page, a null font and a font other than the page's own need no repaint.
  if (!isVisible() || !font || font != font_) return;
  // A glyph of -1 skips the search and repaints at once, as does the current glyph while the
  // waterfall shows it. Otherwise the preview is repainted when its run contains the glyph or one
  // that uses it as a component: a change to "acute" repaints a line that shows "aacute" built
  // from it.
  if (glyph >= 0 && !(preview_->waterfallMode && glyph == glyph_)) {
    // The count is clipped to the size of the run array, so the loop cannot read past its end.
    const int n = std::min(preview_->glyphCount, int(CFontPreview::kRunSize));
    bool shown = false;
    for (int i = 0; i < n && !shown; ++i) {
      const int32 g = preview_->run[i].glyph;
      const GLYPH* p = font->GetGlyph(g);
      shown = g == glyph || (p && p->UsesComponent(glyph));
    }
    if (!shown) return;
  }
  preview_->Redraw();
}

void COTPreviewDlg::resizeEvent(QResizeEvent* event) {
  CPanelDlg::resizeEvent(event);
  Layout();
}

void COTPreviewDlg::Layout() {
  const int cx = width(), cy = height();
  const QRect c = combo_->geometry();
  // The combo box leaves 134 pixels on the right for the toolbar and never gets narrower than 20.
  // In a page 420 wide with the box at x = 2 it becomes 420 - 134 - 2 = 284 wide, and the toolbar
  // starts at x = 290.
  combo_->setGeometry(c.x(), c.y(), std::max(20, cx - 134 - c.x()), c.height());
  if (CMyToolBarCtrl* bar = ToolBar()) bar->move(combo_->geometry().right() + 1 + 4, combo_->y());
  const QRect p = preview_->geometry();
  // The preview fills the rest down to a 3 pixel margin at the right and bottom; the lower bound
  // of 0 avoids a negative size in a very small page.
  preview_->setGeometry(p.x(), p.y(), std::max(0, cx - 3 - p.x()), std::max(0, cy - 3 - p.y()));
}

// Leaving a glyph window switches the waterfall off but keeps waterfallWanted_, so coming back to
// one switches it on again without the user asking. Repainting happens just when the mode really
// changes. With a glyph window but no font, nothing changes.
void COTPreviewDlg::FollowActiveWindow(bool glyphWindow) {
  if (glyphWindow && font_) {
    if (waterfallWanted_ && !preview_->waterfallMode) {
      preview_->waterfallMode = 1;
      preview_->Redraw();
    }
  } else if (!glyphWindow && preview_->waterfallMode) {
    preview_->waterfallMode = 0;
    preview_->Redraw();
  }
}

const CommandTable<COTPreviewDlg>& COTPreviewDlg::Commands() {
  using D = COTPreviewDlg;
  // Built on first use and shared by all pages, so the handlers capture nothing and work on the
  // page passed to them. A row holds the id, the action, the enabled test and the check state.
  static const CommandTable<D> table = {
      {ID_OT_OPTIONS, [](D& d, int) { d.OnPreviewOptions(); }, nullptr, [](D&, int) { return 0; }},
      {ID_OT_WATERFALL,
       [](D& d, int) {
         d.preview_->waterfallMode = d.preview_->waterfallMode ? 0 : 1;
         // Records the user's choice separately from the mode, which FollowActiveWindow may switch
         // off for a while.
         d.waterfallWanted_ = d.preview_->waterfallMode != 0;
         d.preview_->Redraw();
       },
       [](D& d, int) {
         const bool glyphWindow = GlyphWindowIsActive();
         // This enabled test has a side effect: asking for the command's state is what makes the
         // waterfall follow the active window. It runs before the check state reads waterfallMode;
         // without this call the mode would stay on after leaving the glyph window.
         d.FollowActiveWindow(glyphWindow);
         return glyphWindow && d.font_ != nullptr;
       },
       [](D& d, int) { return d.preview_->waterfallMode ? 1 : 0; }},
      {ID_OT_PRINT, [](D& d, int) { d.PrintWaterfall(); },
       [](D& d, int) { return d.font_ && d.preview_->waterfallMode; }},
      {ID_OT_PREVIEW_METRICS,
       [](D& d, int) {
         // Tests the wanted state rather than the mode, so the metrics lines stay locked even
         // while the waterfall is merely suspended because no glyph window is active.
         if (d.waterfallWanted_) return;
         d.preview_->flags ^= kMetricsFlags;
         d.preview_->Redraw();
       },
       [](D& d, int) { return d.font_ && !d.waterfallWanted_; },
       [](D& d, int) { return d.preview_->flags & kMetricsFlags ? 1 : 0; }},
      {ID_PREVIEW_RTL, [](D& d, int) { FlipRightToLeft({d.preview_}, true); },
       [](D& d, int) { return d.font_ != nullptr; }, [](D& d, int) { return RightToLeftCheck(d.preview_); }},
  };
  return table;
}

bool COTPreviewDlg::HasCommandHandler(int id) const { return Commands().Has(id); }
bool COTPreviewDlg::OnCommand(int id) { return Commands().Run(*this, id); }
bool COTPreviewDlg::OnUpdateCommand(CmdUI& ui) { return Commands().Update(*this, ui); }

MsgResult COTPreviewDlg::OnMessage(uint32_t id, WParam wparam, LParam) {
  // The preview posts its drops here with the drag kind in wparam; the source widget is taken from
  // the preview itself in DropGlyphs.
  if (id == UM_DROP) DropGlyphs(int(wparam));
  return 0;
}

void COTPreviewDlg::DropGlyphs(int kind) {
  QWidget* source = preview_->dragSource;
  // Cleared before the first early return, so an ignored drop leaves no stale widget pointer
  // behind for the next one.
  preview_->dragSource = nullptr;
  if ((kind != DRAGKIND_CELLS && kind != DRAGKIND_COLLECTION) || !source) return;
  const int count = int(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_COUNT, 0));
  if (count <= 0) return;
  // The source names its font by index, and the main window turns the index into the pointer. A
  // null answer ends the drop with the text unchanged.
  const int index = int(win::SendMessage(source, UM_GETFONT, 0, 0));
  FONT* font = ParamPtr<FONT>(SendToMainWindow(UM_GETFONTBYINDEX, WParam(index), 0));
  if (!font) return;
  // 1. A name or code typed last is still open unless a blank ends it; a
  // doubled slash or backslash is a character, not an escape.
  QString text = (QApplication::keyboardModifiers() & Qt::ControlModifier) ? QString() : SampleText();
  // True while the text ends in a "/name" or "\code" that a following plain character would run
  // into.
  bool open = false;
  if (!text.isEmpty() && !text.endsWith(' ')) {
    const int at = int(std::max(text.lastIndexOf('/'), text.lastIndexOf('\\')));
    if (at >= 0) {
      int same = 0;
      while (at - same - 1 >= 0 && text[at - same - 1] == text[at]) ++same;
      // An even number of equal characters before the last slash means that one starts an escape;
      // an odd number means it is the second half of a doubled pair. "/A" has 0 before it and is
      // open, "//" has 1 and is closed, "///A" has 2 and is open again.
      open = same % 2 == 0;
    }
  }
  // A glyph without a name is skipped and leaves the open state alone. No blank is needed between
  // names, since the next slash ends the previous one: "/A/B".
  auto appendName = [&](const GLYPH* g) {
    if (!g || !g->GetName()) return;
    text += '/';
    text += AnsiToQString(g->GetName());
    open = true;
  };
  if (kind == DRAGKIND_CELLS) {
    // 2.
    const int first = int(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_FIRST, 0));
    const int last = int(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_LAST, 0));
    const bool unicode = font->IsUnicodeChart();
    for (int cell = first; cell <= last; ++cell) {
      // First and last merely bound the selection; cells between them may be unselected.
      if (!win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_ISSELECTED, LParam(cell))) continue;
      const GLYPH* g = font->GetCellGlyph(cell);
      if (!g) continue;
      // In a chart that is not Unicode, cells 32 to 255 go in as the character with the cell's
      // number, and cells outside that range go in by glyph name.
      if (!unicode && cell >= 32 && cell <= 255) {
        // Ends an open name before the character: after "/A", cell 66 gives "/A B", where "/AB"
        // would name another glyph.
        if (open) text += ' ';
        const QChar ch(cell);
        text += ch;
        // Slashes and backslashes stand doubled for themselves.
        if (ch == '/' || ch == '\\') text += ch;
        open = false;
      } else if (unicode) {
        const int32 code = font->GetCellUnicode(cell);
        // A cell without a usable code adds nothing.
        if (code < 0 || code == 0xFFFF) continue;
        // Code 65 becomes "\0041" and code 0x1F600 becomes "\1F600": four digits is the minimum
        // width, not a limit. Upper-casing affects just the hex digits.
        text += QStringLiteral("\\%1").arg(code, 4, 16, QChar('0')).toUpper();
        open = true;
      } else {
        appendName(g);
      }
    }
  } else {
    // 3.
    for (int i = 0; i < count; ++i)
      appendName(font->GetGlyph(int32(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_FIRST, LParam(i)))));
  }
  // 4.
  SetSampleText(text);
}

// ---- Preview Options ----

void COTPreviewDlg::OnPreviewOptions() {
  // 1. The current text in its 8-bit form.
  const QString current = QString::fromLatin1(CPreviewOptions::Escaped(combo_->currentText().left(1024)).c_str());
  // 2.
  COT_PreviewOptions dlg(this);
  dlg.options.fontName = g_options ? AnsiToQString(g_options->PreviewSampleFontName) : QString();
  // The current text goes first because the first line is the one selected when the list is read
  // back. With items A, B, C and B current, the dialog shows B, A, C, and the equal item is left
  // out further down so B does not appear twice.
  QString list = current;
  for (int i = 0; i < combo_->count(); ++i) {
    const QString item = combo_->itemText(i);
    if (item == current) continue;
    // With an empty current text this avoids a leading blank line.
    if (!list.isEmpty()) list += "\r\n";
    list += item;
  }
  dlg.options.listText = list;
  dlg.options.pointSizes = g_options ? QString::fromLatin1(g_options->PreviewPointSize) : QString();
  // 3.
  if (dlg.DoModal() != IDOK) return;
  const COTPreviewDlg::Options& o = dlg.options;
  // 4.1
  if (g_options) {
    // The name is cut to one byte less than the field, and the field is zeroed before the copy, so
    // the stored name always ends in a null and no tail of a longer old name remains.
    const std::string face = QStringToAnsi(o.fontName).substr(0, sizeof g_options->PreviewSampleFontName - 1);
    std::memset(g_options->PreviewSampleFontName, 0, sizeof g_options->PreviewSampleFontName);
    std::memcpy(g_options->PreviewSampleFontName, face.data(), face.size());
    // Clearing the name empties the option, but the combo box keeps its present font until the
    // page is set up again.
    if (!face.empty()) {
      comboFont_ = QFont(AnsiToQString(face.c_str()), 8);
      combo_->setFont(comboFont_);
    }
  }
  // 4.2 The list goes to the user's copy of preview.txt and is read back;
  // when it cannot be written the user hears so and the list as edited
  // stays in the box.
  const QString path = WritePath();
  // The data folder may not exist yet in the user's folder, and the write below needs it.
  QDir().mkpath(QFileInfo(path).absolutePath());
  int error = 0;
  const QByteArray bytes = SampleLines(o.listText).join("\r\n").toLatin1();
  if (ATOMICFILE::WriteFile(path.toStdString(), bytes.constData(), size_t(bytes.size()), &error)) {
    // Reading the file back gives the combo box the same lines the next start will load, through
    // the same length limit and conversion.
    ReadPreviewFile(path);
  } else {
    QMessageBox::warning(this, QStringLiteral("Preview Options"),
                         QStringLiteral("The sample texts could not be saved to %1: %2")
                             .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    const QSignalBlocker block(combo_);
    combo_->clear();
    for (const QString& line : SampleLines(o.listText)) combo_->addItem(line);
    if (combo_->count() > 0) {
      combo_->setCurrentIndex(0);
      combo_->setEditText(combo_->itemText(0));
    }
  }
  // Both branches changed the combo box with its signals blocked, so the preview has to be given
  // the selected text here.
  TextToPreview(combo_->currentText());
  // 4.3
  if (g_options) {
    const QByteArray sizes = o.pointSizes.toLatin1().left(int(sizeof g_options->PreviewPointSize) - 1);
    std::memset(g_options->PreviewPointSize, 0, sizeof g_options->PreviewPointSize);
    std::memcpy(g_options->PreviewPointSize, sizes.constData(), size_t(sizes.size()));
    // Parsed from the stored copy rather than from the dialog's text, so the sizes in use match
    // what the option field holds after cutting. The printout takes its sizes from this same list.
    preview_->sizes = ParseCodeList(g_options->PreviewPointSize);
  }
  preview_->Redraw();
}

COT_PreviewOptions::COT_PreviewOptions(QWidget* parent) : CDialog(kOptionsTemplate, parent) {}

bool COT_PreviewOptions::OnInitDialog() {
  CDialog::OnInitDialog();
  // The shading slider is not used.
  if (QWidget* s = GetDlgItem(kSlider)) s->hide();
  // Copies the controls into options and nothing more; OnPreviewOptions stores them after the
  // dialog closes with OK.
  OnClicked(kApply, [this] { UpdateData(true); });
  OnClicked(kReset, [this] {
    // Collects the edits first, because UpdateData(false) rewrites all the fields. Only the point
    // sizes return to the stored value, while the font name and list keep what the user typed.
    UpdateData(true);
    options.pointSizes = g_options ? QString::fromLatin1(g_options->PreviewPointSize) : QString();
    UpdateData(false);
  });
  OnClicked(kOpen, [this] {
    QString path;
    if (chooseFile) {
      path = chooseFile(this);
    } else {
      const char* folder = GetLastFolder("PreviewText");
      QFileDialog dialog(this, QString(), folder ? QString::fromLocal8Bit(folder) : QString(),
                         QStringLiteral("Sample text files (*.txt)"));
      dialog.setFileMode(QFileDialog::ExistingFile);
      dialog.setOption(QFileDialog::ReadOnly, false);
      dialog.setDefaultSuffix(QStringLiteral("txt"));
      if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        path = dialog.selectedFiles().front();
    }
    // An empty path means the choice was cancelled, and the dialog stays as it was.
    if (path.isEmpty()) return;
    SetLastFolder(path.toLocal8Bit().constData(), "PreviewText");
    // The order matters: current edits are taken in, the list alone is replaced from the file,
    // then everything is shown again. Without the first step the other fields would fall back to
    // older values.
    UpdateData(true);
    LoadListFile(path);
    UpdateData(false);
  });
  OnClicked(kSelect, [this] {
    UpdateData(true);
    QString face;
    if (chooseFont) {
      face = chooseFont(this, options.fontName);
    } else {
      bool ok = false;
      const QFont chosen = QFontDialog::getFont(&ok, QFont(options.fontName, 8), this);
      if (ok) face = chosen.family();
    }
    // Cancelling gives an empty face and keeps the font name already entered.
    if (face.isEmpty()) return;
    options.fontName = face;
    UpdateData(false);
  });
  return true;
}

void COT_PreviewOptions::LoadListFile(const QString& path) {
  // Replaces the list in options without touching the edit; the caller shows it with
  // UpdateData(false).
  options.listText = CPreviewOptions::ReadSampleFile(path.toStdString());
}

void COT_PreviewOptions::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kPointSizes, options.pointSizes);
  DDX_Text(dx, kFontName, options.fontName);
  if (dx->saveAndValidate) {
    QString shown;
    DDX_Text(dx, kListText, shown);
    // Options hold "\r\n" while the edit works with "\n". Existing pairs are reduced first, since
    // expanding them directly would turn "\r\n" into "\r\r\n".
    options.listText = shown.replace("\r\n", "\n").replace('\n', "\r\n");
  } else {
    // A copy is converted for display, so options.listText keeps its "\r\n" form.
    QString shown = options.listText;
    shown.replace("\r\n", "\n");
    DDX_Text(dx, kListText, shown);
  }
}

// ---- Printing ----

void COTPreviewDlg::PrintWaterfall() {
  CSamplePrint print(this);
  print.SetItemCount(1);
  print.PrintSinglePage(this);
}

// Fills rows greedily from left to right, then steps down by the scaled ascent and descent. With
// 600 dpi, 1000 units per em, advance 500, ascent 750, descent -250 and a body from 0 to 500 wide,
// sizes 24, 36, 48, 72 are 100, 150, 200 and 300 wide. The first three end at 450 and share a row;
// 72 would reach 750 and starts the next.
std::vector<WATERFALL_ROW> WaterfallRows(const std::vector<uint8>& sizes, int advance, int upm,
                                         int ascent, int descent, int dpiX, int dpiY,
                                         const GRECT& body) {
  std::vector<WATERFALL_ROW> rows;
  // Protects the divisions by units per em below.
  if (upm <= 0) return rows;
  const int n = int(sizes.size());
  const double unitX = double(dpiX) / (72.0 * upm), unitY = double(dpiY) / (72.0 * upm);
  // 1.
  int y = body.top;
  int first = 0;
  // 2.
  while (y < body.bottom && first < n) {
    int x = body.left;
    int i = first;
    while (i < n) {
      const int w = RoundInt(sizes[size_t(i)] * unitX * advance);
      // A glyph that would just touch the right edge already counts as not fitting.
      if (x + w >= body.right) break;
      x += w;
      ++i;
    }
    // The ascent comes from the size that ended the row, or from the last size when all fitted. As
    // sizes ascend, it is at least the row's largest: in the example 72 is used, putting the
    // baseline 450 below the top.
    const int stop = std::min(i, n - 1);
    // A size too wide for the body still gets a row of its own. Without this the row would have a
    // count of 0, and sizes[i - 1] would be read before the start when i is 0.
    if (i == first) i = first + 1;
    // 3.
    y += RoundInt(sizes[size_t(stop)] * ascent * unitY);
    rows.push_back({first, i - first, y});
    // 5.
    y += RoundInt(descent * (-sizes[size_t(i - 1)] * unitY));
    first = i;
  }
  return rows;
}

CSamplePrint::CSamplePrint(COTPreviewDlg* page) : page_(page) {}

QString CSamplePrint::GetJobTitle() { return QString::fromStdString(LoadResString(IDS_PREVIEW_PRINT_TITLE)); }

void CSamplePrint::SetupLayout() {
  area.left += 2 * H16;
  area.top += 2 * H16;
  area.right -= 2 * H16;
  area.bottom -= 2 * H16;
  // Has to cover the title band and the three text lines that DrawHeader stacks; a line added
  // there needs more height here, or it runs into the body.
  SetHeaderHeight(H16 + 4 * H7 + 2 * H9);
}

void CSamplePrint::DrawHeader(const GRECT& r, int page) {
  // A missing font or glyph leaves the values after the captions empty, and the header is printed
  // all the same.
  FONT* font = page_ ? page_->Font() : nullptr;
  const int u = H7 / 6;
  DrawTitleBand(r, H9 + 2 * u, u, QString::fromStdString(LoadResString(IDS_WATERFALL_HEADER)));
  const int y = r.top + H9 + H7;
  DrawDateStamp(r.right, y);
  Text(r.left, y, TA_LEFT | TA_TOP, kFont16, 0,
       QStringLiteral("Font: %1").arg(AnsiToQString(font ? font->info.font_name.get() : nullptr)));
  const GLYPH* glyph = font ? font->GetGlyph(page_->Glyph()) : nullptr;
  Text(r.left, y + H16, TA_LEFT | TA_TOP, kFont9, 0,
       QStringLiteral("Glyph name: %1").arg(AnsiToQString(glyph ? glyph->GetName() : nullptr)));
  Text(r.left, y + H16 + H9, TA_LEFT | TA_TOP, kFont9, 0,
       QStringLiteral("Ranges: %1").arg(g_options ? QString::fromLatin1(g_options->PreviewPointSize) : QString()));
  // The page index counts from 0, and the total is shown as at least 1.
  DrawPageFooter(r, QStringLiteral("Page %1/%2").arg(page + 1).arg(std::max(1, pageCount)));
}

void CSamplePrint::DrawBody(const GRECT& r) {
  FONT* font = page_ ? page_->Font() : nullptr;
  GLYPH* glyph = font ? font->GetGlyph(page_->Glyph()) : nullptr;
  if (!font || !glyph || !printer) return;
  const int upm = font->info.upm > 0 ? font->info.upm : 1000;
  const int dpiX = printer->resolution(), dpiY = printer->resolution();
  // The ascender and descender options are thousandths of the em: 750 with 2048 units per em gives
  // 1536. Without options the split is three quarters above the baseline and one quarter below.
  const int ascent = g_options ? upm * g_options->exportSettings.FitAscender / 1000 : upm * 3 / 4;
  const int descent = g_options ? upm * g_options->exportSettings.FitDescender / 1000 : -upm / 4;
  const int advance = glyph->Metrics(0).x;
  const std::vector<uint8>& sizes = page_->Preview()->sizes;
  CANVAS canvas;
  canvas.target = dc.get();
  GLYPH_PAINTER painter;
  painter.SetGlyph(glyph);
  WEIGHTVECTOR weights;
  // The printout uses the weights the preview shows at this moment.
  page_->Preview()->GetWeightVector(&weights);
  for (const WATERFALL_ROW& row : WaterfallRows(sizes, advance, upm, ascent, descent, dpiX, dpiY, r)) {
    int x = r.left;
    for (int k = row.first; k < row.first + row.count; ++k) {
      const double s = sizes[size_t(k)];
      // The origin lies on the row's baseline at x, and the scale is pixels per font unit: size 72
      // at 600 dpi and 1000 units per em gives 0.6. The vertical scale is negative because font
      // units grow upwards and the page downwards.
      SCREENMAP map{x, row.baseline, s * dpiX / (72.0 * upm), -s * dpiY / (72.0 * upm)};
      VIEWXFORM view;
      // The value -1 is used just when the vector has as many weights as the font has masters;
      // otherwise master 0 is chosen.
      view.master = weights.count == font->Masters() ? -1 : 0;
      view.weights = &weights;
      view.map = &map;
      view.flags = 0;
      view.ResetBounds();
      painter.FillGlyph(&view, &canvas, static_cast<HPEN>(GetStockObject(NULL_PEN)), nullptr,
                        font->glyphs.get(), 0.0, 0);
      // Has to round the same width as WaterfallRows does; a different step would let the glyphs
      // drift from the positions the row was fitted with.
      x += RoundInt(advance * s * dpiX / (72.0 * upm));
    }
  }
}
