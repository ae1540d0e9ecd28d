/*
 * Describes five fixed dialogs as tables of controls and adds in code what the tables cannot hold.
 * Each constructor passes its table through Registered, so the two special control classes are
 * known before CDialog receives the template. Each dialog's OnInitDialog calls the base version
 * first and then looks controls up by id to set texts, fonts, colours and focus.
 * CFixedDialog::DoModal either runs the dialog or takes an answer from a hook and ends the dialog
 * with it. Check boxes travel through DoDataExchange, one into a program-wide value and one into a
 * member of its dialog.
 */
#include "ui/smalldlgs.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

#include "ui/controls.h"
#include "ui/hooks.h"
#include "ui/ownerdrawn.h"
#include "ui/strings.h"
#include "ui/desktop/dialog_units.h"
#include "ui/paint/bitmaps.h"
#include "ui/paint/gdi.h"

using namespace win32;

namespace {

// The two control classes of these templates: a picture (the text is the
// icon's number; 2001 is the message bitmap shared with the message
// dialog) and the static control with its own colours and link.
void RegisterClasses() {
  // Each dialog constructor comes through here, but the classes are registered by the first one
  // alone.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterDialogClass("KorvaneIcon", [](const DialogItem& item, QWidget* parent) -> QWidget* {
    auto* icon = new QLabel(parent);
    // The row's text carries the picture number: "128" becomes 128 and loads an icon. Text that is
    // not a number gives 0 and takes the icon path as well.
    const int id = QString::fromUtf8(item.text).toInt();
    icon->setPixmap(QPixmap::fromImage(id == kBmpMessageIcon ? LoadBitmapImage(kBmpMessageIcon)
                                                             : LoadIconImage(id)));
    return icon;
  });
  RegisterDialogClass("CStaticEx", [](const DialogItem& item, QWidget* parent) -> QWidget* {
    auto* s = new CStaticEx(parent);
    s->setText(QString::fromUtf8(item.text));
    // Lets a long text run over several lines from the top left corner of its fixed rectangle.
    s->setWordWrap(true);
    s->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return s;
  });
}

// Rows with id -1 are not looked up by code. The kQuickSaveLine row is empty because its text
// contains the file name, which OnInitDialog fills in. The doubled ampersand in the button text
// shows as one; a single one would mark a shortcut letter.
const DialogTemplate kWarning = {
    DWARNING::kTemplateId, "Attention!", 260, 118, {
        {-1, "KorvaneIcon", 7, 7, 21, 20, "2001", 0},
        {-1, "STATIC", 40, 7, 213, 26,
         "You are trying to apply a dangerous operation that may cause loss of metrics and/or "
         "kerning information in the current font.\nThis is not undoable.", 0},
        {DWARNING::kQuickSaveLine, "STATIC", 40, 36, 213, 18, "", 0},
        {-1, "STATIC", 40, 57, 213, 26,
         "To undo the current operation later you should open this metrics file using the Quick "
         "Open button on the toolbar of the \nMetrics window.", 0},
        {DWARNING::kQuickSave, "BUTTON", 7, 97, 100, 14, "Quick Save && Continue", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDOK, "BUTTON", 139, 97, 50, 14, "Continue", WS_TABSTOP},
        {IDCANCEL, "BUTTON", 203, 97, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The message and the list start empty and are filled by OnInitDialog, since both depend on the
// constructor's arguments. The "&" before Keep makes K the shortcut of the check box.
const DialogTemplate kSymbols = {
    CSymbolsInFontDlg::kTemplateId, "Warning!", 260, 129, {
        {-1, "KorvaneIcon", 7, 7, 21, 20, "2001", 0},
        {CSymbolsInFontDlg::kMessage, "STATIC", 40, 7, 213, 18, "", 0},
        {CSymbolsInFontDlg::kList, "LISTBOX", 40, 28, 213, 62, "", WS_VSCROLL | WS_TABSTOP},
        {CSymbolsInFontDlg::kKeepReplaced, "BUTTON", 40, 94, 213, 10, "&Keep replaced symbols under new names",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDOK, "BUTTON", 139, 108, 50, 14, "Replace", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 203, 108, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The two layouts are told apart by the button ids alone, IDOK for standard and IDCANCEL for
// alternative. The kWelcome and kNote rows must stay CStaticEx: OnInitDialog casts to that class
// and skips the font change for another one.
const DialogTemplate kStart = {
    CStartMessage::kTemplateId, "Korvane Startup", 260, 122, {
        {-1, "KorvaneIcon", 7, 7, 21, 20, "128", 0},
        {CStartMessage::kWelcome, "CStaticEx", 40, 7, 213, 10, "Welcome to Korvane!", 0},
        {-1, "STATIC", 40, 20, 213, 18,
         "When you run Korvane for the very first time you can choose one of two user interface "
         "layouts.", 0},
        {CStartMessage::kNote, "CStaticEx", 40, 40, 213, 40,
         "With standard layout tools selection is multi-level and provides access to all "
         "available tools. In alternative layout basic tools are combined to single toolbox, "
         "Properties panel is initially visible and some Glyph window options have different "
         "defaults", 0},
        {-1, "STATIC", 40, 84, 213, 10, "Select standard or alternative interface layout:", 0},
        {IDOK, "BUTTON", 79, 101, 80, 14, "Standard", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 173, 101, 80, 14, "Alternative", WS_TABSTOP},
    }};

// The scripting notice names the interpreter the editor embeds.
const DialogTemplate kPythonWarning = {
    CPythonWarningDlg::kTemplateId, "Attention!", 260, 142, {
        {-1, "KorvaneIcon", 7, 7, 21, 20, "2001", 0},
        {CPythonWarningDlg::kMessage, "STATIC", 40, 7, 213, 18,
         "If you want to use Python functions with the version of Korvane you need to install "
         "Python 3.11.", 0},
        {CPythonWarningDlg::kDetail, "STATIC", 40, 28, 213, 26,
         "The Python which you have installed on this computer is not compatible with Korvane. "
         "Please, install Python 3.11 from one of the following addresses:", 0},
        {CPythonWarningDlg::kDownloadLink, "CStaticEx", 40, 58, 213, 10,
         "https://www.python.org/downloads/release/python-3110/", 0},
        {CPythonWarningDlg::kHelpLink, "CStaticEx", 40, 70, 213, 10, "https://docs.python.org/3.11/using/unix.html", 0},
        {CPythonWarningDlg::kNote, "CStaticEx", 40, 84, 213, 18,
         "The second page tells how to install Python 3.11 from the packages of your system.", 0},
        {CPythonWarningDlg::kDoNotShow, "BUTTON", 40, 106, 213, 10, "Do not show this message anymore",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDOK, "BUTTON", 105, 122, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
    }};

// The suite's own three programs.
const DialogTemplate kAboutProducts = {
    CAboutProductsDlg::kTemplateId, "About Korvane, Ltd. Products", 345, 249, {
        {-1, "KorvaneIcon", 10, 10, 21, 20, "128", 0},
        {CAboutProductsDlg::kEditor, "STATIC", 44, 10, 290, 10, "Korvane", 0},
        {-1, "STATIC", 44, 21, 290, 10,
         "The font editor: outlines, hinting, metrics, kerning and OpenType features.", 0},
        {-1, "KorvaneIcon", 10, 44, 21, 20, "128", 0},
        {CAboutProductsDlg::kConverter, "STATIC", 44, 44, 290, 10, "Pelmarond", 0},
        {-1, "STATIC", 44, 55, 290, 10,
         "The converter of font lists between Mac and PC formats.", 0},
        {-1, "KorvaneIcon", 10, 78, 21, 20, "128", 0},
        {CAboutProductsDlg::kPlugin, "STATIC", 44, 78, 290, 10, "Vorlatt", 0},
        {-1, "STATIC", 44, 89, 290, 10,
         "The shape primitives of the editor: grids and arcs placed as contours.", 0},
        {CAboutProductsDlg::kMaker, "STATIC", 44, 190, 290, 10, "Korvane, Ltd.", 0},
        {-1, "STATIC", 44, 201, 290, 10,
         "The three programs of the Korvane font development suite.", 0},
        {IDOK, "BUTTON", 147, 228, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 288, 228, 50, 14, "Cancel", WS_TABSTOP},
    }};

QString Res(uint32_t id) { return QString::fromStdString(LoadResString(id)); }

// Model texts are code page 1252.
QString FromCp1252(const std::string& s) {
  // Covers bytes 0x80 to 0x9F, where code page 1252 differs from Latin-1. Bytes the code page
  // leaves undefined, such as 0x81, keep their own value.
  static const char16_t high[32] = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  QString out;
  // Byte 0x80 takes entry 0, U+20AC, while 0xE9 is outside the table and becomes U+00E9 directly.
  // The loop variable has to be unsigned: as a signed char, these bytes would be negative and miss
  // the range test.
  for (unsigned char c : s) out += c >= 0x80 && c < 0xA0 ? QChar(high[c - 0x80]) : QChar(c);
  return out;
}

// Called from the initialiser list of CFixedDialog, because the body of the constructor would run
// after CDialog has already been given the template. The reference passes through unchanged.
const DialogTemplate& Registered(const DialogTemplate& t) {
  RegisterClasses();
  return t;
}

}  // namespace

// ---- CFixedDialog ----

CFixedDialog::CFixedDialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : CDialog(Registered(dialogTemplate), parent) {}

int CFixedDialog::DoModal() {
  // Done before the hook is asked, so the answer function is handed an initialised dialog and not
  // a bare object.
  EnsureInitialised();
  if (const auto& answer = Hooks().fixedDialog.answer) {
    // The answer may inspect or change the dialog and returns a button id. IDOK and IDCANCEL go
    // through the same handlers as the buttons; another id, such as 1900 for the quick save, ends
    // the dialog directly.
    const int r = answer(this);
    // The answer ends the dialog as its button would.
    if (r == IDOK)
      OnOK();
    else if (r == IDCANCEL)
      OnCancel();
    else
      EndDialog(r);
    return r;
  }
  return CDialog::DoModal();
}

bool CFixedDialog::OnInitDialog() { return CDialog::OnInitDialog(); }

// For buttons other than OK and Cancel. The id becomes the result of the dialog, so the caller can
// tell this button from the others.
void CFixedDialog::EndsWith(int id) {
  OnClicked(id, [this, id] { EndDialog(id); });
}

// ---- DWARNING ----

DWARNING::DWARNING(QWidget* parent) : CFixedDialog(kWarning, parent) {}

bool DWARNING::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  // The file name is read at this moment, so a caller has to set quickSaveFile before the dialog
  // is initialised; a later change does not reach the text.
  SetDlgItemText(kQuickSaveLine, QStringLiteral("Howewer, you can save the current metrics and kerning "
                                                "information in the metrics file %1 in your data folder.")
                                     .arg(quickSaveFile));
  EndsWith(kQuickSave);
  // Enter answers "Quick Save & Continue", the default button.
  Item<QPushButton>(IDOK)->setAutoDefault(false);
  // In a QDialog, an auto-default button takes over Enter when it gets the focus. With that off
  // for both, tabbing to Continue or Cancel leaves Enter with the quick save.
  Item<QPushButton>(IDCANCEL)->setAutoDefault(false);
  Item<QPushButton>(kQuickSave)->setDefault(true);
  Item<QPushButton>(kQuickSave)->setFocus();
  // By the MFC convention for OnInitDialog, false says that the focus has been placed here and
  // should stay where it is.
  return false;
}

void DWARNING::showEvent(QShowEvent* event) {
  // Centred on the desktop, whatever the parent.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  CFixedDialog::showEvent(event);
}

// ---- CSymbolsInFontDlg ----

int& KeepReplacedSymbols() {
  // Handed out by reference, so the check box code and other callers work on the same int.
  static int keep = 1;
  return keep;
}

// The vector is kept by pointer and not copied, so it must live at least until OnInitDialog has
// read it. The message is loaded here, once, from its string id.
CSymbolsInFontDlg::CSymbolsInFontDlg(int messageId, const std::vector<std::string>* names)
    : CFixedDialog(kSymbols, nullptr), names_(names) {
  m_strMessage = Res(uint32_t(messageId));
}

QListWidget* CSymbolsInFontDlg::List() const { return Item<QListWidget>(kList); }

bool CSymbolsInFontDlg::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  SetDlgItemText(kMessage, m_strMessage);
  if (QListWidget* list = List()) {
    // Several columns, in the list's order.
    list->setFlow(QListView::TopToBottom);
    // With the flow from top to bottom, wrapping starts a new column when one is full, where the
    // list would otherwise be a single column.
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setSortingEnabled(false);
    // A null pointer leaves the list empty. The names are converted one by one from their 8-bit
    // form.
    if (names_)
      for (const std::string& n : *names_) list->addItem(FromCp1252(n));
  }
  return true;
}

// Bound to the shared value and not to a member, so what is stored here outlasts this dialog.
void CSymbolsInFontDlg::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, kKeepReplaced, KeepReplacedSymbols()); }

// ---- CStartMessage ----

CStartMessage::CStartMessage(QWidget* parent, int) : CFixedDialog(kStart, parent) {}

bool CStartMessage::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  // Cancel is the alternative layout: it answers 2 like the button.
  if (auto* welcome = dynamic_cast<CStaticEx*>(GetDlgItem(kWelcome))) {
    // Starts from the dialog's font, so the weight changes and the family and size stay.
    QFont bold = font();
    bold.setBold(true);
    welcome->setFont(bold);
  }
  // The explanation in the small font, in the text colour: in the shadow
  // colour it could not be read on the dialog's own grey.
  if (auto* note = dynamic_cast<CStaticEx*>(GetDlgItem(kNote)))
    note->SetLogFont(-9, 400, false, false, QStringLiteral("Small Fonts"));
  // Asked before the main window shows: in the middle of the screen.
  QScreen* screen = parentWidget() && parentWidget()->isVisible() ? parentWidget()->screen()
                                                                  : QGuiApplication::primaryScreen();
  // A visible parent decides the screen; a missing or hidden one leaves the primary screen. A
  // dialog 400 pixels wide starts 200 left of the centre.
  if (screen) move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  return true;
}

// ---- CPythonWarningDlg ----

CPythonWarningDlg::CPythonWarningDlg(QWidget* parent) : CFixedDialog(kPythonWarning, parent) {}

bool CPythonWarningDlg::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  for (int id : {kDownloadLink, kHelpLink}) {
    auto* s = dynamic_cast<CStaticEx*>(GetDlgItem(id));
    if (!s) continue;
    // The visible text is also the link target, so editing the template row changes both together.
    s->SetLink(s->text());
    s->handCursor = true;
    QFont f = font();
    f.setUnderline(true);
    s->setFont(f);
    // The dark blue and the underline mark the text as a link, as a plain static control would
    // not.
    s->SetTextColor(win::RGB(0, 0, 128));
  }
  if (auto* note = dynamic_cast<CStaticEx*>(GetDlgItem(kNote))) {
    note->SetLogFont(-9, 400, false, false, QStringLiteral("Small Fonts"));
    note->SetTextColor(win::RGB(128, 128, 128));
  }
  return true;
}

// Stored in the dialog object alone: the caller has to read it before the object goes away and
// keep it if it should last.
void CPythonWarningDlg::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, kDoNotShow, m_bDoNotShow); }

// ---- CAboutProductsDlg ----

CAboutProductsDlg::CAboutProductsDlg(QWidget* parent) : CFixedDialog(kAboutProducts, parent) {}

bool CAboutProductsDlg::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  // Every control on white; the names in bold.
  QPalette pal = palette();
  // Child controls inherit the palette from the dialog. Window is the role for plain backgrounds
  // and Base the one for input fields, so both are set.
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::Base, Qt::white);
  setPalette(pal);
  // Makes Qt fill the dialog with the Window colour before it paints.
  setAutoFillBackground(true);
  QFont bold = font();
  bold.setBold(true);
  for (int id : {kEditor, kConverter, kPlugin, kMaker})
    if (QWidget* w = GetDlgItem(id)) w->setFont(bold);
  // The template still creates this button; hiding it leaves OK as the one visible choice.
  if (QWidget* cancel = GetDlgItem(IDCANCEL)) cancel->hide();
  return true;
}
