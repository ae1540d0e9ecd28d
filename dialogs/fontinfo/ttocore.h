// The base of every Font Info page: a panel that edits some fields of one
// FONT directly. The dialog makes every page object when it builds its tree
// but each page's window (its controls) only when the page first shows; a
// page left is hidden, never destroyed. Enter and Escape in a page act on
// the dialog.
//
// A page keeps its values in a record without widgets (LoadFromFont fills
// it, StoreToFont writes it back) and binds the record's fields to its
// controls in DoDataExchange; the dialog exchanges and stores a page when it
// is left and when the dialog applies.
//
// Adding a page: derive from CTTO_Core, give the constructor the page's
// template, override the three operations, and put the page's maker into
// its row of the tree (dialogs/fontinfo/ttopages.cpp).
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "model/base.h"
#include "ui/paneldlg.h"

class FONT;

// What a page asks of the dialog it sits in: a command of the dialog's
// (OK, Cancel, the page buttons), as if its button was pressed.
class FontInfoPageHost {
 public:
  virtual ~FontInfoPageHost() = default;
  virtual void PageCommand(int id) = 0;
};

class CTTO_Core : public CPanelDlg {
  Q_OBJECT

 public:
  // The hidden static every page template holds: the page's title.
  static constexpr int kPageTitleId = 1922;

  CTTO_Core(const DialogTemplate& pageTemplate, QWidget* dialog);
  ~CTTO_Core() override;

  // The FONT the page edits; null until the dialog sets it.
  FONT* font = nullptr;
  int PageTemplateId() const { return template_.id; }

  // Called after the page was stored when the user leaves it.
  virtual void OnPageLeave() {}
  // Fills the page's values from its FONT.
  virtual void LoadFromFont() {}
  // Writes the page's values into its FONT.
  virtual void StoreToFont() {}
  // Copies the page's data from another font itself: nonzero when it did,
  // 0 to let the dialog copy through LoadFromFont and StoreToFont.
  virtual int CopyFromFont(FONT* other) {
    (void)other;
    return 0;
  }

  // The page's window: made from its template on first use, then
  // initialised (which loads it).
  bool HasWindow() const { return created_; }
  void CreatePageWindow();
  QString PageTitle() const;

 protected:
  // Loads the font into the page and shows it; pages that fill lists or
  // set pictures do so first and then call this.
  bool OnInitDialog() override;
  // Enter and Escape: the Font Info dialog's OK and Cancel.
  void OnOK() override;
  void OnCancel() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  DialogTemplate template_;
  bool created_ = false;
};

// A page whose values are one record of dialogs/fontinfo/ttopagedata.h:
// loading and storing are the record's.
template <typename RECORD>
class CTTO_RecordPage : public CTTO_Core {
 public:
  using CTTO_Core::CTTO_Core;
  RECORD data;
  void LoadFromFont() override { data.Load(font); }
  void StoreToFont() override { data.Store(font); }
};

// A page's template: its controls, with the hidden OK and Cancel buttons and
// the hidden static holding the page's title that every page template has.
DialogTemplate PageTemplate(int id, const char* title, std::vector<DialogItem> items);
// The size of the frame the pages fill, in dialog units.
constexpr int kPageWidth = 272, kPageHeight = 200;

// Text fields of the pages: code page 1252 texts shown as Unicode; a
// multi-line field shows line breaks and stores them as the text had them
// (a line feed when it had none).
void DDX_AnsiText(CDataExchange* dx, int id, std::string& text);
void DDX_AnsiLines(CDataExchange* dx, int id, std::string& text);
// A check box for a yes/no value.
void DDX_Check(CDataExchange* dx, int id, bool& value);

// The image buttons of the Font Info dialog and its pages ("BCGButton" in
// their templates): a flat tool button with the bitmap resource and its
// tool tip, text beside the picture when the template gives one.
void SetImageButton(QWidget* button, uint32 bitmapId, const QString& toolTip = {});
