// "Non-English or special font names: [name] table": the font's name table
// records, edited in place. Every edit goes into the selected record at
// once (the page stores nothing when it is left); the toolbar adds,
// removes, clears and imports records.
#pragma once

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <vector>

#include "dialogs/fontinfo/ttocore.h"
#include "ui/desktop/commandtable.h"

class FONTNAMERECORD;

// The records list: Enter moves to the text field.
class CTTO_NameListCtrl : public QTableWidget {
  Q_OBJECT

 public:
  explicit CTTO_NameListCtrl(QWidget* parent = nullptr);
  QWidget* textField = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class CTTO_Names : public CTTO_Core {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 27327;
  static constexpr int kToolbarResource = 433;
  enum : int {
    kListId = 1901,
    kNameId = 1903,
    kPlatformId = 1904,
    kEncodingId = 1907,
    kLanguageId = 1905,
    kTextId = 1906,
    kUnicodeId = 1908,
  };
  enum Column : int { kColNameId, kColPlatform, kColEncoding, kColLanguage, kColText };

  explicit CTTO_Names(QWidget* dialog);

  void LoadFromFont() override;
  void StoreToFont() override {}
  int CopyFromFont(FONT* other) override;

  bool HasCommandHandler(int id) const override;
  bool OnCommand(int id) override;
  bool OnUpdateCommand(CmdUI& ui) override;
  static const CommandTable<CTTO_Names>& Commands();

  CTTO_NameListCtrl* List() const { return Item<CTTO_NameListCtrl>(kListId); }
  // The row shown in the fields, -1 for none, and the record of a row.
  int SelectedRow() const { return selectedRow_; }
  int RecordOfRow(int row) const;
  // The text field edits UTF-16 (UnicodeStrings on) or escaped 8-bit text.
  bool UnicodeText() const { return unicodeText_; }

  void OnImportNames();
  void OnAddName();
  void OnRemoveName();
  void OnResetNames();
  void OnColumnClick(int column);

 protected:
  bool OnInitDialog() override;

 private:
  FONTNAMERECORD* SelectedRecord() const;
  void FillList();
  void WriteRow(int row);
  void ShowSelected();
  void RefillLists(int platform);
  void SelectRow(int row);
  // Stores the fields into the selected record; the text only when it was
  // the text that changed (a UTF-16 text is not read as escapes again).
  void StoreFields(bool text);
  void OnSelectionChanged();
  void OnIdEdited(int id);
  void OnPlatformChosen();
  void OnTextChanged();

  QComboBox* Combo(int id) const { return Item<QComboBox>(id); }
  QPlainTextEdit* TextField() const { return Item<QPlainTextEdit>(kTextId); }

  std::vector<int> rows_;  // the record of each row
  int selectedRow_ = -1;
  bool filling_ = false;
  bool unicodeText_ = true;
};
