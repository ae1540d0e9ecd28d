/*
 * Edits a font's name records in place: the page keeps no copy of them, so a change in a field
 * goes straight into font->ttinfo.names. The list shows one record per row, and rows_ maps each
 * row to its record index, which lets the list be sorted apart from the record numbering.
 * Selecting a row sends its record to the fields through ShowSelected; editing a field sends it
 * back through StoreFields, which also redraws the row. While code fills controls, filling_ is set
 * so that the signals this causes are not taken for user edits. Adding, removing and sorting must
 * keep rows_, selectedRow_ and the table in step.
 */
#include "dialogs/fontinfo/ttonamerecs.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <string>

#include "dialogs/fontinfo/namerecords.h"
#include "model/font.h"
#include "model/options.h"
#include "model/ttinfo.h"
#include "platform/commandids.h"
#include "ui/controls.h"
#include "ui/desktop/ansitext.h"

using namespace win32;

namespace {

// The variable exists for its initializer, which runs at program start and registers the list
// class and the toolbar before a page can ask for them by name. The zeros in the toolbar list
// stand between its groups of buttons.
[[maybe_unused]] const bool kListClass = [] {
  RegisterDialogClass("CTTO_NameListCtrl", [](const DialogItem&, QWidget* parent) -> QWidget* {
    return new CTTO_NameListCtrl(parent);
  });
  // The page's toolbar: Import names; Add name, Remove name; Reset names.
  RegisterToolbarResource(
      CTTO_Names::kToolbarResource,
      {16, 15, {ID_TTNAMES_IMPORT, 0, ID_TTNAMES_ADD, ID_TTNAMES_REMOVE, 0, ID_TTNAMES_RESET}});
  return true;
}();

// Joins the items with line breaks between them and none at the end: "a" and "b" give "a", a
// break, "b". A count of 0 gives an empty string.
std::string Items(const char* const* items, int count) {
  std::string s;
  for (int i = 0; i < count; i++) (s += i ? "\n" : "") += items[i];
  return s;
}

// The item strings are static because the template rows hold bare pointers into them. Encoding and
// language start with no items, since theirs depend on the platform and come from RefillLists. The
// platform box allows no typing, and its item index serves as the platform number.
DialogTemplate NamesTemplate() {
  using P = CTTO_Names;
  static const std::string nameIds = Items(fontinfo::kNameIdItems, 20);
  static const std::string platforms = Items(fontinfo::kPlatformItems, fontinfo::kPlatformCount);
  return PageTemplate(
      P::kTemplateId, "Non-English or special font names: [name] table",
      {
          {P::kListId, "CTTO_NameListCtrl", 4, 20, 264, 96, "", WS_TABSTOP | WS_BORDER},
          {-1, "STATIC", 4, 124, 38, 8, "Name ID:", 0},
          {P::kNameId, "COMBOBOX", 44, 122, 224, 140, nameIds.c_str(),
           CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
          {-1, "STATIC", 4, 140, 38, 8, "Platform:", 0},
          {P::kPlatformId, "COMBOBOX", 44, 138, 82, 80, platforms.c_str(),
           CBS_DROPDOWNLIST | WS_TABSTOP},
          {-1, "STATIC", 130, 140, 36, 8, "Encoding:", 0},
          {P::kEncodingId, "COMBOBOX", 168, 138, 100, 120, "",
           CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
          {-1, "STATIC", 4, 156, 38, 8, "Language:", 0},
          {P::kLanguageId, "COMBOBOX", 44, 154, 224, 120, "",
           CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
          {P::kTextId, "EDIT", 4, 170, 264, 28, "",
           ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP},
          {P::kUnicodeId, "BUTTON", 0, 0, 10, 10,
           "Name is Unicode text (recommended for Windows NT or Windows 2000)", BS_AUTOCHECKBOX},
      });
}

QString Number(int v) { return QString::number(v); }

// Selects the first item that begins with the text; false when none does.
bool SelectPrefix(QComboBox* combo, const QString& text) {
  // Every item begins with an empty text, so without this test an empty box would select the first
  // item.
  const int found = text.isEmpty() ? -1 : combo->findText(text, Qt::MatchStartsWith);
  if (found < 0) return false;
  combo->setCurrentIndex(found);
  if (combo->isEditable()) combo->setEditText(combo->itemText(found));
  return true;
}

// Shows the full list item for a number, or the bare number when no item begins with it. The index
// is cleared first because that also empties the edit line, which would wipe a number set before
// it.
void ShowNumber(QComboBox* combo, int value) {
  const QString n = Number(value);
  if (!SelectPrefix(combo, n)) {
    combo->setCurrentIndex(-1);
    combo->setEditText(n);
  }
}

// Works on the visible text, so a typed number and a picked item are read in the same way. Callers
// rely on false to leave the record's value alone.
bool ReadNumber(const QComboBox* combo, int* value) {
  return fontinfo::ReadIdNumber(combo->currentText().toStdString(), value);
}

}  // namespace

// ---- the list -----------------------------------------------------------------

CTTO_NameListCtrl::CTTO_NameListCtrl(QWidget* parent) : QTableWidget(parent) {
  // The page tracks a single selectedRow_, so the list must not allow more than one selected row.
  // Cells cannot be edited in place because they only mirror the records; changes go through the
  // fields below.
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  verticalHeader()->hide();
  // Rows as tight as a report list's.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  setWordWrap(false);
}

// Enter in the list jumps to the text field with its contents selected, ready to be replaced. The
// event stays accepted, so it does not travel on to the parent. Without a text field, Enter gets
// the table's normal handling.
void CTTO_NameListCtrl::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && textField) {
    textField->setFocus(Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(textField)) {
      edit->selectAll();
      edit->ensureCursorVisible();
    }
    return;
  }
  QTableWidget::keyPressEvent(event);
}

// ---- the page -----------------------------------------------------------------

CTTO_Names::CTTO_Names(QWidget* dialog) : CTTO_Core(NamesTemplate(), dialog) {
  // Chooses how text is shown and stored, as Unicode when there are no options. ShowSelected and
  // StoreFields both follow this flag and have to agree, or text shown in one form would be stored
  // in the other.
  unicodeText_ = g_options ? g_options->UnicodeStrings != 0 : true;
}

bool CTTO_Names::OnInitDialog() {
  CTTO_NameListCtrl* list = List();
  CreateToolBar(kToolbarResource);
  if (CMyToolBarCtrl* bar = ToolBar()) {
    bar->adjustSize();
    bar->move(list->x(), 6);
  }
  GetDlgItem(kUnicodeId)->hide();
  list->textField = TextField();
  list->setColumnCount(5);
  list->setHorizontalHeaderLabels({"NID", "PID", "EID", "LID", "Text"});
  list->setColumnWidth(kColNameId, 30);
  list->setColumnWidth(kColPlatform, 30);
  list->setColumnWidth(kColEncoding, 30);
  list->setColumnWidth(kColLanguage, 60);
  // The four number columns take 150 pixels. A list 400 wide gives the text 230 at first, and one
  // narrower than 210 gives it the minimum of 40.
  list->setColumnWidth(kColText, std::max(40, list->width() - 170));
  list->horizontalHeader()->setStretchLastSection(true);
  Combo(kEncodingId)->view()->setMinimumWidth(200);
  // Tab moves on to the next control instead of putting a tab character into the name.
  TextField()->setTabChangesFocus(true);
  // This signal and textChanged below also fire when code changes the controls, which is why their
  // handlers test filling_. The textEdited and activated signals of the combo boxes come from the
  // user only.
  connect(list, &QTableWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  connect(list->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { OnColumnClick(column); });
  for (int id : {int(kNameId), int(kEncodingId), int(kLanguageId)}) {
    QComboBox* combo = Combo(id);
    connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, id] { OnIdEdited(id); });
    connect(combo, &QComboBox::activated, this, [this, id] { OnIdEdited(id); });
  }
  connect(Combo(kPlatformId), &QComboBox::activated, this, [this] { OnPlatformChosen(); });
  connect(TextField(), &QPlainTextEdit::textChanged, this, [this] { OnTextChanged(); });
  return CTTO_Core::OnInitDialog();
}

// Turns a table row into an index into the font's records, or -1 for a row outside the list,
// including the -1 that means no selection.
int CTTO_Names::RecordOfRow(int row) const {
  return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)] : -1;
}

// The index is also checked against the font's own list, because rows_ is a separate array of
// numbers. The pointer is borrowed: the font owns the record, so it must not be kept past a
// removal or a refill.
FONTNAMERECORD* CTTO_Names::SelectedRecord() const {
  const int r = RecordOfRow(selectedRow_);
  if (!font || r < 0 || size_t(r) >= font->ttinfo.names.size()) return nullptr;
  return font->ttinfo.names[size_t(r)].get();
}

void CTTO_Names::LoadFromFont() { FillList(); }

// Redraws one row from its record. The row's entry in rows_ must be in place first, as it decides
// which record is shown; a row without a valid record is left untouched.
void CTTO_Names::WriteRow(int row) {
  CTTO_NameListCtrl* list = List();
  const int r = RecordOfRow(row);
  if (!font || r < 0 || size_t(r) >= font->ttinfo.names.size()) return;
  const FONTNAMERECORD& rec = *font->ttinfo.names[size_t(r)];
  const QString cells[5] = {Number(rec.nameID), Number(rec.platformID), Number(rec.encodingID),
                            Number(rec.languageID),
                            QString::fromLatin1(fontinfo::RecordListText(rec).c_str())};
  for (int c = 0; c < 5; c++) {
    QTableWidgetItem* item = list->item(row, c);
    // A new row has no cell items yet. They are created on the first write, belong to the table
    // from then on, and are reused by later writes.
    if (!item) {
      item = new QTableWidgetItem;
      list->setItem(row, c, item);
    }
    item->setText(cells[c]);
    item->setData(Qt::UserRole, r);
  }
}

// Moves only the visible selection; callers set selectedRow_ themselves. The earlier filling_
// value is put back rather than cleared, so a caller that is still filling stays guarded.
void CTTO_Names::SelectRow(int row) {
  CTTO_NameListCtrl* list = List();
  const bool was = filling_;
  filling_ = true;
  if (row >= 0 && row < list->rowCount()) {
    list->setCurrentCell(row, 0);
    list->selectRow(row);
    list->scrollToItem(list->item(row, 0));
  } else {
    list->clearSelection();
  }
  filling_ = was;
}

// Rebuilds rows_ and the table from the font, in record order, so an earlier sort is dropped and
// the first record becomes selected. With no font or no records, selectedRow_ is -1 and
// ShowSelected blanks the fields.
void CTTO_Names::FillList() {
  CTTO_NameListCtrl* list = List();
  if (!list) return;
  filling_ = true;
  list->clearContents();
  list->setRowCount(0);
  rows_.clear();
  if (font) {
    const int count = int(font->ttinfo.names.size());
    list->setRowCount(count);
    for (int i = 0; i < count; i++) {
      rows_.push_back(i);
      WriteRow(i);
    }
  }
  selectedRow_ = rows_.empty() ? -1 : 0;
  SelectRow(selectedRow_);
  ShowSelected();
  filling_ = false;
}

void CTTO_Names::ShowSelected() {
  const bool was = filling_;
  filling_ = true;
  const FONTNAMERECORD* rec = SelectedRecord();
  QComboBox* platform = Combo(kPlatformId);
  if (rec) {
    // These numbers go in before the platform is handled, because RefillLists chooses the new
    // items from the text standing in the encoding and language boxes.
    ShowNumber(Combo(kNameId), rec->nameID);
    ShowNumber(Combo(kEncodingId), rec->encodingID);
    ShowNumber(Combo(kLanguageId), rec->languageID);
    // The lists are rebuilt only when the platform differs. A platform number beyond the list
    // shows as index -1, which never equals the record's number, so such a record rebuilds them
    // each time.
    if (platform->currentIndex() != rec->platformID) {
      RefillLists(rec->platformID);
      platform->setCurrentIndex(rec->platformID < fontinfo::kPlatformCount ? rec->platformID : -1);
    }
    if (unicodeText_) {
      const std::u16string units = fontinfo::RecordUnits(*rec);
      // The length is passed explicitly, so the text does not depend on a terminating zero.
      // Setting it fires textChanged, which filling_ keeps from being stored back.
      TextField()->setPlainText(QString::fromUtf16(units.data(), qsizetype(units.size())));
    } else {
      TextField()->setPlainText(QString::fromLatin1(fontinfo::RecordListText(*rec).c_str()));
    }
  } else {
    Combo(kNameId)->setCurrentIndex(-1);
    Combo(kNameId)->setEditText(QString());
    platform->setCurrentIndex(-1);
    Combo(kEncodingId)->setEditText(QString());
    Combo(kLanguageId)->setEditText(QString());
    TextField()->setPlainText(QString());
  }
  filling_ = was;
}

// Replaces the items of both lists for a platform and tries to keep the current choices. The texts
// are read first because clear() also empties the edit lines.
void CTTO_Names::RefillLists(int platform) {
  QComboBox* encoding = Combo(kEncodingId);
  QComboBox* language = Combo(kLanguageId);
  QString encodingText = encoding->currentText();
  const QString languageText = language->currentText();
  encoding->clear();
  language->clear();
  int n = 0;
  const bool encodingNumber = fontinfo::ReadIdNumber(encodingText.toStdString(), &n);
  // The encoding is cut down to its bare number, so it can match an item with another caption
  // under the new platform. The language keeps its whole text and carries over only if a new item
  // begins with it.
  if (encodingNumber) encodingText = Number(n);
  int unused = 0;
  const bool languageNumber = fontinfo::ReadIdNumber(languageText.toStdString(), &unused);
  for (const std::string& item : fontinfo::EncodingItems(platform))
    encoding->addItem(QString::fromStdString(item));
  for (const std::string& item : fontinfo::LanguageItems(platform))
    language->addItem(QString::fromStdString(item));
  // Qt selects the first item added to an empty combo box. Going back to -1 leaves the box blank
  // unless a match is found below.
  encoding->setCurrentIndex(-1);
  language->setCurrentIndex(-1);
  if (encodingNumber) SelectPrefix(encoding, encodingText);
  if (languageNumber) SelectPrefix(language, languageText);
}

// Writes the fields into the selected record and redraws its row. With text false the stored text
// is not touched, so changing an id does not pass the name through a conversion.
void CTTO_Names::StoreFields(bool text) {
  FONTNAMERECORD* rec = SelectedRecord();
  if (!rec) return;
  if (text) {
    const QString t = TextField()->toPlainText();
    if (unicodeText_)
      fontinfo::SetRecordText(rec, t.toStdU16String());
    else
      fontinfo::SetRecordText(rec, QStringToAnsi(t));
  }
  // A record of a platform the list does not offer keeps its platform.
  const int platform = Combo(kPlatformId)->currentIndex();
  if (platform >= 0) rec->platformID = uint16(platform);
  int v = 0;
  // A box that yields no number leaves the record's value as it was, so a half-typed entry does no
  // harm to the other fields being stored.
  if (ReadNumber(Combo(kNameId), &v)) rec->nameID = uint16(v);
  if (ReadNumber(Combo(kLanguageId), &v)) rec->languageID = uint16(v);
  if (ReadNumber(Combo(kEncodingId), &v)) rec->encodingID = uint16(v);
  WriteRow(selectedRow_);
}

void CTTO_Names::OnSelectionChanged() {
  if (filling_) return;
  const int row = List()->currentRow();
  // Clearing the selection also fires this signal while the current row can stay where it was.
  // Such a row is not selected, so selectedRow_ and the fields remain on the last record.
  if (row < 0 || !List()->item(row, 0) || !List()->item(row, 0)->isSelected()) return;
  selectedRow_ = row;
  ShowSelected();
}

void CTTO_Names::OnIdEdited(int id) {
  if (filling_) return;
  int v = 0;
  // Nothing is stored until the edited box holds a readable number.
  if (ReadNumber(Combo(id), &v)) StoreFields(false);
}

void CTTO_Names::OnPlatformChosen() {
  if (filling_) return;
  const bool was = filling_;
  filling_ = true;
  // The lists are rebuilt before storing, because StoreFields then reads the encoding and language
  // that are left in the new lists.
  RefillLists(Combo(kPlatformId)->currentIndex());
  filling_ = was;
  StoreFields(false);
}

void CTTO_Names::OnTextChanged() {
  if (filling_ || selectedRow_ < 0) return;
  StoreFields(true);
}

// Sorts the rows and keeps the same record selected, so the fields need no refresh. With rows 0,
// 1, 2 and record 0 selected, a sort to 2, 0, 1 moves selectedRow_ from 0 to 1. Clicks on the text
// column do nothing.
void CTTO_Names::OnColumnClick(int column) {
  if (!font || column == kColText) return;
  const int record = RecordOfRow(selectedRow_);
  fontinfo::SortRecordRows(font, column, &rows_);
  filling_ = true;
  for (int row = 0; row < int(rows_.size()); row++) WriteRow(row);
  selectedRow_ = -1;
  for (int row = 0; row < int(rows_.size()); row++)
    if (rows_[size_t(row)] == record) selectedRow_ = row;
  SelectRow(selectedRow_);
  filling_ = false;
}

// The new record goes on the last row whatever the current sort. Its index enters rows_ before
// WriteRow, which looks the record up there.
void CTTO_Names::OnAddName() {
  if (!font) return;
  const int record = fontinfo::AddNameRecord(font);
  CTTO_NameListCtrl* list = List();
  const int row = list->rowCount();
  list->setRowCount(row + 1);
  rows_.push_back(record);
  WriteRow(row);
  selectedRow_ = row;
  SelectRow(row);
  list->setFocus(Qt::OtherFocusReason);
  ShowSelected();
}

// Removes the record, its row and its entry in rows_, then renumbers. With rows 2, 0, 1 and row 1
// selected, record 0 goes; 2, 1 is left and becomes 1, 0. Row 1 stays selected and now shows the
// former record 1.
void CTTO_Names::OnRemoveName() {
  const int record = RecordOfRow(selectedRow_);
  if (!font || record < 0) return;
  fontinfo::RemoveNameRecord(font, record);
  const int row = selectedRow_;
  filling_ = true;
  List()->removeRow(row);
  rows_.erase(rows_.begin() + row);
  for (int& r : rows_)
    if (r > record) r--;
  // Every row is rewritten because each cell also stores its record index, which may just have
  // changed.
  for (int i = 0; i < int(rows_.size()); i++) WriteRow(i);
  // The selection stays at the same position, moves up one when the last row went, or becomes -1
  // when the list is empty.
  selectedRow_ = rows_.empty() ? -1 : std::min(row, int(rows_.size()) - 1);
  SelectRow(selectedRow_);
  filling_ = false;
  ShowSelected();
}

// The record list may change as a whole, so the old row mapping is rebuilt instead of adjusted.
// Import and copy do the same.
void CTTO_Names::OnResetNames() {
  fontinfo::ResetNameRecords(font);
  FillList();
}

void CTTO_Names::OnImportNames() {
  fontinfo::ImportNameRecords(font);
  FillList();
}

// Returns 1 in either case; without another font, neither the records nor the list change.
int CTTO_Names::CopyFromFont(FONT* other) {
  if (other) {
    fontinfo::CopyNameRecords(font, other);
    FillList();
  }
  return 1;
}

// One table, built on first use and shared by all instances, pairs each command with its handler
// and, where given, a test for when it is available. Remove needs a selected record and Reset at
// least one name.
const CommandTable<CTTO_Names>& CTTO_Names::Commands() {
  using D = CTTO_Names;
  static const CommandTable<D> table = {
      {ID_TTNAMES_IMPORT, [](D& d, int) { d.OnImportNames(); }},
      {ID_TTNAMES_ADD, [](D& d, int) { d.OnAddName(); }},
      {ID_TTNAMES_REMOVE, [](D& d, int) { d.OnRemoveName(); },
       [](D& d, int) { return d.font && d.SelectedRecord(); }},
      {ID_TTNAMES_RESET, [](D& d, int) { d.OnResetNames(); },
       [](D& d, int) { return d.font && !d.font->ttinfo.names.empty(); }},
  };
  return table;
}

// These three overrides consult the same table, so a command added there is recognised, run and
// updated without further code.
bool CTTO_Names::HasCommandHandler(int id) const { return Commands().Has(id); }
bool CTTO_Names::OnCommand(int id) { return Commands().Run(*this, id); }
bool CTTO_Names::OnUpdateCommand(CmdUI& ui) { return Commands().Update(*this, ui); }
