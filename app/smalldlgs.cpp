/*
 * Builds the program's small fixed-size dialogs in code, from controls placed in dialog units and
 * numbered with control ids. DoModal on the base class creates the controls once through
 * OnInitDialog, then either runs the dialog or takes its result from an installed answer function.
 * A button closes the dialog with its own id, and closing goes through done, where two of the
 * dialogs read their check box back. Texts come from literals, string resources or, for symbol
 * names, code page 1252 strings.
 */
#include "app/smalldlgs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QScreen>

#include "app/controls.h"
#include "app/ownerdrawn.h"
#include "platform/qt/dialog_units.h"
#include "platform/strings.h"
#include "render/qt/bitmaps.h"
#include "render/qt/gdi.h"

namespace {

// A function-local static is built on first use, so an answer can be installed at any point of
// program start. While it is empty the dialogs run interactively.
std::function<int(CFixedDialog*)>& Answer() {
  static std::function<int(CFixedDialog*)> a;
  return a;
}

QLabel* AddText(QWidget* parent, int id, const QString& text, int x, int y, int w, int h) {
  auto* label = new QLabel(text, parent);
  if (id) SetControlId(label, id);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(DluRect(x, y, w, h));
  return label;
}

CStaticEx* AddStaticEx(QWidget* parent, int id, const QString& text, int x, int y, int w, int h) {
  auto* label = new CStaticEx(parent);
  SetControlId(label, id);
  label->setText(text);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(DluRect(x, y, w, h));
  return label;
}

// Icon 2001 is the message picture shared with the message dialog (a
// bitmap); the others are icons.
QLabel* AddIcon(QWidget* parent, int id, int x, int y) {
  auto* icon = new QLabel(parent);
  icon->setPixmap(QPixmap::fromImage(id == 2001 ? LoadBitmapImage(2001) : LoadIconImage(id)));
  icon->setGeometry(DluX(x), DluY(y), 32, 32);
  return icon;
}

QString Res(uint32_t id) { return QString::fromStdString(LoadResString(id)); }

// Model texts are code page 1252.
QString FromCp1252(const std::string& s) {
  // Covers bytes 0x80 to 0x9F, the only ones where code page 1252 and Unicode differ; byte 0x80
  // takes entry 0 and 0x9F entry 31. The five unassigned codes map to themselves.
  static const char16_t high[32] = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  QString out;
  // The byte must be unsigned: as a signed char, values from 0x80 up would be negative and miss
  // the table.
  for (unsigned char c : s) out += c >= 0x80 && c < 0xA0 ? QChar(high[c - 0x80]) : QChar(c);
  return out;
}

}  // namespace

void SetFixedDialogAnswer(std::function<int(CFixedDialog*)> answer) { Answer() = std::move(answer); }

// ---- CFixedDialog ----

CFixedDialog::CFixedDialog(QWidget* parent, int templateId, const QString& title, int widthDlu,
                           int heightDlu)
    : QDialog(parent), templateId_(templateId) {
  setWindowTitle(title);
  setModal(true);
  setFont(DialogFont());
  setFixedSize(DluX(widthDlu), DluY(heightDlu));
}

// Called from DoModal and not from the constructor, where the virtual OnInitDialog would not reach
// the derived class yet. The flag keeps a second DoModal from adding the controls twice.
void CFixedDialog::Init() {
  if (initialised_) return;
  initialised_ = true;
  OnInitDialog();
}

int CFixedDialog::DoModal() {
  Init();
  // 2 is the cancel result, kept if the dialog ends without EndDialog.
  result_ = 2;
  if (Answer()) {
    // Runs after Init so the function can inspect and change the controls. done is still called,
    // so derived classes read back their check boxes as after a click.
    int r = Answer()(this);
    done(r);
    return r;
  }
  exec();
  return result_;
}

QPushButton* CFixedDialog::Button(int id) const { return FindControlAs<QPushButton>(this, id); }

QPushButton* CFixedDialog::AddButton(int id, const QString& text, int x, int y, int w, int h,
                                     bool isDefault) {
  auto* b = new QPushButton(text, this);
  SetControlId(b, id);
  b->setGeometry(DluRect(x, y, w, h));
  b->setDefault(isDefault);
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
  // whichever one has the focus.
  b->setAutoDefault(isDefault);
  QObject::connect(b, &QPushButton::clicked, this, [this, id] { EndDialog(id); });
  return b;
}

void CFixedDialog::EndDialog(int result) {
  // Stored first, because done ends exec and DoModal then returns this value.
  result_ = result;
  done(result);
}

// Escape and the window's close button arrive here, so both count as result 2.
void CFixedDialog::reject() { EndDialog(2); }

// ---- DWARNING ----

DWARNING::DWARNING(QWidget* parent) : CFixedDialog(parent, 208, QStringLiteral("Attention!"), 260, 118) {}

// The dialog saves nothing itself. Result 1900 asks the caller to save the metrics first, 1 to go
// on without saving, 2 to stop.
void DWARNING::OnInitDialog() {
  AddIcon(this, 2001, 7, 7);
  AddText(this, 0,
          QStringLiteral("You are trying to apply a dangerous operation that may cause loss of "
                         "metrics and/or kerning information in the current font.\nThis is not "
                         "undoable."),
          40, 7, 213, 26);
  AddText(this, 0,
          QStringLiteral("Howewer, you can save the current metrics and kerning information in the "
                         "metrics file ~SAVE.AFM in the program directory."),
          40, 36, 213, 18);
  AddText(this, 0,
          QStringLiteral("To undo the current operation later you should open this metrics file "
                         "using the Quick Open button on the toolbar of the \nMetrics window."),
          40, 57, 213, 26);
  AddButton(1900, QStringLiteral("Quick Save && Continue"), 7, 97, 100, 14, true);
  AddButton(1, QStringLiteral("Continue"), 139, 97, 50, 14, false);
  AddButton(2, QStringLiteral("Cancel"), 203, 97, 50, 14, false);
  Button(1900)->setFocus();
}

// With 1920 by 1040 pixels available from 0,0 and a 400 by 200 dialog, the centres are 959,519 and
// 199,99, so the window moves to 760,420.
void DWARNING::showEvent(QShowEvent* event) {
  // Centred on the desktop, whatever the parent.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  CFixedDialog::showEvent(event);
}

// ---- CSymbolsInFontDlg ----

int& KeepReplacedSymbols() {
  // Starts as keep and lasts as long as the program runs, so the next dialog opens with the last
  // confirmed choice.
  static int keep = 1;
  return keep;
}

// Only the pointer to the names is kept, so the vector must live until OnInitDialog has copied
// them into the list.
CSymbolsInFontDlg::CSymbolsInFontDlg(int messageId, const std::vector<std::string>* names)
    : CFixedDialog(nullptr, 523, QStringLiteral("Warning!"), 260, 129), names_(names) {
  m_strMessage = Res(uint32_t(messageId));
}

void CSymbolsInFontDlg::OnInitDialog() {
  AddIcon(this, 2001, 7, 7);
  AddText(this, 1115, m_strMessage, 40, 7, 213, 18);
  list_ = new QListWidget(this);
  SetControlId(list_, 1073);
  list_->setGeometry(DluRect(40, 28, 213, 62));
  list_->setFlow(QListView::TopToBottom);
  // Items run down and wrap into further columns; sorting is off so they stay in the order given.
  list_->setWrapping(true);
  list_->setResizeMode(QListView::Adjust);
  list_->setSortingEnabled(false);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  if (names_)
    for (const std::string& n : *names_) list_->addItem(FromCp1252(n));
  keep_ = new QCheckBox(QStringLiteral("&Keep replaced symbols under new names"), this);
  SetControlId(keep_, 1067);
  keep_->setGeometry(DluRect(40, 94, 213, 10));
  keep_->setChecked(KeepReplacedSymbols() != 0);
  AddButton(1, QStringLiteral("Replace"), 139, 108, 50, 14, true);
  AddButton(2, QStringLiteral("Cancel"), 203, 108, 50, 14, false);
}

void CSymbolsInFontDlg::done(int result) {
  // The check box is read back unless the dialog was cancelled.
  if (result != 2 && keep_) KeepReplacedSymbols() = keep_->isChecked() ? 1 : 0;
  CFixedDialog::done(result);
}

// ---- CStartMessage ----

CStartMessage::CStartMessage(QWidget* parent, int templateId)
    : CFixedDialog(parent, templateId, QStringLiteral("Korvane Startup"), 260, 122) {}

// Both buttons are choices here: 1 means standard and 2 alternative. As 2 is also the result of
// Escape, closing the window gives the same number as the second button.
void CStartMessage::OnInitDialog() {
  AddIcon(this, 128, 7, 7);
  CStaticEx* welcome = AddStaticEx(this, 1944, QStringLiteral("Welcome to Korvane!"), 40, 7, 213, 10);
  QFont bold = font();
  bold.setBold(true);
  welcome->setFont(bold);
  AddText(this, 0,
          QStringLiteral("When you run Korvane for the very first time you can choose one of two "
                         "user interface layouts."),
          40, 20, 213, 18);
  CStaticEx* note = AddStaticEx(
      this, 1945,
      QStringLiteral("With standard layout tools selection is multi-level and provides access to "
                     "all available tools. In alternative layout basic tools are combined to "
                     "single toolbox, Properties panel is initially visible and some Glyph window "
                     "options have different defaults"),
      40, 40, 213, 40);
  note->SetLogFont(-9, 400, false, false, QStringLiteral("Small Fonts"));
  note->SetTextColor(GetSysColor(COLOR_BTNSHADOW));
  AddText(this, 0, QStringLiteral("Select standard or alternative interface layout:"), 40, 84, 213,
          10);
  AddButton(1, QStringLiteral("Standard"), 79, 101, 80, 14, true);
  AddButton(2, QStringLiteral("Alternative"), 173, 101, 80, 14, false);
}

// ---- CPythonWarningDlg ----

CPythonWarningDlg::CPythonWarningDlg(QWidget* parent)
    : CFixedDialog(parent, 27375, QStringLiteral("Attention!"), 260, 142) {}

void CPythonWarningDlg::OnInitDialog() {
  AddIcon(this, 2001, 7, 7);
  AddText(this, 1482,
          QStringLiteral("If you want to use Python functions with the version of Korvane you need "
                         "to install Python 3.11."),
          40, 7, 213, 18);
  AddText(this, 1483,
          QStringLiteral("The Python which you have installed on this computer is not compatible "
                         "with Korvane. Please, install Python 3.11 from one of the following "
                         "addresses:"),
          40, 28, 213, 26);
  const COLORREF linkColour = RGB(0, 0, 128);
  struct Link {
    int id;
    const char* url;
    int y;
  } links[] = {{2086, "https://www.python.org/downloads/release/python-3110/", 58},
               {2087, "https://docs.python.org/3.11/using/unix.html", 70}};
  // Each address serves as both the visible text and the link target. The font is copied from the
  // dialog for each row, so the underline does not spread to other controls.
  for (const Link& l : links) {
    CStaticEx* s = AddStaticEx(this, l.id, QString::fromLatin1(l.url), 40, l.y, 213, 10);
    s->SetLink(QString::fromLatin1(l.url));
    s->handCursor = true;
    QFont f = font();
    f.setUnderline(true);
    s->setFont(f);
    s->SetTextColor(linkColour);
  }
  CStaticEx* note = AddStaticEx(
      this, 1944,
      QStringLiteral("The second page tells how to install Python 3.11 from the packages of your "
                     "system."),
      40, 84, 213, 18);
  note->SetLogFont(-9, 400, false, false, QStringLiteral("Small Fonts"));
  note->SetTextColor(RGB(128, 128, 128));
  check_ = new QCheckBox(QStringLiteral("Do not show this message anymore"), this);
  SetControlId(check_, 1472);
  check_->setGeometry(DluRect(40, 106, 213, 10));
  // Starts from the member, so a caller can preset it before DoModal.
  check_->setChecked(m_bDoNotShow != 0);
  AddButton(1, QStringLiteral("OK"), 105, 122, 50, 14, true);
}

void CPythonWarningDlg::done(int result) {
  // Unlike the symbols dialog, this stores the box for any result, so a tick also counts when the
  // dialog is closed with Escape.
  if (check_) m_bDoNotShow = check_->isChecked() ? 1 : 0;
  CFixedDialog::done(result);
}

// ---- CAboutProductsDlg ----

CAboutProductsDlg::CAboutProductsDlg(QWidget* parent)
    : CFixedDialog(parent, 634, QStringLiteral("About Korvane, Ltd. Products"), 345, 249) {}

void CAboutProductsDlg::OnInitDialog() {
  // Every control on white.
  QPalette pal = palette();
  // Child widgets inherit the palette, so the labels added below get the white background colour
  // as well.
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::Base, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);
  QFont bold = font();
  bold.setBold(true);
  struct Row {
    const char* name;
    const char* text;
    int icon;
  } rows[] = {
      {"Korvane", "The font editor: outlines, hinting, metrics, kerning and OpenType features.", 128},
      {"Pelmarond", "The converter of font lists between Mac and PC formats.", 2001},
      {"Vorlatt", "The shape primitives of the editor: grids and arcs placed as contours.", 2001},
  };
  int y = 10;
  int id = 1944;
  // Rows are 34 units apart: y runs 10, 44, 78 and the name labels get ids 1944, 1945 and 1946,
  // below the fixed 1950 of the maker label. A fourth row would still fit both, at y 112 with id
  // 1947.
  for (const Row& r : rows) {
    AddIcon(this, r.icon, 10, y);
    QLabel* name = AddText(this, id++, QString::fromLatin1(r.name), 44, y, 290, 10);
    name->setFont(bold);
    AddText(this, 0, QString::fromLatin1(r.text), 44, y + 11, 290, 10);
    y += 34;
  }
  QLabel* maker = AddText(this, 1950, QStringLiteral("Korvane, Ltd."), 44, 190, 290, 10);
  maker->setFont(bold);
  AddText(this, 0, QStringLiteral("The three programs of the Korvane font development suite."), 44,
          201, 290, 10);
  AddButton(1, QStringLiteral("OK"), 147, 228, 50, 14, true);
  // Hidden, yet a control with id 2 still exists for code that looks it up.
  QPushButton* cancel = AddButton(2, QStringLiteral("Cancel"), 288, 228, 50, 14, false);
  cancel->hide();
}
