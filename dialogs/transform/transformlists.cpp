// The Glyph List and Fonts List dialogs and the preview panel of the
// Transformation dialog.
#include "dialogs/transform/transformlists.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "actions/program.h"
#include "dialogs/fontfiledlg.h"
#include "dialogs/transform/actionpages.h"
#include "dialogs/transform/transformdlg.h"
#include "dialogs/transform/transformrun.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/strings.h"
#include "model/viewxform.h"
#include "platform/atomicfile.h"
#include "platform/commandids.h"
#include "platform/lastfolder.h"
#include "platform/profile.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/ownerdrawn.h"
#include "ui/previewctrl.h"

namespace {

using namespace win32;

// Each row gives the control's id, its class, its position and size, its text and its style. The
// ids come from the enum of CTransformList because the code finds the controls by them; -1 marks a
// label that is never looked up.
const DialogTemplate kListTemplate = {
    CTransformList::kTemplateId, "Glyph List", 240, 150, {
        {-1, "STATIC", 7, 7, 180, 8, "Glyphs (characters, /name or \\uXXXX):", SS_LEFT},
        {CTransformList::kOpen, "FlatButton", 198, 4, 16, 14, "Open list", WS_TABSTOP},
        {CTransformList::kSave, "FlatButton", 216, 4, 16, 14, "Save list", WS_TABSTOP},
        {CTransformList::kText, "EDIT", 7, 20, 226, 104, "", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP},
        {IDOK, "BUTTON", 126, 130, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 183, 130, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The rows 1944, 1945 and 1946 are the headings that OnInitDialog sets in bold. The order of the
// formats matters: the chosen index itself is stored in the options, so a new format inserted in
// the middle would change the meaning of the stored number.
const DialogTemplate kFontsTemplate = {
    CTransformFonts::kTemplateId, "Fonts List", 300, 236, {
        {1944, "STATIC", 7, 7, 100, 8, "Fonts:", SS_LEFT},
        {CTransformFonts::kAdd, "FlatButton", 240, 4, 16, 14, "Add font...", WS_TABSTOP},
        {CTransformFonts::kDelete, "FlatButton", 258, 4, 16, 14, "Delete font", WS_TABSTOP},
        {CTransformFonts::kReset, "FlatButton", 276, 4, 16, 14, "Reset list", WS_TABSTOP},
        {CTransformFonts::kFonts, "LISTBOX", 7, 20, 286, 90, "", LBS_SORT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | WS_BORDER},
        {1945, "STATIC", 7, 116, 100, 8, "Options:", SS_LEFT},
        {CTransformFonts::kFontSuffixOn, "BUTTON", 7, 129, 150, 10, "Append suffix to the font names:", BS_AUTOCHECKBOX | WS_TABSTOP},
        {CTransformFonts::kFontSuffix, "EDIT", 160, 127, 60, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CTransformFonts::kFileSuffixOn, "BUTTON", 7, 144, 150, 10, "Append suffix to the file names:", BS_AUTOCHECKBOX | WS_TABSTOP},
        {CTransformFonts::kFileSuffix, "EDIT", 160, 142, 60, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 7, 160, 80, 8, "Destination format:", SS_LEFT},
        {CTransformFonts::kFormat, "COMBOBOX", 90, 158, 130, 90,
         "Same as source\nType 1 (PFB)\nTrueType (TTF)\nKorvane (QGF)\nType 1 (PFA)\nOpenType/CFF (OTF)",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {1946, "STATIC", 7, 176, 120, 8, "Destination directory:", SS_LEFT},
        {CTransformFonts::kDestination, "COMBOBOX", 7, 187, 266, 90, "", CBS_DROPDOWN | CBS_SORT | WS_TABSTOP},
        {CTransformFonts::kChooseFolder, "FlatButton", 276, 186, 16, 14, "Choose directory...", WS_TABSTOP},
        {CTransformFonts::kPreferences, "BUTTON", 7, 214, 60, 14, "&Preferences", WS_TABSTOP},
        {IDOK, "BUTTON", 186, 214, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 243, 214, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The frames 1454 to 1457 and the captions 1459 to 1462 are reached as a first id plus the column
// number, so each run must stay consecutive and in left-to-right order. The frames just hold the
// places where OnInitDialog puts the glyph views.
const DialogTemplate kPreviewTemplate = {
    CTransformPreview::kTemplateId, "Dialog", 330, 138, {
        {-1, "STATIC", 7, 8, 62, 8, "Glyph to preview:", 0xC},
        {CTransformPreview::kGlyphs, "COMBOBOX", 70, 6, 120, 120, "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL},
        {1454, "STATIC", 7, 24, 76, 82, "", SS_BLACKFRAME},
        {1455, "STATIC", 87, 24, 76, 82, "", SS_BLACKFRAME},
        {1456, "STATIC", 167, 24, 76, 82, "", SS_BLACKFRAME},
        {1457, "STATIC", 247, 24, 76, 82, "", SS_BLACKFRAME},
        {1459, "STATIC", 7, 108, 76, 8, "", SS_CENTER | SS_NOPREFIX},
        {1460, "STATIC", 87, 108, 76, 8, "", SS_CENTER | SS_NOPREFIX},
        {1461, "STATIC", 167, 108, 76, 8, "", SS_CENTER | SS_NOPREFIX},
        {1462, "STATIC", 247, 108, 76, 8, "", SS_CENTER | SS_NOPREFIX},
        {CTransformPreview::kScroll, "SCROLLBAR", 7, 120, 200, 10, "", 0},
        {CTransformPreview::kUpdate, "BUTTON", 214, 118, 52, 14, "&Update", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 272, 118, 52, 14, "Close", WS_TABSTOP},
    }};

constexpr char kListFilter[] = "Text File (*.txt)|*.txt||";
constexpr char kFontFilter[] =
    "All Font Files|*.qgf;*.qga;*.pfb;*.pfa;*.ps;*.ttf;*.otf;*.cid|Korvane (*.qgf)|*.qgf|Korvane 2.5 "
    "(*.qga)|*.qga|Type 1(*.pfb, *.pfa)|*.pfb;*.pfa;*.ps|TrueType (*.ttf)|*.ttf|OpenType (*.otf)|*.otf|CID-keyed "
    "Fonts (*.cid)|*.cid||";

// Shifts the dialog 40 pixels right and down from the owner's client corner: an owner at (100,
// 200) puts it at (140, 240). Without an owner the dialog stays where it is.
void MoveBesideOwner(QWidget* dialog, QWidget* owner) {
  if (owner) dialog->move(owner->mapToGlobal(QPoint(0, 0)) + QPoint(40, 40));
}

void SetBold(QWidget* w) {
  if (!w) return;
  QFont f = w->font();
  f.setWeight(QFont::Bold);
  w->setFont(f);
}

// Paths, suffixes and profile values pass through this pair in the local 8-bit encoding. The glyph
// text does not: it goes through the cp1252 functions AnsiToQString and QStringToAnsi.
QString Local(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }
std::string Local(const QString& s) { return s.toLocal8Bit().toStdString(); }

// The destination text as it is checked: trimmed, one trailing separator
// dropped.
QString CheckedFolder(const QString& text) {
  QString t = text.trimmed();
  // The length test keeps a lone "/" whole, which would otherwise become empty and count as no
  // folder. " /out/ " gives "/out", and "/out//" gives "/out/".
  if (t.size() > 1 && (t.endsWith('/') || t.endsWith('\\'))) t.chop(1);
  return t;
}

}  // namespace

std::vector<std::string> RunTransformFileDialog(QWidget* parent, bool open, bool several, const char* filter,
                                                const char* extension, const char* folderKey,
                                                const std::string& fallback, bool remember) {
  QFileDialog dlg(parent);
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // Saving must accept a name that does not exist yet, so several counts only when opening.
  dlg.setFileMode(!open ? QFileDialog::AnyFile : several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dlg.setNameFilters(ConvertFileFilter(QString::fromLatin1(filter)));
  dlg.setDefaultSuffix(QString::fromLatin1(extension));
  // A folder that is null and one that is empty both lead to the fallback.
  const char* start = GetLastFolder(folderKey);
  dlg.setDirectory(start && *start ? QString::fromLocal8Bit(start) : Local(fallback));
  std::vector<std::string> out;
  if (dlg.exec() != QDialog::Accepted) return out;
  for (const QString& f : dlg.selectedFiles()) out.push_back(Local(f));
  // The first chosen path stands for the whole choice. A cancelled dialog has returned above and
  // leaves the remembered folder as it was.
  if (remember && !out.empty()) SetLastFolder(out.front(), folderKey);
  return out;
}

// ---- Glyph List ----

CTransformList::CTransformList(QWidget* parent)
    : CDialog((RegisterTransformControls(), kListTemplate), parent) {}

bool CTransformList::OnInitDialog() {
  CDialog::OnInitDialog();
  MoveBesideOwner(this, parentWidget());
  SetFlatIcons(this, {{kOpen, QStyle::SP_DialogOpenButton}, {kSave, QStyle::SP_DialogSaveButton}});
  OnClicked(kOpen, [this] { OnOpenList(); });
  OnClicked(kSave, [this] { OnSaveList(); });
  return true;
}

// The same code serves both directions: t starts from the member, the exchange either shows it or
// overwrites it with the edit's content, and only a reading stores it back as cp1252.
void CTransformList::DoDataExchange(CDataExchange* dx) {
  QString t = AnsiToQString(text.c_str());
  DDX_Text(dx, kText, t);
  if (dx->saveAndValidate) text = QStringToAnsi(t);
}

// Replaces the whole text with the file's content. Cancelling, or a file that cannot be opened,
// leaves the text and the edit as they were.
void CTransformList::OnOpenList() {
  const auto chosen = RunTransformFileDialog(this, true, false, kListFilter, "txt", "TransformList", ".");
  if (chosen.empty()) return;
  std::ifstream in(chosen.front(), std::ios::binary);
  if (!in) return;
  UpdateData(true);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Text mode: CR LF pairs arrive as line feeds.
  std::string lf;
  lf.reserve(content.size());
  // A carriage return is dropped only right before a line feed: "a\r\nb" becomes "a\nb", while a
  // lone one, or one at the very end, is kept. The size test stops the look-ahead from passing the
  // end.
  for (size_t i = 0; i < content.size(); ++i)
    if (!(content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n')) lf.push_back(content[i]);
  text = lf;
  UpdateData(false);
}

void CTransformList::OnSaveList() {
  const auto chosen = RunTransformFileDialog(this, false, false, kListFilter, "txt", "TransformList", ".");
  if (chosen.empty()) return;
  // Takes the edit's present content into text first; otherwise the file would get the text of the
  // last exchange.
  UpdateData(true);
  // A file that cannot be written is left alone, silently.
  ATOMICFILE out(chosen.front());
  if (!out.IsOpen()) return;
  out.Write(text.data(), text.size());
  out.Commit();
}

// ---- Fonts List ----

CTransformFonts::CTransformFonts(QWidget* parent)
    : CDialog((RegisterTransformControls(), kFontsTemplate), parent) {
  // The fields are loaded here, before there are controls, and OnInitDialog shows them. The font
  // files wait until then, as they go straight into the list box.
  const TRANSFORM_OPTIONS& o = TransformOptions();
  destination = Local(o.destination);
  fileSuffix_ = Local(o.fileSuffix);
  fontSuffix_ = Local(o.fontSuffix);
  fileSuffixOn_ = o.appendFileSuffix;
  fontSuffixOn_ = o.appendFontSuffix;
  format_ = o.format;
}

// The lists and fields are filled before the handlers at the end are connected. Those handlers
// read the controls back into the shared options, so a handler firing during the filling could
// store half-filled values.
bool CTransformFonts::OnInitDialog() {
  CDialog::OnInitDialog();
  MoveBesideOwner(this, parentWidget());
  for (int id : {1944, 1945, 1946}) SetBold(GetDlgItem(id));
  // The remembered destinations that still exist.
  auto* history = Item<QComboBox>(kDestination);
  history->clear();
  for (int i = 1; i <= 19; ++i) {
    const std::string v =
        Profile::Instance().GetString("Directories", "TransformDestination" + std::to_string(i), "***");
    // The default "***" tells a missing entry from an empty one. The first missing number ends the
    // reading, so entries after a gap are not seen; a folder that no longer exists is merely
    // skipped.
    if (v == "***") break;
    if (IsDirectory(v.c_str())) history->addItem(Local(v));
  }
  history->model()->sort(0, Qt::AscendingOrder);
  SetFlatIcons(this, {{kAdd, QStyle::SP_DialogOpenButton},
                      {kDelete, QStyle::SP_TrashIcon},
                      {kReset, QStyle::SP_DialogResetButton},
                      {kChooseFolder, QStyle::SP_DirOpenIcon}});
  auto* list = Item<QListWidget>(kFonts);
  for (const std::string& path : FontsToTransform()) list->addItem(Local(path));
  list->sortItems();
  // Must follow the filling of the history: clearing an editable combo box and adding to it can
  // change its text, and this puts the destination back.
  UpdateData(false);
  UpdateControls();
  CheckDestination();
  OnClicked(kAdd, [this] { OnAddFont(); });
  OnClicked(kDelete, [this] { OnDeleteFont(); });
  OnClicked(kReset, [this] { OnResetList(); });
  OnClicked(kChooseFolder, [this] { OnChooseDirectory(); });
  OnClicked(kPreferences, [] { CommandRegistry::Instance().DispatchSafely(ID_TOOLS_OPTIONS); });
  for (int id : {int(kFileSuffixOn), int(kFontSuffixOn)})
    OnClicked(id, [this] {
      // UpdateControls decides by the members, not by the check boxes, so the new state has to be
      // read first.
      UpdateData(true);
      UpdateControls();
    });
  // The row is -1 when no line is current. Changes made by code arrive here too, which is why
  // deleting and resetting take care of selectedLine themselves.
  QObject::connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
    selectedLine = row;
    UpdateData(true);
    UpdateControls();
  });
  // Runs at each change of the text, typed or chosen, so OK is enabled as soon as the text names
  // an existing folder.
  QObject::connect(history, &QComboBox::editTextChanged, this, [this] {
    UpdateData(true);
    CheckDestination();
  });
  return true;
}

void CTransformFonts::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kFontSuffixOn, fontSuffixOn_);
  DDX_Text(dx, kFontSuffix, fontSuffix_);
  DDX_Check(dx, kFileSuffixOn, fileSuffixOn_);
  DDX_Text(dx, kFileSuffix, fileSuffix_);
  DDX_CBIndex(dx, kFormat, format_);
  DDX_CBString(dx, kDestination, destination);
  if (dx->saveAndValidate) {
    // The options count from every reading on, Cancel or not.
    TRANSFORM_OPTIONS& o = TransformOptions();
    o.appendFontSuffix = fontSuffixOn_;
    o.fontSuffix = Local(fontSuffix_);
    o.appendFileSuffix = fileSuffixOn_;
    o.fileSuffix = Local(fileSuffix_);
    // An index of -1, no format chosen, is stored as 0, "Same as source".
    o.format = format_ < 0 ? 0 : format_;
    o.destination = Local(destination);
  }
}

// Works from the members and the list's row count, so a caller that may have unread input calls
// UpdateData(true) first.
void CTransformFonts::UpdateControls() {
  auto enable = [this](int id, bool on) {
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
  };
  auto* list = Item<QListWidget>(kFonts);
  enable(kFontSuffix, fontSuffixOn_ != 0);
  enable(kFileSuffix, fileSuffixOn_ != 0);
  enable(kAdd, true);
  enable(kDelete, selectedLine >= 0 && selectedLine < list->count());
  enable(kReset, list->count() > 0);
  CheckDestination();
}

// OK needs at least one font and an existing destination folder, so this has to run after each
// change of either. It tests the destination member, not the text in the combo box.
void CTransformFonts::CheckDestination() {
  const QString folder = CheckedFolder(destination);
  auto* list = Item<QListWidget>(kFonts);
  const bool ok = list->count() > 0 && !folder.isEmpty() && IsDirectory(Local(folder).c_str());
  if (QWidget* b = GetDlgItem(IDOK)) b->setEnabled(ok);
}

void CTransformFonts::OnAddFont() {
  // The dialog starts in the folder kept under "FontOpen" but, with the last argument false, does
  // not change it. Cancelling gives an empty list, and nothing is added.
  const auto chosen = RunTransformFileDialog(this, true, true, kFontFilter, "qgf", "FontOpen", ".", false);
  auto* list = Item<QListWidget>(kFonts);
  for (const std::string& path : chosen) list->addItem(Local(path));
  list->sortItems();
  UpdateData(true);
  UpdateControls();
}

void CTransformFonts::OnDeleteFont() {
  auto* list = Item<QListWidget>(kFonts);
  if (selectedLine < 0 || selectedLine >= list->count()) return;
  // Taking the item out can move the current row and so run the handler that overwrites
  // selectedLine; the deleted row is kept here for the choice below.
  const int deleted = selectedLine;
  // takeItem hands the item over to the caller, who has to delete it.
  delete list->takeItem(deleted);
  const int last = list->count() - 1;
  // The line that moved up is selected, or the last one when the end was deleted. Of three lines,
  // deleting row 0 selects row 0 and deleting row 2 selects row 1; deleting a sole line gives -1.
  selectedLine = deleted >= last ? last : deleted;
  const QSignalBlocker block(list);
  list->setCurrentRow(selectedLine);
  UpdateControls();
}

void CTransformFonts::OnResetList() {
  auto* list = Item<QListWidget>(kFonts);
  // With the signals blocked the row handler does not run, so selectedLine and the controls are
  // brought up to date by hand. The shared list of font files keeps its content until OK.
  const QSignalBlocker block(list);
  list->clear();
  selectedLine = -1;
  UpdateControls();
}

void CTransformFonts::OnChooseDirectory() {
  // Reads the other fields before the dialog opens, since UpdateData(false) below rewrites every
  // field from the members and would undo unread input.
  UpdateData(true);
  CDirDialog dlg;
  dlg.m_strWindowTitle = QStringLiteral("Destination Directory");
  dlg.m_strTitle = QStringLiteral("Select directory where you want to put resulting fonts:");
  if (!dlg.DoBrowse(this)) return;
  destination = dlg.m_strPath;
  UpdateData(false);
  CheckDestination();
}

void CTransformFonts::OnOK() {
  if (!UpdateData(true)) return;
  auto* history = Item<QComboBox>(kDestination);
  bool found = false;
  // Case is ignored, so "/Out" does not join "/out" as a second entry. A new folder goes to the
  // front; a known one keeps its place.
  for (int i = 0; i < history->count(); ++i)
    if (history->itemText(i).compare(destination, Qt::CaseInsensitive) == 0) found = true;
  if (!found) history->insertItem(0, destination);
  // The keys count from 1: row 0 goes to TransformDestination1. Numbering without gaps matters,
  // because the reading stops at the first missing key.
  for (int k = 0; k < history->count() && k < kHistory; ++k)
    Profile::Instance().WriteString("Directories", "TransformDestination" + std::to_string(k + 1),
                                    Local(history->itemText(k)));
  // The font files reach the shared list here, on OK, unlike the options, which are stored at each
  // reading.
  std::vector<std::string>& fonts = FontsToTransform();
  fonts.clear();
  auto* list = Item<QListWidget>(kFonts);
  for (int i = 0; i < list->count(); ++i) fonts.push_back(Local(list->item(i)->text()));
  EndDialog(IDOK);
}

// ---- Preview ----

CTransformPreview::CTransformPreview(CTransformDialog* owner, FONT* f)
    : CDialog(kPreviewTemplate, owner, Qt::Tool), font(f), owner_(owner) {}

// Defined here, where GLYPH is a complete type; the header only declares it, and destroying the
// stages needs its destructor.
CTransformPreview::~CTransformPreview() = default;

bool CTransformPreview::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int i = 0; i < 4; ++i) {
    // The dialog is the parent and deletes the views; views_ merely points to them, in column
    // order.
    auto* view = new CSampleWnd(this);
    view->thinFrame = 1;
    view->view.flags |= VIEWXFORM::kShowMetrics;
    SetControlId(view, kFirstView + i);
    if (QWidget* frame = GetDlgItem(kFirstFrame + i)) {
      view->setGeometry(frame->geometry());
      frame->hide();
    }
    view->show();
    views_.push_back(view);
  }
  auto* glyphs = Item<QComboBox>(kGlyphs);
  glyphs->clear();
  for (CSampleWnd* v : views_) v->SetFont(font);
  OnClicked(kUpdate, [this] { Update(); });
  // activated reports the user's choices only, so the setCurrentIndex call below does not start an
  // update of its own.
  QObject::connect(glyphs, QOverload<int>::of(&QComboBox::activated), this, [this] { OnGlyphChange(); });
  QObject::connect(ScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
    OnHScroll(action, ScrollBar()->sliderPosition());
  });
  if (!font) return true;
  weights.Init(font->Masters());
  weights.SelectMaster(0);
  // Each row carries its glyph index as data, because empty slots are skipped and rows and indices
  // can differ: without a glyph 1, glyph 2 is in row 1. That is why the initial glyph is found
  // with findData.
  for (int32 i = 0; i < font->GlyphCount(); ++i)
    if (GLYPH* g = font->GetGlyph(i)) glyphs->addItem(QString::fromLatin1(g->GetName() ? g->GetName() : ""), i);
  previewGlyph = font->GetCellGlyphIndex(g_options ? g_options->DefaultGlyph : 0);
  if (previewGlyph >= 0 && font->GetGlyph(previewGlyph))
    glyphs->setCurrentIndex(glyphs->findData(previewGlyph));
  else
    previewGlyph = -1;
  Update();
  return true;
}

// Takes the first master after 0 whose weight is not zero: weights 0, 0, 1, 0 give 2. When no such
// weight exists, master 0 is used.
int CTransformPreview::ActingMaster() const {
  for (int m = 1; m < weights.count; ++m)
    if (weights.x[m] != 0.0) return m;
  return 0;
}

void CTransformPreview::Update() {
  if (!font || !isVisible()) return;
  // Brings the open page's values into its action before the program is applied; false leaves the
  // program line unwritten. The result is not tested, so the preview goes on even when the page
  // refuses a field.
  if (owner_) owner_->CommitActionPage(false);
  const int master = ActingMaster();
  stages.clear();
  for (CSampleWnd* v : views_) {
    v->SetWeightVector(&weights);
    v->SetFont(font);
    v->SetWeightVector(&weights);
    v->view.master = master;
    // The views were given plain pointers to the stages just cleared, so they must let go of them
    // before anything is drawn.
    v->SetGlyph(nullptr);
  }
  const int actions = int(ProgramActions.size());
  // There is one stage more than there are actions, and four are shown. Five actions make stages 0
  // to 5, so the last useful first stage is 2; up to three actions fit without scrolling.
  const int maximum = std::max(actions - 3, 0);
  {
    const QSignalBlocker block(ScrollBar());
    ScrollBar()->setRange(0, maximum);
    ScrollBar()->setPageStep(3);
    // The program may have become shorter since the last update, which would leave the first stage
    // past the new end.
    firstStage = std::min(firstStage, maximum);
    ScrollBar()->setValue(firstStage);
  }
  if (GLYPH* g = previewGlyph >= 0 ? font->GetGlyph(previewGlyph) : nullptr) {
    stages.push_back(std::make_unique<GLYPH>(g));
    for (auto& a : ProgramActions) {
      // Each stage starts from the one before, so the actions add up and stage 0 stays the
      // original. The actions are applied to these new glyphs, not to the font's own.
      auto next = std::make_unique<GLYPH>(stages.back().get());
      // An empty entry still yields a stage, unchanged from the one before. This keeps stage s
      // paired with action s - 1, on which the captions rely.
      if (a) a->Apply(next.get(), font, master);
      stages.push_back(std::move(next));
    }
    ShowColumns();
  }
  for (CSampleWnd* v : views_) v->Redraw();
}

// Shows stages already made, without applying the program again, so scrolling is cheap. With
// firstStage 2, column 1 shows stage 3 and is captioned with the short name of ProgramActions[2];
// columns past the last stage are emptied.
void CTransformPreview::ShowColumns() {
  for (int k = 0; k < 4; ++k) {
    const int s = firstStage + k;
    CSampleWnd* v = views_[size_t(k)];
    QString caption;
    if (s < int(stages.size())) {
      v->SetGlyph(stages[size_t(s)].get());
      v->FitGlyph();
      if (s == 0)
        caption = QStringLiteral("Original");
      else if (ACTION_BASE* a = ProgramActions[size_t(s - 1)].get())
        caption = QString::fromLatin1(a->shortName.c_str());
    } else {
      v->SetGlyph(nullptr);
      v->Redraw();
    }
    SetDlgItemText(kFirstCaption + k, caption);
  }
}

void CTransformPreview::OnGlyphChange() {
  if (!font) {
    previewGlyph = -1;
    return;
  }
  auto* glyphs = Item<QComboBox>(kGlyphs);
  const QByteArray name = glyphs->currentText().toLatin1();
  int32 index = -1;
  // The index is taken over only when the name is found; otherwise the present glyph and its
  // stages remain.
  if (font->FindGlyph(name.constData(), &index, false)) {
    previewGlyph = index;
    Update();
  }
}

void CTransformPreview::SelectMaster(int master) {
  if (!font) return;
  weights.SelectMaster(master);
  // The stages have to be made anew, not just redrawn, as each action is applied for the acting
  // master.
  Update();
}

void CTransformPreview::OnHScroll(int action, int position) {
  QScrollBar* bar = ScrollBar();
  const int low = bar->minimum(), high = bar->maximum();
  int s = firstStage;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: s = std::max(low, s - 1); break;
    case QAbstractSlider::SliderSingleStepAdd: s = std::min(high, s + 1); break;
    // A page is three stages, one less than the columns, so one stage stays in sight: from 0 to 3
    // the view goes from stages 0-3 to 3-6. The limits cut this short, so with a maximum of 4 the
    // next page stops at 4.
    case QAbstractSlider::SliderPageStepSub: s = std::max(low, s - 3); break;
    case QAbstractSlider::SliderPageStepAdd: s = std::min(high, s + 3); break;
    case QAbstractSlider::SliderMove: s = std::clamp(position, low, high); break;
    case QAbstractSlider::SliderToMinimum: s = low; break;
    case QAbstractSlider::SliderToMaximum: s = high; break;
    default: return;
  }
  if (s == firstStage) return;
  firstStage = s;
  // The bar's own step follows the action; put the thumb where the stage is.
  QTimer::singleShot(0, bar, [bar, s] {
    const QSignalBlocker block(bar);
    bar->setValue(s);
  });
  ShowColumns();
}

// Hides the panel instead of ending it, so its glyph, master and first stage are kept for the next
// showing. The owner then refreshes its controls.
void CTransformPreview::OnCancel() {
  hide();
  if (owner_) owner_->UpdateControls();
}

void CTransformPreview::closeEvent(QCloseEvent* event) {
  // Refusing the event keeps Qt from closing the window itself; the title bar's close button thus
  // does the same as Close.
  event->ignore();
  OnCancel();
}
