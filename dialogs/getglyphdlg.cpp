/*
 * Runs a live search over one font's glyphs and keeps a result list, a sample and the buttons in
 * step with it. A change in a search control is read into the search fields, then FillList
 * rebuilds the rows and UpdateSample shows the glyph of the current row, in that order, because
 * the sample depends on currentRow. Each row carries its glyph index as item data, since the list
 * is sorted and its rows do not follow glyph order. The filling_ flag silences the control signals
 * while code changes the controls. Search kind, comparison and the create option are statics, so a
 * new picker starts with the kind and comparison of the last one.
 */
#include "dialogs/getglyphdlg.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

#include "ui/previewctrl.h"
#include "ui/strings.h"
#include "ui/docwindows.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/messages.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"
#include "model/viewxform.h"

namespace {

using namespace win32;

// The lines of the first combo box must keep the order of SearchKinds, because its index is stored
// directly as the kind. The comparison box starts empty and is filled by SetupComparisons. The
// result list is not in the template; the constructor creates it in the free area under the combo
// boxes.
const DialogTemplate kGetGlyphTemplate = {
    CGetGlyphDlg::kTemplateId,
    "Choose Glyph",
    239,
    102,
    {
        {CGetGlyphDlg::kSearchKind, "COMBOBOX", 7, 7, 68, 120,
         "Name\nCode\nANSI character\nUnicode index\nWidth\nBottom\nTop\nComponents",
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {CGetGlyphDlg::kComparison, "COMBOBOX", 79, 7, 68, 80, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {CGetGlyphDlg::kText, "EDIT", 151, 7, 81, 13, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CGetGlyphDlg::kNumber, "EDIT", 151, 7, 81, 13, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CGetGlyphDlg::kOffsetXLabel, "STATIC", 151, 24, 10, 8, "X:", 0},
        {CGetGlyphDlg::kOffsetX, "EDIT", 162, 22, 28, 13, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CGetGlyphDlg::kOffsetYLabel, "STATIC", 194, 24, 10, 8, "Y:", 0},
        {CGetGlyphDlg::kOffsetY, "EDIT", 205, 22, 27, 13, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CGetGlyphDlg::kSampleFrame, "STATIC", 151, 38, 81, 40, "", SS_BLACKFRAME},
        {CGetGlyphDlg::kCreateMissing, "BUTTON", 7, 84, 100, 10, "Create &unexisting glyph", BS_AUTOCHECKBOX | WS_TABSTOP},
        {CGetGlyphDlg::kSelectInFont, "BUTTON", 110, 81, 16, 14, "", WS_TABSTOP},
        {CGetGlyphDlg::kMark, "BUTTON", 129, 81, 16, 14, "", WS_TABSTOP},
        {IDOK, "BUTTON", 148, 81, 40, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 192, 81, 40, 14, "Cancel", WS_TABSTOP},
    }};

QString Res(uint32 id, const char* fallback) {
  const std::string s = LoadResString(id);
  return QString::fromUtf8(s.empty() ? fallback : s.c_str());
}

// 1 to 4 hexadecimal digits; false for anything else.
bool ParseHex4(const QString& text, int* value, int* digits) {
  // The digit count is returned beside the value because leading zeros matter to a prefix search:
  // "4" and "04" have the same value but cover different ranges.
  if (text.isEmpty() || text.size() > 4) return false;
  int v = 0;
  for (QChar c : text) {
    const int d = c >= '0' && c <= '9'   ? c.unicode() - '0'
                  : c >= 'a' && c <= 'f' ? c.unicode() - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c.unicode() - 'A' + 10
                                         : -1;
    // The outputs are written only after the whole text has parsed, so a failure leaves the
    // caller's variables as they were.
    if (d < 0) return false;
    v = v * 16 + d;
  }
  *value = v;
  *digits = int(text.size());
  return true;
}

// A whole decimal number, optionally signed, with blanks around.
bool ParseDecimal(const QString& text, int32* value) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  if (ok) *value = v;
  return ok;
}

// Byte order is case-sensitive: "Z" (0x5A) comes before "a" (0x61), so "less than a" also finds
// names that begin with a capital.
int CompareBytes(const char* a, const char* b) {
  return std::strcmp(a, b);  // strcmp compares as unsigned char
}

}  // namespace

// Returned by reference so that DoDataExchange can write straight into the shared value.
int& CGetGlyphDlg::SearchKind() {
  static int value = 0;
  return value;
}
int& CGetGlyphDlg::Comparison() {
  static int value = 0;
  return value;
}
int& CGetGlyphDlg::CreateMissing() {
  static int value = 0;
  return value;
}

CGetGlyphDlg::CGetGlyphDlg(QWidget* parent) : CDialog(kGetGlyphTemplate, parent) {
  title = Res(IDS_GET_GLYPH_TITLE, "Get Glyph");
  // Every new picker reloads this from the options, so a value left behind by an earlier picker
  // does not carry over. Without options it starts off.
  CreateMissing() = g_options ? g_options->CreateUnexistingCharacters : 0;
  // The offset fields stay hidden here but still take part in DoDataExchange.
  for (int id : {kOffsetYLabel, kOffsetXLabel, kOffsetX, kOffsetY})
    if (QWidget* w = GetDlgItem(id)) w->hide();
  // The results: a report list without header, sorted by name.
  list_ = new QTreeWidget(this);
  SetControlId(list_, kList);
  list_->setColumnCount(2);
  list_->setHeaderHidden(true);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSortingEnabled(true);
  list_->sortByColumn(0, Qt::AscendingOrder);
  list_->setGeometry(MapDialogRect(7, 22, 140, 56));
  sample_ = new CSampleWnd(this);
  SetControlId(sample_, kSample);
  sample_->hide();
}

CGetGlyphDlg::~CGetGlyphDlg() = default;

int CGetGlyphDlg::GetSelectedGlyph() const {
  // currentRow can be -1 or out of step with a list that has just been emptied, so it is checked
  // against the present row count.
  if (currentRow < 0 || currentRow >= list_->topLevelItemCount()) return -1;
  return list_->topLevelItem(currentRow)->data(0, Qt::UserRole).toInt();
}

bool CGetGlyphDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Select and Mark act on the font window, so they show only when the dialog was opened from one
  // and not with noCreate.
  const bool fontWindowButtons = fromFontWindow && !noCreate;
  struct Button {
    int id;
    QStyle::StandardPixmap icon;
    const char* tip;
    void (CGetGlyphDlg::*handler)();
  };
  for (const Button& b : {Button{kSelectInFont, QStyle::SP_DialogApplyButton, "Select glyphs in the list",
                                 &CGetGlyphDlg::OnSelectInFont},
                          Button{kMark, QStyle::SP_DialogResetButton,
                                 "Mark glyphs in the list with red color", &CGetGlyphDlg::OnMark}}) {
    auto* button = Item<QPushButton>(b.id);
    if (!button) continue;
    button->setIcon(style()->standardIcon(b.icon));
    button->setToolTip(b.tip);
    button->setVisible(fontWindowButtons);
    // The handler pointer is copied into the lambda because the array that b refers to is gone
    // once the loop ends, while the click handler lives on.
    OnClicked(b.id, [this, h = b.handler] { (this->*h)(); });
  }
  // The template frame only marks the place in dialog units; the sample window takes over its
  // rectangle.
  if (QWidget* frame = GetDlgItem(kSampleFrame)) {
    sample_->setGeometry(frame->geometry());
    frame->hide();
  }
  sample_->SetFont(font);
  sample_->thinFrame = 1;
  sample_->view.flags = VIEWXFORM::kShowNodes | VIEWXFORM::kPreviewFill;
  sample_->show();
  // This first fill runs before the signals are connected, with the kind and comparison kept from
  // the last picker.
  FillList();
  setWindowTitle(title);

  // Column 1 holds "MMMMM"; column 0 the rest.
  const int unicodeWidth = QFontMetrics(QWidget::font()).horizontalAdvance("MMMMM");
  const int scrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  list_->setColumnWidth(1, unicodeWidth);
  // Two pixels and the width of a scroll bar are left free, so a vertical scroll bar does not
  // cover the Unicode column. The name column never gets less than 10 pixels.
  list_->setColumnWidth(0, std::max(10, list_->viewport()->width() - unicodeWidth - scrollWidth - 2));

  // Centred on the mouse, kept on the screen.
  adjustSize();
  const QPoint cursor = QCursor::pos();
  if (QScreen* screen = QGuiApplication::screenAt(cursor) ? QGuiApplication::screenAt(cursor)
                                                          : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const int w = width(), h = height();
    // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919 with the
    // cursor at 1900 and a dialog 400 wide, centring asks for 1700 and the limit gives 1520. The
    // outer max lets the left edge win when the dialog is wider than the screen.
    const int left = std::max(area.left(), std::min(cursor.x() - w / 2, area.right() + 1 - w));
    const int top = std::max(area.top(), std::min(cursor.y() - h / 2, area.bottom() + 1 - h));
    move(left, top);
  }
  if (noCreate) {
    if (QWidget* c = GetDlgItem(kCreateMissing)) {
      c->setEnabled(false);
      c->hide();
    }
  }

  // Events.
  if (auto* edit = Item<QLineEdit>(kText))
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (filling_) return;
      UpdateData(true);
      AfterTextChange();
    });
  if (auto* edit = Item<QLineEdit>(kNumber))
    connect(edit, &QLineEdit::textChanged, this, [this, edit] {
      if (filling_) return;
      int32 v = 0;
      // Half-typed input such as a lone "-" does not parse; the last number and its results then
      // stay until the text is a number again.
      if (!ParseDecimal(edit->text().left(128), &v)) return;
      number = v;
      FillList();
      UpdateSample();
    });
  if (auto* combo = Item<QComboBox>(kComparison))
    connect(combo, &QComboBox::currentIndexChanged, this, [this] {
      if (filling_) return;
      UpdateData(true);
      AfterTextChange();
    });
  if (auto* combo = Item<QComboBox>(kSearchKind))
    connect(combo, &QComboBox::currentIndexChanged, this, [this] {
      if (filling_) return;
      UpdateData(true);
      // This must come before FillList: it limits the comparison to those the new kind offers, and
      // FillList reads that value.
      SetupComparisons();
      FillList();
      UpdateSample();
    });
  OnClicked(kCreateMissing, [this] {
    // Only the OK button depends on this box, so the list needs no refill.
    UpdateData(true);
    UpdateSample();
  });
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (filling_) return;
    // An empty selection leaves -1, which clears the sample.
    currentRow = -1;
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (!selected.isEmpty()) currentRow = list_->indexOfTopLevelItem(selected.first());
    UpdateSample();
  });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnOK(); });

  // The hook of a derived picker runs once the controls and connections exist, but before
  // SetupComparisons, which can still change the focus, the visible field and the comparison list.
  AfterInit();
  SetupComparisons();
  UpdateSample();
  // SetupComparisons has already put the focus in the search field; by the Windows convention,
  // false keeps it there.
  return false;
}

void CGetGlyphDlg::DoDataExchange(CDataExchange* dx) {
  // Both combo box indexes are used as enum values without translation, so list order and enum
  // order must change together.
  DDX_CBIndex(dx, kSearchKind, SearchKind());
  DDX_CBIndex(dx, kComparison, Comparison());
  DDX_Text(dx, kText, searchText);
  DDX_TextInt(dx, kNumber, number);
  DDX_TextInt(dx, kOffsetX, offsetX);
  DDX_TextInt(dx, kOffsetY, offsetY);
  DDX_Check(dx, kCreateMissing, CreateMissing());
}

void CGetGlyphDlg::AfterTextChange() {
  FillList();
  UpdateSample();
  // A character search looks only at the first character, so text typed behind it would have no
  // effect.
  if (SearchKind() == kSearchCharacter)
    if (auto* edit = Item<QLineEdit>(kText)) edit->selectAll();  // the next key replaces it
}

void CGetGlyphDlg::SetupComparisons() {
  // Clearing and refilling the combo box changes its current index, even to -1. Without the flag,
  // the handler would read that back into Comparison() and start searches halfway through.
  filling_ = true;
  auto* combo = Item<QComboBox>(kComparison);
  auto* text = Item<QLineEdit>(kText);
  auto* num = Item<QLineEdit>(kNumber);
  const int kind = SearchKind();
  QStringList items;
  const QString begins = Res(IDS_MATCH_BEGINS, "begins with"),
                equals = Res(IDS_MATCH_EQUALS, "equals to"),
                less = Res(IDS_MATCH_LESS, "less than"), more = Res(IDS_MATCH_MORE, "more than"),
                ends = Res(IDS_MATCH_ENDS, "ends with");
  if (kind >= kSearchWidth) {
    if (num) num->setEnabled(true), num->show(), num->setFocus();
    if (text) text->hide(), text->setEnabled(false);
    items = {equals, less, more};
    // The kept index is limited to the shorter list, not translated: "ends with" (4) in a name
    // search becomes 2, "more than", in a width search.
    Comparison() = std::min(Comparison(), 2);
  } else {
    if (text) text->setFocus(), text->show(), text->setEnabled(true);
    if (num) num->setEnabled(false), num->hide();
    if (kind == kSearchName) {
      items = {begins, equals, less, more, ends};
    } else if (kind == kSearchUnicode) {
      items = {begins, equals};
      Comparison() = std::min(Comparison(), 1);
    } else {
      items = {equals};
      Comparison() = 0;
    }
  }
  Comparison() = std::max(Comparison(), 0);
  if (combo) {
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(Comparison());
  }
  if (QWidget* c = GetDlgItem(kCreateMissing)) c->setEnabled(kind <= kSearchUnicode && !noCreate);
  filling_ = false;
}

void CGetGlyphDlg::AddRow(int glyphIndex) {
  GLYPH* g = font ? font->GetGlyph(glyphIndex) : nullptr;
  // The count is tested before the row is added, so a list stops growing at 301 rows. An index
  // without a glyph is skipped.
  if (!g || list_->topLevelItemCount() > kRowLimit) return;
  auto* item = new QTreeWidgetItem();
  item->setText(0, AnsiToQString(g->GetName()));
  // Only the first code is shown, which need not be the one that a Unicode search matched.
  item->setText(1, g->GetUnicodeCount() > 0
                       ? QString::asprintf("%.4X", unsigned(g->GetUnicode(0)))
                       : QString("..."));
  item->setData(0, Qt::UserRole, glyphIndex);
  list_->addTopLevelItem(item);
}

void CGetGlyphDlg::FillList() {
  filling_ = true;
  list_->setUpdatesEnabled(false);
  list_->clear();
  currentRow = -1;
  const int kind = SearchKind(), cmp = Comparison();
  // Every way out of FillList must go through here; otherwise filling_ would stay set and the list
  // would stop repainting and answering. The first row is selected while the signals are still
  // silenced, so callers run UpdateSample themselves.
  auto finish = [&] {
    list_->setUpdatesEnabled(true);
    if (list_->topLevelItemCount() > 0) {
      list_->setCurrentItem(list_->topLevelItem(0));
      list_->topLevelItem(0)->setSelected(true);
      currentRow = 0;
    }
    filling_ = false;
  };
  // For the text kinds an empty search lists nothing, which also guarantees the first character
  // read below. The number kinds do not look at the text.
  if (!font || (kind <= kSearchUnicode && searchText.isEmpty())) return finish();
  const QString wide = searchText.left(1024);
  const std::string narrow = QStringToAnsi(wide).substr(0, 255);

  // Code and character lookups lead to one glyph at most, so they skip the scan over the font.
  if (kind == kSearchCode || kind == kSearchCharacter) {
    int32 g = -1;
    if (kind == kSearchCode) {
      int32 cell = -1;
      if (ParseDecimal(wide, &cell) && cell >= 0) g = font->GetCellGlyphIndex(cell);
    } else {
      g = font->GlyphOfCode(int32(wide.at(0).unicode()));
    }
    if (g >= 0 && g < font->GlyphCount() && font->GetGlyph(g) && AcceptGlyph(g)) AddRow(g);
    return finish();
  }
  int first = 0, last = 0;
  if (kind == kSearchUnicode) {
    int v = 0, digits = 0;
    if (!ParseHex4(wide, &v, &digits)) return finish();
    if (cmp == kNameBegins) {
      // The digits typed are the leading ones of a four-digit code. "04" has 2 digits, so the
      // shift is 8 and the range 0x0400 to 0x04FF; "0041" has a shift of 0 and matches only
      // itself.
      const int shift = 4 * (4 - digits);
      first = v << shift;
      last = first + (1 << shift) - 1;
    } else {
      first = last = v;
    }
  }
  // Measures at the current design position, else master 0.
  WEIGHTVECTOR wv;
  // At least one master is set up, so the weights are valid even for a font that reports none.
  wv.Init(std::max(1, font->Masters()));
  wv.SelectMaster(0);
  if (kind >= kSearchWidth && kind <= kSearchTop) {
    double d[4] = {};
    // The main window fills d through the pointer. If it gives no answer, or the font has no axis
    // data, the weights stay on master 0.
    if (SendToMainWindow(UM_QUERY, QUERY_DESIGNPOSITION, PtrParam(d)) && font->axis)
      font->axis->GetWeightVector(d, &wv);
  }
  const int32 n = font->GlyphCount();
  for (int32 i = 0; i < n; i++) {
    GLYPH* g = font->GetGlyph(i);
    if (!g) continue;
    if (kind == kSearchName) {
      const char* name = g->GetName() ? g->GetName() : "";
      // The length test keeps memcmp inside the name. For "ends with", the name "a.alt" (5 bytes)
      // and the text ".alt" (4) are compared from offset 1.
      const size_t nl = std::strlen(name), tl = narrow.size();
      bool match = false;
      switch (cmp) {
        case kNameBegins: match = nl >= tl && std::memcmp(name, narrow.data(), tl) == 0; break;
        case kNameEquals: match = CompareBytes(name, narrow.c_str()) == 0; break;
        case kNameLess: match = CompareBytes(name, narrow.c_str()) < 0; break;
        case kNameMore: match = CompareBytes(name, narrow.c_str()) > 0; break;
        case kNameEnds: match = nl >= tl && std::memcmp(name + nl - tl, narrow.data(), tl) == 0; break;
        default: break;
      }
      if (match && AcceptGlyph(i)) AddRow(i);
    } else if (kind == kSearchUnicode) {
      const int count = g->GetUnicodeCount();
      // Each code in the range adds a row, so one glyph can be listed more than once.
      for (int k = 0; k < count; k++) {
        const int u = g->GetUnicode(k);
        if (u >= first && u <= last && AcceptGlyph(i)) AddRow(i);
      }
    } else {
      int32 measure = 0;
      if (kind == kSearchWidth) {
        WEIGHTVECTOR w = wv;
        // The count is cut to the masters this glyph has, so the blend stays within them. Working
        // on a copy keeps wv whole for the next glyph.
        w.count = std::min(w.count, std::max(1, g->masters));
        measure = g->metrics ? w.BlendX(&g->metrics[0].x, int(sizeof(SPOINT))) : 0;
      } else if (kind == kSearchBottom || kind == kSearchTop) {
        VIEWXFORM v;
        v.master = -1;
        v.weights = &wv;
        SRECT box;
        g->GetFullViewBounds(&v, &box, font->glyphs.get(), 0, 0);
        measure = kind == kSearchBottom ? box.ymin : box.ymax;
      } else {
        // A glyph without component data counts as 0, so "equals to 0" finds the glyphs that have
        // no components.
        measure = g->HasData(GLYPH::kDataComponents) && g->components ? g->components->count : 0;
      }
      // For the number kinds the indexes mean equals, less and more, as SetupComparisons lists
      // them; the NameComparisons constants do not apply here.
      const bool match = cmp == 0 ? measure == number : cmp == 1 ? measure < number : measure > number;
      if (match && AcceptGlyph(i)) AddRow(i);
    }
  }
  finish();
}

void CGetGlyphDlg::UpdateSample() {
  const int g = GetSelectedGlyph();
  GLYPH* glyph = font && g >= 0 ? font->GetGlyph(g) : nullptr;
  if (glyph) {
    sample_->SetGlyph(glyph);
    sample_->FitGlyph();
  } else {
    sample_->SetGlyph(nullptr);
    sample_->Redraw();
  }
  // With the create option on, OK is available even when nothing was found, and resultGlyph can
  // then be -1.
  if (QWidget* ok = GetDlgItem(IDOK)) ok->setEnabled(CreateMissing() || glyph);
  const bool rows = list_->topLevelItemCount() > 0;
  for (int id : {kSelectInFont, kMark})
    if (QWidget* b = GetDlgItem(id)) b->setEnabled(rows);
}

void CGetGlyphDlg::OnOK() {
  UpdateData(true);
  // The option is stored only here, so Cancel, Select and Mark leave it unchanged.
  if (g_options) g_options->CreateUnexistingCharacters = CreateMissing();
  resultGlyph = GetSelectedGlyph();
  EndDialog(IDOK);
}

QWidget* CGetGlyphDlg::ActiveFontWindow() const {
  auto* doc = ParamPtr<QWidget>(SendToMainWindow(UM_QUERY, QUERY_ACTIVEDOCUMENT, 0));
  // The active document may be of another kind, so the window is asked before it is treated as a
  // font window.
  if (!doc || win::SendMessage(doc, UM_WINDOWKIND, 0, 0) != WINDOWKIND_FONT) return nullptr;
  return doc;
}

void CGetGlyphDlg::OnSelectInFont() {
  if (!fromFontWindow || !font) return;
  resultGlyph = GetSelectedGlyph();
  auto* window = dynamic_cast<CFontWindowState*>(ActiveFontWindow());
  if (!window || !window->HasChart()) return;
  // Holding Shift adds the listed glyphs to the selection already in the font window.
  if (!(QApplication::keyboardModifiers() & Qt::ShiftModifier)) window->ClearCellSelection();
  auto select = [&](int g, bool makeCurrent) {
    window->SelectCell(font->FindCellOfGlyph(g), makeCurrent);
  };
  // The highlighted glyph becomes the current cell; the loop then selects all rows without moving
  // the current cell.
  if (resultGlyph >= 0) select(resultGlyph, true);
  for (int r = 0; r < list_->topLevelItemCount(); r++)
    select(list_->topLevelItem(r)->data(0, Qt::UserRole).toInt(), false);
  CreateMissing() = 0;
  // The work is done in the font window, so the caller gets Cancel and does not act on a chosen
  // glyph.
  EndDialog(IDCANCEL);
}

void CGetGlyphDlg::OnMark() {
  if (!fromFontWindow || !font) return;
  auto* window = dynamic_cast<CFontWindowState*>(ActiveFontWindow());
  if (!window) return;
  bool changed = false;
  for (int r = 0; r < list_->topLevelItemCount(); r++)
    if (GLYPH* g = font->GetGlyph(list_->topLevelItem(r)->data(0, Qt::UserRole).toInt())) {
      // Only a mark that really changes counts, so marking glyphs that are already marked does not
      // flag the font as modified.
      changed |= g->mark != 1;
      g->mark = 1;
    }
  // Marks are saved with the glyphs: the font has changed.
  if (changed) font->modified = 1;
  window->RepaintCells();
  CreateMissing() = 0;
  EndDialog(IDCANCEL);
}
